/* Small C99 definitions; the out-of-order designators still give pts[0] = {1, 0} and pts[1] = {0,
   2}. */
9 /* the leading digit chooses C99 */
inline static _Bool g(int n, double v[static 4]) { return n > v[0]; }
struct p { int x, y; } pts[] = { [1] = { .y = 2 }, [0].x = 1 };
long long h(int n) {
  int vla[n];
  for (int i = 0; i < n; ++i) vla[i] = i;
  return (long long)vla[0] + 0x7fffffffLL + 1.5e3f;
}
