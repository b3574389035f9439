// Messages of C++ expression forms through qkfront: each snippet with the whole standard
// error and the exit code it must give (the warnings' cases agree with g++'s warnings).
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

struct a_cpp_message_case {
  const char *name;
  const char *options;
  const char *source;
  const char *expected;
  int exit_code;
};

const a_cpp_message_case cpp_message_cases[] = {
    // A virtual call on the object under construction or destruction reaches the class's
    // own function: a pure one warns, in the class and in a derived class alike; a qualified
    // call, a call in another member function, on another object, or of an overrider does not.
    {"PureVirtualCallInConstructorAndDestructor", "",
     "struct A { virtual void f() = 0; A() { f(); this->f(); A::f(); } ~A() { f(); } void g() { f(); } };\n"
     "struct B : A { B() { f(); } void h(B *o) { o->f(); } };\n"
     "struct C : A { void f(); C() { f(); } };\n",
     "t.cpp(1):W0520662:Call of pure virtual function\n"
     "t.cpp(1):W0520662:Call of pure virtual function\n"
     "t.cpp(1):W0520662:Call of pure virtual function\n"
     "t.cpp(2):W0520662:Call of pure virtual function\n",
     1},
    // A reference returned to a temporary (430) or a local (836) of the routine.
    {"ReturnedTemporaries", "",
     "const int &f() { return 5; }\n"
     "struct S { int a; ~S(); };\n"
     "S g();\n"
     "const S &h() { return g(); }\n"
     "const S &k() { return S(); }\n"
     "const int &m(long x) { return x; }\n"
     "int global;\n"
     "int &n() { return global; }\n"
     "int &p(int &r) { return r; }\n"
     "int &q() { int x = 1; return x; }\n",
     "t.cpp(1):W0520430:Returning reference to local temporary\n"
     "t.cpp(4):W0520430:Returning reference to local temporary\n"
     "t.cpp(5):W0520430:Returning reference to local temporary\n"
     "t.cpp(6):W0520430:Returning reference to local temporary\n"
     "t.cpp(10):W0520836:Returning reference to local variable\n",
     1},
    // operator-> calls that come back to a class already met never end.
    {"OperatorArrowLoop", "",
     "struct B { B operator->(); int m; };\n"
     "int f(B b) { return b->m; }\n"
     "struct D;\n"
     "struct C { D operator->(); int m; };\n"
     "struct D { C operator->(); };\n"
     "int g(C c) { return c->m; }\n"
     "struct A { int m; }; struct P { A *operator->(); }; struct Q { P operator->(); };\n"
     "int h(Q q) { return q->m; }\n",
     "t.cpp(2):E0521017:Loop in sequence of \"operator->\" functions starting at class \"B\"\n"
     "t.cpp(6):E0521017:Loop in sequence of \"operator->\" functions starting at class \"C\"\n",
     2},
    {"PointerToMemberOfAnUnrelatedClass", "",
     "struct A { int m; }; struct B { int n; }; B object;\n"
     "int f(B *b) { int A::*pm = &A::m; return b->*pm; }\n"
     "int g() { int A::*pm = &A::m; return object.*pm; }\n",
     "t.cpp(2):E0520521:The object's class is not derived from the class of the member\n"
     "t.cpp(3):E0520521:The object's class is not derived from the class of the member\n",
     2},
    // Microsoft C++: a call of the constant zero is the zero, its arguments unevaluated.
    {"MicrosoftCallOfZero", "--microsoft",
     "int g();\nint f() { int y = 0(g(), 3); return y + 0(); }\n",
     "t.cpp(2):W0521202:Call of zero constant ignored\n"
     "t.cpp(2):W0521202:Call of zero constant ignored\n",
     1},
    {"CallOfZeroOutsideMicrosoft", "", "int f() { return 0(); }\n",
     "t.cpp(1):E0520109:Expression must have (pointer-to-) function type\n", 2},
    // microsoft_bugs: a cast of an array to its own array type is ignored, any other cast to
    // an array refused; a const_cast to the operand's own enumeration type is accepted.
    {"MicrosoftBugsCastsToArrayAndEnumeration", "--microsoft --microsoft_bugs",
     "typedef int A[3];\nA g;\nenum E { X, Y };\nE e;\n"
     "int f() { int *p = (A)g; return p[0]; }\n"
     "int h(int *q) { int *r = (A)q; return r[0]; }\n"
     "int k() { E v = const_cast<E>(e); return v; }\n",
     "t.cpp(5):W0521211:Nonstandard cast to array type ignored\n"
     "t.cpp(6):E0520119:Cast to type \"A\" is not allowed\n"
     "t.cpp(7):W0521342:Const_cast to enum type is nonstandard\n",
     2},
    {"CastsToArrayAndEnumerationWithoutMicrosoftBugs", "",
     "typedef int A[3];\nA g;\nenum E { X, Y };\nE e;\n"
     "int f() { int *p = (A)g; return p[0]; }\n"
     "int k() { E v = const_cast<E>(e); return v; }\n",
     "t.cpp(5):E0520119:Cast to type \"A\" is not allowed\n"
     "t.cpp(6):E0520717:The type in a const_cast must be a pointer, reference, or pointer to member to an object type\n",
     2},
    // Strict mode: a postfix operator right after a new-expression wants parentheses, an
    // error with the strict option, a warning with strict warnings.
    {"StrictPostfixAfterNew", "--strict",
     "struct A { int m; };\nint f() { return new A->m; }\nint h() { return (new A)->m; }\n",
     "t.cpp(2):E0521362:This operator is not allowed at this point; use parentheses\n", 2},
    {"StrictWarningsPostfixAfterNew", "--strict_warnings",
     "struct A { int m; };\nint f() { return new A->m; }\n",
     "t.cpp(2):W0521362:This operator is not allowed at this point; use parentheses\n", 1},
    {"PostfixAfterNewOutsideStrict", "", "struct A { int m; };\nint f() { return new A->m; }\n", "", 0},
    // An operand that is neither arithmetic nor a pointer: C++ names enumerations too.
    {"NeitherArithmeticNorPointer", "",
     "struct A { int m; };\n"
     "bool less(int A::*pm, int A::*pq) { return pm < pq; }\n"
     "void add(int A::*pm) { pm += 1; }\n"
     "int sum(int A::*pm) { return (pm + 1) != 0; }\n",
     "t.cpp(2):E0520849:Expression must have arithmetic, enum, or pointer type\n"
     "t.cpp(3):E0520849:Expression must have arithmetic, enum, or pointer type\n"
     "t.cpp(4):E0520849:Expression must have arithmetic, enum, or pointer type\n",
     2},
    // A member function named through an object is only called.
    {"BoundMemberFunctionNotCalled", "",
     "struct A { int h(); int g(); int g(int); };\n"
     "int f(A a, A *p) {\n  a.h;\n  p->g;\n  (void)a.h;\n  return (a.h)() + (p->g)(1) + a.h() + p->g(2);\n}\n",
     "t.cpp(3):E0520300:A pointer to a bound function may only be used to call the function\n"
     "t.cpp(4):E0520300:A pointer to a bound function may only be used to call the function\n"
     "t.cpp(5):E0520300:A pointer to a bound function may only be used to call the function\n",
     2},
    // A default argument that does not convert names the default argument.
    {"DefaultArgumentOfTheWrongType", "",
     "void f(int *p = 1.5);\nstruct S { void g(int x = \"a\"); };\nvoid h(double d = 1, int i = 2);\n",
     "t.cpp(1):E0520310:Default argument of type \"double\" is incompatible with parameter of type \"int *\"\n"
     "t.cpp(2):E0520310:Default argument of type \"const char *\" is incompatible with parameter of type \"int\"\n",
     2},
    // cfront 2.1 reads a C cast to an array type as one to a pointer to its element.
    {"CfrontCastToArray", "--cfront_2.1",
     "typedef int A[3];\nint g[3];\nint *f(int *p) { return (A)p; }\nint *h() { return (int[3])g; }\n",
     "t.cpp(3):W0520398:Cast to array type is nonstandard (treated as cast to \"int *\")\n"
     "t.cpp(4):W0520398:Cast to array type is nonstandard (treated as cast to \"int *\")\n",
     1},
    {"CastToArrayOutsideCfront", "",
     "typedef int A[3];\nint *f(int *p) { return (A)p; }\n",
     "t.cpp(2):E0520119:Cast to type \"A\" is not allowed\n", 2},
};

class CppExprMessages : public ::testing::TestWithParam<a_cpp_message_case> {};

TEST_P(CppExprMessages, SnippetGivesItsMessages) {
  const a_cpp_message_case &c = GetParam();
  expect_cpp_snippet(c.name, c.source, c.expected, c.exit_code, c.options);
}

INSTANTIATE_TEST_SUITE_P(Forms, CppExprMessages, ::testing::ValuesIn(cpp_message_cases),
                         [](const ::testing::TestParamInfo<a_cpp_message_case> &info) {
                           return std::string(info.param.name);
                         });

// g++ builds the call of zero's program: the zero is the value and g is never called.
const char *const call_of_zero_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "int calls;\n"
    "int g() { return ++calls; }\n"
    "int main() { int y = 0(g(), 3); printf(\"%d %d\\n\", y, calls); return y; }\n";

TEST(CppExprRuns, MicrosoftCallOfZeroEvaluatesNothing) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  a_scratch_folder dir(call_of_zero_program);
  write_file_text(dir.file("t.cpp"), call_of_zero_program);
  int status = 0;
  std::string out = cpp_compile_and_run(dir, "'" + qk_bin_dir() + "' '" + dir.file("t.cpp") + "' '" + dir.path() + "' --microsoft",
                                        &status);
  EXPECT_EQ(out, "0 0\n") << read_file_text(dir.file("run.err"));
  EXPECT_EQ(status, 0);
}

} // namespace
