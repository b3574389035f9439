// Choosing among many partial specializations of one class template: those naming a class
// outright in an argument are looked up by that class, the others tried in turn; the choice,
// the ambiguity messages and the redefinition found must be as when every one is tried.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Specializations naming a class in either argument, const-qualified, under a pointer
// pattern, as an instance's argument, declared before defined, beside an open one and an
// explicit specialization; arguments through a typedef and qualified.
const char *const class_argument_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct K0 {}; struct K1 {}; struct K2 {}; struct K3 {};\n"
    "template <class T> struct W {};\n"
    "typedef K2 Alias2;\n"
    "template <class A, class B> struct P { enum { v = 0 }; };\n"
    "template <class A> struct P<A, K0> { enum { v = 1 }; };\n"
    "template <class B> struct P<K1, B> { enum { v = 2 }; };\n"
    "template <class A> struct P<A, const K1> { enum { v = 3 }; };\n"
    "template <class A> struct P<A *, K2> { enum { v = 4 }; };\n"
    "template <class A> struct P<A, K2> { enum { v = 5 }; };\n"
    "template <class A> struct P<A, W<K3> > { enum { v = 6 }; };\n"
    "template <class A> struct P<A, K3>;\n"
    "template <class A, class B> struct P<A, B *> { enum { v = 7 }; };\n"
    "template <class A> struct P<A, K3> { enum { v = 8 }; };\n"
    "template <> struct P<K3, K3> { enum { v = 9 }; };\n"
    "int main() {\n"
    "  printf(\"%d %d %d %d\\n\", (int)P<int, K0>::v, (int)P<K1, int>::v, (int)P<char, const K1>::v, (int)P<char, K1>::v);\n"
    "  printf(\"%d %d %d %d\\n\", (int)P<int *, Alias2>::v, (int)P<int, Alias2>::v, (int)P<int, const K2>::v, (int)P<int, W<K3> >::v);\n"
    "  printf(\"%d %d %d %d\\n\", (int)P<int, K3 *>::v, (int)P<int, K3>::v, (int)P<K3, K3>::v, (int)P<K2, K0 *>::v);\n"
    "  return 0;\n"
    "}\n";

TEST(PartialSpecializationChoice, SpecializationsNamingClassesChooseAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(class_argument_program, "", "partial specializations naming classes");
}

TEST(PartialSpecializationChoice, AmbiguityAndRedefinitionAmongClassNamingSpecializations) {
  expect_cpp_snippet("838 between one naming K second and one naming K or L first; 247",
                     "struct K {}; struct L {};\n"
                     "template <class A, class B> struct P {};\n"
                     "template <class A> struct P<A, K> { int a; };\n"
                     "template <class B> struct P<K, B> { int b; };\n"
                     "template <class A> struct P<L, A> { int c; };\n"
                     "template <class A> struct P<A, K> { int d; };\n"
                     "P<K, K> x;\n"
                     "P<L, K> y;\n",
                     "t.cpp(6):E0520247:Class template \"P<A, K>\" has already been defined\n"
                     "t.cpp(7):E0520838:More than one partial specialization matches the template "
                     "argument list of class \"P<K, K>\"\n"
                     "            \"P<K, B>\"\n"
                     "            \"P<A, K>\"\n"
                     "t.cpp(8):E0520838:More than one partial specialization matches the template "
                     "argument list of class \"P<L, K>\"\n"
                     "            \"P<L, A>\"\n"
                     "            \"P<A, K>\"\n",
                     2);
}

} // namespace
