// Stand-in for the division of ZM16 start groups at 64 KB boundaries, which runs with the
// optimiser and needs the border codes of its relocation-attribute records.
#include "OB/OBStartList.h"

#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"

void obDivide64KNotBuilt() {
  CMMessage::putMessage(3008, "optimize");
  CMMainFrame::terminate(1);
}
