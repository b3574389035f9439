#!/bin/sh
# Compiles one C source with qkfront into bitcode, turns it into an i386 program through
# qkbcdump, llvm-as-14, llc-14 and gcc -m32, and runs it under qemu-i386; its standard
# output is ours. Or, with --reference, builds the same source with gcc -m32 alone.
# With --cplusplus the source is C++ (qkfront without "-m"; the reference is
# g++-12 -m32 -std=c++98, linked with its C++ library; ours is linked with
# the C++ runtime cxx_runtime.c, its static-initialization table made .init_array, and
# the C++ library headers (<typeinfo>, <new>, ...) come from include/ beside this script).
# With --c90 a C source is compiled in qkfront's C90 mode ("-m" without "--c99").
# Each --unit names one more source of the same program, compiled on its own as the main
# source is and linked with it. A C++ unit's type identities (the "tid:" lines of its
# tentative information file) are tentative definitions: the units share one of them.
# Floating arithmetic is SSE2 in both builds: x87 excess precision would make them differ.
#   compile_and_run.sh [--cplusplus] [--c90] [--reference] [--unit SOURCE]... BIN_DIR SOURCE WORK_DIR [qkfront words...]
# Exit: the program's own exit code; 90+ when a stage fails (the stage is named on stderr);
# 124 when the program runs longer than RUN_TIMEOUT seconds (default 20). The runtime objects
# are kept in $QK_RUNTIME_CACHE (default BIN_DIR/../runtime-objects).
# The stages after qkfront and qkbcdump (LLVM, gcc, qemu-i386) always give the same result
# for the same input, so a run that built and ended in time is kept in $QK_RUN_CACHE (default
# BIN_DIR/../program-runs): its output, messages and exit code under the digest of all that
# those stages read (each unit's textual IR and type identities, the runtime sources, these
# scripts, the timeout; for --reference the sources with their paths and gcc's words). A
# later run of the same input prints them without running those stages again. qkfront and
# qkbcdump always run. A reference whose sources include other than system headers, or whose
# words name what the digest does not hold, is always built.
reference=0 cplusplus=0 units= language="-m --c99"
if [ "$1" = "--cplusplus" ]; then cplusplus=1; shift; fi
if [ "$1" = "--c90" ]; then language="-m"; shift; fi
if [ "$1" = "--reference" ]; then reference=1; shift; fi
while [ "$1" = "--unit" ]; do units="$units
$2"; shift 2; done
bin=$1 src=$2 work=$3
shift 3
stem=${src##*/}; stem=${stem%.*}
case $0 in */*) tools=${0%/*} ;; *) tools=. ;; esac
# C++: no prelinker assigns the instances, so each unit defines those it uses (mode "used"; a
# test's own --instantiate comes later and wins).
if [ "$cplusplus" = 1 ]; then language="-I $tools/include --instantiate=used"; fi
[ -d "$work" ] || mkdir -p "$work" || exit 90
fail() { echo "compile_and_run: $1 failed for $2" >&2; exit "$3"; }
# The sources of the program, one a line: the main source first.
sources="$src$units"
timeout=${RUN_TIMEOUT:-20}
runs=${QK_RUN_CACHE:-$bin/../program-runs}
# The static links go through gold where it is there: the same program, in half the time.
linker=
if command -v ld.gold >/dev/null 2>&1; then linker=-fuse-ld=gold; fi

. "$tools/kept_runs.sh"

key=
# Programs whose output and messages are taken together keep their order: they always run.
if [ /dev/stdout -ef /dev/stderr ]; then runs=; fi

# The digest of a reference: the files given (paths and bytes) with the words in $words, or
# nothing when a file includes a header of its own (an #include that is not <...>).
reference_key() {
  ! grep -q '^[[:space:]]*#[[:space:]]*include[[:space:]]*[^<[:space:]]' "$@" 2>/dev/null || return 0
  { printf '%s\n' reference "$cplusplus" "$timeout" "$words"; md5sum "$0" "$tools/kept_runs.sh" "$@"; } | md5sum
}
if [ "$reference" = 1 ]; then
  # The reference is kept when its words name nothing but options and files (which the
  # digest then holds).
  keyed=$runs files=$sources words=$sources
  for word in "$@"; do
    words="$words
$word"
    case $word in
      -I* | -i* | -B* | -L* | -W[lap],* | @* | --sysroot* | -specs* | -fplugin* | -fprofile* | -fauto-profile* | \
        -fdebug-prefix* | -ffile-prefix* | -fmacro-prefix*) keyed= ;;
      -[DUOfmWwgl]* | -std=* | -ansi | -pedantic*) ;;
      -*) keyed= ;;
      *) if [ -f "$word" ]; then files="$files
$word"; else keyed=; fi ;;
    esac
  done
  if [ -n "$keyed" ]; then
    # The files one a line, split at line ends alone.
    set -f; IFS='
'
    key=$(reference_key $files) || key=
    set +f; unset IFS
    key=${key%% *}
  fi
  [ -z "$key" ] || replay_kept_run
fi
if [ "$reference" = 1 ] && [ "$cplusplus" = 1 ]; then
  objects=
  while IFS= read -r unit; do
    u=${unit##*/}; u=${u%.*}
    g++-12 -m32 -std=c++98 -msse2 -mfpmath=sse -w -fno-strict-aliasing -fwrapv -c -o "$work/$u.ref.o" "$unit" "$@" >>"$work/$stem.gcc.log" 2>&1 ||
      fail "g++-12 -m32" "$unit" 95
    objects="$objects $work/$u.ref.o"
  done <<LIST
$sources
LIST
  g++-12 -m32 -static $linker -o "$work/$stem.ref" $objects -lm >>"$work/$stem.gcc.log" 2>&1 ||
    fail "g++-12 -m32" "$src" 95
  run_program "$work/$stem.ref"
fi
if [ "$reference" = 1 ]; then
  gcc -m32 -msse2 -mfpmath=sse -static $linker -w -fno-strict-aliasing -fwrapv -o "$work/$stem.ref" $(echo "$sources" | tr '\n' ' ') "$@" -lm >"$work/$stem.gcc.log" 2>&1 ||
    fail "gcc -m32" "$src" 95
  run_program "$work/$stem.ref"
fi
# One unit through qkfront and qkbcdump: $work/U.ll (and, for C++, its identities $work/U.tid).
front_unit() {
  unit=$1 u=${1##*/}; u=${u%.*}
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
}
# The unit's textual IR through LLVM and the assembler: the object $work/U.o.
back_unit() {
  unit=$1 u=${1##*/}; u=${u%.*}
  llvm-as-14 -o "$work/$u.ll.bc" "$work/$u.ll" 2>"$work/$u.as.log" || { cat "$work/$u.as.log" >&2; fail llvm-as-14 "$unit" 93; }
  llc-14 -mtriple=i386-linux-gnu -mattr=+sse2 -O1 -dwarf-directory=false -o "$work/$u.s" "$work/$u.ll.bc" 2>"$work/$u.llc.log" || { cat "$work/$u.llc.log" >&2; fail llc-14 "$unit" 94; }
  : >"$work/$u.ld.log"
  gcc -m32 -c -o "$work/$u.o" "$work/$u.s" >>"$work/$u.ld.log" 2>&1 ||
    { cat "$work/$u.ld.log" >&2; fail "gcc -m32 assembly" "$unit" 95; }
  # The module's information globals are for the code generator, not for the program.
  if [ "$cplusplus" != 1 ]; then
    objcopy --wildcard --localize-symbol='.info_*' "$work/$u.o" >>"$work/$u.ld.log" 2>&1 ||
      { cat "$work/$u.ld.log" >&2; fail "gcc -m32 assembly" "$unit" 95; }
    return 0
  fi
  # C++: the static-initialization table runs before main; shared type identities are weak.
  # One objcopy does all three (objcopy fails on an empty list of symbols to weaken).
  : >"$work/$u.weak"
  if [ -s "$work/$u.tid" ]; then
    while IFS= read -r line; do
      case $line in tid:*) printf '%s\n' "${line#tid:}" ;; esac
    done <"$work/$u.tid" >"$work/$u.weak"
  fi
  set -- --wildcard --localize-symbol='.info_*'
  [ ! -s "$work/$u.weak" ] || set -- "$@" --weaken-symbols="$work/$u.weak"
  "$tools/cxx_init_sections.sh" "$work/$u.o" "$@" >>"$work/$u.ld.log" 2>&1 ||
    { cat "$work/$u.ld.log" >&2; fail "gcc -m32 assembly" "$unit" 95; }
}
irs=
while IFS= read -r unit; do
  (front_unit "$unit" "$@") || exit $?
  u=${unit##*/}; u=${u%.*}
  irs="$irs $work/$u.ll"
  [ ! -f "$work/$u.tid" ] || irs="$irs $work/$u.tid"
done <<LIST
$sources
LIST
if [ -n "$runs" ]; then
  key=$({ printf '%s\n' ours "$cplusplus" "$timeout"
          md5sum "$0" "$tools/kept_runs.sh" "$tools/cxx_init_sections.sh" "$tools/cxx_runtime_words.sh" "$tools/runtime_object.sh" \
            "$tools/cxx_runtime.c" "$tools/runtime_routines.c" "$tools"/*.h $irs; } | md5sum) || key=
  key=${key%% *}
  [ -z "$key" ] || replay_kept_run
fi
objects=
while IFS= read -r unit; do
  (back_unit "$unit") || exit $?
  u=${unit##*/}; u=${u%.*}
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
gcc -m32 -static $linker -o "$work/$stem.exe" $objects "$routines" -lm >>"$work/$stem.ld.log" 2>&1 || { cat "$work/$stem.ld.log" >&2; fail "gcc -m32 link" "$src" 95; }
run_program "$work/$stem.exe"
