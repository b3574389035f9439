// An inaccessible member type: error 265, but in the cfront modes only warning 482.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Runs one source three times, under two cfront options and under none, and checks the exact
// diagnostics. Its second to fourth lines name a private typedef, class and enum, and its fifth
// reads a private data member, so a single text shows which access checks the options relax and
// which they leave alone.
const char private_types[] = "class A { typedef int T; struct S { int x; }; enum E { e0 }; int v; public: A(); };\n"
                             "A::T t;\nA::S s;\nA::E en;\nint f(A &a) { return a.v; }\n";

TEST(CfrontAccess, InaccessibleTypesAre482InTheCfrontModesAndOtherMembersStay265) {
  const char warnings[] =
      "t.cpp(2):W0520482:Type \"A::T\" (declared at line 1) is an inaccessible type (allowed for cfront compatibility)\n"
      "t.cpp(3):W0520482:Class \"A::S\" (declared at line 1) is an inaccessible type (allowed for cfront compatibility)\n"
      "t.cpp(4):W0520482:Enum \"A::E\" (declared at line 1) is an inaccessible type (allowed for cfront compatibility)\n"
      "t.cpp(5):E0520265:Member \"A::v\" (declared at line 1) is inaccessible\n";
  // The exit code stays 2 although three of the four messages are now warnings, because the error
  // on a.v remains.
  expect_cpp_snippet("cfront 2.1", private_types, warnings, 2, "--cfront_2.1");
  expect_cpp_snippet("cfront 3.0", private_types, warnings, 2, "--cfront_3.0");
  expect_cpp_snippet("standard", private_types,
                     "t.cpp(2):E0520265:Type \"A::T\" (declared at line 1) is inaccessible\n"
                     "t.cpp(3):E0520265:Class \"A::S\" (declared at line 1) is inaccessible\n"
                     "t.cpp(4):E0520265:Enum \"A::E\" (declared at line 1) is inaccessible\n"
                     "t.cpp(5):E0520265:Member \"A::v\" (declared at line 1) is inaccessible\n",
                     2);
  EXPECT_FALSE(gpp_accepts(private_types));
}

} // namespace
