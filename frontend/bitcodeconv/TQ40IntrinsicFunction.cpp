// QK500 intrinsic functions and builtins.
#include "bitcodeconv/TQ40IntrinsicFunction.h"

#include <llvm/IR/Constants.h>
#include <llvm/IR/Function.h>
#include <llvm/IR/Instructions.h>
#include <llvm/IR/Module.h>

#include "bitcodeconv/AnalysisData.h"
#include "bitcodeconv/CodeFrame.h"
#include "bitcodeconv/ConvertCode.h"
#include "bitcodeconv/ConvertCommonFunc.h"
#include "fe_options.h"
#include "target.h"
#include "types.h"

namespace llvm {

// Maps C function names to LLVM intrinsics for the QK500 cores and checks calls to them before
// conversion. The constructor fills two pairs of tables, ids and signatures, one pair for target
// intrinsics and one for library functions, and the other methods only read them.
// createIntrinsicCall tries the library names first, then the target names, then __tracestring,
// and returns the function to call or null when the call gets no declaration. A misused target
// intrinsic ends in an error, while a library call that does not fit is left as an ordinary call.
// The abs group gets no declaration: lowerCall expands it into instructions.
std::map<std::string, IntrinsicID> TQ40IntrinsicFunction::tq40IntrinsicIds;

namespace {

using namespace intrinsic_il;

IntrinsicID idOf(const char *name) { return intrinsic::entryNamed(name); }

int currentCore() { return target_cpu_value; }

// The half-precision type: marked, or (once lowered) the typedef "__builtin_fp16" of
// unsigned short that stands for it.
bool isHalfType(a_type_ptr type) {
  // Walks the typedefs one by one instead of skipping them at once, because the mark or the name
  // may sit on any level. Going straight to the underlying type would leave a plain unsigned short
  // and lose the typedef that identifies a lowered half.
  for (a_type_ptr t = type; t != nullptr; t = t->kind == tk_typeref ? t->variant.typeref.type : nullptr) {
    if (t->is_fp16)
      return true;
    if (t->kind == tk_typeref && t->source_corresp.name != nullptr &&
        std::string(t->source_corresp.name) == "__builtin_fp16")
      return true;
  }
  return false;
}

// Tells sqrtf from sqrt by the last letter alone. That is enough for the math names registered
// here, since none of the double forms ends in f.
bool endsInF(const std::string &name) { return !name.empty() && name.back() == 'f'; }

} // namespace

TQ40IntrinsicFunction::TQ40IntrinsicFunction() {
  CONV_CHECK(currentCore() >= 0 && currentCore() <= 5, "不正なCPU指定");
  registerIntrinsicIds();
  registerSignatures();
}

const char *TQ40IntrinsicFunction::coreName(int core) {
  // The index is the core number that the checks below compare with, so the order is fixed: core 1
  // is C1A, core 2 C1AH, core 4 C2BH and core 5 C2AH.
  static const char *const names[] = {"C1B", "C1A", "C1AH", "C1BH", "C2BH", "C2AH"};
  CONV_CHECK(core >= 0 && core <= 5, "不正なCPU指定");
  return names[core];
}

// Returns 0 for a name that is not registered, which createIntrinsicCall takes as the sign to try
// __tracestring.
IntrinsicID TQ40IntrinsicFunction::familyId(const std::string &name) {
  auto it = tq40IntrinsicIds.find(name);
  return it == tq40IntrinsicIds.end() ? 0 : it->second;
}

void TQ40IntrinsicFunction::registerIntrinsicIds() {
  static const char *const plain[] = {"nop",   "halt",  "DI",    "EI",    "synce", "synci", "syncm",
                                      "syncp", "dbcp",  "satadd", "satsub", "mul32", "mul32u", "bsh",
                                      "hsw",   "sch0l", "sch0r", "sch1l", "sch1r", "clipb", "clipbu",
                                      "cliph", "cliphu", "set_il_qk", "clr1", "set1", "not1", "ldlw",
                                      "ldlbu", "ldlhu", "stcw", "stcb", "stch", "dbpush", "dbtag",
                                      "traceivalue"};
  // Each entry yields both names: "nop" becomes the C name "__nop" and the intrinsic
  // "llvm.tq40.nop". Names that break this pattern are assigned one by one below.
  for (const char *name : plain)
    tq40IntrinsicIds[std::string("__") + name] = idOf((std::string("llvm.tq40.") + name).c_str());
  tq40IntrinsicIds["__bsw"] = idOf("llvm.bswap");
  // __ldsr and __ldsr_qk share one id, as do the two stsr names, so a check that goes by id must
  // tell them apart by the number of arguments.
  tq40IntrinsicIds["__ldsr"] = idOf("llvm.tq40.ldsr_qk");
  tq40IntrinsicIds["__ldsr_qk"] = idOf("llvm.tq40.ldsr_qk");
  tq40IntrinsicIds["__stsr"] = idOf("llvm.tq40.stsr_qk");
  tq40IntrinsicIds["__stsr_qk"] = idOf("llvm.tq40.stsr_qk");
  tq40IntrinsicIds["__caxi"] = idOf("llvm.atomic.lcs");
  tq40IntrinsicIds["__tracefvalue"] = idOf("llvm.tq40.traceivalue");
  // Without fp16 neither the ids nor the signatures of the half conversions are entered. Both
  // conditions must stay the same, because checkIntrinsicCall fails on a target name that has an
  // id but no signature.
  if (fp16) {
    tq40IntrinsicIds["__builtin_half2float"] = idOf("llvm.convert.from.fp16");
    tq40IntrinsicIds["__builtin_float2half"] = idOf("llvm.convert.to.fp16");
  }
  builtinIntrinsicIds["strcpy"] = idOf("llvm.strcpy");
  builtinIntrinsicIds["strcmp"] = idOf("llvm.strcmp");
  builtinIntrinsicIds["memcpy"] = idOf("llvm.memcpy.i32");
  builtinIntrinsicIds["memset"] = idOf("llvm.memset.i32");
  // The float and double forms share an id; createIntrinsicCall picks the operand type later from
  // the name's suffix.
  for (const char *pair : {"sqrt", "fabs"})
    for (const char *suffix : {"", "f"})
      builtinIntrinsicIds[std::string(pair) + suffix] = idOf((std::string("llvm.") + pair).c_str());
  for (const char *suffix : {"", "f"}) {
    builtinIntrinsicIds[std::string("fmax") + suffix] = idOf("llvm.maxnum");
    builtinIntrinsicIds[std::string("fmin") + suffix] = idOf("llvm.minnum");
    builtinIntrinsicIds[std::string("copysign") + suffix] = idOf("llvm.copysign");
  }
  for (const char *name : {"abs", "labs", "llabs"})
    builtinIntrinsicIds[name] = idOf("llvm.abs");
}

// Describes parameters and results by the numeric codes that matchesValueType decodes. For
// example, {4, 4} with result 11 means two int or long arguments and a result of any integer type;
// result 1 means void. A new code needs a case there as well, or matching ends in its default
// branch.
void TQ40IntrinsicFunction::registerSignatures() {
  auto add = [](std::map<std::string, FunctionSignature> &map, const char *name, std::vector<int> parameters,
                int result) { map[name] = FunctionSignature{std::move(parameters), result}; };
  auto &s = intrinsicSignatures;
  for (const char *name : {"__nop", "__halt", "__DI", "__EI", "__synce", "__synci", "__syncm", "__syncp", "__dbcp"})
    add(s, name, {}, 1);
  for (const char *name : {"__satadd", "__satsub", "__mul32"})
    add(s, name, {4, 4}, 11);
  add(s, "__mul32u", {5, 5}, 12);
  for (const char *name : {"__bsh", "__bsw", "__hsw", "__sch0l", "__sch0r", "__sch1l", "__sch1r", "__clipb", "__cliph"})
    add(s, name, {4}, 11);
  add(s, "__clipbu", {5}, 12);
  add(s, "__cliphu", {5}, 12);
  add(s, "__ldsr", {24, 5}, 1);
  add(s, "__ldsr_qk", {24, 24, 5}, 1);
  add(s, "__stsr", {24}, 12);
  add(s, "__stsr_qk", {24, 24}, 12);
  add(s, "__set_il_qk", {24, 24}, 1);
  add(s, "__caxi", {22, 4, 4}, 11);
  for (const char *name : {"__clr1", "__set1", "__not1"})
    add(s, name, {20, 4}, 1);
  add(s, "__ldlw", {22}, 11);
  add(s, "__ldlbu", {20}, 11);
  add(s, "__ldlhu", {21}, 11);
  add(s, "__stcw", {22, 4}, 11);
  add(s, "__stcb", {20, 2}, 11);
  add(s, "__stch", {21, 3}, 11);
  add(s, "__dbpush", {24, 24}, 1);
  add(s, "__dbtag", {24}, 1);
  // For the two trace functions, and for the half conversions below, checkIntrinsicCall uses only
  // the number of parameters and tests the types itself.
  add(s, "__traceivalue", {4}, 1);
  add(s, "__tracefvalue", {4}, 1);
  if (fp16) {
    add(s, "__builtin_half2float", {13}, 13);
    add(s, "__builtin_float2half", {13}, 13);
  }
  auto &b = builtinSignatures;
  add(b, "__builtin_va_start", {19}, 1);
  add(b, "strcpy", {19, 19}, 27);
  add(b, "strcmp", {19, 19}, 26);
  add(b, "memcpy", {17, 17, 5}, 27);
  add(b, "memset", {17, 4, 5}, 27);
  struct Real {
    const char *name;
    int arity;
  };
  for (Real r : {Real{"sqrt", 1}, Real{"fabs", 1}, Real{"fmax", 2}, Real{"fmin", 2}, Real{"copysign", 2}, Real{"fma", 3}}) {
    for (int code : {13, 15, 16}) {
      // The code selects the suffix: 13 gives "f", 15 none and 16 "l". So fmax with code 16 is
      // entered as "fmaxl" with parameters {16, 16} and result 16.
      std::string name = std::string(r.name) + (code == 13 ? "f" : code == 16 ? "l" : "");
      add(b, name.c_str(), std::vector<int>(static_cast<size_t>(r.arity), code), code);
    }
  }
  add(b, "abs", {6}, 6);
  add(b, "labs", {8}, 8);
  add(b, "llabs", {9}, 9);
}

// Compares a type with a signature code. On a mismatch, soft reports whether the code is one of
// the lenient ones: unsigned int against code 4 returns false with soft set, but long against code
// 6 returns false with soft clear. Soft stays false on a match and for non-scalar types.
bool TQ40IntrinsicFunction::matchesValueType(int code, a_type_ptr type, bool &soft) {
  soft = false;
  // Void must be handled before the scalar test, which would otherwise turn it away.
  if (code == 1) {
    a_type_ptr t = KdxUtil::skipTypeRefs(type);
    return t != nullptr && t->kind == tk_void;
  }
  if (!isScalarType(type))
    return false;
  bool match = false;
  bool isSoft = false;
  a_type_ptr t = KdxUtil::skipTypeRefs(type);
  a_type_ptr p = pointee(type);
  switch (code) {
  case 2:
    match = isUnsignedCharType(type), isSoft = true;
    break;
  case 3:
    match = isKind(type, ik_unsigned_short), isSoft = true;
    break;
  case 4:
    match = isKind(type, ik_int) || isKind(type, ik_long), isSoft = true;
    break;
  case 5:
    match = isKind(type, ik_unsigned_int) || isKind(type, ik_unsigned_long), isSoft = true;
    break;
  case 6:
    match = isKind(type, ik_int);
    break;
  case 8:
    match = isKind(type, ik_long);
    break;
  case 9:
    match = isKind(type, ik_long_long);
    break;
  case 11:
  case 12:
    // Signedness and width are not compared, so codes 11 and 12 accept the same types.
    match = t->kind == tk_integer, isSoft = true;
    break;
  case 13:
    match = isFloatKind(type, 0);
    break;
  case 15:
    // Under double_as_float, codes 15 and 16 expect kind 0 just as code 13 does, so the plain, "f"
    // and "l" forms of a math function all match the same type.
    match = double_as_float ? isFloatKind(type, 0) : isFloatKind(type, 1);
    break;
  case 16:
    match = double_as_float ? isFloatKind(type, 0) : isFloatKind(type, 2);
    break;
  case 17:
    match = p != nullptr && p->kind == tk_void;
    break;
  case 19:
    match = p != nullptr && isSignedCharType(p);
    break;
  case 20:
    match = p != nullptr && isUnsignedCharType(p), isSoft = true;
    break;
  case 21:
    match = p != nullptr && isKind(p, ik_unsigned_short), isSoft = true;
    break;
  case 22:
    match = p != nullptr && (isKind(p, ik_int) || isKind(p, ik_long)), isSoft = true;
    break;
  // These codes accept any scalar. For code 24, used for operands such as register numbers, the
  // value is tested separately in checkConstantArguments.
  case 24:
  case 26:
  case 27:
    match = true;
    break;
  default:
    CONV_FAIL("未知の型");
  }
  if (!match)
    soft = isSoft;
  return match;
}

// Checks a target intrinsic in the order core, argument count, types, constants. It never returns
// false: a wrong call is reported through catastrophicErrorAt, which must not return, since the
// code after the count check indexes args without testing again.
bool TQ40IntrinsicFunction::checkIntrinsicCall(const std::string &name, an_expr_node_ptr call, IntrinsicID id,
                                               AnalysisData *analysis) {
  const a_source_position &position = analysis->statementPosition;
  int core = currentCore();
  if (name == "__clipb" || name == "__clipbu" || name == "__cliph" || name == "__cliphu" || name == "__ldlbu" ||
      name == "__ldlhu" || name == "__stcb" || name == "__stch") {
    if (core != 4 && core != 5)
      ConvertCommonFunc::catastrophicErrorAt(3073, position, coreName(core));
  } else if (name == "__ldlw" || name == "__stcw") {
    // Core 1 only gets a warning here, and the call is still converted, unlike the cases around it
    // that stop with an error.
    if (core == 1)
      ConvertCommonFunc::warning(3068, position.seq, "C1A");
  } else if (name == "__set_il_qk") {
    if (core == 4)
      ConvertCommonFunc::catastrophicErrorAt(3073, position, "C2BH");
  }
  auto signature = intrinsicSignatures.find(name);
  CONV_CHECK(signature != intrinsicSignatures.end(), "未知の関数名");
  std::vector<an_expr_node_ptr> args = arguments(call);
  if (args.size() != signature->second.parameters.size())
    ConvertCommonFunc::catastrophicErrorAt(3061, position, nullptr);
  // The signature table has no code for half and lists 13 on both sides, so the types are tested
  // here. The "from" conversion needs a half argument and a float result, the "to" conversion the
  // reverse.
  if (id == idOf("llvm.convert.from.fp16") || id == idOf("llvm.convert.to.fp16")) {
    bool from = id == idOf("llvm.convert.from.fp16");
    a_type_ptr argument = args[0]->type;
    bool good = from ? isHalfType(argument) && isFloatKind(call->type, 0)
                     : isFloatKind(argument, 0) && isHalfType(call->type);
    CONV_CHECK(good, "関数型が仕様と異なる");
    return true;
  }
  // Reached for both __traceivalue and __tracefvalue, which share the id. Any scalar argument is
  // accepted; a pointer is converted too, but with a warning.
  if (id == idOf("llvm.tq40.traceivalue")) {
    a_type_ptr result = KdxUtil::skipTypeRefs(call->type);
    if (result == nullptr || result->kind != tk_void)
      ConvertCommonFunc::catastrophicErrorAt(118, position, nullptr);
    if (!isScalarType(args[0]->type))
      ConvertCommonFunc::catastrophicErrorAt(3061, position, nullptr);
    if (KdxUtil::skipTypeRefs(args[0]->type)->kind == tk_pointer)
      ConvertCommonFunc::warning(3061, position.seq, nullptr);
    return true;
  }
  checkGeneric(name, call, analysis, true);
  checkConstantArguments(id, call, analysis);
  return true;
}

// Tests operands that must be known at compile time. It relies on checkIntrinsicCall having
// matched the argument count, and does nothing for ids not listed.
void TQ40IntrinsicFunction::checkConstantArguments(IntrinsicID id, an_expr_node_ptr call, AnalysisData *analysis) {
  CONV_CHECK(id != 0, "IntrinsicIDの設定ミス");
  const a_source_position &position = analysis->statementPosition;
  std::vector<an_expr_node_ptr> args = arguments(call);
  auto requireConstant = [&](an_expr_node_ptr arg, int notConstant) {
    if (!isIntegerConstantExpr(arg))
      ConvertCommonFunc::catastrophicErrorAt(notConstant, position, nullptr);
  };
  // Tests for a constant first, so that a variable operand gets its own message instead of the one
  // for a value out of range.
  auto requireRange = [&](an_expr_node_ptr arg, int notConstant, int64_t low, int64_t high, int outOfRange) {
    requireConstant(arg, notConstant);
    if (!isConstantInRange(arg, low, high))
      ConvertCommonFunc::catastrophicErrorAt(outOfRange, position, nullptr);
  };
  if (id == idOf("llvm.tq40.dbtag")) {
    requireRange(args[0], 3061, 0, 1023, 3056);
  } else if (id == idOf("llvm.tq40.dbpush")) {
    requireConstant(args[0], 3061);
    requireConstant(args[1], 3061);
    int64_t first = integerConstantValue(args[0]), second = integerConstantValue(args[1]);
    // The two numbers must form an ascending range within 0 to 31: (4, 11) passes, (11, 4) does
    // not. Equal numbers are allowed.
    if (!(0 <= first && first <= second && second <= 31))
      ConvertCommonFunc::catastrophicErrorAt(3054, position, nullptr);
  } else if (id == idOf("llvm.tq40.ldsr_qk")) {
    requireRange(args[0], 28, 0, 31, 3054);
    // Three arguments mean __ldsr_qk, whose second operand is also a constant. With two, args[1]
    // is the value to store and may be a variable. The stsr branch below separates its two names
    // in the same way.
    if (args.size() == 3)
      requireRange(args[1], 28, 0, 31, 3055);
  } else if (id == idOf("llvm.tq40.stsr_qk")) {
    requireRange(args[0], 28, 0, 31, 3054);
    if (args.size() == 2)
      requireRange(args[1], 28, 0, 31, 3055);
  } else if (id == idOf("llvm.tq40.set_il_qk")) {
    // The upper limit depends on the core: 8 on core 1, 16 on the others. The second operand may
    // have any value as long as it is constant.
    requireRange(args[0], 28, -3, currentCore() == 1 ? 8 : 16, 3056);
    requireConstant(args[1], 28);
  }
}

// Decides whether a library call may become an intrinsic. Returning false is no error: the call
// then stays a normal function call. The options are consulted first, then the prototype, then the
// argument count and types.
bool TQ40IntrinsicFunction::shouldUseIntrinsic(const std::string &name, an_expr_node_ptr call, IntrinsicID id,
                                               AnalysisData *) {
  if (id == idOf("llvm.abs")) {
    if (!intrinsic_library)
      return false;
  } else if (id == idOf("llvm.copysign") || id == idOf("llvm.fabs") || id == idOf("llvm.maxnum") ||
             id == idOf("llvm.minnum") || id == idOf("llvm.sqrt")) {
    if (!intrinsic_library || soft_float)
      return false;
    // On core 2 only the float forms qualify unless double is treated as float: sqrtf can be
    // converted there while sqrt stays a library call.
    if (!endsInF(name) && currentCore() == 2 && !double_as_float)
      return false;
  } else if (id == idOf("llvm.memcpy.i32") || id == idOf("llvm.memset.i32") || id == idOf("llvm.strcmp") ||
             id == idOf("llvm.strcpy")) {
    if (!inlining_library)
      return false;
  }
  if (id != idOf("llvm.va_start")) {
    // The first operand of a call node is the callee, a pointer to the routine. Without a
    // prototype C applies just the default promotions, so float arrives as double and the argument
    // types need not fit the parameters; such calls are left alone.
    a_type_ptr calleeType = KdxUtil::skipTypeRefs(call->variant.operation.operands->type);
    a_type_ptr routine = calleeType != nullptr && calleeType->kind == tk_pointer
                             ? KdxUtil::skipTypeRefs(calleeType->variant.pointer.type)
                             : nullptr;
    CONV_CHECK(routine != nullptr && routine->kind == tk_routine, "eok_callの一子がおかしい?");
    if (routine->variant.routine.extra_info == nullptr || !routine->variant.routine.extra_info->prototyped)
      return false;
  }
  auto signature = builtinSignatures.find(name);
  CONV_CHECK(signature != builtinSignatures.end(), "未知の関数名");
  std::vector<an_expr_node_ptr> args = arguments(call);
  if (args.size() != signature->second.parameters.size())
    return false;
  // strcpy qualifies only when the destination is the address of an array and the source a string
  // literal. With char buf[8], strcpy(buf, "abc") can be converted, but the same copy through a
  // pointer variable cannot.
  if (name == "strcpy") {
    a_type_ptr first = pointee(args[0]->type);
    return isScalarType(call->type) && first != nullptr && isSignedCharType(first) && isArrayAddressExpr(args[0]) &&
           stringLiteralLength(args[1]) != 0;
  }
  return matchesBuiltinSignature(name, call);
}

void TQ40IntrinsicFunction::checkTraceString(an_expr_node_ptr call, AnalysisData *analysis) {
  const a_source_position &position = analysis->statementPosition;
  std::vector<an_expr_node_ptr> args = arguments(call);
  if (args.size() != 1)
    ConvertCommonFunc::catastrophicErrorAt(3061, position, nullptr);
  unsigned long length = stringLiteralLength(args[0]);
  if (length == 0)
    ConvertCommonFunc::catastrophicErrorAt(3061, position, nullptr);
  // __tracestring has no entry in the signature table, so its single literal argument, the limit
  // of 36 and the void result are all checked in this method.
  if (length > 36)
    ConvertCommonFunc::catastrophicErrorAt(3056, position, nullptr);
  a_type_ptr result = KdxUtil::skipTypeRefs(call->type);
  if (result == nullptr || result->kind != tk_void)
    ConvertCommonFunc::catastrophicErrorAt(118, position, nullptr);
}

// Returns null both for names that are unknown and for calls that should not use an intrinsic.
Function *TQ40IntrinsicFunction::createIntrinsicCall(std::string name, an_expr_node_ptr call, AnalysisData *analysis) {
  checkArguments(name, call, analysis);
  IntrinsicID id = builtinId(name);
  bool use;
  if (id != 0) {
    use = shouldUseIntrinsic(name, call, id, analysis);
  } else {
    id = familyId(name);
    if (id == 0) {
      if (name != "__tracestring")
        return nullptr;
      checkTraceString(call, analysis);
      Module &module = frame::module();
      // Reuses the declaration after the first call. Creating it again would make LLVM rename the
      // second function to keep names unique, and the symbol would no longer match.
      if (Function *existing = module.getFunction("_KWT_tracestring"))
        return existing;
      LLVMContext &context = module.getContext();
      // The function takes a pointer and an i32 although the C call has one argument, so the C
      // argument list cannot be passed on unchanged.
      FunctionType *type = FunctionType::get(Type::getVoidTy(context),
                                             {Type::getInt8PtrTy(context), Type::getInt32Ty(context)}, false);
      Function *function = Function::Create(type, GlobalValue::ExternalLinkage, "_KWT_tracestring", &module);
      function->setDoesNotThrow();
      return function;
    }
    use = checkIntrinsicCall(name, call, id, analysis);
  }
  // abs is refused here even when it qualifies, because lowerCall generates its instructions
  // directly.
  if (!use || id == 0 || id == idOf("llvm.abs"))
    return nullptr;
  std::vector<Type *> overloads;
  LLVMContext &context = frame::context();
  // These intrinsics are overloaded, so their declaration needs the operand type: fabsf gives
  // llvm.fabs.f32, and fabs gives llvm.fabs.f64, or f32 under double_as_float.
  if (id == idOf("llvm.atomic.lcs") || id == idOf("llvm.bswap"))
    overloads.push_back(Type::getInt32Ty(context));
  else if (id == idOf("llvm.copysign") || id == idOf("llvm.fabs") || id == idOf("llvm.maxnum") ||
           id == idOf("llvm.minnum") || id == idOf("llvm.sqrt"))
    overloads.push_back(double_as_float || endsInF(name) ? Type::getFloatTy(context) : Type::getDoubleTy(context));
  return frame::intrinsicDeclaration(id, overloads);
}

// Expands abs, labs and llabs in place and returns null for any other name. It applies the same
// shouldUseIntrinsic test as createIntrinsicCall, so a call refused there for its options or types
// is not expanded here either.
Value *TQ40IntrinsicFunction::lowerCall(const std::string &name, AnalysisData &analysis) {
  CONV_CHECK(analysis.node != nullptr && code::operatorOf(analysis.node) == eok_call,
             "eok_call解析処理以外からの呼び出し禁止");
  IntrinsicID id = builtinId(name);
  if (id == 0 || id != idOf("llvm.abs") || !shouldUseIntrinsic(name, analysis.node, id, &analysis))
    return nullptr;
  // Value 0 belongs to the callee, so the first argument is number 1.
  Value *x = code::nthValue(analysis, 1);
  CONV_CHECK(x->getType()->isIntegerTy(), "abs の引数が整数以外");
  // Taking the zero from the argument's own type lets one sequence serve all integer widths. The
  // result is x < 0 ? 0 - x : x, so -5 gives 5. The subtraction carries no overflow flag, hence
  // the smallest value wraps to itself: -2147483648 stays -2147483648 in 32 bits.
  Constant *zero = ConstantInt::get(x->getType(), 0);
  Instruction *negative = code::queue(analysis, new ICmpInst(ICmpInst::ICMP_SLT, x, zero, "tmp"));
  Instruction *negated = code::queue(analysis, BinaryOperator::CreateSub(zero, x, "tmp"));
  return code::queue(analysis, SelectInst::Create(negative, negated, x, "tmp"));
}

} // namespace llvm
