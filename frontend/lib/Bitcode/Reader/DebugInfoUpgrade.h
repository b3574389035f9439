// The front end's debug records (version-6 descriptors in "llvm.metadata" globals and the
// calls of llvm.dbg.stoppoint, llvm.dbg.func.start, llvm.dbg.region.end and the two-pointer
// llvm.dbg.declare) turned into LLVM 14 debug-info metadata: a compile unit, subprograms,
// local and global variables with their types, and a location on every instruction.
#pragma once

namespace llvm {
class Module;
}

namespace bitcode {

struct PrintNotes;

// False when the module holds no debug records (it is left as it is).
bool upgradeDebugInfo(llvm::Module &module, PrintNotes &notes);

} // namespace bitcode
