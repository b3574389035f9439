// Template declarations through qkfront: partial specializations (their namespace, values
// whose parameter type names another parameter), explicit specializations of members,
// redeclarations with other parameter lists, template parameters redeclared or hidden,
// defaults and "virtual" on members defined outside their class templates, the parameter
// checks of uninstantiated function templates. Rows that g++
// -std=c++98 judges alike are checked against it too.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// One row of the table below: a small program, the options it is run with and the outcome wanted
// from the front end. The rows are filled in by position, and four of the six fields are strings,
// so moving a field here, or swapping two strings in a row, still compiles while it changes what
// is tested.
struct a_template_declaration_case {
  // The rule that the row holds. It is no input to the front end or to g++; both loops print it
  // after a failed comparison, so it is what tells one row from another in a log and should stay
  // distinct.
  const char *what;
  const char *source;   // t.cpp
  const char *expected; // standard error
  // In these rows 0 goes with no message, 1 with warnings alone and 2 with at least one error,
  // whether or not warnings stand beside it. The first row has an error and a warning and ends
  // with 2; the row where a member template's "T" hides the class template's has two warnings and
  // ends with 1.
  int exit_code;
  // Added to the front end's command line only; the comparison with g++ does not read it. The rows
  // use "" or "--strict". This is what lets one source stand in two rows with different outcomes:
  // the floating non-type parameters end with 0 without "--strict" and with 2 under it.
  const char *options;
  // False takes the row out of the comparison with g++ and changes nothing for the front end's own
  // test. It is needed where the two judge differently, as for "T::x y" without typename outside
  // strict mode. When one source stands in two rows, one ending with 0 and the other with 2, at
  // most one of them can be true here, since g++ is asked about the source alone.
  bool gpp_agrees; // g++ accepts exactly the rows that exit with 0 or 1
};

const a_template_declaration_case template_declaration_cases[] = {
    {"a class whose only constructor is a template has no default constructor",
     "struct A {\n  template <typename T> A(T);\n  const int c;\n};\nstruct D { A a; };\nvoid g() { D d; }\n",
     "t.cpp(6):E0520291:No default constructor exists for class \"A\"\n"
     "t.cpp(6):W0520177:Variable \"d\" was declared but never referenced\n",
     2, "", true},
    {"a malformed explicit specialization of a constructor template ends with its errors",
     "template <class T> struct A { template <class U> A(U); typedef int x; };\n"
     "template<> A<int>::A<int>(A<int>::x);\n",
     "t.cpp(2):E0520079:Expected a type specifier\n"
     "t.cpp(2):E0520776:Template nesting depth does not match the previous declaration of function "
     "template \"A<int>::A<int>\"\n",
     2, "", true},
    {"a partial specialization giving a value to a parameter whose type is another parameter",
     "template <class T, T N> struct A {};\ntemplate <class T> struct A<T, 1> {};\n",
     "t.cpp(2):E0520844:The template argument list of the partial specialization includes a "
     "nontype argument whose type depends on a template parameter\n",
     2, "", true},
    {"partial specializations whose values have types that name no parameter of theirs",
     "template <class T, T N> struct A { int a; };\ntemplate <int N> struct A<int, N> { int i; };\n"
     "A<int, 2> b;\nA<long, 3> c;\nint x = b.i + c.a;\n",
     "", 0, "", true},
    {"a partial specialization declared in another namespace than its template's",
     "template <class T> struct A {};\nnamespace M { template <class T> struct A<T *> {}; }\n",
     "t.cpp(2):E0520857:A partial specialization of a class template must be declared in the "
     "namespace of which it is a member\n",
     2, "", true},
    {"partial specializations in their template's namespace, reopened, and in its class",
     "namespace N {\n  template <class T> struct B {};\n  template <class T> struct B<T *> { int p; };\n}\n"
     "namespace N { template <class T> struct B<T &> { int r; }; }\n"
     "N::B<int *> b;\nN::B<int &> c;\nint y = b.p + c.r;\n"
     "struct O { template <class T> struct M {}; template <class T> struct M<T *> { int q; }; };\n"
     "int z = O::M<int *>().q;\n",
     "", 0, "", true},
    {"a member defined with another return type than declared",
     "struct S { int f(); struct N { int g(); }; };\nlong S::f() { return 2; }\n"
     "char S::N::g() { return 3; }\n",
     "t.cpp(2):E0520147:Declaration is incompatible with function \"S::f()\" (declared at line 1)\n"
     "t.cpp(3):E0520147:Declaration is incompatible with function \"S::N::g()\" (declared at line 1)\n",
     2, "", true},
    {"a conversion-function name that no conversion function template of the class deduces "
     "names nothing, in an explicit specialization and in a call",
     "struct S { template <class T> operator T *() { return 0; } };\n"
     "template <> S::operator int() { return 1; }\nint f(S &s) { return s.operator int(); }\n",
     "t.cpp(2):E0520135:Class \"S\" has no member \"operator int\"\n"
     "t.cpp(3):E0520136:Class \"S\" has no field \"operator int\"\n",
     2, "", true},
    {"a member template of an explicitly specialized class defined outside it, named wrongly",
     "template <class T> struct A {};\ntemplate <> struct A<int> { template <class U> int f(U); };\n"
     "template <class U> int A<int>::g(U) { return 3; }\n",
     "t.cpp(3):E0520135:Class \"A<int>\" has no member \"g\"\n", 2, "", true},
    {"class templates redeclared with other parameter kinds, types or counts",
     "template <class T> struct A;\ntemplate <int N> struct A;\n"
     "template <class T, class U> struct B;\ntemplate <class T> struct B;\n"
     "template <class T> struct C;\ntemplate <class T, class U> struct C {};\n"
     "template <int N> struct D;\ntemplate <long N> struct D;\n"
     "template <template <class> class W> struct E;\ntemplate <template <int> class W> struct E;\n"
     "template <class T, int N> struct F;\ntemplate <class U, int M> struct F { U v[M]; };\n"
     "F<char, 3> f;\ntemplate <class T> struct G {};\ntemplate <class T> union G;\n"
     "template <class T> class G;\n",
     "t.cpp(2):E0520147:Declaration is incompatible with template parameter \"T\" (declared at "
     "line 1)\n"
     "t.cpp(4):E0520505:Too few template parameters -- does not match previous declaration\n"
     "t.cpp(6):E0520506:Too many template parameters -- does not match previous declaration\n"
     "t.cpp(8):E0520147:Declaration is incompatible with nontype \"N\" (declared at line 7)\n"
     "t.cpp(10):E0520147:Declaration is incompatible with template template parameter \"W\" "
     "(declared at line 9)\n"
     "t.cpp(15):E0520147:Declaration is incompatible with class template \"G\" (declared at line "
     "14)\n",
     2, "", true},
    // Floating non-type parameters are taken unless the strict dialect is in effect; g++
    // refuses them in every mode.
    {"floating non-type parameters outside strict mode",
     "template <double D> struct A {};\ntemplate <class T, float F> struct B {};\n",
     "", 0, "", false},
    {"floating non-type parameters in strict mode",
     "template <double D> struct A {};\ntemplate <class T, float F> struct B {};\n",
     "t.cpp(1):E0520605:Floating-point template parameter is nonstandard\n"
     "t.cpp(2):E0520605:Floating-point template parameter is nonstandard\n",
     2, "--strict", true},
    // Without implicit typename (strict mode) a name qualified by a type parameter is no type
    // unless "typename" says so; by default it is taken as one where a declaration needs it.
    {"names qualified by a type parameter used as types without typename in strict mode: a "
     "local, a member, a parameter, a member template's own parameter, a partial "
     "specialization, a member class and a member defined outside",
     "template <class T> void g() { T::x y; }\n"
     "template <class T> struct B { typename T::x a; T::x b; void h(T::x c); };\n"
     "struct S { template <class U> void f() { U::x::y z; typename U::x w; } };\n"
     "template <class T> struct A { };\ntemplate <class T> struct A<T *> { T::template R<T>::t v; };\n"
     "template <class T> struct O { struct I; void m(); };\n"
     "template <class T> struct O<T>::I { T::x v; };\n"
     "template <class T> void O<T>::m() { T::x v; }\n",
     "t.cpp(1):E0520065:Expected a \";\"\n"
     "t.cpp(2):E0520065:Expected a \";\"\nt.cpp(2):E0520018:Expected a \")\"\n"
     "t.cpp(3):E0520065:Expected a \";\"\nt.cpp(5):E0520065:Expected a \";\"\n"
     "t.cpp(7):E0520065:Expected a \";\"\nt.cpp(8):E0520065:Expected a \";\"\n",
     2, "--strict", true},
    {"dependent names used as types without typename in strict mode: a member declared through "
     "\"*\" or \"&\", a name qualified by an instance whose arguments name a parameter, in a "
     "class, a parameter list, a function template and a member template",
     "template <class T> struct A { typedef int x; };\n"
     "template <class T> struct B { T::x *p; public: static T::x &r; };\n"
     "template <class T> struct C { A<T>::x y; void f(A<T *>::x v); };\n"
     "template <class T> void g() { A<T>::x y; }\n"
     "template <int N> struct D { A<char[N + 1]>::x y; };\n"
     "struct E { template <class U> void h() { A<U>::x y; } };\n",
     "t.cpp(2):E0520065:Expected a \";\"\nt.cpp(2):E0520065:Expected a \";\"\n"
     "t.cpp(3):E0520065:Expected a \";\"\nt.cpp(3):E0520018:Expected a \")\"\n"
     "t.cpp(4):E0520065:Expected a \";\"\nt.cpp(5):E0520065:Expected a \";\"\n"
     "t.cpp(6):E0520065:Expected a \";\"\n",
     2, "--strict", true},
    {"unnamed parameters whose type is a dependent name without typename in strict mode, in a "
     "function template and member functions; as call arguments of initializers and default "
     "arguments such names are values",
     "template <class T> struct A { typedef int x; static const int n = 2; };\n"
     "int g(int);\n"
     "template <class T> void f(A<T>::x);\n"
     "template <class T> struct B { void h(int, A<T>::x); int m(A<T *>::x, int); static int s; "
     "B() : v(g(A<T>::n)) {} int v; };\n"
     "template <class T> int B<T>::s = g(A<T>::n);\n"
     "template <class T> void k(int a = g(A<T>::n), int b = sizeof(A<T>::n));\n",
     "t.cpp(3):E0520018:Expected a \")\"\n"
     "t.cpp(4):E0520018:Expected a \")\"\nt.cpp(4):E0520018:Expected a \")\"\n",
     2, "--strict", true},
    {"names qualified by an instance whose arguments name a parameter used as types without "
     "typename in strict mode: a typedef, a result, a static member, a member template's member",
     "template <class T> struct A { typedef int x; template <class U> struct R { typedef U t; }; };\n"
     "template <class T> struct B { typedef A<T>::x X; A<T>::x f(); static const A<T>::x n = 1; "
     "A<T>::template R<T>::t v; };\n"
     "template <class T> A<T>::x g();\n",
     "t.cpp(2):E0520065:Expected a \";\"\nt.cpp(2):E0520065:Expected a \";\"\n"
     "t.cpp(2):E0520065:Expected a \";\"\nt.cpp(2):E0520065:Expected a \";\"\n"
     "t.cpp(3):E0520065:Expected a \";\"\n",
     2, "--strict", true},
    {"an instance of a namespace's template whose arguments name a parameter, through the "
     "namespace or the global scope, in strict mode: without typename as a type, with typename, "
     "as a value",
     "namespace N { template <class T> struct A { typedef int x; static int v; }; }\n"
     "template <class T> struct B { N::A<T>::x v; ::N::A<T>::x *p; };\n"
     "template <class T> struct C { typename N::A<T>::x w; int f(int k) { return N::A<T>::v * k; } };\n"
     "template <class T> int N::A<T>::v = 0;\nint u = C<int>().f(1);\n",
     "t.cpp(2):E0520065:Expected a \";\"\nt.cpp(2):E0520065:Expected a \";\"\n",
     2, "--strict", true},
    {"dependent names as values, with typename, or naming the class itself, in strict mode",
     "template <class T> struct A { typedef int x; static const int n = 2; };\n"
     "template <class T> struct B {\n"
     "  typedef int z;\n  typename A<T>::x y;\n  typename T::x *p;\n  B<T>::z *q;\n"
     "  static const int m = T::n * 2;\n  int a[A<T>::n * 2];\n"
     "  int f(int k) { return A<T>::n * k + T::n * k; }\n};\n"
     "struct S { typedef int x; static const int n = 3; };\nint u = B<S>().f(1) + A<int>::n;\n",
     "", 0, "--strict", true},
    {"dependent names used as types without typename outside strict mode",
     "template <class T> struct A { typedef int x; };\n"
     "template <class T> struct B { T::x *p; A<T>::x y; int f() { A<T>::x v = 1; return v; } };\n"
     "struct S { typedef int x; };\nint u = B<S>().f();\n",
     "", 0, "", false},
    {"names qualified by a type parameter with typename, or used as values, in strict mode",
     "template <class T> typename T::x g(typename T::x a, T b) { typename T::x c = a; "
     "return c + T::k * b.n; }\n"
     "struct S { typedef int x; static const int k = 2; int n; };\n"
     "int f() { S s; s.n = 1; return g<S>(1, s); }\n",
     "", 0, "--strict", true},
    {"a name qualified by a type parameter used as a type without typename outside strict mode",
     "template <class T> int g() { T::x y = 0; return y; }\nstruct S { typedef int x; };\n"
     "int f() { return g<S>(); }\n",
     "", 0, "", false},
    {"a template parameter redeclared in its list, as a member, a local or a function parameter",
     "template <class T, class T> struct A {};\ntemplate <class T> struct B { int T; };\nB<int> b;\n"
     "template <class T> struct C { typedef int T; };\nC<char> c;\n"
     "template <class T> struct D { int f() { int T = 1; return T; } };\nint d = D<int>().f();\n"
     "template <class T> int g(int T) { return T; }\nint e = g<int>(1);\n",
     "t.cpp(1):E0520496:Template parameter \"T\" may not be redeclared in this scope\n"
     "t.cpp(2):E0520496:Template parameter \"T\" may not be redeclared in this scope\n"
     "          Instantiation of class \"B<int>\" at line 3\n"
     "t.cpp(4):E0520496:Template parameter \"T\" may not be redeclared in this scope\n"
     "          Instantiation of class \"C<char>\" at line 5\n"
     "t.cpp(8):E0520496:Template parameter \"T\" may not be redeclared in this scope\n"
     "t.cpp(6):E0520496:Template parameter \"T\" may not be redeclared in this scope\n"
     "          Instantiation of function \"D<int>::f()\" at line 7\n",
     2, "", true},
    // A member template's parameter named like its class template's hides it: a warning here,
    // an error for g++.
    {"member template parameters named like the class template's",
     "template <class T> struct A { template <class T> void f(); };\nA<int> a;\n"
     "template <class T> struct B { template <class U> void f(U); };\n"
     "template <class T> template <class T> void B<T>::f(T) {}\n",
     "t.cpp(1):W0520497:Declaration of \"T\" hides template parameter\n"
     "          Instantiation of class \"A<int>\" at line 2\n"
     "t.cpp(4):W0520497:Declaration of \"T\" hides template parameter\n",
     1, "", false},
    {"\"virtual\" on members of a class template defined outside it",
     "template <class T> struct A { template <class U> void f(U); void g(); };\n"
     "template <class T> template <class U> virtual void A<T>::f(U) {}\n"
     "template <class T> virtual void A<T>::g() {}\n",
     "t.cpp(2):E0520774:\"virtual\" is not allowed in a function template declaration\n"
     "t.cpp(3):E0520774:\"virtual\" is not allowed in a function template declaration\n",
     2, "", true},
    {"default arguments on the class template's header of members defined outside it",
     "template <class T> struct A { void f(); static int n; struct B; template <class U> void "
     "g(U); template <class U> struct C; };\n"
     "template <class T = int> void A<T>::f() {}\ntemplate <class T = int> int A<T>::n = 1;\n"
     "template <class T = int> struct A<T>::B {};\n"
     "template <class T = int> template <class U> void A<T>::g(U) {}\n"
     "template <class T = int> template <class U> struct A<T>::C {};\n"
     "struct S { template <class U> void h(U); };\ntemplate <class U = int> void S::h(U) {}\n",
     "t.cpp(2):E0520953:A default template argument cannot be specified on the declaration of a "
     "member of a class template outside of its class\n"
     "t.cpp(3):E0520953:A default template argument cannot be specified on the declaration of a "
     "member of a class template outside of its class\n"
     "t.cpp(4):E0520953:A default template argument cannot be specified on the declaration of a "
     "member of a class template outside of its class\n"
     "t.cpp(5):E0520953:A default template argument cannot be specified on the declaration of a "
     "member of a class template outside of its class\n"
     "t.cpp(6):E0520953:A default template argument cannot be specified on the declaration of a "
     "member of a class template outside of its class\n"
     "t.cpp(8):E0520705:Default template arguments are not allowed for function templates\n",
     2, "", true},
    {"void parameters of uninstantiated function templates and member templates, as of functions",
     "template <class T> void f(void x);\ntemplate <class T> int g(T t, const void) { return 0; }\n"
     "struct S { template <class U> void h(int, void u); };\n"
     "template <class T> struct C { template <class U> void k(void); template <class U> void m(void v); };\n"
     "template <class T> void n(void);\nint use() { return g(1); }\n",
     "t.cpp(1):E0520526:A parameter may not have void type\n"
     "t.cpp(2):E0520526:A parameter may not have void type\n"
     "t.cpp(3):E0520526:A parameter may not have void type\n"
     "t.cpp(4):E0520526:A parameter may not have void type\n"
     "t.cpp(6):E0520304:No instance of function template \"g\" matches the argument list\n"
     "            Argument types are: (int)\n",
     2, "", true},
    {"a pointer and a reference to an array of unknown bound as parameters of a template",
     "template <class T> void f(int (*a)[], T);\ntemplate <class T> void g(T, char (&r)[]);\n",
     "t.cpp(1):E0520615:Parameter type involves pointer to array of unknown bound\n"
     "t.cpp(2):E0520616:Parameter type involves reference to array of unknown bound\n",
     2, "", false},
    {"parameter types that name the template's parameters are left to the instances",
     "template <class T> void f(T x, T *y);\ntemplate <class T> struct A { typedef void v; };\n"
     "template <class T> void g(typename A<T>::v *p);\ntypedef int I;\n"
     "template <class T> int h(I i, int n = sizeof(T)) { return i + n; }\n"
     "template <class T> struct B { template <class U> void k(T t, U u); };\n"
     "B<int> b;\nint use() { return h<char>(1); }\n",
     "", 0, "", true},
    {"a typedef of void as a template's only parameter is a void parameter",
     "typedef void V;\ntemplate <class T> void f(V);\nvoid g(V);\n",
     "t.cpp(2):E0520526:A parameter may not have void type\n"
     "t.cpp(3):W0520494:Declaring a void parameter list with a typedef is nonstandard\n",
     2, "", false},
};

// Each row is run on its own and judged with EXPECT rather than ASSERT, so a failing row does not
// keep the later ones from being tried. What is wanted stands in the table, so this test asks
// nothing of g++ and has no condition for skipping.
TEST(TemplateDeclarations, DeclarationsGiveTheirMessagesAndExitCodes) {
  for (const a_template_declaration_case &c : template_declaration_cases) {
    // Declared inside the loop, so each row gets a folder object of its own. The write and the run
    // below must use the same object, because the front end is given the bare name "t.cpp" and not
    // a path.
    a_scratch_folder dir;
    // This has to come before the run. The name must also stay the one given on the command line
    // and the one in the table, where the messages begin with it, as in "t.cpp(2):E0520079".
    write_file_text(dir.file("t.cpp"), c.source);
    // The std::string makes the "+" a concatenation, which two plain character pointers do not
    // have. The blanks inside the fixed parts keep the row's options apart from their neighbours:
    // "--strict" gives "--cpu=qk500 -n --strict t.cpp", and an empty string merely leaves two
    // blanks in a row.
    a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 -n ") + c.options + " t.cpp");
    // The source is printed along with the title so that the line numbers in the two message texts
    // can be read against the program without opening the table.
    EXPECT_EQ(run.err, c.expected) << c.what << "\n" << c.source;
    // Checked apart from the text, since either can be wrong while the other is right. If the two
    // warnings about the hidden "T" were printed but the run ended with 0, the comparison above
    // would pass and this one would fail.
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  }
}

// This holds the table itself to a second judge: if a row and the front end shared one mistake
// about what is legal, the test above would pass and this one would fail. Only the verdict is
// compared, accepted or refused, so the wording, the line numbers and the number of messages rest
// on the test above alone.
TEST(TemplateDeclarations, GppJudgesTheAgreeingRowsAlike) {
  // GTEST_SKIP returns from the test body, so the loop is not reached and the test is reported as
  // skipped, neither passed nor failed.
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // The comparison with 1 turns our exit code into a verdict: 0 and 1 mean accepted, 2 means
  // refused. The one row that ends with 1 is not marked as agreeing, so at present the rows that
  // get here end with 0 or 2. The options are not handed on, so a "--strict" row is put to g++ in
  // the same way as any other.
  for (const a_template_declaration_case &c : template_declaration_cases)
    if (c.gpp_agrees)
      EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
}

// Unlike the tests above, this one compares how a program behaves and not which messages it gets.
// Worked by hand it prints "5 98 7 1 2 1": a.f(1) is sizeof(int) + 1, a.f('a') is 1 + 97, a.g() is
// 7, c.f() comes from the primary template, p.v() from the partial specialization for int and
// q.v() from the primary one. A mix-up between a specialization and its primary template would
// therefore change at least one number.
TEST(TemplateDeclarations, MemberTemplatesOfExplicitlySpecializedClassesRunAsGppBuilds) {
  // The condition is wider than the one in the test before, because here a program is run and not
  // only judged. The two tests can thus be skipped independently of each other.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  // Members of an explicitly specialized class are defined without "template <>".
  expect_cpp_program_runs_as_gpp(
      "extern \"C\" int printf(const char *, ...);\n"
      "template <class T> struct A { int f() { return 1; } };\n"
      "template <> struct A<int> { template <class U> int f(U u); int g(); };\n"
      "template <class U> int A<int>::f(U u) { return (int)sizeof(U) + (int)u; }\n"
      "int A<int>::g() { return 7; }\n"
      "template <class T, class U> struct P { int v() { return 1; } };\n"
      "template <class U> struct P<int, U> { int v() { return 2; } };\n"
      "int main() {\n"
      "  A<int> a; A<char> c; P<int, char> p; P<char, char> q;\n"
      "  printf(\"%d %d %d %d %d %d\\n\", a.f(1), a.f('a'), a.g(), c.f(), p.v(), q.v());\n"
      "  return 0;\n}\n");
}

} // namespace
