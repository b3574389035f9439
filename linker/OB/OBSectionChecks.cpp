// Checks over all sections: piece alignments, piece types, and addresses the output can
// hold.
#include "CD/CDCommandTree.h"
#include "CD/CDCpuCommand.h"
#include "CD/CDRomCommand.h"
#include "CM/CMMainFrame.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBElfHeader.h"
#include "OB/OBSectionList.h"
#include "OB/OBStartList.h"

void OBSectionList::checkAlignment() {
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBSection *s = at(p);
    if (s->sc_emptyState == 1)
      continue;
    bool differs = false, notAdjusted = false;
    for (CMPosition q = s->getHeadPosition(); q && !notAdjusted; q = q->next) {
      const auto *piece = static_cast<const OBSectionSub *>(q->data);
      if (piece->ss_empty || piece->sb_alignment == s->sb_alignment)
        continue;
      if (piece->sb_alignment && s->sb_alignment % piece->sb_alignment != 0)
        notAdjusted = true;
      else
        differs = true;
    }
    if (notAdjusted)
      CMMessage::putMessage(1331, s->getName());
    else if (differs)
      CMMessage::putMessage(1322, s->getName());
    if (notAdjusted || differs)
      s->sc_alignMessage = 1;
  }
}

void OBSectionList::classifyDataSections(bool *readOnly, bool *writable, bool *readOnly2) {
  constexpr uint32_t bit31 = 0x80000000u;
  CMMainFrame *frame = CMMainFrame::current();
  std::vector<CDRomPair> pairs;
  if (frame)
    pairs = cdRomPairs(frame->commands());
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBSection *s = at(p);
    if (s->sb_flags & 4)
      continue;
    const CDRomPair *pair = nullptr;
    if (!(s->sb_flags & bit31))
      for (const CDRomPair &candidate : pairs)
        if (candidate.first.compare(s->getName()) == 0) {
          pair = &candidate;
          break;
        }
    if (pair && writable) {
      // A ROM side whose RAM side is still empty counts as writable data.
      CMPosition q = findListNoAster(pair->second.c_str());
      const OBSection *ram = q ? at(q) : nullptr;
      if (!ram || (ram->sb_size == 0 && !(ram->sb_flags & bit31))) {
        *writable = true;
        continue;
      }
    }
    if (s->sb_optimiserMark)
      continue;
    uint32_t flags = s->sb_flags & ~bit31;
    if (s->sb_type == 1 && flags == 2) {
      s->sc_dataKind = 1;
      if (readOnly)
        *readOnly = true;
      if (readOnly2)
        *readOnly2 = true;
    } else if (s->sb_type == 8 && flags == 3) {
      s->sc_dataKind = 2;
      if (writable)
        *writable = true;
    }
  }
}

void OBSectionList::checkSectionType() {
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBSection *s = at(p);
    if (s->sb_type != 1)
      continue;
    for (CMPosition q = s->getHeadPosition(); q; q = q->next) {
      const auto *piece = static_cast<const OBSectionSub *>(q->data);
      if (piece->sb_type == 8 && piece->sb_size && !piece->ss_zeroFillAllowed) {
        CMMessage::putMessage(2221, s->getName());
        break;
      }
    }
  }
}

// Inside the memory ranges of the cpu option (with STRIDE: inside the ranges of the kind
// that holds the start of the section's run), else within the output's address limit
// (ZM16: 0xFFFFF). Every section out of range is reported before the link stops.
int OBSectionList::checkCpu(const CDCpuCommand *cpu, const OBStartList *start) {
  CMMessage::instance().setStopOnError(false);
  const OBElfHeader &header = obElfHeader();
  auto last = [](const OBSection *s) {
    return s->sb_size ? s->sb_address + s->sb_size - 1 : s->sb_address;
  };
  if (cpu && cpu->isStride() && cpu->hasRanges() && start) {
    for (const OBStartContinue *head : start->continueHeads())
      for (const OBStartContinue *e = head; e; e = e->nextContinue)
        for (const OBStartContinue *m = e; m; m = m->nextOverlay)
          for (const auto &entry : m->group->entries) {
            checkInterrupt();
            const OBSection *s = entry->section;
            if (s && (head->memoryType < 0 ||
                      cpu->checkRange(s->sb_address, last(s), head->memoryType) != 1))
              CMMessage::putMessage(2320, s->getName());
          }
  } else {
    for (CMPosition p = getHeadPosition(); p; p = p->next) {
      checkInterrupt();
      const OBSection *s = at(p);
      bool inside = true;
      if (cpu && cpu->hasRanges()) {
        inside = false;
        for (int type : {0, 1, 2, 3, 4, 11}) {
          int found = cpu->checkRange(s->sb_address, last(s), type);
          if (found) {
            inside = found == 1;
            break;
          }
        }
      } else {
        inside = header.checkAddressLimit(s->sb_address) && header.checkAddressLimit(last(s));
      }
      if (!inside)
        CMMessage::putMessage(2320, s->getName());
    }
  }
  CMMessage::instance().setStopOnErrorWithList(true);
  return 1;
}

void OBSectionList::calcTotalSize(bool wanted, bool totalSizeOption) {
  CMMessage::instance().clearInformation();
  if (!wanted)
    return;
  recountTotals();
  if (totalSizeOption)
    CMMessage::instance().addTotalSizeText(sl_totalRamData, sl_totalRomData, sl_totalProgram);
}

void OBSectionList::recountTotals() {
  sl_totalRomData = sl_totalRamData = sl_totalProgram = 0;
  auto add = [](uint32_t &total, uint32_t size) {
    total = size > 0xFFFFFFFFu - total ? 0xFFFFFFFFu : total + size;
  };
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBSection *s = at(p);
    if (s->sb_type == 1 && (s->sb_flags & 7) == 6)
      add(sl_totalProgram, s->sb_size);
    else if (s->sb_type == 1)
      add(sl_totalRomData, s->sb_size);
    else if (s->sb_type == 8)
      add(sl_totalRamData, s->sb_size);
    else
      CM_INTERNAL_ERROR(7553, "Illegal section type", "OBSectionList::calcTotalSize()");
  }
}

void OBSectionList::applyAlignedSection(const std::vector<CMString> &names) {
  std::vector<CMString> found;
  for (const CMString &name : names) {
    if (findList(name.c_str()))
      found.push_back(name);
    else
      CMMessage::putMessage(1100, name.c_str(), "aligned_section");
  }
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBSection *s = at(p);
    int matches = 0;
    for (const CMString &name : found)
      if (s->compare(name.c_str()) == 0 && ++matches == 2)
        CMMessage::putMessage(1012, "aligned_section", s->getName());
    if (!matches)
      continue;
    if (s->sb_absolute)
      CMMessage::putMessage(2111, "aligned_section", s->getName());
    else if (s->sb_alignment <= 16)
      s->sc_forcedAlignment = s->sb_alignment = 16;
    else
      CMMessage::putMessage(1327, "aligned_section", s->getName());
  }
}

void OBSectionList::runCheckBorder() {
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    at(p)->checkBorder();
  }
}

void OBSectionList::runCheckRelocationAttribute() {
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    at(p)->checkRelocationAttribute();
  }
}

void OBSectionList::runCheckAddressRange() {
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    at(p)->checkAddressRange();
  }
}

void OBSectionList::runCheckPieceBorders() {
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    at(p)->checkPieceBorders();
  }
}
