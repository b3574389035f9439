#!/bin/sh
# Compiles one C source with qkfront into bitcode, turns it into an i386 program through
# qkbcdump, llvm-as-14, llc-14 and gcc -m32, and runs it under qemu-i386; its standard
# output is ours. Or, with --reference, builds the same source with gcc -m32 alone.
# With --cplusplus the source is C++ (qkfront without "-m"; the reference is
# g++-12 -m32 -std=c++98, linked with its C++ library; ours is linked with
# the C++ runtime cxx_runtime.c, its static-initialization table made .init_array, and
# <typeinfo> comes from include/ beside this script).
# Each --unit names one more source of the same program, compiled on its own as the main
# source is and linked with it. A C++ unit's type identities (the "tid:" lines of its
# tentative information file) are tentative definitions: the units share one of them.
# Floating arithmetic is SSE2 in both builds: x87 excess precision would make them differ.
#   compile_and_run.sh [--cplusplus] [--reference] [--unit SOURCE]... BIN_DIR SOURCE WORK_DIR [qkfront words...]
# Exit: the program's own exit code; 90+ when a stage fails (the stage is named on stderr);
# 124 when the program runs longer than RUN_TIMEOUT seconds (default 20). The runtime objects
# are kept in $QK_RUNTIME_CACHE (default BIN_DIR/../runtime-objects).
reference=0 cplusplus=0 units=
if [ "$1" = "--cplusplus" ]; then cplusplus=1; shift; fi
if [ "$1" = "--reference" ]; then reference=1; shift; fi
while [ "$1" = "--unit" ]; do units="$units
$2"; shift 2; done
bin=$1 src=$2 work=$3
shift 3
stem=$(basename "$src"); stem=${stem%.*}
tools=$(dirname "$0")
language="-m --c99"
if [ "$cplusplus" = 1 ]; then language="-I $tools/include"; fi
mkdir -p "$work" || exit 90
fail() { echo "compile_and_run: $1 failed for $2" >&2; exit "$3"; }
# The sources of the program, one a line: the main source first.
sources="$src$units"
if [ "$reference" = 1 ] && [ "$cplusplus" = 1 ]; then
  objects=
  while IFS= read -r unit; do
    u=$(basename "$unit"); u=${u%.*}
    g++-12 -m32 -std=c++98 -msse2 -mfpmath=sse -w -fno-strict-aliasing -fwrapv -c -o "$work/$u.ref.o" "$unit" "$@" >>"$work/$stem.gcc.log" 2>&1 ||
      fail "g++-12 -m32" "$unit" 95
    objects="$objects $work/$u.ref.o"
  done <<LIST
$sources
LIST
  g++-12 -m32 -static -o "$work/$stem.ref" $objects -lm >>"$work/$stem.gcc.log" 2>&1 ||
    fail "g++-12 -m32" "$src" 95
  exec timeout "${RUN_TIMEOUT:-20}" qemu-i386 "$work/$stem.ref"
fi
if [ "$reference" = 1 ]; then
  gcc -m32 -msse2 -mfpmath=sse -static -w -fno-strict-aliasing -fwrapv -o "$work/$stem.ref" $(echo "$sources" | tr '\n' ' ') "$@" -lm >"$work/$stem.gcc.log" 2>&1 ||
    fail "gcc -m32" "$src" 95
  exec timeout "${RUN_TIMEOUT:-20}" qemu-i386 "$work/$stem.ref"
fi
# One unit through qkfront, LLVM and the assembler: the object $work/U.o.
compile_unit() {
  unit=$1 u=$(basename "$1"); u=${u%.*}
  shift
  tid=
  if [ "$cplusplus" = 1 ]; then tid="--tentative_info_file $work/$u.tid"; rm -f "$work/$u.tid"; fi
  # The bit order the driver passes (bit fields laid out as i386 does).
  "$bin/qkfront" -n --cif --little_endian --signed_chars $language --cpu=qk500 --bit_order_is_right --optimize default \
    --init_data "$work/$u.int" --blk "$work/$u.blk" --filename "$work/$u.fnm" \
    --template_info_file "$work/$u.ti" --ii_file "$work/$u.ii" $tid \
    --src_full_path "$unit" --obj_full_path "$work/$u.obj" \
    -o "$work/$u.bc" "$@" "$unit" >"$work/$u.fe.log" 2>&1
  status=$?
  if [ $status -gt 1 ]; then cat "$work/$u.fe.log" >&2; fail "qkfront (exit $status)" "$unit" 91; fi
  "$bin/qkbcdump" "$work/$u.bc" >"$work/$u.ll" 2>"$work/$u.dump.log" || { cat "$work/$u.dump.log" >&2; fail qkbcdump "$unit" 92; }
  llvm-as-14 -o "$work/$u.ll.bc" "$work/$u.ll" 2>"$work/$u.as.log" || { cat "$work/$u.as.log" >&2; fail llvm-as-14 "$unit" 93; }
  llc-14 -mtriple=i386-linux-gnu -mattr=+sse2 -O1 -dwarf-directory=false -o "$work/$u.s" "$work/$u.ll.bc" 2>"$work/$u.llc.log" || { cat "$work/$u.llc.log" >&2; fail llc-14 "$unit" 94; }
  # The module's information globals are for the code generator, not for the program.
  : >"$work/$u.ld.log"
  gcc -m32 -c -o "$work/$u.o" "$work/$u.s" >>"$work/$u.ld.log" 2>&1 &&
    objcopy --wildcard --localize-symbol='.info_*' "$work/$u.o" >>"$work/$u.ld.log" 2>&1 ||
    { cat "$work/$u.ld.log" >&2; fail "gcc -m32 assembly" "$unit" 95; }
  [ "$cplusplus" = 1 ] || return 0
  # C++: the static-initialization table runs before main; shared type identities are weak.
  "$tools/cxx_init_sections.sh" "$work/$u.o" >>"$work/$u.ld.log" 2>&1 ||
    { cat "$work/$u.ld.log" >&2; fail "gcc -m32 assembly" "$unit" 95; }
  if [ -s "$work/$u.tid" ]; then
    sed -n 's/^tid://p' "$work/$u.tid" | while IFS= read -r name; do
      objcopy --weaken-symbol="$name" "$work/$u.o" || exit 1
    done || fail "objcopy" "$unit" 95
  fi
}
objects=
while IFS= read -r unit; do
  (compile_unit "$unit" "$@") || exit $?
  u=$(basename "$unit"); u=${u%.*}
  objects="$objects $work/$u.o"
done <<LIST
$sources
LIST
# The runtime sources are compiled once per build tree, not once per run.
cache=${QK_RUNTIME_CACHE:-$bin/../runtime-objects}
: >"$work/$stem.ld.log"
if [ "$cplusplus" = 1 ]; then
  runtime=$("$tools/runtime_object.sh" "$cache" "$tools/cxx_runtime.c" -m32 \
    $("$tools/cxx_runtime_words.sh" $objects) 2>>"$work/$stem.ld.log") ||
    { cat "$work/$stem.ld.log" >&2; fail "gcc -m32 runtime" "$src" 95; }
  objects="$objects $runtime"
fi
routines=$("$tools/runtime_object.sh" "$cache" "$tools/runtime_routines.c" -m32 2>>"$work/$stem.ld.log") ||
  { cat "$work/$stem.ld.log" >&2; fail "gcc -m32 runtime" "$src" 95; }
gcc -m32 -static -o "$work/$stem.exe" $objects "$routines" -lm >>"$work/$stem.ld.log" 2>&1 || { cat "$work/$stem.ld.log" >&2; fail "gcc -m32 link" "$src" 95; }
exec timeout "${RUN_TIMEOUT:-20}" qemu-i386 "$work/$stem.exe"
