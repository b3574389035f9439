// VT intrinsic functions and builtins.
#include "bitcodeconv/VTIntrinsicFunction.h"

#include <llvm/IR/Type.h>

#include "bitcodeconv/AnalysisData.h"
#include "bitcodeconv/CodeFrame.h"
#include "bitcodeconv/ConvertCommonFunc.h"
#include "fe_options.h"
#include "types.h"

namespace llvm {

// Converts calls of VT target functions and of the explicit "_builtin_" library names into LLVM
// intrinsic declarations. Two static tables hold the names, IR names and type codes, and the
// constructor copies them into the id and signature maps that the later checks read.
// createIntrinsicCall looks for a library name first and a target name second, runs the matching
// check and then requests the declaration. An unknown name gives null, but a known name used
// wrongly is an error and does not fall back to an ordinary call.
std::map<std::string, IntrinsicID> VTIntrinsicFunction::vtIntrinsicIds;

namespace {

using namespace intrinsic_il;

IntrinsicID idOf(const std::string &name) { return intrinsic::entryNamed(name); }

// One row feeds both the id map and the signature map, so a name added to the list cannot end up
// in just one of them.
struct aVtName {
  const char *name; // C name
  const char *ir;   // after "llvm.vt."; null: the C name without its prefix
  std::vector<int> parameters;
  int result;
};

// The list is built on the first call and kept, so the reference returned stays valid for later
// callers.
const std::vector<aVtName> &vtNames() {
  static const std::vector<aVtName> names = [] {
    std::vector<aVtName> list;
    // Enters several names that share one signature. The IR name is left null, so irSuffix derives
    // it from each C name.
    auto group = [&list](std::initializer_list<const char *> cNames, std::vector<int> parameters, int result) {
      for (const char *name : cNames)
        list.push_back(aVtName{name, nullptr, parameters, result});
    };
    group({"_builtin_brk", "_builtin_wait", "_builtin_nop", "_builtin_chg_pmusr", "_builtin_setpsw_i",
           "_builtin_clrpsw_i"},
          {}, 1);
    // Codes 26 and 27 accept the same types in matchesValueType, namely any scalar. For the rows
    // using them, only the number of arguments and their being scalar is really tested.
    group({"_builtin_max", "_builtin_min", "_builtin_emul"}, {26, 26}, 26);
    group({"_builtin_emulu", "_builtin_rotl", "_builtin_rotr"}, {27, 27}, 27);
    group({"_builtin_revl", "_builtin_revw", "_builtin_rolc", "_builtin_rorc"}, {27}, 27);
    group({"_builtin_xchg"}, {27, 27}, 1);
    group({"_builtin_rmpab", "_builtin_rmpaw", "_builtin_rmpal"}, {26, 27, 27, 27}, 26);
    group({"_builtin_macl", "_builtin_macw1", "_builtin_macw2"}, {27, 27, 27}, 26);
    group({"_builtin_int_exception", "_builtin_set_ipl", "_builtin_set_acc"}, {26}, 1);
    group({"_builtin_get_acc"}, {}, 26);
    group({"_builtin_set_psw", "_builtin_set_fpsw", "_builtin_set_usp", "_builtin_set_isp", "_builtin_set_intb",
           "_builtin_set_bpsw", "_builtin_set_bpc", "_builtin_set_fintv", "_builtin_set_extb"},
          {27}, 1);
    group({"_builtin_get_ipl", "_builtin_get_psw", "_builtin_get_fpsw", "_builtin_get_usp", "_builtin_get_isp",
           "_builtin_get_intb", "_builtin_get_bpsw", "_builtin_get_bpc", "_builtin_get_fintv", "_builtin_get_extb"},
          {}, 27);
    group({"__bclr", "__bnot", "__bset"}, {20, 5}, 1);
    group({"__set_dpsw", "__set_decnt"}, {5}, 1);
    group({"__get_dpsw", "__get_decnt"}, {}, 5);
    group({"__get_depc"}, {}, 17);
    // These rows spell out the IR name because it contains a dot that stripping the prefix cannot
    // produce: "__tfu_sinf" would become "tfu_sinf", not "tfu.sinf". The forms ending in "f" take
    // pointers to float (23), those ending in "fx" pointers to int or long (22).
    list.push_back(aVtName{"__init_tfu", "tfu.init", {}, 1});
    list.push_back(aVtName{"__tfu_sinf", "tfu.sinf", {13, 23}, 13});
    list.push_back(aVtName{"__tfu_cosf", "tfu.cosf", {13, 23}, 13});
    list.push_back(aVtName{"__tfu_atan2f", "tfu.atan2f", {13, 13, 23}, 13});
    list.push_back(aVtName{"__tfu_hypotf", "tfu.hypotf", {13, 13, 23}, 13});
    list.push_back(aVtName{"__tfu_sincosf", "tfu.sincosf", {13, 23, 23, 23}, 1});
    list.push_back(aVtName{"__tfu_atan2hypotf", "tfu.atan2hypotf", {13, 13, 23, 23, 23}, 1});
    list.push_back(aVtName{"__tfu_sinfx", "tfu.sinfx", {4, 22}, 4});
    list.push_back(aVtName{"__tfu_cosfx", "tfu.cosfx", {4, 22}, 4});
    list.push_back(aVtName{"__tfu_atan2fx", "tfu.atan2fx", {4, 4, 22}, 4});
    list.push_back(aVtName{"__tfu_hypotfx", "tfu.hypotfx", {4, 4, 22}, 4});
    list.push_back(aVtName{"__tfu_sincosfx", "tfu.sincosfx", {4, 22, 22, 22}, 1});
    list.push_back(aVtName{"__tfu_atan2hypotfx", "tfu.atan2hypotfx", {4, 4, 22, 22, 22}, 1});
    return list;
  }();
  return names;
}

// Gives the part after "llvm.vt.": "_builtin_max" becomes "max" and "__bclr" becomes "bclr". The
// prefixes differ in their second character, so at most one can match and their order does not
// matter.
std::string irSuffix(const aVtName &entry) {
  if (entry.ir != nullptr)
    return entry.ir;
  std::string name = entry.name;
  for (const char *prefix : {"_builtin_", "__"})
    if (name.compare(0, std::char_traits<char>::length(prefix), prefix) == 0)
      return name.substr(std::char_traits<char>::length(prefix));
  return name;
}

// Unlike in aVtName, ir holds the complete intrinsic name here, because these functions map to
// generic intrinsics outside "llvm.vt.".
struct aVtBuiltin {
  const char *name;
  const char *ir;
  std::vector<int> parameters;
  int result;
};

// The "f", plain and "l" forms of fabs and sqrt share an id but keep separate type codes, so each
// form still checks for its own floating type.
const aVtBuiltin vtBuiltins[] = {
    {"_builtin_strcpy", "llvm.strcpy", {27, 27}, 27},
    {"_builtin_strcat", "llvm.strcat", {27, 27}, 27},
    {"_builtin_strncpy", "llvm.strncpy.i32", {27, 27, 27}, 27},
    {"_builtin_strncat", "llvm.strncat.i32", {27, 27, 27}, 27},
    {"_builtin_strcmp", "llvm.strcmp", {27, 27}, 26},
    {"_builtin_strncmp", "llvm.strncmp.i32", {27, 27, 27}, 26},
    {"_builtin_strlen", "llvm.strlen", {27}, 27},
    {"_builtin_memcpy", "llvm.memcpy.i32", {27, 27, 27}, 27},
    {"_builtin_memmove", "llvm.memmove.i32", {27, 27, 27}, 27},
    {"_builtin_memset", "llvm.memset.i32", {27, 26, 27}, 27},
    {"_builtin_memchr", "llvm.memchr.i32", {27, 26, 27}, 27},
    {"_builtin_abs", "llvm.abs", {26}, 26},
    {"_builtin_fabsf", "llvm.fabs", {13}, 13},
    {"_builtin_fabs", "llvm.fabs", {15}, 15},
    {"_builtin_fabsl", "llvm.fabs", {16}, 16},
    {"_builtin_sqrtf", "llvm.sqrt", {13}, 13},
    {"_builtin_sqrt", "llvm.sqrt", {15}, 15},
    {"_builtin_sqrtl", "llvm.sqrt", {16}, 16},
};

bool needsDpfpu(const std::string &name) {
  return name == "__get_decnt" || name == "__get_depc" || name == "__get_dpsw" || name == "__set_decnt" ||
         name == "__set_dpsw";
}

} // namespace

VTIntrinsicFunction::VTIntrinsicFunction() {
  // Called for its check alone: an unknown level fails here, before any table is filled.
  coreName(target_cpu_value);
  registerIntrinsicIds();
  registerSignatures();
}

const char *VTIntrinsicFunction::coreName(int level) {
  switch (level) {
  case 0:
  case 1:
    return "VTv1";
  case 2:
    return "VTv2";
  case 3:
    return "VTv3";
  default:
    CONV_FAIL("不正なCPU指定");
  }
}

void VTIntrinsicFunction::registerIntrinsicIds() {
  for (const aVtName &entry : vtNames())
    vtIntrinsicIds[entry.name] = idOf("llvm.vt." + irSuffix(entry));
  for (const aVtBuiltin &builtin : vtBuiltins)
    builtinIntrinsicIds[builtin.name] = idOf(builtin.ir);
}

void VTIntrinsicFunction::registerSignatures() {
  for (const aVtName &entry : vtNames())
    intrinsicSignatures[entry.name] = FunctionSignature{entry.parameters, entry.result};
  // Only the signature is entered for this name; the id maps filled by this class do not contain
  // it.
  builtinSignatures["__builtin_va_start"] = FunctionSignature{{27}, 1};
  for (const aVtBuiltin &builtin : vtBuiltins)
    builtinSignatures[builtin.name] = FunctionSignature{builtin.parameters, builtin.result};
}

// The codes are read more loosely here than for the QK500 family: 4 and 5 accept any scalar that
// is not a pointer, float included, and 17 accepts any pointer. When a match fails, soft is set
// for codes 4, 5, 17 and 20, but stays false for the floating codes and for 22 and 23.
bool VTIntrinsicFunction::matchesValueType(int code, a_type_ptr type, bool &soft) {
  soft = false;
  // Void is not a scalar, so it has to be answered before the next test.
  if (code == 1)
    return isVoidType(type);
  if (!isScalarType(type))
    return false;
  bool pointer = isPointerType(type);
  a_type_ptr p = pointee(type);
  bool match = false;
  bool isSoft = false;
  switch (code) {
  case 4:
  case 5:
    match = !pointer, isSoft = true;
    break;
  case 13:
    match = isFloatKind(type, fk_float);
    break;
  case 15:
    match = isFloatKind(type, fk_double);
    break;
  case 16:
    match = isFloatKind(type, fk_long_double);
    break;
  case 17:
    match = pointer, isSoft = true;
    break;
  case 20:
    match = p != nullptr && isUnsignedCharType(p), isSoft = true;
    break;
  case 22:
    match = p != nullptr && (isKind(p, ik_int) || isKind(p, ik_long));
    break;
  case 23:
    match = p != nullptr && isFloatKind(p, fk_float);
    break;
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

bool VTIntrinsicFunction::checkIntrinsicCall(const std::string &name, an_expr_node_ptr call, IntrinsicID id,
                                             AnalysisData *analysis) {
  CONV_CHECK(id != 0, "IntrinsicIDの設定ミス");
  const a_source_position &position = analysis->statementPosition;
  // The five functions listed in needsDpfpu require the option at every level, and the message
  // names both the option and the function.
  if (needsDpfpu(name) && !dpfpu)
    ConvertCommonFunc::catastrophicError(3129, position.seq, "-dpfpu", name.c_str());
  // Only the two extb functions depend on the level: they need 2 or 3, so VTv1 stops here.
  if ((name == "_builtin_get_extb" || name == "_builtin_set_extb") && target_cpu_value != 2 && target_cpu_value != 3)
    ConvertCommonFunc::catastrophicErrorAt(3073, position, coreName(target_cpu_value));
  checkGeneric(name, call, analysis, true);
  return true;
}

// Returns only true, since each mismatch is reported as an error. The count is compared before the
// loop because the loop indexes the signature's parameters by argument number.
bool VTIntrinsicFunction::shouldUseIntrinsic(const std::string &name, an_expr_node_ptr call, IntrinsicID id,
                                             AnalysisData *analysis) {
  CONV_CHECK(id != 0, "IntrinsicIDの設定ミス");
  auto it = builtinSignatures.find(name);
  CONV_CHECK(it != builtinSignatures.end(), "未知の関数名");
  const FunctionSignature &signature = it->second;
  const a_source_position &position = analysis->statementPosition;
  std::vector<an_expr_node_ptr> args = arguments(call);
  if (args.size() != signature.parameters.size())
    ConvertCommonFunc::catastrophicErrorAt(3061, position, nullptr);
  bool soft = false;
  // The soft result is not consulted here, so even a lenient mismatch is an error. A wrong result
  // type gives 118 where void is expected and 3062 otherwise.
  if (!matchesValueType(signature.result, call->type, soft))
    ConvertCommonFunc::catastrophicErrorAt(signature.result == 1 ? 118 : 3062, position, nullptr);
  for (size_t i = 0; i < args.size(); ++i)
    if (!matchesValueType(signature.parameters[i], args[i]->type, soft))
      ConvertCommonFunc::catastrophicErrorAt(3061, position, nullptr);
  return true;
}

Function *VTIntrinsicFunction::createIntrinsicCall(std::string name, an_expr_node_ptr call, AnalysisData *analysis) {
  checkArguments(name, call, analysis);
  IntrinsicID id = builtinId(name);
  if (id != 0) {
    // The checks of the call run inside CONV_CHECK, here and in the other branch, so the macro
    // must evaluate its condition in every build; otherwise wrong calls would pass unnoticed.
    CONV_CHECK(shouldUseIntrinsic(name, call, id, analysis), "IntrinsicIDの設定ミス");
  } else {
    auto it = vtIntrinsicIds.find(name);
    if (it == vtIntrinsicIds.end())
      return nullptr;
    id = it->second;
    CONV_CHECK(checkIntrinsicCall(name, call, id, analysis), "IntrinsicIDの設定ミス");
  }
  std::vector<Type *> overloads;
  // fabs and sqrt are overloaded and need their operand type. Only a final "f" selects float; the
  // plain and the "l" forms both use double, so _builtin_fabsl gets the same declaration as
  // _builtin_fabs.
  if (id == idOf("llvm.fabs") || id == idOf("llvm.sqrt")) {
    LLVMContext &context = frame::context();
    overloads.push_back(!name.empty() && name.back() == 'f' ? Type::getFloatTy(context) : Type::getDoubleTy(context));
  }
  return frame::intrinsicDeclaration(id, overloads);
}

} // namespace llvm
