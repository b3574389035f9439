// C++ operands that the language refuses or warns about, through qkfront: the address of a
// constructor or destructor (424) and a class that is not a POD passed through an ellipsis
// (1290; not where the value is not needed).
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

TEST(CppOperandMessages, ConstructorOrDestructorAddressIsRefused) {
  expect_cpp_snippet("constructor and destructor addresses",
                     "struct B { B(); B(int); ~B(); int f(); int x; };\n"
                     "void g() { &B::B; &B::~B; }\n"
                     "void (B::*pd)() = &B::~B;\n"
                     "int (B::*pf)() = &B::f;\n"
                     "int B::*px = &B::x;\n",
                     "t.cpp(2):E0520424:A constructor or destructor may not have its address taken\n"
                     "t.cpp(2):E0520424:A constructor or destructor may not have its address taken\n"
                     "t.cpp(3):E0520424:A constructor or destructor may not have its address taken\n",
                     2);
}

TEST(CppOperandMessages, NonPodClassThroughEllipsisWarns) {
  expect_cpp_snippet("classes through an ellipsis",
                     "struct B { B(); ~B(); int x; };\n"
                     "struct P { int a; };\n"
                     "extern \"C\" int printf(const char *, ...);\n"
                     "void g(int, ...);\n"
                     "void h(int, ...); void h(double, ...);\n"
                     "void f(B b, P p, B &r) {\n"
                     "  printf(\"%d\", b);\n"
                     "  printf(\"%d\", p);\n"
                     "  g(1, p, r);\n"
                     "  h(1, b);\n"
                     "  (void)sizeof(g(1, b), 0);\n"
                     "}\n",
                     "t.cpp(7):W0521290:Non-POD class type passed through ellipsis\n"
                     "t.cpp(9):W0521290:Non-POD class type passed through ellipsis\n"
                     "t.cpp(10):W0521290:Non-POD class type passed through ellipsis\n",
                     1);
}

} // namespace
