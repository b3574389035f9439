// Stand-in for the writers of fixed-length aligned records.
#include "CV/CVConvertManage.h"

#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"

void cvFixedRecordNotBuilt() {
  CMMessage::putMessage(3008, "fix_record_length_and_align");
  CMMainFrame::terminate(1);
}
