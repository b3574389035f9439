/* Calls newlib's regular expressions (regcomp, regexec, regerror, regfree), basic and
   extended, with and without case, over texts; prints the matches' offsets and the error
   codes and messages. */
#include <sys/types.h>
#include <regex.h>
#include <string.h>

/* Compiles each pattern and runs those that compile over all the texts, printing codes, messages
   and match offsets. A pattern that fails to compile prints its error and is skipped, so only
   compiled ones reach regexec and regfree. */
int printf(const char *, ...);

static const char *const patterns[][2] = {
  /* flags: b basic, e extended, i ignoring case, n newline, s no subexpressions */
  {"b", "abc"}, {"b", "a*b"}, {"b", "^a.c$"}, {"b", "\\(ab\\)*c"}, {"b", "a\\{2,3\\}"}, {"b", "[[:digit:]]\\+"},
  {"b", "\\(a\\)\\1"}, {"b", "[]a]"}, {"b", "[^a-c]"}, {"b", "x\\|y"}, {"e", "(a|b)+c"}, {"e", "a{2}"},
  {"e", "^(foo|bar)baz$"}, {"e", "[[:alpha:]]+[[:space:]]*[0-9]?"}, {"e", "(a*)(b*)(c*)"}, {"e", "a+?"},
  {"e", "((x)|(y))z"}, {"e", "[a-z]+@[a-z]+\\.(com|org)"}, {"ei", "HeLLo"}, {"ei", "[A-C]+"},
  {"en", "^b"}, {"en", "a$"}, {"es", "b+"}, {"e", "(ab|a)(bc|c)"}, {"e", "x*"}, {"e", "[[.hyphen.]]"},
  {"e", "[[=a=]]"}, {"e", "()"}, {"e", "a**"},
  /* Errors. */
  {"e", "("}, {"e", "a)"}, {"e", "[a"}, {"e", "a{1"}, {"e", "a{2,1}"}, {"b", "\\(a"}, {"e", "*a"},
  {"e", "[[:nope:]]"}, {"b", "a\\"}, {"e", "[z-a]"}, {"b", "\\1"}, {"e", ""},
};
static const char *const texts[] = {"", "abc", "xabcx", "aab", "aaab", "abababc", "aaa", "123 abc", "foobaz",
                                    "barbaz", "foobarbaz", "hello HELLO", "a\nb\nab", "bbb", "abc@site.org!",
                                    "xz yz", "-", "cCbBaA"};

static void regexes(void) {
  unsigned i, j, k;
  for (i = 0; i < sizeof patterns / sizeof patterns[0]; ++i) {
    regex_t re;
    int flags = 0, rc;
    const char *f;
    char message[100];
    /* Combines the letters into one flag word: "ei" gives REG_EXTENDED | REG_ICASE. The letter b
       adds nothing, since basic syntax is what regcomp uses without flags. */
    for (f = patterns[i][0]; *f; ++f)
      flags |= *f == 'e' ? REG_EXTENDED : *f == 'i' ? REG_ICASE : *f == 'n' ? REG_NEWLINE : *f == 's' ? REG_NOSUB : 0;
    rc = regcomp(&re, patterns[i][1], flags);
    /* After a failed regcomp the contents of re are undefined, so a null pointer is passed
       instead. */
    regerror(rc, rc ? 0 : &re, message, sizeof message);
    printf("/%s/%s: regcomp %d \"%s\"", patterns[i][1], patterns[i][0], rc, message);
    if (rc != 0) {
      printf("\n");
      continue;
    }
    printf(" nsub %d\n", (int)re.re_nsub);
    for (j = 0; j < sizeof texts / sizeof texts[0]; ++j) {
      /* Entry 0 is the whole match and the rest are subexpressions. For ((x)|(y))z on "xz yz" the
         output is [0,2] [0,1] [0,1] [-1,-1], the last being the branch not taken. */
      regmatch_t m[5];
      rc = regexec(&re, texts[j], 5, m, 0);
      printf("  \"%s\": %d", texts[j], rc);
      if (rc == 0 && !(flags & REG_NOSUB))
        for (k = 0; k < 5 && k <= re.re_nsub; ++k)
          printf(" [%d,%d]", (int)m[k].rm_so, (int)m[k].rm_eo);
      /* REG_NOTBOL stops ^ from matching at the start of the text, so ^a.c$ matches "abc" above
         but not here. A count of 0 allows the null match array. */
      rc = regexec(&re, texts[j], 0, 0, REG_NOTBOL);
      printf(" notbol %d\n", rc);
    }
    regfree(&re);
  }
  {
    char small[8];
    /* The return value is the size the full message needs, including its zero, while at most seven
       characters and a zero are stored. */
    size_t n = regerror(REG_BADPAT, 0, small, sizeof small);
    printf("regerror small: %lu \"%s\"\n", (unsigned long)n, small);
  }
}

int main(void) {
  regexes();
  return 0;
}
