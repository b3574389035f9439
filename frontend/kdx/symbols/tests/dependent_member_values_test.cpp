// Without "implicit_typename" ("--parse_templates") a member of a template's type parameter
// named without "typename" ("T::x", also "H<T>::x" through an instance whose arguments name
// a parameter, but not the class's own members, "A<T>::x" in A) stands for a value where
// the template is defined, and an instance reads it so whatever the argument's member is:
// "T::x * p;" and "T::x (y);" in a body are a product and a call, never declarations. Where
// the template stands, the name after the "*" is a use (20 when nothing declares it, once
// per name); in an instance whose argument's member is a type, the type is no value (254).
// With "implicit_typename" (the default) the instance still takes the member as the type it
// is. Each row is checked against g++ -std=c++98.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct a_dependent_member_case {
  const char *what;
  const char *source;
  const char *options;
  const char *expected;
  int exit_code;
  bool gpp_accepts;
};

const char *const strict = "--parse_templates --instantiate=used";

const a_dependent_member_case dependent_member_cases[] = {
    {"a product in a class instance whose member is a type",
     "int p;\n"
     "template <class T> struct A { void f() { T::x * p; } };\n"
     "struct S { typedef int x; };\n"
     "void u() { A<S>().f(); }\n",
     strict,
     "t.cpp(2):E0520254:Type name is not allowed\n"
     "          Instantiation of function \"A<S>::f()\" at line 4\n",
     2, false},
    {"a call in a function instance whose member is a type",
     "int y;\n"
     "template <class T> void f() { T::x (y); }\n"
     "struct S { typedef int x; };\n"
     "void u() { f<S>(); }\n",
     strict,
     "t.cpp(2):E0520254:Type name is not allowed\n"
     "          Instantiation of function \"f<S>()\" at line 4\n",
     2, false},
    {"a product through an instance whose arguments name a parameter",
     "int p;\n"
     "template <class U> struct H { typedef int x; };\n"
     "template <class T> struct A { void f() { H<T>::x * p; } };\n"
     "void u() { A<int>().f(); }\n",
     strict,
     "t.cpp(3):E0520254:Type name is not allowed\n"
     "          Instantiation of function \"A<int>::f()\" at line 4\n",
     2, false},
    {"a product through the template's own name with other arguments",
     "int p;\n"
     "template <class T> struct A { typedef int x; void f() { A<T *>::x * p; } };\n"
     "void u() { A<int>().f(); }\n",
     strict,
     "t.cpp(2):E0520254:Type name is not allowed\n"
     "          Instantiation of function \"A<int>::f()\" at line 3\n",
     2, false},
    {"the class's own members, named through its own name, are types",
     "template <class T> struct A { typedef int x;\n"
     "  void f() { A<T>::x * q = 0; A::x * r = 0; (void)q; (void)r; } };\n"
     "void u() { A<int>().f(); }\n",
     strict, "", 0, true},
    {"an instance whose arguments name no parameter",
     "template <class U> struct H { typedef U x; };\n"
     "template <class T> struct A { void f() { H<int>::x * q = 0; (void)q; } };\n"
     "void u() { A<int>().f(); }\n",
     strict, "", 0, true},
    {"a product's operand that nothing declares, reported once where the template stands",
     "template <class T> void f() { T::x * p; p = 0; }\n",
     strict, "t.cpp(1):E0520020:Identifier \"p\" is undefined\n", 2, false},
    {"a product's operand in a member body",
     "template <class T> struct A { int f() { return 0; } void g() { T::x & q; } };\n",
     strict, "t.cpp(1):E0520020:Identifier \"q\" is undefined\n", 2, false},
    {"a member declared through typename",
     "template <class T> void f() { typename T::x * p = 0; (void)p; }\n"
     "struct S { typedef int x; };\n"
     "void u() { f<S>(); }\n",
     strict, "", 0, true},
    {"a product whose member is a value",
     "int p;\n"
     "template <class T> int f() { return T::x * p; }\n"
     "struct S { static const int x = 2; };\n"
     "int k = f<S>();\n",
     strict, "", 0, true},
    {"a pointer member of a class template stays a syntax error there",
     "template <class T> struct A { T::x *p; };\n",
     strict, "t.cpp(1):E0520065:Expected a \";\"\n", 2, false},
};

TEST(DependentMemberValues, InstancesReadMembersOfTypeParametersAsTheTemplateDid) {
  for (const a_dependent_member_case &c : dependent_member_cases)
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code, c.options);
}

TEST(DependentMemberValues, GppJudgesTheRowsAlike) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const a_dependent_member_case &c : dependent_member_cases)
    EXPECT_EQ(gpp_accepts(c.source), c.gpp_accepts) << c.what;
}

TEST(DependentMemberValues, ImplicitTypenameTakesTheMemberAsAType) {
  expect_cpp_snippet("implicit typename",
                     "template <class T> void f() { T::x * p = 0; (void)p; }\n"
                     "struct S { typedef int x; };\n"
                     "void u() { f<S>(); }\n",
                     "", 0, "--instantiate=used");
}

TEST(DependentMemberValues, ProductsOfMembersRunAsGppBuildsThem) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp("extern \"C\" int printf(const char *, ...);\n"
                                 "int p = 3;\n"
                                 "template <class T> int f() { int r = 1; r = T::x * p; T::x * p; return r; }\n"
                                 "template <class T> struct A {\n"
                                 "  int g() { typename T::y *q = 0; return T::x * p + (q == 0); }\n"
                                 "};\n"
                                 "struct S { static const int x = 5; typedef int y; };\n"
                                 "int main() { printf(\"%d %d\\n\", f<S>(), A<S>().g()); return 0; }\n",
                                 " --parse_templates", "products of members");
}

} // namespace
