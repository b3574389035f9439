/* libxcrypt's configuration for both builds of xcrypt_run.sh (what its configure would find
   on i386 Linux with glibc): every hash of lib/hashes.conf, the obsolete DES interface
   (encrypt, setkey) without symbol versions, glibc's explicit_bzero; the random bytes from
   arc4random_buf (fixed_random.c's). */
#define HAVE_SYS_TYPES_H 1
#define HAVE_SYS_CDEFS_H 1
#define HAVE_SYS_CDEFS_THROW 1
#define HAVE_SYS_CDEFS_BEGIN_END_DECLS 1
#define HAVE_ENDIAN_H 1
#define HAVE_SYS_PARAM_H 1
#define HAVE_UNISTD_H 1
#define HAVE_FCNTL_H 1
#define HAVE_SYS_STAT_H 1
#define HAVE_SYS_RANDOM_H 1
#define HAVE_SYS_SYSCALL_H 1
#define HAVE_STDBOOL_H 1
#define HAVE_UCONTEXT_H 1
#define HAVE_EXPLICIT_BZERO 1
#define HAVE_ARC4RANDOM_BUF 1
#define HAVE_GETENTROPY 1
#define HAVE_GETRANDOM 1
#define HAVE_SYSCALL 1
#define HAVE_OPEN64 1
#define USE_SWAPCONTEXT 1

#define ENDIANNESS_IS_BIG 0
#define ENDIANNESS_IS_LITTLE 1
#define ENDIANNESS_IS_PDP 0

/* C11's alignment words (qkfront's header gives its own first). */
#ifndef alignas
#define alignas(x) _Alignas(x)
#endif
#ifndef alignof
#define alignof(x) _Alignof(x)
#endif

#define ENABLE_FAILURE_TOKENS 1
#define ENABLE_OBSOLETE_API 1
#define ENABLE_OBSOLETE_API_ENOSYS 0
/* No symbol versions: the programs are linked statically. */
#define HAVE_SYMVER 0
#define SYMVER_FLOOR GLIBC_2.0
