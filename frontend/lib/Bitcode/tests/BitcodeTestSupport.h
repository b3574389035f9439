// Helpers of the bitcode tests: writing a module to a file in a scratch folder and
// running a program on it.
#pragma once

#include "lib/Bitcode/ModuleSideTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace llvm {
class Module;
}

namespace bctest {

struct RunResult {
  int exitCode = -1;
  std::string out; // stdout and stderr together
};

// A fresh scratch folder for one test.
std::string scratchFolder();
void writeFile(const std::string &path, const std::vector<uint8_t> &bytes);
void writeFile(const std::string &path, const std::string &text);
std::string readFile(const std::string &path);
RunResult run(const std::string &command);
// Writes the module's bitcode to `path`.
void writeModule(const llvm::Module &module, const bitcode::ModuleSideTable &side,
                 const std::string &path);
// llvm-bcanalyzer-14 -dump of a file.
RunResult analyze(const std::string &path);
std::string binDir();
int countOf(const std::string &text, const std::string &needle);

} // namespace bctest

namespace bctest {

// The tree that `llvm-bcanalyzer-14 -dump -non-symbolic` prints: blocks by id, records by
// code with their abbreviation id (0 when unabbreviated) and operands.
struct DumpRecord {
  unsigned code = 0;
  unsigned abbreviation = 0;
  std::vector<uint64_t> ops;
  std::string text() const; // the operands as characters
};
struct DumpBlock {
  unsigned id = 0;
  std::vector<DumpRecord> records;
  std::vector<DumpBlock> blocks;
  // Sub-blocks with an id, in order.
  std::vector<const DumpBlock *> sub(unsigned id) const;
  std::vector<const DumpRecord *> withCode(unsigned code) const;
};
// Parses the dump of a file; fails the test when the analyzer fails.
DumpBlock analyzeTree(const std::string &path);

} // namespace bctest
