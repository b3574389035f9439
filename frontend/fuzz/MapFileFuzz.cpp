// libFuzzer target: one input through the binary map reader and, when it is accepted, the
// dump and the lookups. A malformed map must be refused, never crash or hang.
#include "lib/Support/ErrorHandling.h"
#include "lib/Support/MapFile.h"

#include <cstdlib>
#include <sstream>

// The reader reports an index out of range as an internal error: for the fuzzer a fault.
void llvm::reportInternalError(const std::string &, const char *, unsigned) { std::abort(); }
void llvm::reportErrorRecord(const ErrorRecord &) { std::abort(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  llvm::MapFile map;
  if (!map.parse(data, size))
    return 0;
  std::ostringstream out;
  map.dump(out);
  for (size_t i = 0; i < map.fileCount(); ++i) {
    const llvm::FileInfo &file = map.fileAt(i);
    for (const llvm::MapSymbol &symbol : file.symbols)
      map.findLocalSymbol(symbol.name, file.name);
    for (const llvm::MapFunction &function : file.functions)
      map.findFunction(function.name, "");
  }
  for (size_t i = 0; i < map.globalSymbolCount(); ++i)
    map.sectionByNumber(map.globalSymbolAt(i).sectionBlock);
  return 0;
}
