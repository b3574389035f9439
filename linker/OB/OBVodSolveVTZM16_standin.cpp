// Stands in for the relocation solvers of the VT and ZM16 families, which are not built
// yet: a link that has relocations to solve for them stops with a message.
#include "CM/CMMessage.h"
#include "OB/OBRelocationList.h"

OBVodSolve *obCreateSolverVTZM16(uint16_t machine) {
  CMMessage::putMessage(3005, machine == 173 ? "relocation of VT objects"
                                             : "relocation of ZM16 objects");
  return nullptr;
}
