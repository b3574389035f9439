#include "OB/OBRelocationList.h"

#include "CM/CMByteOrder.h"
#include "CM/CMInterrupt.h"
#include "OB/OBModule.h"

int OBRelocationList::makeRelocationTable(CMPosition module, CMPosition piece, uint32_t pieceSize,
                                          uint32_t entrySize, uint32_t count, int kind,
                                          const uint8_t *buffer, uint64_t bufferSize,
                                          uint64_t offset, uint32_t symbolCount) {
  uint32_t needed = kind == 2 ? 12 : 8;
  if (entrySize < needed || offset + uint64_t(entrySize) * count > bufferSize)
    return 2200;
  OBModule *m = OBModuleList::at(module);
  for (uint32_t i = 0; i < count; ++i) {
    checkInterrupt();
    const uint8_t *e = buffer + offset + uint64_t(i) * entrySize;
    auto *r = new OBRelocation;
    r->module = module;
    r->piece = piece;
    r->offset = cm_get4(e);
    uint32_t info = cm_get4(e + 4);
    r->type = info & 0xFF;
    r->symbolIndex = info >> 8;
    r->hasAddend = kind == 2;
    r->addend = kind == 2 ? static_cast<int32_t>(cm_get4(e + 8)) : 0;
    // A place outside the piece would make the calculation write beyond its contents.
    if (r->symbolIndex >= symbolCount || r->offset >= pieceSize) {
      delete r;
      return 2200;
    }
    r->symbol = m ? m->getSymbolAt(r->symbolIndex) : nullptr;
    addTail(r);
  }
  return 1;
}

void OBRelocationList::removeRange(CMPosition position, uint32_t count) {
  for (CMPosition p = position; p && count > 0; --count) {
    CMPosition next = p->next;
    delete at(p);
    removeAt(p);
    p = next;
  }
}
