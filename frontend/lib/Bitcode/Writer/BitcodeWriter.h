// The front end's bitcode writer: writes one LLVM module, with the converter's side table,
// as the bitcode file the code generator reads.
#pragma once

#include "lib/Bitcode/ModuleSideTable.h"
#include "lib/Bitcode/Writer/BitstreamWriter.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace llvm {
class Module;
}

namespace bitcode {

// Packs the whole file in memory and writes it to `out` in one write. A failed check
// throws BitcodeInternalError before anything is written.
void writeBitcodeFile(const llvm::Module &module, const ModuleSideTable &side, std::ostream &out);
// The packed file in pieces, to be written out one after the other: no copy of the whole.
BitcodeBytes writeBitcodePieces(const llvm::Module &module, const ModuleSideTable &side);
// The same, deleting each function body once its block is written (the module keeps the
// declarations): for a caller that has no further use for the bodies.
BitcodeBytes writeBitcodePiecesReleasingBodies(llvm::Module &module, const ModuleSideTable &side);
// The packed file as bytes (the magic and one module block).
std::vector<uint8_t> writeBitcodeBuffer(const llvm::Module &module, const ModuleSideTable &side);

} // namespace bitcode
