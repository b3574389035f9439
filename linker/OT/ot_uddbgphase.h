// The debug phase of an update run: the DWARF tables follow the code the pass moved or
// removed (entries, public names, line rows, frame entries, address ranges and the
// addends of the debug relocations).
#pragma once

#include "OT/ot_udtree.h"

#include <map>
#include <set>

struct OBRelocation;
class DWMain;
class DWManager;
struct DWLine;

class OTUdDbgPhase : public OTUdBase {
public:
  void execute(OTUdTree &tree) override;
  // The rows of one line program follow the code.
  virtual void updateLineList(OTUdTree &tree, DWLine &program);
  // The deletion pass's rule: a row beyond its piece ends the update of its line program
  // (internal error 8141 under the investigate key "DW_ERROR_OUT" 0); the other passes
  // leave such a row as it is and go on.
  bool stopAtUntranslatableRow = false;

protected:
  // Where a relocation points: the piece node of its symbol (null when that piece did not
  // change or is no code or data piece) and the old piece offset of its target.
  struct Target {
    OTUdSubNode *sub = nullptr;
    bool sectionSymbol = false;
    uint32_t base = 0;   // the symbol's old offset (0 for a section symbol)
    int64_t addend = 0;  // of the first item
    CMPosition symbol = nullptr;
    uint32_t size = 0; // the symbol's
    uint32_t at() const { return uint32_t(int64_t(base) + addend); }
  };
  Target targetOf(OTUdTree &tree, const OBRelocation *relocation) const;
  // The new offset of an old one: 1 (to is set), 0 not translatable, -1 in removed code.
  // With end set the offset is an end address: the start of removed code maps to where
  // the code after it now begins.
  static int newOffset(OTUdTree &tree, OTUdSubNode *sub, uint32_t offset, bool end, uint32_t &to);

private:
  // Reads the tables of the modules that describe changed code; false after a message.
  bool prepareTables(OTUdTree &tree, DWMain &dw);
  void walkInformation(OTUdTree &tree, DWMain &dw);
  void updateFrames(OTUdTree &tree, DWMain &dw);
  void updateAranges(OTUdTree &tree, DWManager &piece);
  // ".debug_ranges" entries that covered only removed code become empty ranges (offsets
  // into the section stay as they are).
  void updateRanges(OTUdTree &tree, DWManager &piece);
  // ".debug_loc" entries whose code was removed become empty at the place it was.
  void updateLocations(OTUdTree &tree, DWManager &piece);
  // Both addresses name the piece offset `to` through the piece's section symbol; false
  // when the piece has none or the place is address 0 (two zeros end a list).
  bool emptyEntry(OTUdTree &tree, OTUdSubNode &sub, uint32_t to, OBRelocation &begin,
                  OBRelocation &end);
  // The section symbol of the piece, null when it has none.
  CMPosition sectionSymbolOf(OTUdTree &tree, const OTUdSubNode &sub);
  // A range [start, start + length) relative to the relocation's target after the
  // changes inside it; false when nothing of it is left.
  bool updateRange(OTUdTree &tree, const Target &t, OBRelocation &r, uint32_t start,
                   uint32_t &length);
  void updateAddends(OTUdTree &tree, DWMain &dw);
  // The new target of a relocation and the new offset of its symbol (0 for a section
  // symbol); false: leave it.
  bool newTarget(OTUdTree &tree, const Target &t, uint32_t &to, uint32_t &newBase) const;

  std::set<const OBRelocation *> settled; // addends already set by a table walk
  std::set<DWManager *> touched;          // debug pieces that describe changed code
  std::map<const OTUdSubNode *, CMPosition> sectionSymbols;
};
