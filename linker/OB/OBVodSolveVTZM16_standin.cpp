// Stands in for the relocation solvers of the VT and ZM16 families, which are not built
// yet: a link that has relocations to solve for them stops with a numbered message
// instead of writing unrelocated bytes.
#include "CM/CMMessage.h"
#include "OB/OBModule.h"
#include "OB/OBRelocationList.h"

OBVodSolve *obCreateSolverVTZM16(uint16_t, CMPosition module) {
  CMString name;
  if (OBModule *m = OBModuleList::at(module))
    m->getFullName(name);
  CMMessage::putMessage(3007, name.c_str());
  return nullptr;
}
