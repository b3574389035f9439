/* Statement forms in combination (C99): case labels inside a nested loop (Duff's device),
   declarations after statements and in for-init clauses, backward gotos that run an
   initialization again, switches on char, unsigned and long long with negative and large
   case values, continue in do-while(0), breaks and continues inside switches in loops,
   labels before a closing brace, and empty statements as bodies. */
int printf(const char *, ...);

static void duff(int *to, const int *from, int count) {
  int n = (count + 7) / 8;
  switch (count % 8) {
  case 0: do { *to += *from++;
  case 7:      *to += *from++;
  case 6:      *to += *from++;
  case 5:      *to += *from++;
  case 4:      *to += *from++;
  case 3:      *to += *from++;
  case 2:      *to += *from++;
  case 1:      *to += *from++;
          } while (--n > 0);
  }
}

static int redo(int limit) {
  int rounds = 0, total = 0;
again:;
  int step = rounds * 2 + 1; /* initialized again on every jump back */
  total += step;
  if (++rounds < limit)
    goto again;
  return total;
}

static const char *classify(char c) {
  switch (c) {
  case 'a': case 'e': case 'i': case 'o': case 'u':
    return "vowel";
  case '0': case '1': case '2': case '3': case '4':
  case '5': case '6': case '7': case '8': case '9':
    return "digit";
  default:
    if (c < 0)
      return "negative";
    return "other";
  }
}

static int wide(long long v) {
  switch (v) {
  case -5000000000LL: return 1;
  case 5000000000LL: return 2;
  case -1: return 3;
  case 0x7fffffffffffffffLL: return 4;
  }
  return 0;
}

static int unsigned_cases(unsigned u) {
  switch (u) {
  case 0xffffffffu: return 7;
  case 0x80000000u: return 8;
  default: return (int)(u & 3);
  }
}

static int loops(int n) {
  int acc = 0;
  for (int i = 0, j = n; i < j; i++, j--) {
    switch ((i + j) % 3) {
    case 0:
      continue;
    case 1:
      acc += i;
      break;
    default:
      acc -= j;
      if (acc < -40)
        break;
      acc *= 2;
    }
    acc++;
  }
  int k = 0;
  do {
    k++;
    if (k & 1)
      continue;
    acc += k;
  } while (0);
  while (n-- > 0) {
    int m = n * n;
    if (m % 5 == 0)
      continue;
    if (m > 50)
      break;
    acc ^= m;
  }
  for (;;) {
    if (acc > 1000 || acc < -1000)
      break;
    acc = acc * 3 + 1;
  }
  for (int e = 0; e < 3; e++)
    ;
  return acc;
}

static int nested(int a, int b) {
  int r = 0;
  switch (a) {
  case 1:
    switch (b) {
    case 1: r = 11;
    case 2: r += 12; break;
    default: r = 19;
    }
    /* falls into the outer case 2 */
  case 2:
    r += 2;
    {
      int inner = r * 10;
      r = inner;
    }
    break;
  default:
    for (int i = 0; i < b; i++) {
      if (i == 3)
        goto out;
      r += i;
    }
  out:
    r = -r;
  }
  return r;
}

static int label_at_end(int x) {
  if (x > 2)
    goto end;
  x *= 7;
end:;
  return x;
}

int main(void) {
  int data[40], i;
  for (i = 0; i < 40; i++)
    data[i] = i * 3 - 7;
  for (i = 0; i <= 17; i++) {
    int t = 0;
    duff(&t, data, i + 1);
    printf("%d ", t);
  }
  printf("\nredo %d %d\n", redo(1), redo(6));
  const char *probe = "aX7u~";
  for (const char *p = probe; *p; p++)
    printf("%s ", classify(*p));
  printf("%s\n", classify((char)-3));
  printf("wide %d %d %d %d %d\n", wide(-5000000000LL), wide(5000000000LL), wide(-1),
         wide(0x7fffffffffffffffLL), wide(17));
  printf("unsigned %d %d %d\n", unsigned_cases(0xffffffffu), unsigned_cases(0x80000000u),
         unsigned_cases(6));
  for (i = 0; i < 8; i++)
    printf("%d ", loops(i * 3));
  printf("\n");
  for (i = 0; i < 4; i++)
    printf("%d %d %d | ", nested(1, i), nested(2, i), nested(3, i + 2));
  printf("\nend %d %d\n", label_at_end(1), label_at_end(5));
  return 0;
}
