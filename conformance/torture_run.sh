#!/bin/sh
# Runs programs of GCC's C torture suite (gcc.c-torture/execute: each exits 0 when it works
# and calls abort() otherwise), or with "--suite dg" the run programs of gcc.dg and
# gcc.dg/torture (with "--suite common" those of c-c++-common and c-c++-common/torture, as C),
# on our route: qkfront, then compile_and_run.sh's i386 build under qemu-i386. Our build must
# exit 0.
#   torture_run.sh [--suite execute|dg|common] [--list FILE [--recheck]] [--shard K/N] [--ctext] BIN_DIR WORK_DIR PROGRAM_OR_FOLDER...
# A folder stands for its *.c files. --list FILE names programs not expected to pass, one a
# line ("NAME reason"; "#" starts a comment): they are reported and not run; with --recheck
# they run too, and one that passes is a failure of the run ("passes but is listed").
# --shard K/N runs the K-th of every N programs (1 <= K <= N), so that N runs share a
# folder. --ctext takes the C-text route instead (ctext_run.sh: qkfront's C text built by
# gcc -m32 -std=c99).
# TORTURE_QKFRONT_WORDS adds qkfront words to our side (such as the driver's optimisation
# words "--optimize speed --inlining --enable_inline_init").
# A program is compiled in C99 mode and, when qkfront refuses it there, in C90 mode (the
# suite's programs are gnu89 or gnu17); its dg-options "-std=" choose one mode. It is built
# with the C library's headers and csmith_support_headers.sh's (with stdbool.h and the C99
# <float.h> of the QK500 model); gcc's predefined type-model macros (__SIZE_TYPE__,
# __INT_MAX__, ...), __builtin_offsetof and gcc's declarations of abort, exit and copysign
# preincluded; its __builtin_ calls of C library routines made calls of those routines;
# gcc's spellings __restrict__, __inline__, __signed__, __const__ and __volatile__ (and the
# forms with two leading underscores alone) those of the keywords; and without its
# __attribute__s when each of them only steers gcc's optimiser (noinline, noclone, noipa,
# used, ...: plain_attributes.sh; in the common suite with the sources it includes).
# Not counted: programs whose dg-do is not "run", whose dg-require-effective-target this
# route does not offer, whose dg-options (without a target selector) change the meaning of
# the program in a way the route does not model, and failures of programs whose gcc -m32
# build (with the program's dg-options) does not run clean either (gcc's build is made
# only for a program that fails on our route).
# In the dg and common suites a program is named by its folder and its name ("torture/pr123",
# "gcc.dg/pr123", "c-c++-common/pr123"), as the two folders share names; in the common suite
# the dg- lines for "{ target c }" hold and those for "{ target c++ }" do not. Its dg-options
# (without a target selector) may only choose the C standard (C90 or C99; "-std=gnu89" and
# "-std=gnu99" count as those), an -O level (ignored), or warnings, debug information, -lm
# and -fzero-call-used-regs= (which do not change what the program means); any other
# option, a dg-add-options other than "ieee", dg-additional-sources, dg-shouldfail, a
# dg-require- of what this route does not offer, or a "dg-do run" only on named processors
# or systems other than Linux makes it not counted.
# Prints one line per program ("NAME: pass", "NAME: FAIL (stage, exit code: first message)",
# "NAME: not counted (reason)") and "torture: P of N programs pass (M not counted)"
# ("gcc.dg:" in the dg suite, "c-c++-common:" in the common suite).
# Exit 1 when a counted program fails, 2 on a usage error or a program that cannot be
# read. Programs that pass leave no work folder behind; a failing one keeps WORK_DIR/NAME
# (err.txt holds the messages).
here=$(cd "$(dirname "$0")" && pwd)
list= shard=1/1 recheck=0 route=compile_and_run.sh suite=execute
while :; do
  case $1 in
    --suite) suite=$2; shift 2 ;;
    --list) list=$2; shift 2 ;;
    --recheck) recheck=1; shift ;;
    --shard) shard=$2; shift 2 ;;
    --ctext) route=ctext_run.sh; shift ;;
    *) break ;;
  esac
done
if [ $# -lt 3 ]; then
  echo "usage: torture_run.sh [--suite execute|dg|common] [--list FILE [--recheck]] [--shard K/N] [--ctext] BIN_DIR WORK_DIR PROGRAM_OR_FOLDER..." >&2
  exit 2
fi
case $suite in
  execute | dg | common) ;;
  *) echo "torture_run: bad suite \"$suite\" (execute, dg or common)" >&2; exit 2 ;;
esac
bin=$1 work=$2
shift 2
part=${shard%%/*} parts=${shard##*/}
case $part/$parts in
  *[!0-9/]* | /* | */ ) echo "torture_run: bad shard \"$shard\"" >&2; exit 2 ;;
esac
if [ "$part" -lt 1 ] || [ "$part" -gt "$parts" ]; then
  echo "torture_run: bad shard \"$shard\"" >&2
  exit 2
fi
if [ -n "$list" ] && [ ! -r "$list" ]; then
  echo "torture_run: cannot read the list \"$list\"" >&2
  exit 2
fi
mkdir -p "$work/sup" || exit 2
"$here/csmith_support_headers.sh" "$work/sup" || exit 2
# The C99 <float.h> of the QK500 model (long double as double), for csmith's two values.
cat >"$work/sup/float.h" <<'END' || exit 2
#ifndef _FLOAT_H
#define _FLOAT_H
#define FLT_RADIX 2
#define FLT_ROUNDS 1
#define FLT_EVAL_METHOD 0
#define DECIMAL_DIG 17
#define FLT_MANT_DIG 24
#define FLT_DIG 6
#define FLT_MIN_EXP (-125)
#define FLT_MIN_10_EXP (-37)
#define FLT_MAX_EXP 128
#define FLT_MAX_10_EXP 38
#define FLT_MAX 3.40282347e+38F
#define FLT_MIN 1.17549435e-38F
#define FLT_EPSILON 1.19209290e-7F
#define DBL_MANT_DIG 53
#define DBL_DIG 15
#define DBL_MIN_EXP (-1021)
#define DBL_MIN_10_EXP (-307)
#define DBL_MAX_EXP 1024
#define DBL_MAX_10_EXP 308
#define DBL_MAX 1.7976931348623157e+308
#define DBL_MIN 2.2250738585072014e-308
#define DBL_EPSILON 2.2204460492503131e-16
#define LDBL_MANT_DIG DBL_MANT_DIG
#define LDBL_DIG DBL_DIG
#define LDBL_MIN_EXP DBL_MIN_EXP
#define LDBL_MIN_10_EXP DBL_MIN_10_EXP
#define LDBL_MAX_EXP DBL_MAX_EXP
#define LDBL_MAX_10_EXP DBL_MAX_10_EXP
#define LDBL_MAX 1.7976931348623157e+308L
#define LDBL_MIN 2.2250738585072014e-308L
#define LDBL_EPSILON 2.2204460492503131e-16L
#endif
END
# The C99 header that the C library leaves to the compiler.
cat >"$work/sup/stdbool.h" <<'END' || exit 2
#ifndef _STDBOOL_H
#define _STDBOOL_H
#define bool _Bool
#define true 1
#define false 0
#define __bool_true_false_are_defined 1
#endif
END

# gcc's predefined type-model macros, its __builtin_ names of C library routines and its
# spellings of keywords; __builtin_trap made abort.
words="$("$here/gcc_words.sh" "$work/sup") -I$work/sup -I/usr/include -I/usr/include/x86_64-linux-gnu" || exit 2
words="$words -D__builtin_trap=abort"

# The qkfront mode ("c99" or "c90") that a -std= word $1 chooses, or nothing for a standard
# qkfront does not have.
std_mode() {
  case $1 in
    -std=c99 | -std=gnu99 | -std=c9x | -std=gnu9x | -std=iso9899:1999) echo c99 ;;
    -std=c89 | -std=gnu89 | -std=c90 | -std=gnu90 | -std=iso9899:1990 | -std=iso9899:199409 | -ansi) echo c90 ;;
  esac
}
# The dg- lines of program $1, one a line; in the common suite those for C alone without
# their selector, and without those for C++ alone.
dg_lines() {
  if [ "$suite" = common ]; then
    grep -ah 'dg-[a-z-]*' "$1" | grep -v '{ *target *c++ *}' | sed 's/{ *target *c *}//'
  else
    grep -ah 'dg-[a-z-]*' "$1"
  fi
}
# The reason a program of the dg or common suite is not counted for its dg- lines, or nothing.
dg_suite_reason() {
  # Without a dg-do line a program of these folders is only compiled.
  if ! grep -aq 'dg-do run' "$1"; then
    echo "dg-do is not run"
    return
  fi
  dg_lines "$1" | while IFS= read -r line; do
    case $line in
      *dg-do*)
        case $line in *"dg-do run"*) ;; *) echo "dg-do is not run"; break ;; esac
        case $line in *"dg-do run"*"{ target"*) ;; *) continue ;; esac
        # A run on Linux, on all but some targets, or where a property holds that this route
        # has; a run only on named processors or systems is not counted.
        selector=$(echo "${line#*target}" | sed -e 's/[{}]/ /g' -e 's/\*\/.*//' -e 's/  */ /g' -e 's/^ //' -e 's/ $//')
        case $selector in
          *linux* | *gnu* | "!"* | "*-*-*" | int32plus | int32 | stdint_types | c99_runtime | size32plus | \
            double64 | mmap | *ilp32*) ;;
          *) echo "dg-do run only on $selector"; break ;;
        esac ;;
      *dg-require-effective-target*)
        target=${line#*dg-require-effective-target}
        target=$(echo "$target" | sed 's/[{}*\/]/ /g' | awk '{print $1}')
        case $target in
          int32plus | int32 | longlong64 | stdint_types | c99_runtime | double64plus | fileio | mmap | \
            unwrapped | stack_size | size32plus | ptr32plus | ilp32 | inf | wchar) ;;
          *) echo "requires $target"; break ;;
        esac ;;
      *dg-require-*)
        what=$(echo "${line#*dg-require-}" | awk '{print $1}')
        echo "requires $what"; break ;;
      *dg-skip-if*"requires alloca"*) echo "requires alloca"; break ;;
      *dg-additional-sources*) echo "dg-additional-sources"; break ;;
      *dg-shouldfail*) echo "dg-shouldfail"; break ;;
      *dg-add-options*)
        case $line in *"{ target"*) continue ;; esac
        what=$(echo "${line#*dg-add-options}" | awk '{print $1}')
        [ "$what" = ieee ] || { echo "dg-add-options $what"; break; } ;;
      *dg-options* | *dg-additional-options*)
        case $line in *"{ target"*) continue ;; esac
        for word in $(printf '%s\n' "$line" | sed -n 's/.*dg-[a-z-]*options[[:space:]]*"\([^"]*\)".*/\1/p'); do
          case $word in
            -O | -O[0-3sg]) ;;
            -Wl,* | -Wa,* | -Wp,*) echo "dg-options $word"; break 2 ;;
            -w | -W* | -pedantic | -pedantic-errors | -g | -g[0-3] | -lm) ;;
            # Registers cleared on return: what the program computes is the same.
            -fzero-call-used-regs=*) ;;
            -std=* | -ansi)
              [ -n "$(std_mode "$word")" ] || { echo "dg-options $word (a C standard qkfront does not have)"; break 2; } ;;
            *) echo "dg-options $word"; break 2 ;;
          esac
        done ;;
    esac
  done
}
# The reason a program is not counted for its dg- lines, or nothing.
dg_reason() {
  if [ "$suite" != execute ]; then dg_suite_reason "$1"; return; fi
  grep -ah 'dg-[a-z-]*' "$1" | while IFS= read -r line; do
    case $line in
      *dg-do*) case $line in *"dg-do run"*) ;; *) echo "dg-do is not run"; break ;; esac ;;
      *dg-require-effective-target*)
        target=${line#*dg-require-effective-target}
        target=$(echo "$target" | sed 's/[{}*\/]/ /g' | awk '{print $1}')
        case $target in
          int32plus | int32 | longlong64 | stdint_types | c99_runtime | double64plus | fileio | mmap | \
            unwrapped | stack_size) ;;
          *) echo "requires $target"; break ;;
        esac ;;
      *dg-skip-if*"requires alloca"*) echo "requires alloca"; break ;;
      *dg-options* | *dg-additional-options*)
        case $line in *"{ target"*) continue ;; esac
        for flag in -fwrapv -fno-strict-overflow -ffast-math -fnon-call-exceptions -finstrument-functions \
          -finput-charset; do
          case $line in *"$flag"*) echo "dg-options $flag"; break 2 ;; esac
        done ;;
    esac
  done
}
# The dg-options and dg-additional-options of program $1 that have no target selector.
gcc_options() {
  dg_lines "$1" | grep 'dg-options\|dg-additional-options' | grep -v '{ *target' |
    sed -n 's/.*dg-[a-z-]*options[[:space:]]*"\([^"]*\)".*/\1/p' | tr '\n' ' '
}
# The reason that the list gives for program $1, or nothing.
listed_reason() {
  [ -n "$list" ] || return 0
  awk -v name="$1" '$1 == name { $1 = ""; sub(/^ +/, ""); print ($0 == "" ? "listed" : $0); exit }' "$list"
}
# The first message of a failed stage: an error of qkfront's, else the stage's line.
first_message() {
  line=$(grep -m 1 ':[EFC]05[0-9]*:' "$1")
  [ -n "$line" ] || line=$(grep -m 1 -i 'error' "$1")
  [ -n "$line" ] || line=$(grep -m 1 'compile_and_run:' "$1")
  printf '%s' "$line" | sed 's/^[^ ]*\/\([^/]*([0-9]*)\)/\1/' | cut -c1-240
}
stage_of() {
  case $1 in
    90) echo "setup" ;;
    91) echo "qkfront" ;;
    92) echo "qkbcdump" ;;
    93) echo "llvm-as-14" ;;
    94) echo "llc-14" ;;
    95) echo "gcc -m32" ;;
    124) echo "run, timed out" ;;
    *) echo "run" ;;
  esac
}

# The programs, one a line.
programs=$(for p in "$@"; do
  if [ -d "$p" ]; then ls "$p"/*.c 2>/dev/null || echo "$p/*.c"; else echo "$p"; fi
done)
passed=0 counted=0 skipped=0 index=0
while IFS= read -r src; do
  [ -n "$src" ] || continue
  if [ ! -f "$src" ] || [ ! -r "$src" ]; then
    echo "torture_run: cannot read the program \"$src\"" >&2
    exit 2
  fi
  index=$((index + 1))
  [ $(((index - 1) % parts + 1)) -eq "$part" ] || continue
  name=${src##*/}; name=${name%.c}
  if [ "$suite" != execute ]; then folder=${src%/*}; name=${folder##*/}/$name; fi
  listed=$(listed_reason "$name")
  why=$listed
  [ "$recheck" = 0 ] || why=
  [ -n "$why" ] || why=$(dg_reason "$src")
  if [ -n "$why" ]; then
    echo "$name: not counted ($why)"
    skipped=$((skipped + 1))
    continue
  fi
  dir="$work/$name"
  rm -rf "$dir"
  mkdir -p "$dir"
  modes="c99 c90"
  if [ "$suite" != execute ]; then
    for word in $(gcc_options "$src"); do
      mode=$(std_mode "$word")
      [ -z "$mode" ] || modes=$mode
    done
  else
    case $(grep -h 'dg-options' "$src") in
      *-std=c99* | *-std=gnu99*) modes=c99 ;;
      *-std=c89* | *-std=gnu89* | *-fgnu89-inline*) modes=c90 ;;
    esac
  fi
  # In the common suite the sources a program includes share its attributes.
  attributes= included=
  [ "$suite" != common ] || included=--includes
  [ "$("$here/plain_attributes.sh" $included "$src")" != yes ] || attributes="-D__attribute__(x)="
  for mode in $modes; do
    flag=
    [ "$mode" = c99 ] || flag=--c90
    "$here/$route" $flag "$bin" "$src" "$dir/$mode" $words $attributes ${TORTURE_QKFRONT_WORDS:-} >"$dir/out.txt" 2>"$dir/$mode.err"
    status=$?
    cp "$dir/$mode.err" "$dir/err.txt"
    [ "$status" -eq 91 ] || break
  done
  if [ "$status" -eq 0 ] && [ -n "$listed" ]; then
    counted=$((counted + 1))
    echo "$name: FAIL (passes but is listed: $listed)"
    rm -rf "$dir"
    continue
  fi
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
    counted=$((counted + 1))
    echo "$name: pass"
    rm -rf "$dir"
    continue
  fi
  if [ -n "$listed" ]; then
    echo "$name: not counted (still fails, exit $status; listed: $listed)"
    skipped=$((skipped + 1))
    continue
  fi
  # Our build failed: the program counts only when gcc's build (with the program's own
  # dg-options) runs clean.
  "$here/compile_and_run.sh" --reference "$bin" "$src" "$dir/ref" $(gcc_options "$src") >/dev/null 2>"$dir/ref.err"
  reference=$?
  if [ "$reference" -ne 0 ]; then
    if [ "$reference" -eq 95 ]; then
      why="gcc -m32 does not build it"
    else
      why="gcc -m32's build exits $reference"
    fi
    echo "$name: not counted ($why)"
    skipped=$((skipped + 1))
    continue
  fi
  counted=$((counted + 1))
  if [ "$status" -eq 91 ] && [ "$modes" = "c99 c90" ]; then
    echo "$name: FAIL (qkfront, c99: $(first_message "$dir/c99.err"); c90: $(first_message "$dir/c90.err"))"
  elif [ "$status" -ge 90 ] && [ "$status" -le 95 ]; then
    echo "$name: FAIL ($(stage_of "$status"), $mode: $(first_message "$dir/err.txt"))"
  else
    echo "$name: FAIL ($(stage_of "$status"), $mode, exit $status)"
  fi
done <<LIST
$programs
LIST
label=torture
[ "$suite" != dg ] || label=gcc.dg
[ "$suite" != common ] || label=c-c++-common
if [ "$skipped" -gt 0 ]; then
  echo "$label: $passed of $counted programs pass ($skipped not counted)"
else
  echo "$label: $passed of $counted programs pass"
fi
[ "$passed" -eq "$counted" ]
