// Division of start groups over the gaps between the -cpu ranges of one memory kind
// (-cpu=STRIDE): a run that reaches a gap is cut before its first piece there, and what
// follows is placed after the gap, as a continue head of its own.
#include "CD/CDCommandTable.h"
#include "CD/CDCommandTree.h"
#include "CD/CDCpuCommand.h"
#include "CD/CDInvestigateCommand.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "CM/CMUtility.h"
#include "OB/OBElfHeader.h"
#include "OB/OBModel.h"
#include "OB/OBObject.h"
#include "OB/OBSectionList.h"
#include "OB/OBStartList.h"
#include "OB/ob_b_map.h"

#include <algorithm>
#include <cstdio>

// Moves placed sections out of the address gaps and, for VT images, reverses code bytes once
// addresses are known. avoidReservedArea() gives each chain head its memory type and passes the
// heads to divideStartGroup(), which finds the first piece that reaches a gap. decideDividePoint()
// then picks one of the kinds below, and the matching divide method cuts the chain and solves its
// addresses again. The step repeats on the head behind the gap until no gap is reached or a cut is
// refused. All steps share st_heads, st_groups and the entry addresses, so addresses must be
// solved before the first step.
enum {
  DIVIDE_IMPOSSIBLE = 0,
  DIVIDE_ADJUST_ADDRESS = 1,
  DIVIDE_CONTINUEGROUP = 2,
  DIVIDE_MANAGE = 3,
  DIVIDE_SECTION = 4,
};

// Where one division step cuts.
struct OBStartDividePoint {
  // First the piece that reaches the gap; decideDividePoint() may replace it when the cut goes
  // elsewhere.
  OBSectionSub *piece = nullptr;
  OBStartManage *group = nullptr;
  size_t entry = 0;
  OBStartContinue *element = nullptr;
  // After a cut this is the head that starts behind the gap, and the next step works on it.
  OBStartContinue *head = nullptr;
  CMString partName;
  // Set when partName belongs to a section that is already in the list and is to take the pieces.
  bool partExists = false;

  // Looks the section up through group and entry each time, so changing either one changes the
  // section the cut refers to.
  OBSection *section() const { return group->entries[entry]->section; }
};

namespace {

using Gap = std::pair<uint32_t, uint32_t>;

bool investigate(int kind) {
  CMMainFrame *frame = CMMainFrame::current();
  return frame && frame->commands().investigate().checkRegistrationItem("CPU_STRIDE", kind);
}

// An empty range counts as its own address instead of the byte before it. The 64-bit sum keeps a
// range that passes the 32-bit end from wrapping: 0xFFFFFFF0 with size 0x20 ends at 0x10000000F.
uint64_t lastByte(uint64_t address, uint32_t size) {
  return size ? address + size - 1 : address;
}

// The parent's name for a part, so that messages name what the user wrote.
const char *shownName(const OBSection *s) {
  return s->sc_parentName ? obModel().sections.pieces().names().getStringPtr(s->sc_parentName)
                          : s->getName();
}

// A marked section is not cut inside: decideDividePoint() moves the cut to its front. One pattern
// may mark several sections, as the walk goes on after a match.
void markContiguousSections(OBSectionList &sections) {
  CMMainFrame *frame = CMMainFrame::current();
  if (!frame || !frame->commands()[50].isSpecified())
    return;
  for (const CMString &value : frame->commands()[50].values())
    for (const CMString &pattern : cdSplitList(value))
      for (CMPosition p = sections.getHeadPosition(); p; p = p->next) {
        checkInterrupt();
        OBSection *s = OBSectionList::at(p);
        if (s->compare(pattern.c_str()) == 0)
          s->sc_contiguous = 1;
      }
}

} // namespace

int OBStartList::setCpuTypeWithStartAddr(const CDCpuCommand &cpu) {
  if (!cpu.isSpecified() || !cpu.isStride())
    return 1;
  for (OBStartContinue *head : st_heads) {
    checkInterrupt();
    const CDCpuRange *range = cpu.findArea(getGroupStart(head));
    // A head that starts outside the ranges gets -1, which avoidReservedArea() passes over.
    head->memoryType = range ? range->type : -1;
  }
  return 1;
}

// Heads with equal start addresses keep their relative order.
void OBStartList::sortContinueList() {
  std::stable_sort(st_heads.begin(), st_heads.end(),
                   [this](const OBStartContinue *a, const OBStartContinue *b) {
                     return getGroupStart(a) < getGroupStart(b);
                   });
  addrSort();
}

int OBStartList::avoidReservedArea(const CDCpuCommand &cpu) {
  obClearDivideNodes();
  if (!cpu.isSpecified() || !cpu.isStride())
    return 1;
  if (investigate(1)) {
    std::printf("--after Divide Sections  -----\n");
    dumpContinueList();
  }
  // The VT BSS table's sections before anything is divided.
  obModel().sections.collectInitialBss();
  markContiguousSections(obModel().sections);
  setCpuTypeWithStartAddr(cpu);
  // The map's messages (an older version, a map that cannot be read) let the link go on.
  CMMainFrame *frame = CMMainFrame::current();
  // The stop setting is saved here and put back after the map has been read, so later errors act
  // as before.
  bool stop = CMMessage::instance().isStopOnError();
  CMMessage::instance().setStopOnError(false);
  bool mapFlag = frame && frame->binaryMap().readMapfile(true) && frame->binaryMap().mapVersion() > 3;
  CMMessage::instance().setStopOnError(stop);
  // A copy is walked because a division inserts into and erases from st_heads. Heads made on the
  // way are not in the copy; the recursion of divideStartGroup() handles them.
  std::vector<OBStartContinue *> heads = st_heads;
  for (OBStartContinue *head : heads) {
    checkInterrupt();
    // A division may have taken the head out (its group emptied by a reused part).
    auto at = std::find(st_heads.begin(), st_heads.end(), head);
    int type = head->memoryType;
    if (at == st_heads.end() || (type != 0 && type != 1 && type != 2 && type != 4))
      continue;
    bool hasLimit = false;
    uint64_t limit = 0;
    for (auto next = at + 1; next != st_heads.end(); ++next)
      if ((*next)->memoryType == type) {
        hasLimit = true;
        // The start of the next head of the same memory type bounds what may be placed behind a
        // gap. Without such a head there is no bound.
        limit = getGroupStart(*next);
        break;
      }
    divideStartGroup(cpu, head, false, limit, hasLimit, mapFlag);
  }
  // Divided heads now start behind their gaps, so list order no longer has to match address order.
  sortContinueList();
  adjustContGrpNo();
  if (investigate(1)) {
    std::printf("--after Divide Sections  -----\n");
    dumpContinueList();
  }
  return 1;
}

// Handles one gap per call and then calls itself for the part behind it. Returns 1 when no gap is
// left to clear and 0 when a cut is impossible, has no room or fails; the caller then goes on with
// the next head.
int OBStartList::divideStartGroup(const CDCpuCommand &cpu, OBStartContinue *head, bool recursion,
                                  uint64_t limit, bool hasLimit, bool mapFlag) {
  uint64_t start = getGroupStart(head), end = getGroupEnd(head);
  for (const Gap &gap : cpu.getCpuSpace(head->memoryType)) {
    checkInterrupt();
    // Stopping here relies on the gaps being in ascending order: the later ones lie above the end
    // too.
    if (end < gap.first)
      return 1;
    if (start > gap.second)
      continue;
    OBStartDividePoint d;
    for (OBStartContinue *element = head; element && !d.piece; element = element->nextContinue)
      for (OBStartContinue *m = element; m && !d.piece; m = m->nextOverlay) {
        OBStartManage *group = m->group;
        // The last entry's end stands for the whole group, so groups wholly below the gap are
        // skipped without a look at their pieces.
        if (group->entries.empty() ||
            lastByte(group->entries.back()->address, group->entries.back()->size) < gap.first)
          continue;
        for (size_t i = 0; i < group->entries.size() && !d.piece; ++i) {
          const OBStartSection &e = *group->entries[i];
          if (!e.section || lastByte(e.address, e.size) < gap.first)
            continue;
          for (CMPosition p = e.section->getHeadPosition(); p; p = p->next) {
            auto *piece = static_cast<OBSectionSub *>(p->data);
            if (lastByte(piece->sb_address, piece->sb_size) < gap.first)
              continue;
            d.piece = piece;
            d.group = group;
            d.entry = i;
            d.element = m;
            d.head = head;
            break;
          }
        }
      }
    if (!d.piece)
      continue;
    int kind = decideDividePoint(d, mapFlag);
    // When the first element itself reaches the gap, only a head made by an earlier cut may be
    // shifted. With gaps 0x2000-0x2FFF and 0x4000-0x4FFF, a piece of size 0x1800 moved to 0x3000
    // ends at 0x47FF and so goes on to 0x5000. A head at its original start is left alone.
    if (kind == DIVIDE_IMPOSSIBLE || (kind == DIVIDE_ADJUST_ADDRESS && !recursion))
      return 0;
    if (hasLimit) {
      // Widened first, so a gap ending at 0xFFFFFFFF gives 0x100000000 and not 0.
      uint64_t room = uint64_t(gap.second) + 1;
      uint32_t align = d.section()->sb_alignment;
      if (kind == DIVIDE_SECTION) {
        // Only the pieces from the cut onward move, so the alignment of the pieces left behind
        // must not push the start up.
        align = d.section()->sc_forcedAlignment;
        bool from = false;
        for (CMPosition p = d.section()->getHeadPosition(); p; p = p->next) {
          auto *piece = static_cast<OBSectionSub *>(p->data);
          from = from || piece == d.piece;
          if (from)
            align = std::max(align, piece->sb_alignment);
        }
      }
      // A gap ending at 0x2FFF gives room 0x3000; with alignment 0x2000 the remainder is 0x1000
      // and the start becomes 0x4000.
      if (align > 1 && room % align)
        room += align - room % align;
      if (room >= limit)
        return 0;
    }
    CMMainFrame *frame = CMMainFrame::current();
    // The piece must be registered before the cut, because divideStart() clears d.piece. The
    // address passed is the last one before the gap.
    if (frame && frame->commands()[CD_MAP].isSpecified())
      obRegisterDivideNode(d.piece, gap.first - 1);
    CMString where = formatString("%s=%s", cpu.getName(), CDCpuCommand::typeName(head->memoryType));
    // Message 1190 replaces 510 when the map confirms the cut. A cut inside a section is reported
    // by divideStart() with 511.
    if (mapFlag && frame && frame->binaryMap().checkDivideAddressOneBefore(d.piece, gap.first - 1))
      CMMessage::putMessage(1190, shownName(d.section()), where.c_str());
    else if (kind == DIVIDE_CONTINUEGROUP || kind == DIVIDE_MANAGE)
      CMMessage::putMessage(510, shownName(d.section()), where.c_str());
    int done = 0;
    switch (kind) {
    case DIVIDE_ADJUST_ADDRESS:
      done = divideAdjust(d.head, gap);
      break;
    case DIVIDE_CONTINUEGROUP:
      done = divideContinueGroup(d, gap);
      break;
    case DIVIDE_MANAGE:
      done = divideManage(d, gap);
      break;
    case DIVIDE_SECTION:
      done = divideStart(d, gap);
      break;
    default:
      CM_INTERNAL_ERROR(7575, "illegal return value", "divideStartGroup()");
    }
    if (!done)
      return 0;
    // The gaps are walked again from the first, but those below the new head's start are skipped.
    return divideStartGroup(cpu, d.head, true, limit, hasLimit, mapFlag);
  }
  return 1;
}

// Chooses the kind of cut and moves d to the place where it happens. The order of preference is
// inside the section, then in front of it, then further forward when the map or an overlay
// requires it.
int OBStartList::decideDividePoint(OBStartDividePoint &d, bool mapFlag) {
  OBSection *section = d.section();
  if (!section)
    CM_INTERNAL_ERROR(7571, "Parameter is null ", "decideDividePoint()");
  if (section->sb_absolute)
    return DIVIDE_IMPOSSIBLE;
  // Overlay members are never cut inside: the division moves to their element.
  if (d.group->overlayNumber) {
    for (OBStartContinue *e = d.head; e; e = e->nextContinue)
      for (OBStartContinue *m = e; m; m = m->nextOverlay)
        if (m == d.element) {
          // The cut moves to the element's first member, so that all overlay members move
          // together. For the head element that means shifting the whole chain.
          d.element = e;
          d.group = e->group;
          d.entry = 0;
          d.piece = d.section()->firstPiece();
          return e == d.head ? DIVIDE_ADJUST_ADDRESS : DIVIDE_CONTINUEGROUP;
        }
    CM_INTERNAL_ERROR(7571, "OBStartList::getGroupStart", "decideDividePoint()");
  }
  OBMapManageBinary *map = mapFlag && CMMainFrame::current() ? &CMMainFrame::current()->binaryMap() : nullptr;
  if (d.piece != section->firstPiece()) {
    // createDivideSctName() fills partName and partExists, which divideStart() needs, so it must
    // succeed before DIVIDE_SECTION is returned.
    if (section->sc_contiguous != 1 && !section->checkRomRam(2) &&
        obModel().sections.createDivideSctName(section, &d.partName, &d.partExists)) {
      if (!map)
        return DIVIDE_SECTION;
      // The division of the previous link, when it lay at or after this piece (its last
      // piece included: the previous link divided there).
      bool from = false;
      for (CMPosition p = section->getHeadPosition(); p; p = p->next) {
        auto *piece = static_cast<OBSectionSub *>(p->data);
        from = from || piece == d.piece;
        if (from && map->checkDividePointOneBefore(piece)) {
          d.piece = piece;
          return DIVIDE_SECTION;
        }
      }
    }
    // The section cannot be cut inside, or the map records no cut to reuse, so it moves as a
    // whole.
    d.piece = section->firstPiece();
  }
  if (d.entry != 0 && map) {
    // Back over the sections the map kept running into this one.
    while (d.entry > 0) {
      const OBSection *previous = d.group->entries[d.entry - 1]->section;
      // For entries A, B, C with the cut at C: if the map has B running into C but not A into B,
      // the cut ends at B. If A runs on too, entry reaches 0 and the whole group moves.
      if (!previous || !previous->getName() || map->checkSectionContinuous(previous->getName()) != 1)
        break;
      --d.entry;
      d.piece = d.section()->firstPiece();
    }
  }
  // With nothing in front of the cut, the group need not be split.
  if (d.entry == 0)
    return d.element == d.head ? DIVIDE_ADJUST_ADDRESS : DIVIDE_CONTINUEGROUP;
  return DIVIDE_MANAGE;
}

int OBStartList::divideAdjust(OBStartContinue *head, const Gap &gap) {
  if (gap.second == 0xFFFFFFFFu)
    CM_INTERNAL_ERROR(7574, "CPU_SPACE table is not correct ", "OBStartList::divideAdjust()");
  // Only the start of the first group is set; solving the chain then carries the new address on to
  // what follows.
  head->group->start = uint64_t(gap.second) + 1;
  bool wrapped = false;
  return solveStartGrpAddr(head, false, &wrapped);
}

// Detaches d.element, with everything chained behind it, from d.head and makes it a head of its
// own behind the gap.
int OBStartList::divideContinueGroup(OBStartDividePoint &d, const Gap &gap) {
  OBStartContinue *previous = d.head;
  while (previous && previous->nextContinue != d.element)
    previous = previous->nextContinue;
  if (!previous)
    CM_INTERNAL_ERROR(7572, "Illegal Data OBStartContinue  ", "divideContinueGroup()");
  previous->nextContinue = nullptr;
  // checkMapDisableWithBase() tests this link to recognise chains that a division cut off.
  d.element->dividedFrom = d.head;
  // The next divideStartGroup() step picks its gap list by the head's memory type, and no lookup
  // is made for the new head.
  d.element->memoryType = d.head->memoryType;
  auto at = std::find(st_heads.begin(), st_heads.end(), d.head);
  st_heads.insert(at == st_heads.end() ? at : at + 1, d.element);
  d.head = d.element;
  // The new head starts afresh: what the padding carry raised goes back.
  if (obPaddingGiven())
    for (OBStartContinue *e = d.head; e; e = e->nextContinue)
      for (OBStartContinue *m = e; m; m = m->nextOverlay)
        for (const auto &entry : m->group->entries)
          if (entry->section)
            entry->section->sb_alignment = entry->section->sc_paddingAlignment;
  return divideAdjust(d.head, gap);
}

// Splits a group in front of d.entry: the entries from there on go to a new group, which is then
// cut off as its own head. d.entry must be above 0 and within the group, so that neither half is
// empty.
int OBStartList::divideManage(OBStartDividePoint &d, const Gap &gap) {
  OBStartManage *group = d.group;
  if (group->overlayNumber)
    CM_INTERNAL_ERROR(7574, "Cannot divide overlay_Group", "OBStartList::divideManage()");
  std::unique_ptr<OBStartManage> made(new OBStartManage);
  // The plain pointer is kept because made gives up the group when it goes into st_groups.
  OBStartManage *rest = made.get();
  rest->continueGroup = group->continueGroup;
  for (size_t i = d.entry; i < group->entries.size(); ++i)
    rest->entries.push_back(std::move(group->entries[i]));
  // Drops the slots whose entries were moved to the new group.
  group->entries.resize(d.entry);
  rest->start = rest->entries.front()->address;
  auto at = std::find_if(st_groups.begin(), st_groups.end(),
                         [group](const std::unique_ptr<OBStartManage> &g) { return g.get() == group; });
  st_groups.insert(at == st_groups.end() ? at : at + 1, std::move(made));
  bool wrapped = false;
  // The old group is solved again without its tail before the rest is placed.
  if (!solveStartMngAddr(group, &wrapped, false))
    return 0;
  OBStartContinue *record = newRecord(rest);
  // The record is chained in first because divideContinueGroup() looks for its predecessor. For a
  // chain A, B with the cut in A, this gives A, rest, B, and the next cut leaves A alone and rest,
  // B behind the gap.
  record->nextContinue = d.element->nextContinue;
  d.element->nextContinue = record;
  d.element = record;
  d.group = rest;
  d.entry = 0;
  return divideContinueGroup(d, gap);
}

// Takes a group's record out of the continue list (its group became empty).
void OBStartList::removeGroupRecord(OBStartManage *group) {
  // Only a record without overlay members behind it is taken out. If the head itself goes, its
  // successor takes its slot in st_heads, or the slot is erased.
  for (auto h = st_heads.begin(); h != st_heads.end(); ++h) {
    OBStartContinue *head = *h;
    if (head->group == group && !head->nextOverlay) {
      if (head->nextContinue)
        *h = head->nextContinue;
      else
        st_heads.erase(h);
      return;
    }
    for (OBStartContinue *e = head; e; e = e->nextContinue)
      if (e->nextContinue && e->nextContinue->group == group && !e->nextContinue->nextOverlay) {
        e->nextContinue = e->nextContinue->nextContinue;
        return;
      }
  }
  CM_INTERNAL_ERROR(7574, "OBStart Table is not correct ", "OBStartList::divideStart()");
}

// Moves the pieces from d.piece on into a part section, enters the part right behind the section,
// and lets divideManage() cut between the two. An existing part first leaves the group it was
// placed in.
int OBStartList::divideStart(OBStartDividePoint &d, const Gap &gap) {
  OBSection *section = d.section();
  if (section->checkRomRam(2) || section->sc_contiguous == 1)
    CM_INTERNAL_ERROR(7574, "Undividable section", "OBStartList::divideStart()");
  OBSectionList &sections = obModel().sections;
  OBSection *part = nullptr;
  if (d.partExists) {
    part = OBSectionList::at(sections.findListNoAster(d.partName.c_str()));
    if (!part)
      CM_INTERNAL_ERROR(7572, "DIVIDE_POINT table is not correct ", "OBStartList::divideStart()");
    OBStartManage *old = nullptr;
    size_t index = 0;
    if (!findSection(part, &old, &index))
      CM_INTERNAL_ERROR(7574, "OBStart Table is not correct ", "OBStartList::divideStart()");
    if (!sections.movePiecesInto(section, d.piece, part))
      return 0;
    // A part of a part keeps the first parent's name, so shownName() still gives the section
    // everything came from.
    part->sc_parentName = section->sc_parentName ? section->sc_parentName : section->sb_name;
    // Both sections have a different set of pieces now, so both derive their attributes again.
    part->adjustAttribute();
    section->adjustAttribute();
    part->sb_status = section->sb_status;
    if (obPaddingGiven())
      part->sc_paddingAlignment = part->sb_alignment;
    old->entries.erase(old->entries.begin() + static_cast<long>(index));
    if (old->entries.empty()) {
      // The record goes first, so that no chain still refers to the group when it is deleted.
      removeGroupRecord(old);
      deleteAt(old);
    } else {
      bool wrapped = false;
      // The part's former group lost an entry, so its chain is laid out again.
      if (!solveStartGrpAddr(getGrpupPos(old), false, &wrapped))
        return 0;
    }
  } else if (!(part = sections.divideSection(d.partName.c_str(), section, d.piece))) {
    return 0;
  }
  part->sc_startGroup = 1;
  OBStartSection *entry = d.group->insertNextData(d.entry, part->getName(), 0, 0);
  entry->section = part;
  // entry now points at the part, which makes divideManage() cut in front of it and leave the
  // section in the old group.
  ++d.entry;
  d.piece = nullptr;
  CMMessage::putMessage(511, shownName(part), part->getName());
  return divideManage(d, gap);
}

// VT big-endian images: the little-endian bytes of instruction pieces are reversed in
// groups of four, in placement order across the pieces of a run.
int OBStartList::changeCodeEndian(int form) {
  const OBElf32Header &h = obElfHeader().header();
  // Other machines, other data encodings and the forms 1 to 3 or above 7 leave the bytes as they
  // are.
  if (h.e_machine != EM_VT || h.dataEncoding() != 2 || !(form == 0 || (form >= 4 && form <= 7)))
    return 0;
  for (const auto &group : st_groups) {
    struct Byte {
      OBObject *contents;
      uint32_t offset;
      uint64_t address;
    };
    // Collects up to four bytes and may span pieces and sections, but not groups. Each byte keeps
    // its own contents and offset, since the four can belong to different pieces.
    std::vector<Byte> run;
    auto bad = [] {
      CM_INTERNAL_ERROR(7577, "Illegal object code (code size is not 4n)",
                        "OBStartList::execChangeEndian()");
    };
    for (const auto &entry : group->entries) {
      if (!entry->section)
        continue;
      for (CMPosition p = entry->section->getHeadPosition(); p; p = p->next) {
        auto *piece = static_cast<OBSectionSub *>(p->data);
        if (!piece->isInstructions() || !piece->ss_contents)
          continue;
        OBObject &contents = *piece->ss_contents;
        for (uint32_t i = 0; i < piece->sb_size; ++i) {
          if ((i & 0xFFF) == 0)
            checkInterrupt();
          // Bytes of another order are passed over. They may lie between two groups of four, but
          // inside one they break the address sequence and raise the error below.
          if (contents.getByteOrderAt(i) != 1)
            continue;
          uint64_t address = piece->sb_address + i;
          // Groups of four are counted from the first byte collected, not from an address that is
          // a multiple of 4.
          if (!run.empty() && run.back().address + 1 != address)
            bad();
          run.push_back({&contents, i, address});
          if (run.size() < 4)
            continue;
          // All four bytes are read before one is written, or the first writes would destroy bytes
          // still needed: 11 22 33 44 becomes 44 33 22 11.
          uint8_t b[4];
          for (int k = 0; k < 4; ++k)
            run[k].contents->getAt(run[k].offset, 1, &b[k]);
          for (int k = 0; k < 4; ++k)
            run[k].contents->setAt(run[k].offset, 1, &b[3 - k]);
          run.clear();
        }
      }
    }
    // One to three bytes left at the end of a group cannot be reversed.
    if (!run.empty())
      bad();
  }
  return 0;
}
