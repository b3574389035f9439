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
  // ZM16: the constant section current at a routine.
  static std::string routineConstSection(a_routine *routine);
  static bool isLittleEndianSection(a_variable *variable);
  // The endian letter of a descriptor (its character at position 2): 'L', 'B' or 'X'.
  static char parseEndian(const std::string &letter);
  // The ZM16 far text section, "P,X,.textf,1,TEXTF".
  static std::string farTextSectionDescriptor();
  // The QK500 pc-relative text section, "P,X,.pctext,1,pctext".
  static std::string pcTextSectionDescriptor();
};

} // namespace llvm
