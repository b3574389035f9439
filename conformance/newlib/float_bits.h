/* The bits of a double or float and back, for the drivers' exact output. */
#ifndef FLOAT_BITS_H
#define FLOAT_BITS_H

typedef unsigned long long bits64;
typedef unsigned int bits32;

static double from64(bits64 b) {
  union { bits64 b; double d; } u;
  u.b = b;
  return u.d;
}
static bits64 to64(double d) {
  union { bits64 b; double d; } u;
  u.d = d;
  return u.b;
}
static bits32 to32(float f) {
  union { bits32 b; float f; } u;
  u.f = f;
  return u.b;
}
#endif
