#!/usr/bin/env bash
# The C example in the README is the consumer program the tests build and run.
#   tools/check_readme_example.sh README.md tests/consumer/consumer.c
set -euo pipefail
readme=$1 program=$2
example=$(awk '/^```c$/ {on=1; next} /^```$/ && on {exit} on' "$readme")
if [ "$example" != "$(cat "$program")" ]; then
  echo "the README's C example differs from $program:"
  diff <(echo "$example") "$program" || true
  exit 1
fi
echo "the README's C example is $program"
