// libFuzzer target: the compiler's optimisation information ("$iop") of one object through
// the loader's load-time pass and the optimiser's per-unit reading with stack information.
// The first byte chooses the object's byte order; the rest is the "$iop" section.
#include "CM/CMMainFrame.h"
#include "IO/IOLoadImage.h"
#include "OB/OBModel.h"
#include "OT/in_devtb.h"
#include "tests/ElfBuilder.h"

namespace {
struct Stopped {};
[[noreturn]] void stopIop(int) {
  throw Stopped();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static CMMainFrame frame;
  CMMainFrame::setExitHandler(stopIop);
  if (size < 1)
    return 0;
  ElfBuilder b;
  b.bigEndian = data[0] & 1;
  uint32_t text = b.text(".text", 0x40);
  uint32_t bss = b.add(".data", 1, 3, std::string(4, '\0'));
  b.sym("a.c", 0, 4, 0xFFF1);
  b.sym("_local", 0, 2, static_cast<uint16_t>(text), 0x30, 0x10);
  b.sym("_main", 1, 2, static_cast<uint16_t>(text), 0, 0x20);
  b.sym("_sub", 1, 2, static_cast<uint16_t>(text), 0x20, 0x10);
  b.sym("_var", 1, 1, static_cast<uint16_t>(bss), 0, 4);
  b.sym("_ext", 1, 0, 0);
  b.add("$iop", 0x80000000u, 0, std::string(reinterpret_cast<const char *>(data) + 1, size - 1), 1);
  std::string image = b.bytes();
  try {
    [&] {
      if (!ioLoadObjectImage(reinterpret_cast<const uint8_t *>(image.data()), image.size(), 1))
        return;
      OTSettings settings;
      settings.flags = 0xFF;
      settings.stack = true;
      settings.machine = 36;
      settings.sniName = "/dev/null";
      in_main(obModel(), settings);
    }();
  } catch (const Stopped &) {
  }
  // What the image left in the link is given back, so that every run frees what it took.
  try {
    ioReleaseObjectImage();
  } catch (const Stopped &) {
  }
  return 0;
}
