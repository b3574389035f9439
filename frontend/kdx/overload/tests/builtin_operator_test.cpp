// Built-in operator candidates through qkfront (no "-m"): a class operand reaches a built-in
// operator through its conversion function, operator functions for unary operators,
// subscripts and increments compete with the built-in ones, comparisons and conditionals
// find a common (composite pointer) type, and an operand that fits neither gives 349;
// several fitting alternatives give 350, several conversion functions for one alternative
// 418. g++ -std=c++98 accepts or rejects every row of the first table alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

// A row is filled by position, so the order of the fields matters to both tables that use this
// type. The first three are all `const char *`, so two of them swapped in a row still compile and
// the mistake shows only when the tests run. The rows hold string literals, which live as long as
// the program, so bare pointers are enough.
struct a_builtin_operator_case {
  const char *what;
  const char *source;   // t.cpp
  // The order of the listed functions is part of the text and follows no single pattern: for `-s`
  // the row has `S::operator int()` before `S::operator double()`, while for `if (s)` with the
  // same class it has them the other way round. A source with two errors has both messages in this
  // one string.
  const char *expected; // standard error
  // Rows use 0 for accepted source and 2 for source with errors; the comparison with g++ reduces
  // this to a yes or no by testing for at most 1.
  int exit_code;
};

// Two tests read this table, one for messages and one for agreement with g++, so a row that g++
// judges differently belongs in `preferred_type_cases`. Some rows contrast with each other: `t +=
// 2` is accepted because T converts to `int &`, while `s += 2` gives 349 because S yields only an
// int value. For the common pointer type take `p == q`: P offers `int *` and `char *`, Q only `int
// *`, so `int *` is the match. `p == 0` fits both of P's types and gives 350.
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
    {"two conversion functions fit an operator with nothing to prefer",
     "struct S { operator int(); operator double(); };\nint h(S s) { return -s; }\n",
     "t.cpp(2):E0520418:More than one conversion function from \"S\" to a built-in type "
     "applies:\n"
     "            Function \"S::operator int()\"\n"
     "            Function \"S::operator double()\"\n",
     2},
    {"conversions to arithmetic and to pointer types fit two alternatives",
     "struct X { operator int(); operator int *(); };\nstruct Y { operator int(); operator int *(); };\n"
     "int f(X x, Y y, int c) { return c ? x : y; }\n",
     "t.cpp(3):E0520350:More than one operator \"?\" matches these operands:\n"
     "            Built-in operator \"expression ? pointer : pointer\"\n"
     "            Built-in operator \"expression ? arithmetic : arithmetic\"\n"
     "            Operand types are: X : Y\n",
     2},
    {"the bool conversion for a logical operator, the better one to the index type",
     "struct B { operator bool(); operator int(); };\nint g(B b) { return b && true; }\n"
     "struct L { operator long(); operator int(); };\nint h(L l, int *p) { return p[l]; }\n",
     "", 0},
    {"conversions to arithmetic and to pointer types fit two alternatives of +",
     "struct X { operator int(); operator char *(); };\nint f(X x) { return x + 1; }\n",
     "t.cpp(2):E0520350:More than one operator \"+\" matches these operands:\n"
     "            Built-in operator \"pointer-to-object + integer\"\n"
     "            Built-in operator \"arithmetic + arithmetic\"\n"
     "            Operand types are: X + int\n",
     2},
    {"comparisons through conversions to pointers: the composite pointer type",
     "struct B { }; struct D : B { };\nstruct X { operator B *(); };\nstruct Y { operator D *(); };\n"
     "struct P { operator int *(); operator char *(); };\nstruct Q { operator int *(); };\n"
     "int f(X x, Y y, D *d, P p, Q o, int *q, const int *r, void *v) {\n"
     "  return (x == y) + (x < d) + (d != x) + (p == q) + (p < r) + (p - q) + (o == 0) + (0 != o) + (o == v);\n"
     "}\n",
     "", 0},
    {"two pointer types for a null pointer constant, and one void pointer from two conversions",
     "struct P { operator int *(); operator char *(); };\nint f(P p, void *v) { return (p == 0) + (p == v); }\n",
     "t.cpp(2):E0520350:More than one operator \"==\" matches these operands:\n"
     "            Built-in operator \"pointer == pointer\"\n"
     "            Built-in operator \"pointer == pointer\"\n"
     "            Operand types are: P == int\n"
     "t.cpp(2):E0520418:More than one conversion function from \"P\" to a built-in type applies:\n"
     "            Function \"P::operator char *()\"\n"
     "            Function \"P::operator int *()\"\n",
     2},
    {"no common pointer type", "struct X { operator int *(); };\nint f(X x, long *y) { return x == y; }\n",
     "t.cpp(2):E0520349:No operator \"==\" matches these operands\n"
     "            Operand types are: X == long *\n",
     2},
    {"conditional branches of classes converting to pointers and arithmetic types",
     "struct B { }; struct D : B { };\nstruct X { operator B *(); };\nstruct Y { operator D *(); };\n"
     "struct I { operator int(); };\nstruct L { operator long(); };\n"
     "B *f(X x, Y y, int c) { return c ? x : y; }\nlong g(I i, L l, int c) { return c ? i : l; }\n"
     "struct P { operator int *(); };\nint *h(P p, int *q, int c) { return c ? p : q; }\n",
     "", 0},
    {"an operator function for two enumerations hides the built-in comparison",
     "enum E { e1 };\nbool operator==(E, E);\nbool operator<(E, E);\nE operator|(E, int);\n"
     "int f() { E e = e1 | e1; return (e == e1) + (e1 < e); }\n",
     "", 0},
    {"an operator& function, the built-in & where it does not fit, and a class array size",
     "struct A { A *operator&(); };\nstruct C { int v; };\nstruct D { C c; };\n"
     "struct N { operator int(); };\n"
     "int f(A a, const A k, N n) {\n  A *p = &a;\n  const A *q = &k;\n  C D::*m = &D::c;\n"
     "  int *v = new int[n];\n  return (p == q) + (m != 0) + (v != 0);\n}\n",
     "", 0},
    {"a class branch converting to an lvalue of the other branch's type, and enumeration offsets",
     "struct X { operator int &(); };\nenum E { e0 };\n"
     "int f(X x, int &r, int c, E e, int *p) {\n  (c ? x : r) = 1;\n  (c ? r : x) = 2;\n"
     "  return *(p + e) + *(e + p) + *(p - e);\n}\n",
     "", 0},
    {"unary plus of a pointer, from a class too",
     "struct X { operator int *(); };\nint *f(X x, int *p) { return +p == +x ? p : +x; }\n", "", 0},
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

// There is no skip here, so the messages are checked even where g++ is absent. All rows share one
// test, so a gtest filter selects the whole table and not a single row.
TEST(BuiltinOperatorCandidates, ParseCleanOrGiveTheirMessages) {
  for (const a_builtin_operator_case &c : builtin_operator_cases) {
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
  }
}

// The class operand takes the conversion to the other operand's type when that type fits the
// operand code, and a conversion function template is instantiated for it; the branch of a
// conditional takes the pointer type of its class. g++ finds these ambiguous or refuses them.
const a_builtin_operator_case preferred_type_cases[] = {
    {"the other operand's type chooses among conversions to arithmetic types",
     "struct S { operator int(); operator double(); };\nint f(S s) { return s + 1; }\n"
     "struct L { operator int(); operator long(); };\nint g(L l) { return l * 2L; }\n"
     "struct R { operator int &(); operator long &(); };\nvoid h(R r) { r += 1; }\n",
     "", 0},
    {"a conversion function template instantiated for the other operand's type",
     "struct A { template <class T> operator T(); };\nint f(A a) { return a + 1; }\n", "", 0},
    {"a null pointer constant beside a class converting to a pointer",
     "struct X { operator int *(); };\nint *f(X x, int c) { return c ? x : 0; }\n", "", 0},
};

// These rows stay out of the g++ comparison, which loops over the first table only. In `s + 1` the
// other operand is an int, so `operator int()` is taken although `operator double()` would fit
// too; in `l * 2L` the long literal selects `operator long()`; in `r += 1` the int selects
// `operator int &()`. For the template, `a + 1` gives T = int. In `c ? x : 0` the zero counts as a
// null pointer, so the result is `int *`.
TEST(BuiltinOperatorCandidates, PreferTheOtherOperandsType) {
  for (const a_builtin_operator_case &c : preferred_type_cases) {
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
  }
}

// This type is separate from the first one because its rows need command line switches. The first
// four fields are all `const char *`, and the switches come second, before the source, so a row
// copied from another table needs that string inserted in the right place; the compiler will not
// notice two strings in the wrong order.
struct a_dialect_case {
  const char *what;
  // The text is appended directly to `-n`, so a row that passes switches must start with a space:
  // " --no_bool" gives `-n --no_bool t.cpp`, whereas without the space the two would merge into
  // one argument. The space before `t.cpp` is added by the test.
  const char *switches;
  const char *source;
  const char *expected;
  int exit_code;
};

// The dialect switches change the operand patterns: without "bool" the logical operators
// take arithmetic, pointer and member pointer operands apart; the older Microsoft versions
// with "microsoft_bugs" compare no pointers through conversions. No g++ comparison.
const a_dialect_case dialect_cases[] = {
    {"bool: a pointer's conversion to bool loses to an integer's, two pointers' tie", "",
     "struct X { operator int(); operator int *(); };\nint f(X x) { return !x; }\n"
     "struct Y { operator int(); };\nint g(Y y, int *p) { return !y + (y && p); }\n"
     "struct Z { operator int *(); operator char *(); };\nint h(Z z) { return !z; }\n",
     "t.cpp(6):E0520418:More than one conversion function from \"Z\" to a built-in type applies:\n"
     "            Function \"Z::operator char *()\"\n"
     "            Function \"Z::operator int *()\"\n",
     2},
    {"no bool: an arithmetic and a pointer alternative", " --no_bool",
     "struct X { operator int(); operator int *(); };\nint f(X x) { return !x; }\n"
     "struct Y { operator int(); };\nint g(Y y, int *p) { return !y + (y && p); }\n",
     "t.cpp(2):E0520350:More than one operator \"!\" matches these operands:\n"
     "            Built-in operator \"! pointer\"\n"
     "            Built-in operator \"! arithmetic\"\n"
     "            Operand types are: ! X\n",
     2},
    {"microsoft_bugs before 1310: no pointer comparison through a conversion", " --microsoft_bugs",
     "struct X { operator int *(); };\nint f(X x, int *p) { return x < p; }\n",
     "t.cpp(2):E0520349:No operator \"<\" matches these operands\n"
     "            Operand types are: X < int *\n",
     2},
    {"microsoft_bugs from 1310 on: the pointer comparison", " --microsoft_bugs --microsoft_version=1310",
     "struct X { operator int *(); };\nint f(X x, int *p) { return x < p; }\n", "", 0},
};

// Rows come in pairs that run like source under different switches. `!x` on a class with `operator
// int()` and `operator int *()` passes with bool, but under `--no_bool` both "! pointer" and "!
// arithmetic" fit and give 350. `x < p` is refused with 349 under `--microsoft_bugs` alone and
// accepted once the version is 1310. The test calls the front end itself, because the other
// tables' helper is called without any switches.
TEST(BuiltinOperatorCandidates, FollowTheDialectSwitches) {
  for (const a_dialect_case &c : dialect_cases) {
    // Declared inside the loop, so each row has a folder object of its own, which is destroyed
    // before the next row starts.
    a_scratch_folder dir;
    // The source has to be written before the front end runs. The name `t.cpp` occurs here, on the
    // command line and in the expected messages, so a change to it must be made in all three.
    write_file_text(dir.file("t.cpp"), c.source);
    a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 -n") + c.switches + " t.cpp");
    // The whole error text is compared, with its indentation and final newline. EXPECT rather than
    // ASSERT lets the exit code and the remaining rows be checked after a mismatch.
    EXPECT_EQ(run.err, c.expected) << c.what;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  }
}

// Only acceptance is compared, since g++ words its messages differently. The preferred type and
// dialect tables are left out on purpose: their rows depend on rules or switches that g++ does not
// share.
TEST(BuiltinOperatorCandidates, GppAcceptsAndRejectsTheSameRows) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const a_builtin_operator_case &c : builtin_operator_cases) {
    // A row with exit code 0 gives true and one with 2 gives false, and g++ must return the same.
    // The source is printed on failure so that the snippet can be tried by hand.
    EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
  }
}

} // namespace
