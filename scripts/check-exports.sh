#!/usr/bin/env bash
# check-exports.sh LIBRARY NAME...
# A shared library made from the core exports the functions NAME... and nothing else: above all no
# qbt:: symbol, and no GNU unique symbol (which the dynamic linker makes one per process whatever
# library holds it).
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
if [ -n "$others" ]; then
  echo "$lib: exports more than it names:" >&2
  c++filt <<<"$others" | sed 's/^/  /' >&2
  status=1
fi
[ $status -ne 0 ] || echo "$lib: exports its $# functions and nothing else"
exit $status
