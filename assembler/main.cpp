#include "Driver.h"

int main(int argc, char **argv) {
  return LibAsm::qkasm_main(argc, argv);
}
