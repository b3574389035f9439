/* Universal character names in wide character constants and wide string literals. */
int printf(const char *, ...);
typedef unsigned short wchar_t;

static const wchar_t greeting[] = L"z\u263A\u00e9\U000000FC!";

int main(void) {
  const wchar_t *joined = L"\u0100" L"b\u20AC";
  int i;
  for (i = 0; i < (int)(sizeof greeting / sizeof greeting[0]); i++)
    printf("%x ", greeting[i]);
  printf("\n%x %x %x %d\n", joined[0], joined[1], joined[2], (int)sizeof(L"\u0100" L"b\u20AC"));
  printf("%x %x\n", (unsigned)L'\u03A9', (unsigned)L'\U0000FFFD');
  return 0;
}
