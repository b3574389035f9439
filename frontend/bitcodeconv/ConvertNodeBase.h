// Base of the per-kind converters: an IL utility object and the conversion context handed
// down by the statement converter.
#pragma once

#include "bitcodeconv/KdxUtil.h"

namespace llvm {

class AnalysisData; // the expression analysis record, kept by the expression conversion
class Instruction;
class Context;

class ConvertNodeBase {
public:
  virtual ~ConvertNodeBase() = default;
  virtual void setState(Context *state) { state_ = state; }
  Context *getState() const { return state_; }

  // Appends an instruction created detached to the record's created instructions. Defined
  // with the analysis record.
  static void queueCreatedInstruction(AnalysisData *record, Instruction *instruction);

protected:
  KdxDataAnalysisUtil util_;
  Context *state_ = nullptr;
};

// A global variable's initial value and linkage.
class ConvertInit : public ConvertNodeBase {
public:
  class Constant *convertInitializer(a_variable *variable);
  static class Constant *makeIntegerConstant(class Type *type, int64_t value, bool is_signed);
};

class ConvertLinkageTypes {
public:
  virtual ~ConvertLinkageTypes() = default;
  // True for internal linkage (static), false for external.
  static bool isInternal(a_variable *variable);
};

} // namespace llvm
