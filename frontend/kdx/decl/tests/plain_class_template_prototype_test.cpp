// Class templates and partial specializations whose bodies are only data members of
// arithmetic types, of the parameters' types and of plain templates of them, and member
// functions, with names nothing else declares: their definitions are not read as prototypes,
// since such a reading reports nothing. The messages are those of a run where they are read
// (an option that makes some message an error turns the shortcut off).
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// One row holds a source together with the messages and exit status it must give. The member
// function test below also wraps its own rows in this type, because run_messages takes nothing
// else.
struct a_plain_case {
  const char *what;
  // Written out as t.cpp, so the line number in an expected message counts the "\n" in this
  // string.
  const char *source;
  // The whole error output, compared exactly; an empty string means that no message may appear.
  const char *expected;
  // Only the first test reads this; run_messages ignores it and reports the status the run really
  // had.
  int exit_code;
};

const a_plain_case plain_cases[] = {
    {"partial specializations on pairs, instances of two",
     "template <class A, class B> struct P { int v; };\nstruct T0 {}; struct T1 {};\n"
     "template <class A> struct P<A, T0> { int w0; unsigned x0, y0; };\n"
     "template <class A> struct P<A, T1> { long w1; };\n"
     "int use() { P<int, T0> a; P<char, T1> b; a.w0 = 1; b.w1 = 2; return a.w0 + b.w1; }\n",
     "", 0},
    {"a member name a typedef at namespace scope declares",
     "typedef int w1;\ntemplate <class A, class B> struct P { int v; };\nstruct T1 {};\n"
     "template <class A> struct P<A, T1> { int w1; };\n",
     "", 0},
    {"a syntax error in a specialization's body",
     "template <class A, class B> struct P { int v; };\nstruct T1 {};\n"
     "template <class A> struct P<A, T1> { int w1 };\n",
     "t.cpp(3):E0520065:Expected a \";\"\n", 2},
    {"a member declared twice",
     "template <class A, class B> struct P { int v; };\nstruct T1 {};\n"
     "template <class A> struct P<A, T1> { int w1, w1; };\n",
     "t.cpp(3):E0520101:\"w1\" has already been declared in the current scope\n", 2},
    {"two type specifiers",
     "template <class A, class B> struct P { int v; };\nstruct T1 {};\n"
     "template <class A> struct P<A, T1> { int int w1; };\n",
     "t.cpp(3):E0520084:Invalid combination of type specifiers\n", 2},
    {"a primary template with a member declared twice",
     "template <class A> struct Q { int a; char a; };\n",
     "t.cpp(1):E0520101:\"a\" has already been declared in the current scope\n", 2},
    {"a specialization beside a primary with a syntax error",
     "template <class A, class B> struct P { int v };\nstruct T1 {};\n"
     "template <class A> struct P<A, T1> { int w1; };\n",
     "t.cpp(1):E0520065:Expected a \";\"\n", 2},
};

// Joins the error output and the exit status into one string, such as "exit 0\n" for a silent run,
// so that a single comparison covers both. The options are pasted directly before the file name,
// so a non-empty one must end in a space.
std::string run_messages(const a_plain_case &c, const std::string &options) {
  // A new folder for each call with the same file name inside keeps the messages of two runs
  // comparable.
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), c.source);
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n " + options + "t.cpp");
  return run.err + "exit " + std::to_string(run.exit_code) + "\n";
}

// The first run is held to the table and the other two to the first run, so a failure tells a
// wrong message from a difference between modes.
TEST(PlainClassTemplatePrototype, MessagesAreThoseOfARunThatReadsTheDefinitions) {
  for (const a_plain_case &c : plain_cases) {
    std::string plain = run_messages(c, "");
    EXPECT_EQ(plain, std::string(c.expected) + "exit " + std::to_string(c.exit_code) + "\n")
        << c.what;
    // Message 9 never comes from these sources: made an error, it turns the shortcut off.
    EXPECT_EQ(plain, run_messages(c, "--diag_error=9 ")) << c.what;
    // None of these templates has a member function, so reading member bodies at the definition
    // can add no message.
    EXPECT_EQ(plain, run_messages(c, "--parse_templates ")) << c.what;
  }
}

// Bodies of members of the parameters' types, of instances of other plain templates and of
// member functions: the messages without "parse_templates" (the member bodies are then not
// read where the template is defined) and with it.
struct a_member_case {
  const char *what;
  const char *source;
  const char *expected;
  // Differs from the field above only in the rows whose error lies inside a member function's
  // body, those with undeclared_x and with "1 +;".
  const char *expected_parsing_templates;
};

const a_member_case member_cases[] = {
    {"members of the parameter's type, a member function whose body names an undeclared name",
     "template <class T> struct G { T v; T *p; T get() const { return v + undeclared_x; } };\n",
     "", "t.cpp(1):E0520020:Identifier \"undeclared_x\" is undefined\n"},
    {"a member function whose body has a syntax error",
     "template <class T> struct Q { T f() { return 1 +; } };\n", "",
     "t.cpp(1):E0520029:Expected an expression\n"},
    {"member functions declared with parameters and a pointer to void",
     "template <class T, class U> struct Q { T f(U *p) const; U g(); void *h; };\n"
     "int use() { Q<int, char> q; return sizeof q; }\n",
     "", ""},
    {"a class template wrapping another",
     "template <class T> struct B { T value; };\n"
     "template <class T> struct W { B<T> box; T get() const { return box.value; } };\n"
     "int use() { W<int> w; return w.get(); }\n",
     "", ""},
    {"a wrapped template with a syntax error in its body",
     "template <class T> struct B { T value };\ntemplate <class T> struct W { B<T> box; };\n",
     "t.cpp(1):E0520065:Expected a \";\"\n", "t.cpp(1):E0520065:Expected a \";\"\n"},
    {"a member named as the template it wraps",
     "template <class T> struct B { T value; };\ntemplate <class T> struct W { B<T> box; int B; };\n",
     "", ""},
    {"a data member of type void", "template <class T> struct Q { void x; };\n",
     "t.cpp(1):E0520070:Incomplete type is not allowed\n",
     "t.cpp(1):E0520070:Incomplete type is not allowed\n"},
    {"a member function declared twice", "template <class T> struct Q { int f(); int f(); };\n",
     "t.cpp(1):E0520403:Invalid redeclaration of member function \"Q<T>::f()\" (declared at line 1)\n",
     "t.cpp(1):E0520403:Invalid redeclaration of member function \"Q<T>::f()\" (declared at line 1)\n"},
    {"a partial specialization on a vector-like template",
     "template <class T> struct P { int v; };\ntemplate <class T> struct V { T *data; unsigned size; };\n"
     "template <class T> struct P<V<T> > { T w; unsigned n; };\n"
     "int use() { P<V<int> > a; a.w = 1; return a.w; }\n",
     "", ""},
    {"a partial specialization on a vector-like template defined twice",
     "template <class T> struct P { int v; };\ntemplate <class T> struct V { T *data; };\n"
     "template <class T> struct P<V<T> > { T w; };\ntemplate <class U> struct P<V<U> > { U x; };\n",
     "t.cpp(4):E0520247:Class template \"P<V<T> >\" has already been defined\n",
     "t.cpp(4):E0520247:Class template \"P<V<T> >\" has already been defined\n"},
};

TEST(PlainClassTemplatePrototype, MemberFunctionsAndWrappedTemplatesGiveTheMessagesOfAReading) {
  for (const a_member_case &c : member_cases) {
    // The 0 is never read: the expected status comes from with_exit instead.
    const a_plain_case plain = {c.what, c.source, c.expected, 0};
    std::string messages = run_messages(plain, "");
    // Every expected message is an error.
    auto with_exit = [](const char *expected) {
      return std::string(expected) + (*expected != '\0' ? "exit 2\n" : "exit 0\n");
    };
    EXPECT_EQ(messages, with_exit(c.expected)) << c.what;
    EXPECT_EQ(messages, run_messages(plain, "--diag_error=9 ")) << c.what;
    std::string parsing = run_messages(plain, "--parse_templates ");
    EXPECT_EQ(parsing, with_exit(c.expected_parsing_templates)) << c.what;
    // Compared with the other run that has --parse_templates, not with the plain one, since the
    // two modes may rightly differ in their messages.
    EXPECT_EQ(parsing, run_messages(plain, "--parse_templates --diag_error=9 ")) << c.what;
  }
}

// Each specialization has its own size or member name, so a wrong choice either changes a printed
// number or fails to compile: w0 exists only in the specialization on V0.
TEST(PlainClassTemplatePrototype, SpecializationsOnVectorLikeTemplatesSelectAsGpp) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  std::string source = "extern \"C\" int printf(const char *, ...);\n"
                       "template <class A> struct P { int v; };\n"
                       "template <class A, class B> struct Q { int v; };\n"
                       "template <class A> struct P<A *> { char p[3]; };\n";
  // For i = 7 this gives P<V7<T> > a T and char[8], so P<V7<short> > has size 10. For i = 11,
  // Q<int, V11<int> > holds int[13], 52 bytes, while Q<char, V11<int> > fits only the primary
  // template.
  for (int i = 0; i < 20; ++i) {
    std::string n = std::to_string(i);
    source += "template <class T> struct V" + n + " { T *data; unsigned size; };\n"
              "template <class T> struct P<V" + n + "<T> > { T w" + n + "; char c[" +
              std::to_string(i + 1) + "]; };\n"
              "template <class T> struct Q<int, V" + n + "<T> > { T q" + n + "[" +
              std::to_string(i + 2) + "]; };\n";
  }
  // P<V3<V4<int> > > matches both this and the loop's P<V3<T> >; this one is more specialized and
  // gives 40 bytes. P<V3<int> *> must go to the pointer pattern, 3 bytes, although V3 appears
  // inside its argument.
  source += "template <class T> struct P<V3<V4<T> > > { double d[5]; };\n"
            "int main() {\n  P<V0<int> > a; P<V19<char> > b; P<int> c;\n"
            "  a.w0 = 5; b.w19 = 7; c.v = 9;\n"
            "  printf(\"%d %d %d\\n\", a.w0, b.w19, c.v);\n"
            "  printf(\"%d %d %d %d\\n\", (int)sizeof(P<V7<short> >), (int)sizeof(P<V3<V4<int> > >),\n"
            "         (int)sizeof(P<V3<int> *>), (int)sizeof(P<V5<V6<int> > >));\n"
            "  printf(\"%d %d %d\\n\", (int)sizeof(Q<int, V11<int> >), (int)sizeof(Q<char, V11<int> >),\n"
            "         (int)sizeof(Q<int, V2<V2<char> > >));\n"
            "  return 0;\n}\n";
  expect_cpp_program_runs_as_gpp(source);
}

TEST(PlainClassTemplatePrototype, ManySpecializationsGiveTheirMembersAsGpp) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  std::string source = "extern \"C\" int printf(const char *, ...);\n"
                       "template <class A, class B> struct P { int v; };\n";
  // The second argument alone tells these apart, and the numbered member names keep each name
  // unique to one specialization. P<long, T3> holds an int and a char, so it prints 8 after
  // padding, and P<int, int> names none of the classes and takes the primary's v.
  for (int i = 0; i < 30; ++i)
    source += "struct T" + std::to_string(i) + " {};\ntemplate <class A> struct P<A, T" +
              std::to_string(i) + "> { int w" + std::to_string(i) + "; char c" +
              std::to_string(i) + "; };\n";
  source += "int main() {\n  P<int, T0> a; P<char, T29> b; P<int, int> c;\n"
            "  a.w0 = 5; b.w29 = 7; c.v = 9;\n"
            "  printf(\"%d %d %d %d\\n\", a.w0, b.w29, c.v, (int)sizeof(P<long, T3>));\n"
            "  return 0;\n}\n";
  expect_cpp_program_runs_as_gpp(source);
}

} // namespace
