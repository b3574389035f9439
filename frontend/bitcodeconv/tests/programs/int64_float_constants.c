/* 64-bit integer constants converted to float are rounded once, as the conversion of the
   same values at run time rounds them: values just above and below half way between two
   floats. */
int printf(const char *, ...);

#define ABOVE_HALF ((1LL << 62) + (1LL << 38) + 1)
#define BELOW_HALF ((1LL << 62) + (3LL << 38) - 1)
#define U_ABOVE_HALF ((1ULL << 63) + (1ULL << 39) + 1)
#define U_BELOW_HALF ((1ULL << 63) + (3ULL << 39) - 1)

static const float folded[] = {(float)ABOVE_HALF, (float)BELOW_HALF, (float)-ABOVE_HALF,
                               (float)U_ABOVE_HALF, (float)U_BELOW_HALF};

int main(void) {
  volatile long long s[] = {ABOVE_HALF, BELOW_HALF, -ABOVE_HALF};
  volatile unsigned long long u[] = {U_ABOVE_HALF, U_BELOW_HALF};
  float at_run[5];
  int i;
  at_run[0] = s[0];
  at_run[1] = s[1];
  at_run[2] = s[2];
  at_run[3] = u[0];
  at_run[4] = u[1];
  for (i = 0; i < 5; i++)
    printf("%a %a %d\n", (double)folded[i], (double)at_run[i], folded[i] == at_run[i]);
  printf("%d\n", (float)ABOVE_HALF == (float)s[0]);
  return 0;
}
