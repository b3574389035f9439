// Guiding declarations ("guiding_decls"): a plain function declared before a function
// template that gives exactly its type becomes the template's instance, and one declared
// after the template declares the instance (872 when two templates give the type). The
// messages of the link (553, 657, 795) with the option on, none with it off; and programs in
// which the guiding declarations choose the instances that run.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "cpp_snippet_cases.h"
#include "error.h"

namespace {

// Warning 657 at line 2 naming "h" of line 1, as the catalogue gives its text (printed with a
// capital first).
const std::string inline_incompatible_message = [] {
  std::string text = english_error_text(657);
  text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  text.replace(text.find("%nod"), 4, "\"h\" (declared at line 1)");
  return "t.cpp(2):W0520657:" + text + "\n";
}();

#define TWO_TEMPLATES "template <class T> void f(T);\ntemplate <class T> void f(T *);\n"

const a_cpp_snippet_case guiding_cases[] = {
    {"two templates give the type of a declaration after them", "--cpu=qk500 --guiding_decls",
     TWO_TEMPLATES "void f(int *);\n",
     "t.cpp(3):E0520872:Ambiguous guiding declaration -- more than one function template \"f\" "
     "matches type \"void (int *)\"\n",
     2, -1},
    {"without guiding declarations it is a function of its own", "--cpu=qk500",
     TWO_TEMPLATES "void f(int *);\n", "", 0, 1},
    {"one template gives it, the other does not", "--cpu=qk500 --guiding_decls",
     TWO_TEMPLATES "void f(int);\n", "", 0, -1},
    {"an inline function declared before a template that is not inline",
     "--cpu=qk500 --guiding_decls", "inline void h(int);\ntemplate <class T> void h(T) {}\n",
     inline_incompatible_message.c_str(), 1, -1},
    {"the inline function without guiding declarations", "--cpu=qk500",
     "inline void h(int);\ntemplate <class T> void h(T) {}\n", "", 0, 1},
    {"an inline function whose type the template does not give", "--cpu=qk500 --guiding_decls",
     "inline void h(int, int);\ntemplate <class T> void h(T) {}\n", "", 0, -1},
    {"a static function declared before an extern template", "--cpu=qk500 --guiding_decls",
     "static void k(int);\ntemplate <class T> void k(T) {}\nvoid u() { k(1); }\n",
     "t.cpp(1):W0520553:External/internal linkage conflict for function \"k(int)\" (declared at "
     "line 1)\n",
     1, -1},
    {"the static function without guiding declarations is never defined", "--cpu=qk500",
     "static void k(int);\ntemplate <class T> void k(T) {}\nvoid u() { k(1); }\n",
     "t.cpp(1):E0520114:Function \"k\" was referenced but not defined\n", 2, -1},
    {"a function defined before the template, without old specializations",
     "--cpu=qk500 --guiding_decls --no_old_specializations",
     "void f(int) {}\ntemplate <class T> void f(T) {}\n",
     "t.cpp(2):E0520795:Specializing function \"f\" requires \"template<>\" syntax\n", 2, -1},
    {"a function defined after the template, without old specializations",
     "--cpu=qk500 --guiding_decls --no_old_specializations",
     "template <class T> int f(T) { return 1; }\nint f(int) { return 2; }\n",
     "t.cpp(2):E0520795:Specializing function \"f<int>\" requires \"template<>\" syntax\n", 2, -1},
    {"the function defined after the template in strict mode",
     "--cpu=qk500 --guiding_decls --strict",
     "template <class T> int f(T) { return 1; }\nint f(int) { return 2; }\n",
     "t.cpp(2):E0520799:Specializing function \"f<int>\" without \"template<>\" syntax is "
     "nonstandard\n",
     2, -1},
    {"functions of C linkage are no instances",
     "--cpu=qk500 --guiding_decls --no_old_specializations",
     "extern \"C\" void f(int) {}\ntemplate <class T> void f(T) {}\n"
     "extern \"C\" void f(long) {}\nvoid g() { f(1); f(2L); }\n",
     "t.cpp(3):E0520338:More than one instance of overloaded function \"f\" has \"C\" linkage\n", 2,
     0},
    {"old specializations allow both definitions", "--cpu=qk500 --guiding_decls",
     "void f(int) {}\ntemplate <class T> void f(T) {}\nvoid g(long) {}\n"
     "template <class T> void g(T) {}\nvoid g(char) {}\nvoid u() { f(1); g(2L); g('c'); }\n",
     "", 0, -1},
};

TEST(GuidingDeclarations, MessagesWithTheOptionOnAndOff) {
  run_cpp_snippet_cases(guiding_cases, sizeof guiding_cases / sizeof *guiding_cases);
}

// The guided program and the same program with the instances named outright, which g++
// builds: both print the same.
const char guided_program[] =
    "extern \"C\" int printf(const char *, ...);\n"
    "void show(long);\n"
    "template <class T> void show(T x) { printf(\"%d %ld\\n\", (int)sizeof(T), (long)x); }\n"
    "void show(short);\n"
    "template <class T> int pick(T) { return 1; }\n"
    "int pick(double) { return 2; }\n"
    "int main() {\n"
    "  show(7);\n"
    "  show((short)2);\n"
    "  show(3L);\n"
    "  printf(\"%d %d\\n\", pick(1), pick(1.5));\n"
    "  return 0;\n"
    "}\n";

const char instances_named_program[] =
    "extern \"C\" int printf(const char *, ...);\n"
    "template <class T> void show(T x) { printf(\"%d %ld\\n\", (int)sizeof(T), (long)x); }\n"
    "template <class T> int pick(T) { return 1; }\n"
    "template <> int pick<double>(double) { return 2; }\n"
    "int main() {\n"
    "  show<int>(7);\n"
    "  show<short>((short)2);\n"
    "  show<long>(3L);\n"
    "  printf(\"%d %d\\n\", pick<int>(1), pick<double>(1.5));\n"
    "  return 0;\n"
    "}\n";

TEST(GuidingDeclarations, AGuidedProgramRunsWithTheTemplatesInstances) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  const a_gpp_reference &reference = gpp_reference_run(instances_named_program);
  ASSERT_EQ(reference.error, "");
  ASSERT_EQ(reference.output, "4 7\n2 2\n4 3\n1 2\n");
  a_scratch_folder dir(guided_program);
  write_file_text(dir.file("p.cpp"), guided_program);
  int status = -1;
  std::string words =
      "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "'";
  std::string ours = cpp_compile_and_run(dir, words + " --guiding_decls", &status);
  EXPECT_EQ(ours, reference.output) << read_file_text(dir.file("run.err"));
  EXPECT_EQ(status, 0);
  // Without the option the functions declared before and after the template are functions
  // of their own that nothing defines: the program does not link.
  cpp_compile_and_run(dir, words, &status);
  EXPECT_EQ(status, 95) << read_file_text(dir.file("run.err"));
  EXPECT_NE(read_file_text(dir.file("run.err")).find("undefined reference to 'show__Fl'"),
            std::string::npos);
}

} // namespace
