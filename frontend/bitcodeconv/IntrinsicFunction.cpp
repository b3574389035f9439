// The family-independent part of intrinsic and builtin calls: signatures, the generic
// argument and result checks, signedness, and the IL queries the families share.
#include "bitcodeconv/IntrinsicFunction.h"

#include "bitcodeconv/AnalysisData.h"
#include "bitcodeconv/ConvertCommonFunc.h"
#include "bitcodeconv/ConvertConstant.h"
#include "bitcodeconv/GKPIntrinsicFunction.h"
#include "bitcodeconv/TQ40IntrinsicFunction.h"
#include "bitcodeconv/VTIntrinsicFunction.h"
#include "bitcodeconv/ZM16IntrinsicFunction.h"
#include "fe_options.h"
#include "target.h"
#include "types.h"

namespace llvm {

// One table serves the objects of all families, and it is filled by constructors. Before the first
// object of a conversion exists, builtinId therefore answers 0 for every name.
std::map<std::string, IntrinsicID> IntrinsicFunction::builtinIntrinsicIds;

IntrinsicFunction::IntrinsicFunction() {
  builtinIntrinsicIds["__builtin_va_start"] = intrinsic::entryNamed("llvm.va_start");
}

IntrinsicFunction::~IntrinsicFunction() = default;

Value *IntrinsicFunction::lowerCall(const std::string &, AnalysisData &) { return nullptr; }

// The lookup uses find rather than the subscript operator, which would add an entry with id 0 for
// each unknown name asked about.
IntrinsicID IntrinsicFunction::builtinId(const std::string &name) {
  auto it = builtinIntrinsicIds.find(name);
  return it == builtinIntrinsicIds.end() ? 0 : it->second;
}

// Codes 0, 6 and 8 are no valid argument or result here and end in CONV_FAIL. The five codes
// listed below them are signed; every other code, void (1) included, counts as unsigned.
bool IntrinsicFunction::isSignedCode(int code) {
  switch (code) {
  case 0:
    CONV_FAIL("未知の型");
  case 6:
  case 8:
    CONV_FAIL("不正なValueType");
  case 4:
  case 9:
  case 11:
  case 24:
  case 26:
    return true;
  default:
    return false;
  }
}

// The intrinsic table is searched first, so a name present in both tables gets its intrinsic
// signature. A name in neither is an internal error, which is why callers use the reference
// without a test.
const FunctionSignature &IntrinsicFunction::signatureOf(const std::string &name) {
  auto it = intrinsicSignatures.find(name);
  if (it != intrinsicSignatures.end())
    return it->second;
  it = builtinSignatures.find(name);
  CONV_CHECK(it != builtinSignatures.end(), "未知の関数名");
  return it->second;
}

bool IntrinsicFunction::isArgumentSigned(const std::string &name, unsigned index) {
  const FunctionSignature &signature = signatureOf(name);
  // The index counts from 1: with three parameters 1 to 3 are accepted, and index 1 reads
  // parameters[0]. An index of 0 must be refused here, since 0 - 1 would wrap to a huge subscript.
  CONV_CHECK(index >= 1 && index <= signature.parameters.size(), "引数の個数が想定以上");
  return isSignedCode(signature.parameters[index - 1]);
}

bool IntrinsicFunction::isResultSigned(const std::string &name) { return isSignedCode(signatureOf(name).result); }

// Meant to run ahead of the other checks: checkGeneric dereferences both the analysis and the call
// without testing them.
void IntrinsicFunction::checkArguments(const std::string &name, an_expr_node_ptr call, AnalysisData *analysis) {
  CONV_CHECK(analysis != nullptr, "解析情報がNULL");
  CONV_CHECK(call != nullptr, "式情報がNULL");
  CONV_CHECK(!name.empty(), "関数名がNULL");
}

// Looks only in intrinsicSignatures, so a library builtin's name fails here; those go through
// matchesBuiltinSignature. The order is argument count, result, then arguments, and a hard
// mismatch ends the conversion at the first one found.
void IntrinsicFunction::checkGeneric(const std::string &name, an_expr_node_ptr call, AnalysisData *analysis,
                                     bool oncePerCall, bool voidResultIs118) {
  auto it = intrinsicSignatures.find(name);
  CONV_CHECK(it != intrinsicSignatures.end(), "未知の関数名");
  const FunctionSignature &signature = it->second;
  const a_source_position &position = analysis->statementPosition;
  std::vector<an_expr_node_ptr> args = intrinsic_il::arguments(call);
  // The count has to agree before the loop below, which uses one index for both the arguments and
  // the signature's parameters.
  if (args.size() != signature.parameters.size())
    ConvertCommonFunc::catastrophicErrorAt(3061, position, nullptr);
  bool soft = false;
  if (!matchesValueType(signature.result, call->type, soft)) {
    // A soft mismatch of the result only warns and the argument checks still follow. A hard one is
    // fatal: 118 when the signature's result is void (code 1) and the caller asked for that
    // number, otherwise 3062.
    if (soft)
      ConvertCommonFunc::warning(3062, position.seq, nullptr);
    else
      ConvertCommonFunc::catastrophicErrorAt(signature.result == 1 && voidResultIs118 ? 118 : 3062, position, nullptr);
  }
  bool warned = false;
  for (size_t i = 0; i < args.size(); ++i) {
    // The flag is cleared for each argument because matchesValueType reports through it. A true
    // left over from an earlier argument would turn a hard mismatch into a mere warning.
    soft = false;
    if (matchesValueType(signature.parameters[i], args[i]->type, soft))
      continue;
    if (!soft)
      ConvertCommonFunc::catastrophicErrorAt(3061, position, nullptr);
    // With three soft mismatches in one call, oncePerCall gives one warning and its absence gives
    // three. A hard mismatch after a soft one is still fatal, since it is tested first.
    if (!warned || !oncePerCall)
      ConvertCommonFunc::warning(3061, position.seq, nullptr);
    warned = true;
  }
}

// The silent counterpart of checkGeneric: a difference in count or type gives false without a
// message. Soft mismatches count as differences too, so the flag is never read.
bool IntrinsicFunction::matchesBuiltinSignature(const std::string &name, an_expr_node_ptr call) {
  auto it = builtinSignatures.find(name);
  CONV_CHECK(it != builtinSignatures.end(), "未知の関数名");
  const FunctionSignature &signature = it->second;
  std::vector<an_expr_node_ptr> args = intrinsic_il::arguments(call);
  if (args.size() != signature.parameters.size())
    return false;
  bool soft = false;
  if (!matchesValueType(signature.result, call->type, soft))
    return false;
  for (size_t i = 0; i < args.size(); ++i)
    if (!matchesValueType(signature.parameters[i], args[i]->type, soft))
      return false;
  return true;
}

// Returns a new object that the caller has to own. The QK500 family is served by
// TQ40IntrinsicFunction, and a family outside the four cases is an internal error.
IntrinsicFunction *createFamilyIntrinsicFunction() {
  switch (target_family) {
  case tf_vt:
    return new VTIntrinsicFunction();
  case tf_qk500:
    return new TQ40IntrinsicFunction();
  case tf_gkp:
    return new GKPIntrinsicFunction();
  case tf_zm16:
    return new ZM16IntrinsicFunction();
  default:
    CONV_FAIL("サポートしていないCPU");
  }
}

namespace intrinsic_il {

namespace {
// Removes nested implicit conversions only. A cast written in the source stops the loop, so the
// callers see that cast and not what lies beneath it. The result can be null.
an_expr_node_ptr stripCasts(an_expr_node_ptr e) {
  while (e != nullptr && e->kind == enk_operation && e->variant.operation.kind == eok_cast &&
         (e->flags2 & ENF2_IMPLICIT_CONVERSION) != 0)
    e = e->variant.operation.operands;
  return e;
}
} // namespace

// The operand list starts with the callee and the arguments are chained behind it: for f(a, b) the
// chain is f, a, b and the result is a, b. A call without arguments gives an empty vector.
std::vector<an_expr_node_ptr> arguments(an_expr_node_ptr call) {
  std::vector<an_expr_node_ptr> args;
  an_expr_node_ptr callee = call->variant.operation.operands;
  for (an_expr_node_ptr a = callee != nullptr ? callee->next : nullptr; a != nullptr; a = a->next)
    args.push_back(a);
  return args;
}

// Enumerations pass as integers here, unlike in isKind, because is_enum is not tested.
bool isScalarType(a_type_ptr type) {
  a_type_ptr t = KdxUtil::skipTypeRefs(type);
  return t != nullptr && (t->kind == tk_integer || t->kind == tk_float || t->kind == tk_pointer);
}

// Casts are not stripped, so a constant beneath a cast operation does not count.
bool isIntegerConstantExpr(an_expr_node_ptr expr) {
  return expr != nullptr && expr->kind == enk_constant && expr->variant.constant->kind == ck_integer;
}

int64_t integerConstantValue(an_expr_node_ptr expr) {
  CONV_CHECK(isIntegerConstantExpr(expr), "整数定数以外");
  a_constant_ptr constant = expr->variant.constant;
  a_type_ptr type = KdxUtil::skipTypeRefs(constant->type);
  // The integer member of the type's variant may be read only for tk_integer; its int_kind then
  // decides how the stored value is read.
  CONV_CHECK(type != nullptr && type->kind == tk_integer, "整数定数以外");
  return ilIntegerValue(type->variant.integer.int_kind, constant->variant.integer_value);
}

// Both bounds belong to the range: for 0 to 7, the value 7 passes and 8 does not. A non-constant
// expression gives false instead of the internal error of integerConstantValue.
bool isConstantInRange(an_expr_node_ptr expr, int64_t low, int64_t high) {
  if (!isIntegerConstantExpr(expr))
    return false;
  int64_t value = integerConstantValue(expr);
  return value >= low && value <= high;
}

unsigned long stringLiteralLength(an_expr_node_ptr expr) {
  an_expr_node_ptr e = stripCasts(expr);
  if (e == nullptr || e->kind != enk_constant)
    return 0;
  a_constant_ptr c = e->variant.constant;
  // A literal appears either as an address constant that refers to a string constant or as the
  // string constant itself. The first form is followed one step, so "abc" gives 4 either way.
  if (c->kind == ck_address && c->variant.address.kind == abk_constant && c->variant.address.entity.constant != nullptr)
    c = c->variant.address.entity.constant;
  return c->kind == ck_string ? static_cast<unsigned long>(c->variant.string.length) : 0;
}

bool isArrayAddressExpr(an_expr_node_ptr expr) {
  an_expr_node_ptr e = stripCasts(expr);
  if (e == nullptr)
    return false;
  // The address of a variable has two forms, an expression node of its own or an address constant.
  // The variable's declared type decides, so the address of a pointer variable gives false.
  a_variable_ptr variable = nullptr;
  if (e->kind == enk_variable_address)
    variable = e->variant.variable;
  else if (e->kind == enk_constant && e->variant.constant->kind == ck_address &&
           e->variant.constant->variant.address.kind == abk_variable)
    variable = e->variant.constant->variant.address.entity.variable;
  if (variable == nullptr)
    return false;
  a_type_ptr t = KdxUtil::skipTypeRefs(variable->type);
  return t != nullptr && t->kind == tk_array;
}

// A call through a function pointer has no routine address as callee and gives the empty name, as
// does a routine without a source name.
std::string calleeName(an_expr_node_ptr call) {
  an_expr_node_ptr callee = call->variant.operation.operands;
  if (callee == nullptr || callee->kind != enk_routine_address || callee->variant.routine == nullptr ||
      callee->variant.routine->source_corresp.name == nullptr)
    return std::string();
  return callee->variant.routine->source_corresp.name;
}

// An enum may have the same int_kind as a plain integer, so it is excluded explicitly.
bool isKind(a_type_ptr type, int kind) {
  a_type_ptr t = KdxUtil::skipTypeRefs(type);
  return t != nullptr && t->kind == tk_integer && !t->variant.integer.is_enum && t->variant.integer.int_kind == kind;
}

bool isFloatKind(a_type_ptr type, int kind) {
  a_type_ptr t = KdxUtil::skipTypeRefs(type);
  return t != nullptr && t->kind == tk_float && t->variant.floating.float_kind == kind;
}

bool isVoidType(a_type_ptr type) {
  a_type_ptr t = KdxUtil::skipTypeRefs(type);
  return t != nullptr && t->kind == tk_void;
}

bool isPointerType(a_type_ptr type) {
  a_type_ptr t = KdxUtil::skipTypeRefs(type);
  return t != nullptr && t->kind == tk_pointer;
}

// Plain char goes by the target's signedness table, so it satisfies exactly one of this test and
// isSignedCharType.
bool isUnsignedCharType(a_type_ptr type) {
  return isKind(type, ik_unsigned_char) || (isKind(type, ik_char) && !int_kind_is_signed[ik_char]);
}

bool isSignedCharType(a_type_ptr type) {
  return isKind(type, ik_signed_char) || (isKind(type, ik_char) && int_kind_is_signed[ik_char]);
}

a_type_ptr pointee(a_type_ptr type) {
  a_type_ptr t = KdxUtil::skipTypeRefs(type);
  if (t == nullptr || t->kind != tk_pointer)
    return nullptr;
  return KdxUtil::skipTypeRefs(t->variant.pointer.type);
}

// An ordinary array with the same element count and type is refused, because is_vector must be
// set. A negative kind2 switches the second comparison off.
bool isVectorOf(a_type_ptr type, unsigned count, int kind1, int kind2) {
  a_type_ptr t = KdxUtil::skipTypeRefs(type);
  if (t == nullptr || t->kind != tk_array || !t->variant.array.is_vector || t->variant.array.number_of_elements != count)
    return false;
  a_type_ptr element = t->variant.array.element_type;
  return isKind(element, kind1) || (kind2 >= 0 && isKind(element, kind2));
}

} // namespace intrinsic_il
} // namespace llvm
