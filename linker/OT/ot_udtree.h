// The update machinery of the optimiser's passes: a pass records its changes as symbol
// nodes of an update tree (one section node per placed section, one piece node per piece,
// the changed symbol ranges of each piece in offset order), and the update run applies
// them in four phases: code (new contents and geometry), debug information, symbols, and
// sections with their relocations. Offsets translate through the tree.
#pragma once

#include "CM/CMList.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

struct OBModel;
struct OBRelocation;
class OBSection;
class OBSectionSub;
class OBSymbol;
struct OBStartSection;
struct OTFuncOpt;
struct OTOffInf;
struct OTStackInfo;
struct OTSubOpt;
struct OTSymOpt;
struct OTTables;

// Symbol node flags.
enum : uint32_t {
  OT_NODE_ADDED = 0x80000000u, // made by addSymNode
  OT_NODE_STARTED = 0x20,      // new start computed
  OT_NODE_DELETED = 0x80,
  OT_NODE_FILL = 0x100,
  OT_NODE_GAP_EDITS = 0x40000,
};

// One replaced byte range inside a symbol node.
struct OTUdEditCode {
  uint8_t bytes[18] = {};
  uint8_t kind = 0; // 1 removed, 2 replaced, 4 inserted
  uint32_t newSize = 0, oldSize = 0, offset = 0;
  uint32_t flags = 0; // bit 0: an alignment-gap edit of the code phase
  const OTOffInf *item = nullptr; // the gap's code item, for a gap edit
};

struct OTUdSubNode;
struct OTUdSectNode;

struct OTUdSymNode {
  uint32_t oldStart = 0, flags = 0, oldSize = 0, newStart = 0, newSize = 0;
  OTUdSubNode *piece = nullptr;
  CMPosition symbol = nullptr;
  std::vector<OTUdEditCode> edits; // by offset
  uint32_t oldEnd() const { return oldStart + oldSize; }
};

struct OTUdSubNode {
  uint32_t newOffset = 0, newSize = 0, oldOffset = 0, oldSize = 0;
  OBSectionSub *piece = nullptr;
  CMPosition piecePosition = nullptr;
  OTUdSectNode *section = nullptr;
  std::vector<std::unique_ptr<OTUdSymNode>> changes; // key (old start) order

  // The node with the greatest old start at or below the offset (the last of equal keys).
  OTUdSymNode *findFloor(uint32_t offset) const;
  // The node before this one in key order, or null.
  OTUdSymNode *previous(const OTUdSymNode *node) const;
  size_t indexOf(const OTUdSymNode *node) const;
};

struct OTUdSectNode {
  uint64_t newAddress = 0, oldAddress = 0;
  uint32_t newSize = 0, oldSize = 0;
  OBSection *section = nullptr;
  OBStartSection *entry = nullptr;
  uint32_t overlayGroup = 0, overlayNumber = 0;
  bool followsInGroup = false, processed = false;
  std::vector<std::unique_ptr<OTUdSubNode>> pieces; // key (old offset) order
};

// What the passes and phases work on: the model, the optimiser's tables and the family.
struct OTOptContext {
  OBModel &model;
  OTTables &tables;
  uint32_t family;
  OTStackInfo *stack = nullptr;
  // The relocations of each piece in offset order (built once per run).
  std::map<const OBSectionSub *, std::vector<CMPosition>> relocationIndex;
  const std::vector<CMPosition> &relocationsOf(const OBSectionSub *piece);
  // Pieces that relocations reach through a section symbol in a way the section phase
  // cannot revise (no section-relative constant records the term): their offsets are fixed.
  std::map<const OBSectionSub *, bool> sectionReferenced;
  // The offsets that the revisable section-symbol terms point at, per piece, in order.
  std::map<const OBSectionSub *, std::vector<std::pair<uint32_t, const OBRelocation *>>>
      sectionTargets;
  // A section-symbol term points into [start, start + size) of the piece from a relocation
  // that `ignore` does not pass over.
  bool sectionTargetIn(const OBSectionSub *piece, uint32_t start, uint32_t size,
                       const std::function<bool(const OBRelocation &)> &ignore = {}) const;
  void indexRelocations();
  // The program's entry address, when the entry option gave one.
  bool entryKnown = false;
  uint64_t entryAddress = 0;
};

// The tree utility of a run: the end-address switch and the current offset record.
class OTUdTreeUtility {
public:
  virtual ~OTUdTreeUtility() = default;
  virtual void reset() {}
  // Displacement of an offset inside a node with code edits; 0 when the node has none.
  virtual int adjustByEditCode(OTUdSymNode &node, int &sign, uint32_t &delta, uint32_t offset);
  // An edit wholly before the offset moves it, except a gap edit at the offset whose code
  // item is the one being translated or follows it in its chain: the item stays in front of
  // the gap's new bytes.
  bool movesOffset(const OTUdEditCode &edit, uint32_t offset) const;
  bool endAddress = false;
  const OTOffInf *currentOffinf = nullptr;
  const OTSubOpt *currentPortion = nullptr; // the portion whose chain holds currentOffinf
};

class OTUdTree {
public:
  explicit OTUdTree(OTOptContext &context, OTUdTreeUtility &utility)
      : context(context), utility(utility) {}
  virtual ~OTUdTree() = default;

  // The new start from the node before it (the gap between them keeps its length).
  virtual uint32_t setNewStart(OTUdSymNode &node);
  virtual void resetContext() {}
  virtual void build();
  virtual void prepare() {}
  // Translation of an offset inside or after a node whose start displacement is in
  // (sign, delta): 1 translated, 0 not translatable, -1 inside deleted code.
  virtual int adjustInNode(OTUdSubNode *&pos, int &sign, uint32_t &delta, uint32_t offset,
                           OTUdSymNode &node) = 0;
  virtual int adjustInDeleted(OTUdSymNode &, int &, uint32_t &, uint32_t) { return -1; }
  // The new place of a piece offset: 1, 0 (beyond the piece; pos := null) or -1 (deleted).
  virtual int translate(OTUdSubNode *&pos, int &sign, uint32_t &delta, uint32_t offset);
  // The place `distance` bytes from `offset` in the piece at pos, which may lie in another
  // piece or section: pos receives the target's piece and (sign, delta) the displacement of
  // the target's absolute address. 1, 0 (in no section or piece, or beyond the address
  // range), -1 (deleted code; the displacement is still absolute) or -2 (another overlay
  // group; pos := null).
  int translateAcross(OTUdSubNode *&pos, int &sign, uint32_t &delta, uint32_t offset,
                      int32_t distance);
  // VT and QK500: the place of an alignment gap in front of `function`, which belongs to
  // the code of the last live function before it in its piece; moves with that function's
  // node. Without such a node the offset translates as any other.
  int translateByPrecedingFunc(OTUdSubNode *&pos, int &sign, uint32_t &delta, uint32_t offset,
                               const OBSymbol *function);

  OTUdSectNode *findSectNode(const OBSection *section) const;
  OTUdSubNode *findSubNode(const OTUdSectNode &sect, const OBSectionSub *piece) const;
  OTUdSubNode *findSubNode(const OBSectionSub *piece) const;
  OTUdSymNode *findSymNode(const OTUdSubNode &sub, CMPosition symbol) const;
  OTUdSymNode *addSymNode(CMPosition symbol);
  bool hasChanges() const;
  void setNewStartFromPrev(OTUdSymNode &node) const;
  uint32_t getNewAddress(const OTUdSubNode &sub, uint32_t offset) const;
  uint32_t getNewLength(const OTUdSubNode &sub, uint32_t oldStart, uint32_t oldLength,
                        uint32_t newStart) const;
  static int mergeDelta(int &sign, uint32_t &delta, uint32_t grow, uint32_t shrink);
  static void startDisplacement(const OTUdSymNode &node, int &sign, uint32_t &delta);
  static uint32_t applyDelta(uint32_t offset, int sign, uint32_t delta) {
    return sign < 0 ? offset - delta : offset + delta;
  }

  OTOptContext &context;
  OTUdTreeUtility &utility;
  std::vector<std::unique_ptr<OTUdSectNode>> sections; // build order
  std::map<const OBSectionSub *, OTUdSubNode *> pieceNodes;

private:
  // The section nodes by old address (build order among equal addresses).
  const std::vector<OTUdSectNode *> &sectionsByAddress();
  std::vector<OTUdSectNode *> byAddress;
  std::map<const OTUdSectNode *, size_t> addressRank; // place in byAddress
  // The functions of each piece in value order (made on first use).
  std::map<const OBSectionSub *, std::vector<CMPosition>> pieceFunctions;
  bool functionsListed = false;
};

// The tree of the unreferenced-symbol pass (all families).
class OTURUdTree : public OTUdTree {
public:
  using OTUdTree::OTUdTree;
  int adjustInNode(OTUdSubNode *&pos, int &sign, uint32_t &delta, uint32_t offset,
                   OTUdSymNode &node) override;
};

// One phase of an update run.
class OTUdBase {
public:
  virtual ~OTUdBase() = default;
  virtual void execute(OTUdTree &tree) = 0;
};

// A pass of the optimiser: records its changes in the tree of the run.
class OTOptBase {
public:
  virtual ~OTOptBase() = default;
  virtual void optimize(OTUdTree &) {}
};

// One pass run: the tree, the pass and the phases in the order code, debug, symbol,
// section. Without a recorded change no phase runs.
class OTUdControl {
public:
  std::unique_ptr<OTUdTree> tree;
  std::vector<std::unique_ptr<OTOptBase>> passes;
  std::vector<std::unique_ptr<OTUdBase>> phases;
  void run();
};

// The code phase: node sizes and starts, new piece contents, piece offsets, section sizes
// and the addresses of sections that follow one another in a start group.
class OTUdPhase1 : public OTUdBase {
public:
  explicit OTUdPhase1(uint8_t fill) : fillByte(fill) {}
  void execute(OTUdTree &tree) override;
  virtual void sizeNode(OTUdTree &tree, OTUdSymNode &node) = 0;
  // Before the nodes of a piece are sized: nodes whose alignment gaps must be recomputed.
  virtual void beforeSizing(OTUdTree &, OTUdSubNode &) {}
  virtual void afterSizing(OTUdTree &, OTUdSubNode &) {}
  // The node's old bytes with its edits applied, written at w.
  virtual void writeNodeCode(OTUdSymNode &node, uint32_t &w, const class OBObject &old,
                             std::vector<uint8_t> &bytes);
  // Consecutive deleted nodes of a data piece keep the alignment of what follows them.
  void deleteRun(OTUdTree &tree, OTUdSymNode &first, OTUdSymNode &last);
  // The alignment that a deleted run keeps for what follows it in the piece.
  static uint32_t runAlignment(OTUdTree &tree, const OTUdSubNode &sub);
  void mergeDeletedRun(OTUdTree &tree, OTUdSymNode &node);
  virtual void deleteOffinf(OTUdTree &tree, OTUdSymNode &node);
  uint32_t totalNewBytes = 0, totalOldBytes = 0;

private:
  void layOutSection(OTUdTree &tree, OTUdSectNode &sect);
  void layOutPiece(OTUdTree &tree, OTUdSubNode &sub, OTUdSubNode *next);
  void writePiece(OTUdSubNode &sub);
  uint8_t fillByte;
};

// The symbol phase: values and sizes after the changes; deleted symbols get the
// optimiser-delete mark and message 4.
class OTUdSymPhase : public OTUdBase {
public:
  void execute(OTUdTree &tree) override;
  void updateSymbol(OTUdTree &tree, OBSymbol &symbol, CMPosition position);
  bool onDeletedNode(OTUdTree &tree, OTUdSymNode &node, OBSymbol &symbol, OTSymOpt *symOpt);
  // The address constants "symbol + offset" into the symbol's code follow its changes
  // (message 5 names each changed one); the symbol still has its old value.
  void updateLCONST(OTUdTree &tree, OTUdSubNode &sub, OBSymbol &symbol, OTSymOpt &symOpt);
  // The offsets a function keeps from its start (calls of its stack record, stack
  // accesses, forbidden ranges) follow its changes.
  void updateFunctionTables(OTUdTree &tree, OTUdSubNode &sub, OBSymbol &symbol, OTSymOpt &symOpt);
  // VT: the function's jump tables follow the code of their pieces (internal error 8171 for
  // a table whose place does not translate).
  void updateJump_Table(OTUdTree &tree, OTFuncOpt *function, const OBSymbol *symbol);

private:
  std::map<const OBSymbol *, struct OTSniOwn *> sniOwners; // of the run's stack records
};

// The section phase: portions, relocations, piece offsets and sizes, section addresses and
// sizes and the start entries.
class OTUdSecPhase : public OTUdBase {
public:
  void execute(OTUdTree &tree) override;
  // Default: a relocation in deleted code goes with it.
  virtual int resolveRelocation(OTUdTree &, OTUdSubNode *, OBRelocation &) { return -1; }
  virtual void updateRelocations(OTUdTree &tree, OTUdSubNode &sub);
  void updateRelocation(OTUdTree &tree, OTUdSubNode &sub);
  void updatePortion(OTUdTree &tree, OTUdSubNode &sub);
  // The code items of the piece's portions move with the code, so that the next pass finds
  // them where they now are; an item in removed code is deleted with it.
  void updateOffinf(OTUdTree &tree, OTUdSubNode &sub);
  // Section-symbol terms into the piece: their addends follow the code.
  void updateSconst(OTUdTree &tree, OTUdSubNode &sub);
};
