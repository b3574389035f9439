/*
 * Computes the value and the field description for one relocation entry, with the mirror, saddr,
 * RAM and callt areas of the target taken into account. The constructor works out those areas
 * once, from the device file or, without a device, from the mirror range of the object files.
 * calcRelocation first offers the type to calcField, whose -1 means that it is not a field type,
 * and then tries the operators, which leave their result on the stack for a later entry. Range,
 * alignment and area violations are reported and the computation goes on, while a missing area
 * ends the entry with 0.
 */
#include "OB/OBVodSolveZM16.h"

#include "CD/CDCommandTree.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "CM/CMUtility.h"
#include "DF/DFAccessor.h"
#include "OB/OBElfHeader.h"
#include "OB/OBSectionCpuManage.h"

namespace {

// A negative type ends the table, which is why the field is signed.
struct TypeName {
  int32_t type;
  const char *name;
};

const TypeName typeNames[] = {
    {0, "R_ZM16_NONE"},          {1, "R_ZM16_DIR3U"},          {2, "R_ZM16_DIR8U"},
    {4, "R_ZM16_DIR16U"},        {6, "R_ZM16_DIR20U"},         {7, "R_ZM16_DIR20U_16"},
    {8, "R_ZM16_DIR20UW_16"},    {9, "R_ZM16_DIR32U"},         {10, "R_ZM16_DIR8U_MIR"},
    {11, "R_ZM16_DIR16U_MIR"},   {12, "R_ZM16_DIR16UW_MIR"},   {14, "R_ZM16_DIR8U_SAD"},
    {15, "R_ZM16_DIR8UW_SAD"},   {16, "R_ZM16_DIR16U_RAM"},    {17, "R_ZM16_DIR16UW_RAM"},
    {18, "R_ZM16_DIR8S_PCREL"},  {19, "R_ZM16_DIR16S_PCREL"},  {20, "R_ZM16_DIR_CALLT"},
    {49, "R_ZM16_ABS3U"},        {50, "R_ZM16_ABS8U"},         {51, "R_ZM16_ABS8UW"},
    {52, "R_ZM16_ABS16U"},       {53, "R_ZM16_ABS16UW"},       {54, "R_ZM16_ABS20U"},
    {55, "R_ZM16_ABS20U_16"},    {56, "R_ZM16_ABS20UW_16"},    {57, "R_ZM16_ABS32U"},
    {66, "R_ZM16_ABS8S_PCREL"},  {67, "R_ZM16_ABS16S_PCREL"},  {68, "R_ZM16_ABS_CALLT"},
    {112, "R_ZM16_REF"},         {128, "R_ZM16_SYM"},          {129, "R_ZM16_SYM_MIR"},
    {130, "R_ZM16_OPadd"},       {131, "R_ZM16_OPsub"},        {132, "R_ZM16_OPsctsize"},
    {133, "R_ZM16_OPscttop"},    {134, "R_ZM16_OPlowH"},       {135, "R_ZM16_OPlowL"},
    {136, "R_ZM16_OPhighW"},     {137, "R_ZM16_OPlowW"},       {138, "R_ZM16_OPhighW_MIR"},
    {139, "R_ZM16_OPlowW_MIR"},  {140, "R_ZM16_OPlowW_SMIR"},  {141, "R_ZM16_OPmir"},
    {166, "R_ZM16_OPABSlowH"},   {167, "R_ZM16_OPABSlowL"},    {168, "R_ZM16_OPABShighW"},
    {169, "R_ZM16_OPABSlowW"},   {-1, ""},
};

// Device-file area types the solver reads.
enum : uint16_t {
  AREA_MIRROR = 38,
  AREA_SADDR = 22,
  AREA_RAM_LOW = 36,
  AREA_CALLT = 19,
  AREA_RAM_HIGH = 16,
  // Only the start of this area is used: the address before it closes the gap between the two RAM
  // areas.
  AREA_RAM_GAP_END = 1,
};

// Both results are cleared first, so they are 0 when no area lookup is set. Callers also treat an
// area from 0 to 0 as absent.
bool firstArea(const OBZM16SolveSetting &setting, uint16_t type, uint32_t *start,
               uint32_t *end) {
  *start = *end = 0;
  return setting.areas && setting.areas(type, start, end);
}

} // namespace

const char *obRelocationTypeNameZM16(uint32_t type) {
  for (const TypeName *t = typeNames; t->type >= 0; ++t)
    if (static_cast<uint32_t>(t->type) == type)
      return t->name;
  return "";
}

OBVodSolveZM16::OBVodSolveZM16(const OBZM16SolveSetting &setting)
    : sz_device(setting.device), sz_objectMirror(setting.objectMirror),
      sz_eflags(setting.eflags) {
  // Without a device only the mirror range is worked out; the other areas keep their initial
  // values, and areaExists lets them pass.
  if (!sz_device) {
    if (!sz_objectMirror)
      return;
    sz_mirrorSourceStart = setting.objectMirrorStart;
    sz_mirrorSourceEnd = setting.objectMirrorEnd;
    if (cpuBitSize() == 1) {
      sz_mirrorStart = sz_mirrorSourceStart + 0xF8000;
      sz_mirrorEnd = sz_mirrorSourceEnd + 0xF8000;
    } else if (cpuBitSize() == 3) {
      // An OR, because the source may already have bit 16 set: 0x02000 and 0x12000 both map to
      // 0xF2000, while adding would carry the second to 0x102000.
      sz_mirrorStart = sz_mirrorSourceStart | 0xF0000;
      sz_mirrorEnd = sz_mirrorSourceEnd | 0xF0000;
    } else {
      CM_INTERNAL_ERROR(7514, "Invalid CPU bit size", "OBVodSolveZM16()");
    }
    return;
  }
  uint32_t start, end;
  if (!firstArea(setting, AREA_MIRROR, &start, &end) || (start == 0 && end == 0)) {
    sz_mirrorKnown = 0;
  } else {
    sz_mirrorStart = start;
    sz_mirrorEnd = end;
    if (cpuBitSize() == 1) {
      // The reverse of the object case: the device file gives the mirror, and the source is
      // derived from it. 0xF9000 comes from 0x1000.
      sz_mirrorSourceStart = start - 0xF8000;
      sz_mirrorSourceEnd = end - 0xF8000;
    } else if (cpuBitSize() == 3) {
      sz_mirrorSourceStart = start - 0xF0000;
      sz_mirrorSourceEnd = end - 0xF0000;
      if (maaMode() == 3) {
        // In this mode the source lies in the second 64 KB: mirror 0xF2000 first gives 0x2000,
        // then 0x12000.
        sz_mirrorSourceStart |= 0x10000;
        sz_mirrorSourceEnd |= 0x10000;
      }
    } else {
      CM_INTERNAL_ERROR(7514, "Invalid CPU bit size", "OBVodSolveZM16()");
    }
  }
  if (!firstArea(setting, AREA_SADDR, &start, &end) || (start == 0 && end == 0)) {
    sz_saddrKnown = 0;
  } else {
    sz_saddrStart = start;
    sz_saddrEnd = end;
  }
  uint32_t lowStart, lowEnd, highStart, highEnd, gapStart, gapEnd;
  bool low = firstArea(setting, AREA_RAM_LOW, &lowStart, &lowEnd);
  bool high = firstArea(setting, AREA_RAM_HIGH, &highStart, &highEnd);
  bool gap = firstArea(setting, AREA_RAM_GAP_END, &gapStart, &gapEnd);
  // All three areas are needed, since the RAM runs from the start of the low one to the end of the
  // high one with a hole between them.
  if (low && high && gap) {
    sz_ramStart = lowStart;
    sz_ramEnd = highEnd;
    // If the low area ends at 0x1FF and the third starts at 0x400, the gap is 0x200 to 0x3FF. If
    // the third starts at 0x200, the gap ends before it starts and excludes nothing.
    sz_ramGapStart = lowEnd + 1;
    sz_ramGapEnd = gapStart - 1;
  }
  if (!(low && high && gap) || (sz_ramStart == 0 && sz_ramEnd == 0))
    sz_ramKnown = 0;
  if (!firstArea(setting, AREA_CALLT, &start, &end) || (start == 0 && end == 0)) {
    sz_calltKnown = 0;
  } else {
    sz_calltStart = start;
    sz_calltEnd = end;
  }
}

// Both ends of an area belong to it. A failure is reported here, so callers that join two calls
// with && get one message at most and need none of their own.
int OBVodSolveZM16::isAddressInArea(int kind, uint32_t a) {
  bool inside = false;
  switch (kind) {
  case MIRROR_SOURCE:
    inside = sz_mirrorSourceStart <= a && a <= sz_mirrorSourceEnd;
    break;
  case SADDR:
    inside = sz_saddrStart <= a && a <= sz_saddrEnd;
    break;
  case INTERNAL_RAM:
    inside = sz_ramStart <= a && a <= sz_ramEnd && !(sz_ramGapStart <= a && a <= sz_ramGapEnd);
    break;
  case CALLT:
    inside = sz_calltStart <= a && a <= sz_calltEnd;
    break;
  default:
    CM_INTERNAL_ERROR(7516, "Invalid Check Area Kind", "isAddressInArea()");
  }
  if (inside)
    return 1;
  putMessage(2330);
  return 0;
}

int OBVodSolveZM16::isMirrorAreaExist() {
  // The caller must have a mirror mode set; mode 0 is an internal error, not a user message.
  if (maaMode() == 0)
    CM_INTERNAL_ERROR(7515, "Invalid MAA", "isMirrorAreaExist()");
  // The device decides alone when there is one; the object files' mirror range counts only without
  // it.
  if (sz_device)
    return areaExists(sz_mirrorKnown, "mirror");
  if (sz_objectMirror)
    return 1;
  CMMessage::putMessage(3010);
  return 0;
}

int OBVodSolveZM16::areaExists(uint16_t known, const char *name) {
  // Without a device nothing is known about the areas, so the type is accepted and the address
  // checks are skipped.
  if (!sz_device || known)
    return 1;
  CMMessage::putMessage(3140, name);
  return 0;
}

int OBVodSolveZM16::isCalltAreaExist() {
  return areaExists(sz_calltKnown, "callt");
}

int OBVodSolveZM16::isInternalRamAreaExist() {
  return areaExists(sz_ramKnown, "internal ram");
}

int OBVodSolveZM16::isSaddrAreaExist() {
  return areaExists(sz_saddrKnown, "saddr");
}

// Keeps the offset within the area: with source start 0x1000 and mirror start 0xF9000, 0x1234
// becomes 0xF9234. An address outside the source is converted just the same, so callers that care
// test it first.
uint32_t OBVodSolveZM16::getMirrorAddress(uint32_t address) const {
  return sz_mirrorStart + (address - sz_mirrorSourceStart);
}

void OBVodSolveZM16::editPcBase(uint32_t k) {
  editLocationCounter();
  // The base is k bytes past the place; the callers pass the size of their field, so a
  // displacement counts from the byte after it.
  vi_pcBase = vi_place + k;
}

void OBVodSolveZM16::pushSymbolPlusAddend() {
  editSymbolValue();
  push(vi_symbolValue);
  push(vi_addend);
  add();
}

void OBVodSolveZM16::setField(uint32_t size) {
  ve_size = size;
  ve_width = 8 * size;
  ve_shift = 0;
}

// Replaces the value on the stack by its bytes in reverse order and sets the field to match. Size
// 2 turns 0x1234 into 0x3412; size 3 keeps 20 bits and turns 0x12345 into 0x452301. With even set,
// bit 0 is cleared, so alignment has to be checked before the call.
void OBVodSolveZM16::reverse(uint32_t size, bool even) {
  uint32_t x = static_cast<uint32_t>(pop());
  uint32_t lowByte = x & (even ? 0xFE : 0xFF);
  uint32_t v;
  if (size == 2)
    v = (lowByte << 8) + ((x & 0xFF00) >> 8);
  else if (size == 3)
    v = (lowByte << 16) + (x & 0xFF00) + ((x & 0xF0000) >> 16);
  else
    v = (lowByte << 24) | ((x & 0xFF00) << 8) | ((x >> 8) & 0xFF00) | (x >> 24);
  push(static_cast<int32_t>(v));
  setField(size);
}

int OBVodSolveZM16::mirrorType(uint8_t type) {
  if (!isMirrorAreaExist())
    return 0;
  pushSymbolPlusAddend();
  uint32_t x = static_cast<uint32_t>(top());
  if (type == 12 && (x & 1))
    putMessage(2332);
  // With a device, S and S + A must both lie in the source area. If either fails, it has been
  // reported already and the check below is skipped, which avoids a second message for the same
  // entry.
  bool passed = !sz_device || (isAddressInArea(MIRROR_SOURCE, static_cast<uint32_t>(vi_symbolValue)) &&
                               isAddressInArea(MIRROR_SOURCE, x));
  uint32_t m = getMirrorAddress(x);
  if (passed) {
    // For mirror start 0xF9080 the 8-bit type is checked from 0xF9000 and the 16-bit types from
    // 0xF0000.
    uint32_t base = type == 10 ? sz_mirrorStart & 0xFFF00 : sz_mirrorStart & 0xF0000;
    if (!checkAddressFromStartAddressToUnsignedBitNum(m, base, type == 10 ? 8 : 16))
      putMessage(2330);
  }
  // S + A leaves the stack so that only the mirror address bits remain as the result.
  pop();
  if (type == 10) {
    push(static_cast<int32_t>(m & 0xFF));
    setField(1);
    return 1;
  }
  push(static_cast<int32_t>(m & 0xFFFF));
  reverse(2, type == 12);
  return 1;
}

int OBVodSolveZM16::saddrType(uint8_t type) {
  if (!isSaddrAreaExist())
    return 0;
  pushSymbolPlusAddend();
  uint32_t x = static_cast<uint32_t>(top());
  if (type == 15 && (x & 1))
    putMessage(2332);
  // The last check runs only after both area tests have passed, so a single message 2330 comes
  // from this condition or from the tests in it.
  if (sz_device && isAddressInArea(SADDR, static_cast<uint32_t>(vi_symbolValue)) &&
      isAddressInArea(SADDR, x) && !checkAddressFromStartAddressToUnsignedBitNum(x, sz_saddrStart, 8))
    putMessage(2330);
  pop();
  // Just the low byte is written: 0xFFE21 gives 0x21, and 0x20 for type 15.
  push(static_cast<int32_t>(x & (type == 15 ? 0xFE : 0xFF)));
  setField(1);
  return 1;
}

int OBVodSolveZM16::ramType(uint8_t type) {
  if (!isInternalRamAreaExist())
    return 0;
  pushSymbolPlusAddend();
  uint32_t x = static_cast<uint32_t>(top());
  if (type == 17 && (x & 1))
    putMessage(2332);
  bool passed = !sz_device || (isAddressInArea(INTERNAL_RAM, static_cast<uint32_t>(vi_symbolValue)) &&
                               isAddressInArea(INTERNAL_RAM, x));
  // The base is the start of the 64 KB block that holds the RAM start, because the field keeps
  // only the low 16 bits.
  if (passed && !checkAddressFromStartAddressToUnsignedBitNum(x, sz_ramStart & 0xF0000, 16))
    putMessage(2330);
  pop();
  push(static_cast<int32_t>(x & 0xFFFF));
  reverse(2, type == 17);
  return 1;
}

int OBVodSolveZM16::calltType(uint8_t type) {
  if (!isCalltAreaExist())
    return 0;
  // Type 68 takes the value that earlier entries left on the stack.
  if (type == 20)
    pushSymbolPlusAddend();
  uint32_t value = static_cast<uint32_t>(top());
  if (value & 1)
    putMessage(2332);
  bool passed = true;
  if (sz_device)
    passed = type == 20 ? isAddressInArea(CALLT, static_cast<uint32_t>(vi_symbolValue)) &&
                              isAddressInArea(CALLT, value)
                        : isAddressInArea(CALLT, value);
  if (passed && !checkAddressFromStartAddressToUnsignedBitNum(value, sz_calltStart, 6))
    putMessage(2330);
  // From here on the offset from the area start counts, not the address.
  uint32_t m = value - sz_calltStart;
  pop();
  // Bits 1-3 of the offset go to bits 4-6 and bits 4-5 to bits 0-1, on top of 0x84: offset 0x12
  // gives 0x84 + 0x10 + 0x01 = 0x95.
  push(static_cast<int32_t>(0x84 + ((m & 0x0E) << 3) + ((m & 0x30) >> 4)));
  setField(1);
  return 1;
}

// Fetches S for the caller and, with a device, tests it against the source area; S + A is tested
// only if both is set and S passed. The tests merely report: 0 is returned for a missing area
// alone.
int OBVodSolveZM16::mirrorOperand(bool both) {
  if (!isMirrorAreaExist())
    return 0;
  editSymbolValue();
  uint32_t s = static_cast<uint32_t>(vi_symbolValue);
  if (sz_device && isAddressInArea(MIRROR_SOURCE, s) && both)
    isAddressInArea(MIRROR_SOURCE, s + static_cast<uint32_t>(vi_addend));
  return 1;
}

// The field types; DIR types (1-20) take S + A, ABS types (49-68) the stack's value.
int OBVodSolveZM16::calcField(uint8_t type) {
  // These types go first because their methods push S + A themselves; passing the push below would
  // leave a second copy on the stack.
  switch (type) {
  case 10:
  case 11:
  case 12:
    return mirrorType(type);
  case 14:
  case 15:
    return saddrType(type);
  case 16:
  case 17:
    return ramType(type);
  case 20:
  case 68:
    return calltType(type);
  }
  // The operator types are above this limit, so they reach the -1 at the end with the stack
  // untouched.
  if (type < 49)
    pushSymbolPlusAddend();
  switch (type) {
  case 1:
  case 49: // DIR3U, ABS3U
    checkUnsignedRange(7);
    push(7);
    bitAnd();
    // A 3-bit field with shift 1, which setField cannot describe: it sets whole bytes and shift 0.
    ve_size = 1;
    ve_width = 3;
    ve_shift = 1;
    return 1;
  case 2:
  case 50: // DIR8U, ABS8U
    checkUnsignedRange(0xFF);
    push(0xFF);
    bitAnd();
    setField(1);
    return 1;
  case 51: // ABS8UW
    checkUnsignedRange(0xFF);
    // Has to come before the mask, which clears the bit that the check looks at.
    checkAlignment(2);
    push(0xFE);
    bitAnd();
    setField(1);
    return 1;
  case 4:
  case 52: // DIR16U, ABS16U
    checkUnsignedRange(0xFFFF);
    reverse(2);
    return 1;
  case 53: // ABS16UW
    checkUnsignedRange(0xFFFF);
    checkAlignment(2);
    reverse(2, true);
    return 1;
  case 6:
  case 54: // DIR20U, ABS20U
    checkUnsignedRange(0xFFFFF);
    reverse(3);
    return 1;
  case 7:
  case 55: // DIR20U_16, ABS20U_16
    // The whole 20-bit address is accepted, though just its low 16 bits are written: 0xF1234 gives
    // 0x3412.
    checkUnsignedRange(0xFFFFF);
    reverse(2);
    return 1;
  case 8:
  case 56: // DIR20UW_16, ABS20UW_16
    checkUnsignedRange(0xFFFFF);
    checkAlignment(2);
    reverse(2, true);
    return 1;
  case 9:
  case 57: // DIR32U, ABS32U
    reverse(4);
    return 1;
  case 18:
  case 66: // 8-bit displacement
    // The field is one byte, so with place 0x200 and target 0x210 the displacement is 0x0F.
    editPcBase(1);
    push(static_cast<int32_t>(vi_pcBase));
    subtract();
    checkSignedRange(-128, 127);
    // Removes the sign extension after the range check: -2 becomes 0xFE.
    push(0xFF);
    bitAnd();
    setField(1);
    return 1;
  case 19:
  case 67: // 16-bit displacement
    editPcBase(2);
    push(static_cast<int32_t>(vi_pcBase));
    subtract();
    checkSignedRange(-0x8000, 0x7FFF);
    // The swap also drops the sign bits above 15: -2 is 0xFFFE in 16 bits and is stored as 0xFEFF.
    reverse(2);
    return 1;
  }
  return -1;
}

int OBVodSolveZM16::calcRelocation() {
  uint8_t type = vi_type;
  if (type == 0 || type == 112)
    return 1;
  int result = calcField(type);
  // Both 0 and 1 are final answers of a field type; a negative result alone goes on to the
  // operators.
  if (result >= 0)
    return result;
  uint32_t x;
  switch (type) {
  case 128:
    return opSym();
  case 129:
  case 138:
  case 139:
  case 140:
    // Type 140 has S alone tested against the source area, although its result is also computed
    // from S + A.
    if (!mirrorOperand(type != 140))
      return 0;
    x = getMirrorAddress(static_cast<uint32_t>(vi_symbolValue) + static_cast<uint32_t>(vi_addend));
    // For mirror address 0xF9234, type 129 pushes all of it, 138 pushes 0xF, and 139 and 140 push
    // 0x9234.
    push(static_cast<int32_t>(type == 129 ? x : type == 138 ? x >> 16 : x & 0xFFFF));
    return 1;
  case 130:
    return opAdd();
  case 131:
    return opSub();
  case 132:
    return opSctsize();
  case 133:
    return opScttop();
  case 134:
  case 135:
  case 136:
  case 137:
    editSymbolValue();
    x = static_cast<uint32_t>(vi_symbolValue) + static_cast<uint32_t>(vi_addend);
    // For S + A = 0x12345 the types 134 to 137 push 0x23, 0x45, 0x1 and 0x2345.
    push(static_cast<int32_t>(type == 134   ? (x >> 8) & 0xFF
                              : type == 135 ? x & 0xFF
                              : type == 136 ? x >> 16
                                            : x & 0xFFFF));
    return 1;
  case 141:
    if (!isMirrorAreaExist())
      return 0;
    x = static_cast<uint32_t>(pop());
    // A value outside the source area goes back unchanged and without a message.
    push(static_cast<int32_t>(sz_mirrorSourceStart <= x && x <= sz_mirrorSourceEnd
                                  ? getMirrorAddress(x)
                                  : x));
    return 1;
  case 166:
  case 167:
  case 168:
  case 169:
    // The same four slices as types 134 to 137, but cut from the value on the stack, which they
    // replace.
    x = static_cast<uint32_t>(pop());
    push(static_cast<int32_t>(type == 166   ? (x >> 8) & 0xFF
                              : type == 167 ? x & 0xFF
                              : type == 168 ? x >> 16
                                            : x & 0xFFFF));
    return 1;
  }
  editModuleName();
  CMMessage::putMessage(3112, vi_moduleName);
  return 0;
}

// Gathers what the solver's constructor needs from the command line, the device file, the ELF
// header and the mirror range of the object files.
OBZM16SolveSetting obZM16SolveSetting() {
  OBZM16SolveSetting setting;
  if (CMMainFrame *frame = CMMainFrame::current())
    setting.device = frame->commands()[56].isSpecified();
  if (const DFAccessorZM16 *device = dfDeviceZM16())
    setting.areas = [device](uint16_t type, uint32_t *start, uint32_t *end) {
      std::vector<const DFMemoryInfo *> list;
      if (!device->collectInfosOfType(type, list) || list.empty())
        return false;
      *start = list.front()->start;
      *end = list.front()->end;
      return true;
    };
  setting.eflags = obElfHeader().getEFlags();
  const OBSectionCpuManageZM16::Range &mirror = obSectionCpuManageZM16().mirror;
  setting.objectMirror = mirror.set != 0;
  setting.objectMirrorStart = mirror.start;
  setting.objectMirrorEnd = mirror.end;
  return setting;
}
