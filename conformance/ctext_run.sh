#!/bin/sh
# Compiles one C source with qkfront into C text (the C-text back end), builds that text
# with gcc -m32 -std=c99 (long double of eight bytes, as the QK500 has it) and runs it; its
# standard output is ours.
# With --cplusplus the source is C++ (qkfront without "-m", the C++ library headers from
# include/ beside this script); its C text is linked with the C++ runtime cxx_runtime.c, the
# static-initialization table made .init_array. The runtime objects are kept in
# $QK_RUNTIME_CACHE (default BIN_DIR/../runtime-objects).
# gcc and qemu-i386 always give the same result for the same C text, so a run that built and
# ended in time is kept in $QK_RUN_CACHE (default BIN_DIR/../program-runs) under the digest of
# the C text (with its path), the runtime sources, these scripts and the timeout: a later run
# of the same text prints its output and messages and exits with its code without building
# it again. qkfront always runs; a text that includes a header is always built.
# With --c90 a C source is compiled in qkfront's C90 mode ("-m" without "--c99").
#   ctext_run.sh [--cplusplus] [--c90] BIN_DIR SOURCE WORK_DIR [qkfront words...]
# Exit: the program's own exit code; 91 when qkfront fails, 95 when gcc rejects the text
# (the stage is named on stderr); 124 when the program runs longer than RUN_TIMEOUT seconds
# (default 20).
cplusplus=0 language="-m --c99"
if [ "$1" = "--cplusplus" ]; then cplusplus=1; shift; fi
if [ "$1" = "--c90" ]; then language="-m"; shift; fi
bin=$1 src=$2 work=$3
shift 3
stem=${src##*/}; stem=${stem%.*}
case $0 in */*) tools=${0%/*} ;; *) tools=. ;; esac
# C++: the template information and request files go to WORK_DIR, not to the current
# folder, which runs of other programs named alike may share. No prelinker assigns the
# instances, so the unit defines those it uses (mode "used"; a test's own --instantiate wins).
if [ "$cplusplus" = 1 ]; then
  language="-I $tools/include --template_info_file $work/$stem.ti --ii_file $work/$stem.ii --instantiate=used"
fi
[ -d "$work" ] || mkdir -p "$work" || exit 90
fail() { echo "ctext_run: $1 failed for $src" >&2; exit "$2"; }
# The runtime sources are compiled once per build tree, not once per run.
cache=${QK_RUNTIME_CACHE:-$bin/../runtime-objects}
runs=${QK_RUN_CACHE:-$bin/../program-runs}
# The static links go through gold where it is there: the same program, in half the time.
linker=
if command -v ld.gold >/dev/null 2>&1; then linker=-fuse-ld=gold; fi
timeout=${RUN_TIMEOUT:-20}
. "$tools/kept_runs.sh"
"$bin/qkfront" --little_endian --signed_chars $language --cpu=qk500 \
  --gen_c_file_name "$work/$stem.int.c" "$@" "$src" >"$work/$stem.fe.log" 2>&1
status=$?
if [ $status -gt 1 ]; then cat "$work/$stem.fe.log" >&2; fail "qkfront (exit $status)" 91; fi
# The text is the QK500's: its long double has the eight bytes of double.
gcc_words="-m32 -std=c99 -w -msse2 -mfpmath=sse -mlong-double-64 -fno-strict-aliasing -fwrapv"
key=
# Programs whose output and messages are taken together keep their order: they always run.
if [ -n "$runs" ] && ! [ /dev/stdout -ef /dev/stderr ] &&
  ! grep -q '^[[:space:]]*#[[:space:]]*include' "$work/$stem.int.c"; then
  key=$({ printf '%s\n' ctext "$cplusplus" "$timeout" "$gcc_words"
          md5sum "$0" "$tools/kept_runs.sh" "$tools/cxx_init_sections.sh" "$tools/cxx_runtime_words.sh" "$tools/runtime_object.sh" \
            "$tools/cxx_runtime.c" "$tools/runtime_routines.c" "$tools"/*.h "$work/$stem.int.c"; } | md5sum) || key=
  key=${key%% *}
fi
[ -z "$key" ] || replay_kept_run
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
gcc $gcc_words -static $linker -o "$work/$stem.exe" $objects "$routines" -lm \
  >>"$work/$stem.gcc.log" 2>&1 || { cat "$work/$stem.gcc.log" >&2; fail "gcc -m32 -std=c99" 95; }
run_program "$work/$stem.exe"
