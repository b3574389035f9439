#pragma once
// The assembler's device-information owner, over the device-file library that qklink uses
// too. No option of qkasm names a device file and the device field is only consulted for
// the ZM16 family, which no option selects: a run never opens a device file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DF/DFDeviceFileReader.h"

namespace LibAsm {

struct DeviceHeader {
  uint8_t coreCode = 0;
  uint16_t formatVersion = 0;
  uint16_t deviceVersion = 0;
  uint8_t versionSuffix = 0;
  uint16_t word46 = 0;
  uint16_t word48 = 0;
  uint8_t byte50 = 0;
  std::string deviceName;
};

struct DeviceRegister {
  std::string name;
  uint8_t attribute = 0;
  uint8_t flags = 0;
  uint16_t type = 0;
  uint8_t addressKind = 0;
  uint32_t rawAddress = 0;
};

class DeviceInfo {
public:
  // 2 without a path; otherwise the reader's status (1 to 4), 0 when loaded. The header,
  // the memory areas and the register symbols are copied out of the reader at once.
  int load(const std::string &devicePath);
  bool loaded() const { return loaded_; }
  // Name for the version record: "NONE" when no device file was read.
  const std::string &deviceName() const;

  const DeviceHeader &header() const { return header_; }
  const std::vector<DeviceRegister> &registers() const { return registers_; }
  const std::vector<DFMemoryInfo> &areas() const { return areas_; }
  // The register of that name (any case); null when unknown or hidden.
  const DeviceRegister *findRegister(const char *name) const;
  uint32_t registerBase() const { return registerBase_; }
  uint32_t mirrorBase() const { return mirrorBase_; }
  uint32_t mirrorMask() const { return mirrorMask_; }
  uint32_t mirrorRangeStart() const { return mirrorRangeStart_; }
  uint32_t mirrorRangeEnd() const { return mirrorRangeEnd_; }

private:
  // Owned from the first load until the program ends.
  std::unique_ptr<DFDeviceFileReader> reader_;
  bool loaded_ = false;
  DeviceHeader header_;
  std::vector<DeviceRegister> registers_;
  std::vector<DFMemoryInfo> areas_;
  uint32_t registerBase_ = 0, mirrorBase_ = 0, mirrorMask_ = 0;
  uint32_t mirrorRangeStart_ = 0, mirrorRangeEnd_ = 0;
};

DeviceInfo &device_info();

} // namespace LibAsm
