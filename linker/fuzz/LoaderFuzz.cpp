// libFuzzer target: one input image through the ELF object loader, the symbol steps and
// the choice of output symbols. The loader prints its messages; run with -close_fd_mask=3
// to keep them out of the fuzzer's output.
#include "CM/CMMainFrame.h"
#include "IO/IOLoadImage.h"
#include "IO/IOSymbolManager.h"
#include "OB/OBModel.h"
#include "OB/OBString.h"

namespace {
struct Stopped {};
[[noreturn]] void stopImage(int) {
  throw Stopped();
}

// Section-header indexes in the order the sections were made.
int sectionIndex(const char *name) {
  int index = 1;
  for (OBSectionList *list : {&obModel().sections, &obModel().debugSections})
    for (CMPosition p = list->getHeadPosition(); p; p = p->next, ++index)
      if (OBSectionList::at(p)->compareNoAster(name) == 0)
        return index;
  return -1;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static CMMainFrame frame;
  CMMainFrame::setExitHandler(stopImage);
  try {
    // The first byte chooses one or two copies: a second copy brings every COMDAT group,
    // common and definition twice.
    if (size >= 1 && ioLoadObjectImage(data + 1, size - 1, 1 + (data[0] & 1))) {
      OBSymbolList &symbols = obModel().symbols;
      for (int form : {0, 1}) {
        IOSymbolManager manager;
        OBString strtab;
        if (!symbols.createOutputSymbolTable(manager, form, true))
          continue;
        manager.setSectionIDForSpecialSection([](const char *) { return 1; });
        if (form == 0)
          manager.setSymbolNamesAbs(strtab);
        else
          symbols.setSymbolNamesForVod(strtab, [](const char *) { return false; });
      }
      symbols.renewSectionID(sectionIndex);
    }
  } catch (const Stopped &) {
  }
  // What the image left in the link is given back now, so that every run frees what it
  // took and leak checks stay on for each input.
  try {
    ioReleaseObjectImage();
  } catch (const Stopped &) {
  }
  return 0;
}
