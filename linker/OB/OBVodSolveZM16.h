// The relocation solver of the ZM16 family: the device's mirror, saddr, internal RAM and
// CALLT areas, the area checks and the dispatcher over the ZM16 relocation types. Fields
// are little-endian: each type leaves its value byte-reversed over the field, and the ZM16
// edit stores the value's last byte first.
#pragma once

#include "OB/OBVodSolve.h"

#include <functional>

// The first memory area of a device-file area type: false when the device has none.
using OBZM16AreaLookup = std::function<bool(uint16_t type, uint32_t *start, uint32_t *end)>;

struct OBZM16SolveSetting {
  bool device = false;       // the device option is given
  OBZM16AreaLookup areas;    // the device's areas (with the device option)
  uint32_t eflags = 0;       // the output's e_flags
  bool objectMirror = false; // the inputs declared a mirror range
  uint32_t objectMirrorStart = 0;
  uint32_t objectMirrorEnd = 0;
};

class OBVodSolveZM16 : public OBVodSolve {
public:
  explicit OBVodSolveZM16(const OBZM16SolveSetting &setting);

  // Runs the current entry's type: 1, or 0 after a fatal message or internal error.
  int calcRelocation();

  enum AreaKind { MIRROR_SOURCE = 1, SADDR = 2, INTERNAL_RAM = 3, CALLT = 4 };
  // 1 when the address lies in the area, else message 2330 and 0.
  int isAddressInArea(int kind, uint32_t address);
  int isMirrorAreaExist();
  int isCalltAreaExist();
  int isInternalRamAreaExist();
  int isSaddrAreaExist();
  uint32_t getMirrorAddress(uint32_t address) const;
  void editPcBase(uint32_t k);

  uint32_t sz_mirrorStart = 0, sz_mirrorEnd = 0;
  uint32_t sz_mirrorSourceStart = 0, sz_mirrorSourceEnd = 0;
  uint32_t sz_saddrStart = 0, sz_saddrEnd = 0;
  uint32_t sz_ramStart = 0xF0000, sz_ramEnd = 0;
  uint32_t sz_ramGapStart = 0, sz_ramGapEnd = 0;
  uint32_t sz_calltStart = 0x80, sz_calltEnd = 0;
  uint16_t sz_mirrorKnown = 1, sz_saddrKnown = 1, sz_ramKnown = 1, sz_calltKnown = 1;

private:
  uint32_t cpuBitSize() const { return (sz_eflags >> 8) & 3; }
  uint32_t maaMode() const { return (sz_eflags >> 6) & 3; }
  void pushSymbolPlusAddend();
  void setField(uint32_t size);
  // Leaves the value byte-reversed over a field of the size (2, 3 or 4 bytes).
  void reverse(uint32_t size, bool even = false);
  // An area's missing information with the device option given: F0563140 naming it.
  int areaExists(uint16_t known, const char *name);
  int mirrorType(uint8_t type);
  int saddrType(uint8_t type);
  int ramType(uint8_t type);
  int calltType(uint8_t type);
  // R_ZM16_SYM_MIR and the mirror operators: the checks of S (and S + A when both).
  int mirrorOperand(bool both);
  int calcField(uint8_t type);

  bool sz_device = false;
  bool sz_objectMirror = false;
  uint32_t sz_eflags = 0;
};

// The name of a ZM16 type for the relocation dumps, "" for an unknown one.
const char *obRelocationTypeNameZM16(uint32_t type);
// The setting of the running link: its device, output e_flags and the inputs' mirror range.
OBZM16SolveSetting obZM16SolveSetting();
