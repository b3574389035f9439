/*
 * Gathers what a link knows of its sections, modules, symbols and relocations into records of its
 * own, and turns them into the blocks of the list file. handleListPhase1 takes the snapshot:
 * sections and pieces first, then symbols and modules, then the links between them, which need all
 * of these to exist. handleListPhase2 redoes the references when the cross reference is shown and
 * sends the text block by block to a staged file. The records point at each other and into the
 * link's model, so both must stay in place until the list is written. Separate entry points make
 * the section part for an error list and report symbols nobody references.
 */
#include "OB/ob_map.h"

#include "CD/CDCommandExecutor.h"
#include "CD/CDCommandTable.h"
#include "CD/CDEnumCommand.h"
#include "CD/CDShowCommand.h"
#include "OT/oc_frtbl.h"
#include "CM/CMErrorList.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "DW/DWMain.h"
#include "CV/CVUnfilledArea.h"
#include "IO/IOFile.h"
#include "OB/OBCfi.h"
#include "OB/OBCrc.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBRelocationList.h"
#include "OB/OBSection.h"
#include "OB/OBSectionList.h"
#include "OB/OBStartList.h"
#include "OB/OBSymbolList.h"
#include "OB/OBVectorTable.h"
#include "IO/IOOutputStage.h"
#include "platform/AtomicOutputFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <cerrno>
#include <cstdio>

namespace {

std::string blanks(size_t n) {
  return std::string(n, ' ');
}

// An address column: the low 32 bits, or "**OVER**" when the high ones are set.
std::string address(uint64_t value) {
  // The replacement text is eight characters wide like the digits it stands for, so the columns
  // after it stay in line. 0x100000000 is the first value that gives it.
  if (value >> 32)
    return "**OVER**";
  return formatString("%08x", static_cast<uint32_t>(value)).str();
}

// Takes the codes createSymbolList stores, not raw ELF types. Each text is five characters wide so
// that the binding after it starts in one column; a code without a text gives an empty string.
const char *typeText(uint8_t code) {
  switch (code) {
  case 1:
    return "data ";
  case 2:
    return "func ";
  case 4:
    return "entry";
  case 8:
    return "none ";
  case 15:
    return "bit  ";
  default:
    return "";
  }
}

// The codes are the separate bits createSymbolList assigns: 1 local, 2 global, 4 weak.
const char *bindingText(uint8_t code) {
  return code == 1 ? ",l" : code == 2 ? ",g" : code == 4 ? ",w" : "";
}

// The last address is inclusive: start 0x1000 with size 0x20 ends at 0x101f. An empty area ends
// where it starts, which also keeps start 0 with size 0 from wrapping below zero.
uint64_t endOf(uint64_t start, uint32_t size) {
  return size ? start + size - 1 : start;
}

} // namespace

OBMapManage::OBMapManage(CMMainFrame &frame) : mm_frame(frame) {}

OBMapManage::~OBMapManage() = default;

// Copies the options into members that the gathering and printing methods test later, so it has to
// run before them. Deleted symbols are listed only when mm_optimize is set, which the relocatable
// form rules out.
void OBMapManage::checkCommand() {
  const CDCommandTree &c = mm_frame.commands();
  mm_show = static_cast<const CDShowCommand &>(c[CD_SHOW]).getValue();
  // "section" selects nothing in a link's list (it is a setting of the library list).
  mm_show &= static_cast<uint16_t>(~CDShowCommand::SHOW_SECTION);
  mm_strip = c[CD_STRIP].isSpecified();
  mm_relocatable = c.form().getValue() == 1;
  mm_optimize = mm_frame.optimizeSelected() && !mm_relocatable;
}

// Takes the sections with the addresses they have at the time of the call. The pieces start
// without symbols, so relateSectionSymbol has to come after it.
void OBMapManage::createSectionList() {
  mm_sections.clear();
  OBModel &model = mm_frame.model();
  // A converted absolute file keeps its sections at their own addresses, without start groups.
  int process = mm_frame.mf_process;
  bool converted = process == PROC_CONVERT_STYPE || process == PROC_CONVERT_HEX ||
                   process == PROC_CONVERT_BINARY;
  for (OBSection *section :
       converted ? obSectionsByAddress() : model.startList.placedSections()) {
    checkInterrupt();
    Section s{section, section->getName() ? section->getName() : "", section->sb_address,
              endOf(section->sb_address, section->sb_size), section->sb_size,
              section->sb_alignment, section->getAttributeName().str(), {}};
    for (CMPosition p = section->getHeadPosition(); p; p = p->next) {
      auto *piece = static_cast<OBSectionSub *>(p->data);
      if (!piece)
        CM_INTERNAL_ERROR(7820, "Illegal pointer", "createSectionSubList()");
      const OBModule *module = OBModuleList::at(piece->ss_module);
      // A piece whose module has no container gets a null file and stands alone in the lists;
      // pieces with the same container are shown as one file.
      s.pieces.push_back({piece, module && module->getName() ? module->getName() : "",
                          piece->sb_address, endOf(piece->sb_address, piece->sb_size),
                          piece->sb_size, {}, module ? module->md_container : nullptr, 0});
    }
    // The pieces of one container count from the first of them in the section.
    for (Piece &piece : s.pieces)
      for (const Piece &first : s.pieces)
        if (piece.file && first.file == piece.file) {
          // The inner loop searches from the front and stops at the first match, so the first
          // piece of a container finds itself and gets 0. With pieces at 0x1000 and 0x1040 the
          // second gets 0x40. Pieces without a container keep 0. xrefSymbol adds this offset in
          // the relocatable form.
          piece.groupOffset = static_cast<uint32_t>(piece.start - first.start);
          break;
        }
    mm_sections.push_back(std::move(s));
  }
}

// Used when the link stops before addresses are given. It packs the pieces of each section from
// offset 0 to learn the size, and in doing so overwrites the piece addresses and the section sizes
// and alignments in the model itself, not just in the list.
void OBMapManage::createSectionListBeforeSolveAddress() {
  mm_sections.clear();
  OBSectionList &sections = mm_frame.model().sections;
  for (CMPosition sp = sections.getHeadPosition(); sp; sp = sp->next) {
    checkInterrupt();
    OBSection *section = OBSectionList::at(sp);
    if (!section)
      CM_INTERNAL_ERROR(7810, "Illegal pointer", "OBMapManage::createSectionListBeforeSolveAddress()");
    uint64_t offset = 0;
    uint32_t alignment = 0;
    for (CMPosition pp = section->getHeadPosition(); pp; pp = pp->next) {
      auto *piece = static_cast<OBSectionSub *>(pp->data);
      if (!piece)
        CM_INTERNAL_ERROR(7820, "Illegal pointer", "createSectionSubList()");
      // An alignment of 0 counts as 1, which keeps the rounding below from dividing by zero.
      uint64_t align = piece->sb_alignment > 1 ? piece->sb_alignment : 1;
      // Rounds up to the next multiple: offset 0x13 with alignment 8 becomes 0x18, while 0x18
      // stays as it is.
      offset = (offset + align - 1) / align * align;
      piece->sb_address = offset;
      offset += piece->sb_size;
      // The section needs the strictest alignment of its pieces, or a piece aligned relative to
      // offset 0 would not be aligned once the section is placed.
      alignment = std::max(alignment, piece->sb_alignment);
    }
    section->sb_size = static_cast<uint32_t>(offset);
    section->sb_alignment = alignment;
    // Start and end are placeholders, since mappingList prints dashes for them while
    // mm_beforeAddresses is set. No pieces are added because the error list shows sections only.
    Section s{section, section->getName() ? section->getName() : "", 0, 0, section->sb_size,
              section->sb_alignment, section->getAttributeName().str(), {}};
    mm_sections.push_back(std::move(s));
  }
}

// Gives the mapping list, and the totals if selected, to be shown with an error. It reads the
// options itself, so it works at a point where handleListPhase1 has not run.
std::string OBMapManage::errorListSections() {
  checkCommand();
  const OBSymbolList &symbols = mm_frame.model().symbols;
  // With neither kind of symbol value settled, the addresses in the model are not meaningful yet
  // and the sizes have to be worked out from the pieces.
  mm_beforeAddresses = !symbols.syl_absoluteValues && !symbols.syl_relocatableValues;
  if (mm_beforeAddresses)
    createSectionListBeforeSolveAddress();
  else
    createSectionList();
  std::string text = mappingList();
  if (mm_show & CDShowCommand::SHOW_TOTAL_SIZE) {
    // totalSize only reads the sums kept in the section list, so they are counted again after the
    // sizes may have changed above.
    mm_frame.model().sections.recountTotals();
    text.append(totalSize());
  }
  return text;
}

// Makes one record for each symbol that can be listed and sorts it into one of three lists:
// deleted by the optimiser, section symbols, or the rest. The filters come first, so later steps
// may rely on a module, and on a piece and section for each symbol that is not absolute.
void OBMapManage::createSymbolList() {
  OBModel &model = mm_frame.model();
  int process = mm_frame.mf_process;
  bool converted = process == PROC_CONVERT_STYPE || process == PROC_CONVERT_HEX ||
                   process == PROC_CONVERT_BINARY;
  size_t arrival = 0;
  for (CMPosition p = model.symbols.list().getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBSymbol *s = OBSymbolList::at(p);
    if (!s || (s->sy_status & OB_SYM_DELETE) || s->sy_shndx == SHN_UNDEF ||
        s->sy_shndx == SHN_COMMON || s->sy_sectionKind == 1)
      continue;
    uint8_t type = s->getType();
    // Types 0 to 3 pass, as do those above 13. STT_FILE, which is 4, falls in the gap and names no
    // place in the image.
    if (type >= 4 && type <= 13)
      continue;
    // Each record lives in its own allocation, so the raw pointers held by pieces, modules and
    // mm_bySymbol stay valid when the owning vector grows.
    auto record = std::make_unique<Symbol>();
    record->symbol = s;
    record->module = OBModuleList::at(s->sy_module);
    // The reader of converted absolute files keeps only the unfilled-area symbols, without
    // a module: they are not listed.
    if (!record->module && converted)
      continue;
    if (!record->module)
      CM_INTERNAL_ERROR(7840, "Illegal pointer", "editModuleTable()");
    // An absolute symbol keeps a null piece and a null section. relateSectionSymbol uses the null
    // piece to hang it on its module instead.
    if (s->sy_shndx != SHN_ABS) {
      if (s->sy_sectionKind != 0)
        continue; // a section the link drops
      record->piece = OBSectionSubList::at(s->sy_piece);
      if (!record->piece)
        CM_INTERNAL_ERROR(7841, "Illegal position", "editSectionTable()");
      record->section = record->piece->getSection();
      if (!record->section)
        CM_INTERNAL_ERROR(7840, "Illegal pointer", "editSectionTable()");
    }
    // The name is decoded once here, so the symbol list, the cross reference and the messages all
    // show the same spelling.
    record->name = decodeSymbolName(s->getName(), s->getManglingKind()).str();
    record->value = s->value64();
    record->size = s->sy_size;
    switch (type) {
    case 0:
      // Type 0 moves to code 8 so that a symbol without a type prints as "none" and cannot be
      // confused with a record whose type was never set.
      record->type = 8;
      break;
    case 1:
    case 2:
    case 3:
      record->type = type;
      break;
    case STT_ENTRY_POINT:
      record->type = 4;
      break;
    case STT_BIT_SYMBOL:
      record->type = 15;
      break;
    }
    uint8_t binding = s->getBinding();
    if (binding > 2)
      CM_INTERNAL_ERROR(7842, "Illegal symbol binding", "editSymbolBinding()");
    // ELF numbers local, global and weak 0, 1 and 2; here they become 1, 2 and 4. Other bindings
    // have stopped with an error just above, so the last branch can only mean weak.
    record->binding = binding == STB_LOCAL ? 1 : binding == STB_GLOBAL ? 2 : 4;
    if (const OTSymbolKept *kept = otSymbolKept(*s))
      record->count = kept->refCount;
    // Numbers count only the recorded symbols and run on across the three lists. They break ties
    // between equal values and let dump merge two of the lists back into the original order.
    record->arrival = arrival++;
    if (s->sy_status & OB_SYM_OPT_DELETE) {
      // The size from before the deletion comes from the optimiser's information, or is 0 when
      // there is none. Deleted symbols are not entered in mm_bySymbol, so relocations that name
      // them add no references.
      record->size = s->optInfo() ? s->optInfo()->deletedSize : 0;
      mm_deletedSymbols.push_back(std::move(record));
    } else if (type == STT_SECTION) {
      mm_sectionSymbols.push_back(std::move(record));
    } else {
      mm_bySymbol[s] = record.get();
      mm_symbols.push_back(std::move(record));
    }
  }
}

void OBMapManage::createModuleList() {
  OBModel &model = mm_frame.model();
  uint32_t number = 0;
  const void *previous = nullptr;
  for (CMPosition p = model.modules.getHeadPosition(); p; p = p->next) {
    // With modules A without a container, B1 and B2 of one container and C without, the numbers
    // are 1, 2, 2, 3. Only neighbours share: a module of the same container met again after C
    // would get 4.
    const OBModule *m = OBModuleList::at(p);
    // Consecutive modules of one container share a number.
    if (!m->md_container || m->md_container != previous || !number)
      ++number;
    previous = m->md_container;
    // The map holds an index rather than a pointer because mm_modules moves its elements while it
    // grows.
    mm_moduleIndex[m] = mm_modules.size();
    mm_modules.push_back({m, m->getName() ? m->getName() : "", number, m->md_container, {}, {}, {}});
  }
}

// Hangs each symbol on the piece that holds it and each absolute or section symbol on its module.
// It needs the section, symbol and module lists complete, and mm_sections must not change
// afterwards while these links are in use.
void OBMapManage::relateSectionSymbol() {
  std::unordered_map<const OBSectionSub *, Piece *> pieces;
  for (Section &s : mm_sections)
    for (Piece &p : s.pieces)
      pieces[p.piece] = &p;
  for (auto &record : mm_symbols) {
    checkInterrupt();
    if (!record->piece) {
      auto it = mm_moduleIndex.find(record->module);
      // An absolute symbol has no other place in the list, so a module that is not known is an
      // internal error. A section symbol in the same position is merely passed over below.
      if (it == mm_moduleIndex.end())
        CM_INTERNAL_ERROR(7810, "Illegal pointer", "relateSectionSymbol()");
      mm_modules[it->second].absolutes.push_back(record.get());
      continue;
    }
    auto it = pieces.find(record->piece);
    // A symbol whose piece belongs to no listed section is left out of the symbol list, though it
    // can still appear in the cross reference.
    if (it != pieces.end())
      it->second->symbols.push_back(record.get());
  }
  // Ascending values; of equal values the later symbol comes first.
  for (Section &s : mm_sections)
    for (Piece &p : s.pieces)
      std::sort(p.symbols.begin(), p.symbols.end(), [](const Symbol *a, const Symbol *b) {
        // Two symbols at 0x10 with arrival 3 and 5 come out as 5, then 3. Arrival numbers are
        // unique, so no two elements compare equal and the order does not depend on the sort.
        return a->value != b->value ? a->value < b->value : a->arrival > b->arrival;
      });
  for (auto &record : mm_sectionSymbols) {
    auto it = mm_moduleIndex.find(record->module);
    if (it != mm_moduleIndex.end())
      mm_modules[it->second].sectionSymbols.push_back(record.get());
  }
}

// Every module keeps its global symbols in runs per section, each ascending by value.
void OBMapManage::relateModuleSymbol() {
  // Adds to the runs without emptying them, which is why the callers guard it with
  // mm_modulesRelated. Local symbols are skipped, so everything built on the runs speaks of global
  // and weak symbols only.
  for (auto &record : mm_symbols) {
    if (record->binding == 1)
      continue;
    auto it = mm_moduleIndex.find(record->module);
    if (it == mm_moduleIndex.end())
      CM_INTERNAL_ERROR(7810, "Illegal pointer", "relateModuleSymbol()");
    auto &runs = mm_modules[it->second].runs;
    Symbol *s = record.get();
    // The first symbol of a run stands for its section, as a run is never empty. Absolute symbols
    // have a null section and so form a run of their own.
    auto run = std::find_if(runs.begin(), runs.end(), [&](const std::vector<Symbol *> &r) {
      return r.front()->section == s->section;
    });
    if (run != runs.end()) {
      auto at = run->end();
      // Searches from the back and stops at the first value that is not greater, so equal values
      // stay in order of arrival, the reverse of the order inside a piece.
      while (at != run->begin() && (*(at - 1))->value > s->value)
        --at;
      run->insert(at, s);
      continue;
    }
    auto place = runs.end();
    // A new run is placed by the last value of the runs before it: with runs ending at 0x100 and
    // 0x300, a first symbol at 0x200 in a new section goes between them. The place is chosen once;
    // symbols added to the run later do not move it.
    while (place != runs.begin() && (place - 1)->back()->value > s->value)
      --place;
    runs.insert(place, std::vector<Symbol *>{s});
  }
}

// Fills the references of each symbol from all relocations. The old ones are cleared first, so it
// can run again once addresses have changed, and a symbol named by no relocation is left with an
// empty list.
void OBMapManage::createRelocationList() {
  mm_referencesBuilt = true;
  OBModel &model = mm_frame.model();
  for (Symbol *s : [this] {
         std::vector<Symbol *> all;
         for (auto &r : mm_symbols)
           all.push_back(r.get());
         return all;
       }())
    s->references.clear();
  model.relocations.forEachRelocation([&](OBRelocation &relocation) {
    const OBRelocation *r = &relocation;
    const OBSectionSub *piece = OBSectionSubList::at(r->piece);
    if (!r->items || !piece)
      return 1;
    auto mi = mm_moduleIndex.find(OBModuleList::at(r->module));
    // A relocation whose module is not in the list is kept under number 0 instead of being
    // dropped, so the symbol still counts as used.
    uint32_t number = mi == mm_moduleIndex.end() ? 0 : mm_modules[mi->second].number;
    uint32_t n = r->chainLength();
    // One relocation can combine several symbols. Each item adds its own reference, all with the
    // same location.
    for (uint32_t i = 0; i < n; ++i) {
      OBSymbol *target = model.symbols.getEDSymbol(OBSymbolList::at(r->items[i].symbol));
      auto it = mm_bySymbol.find(target);
      if (!target || it == mm_bySymbol.end())
        continue;
      // In the relocatable form a place in a relocatable piece is its offset there.
      uint64_t location = mm_relocatable && !piece->sb_absolute
                              ? r->offset()
                              : piece->sb_address + r->offset();
      // For a piece at 0x2000 and offset 0x14 the location is 0x2014; in the relocatable form it
      // is just 0x14, and xrefSymbol adds the piece's offset in its file when printing.
      it->second->references.push_back({number, r->offset(), location, piece});
    }
    return 1;
  });
}

// Takes the snapshot for the list file. It succeeds at once when no list was asked for.
int OBMapManage::handleListPhase1() {
  const CDCommandTree &c = mm_frame.commands();
  if (!c[CD_LIST].isSpecified())
    return 1;
  checkCommand();
  createSectionList();
  // With strip or with nothing to show, no symbols are printed, so the section list is all that is
  // needed.
  if (mm_strip || mm_show == 0)
    return 1;
  if (!mm_built) {
    createSymbolList();
    createModuleList();
    relateSectionSymbol();
    // The runs and references are needed only for the cross reference here; reportUnusedSymbols
    // builds them itself when it needs them.
    if (mm_show & CDShowCommand::SHOW_XREFERENCE) {
      relateModuleSymbol();
      mm_modulesRelated = true;
      createRelocationList();
    }
    mm_built = true;
  }
  return 1;
}

// Puts message 400 for each global or weak symbol that nothing uses. It does not depend on the
// list option: tables that do not exist yet are made here. The references are always collected
// anew.
int OBMapManage::reportUnusedSymbols() {
  if (mm_symbols.empty() && mm_modules.empty()) {
    checkCommand();
    createSymbolList();
    createModuleList();
  }
  if (!mm_modulesRelated) {
    relateModuleSymbol();
    mm_modulesRelated = true;
  }
  createRelocationList();
  // A handler of the vector table is used though no relocation names it.
  std::unordered_map<const OBSymbol *, bool> handlers;
  const OBVectorMng &vectors = mm_frame.vectors();
  // The table test is part of the loop condition, so without a vector table no entry is asked for.
  for (int n = 0; vectors.hasTable() && n < OBVectorMng::TABLE_SIZE; ++n) {
    OBVectorEntry entry;
    if (vectors.getVectorEntry(n, entry) && entry.symbol)
      handlers[mm_frame.model().symbols.getEDSymbol(OBSymbolList::at(entry.symbol))] = true;
  }
  for (const Module &m : mm_modules) {
    // The linker's own symbols are not the program's to use.
    if (m.module->md_dummy)
      continue;
    for (const auto &run : m.runs)
      for (const Symbol *s : run) {
        checkInterrupt();
        // A single relocation is enough to count as used, even one from the symbol's own module.
        // Entry points, code 4, and vector handlers are used from outside the relocations and are
        // not reported.
        if (!s->references.empty() || s->type == 4 || handlers.count(s->symbol))
          continue;
        CMMessage::putMessage(400, m.name.c_str(), s->name.c_str());
      }
  }
  return 1;
}

std::string OBMapManage::mappingList() const {
  bool attributes = mm_show & CDShowCommand::SHOW_RELOCATION_ATTRIBUTE;
  std::string text("\n*** Mapping List ***\n"
                   "\nSECTION                            START      END         SIZE   ALIGN");
  text.append(attributes ? " ATTRIBUTE\n" : "\n");
  for (const Section &s : mm_sections) {
    checkInterrupt();
    std::string align = formatString("%x", s.alignment).str();
    // The name has a line to itself and the values start on the next one after 34 blanks, so a
    // long name cannot push the columns out of place.
    text.append(s.name).append("\n").append(blanks(34));
    text.append(mm_beforeAddresses ? "--------" : address(s.start)).append(blanks(2));
    text.append(mm_beforeAddresses ? "--------" : address(s.end)).append(blanks(2));
    text.append(formatString("%8x", s.size).str());
    text.append(blanks(3)).append(align);
    // The alignment is padded to six characters: "10" is followed by four blanks. One of six
    // digits or more gets no padding and touches the attribute.
    if (attributes)
      text.append(align.size() < 6 ? blanks(6 - align.size()) : "").append(s.attribute);
    text.append("\n");
  }
  return text;
}

std::string OBMapManage::totalSize() const {
  const OBSectionList &s = mm_frame.model().sections;
  return formatString("\n*** Total Section Size ***\n\nRAMDATA SECTION:  %08x Byte(s)\n"
                      "ROMDATA SECTION:  %08x Byte(s)\nPROGRAM SECTION:  %08x Byte(s)\n",
                      static_cast<uint32_t>(s.sl_totalRamData),
                      static_cast<uint32_t>(s.sl_totalRomData),
                      static_cast<uint32_t>(s.sl_totalProgram))
      .str();
}

// Once called, the CRC block appears in the list even when no code was generated; it then holds
// the heading alone.
void OBMapManage::setCrcCodes(bool generated, std::vector<CrcCode> codes) {
  mm_crcGiven = true;
  mm_crcGenerated = generated;
  mm_crcCodes = std::move(codes);
}

std::string OBMapManage::crcCodes() const {
  std::string text("\n*** CRC Code ***\n");
  if (!mm_crcGenerated)
    return text;
  text.append("\n");
  for (const CrcCode &c : mm_crcCodes) {
    // The size decides the digits printed, four for 2 bytes and eight for 4. No other size has a
    // form here.
    if (c.size != 2 && c.size != 4)
      CM_INTERNAL_ERROR(7819, "Illegal CRC code size ", "OBMapManage::outCRCcode()");
    text.append("CODE    : ").append(formatString(c.size == 2 ? "%04x" : "%08x", c.code).str());
    text.append("\nADDRESS : ").append(formatString("%08x", c.address).str()).append("\n");
  }
  return text;
}

namespace {
// Hands a block's text made so far to `put` once it has grown to a part's size.
void flushPart(std::string &text, const std::function<void(const std::string &)> &put) {
  // Shorter text stays in the buffer and keeps growing, so each caller must put the remainder
  // itself at the end of its block.
  if (text.size() < OBMapManage::partSize)
    return;
  put(text);
  text.clear();
}
} // namespace

// Writes one symbol of the symbol list. The flag is set for symbols inside pieces: their value may
// print as over range and they may be followed by structure members. Absolute symbols show only
// the low 32 bits and no members.
std::string OBMapManage::symbolLines(const Symbol &s, bool over) const {
  std::string text("  ");
  text.append(s.name).append("\n").append(blanks(34));
  text.append(over ? address(s.value) : formatString("%08x", static_cast<uint32_t>(s.value)).str());
  text.append(blanks(2)).append(formatString("%8x", s.size).str()).append(blanks(3));
  text.append(typeText(s.type)).append(bindingText(s.binding)).append(blanks(2));
  // The count column holds a number only when references or structures are shown; otherwise a star
  // marks that it was not asked for.
  if (mm_show & (CDShowCommand::SHOW_REFERENCE | CDShowCommand::SHOW_STRUCT))
    text.append(formatString("%8x", s.count).str());
  else
    text.append("       * ");
  // The structure and member lines of the symbol's type.
  if ((mm_show & CDShowCommand::SHOW_STRUCT) && over && s.symbol)
    DWMain::instance().listStructMembers(s.symbol, s.name, s.value, text);
  text.append("\n");
  return text;
}

void OBMapManage::symbolList(const std::function<void(const std::string &)> &put) const {
  std::string text("\n*** Symbol List ***\n\nSECTION=\n"
                   "FILE=                               START        END    SIZE\n"
                   "  SYMBOL                            ADDR        SIZE    INFO      COUNTS  OPT\n");
  if (mm_show & CDShowCommand::SHOW_STRUCT)
    text.append("    STRUCT                                      SIZE\n"
                "      MEMBER                        ADDR        SIZE    INFO\n");
  for (const Section &s : mm_sections) {
    bool sectionPrinted = false;
    // The heading is written only when the first line below it is due, so a section with nothing
    // to show leaves no trace in the list.
    auto sectionLine = [&] {
      if (!sectionPrinted)
        text.append("\nSECTION=").append(s.name).append("\n");
      sectionPrinted = true;
    };
    const void *previousFile = nullptr;
    bool filePrintedForFile = false;
    uint64_t fileStart = 0, fileEnd = 0;
    uint32_t fileSize = 0;
    for (size_t i = 0; i < s.pieces.size(); ++i) {
      checkInterrupt();
      const Piece &p = s.pieces[i];
      bool filePrinted = false, lineDue = false;
      uint64_t start = p.start, end = p.end;
      uint32_t size = p.size;
      // The next piece of the same container takes over its area and the note whether the FILE
      // line was printed, so neighbours share one line. If another file lies between them, the
      // area is worked out again and the line may be repeated.
      if (p.file && p.file == previousFile) {
        start = fileStart, end = fileEnd, size = fileSize;
        filePrinted = filePrintedForFile;
      } else if (p.file) {
        // The container's area in this section, from its first to its last piece.
        const Piece *last = nullptr;
        bool symbols = false;
        // The piece itself is among those searched, so there is always a last piece after the
        // loop. The area runs to the last match and includes whatever lies between the container's
        // pieces.
        for (const Piece &q : s.pieces)
          if (q.file == p.file) {
            if (!last)
              fileStart = q.start;
            last = &q;
            symbols = symbols || !q.symbols.empty();
          }
        uint64_t lastEnd = last->size ? last->start + last->size - 1 : last->start;
        fileSize = static_cast<uint32_t>(last->size ? lastEnd - fileStart + 1 : lastEnd - fileStart);
        // Pieces at 0x1000 and 0x1020, the last of size 8, give 0x1000 to 0x1027 and size 0x28. If
        // the last one is empty, its start is the first address past the area, so the end steps
        // back to 0x101f with size 0x20. A container with only an empty piece ends where it
        // starts, with size 0.
        fileEnd = !last->size && lastEnd != fileStart ? lastEnd - 1 : lastEnd;
        start = fileStart, end = fileEnd, size = fileSize;
        filePrintedForFile = false;
        // A file that takes up room is listed even without symbols; an empty one without symbols
        // is not.
        lineDue = !symbols && fileSize != 0;
      } else {
        lineDue = p.size != 0 && p.symbols.empty();
      }
      previousFile = p.file;
      auto fileLine = [&] {
        text.append("FILE=").append(p.module).append("\n").append(blanks(34));
        text.append(address(start)).append(blanks(2)).append(address(end)).append(blanks(2));
        text.append(formatString("%8x", size).str()).append("\n");
        filePrinted = true;
        if (p.file)
          filePrintedForFile = true;
      };
      if (p.symbols.empty()) {
        if (lineDue && !filePrinted) {
          sectionLine();
          fileLine();
        }
        continue;
      }
      for (const Symbol *sym : p.symbols) {
        sectionLine();
        if (!filePrinted)
          fileLine();
        text.append(symbolLines(*sym, true));
      }
      // Flushing after each piece with symbols keeps the buffer near one part's size however large
      // a section is.
      flushPart(text, put);
    }
  }
  bool first = true, filePrinted = false;
  const void *previousFile = nullptr;
  for (const Module &m : mm_modules) {
    // The modules of one container share their FILE line.
    if (!m.file || m.file != previousFile)
      filePrinted = false;
    previousFile = m.file;
    for (const Symbol *sym : m.absolutes) {
      if (first)
        text.append("\nAbsolute value symbols\n");
      first = false;
      // The FILE line carries the name of the first module in the container that has an absolute
      // symbol, not necessarily that of the container's first module.
      if (!filePrinted)
        text.append("FILE=").append(m.name).append("\n");
      filePrinted = true;
      text.append(symbolLines(*sym, false));
    }
    flushPart(text, put);
  }
  // What is left may be an empty string, so the receiver has to accept one.
  put(text);
}

// The areas the image writers left unfilled, piece by piece; a link to an absolute file
// has none.
std::string OBMapManage::unfilledAreas() const {
  std::string text("\n*** Unfilled Areas ***\n\nAREA                                START    END\n");
  const auto &recorded = cvRecordedUnfilledAreas();
  if (recorded.empty())
    return text;
  for (const Section &s : mm_sections)
    for (const Piece &p : s.pieces) {
      checkInterrupt();
      // The areas are looked up by piece, so they come out in the order of the section list and
      // not in the order they were recorded.
      auto it = recorded.find(p.piece);
      if (it == recorded.end())
        continue;
      for (const CVUnfilledAreaList::Area &a : it->second)
        text.append("  ").append(a.unique).append("\n").append(blanks(34))
            .append(formatString("%08x  %08x\n", a.start, a.end).str());
    }
  return text;
}

// The symbols the optimiser deleted, with the sizes they had.
std::string OBMapManage::deleteSymbols() const {
  std::string text("\n*** Delete Symbols ***\n\nSYMBOL                                SIZE    INFO\n");
  // The heading stays when there is nothing to tell: either no optimising link or the symbols were
  // not selected.
  if (!mm_optimize || !(mm_show & CDShowCommand::SHOW_SYMBOL))
    return text;
  for (const auto &s : mm_deletedSymbols) {
    if (&s == &mm_deletedSymbols.front())
      text.append("\n");
    text.append(s->name).append("\n").append(blanks(34));
    text.append(formatString("%8x", s->size).str()).append(blanks(4));
    text.append(typeText(s->type)).append(bindingText(s->binding)).append("\n");
  }
  return text;
}

// One line per vector: VT numbers 0-255, ZM16 table addresses 0x00-0x7E.
std::string OBMapManage::vectorTable() const {
  const OBVectorMng &vectors = mm_frame.vectors();
  if (!vectors.hasTable())
    return "";
  uint16_t machine = vectors.machine();
  if (machine != 173 && machine != 197)
    CM_INTERNAL_ERROR(7860, "Illegal e_machine", "outRVectorList()");
  bool zm16 = machine == 197;
  std::string text = "\n*** Variable Vector Table List ***\n";
  text.append(zm16 ? "\nADDRESS  SYMBOL/ADDRESS\n" : "\nNO.    SYMBOL/ADDRESS\n");
  // The ZM16 rows step by two because they show table addresses, and the break after 0x7E leaves
  // 64 rows. Otherwise the row number is the vector number.
  for (int n = 0; n < OBVectorMng::TABLE_SIZE; n += zm16 ? 2 : 1) {
    checkInterrupt();
    OBVectorEntry entry;
    vectors.getVectorEntry(n, entry);
    text.append(zm16 ? formatString("%02x", n).str() + blanks(7) : formatString("%3d", n).str() + blanks(4));
    // An entry that has neither a symbol nor an address matches no branch and prints as a row with
    // its number only.
    if ((entry.kind == OBVectorEntry::GLOBAL || entry.kind == OBVectorEntry::LOCAL) && entry.symbol) {
      const OBSymbol *s = OBSymbolList::at(entry.symbol);
      text.append(decodeSymbolName(s->getName(), s->getManglingKind()).str());
    } else if (entry.kind == OBVectorEntry::ADDRESS || entry.kind == OBVectorEntry::DEBUG_ADDRESS) {
      text.append(formatString(zm16 ? "%04x" : "%08x", entry.address).str());
    }
    text.append("\n");
    if (zm16 && n == 0x7E)
      break;
  }
  return text;
}

// The addresses of the control-flow-integrity table, each by the names of the table's
// functions at that address, else the first symbol there, else the address itself.
std::string OBMapManage::cfiTable() const {
  std::string text = "\n*** CFI Table List ***\n\nSYMBOL/ADDRESS\n";
  const OBCfi &cfi = obCfi();
  // Several registered functions can share an address. A multimap keeps them all, and equal keys
  // come out in the order they were added.
  std::multimap<uint32_t, std::string> names;
  for (CMPosition p : cfi.registered()) {
    checkInterrupt();
    const OBSymbol *s = OBSymbolList::at(p);
    names.emplace(s->sy_valueLow, s->getName() ? s->getName() : "");
  }
  OBSymbolList &symbols = obModel().symbols;
  // The addresses are taken bucket by bucket from the hash table, so the list is not in ascending
  // order.
  for (unsigned bucket = 0; bucket < 16; ++bucket)
    for (uint32_t address : cfi.addresses().getHashElement(bucket)) {
      checkInterrupt();
      auto range = names.equal_range(address);
      if (range.first != range.second) {
        for (auto it = range.first; it != range.second; ++it)
          text += it->second + "\n";
      } else if (CMPosition p = symbols.findSymbolByValue(address)) {
        text += std::string(symbols.getStringPointer(p)) + "\n";
      } else {
        text += formatString("%08x", address).str() + "\n";
      }
    }
  return text;
}

std::string OBMapManage::xrefSymbol(
    const Symbol &s, const std::unordered_map<const OBSectionSub *, const Piece *> &pieces) const {
  // A piece that is not in the section list counts as lying at the start of its file.
  auto offsetOf = [&](const OBSectionSub *piece) -> uint64_t {
    auto it = pieces.find(piece);
    return it == pieces.end() ? 0 : it->second->groupOffset;
  };
  std::string text = blanks(17);
  text.append(s.name).append("\n").append(blanks(33));
  // The relocatable form shows a place inside the file the piece came from: values are
  // offsets in the output section there, pieces lie at their offset from its start.
  uint64_t sectionStart = s.section ? s.section->sb_address : 0;
  // Three cases. Outside the relocatable form, or without a piece, the value stands as it is. In
  // an absolute piece the section start is added: 8 in a section at 0x1000 gives 0x1008. Otherwise
  // the value is made relative to the piece: with the section at 0x100, the piece at 0x140, value
  // 0x48 and file offset 0x20, it is 0x20 + 0x48 - 0x40 = 0x28.
  if (!mm_relocatable || !s.piece)
    text.append(address(s.value));
  else if (s.piece->sb_absolute)
    text.append(formatString("%08x", static_cast<uint32_t>(s.value + sectionStart)).str());
  else
    text.append(address(offsetOf(s.piece) + s.value - (s.piece->sb_address - sectionStart)));
  // The first reference continues the line of the symbol's address, so only a symbol without
  // references needs the line ended here.
  if (s.references.empty())
    text.append("\n");
  bool lineStart = false;
  for (const Reference &r : s.references) {
    // 41 blanks are the 33 before the address plus its eight digits, which puts further references
    // under the first.
    if (lineStart)
      text.append(blanks(41));
    const OBSection *where = r.piece->getSection();
    uint64_t location = mm_relocatable ? r.location + offsetOf(r.piece) : r.location;
    text.append(formatString(" %04u(%08x:%s)\n", r.moduleNumber, static_cast<uint32_t>(location),
                             where && where->getName() ? where->getName() : "")
                    .str());
    lineStart = true;
  }
  return text;
}

// Prints each module with its global symbols and the places that use them. It reads the runs and
// references, so relateModuleSymbol and createRelocationList must have run.
void OBMapManage::crossReference(const std::function<void(const std::string &)> &put) const {
  std::string text("\n*** Cross Reference List ***\n\n"
                   "No   Unit Name   Global.Symbol   Location External Infomation\n"
                   "---- ----------- --------------- -------- ---------------------\n");
  std::unordered_map<const OBSectionSub *, const Piece *> pieces;
  for (const Section &s : mm_sections)
    for (const Piece &p : s.pieces)
      pieces[p.piece] = &p;
  auto sectionName = [](const OBSection *section) {
    return std::string(section && section->getName() ? section->getName() : "");
  };
  std::vector<const void *> filesDone;
  for (const Module &m : mm_modules) {
    checkInterrupt();
    flushPart(text, put);
    if (m.file && std::find(filesDone.begin(), filesDone.end(), m.file) != filesDone.end())
      continue; // printed with the first module of its container
    std::string unit = m.name;
    // A plain file is shown by its bare name: "obj/main.o" becomes "main". A dot in first place is
    // not taken for an extension, so ".o" stays. Modules of type FT_LIB keep their full name.
    if (m.module->md_fileType != FT_LIB) {
      size_t slash = unit.find_last_of("/\\");
      if (slash != std::string::npos)
        unit = unit.substr(slash + 1);
      size_t dot = unit.rfind('.');
      if (dot != std::string::npos && dot > 0)
        unit = unit.substr(0, dot);
    }
    text.append(formatString("%04u ", m.number).str()).append(unit).append("\n");
    if (m.file) {
      // All modules of the container together, their symbols gathered per section.
      filesDone.push_back(m.file);
      std::vector<std::pair<const OBSection *, std::vector<const Symbol *>>> bySection;
      for (const Module &other : mm_modules) {
        if (other.file != m.file)
          continue;
        for (const auto &run : other.runs)
          for (const Symbol *s : run) {
            // A vector with a linear search keeps the sections in the order they are first met,
            // which a map keyed by pointer would not.
            auto at = std::find_if(bySection.begin(), bySection.end(),
                                   [&](const auto &e) { return e.first == s->section; });
            if (at == bySection.end()) {
              bySection.push_back({s->section, {}});
              // push_back may move the elements, so the position has to be taken again before it
              // is used.
              at = bySection.end() - 1;
            }
            at->second.push_back(s);
          }
      }
      for (const auto &entry : bySection) {
        text.append("     SECTION=").append(sectionName(entry.first)).append("\n");
        for (const Symbol *s : entry.second)
          text.append(xrefSymbol(*s, pieces));
      }
      // Sections where the container has pieces but no global symbol still get a heading, after
      // those that have symbols.
      for (const Section &s : mm_sections) {
        bool held = std::any_of(s.pieces.begin(), s.pieces.end(),
                                [&](const Piece &p) { return p.file == m.file; });
        bool named = std::any_of(bySection.begin(), bySection.end(),
                                 [&](const auto &e) { return e.first == s.section; });
        if (held && !named)
          text.append("     SECTION=").append(s.name).append("\n");
      }
      continue;
    }
    std::vector<const OBSection *> named;
    bool first = true;
    const OBSection *previous = nullptr;
    for (const auto &run : m.runs)
      for (const Symbol *s : run) {
        // The flag is needed beside the comparison: absolute symbols have a null section, equal to
        // the starting value, and would otherwise begin without a heading. Theirs has an empty
        // name.
        if (first || s->section != previous) {
          text.append("     SECTION=").append(sectionName(s->section)).append("\n");
          named.push_back(s->section);
        }
        first = false;
        previous = s->section;
        text.append(xrefSymbol(*s, pieces));
      }
    // Section symbols supply the sections for which the module has no global symbols. The names
    // already printed are remembered, so no section gets a second heading from this loop.
    for (const Symbol *s : m.sectionSymbols) {
      if (std::find(named.begin(), named.end(), s->section) != named.end())
        continue;
      named.push_back(s->section);
      text.append("     SECTION=").append(s->section && s->section->getName() ? s->section->getName() : s->name).append("\n");
    }
  }
  put(text);
}

std::string OBMapManage::listText() const {
  std::string text;
  listParts([&text](const std::string &part) { text.append(part); });
  return text;
}

// Fixes the order of the blocks. The two large ones, symbols and cross reference, receive the
// function itself and deliver in parts; the others are made whole and handed over.
void OBMapManage::listParts(const std::function<void(const std::string &)> &put) const {
  put(mappingList());
  if (mm_show & CDShowCommand::SHOW_TOTAL_SIZE)
    put(totalSize());
  if (mm_crcGiven)
    put(crcCodes());
  if (mm_show == 0)
    return;
  // Any one of the three selections brings all three blocks. deleteSymbols makes a narrower test
  // of its own and may give only its heading.
  if (mm_show & (CDShowCommand::SHOW_SYMBOL | CDShowCommand::SHOW_REFERENCE | CDShowCommand::SHOW_STRUCT)) {
    symbolList(put);
    put(unfilledAreas());
    put(deleteSymbols());
  }
  if (mm_show & CDShowCommand::SHOW_VECTOR)
    put(vectorTable());
  if (mm_show & CDShowCommand::SHOW_CFI)
    put(cfiTable());
  if (mm_show & CDShowCommand::SHOW_XREFERENCE)
    crossReference(put);
}

std::string obListHead(const CMMainFrame &frame) {
  std::string text = cmListBanner().str();
  text.append("\n*** Options ***\n\n");
  text.append(frame.commandLine().optionLines());
  text.append("\n*** Error information ***\n\n");
  // Holds the messages queued up to this call; one put later does not reach a head already made.
  for (const CMString &message : CMMessage::instance().queued())
    text.append(message.str()).append("\n");
  return text;
}

// Writes a list either through the output stage or, with the last argument set, straight away.
// Returns 1 on success; a failed immediate write has already put its message when it returns 0.
int obWriteListFile(const char *name, const std::string &text, bool now) {
  if (!now)
    return ioStageOutputFile(name, text);
  struct stat st {};
  // An existing target that is not a regular file, such as a terminal or a FIFO, is opened and
  // written in place. Everything else, including a name that does not exist yet, goes through the
  // atomic write.
  bool device = stat(name, &st) == 0 && !S_ISREG(st.st_mode);
  bool written;
  if (device) {
    std::FILE *f = std::fopen(name, "wb");
    written = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Buffered text may reach the device only on closing, so a failed close counts as a failed
    // write even when fwrite took every byte.
    if (f && std::fclose(f) != 0)
      written = false;
    if (!f) {
      CMMessage::putMessage(3300, name);
      return 0;
    }
  } else {
    written = platform::writeFileAtomically(name, text);
  }
  if (written)
    return 1;
  // A missing path or a lack of permission is told apart from other failures by errno. A call
  // added before this test could change errno and with it the message.
  CMMessage::putMessage(errno == ENOENT || errno == EACCES || errno == ENOTDIR ? 3300 : 3302, name);
  return 0;
}

void OBMapManage::dumpSymbol(const Symbol &s) const {
  const OTSymbolKept *kept = s.symbol ? otSymbolKept(*s.symbol) : nullptr;
  uint8_t showinf = kept ? kept->showinf : 0;
  // Either sign is enough: the status bit on the symbol or the lowest bit of the optimiser's
  // record.
  bool deleted = (s.symbol && (s.symbol->sy_status & OB_SYM_OPT_DELETE)) || (showinf & 0x01);
  // Bit 0x02 wins over 0x04, so 2 and 4 are never both set, while either bit of 0x90 adds 8. A
  // record of 0x16 gives 2 + 8 = 10.
  int marks = 0;
  if (showinf & 0x02)
    marks |= 2;
  else if (showinf & 0x04)
    marks |= 4;
  if (showinf & 0x90)
    marks |= 8;
  std::printf("            %s\n", s.name.c_str());
  std::printf("            Address  =[%x] ", static_cast<uint32_t>(s.value));
  std::printf(" Size     =[%x] ", s.size);
  std::printf(" Type     =[%d] ", s.type);
  std::printf(" Binding  =[%d]\n", s.binding);
  std::printf("            Opt type =[%d] ", deleted ? 1 : 0);
  std::printf(" Opt cnt  =[%d] ", static_cast<int>(s.count));
  std::printf(" Opt inf  =[%d]\n", marks);
  std::printf("            del size =[%d] ", deleted ? static_cast<int>(s.size) : 0);
}

void OBMapManage::dump() const {
  std::printf("\n<<<<<Map Manage>>>>>\n");
  // Only the exact values 0, 1 and 2 print a word; a combination of selections prints none.
  if (mm_show == 0)
    std::printf("  show[OFF],");
  else if (mm_show == 1)
    std::printf("  show[SYMBOL],");
  else if (mm_show == 2)
    std::printf("  show[REFERENCE],");
  std::printf(mm_strip ? "strip[ON]," : "strip[OFF],");
  std::printf(mm_optimize ? "optimize[ON]," : "optimize[OFF],");
  std::printf(mm_relocatable ? "form[DIZ]\n" : "form[ABS]\n");
  for (const Section &s : mm_sections) {
    checkInterrupt();
    std::printf("\n    <<<Section>>>\n");
    std::printf("    %s\n", s.name.c_str());
    std::printf("      Start =[%x] ", static_cast<uint32_t>(s.start));
    std::printf(" End   =[%x] ", static_cast<uint32_t>(s.end));
    std::printf(" Size  =[%x] ", s.size);
    std::printf(" Align =[%x]\n", s.alignment);
    for (const Piece &p : s.pieces) {
      std::printf("\n        <<Section Sub>>\n");
      std::printf("        %s\n", p.piece->getName() ? p.piece->getName() : "");
      std::printf("        Start =[%x] ", static_cast<uint32_t>(p.start));
      std::printf(" End   =[%x] ", static_cast<uint32_t>(p.end));
      std::printf(" Size  =[%x] ", p.size);
      std::printf(" Align =[%x]\n", p.piece->sb_alignment);
      std::printf("        module   =[%s]\n\n", p.module.c_str());
      std::printf("            <Symbol in SectionSub>\n");
      for (const Symbol *symbol : p.symbols)
        dumpSymbol(*symbol);
    }
  }
  if (!mm_modules.empty()) {
    std::printf("\n    absolute symbol value\n");
    for (const Module &m : mm_modules) {
      checkInterrupt();
      std::printf("\n        module   =[%s]\n\n", m.name.c_str());
      for (const Symbol *symbol : m.absolutes)
        dumpSymbol(*symbol);
    }
  }
  // Every listed symbol in symbol-list order, those the optimiser deleted among them.
  std::vector<const Symbol *> all;
  for (const auto &r : mm_symbols)
    all.push_back(r.get());
  for (const auto &r : mm_deletedSymbols)
    all.push_back(r.get());
  // Each list is already ascending by arrival, but they interleave, so the joined list has to be
  // sorted. Section symbols are not part of it.
  std::sort(all.begin(), all.end(),
            [](const Symbol *a, const Symbol *b) { return a->arrival < b->arrival; });
  std::printf("\n    Symbol List\n");
  for (const Symbol *symbol : all) {
    checkInterrupt();
    dumpSymbol(*symbol);
  }
  // Without a run of createRelocationList empty lists would look like symbols nobody uses, so the
  // block is left out.
  if (!mm_referencesBuilt)
    return;
  std::printf("\n    OBMapRelocation List\n");
  for (const Module &m : mm_modules) {
    checkInterrupt();
    std::printf("        module=[%s]\n", m.name.c_str());
    for (const auto &run : m.runs)
      for (const Symbol *symbol : run) {
        std::printf("            %s\n", symbol->symbol ? symbol->symbol->getName() : "");
        for (const Reference &r : symbol->references)
          std::printf("                OB(m_offset)=%08x\n", static_cast<uint32_t>(r.location));
      }
  }
}

// Writes the list file from the snapshot of handleListPhase1. Having no list option or no file
// name counts as success.
int OBMapManage::handleListPhase2() {
  const CDCommandTree &c = mm_frame.commands();
  if (!c[CD_LIST].isSpecified())
    return 1;
  CMString name = mm_fileName.isEmpty() ? cmListFileName(mm_frame) : mm_fileName;
  if (name.isEmpty())
    return 1;
  // This list replaces the error list of a later stopping message.
  CMMessage::instance().errorListWriter = nullptr;
  // Only the references are redone; the sections and symbols printed are still those gathered
  // before.
  if (mm_show & CDShowCommand::SHOW_XREFERENCE)
    createRelocationList(); // with the final addresses
  // Each part goes to the file as it is made.
  IOStagedFile *file = ioStageOpen(name.str());
  // An empty part counts as written, since blocks such as the vector table can be empty.
  auto put = [file](const std::string &part) {
    return part.empty() || file->write(part.data(), part.size());
  };
  bool written = file && put(obListHead(mm_frame));
  // With strip the file holds the head alone. After a failed write the remaining parts are still
  // made, but none is written.
  if (written && !mm_strip)
    listParts([&](const std::string &part) { written = written && put(part); });
  // The file is finished only when every part was written; after a failure finish is not called.
  written = written && file->finish();
  int process = mm_frame.mf_process;
  bool converted = process == PROC_CONVERT_STYPE || process == PROC_CONVERT_HEX ||
                   process == PROC_CONVERT_BINARY;
  if (written && mm_frame.checkRegistrationItem("MAP", converted ? 2 : 1))
    dump();
  return written;
}
