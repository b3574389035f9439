// The code-layout blocks: every place the compiler describes (labels, branches, register
// moves, returns, stack accesses, gaps) becomes a code item of its portion with its kind
// record; VT stack accesses and data inside code are merged in as regions.
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBRelocationList.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbol.h"
#include "OB/OBSymbolList.h"
#include "OT/in_rdctl.h"

#include <algorithm>
#include <cstring>

namespace otr {
namespace {
constexpr uint16_t EM_VT_ = 173;

[[noreturn]] void fail(int code, const std::string &text, const char *label) {
  CM_INTERNAL_ERROR(code, text.c_str(), label);
  __builtin_unreachable();
}

// The relocation of the piece at that offset; a search for the same piece at or after the
// last offset goes on from the last one found.
OBRelocation *in_Search_Relocation(Reader &r, const OBSectionSub *piece, uint32_t offset) {
  // The cache only chooses where to start. Rising offsets are found in the first pass, and the
  // second, from the head, reaches relocations that lie before the cached place. A miss leaves the
  // cache as it was.
  auto &cache = r.relocationCache;
  CMPosition from = r.model.relocations.getHeadPosition();
  if (cache.position && cache.piece == piece && offset >= cache.offset)
    from = cache.position;
  for (int pass = 0; pass < 2; ++pass) {
    for (CMPosition p = from; p; p = p->next) {
      checkInterrupt();
      OBRelocation *relocation = OBRelocationList::at(p);
      // A relocation without items is passed over even when its place fits. The offset is compared
      // within the piece, so callers add the portion's own offset.
      if (!relocation || !relocation->items || OBSectionSubList::at(relocation->piece) != piece ||
          relocation->offset() != offset)
        continue;
      cache = {piece, offset, p};
      return relocation;
    }
    if (from == r.model.relocations.getHeadPosition())
      break;
    from = r.model.relocations.getHeadPosition();
  }
  return nullptr;
}

// The first symbol of that name in the module; a section's own symbol only when nothing
// else has the name (`section` set).
OBSymbol *firstNamed(OBModule *module, const char *name, bool &section) {
  section = false;
  // `section` can be true along with a returned symbol, when the section's symbol came first, so a
  // caller must look at the result before the flag.
  CMPosition p = module->md_firstSymbol;
  for (uint32_t i = 0; p && i < module->md_symbolCount; ++i, p = p->next) {
    checkInterrupt();
    OBSymbol *s = OBSymbolList::at(p);
    const char *n = s->getName();
    if (!n || std::strcmp(n, name) != 0)
      continue;
    if (s->getType() != STT_SECTION)
      return s;
    section = true;
  }
  return nullptr;
}

// Adds at the end without sorting, so the chain follows the order of the block's entries. Records
// and symbols keep the item's address, which means the chain must not move its elements when it
// grows.
OTOffInf &appendItem(OTSubOpt &portion, uint32_t offset, uint16_t kind, uint32_t skip) {
  portion.offinf().emplace_back();
  OTOffInf &item = portion.offinf().back();
  item.offset = offset;
  item.kind = kind;
  item.skip = skip;
  return item;
}

// Links the label both ways: the symbol's sym_opt gets the item, and the item gets a record with
// the symbol. Without a name, or with the name of a section alone, the item keeps its label kind
// but no record.
void makeLabel(Reader &r, OBModule *module, const OTUnit &unit, OTSubOpt &portion,
               OTOffInf &item, const char *name) {
  if (!name || !*name)
    return;
  // The assembler names a section's start by the section: a place without a label.
  bool section;
  OBSymbol *s = firstNamed(module, name, section);
  if (!s && section)
    return;
  if (!s)
    fail(8043, withName("OBSymbol Not Found:", name), unit.name.c_str());
  OTSymOpt *o = r.tables.findSymOpt(s);
  if (!o)
    fail(8043, withName("IOP Symbol Arrangement sym_opt table Not Found:", name), unit.name.c_str());
  o->setFirstOffinf(&item);
  portion.labels().push_back({s, 0});
  item.record = &portion.labels().back();
}

void makeGap(Reader &r, OBModule *module, const OTUnit &unit, OTSubOpt &portion, OTOffInf &item,
             uint8_t kind, uint32_t value, uint8_t nextSize, const char *target) {
  OTGapInf gap;
  gap.kind = kind;
  gap.value = value;
  gap.item = &item;
  gap.nextSize = nextSize;
  // First offset behind the gap, such as 0x20 + 4 = 0x24; for other machines the field keeps its
  // default.
  if (r.settings.machine == EM_VT_)
    gap.endOffset = item.offset + item.skip;
  if (target && *target) {
    OBSymbol *s = findSymbol(module, target, 2);
    if (!s)
      fail(8043, withName("OBSymbol Not Found:", target), unit.name.c_str());
    // In the VT family a gap's target must have a sym_opt, which gains the forbid bit beside those
    // it has; in other families it is not looked up.
    if (r.family & OT_FAMILY_VT) {
      OTSymOpt *o = r.tables.findSymOpt(s);
      if (!o)
        fail(8043, withName("IOP Symbol Arrangement sym_opt table Not Found:", target), unit.name.c_str());
      o->forbid |= OT_SAM_FORBID;
    }
    gap.target = s;
  }
  // The gap is copied here, so its fields must be complete by now, and the item has to point at
  // the stored copy instead of the local one.
  portion.gaps().push_back(gap);
  item.record = &portion.gaps().back();
}

struct Layout {
  uint32_t entrySize;
  // Types run from 1 to this value; readCodeLayout refuses others, and the entry readers rely on
  // it in their default branches.
  uint8_t lastType;
  const char *format;
  const char *reader;
};

// The entry sizes 28, 26 and 21 are also the lengths walkEntries uses for these blocks, so the two
// must change together. An id other than QK and ZM is taken as VT.
Layout layoutOf(uint8_t id) {
  switch (id) {
  case IOP_BLOCK_QK:
    return {28, 4, "IOP: Illegal Block(QK) Addition Information :Format!", "in_Cmplinfv5_BlockQKDev_0xC6"};
  case IOP_BLOCK_ZM:
    return {26, 10, "IOP: Illegal Block(ZM) Addition Information :Format!", "in_Cmplinfv5_BlockZMDev_0xC5"};
  default:
    return {21, 9, "IOP: Illegal Block(VT) Addition Information :Format!", "in_expandBlockVTIOP"};
  }
}

void readQKEntry(Reader &r, OBModule *module, const OTUnit &unit, const OTBlockTable &t,
                 OTSubOpt &portion, const uint8_t *e) {
  // A label has its offset at byte 4 of the entry, while a gap has it in the payload, followed by
  // size and value.
  const uint8_t *payload = e + 12;
  uint8_t type = e[8];
  if (type == 1) {
    OTOffInf &item = appendItem(portion, in_be4(e + 4), OT_OFF_LABEL, 0);
    makeLabel(r, module, unit, portion, item, in_stringAt(unit, t, in_be4(payload)));
    return;
  }
  OTOffInf &item = appendItem(portion, in_be4(payload), OT_OFF_GAP, in_be4(payload + 4));
  // Type 1 has returned and readCodeLayout admits nothing above 4, so the index is 2, 3 or 4. Only
  // type 4 carries a target name.
  static const uint8_t kinds[] = {0, 0, OT_GAP_ALIGN, OT_GAP_ORG, OT_GAP_FUNCTIONALIGN};
  makeGap(r, module, unit, portion, item, kinds[type], in_be4(payload + 8), 0,
          type == 4 ? in_stringAt(unit, t, in_be4(payload + 12)) : nullptr);
}

void readZMEntry(Reader &r, OBModule *module, const OTUnit &unit, const OTBlockTable &t,
                 OTSubOpt &portion, const uint8_t *e) {
  const uint8_t *payload = e + 10;
  uint8_t type = e[8];
  uint32_t offset = in_be4(e + 4);
  OTOffInf *item = nullptr;
  switch (type) {
  case 1:
  case 2:
  case 4: {
    item = &appendItem(portion, offset, OT_OFF_JSR, payload[1]);
    OTJsrInfZM jsr;
    // The types 1, 2 and 4 become the codes 1, 2 and 3.
    jsr.code = type == 1 ? 1 : type == 2 ? 2 : 3;
    jsr.kind = payload[0];
    // 0xFF stands for a branch without a relocation. Otherwise the byte is the distance from the
    // item to the relocated place: a portion at 0x100, an item at 0x20 and a byte of 2 give 0x122
    // in the piece.
    if (type == 1 && payload[2] != 0xFF) {
      jsr.relocation = in_Search_Relocation(r, portion.piece, portion.offset + offset + payload[2]);
      if (!jsr.relocation)
        fail(8043, "OBRelocation(for Label Jump) Not Found", unit.name.c_str());
      // The stored offset counts from the portion's start, unlike the one used for the search.
      jsr.relocation->optimiserReference = offset;
    }
    portion.jsrZM().push_back(jsr);
    item->record = &portion.jsrZM().back();
    break;
  }
  case 3: item = &appendItem(portion, offset, OT_OFF_INST_MOV, 0); break;
  case 5: item = &appendItem(portion, offset, OT_OFF_ZM_PLACE, payload[1]); break;
  case 6: item = &appendItem(portion, offset, OT_OFF_INST_RTS, payload[1]); break;
  case 7: item = &appendItem(portion, offset, OT_OFF_STACKACC, payload[0]); break;
  case 8:
    item = &appendItem(portion, offset, OT_OFF_LABEL, 0);
    makeLabel(r, module, unit, portion, *item, in_stringAt(unit, t, in_be4(payload)));
    break;
  // Types 9 and 10 remain here; their offset comes from the payload and not from byte 4.
  default:
    item = &appendItem(portion, in_be4(payload), OT_OFF_GAP, in_be4(payload + 4));
    makeGap(r, module, unit, portion, *item, type == 9 ? OT_GAP_ALIGN : OT_GAP_ORG,
            in_be4(payload + 8), 0, nullptr);
  }
  // Each branch of the switch has set `item`, the default too, so it is not null here.
  item->extra = e[9];
}

void readVTEntry(Reader &r, OBModule *module, const OTUnit &unit, const OTBlockTable &t,
                 OTSubOpt &portion, const uint8_t *e) {
  const uint8_t *payload = e + 9;
  uint8_t type = e[8];
  uint32_t offset = in_be4(e + 4);
  switch (type) {
  case 1:
  case 2:
  case 4: {
    OTOffInf &item = appendItem(portion, offset, OT_OFF_JSR, payload[1]);
    OTJsrInfVT jsr;
    jsr.kind = payload[0];
    jsr.sizeCode = in_Make_Jsrtbl_VT(type, payload[0], payload[1]);
    // Type 1 must have a relocation: no byte value exempts it, as 0xFF does in the ZM block.
    if (type == 1) {
      jsr.relocation = in_Search_Relocation(r, portion.piece, portion.offset + offset + payload[2]);
      if (!jsr.relocation)
        fail(8043, "OBRelocation(for Label Jump) Not Found", unit.name.c_str());
      jsr.relocation->optimiserReference = offset;
    } else if (type == 2 && payload[2] == 1) {
      // The jump names a register move by its offset. The search sees only items already in the
      // chain, so the move's entry must come before this one in the block.
      uint32_t moveOffset = in_be4(payload + 4);
      auto move =
          std::find_if(portion.offinf().begin(), portion.offinf().end(), [&](const OTOffInf &i) {
            return i.offset == moveOffset && (i.kind & OT_OFF_INST_MOV);
          });
      // An item without a move record counts as not found, since std::get below would throw on it.
      if (move == portion.offinf().end() || !std::holds_alternative<OTMovInf *>(move->record))
        fail(8043, "OFFINF_VT(for MOV Register) Not Found", unit.name.c_str());
      ++std::get<OTMovInf *>(move->record)->useCount;
      jsr.move = &*move;
    }
    portion.jsrVT().push_back(jsr);
    item.record = &portion.jsrVT().back();
    break;
  }
  case 3: appendItem(portion, offset, OT_OFF_INST_RTS, payload[1]); break;
  case 5: {
    OTOffInf &item = appendItem(portion, offset, OT_OFF_INST_MOV, payload[0]);
    OTMovInf move;
    // 0xFF marks a move without a relocation.
    if (payload[1] != 0xFF) {
      move.relocation = in_Search_Relocation(r, portion.piece, portion.offset + offset + payload[1]);
      if (!move.relocation)
        fail(8043, "OBRelocation(for MOV Register) Not Found", unit.name.c_str());
      move.relocation->optimiserReference = offset;
    }
    portion.moves().push_back(move);
    item.record = &portion.moves().back();
    break;
  }
  case 6: {
    OTOffInf &item = appendItem(portion, offset, OT_OFF_LABEL, 0);
    makeLabel(r, module, unit, portion, item, in_stringAt(unit, t, in_be4(payload)));
    break;
  }
  case 7: {
    OTOffInf &item = appendItem(portion, in_be4(payload), OT_OFF_GAP, in_be4(payload + 4));
    // The value is a single byte in type 7 but four bytes in type 8, both at payload offset 8.
    makeGap(r, module, unit, portion, item, OT_GAP_ALIGN, payload[8], 0, nullptr);
    break;
  }
  case 8: {
    OTOffInf &item = appendItem(portion, in_be4(payload), OT_OFF_GAP, in_be4(payload + 4));
    makeGap(r, module, unit, portion, item, OT_GAP_ORG, in_be4(payload + 8), 0, nullptr);
    break;
  }
  // Type 9 packs size, following size and value into the payload bytes 4, 5 and 6, and has its
  // target's name index at 8.
  default: {
    OTOffInf &item = appendItem(portion, in_be4(payload), OT_OFF_GAP, payload[4]);
    makeGap(r, module, unit, portion, item, OT_GAP_INSTALIGN, payload[6], payload[5],
            in_stringAt(unit, t, in_be4(payload + 8)));
    if (r.settings.flags & 0x04)
      portion.instructionAlignment = 1;
  }
  }
}
} // namespace

// Turns entry type t, instruction kind k and operand size z into a size code; a combination
// without a code ends in error 8001. Kind 15 with size 2 gives 2 for type 1 but 5 for type 2.
uint8_t in_Make_Jsrtbl_VT(uint8_t t, uint8_t k, uint8_t z) {
  const char *function = "in_Make_Jsrtbl_VT";
  const char *sizeError = "[parameter:Illegal Operand Size]";
  const char *kindError = "[parameter:Illegal Instruction Kind]";
  const char *bothError = "[parameter:Illegal Operand Size Or Instruction Kind]";
  if (k < 1 || k > 20)
    fail(8001, kindError, function);
  switch (k) {
  case 2:
  case 9:
    if (z >= 1 && z <= 3)
      return z;
    fail(8001, sizeError, function);
  case 15:
  case 16:
    // Size 1 belongs to kind 15 alone; with kind 16 it runs on to the size error.
    if (z == 1 && k == 15)
      return 1;
    if (z == 2) {
      if (t == 2)
        return 5;
      if (t == 1 && k == 15)
        return 2;
      fail(8001, kindError, function);
    }
    if (z == 3 || z == 4)
      return z;
    fail(8001, sizeError, function);
  case 17:
  case 18:
    if (z == 2 && t == 2)
      return 5;
    fail(8001, bothError, function);
  // Code 0 is a valid result here, so it cannot serve as a mark for failure.
  case 19:
    if (z == 1 && t == 4)
      return 0;
    fail(8001, bothError, function);
  case 20:
    if (z == 3 && t == 4)
      return 2;
    fail(8001, bothError, function);
  // Kinds 1, 3 to 8 and 10 to 14 share this rule and accept size 2 only.
  default:
    if (z == 2)
      return 2;
    fail(8001, sizeError, function);
  }
}

void readCodeLayout(Reader &r, OBModule *module, int unitIndex, const OTBlockTable &t, uint8_t id) {
  const OTUnit &unit = *r.info.units[unitIndex].unit;
  const uint8_t *p = unit.info.data() + t.offset[id];
  uint32_t size = t.size[id];
  Layout layout = layoutOf(id);
  // Every entry is checked before any is used.
  for (uint32_t at = 0; at < size; at += layout.entrySize) {
    // The readers fetch payload bytes and choose by type without tests of their own. Checking the
    // whole block first also means that a broken last entry raises its error before any item is
    // added.
    if (size - at < layout.entrySize)
      fail(8009, layout.format, unit.name.c_str());
    uint8_t type = p[at + 8];
    if (type < 1 || type > layout.lastType)
      fail(8001, "[parameter:Illegal Instruction Kind]", layout.reader);
  }
  for (uint32_t at = 0; at < size; at += layout.entrySize) {
    checkInterrupt();
    const uint8_t *e = p + at;
    OTSubOpt *portion = sectionPortion(r, unitIndex, in_stringAt(unit, t, in_be4(e)));
    // Entries whose section has no portion are skipped, though the loop above has checked them
    // too.
    if (!portion)
      continue;
    if (id == IOP_BLOCK_QK)
      readQKEntry(r, module, unit, t, *portion, e);
    else if (id == IOP_BLOCK_ZM)
      readZMEntry(r, module, unit, t, *portion, e);
    else
      readVTEntry(r, module, unit, t, *portion, e);
  }
}

void readEndianRegions(Reader &r, int unitIndex, const OTBlockTable &t) {
  const OTUnit &unit = *r.info.units[unitIndex].unit;
  const uint8_t *p = unit.info.data() + t.offset[IOP_ENDIAN];
  uint32_t size = t.size[IOP_ENDIAN];
  for (uint32_t at = 0; at < size; at += 13) {
    checkInterrupt();
    // Check and use go together here, so earlier regions are already merged when a short tail
    // raises the error. A size of 30 gives entries at 0 and 13, and the 4 bytes left at 26 fail.
    if (size - at < 13)
      fail(8009, "Illegal $iop section size information", unit.name.c_str());
    const uint8_t *e = p + at;
    OTSubOpt *portion = sectionPortion(r, unitIndex, in_stringAt(unit, t, in_be4(e)));
    if (!portion)
      continue;
    const OBSection *section = portion->piece->getSection();
    if (section && section->sb_type == 1 && (section->sb_flags & 4))
      in_Add_Offinf_Region(r.family, *portion, in_be4(e + 4), OT_OFF_NO_SHORT, in_be4(e + 8));
  }
}

// Lays a region over a chain whose offsets must rise: stretches that no item covers become new
// items, and covered ones get `kind` added to their own. It should run once the items are in the
// chain, as an item appended later is neither split nor marked.
void in_Add_Offinf_Region(uint32_t family, OTSubOpt &portion, uint32_t start, uint16_t kind,
                          uint32_t size) {
  if (!(family & OT_FAMILY_VT) || size == 0)
    return;
  auto &chain = portion.offinf();
  // p is the first byte still to place and last the final one, inclusive. In 64 bits start + size
  // - 1 cannot wrap; size 0, which would put last before start, has already returned.
  uint64_t p = start, last = uint64_t(start) + size - 1;
  auto region = [](uint64_t a, uint64_t b, uint16_t k) {
    OTOffInf item;
    item.offset = static_cast<uint32_t>(a);
    item.skip = static_cast<uint32_t>(b - a + 1);
    item.kind = k;
    return item;
  };
  for (auto it = chain.begin(); it != chain.end() && p <= last; ++it) {
    checkInterrupt();
    uint64_t a = it->offset;
    // An item without a size stands for the single offset it is at.
    uint64_t b = it->skip ? a + it->skip - 1 : a;
    // The item begins behind the region, so all that is left of the region goes in front of it.
    if (last < a) {
      chain.insert(it, region(p, last, kind));
      return;
    }
    if (p > b)
      continue;
    // A label inside the region stays as it is; the region goes on after it, in order.
    if (it->skip == 0) {
      // For a label at 0x14 and a region 0x10..0x1F, 0x10..0x13 goes before the label and the part
      // from 0x14 on is placed when the next item or the chain's end is reached.
      if (p < a) {
        chain.insert(it, region(p, a - 1, kind));
        p = a;
      }
      continue;
    }
    // The overlap is x..y. An item 0x10..0x17 and a region 0x14..0x1B give 0x14..0x17: the head
    // 0x10..0x13 is split off with its old kind, the item itself becomes 0x14..0x17 with both
    // kinds, and 0x18..0x1B is left for the next turn.
    uint64_t x = std::max(p, a), y = std::min(last, b);
    if (p < x)
      chain.insert(it, region(p, x - 1, kind));
    if (a < x)
      chain.insert(it, region(a, x - 1, it->kind));
    // The entry itself stays the last part, with its kind record.
    if (y < b) {
      // The region ends inside the item. An item 0x10..0x17 with a region 0x12..0x13 gets new
      // items for 0x10..0x11 and 0x12..0x13, and itself keeps 0x14..0x17 with its kind unchanged.
      // Inserting must leave `it` valid, and pointers held to the item as well.
      chain.insert(it, region(x, y, static_cast<uint16_t>(it->kind | kind)));
      it->offset = static_cast<uint32_t>(y + 1);
      it->skip = static_cast<uint32_t>(b - y);
    } else {
      it->offset = static_cast<uint32_t>(x);
      it->skip = static_cast<uint32_t>(y - x + 1);
      it->kind = static_cast<uint16_t>(it->kind | kind);
    }
    p = y + 1;
  }
  // Reached with bytes left when the region runs past the last item or the chain is empty.
  if (p <= last)
    chain.push_back(region(p, last, kind));
}
} // namespace otr
