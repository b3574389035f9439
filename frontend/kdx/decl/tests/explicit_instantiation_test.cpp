// Explicit instantiation directives and the instantiation pragmas where this front end's
// rules are its own (g++ accepts an instantiation of an undefined template and refuses
// "extern template" in a class): the scope rules of the directive, an instance that has no
// definition to instantiate, and an explicit specialization named for instantiation; member
// classes of instances and instances of member function templates named by directives; a
// program whose specializations and instantiations name pointer-to-member types.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

TEST(ExplicitInstantiation, DirectivesAndPragmasGiveTheirMessagesAndExitCodes) {
  struct a_case {
    const char *what;
    const char *options;
    const char *source;
    const char *expected; // standard error
    int exit_code;
  };
  const char *const specialized =
      "template <class T> T g(T v) { return v; }\ntemplate <> int g<int>(int v) { return 1; }\n";
  const std::string pragma_on_specialized = std::string(specialized) + "#pragma instantiate int g<int>(int)\n";
  const std::string directive_on_specialized = std::string(specialized) + "template int g<int>(int);\n";
  const a_case cases[] = {
      {"\"extern template\" in a class is taken silently", "",
       "template <class T> struct X { T v; };\nstruct S { extern template class X<int>; int n; };\n"
       "int size() { return sizeof(S); }\n",
       "", 0},
      {"a directive in a class is an error", "",
       "template <class T> struct X { T v; };\nstruct S { template class X<int>; };\n",
       "t.cpp(2):E0520758:Explicit instantiation is not allowed in the current scope\n", 2},
      {"a directive in a class is a warning in Microsoft mode, and is carried out", "--microsoft",
       "template <class T> struct X { T v; };\nstruct S { template class X<int>; template class X<int>; };\n",
       "t.cpp(2):W0520758:Explicit instantiation is not allowed in the current scope\n"
       "t.cpp(2):W0520758:Explicit instantiation is not allowed in the current scope\n"
       "t.cpp(2):E0520760:Class \"X<int>\" explicitly instantiated more than once\n",
       2},
      {"an instance of a template that was never defined", "",
       "template <class T> T g(T v);\ntemplate int g<int>(int);\nint h() { return g(2) + g(3L); }\n",
       "t.cpp(2):E0520489:Function \"g<int>\" cannot be instantiated -- no template definition was "
       "supplied\n",
       2},
      {"the same from a pragma", "",
       "template <class T> T g(T v);\n#pragma instantiate int g<int>(int)\n",
       "t.cpp(2):E0520489:Function \"g<int>\" cannot be instantiated -- no template definition was "
       "supplied\n",
       2},
      {"a pragma naming an explicit specialization: a warning by default", "",
       pragma_on_specialized.c_str(),
       "t.cpp(3):W0520490:Function \"g<int>\" cannot be instantiated -- it has been explicitly "
       "specialized\n",
       1},
      {"the same under \"strict\" is an error", "--strict", pragma_on_specialized.c_str(),
       "t.cpp(3):E0520490:Function \"g<int>\" cannot be instantiated -- it has been explicitly "
       "specialized\n",
       2},
      {"the same under \"strict_warnings\" is a warning", "--strict_warnings",
       pragma_on_specialized.c_str(),
       "t.cpp(3):W0520490:Function \"g<int>\" cannot be instantiated -- it has been explicitly "
       "specialized\n",
       1},
      {"a directive naming an explicit specialization is ignored", "--strict",
       directive_on_specialized.c_str(), "", 0},
      {"member classes of instances, directly and through a namespace; one named again, also "
       "through its instance or the class around it, is 760",
       "",
       "namespace S { template <class T> struct A { struct N { int f() { return 1; } struct M {}; }; int x; }; }\n"
       "template struct S::A<int>::N;\ntemplate struct S::A<int>::N::M;\n"
       "template struct S::A<char>;\ntemplate struct S::A<char>::N;\n"
       "using namespace S;\ntemplate struct A<long>::N::M;\nextern template struct A<short>::N;\n",
       "t.cpp(3):E0520760:Class \"S::A<int>::N::M\" explicitly instantiated more than once\n"
       "t.cpp(5):E0520760:Class \"S::A<char>::N\" explicitly instantiated more than once\n",
       2},
      {"a class key before a data member or a name the instance lacks",
       "",
       "template <class T> struct A { int x; };\ntemplate struct A<int>::x;\ntemplate struct A<int>::Q;\n",
       "t.cpp(2):E0520485:Member \"A<int>::x\" is not an entity that can be instantiated\n"
       "t.cpp(3):E0520020:Identifier \"Q\" is undefined\n",
       2},
      {"a member class named outside the template's namespace", "",
       "namespace S { template <class T> struct A { struct N {}; }; }\n"
       "namespace O { template struct S::A<int>::N; }\n",
       "t.cpp(2):E0520759:Class \"S::A<int>::N\" cannot be explicitly instantiated in the current scope\n",
       2},
      {"instances of member function templates, deduced or with their arguments, also of a set "
       "with a plain function",
       "",
       "template <class T> struct A {\n  template <class U> int h(U u) { return u; }\n"
       "  int o(int) { return 1; }\n  template <class U> int o(U) { return 2; }\n};\n"
       "template int A<int>::h<char>(char);\ntemplate int A<int>::h(long);\n"
       "template int A<int>::o(char);\ntemplate int A<int>::o<short>(short);\n",
       "", 0},
  };
  for (const a_case &c : cases) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), c.source);
    a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 -n ") + c.options + " t.cpp");
    EXPECT_EQ(run.err, c.expected) << c.what;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  }
}

// A return or member type that is a pointer to member ("int S::*") before the name of an
// explicit instantiation or specialization is read as a type, not as a qualified name.
TEST(ExplicitInstantiation, PointersToMembersBeforeTheNameRunAsGppBuildsThem) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(
      "extern \"C\" int printf(const char *, ...);\n"
      "struct S { int m; int n; };\n"
      "template <class T> T S::*first(T) { return 0; }\n"
      "template <> int S::*first(int) { return &S::m; }\n"
      "template <> long S::*first<long>(long) { return 0; }\n"
      "template double S::*first(double);\n"
      "template <class T> struct X { static int S::*p; };\n"
      "template <class T> int S::*X<T>::p = &S::n;\n"
      "template <> int S::*X<char>::p = &S::m;\n"
      "int main() {\n"
      "  S s; s.m = 2; s.n = 3;\n"
      "  printf(\"%d %d %d %d\\n\", s.*first(0), first(0L) == 0, s.*X<int>::p, s.*X<char>::p);\n"
      "  return first(0.0) != 0;\n"
      "}\n");
}

} // namespace
