// C++ declaration forms outside the plain specifiers-and-declarators shape, and the
// specifier rules of C++ and Microsoft mode: each row is a snippet that reports one message
// and, beside it, a twin that does not. The whole standard error and the exit code are
// checked; where g++ has the rule, it must agree on whether the snippet is an error.
#include <gtest/gtest.h>

#include <string>

#include "cpp_snippet_cases.h"

namespace {

// "overload" (a keyword with anachronisms) and static assertions.
const a_cpp_snippet_case special_form_cases[] = {
    {"an overload declaration names functions and declares nothing", "--anachronisms",
     "overload f;\noverload g, h;\nint f(int);\nint f(double);\n",
     "t.cpp(1):W0520362:\"overload\" keyword used (anachronism)\n"
     "t.cpp(2):W0520362:\"overload\" keyword used (anachronism)\n",
     1, -1},
    {"an overload declaration in a class", "--anachronisms",
     "struct S { overload m; int m(int); int m(char); };\n",
     "t.cpp(1):W0520362:\"overload\" keyword used (anachronism)\n", 1, -1},
    {"a missing name after the comma of an overload declaration", "--anachronisms",
     "overload g, ;\n",
     "t.cpp(1):W0520362:\"overload\" keyword used (anachronism)\n"
     "t.cpp(1):E0520040:Expected an identifier\n",
     2, -1},
    {"overload among the specifiers", "--anachronisms", "int overload k;\nint j;\n",
     "t.cpp(1):W0520362:\"overload\" keyword used (anachronism)\n", 1, -1},
    {"without anachronisms overload is an identifier", "", "int overload;\n", "", 0, 1},
    {"a false static assertion reports its text", "--c++0x",
     "static_assert(sizeof(char) == 2, \"char is two bytes\");\n",
     "t.cpp(1):E0521574:Static assertion failed with \"char is two bytes\"\n", 2, -1},
    {"a true static assertion says nothing, at file scope, in a class and in a body",
     "--c++0x",
     "static_assert(sizeof(char) == 1, \"char\");\nstruct S { static_assert(1, \"s\"); int x; };\n"
     "int f() { static_assert(2 > 1, \"f\"); return 0; }\n",
     "", 0, -1},
    {"a false static assertion in a class and in a body; unprintable characters show as ?",
     "--c++0x",
     "struct S { static_assert(1 == 2, \"a \\x01 b\"); int x; };\n"
     "void f() { static_assert(0, L\"wide\"); }\n",
     "t.cpp(1):E0521574:Static assertion failed with \"a ? b\"\n"
     "t.cpp(2):E0521574:Static assertion failed with \"wide\"\n",
     2, -1},
    {"a static assertion without its text", "--c++0x", "static_assert(1, 2);\n",
     "t.cpp(1):E0521038:Expected a string literal\n"
     "t.cpp(1):E0520018:Expected a \")\"\n",
     2, -1},
};

TEST(CppDeclForms, OverloadDeclarationsAndStaticAssertionsAreParsedWithTheirMessages) {
  // The row count is the size of the array divided by the size of its first element, so a row
  // added to the table is run without changing this call. The division is right only while the
  // name is the array itself; taken from a pointer it would divide the size of a pointer by that
  // of a row.
  run_cpp_snippet_cases(special_form_cases, sizeof special_form_cases / sizeof *special_form_cases);
}

// The storage classes, function specifiers and keywords that the specifier scan refuses or
// ignores in C++ and in Microsoft mode.
const a_cpp_snippet_case specifier_cases[] = {
    {"member storage classes other than static and typedef", "--cpu=qk500",
     "struct S {\n  auto int a;\n  register int b;\n  extern int c;\n  extern int f();\n"
     "  static int s;\n  typedef int U;\n};\n",
     "t.cpp(2):E0520328:Invalid storage class for a class member\n"
     "t.cpp(3):E0520328:Invalid storage class for a class member\n"
     "t.cpp(4):E0520328:Invalid storage class for a class member\n"
     "t.cpp(5):E0520328:Invalid storage class for a class member\n",
     2, 0},
    {"member storage classes in Microsoft mode", "--microsoft",
     "struct S { extern int c; };\n",
     "t.cpp(1):E0520328:Invalid storage class for a class member\n", 2, 0},
    {"static and typedef members", "--cpu=qk500",
     "struct S { static int s; typedef int U; U u; };\n", "", 0, 1},
    {"a storage class after inline other than static", "--cpu=qk500",
     "inline extern int h();\nstruct S { inline typedef int T; };\n",
     "t.cpp(1):E0520327:Invalid storage class for an inline function\n"
     "t.cpp(2):E0520327:Invalid storage class for an inline function\n"
     "t.cpp(2):E0520325:Inline specifier allowed on function declarations only\n",
     2, -1},
    {"inline static, and inline extern with extern_inline", "--cpu=qk500 --extern_inline",
     "inline static int k() { return 1; }\ninline extern int h();\nint u() { return k() + h(); }\n"
     "inline int h() { return 2; }\n",
     "", 0, 1},
    {"inline as a pointer qualifier in Microsoft mode", "--microsoft", "int * inline p;\n",
     "t.cpp(1):W0520973:\"inline\" used as a function qualifier is ignored\n", 1, 0},
    {"an access specifier after typedef with microsoft_bugs", 
     "--microsoft --microsoft_bugs --microsoft_version=1300", "typedef public int T;\nT t;\n",
     "t.cpp(1):W0521383:Invalid use of access specifier is ignored\n", 1, 0},
    {"before version 1300 the access specifier ends the specifiers",
     "--microsoft --microsoft_bugs --microsoft_version=1200", "typedef public int T;\n",
     "t.cpp(1):E0520040:Expected an identifier\n", 2, 0},
    {"template among the specifiers", "--cpu=qk500",
     "struct A { int a; } template <class T> int g;\nint h;\n",
     "t.cpp(1):E0520463:\"template\" is not allowed\n", 2, 0},
    {"auto after typedef, inline or friend is no type in C++0x", "--c++0x --cpu=qk500",
     "typedef auto x;\n",
     "t.cpp(1):E0521598:\"auto\" is not allowed here\n", 2, 0},
    {"auto with a type is a storage class in C++0x", "--c++0x --cpu=qk500",
     "void g() { auto int z = 1; z++; }\n", "", 0, 1},
    {"decltype names the type of its operand", "--c++0x --cpu=qk500",
     "int i;\ndecltype(i) j;\ndecltype(i + 1.0) d;\n"
     "int g() { decltype(j) z = 3; return z + (int)sizeof(d); }\n",
     "", 0, -1},
    {"decltype after a type specifier", "--c++0x --cpu=qk500",
     "int i;\nint decltype(i) k;\n",
     "t.cpp(2):E0520084:Invalid combination of type specifiers\n", 2, -1},
    {"friend, virtual and explicit are identifiers in Microsoft C", "--c --microsoft",
     "int friend, virtual, explicit, typename, overload;\n", "", 0, -1},
};

// Several rows differ from a neighbour by one option. "typedef public int T;" is a warning with
// exit code 1 at version 1300 and a syntax error with exit code 2 at 1200, and "inline extern int
// h();" is refused unless --extern_inline is given. One declaration can break two rules: "inline
// typedef int T;" yields 327 and then 325, and that order belongs to the expected text. In C++0x
// "auto int z" is still a storage class with a type, while "typedef auto x;" has nothing but auto
// to serve as its type and is refused.
TEST(CppDeclForms, SpecifierScanRefusesWhatTheContextDoesNotAllow) {
  // In the last column 1 goes with snippets that g++ accepts and 0 with those it refuses, whatever
  // exit code the front end gives. "int * inline p;" shows the difference: a warning with exit
  // code 1 here, and 0 in the g++ column.
  run_cpp_snippet_cases(specifier_cases, sizeof specifier_cases / sizeof *specifier_cases);
}

// Specifiers written again after a declaration's comma: Microsoft mode from version 1000.
const a_cpp_snippet_case after_comma_cases[] = {
    {"a type after the comma", "--microsoft", "int a, long b;\n",
     "t.cpp(1):W0521569:Specifiers after comma between declarations are nonstandard\n", 1, 0},
    {"a typedef name after the comma, then a plain declarator", "--microsoft",
     "typedef char T;\nint e, T g, *h;\nint s = sizeof(g) + sizeof(*h);\n",
     "t.cpp(2):W0521569:Specifiers after comma between declarations are nonstandard\n", 1, 0},
    {"a storage class after the comma is ignored", "--microsoft", "int c, static d;\n",
     "t.cpp(1):W0521570:Nonstandard specifier ignored\n"
     "t.cpp(1):W0521569:Specifiers after comma between declarations are nonstandard\n",
     1, 0},
    {"a definition after the comma is an error", "--microsoft",
     "int k, struct Z { int m; } n;\n",
     "t.cpp(1):E0521569:Specifiers after comma between declarations are nonstandard\n", 2, 0},
    {"plain declarators after the comma", "--microsoft", "int p, *q, r[2];\n", "", 0, 1},
    {"before version 1000 the specifiers after the comma are a syntax error",
     "--microsoft --microsoft_version=900", "int a, long b;\n",
     "t.cpp(1):E0520040:Expected an identifier\n", 2, 0},
    {"outside Microsoft mode too", "--cpu=qk500", "int a, long b;\n",
     "t.cpp(1):E0520040:Expected an identifier\n", 2, 0},
};

// Message 1569 has two severities. "int a, long b;" gives it as a warning and exit code 1; "int k,
// struct Z { int m; } n;" defines a class after the comma, so the same number arrives as an error
// and the exit code is 2. For "int c, static d;" the ignored specifier is reported before 1569.
// The version limit is checked from below: at 900 the snippet gets the very error that it gets
// outside Microsoft mode, so those two rows share one expected text.
TEST(CppDeclForms, SpecifiersAfterACommaAreAMicrosoftExtension) {
  // The typedef row goes on to use sizeof(g) and sizeof(*h). That no further message comes shows
  // that both names were declared in spite of the warning and that h is a pointer.
  run_cpp_snippet_cases(after_comma_cases, sizeof after_comma_cases / sizeof *after_comma_cases);
}

// Linkage specifications, typedefs and initializers that the declaration forms refuse.
const a_cpp_snippet_case declaration_rule_cases[] = {
    {"a linkage specification in a body: 335 once, its block parsed", "--cpu=qk500",
     "void f() {\n  extern \"C\" { int g(); }\n  extern \"C\" int h();\n  int x = g() + h();\n"
     "  x++;\n}\n",
     "t.cpp(2):E0520335:Linkage specification is not allowed\n"
     "t.cpp(3):E0520335:Linkage specification is not allowed\n",
     2, 0},
    {"an enum definition directly after a linkage specification", "--cpu=qk500",
     "extern \"C\" enum E { e1 };\n",
     "t.cpp(1):E0520432:\"enum\" declaration is not allowed\n", 2, -1},
    {"an enum definition inside a linkage block", "--cpu=qk500",
     "extern \"C\" { enum F { f1 }; }\n", "", 0, 1},
    {"a member function typedef through a qualified name", "--cpu=qk500 -r",
     "struct A { int g(); };\ntypedef int A::G();\n",
     "t.cpp(2):M0520472:Member function typedef (allowed for cfront compatibility)\n", 0, 0},
    {"a qualified typedef of another type", "--cpu=qk500",
     "struct A { int g(); };\ntypedef int A::H;\n",
     "t.cpp(2):E0520283:Qualified name is not allowed\n", 2, 0},
    {"a function declarator followed by =", "--cpu=qk500", "int f() = 1;\nint x = 2;\n",
     "t.cpp(1):E0521583:Unexpected parenthesis after declaration of function \"f\" "
     "(malformed parameter list or invalid initializer?)\n",
     2, 0},
    {"a typedef followed by =", "--cpu=qk500", "typedef int T = 1;\n",
     "t.cpp(1):E0520145:Type \"T\" may not be initialized\n", 2, 0},
    {"a type defined in a cast and in sizeof", "--cpu=qk500",
     "void *p;\nint f() { return ((struct S { int a; } *)p)->a; }\n"
     "int g() { return sizeof(struct T { int b; }); }\n",
     "t.cpp(2):E0520255:Type definition is not allowed\n"
     "t.cpp(3):E0520255:Type definition is not allowed\n",
     2, 0},
    {"a block's external function and variable of a local class", "--cpu=qk500",
     "void f() { struct L { int a; }; extern L g(); extern L v; L w; w.a = 1; static L x; }\n",
     "t.cpp(1):E0520545:Use of a local type to declare a function\n"
     "t.cpp(1):E0520544:Use of a local type to declare a nonlocal variable\n"
     "t.cpp(1):W0520177:Function \"g\" was declared but never referenced\n"
     "t.cpp(1):W0520550:Variable \"w\" was set but never used\n"
     "t.cpp(1):W0520177:Variable \"x\" was declared but never referenced\n",
     2, 0},
    {"in Microsoft mode a local type on a function is a warning", "--microsoft",
     "void f() { struct L { int a; }; extern L g(); }\n",
     "t.cpp(1):W0520545:Use of a local type to declare a function\n"
     "t.cpp(1):W0520177:Function \"g\" was declared but never referenced\n",
     1, -1},
};

TEST(CppDeclForms, LinkageSpecificationsTypedefsAndInitializersFollowTheirRules) {
  run_cpp_snippet_cases(declaration_rule_cases,
                 sizeof declaration_rule_cases / sizeof *declaration_rule_cases);
}

// A declaration without type: the cfront modes and Microsoft versions before 1400 assume
// "int" with message 837, the others with 260.
const a_cpp_snippet_case missing_type_cases[] = {
    {"standard C++", "--cpu=qk500", "f(int);\ng;\n",
     "t.cpp(1):E0520260:Explicit type is missing (\"int\" assumed)\n"
     "t.cpp(2):E0520260:Explicit type is missing (\"int\" assumed)\n",
     2, 0},
    {"a cfront mode: a remark", "--cpu=qk500 --cfront_3.0 -r", "f(int);\ng;\n",
     "t.cpp(1):M0520837:Omission of explicit type is nonstandard (\"int\" assumed)\n"
     "t.cpp(2):M0520837:Omission of explicit type is nonstandard (\"int\" assumed)\n",
     0, 0},
    {"Microsoft mode before 1400: a warning", "--microsoft --microsoft_version=1310",
     "f(int);\n",
     "t.cpp(1):W0520837:Omission of explicit type is nonstandard (\"int\" assumed)\n", 1, 0},
    {"Microsoft mode from 1400", "--microsoft --microsoft_version=1400", "f(int);\n",
     "t.cpp(1):E0520260:Explicit type is missing (\"int\" assumed)\n", 2, 0},
};

// The snippet f(int); runs through each dialect, and letter and number change with it: E and 260
// in standard C++, M and 837 with --cfront_3.0, W and 837 at version 1310, E and 260 again at
// 1400. The exit codes follow the letters: 2, 0, 1 and 2. Where g; stands on a second line, it
// shows that a variable is treated like a function. The g++ column stays 0 throughout, since that
// verdict does not depend on the dialect chosen for the front end.
TEST(CppDeclForms, OldDialectsAssumeIntWithAMilderMessage) {
  run_cpp_snippet_cases(missing_type_cases, sizeof missing_type_cases / sizeof *missing_type_cases);
}

// Near/far mode: a function returning a pointer to void without memory attribute returns
// a pointer to far void.
TEST(CppDeclForms, NearFarModeMakesAVoidPointerResultFar) {
  // The folder is handed to both steps below, so the options can name the source as plain t.c, and
  // the messages begin with that same short name.
  a_scratch_folder dir;
  // Assigning both results to an int makes the type of each call visible, because the warning
  // about the bad assignment spells it out. The third line puts f, declared with a bare void *,
  // beside g, declared with __near, so one run shows that the attribute is added to the first and
  // not to the second.
  write_file_text(dir.file("t.c"), "void *f(void);\nvoid __near *g(void);\n"
                                   "void h(void) { int i; i = f(); i = g(); }\n");
  a_front_end_run run = run_front_end(dir, "--cpu=zm16_s1 --no_code_gen -m t.c");
  // The result of f must read void __far * although its declaration has no attribute, while the
  // __near of g is printed as plain void *. The last message comes from the snippet's own form, as
  // i is written twice and not read; it has to stay in the text because the comparison covers all
  // of standard error.
  EXPECT_EQ(run.err,
            "t.c(3):W0520513:A value of type \"void __far *\" cannot be assigned to an entity "
            "of type \"int\"\n"
            "t.c(3):W0520513:A value of type \"void *\" cannot be assigned to an entity of type "
            "\"int\"\n"
            "t.c(3):W0520550:Variable \"i\" was set but never used\n");
}

// The GKP family takes prototyped function definitions only; other families keep old-style
// ones.
TEST(CppDeclForms, OldStyleDefinitionsWithParametersAreRefusedInTheGkpFamily) {
  a_scratch_folder dir;
  // Three forms stand side by side: f has a list of names with a declaration after it, g has empty
  // parentheses and h has a prototype. Parameter b of f is not declared and is an int by the old C
  // rule, which adds no message in either run.
  write_file_text(dir.file("t.c"), "int f(a, b) int a; { return a + b; }\nint g() { return 1; }\n"
                                   "int h(int x) { return x; }\n");
  a_front_end_run gkp = run_front_end(dir, "-n --c --cpu=gkp-y7b t.c");
  // This single message is the whole text, so the empty parentheses of g pass although they are no
  // prototype; what is refused is the list of names.
  EXPECT_EQ(gkp.err, "t.c(1):E0523101:Old-style parameter list is not allowed\n");
  EXPECT_EQ(gkp.exit_code, 2);
  // The same file runs again with only --cpu changed, which ties the refusal to the family and not
  // to the snippet or to --c.
  a_front_end_run qk500 = run_front_end(dir, "-n --c --cpu=qk500 t.c");
  EXPECT_EQ(qk500.err, "");
  EXPECT_EQ(qk500.exit_code, 0);
}

} // namespace
