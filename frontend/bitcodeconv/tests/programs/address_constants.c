/* Static initializers with addresses, offsets, strings; pointer arithmetic on odd sizes. */
int printf(const char *, ...);
typedef unsigned long size_t;
/* Taking a member's address through a null base gives its byte offset with no object involved;
   nothing is loaded, so the result folds to a constant that a static initializer accepts. */
#define OFFSET(t, m) ((size_t) & ((t *)0)->m)
struct odd { char c[3]; };
struct rec { char tag; int val; struct odd o[2]; const char *name; };
static int arr[10] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
static int *p3 = &arr[3];
/* One past the last element: fit for the subtraction that prints 10, never for dereferencing. */
static int *pend = arr + 10;
static const char *s1 = "hello" + 1;
static char buf[] = "text";
static char *pbuf = buf + 2;
/* "ab" leaves room for its terminator in o[0], but 'x', 'y', 'z' fill o[1] completely, so po->c
   must be read by character and not printed as a string. */
static struct rec r = { 'r', 42, { { "ab" }, { { 'x', 'y', 'z' } } }, "rec" };
static int *pval = &r.val;
static struct odd *po = &r.o[1];
static char *pc = &r.o[1].c[2];
static size_t offs[] = { OFFSET(struct rec, val), OFFSET(struct rec, o[1]), OFFSET(struct rec, name) };
static const char *const words[] = { "a", "bb", "ccc", 0 };
static const char *const *pw = &words[1];
static int (*pa)[10] = &arr;
/* The [2] designator skips row 1, which stays zero; pl therefore reads 0 while two_d[2][3] is 9. */
static int two_d[3][4] = { { 1, 2 }, [2] = { [3] = 9 } };
static int *pl = &two_d[1][3];
static long long big[] = { 1LL << 40, -1, 0x123456789abcdefLL };
static short shorts[] = { -1, 32767, -32768 };
static unsigned char bytes[5] = "ab";
static struct odd odds[4] = { { "ab" }, { "cd" } };
static int diff = (int)(sizeof arr / sizeof arr[0]);
static float fl[] = { 1.5f, -0.0f, 3.4e38f };
extern int later;
static int *plater = &later;
int later = 77;

int main(void) {
  struct odd *q = odds;
  const char *const *w;
  printf("%d %d %s %s %s\n", *p3, (int)(pend - arr), s1, pbuf, r.name);
  printf("%d %c %c %u %u %u\n", *pval, po->c[1], *pc, (unsigned)offs[0], (unsigned)offs[1], (unsigned)offs[2]);
  for (w = words; *w; w++) printf("%s ", *w);
  printf("%s %d\n", *pw, (*pa)[9]);
  printf("%d %d %d %d %d\n", two_d[0][1], two_d[1][0], two_d[2][3], *pl, two_d[1][3]);
  printf("%lld %lld %llx %d %d %d\n", big[0], big[1], big[2], shorts[0], shorts[1], shorts[2]);
  printf("%d %d %d %d\n", bytes[0], bytes[2], bytes[4], (int)sizeof bytes);
  q += 1;
  /* With q at odds[1], the distance to odds[3] is 2 elements but 6 bytes, since struct odd is 3
     bytes wide. */
  printf("%c %d %d %c\n", q->c[1], (int)(&odds[3] - q), (int)((char *)&odds[3] - (char *)q), (q - 1)->c[0]);
  printf("%d %.1f %.1f %g %d\n", diff, fl[0], fl[1], fl[2], *plater);
  return 0;
}
