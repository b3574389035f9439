// libFuzzer target: one input through the bitcode reader and, when it is read, the
// printer. A malformed input must end in BitcodeReadError, never in a crash or a hang.
#include "lib/Bitcode/Reader/BitcodeReader.h"

#include <llvm/IR/LLVMContext.h>
#include <llvm/IR/Module.h>
#include <llvm/Support/raw_ostream.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // A context per input: what a refused input made in it goes with it.
  llvm::LLVMContext context;
  try {
    bitcode::ReadModule read = bitcode::readBitcode(data, size, context, "fuzz.bc");
    llvm::raw_null_ostream out;
    bitcode::printModule(*read.module, read.notes, out);
  } catch (const bitcode::BitcodeReadError &) {
  }
  return 0;
}
