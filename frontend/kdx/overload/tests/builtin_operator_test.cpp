// Built-in operator candidates through qkfront (no "-m"): a class operand reaches a built-in
// operator through its conversion function, operator functions for unary operators,
// subscripts and increments compete with the built-in ones, and an operand that fits
// neither gives 349, several fitting conversion functions give 350 (418 in a condition);
// g++ -std=c++98 accepts or rejects every row alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

struct a_builtin_operator_case {
  const char *what;
  const char *source;   // t.cpp
  const char *expected; // standard error
  int exit_code;
};

const a_builtin_operator_case builtin_operator_cases[] = {
    {"class operands converted for arithmetic, logical, relational and pointer operators",
     "struct S { operator int() const; };\nstruct P { operator int *() const; };\n"
     "struct T { operator int &(); };\n"
     "int f(S s, P p, T t) { return s + 1 + (2 * s) + -s + !s + p[1] + *p + (s && 1) + (s < 3); }\n"
     "void g(T t) { t += 2; ++t; }\n",
     "", 0},
    {"a built-in candidate beside an operator function for other types, and enumerations",
     "struct S { operator int() const; };\nstruct V { int x; };\nV operator+(V, V);\n"
     "int f(S s, V v) { V w = v + v; (void)w; return s + 2; }\nenum E { e0 };\n"
     "int g(E e) { return e + 1; }\n",
     "", 0},
    {"member operator functions for unary operators, subscripts and increments",
     "struct A { int v[4]; int &operator[](int i) { return v[i]; } A &operator++() { return *this; }\n"
     "  A operator++(int); int operator-() const; };\n"
     "int f(A a) { ++a; a++; return a[1] + -a; }\n",
     "", 0},
    {"a class without operator functions or conversions", "struct S { };\nint f(S s) { return s + 1; }\n",
     "t.cpp(2):E0520349:No operator \"+\" matches these operands\n"
     "            Operand types are: S + int\n",
     2},
    {"a compound assignment needs a conversion to a reference",
     "struct S { operator int() const; };\nvoid g(S s) { s += 2; }\n",
     "t.cpp(2):E0520349:No operator \"+=\" matches these operands\n"
     "            Operand types are: S += int\n",
     2},
    {"two conversion functions fit an arithmetic operator",
     "struct S { operator int(); operator double(); };\nint f(S s) { return s + 1; }\n"
     "int h(S s) { return -s; }\n",
     "t.cpp(2):E0520350:More than one operator \"+\" matches these operands:\n"
     "            Built-in operator \"double + int\"\n"
     "            Built-in operator \"int + int\"\n"
     "            Operand types are: S + int\n"
     "t.cpp(3):E0520350:More than one operator \"-\" matches these operands:\n"
     "            Built-in operator \"- double\"\n"
     "            Built-in operator \"- int\"\n"
     "            Operand types are: - S\n",
     2},
    {"two conversion functions fit a condition",
     "struct S { operator int(); operator double(); };\nint g(S s) { if (s) return 1; return 0; }\n",
     "t.cpp(2):E0520418:More than one conversion function from \"S\" to a built-in type "
     "applies:\n"
     "            Function \"S::operator double()\"\n"
     "            Function \"S::operator int()\"\n",
     2},
    {"a subscript of a class without operator[]", "struct N { };\nint g(N n) { return n[1]; }\n",
     "t.cpp(2):E0520349:No operator \"[]\" matches these operands\n"
     "            Operand types are: N [ int ]\n",
     2},
};

TEST(BuiltinOperatorCandidates, ParseCleanOrGiveTheirMessages) {
  for (const a_builtin_operator_case &c : builtin_operator_cases) {
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
  }
}

TEST(BuiltinOperatorCandidates, GppAcceptsAndRejectsTheSameRows) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const a_builtin_operator_case &c : builtin_operator_cases) {
    EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
  }
}

} // namespace
