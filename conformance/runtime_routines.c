/* The routines of the target's C runtime library that lowered code calls, for programs
   built by compile_and_run.sh: half-precision conversions (IEEE binary16 bit patterns in
   an unsigned short, rounded to nearest even). */
typedef union { float f; unsigned int u; } float_bits;

unsigned short __builtin_float2half(float value) {
  float_bits b;
  b.f = value;
  unsigned int sign = (b.u >> 16) & 0x8000u;
  int exponent = (int)((b.u >> 23) & 0xff);
  unsigned int mantissa = b.u & 0x7fffffu;
  if (exponent == 0xff)
    return (unsigned short)(sign | 0x7c00u | (mantissa != 0 ? 0x200u : 0));
  int e = exponent - 127 + 15;
  if (e >= 0x1f)
    return (unsigned short)(sign | 0x7c00u);
  if (e <= 0) {
    if (e < -10)
      return (unsigned short)sign;
    mantissa |= 0x800000u;
    unsigned int shift = (unsigned int)(14 - e);
    unsigned int half = mantissa >> shift;
    unsigned int rest = mantissa & ((1u << shift) - 1);
    unsigned int midpoint = 1u << (shift - 1);
    if (rest > midpoint || (rest == midpoint && (half & 1)))
      half++;
    return (unsigned short)(sign | half);
  }
  unsigned int half = ((unsigned int)e << 10) | (mantissa >> 13);
  unsigned int rest = mantissa & 0x1fffu;
  if (rest > 0x1000u || (rest == 0x1000u && (half & 1)))
    half++;
  return (unsigned short)(sign | half);
}

float __builtin_half2float(unsigned short value) {
  unsigned int sign = ((unsigned int)value & 0x8000u) << 16;
  unsigned int exponent = ((unsigned int)value >> 10) & 0x1fu;
  unsigned int mantissa = (unsigned int)value & 0x3ffu;
  float_bits b;
  if (exponent == 0x1f) {
    b.u = sign | 0x7f800000u | (mantissa << 13);
  } else if (exponent != 0) {
    b.u = sign | ((exponent - 15 + 127) << 23) | (mantissa << 13);
  } else if (mantissa == 0) {
    b.u = sign;
  } else {
    int e = -14;
    while ((mantissa & 0x400u) == 0) {
      mantissa <<= 1;
      e--;
    }
    b.u = sign | ((unsigned int)(e + 127) << 23) | ((mantissa & 0x3ffu) << 13);
  }
  return b.f;
}

/* LLVM 14 lowers the half-precision conversion intrinsics to these. */
float __gnu_h2f_ieee(unsigned short value) { return __builtin_half2float(value); }
unsigned short __gnu_f2h_ieee(float value) { return __builtin_float2half(value); }

/* The QK500 intrinsic functions that have no i386 meaning, as small C definitions: under
   their C names for the reference build (gcc compiles this file with the program) and under
   the names of the intrinsics the converter calls. System registers are a table of 32
   registers by 32 selections; trace output goes to standard output. */
#include <stdio.h>

static unsigned int system_registers[32][32];

void __nop(void) {}
void __DI(void) {}
void __EI(void) {}
void __halt(void) {}
int __satadd(int a, int b) {
  long long s = (long long)a + b;
  return s > 0x7fffffffLL ? 0x7fffffff : s < -0x80000000LL ? (int)0x80000000u : (int)s;
}
int __satsub(int a, int b) {
  long long s = (long long)a - b;
  return s > 0x7fffffffLL ? 0x7fffffff : s < -0x80000000LL ? (int)0x80000000u : (int)s;
}
int __mul32(int a, int b) { return (int)(((long long)a * b) >> 32); }
unsigned int __mul32u(unsigned int a, unsigned int b) { return (unsigned int)(((unsigned long long)a * b) >> 32); }
int __hsw(int a) { return (int)(((unsigned int)a << 16) | ((unsigned int)a >> 16)); }
int __bsw(int a) { return (int)__builtin_bswap32((unsigned int)a); }
void __ldsr_qk(int reg, int sel, unsigned int value) { system_registers[reg & 31][sel & 31] = value; }
unsigned int __stsr_qk(int reg, int sel) { return system_registers[reg & 31][sel & 31]; }
void __ldsr(int reg, unsigned int value) { __ldsr_qk(reg, 0, value); }
unsigned int __stsr(int reg) { return __stsr_qk(reg, 0); }
void __set1(unsigned char *p, int bit) { *p |= (unsigned char)(1u << bit); }
void __clr1(unsigned char *p, int bit) { *p &= (unsigned char)~(1u << bit); }
void __not1(unsigned char *p, int bit) { *p ^= (unsigned char)(1u << bit); }
long __caxi(long *p, long expected, long value) {
  long old = *p;
  if (old == expected)
    *p = value;
  return old;
}
void __traceivalue(int value) { printf("trace %08x\n", (unsigned int)value); }
void __tracefvalue(float value) {
  float_bits b;
  b.f = value;
  printf("trace %08x\n", b.u);
}
void __tracestring(const char *text) { printf("trace \"%s\"\n", text); }
void _KWT_tracestring(const char *text, int length) { printf("trace \"%.*s\"\n", length - 1, text); }

#define QK_INTRINSIC(result, name, parameters, call) \
  result qk_intrinsic_##name parameters __asm__("llvm.tq40." #name); \
  result qk_intrinsic_##name parameters { return call; }
QK_INTRINSIC(void, nop, (void), __nop())
QK_INTRINSIC(void, DI, (void), __DI())
QK_INTRINSIC(void, EI, (void), __EI())
QK_INTRINSIC(void, halt, (void), __halt())
QK_INTRINSIC(int, satadd, (int a, int b), __satadd(a, b))
QK_INTRINSIC(int, satsub, (int a, int b), __satsub(a, b))
QK_INTRINSIC(int, mul32, (int a, int b), __mul32(a, b))
QK_INTRINSIC(unsigned int, mul32u, (unsigned int a, unsigned int b), __mul32u(a, b))
QK_INTRINSIC(int, hsw, (int a), __hsw(a))
QK_INTRINSIC(void, ldsr_qk, (int reg, int sel, unsigned int value), __ldsr_qk(reg, sel, value))
QK_INTRINSIC(unsigned int, stsr_qk, (int reg, int sel), __stsr_qk(reg, sel))
QK_INTRINSIC(void, set1, (unsigned char *p, int bit), __set1(p, bit))
QK_INTRINSIC(void, clr1, (unsigned char *p, int bit), __clr1(p, bit))
QK_INTRINSIC(void, not1, (unsigned char *p, int bit), __not1(p, bit))
QK_INTRINSIC(void, traceivalue, (int value), __traceivalue(value))
/* VT's bit set and clear of single-bit stores. */
void qk_vt_bset(unsigned char *p, int bit) __asm__("llvm.vt.bset");
void qk_vt_bset(unsigned char *p, int bit) { __set1(p, bit); }
void qk_vt_bclr(unsigned char *p, int bit) __asm__("llvm.vt.bclr");
void qk_vt_bclr(unsigned char *p, int bit) { __clr1(p, bit); }
/* GKP's loads from the uniform memory: one word at the address (a narrower object is its
   low part). */
int qk_gkp_uniform_load_i32(const unsigned char *p, int size, int is_volatile) __asm__("llvm.gkp.uniform_load_i32");
int qk_gkp_uniform_load_i32(const unsigned char *p, int size, int is_volatile) {
  (void)size;
  (void)is_volatile;
  return (int)((unsigned)p[0] | (unsigned)p[1] << 8 | (unsigned)p[2] << 16 | (unsigned)p[3] << 24);
}
float qk_gkp_uniform_load_f32(const unsigned char *p, int size, int is_volatile) __asm__("llvm.gkp.uniform_load_f32");
float qk_gkp_uniform_load_f32(const unsigned char *p, int size, int is_volatile) {
  float_bits b;
  b.u = (unsigned)qk_gkp_uniform_load_i32(p, size, is_volatile);
  return b.f;
}
long qk_intrinsic_caxi(long *p, long expected, long value) __asm__("llvm.atomic.lcs.i32");
long qk_intrinsic_caxi(long *p, long expected, long value) { return __caxi(p, expected, value); }

/* The string routines that "inlining_library" makes intrinsic calls: the back end expands
   them inline, here they are the C library's. */
#include <string.h>
#define QK_STRING_ROUTINE(result, name, symbol, parameters, call) \
  result qk_string_##name parameters __asm__(symbol); \
  result qk_string_##name parameters { return call; }
QK_STRING_ROUTINE(char *, strcpy, "llvm.strcpy", (char *d, const char *s), strcpy(d, s))
QK_STRING_ROUTINE(char *, strcat, "llvm.strcat", (char *d, const char *s), strcat(d, s))
QK_STRING_ROUTINE(char *, strncpy, "llvm.strncpy.i32", (char *d, const char *s, size_t n), strncpy(d, s, n))
QK_STRING_ROUTINE(char *, strncat, "llvm.strncat.i32", (char *d, const char *s, size_t n), strncat(d, s, n))
QK_STRING_ROUTINE(int, strcmp, "llvm.strcmp", (const char *a, const char *b), strcmp(a, b))
QK_STRING_ROUTINE(int, strncmp, "llvm.strncmp.i32", (const char *a, const char *b, size_t n), strncmp(a, b, n))
QK_STRING_ROUTINE(size_t, strlen, "llvm.strlen", (const char *s), strlen(s))

/* What a table entry of a pure virtual function calls: the program stops. */
void __pure_virtual_called(void) {
  __builtin_trap();
}
