// Names bound where templates are defined ("dep_name") in definitions that are not read as
// prototypes for their messages: function templates, class templates and members defined
// outside whose bodies name what the parameters' stand-ins do not give ("typename T::type",
// "T::s()") or that have template template parameters. A call or an operator whose operands
// name no parameter keeps the function chosen at the definition, also against a better one
// that argument-dependent lookup would find later; a call whose operands name a parameter
// still looks where the instance is made. g++ -std=c++98 binds them alike.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Each later overload of h and operator+ matches the calls better than the one declared
// before the templates.
const char independent_calls[] =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct X {}; void h(X, double) { printf(\"h double\\n\"); }\n"
    "X operator+(X a, double) { printf(\"+ double\\n\"); return a; }\n"
    "template <class T> void f1(T) { h(X(), 1); X() + 1; }\n"
    "template <class T> void f2(T) { typename T::type x = 0; h(X(), 1); X() + 1; (void)x; }\n"
    "template <class T> struct A { void m() { typename T::type y = 0; h(X(), 2); X() + 1; (void)y; "
    "} void n(); };\n"
    "template <class T> void A<T>::n() { typename T::type y = 0; h(X(), 3); X() + 1; (void)y; }\n"
    "template <class T> struct C { void m() { h(X(), 4); X() + 1; } };\n"
    "template <class T, template <class> class TT> void tt(T) { h(X(), 5); X() + 1; }\n"
    "void h(X, int) { printf(\"h int\\n\"); }\n"
    "X operator+(X a, int) { printf(\"+ int\\n\"); return a; }\n"
    "struct S { typedef int type; };\n"
    "int main() { printf(\"f1\\n\"); f1(1); printf(\"f2\\n\"); f2(S()); A<S> a; "
    "printf(\"A::m\\n\"); a.m(); printf(\"A::n\\n\"); a.n(); C<int> c; printf(\"C::m\\n\"); c.m(); "
    "printf(\"tt\\n\"); tt<int, C>(1); return 0; }\n";

TEST(DependentNameBindingOfUnreadDefinitions,
     IndependentCallsAndOperatorsKeepTheDefinitionsChoice) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  expect_cpp_program_runs_as_gpp(independent_calls, " --dep_name", "independent calls");
}

const char dependent_calls[] =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct X {};\n"
    "void h(X, double) { printf(\"h double\\n\"); }\n"
    "namespace N { struct Y {}; }\n"
    "template <class T> void f(T t) { typename T::type y; k(y); h(t.x, 1); h(X(), 1); }\n"
    "template <class T> struct A { void m() { typename T::type y; k(y); h(X(), 2); } void n(); };\n"
    "template <class T> void A<T>::n() { typename T::type y; k(y); T::s(); h(X(), 3); }\n"
    "namespace N { void k(Y) { printf(\"k N\\n\"); } }\n"
    "void h(X, int) { printf(\"h int\\n\"); }\n"
    "struct S { typedef N::Y type; X x; static void s() { printf(\"s\\n\"); } };\n"
    "int main() { f(S()); A<S> a; a.m(); a.n(); return 0; }\n";

TEST(DependentNameBindingOfUnreadDefinitions, CallsNamingAParameterLookWhereTheInstanceIsMade) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  expect_cpp_program_runs_as_gpp(dependent_calls, " --dep_name", "dependent calls");
}

} // namespace
