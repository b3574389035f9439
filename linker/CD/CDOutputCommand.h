// output (id 20): the output files in order. "file" is the whole image (kind 1),
// "file=sec1:sec2" a section list (kind 2), "file=start-end" an address range (kind 3).
// Each may end with "/<hex load address>"; behind a bare file name the load address is
// recognised only after a name with an extension ("out/prog.hex/1000"), since '/' also
// separates folders.
#pragma once

#include "CD/CDBuiltinCommand.h"

struct CDOutput {
  CDOutput(const char *name, uint8_t kind, uint64_t start = 0, uint64_t end = 0)
      : fileName(name), kind(kind), rangeStart(start), rangeEnd(end) {}
  CMString fileName;
  uint8_t kind;
  uint64_t rangeStart, rangeEnd;
  std::vector<CMString> sections;
  // "/<load>" behind the file name, the range or the section list: the image files
  // write their first byte at this address.
  uint16_t loadFlag = 0;
  uint32_t loadAddress = 0;
};

class CDOutputCommand : public CDBuiltinCommand {
public:
  CDOutputCommand() : CDBuiltinCommand(20, "output") {}
  bool store(const CDCommandRow &row, const CMString &value) override;
  void initialize() override;
  const std::vector<CDOutput> &outputs() const { return out_entries; }
  std::vector<CDOutput> &outputs() { return out_entries; }
  uint32_t getCount() const { return static_cast<uint32_t>(out_entries.size()); }
  // Without output words: one default entry (kind 0), named for a merge after the first
  // input with "_combine" added to its base name, else with no name yet.
  void addDefaultEntry(const char *firstInput, bool merge);
  // The first output file's name, "" when none was given.
  const char *firstFileName() const;
  // With the stack option: the time stamp of the stack-information file beside the first
  // output (its name with the extension "sni") becomes the output's modification time.
  // Nothing when that file does not exist; a fatal message when it cannot be updated.
  static void updateStackInfoFile(bool stackGiven, const char *outputName);

private:
  std::vector<CDOutput> out_entries;
};
