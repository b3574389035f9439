#include <cstdio>

int main() {
  std::fputs("qkcc: not built yet\n", stderr);
  return 1;
}
