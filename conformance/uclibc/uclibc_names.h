/* The names under which the runs build and call uClibc's routines, so that they do not
   collide with those of the C library the programs are linked with. Each set names the
   groups it builds (UCLIBC_NAMES_REGEX, ...); a routine the source defines under an alias
   alone is called by the name of the routine the alias names. Read first by both builds,
   after uclibc_symbols.h. */
#ifdef UCLIBC_NAMES_REGEX
#define regcomp uc_regcomp
#define regexec uc_regexec
#define regerror uc_regerror
#define regfree uc_regfree
#define re_compile_pattern uc_re_compile_pattern
#define re_compile_fastmap uc_re_compile_fastmap
#define re_set_syntax uc_re_set_syntax
#define re_syntax_options uc_re_syntax_options
#define re_search uc_re_search
#define re_search_2 uc_re_search_2
#define re_match uc_re_match
#define re_match_2 uc_re_match_2
#define re_set_registers uc_re_set_registers
#define re_comp uc_re_comp
#define re_exec uc_re_exec
#endif

/* The wide-character routines: wchar_t is the compiler's own type in each build (16 bits
   in the QK500 model), so those the sets call are all uClibc's. */
#ifdef UCLIBC_NAMES_WIDE
#define btowc uc_btowc
#define wctob uc_wctob
#define mbsinit uc_mbsinit
#define mbrlen uc_mbrlen
#define mbrtowc uc_mbrtowc
#define wcrtomb uc_wcrtomb
#define mbsrtowcs uc_mbsrtowcs
#define wcsrtombs uc_wcsrtombs
#define mbsnrtowcs uc_mbsnrtowcs
#define wcsnrtombs uc_wcsnrtombs
#define wcswidth uc_wcswidth
#define wcwidth uc_wcwidth
#define iconv uc_iconv
#define iconv_open uc_iconv_open
#define iconv_close uc_iconv_close
#define mblen uc_mblen
#define mbtowc uc_mbtowc
#define wctomb uc_wctomb
#define mbstowcs uc_mbstowcs
#define wcstombs uc_wcstombs
#define wcscmp uc_wcscmp
#define wcscoll uc_wcscmp
#define wcslen uc_wcslen
#define iswalnum uc_iswalnum
#define iswalpha uc_iswalpha
#define iswblank uc_iswblank
#define iswcntrl uc_iswcntrl
#define iswdigit uc_iswdigit
#define iswgraph uc_iswgraph
#define iswlower uc_iswlower
#define iswprint uc_iswprint
#define iswpunct uc_iswpunct
#define iswspace uc_iswspace
#define iswupper uc_iswupper
#define iswxdigit uc_iswxdigit
#define iswctype uc_iswctype
#define towlower uc_towlower
#define towupper uc_towupper
#define towctrans uc_towctrans
#define wctype uc_wctype
#define wctrans uc_wctrans
#define nl_langinfo uc_nl_langinfo
#define _stdlib_mb_cur_max uc__stdlib_mb_cur_max
#endif

/* errno is the program's C library's, as uClibc's own threaded configuration has it. */
#define errno (*__errno_location())

#ifdef UCLIBC_NAMES_INET
#define inet_aton uc_inet_aton
#define inet_addr uc_inet_addr
#define inet_ntoa uc_inet_ntoa
#define inet_ntoa_r uc_inet_ntoa_r
#define inet_makeaddr uc_inet_makeaddr
#define inet_lnaof uc_inet_lnaof
#define inet_netof uc_inet_netof
#define inet_network uc_inet_network
#define inet_ntop uc_inet_ntop
#define inet_pton uc_inet_pton
#define ether_aton uc_ether_aton
#define ether_aton_r uc_ether_aton_r
#define ether_ntoa uc_ether_ntoa
#define ether_ntoa_r uc_ether_ntoa_r
#endif

#ifdef UCLIBC_NAMES_GETOPT
#define getopt uc_getopt
#define getopt_long uc_getopt_long
#define getopt_long_only uc_getopt_long_only
#define _getopt_internal uc__getopt_internal
#define _getopt_internal_r uc__getopt_internal_r
#define _getopt_long_r uc__getopt_long_r
#define _getopt_long_only_r uc__getopt_long_only_r
#define optarg uc_optarg
#define optind uc_optind
#define opterr uc_opterr
#define optopt uc_optopt
#define getsubopt uc_getsubopt
#endif

#ifdef UCLIBC_NAMES_TIME
#define asctime uc_asctime
#define asctime_r uc_asctime_r
#define ctime uc_ctime
#define ctime_r uc_ctime_r
#define difftime uc_difftime
#define gmtime uc_gmtime
#define gmtime_r uc_gmtime_r
#define localtime uc_localtime
#define localtime_r uc_localtime_r
#define mktime uc_mktime
#define timegm uc_timegm
#define strftime uc_strftime
#define strptime uc_strptime
#define tzset uc_tzset
#define tzname uc_tzname
#define timezone uc_timezone
#define daylight uc_daylight
#define dysize uc_dysize
#endif

/* On i386 long is int and intmax_t long long: uClibc defines the int and intmax_t forms as
   aliases of the long and long long ones. */
#ifdef UCLIBC_NAMES_STDLIB
#define strtol uc_strtol
#define strtoul uc_strtoul
#define strtoll uc_strtoll
#define strtoull uc_strtoull
#define strtoimax uc_strtoll
#define strtoumax uc_strtoull
#define strtoq uc_strtoll
#define strtouq uc_strtoull
#define strtod uc_strtod
#define strtof uc_strtof
#define atof uc_atof
#define atol uc_atol
#define atoll uc_atoll
#define qsort uc_qsort
#define qsort_r uc_qsort_r
#define bsearch uc_bsearch
#define a64l uc_a64l
#define l64a uc_l64a
#define div uc_div
#define ldiv uc_ldiv
#define lldiv uc_lldiv
#define drand48 uc_drand48
#define erand48 uc_erand48
#define lrand48 uc_lrand48
#define nrand48 uc_nrand48
#define mrand48 uc_mrand48
#define jrand48 uc_jrand48
#define srand48 uc_srand48
#define seed48 uc_seed48
#define lcong48 uc_lcong48
#define drand48_r uc_drand48_r
#define erand48_r uc_erand48_r
#define lrand48_r uc_lrand48_r
#define nrand48_r uc_nrand48_r
#define mrand48_r uc_mrand48_r
#define jrand48_r uc_jrand48_r
#define srand48_r uc_srand48_r
#define seed48_r uc_seed48_r
#define lcong48_r uc_lcong48_r
#define random uc_random
#define srandom uc_srandom
#define initstate uc_initstate
#define setstate uc_setstate
#define random_r uc_random_r
#define srandom_r uc_srandom_r
#define initstate_r uc_initstate_r
#define setstate_r uc_setstate_r
#endif

/* The string routines (libc/string and its generic C versions); in the C locale strcoll is
   strcmp and strxfrm strlcpy, as uClibc defines them. */
#ifdef UCLIBC_NAMES_STRING
#define memchr uc_memchr
#define memcmp uc_memcmp
#define bcmp uc_memcmp
#define memcpy uc_memcpy
#define memmove uc_memmove
#define memset uc_memset
#define memccpy uc_memccpy
#define mempcpy uc_mempcpy
#define memrchr uc_memrchr
#define rawmemchr uc_rawmemchr
#define memmem uc_memmem
#define strcat uc_strcat
#define strchr uc_strchr
#define index uc_strchr
#define strchrnul uc_strchrnul
#define strcmp uc_strcmp
#define strcoll uc_strcmp
#define strcpy uc_strcpy
#define strcspn uc_strcspn
#define strlen uc_strlen
#define strncat uc_strncat
#define strncmp uc_strncmp
#define strncpy uc_strncpy
#define strnlen uc_strnlen
#define strpbrk uc_strpbrk
#define strrchr uc_strrchr
#define rindex uc_strrchr
#define strsep uc_strsep
#define strspn uc_strspn
#define strstr uc_strstr
#define strtok uc_strtok
#define strtok_r uc_strtok_r
#define strdup uc_strdup
#define strndup uc_strndup
#define stpcpy uc_stpcpy
#define stpncpy uc_stpncpy
#define strcasecmp uc_strcasecmp
#define strncasecmp uc_strncasecmp
#define strcasestr uc_strcasestr
#define strlcat uc_strlcat
#define strlcpy uc_strlcpy
#define strxfrm uc_strlcpy
#define strverscmp uc_strverscmp
#define strerror uc_strerror
#define __xpg_strerror_r uc___xpg_strerror_r
#define __xpg_basename uc___xpg_basename
#define dirname uc_dirname
#define bcopy uc_bcopy
#define bzero uc_bzero
#define ffs uc_ffs
#define ffsll uc_ffsll
#define wcscat uc_wcscat
#define wcschr uc_wcschr
#define wcschrnul uc_wcschrnul
#define wcscpy uc_wcscpy
#define wcscspn uc_wcscspn
#define wcsdup uc_wcsdup
#define wcsncat uc_wcsncat
#define wcsncmp uc_wcsncmp
#define wcsncpy uc_wcsncpy
#define wcsnlen uc_wcsnlen
#define wcspbrk uc_wcspbrk
#define wcsrchr uc_wcsrchr
#define wcsspn uc_wcsspn
#define wcsstr uc_wcsstr
#define wcswcs uc_wcsstr
#define wcstok uc_wcstok
#define wcscasecmp uc_wcscasecmp
#define wcsncasecmp uc_wcsncasecmp
#define wcpcpy uc_wcpcpy
#define wcpncpy uc_wcpncpy
#define wcslcpy uc_wcslcpy
#define __wcslcpy uc_wcslcpy
#define wcsxfrm uc_wcslcpy
#define wmemchr uc_wmemchr
#define wmemcmp uc_wmemcmp
#define wmemcpy uc_wmemcpy
#define wmemmove uc_wmemmove
#define wmempcpy uc_wmempcpy
#define wmemset uc_wmemset
#endif

#ifdef UCLIBC_NAMES_FNMATCH
#define fnmatch uc_fnmatch
#endif

#ifdef UCLIBC_NAMES_SEARCH
#define tsearch uc_tsearch
#define tfind uc_tfind
#define tdelete uc_tdelete
#define twalk uc_twalk
#define tdestroy uc_tdestroy
#define hcreate uc_hcreate
#define hsearch uc_hsearch
#define hdestroy uc_hdestroy
#define hcreate_r uc_hcreate_r
#define hsearch_r uc_hsearch_r
#define hdestroy_r uc_hdestroy_r
#define lsearch uc_lsearch
#define lfind uc_lfind
#define insque uc_insque
#define remque uc_remque
#endif

/* printf and scanf on strings, with the stdio routines they call; the stdio internals
   (_vfprintf_internal, __stdio_fwrite, __fgetc_unlocked, ...) have names of uClibc's
   alone. */
#ifdef UCLIBC_NAMES_STDIO
#define snprintf uc_snprintf
#define sprintf uc_sprintf
#define vsnprintf uc_vsnprintf
#define vsprintf uc_vsprintf
#define sscanf uc_sscanf
#define vsscanf uc_vsscanf
#define vfprintf uc_vfprintf
#define vfscanf uc_vfscanf
#define parse_printf_format uc_parse_printf_format
#define fputs_unlocked uc_fputs_unlocked
#define ungetc uc_ungetc
#define fwrite_unlocked uc_fwrite_unlocked
#define fflush_unlocked uc_fflush_unlocked
#define fflush uc_fflush_unlocked
#define stdin uc_stdin
#define stdout uc_stdout
#define stderr uc_stderr
#endif

/* The DNS message routines (the resolver's own coders have names of uClibc's alone). */
#ifdef UCLIBC_NAMES_RESOLV
#define dn_expand uc_dn_expand
#define dn_comp uc_dn_comp
#define dn_skipname uc_dn_skipname
#define ns_name_uncompress uc_ns_name_uncompress
#define ns_name_ntop uc_ns_name_ntop
#define ns_name_pton uc_ns_name_pton
#define ns_name_unpack uc_ns_name_unpack
#define ns_name_pack uc_ns_name_pack
#define ns_name_compress uc_ns_name_compress
#define ns_name_skip uc_ns_name_skip
#define ns_get16 uc_ns_get16
#define ns_get32 uc_ns_get32
#define ns_put16 uc_ns_put16
#define ns_put32 uc_ns_put32
#define ns_skiprr uc_ns_skiprr
#define ns_initparse uc_ns_initparse
#define ns_parserr uc_ns_parserr
#define ns_msg_getflag uc_ns_msg_getflag
#endif

/* The allocator, and the break it grows (sbrk_stub.c's). */
#ifdef UCLIBC_NAMES_MALLOC
#define malloc uc_malloc
#define free uc_free
#define realloc uc_realloc
#define calloc uc_calloc
#define memalign uc_memalign
#define mallinfo uc_mallinfo
#define mallopt uc_mallopt
#define malloc_usable_size uc_malloc_usable_size
#define malloc_trim uc_malloc_trim
#define malloc_stats uc_malloc_stats
#define sbrk uc_sbrk
#endif

/* Wide printf and scanf on wide strings. */
#ifdef UCLIBC_NAMES_WSTDIO
#define swprintf uc_swprintf
#define vswprintf uc_vswprintf
#define swscanf uc_swscanf
#define vswscanf uc_vswscanf
#define vfwprintf uc_vfwprintf
#define vfwscanf uc_vfwscanf
#define fputws uc_fputws
#define fputwc uc_fputwc
#define fgetwc uc_fgetwc
#define ungetwc uc_ungetwc
#define fputws_unlocked uc_fputws_unlocked
#define fputwc_unlocked uc_fputwc_unlocked
#define fgetwc_unlocked uc_fgetwc_unlocked
#define fwide uc_fwide
#endif

/* The shadow-line reader (the line parsers have names of uClibc's alone). */
#ifdef UCLIBC_NAMES_PWD
#define sgetspent_r uc_sgetspent_r
#endif
