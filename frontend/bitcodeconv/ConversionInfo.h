// What the routine walk gathers about a routine and its variables before the module creates
// the IR function: names, IR types, parameters (hidden ones included), attributes, section.
#pragma once

#include <string>
#include <vector>

#include "lib/Bitcode/ModuleSideTable.h"

struct a_type;
struct a_variable;

namespace llvm {

class Type;

struct VariableConversionInfo {
  virtual ~VariableConversionInfo() = default;
  a_variable *variable = nullptr;    // null for a hidden parameter
  a_variable *slotPartner = nullptr; // array of a closed block whose stack slot this one shares
  std::string name;
  Type *irType = nullptr;
  unsigned alignment = 0;
  bool isHidden = false; // the ZM16 "pageNo" parameter
};

struct FunctionConversionInfo {
  virtual ~FunctionConversionInfo() = default;
  std::string name;
  a_type *returnType = nullptr;
  Type *returnIRType = nullptr; // void when the result goes through "agg.result"
  std::vector<VariableConversionInfo> parameters;
  bitcode::AttributeSlots parameterAttributes;
  bool internalLinkage = false; // static routine
  bool isVarArg = false;
  bool isOldStyle = false;
  std::string sectionName;
};

} // namespace llvm
