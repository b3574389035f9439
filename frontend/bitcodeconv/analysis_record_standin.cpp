// Stand-in for the expression analysis record until it lands: nothing can be queued on it.
#include "bitcodeconv/ConvertNodeBase.h"
#include "error.h"

namespace llvm {

void ConvertNodeBase::queueCreatedInstruction(AnalysisData *, Instruction *) {
  internal_error("queueCreatedInstruction: the expression analysis record is not built");
}

} // namespace llvm
