// A variable named by a template-id ("int f<int>;", "int A<int>;"): 891 at the name, and the
// name declares nothing. A function template's name with a parameter list after its argument
// list is still read as a routine's declarator, and a comparison is still a comparison.
#include <gtest/gtest.h>

#include "cpp_snippet_cases.h"

namespace {

// Holds the text after the position, closing newline included, so one constant serves cases that
// expect the refusal on different lines.
const char *const template_id_891 =
    "E0520891:An explicit template argument list is not allowed on this declaration\n";

// Puts the position in front of a message: at_line(2, template_id_891) gives "t.cpp(2):E0520891:An
// explicit ...". The position has a line and no column.
std::string at_line(int line, const char *message) {
  return "t.cpp(" + std::to_string(line) + "):" + message;
}

TEST(TemplateIdVariableName, IsRefusedWith891) {
  // Named strings, not temporaries: the c_str() pointers in the table must stay valid until the
  // cases have run.
  const std::string one = at_line(2, template_id_891);
  const std::string block = at_line(3, template_id_891);
  const a_cpp_snippet_case cases[] = {
      {"a function template's name at file scope", "--cpu=qk500",
       "template <class T> void f(T);\nint f<int>;\n", one.c_str(), 2, 0},
      {"with extern", "--cpu=qk500", "template <class T> void f(T);\nextern int f<int>;\n",
       one.c_str(), 2, 0},
      {"with an initializer and a second declarator", "--cpu=qk500",
       "template <class T> void f(T);\nint f<int> = 1, y;\nint *p = &y;\n", one.c_str(), 2, 0},
      {"two arguments, one of them a parenthesized comparison", "--cpu=qk500",
       "template <class T, int N> void f(T);\nint f<int, (1 > 2)>;\n", one.c_str(), 2, 0},
      {"a template of a namespace named through a using-declaration", "--cpu=qk500",
       "namespace N { template <class T> void f(T); }\nusing N::f; int f<int>;\n", one.c_str(),
       2, 0},
      {"an overload set that holds a function template", "--cpu=qk500",
       "template <class T> void f(T);\nvoid f(int); int f<char>;\n", one.c_str(), 2, 0},
      {"a class template's instance name", "--cpu=qk500",
       "template <class T> struct A {};\nint A<int> = 5;\n", one.c_str(), 2, 0},
      {"in a block", "--cpu=qk500",
       "template <class T> void f(T);\nvoid g() {\n  int f<int>;\n}\n", block.c_str(), 2, 0},
      {"a class template's instance name in a block", "--cpu=qk500",
       "template <class T> struct A {};\nvoid g() {\n  int A<int>;\n}\n", block.c_str(), 2, 0},
      {"in a condition", "--cpu=qk500",
       "template <class T> void f(T);\nvoid g() {\n  if (int f<int> = 1) {}\n}\n",
       block.c_str(), 2, 0},
  };
  run_cpp_snippet_cases(cases, sizeof cases / sizeof *cases);
}

TEST(TemplateIdVariableName, OtherUsesOfTheAngleBracketStayAsTheyWere) {
  const a_cpp_snippet_case cases[] = {
      {"an explicit specialization and a call with explicit arguments", "--cpu=qk500",
       "template <class T> void f(T) {}\ntemplate <> void f<int>(int) {}\n"
       "int main() { f<int>(1); int x = 1 < 2; return x; }\n",
       "", 0, 1},
      {"a variable compared after its declarator", "--cpu=qk500",
       "int g;\nint h = g < 1;\n", "", 0, 1},
      {"a variable of a class instance type", "--cpu=qk500",
       "template <class T> struct A {};\nA<int> a;\nvoid g() { A<char> b; (void)b; }\n", "", 0,
       1},
      {"an argument list left open is no template-id", "--cpu=qk500",
       "template <class T> void f(T);\nint f<int;\n",
       "t.cpp(2):E0520147:Declaration is incompatible with function template \"f\" (declared at "
       "line 1)\nt.cpp(2):E0520065:Expected a \";\"\n",
       2, 0},
  };
  run_cpp_snippet_cases(cases, sizeof cases / sizeof *cases);
}

} // namespace
