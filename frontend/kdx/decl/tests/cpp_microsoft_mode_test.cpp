// Microsoft mode (no CPU given, so the default family keeps it on): implicit copy operations
// and destructors that could not be defined are left out of a class with a remark or a
// warning that says why; before version 1400 ambiguous and inaccessible copy operations of
// bases and members count too. Ordinary C++ compiles in the mode. Each row's whole
// standard error (remarks on) and exit code.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

// Three tables share this row type, and each has its own test that writes the source to t.cpp in a
// fresh folder, runs the front end with the row's options and compares the whole standard error
// and the exit code. They cover the implicit members that are left out, what assigning such a
// class then does, and the classes that exist before the source begins. The tests differ in two
// ways: the first turns remarks on, and the second also asks g++ for its verdict.
struct a_mode_case {
  const char *what;
  const char *options;  // before the file name
  const char *source;   // t.cpp
  // The whole text is compared, so a message too many fails the row just as a missing one does.
  const char *expected; // standard error
  // 0 also covers rows whose messages are all remarks; 1 stands for a warning and 2 for an error.
  int exit_code;
};

const a_mode_case suppression_cases[] = {
    {"const members: the remark once, and a derived class's in turn", "--microsoft",
     "struct A { const int c; const int e; A(int x) : c(x), e(x) {} };\n"
     "struct B : public A { B() : A(1) {} };\n",
     "t.cpp(1):M0521635:The declaration of the copy assignment operator for \"A\" has been "
     "suppressed because member \"A::c\" is const\n"
     "t.cpp(2):M0521637:The declaration of the copy assignment operator for \"B\" has been "
     "suppressed because that of \"A\" was suppressed\n",
     0},
    {"a reference member", "--microsoft",
     "struct R { int &r; R(int &x) : r(x) {} };\n",
     "t.cpp(1):M0521636:The declaration of the copy assignment operator for \"R\" has been "
     "suppressed because member \"R::r\" has reference type\n",
     0},
    {"a const array member", "--microsoft",
     "struct K { const int a[2]; K(); };\n",
     "t.cpp(1):M0521635:The declaration of the copy assignment operator for \"K\" has been "
     "suppressed because member \"K::a\" is const\n",
     0},
    {"a base's private copy assignment and a member's ambiguous one", "--microsoft",
     "class P { P &operator=(const P &); public: P(); };\nstruct Q : public P { };\n"
     "struct S { S &operator=(S); S &operator=(const S &); };\nstruct T { S s; T(); };\n",
     "t.cpp(2):M0521639:The declaration of the copy assignment operator for \"Q\" has been "
     "suppressed because that of \"P\" is inaccessible\n"
     "t.cpp(4):M0521638:The declaration of the copy assignment operator for \"T\" has been "
     "suppressed because that of \"S\" is ambiguous\n",
     0},
    {"a base's private copy constructor, and a class derived from the class left without",
     "--microsoft",
     "class P { P(const P &); public: P(); };\nstruct Q : public P { Q(); };\n"
     "struct U : public Q { U(); };\n",
     "t.cpp(2):M0521642:The declaration of the copy constructor for \"Q\" has been suppressed "
     "because that of \"P\" is inaccessible\n"
     "t.cpp(3):M0521640:The declaration of the copy constructor for \"U\" has been suppressed "
     "because that of \"Q\" was suppressed\n",
     0},
    {"a base's private destructor", "--microsoft",
     "class X { ~X(); public: X(); };\nstruct Y : public X { Y(); };\n",
     "t.cpp(2):W0521623:The destructor for \"Y\" has been suppressed because the destructor "
     "for \"X\" is inaccessible\n",
     1},
    {"version 1400: inaccessible and ambiguous copy operations no longer count",
     "--microsoft --microsoft_version=1400",
     "class P { P &operator=(const P &); P(const P &); public: P(); };\n"
     "struct Q : public P { Q(); };\n"
     "struct S { S &operator=(S); S &operator=(const S &); };\nstruct T { S s; T(); };\n"
     "struct A { const int c; A(int x) : c(x) {} };\nstruct B : public A { B() : A(1) {} };\n"
     "class X { ~X(); public: X(); };\nstruct Y : public X { Y(); };\n",
     "t.cpp(5):M0521635:The declaration of the copy assignment operator for \"A\" has been "
     "suppressed because member \"A::c\" is const\n"
     "t.cpp(6):M0521637:The declaration of the copy assignment operator for \"B\" has been "
     "suppressed because that of \"A\" was suppressed\n"
     "t.cpp(8):W0521623:The destructor for \"Y\" has been suppressed because the destructor "
     "for \"X\" is inaccessible\n",
     1},
    {"outside Microsoft mode (a CPU switches it off) nothing is left out", "--cpu=qk500",
     "struct A { const int c; A(int x) : c(x) {} };\nclass X { ~X(); public: X(); };\n"
     "struct Y : public X { Y(); };\n",
     "", 0},
    {"ordinary C++: a template's parameter deduced as a const or far class qualifies names",
     "--microsoft",
     "struct H { typedef int value_type; };\n"
     "template <class T> typename T::value_type first(const T &) { return 7; }\n"
     "template <class T> int second(T *) { typename T::value_type v = 2; return v; }\n"
     "int g() { H h; const H k = H(); return first(h) + second(&h) + second(&k); }\n",
     "", 0},
};

TEST(CppMicrosoftMode, LeftOutImplicitMembersSayWhy) {
  for (const a_mode_case &c : suppression_cases) {
    // A new folder for each row keeps one row's files from reaching the next.
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), c.source);
    // Most of the expected lines are remarks (M), so --remarks has to be on. The suppressed
    // destructor is a warning (W) and raises the exit code to 1.
    a_front_end_run run = run_front_end(dir, std::string("-n --remarks ") + c.options + " t.cpp");
    EXPECT_EQ(run.err, c.expected) << c.what << "\n" << c.source;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  }
}

// A class whose copy assignment was left out is assigned with the built-in assignment, which
// a class with a const or reference member, also in a base or a member of class type, may
// not take: 137 (before, a base's or a member's const member was written silently).
const a_mode_case left_out_assignment_cases[] = {
    {"a const member of the class itself", "",
     "struct A { const int c; A(int x) : c(x) {} };\nvoid f(A &x, const A &y) { x = y; }\n",
     "t.cpp(2):E0520137:Expression must be a modifiable lvalue\n", 2},
    {"a const member of a base", "",
     "struct A { const int c; A(int x) : c(x) {} };\nstruct B : public A { B() : A(1) {} };\n"
     "void f(B &x, const B &y) { x = y; }\n",
     "t.cpp(3):E0520137:Expression must be a modifiable lvalue\n", 2},
    {"a const member of an element of a member array", "",
     "struct A { const int c; A() : c(1) {} };\nstruct C { A a[2]; int n; };\n"
     "void f(C &x, const C &y) { x = y; }\n",
     "t.cpp(3):E0520137:Expression must be a modifiable lvalue\n", 2},
    {"a reference member", "",
     "struct R { int &r; R(int &i) : r(i) {} };\nvoid f(R &x, const R &y) { x = y; }\n",
     "t.cpp(2):E0520137:Expression must be a modifiable lvalue\n", 2},
    {"a reference member of a base's member", "",
     "struct R { int &r; R(int &i) : r(i) {} };\nstruct S { R m; S(int &i) : m(i) {} };\n"
     "struct T : public S { T(int &i) : S(i) {} };\nvoid f(T &x, const T &y) { x = y; }\n",
     "t.cpp(4):E0520137:Expression must be a modifiable lvalue\n", 2},
    {"a derived class whose parts all assign", "",
     "struct P { int x; };\nstruct Q : public P { int y; P p[2]; };\n"
     "void f(Q &x, const Q &y) { x = y; }\n",
     "", 0},
};

// The check has to look through bases, members and array elements: in the T row the reference sits
// in R, which is a member of S, which is a base of T. The error is reported at the assignment and
// not at the class. The last row guards against refusing too much, as Q has a base and an array
// member but nothing const or reference in either.
TEST(CppMicrosoftMode, AssigningAClassWhoseCopyAssignmentWasLeftOutChecksItsParts) {
  for (const a_mode_case &c : left_out_assignment_cases) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), c.source);
    // Remarks stay off here, so the classes with left-out operators add no lines of their own and
    // the assignment error stands alone.
    a_front_end_run run = run_front_end(dir, std::string("-n ") + c.options + " t.cpp");
    EXPECT_EQ(run.err, c.expected) << c.what << "\n" << c.source;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
    // Unlike the first table this one has no rows with exit code 1, so 0 alone means accepted. The
    // g++ check is left out when it is not installed, and the front end's checks still count.
    if (gpp_installed())
      EXPECT_EQ(gpp_accepts(c.source), c.exit_code == 0) << c.what << ": g++ disagrees";
  }
}

// Microsoft mode declares "_GUID" (and, with "ignore_std", "type_info") in the file scope
// before the source: an incomplete class that the source's own definition completes. Outside
// Microsoft mode neither name is declared.
const a_mode_case predeclared_class_cases[] = {
    {"_GUID is declared but incomplete", "--microsoft", "_GUID g;\n",
     "t.cpp(1):E0520070:Incomplete type is not allowed\n", 2},
    {"a pointer to the predeclared _GUID needs no definition", "--microsoft",
     "_GUID *p;\nint f() { return p != 0; }\n", "", 0},
    {"the source's definition completes the predeclared _GUID", "--microsoft",
     "_GUID *first;\nstruct _GUID { unsigned long Data1; unsigned short Data2, Data3; "
     "unsigned char Data4[8]; };\n_GUID g;\nint f() { first = &g; return sizeof(_GUID) + first->Data2; }\n",
     "", 0},
    {"an object of the name hides the tag", "--microsoft", "int _GUID;\nint f() { return _GUID; }\n",
     "", 0},
    {"type_info is declared with ignore_std and completed by the source", "--microsoft --ignore_std",
     "type_info *p;\nclass type_info { public: int id; };\nint f() { return p->id; }\n", "", 0},
    {"type_info stays incomplete until defined", "--microsoft --ignore_std",
     "int f() { return sizeof(type_info); }\n",
     "t.cpp(1):E0520070:Incomplete type is not allowed\n", 2},
    {"type_info is not declared without ignore_std", "--microsoft", "type_info *p;\n",
     "t.cpp(1):E0520020:Identifier \"type_info\" is undefined\n", 2},
    {"_GUID is not declared outside Microsoft mode", "--cpu=qk500", "_GUID *p;\n",
     "t.cpp(1):E0520020:Identifier \"_GUID\" is undefined\n", 2},
};

// A predeclared class is known by name but has no size, so "_GUID *p" compiles while "_GUID g" and
// sizeof(type_info) give 70. Error 20 is the different case where the name was never declared. A
// pointer declared before the source's definition must refer to the same class afterwards, which
// "first = &g" and "first->Data2" check. "int _GUID" is allowed because an object may share its
// name with a class in the same scope and then hides it.
TEST(CppMicrosoftMode, GuidAndTypeInfoArePredeclaredIncompleteClassesTheSourceCompletes) {
  for (const a_mode_case &c : predeclared_class_cases) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), c.source);
    // The options decide whether the names exist at all, so the same "type_info *p" compiles with
    // --ignore_std and fails without it.
    a_front_end_run run = run_front_end(dir, std::string("-n ") + c.options + " t.cpp");
    EXPECT_EQ(run.err, c.expected) << c.what << "\n" << c.source;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  }
}

} // namespace
