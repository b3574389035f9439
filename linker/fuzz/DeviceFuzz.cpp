// libFuzzer target: one input as a device description file through the reader and the
// accessor's set-up.
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "DF/DFAccessor.h"

namespace {
struct Stopped {};
[[noreturn]] void stopDevice(int) { throw Stopped(); }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static CMMainFrame frame;
  CMMainFrame::setExitHandler(stopDevice);
  CMMessage::instance().reset();
  CMMessage::instance().setStopOnError(false);
  try {
    std::unique_ptr<DFAccessor> device = DFAccessor::prepareFromBytes(data, size, "d.dvf");
    if (auto *zm = dynamic_cast<DFAccessorZM16 *>(device.get())) {
      std::vector<const DFMemoryInfo *> areas;
      zm->collectInfosOfType(0, areas);
      std::vector<const DFVectorInfo *> vectors;
      zm->extractVectInfsOnlySpecifiedType(0, vectors, "RST");
    }
  } catch (const Stopped &) {
  }
  return 0;
}
