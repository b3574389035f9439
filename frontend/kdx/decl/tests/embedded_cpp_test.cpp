// The Embedded C++ subset (--embedded_c++): what it leaves out is refused with its
// discretionary errors; outside the option the same sources compile.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Each row holds one source and two sets of results, so a row shows both that the subset refuses a
// construct and whether the full language takes it. Equal pairs, as for "mutable int g;", mark
// errors that the option leaves unchanged.
struct an_embedded_case {
  const char *what;
  const char *source;
  const char *expected; // with --embedded_c++
  int exit_code;
  const char *plain; // without it
  int plain_exit_code;
};

const an_embedded_case embedded_cases[] = {
    {"MutableMember", "struct S { mutable int x; };\n",
     "t.cpp(1):E0520881:Embedded C++ does not support \"mutable\"\n", 2, "", 0},
    {"MutableMemberOfAConstFunctionsClass", "struct S { int f() const; mutable int n, m; };\n",
     "t.cpp(1):E0520881:Embedded C++ does not support \"mutable\"\n", 2, "", 0},
    {"MutableOutsideAClassIsRefusedAsEverywhere", "mutable int g;\n",
     "t.cpp(1):E0520719:Mutable is not allowed\n", 2, "t.cpp(1):E0520719:Mutable is not allowed\n", 2},
    {"MutableAfterFriendIsRefusedAsEverywhere", "struct S { friend mutable int h(); };\n",
     "t.cpp(1):E0520719:Mutable is not allowed\n", 2, "t.cpp(1):E0520719:Mutable is not allowed\n", 2},
    {"Namespace", "namespace hw { int port; }\n",
     "t.cpp(1):E0520877:Embedded C++ does not support namespaces\n", 2, "", 0},
};

class EmbeddedCpp : public ::testing::TestWithParam<an_embedded_case> {};

// Both runs read the same t.cpp from one scratch folder and differ only in the option, so a
// difference in messages comes from --embedded_c++ alone. EXPECT lets the plain run be checked
// even when the first one disagrees.
TEST_P(EmbeddedCpp, RefusesWhatTheSubsetLeavesOut) {
  const an_embedded_case &c = GetParam();
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), c.source);
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n --embedded_c++ t.cpp");
  EXPECT_EQ(run.err, c.expected) << c.what;
  EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
  EXPECT_EQ(run.err, c.plain) << c.what;
  EXPECT_EQ(run.exit_code, c.plain_exit_code) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, EmbeddedCpp, ::testing::ValuesIn(embedded_cases),
                         [](const ::testing::TestParamInfo<an_embedded_case> &info) {
                           // gtest builds test names from these strings, so each must be unique
                           // and made of letters, digits or underscores.
                           return std::string(info.param.what);
                         });

} // namespace
