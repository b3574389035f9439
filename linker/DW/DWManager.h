// A debug piece: a section piece followed by the debug-section management data, which the
// DWARF processing fills in. Only the piece part and the creation parameters exist so far.
#pragma once

#include "OB/OBSection.h"

class DWManager : public OBSectionSub {
public:
  DWManager() = default;
  explicit DWManager(const OBSectionParam *param)
      : OBSectionSub(param), dw_nodeParams{50, 8, 4, 48, 24} {}
  ~DWManager() override = default;

  uint32_t dw_nodeParams[5] = {};
};
