/* uClibc's wide-character and multibyte conversions in the C locale (7-bit): mbrtowc,
   wcrtomb, mbrlen, mbsinit, btowc, wctob, the string forms (mbsrtowcs, wcsrtombs and their
   n forms), the stdlib forms (mblen, mbtowc, wctomb, mbstowcs, wcstombs), wcwidth and
   wcswidth; the classification and case of <wctype.h>, over characters of the basic
   plane (wchar_t is 16 bits in the QK500 model). Wide characters print as
   numbers; lengths (size_t) as signed numbers, so (size_t)-1 and -2 show as such. */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <wctype.h>

static void print_wide(const wchar_t *w, size_t n) {
  size_t i;
  for (i = 0; i < n; i++)
    printf(" %lu", (unsigned long)w[i]);
}

static const char *const narrow[] = {"",     "a",          "abc",  "A\tZ~", "\x7f",
                                     "\x80", "ab\xc3\xa9", "\xff", "x\0y"};
int main(void) {
  unsigned i;
  int c;
  for (i = 0; i < sizeof narrow / sizeof narrow[0]; i++) {
    const char *s = narrow[i];
    size_t n = strlen(s) + 1, r;
    mbstate_t st;
    wchar_t wc;
    memset(&st, 0, sizeof st);
    printf("mbrtowc \"%s\":", s);
    while (n > 0) {
      wc = 0xbeef;
      errno = 0;
      r = mbrtowc(&wc, s, n, &st);
      printf(" [%ld %lu %d]", (long)r, (unsigned long)wc, errno);
      if (r == 0 || r == (size_t)-1 || r == (size_t)-2)
        break;
      s += r;
      n -= r;
    }
    printf(" mbrlen %ld mblen %d", (long)mbrlen(narrow[i], strlen(narrow[i]), NULL),
           mblen(narrow[i], 4));
    printf(" init %d\n", mbsinit(&st));
  }
  for (i = 0; i < sizeof narrow / sizeof narrow[0]; i++) {
    const char *s = narrow[i];
    const char *p = s;
    wchar_t w[16];
    mbstate_t st;
    size_t r;
    memset(&st, 0, sizeof st);
    memset(w, 0, sizeof w);
    errno = 0;
    r = mbsrtowcs(w, &p, 16, &st);
    printf("mbsrtowcs \"%s\": %ld %d %s", s, (long)r, errno, p == NULL ? "end" : "stopped");
    if (r != (size_t)-1)
      print_wide(w, r);
    p = s;
    errno = 0;
    r = mbsnrtowcs(w, &p, 2, 16, &st);
    printf(" n %ld %d", (long)r, errno);
    errno = 0;
    r = mbstowcs(w, s, 16);
    printf(" mbstowcs %ld %d", (long)r, errno);
    r = mbstowcs(NULL, s, 0);
    printf(" count %ld\n", (long)r);
  }
  {
    static const wchar_t wides[][6] = {{'h', 'i', 0},       {0},         {'a', 0x7f, 0},
                                       {'a', 0x80, 'b', 0}, {0x20ac, 0}, {'x', 'y', 'z', 0}};
    for (i = 0; i < sizeof wides / sizeof wides[0]; i++) {
      char out[16];
      const wchar_t *p = wides[i];
      mbstate_t st;
      size_t r;
      memset(&st, 0, sizeof st);
      memset(out, '#', sizeof out);
      errno = 0;
      r = wcsrtombs(out, &p, sizeof out, &st);
      printf("wcsrtombs %u: %ld %d %s", i, (long)r, errno, p == NULL ? "end" : "stopped");
      if (r != (size_t)-1)
        printf(" \"%s\"", out);
      p = wides[i];
      errno = 0;
      r = wcsnrtombs(out, &p, 1, sizeof out, &st);
      printf(" n %ld %d", (long)r, errno);
      p = wides[i];
      r = wcsrtombs(out, &p, 2, &st);
      printf(" short %ld %s", (long)r, p == NULL ? "end" : "stopped");
      errno = 0;
      r = wcstombs(out, wides[i], sizeof out);
      printf(" wcstombs %ld %d", (long)r, errno);
      printf(" count %ld", (long)wcstombs(NULL, wides[i], 0));
      printf(" wcswidth %d\n", wcswidth(wides[i], 6));
    }
  }
  {
    static const unsigned long chars[] = {0, 'A', 0x7f, 0x80, 0xe9, 0x20ac, 0xffff};
    for (i = 0; i < sizeof chars / sizeof chars[0]; i++) {
      char out[8];
      mbstate_t st;
      size_t r;
      int n;
      memset(&st, 0, sizeof st);
      errno = 0;
      r = wcrtomb(out, (wchar_t)chars[i], &st);
      printf("wcrtomb %lu: %ld %d", chars[i], (long)r, errno);
      errno = 0;
      n = wctomb(out, (wchar_t)chars[i]);
      printf(" wctomb %d %d", n, errno);
      printf(" wctob %d", wctob((wint_t)chars[i]));
      printf(" wcwidth %d\n", wcwidth((wchar_t)chars[i]));
    }
    printf("wcrtomb NULL: %ld\n", (long)wcrtomb(NULL, 'x', NULL));
    printf("wctomb NULL: %d\n", wctomb(NULL, 0));
    for (c = -1; c < 260; c += 37)
      printf("btowc %d: %ld\n", c, (long)btowc(c));
  }
  {
    static const unsigned long chars[] = {'a',   'Z',    '5',    ' ',    '\t',  '_',
                                          '\n',  0x7f,   0xc0,   0xe9,   0x3b1, 0x391,
                                          0x400, 0x20ac, 0x3000, 0xff21, WEOF};
    static const char *const classes[] = {"alnum", "alpha",  "blank", "cntrl", "digit",
                                          "graph", "lower",  "print", "punct", "space",
                                          "upper", "xdigit", "nope"};
    for (i = 0; i < sizeof chars / sizeof chars[0]; i++) {
      wint_t wc = (wint_t)chars[i];
      unsigned k;
      printf("wctype %lu:", chars[i]);
      printf(" %d%d%d%d%d%d%d%d%d%d%d%d", !!iswalnum(wc), !!iswalpha(wc), !!iswblank(wc),
             !!iswcntrl(wc), !!iswdigit(wc), !!iswgraph(wc), !!iswlower(wc), !!iswprint(wc),
             !!iswpunct(wc), !!iswspace(wc), !!iswupper(wc), !!iswxdigit(wc));
      printf(" ");
      for (k = 0; k < sizeof classes / sizeof classes[0]; k++)
        printf("%d", !!iswctype(wc, wctype(classes[k])));
      printf(" upper %lu lower %lu", (unsigned long)towupper(wc), (unsigned long)towlower(wc));
      printf(" trans %lu %lu %lu\n", (unsigned long)towctrans(wc, wctrans("toupper")),
             (unsigned long)towctrans(wc, wctrans("tolower")), (unsigned long)wctrans("nope"));
    }
  }
  return 0;
}
