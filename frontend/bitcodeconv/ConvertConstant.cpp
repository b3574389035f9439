/*
 * Turns IL constants into LLVM constants and carries out initialisation statements that have
 * constant initialisers. convertConstant selects by kind and recurses through aggregates, while
 * strings are converted apart because their length comes from the type they initialise. Aggregates
 * walk their entry list in step with the elements of the converted type and fill what is missing
 * with zero. The result may have another struct type than the declared one, when zero runs are
 * folded or a union is built, so users of the value must not rely on the declared type. Bit-fields
 * are packed into bytes by one of two methods, and the byte-wise one keeps its position in
 * file-level state between calls.
 */
#include "bitcodeconv/ConvertConstant.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include <llvm/ADT/DenseMap.h>
#include <llvm/IR/Constants.h>
#include <llvm/IR/DerivedTypes.h>
#include <llvm/IR/Function.h>

#include "bitcodeconv/BitcodeControlData.h"
#include "bitcodeconv/ConvertParameterAttribute.h"
#include "bitcodeconv/PragmaOptions.h"
#include "bitcodeconv/ConvertType.h"
#include "bitcodeconv/FrontSectionInfo.h"
#include "bitcodeconv/LLVMUtil.h"
#include "target.h"
#include "bitcodeconv/ObjectManage.h"
#include "bitcodeconv/StructTypeInfo.h"
#include "fe_options.h"

namespace llvm {

namespace {

// State of the byte-wise bit-field packing.
long carryBits = 0;
// The byte of the current bit-field that the next packStorageByte call writes. It is non-zero only
// while a member is still partly written; both variables are back at 0 when a member is finished,
// so the next aggregate starts clean.
unsigned long byteIndex = 0;

LLVMContext &context() {
  return theModule()->getContext();
}

// part[0] is the most significant of the four 16-bit parts: parts 0, 0, 1, 2 give 0x10002.
uint64_t rawValue(const a_large_integer &value) {
  uint64_t result = 0;
  for (int i = 0; i < 4; ++i)
    result = (result << 16) | value.part[i];
  return result;
}

// The IL value extended by its integer kind.
int64_t integerValue(int kind, const a_large_integer &value) {
  uint64_t raw = rawValue(value);
  switch (kind) {
  case ik_char:
    // Plain char follows the signedness set for the target: raw 0xFF becomes -1 when it is signed
    // and 255 when it is not.
    return KdxUtil::isSignedIntegerKind(ik_char) ? static_cast<int8_t>(raw) : static_cast<uint8_t>(raw);
  case ik_signed_char:
    return static_cast<int8_t>(raw);
  case ik_unsigned_char:
    return static_cast<uint8_t>(raw);
  case ik_short:
    return static_cast<int16_t>(raw);
  case ik_unsigned_short:
    return static_cast<uint16_t>(raw);
  case ik_int:
  case ik_long:
    // long has 32 bits here, like int, so the upper half of the raw value is dropped before the
    // sign is extended.
    return static_cast<int32_t>(raw);
  case ik_unsigned_int:
  case ik_unsigned_long:
    return static_cast<uint32_t>(raw);
  case ik_long_long:
  case ik_unsigned_long_long:
    // The unsigned kind shares this case because the cast keeps all 64 bits; only the reading of
    // the top bit differs.
    return static_cast<int64_t>(raw);
  default:
    CONV_FAIL("予期せぬKDX型情報");
  }
}

// Keeps the low bit_size bits of a bit-field's value, so that a negative or too large initialiser
// cannot spill into its neighbours. With width 3, 0xFD becomes 5. Widths 0 and 64 are handled
// apart because a shift by 64 is undefined, as is one by more.
uint64_t truncateToWidth(a_field *member, uint64_t value) {
  unsigned width = member->bit_size;
  if (width == 0 || width >= 64)
    return width == 0 ? 0 : value;
  return (value << (64 - width)) >> (64 - width);
}

int64_t bitFieldEntryValue(a_constant *entry) {
  a_type *type = KdxUtil::skipTypeRefs(entry->type);
  CONV_CHECK(entry->kind == ck_integer && type->kind == tk_integer, "ビットフィールド初期値が整数以外");
  return integerValue(type->variant.integer.int_kind, entry->variant.integer_value);
}

// A literal constant struct of the values; the named type itself when the values match its
// body (the file's struct types are structural: such a literal is that type).
Constant *structConstant(std::vector<Constant *> &values, bool packed, unsigned alignment,
                         StructType *named) {
  // The declared type is reused only if element count, packing and each element type agree;
  // ConstantStruct::get requires exactly matching element types.
  if (named != nullptr && !named->isOpaque() && named->getNumElements() == values.size() &&
      named->isPacked() == packed) {
    bool same = true;
    for (unsigned i = 0; i < values.size(); ++i)
      same = same && values[i]->getType() == named->getElementType(i);
    if (same)
      return ConstantStruct::get(named, values);
  }
  std::vector<Type *> types;
  for (Constant *value : values)
    types.push_back(value->getType());
  // An aligned literal struct is kept apart from others of the same elements by its
  // alignment: one identified type per (elements, packed, alignment).
  static std::map<std::tuple<std::vector<Type *>, bool, unsigned>, StructType *> literals;
  // The reference points into the map, so assigning the new type below also fills the cache entry.
  StructType *&type = literals[std::make_tuple(types, packed, alignment)];
  if (type == nullptr || &type->getContext() != &context()) {
    type = StructType::create(context(), types, "", packed);
    // An LLVM struct type has no field for an explicit alignment, so it is kept in the module's
    // side table under the type.
    theModule()->sideTable().structAlignments[type] = alignment;
  }
  return ConstantStruct::get(type, values);
}

} // namespace

int64_t ilIntegerValue(int kind, const a_large_integer &value) { return integerValue(kind, value); }

// Converts one constant, recursing through convertArrayAggregate and convertStructAggregate for
// nested ones. With constant_mode set, address arithmetic is built as constant expressions;
// without it, instructions may be placed, so the result need not be a Constant. little_endian
// matters only for the byte order of bit-fields and is handed down unchanged.
Value *ConvertConstant::convertConstant(Context *context_state, a_constant *constant, bool constant_mode,
                                        bool little_endian) {
  CONV_CHECK(constant != nullptr, "constantがNULL");
  ConvertType converter;
  LLVMUtil &util = theLLVMUtil();
  switch (constant->kind) {
  case ck_integer: {
    Type *type = converter.convert(constant->type);
    a_type *plain = KdxUtil::skipTypeRefs(constant->type);
    // An integer constant of pointer type, such as (char *)0x1000, has no integer LLVM type to be
    // built in. It is made as an i64 first and then cast to the pointer type.
    if (type->isPointerTy() || LLVMUtil::isFarPointerPair(type, nullptr)) {
      CONV_CHECK(plain->size == 4 || target_family == tf_zm16, "ポインタサイズが4以外は未対応");
      // The value is taken as unsigned 32 bits, so an address like 0xFFFF0000 is not sign-extended
      // into the upper half.
      uint64_t value = static_cast<uint32_t>(rawValue(constant->variant.integer_value));
      Constant *number = ConstantInt::get(Type::getInt64Ty(context()), value);
      return farPointerWrap(util.castValue(nullptr, number, false, type, false, constant_mode), constant->type,
                            constant_mode);
    }
    CONV_CHECK(type->isIntegerTy() && plain->kind == tk_integer, "予期せぬタイプ");
    int64_t value = integerValue(plain->variant.integer.int_kind, constant->variant.integer_value);
    return ConstantInt::get(type, static_cast<uint64_t>(value), true);
  }
  case ck_float: {
    Type *type = converter.convert(constant->type);
    a_type *plain = KdxUtil::skipTypeRefs(constant->type);
    const unsigned char *bytes = constant->variant.float_value.bytes;
    bool denormalize = plain->variant.floating.float_kind == fk_float ? denormalize_float : denormalize_double;
    if (plain->variant.floating.float_kind == fk_float) {
      uint32_t bits;
      std::memcpy(&bits, bytes, 4);
      // A zero exponent means zero or a denormal. Unless denormals are kept, only the sign bit
      // stays: 0x80000001 becomes 0x80000000, which is -0.0, and a true zero is unchanged.
      if (!denormalize && (bits & 0x7F800000u) == 0)
        bits &= 0x80000000u;
      float value;
      std::memcpy(&value, &bits, 4);
      return ConstantFP::get(type, value);
    }
    // long double is accepted only as the same eight-byte format as double, as the copy below
    // reads exactly eight bytes.
    CONV_CHECK(plain->variant.floating.float_kind == fk_double ||
                   plain->variant.floating.float_kind == fk_long_double,
               "予期せぬfloat型");
    uint64_t bits;
    std::memcpy(&bits, bytes, 8);
    if (!denormalize && (bits & 0x7FF0000000000000ull) == 0)
      bits &= 0x8000000000000000ull;
    double value;
    std::memcpy(&value, &bits, 8);
    return ConstantFP::get(type, value);
  }
  case ck_address:
    return farPointerWrap(convertAddress(context_state, constant, constant_mode), constant->type, constant_mode);
  case ck_aggregate: {
    a_type *plain = KdxUtil::skipTypeRefs(constant->type);
    if (plain->kind == tk_array)
      return convertArrayAggregate(context_state, constant, constant_mode, little_endian);
    return convertStructAggregate(context_state, constant, constant_mode, little_endian);
  }
  case ck_init_repeat:
    return Constant::getNullValue(converter.convert(constant->variant.init_repeat.constant->type));
  case ck_string:
    // A string needs the array type of its destination for padding and length, which this method
    // does not have. Callers check for ck_string first and call convertString with the type of the
    // variable, member or element.
    CONV_FAIL("ck_stringは専用の処理になっていてここに来ないはず");
  case ck_designator:
    CONV_FAIL("parseでck_designatorを処理することはない");
  default:
    CONV_FAIL("constant->kind不正");
  }
}

// Builds the address of a routine, variable or string literal, adds the constant's offset and
// casts the result to the constant's type. Each case only sets the base address and the way the
// offset is added; the code after the switch does the rest.
Value *ConvertConstant::convertAddress(Context *, a_constant *constant, bool constant_mode) {
  ConvertType converter;
  LLVMUtil &util = theLLVMUtil();
  Type *i32 = Type::getInt32Ty(context());
  long offset = constant->variant.address.offset;
  Value *address = nullptr;
  // True adds the offset to the address as a 32-bit integer, false steps an i8 pointer by it.
  bool integer_offset = false;
  switch (constant->variant.address.kind) {
  case abk_routine: {
    a_routine *routine = constant->variant.address.entity.routine;
    std::string name = KdxDataAnalysisUtil::routineIRName(routine);
    Module *module = theModule()->getModule();
    Function *function = module->getFunction(name);
    // A constant may name a routine the module does not hold yet. It is declared here with its
    // parameter attributes, so that a lookup of the same name later finds a complete declaration.
    if (function == nullptr) {
      FunctionType *type = converter.convertRoutineType(routine->type, false);
      function = Function::Create(type, GlobalValue::ExternalLinkage, name, module);
      ConvertParameterAttribute attributes;
      bitcode::AttributeSlots slots;
      attributes.fromRoutineType(routine->type, slots);
      ConvertParameterAttribute::apply(function, slots);
    }
    if (target_family == tf_zm16 || (target_family == tf_qk500 && pic))
      function->setSection(FrontSectionInfo::routineSection(routine));
    // The routine's address is taken here, which makes it a possible target of an indirect call,
    // so it is registered for the control flow integrity option.
    if (control_flow_integrity)
      PragmaControlFlowIntegrityOption::addFunction(function);
    address = util.routineAddress(nullptr, routine, false);
    integer_offset = target_family != tf_zm16;
    break;
  }
  case abk_variable: {
    a_variable *variable = constant->variant.address.entity.variable;
    address = util.variableAddress(nullptr, variable, false);
    integer_offset = target_family != tf_zm16 && (constant->flags3 & 0x8) != 0;
    break;
  }
  case abk_constant: {
    a_constant *string = constant->variant.address.entity.constant;
    // The global is kept under the IL constant, so further addresses of the same literal point to
    // one global and its contents are converted once.
    GlobalVariable *global = ObjectManage::stringGlobals.lookup(string);
    if (global == nullptr) {
      Constant *value = convertString(string, string->type);
      global = util.stringLiteralGlobal(value, string, false);
      ObjectManage::stringGlobals.set(string, global);
      ObjectManage::routineStringKeys.push_back(string);
    }
    // The first index steps through the pointer to the global and the second selects the element.
    // For "abcd" with offset 2 the result points to the 'c'.
    Constant *indices[] = {ConstantInt::get(i32, 0), ConstantInt::get(i32, static_cast<uint64_t>(offset), true)};
    address = ConstantExpr::getInBoundsGetElementPtr(global->getValueType(), global, indices);
    if (!constant_mode && LLVMUtil::isFarPointerType(address->getType()))
      util.recordPage(address, util.pageOfAddress(nullptr, address));
    // The offset is already part of the element address; left non-zero, it would be added a second
    // time below.
    offset = 0;
    break;
  }
  default:
    CONV_FAIL("予期せぬaddress.kind");
  }
  if (offset != 0) {
    if (integer_offset) {
      Value *number = util.createPointerToInt(nullptr, address, i32, "tmp");
      // The magnitude is added or subtracted, so an offset of -4 appears as a subtraction of 4 and
      // not as an addition of 0xFFFFFFFC.
      Constant *amount = ConstantInt::get(i32, static_cast<uint64_t>(offset < 0 ? -offset : offset));
      if (constant_mode)
        address = offset < 0 ? ConstantExpr::getSub(cast<Constant>(number), amount)
                             : ConstantExpr::getAdd(cast<Constant>(number), amount);
      else
        address = util.place(nullptr, offset < 0 ? BinaryOperator::CreateSub(number, amount, "tmp")
                                                 : BinaryOperator::CreateAdd(number, amount, "tmp"));
    } else {
      // A bitcast cannot change the address space, so the i8 pointer has to be made in the space
      // of the base address.
      unsigned space = address->getType()->getPointerAddressSpace();
      Type *i8 = Type::getInt8Ty(context());
      Value *bytes = util.createBitCast(nullptr, address, PointerType::get(i8, space), "tmp");
      Constant *index = ConstantInt::get(i32, static_cast<uint64_t>(offset), true);
      if (constant_mode)
        address = ConstantExpr::getGetElementPtr(i8, cast<Constant>(bytes), index);
      else
        address = util.place(nullptr, GetElementPtrInst::Create(i8, bytes, {index}, "tmp"));
    }
  }
  // At this point the address may be an i32, an i8 pointer or a pointer to the object's own type;
  // the cast brings each of them to the type the constant was declared with.
  Type *type = converter.convert(constant->type);
  return util.castValue(nullptr, address, false, type, false, constant_mode);
}

// ZM16 static data holds a far pointer as the literal struct {i32}.
Value *ConvertConstant::farPointerWrap(Value *value, a_type *type, bool constant_mode) {
  // Instructions use the pointer itself; only static data of this target needs the struct form.
  if (!constant_mode || target_family != tf_zm16)
    return value;
  auto *constant = dyn_cast<Constant>(value);
  CONV_CHECK(constant != nullptr, "定数以外");
  // A value that is still a pointer is turned into its 32-bit number first.
  if (LLVMUtil::isFarPointerType(constant->getType()))
    return ConstantStruct::getAnon({ConstantExpr::getPtrToInt(constant, Type::getInt32Ty(context()))});
  // The earlier cast may already have left something other than a far pointer. The declared type
  // then tells whether the value stands for one and has to be wrapped as it is.
  Type *converted = ConvertType().convert(type);
  if (LLVMUtil::isFarPointerType(converted) || LLVMUtil::isFarPointerPair(converted, nullptr))
    return ConstantStruct::getAnon({constant});
  return value;
}

// Converts the initialiser of a variable to a constant. Only strings, addresses and aggregates are
// accepted; an integer or floating constant ends in an internal error, so callers must handle
// scalars themselves. The byte order used for bit-fields is that of the section the variable lies
// in, not the general setting.
Constant *ConvertConstant::convertVariableInitializer(Context *context_state, a_variable *variable,
                                                      bool constant_mode) {
  CONV_CHECK(variable != nullptr, "variableがNULL");
  a_constant *constant = variable->initializer.constant;
  // A dynamic initialiser holds its constant one level deeper, in its own record.
  if (variable->init_kind == initk_dynamic)
    constant = variable->initializer.dynamic->variant.constant;
  CONV_CHECK(constant != nullptr, "初期値がない");
  switch (constant->kind) {
  case ck_string:
    return convertString(constant, variable->type);
  case ck_address:
    return cast<Constant>(farPointerWrap(convertAddress(context_state, constant, constant_mode), constant->type,
                                         constant_mode));
  case ck_aggregate: {
    bool little = FrontSectionInfo::isLittleEndianSection(variable);
    a_type *plain = KdxUtil::skipTypeRefs(constant->type);
    if (plain->kind == tk_array)
      return convertArrayAggregate(context_state, constant, constant_mode, little);
    return convertStructAggregate(context_state, constant, constant_mode, little);
  }
  default:
    CONV_FAIL("予期せぬ constant->kind");
  }
}

// Converts a string to a data array with the element type and length of the given array type,
// which may be longer than the string. For char a[5] = "ab" the bytes 'a', 'b' and NUL are
// followed by two zeros.
Constant *ConvertConstant::convertString(a_constant *constant, a_type *type) {
  CONV_CHECK(constant != nullptr && constant->kind == ck_string, "ck_string以外");
  ConvertType converter;
  auto *array = dyn_cast<ArrayType>(converter.convert(type));
  CONV_CHECK(array != nullptr, "型がArrayType以外");
  Type *element = array->getElementType();
  const unsigned char *bytes = reinterpret_cast<const unsigned char *>(constant->variant.string.value);
  unsigned long length = constant->variant.string.length;
  uint64_t count = array->getNumElements();
  // The elements are packed as the data array keeps them: a large literal costs its bytes,
  // not one constant per element.
  auto fill = [&](auto zero, unsigned width, auto element_at) -> Constant * {
    std::vector<decltype(zero)> values;
    values.reserve(std::min<uint64_t>(count, length / width + 1));
    // Bytes are taken in whole elements; a remainder shorter than one element is not read, which
    // keeps element_at inside the string.
    for (unsigned long i = 0; i + width <= length; i += width)
      values.push_back(element_at(i));
    // A string one element longer than its array is a C initialiser without the
    // terminating NUL.
    if (values.size() == count + 1 && values.back() == 0)
      values.pop_back();
    // Only one surplus NUL is dropped above; any longer string is an internal error, so the resize
    // below can only add zeros and never cuts text.
    CONV_CHECK(values.size() <= count, "格納先の型のサイズが小さい");
    values.resize(count, zero);
    return ConstantDataArray::get(context(), values);
  };
  if (element->isIntegerTy(8)) {
    // A string as long as its array (or one NUL longer) is taken from where it lies.
    if (length == count || (length == count + 1 && bytes[count] == 0))
      return ConstantDataArray::get(context(), ArrayRef<uint8_t>(bytes, count));
    return fill(uint8_t(0), 1, [&](unsigned long i) { return bytes[i]; });
  }
  if (element->isIntegerTy(16)) {
    // The bytes 0x12, 0x34 form 0x1234 when swapped and 0x3412 otherwise.
    bool swap = target_family == tf_vt && !little_endian;
    return fill(uint16_t(0), 2, [&](unsigned long i) {
      return static_cast<uint16_t>(swap ? bytes[i] * 256u + bytes[i + 1] : bytes[i] + 256u * bytes[i + 1]);
    });
  }
  if (element->isIntegerTy(32)) {
    // wchar_t of 32 bits: four bytes per element in the module's byte order.
    return fill(uint32_t(0), 4, [&](unsigned long i) {
      // The top byte is widened to unsigned before its shift, because a set bit 7 would otherwise
      // be moved into the sign bit of an int. With little-endian order the bytes 41 00 00 00 (hex)
      // give 0x41.
      return little_endian ? bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 | uint32_t(bytes[i + 3]) << 24
                           : uint32_t(bytes[i]) << 24 | bytes[i + 1] << 16 | bytes[i + 2] << 8 | bytes[i + 3];
    });
  }
  CONV_FAIL("要素型がi16以外");
}

// A run of at least this many zero elements becomes one zero array in the constant: a large
// array with a few leading values must not take one constant per element.
constexpr uint64_t kZeroRunElements = 64;
// The most values reserved ahead for one array constant.
constexpr uint64_t kReservedElements = uint64_t(1) << 22;

// Converts an array initialiser, collecting element values and folding long runs of zeros. The
// result is an ordinary array constant if the collected values all have the element type, and
// otherwise a struct whose members lie one after another. So int a[1000] = {1, 2} becomes the
// struct {i32 1, i32 2, [998 x i32] zero}.
Constant *ConvertConstant::convertArrayAggregate(Context *context_state, a_constant *aggregate,
                                                 bool constant_mode, bool little_endian) {
  ConvertType converter;
  a_type *plain = KdxUtil::skipTypeRefs(aggregate->type);
  CONV_CHECK(plain->kind == tk_array, "ベクタ型は未対応");
  if (plain->variant.array.is_vector)
    return convertVectorAggregate(context_state, aggregate, constant_mode, little_endian);
  auto *array = cast<ArrayType>(converter.convert(aggregate->type));
  Type *element = array->getElementType();
  a_type *element_il = plain->variant.array.element_type;
  Constant *zero = Constant::getNullValue(element);
  std::vector<Constant *> values;
  bool uniform = true;
  // produced counts array elements, including the zeros still waiting in the current run, and is
  // therefore not the same as values.size().
  uint64_t produced = 0, zeros = 0;
  auto flushZeros = [&] {
    if (zeros >= kZeroRunElements) {
      // The run becomes a single value of array type, which no longer fits an array of elements,
      // so the whole constant has to be a struct.
      values.push_back(ConstantAggregateZero::get(ArrayType::get(element, zeros)));
      uniform = false;
    } else {
      values.insert(values.end(), static_cast<size_t>(zeros), zero);
    }
    zeros = 0;
  };
  auto add = [&](Constant *value, uint64_t times) {
    // LLVM keeps one object per constant and type, so comparing pointers is enough. A -0.0 is a
    // different constant from the zero value and keeps its sign.
    if (value == zero) {
      zeros += times;
    } else {
      flushZeros();
      values.insert(values.end(), static_cast<size_t>(times), value);
      // Unions and nested arrays can come back with a type of their own, which a ConstantArray
      // would not accept.
      uniform = uniform && value->getType() == element;
    }
    produced += times;
  };
  uint64_t count = array->getNumElements();
  // Room for one value per element, so that a long list is not moved at each growth; pages
  // that zero runs leave unused are never touched.
  values.reserve(static_cast<size_t>(std::min(count, kReservedElements)));
  DenseMap<std::pair<const a_type *, uint64_t>, Constant *> converted_integers;
  // Entries beyond the array length are ignored, because the loop ends once count elements are
  // produced.
  for (a_constant *entry = aggregate->variant.aggregate.first; produced < count; entry = entry->next) {
    if (entry == nullptr) {
      // The list is shorter than the array: the rest is added as one zero run, which is folded
      // when it is long enough.
      add(zero, count - produced);
      break;
    }
    if (entry->kind == ck_string) {
      add(convertString(entry, element_il), 1);
    } else if (entry->kind == ck_init_repeat) {
      Constant *value = cast<Constant>(convertConstant(context_state, entry->variant.init_repeat.constant,
                                                       constant_mode, little_endian));
      uint64_t repeat = static_cast<uint64_t>(entry->variant.init_repeat.count);
      // The count is limited to the elements still open, so a repeat cannot run past the end of
      // the array.
      add(value, std::min(repeat, count - produced));
    } else {
      // An integer element is its type and value alone: each pair is converted once.
      Constant **known = nullptr;
      if (entry->kind == ck_integer) {
        // The pointer into the map stays valid until the next insertion. The conversion below does
        // not insert into this map, as nested arrays have maps of their own.
        known = &converted_integers[{entry->type, rawValue(entry->variant.integer_value)}];
        if (*known != nullptr) {
          add(*known, 1);
          continue;
        }
      }
      Value *value = convertConstant(context_state, entry, constant_mode, little_endian);
      // Only plain values can be cast to the element type. Anything else keeps its type and makes
      // the array non-uniform.
      if (value->getType() != element && LLVMUtil::isValueType(value->getType()) && LLVMUtil::isValueType(element))
        value = theLLVMUtil().castValue(nullptr, value, KdxUtil::isSignedIntegerType(entry->type), element,
                                        KdxUtil::isSignedIntegerType(element_il), constant_mode);
      if (known != nullptr)
        *known = cast<Constant>(value);
      add(cast<Constant>(value), 1);
    }
  }
  // Nothing but zeros was added, or the array has no elements. This has to be tested before the
  // last flush, which would put the run into values and turn an all-zero array into a struct.
  if (values.empty())
    return Constant::getNullValue(array);
  flushZeros();
  if (uniform)
    return ConstantArray::get(array, values);
  return structConstant(values, false, plain->alignment, nullptr);
}

// Converts a vector initialiser. Unlike an array, a vector constant cannot mix types, so each
// value is cast to the element type, in constant mode whatever the caller asked for. Surplus
// entries are ignored and missing ones become zero.
Constant *ConvertConstant::convertVectorAggregate(Context *context_state, a_constant *aggregate,
                                                  bool constant_mode, bool little_endian) {
  ConvertType converter;
  auto *vector = dyn_cast<FixedVectorType>(converter.convert(aggregate->type));
  CONV_CHECK(vector != nullptr, "型がベクタ型以外");
  Type *element = vector->getElementType();
  a_type *element_il = KdxUtil::skipTypeRefs(aggregate->type)->variant.array.element_type;
  std::vector<Constant *> values;
  for (a_constant *entry = aggregate->variant.aggregate.first; entry != nullptr && values.size() < vector->getNumElements();
       entry = entry->next) {
    Value *value = convertConstant(context_state, entry, constant_mode, little_endian);
    if (value->getType() != element)
      value = theLLVMUtil().castValue(nullptr, value, KdxUtil::isSignedIntegerType(entry->type), element,
                                      KdxUtil::isSignedIntegerType(element_il), true);
    values.push_back(cast<Constant>(value));
  }
  while (values.size() < vector->getNumElements())
    values.push_back(Constant::getNullValue(element));
  return ConstantVector::get(values);
}

// Converts a struct or union initialiser by moving through entries and members together. The
// number of values collected so far is the index of the next element in the converted type, so
// each step, the bit-field packers included, must add exactly the elements that its members
// occupy; otherwise the later padding flags and types are read at the wrong index.
Constant *ConvertConstant::convertStructAggregate(Context *context_state, a_constant *aggregate,
                                                  bool constant_mode, bool little_endian) {
  ConvertType converter;
  a_type *plain = KdxUtil::skipTypeRefs(aggregate->type);
  CONV_CHECK(plain->kind == tk_struct || plain->kind == tk_union, "構造体/共用体型以外");
  auto *named = cast<StructType>(converter.convert(aggregate->type));
  StructTypeInfo *info = converter.layoutOf(aggregate->type);
  Type *i8 = Type::getInt8Ty(context());
  a_constant *entry = aggregate->variant.aggregate.first;
  a_field *member = plain->variant.class_struct_union.field_list;
  std::vector<Constant *> values;
  size_t n = named->getNumElements();
  bool is_union = plain->kind == tk_union;
  if (is_union) {
    // An empty initialiser leaves no member to build from, so the whole union is zero.
    if (entry == nullptr)
      return Constant::getNullValue(named);
    if (entry->kind == ck_designator) {
      member = entry->variant.designator.field;
      entry = entry->next;
    } else {
      // Unnamed bit-fields take no initial value, so the first entry belongs to the first member
      // after them.
      while (member != nullptr && member->is_bit_field && member->source_corresp.name == nullptr)
        member = member->next;
    }
    CONV_CHECK(member != nullptr, "メンバがない");
    unsigned long f;
    if (member->is_bit_field) {
      CONV_CHECK(member->bit_size != 0, "共用体ビットフィールドサイズが0");
      // Rounds the bits up to whole bytes: 8 bits need 1 byte and 10 bits need 2.
      f = (member->bit_size - 1) / 8 + 1;
    } else {
      f = KdxUtil::skipTypeRefs(member->type)->size;
    }
    CONV_CHECK(plain->size >= f, "共用体サイズがメンバサイズより小さい");
    // A union is its one member followed by zero bytes up to its size. With 8 bytes and a 4-byte
    // member, n is 5: the value and four i8 zeros.
    n = plain->size - f + 1;
  }
  while (values.size() < n) {
    size_t k = values.size();
    Type *element_type = is_union ? i8 : named->getElementType(static_cast<unsigned>(k));
    // Padding elements take no entry, so entry and member stay where they are. Once either list
    // has ended, the remaining elements are filled with zero.
    if (entry == nullptr || member == nullptr || (!is_union && info->paddingFlags[k])) {
      values.push_back(Constant::getNullValue(element_type));
      continue;
    }
    if (entry->kind == ck_designator) {
      // Lowered initialisers carry no designators; a leading one selects the member.
      member = entry->variant.designator.field;
      entry = entry->next;
      continue;
    }
    if (!member->is_bit_field) {
      // The string is sized by the member and not by its own type, so a char[8] member given "ab"
      // is padded to eight bytes.
      Value *value = entry->kind == ck_string
                         ? convertString(entry, member->type)
                         : convertConstant(context_state, entry, constant_mode, little_endian);
      values.push_back(cast<Constant>(value));
      entry = entry->next;
      member = member->next;
      continue;
    }
    // A zero-width bit-field has neither storage nor an entry; only the member moves on.
    if (member->bit_size == 0) {
      member = member->next;
      continue;
    }
    if (is_union) {
      StructMemberTypeInfo *member_info = converter.memberLayoutOf(member);
      uint64_t value = truncateToWidth(member, static_cast<uint64_t>(bitFieldEntryValue(entry)));
      // A shift by 64 or more would be undefined, so such an offset contributes nothing.
      value = member_info->bitOffset >= 64 ? 0 : value << member_info->bitOffset;
      unsigned long k_bytes = std::min<unsigned long>(plain->size, KdxUtil::skipTypeRefs(member->type)->size);
      for (unsigned long i = 0; i < k_bytes; ++i) {
        // The value is written byte by byte in the target order: 0x0102 in two bytes gives 02, 01
        // for little endian and 01, 02 for big endian.
        unsigned long j = little_endian ? i : k_bytes - i - 1;
        values.push_back(ConstantInt::get(i8, (value >> (8 * j)) & 0xFF));
      }
      // The bytes behind the bit-field's declared type are zero, so that the constant has the full
      // size of the union.
      while (values.size() < plain->size)
        values.push_back(ConstantInt::get(i8, 0));
      entry = entry->next;
      n = values.size();
      break;
    }
    // The two packers differ in what they consume. packStorageUnit takes all members of a unit in
    // one call, while packStorageByte adds one byte per call and may leave member and entry
    // unchanged for the next round of this loop.
    bool right = plain->variant.class_struct_union.bit_order == 1;
    if (target_family == tf_vt || (target_family == tf_qk500 && !right))
      packStorageUnit(member, entry, values, little_endian);
    else
      packStorageByte(member, entry, values);
  }
  // A union value is laid out for the member chosen, so the declared body is not offered for
  // reuse.
  return structConstant(values, named->isPacked(), plain->alignment, is_union ? nullptr : named);
}

// VT, and QK500 with left bit order: the members sharing a storage unit are combined into
// one value and written as the unit's bytes.
void ConvertConstant::packStorageUnit(a_field *&member, a_constant *&entry, std::vector<Constant *> &values,
                                      bool little_endian) {
  ConvertType converter;
  Type *i8 = Type::getInt8Ty(context());
  StructMemberTypeInfo *first = converter.memberLayoutOf(member);
  bool right = KdxUtil::skipTypeRefs(member->owner_type)->variant.class_struct_union.bit_order == 1;
  CONV_CHECK(!right || first->addedBytes != 0, "領域先頭メンバのTypeが追加されていない");
  // Every member whose first byte lies in the bytes opened so far joins the unit, and the
  // bytes it opens are written with it (none of them is dropped).
  unsigned added = 0;
  // The unit is collected in 64 bits. If a:3 = 5 lies at bit 0 and b:5 = 2 at bit 3, the result is
  // 5 | (2 << 3) = 0x15.
  uint64_t combined = 0;
  bool first_member = true;
  // The unit also ends when the entries run out; the caller then fills the elements of the
  // remaining members with zero.
  while (member != nullptr && member->is_bit_field && member->bit_size != 0 &&
         (first_member || entry != nullptr)) {
    StructMemberTypeInfo *info = converter.memberLayoutOf(member);
    // The last element index opened so far. If the first member is at element 4 and adds 2 bytes,
    // the limit is 5: a member starting at 5 joins and one starting at 6 begins the next unit.
    unsigned limit = first->elementIndex + (added == 0 ? 0 : added - 1);
    if (!first_member && info->elementIndex > limit)
      break;
    // An unnamed bit-field has no entry to consume, but the bytes it opens still count below, or
    // the following elements would shift.
    if (member->source_corresp.name != nullptr) {
      if (entry == nullptr)
        break;
      uint64_t value = truncateToWidth(member, static_cast<uint64_t>(bitFieldEntryValue(entry)));
      combined |= info->bitOffset >= 64 ? 0 : value << info->bitOffset;
      entry = entry->next;
    }
    added += info->addedBytes;
    member = member->next;
    first_member = false;
  }
  for (unsigned i = 0; i < added; ++i) {
    unsigned j = little_endian ? i : added - i - 1;
    // Bytes from the ninth on have no bits in the 64-bit value and are written as zero, which also
    // avoids an undefined shift.
    values.push_back(ConstantInt::get(i8, j >= 8 ? 0 : (combined >> (8 * j)) & 0xFF));
  }
}

// QK500 with right bit order, and ZM16: one storage byte per call, from the members that
// share it; a member spanning bytes carries into the next call.
void ConvertConstant::packStorageByte(a_field *&member, a_constant *&entry, std::vector<Constant *> &values) {
  CONV_CHECK(target_family != tf_zm16 ||
                 KdxUtil::skipTypeRefs(member->owner_type)->variant.class_struct_union.bit_order == 1,
             "CC-ZMのbit_order=leftは未対応");
  Type *i8 = Type::getInt8Ty(context());
  uint64_t element = 0;
  while (true) {
    // Zero for a member that starts in this byte, otherwise the number of its bytes already
    // written by earlier calls. A 12-bit member at bit 0 with value 0xABC gives 0xBC in the first
    // call and 0x0A in the second.
    unsigned long d = byteIndex;
    if (member->source_corresp.name != nullptr) {
      uint64_t value = truncateToWidth(member, static_cast<uint64_t>(bitFieldEntryValue(entry)));
      uint64_t shifted = value << member->bit_offset;
      element |= d >= 8 ? 0 : (shifted >> (8 * d)) & 0xFF;
    }
    // Counts the bits that do not fit into the bytes written so far. For 12 bits at bit 0 this is
    // 4 after the first byte and -4 after the second, which ends the member.
    carryBits = d > 0 ? carryBits - 8 : static_cast<long>(member->bit_size) + member->bit_offset - 8;
    if (carryBits > 0) {
      // Member and entry are not moved, so the caller comes back with the same member and the loop
      // goes on with its next byte.
      byteIndex = d + 1;
      break;
    }
    unsigned long finished_byte = member->offset + d;
    // The entry is released only after the member's last byte, because the calls before it read
    // the value again.
    if (member->source_corresp.name != nullptr)
      entry = entry->next;
    member = member->next;
    carryBits = 0;
    byteIndex = 0;
    // Another member joins only if it starts in the byte just completed. In the 12-bit example, a
    // 4-bit member at bit 4 of the second byte is merged with the 0x0A.
    if (member == nullptr || !member->is_bit_field || entry == nullptr || member->bit_size == 0 ||
        member->offset != finished_byte)
      break;
  }
  values.push_back(ConstantInt::get(i8, element));
}

// The stores of an initialisation statement with a constant initialiser. Aggregates and
// strings are built as a constant global (missing entries are zero) and block-copied.
void ConvertConstant::convertInitStatement(Context *context_state, a_statement *statement) {
  // Scalars are converted and stored directly, while strings and aggregates are copied from a
  // constant global. The variable's own type decides the cast and the size of the copy.
  CONV_CHECK(statement != nullptr && statement->kind == stmk_init, "初期化文以外");
  a_dynamic_init *init = statement->variant.init.dynamic_init;
  CONV_CHECK(init != nullptr && init->variable != nullptr, "初期化レコードがNULL");
  a_variable *variable = init->variable;
  a_constant *constant = init->variant.constant;
  CONV_CHECK(constant != nullptr, "constantがNULL");
  LLVMUtil &util = theLLVMUtil();
  ConvertType converter;
  Value *address = util.variableAddress(nullptr, variable, false);
  LoadStoreInstParams params = LoadStoreInstParams::typed(variable->type);
  params.variable = variable;
  Type *type = converter.convert(variable->type);
  switch (constant->kind) {
  case ck_error:
    // The front end has already marked the initialiser as erroneous, so nothing is stored.
    return;
  case ck_integer:
  case ck_float:
  case ck_address: {
    // Conversion for a scalar runs outside constant mode, as instructions may be placed at this
    // point of the routine.
    Value *value = convertConstant(context_state, constant, false, targ_little_endian);
    value = util.castValue(nullptr, value, KdxUtil::isSignedIntegerType(constant->type), type,
                           KdxUtil::isSignedIntegerType(variable->type), false);
    util.createStore(nullptr, value, address, params);
    return;
  }
  case ck_string:
  case ck_aggregate: {
    // A vector is a single value for LLVM, so it is stored in one go without a global.
    if (constant->kind == ck_aggregate && isa<FixedVectorType>(type)) {
      util.createStore(nullptr, convertConstant(context_state, constant, true, targ_little_endian), address, params);
      return;
    }
    Constant *value = constant->kind == ck_string
                          ? convertString(constant, variable->type)
                          : cast<Constant>(convertConstant(context_state, constant, true, targ_little_endian));
    GlobalVariable *global = util.unnamedConstantGlobal(value, constant);
    // The global may have a struct type of its own, for example after zero runs were folded, so
    // its address is brought to the type of the variable's address before the copy.
    Value *source = util.createBitCast(nullptr, global, address->getType(), "tmp");
    util.copyBlock(nullptr, address, source, variable->type, variable->type, params, params);
    (void)type;
    return;
  }
  default:
    CONV_FAIL("予期せぬ constant->kind");
  }
}

// Tells whether the entries supply a value for each struct member, each array element or the one
// active union member, looking into nested aggregates as well. For int a[3] = {1, 2} two entries
// meet three expected ones, and the answer is false.
bool ConvertConstant::isCompleteAggregate(a_constant *aggregate) {
  CONV_CHECK(aggregate != nullptr, "constant node pointer error");
  CONV_CHECK(aggregate->kind == ck_aggregate, "constant kind error");
  a_type *plain = KdxUtil::skipTypeRefs(aggregate->type);
  unsigned long expected = 0;
  a_constant *entry = aggregate->variant.aggregate.first;
  if (plain->kind == tk_struct) {
    for (a_field *member = plain->variant.class_struct_union.field_list; member != nullptr; member = member->next)
      ++expected;
  } else if (plain->kind == tk_union) {
    expected = 1;
    // A first member smaller than the union leaves bytes without a value, so the initialiser is
    // not complete.
    if (entry != nullptr && entry->kind != ck_designator && KdxUtil::skipTypeRefs(entry->type)->size < plain->size)
      return false;
  } else {
    CONV_CHECK(!plain->variant.array.is_vector, "ベクタ型は未対応");
    expected = plain->variant.array.number_of_elements;
  }
  // A leading designator only selects a member and holds no value, so it is not counted.
  if (entry != nullptr && entry->kind == ck_designator)
    entry = entry->next;
  // An empty list or a type without elements counts as incomplete.
  if (entry == nullptr || expected == 0)
    return false;
  unsigned long count = 0;
  for (; entry != nullptr && count < expected; entry = entry->next) {
    // An incomplete nested aggregate stops the count below the expected number, which makes the
    // outer one incomplete too.
    if (entry->kind == ck_aggregate && !isCompleteAggregate(entry))
      break;
    ++count;
  }
  return count >= expected;
}

} // namespace llvm
