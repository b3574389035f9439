/*
 * Places sections that have no start group into free gaps of the device's memory areas.
 * rearrangementSecList must run first: it files the sections by area, optionally cut up by piece,
 * and moves those with a stricter 64 KB page rule to the front. layout then takes the areas in
 * ascending order, asks the range manager for a gap, picks the sections that fit and has them
 * addressed. The lists in al_areas carry the state between the two passes, and parts cut off in
 * either pass join them.
 */
#include "OB/OBAutoLayout.h"

#include "CD/CDCommandTree.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "DF/DFAccessor.h"
#include "OB/OBMemoryAreaMng.h"
#include "OB/OBModel.h"
#include "OB/OBSectionList.h"
#include "OB/OBStartList.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

namespace {

enum {
  paddingId = 51,
  selfwId = 65,
  ocdtrwId = 67,
  ocdhpiwId = 69,
  splitSectionId = 96,
  strideDspId = 99,
  ramInitTableId = 100,
};

// The area of each ZM16 kind 0 to 20; -1 for the kinds that are placed otherwise.
const int kindAreas[21] = {-1, 2, 12, 14, 13, 9,  10, 4,  3,  6, 5,
                           8,  7, -1, -1, -1, -1, -1, 65, 66, -1};

// Pair partners are sections.
const OBSectionZM16 *zm16Of(const OBSectionBase *section) {
  // A null partner gives null, and so does a section of another class, so callers need one test
  // for both.
  return dynamic_cast<const OBSectionZM16 *>(static_cast<const OBSection *>(section));
}

// The first piece speaks for the whole section. Code 0 is free, 1 keeps the section within one 64
// KB page, and 2 also keeps it off the last byte of that page. A section without a ZM16 first
// piece ends in an internal error.
uint8_t firstBorderCode(const OBSection &section) {
  const auto *piece = dynamic_cast<const OBSectionSubZM16 *>(section.firstPiece());
  if (!piece)
    CM_INTERNAL_ERROR(7260, "Null Pointer", "OBAutoLayoutZM16::isStraddledBorder()");
  return piece->sz_borderCode;
}

// Works for units that are not powers of two. Example: 0x1001 with unit 4 gives 0x1004. Near the
// top of the 64-bit range the sum wraps to a small value, which makeStartContinueList detects by
// comparing.
uint64_t roundUp(uint64_t value, uint64_t unit) {
  return unit > 1 ? (value + unit - 1) / unit * unit : value;
}

// The room a section takes from its start: pieces after the first with a size start at
// their own alignment; with -padding a section with a size ends on its alignment.
uint64_t sectionRoom(const OBSection &section, bool padding, const OBSectionSub *upTo = nullptr,
                     uint64_t *before = nullptr) {
  uint64_t room = 0;
  bool first = true;
  for (CMPosition p = section.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const auto *piece = static_cast<const OBSectionSub *>(p->data);
    // Empty pieces add no alignment gap. Sizes 3 and 4 with a second alignment of 4 give 3, 4,
    // then 8; with padding and a section alignment of 16 the result is 16.
    if (!first && piece->sb_size)
      room = roundUp(room, piece->sb_alignment);
    first = false;
    if (piece == upTo && before)
      *before = room;
    room += piece->sb_size;
  }
  if (padding && room)
    room = roundUp(room, section.sb_alignment);
  return room;
}

} // namespace

std::unique_ptr<OBAutoLayout> OBAutoLayout::create(uint16_t machine, OBStartList &start,
                                                   const CDCommandTree &commands) {
  if (machine == 197)
    return std::unique_ptr<OBAutoLayout>(new OBAutoLayoutZM16(start, commands));
  return std::unique_ptr<OBAutoLayout>(new OBAutoLayout(start));
}

OBAutoLayoutZM16::OBAutoLayoutZM16(OBStartList &start, const CDCommandTree &commands)
    : OBAutoLayout(start), al_commands(commands) {}

// A RAM side is placed by its ROM partner's kind and sz_related2, so the partner link has to be
// set before the call. A ROM side of kind 7 goes to area 11, while an unpaired section of kind 7
// goes to area 4 by the table.
int OBAutoLayoutZM16::areaOfKind(const OBSection &section) {
  const OBSectionZM16 *own = zm16Of(&section);
  if (!own)
    return -1;
  if (section.checkRomRam(1)) {
    const OBSectionZM16 *rom = zm16Of(section.sb_romPartner);
    if (!rom)
      return -1;
    if (rom->sz_attributeKind == 18)
      return 65;
    if (rom->sz_attributeKind == 19)
      return 66;
    switch (rom->sz_related2) {
    case 1:
      return 5;
    case 2:
      return 7;
    case 3:
      return 3;
    default:
      return -1;
    }
  }
  uint8_t kind = own->sz_attributeKind;
  if (section.checkRomRam(0) && (kind == 7 || kind == 9 || kind == 11 || kind == 18 || kind == 19))
    return 11;
  return kind < 21 ? kindAreas[kind] : -1;
}

bool OBAutoLayoutZM16::isRamInitTable(const OBSection &section) const {
  if (!al_commands[ramInitTableId].isSpecified())
    return false;
  const char *name = al_commands[ramInitTableId].lastValue();
  return std::strcmp(section.getName(), name && *name ? name : ".ram_init_table") == 0;
}

void OBAutoLayoutZM16::rearrangementSecList() {
  createAttrSecList();
  orderBy64K();
}

void OBAutoLayoutZM16::createAttrSecList() {
  OBSectionList &sections = obModel().sections;
  bool split = al_commands[splitSectionId].isSpecified();
  // The pointers are copied first, so the loop sees just the sections that existed before any
  // split; splitByModule files the parts itself.
  std::vector<OBSection *> walk;
  for (CMPosition p = sections.getHeadPosition(); p; p = p->next)
    walk.push_back(OBSectionList::at(p));
  for (OBSection *s : walk) {
    checkInterrupt();
    if (s->sc_startGroup || s->sb_absolute)
      continue;
    int area = areaOfKind(*s);
    // A section without the compiler's attributes has no area: the placement after the
    // start groups takes it.
    if (area < 0)
      continue;
    if (split && !isRamInitTable(*s) && s->getCount() > 1)
      splitByModule(s, area);
    else
      al_areas[area].push_back(s);
  }
  // Pairs whose partner was split follow the module of their own first piece.
  if (al_splitParts.empty())
    return;
  // This waits until the loop above is done, since a partner may be split later than the section
  // that points to it. The first part from the same module wins; without a match the link stays as
  // it was.
  for (CMPosition p = sections.getHeadPosition(); p; p = p->next) {
    OBSection *s = OBSectionList::at(p);
    checkInterrupt();
    OBSection *partner = static_cast<OBSection *>(s->checkRomRam(1)   ? s->sb_romPartner
                                                  : s->checkRomRam(0) ? s->sb_ramPartner
                                                                      : nullptr);
    auto parts = al_splitParts.find(partner);
    OBSectionSub *first = s->firstPiece();
    if (parts == al_splitParts.end() || !first)
      continue;
    for (OBSection *candidate : parts->second) {
      OBSectionSub *candidateFirst = candidate->firstPiece();
      if (!candidateFirst || candidateFirst->ss_module != first->ss_module)
        continue;
      if (s->checkRomRam(1))
        s->sb_romPartner = candidate;
      else
        s->sb_ramPartner = candidate;
      break;
    }
  }
}

// Every module's contribution becomes a part of its own, all in the section's area.
void OBAutoLayoutZM16::splitByModule(OBSection *section, int area) {
  // Cutting at the second piece each time leaves one piece per section: A, B, C becomes A and B+C,
  // then B and C. If a cut fails, the remaining pieces stay together as the last entry.
  OBSection *current = section;
  while (current->getCount() > 1) {
    checkInterrupt();
    CMPosition second = current->getHeadPosition()->next;
    OBSection *part = divideSection(current, static_cast<OBSectionSub *>(second->data));
    if (!part)
      break;
    al_areas[area].push_back(current);
    current = part;
  }
  al_areas[area].push_back(current);
  std::vector<OBSection *> &parts = al_splitParts[section];
  for (OBSection *s : al_areas[area])
    if (s == section ||
        (s->sc_parentName &&
         s->sc_parentName == (section->sc_parentName ? section->sc_parentName : section->sb_name)))
      parts.push_back(s);
}

// In the areas 0 to 11 the sections that must not cross a 64 KB page go first.
void OBAutoLayoutZM16::orderBy64K() {
  // Three passes keep the existing order within a code: codes 0, 2, 1, 2 come out as 2, 2, 1, 0.
  // The restricted sections thus get their choice of gaps before the others use them up.
  for (unsigned area = 0; area < 12; ++area) {
    std::vector<OBSection *> ordered;
    for (int code = 2; code >= 0; --code)
      for (OBSection *s : al_areas[area]) {
        checkInterrupt();
        uint8_t border = firstBorderCode(*s);
        if (border > 2)
          CM_INTERNAL_ERROR(7263, "Check 64K value is out of range",
                            "OBAutoLayoutZM16::rearrangementSecList()");
        if (border == code)
          ordered.push_back(s);
      }
    al_areas[area] = std::move(ordered);
  }
}

void OBAutoLayoutZM16::layout() {
  // areaOfKind yields neither 0 nor 1, so starting at 2 skips no section. A lower area takes its
  // gaps before a higher one is searched, which matters where areas overlap.
  for (unsigned area = 2; area < areaCount; ++area)
    solveEachAttrVodSection(area);
}

void OBAutoLayoutZM16::solveEachAttrVodSection(unsigned area) {
  std::vector<OBSection *> &list = al_areas[area];
  if (list.empty())
    return;
  OBMemoryAreaMngZM16 *manager = obMemoryAreaMngZM16();
  if (!manager)
    CM_INTERNAL_ERROR(7260, "Null Pointer", "OBAutoLayoutZM16::solveEachAttrVodSection()");
  const OBRangeRecord range = manager->getRangeInfo(area);
  if (range.size == 0)
    return;
  bool dsp = area == 65 || area == 66;
  ImpossibleRangeInfo &forbidden = dsp ? manager->absoluteRanges() : manager->impossibleRanges();
  uint64_t last = range.last();
  uint64_t search = range.start;
  OBSectionList &sections = obModel().sections;
  for (;;) {
    checkInterrupt();
    uint64_t gapStart, gapEnd, gapSize;
    if (!forbidden.getCrevice(search, last, gapStart, gapEnd, gapSize))
      return;
    bool straddled = false;
    std::vector<OBSection *> placed =
        makeStartContinueList(gapStart, gapEnd, gapSize, area, straddled);
    if (!placed.empty()) {
      bool wrapped = false;
      if (!sections.solveVodSectionForList(gapStart, &wrapped, placed) ||
          !al_start.setVodSectionForList(placed))
        CMMainFrame::terminate(1);
      manager->setImpossibleRangeFromStartManage(*placed.front());
      // The DSP areas search between fixed sections only: what is placed there is fixed now.
      if (dsp)
        for (OBSection *s : placed)
          if (s->sb_size) {
            forbidden.setDomain(s->sb_address, s->sb_size);
            forbidden.unifyOverlapInImpossibleList();
          }
      // Has to come after the placing calls above, because it tells placed sections by their start
      // group.
      deleteSolveData(list);
    } else if (!straddled) {
      // A later start in this gap would only leave less room, so the search leaves it: with gapEnd
      // 0x1FFF the increment below goes on at 0x2000. If a border stood in the way, the search
      // moves just one byte, since a later start may clear it.
      search = gapEnd;
    }
    if (list.empty() || search >= last)
      return;
    ++search;
  }
}

// First fit in list order: a section that is too large is passed over, and a smaller one behind it
// may still be taken. The count in used runs from gapStart and includes alignment gaps. Example:
// gapStart 0x1002, alignment 4 and room 0x10 give candidate 0x1004, pad 2 and used 0x12, so the
// next section is tried from 0x1014. The caller must initialize straddled, which is set here but
// not cleared.
std::vector<OBSection *> OBAutoLayoutZM16::makeStartContinueList(uint64_t gapStart, uint64_t gapEnd,
                                                                 uint64_t gapSize, unsigned area,
                                                                 bool &straddled) {
  std::vector<OBSection *> out;
  bool padding = al_commands[paddingId].isSpecified();
  bool stride = al_commands[strideDspId].isSpecified();
  uint64_t used = 0;
  // Parts made here join the list behind the sections being walked.
  for (size_t i = 0; i < al_areas[area].size(); ++i) {
    checkInterrupt();
    OBSection *s = al_areas[area][i];
    if (s->sc_startGroup)
      continue;
    uint64_t candidate = gapStart + used;
    if (s->sb_alignment > 1) {
      uint64_t aligned = roundUp(candidate, s->sb_alignment);
      if (aligned < candidate)
        continue;
      candidate = aligned;
    }
    uint64_t pad = candidate - (gapStart + used);
    uint64_t room = sectionRoom(*s, padding);
    bool fits = candidate + room - 1 <= gapEnd && used + pad + room <= gapSize;
    if (!fits) {
      if (!stride || isRamInitTable(*s) || area < 3 || area > 8)
        continue;
      OBSectionSub *at = findDividePoint(*s, candidate, used + pad, gapEnd, gapSize);
      if (!at)
        continue;
      OBSection *part = divideSection(s, at);
      if (!part)
        continue;
      al_areas[area].push_back(part);
      // Both sides of a pair must be cut after the same number of pieces. A partner that already
      // has a start group is addressed again together with its new part; otherwise the new part
      // joins the list of its own area.
      if (s->checkRomRam(2)) {
        OBSection *partner =
            static_cast<OBSection *>(s->checkRomRam(1) ? s->sb_romPartner : s->sb_ramPartner);
        OBSection *partnerPart = dividePartner(s, part);
        if (!partnerPart)
          continue;
        if (partner && partner->sc_startGroup) {
          solveDivideVodSection(partner, partnerPart);
        } else {
          int partnerArea = areaOfKind(*partnerPart);
          if (partnerArea < 0)
            CM_INTERNAL_ERROR(7261, "Index out of range",
                              "OBAutoLayoutZM16::makeStartContinueList()");
          al_areas[partnerArea].push_back(partnerPart);
        }
      }
    }
    // A run longer than a 64 KB page crosses a boundary wherever it starts: trying it on
    // at every later byte of the area would only waste the time.
    uint8_t border = firstBorderCode(*s);
    // With code 1 a run of exactly 0x10000 bytes can still fit, if it starts on a page. Code 2
    // bars the page's last byte as well, so there the same run can fit nowhere.
    if (border && (room > 0x10000 || (border == 2 && room == 0x10000)))
      continue;
    int straddle = isStraddledBorder(candidate, candidate + room - 1, *s);
    if (straddle) {
      straddled = true;
      continue;
    }
    out.push_back(s);
    used += pad + room;
  }
  return out;
}

int OBAutoLayoutZM16::isStraddledBorder(uint64_t start, uint64_t last,
                                        const OBSection &section) const {
  // An empty section arrives with last one below start and crosses nothing. The test holds for
  // start 0 too, where last has wrapped to the highest value.
  if (last + 1 == start)
    return 0;
  uint8_t border = firstBorderCode(section);
  if (border) {
    // A differing bit above the low 16 means two pages: 0xFFF0 and 0x1000F give 0x1FFFF, which
    // shifts down to 1. Code 2 also refuses a run that ends at, say, 0x1FFFF.
    if ((start ^ last) >> 16)
      return 1;
    if (border == 2 && (last & 0xFFFF) == 0xFFFF)
      return 1;
  }
  DFAccessorZM16 *device = dfDeviceZM16();
  if (!device)
    return 0;
  bool self = al_commands[selfwId].isSpecified(), trace = al_commands[ocdtrwId].isSpecified(),
       hotPlug = al_commands[ocdhpiwId].isSpecified();
  std::vector<const DFMemoryInfo *> areas;
  if (self || trace || hotPlug)
    device->collectInfosOfType(41, areas);
  if (trace || hotPlug)
    device->collectInfosOfType(43, areas);
  if (hotPlug)
    device->collectInfosOfType(44, areas);
  for (const DFMemoryInfo *a : areas) {
    // A run may lie wholly inside or wholly outside such an area. With an area from 0x100 to
    // 0x1FF, the run 0x1F0 to 0x20F is refused, and so is one that encloses the area.
    bool overlaps = start <= a->end && last >= a->start;
    bool inside = start >= a->start && last <= a->end;
    if (overlaps && !inside)
      return 1;
  }
  return 0;
}

// Returns the first piece that no longer fits, to head the new part. Example with start 0x1000,
// gapEnd 0x10FF and pieces of 0x80, 0x60 and 0x40: the rooms 0x80 and 0xE0 fit, but 0x120 would
// end at 0x111F, so the third piece is returned. If the first piece is already too large, nothing
// would be left to place, and the result is null.
OBSectionSub *OBAutoLayoutZM16::findDividePoint(const OBSection &section, uint64_t start,
                                                uint64_t used, uint64_t gapEnd,
                                                uint64_t gapSize) const {
  bool padding = al_commands[paddingId].isSpecified();
  uint64_t room = 0;
  bool first = true;
  OBSectionSub *at = nullptr;
  for (CMPosition p = section.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    auto *piece = static_cast<OBSectionSub *>(p->data);
    if (!first && piece->sb_size)
      room = roundUp(room, piece->sb_alignment);
    room += piece->sb_size;
    uint64_t counted = padding ? roundUp(room, section.sb_alignment) : room;
    at = piece;
    if ((counted && start + counted - 1 > gapEnd) || used + counted > gapSize)
      break;
    first = false;
  }
  return at == section.firstPiece() ? nullptr : at;
}

OBSection *OBAutoLayoutZM16::divideSection(OBSection *section, OBSectionSub *piece) {
  OBModel &model = obModel();
  for (CMPosition p = section->getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    model.relocations.isContainSecTopEnd(static_cast<OBSectionSub *>(p->data), 197);
  }
  OBSectionList &sections = model.sections;
  CMString name;
  bool reuse = false;
  if (!sections.createDivideSctName(section, &name, &reuse) || reuse)
    return nullptr;
  OBSection *part = sections.divideSection(name.c_str(), section, piece);
  if (!part)
    return nullptr;
  auto *from = dynamic_cast<OBSectionZM16 *>(section);
  auto *to = dynamic_cast<OBSectionZM16 *>(part);
  if (from && to) {
    // areaOfKind and the pair rules read these fields, so the part needs the same values to land
    // in the same area.
    to->sz_borderCode = from->sz_borderCode;
    to->sz_attributeKind = from->sz_attributeKind;
    to->sz_related1 = from->sz_related1;
    to->sz_related2 = from->sz_related2;
  }
  // Keeps the part open for placement; with a group set, makeStartContinueList would skip it and
  // deleteSolveData would drop it.
  part->sc_startGroup = 0;
  return part;
}

OBSection *OBAutoLayoutZM16::dividePartner(OBSection *section, OBSection *part) {
  bool ramSide = section->checkRomRam(1);
  OBSection *partner =
      static_cast<OBSection *>(ramSide ? section->sb_romPartner : section->sb_ramPartner);
  if (!partner)
    return nullptr;
  // Relies on the section having been cut already: its remaining piece count is the index of the
  // first partner piece to move. Five pieces cut at the third leave 2, so the partner is cut at
  // index 2. A partner with no piece there yields null.
  size_t index = static_cast<size_t>(section->getCount());
  CMPosition p = partner->getHeadPosition();
  for (size_t i = 0; p && i < index; ++i)
    p = p->next;
  if (!p)
    return nullptr;
  OBSection *partnerPart = divideSection(partner, static_cast<OBSectionSub *>(p->data));
  if (!partnerPart)
    return nullptr;
  OBSection *rom = ramSide ? partnerPart : part, *ram = ramSide ? part : partnerPart;
  rom->sb_romSection = OB_ROMRAM_ROM;
  rom->sb_ramPartner = ram;
  ram->sb_romSection = 1;
  ram->sb_romPartner = rom;
  return partnerPart;
}

int OBAutoLayoutZM16::solveDivideVodSection(OBSection *partner, OBSection *part) {
  if (!partner->sc_startGroup)
    return 1;
  OBSectionSub *first = partner->firstPiece();
  if (!first)
    CM_INTERNAL_ERROR(7260, "Null Pointer", "OBAutoLayoutZM16::solveDivideVodSection()");
  // One running address serves both halves, so the part continues behind the shortened partner.
  // The section addresses come from the first pieces, because alignment may have moved those past
  // the running address.
  uint64_t address = partner->sb_address;
  bool wrapped = false;
  if (!partner->assignPieceAddresses(&address, &wrapped))
    CMMainFrame::terminate(1);
  partner->sb_address = first->sb_address;
  partner->sb_size = partner->getExtent(2);
  if (!part->assignPieceAddresses(&address, &wrapped))
    CMMainFrame::terminate(1);
  OBSectionSub *partFirst = part->firstPiece();
  if (!partFirst)
    CM_INTERNAL_ERROR(7260, "Null Pointer", "OBAutoLayoutZM16::solveDivideVodSection()");
  part->sb_address = partFirst->sb_address;
  part->sb_size = part->getExtent(2);
  return 1;
}

void OBAutoLayoutZM16::deleteSolveData(std::vector<OBSection *> &list) {
  std::vector<OBSection *> left;
  for (OBSection *s : list) {
    checkInterrupt();
    if (!s)
      CM_INTERNAL_ERROR(7260, "Null Pointer", "OBAutoLayoutZM16::deleteSolveData()");
    if (!s->sc_startGroup)
      left.push_back(s);
  }
  list = std::move(left);
}
