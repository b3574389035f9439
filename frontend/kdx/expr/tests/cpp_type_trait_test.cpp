// The type-trait operators of C++ ("__is_pod(T)", "__is_base_of(B, D)", ...): their answers
// printed by programs run against g++'s build, in constant expressions and in templates whose
// operands depend on the parameters; the traits g++ lacks checked through array bounds; the
// messages for faulty uses and for traits used where the option is off.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// The classes the run programs ask about.
const char *const trait_classes =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct Pod { int a; char *p; };\n"
    "struct ConstPod { const char *const s; };\n"
    "struct WithCtor { WithCtor() : a(1) {} int a; };\n"
    "struct WithIntCtor { WithIntCtor(int k) : a(k) {} int a; };\n"
    "struct NothrowCtor { NothrowCtor() throw() : a(1) {} int a; };\n"
    "struct WithCopy { WithCopy() {} WithCopy(const WithCopy &) {} };\n"
    "struct NothrowCopy { NothrowCopy(const NothrowCopy &) throw() {} };\n"
    "struct TwoCopies { TwoCopies(TwoCopies &) throw() {} TwoCopies(const TwoCopies &) {} };\n"
    "struct WithAssign { WithAssign &operator=(const WithAssign &) { return *this; } };\n"
    "struct NothrowAssign { NothrowAssign &operator=(const NothrowAssign &) throw() { return *this; } };\n"
    "struct WithDtor { ~WithDtor() {} };\n"
    "struct Virt { virtual void f() {} };\n"
    "struct VirtDtor { virtual ~VirtDtor() {} };\n"
    "struct DerivedVirtDtor : VirtDtor { };\n"
    "struct Abstract { virtual void f() = 0; };\n"
    "struct DerivedAbstract : Abstract { };\n"
    "struct Concrete : Abstract { void f() {} };\n"
    "struct Empty { };\n"
    "struct EmptyDerived : Empty { };\n"
    "struct EmptyWithFunc { void g() {} static int s; };\n"
    "struct ZeroWidth { int : 0; int b : 1; };\n"
    "struct VirtBase : virtual Empty { };\n"
    "union Un { int i; float f; };\n"
    "enum En { e1, e2 };\n"
    "struct Base { int b; };\n"
    "struct Derived : Base { int d; };\n"
    "struct Private : private Base { };\n"
    "struct Member { WithCtor w; };\n"
    "struct MemberDtor { WithDtor w; };\n"
    "struct MemberCopy { NothrowCopy c; MemberCopy(); };\n"
    "struct RefMember { int &r; };\n"
    "struct StaticMember { static WithDtor s; int a; };\n"
    "struct HasProtected { protected: int a; };\n"
    "class ClassKey { public: int a; };\n"
    "typedef Pod PodArray[3];\n"
    "struct Incomplete;\n"
    "#define SHOW(x) printf(\"%-40s %d\\n\", #x, (int)(x))\n";

// One program for the run tests. It carries no expected output: the answers it prints are compared
// with those of g++'s build, so a new question needs no answer written down, but it has to be one
// that g++ understands. Questions about other traits go into trait_answer_cases.
struct a_trait_program {
  const char *what;
  // This text follows trait_classes, so it can use those classes and SHOW but must not define
  // their names again; classes of its own, such as OnlyZero, come before its main. SHOW takes a
  // single macro argument, and the comma in SHOW(__is_base_of(Base, Derived)) does not split it
  // because it stands inside the trait's own parentheses. The macro prints the spelling of its
  // argument beside the answer, so a difference between two outputs names the question.
  const char *body; // after trait_classes
};

// The order of the rows counts: the test of the C text picks the template program as element 3,
// counted from 0, and a row put in front of it would make that test run another program without
// complaint. Rows added at the end do no such harm. In the last row the answers serve as
// constants: __is_pod(Pod) + 1 is 2, so switch (2) takes that case, and k is 0 + 2 * 1 = 2.
const a_trait_program trait_programs[] = {
    {"POD and the kinds of types: class keys, unions, enumerations, scalars, arrays, members and bases",
     "int main() {\n"
     "  SHOW(__is_pod(Pod)); SHOW(__is_pod(ConstPod)); SHOW(__is_pod(WithCtor)); SHOW(__is_pod(WithIntCtor));\n"
     "  SHOW(__is_pod(WithCopy)); SHOW(__is_pod(WithAssign)); SHOW(__is_pod(WithDtor)); SHOW(__is_pod(Virt));\n"
     "  SHOW(__is_pod(Un)); SHOW(__is_pod(En)); SHOW(__is_pod(int)); SHOW(__is_pod(int *)); SHOW(__is_pod(PodArray));\n"
     "  SHOW(__is_pod(Derived)); SHOW(__is_pod(Member)); SHOW(__is_pod(RefMember)); SHOW(__is_pod(StaticMember));\n"
     "  SHOW(__is_pod(HasProtected)); SHOW(__is_pod(ClassKey)); SHOW(__is_pod(int Pod::*)); SHOW(__is_pod(const Pod));\n"
     "  SHOW(__is_pod(void)); SHOW(__is_pod(Empty)); SHOW(__is_pod(int &));\n"
     "  SHOW(__is_class(Pod)); SHOW(__is_class(ClassKey)); SHOW(__is_class(Un)); SHOW(__is_class(En));\n"
     "  SHOW(__is_class(int)); SHOW(__is_class(Incomplete)); SHOW(__is_class(Pod *));\n"
     "  SHOW(__is_union(Un)); SHOW(__is_union(Pod)); SHOW(__is_union(int));\n"
     "  SHOW(__is_enum(En)); SHOW(__is_enum(int)); SHOW(__is_enum(Pod)); SHOW(__is_enum(const En));\n"
     "  SHOW(__is_empty(Empty)); SHOW(__is_empty(EmptyDerived)); SHOW(__is_empty(EmptyWithFunc)); SHOW(__is_empty(Pod));\n"
     "  SHOW(__is_empty(Virt)); SHOW(__is_empty(VirtBase)); SHOW(__is_empty(Un)); SHOW(__is_empty(int));\n"
     "  SHOW(__is_empty(ZeroWidth));\n"
     "  return 0;\n"
     "}\n"},
    {"trivial and nothrow special members: declared ones, throw() ones, those of bases and members, "
     "virtual functions, const and reference members, arrays and references",
     "int main() {\n"
     "  SHOW(__has_trivial_constructor(Pod)); SHOW(__has_trivial_constructor(WithCtor));\n"
     "  SHOW(__has_trivial_constructor(WithIntCtor)); SHOW(__has_trivial_constructor(WithCopy));\n"
     "  SHOW(__has_trivial_constructor(Virt)); SHOW(__has_trivial_constructor(Member));\n"
     "  SHOW(__has_trivial_constructor(WithDtor)); SHOW(__has_trivial_constructor(int));\n"
     "  SHOW(__has_trivial_constructor(PodArray)); SHOW(__has_trivial_constructor(WithAssign));\n"
     "  SHOW(__has_trivial_constructor(Derived)); SHOW(__has_trivial_constructor(VirtBase));\n"
     "  SHOW(__has_trivial_copy(Pod)); SHOW(__has_trivial_copy(WithCopy)); SHOW(__has_trivial_copy(WithCtor));\n"
     "  SHOW(__has_trivial_copy(Virt)); SHOW(__has_trivial_copy(int &)); SHOW(__has_trivial_copy(WithDtor));\n"
     "  SHOW(__has_trivial_copy(NothrowCopy)); SHOW(__has_trivial_copy(PodArray)); SHOW(__has_trivial_copy(const int));\n"
     "  SHOW(__has_trivial_copy(MemberCopy));\n"
     "  SHOW(__has_trivial_assign(Pod)); SHOW(__has_trivial_assign(WithAssign)); SHOW(__has_trivial_assign(WithCtor));\n"
     "  SHOW(__has_trivial_assign(const int)); SHOW(__has_trivial_assign(int &)); SHOW(__has_trivial_assign(PodArray));\n"
     "  SHOW(__has_trivial_assign(Virt)); SHOW(__has_trivial_assign(ConstPod)); SHOW(__has_trivial_assign(WithDtor));\n"
     "  SHOW(__has_trivial_assign(RefMember));\n"
     "  SHOW(__has_trivial_destructor(Pod)); SHOW(__has_trivial_destructor(WithDtor));\n"
     "  SHOW(__has_trivial_destructor(WithCtor)); SHOW(__has_trivial_destructor(MemberDtor));\n"
     "  SHOW(__has_trivial_destructor(int &)); SHOW(__has_trivial_destructor(Virt));\n"
     "  SHOW(__has_trivial_destructor(VirtDtor)); SHOW(__has_trivial_destructor(DerivedVirtDtor));\n"
     "  SHOW(__has_trivial_destructor(int)); SHOW(__has_trivial_destructor(WithDtor[2]));\n"
     "  SHOW(__has_nothrow_constructor(Pod)); SHOW(__has_nothrow_constructor(WithCtor));\n"
     "  SHOW(__has_nothrow_constructor(NothrowCtor)); SHOW(__has_nothrow_constructor(int));\n"
     "  SHOW(__has_nothrow_constructor(WithIntCtor)); SHOW(__has_nothrow_constructor(NothrowCtor[2]));\n"
     "  SHOW(__has_nothrow_copy(Pod)); SHOW(__has_nothrow_copy(WithCopy)); SHOW(__has_nothrow_copy(NothrowCopy));\n"
     "  SHOW(__has_nothrow_copy(TwoCopies)); SHOW(__has_nothrow_copy(int &)); SHOW(__has_nothrow_copy(WithCtor));\n"
     "  SHOW(__has_nothrow_assign(Pod)); SHOW(__has_nothrow_assign(WithAssign)); SHOW(__has_nothrow_assign(NothrowAssign));\n"
     "  SHOW(__has_nothrow_assign(const int)); SHOW(__has_nothrow_assign(int)); SHOW(__has_nothrow_assign(int &));\n"
     "  return 0;\n"
     "}\n"},
    {"virtual functions and derivation: polymorphic, abstract, virtual destructors, bases (private, virtual, "
     "qualified, the class itself, unions)",
     "int main() {\n"
     "  SHOW(__has_virtual_destructor(VirtDtor)); SHOW(__has_virtual_destructor(DerivedVirtDtor));\n"
     "  SHOW(__has_virtual_destructor(Virt)); SHOW(__has_virtual_destructor(WithDtor)); SHOW(__has_virtual_destructor(int));\n"
     "  SHOW(__is_abstract(Abstract)); SHOW(__is_abstract(DerivedAbstract)); SHOW(__is_abstract(Concrete));\n"
     "  SHOW(__is_abstract(Pod)); SHOW(__is_abstract(int));\n"
     "  SHOW(__is_polymorphic(Virt)); SHOW(__is_polymorphic(VirtDtor)); SHOW(__is_polymorphic(DerivedVirtDtor));\n"
     "  SHOW(__is_polymorphic(Abstract)); SHOW(__is_polymorphic(Pod)); SHOW(__is_polymorphic(VirtBase));\n"
     "  SHOW(__is_polymorphic(int));\n"
     "  SHOW(__is_base_of(Base, Derived)); SHOW(__is_base_of(Derived, Base)); SHOW(__is_base_of(Base, Base));\n"
     "  SHOW(__is_base_of(Base, Private)); SHOW(__is_base_of(const Base, Derived)); SHOW(__is_base_of(int, int));\n"
     "  SHOW(__is_base_of(Un, Un)); SHOW(__is_base_of(Empty, VirtBase)); SHOW(__is_base_of(Abstract, Concrete));\n"
     "  SHOW(__is_base_of(Incomplete, Incomplete)); SHOW(__is_base_of(Pod, Derived));\n"
     "  return 0;\n"
     "}\n"},
    {"operands that depend on template parameters, answered for each instance: static members, enumerators, "
     "array bounds, template arguments and their defaults, partial specializations, member templates, "
     "a member defined outside its class template, overloads picked by a trait; class template instances "
     "asked about before they are needed elsewhere",
     "template <class T> struct Traits {\n"
     "  static const bool pod = __is_pod(T);\n"
     "  static const bool poly = __is_polymorphic(T);\n"
     "  enum { klass = __is_class(T), uni = __is_union(T), en = __is_enum(T) };\n"
     "  char check[__is_pod(T) ? 1 : 2];\n"
     "};\n"
     "template <bool B> struct Sel { enum { v = B ? 2 : 1 }; };\n"
     "template <class T> int pick() { return Sel<__is_pod(T)>::v; }\n"
     "template <class T> int destroy_cost() { if (__has_trivial_destructor(T)) return 0; return 1; }\n"
     "template <class B, class D> struct IsBase { static const bool value = __is_base_of(B, D); };\n"
     "template <class T> struct Holder { T t; };\n"
     "template <class T> struct Wrap { static const int v = __has_trivial_constructor(Holder<T>); };\n"
     "template <class T> struct A {\n"
     "  int f(Sel<__is_pod(T)> s);\n"
     "  static const int n = Sel<__has_trivial_constructor(T)>::v;\n"
     "};\n"
     "template <class T> int A<T>::f(Sel<__is_pod(T)>) { return Sel<__is_pod(T)>::v; }\n"
     "template <class T, bool = __is_enum(T)> struct Cat { static int get() { return 0; } };\n"
     "template <class T> struct Cat<T, true> { static int get() { return 1; } };\n"
     "template <class T> struct Outer {\n"
     "  template <class U> static int both() { return __is_base_of(T, U) * 10 + __is_base_of(U, T); }\n"
     "};\n"
     "template <class T> int overload(T, Sel<true> *) { return 1; }\n"
     "template <class T> int overload(T, Sel<false> *) { return 0; }\n"
     "template <class T> int dispatch(T t) { return overload(t, (Sel<__is_class(T)> *)0); }\n"
     "int main() {\n"
     "  printf(\"%d %d %d %d %d\\n\", Traits<Pod>::pod, Traits<Pod>::poly, Traits<Pod>::klass, Traits<Pod>::uni,\n"
     "         Traits<Pod>::en);\n"
     "  printf(\"%d %d %d %d %d\\n\", Traits<Virt>::pod, Traits<Virt>::poly, Traits<Virt>::klass, Traits<Virt>::uni,\n"
     "         Traits<Virt>::en);\n"
     "  printf(\"%d %d %d %d\\n\", Traits<Un>::pod, Traits<Un>::uni, Traits<En>::en, Traits<int *>::pod);\n"
     "  printf(\"%d %d\\n\", (int)sizeof(Traits<Pod>().check), (int)sizeof(Traits<Virt>().check));\n"
     "  printf(\"%d %d\\n\", pick<Pod>(), pick<WithCtor>());\n"
     "  printf(\"%d %d %d\\n\", destroy_cost<int>(), destroy_cost<VirtDtor>(), destroy_cost<Pod[2]>());\n"
     "  printf(\"%d %d %d\\n\", IsBase<Base, Derived>::value, IsBase<Derived, Base>::value, IsBase<Pod, Pod>::value);\n"
     "  printf(\"%d %d %d\\n\", __is_pod(Holder<int>), __is_pod(Holder<Virt>), __has_trivial_destructor(Holder<VirtDtor>));\n"
     "  printf(\"%d %d\\n\", Wrap<int>::v, Wrap<WithCtor>::v);\n"
     "  A<Pod> a; A<WithCtor> b;\n"
     "  printf(\"%d %d %d %d\\n\", a.f(Sel<true>()), b.f(Sel<false>()), A<Pod>::n, A<WithCtor>::n);\n"
     "  printf(\"%d %d %d\\n\", Cat<En>::get(), Cat<int>::get(), Cat<Pod>::get());\n"
     "  printf(\"%d %d\\n\", Outer<Base>::both<Derived>(), Outer<Derived>::both<Base>());\n"
     "  printf(\"%d %d\\n\", dispatch(Pod()), dispatch(3));\n"
     "  return 0;\n"
     "}\n"},
    {"edge cases: zero-width bit fields and empty bases, implicit members that call nothrow ones, "
     "constructor templates, a by-value copy assignment, const arrays, members that are arrays, pointers to "
     "members and static members",
     "struct Empty2 {};\n"
     "struct OnlyZero { int : 0; };\n"
     "struct HasEmptyMember { Empty e; };\n"
     "struct TwoEmpties : Empty, Empty2 {};\n"
     "struct QuietCopy { QuietCopy() {} QuietCopy(const QuietCopy &) throw() {} };\n"
     "struct MemberQuietCopy { QuietCopy c; };\n"
     "struct MemberLoudCopy { WithCopy c; };\n"
     "struct MemberNothrowAssign { NothrowAssign a; int i; };\n"
     "struct MemberNothrowCtor { NothrowCtor d; };\n"
     "struct DerivedNothrowCtor : NothrowCtor { };\n"
     "struct TemplCtor { template <class T> TemplCtor(T) {} };\n"
     "struct TemplCopyLike { TemplCopyLike() {} template <class T> TemplCopyLike(const T &) {} };\n"
     "struct NonConstCopy { NonConstCopy(NonConstCopy &) {} };\n"
     "struct DefaultArgCtor { DefaultArgCtor(int = 0) throw() {} };\n"
     "struct ByValueAssign { ByValueAssign &operator=(ByValueAssign) throw() { return *this; } };\n"
     "struct PtrMem { int Empty::*pm; void (Empty::*pf)(); };\n"
     "struct ArrNonPod { WithCopy a[2]; };\n"
     "struct WithStaticNonPod { static WithCopy s; };\n"
     "struct ConstArrayMember { const int a[2]; };\n"
     "struct Mutable { mutable int m; };\n"
     "struct Volatile { volatile int v; };\n"
     "int main() {\n"
     "  SHOW(__is_empty(OnlyZero)); SHOW(__is_empty(HasEmptyMember)); SHOW(__is_empty(TwoEmpties));\n"
     "  SHOW(__has_nothrow_copy(MemberQuietCopy)); SHOW(__has_nothrow_copy(MemberLoudCopy));\n"
     "  SHOW(__has_nothrow_assign(MemberNothrowAssign)); SHOW(__has_nothrow_constructor(MemberNothrowCtor));\n"
     "  SHOW(__has_nothrow_constructor(DerivedNothrowCtor));\n"
     "  SHOW(__has_trivial_constructor(TemplCtor)); SHOW(__has_nothrow_constructor(TemplCtor));\n"
     "  SHOW(__has_trivial_copy(TemplCtor)); SHOW(__has_trivial_copy(TemplCopyLike));\n"
     "  SHOW(__has_nothrow_copy(TemplCopyLike)); SHOW(__has_trivial_copy(NonConstCopy));\n"
     "  SHOW(__has_nothrow_copy(NonConstCopy)); SHOW(__has_nothrow_constructor(DefaultArgCtor));\n"
     "  SHOW(__has_trivial_constructor(DefaultArgCtor)); SHOW(__has_nothrow_assign(ByValueAssign));\n"
     "  SHOW(__has_trivial_assign(ByValueAssign)); SHOW(__is_pod(PtrMem)); SHOW(__is_pod(ArrNonPod));\n"
     "  SHOW(__is_pod(WithStaticNonPod)); SHOW(__has_trivial_copy(ArrNonPod)); SHOW(__has_trivial_destructor(ArrNonPod));\n"
     "  SHOW(__has_trivial_assign(ConstArrayMember)); SHOW(__is_pod(ConstArrayMember));\n"
     "  SHOW(__is_pod(Mutable)); SHOW(__is_pod(Volatile)); SHOW(__has_trivial_assign(Volatile));\n"
     "  SHOW(__has_trivial_assign(volatile int)); SHOW(__has_trivial_assign(const Empty));\n"
     "  SHOW(__has_trivial_copy(const Empty)); SHOW(__has_trivial_assign(int[2]));\n"
     "  SHOW(__has_trivial_assign(const int[2])); SHOW(__has_nothrow_assign(const Empty[2]));\n"
     "  SHOW(__is_class(const Empty)); SHOW(__is_union(const Un)); SHOW(__has_trivial_destructor(void));\n"
     "  SHOW(__has_trivial_constructor(void)); SHOW(__is_pod(int[])); SHOW(__is_enum(void));\n"
     "  SHOW(__has_trivial_copy(void (*)())); SHOW(__has_nothrow_copy(int[3]));\n"
     "  return 0;\n"
     "}\n"},
    {"a trait is a bool constant: case labels, enumerators, sizeof, logical operators",
     "int main() {\n"
     "  switch (2) { case __is_pod(Pod) + 1: printf(\"case\\n\"); break; default: printf(\"default\\n\"); }\n"
     "  enum { k = __is_union(Pod) + 2 * __is_class(Pod) };\n"
     "  printf(\"%d %d\\n\", (int)k, (int)sizeof(__is_pod(int)));\n"
     "  bool x = __is_pod(WithCtor) || __is_empty(Empty);\n"
     "  int y = !__is_enum(En) ? 5 : 7;\n"
     "  printf(\"%d %d\\n\", x, y);\n"
     "  return 0;\n"
     "}\n"},
};

// In the template program a dependent operand has to wait for each instance; an answer fixed while
// the template is read would be the same for all of them. The member check has 1 element in
// Traits<Pod> and 2 in Traits<Virt>. Outer<Base>::both<Derived>() gives 1 * 10 + 0 = 10 and
// Outer<Derived>::both<Base>() gives 0 * 10 + 1 = 1, so the printed number also shows which order
// of the operands was answered with yes.
TEST(CppTypeTraitRuns, ProgramsPrintWhatGppBuildsPrint) {
  // Stands before the loop, so that without the tools no program is started and the test is
  // reported as skipped, neither passed nor failed. GTEST_SKIP returns from the test body, which
  // is why no else is needed.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The classes have to come first, and the newline that ends them matters: their last line is the
  // #define of SHOW, and without that newline the first line of the body would become part of the
  // macro. One operand of the + must be a std::string, since two pointers to characters cannot be
  // added.
  for (const a_trait_program &p : trait_programs)
    expect_cpp_program_runs_as_gpp(std::string(trait_classes) + p.body, "", p.what);
}

// Sends one program down a second route, through expect_cpp_c_text_runs_as_gpp; the other rows are
// checked by the test above alone. The template program asks the same trait about several types in
// one source. For instance, the line for A<Pod> and A<WithCtor> has to read 2 1 2 1: Sel yields 2
// for a yes and 1 for a no, both in f and in n.
TEST(CppTypeTraitRuns, CTextOfTheTemplateProgramRunsAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Element 3 is the row on operands that depend on template parameters. The body and the label
  // are fetched by separate subscripts, so the two have to change together; otherwise a failure
  // would carry the label of another program.
  expect_cpp_c_text_runs_as_gpp(std::string(trait_classes) + trait_programs[3].body, "", trait_programs[3].what);
}

// A source compiled as "t.cpp" with options, and the whole standard error it must give.
struct a_trait_message_case {
  const char *what;
  // All options of a row in one string, separated by blanks. The Microsoft-mode traits need
  // --microsoft and --microsoft_version=1400, and the row on 1543 adds --no_type_traits_helpers to
  // turn the traits off while Microsoft mode keeps their names as keywords. The field stands
  // before source and has the same type, so exchanging the two still compiles.
  const char *options;
  const char *source;
  // Empty in trait_answer_cases, where silence shows that no bound came out negative. The numbers
  // that the labels mention reappear here inside the longer code: 1543 in E0521543 and 1440 in
  // E0521440. As the whole standard error is meant, a message too many fails the row just like a
  // missing one.
  const char *expected;
  // Has to agree with expected: the rows without messages have 0, and the rows that list errors
  // have 2.
  int exit_code;
};

// Serves both message tables. The parameters of expect_cpp_snippet come in another order than the
// fields: options is the second field of a row but the last argument of the call. Passing the
// fields in the order of the struct would put the options where the source belongs.
void expect_trait_messages(const a_trait_message_case &c) {
  expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code, c.options);
}

// Each "char cN[...]" bound is 1 when the trait answers as written and -1 (error 94)
// otherwise, so a wrong answer shows as a message naming its line.
const a_trait_message_case trait_answer_cases[] = {
    {"__is_convertible_to: standard conversions, public unambiguous bases, qualifiers, references, "
     "class template instances, operands that depend on template parameters",
     "",
     "struct B { };\n"
     "template <class T> struct D : B { T t; };\n"
     "struct P { int a; };\n"
     "struct Q : private P { };\n"
     "struct R : P { };\n"
     "struct S : P { };\n"
     "struct RS : R, S { };\n"
     "char c1[__is_convertible_to(D<int> *, B *) ? 1 : -1];\n"
     "char c2[__is_convertible_to(D<char>, B) ? 1 : -1];\n"
     "char c3[__is_convertible_to(Q *, P *) ? -1 : 1];\n"
     "char c4[__is_convertible_to(RS *, P *) ? -1 : 1];\n"
     "char c5[__is_convertible_to(int, P) ? -1 : 1];\n"
     "char c6[__is_convertible_to(double, int) ? 1 : -1];\n"
     "char c7[__is_convertible_to(R &, const P &) ? 1 : -1];\n"
     "char c8[__is_convertible_to(const R *, P *) ? -1 : 1];\n"
     "char c9[__is_convertible_to(int *, void *) ? 1 : -1];\n"
     "char c10[__is_convertible_to(void *, int *) ? -1 : 1];\n"
     "template <class T, class U> struct Conv { enum { value = __is_convertible_to(T, U) }; };\n"
     "char c11[Conv<R *, P *>::value ? 1 : -1];\n"
     "char c12[Conv<P *, R *>::value ? -1 : 1];\n",
     "", 0},
    {"__is_convertible_to through user conversions: one public, unambiguous converting constructor or "
     "conversion function, not explicit, not two in a row",
     "",
     "struct X { operator int() const { return 1; } };\n"
     "struct Y { Y(int) {} };\n"
     "struct Z { explicit Z(int) {} };\n"
     "struct W { operator Y() const { return Y(1); } };\n"
     "struct P { int p; };\n"
     "struct PrivateConv { private: operator int() const { return 0; } };\n"
     "struct TwoConv { operator int() const { return 0; } operator double() const { return 0; } };\n"
     "struct PrivateCtor { private: PrivateCtor(int) {} };\n"
     "template <class T> struct Box { Box(T) {} };\n"
     "char c1[__is_convertible_to(X, int) ? 1 : -1];\n"
     "char c2[__is_convertible_to(int, Y) ? 1 : -1];\n"
     "char c3[__is_convertible_to(int, Z) ? -1 : 1];\n"
     "char c4[__is_convertible_to(W, Y) ? 1 : -1];\n"
     "char c5[__is_convertible_to(X, Y) ? -1 : 1];\n"
     "char c6[__is_convertible_to(X &, double) ? 1 : -1];\n"
     "char c7[__is_convertible_to(int, Box<int>) ? 1 : -1];\n"
     "char c8[__is_convertible_to(P, int) ? -1 : 1];\n"
     "char c9[__is_convertible_to(int, const Y &) ? 1 : -1];\n"
     "char c10[__is_convertible_to(int, Y &) ? -1 : 1];\n"
     "char c11[__is_convertible_to(PrivateConv, int) ? -1 : 1];\n"
     "char c12[__is_convertible_to(TwoConv, long) ? -1 : 1];\n"
     "char c13[__is_convertible_to(int, PrivateCtor) ? -1 : 1];\n"
     "char c14[__is_convertible_to(int, void) ? -1 : 1];\n",
     "", 0},
    {"the Microsoft-mode traits: a copy constructor, a copy assignment and a destructor of the class's own",
     "--microsoft --microsoft_version=1400",
     "struct P { int a; };\n"
     "struct C { C(const C &) {} C() {} };\n"
     "struct A { A &operator=(const A &) { return *this; } };\n"
     "struct D { ~D() {} };\n"
     "struct MD { D d; };\n"
     "char c1[__has_copy(C) ? 1 : -1];\n"
     "char c2[__has_copy(P) ? -1 : 1];\n"
     "char c3[__has_assign(A) ? 1 : -1];\n"
     "char c4[__has_assign(P) ? -1 : 1];\n"
     "char c5[__has_user_destructor(D) ? 1 : -1];\n"
     "char c6[__has_user_destructor(MD) ? -1 : 1];\n"
     "char c7[__has_user_destructor(P) ? -1 : 1];\n"
     "char c8[__is_pod(P) && !__is_pod(C) ? 1 : -1];\n",
     "", 0},
};

// A bound written "? 1 : -1" expects a yes, and "? -1 : 1" expects a no. Q derives privately from
// P, so Q * to P * is a no and c3 gets bound 1. RS * to P * is a no because RS holds two P, one
// through R and one through S. A single user conversion is allowed: X to double runs through
// operator int and a standard conversion, but X to Y would need operator int and then Y(int), so
// it is a no.
TEST(CppTypeTraits, TraitsWithoutAGppCounterpartAnswerAsWritten) {
  // No run of g++ stands behind these rows, so the written signs are the only reference, and each
  // added line has to be reasoned out. The pair int to const Y & and int to Y & differs because a
  // temporary Y binds only to the const reference. TwoConv to long is a no, since operator int and
  // operator double serve equally well. __has_user_destructor(MD) is a no because the destructor
  // belongs to the member's class D and MD declares none itself.
  for (const a_trait_message_case &c : trait_answer_cases)
    expect_trait_messages(c);
}

// The rows on incomplete classes show where a definition is needed. __is_base_of(A, Inc) asks for
// the bases of Inc, which an undefined class cannot answer, so it gives E0521440;
// __is_base_of(Inc, Inc) names one class twice and is a yes without looking inside. An array does
// not hide the gap: __is_empty(Inc[2]) fails like Inc itself. The two ok bounds are in the same
// source, so a wrong answer to them would add a message to the three expected.
const a_trait_message_case trait_message_cases[] = {
    {"a trait used while the option is off (Microsoft mode enters the keywords): 1543 naming it, for "
     "one-type and two-type traits, the operands still read",
     "--microsoft --microsoft_version=1400 --no_type_traits_helpers",
     "struct A { int a; };\n"
     "int x = __is_pod(A);\n"
     "int y = __is_base_of(A, A) + 1;\n",
     "t.cpp(2):E0521543:\"__is_pod\" not allowed in current mode\n"
     "t.cpp(3):E0521543:\"__is_base_of\" not allowed in current mode\n",
     2},
    {"a trait that needs the class's definition on an incomplete class: 1440; asking whether it is a class, "
     "or a base of itself, needs none",
     "",
     "struct A { int a; };\n"
     "struct Inc;\n"
     "int x = __is_pod(Inc);\n"
     "int y = __is_base_of(A, Inc);\n"
     "int z = __is_empty(Inc[2]);\n"
     "char ok1[__is_class(Inc) ? 1 : -1];\n"
     "char ok2[__is_base_of(Inc, Inc) ? 1 : -1];\n",
     "t.cpp(3):E0521440:An incomplete class type is not allowed\n"
     "t.cpp(4):E0521440:An incomplete class type is not allowed\n"
     "t.cpp(5):E0521440:An incomplete class type is not allowed\n",
     2},
    {"faulty operand lists: one message each, the scan going on after the closing parenthesis",
     "",
     "struct A { int a; };\n"
     "int v = __is_pod A;\n"
     "int u = __is_base_of(A);\n"
     "int t = __is_pod(3);\n"
     "int s = __is_base_of(A, 4 + 4) + __is_pod(A);\n",
     "t.cpp(2):E0520125:Expected a \"(\"\n"
     "t.cpp(3):E0520253:Expected a \",\"\n"
     "t.cpp(4):E0520079:Expected a type specifier\n"
     "t.cpp(5):E0520079:Expected a type specifier\n",
     2},
};

TEST(CppTypeTraits, FaultyUsesGiveOneNumberedMessageEach) {
  // All rows here expect errors, so a trait that is wrongly accepted fails its row twice over, by
  // the missing message and, when it was the only error of the source, by the exit code as well.
  for (const a_trait_message_case &c : trait_message_cases)
    expect_trait_messages(c);
}

} // namespace
