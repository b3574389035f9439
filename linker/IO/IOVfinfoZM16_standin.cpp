// Stand-in for the ZM16 variable and function information file ("vfinfo.h"), whose advice
// needs the device's areas and the compiler's reference counts.
#include "IO/IOVfinfo.h"

#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"

int ioWriteVfinfoZM16() {
  CMMessage::putMessage(3008, "vfinfo");
  CMMainFrame::terminate(1);
}
