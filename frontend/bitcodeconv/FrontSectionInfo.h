// Section descriptors of globals and functions: "kind,endian,name,alignment,class", e.g.
// "D,L,.data_1,1,data".
#pragma once

#include <string>

#include "il.h"

namespace llvm {

class FrontSectionInfo {
public:
  static std::string variableSection(a_variable *variable);
  static std::string routineSection(a_routine *routine);
  static std::string constantSection(a_constant *constant, bool no_core);
  static bool isLittleEndianSection(a_variable *variable);
  // The endian letter of a descriptor (its character at position 2): 'L', 'B' or 'X'.
  static char parseEndian(const std::string &letter);
  // The QK500 pc-relative text section, "P,X,.pctext,1,pctext".
  static std::string pcTextSectionDescriptor();
};

} // namespace llvm
