/* GKP objects of the constant section, read through the uniform load: words, floats,
   narrower integers (the low part of the word read) and pointers, at constant and computed
   indices. GKP has no variable-argument calls: the result is the exit code. */
const int k[4] = {1, -2, 3, 40000};
const float kf = 2.5f;
const char kc[4] = "abc";
const short ks[3] = {-5, 6, 7};
const int *const kp = &k[1];
int scratch[4];

int main(void) {
  int sum = 0;
  for (int i = 0; i < 4; ++i) {
    scratch[i] = k[i];
    sum += k[i] * (i + 1) + kc[i];
  }
  if (sum != 160300)
    return 1;
  if ((int)(kf * 4) != 10)
    return 2;
  if (*kp != -2 || kp[2] != 40000)
    return 3;
  if (ks[0] + ks[2] != 2 || ks[1] * kc[0] != 582)
    return 4;
  if (kc[2] != 'c' || kc[3] != 0)
    return 5;
  if (scratch[3] != 40000)
    return 6;
  return 0;
}
