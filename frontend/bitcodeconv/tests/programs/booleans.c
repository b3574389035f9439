/* _Bool increments (++ sets, -- toggles; old and new values) and compound assignments
   (the result converted to 0 or 1), through names, pointers with side effects and as
   values of expressions. */
int printf(const char *format, ...);
_Bool g;
int main(void) {
  _Bool b = 0, c;
  _Bool arr[2] = { 0, 1 };
  _Bool *p = arr;
  int r = 0;
  c = b++; r = r * 10 + c + b * 2;
  c = b++; r = r * 10 + c + b * 2;
  c = b--; r = r * 10 + c + b * 2;
  c = b--; r = r * 10 + c + b * 2;
  c = --b; r = r * 10 + c + b * 2;
  c = ++b; r = r * 10 + c + b * 2;
  b--; b--; g++; ++g;
  printf("%d %d %d\n", r, b, g);
  b = 0; b += 2; printf("%d", b); b -= 1; printf("%d", b); b *= 5; printf("%d", b); b -= 1; printf("%d", b);
  b |= 4; printf("%d", b); b &= 2; printf("%d", b); b ^= 1; printf("%d", b); b += 0.5; printf("%d", b);
  b = 1; b += p != 0; printf("%d", b); b /= 1; printf("%d", b); b <<= 3; printf("%d", b); b >>= 1; printf("%d\n", b);
  (*p++)++; (*p++)--;
  printf("%d %d\n", arr[0], arr[1]);
  _Bool v = 0;
  int w = (v += 3);
  w = w * 10 + (v -= 1);
  w = w * 10 + (v ^= 1);
  printf("%d %d\n", w, v);
  return 0;
}
