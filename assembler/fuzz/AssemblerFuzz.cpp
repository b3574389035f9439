// libFuzzer target: one input as a QK500 source through the whole assembler (the three
// passes and the object output). Messages go to the closed descriptors (-close_fd_mask=3).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzWorkFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  bool made;
  std::string folder = fuzz_work_folder("qkasm_fuzz", made);
  std::string source = folder + "/x.s";
  FILE *f = std::fopen(source.c_str(), "wb");
  if (f == nullptr)
    std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  fuzz_assemble(folder, "");
  return 0;
}
