// The debug tables follow code that grows or shrinks inside a function: its line rows, its
// frame entry, its address-range tuple and every debug address behind the change.
#include "DW/DWMain.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "DW/DWDefs.h"
#include "OB/OBModel.h"
#include "OB/OBRelocationList.h"
#include "OB/OBSymbolList.h"

#include <cstdio>

using namespace dw;

namespace {
// Gives null for a null piece and for one that is not a DWManager, so callers can filter a list by
// testing the result.
DWManager *manager(OBSectionSub *piece) {
  return dynamic_cast<DWManager *>(piece);
}

void load(DWManager *d) {
  d->dm_bytes.resize(d->ss_contents ? d->ss_contents->getSize() : 0);
  if (!d->dm_bytes.empty())
    d->ss_contents->getAt(0, uint32_t(d->dm_bytes.size()), d->dm_bytes.data());
}

// Resolves the symbol of the relocation's first item. An undefined symbol with a chain is replaced
// by the one the chain leads to, one step only, so it can be compared with the defining symbol.
const OBSymbol *boundSymbol(const OBRelocation *r) {
  if (!r->items)
    return nullptr;
  const OBSymbol *s = OBSymbolList::at(r->items[0].symbol);
  if (s && s->sy_shndx == SHN_UNDEF && s->sy_chain)
    s = OBSymbolList::at(s->sy_chain);
  return s;
}

// The absolute address of an offset of a piece, for the traces.
uint64_t addressOf(const OBSectionSub *piece, uint32_t offset) {
  return piece->sb_address + offset;
}
} // namespace

// Finds the STT_SECTION symbol whose sy_piece is this piece's position in m.pieces. A piece not in
// that list has a null position, which stops the loop before its first step and gives null.
CMPosition DWMain::pieceSectionSymbol(const OBSectionSub *piece) const {
  OBModel &m = obModel();
  CMPosition position = m.pieces.find(piece);
  for (CMPosition p = m.symbols.list().getHeadPosition(); p && position; p = p->next) {
    checkInterrupt();
    const OBSymbol *s = OBSymbolList::at(p);
    if (s && s->getType() == STT_SECTION && s->sy_sectionKind == 0 && s->sy_piece == position)
      return p;
  }
  return nullptr;
}

void DWMain::traceCodeEdit(const char *title, const OBSectionSub *piece, const OBSymbol *symbol,
                           uint32_t subOffset, uint32_t offset) const {
  std::printf("\n%s\n", title);
  std::printf("  p_SecSubPos = %s(%#llx)\n", piece->getName(),
              static_cast<unsigned long long>(piece->sb_address));
  std::printf("  p_SymPos = %s(%#x)\n", symbol->getName(), symbol->sy_valueLow);
  std::printf("  p_SubOffset = %#x(%#llx)\n", subOffset,
              static_cast<unsigned long long>(addressOf(piece, subOffset)));
  std::printf("  p_Offset = %#x(%#llx)\n", offset,
              static_cast<unsigned long long>(addressOf(piece, offset)));
}

// Turns a size change into one insertion or deletion at the end of the part both sizes share. With
// offset 0x10, growth from 2 to 4 inserts 2 bytes at 0x12, and shrinking from 4 to 2 deletes 2
// bytes at 0x12.
int DWMain::optChangeForVod(OBSectionSub *piece, OBSymbol *symbol, uint32_t subOffset,
                            uint32_t offset, uint32_t beforeSize, uint32_t afterSize) {
  if (!piece || !symbol)
    CM_INTERNAL_ERROR(3504, "parameter error.", "(DWMain::optChangeForVod)");
  if (investigate("DW", 10)) {
    traceCodeEdit("optChangeForVod", piece, symbol, subOffset, offset);
    std::printf("  p_BeforeSize = %#x\n  p_AfterSize = %#x\n", beforeSize, afterSize);
  }
  if (beforeSize == afterSize)
    return 1;
  // Only the outermost call clears dm_editing: optInsert, called from here, finds it set and
  // leaves it set until the whole edit is over.
  bool outer = !dm_editing;
  dm_editing = true;
  if (!expandSpecifiedSection(symbol->sy_module)) {
    if (outer)
      dm_editing = false;
    return 1;
  }
  if (!dm_info.il_entries.empty()) {
    if (afterSize > beforeSize)
      optInsert(piece, symbol, subOffset, offset + beforeSize, afterSize - beforeSize);
    else
      optDelete(piece, symbol, subOffset, offset + afterSize, beforeSize - afterSize, 0);
  }
  if (outer)
    dm_editing = false;
  return 1;
}

int DWMain::optInsert(OBSectionSub *piece, OBSymbol *symbol, uint32_t subOffset,
                      uint32_t offset, uint32_t size) {
  checkInterrupt();
  if (!piece || !symbol)
    CM_INTERNAL_ERROR(3521, "parameter error.", "(DWMain::optInsert)");
  if (investigate("DW", 10)) {
    traceCodeEdit("optInsert", piece, symbol, subOffset, offset);
    std::printf("  p_Size = %#x\n", size);
  }
  DWStackInsertion record;
  record.piece = piece;
  record.symbol = symbol;
  record.subOffset = subOffset;
  record.offset = offset;
  record.objectSize = size;
  record.stackMode = 2;
  bool outer = !dm_editing;
  dm_editing = true;
  int result = optInsertStack(record);
  if (outer)
    dm_editing = false;
  return result;
}

int DWMain::optInsertStack(const DWStackInsertion &r) {
  checkInterrupt();
  if (!r.piece || !r.symbol)
    CM_INTERNAL_ERROR(3505, "parameter error.", "(DWMain::optInsertStack)");
  if (investigate("DW", 10)) {
    traceCodeEdit("optInsertStack", r.piece, r.symbol, r.subOffset, r.offset);
    std::printf("  p_ObjSize = %#x\n", r.objectSize);
    std::printf("  p_ulRtsOffset = %#x(%#x)\n", r.rtsOffset, r.symbol->sy_valueLow + r.rtsOffset);
    for (const DWStackRegister &reg : r.registers)
      std::printf("    l_Reg->regNo = %#x(0x%x)    l_Reg->regSiz = %#x\n", reg.regNo, reg.regNo,
                  reg.regSiz);
    std::printf("  p_StackOffset = %#x\n  p_StackSize = %#x\n  p_StackMode = %#x\n",
                r.stackOffset, r.stackSize, r.stackMode);
  }
  // Only the plain insertion is modelled: saved registers and stack frames that the
  // inserted code would open are not described.
  if (!r.registers.empty() || r.stackSize != 0 || r.stackMode != 2)
    CM_INTERNAL_ERROR(3505, "parameter error.", "(DWMain::optInsertStack)");
  if (r.objectSize == 0)
    return 1;
  editCode(true, r.piece, r.symbol, r.subOffset, r.offset, r.objectSize);
  return 1;
}

// Mode 0 cuts the bytes out through editCode; mode 1 hands the whole symbol to editDelete and uses
// the offsets only for the trace. A zero size returns before the mode is looked at.
int DWMain::optDelete(OBSectionSub *piece, OBSymbol *symbol, uint32_t subOffset,
                      uint32_t offset, uint32_t size, int mode) {
  checkInterrupt();
  if (!piece || !symbol || mode < 0 || mode >= 2)
    CM_INTERNAL_ERROR(3504, "parameter error.", "(DWMain::optDelete)");
  if (investigate("DW", 10)) {
    traceCodeEdit("optDelete", piece, symbol, subOffset, offset);
    std::printf("  p_Size = %#x\n  p_Mode = %#x\n", size, uint32_t(mode));
  }
  if (size == 0)
    return 1;
  if (mode == 1) {
    // The whole symbol goes: as a deletion of the symbol.
    return editDelete(symbol, nullptr);
  }
  editCode(false, piece, symbol, subOffset, offset, size);
  return 1;
}

// Rewrites .debug_info addends after a symbol's value changes. Only live relocations of the
// symbol's module that go through its piece's section symbol are candidates; without such a
// section symbol nothing is changed.
int DWMain::optUpdateEquVod(OBSymbol *symbol, uint32_t beforeValue, uint32_t afterValue) {
  checkInterrupt();
  if (!symbol)
    CM_INTERNAL_ERROR(3524, "parameter error.", "(DWMain::optUpdateEquVod)");
  if (investigate("DW", 10))
    std::printf("\noptUpdateEquVod\n  p_SymPos = %s(%#x)\n  p_BeforeVal = %#x\n"
                "  p_AfterVal = %#x\n",
                symbol->getName(), symbol->sy_valueLow, beforeValue, afterValue);
  if (beforeValue == afterValue)
    return 1;
  // A relocation through the symbol itself already follows its new value when it is
  // solved; only an address written as the section symbol plus the old value is changed
  // here, else the move would count twice.
  OBSectionSub *piece = symbol->sy_sectionKind == 0 ? OBSectionSubList::at(symbol->sy_piece) : nullptr;
  CMPosition section = piece ? pieceSectionSymbol(piece) : nullptr;
  if (!section)
    return 1;
  // Addends through the section symbol count from the piece's start, so both values are made
  // relative to it. With base 0x8000, a move from 0x8010 to 0x8014 turns addend 0x10 into 0x14.
  uint32_t base = uint32_t(piece->sb_address);
  OBModel &m = obModel();
  for (CMPosition p = m.debugRelocations.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBRelocation *x = OBRelocationList::at(p);
    DWManager *d = manager(OBSectionSubList::at(x->piece));
    if ((x->status & 1) || !x->items || !d || d->ss_module != symbol->sy_module ||
        sectionKind(d->getName()) != KIND_INFO || x->items[0].symbol != section)
      continue;
    if (uint32_t(x->items[0].addend) == beforeValue - base) {
      x->items[0].addend = int32_t(afterValue - base);
      dm_codeMoved = true;
    }
  }
  return 1;
}

// Works in two passes: the first edits line rows, the frame entry and range tuples piece by piece,
// the second moves relocation addends. The order matters, because the first pass computes
// positions from addends that must still describe the code before the edit.
void DWMain::editCode(bool insert, OBSectionSub *piece, OBSymbol *symbol, uint32_t subOffset,
                      uint32_t offset, uint32_t size) {
  OBModel &m = obModel();
  if (!expandSpecifiedSection(symbol->sy_module))
    return;
  // A negative entry, meaning no info entry for the symbol, leaves line rows and frame entries
  // alone, while range tuples and addends are still adjusted.
  int32_t entry = dm_info.il_entries.empty() ? -1 : findInfoForSymbol(symbol, false);
  uint8_t type = symbol->getType();
  bool function = type == STT_FUNC || type == 14;
  // Where the edit lies behind the symbol's start, and its address.
  uint32_t behind = offset >= subOffset ? offset - subOffset : 0;
  uint32_t address = symbol->sy_valueLow + behind;
  CMPosition section = pieceSectionSymbol(piece);
  for (CMPosition p = m.debugPieces.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    DWManager *d = manager(OBSectionSubList::at(p));
    if (!d || d->ss_module != symbol->sy_module)
      continue;
    int kind = sectionKind(d->getName());
    if (entry >= 0 && kind == KIND_LINE && function) {
      // The first live relocation that refers to the function picks the row; the break then keeps
      // the edit from being applied twice in one piece.
      for (const OBRelocation *x : d->dm_relocations) {
        if ((x->status & 1) || !refersTo(x, symbol))
          continue;
        if (!expandCodePiece(d))
          return;
        int32_t row = dm_lines.searchLine(d, x);
        if (row >= 0)
          dm_lines.updateLine(insert ? 1 : 0, false, symbol, row, address, size);
        if (investigate("DW_LIN", 1))
          dm_lines.dump();
        break;
      }
    }
    if (entry >= 0 && kind == KIND_FRAME && function) {
      for (const OBRelocation *x : d->dm_relocations) {
        if ((x->status & 1) || !refersTo(x, symbol))
          continue;
        if (!expandCodePiece(d))
          return;
        int32_t fde = dm_frames.findFde(d, x);
        if (fde >= 0 && x->items) {
          // The frame entry starts at symbol plus addend. An edit 0x20 behind the symbol with
          // addend 8 lies at 0x18 in the entry; a negative result lies before the entry and is
          // skipped.
          int64_t at = int64_t(behind) - x->items[0].addend;
          if (at >= 0 && !dm_frames.editFde(fde, insert, uint32_t(at), size) &&
              investigate("DW_FRA", 1))
            std::printf("frame entry of %s: instructions left as they were\n",
                        symbol->getName());
        }
        break;
      }
    }
    if (kind == KIND_ARANGES)
      editArange(d, insert, symbol, section, subOffset, offset, size);
  }
  // The debug addresses behind the edit, through the symbol or its piece's section symbol.
  for (CMPosition p = m.debugRelocations.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBRelocation *x = OBRelocationList::at(p);
    DWManager *d = manager(OBSectionSubList::at(x->piece));
    if ((x->status & 1) || !x->items || !d || d->ss_module != symbol->sy_module)
      continue;
    const OBSymbol *s = boundSymbol(x);
    CMPosition first = x->items[0].symbol;
    int64_t start;
    if (s == symbol)
      start = subOffset;
    else if (section && first == section)
      start = 0;
    else
      continue;
    // Both kinds of reference become an offset of the piece, comparable with the edit. With the
    // symbol at 0x100, addend 0x20 through it and addend 0x120 through the section symbol both
    // give 0x120; start is taken off again before storing.
    int64_t target = start + x->items[0].addend;
    int64_t moved = dwMovedOffset(insert, subOffset, offset, size, target);
    if (moved != target) {
      x->items[0].addend = int32_t(moved - start);
      dm_codeMoved = true;
    }
  }
  dm_codeMoved = true;
  if (investigate("DW_ARA", 1))
    dm_aranges.dump();
}

// Resizes the address-range tuple that covers the symbol. Its relocation is only read here; moving
// the addend is left to editCode's later pass.
void DWMain::editArange(DWManager *d, bool insert, const OBSymbol *symbol, CMPosition section,
                        uint32_t subOffset, uint32_t offset, uint32_t size) {
  DWArangeSubList &tuples = dm_aranges.tuples;
  for (const OBRelocation *x : d->dm_relocations) {
    if ((x->status & 1) || !x->items ||
        !(boundSymbol(x) == symbol || (section && x->items[0].symbol == section)))
      continue;
    // Parsed on the first matching relocation, because findTuple needs the tuples to exist.
    if (!d->isExpanded()) {
      d->dm_kind = KIND_ARANGES;
      load(d);
      if (!dm_aranges.createArange(d))
        return;
    }
    int32_t i = tuples.findTuple(x);
    if (i < 0)
      continue;
    DWArangeSub &t = tuples.al_tuples[size_t(i)];
    int64_t start = (boundSymbol(x) == symbol ? int64_t(subOffset) : 0) + x->items[0].addend;
    // A tuple ending exactly at the symbol's start belongs to the code before it and is passed
    // over below, unless it is empty and starts there too.
    int64_t end = start + t.size;
    // The tuple that holds the symbol's code.
    if (start > subOffset || end < int64_t(subOffset) || (end == subOffset && start != end))
      continue;
    if (insert) {
      if (offset >= start && offset <= end)
        t.addSize(size);
      continue;
    }
    // Mapping both ends also handles cuts that reach over the tuple's edge. For a tuple from 0x100
    // to 0x140, removing 8 bytes at 0x110 gives an end of 0x138 and a size of 0x38.
    int64_t newStart = dwMovedOffset(false, subOffset, offset, size, start);
    int64_t newEnd = dwMovedOffset(false, subOffset, offset, size, end);
    t.size = uint32_t(newEnd - newStart);
  }
}

// Maps an offset of the piece from before the edit to after it. On insertion, a target exactly at
// the edit moves only if it lies behind the symbol's start, so code put at a function's first byte
// stays inside the function: with subOffset, offset and target all 0x100, the target stays.
int64_t dwMovedOffset(bool insert, uint32_t subOffset, uint32_t offset, uint32_t size,
                      int64_t target) {
  if (insert)
    return target > offset || (target == offset && subOffset < target) ? target + size : target;
  if (target <= offset)
    return target;
  // Removed places collapse onto the cut. Deleting 8 bytes at 0x110 sends 0x114 and 0x118 to
  // 0x110, and 0x120 to 0x118.
  return target >= int64_t(offset) + size ? target - size : offset;
}
