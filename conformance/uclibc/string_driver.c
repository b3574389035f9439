/* uClibc's string routines: those of its generic C versions (libc/string/generic, with
   UCLIBC_STRING_GENERIC) and, for libc/string, also its other byte-string routines and
   the wide-string ones. Each runs over texts at every offset of a buffer and at several
   lengths, so that the word-at-a-time loops meet each alignment; results print as
   offsets and signs. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#ifndef UCLIBC_STRING_GENERIC
#include <libgen.h>
#include <wchar.h>
/* uClibc's <string.h> declares it for gcc alone. */
int ffsll(long long);
#endif

/* Calls the string routines on fixed texts and prints results that do not depend on addresses or
   on how large a difference a comparison returns. Pointers become offsets through at, and
   comparison results become -1, 0 or 1 through sign, since C fixes no more than the sign. main
   runs the searching and block rows, then the comparisons, then the copying and splitting rows,
   and last the wide ones where they are built. The groups share no buffers, but inside a group
   later calls often work on what earlier ones left. */
static int sign(int v) {
  return (v > 0) - (v < 0);
}
/* A null result prints as -1, which no match can give, because matches lie at or after base. */
static long at(const void *p, const void *base) {
  return p ? (long)((const char *)p - (const char *)base) : -1;
}

/* Bytes from 0x80 up are here because a search or comparison that treats them as signed char goes
   wrong on them. */
static const char *const texts[] = {
    "",
    "a",
    "hello, world",
    "the quick brown fox jumps over the lazy dog",
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\x80\xff",
    "x\x01\x7f\x80\xfe\xff\x80y",
    "0123456789abcdef0123456789ABCDEF!",
};

static void mem_rows(void) {
  static char buffer[160], other[160];
  unsigned t, off, len;
  for (t = 0; t < sizeof texts / sizeof texts[0]; t++) {
    size_t n = strlen(texts[t]);
    /* Nine offsets cover each alignment of a 4-byte or 8-byte word and one start in the following
       word. */
    for (off = 0; off < 9; off++) {
      char *s = buffer + off;
      unsigned long sum = 0;
      memset(buffer, 'Z', sizeof buffer);
      memcpy(s, texts[t], n + 1);
      printf("%u/%u: strlen %u strnlen %u %u", t, off, (unsigned)strlen(s), (unsigned)strnlen(s, 5),
             (unsigned)strnlen(s, 100));
      /* Searching for 0 finds the terminator, at offset n. 0x80 is converted to char first, so it
         matches the \x80 byte. */
      printf(" chr %ld %ld %ld rchr %ld %ld", at(strchr(s, 'o'), s), at(strchr(s, 0), s),
             at(strchr(s, 0x80), s), at(strrchr(s, 'o'), s), at(strrchr(s, 0), s));
      /* strchrnul gives the terminator where strchr gives null: 'q' in "hello, world" yields 12.
         rawmemchr has no bound, so the byte sought must be present, as the terminator is. */
      printf(" chrnul %ld %ld raw %ld", at(strchrnul(s, 'q'), s), at(strchrnul(s, '!'), s),
             at(rawmemchr(s, 0), s));
      /* No text contains 'Z' but the padding does, so an offset other than -1 in the last search
         means bytes outside the text were read. */
      printf(" mchr %ld %ld mrchr %ld %ld", at(memchr(s, 'a', n), s), at(memchr(s, 0xff, n + 1), s),
             at(memrchr(s, 'a', n), s), at(memrchr(s, 'Z', n), s));
      printf(" spn %u %u cspn %u %u", (unsigned)strspn(s, "abcdefghijklmnopqrstuvwxyz"),
             (unsigned)strspn(s, "a"), (unsigned)strcspn(s, " ,"), (unsigned)strcspn(s, ""));
      printf(" str %ld %ld %ld mem %ld %ld", at(strstr(s, "o"), s), at(strstr(s, "lazy"), s),
             at(strstr(s, ""), s), at(memmem(s, n, "ab", 2), s), at(memmem(s, n, "", 0), s));
      /* This loop comes after the string calls because its moves can overwrite the terminator of
         s; from here on lengths alone bound the work. */
      for (len = 0; len <= n + 1 && len < 48; len += 3) {
        /* The destination offset varies from 0 to 6 separately from the source's, so the two are
           often misaligned to one another: off 1 and len 3 give 8 % 7 = 1, off 2 and len 3 give 6. */
        unsigned o2 = (off * 5 + len) % 7;
        char *d = other + o2;
        memset(other, '#', sizeof other);
        memcpy(d, s, len);
        /* d[len] is the byte just past the copy and must still be '#'. Multiplying by 31 makes the
           sum depend on order; it wraps at the width of unsigned long, so sums compare only
           between builds where that width agrees. */
        sum = sum * 31 + (unsigned long)sign(memcmp(d, s, len)) +
              (unsigned long)(unsigned char)d[len] * 7;
        /* The first move overlaps upwards and must copy from the end, the second downwards and
           must copy from the start. Together they leave s[len] holding a copy of s[len - 1], which
           longer lengths then see. */
        memmove(buffer + off + 1, buffer + off, len);
        memmove(buffer + off, buffer + off + 1, len);
        sum = sum * 31 + (unsigned long)sign(memcmp(buffer + off, s, len));
        memmove(d + 2, d, len);
        sum = sum * 31 + (unsigned long)sign(memcmp(d + 2, s, len));
        sum = sum * 31 + (unsigned long)at(mempcpy(d, s, len), d);
        memset(d, 'm', len);
        /* For len 0 the index stays at 0, as len - 1 would wrap to a huge unsigned value. */
        sum = sum * 31 + (unsigned long)(unsigned char)d[len ? len - 1 : 0] +
              (unsigned long)(unsigned char)d[len];
      }
      printf(" sum %lu\n", sum);
    }
  }
}

static void compare_rows(void) {
  static const char *const pairs[][2] = {
      {"", ""},
      {"a", ""},
      {"", "a"},
      {"abc", "abd"},
      {"abc", "ab"},
      {"abc\x80", "abc\x01"},
      {"same text here", "same text here"},
      {"0123456789abcdefX", "0123456789abcdefY"},
      {"\xff", "\x01"},
      {"ABC", "abc"},
      {"file10", "file9"},
      {"a01", "a1"},
  };
  static char left[64], right[64];
  unsigned p, off;
  for (p = 0; p < sizeof pairs / sizeof pairs[0]; p++)
    for (off = 0; off < 5; off++) {
      /* The right offsets run 0, 3, 1, 4, 2 against 0 to 4 on the left, so the two sides share an
         offset only in the first round. */
      char *l = left + off, *r = right + (off * 3) % 5;
      strcpy(l, pairs[p][0]);
      strcpy(r, pairs[p][1]);
      /* memcmp stops at the shorter length, so "abc" and "ab" compare equal there while strcmp
         gives 1. */
      printf("cmp \"%s\" \"%s\" %u: %d %d %d %d %d", pairs[p][0], pairs[p][1], off,
             sign(strcmp(l, r)), sign(strncmp(l, r, 3)), sign(strncmp(l, r, 0)),
             sign(memcmp(l, r, strlen(l) < strlen(r) ? strlen(l) : strlen(r))),
             sign(strcoll(l, r)));
#ifndef UCLIBC_STRING_GENERIC
      /* "file10" sorts before "file9" for strcmp but after it for strverscmp, which compares digit
         runs as numbers. */
      printf(" case %d %d vers %d bcmp %d", sign(strcasecmp(l, r)), sign(strncasecmp(l, r, 2)),
             sign(strverscmp(l, r)), bcmp(l, r, strlen(l)) != 0);
#endif
      printf("\n");
    }
}

static void copy_rows(void) {
  char buffer[64];
  char *p, *save, *tokens;
  unsigned k;
  strcpy(buffer, "abc");
  strcat(buffer, "defgh");
  strncat(buffer, "ijklmnop", 3);
  strncat(buffer, "", 3);
  printf("cat \"%s\"\n", buffer);
  memset(buffer, '#', sizeof buffer);
  strncpy(buffer, "xy", 6);
  printf("ncpy %d %d %d %d %c\n", buffer[0], buffer[2], buffer[5], buffer[6], buffer[6]);
  /* Four characters fill the count, so no terminator is written; the zeros padded by the previous
     strncpy and the %.6s bound end the text. */
  strncpy(buffer, "longer text", 4);
  printf("ncpy \"%.6s\"\n", buffer);
  strcpy(buffer, " ,a,b,,c d, ");
  tokens = buffer;
  printf("strtok_r:");
  for (p = strtok_r(tokens, " ,", &save); p; p = strtok_r(NULL, " ,", &save))
    printf(" \"%s\"", p);
  strcpy(buffer, "a,b,,c");
  tokens = buffer;
  printf("\nstrsep:");
  for (k = 0; k < 6; k++) {
    /* Unlike strtok_r, strsep yields an empty token between adjacent commas. "a,b,,c" gives a, b,
       an empty one and c, then null twice. */
    p = strsep(&tokens, ",");
    printf(" %s", p ? p : "(null)");
  }
  printf("\n");
#ifndef UCLIBC_STRING_GENERIC
  {
    static const char *const paths[] = {"/usr/lib", "/usr/", "usr",      "/",    "",
                                        ".",        "..",    "//a//b//", "a/b/c"};
    char small[6];
    size_t n;
    strcpy(buffer, " ,a,b,,c d, ");
    printf("strtok:");
    for (p = strtok(buffer, " ,"); p; p = strtok(NULL, " ,"))
      printf(" \"%s\"", p);
    {
      static const char hello[] = "hello world", upper[] = "Hello World";
      printf("\npbrk %ld casestr %ld\n", at(strpbrk(hello, "ow"), hello),
             at(strcasestr(upper, "WOR"), upper));
    }
    p = stpcpy(buffer, "stp");
    p = stpcpy(p, "cpy");
    printf("stpcpy \"%s\" %ld", buffer, at(p, buffer));
    memset(buffer, '#', sizeof buffer);
    /* stpncpy returns the first padding zero, offset 2; the next call finds no room for one and
       returns offset 3. */
    p = stpncpy(buffer, "ab", 5);
    printf(" stpncpy %ld %d %d", at(p, buffer), buffer[4], buffer[5]);
    p = stpncpy(buffer, "abcdef", 3);
    printf(" %ld\n", at(p, buffer));
    /* strlcpy returns the source length, 15, while storing "too l". strlcat then has no room and
       returns 5 + 3 = 8. */
    n = strlcpy(small, "too long for it", sizeof small);
    printf("strlcpy %u \"%s\"", (unsigned)n, small);
    n = strlcat(small, "xyz", sizeof small);
    printf(" strlcat %u \"%s\"", (unsigned)n, small);
    n = strxfrm(small, "ab", sizeof small);
    printf(" strxfrm %u \"%s\"\n", (unsigned)n, small);
    p = memccpy(buffer, "copy until: here", ':', 40);
    printf("memccpy %ld %ld\n", at(p, buffer), at(memccpy(buffer, "none", '!', 4), buffer));
    p = strdup("duplicate");
    printf("strdup \"%s\"", p);
    free(p);
    p = strndup("duplicate", 3);
    printf(" strndup \"%s\"\n", p);
    free(p);
    for (k = 0; k < sizeof paths / sizeof paths[0]; k++) {
      strcpy(buffer, paths[k]);
      /* Both functions may cut the string in place and return a pointer into it, so the base name
         is printed before dirname runs on the same buffer. */
      printf("path \"%s\": basename \"%s\"", paths[k], basename(buffer));
      printf(" dirname \"%s\"\n", dirname(buffer));
    }
    memset(buffer, 'q', 10);
    bzero(buffer, 3);
    /* bcopy takes the source first. No terminator follows xyz, hence the %.3s below. */
    bcopy("xyz", buffer + 5, 3);
    {
      static const char banana[] = "banana";
      printf("bzero %d %d bcopy %.3s index %ld rindex %ld\n", buffer[2], buffer[3], buffer + 5,
             at(index(banana, 'n'), banana), at(rindex(banana, 'n'), banana));
    }
    /* Positions count from 1, and 0 means no bit is set: 0x1000 gives 13 and bit 40 gives 41. */
    printf("ffs %d %d %d %d ffsll %d %d\n", ffs(0), ffs(1), ffs(0x80000000), ffs(0x1000), ffsll(0),
           ffsll(1LL << 40));
    for (k = 0; k < 5; k++) {
      static const int errors[] = {0, 1, 2, 34, 9999};
      printf("strerror %d: %s\n", errors[k], strerror(errors[k]));
    }
  }
#endif
}

#ifndef UCLIBC_STRING_GENERIC
static void wide_rows(void) {
  static const wchar_t hello[] = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', 0};
  static const wchar_t world[] = {'w', 'o', 'r', 0};
  static const wchar_t upper[] = {'H', 'E', 'L', 'L', 'O', 0};
  static const wchar_t high[] = {'a', 0x100, 0x7fff, 0xfffe, 0};
  static const wchar_t spaces[] = {' ', ',', 0};
  wchar_t buffer[40], *p, *save;
  static const wchar_t line[] = {' ', 'a', ',', 'b', ' ', ',', 'c', 0};
  unsigned k;
  printf("wcslen %u %u wcsnlen %u", (unsigned)wcslen(hello), (unsigned)wcslen(high),
         (unsigned)wcsnlen(hello, 4));
  /* The results are subtracted without a null check, so the characters sought must occur in the
     arrays. */
  printf(" wcschr %ld %ld wcsrchr %ld", (long)(wcschr(hello, 'o') - hello),
         (long)(wcschr(high, 0xfffe) - high), (long)(wcsrchr(hello, 'o') - hello));
  printf(" wcsstr %ld %d", (long)(wcsstr(hello, world) - hello), wcsstr(world, hello) == NULL);
  printf(" wcsspn %u wcscspn %u wcspbrk %ld\n", (unsigned)wcsspn(hello, upper),
         (unsigned)wcscspn(hello, spaces), (long)(wcspbrk(hello, world) - hello));
  printf("wcscmp %d %d %d wcsncmp %d wcscasecmp %d %d wmemcmp %d\n", sign(wcscmp(hello, world)),
         sign(wcscmp(high, hello)), sign(wcscmp(hello, hello)), sign(wcsncmp(hello, upper, 0)),
         sign(wcscasecmp(hello, upper)), sign(wcsncasecmp(hello, upper, 5)),
         sign(wmemcmp(high, hello, 2)));
  wcscpy(buffer, hello);
  wcscat(buffer, world);
  wcsncat(buffer, high, 2);
  printf("wcscat:");
  for (k = 0; buffer[k]; k++)
    printf(" %lu", (unsigned long)buffer[k]);
  wmemset(buffer, 0x1234, 5);
  /* Source and destination overlap by three elements, so buffer[4] must still read 0x1234, printed
     as 4660. */
  wmemmove(buffer + 1, buffer, 4);
  wmemcpy(buffer + 10, high, 5);
  p = wcpcpy(buffer + 20, world);
  printf(" wmemset %lu wmem %lu %ld", (unsigned long)buffer[4], (unsigned long)buffer[11],
         (long)(p - buffer));
  printf(" wmemchr %ld\n", (long)((wchar_t *)wmemchr(buffer + 10, 0x7fff, 5) - buffer));
  wcscpy(buffer, line);
  printf("wcstok:");
  for (p = wcstok(buffer, spaces, &save); p; p = wcstok(NULL, spaces, &save))
    printf(" %lu", (unsigned long)*p);
  p = wcsdup(hello);
  printf(" wcsdup %d", wcscmp(p, hello));
  free(p);
  printf(" wcsxfrm %u\n", (unsigned)wcsxfrm(buffer, hello, 40));
}
#endif

int main(void) {
  mem_rows();
  compare_rows();
  copy_rows();
#ifndef UCLIBC_STRING_GENERIC
  wide_rows();
#endif
  return 0;
}
