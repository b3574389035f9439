// The option bytes of ZM16 devices (".option_byte": user bytes, on-chip debug byte,
// security byte) from the options and the device file's defaults, the areas of the on-chip
// debug monitor (".monitor1", ".monitor2") and the RRM/DMM work area's vector. The base
// manager of the other families does nothing.
#pragma once

#include "CM/CMList.h"

#include <cstdint>
#include <vector>

class CDCommandTree;
class OBSection;
class OBSectionSub;
class OBVectorMng;

class OBOptByteMng {
public:
  virtual ~OBOptByteMng() = default;
  virtual int makeOptionByte() { return 1; }
  virtual int createDebugMonitor() { return 1; }
  virtual int setRrmArea() { return 1; }
};

class OBOptByteMngZM16 : public OBOptByteMng {
public:
  OBOptByteMngZM16(const CDCommandTree &commands, OBVectorMng &vectors);

  int makeOptionByte() override;
  int createDebugMonitor() override;
  int setRrmArea() override;

  // The monitor ranges of the last run (".monitor1", ".monitor2").
  struct MonitorRange {
    uint32_t start = 0, end = 0;
  };
  static const MonitorRange *monitorRanges() { return s_monitor; }

  // The device codes of the devices whose monitor lies by default in the last 512 bytes of
  // their ROM, and of the further devices that have an RRM/DMM work area.
  static std::vector<uint16_t> &defaultMonitorDevices();
  static std::vector<uint16_t> &rrmDevices();

private:
  void setOptionByteValue();
  // The input section's section symbol stands for a program piece (F0563125 else).
  static int checkOptionByteSectionSymbol(const OBSection &section);
  bool setUserOptByteValue();
  bool setOcdbgValue();
  bool setSecurityOptByteValue();
  void createOptionByteSection();
  void remakeOptionByteSection(OBSection &section);
  void createDebugMonitorSection();
  // Writes the group's bytes (at area offset g) over the part of the piece (at area offset s).
  static void remakeGroup(OBSectionSub &piece, uint32_t s, const std::vector<uint8_t> &group,
                          uint32_t g);
  static void splitValue(uint32_t value, std::vector<uint8_t> &group);

  const CDCommandTree &om_commands;
  OBVectorMng &om_vectors;
  uint32_t om_address = 0;
  std::vector<uint8_t> om_user, om_ocd, om_security;
  CMPosition om_module = nullptr;
  uint32_t om_size = 4;

  static MonitorRange s_monitor[2];
};
