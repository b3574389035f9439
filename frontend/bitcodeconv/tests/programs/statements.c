/* Statement forms in combination (C99): case labels inside a nested loop (Duff's device),
   declarations after statements and in for-init clauses, backward gotos that run an
   initialization again, gotos into blocks and into switch clauses, switches on char, short,
   unsigned, long long and enumerations with negative and large case values, a default
   clause in the middle, bodies that are not blocks, continue in do-while(0), breaks and
   continues inside switches in loops, shadowing for-init declarations, compound literals in
   loops, labels before a closing brace, and empty statements as bodies. */
int printf(const char *, ...);

/* Adds count items of from into the single sum at to; to never advances. The switch enters the
   loop partway, so the odd items are taken on the first pass: count 11 gives n = 2, enters at case
   3 for three additions, and the second pass adds the other eight. count must be at least 1, since
   0 enters at case 0 and adds eight items. */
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
/* The empty statement is needed because a C99 label cannot stand directly before a declaration. */
again:;
  int step = rounds * 2 + 1; /* initialized again on every jump back */
  total += step;
  /* The test comes after the addition, so even limit 1 adds one step. redo(6) adds 1, 3, 5, 7, 9
     and 11 and returns 36. */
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
    /* Depends on plain char being signed: (char)-3 is then below zero, while with unsigned char it
       would be 253 and end up as "other". */
    if (c < 0)
      return "negative";
    return "other";
  }
}

static int wide(long long v) {
  /* The comparison needs all 64 bits: 5000000000 does not fit in 32, and -1 is widened to long
     long before it is compared. */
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
  /* i rises as j falls, so i + j stays equal to n and every turn picks the same clause. With n = 9
     that is case 0, whose continue skips acc++ and leaves acc at 0. */
  for (int i = 0, j = n; i < j; i++, j--) {
    switch ((i + j) % 3) {
    case 0:
      continue;
    case 1:
      acc += i;
      break;
    default:
      acc -= j;
      /* This break leaves the switch, not the loop, so acc++ below still runs; it only skips the
         doubling. */
      if (acc < -40)
        break;
      acc *= 2;
    }
    acc++;
  }
  int k = 0;
  do {
    k++;
    /* continue in a do loop goes to the condition, which is 0, so the loop ends with k = 1 and the
       addition is not reached. */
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
  /* Terminates for any start, because no integer equals three times itself plus one and acc moves
     away from zero: 0, 1, 4, 13, 40, 121, 364, 1093. */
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
    /* A break in here ends the inner switch alone, and control goes on into the outer case 2.
       nested(1, 1) makes r 11, then 23, then 25, and returns 250. */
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
      /* Leaves the loop but still reaches the negation, as the normal loop exit does: nested(3, 5)
         adds 0, 1 and 2 and returns -3. */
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

static int main1(void) {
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


static int counter(void) {
  static int calls;
  return ++calls;
}

/* For x above 5 the jump skips both r = 100 and the first assignment to y. That is harmless
   because y is set from r before it is read: 6 gives 7, while 5 gives 106. */
static int jump_into_block(int x) {
  int r = 0;
  if (x > 5)
    goto inside;
  r = 100;
  {
    int y;
    y = x * 2;
  inside:
    r += x;
    y = r;
    r = y + 1;
  }
  return r;
}

static int odd_switches(int a) {
  int r = 0;
  switch (a) { }
  /* A switch whose whole body is one default label, so r becomes 1 for every a. */
  switch (a) default: r += 1;
  switch (a) {
    r = 999; /* skipped */
  case 1:
    /* r is 1 here, so case 1 takes the first branch. Cases 2 and 3 jump straight into a branch
       without testing the condition, giving 21 for both 1 and 2, and 31 for 3. */
    if (r) {
  case 2:
      r += 20;
    } else {
  case 3:
      r += 30;
    }
    break;
  case 4:
    /* From r = 1 this stops at 13; the break ends the do loop alone, and the while loop below then
       carries r from 13 to 53. */
    do {
      r += 4;
      if (r > 10)
        break;
    } while (1);
    /* falls through */
  case 5:
    while (r < 50) {
      r += 7;
      if (r % 2)
        continue;
      r++;
    }
  }
  return r;
}

/* Three objects named i are live at different depths. The outer one keeps 1000 for the return, so
   shadows(5) is 65 + 1000. */
static int shadows(int n) {
  int i = 1000, s = 0;
  for (int i = 0; i < n; i++) {
    int i2 = i * i;
    for (int i = 0; i < 2; i++)
      s += i2 + i;
  }
  {
    int s = -1;
    (void)s;
  }
  return s + i;
}

static int conditions(int n) {
  int a = 0, b;
  /* The && keeps a unchanged once b reaches 0. conditions(20) adds 20, 19 and 18, stops at 57
     because that is not below 40, and returns 633. */
  while ((b = n--) > 0 && (a += b) < 40)
    ;
  if (a > 10) ; else a = -a;
  for (b = 0; b < 3 ? 1 : 0; b++, a += b)
    ;
  return a * 10 + b;
}

static int literals(void) {
  int s = 0;
  for (int k = 0; k < 4; k++) {
    /* The literal is built anew from k on each turn and lives until the end of the loop body. For
       k = 2 it holds 2, 3, 4 and adds 14. */
    int *p = (int[]){k, k + 1, k * k};
    s += p[0] + p[1] * p[2];
    struct pt { int x, y; } q = (struct pt){.y = k, .x = -k};
    s += q.x * 3 + q.y;
  }
  return s;
}

/* Both arguments are promoted to int before matching, so 200 in an unsigned char stays 200 and
   -128 in a signed char stays negative: mixed(200, -128) is 11. */
static long long mixed(unsigned char c, signed char d) {
  long long acc = 0;
  switch (c) {
  case 200: acc = 1; break;
  case 255: acc = 2; break;
  default: acc = c;
  }
  switch (d) {
  case -128: acc += 10; break;
  case -1: acc += 20; break;
  case 127: acc += 30; break;
  }
  return acc;
}

static int main2(void) {
  int i;
  for (i = 0; i < 9; i++)
    printf("%d:%d ", jump_into_block(i), odd_switches(i));
  printf("\nshadows %d %d\n", shadows(0), shadows(5));
  printf("conditions %d %d %d\n", conditions(0), conditions(3), conditions(20));
  printf("literals %d\n", literals());
  printf("mixed %lld %lld %lld %lld\n", mixed(200, -128), mixed(255, -1), mixed(7, 127), mixed(0, 5));
  counter(); counter();
  printf("counter %d\n", counter());
  return 0;
}

enum color { RED = -2, GREEN = 5, BLUE = 1000000 };

/* The default clause is chosen only after no case matches, wherever it stands, and then falls into
   case 2: 0 gives 110, 1 gives 111, 2 gives 100. */
static int default_in_middle(int x) {
  int r = 0;
  switch (x) {
  case 1: r += 1;
  default: r += 10;
  case 2: r += 100; break;
  case 3: r += 1000;
  }
  return r;
}

static int enum_switch(enum color c) {
  switch (c) {
  case RED: return 1;
  case GREEN: return 2;
  case BLUE: return 3;
  }
  return 0;
}

/* For x above 100 the jump enters the clause without evaluating the switch, yet the break still
   leaves it: 200 gives 7, 0 gives 12. */
static int goto_into_case(int x) {
  int r = 0;
  if (x > 100)
    goto inside;
  switch (x) {
  case 0:
    r = 5;
  inside:
    r += 7;
    break;
  case 1:
    r = -1;
  }
  return r;
}

static int loop_switch(int n) {
  int r = 0;
  for (int i = 0; i < n; i++) {
    switch (i & 3) {
    case 0: continue;
    case 1: r += i; /* fall */
    /* Here break goes to r -= 1 while continue skips it. At i = 9, r goes from 31 to 40, then to
       39. */
    case 2: if (i > 6) break; r *= 2; continue;
    }
    r -= 1;
  }
  return r;
}

/* Zero, 1 << 40 and 1 << 63 share a low half of zero, so a match must look at both halves of the
   value. */
static unsigned long long sparse(unsigned long long v) {
  switch (v) {
  case 0: return 1;
  case 1ULL << 40: return 2;
  case 0xffffffffffffffffULL: return 3;
  case 123456789: return 4;
  case 1ULL << 63: return 5;
  }
  return v >> 60;
}

static int chars(signed char c) {
  switch (c) {
  case -128: return 1;
  case -1: return 2;
  case 0: return 3;
  case 127: return 4;
  default: return c;
  }
}

static int shorts(unsigned short s) {
  switch (s) {
  case 65535: return 1;
  case 32768: return 2;
  }
  return s & 7;
}

/* The argument is overwritten at once. continue still runs the step expression, so b goes 1, 5,
   16, 17, 51 and the last test leaves a at -1, giving -949. */
static int comma_and_cond(int a) {
  int b = 0;
  for (a = 3, b = 1; a-- > 0 && b < 100; b = b * 3 + a)
    if (b & 1) continue; else b++;
  return a * 1000 + b;
}

static int main3(void) {
  int i;
  for (i = 0; i < 5; i++)
    printf("%d ", default_in_middle(i));
  printf("\nenum %d %d %d %d\n", enum_switch(RED), enum_switch(GREEN), enum_switch(BLUE),
         enum_switch((enum color)7));
  printf("goto %d %d %d\n", goto_into_case(0), goto_into_case(1), goto_into_case(200));
  printf("loop %d %d\n", loop_switch(5), loop_switch(13));
  printf("sparse %llu %llu %llu %llu %llu %llu\n", sparse(0), sparse(1ULL << 40),
         sparse(0xffffffffffffffffULL), sparse(123456789), sparse(1ULL << 63), sparse(0x7000000000000000ULL));
  printf("chars %d %d %d %d %d\n", chars(-128), chars(-1), chars(0), chars(127), chars(42));
  printf("shorts %d %d %d\n", shorts(65535), shorts(32768), shorts(12));
  printf("comma %d\n", comma_and_cond(0));
  return 0;
}

int main(void) {
  main1();
  main2();
  return main3();
}
