// Stand-in for the padding option.
#include "OB/OBStartList.h"

#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"

void obPaddingNotBuilt() {
  CMMessage::putMessage(3008, "padding");
  CMMainFrame::terminate(1);
}
