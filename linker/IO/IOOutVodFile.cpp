/*
 * Turns the model in memory into relocatable ELF module images, either one object that stands
 * alone or a container holding the modules with shared name tables and link information blocks.
 * buildModule does the central work: it collects the section records of one module, numbers its
 * sections and symbols, then lays out an image of zero runs, own bytes and references to pieces.
 * For a container, prepare builds the images first, layoutContainer encodes blocks and offsets
 * from the finished symbol indexes and name tables, and writeContainer sends the result to a
 * target. Section contents are copied only in that last step, so the model's pieces must live
 * until then. SavedLayout puts piece addresses and symbol values back after layout.
 */
#include "IO/IOOutVodFile.h"

#include "CD/CDEnumCommand.h"
#include "CD/CDInputCommand.h"
#include "CD/CDInvestigateCommand.h"
#include "CD/CDOutputCommand.h"
#include "CM/CMByteOrder.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "IO/IOElfHeader.h"
#include "IO/IOFile.h"
#include "IO/IOOutputManager.h"
#include "IO/IOOutputStage.h"
#include "IO/IOOutputTarget.h"
#include "IO/IOVersionSectionManage.h"
#include "OB/OBElfAdditionInfo.h"
#include "OB/OBModel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <unordered_map>

namespace {

// The section type numbers of the ELF standard; SHT_IOP is the first value of the range ELF leaves
// to applications.
enum : uint32_t {
  SHT_SYMTAB = 2,
  SHT_STRTAB = 3,
  SHT_RELA = 4,
  SHT_NOTE = 7,
  SHT_NOBITS = 8,
  SHT_GROUP = 17,
  SHT_IOP = 0x80000000,
};

// One section header record of a module image, with where its bytes come from.
struct Record {
  // The kind decides where the body comes from: PIECE records take it from the model's piece, the
  // others from `data`. The record at index 0 stays NONE and becomes the null section header.
  enum Kind { NONE, PIECE, VERSION, NOTE, IOP, SYMTAB, RELA, GROUP, STRTAB, SHSTRTAB } kind = NONE;
  // These ten fields stand in the order of an ELF32 section header, which is the order buildModule
  // writes them in.
  uint32_t name = 0, type = 0, flags = 0, address = 0, offset = 0, size = 0, link = 0,
           info = 0, alignment = 0, entrySize = 0;
  const OBSectionSub *piece = nullptr;
  std::vector<uint8_t> data; // the bytes of the tables the image makes itself
};

// The items of one relocated piece, in list order.
struct RelaGroup {
  // Relocation lists that name the same piece are merged here, so that each piece gets a single
  // ".rela" section.
  const OBSectionSub *piece = nullptr;
  std::vector<const OBRelocationItem *> items;
};

// Lets code that writes to an output target fill a byte vector instead. It holds only a reference,
// so the vector must outlive it, and each write appends and reports success with 1.
class Bytes : public IOOutputTarget {
public:
  explicit Bytes(std::vector<uint8_t> &out) : b_out(out) {}
  int write(const void *data, uint32_t length) override {
    const auto *p = static_cast<const uint8_t *>(data);
    b_out.insert(b_out.end(), p, p + length);
    return 1;
  }

private:
  std::vector<uint8_t> &b_out;
};

// Byte 5 of e_ident is the ELF data encoding, where 2 means big-endian; any other value is taken
// as little-endian.
int linkOrder() {
  return obElfHeader().header().e_ident[5] == 2 ? CM_BIG_ENDIAN : CM_LITTLE_ENDIAN;
}

void put4(std::vector<uint8_t> &out, uint32_t value, int order) {
  uint8_t b[4];
  cm_set4(b, value, order);
  out.insert(out.end(), b, b + 4);
}

// The module name of the container: the module's own, else its file's base name.
std::string moduleNameOf(const OBModule &m) {
  // Cuts the directory and then the last extension: "dir/main.obj" gives "main" and "a.b.o" gives
  // "a.b". A dot in first place is kept, so ".obj" stays ".obj" rather than becoming empty. The
  // module's own name is cut in the same way as a file name.
  std::string name = m.getName() ? m.getName() : "";
  if (name.empty() && m.getFileName())
    name = m.getFileName();
  size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos)
    name.erase(0, slash + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot != 0)
    name.erase(dot);
  return name;
}

// The module's "$iop" unit entries for an image whose names lie in `strtab` (unit names)
// and `shstrtab` (section names), in the link's byte order: the entries as read named
// them in their input's own tables. The units' information follows unchanged.
std::vector<uint8_t> unitEntriesFor(const OBModule &module, IOVodNameTable &strtab,
                                    IOVodNameTable &shstrtab, int order) {
  // Without decoded units there are no names to move to the new tables, so the stored image is
  // returned unchanged.
  if (module.md_iopUnits.empty())
    return module.md_iopImage;
  std::vector<uint8_t> out;
  for (const OTUnit &unit : module.md_iopUnits) {
    checkInterrupt();
    // The entry's length is known only at its end, so a zero holds its place and is overwritten
    // below. The start is kept as an index because the inserts may move the vector's storage.
    size_t start = out.size();
    put4(out, 0, order);
    put4(out, strtab.add(unit.name), order);
    uint8_t b[2];
    cm_set2(b, unit.optimizeKind, order);
    out.insert(out.end(), b, b + 2);
    cm_set2(b, static_cast<uint16_t>(unit.sections.size()), order);
    out.insert(out.end(), b, b + 2);
    for (const OTUnit::Contribution &c : unit.sections) {
      put4(out, shstrtab.add(c.section), order);
      put4(out, c.offset, order);
      put4(out, c.size, order);
    }
    out.insert(out.end(), unit.info.begin(), unit.info.end());
    // The length counts the whole entry, its own four bytes included. A unit with one contribution
    // and 6 bytes of information has 4 + 4 + 2 + 2 + 12 + 6 = 30.
    cm_set4(out.data() + start, static_cast<uint32_t>(out.size() - start), order);
  }
  return out;
}

// Recognises null entries that came in with the input. buildModule skips them because it writes
// one null symbol of its own at index 0.
bool isNullSymbol(const OBSymbol *s) {
  const char *name = s->getName();
  return s->sy_info == 0 && s->sy_shndx == SHN_UNDEF && (!name || !*name);
}

// Saves piece addresses and symbol values and gives them back when the output is done.
class SavedLayout {
public:
  // Values are stored without their owners, in list order, and the destructor hands them back by
  // counting through the same lists. No piece or symbol may be added, removed or moved while this
  // object lives.
  SavedLayout() {
    OBModel &m = obModel();
    for (OBSectionSubList *list : {&m.pieces, &m.debugPieces})
      for (CMPosition p = list->getHeadPosition(); p; p = p->next)
        sl_addresses.push_back(OBSectionSubList::at(p)->sb_address);
    for (CMPosition p = m.symbols.list().getHeadPosition(); p; p = p->next) {
      const OBSymbol *s = OBSymbolList::at(p);
      sl_values.push_back({s->sy_valueLow, s->valueHigh()});
    }
    sl_flag = m.symbols.syl_relocatableValues;
  }
  // Runs on every way out of the scope, failures included. The index checks stop the walk when a
  // list has grown longer than what was saved, but they cannot detect a changed order.
  ~SavedLayout() {
    OBModel &m = obModel();
    size_t i = 0;
    for (OBSectionSubList *list : {&m.pieces, &m.debugPieces})
      for (CMPosition p = list->getHeadPosition(); p && i < sl_addresses.size(); p = p->next)
        OBSectionSubList::at(p)->sb_address = sl_addresses[i++];
    i = 0;
    for (CMPosition p = m.symbols.list().getHeadPosition(); p && i < sl_values.size(); p = p->next) {
      OBSymbol *s = OBSymbolList::at(p);
      s->sy_valueLow = sl_values[i].first;
      s->setValueHigh(sl_values[i].second);
      ++i;
    }
    // The flag is restored together with the values, so that it again describes how they are
    // expressed.
    m.symbols.syl_relocatableValues = sl_flag;
  }

private:
  std::vector<uint64_t> sl_addresses;
  std::vector<std::pair<uint32_t, uint32_t>> sl_values;
  uint16_t sl_flag = 0;
};

} // namespace

void IOVodModuleImage::padTo(uint64_t offset) {
  // An image that has already reached the offset is left alone; padding never shortens it.
  if (offset <= size)
    return;
  // A part is written as zeros, then bytes, then a piece. Zeros can therefore join the last part
  // only while it has neither bytes nor a piece; otherwise they would come out ahead of data
  // appended earlier. At size 62, padTo(64) adds 2 zeros.
  if (parts.empty() || !parts.back().bytes.empty() || parts.back().piece)
    parts.emplace_back();
  parts.back().zeros += offset - size;
  size = offset;
}

void IOVodModuleImage::append(const void *data, size_t length) {
  // Bytes may follow the zeros or bytes of the last part, but not its piece, since a piece is
  // written last within its part.
  if (parts.empty() || parts.back().piece)
    parts.emplace_back();
  const auto *p = static_cast<const uint8_t *>(data);
  parts.back().bytes.insert(parts.back().bytes.end(), p, p + length);
  size += length;
}

// Keeps only the pointer and counts the size; the contents are fetched in write(). The piece is
// not owned and must still exist then.
void IOVodModuleImage::appendPiece(const OBSectionSub *piece, uint32_t pieceSize) {
  if (parts.empty() || parts.back().piece)
    parts.emplace_back();
  parts.back().piece = piece;
  size += pieceSize;
}

int IOVodModuleImage::write(IOOutputTarget &out) const {
  // The order zeros, bytes, piece is what padTo, append and appendPiece rely on when they decide
  // whether to open a new part.
  for (const Part &part : parts) {
    checkInterrupt();
    if (part.zeros && !out.writeZeros(part.zeros))
      return 0;
    if (!part.bytes.empty() &&
        !out.write(part.bytes.data(), static_cast<uint32_t>(part.bytes.size())))
      return 0;
    if (!part.piece)
      continue;
    // Copied a block at a time from the input where it still lies there.
    OBObject *contents = part.piece->ss_contents.get();
    // A piece without contents still occupies its size in the layout, so zeros take its place and
    // later offsets stay right.
    if (!contents) {
      if (!out.writeZeros(part.piece->sb_size))
        return 0;
    } else if (!contents->write(out)) {
      return 0;
    }
  }
  return 1;
}

uint32_t IOVodNameTable::add(const std::string &name) {
  // The empty name is always offset 0 and is never stored.
  if (name.empty())
    return 0;
  auto it = nt_index.find(name);
  if (it != nt_index.end())
    return it->second;
  // A name starts where the table ends now and is closed by a NUL. If the table holds 1 byte,
  // "main" gets offset 1 and the next new name gets 1 + 4 + 1 = 6. Repeated names share the first
  // offset.
  uint32_t at = static_cast<uint32_t>(nt_bytes.size());
  nt_bytes.append(name).push_back('\0');
  nt_index.emplace(name, at);
  return at;
}

int64_t IOVodNameTable::find(const std::string &name) const {
  if (name.empty())
    return 0;
  auto it = nt_index.find(name);
  // Unlike add(), this never extends the table; -1 tells an unknown name from offset 0.
  return it == nt_index.end() ? -1 : int64_t(it->second);
}

std::string IOOutVodFile::containerFileName() const {
  // The first output's name wins, then the first input's. Whichever is used, its extension becomes
  // "vod".
  const auto &outputs = vf_frame.commands().output().outputs();
  CMString name;
  if (!outputs.empty() && !outputs.front().fileName.isEmpty())
    name = outputs.front().fileName;
  else if (!vf_frame.commands().input().files().empty())
    name = vf_frame.commands().input().files().front().fileName;
  if (name.isEmpty())
    CM_INTERNAL_ERROR(5570, "NULL pointer", "writeRelocatableFile()");
  changeExtension(name, "vod");
  return name.str();
}

namespace {
// The positions of a list in order: those of `known` when given, else the whole list's.
template <class L, class F> void forPositions(L &list, const std::vector<CMPosition> *known, F f) {
  // An empty `known` list means nothing to visit, while a null one means a walk over the whole
  // list; callers must not mix the two up.
  if (known) {
    for (CMPosition p : *known)
      f(p);
    return;
  }
  for (CMPosition p = list.getHeadPosition(); p; p = p->next)
    f(p);
}
} // namespace

int IOOutVodFile::buildModule(IOVodModuleImage &image, IOVodNameTable &strtab,
                              IOVodNameTable &shstrtab, bool standalone,
                              const ModuleParts *parts) {
  OBModel &model = obModel();
  int order = linkOrder();
  bool strip = vf_strip;
  // Starts with the null section header, so real sections are numbered from 1 and index 0 can mean
  // "no section".
  std::vector<Record> records(1);
  std::map<const OBSectionSub *, uint32_t> pieceIndex;

  auto addPieces = [&](OBSectionSubList &list, const std::vector<CMPosition> *known) {
    forPositions(list, known, [&](CMPosition p) {
      checkInterrupt();
      const OBSectionSub *piece = OBSectionSubList::at(p);
      // Needed when the whole list is walked, which mixes the pieces of all modules.
      if (piece->ss_module != image.module)
        return;
      Record r;
      r.kind = Record::PIECE;
      r.piece = piece;
      r.name = shstrtab.add(piece->getName() ? piece->getName() : "");
      r.type = piece->sb_type;
      r.flags = piece->sb_flags & ~0x200u; // SHF_GROUP again only with a group written
      // Only absolute pieces keep their address; a relocatable one is written at 0.
      r.address = piece->sb_absolute ? static_cast<uint32_t>(piece->sb_address) : 0;
      r.size = piece->sb_size;
      r.alignment = piece->sb_alignment;
      // The index is taken before the push and is the final section number. Symbols, relocation
      // sections and groups refer to it, so records may only be added at the end.
      pieceIndex[piece] = static_cast<uint32_t>(records.size());
      records.push_back(std::move(r));
    });
  };
  addPieces(model.pieces, parts ? &parts->pieces : nullptr);

  // The special sections of the module.
  const OBModule *module = OBModuleList::at(image.module);
  IOVersionSectionManage &versions = ioVersionSections();
  Record version;
  if (module->md_versionNode >= 0) {
    Bytes out(version.data);
    if (!versions.writeSectionDataForVod(out, module))
      return 0;
    version.kind = Record::VERSION;
    version.name = shstrtab.add(".version");
    version.type = 1;
    version.alignment = 1;
    // The size has to be read before the record, with its data, is moved into the list.
    version.size = static_cast<uint32_t>(version.data.size());
    records.push_back(std::move(version));
  }
  OBElfAdditionInfoCpuManageBaseList &attributes = obAttributeList();
  // The note comes from the attribute list shared by the link, not from the module, so each image
  // built gets one when the list is not empty.
  if (attributes.getNoteCount()) {
    Record note;
    Bytes out(note.data);
    if (!attributes.getOutputNoteCorvane(out))
      return 0;
    note.kind = Record::NOTE;
    note.name = shstrtab.add(".note.corvane");
    note.type = SHT_NOTE;
    note.alignment = 4;
    note.size = static_cast<uint32_t>(note.data.size());
    records.push_back(std::move(note));
  }
  int found = 0;
  // Records found for the module take precedence; the entries as read from its input are rebuilt
  // only when there are none.
  model.objectFiles.getModuleRecordsSize(image.module, &found);
  if (found || module->md_hasIop) {
    Record iop;
    Bytes out(iop.data);
    if (found && !model.objectFiles.writeModuleRecords(out, image.module))
      return 0;
    if (!found)
      iop.data = unitEntriesFor(*module, strtab, shstrtab, order);
    iop.kind = Record::IOP;
    iop.name = shstrtab.add("$iop");
    iop.type = SHT_IOP;
    iop.alignment = 1;
    iop.size = static_cast<uint32_t>(iop.data.size());
    records.push_back(std::move(iop));
  }
  // The slot is reserved now and filled later: symbols may belong to debug pieces, whose section
  // numbers are known only after the next step.
  uint32_t symtabIndex = static_cast<uint32_t>(records.size());
  records.emplace_back();
  if (!strip)
    addPieces(model.debugPieces, parts ? &parts->debugPieces : nullptr);

  // The symbols: the null symbol, the locals, then the globals.
  std::vector<OBSymbol *> locals, globals;
  const std::vector<CMPosition> *ownSymbols = parts ? &parts->symbols : nullptr;
  forPositions(model.symbols.list(), ownSymbols, [&](CMPosition p) {
    checkInterrupt();
    OBSymbol *s = OBSymbolList::at(p);
    if (s->sy_module != image.module || isNullSymbol(s))
      return;
    // Undefined symbols and those with reserved section indexes (0xFF00 and up) need no piece. The
    // others need one that this image holds.
    bool kept = s->sy_shndx == SHN_UNDEF || s->sy_shndx >= 0xFF00 ||
                (s->sy_sectionKind <= 1 && pieceIndex.count(OBSectionSubList::at(s->sy_piece)));
    if (!kept && s->getBinding() == STB_LOCAL)
      return; // a symbol of a section the image does not hold
    (s->getBinding() == STB_LOCAL ? locals : globals).push_back(s);
  });
  // This reference holds only while `records` does not grow; nothing is pushed until the symbol
  // table is complete.
  Record &symtab = records[symtabIndex];
  symtab.kind = Record::SYMTAB;
  symtab.name = shstrtab.add(".symtab");
  symtab.type = SHT_SYMTAB;
  symtab.alignment = 4;
  symtab.entrySize = 16;
  // ELF requires the local symbols first and the index of the first global here. With 3 locals, at
  // indexes 1 to 3, the value is 4.
  symtab.info = static_cast<uint32_t>(locals.size() + 1);
  symtab.data.assign(16, 0);
  for (const std::vector<OBSymbol *> *list : {&locals, &globals})
    for (OBSymbol *s : *list) {
      checkInterrupt();
      uint8_t b[16];
      const char *name = s->getName();
      uint16_t shndx = s->sy_shndx;
      if (shndx != SHN_UNDEF && shndx < 0xFF00) {
        auto it = pieceIndex.find(OBSectionSubList::at(s->sy_piece));
        // The section number of the input is replaced by the one in this image. A global whose
        // piece is not held, for example a stripped debug piece, gets 0 and so becomes undefined.
        shndx = static_cast<uint16_t>(it == pieceIndex.end() ? 0u : it->second);
      }
      cm_set4(b, strtab.add(name ? name : ""), order);
      // A symbol that has just become undefined must not keep an offset into a section that is
      // gone, so its value is cleared.
      cm_set4(b + 4, shndx == SHN_UNDEF && s->sy_shndx != SHN_UNDEF ? 0 : s->sy_valueLow, order);
      cm_set4(b + 8, s->sy_size, order);
      b[12] = s->sy_info;
      b[13] = s->sy_other;
      cm_set2(b + 14, shndx, order);
      symtab.data.insert(symtab.data.end(), b, b + 16);
    }
  {
    // Counts in the same order as the table was written, from 1 because of the null symbol. The
    // result is keyed by list position, since relocation items and symbol chains refer to symbols
    // that way.
    std::map<const OBSymbol *, uint32_t> byRecord;
    uint32_t n = 1;
    for (const std::vector<OBSymbol *> *list : {&locals, &globals})
      for (OBSymbol *s : *list)
        byRecord[s] = n++;
    forPositions(model.symbols.list(), ownSymbols, [&](CMPosition p) {
      auto it = byRecord.find(OBSymbolList::at(p));
      if (it != byRecord.end())
        image.symbolIndex[p] = it->second;
    });
  }
  symtab.size = static_cast<uint32_t>(symtab.data.size());

  // Block 1 entries: renamed symbols and those the delete option made local.
  for (const auto &entry : image.symbolIndex) {
    const OBSymbol *s = OBSymbolList::at(entry.first);
    // Deleted symbols get no mark, even when they were also renamed or made local.
    if (s->sy_status & (OB_SYM_DELETE | OB_SYM_OPT_DELETE))
      continue;
    if (s->sy_status & OB_SYM_RENAME)
      image.edits.push_back({entry.second, 1});
    if (s->sy_status & OB_SYM_LOCALIZED)
      image.edits.push_back({entry.second, 0});
  }
  // Orders marks by symbol, and kind 1 before kind 0 for the same symbol. One both renamed and
  // made local at index 7 yields {7, 1} and then {7, 0}.
  std::sort(image.edits.begin(), image.edits.end(),
            [](const IOVodEditMark &a, const IOVodEditMark &b) {
              return a.symbolIndex != b.symbolIndex ? a.symbolIndex < b.symbolIndex
                                                    : a.kind > b.kind;
            });

  // One ".rela" section per relocated piece, program pieces first.
  std::vector<RelaGroup> groups;
  for (OBRelocationList *list : {&model.relocations, &model.debugRelocations}) {
    if (strip && list->isDebug())
      continue;
    // The sections keep pointers to the items: the tables of "memory=low" are decoded.
    if (!list->makeOrdinary())
      return 0;
    // Null still means a walk over the whole list; the piece test below then drops the entries of
    // other modules.
    const std::vector<CMPosition> *known =
        !parts ? nullptr : list->isDebug() ? &parts->debugRelocations : &parts->relocations;
    forPositions(*list, known, [&](CMPosition p) {
      checkInterrupt();
      const OBRelocation *r = OBRelocationList::at(p);
      const OBSectionSub *piece = OBSectionSubList::at(r->piece);
      if ((r->status & 1) || !piece || !pieceIndex.count(piece) || !r->items)
        return;
      // A piece seen before collects further items under its first entry, so sections follow the
      // order in which pieces first appear and items keep list order.
      auto g = std::find_if(groups.begin(), groups.end(),
                            [&](const RelaGroup &x) { return x.piece == piece; });
      if (g == groups.end()) {
        groups.push_back({piece, {}});
        g = groups.end() - 1;
      }
      uint32_t n = r->chainLength();
      for (uint32_t i = 0; i < n; ++i)
        g->items.push_back(&r->items[i]);
    });
  }
  for (const RelaGroup &g : groups) {
    Record r;
    r.kind = Record::RELA;
    r.name = shstrtab.add(std::string(".rela") + (g.piece->getName() ? g.piece->getName() : ""));
    r.type = SHT_RELA;
    r.link = symtabIndex;
    // The header's info field names the section the relocations apply to; the group step below
    // uses it to get back to the piece.
    r.info = pieceIndex[g.piece];
    r.alignment = 4;
    r.entrySize = 12;
    for (const OBRelocationItem *item : g.items) {
      // A relocation whose symbol is not in this image refers to index 0, the null symbol.
      uint32_t symbol = 0;
      auto it = image.symbolIndex.find(item->symbol);
      if (it != image.symbolIndex.end())
        symbol = it->second;
      put4(r.data, item->offset, order);
      // ELF32 packs the symbol index above an 8-bit type: symbol 5 with type 1 gives 0x501.
      put4(r.data, symbol << 8 | item->type, order);
      put4(r.data, static_cast<uint32_t>(item->addend), order);
    }
    r.size = static_cast<uint32_t>(r.data.size());
    records.push_back(std::move(r));
  }

  // COMDAT groups: each lists its member pieces and their relocation sections.
  std::map<std::string, std::vector<uint32_t>> groupMembers;
  for (size_t i = 1; i < records.size(); ++i) {
    const Record &r = records[i];
    // A relocation section belongs to the group of the piece it relocates, so that both are kept
    // or dropped together.
    const OBSectionSub *piece = r.kind == Record::PIECE ? r.piece
                                : r.kind == Record::RELA  ? records[r.info].piece
                                                          : nullptr;
    const auto &pieceGroups = module->groupsView().pieceGroups;
    auto g = piece ? pieceGroups.find(piece) : pieceGroups.end();
    if (g != pieceGroups.end())
      groupMembers[g->second].push_back(static_cast<uint32_t>(i));
  }
  for (const auto &g : groupMembers) {
    // The signature is the module's symbol of that name.
    uint32_t signature = 0;
    for (const auto &entry : image.symbolIndex) {
      const OBSymbol *s = OBSymbolList::at(entry.first);
      const char *name = s->getName();
      // Several symbols may share the name. Taking the lowest index makes the choice independent
      // of the order of the map, and 0 can mean "not found" because it is the null symbol.
      if (name && g.first == name && (!signature || entry.second < signature))
        signature = entry.second;
    }
    if (!signature)
      continue; // the signature did not survive: the members stay plain sections
    Record r;
    r.kind = Record::GROUP;
    r.name = shstrtab.add(".group" + g.first);
    r.type = SHT_GROUP;
    r.link = symtabIndex;
    r.info = signature;
    r.alignment = 4;
    r.entrySize = 4;
    // The flag word comes first, then one word per member: a piece with its relocation section
    // makes 12 bytes.
    put4(r.data, 1, order); // GRP_COMDAT
    for (uint32_t member : g.second) {
      put4(r.data, member, order);
      records[member].flags |= 0x200; // SHF_GROUP
    }
    r.size = static_cast<uint32_t>(r.data.size());
    records.push_back(std::move(r));
  }

  // A file of its own carries its names.
  uint32_t strtabIndex = 0;
  // Inside a container the names live in its shared tables, so this step is skipped and the symbol
  // table's link stays 0.
  if (standalone) {
    Record names;
    names.kind = Record::STRTAB;
    names.name = shstrtab.add(".strtab");
    names.type = SHT_STRTAB;
    names.alignment = 1;
    strtabIndex = static_cast<uint32_t>(records.size());
    records.push_back(std::move(names));
    Record sectionNames;
    sectionNames.kind = Record::SHSTRTAB;
    sectionNames.name = shstrtab.add(".shstrtab");
    sectionNames.type = SHT_STRTAB;
    sectionNames.alignment = 1;
    records.push_back(std::move(sectionNames));
    // The tables are copied only after their last name was added; ".shstrtab" itself must be among
    // the section names. Access goes through the index because the second push may have moved the
    // records.
    records[strtabIndex].data.assign(strtab.bytes().begin(), strtab.bytes().end());
    records[strtabIndex].size = static_cast<uint32_t>(strtab.bytes().size());
    records.back().data.assign(shstrtab.bytes().begin(), shstrtab.bytes().end());
    records.back().size = static_cast<uint32_t>(shstrtab.bytes().size());
    records[symtabIndex].link = strtabIndex;
  }

  // Layout: contents after the ELF header at their alignments, headers at a multiple of 4.
  uint64_t offset = 52;
  for (size_t i = 1; i < records.size(); ++i) {
    Record &r = records[i];
    uint32_t a = r.alignment > 1 ? r.alignment : 1;
    // Such a section has a size but no bytes in the file, so it records the current offset without
    // moving it.
    if (r.type == SHT_NOBITS) {
      r.offset = static_cast<uint32_t>(offset);
      continue;
    }
    offset = (offset + a - 1) / a * a;
    r.offset = static_cast<uint32_t>(offset);
    offset += r.size;
    if (offset > 0xFFFFFFF0u) {
      CMMessage::putMessage(3302, containerFileName().c_str());
      return 0;
    }
  }
  IOElfHeader elf;
  if (!elf.setOutputHeader(1, static_cast<uint32_t>(records.size()), 0,
                           static_cast<uint32_t>(offset), false))
    return 0;
  elf.eh.e_entry = 0;
  elf.eh.e_shoff = static_cast<uint32_t>((offset + 3) / 4 * 4);
  elf.eh.e_shentsize = 40;
  // The section name table is the last record of a standalone image; 0 states that the image has
  // none of its own.
  elf.eh.e_shstrndx = standalone ? static_cast<uint16_t>(records.size() - 1) : 0;

  image.parts.clear();
  image.size = 0;
  std::vector<uint8_t> header;
  Bytes target(header);
  targetByteOrder = static_cast<uint8_t>(order);
  if (!elf.write(target))
    return 0;
  image.append(header.data(), header.size());
  for (size_t i = 1; i < records.size(); ++i) {
    checkInterrupt();
    const Record &r = records[i];
    if (r.type == SHT_NOBITS)
      continue;
    image.padTo(r.offset);
    if (r.kind == Record::PIECE) {
      // The layout used the recorded size, while writing copies the real contents. A difference
      // would shift everything behind this piece away from its offset.
      if (r.piece->ss_contents && r.piece->ss_contents->getSize() != r.size)
        CM_INTERNAL_ERROR(5561, "Illegal section sub size", "IOOutVodModule::write");
      image.appendPiece(r.piece, r.size);
    } else {
      image.append(r.data.data(), r.data.size());
    }
  }
  image.padTo(elf.eh.e_shoff);
  // The null record is written too, as 40 zero bytes. The table starts at a multiple of 4 and each
  // header has 40 bytes, so the image size is a multiple of 4 and the next module in a container
  // stays aligned.
  for (const Record &r : records) {
    uint8_t b[40];
    uint32_t words[10] = {r.name,   r.type, r.flags,     r.address,   r.offset,
                          r.size,   r.link, r.info,      r.alignment, r.entrySize};
    for (int w = 0; w < 10; ++w)
      cm_set4(b + 4 * w, words[w], order);
    image.append(b, sizeof b);
  }
  return 1;
}

int IOOutVodFile::prepare(std::vector<IOVodModuleImage> &modules, IOVodNameTable &strtab,
                          IOVodNameTable &shstrtab, bool standalone) {
  OBModel &model = obModel();
  // Must come before any image is built, because buildModule copies symbol values into its tables.
  // Both callers of this step hold a SavedLayout around it.
  if (!model.symbols.restoreValuesForVod())
    return 0;
  uint32_t number = 0;
  for (CMPosition p = model.modules.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    IOVodModuleImage image;
    image.module = p;
    // Numbers follow the module list from 0 and identify modules in the link information blocks.
    image.number = number++;
    image.name = moduleNameOf(*OBModuleList::at(p));
    modules.push_back(std::move(image));
  }
  // Every output section's name first: blocks 4 and 5 name sections by these offsets.
  for (CMPosition p = model.sections.getHeadPosition(); p; p = p->next) {
    const OBSection *s = static_cast<const OBSection *>(p->data);
    shstrtab.add(s->getName() ? s->getName() : "");
  }
  // One walk of each list hands every module its parts; the relocation lists are first
  // made ordinary as the images need them.
  std::unordered_map<CMPosition, ModuleParts> parts;
  auto pieceModule = [](CMPosition p) { return OBSectionSubList::at(p)->ss_module; };
  for (CMPosition p = model.pieces.getHeadPosition(); p; p = p->next)
    parts[pieceModule(p)].pieces.push_back(p);
  if (!vf_strip)
    for (CMPosition p = model.debugPieces.getHeadPosition(); p; p = p->next)
      parts[pieceModule(p)].debugPieces.push_back(p);
  for (CMPosition p = model.symbols.list().getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    parts[OBSymbolList::at(p)->sy_module].symbols.push_back(p);
  }
  for (OBRelocationList *list : {&model.relocations, &model.debugRelocations}) {
    if (vf_strip && list->isDebug())
      continue;
    // Done before the walk, since the positions collected here are used again by buildModule.
    if (!list->makeOrdinary())
      return 0;
    for (CMPosition p = list->getHeadPosition(); p; p = p->next) {
      checkInterrupt();
      const OBSectionSub *piece = OBSectionSubList::at(OBRelocationList::at(p)->piece);
      if (piece)
        (list->isDebug() ? parts[piece->ss_module].debugRelocations
                         : parts[piece->ss_module].relocations)
            .push_back(p);
    }
  }
  // A module that owns nothing gets this empty set. A null pointer would make buildModule search
  // the whole lists instead.
  const ModuleParts none;
  for (IOVodModuleImage &m : modules) {
    auto own = parts.find(m.module);
    if (!buildModule(m, strtab, shstrtab, standalone, own == parts.end() ? &none : &own->second))
      return 0;
  }
  return 1;
}

int IOOutVodFile::buildMemberImage(std::vector<uint8_t> &out) {
  SavedLayout saved;
  std::vector<IOVodModuleImage> modules;
  IOVodNameTable strtab, shstrtab;
  OBModel &model = obModel();
  if (!model.symbols.restoreValuesForVod())
    return 0;
  // The generated modules hold nothing of the member.
  for (CMPosition p = model.modules.getHeadPosition(); p; p = p->next) {
    const OBModule *m = OBModuleList::at(p);
    // A module of undefined type without a file name is passed over; the first other module is the
    // one written, and the function returns from inside the loop.
    if (m->md_moduleType == MOD_UNDEF && !m->getFileName())
      continue;
    IOVodModuleImage image;
    image.module = p;
    image.name = moduleNameOf(*m);
    // No parts are passed, so the lists are walked in full, and the image carries its own name
    // tables.
    if (!buildModule(image, strtab, shstrtab, true))
      return 0;
    out.clear();
    Bytes target(out);
    return image.write(target);
  }
  // Reached only when no module qualified.
  CM_INTERNAL_ERROR(5810, "No module information block", "writeRelocatableImage");
  return 0;
}

int IOOutVodFile::buildContainer(std::vector<uint8_t> &out) {
  IOVodContainer container;
  if (!layoutContainer(container))
    return 0;
  out.clear();
  Bytes target(out);
  return writeContainer(container, target);
}

int IOOutVodFile::writeContainer(const IOVodContainer &container, IOOutputTarget &out) {
  // The gap is 0 to 3 zero bytes: a head of 101 bytes is followed by 3, so that the first module
  // starts at 104.
  if (!out.write(container.head.data(), static_cast<uint32_t>(container.head.size())) ||
      !out.writeZeros(container.firstModule - container.head.size()))
    return 0;
  for (const IOVodModuleImage &m : container.modules)
    if (!m.write(out))
      return 0;
  return 1;
}

int IOOutVodFile::layoutContainer(IOVodContainer &container) {
  // The values are given back on return, before the container is written. That is harmless to the
  // output because symbol values and addresses are already encoded in the image bytes.
  SavedLayout saved;
  std::vector<IOVodModuleImage> &modules = container.modules;
  IOVodNameTable strtab, shstrtab;
  OBModel &model = obModel();
  if (!prepare(modules, strtab, shstrtab, false))
    return 0;
  int order = linkOrder();
  bool zm16 = obElfHeader().header().e_machine == 197;

  // Link information blocks.
  std::map<int, std::vector<uint8_t>> blocks;
  {
    std::vector<uint8_t> b1, b2, b3, b4, b5, b6;
    uint32_t withEdits = 0, withChains = 0, binaries = 0, absolutes = 0, sections = 0;
    std::map<CMPosition, const IOVodModuleImage *> byModule;
    for (const IOVodModuleImage &m : modules)
      byModule[m.module] = &m;
    for (const IOVodModuleImage &m : modules) {
      checkInterrupt();
      if (!m.edits.empty()) {
        ++withEdits;
        put4(b1, m.number, order);
        put4(b1, static_cast<uint32_t>(m.edits.size()), order);
        for (const IOVodEditMark &e : m.edits) {
          put4(b1, e.symbolIndex, order);
          b1.insert(b1.end(), {e.kind, 0, 0, 0});
        }
      }
      // Undefined symbols of this module bound to another module's definition.
      std::vector<IOVodChainedSymbol> chains;
      for (const auto &entry : m.symbolIndex) {
        const OBSymbol *s = OBSymbolList::at(entry.first);
        uint8_t type = s->getType();
        // Only global or weak undefined symbols with a chain qualify, and the types 3 to 14 are
        // left out.
        if (s->getBinding() == STB_LOCAL || (type >= 3 && type <= 14) ||
            s->sy_shndx != SHN_UNDEF || !s->sy_chain)
          continue;
        const OBSymbol *target = OBSymbolList::at(s->sy_chain);
        auto owner = byModule.find(target ? target->sy_module : nullptr);
        // A target inside the same module needs no entry, and neither does one whose module has no
        // image.
        if (owner == byModule.end() || owner->second == &m)
          continue;
        auto index = owner->second->symbolIndex.find(s->sy_chain);
        if (index == owner->second->symbolIndex.end())
          continue;
        chains.push_back({entry.second, owner->second->number, index->second});
      }
      // The entries were gathered in the map's order, so they are sorted by symbol index.
      std::sort(chains.begin(), chains.end(),
                [](const IOVodChainedSymbol &a, const IOVodChainedSymbol &b) {
                  return a.symbolIndex < b.symbolIndex;
                });
      if (!chains.empty()) {
        ++withChains;
        put4(b2, m.number, order);
        put4(b2, static_cast<uint32_t>(chains.size()), order);
        for (const IOVodChainedSymbol &c : chains) {
          put4(b2, c.symbolIndex, order);
          put4(b2, c.targetModule, order);
          put4(b2, c.targetIndex, order);
        }
      }
      const OBModule *module = OBModuleList::at(m.module);
      put4(b3, m.number, order);
      b3.insert(b3.end(), {uint8_t(module->md_moduleType == MOD_BIN ? 1 : 0), 0, 0, 0});
      // Only the first piece in list order counts. A binary module without any piece adds nothing,
      // which is why the count is raised here and not per module.
      if (zm16 && module->md_moduleType == MOD_BIN) {
        // The attribute kind of the module's first program piece.
        for (CMPosition p = model.pieces.getHeadPosition(); p; p = p->next) {
          const auto *piece = OBSectionSubList::at(p);
          if (piece->ss_module != m.module)
            continue;
          const auto *zm = dynamic_cast<const OBSectionSubZM16 *>(piece);
          ++binaries;
          put4(b6, m.number, order);
          b6.insert(b6.end(), {uint8_t(zm ? zm->sz_attributeKind : 0), 0, 0, 0});
          break;
        }
      }
    }
    for (CMPosition p = model.sections.getHeadPosition(); p; p = p->next) {
      checkInterrupt();
      const OBSection *s = static_cast<const OBSection *>(p->data);
      // prepare() stored the names of all output sections, so the lookup finds each of them.
      uint32_t name = static_cast<uint32_t>(shstrtab.find(s->getName() ? s->getName() : ""));
      ++sections;
      put4(b5, name, order);
      put4(b5, s->sb_type, order);
      put4(b5, s->sb_flags, order);
      put4(b5, s->sb_alignment, order);
      // Every output section goes into block 5, but only the absolute or so flagged ones also list
      // the modules of their pieces in block 4.
      if (!(s->sb_flags & 0x80000000u) && !s->sb_absolute)
        continue;
      ++absolutes;
      put4(b4, name, order);
      put4(b4, s->getCount(), order);
      for (CMPosition q = s->getHeadPosition(); q; q = q->next) {
        const auto *piece = static_cast<const OBSectionSub *>(q->data);
        uint32_t number = 0;
        for (const IOVodModuleImage &m : modules)
          if (m.module == piece->ss_module)
            number = m.number;
        put4(b4, number, order);
      }
    }
    // Puts the number of entries in front of a block's body; it can be known only after the loops
    // above.
    auto withCount = [&](uint32_t count, std::vector<uint8_t> &body) {
      std::vector<uint8_t> block;
      put4(block, count, order);
      block.insert(block.end(), body.begin(), body.end());
      return block;
    };
    if (withEdits)
      blocks[1] = withCount(withEdits, b1);
    if (withChains)
      blocks[2] = withCount(withChains, b2);
    blocks[3] = withCount(static_cast<uint32_t>(modules.size()), b3);
    if (absolutes)
      blocks[4] = withCount(absolutes, b4);
    if (sections)
      blocks[5] = withCount(sections, b5);
    if (binaries)
      blocks[6] = withCount(binaries, b6);
  }
  std::vector<uint8_t> linkInfo = {0x7F, 'L', 'N', 'K', 1, 8, 0, 0};
  put4(linkInfo, static_cast<uint32_t>(blocks.size()), order);
  // Offsets count from the start of the link information: 8 bytes of identification, a 4-byte
  // count and 8 bytes per directory entry. With 3 blocks the first body lies at 8 + 4 + 24 = 36.
  uint32_t blockOffset = static_cast<uint32_t>(8 + 4 + 8 * blocks.size());
  for (const auto &b : blocks) {
    put4(linkInfo, static_cast<uint32_t>(b.first), order);
    put4(linkInfo, blockOffset, order);
    blockOffset += static_cast<uint32_t>(b.second.size());
  }
  for (const auto &b : blocks)
    linkInfo.insert(linkInfo.end(), b.second.begin(), b.second.end());

  // The module table: the module names join ".strtab" now.
  std::vector<uint8_t> table;
  put4(table, static_cast<uint32_t>(modules.size()), order);
  uint64_t relative = 0;
  for (const IOVodModuleImage &m : modules) {
    // Module offsets count from the first module, not from the start of the file: after a first
    // image of 400 bytes the second has offset 400.
    put4(table, static_cast<uint32_t>(relative), order);
    put4(table, strtab.add(m.name), order);
    relative += m.size;
  }
  // The fixed header has 36 bytes: 8 of identification, 4 for the machine, 4 for the flags and
  // five 4-byte offsets. No name may be added to either table from here on, or the offsets behind
  // it would be wrong.
  uint64_t linkAt = 36 + table.size();
  uint64_t strtabAt = linkAt + linkInfo.size();
  uint64_t shstrtabAt = strtabAt + strtab.bytes().size();
  uint64_t firstModule = (shstrtabAt + shstrtab.bytes().size() + 3) / 4 * 4;
  // All offsets are stored in 32 bits, so a container that would end beyond that range is refused
  // with a message.
  if (firstModule + relative > 0xFFFFFFFFu) {
    CMMessage::putMessage(3302, containerFileName().c_str());
    return 0;
  }
  uint16_t machine = obElfHeader().header().e_machine;
  IOElfHeader elf;
  // This header is not written; it serves only to obtain the e_flags value for the container.
  elf.setOutputHeader(1, 0, 0, 0, false);
  std::vector<uint8_t> &out = container.head;
  // The parts must be appended in exactly the order used for the offsets: header, module table,
  // link information, symbol names, section names.
  out.assign({0x7F, 'R', 'E', 'L', 1, uint8_t(order == CM_BIG_ENDIAN ? 2 : 1), 1, 0});
  uint8_t m2[2];
  cm_set2(m2, machine, order);
  out.insert(out.end(), {m2[0], m2[1], 0, 0});
  put4(out, elf.eh.e_flags, order);
  put4(out, 36, order);
  put4(out, static_cast<uint32_t>(linkAt), order);
  put4(out, static_cast<uint32_t>(strtabAt), order);
  put4(out, static_cast<uint32_t>(shstrtabAt), order);
  put4(out, static_cast<uint32_t>(firstModule), order);
  out.insert(out.end(), table.begin(), table.end());
  out.insert(out.end(), linkInfo.begin(), linkInfo.end());
  out.insert(out.end(), strtab.bytes().begin(), strtab.bytes().end());
  out.insert(out.end(), shstrtab.bytes().begin(), shstrtab.bytes().end());
  container.firstModule = firstModule;
  if (vf_frame.commands().investigate().checkRegistrationLevel("IO_VOD", 1)) {
    for (const IOVodModuleImage &m : modules)
      std::printf("module %u : %s : size=%#zx edits=%zu\n", m.number, m.name.c_str(),
                  static_cast<size_t>(m.size), m.edits.size());
  }
  return 1;
}

// The container goes to its file as it is written: section contents are copied from their
// inputs a block at a time, zero runs become holes.
int IOOutVodFile::writeRelocatableFile() {
  IOVodContainer container;
  // The layout is finished before the output is opened, so a failure in it leaves no staged file
  // behind.
  if (!layoutContainer(container))
    return 0;
  IOStagedFile *file = ioStageOpen(containerFileName());
  if (!file)
    return 0;
  IOOutputStagedTarget target(*file);
  // The staged file is finished only when every byte was written.
  return writeContainer(container, target) && file->finish();
}
