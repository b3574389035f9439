// get_token over a small source: keywords from the symbol table, identifiers, constants,
// punctuators, expanded macros, positions and token sequence numbers.
#include <gtest/gtest.h>

#include <vector>

#include "fe_run.h"
#include "host.h"
#include "lexical.h"
#include "macro.h"
#include "preproc.h"
#include "sym_env.h"

// Sets up the lexer by hand, opens a three-line source and calls get_token until
// tok_end_of_source, gathering each token's kind and sequence number. The numbers given to
// enter_keyword, 79 and 82, are the kinds that come back for "int" and "return". The #define line
// yields no token of its own, and TWO arrives as the integer constant it expands to.
TEST(TokenStream, KeywordsConstantsMacrosAndSequenceNumbers) {
  a_symbol_test_env env;
  env.start();
  enter_keyword(79, "int");
  enter_keyword(82, "return");
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "#define TWO 2\nint x = TWO;\n  return 0x1f+1.5 'c' \"s\" y;\n");
  lexical_one_time_init();
  lexical_unit_init();
  macro_init();
  preproc_init();
  open_primary_source(copy_for_run(dir.file("t.c").c_str()));
  std::vector<a_token_kind> kinds;
  std::vector<unsigned long> tsns;
  a_source_position return_pos{0, 0};
  while (get_token() != tok_end_of_source) {
    kinds.push_back(curr_token);
    tsns.push_back(curr_tsn);
    if (curr_token == 82)
      return_pos = curr_token_pos;
  }
  std::vector<a_token_kind> expected = {79,
                                        tok_identifier,
                                        tok_assign,
                                        tok_int_constant,
                                        tok_semicolon,
                                        82,
                                        tok_int_constant,
                                        tok_plus,
                                        tok_float_constant,
                                        tok_char_constant,
                                        tok_string_literal,
                                        tok_identifier,
                                        tok_semicolon};
  EXPECT_EQ(kinds, expected);
  // Ends the test here if nothing was read, since tsns[0] would then not exist.
  ASSERT_FALSE(tsns.empty());
  EXPECT_EQ(tsns[0], 2u);
  // The numbers run 2, 4, 6 and so on; the constant from TWO leaves no gap.
  for (size_t i = 1; i < tsns.size(); ++i)
    EXPECT_EQ(tsns[i], tsns[i - 1] + 2);
  // Columns count from 1, so two leading blanks put "return" at 3.
  EXPECT_EQ(return_pos.column, 3);
  EXPECT_EQ(env.output(), "");
}
