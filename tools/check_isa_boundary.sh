#!/usr/bin/env bash
# Every function of the shared libraries that uses AVX or AVX-512 registers
# must live in an ISA namespace (moxcc::avx512, moxcc::avx512vbmi): a vector
# instruction anywhere else would run on processors without AVX-512.
set -euo pipefail
status=0
for lib in "$@"; do
  bad=$(objdump -d -C --no-show-raw-insn "$lib" |
        awk '/^[0-9a-f]+ <.*>:$/ {fn=$0; next}
             /%[yz]mm|%k[0-7]/ { if (!(fn in seen)) { seen[fn]=1; print fn } }' |
        grep -v 'moxcc::avx512' || true)
  if [ -n "$bad" ]; then
    echo "$lib: vector instructions outside the ISA namespaces:"
    echo "$bad"
    status=1
  fi
done
[ $status -eq 0 ] && echo "no AVX or AVX-512 instruction outside the ISA namespaces"
exit $status
