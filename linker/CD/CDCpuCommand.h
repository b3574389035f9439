// cpu (id 12): the memory of the target by kind, and the division of start groups over the
// gaps between ranges of one kind:
//   -cpu={ROm|RAm|FIX}=<start>-<end>[,...]   ranges (hexadecimal, inclusive)
//   -cpu=STRIDE                               groups running into a gap continue after it
// ROM is the internal ROM (memory type 0), RAM the internal RAM (2), FIX a fixed area (11).
#pragma once

#include "CD/CDBuiltinCommand.h"

#include <utility>
#include <vector>

struct CDCpuRange {
  int16_t type = 0;
  uint32_t first = 0;
  uint32_t last = 0;
};

class CDCpuCommand : public CDBuiltinCommand {
public:
  CDCpuCommand() : CDBuiltinCommand(12, "cpu") {}
  bool store(const CDCommandRow &row, const CMString &value) override;
  void initialize() override;

  const std::vector<CDCpuRange> &ranges() const { return cpu_ranges; }
  bool hasRanges() const { return !cpu_ranges.empty(); }
  bool isStride() const { return cpu_stride; }
  // Ascending gaps {first, last} between the ranges of one memory type (0 to 11).
  std::vector<std::pair<uint32_t, uint32_t>> getCpuSpace(int type) const;
  // 1 when [start, end] lies inside a range of the type, -1 when it only overlaps one, else 0.
  int checkRange(uint64_t start, uint64_t end, int type) const;
  // The first range of a type below 9 or of type 11 that holds the address; null when none.
  const CDCpuRange *findArea(uint64_t address) const;
  // The name of a memory type as the option writes it ("ROM", "RAM", "FIX").
  static const char *typeName(int type);

private:
  std::vector<CDCpuRange> cpu_ranges;
  bool cpu_stride = false;
};
