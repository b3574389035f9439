/*
 * Builds a 16-bucket hash table of function addresses for control flow integrity and puts it into
 * the output as a generated piece. start gathers candidates from compiler lists, options and
 * relocations, then reserves a zero-filled piece sized by their count. createTable must run once
 * symbol addresses are final: it turns the gathered symbols into addresses and writes the table
 * into that piece. The state sits in the single OBCfi object, which start clears before anything
 * else.
 */
#include "OB/OBCfi.h"

#include "CD/CDCommandTree.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "CM/CMUtility.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OT/in_cainf.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

enum { cfiId = 77, cfiAddFuncId = 78, cfiIgnoreModuleId = 79 };

const char *const addressListName = "___cfi_func_addr_list";
const char *const functionListName = "___cfi_func_list";

bool contains(const std::vector<CMPosition> &list, CMPosition p) {
  return std::find(list.begin(), list.end(), p) != list.end();
}

void addOnce(std::vector<CMPosition> &list, CMPosition p) {
  if (!contains(list, p))
    list.push_back(p);
}

// An item of -cfi_add_func that begins with a decimal digit is an address (hexadecimal);
// anything else names a function.
bool isAddressItem(const std::string &item, uint32_t &value) {
  // The items 1000 and 0x1000 both give 0x1000, while f000 is taken as a function name and has to
  // be written 0f000 to be an address. An item that fails to convert is handled as a name too.
  if (item.empty() || !std::isdigit(static_cast<unsigned char>(item[0])))
    return false;
  std::string digits = item;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
    digits = digits.substr(2);
  return convertHexToULong(digits.c_str(), &value) == 0;
}

} // namespace

OBCfi &obCfi() {
  static OBCfi cfi;
  return cfi;
}

// ---- CFIHash ----

void CFIHash::addHashTable(uint32_t value) {
  // A bucket keeps its values unique and in order of insertion. The entry count relies on the
  // first, the order of the written table on the second.
  std::vector<uint32_t> &bucket = ch_buckets[bucketOf(value)];
  if (std::find(bucket.begin(), bucket.end(), value) == bucket.end())
    bucket.push_back(value);
}

bool CFIHash::isRegister(uint32_t value) const {
  const std::vector<uint32_t> &bucket = ch_buckets[bucketOf(value)];
  return std::find(bucket.begin(), bucket.end(), value) != bucket.end();
}

uint32_t CFIHash::size() const {
  uint32_t n = 0;
  for (const auto &bucket : ch_buckets)
    n += static_cast<uint32_t>(bucket.size());
  return n;
}

uint32_t CFIHash::size(unsigned bucket) const {
  if (bucket > 15)
    CM_INTERNAL_ERROR(7370, "Parameter is out of range index", "CFIHash::size");
  return static_cast<uint32_t>(ch_buckets[bucket].size());
}

std::vector<uint32_t> CFIHash::getHashElement(unsigned bucket) const {
  if (bucket > 15)
    CM_INTERNAL_ERROR(7370, "Parameter is out of range index", "CFIHash::getHashElement");
  return ch_buckets[bucket];
}

void CFIHash::clear() {
  for (auto &bucket : ch_buckets)
    bucket.clear();
}

// ---- OBCfi ----

void OBCfi::clear() {
  cf_trustedModules.clear();
  cf_listedFunctions.clear();
  cf_listedAddresses.clear();
  cf_ignoredModules.clear();
  cf_registered.clear();
  cf_optionSymbols.clear();
  cf_listedSymbols.clear();
  cf_referenced.clear();
  cf_addresses.clear();
  cf_piece = nullptr;
  cf_sectionName = CMString();
  cf_active = false;
  cf_machine = 0;
}

void OBCfi::addModule(CMPosition module) {
  addOnce(cf_trustedModules, module);
}

void OBCfi::addFunction(CMPosition symbol) {
  cf_listedFunctions.insert(cf_listedFunctions.begin(), symbol);
}

void OBCfi::addAddress(uint32_t address) {
  cf_listedAddresses.push_back(address);
}

void OBCfi::readCompilerLists() {
  OBModel &model = obModel();
  for (CMPosition m = model.modules.getHeadPosition(); m; m = m->next) {
    const OBModule *module = OBModuleList::at(m);
    for (const OTUnit &unit : module->md_iopUnits) {
      checkInterrupt();
      if (unit.info.empty())
        continue;
      uint8_t version = 0, language = 0;
      const OTBlockTable table =
          in_readHeaderAndDirectory(unit, unit.name.c_str(), version, language);
      if (!table.has(IOP_CFI_FUNCTIONS))
        continue;
      const uint8_t *block = unit.info.data() + table.offset[IOP_CFI_FUNCTIONS];
      uint32_t count = in_be4(block);
      // The block is a 4-byte count followed by 12 bytes per item, so a count of 2 needs 28 bytes.
      // Widening to 64 bits keeps a huge count from wrapping into a matching size.
      if (table.size[IOP_CFI_FUNCTIONS] != uint64_t(count) * 12 + 4)
        continue; // refused by the load-time pass already
      // A module with such a block is recorded even if its list is empty, and addRelocationSymbols
      // then leaves its relocations out.
      addModule(m);
      for (uint32_t i = 0; i < count; ++i) {
        checkInterrupt();
        const uint8_t *item = block + 4 + i * 12;
        uint32_t value = in_be4(item);
        uint8_t flags = item[4];
        // Bit 0x80 marks the value as an address. Otherwise it locates a name, which is looked up
        // in this module among the globals if bit 0x40 is set and among the statics if not.
        if (flags & 0x80) {
          addAddress(value);
          continue;
        }
        const char *name = in_stringAt(unit, table, value);
        CMPosition symbol =
            name ? model.symbols.findSymbolInModule(flags & 0x40 ? OB_HASH_GLOBAL : OB_HASH_STATIC,
                                                    name, m)
                 : nullptr;
        if (!symbol)
          CM_INTERNAL_ERROR(8043, (std::string("OBSymbol Not Found:") + (name ? name : "")).c_str(),
                            "in_setCfiFunctionListInformation_0x4F");
        addFunction(symbol);
      }
    }
  }
}

// Returns 0 when an option item is unknown, an error has been reported or the section cannot be
// made. A clash with a reserved symbol returns 1, but cf_active stays false, so createTable then
// does nothing.
int OBCfi::start(const CDCommandTree &commands, uint16_t machine) {
  clear();
  if (!commands[cfiId].isSpecified())
    return 1;
  cf_machine = machine;
  readCompilerLists();
  if (checkReservedSymbols())
    return 1;
  if (!setOutputSectionName(commands))
    return 1;
  // Ignored modules and option symbols have to be known before the two add passes below, because
  // addFunctionList filters by both. All modules with a matching name are ignored; a name without
  // a match gives a message and the loop goes on.
  for (const CMString &value : commands[cfiIgnoreModuleId].values())
    for (const std::string &name : splitCommaList(value.str())) {
      checkInterrupt();
      bool found = false;
      OBModuleList &modules = obModel().modules;
      for (CMPosition m = modules.getHeadPosition(); m; m = m->next) {
        const OBModule *module = OBModuleList::at(m);
        if (module->md_name.str() == name) {
          addOnce(cf_ignoredModules, m);
          found = true;
        }
      }
      if (!found)
        CMMessage::putMessage(2132, name.c_str(), commands[cfiIgnoreModuleId].getName());
    }
  if (!addOptionList(commands))
    return 0;
  addSymbolLists();
  addRelocationSymbols();
  if (CMMessage::instance().hasError())
    return 0;
  cf_active = true;
  return createSection(getSectionSize());
}

bool OBCfi::checkReservedSymbols() {
  OBSymbolList &symbols = obModel().symbols;
  bool defined = false;
  for (const char *name : {addressListName, functionListName}) {
    // Comparing the pointers is enough, as the loop runs over these same two constants. The
    // function list exists only for machine 197.
    if (name == functionListName && cf_machine != 197)
      continue;
    for (OBSymbolHash::Entry *e = symbols.findSymbol(OB_HASH_ALL, name); e; e = e->nextSame) {
      const OBSymbol *s = OBSymbolList::at(e->position);
      // An undefined reference to the name is fine, since createSection supplies the definition; a
      // live definition in the input is a clash. One report per name is enough.
      if (s->sy_shndx == SHN_UNDEF || s->isDeleted())
        continue;
      const OBModule *module = OBModuleList::at(s->sy_module);
      CMMessage::putMessage(1326, name, module ? module->md_name.c_str() : "");
      defined = true;
      break;
    }
  }
  return defined;
}

bool OBCfi::setOutputSectionName(const CDCommandTree &commands) {
  const char *given = commands[cfiId].lastValue();
  if (given && *given) {
    cf_sectionName = CMString(given);
    return true;
  }
  switch (cf_machine) {
  case 36:
    cf_sectionName = CMString(".const");
    return true;
  case 173:
    cf_sectionName = CMString("C");
    return true;
  case 197:
    cf_sectionName = CMString(".constf");
    return true;
  default:
    CM_INTERNAL_ERROR(8800, "Illegal CPU", "OBCfi::setOutputSectionName");
  }
}

bool OBCfi::addOptionList(const CDCommandTree &commands) {
  OBSymbolList &symbols = obModel().symbols;
  bool good = true;
  for (const CMString &value : commands[cfiAddFuncId].values())
    for (const std::string &item : splitCommaList(value.str())) {
      checkInterrupt();
      uint32_t address = 0;
      if (isAddressItem(item, address)) {
        // Addresses enter the hash at once, so getSectionSize counts them without duplicates.
        // Symbols have to wait for createTable to get theirs.
        cf_addresses.addHashTable(address);
        continue;
      }
      CMPosition defined = symbols.getDefineSymPos(item.c_str());
      if (!defined) {
        CMMessage::putMessage(2132, item.c_str(), commands[cfiAddFuncId].getName());
        good = false;
        continue;
      }
      addOnce(cf_optionSymbols, defined);
    }
  return good;
}

void OBCfi::addSymbolLists() {
  for (CMPosition symbol : cf_listedFunctions) {
    checkInterrupt();
    addFunctionList(symbol, true);
  }
  for (uint32_t address : cf_listedAddresses)
    cf_addresses.addHashTable(address);
}

void OBCfi::addRelocationSymbols() {
  obModel().relocations.forEachRelocation([this](OBRelocation &h) {
    // Modules without compiler lists are covered by their relocations. From each chain just the
    // first item with a symbol is used, and addFunctionList decides whether it counts as a
    // function.
    if (trusted(h.module))
      return 1;
    for (uint32_t i = 0, n = h.chainLength(); i < n; ++i)
      if (h.items[i].symbol) {
        addFunctionList(h.items[i].symbol, false);
        break;
      }
    return 1;
  });
}

// Reduces a symbol to the one that defines it and drops it if there is none. Symbols already
// chosen by option are left out so that they are not counted twice. Listed and referenced symbols
// go to separate lists, each unique in itself, so one symbol can still be in both.
void OBCfi::addFunctionList(CMPosition position, bool listed) {
  OBSymbolList &symbols = obModel().symbols;
  OBSymbol *symbol = OBSymbolList::at(position);
  if (!symbol)
    CM_INTERNAL_ERROR(8800, "Null Pointer", "OBCfi::addFunctionList");
  OBSymbol *defining = symbols.getEDSymbol(symbol);
  if (!defining || defining->sy_shndx == SHN_UNDEF)
    return;
  CMPosition definingPos = defining == symbol ? position : static_cast<CMPosition>(symbol->sy_chain);
  if (!definingPos || contains(cf_optionSymbols, definingPos) || ignored(defining->sy_module))
    return;
  uint8_t type = defining->getType();
  const OBModule *module = OBModuleList::at(defining->sy_module);
  bool function = type == STT_NOTYPE || type == STT_FUNC || type == 14 ||
                  (type == STT_OBJECT && module && module->md_fileType == FT_BIN);
  const OBSectionSub *piece = defining->sy_sectionKind == 0 && defining->sy_shndx != SHN_ABS &&
                                      defining->sy_shndx != SHN_COMMON
                                  ? OBSectionSubList::at(defining->sy_piece)
                                  : nullptr;
  // Type 1 is SHT_PROGBITS, and flags 6 are SHF_ALLOC with SHF_EXECINSTR. A piece that is also
  // writable has 7 in the low byte and is refused.
  if (!function || !piece || piece->sb_type != 1 || (piece->sb_flags & 0xFF) != 6)
    return;
  addOnce(listed ? cf_listedSymbols : cf_referenced, definingPos);
}

// The count is an upper bound: symbols that share an address, sit in two lists or are deleted by
// optimization take no entry of their own later. The constants are the bucket words plus one
// terminator, 32 + 3 or 64 + 4 bytes. Five candidates give 50 bytes for machine 197 and 88
// otherwise.
uint32_t OBCfi::getSectionSize() const {
  uint32_t n = static_cast<uint32_t>(cf_optionSymbols.size() + cf_listedSymbols.size() +
                                     cf_referenced.size()) +
               cf_addresses.size();
  return cf_machine == 197 ? 3 * n + 35 : 4 * n + 68;
}

int OBCfi::createSection(uint32_t size) {
  OBModel &model = obModel();
  CMPosition module = model.modules.createGeneratedModule(model.symbols);
  if (!module) {
    CMMessage::putMessage(3203);
    return 0;
  }
  const char *name = cf_sectionName.c_str();
  CMPosition sectionPos = model.sections.findList(name);
  OBSectionParam param;
  param.type = 1;
  param.flags = 2; // SHF_ALLOC
  param.size = size;
  param.alignment = cf_machine == 197 ? 2 : 4;
  if (sectionPos)
    param.alignment = std::max<uint32_t>(OBSectionList::at(sectionPos)->sb_alignment, 1);
  CMPosition piecePos = model.pieces.create(name, &param);
  if (!piecePos)
    CM_INTERNAL_ERROR(8800, "Null Pointer", "OBCfi::createSection");
  OBSectionSub *piece = OBSectionSubList::at(piecePos);
  // The zeros matter: createTable writes neither the terminator nor the space left over when fewer
  // entries come out than were counted.
  std::vector<uint8_t> zeros(size, 0);
  piece->ss_contents.reset(new OBObject(size, zeros.data(), OB_ENDIAN_ELF_HEADER));
  piece->ss_module = module;
  if (auto *zm16 = dynamic_cast<OBSectionSubZM16 *>(piece)) {
    // The attributes follow the first piece already in the section, so that the new piece agrees
    // with it. The fixed values serve when there is no such piece.
    const OBSectionSub *first = sectionPos ? OBSectionList::at(sectionPos)->firstPiece() : nullptr;
    if (auto *source = dynamic_cast<const OBSectionSubZM16 *>(first)) {
      zm16->copyRelatedAttribute(source);
    } else {
      zm16->sz_attributeKind = 6; // CONSTF
      zm16->sz_related1 = 1;
      zm16->sz_related2 = 2;
      zm16->sz_related3 = 2;
    }
  }
  if (!sectionPos) {
    OBSectionParam sectionParam;
    sectionParam.type = 1;
    sectionParam.flags = 2;
    sectionParam.alignment = param.alignment;
    if (!(sectionPos = model.sections.create(name, &sectionParam, nullptr))) {
      CMMessage::putMessage(3320);
      return 0;
    }
    CMPosition symbol = model.symbols.addSymbolInModule(3, name, module, piecePos, nullptr);
    if (!symbol)
      CM_INTERNAL_ERROR(8800, "Null Pointer", "OBCfi::createSection");
    OBSymbol *s = OBSymbolList::at(symbol);
    s->sy_shndx = 1;
    s->sy_sectionKind = 0;
  }
  if (!OBSectionList::at(sectionPos)->appendSectionSub(piece)) {
    CMMessage::putMessage(3320);
    return 0;
  }
  cf_piece = piecePos;
  for (const char *listName : {addressListName, functionListName}) {
    if (listName == functionListName && cf_machine != 197)
      continue;
    CMPosition made = model.symbols.addSymbolInModule(0x11, listName, module, piecePos, nullptr);
    OBSymbol *s = OBSymbolList::at(made);
    if (!s)
      CM_INTERNAL_ERROR(8800, "Null Pointer", "OBCfi::createSection");
    s->sy_shndx = 1;
    s->sy_sectionKind = 0;
    // The function list begins behind the 16 two-byte bucket words, at 32; the address list symbol
    // marks the start of the piece.
    s->sy_valueLow = listName == functionListName ? 32 : 0;
    s->setValueHigh(0);
    model.symbols.linkReferencesTo(listName, made);
  }
  return 1;
}

bool OBCfi::ignored(CMPosition module) const {
  return contains(cf_ignoredModules, module);
}

bool OBCfi::trusted(CMPosition module) const {
  return contains(cf_trustedModules, module);
}

// Deleted symbols are skipped here, so the hash may end up smaller than the reserved size allows.
// Sorting works per call: addresses ascend within one list, yet a lower address from a later list
// still goes behind the earlier ones in its bucket.
void OBCfi::chainTable(const std::vector<CMPosition> &symbols) {
  std::vector<uint32_t> collected;
  for (CMPosition position : symbols) {
    checkInterrupt();
    const OBSymbol *s = OBSymbolList::at(position);
    if (s->sy_status & OB_SYM_OPT_DELETE)
      continue;
    addOnce(cf_registered, position);
    collected.push_back(static_cast<uint32_t>(obModel().symbols.getSymbolAddress(position)));
  }
  std::sort(collected.begin(), collected.end());
  for (uint32_t address : collected)
    cf_addresses.addHashTable(address);
}

void OBCfi::createTable() {
  // cf_active is set before createSection runs, so cf_piece is what shows that the piece was made.
  if (!cf_active || !cf_piece)
    return;
  chainTable(cf_optionSymbols);
  chainTable(cf_listedSymbols);
  chainTable(cf_referenced);
  OBSectionSub *piece = OBSectionSubList::at(cf_piece);
  OBObject &table = *piece->ss_contents;
  uint32_t count = cf_addresses.size();
  bool zm16 = cf_machine == 197;
  uint32_t pieceOffset = 0;
  // Other pieces may precede this one in its section. The 4-byte words count from the section
  // start and need this offset; the ZM16 words count from the first entry and do not.
  if (const OBSection *section = piece->getSection())
    pieceOffset = static_cast<uint32_t>(piece->sb_address - section->sb_address);
  // Bucket words: offsets of each bucket's first entry (of the terminator when empty).
  uint32_t entrySize = zm16 ? 3 : 4;
  uint32_t entries = zm16 ? 32 : 64;
  uint32_t next = 0;
  for (unsigned b = 0; b < 16; ++b) {
    checkInterrupt();
    uint32_t n = cf_addresses.size(b);
    // Example with 3 entries, two in bucket 0 and one in bucket 2: the first three ZM16 words are
    // 0, 9 and 6. With 4-byte entries and a piece offset of 16 they are 80, 92 and 88.
    uint32_t offset = n ? next : count * entrySize;
    if (zm16) {
      table.set2(b * 2, offset);
    } else {
      table.set4(b * 4, entries + pieceOffset + offset);
    }
    for (uint32_t address : cf_addresses.getHashElement(b)) {
      uint32_t at = entries + next;
      if (zm16) {
        // The low byte comes first, so 0x012345 is stored as 45 23 01; bits above the low 24 are
        // not kept.
        uint8_t bytes[3] = {static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8),
                            static_cast<uint8_t>(address >> 16)};
        table.setAt(at, 3, bytes);
      } else {
        table.set4(at, address);
      }
      next += entrySize;
    }
  }
  // The terminator's bytes are zero already.
}
