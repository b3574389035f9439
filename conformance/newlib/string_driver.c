/* Calls newlib's string routines over strings of each length at each alignment (its
   routines take words at a time where they can), with bytes above 0x7f, empty strings
   and matches at the ends; prints the results as offsets and bytes. */
#include <string.h>
#include <strings.h>
#include <stdlib.h>
#include <sys/types.h>

/* Exercises the string and memory routines in four groups, run in turn by main. The first three
   lay their operands out in shared static buffers at varying offsets and refill them before use,
   so each case starts from known bytes. Returned pointers become offsets through at, and
   comparison results are reduced to their sign, which leaves the output free of addresses and of
   differences the routines are allowed. Copies are followed by a dump of the surrounding buffer,
   so stray writes show too. */
int printf(const char *, ...);
/* Routines of newlib's that these headers do not declare. */
char *__gnu_basename(const char *);
void swab(const void *, void *, ssize_t);

/* The buffers are aligned for words: an offset gives each alignment. */
static union { long long align; unsigned char b[96]; } area1, area2, area3;

/* An offset into buffer b, or -1 for a null pointer. */
static long at(const void *p, const void *b) { return p == 0 ? -1L : (long)((const char *)p - (const char *)b); }

/* Most comparison routines promise only the sign of their result, not its size. */
static int sign(int v) { return v < 0 ? -1 : v > 0; }

static void dump(const char *what, const unsigned char *b, unsigned n) {
  unsigned i;
  printf("%s", what);
  for (i = 0; i < n; ++i)
    printf(" %02x", b[i]);
  printf("\n");
}

/* Fills b with n bytes of pattern k, then a zero, then a tail of 'z's. */
static void fill(unsigned char *b, unsigned n, unsigned k) {
  /* k sets the start and the stride through the 18 bytes: k = 0 gives a b c, k = 1 gives b d f.
     The literal is split after \xff because the escape would otherwise take in the A, B and C that
     follow as hexadecimal digits. */
  unsigned i;
  /* The tail has to come before the pattern and the zero, which overwrite its start. No pattern
     contains 'z', so a 'z' is first met just after the terminator. */
  memset(b, 'z', 40);
  for (i = 0; i < n; ++i)
    b[i] = (unsigned char)("abcdefghij\x80\xff""ABCabc"[(i * (k + 1) + k) % 18]);
  b[n] = 0;
}

static void lengths_and_searches(void) {
  unsigned n, off, k;
  for (off = 0; off < 8; ++off)
    for (n = 0; n < 20; ++n)
      for (k = 0; k < 3; ++k) {
        char *s = (char *)area1.b + off;
        /* The searches convert the character to a byte, so 'A' + 256 must find 'A'. 0 finds the
           terminator with strchr, at offset n, but not with memchr, which stops after n bytes. */
        static const int chars[] = {'a', 'c', 0x80, 0xff, 'z', 0, 'A' + 256};
        unsigned c;
        fill((unsigned char *)s, n, k);
        printf("off %u len %u pat %u: strlen %lu strnlen5 %lu", off, n, k, (unsigned long)strlen(s),
               (unsigned long)strnlen(s, 5));
        /* rawmemchr has no limit, so it is called only for bytes sure to be present: 0 at offset n
           and 'z' at n + 1. The others print -2, distinct from the -1 of a failed search. */
        for (c = 0; c < sizeof chars / sizeof chars[0]; ++c)
          printf(" [%x: chr %ld rchr %ld mem %ld memr %ld raw %ld nul %ld idx %ld ridx %ld]", chars[c],
                 at(strchr(s, chars[c]), s), at(strrchr(s, chars[c]), s), at(memchr(s, chars[c], n), s),
                 at(memrchr(s, chars[c], n), s), chars[c] == 'z' || chars[c] == 0 ? at(rawmemchr(s, chars[c]), s) : -2L,
                 at(strchrnul(s, chars[c]), s), at(index(s, chars[c]), s), at(rindex(s, chars[c]), s));
        /* For n above 3 the second strstr looks for the string's own last three bytes, so it finds
           them at n - 3 or at an earlier repeat. */
        printf(" spn %lu cspn %lu pbrk %ld str %ld str2 %ld case %ld nstr %ld\n", (unsigned long)strspn(s, "abcdef"),
               (unsigned long)strcspn(s, "\x80j"), at(strpbrk(s, "ihg"), s), at(strstr(s, "cd"), s),
               at(strstr(s, n > 3 ? s + n - 3 : ""), s), at(strcasestr(s, "ABC"), s), at(strnstr(s, "b", 4), s));
      }
}

static void comparisons(void) {
  /* Bytes compare as unsigned, so \x80 comes after \x7f. The file names separate strverscmp from
     strcmp: "file9" precedes "file10" by number but follows it by character. */
  static const char *const words[] = {"", "a", "b", "ab", "abc", "abd", "ABC", "aBc", "abc\x80", "abc\x7f",
                                      "\xff", "\x80", "file9", "file10", "file009", "abcdefghijklmnop",
                                      "abcdefghijklmnoq"};
  unsigned i, j, off;
  for (i = 0; i < sizeof words / sizeof words[0]; ++i)
    for (j = 0; j < sizeof words / sizeof words[0]; ++j)
      for (off = 0; off < 4; off += 3) {
        /* The offsets are 0 and 1, then 3 and 2, so the two strings never share an alignment. */
        char *a = (char *)area1.b + off, *b = (char *)area2.b + (off ^ 1);
        size_t la, lb;
        strcpy(a, words[i]);
        strcpy(b, words[j]);
        la = strlen(a);
        lb = strlen(b);
        /* memcmp covers one byte past the shorter length, so the terminator counts and "ab"
           differs from "abc". The timingsafe calls stop at the shorter length and find those two
           equal. */
        printf("cmp \"%s\" \"%s\" %u: strcmp %d strncmp3 %d memcmp %d bcmp %d casecmp %d ncasecmp2 %d "
               "coll %d verscmp %d tsb %d tsm %d\n",
               words[i], words[j], off, sign(strcmp(a, b)), sign(strncmp(a, b, 3)),
               sign(memcmp(a, b, (la < lb ? la : lb) + 1)), bcmp(a, b, la) != 0, sign(strcasecmp(a, b)),
               sign(strncasecmp(a, b, 2)), sign(strcoll(a, b)), sign(strverscmp(a, b)),
               timingsafe_bcmp(a, b, la < lb ? la : lb) != 0, sign(timingsafe_memcmp(a, b, la < lb ? la : lb)));
      }
}

static void copies(void) {
  unsigned n, src, dst;
  /* Steps that grow with n: 0 to 6 one by one, then 8, 10, 12, 15, 18 and 22. */
  for (n = 0; n < 24; n += 1 + n / 6)
    for (src = 0; src < 8; src += 3)
      for (dst = 0; dst < 8; dst += 2) {
        unsigned char *d = area2.b + dst;
        const char *s = (const char *)area1.b + src;
        char *r;
        unsigned i;
        fill(area1.b + src, n, 1);
        /* The dots make any byte written outside the copy visible, also ahead of d, since the dump
           starts at the buffer and not at d. */
        memset(area2.b, '.', 48);
        printf("copy %u %u %u: memcpy %ld", n, src, dst, at(memcpy(d, s, n), d));
        dump("", area2.b, 32);
        memset(area2.b, '.', 48);
        printf("  strcpy %ld", at(strcpy((char *)d, s), d));
        dump("", area2.b, 32);
        memset(area2.b, '.', 48);
        printf("  stpcpy %ld", at(stpcpy((char *)d, s), d));
        /* Placed beyond the longest stpcpy result, 22 characters and a zero. A source under 5
           characters is padded with zeros; a longer one is cut and gets no terminator. */
        printf(" strncpy5 %ld", at(strncpy((char *)d + 24, s, 5), d));
        printf(" stpncpy5 %ld", at(stpncpy((char *)d + 30, s, 5), d));
        dump("", area2.b, 48);
        memset(area2.b, '.', 48);
        /* mempcpy returns the end of the copy. memccpy stops after the first 'c', at index 8 of
           this pattern, and so returns offset 33, or null (-1) when n is 8 or less. */
        printf("  mempcpy %ld memccpy %ld", at(mempcpy(d, s, n), d), at(memccpy(d + 24, s, 'c', n), d));
        dump("", area2.b, 48);
        memset(area2.b, '.', 48);
        strcpy((char *)d, "xy");
        printf("  strcat %ld", at(strcat((char *)d, s), d));
        printf(" strncat3 %ld", at(strncat((char *)d, s, 3), d));
        dump("", area2.b, 48);
        memset(area2.b, 'q', 48);
        area2.b[5] = 0;
        printf("  strlcpy6 %lu", (unsigned long)strlcpy((char *)d, s, 6));
        /* Returns the length it tried to build: for n = 8, strlcpy left 5 characters, so the
           result is 13 although only 11 fit. */
        printf(" strlcat12 %lu", (unsigned long)strlcat((char *)d, s, 12));
        dump("", area2.b, 32);
        /* Overlapping moves each way. */
        for (i = 0; i < 48; ++i)
          area3.b[i] = (unsigned char)i;
        printf("  memmove %ld", at(memmove(area3.b + dst, area3.b + src, n), area3.b));
        dump("", area3.b, 32);
        /* bcopy takes the source first, the reverse of memmove, and works on the bytes memmove has
           just left. */
        bcopy(area3.b + 1 + src, area3.b + dst, n);
        dump("  bcopy", area3.b, 32);
        memset(area3.b + src, 0x80 + (int)n, n);
        bzero(area3.b + dst + 16, n / 2);
        explicit_bzero(area3.b + 40, 2);
        dump("  memset bzero", area3.b, 48);
        r = (char *)area1.b;
        swab(area1.b + src, area2.b + dst, (ssize_t)n);
        dump("  swab", area2.b, 32);
        (void)r;
      }
}

static void tokens_and_case(void) {
  static const char *const lines[] = {"", "a", " a b  c ", ",,x,,y,", "one two\tthree", "  "};
  unsigned i;
  for (i = 0; i < sizeof lines / sizeof lines[0]; ++i) {
    char buf[40], *p, *save, *rest;
    strcpy(buf, lines[i]);
    printf("tok \"%s\":", lines[i]);
    for (p = strtok(buf, " ,\t"); p != 0; p = strtok(0, " ,\t"))
      printf(" [%s@%ld]", p, at(p, buf));
    /* The tokenizers overwrite separators with zeros, so the line is copied afresh before each
       one. */
    strcpy(buf, lines[i]);
    printf(" r:");
    for (p = strtok_r(buf, ", ", &save); p != 0; p = strtok_r(0, ", ", &save))
      printf(" [%s]", p);
    strcpy(buf, lines[i]);
    rest = buf;
    printf(" sep:");
    /* strsep reports empty fields where strtok skips them: ",,x,,y," gives six fields here and
       just x and y above. It sets rest to null after the last field, which ends the loop. */
    while ((p = strsep(&rest, ", ")) != 0)
      printf(" [%s]", p);
    strcpy(buf, lines[i]);
    strcat(buf, "MiXeD\x80");
    printf(" upr %s", strupr(buf));
    printf(" lwr %s\n", strlwr(buf));
  }
  {
    static const char *const paths[] = {"", "/", "a", "/usr/lib", "/usr/lib/", "dir/file.c"};
    for (i = 0; i < sizeof paths / sizeof paths[0]; ++i) {
      char *d = strdup(paths[i]), *nd = strndup(paths[i], 3);
      printf("dup \"%s\" \"%s\" base \"%s\"\n", d, nd, __gnu_basename(paths[i]));
      free(d);
      free(nd);
    }
  }
  {
    char big[64];
    /* The memmem call below looks for two zero bytes in big, so the array must be cleared first. */
    memset(big, 0, sizeof big);
    static const char hay[] = "abcabcd";
    printf("memmem %ld %ld %ld %ld\n", at(memmem(hay, 7, "abcd", 4), hay), at(memmem(hay, 3, "", 0), hay),
           at(memmem(hay, 3, "abca", 4), hay), at(memmem(big, 64, "\0\0", 2), big));
    printf("xfrm %lu", (unsigned long)strxfrm(big, "hello", sizeof big));
    printf(" %s", big);
    /* The result does not fit in 4 bytes, which leaves the contents of big unspecified, so only
       the length is printed. */
    printf(" %lu\n", (unsigned long)strxfrm(big, "toolongforit", 4));
    /* With a null base at yields no useful offset, so it is compared with -1 to print just whether
       a match was found. */
    printf("strstr long %ld %ld\n",
           at(strstr("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab"),
              0) != -1,
           at(strstr("xyzxyzxyzxyzxyzxyzxyzxyzxyzxyzxyzxyzxyzxyzxyw", "xyzxyzxyzxyzxyzxyzxyzxyzxyzxyzxyzxyw"), 0) != -1);
  }
  {
    int e;
    for (e = 0; e < 8; ++e)
      printf("strerror %d \"%s\"\n", e, strerror(e));
    printf("strerror 99999 \"%s\"\n", strerror(99999));
  }
}

int main(void) {
  lengths_and_searches();
  comparisons();
  copies();
  tokens_and_case();
  return 0;
}
