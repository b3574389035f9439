#include "Driver.h"
#include "platform/ProcessHeap.h"

int main(int argc, char **argv) {
  platform::prepareHeapForLargeWorkingSet();
  return LibAsm::qkasm_main(argc, argv);
}
