// Addresses of the pieces inside a section, and of the sections no start group places.
#include "CD/CDOriginalAbsCommand.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "CM/CMUtility.h"
#include "OB/OBElfHeader.h"
#include "OB/OBModule.h"
#include "OB/OBSectionList.h"

#include <algorithm>
#include <vector>

namespace {
OBSectionSub *pieceAt(CMPosition p) {
  return static_cast<OBSectionSub *>(p->data);
}

uint64_t alignUp(uint64_t value, uint32_t alignment) {
  if (alignment <= 1)
    return value;
  return (value + alignment - 1) / alignment * alignment;
}

// The name a message gives a piece's input: "library(module)" or the file name.
CMString displayName(const OBSectionSub *piece) {
  CMString name;
  if (OBModule *m = OBModuleList::at(piece->ss_module))
    m->getFullName(name);
  return name;
}

// Absolute update: the original file's section a new section follows, or null.
const OBSection *originalPartner(const OBSection &section, const OBSectionList &sections) {
  CMMainFrame *frame = CMMainFrame::current();
  if (!frame)
    return nullptr;
  auto &original = static_cast<const CDOriginalAbsCommand &>(frame->commands()[85]);
  const char *partner = original.getPairedSectionName(section.getName());
  return partner ? OBSectionList::at(sections.findList(partner)) : nullptr;
}

// VT links with big-endian data align code pieces next to data pieces to whole words.
bool vtCodeWordRule(int form) {
  const OBElf32Header &h = obElfHeader().header();
  return h.e_machine == 173 && h.e_ident[5] == 2 && form != 1 && form != 3;
}
} // namespace

bool OBSection::assignPieceAddresses(uint64_t *address, bool *wrapped) {
  if (sb_alignment > 1) {
    uint64_t aligned = alignUp(*address, sb_alignment);
    if (aligned < *address && getExtent(0) != 0) {
      CMMessage::putMessage(3100, getName());
      return false;
    }
    *address = aligned;
  }
  bool vtRule = vtCodeWordRule(0);
  OBSectionSub *previous = nullptr;
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBSectionSub *piece = pieceAt(p);
    if (piece->sb_absolute == 0) {
      if (piece->sb_size && *wrapped) {
        CMMessage::putMessage(3100, getName());
        return false;
      }
      if (vtRule) {
        const OBSectionSub *self = piece;
        if (piece->checkRomRam(1) && piece->sb_romPartner)
          self = static_cast<const OBSectionSub *>(piece->sb_romPartner);
        if (previous && self->isInstructions() != previous->isInstructions() &&
            piece->sb_alignment < 4)
          piece->sb_alignment = 4;
        previous = const_cast<OBSectionSub *>(self);
      }
      if (piece->sb_alignment && (piece->sb_size || vtRule))
        *address = alignUp(*address, piece->sb_alignment);
      piece->sb_address = *address;
    } else {
      *address = piece->sb_address;
      previous = piece;
    }
    uint64_t before = *address;
    *address += piece->sb_size;
    if (piece->sb_size && (*address == 0 || *address < before))
      *wrapped = true;
  }
  return true;
}

uint32_t OBSection::getExtent(int kind) const {
  CMPosition first = getHeadPosition();
  if (!first)
    return 0;
  uint64_t start = pieceAt(first)->sb_address;
  const OBSectionSub *last = nullptr;
  for (CMPosition p = first; p; p = p->next) {
    const OBSectionSub *piece = pieceAt(p);
    if (kind == 2 || piece->sb_absolute == kind)
      last = piece;
  }
  if (!last)
    return 0;
  return static_cast<uint32_t>(last->sb_address + last->sb_size - start);
}

// Pieces of modules read from one relocatable container.
static bool fromOneContainer(const OBSectionSub *a, const OBSectionSub *b) {
  const OBModule *ma = OBModuleList::at(a->ss_module);
  const OBModule *mb = OBModuleList::at(b->ss_module);
  return ma && mb && ma->md_container && ma->md_container == mb->md_container;
}

bool OBSection::addrSort(bool all) {
  std::vector<OBSectionSub *> taken;
  std::vector<OBSectionSub *> rest;
  for (CMPosition p = getHeadPosition(); p; p = p->next)
    rest.push_back(pieceAt(p));
  for (;;) {
    checkInterrupt();
    int choice = -1;
    for (size_t i = 0; i < rest.size(); ++i) {
      OBSectionSub *piece = rest[i];
      // The pieces of one container keep the order the partial link gave them.
      if (!taken.empty() && fromOneContainer(taken.back(), piece)) {
        choice = static_cast<int>(i);
        break;
      }
      if (!all && piece->sb_absolute != 1)
        continue;
      if (choice < 0 || piece->sb_address < rest[choice]->sb_address ||
          (piece->sb_address == rest[choice]->sb_address && piece->sb_size == 0))
        choice = static_cast<int>(i);
    }
    if (choice < 0)
      break;
    taken.push_back(rest[choice]);
    rest.erase(rest.begin() + choice);
  }
  removeAll();
  for (OBSectionSub *piece : taken)
    addTail(piece);
  for (OBSectionSub *piece : rest)
    addTail(piece);
  return true;
}

bool OBSection::solveAbsSectionAddress(uint64_t *end, bool *wrapped) {
  if (!addrSort(false))
    return false;
  uint64_t address = 0;
  if (!assignPieceAddresses(&address, wrapped))
    return false;
  // Absolute contents of two inputs must not overlap.
  uint64_t previousEnd = 0;
  const OBSectionSub *previous = nullptr;
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBSectionSub *piece = pieceAt(p);
    if (piece->sb_absolute != 1 && !(previous && fromOneContainer(previous, piece)))
      continue;
    previous = piece;
    if (piece->sb_address < previousEnd) {
      CMMessage::putMessage(3102, getName(), displayName(piece).c_str());
      return false;
    }
    previousEnd = piece->sb_address + piece->sb_size;
  }
  OBSectionSub *first = firstPiece();
  if (!first)
    CM_INTERNAL_ERROR(7540, "section without pieces", "OBSection::solveAbsSectionAddress()");
  sb_address = first->sb_address;
  sb_size = getExtent(2);
  *end = address;
  return true;
}

bool OBSection::layoutFromZero() {
  uint64_t offset = 0;
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBSectionSub *piece = pieceAt(p);
    if (piece->sb_size)
      offset = alignUp(offset, piece->sb_alignment);
    piece->sb_address = offset;
    offset += piece->sb_size;
    if (offset > 0xFFFFFFFFull) {
      CMMessage::putMessage(3100, getName());
      return false;
    }
  }
  sb_address = 0;
  sb_size = getExtent(2);
  return true;
}

bool OBSectionList::solveAbsSection(bool *wrapped) {
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBSection *s = at(p);
    if (s->sc_startGroup || s->sb_absolute != 1)
      continue;
    uint64_t end = 0;
    if (!s->solveAbsSectionAddress(&end, wrapped))
      return false;
  }
  return true;
}

bool OBSectionList::solveVodSection(uint64_t start, bool *wrapped, int form) {
  bool addressForm = form == 0 || (form >= 4 && form <= 7);
  bool vtRule = vtCodeWordRule(form);
  bool first = true, previousCodeSide = false, previousLastCode = false;
  bool padding = addressForm && obPaddingGiven();
  uint32_t previousPad = 0; // padding alignment of the previous section when paddable
  uint64_t running = start;
  // In an absolute update the sections that follow an original partner go first: the
  // others start behind them.
  std::vector<OBSection *> order;
  for (CMPosition p = getHeadPosition(); p; p = p->next)
    if (form == 7 && originalPartner(*at(p), *this))
      order.push_back(at(p));
  size_t paired = order.size();
  for (CMPosition p = getHeadPosition(); p; p = p->next)
    if (!(form == 7 && originalPartner(*at(p), *this)))
      order.push_back(at(p));
  for (size_t i = 0; i < order.size(); ++i) {
    checkInterrupt();
    OBSection *s = order[i];
    if (s->sc_startGroup || s->sb_absolute != 0)
      continue;
    if (addressForm && !isDivideSctName(s->getName()))
      CMMessage::putMessage(1120, s->getName());
    if (addressForm && vtRule) {
      // Code words stay whole where code meets data or a pair.
      const OBSection &u = s->codeSource();
      bool firstCode = u.firstPieceHoldsCode();
      if (s->sb_alignment < 4 &&
          (u.sc_vtMixedCode || (u.isCodeSection() && s->checkRomRam(0)) || previousCodeSide ||
           (first && firstCode) || firstCode != previousLastCode))
        s->sb_alignment = 4;
      previousCodeSide = u.isCodeSection() && s->checkRomRam(2);
      previousLastCode = u.lastPieceHoldsCode();
      first = false;
    }
    if (padding) {
      if (previousPad && s->sb_alignment < previousPad)
        s->sb_alignment = previousPad;
      previousPad = s->isPaddable() ? s->sc_paddingAlignment : 0;
    }
    if (form == 1 || form == 3) {
      running = 0;
      *wrapped = false;
    }
    // A new section of an absolute update follows its original partner.
    const OBSection *partner = i < paired ? originalPartner(*s, *this) : nullptr;
    if (partner) {
      uint64_t address = partner->sb_address + partner->sb_size;
      bool partnerWrapped = address > 0xFFFFFFFFull;
      if (!s->assignPieceAddresses(&address, &partnerWrapped))
        return false;
      running = std::max(running, address);
      *wrapped = *wrapped || partnerWrapped;
    } else if (!s->assignPieceAddresses(&running, wrapped)) {
      return false;
    }
    OBSectionSub *first = s->firstPiece();
    if (!first)
      CM_INTERNAL_ERROR(7540, "section without pieces", "OBSectionList::solveVodSection()");
    s->sb_address = first->sb_address;
    s->sb_size = s->getExtent(2);
  }
  return true;
}

bool OBSectionList::solveVodSectionForList(uint64_t start, bool *wrapped,
                                           const std::vector<OBSection *> &list) {
  bool padding = obPaddingGiven();
  uint32_t previousPad = 0;
  uint64_t running = start;
  for (OBSection *s : list) {
    checkInterrupt();
    if (!s)
      CM_INTERNAL_ERROR(7530, "section is null", "OBSectionList::solveVodSectionForList()");
    if (padding) {
      if (previousPad && s->sb_alignment < previousPad)
        s->sb_alignment = previousPad;
      previousPad = s->isPaddable() ? s->sc_paddingAlignment : 0;
    }
    if (!s->assignPieceAddresses(&running, wrapped))
      return false;
    OBSectionSub *first = s->firstPiece();
    if (!first)
      CM_INTERNAL_ERROR(7550, "section without pieces", "OBSectionList::solveVodSectionForList()");
    s->sb_address = first->sb_address;
    s->sb_size = s->getExtent(2);
  }
  return true;
}

bool OBSectionList::layoutFromZero() {
  for (CMPosition p = getHeadPosition(); p; p = p->next)
    if (!at(p)->layoutFromZero())
      return false;
  return true;
}

void OBSectionList::addrSort() {
  std::vector<OBSection *> order;
  for (CMPosition p = getHeadPosition(); p; p = p->next)
    order.push_back(at(p));
  std::stable_sort(order.begin(), order.end(), [](const OBSection *a, const OBSection *b) {
    return a->sb_address < b->sb_address;
  });
  size_t i = 0;
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    p->data = order[i++];
  }
  noteReshaped();
}
