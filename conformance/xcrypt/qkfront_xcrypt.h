/* What libxcrypt's sources take from C11 and gcc, in qkfront's words; read before them on
   our side only. */
/* qkfront's C has no alignment operator: the offset of a member after a char is its
   alignment. */
#define alignof(type) ((unsigned int)&((struct { char c; type x; } *)0)->x)
/* Nor an alignment specifier: crypt.c's scratch area is aligned by its offset in
   struct crypt_data alone (the routines read it with the processor's unaligned loads). */
#define alignas(x)
