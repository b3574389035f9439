// qkfront: compiles one C source into bitcode and side files.
#include "fe_init.h"

int main(int argc, char **argv) {
  front_end_main(argc, argv);
  return 3; // not reached: the main sequence always ends through exit_with_status
}
