// The linker's usage record: one LinkerData file with a header and one element per link
// run, written when the makeud option names a file (and the memory option is not "low").
#pragma once

#include "CM/CMString.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDCommandTree;

namespace UploadData {
namespace Linker {
class LinkerData;
}
} // namespace UploadData

class MUMakeUdFile {
public:
  MUMakeUdFile();
  ~MUMakeUdFile();

  // Whether the option asks for the record: makeud given and memory not "low".
  static bool isMakeUdRequested(const CDCommandTree &commands);

  // Adds one link run: the options given, the time in milliseconds, the section totals
  // (RAM data, ROM data, program) and the stack values.
  void addLinkProcess(const CDCommandTree &commands, uint32_t linkTimeMs, uint32_t ramData,
                      uint32_t romData, uint32_t program, const std::vector<uint32_t> &stacks);
  // A function of the stack information: its own stack size (-1 unknown) and the functions
  // it calls, as indexes into the same list.
  struct StackFunction {
    int64_t own = -1;
    std::vector<size_t> callees;
  };
  // Each function's stack use, in list order: its own size plus the largest use among its
  // callees. A call back into a function on the path adds nothing; a callee of unknown size
  // adds nothing; a function of unknown own size gives 4294967295.
  static std::vector<uint32_t> collectStackSizes(const std::vector<StackFunction> &functions);
  // Writes the record to the file (a temporary name first, then renamed); false on failure.
  bool write(const char *fileName, uint16_t machine);

  const UploadData::Linker::LinkerData &record() const { return *ud_record; }

private:
  std::unique_ptr<UploadData::Linker::LinkerData> ud_record;
};
