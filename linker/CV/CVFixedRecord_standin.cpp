// Stand-in for the fixed-length aligned records of output ranges and section lists.
#include "CV/CVConvertManage.h"

#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"

void cvFixedRecordNotBuilt() {
  CMMessage::putMessage(3008, "fix_record_length_and_align");
  CMMainFrame::terminate(1);
}
