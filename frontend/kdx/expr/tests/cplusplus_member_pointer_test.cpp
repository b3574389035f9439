// C++ pointers to members, addresses of overloaded functions and functional-notation casts
// through qkfront (no "-m"): valid snippets end clean, invalid ones with their whole
// standard error; g++ -std=c++98 accepts or rejects every row alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

// A row pairs a snippet with the outcome expected of qkfront, and two tests walk the same table.
// One compares the message text and exit code exactly; the other reduces exit_code to accepted or
// rejected and asks g++ for the same answer. The values are given by position, so the field order
// matters to the rows.
struct a_member_pointer_case {
  const char *what;
  const char *source;   // t.cpp
  // Compared as one string, with continuation lines and their indentation included: the
  // abstract-class row, for one, needs the twelve spaces before "Function". Line numbers follow
  // the "\n" marks in source.
  const char *expected; // standard error
  int exit_code;
};

// Many rejected rows place valid uses before the bad one, so they also check that the valid lines
// stay silent. In the row on conversion from base to derived, &B::x may initialize an int D::*,
// since each D has a B inside; only the reverse on the seventh line is an error. The same snippet
// through static_cast is allowed, as long as no const is dropped.
const a_member_pointer_case member_pointer_cases[] = {
    // Pointer-to-member declarators and &C::m.
    {"pointers to data members and member functions formed, read and assigned",
     "struct C { int a; int b; void f(int); int g() const; };\nint C::*pm = &C::b;\n"
     "void (C::*pf)(int) = &C::f;\nint (C::*pg)() const = &C::g;\n"
     "int read(C &c, int C::*p) { return c.*p; }\nint readp(C *c, int C::*p) { return c->*p; }\n"
     "void set(C &c) { int C::*q; q = &C::a; c.*q = 3; }\n",
     "", 0},
    {"parameters, typedefs, sizeof, comparisons and namespace-qualified classes",
     "struct C { int a; void f(int); };\ntypedef int C::*PM;\n"
     "void take(void (C::*pf)(int), int C::*pd, PM p2);\n"
     "int s() { return sizeof(int C::*) + sizeof(PM); }\nvoid u() { take(&C::f, &C::a, &C::a); }\n"
     "bool t(PM p) { return p == 0 || p != &C::a; }\nnamespace N { struct D { int z; }; }\n"
     "int N::D::*pz = &N::D::z;\n",
     "", 0},
    {"static_cast takes a pointer to a member of the derived class back to the base, adding qualifiers to the "
     "member's type but not dropping them",
     "struct A { int i; };\nstruct B : A { int j; };\nint B::*bp = &B::i;\n"
     "const int A::*ap = static_cast<const int A::*>(bp);\nint A::*plain = static_cast<int A::*>(bp);\n"
     "const int B::*cb = &B::j;\nint A::*dropped = static_cast<int A::*>(cb);\n",
     "t.cpp(7):E0520171:Invalid type conversion\n", 2},
    {"a member of a base converts to the derived class's pointer, not back",
     "struct B { int x; void f(); };\nstruct D : B { int y; };\nint D::*p = &B::x;\n"
     "void (D::*q)() = &B::f;\nint B::*n = 0;\nint D::*d = &D::y;\nint B::*back = d;\n",
     "t.cpp(7):E0520144:A value of type \"int D::*\" cannot be used to initialize an entity of "
     "type \"int B::*\"\n",
     2},
    {"pointers to void and reference members",
     "struct C { int a; };\nvoid C::*bad;\nint &C::*ref;\n",
     "t.cpp(2):E0520558:Pointer to member of type \"void\" is not allowed\n"
     "t.cpp(3):E0520558:Pointer to member of type \"int &\" is not allowed\n",
     2},
    {"the address of a bit-field member", "struct C { int a; int bf : 4; };\nint C::*p = &C::bf;\n",
     "t.cpp(2):E0520139:Taking the address of a bit field is not allowed\n", 2},
    {"a namespace before ::*", "namespace N { int x; }\nint N::*bad;\n",
     "t.cpp(2):E0520276:Name followed by \"::\" must be a class or namespace name\n", 2},
    {"pointers to members of unrelated classes compared",
     "struct A { int a; };\nstruct B { int b; };\nbool f(int A::*p, int B::*q) { return p == q; }\n",
     "t.cpp(3):E0520042:Operand types are incompatible (\"int A::*\" and \"int B::*\")\n", 2},
    {"calls through pointers to member functions check their arguments",
     "struct C { int a; int f(int); };\n"
     "int w(C *c, C &r) { int (C::*pf)(int) = &C::f; return (c->*pf)(1) + (r.*pf)(2); }\n"
     "int v(C *c, int (C::*pf)(int)) { return (c->*pf)(1, 2); }\n",
     "t.cpp(3):E0520140:Too many arguments in function call\n", 2},
    // Addresses of overloaded functions.
    {"the target type chooses among overloaded functions",
     "void f(int);\nvoid f(double);\nvoid (*p)(int) = &f;\nvoid (*q)(double) = f;\n"
     "void (&r)(int) = f;\nvoid g() { void (*s)(int); s = f; s(2); r(3); }\n",
     "", 0},
    {"no overloaded function has the target type",
     "void f(int);\nvoid f(double);\nvoid (*p)(long) = &f;\n",
     "t.cpp(3):E0520386:No instance of function \"f\" matches the required type\n", 2},
    {"members for pointers to members, static members for pointers",
     "struct C { void f(int); void f(double); static void f(char); };\n"
     "void (C::*p)(int) = &C::f;\nvoid (*s)(char) = &C::f;\nvoid (C::*bad)(char) = &C::f;\n",
     "t.cpp(4):E0520386:No instance of function \"C::f\" matches the required type\n", 2},
    {"a const member function and its plain overload are told apart by the target type",
     "struct S { int m(int); int m(int) const; };\n"
     "int (S::*p)(int) = &S::m;\nint (S::*q)(int) const = &S::m;\n",
     "", 0},
    {"a const member function does not fit a pointer to a plain member function",
     "struct S { int m(int) const; int n(int); int n(double); };\nint (S::*p)(int) = &S::n;\n"
     "int (S::*bad)(int) = &S::m;\n",
     "t.cpp(3):E0520144:A value of type \"int (S::*)(int) const\" cannot be used to initialize an entity of "
     "type \"int (S::*)(int)\"\n",
     2},
    {"casts choose among overloaded functions by their target type",
     "int f(int);\nint f(double);\nint g() { int (*p)(double) = (int (*)(double))f;\n"
     "  return p(1.0) + static_cast<int (*)(int)>(&f)(2) + ((int (*)(int))&f)(3); }\n",
     "", 0},
    {"a cast to a function type no overloaded function has",
     "int f(int);\nint f(double);\nvoid *g() { return (void *)(int (*)(char))f; }\n",
     "t.cpp(3):E0520299:Cannot determine which instance of function \"f\" is intended\n", 2},
    {"an overloaded name without a target type",
     "void f(int);\nvoid f(double);\nint g() { return f == 0; }\n",
     "t.cpp(3):E0520299:Cannot determine which instance of function \"f\" is intended\n", 2},
    {"a reference to a function of another type",
     "void h(int);\nvoid h2(long);\nvoid (&r)(int) = h;\nvoid (&bad)(int) = h2;\n",
     "t.cpp(4):E0520434:A reference of type \"void (&)(int)\" (not const-qualified) cannot be "
     "initialized with a value of type \"void (long)\"\n",
     2},
    // Functional-notation casts.
    {"functional casts to scalar, enumeration and class types",
     "struct S { S(int); int v; };\nstruct P { int a; };\nenum E { e0, e1 };\n"
     "int g(double d) { return int(d) + int() + unsigned(3) + E(1); }\nvoid h() { throw S(2); }\n"
     "int k() { P p = P(); return p.a + S(4).v; }\ntypedef int I;\n"
     "int m(double d) { return I(d) + I(); }\n",
     "", 0},
    {"no constructor takes the functional cast's arguments",
     "struct S { S(int, int); };\nvoid h() { S(1); }\n",
     "t.cpp(2):E0520289:No instance of constructor \"S::S\" matches the argument list\n"
     "            Argument types are: (int)\n",
     2},
    {"two values in a functional cast to a scalar type",
     "int f(int a, int b) { return int(a, b); }\n", "t.cpp(1):E0520018:Expected a \")\"\n", 2},
    {"a functional cast to an abstract class",
     "struct A { virtual void f() = 0; };\nvoid g() { A(); }\n",
     "t.cpp(2):E0520389:A cast to abstract class \"A\" is not allowed:\n"
     "            Function \"A::f\" is a pure virtual function\n",
     2},
    {"a functional cast to an incomplete class", "struct T;\nvoid g() { T(); }\n",
     "t.cpp(2):E0520070:Incomplete type is not allowed\n", 2},
};

// For overloaded names the target type picks the function, and the message tells how the choice
// failed. An initialization with no fitting overload gives "No instance of function", a cast or a
// comparison gives "Cannot determine which instance", and a name with a single function of the
// wrong type gives an ordinary type mismatch.
TEST(CplusplusMemberPointers, ParseCleanOrGiveTheirMessages) {
  for (const a_member_pointer_case &c : member_pointer_cases) {
    // Made inside the loop, so each row writes its snippet into a folder object of its own and not
    // over that of the row before.
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), c.source);
    // The file is passed by its bare name because the expected messages begin with "t.cpp(". One
    // command line serves the whole table; the row with "throw S(2)" is the one that uses
    // exceptions.
    a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n --exceptions t.cpp");
    // An EXPECT lets the exit code be checked too when the text differs, and the remaining rows
    // still run.
    EXPECT_EQ(run.err, c.expected) << c.what << "\n" << c.source;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  }
}

// Uses the exit code alone, so a snippet that g++ rejects for some other reason than qkfront would
// still pass; the message text is covered by the test above.
TEST(CplusplusMemberPointers, GppAcceptsAndRejectsTheSameRows) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const a_member_pointer_case &c : member_pointer_cases) {
    // An exit code of 2 makes the right side false, so g++ has to reject the snippet; 0 makes it
    // true.
    EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
  }
}

// Values of assignments to bit-fields (truncated to the field, the object expression
// evaluated once, through a conditional and a call's reference) and ".*" on a call's
// class result, read as an rvalue.
const char *const bit_field_assignment_program = R"(extern "C" int printf(const char *, ...);
struct S { int b : 4; unsigned u : 3; int pad; };
S s[3], t, w;
int i, c, calls;
S &pick() { ++calls; return s[1]; }
struct A { int m; int n; };
A g() { A a; a.m = 7; a.n = 9; ++calls; return a; }
int A::*pm = &A::n;
int main() {
  int r1 = (s[i++].b = 9);
  int r2 = ((c ? s[0] : t).b = 9);
  c = 1;
  int r3 = ((c ? s[2] : t).u = 13);
  int r4 = (pick().b = 7);
  int r5 = (pick().u += 6);
  int r6 = (s[i++].b += 5);
  int r7 = (w.b = -9);
  unsigned r8 = (w.u = 15);
  int r9 = ++s[0].b;
  int r10 = (s[0].b = s[1].b = 10);
  int r11 = g().*pm + g().m;
  A b; b.m = 5; b.n = 6;
  g() = b;
  A() = b;
  r11 += (g() = b).m;
  printf("%d %d %d %d %d %d %d %u %d %d i=%d calls=%d\n", r1, r2, r3, r4, r5, r6, r7, r8, r9, r10, i, calls);
  printf("%d %d %d %d %u %d\n", s[0].b, s[1].b, s[2].u, t.b, t.u, r11);
  return 0;
}
)";

// An assignment's value is what the field holds afterwards, not the right operand. In the signed
// 4-bit b, 9 is 1001 and reads as -7, and -9 keeps 0111 and reads as 7; in the unsigned 3-bit u,
// 13 is cut to 101, which is 5. Compound forms cut after adding: 7 + 5 = 12 becomes -4.
TEST(CplusplusMemberPointers, BitFieldAssignmentsAndRvalueSelectionsRunAsGpp) {
  // The counters show single evaluation: two uses of s[i++] leave i = 2, and two calls of pick and
  // four of g leave calls = 6. Evaluating the object once to read and again to write would raise
  // them. r11 ends as 9 + 7 + 5 = 21, the 5 coming from the class rvalue that was assigned b.
  expect_cpp_program_runs_as_gpp(bit_field_assignment_program, "", "bitcode route");
  // The same program goes through the second route as well, because each route has to cut the
  // stored value and evaluate the object once.
  expect_cpp_c_text_runs_as_gpp(bit_field_assignment_program, "", "C-text route");
}

// A base class's name in a member of the derived class: "B(2)" makes a temporary B (it
// neither calls B's constructor on the derived object nor fails to select members).
const char *const base_functional_cast_program = R"(extern "C" int printf(const char *, ...);
struct B { int x; B(int v) : x(v) { printf("B(%d)\n", v); } B(int v, int w) : x(v + w) {} int get() const { return x; } };
struct D : B {
  D() : B(1) {}
  int f() { B(2); int t = B(3).get() + B(4, 5).x; return t * 100 + x; }
};
int main() {
  D d;
  printf("%d %d\n", d.f(), d.x);
  return 0;
}
)";

// The constructor's output shows which objects are made: B(1) for the base part of d, then B(2)
// and B(3) for temporaries. B(4, 5) prints nothing and holds 9. So t is 3 + 9 = 12 and f returns
// 12 * 100 + 1 = 1201; the final 1 in x would be 2 had B(2) run on the derived object itself.
TEST(CplusplusMemberPointers, BaseClassFunctionalCastsInDerivedMembersMakeTemporaries) {
  expect_cpp_program_runs_as_gpp(base_functional_cast_program, "", "bitcode route");
  expect_cpp_c_text_runs_as_gpp(base_functional_cast_program, "", "C-text route");
}

// A conditional one of whose branches is a throw expression has the class type of the other.
const char *const throw_branch_program = R"(extern "C" int printf(const char *, ...);
struct A { int m; A(int v) : m(v) {} A(const A &o) : m(o.m) {} };
int pick(int c, A a) {
  try {
    A r = c ? a : throw 7;
    return r.m;
  } catch (int e) {
    return -e;
  }
}
int main() {
  A a(10);
  int x = pick(1, a), y = pick(0, a);
  int z = (1 ? a : throw 1).m;
  printf("%d %d %d\n", x, y, z);
  return 0;
}
)";

// A throw expression has type void and yields no value, so the conditional takes its type from a.
// The output is "10 -7 10": pick(1, a) copies a, pick(0, a) throws 7 before r exists and returns
// -7 from the handler, and the last one selects m directly from the conditional.
TEST(CplusplusMemberPointers, AThrowBranchTakesTheOtherBranchsClassRunsAsGpp) {
  // Both routes get the exceptions option, which the other programs in this file run without,
  // since this one throws and catches.
  expect_cpp_program_runs_as_gpp(throw_branch_program, " --exceptions", "bitcode route");
  expect_cpp_c_text_runs_as_gpp(throw_branch_program, " --exceptions", "C-text route");
}

} // namespace
