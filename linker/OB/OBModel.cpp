/*
 * Empties the model of a link in a fixed order and hands out the running link's model, with an
 * internal error when no main frame is current.
 */
#include "OB/OBModel.h"

#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "IO/IOVersionSectionManage.h"

void OBModel::removeAll() {
  // Object-file records unchain themselves from pieces, so they go first.
  objectFiles.removeAllFiles();
  startList.removeAll();
  relocations.removeAll();
  debugRelocations.removeAll();
  sections.removeAll();
  debugSections.removeAll();
  pieces.removeAll();
  debugPieces.removeAll();
  symbols.removeAll();
  modules.removeAllModules();
  // The section and piece lists were built on these names.
  sectionNames.removeAll();
  ioVersionSections().reset();
}

OBModel &obModel() {
  CMMainFrame *frame = CMMainFrame::current();
  if (!frame)
    CM_INTERNAL_ERROR(7000, "no link is running", "obModel()");
  return frame->model();
}
