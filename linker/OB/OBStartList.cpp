/*
 * Lays out a link: start groups, each a list of section names at one address, become sections with
 * final addresses. solveAddress picks the path, and solveAbsAddr runs the full one, where names
 * are bound to sections, groups are chained, the chains are placed, and absolute and remaining
 * sections get entries too. st_groups owns the groups, st_records owns the records that chain
 * them, and st_heads holds the first record of each chain in plain pointers. A section's
 * sc_startGroup mark says that a group already holds it. checkAddressOverflow and checkOverlap
 * read the addresses left behind, so they belong after the layout.
 */
#include "OB/OBStartList.h"

#include "CD/CDCommandTree.h"
#include "CD/CDInvestigateCommand.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "CM/CMUtility.h"
#include "OB/OBAutoLayout.h"
#include "OB/OBElfHeader.h"
#include "OB/OBMemoryAreaMng.h"
#include "CD/CDOriginalAbsCommand.h"
#include "OB/OBModel.h"
#include "OB/OBSectionList.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace {
CDCommandTree *commandsOrNull() {
  CMMainFrame *frame = CMMainFrame::current();
  return frame ? &frame->commands() : nullptr;
}
// An id the command tree does not have counts as not given; has() is asked first so that the index
// is used only for ids that exist.
bool optionGiven(int id) {
  CDCommandTree *c = commandsOrNull();
  return c && c->has(id) && (*c)[id].isSpecified();
}
// VT links with big-endian data keep code in whole 4-byte words.
bool vtCodeWords() {
  const OBElf32Header &h = obElfHeader().header();
  return h.e_machine == EM_VT && h.dataEncoding() == 2;
}
// Accepts null, so the result of getLastSection() on an empty group can be passed straight in.
bool lastPieceHoldsCode(const OBSection *s) {
  return s && s->lastPieceHoldsCode();
}
} // namespace

// Appends one entry but leaves the group's start and size and the entry's section to the caller.
// The returned pointer survives later insertions, because the vector holds pointers to entries and
// not the entries themselves.
OBStartSection *OBStartManage::addTailData(const char *name, uint64_t address, uint32_t size) {
  if (!name)
    CM_INTERNAL_ERROR(7101, "name is null", "OBStartManage::addTailData()");
  entries.emplace_back(new OBStartSection);
  OBStartSection *e = entries.back().get();
  e->name = name;
  e->address = address;
  e->size = size;
  return e;
}

// Inserts behind index after and leaves the group's size to the caller. A position past the end is
// cut back: with 2 entries, after = 5 inserts at index 2, the tail.
OBStartSection *OBStartManage::insertNextData(size_t after, const char *name, uint64_t address,
                                              uint32_t size) {
  if (!name)
    CM_INTERNAL_ERROR(7102, "name is null", "OBStartManage::insertNextData()");
  auto it = entries.insert(entries.begin() + static_cast<long>(std::min(after + 1, entries.size())),
                           std::unique_ptr<OBStartSection>(new OBStartSection));
  (*it)->name = name;
  (*it)->address = address;
  (*it)->size = size;
  return it->get();
}

OBSection *OBStartManage::getLastSection() const {
  return entries.empty() ? nullptr : entries.back()->section;
}

// Makes a group of one entry with size 0 at the tail of st_groups and files no head for it. With
// sameAddress the group shares the continue number of the one before; otherwise it takes the next
// number, and a counter at -1 ends in message 3320 and null.
OBStartManage *OBStartList::addTailData(const char *name, uint64_t address,
                                        uint32_t overlayGroup, bool sameAddress) {
  if (!name)
    CM_INTERNAL_ERROR(7103, "name is null", "OBStartList::addTailData()");
  if (!sameAddress && st_continueCounter == -1) {
    CMMessage::putMessage(3320);
    return nullptr;
  }
  std::unique_ptr<OBStartManage> group(new OBStartManage);
  group->addTailData(name, address, 0);
  group->start = address;
  group->overlayGroup = overlayGroup;
  // Numbers run on over all overlay groups, and 0 means no overlay. From an empty list, groups
  // with overlay groups 1, 1, 0, 2 get the overlay numbers 1, 2, 0, 3.
  group->overlayNumber = overlayGroup ? st_maxOverlay + 1 : 0;
  if (!sameAddress)
    ++st_continueCounter;
  group->continueGroup = st_continueCounter;
  st_maxOverlayGroup = std::max(st_maxOverlayGroup, group->overlayGroup);
  st_maxOverlay = std::max(st_maxOverlay, group->overlayNumber);
  st_groups.push_back(std::move(group));
  return st_groups.back().get();
}

// The record belongs to st_records and only points at the group, so the group must outlive any use
// of the record.
OBStartContinue *OBStartList::newRecord(OBStartManage *group) {
  st_records.emplace_back(new OBStartContinue);
  st_records.back()->group = group;
  return st_records.back().get();
}

// Before the first head with a higher start, so that a list ordered by start stays so.
void OBStartList::fileHead(OBStartContinue *head) {
  uint64_t start = head->group->start;
  uint64_t previous = 0;
  for (size_t i = 0; i < st_heads.size(); ++i) {
    uint64_t s = st_heads[i]->group->start;
    // With heads at 0x100 and 0x400, a start of 0x200 goes in before 0x400. A head with an equal
    // start goes behind the one already there, because the comparison is strict.
    if (s > start && previous <= start) {
      st_heads.insert(st_heads.begin() + static_cast<long>(i), head);
      return;
    }
    previous = s;
  }
  st_heads.push_back(head);
}

// For groups made once the chains exist: the head has to be filed here, because makeContinueList
// has already run. Steps before it use addTailData alone, as it rebuilds all heads from st_groups.
OBStartManage *OBStartList::addGroup(const char *name, uint64_t address, uint32_t overlayGroup,
                                     bool sameAddress) {
  OBStartManage *group = addTailData(name, address, overlayGroup, sameAddress);
  if (group)
    fileHead(newRecord(group));
  return group;
}

// Destroys the group together with its entries. Records and heads are left as they are, so one
// that refers to this group must not be followed afterwards. A group that is not in the list
// changes nothing.
void OBStartList::deleteAt(OBStartManage *group) {
  if (!group)
    CM_INTERNAL_ERROR(7106, "position is null", "OBStartList::deleteAt()");
  for (auto it = st_groups.begin(); it != st_groups.end(); ++it)
    if (it->get() == group) {
      st_groups.erase(it);
      return;
    }
}

void OBStartList::removeAll() {
  st_heads.clear();
  st_records.clear();
  st_groups.clear();
  st_maxOverlayGroup = 0;
  st_maxOverlay = 0;
  st_continueCounter = 0;
}

// Needed after each step that drops entries: an empty group would stand between neighbours that
// clearSingleOverlay and makeContinueList must see side by side. The order of the remaining groups
// does not change.
void OBStartList::removeEmptyGroups() {
  st_groups.erase(std::remove_if(st_groups.begin(), st_groups.end(),
                                 [](const std::unique_ptr<OBStartManage> &g) {
                                   return g->entries.empty();
                                 }),
                  st_groups.end());
}

// Returns 1 on success and 0 when a step fails.
int OBStartList::solveAddress(int form) {
  OBSectionList &sections = obModel().sections;
  switch (form) {
  case 1:
  // These forms use no start groups: relocatable sections are solved from address 0. Each set step
  // copies the addresses its solve step has just assigned, so the pairs cannot be swapped.
  case 3: {
    bool wrapped = false;
    if (!sections.solveAbsSection(&wrapped) || !setAbsSection() ||
        !sections.solveVodSection(0, &wrapped, form) || !setVodSection())
      return 0;
    addrSort();
    return 1;
  }
  case 0:
  case 4:
  case 5:
  case 6:
  case 7:
    return solveAbsAddr(form);
  default:
    CMMessage::internalError(7570, __FILE__, __LINE__, "Illegal FORM",
                             "OBStartList::solveAddress()");
  }
}

// The order of steps matters: patterns must be expanded before names are looked up, absolute
// sections moved out before chains are built, and fixed places known before the remaining sections
// are put behind them.
int OBStartList::solveAbsAddr(int form) {
  bool wrapped = false;
  if (!expandAstriskSection() || !checkExistSection() || !checkAbsSection())
    return 0;
  clearSingleOverlay();
  if (!makeContinueList())
    return 0;
  // Heads made by addGroup later are filed into this list; walk a copy of the first ones.
  std::vector<OBStartContinue *> heads = st_heads;
  for (OBStartContinue *head : heads) {
    checkInterrupt();
    bool headWrapped = false;
    if (!solveStartGrpAddr(head, true, &headWrapped))
      return 0;
    wrapped = wrapped || headWrapped;
  }
  OBSectionList &sections = obModel().sections;
  if (!sections.solveAbsSection(&wrapped) || !setAbsSection())
    return 0;
  CDCommandTree *commands = commandsOrNull();
  st_farPieces.clear();
  // Collects the pieces of sections in groups that start above 0xFFFF: a group at 0x10000 counts,
  // one at 0xFFFF does not, even if it runs past that address. The unplaced sections have no group
  // yet and so are not included.
  if (commands && commands->has(73) && (*commands)[73].isSpecified())
    for (const auto &group : st_groups)
      for (const auto &entry : group->entries)
        if (group->start > 0xFFFF && entry->section)
          for (CMPosition p = entry->section->getHeadPosition(); p; p = p->next)
            st_farPieces.push_back(static_cast<const OBSectionSub *>(p->data));
  // The fixed places are known: the free gaps of the device's areas follow from them.
  if (OBMemoryAreaMng *areas = obMemoryAreaMng())
    areas->createDomains();
  // Comes before getVodSectionStart, so that any group the layout adds or extends counts when the
  // start of the remaining sections is worked out.
  if (commands && commands->has(63) && (*commands)[63].isSpecified()) {
    std::unique_ptr<OBAutoLayout> layout = OBAutoLayout::create(obLinkMachine(), *this, *commands);
    layout->rearrangementSecList();
    layout->layout();
  }
  uint64_t start = getVodSectionStart(&wrapped);
  if (!sections.solveVodSection(start, &wrapped, form) ||
      !(form == 7 ? setVodSectionForOTA() : setVodSection()))
    return 0;
  CMMainFrame *frame = CMMainFrame::current();
  // Runs when all groups have their entries and before addrSort, since a group cut off here is
  // appended to st_groups and reaches its place by address only through the sort.
  divide64KGroups(obLinkMachine(), frame && frame->optimizeSelected());
  addrSort();
  setOverLaySection();
  CDCommandTree *c = commandsOrNull();
  // The dump comes before adjustContGrpNo, so the continue group numbers it prints are those from
  // before the renumbering.
  if (c && c->investigate().checkRegistrationItem("START", 1))
    dump();
  adjustContGrpNo();
  return 1;
}

// Patterns become one entry per matching section, in section-list order.
int OBStartList::expandAstriskSection() {
  OBSectionList &sections = obModel().sections;
  for (auto &group : st_groups) {
    // The index moves on inside the body, because a pattern entry is replaced by any number of
    // entries, including none.
    for (size_t i = 0; i < group->entries.size();) {
      checkInterrupt();
      CMString pattern = group->entries[i]->name;
      if (pattern.find('*') < 0) {
        ++i;
        continue;
      }
      // New entries go behind the pattern, which is then erased. With the pattern at i = 0 and two
      // matches, they land at 1 and 2, slide to 0 and 1 on the erase, and i = 2 is the next entry
      // not yet seen.
      size_t at = i;
      for (CMPosition p = sections.getHeadPosition(); p; p = p->next) {
        checkInterrupt();
        OBSection *s = OBSectionList::at(p);
        if (s->compare(pattern.c_str()) != 0 || isDivideSctName(s->getName()))
          continue;
        group->insertNextData(at, s->getName(), group->entries[i]->address, 0);
        ++at;
      }
      // Without a match the pattern is reported and still erased, so i then points at the entry
      // that followed it.
      if (at == i)
        CMMessage::putMessage(1100, pattern.c_str(), "start");
      group->entries.erase(group->entries.begin() + static_cast<long>(i));
      i = at;
    }
  }
  removeEmptyGroups();
  return 1;
}

// Binds each entry to its section and drops entries that cannot be bound, with a message but
// without failing. Needs the patterns expanded, since the names are looked up literally.
int OBStartList::checkExistSection() {
  OBSectionList &sections = obModel().sections;
  for (auto &group : st_groups) {
    for (size_t i = 0; i < group->entries.size();) {
      checkInterrupt();
      OBStartSection &e = *group->entries[i];
      OBSection *s = OBSectionList::at(sections.findListNoAster(e.name.c_str()));
      // The first entry to name a section gets it. A second one, written out or made from a
      // pattern, finds the mark set and is dropped with message 1012.
      if (!s || s->sc_startGroup) {
        if (!s)
          CMMessage::putMessage(1100, e.name.c_str(), "start");
        else
          CMMessage::putMessage(1012, "start", e.name.c_str());
        group->entries.erase(group->entries.begin() + static_cast<long>(i));
        continue;
      }
      s->sc_startGroup = 1;
      e.section = s;
      ++i;
    }
  }
  removeEmptyGroups();
  return 1;
}

// An absolute section keeps its own address: named elsewhere, it moves to a group of its own.
int OBStartList::checkAbsSection() {
  // The count is taken first because groups appended in the loop hold one section at its own
  // address and need no second look.
  size_t count = st_groups.size();
  for (size_t g = 0; g < count; ++g) {
    // A plain pointer to the group stays good when addTailData makes st_groups grow; a reference
    // to the vector's element would not.
    OBStartManage *group = st_groups[g].get();
    for (size_t i = 0; i < group->entries.size();) {
      checkInterrupt();
      OBSection *s = group->entries[i]->section;
      if (!s || s->sb_absolute != 1) {
        ++i;
        continue;
      }
      // The section's place is the lowest address among its absolute pieces; relocatable pieces do
      // not count, and a section without absolute pieces is taken to be at 0.
      uint64_t lowest = UINT64_MAX;
      for (CMPosition p = s->getHeadPosition(); p; p = p->next) {
        auto *piece = static_cast<OBSectionSub *>(p->data);
        if (piece->sb_absolute == 1)
          lowest = std::min(lowest, piece->sb_address);
      }
      if (lowest == UINT64_MAX)
        lowest = 0;
      // Only the first entry can stay, and only if the group starts at its address. In a group at
      // 0x1000, a section fixed at 0x1000 stays when it comes first, while one fixed at 0x3000
      // moves to a new group there.
      if (i == 0 && group->start == lowest) {
        ++i;
        continue;
      }
      CMMessage::putMessage(1121, s->getName());
      std::unique_ptr<OBStartSection> moved = std::move(group->entries[i]);
      group->entries.erase(group->entries.begin() + static_cast<long>(i));
      // The new group is in no overlay and has its own continue number, so neither setting of the
      // old group follows the section.
      OBStartManage *own = addTailData(moved->name.c_str(), lowest, 0, false);
      if (!own)
        return 0;
      // checkExistSection has already run, so the new entry must be bound to its section here.
      own->entries.front()->section = s;
    }
  }
  removeEmptyGroups();
  return 1;
}

// An overlay needs at least two consecutive groups of one overlay group.
void OBStartList::clearSingleOverlay() {
  for (size_t i = 0; i < st_groups.size(); ++i) {
    uint32_t n = st_groups[i]->overlayGroup;
    if (!n)
      continue;
    // Only direct neighbours count: for overlay groups 1, 0, 1 both outer groups lose their
    // overlay, while 1, 1 keeps it.
    bool before = i > 0 && st_groups[i - 1]->overlayGroup == n;
    bool after = i + 1 < st_groups.size() && st_groups[i + 1]->overlayGroup == n;
    if (!before && !after) {
      st_groups[i]->overlayGroup = 0;
      st_groups[i]->overlayNumber = 0;
    }
  }
}

// Builds the chains from the order of st_groups. It must run before solveStartGrpAddr, which
// overwrites the starts that are compared here to find continuing groups.
int OBStartList::makeContinueList() {
  st_heads.clear();
  st_records.clear();
  size_t next = 0;
  while (next < st_groups.size()) {
    checkInterrupt();
    OBStartContinue *head = newRecord(st_groups[next++].get());
    st_heads.push_back(head);
    OBStartContinue *current = head;
    for (;;) {
      uint32_t overlay = current->group->overlayGroup;
      OBStartContinue *member = current;
      // Neighbours of the same overlay group become alternatives at one place, whatever start each
      // of them carries.
      while (overlay && next < st_groups.size() && st_groups[next]->overlayGroup == overlay) {
        member->nextOverlay = newRecord(st_groups[next++].get());
        member = member->nextOverlay;
      }
      // An equal start means that the group follows on. Take A and B at 0x100 in overlay group 1,
      // C at 0x100 in none and D at 0x800: A is the head, B its nextOverlay, C its nextContinue,
      // and D a new head.
      if (next < st_groups.size() && st_groups[next]->start == current->group->start) {
        current->nextContinue = newRecord(st_groups[next++].get());
        current = current->nextContinue;
        continue;
      }
      break;
    }
  }
  return 1;
}

// Places one chain. All overlay members of an element begin at the same address, and the next
// element begins at the highest end among them: members at 0x1000 with sizes 0x200 and 0x500 put
// it at 0x1500.
int OBStartList::solveStartGrpAddr(OBStartContinue *head, bool checkAlign, bool *wrapped) {
  uint64_t elementStart = head->group->start;
  bool anyWrapped = false;
  bool first = true;
  bool vtCode = vtCodeWords();
  bool padding = obPaddingGiven();
  bool codeCarry = false;
  uint32_t padCarry = 0;
  for (OBStartContinue *element = head; element; element = element->nextContinue) {
    uint64_t end = elementStart;
    bool memberFirst = true;
    bool endsInCode = false;
    uint32_t nextPadCarry = 0;
    for (OBStartContinue *m = element; m; m = m->nextOverlay) {
      checkInterrupt();
      m->group->start = elementStart;
      // A wrap in an earlier element is passed on to the first member only; the other members
      // start with a clear flag.
      bool memberWrapped = memberFirst && anyWrapped;
      // The alignment check is limited to the first element, whose start was given; later starts
      // follow from the layout.
      if (!solveStartMngAddr(m->group, &memberWrapped, checkAlign && first, codeCarry,
                             padCarry))
        return 0;
      anyWrapped = anyWrapped || memberWrapped;
      end = std::max(end, m->group->start + m->group->size);
      memberFirst = false;
      const OBSection *last = m->group->getLastSection();
      if (vtCode && lastPieceHoldsCode(last))
        endsInCode = true;
      if (padding && last && last->isPaddable())
        nextPadCarry = std::max(nextPadCarry, last->sc_paddingAlignment);
    }
    // Code words stay whole across the elements of a chain once code was placed; the next
    // element leaves room for the padding of this one's last sections.
    codeCarry = codeCarry || endsInCode;
    padCarry = nextPadCarry;
    elementStart = end;
    first = false;
  }
  // The caller's flag is only ever raised here, so a wrap noted earlier is kept.
  if (anyWrapped)
    *wrapped = true;
  return 1;
}

// Places the entries one behind the other from the group's start. Alignments are raised first,
// because assignPieceAddresses takes the cursor through the section's pieces; addresses and sizes
// are then copied back to the section and its entry.
int OBStartList::solveStartMngAddr(OBStartManage *group, bool *wrapped, bool checkAlign,
                                   bool codeCarry, uint32_t padCarry) {
  uint64_t cursor = group->start;
  bool vtCode = vtCodeWords();
  bool padding = obPaddingGiven();
  // The padding alignment the previous relocatable entry asks room for.
  uint32_t previousPad = padCarry;
  const OBSection *previous = nullptr;
  for (size_t i = 0; i < group->entries.size(); ++i) {
    checkInterrupt();
    OBStartSection &e = *group->entries[i];
    OBSection *s = e.section;
    if (!s)
      CM_INTERNAL_ERROR(7572, "Illegal position", "OBStartList::solveStartMngAddr()");
    if (s->sb_absolute > 1)
      CM_INTERNAL_ERROR(7571, "Illegal section type", "OBStartList::solveStartMngAddr()");
    // A relocatable section below 4-byte alignment is raised to 4 where code and other content
    // meet, in either order, so data with alignment 2 behind code gets 4. The same happens to a
    // first entry that is code or follows code in the chain.
    if (vtCode && s->sb_absolute == 0 && s->sb_alignment < 4) {
      const OBSection &u = s->codeSource();
      bool code = u.isCodeSection();
      bool previousCode = lastPieceHoldsCode(previous);
      if (u.sc_vtMixedCode || (code && s->checkRomRam(2)) ||
          (previous && previous->codeSource().isCodeSection() && previous->checkRomRam(2)) ||
          (i == 0 && (codeCarry || code)) || previousCode != code)
        s->sb_alignment = 4;
    }
    previous = s;
    if (padding && s->sb_absolute == 0) {
      // Room for padding is made by aligning the following section: after one with padding
      // alignment 16, a section aligned to 4 is raised to 16. An absolute entry in between leaves
      // the request standing.
      if (previousPad && s->sb_alignment < previousPad)
        s->sb_alignment = previousPad;
      previousPad = s->isPaddable() ? s->sc_paddingAlignment : 0;
    }
    if (s->sb_absolute == 0) {
      // Uses the alignment after any raise above. A start of 0x1002 with alignment 4 leaves 2 and
      // gives message 1122, which does not stop the layout. An alignment of 0 is skipped, as it
      // cannot be a divisor.
      if (i == 0 && checkAlign && s->sb_alignment && cursor % s->sb_alignment)
        CMMessage::putMessage(1122, s->getName());
      if (!s->assignPieceAddresses(&cursor, wrapped))
        return 0;
    } else {
      uint64_t end = 0;
      if (!s->solveAbsSectionAddress(&end, wrapped))
        return 0;
      // An absolute section keeps its address, and the entries after it continue from its end, not
      // from where the cursor stood.
      cursor = end;
    }
    OBSectionSub *first = s->firstPiece();
    if (!first)
      CM_INTERNAL_ERROR(7540, "section without pieces", "OBStartList::solveStartMngAddr()");
    // The section takes its address from its first piece, so this must wait until the pieces are
    // placed.
    s->sb_address = first->sb_address;
    s->sb_size = s->getExtent(2);
    e.address = s->sb_address;
    e.size = s->sb_size;
    // The group begins where its first section really landed, so a gap before that section is not
    // counted in the group's size.
    if (i == 0)
      group->start = e.address;
  }
  group->size = group->entries.empty() ? 0 : static_cast<uint32_t>(cursor - group->start);
  return 1;
}

// Gives each absolute section that no group holds a group of its own. solveAbsSection must have
// run, as the address and size are copied from the section.
int OBStartList::setAbsSection() {
  OBSectionList &sections = obModel().sections;
  for (CMPosition p = sections.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBSection *s = OBSectionList::at(p);
    if (s->sb_absolute != 1 || s->sc_startGroup)
      continue;
    s->sc_startGroup = 1;
    OBStartManage *group = addGroup(s->getName(), s->sb_address, 0, false);
    if (!group)
      return 0;
    OBStartSection &e = *group->entries.front();
    e.address = s->sb_address;
    e.size = s->sb_size;
    e.section = s;
    group->size = s->sb_size;
  }
  return 1;
}

// Returns the first address past all groups, or 0 when there are none. Rounding up keeps room
// behind a last section: an end of 0x1006 becomes 0x1008 after VT code, and 0x1010 with a padding
// unit of 16.
uint64_t OBStartList::getVodSectionStart(bool *wrapped) const {
  uint64_t highest = 0;
  bool vtCode = vtCodeWords();
  bool padding = obPaddingGiven();
  for (const auto &g : st_groups) {
    uint64_t end = g->start + g->size;
    const OBSection *last = g->getLastSection();
    if (vtCode && lastPieceHoldsCode(last))
      end = (end + 3) & ~uint64_t(3);
    if (padding && last && last->isPaddable() && last->sc_paddingAlignment > 1) {
      uint64_t unit = last->sc_paddingAlignment;
      end = (end + unit - 1) / unit * unit;
    }
    highest = std::max(highest, end);
  }
  // The end is one past the last byte, so a group that fills the space to 0xFFFFFFFF already sets
  // the flag. The value returned is not cut to 32 bits.
  if (highest > 0xFFFFFFFFull)
    *wrapped = true;
  return highest;
}

// Enters a section at the tail of the group of unplaced sections, which the first one makes.
bool OBStartList::enterInUnplacedGroup(OBSection *s, OBStartManage *&group) {
  s->sc_startGroup = 1;
  OBStartSection *e;
  if (!group) {
    // group is a reference to the caller's pointer: setting it here makes the next call append to
    // the same group.
    if (!(group = addGroup(s->getName(), s->sb_address, 0, false)))
      return false;
    e = group->entries.front().get();
  } else {
    e = group->addTailData(s->getName(), s->sb_address, s->sb_size);
  }
  e->address = s->sb_address;
  e->size = s->sb_size;
  e->section = s;
  // The size reaches to the end of the section just entered, so sections must come in rising
  // address order.
  group->size = static_cast<uint32_t>(s->sb_address + s->sb_size - group->start);
  return true;
}

// The sections no group placed form one group, in section-list order.
int OBStartList::setVodSection() {
  OBStartManage *group = nullptr;
  OBSectionList &sections = obModel().sections;
  for (CMPosition p = sections.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBSection *s = OBSectionList::at(p);
    // The addresses come from solveVodSection, which must run first. If no section passes this
    // test, no group is made.
    if (s->sb_absolute != 0 || s->sc_startGroup)
      continue;
    if (!enterInUnplacedGroup(s, group))
      return 0;
  }
  return 1;
}

// Takes the sections as listed, without looking at sc_startGroup or sb_absolute, so the caller
// must pass only sections that no group holds yet.
int OBStartList::setVodSectionForList(const std::vector<OBSection *> &list) {
  OBStartManage *group = nullptr;
  for (OBSection *s : list) {
    checkInterrupt();
    if (!s)
      CM_INTERNAL_ERROR(7560, "Null Pointer", "OBStartList::setVodSectionForList()");
    if (!enterInUnplacedGroup(s, group))
      return 0;
  }
  return 1;
}

// Absolute update: a section paired with a section of the original file is entered right
// after its partner's entry; the others as setVodSection enters them.
int OBStartList::setVodSectionForOTA() {
  CDCommandTree *c = commandsOrNull();
  if (!c)
    return setVodSection();
  auto &original = static_cast<const CDOriginalAbsCommand &>((*c)[85]);
  OBSectionList &sections = obModel().sections;
  OBStartManage *group = nullptr;
  for (CMPosition p = sections.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBSection *s = OBSectionList::at(p);
    if (s->sb_absolute != 0 || s->sc_startGroup)
      continue;
    if (const char *name = original.getPairedSectionName(s->getName())) {
      // The partner must already sit in a group, since its entry fixes where the new one goes;
      // otherwise the link ends in an internal error.
      OBSection *partner = OBSectionList::at(sections.findList(name));
      OBStartManage *home = nullptr;
      size_t at = 0;
      if (!partner || !findSection(partner, &home, &at))
        CM_INTERNAL_ERROR(7572, "Illegal position", "OBStartList::setVodSectionForOTA");
      // After the partner and the sections already entered behind it.
      while (at + 1 < home->entries.size() && home->entries[at + 1]->section &&
             home->entries[at + 1]->section->sb_absolute == 0 &&
             original.getPairedSectionName(home->entries[at + 1]->section->getName()))
        ++at;
      s->sc_startGroup = 1;
      OBStartSection *e = home->insertNextData(at, s->getName(), s->sb_address, s->sb_size);
      e->section = s;
      uint64_t end = s->sb_address + s->sb_size;
      // The size only grows. For a home group at 0x1000 with size 0x200, a section at 0x5000 of
      // size 0x10 makes it 0x4010, which takes in the gap as well.
      if (end > home->start + home->size)
        home->size = static_cast<uint32_t>(end - home->start);
      continue;
    }
    if (!enterInUnplacedGroup(s, group))
      return 0;
  }
  return 1;
}

// Groups with equal starts keep their order. Only the owning pointers move, so records still find
// their groups; st_heads is not sorted.
void OBStartList::addrSort() {
  std::stable_sort(st_groups.begin(), st_groups.end(),
                   [](const std::unique_ptr<OBStartManage> &a,
                      const std::unique_ptr<OBStartManage> &b) { return a->start < b->start; });
}

// Copies the group's overlay numbers to its sections and their pieces, so it must follow the last
// step that adds groups or clears overlays.
void OBStartList::setOverLaySection() {
  for (auto &g : st_groups)
    for (auto &e : g->entries) {
      checkInterrupt();
      if (!e->section)
        CM_INTERNAL_ERROR(7571, "OBStart table is not correct ",
                          "OBStartList::setOverLaySection()");
      e->section->sb_overlayGroup = g->overlayGroup;
      e->section->sb_overlayNumber = g->overlayNumber;
      for (CMPosition p = e->section->getHeadPosition(); p; p = p->next) {
        auto *piece = static_cast<OBSectionSub *>(p->data);
        piece->sb_overlayGroup = g->overlayGroup;
        piece->sb_overlayNumber = g->overlayNumber;
      }
    }
}

// Gives all groups of a chain, overlay members included, one number, counted from 1 in the order
// of st_heads.
void OBStartList::adjustContGrpNo() {
  int32_t n = 0;
  for (OBStartContinue *head : st_heads) {
    ++n;
    for (OBStartContinue *e = head; e; e = e->nextContinue)
      for (OBStartContinue *m = e; m; m = m->nextOverlay) {
        if (!m->group)
          CM_INTERNAL_ERROR(7571, "OBStart table is not correct ",
                            "OBStartList::adjustContGrpNo()");
        m->group->continueGroup = n;
      }
  }
}

// Either output pointer may be null. When no entry refers to the section, the outputs are left
// untouched.
bool OBStartList::findSection(const OBSection *section, OBStartManage **group,
                              size_t *entry) const {
  for (const auto &g : st_groups)
    for (size_t i = 0; i < g->entries.size(); ++i)
      if (g->entries[i]->section == section) {
        if (group)
          *group = g.get();
        if (entry)
          *entry = i;
        return true;
      }
  return false;
}

// Returns the head of the chain that holds the group, not the group's own record. A group in no
// chain is an internal error.
OBStartContinue *OBStartList::getGrpupPos(const OBStartManage *group) const {
  for (OBStartContinue *head : st_heads)
    for (OBStartContinue *e = head; e; e = e->nextContinue)
      for (OBStartContinue *m = e; m; m = m->nextOverlay)
        if (m->group == group)
          return head;
  CMMessage::internalError(7574, __FILE__, __LINE__, "OBStartList is not correct ",
                           "OBStartList::getGrpupPos()");
}

// Looks only at the given record and its overlay members, since later elements of a chain are laid
// out from the end of earlier ones.
uint64_t OBStartList::getGroupStart(const OBStartContinue *head) const {
  uint64_t lowest = UINT64_MAX;
  for (const OBStartContinue *m = head; m; m = m->nextOverlay)
    lowest = std::min(lowest, m->group->start);
  return lowest;
}

// Returns the last address in use, not the one after it: a last entry at 0x1000 with size 0x20
// gives 0x101F, and with size 0 gives 0x1000. Only the chain's last element counts, and the result
// is 0 if its groups are all empty.
uint64_t OBStartList::getGroupEnd(const OBStartContinue *head) const {
  const OBStartContinue *last = head;
  while (last->nextContinue)
    last = last->nextContinue;
  uint64_t highest = 0;
  for (const OBStartContinue *m = last; m; m = m->nextOverlay) {
    if (m->group->entries.empty())
      continue;
    const OBStartSection &e = *m->group->entries.back();
    highest = std::max(highest, e.size ? e.address + e.size - 1 : e.address);
  }
  return highest;
}

std::vector<OBSection *> OBStartList::placedSections() const {
  std::vector<OBSection *> out;
  for (const auto &g : st_groups)
    for (const auto &e : g->entries)
      if (e->section)
        out.push_back(e->section);
  return out;
}

// Stops at the first entry that does not fit, so at most one is reported. Depending on inform,
// that is message 700 with the result 1, or message 3100 with the result 0.
int OBStartList::checkAddressOverflow(int form) {
  if (form == 1)
    return 1;
  uint32_t highest = 0;
  if (!obElfHeader().getFieldSize(&highest))
    return 0;
  bool inform = optionGiven(73) ||
                (optionGiven(CD_MAP) && !obModel().objectFiles.hasOptimiserRecord());
  for (const auto &g : st_groups)
    for (const auto &e : g->entries) {
      checkInterrupt();
      const OBSection *s = e->section;
      if (!s)
        continue;
      uint64_t a = s->sb_address;
      // The start is tested even for a section of size 0. For sized ones the last byte decides:
      // with a highest address of 0xFFFFFF, 0x10 bytes at 0xFFFFF0 still fit and 0x11 do not.
      bool over = a > 0xFFFFFFFFull || a > highest;
      if (!over && s->sb_size) {
        uint64_t last = a + s->sb_size - 1;
        over = last > 0xFFFFFFFFull || last > highest || last < a;
      }
      if (!over)
        continue;
      if (inform) {
        CMMessage::putMessage(700, e->name.c_str());
        return 1;
      }
      CMMessage::putMessage(3100, e->name.c_str());
      return 0;
    }
  return 1;
}

// Every overlap is reported before the link stops.
// Whether any two sized entries share an address, whatever their overlay groups: sorted by
// start, each must begin after every earlier one ends. A range that wraps past 32 bits
// counts as meeting, so the pairwise check below decides.
static bool anyStartRangesMeet(
    const std::vector<std::pair<const OBStartManage *, const OBStartSection *>> &order) {
  std::vector<std::pair<uint32_t, uint32_t>> ranges;
  ranges.reserve(order.size());
  for (const auto &entry : order) {
    const OBStartSection &e = *entry.second;
    if (!e.size)
      continue;
    uint32_t first = static_cast<uint32_t>(e.address);
    uint32_t last = static_cast<uint32_t>(e.address + e.size - 1);
    if (last < first)
      return true;
    ranges.emplace_back(first, last);
  }
  // Once sorted by start, neighbours are enough to compare, as the loop leaves at the first
  // contact. The ends are inclusive: 0x100 to 0x1FF and a start of 0x200 do not meet, a start of
  // 0x1FF does.
  std::sort(ranges.begin(), ranges.end());
  for (size_t i = 1; i < ranges.size(); ++i) {
    checkInterrupt();
    if (ranges[i].first <= ranges[i - 1].second)
      return true;
    if (ranges[i].second < ranges[i - 1].second)
      ranges[i].second = ranges[i - 1].second;
  }
  return false;
}

int OBStartList::checkOverlap(int form) {
  if (form == 1 || form == 3)
    return 1;
  // Keeps the first overlap message from ending the link, so the remaining entries are still
  // checked. The matching call after the loop turns stopping on again.
  CMMessage::instance().setStopOnError(false);
  std::vector<std::pair<const OBStartManage *, const OBStartSection *>> order;
  for (const auto &g : st_groups)
    for (const auto &e : g->entries)
      order.emplace_back(g.get(), e.get());
  // A quick sorted pass first: if no ranges meet, the list is emptied and the pairwise loop below,
  // whose cost grows with the square of the entries, has nothing to do.
  if (!anyStartRangesMeet(order))
    order.clear();
  for (size_t i = 0; i < order.size(); ++i) {
    const OBStartSection &e = *order[i].second;
    if (!e.size)
      continue;
    uint32_t a = static_cast<uint32_t>(e.address);
    uint32_t aLast = static_cast<uint32_t>(e.address + e.size - 1);
    for (size_t j = 0; j < i; ++j) {
      checkInterrupt();
      const OBStartSection &o = *order[j].second;
      if (!o.size)
        continue;
      uint32_t overlay = order[i].first->overlayGroup;
      // Groups of one overlay group are meant to share addresses. Overlay group 0 means none, so
      // two such groups are still compared.
      if (overlay && overlay == order[j].first->overlayGroup)
        continue;
      uint32_t b = static_cast<uint32_t>(o.address);
      uint32_t bLast = static_cast<uint32_t>(o.address + o.size - 1);
      if (a <= bLast && aLast >= b) {
        CMMessage::putMessage(2321, e.name.c_str(), o.name.c_str());
        // One message per entry is enough, naming the first earlier entry that it meets.
        break;
      }
    }
  }
  CMMessage::instance().setStopOnErrorWithList(true);
  return 1;
}

// Names are cut to 16 characters and section pointers to 32 bits, so the pointer column tells
// sections apart but is not a full address on a 64-bit host.
void OBStartList::dump() const {
  std::printf("\nSTART LIST\n");
  std::printf("\n  Overlay group max No. = %d : Overlay max No. = %d\n\n",
              static_cast<int>(st_maxOverlayGroup), static_cast<int>(st_maxOverlay));
  for (const auto &g : st_groups) {
    std::printf("  Address = %#" PRIx64, g->start);
    std::printf("  Size = %#x", g->size);
    std::printf("  Overlay group number = %d", static_cast<int>(g->overlayGroup));
    std::printf("  Overlay number = %d\n", static_cast<int>(g->overlayNumber));
    std::printf("    Section_name    Address       Size    Section_class_pointer\n");
    for (const auto &e : g->entries) {
      std::printf("%16.16s", e->name.c_str());
      std::printf(" %#16" PRIx64, e->address);
      std::printf(" %#10x", e->size);
      std::printf("       %#10x\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(e->section)));
    }
    std::printf("\n");
    std::printf("    START_CONTINUE_GROUP : %d\n", static_cast<int>(g->continueGroup));
    std::printf("\n");
  }
  dumpContinueList();
}

// Prints for each element its own names in square brackets, the names of the element that
// continues it or NULL in angle brackets, and then one line per further overlay member.
void OBStartList::dumpContinueList() const {
  auto names = [](const OBStartContinue *r) {
    for (const auto &e : r->group->entries)
      std::printf("%s ", e->name.c_str());
  };
  std::printf("-------------OBStartContinueList-------------\n");
  for (const OBStartContinue *head : st_heads) {
    std::printf("[MNG] <CONT>        \n");
    for (const OBStartContinue *r = head; r; r = r->nextContinue) {
      std::printf("CPU type = %x \n", static_cast<unsigned>(static_cast<uint16_t>(r->memoryType)));
      std::printf("[ ");
      names(r);
      std::printf(" ] ");
      std::printf("< ");
      if (r->nextContinue)
        names(r->nextContinue);
      else
        std::printf("NULL");
      std::printf(" >");
      for (const OBStartContinue *m = r->nextOverlay; m; m = m->nextOverlay) {
        std::printf("\n[OVER] ");
        names(m);
      }
      std::printf("\n\n");
    }
  }
  std::fflush(stdout);
}
