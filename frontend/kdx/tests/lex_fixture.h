// A translation unit whose primary source is a given text, read through the real lexer
// and preprocessor; the first token is current.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "fe_run.h"
#include "host.h"
#include "lexical.h"
#include "macro.h"
#include "pragma.h"
#include "preproc.h"
#include "token_cache.h"
#include "sym_env.h"

struct a_lexer_fixture {
  a_symbol_test_env env;
  a_scratch_folder dir;

  // prepare runs after the options are set to their defaults, before the unit starts.
  explicit a_lexer_fixture(const std::string &text, int c99_mode = 0,
                           void (*prepare)() = nullptr) {
    env.start();
    c99 = c99_mode;
    if (prepare != nullptr)
      prepare();
    write_file_text(dir.file("t.c"), text);
    lexical_one_time_init();
    lexical_unit_init();
    macro_init();
    preproc_init();
    open_primary_source(copy_for_run(dir.file("t.c").c_str()));
    get_token();
  }
  ~a_lexer_fixture() { pragma_unit_init(); }
};

// Codes from the current token to the end of source.
inline std::vector<a_token_kind> rest_of_stream() {
  std::vector<a_token_kind> codes;
  for (; curr_token != tok_end_of_source; get_token())
    codes.push_back(curr_token);
  return codes;
}
