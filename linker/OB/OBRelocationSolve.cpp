// The solving pass over a relocation list, the merge of each value into the section
// contents, and the relocations the linker generates itself.
#include "CD/CDEnumCommand.h"
#include "CM/CMByteOrder.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBRelocationList.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbolList.h"
#include "OB/OBVodSolveQK500.h"
#include "OB/OBVodSolveVT.h"
#include "OB/OBVodSolveZM16.h"

#include <cstdio>
#include <memory>
#include <new>

// Without a frame the form counts as 0, one of the forms that are solved. rl_debug picks the
// registration name and the piece list together, so the dump and the solving pass look at the same
// pieces. The dump comes before the form test in the overload below, so an output that keeps its
// relocations can still be dumped.
int OBRelocationList::solveRelocationList() {
  CMMainFrame *frame = CMMainFrame::current();
  int form = frame ? frame->commands().form().getValue() : 0;
  OBModel &model = obModel();
  if (frame && frame->checkRegistrationItem(rl_debug ? "OB_DR" : "OB_RL", 1))
    dumpRelocations(rl_debug ? model.debugPieces : model.pieces);
  return solveRelocationList(form, obLinkMachine(), rl_debug ? model.debugPieces : model.pieces);
}

// Forms 1 to 3 and those above 7 return 1 with the contents untouched, and so does a list without
// relocations, before any solver is made.
int OBRelocationList::solveRelocationList(int form, uint16_t machine,
                                          const OBSectionSubList &pieces) {
  // Relocatable, object and library outputs keep their relocations.
  if (form == 1 || form == 2 || form == 3 || form > 7)
    return 1;
  if (!hasRelocations())
    return 1;
  // One solver serves the whole list, and its class follows the machine number. The
  // solveRelocation methods cast it back with static_cast, so this choice and the dispatch inside
  // the loop must stay in step: a machine added here needs its branch there too, or it falls into
  // the ZM16 one.
  std::unique_ptr<OBVodSolve> solver;
  if (machine == 36)
    solver.reset(new (std::nothrow) OBVodSolveQK500);
  else if (machine == 173)
    solver.reset(new (std::nothrow) OBVodSolveVT);
  else if (machine == 197)
    solver.reset(new (std::nothrow) OBVodSolveZM16(obZM16SolveSetting()));
  else
    CM_INTERNAL_ERROR(7520, "Illegal CPU", "solveRelocationList()");
  // The nothrow form of new gives null instead of an exception when memory runs out, and that ends
  // here as message 3320 and a 0 result.
  if (!solver) {
    CMMessage::putMessage(3320);
    return 0;
  }
  return forEachRelocation([&](OBRelocation &h) {
    // A relocation of a record the debug edits removed has no place any more.
    if (h.status & 1)
      return 1;
    if (machine == 36)
      h.solveRelocationQK500(pieces, *solver);
    else if (machine == 173)
      h.solveRelocationVT(pieces, *solver);
    else
      h.solveRelocationZM16(pieces, *solver);
    // The solver is shared, so what one chain left in it is cleared before the next relocation
    // starts.
    solver->reset();
    return 1;
  });
}

// Hands one item and the place it applies to over to the solver. Only the vi_ inputs are set, so
// the results of earlier items of the chain remain for the next calculation. The piece list is
// passed by address and must outlive that calculation.
void OBRelocation::loadItem(OBVodSolve &solver, const OBRelocationItem &item,
                            const OBSectionSubList &pieces) const {
  solver.vi_type = item.type;
  solver.vi_symbol = item.symbol;
  solver.vi_addend = item.addend;
  solver.vi_offset = offset();
  solver.vi_piece = piece;
  solver.vi_module = module;
  solver.vi_pieces = &pieces;
}

// Runs the items of the chain in order on one solver, so a later item can work on what earlier
// ones computed, and then merges the final value into the contents. A calculation that fails
// returns 0 before the edit, which leaves the section bytes as they were.
int OBRelocation::solveRelocationQK500(const OBSectionSubList &pieces, OBVodSolve &base) {
  auto &solver = static_cast<OBVodSolveQK500 &>(base);
  // Declared outside the loop so that it lasts from item to item. If it is still 1 after the last
  // item, the chain ended in the middle of a continued calculation, which is an internal error.
  uint16_t continuation = 0;
  for (uint32_t i = 0, n = chainLength(); i < n; ++i) {
    checkInterrupt();
    if (!items[i].symbol)
      CM_INTERNAL_ERROR(7512, "Illegal position", "solveRelocationQK500()");
    loadItem(solver, items[i], pieces);
    if (!solver.calcRelocation(continuation))
      return 0;
  }
  if (continuation == 1)
    CM_INTERNAL_ERROR(7517, "Type of continue is not closed", "solveRelocationQK500()");
  // A finished chain may leave one value at most, since the edit takes only top() and a second one
  // would be lost unnoticed.
  if (solver.getCount() >= 2)
    CM_INTERNAL_ERROR(7517, "Too many calculated values stacked", "solveRelocationQK500()");
  return editObjectCodeQK500(solver, pieces);
}

// The same loop as for QK500, but without a continuation to carry or a stack count to check.
int OBRelocation::solveRelocationZM16(const OBSectionSubList &pieces, OBVodSolve &base) {
  auto &solver = static_cast<OBVodSolveZM16 &>(base);
  for (uint32_t i = 0, n = chainLength(); i < n; ++i) {
    checkInterrupt();
    if (!items[i].symbol)
      CM_INTERNAL_ERROR(7512, "Illegal position", "solveRelocationZM16()");
    loadItem(solver, items[i], pieces);
    if (!solver.calcRelocation())
      return 0;
  }
  return editObjectCodeZM16(solver, pieces);
}

int OBRelocation::solveRelocationVT(const OBSectionSubList &pieces, OBVodSolve &base) {
  auto &solver = static_cast<OBVodSolveVT &>(base);
  for (uint32_t i = 0, n = chainLength(); i < n; ++i) {
    checkInterrupt();
    if (!items[i].symbol)
      CM_INTERNAL_ERROR(7512, "Illegal position", "solveRelocationVT()");
    loadItem(solver, items[i], pieces);
    if (!solver.calcRelocation())
      return 0;
  }
  return editObjectCode(solver, pieces);
}

// ---- object-code edits ----

OBSectionSub *OBRelocation::checkedField(const OBSectionSubList &, int64_t start, uint32_t size,
                                         const char *function) const {
  // A missing piece or missing contents is an internal error, while a field outside the contents
  // is blamed on the input: message 2200 and null, on which the callers return 0 without writing.
  // The end is computed in 64 bits, so a start near 0xFFFFFFFF cannot wrap to a small number. With
  // contents of 10 bytes, 4 bytes at 6 pass and 4 bytes at 7 are refused.
  OBSectionSub *p = OBSectionSubList::at(piece);
  if (!p)
    CM_INTERNAL_ERROR(7511, "Illegal pointer", function);
  if (!p->ss_contents)
    CM_INTERNAL_ERROR(5800, "Illegal pointer", function);
  // A field outside the contents would grow the section: the object is broken.
  if (start < 0 || uint64_t(start) + size > p->ss_contents->getSize()) {
    OBModule *m = OBModuleList::at(module);
    // The file name is preferred, then md_name, then an empty string when the position yields no
    // module, so the message gets a string in each case.
    const char *name = m ? (m->getFileName() ? m->getFileName() : m->md_name.c_str()) : "";
    CMMessage::putMessage(2200, name);
    return nullptr;
  }
  return p;
}

namespace {
// Decides how the QK500 edit stores a value: the types listed here overwrite their bytes as plain
// little-endian data, and the others are merged into instruction halfwords.
bool isQK500DataType(uint8_t type) {
  switch (type) {
  case 49:
  case 50:
  case 51:
  case 55:
  case 56:
  case 57:
  case 101:
  case 102:
  case 103:
  case 110:
  case 111:
  case 112:
  case 160:
    return true;
  }
  return false;
}
} // namespace

int OBRelocation::editObjectCodeQK500(OBVodSolve &solver, const OBSectionSubList &pieces) {
  uint32_t v = static_cast<uint32_t>(solver.top());
  if (solver.ve_mask)
    v &= solver.ve_mask;
  // The governing type is that of the first item below 224, or the last item's when there is none.
  // A chain of types 230, 49, 101 is governed by 49, so it is written as data.
  uint32_t n = chainLength();
  uint8_t governing = n ? items[n - 1].type : 0;
  for (uint32_t i = 0; i < n; ++i)
    if (items[i].type < 224) {
      governing = items[i].type;
      break;
    }
  if (solver.isIgnoredType(governing))
    return 1;
  uint32_t size = solver.ve_size;
  int64_t start = offset();
  uint8_t bytes[4];
  if (isQK500DataType(governing)) {
    if (size != 1 && size != 2 && size != 4)
      CM_INTERNAL_ERROR(7510, "Illegal size", "editObjectCodeQK500()");
    OBSectionSub *p = checkedField(pieces, start, size, "editObjectCodeQK500()");
    if (!p)
      return 0;
    // Data replaces the old bytes, lowest first: 0x12345678 in 4 bytes is stored as 78 56 34 12.
    for (uint32_t i = 0; i < size; ++i)
      bytes[i] = static_cast<uint8_t>(v >> (8 * i));
    p->ss_contents->setAt(static_cast<uint32_t>(start), size, bytes);
    return 1;
  }
  if (size == 0)
    return 1;
  if (size > 4)
    CM_INTERNAL_ERROR(7510, "Illegal size", "editObjectCodeQK500()");
  // Instruction fields are whole halfwords, the more significant one first.
  if (size & 1) {
    // An odd field grows by one byte towards the front, so 3 bytes at offset 7 become 4 bytes at
    // 6. At offset 0 the start becomes -1, which checkedField refuses; that is why start is
    // signed.
    ++size;
    --start;
  }
  OBSectionSub *p = checkedField(pieces, start, size, "editObjectCodeQK500()");
  if (!p)
    return 0;
  uint8_t value[4];
  // Each halfword is little-endian in itself, but the upper one comes first: 0x12345678 becomes 34
  // 12 78 56. After the rounding above, the size can only be 2 or 4 here.
  if (size == 4) {
    value[0] = static_cast<uint8_t>(v >> 16);
    value[1] = static_cast<uint8_t>(v >> 24);
    value[2] = static_cast<uint8_t>(v);
    value[3] = static_cast<uint8_t>(v >> 8);
  } else {
    value[0] = static_cast<uint8_t>(v);
    value[1] = static_cast<uint8_t>(v >> 8);
  }
  // The value is ORed in, which keeps the opcode bits around the field. The field's own bits must
  // therefore be zero in the input, or old and new bits mix.
  p->ss_contents->getAt(static_cast<uint32_t>(start), size, bytes);
  for (uint32_t i = 0; i < size; ++i)
    bytes[i] |= value[i];
  p->ss_contents->setAt(static_cast<uint32_t>(start), size, bytes);
  return 1;
}

int OBRelocation::editObjectCodeZM16(OBVodSolve &solver, const OBSectionSubList &pieces) {
  int32_t v = solver.top();
  // The value moves up by 8 minus the odd bits of the width and then down by ve_shift. With width
  // 20 and shift 8, 0x12345 becomes 0x123450 and then 0x1234. The left shift is done unsigned
  // because the value may be negative.
  if (solver.ve_shift) {
    v = static_cast<int32_t>(static_cast<uint32_t>(v) << (8 - solver.ve_width % 8));
    // C++ leaves shifts of 32 or more undefined for a 32-bit value, so those give the pure sign
    // fill directly: -1 or 0.
    v = solver.ve_shift > 31 ? (v < 0 ? -1 : 0) : v >> solver.ve_shift;
  }
  uint32_t size = solver.ve_size;
  if (size > 4)
    CM_INTERNAL_ERROR(7510, "Illegal size", "editObjectCodeZM16()");
  OBSectionSub *p = checkedField(pieces, offset(), size, "editObjectCodeZM16()");
  if (!p)
    return 0;
  // Goes from the last byte to the first, which stores the value big-endian: 0x1234 in 2 bytes at
  // offset 10 puts 0x34 into 11 and 0x12 into 10. Each byte is ORed with what is already there, so
  // the other bits of the instruction survive.
  for (uint32_t i = 0; i < size; ++i) {
    checkInterrupt();
    uint32_t at = offset() + size - 1 - i;
    p->ss_contents->set1(at, p->ss_contents->get1(at) | (static_cast<uint32_t>(v) & 0xFF));
    v >>= 8;
  }
  return 1;
}

int OBRelocation::editObjectCode(OBVodSolve &solver, const OBSectionSubList &pieces) {
  uint32_t v = static_cast<uint32_t>(solver.top());
  uint32_t width = solver.ve_width;
  uint32_t m = solver.ve_mask;
  // A zero mask means that the width alone describes the field: width 26 gives 0x03FFFFFF. Width
  // 32 needs its own case because shifting a 32-bit one by 32 is undefined.
  if (!m)
    m = width >= 32 ? 0xFFFFFFFF : (1u << width) - 1;
  uint32_t size = solver.ve_size;
  // R_VT_NONE describes no field.
  if (size == 0)
    return 1;
  if (size > 4)
    CM_INTERNAL_ERROR(7510, "Illegal size", "editObjectCode()");
  OBSectionSub *p = checkedField(pieces, offset(), size, "editObjectCode()");
  if (!p)
    return 0;
  // The target's byte order applies except in code pieces, where the contents are asked at this
  // very offset and a little-endian answer wins. The same order must serve the read and the write
  // below, or bits outside the field would move.
  int order = targetByteOrder;
  if (p->sb_type == 1 && (p->sb_flags & 0xFF) == 6 &&
      p->ss_contents->getByteOrderAt(offset()) == OB_ENDIAN_LITTLE)
    order = CM_LITTLE_ENDIAN;
  uint8_t bytes[4] = {};
  uint32_t old = 0;
  // Old bytes are read only when the width differs from the whole size; otherwise old stays 0 and
  // nothing of the earlier contents survives. The bytes 12 34 read as 0x1234 in big-endian order
  // and as 0x3412 in little-endian order.
  if (width != 8 * size) {
    p->ss_contents->getAt(offset(), size, bytes);
    for (uint32_t i = 0; i < size; ++i)
      old |= uint32_t(bytes[order == CM_BIG_ENDIAN ? i : size - 1 - i]) << (8 * (size - 1 - i));
  }
  // Unlike the QK500 and ZM16 edits, this one clears the field before inserting the value, so old
  // field bits do not matter. With old 0x48000001, mask 0x00FFFFFF, shift 2 and value 0x40, the
  // result is 0x48000101.
  uint32_t shift = solver.ve_shift & 31;
  uint32_t result = (old & ~(m << shift)) | ((v & m) << shift);
  // One extra bit may be forced after the merge, so it wins over a field bit at the same position.
  // Mode 1 sets it when the low bit of vi_symbolOther is clear, and mode 2 copies the low bit of
  // the value.
  uint32_t bit = 1u << (solver.ve_bitPosition & 31);
  if (solver.ve_bitMode == 1)
    result = (~solver.vi_symbolOther & 1) ? result | bit : result & ~bit;
  else if (solver.ve_bitMode == 2)
    result = (v & 1) ? result | bit : result & ~bit;
  for (uint32_t i = 0; i < size; ++i) {
    uint32_t shiftOut = 8 * (order == CM_BIG_ENDIAN ? size - 1 - i : i);
    bytes[i] = static_cast<uint8_t>(result >> shiftOut);
  }
  p->ss_contents->setAt(offset(), size, bytes);
  return 1;
}

// ---- generated relocations ----

int OBRelocationList::makeJmpVod(CMPosition piece, uint32_t offset, CMPosition symbol,
                                 uint16_t machine) {
  // Only machine 36 has this relocation; another one is an internal error, whereas makeInitBssVod
  // simply returns 0. The relocation is filed under the module that owns the piece, and its chain
  // is a single item of type 88.
  if (machine != 36)
    CM_INTERNAL_ERROR(7520, "Non support CPU type", "OBRelocationList::makeJmpVod");
  OBSectionSub *p = OBSectionSubList::at(piece);
  if (!p)
    CM_INTERNAL_ERROR(7511, "Illegal pointer", "OBRelocationList::makeJmpVod");
  OBRelocationItem *items = nullptr;
  OBRelocation *h = createRelocation(p->ss_module, piece, offset, &items, 1);
  if (!h)
    return 0;
  items[0] = {symbol, 88, 0, 0, offset};
  addTail(h);
  return 1;
}

int OBRelocationList::makeInitBssVod(CMPosition piece, uint32_t offset, CMPosition symbol,
                                     uint32_t distance, uint16_t machine, bool sameByteOrder,
                                     CMPosition placeholder) {
  if (machine != 173)
    return 0;
  OBSectionSub *p = OBSectionSubList::at(piece);
  if (!p)
    CM_INTERNAL_ERROR(7511, "Illegal pointer", "OBRelocationList::makeInitBssVod");
  uint8_t abs32 = sameByteOrder ? 65 : 80;
  OBRelocationItem *start = nullptr, *end = nullptr;
  // Both relocations are created before either joins the list, so a failed creation returns 0 and
  // never leaves a start without its end.
  OBRelocation *first = createRelocation(p->ss_module, piece, offset, &start, 2);
  OBRelocation *second =
      first ? createRelocation(p->ss_module, piece, offset + distance, &end, 4) : nullptr;
  if (!second)
    return 0;
  // The first chain applies at offset and the second at offset plus distance: 0x20 and 0x24 for a
  // distance of 4. Types 141 and 136 are the ones collectSectionOperatorRelocations looks for on
  // this machine, but a collection already made does not pick up relocations added afterwards.
  start[0] = {symbol, 141, 1, 0, offset};
  start[1] = {placeholder, abs32, 0, 0, offset};
  uint32_t at = offset + distance;
  end[0] = {symbol, 141, 1, 0, at};
  end[1] = {symbol, 136, 1, 0, at};
  end[2] = {placeholder, 130, 1, 0, at};
  end[3] = {placeholder, abs32, 0, 0, at};
  addTail(first);
  addTail(second);
  return 1;
}

int OBRelocationList::collectSectionOperatorRelocations(uint16_t machine) {
  // The list is scanned once and the result is shared by createInitialBss and isContainSecTopEnd.
  // The flag is set only after the decoding has worked, so a failed attempt can be repeated. A
  // machine without such types also counts as collected, with nothing added.
  if (rl_collected)
    return 1;
  // The collection keeps positions: a low-memory list is decoded for it.
  if (rl_reload && !makeOrdinary())
    return 0;
  rl_collected = 1;
  uint8_t size, top;
  if (machine == 173) {
    size = 136;
    top = 141;
  } else if (machine == 197) {
    size = 132;
    top = 133;
  } else {
    return 1;
  }
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBRelocation *h = at(p);
    for (uint32_t i = 0, n = h->chainLength(); i < n; ++i) {
      checkInterrupt();
      // One matching item is enough, and the break keeps a chain that holds both types from being
      // listed twice. What is stored is the position in this list, so readers turn it back with
      // at().
      if (h->items[i].type == size || h->items[i].type == top) {
        rl_sectionOperators.addTail(p);
        break;
      }
    }
  }
  return 1;
}

int OBRelocationList::createInitialBss(CMPtrList &out, const OBSection *section,
                                       uint16_t machine) {
  // Rebuilds out with the sections that operator relocations placed in the given section refer to,
  // without duplicates and in order of first appearance.
  out.removeAll();
  collectSectionOperatorRelocations(machine);
  for (CMPosition p = rl_sectionOperators.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBRelocation *h = at(static_cast<CMPosition>(p->data));
    const OBSectionSub *piece = OBSectionSubList::at(h->piece);
    if (!piece || piece->getSection() != section)
      continue;
    for (uint32_t i = 0, n = h->chainLength(); i < n; ++i) {
      const OBSymbol *s = OBSymbolList::at(h->items[i].symbol);
      if (!s)
        continue;
      OBSection *used = s->getSection();
      if (!out.find(used))
        out.addTail(used);
      // The first item whose symbol resolves speaks for the whole chain; later items are not
      // looked at.
      break;
    }
  }
  return 1;
}

int OBRelocationList::isContainSecTopEnd(const OBSectionSub *piece, uint16_t machine) {
  if (!piece)
    CM_INTERNAL_ERROR(7511, "Illegal pointer", "OBRelocationList::isContainSecTopEnd");
  // Matches are reported through message 1194 only; the result is 1 whether or not there was one.
  collectSectionOperatorRelocations(machine);
  for (CMPosition p = rl_sectionOperators.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBRelocation *h = at(static_cast<CMPosition>(p->data));
    if (h->module != piece->ss_module || !h->items)
      continue;
    const OBSymbol *first = nullptr;
    for (uint32_t i = 0, n = h->chainLength(); i < n && !first; ++i)
      first = OBSymbolList::at(h->items[i].symbol);
    // The relocation counts when its first resolved symbol lies in a section named exactly like
    // the piece; an asterisk in the name is no wildcard here.
    if (!first || first->getSection()->compareNoAster(piece->getName()) != 0)
      continue;
    // The place as its input had it: counted from the module's first piece in the section.
    const OBSectionSub *own = OBSectionSubList::at(h->piece);
    // If the module's first piece lies at 0x1000, this one at 0x1020 and the offset is 4, the
    // place is 0x24 and is printed as 00000024.
    uint32_t place = h->offset();
    if (const OBSectionSub *top = getTopSubInVod(own))
      place += static_cast<uint32_t>(own->sb_address - top->sb_address);
    const OBModule *m = OBModuleList::at(h->module);
    char offset[16];
    std::snprintf(offset, sizeof offset, "%08x", place);
    CMString text = CMString(m && m->getName() ? m->getName() : "")
                        .concat("\"-\"")
                        .concat(own && own->getName() ? own->getName() : "")
                        .concat("\"-\"")
                        .concat(offset);
    CMMessage::putMessage(1194, piece->getName(), text.c_str());
  }
  return 1;
}
