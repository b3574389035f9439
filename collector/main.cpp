#include <cstdio>

int main() {
  std::fputs("qkusage: not built yet\n", stderr);
  return 3;
}
