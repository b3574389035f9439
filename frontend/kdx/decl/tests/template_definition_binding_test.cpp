// Names bound where templates are defined ("--dep_name", also on under "--strict"): every
// name of a template's definition that depends on nothing of its parameters (a type, a
// variable, an enumerator, a function, a qualified name, one after "typename") means in each
// instance what it meant where the definition stands, in every kind of definition: function
// templates, member bodies written in a class template or defined outside it, static data
// members' initializers, member templates (in the class, outside it, of a plain class).
// Each program has a later declaration that would change the meaning; g++ binds at the
// definition, so ours runs as g++'s build through both routes. What the definition could
// see, what the class declares, instances, explicit specializations and the functions an
// argument's namespace gives stay found. Operators and calls of class operands keep what the
// definition chose though the operands' namespace declares better ones later. Without the
// option the instances see the later declarations.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// A program whose result tells which declaration a name was bound to. Two tables use this type,
// one for plain names and one for operators and calls with class operands. The result with the
// option is not stored, because g++'s build supplies it; only the result without the option has to
// be written down.
struct a_bound_name_program {
  // It takes no part in the build. It is handed to the comparing helpers as their last argument,
  // or printed after a failed EXPECT, to name the row.
  const char *what;
  // The order of the declarations is what is being tested: first what the definition can see, then
  // the template, then the declaration that would win if the lookup were made later. Moving the
  // last one above the template would make both ways of binding agree, and the row would prove
  // nothing.
  const char *source;
  // Often 2 where binding at the definition gives 1, but not always. sizeof(S) gives 7 instead of
  // 1, "N::x + 10" gives 12 instead of 11, and an array of three Small gives 12 instead of 3. Two
  // rows about bodies written inside a class template, one with a type and one with an enumerator,
  // have 1 here, the same value as with the option. An exit status keeps only eight bits, hence
  // the "7477 % 256", which is 53, in the other table.
  int without_option; // exit status of our build without "--dep_name"
  // Strict mode takes the instance of a member template of a class template's member class
  // for a specialization written without "template <>" (799): left out there.
  bool strict_too = true;
};

// In the first row N has no S of its own when g is defined, so N::S reaches M::S through the
// using-directive and f() gives 1. The S declared in N afterwards hides that one from a later
// lookup, which gives 2. Rows that leave out the last field get strict_too as true. The last test
// of the file picks the row at index 2 by number, so put new rows after it or change that index as
// well.
const a_bound_name_program bound_name_programs[] = {
    {"a qualified type the namespace gave through a using-directive, in a function template",
     "namespace M { struct S { int f() { return 1; } }; }\n"
     "namespace N { using namespace M; }\n"
     "template <class T> int g(T) { N::S s; return s.f(); }\n"
     "namespace N { struct S { int f() { return 2; } }; }\n"
     "int main() { return g(0); }\n",
     2},
    {"the same in a member body written in a class template",
     "namespace M { struct S { int f() { return 1; } }; }\n"
     "namespace N { using namespace M; }\n"
     "template <class T> struct A { int get() { N::S s; return s.f(); } };\n"
     "namespace N { struct S { int f() { return 2; } }; }\n"
     "int main() { A<int> a; return a.get(); }\n",
     2},
    {"a variable named in a member function defined outside its class template",
     "int v = 1;\n"
     "namespace N {\n"
     "template <class T> struct A { int get(); };\n"
     "template <class T> int A<T>::get() { return v; }\n"
     "int v = 2;\n"
     "}\n"
     "int main() { return N::A<int>().get(); }\n",
     2},
    {"a qualified name after \"typename\"",
     "namespace M { struct S { int f() { return 1; } }; }\n"
     "namespace N { using namespace M; }\n"
     "template <class T> int g(T) { typename N::S s; return s.f(); }\n"
     "namespace N { struct S { int f() { return 2; } }; }\n"
     "int main() { return g(0); }\n",
     2},
    {"a variable in a static data member's initializer",
     "int w = 1;\n"
     "namespace N {\n"
     "template <class T> struct A { static int x; };\n"
     "template <class T> int A<T>::x = w;\n"
     "int w = 2;\n"
     "}\n"
     "int main() { return N::A<int>::x; }\n",
     2},
    {"a call in a static data member's initializer",
     "int k(double) { return 1; }\n"
     "template <class T> struct A { static int x; };\n"
     "template <class T> int A<T>::x = k(1);\n"
     "int k(int) { return 2; }\n"
     "int main() { return A<int>::x; }\n",
     2},
    {"a type in a member body written in the class",
     "struct S { int f() { return 1; } };\n"
     "namespace N {\n"
     "template <class T> struct A { int get() { S s; return s.f(); } };\n"
     "struct S { int f() { return 2; } };\n"
     "}\n"
     "int main() { N::A<int> a; return a.get(); }\n",
     1},
    {"a variable in a function template",
     "int v = 1;\n"
     "namespace N {\n"
     "template <class T> int g(T) { return v; }\n"
     "int v = 2;\n"
     "}\n"
     "int main() { return N::g(0); }\n",
     2},
    {"a type under sizeof in a member defined outside",
     "struct S { char c; };\n"
     "namespace N {\n"
     "template <class T> struct A { int size(); };\n"
     "template <class T> int A<T>::size() { return sizeof(S); }\n"
     "struct S { char c[7]; };\n"
     "}\n"
     "int main() { return N::A<int>().size(); }\n",
     7},
    {"an enumerator in a member body written in the class",
     "enum { E = 1 };\n"
     "namespace N {\n"
     "template <class T> struct A { int get() { return E; } };\n"
     "enum { E = 2 };\n"
     "}\n"
     "int main() { return N::A<int>().get(); }\n",
     1},
    {"a member template written in a class template",
     "int v = 1;\n"
     "namespace N {\n"
     "template <class T> struct A { template <class U> int m(U) { return v; } };\n"
     "int v = 2;\n"
     "}\n"
     "int main() { return N::A<int>().m(0); }\n",
     2},
    {"a member template defined outside its class template",
     "int v = 1;\n"
     "namespace N {\n"
     "template <class T> struct A { template <class U> int m(U); };\n"
     "template <class T> template <class U> int A<T>::m(U) { return v; }\n"
     "int v = 2;\n"
     "}\n"
     "int main() { return N::A<int>().m(0); }\n",
     2},
    {"a member template of a plain class",
     "struct S { int f() { return 1; } };\n"
     "namespace N {\n"
     "struct B { template <class U> int m(U) { S s; return s.f(); } };\n"
     "struct S { int f() { return 2; } };\n"
     "}\n"
     "int main() { return N::B().m(0); }\n",
     2},
    {"a qualified variable in a member defined outside",
     "namespace M { int x = 1; }\n"
     "namespace N { using namespace M; }\n"
     "template <class T> struct A { int get(); };\n"
     "template <class T> int A<T>::get() { return N::x; }\n"
     "namespace N { int x = 2; }\n"
     "int main() { return A<int>().get(); }\n",
     2},
    {"a member of a member class defined outside",
     "int v = 1;\n"
     "namespace N {\n"
     "template <class T> struct A { struct B { int get(); }; };\n"
     "template <class T> int A<T>::B::get() { return v; }\n"
     "int v = 2;\n"
     "}\n"
     "int main() { return N::A<int>::B().get(); }\n",
     2},
    {"a qualified variable in a static data member's initializer",
     "namespace M { int x = 1; }\n"
     "namespace N { using namespace M; }\n"
     "template <class T> struct A { static int s; };\n"
     "template <class T> int A<T>::s = N::x + 10;\n"
     "namespace N { int x = 2; }\n"
     "int main() { return A<int>::s; }\n",
     12},
    {"a typedef in a member defined outside",
     "typedef char Small;\n"
     "namespace N {\n"
     "template <class T> struct A { int size(); };\n"
     "template <class T> int A<T>::size() { Small s[3]; return sizeof s; }\n"
     "typedef int Small;\n"
     "}\n"
     "int main() { return N::A<int>().size(); }\n",
     12},
    {"a call in a member defined outside",
     "int k(double) { return 1; }\n"
     "template <class T> struct A { int get(); };\n"
     "template <class T> int A<T>::get() { return k(1); }\n"
     "int k(int) { return 2; }\n"
     "int main() { return A<int>().get(); }\n",
     2},
    {"a type in a function template",
     "struct S { int f() { return 1; } };\n"
     "namespace N {\n"
     "template <class T> int g(T) { S s; return s.f(); }\n"
     "struct S { int f() { return 2; } };\n"
     "}\n"
     "int main() { return N::g(0); }\n",
     2},
    {"a call in a member template defined outside",
     "int k(double) { return 1; }\n"
     "template <class T> struct A { template <class U> int m(U); };\n"
     "template <class T> template <class U> int A<T>::m(U) { return k(1); }\n"
     "int k(int) { return 2; }\n"
     "int main() { return A<int>().m(0); }\n",
     2},
    {"a member of a member class's member template",
     "int v = 1;\n"
     "namespace N {\n"
     "template <class T> struct A { struct B { template <class U> int m(U) { return v; } }; };\n"
     "int v = 2;\n"
     "}\n"
     "int main() { return N::A<int>::B().m(0); }\n",
     2, false},
    {"a constructor's initializer defined outside",
     "int v = 1;\n"
     "namespace N {\n"
     "template <class T> struct A { int k; A(); ~A(); };\n"
     "template <class T> A<T>::A() : k(v) {}\n"
     "template <class T> A<T>::~A() {}\n"
     "int v = 2;\n"
     "}\n"
     "int main() { return N::A<int>().k; }\n",
     2},
    {"a definition outside its class template written inside its namespace's qualifier",
     "int v = 1;\n"
     "namespace N { template <class T> struct A { int get(); }; }\n"
     "template <class T> int N::A<T>::get() { return v; }\n"
     "namespace N { int v = 2; }\n"
     "int main() { return N::A<int>().get(); }\n",
     2},
};

// Programs whose names the definitions find all the same.
const char *const still_found_programs[][2] = {
    {"names declared between the class template and the definitions outside it",
     "namespace N {\n"
     "template <class T> struct A { int get(); static int s; };\n"
     "int helper() { return 5; }\n"
     "struct Later { int v; };\n"
     "template <class T> int A<T>::get() { Later l; l.v = helper(); return l.v + s; }\n"
     "template <class T> int A<T>::s = helper() * 2;\n"
     "}\n"
     "int main() { return N::A<int>().get(); }\n"},
    {"functions and variables declared before and defined after",
     "int g(int);\n"
     "extern int v;\n"
     "template <class T> struct A { int get(); };\n"
     "template <class T> int A<T>::get() { return g(1) + v; }\n"
     "int g(int x) { return x + 1; }\n"
     "int v = 3;\n"
     "int main() { return A<int>().get(); }\n"},
    {"variables declared with their local class's definition, named or unnamed",
     "template <class T> int f(T t) {\n"
     "  struct S { int i; } s, *p = &s;\n"
     "  union { int i; char c; } u;\n"
     "  enum { a, b } e = b;\n"
     "  s.i = t; u.i = 2; p->i += u.i;\n"
     "  return s.i + e;\n"
     "}\n"
     "template <class T> struct A { int get(T x) { union { long i; char c; } v; v.i = x; return v.i; } };\n"
     "int main() { return f(3) + A<int>().get(4); }\n"},
    {"members of a local class whose types name the parameters",
     "template <class T> T f(T t) {\n"
     "  union U { T *p; char c; } u; u.p = &t;\n"
     "  struct { T v; } s; s.v = *u.p;\n"
     "  return s.v + *u.p;\n"
     "}\n"
     "int main() { return f(4); }\n"},
    {"private members named by a function template that their class befriends",
     "template <class T> int f(T);\n"
     "class C { template <class T> friend int f(T); int i; };\n"
     "template <class U> class D { template <class T> friend int f(T); int j; };\n"
     "template <class T> int f(T t) { C c; c.i = 3; D<int> d; d.j = 4; return c.i + d.j + t; }\n"
     "int main() { return f(1); }\n"},
    {"instances that the definitions make",
     "template <class T> struct B { T x; int get() { return sizeof(T); } };\n"
     "template <class T> T twice(T t) { return t + t; }\n"
     "template <class T> struct A { int get(); static int s; template <class U> int m(U); };\n"
     "template <class T> int A<T>::get() { B<double> b; B<T> c; return b.get() + c.get() + twice(1) + s + m('a'); }\n"
     "template <class T> int A<T>::s = B<short>().get() + twice(2);\n"
     "template <class T> template <class U> int A<T>::m(U) { B<U> d; return d.get() + twice(3); }\n"
     "int main() { return A<int>().get(); }\n"},
    {"an explicit specialization declared after the definition",
     "template <class T> struct B { static int v() { return 1; } };\n"
     "template <class T> struct A { int get(); };\n"
     "template <class T> int A<T>::get() { return B<T>::v(); }\n"
     "template <> struct B<int> { static int v() { return 7; } };\n"
     "int main() { return A<int>().get(); }\n"},
    {"a function of the argument's namespace declared after the definition",
     "namespace N { struct S {}; int h(S, long) { return 1; } }\n"
     "template <class T> struct A { int get(T t); static int s; };\n"
     "template <class T> int A<T>::get(T t) { return h(t, 0); }\n"
     "namespace N { int h(S, int) { return 2; } }\n"
     "int main() { return A<N::S>().get(N::S()); }\n"},
    {"members of the class: types, static data, member classes and functions",
     "int x = 100;\n"
     "template <class T> struct A { typedef int I; static int x; struct In { int k; }; int get(); int f() { return 4; } };\n"
     "template <class T> int A<T>::x = 3;\n"
     "template <class T> int A<T>::get() { I i = x; In n; n.k = 2; return i + n.k + f(); }\n"
     "int main() { return A<int>().get(); }\n"},
    {"a static data member's initializer naming the class's members",
     "template <class T> struct A { static int x; static int y; static int f() { return 4; } };\n"
     "template <class T> int A<T>::x = 3;\n"
     "template <class T> int A<T>::y = A<T>::x + f() + sizeof(T);\n"
     "int main() { return A<int>::y; }\n"},
    {"instances named through their namespace, made before or after the definitions",
     "namespace N { template <class T> struct B { int v() { return sizeof(T); } static int s; }; template <class T> int B<T>::s = 5; }\n"
     "template <class T> struct A { int get(); static int t; };\n"
     "template <class T> int A<T>::get() { N::B<int> b; N::B<char> c; return b.v() + c.v() + N::B<short>::s + t; }\n"
     "template <class T> int A<T>::t = N::B<long>().v() + N::B<int>::s;\n"
     "N::B<int> early1;\n"
     "N::B<short> early2;\n"
     "N::B<long> early3;\n"
     "template <class T> int f(T) { return N::B<int>().v() + N::B<short>::s; }\n"
     "N::B<char> early4;\n"
     "int main() { return A<int>().get() + f(0) + early1.v() + early2.v() + early3.v() + early4.v(); }\n"},
};

// Operators and calls whose operands are classes that name no parameter: the operands'
// namespace declares better functions after the template (found by argument-dependent lookup
// where it is instantiated), which the instances leave out as g++ does.
const a_bound_name_program class_operand_programs[] = {
    {"an operator function template against operators declared later",
     "extern \"C\" int printf(const char *, ...);\n"
     "struct X {};\n"
     "struct Y : X {};\n"
     "template <class T> int operator+(const X &, T) { return 1; }\n"
     "template <class T> int use(T) { Y y; return y + 1; }\n"
     "int operator+(const Y &, int) { return 20; }\n"
     "template <class T> int operator+(const Y &, T) { return 30; }\n"
     "int main() { printf(\"%d\\n\", use(0)); return use(0); }\n",
     20},
    {"member operators (a member template, a virtual one, one of a class instance) against "
     "non-members declared later",
     "extern \"C\" int printf(const char *, ...);\n"
     "struct X {\n"
     "  template <class T> int operator%(T) { return 1; }\n"
     "  virtual int operator>>(int) { return 2; }\n"
     "  int operator<(int) { return 3; }\n"
     "};\n"
     "struct Y : X { int operator>>(int) { return 4; } };\n"
     "template <class A> struct Box { int operator-(long) { return 5; } };\n"
     "template <class T> int use(T) {\n"
     "  Y y; X &x = y; Box<int> b;\n"
     "  return (y % 1) * 1000 + (x >> 1) * 100 + (y < 1) * 10 + (b - 1);\n"
     "}\n"
     "int operator%(const Y &, int) { return 7; }\n"
     "int operator<(const Y &, int) { return 7; }\n"
     "int operator-(Box<int>, int) { return 7; }\n"
     "int main() { printf(\"%d\\n\", use(0)); return use(0) % 256; }\n",
     7477 % 256},
    {"calls of function templates, one declared before the template and defined after, "
     "against a template overload and a function declared later",
     "extern \"C\" int printf(const char *, ...);\n"
     "struct X {};\n"
     "struct Y : X {};\n"
     "template <class T> int g(const X &, T);\n"
     "template <class T> int h(const X &, T) { return 2; }\n"
     "template <class T> int use(T) { Y y; return g(y, 1) * 10 + h(y, 1); }\n"
     "template <class T> int g(const X &, T) { return 1; }\n"
     "template <class T> int g(const Y &, T) { return 5; }\n"
     "int h(const Y &, int) { return 6; }\n"
     "int main() { printf(\"%d\\n\", use(0)); return use(0); }\n",
     56},
    {"friends that only their class declares, found through the operands",
     "extern \"C\" int printf(const char *, ...);\n"
     "struct X {\n"
     "  X() : m(1) {}\n"
     "  friend int operator==(X o, int x) { return o.m + x; }\n"
     "  friend int get(X o) { return o.m; }\n"
     "  int m;\n"
     "};\n"
     "template <class T> int use(T) { X x; return (x == 6) * 10 + get(x); }\n"
     "int main() { printf(\"%d\\n\", use(0)); return use(0); }\n",
     71},
    {"a function template named with explicit arguments that the operands do not deduce",
     "extern \"C\" int printf(const char *, ...);\n"
     "struct Y {};\n"
     "template <class U> int k(Y, int) { return sizeof(U); }\n"
     "template <class T> int use(T) { Y y; return k<double>(y, 1) * 10 + k<char>(y, 1); }\n"
     "int k(Y, int) { return 7; }\n"
     "int main() { printf(\"%d\\n\", use(0)); return use(0); }\n",
     81},
};

// The rows print their result as well as returning it, because a status is cut to eight bits. For
// the member operators the definition's choices give 1 * 1000 + 4 * 100 + 3 * 10 + 5, that is
// 1435, where the 4 comes from the virtual call reaching Y. The later non-members would give 7477.
// In the row with g and h the two results are 12 and 56.
TEST(TemplateDefinitionBinding, OperatorsAndCallsOfClassOperandsKeepWhatTheDefinitionChose) {
  for (const a_bound_name_program &p : class_operand_programs) {
    // The option's text starts with a blank in the calls of this helper, whereas
    // cpp_program_status is given its options without one.
    expect_cpp_program_runs_as_gpp(p.source, " --dep_name", p.what);
    // Strict mode has the binding on without "--dep_name" being named, so this reaches the same
    // rule by the other switch. The field strict_too is not looked at here: the five rows of this
    // table leave it at true, and a row that set it to false would still be run.
    expect_cpp_program_runs_as_gpp(p.source, " --strict", p.what);
    // The same source and option go through the other route, the C text, so that a choice made at
    // the definition is also checked there.
    expect_cpp_c_text_runs_as_gpp(p.source, " --dep_name", p.what);
  }
}

// Without the option the instances choose among the later declarations too.
TEST(TemplateDefinitionBinding, WithoutTheOptionClassOperandsTakeLaterDeclarations) {
  // Here the wanted status is a literal, since g++ binds at the definition and cannot serve as the
  // model. Two rows give the same value with and without the option. The friends give 7 * 10 + 1,
  // as nothing is declared after the template that could replace them. The calls of k with
  // explicit arguments give 8 * 10 + 1, because the later k is no template and cannot be named
  // with "<double>".
  for (const a_bound_name_program &p : class_operand_programs)
    EXPECT_EQ(cpp_program_status(p.source, ""), p.without_option) << p.what;
}

// An operator of operands that name no parameter for which the definition chose the built-in
// operator (an enumeration, a class converting to int; an operator function declared there
// that does not fit): g++ takes the operator functions that the operands' namespace declares
// later, and so do the instances.
const char *const builtin_at_definition_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "enum E { a, b };\n"
    "struct C { operator int() const { return 3; } };\n"
    "int operator+(E, const char *) { return 1; }\n"
    "template <class T> int use(T) { E e = b; C c; return (e + 1) * 10 + (c + 1); }\n"
    "template <class T> struct K { int get() { E e = b; return (e < 1) * 100 + (-e) * 1000; } };\n"
    "int operator+(E, int) { return 7; }\n"
    "int operator+(const C &, int) { return 8; }\n"
    "bool operator<(E, int) { return true; }\n"
    "int operator-(E) { return 5; }\n"
    "int main() { K<int> k; printf(\"%d %d\\n\", use(0), k.get()); return 0; }\n";

// With the later operators the program prints "78 5100": e + 1 is 7 and c + 1 is 8, which makes 7
// * 10 + 8, and in K the "<" gives 1 and the "-" gives 5, which makes 100 + 5000. The built-in
// operators would print "24 -1000". The operator+ taking a const char * is visible at the
// definition but cannot take the 1, so it must not count as the definition's choice.
TEST(TemplateDefinitionBinding, BuiltInOperatorsOfTheDefinitionGiveWayToLaterOperatorsOfTheOperands) {
  // main returns 0 whatever the operators do, so the printed line is the only thing in this
  // program that tells the two outcomes apart.
  expect_cpp_program_runs_as_gpp(builtin_at_definition_program, " --dep_name", "built-in at the definition");
  // The same expectation under strict mode, where the binding is on too: the later operators must
  // win there as well.
  expect_cpp_program_runs_as_gpp(builtin_at_definition_program, " --strict", "built-in at the definition");
}

// In a constant expression (an enumerator's value, an array bound, a template argument,
// also of a qualified name) the built-in operator stays: the operator functions declared
// later would make it no constant (g++ folds it where the template is defined). An
// evaluated operator beside them still takes the later one.
const char *const builtin_constant_at_definition_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "enum E { a, b };\n"
    "template <int N> struct B { enum { v = N }; static int f() { return N * 2; } typedef int type; };\n"
    "template <class T> struct K {\n"
    "  enum { v = b + 1 };\n"
    "  int get() { char c[b + 2]; E e = b; return (int)sizeof c * 100 + (e + 1); }\n"
    "};\n"
    "template <class T> int use(T) { B<(b | 4)> x; return x.v; }\n"
    "template <class T> int named(T t) {\n"
    "  B<(b | 4)>::f();\n"
    "  int x = B<(b | 4)>::v;\n"
    "  B<(b | 4)>::type y = 3;\n"
    "  typename B<(sizeof(T) | 4)>::type z = 4;\n"
    "  return x * 1000 + B<(b | 4)>::f() * 100 + y * 10 + z + B<(sizeof(T) + b)>::v + (int)t;\n"
    "}\n"
    "int operator+(E, int) { return 7; }\n"
    "int operator|(E, int) { return 9; }\n"
    "int main() {\n"
    "  K<int> k;\n"
    "  printf(\"%d %d %d %d\\n\", (int)K<int>::v, k.get(), use(0), named(0));\n"
    "  return 0;\n"
    "}\n";

// The program prints "2 307 5 6039". In K, v is 1 + 1 and the array has 1 + 2 elements, both by
// the built-in "+", while e + 1 in the same return statement is evaluated and takes the later
// operator, giving 3 * 100 + 7. In named, b | 4 is 5, so the sum is 5 * 1000 + 10 * 100 + 3 * 10 +
// 4 + 5 + 0, where the last 5 is sizeof(int) + b.
TEST(TemplateDefinitionBinding, ConstantExpressionsKeepTheBuiltInOperatorTheDefinitionChose) {
  // Run without an option too, unlike the test before: a constant has to stay constant even when
  // the instances see the later operator functions.
  expect_cpp_program_runs_as_gpp(builtin_constant_at_definition_program, "", "constant built-in");
  // With the binding on, the constants and the evaluated e + 1 have to part ways inside one
  // function, K's get, so neither rule may be applied to a whole body at once.
  expect_cpp_program_runs_as_gpp(builtin_constant_at_definition_program, " --dep_name", "constant built-in");
  expect_cpp_program_runs_as_gpp(builtin_constant_at_definition_program, " --strict", "constant built-in");
  // The C text gets the same program, since the array bound and the enumerators have to come out
  // as the same constants there.
  expect_cpp_c_text_runs_as_gpp(builtin_constant_at_definition_program, " --dep_name", "constant built-in");
}

// The main table with the option on. No wanted value is written here, because g++'s build of the
// same source is the measure. Take the rows that call k(1): where the template is defined only
// k(double) is visible and gives 1, although the k(int) declared later would fit better and give
// 2.
TEST(TemplateDefinitionBinding, EveryKindOfDefinitionBindsItsNamesAsGppBuildDoes) {
  // The loop covers the whole table, including the row that strict mode leaves out.
  for (const a_bound_name_program &p : bound_name_programs)
    expect_cpp_program_runs_as_gpp(p.source, " --dep_name", p.what);
}

// The same rows and option as in the test before, through the other route. Keeping the routes in
// separate tests shows at once whether a binding fails in both or in the C text alone.
TEST(TemplateDefinitionBinding, TheCTextBindsThemAlike) {
  for (const a_bound_name_program &p : bound_name_programs)
    expect_cpp_c_text_runs_as_gpp(p.source, " --dep_name", p.what);
}

// Here the binding comes from "--strict" alone; "--dep_name" is not given, so the test would also
// notice if strict mode stopped turning it on.
TEST(TemplateDefinitionBinding, StrictModeBindsThemAlike) {
  // One row is left out by the condition below, the member template of a member class of a class
  // template. The two tests above still cover it with "--dep_name".
  for (const a_bound_name_program &p : bound_name_programs)
    if (p.strict_too)
      expect_cpp_program_runs_as_gpp(p.source, " --strict", p.what);
}

// The counterpart of the tests above: binding early must not lose what an instance is entitled to
// find. B<T>::v() still reaches the specialization for int written after the definition and gives
// 7, and h(t, 0), whose argument has the parameter's type, still finds the better h(S, int)
// declared later and gives 2.
TEST(TemplateDefinitionBinding, WhatTheDefinitionCouldSeeStaysFound) {
  // The rows are plain pairs of strings with the title at index 0 and the program at index 1, the
  // reverse of the order in which the helper takes them. There is no field for a result without
  // the option, because it has to be the same.
  for (const auto &p : still_found_programs) {
    // With the option the hard part is what the definition must not bind for good. In the first
    // program Later and helper() are declared after the class template but before the member's
    // definition, so they have to be found: the result is 5 + 10.
    expect_cpp_program_runs_as_gpp(p[1], " --dep_name", p[0]);
    // The same program without the option. g++'s build is the measure for both runs, so a program
    // belongs in this table only if its names mean the same under either way of binding.
    expect_cpp_program_runs_as_gpp(p[1], "", p[0]);
  }
}

// A name after a block's "}" is no declarator: undeclared, it is refused at the definition.
TEST(TemplateDefinitionBinding, ANameAfterABlockIsStillUndeclared) {
  // f is never called and main returns 0, so the 91 cannot be the program's own result and the
  // refusal has to come from reading the definition. The braces before "s" are an empty block. The
  // still_found_programs hold the opposite case, where "} s" ends the definition of a local struct
  // and does declare a variable.
  EXPECT_EQ(cpp_program_status("template <class T> int f(T) { { } s = 1; return 0; }\n"
                               "int main() { return 0; }\n",
                               "--dep_name"),
            91);
}

// Friendship goes to the template the class names only: another template is refused at its
// definition.
TEST(TemplateDefinitionBinding, APrivateMemberOfAClassThatBefriendsAnotherTemplateIsRefused) {
  // g is never instantiated either, so access has to be checked where g is defined. That is
  // possible because C names no parameter of g. The table of programs that stay found has the
  // matching good case, in which the befriended f itself uses c.i and is accepted.
  EXPECT_EQ(cpp_program_status("template <class T> int f(T);\n"
                               "class C { template <class T> friend int f(T); int i; };\n"
                               "template <class T> int g(T) { C c; c.i = 3; return c.i; }\n"
                               "int main() { return 0; }\n",
                               "--dep_name"),
            91);
}

// Guards the default: the rows have to show the late lookup when no option is given. If the
// binding were switched on by default, most rows would return the definition's value and fail
// here, while the tests that name an option would notice nothing.
TEST(TemplateDefinitionBinding, WithoutTheOptionInstancesSeeLaterDeclarations) {
  // Each status is that of our own build, compared with the literal in the row. The two rows whose
  // value is the same either way cannot show a change of the default; the others can.
  for (const a_bound_name_program &p : bound_name_programs)
    EXPECT_EQ(cpp_program_status(p.source, ""), p.without_option) << p.what;
  // Naming the negative option has to give the same as naming none. The row at index 2 is the
  // member function that returns v: bound at its definition it would return the global 1, looked
  // up later it returns the 2 of N::v. One row whose two results differ is enough to tell whether
  // the switch is obeyed.
  EXPECT_EQ(cpp_program_status(bound_name_programs[2].source, "--no_dep_name"), bound_name_programs[2].without_option);
}

} // namespace
