// The module information globals: the paths of the compilation and the source type, read
// by the code generator by their ".info_" names.
#pragma once

#include <string>

#include "il.h"

namespace llvm {

class FilePathInfo {
public:
  virtual ~FilePathInfo() = default;
  static void createPathGlobals();
  // The inline-assembler file's name, needed by the routine at the position.
  static std::string inlineAsmFileName(const a_source_position &position);
};

class FrontIopInfo {
public:
  virtual ~FrontIopInfo() = default;
  static void createCompileSourceType();
};

} // namespace llvm
