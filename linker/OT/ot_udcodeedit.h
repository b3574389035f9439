// The update classes of the passes that edit code inside functions (branch forms, short
// instruction forms): offsets move by the edits before them, a node's new size is its old
// size plus what its edits add or remove, and the code items move with the code.
#pragma once

#include "OT/ot_udtree.h"

#include <vector>

struct OTGapInf;
struct OTOffInf;

// Node flag of a symbol whose code a pass edited.
constexpr uint32_t OT_NODE_CODE_EDITED = 0x2000;

// Offsets inside an edited node move by the edits that end at or before them; an offset
// inside removed code is deleted with it.
class OTCodeEditUdTree : public OTUdTree {
public:
  using OTUdTree::OTUdTree;
  int adjustInNode(OTUdSubNode *&, int &sign, uint32_t &delta, uint32_t offset,
                   OTUdSymNode &node) override;
  int adjustInDeleted(OTUdSymNode &, int &, uint32_t &, uint32_t) override { return 1; }
  // Relocated fields placed at their instruction's start until the relocations have moved,
  // then moved on by their place in the new instruction (which may be longer than the old).
  std::map<OBRelocation *, uint32_t> fieldPlaces;
};

// Node sizes: the edits, and the alignment gaps of the compiler's layout inside the node
// recomputed for the code that moved in front of them (each changed gap is an edit too).
class OTCodeEditUdPhase1 : public OTUdPhase1 {
public:
  explicit OTCodeEditUdPhase1(uint8_t fill) : OTUdPhase1(fill), fill(fill) {}
  void sizeNode(OTUdTree &tree, OTUdSymNode &node) override;
  // The new length of a gap at portion offset `at` (old length `size`) when the code in
  // front of it in its node moved by `moved`; `address` is the gap's old absolute address,
  // `phaseEnd` the old absolute end of a gap that keeps its phase (else -1).
  uint32_t gapSize(const OTGapInf &gap, uint32_t at, uint32_t size, int64_t moved,
                   uint64_t address, int64_t phaseEnd) const;

private:
  uint8_t fill;
};

// VT filler of an instruction-alignment gap of 1 to 7 bytes (NOPs of that length).
const uint8_t *otVTFillPattern(uint32_t length);

// The edit that replaces the gap `item` of `oldSize` bytes at `offset` by `newSize` bytes of
// `pattern` (of `fill` where the pattern is null).
OTUdEditCode otGapEdit(const OTOffInf &item, uint32_t offset, uint32_t oldSize, uint32_t newSize,
                       const uint8_t *pattern, uint8_t fill);

// A gap of the node that ends it, after code of the node, moves with that code: the mark
// makes the section phase translate its place as an end address.
void otMarkGapEndingNode(OTOffInf &item, uint32_t at, uint32_t size, const OTUdSymNode &node);

// VT length of an instruction-alignment gap whose start is now at address `p`: the next
// instruction does not straddle the gap's boundary, or, with `phaseEnd` (the old absolute
// end of the gap) not -1, the code after the gap keeps its old phase.
uint32_t otVTInstAlignGapSize(const OTGapInf &gap, uint64_t p, int64_t phaseEnd);

// Symbols: a sized symbol whose range holds edited code without being a node itself (a
// function written by hand, whose edits a temporary symbol holds) gets its new size too.
class OTCodeEditUdSymPhase : public OTUdSymPhase {
public:
  void execute(OTUdTree &tree) override;
};

// Relocated fields placed at their instruction's start move on to their place in the new
// instruction once every relocation of the run has moved.
class OTCodeEditUdSecPhase : public OTUdSecPhase {
public:
  void execute(OTUdTree &tree) override;
};

// The relocation's field lies at `place` in the new instruction that starts at `offset`.
void otPlaceRelocationField(OTUdTree &tree, OBRelocation &relocation, uint32_t offset,
                            uint32_t place);

// A function symbol a pass makes over code written by hand (global, marked created), so
// that its edits have a node; null when the piece has no module.
CMPosition otMakeCreatedSymbol(OTOptContext &context, CMPosition piecePosition, const char *name,
                               uint32_t value, uint32_t size, int unit);

// The symbols a pass made for code written by hand: named prefix + number, deleted when
// the pass's run ends. With `checked` the numbers come from oc_mk_symname, which stops at
// the last one with internal error 8899; without it `make` gives null once the numbers
// are used up (`exhausted`).
class OTCreatedSymbols {
public:
  OTCreatedSymbols(OTOptContext &context, const char *prefix, bool checked = false,
                   uint32_t counter = 0)
      : context(context), prefix(prefix), checked(checked), counter(counter) {}
  ~OTCreatedSymbols();
  OTCreatedSymbols(const OTCreatedSymbols &) = delete;
  OTCreatedSymbols &operator=(const OTCreatedSymbols &) = delete;
  // A new symbol with the next free name.
  CMPosition make(CMPosition piecePosition, uint32_t value, uint32_t size, int unit);
  bool exhausted() const { return numbersUsedUp; }

private:
  OTOptContext &context;
  const char *prefix;
  bool checked;
  uint32_t counter;
  bool numbersUsedUp = false;
  std::vector<CMPosition> made;
};

// A copy of a relocation gets copies of the original's section-relative and address
// constant records, naming the copy, so that later code moves revise its addends too.
void otCopyConstRecords(OTTables &tables, const OBRelocation &from, OBRelocation &copy);

// The edit goes into the symbol's node (made when missing), in offset order.
void otAddCodeEdit(OTUdTree &tree, CMPosition symbol, const OTUdEditCode &edit);
