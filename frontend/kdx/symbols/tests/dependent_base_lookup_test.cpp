// Unqualified names inside a class template's instance: a conversion function's name that
// the class does not declare is found among the conversion functions of the bases its
// template names with parameters; any other name is not looked for there.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

struct a_dependent_base_case {
  const char *what;
  const char *source;
  const char *expected;
  int exit_code;
};

const a_dependent_base_case dependent_base_cases[] = {
    {"conversion function of a dependent base",
     "template <class T> struct B { operator int() const { return 1; } };\n"
     "template <class T> struct D : B<T> { int f() const { return operator int(); } };\n"
     "int k = D<int>().f();\n",
     "", 0},
    {"conversion function the dependent base does not declare",
     "template <class T> struct B { operator char() const { return 1; } };\n"
     "template <class T> struct D : B<T> { int f() const { return operator int(); } };\n"
     "int k = D<int>().f();\n",
     "t.cpp(2):E0520020:Identifier \"operator int\" is undefined\n"
     "          Instantiation of function \"D<int>::f() const\" at line 3\n",
     2},
    {"other member of a dependent base",
     "template <class T> struct B { int x; };\n"
     "template <class T> struct D : B<T> { int f() const { return x; } };\n"
     "int k = D<int>().f();\n",
     "t.cpp(2):E0520020:Identifier \"x\" is undefined\n"
     "          Instantiation of function \"D<int>::f() const\" at line 3\n",
     2},
    {"other member named through this",
     "template <class T> struct B { int x; };\n"
     "template <class T> struct D : B<T> { int f() const { return this->x; } };\n"
     "int k = D<int>().f();\n",
     "", 0},
};

TEST(DependentBaseLookup, ConversionFunctionsAreFoundInDependentBases) {
  for (const a_dependent_base_case &c : dependent_base_cases)
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
}

} // namespace
