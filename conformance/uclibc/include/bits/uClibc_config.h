/* The configuration uClibc's own configure step would write for these runs: i386, no
   threads, no locales (the C locale alone, 7-bit), wide characters, IPv4 and IPv6
   address routines, GNU getopt and getsubopt, the standard allocator, shadow passwords,
   time zones from TZ only (no files). No positional arguments in printf: uClibc's parser
   of them reads before its table of argument types. */
#if !defined __FEATURES_H && !defined __need_uClibc_config_h
# error Never include <bits/uClibc_config.h> directly; use <features.h> instead
#endif
#define __UCLIBC_MAJOR__ 1
#define __UCLIBC_MINOR__ 0
#define __UCLIBC_SUBLEVEL__ 35
#define __TARGET_i386__ 1
#define __TARGET_ARCH__ "i386"
#define __ARCH_LITTLE_ENDIAN__ 1
#define __ARCH_HAS_MMU__ 1
#define __ARCH_USE_MMU__ 1
#define __UCLIBC_HAS_FLOATS__ 1
#define __UCLIBC_HAS_FPU__ 1
#define __UCLIBC_HAS_LFS__ 1
#define __MALLOC_STANDARD__ 1
#define __UCLIBC_HAS_SHADOW__ 1
#define __UCLIBC_PWD_BUFFER_SIZE__ 256
#define __UCLIBC_GRP_BUFFER_SIZE__ 256
#define __UCLIBC_HAS_WCHAR__ 1
#define __UCLIBC_HAS_LIBICONV__ 1
#define __UCLIBC_HAS_CTYPE_TABLES__ 1
#define __UCLIBC_HAS_CTYPE_SIGNED__ 1
#define __UCLIBC_HAS_CTYPE_CHECKED__ 1
#define __UCLIBC_HAS_HEXADECIMAL_FLOATS__ 1
#define __UCLIBC_HAS_TM_EXTENSIONS__ 1
#define __UCLIBC_HAS_SOCKET__ 1
#define __UCLIBC_HAS_IPV4__ 1
#define __UCLIBC_HAS_IPV6__ 1
#define __UCLIBC_HAS_REGEX__ 1
#define __UCLIBC_HAS_GNU_GETOPT__ 1
#define __UCLIBC_HAS_GETOPT_LONG__ 1
#define __UCLIBC_HAS_GNU_GETSUBOPT__ 1
#define __UCLIBC_HAS_ERRNO_MESSAGES__ 1
#define __UCLIBC_HAS_SIGNUM_MESSAGES__ 1
#define __UCLIBC_SUSV2_LEGACY__ 1
#define __UCLIBC_SUSV3_LEGACY__ 1
#define __UCLIBC_SUSV4_LEGACY__ 1
#define __UCLIBC_BSD_SPECIFIC__ 1
#define __UCLIBC_LINUX_SPECIFIC__ 1
#define __UCLIBC_HAS_STRING_GENERIC_OPT__ 1
#define __UCLIBC_HAS_STDIO_BUFSIZ_4096__ 1
#define __UCLIBC_HAS_STDIO_BUILTIN_BUFFER_NONE__ 1
#define __UCLIBC_HAS_STDIO_GETC_MACRO__ 1
#define __UCLIBC_HAS_STDIO_PUTC_MACRO__ 1
#define __UCLIBC_HAVE_ASM_SET_DIRECTIVE__ 1
#define __UCLIBC_HAVE_ASM_WEAK_DIRECTIVE__ 1
#define __UCLIBC_HAVE_ASM_WEAKEXT_DIRECTIVE__ 1
#define __UCLIBC_HAVE_SIGNED_ZERO__ 1
#define __UCLIBC_TZ_FILE_PATH__ "/etc/TZ"
