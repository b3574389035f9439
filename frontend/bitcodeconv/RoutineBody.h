// The seam between the routine walk and the statement conversion: the walk has begun the
// routine's function (entry block, parameter and local slots, return blocks); this converts
// the routine's body statement into it. finishFunction closes the function afterwards.
#pragma once

struct an_il_scope;

namespace llvm {

class LexicalBlockManage;
class Context;

// Converts the body statement of the routine scope `context->getNode()` with no
// continuation block and no new block.
void convertRoutineBody(Context *context, LexicalBlockManage *blocks);

} // namespace llvm
