#include <cstdio>

int main() {
  std::fputs("qkasm: not built yet\n", stderr);
  return 255;
}
