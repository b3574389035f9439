// libFuzzer target: one object, loaded twice, through the debug phases of an absolute
// link with the debug tables read, its symbols deleted in turn, the types merged
// (-compress), the new tables written and their relocations solved, and the structure
// lines listed. The first byte chooses the options. The linker prints its messages; run
// with -close_fd_mask=3 to keep them out of the fuzzer's output.
#include "CD/CDCommandLine.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "DW/DWMain.h"
#include "IO/IOLoadImage.h"
#include "OB/OBModel.h"

#include <string>
#include <vector>

namespace {
struct Stopped {};
[[noreturn]] void stopDebug(int) {
  throw Stopped();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static CMMainFrame frame;
  CMMainFrame::setExitHandler(stopDebug);
  if (size < 1)
    return 0;
  std::vector<const char *> words = {"qklink", "-input=image0.o", "-list=fuzz.map",
                                     "-show=symbol,struct"};
  if (data[0] & 1)
    words.push_back("-compress");
  if (data[0] & 2)
    words.push_back("-delete=_fuzz");
  if (data[0] & 4)
    words.push_back("-form=relocate");
  CDCommandLine line(frame.commands());
  line.parse(int(words.size()), words.data());
  line.selectLink(0);
  try {
    [&] {
      // The tables of the previous input point into the model the loader empties.
      DWMain &dw = DWMain::instance();
      dw.reset();
      if (!ioLoadObjectImage(data + 1, size - 1, 1 + ((data[0] >> 3) & 1)))
        return;
      // Duplicate definitions of the second copy read tables; the link reads from the start.
      dw.reset();
      if (!dw.expandDwarfTable() || CMMessage::instance().hasError())
        return;
      OBModel &m = obModel();
      int n = 0;
      for (CMPosition p = m.symbols.list().getHeadPosition(); p; p = p->next, ++n) {
        OBSymbol *s = OBSymbolList::at(p);
        if ((data[0] & 2) && (s->getType() == 1 || s->getType() == 2) && n % 3 == 0)
          dw.editDelete(s, nullptr);
      }
      dw.mergeDwarfTable();
      dw.reviseDwarfTable();
      dw.calculateDebugSectionSize();
      if (!dw.reviseDwarfTable2() || !m.debugSections.layoutFromZero())
        return;
      for (CMPosition p = m.symbols.list().getHeadPosition(); p; p = p->next) {
        std::string out;
        const OBSymbol *s = OBSymbolList::at(p);
        dw.listStructMembers(s, s->getName() ? s->getName() : "", 0x1000, out);
      }
      m.debugRelocations.solveRelocationList(0, 36, m.debugPieces);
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
