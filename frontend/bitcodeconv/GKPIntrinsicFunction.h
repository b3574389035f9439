// The intrinsic functions of the GKP image-processor family (llvm.gkp.* and llvm.trap): the
// core generations on which each exists, the vector conversions between integers and the
// vector types, the immediate-operand ranges, and the two reinterpret functions between
// float and unsigned int, expanded into a bit cast. GKP has no library builtins.
#pragma once

#include "bitcodeconv/IntrinsicFunction.h"

namespace llvm {

class GKPIntrinsicFunction : public IntrinsicFunction {
public:
  GKPIntrinsicFunction();

  void registerIntrinsicIds() override;
  void registerSignatures() override;
  bool checkIntrinsicCall(const std::string &name, an_expr_node_ptr call, IntrinsicID id,
                          AnalysisData *analysis) override;
  bool shouldUseIntrinsic(const std::string &name, an_expr_node_ptr call, IntrinsicID id,
                          AnalysisData *analysis) override;
  Function *createIntrinsicCall(std::string name, an_expr_node_ptr call, AnalysisData *analysis) override;
  // The reinterpret functions.
  Value *lowerCall(const std::string &name, AnalysisData &analysis) override;

  // The core bit's name in messages (1 "Y7C2 or Y7B", 2 "Y7F", 4 "Y8B").
  static const char *coreName(unsigned coreBit);

protected:
  bool matchesValueType(int code, a_type_ptr type, bool &soft) override;

private:
  bool checkReinterpretCall(const std::string &name, an_expr_node_ptr call, AnalysisData *analysis);
  void checkConstantArguments(const std::string &suffix, an_expr_node_ptr call, AnalysisData *analysis);
  static std::map<std::string, IntrinsicID> gkpIntrinsicIds;
  static std::map<IntrinsicID, unsigned> gkpCoreAvailability;
  unsigned coreBit_ = 0;
};

} // namespace llvm
