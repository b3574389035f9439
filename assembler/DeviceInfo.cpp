/*
 * Loads a device file through the reader and copies out its header, register symbols, memory areas
 * and mirror settings. The reader stays alive after load() because findRegister() still asks it
 * for a symbol's number, then uses that number as an index into the copied registers. Callers of
 * device_info() share one instance.
 */
#include "DeviceInfo.h"

#include <cstring>

namespace LibAsm {

int DeviceInfo::load(const std::string &devicePath) {
  if (devicePath.empty())
    return 2;
  if (!reader_)
    reader_.reset(new DFDeviceFileReader(DFDeviceFileReader::Build::Assembler));
  const DFDeviceFileReader &r = *reader_;
  if (!reader_->readFile(devicePath.c_str()))
    return static_cast<int>(r.loadStatus());

  header_.coreCode = r.series();
  header_.formatVersion = r.version();
  header_.deviceVersion = r.deviceVersion();
  header_.versionSuffix = r.versionSuffix();
  header_.word46 = r.headerWord46();
  header_.word48 = r.commonMagic();
  header_.byte50 = r.instructionSet();
  header_.deviceName = r.deviceName();

  size_t nameLength = r.oldLayout() ? 32 : 16;
  registers_.clear();
  for (size_t n = 0, count = r.registerSymbolCount(); n < count; ++n) {
    DFDeviceFileReader::RegisterSymbol s = r.registerSymbol(n);
    const char *name = reinterpret_cast<const char *>(s.record);
    // A name that fills its field has no terminating zero, so the length stops at the field width.
    // Registers are appended in the reader's numbering, which findRegister() depends on.
    registers_.push_back(DeviceRegister{std::string(name, strnlen(name, nameLength)),
                                        s.attribute, s.flags, s.type, s.addressKind,
                                        s.rawAddress});
  }
  areas_.clear();
  for (size_t n = 0, count = r.areaCount(); n < count; ++n) {
    areas_.push_back(r.area(n));
  }
  registerBase_ = r.registerBase();
  mirrorBase_ = r.mirrorBase();
  mirrorMask_ = r.mirrorMask();
  mirrorRangeStart_ = r.mirrorRangeStart();
  mirrorRangeEnd_ = r.mirrorRangeEnd();
  loaded_ = true;
  return 0;
}

const std::string &DeviceInfo::deviceName() const {
  // Static, because the caller gets a reference to it.
  static const std::string none = "NONE";
  return loaded_ ? header_.deviceName : none;
}

const DeviceRegister *DeviceInfo::findRegister(const char *name) const {
  if (!loaded_)
    return nullptr;
  long number = reader_->findSymbol(name);
  // The pointer is valid only until a later load() refills registers_.
  return number < 0 ? nullptr : &registers_[static_cast<size_t>(number)];
}

DeviceInfo &device_info() {
  static DeviceInfo info;
  return info;
}

} // namespace LibAsm
