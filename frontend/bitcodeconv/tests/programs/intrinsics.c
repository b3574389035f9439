/* QK500 intrinsic functions: the converter calls their intrinsics, the test runtime gives
   those a meaning on i386; the reference build calls the runtime's C definitions. */
int printf(const char *format, ...);

void __nop(void);
void __DI(void);
void __EI(void);
void __halt(void);
int __satadd(int, int);
int __satsub(int, int);
int __mul32(int, int);
unsigned int __mul32u(unsigned int, unsigned int);
int __bsw(int);
int __hsw(int);
void __ldsr(int, unsigned int);
void __ldsr_qk(int, int, unsigned int);
unsigned int __stsr(int);
unsigned int __stsr_qk(int, int);
void __set1(unsigned char *, int);
void __clr1(unsigned char *, int);
void __not1(unsigned char *, int);
long __caxi(long *, long, long);
void __traceivalue(int);
void __tracefvalue(float);
void __tracestring(const char *);

unsigned char flags;
long lock = 5;
struct bits {
  unsigned char a : 1, b : 1, rest : 6;
};
/* rest starts at a nonzero value, so a store to a or b that disturbed its neighbours in the byte
   could not pass unnoticed. */
volatile struct bits port = {0, 0, 5};

int main(void) {
  unsigned int x = 0x12345678u;
  long old;
  __DI();
  __nop();
  __EI();
  /* The first exact sum lies above the largest int, the second is 1 and in range; the subtractions
     below likewise pair a result under the smallest int with an ordinary one. */
  printf("%d %d\n", __satadd(0x7ffffff0, 0x100), __satadd(-3, 4));
  printf("%d %d\n", __satsub((int)0x80000010u, 0x100), __satsub(9, 4));
  /* Neither product fits in 32 bits: 2^30 * 8 is 2^33, whose upper word is 2, and 2^31 * 6 is 3 *
     2^32, whose upper word is 3. */
  printf("%d %u\n", __mul32(0x40000000, 8), __mul32u(0x80000000u, 6u));
  printf("%08x %08x\n", (unsigned int)__bsw((int)x), (unsigned int)__hsw((int)x));
  __ldsr(5, x);
  __ldsr_qk(5, 2, 77u);
  printf("%08x %u %u\n", __stsr(5), __stsr_qk(5, 2), __stsr_qk(6, 0));
  /* flags has static storage and no initialiser, so it starts at zero. The four calls work on the
     same byte in turn, and index 0 goes to __set1 before __clr1, so their order matters. */
  __set1(&flags, 3);
  __set1(&flags, 0);
  __not1(&flags, 7);
  __clr1(&flags, 0);
  printf("%02x\n", flags);
  old = __caxi(&lock, 5, 9);
  printf("%ld %ld\n", old, lock);
  /* Same second argument as before but a new third one; lock is not reset between the calls, so
     this one starts from whatever the first left there. */
  old = __caxi(&lock, 5, 11);
  printf("%ld %ld\n", old, lock);
  port.b = 1; /* single-bit stores of constants: set and clear */
  /* A one-bit field keeps only the lowest bit of the constant: 3 stores 1, and the 2 that follows
     stores 0. */
  port.a = 3;
  port.a = 2;
  port.rest = 9;
  printf("%d %d %d\n", port.a, port.b, port.rest);
  __traceivalue(-2);
  __tracefvalue(1.5f);
  __tracestring("done");
  return 0;
}
