// ROM-to-RAM section pairs of the rom option, and the RAM initialisation table that tells
// the start-up code what to copy and what to clear.
#pragma once

#include "CM/CMList.h"

#include <cstdint>

class CDCommandTree;

// Applies every pair of the rom option: the RAM section becomes the RAM side of the ROM
// section, with one zero-filled piece per ROM piece. -1 on failure.
int obApplyRomOption(const CDCommandTree &commands, uint16_t machine);

class OBRamInitTable {
public:
  // Reserves the table section (option ram_init_table_section); 1 when created.
  int createSection(const CDCommandTree &commands, uint16_t machine);
  // Writes the entries once addresses are known; 1 when written.
  int fill(const CDCommandTree &commands, uint16_t machine);
  void reset() {
    rt_piece = nullptr;
    rt_reserved = 0;
  }

private:
  CMPosition rt_piece = nullptr;
  uint32_t rt_reserved = 0;
};
