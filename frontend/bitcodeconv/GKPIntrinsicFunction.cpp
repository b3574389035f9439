// GKP intrinsic functions.
#include "bitcodeconv/GKPIntrinsicFunction.h"

#include <llvm/IR/Instructions.h>
#include <llvm/IR/Type.h>

#include "bitcodeconv/AnalysisData.h"
#include "bitcodeconv/CodeFrame.h"
#include "bitcodeconv/ConvertCode.h"
#include "bitcodeconv/ConvertCommonFunc.h"
#include "fe_options.h"
#include "types.h"

namespace llvm {

// Maps C names to intrinsic ids. Both maps are static and filled by the constructor, so lookups
// need an object to have been built first; building another writes the entries again.
std::map<std::string, IntrinsicID> GKPIntrinsicFunction::gkpIntrinsicIds;
// Bit mask of the cores that have the intrinsic, keyed by id. An id missing here counts as
// available on no core.
std::map<IntrinsicID, unsigned> GKPIntrinsicFunction::gkpCoreAvailability;

namespace {

using namespace intrinsic_il;

// Bit n stands for target_cpu_value n, so 6 is binary 110: CPU values 1 and 2 but not 0.
const unsigned kAllCores = 7, kY7FAndY8B = 6, kY8B = 4;

// One row holds intrinsics that share a signature and a core set. The parameter and result numbers
// are the type codes that matchesValueType tests.
struct aGkpGroup {
  std::vector<const char *> suffixes; // C name "__" + suffix, IR "llvm.gkp." + suffix
  std::vector<int> parameters;
  int result;
  unsigned cores;
};

// The table is built on the first call and then reused. The row with "abs" registers "__abs" for
// "llvm.gkp.abs", with one parameter of code 4 and a result of code 4. A new suffix that needs
// constant arguments also needs a branch in checkConstantArguments.
const std::vector<aGkpGroup> &gkpGroups() {
  static const std::vector<aGkpGroup> groups = {
      {{"abs", "count0", "count1", "no_uniform"}, {4}, 4, kAllCores},
      {{"abs16"}, {37}, 38, kY7FAndY8B},
      {{"abs8"}, {34}, 35, kY7FAndY8B},
      {{"actst", "setDstImageID", "setRoundMode", "setRoundModeForConvert", "setRoundModeForFloor", "setSBOMask",
        "setSrcImageID", "setX", "setY", "syncp"},
       {4},
       1,
       kAllCores},
      {{"actstf"}, {13}, 1, kAllCores},
      {{"adddbl"}, {10, 5}, 10, kAllCores},
      {{"adds", "muls", "subs"}, {4, 4}, 4, kY7FAndY8B},
      {{"addss16", "maxs16", "mins16", "mulss16", "sha16", "subss16"}, {37, 37}, 37, kY7FAndY8B},
      {{"addss8", "maxs8", "mins8", "mulss8", "sha8", "subss8"}, {34, 34}, 34, kY7FAndY8B},
      {{"addus16", "cmp_ule16", "cmp_ult16", "maxu16", "minu16", "mulus16", "subus16"}, {38, 38}, 38, kY7FAndY8B},
      {{"addus8", "cmp_ule8", "cmp_ult8", "maxu8", "minu8", "mulus8", "subus8"}, {35, 35}, 35, kY7FAndY8B},
      {{"asmul"}, {40, 40}, 40, kAllCores},
      {{"btst"}, {5, 5}, 4, kY7FAndY8B},
      {{"cmp_eq16", "cmp_ne16", "cmp_sle16", "cmp_slt16"}, {37, 37}, 38, kY7FAndY8B},
      {{"cmp_eq8", "cmp_ne8", "cmp_sle8", "cmp_slt8"}, {34, 34}, 35, kY7FAndY8B},
      {{"cmv16"}, {38, 10, 5}, 38, kY7FAndY8B},
      {{"cmv8"}, {35, 10, 5}, 35, kY7FAndY8B},
      {{"cospif", "exp2f", "fabsf", "floorf", "frac", "log2f", "no_uniformf", "rcp0f", "rcp1f", "sinpif", "sqrtf"},
       {13},
       13,
       kAllCores},
      {{"csuss"}, {28, 28, 28}, 28, kAllCores},
      {{"csusu"}, {29, 29, 29}, 29, kAllCores},
      {{"dmawaits"}, {4}, 1, kY7FAndY8B},
      {{"fmaxf", "fminf", "middlef"}, {13, 13}, 13, kAllCores},
      {{"gaddbs", "gmadbs", "gsadbs", "gsubbs"}, {4, 34, 34}, 4, kAllCores},
      {{"gaddbu", "gmadbu", "gsadbu", "gsubbu"}, {4, 35, 35}, 4, kAllCores},
      {{"gaddhs", "gmadhs", "gsadhs", "gsubhs"}, {4, 37, 37}, 4, kAllCores},
      {{"gaddhu", "gmadhu", "gsadhu", "gsubhu"}, {4, 38, 38}, 4, kAllCores},
      {{"getCoreID", "getFunctionStackUsageSize", "getThreadID", "getX", "getY"}, {}, 4, kAllCores},
      {{"getSrc", "max", "min"}, {4, 4}, 4, kAllCores},
      {{"getSrcf"}, {4, 4}, 13, kAllCores},
      {{"getStackPointer"}, {}, 5, kAllCores},
      {{"gmadbsl"}, {9, 34, 34}, 9, kY7FAndY8B},
      {{"gmadbul"}, {10, 35, 35}, 10, kY7FAndY8B},
      {{"gmadhsl"}, {9, 37, 37}, 9, kY7FAndY8B},
      {{"gmadhul"}, {10, 38, 38}, 10, kY7FAndY8B},
      {{"int", "nop", "syncg", "waitdma"}, {}, 1, kAllCores},
      {{"llrot"}, {10, 4}, 10, kAllCores},
      {{"lmbd", "rmbd"}, {5}, 5, kY7FAndY8B},
      {{"macs"}, {9, 4, 4}, 9, kAllCores},
      {{"macss", "macssre"}, {4, 4, 4}, 4, kY8B},
      {{"mulls"}, {4, 4}, 9, kAllCores},
      {{"mulls16"}, {31, 31}, 40, kY7FAndY8B},
      {{"mulls8"}, {28, 28}, 37, kY7FAndY8B},
      {{"mullu16"}, {32, 32}, 41, kY7FAndY8B},
      {{"mullu8"}, {29, 29}, 38, kY7FAndY8B},
      {{"ncscs", "scscs"}, {4, 4, 4}, 4, kAllCores},
      {{"no_uniforml"}, {9}, 9, kAllCores},
      {{"packb0", "packb1", "packb2", "packb3"}, {10, 10}, 5, kAllCores},
      {{"packh0", "packh1", "sethi"}, {5, 5}, 5, kAllCores},
      {{"pcmpaeq", "pcmpagt", "pcmpalt", "pcmpoeq", "pcmpogt", "pcmpolt"}, {40, 40}, 4, kY7FAndY8B},
      {{"plsb16", "plsb8", "uplsb16", "uplsb8"}, {5, 5}, 5, kY7FAndY8B},
      {{"rxch"}, {40}, 40, kY7FAndY8B},
      {{"setDst", "setSBO"}, {4, 4, 4}, 1, kAllCores},
      {{"setDstf", "setSBOf"}, {4, 4, 13}, 1, kAllCores},
      {{"setStackPointer"}, {5}, 1, kAllCores},
      {{"shai16"}, {37, 4}, 37, kY7FAndY8B},
      {{"shai8"}, {34, 4}, 34, kY7FAndY8B},
      {{"shl16"}, {38, 37}, 38, kY7FAndY8B},
      {{"shl8"}, {35, 34}, 35, kY7FAndY8B},
      {{"shli16"}, {38, 4}, 38, kY7FAndY8B},
      {{"shli8"}, {35, 4}, 35, kY7FAndY8B},
      {{"shuf"}, {10, 10, 10}, 10, kY7FAndY8B},
      {{"vconcatenate"}, {5, 5}, 10, kAllCores},
  };
  return groups;
}

// Several C names share one intrinsic because LLVM integer vectors carry no sign: the s16x2 and
// u16x2 forms both become v2i16. Each conversion takes exactly one argument.
struct aGkpConversion {
  std::vector<const char *> names;
  const char *ir; // after "llvm.gkp."
  int parameter;
  int result;
};

// These rows have no core mask, and checkIntrinsicCall accepts them before it looks at the cores.
const std::vector<aGkpConversion> &gkpConversions() {
  static const std::vector<aGkpConversion> conversions = {
      {{"__builtin_itos16x2", "__builtin_itou16x2"}, "i32tov2i16", 4, 33},
      {{"__builtin_itos8x4", "__builtin_itou8x4"}, "i32tov4i8", 4, 30},
      {{"__builtin_lltos32x2", "__builtin_lltou32x2"}, "i64tov2i32", 9, 42},
      {{"__builtin_lltos16x4", "__builtin_lltou16x4"}, "i64tov4i16", 9, 39},
      {{"__builtin_lltos8x8", "__builtin_lltou8x8"}, "i64tov8i8", 9, 36},
      {{"__builtin_s16x2toi", "__builtin_u16x2toi"}, "v2i16toi32", 33, 4},
      {{"__builtin_s8x4toi", "__builtin_u8x4toi"}, "v4i8toi32", 30, 4},
      {{"__builtin_s32x2toll", "__builtin_u32x2toll"}, "v2i32toi64", 42, 9},
      {{"__builtin_s16x4toll", "__builtin_u16x4toll"}, "v4i16toi64", 39, 9},
      {{"__builtin_s8x8toll", "__builtin_u8x8toll"}, "v8i8toi64", 36, 9},
      {{"__builtin_s16x2tos8x4", "__builtin_s16x2tou8x4", "__builtin_u16x2tos8x4", "__builtin_u16x2tou8x4"},
       "v2i16tov4i8", 33, 30},
      {{"__builtin_s8x4tos16x2", "__builtin_s8x4tou16x2", "__builtin_u8x4tos16x2", "__builtin_u8x4tou16x2"},
       "v4i8tov2i16", 30, 33},
      {{"__builtin_s32x2tos16x4", "__builtin_s32x2tou16x4", "__builtin_u32x2tos16x4", "__builtin_u32x2tou16x4"},
       "v2i32tov4i16", 42, 39},
      {{"__builtin_s32x2tos8x8", "__builtin_s32x2tou8x8", "__builtin_u32x2tos8x8", "__builtin_u32x2tou8x8"},
       "v2i32tov8i8", 42, 36},
      {{"__builtin_s16x4tos32x2", "__builtin_s16x4tou32x2", "__builtin_u16x4tos32x2", "__builtin_u16x4tou32x2"},
       "v4i16tov2i32", 39, 42},
      {{"__builtin_s16x4tos8x8", "__builtin_s16x4tou8x8", "__builtin_u16x4tos8x8", "__builtin_u16x4tou8x8"},
       "v4i16tov8i8", 39, 36},
      {{"__builtin_s8x8tos32x2", "__builtin_s8x8tou32x2", "__builtin_u8x8tos32x2", "__builtin_u8x8tou32x2"},
       "v8i8tov2i32", 36, 42},
      {{"__builtin_s8x8tos16x4", "__builtin_s8x8tou16x4", "__builtin_u8x8tos16x4", "__builtin_u8x8tou16x4"},
       "v8i8tov4i16", 36, 39},
  };
  return conversions;
}

// These two have signatures but no intrinsic id. createIntrinsicCall therefore returns null for
// them, and lowerCall turns them into bitcasts.
const char *const kFloatToUint = "__reinterpret_float_to_uint32";
const char *const kUintToFloat = "__reinterpret_uint32_to_float";

// checkIntrinsicCall treats an id of 0 as a setup error.
IntrinsicID idOf(const std::string &name) { return intrinsic::entryNamed(name); }

// Compares the id with that of each conversion row, so a new row is recognised without further
// registration.
bool isConversion(IntrinsicID id) {
  for (const aGkpConversion &conversion : gkpConversions())
    if (id == idOf(std::string("llvm.gkp.") + conversion.ir))
      return true;
  return false;
}

// The node itself has to be a floating constant; an operation on constants does not count, and
// null gives false.
bool isFloatConstantExpr(an_expr_node_ptr expr) {
  return expr != nullptr && expr->kind == enk_constant && expr->variant.constant->kind == ck_float;
}

} // namespace

// Fills the lookup maps and then fixes the core that calls are checked against. Conversions are
// deliberately absent from the core map, as their check finishes earlier.
GKPIntrinsicFunction::GKPIntrinsicFunction() {
  registerIntrinsicIds();
  registerSignatures();
  for (const aGkpGroup &group : gkpGroups())
    for (const char *suffix : group.suffixes)
      gkpCoreAvailability[idOf(std::string("llvm.gkp.") + suffix)] = group.cores;
  // The trap intrinsic is LLVM's own and lies outside the "llvm.gkp." prefix, so each registration
  // step adds it separately.
  gkpCoreAvailability[idOf("llvm.trap")] = kAllCores;
  // Has to precede the shift, which needs a valid count. CPU value 1 gives bit 2, which coreName
  // reports as "Y7F".
  CONV_CHECK(target_cpu_value >= 0 && target_cpu_value <= 2, "不正なCPU指定");
  coreBit_ = 1u << target_cpu_value;
}

// Takes the single bit and not the CPU number; a mask with several bits set ends in the failure
// branch.
const char *GKPIntrinsicFunction::coreName(unsigned coreBit) {
  switch (coreBit) {
  case 1:
    return "Y7C2 or Y7B";
  case 2:
    return "Y7F";
  case 4:
    return "Y8B";
  default:
    CONV_FAIL("不正なCPU指定");
  }
}

// Keys are the names as written in C source, with two leading underscores for the grouped
// intrinsics and the full name for conversions.
void GKPIntrinsicFunction::registerIntrinsicIds() {
  for (const aGkpGroup &group : gkpGroups())
    for (const char *suffix : group.suffixes)
      gkpIntrinsicIds[std::string("__") + suffix] = idOf(std::string("llvm.gkp.") + suffix);
  gkpIntrinsicIds["__trap"] = idOf("llvm.trap");
  for (const aGkpConversion &conversion : gkpConversions())
    for (const char *name : conversion.names)
      gkpIntrinsicIds[name] = idOf(std::string("llvm.gkp.") + conversion.ir);
}

// Must cover every name in gkpIntrinsicIds, because checkIntrinsicCall fails on a name without a
// signature. The two reinterpret functions are added here alone.
void GKPIntrinsicFunction::registerSignatures() {
  for (const aGkpGroup &group : gkpGroups())
    for (const char *suffix : group.suffixes)
      intrinsicSignatures[std::string("__") + suffix] = FunctionSignature{group.parameters, group.result};
  // No parameters, and result code 1, which is void.
  intrinsicSignatures["__trap"] = FunctionSignature{{}, 1};
  for (const aGkpConversion &conversion : gkpConversions())
    for (const char *name : conversion.names)
      intrinsicSignatures[name] = FunctionSignature{{conversion.parameter}, conversion.result};
  intrinsicSignatures[kFloatToUint] = FunctionSignature{{14}, 7};
  intrinsicSignatures[kUintToFloat] = FunctionSignature{{7}, 14};
}

// Tests a type against one signature code. The result says whether it matches; soft is reset on
// each call and set when a pointer stands where codes 4, 5, 9 or 10 want a number, which tells
// that case from a plain mismatch. A code without a case is an internal failure, so new table
// codes need one here.
bool GKPIntrinsicFunction::matchesValueType(int code, a_type_ptr type, bool &soft) {
  soft = false;
  switch (code) {
  case 1:
    return isVoidType(type);
  // These four codes share one test that looks at neither width nor signedness, so a caller
  // needing an exact type has to test it itself.
  case 4:
  case 9:
  case 5:
  case 10:
    if (!isScalarType(type))
      return false;
    soft = isPointerType(type);
    return !soft;
  case 7:
    return isKind(type, ik_unsigned_int);
  case 13:
    // Accepts the same types as the four codes above, but a pointer is refused without setting
    // soft.
    return isScalarType(type) && !isPointerType(type);
  case 14:
    return isFloatKind(type, fk_float);
  case 28:
    // From here the codes run in threes for each vector shape: signed, unsigned, then either. Code
    // 30 accepts what 28 or 29 accepts, and the conversions use these mixed codes since they serve
    // both signs.
    return isVectorOf(type, 4, ik_signed_char);
  case 29:
    return isVectorOf(type, 4, ik_unsigned_char);
  case 30:
    return isVectorOf(type, 4, ik_signed_char, ik_unsigned_char);
  case 31:
    return isVectorOf(type, 2, ik_short);
  case 32:
    return isVectorOf(type, 2, ik_unsigned_short);
  case 33:
    return isVectorOf(type, 2, ik_short, ik_unsigned_short);
  case 34:
    return isVectorOf(type, 8, ik_signed_char);
  case 35:
    return isVectorOf(type, 8, ik_unsigned_char);
  case 36:
    return isVectorOf(type, 8, ik_signed_char, ik_unsigned_char);
  case 37:
    return isVectorOf(type, 4, ik_short);
  case 38:
    return isVectorOf(type, 4, ik_unsigned_short);
  case 39:
    return isVectorOf(type, 4, ik_short, ik_unsigned_short);
  case 40:
    return isVectorOf(type, 2, ik_int);
  case 41:
    return isVectorOf(type, 2, ik_unsigned_int);
  case 42:
    return isVectorOf(type, 2, ik_int, ik_unsigned_int);
  default:
    CONV_FAIL("未知の型");
  }
}

// Validates a call in a fixed order: argument count, intrinsic id, then either the conversion
// types or core support, general types and constant arguments. User errors are reported at the
// statement's position, while wrong conversion types count as an internal failure.
bool GKPIntrinsicFunction::checkIntrinsicCall(const std::string &name, an_expr_node_ptr call, IntrinsicID id,
                                              AnalysisData *analysis) {
  auto it = intrinsicSignatures.find(name);
  CONV_CHECK(it != intrinsicSignatures.end(), "未知の関数名");
  const FunctionSignature &signature = it->second;
  const a_source_position &position = analysis->statementPosition;
  std::vector<an_expr_node_ptr> args = arguments(call);
  // Comes first because the code below and checkConstantArguments index the arguments without
  // testing the size.
  if (args.size() != signature.parameters.size())
    ConvertCommonFunc::catastrophicErrorAt(3061, position, nullptr);
  CONV_CHECK(id != 0, "IntrinsicIDの設定ミス");
  // Has to stay ahead of the core test: conversions have no entry in gkpCoreAvailability and would
  // be refused as unsupported.
  if (isConversion(id)) {
    bool soft = false;
    bool good;
    // Scalar sources need exactly int or long long here, as codes 4 and 9 would let any
    // non-pointer scalar through. Vector sources are covered by their signature code.
    if (id == idOf("llvm.gkp.i32tov2i16") || id == idOf("llvm.gkp.i32tov4i8"))
      good = isKind(args[0]->type, ik_int);
    else if (id == idOf("llvm.gkp.i64tov2i32") || id == idOf("llvm.gkp.i64tov4i16") ||
             id == idOf("llvm.gkp.i64tov8i8"))
      good = isKind(args[0]->type, ik_long_long);
    else
      good = matchesValueType(signature.parameters[0], args[0]->type, soft);
    CONV_CHECK(good && matchesValueType(signature.result, call->type, soft), "関数型が仕様と異なる");
    return true;
  }
  auto cores = gkpCoreAvailability.find(id);
  // For CPU value 0 the bit is 1, and 1 & 6 is 0, so an intrinsic limited to Y7F and Y8B is
  // refused. With CPU value 1, 2 & 6 is 2 and the call goes on.
  if (((cores != gkpCoreAvailability.end() ? cores->second : 0) & coreBit_) == 0)
    ConvertCommonFunc::catastrophicErrorAt(3073, position, coreName(coreBit_));
  checkGeneric(name, call, analysis, false, false);
  // Drops the two underscores, so "__sethi" is looked up as "sethi".
  checkConstantArguments(name.substr(2), call, analysis);
  return true;
}

// Checks the arguments that must be integer or floating constants, chosen by the name without its
// underscores. A suffix without a branch has no such limits. Error 28 reports a non-constant and
// 3105 a value out of range.
void GKPIntrinsicFunction::checkConstantArguments(const std::string &suffix, an_expr_node_ptr call,
                                                  AnalysisData *analysis) {
  const a_source_position &position = analysis->statementPosition;
  std::vector<an_expr_node_ptr> args = arguments(call);
  auto requireConstant = [&](size_t index) {
    if (!isIntegerConstantExpr(args[index]))
      ConvertCommonFunc::catastrophicErrorAt(28, position, nullptr);
  };
  // `hard`: out of range ends the compilation, else a warning.
  auto requireRange = [&](size_t index, int64_t low, int64_t high, bool hard) {
    // A non-constant is an error even where the range itself merely warns.
    requireConstant(index);
    if (isConstantInRange(args[index], low, high))
      return;
    if (hard)
      ConvertCommonFunc::catastrophicErrorAt(3105, position, nullptr);
    // The call is still accepted with its value unchanged.
    ConvertCommonFunc::warning(3105, position.seq, nullptr);
  };
  if (suffix == "btst") {
    // The bit number may be a run-time value; it is checked just when constant, so 31 passes and
    // 32 is an error.
    if (isIntegerConstantExpr(args[1]) && !isConstantInRange(args[1], 0, 31))
      ConvertCommonFunc::catastrophicErrorAt(3105, position, nullptr);
  } else if (suffix == "dmawaits") {
    requireRange(0, 0, 255, true);
  } else if (suffix == "no_uniform" || suffix == "no_uniforml") {
    requireConstant(0);
  } else if (suffix == "no_uniformf") {
    // The float form needs a floating constant, which the integer test in requireConstant does not
    // cover.
    if (!isFloatConstantExpr(args[0]))
      ConvertCommonFunc::catastrophicErrorAt(28, position, nullptr);
  } else if (suffix == "setDstImageID" || suffix == "setSrcImageID" || suffix == "setSBOMask") {
    requireRange(0, 0, 7, false);
  } else if (suffix == "setRoundMode" || suffix == "setRoundModeForConvert" || suffix == "setRoundModeForFloor") {
    requireRange(0, 0, 1, false);
  } else if (suffix == "setSBO" || suffix == "setSBOf") {
    // The first two arguments must be constants of any value; the third is unrestricted.
    requireConstant(0);
    requireConstant(1);
  } else if (suffix == "sethi") {
    // The second argument has to fit in 16 unsigned bits.
    requireRange(1, 0, 65535, true);
  } else if (suffix == "shai16" || suffix == "shli16") {
    // The count may have either sign, with a magnitude up to the lane width less one: 15 for
    // 16-bit lanes, 7 for 8-bit lanes below.
    requireRange(1, -15, 15, true);
  } else if (suffix == "shai8" || suffix == "shli8") {
    requireRange(1, -7, 7, true);
  } else if (suffix == "syncp") {
    // Zero is outside this range and draws the warning.
    requireRange(0, 1, 3, false);
  }
}

// Declines every call without looking at its arguments.
bool GKPIntrinsicFunction::shouldUseIntrinsic(const std::string &, an_expr_node_ptr, IntrinsicID, AnalysisData *) {
  return false;
}

// Checks the arguments, finds the id by C name and returns the intrinsic's declaration. Null means
// that the name has no intrinsic here, which includes the two reinterpret functions.
Function *GKPIntrinsicFunction::createIntrinsicCall(std::string name, an_expr_node_ptr call, AnalysisData *analysis) {
  checkArguments(name, call, analysis);
  auto it = gkpIntrinsicIds.find(name);
  if (it == gkpIntrinsicIds.end())
    return nullptr;
  // A failed user check is reported inside the call; this outer check guards against a false
  // result.
  CONV_CHECK(checkIntrinsicCall(name, call, it->second, analysis), "組込み関数の展開不可");
  if (it->second == 0)
    return nullptr;
  return frame::intrinsicDeclaration(it->second, {});
}

// Checks a reinterpret call against its exact signature. Codes 7 and 14 accept just unsigned int
// and float, so a double argument is refused with 3061 instead of being converted. A wrong result
// type gives 3062.
bool GKPIntrinsicFunction::checkReinterpretCall(const std::string &name, an_expr_node_ptr call,
                                                AnalysisData *analysis) {
  auto it = intrinsicSignatures.find(name);
  CONV_CHECK(it != intrinsicSignatures.end(), "未知の関数名");
  const FunctionSignature &signature = it->second;
  const a_source_position &position = analysis->statementPosition;
  std::vector<an_expr_node_ptr> args = arguments(call);
  if (args.size() != signature.parameters.size())
    ConvertCommonFunc::catastrophicErrorAt(3061, position, nullptr);
  bool soft = false;
  if (!matchesValueType(signature.result, call->type, soft))
    ConvertCommonFunc::catastrophicErrorAt(3062, position, nullptr);
  if (!matchesValueType(signature.parameters[0], args[0]->type, soft))
    ConvertCommonFunc::catastrophicErrorAt(3061, position, nullptr);
  return true;
}

// Lowers the two reinterpret functions without calling an intrinsic, and returns null for any
// other name. It must run while analysis.node is the call being converted, because the check and
// the operand both come from there.
Value *GKPIntrinsicFunction::lowerCall(const std::string &name, AnalysisData &analysis) {
  CONV_CHECK(analysis.node != nullptr && code::operatorOf(analysis.node) == eok_call,
             "eok_call解析処理以外からの呼び出し禁止");
  bool toUint = name == kFloatToUint;
  if (!toUint && name != kUintToFloat)
    return nullptr;
  // Runs before the operand is used, so the bitcast below always joins two 32-bit types, as LLVM
  // requires equal sizes.
  CONV_CHECK(checkReinterpretCall(name, analysis.node, &analysis), "組込関数の展開不可");
  Value *value = code::nthValue(analysis, 1);
  LLVMContext &context = frame::context();
  Type *target = toUint ? Type::getInt32Ty(context) : Type::getFloatTy(context);
  // A constant operand gives a constant and queues no instruction: 1.0f becomes the integer
  // 0x3F800000, the same bits and not the value 1.
  if (auto *constant = dyn_cast<Constant>(value))
    return ConstantExpr::getBitCast(constant, target);
  return code::queue(analysis, new BitCastInst(value, target, "tmp"));
}

} // namespace llvm
