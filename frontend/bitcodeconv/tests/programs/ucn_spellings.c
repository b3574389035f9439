/* Identifiers with universal character names keep the spelling they are written with when
   stringized or pasted, while every spelling of the same characters names one identifier. */
int printf(const char *, ...);

#define h(s) #s
#define str(s) h(s)
#define cat(a, b) a ## b
#define \u00c1\u00e9 7
#define twice(\u00e9) (\u00E9 + \U000000e9)

int \u00C1 = 5;

int main(void) {
  printf("%s %s\n", str(str(\u00c1)), str(str(\u00C1)));
  printf("%s\n", str(str(x\U000000c1y)));
  printf("%s\n", str(str(cat(\u00c1, \u00C1))));
  printf("%d\n", cat(\u00C1, \U000000E9));
  printf("%d %d\n", \u00c1 + \U000000C1, twice(\u00C1));
  return 0;
}
