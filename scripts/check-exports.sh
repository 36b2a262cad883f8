#!/usr/bin/env bash
# check-exports.sh LIBRARY NAME...
# A shared library made from the core exports the functions NAME... it names and nothing of the
# system: no qbt:: symbol, and no GNU unique symbol (which the dynamic linker makes one per process
# whatever library holds it). Everything else it exports is listed.
set -euo pipefail
lib=$1
shift
status=0
defined=$(nm -D --defined-only "$lib")
demangled=$(nm -DC --defined-only "$lib")

for name in "$@"; do
  if ! grep -qE "^[0-9a-f]+ T $name\$" <<<"$defined"; then
    echo "$lib: does not export $name" >&2
    status=1
  fi
done
if grep -E 'qbt::' <<<"$demangled" >&2; then
  echo "$lib: exports the symbols of the system above" >&2
  status=1
fi
if grep -E '^[0-9a-f]* u ' <<<"$demangled" >&2; then
  echo "$lib: holds the GNU unique symbols above" >&2
  status=1
fi
named=$(printf '%s\n' "$@")
others=$(awk '{print $3}' <<<"$defined" | grep -vxF -e "$named" || true)
echo "$lib: $# named exports, $(grep -c . <<<"$others" || true) others"
[ -z "$others" ] || c++filt <<<"$others" | sed 's/^/  /'
exit $status
