// Stands in for the structure and member lines of the list file's Symbol List
// (show=struct), which are read from the debug information's types.
#include "CD/CDUnbuiltOptions.h"

#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"

void dwStructListingNotBuilt() {
  CMMessage::putMessage(3008, "show=struct");
  CMMainFrame::terminate(1);
}
