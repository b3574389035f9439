// C++: the linkage of class and enumeration names, read where a variable or function with
// linkage is declared. An unnamed class or enumeration that no typedef names has no linkage:
// a variable of it gives remark 961, a function warning 962 (both at the strict severity in
// strict mode). Named types, unnamed ones a typedef names, their member types and class
// instances have linkage, and static or const objects have no linkage outside the unit.
#include <gtest/gtest.h>

#include "cpp_snippet_cases.h"

namespace {

const char *const variable_961 =
    "M0520961:Use of a type with no linkage to declare a variable with linkage\n";
const char *const function_962 = "W0520962:Use of a type with no linkage to declare a function\n";

std::string line_1(const char *message) { return std::string("t.cpp(1):") + message; }

TEST(TypeLinkageUse, TypesWithoutLinkageAreReported) {
  const std::string v = line_1(variable_961), f = line_1(function_962);
  const std::string strict_v =
      "t.cpp(1):E0520961:Use of a type with no linkage to declare a variable with linkage\n";
  const a_cpp_snippet_case cases[] = {
      {"a variable of an unnamed struct", "-r --cpu=qk500", "struct { int x; } s;\n", v.c_str(),
       0, 1},
      {"a variable of an unnamed enumeration", "-r --cpu=qk500", "enum { A, B } e = A;\n",
       v.c_str(), 0, 1},
      {"through a pointer", "-r --cpu=qk500", "union { int i; float f; } *p;\n", v.c_str(), 0, 1},
      {"an extern declaration", "-r --cpu=qk500", "extern class { public: int x; } c;\n",
       v.c_str(), 0, 1},
      {"in a namespace", "-r --cpu=qk500", "namespace N { struct { int k; } nk; }\n", v.c_str(),
       0, 1},
      {"a named class nested in an unnamed one", "-r --cpu=qk500",
       "struct { struct In { int a; } in; } o;\n", v.c_str(), 0, 1},
      {"a function returning a pointer to an unnamed struct", "--cpu=qk500",
       "struct { int z; } *fp();\n", f.c_str(), 1, 0},
      {"in strict mode", "-r -A --cpu=qk500", "struct { int x; } s;\n", strict_v.c_str(), 2, 1},
  };
  run_cpp_snippet_cases(cases, sizeof cases / sizeof *cases);
}

TEST(TypeLinkageUse, TypesWithLinkageAndEntitiesWithoutAreQuiet) {
  const a_cpp_snippet_case cases[] = {
      {"named classes and enumerations", "-r --cpu=qk500",
       "struct S { int x; };\nenum E { A };\nS s; extern S t; E e; S fs(); E fe(S);\n", "", 0, 1},
      {"unnamed ones a typedef names, and their member types", "-r --cpu=qk500",
       "typedef struct { struct In { int a; } in; } T;\ntypedef enum { A } E;\n"
       "T t; extern T u; T::In g; T::In fg(); E e; E fe();\n",
       "", 0, 1},
      {"an unnamed member type a member typedef names", "-r --cpu=qk500",
       "struct S { typedef struct { int q; } M; static M m; };\nS::M S::m; S::M fm();\n", "", 0, 1},
      {"unnamed members of a named class", "-r --cpu=qk500",
       "struct S { struct { int q; } m; enum { N = 3 }; int a[N]; };\nS s; int arr[S::N]; void h(S);\n",
       "", 0, 1},
      {"class instances, one of a typedef-named argument", "-r --cpu=qk500",
       "template <class T> struct A { T t; };\ntypedef struct { int x; } P;\n"
       "A<P> ap; A<int> ai; A<int> fa();\n",
       "", 0, 1},
      {"a named class of an unnamed namespace", "-r --cpu=qk500",
       "namespace { struct U { int x; }; }\nU u; U fu();\n", "", 0, 1},
      {"static and const objects of unnamed types", "-r --cpu=qk500",
       "static struct { int x; } s;\nconst struct { int x; } c = {1};\nint *p = &s.x;\n"
       "const int *q = &c.x;\n",
       "", 0, 1},
      {"objects of unnamed types in a block", "-r --cpu=qk500",
       "int g() {\n  struct { int x; } a = {1};\n  static enum { B } b = B;\n  return a.x + b;\n}\n",
       "", 0, 1},
  };
  run_cpp_snippet_cases(cases, sizeof cases / sizeof *cases);
}

} // namespace
