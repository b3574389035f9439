/*
 * Keeps the DWARF debug pieces in step with the symbols the linker deletes, renames or merges.
 * expandDwarfTable() reads the pieces module by module into the tables of one shared DWMain, the
 * edit methods then mark entries there, and mergeDwarfTable() joins abbreviations and types. Edits
 * leave the bytes of the pieces alone until reviseDwarfTable2() writes the new ones.
 * reviseDwarfTable() has to run before that, because it calculates the new offsets and turns the
 * references into ".debug_info" to them. Relocations are not removed from their lists but marked
 * by bit 0 of their status, which the searches and writers skip.
 */
#include "DW/DWMain.h"

#include "CD/CDCommandTree.h"
#include "CD/CDEnumCommand.h"
#include "CD/CDShowCommand.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBRelocationList.h"
#include "OB/OBSymbolList.h"
#include "OB/OBVodSolveVT.h"
#include "OB/OBVodSolveZM16.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <set>

using namespace dw;

namespace {
enum { renameId = 3, deleteId = 4, compressId = 19, optimizeId = 24, libRenameId = 83 };

// Null for a null piece and for one that is not a DWManager, so callers test the result instead of
// the type.
DWManager *manager(OBSectionSub *piece) {
  return dynamic_cast<DWManager *>(piece);
}

// False when the option is absent or has no value; of several values the last one counts.
bool valueIs(const CDCommandTree &commands, int id, const char *value) {
  const char *v = commands[id].lastValue();
  return commands[id].isSpecified() && v && std::strcmp(v, value) == 0;
}


// The piece's input bytes, as the tables read them.
void load(DWManager *d) {
  // A piece without contents gets an empty buffer, which also clears bytes left from an earlier
  // read.
  d->dm_bytes.resize(d->ss_contents ? d->ss_contents->getSize() : 0);
  if (!d->dm_bytes.empty())
    d->ss_contents->getAt(0, uint32_t(d->dm_bytes.size()), d->dm_bytes.data());
}

// Moves every item of a relocation chain to a new place; -1 drops the relocation.
void moveRelocation(OBRelocation *r, int64_t to) {
  // A dropped relocation stays in its lists with bit 0 set, so pointers held by the tables and by
  // the symbol index remain valid.
  if (to < 0) {
    r->status |= 1;
    return;
  }
  // The old start is saved before the loop changes the items, and each item keeps its distance
  // from it. With a start of 0x20 and a target of 0x10, items at 0x20 and 0x22 go to 0x10 and
  // 0x12.
  uint32_t from = r->offset();
  for (uint32_t i = 0, n = r->chainLength(); i < n; ++i)
    r->items[i].offset = r->items[i].offset - from + uint32_t(to);
}
} // namespace

// Replaces the contents of a piece by new bytes.
void dwReplaceContents(DWManager *piece, const std::vector<uint8_t> &bytes) {
  // When the allocation fails, the piece keeps its old contents, size and dm_rewritten flag.
  OBObject *object = new (std::nothrow) OBObject(uint32_t(bytes.size()), bytes.data(), 0);
  if (!object) {
    CMMessage::putMessage(3320);
    return;
  }
  // The piece takes ownership of the new object and frees the old one. Contents and size must
  // change together, and dm_rewritten keeps reviseDwarfTable2() from writing the piece a second
  // time.
  piece->ss_contents.reset(object);
  piece->sb_size = uint32_t(bytes.size());
  piece->dm_rewritten = true;
}

DWAbbreviationList &dwAbbreviations() {
  return DWMain::instance().dm_abbrevs;
}

DWInformationList &dwInformation() {
  return DWMain::instance().dm_info;
}

// True once mergeDwarfTable() has joined more than one abbreviation piece, until reset().
bool dwAbbreviationsMerged() {
  return DWMain::instance().dm_merged;
}

// Built at the first call and kept to the end of the program, so the tables of one link stay until
// reset() empties them.
DWMain &DWMain::instance() {
  static DWMain main;
  return main;
}

void DWMain::reset() {
  dm_abbrevs.removeAll();
  dm_info.removeAll();
  dm_pubnames.removeAll();
  dm_pubtypes.removeAll();
  dm_lines.removeAll();
  dm_frames.removeAll();
  dm_aranges.removeAll();
  dm_ranges.removeAll();
  dm_locations.removeAll();
  dm_symbolIndex.clear();
  // No entry count equals SIZE_MAX, so the next findInfoForSymbol() builds the index again. The
  // index holds raw symbol and relocation pointers, which must not outlive the tables.
  dm_indexedEntries = SIZE_MAX;
  dm_merged = false;
  dm_codeMoved = false;
  // With the cursor at 0, expandDwarfTable() starts again at the first piece.
  dm_cursor = 0;
  dm_editing = false;
  dm_infoExpanded = false;
}

// Without a main frame the result is 0, the same as for a form whose value is 0; switches() tests
// the frame itself before it asks.
int DWMain::form() const {
  CMMainFrame *frame = CMMainFrame::current();
  return frame ? frame->commands().form().getValue() : 0;
}

// False without a main frame, so the dumps guarded by it stay silent.
bool DWMain::investigate(const char *key, int value) const {
  CMMainFrame *frame = CMMainFrame::current();
  return frame && frame->checkRegistrationItem(key, value);
}

// Worked out from the command tree at each call, not stored. Forms 0 and 7 allow edits, merging
// and optimising, form 1 allows edits alone, and the structure listing does not depend on the
// form.
DWMain::Switches DWMain::switches() const {
  Switches s;
  CMMainFrame *frame = CMMainFrame::current();
  if (!frame)
    return s;
  const CDCommandTree &c = frame->commands();
  int f = form();
  bool edits =
      c[renameId].isSpecified() || c[libRenameId].isSpecified() || c[deleteId].isSpecified();
  if (f == 0 || f == 7) {
    s.edits = edits;
    // Merging needs the value "1" exactly, and a debug option with the value "0" switches it off.
    s.merge = valueIs(c, compressId, "1") && !valueIs(c, CD_DEBUG, "0");
    const char *o = c[optimizeId].lastValue();
    // The option without a value counts as on; only an explicit "0" turns it off.
    s.optimise = c[optimizeId].isSpecified() && !(o && std::strcmp(o, "0") == 0);
  } else if (f == 1) {
    s.edits = edits;
  }
  s.structs =
      (static_cast<const CDShowCommand &>(c[CD_SHOW]).getValue() & CDShowCommand::SHOW_STRUCT) &&
      c[CD_LIST].isSpecified();
  return s;
}

// Gives each debug piece its own relocations in offset order. All lists are emptied first, so
// calling this again after more pieces were added does not enter a relocation twice.
void DWMain::indexRelocations() {
  OBModel &m = obModel();
  for (CMPosition p = m.debugPieces.getHeadPosition(); p; p = p->next)
    if (DWManager *d = manager(OBSectionSubList::at(p)))
      d->dm_relocations.clear();
  for (CMPosition p = m.debugRelocations.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBRelocation *r = OBRelocationList::at(p);
    // Relocations of pieces that are not a DWManager are passed over.
    if (DWManager *d = manager(OBSectionSubList::at(r->piece)))
      d->dm_relocations.push_back(r);
  }
  for (CMPosition p = m.debugPieces.getHeadPosition(); p; p = p->next)
    if (DWManager *d = manager(OBSectionSubList::at(p)))
      std::stable_sort(
          d->dm_relocations.begin(), d->dm_relocations.end(),
          [](const OBRelocation *a, const OBRelocation *b) { return a->offset() < b->offset(); });
}

// Can be called again after more modules have joined: dm_cursor remembers how far the last call
// came. Returns 0 when a table cannot be read, and 1 also when no option needs the tables.
int DWMain::expandDwarfTable() {
  Switches s = switches();
  if (!s.any())
    return 1;
  OBModel &m = obModel();
  indexRelocations();
  std::vector<DWManager *> module;
  CMPosition owner = nullptr;
  size_t index = 0;
  for (CMPosition p = m.debugPieces.getHeadPosition(); p; p = p->next, ++index) {
    checkInterrupt();
    // The index counts every piece, also those passed over. After a call that saw 5 pieces the
    // cursor is 5, and the next call begins with index 5; this relies on new pieces being added at
    // the end of the list.
    if (index < dm_cursor)
      continue;
    DWManager *d = manager(OBSectionSubList::at(p));
    // Moved on before the tests below, so a piece they reject is not looked at again by a later
    // call.
    dm_cursor = index + 1;
    const OBModule *mod = d ? OBModuleList::at(d->ss_module) : nullptr;
    if (!d || !mod || mod->md_moduleType != MOD_VOD)
      continue;
    d->dm_kind = sectionKind(d->getName());
    if (d->dm_kind == KIND_NONE)
      CM_INTERNAL_ERROR(3000, "Cannot find section", "expandDwarfTable()");
    // A change of owner closes the group, so the pieces of a module must stand next to each other
    // in the list; a module split in two runs would be expanded as two groups.
    if (d->ss_module != owner && !module.empty()) {
      if (!expandModuleTables(module, s))
        return 0;
      module.clear();
    }
    owner = d->ss_module;
    module.push_back(d);
  }
  // The last group has no following piece to close it.
  if (!module.empty() && !expandModuleTables(module, s))
    return 0;
  if (investigate("DWF_DMP", 1))
    dumpExpandedTables();
  dumpPhase(1);
  return 1;
}

// The order matters: entries are decoded with the abbreviations, and line programs and public
// names are read against the entries. Pieces already expanded are left alone, so a module may pass
// through here more than once.
int DWMain::expandModuleTables(std::vector<DWManager *> &pieces, const Switches &s) {
  DWManager *byKind[KIND_COUNT] = {};
  // The first piece of a kind stands for the module; further ones of that kind are not read here.
  for (DWManager *d : pieces)
    if (!byKind[d->dm_kind])
      byKind[d->dm_kind] = d;
  DWManager *info = byKind[KIND_INFO];
  // Tells the other pieces which ".debug_info" piece they belong to, which may be null. Expanded
  // pieces keep the link they were read with.
  for (DWManager *d : pieces)
    if (d != info && !d->isExpanded())
      d->dm_info = info;
  bool tables = s.optimise || s.edits || s.merge || s.structs;
  DWManager *abbrev = byKind[KIND_ABBREV];
  if (tables && abbrev && !abbrev->isExpanded()) {
    load(abbrev);
    if (!dm_abbrevs.createAbbreviation(abbrev))
      return 0;
  }
  if (tables && info && !info->isExpanded()) {
    load(info);
    if (!dm_info.createInfo(info, abbrev, dm_abbrevs))
      return 0;
    dm_infoExpanded = true;
  }
  // Without entries there is nothing the remaining tables could refer to, and that counts as
  // success.
  if (!info || !info->isExpanded())
    return 1;
  // With -compress the line programs are encoded again.
  if (s.merge && byKind[KIND_LINE] && !byKind[KIND_LINE]->isExpanded()) {
    // Without merging, a line piece is read later by expandCodePiece(), when an edit first touches
    // it.
    load(byKind[KIND_LINE]);
    if (!dm_lines.createLine(byKind[KIND_LINE], dm_info))
      return 0;
  }
  // The public names and types name entries by their offsets.
  for (int kind : {KIND_PUBNAMES, KIND_PUBTYPES}) {
    DWManager *d = byKind[kind];
    if (!d || d->isExpanded())
      continue;
    load(d);
    if (!(kind == KIND_PUBNAMES ? dm_pubnames : dm_pubtypes).createPubname(d, dm_info))
      return 0;
  }
  return 1;
}

// Reads the tables of a single module in the middle of an edit, whatever the options say. The
// cursor does not move, so expandDwarfTable() may still come to these pieces; their expanded state
// then prevents a second reading.
int DWMain::expandSpecifiedSection(const void *module) {
  if (!module)
    CM_INTERNAL_ERROR(3024, "Parameter is null ", "expandSpecifiedSection");
  OBModel &m = obModel();
  std::vector<DWManager *> pieces;
  for (CMPosition p = m.debugPieces.getHeadPosition(); p; p = p->next) {
    DWManager *d = manager(OBSectionSubList::at(p));
    if (d && d->ss_module == module) {
      d->dm_kind = sectionKind(d->getName());
      if (d->dm_kind == KIND_NONE)
        CM_INTERNAL_ERROR(3000, "Illegal DWManager", "setupTable");
      pieces.push_back(d);
    }
  }
  bool unread = false;
  // Only information and abbreviation pieces count, since the line, frame and range pieces are
  // read on demand and may rightly be unread.
  for (DWManager *d : pieces)
    unread = unread || (!d->isExpanded() && (d->dm_kind == KIND_INFO || d->dm_kind == KIND_ABBREV));
  if (!unread)
    return 1;
  indexRelocations();
  Switches all;
  // One switch is enough to make expandModuleTables() read the abbreviations and entries.
  all.edits = true;
  return expandModuleTables(pieces, all);
}

// A match is the symbol itself or a reference whose sy_chain leads to it; one matching item of the
// chain is enough.
bool DWMain::refersTo(const OBRelocation *r, const OBSymbol *symbol) const {
  for (uint32_t i = 0, n = r->chainLength(); i < n; ++i) {
    const OBSymbol *s = OBSymbolList::at(r->items[i].symbol);
    if (s && (s == symbol || (s->sy_chain && OBSymbolList::at(s->sy_chain) == symbol)))
      return true;
  }
  return false;
}

// Returns the index of an entry in il_entries, or of the top entry of its unit when unitTop is
// set; -1 for a null symbol or when no live relocation names it.
int32_t DWMain::findInfoForSymbol(const OBSymbol *symbol, bool unitTop) const {
  if (!symbol)
    return -1;
  // The entries by the symbols their relocations name (and the definitions those are
  // bound to), made again when pieces were read since.
  if (dm_indexedEntries != dm_info.il_entries.size()) {
    dm_symbolIndex.clear();
    for (size_t e = 0; e < dm_info.il_entries.size(); ++e) {
      checkInterrupt();
      for (const DWAttributeRelocation &a : dm_info.il_entries[e].relocations) {
        const OBRelocation *r = a.relocation;
        for (uint32_t i = 0, n = r->chainLength(); i < n; ++i)
          if (const OBSymbol *s = OBSymbolList::at(r->items[i].symbol)) {
            dm_symbolIndex[s].emplace_back(int32_t(e), r);
            // A bound reference is entered under its definition too, so either symbol finds the
            // entry. The test against s avoids a double entry when the chain leads back to the
            // same symbol.
            if (s->sy_chain && OBSymbolList::at(s->sy_chain) != s)
              dm_symbolIndex[OBSymbolList::at(s->sy_chain)].emplace_back(int32_t(e), r);
          }
      }
    }
    // The entry count serves as the version of the index: reading a further piece changes it,
    // while marking entries deleted does not.
    dm_indexedEntries = dm_info.il_entries.size();
  }
  auto found = dm_symbolIndex.find(symbol);
  if (found == dm_symbolIndex.end())
    return -1;
  for (const auto &x : found->second)
    if (!(x.second->status & 1))
      return unitTop ? dm_info.getUnitTopEntry(x.first) : x.first;
  return -1;
}

std::string DWMain::publicName(const OBSymbol *symbol, int32_t entry) const {
  return publicName(symbol->getName(), entry);
}

// Turns a symbol name into the form used in the public name tables by removing one leading
// underscore, except in assembler units. "_main" gives "main" and "__x" gives "_x", but in an
// assembler unit "_main" stays as it is. A null name gives an empty string.
std::string DWMain::publicName(const char *symbolName, int32_t entry) const {
  std::string name = symbolName ? symbolName : "";
  int32_t top = entry >= 0 ? dm_info.getUnitTopEntry(entry) : -1;
  // An entry of -1 has no unit and is treated as not assembler, so the underscore goes.
  bool assembler = top >= 0 && !(dm_info.il_entries[size_t(top)].status & DW_STATUS_NOT_ASSEMBLER);
  if (!assembler && !name.empty() && name[0] == '_')
    name.erase(0, 1);
  return name;
}

// For a symbol with a duplicate definition: its entry is marked external instead of deleted, and
// its public name is removed from the unit. The module's tables are read first if they are not
// there yet.
int DWMain::duplicateDelete(OBSymbol *symbol) {
  checkInterrupt();
  if (!symbol)
    CM_INTERNAL_ERROR(3500, "parameter error.", "(DWMain::editDelete)");
  if (investigate("DW", 10) && !dm_editing)
    std::printf("\nduplicateDelete\n  p_SymPos = %s\n", symbol->getName());
  // Only the outermost edit clears dm_editing again; a nested call finds it set and leaves it
  // alone.
  bool outer = !dm_editing;
  dm_editing = true;
  if (!expandSpecifiedSection(symbol->sy_module))
    return 1;
  if (investigate("DW_DUP", 1))
    dumpDebugTables();
  if (!dm_info.il_entries.empty()) {
    int32_t e = findInfoForSymbol(symbol, false);
    if (e >= 0) {
      dm_info.markExternal(e);
      dm_pubnames.deletePubnames1(dm_info.il_entries[size_t(e)].unit,
                                  publicName(symbol, e).c_str());
    }
    if (investigate("DW_DUP", 2))
      dumpDebugTables();
  }
  if (outer)
    dm_editing = false;
  return 1;
}

// Marks what describes the symbol as deleted in the entries, public names, line rows, frames and
// address ranges. Nothing is read here for the entries: a module not yet expanded has none to
// find, and the result is still 1.
int DWMain::editDelete(OBSymbol *symbol, const char *name) {
  checkInterrupt();
  if (!symbol)
    CM_INTERNAL_ERROR(3500, "parameter error.", "(DWMain::editDelete)");
  if (investigate("DW", 10) && !dm_editing)
    std::printf("\neditDelete\n  p_SymPos = %s\n", symbol->getName());
  bool outer = !dm_editing;
  dm_editing = true;
  if (investigate("DW_DEL", 1))
    dumpDebugTables();
  if (!dm_info.il_entries.empty()) {
    int32_t e = findInfoForSymbol(symbol, false);
    if (e >= 0) {
      dm_info.editDeleteInfo(e, 0);
      // A caller that has already given the symbol a new name passes the old public name, because
      // the tables still hold that one.
      std::string pub = name ? std::string(name) : publicName(symbol, e);
      dm_pubnames.deletePubnames1(dm_info.il_entries[size_t(e)].unit, pub.c_str());
      updateLineAndFrame(1, e, symbol);
    }
    // The second search goes by name through the whole piece and runs even when no entry was found
    // through a relocation. The first entry of the piece serves only to tell whether the unit is
    // assembler.
    OBSectionSub *info = obModel().debugPieces.findInModule(".debug_info", symbol->sy_module);
    DWManager *d = manager(info);
    if (d && d->isExpanded()) {
      std::string pub = name ? std::string(name) : publicName(symbol, d->dm_firstEntry);
      dm_pubnames.deletePubnames2(pub.c_str(), d);
    }
    if (investigate("DW_DEL", 2))
      dumpDebugTables();
  }
  if (outer)
    dm_editing = false;
  return 1;
}

// Symbol types 2 and 14 reach the line, frame and range tables; type 3 reaches the line table
// alone, since deleteFrame() and deleteArange() turn it away. Mode 1 deletes.
void DWMain::updateLineAndFrame(int mode, int32_t entry, const OBSymbol *symbol) {
  uint8_t type = symbol->getType();
  if (entry < 0 || (type != 2 && type != 3 && type != 14))
    return;
  // The ".debug_line" relocation of the symbol's set_address.
  OBModel &m = obModel();
  for (CMPosition p = m.debugPieces.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    DWManager *d = manager(OBSectionSubList::at(p));
    if (!d || sectionKind(d->getName()) != KIND_LINE)
      continue;
    for (const OBRelocation *r : d->dm_relocations) {
      if ((r->status & 1) || !refersTo(r, symbol))
        continue;
      if (!expandCodePiece(d))
        return;
      // For type 3 the update starts at the first row of the piece's first line program; the other
      // types start at the row that belongs to the relocation found. A result of -1 means no row,
      // and the line table stays as it is.
      int32_t row =
          type == 3
              ? (d->dm_firstEntry >= 0 ? dm_lines.ll_lines[size_t(d->dm_firstEntry)].firstRow : -1)
              : dm_lines.searchLine(d, r);
      if (row >= 0)
        dm_lines.updateLine(0, mode == 1, symbol, row, symbol->sy_valueLow, symbol->sy_size);
      if (investigate("DW_LIN", 1))
        dm_lines.dump();
      deleteFrame(mode, symbol);
      if (mode == 1)
        deleteArange(symbol);
      // The first matching relocation settles the line table, and the frames and ranges were done
      // just above, so the search ends here.
      return;
    }
  }
  // Reached when no line piece names the symbol; its frame and ranges still have to go.
  deleteFrame(mode, symbol);
  if (mode == 1)
    deleteArange(symbol);
}

// Unlike the line and frame searches this one does not stop at the first match, because a function
// can appear in several address ranges, range lists and location lists.
void DWMain::deleteArange(const OBSymbol *symbol) {
  uint8_t type = symbol->getType();
  if (type != 2 && type != 14)
    return;
  // The tuples whose address relocation names the symbol.
  OBModel &m = obModel();
  for (CMPosition p = m.debugPieces.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    DWManager *d = manager(OBSectionSubList::at(p));
    int kind = d ? sectionKind(d->getName()) : KIND_NONE;
    if (kind != KIND_ARANGES && kind != KIND_RANGES && kind != KIND_LOC)
      continue;
    for (const OBRelocation *r : d->dm_relocations) {
      if ((r->status & 1) || !refersTo(r, symbol))
        continue;
      if (!d->isExpanded()) {
        // The kind is set along with the first reading, because reviseDwarfTable2() picks the
        // writer of the piece by it.
        d->dm_kind = kind;
        load(d);
        if (!(kind == KIND_ARANGES  ? dm_aranges.createArange(d)
              : kind == KIND_RANGES ? dm_ranges.createRanges(d)
                                    : dm_locations.createLocation(d)))
          return;
      }
      if (kind == KIND_RANGES) {
        dm_ranges.deleteEntries(r);
        continue;
      }
      if (kind == KIND_LOC) {
        dm_locations.deleteEntries(r);
        continue;
      }
      int32_t tuple = dm_aranges.tuples.findTuple(r);
      if (tuple >= 0)
        dm_aranges.deleteTuple(tuple);
    }
  }
}

// Stops at the first live relocation that names the symbol, so at most one FDE is deleted per
// call.
void DWMain::deleteFrame(int mode, const OBSymbol *symbol) {
  uint8_t type = symbol->getType();
  if (type != 2 && type != 14)
    return;
  // The symbol's FDE, through the ".debug_frame" relocation of its initial location.
  OBModel &m = obModel();
  for (CMPosition p = m.debugPieces.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    DWManager *d = manager(OBSectionSubList::at(p));
    if (!d || sectionKind(d->getName()) != KIND_FRAME)
      continue;
    for (const OBRelocation *r : d->dm_relocations) {
      if ((r->status & 1) || !refersTo(r, symbol))
        continue;
      if (!expandCodePiece(d))
        return;
      int32_t fde = dm_frames.findFde(d, r);
      // With a mode other than 1 the piece is read and searched, but nothing is marked.
      if (fde >= 0 && mode == 1)
        dm_frames.deleteFde(fde);
      return;
    }
  }
}

// Reads a line or frame piece at its first use. Pieces of other kinds are left unread and reported
// as success; 0 means that reading failed.
int DWMain::expandCodePiece(DWManager *d) {
  if (d->isExpanded())
    return 1;
  d->dm_kind = sectionKind(d->getName());
  if (d->dm_kind != KIND_LINE && d->dm_kind != KIND_FRAME)
    return 1;
  load(d);
  return d->dm_kind == KIND_LINE ? dm_lines.createLine(d, dm_info) : dm_frames.createCie(d);
}

// To the debug tables a rename is a deletion. With a null name editDelete() takes the public name
// from the symbol, so this must run while the symbol still has the name the tables know.
int DWMain::editRename(OBSymbol *symbol) {
  checkInterrupt();
  if (!symbol)
    CM_INTERNAL_ERROR(3523, "parameter error.", "(DWMain::editRename)");
  if (investigate("DW", 10))
    std::printf("\neditRename\n  p_SymPos = %s(%#x)\n", symbol->getName(), symbol->sy_valueLow);
  bool outer = !dm_editing;
  // Set before editDelete() so that it neither prints its own trace heading nor clears the flag.
  dm_editing = true;
  int result = editDelete(symbol, nullptr);
  if (outer)
    dm_editing = false;
  return result;
}

// For a symbol that already has its new name: the public name is built from oldName and handed to
// editDelete().
int DWMain::editLibRename(OBSymbol *symbol, const char *oldName) {
  checkInterrupt();
  if (!symbol || !oldName)
    CM_INTERNAL_ERROR(3523, "parameter error.", "(DWMain::editLibRename)");
  if (!switches().any())
    return 1;
  if (investigate("DW", 10))
    std::printf("\neditLibRename\n  p_SymPos = %s (was %s)\n", symbol->getName(), oldName);
  // A member pulled in by the library search is read here, before the second expansion.
  if (!expandSpecifiedSection(symbol->sy_module))
    return 0;
  bool outer = !dm_editing;
  dm_editing = true;
  // The entry is needed only to learn whether its unit is assembler, which decides about the
  // underscore of the old name.
  int32_t entry = dm_info.il_entries.empty() ? -1 : findInfoForSymbol(symbol, false);
  std::string pub = publicName(oldName, entry);
  int result = editDelete(symbol, pub.c_str());
  if (outer)
    dm_editing = false;
  return result;
}

// Joins equal abbreviations and types across the modules. It works on the tables alone, so it must
// come after they are read and before offsets are calculated.
void DWMain::mergeDwarfTable() {
  CMMainFrame *frame = CMMainFrame::current();
  if (!frame || !switches().merge || dm_info.il_entries.empty())
    return;
  OBModel &m = obModel();
  std::vector<int32_t> tables;
  size_t pieces = 0;
  for (CMPosition p = m.debugPieces.getHeadPosition(); p; p = p->next) {
    DWManager *d = manager(OBSectionSubList::at(p));
    if (d && d->dm_kind == KIND_ABBREV && d->isExpanded()) {
      ++pieces;
      tables.insert(tables.end(), d->dm_unitStarts.begin(), d->dm_unitStarts.end());
    }
  }
  if (investigate("DWF_DMP", 2)) {
    std::printf("\n*** .debug_abbrev (Before Merge) ***\n");
    dm_abbrevs.dump();
  }
  // A single abbreviation piece has no other to be joined with; dm_merged then stays false and the
  // piece keeps its bytes and relocations.
  if (pieces > 1) {
    dm_abbrevs.mergeTables(tables);
    // Codes are given out again after the merge, when it is settled which abbreviations remain.
    dm_abbrevs.renumber();
    dm_merged = true;
  }
  if (investigate("DWF_DMP", 2)) {
    std::printf("\n*** .debug_abbrev (After Merge) ***\n");
    dm_abbrevs.dump();
  }
  if (investigate("DWF_DMP", 3)) {
    std::printf("\n*** .debug_info (Before Merge) ***\n");
    dm_info.dump(dm_abbrevs);
  }
  if (investigate("DWF_DMP", 7))
    dumpChildren();
  dm_info.mergeTypes(dm_abbrevs);
  // These go by the entries as mergeTypes() left them, so they cannot run before it.
  dm_pubnames.removeDeclarations(dm_info);
  dm_pubtypes.removeDeclarations(dm_info);
  if (investigate("DWF_DMP", 5)) {
    std::printf("\n*** .debug_info (After Merge) ***\n");
    dm_info.dump(dm_abbrevs);
  }
}

void DWMain::reviseDwarfTable() {
  if (dm_info.il_entries.empty() || !tablesChanged())
    return;
  OBModel &m = obModel();
  std::vector<DWManager *> infos;
  for (CMPosition p = m.debugPieces.getHeadPosition(); p; p = p->next) {
    DWManager *d = manager(OBSectionSubList::at(p));
    if (d && d->dm_kind == KIND_INFO && d->isExpanded())
      infos.push_back(d);
  }
  // Offsets come first, then the lists made for the pieces, which reviseValue() consults in the
  // loop below.
  dm_info.calculateOffsets(dm_abbrevs, dm_merged);
  dm_info.createReviseLists(infos);
  if (investigate("DWF_DMP", 4))
    std::printf("\n*** .rela.debug_info (Before Merge) ***\n");
  // Every debug relocation into ".debug_info" gets the new offset of its target, and the
  // kept entry's piece when its target was merged away.
  std::map<const DWManager *, CMPosition> sectionSymbols;
  for (CMPosition p = m.debugRelocations.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBRelocation *r = OBRelocationList::at(p);
    DWManager *target = nullptr;
    int64_t offset = 0;
    // Left alone are dropped relocations, those without a debug target, and those whose target is
    // of another kind, was never read or has a negative offset.
    if ((r->status & 1) || !dwRelocationTarget(r, &target, &offset) ||
        target->dm_kind != KIND_INFO || !target->isExpanded() || offset < 0)
      continue;
    int32_t kept = -1;
    bool moved = false;
    uint32_t revised = target->reviseValue(uint32_t(offset), &kept, &moved);
    // The addend holds the whole new offset, not a difference: a reference to 0x40 whose target
    // now starts at 0x30 gets 0x30.
    r->items[0].addend = int32_t(revised);
    if (moved) {
      DWManager *keptPiece = dm_info.il_entries[size_t(kept)].manager;
      // Finding the section symbol of a piece takes nested walks over pieces and symbols, so the
      // result is kept per piece. A failed search is stored as null and ends in the internal error
      // below.
      auto it = sectionSymbols.find(keptPiece);
      if (it == sectionSymbols.end()) {
        CMPosition found = nullptr;
        for (CMPosition q = m.debugPieces.getHeadPosition(); q && !found; q = q->next)
          if (OBSectionSubList::at(q) == keptPiece)
            if (OBSymbol *s = m.symbols.findDebugInfoSymbol(q))
              for (CMPosition sp = m.symbols.list().getHeadPosition(); sp; sp = sp->next)
                if (OBSymbolList::at(sp) == s) {
                  found = sp;
                  break;
                }
        it = sectionSymbols.emplace(keptPiece, found).first;
      }
      if (!it->second)
        CM_INTERNAL_ERROR(7630, "NULL pointer", "reviseValue(ULONG,POSITION&,BOOL&)");
      // The target now lives in another piece, so the offset is right only together with that
      // piece's section symbol.
      r->items[0].symbol = it->second;
    }
  }
  if (investigate("DWF_DMP", 6)) {
    std::printf("***  .debug_info revise table list  ***\n");
    int n = 1;
    for (DWManager *d : infos) {
      std::printf("\n  Section Count [%04d]\n", n++);
      d->dumpReviseList();
    }
  }
}

// Uses the same condition as the writers, so tables without a change keep the sizes of the input.
void DWMain::calculateDebugSectionSize() {
  if (!dm_info.il_entries.empty() && tablesChanged())
    dm_info.calculateOffsets(dm_abbrevs, dm_merged);
}

// Decides whether anything is written at all. One mark in any table is enough, and a merge or
// dm_codeMoved counts even when no entry is marked.
bool DWMain::tablesChanged() const {
  bool changed = dm_merged || dm_codeMoved;
  for (const DWInformation &e : dm_info.il_entries)
    if (e.status & (DW_STATUS_DELETED | DW_STATUS_EXTERNAL))
      changed = true;
  for (const DWPubnameList *list : {&dm_pubnames, &dm_pubtypes})
    for (const DWPubname &s : list->pl_sets)
      for (const DWPubname::Name &n : s.names)
        changed = changed || n.deleted;
  for (const DWlnOpcode &row : dm_lines.ll_rows)
    changed = changed || (row.status & (DW_ROW_DELETED | DW_ROW_SUPPRESSED));
  changed = changed || dm_frames.anyDeleted() || dm_aranges.anyDeleted() ||
            dm_ranges.anyDeleted() || dm_locations.anyDeleted();
  return changed;
}

// Writes in two rounds: first the pieces others point into by offset, with the references to them
// corrected, then the entries, abbreviations and public names. Returns 0 as soon as a writer
// fails; pieces done by then keep their new bytes.
int DWMain::reviseDwarfTable2() {
  // Tables that nothing changed stay as the inputs gave them.
  if (dm_info.il_entries.empty() || !tablesChanged())
    return 1;
  OBModel &m = obModel();
  std::vector<uint8_t> bytes;
  // The line programs, call frames and address ranges first: the offsets into them follow.
  std::set<const DWManager *> written;
  for (CMPosition p = m.debugPieces.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    DWManager *d = manager(OBSectionSubList::at(p));
    // Pieces rewritten earlier are passed over, since their relocations have already been moved to
    // the new offsets.
    if (!d || !d->isExpanded() || d->dm_rewritten ||
        (d->dm_kind != KIND_LINE && d->dm_kind != KIND_FRAME && d->dm_kind != KIND_ARANGES &&
         d->dm_kind != KIND_RANGES && d->dm_kind != KIND_LOC))
      continue;
    std::vector<std::pair<OBRelocation *, int64_t>> moves;
    int ok = d->dm_kind == KIND_LINE      ? dm_lines.writeLine(d, bytes, moves)
                  : d->dm_kind == KIND_FRAME   ? dm_frames.writeFrame(d, bytes, moves)
                  : d->dm_kind == KIND_ARANGES ? dm_aranges.writeArange(d, bytes, moves)
                  : d->dm_kind == KIND_RANGES  ? dm_ranges.writeRanges(d, bytes, moves)
                                               : dm_locations.writeLocation(d, bytes, moves);
    if (!ok)
      return 0;
    for (auto &mv : moves)
      moveRelocation(mv.first, mv.second);
    dwReplaceContents(d, bytes);
    // Only references into pieces written in this round are translated below; the offsets into
    // others still hold.
    written.insert(d);
  }
  for (CMPosition p = m.debugRelocations.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBRelocation *r = OBRelocationList::at(p);
    DWManager *target = nullptr;
    int64_t offset = 0;
    if (!(r->status & 1) && dwRelocationTarget(r, &target, &offset) &&
        (target->dm_kind == KIND_LINE || target->dm_kind == KIND_FRAME ||
         target->dm_kind == KIND_RANGES || target->dm_kind == KIND_LOC) &&
        written.count(target) && offset >= 0) {
      int64_t moved = target->dm_kind == KIND_LINE
                          ? dm_lines.programOffset(target, uint32_t(offset))
                      : target->dm_kind == KIND_FRAME
                          ? dm_frames.recordOffset(target, uint32_t(offset))
                      : target->dm_kind == KIND_RANGES
                          ? int64_t(dm_ranges.getAfterEditOffset(target, uint32_t(offset)))
                          : int64_t(dm_locations.getAfterEditOffset(target, uint32_t(offset)));
      // A negative answer means there is no new place, and the addend keeps its old value.
      if (moved >= 0)
        r->items[0].addend = int32_t(moved);
    }
  }
  bool firstAbbrev = true;
  for (CMPosition p = m.debugPieces.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    DWManager *d = manager(OBSectionSubList::at(p));
    if (!d || !d->isExpanded() || d->dm_rewritten)
      continue;
    switch (d->dm_kind) {
    case KIND_INFO: {
      if (!dm_info.writeTable(d, dm_abbrevs, dm_merged, bytes))
        return 0;
      std::vector<std::pair<OBRelocation *, int64_t>> moves;
      for (OBRelocation *r : d->dm_relocations) {
        if (r->status & 1)
          continue;
        // Maps the input offset of the relocated field to its place in the new bytes; a negative
        // result makes moveRelocation() drop the relocation.
        int64_t to = dm_info.mapOffset(d, r->offset());
        // With one merged table every unit's abbreviation offset is 0.
        if (dm_merged && to >= 0) {
          for (int32_t k : d->dm_units)
            if (r->offset() == dm_info.il_units[size_t(k)].inputStart + 6)
              to = -1;
        }
        moves.emplace_back(r, to);
      }
      for (auto &mv : moves)
        moveRelocation(mv.first, mv.second);
      dwReplaceContents(d, bytes);
      break;
    }
    case KIND_ABBREV:
      if (!dm_merged)
        break;
      // The first abbreviation piece takes the whole merged table and the others become empty,
      // which is what makes offset 0 right for every unit.
      if (firstAbbrev)
        dm_abbrevs.rebuildMergedTable(bytes);
      else
        bytes.clear();
      firstAbbrev = false;
      for (OBRelocation *r : d->dm_relocations)
        r->status |= 1;
      dwReplaceContents(d, bytes);
      break;
    case KIND_PUBNAMES:
    case KIND_PUBTYPES: {
      std::vector<std::pair<OBRelocation *, int64_t>> moves;
      DWPubnameList &list = d->dm_kind == KIND_PUBNAMES ? dm_pubnames : dm_pubtypes;
      if (!list.writePiece(d, dm_info, bytes, moves))
        return 0;
      for (auto &mv : moves)
        moveRelocation(mv.first, mv.second);
      dwReplaceContents(d, bytes);
      break;
    }
    default:
      break;
    }
  }
  return 1;
}

// Frame readers step from record to record by length, so alignment bytes between two pieces would
// be taken for a record. The last FDE of the earlier piece is lengthened to cover them. This needs
// the final addresses of the pieces.
int DWMain::adjustFrameAlignment() {
  OBModel &m = obModel();
  CMPosition sp = m.debugSections.findListNoAster(".debug_frame");
  OBSection *section = sp ? OBSectionList::at(sp) : nullptr;
  if (!section)
    return 1;
  bool big = DWManager::bigEndian();
  OBSectionSub *previous = nullptr;
  for (CMPosition p = section->getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    auto *piece = static_cast<OBSectionSub *>(p->data);
    // Empty pieces are passed over, so a gap is measured between neighbours that have bytes.
    if (!piece->ss_contents || !piece->sb_size)
      continue;
    if (previous) {
      uint64_t end = previous->sb_address + previous->sb_size;
      if (piece->sb_address < end)
        CM_INTERNAL_ERROR(3001, "Illegal section sub address", "adjustAlignment()");
      // A piece at 0x100 of size 0x2A ends at 0x12A; with the next one at 0x12C the gap is 2, and
      // the last FDE grows by 2 bytes.
      uint32_t gap = uint32_t(piece->sb_address - end);
      if (gap > 1 && manager(previous) && !extendLastFde(manager(previous), gap, big))
        return 0;
    }
    previous = piece;
  }
  return 1;
}

// Works on the bytes of the piece, not on the frame table, so it also serves pieces that were
// never expanded or were already rewritten.
int DWMain::extendLastFde(DWManager *piece, uint32_t padding, bool big) {
  std::vector<uint8_t> bytes(piece->ss_contents->getSize());
  if (!bytes.empty())
    piece->ss_contents->getAt(0, uint32_t(bytes.size()), bytes.data());
  Bytes b(bytes, big);
  int64_t lastFde = -1;
  for (uint32_t o = 0; o + 8 <= b.size;) {
    checkInterrupt();
    uint32_t length = b.u32(o);
    // A length too small for the id field, or one past the end, stops the walk. The last FDE found
    // then does not reach the end of the piece, and the test below leaves the bytes unchanged.
    if (length < 4 || uint64_t(o) + 4 + length > b.size)
      break;
    // In ".debug_frame" the id 0xFFFFFFFF marks a CIE; any other value is the CIE pointer of an
    // FDE.
    if (b.u32(o + 4) != 0xFFFFFFFF)
      lastFde = o;
    // The length does not count its own 4 bytes: with 0x1C the next record starts 0x20 further on.
    o += 4 + length;
  }
  // A piece that ends with a CIE, or has no FDE, keeps its bytes.
  if (lastFde < 0 || uint64_t(lastFde) + 4 + b.u32(uint32_t(lastFde)) != b.size)
    return 1;
  // With 2 bytes of padding a length of 0x1C becomes 0x1E. The zero bytes added at the end are
  // DW_CFA_nop instructions, so the unwinding rules stay the same.
  put32(bytes, uint32_t(lastFde), b.u32(uint32_t(lastFde)) + padding, big);
  bytes.resize(bytes.size() + padding, 0);
  dwReplaceContents(piece, bytes);
  return 1;
}

void DWMain::dumpExpandedTables() const {
  std::printf("\n***********************************************************\n"
              "*   Debug information table                               *\n"
              "***********************************************************\n");
  dm_abbrevs.dump();
  dm_info.dump(dm_abbrevs);
  dm_pubnames.dump();
  dm_lines.dump();
  // The range, frame and location tables are filled on demand by edits, so they are printed only
  // when they hold something.
  if (!dm_aranges.al_sets.empty())
    dm_aranges.dump();
  if (!dm_frames.fl_records.empty())
    dm_frames.dump(investigate("LOG", 1));
  if (!dm_locations.ll_entries.empty())
    dumpLocations();
}

void DWMain::dumpDebugTables() const {
  std::printf("\n***********************************************************\n"
              "*   Debug information table                               *\n"
              "***********************************************************\n");
  // "DW_ALL" prints all the tables; otherwise each has its own key.
  bool all = investigate("DW_ALL", 1);
  if (all || investigate("DW_RL", 1)) {
    std::printf("\n//////// .rela.debug_xxxx Table\n");
    dumpDebugRelocations();
  }
  if (all || investigate("DW_IF", 1))
    dm_info.dump(dm_abbrevs);
  if (all || investigate("DW_LC", 1))
    dumpLocations();
  if (all || investigate("DW_LI", 1))
    dm_lines.dump();
  if (all || investigate("DW_FR", 1))
    dm_frames.dump(investigate("LOG", 1));
  if (all || investigate("DW_PB", 1))
    dm_pubnames.dump();
  if (all || investigate("DW_AR", 1))
    dm_aranges.dump();
}

void DWMain::dumpPhase(int value) const {
  if (investigate("DW", value))
    dumpDebugTables();
}

// The position is the place in the list, as in 0x00001f for index 31. With "LOG" set a fixed text
// takes its place, so that the dump does not vary with it.
std::string DWMain::positionText(size_t index) const {
  if (investigate("LOG", 1))
    return "XXXXXXXX";
  char text[16];
  std::snprintf(text, sizeof text, "%#08zx", index);
  return text;
}

void DWMain::dumpDebugRelocations() const {
  OBModel &m = obModel();
  size_t index = 0;
  for (CMPosition p = m.debugRelocations.getHeadPosition(); p; p = p->next, ++index) {
    checkInterrupt();
    const OBRelocation *r = OBRelocationList::at(p);
    const OBSectionSub *piece = OBSectionSubList::at(r->piece);
    const OBModule *module = OBModuleList::at(r->module);
    std::printf("  st POSITION  MOD SEC  OFF DIZ(SYM+ADD)\n");
    for (uint32_t i = 0, n = r->chainLength(); i < n; ++i) {
      const OBRelocationItem &item = r->items[i];
      const OBSymbol *s = OBSymbolList::at(item.symbol);
      uint16_t machine = obLinkMachine();
      // Type names belong to the machine being linked for; for a machine not listed the type
      // prints as an empty text.
      const char *type = machine == 36    ? obRelocationTypeNameQK500(item.type)
                         : machine == 173 ? obRelocationTypeNameVT(item.type)
                         : machine == 197 ? obRelocationTypeNameZM16(item.type)
                                          : "";
      std::printf("  %02x %s %s %s %#08x %s(%s+%#x)\n", unsigned(r->status),
                  positionText(index).c_str(),
                  module && module->getName() ? module->getName() : "",
                  piece && piece->getName() ? piece->getName() : "", item.offset, type,
                  s && s->getName() ? s->getName() : "", uint32_t(item.addend));
    }
  }
}

void DWMain::dumpLocations() const {
  std::printf("\n##### Location Table Dump #####\n");
  for (size_t i = 0; i < dm_locations.ll_entries.size(); ++i) {
    const DWLocation &e = dm_locations.ll_entries[i];
    std::printf("  [count = %#x]\n", unsigned(i));
    std::printf("    Contents=%#x Size=%#x NewOffset=%#x Status=%#x Manager=%s\n", e.contents,
                e.size, e.newOffset, unsigned(e.status),
                e.manager && e.manager->fileName() ? e.manager->fileName() : "");
  }
}

void DWMain::dumpChildren() const {
  std::printf("Children Manager Table Contents\n");
  int count = 0;
  for (const DWInformationList::ChildrenManager &m : dm_info.il_children) {
    std::printf("Count = %#08d\n", count++);
    std::printf("  Count         InfoPosition  ChildPosition\n");
    // An entry without children prints 0 as its first child position, since front() may not be
    // called on an empty list.
    std::printf("  %#010x    %#010x    %#010x\n", unsigned(m.children.size()),
                unsigned(m.infoPosition), m.children.empty() ? 0u : unsigned(m.children.front()));
    std::printf("\nChildren List Contents\n");
    for (int32_t c : m.children)
      std::printf("  DebugInfoPos : %#010x\n", unsigned(c));
  }
}
