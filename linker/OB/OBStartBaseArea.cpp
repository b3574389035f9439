// The VT top symbols against the binary map: the compiler addresses the data of a kind
// relative to its top symbol, so the data must stay where the map says relative to the top
// section, and the symbol leaves room for the alignment the next build may need in front.
#include "CD/CDInvestigateCommand.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBStartList.h"

#include <algorithm>
#include <cstdio>

namespace {
bool baseMapTrace() {
  CMMainFrame *frame = CMMainFrame::current();
  return frame && frame->checkRegistrationItem("BASE_MAP", 1);
}

// Both methods below call this before the kind reaches topSymbol(), so a kind outside 1 to 3 ends
// as an internal error under the caller's name.
void checkKind(int kind, const char *where) {
  if (kind < 1 || kind > 3)
    CM_INTERNAL_ERROR(7574, "Illegal parameter", where);
}
} // namespace

// Returns 1 at the first section of the kind that conflicts with the given one. The answer is 0
// without a conflict, and also when the kind has no top symbol or the section is null or in no
// start group.
int OBStartList::checkMapDisableWithBase(int kind, const OBSection *section,
                                         const std::function<uint8_t(const OBSection *)> &status) const {
  checkKind(kind, "OBStartList::checkMapDisableWithBase()");
  OBStartManage *group = nullptr;
  size_t entry = 0;
  if (!obModel().symbols.topSymbol(kind) || !section || !findSection(section, &group, &entry))
    return 0;
  const OBStartContinue *home = getGrpupPos(group);
  uint8_t own = status(section);
  for (const OBStartContinue *head : st_heads)
    for (const OBStartContinue *e = head; e; e = e->nextContinue)
      for (const OBStartContinue *m = e; m; m = m->nextOverlay)
        for (const auto &item : m->group->entries) {
          const OBSection *s = item->section;
          if (!s || s->sc_dataKind != kind)
            continue;
          // Three conflicts count: the given section has status 2 and the kind also lies in
          // another chain; the given section is not the first entry of an overlay group and the
          // kind lies in another group; or a section of status 2 lies in a chain that a division
          // cut off.
          if ((head != home && own == 2) ||
              (m->group != group && group->overlayGroup && entry != 0) ||
              (head->dividedFrom && status(s) == 2))
            return 1;
        }
  return 0;
}

void OBStartList::adjustBaseMergine(int kind, const OBSection *top,
                                    const std::function<uint8_t(const OBSection *)> &status) const {
  checkKind(kind, "OBStartList::adjustBaseMergine()");
  bool trace = baseMapTrace();
  if (trace) {
    if (kind == 1)
      std::printf("*** Calc ROM_TOP mergine start ***\n");
    else if (kind == 2)
      std::printf("*** Calc RAM_TOP mergine start ***\n");
    std::printf("TOP SECTION = %s :%016llx \n", top && top->getName() ? top->getName() : "",
                top ? static_cast<unsigned long long>(top->sb_address) : 0ull);
  }
  OBSymbol *symbol = obModel().symbols.topSymbol(kind);
  OBStartManage *group = nullptr;
  if (!symbol || !top || !findSection(top, &group, nullptr))
    return;
  bool overlay = group->overlayGroup != 0;
  if (top->sb_absolute || (!overlay && status(top) != 2) || symbol->value64() == 0)
    return;
  // The chain element that holds the top section's group.
  const OBStartContinue *start = nullptr;
  for (const OBStartContinue *head : st_heads)
    for (const OBStartContinue *e = head; e && !start; e = e->nextContinue)
      for (const OBStartContinue *m = e; m; m = m->nextOverlay)
        if (m->group == group)
          start = e;
  // With no section of the kind in the first element, topMargin keeps this maximum and the symbol
  // stays as it is.
  uint32_t topMargin = 0xFFFFFFFFu, otherMargin = 0, carried = 0;
  bool first = true;
  for (const OBStartContinue *e = start; e; e = e->nextContinue, first = false) {
    uint32_t highest = carried;
    for (const OBStartContinue *m = e; m; m = m->nextOverlay) {
      // Overlay members each start from the alignment carried out of the previous element, not
      // from their neighbour's.
      uint32_t running = carried;
      bool kindSeen = false;
      for (const auto &item : m->group->entries) {
        const OBSection *s = item->section;
        if (!s)
          continue;
        bool ofKind = s->sc_dataKind == kind;
        // In the first element what lies before the kind's first section does not count.
        if (ofKind || kindSeen || !first || overlay)
          running = std::max(running, s->sb_alignment);
        if (!ofKind)
          continue;
        if (!kindSeen && first && s->sb_alignment < topMargin)
          topMargin = s->sb_alignment;
        kindSeen = true;
        // Alignment is taken over only at a section of the kind, so a strictly aligned section of
        // another kind counts once data of this kind follows it.
        otherMargin = std::max(otherMargin, running);
      }
      highest = std::max(highest, running);
    }
    // The strictest overlay member decides what the next element starts with.
    carried = highest;
  }
  if (trace) {
    std::printf("   TOP    MERGINE = %x\n", topMargin);
    std::printf("   OTHER  MERGINE = %x\n", otherMargin);
  }
  if (otherMargin <= topMargin)
    return;
  uint64_t difference = otherMargin - topMargin;
  uint64_t old = symbol->value64();
  // With the top section at 0x1000, topMargin 4 and otherMargin 16, the difference is 12 and the
  // symbol moves to 0xFF4. Rounding down keeps it a multiple of 4: a difference of 15 gives 0xFF1,
  // then 0xFF0. A top address not above the difference gives 0 instead of wrapping.
  uint64_t moved = top->sb_address > difference ? (top->sb_address - difference) & ~uint64_t(3) : 0;
  symbol->sy_valueLow = static_cast<uint32_t>(moved);
  symbol->setValueHigh(static_cast<uint32_t>(moved >> 32));
  if (trace)
    std::printf("   SYM_ADDR = %llx  ->  %llx\n", static_cast<unsigned long long>(old),
                static_cast<unsigned long long>(moved));
}
