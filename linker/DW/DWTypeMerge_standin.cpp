// Stands in for the merge of identical debug type entries that the compress option asks for.
#include "CD/CDUnbuiltOptions.h"

#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"

void dwTypeMergeNotBuilt() {
  CMMessage::putMessage(3008, "compress");
  CMMainFrame::terminate(1);
}
