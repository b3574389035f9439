#include <cstdio>

int main() {
  std::fputs("qkinst: not built yet\n", stderr);
  return 1;
}
