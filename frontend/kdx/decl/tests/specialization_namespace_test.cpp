// The first explicit specialization of a namespace's function template outside that
// namespace: refused in strict mode (a warning under "--strict_warnings"), accepted otherwise.
#include <gtest/gtest.h>

#include "cpp_snippet_cases.h"

namespace {

const char *const outside_namespace =
    "namespace N { template <class T> void g(T); }\ntemplate <> void N::g<int>(int);\n";

TEST(FunctionSpecializationNamespace, StrictModesReportTheFirstOneOutsideTheNamespace) {
  const char *const message =
      "The initial explicit specialization of function template \"N::g\" must be declared in the "
      "namespace containing the template\n";
  const std::string error = std::string("t.cpp(2):E0521204:") + message;
  const std::string warning = std::string("t.cpp(2):W0521204:") + message;
  const a_cpp_snippet_case cases[] = {
      {"strict", "--cpu=qk500 --strict", outside_namespace, error.c_str(), 2, 0},
      {"strict warnings", "--cpu=qk500 --strict_warnings", outside_namespace, warning.c_str(), 1, -1},
      // Only the template's first explicit specialization is placed.
      {"after one in the namespace", "--cpu=qk500 --strict",
       "namespace N { template <class T> void g(T); template <> void g<int>(int); }\n"
       "template <> void N::g<int>(int) {}\ntemplate <> void N::g<char>(char);\n",
       "", 0, -1},
      {"in the namespace", "--cpu=qk500 --strict",
       "namespace N { template <class T> void g(T); }\nnamespace N { template <> void g<int>(int); }\n",
       "", 0, 1},
      {"a global template", "--cpu=qk500 --strict",
       "template <class T> void g(T);\ntemplate <> void g<int>(int);\n", "", 0, 1},
      // Without a strict mode the placement is not checked (g++ refuses it).
      {"no strict mode", "--cpu=qk500", outside_namespace, "", 0, -1},
  };
  run_cpp_snippet_cases(cases, sizeof cases / sizeof *cases);
}

} // namespace
