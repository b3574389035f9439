// The device of a link as the linker consults it: made from the device file that the
// device option names, kept by the main frame until the end of the link. Only ZM16 device
// files (series 12, version 768 and above) give an accessor.
#pragma once

#include "CM/CMString.h"
#include "DF/DFDeviceFileReader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct DFVectorInfo {
  std::string name;
  uint32_t value = 0;
  uint8_t kind = 0;
};

struct DFOptionByteInfo {
  uint32_t addr = 0;
  uint8_t initVal = 0;
  uint8_t accessAttr = 0;
};

struct DFDspAreaInfo {
  uint32_t start = 0;
  uint32_t size = 0;
  uint32_t secondStart = 0;
  uint32_t secondSize = 0;
};

class DFAccessor {
public:
  virtual ~DFAccessor() = default;

  // Reads the file of the device option: the accessor, or null after error 2204 (a
  // device file of another family or version). A file that cannot be opened or read is
  // fatal 3300.
  static std::unique_ptr<DFAccessor> prepareDFAccessor(const char *fileName);
  // The same from the bytes of a file, named by fileName in messages and in the name.
  static std::unique_ptr<DFAccessor> prepareFromBytes(const uint8_t *data, size_t size,
                                                      const char *fileName);

  virtual int loadInstructionSet(const DFDeviceFileReader &reader) = 0;
  // 0, 3320 or 4000.
  virtual int readDeviceInfo(const DFDeviceFileReader &reader) = 0;
  virtual bool isExtendedFormat() const = 0;
  virtual void release() = 0;
  virtual void clear() = 0;
  virtual const char *getFamilyName() const = 0;
  virtual bool isTargetMachine(uint16_t machine) const = 0;
  virtual void dump() const;

  CMString name; // file name with extension, without folders, in upper case
  uint8_t series = 0;
  uint16_t version = 0;
  uint16_t commonMagic = 0;

private:
  static std::unique_ptr<DFAccessor> setUp(DFDeviceFileReader &reader, const char *fileName);
};

class DFAccessorZM16 : public DFAccessor {
public:
  ~DFAccessorZM16() override;

  int loadInstructionSet(const DFDeviceFileReader &reader) override;
  int readDeviceInfo(const DFDeviceFileReader &reader) override;
  bool isExtendedFormat() const override { return version >= 768; }
  void release() override;
  void clear() override { instructionSet = 0; }
  const char *getFamilyName() const override { return "ZM16"; }
  bool isTargetMachine(uint16_t machine) const override { return machine == 197; }
  void dump() const override;
  void dumpInstructionSet() const;
  void dumpAll() const;

  // Appends every memory area whose type (bit 15 cleared) is type; whether any was.
  bool collectInfosOfType(uint16_t type, std::vector<const DFMemoryInfo *> &list) const;
  // Appends every vector of the kind (and of exactly that name when one is given).
  bool extractVectInfsOnlySpecifiedType(uint8_t kind, std::vector<const DFVectorInfo *> &list,
                                        const char *name = nullptr) const;

  uint8_t instructionSet = 0;
  std::vector<DFVectorInfo> vectors;
  std::vector<DFMemoryInfo> memoryAreas;
  std::vector<DFOptionByteInfo> optionBytes;
  uint32_t optionByteRecords = 0;
  uint32_t securityIdSize = 0;
  uint32_t securityIdAddress = 0;
  uint32_t flashSecurityIdSize = 0;
  uint32_t flashSecurityIdStart = 0;
  uint16_t hasMDUC = 0;
  uint16_t hasMULOL = 0;
  uint32_t debugMonitorStart = 0;
  uint32_t debugMonitorLength = 0;
  uint32_t debugMonitorWord = 0;
  uint32_t debugMonitorByte4 = 0;
  std::unique_ptr<DFDspAreaInfo> dspArea;
  uint16_t needsDebugMonitor = 0;
  uint16_t hasMonitorValue = 0;
  uint32_t monitorValue = 0;
};

// The device of the current link (the main frame's), or null without one.
DFAccessor *dfDevice();
// The same when it is a ZM16 device.
DFAccessorZM16 *dfDeviceZM16();
