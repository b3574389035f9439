// End-of-scope checks of C++ routines that cannot be defined in another unit: an extern
// inline routine used and never defined (821), and the member routines of a class in an
// unnamed namespace (1380 for one used, or virtual, without a definition; 177 for one never
// used); the variables of an unnamed namespace count as members of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

struct an_unnamed_scope_case {
  const char *name;
  a_message_case run;
  bool gpp_diagnoses; // g++-12 -std=c++98 -fsyntax-only -Wall reports the source at all
};

const an_unnamed_scope_case unnamed_scope_cases[] = {
    {"ExternInlineUsedAndNeverDefinedIs821",
     {"", "extern inline void f();\nnamespace N { extern inline int k(); }\nint main() { f(); return N::k(); }\n",
      "t.cpp(1):E0520821:Extern inline function \"f\" was referenced but not defined\n"
      "t.cpp(2):E0520821:Extern inline function \"N::k\" was referenced but not defined\n",
      2},
     true},
    {"ExternInlineUsedAndNeverDefinedWarnsInMicrosoftMode",
     {"--microsoft", "extern inline void f();\nint main() { f(); return 0; }\n",
      "t.cpp(1):W0520821:Extern inline function \"f\" was referenced but not defined\n", 1},
     true},
    {"ExternInlineDefinedLaterIsSilentAndOneNeverUsedIs177",
     {"", "extern inline int f();\nextern inline int g();\nint main() { return f(); }\ninline int f() { return 0; }\n",
      "t.cpp(2):W0520177:Function \"g\" was declared but never referenced\n", 1},
     false},
    // The class is used: a used member without a definition is a discretionary error.
    {"UsedMemberOfAnUnnamedClassWithoutDefinitionIs1380",
     {"", "namespace {\nstruct A { void used(); virtual ~A(); A() {} };\n}\nint main() { A a; a.used(); return 0; }\n",
      "t.cpp(2):E0521380:Virtual function \"A::used\" was not defined (and cannot be defined elsewhere because it is a member of an unnamed namespace)\n"
      "t.cpp(2):E0521380:Virtual function \"A::~A\" was not defined (and cannot be defined elsewhere because it is a member of an unnamed namespace)\n",
      2},
     false},
    // The class is not used: an undefined virtual function is a remark; unused members that
    // are not virtual are 177; a pure virtual function needs no definition.
    {"MembersOfAnUnusedUnnamedClass",
     {"--remarks",
      "namespace {\nstruct A { void f() {} int g(); virtual void v(); virtual void p() = 0; };\n}\n"
      "int main() { return 0; }\n",
      "t.cpp(2):W0520177:Function \"A::f\" was declared but never referenced\n"
      "t.cpp(2):W0520177:Function \"A::g\" was declared but never referenced\n"
      "t.cpp(2):M0521380:Virtual function \"A::v\" was not defined (and cannot be defined elsewhere because it is a member of an unnamed namespace)\n",
      1},
     false},
    {"UndefinedVirtualOfAnUnusedUnnamedClassIsAnErrorUnderStrict",
     {"--strict", "namespace { struct A { virtual void v(); }; }\nint main() { return 0; }\n",
      "t.cpp(1):E0521380:Virtual function \"A::v\" was not defined (and cannot be defined elsewhere because it is a member of an unnamed namespace)\n",
      2},
     false},
    {"PureVirtualCalledThroughItsBaseNeedsNoDefinition",
     {"", "namespace {\nstruct I { virtual void f() = 0; };\nstruct D : I { void f() {} };\n"
          "void call(I &i) { i.f(); }\n}\nint main() { D d; call(d); return 0; }\n",
      "", 0},
     false},
    {"UnusedVariableOfAnUnnamedNamespaceIs177",
     {"", "namespace { int unused_var; int used_var; }\nint main() { return used_var; }\n",
      "t.cpp(1):W0520177:Variable \"unused_var\" was declared but never referenced\n", 1},
     false},
};

class UnnamedScopeChecks : public ::testing::TestWithParam<an_unnamed_scope_case> {};

TEST_P(UnnamedScopeChecks, GiveTheirMessages) {
  const an_unnamed_scope_case &c = GetParam();
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), c.run.source);
  a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 -n ") + c.run.options + " t.cpp");
  EXPECT_EQ(run.err, c.run.expected);
  EXPECT_EQ(run.exit_code, c.run.exit_code);
  if (!gpp_installed())
    return;
  std::string gpp = "cd '" + dir.path() + "' && g++-12 -std=c++98 -fsyntax-only -Wall t.cpp >gpp.txt 2>&1";
  (void)std::system(gpp.c_str());
  std::string out = read_file_text(dir.file("gpp.txt"));
  EXPECT_EQ(out.find("t.cpp:") != std::string::npos, c.gpp_diagnoses) << out;
}

INSTANTIATE_TEST_SUITE_P(Cplusplus, UnnamedScopeChecks, ::testing::ValuesIn(unnamed_scope_cases),
                         [](const ::testing::TestParamInfo<an_unnamed_scope_case> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
