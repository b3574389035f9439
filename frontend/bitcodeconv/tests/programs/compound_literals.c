/* Compound literals, designated initializers, flexible array members. */
int printf(const char *, ...);
void *malloc(unsigned);
void free(void *);

struct point { int x, y; };
struct rect { struct point a, b; const char *tag; };
struct node { int id; struct point pts[3]; char name[6]; };
/* data adds nothing to sizeof, so an allocation has to add room for the elements itself. */
struct flex { int n; short data[]; };
union val { int i; float f; unsigned char b[4]; };

static struct rect grect = { .b = { .y = 4, .x = 3 }, .a.x = 1, .tag = "g" };
/* The highest designator, [2], sets the length to 3 and leaves nodes[1] zero. Initializing [0].pts
   afterwards keeps the id of 7 already given. */
static struct node nodes[] = { [2] = { .id = 2, .pts[1].y = 9, .name = "two" }, [0].id = 7, [0].pts = { { 1, 2 }, [2] = { 5 } } };
/* The plain 5 follows [4] and lands in element 5; the later [1] = 11 replaces the earlier 1. */
static int sparse[10] = { [9] = 9, [1] = 1, [4] = 4, 5, [1] = 11 };
static const union val gu = { .f = 1.0f };
/* At file scope the unnamed array has static storage, so gp stays valid for the whole run. */
static struct point *gp = (struct point[]) { { 1, 2 }, { 3, 4 } };
/* The list sets exactly four characters and no terminator, which is why the printf below limits
   both strings by precision. */
static char str[] = { [3] = 'd', [0] = 'a', 'b', 'c' };

static int area(struct rect r) { return (r.b.x - r.a.x) * (r.b.y - r.a.y); }

int main(void) {
  int i, n = 5;
  struct flex *f;
  printf("%d %d %d %d %s\n", grect.a.x, grect.a.y, grect.b.x, grect.b.y, grect.tag);
  for (i = 0; i < 3; i++)
    printf("%d:%d,%d/%d,%d/%d,%d:%s ", nodes[i].id, nodes[i].pts[0].x, nodes[i].pts[0].y, nodes[i].pts[1].x,
           nodes[i].pts[1].y, nodes[i].pts[2].x, nodes[i].pts[2].y, nodes[i].name);
  printf("%u\n", (unsigned)(sizeof nodes / sizeof nodes[0]));
  for (i = 0; i < 10; i++) printf("%d ", sparse[i]);
  printf("%x %d %d %.1s%.3s\n", gu.i, gp[1].x + gp[0].y, (int)sizeof str, str, str + 1);
  printf("%d\n", area((struct rect){ .a = { 1, 1 }, .b = { 4, 5 } }));
  {
    /* This literal is a modifiable object that lives until the enclosing block ends; x starts at 0
       and becomes 2. */
    struct point *p = &(struct point){ .y = 8 };
    int *arr = (int[]){ 1, 2, 3, [6] = 7 };
    p->x += 2;
    printf("%d %d %d %d\n", p->x, p->y, arr[2] + arr[6], (int)sizeof((int[]){ 1, 2, 3, [6] = 7 }));
    for (i = 0; i < 3; i++) {
      /* The literal is initialized anew on each pass, giving 0, 2 and 6. */
      struct point *q = &(struct point){ i, i * i };
      printf("%d ", q->x + q->y);
    }
  }
  f = malloc(sizeof *f + n * sizeof f->data[0]);
  f->n = n;
  for (i = 0; i < n; i++) f->data[i] = (short)(i * -1000);
  printf("%u %d %d\n", (unsigned)sizeof(struct flex), f->n, f->data[4]);
  free(f);
  {
    struct node local = { .name = "ab", .id = -1, .pts[2] = { .y = 3 } };
    /* Read back through i, the bytes give 4030201 on a little-endian machine. */
    union val u = { .b = { 1, 2, 3, 4 } };
    printf("%d %d %s %x\n", local.id, local.pts[2].y + local.pts[0].x, local.name, u.i);
  }
  return 0;
}
