// Anonymous unions at namespace and block scope: their members are named directly, at
// namespace scope only when the union is static; snippets with their messages and g++'s
// verdict, and a program that must run as g++'s build.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Feeds small C++ snippets to the front end and compares its messages and exit code with a table,
// then asks g++ for its verdict on the same sources. Two tables drive this: one for where an
// anonymous union may stand and how its names clash, one for what it may contain. The second gives
// each row its own front-end switches and its own g++ flags. An exit code of 0 or 1 counts as
// accepted and is what g++'s answer is held against. The last test executes a program instead,
// because messages cannot show whether the members really overlap in memory. Tests that need
// outside tools skip when these are not installed.
struct an_anonymous_union_case {
  const char *what;
  const char *source;
  // The complete text of the messages, so an empty string means that the snippet must compile
  // silently, and an additional message fails the row.
  const char *expected;
  // In these tables 0 goes with no message, 1 with warnings alone and 2 with at least one error.
  // The g++ tests rely on this split.
  int exit_code;
};

const an_anonymous_union_case anonymous_union_cases[] = {
    {"a static anonymous union at file and namespace scope, an anonymous union in a block",
     "static union { int a; float b; };\nnamespace N { static union { short h[2]; int w; }; }\n"
     "int f() { union { int x; char c[4]; }; x = a; return c[0] + N::h[1] + N::w; }\n",
     "", 0},
    {"an anonymous union at file scope must be static",
     "union { int a; float b; };\n",
     "t.cpp(1):E0520365:Anonymous union at global or namespace scope must be declared static\n", 2},
    {"a member of an anonymous union clashes with a variable of its scope",
     "static union { int a; float b; };\nint a;\n",
     "t.cpp(2):E0520147:Declaration is incompatible with member \"a\" (declared at line 1)\n", 2},
};

TEST(AnonymousUnionObjects, ParseCleanOrGiveTheirMessages) {
  for (const an_anonymous_union_case &c : anonymous_union_cases)
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
}

// Only acceptance is compared, since g++ words its messages differently. A row added to the table
// is therefore judged by g++ as well, without a way to opt out as the member table has.
TEST(AnonymousUnionObjects, GppAcceptsAndRejectsTheSameRows) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // With exit code 0 the right side is true and g++ must accept; with 2 it is false and g++ must
  // reject.
  for (const an_anonymous_union_case &c : anonymous_union_cases)
    EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
}

// What an anonymous union may hold: public data members only (363, 364, 775, 985); a type
// declared in it is a warning (an error in strict mode, nothing in Microsoft mode) and its
// name, like its enumerators', belongs to the enclosing scope. g++ has the same rule where
// `gpp` is not null: as an error, or under "-fpermissive" as a warning that names the type
// in the enclosing class.
struct an_anonymous_member_case {
  const char *what;
  const char *source;
  // Extra front-end switches for this row. They are not passed to g++, whose flags come from the
  // row's last field.
  const char *switches;
  const char *expected;
  int exit_code;
  // Null and the empty string differ: null leaves the row out of the g++ comparison, while ""
  // compares it with no extra flag. The warning rows need "-fpermissive", because g++ would
  // otherwise reject a source for which the front end exits with 1.
  const char *gpp;
};

const an_anonymous_member_case anonymous_member_cases[] = {
    {"a private member of an anonymous union member",
     "struct S { union { int a; private: int b; }; };\n", "",
     "t.cpp(1):E0520363:Invalid anonymous union -- nonpublic member is not allowed\n", 2, ""},
    {"nonpublic members are reported once, at the union",
     "struct S {\n  union {\n  protected: int a;\n  private: int b;\n  };\n};\n", "",
     "t.cpp(2):E0520363:Invalid anonymous union -- nonpublic member is not allowed\n", 2, ""},
    {"a protected member of a static anonymous union at namespace scope",
     "namespace N { static union { int a; protected: int b; }; }\n", "",
     "t.cpp(1):E0520363:Invalid anonymous union -- nonpublic member is not allowed\n", 2, ""},
    {"a private member of an anonymous union in a block",
     "int f() { union { int a; private: int b; }; return a; }\n", "",
     "t.cpp(1):E0520363:Invalid anonymous union -- nonpublic member is not allowed\n", 2, ""},
    {"member functions, declared or defined, give one message",
     "struct S {\n  union {\n    int a;\n    void f();\n    int g() { return a; }\n  };\n};\n", "",
     "t.cpp(2):E0520364:Invalid anonymous union -- member function is not allowed\n", 2, ""},
    {"a member function template", "struct S { union { int a; template <class T> void f(T); }; };\n",
     "", "t.cpp(1):E0520364:Invalid anonymous union -- member function is not allowed\n", 2, ""},
    {"a member function and a private member, in member order",
     "static union {\n  int a;\n  void f();\nprivate:\n  int b;\n};\n", "",
     "t.cpp(1):E0520364:Invalid anonymous union -- member function is not allowed\n"
     "t.cpp(1):E0520363:Invalid anonymous union -- nonpublic member is not allowed\n",
     2, ""},
    {"a class template", "struct S { union { int a; template <class T> struct X { T t; }; }; };\n", "",
     "t.cpp(1):E0520775:Invalid anonymous union -- class member template is not allowed\n", 2, ""},
    {"a mutable anonymous union member", "struct S { mutable union { int a; }; };\n", "",
     "t.cpp(1):E0520985:Storage class \"mutable\" is not allowed for anonymous unions\n", 2, ""},
    {"in a class template: where the template stands, not again for its instance",
     "template <class T> struct S { union { T a; private: int b; }; };\nS<int> s;\n", "",
     "t.cpp(1):E0520363:Invalid anonymous union -- nonpublic member is not allowed\n", 2, ""},
    {"a named union with such members is no anonymous union",
     "struct S { union { int a; void f(); private: int b; } u; };\n", "", "", 0, ""},
    {"a nested class whose name the enclosing class gets",
     "struct S {\n  union {\n    int a;\n    struct T { int x; } t;\n  };\n};\n"
     "int g() { S::T t; t.x = 1; return t.x; }\n",
     "", "t.cpp(4):W0521055:Types cannot be declared in anonymous unions\n", 1, "-fpermissive"},
    {"an enumeration and its enumerators belong to the enclosing class",
     "struct S { union { int a; enum E { X = 3 } e; }; int f() { return X + sizeof(E); } };\n", "",
     "t.cpp(1):W0521055:Types cannot be declared in anonymous unions\n", 1, "-fpermissive"},
    {"a typedef in an anonymous union in a block names the type in the block",
     "int f() { union { int a; typedef int I; }; I i = 2; return i + a; }\n", "",
     "t.cpp(1):W0521055:Types cannot be declared in anonymous unions\n", 1, nullptr},
    {"an enumeration in a namespace's anonymous union is the namespace's",
     "namespace N { static union { int a; enum E { X } e; }; }\nint f() { return N::X + sizeof(N::E); }\n",
     "", "t.cpp(1):W0521055:Types cannot be declared in anonymous unions\n", 1, nullptr},
    {"a type in an anonymous union is an error in strict mode",
     "struct S { union { int a; struct T { int x; } t; }; };\n", "--strict",
     "t.cpp(1):E0521055:Types cannot be declared in anonymous unions\n", 2, ""},
    {"and allowed in Microsoft mode", "struct S { union { int a; struct T { int x; } t; }; };\n",
     "--microsoft", "", 0, nullptr},
    {"an unnamed structure member declares no named type",
     "struct S { union { int a; struct { short lo, hi; } h; }; };\n", "", "", 0, ""},
    {"a promoted name that the class already declares",
     "struct S { int X; union { int a; enum E { X } e; }; };\n", "",
     "t.cpp(1):E0520101:\"X\" has already been declared in the current scope\n"
     "t.cpp(1):W0521055:Types cannot be declared in anonymous unions\n",
     2, ""},
};

TEST(AnonymousUnionMembers, NonpublicMembersFunctionsTemplatesAndTypesGiveTheirMessages) {
  for (const an_anonymous_member_case &c : anonymous_member_cases) {
    // A new folder for each row, so that no row can see a file left by the one before.
    a_scratch_folder dir;
    // The name must stay t.cpp: the expected messages begin with it, as in "t.cpp(1):".
    write_file_text(dir.file("t.cpp"), c.source);
    // The row's switches go between the common ones and the source name. For "--strict" the
    // arguments are "--cpu=qk500 -n --strict t.cpp"; an empty entry merely leaves two spaces.
    a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 -n ") + c.switches + " t.cpp");
    // Standard error is compared as a whole, so the number, order and line of the messages count,
    // and so does the final line break.
    EXPECT_EQ(run.err, c.expected) << c.what << "\n" << c.source;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  }
}

TEST(AnonymousUnionMembers, GppAgreesWhereItHasTheSameRule) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const an_anonymous_member_case &c : anonymous_member_cases) {
    // This test has to come before the call below, which passes the pointer on as g++'s flags.
    if (c.gpp == nullptr)
      continue;
    // The nested class row exits with 1, so g++ must accept it under "-fpermissive". The strict
    // row for the same kind of member exits with 2, so g++ must reject it with no flag.
    EXPECT_EQ(gpp_accepts(c.source, c.gpp), c.exit_code <= 1) << c.what << "\n" << c.source;
  }
}

TEST(AnonymousUnionObjects, MembersShareTheirObjectAsInGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Each union is written through one member and read through another, so separate storage would
  // change the output. On a little-endian target bytes[0] and bytes[3] of 0x11223344 are 44 and
  // 11. Storing 0x1234 in half[0] replaces the low half of 0xaabbccdd, giving aabb1234. The swap
  // exchanges bytes 0 with 3 and 1 with 2, turning 0x01020304 into 4030201. Together the three
  // unions cover file, namespace and block scope.
  expect_cpp_program_runs_as_gpp(R"(extern "C" int printf(const char *, ...);
static union { unsigned int word; unsigned char bytes[4]; };
namespace regs { static union { unsigned short half[2]; unsigned int all; }; }
unsigned swap(unsigned v) {
    union { unsigned int in; unsigned char b[4]; };
    in = v;
    unsigned char t = b[0]; b[0] = b[3]; b[3] = t;
    t = b[1]; b[1] = b[2]; b[2] = t;
    return in;
}
int main() {
    word = 0x11223344;
    printf("%x %x\n", bytes[0], bytes[3]);
    regs::all = 0xaabbccdd;
    regs::half[0] = 0x1234;
    printf("%x %x\n", regs::all, swap(0x01020304));
    return 0;
}
)");
}

} // namespace
