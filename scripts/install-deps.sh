#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and the decimal-comma locale the
# tests run under once more, when any is missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ clang clang-format pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libxml2-dev libxslt1-dev
  libpolyclipping-dev
  nlohmann-json3-dev chromium-headless-shell
  libclang-rt-14-dev
  locales binutils
)
# `make test-locale` runs the tests under this locale.
test_locale=de_DE.UTF-8

need_root() {
  if [ "$(id -u)" != 0 ]; then
    echo "$1; run as root or install them: $2" >&2
    exit 1
  fi
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  need_root "missing packages" "${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# locale -a spells the charset "utf8".
if ! locale -a 2>/dev/null | grep -qix "${test_locale%.UTF-8}.utf8"; then
  echo "Generating locale: $test_locale"
  need_root "missing locale" "$test_locale (locale-gen)"
  # Listed in /etc/locale.gen, so that a later locale-gen keeps it.
  if grep -q "^# *$test_locale UTF-8" /etc/locale.gen; then
    sed -i "s/^# *\($test_locale UTF-8\)/\1/" /etc/locale.gen
  elif ! grep -q "^$test_locale UTF-8" /etc/locale.gen; then
    echo "$test_locale UTF-8" >> /etc/locale.gen
  fi
  locale-gen
fi
