// Stands in for the reader of device description files (memory map, vectors, option bytes
// and security IDs of one microcontroller), which the device option names.
#include "CD/CDUnbuiltOptions.h"

#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"

void dfDeviceFileNotBuilt() {
  CMMessage::putMessage(3008, "device");
  CMMainFrame::terminate(1);
}
