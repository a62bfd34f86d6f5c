#!/usr/bin/env bash
# Compares the dynamic symbols that libmoxcc.so defines with the functions the
# public header declares, and checks that libvividuv.so exports its two services.
set -euo pipefail
lib=$1 header=$2 core=$3
declared=$(grep -v '^#' "$header" | tr '\n' ' ' | grep -oE 'MOXCC_API[^(;]*\(' | sed -E 's/.*[ *]([A-Za-z_][A-Za-z0-9_]*)\($/\1/' | sort -u)
exported=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TtWDBRV]$/ {print $3}' | sort -u)
status=0
extra=$(comm -13 <(echo "$declared") <(echo "$exported"))
missing=$(comm -23 <(echo "$declared") <(echo "$exported"))
if [ -n "$extra" ]; then echo "exported but not declared:"; echo "$extra"; status=1; fi
if [ -n "$missing" ]; then echo "declared but not exported:"; echo "$missing"; status=1; fi
core_exp=$(nm -D --defined-only "$core" | awk '{print $3}' | sort -u)
for s in ownGetFeature moxGetMaxCacheSizeB; do
  grep -qx "$s" <<<"$core_exp" || { echo "libvividuv.so lacks $s"; status=1; }
done
core_extra=$(grep -vxE 'ownGetFeature|moxGetMaxCacheSizeB' <<<"$core_exp" || true)
if [ -n "$core_extra" ]; then echo "libvividuv.so exports more:"; echo "$core_extra"; status=1; fi
n=$(echo "$declared" | grep -c . || true)
echo "checked $n declared exports"
exit $status
