// The padding option: a section is completed with zero bytes to a multiple of the alignment
// it had before placement, and the section placed after a paddable one starts at least at
// that alignment, so that the added bytes stay before it. Placement may raise alignments;
// after optimisation every section gets its own alignment back.
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "OB/OBElfHeader.h"
#include "OB/OBSectionList.h"

bool obPaddingGiven() {
  CMMainFrame *frame = CMMainFrame::current();
  if (!frame)
    return false;
  CDCommandTree &commands = frame->commands();
  return commands.has(51) && commands[51].isSpecified();
}

// A RAM side is paddable when its ROM partner is.
bool OBSection::isPaddable() const {
  const OBSection &u = codeSource();
  if (u.sb_flags & 0x80000000u)
    return false;
  if (u.sb_type == 1)
    return true;
  return u.sb_type == 8 && obElfHeader().header().e_machine == EM_QK500;
}

void OBSectionList::savePaddingAlignment() {
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    at(p)->sc_paddingAlignment = at(p)->sb_alignment;
  }
}

void OBSectionList::restorePaddingAlignment() {
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    at(p)->sb_alignment = at(p)->sc_paddingAlignment;
  }
}
