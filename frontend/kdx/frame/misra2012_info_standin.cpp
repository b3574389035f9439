// Stand-in for the writer of the MISRA-2012 information file: a run that names the file ends
// with an internal error.
#include "diag_text.h"
#include "error.h"
#include "stubs.h"

void write_misra2012_info_file() {
  internal_error("write_misra2012_info_file: the MISRA-2012 information file is not built");
}
