// Template declarations and instances through qkfront: storage classes before a class
// template's key, friend class templates defined in a class, templates in extern "C" blocks,
// "export" where exported templates are off or in an unnamed namespace, non-static data
// members defined outside their class template, function template defaults that need their
// own instance, and instances whose declaration declares no function. Rows that g++
// -std=c++98 has a rule for are checked against it too.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// A row is filled by position from braces, so the order of the fields is part of the table's
// format: a new field has to go at the end or into every row. The pointers refer to string
// literals, which live as long as the program, so nothing here is owned or freed.
struct a_template_rule_case {
  const char *what;
  const char *source;   // t.cpp
  // Messages stand in the order in which they are expected, each ending in a newline. An empty
  // string means that the row must be accepted without a message.
  const char *expected; // standard error
  // The rows keep one scale: 0 where no message is expected, 1 where there is only a warning (a W
  // before the number), and 2 as soon as one message is an error (an E). The comparison with g++
  // relies on this, since it takes 0 and 1 as accepted.
  int exit_code;
  // Extra options for the front end, an empty string where the row needs none. They are not given
  // to g++, which sees the source alone.
  const char *options;
  // False only leaves the row out of the comparison; it does not check that g++ disagrees. It is
  // for rows whose outcome hangs on a mode or an extension, such as "--microsoft" or exported
  // templates. A row may have options and still be true, as the extern "C" row with "--strict" is.
  bool gpp_agrees; // g++ accepts exactly the rows that exit with 0 or 1
};

// The number in a message is counted from the newlines in the source, not from the literals it is
// split into. In the first row three newlines come before "register", hence t.cpp(4). Several rows
// also use the declaration after its error: Q<int> and q.v give no message of their own, which
// shows that the template was still declared once the bad specifier was skipped. Adding or
// removing a newline in a source means renumbering its messages.
const a_template_rule_case template_rule_cases[] = {
    {"typedef, auto and register before a class template's key are refused and skipped",
     "template <class T> typedef class Q { public: T v; };\nQ<int> q;\nint k = q.v;\n"
     "template <class T> register struct S { };\nS<char> s;\n",
     "t.cpp(1):E0520935:\"typedef\" may not be specified here\n"
     "t.cpp(4):E0520481:Invalid storage class for a template declaration\n",
     2, "", true},
    {"const and inline before a class template's key are refused and skipped",
     "template <class T> const struct A { T v; };\ntemplate <class T> inline class B { T v; };\n"
     "A<int> a;\nB<char> b;\n",
     "t.cpp(1):E0521014:Invalid specifier in class template declaration\n"
     "t.cpp(2):E0521014:Invalid specifier in class template declaration\n",
     2, "", true},
    // g++ takes variable templates in C++98 too, as an extension.
    {"variables declared as templates",
     "template <class T> int x;\ntemplate <class T> int y = 2;\n",
     "t.cpp(1):E0520457:\"x\" is not a function or static data member\n"
     "t.cpp(2):E0520457:\"y\" is not a function or static data member\n",
     2, "", false},
    {"a function template whose body the source ends in", "template <class T> void f() { int a;\n",
     "t.cpp(1):E0520658:Closing brace of template definition not found\n", 2, "", true},
    {"an explicit specialization in a class",
     "struct S { template <class T> void f(); template <> void f<int>(); };\n",
     "t.cpp(1):E0520790:Explicit specialization is not allowed in the current scope\n", 2, "", true},
    {"an explicit specialization in a class in Microsoft mode",
     "struct S { template <class T> void f(); template <> void f<int>(); };\n", "", 0, "--microsoft",
     false},
    {"a member template of an interface",
     "__interface I { template <class T> void f(T); };\n",
     "t.cpp(1):E0521249:Interface types cannot have member templates\n", 2, "--microsoft", false},
    {"export on a class template's declaration after its definition",
     "template <class T> struct E {};\nexport template <class T> struct E;\n"
     "export template <class T> struct F;\nexport template <class T> struct F {};\n",
     "t.cpp(2):E0521071:A template cannot be declared \"export\" after it has been defined\n", 2,
     "--export", false},
    {"friend class templates defined in a class, with and without a base clause",
     "struct O { template <class T> friend class F { int x; }; int y; };\n"
     "struct P : O { template <class T> friend struct G : O { }; };\nint k = O().y;\n",
     "t.cpp(1):E0520664:A class template cannot be defined in a friend declaration\n"
     "t.cpp(2):E0520664:A class template cannot be defined in a friend declaration\n",
     2, "", true},
    {"a friend class template declared in a class", "struct O { template <class T> friend class F; };\n",
     "", 0, "", true},
    {"templates in an extern \"C\" block and after extern \"C\", once each",
     "extern \"C\" {\ntemplate <class T> struct C { T v; };\ntemplate <class T> T id(T t) { return t; }\n"
     "int use() { C<int> c; c.v = 1; return id(c.v); }\n}\n"
     "extern \"C\" template <class T> T twice(T t) { return t + t; }\n",
     "t.cpp(2):E0520800:This declaration may not have extern \"C\" linkage\n"
     "t.cpp(3):E0520800:This declaration may not have extern \"C\" linkage\n"
     "t.cpp(6):E0520800:This declaration may not have extern \"C\" linkage\n",
     2, "--strict", true},
    // "export" is a keyword wherever the mode asks for exported templates; outside strict mode
    // they are then switched off, and g++ has no exported templates at all.
    {"an exported template outside strict mode, still declared",
     "export template <class T> struct E { T v; };\nE<int> e;\n",
     "t.cpp(1):E0521073:Support for exported templates is disabled\n", 2, "--no_microsoft", false},
    {"an exported template in strict mode", "export template <class T> struct E { T v; };\nE<int> e;\n",
     "", 0, "--strict", false},
    {"exported templates in an unnamed namespace and in a namespace inside one",
     "namespace { export template <class T> struct U { T v; }; }\n"
     "namespace { namespace N { export template <class T> T f(T t); } }\n"
     "namespace M { export template <class T> T g(T t); }\n",
     "t.cpp(1):E0521070:A member of an unnamed namespace cannot be declared \"export\"\n"
     "t.cpp(2):E0521070:A member of an unnamed namespace cannot be declared \"export\"\n",
     2, "--export", false},
    {"non-static data members of a class template defined outside it",
     "template <class T> struct X { int n; static int s; T a, m[2]; };\n"
     "template <class T> int X<T>::n;\ntemplate <class T> int X<T>::s;\n"
     "template <class T> T X<T>::m[2];\n",
     "t.cpp(2):E0520246:A nonstatic data member may not be defined outside its class\n"
     "t.cpp(4):E0520246:A nonstatic data member may not be defined outside its class\n",
     2, "", true},
    {"static data members of a class template defined outside it, an array and a member "
     "that names a class",
     "struct B { int n; };\ntemplate <class T> struct X { static int n; static B b; static T m[2]; };\n"
     "template <class T> int X<T>::n;\ntemplate <class T> B X<T>::b;\ntemplate <class T> T X<T>::m[2];\n"
     "int k = X<int>::n + X<int>::b.n + X<int>::m[1];\n",
     "", 0, "", true},
    {"static data members defined outside with another type written with the parameters",
     "template <class T, class U> struct A { static T n; static U *p; static T *q; };\n"
     "template <class X, class Y> Y A<X, Y>::n;\ntemplate <class X, class Y> X *A<X, Y>::p;\n"
     "template <class X, class Y> long A<X, Y>::q;\n",
     "t.cpp(2):E0520147:Declaration is incompatible with member \"n\" (declared at line 1)\n"
     "t.cpp(3):E0520147:Declaration is incompatible with member \"p\" (declared at line 1)\n"
     "t.cpp(4):E0520147:Declaration is incompatible with member \"q\" (declared at line 1)\n",
     2, "", true},
    {"static data members defined outside with their types written with other parameter names",
     "template <class T, class U> struct A { static T n; static T *p; static const T c; static U &r;\n"
     "  static T const *q; static int k; };\n"
     "template <class X, class Y> X A<X, Y>::n;\ntemplate <class X, class Y> X *A<X, Y>::p;\n"
     "template <class X, class Y> X const A<X, Y>::c = X();\n"
     "template <class X, class Y> Y &A<X, Y>::r = *(Y *)0;\n"
     "template <class X, class Y> const X *A<X, Y>::q;\ntemplate <class X, class Y> int A<X, Y>::k;\n"
     "int use() { return A<int, long>::n + *A<int, long>::p + A<int, long>::c + (int)A<int, long>::r; }\n",
     "", 0, "", true},
    {"template parameters that no parameter type names: a warning for a constructor",
     "template <class T> int f(int) { return 1; }\n"
     "struct S { template <class U> S(int); template <class U> operator U *(); };\nint k = f<char>(1);\n",
     "t.cpp(2):W0520445:Template parameter \"U\" is not used in declaring the parameter types of "
     "function template \"S::S\"\n",
     1, "", true},
    {"template parameters that no parameter type names without distinct template signatures",
     "template <class T> int f(int) { return 1; }\ntemplate <class T, int N> int g(T) { return N; }\n",
     "t.cpp(1):E0520445:Template parameter \"T\" is not used in declaring the parameter types of "
     "function template \"f\"\n"
     "t.cpp(2):E0520445:Nontype \"N\" is not used in declaring the parameter types of function "
     "template \"g\"\n",
     2, "--no_distinct_template_signatures", false},
    {"a function template's default argument that calls the function with its default",
     "template <class T> int f(T t, int n = f(T())) { return n; }\nint x = f(1);\nint y = f(2);\n",
     "t.cpp(1):E0521007:Recursive instantiation of default argument\n", 2, "", true},
    {"an explicit instantiation whose declaration declares a variable for its arguments",
     "struct S { static const int x = 1; };\ntemplate <class T> int f(T::x) { return 1; }\n"
     "template int f<S>(int);\n",
     "t.cpp(3):E0520818:Template instantiation resulted in an invalid function declaration\n", 2,
     "", true},
};

// Covers the whole table, including the rows that g++ is not asked about, so it needs no installed
// compiler of its own to compare with.
TEST(TemplateRules, DeclarationsGiveTheirMessagesAndExitCodes) {
  for (const a_template_rule_case &c : template_rule_cases)
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code, c.options);
}

// Compares only acceptance, never the wording or number of messages, because the two compilers
// phrase their errors differently.
TEST(TemplateRules, GppJudgesTheAgreeingRowsAlike) {
  // The skip returns from the test at once, so without g++ the test is reported as skipped and not
  // as passed.
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // Exit code 1 counts as accepted. The row that warns about the unused "U" ends with 1, so 1 <= 1
  // is true and g++ must take the source as well. A mismatch does not stop the loop, so one run
  // shows each row that disagrees.
  for (const a_template_rule_case &c : template_rule_cases)
    if (c.gpp_agrees)
      EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
}

// The routines and variables the bitcode of t.cpp defines, one a line, in order.
std::string defined_names(const a_scratch_folder &dir) {
  // The first sed expression keeps the name after the first @ of a "define" line, so "define i32
  // @use__Fv()" gives use__Fv. The second keeps variables whose line has "global" or "constant"
  // right after the equals sign, with at most "internal" between them; one marked "external" is
  // thus left out as merely declared. With -n other lines print nothing, and grep then drops names
  // that begin with an underscore. The single quotes keep a path with spaces in one piece.
  std::string cmd = "'" + qk_bin_dir() + "/qkbcdump' '" + dir.file("t.bc") +
                    "' | sed -n -e 's/^define [^@]*@\\([A-Za-z_0-9]*\\).*/\\1/p' "
                    "-e 's/^@\\([A-Za-z_0-9]*\\) = \\(internal \\)\\{0,1\\}\\(global\\|constant\\).*/\\1/p' | "
                    "grep -v '^_' >'" + dir.file("names") + "'";
  // A pipeline's status is that of its last command, here grep, which is nonzero when it lets no
  // line through. An empty list therefore also ends here. The text returned equals no expected
  // list, so the caller's comparison fails and shows it.
  if (std::system(cmd.c_str()) != 0)
    return "qkbcdump failed";
  // Each name ends in a newline, the last one too, and the order is that of the dump.
  return read_file_text(dir.file("names"));
}

// Mode "none" without a request file leaves the instances to the unit the prelinker assigns
// them to: only the inline ones (declared so or defined in their class) and those local to
// the unit (static, of an unnamed namespace) are defined; mode "used" defines every one used.
TEST(TemplateRules, ModeNoneWithoutRequestsDefinesOnlyInlineAndLocalInstances) {
  // One template for each way an instance can be linked: twice is plain, thrice inline, four
  // static, five in an unnamed namespace. In A, g is defined in the class, while f and n are
  // defined outside it. The function use names them all with int, so a name absent from the result
  // was withheld by the mode and not simply unused.
  const char *source = "template <class T> T twice(T t) { return t + t; }\n"
                       "template <class T> inline T thrice(T t) { return 3 * t; }\n"
                       "template <class T> static T four(T t) { return 4 * t; }\n"
                       "namespace { template <class T> T five(T t) { return 5 * t; } }\n"
                       "template <class T> struct A { static int n; int f(); int g() { return 1; } };\n"
                       "template <class T> int A<T>::n = 5;\n"
                       "template <class T> int A<T>::f() { return n; }\n"
                       "int use() { A<int> a; return twice(1) + thrice(2) + four(3) + five(4) + a.f() + a.g() + A<int>::n; }\n";
  // The first list has five names and the second eight. The three added by "used" are n, f and
  // twice, the instances that are neither inline nor local to the unit.
  struct a_case {
    const char *options;
    // The names are compared as one string, so their order counts as well. The name for five
    // contains t_cpp and use__Fv, matching the source file and the function in it.
    const char *names;
  } cases[] = {
      {"", "use__Fv\ng__10A__tm__2_iFv\nthrice__tm__2_i__Fi_i\nfour__tm__2_i__Fi_i\n"
           "five__tm__2_i__18__N_5_t_cppuse__FvFi_i\n"},
      {"--instantiate=used", "n__10A__tm__2_i\nuse__Fv\nf__10A__tm__2_iFv\ng__10A__tm__2_iFv\n"
                             "twice__tm__2_i__Fi_i\nthrice__tm__2_i__Fi_i\nfour__tm__2_i__Fi_i\n"
                             "five__tm__2_i__18__N_5_t_cppuse__FvFi_i\n"},
  };
  for (const a_case &c : cases) {
    // Made anew for each mode, so that the names read come from this run's t.bc and not from the
    // one before.
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), source);
    // The options go between two spaces, so an empty string adds no argument. The name after -o
    // must stay t.bc, because defined_names reads that file.
    a_front_end_run run = run_front_end(
        dir, std::string("-n --cif --cpu=qk500 --little_endian --init_data t.int --blk t.blk --filename t.fnm "
                         "--src_full_path t.cpp --obj_full_path t.obj -o t.bc ") + c.options + " t.cpp");
    // Stops the test here on a failure, before a t.bc that may not exist is dumped. A warning
    // would stop it too, since only 0 passes, and the front end's messages are then shown.
    ASSERT_EQ(run.exit_code, 0) << c.options << "\n" << run.err;
    EXPECT_EQ(defined_names(dir), c.names) << c.options;
  }
}

} // namespace
