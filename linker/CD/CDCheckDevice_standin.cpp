// Stands in for the check of the inputs against the device (check_device).
#include "CD/CDUnbuiltOptions.h"

#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"

void cdCheckDeviceNotBuilt() {
  CMMessage::putMessage(3008, "check_device");
  CMMainFrame::terminate(1);
}
