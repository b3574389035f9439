// The module information globals: the paths of the compilation and the source type, read
// by the code generator by their ".info_" names.
#pragma once

#include <string>

namespace llvm {

class FilePathInfo {
public:
  virtual ~FilePathInfo() = default;
  static void createPathGlobals();
  static std::string inlineAsmFileName();
};

class FrontIopInfo {
public:
  virtual ~FrontIopInfo() = default;
  static void createCompileSourceType();
};

} // namespace llvm
