// The short-format pass of the VT family over the functions the compiler described.
#include "OT/sf_main.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBObject.h"
#include "OB/OBRelocationList.h"
#include "OB/OBSection.h"
#include "OB/OBSectionList.h"
#include "OB/OBStartList.h"
#include "OB/OBSymbol.h"
#include "OB/OBSymbolList.h"
#include "OT/ex_dump.h"
#include "OT/in_cainf.h"
#include "OT/in_tbl.h"
#include "OT/oc_vtcodec.h"
#include "OT/ot_udcodeedit.h"
#include "OT/ot_uddbgphase.h"
#include "OT/ot_util.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

namespace {

// The same bit is tested in two `forbid` fields, the symbol record's and the unit's; either one
// keeps the function out of the pass.
constexpr uint16_t SF_SYM_FORBID = 0x0200;
constexpr uint16_t SF_UNIT_FORBID = 0x0200;
constexpr uint8_t SF_VOD_REMOVE = 0x20;

// Form code -> operand type and relocation type of the immediate; displacement form code
// -> operand type.
uint8_t sfImmediateForm(uint32_t code) {
  switch (code) {
  case 0x01:
    return VT_EA_SIMM16;
  case 0x02:
    return VT_EA_SIMM8;
  case 0x11:
    return VT_EA_SIMM24;
  case 0x12:
    return VT_EA_UIMM8;
  default:
    return 0;
  }
}
uint8_t sfImmediateRelocation(uint32_t code) {
  switch (code) {
  case 0x01:
    return 5; // R_VT_DIR16S
  case 0x02:
    return 8; // R_VT_DIR8S
  case 0x11:
    return 2; // R_VT_DIR24S
  case 0x12:
    return 7; // R_VT_DIR8U
  default:
    return 0;
  }
}
uint8_t sfDisplacementForm(uint32_t code) {
  return code == 0x05 ? VT_EA_DSP8 : code == 0x13 ? VT_EA_IND : 0;
}

// The 8-bit type of a 16-bit displacement relocation, or 0.
uint8_t sfShortDisplacementType(uint8_t type, bool chained) {
  // The chained types are the plain ones plus 0x40: 4 becomes 7, and 0x44 becomes 0x47. A type
  // that is already short also answers 0.
  if (!chained)
    return type == 4 ? 7 : type == 12 ? 14 : type == 13 ? 15 : 0;
  return type == 0x44 ? 0x47 : type == 0x4C ? 0x4E : type == 0x4D ? 0x4F : 0;
}

// The terminate call is what makes [[noreturn]] hold, so callers go on without a branch for the
// failed case.
[[noreturn]] void sfInvalidVod(const char *place) {
  CM_INTERNAL_ERROR(9102, "Invalid Vod Info", place);
  CMMainFrame::terminate(1);
}

// The memory of a section for the base symbols: 1 read-only, 2 writable (a run-time copy of
// ROM data counts as RAM), 0 neither or empty.
int sfMemoryKind(const OBSection *s) {
  if (!s || !(s->sb_flags & 2) || s->sb_size == 0)
    return 0;
  // A section with a run-time copy answers 0, so the pair is counted once, through its copy.
  if (s->checkRomRam(0) && s->sb_ramPartner)
    return 0;
  // A copy whose image matches one of these type and flag pairs is writable memory even when its
  // own flags lack bit 0.
  if (const OBSectionBase *image = s->checkRomRam(1) ? s->sb_romPartner : nullptr) {
    uint32_t flags = image->sb_flags & 0xFF;
    if ((image->sb_type == 1 && flags == 2) || (image->sb_type == 8 && flags == 3))
      return 2;
  }
  return (s->sb_flags & 1) ? 2 : 1;
}

// What a base symbol stands for: the lowest section of its memory kind, whether that place
// can be used at all (usable) and whether code changes cannot move it (exact), and the
// sections whose places count from it with the margin that code changes may add.
struct SFBase {
  bool usable = false, exact = false;
  uint64_t address = 0;
  int32_t group = 0;
  const OBSection *section = nullptr;
  std::multimap<uint64_t, std::pair<const OBSection *, uint32_t>> sections;
};

bool sf_getBaseInfo(const OBStartList &start, int kind, SFBase &base) {
  base = SFBase{};
  uint64_t best = UINT64_MAX;
  bool found = false, codeSeen = false;
  const OBStartManage *previous = nullptr;
  for (const auto &group : start.groups()) {
    // Groups with the same `continueGroup` form one chain, so code seen in an earlier group of the
    // chain still counts in the next. A new chain starts afresh.
    if (!previous || group->continueGroup != previous->continueGroup)
      codeSeen = false;
    previous = group.get();
    for (size_t i = 0; i < group->entries.size(); ++i) {
      checkInterrupt();
      const OBStartSection &entry = *group->entries[i];
      const OBSection *section = entry.section;
      if (!section)
        continue;
      // Noted before the kind test, so code of the other memory kind counts as well, and so does
      // the candidate section when it holds code itself.
      if (section->sb_flags & 4)
        codeSeen = true;
      // Of several sections at the lowest address the first one in group order becomes the base.
      if (sfMemoryKind(section) != kind || entry.address >= best)
        continue;
      best = entry.address;
      found = true;
      base.address = entry.address;
      base.group = group->continueGroup;
      base.section = section;
      // Code in front of it in its chain may shrink: the base may move with it.
      base.usable = !codeSeen || group->overlayNumber == 0 || i == 0;
      base.exact = !codeSeen;
    }
  }
  return found;
}

void sf_makeBaseTable(const OBStartList &start, int kind, SFBase &base) {
  if (!base.usable && !base.exact)
    return;
  // The margin is the largest alignment met so far in the base's chain, less one. It starts at 3,
  // and from a section aligned to 16 onwards it is 15. Sections of either memory kind raise it,
  // since the alignment is taken before the kind is tested.
  uint32_t align = 4;
  for (const auto &group : start.groups())
    for (const auto &entry : group->entries) {
      checkInterrupt();
      const OBSection *section = entry->section;
      if (!section)
        continue;
      bool same = group->continueGroup == base.group;
      if (same && section->sb_alignment > align)
        align = section->sb_alignment;
      // Sections outside the base's chain do not move along with it, so their distance is usable
      // only when the base is exact, and then needs no margin.
      if (sfMemoryKind(section) == kind && (same ? base.usable : base.exact))
        base.sections.emplace(section->sb_address,
                              std::make_pair(section, same ? align - 1 : 0u));
    }
}

// Shortens instructions one at a time: decode fills `record`, `operands` and `image`, classify and
// chooseForm pick a form, applyForm and encode build the new bytes, relocOptimize adjusts the
// relocations. These members hold a single instruction and are overwritten by the next decode.
// encode has to run before relocOptimize, which asks the codec where the new encoding keeps its
// fields.
class OTSFOptVT : public OTOptBase {
public:
  explicit OTSFOptVT(OTOptContext &context) : created(context, "_sf_opt", true) {}
  void optimize(OTUdTree &tree) override;

private:
  bool subCheck(OTUdTree &tree, const OBSectionSub *piece);
  bool symCheck(OTUdTree &tree, const OBSymbol *s, const OBSectionSub *piece);
  uint32_t skipRegion(const OTSubOpt &r, uint32_t offset);
  bool decode(OTUdTree &tree, const OTSubOpt &r, uint32_t offset);
  int classify() const;
  uint32_t chooseForm(OTUdTree &tree, int kind);
  void applyForm(uint32_t form);
  void encode(uint32_t offset);
  void relocOptimize(uint32_t offset, int kind, uint32_t form);
  void immRelocation(uint32_t offset, uint32_t part, OBRelocation *r);
  void dspRelocation(OTUdTree &tree, uint32_t offset, uint32_t part, OBRelocation *r, int operand);
  bool getVodValue(OTUdTree &tree, const OBRelocation *r, int64_t &value);
  uint32_t displacementPart(OTUdTree &tree, const VTOperand &o, uint32_t zero, uint32_t fits);

  // The base records of "__ROM_TOP", "__RAM_TOP" and "__PID_TOP" and their section tables.
  void sf_prepare(OTOptContext &context);
  bool baseRelativeValue(const OBRelocation &r, int64_t &value) const;
  const SFBase *baseOf(const OBSymbol *s) const;
  // Indexed in the order __ROM_TOP, __RAM_TOP, __PID_TOP, which sf_prepare and baseOf must share.
  // An entry counts only while the flag of the same index in `baseFound` is set.
  SFBase bases[3];
  bool baseFound[3] = {};

  OTOCChangeObjVT codec;
  PSDTBL record;
  VTOperand operands[3];
  OTUdEditCode image;
  // The edits of the function being walked, in ascending offset order; emptied before each
  // function.
  std::vector<OTUdEditCode> chain;
  // Set at the start of optimize, because relocOptimize needs the tree and does not get it as an
  // argument.
  OTUdTree *current = nullptr;
  // Function symbols over the portions written in assembly, deleted after the pass.
  OTCreatedSymbols created;
};

// The portion table must already know the piece, since optimize then reads it with operator[],
// which would otherwise add an empty entry. The contents are needed by decode.
bool OTSFOptVT::subCheck(OTUdTree &tree, const OBSectionSub *piece) {
  return piece && (piece->sb_type & 1) && (piece->sb_flags & 4) && !(piece->sb_status & 0x0F) &&
         !piece->sb_absolute && tree.context.tables.portions.count(piece) && piece->ss_contents;
}

bool OTSFOptVT::symCheck(OTUdTree &tree, const OBSymbol *s, const OBSectionSub *piece) {
  if (!s || (s->sy_status & 0x0F) || s->sy_shndx == SHN_UNDEF || s->sy_sectionKind != 0 ||
      OBSectionSubList::at(s->sy_piece) != piece || s->getType() != STT_FUNC)
    return false;
  OTTables &tables = tree.context.tables;
  const OTSubOpt *r = otPortionAt(tables, piece, s->sy_valueLow);
  // optimize relies on these tests: it uses the portion without a null check and the unit number
  // as an index. The mask 0x25 is the 0x01, 0x04 and 0x20 that optimize also tests on portions.
  if (!r || (r->inf & 0x25) || r->unit < 0)
    return false;
  const OTSymOpt *o = tables.findSymOpt(s);
  if (!o || (o->forbid & SF_SYM_FORBID))
    return false;
  const OTUnitOpt &unit = tables.units[r->unit];
  return !unit.withdrawn && unit.optimizeKind == 1;
}

void OTSFOptVT::sf_prepare(OTOptContext &context) {
  // Memory kinds by base: __ROM_TOP and __PID_TOP start at the lowest read-only section, __RAM_TOP
  // at the lowest writable one.
  static const int kinds[3] = {1, 2, 1};
  for (int i = 0; i < 3; ++i) {
    baseFound[i] = context.model.symbols.topSymbol(i + 1) &&
                   sf_getBaseInfo(context.model.startList, kinds[i], bases[i]);
    if (baseFound[i])
      sf_makeBaseTable(context.model.startList, kinds[i], bases[i]);
  }
}

const SFBase *OTSFOptVT::baseOf(const OBSymbol *s) const {
  if (!s)
    return nullptr;
  static const char *const names[3] = {"__ROM_TOP", "__RAM_TOP", "__PID_TOP"};
  const char *name = s->getName() ? s->getName() : "";
  // A base symbol whose memory was not found answers null just like an ordinary symbol, so callers
  // refuse the value instead of reading an unset base.
  for (int i = 0; i < 3; ++i)
    if (!std::strcmp(name, names[i]))
      return baseFound[i] ? &bases[i] : nullptr;
  return nullptr;
}

// S - B for a base symbol B: the distance of S from the base's section, with the margin the
// base's start group may add when code in front of the base can still move.
bool OTSFOptVT::baseRelativeValue(const OBRelocation &r, int64_t &value) const {
  // Reads four entries, so the caller checks the chain length first: the symbol, the base symbol,
  // the operation 0x83 and the store, whose type must be one of those listed.
  const OBRelocationItem *e = r.items;
  uint8_t last = e[3].type;
  if (!e[0].symbol || !e[1].symbol || e[2].type != 0x83 ||
      !(last == 0x41 || last == 0x42 || last == 0x44 || last == 0x45 || last == 0x4C ||
        last == 0x4D))
    return false;
  // An undefined symbol stands for the definition its chain leads to; without a chain the result
  // is null and the value is refused.
  auto defined = [](CMPosition p) -> const OBSymbol * {
    const OBSymbol *s = OBSymbolList::at(p);
    if (s && s->sy_shndx == SHN_UNDEF)
      s = s->sy_chain ? OBSymbolList::at(s->sy_chain) : nullptr;
    return s;
  };
  const SFBase *base = baseOf(defined(e[1].symbol));
  const OBSymbol *s = defined(e[0].symbol);
  if (!base || !s)
    return false;
  // The base counts from its address rounded down to a multiple of 4: 0x1006 becomes 0x1004.
  uint64_t origin = base->address & ~uint64_t(3);
  bool exact = base->usable && base->exact;
  // An absolute symbol stays put while code in front of the base may shrink, so the distance holds
  // only for an exact base.
  if (s->sy_shndx == SHN_ABS) {
    if (!exact)
      return false;
    value = int64_t(s->sy_valueLow) - int64_t(origin);
    return true;
  }
  if (s->sy_sectionKind != 0 || !s->sy_piece)
    return false;
  const OBSectionSub *piece = OBSectionSubList::at(s->sy_piece);
  // Code reaches the data where it runs, so a piece with a RAM partner is measured at that
  // partner.
  if (piece && piece->sb_ramPartner)
    piece = static_cast<const OBSectionSub *>(piece->sb_ramPartner);
  const OBSection *section = piece ? piece->getSection() : nullptr;
  if (!section)
    return false;
  auto range = base->sections.equal_range(section->sb_address);
  // The address alone may match several sections, so the entry is settled by identity. A section
  // missing from the table has no dependable distance.
  auto at = std::find_if(range.first, range.second,
                         [section](const auto &entry) { return entry.second.first == section; });
  if (at == range.second)
    return false;
  // With the section at 0x2000, the piece at 0x100, a symbol value of 0x10, addend 4 and origin
  // 0x1004, the distance is 0x1110. If the base is not exact and the margin is 3, the value
  // becomes 0x1113. A section symbol adds no value of its own.
  value = int64_t(e[0].addend) + int64_t(piece->sb_address) +
          (s->getType() == STT_SECTION ? 0 : int64_t(s->sy_valueLow)) - int64_t(origin) +
          int64_t(section->sb_address);
  if (!exact)
    value += at->second.second;
  return true;
}

void OTSFOptVT::optimize(OTUdTree &tree) {
  OTOptContext &context = tree.context;
  current = &tree;
  sf_prepare(context);
  for (CMPosition p = context.model.pieces.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBSectionSub *piece = OBSectionSubList::at(p);
    if (!subCheck(tree, piece))
      continue;
    // Portions without the object compiler mark get a function symbol here, ahead of the symbol
    // walk below, which accepts symbols marked OT_SHOW_CREATED.
    for (OTSubOpt &portion : context.tables.portions[piece]) {
      if ((portion.inf & (0x01 | 0x04 | 0x20 | OT_SUB_OBJECT_COMPILER)) || !portion.size)
        continue;
      // A portion that holds the entry address is walked from the entry on.
      uint32_t skip = 0;
      const OBSection *section = piece->getSection();
      if ((portion.inf & OT_SUB_ENTRY) && context.entryKnown && section) {
        uint64_t start = section->sb_address + piece->sb_address + portion.offset;
        // With a portion at 0x1000 of size 0x40 and the entry at 0x1010, the symbol starts 0x10 in
        // and covers 0x30 bytes. An entry at the very start or outside the portion leaves the skip
        // at 0.
        if (context.entryAddress > start && context.entryAddress - start < portion.size)
          skip = static_cast<uint32_t>(context.entryAddress - start);
      }
      if (!created.make(p, portion.offset + skip, portion.size - skip, portion.unit))
        CM_INTERNAL_ERROR(8878, "Position is NULL", "SYM_AT");
    }
    if (ex_investigate("OPT_SHORT_FORMAT", 0))
      ex_OBSectionSub_1_Dump(piece, context.tables);
    for (CMPosition q = context.model.symbols.list().getHeadPosition(); q; q = q->next) {
      checkInterrupt();
      const OBSymbol *s = OBSymbolList::at(q);
      if (!symCheck(tree, s, piece))
        continue;
      if (ex_investigate("OPT_SHORT_FORMAT", 1))
        ex_OBSymbol_Dump(s, context.tables);
      OTSubOpt *r = otPortionAt(context.tables, piece, s->sy_valueLow);
      if ((r->inf & OT_SUB_FORBID) || (context.tables.units[r->unit].forbid & SF_UNIT_FORBID))
        continue;
      const OTSymOpt *o = context.tables.findSymOpt(s);
      // Functions that are neither marked OT_OBJ_C nor created by this pass get size 0, so the
      // loop below does not touch them.
      uint32_t size = (o->inf & OT_OBJ_C) || (o->showinf & OT_SHOW_CREATED) ? s->sy_size : 0;
      chain.clear();
      for (uint32_t d = 0; d < size;) {
        checkInterrupt();
        uint32_t offset = s->sy_valueLow + d;
        if (uint32_t skip = skipRegion(*r, offset)) {
          d += skip;
          continue;
        }
        // Past bytes that cannot be decoded the instruction boundaries are unknown, so the walk of
        // this function ends. Edits gathered up to here are kept.
        if (!decode(tree, *r, offset))
          break;
        int kind = classify();
        uint32_t form = kind ? chooseForm(tree, kind) : 0;
        if (form) {
          applyForm(form);
          encode(offset);
          relocOptimize(offset, kind, form);
          // A live code item that covered exactly this instruction takes over its new length;
          // items of another length at the same place stay as they are.
          for (OTOffInf &entry : r->offinf())
            if (!(entry.info & 1) && r->offset + entry.offset == offset &&
                entry.skip == image.oldSize)
              entry.skip = image.newSize;
        }
        // The piece's bytes have not been changed yet, so the walk steps by the old length even
        // after a shortening. Offsets in the edits are therefore places in the old code.
        d += image.oldSize;
      }
      for (const OTUdEditCode &edit : chain)
        otAddCodeEdit(tree, q, edit);
      if (!chain.empty())
        if (OTSymOpt *changed = context.tables.findSymOpt(s))
          changed->showinf |= OT_SHOW_CHANGED;
    }
  }
}

uint32_t OTSFOptVT::skipRegion(const OTSubOpt &r, uint32_t offset) {
  for (const OTOffInf &e : r.offinf()) {
    if ((e.info & 1) || !(e.kind & OT_OFF_NO_SHORT))
      continue;
    // The first live region that starts beyond the offset ends the search, which relies on the
    // items standing in ascending order.
    if (offset < r.offset + e.offset)
      return 0;
    if (offset < r.offset + e.offset + e.skip)
      return e.skip;
  }
  return 0;
}

bool OTSFOptVT::decode(OTUdTree &tree, const OTSubOpt &r, uint32_t offset) {
  // Everything is reset first, so that no operand or relocation of the previous instruction
  // survives into this one.
  record = PSDTBL{};
  for (int k = 0; k < 3; ++k) {
    operands[k] = VTOperand{};
    record.operands[k] = &operands[k];
  }
  image = OTUdEditCode{};
  uint8_t bytes[8] = {};
  uint32_t n = r.piece->ss_contents->getAt(offset, 8, bytes);
  int length = codec.searchPattbl(bytes, n);
  // A positive length is also what lets the loop in optimize advance.
  if (length <= 0)
    return false;
  codec.objectToPsdtbl(bytes, record);
  // A relocation that no operand field holds: these bytes are not what the row says.
  if (!codec.searchVodPos(tree.context.relocationsOf(r.piece), offset, record))
    return false;
  image.oldSize = static_cast<uint32_t>(length);
  return true;
}

// Returns which fields may shrink: 1 the immediate, 2 the first operand's displacement, 3 the
// second's, 4 both displacements, 5 the immediate and the second's displacement. 0 leaves the
// instruction alone. Whether the value fits is left to chooseForm.
int OTSFOptVT::classify() const {
  uint8_t n = record.operation, s = record.size, c = record.count;
  if (c < 1 || c > 3)
    return 0;
  uint8_t t1 = operands[0].type, t2 = c < 2 ? 0 : operands[1].type;
  auto in = [](uint8_t v, std::initializer_list<uint8_t> set) {
    for (uint8_t x : set)
      if (v == x)
        return true;
    return false;
  };
  bool toRule5 = false;
  if (t1 == VT_EA_IMM32) {
    if (n == VT_OP_MOV && s == 5)
      return in(t2, {16, 17, 19}) ? 1 : t2 == 20 ? 5 : 0;
    if (n == VT_OP_ADD && c == 3)
      return 1;
    // Other instructions with a 32-bit immediate skip the tests on the first operand and can
    // qualify only through the second operand's displacement.
    toRule5 = true;
  }
  if (!toRule5 && (t1 == VT_EA_SIMM16 || t1 == VT_EA_SIMM24) && n == VT_OP_ADD && c == 3)
    return 1;
  if (!toRule5 && t1 == VT_EA_DSP16) {
    if (t2 == 20 && n == VT_OP_MOV)
      return 4;
    if (in(n, {1,  2,  3,  40, 41, 42, 43, 44,  45,  46,  47,  48,  49,  50,
               52, 57, 58, 61, 74, 89, 96, 122, 125, 127, 128, 132, 133, 147}) &&
        t2 == 16)
      return 2;
    if (n == 78 || (n >= 97 && n <= 110))
      return 2;
    if (n == 60 && (s == 2 || s == 3) && t2 == 16)
      return 2;
    if (n == VT_OP_MOV)
      return in(t2, {16, 17, 19}) ? 2 : 0;
    if (n == 163 && s == 6)
      return 2;
  }
  // From here on only the second operand can shrink, so anything but a 16-bit displacement there
  // ends the search.
  if (t2 != VT_EA_DSP16)
    return 0;
  if (in(n, {4, 33, 36, 38}) && (t1 == 16 || t1 == 2))
    return 3;
  if (n >= 19 && n <= 32 && t1 == 2)
    return 3;
  if (n == VT_OP_MOV) {
    if (in(t1, {16, 17, 19, 20}) || (s == 2 && t1 == 6) || (s == 3 && in(t1, {7, 9})) ||
        (s == 5 && in(t1, {7, 10, 12})))
      return 3;
    return 0;
  }
  return n == 163 && s == 6 ? 3 : 0;
}

// The displacement part of an operand: zero, fits 8 bits when scaled, or 0. A relocated
// displacement takes the short form only when its relocation has an 8-bit type.
uint32_t OTSFOptVT::displacementPart(OTUdTree &tree, const VTOperand &o, uint32_t zero,
                                     uint32_t fits) {
  // For a relocated operand the value in the instruction is replaced by the one the relocation
  // will store. If that value cannot be determined, the operand keeps its form.
  int64_t v = o.disp;
  if (o.relocation) {
    if (!getVodValue(tree, o.relocation, v))
      return 0;
    uint32_t n = o.relocation->chainLength();
    if (n != 1 && n != 4)
      return 0;
    // A zero displacement needs no field, so an 8-bit relocation type is asked for only when the
    // value is not zero.
    if (v != 0 && !sfShortDisplacementType(o.relocation->items[n - 1].type, n == 4))
      return 0;
  }
  if (v == 0)
    return zero;
  int64_t scaled = record.size == 3 ? v / 2 : record.size == 5 ? v / 4 : v;
  // A displacement the short field cannot hold exactly keeps its form.
  int64_t unit = record.size == 3 ? 2 : record.size == 5 ? 4 : 1;
  return v > 0 && v % unit == 0 && scaled <= 255 ? fits : 0;
}

// The result packs three form codes: bits 16 to 23 for the immediate, 8 to 15 for the first
// operand's displacement, 0 to 7 for the second's. A zero byte leaves that field as it is, and 0
// overall means no edit.
uint32_t OTSFOptVT::chooseForm(OTUdTree &tree, int kind) {
  uint32_t form = 0;
  if (kind == 1 || kind == 5) {
    const VTOperand &o = operands[0];
    int64_t v = 0;
    bool ok = true;
    if (o.relocation)
      ok = getVodValue(tree, o.relocation, v);
    else
      v = (o.type == VT_EA_SIMM16 || o.type == VT_EA_SIMM24) ? o.sValue : int64_t(o.uValue);
    if (ok) {
      uint32_t u = static_cast<uint32_t>(v);
      // The ranges are tried from narrow to wide, with negative values compared as large unsigned
      // ones. 0x7F and 0xFFFFFF80 take form 0x02; 0xC8 takes 0x12 when moved to a register and
      // 0x01 otherwise; 0x8000 takes 0x11. From 0x800000 to 0xFF7FFFFF no shorter form exists.
      if (u >= 0xFFFFFF80u || u < 0x80)
        form |= 0x020000;
      else if (u < 0x100 && record.operation == VT_OP_MOV && operands[1].type == VT_EA_REG)
        form |= 0x120000;
      else if (u >= 0xFFFF8000u || u < 0x8000)
        form |= 0x010000;
      else if (u > 0xFF7FFFFFu || u < 0x800000)
        form |= 0x110000;
    }
  }
  // The two displacements are judged separately, so one may shrink while the other keeps its form.
  if ((kind == 2 || kind == 4) && operands[0].type == VT_EA_DSP16)
    form |= displacementPart(tree, operands[0], 0x1300, 0x0500);
  if ((kind == 3 || kind == 4 || kind == 5) && operands[1].type == VT_EA_DSP16)
    form |= displacementPart(tree, operands[1], 0x13, 0x05);
  return form;
}

void OTSFOptVT::applyForm(uint32_t form) {
  VTOperand &first = operands[0], &second = operands[1];
  if (uint8_t f = sfImmediateForm(form >> 16 & 0xFF)) {
    // Signed forms are held in `sValue`, so the value moves there from `uValue`: 0xFFFFFFFE
    // becomes -2. The unsigned 8-bit form goes on using `uValue`.
    if (first.type == VT_EA_IMM32 && (f == VT_EA_SIMM8 || f == VT_EA_SIMM16 || f == VT_EA_SIMM24)) {
      first.sValue = static_cast<int32_t>(first.uValue);
      first.uValue = 0;
    }
    first.type = f;
  } else if (uint8_t d = sfDisplacementForm(form >> 8 & 0xFF)) {
    first.type = d;
  }
  if (uint8_t d = sfDisplacementForm(form & 0xFF))
    second.type = d;
  // An indirect operand has no displacement field, so nothing may be left in it for the encoder.
  for (VTOperand *o : {&first, &second})
    if (o->type == VT_EA_IND)
      o->disp = 0;
}

void OTSFOptVT::encode(uint32_t offset) {
  // Looks up the pattern again, now by the changed operand types; the length and field positions
  // read from the codec afterwards belong to this new encoding.
  codec.searchPattbl(record);
  uint8_t out[8] = {};
  codec.psdtblToObject(record, out);
  image.kind = 2;
  image.newSize = codec.length();
  image.offset = offset;
  std::memcpy(image.bytes, out, image.newSize);
  // Stores a copy, since `image` is reset by the next decode. Its old size still comes from the
  // decode of this instruction.
  chain.push_back(image);
}

void OTSFOptVT::relocOptimize(uint32_t offset, int, uint32_t form) {
  uint32_t immediate = form >> 16 & 0xFF, first = form >> 8 & 0xFF, second = form & 0xFF;
  OBRelocation *r1 = operands[0].relocation, *r2 = operands[1].relocation;
  if (immediate)
    immRelocation(offset, immediate, r1);
  if (first)
    dspRelocation(*current, offset, first, r1, 0);
  if (second)
    dspRelocation(*current, offset, second, r2, 1);
  // Relocated fields that kept their form move to where the new encoding holds them.
  auto move = [](OBRelocation *r, uint32_t at) {
    for (uint32_t i = 0, n = r->chainLength(); i < n; ++i)
      r->items[i].offset = at;
  };
  // The first relocation is handled once: by the immediate, by the displacement, or by this move.
  // An unchanged field can still shift, for instance the second operand's when the first one has
  // shrunk.
  if (r1 && !immediate && !first)
    move(r1, offset +
                 (operands[0].type == VT_EA_DSP16 ? codec.getEa1DispPos() : codec.getEa1DataPos()));
  if (r2 && !second && operands[1].type == VT_EA_DSP16)
    move(r2, offset + codec.getEa2DispPos());
}

void OTSFOptVT::immRelocation(uint32_t offset, uint32_t part, OBRelocation *r) {
  if (!part || !r)
    return;
  uint32_t n = r->items ? r->chainLength() : 0;
  if (n == 0)
    sfInvalidVod("OTSFOptVT::sf_ImmEaVodOptimize");
  // A single relocation takes its new type directly. In a chain of four the last entry does the
  // storing, so the type changes there and the first three keep theirs.
  if (n == 1) {
    r->items[0].type = sfImmediateRelocation(part);
  } else {
    if (n != 4)
      sfInvalidVod("OTSFOptVT::sf_ImmEaVodOptimize");
    // The base-relative value's store entry.
    uint8_t type = part == 0x01 ? 0x45 : part == 0x02 ? 0x48 : part == 0x11 ? 0x42 : 0;
    if (!type)
      sfInvalidVod("OTSFOptVT::sf_ImmEaVodOptimize");
    r->items[3].type = type;
  }
  // The entries of a chain describe one field, so they move together.
  for (uint32_t i = 0; i < n; ++i)
    r->items[i].offset = offset + codec.getEa1DataPos();
}

void OTSFOptVT::dspRelocation(OTUdTree &tree, uint32_t offset, uint32_t part, OBRelocation *r,
                              int operand) {
  if (!part || !r)
    return;
  uint32_t n = r->items ? r->chainLength() : 0;
  if (n == 0 || (n != 1 && n != 4))
    sfInvalidVod("OTSFOptVT::sf_DspEaVodOptimize");
  OBRelocationItem &store = r->items[n - 1];
  uint8_t type = sfShortDisplacementType(store.type, n == 4);
  if (n == 4 && !type)
    sfInvalidVod("OTSFOptVT::sf_DspEaVodOptimize");
  // The type and offset stay untouched here, because the new encoding has no place for them to
  // name.
  if (part == 0x13) {
    // The field is gone: the section phase resolves the relocation and drops it.
    tree.context.tables.vodOpts[r].accinf |= SF_VOD_REMOVE;
    return;
  }
  // A single relocation without a short type is left as it is.
  if (!type)
    return;
  store.type = type;
  uint32_t at = offset + (operand == 0 ? codec.getEa1DispPos() : codec.getEa2DispPos());
  for (uint32_t i = 0; i < n; ++i)
    r->items[i].offset = at;
}

// The value a relocation puts into its field: from one symbol entry, or the distance of a
// symbol from a base symbol (four entries).
bool OTSFOptVT::getVodValue(OTUdTree &tree, const OBRelocation *r, int64_t &value) {
  if (!r || !r->items)
    return false;
  if (r->chainLength() == 4)
    return baseRelativeValue(*r, value);
  // Other chain lengths have no value this pass can work out, and the operand then keeps its long
  // form.
  if (r->chainLength() != 1)
    return false;
  const OBSymbol *s = OBSymbolList::at(r->items[0].symbol);
  if (s && s->sy_shndx == SHN_UNDEF)
    s = s->sy_chain ? OBSymbolList::at(s->sy_chain) : nullptr;
  if (!s)
    return false;
  if (s->sy_shndx == SHN_ABS) {
    const char *name = s->getName();
    if (!std::strcmp(name, "__ROM_TOP") || !std::strcmp(name, "__RAM_TOP") ||
        !std::strcmp(name, "__PID_TOP")) {
      // A base symbol is worth its computed address, and only while no code change can move it.
      // Other absolute symbols give their own value below.
      const SFBase *base = baseOf(s);
      if (!base || !base->usable || !base->exact)
        return false;
      value = int64_t(base->address);
      return true;
    }
    value = s->sy_valueLow;
    return true;
  }
  if (s->sy_sectionKind != 0 || !s->sy_piece)
    return false;
  const OBSectionSub *piece = OBSectionSubList::at(s->sy_piece);
  if (piece && piece->sb_ramPartner)
    piece = static_cast<const OBSectionSub *>(piece->sb_ramPartner);
  const OBSection *section = piece ? piece->getSection() : nullptr;
  if (!section)
    return false;
  int64_t offset =
      int64_t(r->items[0].addend) + (s->getType() == STT_SECTION ? 0 : int64_t(s->sy_valueLow));
  // With the section at 0x1000, the piece at 0x20, a symbol value of 4 and addend 8, the value is
  // 0x102C. `piece` cannot be null here, because a null piece leaves `section` null and has
  // returned above.
  value = int64_t(section->sb_address + piece->sb_address) + offset;
  (void)tree;
  return true;
}

// The relocations follow the code; under "OPT_SHORT_FORMAT" 40 every relocation of a changed
// piece's module is printed after them.
class OTSFUdSecPhase : public OTCodeEditUdSecPhase {
public:
  void updateRelocations(OTUdTree &tree, OTUdSubNode &sub) override {
    if (sub.changes.empty())
      return;
    // Runs before the listing, so the printed relocations show their updated state.
    updateRelocation(tree, sub);
    if (!ex_investigate("OPT_SHORT_FORMAT", 40))
      return;
    for (CMPosition p = tree.context.model.relocations.getHeadPosition(); p; p = p->next) {
      const OBRelocation *r = OBRelocationList::at(p);
      if (r && !(r->status & 1) && r->module == sub.piece->ss_module)
        pVod(r, &tree.context.tables);
    }
  }
};
} // namespace

void sf_main(OTOptContext &context) {
  if (!(context.family & OT_FAMILY_VT)) {
    CM_INTERNAL_ERROR(9100, "Invalid Cpu kind ", "sf_main");
    return;
  }
  // decode looks up relocations by piece, so the index has to be built before the pass runs.
  context.indexRelocations();
  // Declared ahead of `control`, so it outlives the tree that is built with it.
  OTUdTreeUtility utility;
  utility.reset();
  OTUdControl control;
  control.tree = std::make_unique<OTCodeEditUdTree>(context, utility);
  control.tree->prepare();
  // The pass gathers the edits and adjusts relocation types; the phases added after it carry the
  // edits on through code, debug information, symbols and sections, in that order of registration.
  control.passes.push_back(std::make_unique<OTSFOptVT>(context));
  control.phases.push_back(std::make_unique<OTCodeEditUdPhase1>(0x03));
  control.phases.push_back(std::make_unique<OTUdDbgPhase>());
  control.phases.push_back(std::make_unique<OTCodeEditUdSymPhase>());
  control.phases.push_back(std::make_unique<OTSFUdSecPhase>());
  control.run();
}
