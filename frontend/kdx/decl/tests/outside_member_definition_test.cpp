// Definitions outside their classes of members of class templates, of member templates and
// of member class templates of plain classes, and of class templates through their
// namespace's name: the "template <...>" clauses each needs (776), the declaration each
// must match (135, 147, 247), and the instances that take them. g++ -std=c++98 judges every
// row alike.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// One row drives two tests: the front end must give exactly this text and exit code for the
// source, and g++ must accept or reject the same source. A new row therefore has to hold for both
// compilers. The rows are filled by position, so the order of the fields is part of the table's
// format, and swapping two of the string fields would still compile while giving each string the
// wrong meaning.
struct an_outside_definition_case {
  // The label names the rule a row is about and is printed when g++ disagrees. Since a whole table
  // runs inside one test, it is what tells rows apart, so each row needs wording of its own.
  const char *what;
  const char *source;   // t.cpp
  // The text is complete, with the file name, the line, the code and the final newline of each
  // message, in the order the messages come. An empty string means that the source must compile
  // without a message, so a warning in an accepted row would need to be written here.
  const char *expected; // standard error
  // The table uses 0 for sources that are accepted and 2 for those with errors. The g++ test
  // derives its verdict from the same number, so changing it changes what is expected of g++ too.
  int exit_code;
};

// The count of clauses depends on whether the class named is an explicit specialization. Once
// "template <> struct A<int>" is written, A<int> is a class of its own: "void A<int>::f() {}" is
// right and "template <> void A<int>::f() {}" gives 776. For A<long>, still an instance of the
// template, a member template needs "template <> template <class U>". Names in the clauses may
// differ from the declaration's, since position decides: in the swapped row A<int>::B<char> has U
// = int and T = char, so f() gives 1 * 10 + 4 = 14, g(3) gives 4, s is 2, and 14 + 4 + 2 - 20 = 0.
const an_outside_definition_case outside_definition_cases[] = {
    {"a plain member function defined with a clause of its own",
     "template <class T> struct A { void f(); };\n"
     "template <class T> template <class U> void A<T>::f() {}\n",
     "t.cpp(2):E0520776:Template nesting depth does not match the previous declaration of function \"f\"\n",
     2},
    {"a member function template defined without its own clause",
     "template <class T> struct A { template <class U> void g(); };\n"
     "template <class T> void A<T>::g() {}\n",
     "t.cpp(2):E0520776:Template nesting depth does not match the previous declaration of function template \"g\"\n",
     2},
    {"a plain member function defined with three clauses",
     "template <class T> struct A { void f(); };\n"
     "template <class T> template <class U> template <class V> void A<T>::f() {}\n",
     "t.cpp(2):E0520776:Template nesting depth does not match the previous declaration of function \"f\"\n",
     2},
    {"a static data member defined with two clauses",
     "template <class T> struct A { static int n; };\n"
     "template <class T> template <class U> int A<T>::n = 0;\n",
     "t.cpp(2):E0520776:Template nesting depth does not match the previous declaration of member \"n\"\n",
     2},
    {"a plain member of a plain class's member class template defined with two clauses",
     "struct A { template <class T> struct B { void f(); }; };\n"
     "template <class T> template <class U> void A::B<T>::f() {}\n",
     "t.cpp(2):E0520776:Template nesting depth does not match the previous declaration of function \"f\"\n",
     2},
    {"a member of an explicitly specialized class defined with \"template <>\"",
     "template <class T> struct A { void f(); };\n"
     "template <> struct A<int> { void f(); };\n"
     "template <> void A<int>::f() {}\n",
     "t.cpp(3):E0520776:Template nesting depth does not match the previous declaration of function \"A<int>::f\"\n",
     2},
    {"an explicit specialization of a member whose parameter type differs",
     "template <class T> struct A { void f(T); };\n"
     "template <> void A<int>::f(char) {}\n",
     "t.cpp(2):E0520147:Declaration is incompatible with function \"A<int>::f(int)\" (declared at line 1)\n",
     2},
    {"a member template of a plain class defined with other parameter types",
     "struct A { template <class T> void f(T); };\n"
     "template <class T> void A::f(T*) {}\n",
     "t.cpp(2):E0520147:Declaration is incompatible with function template \"A::f\" (declared at line 1)\n",
     2},
    {"a member template of a plain class defined without a declaration",
     "struct A { };\n"
     "template <class T> void A::f(T*) {}\n",
     "t.cpp(2):E0520135:Class \"A\" has no member \"f\"\n",
     2},
    {"a static data member defined with another type",
     "template <class T> struct A { static int n; };\n"
     "template <class T> long A<T>::n;\n",
     "t.cpp(2):E0520147:Declaration is incompatible with member \"n\" (declared at line 1)\n",
     2},
    {"a static const data member defined without const",
     "template <class T> struct A { static const int c; };\n"
     "template <class T> int A<T>::c = 1;\n",
     "t.cpp(2):E0520147:Declaration is incompatible with member \"c\" (declared at line 1)\n",
     2},
    {"a member of a plain class's member class template that it does not declare",
     "struct A { template <class T> struct B { void f(); }; };\n"
     "template <class T> void A::B<T>::g() {}\n",
     "t.cpp(2):E0520135:Class template \"A::B\" has no member \"g\"\n",
     2},
    {"a namespace's class template defined twice through the namespace's name",
     "namespace N { template <class T> struct A; }\n"
     "template <class T> struct N::A { int f(); };\n"
     "template <class T> struct N::A { int f(); };\n",
     "t.cpp(3):E0520247:Class template \"N::A\" has already been defined\n",
     2},
    {"a namespace's class template partially specialized outside its namespace",
     "namespace N { template <class T> struct A { int f() { return 1; } }; }\n"
     "template <class T> struct N::A<T*> { int f() { return 2; } };\n"
     "int main() { N::A<int*> a; return a.f() - 2; }\n",
     "t.cpp(2):E0520857:A partial specialization of a class template must be declared in the namespace of which it is a member\n",
     2},
    {"a namespace's class template defined with more parameters",
     "namespace N { template <class T> struct A; }\n"
     "template <class T, class U> struct N::A { };\n",
     "t.cpp(2):E0520506:Too many template parameters -- does not match previous declaration\n",
     2},
    {"a member template of a plain class defined twice",
     "struct A { template <class T> void f(T); };\n"
     "template <class T> void A::f(T) {}\n"
     "template <class T> void A::f(T) {}\n",
     "t.cpp(3):E0520247:Function template \"A::f\" has already been defined\n",
     2},
    {"a member template of a class instance defined without \"template <>\"",
     "template <class T> struct A { template <class U> void g(U); };\n"
     "template <class U> void A<int>::g(U) {}\n",
     "t.cpp(2):E0520776:Template nesting depth does not match the previous declaration of function template \"g\"\n",
     2},
    {"a member template of an explicitly specialized class defined with \"template <>\"",
     "template <class T> struct A { template <class U> void g(U); };\n"
     "template <> struct A<int> { template <class U> void g(U); };\n"
     "template <> template <class U> void A<int>::g(U) {}\n",
     "t.cpp(3):E0520776:Template nesting depth does not match the previous declaration of function template \"A<int>::g\"\n",
     2},
    {"a member of a member class template defined with the class template's clause alone",
     "template <class T> struct A { template <class U> struct B { void f(); }; };\n"
     "template <class T> void A<T>::B<T>::f() {}\n",
     "t.cpp(2):E0520776:Template nesting depth does not match the previous declaration of function \"f\"\n",
     2},
    {"a static data member of a member class template defined with the class template's clause alone",
     "template <class T> struct A { template <class U> struct B { static int n; }; };\n"
     "template <class T> int A<T>::B<T>::n = 1;\n",
     "t.cpp(2):E0520776:Template nesting depth does not match the previous declaration of member \"n\"\n",
     2},
    {"a member of a class instance's member class template defined without \"template <>\"",
     "template <class T> struct A { template <class U> struct B { void f(); }; };\n"
     "template <class U> void A<int>::B<U>::f() {}\n",
     "t.cpp(2):E0520776:Template nesting depth does not match the previous declaration of function \"f\"\n",
     2},
    {"a member of a member class template named with the outer clause's parameter",
     "template <class T> struct A { template <class U> struct B { void f(); }; };\n"
     "template <class T> template <class U> void A<T>::B<T>::f() {}\n",
     "t.cpp(2):E0520147:Declaration is incompatible with class template \"B\" (declared at line 1)\n",
     2},
    {"a member of a member class template named without its argument list",
     "template <class T> struct A { template <class U> struct B { void f(); }; };\n"
     "template <class T> void A<T>::B::f() {}\n",
     "t.cpp(2):E0520441:Argument list for class template \"B\" is missing\n",
     2},
    {"static data members defined with other types written as class and typedef names",
     "struct S { int x; };\nstruct R { int y; };\ntypedef int I;\ntypedef long L;\n"
     "template <class T> struct A { static S n; static I m; static S *p; };\n"
     "template <class T> R A<T>::n;\n"
     "template <class T> L A<T>::m;\n"
     "template <class T> S A<T>::p;\n",
     "t.cpp(6):E0520147:Declaration is incompatible with member \"n\" (declared at line 5)\n"
     "t.cpp(7):E0520147:Declaration is incompatible with member \"m\" (declared at line 5)\n"
     "t.cpp(8):E0520147:Declaration is incompatible with member \"p\" (declared at line 5)\n",
     2},
    {"members, member templates and static data members of class templates and of an explicit specialization with their clauses",
     "template <class T> struct A { void f(); template <class U> void g(U); static int n; };\n"
     "template <class T> void A<T>::f() {}\n"
     "template <class T> template <class U> void A<T>::g(U) {}\n"
     "template <class T> int A<T>::n = 0;\n"
     "template <> struct A<int> { void f(); };\n"
     "void A<int>::f() {}\n"
     "int main() { A<char> a; a.f(); a.g(1); A<int> b; b.f(); return A<char>::n; }\n",
     "",
     0},
    {"static data members defined with their types spelled otherwise",
     "template <class T> struct A { static long n; static const unsigned u; static signed s; };\n"
     "template <class T> long int A<T>::n = 1;\n"
     "template <class T> const unsigned int A<T>::u = 2;\n"
     "template <class T> int A<T>::s = 3;\n"
     "int main() { return A<int>::n + A<int>::u + A<int>::s - 6; }\n",
     "",
     0},
    {"member templates of a plain class told apart by their parameter types",
     "struct A { template <class T> void f(T); template <class T> void f(T*); template <class T> int g(T, int); };\n"
     "template <class T> void A::f(T*) {}\n"
     "template <class T> void A::f(T) {}\n"
     "template <class U> int A::g(U, int) { return 1; }\n"
     "int main() { A a; int i; a.f(&i); a.f(1); return a.g(2, 3) - 1; }\n",
     "",
     0},
    {"a plain class's member class template, its members and a partial specialization defined outside",
     "struct A { template <class T> struct B; };\n"
     "template <class T> struct A::B { void f(); static int n; T v; };\n"
     "template <class T> void A::B<T>::f() { v = n; }\n"
     "template <class T> int A::B<T>::n = 1;\n"
     "template <class T> struct A::B<T*> { int g() { return 7; } };\n"
     "int main() { A::B<int> b; b.f(); A::B<int*> c; return b.v + c.g() - 8; }\n",
     "",
     0},
    {"a plain class's member class template partially specialized before it is defined",
     "struct A { template <class T> struct B; };\n"
     "template <class T> struct A::B<T*> { int g() { return 7; } };\n"
     "template <class T> struct A::B { int g() { return 1; } };\n"
     "int main() { A::B<int*> c; A::B<int> d; return c.g() + d.g() - 8; }\n",
     "",
     0},
    {"a member function template of a plain class's member class template defined outside",
     "struct A { template <class T> struct B { template <class U> void f(U); }; };\n"
     "template <class T> template <class U> void A::B<T>::f(U) {}\n"
     "int main() { A::B<int> b; b.f(1.0); return 0; }\n",
     "",
     0},
    {"member templates of an explicit specialization, of an instance and of the template defined with their clauses",
     "template <class T> struct A { template <class U> int g(U); };\n"
     "template <> struct A<int> { template <class U> int g(U); };\n"
     "template <> int A<int>::g<char>(char) { return 5; }\n"
     "template <class U> int A<int>::g(U) { return 1; }\n"
     "template <> template <class U> int A<long>::g(U) { return 2; }\n"
     "template <class T> template <class U> int A<T>::g(U) { return 3; }\n"
     "int main() { A<int> a; A<long> l; A<char> c; return a.g('x') + a.g(1) + l.g(1) + c.g(1) - 11; }\n",
     "",
     0},
    {"members, static data members and member templates of a member class template defined outside",
     "template <class T> struct A { template <class U> struct B { void f(); static int n; template <class V> V g(V); struct C { int h(); }; }; };\n"
     "template <class T> template <class U> void A<T>::B<U>::f() {}\n"
     "template <class T> template <class U> int A<T>::B<U>::n = 3;\n"
     "template <class T> template <class U> template <class V> V A<T>::B<U>::g(V v) { return v; }\n"
     "template <class T> template <class U> int A<T>::B<U>::C::h() { return 4; }\n"
     "int main() { A<int>::B<char> b; b.f(); A<int>::B<char>::C c; return A<int>::B<char>::n - 3 + b.g(0) + c.h() - 4; }\n",
     "",
     0},
    {"members of an explicit specialization's member class template defined with one clause",
     "template <class T> struct A { template <class U> struct B { int f(); static int n; }; };\n"
     "template <> struct A<int> { template <class U> struct B { int f(); static int n; }; };\n"
     "template <class U> int A<int>::B<U>::f() { return 7; }\n"
     "template <class U> int A<int>::B<U>::n = 2;\n"
     "template <class T> template <class U> int A<T>::B<U>::f() { return 1; }\n"
     "template <class T> template <class U> int A<T>::B<U>::n = 3;\n"
     "int main() { A<int>::B<char> b; A<long>::B<char> c; return b.f() + c.f() + A<int>::B<char>::n + A<long>::B<int>::n - 13; }\n",
     "",
     0},
    {"static data members defined with the class and typedef names their class declares them with",
     "struct S { int x; };\ntypedef S TS;\ntypedef int I;\n"
     "template <class T> struct A { static S n; static I m; static const S *p; };\n"
     "template <class T> TS A<T>::n;\n"
     "template <class T> int A<T>::m = 4;\n"
     "template <class T> S const *A<T>::p = 0;\n"
     "int main() { return A<int>::n.x + A<int>::m - 4 + (A<int>::p != 0); }\n",
     "",
     0},
    {"a member of a member class template after \"template <> template <class U>\": 776",
     "template <class T> struct A { template <class U> struct B { int f(); }; };\n"
     "template <> template <class U> int A<int>::B<U>::f() { return 1; }\n",
     "t.cpp(2):E0520776:Template nesting depth does not match the previous declaration of function \"f\"\n",
     2},
    {"members of a member class template defined with the parameter names swapped",
     "template <class T> struct A { template <class U> struct B { U u; T t; int f(); U g(T); static T s; }; };\n"
     "template <class U> template <class T> int A<U>::B<T>::f() { return sizeof(T) * 10 + sizeof(U); }\n"
     "template <class U> template <class T> T A<U>::B<T>::g(U v) { return u + v; }\n"
     "template <class U> template <class T> U A<U>::B<T>::s = 2;\n"
     "int main() { A<int>::B<char> b; b.u = 1; return b.f() + b.g(3) + A<int>::B<char>::s - 20; }\n",
     "",
     0},
    {"members whose types hold expressions over the class's parameters",
     "template <int N> struct R {};\n"
     "template <int M> struct Q { R<M - 1> dec() const; void take(R<M + 1>); template <int K> Q<M - K> div(Q<K>) const; };\n"
     "template <int M> R<M - 1> Q<M>::dec() const { return R<M - 1>(); }\n"
     "template <int M> void Q<M>::take(R<M + 1>) {}\n"
     "template <int M> template <int K> Q<M - K> Q<M>::div(Q<K>) const { return Q<M - K>(); }\n"
     "int main() { Q<3> q; R<2> r = q.dec(); q.take(R<4>()); Q<1> d = q.div(Q<2>()); (void)r; (void)d; return 0; }\n",
     "",
     0},
    {"an expression written otherwise is another type",
     "template <int N> struct R {};\n"
     "template <int M> struct Q { R<M - 1> dec() const; };\n"
     "template <int M> R<M + 1> Q<M>::dec() const { return R<M + 1>(); }\n",
     "t.cpp(3):E0520147:Declaration is incompatible with function \"Q<M>::dec() const\" (declared at line 2)\n",
     2},
    {"a member of an instance specialized through a typedef of the instance",
     "template <int M> struct Q { static int unit(); };\n"
     "template <int M> int Q<M>::unit() { return M; }\n"
     "typedef Q<1> One;\n"
     "template <> int One::unit() { return 10; }\n"
     "int main() { return One::unit() + Q<2>::unit() - 12; }\n",
     "",
     0},
    {"a namespace's class template defined through the namespace's name",
     "namespace N { template <class T> struct A; }\n"
     "template <class T> struct N::A { T x; int f() { return 3; } };\n"
     "int main() { N::A<int> a; a.x = 1; return a.f() - 3 + a.x - 1; }\n",
     "",
     0},
};

// This half needs no g++ and has no skip, so the messages are checked even on a machine without
// the other tools. Both the text and the exit code are passed for each row, since a right verdict
// with the wrong code or line would still be a change in behaviour.
TEST(OutsideMemberDefinitions, DefinitionsGiveTheirMessagesAndExitCodes) {
  // The loop takes the whole array, so a row added to the table is covered here and in the g++
  // test without being registered anywhere. The rows are independent: each source declares all it
  // uses, and names such as A, B and f are reused freely from row to row.
  for (const an_outside_definition_case &c : outside_definition_cases)
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
}

// Only the verdicts are compared, as g++ words its errors differently and has no counterpart to
// the numbered messages. This guards the table itself: a row that expects an error for a valid
// definition would pass the test above as long as the front end made the same mistake, but it
// fails here.
TEST(OutsideMemberDefinitions, GppJudgesTheRowsAlike) {
  // GTEST_SKIP leaves the test body at once, so the loop is not reached and the test is reported
  // as skipped, not as passed. The condition asks for g++ alone, because nothing is run here; the
  // tests that execute programs further down ask for more tools.
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // The exit code is turned into a yes or no before comparing: 0 gives true, so g++ must accept
  // the row, and 2 gives false, so it must reject it. A code of 1 would count as accepted, though
  // no row of this table has it. EXPECT_EQ lets the loop go on after a mismatch, so one run shows
  // all rows that differ, each with its label and source.
  for (const an_outside_definition_case &c : outside_definition_cases)
    EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
}

// A member template of a class template's member class defined outside ("A<T>::B::m<U>")
// is read for each instance as the template's definition, also under "--strict" (no 799).
TEST(OutsideMemberDefinitions, MemberTemplatesOfMemberClassesAreNoSpecializationsUnderStrict) {
  // The calls make m for U = int, char and long and for T = int and char, so the outside
  // definition is read for more than one instance of A. The sum is chosen to cancel: b.m(1) is 4 +
  // 1 = 5, b.m('a') is 4 + 97 = 101, c.m(2L) is 1 + 2 = 3 and b.n() is 2, which makes 111 - 111 =
  // 0. The plain member n beside m shows the one-clause form next to the two-clause form.
  const char *const source =
      "template <class T> struct A { struct B { template <class U> int m(U u); int n(); }; };\n"
      "template <class T> template <class U> int A<T>::B::m(U u) { return sizeof(T) + u; }\n"
      "template <class T> int A<T>::B::n() { return 2; }\n"
      "int main() { A<int>::B b; A<char>::B c; return b.m(1) + b.m('a') + c.m(2L) + b.n() - 111; }\n";
  // The empty string is the base case, the same command with no extra option. The other entries
  // end in a space because they are joined directly to the file name; without it "--strict" and
  // "t.cpp" would merge into one word. An option added to this list needs that space too.
  for (const char *options : {"", "--strict ", "--dep_name ", "--parse_templates "}) {
    // Declared inside the loop, the folder object lives for one pass, so each set of options
    // starts with a folder object of its own and does not lean on what an earlier pass wrote.
    a_scratch_folder dir;
    // The file has to be written before the run and under the same name as the command line uses,
    // since the front end is given the bare name "t.cpp" together with the folder.
    write_file_text(dir.file("t.cpp"), source);
    // The first piece is made a std::string because a string literal and a const char pointer
    // cannot be added; from there each + appends. For the second entry the result is "--cpu=qk500
    // -n --strict t.cpp", with the option before the source file.
    a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 -n ") + options + "t.cpp");
    // This is the stricter of the two checks: the whole error text must be empty, so a mere
    // warning fails the test even if the exit code stays 0. That is what would catch the
    // definition being taken for a specialization and reported under "--strict".
    EXPECT_EQ(run.err, "") << options;
    // Both checks are EXPECT, not ASSERT, so a failure under one option does not stop the rest
    // from being tried. The option is added to the failure text to tell the passes apart; for the
    // base case that addition is empty.
    EXPECT_EQ(run.exit_code, 0) << options;
  }
}

// A plain class's member class templates defined outside it, their members and a partial
// specialization defined outside them, and a namespace's class template defined through the
// namespace's name: the instances take those definitions.
const char *const outside_member_class_template_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct A { template <class T> struct B; template <class T> struct C { T get(); static T n; }; };\n"
    "template <class T> struct A::B { void f(); static int n; T v; T twice() const; };\n"
    "template <class T> void A::B<T>::f() { v = n + 1; }\n"
    "template <class T> int A::B<T>::n = 40;\n"
    "template <class T> T A::B<T>::twice() const { return v + v; }\n"
    "template <class T> struct A::B<T *> { int g() { return 7; } static int m; };\n"
    "template <class T> int A::B<T *>::m = 5;\n"
    "template <class T> T A::C<T>::get() { return n * 2; }\n"
    "template <class T> T A::C<T>::n = 21;\n"
    "namespace N { template <class T> struct D; int k = 5; }\n"
    "template <class T> struct N::D { T x; int f(); static int n; int g() { return k; } };\n"
    "template <class T> int N::D<T>::f() { return x + n; }\n"
    "template <class T> int N::D<T>::n = 30;\n"
    "int main() {\n"
    "  A::B<int> b; b.f();\n"
    "  A::B<long> l; l.f();\n"
    "  A::B<int *> c;\n"
    "  A::C<int> d;\n"
    "  N::D<int> e; e.x = 7;\n"
    "  printf(\"%d %ld %d %d %d %d\\n\", b.v, l.twice(), c.g(), A::B<char *>::m, d.get(), A::B<int>::n);\n"
    "  printf(\"%d %d\\n\", e.f(), e.g());\n"
    "  return 0;\n"
    "}\n";

// By the language's rules the program prints "41 82 7 5 42 40" and then "37 5". B<int>::f sets v
// to 40 + 1, twice() doubles the 41 of B<long>, the pointer arguments pick the partial
// specialization with 7 and 5, and C<int> gives 21 * 2. In the second line f() is 7 + 30. The 5
// comes from N::k, found by its plain name although D is defined at global scope, because the
// members of N::D are looked up in N as well. A definition not taken by its instance would show as
// a different number or a failed build.
TEST(OutsideMemberDefinitions, MemberClassTemplatesOfAPlainClassDefinedOutsideRunAsGppBuild) {
  // This asks for more than the table's g++ test, since here programs are built and run, not just
  // judged. The check comes first because both calls below depend on the tools.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  // The expected output is not written in the test; the g++ build of the same text is the
  // reference. The program can therefore be extended without keeping a copy of its output, but it
  // must be valid for g++ and print the same on every run.
  expect_cpp_program_runs_as_gpp(outside_member_class_template_program, "", "outside member class templates");
  // The second check takes the same constant and label, so both always cover the same program, and
  // an edit to the program has to suit both.
  expect_cpp_c_text_runs_as_gpp(outside_member_class_template_program, "", "outside member class templates");
}

// Member templates of an explicit specialization and of one instance, members of member
// class templates (of the class template and of an explicit specialization), and static data
// members whose types are written with class and typedef names, all defined outside.
const char *const outside_member_template_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct S { int x; };\n"
    "typedef S TS;\n"
    "typedef long L;\n"
    "template <class T> struct A {\n"
    "  template <class U> int g(U);\n"
    "  template <class U> struct B { int f(); static int n; template <class V> V h(V); struct C { int k(); }; };\n"
    "  static S s; static L l;\n"
    "};\n"
    "template <> struct A<int> {\n"
    "  template <class U> int g(U);\n"
    "  template <class U> struct B { int f(); static int n; };\n"
    "};\n"
    "template <> int A<int>::g<char>(char) { return 5; }\n"
    "template <class U> int A<int>::g(U u) { return 10 + sizeof(u); }\n"
    "template <> template <class U> int A<long>::g(U u) { return 20 + sizeof(u); }\n"
    "template <class T> template <class U> int A<T>::g(U u) { return 30 + sizeof(u) + sizeof(T); }\n"
    "template <class U> int A<int>::B<U>::f() { return 40 + n; }\n"
    "template <class U> int A<int>::B<U>::n = 2;\n"
    "template <class T> template <class U> int A<T>::B<U>::f() { return 50 + n + sizeof(U); }\n"
    "template <class T> template <class U> int A<T>::B<U>::n = 3;\n"
    "template <class T> template <class U> template <class V> V A<T>::B<U>::h(V v) { return v + 1; }\n"
    "template <class T> template <class U> int A<T>::B<U>::C::k() { return 60 + sizeof(T) + sizeof(U); }\n"
    "template <class T> TS A<T>::s = {7};\n"
    "template <class T> L A<T>::l = 8;\n"
    "int main() {\n"
    "  A<int> a; A<long> b; A<char> c;\n"
    "  printf(\"%d %d %d %d %d\\n\", a.g('x'), a.g(1.0), b.g(1), c.g(1), c.g('y'));\n"
    "  A<int>::B<char> d; A<char>::B<short> e; A<char>::B<short>::C f;\n"
    "  printf(\"%d %d %d %d %d\\n\", d.f(), e.f(), e.h(41), f.k(), A<int>::B<long>::n);\n"
    "  printf(\"%d %ld\\n\", A<char>::s.x, A<short>::l);\n"
    "  return 0;\n"
    "}\n";

// The base numbers 5, 10, 20, 30 and so on show which definition was taken, and the sizes added to
// them show for which arguments. The first line should be "5 18 24 35 32": g<char> of A<int> is
// specialized, then 10 + 8, 20 + 4, 30 + 4 + 1 and 30 + 1 + 1. The second is "42 55 42 63 2",
// where 40 + 2 comes from the explicit specialization's B and 50 + 3 + 2 from the general one. The
// third is "7 8". No value uses sizeof(long), which differs between 32-bit and 64-bit targets.
TEST(OutsideMemberDefinitions, MemberTemplatesOfInstancesAndMemberClassTemplatesDefinedOutsideRunAsGppBuild) {
  // A skip here leaves the table's rows on the same forms as the remaining cover: they show that
  // the definitions are accepted, but not which of them a call reaches.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  // The specializations stand before main in the program on purpose: C++ requires an explicit
  // specialization to be declared before the first use that would instantiate the general
  // definition. Moving one below main would make the program invalid, even if a compiler gave no
  // message.
  expect_cpp_program_runs_as_gpp(outside_member_template_program, "", "outside member templates");
  // With the label equal to the one above, it is the name of the failing helper that tells which
  // of the two checks went wrong.
  expect_cpp_c_text_runs_as_gpp(outside_member_template_program, "", "outside member templates");
}

// Members defined outside whose types hold expressions over the class's parameters
// ("R<M - 1>", also in member templates and default arguments), members of instances
// specialized through typedefs of the instances.
const char *const expression_member_program = R"(
extern "C" int printf(const char *, ...);
template <int N> struct R { enum { value = N }; };
template <int M> struct Q {
  static const char *unit();
  R<M - 1> dec() const;
  void take(R<M + 1>, R<M * 2> = R<M * 2>()) const;
  template <int M2> Q<M + M2> mul(Q<M2>) const;
  template <int M2> Q<M - M2> div(Q<M2>) const;
};
template <int M> const char *Q<M>::unit() { return "any"; }
template <int M> R<M - 1> Q<M>::dec() const { return R<M - 1>(); }
template <int M> void Q<M>::take(R<M + 1> a, R<M * 2> b) const { printf("take %d %d\n", (int)a.value, (int)b.value); }
template <int M> template <int M2> Q<M + M2> Q<M>::mul(Q<M2>) const { return Q<M + M2>(); }
template <int M> template <int M2> Q<M - M2> Q<M>::div(Q<M2>) const { return Q<M - M2>(); }
typedef Q<1> One;
typedef Q<2> Two;
template <> const char *Q<0>::unit() { return "none"; }
template <> const char *One::unit() { return "one"; }
template <> const char *Two::unit() { return "two"; }
int main() {
  Q<3> q;
  q.take(R<4>());
  printf("%d %s %s %s %s\n", (int)q.dec().value, Q<0>::unit(), One::unit(), q.div(Two()).unit(), q.mul(One()).unit());
  return q.dec().value;
}
)";

// With q of type Q<3>, take gets R<4> for M + 1 and by default R<6> for M * 2, so "take 4 6" comes
// first. The next line is "2 none one one any": dec() gives R<2>, div(Two()) gives Q<1>, which
// reaches the specialization written through One, and mul(One()) gives Q<4>, which has none and
// falls back to the general unit(). The default argument stands in the class alone, as the outside
// definition may not repeat it. Main returns 2, so a nonzero exit status is this program's normal
// result.
TEST(OutsideMemberDefinitions, MembersWithParameterExpressionsAndTypedefSpecializationsRunAsGppBuild) {
  // The table rows with R and Q are still compiled when this test is skipped; what is lost is the
  // proof that unit() and the default argument resolve to the right instance.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  expect_cpp_program_runs_as_gpp(expression_member_program, "", "parameter expressions");
  // The arguments of the program's second printf may be evaluated in any order, but none of those
  // calls prints anything, so the output stays the same for every build that is compared.
  expect_cpp_c_text_runs_as_gpp(expression_member_program, "", "parameter expressions");
}

} // namespace
