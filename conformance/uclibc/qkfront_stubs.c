/* What uClibc's sources take from gcc's built-ins and qkfront's C does not have; linked
   into our side's programs only. */
#include <stddef.h>

int write(int, const void *, size_t);
void abort(void);

/* regcomp's fastmap calls alloca for a case-folded multibyte character alone, which the
   C locale never has: reaching it stops the program. */
void *alloca(size_t size) {
  static const char message[] = "uclibc run: alloca is not built for qkfront's side\n";
  (void)size;
  write(2, message, sizeof message - 1);
  abort();
  return NULL;
}
