// The writers of the blocks of a bitcode file, called by the module writer.
#pragma once

#include "lib/Bitcode/Writer/BitstreamWriter.h"
#include "lib/Bitcode/Writer/ValueEnumerator.h"

#include <string>

namespace llvm {
class Function;
class Instruction;
class Value;
class GlobalValue;
} // namespace llvm

namespace bitcode {

// Code tables.
unsigned linkageCode(Linkage linkage);
unsigned visibilityCode(unsigned visibility);
unsigned castCode(unsigned opcode);
unsigned binaryOpCode(unsigned opcode);
// Optimisation flags of a binary operation (instruction or constant expression).
uint64_t optimisationFlags(const llvm::Value &operation);
// Signed operand: v*2 for v >= 0, (-v)*2+1 for v < 0, modulo 2^64.
uint64_t signedOperand(int64_t value);
// Bit length of a number: 0 for 0, 3 for 4 to 7.
unsigned bitLength(uint64_t value);

// Block-info abbreviations and symbol tables.
void writeAbbreviationInfoBlock(const ValueEnumerator &enumerator, BitstreamWriter &stream);
// Names of a module (global values) or of a function (arguments, blocks, instructions);
// names, when given, holds the name of each value of named.
void writeValueNamesBlock(const std::vector<const llvm::Value *> &named,
                          const ValueEnumerator &enumerator, BitstreamWriter &stream,
                          const std::vector<std::string_view> *names = nullptr);
void writeTypeNamesBlock(const ValueEnumerator &enumerator, BitstreamWriter &stream);

// Constants.
void writeConstantsBlock(size_t first, size_t end, const ValueEnumerator &enumerator,
                         BitstreamWriter &stream, bool moduleLevel);
void writeModuleLevelConstants(const ValueEnumerator &enumerator, BitstreamWriter &stream);

// Metadata.
void writeModuleMetadata(const ValueEnumerator &enumerator, BitstreamWriter &stream);
void writeMetadataKinds(BitstreamWriter &stream);
void writeMetadataAttachments(const llvm::Function &function, const ValueEnumerator &enumerator,
                              BitstreamWriter &stream);

// Function blocks.
void writeFunctionBlock(const llvm::Function &function, ValueEnumerator &enumerator,
                        BitstreamWriter &stream);

} // namespace bitcode
