// C++ declaration messages: a member class or enumeration redeclared under another access,
// opaque enumerations defined later, and Microsoft-mode fields of classes without a DLL
// interface. Each row is a snippet with its whole standard error and exit code; where g++
// has the rule, it must agree on whether the snippet is an error.
#include <gtest/gtest.h>

#include "cpp_snippet_cases.h"

namespace {

const a_cpp_snippet_case redeclared_access_cases[] = {
    {"a public class declaration defined under private", "--cpu=qk500",
     "class A {\npublic:\n  class B;\nprivate:\n  class B {};\n};\n",
     "t.cpp(5):E0520936:Redeclaration of class \"A::B\" alters its access\n", 2, 0},
    {"a private class definition declared again under public, in strict mode", "--cpu=qk500 -A",
     "class A {\n  struct B {};\npublic:\n  struct B;\n};\n",
     "t.cpp(4):E0520936:Redeclaration of class \"A::B\" alters its access\n", 2, 0},
    {"a class declared and defined under the same access, twice written", "--cpu=qk500",
     "class A {\npublic:\n  class B;\npublic:\n  class B {};\n  B *p;\n};\n", "", 0, 1},
    {"a class of the enclosing namespace named in a member is no redeclaration", "--cpu=qk500",
     "class B;\nclass A {\n  B *p;\npublic:\n  class C;\n};\nclass B {};\n", "", 0, 1},
    {"an opaque member enumeration defined under another access", "--c++0x --cpu=qk500",
     "class A {\n  enum E : int;\npublic:\n  enum E : int { a };\n};\n",
     "t.cpp(4):E0520936:Redeclaration of enum \"A::E\" alters its access\n", 2, -1},
    {"an opaque member enumeration defined under the same access", "--c++0x --cpu=qk500",
     "class A {\npublic:\n  enum E : int;\n  enum E : int { a };\n};\nint i = A::a;\n", "", 0, -1},
};

TEST(CppDeclarationMessages, MemberTagRedeclaredUnderAnotherAccess) {
  run_cpp_snippet_cases(redeclared_access_cases,
                        sizeof redeclared_access_cases / sizeof *redeclared_access_cases);
}

const a_cpp_snippet_case opaque_enum_cases[] = {
    {"an opaque enumeration then its definition", "--c++0x --cpu=qk500",
     "enum E : int;\nenum E : int;\nenum E : int { a };\nint i = a;\n", "", 0, -1},
    {"an opaque enumeration of a namespace then its definition", "--c++0x --cpu=qk500",
     "namespace N {\n  enum E : short;\n  enum E : short { a = 2 };\n}\nint i = N::a;\n", "", 0, -1},
    {"an opaque enumeration defined twice", "--c++0x --cpu=qk500",
     "enum E : int;\nenum E : int {};\nenum E : int { b };\n",
     "t.cpp(3):E0521445:Invalid redefinition of enum \"E\" (declared at line 1)\n", 2, -1},
    {"an enumeration with a base defined twice", "--c++0x --cpu=qk500",
     "enum E : int {};\nenum E : int { b };\n",
     "t.cpp(2):E0521445:Invalid redefinition of enum \"E\" (declared at line 1)\n", 2, -1},
};

TEST(CppDeclarationMessages, OpaqueEnumerationIsDefinedOnce) {
  run_cpp_snippet_cases(opaque_enum_cases, sizeof opaque_enum_cases / sizeof *opaque_enum_cases);
}

const a_cpp_snippet_case dll_interface_field_cases[] = {
    {"a field of a plain class in a dllexport class", "--cpu=qk500 --microsoft",
     "struct M { int i; };\nstruct __declspec(dllexport) X {\n  M m;\n  int k;\n};\n",
     "t.cpp(3):W0521394:Field of class type without a DLL interface used in a class with a DLL "
     "interface\n",
     1, -1},
    {"a typedef of a plain class in a class whose dllimport came first", "--cpu=qk500 --microsoft",
     "struct M { int i; };\ntypedef M TM;\nstruct __declspec(dllimport) X;\nstruct X {\n  TM m;\n};\n",
     "t.cpp(5):W0521394:Field of class type without a DLL interface used in a class with a DLL "
     "interface\n",
     1, -1},
    {"fields of a dll class, pointers and static members", "--cpu=qk500 --microsoft",
     "struct __declspec(dllexport) D { int i; };\nstruct M { int i; };\n"
     "struct __declspec(dllexport) X {\n  D d;\n  M *p;\n  static M s;\n  int k;\n};\n",
     "", 0, -1},
    {"a plain class in a class without a DLL interface", "--cpu=qk500 --microsoft",
     "struct M { int i; };\nstruct X {\n  M m;\n};\n", "", 0, -1},
};

TEST(CppDeclarationMessages, MicrosoftFieldOfClassWithoutDllInterface) {
  run_cpp_snippet_cases(dll_interface_field_cases,
                        sizeof dll_interface_field_cases / sizeof *dll_interface_field_cases);
}

} // namespace
