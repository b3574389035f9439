/* Control statements in combination: continue in do-while, switch inside loops (break
   leaves the switch, continue the loop), nested switches, conditions with side effects,
   goto out of nested loops, loop counters of every width. */
int printf(const char *format, ...);

static int calls;
static int next(int *i) { calls++; return (*i)++ < 6; }

static int nested(int a, int b) {
  switch (a) {
  case 0:
    switch (b) {
    case 0: return 1;
    case 1: break;
    default: return 3;
    }
    return 2;
  case 1:
    return b ? 11 : 10;
  }
  return -1;
}

static int search(int limit) {
  int i, j;
  for (i = 0; i < limit; i++)
    for (j = 0; j < limit; j++)
      if (i * j == 12)
        goto found;
  return -1;
found:
  return i * 100 + j;
}

int main(void) {
  int i = 0, sum = 0, k;
  unsigned u;
  long long wide;
  signed char c;
  do {
    i++;
    if (i % 3 == 0)
      continue;
    sum += i;
  } while (i < 10);
  printf("do-continue %d %d\n", i, sum);
  for (i = 0, sum = 0; i < 12; i++) {
    switch (i % 4) {
    case 0:
      continue;
    case 1:
      sum += 1;
      break;
    case 2:
      sum += 10;
    default:
      sum += 100;
    }
    sum *= 2;
  }
  printf("switch-in-loop %d\n", sum);
  for (i = 0; i < 3; i++)
    for (k = 0; k < 3; k++)
      printf("%d", nested(i, k));
  printf("\n");
  i = 0;
  while (next(&i) && i != 4)
    sum++;
  printf("side-effects %d %d %d\n", i, sum, calls);
  printf("search %d %d\n", search(5), search(3));
  for (u = 5, sum = 0; u-- > 0;)
    sum += u;
  for (wide = 1LL << 40, k = 0; wide > 1000; wide /= 7)
    k++;
  for (c = 120, i = 0; c > 0 && i < 20; c += 3)
    i++;
  printf("counters %d %d %d %d\n", sum, k, i, c);
  for (;;)
    if (++i > 40)
      break;
  while (1) {
    if (i-- < 35)
      break;
  }
  printf("end %d\n", i);
  return 0;
}
