// Template parameters, arguments, friends and instantiation depth through qkfront: non-type
// parameters of array and function type, template template arguments named through
// "::template", friend function templates defined twice, defaults naming undeclared names,
// function-try-blocks of function templates, instantiations nested hundreds deep, and the
// names that partial specializations print with; template template parameters' defaults
// and own parameters, deduction through added qualifiers, constructor templates beside the
// instance's name, using-declared function templates and static members named by address.
// Rows that g++ -std=c++98 judges alike are checked against it too; programs run against
// g++'s builds.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// One row feeds two tests. The first runs qkfront on the source and compares its standard error
// and exit code with the row. The second asks g++ whether it accepts the same source, for the rows
// that allow the comparison. Rows are filled by position, so a new field has to go at the end or
// into every row, and a row that left out the options would pass a null pointer to std::string's
// operator+.
struct a_template_param_case {
  // Printed only when a check fails, to tell which row of the loop it was.
  const char *what;
  const char *source;   // t.cpp
  // Compared as a whole and to the letter, so the order of messages, the indentation of their
  // continuation lines and the final newline all count. The number in "t.cpp(3)" counts the "\n"
  // escapes in the source: a line added above the faulty one shifts the numbers expected here.
  const char *expected; // standard error
  int exit_code;
  // Placed before the file name on the command line, and "" where the defaults will do.
  const char *options;
  // False where the two compilers part: members read as types without "typename", the chain 3000
  // deep, which goes past the depth of 1000 that g++ is given, and the chain stopped by a limit of
  // 2, which g++ would accept.
  bool gpp_agrees; // g++ accepts exactly the rows that exit with 0 or 1
};

// Rows that compute a value check it without running anything: the bound "cond ? 1 : -1" makes a
// wrong value an error. Even<300> passes 150 Even levels adding 1 and 150 Odd levels adding 2, so
// 450; from 3000 it is 4500. With the limit at 2, Even<300>, Odd<299>, Even<298> and Odd<297> are
// pending, two of each template, when Even<296> would be the third Even and is refused. Its
// missing "value" then gives the second message with the same trail.
const a_template_param_case template_param_cases[] = {
    {"non-type parameters of array and function type, adjusted to pointers",
     "template <int a[3]> struct X { int get() { return a[1]; } };\n"
     "template <int f(int)> struct Y { int call(int v) { return f(v); } };\n"
     "template <class T, T a[2]> struct Z { T first() { return a[0]; } };\n"
     "int arr[3] = {1, 2, 3};\nint twice(int v) { return 2 * v; }\n"
     "X<arr> x;\nY<twice> y;\nZ<int, arr> z;\n"
     "int r = x.get() + y.call(3) + z.first();\n",
     "", 0, "", true},
    {"a non-type parameter of array type takes no object of another element type",
     "template <int a[3]> struct X {};\nlong arr[3];\nX<arr> x;\n",
     "t.cpp(3):E0520144:A value of type \"long *\" cannot be used to initialize an entity of type "
     "\"int *\"\n",
     2, "", true},
    {"function-try-blocks of function templates and members of class templates",
     "template <class T> int f(T v) try { if (v) throw 1; return 0; } catch (...) { return 7; }\n"
     "template <class T> struct A { int h(T t); template <class U> int k(U); };\n"
     "template <class T> int A<T>::h(T t) try { return t; } catch (int e) { return e; }\n"
     "template <class T> template <class U> int A<T>::k(U u) try { return u; }\n"
     "catch (int e) { return e; } catch (...) { return 0; }\n"
     "A<int> a;\nint r = f(1) + a.h(2) + a.k(3);\n",
     "", 0, "--exceptions", true},
    {"template template arguments named through \"::template\" in instances and namespaces",
     "template <class T> struct B { template <class U> struct M { enum { v = sizeof(T) + sizeof(U) }; }; };\n"
     "template <template <class> class TT> struct X { enum { v = TT<char>::v }; };\n"
     "template <class T> struct C { X<B<T>::template M> x; enum { v = X<B<T>::template M>::v }; };\n"
     "namespace N { template <class T> struct D { template <class U> struct M { enum { v = 9 }; }; }; }\n"
     "int r[C<int>::v == 5 && C<double>::v == 9 && X<N::D<int>::M>::v == 9 ? 1 : -1];\n",
     "", 0, "", true},
    {"a class template's instance or a member it lacks given to a template template parameter",
     "template <class T> struct B { template <class U> struct M {}; };\n"
     "template <template <class> class TT> struct X {};\n"
     "X<B<int> > a;\nX<B<int>::template Nope> b;\nX<B<int>::template M> c;\n",
     "t.cpp(3):E0520464:\"B<int>\" is not a class template\n"
     "t.cpp(4):E0520864:Nope is not a template\n",
     2, "", true},
    {"a friend function template defined in a class template instantiated twice",
     "template <class T> struct A { template <class U> friend int f(U) { return 1; } };\n"
     "A<int> a;\nA<char> b;\n",
     "t.cpp(1):E0520247:Function template \"f\" has already been defined\n"
     "          Instantiation of class \"A<char>\" at line 3\n",
     2, "", true},
    {"a friend function template defined in two classes",
     "struct A { template <class U> friend int f(U) { return 1; } };\n"
     "struct B { template <class U> friend int f(U) { return 2; } };\n",
     "t.cpp(2):E0520247:Function template \"f\" has already been defined\n", 2, "", true},
    {"a friend function template defined after the namespace's own definition",
     "template <class U> int f(U) { return 0; }\n"
     "struct A { template <class U> friend int f(U) { return 1; } };\n",
     "t.cpp(2):E0520247:Function template \"f\" has already been defined\n", 2, "", true},
    {"a function template defined after a class defined it as its friend",
     "struct A { template <class U> friend int f(U) { return 1; } };\n"
     "template <class U> int f(U) { return 0; }\n",
     "t.cpp(2):E0520247:Function template \"f\" has already been defined\n", 2, "", true},
    {"friend function templates whose instances of their class declare different ones",
     "template <class T> struct A {\n"
     "  template <class U> friend int f(U, A) { return 1; }\n"
     "  template <class U> friend int g(U, T) { return 2; } };\n"
     "namespace N { struct C { template <class U> friend int f(U) { return 4; } }; }\n"
     "A<int> a;\nA<char> b;\nint r = f(1, a) + f(1, b) + g(a, 1) + g(b, 'c');\n",
     "", 0, "", true},
    {"defaults naming undeclared names, reported where they are written and once",
     "template <class T = Undeclared> struct A;\ntemplate <class T> struct A {};\nA<> a;\n"
     "template <class T, int N = missing_size> struct B {};\nB<int> b;\n",
     "t.cpp(1):E0520020:Identifier \"Undeclared\" is undefined\n"
     "t.cpp(4):E0520020:Identifier \"missing_size\" is undefined\n",
     2, "", true},
    {"defaults naming earlier parameters, their members, enclosing parameters and declared names",
     "struct Later;\nstruct S { typedef int type; };\n"
     "template <class T, class U = typename T::type, int K = sizeof(T) + 1, class W = Later *>\n"
     "struct E { enum { v = K }; };\n"
     "template <class T> struct O { template <class U = T, int Q = sizeof(U)> struct I { enum { v = Q }; }; };\n"
     "int r[E<S>::v == 2 && O<short>::I<>::v == 2 ? 1 : -1];\n",
     "", 0, "", true},
    {"partial specializations over arrays and values print their parameters' names",
     "template <class T, class U> struct A;\n"
     "template <class T, int N> struct A<T[N], int> {};\n"
     "template <int N, class U> struct A<int[N], U> {};\n"
     "A<int[3], int> a;\n"
     "template <class T, int N> struct B;\n"
     "template <int N> struct B<int, N> {};\ntemplate <class T> struct B<T, 2> {};\nB<int, 2> b;\n",
     "t.cpp(4):E0520838:More than one partial specialization matches the template argument list "
     "of class \"A<int [3], int>\"\n"
     "            \"A<int [N], U>\"\n"
     "            \"A<T [N], int>\"\n"
     "t.cpp(8):E0520838:More than one partial specialization matches the template argument list "
     "of class \"B<int, 2>\"\n"
     "            \"B<T, 2>\"\n"
     "            \"B<int, N>\"\n",
     2, "", true},
    {"a member of a parameter read as a type without \"typename\" (implicit typename, the default)",
     "struct S { typedef int x; };\n"
     "template <class T> struct A { T::x m; T::x f(T::x v) { T::x y = v; return y + m; } };\n"
     "template <class T> T::x g(T::x v) { T::x *p = &v; return *p; }\n"
     "A<S> a;\nint r = a.f(2) + g<S>(3);\n",
     "", 0, "", false},
    {"class templates instantiating each other 300 deep under a raised limit",
     "template <int N> struct Odd;\n"
     "template <int N> struct Even { enum { value = Odd<N - 1>::value + 1 }; };\n"
     "template <int N> struct Odd { enum { value = Even<N - 1>::value + 2 }; };\n"
     "template <> struct Even<0> { enum { value = 0 }; };\n"
     "int r[Even<300>::value == 450 ? 1 : -1];\n",
     "", 0, "--pending_instantiations=1000", true},
    {"class templates instantiating each other 3000 deep without a limit",
     "template <int N> struct Odd;\n"
     "template <int N> struct Even { enum { value = Odd<N - 1>::value + 1 }; };\n"
     "template <int N> struct Odd { enum { value = Even<N - 1>::value + 2 }; };\n"
     "template <> struct Even<0> { enum { value = 0 }; };\n"
     "int r[Even<3000>::value == 4500 ? 1 : -1];\n",
     "", 0, "--pending_instantiations=0", false},
    {"the pending-instantiations limit stops class templates instantiating each other",
     "template <int N> struct Odd;\n"
     "template <int N> struct Even { enum { value = Odd<N - 1>::value + 1 }; };\n"
     "template <int N> struct Odd { enum { value = Even<N - 1>::value + 2 }; };\n"
     "template <> struct Even<0> { enum { value = 0 }; };\n"
     "int r = Even<300>::value;\n",
     "t.cpp(3):E0520456:Excessive recursion at instantiation of class \"Even<296>\"\n"
     "          Detected during:\n"
     "            Instantiation of class \"Odd<297>\" at line 2\n"
     "            Instantiation of class \"Even<298>\" at line 3\n"
     "            Instantiation of class \"Odd<299>\" at line 2\n"
     "            Instantiation of class \"Even<300>\" at line 5\n"
     "t.cpp(3):E0520135:Class \"Even<296>\" has no member \"value\"\n"
     "          Detected during:\n"
     "            Instantiation of class \"Odd<297>\" at line 2\n"
     "            Instantiation of class \"Even<298>\" at line 3\n"
     "            Instantiation of class \"Odd<299>\" at line 2\n"
     "            Instantiation of class \"Even<300>\" at line 5\n",
     2, "--pending_instantiations=2", false},
    {"a template template parameter's default that names no template is refused where it is written",
     "template <class T> struct B {};\n"
     "template <template <class> class C = int> struct W {};\n"
     "template <template <class> class C = 0> struct V {};\n"
     "template <template <class> class C = B> struct U { C<int> c; };\n"
     "U<> u;\n",
     "t.cpp(2):E0520464:\"int\" is not a class template\n"
     "t.cpp(3):E0520864:Argument is not a template\n",
     2, "", true},
    {"a template template parameter's own parameter names nothing after it",
     "template <template <class T> class C, class U = T> struct X {};\n",
     "t.cpp(1):E0520020:Identifier \"T\" is undefined\n", 2, "", true},
    {"a template template parameter's own parameter names nothing in the template's body",
     "template <template <class T> class C> struct W { T t; };\n",
     "t.cpp(1):E0520020:Identifier \"T\" is undefined\n", 2, "--parse_templates", true},
    {"deduction lets a lower pointer level gain qualifiers while the levels above it are const",
     "struct S { int *m; };\n"
     "template <class T> int f(const T *const *p) { return **p; }\n"
     "template <class T> int g(const T *const &p) { return *p; }\n"
     "template <class T> int h(const T *const S::*m) { return 0; }\n"
     "int x = 1, *px = &x;\n"
     "const int *const S::*c = &S::m;\n"
     "int r = f(&px) + g(px) + h(&S::m);\n",
     "", 0, "", true},
    {"deduction adds no qualifiers below a level that is not const",
     "template <class T> int f(const T **const *p) { return 0; }\nint **pp;\nint r = f(&pp);\n",
     "t.cpp(3):E0520304:No instance of function template \"f\" matches the argument list\n"
     "            Argument types are: (int ***)\n",
     2, "", true},
    {"constructor templates leave an instance's own name naming the instance",
     "template <class T> struct B {\n"
     "  B() {}\n"
     "  template <class U> B(U *, const B<U> *) {}\n"
     "  template <class U> B(const B<U> &) {}\n"
     "  B *self() { B *p = this; return p; }\n"
     "  void take(int, B *) {}\n"
     "};\n"
     "B<char> c;\nB<int> a(c), b((char *)0, &c);\n"
     "int main() { a.self()->take(1, &b); }\n",
     "", 0, "", true},
    {"function templates that using-declarations name overload with other functions of the name",
     "namespace N { template <class T> int f(T) { return 1; } }\n"
     "namespace M { template <class T> int f(T *) { return 2; } int f(long) { return 3; } }\n"
     "using N::f;\nusing M::f;\n"
     "struct B { template <class T> int g(T) { return 1; } };\n"
     "struct D : B { using B::g; int g(int) { return 2; } };\n"
     "int i;\nD d;\n"
     "int r = f(i) + f(&i) + f(1L) + d.g(1) + d.g('c');\n",
     "", 0, "", true},
};

TEST(TemplateParamsAndInstantiation, DeclarationsGiveTheirMessagesAndExitCodes) {
  for (const a_template_param_case &c : template_param_cases) {
    // Declared inside the loop, so each row gets a folder object of its own and does not share
    // "t.cpp" with the row before.
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), c.source);
    // The row's options come between the fixed ones and the file. With "" this leaves two spaces
    // in a row, which changes nothing once the line is split into words.
    a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 -n ") + c.options + " t.cpp");
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports each row
    // that differs; the source is printed beside the row's name to show what was compiled.
    EXPECT_EQ(run.err, c.expected) << c.what << "\n" << c.source;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  }
}

// Keeps the expectations of the table honest: a row whose messages were written down wrongly as an
// error, or wrongly as none, disagrees with g++ here even while qkfront matches the row.
TEST(TemplateParamsAndInstantiation, GppJudgesTheAgreeingRowsAlike) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // Only acceptance is compared, not the wording of messages. An exit code of 0 or 1 counts as
  // accepted, so the row's code is reduced to a bool before it meets g++'s answer. The depth of
  // 1000 leaves room for the row nested 300 deep.
  for (const a_template_param_case &c : template_param_cases)
    if (c.gpp_agrees)
      EXPECT_EQ(gpp_accepts(c.source, "-ftemplate-depth=1000"), c.exit_code <= 1)
          << c.what << "\n" << c.source;
}

TEST(TemplateParamsAndInstantiation, ArrayAndFunctionParametersRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  // Prints "5 9 42 113". The program stores 9 in arr[2] before reading through X<arr>, so the 9
  // shows that the parameter is a pointer to the live array and not a copy of its first values {4,
  // 5, 6}. Y<twice> calls through the function parameter for 42, and 113 is the code of 'q'.
  // "extern" gives the const array text external linkage, which C++98 asks of an object named as a
  // template argument.
  expect_cpp_program_runs_as_gpp(
      "extern \"C\" int printf(const char *, ...);\n"
      "template <int a[3]> struct X { int get(int i) { return a[i]; } };\n"
      "template <int f(int)> struct Y { int call(int v) { return f(v); } };\n"
      "template <const char s[]> int first() { return s[0]; }\n"
      "int arr[3] = {4, 5, 6};\nint twice(int v) { return 2 * v; }\nextern const char text[] = \"q\";\n"
      "int main() {\n"
      "  X<arr> x; Y<twice> y;\n"
      "  arr[2] = 9;\n"
      "  printf(\"%d %d %d %d\\n\", x.get(1), x.get(2), y.call(21), first<text>());\n"
      "  return 0;\n}\n");
}

TEST(TemplateParamsAndInstantiation, FunctionTryBlocksOfTemplatesRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  // Prints "1 12 1 5 0 6 7". A(1) does not throw, so v stays 1; a throw there would leave through
  // the constructor, since a constructor's function-try-block throws again at the end of its
  // handler. g(2) throws the int 2 and returns 10 + 2, g(0) returns 1, h gives 5 and 0. k(1)
  // throws the int 6, which passes the "long" handler because handlers convert no arithmetic
  // types, and is caught as int. f(1) + f(0) is 7 + 0.
  expect_cpp_program_runs_as_gpp(
      "extern \"C\" int printf(const char *, ...);\n"
      "template <class T> struct A {\n"
      "  int v;\n"
      "  A(T t) try : v(t ? 1 : 2) { if (!t) throw 3; } catch (...) { v = 9; }\n"
      "  template <class U> int g(U u) try { if (u) throw u; return 1; } catch (int e) { return 10 + e; }\n"
      "  int h(T t);\n"
      "  template <class U> int k(U u);\n"
      "};\n"
      "template <class T> int A<T>::h(T t) try { if (t) throw 5; return 0; } catch (int e) { return e; }\n"
      "template <class T> template <class U> int A<T>::k(U u) try { if (u) throw 6; return 0; }\n"
      "catch (long) { return -1; } catch (int e) { return e; }\n"
      "template <class T> int f(T v) try { if (v) throw 1; return 0; } catch (...) { return 7; }\n"
      "int main() {\n"
      "  A<int> a(1);\n"
      "  printf(\"%d %d %d %d %d %d %d\\n\", a.v, a.g(2), a.g(0), a.h(1), a.h(0), a.k(1), f(1) + f(0));\n"
      "  return 0;\n}\n",
      " --exceptions");
}

TEST(TemplateParamsAndInstantiation, ImplicitTypenameProgramRuns) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  // g++ wants "typename" here: the output is checked as it is.
  a_scratch_folder dir;
  // In f(2), T::c and T::x are read as types where they begin a declaration: k is 1, y is 2 and m
  // is 10, so 13. In g, "T::x *p" has to be a declaration of a pointer and not a product, and *p *
  // 2 gives 6.
  write_file_text(dir.file("p.cpp"),
                  "extern \"C\" int printf(const char *, ...);\n"
                  "struct S { typedef int x; typedef char c; };\n"
                  "template <class T> struct A { T::x m; T::x f(T::x v) { T::c k = 1; T::x y = v; return y + m + k; } };\n"
                  "template <class T> T::x g(T::x v) { T::x *p = &v; return *p * 2; }\n"
                  "int main() { A<S> a; a.m = 10; printf(\"%d %d\\n\", a.f(2), g<S>(3)); return 4; }\n");
  // Starts at a value other than the 4 expected below, so a status left unset fails the check.
  int status = 0;
  // Each path stands in single quotes so that a folder name with a space stays one word where a
  // shell reads the line.
  std::string out = cpp_compile_and_run(
      dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "'", &status);
  // The error text kept by the run is printed on a mismatch, since a program that was not built at
  // all would otherwise show only as empty output.
  EXPECT_EQ(out, "13 6\n") << read_file_text(dir.file("run.err"));
  // The program returns 4 from main, so this also tells a normal end from a crash after the
  // printing.
  EXPECT_EQ(status, 4);
}

// The first line is "7 7 2": both deduced functions read x, and A<int> made from A<double>(2.5)
// truncates to 2. The second is "1 2 20 10": k(px) prefers the pointer template, g(1) the plain
// function, and g('c') the template, since it matches char exactly where the plain one needs a
// promotion. Then the three pointers print the sizes of long, short and char. No call names those
// static members, so taking the address alone has to bring their bodies into being.
TEST(TemplateParamsAndInstantiation, QualificationsUsingDeclarationsAndMemberAddressesRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  // Deduction through added qualifiers, constructor templates beside the instance's own
  // name, using-declared function templates, and static members of instances named only
  // by their addresses: through the bitcode and through the C text.
  const char *const program =
      "extern \"C\" int printf(const char *, ...);\n"
      "struct S { int *m; };\n"
      "template <class T> int f(const T *const *p) { return **p; }\n"
      "template <class T> int h(const T *const S::*m, const S &s) { return *(s.*m); }\n"
      "template <class T> struct A {\n"
      "  T v;\n"
      "  A(T x) : v(x) {}\n"
      "  template <class U> A(const A<U> &o) : v(o.v) {}\n"
      "  A *self() { A *p = this; return p; }\n"
      "  static void hello() { printf(\"hello %d\\n\", (int)sizeof(T)); }\n"
      "};\n"
      "namespace N { template <class T> int k(T) { return 1; } }\n"
      "namespace M { template <class T> int k(T *) { return 2; } }\n"
      "using N::k;\nusing M::k;\n"
      "struct B { template <class T> int g(T) { return 10; } };\n"
      "struct D : B { using B::g; int g(int) { return 20; } };\n"
      "void (*later)() = &A<char>::hello;\n"
      "int main() {\n"
      "  int x = 7, *px = &x;\n"
      "  S s = { &x };\n"
      "  A<double> d(2.5);\n"
      "  A<int> i(d);\n"
      "  D dd;\n"
      "  printf(\"%d %d %d\\n\", f(&px), h(&S::m, s), i.self()->v);\n"
      "  printf(\"%d %d %d %d\\n\", k(x), k(px), dd.g(1), dd.g('c'));\n"
      "  void (*p)() = &A<long>::hello;\n"
      "  void (&r)() = A<short>::hello;\n"
      "  p(); r(); later();\n"
      "  return 0;\n}\n";
  // Run twice from one text: a declaration or instance that only one of the two output routes
  // leaves out shows up as a difference between these calls.
  expect_cpp_program_runs_as_gpp(program);
  expect_cpp_c_text_runs_as_gpp(program);
}

// Prints "450 450 300". The enumerators need the whole chain while compiling, and the count()
// functions repeat the same sum at run time through 300 nested calls, each instance calling the
// next. down<300> counts single steps of one template. The specializations for 0 end all three
// chains. The limit is raised to 1000 because the chains nest far deeper than a small limit would
// let through.
TEST(TemplateParamsAndInstantiation, InstantiationsNested300DeepRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  // Each instance is needed in the middle of an expression of the one before.
  expect_cpp_program_runs_as_gpp(
      "extern \"C\" int printf(const char *, ...);\n"
      "template <int N> struct Odd;\n"
      "template <int N> struct Even { enum { value = Odd<N - 1>::value + 1 };\n"
      "  static int count() { return Odd<N - 1>::count() + 1; } };\n"
      "template <int N> struct Odd { enum { value = Even<N - 1>::value + 2 };\n"
      "  static int count() { return Even<N - 1>::count() + 2; } };\n"
      "template <> struct Even<0> { enum { value = 0 }; static int count() { return 0; } };\n"
      "template <int N> int down() { return down<N - 1>() + 1; }\n"
      "template <> int down<0>() { return 0; }\n"
      "int main() {\n"
      "  printf(\"%d %d %d\\n\", (int)Even<300>::value, Even<300>::count(), down<300>());\n"
      "  return 0;\n}\n",
      " --pending_instantiations=1000");
}

} // namespace
