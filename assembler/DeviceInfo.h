#pragma once
// The assembler's device-information owner. No option of qkasm names a device file and the
// device field is only consulted for the ZM16 family, which no option selects: a run never
// opens a device file. The reader below stands in for the linker's device-file library.
#include <memory>
#include <string>

namespace LibAsm {

// Load status of a device file: 0 loaded, 1 not a device file, 2 cannot be opened,
// 3 truncated, 4 unusable format version.
enum class DeviceLoadStatus {
  Loaded = 0,
  NotDeviceFile = 1,
  CannotOpen = 2,
  Truncated = 3,
  BadVersion = 4
};

class DeviceFileReader {
public:
  // Stand-in: reports every file as one that cannot be opened, without touching it.
  DeviceLoadStatus load(const std::string &path);
};

class DeviceInfo {
public:
  // 2 without a path; otherwise the reader's status (1 to 4), 1 when copying fails, 0 when
  // loaded.
  int load(const std::string &devicePath);
  bool loaded() const { return loaded_; }
  // Name for the version record: "NONE" when no device file was read.
  const std::string &deviceName() const { return deviceName_; }

private:
  std::unique_ptr<DeviceFileReader> reader_;
  bool loaded_ = false;
  std::string deviceName_ = "NONE";
};

DeviceInfo &device_info();

} // namespace LibAsm
