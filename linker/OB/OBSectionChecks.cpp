// Checks over all sections: piece alignments, piece types, and addresses the output can
// hold.
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBElfHeader.h"
#include "OB/OBSectionList.h"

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

// Without memory ranges of the cpu option, the output's address limit (ZM16: 0xFFFFF).
// Every section out of range is reported before the link stops.
int OBSectionList::checkCpu(bool cpuRanges) {
  // The memory ranges of the cpu option are not read by this version.
  if (cpuRanges)
    return 1;
  CMMessage::instance().setStopOnError(false);
  const OBElfHeader &header = obElfHeader();
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBSection *s = at(p);
    uint64_t last = s->sb_size ? s->sb_address + s->sb_size - 1 : s->sb_address;
    if (!header.checkAddressLimit(s->sb_address) || !header.checkAddressLimit(last))
      CMMessage::putMessage(2320, s->getName());
  }
  CMMessage::instance().setStopOnErrorWithList(true);
  return 1;
}
