// Stand-ins for the parts of the assembler's core that are not built yet: pass 3 and object
// output. Pass 3 ends the assembly with a fatal message that says so, so that no run reports
// success without writing its object.
#include "AssemblerCore.h"
#include "Messages.h"
#include "Options.h"

namespace LibAsm {

void configure_mirror_source(AssemblyOptions &, int) {}
void configure_mirror_region(AssemblyOptions &, int) {}
void prepare_target_settings(AssemblyOptions &) {}

void reset_output_state() {}
void reset_object_state() {}
void reset_listing_state() {}
void read_db2_file(const std::string &) {}
void discard_output_temp() {}

void pass3_output() {
  put_message_arg(50508, 0, "Encoding and object output (no object written):");
}

} // namespace LibAsm
