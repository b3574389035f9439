/*
 * Evaluates relocation expressions on a stack of 32-bit values. The edit methods fetch symbol,
 * section and place values from the model into vi_ fields, the op methods push those or combine
 * the top operands, and the check methods test the result without removing it. Arithmetic wraps at
 * 32 bits, and errors are reported with the module, section and input offset of the place
 * concerned. The current piece and its list must be set before the place, the names or a message
 * are asked for.
 */
#include "OB/OBVodSolve.h"

#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbolList.h"

#include <climits>
#include <cstdio>
#include <new>

// Code copied from ROM runs at its RAM address, so values are computed with the RAM partner. Null
// and unmapped pieces come back unchanged.
const OBSectionSub *obPlacedPiece(const OBSectionSub *piece) {
  if (piece && piece->sb_romSection == OB_ROMRAM_ROM && piece->sb_ramPartner)
    return static_cast<const OBSectionSub *>(piece->sb_ramPartner);
  return piece;
}

namespace {
// A section mapped from ROM to RAM stands for its RAM section.
const OBSectionBase *ramSection(const OBSection *section) {
  if (section->sb_romSection == OB_ROMRAM_ROM && section->sb_ramPartner)
    return section->sb_ramPartner;
  return section;
}
} // namespace

// ---- value fetching ----

OBSectionSub *OBVodInformation::currentPiece(const char *function) const {
  // The list is required along with the piece, although only the piece is returned.
  OBSectionSub *piece = OBSectionSubList::at(vi_piece);
  if (!piece || !vi_pieces)
    CM_INTERNAL_ERROR(7610, "Illegal pointer", function);
  return piece;
}

int OBVodInformation::editSymbolValue() {
  OBSymbol *s = OBSymbolList::at(vi_symbol);
  if (!s)
    CM_INTERNAL_ERROR(7610, "Illegal pointer", "editSymbolValue()");
  // A deleted symbol counts as 0 and skips the overlay check.
  if (s->isDeleted()) {
    vi_symbolValue = 0;
    vi_symbolOther = 0;
    return 1;
  }
  if (!vi_pieces || !vi_pieces->isDebug())
    checkSymbolOverLaySymbol(vi_symbol);
  OBModel &model = obModel();
  if (s->getType() == STT_SECTION) {
    // A section symbol takes its address from its own piece, looked up in the list for its section
    // kind, so a mapped ROM piece yields the RAM address. Other kinds have no list and end in the
    // internal error.
    const OBSectionSubList *list = s->sy_sectionKind == 0   ? &model.pieces
                                   : s->sy_sectionKind == 1 ? &model.debugPieces
                                                            : nullptr;
    OBSectionSub *piece = list ? OBSectionSubList::at(s->sy_piece) : nullptr;
    if (!piece)
      CM_INTERNAL_ERROR(7610, "Illegal pointer", "editSymbolValue()");
    vi_symbolValue = static_cast<int32_t>(obPlacedPiece(piece)->sb_address);
  } else {
    vi_symbolValue = static_cast<int32_t>(s->getValue());
  }
  vi_symbolOther = model.symbols.getOther(s);
  return 1;
}

int OBVodInformation::editLocationCounter() {
  OBSectionSub *piece = currentPiece("editLocationCounter()");
  // A piece placed at 0x1000 with offset 0x24 gives the place 0x1024.
  vi_place = static_cast<uint32_t>(obPlacedPiece(piece)->sb_address) + vi_offset;
  return 1;
}

int OBVodInformation::editSectionAddr() {
  OBSymbol *s = OBSymbolList::at(vi_symbol);
  if (!s)
    CM_INTERNAL_ERROR(7610, "Illegal pointer", "editSectionAddr()");
  // The section's own address, even if it is mapped to RAM; editSectionAddr2() gives the RAM
  // address instead.
  vi_sectionAddress = static_cast<uint32_t>(s->getSection()->sb_address);
  return 1;
}

int OBVodInformation::editSectionAddr2() {
  OBSymbol *s = OBSymbolList::at(vi_symbol);
  if (!s)
    CM_INTERNAL_ERROR(7610, "Illegal pointer", "editSectionAddr2()");
  vi_sectionAddress = static_cast<uint32_t>(ramSection(s->getSection())->sb_address);
  return 1;
}

int OBVodInformation::editSectionSize() {
  OBSymbol *s = OBSymbolList::at(vi_symbol);
  if (!s)
    CM_INTERNAL_ERROR(7610, "Illegal pointer", "editSectionSize()");
  vi_sectionSize = s->getSection()->sb_size;
  return 1;
}

int OBVodInformation::editSectionName() {
  const char *name = currentPiece("editSectionName()")->getName();
  if (!name)
    CM_INTERNAL_ERROR(7612, "Illegal pointer", "editSectionName()");
  vi_sectionName = name;
  return 1;
}

int OBVodInformation::editModuleName() {
  OBModule *m = OBModuleList::at(vi_module);
  if (!m)
    CM_INTERNAL_ERROR(7610, "Illegal pointer", "editModuleName()");
  vi_moduleName = m->getName() ? m->getName() : "";
  return 1;
}

// Returns 0 only after message 2311, which warns of a reference between two overlays that share
// memory. editSymbolValue() ignores the result, so the value is still computed.
int OBVodInformation::checkSymbolOverLaySymbol(CMPosition symbol) {
  if (vi_pieces && vi_pieces->isDebug())
    return 1;
  const OBSymbol *s = OBSymbolList::at(symbol);
  if (!s)
    CM_INTERNAL_ERROR(7610, "Illegal pointer", "checkSymbolOverLaySymbol()");
  // A symbol with link status 1 stands for the one it is chained to; a single step is followed.
  if (s->sy_linkStatus == 1) {
    s = OBSymbolList::at(s->sy_chain);
    if (!s)
      CM_INTERNAL_ERROR(7611, "Illegal position", "checkSymbolOverLaySymbol()");
  }
  if (!s->sy_piece || s->sy_sectionKind != 0)
    return 1;
  // The referring piece first: outside an overlay group it decides without the target.
  const OBSectionSub *referring = currentPiece("checkSymbolOverLaySymbol()");
  if (referring->sb_overlayGroup == 0)
    return 1;
  const OBSectionSub *target = OBSectionSubList::at(s->sy_piece);
  // Only pieces of the same group with different overlay numbers conflict. Group 1, number 1
  // referring to group 1, number 2 is reported; a reference to group 2 is not.
  if (target->sb_overlayGroup == 0 || target->sb_overlayGroup != referring->sb_overlayGroup ||
      target->sb_overlayNumber == referring->sb_overlayNumber)
    return 1;
  OBModule *m = OBModuleList::at(s->sy_module);
  CMString name = decodeSymbolName(s->getName(), m ? m->md_manglingKind : 0);
  CMMessage::putMessage(2311, referring->getName(), target->getName(), name.c_str());
  return 0;
}

// ---- the stack ----

void CMCalculatorLong32::push(int32_t value) {
  // cs_count is the depth and the vector's size the room available. Doubling relies on that size
  // being above zero.
  if (cs_count >= cs_items.size()) {
    try {
      cs_items.resize(cs_items.size() * 2);
    } catch (const std::bad_alloc &) {
      CMMessage::putMessage(3320);
      return;
    }
  }
  cs_items[cs_count++] = value;
}

// An empty stack yields 0, so an operator short of operands works with zeros and doesn't read
// outside the vector.
int32_t CMCalculatorLong32::pop() {
  return cs_count ? cs_items[--cs_count] : 0;
}

void CMCalculatorLong32::setTop(int32_t value) {
  if (cs_count)
    cs_items[cs_count - 1] = value;
}

namespace {
// Keeps the bit pattern: 0xFFFFFFFF becomes -1. The operations compute unsigned because signed
// overflow is undefined in C++.
int32_t wrap(uint32_t v) {
  return static_cast<int32_t>(v);
}
} // namespace

int CMCalculatorLong32::add() {
  uint32_t t = static_cast<uint32_t>(pop()), n = static_cast<uint32_t>(pop());
  push(wrap(n + t));
  return 1;
}

// The right operand was pushed last and comes off first: pushing 10, then 3 leaves 7.
int CMCalculatorLong32::subtract() {
  uint32_t t = static_cast<uint32_t>(pop()), n = static_cast<uint32_t>(pop());
  push(wrap(n - t));
  return 1;
}

int CMCalculatorLong32::bitAnd() {
  int32_t t = pop(), n = pop();
  push(t & n);
  return 1;
}

int CMCalculatorLong32::divide() {
  int32_t t = pop(), n = pop();
  // A zero divisor still leaves a result, 0, so the stack depth stays right; the return value
  // tells opDiv() to report it.
  if (t == 0) {
    push(0);
    return 0;
  }
  // INT_MIN / -1 does not fit: it wraps to INT_MIN as the other operations do.
  push(t == -1 ? wrap(0u - static_cast<uint32_t>(n)) : n / t);
  return 1;
}

int CMCalculatorLong32::modulo() {
  int32_t t = pop(), n = pop();
  if (t == 0) {
    push(0);
    return 0;
  }
  // Dividing INT_MIN by -1 overflows even for the remainder, which is 0 for any value.
  push(t == -1 ? 0 : n % t);
  return 1;
}

int CMCalculatorLong32::shiftLeft() {
  uint32_t t = static_cast<uint32_t>(pop());
  uint32_t n = static_cast<uint32_t>(pop());
  // C++ doesn't define shifts of 32 or more. A negative count becomes a large unsigned one and
  // gives 0 as well.
  push(t > 31 ? 0 : wrap(n << t));
  return 1;
}

int CMCalculatorLong32::shiftRight() {
  uint32_t t = static_cast<uint32_t>(pop());
  int32_t n = pop();
  // Larger counts leave just copies of the sign, as shifting bit by bit would: -8 gives -1 and 8
  // gives 0.
  if (t > 31)
    push(n < 0 ? -1 : 0);
  else
    push(n >> t);
  return 1;
}

// ---- the solver ----

int OBVodSolve::isIgnoredType(uint8_t) const {
  return 0;
}

// Clears what the previous relocation left behind. The piece list is cleared too, so
// currentPiece() raises its internal error until the list is set again.
void OBVodSolve::reset() {
  vi_type = 0;
  vi_symbol = nullptr;
  vi_addend = 0;
  vi_offset = 0;
  vi_place = 0;
  vi_pcBase = 0;
  vi_symbolValue = 0;
  vi_symbolOther = 0;
  vi_sectionAddress = 0;
  vi_sectionSize = 0;
  vi_sectionName = nullptr;
  vi_moduleName = nullptr;
  vi_pieces = nullptr;
  clearStack();
  ve_size = ve_width = ve_shift = 0;
  ve_bitMode = 0;
  ve_bitPosition = 0;
  ve_mask = 0;
}

// Symbol value plus addend: 0x1000 with addend -4 pushes 0xFFC.
int OBVodSolve::opSym() {
  editSymbolValue();
  push(wrap(static_cast<uint32_t>(vi_symbolValue) + static_cast<uint32_t>(vi_addend)));
  return 1;
}

int OBVodSolve::opMul() {
  uint32_t t = static_cast<uint32_t>(pop()), n = static_cast<uint32_t>(pop());
  push(wrap(n * t));
  return 1;
}

int OBVodSolve::opDiv() {
  // After the message the 0 pushed by divide() remains, so the expression can be carried on.
  if (!divide())
    putMessage(2331);
  return 1;
}

int OBVodSolve::opMod() {
  if (!modulo())
    putMessage(2331);
  return 1;
}

int OBVodSolve::opNeg() {
  push(wrap(0u - static_cast<uint32_t>(pop())));
  return 1;
}

int OBVodSolve::opNot() {
  push(~pop());
  return 1;
}

int OBVodSolve::opOr() {
  int32_t t = pop(), n = pop();
  push(t | n);
  return 1;
}

int OBVodSolve::opXor() {
  int32_t t = pop(), n = pop();
  push(t ^ n);
  return 1;
}

int OBVodSolve::opSctsize() {
  editSectionSize();
  push(wrap(vi_sectionSize));
  return 1;
}

int OBVodSolve::opScttop() {
  editSectionAddr();
  push(wrap(vi_sectionAddress));
  return 1;
}

// Both limits belong to the range: with -128 and 127 the value 128 is reported. The value stays on
// the stack, and an empty stack passes.
void OBVodSolve::checkSignedRange(int32_t low, int32_t high) {
  if (isEmpty())
    return;
  int32_t v = top();
  if (v < low || v > high)
    putMessage(2330);
}

// The value is compared as unsigned, so -1 counts as 0xFFFFFFFF and exceeds a maximum of 0xFFFF.
void OBVodSolve::checkUnsignedRange(uint32_t maximum) {
  if (!isEmpty() && static_cast<uint32_t>(top()) > maximum)
    putMessage(2330);
}

// The mask needs an alignment that is a power of two: for 4, 0x1002 & 3 is 2 and is reported. 0
// and 1 demand nothing.
void OBVodSolve::checkAlignment(uint32_t alignment) {
  if (!isEmpty() && alignment > 1 && (static_cast<uint32_t>(top()) & (alignment - 1)) != 0)
    putMessage(2332);
}

// Finds the first piece in the same section that came from the same module, which may be the given
// piece itself.
OBSectionSub *getTopSubInVod(const OBSectionSub *piece) {
  if (!piece || !piece->ss_module || !piece->getSection())
    return nullptr;
  OBSection *section = piece->getSection();
  for (CMPosition p = section->getHeadPosition(); p; p = p->next) {
    auto *candidate = static_cast<OBSectionSub *>(p->data);
    if (candidate && candidate->ss_module == piece->ss_module)
      return candidate;
  }
  return nullptr;
}

void OBVodSolve::putMessage(int id) {
  if (id != 2330 && id != 2331 && id != 2332)
    CM_INTERNAL_ERROR(7630, "Undefined error number", "putMessage()");
  // The offset as the input object had it: counted from its module's first piece.
  const OBSectionSub *piece = currentPiece("putMessage()");
  // If the module's first piece is at 0x100 and this one at 0x140, offset 8 is reported as
  // 00000048.
  uint32_t offset = vi_offset;
  if (const OBSectionSub *first = getTopSubInVod(piece))
    offset += static_cast<uint32_t>(piece->sb_address - first->sb_address);
  char text[16];
  std::snprintf(text, sizeof text, "%08x", offset);
  // These two set the name fields used in the message, so they must come before it.
  editModuleName();
  editSectionName();
  CMMessage::putMessage(id, vi_moduleName, vi_sectionName, text);
}
