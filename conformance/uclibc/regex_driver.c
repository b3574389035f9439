/* uClibc's regular expressions: each pattern compiled with its flags, matched against its
   subjects; prints the result codes, the number of subexpressions, each match's offsets,
   and the error messages. */
#include <regex.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Drives the matcher through two interfaces. The rows go through regcomp, regexec and regfree, one
   compiled pattern serving all the subjects of its row, and a pattern that does not compile prints
   its regerror text instead. The second half uses the GNU calls, where the syntax is a global
   setting read at compile time, so re_set_syntax must come before re_compile_pattern. Matches are
   printed as start and end offsets, the end being exclusive. */
struct row {
  const char *pattern;
  int cflags;
  const char *subjects[4];
  int eflags;
};

#define E REG_EXTENDED
/* Rows with fewer than four subjects leave the rest NULL, which ends the subject loop. Without E a
   pattern is a basic expression, where groups and intervals are written with backslashes, doubled
   here for C. */
static const struct row rows[] = {
    {"abc", 0, {"abc", "xabcx", "ab", "ABC"}, 0},
    {"a*b", 0, {"b", "aaab", "xaab", "aaa"}, 0},
    {"^a.c$", 0, {"abc", "a\nc", "abcd", ""}, 0},
    {"\\(a*\\)\\(b\\)\\1", 0, {"aabaa", "abab", "b", "aab"}, 0},
    {"(a|b)+c", E, {"ababc", "c", "xbbc", "aab"}, 0},
    {"([0-9]+)-([0-9]+)", E, {"tel 555-1234 x", "12-", "-3", "1-2-3"}, 0},
    {"x{2,3}", E, {"x", "xx", "xxxx", "axxxb"}, 0},
    {"a\\{2\\}b", 0, {"aab", "ab", "aaab", ""}, 0},
    {"[[:alpha:]][[:digit:]]*", E, {"a123", "9a9", "--", "Z"}, 0},
    {"[^a-c]+", E, {"abcdef", "aaa", "xyz", "cab!"}, 0},
    {"[]a-]+", E, {"-]a", "b", "x]]y", ""}, 0},
    {"hello", REG_ICASE, {"HeLLo world", "hell", "say HELLO", "h e l l o"}, 0},
    {"[a-z]+", E | REG_ICASE, {"ABC def", "123", "MiXeD9", ""}, 0},
    {"^b", REG_NEWLINE, {"a\nb", "b", "ab", "\n\nb"}, 0},
    {"a$", REG_NEWLINE, {"a\nb", "ba", "b\n", "aa\na"}, 0},
    {"a.b", REG_NEWLINE, {"a\nb", "axb", "a\n\nb", "ab"}, 0},
    {"^abc", 0, {"abc", "xabc", "", "abcabc"}, REG_NOTBOL},
    {"c$", 0, {"abc", "c\n", "cc", ""}, REG_NOTEOL},
    {"(a)(b)?(c)", E | REG_NOSUB, {"ac", "abc", "b", "xxabcx"}, 0},
    {"(a*)*", E, {"aaa", "b", "", "aab"}, 0},
    {"(a|ab)(c|bcd)(d*)", E, {"abcd", "abcdd", "acd", "abd"}, 0},
    {"\\<word\\>", 0, {"a word here", "swordfish", "word", "words word"}, 0},
    {"\\bfo+\\B", E, {"foo", "fooo bar", "afoo", "foox"}, 0},
    {"\\w+@\\w+\\.com", E, {"mail bob@host.com now", "@x.com", "a@b.org", "x@y.com"}, 0},
    {"(.)(.)(.)(.)(.)(.)(.)(.)(.)\\9",
     E,
     {"abcdefghii", "abcdefghij", "aaaaaaaaaa", "1234567899"},
     0},
    {"[[.hyphen.]]", E, {"a-b", "ab", "-", ""}, 0},
    {"[[=a=]]b", E, {"ab", "bb", "aab", ""}, 0},
    {"a|b|c|", E, {"x", "b", "", "cba"}, 0},
    {"(^|[ ])cat([ ]|$)", E, {"cat", "a cat sat", "concat", "cat "}, 0},
    {"[0-9]{4}-[0-9]{2}-[0-9]{2}", E, {"2024-01-31", "24-1-3", "on 1999-12-31.", "12345-67-89"}, 0},
    /* Errors. */
    {"a\\{1", 0, {"a"}, 0},
    {"(ab", E, {"ab"}, 0},
    {"ab)", E, {"ab"}, 0},
    {"[abc", E, {"a"}, 0},
    {"[[:nope:]]", E, {"a"}, 0},
    {"a{3,1}", E, {"a"}, 0},
    {"*a", E, {"a"}, 0},
    {"\\1", 0, {"a"}, 0},
    {"x\\", 0, {"x"}, 0},
    {"a{99999}", E, {"a"}, 0},
    {"[z-a]", E, {"a"}, 0},
    {"[[.nope.]]", E, {"a"}, 0},
    /* Deeper matching: nested groups with back-references, alternations whose longest match
       the engine must find, intervals on groups, long subjects. */
    {"((a|b)*)c\\1", E, {"ababcabab", "abcab", "cc", "bbbbcbbbb"}, 0},
    {"(a(b(c(d)?)?)?)+", E, {"abcdabcab", "aaa", "abcd", "dcba"}, 0},
    {"(wee|week)(knights|night)", E, {"weeknights", "weeknight", "weknights", "weekknights"}, 0},
    {"(a|ab|abc)(bcd|cd|d)*", E, {"abcd", "abcdbcd", "abd", "acdcd"}, 0},
    {"([ab]{2,3}){2}", E, {"ababab", "abab", "aaaaaaa", "ab"}, 0},
    {"^(.*),(.*),(.*)$", E, {"one,two,three", ",,", "a,b", "x,y,z,w"}, 0},
    {"(.*)(.*)(.*)\\3\\2\\1", E, {"abccba", "abcabc", "aa", "xyzzyx"}, 0},
    {"\\(a\\)*\\1", 0, {"aaaa", "b", "a", "aab"}, 0},
    {"[^[:space:]]+[[:space:]]+[[:punct:]]", E, {"word  !", "a\t\t,", "nospace!", "  ?"}, 0},
    {"(x|xy)(z|yz)*$", E, {"xyz", "xyzyz", "xz", "xyzz"}, 0},
    {"a{0}b{1,}c{,2}", E, {"bbbcc", "abc", "ccc", "bc"}, 0},
    {"(foo)\\1*(bar)\\2?", E | REG_ICASE, {"FOOfoobarBAR", "foobar", "FoOfOoBaR", "barbar"}, 0},
    {"[a-f0-9]{8}(-[a-f0-9]{4}){3}-[a-f0-9]{12}",
     E | REG_ICASE,
     {"id 123E4567-e89b-12d3-a456-426614174000 ok", "123e4567-e89b-12d3-a456",
      "g23e4567-e89b-12d3-a456-426614174000", "00000000-0000-0000-0000-000000000000"},
     0},
    {"(a*)+b",
     E,
     {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "aaaaaaaaaaaaaaaaaaaaaaaaac", "b", ""},
     0},
    {"(.)\\1(.)\\2(.)\\3", E, {"aabbcc", "abcabc", "xxyyzzz", "aabbc"}, 0},
    {"^[^\n]*$", REG_NEWLINE | E, {"line one\nline two", "", "\n", "x\ny\nz"}, REG_NOTBOL},
};

int main(void) {
  unsigned i, j;
  for (i = 0; i < sizeof rows / sizeof rows[0]; i++) {
    const struct row *r = &rows[i];
    regex_t re;
    char message[128];
    int code = regcomp(&re, r->pattern, r->cflags);
    printf("/%s/ %d: ", r->pattern, r->cflags);
    /* A failed regcomp leaves nothing to match with or to free, so the row ends here. The length
       from regerror counts the terminating null. */
    if (code != 0) {
      size_t length = regerror(code, &re, message, sizeof message);
      printf("regcomp %d \"%s\" (%u)\n", code, message, (unsigned)length);
      continue;
    }
    printf("%u groups\n", (unsigned)re.re_nsub);
    /* The count is tested before the pointer, so a full row of four does not read past the array. */
    for (j = 0; j < 4 && r->subjects[j]; j++) {
      regmatch_t m[12];
      unsigned k;
      /* The fill makes a slot that regexec did not write stand out as 1431655765, which is
         0x55555555, and keeps the output the same from run to run. */
      memset(m, 0x55, sizeof m);
      code = regexec(&re, r->subjects[j], 12, m, r->eflags);
      printf("  \"%s\": %d", r->subjects[j], code);
      /* Under REG_NOSUB regexec reports no offsets, so printing m would show only the fill.
         Otherwise slot 0 is the whole match and the groups follow: ([0-9]+)-([0-9]+) on "tel
         555-1234 x" gives 4,12 then 4,7 and 8,12. A group that took no part prints -1,-1. The
         bound of 12 keeps k inside m whatever the pattern's group count. */
      if (code == 0 && !(r->cflags & REG_NOSUB))
        for (k = 0; k <= re.re_nsub && k < 12; k++)
          printf(" %d,%d", (int)m[k].rm_so, (int)m[k].rm_eo);
      printf("\n");
    }
    /* The compiled pattern is shared by all subjects of the row, so it is released only after the
       last one. */
    regfree(&re);
  }
  {
    /* regerror with a short buffer and without one. */
    regex_t re;
    char small[8];
    int code = regcomp(&re, "(", REG_EXTENDED);
    /* With no buffer regerror only reports the size the message needs. The next call has room for
       seven characters and the null, cuts the message to fit, and still returns the full size, so
       the two numbers must agree. */
    size_t need = regerror(code, &re, NULL, 0);
    size_t got = regerror(code, &re, small, sizeof small);
    printf("regerror %d: %u %u \"%s\"\n", code, (unsigned)need, (unsigned)got, small);
  }
  {
    /* The GNU interface: re_search and re_match over the registers. */
    struct re_pattern_buffer buf;
    struct re_registers regs;
    const char *error;
    int at;
    memset(&buf, 0, sizeof buf);
    /* Each pattern is written for the syntax beside it: alternation is \| for grep but a bare |
       for egrep. */
    static const struct {
      unsigned long syntax;
      const char *pattern, *subject;
    } gnu[] = {
        {RE_SYNTAX_EMACS, "\\(ab\\)+\\'", "xababab"},
        {RE_SYNTAX_EMACS, "\\`a\\w*\\b", "abc def"},
        {RE_SYNTAX_GREP, "a\\|b", "xxb"},
        {RE_SYNTAX_EGREP, "a+|z?y", "zzy"},
        {RE_SYNTAX_AWK, "[[:digit:]]+\\.", "v12.5"},
        {RE_SYNTAX_POSIX_BASIC, "\\(x\\)\\{2\\}\\1", "axxxb"},
        {RE_SYNTAX_POSIX_MINIMAL_BASIC, "a*b", "caab"},
        {RE_SYNTAX_ED, "\\<w\\S*", "a wordy text"},
        {RE_SYNTAX_SED, "[^ ]* \\(.\\)", "one two"},
    };
    unsigned g;
    for (g = 0; g < sizeof gnu / sizeof gnu[0]; g++) {
      struct re_pattern_buffer b;
      struct re_registers r;
      const char *e;
      int found;
      /* A zeroed buffer tells re_compile_pattern to allocate the storage itself, with no fastmap
         and no translation table. It also marks the registers as not yet allocated, so re_search
         does not read the uninitialised r. */
      memset(&b, 0, sizeof b);
      /* The setting is global and stays in force until the next call, so it is made anew for each
         row before compiling. */
      re_set_syntax(gnu[g].syntax);
      e = re_compile_pattern(gnu[g].pattern, strlen(gnu[g].pattern), &b);
      printf("gnu %u /%s/: %s", g, gnu[g].pattern, e ? e : "ok");
      if (!e) {
        /* The range equals the subject's length, so every start from 0 to the end is tried. The
           result is the start of the match or a negative number: \(ab\)+\' on "xababab" gives 1,
           with registers 1,7. */
        found = re_search(&b, gnu[g].subject, (int)strlen(gnu[g].subject), 0,
                          (int)strlen(gnu[g].subject), &r);
        printf(" %d", found);
        if (found >= 0)
          printf(" %d,%d %u", (int)r.start[0], (int)r.end[0], (unsigned)b.re_nsub);
        /* On a match re_search has allocated both register arrays with malloc, and they belong to
           the caller. regfree releases the pattern but not these. */
        if (found >= 0) {
          free(r.start);
          free(r.end);
        }
      }
      printf("\n");
      regfree(&b);
    }
    memset(&buf, 0, sizeof buf);
    re_set_syntax(RE_SYNTAX_POSIX_EGREP);
    error = re_compile_pattern("b(c+)d", 6, &buf);
    printf("re_compile_pattern: %s\n", error ? error : "ok");
    /* The pattern first fits at 1, covering 1,5 with its group at 2,4. */
    at = re_search(&buf, "abccd abcd", 10, 0, 10, &regs);
    printf("re_search: %d %d,%d %d,%d\n", at, (int)regs.start[0], (int)regs.end[0],
           (int)regs.start[1], (int)regs.end[1]);
    /* A negative range searches backwards, trying starts 9 down to 0. The match found first is
       therefore the later one, at 7, although the forward search stopped at 1. */
    at = re_search(&buf, "abccd abcd", 10, 9, -9, &regs);
    printf("re_search back: %d\n", at);
    /* re_match tries the given position only and returns the length matched, not an offset: 5 for
       the whole of "bcccd". */
    at = re_match(&buf, "bcccd", 5, 0, &regs);
    printf("re_match: %d\n", at);
    /* The buffer already holds a compiled pattern, so this compiles over existing storage, and the
       one regfree below serves both compilations. */
    error = re_compile_pattern("(", 1, &buf);
    printf("re_compile_pattern: %s\n", error ? error : "ok");
    regfree(&buf);
  }
  return 0;
}
