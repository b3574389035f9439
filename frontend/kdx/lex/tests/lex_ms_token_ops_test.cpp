// The Microsoft token operators __identifier, __if_exists and __if_not_exists: what the
// parser receives, their messages, and that outside Microsoft mode they are plain names.
#include <gtest/gtest.h>

#include <cctype>

#include "fe_run.h"

namespace {

// Runs the whole front end on one small source per row and compares its standard error and exit
// code with the table. Whether a block was kept shows indirectly: a later use of a name declared
// in it passes silently, or draws error 20 if the block was dropped. Each row gets a scratch
// folder of its own, so no row sees another's files. The sentence that names a row also becomes
// its test name.
struct a_ms_operator_case {
  const char *name;
  const char *options;  // the default family keeps Microsoft mode on
  const char *file;     // t.c or t.cpp
  const char *source;
  const char *messages; // stderr, exactly
  int exit_code;
};

const a_ms_operator_case ms_operator_cases[] = {
    {"a kept block gives its tokens without the braces, a dropped one nothing", "-m", "t.c",
     "int declared;\n"
     "__if_exists(declared) { int kept1; }\n"
     "__if_exists(undeclared) { int dropped1; }\n"
     "__if_not_exists(undeclared) { int kept2; }\n"
     "__if_not_exists(declared) { int dropped2; }\n"
     "int f(void) { return kept1 + kept2; }\n"
     "int g(void) { return dropped1 + dropped2; }\n",
     "t.c(7):E0520020:Identifier \"dropped1\" is undefined\n"
     "t.c(7):E0520020:Identifier \"dropped2\" is undefined\n",
     2},
    {"an empty kept block is followed directly by the next token", "-m", "t.c",
     "int declared;\n__if_exists(declared) { } int after = 1;\n", "", 0},
    {"nested operators inside a kept block are resolved when replayed", "-m", "t.c",
     "int declared;\n"
     "__if_exists(declared) { __if_not_exists(declared) { int inner_dropped; }\n"
     "  __if_exists(declared) { int inner_kept; } }\n"
     "int f(void) { return inner_kept + inner_dropped; }\n",
     "t.c(4):E0520020:Identifier \"inner_dropped\" is undefined\n", 2},
    {"a block at the end of the source is kept up to the end", "-m", "t.c",
     "int declared;\n__if_exists(declared) { int last;\nint f(void) { return last; }", "", 0},
    {"qualified names are looked up in their namespace or class", "", "t.cpp",
     "namespace N { int v; struct S { static int m; }; }\n"
     "__if_exists(N::v) { int q1; }\n"
     "__if_exists(N::w) { int d1; }\n"
     "__if_not_exists(N::S::m) { int d2; }\n"
     "__if_exists(N::S::m) { int q2; }\n"
     "int use() { return q1 + q2; }\n"
     "int bad() { return d1 + d2; }\n",
     "t.cpp(7):E0520020:Identifier \"d1\" is undefined\n"
     "t.cpp(7):E0520020:Identifier \"d2\" is undefined\n",
     2},
    {"a member name is found inside a member function", "", "t.cpp",
     "struct C { int member; void f() { __if_exists(member) { member = 1; }\n"
     "  __if_not_exists(member) { nosuch = 2; } } };\n",
     "", 0},
    {"the condition needs a name", "-m", "t.c", "__if_exists(1) { int x; }\n",
     "t.c(1):E0520040:Expected an identifier\nt.c(1):E0520018:Expected a \")\"\n", 2},
    {"the identifier operator makes a keyword an ordinary name", "-m", "t.c",
     "int __identifier(while) = 3;\nint f(void) { return __identifier(while) + 1; }\n", "", 0},
    {"the identifier operator refuses a number with one message", "-m", "t.c",
     "int e = __identifier(1);\n",
     "t.c(1):E0520040:Expected an identifier\n"
     "t.c(1):E0520029:Expected an expression\n"
     "t.c(1):E0520065:Expected a \";\"\n",
     2},
    {"the identifier operator wants a parenthesis", "-m", "t.c", "int e = __identifier x;\n",
     "t.c(1):E0520125:Expected a \"(\"\n"
     "t.c(1):E0520018:Expected a \")\"\n"
     "t.c(1):E0520029:Expected an expression\n"
     "t.c(1):E0520065:Expected a \";\"\n",
     2},
    {"outside Microsoft mode the words are ordinary identifiers", "-m --cpu=qk500", "t.c",
     "int __identifier(int while_);\nint __if_exists = 1;\n", "", 0},
};

// The suite holds no state; it exists to carry the table row that GetParam returns.
class MicrosoftTokenOperators : public ::testing::TestWithParam<a_ms_operator_case> {};

TEST_P(MicrosoftTokenOperators, GiveTheParserTheKeptTokensAndTheirMessages) {
  const a_ms_operator_case &c = GetParam();
  a_scratch_folder dir;
  // The source is saved under the row's own file name because the expected messages repeat that
  // name, as in "t.cpp(7)".
  write_file_text(dir.file(c.file), c.source);
  a_front_end_run run =
      run_front_end(dir, std::string(c.options) + " -n " + c.file);
  // The text is compared whole, so an extra, missing or reordered message fails the row. That is
  // how the rows with an empty string prove silence.
  EXPECT_EQ(run.err, c.messages) << c.name;
  EXPECT_EQ(run.exit_code, c.exit_code) << c.name << "\n" << run.err;
}

// The generator gives tests readable names in place of plain indexes. GoogleTest accepts only
// letters, digits and underscores there and wants each name once, so two rows must not differ in
// punctuation alone.
INSTANTIATE_TEST_SUITE_P(Cases, MicrosoftTokenOperators, ::testing::ValuesIn(ms_operator_cases),
                         [](const ::testing::TestParamInfo<a_ms_operator_case> &info) {
                           std::string name;
                           // Every other character turns into an underscore: "the condition needs
                           // a name" becomes the_condition_needs_a_name. The cast matters because
                           // isalnum is undefined for negative char values.
                           for (const char *p = info.param.name; *p != '\0'; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

} // namespace
