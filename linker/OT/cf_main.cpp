// Branch optimisation of VT and ZM16 code: a branch or call whose target is near takes the
// shortest form that reaches it (VT: .S/.B/.W/.A, a conditional branch over a BRA becomes
// one inverted branch; ZM16: BR $addr20, BR/CALL !addr16, BR/CALL $!addr20) and a branch
// to the next instruction is deleted. The pass only records code edits; the update run
// rewrites the bytes and moves symbols, relocations and what follows.
#include "OT/cf_main.h"

#include "CM/CMInterrupt.h"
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
#include "OT/ot_udcodeedit.h"
#include "OT/ot_uddbgphase.h"
#include "OT/ot_udtree.h"
#include "OT/ot_util.h"

#include <algorithm>
#include <list>
#include <map>
#include <memory>

namespace {
// Tested in a function's forbid word by both checkForbid methods; a function that carries it keeps
// its branches as they are.
constexpr uint16_t CF_SYM_BRA_FORBID = 0x10;
// A relocation whose accinf carries this bit yields no target, so the branch that owns it keeps
// its form.
constexpr uint8_t CF_DBL_LABEL = 0x80;

// One ZM16 instruction form. cf_zmFormOf matches kind, sub and type against an entry; the
// rewriters then copy the template bytes and put the relocation at position. For example {1, 4, 4,
// 1, 3, {0xED}, 1} is three bytes long: opcode 0xED, then a two-byte field that starts at byte 1.
struct CFZMForm {
  uint8_t kind, sub, type, position, length;
  uint8_t bytes[3];
  uint8_t count; // template bytes
};

// Kind 1 branch or call with a relocation, 2 register-indirect, 3 skip.
const CFZMForm cfZMForms[34] = {
    {2, 1, 0, 0, 2, {0x61, 0xCA}, 2},        {1, 1, 6, 1, 4, {0xFC}, 1},
    {1, 1, 4, 1, 3, {0xFD}, 1},              {1, 1, 19, 1, 3, {0xFE}, 1},
    {1, 2, 20, 1, 2, {0x61, 0x84}, 2},       {1, 3, 0, 0, 2, {0x61, 0xCC}, 2},
    {2, 2, 0, 0, 2, {0x61, 0xCB}, 2},        {1, 4, 6, 1, 4, {0xEC}, 1},
    {1, 4, 4, 1, 3, {0xED}, 1},              {1, 4, 19, 1, 3, {0xEE}, 1},
    {1, 4, 18, 1, 2, {0xEF}, 1},             {1, 5, 18, 1, 2, {0xDC}, 1},
    {1, 6, 18, 1, 2, {0xDE}, 1},             {1, 7, 18, 1, 2, {0xDD}, 1},
    {1, 8, 18, 1, 2, {0xDF}, 1},             {1, 9, 18, 2, 3, {0x61, 0xC3}, 2},
    {1, 10, 18, 2, 3, {0x61, 0xD3}, 2},      {1, 11, 18, 2, 3, {0x31, 0x03}, 2},
    {1, 11, 18, 3, 4, {0x31, 0x02}, 2},      {1, 11, 18, 3, 4, {0x31, 0x82}, 2},
    {1, 11, 18, 3, 4, {0x31, 0x82, 0x8A}, 3}, {1, 11, 18, 2, 3, {0x31, 0x83}, 2},
    {1, 12, 18, 2, 3, {0x31, 0x05}, 2},      {1, 12, 18, 3, 4, {0x31, 0x04}, 2},
    {1, 12, 18, 3, 4, {0x31, 0x84}, 2},      {1, 12, 18, 3, 4, {0x31, 0x84, 0x8A}, 3},
    {1, 12, 18, 2, 3, {0x31, 0x85}, 2},      {1, 13, 18, 2, 3, {0x31, 0x01}, 2},
    {3, 1, 0, 0, 2, {0x61, 0xC8}, 2},        {3, 2, 0, 0, 2, {0x61, 0xD8}, 2},
    {3, 3, 0, 0, 2, {0x61, 0xE8}, 2},        {3, 4, 0, 0, 2, {0x61, 0xF8}, 2},
    {3, 5, 0, 0, 2, {0x61, 0xE3}, 2},        {3, 6, 0, 0, 2, {0x61, 0xF3}, 2},
};
// Indexes into cfZMForms for the forms that OTCFOptZM::decide picks. They must follow the table
// when rows are inserted or moved, as must the literal ranges 7 to 10, 17 to 26 and 28 to 33 in
// the group rules.
enum : uint8_t {
  CF_ZM_CALL_ABS16 = 2,
  CF_ZM_CALL_REL16 = 3,
  CF_ZM_BR_ABS16 = 8,
  CF_ZM_BR_REL16 = 9,
  CF_ZM_BR_REL8 = 10,
};
// Relocation types as they stand in the type column of cfZMForms. decide reads the present form of
// a branch from them.
enum : uint8_t { CF_ZM_DIR16U = 4, CF_ZM_DIR20U = 6, CF_ZM_DIR8S_PCREL = 18, CF_ZM_DIR16S_PCREL = 19 };

// Null when the entry holds another sort of record, so callers test the result before they use it.
OTJsrInfZM *cfJsrZM(const OTOffInf &entry) {
  auto *const *record = std::get_if<OTJsrInfZM *>(&entry.record);
  return record ? *record : nullptr;
}

// Bit 0 of info marks an entry as deleted. Deleted entries stay in the list, which keeps iterators
// valid while a portion is walked, and so the walkers have to step over them.
bool cfLive(const OTOffInf &entry) { return !(entry.info & 1); }

// Null for a null section and for one that the start list does not hold.
const OBStartManage *cfGroupOf(OBModel &model, const OBSection *section) {
  OBStartManage *group = nullptr;
  size_t entry = 0;
  return section && model.startList.findSection(section, &group, &entry) ? group : nullptr;
}

} // namespace

// The address of an offset of a piece (a ROM image stands for its RAM copy).
CFPlace cfPlaceOf(OBModel &model, const OBSectionSub *piece, uint32_t offset) {
  // Stays without a piece when the piece is null or belongs to no section; callers take that as an
  // unknown place.
  CFPlace place;
  // Distances have to be measured where the code executes, so both ends of a branch are moved to
  // the RAM side before addresses are compared.
  if (piece && piece->sb_ramPartner)
    piece = static_cast<const OBSectionSub *>(piece->sb_ramPartner);
  const OBSection *section = piece ? piece->getSection() : nullptr;
  if (!section)
    return place;
  place.piece = piece;
  place.group = cfGroupOf(model, section);
  // Section address, piece address in the section and offset in the piece add up: 0x1000 + 0x20 +
  // 4 gives 0x1024.
  place.address = section->sb_address + piece->sb_address + offset;
  return place;
}

// The largest alignment between two places (at least 1): of the pieces that start between
// them, and of the code that follows the lower place in its piece (its alignment gaps).
uint32_t cfBetweenAlign(OBModel &model, OTTables &tables, const CFPlace &a, const CFPlace &b) {
  // Callers use the result less 1 as the number of bytes by which padding may change the distance.
  // With a largest alignment of 4 a branch must still reach when its target ends up 3 bytes
  // further away.
  uint64_t low = std::min(a.address, b.address), high = std::max(a.address, b.address);
  uint32_t largest = 1;
  for (CMPosition p = model.pieces.getHeadPosition(); p; p = p->next) {
    const OBSectionSub *piece = OBSectionSubList::at(p);
    const OBSection *section = piece ? piece->getSection() : nullptr;
    if (!section || piece == a.piece)
      continue;
    uint64_t start = section->sb_address + piece->sb_address;
    // A piece that starts exactly at the lower place has no gap between the two places, one that
    // starts exactly at the higher place does; hence the open lower and the closed upper bound.
    if (start > low && start <= high)
      largest = std::max<uint32_t>(largest, piece->sb_alignment);
  }
  // The places come in either order. The one with the lower address is the one whose piece is
  // searched for inner alignment gaps.
  const CFPlace &first = a.address <= b.address ? a : b, &second = &first == &a ? b : a;
  const OBSection *section = first.piece ? first.piece->getSection() : nullptr;
  if (section) {
    uint64_t start = section->sb_address + first.piece->sb_address;
    uint32_t from = uint32_t(first.address - start);
    // If the higher place lies in another piece, the rest of the lower piece counts up to its end.
    // Otherwise the range stops at the higher place.
    uint32_t to = second.piece == first.piece ? uint32_t(second.address - start)
                                              : first.piece->sb_size;
    largest = std::max(largest, getBetweenAlignSub(tables, first.piece, from, to));
  }
  return largest;
}

// The target of a branch relocation: the first entry that names a symbol, through its
// definition; its piece (a ROM image stands for its RAM copy) and offset.
bool cfGetTarget(OTUdTree &tree, const OBRelocation *r, CFPlace &target) {
  if (!r)
    return false;
  // A relocation without a vodOpts record is treated as having no known target. A relocation
  // created during the pass therefore needs its own record, which copyLoadRelocation adds.
  auto vod = tree.context.tables.vodOpts.find(r);
  if (vod == tree.context.tables.vodOpts.end() || (vod->second.accinf & CF_DBL_LABEL))
    return false;
  uint32_t n = r->chainLength();
  for (uint32_t i = 0; i < n; ++i) {
    if (!r->items[i].symbol)
      continue;
    const OBSymbol *s = OBSymbolList::at(r->items[i].symbol);
    // An undefined symbol leads to its definition through sy_chain; with no chain the target stays
    // unknown and the branch is left alone.
    if (s && s->sy_shndx == SHN_UNDEF)
      s = s->sy_chain ? OBSymbolList::at(s->sy_chain) : nullptr;
    if (!s || s->sy_sectionKind != 0 || !s->sy_piece)
      return false;
    // A section symbol stands for the start of its piece, so its value counts as 0 and the addend
    // alone gives the offset. For another symbol at 0x40 with addend 2 the offset is 0x42.
    int64_t value = (s->getType() == STT_SECTION ? 0 : int64_t(s->sy_valueLow)) + r->items[i].addend;
    // A target in front of its piece has no offset that a CFPlace could express.
    if (value < 0)
      return false;
    target = cfPlaceOf(tree.context.model, OBSectionSubList::at(s->sy_piece), uint32_t(value));
    return target.piece != nullptr;
  }
  return false;
}

// The function symbol whose range holds the portion offset.
CMPosition cfSymbolHolding(OTUdTree &tree, const OTSubOpt &portion, uint32_t offset) {
  // Portion offsets start at the portion, symbol values at the piece. A portion at 0x100 and
  // offset 8 search for 0x108.
  uint32_t at = portion.offset + offset;
  for (CMPosition p = tree.context.model.symbols.list().getHeadPosition(); p; p = p->next) {
    const OBSymbol *s = OBSymbolList::at(p);
    // Passes over symbols that cannot own code of this piece: undefined ones, those of another
    // piece or section kind, and section symbols, whose range would hide the function.
    if (!s || s->sy_sectionKind != 0 || s->sy_shndx == SHN_UNDEF ||
        (s->sy_status & 0x0F) || OBSectionSubList::at(s->sy_piece) != portion.piece ||
        s->getType() == STT_SECTION)
      continue;
    // The range is half open, so the first byte behind a function belongs to the next one. The sum
    // is made in 64 bits so that a function at the top of the range does not wrap to 0.
    if (s->sy_valueLow <= at && at < uint64_t(s->sy_valueLow) + s->sy_size)
      return p;
  }
  return nullptr;
}

namespace {


// The VT form table: kind, template byte, length, size class (register forms carry no
// template and are never produced).
struct CFVTForm {
  // kind and size are matched with the kind and sizeCode of a branch record; length is in bytes.
  // Size classes 1 to 4 are .S, .B, .W and .A, and 5 is the register form.
  uint8_t kind, code, length, size;
};
// The row order carries meaning. Rows 3 to 6, 10 to 12 and 13 to 15 hold one kind each in rising
// size, which lets decide compute a row from the size class. Rows 16 to 27 are conditions with a
// single two-byte form.
const CFVTForm cfVTForms[28] = {
    {16, 0x39, 3, 3}, {16, 0x05, 4, 4}, {16, 0, 2, 5},    {15, 0x08, 1, 1}, {15, 0x2E, 2, 2},
    {15, 0x38, 3, 3}, {15, 0x04, 4, 4}, {15, 0, 2, 5},    {18, 0, 2, 5},    {17, 0, 2, 5},
    {2, 0x10, 1, 1},  {2, 0x20, 2, 2},  {2, 0x3A, 3, 3},  {9, 0x18, 1, 1},  {9, 0x21, 2, 2},
    {9, 0x3B, 3, 3},  {1, 0x22, 2, 2},  {8, 0x23, 2, 2},  {3, 0x24, 2, 2},  {10, 0x25, 2, 2},
    {4, 0x26, 2, 2},  {11, 0x27, 2, 2}, {5, 0x28, 2, 2},  {12, 0x29, 2, 2}, {6, 0x2A, 2, 2},
    {13, 0x2B, 2, 2}, {7, 0x2C, 2, 2},  {14, 0x2D, 2, 2},
};
// The .B form of the inverted condition of kinds 1 to 14.
const uint8_t cfVTInvertedB[15] = {0, 17, 14, 19, 21, 23, 25, 27, 16, 11, 18, 20, 22, 24, 26};

// Null when the entry's record is not a VT branch record.
OTJsrInfVT *cfJsrVT(const OTOffInf &entry) {
  auto *const *record = std::get_if<OTJsrInfVT *>(&entry.record);
  return record ? *record : nullptr;
}

// The portions a branch run visits, in placement order: those of a unit whose forbid word
// lacks bit 0x10, without instruction alignment.
template <class Visit> void cfForEachPortion(OTUdTree &tree, Visit visit) {
  OTTables &tables = tree.context.tables;
  for (const auto &group : tree.context.model.startList.groups())
    for (const auto &e : group->entries) {
      if (!e->section)
        continue;
      for (CMPosition q = e->section->getHeadPosition(); q; q = q->next) {
        // Pieces without portions hold nothing the pass knows how to edit.
        auto chain = tables.portions.find(static_cast<const OBSectionSub *>(q->data));
        if (chain == tables.portions.end())
          continue;
        for (OTSubOpt &portion : chain->second) {
          checkInterrupt();
          // The unit number is tested first because it indexes the unit table on the next line.
          if (portion.instructionAlignment || portion.unit < 0 ||
              (tables.units[portion.unit].forbid & 0x10))
            continue;
          visit(portion);
        }
      }
    }
}

// Hand-written code gets one temporary function symbol per piece, which takes all its
// edits (its own symbols may cover parts of it, and nodes may not overlap).
CMPosition cfChangeSymbol(OTUdTree &tree, OTCreatedSymbols &temporary,
                          std::map<const OBSectionSub *, CMPosition> &made, const OTSubOpt &portion,
                          uint32_t offset) {
  // Edits of compiler code hang on the function that contains them. The result is null when no
  // function covers the offset, and callers give up on the edit then.
  if (portion.inf & OT_SUB_OBJECT_COMPILER)
    return cfSymbolHolding(tree, portion, offset);
  // The symbol is made at the first edit of a piece and reused later, so that edits from several
  // portions of the piece end up on the same node.
  if (!made.count(portion.piece)) {
    // Offset 0 and the full piece size make the symbol cover whatever offset an edit in this piece
    // may have.
    made[portion.piece] = temporary.make(portion.piecePosition, 0, portion.piece->sb_size, portion.unit);
    if (!made[portion.piece])
      CM_INTERNAL_ERROR(8771, "Cannot create symbol in asmcode", "makeSymbolInAsmObj");
  }
  return made[portion.piece];
}

// Name prefix for the temporary symbols of both the VT and the ZM16 pass.
constexpr const char *CF_TEMPORARY_PREFIX = "___$$_CFOpt_$$___";

// The VT pass. optimizePortion looks for a branch worth changing, branchLength measures it, decide
// picks the form and change records the edit. Mode 1 widens .S branches that no longer reach;
// modes 2 and 3 shorten and delete.
class OTCFOptVT : public OTOptBase {
public:
  OTCFOptVT(OTOptContext &context, int mode) : mode(mode), temporary(context, CF_TEMPORARY_PREFIX) {}
  void optimize(OTUdTree &tree) override;

private:
  using Entry = std::list<OTOffInf>::iterator;
  // The distance runs from the first byte of the branch to the target and is unsigned; backward
  // gives the direction. The contents count only after branchLength has returned true.
  struct Distance {
    bool backward = false;
    uint64_t distance = 0;
    CFPlace here, target;
  };
  void optimizePortion(OTUdTree &tree, OTSubOpt &portion);
  uint8_t instId(const OTOffInf &entry) const;
  bool checkForbid(OTUdTree &tree, const OTSubOpt &portion, const OTOffInf &entry);
  bool branchLength(OTUdTree &tree, const OTSubOpt &portion, const OTOffInf &entry, Distance &d);
  uint8_t sizeClass(OTUdTree &tree, const OTSubOpt &portion, const OTOffInf &entry, const Distance &d);
  bool shortAllowed(OTUdTree &tree, const OTOffInf &entry, const Distance &d);
  bool strideShort(OTUdTree &tree, const OTSubOpt &portion, uint32_t offset, const OTOffInf *excluded);
  // Returns 0 to leave the branch, 1 to shorten it, 2 to widen it and 3 to delete it. For 1 and 2
  // the chosen row is left in newForm. A pair is the conditional branch in front that jumps over
  // this one.
  int decide(OTUdTree &tree, OTSubOpt &portion, OTOffInf &entry, const Distance &d, OTOffInf *pair);
  void change(OTUdTree &tree, OTSubOpt &portion, OTOffInf &entry, int decision, OTOffInf *pair);
  void deleteEntry(OTUdTree &tree, OTSubOpt &portion, OTOffInf &entry);
  bool handOver(OTUdTree &tree, OTSubOpt &portion, const OTOffInf &entry, const OTUdEditCode &edit);
  OBRelocation *targetRelocation(const OTOffInf &entry);
  OBRelocation *copyLoadRelocation(OTUdTree &tree, OBRelocation &load, uint32_t offset);
  OTOffInf *dropLoad(OTJsrInfVT &jsr);

  int mode;
  // Row of cfVTForms handed from decide to change, 255 when none was chosen. change has to run
  // before the next decide, which resets it.
  uint8_t newForm = 255;
  OTCreatedSymbols temporary;
  // The temporary symbol of each hand-written piece that has been edited so far in this run.
  std::map<const OBSectionSub *, CMPosition> madeFor;
};

void OTCFOptVT::optimize(OTUdTree &tree) {
  cfForEachPortion(tree, [&](OTSubOpt &portion) { optimizePortion(tree, portion); });
}

uint8_t OTCFOptVT::instId(const OTOffInf &entry) const {
  const OTJsrInfVT *jsr = cfJsrVT(entry);
  if (!jsr || !cfLive(entry) || !(entry.kind & OT_OFF_JSR))
    return 255;
  // Kind alone is ambiguous, since one kind has up to five sizes. Kind 15 with size code 3 gives
  // row 5.
  for (uint8_t i = 0; i < 28; ++i)
    if (cfVTForms[i].kind == jsr->kind && cfVTForms[i].size == jsr->sizeCode)
      return i;
  CM_INTERNAL_ERROR(8771, "JSRINF_VT is not correct ", "getInstID");
  return 255;
}

bool OTCFOptVT::checkForbid(OTUdTree &tree, const OTSubOpt &portion, const OTOffInf &entry) {
  if (!cfLive(entry) || !(entry.kind & OT_OFF_JSR))
    return false;
  const OTJsrInfVT *jsr = cfJsrVT(entry);
  if (!jsr) {
    CM_INTERNAL_ERROR(8771, "OFFINF_VT is not correct", "cf_main");
    return false;
  }
  // These two kinds have no row in cfVTForms; let through, they would end in the internal error of
  // instId.
  if (jsr->kind == 19 || jsr->kind == 20)
    return false;
  uint8_t language = tree.context.tables.units[portion.unit].language;
  // For these two languages the per-function options are not consulted, so no symbol has to cover
  // the branch.
  if (language == 3 || language == 6)
    return true;
  CMPosition p = cfSymbolHolding(tree, portion, entry.offset);
  if (!p) {
    CM_INTERNAL_ERROR(8771, "Symbol not found", "cf_main");
    return false;
  }
  const OBSymbol *s = OBSymbolList::at(p);
  const OTSymOpt *o = tree.context.tables.findSymOpt(s);
  // A function without an option record sets no limits.
  if (!o)
    return true;
  if (o->forbid & CF_SYM_BRA_FORBID)
    return false;
  // Forbidden ranges count from the start of the function. With the portion at 0x100, the entry at
  // 0x20 and the function at 0x110, the place to test is 0x10.
  uint32_t inside = portion.offset + entry.offset - s->sy_valueLow;
  for (const auto &range : o->functionView().forbidRanges)
    if ((range.forbid & 0x10) && range.start <= inside && inside < range.start + range.size)
      return false;
  return true;
}

// The relocation that names the target: a register form's is that of the load of its
// register.
OBRelocation *OTCFOptVT::targetRelocation(const OTOffInf &entry) {
  const OTJsrInfVT *jsr = cfJsrVT(entry);
  if (!jsr || (jsr->info & 1))
    return nullptr;
  // A direct branch carries its own relocation. In the register form the address sits in the
  // instruction that loads the register, so the relocation is found through jsr->move.
  if (jsr->sizeCode != 5)
    return jsr->relocation;
  const OTOffInf *load = jsr->move;
  auto *const *move = load ? std::get_if<OTMovInf *>(&load->record) : nullptr;
  // The link must lead to a load that still exists; a deleted one would give a relocation whose
  // code is gone.
  if (!move || !cfLive(*load) || !(load->kind & OT_OFF_INST_MOV)) {
    CM_INTERNAL_ERROR(8771, "JSRINF_VT is not correct", "getTargetRelocation");
    return nullptr;
  }
  return (*move)->relocation;
}

bool OTCFOptVT::branchLength(OTUdTree &tree, const OTSubOpt &portion, const OTOffInf &entry, Distance &d) {
  uint8_t form = instId(entry);
  const OTJsrInfVT *jsr = cfJsrVT(entry);
  // Conditions in rows 16 to 27 have one length, so there is nothing to choose. They can still
  // disappear as the pair of a following BRA.
  if (form == 255 || (form >= 16 && form <= 27) || !jsr || (jsr->info & 1))
    return false;
  OBRelocation *r = targetRelocation(entry);
  auto vod = tree.context.tables.vodOpts.find(r);
  if (!r || vod == tree.context.tables.vodOpts.end() || (vod->second.accinf & CF_DBL_LABEL))
    return false;
  if (!cfGetTarget(tree, r, d.target))
    return false;
  d.here = cfPlaceOf(tree.context.model, portion.piece, portion.offset + entry.offset);
  // Both places must pass checkSameStartMng before their addresses are subtracted; otherwise the
  // branch keeps its form.
  if (!d.here.piece || !d.target.piece ||
      !checkSameStartMng(tree.context.model, d.here.piece, d.target.piece))
    return false;
  // A branch to itself counts as backward with distance 0.
  d.backward = d.target.address <= d.here.address;
  d.distance = d.backward ? d.here.address - d.target.address : d.target.address - d.here.address;
  return true;
}

bool OTCFOptVT::shortAllowed(OTUdTree &tree, const OTOffInf &entry, const Distance &d) {
  const OTJsrInfVT *jsr = cfJsrVT(entry);
  // Kinds 2, 9 and 15 have a .S row, and kind 17 is rewritten as kind 15. Other kinds stop here.
  if (!jsr || !(jsr->kind == 2 || jsr->kind == 9 || jsr->kind == 15 || jsr->kind == 17))
    return false;
  // Distance the branch would have as a one-byte instruction: the target comes nearer by skip - 1
  // bytes. A four-byte branch to a target 12 bytes away would span 12 - 4 + 1 = 9, inside the 3 to
  // 10 that .S can express.
  int64_t s = int64_t(d.distance) - entry.skip + 1;
  if (s < 3 || s > 10)
    return false;
  int64_t g = cfBetweenAlign(tree.context.model, tree.context.tables, d.here, d.target);
  // Padding between the two places may grow or shrink when code moves, so both ends of the range
  // need room. A span of 9 passes with alignment 2 (8 to 10) and fails with alignment 4 (6 to 12).
  return s + g - 1 <= 10 && s - (g - 1) >= 3;
}

uint8_t OTCFOptVT::sizeClass(OTUdTree &tree, const OTSubOpt &, const OTOffInf &entry, const Distance &d) {
  // Uses the largest alignment of the program, at least 4, instead of searching between the places
  // as shortAllowed does. Distance 120 is judged as 123 at the minimum.
  uint64_t pad = std::max<uint32_t>(tree.context.tables.largestAlignment, 4) - 1;
  uint64_t v = d.distance + pad;
  // Clamping sends an overlong distance beyond the last limit in both directions, which gives
  // class 0: no form reaches.
  if (v > 0xFFFFFFFFu)
    v = 0xFFFFFFFFu;
  // A signed displacement reaches one byte further back than forward, hence 0x80 here and 0x7F
  // below. Backward 126 with a pad of 3 is 129 and already needs .W.
  if (d.backward)
    return v <= 0x80 ? 2 : v <= 0x8000 ? 3 : v <= 0x800000 ? 4 : v <= 0x80000000u ? 5 : 0;
  if (v <= 0x7F)
    return shortAllowed(tree, entry, d) ? 1 : 2;
  return v <= 0x7FFF ? 3 : v <= 0x7FFFFF ? 4 : v <= 0x7FFFFFFF ? 5 : 0;
}

// A live .S branch before the offset that jumps across it (or out of the piece).
bool OTCFOptVT::strideShort(OTUdTree &tree, const OTSubOpt &portion, uint32_t offset, const OTOffInf *excluded) {
  // A .S branch needs its target at least 3 bytes away, so code that it jumps over cannot simply
  // lose bytes. decide asks this before it deletes a branch or turns it into .S.
  uint64_t at = cfPlaceOf(tree.context.model, portion.piece, portion.offset + offset).address;
  for (const OTOffInf &e : portion.offinf()) {
    checkInterrupt();
    // Relies on the entries being in offset order; what follows cannot be a forward branch across
    // this offset.
    if (e.offset >= offset)
      break;
    const OTJsrInfVT *jsr = cfJsrVT(e);
    if (&e == excluded || !cfLive(e) || !(e.kind & OT_OFF_JSR) || !jsr || (jsr->info & 1) ||
        jsr->sizeCode != 1)
      continue;
    CFPlace target;
    if (!cfGetTarget(tree, jsr->relocation, target))
      continue;
    // cfGetTarget returns the RAM copy of a ROM image, so the portion's own piece has to be mapped
    // the same way before the two are compared.
    const OBSectionSub *piece = portion.piece->sb_ramPartner
                                    ? static_cast<const OBSectionSub *>(portion.piece->sb_ramPartner)
                                    : portion.piece;
    // A target outside the piece counts as jumping across, since its path leaves over the offset
    // in question.
    if (target.piece != piece || target.address > at)
      return true;
  }
  return false;
}

int OTCFOptVT::decide(OTUdTree &tree, OTSubOpt &portion, OTOffInf &entry, const Distance &d, OTOffInf *pair) {
  newForm = 255;
  const OTJsrInfVT &jsr = *cfJsrVT(entry);
  uint8_t form = instId(entry);
  const OTJsrInfVT *paired = pair ? cfJsrVT(*pair) : nullptr;
  // Widening looks at .S rows alone (3, 10 and 13) and leaves those that still reach with the
  // present padding.
  if (mode == 1) {
    if ((form != 3 && form != 10 && form != 13) || shortAllowed(tree, entry, d))
      return 0;
    // The .B row follows each .S row, so 3 becomes 4, 10 becomes 11 and 13 becomes 14. With a pair
    // the inverted condition is taken instead: a kind 3 branch over a BRA gives row 19, the .B
    // form of kind 10.
    newForm = paired ? cfVTInvertedB[paired->kind] : form == 3 ? 4 : form == 10 ? 11 : 14;
    return 2;
  }
  if (mode != 2 && mode != 3) {
    CM_INTERNAL_ERROR(8771, "Illegal parameter", "decideChgControl");
    return 0;
  }
  // A jump to the next instruction goes.
  if ((jsr.kind == 15 || jsr.kind == 17) && !d.backward && d.distance == entry.skip &&
      !strideShort(tree, portion, entry.offset, nullptr) &&
      (d.target.piece == d.here.piece || cfBetweenAlign(tree.context.model, tree.context.tables, d.here, d.target) == 1))
    return 3;
  uint8_t c = sizeClass(tree, portion, entry, d);
  if (c == 0)
    return 0;
  // Where another .S branch jumps across this place, .B is the shortest form allowed.
  if (c == 1 && strideShort(tree, portion, entry.offset, pair))
    c = 2;
  // Without a pair a form of the same or a larger class gains nothing. With a pair it still pays,
  // because the conditional branch in front goes.
  if (c >= jsr.sizeCode && !paired)
    return 0;
  switch (jsr.kind) {
  case 2:
  case 9:
    // Kinds 2 and 9 end at .W; there is no row for class 4 or 5.
    if (c > 3)
      return 0;
    // Class 2 gives row 11 for kind 2 and row 14 for kind 9, the .B forms.
    newForm = static_cast<uint8_t>((jsr.kind == 2 ? 10 : 13) + c - 1);
    return 1;
  case 15:
  case 17:
    if (paired) {
      if (jsr.kind != 15)
        return 0;
      if (paired->kind == 2 || paired->kind == 9) {
        if (c > 3)
          return 0;
        // The bases are swapped against the unpaired case because the condition is inverted: pair
        // kind 2 with class 3 gives 13 + 2 = 15, the .W form of kind 9.
        newForm = static_cast<uint8_t>((paired->kind == 2 ? 13 : 10) + c - 1);
        return 1;
      }
      // The remaining conditions have a .B form alone, so the target of the BRA must be within
      // class 2.
      if (c > 2 || paired->kind > 14)
        return 0;
      newForm = cfVTInvertedB[paired->kind];
      return 1;
    }
    if (c > 4)
      return 0;
    // Also turns the register jump, kind 17, into a direct BRA: class 3 gives row 5, three bytes.
    newForm = static_cast<uint8_t>(3 + c - 1);
    return 1;
  case 16:
  case 18:
    // These kinds have no form below .W, so a nearer target counts as class 3. A .W call to a
    // close target therefore stays as it is.
    if (std::max<uint8_t>(c, 3) >= jsr.sizeCode)
      return 0;
    newForm = c <= 3 ? 0 : 1;
    return 1;
  default:
    CM_INTERNAL_ERROR(8771, "JSRINF_VT is not correct ", "decideChgCodePrs");
    return 0;
  }
}

// Returns false when no symbol can take the edit; nothing has been recorded then, and the caller
// must not delete what depended on it.
bool OTCFOptVT::handOver(OTUdTree &tree, OTSubOpt &portion, const OTOffInf &entry, const OTUdEditCode &edit) {
  CMPosition symbol = cfChangeSymbol(tree, temporary, madeFor, portion, entry.offset);
  if (!symbol) {
    CM_INTERNAL_ERROR(8771, "Branch instruction offset is not correct", "optimizeDepOnCpu_inOBS");
    return false;
  }
  otAddCodeEdit(tree, symbol, edit);
  return true;
}

void OTCFOptVT::deleteEntry(OTUdTree &tree, OTSubOpt &portion, OTOffInf &entry) {
  OTUdEditCode edit;
  // Edit kind 1 removes oldSize bytes, kind 2 replaces them with newSize bytes.
  edit.kind = 1;
  edit.offset = portion.offset + entry.offset;
  edit.oldSize = entry.skip;
  // Both the entry and its record are marked, since some checks look at the entry and others at
  // the record's info.
  entry.info |= 1;
  OTOffInf *followUp = nullptr;
  if (OTJsrInfVT *jsr = cfJsrVT(entry)) {
    jsr->info |= 1;
    followUp = dropLoad(*jsr);
  }
  if (auto *const *move = std::get_if<OTMovInf *>(&entry.record))
    (*move)->info |= 1;
  // The load that lost its last user goes too. The recursion ends there, because a load has no
  // branch record and so no further follow-up.
  if (handOver(tree, portion, entry, edit) && followUp)
    deleteEntry(tree, portion, *followUp);
}

// A register form gives up the load of its register; the load goes with its last user.
OTOffInf *OTCFOptVT::dropLoad(OTJsrInfVT &jsr) {
  // The link is cut before anything else, so one branch cannot give up the same load twice.
  OTOffInf *load = jsr.move;
  jsr.move = nullptr;
  auto *const *move = load ? std::get_if<OTMovInf *>(&load->record) : nullptr;
  if (!move || !cfLive(*load))
    return nullptr;
  // For two calls that share a load, the first takes the count from 2 to 1 and returns null; the
  // second takes it to 0 and returns the load for deletion.
  if ((*move)->useCount > 0)
    --(*move)->useCount;
  return (*move)->useCount == 0 ? load : nullptr;
}

// The branch that replaces a register form gets its own copy of the load's relocation.
OBRelocation *OTCFOptVT::copyLoadRelocation(OTUdTree &tree, OBRelocation &load, uint32_t offset) {
  OBRelocationList &list = tree.context.model.relocations;
  const OBSectionSub *piece = OBSectionSubList::at(load.piece);
  std::vector<CMPosition> &index = tree.context.relocationIndex[piece];
  // Inserting needs the list position of the load's relocation, which the relocation itself does
  // not give; the piece's index does.
  auto at = std::find_if(index.begin(), index.end(), [&](CMPosition p) { return OBRelocationList::at(p) == &load; });
  if (at == index.end())
    return nullptr;
  uint32_t n = load.chainLength();
  OBRelocationItem *items = nullptr;
  CMPosition p = list.insertRelocationAfter(*at, load.module, load.piece, offset, &items, n);
  if (!p || !items) {
    CMMessage::putMessage(3320);
    return nullptr;
  }
  // The whole chain is copied, so that a target expressed by several items keeps its meaning.
  std::copy_n(&load.items[0], n, items);
  OBRelocation *copy = OBRelocationList::at(p);
  auto vod = tree.context.tables.vodOpts.find(&load);
  // Without this record cfGetTarget would find no target for the rewritten branch.
  if (vod != tree.context.tables.vodOpts.end()) {
    tree.context.tables.vodOpts[copy] = vod->second;
    otCopyConstRecords(tree.context.tables, load, *copy);
  }
  // The index is kept in offset order; a relocation with an equal offset goes behind those already
  // there.
  auto place = std::upper_bound(index.begin(), index.end(), offset,
                                [](uint32_t o, CMPosition q) { return o < OBRelocationList::at(q)->offset(); });
  index.insert(place, p);
  return copy;
}

// For a pair the BRA becomes the inverted conditional branch and the old conditional one is
// deleted. A two-byte condition over a four-byte BRA with a target in .W reach shrinks from 6
// bytes to 3.
void OTCFOptVT::change(OTUdTree &tree, OTSubOpt &portion, OTOffInf &entry, int decision, OTOffInf *pair) {
  if (decision == 3) {
    deleteEntry(tree, portion, entry);
    return;
  }
  OTJsrInfVT &jsr = *cfJsrVT(entry);
  const CFVTForm &f = cfVTForms[newForm];
  OTOffInf *followUp = nullptr;
  // The load may serve other branches, so its relocation cannot be moved here. The copy is made
  // first: if that fails, the branch has not been touched yet.
  if (jsr.sizeCode == 5) {
    OBRelocation *load = targetRelocation(entry);
    OBRelocation *copy = load ? copyLoadRelocation(tree, *load, portion.offset + entry.offset) : nullptr;
    if (!copy)
      return;
    jsr.relocation = copy;
    followUp = dropLoad(jsr);
  }
  OTUdEditCode edit;
  edit.kind = 2;
  edit.offset = portion.offset + entry.offset;
  edit.oldSize = entry.skip;
  edit.newSize = f.length;
  // Just the opcode byte is set; the displacement belongs to the relocation field placed below.
  edit.bytes[0] = f.code;
  // Later decisions in this run read length, kind and size from the entry, so these have to match
  // the new form at once.
  entry.skip = f.length;
  jsr.kind = f.kind;
  jsr.sizeCode = f.size;
  OBRelocation &r = *jsr.relocation;
  uint8_t type = f.size == 1 ? 18 : f.size == 2 ? 11 : f.size == 3 ? 10 : 9;
  r.items[0].type = type;
  // In the one-byte form the displacement shares the opcode byte, so the field starts at 0; in
  // longer forms it starts behind the opcode.
  otPlaceRelocationField(tree, r, edit.offset, f.size == 1 ? 0 : 1);
  r.optimiserReference = entry.offset;
  if (!handOver(tree, portion, entry, edit))
    return;
  if (pair)
    followUp = pair;
  // What the new branch makes needless goes last, once its own edit has been accepted.
  if (followUp)
    deleteEntry(tree, portion, *followUp);
}

void OTCFOptVT::optimizePortion(OTUdTree &tree, OTSubOpt &portion) {
  if ((portion.inf & OT_SUB_FORBID) || portion.offinf().empty() || !portion.piece)
    return;
  // Each round searches from the cursor for one branch to change and then goes on behind it.
  Entry cursor = portion.offinf().begin();
  while (cursor != portion.offinf().end()) {
    Entry found = portion.offinf().end();
    OTOffInf *pair = nullptr;
    int decision = 0;
    for (Entry it = cursor; it != portion.offinf().end();) {
      checkInterrupt();
      if (!checkForbid(tree, portion, *it)) {
        ++it;
        continue;
      }
      // The entry to be rewritten. It is the branch itself, or the following BRA when the two form
      // a pair.
      Entry hand = it;
      OTOffInf *candidatePair = nullptr;
      const OTJsrInfVT *jsr = cfJsrVT(*it);
      uint8_t language = tree.context.tables.units[portion.unit].language;
      // Kinds 1 to 14 are the conditional branches, the ones with an entry in cfVTInvertedB.
      if (jsr->kind >= 1 && jsr->kind <= 14 && jsr->relocation && language != 3 && language != 6) {
        Entry next = std::next(it);
        // Deleted entries between the two do not separate them. A live entry that is no branch
        // does, because cfJsrVT then gives null.
        while (next != portion.offinf().end() && !cfLive(*next))
          ++next;
        const OTJsrInfVT *bra = next != portion.offinf().end() ? cfJsrVT(*next) : nullptr;
        CFPlace target;
        // The BRA must begin no later than where the condition ends; an instruction between them
        // would be run on one path and not on the other.
        if (bra && next->offset <= it->offset + it->skip && (next->kind & OT_OFF_JSR) && bra->kind == 15 &&
            cfGetTarget(tree, jsr->relocation, target)) {
          // The condition has to jump exactly behind the BRA. Only then does inverting it and
          // giving it the BRA's target keep the flow.
          CFPlace behind = cfPlaceOf(tree.context.model, portion.piece, portion.offset + next->offset + next->skip);
          if (target.piece == behind.piece && target.address == behind.address) {
            hand = next;
            candidatePair = &*it;
          }
        }
      }
      Distance d;
      if (branchLength(tree, portion, *hand, d))
        decision = decide(tree, portion, *hand, d, candidatePair);
      if (decision) {
        found = hand;
        pair = candidatePair;
        break;
      }
      // Goes on behind the BRA when a pair was examined without result, so both branches of the
      // pair are passed.
      it = std::next(hand);
    }
    if (found == portion.offinf().end())
      return;
    cursor = std::next(found);
    change(tree, portion, *found, decision, pair);
  }
}

// The ZM16 pass. Each branch is first offered to foldGroup, which merges a marked sequence into
// one conditional branch; if no rule fits, decide and change handle the branch alone.
class OTCFOptZM : public OTOptBase {
public:
  explicit OTCFOptZM(OTOptContext &context) : temporary(context, CF_TEMPORARY_PREFIX) {}
  void optimize(OTUdTree &tree) override;

private:
  // form is a row of cfZMForms and has a meaning for kind 1 alone.
  struct Decision {
    int kind = 0; // 1 rewrite, 3 delete
    uint8_t form = 255;
  };
  void optimizePortion(OTUdTree &tree, OTSubOpt &portion);
  bool checkForbid(OTUdTree &tree, const OTSubOpt &portion, const OTOffInf &entry);
  bool getTarget(OTUdTree &tree, const OTJsrInfZM &jsr, CFPlace &target) {
    return !(jsr.info & 1) && cfGetTarget(tree, jsr.relocation, target);
  }
  Decision decide(OTUdTree &tree, OTSubOpt &portion, OTOffInf &entry);
  void change(OTUdTree &tree, OTSubOpt &portion, OTOffInf &entry, const Decision &d);
  // A group the compiler marked (skip or bit test with branches): the number of entries it
  // took, 0 when no rule folds it.
  size_t foldGroup(OTUdTree &tree, OTSubOpt &portion, std::list<OTOffInf>::iterator first);
  bool groupReach(OTUdTree &tree, OTSubOpt &portion, const OTOffInf &first, uint8_t newLength,
                  const OTOffInf &takenBranch, uint32_t deletedLength);
  void deleteGroupEntry(OTUdTree &tree, OTSubOpt &portion, OTOffInf &entry);
  CMPosition changeSymbol(OTUdTree &tree, const OTSubOpt &portion, uint32_t offset) {
    return cfChangeSymbol(tree, temporary, madeFor, portion, offset);
  }

  OTCreatedSymbols temporary;
  std::map<const OBSectionSub *, CMPosition> madeFor;
};

void OTCFOptZM::optimize(OTUdTree &tree) {
  cfForEachPortion(tree, [&](OTSubOpt &portion) { optimizePortion(tree, portion); });
}

void OTCFOptZM::optimizePortion(OTUdTree &tree, OTSubOpt &portion) {
  // The contents are required because cf_zmFormOf and foldGroup read opcode bytes from them.
  if ((portion.inf & OT_SUB_FORBID) || portion.offinf().empty() || !portion.piece ||
      !portion.piece->ss_contents)
    return;
  for (auto it = portion.offinf().begin(); it != portion.offinf().end();) {
    checkInterrupt();
    OTOffInf &entry = *it;
    if (!checkForbid(tree, portion, entry)) {
      ++it;
      continue;
    }
    // Groups come first: once a member had been rewritten alone, the group would be judged on
    // changed lengths. The count includes deleted members, so the walk resumes behind the group.
    if (size_t taken = foldGroup(tree, portion, it)) {
      std::advance(it, taken);
      continue;
    }
    Decision d = decide(tree, portion, entry);
    if (d.kind)
      change(tree, portion, entry, d);
    ++it;
  }
}

// The new instruction's displacement must fit a signed byte, measured from behind the
// first instruction to the target of the branch it takes over.
bool OTCFOptZM::groupReach(OTUdTree &tree, OTSubOpt &portion, const OTOffInf &first, uint8_t newLength,
                           const OTOffInf &takenBranch, uint32_t deletedLength) {
  // Rows 7 to 10 are the plain BR forms, the ones whose target another instruction can take over.
  uint8_t form = cf_zmFormOf(portion, takenBranch);
  const OTJsrInfZM *jsr = cfJsrZM(takenBranch);
  CFPlace target;
  if (form < 7 || form > 10 || !jsr || !getTarget(tree, *jsr, target))
    return false;
  OBModel &model = tree.context.model;
  CFPlace here = cfPlaceOf(model, portion.piece, portion.offset + first.offset);
  if (!here.piece || !target.piece || !checkSameStartMng(model, here.piece, target.piece))
    return false;
  // Displacements count from the end of an instruction. This is the end of the old first one; a
  // different new length is corrected below.
  uint64_t e = here.address + first.skip;
  uint64_t v;
  bool backward = target.address <= e;
  // Going back, a longer new instruction adds to the distance. Going forward, the deleted branch
  // brings the target nearer: 130 bytes with a three-byte branch removed leaves 127, which fits
  // with alignment 1 and not with 2.
  if (backward)
    v = e - target.address + (newLength > first.skip ? newLength - first.skip : 0);
  else if (target.address - e >= deletedLength)
    v = target.address - e - deletedLength;
  else
    return false;
  // The new form has no room to grow later, so the worst padding is counted in before the limit is
  // tested.
  v += cfBetweenAlign(model, tree.context.tables, here, target) - 1;
  return backward ? v < 129 : v < 128;
}

void OTCFOptZM::deleteGroupEntry(OTUdTree &tree, OTSubOpt &portion, OTOffInf &entry) {
  entry.info |= 1;
  if (OTJsrInfZM *jsr = cfJsrZM(entry))
    jsr->info |= 1;
  if (auto *const *label = std::get_if<OTLabInf *>(&entry.record))
    (*label)->info |= 1;
  // A label takes no bytes; marking it is enough and an empty edit is avoided.
  if (!entry.skip)
    return;
  CMPosition symbol = changeSymbol(tree, portion, entry.offset);
  if (!symbol) {
    CM_INTERNAL_ERROR(8771, "Branch instruction offset is not correct", "optimizeDepOnCpu_inOBS");
    return;
  }
  OTUdEditCode edit;
  edit.kind = 1;
  edit.offset = portion.offset + entry.offset;
  edit.oldSize = entry.skip;
  otAddCodeEdit(tree, symbol, edit);
}

size_t OTCFOptZM::foldGroup(OTUdTree &tree, OTSubOpt &portion, std::list<OTOffInf>::iterator first) {
  std::vector<OTOffInf *> group;
  // A set extra flag ties an entry to the next one. The longest pattern has four members, so
  // collecting stops there.
  for (auto it = first; it != portion.offinf().end() && group.size() < 4; ++it) {
    if (!cfLive(*it))
      return 0;
    group.push_back(&*it);
    if (!it->extra)
      break;
  }
  // A lone entry is no group, and one that is still tied on after four members matches no pattern.
  if (group.size() < 2 || group.back()->extra)
    return 0;
  auto formOf = [&](size_t i) { return cf_zmFormOf(portion, *group[i]); };
  auto isBr = [&](size_t i) { uint8_t f = formOf(i); return f >= 7 && f <= 10; };
  auto isLabel = [&](size_t i) { return (group[i]->kind & OT_OFF_LABEL) != 0; };
  uint8_t f0 = formOf(0);
  // Rows 28 to 33 are the skips; 17 to 21 and 22 to 26 are the two bit tests with the same operand
  // forms in the same order, so adding or taking away 5 inverts the test.
  bool skip = f0 >= 28 && f0 <= 33, bitTest = f0 >= 17 && f0 <= 26;
  // pattern: 2 skip + two branches, 3 skip + branch, 4 bit test + branch + label + branch,
  // 5 bit test + branch + label.
  int pattern = 0;
  uint8_t newForm = 255;
  // Indexed by skip row less 28. A skip over one branch takes that branch when the condition
  // fails, so the opposite condition is needed. With two branches the second is reached when the
  // condition holds, so the same condition fits. Skip row 28 gives row 12 or row 11.
  static const uint8_t opposite[6] = {12, 11, 14, 13, 16, 15}, same[6] = {11, 12, 13, 14, 15, 16};
  if (skip && group.size() == 3 && isBr(1) && isBr(2) &&
      groupReach(tree, portion, *group[0], cfZMForms[same[f0 - 28]].length, *group[2], group[2]->skip))
    pattern = 2, newForm = same[f0 - 28];
  else if (skip && group.size() >= 2 && isBr(1) &&
           groupReach(tree, portion, *group[0], cfZMForms[opposite[f0 - 28]].length, *group[1], group[1]->skip))
    pattern = 3, newForm = opposite[f0 - 28];
  else if (bitTest && group.size() == 4 && isBr(1) && isLabel(2) && isBr(3) &&
           groupReach(tree, portion, *group[0], cfZMForms[f0].length, *group[3], group[3]->skip))
    pattern = 4, newForm = f0;
  else if (bitTest && group.size() >= 3 && isBr(1) && isLabel(2) &&
           groupReach(tree, portion, *group[0], cfZMForms[f0 <= 21 ? f0 + 5 : f0 - 5].length, *group[1], group[1]->skip))
    pattern = 5, newForm = f0 <= 21 ? f0 + 5 : f0 - 5;
  // No entry has been changed up to here, so the caller can still treat the branches one by one.
  if (!pattern)
    return 0;
  // The branch whose target the new instruction takes over, and what goes.
  OTOffInf &taken = *group[pattern == 2 ? 2 : pattern == 4 ? 3 : 1];
  std::vector<OTOffInf *> deleted;
  if (pattern == 2)
    deleted = {group[2]};
  else if (pattern == 3)
    deleted = {group[1]};
  else if (pattern == 4)
    deleted = {group[2], group[3]};
  else
    deleted = {group[1], group[2]};
  // The symbol is looked up before anything is modified; on failure the group stays whole.
  CMPosition symbol = changeSymbol(tree, portion, group[0]->offset);
  if (!symbol) {
    CM_INTERNAL_ERROR(8771, "Branch instruction offset is not correct", "optimizeDepOnCpu_inOBS");
    return 0;
  }
  const CFZMForm &f = cfZMForms[newForm];
  OTOffInf &head = *group[0];
  OTJsrInfZM &jsr = *cfJsrZM(head);
  OTJsrInfZM &takenJsr = *cfJsrZM(taken);
  OTUdEditCode edit;
  edit.kind = 2;
  edit.offset = portion.offset + head.offset;
  edit.oldSize = head.skip;
  edit.newSize = f.length;
  std::copy(f.bytes, f.bytes + f.count, edit.bytes);
  if (bitTest) {
    // The bit number and the operand address stay those of the bit test.
    uint8_t code[3] = {};
    portion.piece->ss_contents->getAt(edit.offset, 3, code);
    // The template has zeros for the bit number, bits 4 to 6. Old bytes 0x31 0x53 inverted to
    // template 0x31 0x05 give 0x05 | 0x50 = 0x55, the same bit 5.
    edit.bytes[1] = static_cast<uint8_t>(edit.bytes[1] | (code[1] & 0x70));
    // Four-byte forms have an operand byte between opcode and displacement; three-byte forms have
    // the displacement there.
    if (f.length == 4)
      edit.bytes[2] = code[2];
  }
  // The new instruction names the taken branch's target through that branch's relocation
  // (a skip has none; a bit test's own goes with the code it no longer reaches).
  OBRelocation *r = takenJsr.relocation;
  if (bitTest && jsr.relocation && jsr.relocation != r)
    tree.context.tables.vodOpts[jsr.relocation].accinf |= 0x20;
  // The type sits in the first item of the chain, the place in every item, so the loop below moves
  // them together to the new field.
  r->items[0].type = f.type;
  for (uint32_t i = 0, n = r->chainLength(); i < n; ++i)
    r->items[i].offset = edit.offset + f.position;
  r->optimiserReference = head.offset;
  // The relocation changes owner. The deleted branch must not keep a link to one that now belongs
  // to the head.
  takenJsr.relocation = nullptr;
  jsr.relocation = r;
  // The record's code and kind correspond to kind and sub of the table; cf_zmFormOf compares them
  // that way round.
  jsr.code = f.kind;
  jsr.kind = f.sub;
  head.skip = f.length;
  otAddCodeEdit(tree, symbol, edit);
  for (OTOffInf *d : deleted)
    deleteGroupEntry(tree, portion, *d);
  return group.size();
}

bool OTCFOptZM::checkForbid(OTUdTree &tree, const OTSubOpt &portion, const OTOffInf &entry) {
  if (!cfLive(entry) || !(entry.kind & OT_OFF_JSR))
    return false;
  if (!cfJsrZM(entry)) {
    CM_INTERNAL_ERROR(8771, "OFFINF_ZM is not correct", "cf_main");
    return false;
  }
  uint8_t language = tree.context.tables.units[portion.unit].language;
  // As in the VT pass, these languages have no per-function limits to look up.
  if (language == 3 || language == 6)
    return true;
  CMPosition p = cfSymbolHolding(tree, portion, entry.offset);
  if (!p) {
    CM_INTERNAL_ERROR(8771, "Symbol not found", "cf_main");
    return false;
  }
  const OBSymbol *s = OBSymbolList::at(p);
  const OTSymOpt *o = tree.context.tables.findSymOpt(s);
  if (!o)
    return true;
  if (o->forbid & CF_SYM_BRA_FORBID)
    return false;
  uint32_t inside = portion.offset + entry.offset - s->sy_valueLow;
  for (const auto &range : o->functionView().forbidRanges)
    if ((range.forbid & 0x10) && range.start <= inside && inside < range.start + range.size)
      return false;
  return true;
}

OTCFOptZM::Decision OTCFOptZM::decide(OTUdTree &tree, OTSubOpt &portion, OTOffInf &entry) {
  Decision d;
  OTJsrInfZM &jsr = *cfJsrZM(entry);
  uint8_t form = cf_zmFormOf(portion, entry);
  // Row 255 means an unknown form. Code 1 keeps to branches with a relocation, so
  // register-indirect branches and skips end here.
  if (form == 255 || jsr.code != 1 || !jsr.relocation || (jsr.info & 1))
    return d;
  CFPlace target;
  if (!getTarget(tree, jsr, target))
    return d;
  OBModel &model = tree.context.model;
  CFPlace here = cfPlaceOf(model, portion.piece, portion.offset + entry.offset);
  bool sameGroup = here.piece && target.piece && checkSameStartMng(model, here.piece, target.piece);
  bool forward = target.address > here.address;
  uint64_t fromStart = forward ? target.address - here.address : here.address - target.address;
  // Sub 4 is BR and sub 1 is CALL in cfZMForms; the other branches with a relocation have no rule
  // below.
  bool branch = jsr.kind == 4, call = jsr.kind == 1;
  // A BR to the next instruction of the same section goes.
  if (branch && sameGroup && forward && fromStart == entry.skip &&
      here.piece->getSection() == target.piece->getSection()) {
    d.kind = 3;
    return d;
  }
  uint8_t type = jsr.relocation->items[0].type;
  // BR $addr20 in its one-byte displacement form is already the shortest.
  if (!(branch || call) || type == CF_ZM_DIR8S_PCREL)
    return d;
  // Distances for the limits count from the end of the present instruction, while the test for the
  // next instruction above counts from its start.
  uint64_t end = here.address + entry.skip;
  uint64_t v = forward ? target.address - end : end - target.address;
  // A target 126 bytes ahead with alignment 2 between counts as 127 and still fits the signed
  // byte; with alignment 4 it counts as 129 and does not.
  v += cfBetweenAlign(model, tree.context.tables, here, target) - 1;
  if (branch && sameGroup &&
      (type == CF_ZM_DIR16U || type == CF_ZM_DIR20U || type == CF_ZM_DIR16S_PCREL) &&
      (forward ? v < 128 : v < 129)) {
    d = {1, CF_ZM_BR_REL8};
    return d;
  }
  // Both 16-bit forms are three bytes long, so they improve on the four-byte 20-bit form and on
  // nothing else.
  if (type != CF_ZM_DIR20U)
    return d;
  // The absolute form is tried first. It depends on the target address alone and so does not need
  // both places in one start group.
  if (target.address < 0x10000)
    d = {1, branch ? CF_ZM_BR_ABS16 : CF_ZM_CALL_ABS16};
  else if (sameGroup && (forward ? v <= 0x7FFF : v <= 0x8000))
    d = {1, branch ? CF_ZM_BR_REL16 : CF_ZM_CALL_REL16};
  return d;
}

void OTCFOptZM::change(OTUdTree &tree, OTSubOpt &portion, OTOffInf &entry, const Decision &d) {
  OTJsrInfZM &jsr = *cfJsrZM(entry);
  // Fetched ahead of the changes to entry and record, so a failure leaves them as they were.
  CMPosition symbol = changeSymbol(tree, portion, entry.offset);
  if (!symbol) {
    CM_INTERNAL_ERROR(8771, "Branch instruction offset is not correct", "optimizeDepOnCpu_inOBS");
    return;
  }
  OTUdEditCode edit;
  edit.offset = portion.offset + entry.offset;
  edit.oldSize = entry.skip;
  // A deletion marks entry and record and leaves the relocation's fields alone.
  if (d.kind == 3) {
    edit.kind = 1;
    edit.newSize = 0;
    entry.info |= 1;
    jsr.info |= 1;
    otAddCodeEdit(tree, symbol, edit);
    return;
  }
  const CFZMForm &f = cfZMForms[d.form];
  edit.kind = 2;
  edit.newSize = f.length;
  std::copy(f.bytes, f.bytes + f.count, edit.bytes);
  entry.skip = f.length;
  jsr.code = f.kind;
  jsr.kind = f.sub;
  OBRelocation &r = *jsr.relocation;
  uint32_t n = r.chainLength();
  // The whole chain moves to the field of the new form; the type is carried by the first item
  // alone.
  for (uint32_t i = 0; i < n; ++i) {
    r.items[i].offset = edit.offset + f.position;
    if (i == 0)
      r.items[i].type = f.type;
  }
  otAddCodeEdit(tree, symbol, edit);
}


} // namespace

uint8_t cf_zmFormOf(const OTSubOpt &portion, const OTOffInf &entry) {
  const OTJsrInfZM *jsr = cfJsrZM(entry);
  if (!jsr || !cfLive(entry))
    return 255;
  // Forms without a relocation have type 0 in the table, so 0 stands for a missing relocation
  // here.
  uint8_t type = jsr->relocation && jsr->relocation->items ? jsr->relocation->items[0].type : 0;
  for (uint8_t i = 0; i < 34; ++i) {
    const CFZMForm &f = cfZMForms[i];
    if (f.kind != jsr->code || f.sub != jsr->kind || f.type != type)
      continue;
    // All rows of these two subs share one relocation type, so the instruction bytes must tell
    // them apart. The mask 0x8F drops the bit number: 0x53 becomes 0x03 and matches row 17. Both
    // bytes must be readable, or the row is passed over.
    if (f.sub == 11 || f.sub == 12) {
      // BT and BF: the operand form by length and opcode bytes (bit number masked).
      uint8_t code[2] = {};
      if (f.length != entry.skip || !portion.piece || !portion.piece->ss_contents ||
          portion.piece->ss_contents->getAt(portion.offset + entry.offset, 2, code) != 2 ||
          code[0] != f.bytes[0] || (code[1] & 0x8F) != f.bytes[1])
        continue;
    }
    return i;
  }
  return 255;
}

void cf_main_unit(OTOptContext &context, int mode) {
  bool vt = (context.family & OT_FAMILY_VT) != 0;
  if (context.family != OT_FAMILY_ZM16 && !vt) {
    CM_INTERNAL_ERROR(8700, "Invalid Cpu kind ", "cf_main_unit");
    CMMessage::putMessage(3320);
    return;
  }
  // ZM16 applies its full rule set in every mode.
  context.indexRelocations();
  // Declared ahead of the control, so it is destroyed after the tree that was built on it.
  OTUdTreeUtility utility;
  utility.reset();
  OTUdControl control;
  control.tree = std::make_unique<OTCodeEditUdTree>(context, utility);
  control.tree->prepare();
  if (vt)
    control.passes.push_back(std::make_unique<OTCFOptVT>(context, mode));
  else
    control.passes.push_back(std::make_unique<OTCFOptZM>(context));
  control.phases.push_back(std::make_unique<OTCodeEditUdPhase1>(vt ? 0x03 : 0x00));
  control.phases.push_back(std::make_unique<OTUdDbgPhase>());
  control.phases.push_back(std::make_unique<OTCodeEditUdSymPhase>());
  control.phases.push_back(std::make_unique<OTCodeEditUdSecPhase>());
  // Each call of cf_main_unit makes its own tree and update run, so a later call decides on the
  // addresses and lengths that the earlier one left.
  control.run();
}

void cf_main(OTOptContext &context, uint16_t expand, uint16_t press) {
  // This investigation number switches the branch optimisation off altogether. 9999, 9997 and 9998
  // dump the tables before, after widening and at the end.
  if (ex_investigate("OPT_BRANCH", 1000))
    return;
  if (ex_investigate("OPT_BRANCH", 9999))
    ex_Table_Dump(context.model);
  // Widening comes before shortening, so that .S branches out of reach are repaired before further
  // code is removed. On ZM16 this run already applies the full rule set.
  if (expand == 1) {
    cf_main_unit(context, 1);
    if (ex_investigate("OPT_BRANCH", 9997))
      ex_Table_Dump(context.model);
  }
  if (press == 1) {
    cf_main_unit(context, 2);
    // Shortened code brings targets nearer, so a branch that just missed a form in the first VT
    // run may reach it in this one.
    if (context.family & OT_FAMILY_VT)
      cf_main_unit(context, 3);
  }
  if (ex_investigate("OPT_BRANCH", 9998))
    ex_Table_Dump(context.model);
}
