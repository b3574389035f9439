// Stand-in for the statement parser until it is built: every function body is reported
// (message 1538, an error) and skipped as a balanced group, so that the rest of the unit is
// still checked and the run never ends as a success.
#include "stmt_parser_standin.h"

#include "error.h"
#include "token_cache.h"

void function_body_standin(a_routine_ptr routine) {
  (void)routine;
  error_at_curr_pos_with_str(1538, "function body not compiled: the statement parser is not "
                                   "built yet");
  int depth = 0;
  for (;;) {
    if (curr_token == tok_end_of_source)
      return;
    if (curr_token == tok_lbrace)
      ++depth;
    else if (curr_token == tok_rbrace && --depth == 0)
      break;
    get_token();
  }
  get_token();
}
