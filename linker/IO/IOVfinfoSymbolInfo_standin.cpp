// Stands in for the optimiser's symbol information that the vfinfo file needs (reference
// counts, callt and interrupt functions, data alignment, the module's admission): the
// optimiser does not keep it yet, so a file that would need it for a symbol is not written.
#include "IO/IOVfinfo.h"

#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"

const IOVfinfoSymbolInfo *ioVfinfoSymbolInfo(const OBSymbol &) {
  CMMessage::putMessage(3008, "vfinfo");
  CMMainFrame::terminate(1);
}
