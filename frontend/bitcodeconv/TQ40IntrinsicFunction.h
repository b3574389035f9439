// The intrinsic functions and library builtins of the QK500 family (the llvm.tq40.* family
// and the generic entries it uses): core restrictions, constant-argument checks, the
// direct expansion of abs, labs and llabs, and __tracestring.
#pragma once

#include "bitcodeconv/IntrinsicFunction.h"

namespace llvm {

class TQ40IntrinsicFunction : public IntrinsicFunction {
public:
  TQ40IntrinsicFunction();

  void registerIntrinsicIds() override;
  void registerSignatures() override;
  bool checkIntrinsicCall(const std::string &name, an_expr_node_ptr call, IntrinsicID id,
                          AnalysisData *analysis) override;
  bool shouldUseIntrinsic(const std::string &name, an_expr_node_ptr call, IntrinsicID id,
                          AnalysisData *analysis) override;
  Function *createIntrinsicCall(std::string name, an_expr_node_ptr call, AnalysisData *analysis) override;
  Value *lowerCall(const std::string &name, AnalysisData &analysis) override;

  // The core's name in messages (0 C1B ... 5 C2AH).
  static const char *coreName(int core);
  static IntrinsicID familyId(const std::string &name);

protected:
  bool matchesValueType(int code, a_type_ptr type, bool &soft) override;

private:
  void checkTraceString(an_expr_node_ptr call, AnalysisData *analysis);
  void checkConstantArguments(IntrinsicID id, an_expr_node_ptr call, AnalysisData *analysis);
  static std::map<std::string, IntrinsicID> tq40IntrinsicIds;
};

} // namespace llvm
