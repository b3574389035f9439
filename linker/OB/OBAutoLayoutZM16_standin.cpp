// Stands in for the automatic layout of ZM16 sections into the device's memory areas
// (auto_section_layout).
#include "CD/CDUnbuiltOptions.h"

#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"

void obAutoLayoutZM16NotBuilt() {
  CMMessage::putMessage(3008, "auto_section_layout");
  CMMainFrame::terminate(1);
}
