// libFuzzer target: one input as a library image through the library reader: the
// directory and name blocks, the probe of every member's symbols and listing (an object or
// a relocatable container) and the loading of the
// first members as modules of the link. Run with -close_fd_mask=3 to keep the messages
// out of the fuzzer's output.
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "IO/IOLoadObject.h"
#include "LB/lb_head.h"
#include "LB/lb_m_mod.h"
#include "OB/OBElfAdditionInfo.h"
#include "OB/OBModel.h"

namespace {
struct Stopped {};
[[noreturn]] void stopLibrary(int) {
  throw Stopped();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static CMMainFrame frame;
  CMMainFrame::setExitHandler(stopLibrary);
  obModel().removeAll();
  obResetElfHeader(0);
  obResetAttributeList(0);
  CMMessage::instance().reset();
  // One loader serves every input: its buffer is made once.
  static IOLoadObject loader;
  loader.startNewLink();
  loader.io_str_command = "library";
  try {
    LBDirectory dir;
    if (lbReadDirectory(data, size, dir) != LB_READ_OK)
      return 0;
    int loaded = 0;
    for (const LBDirectoryEntry &e : dir.entries) {
      LBMonoModule probe;
      probe.mm_quiet = true;
      if (probe.setModuleData(data + e.imageOffset, e.imageSize) == LBMonoModule::OK)
        probe.makeListing();
      if (loaded++ < 4)
        loader.loadLibraryMember(data + e.imageOffset, e.imageSize, "fuzz.lib", e.name.c_str());
    }
  } catch (const Stopped &) {
  }
  return 0;
}
