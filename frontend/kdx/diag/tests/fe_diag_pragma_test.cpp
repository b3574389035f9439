// Diagnostic pragmas: the list after the pragma name changes the severity of the messages
// it names; bad items get warnings 1222, 1223, 1224 and 253 at the pragma's position.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fe_run.h"
#include "error.h"
#include "host.h"
#include "lexical.h"
#include "macro.h"
#include "pragma.h"
#include "preproc.h"
#include "token_cache.h"
#include "sym_env.h"

namespace {

struct a_diag_pragma_case {
  const char *name;
  const char *list; // the pragma's tokens after its name
  int kind;
  const char *warnings;  // what the pragma itself reports
  int stopped_early;     // the list ended at an unexpected token
  an_error_code probe;   // a warning reported after the pragma
  const char *probe_out; // how the probe prints
};

// The rows cover the edges of the valid numbers: 0 is refused, 3134 is one past the last catalogue
// row, and 2147483648 is one more than a 32-bit int holds. After a bad item the list goes on, so
// "no_such_tag, 1223" still suppresses 1223. A missing comma ends it: in "1223 1222" the second
// number is never applied and its probe prints as usual.
const a_diag_pragma_case cases[] = {
    {"number raised to an error", "1222", pragma_kind_diag_error, "", 0, 1222,
     "E0521222:Invalid error number\n"},
    {"optional equals sign", "= 1222", pragma_kind_diag_remark, "", 0, 1222, ""},
    {"tag suppressed", "zero_length_string", pragma_kind_diag_suppress, "", 0, 25, ""},
    {"list of number and tag", "9, zero_length_string", pragma_kind_diag_suppress, "", 0, 25, ""},
    {"number 0 is invalid", "0", pragma_kind_diag_suppress, "W0521222:Invalid error number\n", 0,
     1223, "W0521223:Invalid error tag\n"},
    {"number above the catalogue", "3134", pragma_kind_diag_suppress,
     "W0521222:Invalid error number\n", 0, 1223, "W0521223:Invalid error tag\n"},
    {"number beyond an int", "2147483648", pragma_kind_diag_suppress,
     "W0521222:Invalid error number\n", 0, 1223, "W0521223:Invalid error tag\n"},
    {"unknown tag, list goes on", "no_such_tag, 1223", pragma_kind_diag_suppress,
     "W0521223:Invalid error tag\n", 0, 1223, ""},
    {"string item", "\"x\", 1223", pragma_kind_diag_suppress,
     "W0521224:Expected an error number or error tag\n", 0, 1223, ""},
    {"empty list", "", pragma_kind_diag_suppress,
     "W0521224:Expected an error number or error tag\n", 0, 1223, "W0521223:Invalid error tag\n"},
    {"missing comma ends the list", "1223 1222", pragma_kind_diag_suppress,
     "W0520253:Expected a \",\"\n", 1, 1222, "W0521222:Invalid error number\n"},
};

class DiagPragma : public ::testing::TestWithParam<a_diag_pragma_case> {};

TEST_P(DiagPragma, AppliesTheListAndReportsBadItems) {
  const a_diag_pragma_case &c = GetParam();
  a_symbol_test_env env;
  env.start();
  a_scratch_folder dir;
  write_file_text(dir.file("p.c"), std::string(c.list) + "\n");
  lexical_one_time_init();
  lexical_unit_init();
  macro_init();
  preproc_init();
  open_primary_source(copy_for_run(dir.file("p.c").c_str()));
  // The list reader starts at the current token, so the first one has to be loaded beforehand.
  get_token();
  // Sequence number 0 means no position, so the expected texts have no file and line prefix.
  a_source_position no_pos = {0, 1};
  int stopped = apply_diag_pragma_list(diag_pragma_code(c.kind), &no_pos);
  EXPECT_EQ(env.output(), c.warnings);
  EXPECT_EQ(stopped, c.stopped_early);
  std::string before = env.output();
  warning_at_pos(c.probe, &no_pos);
  EXPECT_EQ(env.output().substr(before.size()), c.probe_out);
}

INSTANTIATE_TEST_SUITE_P(Table, DiagPragma, ::testing::ValuesIn(cases));

// The pragma's tokens are those of the first line; the source goes on after the pragma.
TEST(DiagPragmaMore, CachedTokensAreReadAsTheListAndTheSourceResumes) {
  // In the second case the list ends before "zero_length_string", but 1223 was already suppressed,
  // so the final probe adds nothing. The unread tokens are discarded with the cache and do not
  // reach the source.
  struct {
    const char *line;
    const char *warnings;
  } cases[] = {
      {"1223, zero_length_string", ""},
      {"1223 zero_length_string extra", "W0520253:Expected a \",\"\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    a_symbol_test_env env;
    env.start();
    a_scratch_folder dir;
    write_file_text(dir.file("p.c"), std::string(c.line) + "\nnext\n");
    lexical_one_time_init();
    lexical_unit_init();
    macro_init();
    preproc_init();
    open_primary_source(copy_for_run(dir.file("p.c").c_str()));
    a_token_cache pragma;
    init_token_cache(&pragma, 1);
    get_token();
    a_seq_number first_line = curr_token_pos.seq;
    while (curr_token_pos.seq == first_line) {
      cache_curr_token(&pragma);
      get_token();
    }
    // Without this end marker the cached list would have no end of its own.
    add_end_of_source_token_to_cache(&pragma);
    a_source_position no_pos = {0, 1};
    process_diag_pragma_tokens(pragma_kind_diag_suppress, &pragma, &no_pos);
    // The current token must be "next" again after the cached tokens were read in its place.
    ASSERT_EQ(curr_token, tok_identifier);
    EXPECT_STREQ(curr_token_locator.header->name, "next");
    warning_at_pos(1223, &no_pos);
    EXPECT_EQ(env.output(), c.warnings);
  }
}

TEST(DiagPragmaMore, DefaultRestoresTheCommandLineSettingNotThePragmas) {
  a_symbol_test_env env;
  env.start();
  set_message_severity(1222, 2, 1); // as from --diag_suppress
  set_message_severity(1222, diag_pragma_code(pragma_kind_diag_warning), 0);
  a_source_position no_pos = {0, 1};
  warning_at_pos(1222, &no_pos);
  EXPECT_EQ(env.output(), "W0521222:Invalid error number\n");
  set_message_severity(1222, diag_pragma_code(pragma_kind_diag_default), 0);
  warning_at_pos(1222, &no_pos);
  EXPECT_EQ(env.output(), "W0521222:Invalid error number\n");
}

// These are the codes set_message_severity takes: 0 returns to the default, 1 reports once, and
// the others name a severity.
TEST(DiagPragmaMore, KindsGiveTheirCodes) {
  const int expected[][2] = {{pragma_kind_diag_suppress, 2}, {pragma_kind_diag_remark, 3},
                             {pragma_kind_diag_warning, 4},  {pragma_kind_diag_error, 6},
                             {pragma_kind_diag_once, 1},     {pragma_kind_diag_default, 0}};
  for (const auto &e : expected)
    EXPECT_EQ(diag_pragma_code(e[0]), e[1]) << e[0];
}

// A registered diagnostic pragma kind is immediate: its handler reads the pragma's cached
// tokens as the list before the next token is delivered, and the pragma is not kept for the
// construct that follows.
TEST(DiagPragmaMore, ImmediatePendingPragmaIsHandledByItsKind) {
  a_symbol_test_env env;
  env.start();
  a_scratch_folder dir;
  write_file_text(dir.file("p.c"), "1222, 1223, zero_length_string\nnext\n");
  lexical_one_time_init();
  lexical_unit_init();
  macro_init();
  preproc_init();
  pragma_unit_init();
  open_primary_source(copy_for_run(dir.file("p.c").c_str()));
  a_pragma_kind_description diag_error = {};
  diag_error.kind = pragma_kind_diag_error;
  diag_error.binding = pbk_immediate;
  diag_error.handler = process_diag_pragma;
  a_pending_pragma *pragma = alloc_pending_pragma(&diag_error);
  get_token();
  a_seq_number first_line = curr_token_pos.seq;
  while (curr_token_pos.seq == first_line) {
    cache_curr_token(&pragma->tokens);
    get_token();
  }
  add_end_of_source_token_to_cache(&pragma->tokens);
  append_curr_token_pragma(pragma);
  process_curr_token_pragmas();
  EXPECT_EQ(pending_pragma_list, nullptr);
  EXPECT_EQ(curr_construct_pragmas, nullptr);
  a_source_position no_pos = {0, 1};
  warning_at_pos(1222, &no_pos);
  warning_at_pos(1223, &no_pos);
  // 25 is the number behind the tag "zero_length_string", so a tag and a number lead to the same
  // kind of setting.
  warning_at_pos(25, &no_pos);
  EXPECT_EQ(env.output(), "E0521222:Invalid error number\nE0521223:Invalid error tag\n"
                          "E0520025:Quoted string should contain at least one character\n");
}

} // namespace
