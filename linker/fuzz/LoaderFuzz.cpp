// libFuzzer target: one input image through the ELF object loader.
#include "CM/CMMainFrame.h"
#include "IO/IOLoadImage.h"

#include <cstdio>

namespace {
struct Stopped {};
[[noreturn]] void stopImage(int) {
  throw Stopped();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static CMMainFrame frame;
  CMMainFrame::setExitHandler(stopImage);
  std::FILE *quiet = std::freopen("/dev/null", "w", stderr);
  (void)quiet;
  try {
    ioLoadObjectImage(data, size);
  } catch (const Stopped &) {
  }
  return 0;
}
