// Stands in for the renaming of symbols and sections of library members (lib_rename).
#include "CD/CDUnbuiltOptions.h"

#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"

void obLibRenameNotBuilt() {
  CMMessage::putMessage(3008, "lib_rename");
  CMMainFrame::terminate(1);
}
