// Erroneous declarations give their one message and leave nothing behind that makes later,
// sound code fail or draw messages of its own.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "cpp_snippet_cases.h"
#include "error.h"

namespace {

// Message `number` of severity letter `kind` at `line` of t.cpp, its text from the catalogue
// with a capital first and its one "%t" or "%sq" given as `argument`.
std::string at_line(int line, int number, char kind = 'E', const std::string &argument = "") {
  // Taking the text from the catalogue keeps these expectations right when its wording changes;
  // only number, severity and line are fixed here. The cast below is needed because toupper is
  // undefined for a negative char.
  std::string text = english_error_text(number);
  text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  // Each directive is replaced at its first occurrence and the argument gets its quotes here, so
  // callers pass S, not "S". A text without directives passes through unchanged.
  for (const char *directive : {"%t", "%sq"}) {
    size_t at = text.find(directive);
    if (at != std::string::npos)
      text.replace(at, std::strlen(directive), "\"" + argument + "\"");
  }
  // The number is padded to four digits after the fixed "052": 40 gives E0520040 and 1252 gives
  // E0521252. That is eight characters and the terminator, well within the sixteen.
  char code[16];
  std::snprintf(code, sizeof code, "%c052%04d", kind, number);
  return "t.cpp(" + std::to_string(line) + "):" + code + ":" + text + "\n";
}

// Comparing the whole of standard error is what shows that nothing is left behind: a second
// message from the code after the bad member would fail the row.
TEST(ErroneousDeclarationRecovery, MemberNamedByTemplateIdGives891AndDeclaresNothing) {
  const std::string two = at_line(2, 891);
  const std::string three = at_line(3, 891);
  // Several rows go on to use the class: c.y is assigned after "int f<int>", and b.x and b.y are
  // used around the refused A<int> between them, so the rest of the declarator list must still be
  // declared. The last row has a local variable instead of a member and expects the same message.
  const a_cpp_snippet_case cases[] = {
      {"a class template's instance name as a field", "--cpu=qk500",
       "template <class T> struct A {};\nstruct B { int A<int>; };\n"
       "int main() { B b; (void)b; return 0; }\n",
       two.c_str(), 2, 0},
      {"a function template's name as a field", "--cpu=qk500",
       "template <class T> void f();\nstruct C { int f<int>; int y; };\n"
       "int main() { C c; c.y = 1; return c.y; }\n",
       two.c_str(), 2, 0},
      {"a static data member", "--cpu=qk500",
       "template <class T> struct A {};\nstruct B { static int A<int>; };\n", two.c_str(), 2,
       0},
      {"a member function template's own name", "--cpu=qk500",
       "struct S {\n  template <class U> void g(U);\n  int g<int>;\n};\n", three.c_str(), 2, 0},
      {"a field with an initializer between two sound ones", "--cpu=qk500",
       "template <class T> struct A {};\nstruct B { int x, A<int> = 1, y; };\n"
       "int main() { B b; b.x = b.y = 0; return b.x; }\n",
       two.c_str(), 2, 0},
      {"a bit field", "--cpu=qk500",
       "template <class T> void f(T);\nstruct C { int f<int> : 3; int y; };\n", two.c_str(), 2,
       0},
      {"a member of a local class", "--cpu=qk500",
       "template <class T> void f(T);\nvoid k() {\n  struct L { int f<int>; };\n}\n",
       three.c_str(), 2, 0},
      {"a variable in a member function's body", "--cpu=qk500",
       "template <class T> void f();\nstruct D {\n  void m() { int f<int>; }\n};\n",
       three.c_str(), 2, 0},
  };
  run_cpp_snippet_cases(cases, sizeof cases / sizeof *cases);
}

// The silent counterpart of the test above: a template-id as a field's type, a field that merely
// shares a function template's name, friends and a specialization that need their arguments, and
// "<" as an operator in "1 < 2" must not draw 891.
TEST(ErroneousDeclarationRecovery, MembersBesideTemplateNamesStayAsTheyWere) {
  const a_cpp_snippet_case cases[] = {
      {"fields of a class instance type and named like a function template", "--cpu=qk500",
       "template <class T> struct A {};\ntemplate <class T> void f(T);\n"
       "struct S {\n  A<int> a;\n  int f;\n  int x : 3;\n  static const int n = 1 < 2;\n"
       "  S() : f(1 < 2) {}\n};\n",
       "", 0, 1},
      {"friends and a member template with explicit arguments", "--cpu=qk500",
       "template <class T> void f(T);\nstruct S {\n  friend void f<>(int);\n"
       "  friend void f<char>(char);\n  template <class U> void g(U);\n};\n"
       "template <> void S::g<int>(int) {}\n",
       "", 0, 1},
  };
  run_cpp_snippet_cases(cases, sizeof cases / sizeof *cases);
}

// After 281 the name is taken as if "::" were absent. The later N::x, and the unqualified x inside
// a second "namespace N", prove it, since each would add an undefined-name message otherwise.
TEST(ErroneousDeclarationRecovery, GloballyQualifiedNamespaceNameGoesOnAsThatNamespace) {
  const std::string one = at_line(1, 281);
  const std::string two = at_line(2, 281);
  // In a block two messages are due on the same line, 281 for the qualifier first and then 724;
  // the comparison is exact, so their order counts.
  const std::string in_block = one + at_line(1, 724);
  const a_cpp_snippet_case cases[] = {
      {"its members are found through its name and are not unreferenced", "--cpu=qk500",
       "namespace ::N { int x; }\nint y = N::x;\n", one.c_str(), 2, 0},
      {"a later definition extends it", "--cpu=qk500",
       "namespace ::N { int x; }\nnamespace N { int z = x; }\nint y = N::z;\n", one.c_str(),
       2, 0},
      {"an alias", "--cpu=qk500", "namespace M { int x; }\nnamespace ::N = M;\nint y = N::x;\n",
       two.c_str(), 2, 0},
      {"in a block it is still refused", "--cpu=qk500",
       "void g() { namespace ::N { int x; } }\n", in_block.c_str(), 2, 0},
  };
  run_cpp_snippet_cases(cases, sizeof cases / sizeof *cases);
}

// Where the name is in use already, the earlier entity keeps it: "int t = S;" still finds the
// variable. Where the name is absent or qualified, the members land in the enclosing scope, so
// "int y = x;" at file scope finds x without a second message.
TEST(ErroneousDeclarationRecovery, NamespaceDefinitionNameErrorsAreReportedOnce) {
  const std::string redeclared = at_line(2, 101, 'E', "S");
  const std::string alias_redeclared = at_line(3, 101, 'E', "S");
  const std::string no_name_one = at_line(1, 40);
  const std::string no_name_two = at_line(2, 40);
  const std::string qualified = at_line(2, 283);
  const a_cpp_snippet_case cases[] = {
      {"a class's name", "--cpu=qk500", "struct S {};\nnamespace S { int y; }\n",
       redeclared.c_str(), 2, 0},
      {"a variable's name, the variable still found", "--cpu=qk500",
       "int S;\nnamespace S {}\nint t = S;\n", redeclared.c_str(), 2, 0},
      {"a function's name", "--cpu=qk500", "void S() {}\nnamespace S {}\n", redeclared.c_str(),
       2, 0},
      {"an alias's name", "--cpu=qk500", "namespace M {}\nnamespace S = M;\nnamespace S {}\n",
       alias_redeclared.c_str(), 2, 0},
      {"no name after \"::\", the members declared", "--cpu=qk500",
       "namespace :: { int x; }\nint y = x;\n", no_name_one.c_str(), 2, 0},
      {"no name after \"::\" and no body", "--cpu=qk500", "namespace :: ;\nint x;\n", no_name_one.c_str(),
       2, 0},
      {"no name after a namespace's qualifier", "--cpu=qk500",
       "namespace A {}\nnamespace A:: { int x; }\nint y = x;\n", no_name_two.c_str(), 2, 0},
      {"a qualified name, the members declared", "--cpu=qk500",
       "namespace A {}\nnamespace A::B { int x; }\nint y = x;\n", qualified.c_str(), 2, 0},
  };
  run_cpp_snippet_cases(cases, sizeof cases / sizeof *cases);
}

TEST(ErroneousDeclarationRecovery, ConflictWithUsingDeclarationKeepsTheOverloadSet) {
  const auto conflict = [](int line) {
    return "t.cpp(" + std::to_string(line) +
           "):E0520147:Declaration is incompatible with function \"N::f()\" (declared at line "
           "1)\n";
  };
  const std::string three = conflict(3);
  const std::string four = conflict(4);
  // Each row calls f after the conflict with an argument that another overload takes, such as f(1)
  // for f(int) or f('a') for f(char). If the refused declaration replaced the set, those calls
  // would draw messages of their own.
  const a_cpp_snippet_case cases[] = {
      {"a definition with the parameters of a using-declared overload", "--cpu=qk500",
       "namespace N { void f(); void f(int); }\nusing N::f;\nvoid f() {}\n"
       "int main() { f(1); f(); return 0; }\n",
       three.c_str(), 2, 0},
      {"after a function of its own joined the set", "--cpu=qk500",
       "namespace N { void f(); }\nusing N::f;\nvoid f(char);\nvoid f() {}\n"
       "int main() { f('a'); f(); return 0; }\n",
       four.c_str(), 2, 0},
      {"a redeclaration, and a body that calls the name", "--cpu=qk500",
       "namespace N { void f(); }\nusing N::f;\nvoid f(int);\nvoid f();\n"
       "void g() { f(1); f(); }\n",
       four.c_str(), 2, 0},
      {"in a block", "--cpu=qk500",
       "namespace N { void f(); void f(int); }\nvoid g() {\n  using N::f;\n  void f();\n"
       "  f(1);\n}\n",
       four.c_str(), 2, 0},
  };
  run_cpp_snippet_cases(cases, sizeof cases / sizeof *cases);
}

// A refused member name must not discard the expression before the arrow. In the row with the
// local "S *p = 0; p->~T();" a dropped operand would leave p set but unread and add warning 550 to
// the one error expected.
TEST(ErroneousDeclarationRecovery, ErroneousMemberNameStillReadsTheObject) {
  // The control for the other rows: here p really is only assigned, so 550 must still come, as a
  // warning with exit code 1.
  const std::string set_only =
      "t.cpp(2):W0520550:Variable \"p\" was set but never used\n";
  const a_cpp_snippet_case cases[] = {
      {"a namespace before a destructor name", "--cpu=qk500",
       "namespace N { struct S { ~S(); }; }\nvoid g(N::S *p) { p->N::~S(); }\n",
       "t.cpp(2):E0520476:Name followed by \"::~\" must be a class name or a type name\n", 2,
       0},
      {"a qualifier that names nothing", "--cpu=qk500",
       "struct S { int y; };\nvoid g(S *p) { p->Q::y; }\n",
       "t.cpp(2):E0520276:Name followed by \"::\" must be a class or namespace name\n", 2, 0},
      {"a destructor name that is no type, of a local variable", "--cpu=qk500",
       "struct S { int y; };\nvoid g() { S *p = 0; p->~T(); }\n",
       "t.cpp(2):E0520624:\"T\" is not a type name\n", 2, 0},
      {"no name at all", "--cpu=qk500", "struct S { int y; };\nvoid g(S *p) { p->; }\n",
       "t.cpp(2):E0520134:Expected a field name\n", 2, 0},
      {"an operator keyword without an operator", "--cpu=qk500",
       "struct S { int y; };\nvoid g(S *p) { p->operator; }\n",
       "t.cpp(2):E0520297:Expected an operator\n", 2, 0},
      {"a variable only assigned still gets 550", "--cpu=qk500",
       "struct S { int y; };\nvoid g() { S *p; p = 0; }\n", set_only.c_str(), 1, 1},
  };
  run_cpp_snippet_cases(cases, sizeof cases / sizeof *cases);
}

// These names reach the front end as typedefs or as routines whose type comes from a typedef, not
// from a parameter list. In "F f<int>, g;" the error must end with its own declarator, for h calls
// g(1) afterwards.
TEST(ErroneousDeclarationRecovery, TemplateIdNamesOfMemberTypedefsAndRoutinesGive891) {
  const std::string two = at_line(2, 891);
  const std::string three = at_line(3, 891);
  const a_cpp_snippet_case cases[] = {
      {"a member typedef named by a class template's instance", "--cpu=qk500",
       "template <class T> struct A {};\nstruct B { typedef int A<int>; };\n", two.c_str(), 2,
       0},
      {"a member typedef named by a function template's name", "--cpu=qk500",
       "template <class T> void f(T);\nstruct B { typedef int f<int>; int y; };\n"
       "int main() { B b; b.y = 0; return b.y; }\n",
       two.c_str(), 2, 0},
      {"a routine declared through a typedef of its type", "--cpu=qk500",
       "typedef void F();\ntemplate <class T> void f(T);\nF f<int>;\n", three.c_str(), 2, 0},
      {"the declarator after it still declares its name", "--cpu=qk500",
       "typedef void F(int);\ntemplate <class T> void f(T);\nF f<int>, g;\n"
       "void h() { g(1); }\n",
       three.c_str(), 2, 0},
      {"a block-scope routine declaration", "--cpu=qk500",
       "typedef void F();\ntemplate <class T> void f(T);\nvoid k() { extern F f<int>; }\n",
       three.c_str(), 2, 0},
  };
  run_cpp_snippet_cases(cases, sizeof cases / sizeof *cases);
}

// The same shapes without a template-id as the declared name, or with one where the language wants
// it, as in "template <> void f<int>(int);", stay silent.
TEST(ErroneousDeclarationRecovery, TypedefsAndSpecializationsBesideTemplateNamesStaySilent) {
  const a_cpp_snippet_case cases[] = {
      {"member typedefs of an instance type and named like a function template", "--cpu=qk500",
       "template <class T> struct A {};\ntemplate <class T> void f(T);\n"
       "struct B { typedef A<int> I; typedef int f; typedef void (*G)(int); };\n"
       "B::I i; B::f n = 1 < 2;\n",
       "", 0, 1},
      {"routines through a typedef, a specialization and a friend with arguments",
       "--cpu=qk500",
       "typedef void F(int);\ntemplate <class T> void f(T);\nF g;\n"
       "template <> void f<int>(int);\nstruct S { friend void f<>(int); };\n"
       "void h() { g(1); f(1); }\n",
       "", 0, 1},
  };
  run_cpp_snippet_cases(cases, sizeof cases / sizeof *cases);
}

// The qualifier is refused for being a namespace, whatever it contains: the message names the
// object's class S both when N has an x and when it has not.
TEST(ErroneousDeclarationRecovery, NamespaceQualifierOfMemberGives1252) {
  const std::string three = at_line(3, 1252, 'E', "S");
  const a_cpp_snippet_case cases[] = {
      {"a field through a pointer, the namespace having no such name", "--cpu=qk500",
       "namespace N { int z; }\nstruct S { int x; };\nint g(S *p) { return p->N::x; }\n",
       three.c_str(), 2, 0},
      {"a field, the namespace having a variable of that name", "--cpu=qk500",
       "namespace N { int x; }\nstruct S { int x; };\nint g(S *p) { return p->N::x; }\n",
       three.c_str(), 2, 0},
      {"a member function called on an object", "--cpu=qk500",
       "namespace N { int z; }\nstruct S { int x; void f(); };\nvoid g(S s) { s.N::f(); }\n",
       three.c_str(), 2, 0},
  };
  run_cpp_snippet_cases(cases, sizeof cases / sizeof *cases);
}

// S is not visible at file scope in the first row, so "p->S::x" depends on looking the qualifier
// up in the object's class as well. In the second row T stands for S once g is instantiated, and
// the qualifier must follow it.
TEST(ErroneousDeclarationRecovery, ClassQualifiersOfMembersInNamespacesStaySilent) {
  const a_cpp_snippet_case cases[] = {
      {"the class named through its namespace and unqualified", "--cpu=qk500",
       "namespace N { struct S { int x; int f(); }; }\n"
       "int g(N::S *p) { return p->N::S::x + p->S::x + p->f(); }\n",
       "", 0, 1},
      {"a template parameter's name as the qualifier", "--cpu=qk500",
       "struct S { int x; };\ntemplate <class T> int g(T *p) { return p->T::x; }\n"
       "int h(S *s) { return g(s); }\n",
       "", 0, 1},
  };
  run_cpp_snippet_cases(cases, sizeof cases / sizeof *cases);
}

} // namespace
