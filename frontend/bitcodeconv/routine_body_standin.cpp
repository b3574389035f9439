// Stand-in for the statement conversion until it lands: a routine body cannot be converted.
#include "bitcodeconv/ConvertCommonFunc.h"
#include "bitcodeconv/RoutineBody.h"
#include "error.h"

namespace llvm {

void convertRoutineBody(Context *, LexicalBlockManage *) {
  internal_error("convertRoutineBody: the conversion of routine bodies is not built");
}

} // namespace llvm
