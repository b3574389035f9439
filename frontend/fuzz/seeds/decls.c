/* Bit-field, enum and table declarations, plus a list walk adding (v << 2) | w per node: v = 1, w
   = 3 adds 7. */
typedef struct node { int v : 3; unsigned w : 5; struct node *next; } node_t;
enum color { RED, GREEN = 4, BLUE };
static int (*table[4])(int, char *);
union u { float f; long l; char c[4]; };
extern const volatile int reg;
int sum(const node_t *n) {
  int s = 0;
  for (; n != 0; n = n->next)
    s += n->v << 2 | n->w;
  return s;
}
