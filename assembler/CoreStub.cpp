// Stand-ins for the parts of the assembler's core that are not built yet: the target
// settings of the other families.
#include "AssemblerCore.h"
#include "Options.h"

namespace LibAsm {

void configure_mirror_source(AssemblyOptions &, int) {}
void configure_mirror_region(AssemblyOptions &, int) {}
void prepare_target_settings(AssemblyOptions &) {}

} // namespace LibAsm
