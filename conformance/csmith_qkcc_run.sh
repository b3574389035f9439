#!/bin/bash
# Random C programs from csmith built as a user builds them for the QK500: qkcc compiles each
# to an object, qklink links it with small stand-ins of the C library routines it calls,
# and qkcc links it again in one run. Nothing runs: every step must succeed with warnings at
# most and write its output.
#   csmith_qkcc_run.sh BIN_DIR WORK_DIR FIRST_SEED COUNT [csmith switches...]
# The switches default to "--no-packed-struct". CSMITH_QKCC_WORDS adds qkcc words to both
# qkcc runs (such as "-Ospeed -Oinline=2 -g"); CSMITH_QKLINK_WORDS adds qklink words to its
# own link (such as "-optimize"). CSMITH_GEN_TIMEOUT bounds csmith's generation
# of each program in seconds (default 60): a seed whose generation fails or does not finish
# in time is skipped. Prints one line per seed (a failing one with its exit codes and the
# messages other than warnings) and "N passed, N failed" (", N skipped" when some were).
# Exit 1 when a seed fails.
bin=$(cd "$1" && pwd) work=$2 first=$3 count=$4
shift 4
switches=("$@")
[ ${#switches[@]} -gt 0 ] || switches=(--no-packed-struct)
for tool in csmith; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "csmith test skipped: $tool is not installed"
    exit 0
  fi
done
runtime=/usr/include/csmith
if [ ! -f "$runtime/csmith.h" ]; then
  echo "csmith test skipped: csmith's runtime headers (libcsmith-dev) are not installed"
  exit 0
fi
mkdir -p "$work/sup" || exit 1
work=$(cd "$work" && pwd)
# The compiler's own headers that the C library's headers use.
"$(dirname "$0")/csmith_support_headers.sh" "$work/sup" || exit 1
# The library routines csmith's programs and runtime call.
cat >"$work/stubs.c" <<'END'
int printf(const char *format, ...) { return 0; }
int strcmp(const char *a, const char *b) { return *a - *b; }
float fabsf(float x) { return x < 0 ? -x : x; }
double fabs(double x) { return x < 0 ? -x : x; }
float ldexpf(float x, int e) { return x; }
double ldexp(double x, int e) { return x; }
END
read -r -a qkcc_words <<<"${CSMITH_QKCC_WORDS:-}"
read -r -a qklink_words <<<"${CSMITH_QKLINK_WORDS:-}"
include=(-D_STDC_PREDEF_H "-I$work/sup" "-I$runtime" -I/usr/include -I/usr/include/x86_64-linux-gnu)
gen_timeout=${CSMITH_GEN_TIMEOUT:-60}
passed=0 failed=0 skipped=0
for ((seed = first; seed < first + count; seed++)); do
  dir="$work/s$seed"
  rm -rf "$dir" && mkdir -p "$dir" && cp "$work/stubs.c" "$dir/" || exit 1
  # csmith writes platform.info into the folder it runs in.
  (cd "$dir" && timeout -k 5 "$gen_timeout" csmith --seed "$seed" "${switches[@]}" >p.c 2>/dev/null)
  generated=$?
  if [ $generated -ne 0 ]; then
    skipped=$((skipped + 1))
    if [ $generated -eq 124 ] || [ $generated -eq 137 ]; then
      echo "seed $seed: skipped (csmith's generation does not finish in $gen_timeout s)"
    else
      echo "seed $seed: skipped (csmith's generation failed, exit $generated)"
    fi
    rm -rf "$dir"
    continue
  fi
  # Packed structs (--packed-struct): the QK500's pack pragma keeps no stack, so csmith's
  # push and pop become "#pragma pack()", the default packing.
  sed -i -e '/^#pragma pack(push)$/d' -e 's/^#pragma pack(pop)$/#pragma pack()/' "$dir/p.c"
  (
    cd "$dir" || exit 1
    export TEMP="$dir"
    "$bin/qkcc" -lang=c99 "${qkcc_words[@]}" -c "${include[@]}" p.c stubs.c >cc.txt 2>&1
    compiled=$?
    [ $compiled -le 1 ] && [ -s p.obj ] && [ -s stubs.obj ] || { echo "qkcc -c exit $compiled"; exit 1; }
    "$bin/qklink" -nologo -form=absolute -input=p.obj,stubs.obj -output=p.abs "${qklink_words[@]}" >ln.txt 2>&1
    linked=$?
    [ $linked -le 1 ] && [ -s p.abs ] || { echo "qklink exit $linked"; exit 1; }
    "$bin/qkcc" -lang=c99 "${qkcc_words[@]}" -oq.abs "${include[@]}" p.c stubs.obj >dl.txt 2>&1
    driven=$?
    [ $driven -le 1 ] && [ -s q.abs ] || { echo "qkcc -o exit $driven"; exit 1; }
  ) >"$dir/why.txt"
  status=$?
  # Anything but warnings (and qklink's closing line) is news.
  news=$(cd "$dir" && grep -hvE '(^|:)W[0-9]+:|^qkback: warning|^Completed$|^$' cc.txt ln.txt dl.txt 2>/dev/null)
  if [ $status -eq 0 ] && [ -z "$news" ]; then
    passed=$((passed + 1))
    echo "seed $seed: pass"
    rm -rf "$dir"
  else
    failed=$((failed + 1))
    echo "seed $seed: FAIL ($(cat "$dir/why.txt") $(echo "$news" | head -c 300 | tr '\n' ' '))"
  fi
done
if [ $skipped -gt 0 ]; then
  echo "csmith qkcc: $passed passed, $failed failed, $skipped skipped"
else
  echo "csmith qkcc: $passed passed, $failed failed"
fi
[ "$failed" -eq 0 ]
