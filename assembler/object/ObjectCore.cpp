// Object output as pass control drives it.
#include "AssemblerCore.h"
#include "Listing.h"
#include "OutputTables.h"
#include "Pass3.h"

namespace LibAsm {

void reset_object_state() {
  reset_object_output();
}

void reset_listing_state() {
  reset_listing_lines();
}

void discard_output_temp() {
  abort_object_output();
}

void pass3_output() {
  pass3();
}

} // namespace LibAsm
