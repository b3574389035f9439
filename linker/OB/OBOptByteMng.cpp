/*
 * Builds the option byte section and the debug monitor sections from command options and device
 * data, and passes addresses to the vector table. makeOptionByte first loads the device's defaults
 * and then lays the given options over them, either in a new section or in the one from the input.
 * createDebugMonitor reserves filled areas, while setRrmArea only checks an address against RAM
 * before passing it on. The constructor settles whether there are four or five option bytes, so
 * the device data must be available before an object is made.
 */
#include "OB/OBOptByteMng.h"

#include "CD/CDCommandTree.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "DF/DFAccessor.h"
#include "OB/OBModel.h"
#include "OB/OBSection.h"
#include "OB/OBSectionList.h"
#include "OB/OBSecureIdMng.h"
#include "OB/OBVectorTable.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Subscripts into the command tree; they must agree with the numbering used there.
enum {
  deviceId = 56,
  userOptByteId = 57,
  ocdbgId = 58,
  debugMonitorId = 71,
  rrmId = 72,
  securityOptByteId = 97,
};

const char *const optionByteName = ".option_byte";
const char *const monitorNames[2] = {".monitor1", ".monitor2"};

// The range of "-debug_monitor=<start>-<end>".
bool parseMonitorRange(const char *text, uint32_t &start, uint32_t &end) {
  std::string value(text ? text : "");
  size_t dash = value.find('-');
  // Splits at the first dash, and both halves must parse as hex words. The order of start and end
  // is not checked here but in createDebugMonitor.
  if (dash == std::string::npos)
    return false;
  return obParseHexWord(value.substr(0, dash).c_str(), start) &&
         obParseHexWord(value.substr(dash + 1).c_str(), end);
}

} // namespace

// Entry 0 is the device's own monitor area and entry 1 the one from the option, in step with
// monitorNames. Being static, they are shared by all instances.
OBOptByteMngZM16::MonitorRange OBOptByteMngZM16::s_monitor[2];

// Returned by reference so that callers can fill the list. It starts out empty, and until codes
// are added no device gets the default area at the end of ROM.
std::vector<uint16_t> &OBOptByteMngZM16::defaultMonitorDevices() {
  static std::vector<uint16_t> codes;
  return codes;
}

std::vector<uint16_t> &OBOptByteMngZM16::rrmDevices() {
  static std::vector<uint16_t> codes;
  return codes;
}

OBOptByteMngZM16::OBOptByteMngZM16(const CDCommandTree &commands, OBVectorMng &vectors)
    : om_commands(commands), om_vectors(vectors), om_user(3, 0), om_ocd(1, 0) {
  DFAccessorZM16 *device = dfDeviceZM16();
  // The fifth byte exists only if a device was specified and its fifth record has a nonzero access
  // attribute. Otherwise om_security stays empty, which later code takes as "no such byte".
  if (commands[deviceId].isSpecified() && device && device->optionBytes.size() >= 5 &&
      device->optionBytes[4].accessAttr != 0)
    om_security.assign(1, 0);
  om_size = om_security.empty() ? 4 : 5;
}

// Fills the group from its last byte backwards, so the most significant byte comes first: 0x123456
// in three bytes gives 12 34 56. Higher bits that don't fit are dropped, and an empty group takes
// nothing.
void OBOptByteMngZM16::splitValue(uint32_t value, std::vector<uint8_t> &group) {
  for (size_t i = group.size(); i-- > 0; value >>= 8)
    group[i] = static_cast<uint8_t>(value);
}

// False means that the option is absent or not a hex word; om_user then keeps what it held.
bool OBOptByteMngZM16::setUserOptByteValue() {
  uint32_t value = 0;
  if (!om_commands[userOptByteId].isSpecified() ||
      !obParseHexWord(om_commands[userOptByteId].lastValue(), value))
    return false;
  splitValue(value, om_user);
  return true;
}

bool OBOptByteMngZM16::setOcdbgValue() {
  uint32_t value = 0;
  if (!om_commands[ocdbgId].isSpecified() ||
      !obParseHexWord(om_commands[ocdbgId].lastValue(), value))
    return false;
  splitValue(value, om_ocd);
  return true;
}

bool OBOptByteMngZM16::setSecurityOptByteValue() {
  uint32_t value = 0;
  if (!om_commands[securityOptByteId].isSpecified() ||
      !obParseHexWord(om_commands[securityOptByteId].lastValue(), value))
    return false;
  splitValue(value, om_security);
  return true;
}

// Needs a device, which makeOptionByte has checked. It overwrites all three groups, so it must run
// before the option values are set, or they would be lost.
void OBOptByteMngZM16::setOptionByteValue() {
  const std::vector<DFOptionByteInfo> &records = dfDeviceZM16()->optionBytes;
  size_t needed = om_user.size() + om_ocd.size() + om_security.size();
  if (records.size() < needed)
    CM_INTERNAL_ERROR(7191, "Null Pointer", "(OBOptByteMngZM16::setOptionByteValue())");
  om_address = records[0].addr;
  size_t r = 0;
  // The device records are consumed in group order: 0 to 2 for om_user, 3 for om_ocd and 4 for
  // om_security if present.
  for (std::vector<uint8_t> *group : {&om_user, &om_ocd, &om_security})
    for (uint8_t &byte : *group)
      byte = records[r++].initVal;
}

int OBOptByteMngZM16::checkOptionByteSectionSymbol(const OBSection &section) {
  // The symbol check is shared with OBSecureIdMng; the callback makes its internal error name this
  // method.
  return OBSecureIdMng::checkSectionSymbolKind(section, [] {
    CM_INTERNAL_ERROR(7191, "Null Pointer", "(OBOptByteMngZM16::checkOptionByteSectionSymbol())");
  });
}

// Returns 1 if the section was created or rewritten, and 0 if it was left alone or rejected.
int OBOptByteMngZM16::makeOptionByte() {
  OBSection *section = OBSectionList::at(obModel().sections.findListNoAster(optionByteName));
  DFAccessorZM16 *device = dfDeviceZM16();
  if (om_commands[deviceId].isSpecified() && device && !device->optionBytes.empty() &&
      device->optionByteRecords) {
    setOptionByteValue();
    if (!section) {
      createOptionByteSection();
      return 1;
    }
    if (!checkOptionByteSectionSymbol(*section))
      return 0;
    // The pieces are checked against om_size before any byte is rewritten.
    OBSecureIdMng::checkFixedSectionPieces(*section, om_size);
    remakeOptionByteSection(*section);
    return 1;
  }
  // Without usable device data nothing can be built: a missing section is reported with 1521, and
  // one from the input stays as it is.
  if (!section)
    CMMessage::putMessage(1521, optionByteName);
  return 0;
}

// Bytes whose option is not given keep the device file's defaults.
void OBOptByteMngZM16::createOptionByteSection() {
  if (!setUserOptByteValue())
    CMMessage::putMessage(1520, "user option byte", optionByteName);
  if (!setOcdbgValue())
    CMMessage::putMessage(1520, "on chip debug", optionByteName);
  // The setter comes first in the condition so that it runs in every case; the message is given
  // only when the device has this byte.
  if (!setSecurityOptByteValue() && !om_security.empty())
    CMMessage::putMessage(1520, "security option byte", optionByteName);
  std::vector<uint8_t> bytes(om_user);
  bytes.insert(bytes.end(), om_ocd.begin(), om_ocd.end());
  bytes.insert(bytes.end(), om_security.begin(), om_security.end());
  bytes.resize(om_size, 0);
  const uint8_t attribute[4] = {0x10, 1, 1, 1};
  obCreateGeneratedAbsoluteSection(optionByteName, om_address, bytes, attribute, om_module);
}

// Writes the part of a group that overlaps a piece. Here s is the piece's offset and g the group's
// offset, both counted from the first option byte.
void OBOptByteMngZM16::remakeGroup(OBSectionSub &piece, uint32_t s,
                                   const std::vector<uint8_t> &group, uint32_t g) {
  uint32_t n = piece.sb_size, k = static_cast<uint32_t>(group.size());
  if (!piece.ss_contents || s >= g + k || s + n < g)
    return;
  // One of the two start indices is always 0. A 2-byte piece at s = 2 against the 3-byte group at
  // g = 0 gives i = 2 and j = 0, so only group[2] is written, to the piece's first byte.
  uint32_t i = s > g ? s - g : 0;
  uint32_t j = g > s ? g - s : 0;
  for (; j < n && i < k; ++i, ++j)
    piece.ss_contents->set1(j, group[i]);
}

namespace {

// Travels as an untyped pointer through obMakeSectionAbsolute to overwriteOptionBytes. It points
// to the groups instead of copying them, so they must stay alive during that call.
struct OptionByteOverwrite {
  const std::vector<uint8_t> *user, *ocd, *security;
  bool userGiven, ocdGiven, securityGiven;
  uint32_t size;
  void (*remake)(OBSectionSub &, uint32_t, const std::vector<uint8_t> &, uint32_t);
};

void overwriteOptionBytes(OBSectionSub &piece, uint32_t sum, const void *context) {
  const auto *c = static_cast<const OptionByteOverwrite *>(context);
  // The last arguments, 0, 3 and 4, are the groups' offsets within the option bytes and must match
  // the group sizes.
  if (c->userGiven && sum < 3)
    c->remake(piece, sum, *c->user, 0);
  if (c->ocdGiven && sum < c->size)
    c->remake(piece, sum, *c->ocd, 3);
  if (c->securityGiven && sum < c->size)
    c->remake(piece, sum, *c->security, 4);
}

} // namespace

// Only the bytes that options give change; the input's bytes stand for the rest.
void OBOptByteMngZM16::remakeOptionByteSection(OBSection &section) {
  // The setters run while the context is being filled, before any piece is touched, so the
  // pointers lead to the final values. A security value given for a device without that byte meets
  // an empty group and writes nothing.
  OptionByteOverwrite context{&om_user,
                              &om_ocd,
                              &om_security,
                              setUserOptByteValue(),
                              setOcdbgValue(),
                              setSecurityOptByteValue(),
                              om_size,
                              remakeGroup};
  const uint8_t attribute[4] = {0x10, 1, 1, 1};
  obMakeSectionAbsolute(section, om_address, attribute, overwriteOptionBytes, &context);
}

// The area comes from the option's range or, without one, from the end of ROM for listed devices.
// Returns 1 only after the sections are made; the reported failures return 0 and create nothing.
int OBOptByteMngZM16::createDebugMonitor() {
  const CDBuiltinCommand &option = om_commands[debugMonitorId];
  if (!option.isSpecified())
    return 0;
  DFAccessorZM16 *device = dfDeviceZM16();
  MonitorRange given;
  bool ranged = option.lastValue() && *option.lastValue();
  if (ranged && !parseMonitorRange(option.lastValue(), given.start, given.end)) {
    CMMessage::putMessage(2011, option.getName(), option.lastValue());
    return 0;
  }
  if (!ranged) {
    if (!om_commands[deviceId].isSpecified() || !device) {
      CMMessage::putMessage(1001, option.getName(), "device");
      return 0;
    }
    const std::vector<uint16_t> &codes = defaultMonitorDevices();
    if (std::find(codes.begin(), codes.end(), device->commonMagic) != codes.end()) {
      std::vector<const DFMemoryInfo *> rom;
      if (device->memoryAreas.empty() || !device->collectInfosOfType(0, rom)) {
        CMMessage::putMessage(1001, option.getName(), "device");
        return 0;
      }
      for (const DFMemoryInfo *area : rom)
        given.end = std::max(given.end, area->end);
      // Both ends are inclusive, so subtracting 511 gives 512 bytes: ROM ending at 0xFFFF yields
      // 0xFE00 to 0xFFFF.
      given.start = given.end - 511;
    }
  }
  if (given.start > given.end)
    CM_INTERNAL_ERROR(7191, "Start address > End address",
                      "(OBOptByteMngZM16::createDebugMonitor())");
  // The device's length becomes an inclusive end, hence the -1. The fallback 0xCE to 0xD7 covers
  // ten bytes.
  if (device && device->debugMonitorLength)
    s_monitor[0] = {device->debugMonitorStart,
                    device->debugMonitorStart + device->debugMonitorLength - 1};
  else
    s_monitor[0] = {0xCE, 0xD7};
  s_monitor[1] = given;
  createDebugMonitorSection();
  om_vectors.editVectorTbl(2, 0xFFFF);
  return 1;
}

void OBOptByteMngZM16::createDebugMonitorSection() {
  OBModel &model = obModel();
  // Both sections go into one generated module, which is made on first need and then reused.
  if (!om_module) {
    om_module = model.modules.createGeneratedModule(model.symbols);
    if (!om_module)
      CMMessage::putMessage(3203);
  }
  for (int i = 0; i < 2; ++i) {
    checkInterrupt();
    const MonitorRange &range = s_monitor[i];
    // A range of 0 to 0 stands for no area; without this test it would produce a one-byte section
    // at address 0.
    if (range.start == 0 && range.end == 0)
      continue;
    // The name must not be in use already, for instance by an input section.
    if (model.sections.findListNoAster(monitorNames[i]))
      CMMessage::putMessage(3204, monitorNames[i]);
    // The end is inclusive, hence the +1; the whole area is filled with 0xFF.
    std::vector<uint8_t> bytes(range.end - range.start + 1, 0xFF);
    const uint8_t attribute[4] = {0x0E, 0, 0, 0};
    obCreateGeneratedAbsoluteSection(monitorNames[i], range.start, bytes, attribute, om_module);
  }
}

int OBOptByteMngZM16::setRrmArea() {
  const CDBuiltinCommand &option = om_commands[rrmId];
  if (!option.isSpecified())
    return 0;
  uint32_t address = 0;
  if (!obParseHexWord(option.lastValue(), address)) {
    CMMessage::putMessage(2011, option.getName(), option.lastValue() ? option.lastValue() : "");
    return 0;
  }
  DFAccessorZM16 *device = dfDeviceZM16();
  bool supported = false;
  if (om_commands[deviceId].isSpecified() && device) {
    const std::vector<uint16_t> &codes = rrmDevices();
    // A device qualifies by being listed, by its monitor value or by its needsDebugMonitor flag.
    // Because supported can be true only with a device present, the test below can follow the
    // pointer.
    supported = std::find(codes.begin(), codes.end(), device->commonMagic) != codes.end() ||
                (device->hasMonitorValue && device->monitorValue == 0x00010101) ||
                device->needsDebugMonitor;
  }
  std::vector<const DFMemoryInfo *> ram;
  if (!supported || device->memoryAreas.empty() || !device->collectInfosOfType(1, ram)) {
    CMMessage::putMessage(1001, option.getName(), "device");
    return 0;
  }
  uint32_t low = UINT32_MAX, high = 0;
  for (const DFMemoryInfo *area : ram) {
    low = std::min(low, area->start);
    high = std::max(high, area->end);
  }
  // Accepts addresses from three below the lowest RAM area up to the highest end; holes between
  // areas are not checked. RAM from 0xFB00 to 0xFEFF allows 0xFAFD to 0xFEFF. The low >= 3 test
  // keeps the subtraction from wrapping.
  if ((low >= 3 && address < low - 3) || address > high) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", address);
    CMMessage::putMessage(2013, option.getName(), text);
    return 0;
  }
  om_vectors.editVectorTbl(2, address);
  return 1;
}
