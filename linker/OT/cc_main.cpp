// The same-code pass of the VT family: search blocks cut from the compiler's basic blocks
// are hashed by their first eight bytes, compared longest first, and each sequence found
// more than once becomes a common function that its copies call.
#include "OT/cc_main.h"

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
#include "OT/cf_main.h"
#include "OT/ex_dump.h"
#include "OT/in_cainf.h"
#include "OT/in_devtb.h"
#include "OT/in_tbl.h"
#include "OT/oc_vtcodec.h"
#include "OT/ot_udcodeedit.h"
#include "OT/ot_uddbgphase.h"
#include "OT/ot_udtree.h"
#include "OT/ot_util.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A block's hash is at most 255 * (128 + 64 + ... + 1) = 65025, so taking it modulo this count
// uses the whole range of buckets. Different code can share a bucket, which is why compare checks
// the bytes themselves.
constexpr size_t CC_BUCKETS = 1021;
// Node flag of a common function: a node without old bytes at the end of its piece.
constexpr uint32_t CC_NODE_FUNCTION = 0x4000;
// Set in the accinf of a relocation that lies in a replaced copy, and cleared in the record that
// its duplicate in the common function receives.
constexpr uint8_t CC_VOD_REMOVE = 0x20;
constexpr uint8_t CC_RETURN = 0x02;
constexpr uint8_t CC_BSR_A = 0x05;
constexpr uint8_t CC_R_VT_DIR24S_PCREL = 9;
constexpr uint8_t CC_JSR_BSR = 16, CC_JSR_SIZE_A = 4;

// A search block runs from an instruction start to the end of its basic block, so the blocks of
// one basic block overlap and share their end. baseTop leads to the longest of them and baseNext
// to the next shorter one. Other structures hold plain pointers to these blocks, which is why they
// live in a std::list that does not move its elements.
struct CCBlock {
  OTSubOpt *portion = nullptr;
  const OBSectionSub *piece = nullptr;
  uint32_t offset = 0, size = 0; // in the piece
  uint64_t address = 0;
  // Set by addOccurrence when a sequence already chosen covers the start of this block or lies
  // behind it in the same basic block. Such a block neither starts a comparison nor joins one.
  bool used = false;
  CCBlock *baseTop = nullptr, *baseNext = nullptr;
};

// A relocation of a block: its field and the start of the instruction holding it, both
// relative to the block.
struct CCReloc {
  OBRelocation *relocation = nullptr;
  uint32_t field = 0, instruction = 0;
};

struct CCExtract {
  std::vector<uint8_t> code;
  std::vector<CCReloc> relocations;
};

struct CCOccurrence {
  CCBlock *block = nullptr;
  CMPosition holder = nullptr; // the function symbol whose code holds it
};

// One common function and the places it replaces. length leaves out the return byte that ends the
// function. functionOffset counts in the old offsets of the receiving piece, continued past its
// old end: in a piece of 100 bytes a first function of length 30 has offset 100, and a second one
// has offset 131.
struct CCEntry {
  OTUdSubNode *sub = nullptr;
  OTSubOpt *portion = nullptr; // the receiving portion (the piece's last)
  uint32_t length = 0, functionOffset = 0;
  std::vector<uint8_t> code;
  std::vector<CCReloc> relocations;
  std::vector<CCOccurrence> occurrences;
  // Zero means that there is no caller on that side so far. The distances are estimates that grow
  // as callsKeepReach commits further functions placed between the function and its farthest
  // caller.
  uint64_t forward = 0, backward = 0;             // largest call distances
  uint64_t forwardCaller = 0, backwardCaller = 0; // their callers' addresses
  bool done = false;
  CMPosition symbol = nullptr;
};

// A branch or call into another piece whose span an inserted function may widen.
struct CCSpan {
  uint64_t low = 0, high = 0;
  // The largest distance the branch can span in its present size. branchesKeepReach compares it
  // with the old distance plus the growth in between.
  uint32_t limit = 0;
  CFPlace lowPlace, highPlace;
};

// A relocation of a common function's body: its items move to the function once the run
// has placed it.
struct CCBodyRelocation {
  // oldStart is the old end of the receiving piece. Until the phase has run, the items' offsets
  // count from there, as if the function were the first thing behind the old code.
  OBRelocation *relocation = nullptr;
  CMPosition function = nullptr;
  uint32_t oldStart = 0;
};

// The node of a common function and the offsets of old code at the piece's end stay before
// it; nothing of the function's own translates.
class OTCCUdTree : public OTCodeEditUdTree {
public:
  using OTCodeEditUdTree::OTCodeEditUdTree;
  // Returns 1 when the offset has a new place and 0 when it has none. For a copy of 30 bytes at
  // 0x20, offset 0x20 still translates, while 0x21 to 0x3D give 0. The search stops at the first
  // edit that ends behind the offset, so it relies on the edits being in offset order.
  int adjustInNode(OTUdSubNode *&pos, int &sign, uint32_t &delta, uint32_t offset,
                   OTUdSymNode &node) override {
    if (!(node.flags & CC_NODE_FUNCTION)) {
      // A place strictly inside a replaced copy has no new place.
      for (const OTUdEditCode &e : node.edits)
        if (offset < e.offset + e.oldSize) {
          if (offset > e.offset && e.kind == 2)
            return 0;
          break;
        }
      return OTCodeEditUdTree::adjustInNode(pos, sign, delta, offset, node);
    }
    // The function nodes of a piece share one old start, the piece's old end, so an old offset
    // there could fall to whichever of them the lookup finds. Going back to the first one gives
    // the place before the whole group, where the old code ends.
    const OTUdSymNode *first = &node;
    while (const OTUdSymNode *before = node.piece->previous(first)) {
      if (!(before->flags & CC_NODE_FUNCTION))
        break;
      first = before;
    }
    startDisplacement(*first, sign, delta);
    return 1;
  }
  std::vector<CCBodyRelocation> bodies;
  // The key is the relocation of the new call and the value is the old offset of the copy in its
  // piece, not of the call's field. resolveRelocation depends on that difference.
  std::map<OBRelocation *, uint32_t> calls; // the call of each copy: the copy's offset
  std::vector<std::pair<CMPosition, uint32_t>> functions; // symbol, length
};

// After the relocations have moved: the body relocations go to their functions, and the
// receiving portions get the functions' label and return.
class OTCCUdSecPhase : public OTCodeEditUdSecPhase {
public:
  // The call that replaced a copy lies inside it: its field follows the copy's start. The
  // other relocations of the copy go.
  int resolveRelocation(OTUdTree &tree, OTUdSubNode *, OBRelocation &relocation) override {
    // The call's field at copy + 1 lies strictly inside the replaced copy, where adjustInNode
    // answers 0. The copy's start does translate, so that is moved instead and the one opcode byte
    // is added again. A copy at 0x40 that moves to 0x30 gets its field at 0x31. The result -1 is
    // for relocations that are not such calls or whose start has no new place.
    auto &cc = static_cast<OTCCUdTree &>(tree);
    auto call = cc.calls.find(&relocation);
    OTUdSubNode *pos = tree.findSubNode(OBSectionSubList::at(relocation.piece));
    int sign;
    uint32_t delta;
    if (call == cc.calls.end() || !pos || tree.translate(pos, sign, delta, call->second) != 1)
      return -1;
    uint32_t start = OTUdTree::applyDelta(call->second, sign, delta);
    for (uint32_t i = 0, n = relocation.chainLength(); i < n; ++i)
      relocation.items[i].offset = start + 1;
    return 1;
  }
  // The base class runs first, and the functions' symbols must already hold their new values,
  // since both loops place things by sy_valueLow. With an old piece end of 0x100 and a function
  // that ends up at 0xF0, a body item at 0x106 becomes 0xF6.
  void execute(OTUdTree &tree) override {
    OTCodeEditUdSecPhase::execute(tree);
    auto &cc = static_cast<OTCCUdTree &>(tree);
    for (const CCBodyRelocation &b : cc.bodies) {
      const OBSymbol *f = OBSymbolList::at(b.function);
      for (uint32_t i = 0, n = b.relocation->chainLength(); i < n; ++i)
        b.relocation->items[i].offset = b.relocation->items[i].offset - b.oldStart + f->sy_valueLow;
    }
    for (const auto &made : cc.functions) {
      OBSymbol *f = OBSymbolList::at(made.first);
      auto chain = tree.context.tables.portions.find(OBSectionSubList::at(f->sy_piece));
      if (chain == tree.context.tables.portions.end())
        continue;
      for (OTSubOpt &portion : chain->second) {
        // The portion is the one whose half-open range holds the function's start. A start equal
        // to a portion's end belongs to the next portion.
        if (f->sy_valueLow < portion.offset || f->sy_valueLow >= portion.offset + portion.size)
          continue;
        OTOffInf label;
        label.offset = f->sy_valueLow - portion.offset;
        label.kind = OT_OFF_LABEL;
        portion.labels().push_back({f, 0});
        label.record = &portion.labels().back();
        OTOffInf rts;
        // The return stands directly behind the body: a function of length 30 has its label at
        // offset n and its one-byte return at n + 30.
        rts.offset = label.offset + made.second;
        rts.kind = OT_OFF_INST_RTS;
        rts.skip = 1;
        portion.offinf().push_back(label);
        portion.offinf().push_back(rts);
        // The label is the last but one entry, because the return was pushed after it. The
        // symbol's record has to point at the label, not at the return.
        if (OTSymOpt *o = tree.context.tables.findSymOpt(f))
          o->setFirstOffinf(&*std::prev(portion.offinf().end(), 2));
        break;
      }
    }
  }
};

// The pass works in two stages. The search stage only reads the code and collects entries, judging
// call and branch distances from the present addresses plus the estimated growth. Once the entries
// are complete, makeFunction and makeFunctionCalls turn them into edits of the tree, relocations
// and records, which the phases then carry out. The blocks and entries stay in lists because
// pointers to them are kept across both stages.
class OTCCOptVT : public OTOptBase {
public:
  OTCCOptVT(OTOptContext &context, uint32_t minimum) : context(context), minimum(minimum) {}
  void optimize(OTUdTree &tree) override;

private:
  bool usablePiece(const OBSectionSub *piece) const;
  bool usablePortion(const OTSubOpt &portion) const;
  void makeHashTable();
  void makeSearchBlocks(OTSubOpt &portion, const OTBasicBlock &basic);
  void search();
  void compare(CCBlock *base, const std::vector<CCBlock *> &chain, size_t from);
  void extract(const CCBlock &block, CCExtract &out);
  int decode(const uint8_t *bytes, uint32_t available);
  uint32_t wholeInstructions(const std::vector<uint8_t> &code, uint32_t length);
  bool compareRelocations(const CCExtract &base, const CCExtract &next, uint32_t length, bool first,
                          uint32_t &common) const;
  bool sameRelocation(const CCReloc &a, const CCReloc &b) const;
  bool sameOverlay(const OBSectionSub *a, const OBSectionSub *b) const;
  OTUdSubNode *choosePiece(const CCBlock &base, const CCBlock &next, uint32_t length);
  bool callReaches(const CCBlock &block, OTUdSubNode &sub, uint32_t end, uint32_t m);
  bool branchesKeepReach(const std::vector<uint64_t> &points, uint32_t m);
  bool callsKeepReach(const std::vector<uint64_t> &points, uint32_t m, bool commit);
  uint32_t pieceEnd(const OTUdSubNode &sub) const;
  std::vector<uint64_t> insertionPoints(const OBSectionSub *piece, uint32_t offset) const;
  uint64_t functionAddress(const CCEntry &entry) const;
  uint32_t insertedBetween(uint64_t a, uint64_t b) const;
  uint32_t alignedSize(const CCEntry &entry) const;
  void addOccurrence(CCEntry &entry, CCBlock *block, CMPosition holder);
  CMPosition holderOf(const CCBlock &block);
  void collectSpans();
  void makeFunction(CCEntry &entry);
  int copySconst(const OBRelocation &from, OBRelocation &copy, int index);
  void makeFunctionCalls(CCEntry &entry);
  OBRelocation *newRelocation(const OBSectionSub *piece, CMPosition piecePosition,
                              CMPosition module, uint32_t offset, uint32_t count, bool indexed);
  std::string nextName();

  OTOptContext &context;
  OTCCUdTree *tree = nullptr;
  uint32_t minimum;
  OTOCChangeObjVT codec;
  std::list<CCBlock> blocks;
  std::vector<std::vector<CCBlock *>> buckets;
  std::list<CCEntry> entries;
  std::vector<CCSpan> spans;
  // pieceIndex and pieceAt are inverse to each other and follow the order of the model's piece
  // list. choosePiece uses the indices to walk over neighbouring pieces.
  std::map<const OBSectionSub *, size_t> pieceIndex;
  std::vector<CMPosition> pieceAt;
  // The address constants that use a relocation, as owner and index. An index stays valid when
  // makeFunction appends further constants to the same owner, which a pointer to an element might
  // not.
  std::map<const OBRelocation *, std::vector<std::pair<OTSymOpt *, size_t>>> lconstsOf;
  uint32_t counter = 0; // of the "_com_opt" names (the pass runs once per link)
  // The start (in the piece) of the instruction that holds a relocation's field, where
  // known: the branch and move records name theirs, the others are decoded once.
  std::map<const OBRelocation *, uint32_t> instructionOf;
  // The maintainers' walk over the whole relocation list: the piece asked for last and its
  // first relocation in the list.
  const OBSectionSub *walkPiece = nullptr;
  CMPosition walkFirst = nullptr;
};

// Later steps dereference ss_contents without a test, so a piece without contents has to be turned
// away here.
bool OTCCOptVT::usablePiece(const OBSectionSub *piece) const {
  return piece && !(piece->sb_status & 0x0F) && !piece->sb_absolute && piece->ss_contents;
}

// The test for a negative unit must come before the lookup in the unit table, which uses that
// number as an index.
bool OTCCOptVT::usablePortion(const OTSubOpt &portion) const {
  if ((portion.inf & (OT_SUB_FORBID | 0x01)) || portion.instructionAlignment || portion.unit < 0)
    return false;
  const OTUnitOpt &unit = context.tables.units[portion.unit];
  return unit.made && !unit.withdrawn && !(unit.forbid & OT_SAM_FORBID) &&
         unit.optimizeKind != IOP_NO_GOPTIMIZE;
}

// Copies at most eight bytes into a zeroed window, so that nothing behind the available bytes is
// read. An instruction that needs more than is available counts as unknown: with 3 bytes left, the
// first bytes of a 4-byte instruction give -1.
int OTCCOptVT::decode(const uint8_t *bytes, uint32_t available) {
  uint8_t window[8] = {};
  std::memcpy(window, bytes, std::min<uint32_t>(available, 8));
  int length = codec.searchPattbl(window, std::min<uint32_t>(available, 8));
  return length > 0 && uint32_t(length) <= available ? length : -1;
}

// Adds one search block for each instruction start that still has at least minimum bytes behind
// it. With a minimum of 30, a basic block of 40 bytes made of 4-byte instructions gives blocks of
// 40, 36 and 32 bytes; the next would have 28 and is dropped.
void OTCCOptVT::makeSearchBlocks(OTSubOpt &portion, const OTBasicBlock &basic) {
  const OBObject &code = *portion.piece->ss_contents;
  uint32_t c = portion.offset + basic.start, b = basic.end - basic.start;
  CCBlock *top = nullptr, *last = nullptr;
  while (b >= minimum) {
    checkInterrupt();
    uint8_t bytes[8] = {};
    // The hash needs eight bytes, so a start with fewer bytes left in the piece's contents ends
    // the work on this basic block.
    if (code.getAt(c, 8, bytes) < 8)
      return;
    // Byte 0 weighs 128 and byte 7 weighs 1. The bytes 01 02 followed by zeros give 128 + 128 =
    // 256, and 02 followed by zeros also gives 256, so an equal hash is only a hint.
    uint32_t h = 0;
    for (int i = 0; i < 8; ++i)
      h += uint32_t(bytes[i]) << (7 - i);
    blocks.push_back({});
    CCBlock *block = &blocks.back();
    block->portion = &portion;
    block->piece = portion.piece;
    block->offset = c;
    block->size = b;
    block->address = cfPlaceOf(context.model, portion.piece, c).address;
    block->baseTop = top ? top : block;
    if (last)
      last->baseNext = block;
    top = block->baseTop;
    last = block;
    std::vector<CCBlock *> &bucket = buckets[h % CC_BUCKETS];
    // Keeps the bucket sorted by falling size, with blocks of equal size in the order they were
    // found. search relies on the front block of a chain being its largest.
    auto at = std::find_if(bucket.begin(), bucket.end(), [&](const CCBlock *o) { return o->size < b; });
    bucket.insert(at, block);
    if (ex_investigate("OPT_SAME_CODE", 4))
      std::printf("CC:hashing_entry hash[%04X,%ld]={unit=%08x,subno=%08x,offset=%08X,size=%08X}\n",
                  unsigned(h % CC_BUCKETS), long(h % CC_BUCKETS), unsigned(portion.unit),
                  unsigned(pieceIndex[portion.piece]), unsigned(c), unsigned(b));
    if (b == minimum)
      return;
    // Code the pattern table does not know ends the block's search blocks.
    int length = decode(bytes, 8);
    if (length <= 0 || uint32_t(length) > b)
      return;
    c += uint32_t(length);
    b -= uint32_t(length);
  }
}

void OTCCOptVT::makeHashTable() {
  buckets.assign(CC_BUCKETS, {});
  for (CMPosition p : pieceAt) {
    checkInterrupt();
    OBSectionSub *piece = OBSectionSubList::at(p);
    auto chain = context.tables.portions.find(piece);
    // The piece also needs a node in the tree, because the replacements are later entered there as
    // edits.
    if (!usablePiece(piece) || chain == context.tables.portions.end() || !tree->findSubNode(piece))
      continue;
    for (OTSubOpt &portion : chain->second) {
      if (!usablePortion(portion))
        continue;
      for (const OTBasicBlock &basic : portion.blocks()) {
        if (ex_investigate("OPT_SAME_CODE", 2))
          std::printf("CC:make_hashtbl base{sub_pos=%08x,start=%08X,end=%08X,size=%08x,noopt=%d}\n",
                      unsigned(pieceIndex[piece]), unsigned(basic.start), unsigned(basic.end),
                      unsigned(basic.end - basic.start), int(basic.excluded));
        if (!basic.excluded && basic.end > basic.start && basic.end - basic.start >= minimum)
          makeSearchBlocks(portion, basic);
      }
    }
  }
}

// Fills out with the block's bytes and its relocations, ordered by field. The size is cut to what
// the contents really hold, so code may be shorter than the block and callers must check its
// length.
void OTCCOptVT::extract(const CCBlock &block, CCExtract &out) {
  const OBObject &code = *block.piece->ss_contents;
  uint32_t available = code.getSize() > block.offset ? code.getSize() - block.offset : 0;
  out.code.assign(std::min(block.size, available), 0);
  if (!out.code.empty())
    code.getAt(block.offset, static_cast<uint32_t>(out.code.size()), out.code.data());
  // The instruction starts, as far as the pattern table knows the code.
  std::vector<uint32_t> starts;
  for (uint32_t at = 0; at < out.code.size();) {
    int length = decode(out.code.data() + at, static_cast<uint32_t>(out.code.size()) - at);
    if (length <= 0)
      break;
    starts.push_back(at);
    at += uint32_t(length);
  }
  out.relocations.clear();
  uint32_t end = block.offset + static_cast<uint32_t>(out.code.size());
  auto take = [&](OBRelocation *r) {
    CCReloc reloc;
    reloc.relocation = r;
    reloc.field = r->offset() - block.offset;
    auto known = instructionOf.find(r);
    // A recorded instruction start is used only when it lies in this block and not behind the
    // field. Otherwise the instruction is the last decoded start at or before the field: with
    // starts 0, 4 and 7, a field at 5 belongs to the instruction at 4. Without such a start the
    // field stands for itself, and that guess is not kept in instructionOf.
    if (known != instructionOf.end() && known->second >= block.offset && known->second <= r->offset()) {
      reloc.instruction = known->second - block.offset;
    } else {
      auto s = std::upper_bound(starts.begin(), starts.end(), reloc.field);
      reloc.instruction = s == starts.begin() ? reloc.field : *std::prev(s);
      if (s != starts.begin())
        instructionOf.emplace(r, block.offset + reloc.instruction);
    }
    out.relocations.push_back(reloc);
  };
  if (!ex_investigate("OPT_SAME_CODE", 7)) {
    // The break at the block's end is correct because the indexed positions are in offset order.
    // Entries with status bit 0 set are passed over.
    for (CMPosition p : context.relocationsOf(block.piece)) {
      OBRelocation *r = OBRelocationList::at(p);
      uint32_t at = r->offset();
      if ((r->status & 1) || at < block.offset)
        continue;
      if (at >= end)
        break;
      take(r);
    }
    return;
  }
  // The maintainers' walk: the whole relocation list, from the piece's first relocation
  // when the same piece is asked for again. A relocation whose instruction is not known
  // yet is decoded as above, so that no relocated field drops out of the comparison.
  bool again = block.piece == walkPiece && walkFirst;
  if (!again) {
    walkPiece = block.piece;
    walkFirst = nullptr;
  }
  for (CMPosition p = again ? walkFirst : context.model.relocations.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBRelocation *r = OBRelocationList::at(p);
    if (!r || OBSectionSubList::at(r->piece) != block.piece)
      continue;
    if (!walkFirst)
      walkFirst = p;
    uint32_t at = r->offset();
    if (!(r->status & 1) && at >= block.offset && at < end)
      take(r);
  }
  // compareRelocations pairs the relocations of two blocks by their position in the list, so the
  // order found in the model's list must first become the order of the fields.
  std::stable_sort(out.relocations.begin(), out.relocations.end(),
                   [](const CCReloc &a, const CCReloc &b) { return a.field < b.field; });
}

// Rounds a length down to an instruction boundary: with instructions of 4, 4 and 3 bytes, a length
// of 10 becomes 8. decode sees the code behind the length too, so an instruction that crosses it
// is recognised and left out whole. Unknown code also ends the count.
uint32_t OTCCOptVT::wholeInstructions(const std::vector<uint8_t> &code, uint32_t length) {
  uint32_t at = 0;
  while (at < length) {
    int n = decode(code.data() + at, static_cast<uint32_t>(code.size()) - at);
    if (n <= 0 || at + uint32_t(n) > length)
      break;
    at += uint32_t(n);
  }
  return at;
}

// Goes from an undefined reference to the symbol it is chained to, so that references from
// different modules to one global compare equal. A null or defined symbol comes back unchanged.
const OBSymbol *ccDefinition(const OBSymbol *s) {
  if (s && s->sy_shndx == SHN_UNDEF && s->sy_chain)
    return OBSymbolList::at(s->sy_chain);
  return s;
}

// One function body serves the copies, so a relocated field must mean the same thing in both. The
// number of items, their types and addends, and their distances from the first item have to agree
// before the targets are compared.
bool OTCCOptVT::sameRelocation(const CCReloc &a, const CCReloc &b) const {
  const OBRelocation &x = *a.relocation, &y = *b.relocation;
  uint32_t n = x.chainLength();
  if (a.field != b.field || n != y.chainLength())
    return false;
  for (uint32_t i = 0; i < n; ++i) {
    const OBRelocationItem &p = x.items[i], &q = y.items[i];
    if (p.type != q.type || p.addend != q.addend || p.offset - x.offset() != q.offset - y.offset() ||
        !p.symbol != !q.symbol)
      return false;
    if (!p.symbol)
      continue;
    // The same target: one symbol, a global's references and its definition, or section
    // symbols of one piece.
    const OBSymbol *s = ccDefinition(OBSymbolList::at(p.symbol));
    const OBSymbol *t = ccDefinition(OBSymbolList::at(q.symbol));
    if (s == t)
      continue;
    if (!s || !t || s->getType() != STT_SECTION || t->getType() != STT_SECTION ||
        s->sy_sectionKind != 0 || s->sy_piece != t->sy_piece)
      return false;
  }
  return true;
}

// Finds how many leading bytes agree in their relocations too, cutting at the start of the first
// instruction that differs. With a length of 40 and relocated instructions at 4 and 20 in one
// block but 4 and 28 in the other, common becomes 20, which a minimum of 30 refuses. The first
// pair may shorten the sequence like this; later copies must match the full length, as the
// function's body is settled by then.
bool OTCCOptVT::compareRelocations(const CCExtract &base, const CCExtract &next, uint32_t length,
                                   bool first, uint32_t &common) const {
  common = length;
  const auto &b = base.relocations, &c = next.relocations;
  size_t n = std::min(b.size(), c.size()), i = 0;
  bool stopped = false;
  for (; i < n && !stopped; ++i) {
    uint32_t x = b[i].instruction, y = c[i].instruction;
    if (x != y) {
      common = std::min({x, y, common});
      stopped = true;
    } else if (x >= common) {
      stopped = true;
    } else if (!sameRelocation(b[i], c[i])) {
      common = x;
      stopped = true;
    }
  }
  // When one list ends first, the next relocation of the longer list has no partner. Its
  // instruction differs from the other copy even if the bytes are equal, so the common part ends
  // there.
  if (!stopped) {
    if (i < b.size() && b[i].instruction < common)
      common = b[i].instruction;
    if (i < c.size() && c[i].instruction < common)
      common = c[i].instruction;
  }
  return common >= minimum && (first || common >= length);
}

// Overlays take turns at the same addresses, so a call from one into another could find different
// code there. Two pieces without a start group count as equal; one with and one without do not.
bool OTCCOptVT::sameOverlay(const OBSectionSub *a, const OBSectionSub *b) const {
  const OBStartManage *x = cfPlaceOf(context.model, a, 0).group;
  const OBStartManage *y = cfPlaceOf(context.model, b, 0).group;
  if (!x || !y)
    return x == y;
  return x->overlayGroup == y->overlayGroup && x->overlayNumber == y->overlayNumber;
}

// The space a function may cost at most in its piece: body plus return byte, rounded up to the
// piece's alignment. Length 30 with alignment 4 gives 31, rounded up to 32. An alignment of 0 is
// taken as 1.
uint32_t OTCCOptVT::alignedSize(const CCEntry &entry) const {
  uint32_t a = std::max<uint32_t>(entry.sub->piece->sb_alignment, 1);
  return (entry.length + 1 + a - 1) / a * a;
}

// The place where the next function of the piece starts: its old end and the functions
// already made for it.
uint32_t OTCCOptVT::pieceEnd(const OTUdSubNode &sub) const {
  // Functions follow each other without gaps, so the plain length + 1 is added here, not the
  // aligned size that the distance estimates use.
  uint32_t end = sub.oldSize;
  for (const CCEntry &e : entries)
    if (e.sub == &sub)
      end += e.length + 1;
  return end;
}

uint64_t OTCCOptVT::functionAddress(const CCEntry &entry) const {
  return cfPlaceOf(context.model, entry.sub->piece, entry.functionOffset).address;
}

// The addresses where a function placed at an offset of a piece adds its bytes: the piece
// itself and, for a ROM image, also its run-time copy.
std::vector<uint64_t> OTCCOptVT::insertionPoints(const OBSectionSub *piece, uint32_t offset) const {
  std::vector<uint64_t> points;
  if (const OBSection *section = piece->getSection())
    points.push_back(section->sb_address + piece->sb_address + offset);
  if (piece->sb_ramPartner)
    points.push_back(cfPlaceOf(context.model, piece, offset).address);
  return points;
}

// The sizes of the functions already made whose places lie between two addresses (the RAM
// copy of a ROM image's function counts as a place of its own).
uint32_t OTCCOptVT::insertedBetween(uint64_t a, uint64_t b) const {
  // The lower address is excluded and the upper one included: bytes inserted exactly at the lower
  // address move both ends alike, while bytes inserted at the upper one push it away.
  uint64_t low = std::min(a, b), high = std::max(a, b);
  uint32_t x = 0;
  for (const CCEntry &e : entries)
    for (uint64_t p : insertionPoints(e.sub->piece, e.functionOffset))
      if (p > low && p <= high)
        x += alignedSize(e);
  return x;
}

// Estimates the distance from the end of the 4-byte call to a function placed at end, with m for
// its own size, x for functions already planned in between and g for alignment gaps. If the
// function comes before the block, its own bytes push the block away, so m counts. If it comes
// behind, its start stays where it is and m counts only for a ROM image that grows between the
// two.
bool OTCCOptVT::callReaches(const CCBlock &block, OTUdSubNode &sub, uint32_t end, uint32_t m) {
  CFPlace here = cfPlaceOf(context.model, block.piece, block.offset + 4);
  CFPlace there = cfPlaceOf(context.model, sub.piece, end);
  uint64_t u = here.address, v = there.address;
  uint64_t x = insertedBetween(u, v), g = cfBetweenAlign(context.model, context.tables, here, there);
  // A ROM image grows at its own end too: the call crosses that growth when it lies
  // between the block and the function.
  std::vector<uint64_t> points = insertionPoints(sub.piece, end);
  bool image = points.size() == 2;
  uint64_t own = points.empty() ? v : points.front();
  if (u >= v) {
    uint64_t n = image && own > v && own <= u ? 2ull * m : m;
    return u - v + n + x + g - 5 <= 0x800000;
  }
  uint64_t n = image && own > u && own < v ? m : 0;
  return v - u + n + x + g + 3 <= 0x7FFFFB;
}

// Records the branches from one piece into another of the same overlay, before the search asks
// about them. Branches inside a piece can be left out: functions are added at a piece's end, so
// nothing comes between the branch and its target.
void OTCCOptVT::collectSpans() {
  for (auto &chain : context.tables.portions)
    for (OTSubOpt &portion : chain.second) {
      if (!portion.piece || !(portion.sctinf & 0x8000))
        continue;
      for (const OTOffInf &entry : portion.offinf()) {
        checkInterrupt();
        auto *const *record = std::get_if<OTJsrInfVT *>(&entry.record);
        const OTJsrInfVT *jsr = record ? *record : nullptr;
        if ((entry.info & 1) || !(entry.kind & OT_OFF_JSR) || !jsr || (jsr->info & 1) ||
            !jsr->relocation || (jsr->kind != 15 && jsr->kind != 16) || jsr->sizeCode < 2 ||
            jsr->sizeCode > 4)
          continue;
        CFPlace here = cfPlaceOf(context.model, portion.piece, portion.offset + entry.offset), target;
        if (!cfGetTarget(*tree, jsr->relocation, target) || target.piece == here.piece ||
            !here.group || !target.group || here.group->overlayGroup != target.group->overlayGroup ||
            here.group->overlayNumber != target.group->overlayNumber)
          continue;
        CCSpan span;
        bool backward = target.address <= here.address;
        span.lowPlace = backward ? target : here;
        span.highPlace = backward ? here : target;
        span.low = span.lowPlace.address;
        span.high = span.highPlace.address;
        // A signed displacement reaches one byte further back than forward. A 2-byte branch
        // therefore has the limit 127 forward and 128 backward.
        span.limit = (jsr->sizeCode == 2 ? 127 : jsr->sizeCode == 3 ? 0x7FFF : 0x7FFFFF) + (backward ? 1 : 0);
        spans.push_back(span);
      }
    }
}

// Tests the recorded branches that a new function of m bytes would stretch. With a limit of 0x7FFF
// and a distance of 0x7FE0, 31 bytes remain; without other growth, m = 32 asks for 32 - 1 = 31 and
// passes, while m = 36 asks for 35 and is refused.
bool OTCCOptVT::branchesKeepReach(const std::vector<uint64_t> &points, uint32_t m) {
  for (const CCSpan &s : spans) {
    uint64_t n = 0;
    for (uint64_t point : points)
      if (point > s.low && point <= s.high)
        n += m;
    if (!n)
      continue;
    uint64_t span = s.high - s.low;
    // This test also protects the unsigned subtraction of span from limit further down, which
    // would otherwise wrap round to a huge reserve.
    if (span >= s.limit)
      return false;
    for (const CCEntry &e : entries)
      for (uint64_t p : insertionPoints(e.sub->piece, e.functionOffset))
        if (p >= s.low && p <= s.high)
          n += e.length + 1;
    uint64_t g = cfBetweenAlign(context.model, context.tables, s.lowPlace, s.highPlace);
    if (s.limit - span < n + g - 1)
      return false;
  }
  return true;
}

// Checks whether the calls of functions already planned still reach when m bytes are added at the
// given points. Testing the farthest caller on each side is enough, since nearer ones have less to
// cross. With commit set, the growth is added to the stored distances.
bool OTCCOptVT::callsKeepReach(const std::vector<uint64_t> &points, uint32_t m, bool commit) {
  for (CCEntry &e : entries) {
    uint64_t f = functionAddress(e);
    uint64_t forward = 0, backward = 0;
    for (uint64_t point : points) {
      if (e.forward && e.forwardCaller < point && f >= point)
        forward += m;
      else if (e.backward && f <= point && e.backwardCaller > point)
        backward += m;
    }
    if (forward && e.forward + forward + 3 + 1 > 0x7FFFFB)
      return false;
    if (backward && e.backward + backward > 0x800000 + 5 - 1)
      return false;
    if (commit) {
      e.forward += forward;
      e.backward += backward;
    }
  }
  return true;
}

// Tries the pieces from the one before the earlier block up to, but not including, the later
// block's piece. For blocks in pieces 5 and 8 these are 4, 5, 6 and 7; for two blocks in piece 5
// they are 4 and 5. The first piece that passes the tests is taken, and null means that the pair
// gets no function.
OTUdSubNode *OTCCOptVT::choosePiece(const CCBlock &base, const CCBlock &next, uint32_t length) {
  size_t a = pieceIndex[base.piece], b = pieceIndex[next.piece];
  size_t earlier = std::min(a, b), later = std::max(a, b);
  size_t from = earlier > 0 ? earlier - 1 : 0;
  size_t to = a == b ? earlier + 1 : later;
  for (size_t k = from; k < to && k < pieceAt.size(); ++k) {
    checkInterrupt();
    OBSectionSub *piece = OBSectionSubList::at(pieceAt[k]);
    OTUdSubNode *sub = usablePiece(piece) ? tree->findSubNode(piece) : nullptr;
    auto chain = context.tables.portions.find(piece);
    if (!sub || chain == context.tables.portions.end() || chain->second.empty() ||
        !sameOverlay(piece, base.piece) || !sameOverlay(piece, next.piece))
      continue;
    // The function is appended to the piece, so the last portion is the one that receives it and
    // has to permit that.
    const OTSubOpt &portion = chain->second.back();
    if ((portion.inf & (OT_SUB_FORBID | 0x01)) || !(portion.inf & OT_SUB_OBJECT_COMPILER) ||
        !(portion.sctinf & 0x8000) || portion.unit < 0 ||
        (context.tables.units[portion.unit].forbid & OT_SAM_FORBID) ||
        ((portion.inf ^ next.portion->inf) & 0x80))
      continue;
    uint32_t align = std::max<uint32_t>(piece->sb_alignment, 1);
    uint32_t m = (length + 1 + align - 1) / align * align;
    uint32_t end = pieceEnd(*sub);
    std::vector<uint64_t> points = insertionPoints(piece, end);
    if (callReaches(base, *sub, end, m) && callReaches(next, *sub, end, m) &&
        branchesKeepReach(points, m) && callsKeepReach(points, m, false)) {
      // The distances are updated in a second call, after the whole set of tests has passed.
      // Committing during the test would leave some entries enlarged when a later one refuses the
      // place.
      callsKeepReach(points, m, true);
      return sub;
    }
  }
  return nullptr;
}

// Gives the symbol to which the replacement edit will be attached. The result is null when the
// block starts before that symbol, and such a block is not used as a copy.
CMPosition OTCCOptVT::holderOf(const CCBlock &block) {
  CMPosition p = cfSymbolHolding(*tree, *block.portion, block.offset - block.portion->offset);
  const OBSymbol *s = OBSymbolList::at(p);
  // The whole sequence lies inside the function.
  return s && block.offset >= s->sy_valueLow ? p : nullptr;
}

void OTCCOptVT::addOccurrence(CCEntry &entry, CCBlock *block, CMPosition holder) {
  entry.occurrences.push_back({block, holder});
  if (ex_investigate("OPT_SAME_CODE", 5))
    std::printf("CC:COMCODE ( Adr=%08x )\n    cmn_unitno   =0x%08x\n    cmn_subtblno =0x%08x\n"
                "    cmn_secoffset=0x%08X\n    cmn_rlstblp  =0x%08x\n    cmn_msttblp  =0x%08x\n\n",
                unsigned(block->address), unsigned(block->portion->unit),
                unsigned(pieceIndex[block->piece]), unsigned(block->offset), 0u, 0u);
  // Its blocks that start before the sequence's end are taken.
  for (CCBlock *b = block->baseTop; b; b = b->baseNext)
    if (b->offset < block->offset + entry.length)
      b->used = true;
  uint64_t f = functionAddress(entry), e = block->address + 4;
  if (e >= f) {
    // A function before its caller pushes that caller away by its own size. With the function at
    // 0x1000, the caller at 0x1100 and an aligned size of 32, the distance is 0x104 + 0x20 =
    // 0x124. A function behind its caller adds nothing of its own.
    uint64_t d = e - f + alignedSize(entry);
    if (d > entry.backward) {
      entry.backward = d;
      entry.backwardCaller = block->address;
    }
  } else if (f - e > entry.forward) {
    entry.forward = f - e;
    entry.forwardCaller = block->address;
  }
}

// Looks for copies of base among the later blocks of its chain. The first one that matches and can
// be served fixes the function's length and place; from then on, further blocks must match exactly
// that length. Without such a partner nothing is marked as used, so the shorter blocks of the same
// code still get their turn.
void OTCCOptVT::compare(CCBlock *base, const std::vector<CCBlock *> &chain, size_t from) {
  CCExtract b, n;
  extract(*base, b);
  uint32_t length = minimum;
  CCEntry *entry = nullptr;
  CMPosition baseHolder = nullptr;
  for (size_t j = from; j < chain.size(); ++j) {
    checkInterrupt();
    CCBlock *next = chain[j];
    if (next->used || next == base)
      continue;
    uint64_t a = next->address;
    if (!entry) {
      // Before a function has a place, two blocks farther apart than about twice a call's reach
      // are passed over, since no place could serve both. Afterwards the distance to the function
      // itself decides.
      if ((a > base->address ? a - base->address : base->address - a) > 0xFFFFFB)
        continue;
    } else {
      uint64_t f = functionAddress(*entry);
      if (a >= f ? a - f > 0x7FFFFFu - length : f - a > 0x7FFFFB)
        continue;
    }
    if (!sameOverlay(next->piece, entry ? entry->sub->piece : base->piece) ||
        !sameOverlay(next->piece, base->piece))
      continue;
    // Two copies in one piece must not overlap, because each becomes an edit of its own. length is
    // still the minimum until the first match is made.
    if (next->piece == base->piece && next->offset < base->offset + length &&
        base->offset < next->offset + length)
      continue;
    if ((next->portion->inf ^ base->portion->inf) & 0x80)
      continue;
    extract(*next, n);
    if (n.code.size() < length || b.code.size() < length ||
        std::memcmp(n.code.data(), b.code.data(), length) != 0)
      continue;
    uint32_t found = length;
    if (!entry) {
      uint32_t limit = static_cast<uint32_t>(std::min(b.code.size(), n.code.size()));
      // Keeps the sequence from growing into its own second copy: with blocks at 0x100 and 0x128
      // it can have at most 40 bytes.
      if (next->piece == base->piece)
        limit = std::min<uint32_t>(limit, next->offset > base->offset ? next->offset - base->offset
                                                                      : base->offset - next->offset);
      while (found < limit && b.code[found] == n.code[found])
        ++found;
      found = wholeInstructions(b.code, found);
      if (found < minimum)
        return;
    }
    uint32_t common = 0;
    if (!compareRelocations(b, n, found, !entry, common))
      continue;
    CMPosition holder = holderOf(*next);
    if (!holder)
      continue;
    if (!entry) {
      found = common;
      baseHolder = holderOf(*base);
      OTUdSubNode *sub = baseHolder ? choosePiece(*base, *next, found) : nullptr;
      if (!sub)
        continue;
      entries.push_back({});
      entry = &entries.back();
      entry->sub = sub;
      entry->portion = &context.tables.portions[sub->piece].back();
      entry->length = found;
      // The entry is already in the list with its piece and length, so pieceEnd counts it too. Its
      // own size is taken off again to get its start.
      entry->functionOffset = pieceEnd(*sub) - (found + 1);
      entry->code.assign(b.code.begin(), b.code.begin() + found);
      length = found;
      // The base must become the first occurrence: the relocations stored below are its own, and
      // makeFunction converts their offsets with the offset of occurrences.front().
      addOccurrence(*entry, base, baseHolder);
    }
    addOccurrence(*entry, next, holder);
  }
  if (!entry)
    return;
  // Relocations behind the agreed length belong to code that stays in place, so the function does
  // not take them.
  for (const CCReloc &r : b.relocations)
    if (r.instruction < entry->length)
      entry->relocations.push_back(r);
}

// Works from the longest block to the shortest, so that a long sequence is found before its parts
// are taken singly. Only blocks of one bucket meet in compare, which loses nothing because equal
// leading bytes give equal hashes.
void OTCCOptVT::search() {
  std::list<std::vector<CCBlock *>> chains;
  for (auto &bucket : buckets)
    if (!bucket.empty())
      chains.push_back(bucket);
  chains.sort([](const std::vector<CCBlock *> &x, const std::vector<CCBlock *> &y) {
    const CCBlock &a = *x.front(), &b = *y.front();
    if (a.size != b.size)
      return a.size > b.size;
    if (a.address != b.address)
      return a.address > b.address;
    // The further keys make the order of equally long chains independent of the bucket numbers.
    return a.offset > b.offset;
  });
  if (ex_investigate("OPT_SAME_CODE", 2)) {
    std::printf("CC:Last of make_hashtbl sorted searching blocks\n");
    for (const auto &chain : chains) {
      std::printf("CC:  srchtopp=%08x,\n", unsigned(chain.front()->offset));
      int number = 0;
      for (const CCBlock *b : chain)
        std::printf("CC:  srchp=%08x,block#%d={objfil_pos=%08x,sub_pos=%08x,offset=%08X,size=%08X}\n",
                    unsigned(b->address), number++, unsigned(b->portion->unit),
                    unsigned(pieceIndex[b->piece]), unsigned(b->offset), unsigned(b->size));
    }
  }
  bool trace = ex_investigate("OPT_SAME_CODE", 4);
  if (trace)
    std::printf("CC:----- Search phase Start!! -----\n");
  while (!chains.empty()) {
    checkInterrupt();
    std::vector<CCBlock *> chain = std::move(chains.front());
    chains.pop_front();
    for (size_t i = 0; i < chain.size(); ++i) {
      CCBlock *block = chain[i];
      if (block->used)
        continue;
      // Larger blocks of other chains are compared first.
      if (!chains.empty() && block->size < chains.front().front()->size) {
        std::vector<CCBlock *> rest(chain.begin() + static_cast<std::ptrdiff_t>(i), chain.end());
        auto at = std::find_if(chains.begin(), chains.end(), [&](const std::vector<CCBlock *> &c) {
          return c.front()->size <= block->size;
        });
        chains.insert(at, std::move(rest));
        break;
      }
      if (trace)
        std::printf("CC:search(%08x){obf_pos=%08x,sub_pos=%08x,offset=%08x,size=%08x}\n",
                    unsigned(block->address), unsigned(block->portion->unit),
                    unsigned(pieceIndex[block->piece]), unsigned(block->offset), unsigned(block->size));
      compare(block, chain, i + 1);
    }
  }
  if (trace)
    std::printf("CC:----- Search phase END  !! -----\n");
}

std::string OTCCOptVT::nextName() {
  return oc_mk_symname(context.model.symbols, "_com_opt", counter);
}

// Creates a relocation with count items in the model's list and returns null after a message if
// that fails. With indexed set, it also enters the piece's index at its sorted place, as the calls
// do. Body relocations stay out of the index, since their offsets lie behind the piece's old end.
OBRelocation *OTCCOptVT::newRelocation(const OBSectionSub *piece, CMPosition piecePosition,
                                       CMPosition module, uint32_t offset, uint32_t count,
                                       bool indexed) {
  OBRelocationList &list = context.model.relocations;
  std::vector<CMPosition> &index = context.relocationIndex[piece];
  auto place = std::upper_bound(index.begin(), index.end(), offset, [](uint32_t o, CMPosition q) {
    return o < OBRelocationList::at(q)->offset();
  });
  // Behind the piece's relocation before it, else in front of its first, else at the end.
  OBRelocationItem *items = nullptr;
  CMPosition p = nullptr;
  if (!indexed && !index.empty())
    p = list.insertRelocationAfter(index.back(), module, piecePosition, offset, &items, count);
  else if (place != index.begin())
    p = list.insertRelocationAfter(*std::prev(place), module, piecePosition, offset, &items, count);
  else if (!index.empty())
    p = list.insertRelocationBefore(index.front(), module, piecePosition, offset, &items, count);
  else
    p = list.insertRelocationAfter(list.getTailPosition(), module, piecePosition, offset, &items, count);
  if (!p || !items) {
    CMMessage::putMessage(3320);
    return nullptr;
  }
  if (indexed)
    index.insert(place, p);
  // The new relocation may come before the one the maintainers' walk starts at.
  walkPiece = nullptr;
  walkFirst = nullptr;
  return OBRelocationList::at(p);
}

// The section-relative constant of a copied relocation: a copy of its record beside the
// original, in the chain of the portion the section symbol names; its index, or -1.
int OTCCOptVT::copySconst(const OBRelocation &from, OBRelocation &copy, int index) {
  if (index < 0)
    return -1;
  for (auto &chain : context.tables.portions)
    for (OTSubOpt &portion : chain.second)
      if (size_t(index) < portion.sconsts().size() &&
          portion.sconsts()[size_t(index)].relocation == &from) {
        // The record is copied to a local variable before the push, because growing the container
        // may move the element it came from.
        OTConst c = portion.sconsts()[size_t(index)];
        c.relocation = &copy;
        portion.sconsts().push_back(c);
        return static_cast<int>(portion.sconsts().size() - 1);
      }
  return -1;
}

void OTCCOptVT::makeFunction(CCEntry &entry) {
  OTUdSubNode &sub = *entry.sub;
  OBSectionSub *piece = sub.piece;
  std::string name = nextName();
  entry.symbol = otMakeCreatedSymbol(context, sub.piecePosition, name.c_str(), sub.oldSize, 0,
                                     entry.portion->unit);
  if (!entry.symbol) {
    CM_INTERNAL_ERROR(8519, "MSTCODE Symbol != ER Symbol,Symbol TBL Error", "cc_main");
    return;
  }
  OTSymOpt &o = context.tables.symOpt(OBSymbolList::at(entry.symbol));
  o.refCount = static_cast<uint32_t>(entry.occurrences.size());
  o.inf |= OT_OBJ_C;
  // The stack information lists the function, with no stack of its own.
  if (context.stack) {
    OTSniOwn own;
    own.symbol = OBSymbolList::at(entry.symbol);
    own.unit = entry.portion->unit;
    context.stack->functions.push_back(own);
    context.stack->stackSizes[own.symbol] = 0;
  }
  // A node without old bytes behind every node of the piece.
  auto node = std::make_unique<OTUdSymNode>();
  node->flags = OT_NODE_ADDED | OT_NODE_CODE_EDITED | CC_NODE_FUNCTION;
  node->piece = &sub;
  node->oldStart = node->newStart = sub.oldSize;
  node->symbol = entry.symbol;
  // The body is split into one inserted edit for each instruction. They share the same old offset
  // and replace nothing, so their order in the vector is the order of the code, with the return
  // byte last.
  for (uint32_t at = 0; at < entry.length;) {
    int length = decode(entry.code.data() + at, entry.length - at);
    if (length <= 0) {
      CM_INTERNAL_ERROR(8549, "OTOCChangeObjVT::searchPattbl error", "cc_main");
      return;
    }
    OTUdEditCode edit;
    edit.kind = 4;
    edit.offset = sub.oldSize;
    edit.newSize = uint32_t(length);
    std::memcpy(edit.bytes, entry.code.data() + at, uint32_t(length));
    node->edits.push_back(edit);
    at += uint32_t(length);
  }
  OTUdEditCode ret;
  ret.kind = 4;
  ret.offset = sub.oldSize;
  ret.newSize = 1;
  ret.bytes[0] = CC_RETURN;
  node->edits.push_back(ret);
  // Inserting behind nodes with an equal start keeps the functions of a piece in the order they
  // were made. The offsets from pieceEnd assume that order.
  auto at = std::upper_bound(sub.changes.begin(), sub.changes.end(), sub.oldSize,
                             [](uint32_t k, const std::unique_ptr<OTUdSymNode> &n) { return k < n->oldStart; });
  sub.changes.insert(at, std::move(node));
  tree->functions.emplace_back(entry.symbol, entry.length);
  // The first occurrence's relocations, copied into the function's body.
  uint32_t start = entry.occurrences.front().block->offset;
  for (const CCReloc &r : entry.relocations) {
    const OBRelocation &from = *r.relocation;
    uint32_t n = from.chainLength();
    OBRelocation *copy = newRelocation(piece, sub.piecePosition, piece->ss_module,
                                       sub.oldSize + r.field, n, false);
    if (!copy)
      return;
    for (uint32_t i = 0; i < n; ++i) {
      OBRelocationItem item = from.items[i];
      // Rebases the item from the base copy to the piece's old end: with the copy at 0x40 and the
      // old end at 0x100, an item at 0x46 becomes 0x106.
      item.offset = sub.oldSize + (from.items[i].offset - start);
      copy->items[i] = item;
    }
    copy->optimiserReference = r.instruction;
    auto vod = context.tables.vodOpts.find(&from);
    if (vod != context.tables.vodOpts.end()) {
      OTVodOpt v = vod->second;
      // The copy is the relocation that remains in use, so it must not inherit a removal mark from
      // the original.
      v.accinf &= static_cast<uint8_t>(~CC_VOD_REMOVE);
      v.reported = false;
      v.sconst = copySconst(from, *copy, v.sconst);
      context.tables.vodOpts[copy] = v;
    }
    // An address constant "function + offset" keeps following its function's code.
    auto lconsts = lconstsOf.find(&from);
    if (lconsts != lconstsOf.end())
      for (const auto &owner : lconsts->second) {
        OTConst c = owner.first->lconsts()[owner.second];
        c.relocation = copy;
        c.piece = piece;
        owner.first->lconsts().push_back(c);
      }
    tree->bodies.push_back({copy, entry.symbol, sub.oldSize});
  }
}

// Replaces the copies by 4-byte calls and keeps the relocations, stack information and branch
// records in step. Two copies of 30 bytes turn from 60 bytes into 2 * 4 for the calls plus 31 for
// the function, 39 in total.
void OTCCOptVT::makeFunctionCalls(CCEntry &entry) {
  for (const CCOccurrence &occ : entry.occurrences) {
    checkInterrupt();
    CCBlock &block = *occ.block;
    const OBSectionSub *piece = block.piece;
    // The sequence's own relocations go with it.
    for (CMPosition p : context.relocationsOf(piece)) {
      OBRelocation *r = OBRelocationList::at(p);
      if (r->offset() >= block.offset + entry.length)
        break;
      if (r->offset() >= block.offset && !(r->status & 1))
        context.tables.vodOpts[r].accinf |= CC_VOD_REMOVE;
    }
    OBRelocation *call = newRelocation(piece, block.portion->piecePosition, piece->ss_module,
                                       block.offset + 1, 1, true);
    if (!call)
      return;
    call->items[0].symbol = entry.symbol;
    call->items[0].type = CC_R_VT_DIR24S_PCREL;
    call->items[0].addend = 0;
    call->items[0].offset = block.offset + 1;
    // Counted from the start of the portion, while the body relocations in makeFunction use the
    // offset from the function's start.
    call->optimiserReference = block.offset - block.portion->offset;
    context.tables.vodOpts[call] = OTVodOpt{};
    tree->calls[call] = block.offset;
    OTUdEditCode edit;
    edit.kind = 2;
    edit.offset = block.offset;
    edit.oldSize = entry.length;
    edit.newSize = 4;
    // Only the opcode is written here. The 24-bit distance behind it comes from the relocation,
    // which knows the function's final address.
    edit.bytes[0] = CC_BSR_A;
    otAddCodeEdit(*tree, occ.holder, edit);
    if (OTSymOpt *o = context.tables.findSymOpt(OBSymbolList::at(occ.holder)))
      o->showinf |= OT_SHOW_CHANGED;
    // The caller's stack information gets the call (its return address).
    OBSymbol *holder = OBSymbolList::at(occ.holder);
    if (context.stack)
      for (OTSniOwn &own : context.stack->functions) {
        if (own.symbol != holder)
          continue;
        OTSniChild child;
        child.callee = OBSymbolList::at(entry.symbol);
        child.unit = entry.portion->unit;
        // The call's offset inside its function. The list of calls stays ordered by this value, so
        // the new one goes before the first with a larger offset.
        child.callAddress = block.offset - holder->sy_valueLow;
        child.stackSize = 4;
        auto at = std::find_if(own.calls.begin(), own.calls.end(), [&](const OTSniChild &c) {
          return c.callAddress > child.callAddress;
        });
        own.calls.insert(at, child);
        break;
      }
    // The call is a branch item of its portion, so the branch runs that follow can shorten it.
    OTSubOpt &portion = *block.portion;
    OTJsrInfVT jsr;
    jsr.relocation = call;
    jsr.kind = CC_JSR_BSR;
    jsr.sizeCode = CC_JSR_SIZE_A;
    portion.jsrVT().push_back(jsr);
    OTOffInf item;
    item.offset = block.offset - portion.offset;
    item.skip = 4;
    item.kind = OT_OFF_JSR;
    item.record = &portion.jsrVT().back();
    // The portion's records are kept in offset order; the call goes behind those with the same
    // offset.
    auto at = std::find_if(portion.offinf().begin(), portion.offinf().end(),
                           [&](const OTOffInf &e) { return e.offset > item.offset; });
    portion.offinf().insert(at, item);
  }
}

// base must be an OTCCUdTree, as cc_main builds it. The piece and instruction tables come first
// because hashing and extraction read them, and collectSpans comes before search because choosing
// a place tests the spans. Functions and calls are made only after the whole search, so that
// comparisons and addresses refer to unchanged code.
void OTCCOptVT::optimize(OTUdTree &base) {
  tree = static_cast<OTCCUdTree *>(&base);
  entries.clear();
  blocks.clear();
  spans.clear();
  pieceIndex.clear();
  pieceAt.clear();
  for (CMPosition p = context.model.pieces.getHeadPosition(); p; p = p->next) {
    pieceIndex[OBSectionSubList::at(p)] = pieceAt.size();
    pieceAt.push_back(p);
  }
  for (OTSymbolRecords::Entry *s : context.tables.symbols.inAddressOrder())
    for (size_t i = 0; i < s->second.lconstsView().size(); ++i)
      if (s->second.lconstsView()[i].relocation)
        lconstsOf[s->second.lconstsView()[i].relocation].push_back({&s->second, i});
  // The branch and move records know the instructions of their relocations.
  instructionOf.clear();
  for (auto &chain : context.tables.portions)
    for (OTSubOpt &portion : chain.second)
      for (const OTOffInf &item : portion.offinf()) {
        OBRelocation *r = nullptr;
        if (auto *const *jsr = std::get_if<OTJsrInfVT *>(&item.record))
          r = *jsr ? (*jsr)->relocation : nullptr;
        else if (auto *const *move = std::get_if<OTMovInf *>(&item.record))
          r = *move ? (*move)->relocation : nullptr;
        if (r && !(item.info & 1))
          instructionOf[r] = portion.offset + item.offset;
      }
  makeHashTable();
  collectSpans();
  search();
  for (CCEntry &entry : entries) {
    checkInterrupt();
    if (entry.done || entry.occurrences.size() < 2)
      continue;
    entry.done = true;
    makeFunction(entry);
    if (!entry.symbol)
      continue;
    makeFunctionCalls(entry);
    OBSymbol *f = OBSymbolList::at(entry.symbol);
    CMMessage::putMessage(2, f->getName(), "same_code");
  }
  // The occurrences point into blocks, so the list may be emptied only after the last entry has
  // its calls.
  blocks.clear();
  buckets.clear();
}
} // namespace

// Does nothing for other families. A minimum of 0 selects 30 bytes. The relocation index must
// exist before the pass runs, as extract and newRelocation work on it, and the section phase comes
// last because it reads the function symbols' new values.
void cc_main(OTOptContext &context, uint32_t minimum) {
  if (!(context.family & OT_FAMILY_VT))
    return;
  if (ex_investigate("OPT_SAME_CODE", 9999))
    ex_Table_Dump(context.model);
  context.indexRelocations();
  OTUdTreeUtility utility;
  utility.reset();
  OTUdControl control;
  control.tree = std::make_unique<OTCCUdTree>(context, utility);
  control.tree->prepare();
  control.passes.push_back(std::make_unique<OTCCOptVT>(context, minimum ? minimum : 30));
  control.phases.push_back(std::make_unique<OTCodeEditUdPhase1>(0x03));
  control.phases.push_back(std::make_unique<OTUdDbgPhase>());
  control.phases.push_back(std::make_unique<OTCodeEditUdSymPhase>());
  control.phases.push_back(std::make_unique<OTCCUdSecPhase>());
  control.run();
  if (ex_investigate("OPT_SAME_CODE", 9998))
    ex_Table_Dump(context.model);
}
