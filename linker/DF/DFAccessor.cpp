/*
 * Turns a device file, given by path or as bytes in memory, into the accessor that the rest of the
 * link consults. A short-lived reader parses the file, setUp checks series and version, and the
 * ZM16 accessor copies out the values it needs. The reader is destroyed before the accessor is
 * handed back, so no member of an accessor may point into the reader's bytes. Later code fetches
 * the accessor through dfDevice or dfDeviceZM16, which ask the current main frame for it.
 */
#include "DF/DFAccessor.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "DF/DFDeviceFileReader.h"
#include "IO/IOFile.h"

#include <cstdio>
#include <new>

namespace {

// The file name without folders, in upper case.
CMString deviceName(const char *fileName) {
  // Both separators count, even mixed: "lib\dev/abc.dvf" gives "ABC.DVF". A name that ends in a
  // separator gives an empty result, and a null pointer is not accepted.
  const char *base = fileName;
  for (const char *p = fileName; *p; ++p)
    if (*p == '/' || *p == '\\')
      base = p + 1;
  CMString name(base);
  name.makeUpper();
  return name;
}

const char *magicName(uint16_t magic) {
  switch (magic) {
  case 0x996F:
    return "ZM16_1";
  case 0x9A50:
    return "ZM16_2";
  case 0x9A51:
    return "ZM16_3";
  default:
    return "Unknown";
  }
}

// The reader is one per process.
void claimReader() {
  // Must run before a reader is constructed, because the constructor itself sets the flag without
  // looking at it.
  if (DFDeviceFileReader::exists())
    CM_INTERNAL_ERROR(0, "Device file reader already exists", "DFDeviceFileReader::DFDeviceFileReader()");
}

} // namespace

// Makes the accessor from a reader that has already parsed its file. The name stays empty here;
// both callers fill it in afterwards.
std::unique_ptr<DFAccessor> DFAccessor::setUp(DFDeviceFileReader &reader, const char *fileName) {
  if (reader.series() != 12) {
    CMMessage::putMessage(2204, fileName);
    return nullptr;
  }
  std::unique_ptr<DFAccessor> accessor;
  try {
    accessor.reset(new DFAccessorZM16);
  } catch (const std::bad_alloc &) {
    CMMessage::putMessage(3320);
  }
  // The header values go in before the virtual calls below: isExtendedFormat tests version, and
  // readDeviceInfo chooses addresses by series.
  accessor->series = reader.series();
  accessor->version = reader.version();
  accessor->commonMagic = reader.commonMagic();
  accessor->loadInstructionSet(reader);
  // A version below 768, such as 700, takes the same way out as a foreign series: message 2204 and
  // a null result. The device information is then not read at all.
  int result = accessor->isExtendedFormat() ? accessor->readDeviceInfo(reader) : 2204;
  if (result == 2204) {
    CMMessage::putMessage(2204, fileName);
    return nullptr;
  }
  if (result == 3320)
    CMMessage::putMessage(3320);
  // Code 2204 has returned above, so whatever is still nonzero here counts as an internal error.
  if (result != 0)
    CM_INTERNAL_ERROR(0, "Device file information error", "DFAccessor::prepareDFAccessor()");
  return accessor;
}

std::unique_ptr<DFAccessor> DFAccessor::prepareDFAccessor(const char *fileName) {
  if (!fileName || !*fileName)
    CM_INTERNAL_ERROR(0, "Option \"device\" is not valid", "DFAccessor::prepareDFAccessor()");
  // The inner block ends the reader's life as soon as the accessor is filled, which also clears
  // the one-per-process flag, so a later call can claim a reader again.
  std::unique_ptr<DFAccessor> accessor;
  {
    claimReader();
    DFDeviceFileReader reader;
    if (!reader.readFile(fileName))
      CMMessage::putMessage(3300, fileName);
    accessor = setUp(reader, fileName);
  }
  if (!accessor)
    return nullptr;
  // The name is that of the file as the file layer finds it again.
  IOFile file;
  if (!file.ioOpen(fileName, "r"))
    CM_INTERNAL_ERROR(0, "Cannot reopen the device file", "DFAccessor::prepareDFAccessor()");
  file.ioClose();
  accessor->name = deviceName(fileName);
  return accessor;
}

// Takes the same path as prepareDFAccessor without touching the disk: fileName serves for messages
// and for the name, and no file is reopened.
std::unique_ptr<DFAccessor> DFAccessor::prepareFromBytes(const uint8_t *data, size_t size,
                                                         const char *fileName) {
  std::unique_ptr<DFAccessor> accessor;
  {
    claimReader();
    DFDeviceFileReader reader;
    if (!reader.parse(data, size))
      CMMessage::putMessage(3300, fileName);
    accessor = setUp(reader, fileName);
  }
  if (accessor)
    accessor->name = deviceName(fileName);
  return accessor;
}

void DFAccessor::dump() const {
  std::printf("*** Device file ***\n");
  std::printf("file    : %s\n", name.c_str());
  std::printf("SR      : 0x%x (%s)\n", series, series == 12 ? "ZM16" : "Unknown");
  std::printf("SV      : 0x%x\n", version);
  std::printf("CN      : 0x%x (%s)\n", commonMagic, magicName(commonMagic));
}

DFAccessorZM16::~DFAccessorZM16() {
  release();
  clear();
  version = 0;
  series = 0;
}

// The reader gives 0 here for an old-layout file. setUp does not use the return value.
int DFAccessorZM16::loadInstructionSet(const DFDeviceFileReader &reader) {
  instructionSet = reader.instructionSet();
  return 1;
}

void DFAccessorZM16::release() {
  vectors.clear();
  memoryAreas.clear();
  optionBytes.clear();
  securityIdSize = securityIdAddress = 0;
  hasMDUC = hasMULOL = 0;
  debugMonitorStart = debugMonitorLength = debugMonitorWord = debugMonitorByte4 = 0;
}

// Copies the wanted sections out of the reader. Most sections are optional, so each is counted
// before its record 0 is fetched: record indexes the list unchecked. Running out of memory is
// turned into the code 3320, and the lists may then be partly filled. The lists are appended to
// and not cleared first, so a second call without release would double them.
int DFAccessorZM16::readDeviceInfo(const DFDeviceFileReader &reader) {
  using R = DFDeviceFileReader;
  try {
    for (size_t i = 0, n = reader.vectorCount(); i < n; ++i) {
      checkInterrupt();
      R::Vector v = reader.vector(i);
      vectors.push_back({v.name, v.value, v.kind});
    }
    for (size_t i = 0; i < reader.count(R::MI); ++i) {
      checkInterrupt();
      memoryAreas.push_back(reader.area(i));
    }
    const uint8_t *sd = reader.count(R::SD) ? reader.record(R::SD, 0) : nullptr;
    uint32_t value = 0;
    // The vector named SECURITY_ID decides whether the device has an ID at all; the "SD" record
    // only refines its size. With sd[1] = 16 the size is 16; with sd[1] = 0, or without the
    // record, it is 10.
    if (reader.findVector("SECURITY_ID", value)) {
      securityIdSize = sd && sd[1] ? sd[1] : 10;
      securityIdAddress = series >= 20 ? 0x70 : value;
    }
    flashSecurityIdStart = sd ? sd[8] : 0;
    flashSecurityIdSize = sd ? sd[9] : 0;
    // Needs both the vector, which gives the address, and a "CG" record, which gives the contents.
    // With series 12 and a vector value of 0x80, option byte 3 gets address 0x83, its initial
    // value from cg[9] and its attribute from cg[11].
    if (reader.findVector("OPTION_BYTES", value) && reader.count(R::CG)) {
      uint32_t base = series >= 20 ? 0xC0 : value;
      const uint8_t *cg = reader.record(R::CG, 0);
      // Initial value and access attribute of option bytes 0 to 4.
      static const int at[5][2] = {{4, 6}, {5, 7}, {8, 10}, {9, 11}, {12, 14}};
      for (uint32_t i = 0; i < 5; ++i)
        optionBytes.push_back({base + i, cg[at[i][0]], cg[at[i][1]]});
      // Counts all "CG" records, though only the first one supplied the bytes above.
      optionByteRecords = static_cast<uint32_t>(reader.count(R::CG));
    }
    hasMDUC = reader.findSfr("MDUC") >= 0;
    hasMULOL = reader.findSfr("MULOL") >= 0;
    if (reader.count(R::DM)) {
      const uint8_t *dm = reader.record(R::DM, 0);
      debugMonitorStart = dm[0];
      debugMonitorLength = dm[1];
      debugMonitorWord = dfGet2(dm + 2);
      debugMonitorByte4 = dm[4];
    }
    if (reader.count(R::GD)) {
      const uint8_t *gd = reader.record(R::GD, 0);
      dspArea.reset(new DFDspAreaInfo);
      dspArea->start = dfGet4(gd + 20);
      dspArea->size = dfGet2(gd + 24);
      // The second area begins right behind the first and has no start of its own in the record:
      // start 0x1000 and size 0x200 put it at 0x1200.
      dspArea->secondStart = dspArea->start + dspArea->size;
      dspArea->secondSize = dfGet2(gd + 26);
    }
    if (reader.count(R::EV))
      needsDebugMonitor = (reader.record(R::EV, 0)[2] & 0x40) != 0;
    for (size_t i = 0; i < reader.count(R::OD); ++i) {
      checkInterrupt();
      const uint8_t *od = reader.record(R::OD, i);
      // Only records whose first word is 6 matter. The loop does not stop at a match, so the last
      // such record sets the value.
      if (dfGet2(od) == 6) {
        hasMonitorValue = 1;
        monitorValue = dfGet4(od + 4);
      }
    }
  } catch (const std::bad_alloc &) {
    return 3320;
  }
  return 0;
}

// The list receives pointers into memoryAreas, which are valid only until that vector changes or
// the accessor is released. An area stored as 0x8021 is found with type 0x21; a type that itself
// has bit 15 set matches nothing.
bool DFAccessorZM16::collectInfosOfType(uint16_t type,
                                        std::vector<const DFMemoryInfo *> &list) const {
  bool any = false;
  for (const DFMemoryInfo &area : memoryAreas)
    if ((area.area & 0x7FFF) == type) {
      list.push_back(&area);
      any = true;
    }
  return any;
}

// As above, the pointers lead into vectors and end with its contents. Matches are added behind
// what the list already holds, in the order of the reader's vector index.
bool DFAccessorZM16::extractVectInfsOnlySpecifiedType(uint8_t kind,
                                                      std::vector<const DFVectorInfo *> &list,
                                                      const char *name) const {
  bool any = false;
  for (const DFVectorInfo &vector : vectors)
    if (vector.kind == kind && (!name || vector.name == name)) {
      list.push_back(&vector);
      any = true;
    }
  return any;
}

void DFAccessorZM16::dump() const {
  DFAccessor::dump();
  dumpInstructionSet();
  dumpAll();
}

void DFAccessorZM16::dumpInstructionSet() const { std::printf("IS      : 0x%x\n", instructionSet); }

void DFAccessorZM16::dumpAll() const {
  for (size_t i = 0; i < memoryAreas.size(); ++i)
    std::printf("area %zu : 0x%x-0x%x type 0x%x access 0x%x\n", i, memoryAreas[i].start,
                memoryAreas[i].end, memoryAreas[i].area, memoryAreas[i].access);
  for (size_t i = 0; i < optionBytes.size(); ++i)
    std::printf("option byte %zu : 0x%x init 0x%x access 0x%x\n", i, optionBytes[i].addr,
                optionBytes[i].initVal, optionBytes[i].accessAttr);
  std::printf("security ID : 0x%x size 0x%x\n", securityIdAddress, securityIdSize);
  std::printf("MDUC %d MULOL %d\n", hasMDUC, hasMULOL);
}

DFAccessor *dfDevice() {
  CMMainFrame *frame = CMMainFrame::current();
  return frame ? frame->deviceAccessor() : nullptr;
}

// A null device stays null through the cast, so callers need one test for both "no device" and
// "another kind of device".
DFAccessorZM16 *dfDeviceZM16() { return dynamic_cast<DFAccessorZM16 *>(dfDevice()); }
