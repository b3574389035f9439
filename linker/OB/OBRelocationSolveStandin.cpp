// Stands in for the relocation solver until it is built: a link whose objects carry
// relocations stops with a numbered message instead of writing unrelocated bytes.
#include "CD/CDEnumCommand.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "OB/OBModule.h"
#include "OB/OBRelocationList.h"

int OBRelocationList::solveRelocationList() {
  int form = CMMainFrame::current() ? CMMainFrame::current()->commands().form().getValue() : 0;
  bool absoluteForm = form == 0 || (form >= 4 && form <= 7);
  CMPosition pos = getHeadPosition();
  if (!absoluteForm || !pos)
    return 1;
  CMString name;
  if (OBModule *m = OBModuleList::at(getAt(pos)->module))
    m->getFullName(name);
  CMMessage::putMessage(3007, name.c_str());
  return 0;
}
