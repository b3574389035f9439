/* Control statements: if/else chains, the three loops with break and continue, switch with
   fall-through, default and no default, goto and labels, early returns. */
int printf(const char *format, ...);

static int classify(int x) {
  if (x < 0)
    return -1;
  else if (x == 0)
    return 0;
  else if (x < 10)
    return 1;
  return 2;
}

static int sw(int x) {
  int r = 0;
  switch (x) {
  case 1:
    /* There is no break here, so 1 also runs the next case and returns 1 + 2 = 3. */
    r += 1;
  case 2:
    r += 2;
    break;
  case 3:
  case 4:
    r = 34;
    break;
  case -5:
    r = -5;
    break;
  default:
    r = 99;
  }
  return r;
}

static int sw2(unsigned char c) {
  /* The unsigned parameter promotes to 0..255, which is what lets the label 200 match. */
  switch (c) {
  case 'a': return 1;
  case 200: return 2;
  }
  return 0;
}

static int gotos(int n) {
  int total = 0;
again:
  if (n <= 0)
    goto done;
  total += n;
  n--;
  goto again;
done:
  return total;
}

int main(void) {
  int i, j, sum = 0;
  for (i = -2; i < 12; i += 3)
    printf("%d:%d ", i, classify(i));
  printf("\n");
  for (i = 0; i < 7; i++)
    printf("%d ", sw(i - 1));
  printf("%d %d %d\n", sw(-5), sw2('a'), sw2(200));
  i = 0;
  while (i < 10) {
    i++;
    if (i == 3)
      continue;
    /* The break comes before the addition, and 3 was skipped above, so sum is 1 + 2 + 4 + 5 + 6 +
       7 = 25 with i left at 8. */
    if (i == 8)
      break;
    sum += i;
  }
  printf("while %d %d\n", i, sum);
  i = 0;
  do {
    sum += i * 2;
    if (sum > 100)
      break;
  } while (++i < 20);
  /* sum carries on from 25 and reaches 115 at i = 9, where the break skips the increment. */
  printf("do %d %d\n", i, sum);
  for (i = 0; i < 5; i++)
    for (j = 0; j < 5; j++) {
      if (j > i)
        break;
      if ((i + j) % 2)
        continue;
      sum += i * j;
    }
  printf("for %d\n", sum);
  for (;;) {
    if (++sum > 200)
      break;
  }
  printf("forever %d goto %d\n", sum, gotos(10));
  i = 5;
  while (i--)
    ;
  /* The postfix decrement also runs on the failing test, so i ends at -1, not 0. */
  printf("end %d\n", i);
  if (sum) {
  } else
    printf("never\n");
  return sum & 0;
}
