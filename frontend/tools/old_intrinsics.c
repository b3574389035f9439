/* The memory intrinsics of the front end's bitcode dialect take (destination, source or
   value, length, alignment); LLVM 14 knows them under other signatures. compile_and_run.sh
   renames their calls to these functions before llvm-as-14 reads the dump. */
#include <string.h>

void qk_intrinsic_memcpy_i32(void *to, const void *from, unsigned length, unsigned alignment) {
  (void)alignment;
  memcpy(to, from, length);
}

void qk_intrinsic_memmove_i32(void *to, const void *from, unsigned length, unsigned alignment) {
  (void)alignment;
  memmove(to, from, length);
}

void qk_intrinsic_memset_i32(void *to, unsigned char value, unsigned length, unsigned alignment) {
  (void)alignment;
  memset(to, value, length);
}
