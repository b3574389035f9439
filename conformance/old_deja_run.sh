#!/bin/sh
# Runs the programs of one of GCC's C++ test suites (g++.old-deja, or with --suite g++.dg) that
# are marked "dg-do run", or with --suite c-c++-common those of GCC's c-c++-common folders
# (programs valid in C and C++, "*.c", taken as C++; their dg- lines for "{ target c }" are
# left out, those for "{ target c++ }" or another selector that holds for our run taken, and
# their __attribute__s left out when they only steer gcc's optimiser, plain_attributes.sh), on
# qkfront's C++ route (compile_and_run.sh --cplusplus, with the C library's headers and a
# <stdbool.h> as C++ has it) and says per program: passed, failed (the stage and its exit code) or not
# counted (why). The programs check themselves: ours passes when it exits 0. A program that
# fails is also built by g++-12 -m32 -std=c++98, and one that g++ refuses, or whose build does
# not run clean, is not counted; nor is one that needs a header of the C++ library that
# include/ beside this script does not have (it has <typeinfo>, <exception>, <new>, <cstddef>,
# <cstdio>, <cstdlib>, <cstring>, <cassert>, <cmath>, <string>, <stdexcept>, <utility>,
# <iterator>, <functional>, <algorithm>, <numeric>, <memory>, <vector>, <list>, <map>, <set>,
# <complex>, <iosfwd>, <ios>, <streambuf>, <istream>, <ostream>, <iostream>, <sstream>,
# <fstream>, <iomanip>, <limits> and <bitset>), C++11 or later, options we do not model or
# another target. gcc's predefined type-model macros (__SIZE_TYPE__, __INT_MAX__, ...), its
# __builtin_ names of C library routines and its spellings __const__, __signed__, __inline__
# and __volatile__ are supplied as torture_run.sh supplies them (gcc_words.sh); a program we
# refuse that uses one of gcc's real extensions (__PRETTY_FUNCTION__, __attribute__, typeof,
# other __builtin_ names, __null, ...) is not counted.
#   old_deja_run.sh [--suite SUITE] [--expect LIST] BIN_DIR WORK_DIR [PROGRAM | FOLDER]...
# SUITE is g++.old-deja (the default), g++.dg or c-c++-common. PROGRAM is a path below the
# suite (g++.pt/crash1.C, init/new1.C), FOLDER one of its folders (g++.pt, torture/stackalign;
# "." the programs at the top of the suite), its own programs without those of folders below
# it; none means the whole suite (for c-c++-common its top and torture folders). LIST names
# the programs not expected to pass, one a line with its reason ("g++.pt/crash1.C  needs
# <iostream>"; "#" starts a comment line): they are not run, and every other program must
# pass.
# The suite is extracted once into $GCC_SUITE_DEST (default WORK_DIR/gcc), which several
# runs may share. The units of a program with additional sources share one definition list
# ("definition_list_file"), so a template instance they all use is defined once.
# Exit: 1 when a program counted fails (with --expect: when one not listed does not pass),
# 77 when gcc-12-source, g++-12's 32-bit build, qemu-i386 or LLVM 14 is missing, else 0.
expect=''
name=g++.old-deja
while :; do
  case $1 in
    --expect) expect=$2; shift 2 ;;
    --suite) name=$2; shift 2 ;;
    *) break ;;
  esac
done
case $name in
  g++.old-deja) me=old_deja_run ;;
  g++.dg) me=gdg_run ;;
  c-c++-common) me=common_run ;;
  *) echo "old_deja_run: no suite $name" >&2; exit 1 ;;
esac
bin=$1 work=$2
shift 2
case $0 in */*) tools=${0%/*} ;; *) tools=. ;; esac
skip() { echo "$me: skipped ($1)"; exit 77; }
for tool in g++-12 qemu-i386 llvm-as-14 llc-14; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is missing"
done
suite=$("$tools/gcc_suite.sh" "${GCC_SUITE_DEST:-$work/gcc}" "$name") || {
  [ $? = 77 ] && skip "the gcc-12-source package is not installed"
  echo "$me: the suite could not be extracted" >&2
  exit 1
}
suite=$suite/$name
mkdir -p "$work" || exit 1
# g++'s 32-bit build needs the multilib packages.
printf 'int main() { return 0; }\n' >"$work/multilib.C"
g++-12 -m32 -std=c++98 -o "$work/multilib" "$work/multilib.C" >/dev/null 2>&1 || skip "g++-12 -m32 can not link"
[ -z "$expect" ] || [ -r "$expect" ] || { echo "$me: can not read $expect" >&2; exit 1; }
# The compiler's own headers that the C library's headers use.
"$tools/csmith_support_headers.sh" "$work/sup" || exit 1
# The C header that the C library leaves to the compiler, as C++ has it.
cat >"$work/sup/stdbool.h" <<'END' || exit 1
#ifndef _STDBOOL_H
#define _STDBOOL_H
#define __bool_true_false_are_defined 1
#endif
END
# g++'s defaults: exception handling and run-time type information; gcc's own names that are
# no extensions (type-model macros, __builtin_ names of C library routines, spellings of
# keywords) given as words of ours.
words=$("$tools/gcc_words.sh" --cplusplus "$work/sup") || exit 1
headers="--exceptions --rtti $words -I$work/sup -I/usr/include -I/usr/include/x86_64-linux-gnu"
# The __builtin_ names those words supply, one a line.
supplied=$(echo "$words" | tr ' ' '\n' | sed -n 's/^-D\(__builtin_[a-z0-9_]*\)=.*/\1/p')

# The programs: each argument a program or a folder, one a line.
programs=$work/programs.txt
if [ $# = 0 ]; then
  # shellcheck disable=SC2046
  if [ "$name" = g++.old-deja ]; then
    set -- $(cd "$suite" && ls -d g++.*/)
  elif [ "$name" = c-c++-common ]; then
    set -- . torture
  else
    set -- $(cd "$suite" && find . -type d | sed 's:^\./::')
  fi
fi
extension=C
[ "$name" != c-c++-common ] || extension=c
for program in "$@"; do
  program=${program%/}
  if [ -d "$suite/$program" ]; then
    (cd "$suite/$program" && grep -lE '\{ *dg-do run' -- *.$extension 2>/dev/null) | sed "s:^:$program/:; s:^\./::"
  elif [ -f "$suite/$program" ]; then
    echo "$program"
  else
    echo "$me: no program $program" >&2
    exit 1
  fi
done | sort >"$programs"

# Whether selector $1 of dejagnu (a target's triplets or effective targets with !, && and
# ||) holds for our run: "yes"; "c++11" when it holds only for C++11 or later; else "no". The
# run is i686-pc-linux-gnu, ia32, static, C++98.
selects() {
  echo "$1" | awk '
    # cxx: the standard of the run, 3 for C++98 (and 03), 11 to 23 for the later ones.
    function level(name) {
      sub(/^c\+\+/, "", name)
      if (name ~ /^(98|03)$/) return 3
      if (name == "0x") return 11
      if (name == "1y") return 14
      if (name == "1z") return 17
      if (name == "2a") return 20
      if (name == "2b") return 23
      return name + 0
    }
    function atom(a, cxx,   std) {
      if (a ~ /-/) { gsub(/\./, "\\.", a); gsub(/\*/, ".*", a); gsub(/\?/, ".", a); return "i686-pc-linux-gnu" ~ ("^" a "$") }
      if (a ~ /^c\+\+[0-9][0-9a-z]_down$/) { sub(/_down$/, "", a); return cxx <= level(a) }
      if (a ~ /^c\+\+[0-9][0-9a-z]_only$/) { sub(/_only$/, "", a); return cxx == level(a) }
      if (a ~ /^c\+\+[0-9][0-9a-z]$/) return cxx >= level(a)
      if (a == "c++") return 1
      return a ~ /^(wchar|ia32|ilp32|native|unwrapped|fpic|nonpic|static|alloca|cxa_atexit|init_priority|int32|int32plus|size20plus|size24plus|size32plus)$/
    }
    # Tcl precedence: ! binds tighter than &&, && tighter than ||; a list of atoms holds when one does.
    function primary(cxx,   v) {
      if (tok[pos] == "!") { pos++; return !primary(cxx) }
      if (tok[pos] == "{") { pos++; v = disjunction(cxx); if (tok[pos] == "}") pos++; return v }
      v = 0
      while (pos <= n && tok[pos] !~ /^([{}!]|&&|\|\|)$/) v = atom(tok[pos++], cxx) || v
      return v
    }
    function conjunction(cxx,   v) {
      v = primary(cxx)
      while (tok[pos] == "&&") { pos++; v = primary(cxx) && v }
      return v
    }
    function disjunction(cxx,   v) {
      v = conjunction(cxx)
      while (tok[pos] == "||") { pos++; v = conjunction(cxx) || v }
      return v
    }
    {
      gsub(/[{}]|!|&&|\|\|/, " & ")
      n = split($0, tok, " ")
      pos = 1; v = disjunction(3)
      w = 0
      for (std = 11; std <= 23; std += 3) { pos = 1; w = w || disjunction(std) }
      print v ? "yes" : w ? "c++11" : "no"
    }'
}

# Why program $1 is not counted, before any build; nothing when it is.
# Our route has the C library's headers and the C++ ones in include/; a C++ library header it lacks.
c_headers='assert ctype errno float limits locale math setjmp signal stdarg stdbool stddef stdio stdlib string time'
static_reason() {
  f=$suite/$1
  # The folders of g++.dg that are C++11 or later, or whose runs take options we lack.
  [ "$name" = g++.dg ] && case $1 in
    cpp0x/* | cpp1*/* | cpp2*/* | concepts/* | coroutines/* | modules/*)
      echo "C++11 or later (folder ${1%/*})"; return ;;
    asan/* | hwasan/* | tsan/* | ubsan/* | gcov/* | bprob/* | tree-prof/* | lto/* | compat/* | pch/* | \
      plugin/* | guality/* | simulate-thread/* | tm/* | gomp/* | goacc*/* | dfp/* | graphite/* | \
      analyzer/* | vect/*)
      echo "run with options we do not model (folder ${1%%/*})"; return ;;
  esac
  [ "$name" = c-c++-common ] && case $1 in
    asan/* | hwasan/* | tsan/* | ubsan/* | guality/* | simulate-thread/* | tm/* | gomp/* | goacc*/* | dfp/*)
      echo "run with options we do not model (folder ${1%%/*})"; return ;;
  esac
  for header in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/\1/p' "$f"); do
    case $header in
      *.h) case " $c_headers " in *" ${header%.h} "*) ;; *) [ -f "/usr/include/$header" ] || { echo "needs <$header>"; return; } ;; esac ;;
      *) [ -f "$tools/include/$header" ] || { echo "needs <$header>"; return; } ;;
    esac
  done
  # A run for other targets alone, or for C++11 or later.
  for selector in "$(sed -n 's/^.*{ *dg-do run *{ *target \(.*[^ ]\) *} *}.*/\1/p' "$f" | head -n 1)" \
    $(sed -n 's/^.*{ *dg-require-effective-target \([^ }]*\).*/\1/p' "$f"); do
    [ -z "$selector" ] || case $(selects "$selector") in
      yes) ;;
      c++11) echo "C++11 or later ($selector)"; return ;;
      *) echo "runs for $selector only"; return ;;
    esac
  done
  # The options that change nothing we build (warnings, optimisation, defaults of ours);
  # options for other targets are left out.
  options_of "$f" | while read -r options; do
    param=
    for option in $options; do
      [ -z "$param" ] || { param=; continue; }
      [ "$option" != --param ] || { param=1; continue; }
      case $option in
        -w | -W* | -O* | -g | -ansi | -pedantic | -pedantic-errors | -fexceptions | -frtti | -std=c++98 | -std=c++03 | \
          -fno-exceptions | -felide-constructors | -fno-strict-aliasing | -fstrict-aliasing | -funroll-loops | \
          -mtune=* | -march=i686 | -fno-inline | -finline* | -fno-early-inlining | -fno-ipa-* | -fipa-* | \
          -fno-tree-* | -ftree-* | -fdump-* | -fomit-frame-pointer | -fno-omit-frame-pointer | -save-temps | \
          -fdelete-null-pointer-checks | -flifetime-dse | -fno-lifetime-dse | -fpic | -fPIC | --param=* | \
          -fzero-call-used-regs=*) ;;
        -std=c++0x | -std=c++1* | -std=c++2* | -std=gnu++0x | -std=gnu++1* | -std=gnu++2*)
          echo "C++11 or later ($option)"; return ;;
        *) echo "dg-options $option not modelled"; return ;;
      esac
    done
  done
}

# The options of the dg-options and dg-additional-options lines of source $1 for our run, one
# line each: those without a selector; in c-c++-common also those whose selector holds.
options_of() {
  sed -n 's/^.*{ *dg-\(additional-\)*options "\([^"]*\)" *}.*/\2/p' "$1"
  [ "$name" = c-c++-common ] || return 0
  sed -n 's/^.*{ *dg-\(additional-\)*options "\([^"]*\)" *{ *target \(.*[^ ]\) *} *}.*/\3|\2/p' "$1" |
    while IFS='|' read -r selector options; do
      [ "$(selects "$selector")" != yes ] || printf '%s\n' "$options"
    done
}

# The options of program $1 that g++'s build takes too (the modelled ones of its dg-options;
# in c-c++-common of its dg-additional-options too).
gxx_options() {
  if [ "$name" = c-c++-common ]; then
    options_of "$suite/$1"
  else
    sed -n 's/^.*{ *dg-options "\([^"]*\)" *}.*/\1/p' "$suite/$1"
  fi
}

passed=0 failed=0 uncounted=0 listed=0
while IFS= read -r program; do
  # The program's folder (the suite's top for a program named without one).
  case $program in */*) home=$suite/${program%/*} ;; *) home=$suite ;; esac
  if [ -n "$expect" ]; then
    reason=$(awk -v p="$program" '$1 == p { $1 = ""; sub(/^ +/, ""); print; exit }' "$expect")
    if [ -n "$reason" ]; then
      echo "listed: $program ($reason)"
      listed=$((listed + 1))
      continue
    fi
  fi
  reason=$(static_reason "$program")
  if [ -n "$reason" ]; then
    echo "not counted: $program ($reason)"
    uncounted=$((uncounted + 1))
    [ -z "$expect" ] || failed=$((failed + 1))
    continue
  fi
  dir=$work/run/${program%.*}
  mkdir -p "$dir" || exit 1
  # The other units of the program, beside it.
  units=
  for unit in $(sed -n 's/^.*{ *dg-additional-sources *"\([^"]*\)" *}.*/\1/p' "$suite/$program"); do
    units="$units --unit $home/$unit"
  done
  # The units of one program share a definition list: the first that needs a template
  # instance defines it, the others refer to it.
  shared=
  if [ -n "$units" ]; then
    printf ':add:\n' >"$dir/definitions" || exit 1
    shared="--definition_list_file $dir/definitions"
  fi
  # In c-c++-common, __attribute__s that only steer gcc's optimiser are left out, as
  # torture_run.sh leaves them out.
  attributes=
  [ "$name" != c-c++-common ] || [ "$("$tools/plain_attributes.sh" --includes "$suite/$program")" != yes ] ||
    attributes="-D__attribute__(x)="
  # shellcheck disable=SC2086
  "$tools/compile_and_run.sh" --cplusplus $units "$bin" "$suite/$program" "$dir" $headers $shared $attributes \
    >"$dir/out.txt" 2>"$dir/err.txt"
  status=$?
  if [ "$status" = 0 ]; then
    echo "passed: $program"
    passed=$((passed + 1))
    continue
  fi
  stage=$(sed -n 's/^compile_and_run: \(.*\) failed for .*/\1/p' "$dir/err.txt" | head -n 1)
  if [ -n "$stage" ]; then
    what="$stage"
    first=$(grep -E ':[EF][0-9]+:' "$dir/err.txt" | head -n 1 | cut -c 1-200)
    [ -z "$first" ] || what="$what: ${first#"$suite/"}"
  elif [ "$status" = 124 ]; then
    what="runs longer than ${RUN_TIMEOUT:-20} s"
  else
    what="exit $status"
  fi
  # g++'s build sorts out the programs that are not C++98 or do not run clean; a program
  # that g++ builds only without -pedantic-errors uses GNU extensions.
  # shellcheck disable=SC2086
  "$tools/compile_and_run.sh" --cplusplus --reference $units "$bin" "$suite/$program" "$dir" \
    $(gxx_options "$program") >"$dir/ref.out" 2>"$dir/ref.err"
  ref=$?
  if [ "$ref" = 95 ]; then
    reason="g++ -std=c++98 refuses"
  elif [ "$ref" = 124 ]; then
    reason="g++'s build runs longer than ${RUN_TIMEOUT:-20} s"
  elif [ "$ref" != 0 ]; then
    reason="g++'s build exits $ref"
  else
    # The GNU names that a program ours refuses may use, in it or in its own headers
    # (outside comments, roughly); also when qkfront stopped at its error limit.
    gnu=
    if [ "$stage" = "qkfront (exit 2)" ] ||
      { [ "$stage" = "qkfront (exit 3)" ] && grep -qx 'Error limit reached\.' "$dir/err.txt"; }; then
      # shellcheck disable=SC2046
      gnu=$(sed 's://.*::' "$suite/$program" $(echo "$units" | sed 's/--unit//g') \
        $(sed -n 's:^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*:'"$home"'/\1:p' "$suite/$program") |
        grep -oE '__(PRETTY_FUNCTION|FUNCTION|attribute|extension|typeof|alignof|asm|complex|real|imag|label|restrict)__|__null\>|__builtin_[a-z0-9_]*|\<typeof\>|\<asm\>|\?[[:space:]]*:' |
        grep -vxF "$supplied" | head -n 1)
    fi
    reason=
    [ -z "$gnu" ] || reason="GNU extension ($gnu)"
    if [ -z "$reason" ]; then
      # shellcheck disable=SC2086
      "$tools/compile_and_run.sh" --cplusplus --reference $units "$bin" "$suite/$program" "$dir/pedantic" \
        -pedantic-errors >/dev/null 2>&1
      [ $? != 95 ] || reason="GNU extension (g++ -pedantic-errors refuses)"
    fi
  fi
  if [ -n "$reason" ] && [ -z "$expect" ]; then
    echo "not counted: $program ($reason; ours: $what)"
    uncounted=$((uncounted + 1))
  else
    echo "failed: $program ($what${reason:+; $reason})"
    failed=$((failed + 1))
  fi
done <"$programs"
echo "$me: $passed passed, $failed failed, $uncounted not counted${expect:+, $listed listed}"
[ "$failed" = 0 ]
