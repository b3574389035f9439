// Stands in for the report of unused symbols (msg_unused, information 400).
#include "CD/CDUnbuiltOptions.h"

#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"

void obUnusedSymbolReportNotBuilt() {
  CMMessage::putMessage(3008, "msg_unused");
  CMMainFrame::terminate(1);
}
