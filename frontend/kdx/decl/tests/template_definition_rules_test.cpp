// Template definitions and their uses that C++98 settles: the bound that a static data
// member's definition outside its class gives (also of a class template's member), a
// template parameter named after a class key ("friend class T;") and partial
// specializations declared before they are defined.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

const char *const static_member_bound_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "template <class T> struct A { static T n[]; static int m[]; };\n"
    "template <class T> T A<T>::n[] = {1, 2, 3};\n"
    "template <class T> int A<T>::m[5] = {4, 5};\n"
    "struct S { static int p[]; static char q[]; };\n"
    "int S::p[4];\n"
    "char S::q[6] = \"ab\";\n"
    "int sizes() { return sizeof A<short>::n + sizeof A<int>::m; }\n"
    "int main() {\n"
    "  printf(\"%d %d %d %d %d\\n\", (int)sizeof A<int>::n, (int)sizeof A<char>::m, sizes(),\n"
    "         (int)sizeof S::p, (int)sizeof S::q);\n"
    "  printf(\"%d %d %d\\n\", A<int>::n[2], A<char>::m[1] + A<char>::m[4], S::q[1]);\n"
    "  return 0;\n"
    "}\n";

TEST(TemplateDefinitionRules, StaticArrayMembersTakeTheBoundOfTheirDefinitionAsInGppBuild) {
  expect_cpp_program_runs_as_gpp(static_member_bound_program, "", "static array member bounds");
}

const char *const befriended_parameter_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "template <class T> class Box { friend class T; int secret; public: Box() : secret(7) {} };\n"
    "struct Key { int open(Box<Key> &b) { return b.secret; } };\n"
    "template <class T> struct A { int v; A() : v(1) {} };\n"
    "template <class T> struct A<T *>;\n"
    "template <class T> struct A<T *> { int v; A() : v(2) {} };\n"
    "template <template <class> class X> struct Use { X<int> a; X<int *> b; };\n"
    "int main() {\n"
    "  Box<Key> b;\n"
    "  Use<A> u;\n"
    "  printf(\"%d %d %d\\n\", Key().open(b), u.a.v, u.b.v);\n"
    "  return 0;\n"
    "}\n";

// g++ refuses "friend class T;" (794 is a warning here): the output is the one the program
// means.
TEST(TemplateDefinitionRules, AClassTemplateBefriendsTheClassItsParameterNames) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "the C++ run tools are not installed";
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), befriended_parameter_program);
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
  EXPECT_EQ(run.err, "t.cpp(2):W0520794:Template parameter \"T\" may not be used in an elaborated "
                     "type specifier\n"
                     "          Instantiation of class \"Box<Key>\" at line 3\n");
  EXPECT_EQ(run.exit_code, 1);
  int status = 0;
  std::string out = cpp_compile_and_run(
      dir, "'" + qk_bin_dir() + "' '" + dir.file("t.cpp") + "' '" + dir.file("ours") + "'", &status);
  EXPECT_EQ(out, "7 1 2\n") << read_file_text(dir.file("run.err"));
  EXPECT_EQ(status, 0);
}

TEST(TemplateDefinitionRules, ATemplateParameterAfterAClassKeyIsAnErrorInStrictMode) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), "template <class T> class A { friend class T; };\n"
                                     "template <class T> struct B { class T *p; };\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n --strict t.cpp");
  EXPECT_EQ(run.err, "t.cpp(1):E0520794:Template parameter \"T\" may not be used in an elaborated "
                     "type specifier\n"
                     "t.cpp(2):E0520794:Template parameter \"T\" may not be used in an elaborated "
                     "type specifier\n");
  EXPECT_EQ(run.exit_code, 2);
}

// A class template's static member initialized outside the class has its value only in
// the instance's definition, which is made after the unit's last declaration: it is no
// constant where it is used (g++ takes it); one initialized in the class is.
TEST(TemplateDefinitionRules, StaticConstMemberOfAClassTemplateInitializedOutsideIsNoConstant) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"),
                  "template <class T> struct A { static const int n; static const int k = 2; };\n"
                  "template <class T> const int A<T>::n = 3;\nint a[A<int>::k];\nint b[A<int>::n];\n"
                  "int c = A<char>::n;\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
  EXPECT_EQ(run.err, "t.cpp(4):E0520028:Expression must have a constant value\n");
  EXPECT_EQ(run.exit_code, 2);
}

} // namespace
