#!/bin/sh
# Times qkasm on generated sources of growing size: straight-line instructions, immediates
# that expand, and forward and backward branches to labels (which the location sweeps size).
# Usage: bench_qkasm.sh [path/to/qkasm] [largest statement count, default 100000]
set -u
QKASM=${1:-build/bin/qkasm}
LARGEST=${2:-100000}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

generate() {
  awk -v n="$1" 'BEGIN {
    print "\t.text"
    for (i = 0; i < n; i++) {
      if (i % 50 == 0) printf "L%d:\n", i
      m = i % 10
      if (m == 0) printf "\tbz L%d\n", (i + 50) - (i + 50) % 50
      else if (m == 1) printf "\tbne L%d\n", i - i % 50
      else if (m == 2) printf "\tadd 0x12345, r7\n"
      else if (m == 3) printf "\tmov 0x1234, r6\n"
      else if (m == 4) printf "\tld.w 4[r6], r8\n"
      else printf "\tadd r%d, r%d\n", 6 + m, 7 + m
    }
    printf "L%d:\n\tnop\n", n - n % 50 + 50
  }' > "$WORK/b$1.s"
}

n=$((LARGEST / 8))
while [ "$n" -le "$LARGEST" ]; do
  generate "$n"
  start=$(date +%s.%N)
  "$QKASM" -Xmsg_lang=english -Xobj_path="$WORK" "$WORK/b$n.s" > "$WORK/out.txt" 2>&1
  status=$?
  end=$(date +%s.%N)
  printf '%8d statements: %6.2f s (exit %d)\n' "$n" "$(echo "$end - $start" | bc)" "$status"
  n=$((n * 2))
done
