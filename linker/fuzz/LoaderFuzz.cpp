// libFuzzer target: one input image through the ELF object loader. The loader prints its
// messages; run with -close_fd_mask=3 to keep them out of the fuzzer's output.
#include "CM/CMMainFrame.h"
#include "IO/IOLoadImage.h"

namespace {
struct Stopped {};
[[noreturn]] void stopImage(int) {
  throw Stopped();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static CMMainFrame frame;
  CMMainFrame::setExitHandler(stopImage);
  try {
    ioLoadObjectImage(data, size);
  } catch (const Stopped &) {
  }
  return 0;
}
