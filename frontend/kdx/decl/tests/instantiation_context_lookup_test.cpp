// Names a template's instance looks up where it is instantiated: a call or operator whose
// operands depend on the template's parameters takes, besides what its name meant where
// the template stands, the functions and function templates that the namespaces and classes
// of the argument types give up to the end of the unit (declared after the template, after
// the instance's first use, after main): the namespaces of classes, enumerations, pointers
// and pointers to members, function types' parameters, a class instance's template and
// arguments, the friends a class defines, using-declarations of those namespaces. A
// block-scope declaration, an object or a parenthesised name where the template stands
// keeps the call to what it found there. With "--dep_name" (and "--strict") an ordinary
// name declared after the template is not seen, as with g++; without it the instance sees
// it too.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Compares how the compiler under test and g++ resolve dependent calls, by running whole programs
// that print the name of the function chosen. A row holds a title and a source, and no expected
// output, since the first two tests take that from g++. The third test runs rows 0 and 1 without
// the binding option and holds its own expected text, because there the result departs from g++.
// The last test uses a small source of its own that must fail to compile. Rows 0 and 1 are
// addressed by index, so new rows belong after them.
const char *const instantiation_programs[][2] = {
    {"the argument's namespace and class give later functions and operators",
     "extern \"C\" int printf(const char*, ...);\n"
     "namespace N { struct X { int v; X(int a) : v(a) {} }; }\n"
     "const char *g(long) { return \"g(long)\"; }\n"
     "template <class T> const char *call_g(T t) { return g(t); }\n"
     "template <class T> const char *call_h(T t) { return h(t); }\n"
     "template <class T> bool less(T a, T b) { return a < b; }\n"
     "namespace N { const char *g(X) { return \"N::g(X)\"; } const char *h(X) { return \"N::h(X)\"; } bool operator<(X a, X b) { return a.v < b.v; } }\n"
     "struct Y { int v; Y(int a) : v(a) {} };\n"
     "const char *g(Y) { return \"::g(Y)\"; }\n"
     "const char *h(Y) { return \"::h(Y)\"; }\n"
     "bool operator<(Y a, Y b) { return a.v > b.v; }\n"
     "const char *g(int) { return \"g(int)\"; }\n"
     "int main() {\n"
     "  N::X x(1), x2(2); Y y(1), y2(2);\n"
     "  printf(\"%s %s %d\\n\", call_g(x), call_h(x), (int)less(x, x2));\n"
     "  printf(\"%s %s %d\\n\", call_g(y), call_h(y), (int)less(y, y2));\n"
     "  printf(\"%s\\n\", call_g(3));\n"
     "  return 0;\n"
     "}\n"},
    {"functions declared after main, through pointers, enumerations, instances and their arguments",
     "extern \"C\" int printf(const char*, ...);\n"
     "namespace N { struct X { int v; X(int a) : v(a) {} }; enum E { e1 = 4 }; template <class T> struct Box { T t; }; }\n"
     "const char *g(...) { return \"g(...)\"; }\n"
     "template <class T> const char *g1(T t) { return g(t); }\n"
     "template <class T> const char *gp(T *t) { return g(t); }\n"
     "template <class T> const char *gb(N::Box<T> *b) { return g(b); }\n"
     "template <class T> struct Holder { T t; Holder(T x) : t(x) {} const char *run() { return g(t); } const char *plus() { return t + t; } };\n"
     "template <class T> const char *twice(T t) { return g1(t); }\n"
     "template <class T> const char *gf(void (*f)(T)) { return g(f); }\n"
     "struct Y { Y() {} };\n"
     "void take(N::X) {}\n"
     "int main();\n"
     "namespace N {\n"
     "  const char *g(X) { return \"N::g(X)\"; }\n"
     "  const char *g(X *) { return \"N::g(X*)\"; }\n"
     "  const char *g(E) { return \"N::g(E)\"; }\n"
     "  const char *operator+(X, X) { return \"N::operator+\"; }\n"
     "}\n"
     "namespace M { struct Z { }; }\n"
     "const char *callit() { return g1(N::X(1)); }\n"
     "int main() {\n"
     "  N::X x(1);\n"
     "  N::Box<Y> *by = 0;\n"
     "  N::Box<M::Z> bz;\n"
     "  printf(\"%s %s %s %s\\n\", g1(x), gp(&x), g1(N::e1), twice(x));\n"
     "  printf(\"%s %s\\n\", Holder<N::X>(x).run(), Holder<N::X>(x).plus());\n"
     "  printf(\"%s %s %s\\n\", gb(by), g1(bz), gf(&take));\n"
     "  printf(\"%s %s\\n\", g1(M::Z()), callit());\n"
     "  return 0;\n"
     "}\n"
     "namespace N { template <class T> const char *g(Box<T> *) { return \"N::g(Box*) after main\"; } }\n"
     "namespace M { const char *g(N::Box<Z>) { return \"M::g(Box<Z>) after main\"; } const char *g(Z) { return \"M::g(Z) after main\"; } }\n"
     "const char *g(void (*)(N::X)) { return \"::g(fp) after main\"; }\n"},
    {"the global namespace of an argument, friends defined in a class, a member hides the rest",
     "extern \"C\" int printf(const char*, ...);\n"
     "namespace A {\n"
     "  const char *g(int) { return \"A::g(int)\"; }\n"
     "  template <class T> const char *f(T t) { return g(t); }\n"
     "  template <class T> const char *eq(T a, T b) { return a == b ? \"eq\" : \"ne\"; }\n"
     "}\n"
     "template <class T> struct S {\n"
     "  const char *g(long) { return \"S::g(long)\"; }\n"
     "  const char *run(T t) { return g(t); }\n"
     "};\n"
     "namespace N { struct X { operator long() const { return 1; } }; }\n"
     "struct Y { int v; };\n"
     "struct F { int k; friend const char *g(F) { return \"friend g(F)\"; } friend bool operator==(F a, F b) { return a.k == b.k; } };\n"
     "const char *g(Y) { return \"::g(Y)\"; }\n"
     "bool operator==(Y a, Y b) { return a.v == b.v; }\n"
     "namespace N { const char *g(X) { return \"N::g(X)\"; } }\n"
     "int main() {\n"
     "  Y y = {1}; F fo = {2};\n"
     "  printf(\"%s %s %s %s\\n\", A::f(y), A::f(3), A::f(fo), A::f(N::X()));\n"
     "  printf(\"%s %s\\n\", A::eq(y, y), A::eq(fo, fo));\n"
     "  printf(\"%s\\n\", S<N::X>().run(N::X()));\n"
     "  return 0;\n"
     "}\n"},
    {"calls under sizeof in class templates and function templates",
     "extern \"C\" int printf(const char*, ...);\n"
     "typedef char one; typedef char (&two)[2];\n"
     "two check(...);\n"
     "template <class T> struct Is { static T make(); enum { v = sizeof(check(make())) == 1 }; };\n"
     "template <class T> struct Arr { static T make(); char buf[sizeof(size_of(make()))]; };\n"
     "template <class T> int tsize(T t) { char b[sizeof(size_of(t))]; return sizeof b; }\n"
     "namespace N { struct X {}; struct W {}; one check(X); char (&size_of(X))[5]; }\n"
     "namespace N { char (&size_of(W))[7]; }\n"
     "struct Y {};\n"
     "one check(Y);\n"
     "char (&size_of(Y))[3];\n"
     "int main() {\n"
     "  printf(\"%d %d %d\\n\", (int)Is<N::X>::v, (int)Is<Y>::v, (int)Is<int>::v);\n"
     "  printf(\"%d %d\\n\", (int)sizeof(Arr<N::X>), (int)sizeof(Arr<Y>));\n"
     "  printf(\"%d %d\\n\", tsize(N::X()), tsize(N::W()));\n"
     "  return 0;\n"
     "}\n"},
    {"pointers to members, enumeration operators and using-declarations of associated namespaces",
     "extern \"C\" int printf(const char*, ...);\n"
     "const char *g(...) { return \"g(...)\"; }\n"
     "template <class T> const char *f(T t) { return g(t); }\n"
     "template <class T> T orr(T a, T b) { return a | b; }\n"
     "namespace M { const char *g(int (*)[3]) { return \"M::g\"; } }\n"
     "namespace N { struct X { int v; int m() { return 0; } }; enum E { a = 1, b = 2 }; using M::g; }\n"
     "namespace N { const char *g(int X::*) { return \"N::g(int X::*)\"; } const char *g(int (X::*)()) { return \"N::g(int (X::*)())\"; } }\n"
     "enum G { c = 1, d = 4 };\n"
     "G operator|(G x, G y) { return G(int(x) + int(y) + 100); }\n"
     "namespace N { E operator|(E x, E y) { return E(int(x) + int(y) + 10); } const char *g(E) { return \"N::g(E)\"; } }\n"
     "namespace P { struct Q {}; }\n"
     "namespace P { using N::g; const char *g(Q) { return \"P::g(Q)\"; } }\n"
     "int main() {\n"
     "  printf(\"%s %s %s\\n\", f(&N::X::v), f(&N::X::m), f(N::a));\n"
     "  printf(\"%d %d\\n\", (int)orr(c, d), (int)orr(N::a, N::b));\n"
     "  printf(\"%s\\n\", f(P::Q()));\n"
     "  return 0;\n"
     "}\n"},
    {"the using-declaration idiom of swap and members of a class template calling later functions",
     "extern \"C\" int printf(const char*, ...);\n"
     "namespace lib {\n"
     "  template <class T> void swap(T &a, T &b) { T t = a; a = b; b = t; printf(\"lib::swap\\n\"); }\n"
     "  template <class T> void sort2(T &a, T &b) { using lib::swap; if (b < a) swap(a, b); }\n"
     "  template <class T> struct Box { T t; Box(T x) : t(x) {} bool operator<(const Box &o) const { return t < o.t; } int sz() const { return size(t); } };\n"
     "  template <class T> int total(const T &c) { int s = 0; for (int i = 0; i < 2; ++i) s += value(c, i); return s; }\n"
     "}\n"
     "namespace app {\n"
     "  struct P { int v; };\n"
     "  bool operator<(const P &a, const P &b) { return a.v < b.v; }\n"
     "  void swap(P &a, P &b) { int t = a.v; a.v = b.v; b.v = t; printf(\"app::swap\\n\"); }\n"
     "  int size(const P &p) { return p.v * 100; }\n"
     "  struct Pair { int a[2]; };\n"
     "}\n"
     "namespace app { int value(const Pair &p, int i) { return p.a[i]; } }\n"
     "int main() {\n"
     "  app::P x = {5}, y = {2};\n"
     "  lib::sort2(x, y);\n"
     "  int i = 5, j = 1;\n"
     "  lib::sort2(i, j);\n"
     "  lib::Box<app::P> b1(x), b2(y);\n"
     "  printf(\"%d %d %d %d\\n\", x.v, y.v, (int)(b2 < b1), b1.sz());\n"
     "  app::Pair pr = {{3, 4}};\n"
     "  printf(\"%d\\n\", lib::total(pr));\n"
     "  return 0;\n"
     "}\n"},
    {"a block-scope declaration, an object or a parenthesised name keeps the call where it was bound",
     "extern \"C\" int printf(const char*, ...);\n"
     "const char *h(long) { return \"::h(long)\"; }\n"
     "template <class T> const char *blk(T t) { const char *h(long); return h(t); }\n"
     "struct Fn { const char *operator()(long) const { return \"functor\"; } };\n"
     "Fn k;\n"
     "template <class T> const char *obj(T t) { return k(t); }\n"
     "namespace N { struct X { operator long() const { return 0; } }; const char *h(X) { return \"N::h(X)\"; } const char *k(X) { return \"N::k(X)\"; } }\n"
     "template <class T> const char *plain(T t) { return h(t); }\n"
     "template <class T> const char *paren(T t) { return (h)(t); }\n"
     "int main() {\n"
     "  N::X x;\n"
     "  printf(\"%s %s %s %s\\n\", blk(x), obj(x), plain(x), paren(x));\n"
     "  return 0;\n"
     "}\n"},
};

// The option is needed for agreement with g++: in row 0 "call_g(3)" has an int argument, which
// brings in no namespace, so g++ keeps "g(long)" although "g(int)" follows later. The strict run
// repeats row 0 alone, since that row already contains both a call that must see later functions
// and this one that must not.
TEST(InstantiationContextLookup, CallsFindWhatGppBuildFindsWithDependentNameBinding) {
  // GTEST_SKIP returns from the test, so the check has to come before the first helper that needs
  // the tools.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  // The title goes along as the last argument. The option text starts with a blank because it is
  // added behind other words. In the last row, for example, x of type N::X gives "::h(long)" for
  // blk and paren, through the conversion to long, "functor" for obj, and "N::h(X)" only for
  // plain, whose unparenthesised name lets the argument's namespace take part.
  for (const auto &p : instantiation_programs)
    expect_cpp_program_runs_as_gpp(p[1], " --dep_name", p[0]);
  // Strict mode binds names as "--dep_name" does.
  expect_cpp_program_runs_as_gpp(instantiation_programs[0][1], " --strict", instantiation_programs[0][0]);
}

// Puts the same rows through the C text helper, so a call resolved rightly in the other test but
// written out with the wrong target shows up here. In the swap row, sort2 on x = 5 and y = 2 must
// print "app::swap", since a plain function wins over an equally good template, and the two ints
// must print "lib::swap".
TEST(InstantiationContextLookup, TheCTextCallsTheSameFunctions) {
  // The second helper also compares with g++ and runs programs, so it has the same needs as the
  // first.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  // Calls under sizeof are never executed, so the row about them shows the choice as a number:
  // "check" returning one char gives v = 1 for N::X and Y, the two-char fallback gives 0 for int,
  // and tsize yields 5 for N::X and 7 for N::W. In the enumeration row the operators add 100 and
  // 10, so orr gives 1 + 4 + 100 = 105 and 1 + 2 + 10 = 13.
  for (const auto &p : instantiation_programs)
    expect_cpp_c_text_runs_as_gpp(p[1], " --dep_name", p[0]);
}

// Without "--dep_name" ordinary lookup in the instance sees the whole unit: the later
// "g(int)" and "::g(void (*)(N::X))" are taken where g++ keeps "g(long)" and "g(...)".
TEST(InstantiationContextLookup, WithoutDependentNameBindingLaterOrdinaryNamesAreSeen) {
  // Here g++ is not asked for a reference, as the expected text is written out below, but the
  // program is still compiled and run.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  {
    // The braces give each program its own folder, status and output, so nothing of the first run
    // can be taken for a result of the second.
    a_scratch_folder dir(instantiation_programs[0][1]);
    // The file has to exist before the command below, which names it as its input.
    write_file_text(dir.file("p.cpp"), instantiation_programs[0][1]);
    // Starts at a value that the check for 0 rejects, so a status that was never filled in cannot
    // pass as success.
    int status = -1;
    // The words are the tool folder, the source and the name for the result, each in single quotes
    // so that a path with blanks stays one word. No option follows them, and that absence is what
    // this test is about.
    std::string out = cpp_compile_and_run(
        dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "'", &status);
    EXPECT_EQ(out, "N::g(X) N::h(X) 1\n::g(Y) ::h(Y) 0\ng(int)\n");
    // Checked apart from the text, since a program can print the right lines and still end badly.
    EXPECT_EQ(status, 0);
  }
  {
    // Row 1 adds the case of a function pointer, whose parameter type N::X brings in namespace N
    // but not the global one.
    a_scratch_folder dir(instantiation_programs[1][1]);
    // The source again goes in before the compile command that reads it.
    write_file_text(dir.file("p.cpp"), instantiation_programs[1][1]);
    // Again a value other than success until the run sets it.
    int status = -1;
    // The command is the same as for row 0, again without a binding option.
    std::string out = cpp_compile_and_run(
        dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "'", &status);
    // Only the end of the third printed line is compared: the results of "g1(bz)" and "gf(&take)".
    // The first comes from namespace M through the argument of Box, the second from the global
    // function declared after main. The newline in the pattern makes sure that nothing follows the
    // second name.
    EXPECT_NE(out.find("M::g(Box<Z>) after main ::g(fp) after main\n"), std::string::npos) << out;
    // The pattern above looks at a part of the output only, so the status also shows that the
    // program ran to its end.
    EXPECT_EQ(status, 0);
  }
}

// A name that neither the template's definition nor the argument types give is undefined
// (20) in the instance under "--dep_name" and "--strict", as g++ rejects it; without the
// option the later declaration is found.
TEST(InstantiationContextLookup, ANameOnlyDeclaredLaterIsUndefinedWithDependentNameBinding) {
  const char *source = "template <class T> int f(T t) { return h(t); }\n"
                       "int h(int) { return 1; }\n"
                       "int main() { return f(1); }\n";
  // Both words end in a blank because the file name is appended directly to them.
  for (const char *option : {"--dep_name ", "--strict "}) {
    // A fresh folder for each option keeps the two runs apart.
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), source);
    // The file is named without its folder, and the expected message begins with the same bare
    // name.
    a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 -n --instantiate=used ") + option + "t.cpp");
    // An EXPECT, not an ASSERT, so that the message is still compared when the code is wrong and
    // the other option still gets its turn.
    EXPECT_EQ(run.exit_code, 2) << option;
    // The two lines are searched as one string, so the note about the instance must directly
    // follow the error. The error points into the template, and the note to the call in main that
    // led there. Other text around them is allowed.
    EXPECT_NE(run.err.find("t.cpp(1):E0520020:Identifier \"h\" is undefined\n"
                           "          Instantiation of function \"f<int>(int)\" at line 3\n"),
              std::string::npos)
        << option << run.err;
  }
  // The folders of the loop are gone by now, so the source is written again.
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), source);
  // The same source must give exit code 0 once neither option is present, which ties the failures
  // above to the options and not to the program.
  EXPECT_EQ(run_front_end(dir, "--cpu=qk500 -n t.cpp").exit_code, 0);
  // A condition around this one check instead of a skip, because the front end checks above need
  // no g++ and should count even where it is missing.
  if (gpp_installed())
    EXPECT_FALSE(gpp_accepts(source));
}

} // namespace
