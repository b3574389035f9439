/* GKP vector elements selected by name (v.s0 ... v.s7): read, written, stepped and
   compound-assigned in globals, locals, parameters, arrays of vectors, volatile vectors and
   call results. The reference build spells the same selections as GCC vector subscripts. */
#ifdef REFERENCE
typedef short __int16x4 __attribute__((vector_size(8)));
typedef unsigned char __uint8x8 __attribute__((vector_size(8)));
typedef int __int32x2 __attribute__((vector_size(8)));
#define EL(v, n) (v)[n]
#else
#define EL(v, n) (v).s##n
#endif

__int16x4 g;
__uint8x8 rows[3];
volatile __int32x2 vv;

__int16x4 make(short a, short b) {
  __int16x4 r;
  r = g;
  EL(r, 0) = a;
  EL(r, 3) = b;
  return r;
}

int sum(__int16x4 p) { return EL(p, 0) + EL(p, 1) + EL(p, 2) + EL(p, 3); }

int main(void) {
  EL(g, 0) = 1;
  EL(g, 1) = -2;
  EL(g, 2) = 300;
  EL(g, 3) = 4;
  if (sum(g) != 303)
    return 1;
  EL(g, 1) += 10;
  EL(g, 2)++;
  --EL(g, 3);
  if (EL(g, 1) != 8 || EL(g, 2) != 301 || EL(g, 3) != 3 || EL(g, 0) != 1)
    return 2;
  int old = EL(g, 2)--;
  if (old != 301 || EL(g, 2) != 300)
    return 3;
  __int16x4 l;
  l = make(7, -9);
  if (EL(l, 0) != 7 || EL(l, 1) != 8 || EL(l, 2) != 300 || EL(l, 3) != -9)
    return 4;
  if (EL(make(5, 6), 3) != 6)
    return 5;
  for (int i = 0; i < 3; ++i) {
    EL(rows[i], 7) = (unsigned char)(250 + i);
    EL(rows[i], 0) = (unsigned char)i;
  }
  if (EL(rows[2], 7) != 252 || EL(rows[1], 0) != 1 || EL(rows[0], 3) != 0)
    return 6;
  EL(rows[1], 7) <<= 1; /* 251 * 2 wraps in the unsigned char element */
  if (EL(rows[1], 7) != 246)
    return 7;
  EL(vv, 1) = 40000;
  EL(vv, 0) = EL(vv, 1) * 2;
  if (EL(vv, 0) != 80000)
    return 8;
  return 0;
}
