// ZM16 links with optimisation: a start group that crosses a 64 KB boundary is cut before
// its first section at or beyond the boundary that must not cross one (a nonzero border
// code), and the rest becomes a group of its own.
#include "CD/CDCommandTree.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "OB/OBElfHeader.h"
#include "OB/OBSection.h"
#include "OB/OBSectionList.h"
#include "OB/OBStartList.h"

#include <algorithm>
#include <new>

namespace {

bool only64K() {
  CMMainFrame *frame = CMMainFrame::current();
  return frame && frame->commands()[62].isSpecified();
}

// The border code of a section; a RAM side answers for its ROM partner.
uint8_t borderCode(const OBSection *s) {
  const OBSection *source = s;
  if (s->checkRomRam(1) && s->sb_romPartner)
    source = static_cast<const OBSection *>(s->sb_romPartner);
  auto *z = dynamic_cast<const OBSectionZM16 *>(source);
  return z ? z->sz_borderCode : 0;
}

// A section that takes part: nonzero size, not the ROM image of a ROM/RAM pair, and a
// border code.
bool keepsToItsPage(const OBSection *s) {
  return s && s->sb_size != 0 && !s->checkRomRam(0) && borderCode(s) != 0;
}

} // namespace

bool OBStartList::straddles64KBorder(const OBStartContinue *head) const {
  uint64_t s = getGroupStart(head) & 0xFFFFFFFFu;
  const OBStartContinue *last = head;
  while (last->nextContinue)
    last = last->nextContinue;
  uint64_t end = 0;
  for (const OBStartContinue *m = last; m; m = m->nextOverlay)
    end = std::max(end, m->group->start + m->group->size);
  uint64_t length = end > s ? end - s : 0;
  if (length == 0)
    return false;
  uint64_t past = s + length;
  if (past > 0x100000000ull)
    return true;
  if ((s >> 16) != ((past - 1) >> 16))
    return true;
  return !only64K() && (past & 0xFFFF) == 0;
}

OBStartContinue *OBStartList::divideAt64KBorder(OBStartContinue *head) {
  OBStartManage *group = head->group;
  if (!group || group->entries.size() < 2)
    return nullptr;
  uint64_t border = (group->start + 0x10000) & ~uint64_t(0xFFFF);
  size_t at = 0;
  for (; at < group->entries.size(); ++at) {
    checkInterrupt();
    const OBStartSection &e = *group->entries[at];
    if (keepsToItsPage(e.section) && e.address >= border)
      break;
  }
  if (at == group->entries.size())
    return nullptr;
  CMMessage::putMessage(1329, "start", group->entries[at]->section->getName());
  std::unique_ptr<OBStartManage> split(new (std::nothrow) OBStartManage);
  if (!split) {
    CMMessage::putMessage(3320);
    return nullptr;
  }
  for (size_t i = at; i < group->entries.size(); ++i)
    split->entries.push_back(std::move(group->entries[i]));
  group->entries.resize(at);
  auto end = [](const OBStartManage &g) {
    const OBStartSection &e = *g.entries.back();
    return e.address + e.size;
  };
  split->start = split->entries.front()->address;
  split->size = static_cast<uint32_t>(end(*split) - split->start);
  group->size = static_cast<uint32_t>(end(*group) - group->start);
  OBStartManage *made = split.get();
  st_groups.push_back(std::move(split));
  OBStartContinue *record = newRecord(made);
  if (record)
    record->memoryType = head->memoryType;
  return record;
}

bool OBStartList::crosses64KBorder(const OBStartManage &group, uint64_t start) const {
  uint64_t border = (start + 0x10000) & ~uint64_t(0xFFFF);
  uint64_t pageEnd = start | 0xFFFF;
  for (const auto &e : group.entries) {
    if (!keepsToItsPage(e->section))
      continue;
    uint64_t last = e->section->sb_address + e->section->sb_size - 1;
    if (last >= border || (!only64K() && last >= pageEnd))
      return true;
  }
  return false;
}

bool OBStartList::crosses64KBorder(const OBStartContinue *head) const {
  uint64_t start = getGroupStart(head);
  for (const OBStartContinue *element = head; element; element = element->nextContinue)
    for (const OBStartContinue *m = element; m; m = m->nextOverlay)
      if (crosses64KBorder(*m->group, start))
        return true;
  return false;
}

int OBStartList::divide64KGroups(uint16_t machine, bool optimizing) {
  if (machine != EM_ZM16 || !optimizing)
    return 1;
  for (size_t i = 0; i < st_heads.size(); ++i) {
    checkInterrupt();
    OBStartContinue *head = st_heads[i];
    if (head->nextContinue || head->nextOverlay || !straddles64KBorder(head))
      continue;
    OBStartContinue *record = divideAt64KBorder(head);
    if (!record)
      continue;
    // The new head follows the old one; the check goes on with it.
    st_heads.insert(st_heads.begin() + static_cast<std::ptrdiff_t>(i) + 1, record);
  }
  return 1;
}
