// Stand-in for the absolute-update process (the original absolute file loaded beside the
// new link with its sections renamed, the placement beside them, the update file and the
// backups): a run stops here, before any input is read or any file written.
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"

int CMMainFrame::processAbsUpdate() {
  CMMessage::putMessage(3005, "abs_update");
  return 0;
}
