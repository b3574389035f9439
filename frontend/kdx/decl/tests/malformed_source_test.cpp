// Broken sources that once crashed the front end, ended it with an internal error or
// repeated one message up to the error limit (found by mutating the tests' own programs).
// Each row's whole standard error and exit code: numbered messages and the exit code of
// errors, never an internal error, a signal or a hang.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

// Compiles each broken unit once in a scratch folder of its own and compares everything qkfront
// writes to standard error, and its exit code, with the row. The row also picks the language,
// through the file name, and the options that go between the fixed ones and that name. A crash or
// an internal error shows up as a difference in one of the two values.
struct a_malformed_source_case {
  const char *what;
  // Used for the file that is written and again as the last word of the command line, and the
  // expected messages start with it, so all three change together.
  const char *file;    // "t.c" (compiled with -m) or "t.cpp"
  // TO_BITCODE names t.cpp among its words, so a row that uses it must have "t.cpp" as its file.
  const char *options; // after "--cpu=qk500 -n"
  const char *source;
  // Repeated lines are meant: the row with the lone comma expects 169 exactly twice, and a third
  // copy would fail it.
  const char *expected; // standard error
  int exit_code;
};

// What the driver passes for a compile into bitcode.
#define TO_BITCODE \
  "--cif --init_data t.int --blk t.blk --src_full_path t.cpp --obj_full_path t.obj -o t.bc "

const a_malformed_source_case malformed_cases[] = {
    {"a comma in a block-scope struct body is one error, not one per pass up to the limit",
     "t.c", "-m", "void g(void) { struct S { , }; }\n",
     "t.c(1):E0520169:Expected a declaration\n"
     "t.c(1):E0520169:Expected a declaration\n", 2},
    {"a function in a block-scope struct body followed by a comma", "t.c", "-m",
     "void g(void) { struct S { int f() { } , }; }\n",
     "t.c(1):E0520168:A function type is not allowed here\n"
     "t.c(1):E0520065:Expected a \";\"\n", 2},
    {"a conversion function template at namespace scope", "t.cpp", "",
     "template <class T> operator int() { return 0; }\n",
     "t.cpp(1):E0520436:Conversion function must be a nonstatic member function\n", 2},
    {"a conversion function template without a parameter list", "t.cpp", "",
     "struct M { template <class T> operator T; };\n",
     "t.cpp(1):E0520125:Expected a \"(\"\n", 2},
    {"a function template with a stray \">\" before its declarator declares nothing", "t.cpp", "",
     "namespace N { template <class T> T f> T f(T x) { return x; } }\n"
     "int use() { return N::f(1); }\n",
     "t.cpp(1):E0520065:Expected a \";\"\n"
     "t.cpp(2):E0520135:Namespace \"N\" has no member \"f\"\n", 2},
    {"a constructor initializer naming a base instance with a refused argument list", "t.cpp", "",
     "template <class T> struct B { B(int) {} };\n"
     "template <class T> struct D : B<T> {\n  D() : B<1>(3) {}\n};\nD<int> d;\n",
     "t.cpp(3):E0520079:Expected a type specifier\n"
     "          Instantiation of function \"D<int>::D<int>()\" at line 5\n"
     "t.cpp(3):E0520125:Expected a \"(\"\n"
     "          Instantiation of function \"D<int>::D<int>()\" at line 5\n"
     "t.cpp(3):E0520291:No default constructor exists for class \"B<int>\"\n"
     "          Instantiation of function \"D<int>::D<int>()\" at line 5\n", 2},
    {"a definition of the implicitly declared default constructor", "t.cpp", "",
     "struct B { ~B(); };\nB::B() {}\n",
     "t.cpp(2):E0520333:Defining an implicitly declared member function is not allowed\n", 2},
    {"a definition of the implicitly declared copy constructor and assignment", "t.cpp", "",
     "struct B { virtual void f(); };\nB::B(const B &) {}\n"
     "B &B::operator=(const B &) { return *this; }\n",
     "t.cpp(2):E0520333:Defining an implicitly declared member function is not allowed\n"
     "t.cpp(3):E0520333:Defining an implicitly declared member function is not allowed\n", 2},
    {"the implicitly declared global allocation functions may still be defined", "t.cpp", "",
     "typedef unsigned long size_t;\nvoid *::operator new(size_t n) { return 0; }\n"
     "void ::operator delete(void *p) {}\nint *f() { return new int; }\n", "", 0},
    {"a constructor of an incomplete class defined with initializers", "t.cpp", "",
     "struct S;\nS::S(int v) : m(v) {}\nint k;\n",
     "t.cpp(2):E0520070:Incomplete type is not allowed\n", 2},
    {"a constructor of an incomplete class defined as a function try block", "t.cpp", "",
     "struct S;\nS::S(int v) try : m(v) {} catch (int) {} catch (...) {}\nint k;\n",
     "t.cpp(2):E0520070:Incomplete type is not allowed\n", 2},
    {"a refused function try block is passed over with its handlers", "t.cpp", "",
     "struct S { int m; };\nS::S(int v) try : m(v) {} catch (...) {}\nint k;\n",
     "t.cpp(2):E0520147:Declaration is incompatible with type \"S::S\" (declared at line 1)\n", 2},
    {"a pragma left alone in a C++ function body, compiled into bitcode", "t.cpp", TO_BITCODE,
     "void g() {\n#pragma __printf_args\n  int x = 1;\n  (void)x;\n}\n",
     "t.cpp(2):W0520606:This pragma must immediately precede a declaration\n", 1},
};

TEST(MalformedSource, GivesNumberedMessagesAndTheExitCodeOfErrors) {
  for (const a_malformed_source_case &c : malformed_cases) {
    // Adds the row's description to each failure reported in this pass of the loop, so the checks
    // below need to print just the source.
    SCOPED_TRACE(c.what);
    a_scratch_folder dir;
    write_file_text(dir.file(c.file), c.source);
    a_front_end_run run =
        run_front_end(dir, std::string("--cpu=qk500 -n ") + c.options + " " + c.file);
    EXPECT_EQ(run.err, c.expected) << c.source;
    // Checked even when the text already differs, so that a failing row shows both values at once.
    EXPECT_EQ(run.exit_code, c.exit_code) << c.source;
  }
}

} // namespace
