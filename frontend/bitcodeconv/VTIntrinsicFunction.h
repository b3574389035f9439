// The intrinsic functions and builtins of the VT family: the explicit "_builtin_" library
// names onto the generic intrinsics, the target names onto llvm.vt.*, with the checks of
// the instruction-set level and of the "dpfpu" option. VT has no constant-argument checks.
#pragma once

#include "bitcodeconv/IntrinsicFunction.h"

namespace llvm {

class VTIntrinsicFunction : public IntrinsicFunction {
public:
  VTIntrinsicFunction();

  void registerIntrinsicIds() override;
  void registerSignatures() override;
  bool checkIntrinsicCall(const std::string &name, an_expr_node_ptr call, IntrinsicID id,
                          AnalysisData *analysis) override;
  bool shouldUseIntrinsic(const std::string &name, an_expr_node_ptr call, IntrinsicID id,
                          AnalysisData *analysis) override;
  Function *createIntrinsicCall(std::string name, an_expr_node_ptr call, AnalysisData *analysis) override;

  // The instruction-set level's name in messages (0 and 1 VTv1, 2 VTv2, 3 VTv3).
  static const char *coreName(int level);

protected:
  bool matchesValueType(int code, a_type_ptr type, bool &soft) override;

private:
  static std::map<std::string, IntrinsicID> vtIntrinsicIds;
};

} // namespace llvm
