/*
 * Finds address ranges marked by pairs of specially named symbols and answers whether an address
 * lies in one or where the next begins. collect() filters the symbols of one piece through
 * parseSymbolName, pairs them by their unique part in addTbl and finally drops the halves left
 * alone. It adds to the areas already held, so clear() is needed before a list is reused for
 * another piece.
 */
#include "CV/CVUnfilledArea.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
const char prefix[] = "___$_";
const char suffix[] = "__unfilled_area";
} // namespace

// "___$_a_12s__unfilled_area" gives unique "a_12" and start true; the number checked is "12". The
// outputs are set only when the result is true.
bool CVUnfilledAreaList::parseSymbolName(const char *name, std::string *unique, bool *start) {
  size_t length = std::strlen(name), sl = sizeof suffix - 1, pl = sizeof prefix - 1;
  if (length < sl || std::strcmp(name + length - sl, suffix) != 0)
    return false;
  std::string rest(name, length - sl);
  if (rest.compare(0, pl, prefix) != 0 || rest.size() < pl + 2)
    return false;
  rest.erase(0, pl);
  char kind = rest.back();
  if (kind != 's' && kind != 'e')
    return false;
  rest.pop_back();
  // The part after the last "_" (all of it without one) is a decimal number of 32 bits.
  size_t underscore = rest.rfind('_');
  std::string number = underscore == std::string::npos ? rest : rest.substr(underscore + 1);
  // The limit of ten digits keeps strtoull from overflowing; 4294967295 is accepted and 4294967296
  // refused.
  if (number.empty() || number.size() > 10 ||
      number.find_first_not_of("0123456789") != std::string::npos ||
      std::strtoull(number.c_str(), nullptr, 10) > 0xFFFFFFFFull)
    return false;
  *unique = rest;
  *start = kind == 's';
  return true;
}

void CVUnfilledAreaList::addTbl(bool start, uint32_t address, const std::string &unique) {
  Area *area = nullptr;
  for (Area &a : ua_areas)
    if (a.unique == unique) {
      area = &a;
      break;
    }
  if (!area) {
    ua_areas.push_back(Area{unique});
    area = &ua_areas.back();
  }
  if (start) {
    if (area->startDefined)
      CM_INTERNAL_ERROR(7800, "Duplicate space area start symbol.", "CVUnfilledAreaList::addTbl()");
    area->startDefined = true;
    area->start = address;
  } else {
    if (area->endDefined)
      CM_INTERNAL_ERROR(7800, "Duplicate space area end symbol.", "CVUnfilledAreaList::addTbl()");
    area->endDefined = true;
    area->end = address;
  }
  // Once both halves are known, start <= end holds whichever symbol was the lower. Equal addresses
  // leave an empty area, which findArea never returns.
  if (area->startDefined && area->endDefined && area->end < area->start)
    std::swap(area->start, area->end);
}

void CVUnfilledAreaList::collect(const OBSectionSub &piece) {
  OBModel &model = obModel();
  CMPosition piecePos = model.pieces.find(&piece);
  if (!piecePos)
    return;
  // The bytes of a ROM piece lie at its own address, its symbols at the RAM partner's.
  int64_t move = 0;
  // With the ROM piece at 0x2000 and its partner at 0x8000, move is -0x6000, and a symbol at
  // 0x8010 marks 0x2010. The difference may be negative, hence the signed 64-bit type.
  if (piece.sb_romSection == OB_ROMRAM_ROM && piece.sb_ramPartner)
    move = int64_t(piece.sb_address) - int64_t(piece.sb_ramPartner->sb_address);
  OBSymbolList &symbols = model.symbols;
  for (CMPosition p = symbols.list().getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBSymbol *s = OBSymbolList::at(p);
    if (s->sy_piece != piecePos || s->sy_sectionKind != 0)
      continue;
    std::string unique;
    bool start = false;
    if (!parseSymbolName(symbols.getStringPointer(p), &unique, &start))
      continue;
    addTbl(start, static_cast<uint32_t>(int64_t(s->value64()) + move), unique);
  }
  removeUnpaired();
}

void CVUnfilledAreaList::removeUnpaired() {
  std::vector<Area> kept;
  for (const Area &a : ua_areas) {
    checkInterrupt();
    if (a.startDefined && a.endDefined) {
      kept.push_back(a);
      continue;
    }
    // Rebuilds the full name of the half that was found, so the message shows the symbol as it was
    // defined.
    std::string name = std::string(prefix) + a.unique + (a.startDefined ? "s" : "e") + suffix;
    CMMessage::putMessage(1142, name.c_str());
  }
  ua_areas.swap(kept);
}

const CVUnfilledAreaList::Area *CVUnfilledAreaList::findArea(uint32_t address) const {
  for (const Area &a : ua_areas)
    if (a.start <= address && address < a.end)
      return &a;
  return nullptr;
}

// An area that began before the address is not returned even if it contains it; findArea answers
// that case. Of equal starts, the one entered first is kept.
const CVUnfilledAreaList::Area *CVUnfilledAreaList::findNextArea(uint32_t address) const {
  const Area *best = nullptr;
  for (const Area &a : ua_areas)
    if (address < a.end && a.start >= address && (!best || a.start < best->start))
      best = &a;
  return best;
}

std::map<const OBSectionSub *, std::vector<CVUnfilledAreaList::Area>> &cvRecordedUnfilledAreas() {
  // One map for the whole run, created at the first call.
  static std::map<const OBSectionSub *, std::vector<CVUnfilledAreaList::Area>> recorded;
  return recorded;
}
