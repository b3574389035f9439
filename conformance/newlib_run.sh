#!/bin/sh
# Builds sets of newlib's C sources (from the newlib-source package's tarball: programs no
# one here wrote) with a driver program of ours that calls their routines over a table of
# inputs and prints the results exactly, once on our route (each source a unit of
# compile_and_run.sh) and once with gcc -m32 alone; the two outputs must be the same.
#   newlib_run.sh BIN_DIR WORK_DIR [SET...]
# The sets (all of them without SET):
#   libm      the classic double and float routines of libm/math and libm/common
#   libm-new  the same with newlib's newer exp, log, pow, exp2, log2, expf, logf, powf,
#             exp2f, log2f, sinf, cosf and sincosf (its __OBSOLETE_MATH 0)
#   string    libc/string: the mem, str and strings.h routines, strerror
#   ctype     libc/ctype: classification and case, macros and functions, in the C locale
#   stdlib    libc/stdlib: strtol and its kin, strtod and strtof with the dtoa and mprec
#             code, ecvt, fcvt, gcvt, the atoX routines, abs, div, itoa, l64a, rand, rand48
#   stdio     libc/stdio: sprintf, snprintf and sscanf over vfprintf and vfscanf
#   search    libc/search: qsort, qsort_r, bsearch, the tsearch tree, hsearch
#   time      libc/time: gmtime, localtime, mktime, strftime, strptime, asctime, ctime,
#             difftime, in UTC and in zones given by TZ
#   posix     libc/posix: regcomp, regexec, regerror, regfree
#   malloc    libc/stdlib/mallocr.c: newlib's allocator over an arena of ours
#   xdr       libc/xdr: XDR encoding and decoding on memory streams
#   argz      libc/argz: the argz and envz string vectors
# Each set takes newlib's errno and reentrancy structure (libc/errno, libc/reent), and the
# small stand-ins of newlib/ for what the routines need from newlib's allocator, stdio and
# system layer (each passes on to the C library the program is linked with, or fails
# loudly). The driver is newlib/SET_driver.c (the libm one for both libm sets). NaN
# results print as "nan" (C leaves their sign open, and LLVM folds a constant 0.0/0.0 to
# a positive one where the processor gives a negative one).
# Left out, with the reason: the long double routines (libm's *l.c; long double is double in
# the QK500 model and the 80-bit format in gcc's i386 build, so the two builds differ by
# design); the wide-character routines (wchar_t is 16 bits in the QK500 model and 32 in
# gcc's); libm/complex (the QK500 family has no _Complex); ffsl, ffsll and the fls
# routines (their bodies are gcc built-ins); fnmatch (an old-style definition that does not
# match its prototype: an error in C, which gcc accepts); newlib's file stdio, locales
# other than C, system calls and threads.
# Both builds read newlib's headers with newlib_config.h (the configuration newlib's
# configure would write); ours also reads newlib/qkfront_newlib.h (the gcc built-ins and
# type-model macros newlib's headers expect, in qkfront's words) and the compiler headers
# of newlib/include; gcc's build is made without __linux__ (newlib's Linux port otherwise)
# and without built-ins (so that gcc calls the routines under test, as our route does).
# Our side also builds libc/stdlib from a copy whose mprec.h makes eBalloc, a GNU
# statement expression, a routine (qkfront has no statement expressions).
# NEWLIB_QKFRONT_WORDS adds qkfront words to our side (such as the driver's optimisation
# words "--optimize speed --inlining --enable_inline_init").
# The sources are extracted once into WORK_DIR/src. Prints one line per set ("SET: pass",
# "SET: FAIL (...)") and "newlib: P of N sets pass". Exit 1 when a set fails, 2 on a usage
# error, 77 (skipped, with a line saying why) without the newlib-source package, qemu-i386,
# LLVM 14 or gcc's 32-bit build. A failing set keeps WORK_DIR/run/SET (ours.txt and gcc.txt
# hold the two outputs, ours.err and gcc.err the messages).
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -lt 2 ]; then
  echo "usage: newlib_run.sh BIN_DIR WORK_DIR [SET...]" >&2
  exit 2
fi
bin=$1 work=$2
shift 2
all_sets="libm libm-new string ctype stdlib stdio search time posix malloc xdr argz"
[ $# -gt 0 ] || set -- $all_sets
for name in "$@"; do
  case " $all_sets " in
    *" $name "*) ;;
    *) echo "newlib_run: unknown set \"$name\" ($all_sets)" >&2; exit 2 ;;
  esac
done
. "$here/library_runs.sh"
route_tools_or_skip "newlib run"
tarball=
for t in /usr/src/newlib/newlib-*.tar.xz; do [ -f "$t" ] && tarball=$t; done
if [ -z "$tarball" ]; then
  echo "newlib run skipped: the newlib-source package is not installed"
  exit 77
fi

# The folders the sets read, extracted once (the ".done" mark is written last); several
# runs may ask at once: one extraction at a time.
src="$work/src"
folders="libm/math libm/common libc/include libc/errno libc/reent libc/locale libc/string libc/stdlib
  libc/ctype libc/stdio libc/search libc/time libc/posix libc/xdr libc/argz"
mkdir -p "$src" || exit 2
# The mark holds the list of folders: another list extracts again.
extracted() { [ -f "$src/.done" ] && [ "$(cat "$src/.done")" = "$(echo $folders) qkfront-1" ]; }
if ! extracted; then
  exec 9>"$src/.lock"
  flock 9
  if ! extracted; then
    rm -rf "$src/newlib" "$src/qkfront" "$src/.done"
    top=$(tar -tJf "$tarball" | head -n 1)
    top=${top%%/*}
    patterns=
    for folder in $folders; do patterns="$patterns $top/newlib/$folder/*"; done
    # shellcheck disable=SC2086
    tar -xJf "$tarball" -C "$src" --wildcards $patterns || { echo "newlib_run: cannot extract $tarball" >&2; exit 2; }
    rm -rf "$src/newlib"
    mv "$src/$top/newlib" "$src/newlib" && rmdir "$src/$top" || exit 2
    # Our side's copy of libc/stdlib: mprec.h's eBalloc is a GNU statement expression, which
    # qkfront does not have; in the copy it is a routine of the same effect. The other
    # folders are the same.
    mkdir -p "$src/qkfront/libc" || exit 2
    for folder in "$src"/newlib/libc/*; do
      [ "${folder##*/}" = stdlib ] || ln -s "$folder" "$src/qkfront/libc/${folder##*/}" || exit 2
    done
    cp -r "$src/newlib/libc/stdlib" "$src/qkfront/libc/stdlib" || exit 2
    sed -i -e '/^#define eBalloc(/,/})/c\
#define eBalloc(__reent_ptr, __len) qkfront_eBalloc(__reent_ptr, __len)' "$src/qkfront/libc/stdlib/mprec.h" || exit 2
    cat >>"$src/qkfront/libc/stdlib/mprec.h" <<'END' || exit 2
static _Bigint *qkfront_eBalloc(struct _reent *ptr, int k) {
  _Bigint *p = Balloc(ptr, k);
  if (p == NULL)
    __assert_func(__FILE__, __LINE__, (char *)0, "Balloc succeeded");
  return p;
}
END
    echo $folders qkfront-1 >"$src/.done" || exit 2
  fi
  exec 9>&-
fi
nl="$src/newlib"

# The C sources of folder $1 below newlib/ whose names do not match the pattern $2.
sources_of() {
  ls "$nl/$1"/*.c | grep -v "/$2\$"
}
# The sources of set $1, one a line: newlib's errno and its reentrancy structure with each.
set_sources() {
  case $1 in
    libm | libm-new)
      # The long double routines are left out (see above).
      sources_of libm/math '[a-z0-9_]*l\.c'
      sources_of libm/common '[a-z0-9_]*l\.c' ;;
    string)
      # Without the wide-character routines, those of a named locale (*_l.c), strsignal
      # (newlib's stdio formats its message) and ffsl, ffsll, fls, flsl and flsll (their
      # bodies are gcc's built-ins).
      sources_of libc/string '\(w[a-z]*\|[a-z]*_l\|strsignal\|ffs[l]*\|fls[l]*\)\.c'
      # strcasecmp and its kin take tolower from ctype.
      ctype_sources
      echo "$here/newlib/reent_stubs.c" ;;
    ctype)
      ctype_sources ;;
    stdlib)
      # The conversions read the C locale's decimal point and character classes.
      for name in strtol strtoul strtoll strtoll_r strtoull strtoull_r strtoimax strtoumax strtod \
        gdtoa-gethex gdtoa-hexnan mprec dtoa ecvtbuf efgcvt atof atoi atol atoll abs labs llabs \
        imaxabs div ldiv lldiv imaxdiv itoa utoa a64l l64a rand rand_r rand48 drand48 erand48 \
        jrand48 lcong48 lrand48 mrand48 nrand48 seed48 srand48; do
        echo "$nl/libc/stdlib/$name.c"
      done
      echo "$nl/libc/locale/locale.c"
      echo "$nl/libc/locale/lnumeric.c"
      echo "$nl/libc/stdlib/mbtowc_r.c"
      echo "$nl/libc/stdlib/wctomb_r.c"
      # Without gcc's built-ins, newlib's <math.h> classifies through libm's routines.
      echo "$nl/libm/common/s_fpclassify.c"
      echo "$nl/libm/common/s_signbit.c"
      ctype_sources
      echo "$here/newlib/reent_stubs.c" ;;
    search)
      # Without ndbm and the hash database behind it (files and system calls).
      for name in qsort qsort_r bsearch tsearch tfind tdelete twalk tdestroy hcreate hcreate_r hash_func; do
        echo "$nl/libc/search/$name.c"
      done
      echo "$here/newlib/reent_stubs.c" ;;
    time)
      for name in asctime asctime_r ctime ctime_r difftime gettzinfo gmtime gmtime_r lcltime lcltime_r \
        mktime month_lengths strftime strptime tzcalc_limits tzlock tzset tzset_r tzvars; do
        echo "$nl/libc/time/$name.c"
      done
      # The time zone comes from newlib's own environment (environ.c, which the driver sets);
      # strftime and strptime read the C locale's names.
      for name in environ envlock getenv getenv_r mbtowc_r wctomb_r strtol strtoll; do
        echo "$nl/libc/stdlib/$name.c"
      done
      # strptime takes the locale forms (*_l) of its string and character routines.
      echo "$nl/libc/string/strncasecmp_l.c"
      ls "$nl"/libc/ctype/is[a-vx-z]*_l.c "$nl/libc/ctype/tolower_l.c"
      echo "$nl/libc/locale/locale.c"
      echo "$nl/libc/locale/lnumeric.c"
      echo "$nl/libc/locale/timelocal.c"
      ctype_sources
      echo "$here/newlib/reent_stubs.c"
      echo "$here/newlib/stdio_stubs.c" ;;
    malloc)
      # mallocr.c once with all of its parts (newlib's makefile builds one object a part),
      # without malloc_stats (it prints through newlib's stdio); the arena is sbrk_stub.c's.
      echo "$nl/libc/stdlib/mallocr.c"
      echo "$nl/libc/stdlib/mlock.c"
      echo "$here/newlib/sbrk_stub.c" ;;
    argz)
      sources_of libc/argz 'dummy\.c' ;;
    xdr)
      # Memory streams (without those of records and stdio files); floats in IEEE form.
      for name in xdr xdr_array xdr_float xdr_mem xdr_private xdr_reference xdr_sizeof; do
        echo "$nl/libc/xdr/$name.c"
      done ;;
    posix)
      # Without fnmatch: its old-style definition of rangematch, with a char parameter,
      # does not match the prototype before it (the parameter promotes to int), which C
      # makes an error and gcc accepts.
      for name in regcomp regexec regerror regfree collate collcmp; do
        echo "$nl/libc/posix/$name.c"
      done
      echo "$nl/libc/stdlib/reallocf.c"
      echo "$nl/libc/string/strerror.c"
      echo "$nl/libc/string/u_strerr.c"
      echo "$nl/libc/locale/locale.c"
      echo "$nl/libc/locale/lnumeric.c"
      echo "$nl/libc/stdlib/mbtowc_r.c"
      echo "$nl/libc/stdlib/wctomb_r.c"
      ctype_sources
      echo "$here/newlib/reent_stubs.c" ;;
    stdio)
      # vfprintf and vfscanf as sprintf and sscanf use them (built with STRING_ONLY, as
      # newlib's makefile builds svfprintf and ssvfscanf).
      for name in sprintf snprintf sscanf vfscanf sccl; do
        echo "$nl/libc/stdio/$name.c"
      done
      # vfprintf.c through svfprintf.c (with printf's C99 formats); the integer-only forms
      # define the string writer and reader that the full ones share.
      echo "$here/newlib/svfprintf.c"
      echo "$here/newlib/svfiprintf.c"
      echo "$here/newlib/ssvfiscanf.c"
      echo "$here/newlib/stdio_stubs.c"
      for name in strtol strtoul strtoll strtoull strtoll_r strtoull_r strtod gdtoa-gethex gdtoa-hexnan \
        mprec dtoa mbtowc_r wctomb_r wcrtomb mbrtowc; do
        echo "$nl/libc/stdlib/$name.c"
      done
      echo "$nl/libc/locale/locale.c"
      echo "$nl/libc/locale/lnumeric.c"
      echo "$nl/libc/locale/localeconv.c"
      echo "$nl/libm/common/s_fpclassify.c"
      echo "$nl/libm/common/s_signbit.c"
      ctype_sources
      echo "$here/newlib/reent_stubs.c"
      echo "$here/newlib/output.c" ;;
  esac
  ls "$nl/libc/errno/errno.c" "$nl/libc/reent/impure.c"
}
# libc/ctype without the wide-character routines and those of a named locale.
ctype_sources() {
  sources_of libc/ctype '\(isw[a-z]*\|tow[a-z]*\|wc[a-z]*\|jp2uc\|categories\|[a-z]*_l\)\.c'
}
# The further words of set $1 for both builds.
set_words() {
  case $1 in
    libm) echo "-I$nl/libm/common" ;;
    libm-new) echo "-D__OBSOLETE_MATH=0 -I$nl/libm/common" ;;
    # newlib's locale.c, for the C locale's tables, defines setlocale, which the C library
    # linked with the program defines too.
    stdlib) echo "-Dsetlocale=newlib_setlocale" ;;
    stdio) echo "-Dsetlocale=newlib_setlocale -DSTRING_ONLY -I$nl/libc/stdio" ;;
    # libc/posix includes its rune.h as a system header.
    posix) echo "-Dsetlocale=newlib_setlocale -I$nl/libc/posix" ;;
    malloc)
      echo "-DINTERNAL_NEWLIB -DDEFINE_MALLOC -DDEFINE_FREE -DDEFINE_REALLOC -DDEFINE_CALLOC -DDEFINE_CFREE
        -DDEFINE_MEMALIGN -DDEFINE_VALLOC -DDEFINE_PVALLOC -DDEFINE_MALLINFO -DDEFINE_MALLOC_USABLE_SIZE
        -DDEFINE_MALLOPT" ;;
    # Some of libc/time include its local.h as a system header.
    time) echo "-Dsetlocale=newlib_setlocale -I$nl/libc/time" ;;
  esac
}

passed=0 failed=0
for name in "$@"; do
  dir="$work/run/$name"
  rm -rf "$dir"
  mkdir -p "$dir/sup" || exit 2
  sources=$(set_sources "$name")
  defines=$(set_words "$name")
  check_set_sources newlib_run "$name" "$sources"
  units=$(printf '%s\n' "$sources" | sed 's/^/--unit /' | tr '\n' ' ')
  qk_units=$(printf '%s\n' "$units" | sed "s,--unit $nl/libc/stdlib/,--unit $src/qkfront/libc/stdlib/,g")
  driver="$here/newlib/${name%-new}_driver.c"
  qk_words="$("$here/gcc_words.sh" "$dir/sup") --preinclude $here/newlib/newlib_config.h
    --preinclude $here/newlib/qkfront_newlib.h -I$here/newlib/include -I$nl/libc/include $defines ${NEWLIB_QKFRONT_WORDS:-}"
  gcc_words="-include $here/newlib/newlib_config.h -U__linux__ -fno-builtin -I$nl/libc/include $defines"
  # shellcheck disable=SC2086
  "$here/compile_and_run.sh" $qk_units "$bin" "$driver" "$dir/ours" $qk_words >"$dir/ours.txt" 2>"$dir/ours.err"
  ours=$?
  # shellcheck disable=SC2086
  "$here/compile_and_run.sh" --reference $units "$bin" "$driver" "$dir/gcc" $gcc_words >"$dir/gcc.txt" 2>"$dir/gcc.err"
  theirs=$?
  if [ "$theirs" -ne 0 ]; then
    why=$(gcc_build_failure "$dir" "$theirs")
  elif [ "$ours" -ne 0 ]; then
    why=$(our_build_failure "$dir" "$ours")
  else
    why=$(output_difference "$dir")
  fi
  if [ -z "$why" ]; then
    echo "$name: pass ($(wc -l <"$dir/ours.txt") lines)"
    passed=$((passed + 1))
    rm -rf "$dir"
  else
    echo "$name: FAIL ($why)"
    failed=$((failed + 1))
  fi
done
echo "newlib: $passed of $((passed + failed)) sets pass"
[ "$failed" -eq 0 ]
