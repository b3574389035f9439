// Stand-ins for the parts of the assembler's core that are not built yet: macros, pass 3
// and object output. Pass 3 accepts every record and produces no code.
#include "AssemblerCore.h"
#include "Options.h"

namespace LibAsm {

void reset_macro_state() {}
void release_macro_state() {}
void configure_mirror_source(AssemblyOptions &, int) {}
void configure_mirror_region(AssemblyOptions &, int) {}
void prepare_target_settings(AssemblyOptions &) {}

void reset_output_state() {}
void reset_object_state() {}
void reset_listing_state() {}
void read_db2_file(const std::string &) {}
void discard_output_temp() {}

void pass3_output() {}

} // namespace LibAsm
