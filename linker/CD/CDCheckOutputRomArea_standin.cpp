// Stand-in for the check of image records against the device's ROM areas.
#include "CV/CVConvertManage.h"

#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"

void cdCheckOutputRomAreaNotBuilt() {
  CMMessage::putMessage(3008, "check_output_rom_area");
  CMMainFrame::terminate(1);
}
