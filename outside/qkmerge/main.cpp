#include <cstdio>

int main() {
  std::fputs("qkmerge: not built yet\n", stderr);
  return 1;
}
