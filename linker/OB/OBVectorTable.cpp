/*
 * Builds the interrupt vector table of a link in three stages that share vm_table and vm_highest.
 * collectVectors() settles the options and decodes the modules' vector records into entries.
 * createVectorSection() then adds zero-filled pieces to the model, either one for the whole table
 * or one per vector in split mode. Once symbol addresses are final, fillVectorTable() applies
 * vectn, picks the default handler, resolves names left open and writes the addresses into those
 * pieces. The stages must run in that order, and an empty vm_table makes the later ones return
 * without doing anything. On machine 197 an entry's index is its byte address in the table, so
 * only even indexes are written.
 */
#include "OB/OBVectorTable.h"

#include "CD/CDCommandTree.h"
#include "CD/CDInvestigateCommand.h"
#include "CM/CMByteOrder.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "CM/CMUtility.h"
#include "OB/OBElfHeader.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBSection.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbolList.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// These are indexes into the command tree, so they must stay in step with its option numbering.
enum { vectId = 46, vectnId = 47, splitVectId = 81 };

// Reads big-endian whatever the ELF header says: the vector information keeps this order, while
// the unit headers around it follow the file's own. Bytes 00 00 01 2C give 300.
uint32_t vectBe32(const uint8_t *p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// A common symbol doesn't count as defined, so it can't serve as a handler.
bool isDefinition(const OBSymbol *s) {
  return !s->isDeleted() && s->sy_shndx != SHN_UNDEF && s->sy_shndx != SHN_COMMON;
}

// The defined global symbol of that name (as written, or as its decoded form).
CMPosition findGlobalHandler(const char *name) {
  // Entries of the same name are chained; those without a position or without a definition are
  // passed over until one fits.
  const OBSymbolList &symbols = obModel().symbols;
  for (OBSymbolHash::Entry *e = symbols.findSymbolForOption(OB_HASH_GLOBAL, name); e;
       e = e->nextSame)
    if (e->position && isDefinition(OBSymbolList::at(e->position)))
      return e->position;
  // Null is an ordinary answer here: parseHandler() then tries the text as an address, and the
  // filling code reports the name or falls back.
  return nullptr;
}

// Size in bytes of one vector, which is also the size of its own section in split mode.
uint32_t entrySize(uint16_t machine) {
  return machine == 197 ? 2 : 4;
}

} // namespace

// Clearing vm_table is what makes hasTable() false, and -1 in vm_highest means that no vector has
// been entered yet.
void OBVectorMng::reset() {
  vm_piece = nullptr;
  vm_table.clear();
  vm_highest = -1;
  vm_module = nullptr;
  vm_vect = OptionEntry();
  vm_vectn.clear();
  vm_vectGiven = vm_vectnGiven = false;
  vm_split = false;
  vm_machine = 0;
  vm_commands = nullptr;
}

// Without split only the bare base name matches; with split the bare name is refused and one to
// three decimal digits must follow.
bool OBVectorMng::isVectorSection(const char *name, uint16_t machine, bool split) {
  const char *base = machine == 197 ? ".vect" : "C$VECT";
  size_t n = std::strlen(base);
  if (!name || std::strncmp(name, base, n) != 0)
    return false;
  const char *digits = name + n;
  if (!split)
    return *digits == 0;
  // The length limit also keeps the number small enough for atoi().
  if (!*digits || std::strlen(digits) > 3)
    return false;
  for (const char *p = digits; *p; ++p)
    if (*p < '0' || *p > '9')
      return false;
  // The number is a byte address on machine 197, whose last two-byte vector starts at 126:
  // ".vect126" matches and ".vect127" doesn't, while "C$VECT255" does.
  return std::atoi(digits) <= (machine == 197 ? 126 : 255);
}

// A handler of vect or vectn: a defined global symbol of that name, else a hexadecimal
// address, else the name of a symbol that must be defined by the time the table is filled.
bool OBVectorMng::parseHandler(const char *option, const std::string &text, OptionEntry &out) {
  // Cleared first, so a refused handler leaves kind 0, which later code reads as no option.
  out = OptionEntry();
  if (text.empty()) {
    CMMessage::putMessage(2011, option, text.c_str());
    return false;
  }
  uint32_t address = 0;
  // The symbol is tried before the number, so a text such as ABC means the symbol if one is
  // defined and address 0xABC otherwise.
  if (!findGlobalHandler(text.c_str())) {
    int converted = convertHexToULong(text.c_str(), &address);
    // Result 0 delivers an address and 2 is refused outright; other results fall through and make
    // the text a symbol name. A vector of machine 197 holds 16 bits, so FFFF is accepted there and
    // 10000 is not.
    if (converted == 2 || (converted == 0 && vm_machine == 197 && address > 0xFFFF)) {
      CMMessage::putMessage(2013, option, text.c_str());
      return false;
    }
    if (converted == 0) {
      out.kind = 3;
      out.address = address;
      return true;
    }
  }
  // Only the name is kept, even if the symbol was found just now; applyVectnOption() and
  // getDefaultEntry() look it up again when the table is filled.
  out.kind = 1;
  out.name = text;
  return true;
}

// vect=<symbol>|<address>; vectn=<number>=<symbol>|<address>[,...], the number decimal on
// VT and the vector's hexadecimal table address (even, 0-7E) on ZM16.
int OBVectorMng::prepareOptions(const CDCommandTree &commands) {
  // A bad item is reported and turns the result to 0, but the remaining items are still read, so
  // one run shows all bad ones.
  int result = 1;
  vm_vectGiven = commands[vectId].isSpecified() && commands[vectId].lastValue();
  if (vm_vectGiven && !parseHandler("vect", commands[vectId].lastValue(), vm_vect)) {
    vm_vectGiven = false;
    result = 0;
  }
  // Sized even when vectn is absent, because createVectorSection() indexes it for each vector in
  // split mode.
  vm_vectn.assign(TABLE_SIZE, OptionEntry());
  vm_vectnGiven = false;
  if (!commands[vectnId].isSpecified())
    return result;
  for (const CMString &value : commands[vectnId].values())
    for (const std::string &item : splitCommaList(value.str())) {
      checkInterrupt();
      // Something must stand before the equals sign, so "=main" is refused here; an empty handler
      // after it is refused by parseHandler().
      size_t eq = item.find('=');
      uint32_t number = 0;
      bool good = eq != std::string::npos && eq > 0;
      if (good) {
        std::string text = item.substr(0, eq);
        // On machine 197 "1C=main" selects entry 28 and "1D=main" is refused as odd; otherwise
        // "28=main" selects entry 28. Both limits keep the index inside vm_vectn.
        if (vm_machine == 197)
          good = convertHexToULong(text.c_str(), &number) == 0 && number <= 0x7E && number % 2 == 0;
        else
          good = convertDecimalToULong(text.c_str(), &number) == 0 && number <= 255;
      }
      if (!good) {
        CMMessage::putMessage(2011, "vectn", item.c_str());
        result = 0;
        continue;
      }
      OptionEntry entry;
      if (!parseHandler("vectn", item.substr(eq + 1), entry)) {
        result = 0;
        continue;
      }
      // A later item for the same number replaces the earlier one without a message.
      vm_vectn[number] = entry;
      vm_vectnGiven = true;
    }
  return result;
}

// The machine must be set before prepareOptions() runs, since the number format and the address
// limit depend on it. The options are parsed even when no table follows, so their errors are
// reported in that case too.
int OBVectorMng::collectVectors(const CDCommandTree &commands, uint16_t machine, int form) {
  reset();
  vm_commands = &commands;
  vm_machine = machine;
  vm_split = commands[splitVectId].isSpecified();
  prepareOptions(commands);
  bool imageForm = form == 0 || (form >= 4 && form <= 7);
  if ((machine != 173 && machine != 197) || !imageForm) {
    // Only the absolute links of VT and ZM16 have a vector table made by the linker.
    for (int id : {vectId, vectnId, splitVectId})
      if (commands[id].isSpecified())
        CMMessage::putMessage(1000, commands[id].getName());
    return 0;
  }
  // From here on hasTable() is true, even if no module turns out to define a vector.
  vm_table.assign(TABLE_SIZE, OBVectorEntry());
  for (CMPosition p = obModel().modules.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    if (OBModuleList::at(p)->md_hasIop)
      createInternalVectorTbl(p);
  }
  return 1;
}

// Kind 2 looks for a local symbol and accepts it only from the given module, because several
// modules may have local symbols of one name. Its type must be at most STT_FUNC or a bit symbol,
// which shuts out section and file symbols. Any other kind searches the global names and ignores
// the module. Null means that no definition was found.
CMPosition OBVectorMng::findVectorSymbol(uint32_t kind, const char *name, CMPosition module) const {
  OBSymbolList &symbols = obModel().symbols;
  CMPosition found = nullptr;
  if (kind == 2) {
    for (OBSymbolHash::Entry *e = symbols.findSymbol(OB_HASH_STATIC, name); e && !found;
         e = e->nextSame) {
      if (!e->position)
        continue;
      const OBSymbol *s = OBSymbolList::at(e->position);
      uint8_t type = s->getType();
      if (s->sy_module == module && s->getBinding() == STB_LOCAL &&
          (type <= STT_FUNC || type == STT_BIT_SYMBOL) && isDefinition(s))
        found = e->position;
    }
  } else {
    for (OBSymbolHash::Entry *e = symbols.findSymbol(OB_HASH_GLOBAL, name); e && !found;
         e = e->nextSame)
      if (e->position && isDefinition(OBSymbolList::at(e->position)))
        found = e->position;
  }
  return found;
}

// The first definition of a vector stays. If two modules give vector 5 the same global symbol
// nothing is said; if the symbols differ, message 2142 is put and the second is dropped. The
// defining module isn't part of the comparison.
void OBVectorMng::enter(int number, OBVectorEntry &&definition) {
  OBVectorEntry &entry = vm_table[static_cast<size_t>(number)];
  vm_highest = std::max(vm_highest, number);
  if (entry.kind == OBVectorEntry::FREE) {
    entry = std::move(definition);
    return;
  }
  // Two handlers still to be defined are the same when their names are.
  bool differ = entry.kind != definition.kind || entry.address != definition.address ||
                entry.symbol != definition.symbol || entry.hasName != definition.hasName ||
                (entry.hasName && entry.name != definition.name);
  if (differ)
    putVectorMessage(2142, number);
}

// The vector records of block 0x11 of every unit of the module's "$iop"; a damaged
// record or block is refused with E0562200 and left out.
void OBVectorMng::createInternalVectorTbl(CMPosition modulePos) {
  OBModule *module = OBModuleList::at(modulePos);
  const std::vector<uint8_t> &image = module->md_iopImage;
  CMString file;
  module->getFullName(file);
  const CDInvestigateCommand &investigate = vm_commands->investigate();
  // Item 1 dumps the raw bytes, sixteen to a row; item 2 below prints the decoded records.
  if (investigate.checkRegistrationItem("OB_VECTMAKE", 1)) {
    std::printf("#### $iop of %s ####\n", file.c_str());
    for (size_t i = 0; i < image.size(); ++i)
      std::printf("%.2x%s", image[i], i % 16 == 15 ? "\n" : i % 16 == 7 ? "-" : " ");
    std::printf("\n");
  }
  bool dump = investigate.checkRegistrationItem("OB_VECTMAKE", 2);
  // Byte 5 of e_ident is the ELF data encoding, where 2 means big-endian.
  uint8_t order = obElfHeader().header().e_ident[5] == 2 ? CM_BIG_ENDIAN : CM_LITTLE_ENDIAN;
  uint64_t size = image.size(), at = 0;
  bool damaged = false;
  // The check below keeps at from passing size, so this unsigned subtraction can't wrap.
  while (size - at >= 12) {
    checkInterrupt();
    const uint8_t *unit = image.data() + at;
    // A unit starts with 12 bytes, its length first and a count at offset 10, followed by that
    // many 12-byte entries. With a count of 2 the information starts at offset 36, so the length
    // must be at least 36.
    uint64_t length = cm_get4(unit, order), n = cm_get2(unit + 10, order);
    if (length < 12 + 12 * n || at + length > size)
      break; // the loader refused such units already
    const uint8_t *info = unit + 12 + 12 * n;
    uint64_t infoSize = length - 12 - 12 * n;
    // Advanced before the tests below, so that their continue statements reach the next unit. The
    // length is at least 12 here, so the loop moves on each time.
    at += length;
    // A unit without this signature, or with 4 or less in byte 4, is passed over and not counted
    // as damaged.
    if (infoSize < 16 || std::memcmp(info, "\x7F" "OPT", 4) != 0 || info[4] <= 4)
      continue;
    // Directory entries are stepped over by their stated size, which may exceed the 10 bytes read
    // from each. The sums are done in 64 bits, so large 32-bit fields can't wrap past the bounds
    // check.
    uint64_t entrySizeField = uint64_t(info[6]) << 8 | info[7];
    uint64_t directory = vectBe32(info + 8), count = vectBe32(info + 12);
    if (entrySizeField < 10 || directory + entrySizeField * count > infoSize) {
      damaged = true;
      continue;
    }
    // The first entry of type 1 locates the names. Without one the size stays 0, so records that
    // need a name count as damaged and only address records can be used.
    uint64_t strings = 0, stringSize = 0;
    for (uint64_t i = 0; i < count; ++i) {
      const uint8_t *e = info + directory + entrySizeField * i;
      if (e[1] == 0x01) {
        strings = vectBe32(e + 2);
        stringSize = vectBe32(e + 6);
        break;
      }
    }
    if (strings + stringSize > infoSize) {
      damaged = true;
      continue;
    }
    if (dump)
      std::printf("#### $iop(vector info) of %s ####\n", file.c_str());
    for (uint64_t i = 0; i < count; ++i) {
      checkInterrupt();
      const uint8_t *e = info + directory + entrySizeField * i;
      if (e[1] != 0x11)
        continue;
      // A block that runs past the information or isn't a whole number of 16-byte records is left
      // out as a whole; the other blocks are still read.
      uint64_t block = vectBe32(e + 2), blockSize = vectBe32(e + 6);
      if (block + blockSize > infoSize || blockSize % 16 != 0) {
        damaged = true;
        continue;
      }
      for (uint64_t r = 0; r < blockSize; r += 16) {
        checkInterrupt();
        // A record holds the name offset at 0, the vector number at 4, the flags at 8 and the
        // address at 12.
        const uint8_t *record = info + block + r;
        uint64_t nameAt = vectBe32(record);
        uint32_t number = vectBe32(record + 4), address = vectBe32(record + 12);
        uint8_t flags = record[8];
        const char *name = "";
        // The terminating zero must lie inside the string area, or later string functions would
        // read beyond it. A record with flag 0x20 carries an address and may do without a name.
        if (nameAt < stringSize &&
            std::memchr(info + strings + nameAt, 0, static_cast<size_t>(stringSize - nameAt)))
          name = reinterpret_cast<const char *>(info + strings + nameAt);
        else if (!(flags & 0x20)) {
          damaged = true;
          continue;
        }
        if (dump) {
          if (flags & 0x20)
            std::printf("  %s [%3d]  --  Address: %08x\n", flags & 0x80 ? "SVECTOR" : "VECTOR",
                        number, address);
          else
            std::printf("  %s [%3d]  --  %s Symbol: %s (%s)\n", flags & 0x80 ? "SVECTOR" : "VECTOR",
                        number, flags & 0x40 ? "Local" : "Global", name, file.c_str());
        }
        // Records with flag 0x80 appear in the dump but make no table entry.
        if (flags & 0x80)
          continue;
        // A ZM16 number is a byte address of the 128-byte table.
        if (number >= (vm_machine == 197 ? 128u : 256u)) {
          damaged = true;
          continue;
        }
        OBVectorEntry definition;
        definition.module = modulePos;
        if (flags & 0x20) {
          definition.kind = OBVectorEntry::ADDRESS;
          definition.address = address;
        } else if (flags & 0x40) {
          // A local handler has to be in the record's own module already, so a failed search is an
          // internal error, not something to resolve later.
          definition.kind = OBVectorEntry::LOCAL;
          definition.symbol = findVectorSymbol(2, name, modulePos);
          if (!definition.symbol)
            CM_INTERNAL_ERROR(7150, "Illegal parameter", "(OBVectorMng::createInternalVectorTbl)");
        } else {
          // A global handler may still be undefined at this point; its name is then kept and
          // fillVectorTable() searches again.
          definition.kind = OBVectorEntry::GLOBAL;
          definition.symbol = findVectorSymbol(1, name, modulePos);
          if (!definition.symbol) {
            definition.name = name;
            definition.hasName = true;
          }
        }
        enter(static_cast<int>(number), std::move(definition));
      }
    }
  }
  // One message per module, however many records or blocks were left out.
  if (damaged)
    CMMessage::putMessage(2200, file.c_str());
}

// Makes a zeroed piece of the given size and puts it into the section of that name, creating the
// section if needed. An existing section is reused only while its size is 0; otherwise message
// 1182 is put and null returned. In split mode this runs once per vector.
CMPosition OBVectorMng::createOneSection(const std::string &name, uint32_t address, uint32_t size) {
  if (vm_machine != 173 && vm_machine != 197)
    CM_INTERNAL_ERROR(7870, "Illegal e_machine", "createVectorSection()");
  bool absolute = vm_machine == 197;
  OBModel &model = obModel();
  CMPosition sectionPos = model.sections.findListNoAster(name.c_str());
  if (sectionPos && OBSectionList::at(sectionPos)->sb_size != 0) {
    CMMessage::putMessage(1182, name.c_str());
    return nullptr;
  }
  // One generated module owns all the pieces made here, so it is created on the first call and
  // reused afterwards.
  if (!vm_module) {
    vm_module = model.modules.createGeneratedModule(model.symbols);
    if (!vm_module)
      CMMessage::putMessage(3203);
  }
  OBSectionParam param;
  param.type = 1;
  param.flags = absolute ? 0x80000002u : 2u;
  param.alignment = absolute ? 0 : 4;
  param.size = size;
  param.address = address;
  param.absolute = absolute ? 1 : 0;
  CMPosition piecePos = model.pieces.create(name.c_str(), &param);
  if (!piecePos)
    CMMessage::putMessage(3320);
  OBSectionSub *piece = OBSectionSubList::at(piecePos);
  // A vector that fillVectorTable() doesn't write therefore reads as 0.
  std::vector<uint8_t> zeros(size, 0);
  piece->ss_contents.reset(new OBObject(size, zeros.data(), OB_ENDIAN_ELF_HEADER));
  piece->ss_module = vm_module;
  if (auto *zm16 = dynamic_cast<OBSectionSubZM16 *>(piece)) {
    zm16->sz_attributeKind = 0xFF;
    zm16->sz_related1 = zm16->sz_related2 = zm16->sz_related3 = 1;
  }
  // The section symbol is made only together with a new section. The section starts at size 0, as
  // the size belongs to the piece appended below.
  if (!sectionPos) {
    OBSectionParam sectionParam = param;
    sectionParam.size = 0;
    sectionPos = model.sections.create(name.c_str(), &sectionParam, nullptr);
    if (!sectionPos)
      CMMessage::putMessage(3320);
    CMPosition symbol =
        model.symbols.addSymbolInModule(3, name.c_str(), vm_module, piecePos, nullptr);
    if (!symbol)
      CM_INTERNAL_ERROR(7150, "Failed create symbol", "(OBVectorMng::createVectorSection)");
    OBSymbol *s = OBSymbolList::at(symbol);
    s->sy_shndx = 1;
    s->sy_sectionKind = 0;
    s->sy_size = size;
  }
  OBSection &section = *OBSectionList::at(sectionPos);
  // Set here as well as in the parameters, because a reused section was created elsewhere and
  // wouldn't have this fixed address.
  if (absolute) {
    section.sb_address = address;
    section.sb_absolute = 1;
    section.sb_flags |= 0x80000000u;
    section.sb_alignment = 0;
  }
  if (auto *zm16 = dynamic_cast<OBSectionZM16 *>(&section)) {
    zm16->sz_attributeKind = 0xFF;
    zm16->sz_related1 = zm16->sz_related2 = 1;
  }
  if (!section.appendSectionSub(piece))
    CMMessage::putMessage(3320);
  section.sc_emptyState = section.sc_emptyState == 1 ? 2 : 0;
  return piecePos;
}

// Makes nothing when no vector was entered and neither option was given. The vect option alone is
// enough for a whole table, but in split mode it creates no section, as it names no particular
// vector.
int OBVectorMng::createVectorSection() {
  if (!hasTable() || (vm_highest < 0 && !vm_vectGiven && !vm_vectnGiven))
    return 1;
  // The full table is 64 vectors of 2 bytes, 128 in all, or 256 vectors of 4 bytes, 1024 in all.
  if (!vm_split) {
    vm_piece = createOneSection(tableName(), 0, vm_machine == 197 ? 128 : 1024);
    return 1;
  }
  for (int n = 0; n < TABLE_SIZE; ++n) {
    checkInterrupt();
    OBVectorEntry &entry = vm_table[static_cast<size_t>(n)];
    if (entry.kind == OBVectorEntry::FREE && vm_vectn[static_cast<size_t>(n)].kind == 0)
      continue;
    // The number in the name is decimal, also on machine 197: the vector at 0x1C becomes
    // ".vect28", placed at address 28.
    std::string name = tableName() + std::to_string(n);
    entry.section = createOneSection(name, vm_machine == 197 ? static_cast<uint32_t>(n) : 0,
                                     entrySize(vm_machine));
    // The name was already taken, so the entry is freed and fillVectorTable() passes over this
    // vector.
    if (!entry.section)
      entry = OBVectorEntry();
  }
  return 1;
}

// The on-chip debug code's vectors: an entry that an input or option defined is taken over.
int OBVectorMng::editVectorTbl(int number, uint32_t address) {
  // These limits are those of the 128-byte table, whose vectors start at even addresses.
  if (number < 0 || number >= 128)
    CM_INTERNAL_ERROR(7871, "Index out of range", "(OBVectorMng::editVectorTbl())");
  if (number % 2)
    CM_INTERNAL_ERROR(7871, "id is odd number", "(OBVectorMng::editVectorTbl())");
  if (vm_table.empty())
    return 1;
  // The debug address wins over a handler from a module, with message 1184; replacing an earlier
  // debug address is silent.
  OBVectorEntry &entry = vm_table[static_cast<size_t>(number)];
  if (entry.kind != OBVectorEntry::FREE && entry.kind != OBVectorEntry::DEBUG_ADDRESS)
    putVectorMessage(1184, number);
  // This also clears the entry's section. In split mode the call must therefore come before
  // createVectorSection(), or the vector would have no piece to be written to.
  entry = OBVectorEntry();
  entry.kind = OBVectorEntry::DEBUG_ADDRESS;
  entry.address = address;
  vm_highest = std::max(vm_highest, number);
  if (vm_commands && vm_commands->investigate().checkRegistrationItem("OB_VECTMAKE", 4))
    std::printf("  [%3d]  --  RRM/DMM Address: %08x\n", number, address);
  return 1;
}

// Vector 28 is reported as table address 0x1c on machine 197 and as number 28 otherwise. In split
// mode the section name gets the decimal number appended, as in createVectorSection().
void OBVectorMng::putVectorMessage(int id, int number) const {
  bool zm16 = vm_machine == 197;
  CMString text = zm16 ? formatString("0x%x", number) : formatString("%d", number);
  std::string section = tableName();
  if (vm_split)
    section += std::to_string(number);
  CMMessage::putMessage(id, zm16 ? "table address" : "number", text.c_str(), section.c_str());
}

// Runs at fill time, when the option's symbols must be defined. Entries from modules and from the
// debug code take precedence over the option, with a message for each clash.
void OBVectorMng::applyVectnOption() {
  if (!vm_vectnGiven)
    return;
  bool dump = vm_commands->investigate().checkRegistrationItem("OB_VECTMAKE", 3);
  if (dump)
    std::printf("#### vectn option(vector info) ####\n");
  for (int n = 0; n < TABLE_SIZE; ++n) {
    checkInterrupt();
    const OptionEntry &option = vm_vectn[static_cast<size_t>(n)];
    if (option.kind == 0)
      continue;
    if (dump) {
      if (option.kind == 3)
        std::printf("  [%3d]  --  Address: %08x\n", n, option.address);
      else
        std::printf("  [%3d]  --  Symbol: %s\n", n, option.name.c_str());
    }
    OBVectorEntry &entry = vm_table[static_cast<size_t>(n)];
    // A global handler whose name is still unresolved has kind GLOBAL too, so it also keeps the
    // option out.
    if (entry.kind >= OBVectorEntry::GLOBAL && entry.kind <= OBVectorEntry::ADDRESS) {
      putVectorMessage(1183, n);
      continue;
    }
    if (entry.kind == OBVectorEntry::DEBUG_ADDRESS) {
      putVectorMessage(1184, n);
      continue;
    }
    if (option.kind == 1) {
      // If the symbol is still undefined the entry stays free: a whole table then gives it the
      // default handler, while a split section keeps its zeros.
      CMPosition symbol = findGlobalHandler(option.name.c_str());
      if (!symbol) {
        CMMessage::putMessage(2133, option.name.c_str(), "vectn");
        continue;
      }
      entry.kind = OBVectorEntry::GLOBAL;
      entry.symbol = symbol;
    } else {
      entry.kind = OBVectorEntry::ADDRESS;
      entry.address = option.address;
    }
    vm_highest = std::max(vm_highest, n);
  }
}

// Tries the vect address or symbol first, then __dummy_int, then dummy_int. An undefined vect
// symbol is reported and the dummy names are still tried. If nothing is found the entry is free,
// which is written as 0.
OBVectorEntry OBVectorMng::getDefaultEntry() {
  OBVectorEntry out;
  bool found = false;
  if (vm_vectGiven && vm_vect.kind == 3) {
    out.kind = OBVectorEntry::ADDRESS;
    out.address = vm_vect.address;
    found = true;
  } else if (vm_vectGiven) {
    if (CMPosition symbol = findGlobalHandler(vm_vect.name.c_str())) {
      out.kind = OBVectorEntry::GLOBAL;
      out.symbol = symbol;
      found = true;
    } else {
      CMMessage::putMessage(2133, vm_vect.name.c_str(), "vect");
    }
  }
  if (!found)
    for (const char *name : {"__dummy_int", "dummy_int"})
      if (CMPosition symbol = findVectorSymbol(1, name, nullptr)) {
        out.kind = OBVectorEntry::GLOBAL;
        out.symbol = symbol;
        break;
      }
  // A whole table is filled to its end, so the limit is raised here; fillVectorTable() must call
  // this before its loop. Split mode writes only vectors with sections of their own and leaves the
  // limit alone.
  if (!vm_split)
    vm_highest = vm_machine == 197 ? 127 : 255;
  return out;
}

// vectn goes first, so that the default handler reaches only the vectors that remain open. Returns
// 0 if there is no piece to write into.
int OBVectorMng::fillVectorTable() {
  if (!hasTable() || (!vm_piece && !vm_split))
    return 0;
  bool anySection = vm_piece != nullptr;
  for (const OBVectorEntry &e : vm_table)
    anySection = anySection || e.section;
  if (!anySection)
    return 0;
  targetByteOrder = obElfHeader().header().e_ident[5] == 2 ? CM_BIG_ENDIAN : CM_LITTLE_ENDIAN;
  applyVectnOption();
  OBVectorEntry fallback = getDefaultEntry();
  OBSymbolList &symbols = obModel().symbols;
  // Odd indexes on machine 197 are the second bytes of vectors and hold no entries of their own.
  int step = vm_machine == 197 ? 2 : 1;
  for (int n = 0; n <= vm_highest && n < TABLE_SIZE; n += step) {
    checkInterrupt();
    OBVectorEntry &entry = vm_table[static_cast<size_t>(n)];
    if (vm_split && (entry.kind == OBVectorEntry::FREE || !entry.section))
      continue;
    // Second search for a global name that was undefined when the records were read. If it fails
    // again the default handler takes the vector without a message, and the entry's section is put
    // back because the default has none.
    if (entry.kind == OBVectorEntry::GLOBAL && !entry.symbol && entry.hasName) {
      entry.symbol = findGlobalHandler(entry.name.c_str());
      if (entry.symbol) {
        entry.hasName = false;
        entry.name.clear();
      } else {
        CMPosition own = entry.section;
        entry = fallback;
        entry.section = own;
      }
    }
    if (!vm_split && entry.kind == OBVectorEntry::FREE)
      entry = fallback;
    CMPosition piecePos = vm_split ? entry.section : vm_piece;
    // Vector 5 of a four-byte table goes to offset 20; on machine 197 index 0x1C is already the
    // offset, 28. A split piece holds a single vector at offset 0.
    uint32_t at = vm_split ? 0 : static_cast<uint32_t>(n) * (vm_machine == 197 ? 1 : 4);
    // Stays 0 for an entry that is still free because no default handler exists.
    uint64_t value = 0;
    if (entry.kind == OBVectorEntry::GLOBAL || entry.kind == OBVectorEntry::LOCAL)
      value = symbols.getSymbolAddress(entry.symbol);
    else if (entry.kind != OBVectorEntry::FREE)
      value = entry.address;
    OBObject &contents = *OBSectionSubList::at(piecePos)->ss_contents;
    if (vm_machine != 197) {
      contents.set4(at, static_cast<uint32_t>(value));
      continue;
    }
    // A handler symbol must lie in the first 64 KB; an address keeps its low 16 bits (the
    // RRM/DMM work area lies in the RAM page).
    bool symbol = entry.kind == OBVectorEntry::GLOBAL || entry.kind == OBVectorEntry::LOCAL;
    // A symbol at 0x12345 puts message 2135 and its vector becomes address 0. The entry is changed
    // as well, so getVectorEntry() returns what was written.
    if (value > 0xFFFF && symbol) {
      CMString name = entry.symbol ? CMString(OBSymbolList::at(entry.symbol)->getName())
                                   : formatString("%llx", static_cast<unsigned long long>(value));
      CMString number = formatString("0x%x", n);
      CMMessage::putMessage(2135, "table address", number.c_str(), name.c_str());
      CMPosition own = entry.section;
      entry = OBVectorEntry();
      entry.kind = OBVectorEntry::ADDRESS;
      entry.section = own;
      value = 0;
    }
    contents.set2(at, static_cast<uint32_t>(value));
  }
  return 1;
}

// Before fillVectorTable() the copy may still hold an unresolved name or be free; afterwards it
// shows the handler chosen. On 0 the output isn't touched.
int OBVectorMng::getVectorEntry(int number, OBVectorEntry &out) const {
  if (number < 0 || number >= TABLE_SIZE || !hasTable())
    return 0;
  out = vm_table[static_cast<size_t>(number)];
  return 1;
}
