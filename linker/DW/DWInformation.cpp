/*
 * Reads the entries of the ".debug_info" pieces into one flat list shared by the link, answers
 * questions about them, and writes the surviving entries back. createInfo() fills il_entries in
 * file order, parents before their children, so a subtree is the run of deeper entries that
 * follows its top. Deleting and merging only set status bits and merge links; positions in the
 * list never shift, and other code may hold them as numbers. After these marks calculateOffsets()
 * gives survivors their new places, and createReviseLists(), mapOffset() and writeTable() depend
 * on its results. Attribute values are not stored but decoded again from the piece's input bytes,
 * which must therefore stay as they were read.
 */
#include "DW/DWTables.h"

#include "DW/DWLine.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBRelocationList.h"
#include "OB/OBSymbolList.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

using namespace dw;

namespace {

// The text is matched as a prefix of the producer attribute, so whatever follows it, such as a
// version, does not matter. The assembler flag ends up inverted in the status of the entries that
// follow.
struct Producer {
  const char *text;
  bool assembler;
};
// createInfo() takes the first match. The colon is part of the prefix: it keeps the NZ30 texts
// from matching a producer that begins with the NZ308 ones.
const Producer producers[] = {
    {"Tamsin XQC:", false},
    {"Tamsin J9C:", false},
    {"Tamsin XQASM:", true},
    {"Tamsin J9ASM:", true},
    {"Corvane VTC:", false},
    {"Corvane VTASM:", true},
    {"Corvane CCK32W:", false},
    {"Corvane ASK32W:", true},
    {"Corvane NZ308:", false},
    {"Corvane AZ308:", true},
    {"Corvane NZ30:", false},
    {"Corvane AZ30:", true},
    {"Corvane Electronics CC-QK Compiler", false},
    {"Corvane Electronics CC-QK Assembler", true},
    {"Corvane Electronics CC-ZM Compiler", false},
    {"Corvane Electronics CC-ZM Assembler", true},
};

// The size of a value of the form at o; false for a form the linker does not read.
bool valueSize(const Bytes &b, uint32_t form, uint32_t o, uint8_t addressSize, uint32_t *size) {
  uint32_t n = 0;
  switch (form) {
  case FORM_addr:
    *size = addressSize;
    return true;
  // For blocks the size covers the length field as well as the contents: a block1 whose length
  // byte is 3 takes 4 bytes. The caller steps to the next attribute by this size, so the field
  // must be counted.
  case FORM_block2:
    *size = 2 + b.u16(o);
    return true;
  case FORM_block4:
    *size = 4 + b.u32(o);
    return true;
  case FORM_data2:
  case FORM_ref2:
    *size = 2;
    return true;
  case FORM_data4:
  case FORM_strp:
  case FORM_ref_addr:
  case FORM_ref4:
    *size = 4;
    return true;
  case FORM_data8:
    *size = 8;
    return true;
  // The terminating zero counts too, so the string "int" has size 4.
  case FORM_string: {
    uint32_t length = 0;
    b.str(o, &length);
    *size = length + 1;
    return true;
  }
  case FORM_block: {
    uint32_t length = b.uleb(o, &n);
    *size = n + length;
    return true;
  }
  case FORM_block1:
    *size = 1 + b.u8(o);
    return true;
  case FORM_data1:
  case FORM_flag:
  case FORM_ref1:
    *size = 1;
    return true;
  case FORM_sdata:
    b.sleb(o, &n);
    *size = n;
    return true;
  case FORM_udata:
  case FORM_ref_udata:
    b.uleb(o, &n);
    *size = n;
    return true;
  default:
    return false;
  }
}

// Gives 0 for forms that hold no single 32-bit number (blocks, inline strings, data8), so a caller
// that must tell those from a real 0 looks at the form first. Signed values come back as their
// 32-bit pattern: an sdata of -1 gives 0xFFFFFFFF.
uint32_t readValue(const Bytes &b, uint32_t form, uint32_t o) {
  uint32_t n = 0;
  switch (form) {
  case FORM_data1:
  case FORM_flag:
  case FORM_ref1:
    return b.u8(o);
  case FORM_data2:
  case FORM_ref2:
    return b.u16(o);
  case FORM_data4:
  case FORM_ref4:
  case FORM_ref_addr:
  case FORM_strp:
  case FORM_addr:
    return b.u32(o);
  case FORM_udata:
  case FORM_ref_udata:
    return b.uleb(o, &n);
  case FORM_sdata:
    return uint32_t(b.sleb(o, &n));
  default:
    return 0;
  }
}

// The bytes of the ".debug_str" piece of the module of a ".debug_info" piece, read once
// per link.
const std::vector<uint8_t> &stringTable(const DWManager *info) {
  // A module without string contents gets an empty vector, which is cached as well, so the search
  // is not repeated. The returned reference stays valid while further modules are added, because a
  // std::map does not move its elements.
  std::map<const DWManager *, std::vector<uint8_t>> &cache = dwInformation().il_strings;
  auto it = cache.find(info);
  if (it != cache.end())
    return it->second;
  std::vector<uint8_t> &bytes = cache[info];
  OBSectionSub *str = obModel().debugPieces.findInModule(".debug_str", info->ss_module);
  if (str && str->ss_contents) {
    bytes.resize(str->ss_contents->getSize());
    str->ss_contents->getAt(0, uint32_t(bytes.size()), bytes.data());
  }
  return bytes;
}

// The string of a strp value: the relocation gives the offset when there is one.
std::string strpString(const DWInformation &e, uint32_t valueOffset, const Bytes &b) {
  // Held in 64 bits so that a negative addend from the relocation stays negative and is rejected
  // below, and does not turn into a large unsigned offset.
  int64_t offset = b.u32(valueOffset);
  for (const DWAttributeRelocation &r : e.relocations)
    if (r.inputOffset == valueOffset && r.target)
      offset = r.targetOffset;
  const std::vector<uint8_t> &table = stringTable(e.manager);
  if (offset < 0 || uint64_t(offset) >= table.size())
    return std::string();
  // The search for the terminator is bounded by the table. A string that runs to the end of the
  // table without one gives an empty result and is not read past the end.
  const void *end = std::memchr(table.data() + offset, 0, table.size() - size_t(offset));
  if (!end)
    return std::string();
  return std::string(reinterpret_cast<const char *>(table.data() + offset),
                     static_cast<const uint8_t *>(end) - (table.data() + offset));
}

} // namespace

// Only the first item of the relocation is looked at. The cast gives null when the symbol's piece
// is not a DWManager, for instance a piece of code, and the result is then false although both
// outputs were written; callers use them only after true.
bool dwRelocationTarget(const OBRelocation *relocation, DWManager **piece, int64_t *offset) {
  if (!relocation || !relocation->items)
    return false;
  const OBRelocationItem &item = relocation->items[0];
  const OBSymbol *s = OBSymbolList::at(item.symbol);
  if (!s || s->getType() != 3 || s->sy_sectionKind != 1)
    return false;
  *piece = dynamic_cast<DWManager *>(OBSectionSubList::at(s->sy_piece));
  *offset = item.addend;
  return *piece != nullptr;
}

// Walks the chain of relocation items to the first one that has a symbol. The result is never
// null: without a relocation, a symbol or a name it is the empty string, so it can be compared
// directly.
const char *dwRelocationSymbolName(const OBRelocation *relocation) {
  if (!relocation || !relocation->items)
    return "";
  for (uint32_t i = 0, n = relocation->chainLength(); i < n; ++i)
    if (const OBSymbol *s = OBSymbolList::at(relocation->items[i].symbol))
      return s->getName() ? s->getName() : "";
  return "";
}

// Walks the units of a piece one after the other and appends a DWUnit for each unit and a
// DWInformation for each entry. Sizes are checked against the unit's end before an entry is
// stored. On damaged input it returns at once with the result of dwDamaged(), and what was
// appended up to then stays in the lists.
int DWInformationList::createInfo(DWManager *info, DWManager *abbrevPiece,
                                  DWAbbreviationList &abbrevs) {
  Bytes b(info->dm_bytes, DWManager::bigEndian());
  // Only the lists of this piece are emptied. il_units and il_entries are shared by the pieces and
  // keep growing, so the numbers stored below are positions in the whole link, not in the piece.
  info->dm_unitStarts.clear();
  info->dm_units.clear();
  info->dm_blockIndex.clear();
  info->dm_firstEntry = info->dm_lastEntry = -1;
  const std::vector<OBRelocation *> &relocs = info->dm_relocations;
  // The relocation cursor runs over the whole piece and is not reset per unit. It only moves
  // forward, so dm_relocations must be in ascending order of offset.
  size_t r = 0;
  uint32_t o = 0;
  // These two describe the latest producer seen and live outside the unit loop: a unit without a
  // producer attribute goes on with the values of the unit before it.
  bool notAssembler = true, known = true;
  if (abbrevPiece)
    abbrevPiece->dm_abbrevCursor = 0;
  while (o < b.size) {
    checkInterrupt();
    // Units and abbreviation tables are paired by order: the first unit takes the first table, the
    // second unit the second. The abbreviation offset in the unit header is not consulted, so
    // running out of tables is an internal error.
    if (!abbrevPiece || abbrevPiece->dm_abbrevCursor >= abbrevPiece->dm_unitStarts.size())
      CM_INTERNAL_ERROR(3311, "Cannot find abbreviation table", "cuurentAbbrevPos()");
    int32_t table = abbrevPiece->dm_unitStarts[abbrevPiece->dm_abbrevCursor++];
    if (!b.has(o, 11))
      return dwDamaged(info);
    uint32_t length = b.u32(o);
    uint16_t version = uint16_t(b.u16(o + 4));
    uint8_t addressSize = uint8_t(b.u8(o + 10));
    // Seven header bytes follow the length field: version (2), abbreviation offset (4) and address
    // size (1). With the 4 bytes of the length itself that makes the 11 used as the header size
    // throughout. The sum is done in 64 bits so that a huge length cannot wrap and pass the check.
    if (length < 7 || uint64_t(o) + 4 + length > b.size)
      return dwDamaged(info);
    if (version == 2)
      il_version2 = true;
    else if (version == 3)
      il_version3 = true;
    else
      dwUnsupportedVersion(info, version);
    DWUnit unit;
    unit.manager = info;
    unit.version = version;
    unit.addressSize = addressSize;
    unit.inputStart = o;
    unit.inputLength = length;
    // The list gets a copy. What is found out about the unit from here on must be written to
    // il_units itself, or carried over after the loop as the line offset is. The unit is indexed
    // again each time, since a reference would not survive growth of the vector.
    il_units.push_back(unit);
    int32_t unitIndex = int32_t(il_units.size() - 1);
    info->dm_units.push_back(unitIndex);
    uint32_t end = o + 4 + length;
    uint32_t pos = o + 11;
    uint32_t depth = 0;
    ChildrenManager children{-1, {}};
    while (pos < end) {
      checkInterrupt();
      uint32_t n = 0;
      uint32_t code = b.uleb(pos, &n);
      if (!b.ok || pos + n > end)
        return dwDamaged(info);
      // A zero code closes the current list of children. It is not stored as an entry, because
      // calculateOffsets() and writeTable() work the closing zeros out again from the depths.
      // Zeros at depth 0 are padding and leave the depth at 0.
      if (code == 0) {
        pos += n;
        if (depth)
          --depth;
        continue;
      }
      int32_t decl = abbrevs.findAbbreviation(table, code);
      if (decl < 0)
        CM_INTERNAL_ERROR(3020, "Cannot find abbreviation table", "createInfo()");
      const DWAbbreviation &a = abbrevs.al_records[size_t(decl)];
      DWInformation e;
      e.tag = a.tag;
      e.depth = depth;
      e.code = code;
      // The new offset starts out as the input offset, so it has a meaning even before
      // calculateOffsets() has run.
      e.inputOffset = e.newOffset = pos;
      e.attributeOffset = pos + n;
      e.abbrev = decl;
      e.unit = unitIndex;
      e.manager = info;
      uint32_t v = pos + n;
      bool declaration = false;
      for (const auto &spec : a.specs) {
        uint32_t size = 0;
        if (!valueSize(b, spec.second, v, addressSize, &size))
          CM_INTERNAL_ERROR(3022, "Illegal file type", "selectFormEntry()");
        // The size must be known to be readable before it is used: b.ok covers a length field that
        // lies beyond the bytes, the comparison a value that reaches over the end of the unit.
        if (!b.ok || uint64_t(v) + size > end)
          return dwDamaged(info);
        // The relocations inside the value belong to the attribute.
        while (r < relocs.size() && relocs[r]->offset() < v)
          ++r;
        // Relocations before the value, such as one on the unit header, were just passed over. The
        // cursor then consumes those within the value, so each is attached to one attribute at
        // most.
        while (r < relocs.size() && relocs[r]->offset() < v + size) {
          DWAttributeRelocation a;
          a.relocation = relocs[r];
          a.attribute = spec.first;
          a.inputOffset = relocs[r]->offset();
          // A null target marks a relocation that does not lead into a debug piece. The relocation
          // itself is kept, since its symbol is still of use through dwRelocationSymbolName().
          if (!dwRelocationTarget(relocs[r], &a.target, &a.targetOffset))
            a.target = nullptr;
          e.relocations.push_back(a);
          // The place of the unit's line program comes from the relocation's addend, not from the
          // bytes of the value.
          if (spec.first == AT_stmt_list)
            unit.lineOffset = uint32_t(relocs[r]->items ? relocs[r]->items[0].addend : 0);
          ++r;
        }
        if (spec.first == AT_location && isBlockForm(spec.second))
          e.locationOffset = int32_t(v);
        if (spec.first == AT_declaration && readValue(b, spec.second, v) != 0 &&
            (a.tag == TAG_structure_type || a.tag == TAG_union_type || a.tag == TAG_class_type))
          declaration = true;
        if (isUnitReference(spec.second))
          il_units[size_t(unitIndex)].unitReferences = true;
        if (spec.first == AT_producer && a.tag == TAG_compile_unit) {
          std::string text;
          if (spec.second == FORM_string) {
            uint32_t length2 = 0;
            if (const char *s = b.str(v, &length2))
              text.assign(s, length2);
          } else if (spec.second == FORM_strp) {
            e.manager = info;
            text = strpString(e, v, b);
          }
          // The producer is an attribute of the unit entry, which comes first, so the outcome
          // already applies to that entry's own status and to the entries behind it. An unknown
          // producer counts as not an assembler, but without the known bit.
          const Producer *match = nullptr;
          for (const Producer &p : producers)
            if (text.compare(0, std::strlen(p.text), p.text) == 0) {
              match = &p;
              break;
            }
          if (!match) {
            known = false;
            notAssembler = true;
          } else {
            known = true;
            notAssembler = !match->assembler;
          }
        }
        v += size;
      }
      // From the code to the end of the last attribute. Children and closing zeros are not part of
      // it, which is why findEntryHolding() can report that an offset belongs to no entry.
      e.size = v - pos;
      // Both bits are set for now, as it is not yet known whether another entry follows. They are
      // cleared for the last entry of the unit and of the piece once the loops end.
      e.continues = DW_CONTINUE_PIECE | DW_CONTINUE_UNIT;
      e.status = uint8_t((notAssembler ? DW_STATUS_NOT_ASSEMBLER : 0) |
                         (known ? DW_STATUS_KNOWN : 0) | (a.children ? DW_STATUS_CHILDREN : 0));
      il_entries.push_back(std::move(e));
      int32_t index = int32_t(il_entries.size() - 1);
      // The entry was moved into the list, so it is read through this reference from here on. The
      // reference holds only until the next entry is appended.
      DWInformation &stored = il_entries.back();
      if (il_units[size_t(unitIndex)].firstEntry < 0) {
        il_units[size_t(unitIndex)].firstEntry = index;
        info->dm_unitStarts.push_back(index);
        children.infoPosition = index;
      }
      il_units[size_t(unitIndex)].lastEntry = index;
      if (info->dm_firstEntry < 0)
        info->dm_firstEntry = index;
      info->dm_lastEntry = index;
      // Positions in the piece only rise, so this index comes out sorted by offset. The binary
      // searches of findEntryHolding() and searchBlockEntry() rely on that.
      info->dm_blockIndex.emplace_back(stored.inputOffset, index);
      // Only entries directly below the unit entry are collected here; the same tags nested
      // deeper, inside a function or a structure, are left out. The declaration bit is likewise
      // given at this depth only.
      if (depth == 1) {
        static const uint32_t typeTags[] = {0x01, 0x02, 0x04, 0x0d, 0x0f, 0x10,   0x13,  0x15,
                                            0x16, 0x17, 0x1c, 0x1f, 0x21, 0x23,   0x24,  0x26,
                                            0x28, 0x2a, 0x35, 0x37, 0x3b, 0x4080, 0x4081};
        if (std::find(std::begin(typeTags), std::end(typeTags), stored.tag) != std::end(typeTags))
          children.children.push_back(index);
        if (declaration)
          stored.status |= DW_STATUS_DECLARATION;
      }
      if (a.children)
        ++depth;
      pos = v;
    }
    // The line offset was gathered in the local copy while the attributes were read, after that
    // copy had gone into the list.
    il_units[size_t(unitIndex)].lineOffset = unit.lineOffset;
    if (il_units[size_t(unitIndex)].lastEntry >= 0)
      il_entries[size_t(il_units[size_t(unitIndex)].lastEntry)].continues &=
          uint8_t(~DW_CONTINUE_UNIT);
    if (!children.children.empty())
      il_children.push_back(std::move(children));
    o = end;
  }
  if (info->dm_lastEntry >= 0)
    il_entries[size_t(info->dm_lastEntry)].continues &= uint8_t(~DW_CONTINUE_PIECE);
  // Set only after the index and the entry range are complete: followAttribute() and
  // createReviseLists() test it before they use them.
  info->dm_expanded = true;
  return 1;
}

// Walks the abbreviation's attribute list over the input bytes again and returns the place and
// size of each value, in the order of the list. The result of valueSize() needs no test, because
// createInfo() accepts no entry with a form it cannot size. An entry number out of range gives an
// empty list.
std::vector<DWAttributeValue> DWInformationList::attributes(int32_t entry) const {
  std::vector<DWAttributeValue> out;
  if (entry < 0 || size_t(entry) >= il_entries.size())
    return out;
  const DWInformation &e = il_entries[size_t(entry)];
  if (e.abbrev < 0)
    CM_INTERNAL_ERROR(3555, "DWAbbreviationList POSITION is null.",
                      "(DWInformation::getDwAttribTop)");
  Bytes b(e.manager->dm_bytes, DWManager::bigEndian());
  const DWAbbreviation &a = dwAbbreviations().al_records[size_t(e.abbrev)];
  uint32_t v = e.attributeOffset;
  uint8_t addressSize = il_units[size_t(e.unit)].addressSize;
  for (const auto &spec : a.specs) {
    uint32_t size = 0;
    valueSize(b, spec.second, v, addressSize, &size);
    out.push_back({spec.first, spec.second, v, size});
    v += size;
  }
  return out;
}

const DWAttributeValue *
DWInformationList::findAttribute(const std::vector<DWAttributeValue> &values,
                                 uint32_t attribute) const {
  for (const DWAttributeValue &v : values)
    if (v.attribute == attribute)
      return &v;
  return nullptr;
}

std::string DWInformationList::getName(int32_t entry) const {
  std::vector<DWAttributeValue> values = attributes(entry);
  const DWAttributeValue *v = findAttribute(values, AT_name);
  if (!v)
    return std::string();
  const DWInformation &e = il_entries[size_t(entry)];
  Bytes b(e.manager->dm_bytes, DWManager::bigEndian());
  if (v->form == FORM_string) {
    uint32_t length = 0;
    const char *s = b.str(v->offset, &length);
    return s ? std::string(s, length) : std::string();
  }
  if (v->form == FORM_strp)
    return strpString(e, v->offset, b);
  return std::string();
}

uint32_t DWInformationList::getConstant(int32_t entry, uint32_t attribute, uint32_t def) const {
  std::vector<DWAttributeValue> values = attributes(entry);
  const DWAttributeValue *v = findAttribute(values, attribute);
  if (!v)
    return def;
  const DWInformation &e = il_entries[size_t(entry)];
  Bytes b(e.manager->dm_bytes, DWManager::bigEndian());
  return readValue(b, v->form, v->offset);
}

int32_t DWInformationList::searchEntryByOffset(const DWManager *piece, uint32_t offset) const {
  return piece ? piece->findEntryHolding(offset) : -1;
}

// Two kinds of reference are followed. A unit reference counts from the start of the unit header:
// in a unit at 0x200 the value 0x30 means 0x230. Other forms go through the attribute's
// relocation, whose target piece must already have been read. In both cases the target must be the
// exact start of an entry; an offset in the middle of one gives -1.
int32_t DWInformationList::followAttribute(int32_t entry, uint32_t attribute) const {
  std::vector<DWAttributeValue> values = attributes(entry);
  const DWAttributeValue *v = findAttribute(values, attribute);
  if (!v)
    return -1;
  const DWInformation &e = il_entries[size_t(entry)];
  if (isUnitReference(v->form)) {
    Bytes b(e.manager->dm_bytes, DWManager::bigEndian());
    uint32_t target = il_units[size_t(e.unit)].inputStart + readValue(b, v->form, v->offset);
    int32_t found = e.manager->findEntryHolding(target);
    return found >= 0 && il_entries[size_t(found)].inputOffset == target ? found : -1;
  }
  for (const DWAttributeRelocation &r : e.relocations) {
    if (r.attribute != attribute)
      continue;
    DWManager *piece = r.target;
    int64_t target = r.targetOffset;
    if (!piece || piece->dm_kind != KIND_INFO || !piece->isExpanded() || target < 0)
      return -1;
    int32_t found = piece->findEntryHolding(uint32_t(target));
    return found >= 0 && il_entries[size_t(found)].inputOffset == uint32_t(target) ? found : -1;
  }
  return -1;
}

// A reference by ref_addr that carries a relocation is preferred. Only when the entry has none is
// the first reference inside the unit taken. The entry number is used unchecked and must be valid.
int32_t DWInformationList::getReferencedEntry(int32_t entry) const {
  const DWInformation &e = il_entries[size_t(entry)];
  for (const DWAttributeRelocation &r : e.relocations) {
    std::vector<DWAttributeValue> values = attributes(entry);
    const DWAttributeValue *v = findAttribute(values, r.attribute);
    if (v && v->form == FORM_ref_addr)
      return followAttribute(entry, r.attribute);
  }
  // A reference inside the unit serves as well.
  for (const DWAttributeValue &v : attributes(entry))
    if (isUnitReference(v.form))
      return followAttribute(entry, v.attribute);
  return -1;
}

int32_t DWInformationList::getUnitTopEntry(int32_t entry) const {
  if (entry < 0)
    return -1;
  return il_units[size_t(il_entries[size_t(entry)].unit)].firstEntry;
}

// For an entry at depth 1 this is the number of its direct children: deeper ones are passed but
// not counted. The walk ends at the first entry that is not below the given one, and deleted
// entries count like the others.
uint32_t DWInformationList::countMembers(int32_t entry) const {
  uint32_t depth = il_entries[size_t(entry)].depth, count = 0;
  for (size_t i = size_t(entry) + 1; i < il_entries.size(); ++i) {
    checkInterrupt();
    const DWInformation &e = il_entries[i];
    if (e.manager != il_entries[size_t(entry)].manager ||
        e.unit != il_entries[size_t(entry)].unit || e.depth <= depth)
      break;
    if (e.depth == 2)
      ++count;
  }
  return count;
}

// 0 when both name the same file, otherwise not 0. File number 0 stands for no file and equals
// only another 0. Equal numbers from two units prove nothing, as each unit numbers its own files:
// 2 in one unit may be the file that is 5 in the other.
int DWInformationList::compareFileAttribute(int32_t ia, uint32_t fileA, int32_t ib,
                                            uint32_t fileB) const {
  if (fileA == 0 || fileB == 0)
    return fileA == fileB ? 0 : 1;
  // The numbers name files of the two units' line programs: the files compare.
  const DWUnit &ua = il_units[size_t(il_entries[size_t(ia)].unit)];
  const DWUnit &ub = il_units[size_t(il_entries[size_t(ib)].unit)];
  OBSectionSubList &pieces = obModel().debugPieces;
  const auto *la = dynamic_cast<const DWManager *>(
      pieces.findInModule(".debug_line", ua.manager->ss_module));
  const auto *lb = dynamic_cast<const DWManager *>(
      pieces.findInModule(".debug_line", ub.manager->ss_module));
  int c = DWLineList::compareFileEntry(la, ua.lineOffset, fileA, lb, ub.lineOffset, fileB);
  // Without a readable file entry the numbers themselves compare.
  return c == -2 ? (fileA == fileB ? 0 : 1) : c;
}

// 0 for equal, 1 for different. Only the two entries themselves are compared, not their children.
// Attributes are matched by position, so the same attributes in another order, or in other forms,
// make a difference.
int DWInformationList::compareEntry(int32_t ia, int32_t ib) const {
  const DWInformation &a = il_entries[size_t(ia)], &b = il_entries[size_t(ib)];
  const DWAbbreviation &da = dwAbbreviations().al_records[size_t(a.abbrev)];
  const DWAbbreviation &db = dwAbbreviations().al_records[size_t(b.abbrev)];
  if (da.tag != db.tag)
    return 1;
  if (da.specs.empty())
    return 0;
  std::vector<DWAttributeValue> va = attributes(ia), vb = attributes(ib);
  Bytes ba(a.manager->dm_bytes, DWManager::bigEndian()),
      bb(b.manager->dm_bytes, DWManager::bigEndian());
  for (size_t i = 0; i < va.size(); ++i) {
    checkInterrupt();
    if (i >= vb.size() || va[i].attribute != vb[i].attribute || va[i].form != vb[i].form)
      return 1;
    const DWAttributeValue &x = va[i], &y = vb[i];
    switch (x.form) {
    case FORM_addr:
      if (il_units[size_t(a.unit)].addressSize != il_units[size_t(b.unit)].addressSize ||
          x.size != y.size || ba.u32(x.offset) != bb.u32(y.offset))
        return 1;
      break;
    // The texts are compared, not the offsets, since the entries may belong to modules with
    // separate string tables.
    case FORM_strp:
      if (strpString(a, x.offset, ba) != strpString(b, y.offset, bb))
        return 1;
      break;
    case FORM_ref_addr:
      // References are compared by the type merge through their targets.
      break;
    // Compared as two 32-bit halves, because readValue() gives 0 for this form and would make any
    // two values equal.
    case FORM_data8:
      if (ba.u32(x.offset) != bb.u32(y.offset) || ba.u32(x.offset + 4) != bb.u32(y.offset + 4))
        return 1;
      break;
    default:
      if (isBlockForm(x.form) || x.form == FORM_string) {
        if (x.size != y.size || !ba.has(x.offset, x.size) || !bb.has(y.offset, y.size) ||
            std::memcmp(ba.data + x.offset, bb.data + y.offset, x.size) != 0)
          return 1;
      } else if (x.attribute == AT_decl_file) {
        if (compareFileAttribute(ia, readValue(ba, x.form, x.offset), ib,
                                 readValue(bb, y.form, y.offset)) != 0)
          return 1;
      } else if (readValue(ba, x.form, x.offset) != readValue(bb, y.form, y.offset)) {
        return 1;
      }
    }
  }
  return 0;
}

// With mode 1 a variable stays in the output and is only marked as having lost its location; its
// relocations are left alone. In the other cases the entry is marked deleted and its relocations
// are marked with it.
void DWInformationList::deleteEntry(int32_t entry, int mode) {
  DWInformation &e = il_entries[size_t(entry)];
  if (e.tag == TAG_variable && mode == 1) {
    e.status |= DW_STATUS_LOCATION_DROPPED;
    return;
  }
  e.status |= DW_STATUS_DELETED;
  for (DWAttributeRelocation &r : e.relocations)
    r.relocation->status |= 1;
}

// Deletes an entry and its subtree, which is the run of entries behind it with a greater depth in
// the same unit. The mode applies to the top entry only: variables found below it are deleted
// outright, also when the mode is 1.
int DWInformationList::editDeleteInfo(int32_t entry, int mode) {
  if (entry < 0)
    CM_INTERNAL_ERROR(3553, "p_InfoPos is null.", "(DWInformationList::editDeleteInfo)");
  const DWInformation &first = il_entries[size_t(entry)];
  uint32_t depth = first.depth;
  const DWManager *piece = first.manager;
  int32_t unit = first.unit;
  deleteEntry(entry, mode);
  for (size_t i = size_t(entry) + 1; i < il_entries.size(); ++i) {
    checkInterrupt();
    const DWInformation &e = il_entries[i];
    if (e.manager != piece || e.unit != unit || e.depth <= depth)
      break;
    deleteEntry(int32_t(i), 0);
  }
  return 1;
}

int DWInformationList::deleteSymbol(int32_t entry, int mode, const char *name) {
  if (!name)
    CM_INTERNAL_ERROR(3565, "Parameter error.", "(DWInformation::deleteSymbol)");
  DWInformation &e = il_entries[size_t(entry)];
  // The mode matters only for variables; labels and subprograms are deleted. Only the entry itself
  // is marked, and calculateOffsets() later extends the deletion to what lies below it.
  if ((e.tag == TAG_label || e.tag == TAG_subprogram || e.tag == TAG_variable) &&
      getName(entry) == name)
    deleteEntry(entry, e.tag == TAG_variable ? mode : 0);
  return 1;
}

// Marks the entry, if it has an external attribute, and then the declaration it completes.
// writeTable() writes the flag of marked entries as 0. The depth limit ends the recursion when
// specification references lead in a circle.
void DWInformationList::markExternal(int32_t entry, int depth) {
  if (entry < 0 || depth > 16)
    return;
  std::vector<DWAttributeValue> values = attributes(entry);
  if (findAttribute(values, AT_external))
    il_entries[size_t(entry)].status |= DW_STATUS_EXTERNAL;
  if (findAttribute(values, AT_specification))
    markExternal(followAttribute(entry, AT_specification), depth + 1);
}

void DWInformationList::chainMergeEntry(const std::vector<int32_t> &kept,
                                        const std::vector<int32_t> &merged) {
  if (kept.size() != merged.size())
    CM_INTERNAL_ERROR(3026, "Different merge entry", "chainMergeEntry()");
  for (size_t i = 0; i < kept.size(); ++i) {
    checkInterrupt();
    DWInformation &e = il_entries[size_t(merged[i])];
    // The first link wins: an entry already merged keeps its target when it turns up again.
    // Targets may be merged in their turn, which makes chains that reviseValue() follows.
    if (e.mergeEntry < 0)
      e.mergeEntry = kept[i];
  }
}

// Sets only the status of the entries. Unlike in deleteEntry(), their relocations are not marked.
void DWInformationList::deleteEntries(const std::vector<int32_t> &entries) {
  for (int32_t i : entries)
    il_entries[size_t(i)].status |= DW_STATUS_DELETED;
}

// Version 2 holds only when no version 3 unit was read; a single version 3 unit makes the whole
// link version 3. Before a unit has been read both answers are false.
bool DWInformationList::checkDwarfVersion(int version) const {
  if (version == 2)
    return il_version2 && !il_version3;
  if (version == 3)
    return il_version3;
  CM_INTERNAL_ERROR(3027, "not support DWARF Version.", "(DWInformationList::checkDwarfVersion)");
}

namespace {
// The length of the code as it stands in the input. calculateOffsets() takes it off the entry's
// size before it adds the length of the merged code.
uint32_t codeLength(const Bytes &b, uint32_t offset) {
  uint32_t n = 0;
  b.uleb(offset, &n);
  return n;
}
} // namespace

// Settles which entries survive and gives each unit and entry its place in the output. It must run
// after the last deletion, and writeTable() must be given the same abbreviations and merged
// setting, or the offsets it checks will not agree.
void DWInformationList::calculateOffsets(const DWAbbreviationList &abbrevs, bool merged) {
  // An entry whose parent is gone goes with it.
  std::vector<int32_t> parents;
  for (size_t i = 0; i < il_entries.size(); ++i) {
    DWInformation &e = il_entries[i];
    if (i == 0 || il_entries[i - 1].manager != e.manager || il_entries[i - 1].unit != e.unit)
      parents.clear();
    // Cut to the entry's depth, the stack ends with its parent: at depth 2 it holds the unit entry
    // and the entry at depth 1. Parents come before their children, so one pass carries a deletion
    // down through all levels.
    parents.resize(e.depth);
    if (!parents.empty() && parents.back() >= 0 && il_entries[size_t(parents.back())].isDeleted())
      e.status |= DW_STATUS_DELETED;
    if (e.hasChildren())
      parents.push_back(int32_t(i));
  }
  std::map<DWManager *, uint32_t> pieceSize;
  for (DWUnit &u : il_units) {
    checkInterrupt();
    // Each piece counts its own output from 0. The reference points into the map, so the increase
    // at the end of the loop is the start of the piece's next unit.
    uint32_t &a = pieceSize[u.manager];
    u.newLength = 0;
    std::vector<int32_t> live;
    for (int32_t i = u.firstEntry; i >= 0 && i <= u.lastEntry; ++i)
      if (!il_entries[size_t(i)].isDeleted())
        live.push_back(i);
    if (live.empty() || live.front() != u.firstEntry) {
      // A unit without its unit entry is dropped whole.
      for (int32_t i : live)
        il_entries[size_t(i)].status |= DW_STATUS_DELETED;
      u.newStart = a;
      continue;
    }
    u.newStart = a;
    uint32_t offset = a + 11;
    Bytes b(u.manager->dm_bytes, DWManager::bigEndian());
    for (size_t k = 0; k < live.size(); ++k) {
      DWInformation &e = il_entries[size_t(live[k])];
      e.newOffset = offset;
      uint32_t size = e.size;
      if (merged) {
        int32_t d = abbrevs.resolved(e.abbrev);
        size = size - codeLength(b, e.inputOffset) +
               uint32_t(sizeULEB128(abbrevs.al_records[size_t(d)].newCode));
      }
      uint32_t nulls;
      // Zeros that close lists of children after this entry. The last entry closes the lists still
      // open: at depth 2 without children that is 2. Between entries, going from depth 3 to depth
      // 1 takes 2 more closings. An entry whose abbreviation announces children needs one zero of
      // its own even when its children were all deleted, or a reader would take its next sibling
      // for a child. writeTable() must use the same rule.
      if (k + 1 == live.size()) {
        nulls = e.depth + (e.hasChildren() ? 1 : 0);
      } else {
        uint32_t next = il_entries[size_t(live[k + 1])].depth;
        if (next < e.depth)
          nulls = e.depth - next + (e.hasChildren() ? 1 : 0);
        else if (next == e.depth)
          nulls = e.hasChildren() ? 1 : 0;
        else
          nulls = 0;
      }
      offset += size + nulls;
    }
    // The length field does not count its own 4 bytes.
    u.newLength = offset - a - 4;
    a = offset;
  }
  for (auto &p : pieceSize)
    p.first->dm_newSize = p.second;
}

// Builds, per piece, a map from old offsets to the distance moved (old minus new), with the link
// of merged entries beside it. The subtraction is unsigned and may wrap; reviseValue() subtracts
// it again, which gives the right offset all the same.
void DWInformationList::createReviseLists(const std::vector<DWManager *> &pieces) {
  for (DWManager *piece : pieces) {
    piece->dm_reviseList.clear();
    if (!piece->isExpanded() || piece->dm_firstEntry < 0)
      continue;
    for (int32_t k : piece->dm_units) {
      const DWUnit &u = il_units[size_t(k)];
      piece->dm_reviseList[u.inputStart] = {u.inputStart - u.newStart, -1};
    }
    // Deleted entries take the new offset of the next surviving one.
    uint32_t nextNew = piece->dm_newSize;
    // Goes backwards so that the next survivor is known when a deleted entry is met. With a
    // deleted entry at 0x40 and a survivor moved from 0x50 to 0x40, both map to 0x40: the
    // distances are 0 and 0x10. Deleted entries behind the last survivor map to the new end of the
    // piece.
    for (int32_t i = piece->dm_lastEntry; i >= piece->dm_firstEntry; --i) {
      checkInterrupt();
      const DWInformation &e = il_entries[size_t(i)];
      if (!e.isDeleted())
        nextNew = e.newOffset;
      uint32_t target = e.isDeleted() ? nextNew : e.newOffset;
      piece->dm_reviseList[e.inputOffset] = {e.inputOffset - target,
                                             e.isDeleted() ? e.mergeEntry : -1};
    }
  }
}

// The exact new offset of an input offset, -1 when its unit or entry is gone or when it falls on a
// closing zero. Positions in the unit header keep their distance from the unit's start.
int64_t DWInformationList::mapOffset(const DWManager *piece, uint32_t offset) const {
  const DWUnit *unit = nullptr;
  for (int32_t k : piece->dm_units) {
    const DWUnit &u = il_units[size_t(k)];
    if (offset >= u.inputStart && offset < u.inputStart + 4 + u.inputLength)
      unit = &u;
  }
  if (!unit || unit->firstEntry < 0 || il_entries[size_t(unit->firstEntry)].isDeleted())
    return -1;
  if (offset < unit->inputStart + 11)
    return int64_t(unit->newStart) + (offset - unit->inputStart);
  int32_t i = piece->findEntryHolding(offset);
  if (i < 0)
    return -1;
  const DWInformation &e = il_entries[size_t(i)];
  if (e.isDeleted())
    return -1;
  uint32_t codeEnd = e.attributeOffset;
  if (offset < codeEnd)
    return e.newOffset;
  uint32_t newCode = e.attributeOffset - e.inputOffset;
  if (dwAbbreviationsMerged()) {
    const DWAbbreviationList &abbrevs = dwAbbreviations();
    newCode = uint32_t(sizeULEB128(abbrevs.al_records[size_t(abbrevs.resolved(e.abbrev))].newCode));
  }
  // Attributes move with the entry and also with a change in the length of the code. An entry at
  // 0x100 with a 2-byte code has its attributes at 0x102; placed at 0xC0 with a 1-byte code,
  // offset 0x106 becomes 0xC0 + 1 + 4 = 0xC5.
  return int64_t(e.newOffset) + newCode + (offset - codeEnd);
}

// Copies the surviving entries from the input bytes and patches what changed. At each unit, each
// entry and each unit end the output size is checked against the result of calculateOffsets(),
// since references and relocations were computed from those places.
int DWInformationList::writeTable(DWManager *piece, const DWAbbreviationList &abbrevs, bool merged,
                                  std::vector<uint8_t> &out) {
  bool big = DWManager::bigEndian();
  Bytes b(piece->dm_bytes, big);
  out.clear();
  out.reserve(piece->dm_newSize);
  for (int32_t k : piece->dm_units) {
    const DWUnit &u = il_units[size_t(k)];
    if (u.firstEntry < 0 || il_entries[size_t(u.firstEntry)].isDeleted())
      continue;
    if (out.size() != u.newStart)
      CM_INTERNAL_ERROR(3001, "Illegal section sub address", "writeTable()");
    out.insert(out.end(), b.data + u.inputStart, b.data + u.inputStart + 11);
    put32(out, u.newStart, u.newLength, big);
    // Byte 6 of the header is the abbreviation offset. With merged abbreviations the units use one
    // common table, which starts at 0.
    if (merged)
      put32(out, u.newStart + 6, 0, big);
    std::vector<int32_t> live;
    for (int32_t i = u.firstEntry; i <= u.lastEntry; ++i)
      if (!il_entries[size_t(i)].isDeleted())
        live.push_back(i);
    for (size_t k = 0; k < live.size(); ++k) {
      checkInterrupt();
      const DWInformation &e = il_entries[size_t(live[k])];
      if (out.size() != e.newOffset)
        CM_INTERNAL_ERROR(3001, "Illegal section sub address", "writeTable()");
      // Five bytes are enough for any 32-bit number in ULEB128, at 7 bits a byte.
      uint8_t code[5];
      int n = encodeULEB128(
          merged ? abbrevs.al_records[size_t(abbrevs.resolved(e.abbrev))].newCode : e.code, code);
      out.insert(out.end(), code, code + n);
      size_t attributesAt = out.size();
      out.insert(out.end(), b.data + e.attributeOffset, b.data + e.inputOffset + e.size);
      // References inside the unit follow their targets; a changed external flag is written 0.
      for (const DWAttributeValue &v : attributes(live[k])) {
        uint32_t at = uint32_t(attributesAt + (v.offset - e.attributeOffset));
        if ((e.status & DW_STATUS_EXTERNAL) && v.attribute == AT_external &&
            (v.form == FORM_flag || v.form == FORM_data1))
          out[at] = 0;
        if (!isUnitReference(v.form))
          continue;
        int64_t target = mapOffset(piece, u.inputStart + readValue(b, v.form, v.offset));
        if (target < 0)
          continue;
        // Unit references are stored relative to the new start of the unit header, the reverse of
        // what followAttribute() adds.
        uint32_t value = uint32_t(target) - u.newStart;
        switch (v.form) {
        case FORM_ref1:
          if (value <= 0xFF)
            out[at] = uint8_t(value);
          break;
        case FORM_ref2:
          put16(out, at, value, big);
          break;
        case FORM_ref4:
          put32(out, at, value, big);
          break;
        default:
          // The same length as before, padded with continuation bytes.
          if (uint32_t(sizeULEB128(value)) <= v.size)
            for (uint32_t i = 0; i < v.size; ++i, value >>= 7)
              out[at + i] = uint8_t((value & 0x7F) | (i + 1 < v.size ? 0x80 : 0));
        }
      }
      uint32_t nulls;
      if (k + 1 == live.size()) {
        nulls = e.depth + (e.hasChildren() ? 1 : 0);
      } else {
        uint32_t next = il_entries[size_t(live[k + 1])].depth;
        nulls = next < e.depth    ? e.depth - next + (e.hasChildren() ? 1 : 0)
                : next == e.depth ? (e.hasChildren() ? 1 : 0)
                                  : 0;
      }
      out.insert(out.end(), nulls, 0);
    }
    if (out.size() != u.newStart + u.newLength + 4)
      CM_INTERNAL_ERROR(3001, "Illegal section sub address", "writeTable()");
  }
  return 1;
}

// FileOffset shows the new offset and Contents the input offset, so the two are equal until
// calculateOffsets() has run. Entries are printed whether deleted or not; the status column tells
// them apart.
void DWInformationList::dump(const DWAbbreviationList &) const {
  std::printf("\n//////// .debug_info Table\n\n");
  for (size_t i = 0; i < il_entries.size(); ++i) {
    const DWInformation &e = il_entries[i];
    std::printf("debug_info(%d) : POSITION=%#08x\n", int(i), unsigned(i));
    std::printf("  TAGentry Child AbbrevNo Size     FileOffset Contents AbbrevPos\n");
    std::printf("  %#06x   %5u %8u %#08x %#010x %#08x %#08x\n", e.tag, e.depth, e.code, e.size,
                e.newOffset, e.inputOffset, unsigned(e.abbrev));
    std::printf("  Unit_pos  Continue Status   2ndContents ATlocation  MergeEntry\n");
    std::printf("  %#08x %#04x     %#04x     %#010x  %#010x  %#010x\n", unsigned(e.unit),
                e.continues, e.status, e.attributeOffset, unsigned(e.locationOffset),
                unsigned(e.mergeEntry));
  }
}

// The string cache must go too, as it is keyed by the addresses of pieces. The pieces' own indexes
// are not touched here, and the entry numbers in them mean nothing once the list is empty.
void DWInformationList::removeAll() {
  il_entries.clear();
  il_units.clear();
  il_children.clear();
  il_strings.clear();
  il_version2 = il_version3 = false;
}

// Finds the last entry that starts at or before the offset and then checks that the offset lies
// within its size. An offset on a closing zero between two entries, or before the first entry,
// gives -1.
int32_t DWManager::findEntryHolding(uint32_t offset) const {
  auto it = std::upper_bound(
      dm_blockIndex.begin(), dm_blockIndex.end(), offset,
      [](uint32_t o, const std::pair<uint32_t, int32_t> &x) { return o < x.first; });
  if (it == dm_blockIndex.begin())
    return -1;
  --it;
  const DWInformation &e = dwInformation().il_entries[size_t(it->second)];
  return offset < e.inputOffset + e.size ? it->second : -1;
}

// Accepts only the exact start of an entry. Anything else is an internal error, so use
// findEntryHolding() where a miss is possible.
int32_t DWManager::searchBlockEntry(uint32_t offset) const {
  auto it = std::lower_bound(
      dm_blockIndex.begin(), dm_blockIndex.end(), offset,
      [](const std::pair<uint32_t, int32_t> &x, uint32_t o) { return x.first < o; });
  if (it == dm_blockIndex.end() || it->first != offset)
    CM_INTERNAL_ERROR(3312, "Cannot find .debug_info entry", "searchBlockEntry()");
  return it->second;
}

// The distance of the nearest key at or before x, to be subtracted from x; 0 when x lies before
// the first key. Merge links are ignored here.
uint32_t DWManager::findRevise(uint32_t x) const {
  auto it = dm_reviseList.upper_bound(x);
  if (it == dm_reviseList.begin())
    return 0;
  return std::prev(it)->second.value;
}

uint32_t DWManager::reviseValue(uint32_t x, int32_t *mergeTarget, bool *flag) const {
  *mergeTarget = -1;
  *flag = false;
  auto it = dm_reviseList.upper_bound(x);
  if (it == dm_reviseList.begin())
    return x;
  --it;
  // Only a reference to the very start of a merged entry is led to the kept one, possibly in
  // another piece, whose new offset is then returned. An offset inside the entry takes the plain
  // distance below.
  if (it->second.mergeInfo >= 0 && it->first == x) {
    const DWInformationList &info = dwInformation();
    int32_t k = it->second.mergeInfo;
    // The kept entry may itself have been merged.
    while (info.il_entries[size_t(k)].mergeEntry >= 0 && info.il_entries[size_t(k)].isDeleted())
      k = info.il_entries[size_t(k)].mergeEntry;
    *mergeTarget = k;
    *flag = true;
    return info.il_entries[size_t(k)].newOffset;
  }
  return x - it->second.value;
}

void DWManager::dumpReviseList() const {
  std::printf("###### REVISE_LIST ######\n");
  std::printf("DWManager : %#010lx\n",
              static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this)));
  std::printf("  No.    Range        Value        MergeInfoPos\n");
  int n = 1;
  for (const auto &r : dm_reviseList) {
    checkInterrupt();
    std::printf("  %04d   %#010x   %#010x   %#010x\n", n++, r.first, r.second.value,
                unsigned(r.second.mergeInfo));
  }
}
