#include <cstdio>

int main() {
  std::fputs("qkfront: not built yet\n", stderr);
  return 3;
}
