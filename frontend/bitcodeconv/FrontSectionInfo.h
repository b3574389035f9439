// Section descriptors of globals and functions: "kind,endian,name,alignment,class", e.g.
// "D,L,.data_1,1,data".
#pragma once

#include <string>

#include "il.h"

// The user's name of a section id (the front end's section-name registry); null: no names
// registered, every id gives the empty name.
extern const char *(*section_name_for_id_hook)(long id);

namespace llvm {

class FrontSectionInfo {
public:
  static std::string variableSection(a_variable *variable);
  static std::string routineSection(a_routine *routine);
  static std::string constantSection(a_constant *constant, bool no_core);
  static bool isLittleEndianSection(a_variable *variable);
  // The endian letter of a descriptor (its character at position 2): 'L', 'B' or 'X'.
  static char parseEndian(const std::string &letter);
};

} // namespace llvm
