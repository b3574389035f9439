// Template instances whose definition comes from somewhere other than the template's own
// declaration, and template declarations of less common forms, through qkfront (no "-m"):
// each program must build and run as g++'s build does.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

struct a_template_program {
  const char *what;
  const char *source;
};

void expect_runs_as_gpp(const a_template_program &p) {
  expect_cpp_program_runs_as_gpp(p.source, "", p.what);
  expect_cpp_program_runs_as_gpp(p.source, "--parse_templates", std::string(p.what) + " (--parse_templates)");
}

// A function template declared in the namespace and defined as a friend in a class.
const a_template_program friend_definition_programs[] = {
    {"a friend template of a plain class defines the namespace's template",
     "extern \"C\" int printf(const char *, ...);\n"
     "template <class T> int f(T);\n"
     "template <class T> int f(T, int);\n"
     "class C {\n"
     "  template <class T> friend int f(T) { C c; c.i = 3; return c.i + (int)sizeof(T); }\n"
     "  int i;\n"
     "public:\n"
     "  C() : i(41) {}\n"
     "  int g() { return f(3.0); }\n"
     "  int own() const { return i; }\n"
     "};\n"
     "int main() { C c; printf(\"%d %d %d\\n\", f(7), c.g(), f(c) + c.own()); return 0; }\n"},
    {"a friend template of a class template's instance, its body naming the instance",
     "extern \"C\" int printf(const char *, ...);\n"
     "template <class U> int h(U);\n"
     "template <class V> class D {\n"
     "  template <class U> friend int h(U u) { D<V> d; d.i = (int)u; return d.i * (int)sizeof(V); }\n"
     "  int i;\n"
     "public:\n"
     "  int g() { return h(4); }\n"
     "};\n"
     "int main() { int early = h(5L); D<short> d; printf(\"%d %d\\n\", early, d.g()); return 0; }\n"},
    {"a friend template in a namespace's class defines that namespace's template",
     "extern \"C\" int printf(const char *, ...);\n"
     "namespace N {\n"
     "template <class T> int k(T);\n"
     "struct E { template <class T> friend int k(T) { return sizeof(T); } };\n"
     "}\n"
     "int main() { printf(\"%d %d\\n\", N::k('a'), N::k(2.0)); return 0; }\n"},
};

TEST(TemplateInstanceSources, NamespaceTemplatesDefinedAsFriendsInAClassRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  for (const a_template_program &p : friend_definition_programs)
    expect_runs_as_gpp(p);
}

// "template <> template <class U> int A<char>::f(U);": the specialized member template of
// one instance declared, used, and defined only at the end of the source.
TEST(TemplateInstanceSources, MemberTemplateSpecializedForAnInstanceAndDefinedAfterItsUseRunsAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_runs_as_gpp({"a member template specialized for an instance, defined after its use",
                      "extern \"C\" int printf(const char *, ...);\n"
                      "template <class T> struct A {\n"
                      "  template <class U> int f(U) { return 42; }\n"
                      "  template <class U> int g(U u);\n"
                      "};\n"
                      "template <class T> template <class U> int A<T>::g(U u) { return (int)u; }\n"
                      "template <> template <class U> int A<char>::f(U);\n"
                      "template <> template <class U> int A<char>::g(U u);\n"
                      "template <> template <class U> int A<double>::f(U) { return 24; }\n"
                      "int main() {\n"
                      "  A<int> ai; A<double> ad; A<char> ac;\n"
                      "  printf(\"%d %d %d %d %d\\n\", ai.f(0), ad.f(0), ac.f(0), ac.f('x'), ac.g(5) + ai.g(1));\n"
                      "  return 0;\n"
                      "}\n"
                      "template <> template <class U> int A<char>::f(U) { return 30 + (int)sizeof(U); }\n"
                      "template <> template <class U> int A<char>::g(U u) { return 100 * (int)u; }\n"});
}

} // namespace
