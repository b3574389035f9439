/* Calls newlib's XDR routines (libc/xdr) on memory streams: encodes values of every kind
   (integers of each width and sign, hypers, floats and doubles, enums, bools, strings,
   byte arrays, fixed and counted arrays, unions, optional pointers), prints the encoded
   bytes, decodes them back and prints the values; and buffers too small, limits
   exceeded, xdr_sizeof and XDR_FREE. */
#include <rpc/types.h>
#include <rpc/xdr.h>
#include <string.h>

int printf(const char *, ...);

/* Shared by all the memory streams: a decode reads what the encode before it left here, so nothing
   may write to it between the two. */
static unsigned char buffer[512];

static void dump(XDR *x) {
  /* The position of an encoding stream is the number of bytes written so far, so this must run
     before the stream is destroyed or reused. The bytes are printed in groups of four, the XDR
     unit. */
  unsigned i, n = xdr_getpos(x);
  printf(" (%u bytes)", n);
  for (i = 0; i < n; ++i)
    printf("%s%02x", i % 4 ? "" : " ", buffer[i]);
  printf("\n");
}

struct node { int value; struct node *next; };

/* Recurses through xdr_pointer, which codes a flag word and, if it is 1, the node behind the
   pointer; a flag of 0 ends the list. The depth of the calls is therefore the length of the list. */
static bool_t xdr_node(XDR *x, struct node *n) {
  return xdr_int(x, &n->value) && xdr_pointer(x, (char **)&n->next, sizeof(struct node), (xdrproc_t)xdr_node);
}

enum shape { CIRCLE = 1, SQUARE = 2, NOTHING = 3 };
struct figure { enum shape kind; union { double radius; int side; } u; };

/* The entry with a null routine ends xdr_union's search, so it must stay last. */
static const struct xdr_discrim arms[] = {{CIRCLE, (xdrproc_t)xdr_double}, {SQUARE, (xdrproc_t)xdr_int},
                                          {__dontcare__, 0}};

/* A kind found in no arm goes to xdr_void, which succeeds without coding anything: NOTHING is
   written as its discriminant alone, and the result is still true. */
static bool_t xdr_figure(XDR *x, struct figure *f) {
  return xdr_union(x, (enum_t *)&f->kind, (char *)&f->u, arms, (xdrproc_t)xdr_void);
}

struct scalars {
  int i;
  unsigned u;
  long l;
  u_long ul;
  short s;
  u_short us;
  char c;
  u_char uc;
  int8_t i8;
  u_int16_t u16;
  quad_t h;
  u_quad_t uh;
  float f;
  double d;
  bool_t b;
  enum_t e;
};

/* One filter both ways, as XDR filters are written. */
static bool_t xdr_scalars(XDR *x, struct scalars *v) {
  /* The order of the calls is the order of the encoded data, in both directions, and the first
     failure stops the rest. The hypers and the double take 8 bytes and the other fields 4, however
     narrow in C, which makes 76 bytes. */
  return xdr_int(x, &v->i) && xdr_u_int(x, &v->u) && xdr_long(x, &v->l) && xdr_u_long(x, &v->ul) &&
         xdr_short(x, &v->s) && xdr_u_short(x, &v->us) && xdr_char(x, &v->c) && xdr_u_char(x, &v->uc) &&
         xdr_int8_t(x, &v->i8) && xdr_u_int16_t(x, &v->u16) && xdr_hyper(x, &v->h) &&
         xdr_u_hyper(x, &v->uh) && xdr_float(x, &v->f) && xdr_double(x, &v->d) && xdr_bool(x, &v->b) &&
         xdr_enum(x, &v->e);
}

static void scalars(void) {
  XDR x;
  /* The bool is 7 on purpose: xdr_bool writes any nonzero value as 1, so 1 comes back. */
  struct scalars v = {-2, 0xdeadbeefu, -123456789L, 4000000000UL, -300, 65000, -5, 250, -128, 0x1234,
                      -1234567890123456789LL, 0xfedcba9876543210ULL, -1.5f, 3.141592653589793, 7, 42};
  xdrmem_create(&x, (char *)buffer, sizeof buffer, XDR_ENCODE);
  printf("encode %d", xdr_scalars(&x, &v));
  dump(&x);
  xdr_destroy(&x);
  /* Cleared so that the values printed below can only come from the buffer. */
  memset(&v, 0, sizeof v);
  xdrmem_create(&x, (char *)buffer, sizeof buffer, XDR_DECODE);
  printf("decode %d", xdr_scalars(&x, &v));
  /* The floating values are scaled to integers, -1.5 to -3 and pi to 3141592, so the output does
     not depend on floating conversions in printf. */
  printf(": %d %x %ld %lu %d %u %d %u %d %x %lld %llx %d %d %d %d\n", v.i, v.u, v.l, v.ul, v.s, v.us, v.c, v.uc,
         v.i8, v.u16, (long long)v.h, (unsigned long long)v.uh, (int)(v.f * 2), (int)(v.d * 1e6), v.b, (int)v.e);
  xdr_destroy(&x);
}

static void aggregates(void) {
  XDR x;
  /* The pointers for decoding start null, which makes the XDR routines allocate the storage;
     otherwise they would write to where the pointers point. */
  char text[] = "hello, world", *tp = text, *back = 0;
  char bytes[] = {1, 2, 3, 4, 5}, *bp = bytes, *bback = 0;
  u_int blen = 5, bbacklen = 0;
  int numbers[] = {10, -20, 30, -40, 50, -60, 70}, *np = numbers, *nback = 0;
  u_int ncount = 7, nbackcount = 0;
  int fixed[3] = {7, 8, 9};
  char opaque[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
  struct node third = {3, 0}, second = {2, &third}, first = {1, &second}, *list = &first, *lback = 0;
  struct figure circle, square, none, fback;
  circle.kind = CIRCLE;
  circle.u.radius = 0.25;
  square.kind = SQUARE;
  square.u.side = 12;
  none.kind = NOTHING;
  none.u.side = 0;
  xdrmem_create(&x, (char *)buffer, sizeof buffer, XDR_ENCODE);
  /* Variable-length items carry a count word and bytes are padded to a multiple of four: the
     string takes 4 + 12, the bytes 4 + 5 + 3, the array 4 + 28. The vector and the opaque bytes
     have no count, so the decoder must know their sizes. With 28 for the list and 12 and 8 for the
     figures, the total is 128 bytes. */
  printf("encode %d", xdr_string(&x, &tp, 100) && xdr_bytes(&x, &bp, &blen, 16) &&
                          xdr_array(&x, (char **)&np, &ncount, 10, sizeof(int), (xdrproc_t)xdr_int) &&
                          xdr_vector(&x, (char *)fixed, 3, sizeof(int), (xdrproc_t)xdr_int) &&
                          xdr_opaque(&x, opaque, 6) && xdr_pointer(&x, (char **)&list, sizeof(struct node),
                                                                   (xdrproc_t)xdr_node) &&
                          xdr_figure(&x, &circle) && xdr_figure(&x, &square));
  dump(&x);
  printf("unknown arm %d\n", xdr_figure(&x, &none));
  xdr_destroy(&x);
  memset(fixed, 0, sizeof fixed);
  memset(opaque, 0, sizeof opaque);
  xdrmem_create(&x, (char *)buffer, sizeof buffer, XDR_DECODE);
  /* The items must be decoded in the order they were encoded. Each decoded value is printed by a
     later printf than the one whose argument decodes it, since arguments are evaluated in no fixed
     order. */
  printf("decode string %d", xdr_string(&x, &back, 100));
  printf(" \"%s\" bytes %d", back, xdr_bytes(&x, &bback, &bbacklen, 16));
  printf(" %u:%d%d%d%d%d", bbacklen, bback[0], bback[1], bback[2], bback[3], bback[4]);
  printf(" array %d", xdr_array(&x, (char **)&nback, &nbackcount, 10, sizeof(int), (xdrproc_t)xdr_int));
  printf(" %u:%d,%d,%d", nbackcount, nback[0], nback[3], nback[6]);
  printf(" vector %d", xdr_vector(&x, (char *)fixed, 3, sizeof(int), (xdrproc_t)xdr_int));
  printf(" %d%d%d opaque %d", fixed[0], fixed[1], fixed[2], xdr_opaque(&x, opaque, 6));
  printf(" %.6s list %d", opaque, xdr_pointer(&x, (char **)&lback, sizeof(struct node), (xdrproc_t)xdr_node));
  printf(" %d,%d,%d,%s", lback->value, lback->next->value, lback->next->next->value,
         lback->next->next->next ? "more" : "end");
  printf(" figure %d", xdr_figure(&x, &fback));
  printf(" %d %d", (int)fback.kind, (int)(fback.u.radius * 100));
  printf(" figure %d", xdr_figure(&x, &fback));
  printf(" %d %d\n", (int)fback.kind, fback.u.side);
  xdr_destroy(&x);
  /* Freeing uses the same routines and looks only at the operation, not at the stream's data. Each
     routine releases what decoding allocated and sets the pointer to null; the list is released
     from its last node back. */
  x.x_op = XDR_FREE;
  xdr_string(&x, &back, 100);
  xdr_bytes(&x, &bback, &bbacklen, 16);
  xdr_array(&x, (char **)&nback, &nbackcount, 10, sizeof(int), (xdrproc_t)xdr_int);
  xdr_pointer(&x, (char **)&lback, sizeof(struct node), (xdrproc_t)xdr_node);
  printf("freed %d %d %d %d\n", back == 0, bback == 0, nback == 0, lback == 0);
  /* Limits and short buffers. */
  xdrmem_create(&x, (char *)buffer, 10, XDR_ENCODE);
  /* The length word fits in the 10 bytes but the 12 characters do not, so the string fails at
     position 4. One int then fits, and the other two fail with 2 bytes left, at position 8. */
  printf("short buffer: string %d", xdr_string(&x, &tp, 100));
  printf(" int %d", xdr_int(&x, fixed));
  printf(" int %d", xdr_int(&x, fixed));
  printf(" int %d", xdr_int(&x, fixed));
  printf(" pos %u\n", xdr_getpos(&x));
  xdr_destroy(&x);
  xdrmem_create(&x, (char *)buffer, sizeof buffer, XDR_ENCODE);
  /* The count is written before it is compared with the limit, so each of these two failures still
     moves the position by 4. */
  printf("limits: string %d", xdr_string(&x, &tp, 5));
  printf(" array %d", xdr_array(&x, (char **)&np, &ncount, 3, sizeof(int), (xdrproc_t)xdr_int));
  printf(" setpos %d", xdr_setpos(&x, 8));
  printf(" pos %u", xdr_getpos(&x));
  /* Beyond the 512 bytes of the stream, so the move is refused. */
  printf(" setpos %d\n", xdr_setpos(&x, 4096));
  xdr_destroy(&x);
  /* xdr_sizeof runs the encoder on a stream that only counts: 16, 24 and 12 bytes. It passes just
     the stream and the object, hence xdr_wrapstring, as xdr_string needs a limit too. */
  printf("sizeof string %lu list %lu figure %lu\n", xdr_sizeof((xdrproc_t)xdr_wrapstring, &tp),
         xdr_sizeof((xdrproc_t)xdr_node, &first), xdr_sizeof((xdrproc_t)xdr_figure, &circle));
}

int main(void) {
  scalars();
  aggregates();
  return 0;
}
