/*
 * Turns one relocation entry into the bits its field receives. calcRelocation finds the type's
 * table row, and the row's kind picks the path: a plain type computes S + A less its base, a
 * closing type takes the value that expression entries left on the stack, and both end in
 * closeType, which checks the value, places its bits and sets the field's size and mask. An
 * expression entry works on the stack alone, so the entries of one expression must run in order
 * with no reset between them. The two base symbols are looked up on first use and kept in the
 * solver.
 */
#include "OB/OBVodSolveQK500.h"

#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbolList.h"

#include <array>

const OBVodTypeQK500 *obFindVodTypeQK500(uint32_t type) {
  // Every relocation looks its type up: the rows by type (a type is one byte), made once
  // from the table; of rows of one type the first counts.
  static const std::array<const OBVodTypeQK500 *, 256> byType = [] {
    // Starts all null, so a type that no row names gets a null answer.
    std::array<const OBVodTypeQK500 *, 256> rows{};
    for (unsigned i = 0; i < obVodTypesQK500Count; ++i)
      if (obVodTypesQK500[i].type < rows.size() && !rows[obVodTypesQK500[i].type])
        rows[obVodTypesQK500[i].type] = &obVodTypesQK500[i];
    return rows;
  }();
  return type < byType.size() ? byType[type] : nullptr;
}

const char *obRelocationTypeNameQK500(uint32_t type) {
  const OBVodTypeQK500 *row = obFindVodTypeQK500(type);
  return row ? row->name : "";
}

namespace {
uint32_t hi(uint32_t x) {
  return (x >> 16) & 0xFFFF;
}
// Bits 1-6 go to bits 21-26 and bits 7-22 to bits 0-15; bit 0 is dropped. 0x102 becomes 0x200002.
uint32_t w23(uint32_t x) {
  return ((x & 0x7E) << 20) | ((x >> 7) & 0xFFFF);
}
} // namespace

// Bits that a placement has no room for are dropped without a message, so range and alignment have
// to be checked before the value comes here.
uint32_t obPlaceQK500(const OBVodTypeQK500 &row, uint32_t x) {
  switch (row.placement) {
  case QK_PLACE_KEEP:
    return x;
  case QK_PLACE_AND:
    return (x & row.andMask) >> row.shift;
  case QK_PLACE_HI:
    return hi(x);
  case QK_PLACE_HI1:
    // Not masked: 0xFFFF rounded up gives 0x10000, whose 2-byte field holds 0.
    return hi(x) + ((x >> 15) & 1);
  case QK_PLACE_BLO:
    return (x & 0xFFFE) | ((x & 1) << 21);
  case QK_PLACE_B23:
    return ((x & 0x7F) << 20) | ((x >> 7) & 0xFFFF);
  case QK_PLACE_W23:
    return w23(x);
  // The sign extension fills bits 16-22, which w23 moves to bits 9-15: 0x8000 gives 0xFF00, where
  // without it the result would be 0x0100.
  case QK_PLACE_W23_SEXT16:
    return w23(static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(x & 0xFFFF))));
  // Bits 2-6 go to bits 27-31 and bit 7 to bit 1: 0x84 becomes 0x08000002.
  case QK_PLACE_DW8:
    return ((x & 0x7C) << 25) | ((x & 0x80) >> 6);
  case QK_PLACE_SWAP:
    return ((x & 0xFFFF) << 16) | hi(x);
  case QK_PLACE_SWAPE:
    return ((x & 0xFFFE) << 16) | hi(x);
  // Bits 4-8 go to bits 11-15 and bits 1-3 to bits 4-6: 0x12 becomes 0x810.
  case QK_PLACE_PC9:
    return ((x & 0x1F0) << 7) | ((x & 0xE) << 3);
  case QK_PLACE_PC17:
    return ((x & 0x10000) << 4) | (x & 0xFFFE);
  }
  return x;
}

int OBVodSolveQK500::isIgnoredType(uint8_t type) const {
  return type == 229;
}

// Takes the first global entry of this name that is defined and not common. An undefined entry is
// followed through its chain to the symbol it was linked to; one that was not linked is passed
// over.
uint16_t OBVodSolveQK500::findBaseSymbol(const char *name, uint32_t *value) {
  *value = 0;
  OBSymbolList &symbols = obModel().symbols;
  OBSymbolHash::Entry *cursor = symbols.findSymbol(OB_HASH_GLOBAL, name);
  while (cursor) {
    const OBSymbol *s = OBSymbolList::at(OBSymbolHash::findNext(cursor));
    if (!s)
      continue;
    uint8_t t = s->getType();
    bool dataLike = t == STT_NOTYPE || t == STT_OBJECT || t == STT_FUNC || t == STT_BIT_SYMBOL;
    if (dataLike && s->sy_shndx == SHN_UNDEF) {
      if (!s->sy_linkStatus || !s->sy_chain)
        continue;
      s = OBSymbolList::at(s->sy_chain);
      if (!s)
        continue;
      t = s->getType();
    }
    bool counts = t == STT_NOTYPE || t == STT_OBJECT || t == STT_FUNC || t == STT_ENTRY_POINT ||
                  t == STT_BIT_SYMBOL;
    if (counts && s->sy_shndx != SHN_UNDEF && s->sy_shndx != SHN_COMMON) {
      *value = s->sy_valueLow;
      return 1;
    }
  }
  return 0;
}

uint16_t OBVodSolveQK500::getEpSymbolValue(uint32_t *value) {
  // The flag is set whatever the search finds, so a missing symbol is not searched for again; its
  // cached value is then 0.
  if (!sq_epLookedUp) {
    sq_epLookedUp = 1;
    sq_epFound = findBaseSymbol("__ep_data", &sq_epValue);
  }
  *value = sq_epValue;
  return sq_epFound;
}

uint16_t OBVodSolveQK500::getGpSymbolValue(uint32_t *value) {
  if (!sq_gpLookedUp) {
    sq_gpLookedUp = 1;
    sq_gpFound = findBaseSymbol("__gp_data", &sq_gpValue);
  }
  *value = sq_gpValue;
  return sq_gpFound;
}

uint32_t OBVodSolveQK500::getSymbolSectionAddress() {
  const OBSymbol *s = OBSymbolList::at(vi_symbol);
  if (!s)
    CM_INTERNAL_ERROR(7610, "Illegal pointer", "getSymbolSectionAddress()");
  uint8_t t = s->getType();
  bool dataLike = t == STT_NOTYPE || t == STT_OBJECT || t == STT_FUNC || t == STT_BIT_SYMBOL;
  if (dataLike && s->sy_shndx == SHN_UNDEF) {
    if (!s->sy_linkStatus)
      return 0;
    s = OBSymbolList::at(s->sy_chain);
    if (!s)
      CM_INTERNAL_ERROR(7611, "Illegal position", "getSymbolSectionAddress()");
  }
  // A base of 0 leaves S + A unreduced for a symbol that has no piece or whose section kind is
  // above 1.
  if (!s->sy_piece || s->sy_sectionKind > 1)
    return 0;
  editSectionAddr2();
  return vi_sectionAddress;
}

void OBVodSolveQK500::editPcBase(uint32_t k) {
  editLocationCounter();
  // The distance is subtracted here: place 0x1002 and k 2 give base 0x1000, so a target of 0x1010
  // yields 0x10.
  vi_pcBase = vi_place - k;
}

uint32_t OBVodSolveQK500::baseValue(const OBVodTypeQK500 &row) {
  uint32_t value = 0;
  switch (row.base) {
  case QK_BASE_NONE:
    return 0;
  case QK_BASE_SECT:
    return getSymbolSectionAddress();
  case QK_BASE_PC:
    editPcBase(row.pcDistance);
    return vi_pcBase;
  case QK_BASE_EP:
    // A missing base symbol does not stop the entry: the value is computed with base 0 after the
    // message.
    if (!getEpSymbolValue(&value) && !sq_epReported) {
      editModuleName();
      CMMessage::putMessage(2310, "EP-symbol(__ep_data)", vi_moduleName);
      sq_epReported = 1;
    }
    return value;
  case QK_BASE_GP:
    if (!getGpSymbolValue(&value) && !sq_gpReported) {
      editModuleName();
      CMMessage::putMessage(2310, "GP-symbol(__gp_data)", vi_moduleName);
      sq_gpReported = 1;
    }
    return value;
  }
  return 0;
}

// X is checked for range, then for alignment; a failed check only reports, and the
// placed value is what the field receives.
int OBVodSolveQK500::closeType(const OBVodTypeQK500 &row) {
  // The checks need the value as computed; after placement its bits have moved and the row's
  // limits no longer apply.
  if (row.range == QK_RANGE_SIGNED)
    checkSignedRange(row.low, row.high);
  else if (row.range == QK_RANGE_UNSIGNED)
    checkUnsignedRange(static_cast<uint32_t>(row.high));
  if (row.alignment)
    checkAlignment(row.alignment);
  if (row.placement != QK_PLACE_KEEP)
    push(static_cast<int32_t>(obPlaceQK500(row, static_cast<uint32_t>(pop()))));
  ve_size = row.size;
  ve_mask = row.mask;
  return 1;
}

int OBVodSolveQK500::calcType(const OBVodTypeQK500 &row) {
  editSymbolValue();
  // Unsigned arithmetic lets S + A and the difference below wrap, where signed overflow would be
  // undefined.
  uint32_t sa = static_cast<uint32_t>(vi_symbolValue) + static_cast<uint32_t>(vi_addend);
  if (row.base == QK_BASE_NONE) {
    push(static_cast<int32_t>(sa));
  } else {
    uint32_t base = baseValue(row);
    push(static_cast<int32_t>(row.reversed ? base - sa : sa - base));
  }
  return closeType(row);
}

int OBVodSolveQK500::opChkAndMsk0000FFFC() {
  if (isEmpty())
    return 1;
  // Checked before the mask, which clears the two bits that the check looks at. Bits above 15 are
  // dropped without a message: 0x12344 becomes 0x2344.
  checkAlignment(4);
  setTop(top() & 0xFFFC);
  return 1;
}

int OBVodSolveQK500::chkSigned8() {
  checkSignedRange(-0x80, 0x7F);
  return 1;
}

int OBVodSolveQK500::chkSigned16() {
  checkSignedRange(-0x8000, 0x7FFF);
  return 1;
}

int OBVodSolveQK500::chkSigned23() {
  checkSignedRange(-0x400000, 0x3FFFFF);
  return 1;
}

int OBVodSolveQK500::calcExpression(uint8_t type) {
  switch (type) {
  case 224:
    return opSym();
  case 225:
    return opAdd();
  case 226:
    return opSub();
  case 227:
    return opSctsize();
  case 228:
    return opScttop();
  case 230:
    return opChkAndMsk0000FFFC();
  case 231:
    return chkSigned8();
  case 232:
    return chkSigned16();
  case 233:
    return chkSigned23();
  }
  return 1;
}

int OBVodSolveQK500::calcRelocation(uint16_t &continuation) {
  const OBVodTypeQK500 *row = obFindVodTypeQK500(vi_type);
  if (!row) {
    // Asked only for a type without a row, so a table row takes precedence over the ignored type.
    if (isIgnoredType(vi_type))
      return 1;
    editModuleName();
    CMMessage::putMessage(3112, vi_moduleName);
    return 0;
  }
  switch (row->kind) {
  case QK_KIND_NONE:
    return 1;
  case QK_KIND_CALC:
    return calcType(*row);
  case QK_KIND_CLOSE:
    // The value on the stack ends its expression here, so the flag goes back to 0 even if a check
    // in closeType reports.
    continuation = 0;
    return closeType(*row);
  case QK_KIND_EXPR:
    continuation = 1;
    return calcExpression(vi_type);
  }
  return 1;
}
