// The browse file's lines of C++ class members: member functions and data members by their
// access ("func_public", "var_protected", ...), a definition in the class body also as
// "cpp_func_def", one outside it as "c_func" and "cpp_func_def"; the words filter the lines.
#include <gtest/gtest.h>

#include <string>

#include "browse_run.h"

namespace {

const char class_source[] = "class A {\npublic:\n  void pub();\n  int inl() { return 1; }\n  static int sd;\n"
                            "protected:\n  void prot();\n  int pf;\nprivate:\n  void priv();\n  int xf;\n};\n"
                            "void A::pub() {}\nint A::sd = 0;\n";

std::string browse_lines(const std::string &kinds) { return browse_lines_of(class_source, kinds); }

TEST(BrowseMembers, MemberLinesCarryTheirAccessAndDefinitions) {
  EXPECT_EQ(browse_lines("var_private,var_protected,var_public,cpp_func_decl,cpp_func_def,func_private,"
                         "func_protected,func_public,c_func"),
            "version=1.0\n"
            "class=1,\"A\"\n"
            "func_public=3,\"void pub()\"\n"
            "func_public=4,\"int inl()\"\n"
            "cpp_func_def=4,\"int inl()\"\n"
            "var_public=5,\"sd\"\n"
            "func_protected=7,\"void prot()\"\n"
            "var_protected=8,\"pf\"\n"
            "func_private=10,\"void priv()\"\n"
            "var_private=11,\"xf\"\n"
            "endclass\n"
            "c_func=13,\"void pub()\"\n"
            "cpp_func_def=13,\"void pub()\"\n"
            "var_public=14,\"sd\"\n"
            "endfile\n");
}

TEST(BrowseMembers, WordsSelectTheirLinesAndVarTakesDefinitionsAndFields) {
  EXPECT_EQ(browse_lines("func_private,var"),
            "version=1.0\n"
            "class=1,\"A\"\n"
            "var=8,\"pf\"\n"
            "func_private=10,\"void priv()\"\n"
            "var=11,\"xf\"\n"
            "endclass\n"
            "var=14,\"sd\"\n"
            "endfile\n");
}

} // namespace
