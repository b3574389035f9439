#include <cstdio>

int main() {
  std::fputs("qklink: not built yet\n", stderr);
  return 1;
}
