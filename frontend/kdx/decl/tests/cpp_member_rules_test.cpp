// C++ class members: definitions outside the class, conversion functions, virtual functions
// that hide or override, the checks a completed class runs, enumeration bases and the
// Microsoft class modifiers. Each row is a snippet with its whole standard error and exit
// code; where g++ has the rule, it must agree on whether the snippet is an error.
#include <gtest/gtest.h>

#include <string>

#include "cpp_snippet_cases.h"

namespace {

// Tables of C++ class snippets go through run_cpp_snippet_cases, one test for each table, and a
// last test runs a single source by hand. Every row fixes the options, the full message text, the
// exit code and the verdict expected of g++, where -1 means no comparison. Many rows come in pairs
// that differ in one detail, so that a message is seen both to appear and to stay away. Remarks
// show in rows that pass -r and leave the exit code at 0, warnings alone give 1 and errors give 2.
const a_cpp_snippet_case definition_cases[] = {
    {"a definition through a derived class of a base's member", "--cpu=qk500",
     "struct B { void f(); };\nstruct D : B { };\nvoid D::f() {}\n",
     "t.cpp(3):E0520298:Inherited member is not allowed\n", 2, 0},
    {"a name no class declares", "--cpu=qk500", "struct D { };\nvoid D::f() {}\n",
     "t.cpp(2):E0520135:Class \"D\" has no member \"f\"\n", 2, 0},
    {"a member function defined in its class and again outside", "--cpu=qk500",
     "struct S { void f() {} };\nvoid S::f() {}\n",
     "t.cpp(2):E0520302:Function \"S::f\" has already been defined\n", 2, 0},
    {"a namespace function defined twice keeps its own message", "--cpu=qk500",
     "namespace N { void f() {} }\nvoid N::f() {}\n",
     "t.cpp(2):E0520247:Function \"N::f\" has already been defined\n", 2, 0},
    {"a member function defined inline outside its class after a call (remarks)",
     "--cpu=qk500 -r",
     "struct S { int f(); int g(); };\nint h(S *s) { return s->f(); }\n"
     "inline int S::f() { return 1; }\ninline int S::g() { return 2; }\n",
     "t.cpp(3):M0520479:Function \"S::f\" redeclared \"inline\" after being called\n", 0, 1},
    {"a member function declared in the class, defined once outside", "--cpu=qk500",
     "struct S { void f(); };\nvoid S::f() {}\n", "", 0, 1},
    {"conversions to the class, a base and void are never called", "--cpu=qk500",
     "struct B {};\nstruct S : B { operator S(); operator B &(); operator void(); "
     "operator const S &(); operator int(); };\n",
     "t.cpp(2):W0520554:Function \"S::operator S()\" will not be called for implicit or "
     "explicit conversions\n"
     "t.cpp(2):W0520554:Function \"S::operator B &()\" will not be called for implicit or "
     "explicit conversions\n"
     "t.cpp(2):W0520554:Function \"S::operator void()\" will not be called for implicit or "
     "explicit conversions\n"
     "t.cpp(2):W0520554:Function \"S::operator const S &()\" will not be called for implicit "
     "or explicit conversions\n",
     1, 1},
    {"a member function typedef through a class's name, and one of a data type", "--cpu=qk500",
     "struct A { int g(); };\nstruct C { typedef int A::G(); typedef int A::H; };\n",
     "t.cpp(2):W0520472:Member function typedef (allowed for cfront compatibility)\n"
     "t.cpp(2):E0520283:Qualified name is not allowed\n",
     2, 0},
    {"a type defined in a member function's return type", "--cpu=qk500",
     "struct S { struct T { int a; } f(); int g(); };\n",
     "t.cpp(1):E0520305:Type definition is not allowed in function return type declaration\n", 2,
     0},
    {"a friend class introduced with typename", "--cpu=qk500",
     "struct A { struct X {}; };\nstruct S { friend typename A::X; };\n",
     "t.cpp(2):E0521011:Friend class name may not be introduced with \"typename\"\n", 2, -1},
    {"a using-declaration of an indirect base's member that the direct base hides",
     "--cpu=qk500",
     "struct A { void f(); };\nstruct B : A { void f(int); };\nstruct C : B { using A::f; };\n",
     "", 0, 1},
    {"a using-declaration of an indirect base's member the direct base shows", "--cpu=qk500",
     "struct A { void f(); };\nstruct B : A { };\nstruct C : B { using A::f; };\n", "", 0, 1},
};

// The message depends on where the name is found: "D::f" gives 298 when only the base B declares f
// and 135 when no class does. A second definition gives 302 for a class member but 247 for a
// namespace function. In the inline row only f was called before its inline definition, so g gets
// no remark. Among the conversion functions those to S, const S &, B & and void are reported,
// while operator int is left alone.
TEST(CppMemberRules, MembersDefinedOutsideTheirClassAndConversionFunctions) {
  run_cpp_snippet_cases(definition_cases, sizeof definition_cases / sizeof *definition_cases);
}

// Warning 997 is for a name whose base virtual is not overridden at all, as f(double) against
// f(int). Warning 611 is for a set of which some are overridden: D replaces f(int) but leaves
// f(char) hidden. "using B::f" brings the hidden function back into view and so silences the
// warning. For exceptions, throw(char) is not within throw(int), which is error 766; Microsoft
// mode lowers it to a warning with exit code 1, though g++ still rejects that snippet.
const a_cpp_snippet_case virtual_cases[] = {
    {"a function that hides the base's only virtual of its name", "--cpu=qk500",
     "struct B { virtual void f(int); };\nstruct D : B { void f(double); };\n",
     "t.cpp(2):W0520997:Function \"B::f(int)\" is hidden by \"D::f\" -- virtual function "
     "override intended?\n",
     1, 1},
    {"an overloaded virtual set only partly overridden", "--cpu=qk500",
     "struct B { virtual void f(int); virtual void f(char); };\nstruct D : B { void f(int); };\n",
     "t.cpp(2):W0520611:Overloaded virtual function \"B::f\" is only partially overridden in "
     "class \"D\"\n",
     1, 1},
    {"a using-declaration of the name, and a plain override", "--cpu=qk500",
     "struct B { virtual void f(int); };\nstruct D : B { using B::f; void f(double); };\n"
     "struct E : B { void f(int); void g(); };\n",
     "", 0, 1},
    {"an overrider that allows more exceptions", "--cpu=qk500 --exceptions",
     "struct B { virtual void f() throw(int); };\nstruct D : B { void f() throw(char); };\n",
     "t.cpp(2):E0520766:Exception specification is incompatible with that of the overridden "
     "virtual function\n",
     2, 0},
    {"in Microsoft mode the overrider's exceptions are a warning", "--microsoft --exceptions",
     "struct B { virtual void f() throw(int); };\nstruct D : B { void f(); };\n",
     "t.cpp(2):W0520766:Exception specification is incompatible with that of the overridden "
     "virtual function\n",
     1, 0},
    {"a destructor through a base without a virtual destructor (remarks)", "--cpu=qk500 -r",
     "struct B { ~B(); };\nstruct D : public B { ~D(); };\nstruct V { virtual ~V(); };\n"
     "struct E : public V { ~E(); };\nstruct F : public B { };\n",
     "t.cpp(2):M0520401:Destructor for base class \"B\" (declared at line 1) is not virtual\n",
     0, -1},
};

// The destructor remark 401 needs both a destructor declared in the derived class and a base whose
// destructor is not virtual. Of the three derived classes only D has both: E's base V has a
// virtual destructor, and F declares none of its own.
TEST(CppMemberRules, HiddenVirtualsOverridersAndBaseDestructors) {
  run_cpp_snippet_cases(virtual_cases, sizeof virtual_cases / sizeof *virtual_cases);
}

// The same class A gets a different remark depending on the options: 399 without exceptions, and
// 1353 with them, because a constructor that throws then needs a matching delete to release the
// memory. The scalar and array forms are paired separately, so C is reported with the "[]" names.
// Class D declares both operators and is silent in both rows. The snippets define size_t
// themselves because they include no header.
const a_cpp_snippet_case allocation_cases[] = {
    {"operator new without delete and delete without new, scalar and array",
     "--cpu=qk500 -r",
     "typedef unsigned long size_t;\nstruct A { void *operator new(size_t); };\n"
     "struct B { void operator delete(void *); };\nstruct C { void *operator new[](size_t); };\n"
     "struct D { void *operator new(size_t); void operator delete(void *); };\n",
     "t.cpp(2):M0520399:Class \"A\" has an operator new() but no default operator delete()\n"
     "t.cpp(3):M0520400:Class \"B\" has a default operator delete() but no operator new()\n"
     "t.cpp(4):M0520399:Class \"C\" has an operator new[]() but no default operator "
     "delete[]()\n",
     0, -1},
    {"with exceptions: an operator new without a member delete", "--cpu=qk500 -r --exceptions",
     "typedef unsigned long size_t;\nstruct A { void *operator new(size_t); };\n"
     "struct D { void *operator new(size_t); void operator delete(void *); };\n",
     "t.cpp(2):M0521353:Function \"A::operator new\" has no corresponding member operator "
     "delete (to be called if an exception is thrown during initialization of an allocated "
     "object)\n",
     0, -1},
};

// These findings are remarks only, so the rows need -r to see them and still exit with 0.
TEST(CppMemberRules, OperatorNewAndDeleteComeInPairs) {
  run_cpp_snippet_cases(allocation_cases, sizeof allocation_cases / sizeof *allocation_cases);
}

const a_cpp_snippet_case enum_base_cases[] = {
    {"integer bases, an opaque declaration, and the sizes they give", "--c++0x --cpu=qk500",
     "enum E : short { a = 1, b = 2 };\nenum F : unsigned char { c = 255 };\n"
     "enum : long { f = 3 };\nenum I : char;\n"
     "int t[sizeof(E) == sizeof(short) && sizeof(I) == 1 && sizeof(F) == 1 ? 1 : -1];\n",
     "", 0, -1},
    {"a bool, floating or enumeration base", "--c++0x --cpu=qk500",
     "enum G : bool { d };\nenum J : float { x };\nenum E { e };\nenum K : E { y };\n",
     "t.cpp(1):E0521541:Underlying type of enum type must be an integral type other than bool\n"
     "t.cpp(2):E0521541:Underlying type of enum type must be an integral type other than bool\n"
     "t.cpp(4):E0521541:Underlying type of enum type must be an integral type other than bool\n",
     2, -1},
    {"an enumerator the base cannot hold", "--c++0x --cpu=qk500",
     "enum H : unsigned char { e = 256 };\nenum L : signed char { g = -129 };\n",
     "t.cpp(1):E0521542:Some enumerator constants cannot be represented by \"unsigned char\"\n"
     "t.cpp(2):E0521542:Some enumerator constants cannot be represented by \"signed char\"\n",
     2, -1},
};

// All rows pass --c++0x, since an enumeration base is not C++98 syntax, and none is compared with
// g++.
TEST(CppMemberRules, EnumerationBasesFixTheIntegerKind) {
  run_cpp_snippet_cases(enum_base_cases, sizeof enum_base_cases / sizeof *enum_base_cases);
}

// Error 322 carries a note with the reason, which differs between a class marked abstract and an
// interface. In the parenthesized row "(int x)" and the empty "()" before "int y" each give a
// warning, and x and y are still usable members. In the override row B::f is not pure (1253) and C
// is no base of D (1252), while "B::g" is valid and overrides the only pure function, so "D d" is
// not reported as abstract.
const a_cpp_snippet_case microsoft_class_cases[] = {
    {"a sealed class as a base", "--microsoft --microsoft_version=1400",
     "struct B sealed { };\nstruct D : B { };\n",
     "t.cpp(2):E0521450:A sealed class type cannot be used as a base class\n", 2, -1},
    {"an object of a class declared abstract", "--microsoft --microsoft_version=1400",
     "struct A abstract { void f(); };\nA a;\nstruct C { int x; };\nC c;\n",
     "t.cpp(2):E0520322:Object of abstract class type \"A\" is not allowed:\n"
     "            Class \"A\" (declared at line 1) was declared with the class modifier "
     "\"abstract\"\n",
     2, -1},
    {"an object of an interface class: the note says what the class is", "--microsoft",
     "__interface I { virtual void f() = 0; };\nI i;\n",
     "t.cpp(2):E0520322:Object of abstract class type \"I\" is not allowed:\n"
     "            \"I\" is an interface type\n",
     2, -1},
    {"parenthesized member declarations with microsoft_bugs from version 1310",
     "--microsoft --microsoft_bugs --microsoft_version=1310",
     "struct S { (int x); () int y; int z; };\nint f(S *s) { return s->x + s->y + s->z; }\n",
     "t.cpp(1):W0521395:Parenthesized member declaration is nonstandard\n"
     "t.cpp(1):W0521395:Parenthesized member declaration is nonstandard\n",
     1, 0},
    {"explicit overrides name a base's pure virtual function", "--microsoft",
     "struct B { virtual void f(); virtual void g() = 0; };\nstruct C { };\n"
     "struct D : B { void B::f(); void B::g(); void C::h(); };\nD d;\n",
     "t.cpp(3):E0521253:Declaration must correspond to a pure virtual member function in the "
     "indicated base class\n"
     "t.cpp(3):E0521252:Qualifier must be base class of \"D\"\n",
     2, 0},
    {"outside Microsoft mode a qualified member name is 427", "--cpu=qk500",
     "struct B { virtual void g() = 0; };\nstruct D : B { void B::g(); };\n",
     "t.cpp(2):E0520427:Qualified name is not allowed in member declaration\n", 2, 0},
    {"a qualified anonymous union member in Microsoft mode", "--microsoft",
     "struct S { const union { int a; }; int b; };\nint f(S *s) { return s->a = 1; }\n",
     "t.cpp(1):W0521566:Anonymous union qualifier is ignored\n", 1, -1},
    {"outside Microsoft mode the qualifier stays on the anonymous member", "--cpu=qk500",
     "struct S { const union { int a; }; int b; };\nint f(const S *s) { return s->a; }\n",
     "", 0, -1},
};

// Rows that pass --cpu=qk500 are the contrast for the Microsoft ones. A qualified member name is
// then plain error 427. A const anonymous union keeps its const there, so that row only reads "a",
// whereas in Microsoft mode the qualifier is dropped with a warning and the assignment to "s->a"
// compiles.
TEST(CppMemberRules, MicrosoftClassModifiersAndAnonymousMemberQualifiers) {
  run_cpp_snippet_cases(microsoft_class_cases,
                   sizeof microsoft_class_cases / sizeof *microsoft_class_cases);
}

// The tentative scan that decides between a declaration and an expression passes decltype
// groups: a block declaration may begin with one.
TEST(CppMemberRules, DeclarationsInBlocksMayBeginWithDecltype) {
  a_scratch_folder dir;
  // "decltype(y) (z) = 3" could be read as a cast of z being assigned to, but it must declare an
  // int z with the value 3. Taken as an expression it would use a z that does not exist, and the
  // next declaration needs z as well. The second decltype holds an expression, not just a name, so
  // the scan has to pass over the whole group.
  write_file_text(dir.file("t.cpp"), "int y;\nint f() { decltype(y) (z) = 3; decltype(y + 1) w = z; "
                                     "return w; }\n");
  // decltype is a keyword of the newer language, so the run asks for --c++0x.
  a_front_end_run run = run_front_end(dir, "-n --c++0x --cpu=qk500 t.cpp");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
}

} // namespace
