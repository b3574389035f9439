#!/bin/sh
# Compiles one C source with qkfront into C text (the C-text back end), builds that text
# with gcc -m32 -std=c99 and runs it; its standard output is ours.
# With --cplusplus the source is C++ (qkfront without "-m", <typeinfo> from include/ beside
# this script); its C text is linked with the C++ runtime cxx_runtime.c, the
# static-initialization table made .init_array. The runtime objects are kept in
# $QK_RUNTIME_CACHE (default BIN_DIR/../runtime-objects).
#   ctext_run.sh [--cplusplus] BIN_DIR SOURCE WORK_DIR [qkfront words...]
# Exit: the program's own exit code; 91 when qkfront fails, 95 when gcc rejects the text
# (the stage is named on stderr); 124 when the program runs longer than RUN_TIMEOUT seconds
# (default 20).
cplusplus=0
if [ "$1" = "--cplusplus" ]; then cplusplus=1; shift; fi
bin=$1 src=$2 work=$3
shift 3
stem=$(basename "$src"); stem=${stem%.*}
tools=$(dirname "$0")
language="-m --c99"
if [ "$cplusplus" = 1 ]; then language="-I $tools/include"; fi
mkdir -p "$work" || exit 90
fail() { echo "ctext_run: $1 failed for $src" >&2; exit "$2"; }
# The runtime sources are compiled once per build tree, not once per run.
cache=${QK_RUNTIME_CACHE:-$bin/../runtime-objects}
"$bin/qkfront" --little_endian --signed_chars $language --cpu=qk500 \
  --gen_c_file_name "$work/$stem.int.c" "$@" "$src" >"$work/$stem.fe.log" 2>&1
status=$?
if [ $status -gt 1 ]; then cat "$work/$stem.fe.log" >&2; fail "qkfront (exit $status)" 91; fi
gcc_words="-m32 -std=c99 -w -msse2 -mfpmath=sse -fno-strict-aliasing -fwrapv"
objects="$work/$stem.int.c"
if [ "$cplusplus" = 1 ]; then
  gcc $gcc_words -fdata-sections -c -o "$work/$stem.int.o" "$work/$stem.int.c" >"$work/$stem.gcc.log" 2>&1 &&
    "$tools/cxx_init_sections.sh" "$work/$stem.int.o" >>"$work/$stem.gcc.log" 2>&1 ||
    { cat "$work/$stem.gcc.log" >&2; fail "gcc -m32 -std=c99" 95; }
  runtime=$("$tools/runtime_object.sh" "$cache" "$tools/cxx_runtime.c" $gcc_words \
    $("$tools/cxx_runtime_words.sh" "$work/$stem.int.o")) || fail "gcc -m32 -std=c99 (runtime)" 95
  objects="$work/$stem.int.o $runtime"
fi
routines=$("$tools/runtime_object.sh" "$cache" "$tools/runtime_routines.c" $gcc_words) ||
  fail "gcc -m32 -std=c99 (runtime)" 95
gcc $gcc_words -static -o "$work/$stem.exe" $objects "$routines" -lm \
  >>"$work/$stem.gcc.log" 2>&1 || { cat "$work/$stem.gcc.log" >&2; fail "gcc -m32 -std=c99" 95; }
exec timeout "${RUN_TIMEOUT:-20}" qemu-i386 "$work/$stem.exe"
