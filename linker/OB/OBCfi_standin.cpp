// Stands in for the control-flow-integrity function table (cfi, cfi_add_func,
// cfi_ignore_module).
#include "CD/CDUnbuiltOptions.h"

#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"

void obCfiTableNotBuilt(const char *option) {
  CMMessage::putMessage(3008, option);
  CMMainFrame::terminate(1);
}
