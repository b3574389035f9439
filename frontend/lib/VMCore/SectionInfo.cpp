#include "lib/VMCore/SectionInfo.h"

#include <llvm/IR/Constants.h>
#include <llvm/IR/Function.h>
#include <llvm/IR/GlobalVariable.h>

namespace llvm {

namespace {

bool useLlvmGcc = false;

} // namespace

void SectionInfo::setUseLlvmGcc(bool on) {
  useLlvmGcc = on;
}

int SectionInfo::defaultClassOf(const GlobalValue *global) const {
  if (isa<Function>(global))
    return Text;
  auto *variable = dyn_cast<GlobalVariable>(global);
  if (variable != nullptr && variable->isConstant())
    return Constant;
  if (variable != nullptr && variable->hasInitializer() && variable->getInitializer()->isNullValue())
    return Bss;
  return Data;
}

std::string SectionInfo::defaultSectionName(const GlobalValue *global) const {
  return global->getSection().str();
}

int SectionInfo::sectionClassOf(const GlobalValue *global) const {
  if (useLlvmGcc)
    return defaultClassOf(global);
  std::string section = global->getSection().str();
  std::string kind = section.substr(0, section.find(','));
  if (kind == "P")
    return Text;
  if (kind == "B")
    return Bss;
  if (kind == "C")
    return Constant;
  if (kind == "D")
    return Data;
  return Other;
}

} // namespace llvm
