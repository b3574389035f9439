#!/bin/sh
# Random programs from csmith, compiled by qkfront (through compile_and_run.sh) and by
# gcc -m32: their checksums must be equal.
#   csmith_run.sh BIN_DIR WORK_DIR FIRST_SEED COUNT
# CSMITH_SWITCHES replaces the default generator switches (default: no packed structs).
# CSMITH_DEBUG=1 compiles our side with debug information (qkfront --debug).
# CSMITH_CTEXT=1 builds our side from qkfront's C text instead (ctext_run.sh, gcc -std=c99).
# CSMITH_CPLUSPLUS=1 makes C++ programs (csmith --lang-cpp, added to the switches), compiled
# by qkfront in C++ mode and by g++-12 -m32 -std=c++98 (compile_and_run.sh --cplusplus; with
# CSMITH_CTEXT=1, ctext_run.sh --cplusplus). Both sides get UNSAFE_FLOAT: csmith's float
# helpers spell hexadecimal floating constants, which C++98 does not have (the programs have
# no floating arithmetic unless the switches ask for it).
# CSMITH_C90=1 compiles our side of a C program in qkfront's C90 mode (compile_and_run.sh
# and ctext_run.sh --c90); the gcc build is the same.
# CSMITH_UB_GUARD=1 counts only programs whose gcc -m32 (g++-12 -m32) build with
# -fsanitize=undefined, trapping, runs to its end: for switches such as --no-safe-math, whose
# programs may overflow, shift too far or divide by zero.
# CSMITH_QKFRONT_WORDS adds qkfront words to our side only (such as the driver's optimisation
# words "--optimize speed --inlining").
# CSMITH_RUN_TIMEOUT bounds each program's run in seconds (default 60); CSMITH_GEN_TIMEOUT
# bounds csmith's generation of each program (default 60). The gcc build's
# checksum is kept in WORK_DIR/ref-cache under a hash of the program and of gcc's version, so
# a later run over the same seeds builds only our side.
# Prints one line per seed and "csmith: P of N seeds pass" (with the number of seeds not
# counted, if any); a seed whose generation or gcc build fails or does not finish in time is
# not counted.
# Exit 1 when a counted seed fails.
bin=$1 work=$2 first=$3 count=$4
here=$(cd "$(dirname "$0")" && pwd)
build="$here/compile_and_run.sh" label=csmith tools="csmith llvm-as-14 llc-14 qemu-i386 gcc"
if [ "${CSMITH_CTEXT:-0}" = 1 ]; then
  build="$here/ctext_run.sh" label="csmith C text" tools="csmith qemu-i386 gcc"
fi
cplusplus= lang= source=p.c reference_name="gcc" defines= c90=
if [ "${CSMITH_CPLUSPLUS:-0}" = 1 ]; then
  cplusplus=--cplusplus lang=--lang-cpp source=p.cpp reference_name="g++" defines=-DUNSAFE_FLOAT
  label="$label C++" tools="$tools g++-12"
fi
if [ "${CSMITH_C90:-0}" = 1 ] && [ -z "$cplusplus" ]; then c90=--c90 label="$label C90"; fi
for tool in $tools; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "csmith test skipped: $tool is not installed"
    exit 0
  fi
done
runtime=/usr/include/csmith
if [ ! -f "$runtime/csmith.h" ]; then
  runtime=$(ls -d /usr/include/csmith-* 2>/dev/null | head -n 1)
fi
if [ -z "$runtime" ] || [ ! -f "$runtime/csmith.h" ]; then
  echo "csmith test skipped: csmith's runtime headers (libcsmith-dev) are not installed"
  exit 0
fi
mkdir -p "$work/sup"
# The compiler's own headers that the C library's headers use.
"$(dirname "$0")/csmith_support_headers.sh" "$work/sup" || exit 1
switches=${CSMITH_SWITCHES:---no-packed-struct}
RUN_TIMEOUT=${CSMITH_RUN_TIMEOUT:-60}
export RUN_TIMEOUT
gen_timeout=${CSMITH_GEN_TIMEOUT:-60}
mkdir -p "$work/ref-cache"
gcc_version=$(gcc -m32 --version | head -n 1)
if [ -n "$cplusplus" ]; then gcc_version="$(g++-12 -m32 --version | head -n 1) $cplusplus"; fi
guard=
if [ "${CSMITH_UB_GUARD:-0}" = 1 ]; then
  guard="gcc -m32 -std=c99"
  if [ -n "$cplusplus" ]; then guard="g++-12 -m32 -std=c++98"; fi
  gcc_version="$gcc_version undefined-behaviour guard"
fi
passed=0 counted=0 skipped=0 seed=$first last=$((first + count))
while [ "$seed" -lt "$last" ]; do
  dir="$work/s$seed"
  mkdir -p "$dir"
  # csmith writes platform.info into the folder it runs in.
  (cd "$dir" && timeout -k 5 "$gen_timeout" csmith --seed "$seed" $lang $switches >"$source" 2>/dev/null)
  generated=$?
  if [ "$generated" -ne 0 ]; then
    if [ "$generated" -eq 124 ] || [ "$generated" -eq 137 ]; then
      why="csmith's generation does not finish in $gen_timeout s"
    else
      why="csmith's generation failed, exit $generated"
    fi
    echo "seed $seed: not counted ($why)"
    skipped=$((skipped + 1))
    seed=$((seed + 1))
    continue
  fi
  # Packed structs (--packed-struct): the target's pack pragma keeps no stack, so csmith's
  # push and pop become "#pragma pack()", which both compilers take as the default packing.
  sed -i -e '/^#pragma pack(push)$/d' -e 's/^#pragma pack(pop)$/#pragma pack()/' "$dir/$source"
  key=$({ echo "$gcc_version"; cat "$dir/$source"; } | sha256sum | cut -c1-32)
  cached="$work/ref-cache/$key"
  if [ -f "$cached" ]; then
    expected=$(cat "$cached")
  else
    if [ -n "$guard" ]; then
      # Undefined behaviour stops the guarded build with an illegal instruction.
      if ! $guard -w -static -fsanitize=undefined -fsanitize-undefined-trap-on-error $defines -I"$runtime" \
             -o "$dir/ub.exe" "$dir/$source" -lm >/dev/null 2>&1 ||
         ! timeout "$RUN_TIMEOUT" qemu-i386 "$dir/ub.exe" >/dev/null 2>&1; then
        echo "seed $seed: not counted (undefined behaviour, or $reference_name's guarded build fails or runs too long)"
        skipped=$((skipped + 1))
        seed=$((seed + 1))
        continue
      fi
    fi
    "$here/compile_and_run.sh" $cplusplus --reference "$bin" "$dir/$source" "$dir" -I"$runtime" $defines \
      >"$dir/ref.out" 2>/dev/null
    status=$?
    expected=$(grep checksum "$dir/ref.out")
    if [ -z "$expected" ]; then
      case $status in
        95) why="$reference_name build failed" ;;
        124) why="$reference_name build runs longer than $RUN_TIMEOUT s" ;;
        *) why="$reference_name build printed no checksum, exit $status" ;;
      esac
      echo "seed $seed: not counted ($why)"
      skipped=$((skipped + 1))
      seed=$((seed + 1))
      continue
    fi
    echo "$expected" >"$cached"
  fi
  counted=$((counted + 1))
  debug=
  if [ "${CSMITH_DEBUG:-0}" = 1 ]; then debug="--debug $dir/p.db1"; fi
  actual=$("$build" $cplusplus $c90 "$bin" "$dir/$source" "$dir" -D_STDC_PREDEF_H $defines -I"$work/sup" \
    -I"$runtime" -I/usr/include -I/usr/include/x86_64-linux-gnu $debug ${CSMITH_QKFRONT_WORDS:-} 2>"$dir/err.txt" | grep checksum)
  if [ "$actual" = "$expected" ]; then
    passed=$((passed + 1))
    echo "seed $seed: pass"
    rm -rf "$dir"
  else
    if [ -s "$dir/err.txt" ]; then
      # The front end's warnings are left out: its errors and the failed stage are the news.
      echo "seed $seed: FAIL ($(grep -v ':W[0-9]*:' "$dir/err.txt" | head -c 300 | tr '\n' ' '))"
    else
      echo "seed $seed: FAIL (${actual:-no checksum}; $reference_name build: $expected)"
    fi
  fi
  seed=$((seed + 1))
done
if [ "$skipped" -gt 0 ]; then
  echo "$label: $passed of $counted seeds pass ($skipped not counted)"
else
  echo "$label: $passed of $counted seeds pass"
fi
[ "$passed" -eq "$counted" ]
