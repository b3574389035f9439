// The structure and member lines of the list file's Symbol List (show=struct): below a
// data symbol whose type is a structure, union or class, every member with its address,
// size and type.
#include "DW/DWMain.h"

#include "CM/CMInterrupt.h"
#include "OB/OBElfHeader.h"
#include "OB/OBModel.h"
#include "OB/OBSymbolList.h"

#include <cstdio>

using namespace dw;

namespace {
// The result fills ten columns, which the fixed blanks in the listing are matched to; only the low
// 32 bits are shown.
std::string hex8(uint64_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "  %8x", static_cast<unsigned>(value));
  return text;
}

// An address of 0x100000000 or more gives a mark of the same eight columns instead of a truncated
// number.
std::string addressText(uint64_t address) {
  if (address >> 32)
    return "**OVER**";
  char text[16];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(address));
  return text;
}

// Bounds the recursion when types lead back to themselves. A structure uses two levels for each
// step into a member's type, an array or a qualifier one.
const int maxNesting = 64;
} // namespace

int DWMain::listStructMembers(const OBSymbol *symbol, const std::string &name, uint64_t address,
                              std::string &out) const {
  checkInterrupt();
  if (!symbol || dm_info.il_entries.empty())
    return 0;
  int32_t entry = findInfoForSymbol(symbol, false);
  if (entry < 0) {
    // An extern declaration of another module supplies the entry.
    OBSymbolList &symbols = obModel().symbols;
    for (CMPosition p = symbols.list().getHeadPosition(); p && entry < 0; p = p->next) {
      checkInterrupt();
      const OBSymbol *s = OBSymbolList::at(p);
      if (s == symbol || !s->getName() || !symbol->getName() ||
          std::strcmp(s->getName(), symbol->getName()) != 0)
        continue;
      // Only undefined, absolute and common symbols of the same name are tried; the first that has
      // an entry ends the search.
      if (s->sy_shndx == 0 || s->sy_shndx == 0xFFF1 || s->sy_shndx == 0xFFF2)
        entry = findInfoForSymbol(s, false);
    }
  }
  if (entry < 0)
    return 0;
  size_t before = out.size();
  listVariable(entry, name, address, out);
  // Comparing lengths tells whether a structure was reached: a plain integer variable adds no text
  // and gives 0.
  return out.size() != before;
}

void DWMain::listVariable(int32_t entry, const std::string &name, uint64_t address,
                          std::string &out) const {
  if (dm_info.il_entries[size_t(entry)].tag != TAG_variable)
    return;
  int32_t type = dm_info.followAttribute(entry, AT_type);
  // The variable itself is printed without size text, so only a structure, union or class below it
  // produces output.
  if (type >= 0)
    printType(false, 1, type, name, address, out, 0);
}

// Walks from a type to what can be printed, adding to out. With size false, simple types stay
// silent; members pass true. The multiplier is the number of array elements, so ten 4-byte
// integers show 28 (hexadecimal). Pointers are not followed, which ends the walk for a structure
// that points to itself.
void DWMain::printType(bool size, uint32_t multiplier, int32_t type, const std::string &name,
                       uint64_t address, std::string &out, int depth) const {
  if (type < 0 || depth > maxNesting)
    return;
  const DWInformation &e = dm_info.il_entries[size_t(type)];
  switch (e.tag) {
  case TAG_array_type:
    printArray(size, type, name, address, out, depth + 1);
    break;
  case TAG_class_type:
  case TAG_structure_type:
  case TAG_union_type:
    printStructure(size, type, multiplier, name, address, out, depth + 1);
    break;
  case TAG_enumeration_type:
    if (size) {
      out += hex8(uint64_t(dm_info.getConstant(type, AT_byte_size, 0)) * multiplier) + "   enum";
      std::string n = dm_info.getName(type);
      if (!n.empty())
        out += " " + n;
    }
    break;
  case TAG_pointer_type:
    if (size) {
      uint32_t addressSize = dm_info.il_units[size_t(e.unit)].addressSize;
      std::string text;
      if (obElfHeader().header().e_machine == 197) {
        // Values 1 to 4 add a prefix, 3 "far" and the others "near"; an absent attribute reads as
        // 0 and adds none.
        uint32_t cls = dm_info.getConstant(type, 0x33, 0);
        if (cls >= 1 && cls <= 4)
          text = cls == 3 ? "far " : "near ";
      }
      out += hex8(uint64_t(addressSize) * multiplier) + "   [" + text + "pointer]";
    }
    break;
  case TAG_typedef:
  case TAG_const_type:
  case TAG_volatile_type:
  case TAG_restrict_type:
    // Qualifiers and typedefs print nothing themselves and hand size and multiplier on unchanged.
    // One without a type yields a negative index, which ends the call.
    printType(size, multiplier, dm_info.followAttribute(type, AT_type), name, address, out,
              depth + 1);
    break;
  case TAG_ptr_to_member_type:
    if (size)
      out += "             [pointer to member]";
    break;
  case TAG_base_type:
    if (size)
      out += hex8(uint64_t(dm_info.getConstant(type, AT_byte_size, 0)) * multiplier) + "   " +
             dm_info.getName(type);
    break;
  default:
    break;
  }
}

void DWMain::printArray(bool size, int32_t entry, const std::string &name, uint64_t address,
                        std::string &out, int depth) const {
  const DWInformation &a = dm_info.il_entries[size_t(entry)];
  uint32_t multiplier = 0;
  bool first = true;
  for (size_t i = size_t(entry) + 1; i < dm_info.il_entries.size(); ++i) {
    checkInterrupt();
    const DWInformation &e = dm_info.il_entries[i];
    // The entries below the array follow it in the list with a greater depth, so the first one
    // that is not deeper, or is in another unit, ends it.
    if (e.manager != a.manager || e.unit != a.unit || e.depth <= a.depth)
      break;
    if (e.tag != TAG_subrange_type)
      continue;
    uint32_t count = dm_info.getConstant(int32_t(i), AT_count, 0xFFFFFFFF);
    if (count == 0xFFFFFFFF) {
      uint32_t upper = dm_info.getConstant(int32_t(i), 0x2f, 0xFFFFFFFF);
      // The upper bound is the last index, hence the + 1; 0xFFFFFFFF stands for a missing
      // attribute, and an array of unknown length counts 0.
      count = upper == 0xFFFFFFFF ? 0 : upper + 1;
    }
    // Dimensions multiply: int a[3][4] has upper bounds 2 and 3, giving 3 * 4 = 12 elements, shown
    // as 30 (hexadecimal) bytes for 4-byte integers.
    multiplier = first ? count : multiplier * count;
    first = false;
  }
  printType(size, multiplier, dm_info.followAttribute(entry, AT_type), name, address, out, depth);
}

void DWMain::printStructure(bool size, int32_t entry, uint32_t multiplier, const std::string &name,
                            uint64_t address, std::string &out, int depth) const {
  const DWInformation &s = dm_info.il_entries[size_t(entry)];
  uint32_t bytes = dm_info.getConstant(entry, AT_byte_size, 0);
  // The size on the member's line covers the whole array, while the one after the brace is that of
  // a single element.
  if (size)
    out += hex8(uint64_t(bytes) * multiplier);
  out += "\n    ";
  out += s.tag == TAG_structure_type ? "struct " : s.tag == TAG_union_type ? "union  " : "class  ";
  out += dm_info.getName(entry) + " {\n" + std::string(42, ' ') + hex8(bytes);
  for (size_t i = size_t(entry) + 1; i < dm_info.il_entries.size(); ++i) {
    checkInterrupt();
    int32_t m = int32_t(i);
    const DWInformation &e = dm_info.il_entries[i];
    if (e.manager != s.manager || e.unit != s.unit || e.depth <= s.depth)
      break;
    if (e.tag != TAG_member && e.tag != TAG_inheritance)
      continue;
    std::vector<DWAttributeValue> values = dm_info.attributes(m);
    // A member that is only declared, such as a static one, has no place inside the object and is
    // left out.
    if (dm_info.findAttribute(values, AT_declaration) && dm_info.getConstant(m, AT_declaration, 0))
      continue;
    const DWAttributeValue *location = dm_info.findAttribute(values, AT_data_member_location);
    if (!location)
      continue;
    Bytes b(e.manager->dm_bytes, DWManager::bigEndian());
    uint32_t offset = 0, n = 0;
    if (isBlockForm(location->form)) {
      uint32_t lengthField = location->form == FORM_block1   ? 1
                             : location->form == FORM_block2 ? 2
                                                             : 4;
      if (location->form == FORM_block)
        b.uleb(location->offset, &lengthField);
      // The block holds its length, one operation byte that the + 1 steps over, and the offset as
      // a ULEB128 number. For a block1 of 02 23 08 the length field is 1 byte, so the read starts
      // at the third byte and gives 8.
      offset = b.uleb(location->offset + lengthField + 1, &n);
    } else {
      offset = dm_info.getConstant(m, AT_data_member_location, 0);
    }
    // Added in 64 bits, so a member past the 32-bit range is seen as such: 0xfffffffc + 8 is
    // listed as **OVER**.
    uint64_t memberAddress = address + offset;
    std::string member = dm_info.getName(m), full;
    // An unnamed member, for example a base class, gets no name and address line, but its type is
    // still printed below.
    if (!member.empty()) {
      full = name + "." + member;
      out += "\n      " + full + "\n" + std::string(34, ' ') + addressText(memberAddress);
    }
    printType(true, 1, dm_info.followAttribute(m, AT_type), full, memberAddress, out, depth + 1);
    if (dm_info.findAttribute(values, AT_bit_size)) {
      char text[16];
      // The width of a bit field is hexadecimal like the other numbers: 10 bits appear as ":a".
      std::snprintf(text, sizeof text, ":%x", dm_info.getConstant(m, AT_bit_size, 0));
      out += text;
    }
    if (dm_info.findAttribute(values, AT_bit_offset)) {
      char text[16];
      std::snprintf(text, sizeof text, "(%x)", dm_info.getConstant(m, AT_bit_offset, 0));
      out += text;
    }
  }
  // Lines begin with their line break rather than end with one, so the text stops here without
  // one.
  out += "\n    }";
}
