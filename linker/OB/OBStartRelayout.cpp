// Placing a continue head again after placement: whether it may grow inside its -cpu
// range, and the piece addresses around the new placement (absolute while the head is
// placed, relative to their sections in the optimiser's offset form).
#include "CD/CDCommandTree.h"
#include "CD/CDCpuCommand.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBStartList.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {
// Every section of the head: the elements in chain order, their members in overlay order.
template <class F> void forEachHeadSection(const OBStartContinue *head, F f) {
  for (const OBStartContinue *e = head; e; e = e->nextContinue)
    for (const OBStartContinue *m = e; m; m = m->nextOverlay) {
      checkInterrupt();
      for (const auto &entry : m->group->entries)
        if (entry->section)
          f(*entry->section);
    }
}

template <class F> void forEachPiece(OBSection &section, F f) {
  for (CMPosition p = section.getHeadPosition(); p; p = p->next)
    f(*static_cast<OBSectionSub *>(p->data));
}
} // namespace

uint32_t OBStartList::getGroupMaxAlign(const OBStartContinue *head) const {
  uint32_t highest = 0;
  forEachHeadSection(head, [&](const OBSection &s) { highest = std::max(highest, s.sb_alignment); });
  return highest;
}

int OBStartList::addSizeCheckWithCpuAttr(uint32_t growth, const OBSection *section) const {
  if (!section)
    CM_INTERNAL_ERROR(7571, "Illegal pointer ", "addSizeCheckWithCpuAttr()");
  CMMainFrame *frame = CMMainFrame::current();
  if (!frame)
    CM_INTERNAL_ERROR(7571, "Pointer is NULL", "addSizeCheckWithCpuAttr()");
  const auto &cpu = static_cast<const CDCpuCommand &>(frame->commands()[12]);
  if (!cpu.isSpecified() || growth == 0)
    return 1;
  OBStartManage *group = nullptr;
  if (!findSection(section, &group, nullptr))
    CM_INTERNAL_ERROR(7571, "Illegal pointer ", "addSizeCheckWithCpuAttr()");
  const OBStartContinue *head = getGrpupPos(group);
  uint64_t end = getGroupEnd(head);
  const CDCpuRange *range = cpu.findArea(getGroupStart(head));
  if (!range || (end >> 32) || end > range->last)
    return 0;
  uint64_t room = end + getGroupMaxAlign(head) + growth;
  if (room > 0xFFFFFFFFu || room > range->last)
    return 0;
  // The RAM copy of a ROM side grows as well.
  if (section->sb_romSection == OB_ROMRAM_ROM && section->sb_ramPartner) {
    auto *partner = static_cast<const OBSection *>(section->sb_ramPartner);
    OBStartManage *partnerGroup = nullptr;
    if (!findSection(partner, &partnerGroup, nullptr))
      CM_INTERNAL_ERROR(7571, "Pointer is NULL", "addSizeCheckWithCpuAttr()");
    if (getGrpupPos(partnerGroup) != head)
      return addSizeCheckWithCpuAttr(growth, partner);
    if (room + growth > range->last)
      return 0;
  }
  return 1;
}

int OBStartList::chgSubOffsetSectToAbs(OBStartContinue *head) {
  if (!head)
    CM_INTERNAL_ERROR(7571, "Parameter is null", "chgSubOffsetSectToAbs()");
  forEachHeadSection(head, [](OBSection &s) {
    if (s.sb_absolute)
      forEachPiece(s, [&](OBSectionSub &piece) {
        if (piece.sb_absolute)
          piece.sb_address += s.sb_address;
      });
  });
  return 1;
}

int OBStartList::chgSubOffsetAbsToSect(OBStartContinue *head) {
  if (!head)
    CM_INTERNAL_ERROR(7571, "Parameter is null", "chgSubOffsetAbsToSect()");
  forEachHeadSection(head, [](OBSection &s) {
    forEachPiece(s, [&](OBSectionSub &piece) { piece.sb_address -= s.sb_address; });
  });
  return 1;
}

int OBStartList::placeHeadAgain(OBStartContinue *head, bool offsetForm) {
  // Where each piece was, so that the symbols of what moved follow it.
  std::vector<std::pair<OBSectionSub *, uint64_t>> before;
  if (offsetForm)
    chgSubOffsetSectToAbs(head);
  else
    forEachHeadSection(head, [&](OBSection &s) {
      forEachPiece(s, [&](OBSectionSub &piece) { before.emplace_back(&piece, piece.sb_address); });
    });
  bool wrapped = false;
  if (!solveStartGrpAddr(head, false, &wrapped))
    return 0;
  if (offsetForm)
    return chgSubOffsetAbsToSect(head);
  // Symbol values are absolute already.
  std::unordered_map<const OBSectionSub *, int64_t> moved;
  for (const auto &b : before)
    if (b.first->sb_address != b.second)
      moved[b.first] = static_cast<int64_t>(b.first->sb_address - b.second);
  if (!moved.empty())
    obModel().symbols.moveSymbolsWithPieces(moved);
  return 1;
}
