// libFuzzer target: one input as the compiler's debug input (db2 file) of a small source
// assembled with it, so the reader and the merge of what it took into the object both run.
// Messages go to the closed descriptors (-close_fd_mask=3).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzWorkFolder.h"

namespace {

const char kSource[] = "\t.public main\n\t.text\nmain:\n\tnop\n\tjmp [lp]\n\t.data\nv:\t.dw 1\n; end\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  bool made;
  std::string folder = fuzz_work_folder("qkasm_db2_fuzz", made);
  if (made) {
    FILE *source = std::fopen((folder + "/x.s").c_str(), "wb");
    if (source == nullptr)
      std::abort();
    std::fputs(kSource, source);
    std::fclose(source);
  }
  FILE *f = std::fopen((folder + "/x.db2").c_str(), "wb");
  if (f == nullptr)
    std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  fuzz_assemble(folder, "x.db2");
  return 0;
}
