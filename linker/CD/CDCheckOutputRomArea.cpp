/*
 * Gathers the stretches of written output that lie outside the device's ROM areas and reports them
 * as address ranges. onStart has to run first: it resets the shared static state and turns the
 * check on only when the option is given and a device exists. noteOutputRange then adds to the
 * list record by record, and reportOutsideRanges prints and empties it while the ROM areas stay
 * for the next file.
 */
#include "CD/CDCheckOutputRomArea.h"

#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "DF/DFAccessor.h"

#include <cstdio>

namespace {
enum { checkOutputRomAreaId = 82, deviceId = 56 };
}

bool CDCheckOutputRomAreaCommand::cr_active = false;
std::vector<CDCheckOutputRomAreaCommand::Range> CDCheckOutputRomAreaCommand::cr_rom;
std::vector<CDCheckOutputRomAreaCommand::Range> CDCheckOutputRomAreaCommand::cr_outside;

void CDCheckOutputRomAreaCommand::onStart(CMMainFrame &frame) {
  cr_active = false;
  cr_rom.clear();
  cr_outside.clear();
  CDBuiltinCommand &option = frame.commands()[checkOutputRomAreaId];
  if (!option.isSpecified())
    return;
  DFAccessorZM16 *device = dfDeviceZM16();
  if (!device) {
    CMMessage::putMessage(1001, option.getName(), frame.commands()[deviceId].getName());
    option.initialize();
    return;
  }
  std::vector<const DFMemoryInfo *> areas;
  device->collectInfosOfType(0, areas);
  device->collectInfosOfType(10, areas);
  for (const DFMemoryInfo *area : areas) {
    if (!area)
      CM_INTERNAL_ERROR(7390, "Illegal pointer", "CDCheckOutputRomAreaCommand::onStart()");
    // The end address is inclusive, hence the + 1; widening to 64 bits first keeps the area
    // 0-0xFFFFFFFF from getting size 0.
    cr_rom.push_back({area->start, uint64_t(area->end) - area->start + 1});
  }
  cr_active = true;
}

void CDCheckOutputRomAreaCommand::noteOutputRange(uint64_t address, uint32_t high, uint32_t count) {
  if (!cr_active || count == 0)
    return;
  address |= uint64_t(high) << 32;
  // A record counts as inside only when a single area holds all of it; otherwise its whole length
  // is noted.
  for (const Range &rom : cr_rom)
    if (address >= rom.start && address + count <= rom.start + rom.size)
      return;
  // Only the last range can grow, so records merge when each starts where the previous one ended:
  // 16 bytes at 0x100, then 16 at 0x110, are reported as 0x100-0x11f.
  if (!cr_outside.empty() && cr_outside.back().start + cr_outside.back().size == address) {
    cr_outside.back().size += count;
    return;
  }
  cr_outside.push_back({address, count});
}

void CDCheckOutputRomAreaCommand::reportOutsideRanges() {
  for (const Range &range : cr_outside) {
    char text[48];
    std::snprintf(text, sizeof text, "0x%llx-0x%llx", static_cast<unsigned long long>(range.start),
                  static_cast<unsigned long long>(range.start + range.size - 1));
    CMMessage::putMessage(1143, text);
  }
  cr_outside.clear();
}
