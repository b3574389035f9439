// Reads a bitcode file of the front end back into an LLVM 14 module, with the file's values
// that LLVM 14 cannot hold kept beside it, and prints the module as LLVM 14 textual IR.
#pragma once

#include "lib/Bitcode/ModuleSideTable.h"
#include "lib/Bitcode/Reader/BitstreamReader.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace llvm {
class LLVMContext;
class Module;
class raw_ostream;
} // namespace llvm

namespace bitcode {

// What the printer shows as comments beside the IR: the file's values LLVM 14 cannot hold.
struct PrintNotes {
  std::string dataLayout; // the file's data-layout string
  std::vector<std::string> dependentLibraries;
  std::map<const llvm::GlobalValue *, unsigned> linkageCodes;
  std::map<const llvm::Value *, AttributeSlots> attributes; // functions and calls
  std::map<const llvm::Instruction *, AccessFlags> accessFlags;
  std::map<const llvm::StructType *, unsigned> structAlignments;
};

struct ReadModule {
  std::unique_ptr<llvm::Module> module;
  PrintNotes notes;
};

// Reads a whole file; throws BitcodeReadError for a malformed one. `structAlignment` false
// reads a file written with use-llvm-gcc (struct records without the alignment field).
ReadModule readBitcode(const uint8_t *data, size_t size, llvm::LLVMContext &context,
                       const std::string &name, bool structAlignment = true);

// The notes the writer would carry for a module and its side table (what the reader gives
// back after a round trip).
PrintNotes notesOfModule(const llvm::Module &module, const ModuleSideTable &side);

// The part of a data-layout string that LLVM 14 accepts: the components it refuses are
// left out.
std::string acceptedDataLayout(const std::string &layout);

// Replaces the dialect's memory intrinsics (llvm.memcpy.i32 and the like, with alignment and
// volatile operands) by LLVM 14's, the alignment becoming parameter attributes; calls that
// LLVM's form cannot take are left as they are. The notes follow the new calls.
void upgradeIntrinsics(llvm::Module &module, PrintNotes &notes);

// Prints the module as textual IR that llvm-as-14 reads, with the notes as comments.
void printModule(const llvm::Module &module, const PrintNotes &notes, llvm::raw_ostream &out);

} // namespace bitcode
