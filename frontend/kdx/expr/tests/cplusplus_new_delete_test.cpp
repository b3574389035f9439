// C++ new, delete, throw, typeid and the pointer-to-member operators through qkfront (no
// "-m", exceptions and run-time type information on), and static_cast to references:
// valid snippets end clean, invalid ones with their whole standard error; g++ -std=c++98
// accepts or rejects every row alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

// Each row is a whole program with the result it must give; the first test runs the rows through
// the front end, the last one through g++. A row therefore has to suit both compilers.
struct a_new_delete_case {
  // Only labels failures; no check depends on it.
  const char *what;
  const char *source;   // t.cpp
  // Compared by equality, so order, repeats and the indentation of continuation lines count. An
  // empty string demands a silent run.
  const char *expected; // standard error
  // In the rows, 0 goes with no message, 1 with warnings alone and 2 with at least one error.
  int exit_code;
};

// The rows that declare their own operator new need size_t, as the language fixes the type of its
// first parameter; a compiler that defines __GNUC__ supplies that type itself. The prelude is five
// lines long, and a line added or removed here shifts the line numbers in the expected messages.
const char new_delete_size_t[] = "#ifdef __GNUC__\ntypedef __SIZE_TYPE__ size_t;\n#else\n"
                                 "typedef unsigned long size_t;\n#endif\n";

const a_new_delete_case new_delete_cases[] = {
    {"new and delete of objects, arrays, placement and class allocation functions",
     "struct S { int a; S(); S(int); ~S(); };\nstruct P { int x; };\n"
     "struct Q { int y; void *operator new(size_t); void operator delete(void *); };\n"
     "void *operator new(size_t, void *p);\n"
     "int g(int n) {\n"
     "  S *p = new S; delete p;\n  S *q = new S(3); delete q;\n  S *r = new S[n]; delete [] r;\n"
     "  int *i = new int(5); delete i;\n  int *j = new int[n](); delete[] j;\n"
     "  P *k = new P(); delete k;\n  char buf[16];\n  int *l = new (buf) int(7);\n"
     "  Q *m = new Q; delete m;\n  Q *o = ::new Q; ::delete o;\n"
     "  int **pp = new int*[4]; delete [] pp;\n  int (*arr)[3] = new int[n][3]; delete [] arr;\n"
     "  const int *ci = new const int(4); delete ci;\n  return *l;\n}\n",
     "", 0},
    {"an array new with an initializer", "void f() { new int[3](1); }\n",
     "t.cpp(6):E0520391:A new-initializer may not be specified for an array\n", 2},
    {"a delete with an array size", "void f(int *p) { delete [10] p; }\n",
     "t.cpp(6):E0520387:Delete array size expression used (anachronism)\n", 2},
    {"delete of a value that is no pointer", "void f(int x) { delete x; }\n",
     "t.cpp(6):E0520044:Expression must have pointer type\n", 2},
    {"delete of a function", "void g();\nvoid f() { delete g; }\n",
     "t.cpp(7):E0520435:A pointer to function may not be deleted\n", 2},
    {"new of an incomplete class", "struct S;\nvoid f() { new S; }\n",
     "t.cpp(7):E0520070:Incomplete type is not allowed\n", 2},
    {"new of void", "void f() { new void; }\n", "t.cpp(6):E0520356:Type must be an object type\n",
     2},
    {"new of an abstract class", "struct A { virtual void f() = 0; };\nvoid f() { new A; }\n",
     "t.cpp(7):E0520322:Object of abstract class type \"A\" is not allowed:\n"
     "            Function \"A::f\" is a pure virtual function\n",
     2},
    {"new of a class without a default constructor", "struct S { S(int); };\nvoid f() { new S; }\n",
     "t.cpp(7):E0520289:No instance of constructor \"S::S\" matches the argument list\n"
     "            Argument types are: ()\n",
     2},
    {"new with constructor arguments that fit no constructor",
     "struct S { S(int); };\nvoid f() { new S(1, 2); }\n",
     "t.cpp(7):E0520289:No instance of constructor \"S::S\" matches the argument list\n"
     "            Argument types are: (int, int)\n",
     2},
    {"an empty placement list", "void f() { new () int; }\n",
     "t.cpp(6):E0520029:Expected an expression\n", 2},
    {"a const object allocated without initializer", "void f() { new const int; }\n",
     "t.cpp(6):E0520516:Const object requires an initializer\n", 2},
    {"placement new whose initialization may throw needs its operator delete",
     "void *operator new(size_t, void *p);\nvoid *operator new(size_t, int);\n"
     "void operator delete(void *, int);\nstruct S { S(int); };\nint g();\n"
     "void f(void *buf) {\n  new (buf) S(1);\n  new (3) S(2);\n  new S(4);\n"
     "  new (buf) int(g());\n  new (buf) int(5);\n}\n",
     "t.cpp(12):W0520830:Function \"operator new\" has no corresponding operator delete (to be "
     "called if an exception is thrown during initialization of an allocated object)\n"
     "t.cpp(15):W0520830:Function \"operator new\" has no corresponding operator delete (to be "
     "called if an exception is thrown during initialization of an allocated object)\n",
     1},
    {"throw of values and rethrow", "void h() { throw; }\nvoid t(int x) { if (x) throw 3; throw &x; }\n",
     "", 0},
    {"throw of an incomplete object", "void f(void *p) { throw *p; }\n",
     "t.cpp(6):E0520070:Incomplete type is not allowed\n", 2},
    {"typeid of types and of polymorphic lvalues once std::type_info is declared",
     "namespace std { class type_info { public: const char *name() const;\n"
     "  bool operator==(const type_info &) const; }; }\n"
     "struct P { virtual ~P(); };\n"
     "int f(P &p) { return typeid(int) == typeid(long) || typeid(p).name() != 0; }\n",
     "", 0},
    {"typeid before std::type_info is declared", "int f() { return typeid(int) == typeid(long); }\n",
     "t.cpp(6):E0520693:<typeinfo> must be included before typeid is used\n"
     "t.cpp(6):E0520693:<typeinfo> must be included before typeid is used\n",
     2},
    {"->* and .* with a right operand that is no pointer to member",
     "struct S { int a; };\nint f(S *p, int x) { return p->*x; }\n"
     "int g(int *q, int x) { return q->*x; }\nint h(int i, int x) { return i.*x; }\n",
     "t.cpp(7):E0520380:Expression must have pointer-to-member type\n"
     "t.cpp(8):E0520153:Expression must have pointer-to-class type\n"
     "t.cpp(8):E0520380:Expression must have pointer-to-member type\n"
     "t.cpp(9):E0520131:Expression must have class type\n"
     "t.cpp(9):E0520380:Expression must have pointer-to-member type\n",
     2},
    {"static_cast to a reference of a related or the same type",
     "struct A {};\nstruct B : A {};\nvoid f(A &a, B &b, int i, long l) {\n"
     "  static_cast<B &>(a); static_cast<A &>(b); static_cast<int &>(i);\n"
     "  static_cast<const int &>(l);\n}\n",
     "", 0},
    {"static_cast to a reference of an unrelated class",
     "struct A {};\nstruct B {};\nvoid f(A &a) { static_cast<B &>(a); }\n",
     "t.cpp(8):E0520171:Invalid type conversion\n", 2},
    {"static_cast of an lvalue to a non-const reference of another type",
     "int f(long x) { return static_cast<int &>(x); }\n",
     "t.cpp(6):E0520171:Invalid type conversion\n", 2},
};

TEST(CplusplusNewDelete, ParseCleanOrGiveTheirMessages) {
  for (const a_new_delete_case &c : new_delete_cases) {
    // A new folder for each row keeps the files of one row out of the next run.
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), std::string(new_delete_size_t) + c.source);
    // Both switches are needed by the table as a whole: without --exceptions the throw rows would
    // fail with the message that the next test expects, and the typeid rows are about run-time
    // type information.
    a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n --exceptions --rtti t.cpp");
    EXPECT_EQ(run.err, c.expected) << c.what << "\n" << c.source;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  }
}

TEST(CplusplusNewDelete, ThrowNeedsExceptionsOn) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), "void f() { throw; }\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
  EXPECT_EQ(run.err, "t.cpp(1):E0520540:Support for exception handling is disabled\n");
  EXPECT_EQ(run.exit_code, 2);
  // A thrown object with a destructor: the message alone, no internal error after it.
  write_file_text(dir.file("t.cpp"), "struct S { ~S(); };\nvoid f(int k) { if (k) throw S(); }\n");
  run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
  EXPECT_EQ(run.err, "t.cpp(2):E0520540:Support for exception handling is disabled\n");
  EXPECT_EQ(run.exit_code, 2);
}

// In the Microsoft modes (the J9 default) the array forms use the plain allocation and
// deallocation functions (an internal error before).
TEST(CplusplusNewDelete, MicrosoftArrayFormsUseThePlainFunctions) {
  a_scratch_folder dir;
  // Covers an array new in a namespace-scope initializer, a class array whose length is known only
  // at run time, and the forms qualified with ::, each with its delete[].
  write_file_text(dir.file("t.cpp"),
                  "struct A { int v; };\nint *p = new int[3];\n"
                  "void h(int n) { A *a = new A[n]; delete[] a; char *c = ::new char[4];\n"
                  "  ::delete[] c; delete[] p; }\n");
  // One folder serves both runs because the source stays the same; only the mode is given
  // explicitly or left to the default.
  for (const char *options : {"-n --microsoft t.cpp", "-n t.cpp"}) {
    a_front_end_run run = run_front_end(dir, options);
    EXPECT_EQ(run.err, "") << options;
    EXPECT_EQ(run.exit_code, 0) << options;
  }
}

TEST(CplusplusNewDelete, GppAcceptsAndRejectsTheSameRows) {
  // GTEST_SKIP leaves the test at once, so the loop is not reached without the compiler.
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const a_new_delete_case &c : new_delete_cases) {
    // Only acceptance is compared, not the wording of messages. Exit code 1 counts as accepted:
    // the placement row with its two warnings must compile under g++ too, while a row with exit
    // code 2 must be rejected.
    EXPECT_EQ(gpp_accepts(std::string(new_delete_size_t) + c.source), c.exit_code <= 1)
        << c.what << "\n" << c.source;
  }
}

} // namespace
