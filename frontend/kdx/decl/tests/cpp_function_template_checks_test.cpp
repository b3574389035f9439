// The checks of a function template's declaration: names no template may have, a
// namespace's or class's template redeclared outside it, default arguments added by a
// redeclaration, and (with "guiding_decls") functions used before the template that would
// generate them.
// Each row is a snippet with its whole standard error and exit code; where g++ has the rule,
// it must agree on whether the snippet is an error.
#include <gtest/gtest.h>

#include <string>

#include "cpp_snippet_cases.h"

namespace {

const a_cpp_snippet_case name_cases[] = {
    {"a template named main declares nothing", "--cpu=qk500",
     "template <class T> int main(T);\nint g() { return main(1); }\n",
     "t.cpp(1):E0520466:\"main\" is not a valid name for a function template\n"
     "t.cpp(2):E0520020:Identifier \"main\" is undefined\n",
     2, 0},
    {"a member template named main", "--cpu=qk500",
     "struct S { template <class T> int main(T); };\n", "", 0, 1},
    {"templates of the usual operator new and delete", "--cpu=qk500",
     "typedef unsigned long size_t;\ntemplate <class T> void *operator new(size_t);\n"
     "template <class T> void operator delete(void *);\n"
     "template <class T> void *operator new[](size_t);\n"
     "struct S { template <class T> void operator delete[](void *); };\n",
     "t.cpp(2):E0520556:Function template for operator new(size_t) is not allowed\n"
     "t.cpp(3):E0520507:Function template for operator delete(void *) is not allowed\n"
     "t.cpp(4):E0520556:Function template for operator new(size_t) is not allowed\n"
     "t.cpp(5):E0520507:Function template for operator delete(void *) is not allowed\n",
     2, 0},
    // g++ for i386 asks "unsigned int" of size_t, this target "unsigned long".
    {"placement forms may be templates", "--cpu=qk500",
     "typedef unsigned long size_t;\ntemplate <class T> void *operator new(size_t, T);\n"
     "template <class T> void operator delete(void *, T);\n",
     "", 0, -1},
};

TEST(CppFunctionTemplateChecks, NamesNoFunctionTemplateMayHave) {
  // The count comes from the array's own size, so a new row is picked up without further changes.
  // This works only while the name refers to the array itself, not to a pointer to it.
  run_cpp_snippet_cases(name_cases, sizeof name_cases / sizeof *name_cases);
}

// The same misplaced N::f gives E0520755 without a body and E0520551 with one. For a class that
// lacks the template, the message depends on what the name finds: a single function or a type is
// named with its line, an overloaded g gives "no instance", and an unknown h gives "no member".
const a_cpp_snippet_case scope_cases[] = {
    {"a declaration through a namespace the current one does not enclose", "--cpu=qk500",
     "namespace N { template <class T> void f(T); }\n"
     "namespace M { template <class T> void N::f(T); }\n",
     "t.cpp(2):E0520755:Function template \"N::f\" may not be redeclared in the current scope\n",
     2, 0},
    {"a definition through a namespace the current one does not enclose", "--cpu=qk500",
     "namespace N { template <class T> void f(T); }\n"
     "namespace M { template <class T> void N::f(T) {} }\n",
     "t.cpp(2):E0520551:Function template \"N::f\" cannot be defined in the current scope\n", 2,
     0},
    {"a member template redeclared outside its class", "--cpu=qk500",
     "struct A { template <class T> void f(T); };\ntemplate <class T> void A::f(T);\n"
     "template <class T> void A::f(T) {}\nint main() { A a; a.f(1); return 0; }\n",
     "t.cpp(2):E0520392:Member function \"A::f\" may not be redeclared outside its class\n", 2,
     0},
    {"a class's template defined outside it where the class has no such template",
     "--cpu=qk500",
     "struct A { void f(int); void g(int); void g(char); typedef int I; };\n"
     "template <class T> void A::f(T) {}\ntemplate <class T> void A::g(T) {}\n"
     "template <class T> void A::I(T);\ntemplate <class T> void A::h(T);\n",
     "t.cpp(2):E0520147:Declaration is incompatible with function \"A::f(int)\" (declared at "
     "line 1)\n"
     "t.cpp(3):E0520493:No instance of overloaded function \"A::g\" matches the specified type\n"
     "t.cpp(4):E0520147:Declaration is incompatible with type \"A::I\" (declared at line 1)\n"
     "t.cpp(5):E0520135:Class \"A\" has no member \"h\"\n",
     2, 0},
    {"in Microsoft mode a member template may be redeclared outside its class", "--microsoft",
     "struct A { template <class T> void f(T); };\ntemplate <class T> void A::f(T);\n", "", 0,
     -1},
    {"definitions in the global namespace and an enclosing one", "--cpu=qk500",
     "namespace N { template <class T> void f(T); }\ntemplate <class T> void N::f(T) {}\n"
     "namespace O { namespace P { template <class T> void g(T); }\n"
     "  template <class T> void P::g(T) {} }\n"
     "int main() { N::f(1); O::P::g(2); return 0; }\n",
     "", 0, 1},
};

TEST(CppFunctionTemplateChecks, ANamespacesTemplateIsDeclaredWhereTheNamespaceIsEnclosed) {
  run_cpp_snippet_cases(scope_cases, sizeof scope_cases / sizeof *scope_cases);
}

// What counts is whether the template was used before the redeclaration. Unused, it gives W0520802
// and exit code 1, which "-A" raises to E0520802 and 2. The call f(1, 2) in between turns it into
// E0520803, an error even without "-A".
const a_cpp_snippet_case default_cases[] = {
    {"a default argument added by a redeclaration", "--cpu=qk500",
     "template <class T> void f(T);\ntemplate <class T> void f(T x = 0);\n",
     "t.cpp(2):W0520802:Specifying a default argument when redeclaring an unreferenced function "
     "template is nonstandard\n",
     1, 0},
    {"a default argument added by the definition, in strict mode", "--cpu=qk500 -A",
     "template <class T> void f(T, int);\ntemplate <class T> void f(T x, int y = 0) {}\n",
     "t.cpp(2):E0520802:Specifying a default argument when redeclaring an unreferenced function "
     "template is nonstandard\n",
     2, 0},
    {"a default argument added after the template was used", "--cpu=qk500",
     "template <class T> void f(T, int);\nvoid g() { f(1, 2); }\n"
     "template <class T> void f(T, int y = 0);\n",
     "t.cpp(3):E0520803:Specifying a default argument when redeclaring an already referenced "
     "function template is not allowed\n",
     2, 0},
    {"the defaults of the first declaration, and a definition without any", "--cpu=qk500",
     "template <class T> void f(T, int y = 0);\ntemplate <class T> void f(T x, int y) {}\n"
     "void g() { f(1); }\n",
     "", 0, 1},
};

// The last row is the valid counterpart: the definition does not repeat the default, and f(1)
// still compiles because the first declaration supplies y = 0.
TEST(CppFunctionTemplateChecks, ARedeclarationAddsNoDefaultArgument) {
  run_cpp_snippet_cases(default_cases, sizeof default_cases / sizeof *default_cases);
}

// The error needs three things together: a function that was used, that has no definition, and
// that the template can generate. The last row takes away one at a time: f(double) has a body,
// f(char) is never called, and f(int, int) has two parameters where the template has one.
const a_cpp_snippet_case guiding_cases[] = {
    {"a function used before a template that generates it", "--cpu=qk500 --guiding_decls",
     "void f(int);\nvoid g() { f(1); }\ntemplate <class T> void f(T) {}\n",
     "t.cpp(3):E0520750:Function \"f(int)\" (declared at line 1) was used before its template "
     "was declared\n",
     2, -1},
    {"without guiding declarations", "--cpu=qk500",
     "void f(int);\nvoid g() { f(1); }\ntemplate <class T> void f(T) {}\n", "", 0, 1},
    {"a function defined, one never used, one the template cannot generate",
     "--cpu=qk500 --guiding_decls",
     "void f(double) {}\nvoid f(char);\nvoid f(int, int);\n"
     "void g() { f(1.0); f(1, 2); }\ntemplate <class T> void f(T) {}\n",
     "", 0, -1},
};

// The first two rows have the same source, so the error comes from "--guiding_decls" alone.
// Without that option the plain f(int) and the template's f<int> are separate functions, and the
// earlier call is no conflict.
TEST(CppFunctionTemplateChecks, GuidingDeclarationsUsedBeforeTheirTemplate) {
  run_cpp_snippet_cases(guiding_cases, sizeof guiding_cases / sizeof *guiding_cases);
}

} // namespace
