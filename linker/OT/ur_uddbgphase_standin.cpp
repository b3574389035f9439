// Stands in for the revision of the debug information after the unreferenced-symbol pass
// changed code.
#include "OT/in_delete.h"

#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"

void otDebugUpdateNotBuilt() {
  CMMessage::putMessage(3008, "optimize=symbol_delete");
  CMMainFrame::terminate(1);
}
