// Copy assignments and bindings that the conversion rules refuse: a class copied bitwise
// assigned from a volatile source, or (strict) to a qualified target (372); a member or
// base whose class's own copy assignment operators give none for the source (371, 372) or
// several (373) when the compiler's copy assignment is used; a reference bound to a value
// that needs a temporary inside a constant expression (459); a function, or a pointer to
// one, bound to a target whose exception specification allows less (835). Rows that g++
// judges alike are checked against it too.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct a_conversion_message_case {
  const char *what;
  const char *source;   // t.cpp
  const char *expected; // standard error
  int exit_code;
  const char *options;
  bool gpp_agrees; // g++ builds exactly the rows that exit with 0 or 1
};

const a_conversion_message_case conversion_message_cases[] = {
    {"a class copied bitwise assigned from a volatile object",
     "struct B { int i; };\nvoid f(B &b, volatile B &c) { b = c; }\n",
     "t.cpp(2):E0520372:Class \"B\" has no suitable assignment operator\n", 2, "", true},
    {"a volatile class object assigned in strict mode",
     "struct B { int i; };\nvoid f(volatile B &b, B &c) { b = c; }\n",
     "t.cpp(2):E0520372:Class \"B\" has no suitable assignment operator\n", 2, "--strict", true},
    {"a class copied bitwise assigned from const objects and temporaries",
     "struct B { int i; };\nvoid f(B &b, const B &c) { b = c; b = B(); }\n", "", 0, "--strict", true},
    {"a member whose copy assignment operators tie for the source",
     "struct A { A &operator=(const A &); A &operator=(A); };\nstruct B { A a; };\n"
     "void f(B &x, B &y) { x = y; }\n",
     "t.cpp(2):E0520373:Ambiguous assignment operator for class \"A\"\n", 2, "", true},
    {"a volatile member whose class assigns only to objects that are not volatile",
     "struct A { A &operator=(const A &); };\nstruct B { volatile A a; };\n"
     "void f(B &x, B &y) { x = y; }\n",
     "t.cpp(2):E0520371:Class \"A\" has no assignment operator to copy a const object\n", 2, "", true},
    {"a volatile member whose class assigns from non-const objects only",
     "struct A { A &operator=(A &); };\nstruct B { volatile A a; };\nvoid f(B &x, B &y) { x = y; }\n",
     "t.cpp(2):E0520372:Class \"A\" has no suitable assignment operator\n", 2, "", true},
    {"the compiler's copy assignment unused keeps quiet about its members",
     "struct A { A &operator=(const A &); A &operator=(A); };\nstruct B { A a; };\nB b;\n", "", 0, "",
     true},
    {"bases, member arrays and volatile members whose classes assign them",
     "struct A { A &operator=(const A &); A &operator=(int); };\n"
     "struct C { C &operator=(const volatile C &) volatile; };\n"
     "struct B : A { A a[2]; volatile C c; };\nvoid f(B &x, B &y) { x = y; }\n",
     "", 0, "", true},
    {"a reference to const bound to a value in an enumerator's constant",
     "enum { E = (const long &)2 };\n",
     "t.cpp(1):E0520459:Initialization requiring a temporary or conversion is not allowed\n", 2, "",
     true},
    {"a reference to const bound to a value in a case label",
     "int g(int i) { switch (i) { case (const int &)1: return 1; } return 0; }\n",
     "t.cpp(1):E0520459:Initialization requiring a temporary or conversion is not allowed\n", 2, "",
     true},
    {"a reference to const bound to a value outside constant expressions",
     "const long &r = 3;\nint g() { const int &s = 'a'; return s + (int)r; }\n", "", 0, "", true},
    {"a reference to a function bound to one that may throw more",
     "void g() throw(int);\nvoid (&r)() throw() = g;\n",
     "t.cpp(2):E0520835:Incompatible exception specifications\n", 2, "--exceptions", false},
    {"pointers to functions and to member functions given ones that may throw more",
     "void g() throw(int);\nvoid (*p)() throw() = g;\nvoid (*q)() throw(long);\n"
     "void h() { q = &g; }\nstruct S { void f() throw(int); };\nvoid (S::*m)() throw() = &S::f;\n",
     "t.cpp(2):E0520835:Incompatible exception specifications\n"
     "t.cpp(4):E0520835:Incompatible exception specifications\n"
     "t.cpp(6):E0520835:Incompatible exception specifications\n",
     2, "--exceptions", false},
    {"functions bound to targets that allow as much or more",
     "void g() throw();\nvoid k() throw(int);\nvoid (&r)() = g;\nvoid (*p)() throw(int) = g;\n"
     "void (*q)() throw(int) = k;\nvoid (*s)() = k;\n",
     "", 0, "--exceptions", true},
    {"exception specifications without exception handling",
     "void g() throw(int);\nvoid (*p)() throw() = g;\n", "", 0, "", false},
};

TEST(AssignmentAndBindingMessages, ConversionsGiveTheirMessagesAndExitCodes) {
  for (const a_conversion_message_case &c : conversion_message_cases) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), c.source);
    a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 -n ") + c.options + " t.cpp");
    EXPECT_EQ(run.err, c.expected) << c.what << "\n" << c.source;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  }
}

// An implicit member is only defined, and its faults found, when g++ builds the object.
bool gpp_builds(const std::string &source) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), source);
  std::string cmd = "cd '" + dir.path() + "' && g++-12 -m32 -std=c++98 -c -o t.o t.cpp >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

TEST(AssignmentAndBindingMessages, GppJudgesTheAgreeingRowsAlike) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const a_conversion_message_case &c : conversion_message_cases)
    if (c.gpp_agrees)
      EXPECT_EQ(gpp_builds(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
}

} // namespace
