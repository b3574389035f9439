// The class of the section a global value lies in, read from the section descriptor
// "kind,endian,name,alignment,class" that the converter gives it.
#pragma once

#include <string>

namespace llvm {
class GlobalValue;

class SectionInfo {
public:
  enum SectionClass { Text = 0, Bss = 1, Constant = 2, Data = 3, Other = 4 };

  virtual ~SectionInfo() = default;
  // Without a descriptor: a function is text, a constant global constant, a global
  // initialised to zero bss, any other global data.
  virtual int defaultClassOf(const GlobalValue *global) const;
  virtual std::string defaultSectionName(const GlobalValue *global) const;
  // The class by the descriptor's first field ("P", "B", "C", "D"; anything else Other),
  // or the default classification under "use-llvm-gcc".
  int sectionClassOf(const GlobalValue *global) const;

  // The "use-llvm-gcc" option as the IR library sees it.
  static void setUseLlvmGcc(bool on);
};

} // namespace llvm
