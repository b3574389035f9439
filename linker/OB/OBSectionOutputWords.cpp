// A VT big-endian image swaps code by 4-byte words, so a section-list output can hold a
// code section only when the bytes of its boundary words that lie outside it come with it.
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBElfHeader.h"
#include "OB/OBSection.h"
#include "OB/OBSectionList.h"

namespace {

bool hasSplitCodeWord(const OBSection &s) {
  if (s.sb_size == 0 || s.isEmpty())
    return false;
  auto *first = static_cast<const OBSectionSub *>(s.getHeadPosition()->data);
  auto *last = static_cast<const OBSectionSub *>(s.getTailPosition()->data);
  uint64_t end = s.sb_address + s.sb_size;
  return (s.sb_address % 4 != 0 && first && first->isInstructions()) ||
         (end % 4 != 0 && last && last->isInstructions());
}

bool coveredByOthers(uint64_t from, uint64_t to, const OBSection *self,
                     const std::vector<const OBSection *> &collected) {
  for (uint64_t a = from; a < to; ++a) {
    bool held = false;
    for (const OBSection *o : collected)
      if (o != self && a >= o->sb_address && a < o->sb_address + o->sb_size)
        held = true;
    if (!held)
      return false;
  }
  return true;
}

} // namespace

void OBSectionList::checkVtOutputWords(const std::vector<CMString> &listed) const {
  const OBElf32Header &h = obElfHeader().header();
  if (h.e_machine != EM_VT || h.dataEncoding() != 2)
    return;
  std::vector<const OBSection *> collected;
  for (const CMString &name : listed)
    for (CMPosition p = getHeadPosition(); p; p = p->next) {
      checkInterrupt();
      const OBSection *s = at(p);
      if (s->compareNoAster(name.c_str()) == 0 && hasSplitCodeWord(*s))
        collected.push_back(s);
    }
  for (const OBSection *s : collected) {
    uint64_t start = s->sb_address, end = s->sb_address + s->sb_size;
    uint64_t headWord = start & ~uint64_t(3), tailWord = (end + 3) & ~uint64_t(3);
    if (!coveredByOthers(headWord, start, s, collected) ||
        !coveredByOthers(end, tailWord, s, collected))
      CMMessage::putMessage(2017, s->getName(), "output");
  }
}
