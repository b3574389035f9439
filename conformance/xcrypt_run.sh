#!/bin/sh
# Builds libxcrypt's C sources (from the libxcrypt-source package: programs no one here
# wrote) with each of its own test programs, which check known answers themselves, once on
# our route (each source a unit of compile_and_run.sh) and once with gcc -m32 alone; the two
# exit codes and outputs must be the same.
#   xcrypt_run.sh BIN_DIR WORK_DIR [PROGRAM...]
# The programs are those of test/ by their names, with the library sources each is linked
# with: the alg-* tests with the routines they test (as libxcrypt's makefile links them), the
# others with the whole library. ka-HASH is the known-answer test of test/ka-tester.c and
# ka-table.inc for one hash, as the makefile builds it (ka-bcrypt-a for bcrypt_a, ...);
# ka-tester is the same for the hashes whose tables run in seconds under qemu-i386 (bcrypt,
# bigcrypt, bsdicrypt, descrypt, md5crypt, nt, scrypt, sha1crypt), in one build.
# Without PROGRAM: ka-tester and the others that run in seconds. Named only (each takes a
# minute or more under qemu-i386, at the hashes' own costs): gensalt (it hashes with each
# setting it makes, at each method's default cost: 16 MiB for yescrypt and scrypt),
# alg-yescrypt, and ka-HASH for the other hashes (sha256crypt and sha512crypt at 1000 to
# 10000 rounds, sunmd5, yescrypt, gost-yescrypt; bcrypt's variants are bcrypt's code with
# other flags).
# Left out, with the reason: getrandom-fallbacks (it replaces getrandom, syscall and open by
# the linker's --wrap, which compile_and_run.sh does not pass); compile-strong-alias (it
# tests the alias attribute, gcc's: qkfront's C has no aliases).
# The configuration (what libxcrypt's configure and its generated headers would give on i386
# Linux with glibc) is xcrypt/config.h, crypt-hashes.h (every hash of lib/hashes.conf) and
# crypt-symbol-vers.h (no symbol versions; the obsolete DES routines encrypt and setkey,
# without the names that are only aliases for old binaries); crypt.h is made from
# lib/crypt.h.in. Every unit is built as a library source (IN_LIBCRYPT), in C99. The random
# bytes of the settings the library makes come from xcrypt/fixed_random.c's arc4random_buf,
# a fixed stream, so that the two builds make the same settings. The known-answer tests'
# gcc build is optimised (-O2), the others' not; the programs may run RUN_TIMEOUT seconds
# (default 300). XCRYPT_JOBS programs run at a time (default 2).
# explicit-bzero's count of the copies of its pattern that a routine leaves on the stack when
# it does not clear them (the frame layout's) is compared as "some".
# Both builds read the C library's headers; ours also reads xcrypt/qkfront_xcrypt.h (C11's
# alignment words in qkfront's C), gcc_words.sh's words and csmith_support_headers.sh's
# headers, __i386__ as gcc's build has it (crypt-bcrypt.c chooses its table indexing by it;
# no header of the C library reads it), and a copy of lib/crypt-port.h without its two
# "#error"s for compilers other than gcc (NO_INLINE is empty; the alias and symbol-version
# macros, which this configuration does not use, are not defined) and with C99's "static"
# array parameter bounds (MIN_SIZE) as gcc's build has them. gcc's build is made without
# __SSE__ and __SSE2__, so that yescrypt's portable code is built by both.
# XCRYPT_QKFRONT_WORDS adds qkfront words to our side (such as the driver's optimisation
# words "--optimize speed --inlining --enable_inline_init").
# The generated files are made once into WORK_DIR/src. Prints one line per program
# ("PROGRAM: pass (exit N, L lines)", "PROGRAM: FAIL (...)") and
# "libxcrypt: P of N programs pass". A test program that skips itself (exit 77) passes when
# both builds skip. Exit 1 when a program fails, 2 on a usage error, 77 (skipped, with a
# line saying why) without the libxcrypt-source package, qemu-i386, LLVM 14 or gcc's 32-bit
# build. A failing program keeps WORK_DIR/run/PROGRAM (ours.txt and gcc.txt hold the two
# outputs, ours.err and gcc.err the messages).
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -lt 2 ]; then
  echo "usage: xcrypt_run.sh BIN_DIR WORK_DIR [PROGRAM...]" >&2
  exit 2
fi
bin=$1 work=$2
shift 2
hashes="bcrypt bcrypt_a bcrypt_x bcrypt_y bigcrypt bsdicrypt descrypt gost_yescrypt md5crypt nt scrypt
  sha1crypt sha256crypt sha512crypt sunmd5 yescrypt"
quick_hashes="bcrypt bigcrypt bsdicrypt descrypt md5crypt nt scrypt sha1crypt"
# ka-tester first: the longest.
quick_programs="ka-tester alg-des alg-gost3411-2012 alg-gost3411-2012-hmac alg-hmac-sha1 alg-md4 alg-md5
  alg-pbkdf-hmac-sha256 alg-sha1 alg-sha256 alg-sha512 badsalt badsetting byteorder checksalt crypt-badargs
  crypt-gost-yescrypt des-obsolete des-obsolete_r explicit-bzero gensalt-extradata gensalt-nthash
  getrandom-interface preferred-method short-outbuf special-char-salt"
all_programs="$(echo $quick_programs) gensalt alg-yescrypt$(for h in $hashes; do printf ' ka-%s' "$h" | tr _ -; done)"
[ $# -gt 0 ] || set -- $quick_programs
seen=
for name in "$@"; do
  case " $all_programs " in
    *" $name "*) ;;
    *) echo "xcrypt_run: unknown program \"$name\" ($all_programs)" >&2; exit 2 ;;
  esac
  case " $seen " in
    *" $name "*) echo "xcrypt_run: program \"$name\" named twice" >&2; exit 2 ;;
  esac
  seen="$seen $name"
done
. "$here/library_runs.sh"
route_tools_or_skip "libxcrypt run"
pkg=/usr/src/libxcrypt
if [ ! -f "$pkg/lib/crypt.h.in" ] || [ ! -f "$pkg/test/ka-tester.c" ]; then
  echo "libxcrypt run skipped: the libxcrypt-source package is not installed"
  exit 77
fi

# WORK_DIR/src/gen holds crypt.h; WORK_DIR/src/qkfront our side's folders lib and test: the
# package's files linked, crypt-port.h a copy (see above), made once (the ".done" mark last,
# holding the package's version); several runs may ask at once: one at a time.
src="$work/src"
# The upstream version of the package ("4.4.33" of "1:4.4.33-2").
version=$(sed -n '1s/^libxcrypt ([0-9]*:*\([0-9.]*\)[-)].*/\1/p' "$pkg/debian/changelog" 2>/dev/null)
case $version in
  [0-9]*.[0-9]*) ;;
  *) echo "xcrypt_run: no version of libxcrypt in $pkg/debian/changelog" >&2; exit 2 ;;
esac
mkdir -p "$src" || exit 2
made() { [ -f "$src/.done" ] && [ "$(cat "$src/.done")" = "$version qkfront-3" ]; }
if ! made; then
  exec 9>"$src/.lock"
  flock 9
  if ! made; then
    rm -rf "$src/gen" "$src/qkfront" "$src/.done"
    mkdir -p "$src/gen" "$src/qkfront/lib" "$src/qkfront/test" || exit 2
    # crypt.h as libxcrypt's build writes it from crypt.h.in with this configuration.
    sed -e 's,^@BEGIN_DECLS@$,#include <sys/cdefs.h>\
__BEGIN_DECLS,' -e 's,^@END_DECLS@$,__END_DECLS,' -e 's,@DEFAULT_PREFIX_ENABLED@,1,' \
      -e "s,@XCRYPT_VERSION_MAJOR@,${version%%.*}," -e "s,@XCRYPT_VERSION_MINOR@,$(echo "$version" | cut -d. -f2)," \
      -e "s,@XCRYPT_VERSION_STR@,$version," \
      "$pkg/lib/crypt.h.in" >"$src/gen/crypt.h" || exit 2
    # The tests' sources are named test-NAME.c: compile_and_run.sh names a unit's files by
    # the source's name, and test/alg-md5.c is linked with lib/alg-md5.c.
    for f in "$pkg"/lib/* "$pkg"/test/*; do
      folder=${f%/*} name=${f##*/}
      case $folder/$name in */test/*.c) name=test-$name ;; esac
      ln -s "$f" "$src/qkfront/${folder##*/}/$name" || exit 2
    done
    rm "$src/qkfront/lib/crypt-port.h" || exit 2
    sed -e 's/^# error "Don.t know how to prevent function inlining"$/# define NO_INLINE/' \
      -e '/^# error "Don.t know how to do symbol versioning with this compiler"$/d' \
      -e 's/^    ((defined __GNUC__ && __GNUC__ > 4) || defined __clang__)$/    1/' \
      "$pkg/lib/crypt-port.h" >"$src/qkfront/lib/crypt-port.h" || exit 2
    [ "$(diff "$pkg/lib/crypt-port.h" "$src/qkfront/lib/crypt-port.h" | grep -c '^[<>]')" -eq 5 ] || {
      echo "xcrypt_run: lib/crypt-port.h does not have the lines this script changes" >&2
      exit 2
    }
    echo "$version qkfront-3" >"$src/.done" || exit 2
  fi
  exec 9>&-
fi

# The library: libxcrypt's makefile's list (alg-yescrypt-platform.c is read by
# alg-yescrypt-opt.c) with crypt-des-obsolete.c for the obsolete routines.
library="alg-des-tables alg-des alg-gost3411-2012-core alg-gost3411-2012-hmac alg-hmac-sha1 alg-md4
  alg-md5 alg-sha1 alg-sha256 alg-sha512 alg-yescrypt-common alg-yescrypt-opt crypt-bcrypt crypt-des
  crypt-des-obsolete crypt-gensalt-static crypt-gost-yescrypt crypt-md5 crypt-nthash crypt-pbkdf1-sha1
  crypt-scrypt crypt-sha256 crypt-sha512 crypt-static crypt-sunmd5 crypt-yescrypt crypt util-base64
  util-gensalt-sha util-get-random-bytes util-make-failure-token util-xbzero util-xstrcpy"
# The library sources program $1 is linked with, by name.
program_library() {
  case $1 in
    alg-des) echo alg-des alg-des-tables ;;
    alg-gost3411-2012 | alg-gost3411-2012-hmac) echo alg-gost3411-2012-core alg-gost3411-2012-hmac ;;
    alg-hmac-sha1) echo alg-sha1 alg-hmac-sha1 ;;
    alg-md4 | alg-md5 | alg-sha1 | alg-sha256 | alg-sha512) echo "$1" ;;
    alg-pbkdf-hmac-sha256) echo alg-sha256 ;;
    alg-yescrypt) echo alg-sha256 alg-yescrypt-common alg-yescrypt-opt util-base64 ;;
    # The test reads lib/crypt-gost-yescrypt.c itself.
    crypt-gost-yescrypt) echo $library FIXED | sed 's/ crypt-gost-yescrypt / /' ;;
    # The obsolete DES routines alone (the tests call nothing else of the library).
    des-obsolete | des-obsolete_r) echo crypt-des-obsolete alg-des alg-des-tables ;;
    byteorder | explicit-bzero) ;;
    getrandom-interface) echo util-get-random-bytes FIXED ;;
    *) echo $library FIXED ;;
  esac
}
# The further words of program $1 for both builds.
program_words() {
  case $1 in
    ka-tester) for h in $quick_hashes; do printf ' -DTEST_%s' "$h"; done ;;
    ka-*) echo "-DTEST_$(echo "${1#ka-}" | tr - _)" ;;
  esac
}

words="-DHAVE_CONFIG_H -DIN_LIBCRYPT -I$here/xcrypt -I$src/gen"
# Builds and runs program $1 on both routes; its line goes to WORK_DIR/run/$1.line.
run_program() {
  name=$1 dir="$work/run/$1"
  rm -rf "$dir"
  mkdir -p "$dir/sup" || return 2
  main=$name
  case $name in ka-*) main=ka-tester ;; esac
  units=$(for u in $(program_library "$name"); do
    if [ "$u" = FIXED ]; then printf -- '--unit %s ' "$here/xcrypt/fixed_random.c"; else printf -- '--unit LIB/%s.c ' "$u"; fi
  done)
  defines=$(program_words "$name")
  "$here/csmith_support_headers.sh" "$dir/sup" || return 2
  cat >"$dir/sup/stdbool.h" <<'END' || return 2
#ifndef _STDBOOL_H
#define _STDBOOL_H
#define bool _Bool
#define true 1
#define false 0
#define __bool_true_false_are_defined 1
#endif
END
  qk_words="$("$here/gcc_words.sh" "$dir/sup") --preinclude $here/xcrypt/qkfront_xcrypt.h -D__i386__ $words
    -I$src/qkfront/lib -I$dir/sup -I/usr/include -I/usr/include/x86_64-linux-gnu $defines ${XCRYPT_QKFRONT_WORDS:-}"
  gcc_words="-std=gnu99 -U__SSE__ -U__SSE2__ $words -I$pkg/lib $defines"
  # The known-answer tests run long: gcc's build of them is optimised.
  case $name in ka-*) gcc_words="-O2 $gcc_words" ;; esac
  # shellcheck disable=SC2086
  "$here/compile_and_run.sh" $(echo "$units" | sed "s,LIB/,$src/qkfront/lib/,g") "$bin" \
    "$src/qkfront/test/test-$main.c" "$dir/ours" $qk_words >"$dir/ours.txt" 2>"$dir/ours.err"
  ours=$?
  # shellcheck disable=SC2086
  "$here/compile_and_run.sh" --reference $(echo "$units" | sed "s,LIB/,$pkg/lib/,g") "$bin" \
    "$pkg/test/$main.c" "$dir/gcc" $gcc_words >"$dir/gcc.txt" 2>"$dir/gcc.err"
  theirs=$?
  # How many copies of its pattern explicit-bzero finds left on the stack by a routine that
  # does not clear it depends on the compiler's frame layout: "some" is what it checks.
  if [ "$name" = explicit-bzero ]; then
    for side in ours gcc; do
      sed -i 's/^\(PASS: no clear\/test: expected some got\) [1-9][0-9]*$/\1 some/' "$dir/$side.txt" || return 2
    done
  fi
  if [ "$theirs" -ne 0 ] && [ "$theirs" -ne 77 ]; then
    if [ "$theirs" -ge 90 ]; then
      why=$(gcc_build_failure "$dir" "$theirs")
    else
      why="gcc -m32's build exits $theirs: $(grep -m 1 . "$dir/gcc.err" | cut -c1-200)"
    fi
  elif [ "$ours" -ge 90 ]; then
    why=$(our_build_failure "$dir" "$ours")
  elif [ "$ours" -ne "$theirs" ]; then
    why="ours exits $ours, gcc's $theirs"
  else
    why=$(output_difference "$dir")
  fi
  if [ -z "$why" ]; then
    echo "$name: pass (exit $ours, $(wc -l <"$dir/ours.txt") lines)" >"$dir.line"
    rm -rf "$dir"
  else
    echo "$name: FAIL ($why)" >"$dir.line"
  fi
}

# XCRYPT_JOBS programs at a time (default 2): each worker takes the next program no other
# has taken (its claim a folder, made by one worker alone).
jobs=${XCRYPT_JOBS:-2}
case $jobs in
  [1-9] | [1-9][0-9]) ;;
  *) echo "xcrypt_run: XCRYPT_JOBS must be a number from 1 to 99" >&2; exit 2 ;;
esac
# Long runs: the known-answer tables take tens of seconds under qemu-i386.
RUN_TIMEOUT=${RUN_TIMEOUT:-300}
export RUN_TIMEOUT
mkdir -p "$work/run" || exit 2
for name in "$@"; do rm -rf "$work/run/$name.line" "$work/run/$name.claim"; done
worker=1
while [ "$worker" -le "$jobs" ]; do
  (
    for name in "$@"; do
      ! mkdir "$work/run/$name.claim" 2>/dev/null || run_program "$name" || exit 2
    done
  ) &
  worker=$((worker + 1))
done
wait
passed=0 failed=0
for name in "$@"; do
  if [ ! -f "$work/run/$name.line" ]; then
    echo "xcrypt_run: no result for $name" >&2
    exit 2
  fi
  cat "$work/run/$name.line"
  case $(cat "$work/run/$name.line") in
    "$name: pass "*) passed=$((passed + 1)) ;;
    *) failed=$((failed + 1)) ;;
  esac
  rm -rf "$work/run/$name.line" "$work/run/$name.claim"
done
echo "libxcrypt: $passed of $((passed + failed)) programs pass"
[ "$failed" -eq 0 ]
