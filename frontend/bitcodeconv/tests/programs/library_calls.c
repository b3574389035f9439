/* String and memory functions of the C library, volatile accesses. */
int printf(const char *, ...);
/* Declared by hand because no header is included; it has to agree with the target's own size_t for
   the prototypes below to match the library. */
typedef unsigned int size_t;
void *memcpy(void *, const void *, size_t);
void *memmove(void *, const void *, size_t);
void *memset(void *, int, size_t);
int memcmp(const void *, const void *, size_t);
size_t strlen(const char *);
char *strcpy(char *, const char *);
char *strncpy(char *, const char *, size_t);
char *strcat(char *, const char *);
int strcmp(const char *, const char *);
int strncmp(const char *, const char *, size_t);
char *strchr(const char *, int);
char *strrchr(const char *, int);
char *strstr(const char *, const char *);

struct rec { char name[10]; int v; };
static volatile unsigned int reg = 0x10;
static volatile unsigned char status[4];

/* Rotates *r left by one bit, n times, with two volatile reads and one volatile write per step. n
   must not be negative, since the loop ends only when the count reaches zero. */
static void poll(volatile unsigned int *r, int n) {
  while (n--) *r = (*r << 1) | (*r >> 31);
}

int main(void) {
  char buf[32], other[32];
  struct rec a = { "alpha", 1 }, b;
  int i;
  strcpy(buf, "hello");
  strcat(buf, ", world");
  printf("%s %u %d %d\n", buf, (unsigned)strlen(buf), strcmp(buf, "hello") > 0, strncmp(buf, "help", 3));
  printf("%s %s %s\n", strchr(buf, 'o'), strrchr(buf, 'o'), strstr(buf, "wor"));
  memset(other, 'x', sizeof other);
  /* strncpy fills up to the count with zeros: other[2] to other[4] become 0, and other[5] still
     holds the 'x' from memset. */
  strncpy(other, "ab", 5);
  printf("%d %d %d %c\n", other[0], other[2], other[4], other[5]);
  memcpy(&b, &a, sizeof a);
  b.v++;
  /* Compares the name bytes only, so the incremented v does not count and the result is 0. */
  printf("%s %d %d\n", b.name, b.v, memcmp(&a, &b, sizeof a.name));
  /* Source and destination overlap, so this needs memmove. The text becomes "hehello,", and the
     zero stored at index 8 cuts off the rest of the old string. */
  memmove(buf + 2, buf, 6);
  buf[8] = 0;
  printf("%s\n", buf);
  /* Moves "ello," to the front without a terminator; the old tail remains and the string reads
     "ello,lo,". */
  memmove(buf, buf + 3, 5);
  printf("%s\n", buf);
  poll(&reg, 30);
  status[0] = 1; status[1] = status[0] + 1; status[2] += status[1]; status[3] = ~status[2];
  /* poll has turned 0x10 into 4, as bit 4 moved by 30 places wraps round to bit 2. The three
     updates then give 5, 0xff05 and 0xff06. */
  reg |= 1; reg ^= 0xff00; reg++;
  printf("%x %d %d %d %d\n", reg, status[0], status[1], status[2], status[3]);
  {
    volatile int acc = 0;
    for (i = 0; i < 10; i++) acc += i;
    printf("%d\n", acc);
  }
  {
    struct rec arr[3];
    memset(arr, 0, sizeof arr);
    for (i = 0; i < 3; i++) { arr[i] = a; arr[i].v = i; }
    arr[1].name[0] = 'A';
    printf("%s %s %d\n", arr[1].name, arr[2].name, arr[2].v);
  }
  return 0;
}
