/* Identifiers spelled with universal character names: the short and long forms and either
   case of the hexadecimal digits name one identifier (routines, objects, macros, members). */
int printf(const char *, ...);

static int \u00C0(void) { return 1; }
int \u00e9t\u00E9 = 20;
struct \u00DF { int \u03A9; };
#define \u00c4dd(a, b) ((a) + (b))

int main(void) {
  struct \U000000df s;
  s.\u03a9 = 300;
  printf("%d %d %d\n", \u00c0(), \U000000E9t\u00e9, s.\U000003A9);
  printf("%d\n", \u00C4dd(\u00C0(), 4000));
  return 0;
}
