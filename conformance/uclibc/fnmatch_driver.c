/* uClibc's GNU fnmatch over a table of patterns and names under each combination of its
   flags (FNM_NOESCAPE, FNM_PATHNAME, FNM_PERIOD, FNM_LEADING_DIR, FNM_CASEFOLD): one
   digit per combination (0 match, 1 no match, other values as they come). Without
   FNM_EXTMATCH, whose patterns fnmatch keeps in alloca's memory (which qkfront's C does
   not have); the extended patterns of the table are plain ones then. */
#include <fnmatch.h>
#include <stdio.h>

static const char *const rows[][2] = {
    {"*", "file"},
    {"*", ".hidden"},
    {"*", "dir/file"},
    {"?", "a"},
    {"?", "/"},
    {"?", ""},
    {"a*b", "ab"},
    {"a*b", "a/b"},
    {"a*b", "axxbxxb"},
    {"*.c", "main.c"},
    {"*.c", ".c"},
    {"*/*.c", "src/main.c"},
    {"*/*.c", "src/.main.c"},
    {"[abc]", "b"},
    {"[!abc]", "b"},
    {"[^abc]", "d"},
    {"[a-z]x", "qx"},
    {"[z-a]", "m"},
    {"[]]", "]"},
    {"[]-a]", "^"},
    {"[[:digit:]]*", "7up"},
    {"[[:alpha:][:digit:]]", "_"},
    {"[[:upper:]]", "a"},
    {"[[:bogus:]]", "a"},
    {"\\*", "*"},
    {"\\*", "\\*"},
    {"a\\", "a\\"},
    {"[\\]]", "]"},
    {"[a", "[a"},
    {"a/", "a/b/c"},
    {"a", "a/b"},
    {"A*", "abc"},
    {"*X*", "xyz"},
    {"/*", "/."},
    {"*/.x", "d/.x"},
    {"+(ab|cd)", "abcd"},
    {"*(a)", ""},
    {"?(x)y", "xy"},
    {"@(foo|bar)", "bar"},
    {"!(foo)", "foo"},
    {"!(foo)", "fob"},
    {"*(a|b)c", "ababc"},
    {"+(a", "a"},
    {"[[.a.]]", "a"},
    {"[[=e=]]", "e"},
    {"", ""},
    {"", "a"},
    {"***a", "aaa"},
    {"a?c", "a.c"},
    {".*", "."},
    {"x/*", "x/.y"},
    {"[.]*", ".z"},
};
static const int flag_bits[] = {FNM_NOESCAPE, FNM_PATHNAME, FNM_PERIOD, FNM_LEADING_DIR,
                                FNM_CASEFOLD};

int main(void) {
  unsigned i, combo;
  for (i = 0; i < sizeof rows / sizeof rows[0]; i++) {
    printf("\"%s\" \"%s\": ", rows[i][0], rows[i][1]);
    for (combo = 0; combo < 32; combo++) {
      int flags = 0, r;
      unsigned b;
      for (b = 0; b < 5; b++)
        if (combo & (1u << b))
          flags |= flag_bits[b];
      r = fnmatch(rows[i][0], rows[i][1], flags);
      if (r == 0 || r == FNM_NOMATCH)
        printf("%d", r != 0);
      else
        printf("(%d)", r);
    }
    printf("\n");
  }
  return 0;
}
