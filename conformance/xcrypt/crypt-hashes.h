/* The hashes built (all of lib/hashes.conf) and the table crypt.c looks a setting up in: in
   the file's order, prefix, its length, the hashing and setting routines, the random bytes a
   setting takes, whether the hash counts as strong. The default is the first hash marked
   DEFAULT. */
#define INCLUDE_yescrypt 1
#define INCLUDE_gost_yescrypt 1
#define INCLUDE_scrypt 1
#define INCLUDE_bcrypt 1
#define INCLUDE_bcrypt_y 1
#define INCLUDE_bcrypt_a 1
#define INCLUDE_bcrypt_x 1
#define INCLUDE_sha512crypt 1
#define INCLUDE_sha256crypt 1
#define INCLUDE_sha1crypt 1
#define INCLUDE_sunmd5 1
#define INCLUDE_md5crypt 1
#define INCLUDE_nt 1
#define INCLUDE_bsdicrypt 1
#define INCLUDE_bigcrypt 1
#define INCLUDE_descrypt 1
#define HASH_ALGORITHM_DEFAULT "$y$"

extern void crypt_yescrypt_rn (const char *, size_t, const char *, size_t, uint8_t *, size_t, void *, size_t);
extern void gensalt_yescrypt_rn (unsigned long, const uint8_t *, size_t, uint8_t *, size_t);
extern void crypt_gost_yescrypt_rn (const char *, size_t, const char *, size_t, uint8_t *, size_t, void *, size_t);
extern void gensalt_gost_yescrypt_rn (unsigned long, const uint8_t *, size_t, uint8_t *, size_t);
extern void crypt_scrypt_rn (const char *, size_t, const char *, size_t, uint8_t *, size_t, void *, size_t);
extern void gensalt_scrypt_rn (unsigned long, const uint8_t *, size_t, uint8_t *, size_t);
extern void crypt_bcrypt_rn (const char *, size_t, const char *, size_t, uint8_t *, size_t, void *, size_t);
extern void gensalt_bcrypt_rn (unsigned long, const uint8_t *, size_t, uint8_t *, size_t);
extern void crypt_bcrypt_y_rn (const char *, size_t, const char *, size_t, uint8_t *, size_t, void *, size_t);
extern void gensalt_bcrypt_y_rn (unsigned long, const uint8_t *, size_t, uint8_t *, size_t);
extern void crypt_bcrypt_a_rn (const char *, size_t, const char *, size_t, uint8_t *, size_t, void *, size_t);
extern void gensalt_bcrypt_a_rn (unsigned long, const uint8_t *, size_t, uint8_t *, size_t);
extern void crypt_bcrypt_x_rn (const char *, size_t, const char *, size_t, uint8_t *, size_t, void *, size_t);
extern void gensalt_bcrypt_x_rn (unsigned long, const uint8_t *, size_t, uint8_t *, size_t);
extern void crypt_sha512crypt_rn (const char *, size_t, const char *, size_t, uint8_t *, size_t, void *, size_t);
extern void gensalt_sha512crypt_rn (unsigned long, const uint8_t *, size_t, uint8_t *, size_t);
extern void crypt_sha256crypt_rn (const char *, size_t, const char *, size_t, uint8_t *, size_t, void *, size_t);
extern void gensalt_sha256crypt_rn (unsigned long, const uint8_t *, size_t, uint8_t *, size_t);
extern void crypt_sha1crypt_rn (const char *, size_t, const char *, size_t, uint8_t *, size_t, void *, size_t);
extern void gensalt_sha1crypt_rn (unsigned long, const uint8_t *, size_t, uint8_t *, size_t);
extern void crypt_sunmd5_rn (const char *, size_t, const char *, size_t, uint8_t *, size_t, void *, size_t);
extern void gensalt_sunmd5_rn (unsigned long, const uint8_t *, size_t, uint8_t *, size_t);
extern void crypt_md5crypt_rn (const char *, size_t, const char *, size_t, uint8_t *, size_t, void *, size_t);
extern void gensalt_md5crypt_rn (unsigned long, const uint8_t *, size_t, uint8_t *, size_t);
extern void crypt_nt_rn (const char *, size_t, const char *, size_t, uint8_t *, size_t, void *, size_t);
extern void gensalt_nt_rn (unsigned long, const uint8_t *, size_t, uint8_t *, size_t);
extern void crypt_bsdicrypt_rn (const char *, size_t, const char *, size_t, uint8_t *, size_t, void *, size_t);
extern void gensalt_bsdicrypt_rn (unsigned long, const uint8_t *, size_t, uint8_t *, size_t);
extern void crypt_bigcrypt_rn (const char *, size_t, const char *, size_t, uint8_t *, size_t, void *, size_t);
extern void gensalt_bigcrypt_rn (unsigned long, const uint8_t *, size_t, uint8_t *, size_t);
extern void crypt_descrypt_rn (const char *, size_t, const char *, size_t, uint8_t *, size_t, void *, size_t);
extern void gensalt_descrypt_rn (unsigned long, const uint8_t *, size_t, uint8_t *, size_t);

#define HASH_ALGORITHM_TABLE_ENTRIES \
  { "$y$", 3, crypt_yescrypt_rn, gensalt_yescrypt_rn, 16, 1 }, \
  { "$gy$", 4, crypt_gost_yescrypt_rn, gensalt_gost_yescrypt_rn, 16, 1 }, \
  { "$7$", 3, crypt_scrypt_rn, gensalt_scrypt_rn, 16, 1 }, \
  { "$2b$", 4, crypt_bcrypt_rn, gensalt_bcrypt_rn, 16, 1 }, \
  { "$2y$", 4, crypt_bcrypt_y_rn, gensalt_bcrypt_y_rn, 16, 1 }, \
  { "$2a$", 4, crypt_bcrypt_a_rn, gensalt_bcrypt_a_rn, 16, 1 }, \
  { "$2x$", 4, crypt_bcrypt_x_rn, gensalt_bcrypt_x_rn, 16, 0 }, \
  { "$6$", 3, crypt_sha512crypt_rn, gensalt_sha512crypt_rn, 15, 1 }, \
  { "$5$", 3, crypt_sha256crypt_rn, gensalt_sha256crypt_rn, 15, 0 }, \
  { "$sha1", 5, crypt_sha1crypt_rn, gensalt_sha1crypt_rn, 20, 0 }, \
  { "$md5", 4, crypt_sunmd5_rn, gensalt_sunmd5_rn, 8, 0 }, \
  { "$1$", 3, crypt_md5crypt_rn, gensalt_md5crypt_rn, 9, 0 }, \
  { "$3$", 3, crypt_nt_rn, gensalt_nt_rn, 1, 0 }, \
  { "_", 1, crypt_bsdicrypt_rn, gensalt_bsdicrypt_rn, 3, 0 }, \
  { "", 0, crypt_bigcrypt_rn, gensalt_bigcrypt_rn, 2, 0 }, \
  { "", 0, crypt_descrypt_rn, gensalt_descrypt_rn, 2, 0 }, \
  { 0, 0, 0, 0, 0, 0 }
