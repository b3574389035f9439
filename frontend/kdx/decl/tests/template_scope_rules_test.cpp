// Where templates may be specialized, defined and redeclared through a qualified name: an
// explicit specialization from a scope that does not enclose its template's namespace
// (503), a class template redeclared or defined through its namespace's name (755, 551),
// a member template that is neither a class nor a function (787),
// named so from inside that namespace (756) or through a using-declaration (1009), and a
// dll attribute on a class template (1387 before Microsoft version 1300, else its
// instances take it). Rows that g++ judges alike are checked against it too.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// One row of the table: a source text, how to run it and the outcome wanted. Apart from
// gpp_switches no string here may be null, because the tests join them to a std::string, compare
// them with one or print them; a row without options therefore holds "".
struct a_template_scope_case {
  const char *what;
  const char *source;   // t.cpp
  // The whole text, final newline included, so "" demands silence. The number in t.cpp(2) counts
  // the newlines inside source, and a line added to a source moves it.
  const char *expected; // standard error
  // Agrees with the letter in expected: 0 where nothing is printed, 1 for a W message, 2 for an E
  // message.
  int exit_code;
  const char *options;
  // The row that specializes N::A and N::f from file scope asks for -std=c++11, since C++11 lets
  // an enclosing namespace do this while C++98 wants the template's own namespace.
  const char *gpp_switches; // null: g++ has no such rule; else g++ accepts exactly the rows
                            // that exit with 0 or 1
};

const a_template_scope_case template_scope_cases[] = {
    {"an explicit specialization of a function template from another namespace",
     "namespace N { template <class T> void f(T); }\nnamespace M { template <> void N::f(int) {} }\n",
     "t.cpp(2):E0520503:Function \"N::f<int>\" cannot be specialized in the current scope\n", 2, "", ""},
    {"an explicit specialization declared alone, of a file-scope template, inside a namespace",
     "template <class T> void f(T);\nnamespace M { template <> void f(int); }\n",
     "t.cpp(2):E0520503:Function \"f<int>\" cannot be specialized in the current scope\n", 2, "", ""},
    {"an explicit specialization of a class template from another namespace",
     "namespace N { template <class T> struct A {}; }\nnamespace M { template <> struct N::A<int> {}; }\n",
     "t.cpp(2):E0520503:Class template \"N::A\" cannot be specialized in the current scope\n", 2, "",
     ""},
    {"explicit specializations in the template's namespace and in the scope around it",
     "namespace N { template <class T> struct A {}; template <class T> int f(T) { return 0; } }\n"
     "template <> struct N::A<int> { int i; };\ntemplate <> int N::f(int) { return 1; }\n"
     "namespace N { template <> struct A<char> { int c; }; template <> int f(char) { return 2; } }\n"
     "int x = N::A<int>().i + N::A<char>().c + N::f(1) + N::f('2');\n",
     "", 0, "", "-std=c++11"},
    {"a class template defined through its namespace's name from a namespace beside it",
     "namespace N { template <class T> struct A; }\nnamespace M { template <class T> struct N::A {}; }\n",
     "t.cpp(2):E0520551:Class template \"N::A\" cannot be defined in the current scope\n", 2, "", ""},
    {"a class template redeclared through its namespace's name",
     "namespace N { template <class T> struct A; }\ntemplate <class T> struct N::A;\n",
     "t.cpp(2):E0520755:Class template \"N::A\" may not be redeclared in the current scope\n", 2, "",
     ""},
    {"a class template named through its own namespace inside that namespace",
     "namespace N { template <class T> struct A; template <class T> struct N::A {}; }\n",
     "t.cpp(1):E0520756:Qualified name is not allowed in namespace member declaration\n", 2, "", ""},
    {"class templates defined through their namespaces' names from scopes around them",
     "namespace N { template <class T> struct A; namespace I { template <class T> struct B; } }\n"
     "template <class T> struct N::A { T t; };\n"
     "namespace N { template <class T> struct I::B { T u; }; }\n"
     "N::A<int> a;\nN::I::B<char> b;\nint y = a.t + b.u;\n",
     "", 0, "", ""},
    {"a class template defined through the name a using-declaration gives",
     "namespace N { template <class T> struct A; }\nnamespace M { using N::A; }\n"
     "template <class T> struct M::A {};\n",
     "t.cpp(3):E0521009:Class template \"N::A\" is not an entity that can be defined\n", 2, "",
     nullptr},
    {"a member template that declares a data member",
     "struct S { template <class T> int x; };\n",
     "t.cpp(1):E0520787:Not a valid member class or function template declaration\n", 2, "", ""},
    {"member templates of a class that are functions and classes",
     "struct S { template <class T> int f(T) { return 1; } template <class T> struct N { T t; }; };\n"
     "int y = S().f(2) + S::N<int>().t;\n",
     "", 0, "", ""},
    {"a template at namespace scope that declares a variable",
     "template <class T> int x;\n",
     "t.cpp(1):E0520457:\"x\" is not a function or static data member\n", 2, "", nullptr},
    {"a dll attribute on a class template before Microsoft version 1300 is dropped",
     "template <class T> class __declspec(dllimport) A { public: __declspec(dllexport) void f(); };\n"
     "A<int> a;\n",
     "t.cpp(1):W0521387:Dllexport and dllimport are ignored on class templates\n", 1,
     "--microsoft --microsoft_version=1200", nullptr},
    {"from Microsoft version 1300 a class template's instances take its dll attribute",
     "template <class T> class __declspec(dllimport) A { public: __declspec(dllexport) void f(); };\n"
     "A<int> a;\n",
     "t.cpp(1):E0521393:A member of a dllimport or dllexport class may not have its own dllimport or "
     "dllexport attribute\n"
     "          Instantiation of class \"A<int>\" at line 2\n",
     2, "--microsoft --microsoft_version=1300", nullptr},
};

TEST(TemplateScopeRules, DeclarationsGiveTheirMessagesAndExitCodes) {
  for (const a_template_scope_case &c : template_scope_cases) {
    // Declared inside the loop, so each row works in a folder object of its own.
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), c.source);
    // The name t.cpp must stay as it is, because the expected messages begin with it. The spaces
    // around c.options keep it apart from its neighbours; an empty one just leaves two spaces
    // together.
    a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 -n ") + c.options + " t.cpp");
    // An EXPECT rather than an ASSERT, so a failing row does not keep the later ones from running.
    EXPECT_EQ(run.err, c.expected) << c.what << "\n" << c.source;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  }
}

// Compares acceptance alone, not message texts: exit codes 0 and 1 count as accepted, 2 as
// refused. A row that expects 503 with exit code 2 thus needs g++ to reject the same source.
TEST(TemplateScopeRules, GppJudgesTheAgreeingRowsAlike) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // Rows with a null gpp_switches must be passed over before the call. The front end's own options
  // are not handed to g++, which is why the rows that need Microsoft mode are among those left
  // out.
  for (const a_template_scope_case &c : template_scope_cases)
    if (c.gpp_switches != nullptr)
      EXPECT_EQ(gpp_accepts(c.source, c.gpp_switches), c.exit_code <= 1) << c.what << "\n" << c.source;
}

} // namespace
