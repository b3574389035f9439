#!/bin/sh
# Builds sets of uClibc-ng's C sources (from the uclibc-source package's tarball: programs
# no one here wrote) with a driver program of ours that calls their routines over a table
# of inputs and prints the results exactly, once on our route (each source a unit of
# compile_and_run.sh) and once with gcc -m32 alone; the two outputs must be the same.
#   uclibc_run.sh BIN_DIR WORK_DIR [SET...]
# The sets (all of them without SET):
#   regex     libc/misc/regex: regcomp, regexec, regerror, regfree and the GNU re_search,
#             re_match and re_compile_pattern
#   fnmatch   libc/misc/fnmatch: GNU fnmatch under each combination of its flags (without
#             FNM_EXTMATCH: its patterns are kept in alloca's memory)
#   wchar     libc/misc/wchar, libc/misc/wctype and the multibyte routines of libc/stdlib in
#             the C locale (7-bit); without iconv and the UTF-8 coders, which need uClibc's
#             locales
#   time      libc/misc/time: gmtime, localtime, mktime, timegm, strftime, strptime, asctime,
#             ctime, difftime, dysize, in zones given by TZ
#   inet      libc/inet: inet_aton, inet_addr, inet_network, inet_ntoa, inet_pton and
#             inet_ntop for IPv4 and IPv6, inet_makeaddr, inet_lnaof, inet_netof,
#             ether_aton and ether_ntoa
#   string    libc/string: the mem, str and strings.h routines, stpcpy, strlcpy, strverscmp,
#             strerror, dirname, and the wide-string routines
#   string-generic  libc/string/generic: the generic C versions of the mem and str routines
#   stdlib    libc/stdlib: strtol and its kin, strtod, strtof, atof, atol, atoll, qsort,
#             qsort_r, bsearch, a64l, l64a, div, ldiv, lldiv, the rand48 family, random and
#             its _r forms (without
#             strtold: long double is double in the QK500 model)
#   stdio     libc/stdio: snprintf, sprintf, vsnprintf, vsprintf and sscanf over uClibc's
#             printf and scanf engines
#   wstdio    libc/stdio: swprintf, vswprintf and swscanf over uClibc's wide engines
#   search    libc/misc/search: tsearch and its kin, hsearch and its _r forms, lsearch,
#             lfind, insque, remque
#   resolv    libc/inet/resolv.c without the network: domain names between text and wire
#             form, compression, the message parser, uClibc's header and name coders
#   malloc    libc/stdlib/malloc-standard: malloc, free, realloc, calloc, memalign,
#             mallinfo, mallopt, malloc_trim over an arena of ours (uclibc/sbrk_stub.c)
#   pwd       libc/pwd_grp: the parsers of passwd, group and shadow lines, sgetspent_r
#   getopt    libc/unistd: GNU getopt, getopt_long and getopt_long_only; getsubopt
# uClibc's routines are built and called under the names uclibc/uclibc_names.h gives them
# (uc_regcomp, ...), so that they do not collide with those of the C library the programs
# are linked with; what a set calls and does not build (malloc, memcpy, ...) is that
# library's. The wide-character routines a set calls are always uClibc's: wchar_t is the
# compiler's own type (16 bits in the QK500 model, 32 in gcc's i386 build).
# Both builds read uClibc's own headers (include/ and the bits/ and sys/ headers of its
# i386 and common Linux folders, gathered as its build gathers them, with the kernel's
# headers of the linux-libc-dev package behind them) and uclibc/include/bits/uClibc_config.h
# (the configuration uClibc's configure would write: the C locale alone, no threads),
# uclibc/uclibc_symbols.h in place of its libc-symbols.h, and NDEBUG (uClibc's build
# without assertions). Ours also reads uclibc/qkfront_uclibc.h (what the headers take from
# gcc, in qkfront's words), uclibc/compiler/ (<stdbool.h>, the kernel's <linux/stddef.h>
# in C99's words, the QK500 model's wchar_t range) and the compiler headers of
# newlib/include, and links uclibc/qkfront_stubs.c; it builds copies of libc/misc/regex,
# libc/misc/fnmatch, libc/misc/search, libc/inet, libc/stdio and libc/stdlib without the GNU forms
# qkfront's C does not have (see the extraction below, which also makes the few changes
# both builds take so that the routines keep their uc_ names). gcc's build reads its own
# compiler headers alone (-nostdinc) and is made without built-ins.
# Left out, with the reason: iconv and the UTF-8 and 8-bit paths of the wide-character
# routines (uClibc's locales); fnmatch's FNM_EXTMATCH (alloca); strtold (long double);
# abs, labs, atoi and the int forms that are aliases of the long ones on i386 (one
# routine under two types); the stdio of files and the system layer.
# UCLIBC_QKFRONT_WORDS adds qkfront words to our side (such as the driver's optimisation
# words "--optimize speed --inlining --enable_inline_init"), UCLIBC_GCC_WORDS gcc words to
# gcc's (such as "-fsanitize=undefined -fsanitize-undefined-trap-on-error", whose programs
# then run on the host alone: qemu-i386 stops them at once).
# The sources are extracted once into WORK_DIR/src. Prints one line per set ("SET: pass",
# "SET: FAIL (...)") and "uclibc: P of N sets pass". Exit 1 when a set fails, 2 on a usage
# error, 77 (skipped, with a line saying why) without the uclibc-source package, qemu-i386,
# LLVM 14 or gcc's 32-bit build. A failing set keeps WORK_DIR/run/SET (ours.txt and gcc.txt
# hold the two outputs, ours.err and gcc.err the messages).
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -lt 2 ]; then
  echo "usage: uclibc_run.sh BIN_DIR WORK_DIR [SET...]" >&2
  exit 2
fi
bin=$1
# The work folder by its full name: qkfront reads the support header by the name given.
work=$(mkdir -p "$2" && cd "$2" && pwd) || exit 2
shift 2
all_sets="regex fnmatch wchar time inet resolv getopt string string-generic stdlib stdio wstdio search malloc pwd"
[ $# -gt 0 ] || set -- $all_sets
for name in "$@"; do
  case " $all_sets " in
    *" $name "*) ;;
    *) echo "uclibc_run: unknown set \"$name\" ($all_sets)" >&2; exit 2 ;;
  esac
done
. "$here/library_runs.sh"
route_tools_or_skip "uclibc run"
tarball=
for t in /usr/src/uClibc-ng-*.tar.xz; do [ -f "$t" ] && tarball=$t; done
if [ -z "$tarball" ]; then
  echo "uclibc run skipped: the uclibc-source package is not installed"
  exit 77
fi
# The kernel's headers (linux/, asm/, asm-generic/) that uClibc's headers include.
kernel_asm=
for d in /usr/include/x86_64-linux-gnu/asm /usr/include/i386-linux-gnu/asm /usr/include/asm; do
  [ -d "$d" ] && { kernel_asm=$d; break; }
done
if [ ! -d /usr/include/linux ] || [ ! -d /usr/include/asm-generic ] || [ -z "$kernel_asm" ]; then
  echo "uclibc run skipped: the kernel's headers (linux-libc-dev) are not installed"
  exit 77
fi

# The folders the sets read, extracted once (the ".done" mark is written last); several
# runs may ask at once: one extraction at a time.
src="$work/src"
folders="include libc/misc libc/string libc/stdlib libc/stdio libc/inet libc/unistd libc/pwd_grp libc/sysdeps/linux/common
  libc/sysdeps/linux/i386"
mkdir -p "$src" || exit 2
# The mark holds the list of folders: another list extracts again.
extracted() { [ -f "$src/.done" ] && [ "$(cat "$src/.done")" = "$(echo $folders) qkfront-17" ]; }
if ! extracted; then
  exec 9>"$src/.lock"
  flock 9
  if ! extracted; then
    rm -rf "$src/uclibc" "$src/gathered" "$src/kernel" "$src/qkfront" "$src/.done"
    top=$(tar -tJf "$tarball" | head -n 1)
    top=${top%%/*}
    patterns=
    for folder in $folders; do patterns="$patterns $top/$folder/*"; done
    # shellcheck disable=SC2086
    tar -xJf "$tarball" -C "$src" --wildcards $patterns || { echo "uclibc_run: cannot extract $tarball" >&2; exit 2; }
    mv "$src/$top" "$src/uclibc" || exit 2
    # The bits/ and sys/ headers as uClibc's build gathers them: the common Linux ones,
    # the i386 ones in their place where both have one.
    for kind in bits sys; do
      mkdir -p "$src/gathered/$kind" || exit 2
      for f in "$src"/uclibc/libc/sysdeps/linux/common/$kind/*.h "$src"/uclibc/libc/sysdeps/linux/i386/$kind/*.h; do
        [ -f "$f" ] || continue
        ln -sf "$f" "$src/gathered/$kind/" || exit 2
      done
    done
    # Some string routines take back the name of their routine with #undef before they
    # define it (for macros of other headers): without those lines (in both builds) the
    # routine keeps the name uclibc_names.h gives it.
    sed -i '/^#[[:space:]]*undef[[:space:]]\{1,\}\(memchr\|memcpy\|mempcpy\|memset\|stpcpy\)[[:space:]]*$/d' \
      "$src"/uclibc/libc/string/*.c "$src"/uclibc/libc/string/generic/*.c || exit 2
    # scanf reads a character with the routine getc_unlocked, an alias of __fgetc_unlocked,
    # which the C library the programs are linked with defines too: the routine itself.
    sed -i 's/^\treturn (getc_unlocked)(sc->fp);\t/\treturn __fgetc_unlocked(sc->fp);\t/' "$src/uclibc/libc/stdio/_scanf.c" || exit 2
    grep -q '^	return __fgetc_unlocked(sc->fp);' "$src/uclibc/libc/stdio/_scanf.c" || {
      echo "uclibc_run: the getc_unlocked of libc/stdio/_scanf.c is not where it was" >&2; exit 2; }
    # <stdio.h> names the standard streams by macros of their own names, which would take
    # back the names uclibc_names.h gives them (the streams of the C library the programs
    # are linked with keep theirs): those macros only where no other stands.
    sed -i 's/^#define \(stdin\|stdout\|stderr\) \1$/#ifndef \1\n&\n#endif/' "$src/uclibc/include/stdio.h" || exit 2
    [ "$(grep -c '^#ifndef std\(in\|out\|err\)$' "$src/uclibc/include/stdio.h")" = 3 ] || {
      echo "uclibc_run: the stream macros of include/stdio.h are not where they were" >&2; exit 2; }
    # __STDC_IEC_559__ is qkfront's own macro in C99 mode: a definition of it is an error
    # there, where gcc takes the same definition again.
    sed -i 's/^#define __STDC_IEC_559__[[:space:]]*1$/#ifndef __STDC_IEC_559__\n&\n#endif/' "$src/uclibc/include/features.h" || exit 2
    # Our side's copy of libc/misc/regex, without two GNU forms qkfront's C does not have:
    # the range designator of utf8_sb_map (its four words of 32 bits each written out) and
    # the "?:" with its middle operand left out (the operand repeated: it has no effects).
    mkdir -p "$src/qkfront" || exit 2
    cp -r "$src/uclibc/libc/misc/regex" "$src/qkfront/regex" || exit 2
    sed -i 's|^  \[0 \.\.\. 0x80 / BITSET_WORD_BITS - 1\] = BITSET_WORD_MAX$|  BITSET_WORD_MAX, BITSET_WORD_MAX, BITSET_WORD_MAX, BITSET_WORD_MAX|' \
      "$src/qkfront/regex/regcomp.c" &&
      sed -i 's|^  str_idx = path->next_idx ?: top_str;$|  str_idx = path->next_idx ? path->next_idx : top_str;|' "$src/qkfront/regex/regexec.c" || exit 2
    ! grep -q '\.\.\. 0x80\|?:' "$src/qkfront/regex/regcomp.c" "$src/qkfront/regex/regexec.c" || {
      echo "uclibc_run: the GNU forms of libc/misc/regex are not where they were" >&2; exit 2; }
    # And of libc/stdio, whose _stdio.h spells two empty macros as GNU variadic macros with
    # a named parameter (called with no variable arguments): C99's "..." alone in their
    # place.
    cp -r "$src/uclibc/libc/stdio" "$src/qkfront/stdio" || exit 2
    sed -i 's/^\(#define __STDIO_STREAM_CUSTOM_[A-Z_]*FUNC\)(.*ARGS\.\.\.)$/\1(...)/' "$src/qkfront/stdio/_stdio.h" || exit 2
    # _stdio.c's standard streams end their buffers at buf + bufsize, for stderr NULL + 0,
    # arithmetic on a void pointer (GNU C): on an unsigned char pointer, the buffers' type.
    sed -i 's/^\t(buf), (buf)+(bufsize), (buf), (buf),$/\t(buf), (unsigned char *)(buf)+(bufsize), (buf), (buf),/' \
      "$src/qkfront/stdio/_stdio.c" || exit 2
    grep -q '(unsigned char \*)(buf)+(bufsize)' "$src/qkfront/stdio/_stdio.c" || {
      echo "uclibc_run: the buffers of libc/stdio/_stdio.c are not where they were" >&2; exit 2; }
    # _fpmaxtostr's table of powers of 16 ends, for a long double of double's range, in
    # 0x1.0p1024, out of that range: an error in C, infinity in gcc's build, where the
    # scaling loop never takes it (a finite value is never at least infinity, nor below
    # the bound times it): the table without it.
    sed -i '/^\t0x1\.0p1024L,$/d' "$src/qkfront/stdio/_fpmaxtostr.c" || exit 2
    ! grep -q '0x1\.0p1024L' "$src/qkfront/stdio/_fpmaxtostr.c" &&
    [ "$(grep -c '^#define __STDIO_STREAM_CUSTOM_[A-Z_]*FUNC(\.\.\.)$' "$src/qkfront/stdio/_stdio.h")" = 2 ] || {
      echo "uclibc_run: the GNU macros of libc/stdio/_stdio.h or the table of _fpmaxtostr.c are not where they were" >&2; exit 2; }
    # And of libc/stdlib, whose qsort returns the void call of qsort_r (a constraint of C
    # that qkfront keeps and gcc does not): the call alone.
    cp -r "$src/uclibc/libc/stdlib" "$src/qkfront/stdlib" || exit 2
    sed -i 's/^\treturn \(qsort_r (base, nel, width, (__compar_d_fn_t) comp, NULL);\)$/\t\1/' "$src/qkfront/stdlib/stdlib.c" || exit 2
    # random.c's initial state names its members with GNU's old "member:" designators:
    # C99's ".member =" in their place.
    sed -i 's/^    \(fptr\|rptr\|state\|rand_type\|rand_deg\|rand_sep\|end_ptr\) : /    .\1 = /' "$src/qkfront/stdlib/random.c" || exit 2
    ! grep -q 'return qsort_r' "$src/qkfront/stdlib/stdlib.c" && [ "$(grep -c '^    \.[a-z_]* = ' "$src/qkfront/stdlib/random.c")" = 7 ] || {
      echo "uclibc_run: the qsort of libc/stdlib/stdlib.c or the state of random.c is not where it was" >&2; exit 2; }
    # And of libc/misc/fnmatch, whose extended patterns have a GNU zero-length array (a
    # flexible array member in its place), and of libc/misc/search, whose lfind and
    # lsearch add to a void pointer (a char pointer in its place).
    cp -r "$src/uclibc/libc/misc/fnmatch" "$src/qkfront/fnmatch" && cp -r "$src/uclibc/libc/misc/search" "$src/qkfront/search" || exit 2
    sed -i 's/^    CHAR str\[0\];$/    CHAR str[];/' "$src/qkfront/fnmatch/fnmatch_loop.c" &&
      sed -i -e 's/^\t\tbase += size;$/\t\tbase = (const char *) base + size;/' \
        -e 's/^\t\tp = memcpy((base + (size \* (\*nmemb))), key, size);$/\t\tp = memcpy(((char *) base + (size * (*nmemb))), key, size);/' \
        "$src/qkfront/search/_lsearch.c" || exit 2
    ! grep -q 'CHAR str\[0\];' "$src/qkfront/fnmatch/fnmatch_loop.c" && ! grep -q 'base += size\|memcpy((base' "$src/qkfront/search/_lsearch.c" || {
      echo "uclibc_run: the GNU forms of fnmatch and lsearch are not where they were" >&2; exit 2; }
    # uClibc's build writes bits/sysnum.h (the SYS_ names of the system calls), which
    # <sys/syscall.h> includes; the sources of the runs make no system calls of their own.
    echo '/* No SYS_ names: the runs make no system calls of their own. */' >"$src/gathered/bits/sysnum.h" || exit 2
    # And of libc/inet, whose resolv.c spells its empty debugging macro as a GNU variadic
    # macro with a named parameter: C99's "..." alone in its place.
    cp -r "$src/uclibc/libc/inet" "$src/qkfront/inet" || exit 2
    sed -i 's/^#define DPRINTF(X,args\.\.\.)$/#define DPRINTF(...)/' "$src/qkfront/inet/resolv.c" || exit 2
    grep -q '^#define DPRINTF(\.\.\.)$' "$src/qkfront/inet/resolv.c" || {
      echo "uclibc_run: the debugging macro of libc/inet/resolv.c is not where it was" >&2; exit 2; }
    mkdir -p "$src/kernel" || exit 2
    ln -s /usr/include/linux "$src/kernel/linux" && ln -s /usr/include/asm-generic "$src/kernel/asm-generic" &&
      ln -s "$kernel_asm" "$src/kernel/asm" || exit 2
    echo $folders qkfront-17 >"$src/.done" || exit 2
  fi
  exec 9>&-
fi
uc="$src/uclibc"

# The sources of set $1, one a line.
set_sources() {
  case $1 in
    regex)
      echo "$uc/libc/misc/regex/regex.c"
      # The wide-character routines its bracket expressions call (in the C locale).
      wide_sources ;;
    fnmatch)
      echo "$uc/libc/misc/fnmatch/fnmatch.c"
      # Its bracket expressions in the C locale.
      wide_sources ;;
    stdio)
      for name in snprintf sprintf vsnprintf vsprintf _vfprintf_internal _ppfs_init _ppfs_parsespec _ppfs_prepargs \
        _ppfs_setargs _load_inttype _store_inttype _fpmaxtostr _uintmaxtostr _fwrite _wcommit _WRITE sscanf vsscanf \
        vfscanf __scan_cookie __psfs_parse_spec __psfs_do_numeric fputs_unlocked fwrite_unlocked fgetc_unlocked ungetc fflush_unlocked _READ _trans2r \
        _trans2w _rfill _stdio; do
        echo "$uc/libc/stdio/$name.c"
      done
      # scanf's numbers are read by the stdlib conversions.
      for name in __strtofpmax __fp_range_check _stdlib_strto_l _stdlib_strto_ll; do
        echo "$uc/libc/stdlib/$name.c"
      done
      wide_sources ;;
    wstdio)
      # The wide engines, and the narrow ones they share code with.
      for name in swprintf vswprintf _vfwprintf_internal _vfprintf_internal _ppfs_init _ppfs_parsespec \
        _ppfs_prepargs _ppfs_setargs _load_inttype _store_inttype _fpmaxtostr _uintmaxtostr _wfwrite _fwrite \
        _wcommit _WRITE swscanf vswscanf vfwscanf __scan_cookie __psfs_parse_spec __psfs_do_numeric \
        fputws_unlocked fputwc_unlocked fgetwc_unlocked ungetwc fwide fputs_unlocked fwrite_unlocked \
        fgetc_unlocked ungetc fflush_unlocked _READ _trans2r _trans2w _rfill _stdio; do
        echo "$uc/libc/stdio/$name.c"
      done
      for name in __strtofpmax __fp_range_check __wcstofpmax _stdlib_strto_l _stdlib_strto_ll _stdlib_wcsto_l \
        _stdlib_wcsto_ll; do
        echo "$uc/libc/stdlib/$name.c"
      done
      for name in wcslen wcsnlen wmemcpy wcschr; do
        echo "$uc/libc/string/$name.c"
      done
      wide_sources ;;
    pwd)
      for name in __parsepwent __parsegrent __parsespent sgetspent_r; do
        echo "$uc/libc/pwd_grp/$name.c"
      done
      echo "$uc/libc/misc/ctype/__C_ctype_b.c" ;;
    malloc)
      # malloc-standard (uClibc's dlmalloc) over the arena of sbrk_stub.c.
      ls "$uc"/libc/stdlib/malloc-standard/*.c
      echo "$here/uclibc/sbrk_stub.c" ;;
    search)
      # The wrappers of libc/misc/search, one routine each (not the _*.c and insremque.c
      # they include).
      ls "$uc"/libc/misc/search/*.c | grep -v '/\(_[a-z_]*\|insremque\)\.c$' ;;
    wchar)
      wide_sources
      for name in wcwidth wcswidth; do
        echo "$uc/libc/misc/wchar/$name.c"
      done
      for name in mblen mbtowc wctomb mbstowcs wcstombs; do
        echo "$uc/libc/stdlib/$name.c"
      done ;;
    time)
      for name in asctime asctime_r ctime ctime_r difftime gmtime gmtime_r localtime localtime_r \
        _time_localtime_tzi mktime timegm strftime strptime tzset _time_t2tm __time_tm _time_mktime \
        _time_mktime_tzi dysize; do
        echo "$uc/libc/misc/time/$name.c"
      done
      # strftime and strptime read the C locale's names; the zone rules' numbers are read
      # by the stdio integer writer.
      echo "$uc/libc/misc/locale/nl_langinfo.c"
      echo "$uc/libc/stdio/_uintmaxtostr.c"
      echo "$uc/libc/misc/ctype/__C_ctype_b.c" ;;
    inet)
      for name in inet_aton inet_addr inet_ntoa inet_makeaddr inet_lnaof inet_netof inet_net ntop \
        ether_addr; do
        echo "$uc/libc/inet/$name.c"
      done
      # inet_ntoa prints through the stdio integer writer.
      echo "$uc/libc/stdio/_uintmaxtostr.c"
      echo "$uc/libc/misc/ctype/__C_ctype_b.c" ;;
    string)
      # Without the routines of a named locale (*_l.c), the GNU basename (the driver calls
      # the POSIX one of <libgen.h>), strsignal and psignal (stdio), the table of
      # sys_errlist, strerror_r in its GNU form; with the messages strerror takes from
      # __xpg_strerror_r, printed by the stdio integer writer, the character tables and
      # case of tolower, and the wide-character routines.
      ls "$uc"/libc/string/*.c | grep -v '\(_l\|/basename\|/strsignal\|/psignal\|/sys_errlist\|/sys_siglist\|/__glibc_strerror_r\|/_string_syssigmsgs\)\.c$'
      echo "$uc/libc/stdio/_uintmaxtostr.c"
      wide_sources | grep -v '/libc/string/' ;;
    string-generic)
      # memcpy and memmove include _memcpy_fwd.c.
      ls "$uc"/libc/string/generic/*.c | grep -v '/_memcpy_fwd\.c$'
      # strsep and strtok_r call strpbrk, which has no generic version.
      echo "$uc/libc/string/strpbrk.c" ;;
    stdlib)
      for name in strtol strtoul strtoll strtoull _stdlib_strto_l _stdlib_strto_ll strtod strtof atof \
        __strtofpmax __fp_range_check atol atoll qsort qsort_r bsearch a64l l64a div ldiv lldiv drand48 \
        erand48 lrand48 nrand48 mrand48 jrand48 srand48 seed48 lcong48 drand48-iter drand48_r erand48_r \
        lrand48_r nrand48_r mrand48_r jrand48_r srand48_r seed48_r random random_r; do
        echo "$uc/libc/stdlib/$name.c"
      done
      echo "$uc/libc/misc/ctype/__C_ctype_b.c" ;;
    resolv)
      # resolv.c's parts without the network (its makefile builds each with RESOLVER).
      for name in ns_name ns_netint ns_parse res_comp encodeh decodeh encoded decoded; do
        echo "$uc/libc/inet/$name.c"
      done
      echo "$uc/libc/misc/ctype/__C_ctype_b.c" ;;
    getopt)
      echo "$uc/libc/unistd/getopt.c"
      echo "$uc/libc/unistd/getsubopt.c" ;;
  esac
}
# The wide-character routines of the C locale: libc/misc/wchar's conversions, the
# classification and case of libc/misc/wctype (without those of a named locale, *_l.c),
# the character tables of libc/misc/ctype, wcscmp (also wcscoll in the C locale),
# nl_langinfo, and MB_CUR_MAX.
wide_sources() {
  for name in btowc wctob mbsinit mbrlen mbrtowc wcrtomb mbsrtowcs wcsrtombs mbsnrtowcs wcsnrtombs \
    _wchar_utf8sntowcs _wchar_wcsntoutf8s; do
    echo "$uc/libc/misc/wchar/$name.c"
  done
  ls "$uc"/libc/misc/wctype/*.c | grep -v '_l\.c$'
  for name in __C_ctype_b __C_ctype_tolower __C_ctype_toupper; do
    echo "$uc/libc/misc/ctype/$name.c"
  done
  echo "$uc/libc/string/wcscmp.c"
  echo "$uc/libc/misc/locale/nl_langinfo.c"
  echo "$uc/libc/stdlib/_stdlib_mb_cur_max.c"
}
# The further words of set $1 for both builds: the groups of uclibc_names.h it builds.
set_words() {
  case $1 in
    regex) echo "-DUCLIBC_NAMES_REGEX -DUCLIBC_NAMES_WIDE" ;;
    fnmatch) echo "-DUCLIBC_NAMES_FNMATCH -DUCLIBC_NAMES_WIDE" ;;
    search) echo "-DUCLIBC_NAMES_SEARCH" ;;
    malloc) echo "-DUCLIBC_NAMES_MALLOC" ;;
    pwd) echo "-DUCLIBC_NAMES_PWD" ;;
    wstdio) echo "-DUCLIBC_NAMES_WSTDIO -DUCLIBC_NAMES_STDIO -DUCLIBC_NAMES_WIDE" ;;
    stdio) echo "-DUCLIBC_NAMES_STDIO -DUCLIBC_NAMES_WIDE" ;;
    wchar) echo "-DUCLIBC_NAMES_WIDE" ;;
    time) echo "-DUCLIBC_NAMES_TIME" ;;
    inet) echo "-DUCLIBC_NAMES_INET" ;;
    resolv) echo "-DUCLIBC_NAMES_RESOLV -DRESOLVER=\"resolv.c\"" ;;
    getopt) echo "-DUCLIBC_NAMES_GETOPT" ;;
    stdlib) echo "-DUCLIBC_NAMES_STDLIB" ;;
    string) echo "-DUCLIBC_NAMES_STRING -DUCLIBC_NAMES_WIDE" ;;
    string-generic) echo "-DUCLIBC_NAMES_STRING -DUCLIBC_STRING_GENERIC" ;;
  esac
}
# The further words of set $1 for gcc's build alone.
set_gcc_words() {
  case $1 in
    # strtod, strtof, printf and scanf work in long double (__fpmax_t), which is double
    # in the QK500 model: so too in gcc's build.
    stdlib | stdio | wstdio) echo "-mlong-double-64" ;;
  esac
}
headers="-I$here/uclibc/include -I$src/gathered -I$uc/include -I$uc/libc/sysdeps/linux/i386 -I$uc/libc/sysdeps/linux
  -I$uc/libc/sysdeps/linux/common"
both="-DNDEBUG"

passed=0 failed=0
for name in "$@"; do
  dir="$work/run/$name"
  rm -rf "$dir"
  mkdir -p "$dir/sup" || exit 2
  sources=$(set_sources "$name")
  defines=$(set_words "$name")
  check_set_sources uclibc_run "$name" "$sources"
  units=$(printf '%s\n' "$sources" | sed 's/^/--unit /' | tr '\n' ' ')
  qk_units="$(printf '%s\n' "$units" | sed -e "s,--unit $uc/libc/misc/regex/,--unit $src/qkfront/regex/,g" \
    -e "s,--unit $uc/libc/stdio/,--unit $src/qkfront/stdio/,g" -e "s,--unit $uc/libc/stdlib/,--unit $src/qkfront/stdlib/,g" \
    -e "s,--unit $uc/libc/inet/,--unit $src/qkfront/inet/,g" -e "s,--unit $uc/libc/misc/fnmatch/,--unit $src/qkfront/fnmatch/,g" -e "s,--unit $uc/libc/misc/search/,--unit $src/qkfront/search/,g")
    --unit $here/uclibc/qkfront_stubs.c"
  driver="$here/uclibc/${name%-generic}_driver.c"
  qk_words="$("$here/gcc_words.sh" "$dir/sup") --preinclude $here/uclibc/uclibc_symbols.h
    --preinclude $here/uclibc/uclibc_names.h --preinclude $here/uclibc/qkfront_uclibc.h -I$here/uclibc/compiler
    $headers -I$here/newlib/include -I$src/kernel $both $defines ${UCLIBC_QKFRONT_WORDS:-}"
  gcc_words="-nostdinc -isystem $(gcc -m32 -print-file-name=include) -include $here/uclibc/uclibc_symbols.h
    -include $here/uclibc/uclibc_names.h $headers -idirafter $src/kernel -fno-builtin $both $defines $(set_gcc_words "$name") ${UCLIBC_GCC_WORDS:-}"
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
  elif [ ! -s "$dir/gcc.txt" ]; then
    why="the driver printed nothing"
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
echo "uclibc: $passed of $((passed + failed)) sets pass"
[ "$failed" -eq 0 ]
