// input (id 0): the input files in order; "lib(member,...)" names members of a library.
#pragma once

#include "CD/CDBuiltinCommand.h"

#include <deque>
#include <memory>

struct CDInputFile {
  CMString fileName;
  uint8_t kind = 0; // 0 object file, 2 library with member names, 3 binary file
  // What a library with member names (kind 2) and a binary file (kind 3) add, in a record
  // of its own: most inputs are plain object files.
  struct Details {
    std::vector<CMString> members;
    // A binary file: the section it becomes, its attribute code (0 none, 1 code ... 12
    // secur_id), alignment and the symbol naming its start (empty for none).
    CMString section;
    CMString symbol;
    uint32_t alignment = 1;
    uint8_t attribute = 0;
  };
  std::shared_ptr<const Details> details;
  // The record, an empty one for a plain object file.
  const Details &detail() const {
    static const Details none;
    return details ? *details : none;
  }
};

// The input files in command order: a link may name tens of thousands, so the list grows
// in blocks rather than by copying itself into twice the room.
using CDInputFiles = std::deque<CDInputFile>;

class CDInputCommand : public CDBuiltinCommand {
public:
  CDInputCommand() : CDBuiltinCommand(0, "input") {}
  bool store(const CDCommandRow &row, const CMString &value) override;
  void initialize() override;
  const CDInputFiles &files() const { return in_files; }
  uint32_t getCount() const { return static_cast<uint32_t>(in_files.size()); }
  // The binary option's files take their place in the input order.
  void addBinary(const CDInputFile &file) { in_files.push_back(file); }

private:
  CDInputFiles in_files;
};
