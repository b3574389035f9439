/* The public routines built and their symbol versions (none: static programs). The names
   that are only aliases of others for old binaries (fcrypt, xcrypt, ...) are not built. */
#define INCLUDE_crypt 1
#define INCLUDE_crypt_r 1
#define INCLUDE_crypt_rn 1
#define INCLUDE_crypt_ra 1
#define INCLUDE_crypt_gensalt 1
#define INCLUDE_crypt_gensalt_rn 1
#define INCLUDE_crypt_gensalt_ra 1
#define INCLUDE_crypt_checksalt 1
#define INCLUDE_crypt_preferred_method 1
#define INCLUDE_encrypt 1
#define INCLUDE_encrypt_r 1
#define INCLUDE_setkey 1
#define INCLUDE_setkey_r 1
#define INCLUDE_crypt_gensalt_r 0
#define INCLUDE_fcrypt 0
#define INCLUDE_xcrypt 0
#define INCLUDE_xcrypt_r 0
#define INCLUDE_xcrypt_gensalt 0
#define INCLUDE_xcrypt_gensalt_r 0

/* Each definition of a public routine is followed by "SYMVER_name;": a declaration that
   names nothing new. */
#define XCRYPT_NO_SYMVER extern int xcrypt_no_symbol_versions
#define SYMVER_crypt XCRYPT_NO_SYMVER
#define SYMVER_crypt_r XCRYPT_NO_SYMVER
#define SYMVER_crypt_rn XCRYPT_NO_SYMVER
#define SYMVER_crypt_ra XCRYPT_NO_SYMVER
#define SYMVER_crypt_gensalt XCRYPT_NO_SYMVER
#define SYMVER_crypt_gensalt_rn XCRYPT_NO_SYMVER
#define SYMVER_crypt_gensalt_ra XCRYPT_NO_SYMVER
#define SYMVER_crypt_checksalt XCRYPT_NO_SYMVER
#define SYMVER_crypt_preferred_method XCRYPT_NO_SYMVER
#define SYMVER_encrypt XCRYPT_NO_SYMVER
#define SYMVER_encrypt_r XCRYPT_NO_SYMVER
#define SYMVER_setkey XCRYPT_NO_SYMVER
#define SYMVER_setkey_r XCRYPT_NO_SYMVER
