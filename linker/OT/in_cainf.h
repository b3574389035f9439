// The compiler's optimisation information of an object ("$iop"): the unit entries of the
// section (object byte order) and, inside each, the big-endian information with its header,
// directory and blocks. The reader checks every count, offset and size against the unit
// before it reads a byte.
#pragma once

#include "CM/CMList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class OBModule;

// Block ids of the directory.
enum : uint8_t {
  IOP_MODULE = 0x00,
  IOP_STRING = 0x01,
  IOP_SUPPORT_KIND = 0x03,
  IOP_VECTOR = 0x11,
  IOP_MIRROR_RANGE = 0x13,
  IOP_SECTION = 0x30,
  IOP_SUB_OPT_FORBID = 0x31,
  IOP_ENDIAN = 0x32,
  IOP_JUMP_TABLE = 0x33,
  IOP_BASE_SYMBOL = 0x36,
  IOP_RELOCATION_ATTRIBUTE = 0x37,
  IOP_SYMBOL_REFERENCE = 0x40,
  IOP_SYMBOL_FUNCTION = 0x43,
  IOP_SYMBOL_FORBID = 0x44,
  IOP_VARIABLE_DEF_POS = 0x45,
  IOP_FORBID_RANGE = 0x48,
  IOP_REGISTER_PAIR = 0x49,
  IOP_FIXED_REGISTER = 0x4A,
  IOP_ASM_LABEL = 0x4E,
  IOP_CFI_FUNCTIONS = 0x4F,
  IOP_RECURSIVE_CALL = 0x51,
  IOP_CALL_DELETE = 0x52,
  IOP_STACK_SIZE = 0x53,
  IOP_FUNCTION_CALL2 = 0x55,
  IOP_STACK_ACCESS = 0x61,
  IOP_BASE_REGISTER = 0x75,
  IOP_FAST_INTERRUPT = 0x76,
  IOP_PIC_PID = 0x78,
  IOP_REGISTER_RANGE = 0x79,
  IOP_BLOCK_VT = 0xC3,
  IOP_BLOCK_ZM = 0xC5,
  IOP_BLOCK_QK = 0xC6,
  IOP_MAP_FILE = 0xD0,
  IOP_DEVICE_FILE = 0xD1,
  IOP_COMMON_CODE = 0xE2,
};

// Optimise kinds of a unit entry.
enum : uint16_t { IOP_NO_GOPTIMIZE = 0, IOP_GOPTIMIZE = 1, IOP_DELETE = 2 };

// Family bits taken from the first unit's CPU kind and the output machine.
enum : uint32_t {
  OT_FAMILY_VT1 = 0x00008000,
  OT_FAMILY_VT2 = 0x00010000,
  OT_FAMILY_QK500 = 0x00020000,
  OT_FAMILY_ZM16 = 0x00040000,
  OT_FAMILY_VT3 = 0x00080000,
  OT_FAMILY_VT = 0x00098000,
};

// The information bytes of a unit: a view of the module's "$iop" image as read (the
// image outlives its units), or bytes of its own once rewritten or made up.
class OTUnitInfo {
public:
  OTUnitInfo() = default;
  OTUnitInfo(const OTUnitInfo &other) { *this = other; }
  OTUnitInfo(OTUnitInfo &&) noexcept = default;
  OTUnitInfo &operator=(const OTUnitInfo &other) {
    if (this != &other) {
      if (other.ui_own)
        *this = *other.ui_own;
      else
        view(other.ui_data, other.ui_size);
    }
    return *this;
  }
  OTUnitInfo &operator=(OTUnitInfo &&) noexcept = default;
  OTUnitInfo &operator=(std::vector<uint8_t> bytes) {
    ui_own = std::make_unique<std::vector<uint8_t>>(std::move(bytes));
    ui_data = ui_own->data();
    ui_size = ui_own->size();
    return *this;
  }
  template <class It> void assign(It first, It last) { *this = std::vector<uint8_t>(first, last); }
  void view(const uint8_t *bytes, size_t size) {
    ui_own.reset();
    ui_data = bytes;
    ui_size = size;
  }

  const uint8_t *data() const { return ui_data; }
  size_t size() const { return ui_size; }
  bool empty() const { return ui_size == 0; }
  const uint8_t *begin() const { return ui_data; }
  const uint8_t *end() const { return ui_data + ui_size; }
  uint8_t operator[](size_t i) const { return ui_data[i]; }

private:
  const uint8_t *ui_data = nullptr;
  size_t ui_size = 0;
  std::unique_ptr<std::vector<uint8_t>> ui_own;
};

// One unit entry of a "$iop" section.
struct OTUnit {
  std::string name;
  uint16_t optimizeKind = IOP_NO_GOPTIMIZE;
  struct Contribution {
    std::string section;
    uint32_t offset = 0, size = 0;
  };
  std::vector<Contribution> sections;
  OTUnitInfo info;
};

// The unit entries of a "$iop" section (layer 1 in the object's byte order, 1 little,
// 2 big); their information is a view of the section's bytes, which must outlive them.
// Section and unit names are read through the callbacks' tables: null when an
// index lies outside its table. False when an entry runs past the section or is smaller
// than its header and section records.
struct OTNameTables {
  const uint8_t *strtab = nullptr;
  uint32_t strtabSize = 0;
  const uint8_t *shstrtab = nullptr;
  uint32_t shstrtabSize = 0;
};
bool in_splitUnits(const uint8_t *section, uint32_t size, int byteOrder,
                   const OTNameTables &names, std::vector<OTUnit> &units);

// The directory of one unit: entry size, offset and count, and the last block of each id.
struct OTBlockTable {
  uint32_t entrySize = 0, directoryOffset = 0, directoryCount = 0;
  uint32_t offset[256] = {};
  uint32_t size[256] = {};
  bool has(uint8_t id) const { return size[id] != 0; }
};

// True for the ids the directory may carry.
bool in_isKnownBlock(uint8_t id);

// What the load-time blocks change: the module's piece of a section (null when it has
// none), and the output's settings.
class OBSectionSub;
struct OTLoadContext {
  std::function<OBSectionSub *(const std::string &section)> pieceOf;
  bool dspMemoryArea = false;
};

// Load-time pass of one unit: the language, every directory entry and its block inside the
// information, a String block, then the load-time blocks (byte orders, jump tables, base
// symbols, ranges, relocation attributes, device file, CFI list). Message 3004 names
// `display`; internal errors name the unit. The language byte is returned.
int in_setIopAtLoadObject(const OTUnit &unit, const char *display, int libraryOutput,
                          const OTLoadContext &context);

// Header and directory of one unit for the per-unit pass (the same checks, and the marker).
OTBlockTable in_readHeaderAndDirectory(const OTUnit &unit, const char *display, uint8_t &version,
                                       uint8_t &language);

// Big-endian fields of the information.
inline uint32_t in_be2(const uint8_t *p) {
  return (uint32_t(p[0]) << 8) | p[1];
}
inline uint32_t in_be4(const uint8_t *p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// The directory of one unit without a message: none when the header or the directory is
// out of place.
std::optional<OTBlockTable> in_readDirectoryQuietly(const OTUnit &unit);

// The NUL-terminated name at `index` of the unit's String block, or null when it does not
// end inside the block.
const char *in_stringAt(const OTUnit &unit, const OTBlockTable &table, uint32_t index);

// The device file a unit names (Device File block), empty without one.
std::string in_getDeviceFileName(const OTUnit &unit);
