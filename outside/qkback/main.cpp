#include <cstdio>

int main() {
  std::fputs("qkback: not built yet\n", stderr);
  return 1;
}
