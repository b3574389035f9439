#!/bin/sh
# Compiles one C source with qkfront into bitcode, turns it into an i386 program through
# qkbcdump, llvm-as-14, llc-14 and gcc -m32, and runs it under qemu-i386; its standard
# output is ours. Or, with --reference, builds the same source with gcc -m32 alone.
# With --cplusplus the source is C++ (qkfront without "-m"; the reference is
# g++-12 -m32 -std=c++98, linked with its C++ library; ours is linked with
# the C++ runtime cxx_runtime.c, its static-initialization table made .init_array, and
# <typeinfo> comes from include/ beside this script).
# Floating arithmetic is SSE2 in both builds: x87 excess precision would make them differ.
#   compile_and_run.sh [--cplusplus] [--reference] BIN_DIR SOURCE WORK_DIR [qkfront words...]
# Exit: the program's own exit code; 90+ when a stage fails (the stage is named on stderr);
# 124 when the program runs longer than RUN_TIMEOUT seconds (default 20).
reference=0 cplusplus=0
if [ "$1" = "--cplusplus" ]; then cplusplus=1; shift; fi
if [ "$1" = "--reference" ]; then reference=1; shift; fi
bin=$1 src=$2 work=$3
shift 3
stem=$(basename "$src"); stem=${stem%.*}
tools=$(dirname "$0")
language="-m --c99"
if [ "$cplusplus" = 1 ]; then language="-I $tools/include"; fi
mkdir -p "$work" || exit 90
fail() { echo "compile_and_run: $1 failed for $src" >&2; exit "$2"; }
if [ "$reference" = 1 ] && [ "$cplusplus" = 1 ]; then
  g++-12 -m32 -std=c++98 -msse2 -mfpmath=sse -w -fno-strict-aliasing -fwrapv -c -o "$work/$stem.ref.o" "$src" "$@" >"$work/$stem.gcc.log" 2>&1 &&
    g++-12 -m32 -static -o "$work/$stem.ref" "$work/$stem.ref.o" -lm >>"$work/$stem.gcc.log" 2>&1 ||
    fail "g++-12 -m32" 95
  exec timeout "${RUN_TIMEOUT:-20}" qemu-i386 "$work/$stem.ref"
fi
if [ "$reference" = 1 ]; then
  gcc -m32 -msse2 -mfpmath=sse -static -w -fno-strict-aliasing -fwrapv -o "$work/$stem.ref" "$src" "$@" -lm >"$work/$stem.gcc.log" 2>&1 ||
    fail "gcc -m32" 95
  exec timeout "${RUN_TIMEOUT:-20}" qemu-i386 "$work/$stem.ref"
fi
# The bit order the driver passes (bit fields laid out as i386 does).
"$bin/qkfront" -n --cif --little_endian --signed_chars $language --cpu=qk500 --bit_order_is_right --optimize default \
  --init_data "$work/$stem.int" --blk "$work/$stem.blk" --filename "$work/$stem.fnm" \
  --template_info_file "$work/$stem.ti" --ii_file "$work/$stem.ii" \
  --src_full_path "$src" --obj_full_path "$work/$stem.obj" \
  -o "$work/$stem.bc" "$@" "$src" >"$work/$stem.fe.log" 2>&1
status=$?
if [ $status -gt 1 ]; then cat "$work/$stem.fe.log" >&2; fail "qkfront (exit $status)" 91; fi
"$bin/qkbcdump" "$work/$stem.bc" >"$work/$stem.ll" 2>"$work/$stem.dump.log" || { cat "$work/$stem.dump.log" >&2; fail qkbcdump 92; }
llvm-as-14 -o "$work/$stem.ll.bc" "$work/$stem.ll" 2>"$work/$stem.as.log" || { cat "$work/$stem.as.log" >&2; fail llvm-as-14 93; }
llc-14 -mtriple=i386-linux-gnu -mattr=+sse2 -O1 -dwarf-directory=false -o "$work/$stem.s" "$work/$stem.ll.bc" 2>"$work/$stem.llc.log" || { cat "$work/$stem.llc.log" >&2; fail llc-14 94; }
objects="$work/$stem.s"
: >"$work/$stem.ld.log"
if [ "$cplusplus" = 1 ]; then
  # C++: the static-initialization table runs before main; the C++ runtime is linked in.
  gcc -m32 -c -o "$work/$stem.o" "$work/$stem.s" >>"$work/$stem.ld.log" 2>&1 &&
    "$tools/cxx_init_sections.sh" "$work/$stem.o" >>"$work/$stem.ld.log" 2>&1 ||
    { cat "$work/$stem.ld.log" >&2; fail "gcc -m32 assembly" 95; }
  objects="$work/$stem.o $tools/cxx_runtime.c"
fi
gcc -m32 -static -o "$work/$stem.exe" $objects "$tools/runtime_routines.c" -lm >>"$work/$stem.ld.log" 2>&1 || { cat "$work/$stem.ld.log" >&2; fail "gcc -m32 link" 95; }
exec timeout "${RUN_TIMEOUT:-20}" qemu-i386 "$work/$stem.exe"
