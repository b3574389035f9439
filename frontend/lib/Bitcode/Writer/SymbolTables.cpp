// The block-info block with the standard abbreviations of the value symbol table,
// constants and function blocks, and the value and type symbol tables.
#include "lib/Bitcode/BitcodeCodes.h"
#include "lib/Bitcode/BitcodeInternalError.h"
#include "lib/Bitcode/Writer/WriterParts.h"

#include <llvm/IR/BasicBlock.h>

using namespace llvm;

namespace bitcode {

void writeAbbreviationInfoBlock(const ValueEnumerator &enumerator, BitstreamWriter &stream) {
  using Op = AbbreviationOperand;
  unsigned tw = bitLength(enumerator.types().size());
  struct Entry {
    unsigned block;
    unsigned number;
    Abbreviation abbreviation;
  };
  const Entry entries[] = {
      {VALUE_SYMTAB_BLOCK_ID, 4, {Op::fixed(3), Op::vbr(8), Op::array(), Op::fixed(8)}},
      {VALUE_SYMTAB_BLOCK_ID,
       5,
       {Op::literal(VST_CODE_ENTRY), Op::vbr(8), Op::array(), Op::fixed(7)}},
      {VALUE_SYMTAB_BLOCK_ID,
       6,
       {Op::literal(VST_CODE_ENTRY), Op::vbr(8), Op::array(), Op::char6()}},
      {VALUE_SYMTAB_BLOCK_ID,
       7,
       {Op::literal(VST_CODE_BBENTRY), Op::vbr(8), Op::array(), Op::char6()}},
      {CONSTANTS_BLOCK_ID, 4, {Op::literal(CST_CODE_SETTYPE), Op::fixed(tw)}},
      {CONSTANTS_BLOCK_ID, 5, {Op::literal(CST_CODE_INTEGER), Op::vbr(8)}},
      {CONSTANTS_BLOCK_ID,
       6,
       {Op::literal(CST_CODE_CE_CAST), Op::fixed(4), Op::fixed(tw), Op::vbr(8)}},
      {CONSTANTS_BLOCK_ID, 7, {Op::literal(CST_CODE_NULL)}},
      {FUNCTION_BLOCK_ID,
       4,
       {Op::literal(FUNC_CODE_INST_LOAD), Op::vbr(6), Op::vbr(4), Op::fixed(1), Op::fixed(1),
        Op::fixed(1)}},
      {FUNCTION_BLOCK_ID,
       5,
       {Op::literal(FUNC_CODE_INST_BINOP), Op::vbr(6), Op::vbr(6), Op::fixed(4)}},
      {FUNCTION_BLOCK_ID,
       6,
       {Op::literal(FUNC_CODE_INST_BINOP), Op::vbr(6), Op::vbr(6), Op::fixed(4), Op::fixed(7)}},
      {FUNCTION_BLOCK_ID,
       7,
       {Op::literal(FUNC_CODE_INST_CAST), Op::vbr(6), Op::fixed(tw), Op::fixed(4)}},
      {FUNCTION_BLOCK_ID, 8, {Op::literal(FUNC_CODE_INST_RET)}},
      {FUNCTION_BLOCK_ID, 9, {Op::literal(FUNC_CODE_INST_RET), Op::vbr(6)}},
      {FUNCTION_BLOCK_ID, 10, {Op::literal(FUNC_CODE_INST_UNREACHABLE)}},
  };
  stream.enterBlock(BLOCKINFO_BLOCK_ID, 2);
  stream.selectNoBlockInfoTarget();
  for (const Entry &entry : entries) {
    unsigned number = stream.defineBlockInfoAbbreviation(
        entry.block, std::make_shared<Abbreviation>(entry.abbreviation));
    QK_BC_CHECK(number == entry.number, "Unexpected abbrev ordering!");
  }
  stream.exitBlock();
}

namespace {
enum VstAbbreviation : unsigned {
  VST_ENTRY_8 = 4,
  VST_ENTRY_7 = 5,
  VST_ENTRY_6 = 6,
  VST_BBENTRY_6 = 7
};
}

void writeValueNamesBlock(const std::vector<const Value *> &named,
                          const ValueEnumerator &enumerator, BitstreamWriter &stream,
                          const std::vector<std::string_view> *names) {
  if (named.empty())
    return;
  stream.enterBlock(VALUE_SYMTAB_BLOCK_ID, 4);
  std::vector<uint64_t> values;
  values.reserve(32);
  std::string own;
  for (size_t i = 0; i < named.size(); ++i) {
    const Value *value = named[i];
    if (names == nullptr)
      own = enumerator.ir().valueName(*value);
    std::string_view name = names ? (*names)[i] : std::string_view(own);
    bool char6 = true, sevenBit = true;
    for (char c : name) {
      if (char6)
        char6 = BitstreamWriter::isChar6(c);
      if (static_cast<unsigned char>(c) >= 128) {
        sevenBit = false;
        break;
      }
    }
    unsigned code = VST_CODE_ENTRY, abbreviation = VST_ENTRY_8;
    if (isa<BasicBlock>(value)) {
      code = VST_CODE_BBENTRY;
      if (char6)
        abbreviation = VST_BBENTRY_6;
    } else if (char6) {
      abbreviation = VST_ENTRY_6;
    } else if (sevenBit) {
      abbreviation = VST_ENTRY_7;
    }
    values.push_back(enumerator.valueId(value));
    stream.emitRecordWithText(code, values, name, abbreviation);
    values.clear();
  }
  stream.exitBlock();
}

void writeTypeNamesBlock(const ValueEnumerator &enumerator, BitstreamWriter &stream) {
  auto names = enumerator.ir().typeNames();
  if (names.empty())
    return;
  using Op = AbbreviationOperand;
  stream.enterBlock(TYPE_SYMTAB_BLOCK_ID, 3);
  unsigned abbreviation = stream.defineAbbreviation(std::make_shared<Abbreviation>(
      Abbreviation{Op::literal(TST_CODE_ENTRY), Op::fixed(bitLength(enumerator.types().size())),
                   Op::array(), Op::fixed(7)}));
  std::vector<uint64_t> values;
  for (auto &[name, type] : names) {
    bool sevenBit = true;
    values.push_back(enumerator.typeId(type));
    for (char c : name) {
      values.push_back(static_cast<unsigned char>(c));
      sevenBit = sevenBit && static_cast<unsigned char>(c) < 128;
    }
    stream.emitRecord(TST_CODE_ENTRY, values, sevenBit ? abbreviation : 0);
    values.clear();
  }
  stream.exitBlock();
}

} // namespace bitcode
