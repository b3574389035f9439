#include "DeviceInfo.h"

namespace LibAsm {

DeviceLoadStatus DeviceFileReader::load(const std::string &) {
  return DeviceLoadStatus::CannotOpen;
}

int DeviceInfo::load(const std::string &devicePath) {
  if (devicePath.empty())
    return 2;
  if (!reader_)
    reader_.reset(new DeviceFileReader());
  DeviceLoadStatus status = reader_->load(devicePath);
  if (status != DeviceLoadStatus::Loaded)
    return static_cast<int>(status);
  loaded_ = true;
  return 0;
}

DeviceInfo &device_info() {
  static DeviceInfo info;
  return info;
}

} // namespace LibAsm
