// ZM16 intrinsic functions.
#include "bitcodeconv/ZM16IntrinsicFunction.h"

#include "bitcodeconv/AnalysisData.h"
#include "bitcodeconv/CodeFrame.h"
#include "bitcodeconv/ConvertCommonFunc.h"
#include "types.h"

namespace llvm {

// Turns calls of ZM16 target functions into llvm.zm16 declarations after checking their arguments.
// One static table supplies names and type codes, which the constructor copies into the id and
// signature maps. createIntrinsicCall sends names with a builtin id to shouldUseIntrinsic, which
// accepts va_start alone, and the rest to checkIntrinsicCall. Null means that no intrinsic is used
// for the call.
std::map<std::string, IntrinsicID> ZM16IntrinsicFunction::zm16IntrinsicIds;

namespace {

using namespace intrinsic_il;

// The IR name is given in every row because it cannot always be derived from the C name: __mului
// maps to mulhu and __mulsi to mulh.
struct aZm16Name {
  const char *name; // C name
  const char *ir;   // after "llvm.zm16."
  std::vector<int> parameters;
  int result;
};

const aZm16Name zm16Names[] = {
    {"__DI", "DI", {}, 1},          {"__EI", "EI", {}, 1},          {"__halt", "halt", {}, 1},
    {"__stop", "stop", {}, 1},      {"__brk", "brk", {}, 1},        {"__nop", "nop", {}, 1},
    {"__rolb", "rolb", {2, 2}, 2},  {"__rorb", "rorb", {2, 2}, 2},  {"__rolw", "rolw", {5, 2}, 5},
    {"__rorw", "rorw", {5, 2}, 5},  {"__mulu", "mulu", {2, 2}, 5},  {"__mului", "mulhu", {5, 5}, 5},
    {"__mulsi", "mulh", {4, 4}, 4}, {"__get_psw", "get_psw", {}, 2}, {"__set_psw", "set_psw", {2}, 1},
    {"__clr1", "clr1", {20, 25}, 1}, {"__not1", "not1", {20, 25}, 1}, {"__set1", "set1", {20, 25}, 1},
};

// C treats char, signed char and unsigned char as three distinct types, so all three have to be
// listed.
bool isCharKind(a_type_ptr type) {
  return isKind(type, ik_char) || isKind(type, ik_signed_char) || isKind(type, ik_unsigned_char);
}

} // namespace

ZM16IntrinsicFunction::ZM16IntrinsicFunction() {
  registerIntrinsicIds();
  registerSignatures();
}

void ZM16IntrinsicFunction::registerIntrinsicIds() {
  for (const aZm16Name &entry : zm16Names)
    zm16IntrinsicIds[entry.name] = intrinsic::entryNamed(std::string("llvm.zm16.") + entry.ir);
}

void ZM16IntrinsicFunction::registerSignatures() {
  for (const aZm16Name &entry : zm16Names)
    intrinsicSignatures[entry.name] = FunctionSignature{entry.parameters, entry.result};
  builtinSignatures["__builtin_va_start"] = FunctionSignature{{18}, 1};
}

bool ZM16IntrinsicFunction::matchesValueType(int code, a_type_ptr type, bool &soft) {
  soft = false;
  if (code == 1)
    return isVoidType(type);
  if (!isScalarType(type))
    return false;
  a_type_ptr p = pointee(type);
  switch (code) {
  // Codes 2, 4 and 5 accept the same types: any scalar except a pointer, whatever its width or
  // sign. A pointer is a soft mismatch, as is a wrong pointee for code 20, while code 18 fails
  // with soft clear.
  case 2:
  case 4:
  case 5:
    soft = isPointerType(type);
    return !soft;
  case 18:
    return p != nullptr && isCharKind(p);
  case 20:
    soft = !(p != nullptr && isUnsignedCharType(p));
    return !soft;
  // Any scalar passes as a bit number here; checkIntrinsicCall then demands a constant.
  case 25:
    return true;
  default:
    CONV_FAIL("未知の型");
  }
}

bool ZM16IntrinsicFunction::checkIntrinsicCall(const std::string &name, an_expr_node_ptr call, IntrinsicID id,
                                               AnalysisData *analysis) {
  checkGeneric(name, call, analysis, true);
  CONV_CHECK(id != 0, "IntrinsicIDの設定ミス");
  if (name == "__clr1" || name == "__not1" || name == "__set1") {
    const a_source_position &position = analysis->statementPosition;
    // The second argument is read without a count test, so the argument list must have been
    // checked by this point.
    an_expr_node_ptr bit = arguments(call)[1];
    if (!isIntegerConstantExpr(bit))
      ConvertCommonFunc::catastrophicErrorAt(28, position, nullptr);
    // The operand selects a bit of the unsigned char pointed to, hence the limit: __set1(p, 8)
    // stops with 3088.
    if (!isConstantInRange(bit, 0, 7))
      ConvertCommonFunc::catastrophicErrorAt(3088, position, nullptr);
  }
  return true;
}

bool ZM16IntrinsicFunction::shouldUseIntrinsic(const std::string &name, an_expr_node_ptr call, IntrinsicID id,
                                               AnalysisData *analysis) {
  auto it = builtinSignatures.find(name);
  CONV_CHECK(it != builtinSignatures.end(), "未知の関数名");
  const a_source_position &position = analysis->statementPosition;
  std::vector<an_expr_node_ptr> args = arguments(call);
  if (args.size() != it->second.parameters.size())
    ConvertCommonFunc::catastrophicErrorAt(3061, position, nullptr);
  CONV_CHECK(id != 0, "IntrinsicIDの設定ミス");
  // va_start is the only builtin handled, so a further one needs its own branch before this check.
  CONV_CHECK(id == intrinsic::entryNamed("llvm.va_start"), "未知のIntrinsicID");
  if (!isVoidType(call->type))
    ConvertCommonFunc::catastrophicErrorAt(118, position, nullptr);
  a_type_ptr pointer = KdxUtil::skipTypeRefs(args[0]->type);
  a_type_ptr p = pointee(pointer);
  // The size is read after typedefs are removed. A char pointer that is not 2 bytes wide is no
  // error; the result is false and createIntrinsicCall returns null.
  return p != nullptr && isCharKind(p) && pointer->size == 2;
}

Function *ZM16IntrinsicFunction::createIntrinsicCall(std::string name, an_expr_node_ptr call, AnalysisData *analysis) {
  checkArguments(name, call, analysis);
  IntrinsicID id = builtinId(name);
  bool use;
  if (id != 0) {
    use = shouldUseIntrinsic(name, call, id, analysis);
  } else {
    auto it = zm16IntrinsicIds.find(name);
    if (it == zm16IntrinsicIds.end())
      return nullptr;
    id = it->second;
    use = checkIntrinsicCall(name, call, id, analysis);
  }
  if (!use || id == 0)
    return nullptr;
  return frame::intrinsicDeclaration(id, {});
}

} // namespace llvm
