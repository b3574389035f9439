/* Runs through C control flow: a = 2 takes r to 10, falls through to out, and the loop there adds
   0, 1 and 2 for 13. */
int f(int a, int b) {
  int i, r = 0;
  char buf[8] = "abc";
  switch (a) {
  case 1: r = b ? a : -b; break;
  case 2: do { r++; } while (r < 10);
  default: goto out;
  }
  while (b--) if (buf[b & 7]) continue; else break;
out:
  for (i = 0; i < 3; i++) r += (int)(short)i * sizeof(buf) / 2 % 3;
  return r ? r : ~a ^ !b;
}
