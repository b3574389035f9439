// The module writer: the file's framing, the order of the module block, the attribute
// block, the type block and the module-level records.
#include "lib/Bitcode/Writer/BitcodeWriter.h"

#include "lib/Bitcode/BitcodeCodes.h"
#include "lib/Bitcode/BitcodeInternalError.h"
#include "lib/Bitcode/Writer/WriterParts.h"

#include <llvm/ADT/StringMap.h>
#include <llvm/IR/DerivedTypes.h>
#include <llvm/IR/Module.h>

#include <map>

using namespace llvm;

namespace bitcode {
namespace {

// Emits one value per character, sign-extended to 32 bits: byte 0xE9 becomes 0xFFFFFFE9. The cast
// through signed char keeps this the same on platforms where plain char is unsigned.
void writeStringRecord(unsigned code, const std::string &text, unsigned abbreviation,
                       BitstreamWriter &stream) {
  std::vector<uint32_t> values;
  for (char c : text)
    values.push_back(static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c))));
  stream.emitRecord(code, values, abbreviation);
}

// Stores a power of two as its logarithm plus one, which leaves 0 free for "no alignment": 1 gives
// 1 and 16 gives 5.
unsigned alignmentCode(uint64_t alignment) {
  return alignment == 0 ? 0 : bitLength(alignment);
}

// Each list becomes one record of alternating index and word, so slots (0, 32) and (1, 4) give 0,
// 32, 1, 4. The records keep the enumerator's order, because function records refer to a list by
// number. With no lists the block is left out entirely.
void writeAttributeBlock(const ValueEnumerator &enumerator, BitstreamWriter &stream) {
  if (enumerator.attributeLists().empty())
    return;
  stream.enterBlock(PARAMATTR_BLOCK_ID, 3);
  std::vector<uint64_t> values;
  for (const AttributeSlots &slots : enumerator.attributeLists()) {
    for (auto [index, word] : slots)
      values.push_back(index), values.push_back(word);
    stream.emitRecord(PARAMATTR_CODE_ENTRY, values);
    values.clear();
  }
  stream.exitBlock();
}

// Writes one record per type in the enumerator's order; other records name a type by its typeId,
// so this order must not change. The abbreviations defined first must match, operand for operand,
// the values pushed in the switch below.
void writeTypeBlock(const ValueEnumerator &enumerator, BitstreamWriter &stream) {
  const IRAccess &ir = enumerator.ir();
  // Decides whether struct records carry an alignment operand. The abbreviation and the record
  // both test it, and they must agree or the operands after it shift by one.
  bool withAlignment = !ir.side().useLlvmGcc;
  // Width of a type id field: five types give 3 bits.
  unsigned tw = bitLength(enumerator.types().size());
  stream.enterBlock(TYPE_BLOCK_ID, 4);
  using Op = AbbreviationOperand;
  // The address space is the literal 0, which takes no bits in the record, so pointers into other
  // address spaces cannot use this abbreviation.
  unsigned pointerAbbrev = stream.defineAbbreviation(std::make_shared<Abbreviation>(
      Abbreviation{Op::literal(TYPE_CODE_POINTER), Op::fixed(tw), Op::literal(0)}));
  unsigned functionAbbrev = stream.defineAbbreviation(std::make_shared<Abbreviation>(Abbreviation{
      Op::literal(TYPE_CODE_FUNCTION), Op::fixed(1), Op::literal(0), Op::array(), Op::fixed(tw)}));
  auto structAbbreviation =
      std::make_shared<Abbreviation>(Abbreviation{Op::literal(TYPE_CODE_STRUCT), Op::fixed(1)});
  if (withAlignment)
    structAbbreviation->add(Op::fixed(4));
  // The element list goes last because an array takes up all the remaining operands of a record.
  structAbbreviation->add(Op::array()).add(Op::fixed(tw));
  unsigned structAbbrev = stream.defineAbbreviation(structAbbreviation);
  unsigned arrayAbbrev = stream.defineAbbreviation(std::make_shared<Abbreviation>(
      Abbreviation{Op::literal(TYPE_CODE_ARRAY), Op::vbr(8), Op::fixed(tw)}));

  // The count comes before the types so that a reader can size its table first.
  std::vector<uint64_t> values{enumerator.types().size()};
  stream.emitRecord(TYPE_CODE_NUMENTRY, values);
  values.clear();
  for (auto &[type, count] : enumerator.types()) {
    // Abbreviation 0 means the record is written unabbreviated; the cases without a matching
    // abbreviation leave it so.
    unsigned code = 0, abbreviation = 0;
    switch (type->getTypeID()) {
    case Type::VoidTyID:
      code = TYPE_CODE_VOID;
      break;
    case Type::FloatTyID:
      code = TYPE_CODE_FLOAT;
      break;
    case Type::DoubleTyID:
      code = TYPE_CODE_DOUBLE;
      break;
    case Type::X86_FP80TyID:
      code = TYPE_CODE_X86_FP80;
      break;
    case Type::FP128TyID:
      code = TYPE_CODE_FP128;
      break;
    case Type::PPC_FP128TyID:
      code = TYPE_CODE_PPC_FP128;
      break;
    case Type::LabelTyID:
      code = TYPE_CODE_LABEL;
      break;
    case Type::IntegerTyID:
      code = TYPE_CODE_INTEGER;
      values.push_back(cast<IntegerType>(type)->getBitWidth());
      break;
    case Type::PointerTyID: {
      auto *pointer = cast<PointerType>(type);
      // The record needs a pointee type id, which an opaque pointer does not have.
      QK_BC_CHECK(!pointer->isOpaque(), "Unknown type!");
      code = TYPE_CODE_POINTER;
      values.push_back(enumerator.typeId(pointer->getNonOpaquePointerElementType()));
      values.push_back(pointer->getAddressSpace());
      if (pointer->getAddressSpace() == 0)
        abbreviation = pointerAbbrev;
      break;
    }
    case Type::FunctionTyID: {
      auto *function = cast<FunctionType>(type);
      code = TYPE_CODE_FUNCTION;
      values.push_back(function->isVarArg());
      // Fills the place of the abbreviation's literal 0, between the vararg flag and the return
      // type. A non-vararg function whose return type is 2 and parameter type is 5 gives 0, 0, 2,
      // 5.
      values.push_back(0);
      values.push_back(enumerator.typeId(function->getReturnType()));
      for (Type *param : function->params())
        values.push_back(enumerator.typeId(param));
      abbreviation = functionAbbrev;
      break;
    }
    case Type::StructTyID: {
      auto *structType = cast<StructType>(type);
      // A struct without a body has no packed flag, alignment or elements to write, so its record
      // is the code alone.
      if (structType->isOpaque()) {
        code = TYPE_CODE_OPAQUE;
        break;
      }
      code = TYPE_CODE_STRUCT;
      values.push_back(structType->isPacked());
      if (withAlignment)
        values.push_back(ir.structAlignment(*structType));
      for (Type *element : structType->elements())
        values.push_back(enumerator.typeId(element));
      abbreviation = structAbbrev;
      break;
    }
    case Type::ArrayTyID: {
      auto *array = cast<ArrayType>(type);
      code = TYPE_CODE_ARRAY;
      values.push_back(array->getNumElements());
      values.push_back(enumerator.typeId(array->getElementType()));
      abbreviation = arrayAbbrev;
      break;
    }
    case Type::FixedVectorTyID: {
      auto *vector = cast<FixedVectorType>(type);
      code = TYPE_CODE_VECTOR;
      values.push_back(vector->getNumElements());
      values.push_back(enumerator.typeId(vector->getElementType()));
      break;
    }
    // Types with no case above, such as half or scalable vectors, stop the writing here.
    default:
      QK_BC_FAIL("Unknown type!");
    }
    stream.emitRecord(code, values, abbreviation);
    values.clear();
  }
  stream.exitBlock();
}

// Names come first, then globals, functions and aliases. Section and collector numbers must be
// known before the records that use them, and readers of LLVM bitcode number global values in
// record order, so the three loops have to keep their sequence.
void writeModuleInfo(const ValueEnumerator &enumerator, BitstreamWriter &stream) {
  const IRAccess &ir = enumerator.ir();
  const Module &module = ir.module();
  for (const std::string &library : ir.side().dependentLibraries)
    writeStringRecord(MODULE_CODE_DEPLIB, library, 0, stream);
  if (!module.getTargetTriple().empty())
    writeStringRecord(MODULE_CODE_TRIPLE, module.getTargetTriple(), 0, stream);
  std::string layout = ir.dataLayout();
  if (!layout.empty())
    writeStringRecord(MODULE_CODE_DATALAYOUT, layout, 0, stream);
  if (!module.getModuleInlineAsm().empty())
    writeStringRecord(MODULE_CODE_ASM, module.getModuleInlineAsm(), 0, stream);

  // Section numbers in order of first use; looked up without copying the names.
  StringMap<unsigned> sections;
  std::map<std::string, unsigned> collectors;
  // Gives 0 for an object without a section; real section numbers start at 1.
  auto sectionId = [&](const GlobalObject &object) -> unsigned {
    if (!object.hasSection())
      return 0;
    auto it = sections.find(object.getSection());
    return it == sections.end() ? 0 : it->second;
  };
  // Writes a section's name the first time it is met and gives it the next number. Objects in
  // sections "a", "b" and "a" produce two name records, and the third object shares number 1.
  auto noteSection = [&](const GlobalObject &object) {
    if (!object.hasSection())
      return;
    StringRef section = object.getSection();
    if (sections.count(section))
      return;
    writeStringRecord(MODULE_CODE_SECTIONNAME, section.str(), 0, stream);
    // Taken before the insertion, which would change the size.
    unsigned number = static_cast<unsigned>(sections.size() + 1);
    sections.try_emplace(section, number);
  };
  uint64_t maxAlignment = 0;
  unsigned maxGlobalType = 0;
  for (const GlobalVariable &global : module.globals()) {
    maxAlignment = std::max<uint64_t>(maxAlignment, global.getAlignment());
    maxGlobalType = std::max(maxGlobalType, enumerator.typeId(global.getType()));
    noteSection(global);
  }
  // Has to run before the abbreviation below is built, since functions can add sections and raise
  // the largest alignment, and both set field widths there.
  for (const Function &function : module) {
    maxAlignment = std::max<uint64_t>(maxAlignment, function.getAlignment());
    noteSection(function);
    if (function.hasGC() && !collectors.count(function.getGC())) {
      writeStringRecord(MODULE_CODE_GCNAME, function.getGC(), 0, stream);
      collectors.emplace(function.getGC(), static_cast<unsigned>(collectors.size() + 1));
    }
  }

  unsigned globalAbbrev = 0;
  if (!module.global_empty()) {
    using Op = AbbreviationOperand;
    auto abbreviation = std::make_shared<Abbreviation>(
        Abbreviation{Op::literal(MODULE_CODE_GLOBALVAR), Op::fixed(bitLength(maxGlobalType)),
                     Op::fixed(1), Op::vbr(6), Op::fixed(3)});
    // The field holds the alignment code, not the alignment: a maximum of 16 has code 5 and needs
    // 3 bits. If nothing is aligned, a literal 0 saves the field altogether, and each global then
    // pushes exactly that 0. The section field works the same way.
    abbreviation->add(maxAlignment == 0 ? Op::literal(0)
                                        : Op::fixed(bitLength(alignmentCode(maxAlignment))));
    abbreviation->add(sections.empty() ? Op::literal(0) : Op::fixed(bitLength(sections.size())));
    globalAbbrev = stream.defineAbbreviation(abbreviation);
  }

  std::vector<uint64_t> values;
  for (const GlobalVariable &global : module.globals()) {
    values.push_back(enumerator.typeId(global.getType()));
    values.push_back(global.isConstant() ? 1 : 0);
    // Shifted by one so that 0 can mean "no initializer": value id 6 is written as 7.
    values.push_back(global.hasInitializer() ? enumerator.valueId(global.getInitializer()) + 1 : 0);
    values.push_back(linkageCode(ir.linkage(global)));
    values.push_back(alignmentCode(global.getAlignment()));
    values.push_back(sectionId(global));
    unsigned abbreviation = globalAbbrev;
    // Visibility and the thread-local flag are extra operands that the abbreviation has no room
    // for, so such a global is written unabbreviated. The others end after the section number.
    if (global.isThreadLocal() || global.getVisibility() != GlobalValue::DefaultVisibility) {
      values.push_back(visibilityCode(global.getVisibility()));
      values.push_back(global.isThreadLocal() ? 1 : 0);
      abbreviation = 0;
    }
    stream.emitRecord(MODULE_CODE_GLOBALVAR, values, abbreviation);
    values.clear();
  }
  for (const Function &function : module) {
    values.push_back(enumerator.typeId(function.getType()));
    values.push_back(function.getCallingConv());
    // Tells a reader whether to expect a body. The function blocks follow later in this same
    // module order, which is how LLVM readers pair them with these records.
    values.push_back(function.isDeclaration() ? 1 : 0);
    values.push_back(linkageCode(ir.linkage(function)));
    values.push_back(enumerator.attributeListId(ir.attributeSlots(function)));
    values.push_back(alignmentCode(function.getAlignment()));
    values.push_back(sectionId(function));
    values.push_back(visibilityCode(function.getVisibility()));
    // The lookup finds an entry because the loop over functions above numbered the collector of
    // every function that has one.
    values.push_back(function.hasGC() ? collectors[function.getGC()] : 0);
    stream.emitRecord(MODULE_CODE_FUNCTION, values);
    values.clear();
  }
  for (const GlobalAlias &alias : module.aliases()) {
    values.push_back(enumerator.typeId(alias.getType()));
    values.push_back(enumerator.valueId(alias.getAliasee()));
    values.push_back(linkageCode(ir.linkage(alias)));
    values.push_back(visibilityCode(alias.getVisibility()));
    stream.emitRecord(MODULE_CODE_ALIAS, values);
    values.clear();
  }
}

// With `released` (the module `ir` reads), each function body is deleted once its block is
// written: the file grows while the module shrinks.
void writeModuleBlock(const IRAccess &ir, BitstreamWriter &stream, Module *released) {
  stream.enterBlock(MODULE_BLOCK_ID, 3);
  ValueEnumerator enumerator(ir);
  writeAbbreviationInfoBlock(enumerator, stream);
  writeAttributeBlock(enumerator, stream);
  writeTypeBlock(enumerator, stream);
  writeModuleInfo(enumerator, stream);
  writeModuleLevelConstants(enumerator, stream);
  writeModuleMetadata(enumerator, stream);
  writeMetadataKinds(stream);
  // Done after the module-level constants and metadata are written and before the first function
  // block. A result of -1 means no record is needed; otherwise the record states how many values
  // are kept.
  int kept = enumerator.dropTrailingAggregates();
  if (kept != -1) {
    std::vector<uint64_t> values{static_cast<uint64_t>(kept)};
    stream.emitRecord(MODULE_CODE_PURGEVALS, values);
  }
  if (released != nullptr) {
    for (Function &function : *released)
      if (!function.isDeclaration()) {
        writeFunctionBlock(function, enumerator, stream);
        // Besides dropping the blocks, deleteBody makes the linkage external and the function a
        // declaration. That does no harm here, as writeModuleInfo has already written both facts,
        // and the function stays in the module's list, so the loop can go on.
        function.deleteBody();
      }
  } else {
    for (const Function &function : ir.module())
      if (!function.isDeclaration())
        writeFunctionBlock(function, enumerator, stream);
  }
  writeTypeNamesBlock(enumerator, stream);
  std::vector<const Value *> named;
  // Names are read after the bodies may have been deleted, which works because deleteBody leaves a
  // function's name in place.
  for (const GlobalValue &global : ir.module().global_values())
    if (ir.hasValueName(global))
      named.push_back(&global);
  writeValueNamesBlock(named, enumerator, stream);
  stream.exitBlock();
}

} // namespace

// `released` is either null or the same module as `module`, passed again without const so that its
// bodies can be deleted.
static BitcodeBytes writePieces(const Module &module, const ModuleSideTable &side, Module *released) {
  BitcodeBytes buffer;
  {
    BitstreamWriter stream(buffer);
    // The signature is the bytes 0x42 0x43 0xC0 0xDE. Bits fill each byte from the low end, so the
    // nibble 0x0 followed by 0xC makes 0xC0, and 0xE followed by 0xD makes 0xDE.
    stream.emitFixed('B', 8);
    stream.emitFixed('C', 8);
    stream.emitFixed(0x0, 4);
    stream.emitFixed(0xC, 4);
    stream.emitFixed(0xE, 4);
    stream.emitFixed(0xD, 4);
    IRAccess ir(module, side);
    writeModuleBlock(ir, stream, released);
  }
  return buffer;
}

BitcodeBytes writeBitcodePieces(const Module &module, const ModuleSideTable &side) {
  return writePieces(module, side, nullptr);
}

// Afterwards the functions of `module` are all declarations, so a caller that still needs the
// bodies should use writeBitcodePieces.
BitcodeBytes writeBitcodePiecesReleasingBodies(Module &module, const ModuleSideTable &side) {
  return writePieces(module, side, &module);
}

std::vector<uint8_t> writeBitcodeBuffer(const Module &module, const ModuleSideTable &side) {
  return writeBitcodePieces(module, side).toVector();
}

// Writes piece by piece, without first joining them into one vector. `out` should be opened in
// binary mode, since newline translation would change the bytes.
void writeBitcodeFile(const Module &module, const ModuleSideTable &side, std::ostream &out) {
  BitcodeBytes buffer = writeBitcodePieces(module, side);
  for (size_t i = 0; i < buffer.pieceCount(); ++i)
    out.write(reinterpret_cast<const char *>(buffer.pieceData(i)),
              static_cast<std::streamsize>(buffer.pieceLength(i)));
  out.flush();
}

} // namespace bitcode
