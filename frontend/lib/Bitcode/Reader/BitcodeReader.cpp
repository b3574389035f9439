// Rebuilds an LLVM 14 module from the records of a bitcode file. Every number in a record
// is checked before it is used, so a malformed file ends in BitcodeReadError, never in an
// LLVM assertion.
#include "lib/Bitcode/Reader/BitcodeReader.h"

#include "lib/Bitcode/BitcodeCodes.h"

#include <llvm/ADT/APFloat.h>
#include <llvm/IR/Constants.h>
#include <llvm/IR/DebugInfoMetadata.h>
#include <llvm/IR/DerivedTypes.h>
#include <llvm/IR/InlineAsm.h>
#include <llvm/IR/Instructions.h>
#include <llvm/IR/LLVMContext.h>
#include <llvm/IR/Metadata.h>
#include <llvm/IR/Module.h>

#include <algorithm>
#include <functional>
#include <set>

using namespace llvm;

namespace bitcode {
namespace {

// Turns a parsed bitstream into an LLVM module. readBitcode parses the bytes into a tree of blocks
// and records, and a one-use ModuleBuilder collects the type names and then goes through the
// module block in file order. Records refer to types, values and metadata by position, so the
// order of appending to types_, values_ and metadata_ must match the file's numbering; a
// function's own values are cut off again after its body. References to later values or metadata
// get placeholders, replaced when the definition arrives. What LLVM cannot hold goes into notes_.
[[noreturn]] void fail(const std::string &message) {
  throw BitcodeReadError(message);
}

// This is a function, not a macro, so the condition and the message are both evaluated on every
// call, even when the check holds. An expression used to build the message must therefore be valid
// in both cases.
void need(bool condition, const std::string &message) {
  if (!condition)
    fail(message);
}

// Each value contributes its low byte. The end is clamped to the record, and a start beyond the
// end gives an empty string, so text(values, 1) on a record holding just a number yields an empty
// name.
std::string text(const RecordValues &values, size_t from = 0, size_t to = SIZE_MAX) {
  std::string s;
  to = std::min(to, values.size());
  for (size_t i = from; i < to; ++i)
    s += static_cast<char>(values[i] & 0xFF);
  return s;
}

// Sign-rotated: the low bit is the sign; "-0" stands for the most negative value.
int64_t decodeSigned(uint64_t v) {
  // Needs its own case because 1 >> 1 is 0, and negating that would give 0. Otherwise 6 gives 3
  // and 7 gives -3; the shifted value fits in 63 bits, so the negation cannot overflow.
  if (v == 1)
    return INT64_MIN;
  return (v & 1) ? -static_cast<int64_t>(v >> 1) : static_cast<int64_t>(v >> 1);
}

// The record's operand at i, or a read error naming the record.
struct Operands {
  // Held by reference, so an Operands object must not outlive its record.
  const StreamRecord &record;
  const char *what;
  // Cursor of pop and more. Access through at leaves it alone, so the two styles can be mixed on
  // one record, as the switch and phi cases do with size.
  size_t next = 0;
  uint64_t at(size_t i) const {
    need(i < record.values.size(), std::string("too few operands in ") + what + " record");
    return record.values[i];
  }
  uint64_t pop() { return at(next++); }
  bool more() const { return next < record.values.size(); }
  size_t size() const { return record.values.size(); }
};

// The codes are not the numbers of the Linkage enum: weak is 1 here and 2 there. Codes 5 and 6
// have no linkage of their own in LLVM 14 and become external plus a flag. Both flags are cleared
// first, so the caller may pass them uninitialised.
GlobalValue::LinkageTypes linkageOfCode(uint64_t code, bool &dllImport, bool &dllExport) {
  dllImport = dllExport = false;
  switch (code) {
  case 0:
    return GlobalValue::ExternalLinkage;
  case 1:
    return GlobalValue::WeakAnyLinkage;
  case 2:
    return GlobalValue::AppendingLinkage;
  case 3:
    return GlobalValue::InternalLinkage;
  case 4:
    return GlobalValue::LinkOnceAnyLinkage;
  case 5:
    dllImport = true;
    return GlobalValue::ExternalLinkage;
  case 6:
    dllExport = true;
    return GlobalValue::ExternalLinkage;
  case 7:
    return GlobalValue::ExternalWeakLinkage;
  default:
    fail("invalid linkage code " + std::to_string(code));
  }
}

// The code is the base-two logarithm plus one, which leaves 0 free for "no alignment". Code 1 is 1
// byte, code 5 is 16 bytes, and the largest accepted code, 30, is 2^29 bytes.
MaybeAlign alignmentOfCode(uint64_t code) {
  need(code <= 30, "invalid alignment code " + std::to_string(code));
  return code == 0 ? MaybeAlign() : MaybeAlign(uint64_t(1) << (code - 1));
}

// Types whose values may be loaded, stored, passed through a phi or represented by a placeholder.
// An opaque struct is excluded because its contents are unknown.
bool isValueType(Type *type) {
  return !type->isVoidTy() && !type->isFunctionTy() && !type->isLabelTy() &&
         !type->isMetadataTy() && !(type->isStructTy() && cast<StructType>(type)->isOpaque());
}

// Serves one file: build moves module_ and notes_ out. A failed check throws from wherever it
// stands and nothing is rolled back, so after an exception the builder can only be destroyed.
class ModuleBuilder {
public:
  ModuleBuilder(LLVMContext &context, const std::string &name, bool structAlignment)
      : context_(context), module_(std::make_unique<Module>(name, context)),
        hasStructAlignment_(structAlignment) {}

  ~ModuleBuilder() {
    // After a refused file: the module goes first, then the placeholders it used.
    module_.reset();
    // A placeholder belongs to no function, so forward_ is its sole owner. After a complete read
    // the map is empty and module_ has been moved out, which makes the destructor do nothing.
    for (auto &[id, placeholder] : forward_)
      delete placeholder;
  }

  ReadModule build(const StreamBlock &root) {
    need(root.blocks.size() == 1 && root.blocks[0].id == MODULE_BLOCK_ID,
         "the file does not hold exactly one module block");
    readModuleBlock(root.blocks[0]);
    ReadModule result;
    result.module = std::move(module_);
    result.notes = std::move(notes_);
    return result;
  }

private:
  // Types.
  Type *typeAt(uint64_t id) {
    // Types are built on demand, so a record may refer to a type with a higher number. typeDone_
    // decides, not types_: a named struct can have an entry in types_ before its body is set.
    need(id < typeRecords_.size(), "type number " + std::to_string(id) + " out of range");
    if (!typeDone_[id])
      buildTypes(static_cast<size_t>(id));
    return types_[id];
  }

  // A named struct reached through a pointer before its own record (a struct that points
  // to itself, or two that point to each other): the pointer takes the named type at
  // once, and the struct's record sets its body when it is built.
  Type *pointeeAt(uint64_t id) {
    need(id < typeRecords_.size(), "type number " + std::to_string(id) + " out of range");
    // The struct gets no body here and is not marked done. readTypeBlock asks for every type
    // number, so the body is set before the type block is finished.
    if (!types_[id] && isNamedStruct(id))
      types_[id] = StructType::create(context_, typeName(id));
    return types_[id] ? types_[id] : typeAt(id);
  }

  // The number must have been range-checked by the caller. An unnamed struct does not qualify
  // because LLVM identifies it by its members, so it cannot exist before they are known.
  bool isNamedStruct(uint64_t id) const {
    return typeRecords_[id]->code == TYPE_CODE_STRUCT && !typeName(id).empty();
  }

  // The type records a record refers to that must be built before it: all but the named
  // structs it points to.
  std::vector<uint64_t> typeDependencies(size_t id) const {
    const StreamRecord &r = *typeRecords_[id];
    Operands ops{r, "type"};
    size_t first = 0, last = 0; // the operands [first, last) that name types
    // A code without a case keeps the empty range [0, 0): it refers to no other type.
    switch (r.code) {
    case TYPE_CODE_POINTER:
      // A pointee number out of range is kept as a dependency on purpose, so that the loop below
      // meets it and refuses the record. A pointer to a named struct has no dependency, which is
      // what lets recursive structs be built.
      if (ops.at(0) >= typeRecords_.size() || !isNamedStruct(ops.at(0)))
        first = 0, last = 1;
      break;
    case TYPE_CODE_FUNCTION:
      // Called for its check alone: the result type must be present. Operand 0 is the variadic
      // flag, operand 2 the result, and the parameters follow.
      ops.at(2);
      first = 2, last = ops.size();
      break;
    case TYPE_CODE_STRUCT:
      // Skips the packed flag and, when the file has it, the alignment. A record too short for
      // these leaves the range empty here and is refused by buildType.
      first = hasStructAlignment_ ? 2 : 1, last = ops.size();
      break;
    case TYPE_CODE_ARRAY:
    case TYPE_CODE_VECTOR:
      first = 1, last = 2;
      break;
    }
    std::vector<uint64_t> dependencies;
    for (size_t i = first; i < last; ++i) {
      need(ops.at(i) < typeRecords_.size(), "type number " + std::to_string(ops.at(i)) + " out of range");
      dependencies.push_back(ops.at(i));
    }
    return dependencies;
  }

  // Builds a type after the types it is made of, with a stack of its own: types nest as
  // deeply as the front end writes them, whatever the depth of the host stack. Structs held
  // by value deeper than the converter writes them are refused.
  void buildTypes(size_t root) {
    struct Pending {
      size_t id;
      std::vector<uint64_t> dependencies;
      size_t next = 0;
    };
    std::vector<Pending> stack;
    auto push = [&](size_t id) {
      // Meeting a type that is still on the stack means it needs itself to be complete, for
      // example an array whose element type is the array. A struct pointing to itself does not get
      // here, since the pointer leaves the named struct out of its dependencies.
      need(!typeInProgress_[id], "type " + std::to_string(id) + " is defined through itself");
      typeInProgress_[id] = true;
      stack.push_back({id, typeDependencies(id)});
    };
    push(root);
    while (!stack.empty()) {
      Pending &top = stack.back();
      if (top.next < top.dependencies.size()) {
        // push may reallocate the stack and leave top dangling. The number is therefore copied and
        // next advanced beforehand, and the loop starts over afterwards without touching top.
        uint64_t dependency = top.dependencies[top.next++];
        if (!typeDone_[dependency])
          push(static_cast<size_t>(dependency));
        continue;
      }
      size_t id = top.id;
      unsigned code = typeRecords_[id]->code;
      // Counts nesting by value. Pointers and functions stay at 0, arrays and vectors take over
      // the depth of their element, and a struct adds one to its deepest member. For struct { [4 x
      // struct { i32 }] } the depths are i32 0, inner struct 1, array 1, outer struct 2.
      if (code != TYPE_CODE_POINTER && code != TYPE_CODE_FUNCTION) {
        for (uint64_t dependency : top.dependencies)
          structNesting_[id] = std::max(structNesting_[id], structNesting_[dependency]);
        if (code == TYPE_CODE_STRUCT)
          need(++structNesting_[id] <= kMaxStructNesting, "types nested too deeply");
      }
      stack.pop_back();
      // All dependencies are done by now, so the typeAt calls in buildType return at once and do
      // not start a nested buildTypes.
      buildType(id);
      typeInProgress_[id] = false;
      typeDone_[id] = true;
    }
  }

  // One type record, the types it is made of built already.
  void buildType(size_t id) {
    const StreamRecord &r = *typeRecords_[id];
    Operands ops{r, "type"};
    Type *type = nullptr;
    switch (r.code) {
    case TYPE_CODE_VOID:
      type = Type::getVoidTy(context_);
      break;
    case TYPE_CODE_FLOAT:
      type = Type::getFloatTy(context_);
      break;
    case TYPE_CODE_DOUBLE:
      type = Type::getDoubleTy(context_);
      break;
    case TYPE_CODE_X86_FP80:
      type = Type::getX86_FP80Ty(context_);
      break;
    case TYPE_CODE_FP128:
      type = Type::getFP128Ty(context_);
      break;
    case TYPE_CODE_PPC_FP128:
      type = Type::getPPC_FP128Ty(context_);
      break;
    case TYPE_CODE_LABEL:
      type = Type::getLabelTy(context_);
      break;
    case TYPE_CODE_OPAQUE:
      // The name may be empty. If the context already has a struct of that name, LLVM adds a
      // suffix to the new one.
      type = StructType::create(context_, typeName(id));
      break;
    case TYPE_CODE_INTEGER: {
      uint64_t width = ops.at(0);
      need(width >= IntegerType::MIN_INT_BITS && width <= IntegerType::MAX_INT_BITS,
           "invalid integer width");
      type = IntegerType::get(context_, static_cast<unsigned>(width));
      break;
    }
    case TYPE_CODE_POINTER: {
      // Goes through pointeeAt, not typeAt, because the pointee may be a named struct that is
      // still being built further down the stack. An address space left out of the record is 0.
      Type *pointee = pointeeAt(ops.at(0));
      uint64_t space = ops.size() > 1 ? ops.at(1) : 0;
      need(PointerType::isValidElementType(pointee) && space < (1u << 23), "invalid pointer type");
      type = PointerType::get(pointee, static_cast<unsigned>(space));
      break;
    }
    case TYPE_CODE_FUNCTION: {
      bool varArg = ops.at(0) != 0;
      Type *result = typeAt(ops.at(2));
      need(FunctionType::isValidReturnType(result), "invalid function result type");
      std::vector<Type *> params;
      for (size_t i = 3; i < ops.size(); ++i) {
        params.push_back(typeAt(ops.at(i)));
        need(FunctionType::isValidArgumentType(params.back()), "invalid parameter type");
      }
      type = FunctionType::get(result, params, varArg);
      break;
    }
    case TYPE_CODE_STRUCT: {
      size_t first = hasStructAlignment_ ? 2 : 1;
      need(ops.size() >= first, "too few operands in struct type record");
      StructType *named = nullptr;
      if (!typeName(id).empty()) {
        // A pointer built earlier may already have created the struct. It must be reused: a second
        // one would leave that pointer aimed at a struct that never gets its body.
        named = types_[id] ? cast<StructType>(types_[id]) : StructType::create(context_, typeName(id));
        types_[id] = named; // members may point back to it
      }
      std::vector<Type *> elements;
      for (size_t i = first; i < ops.size(); ++i) {
        elements.push_back(typeAt(ops.at(i)));
        need(StructType::isValidElementType(elements.back()), "invalid struct member type");
      }
      bool packed = ops.at(0) != 0;
      StructType *structType = named;
      if (named)
        named->setBody(elements, packed);
      else
        structType = StructType::get(context_, elements, packed);
      // An alignment of 0 is left out of the notes, so an absent entry and a zero in the file mean
      // the same.
      if (hasStructAlignment_ && ops.at(1))
        notes_.structAlignments[structType] = static_cast<unsigned>(ops.at(1));
      // LLVM asks recursively whether a struct has a size and keeps the answer: asked in
      // build order, inner structs first, no question goes deeper than one level.
      structType->isSized();
      type = structType;
      break;
    }
    case TYPE_CODE_ARRAY:
    case TYPE_CODE_VECTOR: {
      uint64_t count = ops.at(0);
      Type *element = typeAt(ops.at(1));
      if (r.code == TYPE_CODE_ARRAY) {
        need(ArrayType::isValidElementType(element), "invalid array element type");
        type = ArrayType::get(element, count);
      } else {
        // The upper bound keeps the cast to unsigned below from cutting the count; arrays take the
        // full 64-bit count.
        need(count > 0 && count <= 0xFFFFFFFF && FixedVectorType::isValidElementType(element),
             "invalid vector type");
        type = FixedVectorType::get(element, static_cast<unsigned>(count));
      }
      break;
    }
    default:
      fail("unknown type record " + std::to_string(r.code));
    }
    types_[id] = type;
  }

  // An empty result means the type has no name, and the callers treat it so: an empty name in the
  // symbol table has the same effect as no entry.
  std::string typeName(size_t id) const {
    auto it = typeNames_.find(id);
    return it == typeNames_.end() ? std::string() : it->second;
  }

  void readTypeBlock(const StreamBlock &block) {
    need(typeRecords_.empty(), "more than one type block");
    size_t declared = 0;
    bool seenCount = false;
    for (const StreamRecord &r : block.records) {
      if (r.code == TYPE_CODE_NUMENTRY) {
        // The count record is optional, and it takes no type number itself. Its value is bounded
        // by the number of records before it is narrowed, and later has to match exactly.
        need(r.values.size() == 1 && r.values[0] <= block.records.size(), "invalid type count");
        declared = static_cast<size_t>(r.values[0]);
        seenCount = true;
        continue;
      }
      // Keeps a pointer into the parsed tree, so the tree must live as long as the builder reads
      // types.
      typeRecords_.push_back(&r);
    }
    need(!seenCount || declared == typeRecords_.size(),
         "type count does not match the type records");
    types_.assign(typeRecords_.size(), nullptr);
    typeInProgress_.assign(typeRecords_.size(), false);
    typeDone_.assign(typeRecords_.size(), false);
    structNesting_.assign(typeRecords_.size(), 0);
    // Builds types that nothing refers to as well, so that a malformed one is refused and each
    // struct created early through a pointer receives its body.
    for (size_t i = 0; i < typeRecords_.size(); ++i)
      typeAt(i);
  }

  // Values.
  size_t valueCount() const { return values_.size(); }

  // Tries four cases in turn: a value already there, a constant of the current block that is not
  // built yet, a reference to a later value of the current function, and otherwise an error. A
  // null expected type accepts any type for the first two, but a later value needs one.
  Value *valueAt(uint64_t id, Type *expected) {
    if (id < values_.size() && values_[id]) {
      Value *v = values_[id];
      need(!expected || v->getType() == expected,
           "value " + std::to_string(id) + " has the wrong type");
      return v;
    }
    if (id < values_.size() && pendingConstant(id))
      return buildConstant(static_cast<size_t>(id), expected);
    // A number below values_.size() whose slot is empty, and which is not a pending constant,
    // fails here too. valueLimit_ stops numbers that the function's records could never reach.
    need(inFunction_ && id >= values_.size() && id < valueLimit_,
         "value number " + std::to_string(id) + " out of range");
    need(expected && isValueType(expected), "forward reference without a type");
    auto it = forward_.find(id);
    if (it != forward_.end()) {
      need(it->second->getType() == expected, "forward reference with two types");
      return it->second;
    }
    // An Argument without a parent function can be used as an operand of any value type.
    // readFunctionBlock replaces and deletes it when the value with this number is defined; all
    // uses up to then share the one placeholder.
    auto *placeholder = new Argument(expected);
    forward_[id] = placeholder;
    return placeholder;
  }

  // A reference to a later function value yields an Argument placeholder, which is not a Constant,
  // so it is refused here rather than ending up inside a constant.
  Constant *constantAt(uint64_t id, Type *expected) {
    Value *v = valueAt(id, expected);
    auto *c = dyn_cast<Constant>(v);
    need(c != nullptr, "value " + std::to_string(id) + " is not a constant");
    return c;
  }

  // The first comparison keeps the subtraction from wrapping. The slot can be read because
  // readConstantsBlock enlarges values_ before it builds anything, and once a block is finished
  // constantRecords_ is empty and nothing is pending.
  bool pendingConstant(uint64_t id) const {
    return id >= constantBase_ && id - constantBase_ < constantRecords_.size() && !values_[id];
  }

  // Constants are built on first use, so that forward references within a block resolve.
  Value *buildConstant(size_t id, Type *expected) {
    size_t k = id - constantBase_;
    // The flag is still set if makeConstant comes back to the same number through its operands,
    // which turns an endless recursion into a read error.
    need(!constantInProgress_[k], "constant " + std::to_string(id) + " is defined through itself");
    // Constants, unlike types, are built by recursion on the host stack, so their depth is
    // limited: 999 levels pass and the 1000th is refused.
    need(++constantDepth_ < 1000, "constants nested too deeply");
    constantInProgress_[k] = true;
    auto &[type, record] = constantRecords_[k];
    need(!expected || expected == type, "constant " + std::to_string(id) + " has the wrong type");
    Value *v = makeConstant(type, *record);
    // The record is interpreted by its code, and some LLVM factory calls derive the result type
    // from the operands. The comparison with the type announced by the set-type record catches a
    // mismatch before the value gets its number.
    need(v->getType() == type, "constant record does not give a value of its type");
    values_[id] = v;
    constantInProgress_[k] = false;
    --constantDepth_;
    return v;
  }

  // Operands that name other constants go through constantAt, so building one constant may build
  // others of the block first. The checks ahead of the LLVM calls are needed because those calls
  // assert on bad input.
  Value *makeConstant(Type *type, const StreamRecord &r) {
    Operands ops{r, "constant"};
    switch (r.code) {
    case CST_CODE_NULL:
      need(isValueType(type), "null of a type without values");
      return Constant::getNullValue(type);
    case CST_CODE_UNDEF:
      need(isValueType(type), "undefined value of a type without values");
      return UndefValue::get(type);
    case CST_CODE_INTEGER:
      // Integers of up to 64 bits come as one sign-rotated word: for an i32 the operand 7 is -3.
      // Wider types use the wide record.
      need(type->isIntegerTy() && type->getIntegerBitWidth() <= 64,
           "integer record of a non-integer type");
      return ConstantInt::getSigned(cast<IntegerType>(type), decodeSigned(ops.at(0)));
    case CST_CODE_WIDE_INTEGER: {
      need(type->isIntegerTy() && ops.size() >= 1, "wide integer record of a non-integer type");
      unsigned width = type->getIntegerBitWidth();
      // Words come lowest first, each sign-rotated on its own. An i65 or i128 may have two, since
      // (65 + 63) / 64 and (128 + 63) / 64 are both 2. Fewer words are accepted, and the missing
      // high ones become zero.
      need(ops.size() <= (width + 63) / 64, "wide integer record with too many words");
      std::vector<uint64_t> words;
      for (uint64_t w : r.values)
        words.push_back(static_cast<uint64_t>(decodeSigned(w)));
      return ConstantInt::get(context_, APInt(width, words));
    }
    case CST_CODE_FLOAT:
      return makeFloat(type, ops);
    case CST_CODE_AGGREGATE: {
      std::vector<Constant *> elements;
      if (auto *s = dyn_cast<StructType>(type)) {
        // The element types are not in the record; they come from the aggregate type, and
        // constantAt holds the operands to them. The count has to match exactly, without any
        // filling up.
        need(!s->isOpaque() && ops.size() == s->getNumElements(),
             "aggregate record does not fit its struct");
        for (size_t i = 0; i < ops.size(); ++i)
          elements.push_back(constantAt(ops.at(i), s->getElementType(static_cast<unsigned>(i))));
        return ConstantStruct::get(s, elements);
      }
      if (auto *a = dyn_cast<ArrayType>(type)) {
        need(ops.size() == a->getNumElements(), "aggregate record does not fit its array");
        for (size_t i = 0; i < ops.size(); ++i)
          elements.push_back(constantAt(ops.at(i), a->getElementType()));
        return ConstantArray::get(a, elements);
      }
      if (auto *v = dyn_cast<FixedVectorType>(type)) {
        need(ops.size() == v->getNumElements(), "aggregate record does not fit its vector");
        for (size_t i = 0; i < ops.size(); ++i)
          elements.push_back(constantAt(ops.at(i), v->getElementType()));
        return ConstantVector::get(elements);
      }
      fail("aggregate record of a scalar type");
    }
    case CST_CODE_STRING:
    case CST_CODE_CSTRING: {
      auto *a = dyn_cast<ArrayType>(type);
      need(a && a->getElementType()->isIntegerTy(8),
           "string record of a type that is not an i8 array");
      const std::vector<uint8_t> *bytes = r.values.bytes();
      need(bytes != nullptr, "string byte out of range");
      bool cString = r.code == CST_CODE_CSTRING;
      // The C-string form leaves the final NUL out of the record but counts it in the array type:
      // two bytes fit [3 x i8] there, and [2 x i8] in the plain form.
      need(bytes->size() + cString == a->getNumElements(), "string record does not fit its array");
      if (!cString)
        return ConstantDataArray::get(context_, *bytes);
      std::vector<uint8_t> withNul;
      withNul.reserve(bytes->size() + 1);
      withNul.assign(bytes->begin(), bytes->end());
      withNul.push_back(0);
      return ConstantDataArray::get(context_, withNul);
    }
    case CST_CODE_CE_BINOP: {
      unsigned opcode = binaryOpcode(ops.at(0), type);
      Constant *l = constantAt(ops.at(1), type), *rr = constantAt(ops.at(2), type);
      // Missing flags mean 0. binaryFlags gives the bits in the positions LLVM uses for wrap and
      // exact flags, so they are handed on unchanged.
      return ConstantExpr::get(opcode, l, rr, binaryFlags(opcode, ops.size() > 3 ? ops.at(3) : 0));
    }
    case CST_CODE_CE_CAST: {
      Constant *op = constantAt(ops.at(2), typeAt(ops.at(1)));
      unsigned opcode = castOpcodeFor(ops.at(0), op->getType(), type);
      // Checked beforehand because getCast asserts on a pair of types that the opcode does not
      // allow.
      need(CastInst::castIsValid(static_cast<Instruction::CastOps>(opcode), op->getType(), type),
           "invalid cast");
      return ConstantExpr::getCast(opcode, op, type);
    }
    case CST_CODE_CE_GEP:
    case CST_CODE_CE_INBOUNDS_GEP: {
      // The record is a list of (type, value) pairs: the first is the base pointer, the rest are
      // indices. At least one pair is needed because operands[0] is read without a further test.
      need(ops.size() >= 2 && ops.size() % 2 == 0, "malformed address computation record");
      std::vector<Constant *> operands;
      for (size_t i = 0; i < ops.size(); i += 2)
        operands.push_back(constantAt(ops.at(i + 1), typeAt(ops.at(i))));
      auto *pointer = dyn_cast<PointerType>(operands[0]->getType());
      need(pointer && !pointer->isOpaque(), "address computation on a non-pointer");
      Type *source = pointer->getNonOpaquePointerElementType();
      std::vector<Constant *> indices(operands.begin() + 1, operands.end());
      checkIndices(source, ArrayRef<Value *>(reinterpret_cast<Value *const *>(indices.data()),
                                             indices.size()));
      return ConstantExpr::getGetElementPtr(source, operands[0], indices,
                                            r.code == CST_CODE_CE_INBOUNDS_GEP);
    }
    case CST_CODE_CE_SELECT: {
      // The record gives no type for the condition, so any is taken and then tested. A vector of
      // i1 is allowed here, while the select instruction takes a single i1.
      Constant *c = constantAt(ops.at(0), nullptr);
      need(c->getType()->isIntOrIntVectorTy(1), "select condition is not i1");
      return ConstantExpr::getSelect(c, constantAt(ops.at(1), type), constantAt(ops.at(2), type));
    }
    case CST_CODE_CE_EXTRACTELT: {
      Type *vt = typeAt(ops.at(0));
      need(vt->isVectorTy() && cast<VectorType>(vt)->getElementType() == type,
           "malformed extract-element record");
      return ConstantExpr::getExtractElement(constantAt(ops.at(1), vt),
                                             constantAt(ops.at(2), nullptr));
    }
    case CST_CODE_CE_INSERTELT: {
      need(type->isVectorTy(), "insert-element of a non-vector");
      Constant *index = constantAt(ops.at(2), nullptr);
      need(index->getType()->isIntegerTy(), "vector index is not an integer");
      return ConstantExpr::getInsertElement(
          constantAt(ops.at(0), type),
          constantAt(ops.at(1), cast<VectorType>(type)->getElementType()), index);
    }
    case CST_CODE_CE_SHUFFLEVEC:
      fail("shuffle-vector constant expressions are not supported by this reader");
    case CST_CODE_CE_CMP: {
      // The operand type is written out because the constant's own type is just the i1 or vector
      // of i1 that a comparison yields.
      Type *operandType = typeAt(ops.at(0));
      Constant *l = constantAt(ops.at(1), operandType), *rr = constantAt(ops.at(2), operandType);
      unsigned predicate = checkPredicate(ops.at(3), operandType);
      need(type == CmpInst::makeCmpResultType(operandType), "comparison of the wrong result type");
      return ConstantExpr::getCompare(static_cast<unsigned short>(predicate), l, rr);
    }
    case CST_CODE_INLINEASM: {
      auto *pointer = dyn_cast<PointerType>(type);
      need(pointer && !pointer->isOpaque() &&
               pointer->getNonOpaquePointerElementType()->isFunctionTy(),
           "inline assembler of a type that is not a function pointer");
      // Operand 0 is the side-effect flag, read at the end. After it come two texts, each a length
      // followed by that many bytes.
      size_t i = 1;
      auto readText = [&]() {
        uint64_t length = ops.at(i++);
        // Comparing with what is left, instead of adding i and length, avoids an overflow for a
        // huge length. The subtraction cannot wrap, since at has just accepted i - 1.
        need(length <= ops.size() - i, "inline assembler text longer than its record");
        std::string s = text(r.values, i, i + length);
        i += length;
        return s;
      };
      // The two initialisers run from left to right, so the assembler text is read before the
      // constraints. For the record 1, 3, n, o, p, 0 the first call takes operands 2 to 4 and
      // leaves i at 5; the second reads length 0 and gives empty constraints.
      std::string assembly = readText(), constraints = readText();
      auto *fnType = cast<FunctionType>(pointer->getNonOpaquePointerElementType());
      need(InlineAsm::Verify(fnType, constraints),
           "inline assembler constraints do not fit its type");
      return InlineAsm::get(fnType, assembly, constraints, ops.at(0) != 0);
    }
    default:
      fail("unknown constant record " + std::to_string(r.code));
    }
  }

  Value *makeFloat(Type *type, Operands &ops) {
    switch (type->getTypeID()) {
    case Type::FloatTyID:
      need(ops.at(0) <= 0xFFFFFFFF, "float pattern wider than 32 bits");
      return ConstantFP::get(context_, APFloat(APFloat::IEEEsingle(), APInt(32, ops.at(0))));
    case Type::DoubleTyID:
      return ConstantFP::get(context_, APFloat(APFloat::IEEEdouble(), APInt(64, ops.at(0))));
    case Type::X86_FP80TyID: {
      uint64_t first = ops.at(0), second = ops.at(1);
      need(second <= 0xFFFF, "malformed x86_fp80 pattern");
      // The first operand holds the upper 64 bits and the second the lower 16, while APInt wants
      // the low word first. For 1.0 the operands are 0x3FFF800000000000 and 0, which become the
      // words 0x8000000000000000 and 0x3FFF.
      uint64_t words[2] = {(first << 16) | second, first >> 48};
      return ConstantFP::get(context_, APFloat(APFloat::x87DoubleExtended(), APInt(80, words)));
    }
    case Type::FP128TyID:
    case Type::PPC_FP128TyID: {
      // Both 128-bit formats store their two words in the order APInt expects, low word first, so
      // nothing is rearranged.
      uint64_t words[2] = {ops.at(0), ops.at(1)};
      const fltSemantics &s = type->isFP128Ty() ? APFloat::IEEEquad() : APFloat::PPCDoubleDouble();
      return ConstantFP::get(context_, APFloat(s, APInt(128, words)));
    }
    default:
      fail("floating-point record of a non-floating-point type");
    }
  }

  unsigned binaryOpcode(uint64_t code, Type *type) {
    // One code serves both families: the signed division and remainder codes mean the
    // floating-point operation on floating-point operands. Vectors go by their element type.
    bool fp = type->isFPOrFPVectorTy();
    bool integer = type->isIntOrIntVectorTy();
    need(fp || integer, "binary operation on a type that is neither integer nor floating point");
    unsigned opcode;
    switch (code) {
    case BINOP_ADD:
      opcode = fp ? Instruction::FAdd : Instruction::Add;
      break;
    case BINOP_SUB:
      opcode = fp ? Instruction::FSub : Instruction::Sub;
      break;
    case BINOP_MUL:
      opcode = fp ? Instruction::FMul : Instruction::Mul;
      break;
    case BINOP_UDIV:
      opcode = Instruction::UDiv;
      break;
    case BINOP_SDIV:
      opcode = fp ? Instruction::FDiv : Instruction::SDiv;
      break;
    case BINOP_UREM:
      opcode = Instruction::URem;
      break;
    case BINOP_SREM:
      opcode = fp ? Instruction::FRem : Instruction::SRem;
      break;
    case BINOP_SHL:
      opcode = Instruction::Shl;
      break;
    case BINOP_LSHR:
      opcode = Instruction::LShr;
      break;
    case BINOP_ASHR:
      opcode = Instruction::AShr;
      break;
    case BINOP_AND:
      opcode = Instruction::And;
      break;
    case BINOP_OR:
      opcode = Instruction::Or;
      break;
    case BINOP_XOR:
      opcode = Instruction::Xor;
      break;
    default:
      fail("unknown binary operation code " + std::to_string(code));
    }
    bool fpOpcode = opcode == Instruction::FAdd || opcode == Instruction::FSub ||
                    opcode == Instruction::FMul || opcode == Instruction::FDiv ||
                    opcode == Instruction::FRem;
    // Codes such as unsigned division, shifts and bitwise operations set an integer opcode
    // whatever the operand type is. On a double, the code for unsigned division gives UDiv, so
    // fpOpcode is false while fp is true, and the record is refused.
    need(fpOpcode == fp, "integer operation on floating-point operands");
    return opcode;
  }

  // Add, subtract and multiply keep both bits. Signed division keeps bit 0 alone, so flags 2 on it
  // become 0. Any other opcode, the floating-point ones included, must come without flags.
  static unsigned binaryFlags(unsigned opcode, uint64_t flags) {
    need(flags <= 3, "invalid operation flags");
    if (opcode == Instruction::Add || opcode == Instruction::Sub || opcode == Instruction::Mul)
      return static_cast<unsigned>(flags);
    if (opcode == Instruction::SDiv)
      return static_cast<unsigned>(flags & 1);
    need(flags == 0, "flags on an operation that has none");
    return 0;
  }

  static unsigned castOpcode(uint64_t code) {
    // Indexed by the file's cast code, so the order is fixed, and the limit of 12 below has to
    // stay equal to the number of entries.
    static const unsigned opcodes[] = {
        Instruction::Trunc,  Instruction::ZExt,     Instruction::SExt,     Instruction::FPToUI,
        Instruction::FPToSI, Instruction::UIToFP,   Instruction::SIToFP,   Instruction::FPTrunc,
        Instruction::FPExt,  Instruction::PtrToInt, Instruction::IntToPtr, Instruction::BitCast};
    need(code < 12, "unknown cast code " + std::to_string(code));
    return opcodes[code];
  }

  // The file's bitcast between pointers of two address spaces is LLVM 14's address-space cast.
  static unsigned castOpcodeFor(uint64_t code, Type *from, Type *to) {
    unsigned opcode = castOpcode(code);
    if (opcode == Instruction::BitCast && from->isPointerTy() && to->isPointerTy() &&
        from->getPointerAddressSpace() != to->getPointerAddressSpace())
      return Instruction::AddrSpaceCast;
    return opcode;
  }

  // The file uses LLVM's own predicate numbers: floating-point ones run from 0 to 15 and integer
  // ones from 32 to 41. The ranges do not overlap, so a predicate of the wrong family is refused.
  static unsigned checkPredicate(uint64_t predicate, Type *operandType) {
    if (operandType->isFPOrFPVectorTy())
      need(predicate <= CmpInst::LAST_FCMP_PREDICATE, "invalid floating-point predicate");
    else
      need(operandType->isIntOrIntVectorTy() || operandType->isPtrOrPtrVectorTy(),
           "comparison of this type");
    if (!operandType->isFPOrFPVectorTy())
      need(predicate >= CmpInst::FIRST_ICMP_PREDICATE && predicate <= CmpInst::LAST_ICMP_PREDICATE,
           "invalid integer predicate");
    return static_cast<unsigned>(predicate);
  }

  static void checkIndices(Type *source, ArrayRef<Value *> indices) {
    need(source->isSized() || indices.empty(), "address computation over an unsized type");
    for (Value *index : indices)
      need(index->getType()->isIntegerTy(), "address computation index is not an integer");
    Type *current = source;
    // Starts at 1 because index 0 steps over whole objects of the source type and does not change
    // the type. For { i32, [4 x i8] } with the indices 0, 1, 2 the current type goes from the
    // struct to [4 x i8] and then to i8.
    for (size_t i = 1; i < indices.size(); ++i) {
      if (auto *s = dyn_cast<StructType>(current)) {
        auto *c = dyn_cast<ConstantInt>(indices[i]);
        // The index selects the member and thereby the next type, so it must be a known i32
        // constant within the struct. Array and vector indices may be any integer value, since all
        // elements share one type.
        need(c && c->getType()->isIntegerTy(32) && c->getZExtValue() < s->getNumElements(),
             "invalid struct member index");
        current = s->getElementType(static_cast<unsigned>(c->getZExtValue()));
      } else if (auto *a = dyn_cast<ArrayType>(current)) {
        current = a->getElementType();
      } else if (auto *v = dyn_cast<FixedVectorType>(current)) {
        current = v->getElementType();
      } else {
        fail("address computation indexes into a scalar");
      }
    }
  }

  void readConstantsBlock(const StreamBlock &block) {
    // The block's first constant takes the next free value number. At module level that follows
    // the globals; in a function it follows the arguments.
    constantBase_ = values_.size();
    constantRecords_.clear();
    Type *current = nullptr;
    for (const StreamRecord &r : block.records) {
      // A set-type record applies to all constants up to the next one and takes no value number
      // itself.
      if (r.code == CST_CODE_SETTYPE) {
        need(r.values.size() == 1, "malformed set-type record");
        current = typeAt(r.values[0]);
        continue;
      }
      need(current != nullptr, "constant before its type");
      constantRecords_.emplace_back(current, &r);
    }
    // The slots must exist before the first constant is built: with them, a reference to a later
    // constant of the block is found to be pending and gets built, not taken for an unknown
    // number.
    values_.resize(values_.size() + constantRecords_.size(), nullptr);
    constantInProgress_.assign(constantRecords_.size(), false);
    // Constants that were built as operands of earlier ones already have their value and are
    // passed over.
    for (size_t k = 0; k < constantRecords_.size(); ++k)
      if (!values_[constantBase_ + k])
        buildConstant(constantBase_ + k, nullptr);
    // Ends the time in which pendingConstant can answer true.
    constantRecords_.clear();
  }

  // Module records.
  void readModuleBlock(const StreamBlock &block) {
    // Type names first: the type symbol table comes at the end of the block.
    for (const StreamBlock &sub : block.blocks)
      if (sub.id == TYPE_SYMTAB_BLOCK_ID)
        for (const StreamRecord &r : sub.records) {
          // The number is not compared with the type records, which have not been read yet; a name
          // for a number that does not exist is never looked up.
          need(r.code == TST_CODE_ENTRY && !r.values.empty(), "malformed type name record");
          typeNames_[r.values[0]] = text(r.values, 1);
        }
    size_t nextFunctionBody = 0;
    // The order list mixes records and nested blocks as they stood in the file. A record is given
    // by its index, a block by minus its index minus one: -1 is blocks[0], -3 is blocks[2].
    for (int entry : block.order) {
      if (entry >= 0) {
        readModuleRecord(block.records[static_cast<size_t>(entry)]);
        continue;
      }
      const StreamBlock &sub = block.blocks[static_cast<size_t>(-entry - 1)];
      switch (sub.id) {
      case BLOCKINFO_BLOCK_ID:
      case TYPE_SYMTAB_BLOCK_ID:
        break;
      case PARAMATTR_BLOCK_ID:
        for (const StreamRecord &r : sub.records) {
          need(r.code == PARAMATTR_CODE_ENTRY && r.values.size() % 2 == 0,
               "malformed attribute record");
          AttributeSlots slots;
          for (size_t i = 0; i < r.values.size(); i += 2) {
            need(r.values[i] <= 0xFFFFFFFF && r.values[i + 1] <= 0xFFFFFFFF,
                 "attribute value out of range");
            slots.emplace_back(static_cast<uint32_t>(r.values[i]),
                               static_cast<uint32_t>(r.values[i + 1]));
          }
          // Lists are referred to by position plus one, with 0 for none, so an empty record must
          // still be stored to keep the later numbers right.
          attributeLists_.push_back(slots);
        }
        break;
      case TYPE_BLOCK_ID:
        readTypeBlock(sub);
        break;
      case CONSTANTS_BLOCK_ID:
        readConstantsBlock(sub);
        // Globals are declared ahead of the constants they start with, so their initializers are
        // attached once a block of constants has been read.
        resolveGlobalInitializers();
        break;
      case METADATA_BLOCK_ID:
        readMetadataBlock(sub);
        break;
      case FUNCTION_BLOCK_ID:
        // A function block does not say whose body it is: bodies belong to the functions with a
        // body in the order of their records. With f defined, g declared and h defined, the second
        // block goes to h.
        while (nextFunctionBody < functions_.size() && functions_[nextFunctionBody].second)
          ++nextFunctionBody;
        need(nextFunctionBody < functions_.size(),
             "function block without a function that has a body");
        readFunctionBlock(sub, *functions_[nextFunctionBody++].first);
        break;
      case VALUE_SYMTAB_BLOCK_ID:
        readValueNames(sub, false);
        break;
      default:
        fail("unknown block " + std::to_string(sub.id) + " in the module block");
      }
    }
    // Needed for a module without a constants block, for instance when a global is initialised
    // with the address of another global.
    resolveGlobalInitializers();
    for (auto &[function, declaration] : functions_)
      need(declaration || !function->empty(), "function with a body but no function block");
  }

  void readModuleRecord(const StreamRecord &r) {
    Operands ops{r, "module"};
    switch (r.code) {
    case MODULE_CODE_TRIPLE:
      module_->setTargetTriple(text(r.values));
      break;
    case MODULE_CODE_DATALAYOUT:
      // The notes keep the string exactly as written; the module gets what acceptedDataLayout
      // makes of it.
      notes_.dataLayout = text(r.values);
      module_->setDataLayout(acceptedDataLayout(notes_.dataLayout));
      break;
    case MODULE_CODE_ASM:
      module_->setModuleInlineAsm(text(r.values));
      break;
    case MODULE_CODE_SECTIONNAME:
      // Section and collector names are used by position plus one, so their records have to
      // precede the globals that refer to them.
      sections_.push_back(text(r.values));
      break;
    case MODULE_CODE_DEPLIB:
      notes_.dependentLibraries.push_back(text(r.values));
      break;
    case MODULE_CODE_GCNAME:
      collectors_.push_back(text(r.values));
      break;
    case MODULE_CODE_GLOBALVAR: {
      need(!types_.empty() && ops.size() >= 6, "malformed global variable record");
      auto *pointer = dyn_cast<PointerType>(typeAt(ops.at(0)));
      need(pointer && !pointer->isOpaque() &&
               PointerType::isValidElementType(pointer->getNonOpaquePointerElementType()) &&
               !pointer->getNonOpaquePointerElementType()->isFunctionTy(),
           "global variable of a non-pointer type");
      bool dllImport, dllExport;
      GlobalValue::LinkageTypes linkage = linkageOfCode(ops.at(3), dllImport, dllExport);
      // Visibility and the thread-local flag are trailing operands that may be missing; both then
      // count as 0.
      bool threadLocal = ops.size() > 7 && ops.at(7) != 0;
      // Given the module as an argument, the constructor inserts the global there, so the module
      // owns it from here on even if a later check throws.
      auto *global = new GlobalVariable(
          *module_, pointer->getNonOpaquePointerElementType(), ops.at(1) != 0, linkage, nullptr, "",
          nullptr, threadLocal ? GlobalValue::GeneralDynamicTLSModel : GlobalValue::NotThreadLocal,
          pointer->getAddressSpace());
      setCommon(*global, ops.at(3), dllImport, dllExport, ops.at(4), ops.at(5),
                ops.size() > 6 ? ops.at(6) : 0);
      // The operand is a value number plus one, with 0 for no initializer. Only the number is
      // noted, as the constant usually follows later in the file.
      if (ops.at(2))
        initializers_.emplace_back(global, ops.at(2) - 1);
      // Variables, functions and aliases share one numbering in the order of their records, and
      // this append gives the global its number.
      values_.push_back(global);
      break;
    }
    case MODULE_CODE_FUNCTION: {
      need(!types_.empty() && ops.size() >= 8, "malformed function record");
      auto *pointer = dyn_cast<PointerType>(typeAt(ops.at(0)));
      need(pointer && !pointer->isOpaque() &&
               pointer->getNonOpaquePointerElementType()->isFunctionTy(),
           "function of a type that is not a function pointer");
      bool dllImport, dllExport;
      GlobalValue::LinkageTypes linkage = linkageOfCode(ops.at(3), dllImport, dllExport);
      auto *function =
          Function::Create(cast<FunctionType>(pointer->getNonOpaquePointerElementType()), linkage,
                           pointer->getAddressSpace(), "", module_.get());
      need(ops.at(1) <= CallingConv::MaxID, "invalid calling convention");
      function->setCallingConv(static_cast<CallingConv::ID>(ops.at(1)));
      setCommon(*function, ops.at(3), dllImport, dllExport, ops.at(5), ops.at(6), ops.at(7));
      setAttributes(*function, ops.at(4));
      if (ops.size() > 8 && ops.at(8)) {
        need(ops.at(8) <= collectors_.size(), "collector number out of range");
        function->setGC(collectors_[ops.at(8) - 1]);
      }
      // The flag is true for a declaration. The order of this list decides which function block
      // belongs to which function.
      functions_.emplace_back(function, ops.at(2) != 0);
      values_.push_back(function);
      break;
    }
    case MODULE_CODE_ALIAS: {
      need(!types_.empty() && ops.size() >= 3, "malformed alias record");
      auto *pointer = dyn_cast<PointerType>(typeAt(ops.at(0)));
      need(pointer && !pointer->isOpaque(), "alias of a non-pointer type");
      bool dllImport, dllExport;
      GlobalValue::LinkageTypes linkage = linkageOfCode(ops.at(2), dllImport, dllExport);
      need(GlobalAlias::isValidLinkage(linkage), "invalid alias linkage");
      auto *alias =
          GlobalAlias::create(pointer->getNonOpaquePointerElementType(), pointer->getAddressSpace(),
                              linkage, "", nullptr, module_.get());
      setCommon(*alias, ops.at(2), dllImport, dllExport, 0, 0, ops.size() > 3 ? ops.at(3) : 0);
      // The aliasee's number is stored as it is, without the plus one used for initializers.
      aliases_.emplace_back(alias, ops.at(1));
      values_.push_back(alias);
      break;
    }
    case MODULE_CODE_PURGEVALS:
      need(ops.size() == 1 && ops.at(0) <= values_.size(), "malformed purge record");
      // Must come before the cut: pending initializers may name values that are about to lose
      // their numbers. The record can shorten the value list but not lengthen it.
      resolveGlobalInitializers();
      values_.resize(static_cast<size_t>(ops.at(0)));
      break;
    default:
      fail("unknown module record " + std::to_string(r.code));
    }
  }

  void setCommon(GlobalValue &global, uint64_t linkageCode, bool dllImport, bool dllExport,
                 uint64_t alignment, uint64_t section, uint64_t visibility) {
    // The code is kept because the LLVM linkage alone does not give it back: codes 0, 5 and 6 all
    // become external linkage.
    notes_.linkageCodes[&global] = static_cast<unsigned>(linkageCode);
    if (dllImport)
      global.setDLLStorageClass(GlobalValue::DLLImportStorageClass);
    if (dllExport)
      global.setDLLStorageClass(GlobalValue::DLLExportStorageClass);
    // The range is checked for all globals, but the value is applied just to non-local ones, as
    // LLVM requires default visibility on local linkage.
    need(visibility <= 2, "invalid visibility");
    if (!global.hasLocalLinkage())
      global.setVisibility(static_cast<GlobalValue::VisibilityTypes>(visibility));
    // An alias is a GlobalValue but not a GlobalObject, so it has no alignment or section and ends
    // here.
    auto *object = dyn_cast<GlobalObject>(&global);
    if (!object)
      return;
    object->setAlignment(alignmentOfCode(alignment));
    if (section) {
      need(section <= sections_.size(), "section number out of range");
      object->setSection(sections_[section - 1]);
    }
  }

  void setAttributes(Value &functionOrCall, uint64_t list) {
    if (list == 0)
      return;
    need(list <= attributeLists_.size(), "attribute list number out of range");
    const AttributeSlots &slots = attributeLists_[list - 1];
    // The whole list is noted before any of it is translated, so bits and slots that LLVM cannot
    // take are still on record.
    notes_.attributes[&functionOrCall] = slots;
    // A call's slots go with its arguments, the variadic ones included.
    std::vector<Type *> parameters;
    Type *result = nullptr;
    if (auto *f = dyn_cast<Function>(&functionOrCall)) {
      result = f->getReturnType();
      parameters.assign(f->getFunctionType()->param_begin(), f->getFunctionType()->param_end());
    } else {
      auto *call = cast<CallBase>(&functionOrCall);
      result = call->getType();
      for (const Use &argument : call->args())
        parameters.push_back(argument->getType());
    }
    AttributeList attributes;
    // Slot 0 is the result and the function, slot i the i-th parameter; LLVM counts parameters
    // from 0, hence the index - 1 below.
    for (auto [index, word] : slots) {
      if (index > parameters.size())
        continue; // shown in the notes only
      Type *valueType = index == 0 ? result : parameters[index - 1];
      AttrBuilder builder(context_);
      addAttributes(builder, word, index, valueType);
      if (!builder.hasAttributes())
        continue;
      // The word of slot 0 mixes two sets that LLVM keeps apart. Attributes that fit a function
      // but not a return value, such as noreturn, go to the function; the others, such as zeroext,
      // go to the result.
      if (index == 0) {
        AttrBuilder fn(context_), ret(context_);
        for (Attribute a : AttributeSet::get(context_, builder))
          (a.isEnumAttribute() && (Attribute::canUseAsFnAttr(a.getKindAsEnum()) &&
                                   !Attribute::canUseAsRetAttr(a.getKindAsEnum()))
               ? fn
               : ret)
              .addAttribute(a);
        attributes = attributes.addFnAttributes(context_, fn).addRetAttributes(context_, ret);
      } else {
        attributes = attributes.addParamAttributes(context_, index - 1, builder);
      }
    }
    if (auto *f = dyn_cast<Function>(&functionOrCall))
      f->setAttributes(attributes);
    else
      cast<CallBase>(&functionOrCall)->setAttributes(attributes);
  }

  // The attribute bits LLVM 14 has a form for, where its rules allow them; the notes keep
  // the whole word.
  void addAttributes(AttrBuilder &builder, uint32_t word, unsigned index, Type *valueType) {
    // Each bit is applied only where the value's type can carry it, for example zero extension on
    // integers. A bit that does not fit is passed over without an error.
    bool integer = valueType->isIntegerTy();
    bool pointer = valueType->isPointerTy();
    if ((word & ATTR_ZEROEXT) && integer)
      builder.addAttribute(Attribute::ZExt);
    if ((word & ATTR_SIGNEXT) && integer)
      builder.addAttribute(Attribute::SExt);
    if ((word & ATTR_INREG) && !valueType->isVoidTy())
      builder.addAttribute(Attribute::InReg);
    if ((word & ATTR_NOALIAS) && pointer)
      builder.addAttribute(Attribute::NoAlias);
    if (index == 0) {
      static const std::pair<uint32_t, Attribute::AttrKind> fnBits[] = {
          {ATTR_NORETURN, Attribute::NoReturn}, {ATTR_NOUNWIND, Attribute::NoUnwind},
          {ATTR_READNONE, Attribute::ReadNone}, {ATTR_READONLY, Attribute::ReadOnly},
          {ATTR_NOINLINE, Attribute::NoInline}, {ATTR_ALWAYSINLINE, Attribute::AlwaysInline}};
      for (auto [bit, kind] : fnBits)
        if (word & bit)
          builder.addAttribute(kind);
    } else if (pointer) {
      if (word & ATTR_NEST)
        builder.addAttribute(Attribute::Nest);
      // The hidden result pointer and structures passed by value: the code generator's
      // calling convention depends on them.
      if (word & ATTR_SRET)
        builder.addStructRetAttr(valueType->getPointerElementType());
      if (word & ATTR_BYVAL)
        builder.addByValAttr(valueType->getPointerElementType());
      // The top byte gives the alignment in bytes. LLVM accepts powers of two only, so 16 is
      // applied and 12 is left to the notes.
      uint32_t alignment = word >> ATTR_ALIGNMENT_SHIFT;
      if (alignment && (alignment & (alignment - 1)) == 0)
        builder.addAlignmentAttr(alignment);
    }
  }

  void resolveGlobalInitializers() {
    for (auto &[global, id] : initializers_) {
      // Unlike an aliasee, an initializer must exist at the first call after its global was read;
      // otherwise the file is refused. The list is emptied afterwards, so each initializer is set
      // once.
      need(id < values_.size() && values_[id], "initializer number out of range");
      auto *init = dyn_cast<Constant>(values_[id]);
      need(init && init->getType() == global->getValueType(), "initializer of the wrong type");
      global->setInitializer(init);
    }
    initializers_.clear();
    for (auto &[alias, id] : aliases_) {
      // The aliasee may be defined later. The alias stays in aliases_, so the next call tries
      // again.
      if (id >= values_.size() || !values_[id])
        continue;
      auto *aliasee = dyn_cast<Constant>(values_[id]);
      need(aliasee && aliasee->getType() == alias->getType(), "aliasee of the wrong type");
      alias->setAliasee(aliasee);
    }
  }

  // Metadata.
  Metadata *metadataAt(uint64_t id) {
    // Gives a finished item if there is one, else the placeholder already handed out for that
    // number, else a new one. All users of a number thus share one temporary node, and a single
    // replacement reaches them all.
    need(id < metadataLimit_, "metadata number " + std::to_string(id) + " out of range");
    if (id < metadata_.size())
      return metadata_[id];
    auto it = forwardMetadata_.find(id);
    if (it != forwardMetadata_.end())
      return it->second.get();
    auto placeholder = MDTuple::getTemporary(context_, None);
    // Taken before the move, as the map then owns the temporary node and the local pointer is
    // empty.
    Metadata *m = placeholder.get();
    forwardMetadata_.emplace(id, std::move(placeholder));
    return m;
  }

  void readMetadataBlock(const StreamBlock &block) {
    // The first record tells the two forms of the block apart. Kind records are checked for their
    // shape and otherwise ignored, because attachments take their names from kMetadataKindNames.
    if (!block.records.empty() && block.records[0].code == METADATA_KIND) {
      for (const StreamRecord &r : block.records)
        need(r.code == METADATA_KIND && !r.values.empty(), "malformed metadata kind record");
      return;
    }
    // An upper bound, since name and named-node records count here without receiving a number. A
    // reference between the real count and this limit gets a placeholder that is never replaced
    // and is refused after the loop.
    metadataLimit_ = metadata_.size() + block.records.size();
    std::string pendingName;
    bool haveName = false;
    for (const StreamRecord &r : block.records) {
      Operands ops{r, "metadata"};
      Metadata *item = nullptr;
      switch (r.code) {
      case METADATA_STRING:
        item = MDString::get(context_, text(r.values));
        break;
      case METADATA_VALUE: {
        Type *type = typeAt(ops.at(0));
        // Values cannot be forward references here: the constant has to be in values_ before the
        // metadata block.
        need(ops.at(1) < values_.size() && values_[ops.at(1)], "metadata value out of range");
        auto *constant = dyn_cast<Constant>(values_[ops.at(1)]);
        need(constant && constant->getType() == type && !isa<InlineAsm>(values_[ops.at(1)]),
             "metadata value is not a constant of its type");
        item = ConstantAsMetadata::get(constant);
        break;
      }
      case METADATA_NODE:
      case METADATA_DISTINCT_NODE: {
        std::vector<Metadata *> operands;
        // Operands are numbers plus one, so 0 is a null operand. A node may name itself: for item
        // 0 with the operand 1, metadataAt(0) finds no entry yet and hands out a placeholder,
        // which is replaced as soon as the node is appended.
        for (uint64_t v : r.values)
          operands.push_back(v ? metadataAt(v - 1) : nullptr);
        item = r.code == METADATA_NODE ? MDTuple::get(context_, operands)
                                       : MDTuple::getDistinct(context_, operands);
        break;
      }
      case METADATA_LOCATION: {
        // The operands are the distinct flag, line, column, scope and inlined-at. The scope is
        // mandatory and stored as a plain number; inlined-at may be missing and is stored plus
        // one. A column has 16 bits in LLVM.
        need(ops.size() == 5 && ops.at(1) <= 0xFFFFFFFF && ops.at(2) <= 0xFFFF,
             "malformed location record");
        Metadata *scope = metadataAt(ops.at(3));
        Metadata *inlinedAt = ops.at(4) ? metadataAt(ops.at(4) - 1) : nullptr;
        // A placeholder is itself a node, so a forward reference passes this test whatever it
        // later turns into. That is why the scopes are tested again after the loop.
        need(isa<MDNode>(scope) && (!inlinedAt || isa<MDNode>(inlinedAt)),
             "location scope is not a node");
        unsigned line = static_cast<unsigned>(ops.at(1)), column = static_cast<unsigned>(ops.at(2));
        item = ops.at(0) ? DILocation::getDistinct(context_, line, column, scope, inlinedAt)
                         : DILocation::get(context_, line, column, scope, inlinedAt);
        locations_.push_back(cast<DILocation>(item));
        break;
      }
      case METADATA_NAME:
        // A name record is neither an item nor numbered; it only names the next named-node record,
        // which uses it up.
        pendingName = text(r.values);
        haveName = true;
        continue;
      case METADATA_NAMED_NODE: {
        need(haveName && !pendingName.empty(), "named metadata without a name");
        // LLVM 14's printer cannot print a name whose first byte is above 127.
        need(static_cast<unsigned char>(pendingName[0]) < 128,
             "named metadata name starts with a byte above 127");
        NamedMDNode *named = module_->getOrInsertNamedMetadata(pendingName);
        // Kept as plain numbers, without the plus one of node operands, until the loop is over,
        // because the nodes may follow later in the block.
        namedOperands_.emplace_back(named, std::vector<uint64_t>(r.values.begin(), r.values.end()));
        haveName = false;
        continue;
      }
      default:
        fail("unknown metadata record " + std::to_string(r.code));
      }
      // The item's number is its position, so it must be taken before the append. Name records
      // leave the loop body earlier and do not shift the numbering.
      size_t id = metadata_.size();
      metadata_.push_back(item);
      auto it = forwardMetadata_.find(id);
      if (it != forwardMetadata_.end()) {
        // Redirects the earlier uses to the real item. The erase then destroys the temporary node,
        // which by that time nothing refers to.
        it->second->replaceAllUsesWith(item);
        forwardMetadata_.erase(it);
      }
    }
    need(forwardMetadata_.empty(), "metadata forward reference never defined");
    // With the placeholders gone, the scope is what the file really names, and it may have turned
    // out to be a string or a value.
    for (DILocation *location : locations_)
      need(location->getRawScope() && isa<MDNode>(location->getRawScope()),
           "location scope is not a node");
    for (auto &[named, ids] : namedOperands_)
      for (uint64_t id : ids) {
        need(id < metadata_.size(), "named metadata operand out of range");
        auto *node = dyn_cast<MDNode>(metadata_[id]);
        need(node != nullptr, "named metadata operand is not a node");
        named->addOperand(node);
      }
    namedOperands_.clear();
  }

  MDNode *nodeAt(uint64_t id) {
    // Code in functions can refer only to metadata that exists already; no placeholder is made
    // here.
    need(id < metadata_.size() && isa<MDNode>(metadata_[id]),
         "metadata number " + std::to_string(id) + " is not a node");
    return cast<MDNode>(metadata_[id]);
  }

  // Function blocks.
  void readFunctionBlock(const StreamBlock &block, Function &function) {
    // Remembered so that the function's values can be dropped at the end: each function's
    // arguments start at the same number, right after the module's values.
    size_t moduleValues = values_.size();
    for (Argument &arg : function.args())
      values_.push_back(&arg);
    inFunction_ = true;
    std::vector<BasicBlock *> blocks;
    std::vector<Instruction *> instructions;
    Instruction *last = nullptr;
    DILocation *lastLocation = nullptr;
    size_t current = 0;
    bool declared = false;
    // Each record defines at most one value, so the records of this block and its nested blocks,
    // added to what is there now, bound the numbers a forward reference may use.
    valueLimit_ = values_.size() + block.records.size() + 1;
    for (const StreamBlock &sub : block.blocks)
      valueLimit_ += sub.records.size();

    for (int entry : block.order) {
      if (entry < 0) {
        const StreamBlock &sub = block.blocks[static_cast<size_t>(-entry - 1)];
        if (sub.id == CONSTANTS_BLOCK_ID) {
          // The constants are numbered before the first instruction result. After an instruction
          // they would take numbers that other records count on for results.
          need(instructions.empty(), "constants block after the instructions");
          readConstantsBlock(sub);
        } else if (sub.id == VALUE_SYMTAB_BLOCK_ID) {
          // Points at a local vector and is set anew before each function symbol table; it is of
          // no use once this call has returned.
          functionBlocks_ = &blocks;
          readValueNames(sub, true);
        } else if (sub.id == METADATA_ATTACHMENT_ID) {
          for (const StreamRecord &r : sub.records) {
            need(r.code == METADATA_ATTACHMENT && r.values.size() % 2 == 1,
                 "malformed attachment record");
            // The first operand counts all instructions of the function from 0, those without a
            // result included, so it is not a value number.
            need(r.values[0] < instructions.size(), "attachment of an unknown instruction");
            for (size_t i = 1; i < r.values.size(); i += 2) {
              // Kind 0, "dbg", is refused because source positions come through the debug-location
              // records.
              need(r.values[i] > 0 && r.values[i] < kMetadataKindCount, "invalid attachment kind");
              instructions[r.values[0]]->setMetadata(kMetadataKindNames[r.values[i]],
                                                     nodeAt(r.values[i + 1]));
            }
          }
        } else {
          fail("unknown block " + std::to_string(sub.id) + " in a function block");
        }
        continue;
      }
      const StreamRecord &r = block.records[static_cast<size_t>(entry)];
      if (r.code == FUNC_CODE_DECLAREBLOCKS) {
        // Each block needs at least its terminator record, so a valid count cannot exceed the
        // number of records. This also keeps a bad count from creating a huge number of blocks.
        need(!declared && r.values.size() == 1 && r.values[0] > 0 &&
                 r.values[0] <= block.records.size(),
             "malformed block-count record");
        for (uint64_t i = 0; i < r.values[0]; ++i)
          blocks.push_back(BasicBlock::Create(context_, "", &function));
        declared = true;
        continue;
      }
      if (r.code == FUNC_CODE_DEBUG_LOC || r.code == FUNC_CODE_DEBUG_LOC_AGAIN) {
        // A location record belongs to the instruction just before it. The "again" form repeats
        // the last location given in this function, which spares writing it out.
        need(last != nullptr, "debug location before any instruction");
        if (r.code == FUNC_CODE_DEBUG_LOC) {
          Operands ops{r, "debug location"};
          need(ops.size() == 4 && ops.at(0) <= 0xFFFFFFFF && ops.at(1) <= 0xFFFF,
               "malformed debug location");
          MDNode *scope = nodeAt(ops.at(2));
          MDNode *inlinedAt = ops.at(3) ? nodeAt(ops.at(3) - 1) : nullptr;
          lastLocation = DILocation::get(context_, static_cast<unsigned>(ops.at(0)),
                                         static_cast<unsigned>(ops.at(1)), scope, inlinedAt);
        }
        need(lastLocation != nullptr, "repeated debug location without a first one");
        last->setDebugLoc(DebugLoc(lastLocation));
        continue;
      }
      // Instructions do not name their block: they fill blocks[current], and a terminator moves on
      // to the next one.
      need(declared, "instruction before the block count");
      need(current < blocks.size(), "instruction after the last block's terminator");
      Instruction *inst = readInstruction(r, function, blocks);
      blocks[current]->getInstList().push_back(inst);
      instructions.push_back(inst);
      last = inst;
      // Only instructions with a result are numbered. If values 0 to 9 exist and a store is
      // followed by an add, the add is value 10.
      if (!inst->getType()->isVoidTy()) {
        size_t id = values_.size();
        auto it = forward_.find(id);
        if (it != forward_.end()) {
          need(it->second->getType() == inst->getType(), "forward reference of the wrong type");
          // All uses move to the instruction before the placeholder is deleted, since LLVM does
          // not allow deleting a value that is still used. It must also leave forward_, or the
          // destructor would delete it again.
          it->second->replaceAllUsesWith(inst);
          delete it->second;
          forward_.erase(it);
        }
        values_.push_back(inst);
      }
      if (inst->isTerminator())
        ++current;
    }
    // Equality means that each declared block received its terminator; an unfinished last block
    // leaves current one short.
    need(declared && current == blocks.size(), "function block does not end every basic block");
    need(forward_.empty(), "value forward reference never defined");
    inFunction_ = false;
    values_.resize(moduleValues);
  }

  // Operand written with its type when it is not yet defined.
  Value *valueWithType(Operands &ops) {
    // The type follows the number only when the value is not defined yet, so this takes one
    // operand or two. With 12 values present, 7 stands alone, while 15 is followed by a type
    // number. Reader and writer must agree on the value count, or all later operands shift.
    uint64_t id = ops.pop();
    if (id < values_.size())
      return valueAt(id, nullptr);
    return valueAt(id, typeAt(ops.pop()));
  }

  BasicBlock *blockAt(uint64_t id, const std::vector<BasicBlock *> &blocks) {
    need(id < blocks.size(), "basic block number out of range");
    return blocks[id];
  }

  Instruction *readInstruction(const StreamRecord &r, Function &function,
                               const std::vector<BasicBlock *> &blocks) {
    // Returns an instruction that is in no block yet; the caller inserts it. The checks therefore
    // run before the instruction is created, as one that is thrown past would belong to nobody.
    Operands ops{r, "instruction"};
    switch (r.code) {
    case FUNC_CODE_INST_BINOP: {
      Value *l = valueWithType(ops);
      Value *rr = valueAt(ops.pop(), l->getType());
      unsigned opcode = binaryOpcode(ops.pop(), l->getType());
      unsigned flags = binaryFlags(opcode, ops.more() ? ops.pop() : 0);
      auto *inst = BinaryOperator::Create(static_cast<Instruction::BinaryOps>(opcode), l, rr);
      // Bit 0 means exact for a signed division and no unsigned wrap otherwise. binaryFlags has
      // already cleared the bits that do not apply, so bit 1 never reaches a division.
      if (flags & 1)
        opcode == Instruction::SDiv ? inst->setIsExact(true) : inst->setHasNoUnsignedWrap(true);
      if (flags & 2)
        inst->setHasNoSignedWrap(true);
      return inst;
    }
    case FUNC_CODE_INST_CAST: {
      Value *op = valueWithType(ops);
      Type *to = typeAt(ops.pop());
      auto opcode = static_cast<Instruction::CastOps>(castOpcodeFor(ops.pop(), op->getType(), to));
      need(CastInst::castIsValid(opcode, op->getType(), to), "invalid cast");
      return CastInst::Create(opcode, op, to);
    }
    case FUNC_CODE_INST_GEP:
    case FUNC_CODE_INST_INBOUNDS_GEP: {
      std::vector<Value *> operands;
      // Nothing but the end of the record marks the last index, and each operand brings its own
      // type if it is a forward reference.
      while (ops.more())
        operands.push_back(valueWithType(ops));
      need(!operands.empty(), "address computation without a pointer");
      auto *pointer = dyn_cast<PointerType>(operands[0]->getType());
      need(pointer && !pointer->isOpaque(), "address computation on a non-pointer");
      Type *source = pointer->getNonOpaquePointerElementType();
      ArrayRef<Value *> indices(operands.data() + 1, operands.size() - 1);
      checkIndices(source, indices);
      return r.code == FUNC_CODE_INST_INBOUNDS_GEP
                 ? GetElementPtrInst::CreateInBounds(source, operands[0], indices)
                 : GetElementPtrInst::Create(source, operands[0], indices);
    }
    case FUNC_CODE_INST_SELECT: {
      // The record has the two values first and the condition last, while SelectInst takes the
      // condition first.
      Value *t = valueWithType(ops);
      Value *f = valueAt(ops.pop(), t->getType());
      Value *c = valueAt(ops.pop(), Type::getInt1Ty(context_));
      return SelectInst::Create(c, t, f);
    }
    case FUNC_CODE_INST_EXTRACTELT: {
      Value *v = valueWithType(ops);
      need(v->getType()->isVectorTy(), "extract-element of a non-vector");
      Value *index = valueAt(ops.pop(), Type::getInt32Ty(context_));
      return ExtractElementInst::Create(v, index);
    }
    case FUNC_CODE_INST_INSERTELT: {
      Value *v = valueWithType(ops);
      need(v->getType()->isVectorTy(), "insert-element of a non-vector");
      Value *element = valueAt(ops.pop(), cast<VectorType>(v->getType())->getElementType());
      Value *index = valueAt(ops.pop(), Type::getInt32Ty(context_));
      return InsertElementInst::Create(v, element, index);
    }
    case FUNC_CODE_INST_SHUFFLEVEC: {
      Value *a = valueWithType(ops);
      need(a->getType()->isVectorTy(), "shuffle of a non-vector");
      Value *b = valueAt(ops.pop(), a->getType());
      // Read without an expected type, so the mask has to be defined already: a forward reference
      // without a type is refused.
      Value *mask = valueAt(ops.pop(), nullptr);
      need(ShuffleVectorInst::isValidOperands(a, b, mask), "invalid shuffle mask");
      return new ShuffleVectorInst(a, b, mask);
    }
    case FUNC_CODE_INST_CMP: {
      Value *l = valueWithType(ops);
      Value *rr = valueAt(ops.pop(), l->getType());
      unsigned predicate = checkPredicate(ops.pop(), l->getType());
      if (l->getType()->isFPOrFPVectorTy())
        return new FCmpInst(static_cast<CmpInst::Predicate>(predicate), l, rr);
      return new ICmpInst(static_cast<CmpInst::Predicate>(predicate), l, rr);
    }
    case FUNC_CODE_INST_RET: {
      Type *result = function.getReturnType();
      // An empty record is a return without a value, which is valid in a void function only.
      if (!ops.more()) {
        need(result->isVoidTy(), "return without a value from a function with a result");
        return ReturnInst::Create(context_);
      }
      Value *v = valueWithType(ops);
      need(!ops.more(), "return with several values is not supported by this reader");
      need(v->getType() == result, "return value of the wrong type");
      return ReturnInst::Create(context_, v);
    }
    case FUNC_CODE_INST_BR: {
      BasicBlock *t = blockAt(ops.pop(), blocks);
      // One operand is an unconditional branch; otherwise the false target and then the condition
      // follow.
      if (!ops.more())
        return BranchInst::Create(t);
      BasicBlock *f = blockAt(ops.pop(), blocks);
      Value *c = valueAt(ops.pop(), Type::getInt1Ty(context_));
      return BranchInst::Create(t, f, c);
    }
    case FUNC_CODE_INST_SWITCH: {
      Type *type = typeAt(ops.pop());
      need(type->isIntegerTy(), "switch on a non-integer");
      Value *condition = valueAt(ops.pop(), type);
      BasicBlock *defaultBlock = blockAt(ops.pop(), blocks);
      // Three operands come first, the type, the condition and the default block, followed by
      // pairs of case value and target: 7 operands give two cases. The three pops have succeeded,
      // so the subtraction cannot wrap.
      need((ops.size() - 3) % 2 == 0, "malformed switch record");
      // Every operand is checked before the instruction exists, so a refusal leaks nothing.
      std::vector<std::pair<ConstantInt *, BasicBlock *>> cases;
      while (ops.more()) {
        auto *value = dyn_cast<ConstantInt>(valueAt(ops.pop(), type));
        need(value != nullptr, "switch case is not an integer constant");
        cases.emplace_back(value, blockAt(ops.pop(), blocks));
      }
      auto *inst = SwitchInst::Create(condition, defaultBlock, static_cast<unsigned>(cases.size()));
      for (auto &[value, target] : cases)
        inst->addCase(value, target);
      return inst;
    }
    case FUNC_CODE_INST_UNREACHABLE:
      return new UnreachableInst(context_);
    case FUNC_CODE_INST_PHI: {
      Type *type = typeAt(ops.pop());
      // After the type come pairs of value and block. With one operand there are no pairs, which
      // is accepted.
      need(isValueType(type) && (ops.size() - 1) % 2 == 0, "malformed phi record");
      std::vector<std::pair<Value *, BasicBlock *>> incoming;
      while (ops.more()) {
        // The type at the front makes forward references possible, as needed for a loop, where the
        // value coming in from the back edge is defined further down.
        Value *v = valueAt(ops.pop(), type);
        incoming.emplace_back(v, blockAt(ops.pop(), blocks));
      }
      auto *phi = PHINode::Create(type, static_cast<unsigned>(incoming.size()));
      for (auto &[v, block] : incoming)
        phi->addIncoming(v, block);
      return phi;
    }
    case FUNC_CODE_INST_ALLOCA: {
      // The record holds the type of the result, a pointer; what is allocated is the type it
      // points to.
      auto *pointer = dyn_cast<PointerType>(typeAt(ops.pop()));
      need(pointer && !pointer->isOpaque() && pointer->getNonOpaquePointerElementType()->isSized(),
           "stack allocation of an unsized type");
      // The count must be defined already, since the record carries no type for it.
      Value *count = valueAt(ops.pop(), nullptr);
      need(count->getType()->isIntegerTy(), "stack allocation count is not an integer");
      // Code 0 means no alignment is given, and valueOrOne then makes it 1 byte; loads and stores
      // do the same.
      MaybeAlign align = alignmentOfCode(ops.pop());
      return new AllocaInst(pointer->getNonOpaquePointerElementType(), pointer->getAddressSpace(),
                            count, align.valueOrOne());
    }
    case FUNC_CODE_INST_LOAD: {
      Value *address = valueWithType(ops);
      auto *pointer = dyn_cast<PointerType>(address->getType());
      need(pointer && !pointer->isOpaque() &&
               pointer->getNonOpaquePointerElementType()->isSized() &&
               isValueType(pointer->getNonOpaquePointerElementType()),
           "load through a non-pointer");
      MaybeAlign align = alignmentOfCode(ops.pop());
      AccessFlags flags;
      bool isVolatile;
      // Two forms exist after the alignment: three separate flags, or one operand with the flags
      // as bits. In the packed form 5 is volatile and typeChanged, since 5 is 1 + 4. The number of
      // operands left tells them apart.
      if (ops.size() - ops.next == 3) {
        isVolatile = ops.pop() != 0;
        flags.evenAccess = ops.pop() != 0;
        flags.typeChanged = ops.pop() != 0;
      } else {
        uint64_t packed = ops.pop();
        need(packed <= 7, "invalid access flags");
        isVolatile = packed & 1, flags.evenAccess = packed & 2, flags.typeChanged = packed & 4;
      }
      need(!ops.more(), "too many operands in load record");
      auto *load = new LoadInst(pointer->getNonOpaquePointerElementType(), address, "", isVolatile,
                                align.valueOrOne());
      noteFlags(load, flags);
      return load;
    }
    case FUNC_CODE_INST_STORE: {
      Value *address = valueWithType(ops);
      auto *pointer = dyn_cast<PointerType>(address->getType());
      need(pointer && !pointer->isOpaque() &&
               isValueType(pointer->getNonOpaquePointerElementType()) &&
               pointer->getNonOpaquePointerElementType()->isSized(),
           "store through a non-pointer");
      // The address comes first in the record, so the value's type is known from it and a forward
      // reference needs no type of its own. Stores have the packed flags only.
      Value *value = valueAt(ops.pop(), pointer->getNonOpaquePointerElementType());
      MaybeAlign align = alignmentOfCode(ops.pop());
      uint64_t packed = ops.pop();
      need(packed <= 7, "invalid access flags");
      auto *store = new StoreInst(value, address, packed & 1, align.valueOrOne());
      noteFlags(store, AccessFlags{(packed & 2) != 0, (packed & 4) != 0});
      return store;
    }
    case FUNC_CODE_INST_CALL: {
      // The order is attribute list, convention, callee, fixed arguments, then variadic ones. The
      // callee has to be resolved first because its type says how many arguments are fixed.
      uint64_t attributes = ops.pop();
      uint64_t convention = ops.pop();
      Value *callee = valueWithType(ops);
      auto *pointer = dyn_cast<PointerType>(callee->getType());
      need(pointer && !pointer->isOpaque() &&
               pointer->getNonOpaquePointerElementType()->isFunctionTy(),
           "call of a non-function");
      auto *type = cast<FunctionType>(pointer->getNonOpaquePointerElementType());
      std::vector<Value *> args;
      // Fixed arguments are plain numbers, typed by the signature. The variadic ones below have no
      // declared type and bring one along when they are forward references.
      for (Type *param : type->params())
        args.push_back(valueAt(ops.pop(), param));
      while (ops.more()) {
        need(type->isVarArg(), "too many arguments for the callee");
        args.push_back(valueWithType(ops));
      }
      // The lowest bit is the tail-call mark and the rest is the convention: 17 is convention 8
      // with the mark set.
      need((convention >> 1) <= CallingConv::MaxID, "invalid calling convention");
      // setAttributes makes the same check, but that runs after the call exists. Testing the
      // number here lets a bad one fail while there is nothing to leak.
      need(attributes <= attributeLists_.size(), "attribute list number out of range");
      auto *call = CallInst::Create(type, callee, args);
      call->setCallingConv(static_cast<CallingConv::ID>(convention >> 1));
      call->setTailCall(convention & 1);
      setAttributes(*call, attributes);
      return call;
    }
    case FUNC_CODE_INST_VAARG: {
      Type *listType = typeAt(ops.pop());
      // The list's type is always written out, so the list may be a forward reference.
      Value *list = valueAt(ops.pop(), listType);
      Type *result = typeAt(ops.pop());
      need(isValueType(result) && listType->isPointerTy(), "malformed variable-argument record");
      return new VAArgInst(list, result);
    }
    default:
      fail("instruction record " + std::to_string(r.code) + " is not supported by this reader");
    }
  }

  // Flags that are both false get no entry, so an absent entry means that neither was set.
  void noteFlags(Instruction *inst, AccessFlags flags) {
    if (flags.evenAccess || flags.typeChanged)
      notes_.accessFlags[inst] = flags;
  }

  void readValueNames(const StreamBlock &block, bool inFunction) {
    for (const StreamRecord &r : block.records) {
      need(!r.values.empty(), "malformed symbol table record");
      std::string name = text(r.values, 1);
      // Block names count basic blocks, a numbering apart from that of values, and are valid only
      // inside a function.
      if (r.code == VST_CODE_BBENTRY) {
        need(inFunction && functionBlocks_ && r.values[0] < functionBlocks_->size(),
             "basic block name out of range");
        (*functionBlocks_)[r.values[0]]->setName(name);
        continue;
      }
      need(r.code == VST_CODE_ENTRY, "unknown symbol table record");
      need(r.values[0] < values_.size() && values_[r.values[0]], "symbol table entry out of range");
      Value *v = values_[r.values[0]];
      // Keeps the two levels apart: a function's table may name its arguments and instructions but
      // not a global, and the module's table names globals only. Constants have no names.
      need(inFunction ? (isa<Argument>(v) || isa<Instruction>(v)) : isa<GlobalValue>(v),
           "name given to a value that cannot have one");
      v->setName(name);
    }
  }

  // Types, constants and metadata live in the context, so it must outlive the module that is
  // returned.
  LLVMContext &context_;
  std::unique_ptr<Module> module_;
  PrintNotes notes_;
  // Struct records carry an alignment field unless the file was written without one.
  bool hasStructAlignment_;
  std::map<uint64_t, std::string> typeNames_;
  // Points into the tree that readBitcode holds for the whole build.
  std::vector<const StreamRecord *> typeRecords_;
  std::vector<Type *> types_;
  std::vector<bool> typeInProgress_; // on the stack of buildTypes
  std::vector<bool> typeDone_;
  std::vector<unsigned> structNesting_; // levels of structs a type holds by value
  // Indexed by value number: the module's values first and, while a body is read, the current
  // function's after them. A null entry is a constant not built yet.
  std::vector<Value *> values_;
  size_t constantBase_ = 0;
  std::vector<std::pair<Type *, const StreamRecord *>> constantRecords_;
  std::vector<bool> constantInProgress_;
  unsigned constantDepth_ = 0;
  // Both are referred to by position plus one.
  std::vector<std::string> sections_, collectors_;
  std::vector<AttributeSlots> attributeLists_;
  // The flag is true for a declaration, which gets no function block.
  std::vector<std::pair<Function *, bool>> functions_;
  std::vector<std::pair<GlobalVariable *, uint64_t>> initializers_;
  std::vector<std::pair<GlobalAlias *, uint64_t>> aliases_;
  std::vector<Metadata *> metadata_;
  size_t metadataLimit_ = 0;
  // Owns the temporary nodes of metadata that has been referred to but not defined; empty at the
  // end of a valid block.
  std::map<uint64_t, TempMDTuple> forwardMetadata_;
  std::vector<DILocation *> locations_;
  std::vector<std::pair<NamedMDNode *, std::vector<uint64_t>>> namedOperands_;
  bool inFunction_ = false;
  size_t valueLimit_ = 0;
  // Owns the placeholders by value number; must be empty when a function ends.
  std::map<uint64_t, Argument *> forward_;
  const std::vector<BasicBlock *> *functionBlocks_ = nullptr;
};

} // namespace

ReadModule readBitcode(const uint8_t *data, size_t size, LLVMContext &context,
                       const std::string &name, bool structAlignment) {
  // The tree stays alive until the builder is finished, because the builder keeps pointers to its
  // records. structAlignment has to match the way the file was written: it decides whether operand
  // 1 of a struct record is an alignment or the first member.
  StreamBlock root = readBitstream(data, size);
  return ModuleBuilder(context, name, structAlignment).build(root);
}

} // namespace bitcode
