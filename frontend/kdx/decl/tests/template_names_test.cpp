// External names of template instances through qkfront (no "-m"): members of class
// instances carry the class template's name with its arguments, in its namespace or class,
// and a program with several instances of one class template's members links and runs as
// g++-12 -m32 -std=c++98 builds it; which members the instantiation modes define.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

// In mode "used" unless the options say otherwise: no prelinker assigns the instances here.
a_front_end_run template_names_compile(const a_scratch_folder &dir, const std::string &source,
                                       const std::string &options = "") {
  write_file_text(dir.file("t.cpp"), source);
  return run_front_end(dir, "-n --cif --cpu=qk500 --little_endian --init_data t.int --blk t.blk "
                            "--filename t.fnm --src_full_path t.cpp --obj_full_path t.obj -o t.bc "
                            "--instantiate=used " +
                                options + " t.cpp");
}

// The names of the functions and variables the bitcode defines, one a line (a static
// routine's name without the number the module adds to keep it apart).
std::string template_names_defined(const a_scratch_folder &dir) {
  std::string cmd = "'" + qk_bin_dir() + "/qkbcdump' '" + dir.file("t.bc") +
                    "' | sed -n -e 's/^define [^@]*@\\([^(.]*\\)\\(\\.[0-9]*\\)\\{0,1\\}(.*/\\1/p' -e "
                    "'s/^@\\([A-Za-z_0-9]*\\) = \\(global\\|constant\\).*/\\1/p' >'" +
                    dir.file("names") + "'";
  if (std::system(cmd.c_str()) != 0)
    return "qkbcdump failed";
  return read_file_text(dir.file("names"));
}

struct a_template_name_case {
  const char *what;
  const char *source; // main is added
  const char *names;  // lines that the defined names hold, each ending in "\n"
  const char *options = "";
};

// Each line of lines ("\n" after each) is among names ("\n" before and after each), or
// with present false, none is.
void expect_lines_among(const std::string &names, const std::string &lines, bool present,
                        const char *what) {
  for (size_t start = 0, end; (end = lines.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = lines.substr(start, end - start);
    bool found = names.find("\n" + line + "\n") != std::string::npos;
    EXPECT_EQ(found, present) << what << ": " << line << (present ? " not among" : " among") << names;
  }
}

const a_template_name_case template_name_cases[] = {
    {"members of two instances of one class template differ by the arguments",
     "template <class T> struct A { T v; T get() const { return v; } static int count; };\n"
     "template <class T> int A<T>::count = 1;\n"
     "int use(A<int> &a, A<unsigned char> &b) { return a.get() + b.get() + A<int>::count; }\n",
     "get__10A__tm__2_iCFv\nget__11A__tm__3_UcCFv\ncount__10A__tm__2_i\n"},
    {"constructors, members defined outside the class and parameters of instance type",
     "template <class T> struct B { T v; B(T x) : v(x) {} T twice() const; };\n"
     "template <class T> T B<T>::twice() const { return v + v; }\n"
     "int take(B<short> b) {\n  B<short> c(2);\n  return b.twice() + c.v;\n}\n",
     "__ct__10B__tm__2_sFs\ntwice__10B__tm__2_sCFv\ntake__F10B__tm__2_s\n"},
    {"non-type arguments with their type and value, a negative one with \"n\"",
     "template <class T, int K> struct S { T w; T scaled() const { return w * K; } };\n"
     "int use(S<int, 3> &a, S<int, -12> &b) { return a.scaled() + b.scaled(); }\n",
     "scaled__19S__tm__10_iXCiL_1_3CFv\nscaled__21S__tm__12_iXCiL_3_n12CFv\n"},
    {"a class template in a namespace is qualified by it",
     "namespace N { template <class T> struct C { T c; T get() const { return c; } }; }\n"
     "long use(N::C<long> &c) { return c.get(); }\n",
     "get__Q2_1N10C__tm__2_lCFv\n"},
    {"a template template argument is the template's name",
     "template <class T> struct Box { T b; };\n"
     "template <template <class> class C> struct H { C<int> c; int get() const { return c.b; } };\n"
     "int use(H<Box> &h) { return h.get(); }\n",
     "get__13H__tm__5_3BoxCFv\n"},
    {"an instance as an argument of another instance",
     "template <class T> struct P { T p; T get() const { return p; } };\n"
     "template <class T> struct W { T w; };\n"
     "int use(P<W<int> > &p) { return p.get().w; }\n",
     "get__22P__tm__13_10W__tm__2_iCFv\n"},
    {"conversion template instances carry their arguments but no return type",
     "struct H { int v; template <class T> operator T() const { return T(v); } };\n"
     "long use(const H &h) { int i = h; long l = h; return i + l; }\n",
     "__opi__tm__2_i__1HCFv\n__opl__tm__2_l__1HCFv\n"},
    {"member templates of a class, defined inside and outside it, and operator templates",
     "struct S { int v; template <class T> int f(T x) const; template <class T> S operator+(T) const { return *this; } };\n"
     "template <class T> int S::f(T x) const { return v + (int)x; }\n"
     "int use(const S &s) { S t = s + 'c'; return s.f(2.5) + t.v; }\n",
     "f__tm__2_d__1SCFd_i\n__pl__tm__2_c__1SCFc_1S\n"},
    {"an address argument is its entity's name, with its namespace or class",
     "int gpio;\nnamespace hw { int port; }\nstruct Dev { static int reg; };\nint Dev::reg;\n"
     "void isr() {}\n"
     "template <int *R> struct Reg { static int get() { return *R; } };\n"
     "template <int &R> struct Ref { static int get() { return R; } };\n"
     "template <void (*F)()> struct Vec { static void fire() { F(); } };\n"
     "int use() { Vec<isr>::fire(); return Reg<&gpio>::get() + Reg<&hw::port>::get() + Ref<Dev::reg>::get(); }\n",
     "get__16Reg__tm__6_XgpioSFv\nget__22Reg__tm__11_Xport__2hwSFv\nget__22Ref__tm__11_Xreg__3DevSFv\n"
     "fire__15Vec__tm__5_XisrSFv\n"},
    {"a pointer to a data member is its offset, to a member function its name",
     "struct S { int a; int b; int m() { return a; } };\n"
     "template <int S::*M> struct Get { static int of(S &s) { return s.*M; } };\n"
     "template <int (S::*F)()> struct Call { static int of(S &s) { return (s.*F)(); } };\n"
     "int use(S &s) { return Get<&S::a>::of(s) + Get<&S::b>::of(s) + Call<&S::m>::of(s); }\n",
     "of__19Get__tm__9_XCM1Si10SFR1S\nof__19Get__tm__9_XCM1Si14SFR1S\n"
     "of__39Call__tm__27_XCM1SFv_iLM0_L_1_0_m__1SFvSFR1S\n"},
    {"instances of one function template in two namespaces carry their namespace",
     "namespace N { template <class T> T f(T x) { return x + 1; } }\n"
     "namespace M { template <class T> T f(T x) { return x * 2; } }\n"
     "namespace A { namespace B { template <class T> T g(T x) { return x; } } }\n"
     "int use() { return N::f(1) + M::f(2) + A::B::g(3); }\n",
     "f__tm__2_i__1NFi_i\nf__tm__2_i__1MFi_i\ng__tm__2_i__Q2_1A1BFi_i\n"},
    {"a const function type as an argument differs from the plain one",
     "template <class T> struct A { };\ntypedef void cfn(int) const;\ntypedef void fn(int);\n"
     "void f(A<fn>) { }\nvoid f(A<cfn>) { }\n",
     "f__F13A__tm__5_Fi_v\nf__F14A__tm__6_CFi_v\n"},
    {"without distinct template signatures the list is \"__pt__\"",
     "template <class T, int K> struct S { T w; T scaled() const { return w * K; } };\n"
     "int use(S<int, 12> &a) { return a.scaled(); }\n",
     "scaled__17S__pt__9_iXCiL212CFv\n", "--no_distinct_template_signatures"},
};

TEST(TemplateExternalNames, MembersOfClassInstancesCarryTheTemplateArguments) {
  for (const a_template_name_case &c : template_name_cases) {
    a_scratch_folder dir;
    a_front_end_run run =
        template_names_compile(dir, std::string(c.source) + "int main() { return 0; }\n", c.options);
    ASSERT_LE(run.exit_code, 1) << c.what << "\n" << run.err;
    std::string names = "\n" + template_names_defined(dir);
    EXPECT_EQ(names.find('<'), std::string::npos) << c.what << "\n" << names;
    expect_lines_among(names, c.names, true, c.what);
  }
}

// Mode "all" defines the members of class instances that nothing uses, and takes
// "can_instantiate" as "instantiate"; mode "used" defines only what is used, and mode "none"
// (the default) without a request file nothing that is not local to the unit.
TEST(TemplateInstantiationModes, ModeAllDefinesEveryMemberOfEveryClassInstance) {
  const char *source = "template <class T> struct A { T v; T get() const; void unused(); };\n"
                       "template <class T> T A<T>::get() const { return v; }\n"
                       "template <class T> void A<T>::unused() { v = 0; }\n"
                       "#pragma can_instantiate A<char>\n"
                       "int main() { A<short> s; s.v = 3; return s.get(); }\n";
  struct a_case {
    const char *options;
    const char *names;
  } cases[] = {
      {"--instantiate=none", "\nmain\n"},
      {"--instantiate=used", "\nmain\nget__10A__tm__2_sCFv\n"},
      {"--instantiate=all",
       "\nmain\nget__10A__tm__2_sCFv\nget__10A__tm__2_cCFv\nunused__10A__tm__2_sFv\nunused__10A__tm__2_cFv\n"},
  };
  for (const a_case &c : cases) {
    a_scratch_folder dir;
    a_front_end_run run = template_names_compile(dir, source, c.options);
    ASSERT_EQ(run.exit_code, 0) << c.options << "\n" << run.err;
    EXPECT_EQ("\n" + template_names_defined(dir), c.names) << c.options;
  }
}

// A member that makes a new instance whenever it is defined: mode "all" stops at the
// 200th such member of the template with one message; the default mode never defines it.
TEST(TemplateInstantiationModes, ModeAllStopsARecursionThroughMembersOnce) {
  const char *source = "template <int N> struct R { int v[N]; void f(); };\n"
                       "template <int N> void R<N>::f() { R<N + 1> r; r.v[0] = N; }\n"
                       "R<1> x;\nint main() { return x.v[0]; }\n";
  a_scratch_folder dir;
  a_front_end_run run = template_names_compile(dir, source, "--instantiate=all");
  EXPECT_EQ(run.err, "t.cpp(2):E0520599:Excessive recursive instantiation of class template \"R\" due to "
                     "instantiate-all mode\n");
  EXPECT_EQ(run.exit_code, 2);
  run = template_names_compile(dir, source, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
  // The same member defined in its class counts alike.
  const char *in_class = "template <int N> struct R { int v[N]; void f() { R<N + 1> r; r.v[0] = N; } };\n"
                         "R<1> x;\nint main() { return x.v[0]; }\n";
  run = template_names_compile(dir, in_class, "--instantiate=all");
  EXPECT_EQ(run.err, "t.cpp(1):E0520599:Excessive recursive instantiation of class template \"R\" due to "
                     "instantiate-all mode\n");
  EXPECT_EQ(run.exit_code, 2);
}

TEST(TemplateExternalNames, InstancesOfOneClassTemplatesMembersLinkAndRunAsGppBuildsThem) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  a_scratch_folder dir;
  write_file_text(dir.file("p.cpp"),
                  "extern \"C\" int printf(const char *, ...);\n"
                  "template <class T> struct A {\n  T v;\n  A(T x) : v(x) {}\n"
                  "  T get() const { return v; }\n  T twice() const;\n  static int count;\n};\n"
                  "template <class T> T A<T>::twice() const { return v + v; }\n"
                  "template <class T> int A<T>::count = sizeof(T);\n"
                  "namespace N {\ntemplate <class T, int K> struct B { T w; T scaled() const { return w * K; } };\n}\n"
                  "template <template <class> class C> struct Holder {\n  C<int> c;\n"
                  "  Holder() : c(7) {}\n  int get() const { return c.get(); }\n};\n"
                  "int main() {\n  A<int> a(3);\n  A<long> b(40000L);\n  A<char> c('x');\n"
                  "  N::B<int, 3> nb;\n  nb.w = 5;\n  N::B<int, -2> nm;\n  nm.w = 5;\n  Holder<A> h;\n"
                  "  printf(\"%d %ld %c %d %ld\\n\", a.get(), b.get(), c.get(), a.twice(), b.twice());\n"
                  "  printf(\"%d %d %d\\n\", A<int>::count, A<char>::count, A<long>::count);\n"
                  "  printf(\"%d %d %d\\n\", nb.scaled(), nm.scaled(), h.get());\n"
                  "  return a.get() + c.get();\n}\n");
  int expected_status = 0, status = 0;
  std::string expected = cpp_compile_and_run(
      dir, "--reference '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ref") + "'",
      &expected_status);
  std::string ours = cpp_compile_and_run(
      dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "'", &status);
  EXPECT_EQ(status, expected_status) << read_file_text(dir.file("run.err"));
  EXPECT_EQ(ours, expected);
  EXPECT_EQ(expected, "3 40000 x 6 80000\n4 1 4\n15 -10 7\n");
  std::string ir = read_file_text(dir.file("ours") + "/p.ll");
  EXPECT_NE(ir.find("define i32 @twice__10A__tm__2_lCFv("), std::string::npos) << ir;
}

// A function template whose parameter, return or conversion types are reached through a
// qualifier that names its parameters ("typename A<T>::value", "T::type"), or computed from
// them (a bound "sizeof(T)", an argument "N + 1"), may make the same function type for the
// same arguments as another template of the name: its instances' names carry "__S" before
// the arguments, and the template's own parameter and return types, its parameters written
// "Z1Z" and names through them in the qualifier form ("Q2_12A__tm__4_Z1Z5value"; computed
// bounds and arguments leave the instance's own types). Templates whose types spell their
// arguments out keep their names.
struct a_marker_case {
  const char *what;
  const char *source; // main is added
  const char *names;  // defined names, each line ending in "\n"
  const char *absent; // names that must not be defined
};

const a_marker_case marker_cases[] = {
    {"two templates whose instances are both int f<int>(int, A<int> *)",
     "template <class T> struct A { typedef T value; };\n"
     "template <class T> int f(typename A<T>::value, A<T> *) { return 1; }\n"
     "int g() { A<int> a; return f<int>(1, &a); }\n"
     "template <class T> int f(T, A<T> *) { return 2; }\n"
     "int h() { A<int> a; return f(1, &a); }\n",
     "f__S__tm__2_i__FQ2_12A__tm__4_Z1Z5valueP12A__tm__4_Z1Z_i\nf__tm__2_i__FiP10A__tm__2_i_i\n",
     "f__S__tm__2_i__FiP10A__tm__2_i_i\n"},
    {"a member of a parameter, and a return type through a qualifier",
     "template <class T> struct A { typedef T value; };\n"
     "struct X { typedef X type; int v; };\n"
     "template <class T> int p(typename T::type x) { return x.v; }\n"
     "template <class T> typename A<T>::value r(T x) { return x; }\n"
     "int use() { X x; x.v = 1; return p<X>(x) + r(2); }\n",
     "p__S__tm__3_1X__FQ2_Z1Z4type_i\nr__S__tm__2_i__FZ1Z_Q2_12A__tm__4_Z1Z5value\n",
     "p__S__tm__3_1X__F1X_i\nr__S__tm__2_i__Fi_i\n"},
    {"bounds and arguments computed from parameters, beside ones that name them alone",
     "template <class T> struct A { T t; };\n"
     "template <class T> int q(char (*)[sizeof(T)], T) { return 1; }\n"
     "template <int N> int n(A<char[N + 1]> *) { return N; }\n"
     "template <int N> int m(char (*)[N], A<int> *) { return N; }\n"
     "int use() { char buf[4]; A<char[3]> *a = 0; return q<int>(&buf, 1) + n<2>(a) + m(&buf, 0); }\n",
     "q__S__tm__2_i__FPA4_ci_i\nn__S__tm__9_XCiL_1_2__FP13A__tm__5_A3_c_i\n"
     "m__tm__9_XCiL_1_4__FPA4_cP10A__tm__2_i_i\n",
     "m__S__tm__9_XCiL_1_4__FPA4_cP10A__tm__2_i_i\n"},
    {"qualifiers that name no parameter and nested instances keep the names",
     "template <class T> struct A { typedef T *pointer; };\n"
     "template <class T> int k(typename A<int>::pointer, A<T> *) { return 2; }\n"
     "template <class T> int plain(T *, A<T> &, A<A<T> > *) { return 3; }\n"
     "int use() { A<int> a; return k(0, &a) + plain((int *)0, a, (A<A<int> > *)0); }\n",
     "k__tm__2_i__FPiP10A__tm__2_i_i\nplain__tm__2_i__FPiR10A__tm__2_iP22A__tm__13_10A__tm__2_i_i\n",
     "k__S__tm__2_i__FPiP10A__tm__2_i_i\n"},
    {"member and constructor templates, through the parameters of their class template too",
     "template <class T> struct A { typedef T *pointer; };\n"
     "struct X { typedef X type; };\n"
     "template <class T> struct S {\n"
     "  template <class U> int f(typename T::type, U) { return 4; }\n"
     "  template <class U> int g(U, T) { return 5; }\n"
     "  template <class U> S(U, typename A<U>::pointer) {}\n"
     "  S() {}\n};\n"
     "int use() { X x; S<X> s; int i = 0; S<X> t(1, &i); return s.f(x, 1) + s.g(1, x); }\n",
     "f__S__tm__2_i__11S__tm__3_1XFQ2_1X4typeZ1Z_i\ng__tm__2_i__11S__tm__3_1XFi1X_i\n"
     "__ct__S__tm__2_i__11S__tm__3_1XFZ1ZQ2_12A__tm__4_Z1Z7pointer\n",
     "g__S__tm__2_i__11S__tm__3_1XFi1X_i\n"},
    {"f(T *) and f(T) made for one function type keep apart by their arguments, unmarked",
     "template <class T> int f(T *) { return 1; }\ntemplate <class T> int f(T) { return 2; }\n"
     "int use() { int i = 0; return f(&i) + f<int *>(&i); }\n",
     "f__tm__2_i__FPi_i\nf__tm__3_Pi__FPi_i\n", "f__S__tm__2_i__FPi_i\nf__S__tm__3_Pi__FPi_i\n"},
    {"an explicit specialization is named as the instance it replaces",
     "template <class T> struct A { typedef T value; };\n"
     "template <class T> int e(typename A<T>::value) { return 6; }\n"
     "template <> int e<long>(long) { return 7; }\n"
     "int use() { return e<int>(1) + e<long>(1); }\n",
     "e__S__tm__2_i__FQ2_12A__tm__4_Z1Z5value_i\ne__S__tm__2_l__FQ2_12A__tm__4_Z1Z5value_i\n",
     "e__S__tm__2_i__Fi_i\ne__S__tm__2_l__Fl_i\n"},
};

TEST(TemplateExternalNames, TemplatesWhoseTypesHideBehindTheirParametersCarryTheMarker) {
  for (const a_marker_case &c : marker_cases) {
    a_scratch_folder dir;
    a_front_end_run run =
        template_names_compile(dir, std::string(c.source) + "int main() { return 0; }\n");
    ASSERT_LE(run.exit_code, 1) << c.what << "\n" << run.err;
    std::string names = "\n" + template_names_defined(dir);
    expect_lines_among(names, c.names, true, c.what);
    expect_lines_among(names, c.absent, false, c.what);
  }
}

// Two templates that both carry the marker and give one function type for int ("f(T,
// typename Y<T>::p)" and "f(typename X<T>::v, T *)") keep apart by their own types.
TEST(TemplateExternalNames, InstancesOfTwoMarkedTemplatesOfOneTypeKeepApartAndRunAsGppBuilds) {
  const std::string program = "template <class T> struct X { typedef T v; };\n"
                              "template <class T> struct Y { typedef T *p; };\n"
                              "template <class T> int f(T, typename Y<T>::p) { return 1; }\n"
                              "int g() { int i = 0; return f<int>(1, &i); }\n"
                              "template <class T> int f(typename X<T>::v, T *) { return 2; }\n"
                              "int h() { int i = 0; return f<int>(1, &i); }\n"
                              "int main() { return g() * 10 + h(); }\n";
  a_scratch_folder dir;
  a_front_end_run run = template_names_compile(dir, program);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
  std::string names = "\n" + template_names_defined(dir);
  expect_lines_among(names,
                     "f__S__tm__2_i__FZ1ZQ2_12Y__tm__4_Z1Z1p_i\n"
                     "f__S__tm__2_i__FQ2_12X__tm__4_Z1Z1vPZ1Z_i\n",
                     true, "two marked templates");
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(program, "", "bitcode");
  expect_cpp_c_text_runs_as_gpp(program, "", "C text");
}

// Marked templates whose types differ only in bounds computed from their parameters keep
// the instance's own types, and can still make one name: 160 names the first, and no
// output is left.
TEST(TemplateExternalNames, InstancesOfTwoMarkedTemplatesWithOneNameAreRefused) {
  a_scratch_folder dir;
  a_front_end_run run = template_names_compile(
      dir, "template <class T> struct X { typedef T v; };\n"
           "template <class T> struct Y { typedef T *p; };\n"
           "template <class T> int f(char (*)[sizeof(T)], T, typename Y<T>::p) { return 1; }\n"
           "int g() { int i = 0; char b[4]; return f<int>(&b, 1, &i); }\n"
           "template <class T> int f(char (*)[sizeof(T)], typename X<T>::v, T *) { return 2; }\n"
           "int h() { int i = 0; char b[4]; return f<int>(&b, 1, &i); }\n"
           "int main() { return g() * 10 + h(); }\n");
  EXPECT_EQ(run.err, "t.cpp(5):E0520160:External name conflicts with external name of function \"f<int>\" "
                     "(declared at line 3)\n");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(read_file_text(dir.file("t.bc")), "");
}

// The instances of the two templates are two functions on both routes, and a unit that
// makes one of them calls the other's, which the other unit makes, as g++'s build does.
TEST(TemplateExternalNames, InstancesOfTwoTemplatesWithOneFunctionTypeRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  const std::string program = "template <class T> struct A { typedef T value; };\n"
                              "template <class T> int f(typename A<T>::value, A<T> *) { return 1; }\n"
                              "int g() { A<int> a; return f<int>(1, &a); }\n"
                              "template <class T> int f(T, A<T> *) { return 2; }\n"
                              "int h() { A<int> a; return f(1, &a); }\n"
                              "int main() { return g() * 10 + h(); }\n";
  expect_cpp_program_runs_as_gpp(program, "", "one unit (bitcode)");
  expect_cpp_c_text_runs_as_gpp(program, "", "one unit (C text)");
  expect_cpp_units_run_as_gpp(
      {{"main.cpp", "extern \"C\" int printf(const char *, ...);\n#include \"shared.h\"\n"
                    "int first_here() { A<int> a; a.held = 5; return f<int>(2, &a); }\n"
                    "#include \"second.h\"\n"
                    "template <class T> int f(T v, A<T> *a) { return v * 100 + a->held; }\n"
                    "int second_from_other_unit() { A<int> a; a.held = 7; return f(3, &a); }\n"
                    "int main() {\n"
                    "  printf(\"%d %d %d %d\\n\", first_here(), first_from_other_unit(), "
                    "second_from_other_unit(), second_here());\n  return 0;\n}\n"},
       {"other.cpp", "#include \"shared.h\"\n"
                     "template <class T> int f(typename A<T>::value v, A<T> *a) { return v * 10 + a->held; }\n"
                     "int first_from_other_unit() { A<int> a; a.held = 1; return f<int>(4, &a); }\n"
                     "#include \"second.h\"\n"
                     "int second_here() { A<int> a; a.held = 9; return f(6, &a); }\n"},
       {"shared.h", "template <class T> struct A { typedef T value; T held; };\n"
                    "template <class T> int f(typename A<T>::value, A<T> *);\n"
                    "int first_from_other_unit();\nint second_here();\n"},
       {"second.h", "template <class T> int f(T, A<T> *);\nint second_from_other_unit();\n"}},
      "", "two units");
}

} // namespace
