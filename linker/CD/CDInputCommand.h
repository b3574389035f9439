// input (id 0): the input files in order; "lib(member,...)" names members of a library.
#pragma once

#include "CD/CDBuiltinCommand.h"

struct CDInputFile {
  CMString fileName;
  uint8_t kind = 0; // 0 object file, 2 library with member names, 3 binary file
  std::vector<CMString> members;
};

class CDInputCommand : public CDBuiltinCommand {
public:
  CDInputCommand() : CDBuiltinCommand(0, "input") {}
  bool store(const CDCommandRow &row, const CMString &value) override;
  void initialize() override;
  const std::vector<CDInputFile> &files() const { return in_files; }
  uint32_t getCount() const { return static_cast<uint32_t>(in_files.size()); }

private:
  std::vector<CDInputFile> in_files;
};
