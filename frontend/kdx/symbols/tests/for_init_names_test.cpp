// Names declared in a for-initializer: in the Microsoft mode with the old scoping, a later
// variable of the enclosing scope hides one (1200 with the note 1196) instead of conflicting;
// with the standard scoping, a name used after its loop that now denotes a declaration of a
// scope further out is warning 780.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

const char two_loops[] = "int f() {\n  int s = 0;\n  for (int i = 0; i < 3; ++i) s += i;\n"
                         "  for (unsigned i = 0; i < 3; ++i) s += i;\n  int i = 5;\n  return s + i;\n}\n";

// The name becomes part of the test's name, so it has to be unique in the table and made of
// letters, digits and underscores, as GoogleTest demands.
struct a_for_init_case {
  const char *name;
  a_message_case run;
};

const a_for_init_case for_init_cases[] = {
    {"MicrosoftOldScopingHidesTheInnermostForInitVariableWith1200",
     {"--microsoft --microsoft_version=1300 --old_for_init", two_loops,
      "t.cpp(4):W0521200:Variable declaration hides declaration in for-initializer\n"
      "            The hidden declaration is at line 3\n"
      "t.cpp(5):W0521200:Variable declaration hides declaration in for-initializer\n"
      "            The hidden declaration is at line 4\n",
      1}},
    {"MicrosoftBeforeVersion1300IsARedeclaration",
     {"--microsoft --microsoft_version=1200 --old_for_init", two_loops,
      "t.cpp(4):E0520101:\"i\" has already been declared in the current scope\n"
      "t.cpp(5):E0520101:\"i\" has already been declared in the current scope\n",
      2}},
    {"OldScopingOutsideMicrosoftIsARedeclaration",
     {"--old_for_init", two_loops,
      "t.cpp(4):E0520101:\"i\" has already been declared in the current scope\n"
      "t.cpp(5):E0520101:\"i\" has already been declared in the current scope\n",
      2}},
    {"AVariableDeclaredBeforeTheLoopStillConflicts",
     {"--microsoft --microsoft_version=1300 --old_for_init",
      "int f() {\n  int i = 1;\n  for (int i = 0; i < 3; ++i) {}\n  return 0;\n}\n",
      "t.cpp(3):E0520101:\"i\" has already been declared in the current scope\n"
      "t.cpp(2):W0520177:Variable \"i\" was declared but never referenced\n",
      2}},
    {"TheHidingVariableIsTheOneLaterNamesDenote",
     {"--microsoft --microsoft_version=1300 --old_for_init",
      "int f() {\n  for (int i = 0; i < 3; ++i) {}\n  double i = 1;\n"
      "  char wide[sizeof i == sizeof(double) ? 1 : -1];\n  return sizeof wide + (int)i;\n}\n",
      "t.cpp(3):W0521200:Variable declaration hides declaration in for-initializer\n"
      "            The hidden declaration is at line 2\n",
      1}},
    {"NameUsedAfterItsLoopDenotingAnOuterDeclarationIs780",
     {"",
      "int i = 7;\nint f() {\n  int s = 0;\n  for (int i = 0; i < 3; ++i) s += i;\n  return s + i;\n}\n"
      "int g() {\n  int j = 1;\n  {\n    for (int j = 0; j < 3; ++j) {}\n    j = 2;\n  }\n  return j;\n}\n",
      "t.cpp(5):W0520780:Reference is to variable \"i\" (declared at line 1) -- under old for-init "
      "scoping rules it would have been variable \"i\" (declared at line 4)\n"
      "t.cpp(11):W0520780:Reference is to variable \"j\" (declared at line 8) -- under old for-init "
      "scoping rules it would have been variable \"j\" (declared at line 10)\n",
      1}},
    {"NameUsedAfterItsLoopInTheScopeOfItsOwnDeclarationIsSilent",
     {"", "int g() {\n  int k = 1;\n  for (int k = 0; k < 3; ++k) {}\n  return k;\n}\nint i;\n"
          "int h() {\n  { for (int i = 0; i < 3; ++i) {} }\n  return i;\n}\n",
      "", 0}},
    {"NoForInitDiffWarningOptionSilences780",
     {"--no_for_init_diff_warning",
      "int i = 7;\nint f() {\n  for (int i = 0; i < 3; ++i) {}\n  return i;\n}\n", "", 0}},
};

class ForInitNames : public ::testing::TestWithParam<a_for_init_case> {};

TEST_P(ForInitNames, GiveTheirMessages) {
  const a_for_init_case &c = GetParam();
  a_scratch_folder dir;
  // The expected messages begin with this file name, so the two have to agree.
  write_file_text(dir.file("t.cpp"), c.run.source);
  a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 -n ") + c.run.options + " t.cpp");
  // The whole error text is compared, so an extra, missing or reordered message fails too, and an
  // empty expectation demands silence.
  EXPECT_EQ(run.err, c.run.expected);
  EXPECT_EQ(run.exit_code, c.run.exit_code);
}

// The lambda replaces GoogleTest's default numbering with the case's name, so a failure reads
// ForInitNames.GiveTheirMessages/NoForInitDiffWarningOptionSilences780 after the prefix Cplusplus.
INSTANTIATE_TEST_SUITE_P(Cplusplus, ForInitNames, ::testing::ValuesIn(for_init_cases),
                         [](const ::testing::TestParamInfo<a_for_init_case> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
