// Calls of the target's intrinsic functions (__nop, __ldsr ...) and of library builtins
// (strcpy, sqrtf ...): whether a call of a named function becomes a call of an IR
// intrinsic, the checks of its arguments against the family's signature table, and the
// signedness of its arguments and result. One subclass per family; the module under
// construction owns the one object of a conversion.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "bitcodeconv/ConvertNodeBase.h"
#include "lib/VMCore/TargetIntrinsics.h"

namespace llvm {

class AnalysisData;
class Function;
class Value;

using intrinsic::IntrinsicID;

// Parameter and result codes of a signature (1 void; the families give the others their
// meaning).
struct FunctionSignature {
  std::vector<int> parameters;
  int result = 1;
};

class IntrinsicFunction : public ConvertNodeBase {
public:
  IntrinsicFunction();
  ~IntrinsicFunction() override;
  // The state word stays 0.
  void setState(Context *) override {}

  virtual void registerIntrinsicIds() = 0;
  virtual void registerSignatures() = 0;
  // A call of an intrinsic function of the family: reports misuse; true when the call is
  // to be made to the intrinsic.
  virtual bool checkIntrinsicCall(const std::string &name, an_expr_node_ptr call, IntrinsicID id,
                                  AnalysisData *analysis) = 0;
  // A call of a library builtin: true when it becomes the intrinsic.
  virtual bool shouldUseIntrinsic(const std::string &name, an_expr_node_ptr call, IntrinsicID id,
                                  AnalysisData *analysis) = 0;
  // The IR function a direct call of the named function is to be made to, or null for an
  // ordinary call.
  virtual Function *createIntrinsicCall(std::string name, an_expr_node_ptr call, AnalysisData *analysis) = 0;
  // The whole value of a call the family expands in place (null: not expanded).
  virtual Value *lowerCall(const std::string &name, AnalysisData &analysis);

  // Signedness by the signature (index counted from 1).
  virtual bool isArgumentSigned(const std::string &name, unsigned index);
  virtual bool isResultSigned(const std::string &name);

  static bool isSignedCode(int code);
  // The family's intrinsic table entry of a C name (0: none), for tests and the call
  // conversion.
  static IntrinsicID builtinId(const std::string &name);

protected:
  const FunctionSignature &signatureOf(const std::string &name);
  // The family's type test of one code; sets `soft` when a mismatch is only a warning.
  virtual bool matchesValueType(int code, a_type_ptr type, bool &soft) = 0;
  // Result and argument checks of an intrinsic function's call; `oncePerCall`: one warning
  // 3061 for all soft argument mismatches of the call; `voidResultIs118`: a non-void call of
  // a void intrinsic is 118 rather than 3062.
  void checkGeneric(const std::string &name, an_expr_node_ptr call, AnalysisData *analysis, bool oncePerCall,
                    bool voidResultIs118 = true);
  // A builtin's call matches its signature in every code.
  bool matchesBuiltinSignature(const std::string &name, an_expr_node_ptr call);
  static void checkArguments(const std::string &name, an_expr_node_ptr call, AnalysisData *analysis);

  std::map<std::string, FunctionSignature> intrinsicSignatures;
  std::map<std::string, FunctionSignature> builtinSignatures;
  static std::map<std::string, IntrinsicID> builtinIntrinsicIds;
};

// IL queries of intrinsic calls.
namespace intrinsic_il {
// The call's argument expressions in order.
std::vector<an_expr_node_ptr> arguments(an_expr_node_ptr call);
bool isScalarType(a_type_ptr type);
bool isIntegerConstantExpr(an_expr_node_ptr expr);
int64_t integerConstantValue(an_expr_node_ptr expr);
bool isConstantInRange(an_expr_node_ptr expr, int64_t low, int64_t high);
// Length in the IL of the string literal whose address the expression is (terminating zero
// counted), 0 when it is none.
unsigned long stringLiteralLength(an_expr_node_ptr expr);
// The address of an array variable.
bool isArrayAddressExpr(an_expr_node_ptr expr);
// The callee's name of a direct call, empty when the callee is no routine address.
std::string calleeName(an_expr_node_ptr call);
// Exactly the integer kind (no enum), the floating kind.
bool isKind(a_type_ptr type, int kind);
bool isFloatKind(a_type_ptr type, int kind);
bool isVoidType(a_type_ptr type);
bool isPointerType(a_type_ptr type);
bool isUnsignedCharType(a_type_ptr type);
bool isSignedCharType(a_type_ptr type);
// The type a pointer type points to (typerefs skipped), null for any other type.
a_type_ptr pointee(a_type_ptr type);
// A GKP vector of `count` elements of one of the integer kinds (kind2 < 0: only kind1).
bool isVectorOf(a_type_ptr type, unsigned count, int kind1, int kind2 = -1);
} // namespace intrinsic_il

// The family's object of the running conversion (null for a family without intrinsic
// lowering yet).
IntrinsicFunction *createFamilyIntrinsicFunction();

} // namespace llvm
