/* Structs with bit fields as members of other structs and unions: they sit at the offsets
   and the outer types have the sizes that natural alignment gives them (a struct of bit
   fields aligns as its declared type, though its parts are bytes). */
int printf(const char *, ...);

#define OFFSET(object, member) ((unsigned)((char *)&(object).member - (char *)&(object)))

struct bits { signed a : 15; signed b : 10; };
struct after_byte { unsigned short h; signed char c; unsigned char v; unsigned char d; unsigned char e; struct bits f; long long g; };
struct at_end { struct bits f; char c; };
struct array_member { char c; struct bits f[2]; short s; };
union either { char c; struct bits f; };
struct union_member { char c; union either u; char d; };
struct nested { char c; struct after_byte inner; char d; };

static struct after_byte table[2] = {{65528u, 1, 248u, 1u, 0xC6, {-93, 4}, -7}, {2u, 0, 255u, 0x78, 0x2F, {169, -16}, 0x6BE38A8812E5E4DFLL}};
static struct bits *target = &table[1].f;
static struct nested deep = {'n', {7u, -2, 3u, 4u, 5u, {-1000, 300}, 123456789012LL}, 'd'};

static void show(const char *name, const struct after_byte *p) {
  printf("%s %u %d %u %u %u %d %d %lld\n", name, p->h, p->c, p->v, p->d, p->e, p->f.a, p->f.b, p->g);
}

int main(void) {
  struct bits local[2] = {{140, 10}, {-158, 11}};
  struct at_end ends[3];
  struct array_member arr = {'a', {{1, 2}, {-3, -4}}, 5};
  struct union_member um;
  int i;
  printf("sizes %u %u %u %u %u %u\n", (unsigned)sizeof(struct after_byte), (unsigned)sizeof(struct at_end),
         (unsigned)sizeof(struct array_member), (unsigned)sizeof(union either), (unsigned)sizeof(struct union_member),
         (unsigned)sizeof(struct nested));
  printf("offsets %u %u %u %u %u %u %u\n", OFFSET(table[0], f), OFFSET(table[0], g), OFFSET(arr, f), OFFSET(arr, s),
         OFFSET(um, u), OFFSET(um, d), OFFSET(deep, d));
  show("first", &table[0]);
  show("second", &table[1]);
  *target = local[1];
  show("copied", &table[1]);
  table[1].f = table[0].f;
  show("assigned", &table[1]);
  table[0].f.b = -200;
  table[0].e = 9;
  show("members", &table[0]);
  for (i = 0; i < 3; i++) {
    ends[i].f.a = i * 1000 - 1500;
    ends[i].f.b = i - 1;
    ends[i].c = (char)('x' + i);
  }
  for (i = 0; i < 3; i++)
    printf("end %d %d %c\n", ends[i].f.a, ends[i].f.b, ends[i].c);
  /* The elements of the array are as far apart as sizeof says. */
  printf("stride %c %c\n", ((struct at_end *)((char *)ends + sizeof ends[0]))->c,
         ((struct at_end *)((char *)ends + 2 * sizeof ends[0]))->c);
  arr.f[1].b += 100;
  printf("array %c %d %d %d %d %d\n", arr.c, arr.f[0].a, arr.f[0].b, arr.f[1].a, arr.f[1].b, arr.s);
  um.c = 'u';
  um.u.f.a = -16000;
  um.u.f.b = 511;
  um.d = 'v';
  printf("union %c %d %d %c\n", um.c, um.u.f.a, um.u.f.b, um.d);
  show("nested", &deep.inner);
  printf("nested ends %c %c\n", deep.c, deep.d);
  return 0;
}
