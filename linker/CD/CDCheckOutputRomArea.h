// check_output_rom_area: the HEX and S-record writers note every record they write; the
// records outside the device's ROM areas (memory areas of types 0 and 10) are reported
// once per file with W0561143, neighbouring records as one range.
#pragma once

#include <cstdint>
#include <vector>

class CMMainFrame;

class CDCheckOutputRomAreaCommand {
public:
  // Collects the ROM areas of the device for this run; without a device the option is
  // dropped with W0561001.
  static void onStart(CMMainFrame &frame);
  // A record of count bytes at the output address.
  static void noteOutputRange(uint64_t address, uint32_t high, uint32_t count);
  // W0561143 for each range noted outside the ROM areas since the last report.
  static void reportOutsideRanges();

private:
  struct Range {
    uint64_t start;
    uint64_t size;
  };
  static bool cr_active;
  static std::vector<Range> cr_rom;
  static std::vector<Range> cr_outside;
};
