// The intrinsic functions of the 16-bit ZM16 family (llvm.zm16.*), the bit-number check of
// the three bit-manipulation intrinsics, and __builtin_va_start, which becomes llvm.va_start
// only for a near argument pointer.
#pragma once

#include "bitcodeconv/IntrinsicFunction.h"

namespace llvm {

class ZM16IntrinsicFunction : public IntrinsicFunction {
public:
  ZM16IntrinsicFunction();

  void registerIntrinsicIds() override;
  void registerSignatures() override;
  bool checkIntrinsicCall(const std::string &name, an_expr_node_ptr call, IntrinsicID id,
                          AnalysisData *analysis) override;
  bool shouldUseIntrinsic(const std::string &name, an_expr_node_ptr call, IntrinsicID id,
                          AnalysisData *analysis) override;
  Function *createIntrinsicCall(std::string name, an_expr_node_ptr call, AnalysisData *analysis) override;

protected:
  bool matchesValueType(int code, a_type_ptr type, bool &soft) override;

private:
  static std::map<std::string, IntrinsicID> zm16IntrinsicIds;
};

} // namespace llvm
