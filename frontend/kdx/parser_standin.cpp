// Stand-in for the C parser: a source is never accepted unread.
#include "error.h"
#include "trans_unit.h"

void translation_unit(void) {
  internal_error("translation_unit: the C parser is not built");
}
