#!/bin/bash
# Runs qkfront once over each C source of a folder of GCC's test suite (one share of them:
# every N-th file from the K-th on), as the driver does, to the bitcode, and fails on every
# file that ends other than as qkfront's exit codes say: a signal or exit code above 3, a
# run longer than SWEEP_TIMEOUT seconds (default 60), an internal error (C052nnnn), exit 3
# without a catastrophe message or the error limit, a bitcode file left after errors, or
# bitcode that qkbcdump or llvm-as-14 refuses. Files named in the exceptions list (one
# path below the test suite a line, "#" comments) are not counted.
#   gcc_compile_sweep.sh BIN_DIR WORK_DIR FOLDER K N [EXCEPTIONS]   FOLDER e.g. gcc.c-torture/compile
# Exit 0 when every file ended properly, 1 otherwise, 77 when gcc-12-source or llvm-as-14
# is not installed.
bin=$1 work=$2 folder=$3 share=$4 shares=$5 exceptions=$6
tools=$(cd "$(dirname "$0")" && pwd)
timeout=${SWEEP_TIMEOUT:-60}
if ! command -v llvm-as-14 >/dev/null 2>&1; then
  echo "gcc suite sweep skipped: llvm-as-14 is not installed"
  exit 77
fi
suite=$("$tools/gcc_suite.sh" "$work/suite" "$folder")
status=$?
if [ $status = 77 ]; then
  echo "gcc suite sweep skipped: the gcc-12-source package is not installed"
  exit 77
fi
[ $status = 0 ] || exit 1
run="$work/run-$share-of-$shares"
rm -rf "$run" && mkdir -p "$run/sup" || exit 1
"$tools/csmith_support_headers.sh" "$run/sup" || exit 1
known=
if [ -n "$exceptions" ]; then
  known=$(grep -v '^[[:space:]]*\(#\|$\)' "$exceptions")
fi
# The verdict on one file: empty when it ended properly, else what went wrong.
verdict() {
  local src=$1 w=$run/w
  rm -rf "$w" && mkdir -p "$w" || return
  timeout -s KILL "$timeout" "$bin/qkfront" -n --cif --little_endian --signed_chars -m --c99 --cpu=qk500 \
    --bit_order_is_right --optimize default --init_data "$w/u.int" --blk "$w/u.blk" --filename "$w/u.fnm" \
    --src_full_path "$src" --obj_full_path "$w/u.obj" -o "$w/u.bc" -D_STDC_PREDEF_H -I"$run/sup" \
    -I/usr/include -I/usr/include/x86_64-linux-gnu -I"$(dirname "$src")" "$src" >"$w/log" 2>&1
  local rc=$?
  if [ $rc = 137 ]; then echo "no end within $timeout s"
  elif [ $rc -ge 4 ]; then echo "exit $rc"
  elif grep -qE 'C052[0-9]{4}:|Internal error loop' "$w/log"; then grep -m1 -E 'C052[0-9]{4}:|Internal error loop' "$w/log"
  elif [ $rc = 3 ] && ! grep -qE 'F052[0-9]{4}:|^Error limit reached\.$' "$w/log"; then echo "exit 3 without a catastrophe"
  elif [ $rc -ge 2 ] && [ -e "$w/u.bc" ]; then echo "bitcode left after exit $rc"
  elif [ $rc -le 1 ] && [ ! -s "$w/u.bc" ]; then echo "no bitcode after exit $rc"
  elif [ $rc -le 1 ] && ! "$bin/qkbcdump" "$w/u.bc" >"$w/u.ll" 2>"$w/dump.log"; then head -1 "$w/dump.log"
  elif [ $rc -le 1 ] && ! llvm-as-14 -o /dev/null "$w/u.ll" 2>"$w/as.log"; then head -1 "$w/as.log"
  fi
}
files=0 faults=0 excepted=0 index=0
for src in "$suite/$folder"/*.c; do
  index=$((index + 1))
  [ $(((index - 1) % shares)) = $((share - 1)) ] || continue
  files=$((files + 1))
  name=${src#"$suite/"}
  why=$(verdict "$src")
  if printf '%s\n' "$known" | grep -qxF "$name"; then
    excepted=$((excepted + 1))
    [ -n "$why" ] || echo "$name: listed as an exception, but ends properly now"
    continue
  fi
  if [ -n "$why" ]; then
    echo "FAIL $name: $why"
    faults=$((faults + 1))
  fi
done
rm -rf "$run"
echo "$folder share $share of $shares: $files files, $faults faults, $excepted listed exceptions"
[ $faults = 0 ]
