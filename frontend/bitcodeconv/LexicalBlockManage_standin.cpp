// Stand-in for the lexical-block manager of the debug-information subsystem until it lands:
// it is active when debug information is produced, and then the block-information file
// cannot be written.
#include "bitcodeconv/LexicalBlockManage.h"

#include "error.h"
#include "fe_options.h"

namespace llvm {

LexicalBlockManage::LexicalBlockManage() {
  bool default_optimisation = optimize == 0 || optimize == 3; // not given, or "default"
  active_ = debug_info != 0 && default_optimisation;
}

void LexicalBlockManage::openRoutine(int) {}
void LexicalBlockManage::closeRoutine(int) {}

void LexicalBlockManage::writeBlockFile() {
  internal_error("LexicalBlockManage: the block-information file is not built");
}

} // namespace llvm
