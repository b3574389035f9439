/*
 * Answers questions of place, order and naming over the portion and code-item tables: which
 * portion holds an offset, which symbol follows it, how two items are ordered, where the next
 * alignment gap lies. A piece leads to its portions and a portion to its chain of code items,
 * whose offsets count from the portion, so the gap searches add the portion's offset before
 * comparing. Bit 0 of an item's `info` marks it deleted, and the gap searches pass such items
 * over. State lives with the callers, such as the counter that the two naming functions advance.
 */
#include "OT/ot_util.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbol.h"
#include "OB/OBSymbolList.h"
#include "OT/in_devtb.h"
#include "OT/in_tbl.h"
#include "OT/ot_udtree.h"

#include <algorithm>
#include <variant>

OTSubOpt *otPortionAt(OTTables &tables, const OBSectionSub *piece, uint32_t offset) {
  std::vector<OTSubOpt> *chain = tables.portionsOf(piece);
  if (!chain)
    return nullptr;
  // The range test subtracts rather than adding offset and size, so a portion near the top of the
  // 32-bit range cannot wrap. With offset 0x10 and size 8, 0x17 is held and 0x18 is not. The
  // pointer refers into the vector and becomes invalid when that vector grows.
  for (OTSubOpt &r : *chain)
    if (r.size && offset >= r.offset && offset - r.offset < r.size)
      return &r;
  return nullptr;
}

const OBSymbol *otNextSymbol(OTOptContext &context, CMPosition module, uint32_t offset,
                             const OBSectionSub *piece) {
  OBModule *m = OBModuleList::at(module);
  if (!m)
    return nullptr;
  const OBSymbol *best = nullptr;
  CMPosition p = m->md_firstSymbol;
  for (uint32_t i = 0; p && i < m->md_symbolCount; ++i, p = p->next) {
    checkInterrupt();
    const OBSymbol *s = OBSymbolList::at(p);
    uint8_t type = s ? s->getType() : 0;
    if (!s || (s->sy_status & (OB_SYM_DELETE | OB_SYM_DEFINE | OB_SYM_OPT_DELETE)) ||
        !(type == STT_OBJECT || type == STT_FUNC || type == STT_ENTRY_POINT) ||
        s->sy_shndx == SHN_UNDEF || s->sy_shndx == SHN_COMMON || s->sy_size == 0 ||
        s->sy_sectionKind != 0 || OBSectionSubList::at(s->sy_piece) != piece)
      continue;
    const OTSymOpt *o = context.tables.findSymOpt(s);
    // Strictly above: a symbol at the offset itself is passed over, so a caller can step on by
    // handing in the value of the last symbol found.
    if (!o || !(o->attr & (OT_SYM_FUNCTION | OT_SYM_VARIABLE)) || s->sy_valueLow <= offset)
      continue;
    if (!best || s->sy_valueLow < best->sy_valueLow)
      best = s;
  }
  return best;
}

std::string oc_mk_symname(const OBSymbolList &symbols, const char *prefix, uint32_t &counter) {
  std::string name;
  do {
    checkInterrupt();
    // Tested before the increment, so the counter cannot wrap to 0. From 0xFFFFFFFE one more name
    // is tried, ending in 4294967295; the next attempt stops here.
    if (counter == 0xFFFFFFFFu)
      CM_INTERNAL_ERROR(8899, "oc_mk_symname", "*unique_no is 0xFFFFFFFF");
    name = prefix + std::to_string(++counter);
  } while (symbols.findSymbol(OB_HASH_GLOBAL, name.c_str()));
  return name;
}

bool otNextTemporaryName(const OBSymbolList &symbols, const char *prefix, uint32_t &counter,
                         std::string &name) {
  // On false `name` may still hold a candidate that was already taken, so callers look at the
  // result before the name.
  do {
    checkInterrupt();
    if (counter == 0xFFFFFFFFu)
      return false;
    name = prefix + std::to_string(++counter);
  } while (symbols.findSymbol(OB_HASH_GLOBAL, name.c_str()));
  return true;
}

int compareOffinfWithChain(const OTSubOpt *owner, const OTOffInf *a, const OTOffInf *b) {
  if (!owner || !a || !b)
    CM_INTERNAL_ERROR(8200, "Parameter is null", "compareOffinfWithChain");
  if (a == b)
    return 0;
  bool seenA = false, seenB = false;
  // Items are matched by identity, so two items at one offset are still ordered. In a chain x, a,
  // y, b the walk notes a and answers at b: -1, or 1 if b is deleted. With b first it answers 1 at
  // a.
  for (const OTOffInf &item : owner->offinf()) {
    checkInterrupt();
    if (&item == a) {
      if (seenB)
        return 1;
      seenA = true;
    } else if (&item == b) {
      if (seenA)
        return (item.info & 1) ? 1 : -1;
      seenB = true;
    }
  }
  // An item of another portion is not ordered against this one.
  return seenB ? 1 : 0;
}

uint32_t getBetweenAlignSub(OTTables &tables, const OBSectionSub *piece, uint32_t from,
                            uint32_t to) {
  if (!piece)
    CM_INTERNAL_ERROR(8200, "Parameter is null", "getBetweenAlignSub");
  std::vector<OTSubOpt> *chain = tables.portionsOf(piece);
  // A run-time copy's code items are those of its image.
  if (!chain && piece->sb_romPartner)
    chain = tables.portionsOf(static_cast<const OBSectionSub *>(piece->sb_romPartner));
  uint32_t alignment = std::max<uint32_t>(piece->sb_alignment, 1);
  bool code = piece->sb_type == 1 && (piece->sb_flags & 0xFF) == 6;
  // The unit of the first portion speaks for the whole chain; its sign is tested before it serves
  // as an index.
  if (!code || !chain || chain->empty() || chain->front().unit < 0 ||
      size_t(chain->front().unit) >= tables.units.size() ||
      tables.units[size_t(chain->front().unit)].optimizeKind != 1)
    return alignment;
  if (!chain->front().hasCode() || chain->front().offinf().empty())
    return 1;
  uint32_t largest = 1;
  for (OTSubOpt &portion : *chain) {
    OTOffInfIt end = portion.offinf().end();
    // getNextGap also looks at its start item, so the search resumes one past the last gap;
    // resuming at `g` would find it forever. Gaps of 4 and 16 in range give 16.
    for (OTOffInfIt g = getNextGap(portion, from, to, portion.offinf().begin()); g != end;
         g = getNextGap(portion, from, to, std::next(g)))
      largest = std::max(largest, std::get<OTGapInf *>(g->record)->value);
  }
  return largest;
}

namespace {
// Both the kind bit and the held record type must say gap. The item is const but its record is
// not, which lets the mark functions below write through the result.
OTGapInf *gapOf(const OTOffInf &item) {
  auto *const *gap = std::get_if<OTGapInf *>(&item.record);
  return (item.kind & OT_OFF_GAP) && gap ? *gap : nullptr;
}
} // namespace

OTOffInfIt getNextGap(OTSubOpt &portion, uint32_t from, uint32_t to, OTOffInfIt start) {
  OTOffInfIt end = portion.offinf().end();
  for (OTOffInfIt i = start; i != end; ++i) {
    checkInterrupt();
    uint64_t at = uint64_t(portion.offset) + i->offset;
    if ((i->info & 1) || at < from)
      continue;
    // Ending here relies on live items standing in ascending offset order; deleted ones were
    // skipped before this test.
    if (at > to)
      return end;
    if (gapOf(*i))
      return i;
  }
  return end;
}

OTOffInfIt getNextGapInFunc(OTSubOpt &portion, OTOffInfIt item, uint32_t limit) {
  OTOffInfIt end = portion.offinf().end();
  if (item == end) {
    CM_INTERNAL_ERROR(8200, "Parameter is null", "getNextGapInFunc");
    return end;
  }
  for (OTOffInfIt i = std::next(item); i != end; ++i) {
    checkInterrupt();
    if (i->info & 1)
      continue;
    auto *const *label = std::get_if<OTLabInf *>(&i->record);
    // `limit` alone does not end the search: a gap beyond it is still returned if no symbol's
    // label came first.
    if (uint64_t(portion.offset) + i->offset >= limit && (i->kind & OT_OFF_LABEL) && label &&
        *label && (*label)->label)
      return end;
    if (gapOf(*i))
      return i;
  }
  return end;
}

int setGapEndMark(OTOffInf *item) {
  OTGapInf *gap = item ? gapOf(*item) : nullptr;
  if (!gap)
    return 0;
  gap->info |= OT_GAP_ENDS_NODE;
  return 1;
}

int clearGapEndMark(OTOffInf *item) {
  OTGapInf *gap = item ? gapOf(*item) : nullptr;
  if (!gap)
    return 0;
  gap->info &= static_cast<uint8_t>(~OT_GAP_ENDS_NODE);
  return 1;
}

int hasGapEndMark(const OTOffInf *item) {
  const OTGapInf *gap = item ? gapOf(*item) : nullptr;
  return gap && (gap->info & OT_GAP_ENDS_NODE) ? 1 : 0;
}

int checkSameStartMng(OBModel &model, const OBSectionSub *a, const OBSectionSub *b) {
  if (!a || !b) {
    CM_INTERNAL_ERROR(8200, "Parameter is null", "checkSameStartMng");
    return 0;
  }
  if (a == b)
    return 1;
  const OBSection *x = a->getSection(), *y = b->getSection();
  if (!x || !y) {
    CM_INTERNAL_ERROR(8201, "Parameter is not correct", "checkSameStartMng");
    return 0;
  }
  if (x == y)
    return 1;
  // A ROM image is placed where its RAM copy runs.
  if (x->sb_ramPartner)
    x = static_cast<const OBSection *>(x->sb_ramPartner);
  if (y->sb_ramPartner)
    y = static_cast<const OBSection *>(y->sb_ramPartner);
  if (x == y)
    return 1;
  OBStartManage *gx = nullptr, *gy = nullptr;
  size_t entry = 0;
  // A section that belongs to no start group makes the answer 0, even if the other one is found.
  return model.startList.findSection(x, &gx, &entry) && model.startList.findSection(y, &gy, &entry) &&
                 gx == gy
             ? 1
             : 0;
}

int isOsCallee(OTTables &tables, const std::map<const OBSymbol *, OTSniOwn *> &owners,
               const OBSymbol *symbol) {
  const OTSymOpt *o = symbol ? tables.findSymOpt(symbol) : nullptr;
  if (!o || !(o->attr & OT_SYM_FUNCTION))
    return 0;
  auto own = owners.find(symbol);
  return own != owners.end() && own->second && own->second->rtos == 1 ? 1 : 0;
}
