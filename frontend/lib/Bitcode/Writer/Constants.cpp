// The constants blocks: module-level constants and the constants of each function.
#include "lib/Bitcode/BitcodeCodes.h"
#include "lib/Bitcode/BitcodeInternalError.h"
#include "lib/Bitcode/Writer/WriterParts.h"

#include <cstdint>

#include <llvm/ADT/DenseMap.h>
#include <llvm/IR/Constants.h>
#include <llvm/IR/InlineAsm.h>
#include <llvm/IR/Instruction.h>
#include <llvm/IR/Operator.h>

using namespace llvm;

namespace bitcode {
namespace {

// These ids are positions, not names: they must match the order in which the abbreviations are
// registered. Ids 4 to 7 have to come from the block info for this block; 8 to 11 are the four
// that writeConstantsBlock defines at module level, and exist only there.
enum ConstantAbbreviation : unsigned {
  CONSTANTS_UNABBREVIATED = 0,
  CONSTANTS_SETTYPE_ABBREV = 4,
  CONSTANTS_INTEGER_ABBREV = 5,
  CONSTANTS_CE_CAST_ABBREV = 6,
  CONSTANTS_AGGREGATE_ABBREV = 8,
  CONSTANTS_STRING_ABBREV = 9,
  CONSTANTS_CSTRING_7_ABBREV = 10,
  CONSTANTS_CSTRING_6_ABBREV = 11,
};

// The length goes first because an inline assembly record holds two texts in a row. Characters are
// sign-extended, unlike the bytes of emitRecordWithText: byte 0xC3 becomes -61 as a 64-bit value.
void pushText(std::vector<uint64_t> &values, const std::string &text) {
  values.push_back(text.size());
  for (char c : text)
    values.push_back(static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(c))));
}

void pushFloat(std::vector<uint64_t> &values, const ConstantFP &constant) {
  APInt bits = constant.getValueAPF().bitcastToAPInt();
  switch (constant.getType()->getTypeID()) {
  case Type::FloatTyID:
  case Type::DoubleTyID:
    // The bit pattern is stored, not the number: float 1.0 gives 0x3F800000.
    values.push_back(bits.getZExtValue());
    return;
  case Type::X86_FP80TyID: {
    // Words of the 80-bit pattern: significand in word 0, sign and exponent in word 1.
    uint64_t significand = bits.getRawData()[0];
    uint64_t signExponent = bits.getRawData()[1] & 0xFFFF;
    // The first operand holds the top 64 of the 80 bits, the second the low 16. For 1.0, sign and
    // exponent are 0x3FFF and the significand is 0x8000000000000000, giving 0x3FFF800000000000 and
    // 0.
    values.push_back((signExponent << 48) | (significand >> 16));
    values.push_back(significand & 0xFFFF);
    return;
  }
  case Type::FP128TyID:
  case Type::PPC_FP128TyID:
    values.push_back(bits.getRawData()[0]);
    values.push_back(bits.getRawData()[1]);
    return;
  default:
    QK_BC_FAIL("Unknown FP type!");
  }
}

// The bytes of a string array: where a data array keeps them, else gathered into copied.
StringRef stringArrayBytes(const Constant &array, std::string &copied) {
  // The result points either into the constant or into copied, so the caller must keep copied
  // alive and unchanged while using it.
  if (const auto *data = dyn_cast<ConstantDataArray>(&array))
    return data->getRawDataValues();
  for (const Use &element : array.operands())
    copied.push_back(static_cast<char>(cast<ConstantInt>(element.get())->getZExtValue()));
  return copied;
}

// A C string's abbreviation at module level: char6 when every byte is a char6 character, 7
// bits when every byte is below 128, else none.
unsigned stringAbbreviation(StringRef bytes) {
  // Empty input keeps both flags true and gets the char6 abbreviation. "hi_1" also fits char6,
  // while "hi there" drops to 7 bits because of the space.
  bool char6 = true, sevenBit = true;
  for (char c : bytes) {
    char6 = char6 && BitstreamWriter::isChar6(c);
    sevenBit = sevenBit && static_cast<unsigned char>(c) < 128;
  }
  return char6 ? CONSTANTS_CSTRING_6_ABBREV
         : sevenBit ? CONSTANTS_CSTRING_7_ABBREV
                    : CONSTANTS_UNABBREVIATED;
}

// Record of a constant expression; the abbreviation is set for casts only.
unsigned constantExpressionRecord(const ConstantExpr &expr, const ValueEnumerator &enumerator,
                                  std::vector<uint64_t> &values, unsigned &abbreviation) {
  // Operands are appended to values, which the caller passes in empty; the return value is the
  // record code. Ids come from the enumerator, so operands must have been enumerated before.
  unsigned opcode = expr.getOpcode();
  auto value = [&](unsigned i) { return enumerator.valueId(expr.getOperand(i)); };
  auto type = [&](const Value *v) { return enumerator.typeId(v->getType()); };
  if (expr.isCast()) {
    values.push_back(castCode(opcode));
    // The source type is stored because the record's own type, set by SETTYPE, is the destination.
    values.push_back(type(expr.getOperand(0)));
    values.push_back(value(0));
    abbreviation = CONSTANTS_CE_CAST_ABBREV;
    return CST_CODE_CE_CAST;
  }
  switch (opcode) {
  case Instruction::GetElementPtr:
    // Each operand, the base pointer included, becomes a type and id pair, so a GEP with two
    // indices has six operands in the record.
    for (const Use &op : expr.operands()) {
      values.push_back(type(op.get()));
      values.push_back(enumerator.valueId(op.get()));
    }
    return cast<GEPOperator>(expr).isInBounds() ? CST_CODE_CE_INBOUNDS_GEP : CST_CODE_CE_GEP;
  case Instruction::Select:
    values.insert(values.end(), {value(0), value(1), value(2)});
    return CST_CODE_CE_SELECT;
  case Instruction::ExtractElement:
    values.insert(values.end(), {type(expr.getOperand(0)), value(0), value(1)});
    return CST_CODE_CE_EXTRACTELT;
  case Instruction::InsertElement:
    values.insert(values.end(), {value(0), value(1), value(2)});
    return CST_CODE_CE_INSERTELT;
  // LLVM keeps the shuffle mask outside the operand list; the constant form of the mask needs a
  // value id of its own.
  case Instruction::ShuffleVector:
    values.insert(values.end(),
                  {value(0), value(1), enumerator.valueId(expr.getShuffleMaskForBitcode())});
    return CST_CODE_CE_SHUFFLEVEC;
  case Instruction::ICmp:
  case Instruction::FCmp:
    // The operand type is recorded because the result type of a comparison does not reveal it.
    values.insert(values.end(),
                  {type(expr.getOperand(0)), value(0), value(1), expr.getPredicate()});
    return CST_CODE_CE_CMP;
  default:
    QK_BC_CHECK(expr.getNumOperands() == 2, "Unknown constant expr!");
    values.insert(values.end(), {binaryOpCode(opcode), value(0), value(1)});
    // The flags operand is present only when non-zero, so a binary operation has three or four
    // operands.
    if (uint64_t flags = optimisationFlags(expr))
      values.push_back(flags);
    return CST_CODE_CE_BINOP;
  }
}

} // namespace

// Writes the enumerator's values from first up to but not including end as one block. Values of
// one type should lie together, since each change of type costs a SETTYPE record.
void writeConstantsBlock(size_t first, size_t end, const ValueEnumerator &enumerator,
                         BitstreamWriter &stream, bool moduleLevel) {
  // An empty range writes no block at all.
  if (first == end)
    return;
  stream.enterBlock(CONSTANTS_BLOCK_ID, 4);
  if (moduleLevel) {
    using Op = AbbreviationOperand;
    // The order of these four calls fixes ids 8 to 11; a new definition has to go after them or
    // the enum must change too.
    auto define = [&](Abbreviation abbreviation) {
      stream.defineAbbreviation(std::make_shared<Abbreviation>(std::move(abbreviation)));
    };
    // Element ids are written in a fixed width that holds any number up to end: with end = 8 that
    // is 4 bits. A larger id that does not fit fails in emitFixed.
    define({Op::literal(CST_CODE_AGGREGATE), Op::array(), Op::fixed(bitLength(end))});
    define({Op::literal(CST_CODE_STRING), Op::array(), Op::fixed(8)});
    define({Op::literal(CST_CODE_CSTRING), Op::array(), Op::fixed(7)});
    define({Op::literal(CST_CODE_CSTRING), Op::array(), Op::char6()});
  }

  // One buffer serves all records and must be empty at the start of each iteration; branches that
  // write their record themselves leave it untouched.
  std::vector<uint64_t> values;
  values.reserve(64);
  const Type *currentType = nullptr;
  for (size_t i = first; i < end; ++i) {
    const Value *value = enumerator.values()[i].first;
    // LLVM types are unique within a context, so comparing pointers is enough. The initial null
    // makes the first value emit its SETTYPE.
    if (value->getType() != currentType) {
      values.push_back(enumerator.typeId(value->getType()));
      stream.emitRecord(CST_CODE_SETTYPE, values, CONSTANTS_SETTYPE_ABBREV);
      values.clear();
      currentType = value->getType();
    }
    unsigned code = 0, abbreviation = 0;
    // Null for inline assembly, which is a Value but not a Constant; the later branches allow for
    // that.
    const auto *constant = dyn_cast<Constant>(value);
    if (const auto *assembly = dyn_cast<InlineAsm>(value)) {
      code = CST_CODE_INLINEASM;
      values.push_back(assembly->hasSideEffects() ? 1 : 0);
      pushText(values, assembly->getAsmString());
      pushText(values, assembly->getConstraintString());
    } else if (constant && constant->isNullValue()) {
      // Tested before the kinds below, so integer 0, +0.0, null pointers and all-zero aggregates
      // share this record without operands. -0.0 is not a null value and goes on to the float
      // branch.
      code = CST_CODE_NULL;
    } else if (isa_and_nonnull<UndefValue>(constant)) {
      // PoisonValue derives from UndefValue, so poison is written as undef too.
      code = CST_CODE_UNDEF;
    } else if (const auto *integer = dyn_cast_or_null<ConstantInt>(constant)) {
      const APInt &bits = integer->getValue();
      if (bits.getBitWidth() <= 64) {
        code = CST_CODE_INTEGER;
        // Narrow integers are sign-extended first: an i8 of 255 is -1 and is stored as 3.
        values.push_back(signedOperand(bits.getSExtValue()));
        abbreviation = CONSTANTS_INTEGER_ABBREV;
      } else {
        code = CST_CODE_WIDE_INTEGER;
        // Leading zero words are dropped and the lowest word comes first. An i128 of 2 to the
        // power 64 has 65 active bits, hence two words, 0 and 1, stored as 0 and 2.
        unsigned words = (bits.getActiveBits() + 63) / 64;
        for (unsigned w = 0; w < words; ++w)
          values.push_back(signedOperand(static_cast<int64_t>(bits.getRawData()[w])));
      }
    } else if (const auto *real = dyn_cast_or_null<ConstantFP>(constant)) {
      code = CST_CODE_FLOAT;
      pushFloat(values, *real);
    } else if (constant && IRAccess::isStringArray(*constant)) {
      // The bytes are written from where the array keeps them: a large literal costs no
      // list of operands.
      std::string copied;
      StringRef bytes = stringArrayBytes(*constant, copied);
      // Only the last zero byte is implied by the C string code. Zeros inside the text remain as
      // ordinary bytes.
      bool cString = !bytes.empty() && bytes.back() == 0;
      if (cString)
        bytes = bytes.drop_back();
      code = cString ? CST_CODE_CSTRING : CST_CODE_STRING;
      // Inside a function the id stays 0, unabbreviated, because ids 9 to 11 are not defined
      // there.
      if (moduleLevel)
        abbreviation = !cString ? CONSTANTS_STRING_ABBREV : stringAbbreviation(bytes);
      stream.emitRecordWithText(code, values, bytes, abbreviation);
      continue;
    } else if (const auto *data = dyn_cast_or_null<ConstantDataSequential>(constant)) {
      // String arrays were handled above, though many are data sequences too. Here each element is
      // written as the id of its constant, not as raw data.
      code = CST_CODE_AGGREGATE;
      if (moduleLevel)
        abbreviation = CONSTANTS_AGGREGATE_ABBREV;
      // Integer elements: each value's id is found once (the two highest values are the
      // map's own marks, and are found each time).
      bool integers = data->getElementType()->isIntegerTy();
      DenseMap<uint64_t, uint64_t> ids;
      stream.emitRecordWithElements(
          code, data->getNumElements(),
          [&](size_t i) -> uint64_t {
            unsigned at = static_cast<unsigned>(i);
            // Elements that are not integers get the highest value as a marker, which sends them
            // past the map to a direct lookup.
            uint64_t bits = integers ? data->getElementAsInteger(at) : UINT64_MAX;
            if (bits >= UINT64_MAX - 1)
              return enumerator.valueId(data->getElementAsConstant(at));
            // The 0 is a placeholder, replaced at once for a new key. An i8 array of 1000 elements
            // thus needs far fewer than 1000 enumerator lookups.
            auto found = ids.try_emplace(bits, 0);
            if (found.second)
              found.first->second = enumerator.valueId(data->getElementAsConstant(at));
            return found.first->second;
          },
          abbreviation);
      continue;
    } else if (constant && isa<ConstantAggregate>(constant)) {
      code = CST_CODE_AGGREGATE;
      for (const Constant *element : IRAccess::constantOperands(*constant))
        values.push_back(enumerator.valueId(element));
      if (moduleLevel)
        abbreviation = CONSTANTS_AGGREGATE_ABBREV;
    } else if (const auto *expr = dyn_cast_or_null<ConstantExpr>(constant)) {
      code = constantExpressionRecord(*expr, enumerator, values, abbreviation);
    } else {
      // Global values end up here as well, so a range must not contain any.
      QK_BC_FAIL("Unknown constant!");
    }
    stream.emitRecord(code, values, abbreviation);
    values.clear();
  }
  stream.exitBlock();
}

// Starts at the first value that is not a global and takes everything after it, which relies on
// the enumerator listing all globals first. With globals only, no block is written.
void writeModuleLevelConstants(const ValueEnumerator &enumerator, BitstreamWriter &stream) {
  const auto &values = enumerator.values();
  for (size_t i = 0; i < values.size(); ++i)
    if (!isa<GlobalValue>(values[i].first)) {
      writeConstantsBlock(i, values.size(), enumerator, stream, true);
      return;
    }
}

} // namespace bitcode
