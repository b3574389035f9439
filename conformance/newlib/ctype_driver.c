/* Calls newlib's character classification and case routines, as macros of its header
   and as functions, for EOF and every unsigned char value in the C locale. */
#include <ctype.h>

int printf(const char *, ...);

int main(void) {
  int c;
  for (c = -1; c < 256; ++c) {
    /* The macros: newlib's table looked up through its header. */
    printf("%d: %d%d%d%d%d%d%d%d%d%d%d", c, isalpha(c) != 0, isupper(c) != 0, islower(c) != 0, isdigit(c) != 0,
           isxdigit(c) != 0, isspace(c) != 0, ispunct(c) != 0, isalnum(c) != 0, isprint(c) != 0, isgraph(c) != 0,
           iscntrl(c) != 0);
    /* The functions. */
    printf(" %d%d%d%d%d%d%d%d%d%d%d%d%d", (isalpha)(c) != 0, (isupper)(c) != 0, (islower)(c) != 0,
           (isdigit)(c) != 0, (isxdigit)(c) != 0, (isspace)(c) != 0, (ispunct)(c) != 0, (isalnum)(c) != 0,
           (isprint)(c) != 0, (isgraph)(c) != 0, (iscntrl)(c) != 0, (isblank)(c) != 0, (isascii)(c) != 0);
    printf(" lower %d upper %d ascii %d macros %d %d\n", (tolower)(c), (toupper)(c), (toascii)(c), tolower(c),
           toupper(c));
  }
  return 0;
}
