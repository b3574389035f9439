/* Structure members left out before a designated member: each is zero in its own type
   (bit fields, floating members, pointers, nested aggregates), static and automatic. */
int printf(const char *, ...);

struct flags { unsigned a : 1; int d; int e; };
struct mixed { char c; double x; const char *s; float f; short h; long long q; };
struct pt { int x, y; };
struct outer { struct pt p; int a[2]; unsigned char b : 3; char t[4]; int n; };

static struct flags gf = { .e = 5 };
static struct mixed gm = { .q = -7 };
static const struct outer go[2] = { [1] = { .n = 9 }, [0].t = "ab" };

static void show_mixed(const struct mixed *m) {
  printf("%d %.1f %d %.1f %d %lld\n", m->c, m->x, m->s == 0, m->f, m->h, m->q);
}
static void show_outer(const struct outer *o) {
  printf("%d %d %d %d %u %s %d\n", o->p.x, o->p.y, o->a[0], o->a[1], o->b, o->t, o->n);
}

int main(void) {
  struct flags lf = { .e = 6 };
  struct mixed lm = { .h = 3, .q = 1 };
  struct outer lo = { .n = 4 };
  int i;
  printf("%u %d %d %u %d %d\n", gf.a, gf.d, gf.e, lf.a, lf.d, lf.e);
  show_mixed(&gm);
  show_mixed(&lm);
  for (i = 0; i < 2; i++) show_outer(&go[i]);
  show_outer(&lo);
  show_outer(&(struct outer){ .t = "xy", .n = 2 });
  return 0;
}
