/*
 * Turns the linked model into absolute ELF files, whole, split by debug information, or cut down
 * to listed sections or an address range. writeAbsoluteOutput() picks the file set from the output
 * entries, and every path ends in the target form of buildAbsoluteImage(), which lays out symbols
 * and headers first and then streams the bytes in file order. The same builder can fill a memory
 * buffer, which buildUpdateImage() uses. Building an image stores section indexes in the model's
 * shared symbols, so images are built one after another, each renewing the indexes it writes.
 * Functions return 0 on failure, and broken layout assumptions raise internal errors.
 */
#include "IO/IOOutputManager.h"

#include "CD/CDEnumCommand.h"
#include "CD/CDInputCommand.h"
#include "CD/CDInvestigateCommand.h"
#include "CD/CDOutputCommand.h"
#include "CM/CMByteOrder.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "IO/IOBuffer.h"
#include "IO/IOElfHeader.h"
#include "IO/IOFile.h"
#include "IO/IOOutputTarget.h"
#include "IO/IOSymbolManager.h"
#include "IO/IOVersionSectionManage.h"
#include "OB/OBSymbol.h"
#include "OB/OBElfAdditionInfo.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
// Such a section has a size in memory but no bytes in the file, so its offset and size never
// advance the file position.
enum : uint32_t { SHT_NOBITS = 8 };

int outputOrder() {
  // Byte 5 of e_ident is the ELF data encoding, where 2 means most significant byte first; any
  // other value is taken as little endian.
  return obElfHeader().header().e_ident[5] == 2 ? CM_BIG_ENDIAN : CM_LITTLE_ENDIAN;
}

// A count of zero succeeds without reaching the target, so callers can pass a gap without testing
// it.
int writeZeros(IOOutputTarget &target, uint64_t count) {
  return count == 0 || target.writeZeros(count);
}

// The pieces of a section in order, each after the zero bytes up to its address.
int writeSectionPieces(IOOutputTarget &target, const OBSection &section) {
  // Holds the address just past the bytes written so far. With a section at 0x100 and pieces at
  // 0x100 (6 bytes) and 0x108, it becomes 0x106 after the first piece, and two zeros precede the
  // second.
  uint64_t end = section.sb_address;
  for (CMPosition p = section.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    auto *piece = static_cast<OBSectionSub *>(p->data);
    // Pieces must be in ascending address order without overlap; otherwise the unsigned gap below
    // would wrap to a huge count.
    if (piece->sb_address < end)
      CM_INTERNAL_ERROR(5561, "Illegal section sub address", "createObjectTable()");
    if (!writeZeros(target, piece->sb_address - end))
      return 0;
    // A piece without contents still takes up its size as zeros here, because the pieces after it
    // in the same section depend on their distance from the start.
    if (piece->ss_contents && piece->sb_type != SHT_NOBITS) {
      // The address arithmetic uses the piece's size while the write uses the contents' size, so a
      // difference would shift everything that follows.
      if (piece->ss_contents->getSize() != piece->sb_size)
        CM_INTERNAL_ERROR(5561, "Illegal section sub size", "createObjectTable()");
      if (!piece->ss_contents->write(target))
        return 0;
    } else if (!writeZeros(target, piece->sb_size)) {
      return 0;
    }
    end = piece->sb_address + piece->sb_size;
  }
  return 1;
}

// The bytes start..start+size-1 of a section's image (its pieces end to end, gaps zero).
void copySectionWindow(const OBSection &section, uint64_t start, uint32_t size,
                       std::vector<uint8_t> &out) {
  // Starting from zeros means gaps, pieces without contents and no-data pieces need no handling of
  // their own.
  out.assign(size, 0);
  for (CMPosition p = section.getHeadPosition(); p; p = p->next) {
    auto *piece = static_cast<OBSectionSub *>(p->data);
    if (!piece->ss_contents || piece->sb_type == SHT_NOBITS)
      continue;
    // The overlap of piece and window, with an exclusive end. A piece at 0x100 of 0x20 bytes and a
    // window from 0x110 of 0x40 give 0x110 to 0x120: 0x10 bytes read from piece offset 0x10 to
    // window offset 0.
    uint64_t from = std::max<uint64_t>(piece->sb_address, start);
    uint64_t to = std::min<uint64_t>(piece->sb_address + piece->sb_size, start + size);
    if (from < to)
      piece->ss_contents->getAt(static_cast<uint32_t>(from - piece->sb_address),
                                static_cast<uint32_t>(to - from), &out[from - start]);
  }
}

// Writes the 16-byte ELF32 symbol entries. The list order fixes each symbol's index, and ELF
// requires all local symbols to come before the first global one. Name offsets and section indexes
// must already be set in the symbols.
int writeSymbolEntries(IOOutputTarget &target, const IOSymbolManager &manager, int order) {
  const OBSymbolList &symbols = obModel().symbols;
  for (int list = IO_SYM_UNDEF; list <= IO_SYM_GLOBAL; ++list)
    for (IOSymbolEntryWalk walk(manager.head(list)); const IOSymbolEntry *e = walk.next();) {
      checkInterrupt();
      const OBSymbol *s = e->symbol();
      uint8_t b[16];
      // Symbols of these kinds get 0 as their other byte instead of one looked up in the model's
      // symbol list.
      bool own = s->sy_sectionKind >= OB_KIND_VERSION;
      cm_set4(b, s->sy_outputName, order);
      cm_set4(b + 4, s->sy_valueLow, order);
      cm_set4(b + 8, s->sy_size, order);
      b[12] = s->sy_info;
      b[13] = own ? 0 : symbols.getOther(s);
      cm_set2(b + 14, s->sy_shndx, order);
      if (!target.write(b, sizeof b))
        return 0;
    }
  return 1;
}

// The output section of a program symbol: a piece moved into RAM is found at its partner,
// except by its section symbol. Null for other symbols.
const OBSection *programSectionOf(const OBSymbol *s) {
  if (s->sy_sectionKind != 0 || s->sy_shndx == SHN_UNDEF || s->sy_shndx == SHN_ABS ||
      s->sy_shndx == SHN_COMMON)
    return nullptr;
  const OBSectionSub *piece = OBSectionSubList::at(s->sy_piece);
  if (!piece)
    return nullptr;
  // The section symbol stays with the original piece because it stands for the section itself,
  // while ordinary symbols follow the code or data to its partner.
  if (s->getType() != STT_SECTION && piece->sb_romSection == OB_ROMRAM_ROM && piece->sb_ramPartner)
    piece = static_cast<const OBSectionSub *>(piece->sb_ramPartner);
  return piece->getSection();
}

// The symbols of a file without debug sections (no parts: every other symbol), or of a
// section-list or range file: the undefined and file entries, and those that lie in its
// parts (for a section list also the absolute ones).
int fillPartSymbols(const IOSymbolManager &all, IOSymbolManager &part,
                    const std::vector<IOImagePart> *parts, bool range) {
  // The full table's entry count is an upper bound for the filtered one, so one allocation serves
  // whatever is kept.
  if (!part.allocateTable(all.used()))
    return 0;
  for (int list = IO_SYM_UNDEF; list <= IO_SYM_GLOBAL; ++list)
    for (const IOSymbolEntry *e = all.head(list); e; e = e->next()) {
      checkInterrupt();
      OBSymbol *s = e->symbol();
      bool keep = list <= IO_SYM_FILE || (!range && s->sy_shndx == SHN_ABS);
      // Replaces the choice made above; the part loop then runs over an empty vector, so this test
      // alone decides.
      if (!parts)
        keep = s->sy_sectionKind != 1;
      const OBSection *section = programSectionOf(s);
      for (const IOImagePart &p : parts ? *parts : std::vector<IOImagePart>()) {
        if (keep || section != p.section)
          continue;
        uint64_t value = s->value64();
        // A range part may begin inside its section. The section symbol, whose value is the
        // section's address, is kept even then: for a section at 0x1000 cut from 0x1080, a label
        // at 0x1040 is dropped but the section symbol at 0x1000 stays.
        keep = !range || (value >= p.start && value < p.start + p.size) ||
               (s->getType() == STT_SECTION && value == p.section->sb_address);
      }
      if (keep && !part.addSymbol(s))
        return 0;
    }
  return 1;
}

// Debug information is on unless the last value given for the option is "0"; an option without a
// value counts as on.
bool withDebugInformation(const CMMainFrame &frame) {
  const char *debug = frame.commands()[CD_DEBUG].lastValue();
  return !debug || std::strcmp(debug, "0") != 0;
}
} // namespace

// Falls back on the first input's name with the extension "abs". The result is empty when there is
// no name to derive from, which the callers treat as an internal error.
std::string IOOutputManager::getOutputFileName(const CDOutput &entry) const {
  if (!entry.fileName.isEmpty())
    return entry.fileName.str();
  const auto &inputs = om_frame.commands().input().files();
  CMString name(inputs.empty() ? "" : inputs.front().fileName.c_str());
  if (name.isEmpty())
    return std::string();
  changeExtension(name, "abs");
  return name.str();
}

// Entry kinds 0 and 1 are whole images, 2 is a section list and 3 an address range. A single entry
// without the separate debug option gives one file, a single whole entry with it gives a pair, and
// everything else goes through writeSeparateFile().
int IOOutputManager::writeAbsoluteOutput() {
  const CDOutputCommand &output = om_frame.commands().output();
  const auto &entries = output.outputs();
  if (entries.empty())
    CM_INTERNAL_ERROR(5570, "NULL pointer", "writeAbsoluteFile()");
  // All section-list entries are checked before the first output file is opened.
  for (const CDOutput &entry : entries)
    if (entry.kind == 2)
      obModel().sections.checkVtOutputWords(entry.sections);
  bool sdebug = om_frame.commands()[CD_SDEBUG].isSpecified();
  const CDOutput &first = entries.front();
  bool whole = first.kind == 0 || first.kind == 1;
  if (entries.size() == 1 && !sdebug) {
    if (whole)
      return writeAbsoluteFile(getOutputFileName(first), IOImageKind::Whole);
    return writeRangeFile(first, withDebugInformation(om_frame));
  }
  if (entries.size() == 1 && whole)
    return writeSdebugFiles(first);
  return writeSeparateFile();
}

// Fills the entry with the names of the pieces that have an output section and do not come from an
// absolute input module.
void IOOutputManager::collectUpdateSections(CDOutput &entry) const {
  std::vector<std::string> names;
  OBModel &model = obModel();
  for (CMPosition p = model.pieces.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBSectionSub *piece = OBSectionSubList::at(p);
    const OBModule *module = OBModuleList::at(piece->ss_module);
    if (!piece->getSection() || (module && module->md_fileType == FT_ABS))
      continue;
    names.push_back(piece->getName());
  }
  // unique() drops only neighbouring duplicates, so the sort must come first: P, C, P becomes C,
  // P. A name left in twice would make collectParts() add the same section twice.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  for (const std::string &name : names)
    entry.sections.push_back(CMString(name.c_str()));
}

std::string IOOutputManager::updateFileName() const {
  const auto &entries = om_frame.commands().output().outputs();
  if (entries.empty())
    CM_INTERNAL_ERROR(5570, "Null pointer", "(IOOutputManager::backupDiffAbsFile)");
  CMString name(getOutputFileName(entries.front()).c_str());
  if (name.isEmpty())
    CM_INTERNAL_ERROR(5570, "NULL pointer", "writeAbsUpdateFile()");
  changeExtension(name, "absu");
  return name.str();
}

int IOOutputManager::buildUpdateImage(IOBuffer &image) {
  // Kind 2 makes collectParts() treat the entry as a section list, which is what the next call
  // fills in.
  CDOutput entry(updateFileName().c_str(), 2);
  collectUpdateSections(entry);
  std::vector<IOImagePart> parts = collectParts(entry);
  return buildAbsoluteImage(IOImageKind::Parts, image, &parts, false);
}

int IOOutputManager::writeAbsoluteFile(const std::string &name, IOImageKind kind,
                                       const std::vector<IOImagePart> *parts, bool rangeParts) {
  if (name.empty())
    CM_INTERNAL_ERROR(5570, "NULL pointer", "writeAbsoluteFile()");
  IOStagedFile *file = ioStageOpen(name);
  if (!file)
    return 0;
  IOOutputStagedTarget target(*file);
  // finish() runs only after the whole image has been built, so a failed build never completes the
  // staged file.
  return buildAbsoluteImage(kind, target, parts, rangeParts) && file->finish();
}

int IOOutputManager::writeSdebugFiles(const CDOutput &entry) {
  std::string dbg = om_frame.debugFileName().str();
  if (dbg.empty())
    CM_INTERNAL_ERROR(5570, "NULL pointer", "writeSdebugDBG()");
  // The debug file is attempted only if the first file succeeded.
  return writeAbsoluteFile(getOutputFileName(entry), IOImageKind::SdebugAbs) &&
         writeAbsoluteFile(dbg, IOImageKind::SdebugDbg);
}

// Every entry is a file of its own; debug information goes to its own file first.
int IOOutputManager::writeSeparateFile() {
  int result = 1;
  if (withDebugInformation(om_frame) && om_frame.commands()[CD_SDEBUG].isSpecified()) {
    std::string dbg = om_frame.debugFileName().str();
    if (dbg.empty())
      CM_INTERNAL_ERROR(5570, "NULL pointer", "writeSeparateFile()");
    result = writeAbsoluteFile(dbg, IOImageKind::SdebugDbg);
  }
  for (const CDOutput &entry : om_frame.commands().output().outputs()) {
    checkInterrupt();
    std::string name = getOutputFileName(entry);
    if (name.empty())
      CM_INTERNAL_ERROR(5570, "NULL pointer", "writeSeparateFile()");
    int one = entry.kind <= 1 ? writeAbsoluteFile(name, IOImageKind::NoDebug)
                              : writeRangeFile(entry, false);
    // A failed entry does not stop the loop: the remaining files are still written and the overall
    // result stays 0.
    result = result && one;
  }
  return result;
}

int IOOutputManager::writeRangeFile(const CDOutput &entry, bool withDebug) {
  std::string name = getOutputFileName(entry);
  if (name.empty())
    CM_INTERNAL_ERROR(5570, "NULL pointer", "writeRangeFile()");
  std::vector<IOImagePart> parts = collectParts(entry);
  (void)withDebug;
  // Only kind 3 is marked as a range. That mark makes fillPartSymbols() compare symbol values with
  // the part's bounds and leave absolute symbols out.
  return writeAbsoluteFile(name, IOImageKind::Parts, &parts, entry.kind == 3);
}

// Gives the pieces of output an entry selects. A section list follows the order of the listed
// names, a range follows the order of the placed sections. Names or ranges that match nothing are
// reported, and the list is returned all the same.
std::vector<IOImagePart> IOOutputManager::collectParts(const CDOutput &entry) const {
  std::vector<IOImagePart> parts;
  std::vector<OBSection *> placed = obModel().startList.placedSections();
  if (entry.kind == 2) {
    for (const CMString &listed : entry.sections) {
      bool found = false;
      for (OBSection *s : placed)
        if (s->compare(listed.c_str()) == 0) {
          // A pattern gives each section under its own name.
          parts.push_back({s, s->getName(), s->sb_address, s->sb_size});
          found = true;
        }
      if (!found)
        CMMessage::putMessage(1100, listed.c_str(), "output");
    }
    return parts;
  }
  uint64_t start = entry.rangeStart, end = entry.rangeEnd;
  for (OBSection *s : placed) {
    // An empty section has no last address; at address 0 the subtraction below would wrap around.
    if (!s->sb_size)
      continue;
    uint64_t a = s->sb_address, c = a + s->sb_size - 1;
    if (c < start || a > end)
      continue;
    // Both ends are inclusive, hence the 1 added to the size. A section at 0x1000 of 0x100 bytes
    // and the range 0x1080 to 0x2000 give 0x1080 to 0x10ff, a part of 0x80 bytes.
    uint64_t from = std::max(a, start), to = std::min(c, end);
    parts.push_back({s, s->getName(), from, static_cast<uint32_t>(to - from + 1)});
  }
  if (parts.empty()) {
    char text[48];
    std::snprintf(text, sizeof text, "%#x-%#x", static_cast<unsigned>(start),
                  static_cast<unsigned>(end));
    CMMessage::putMessage(1103, "output", text);
  }
  return parts;
}

// The part is assembled in memory before it is written, since it may start or stop in the middle
// of a piece. An empty part succeeds without a write.
int IOOutputManager::writePartContents(IOOutputTarget &target, const IOImagePart &part) const {
  std::vector<uint8_t> bytes;
  copySectionWindow(*part.section, part.start, part.size, bytes);
  return bytes.empty() || target.write(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

int IOOutputManager::buildAbsoluteImage(IOImageKind kind, IOBuffer &image,
                                        const std::vector<IOImagePart> *parts, bool rangeParts) {
  // The image is built in a target of its own and added to the caller's buffer only when complete,
  // so a failed build adds nothing.
  IOOutputMemoryTarget target;
  if (!buildAbsoluteImage(kind, static_cast<IOOutputTarget &>(target), parts, rangeParts))
    return 0;
  const IOBuffer &bytes = target.buffer();
  return image.addData(bytes.data(), bytes.getUsed());
}

// Lays out everything before writing the first byte, because the ELF header and program headers at
// the front already need the final offsets and counts. For kind Parts, parts must be given, and
// parts[i], program section i and header record i + 1 describe the same thing.
int IOOutputManager::buildAbsoluteImage(IOImageKind kind, IOOutputTarget &target,
                                        const std::vector<IOImagePart> *parts, bool rangeParts) {
  OBModel &model = obModel();
  int form = om_frame.commands().form().getValue();
  bool trace = om_frame.commands().investigate().checkRegistrationLevel("OUT", 1);
  auto label = [&](const char *text) {
    if (trace)
      std::printf("%s", text);
  };
  int order = outputOrder();
  targetByteOrder = static_cast<uint8_t>(order);
  IOVersionSectionManage &version = ioVersionSections();
  OBElfAdditionInfoCpuManageBaseList &attributes = obAttributeList();
  bool notes = attributes.getNoteCount() != 0;
  bool dbgFile = kind == IOImageKind::SdebugDbg;

  label("create symbol table\n");
  // The complete table is needed even when the file gets a filtered one, which is selected from
  // it.
  IOSymbolManager allSymbols;
  if (!model.symbols.createOutputSymbolTable(allSymbols, form, version.hasData()) ||
      !allSymbols.checkSymbolCount(form))
    return 0;
  // Files without debug sections or with parts of the image get their own table.
  bool ownTable = kind == IOImageKind::Parts || kind == IOImageKind::NoDebug;
  IOSymbolManager partSymbols;
  if (ownTable && !fillPartSymbols(allSymbols, partSymbols, parts, rangeParts))
    return 0;
  IOSymbolManager &symbols = ownTable ? partSymbols : allSymbols;

  // The sections of the file, in file order.
  std::vector<OBSection *> placed = model.startList.placedSections();
  std::vector<OBSection *> programSections = placed;
  if (kind == IOImageKind::Parts) {
    programSections.clear();
    for (const IOImagePart &p : *parts)
      programSections.push_back(p.section);
  }

  label("create section header table\n");
  OBString shstrtab, strtab;
  IOSectionHeaderList headers(shstrtab);
  uint32_t phnum = dbgFile ? 0 : static_cast<uint32_t>(programSections.size());
  // Section data starts after the 52-byte ELF32 header and one 32-byte program header per section:
  // three sections give 52 + 96 = 148. The debug file has no program headers and starts at 52.
  uint32_t start = 52 + 32 * phnum;
  int sdebugMode = kind == IOImageKind::SdebugAbs ? 0 : dbgFile ? 1 : -1;
  bool debugRecords = kind == IOImageKind::Whole || kind == IOImageKind::SdebugAbs || dbgFile;
  if (!headers.createNullSection() ||
      !headers.createProgramSections(programSections, start, true, sdebugMode))
    return 0;
  if (kind == IOImageKind::Parts) {
    // A part keeps its section's attributes with its own address, size and offset.
    std::vector<IOSectionHeader> &records = headers.records();
    uint32_t running = start;
    for (size_t i = 0; i < parts->size(); ++i) {
      // Record 0 is the null section that ELF requires, so the parts begin at record 1.
      IOSectionHeader &h = records[i + 1];
      const IOImagePart &p = (*parts)[i];
      h.address = static_cast<uint32_t>(p.start);
      h.size = p.size;
      if (h.type != SHT_NOBITS) {
        uint64_t a = h.addressAlignment > 1 ? h.addressAlignment : 1;
        // Rounds up to the alignment and remembers the skipped bytes. Two parts start at 52 + 64 =
        // 116; with alignment 16 the first goes to offset 128 with padding 12.
        uint64_t offset = (running + a - 1) / a * a;
        headers.checkFileEnd(h, offset);
        h.offset = static_cast<uint32_t>(offset);
        h.padding = h.offset - running;
        running = h.offset + h.size;
      }
    }
  }
  if (!headers.createSpecialSections(dbgFile ? 52 : start, dbgFile ? 1 : 0, version.hasData(),
                                     version.getTotalSize(), notes,
                                     attributes.getNoteSectionSize()) ||
      !headers.createSymbolSection(dbgFile ? 52 : start, symbols.countSymbols(form),
                                   symbols.countLocals()))
    return 0;
  if (debugRecords && !headers.createDebugSections(model.debugSections, sdebugMode))
    return 0;
  // The order matters: collecting the symbol names fills the string table whose size the next call
  // takes, and the section name table is created after the other sections have added their names.
  if (!symbols.setSymbolNamesAbs(strtab) ||
      !headers.createStringSection(strtab.getSize(), kind == IOImageKind::SdebugAbs) ||
      !headers.createSectionNameTable() || !headers.editLinkInfo())
    return 0;
  // The headers are complete: one pass indexes them by source section and by name, with
  // the first header winning as in the list's own searches.
  std::unordered_map<const OBSection *, int> indexBySource;
  std::unordered_map<std::string, int> indexByName;
  for (size_t i = 0; i < headers.records().size(); ++i) {
    const IOSectionHeader &h = headers.records()[i];
    // emplace() keeps an existing entry, which is what lets the first header win.
    indexBySource.emplace(h.sourceSection, static_cast<int>(i));
    if (h.name < headers.names().getSize())
      indexByName.emplace(headers.names().getStringPtr(h.name), static_cast<int>(i));
  }
  // Looks for the section itself first and for its name second, and gives -1 when neither has a
  // header.
  auto findIndex = [&](const OBSection *section) {
    auto bySource = indexBySource.find(section);
    if (bySource != indexBySource.end())
      return bySource->second;
    auto byName = indexByName.find(section->getName());
    return byName == indexByName.end() ? -1 : byName->second;
  };
  if (!ownTable) {
    if (!model.symbols.renewSectionIDBySection(findIndex))
      return 0;
  } else {
    // The undefined and file entries belong to no program section, so the walk starts after them.
    for (int list = IO_SYM_SECTION; list <= IO_SYM_GLOBAL; ++list)
      for (const IOSymbolEntry *e = symbols.head(list); e; e = e->next())
        if (const OBSection *section = programSectionOf(e->symbol())) {
          int index = findIndex(section);
          if (index < 0)
            CM_INTERNAL_ERROR(5560, "cannot find section", "renewalSectionID()");
          // The index goes into the symbol shared with the model, not into this table, so it holds
          // for the file being built and is set again for the next one.
          e->symbol()->sy_shndx = static_cast<uint16_t>(index);
        }
  }
  // Applied to the full table; the filtered one refers to the same symbols and sees the result.
  allSymbols.setSectionIDForSpecialSection(
      [&](const char *name) { return headers.findSectionIndex(name); });

  label("create program header table\n");
  IOProgramHeaderList programHeaders;
  if (!dbgFile) {
    programHeaders.create(programSections);
    // The part files take address, size and offset from their records.
    for (size_t i = 0; i < programSections.size(); ++i) {
      // Skips the null record, so that program header i takes its values from program section i.
      const IOSectionHeader &h = headers.records()[i + 1];
      IOProgramHeader &ph = programHeaders.entries()[i];
      ph.p_vaddr = ph.p_paddr = h.address;
      ph.p_memsz = h.size;
      // A section without file data keeps its memory size but takes no offset or file size from
      // its record.
      if (h.type != SHT_NOBITS && kind != IOImageKind::SdebugDbg) {
        ph.p_offset = h.offset;
        ph.p_filesz = h.size;
      }
    }
  }

  label("create ELF header table\n");
  IOElfHeader elf;
  uint32_t lastEnd = headers.lastEnd();
  if (!elf.setOutputHeader(form, headers.getCount(), phnum, lastEnd, false))
    return 0;

  // The section header table ends the file. With the table at 1024 and ten entries of 40 bytes,
  // the file has 1424 bytes.
  uint64_t fileSize = uint64_t(elf.eh.e_shoff) + uint64_t(elf.eh.e_shnum) * elf.eh.e_shentsize;
  target.reserve(fileSize);
  uint64_t position = 0;
  // Passes everything on to the real target while counting the bytes, so that padding can be
  // derived and each section's size checked. Both writing methods must count, and all output from
  // here on must go through this wrapper.
  struct Counting : IOOutputTarget {
    IOOutputTarget &inner;
    uint64_t &position;
    Counting(IOOutputTarget &t, uint64_t &p) : inner(t), position(p) {}
    int write(const void *data, uint32_t length) override {
      position += length;
      return inner.write(data, length);
    }
    int writeZeros(uint64_t count) override {
      position += count;
      return inner.writeZeros(count);
    }
  } counting(target, position);

  label("write ELF header table\n");
  if (!elf.write(counting))
    return 0;
  label("write program header table\n");
  if (!programHeaders.write(counting, order))
    return 0;
  // Every record with file data, in file order: its padding, then its bytes.
  const std::vector<IOSectionHeader> &records = headers.records();
  for (size_t i = 1; i < records.size(); ++i) {
    checkInterrupt();
    const IOSectionHeader &h = records[i];
    // Records without file data and records given no offset in this file are passed over.
    if (h.type == SHT_NOBITS || h.offset == 0)
      continue;
    // Records must be in ascending offset order; the gap below is unsigned and would wrap
    // otherwise.
    if (h.offset < position)
      CM_INTERNAL_ERROR(5560, "Cannot find section", "writeObjectTable()");
    if (!writeZeros(counting, h.offset - position))
      return 0;
    const char *name = shstrtab.getStringPtr(h.name);
    int ok;
    // Records 1 to the number of program sections are the program sections. A part is written as a
    // window of its section, and other kinds write the section in full.
    if (i <= programSections.size()) {
      ok = kind == IOImageKind::Parts ? writePartContents(counting, (*parts)[i - 1])
                                      : writeSectionPieces(counting, *h.sourceSection);
    } else if (h.sourceSection) {
      // Past the program sections, a record with a source section is written from that section's
      // pieces; the rest are generated tables, told apart by name.
      ok = writeSectionPieces(counting, *h.sourceSection);
    } else if (std::strcmp(name, ".version") == 0) {
      ok = version.writeSectionData(counting);
    } else if (std::strcmp(name, ".note.corvane") == 0) {
      ok = attributes.getOutputNoteCorvane(counting);
    } else if (std::strcmp(name, ".symtab") == 0) {
      label("write symbol table\n");
      ok = writeSymbolEntries(counting, symbols, order);
    } else if (std::strcmp(name, ".strtab") == 0) {
      label("write symbol string table\n");
      ok = strtab.write(counting);
    } else {
      // Whatever name was not matched above is taken to be the section name table.
      label("write section string table\n");
      ok = shstrtab.write(counting);
    }
    if (!ok)
      return 0;
    // Catches a writer that produced more or fewer bytes than its header promised, before the
    // error can shift the sections after it.
    if (position != uint64_t(h.offset) + h.size)
      CM_INTERNAL_ERROR(5560, "section size differs from its header", "writeObjectTable()");
  }
  label("write section header table\n");
  // The last argument is the gap between the end of the section data and the start of the header
  // table.
  if (!headers.write(counting, order, elf.eh.e_shoff - lastEnd))
    return 0;
  if (om_frame.commands().investigate().checkRegistrationLevel("IO", 1)) {
    programHeaders.dump();
    headers.dump();
  }
  if (trace)
    symbols.dump();
  return 1;
}

