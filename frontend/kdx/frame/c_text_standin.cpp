// Stand-in for the C-text back end: a run that asks for C text ends with an internal error.
#include "diag_text.h"
#include "error.h"
#include "stubs.h"

void generate_c_text() {
  internal_error("generate_c_text: the C-text back end is not built");
}
