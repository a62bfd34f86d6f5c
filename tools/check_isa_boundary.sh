#!/usr/bin/env bash
# Every function of the shared libraries that uses an AVX or AVX-512
# instruction must live in an ISA namespace (moxcc::avx512, moxcc::avx512vbmi):
# a vector instruction anywhere else would run on processors without AVX-512.
#
# Flagged: any use of a ymm, zmm or mask register, and any VEX- or
# EVEX-encoded instruction, which the disassembler names with a leading `v`
# (vmovdqu %xmm0, vpshufb, vfmadd231ss, vcvtss2usi, vzeroupper, ...). SSE and
# SSE2 code on xmm registers (movdqu, pshufd, cvtss2si, rcpss) is base code
# and passes; so do the virtualisation instructions that also begin with `v`
# (vmcall, vmread, verr, ...), which are not vector instructions.
set -euo pipefail
status=0
for lib in "$@"; do
  bad=$(objdump -d -C --no-show-raw-insn "$lib" |
        awk -F'\t' '
          /^[0-9a-f]+ <.*>:$/ { fn = $0; inside = fn ~ /moxcc::avx512(vbmi)?::/; next }
          NF < 2 || inside { next }
          {
            ins = $2
            sub(/ *#.*$/, "", ins)  # the address comment of the disassembler
            # Drop prefixes and pseudo-prefixes before the mnemonic.
            while (match(ins, /^(\{[a-z0-9]+\}|rep[a-z]*|lock|notrack|bnd|data16|addr32|[c-gs]s) +/))
              ins = substr(ins, RLENGTH + 1)
            split(ins, word, " ")
            m = word[1]
            vex = m ~ /^v/ && m !~ /^(vmcall|vmlaunch|vmresume|vmxon|vmxoff|vmread[lq]?|vmwrite[lq]?|vmptrld|vmptrst|vmclear|vmfunc|vmrun|vmload|vmsave|vmmcall|vmgexit|verr|verw)$/
            if ((vex || ins ~ /%[yz]mm|%k[0-7]/) && !(fn in seen)) {
              seen[fn] = 1
              print fn "  " ins
            }
          }')
  if [ -n "$bad" ]; then
    echo "$lib: vector instructions outside the ISA namespaces (function, first such instruction):"
    echo "$bad"
    status=1
  fi
done
[ $status -eq 0 ] && echo "no AVX or AVX-512 instruction outside the ISA namespaces"
exit $status
