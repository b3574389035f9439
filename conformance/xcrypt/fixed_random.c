/* The random bytes of the test programs (libxcrypt takes them from arc4random_buf in this
   configuration): a fixed stream, the same in both builds, so that the settings made from
   them and the hashes of those settings can be compared. */
#include <stddef.h>

void arc4random_buf(void *buf, size_t size) {
  static unsigned long state = 20261220UL;
  unsigned char *out = buf;
  size_t i;
  for (i = 0; i < size; i++) {
    state = (state * 1103515245UL + 12345UL) & 0xffffffffUL;
    out[i] = (unsigned char)(state >> 16);
  }
}
