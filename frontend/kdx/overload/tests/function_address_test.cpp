// Addresses of overloaded functions through qkfront (no "-m"): the function a target type
// asks for when the address only converts to it (a member of a base class for a pointer to
// member of a derived class), a reference to a pointer to function as the target, the
// most specialized of the function templates that fit (449 when two tie), and 386 when
// nothing fits. g++ -std=c++98 accepts or rejects every row alike.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct a_function_address_case {
  const char *what;
  const char *source;   // t.cpp
  const char *expected; // standard error
  int exit_code;
};

const a_function_address_case function_address_cases[] = {
    {"a base class member for a pointer to member of the derived class",
     "struct A { int f(int); int f(double); int g(int) const; int g(int); };\n"
     "struct D : A { };\nint (D::*p)(int) = &A::f;\nint h(int (D::*)(double));\n"
     "int k(D &d) {\n  int (D::*q)(int) const = &A::g;\n  p = &A::f;\n"
     "  return h(&A::f) + (d.*static_cast<int (D::*)(int)>(&A::f))(1) + (d.*q)(2);\n}\n",
     "", 0},
    {"a reference to a pointer to function",
     "int f(int); int f(double);\nint (*const &r)(int) = f;\nint g(int (*const &)(double));\n"
     "int h() { return g(f) + r(1); }\n",
     "", 0},
    {"of two function templates the more specialized one gives the instance",
     "template <class T> int f(T) { return 1; }\ntemplate <class T> int f(T *) { return 2; }\n"
     "int (*p)(int *) = f;\nint (*q)(int) = &f;\n",
     "", 0},
    {"two function templates that neither is more specialized than give the target alike",
     "template <class T> int f(T, int);\ntemplate <class T> int f(int, T);\n"
     "int (*p)(int, int) = f;\nint (*q)(int, long) = f;\n",
     "t.cpp(3):E0520449:More than one instance of function template \"f\" matches the required type\n",
     2},
    {"no member of the base class converts to the target",
     "struct A { void f(int); void f(double); };\nstruct D : A { };\nvoid (D::*p)(char) = &A::f;\n",
     "t.cpp(3):E0520386:No instance of function \"A::f\" matches the required type\n", 2},
};

TEST(FunctionAddresses, ChooseTheFunctionTheTargetTakes) {
  for (const a_function_address_case &c : function_address_cases) {
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
  }
}

TEST(FunctionAddresses, GppAcceptsAndRejectsTheSameRows) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const a_function_address_case &c : function_address_cases) {
    EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
  }
}

} // namespace
