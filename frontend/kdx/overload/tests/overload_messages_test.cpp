// The messages of conversions and reference bindings through qkfront: a class converted to a
// non-class type by several conversion functions or by none, a non-const reference bound to
// an rvalue or to an lvalue of another type, and returned references that dangle; and
// virtual calls through an object whose complete class is known, which are direct calls.
// Rows that g++ -std=c++98 has a rule for are checked against it too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

// Pins the diagnostics for class conversions and reference bindings, and checks separately that
// virtual calls on objects of known class bypass the virtual table. The message rows go through
// the front end with their own options, and those marked as comparable go to g++ as well. The
// virtual call check has two halves: one compiles a snippet to bitcode and lists the calls found
// in the dump, the other runs a program and compares it with the g++ build. The tests share only
// the constant table, so they do not depend on their order.
struct an_overload_message_case {
  const char *what;
  const char *source;   // t.cpp
  const char *expected; // standard error
  // Follows the gravest message of the row: 0 for silence or a remark (M), 1 for warnings (W), 2
  // for errors (E).
  int exit_code;
  const char *options;
  // False in the rows whose options relax the language, such as --anachronisms, since g++ is run
  // without them and would judge other rules.
  bool gpp_agrees; // g++ accepts exactly the rows that exit with 0 or 1
};

// A tie between conversion functions is judged by the second step: for double d = A(), both int to
// double and long to double are plain conversions, so neither operator is better and 417 lists
// both.
const an_overload_message_case overload_message_cases[] = {
    {"a class whose conversion functions to int and long tie for double",
     "struct A { operator int(); operator long(); };\ndouble d = A();\n",
     "t.cpp(2):E0520417:More than one conversion function from \"A\" to \"double\" applies:\n"
     "            Function \"A::operator long()\"\n"
     "            Function \"A::operator int()\"\n",
     2, "", true},
    {"a class without a conversion function converted to int",
     "struct A { int v; };\nint f(A a) { return a; }\n",
     "t.cpp(2):E0520413:No suitable conversion function from \"A\" to \"int\" exists\n", 2, "", true},
    {"a class converted to another class by nothing keeps the user-defined conversion message",
     "struct A { int v; };\nstruct B { int w; };\nB f(A a) { return a; }\n",
     "t.cpp(3):E0520312:No suitable user-defined conversion from \"A\" to \"B\" exists\n", 2, "",
     true},
    // Microsoft mode before version 1000 calls a non-const member function for a const
    // object; a const one of the name is better, and later versions refuse the call.
    {"a non-const member function called for a const object in early Microsoft mode",
     "struct S { int f() { return 1; } int g() { return 2; } int g() const { return 3; } };\n"
     "int h(const S &s) { return s.f() + s.g(); }\n",
     "t.cpp(2):W0520524:Non-const function called for const object (anachronism)\n", 1,
     "--microsoft --microsoft_version=900", false},
    {"a conversion to an incomplete class",
     "struct I;\nvoid g(const I &);\nvoid h() { g(1); }\n",
     "t.cpp(3):E0520515:Cannot convert to incomplete class \"I\"\n", 2, "", true},
    {"a reference bound to the object a null pointer addresses", "int &r = *(int *)0;\n",
     "t.cpp(1):W0520284:NULL reference is not allowed\n", 1, "", true},
    {"a reference to const bound to a temporary, with remarks", "const int &r = 5;\n",
     "t.cpp(1):M0520340:Value copied to temporary, reference to temporary used\n", 0, "-r", true},
    {"references to non-const bound to temporaries as anachronisms",
     "int &r = 5;\nvolatile const int &w = 4;\n",
     "t.cpp(1):W0520426:Temporary used for initial value of reference to non-const (anachronism)\n"
     "t.cpp(2):W0520672:Temporary used for initial value of reference to const volatile (anachronism)\n",
     1, "--anachronisms", false},
    {"non-const references bound to class and scalar rvalues, as variable and as argument",
     "struct S { int v; };\nS h();\nvoid m(S &);\nvoid n() { m(h()); }\nS &k = h();\n"
     "int &i = 4;\n",
     "t.cpp(4):E0520461:Initial value of reference to non-const must be an lvalue\n"
     "t.cpp(5):E0520461:Initial value of reference to non-const must be an lvalue\n"
     "t.cpp(6):E0520461:Initial value of reference to non-const must be an lvalue\n",
     2, "", true},
    {"a reference to const volatile bound to an rvalue",
     "volatile const int &w = 3;\n",
     "t.cpp(1):E0520674:Initial value of reference to const volatile must be an lvalue\n", 2, "",
     true},
    {"a non-const reference bound to an lvalue of another type",
     "long l;\nint &u = l;\n",
     "t.cpp(2):E0520434:A reference of type \"int &\" (not const-qualified) cannot be initialized "
     "with a value of type \"long\"\n",
     2, "", true},
    {"with nonconst_ref_anachronism a class rvalue binds a non-const reference with a warning",
     "struct S { int v; };\nS h();\nint m(S &s) { return s.v; }\nint n() { return m(h()); }\n",
     "t.cpp(4):W0520461:Initial value of reference to non-const must be an lvalue\n", 1,
     "--nonconst_ref_anachronism", false},
    {"returned references to temporaries and to automatic variables, through a member, a "
     "conditional and a conversion",
     "struct S { int v; S(); };\nconst S &f() { return S(); }\nconst int &g(int p) { return p; }\n"
     "int &m(int c) { int a, b; return c ? a : b; }\nconst int &n(long l) { return l; }\n"
     "struct T { int x; };\nint &q() { T t; return t.x; }\nconst int &five() { return 5; }\n",
     "t.cpp(2):W0520430:Returning reference to local temporary\n"
     "t.cpp(3):W0520836:Returning reference to local variable\n"
     "t.cpp(4):W0520836:Returning reference to local variable\n"
     "t.cpp(5):W0520430:Returning reference to local temporary\n"
     "t.cpp(7):W0520836:Returning reference to local variable\n"
     "t.cpp(8):W0520430:Returning reference to local temporary\n",
     1, "", true},
    {"returned references to static, global, referenced and parameter-referenced objects",
     "int gl;\nint &k() { static int s; return gl ? s : gl; }\nint &h(int &r) { return r; }\n"
     "struct T { int x; int &get() { return x; } };\nint &p(int *q) { return *q; }\n",
     "", 0, "", true},
};

TEST(OverloadMessages, ConversionsAndBindingsGiveTheirMessages) {
  for (const an_overload_message_case &c : overload_message_cases)
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code, c.options);
}

TEST(OverloadMessages, GppJudgesTheAgreeingRowsAlike) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const an_overload_message_case &c : overload_message_cases)
    if (c.gpp_agrees)
      EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
}

// The calls of the named routine in the bitcode of t.cpp, one a line: "direct NAME" or
// "table" for a call through a loaded pointer.
std::string calls_in(const a_scratch_folder &dir, const std::string &routine) {
  // The first sed keeps the lines from the routine's define to its closing brace; the @ before the
  // name and the parenthesis after it stop longer names from matching. The second looks at what
  // follows "= call": if an @ comes before any %, the callee is a named function and its name is
  // printed, otherwise it is a register and "table" is printed. A call whose result is not
  // assigned prints nothing.
  std::string cmd = "'" + qk_bin_dir() + "/qkbcdump' '" + dir.file("t.bc") + "' | sed -n '/^define.*@" +
                    routine + "(/,/^}/p' | sed -n -e 's/.* = call [^@%]*@\\([A-Za-z_0-9]*\\).*/direct \\1/p' "
                    "-e 's/.* = call [^@%]*%.*/table/p' >'" + dir.file("calls") + "'";
  // The text returned here equals no expected list, so the caller's comparison fails and shows it.
  if (std::system(cmd.c_str()) != 0)
    return "qkbcdump failed";
  return read_file_text(dir.file("calls"));
}

TEST(OverloadMessages, VirtualCallsOnObjectsOfKnownClassAreDirect) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"),
                  "struct A { virtual int f() { return 1; } };\n"
                  "struct B : A { int f() { return 2; } };\n"
                  "A ga;\n"
                  "int use(A &r) {\n"
                  "  A a; B b; A *p = &b;\n"
                  "  return a.f() + b.f() + p->f() + r.f() + ga.f() + b.A::f();\n"
                  "}\n");
  a_front_end_run run = run_front_end(
      dir, "-n --cif --cpu=qk500 --little_endian --init_data t.int --blk t.blk --filename t.fnm "
           "--src_full_path t.cpp --obj_full_path t.obj -o t.bc t.cpp");
  // Stops the test at once on failure, because calls_in needs the t.bc that this run writes.
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // One line for each term of the sum, from left to right. The calls on a, b and ga name the
  // object itself, so its class is certain; b.A::f() is qualified and therefore never virtual.
  // p->f() stays a table call although p was just set to &b, and so does r.f(), whose object may
  // be of a derived class.
  EXPECT_EQ(calls_in(dir, "use__FR1A"),
            "direct f__1AFv\ndirect f__1BFv\ntable\ntable\ndirect f__1AFv\ndirect f__1AFv\n");
}

// B::f reads n, which the constructor sets to 10, so a direct call that passed a wrong object
// would change the output. C does not override f, so c.f() and gc.f() must reach B::f. The line
// printed is 1 12 12 12 12 1 12.
TEST(OverloadMessages, DirectVirtualCallsRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  expect_cpp_program_runs_as_gpp(
      "extern \"C\" int printf(const char *, ...);\n"
      "struct A { virtual int f() { return 1; } int n; A() : n(10) {} };\n"
      "struct B : A { int f() { return 2 + n; } };\n"
      "struct C : B { };\n"
      "A ga; C gc;\n"
      "int via(A &r) { return r.f(); }\n"
      "int main() {\n"
      "  A a; B b; C c; A *p = &b;\n"
      "  printf(\"%d %d %d %d %d %d %d\\n\", a.f(), b.f(), c.f(), p->f(), via(c), ga.f(), gc.f());\n"
      "  return 0;\n}\n");
}

} // namespace
