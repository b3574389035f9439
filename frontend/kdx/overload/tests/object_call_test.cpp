// Calls of class objects through qkfront (no "-m"): operator() functions and the surrogate
// call functions of conversions to pointers and references to functions. Each choice shows
// as the only result type that the use accepts; failures give their whole standard error.
// g++ -std=c++98 -pedantic-errors accepts or rejects every row alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

// Checks what happens when a class object is called like a function, by running a table of
// snippets through the front end and then through g++. The first test wants the exact standard
// error and exit code of the row, the second only the same accept or reject verdict. Both read the
// same constant table and change nothing in it, so their order does not matter and a row has to
// hold for both compilers.
struct an_object_call_case {
  const char *what;
  const char *source;   // t.cpp
  // The comparison covers the whole text, so the order of the listed candidates and the spaces
  // before them count as much as the error number.
  const char *expected; // standard error
  int exit_code;
};

const an_object_call_case object_calls[] = {
    {"operator() chosen by its argument",
     "struct I {}; struct D {};\nstruct F { I operator()(int); D operator()(double); };\n"
     "I f(F g) { return g(3); }\nD h(F g) { return g(2.0); }\n",
     "", 0},
    {"operator() returning a reference yields an lvalue",
     "struct F { int &operator()(int); };\nvoid f(F g) { g(3) = 4; }\n", "", 0},
    {"a surrogate of a conversion to a pointer to function",
     "typedef int (*fp)(int);\nstruct F { operator fp(); };\nint f(F g) { return g(3); }\n", "",
     0},
    {"a surrogate of a conversion to a reference to function",
     "typedef int (&fr)(int);\nstruct F { operator fr(); };\nint f(F g) { return g(3); }\n", "",
     0},
    {"surrogates chosen by their parameter types",
     "struct I {}; struct L {};\ntypedef I (*fp)(int);\ntypedef L (*gp)(long);\n"
     "struct F { operator fp(); operator gp(); };\n"
     "I f(F g) { return g(3); }\nL h(F g) { return g(3L); }\n",
     "", 0},
    {"no operator() fits the arguments",
     "struct F { int operator()(int); };\nint f(F g) { return g(); }\n",
     "t.cpp(2):E0520304:No instance of function \"F::operator()\" matches the argument list\n"
     "            Argument types are: ()\n"
     "            Object type is: F\n",
     2},
    {"two operator() functions fit alike",
     "struct F { int operator()(int); int operator()(long); };\nint f(F g) { return g(3.0); }\n",
     "t.cpp(2):E0520308:More than one instance of overloaded function \"F::operator()\" matches "
     "the argument list:\n"
     "            Function \"F::operator()(long)\"\n"
     "            Function \"F::operator()(int)\"\n"
     "            Argument types are: (double)\n"
     "            Object type is: F\n",
     2},
    {"a class without operator() or conversions to functions",
     "struct F { int x; };\nint f(F g) { return g(1); }\n",
     "t.cpp(2):E0520980:Call of an object of a class type without appropriate operator() or "
     "conversion functions to pointer-to-function type\n",
     2},
    {"two surrogates fit alike",
     "typedef int (*fp)(int);\ntypedef int (*gp)(long);\n"
     "struct F { operator fp(); operator gp(); };\nint f(F g) { return g(3.0); }\n",
     "t.cpp(4):E0520982:There is more than one way an object of type \"F\" can be called for the "
     "argument list:\n"
     "            Surrogate function from conversion function \"F::operator gp()\"\n"
     "            Surrogate function from conversion function \"F::operator fp()\"\n"
     "            Argument types are: (double)\n"
     "            Object type is: F\n",
     2},
    {"a surrogate and operator() each better for one argument",
     "typedef int (*fp)(int);\nstruct F { operator fp(); int operator()(long); };\n"
     "int f(F g) { return g(3); }\n",
     "t.cpp(3):E0520982:There is more than one way an object of type \"F\" can be called for the "
     "argument list:\n"
     "            Surrogate function from conversion function \"F::operator fp()\"\n"
     "            Function \"F::operator()(long)\"\n"
     "            Argument types are: (int)\n"
     "            Object type is: F\n",
     2},
};

TEST(ObjectCalls, ResolveOrGiveTheirMessages) {
  for (const an_object_call_case &c : object_calls) {
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
  }
}

TEST(ObjectCalls, GppAcceptsAndRejectsTheSameRows) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const an_object_call_case &c : object_calls) {
    // Without this option g++ may accept with a mere warning some calls that the standard calls
    // ambiguous; with it they are errors, so the rows expecting exit code 2 can be compared as
    // rejected.
    EXPECT_EQ(gpp_accepts(c.source, "-pedantic-errors"), c.exit_code <= 1)
        << c.what << "\n" << c.source;
  }
}

} // namespace
