// Templates read where they are defined ("--parse_templates"): the definition is read once
// with its parameters bound to stand-ins, so that an error in a template that is never
// instantiated is reported, once, and what depends on the parameters is left for the
// instances. With "--dep_name" an instance's calls see the functions declared up to
// its template's definition, and the arguments' namespaces add those declared later. Each
// row is checked against g++ -std=c++98.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct a_prototype_case {
  const char *what;
  const char *source;   // t.cpp
  const char *expected; // standard error under --parse_templates
  int exit_code;
};

const a_prototype_case prototype_cases[] = {
    {"an operand missing after an operator",
     "template <class T> int f(T t) { return t + ; }\nint x;\n",
     "t.cpp(1):E0520029:Expected an expression\n", 2},
    {"a semicolon missing between two statements",
     "template <class T> int f(T t) { int a = 1 return a + t; }\nint x;\n",
     "t.cpp(1):E0520065:Expected a \";\"\n", 2},
    {"a parenthesis left open",
     "template <class T> int f(T t) { return (t + 1; }\nint x;\n",
     "t.cpp(1):E0520018:Expected a \")\"\n", 2},
    {"an if without parentheses",
     "template <class T> void f(T t) { if t { } }\nint x;\n",
     "t.cpp(1):E0520125:Expected a \"(\"\n"
     "t.cpp(1):E0520029:Expected an expression\n"
     "t.cpp(1):E0520018:Expected a \")\"\n"
     "t.cpp(1):E0520127:Expected a statement\n",
     2},
    {"a do statement without while",
     "template <class T> void f(T t) { do { t++; } (t); }\nint x;\n",
     "t.cpp(1):E0520112:Expected \"while\"\n"
     "t.cpp(1):E0520125:Expected a \"(\"\n"
     "t.cpp(1):E0520029:Expected an expression\n"
     "t.cpp(1):E0520018:Expected a \")\"\n",
     2},
    {"a subscript left open",
     "template <class T> int f(T *p) { return p[0; }\nint x;\n",
     "t.cpp(1):E0520017:Expected a \"]\"\n", 2},
    {"a conditional without its colon",
     "template <class T> int f(T t) { return t ? 1 2; }\nint x;\n",
     "t.cpp(1):E0520053:Expected a \":\"\n"
     "t.cpp(1):E0520029:Expected an expression\n",
     2},
    {"two templates in a namespace, each reported once",
     "namespace N {\n"
     "template <class T, int K> T f(T t) { return t * K +; }\n"
     "template <class T> T g(T t) { T r = t r = r + t; return r; }\n"
     "}\nint x;\n",
     "t.cpp(2):E0520029:Expected an expression\n"
     "t.cpp(3):E0520065:Expected a \";\"\n", 2},
    {"a template also instantiated: its error is given once, where it is defined",
     "template <class T> int f(T t) { return t + ; }\n"
     "int main() { return f(1); }\n",
     "t.cpp(1):E0520029:Expected an expression\n", 2},
    {"a template declared first and defined later",
     "template <class T> int f(T t);\n"
     "template <class T> int f(T t) { return t + ; }\n"
     "int x;\n",
     "t.cpp(2):E0520029:Expected an expression\n", 2},
    {"dependent members, casts, sizes and operators of a template never instantiated",
     "template <class T> int f(T t) { T a; a.x = t; return a.go() + t->n + (*t)[2]; }\n"
     "template <class T, int N> int g(T (&a)[N]) {\n"
     "  int s = 0;\n"
     "  for (int i = 0; i < N; ++i) s += a[i] * T(2) + (T)i + static_cast<int>(a[i]);\n"
     "  return s + sizeof(T) + N;\n"
     "}\n"
     "template <class T> T *make(T v) { T *p = new T(v); *p = v < v ? v : -v; return p; }\n"
     "template <class T> void drop(T *p) { delete p; }\n"
     "int x;\n",
     "", 0},
    {"calls that depend on the parameters, found only at the instance",
     "template <class T> int f(T t) { return helper(t) + t.member(1, 2); }\n"
     "template <class T> int g(T t) { return f(t) + g(t.next); }\n"
     "int x;\n",
     "", 0},
    {"names qualified by a parameter, typename and template in the body are left alone",
     "template <class T> int f(T t) { typename T::type v = T::value; return t.template get<1>() + v; }\n"
     "int x;\n",
     "", 0},
    {"templates without errors still run",
     "template <class T> T twice(T t) { T r = t; r += t; return r; }\n"
     "template <class T, int N> int count(T (&)[N]) { return N; }\n"
     "int main() { int a[3]; return twice(2) + count(a) - 7; }\n",
     "", 0},
};

TEST(TemplatePrototype, SyntaxErrorsOfTemplatesNeverInstantiatedAreReportedOnce) {
  for (const a_prototype_case &c : prototype_cases) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), c.source);
    a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n --parse_templates t.cpp");
    EXPECT_EQ(run.err, c.expected) << c.what << "\n" << c.source;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  }
}

TEST(TemplatePrototype, GppAcceptsAndRejectsTheSameRows) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const a_prototype_case &c : prototype_cases)
    EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
}

// Without the option a template's body is read only for its instances.
TEST(TemplatePrototype, WithoutTheOptionTemplatesNeverInstantiatedAreNotRead) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), prototype_cases[0].source);
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
}

// Class templates read where they are defined: the class body with the bodies of the
// members written in it, and each member defined outside the class where that definition
// stands. Besides syntax errors, an error is given when the statement it stands in names
// nothing that depends on the parameters; what does is left for the instances. An
// instance made later does not give the message again. g++ rejects every row with a
// message and accepts the others.
const a_prototype_case class_prototype_cases[] = {
    {"an operand missing in a member's body",
     "template <class T> struct A { int f() { return 1 + ; } T t; };\nint x;\n",
     "t.cpp(1):E0520029:Expected an expression\n", 2},
    {"a parenthesis left open, and the semicolon the class then misses",
     "template <class T> class A { T t; public: int g() { return (t + 2; } };\nint x;\n",
     "t.cpp(1):E0520018:Expected a \")\"\nt.cpp(2):E0520065:Expected a \";\"\n", 2},
    {"an operator on operands that name no parameter",
     "template <class T> struct A { int f() { return \"a\" * 2; } T t; };\nint x;\n",
     "t.cpp(1):E0520848:Expression must have arithmetic or enum type\n", 2},
    {"a member that a plain class does not have",
     "struct S { int v; };\ntemplate <class T> struct A { int f() { S s; return s.w; } };\nint x;\n",
     "t.cpp(2):E0520136:Class \"S\" has no field \"w\"\n", 2},
    {"no operator for a plain class",
     "struct S { int v; };\ntemplate <class T> struct A { int f() { S s; return s + 1; } };\nint x;\n",
     "t.cpp(2):E0520349:No operator \"+\" matches these operands\n"
     "            Operand types are: S + int\n",
     2},
    {"too many arguments to a function that depends on nothing",
     "int g(int);\ntemplate <class T> struct A { int f() { return g(1, 2); } };\nint x;\n",
     "t.cpp(2):E0520140:Too many arguments in function call\n", 2},
    {"too few arguments",
     "int g(int);\ntemplate <class T> struct A { int f() { return g(); } };\nint x;\n",
     "t.cpp(2):E0520165:Too few arguments in function call\n", 2},
    {"a member array of negative size",
     "template <class T> struct A { char buf[-1]; T t; };\nint x;\n",
     "t.cpp(1):E0520094:The size of an array must be greater than zero\n", 2},
    {"a static member constant divided by zero",
     "struct S { int v; };\ntemplate <class T> struct A { static const int n = sizeof(S) / 0; };\nint x;\n",
     "t.cpp(2):E0520039:Division by zero\n", 2},
    {"a member selected from an int",
     "template <class T> struct A { void f() { int i; i.x = 1; } };\nint x;\n",
     "t.cpp(1):E0520154:Expression must have struct or union type\n", 2},
    {"a call of an undeclared function whose arguments depend on nothing",
     "template <class T> struct A { void f() { undefined_fn(3); } };\nint x;\n",
     "t.cpp(1):E0520020:Identifier \"undefined_fn\" is undefined\n", 2},
    {"a member defined outside the class calling with too many arguments",
     "int g(int);\ntemplate <class T> struct A { int f(); T t; };\n"
     "template <class T> int A<T>::f() { return g(1, 2); }\nint x;\n",
     "t.cpp(3):E0520140:Too many arguments in function call\n", 2},
    {"a syntax error in a member defined outside the class",
     "template <class T> struct A { int f(); T t; };\n"
     "template <class T> int A<T>::f() { return t + ; }\nint x;\n",
     "t.cpp(2):E0520029:Expected an expression\n", 2},
    {"two class templates in a namespace, each reported once",
     "namespace N {\n"
     "template <class T, int K> struct A { T t; int f() { int a = K return a; } };\n"
     "template <class T> struct B { int g() { return \"x\" * 3; } };\n"
     "}\nint x;\n",
     "t.cpp(2):E0520065:Expected a \";\"\n"
     "t.cpp(3):E0520848:Expression must have arithmetic or enum type\n",
     2},
    {"a class template also instantiated: its error is given once, where it is defined",
     "struct S { int v; };\ntemplate <class T> struct A { int f() { S s; return s.w; } T t; };\n"
     "int main() { A<int> a; return a.f(); }\n",
     "t.cpp(2):E0520136:Class \"S\" has no field \"w\"\n", 2},
    {"a member defined outside and also instantiated: once",
     "int g(int);\ntemplate <class T> struct A { int f(); T t; };\n"
     "template <class T> int A<T>::f() { return g(1, 2); }\n"
     "int main() { A<int> a; return a.f(); }\n",
     "t.cpp(3):E0520140:Too many arguments in function call\n", 2},
    {"members, operators and calls that depend on the parameters",
     "template <class T> struct A { T t; int f() { return t.size() + t * 2 + g(t); }"
     " void set(T v) { t = v; } };\nint x;\n",
     "", 0},
    {"non-type parameters in arrays, sizes and enumerators",
     "int g(int);\ntemplate <class T, int N> struct A { T a[N]; int f() { return g(a[0]) + N * sizeof(T); }"
     " enum { n = N }; };\nint x;\n",
     "", 0},
    {"a member defined outside using what the parameters decide",
     "template <class T> struct A { int f(); T t; };\n"
     "template <class T> int A<T>::f() { return t.get(1) + helper(t); }\nint x;\n",
     "", 0},
};

TEST(ClassTemplatePrototype, ErrorsOfClassTemplatesNeverInstantiatedAreReportedOnce) {
  for (const a_prototype_case &c : class_prototype_cases) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), c.source);
    a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n --parse_templates t.cpp");
    EXPECT_EQ(run.err, c.expected) << c.what << "\n" << c.source;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  }
}

TEST(ClassTemplatePrototype, GppAcceptsAndRejectsTheSameRows) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const a_prototype_case &c : class_prototype_cases)
    EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
}

// Without the option a class template's body is read only for its instances.
TEST(ClassTemplatePrototype, WithoutTheOptionClassTemplatesNeverInstantiatedAreNotRead) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), class_prototype_cases[3].source);
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
}

// A correct program: the prototypes report nothing, and the bitcode is the same byte for
// byte with and without the option.
const char *const correct_class_templates =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct Pt { int x, y; Pt() : x(0), y(0) {} Pt(int a, int b) : x(a), y(b) {} };\n"
    "int twice(int v) { return v * 2; }\n"
    "template <class T, int N> class Ring {\n"
    "public:\n"
    "  Ring() : head_(0), count_(0) {}\n"
    "  bool push(const T &v) { if (count_ == N) return false; buf_[(head_ + count_) % N] = v;"
    " ++count_; return true; }\n"
    "  bool pop(T &out) { if (count_ == 0) return false; out = buf_[head_];"
    " head_ = (head_ + 1) % N; --count_; return true; }\n"
    "  int size() const { return count_; }\n"
    "  T &operator[](int i) { return buf_[(head_ + i) % N]; }\n"
    "  int doubled() const { return twice(count_); }\n"
    "  enum { cap = N };\n"
    "  struct Iter { Ring *r; int i; T &get() { return (*r)[i]; } };\n"
    "  Iter begin() { Iter it = { this, 0 }; return it; }\n"
    "private:\n"
    "  T buf_[N];\n"
    "  int head_, count_;\n"
    "};\n"
    "template <class T> struct Box {\n"
    "  T value;\n"
    "  static int made;\n"
    "  explicit Box(const T &v) : value(v) { ++made; }\n"
    "  Box(const Box &o) : value(o.value) { ++made; }\n"
    "  Box &operator=(const Box &o) { value = o.value; return *this; }\n"
    "  T get() const;\n"
    "  void set(const T &v);\n"
    "  template <class U> U as() const { return static_cast<U>(value); }\n"
    "};\n"
    "template <class T> int Box<T>::made = 0;\n"
    "template <class T> T Box<T>::get() const { return value; }\n"
    "template <class T> void Box<T>::set(const T &v) { Pt p(1, 2); value = v + p.x - 1; }\n"
    "template <class T> class Derived : public Box<T> {\n"
    "public:\n"
    "  Derived(T v) : Box<T>(v) {}\n"
    "  T twiceValue() const { return this->value + this->value; }\n"
    "};\n"
    "template <class T> struct Stack {\n"
    "  T items[8]; int top;\n"
    "  Stack() : top(0) {}\n"
    "  void push(T t) { if (top < 8) items[top++] = t; }\n"
    "  T pop() { return top > 0 ? items[--top] : T(); }\n"
    "  double avg() const { double s = 0; for (int i = 0; i < top; ++i) s += items[i];"
    " return top ? s / top : 0.0; }\n"
    "};\n"
    "int main() {\n"
    "  Ring<int, 4> r; r.push(3); r.push(4); int v = 0; r.pop(v);\n"
    "  Box<int> b(5); b.set(7);\n"
    "  Derived<long> d(3L);\n"
    "  Stack<int> s; s.push(2); s.push(4);\n"
    "  printf(\"%d %d %d %ld %d %d\\n\", v, r.size(), b.get(), d.twiceValue(), (int)s.avg(),"
    " Box<int>::made);\n"
    "  return 0;\n"
    "}\n";

TEST(ClassTemplatePrototype, ACorrectProgramGivesTheSameBitcodeWithTheOption) {
  std::string bitcode[2];
  a_scratch_folder dir; // one folder: its path is in the bitcode
  write_file_text(dir.file("t.cpp"), correct_class_templates);
  for (int with = 0; with < 2; ++with) {
    a_front_end_run run =
        run_front_end(dir, std::string("-n --cif --cpu=qk500 --little_endian --init_data t.int "
                                       "--blk t.blk --filename t.fnm --template_info_file t.ti "
                                       "--ii_file t.ii --tentative_info_file t.tid "
                                       "--src_full_path t.cpp --obj_full_path t.obj -o t.bc ") +
                               (with ? "--parse_templates " : "") + "t.cpp");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exit_code, 0);
    bitcode[with] = read_file_text(dir.file("t.bc"));
  }
  EXPECT_FALSE(bitcode[0].empty());
  EXPECT_TRUE(bitcode[0] == bitcode[1]) << "the option changed the bitcode";
}

TEST(ClassTemplatePrototype, ACorrectProgramRunsAsGppBuildsItWithTheOption) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  expect_cpp_program_runs_as_gpp(correct_class_templates, " --parse_templates",
                                 "class templates read as prototypes");
}

// Calls of an instance: a call whose arguments do not depend on the parameters is bound to
// the functions declared before the template; one that does depend on them adds the
// functions of the arguments' namespaces, declared before or after.
const char *const two_phase_programs[] = {
    // A call without dependent arguments: f(double), not the later f(int).
    "extern \"C\" int printf(const char *, ...);\n"
    "int f(double) { return 1; }\n"
    "template <class T> int g(T) { return f(1); }\n"
    "int f(int) { return 2; }\n"
    "int main() { printf(\"%d %d\\n\", g(0), f(0)); return 0; }\n",
    // A dependent call with a fundamental argument: no namespace adds the later f(int).
    "extern \"C\" int printf(const char *, ...);\n"
    "int f(double) { return 1; }\n"
    "template <class T> int g(T t) { return f(t); }\n"
    "int f(int) { return 2; }\n"
    "int main() { printf(\"%d\\n\", g(0)); return 0; }\n",
    // A member of a class template: the same for its body.
    "extern \"C\" int printf(const char *, ...);\n"
    "int f(long) { return 1; }\n"
    "template <class T> struct A { int get() { return f(7); } T t; };\n"
    "int f(int) { return 2; }\n"
    "int main() { A<int> a; printf(\"%d\\n\", a.get()); return 0; }\n",
    // A dependent call with a class argument: its namespace gives the later, better h.
    "extern \"C\" int printf(const char *, ...);\n"
    "namespace N { struct S { int v; }; }\n"
    "int h(...) { return 1; }\n"
    "template <class T> int g(T t) { return h(t); }\n"
    "namespace N { int h(S s) { return 10 + s.v; } }\n"
    "int main() { N::S s = {5}; printf(\"%d\\n\", g(s)); return 0; }\n",
    // The global namespace is a class's namespace too: pick(W) declared before, the later
    // pick(int) is not viable for W anyway; outside the template pick(int) is found.
    "extern \"C\" int printf(const char *, ...);\n"
    "struct W { int v; };\n"
    "int pick(W) { return 1; }\n"
    "template <class T> int g(T t) { return pick(t); }\n"
    "int pick(int) { return 2; }\n"
    "struct V { int v; };\n"
    "int pick(V) { return 3; }\n"
    "int main() { W w = {0}; V v = {0}; printf(\"%d %d %d\\n\", g(w), g(v), pick(0)); return 0; }\n",
    // An operator of the arguments' namespace declared after the template.
    "extern \"C\" int printf(const char *, ...);\n"
    "namespace N { struct S { int v; }; }\n"
    "template <class T> int g(T a, T b) { return a + b; }\n"
    "namespace N { int operator+(S x, S y) { return x.v * 100 + y.v; } }\n"
    "int main() { N::S a = {3}, b = {4}; printf(\"%d\\n\", g(a, b)); return 0; }\n",
    // A class template's member calling a function of its argument's namespace.
    "extern \"C\" int printf(const char *, ...);\n"
    "namespace N { struct S { int v; }; }\n"
    "template <class T> struct Holder { T t; int show() { return describe(t); } };\n"
    "namespace N { int describe(const S &s) { return 40 + s.v; } }\n"
    "int main() { Holder<N::S> h; h.t.v = 2; printf(\"%d\\n\", h.show()); return 0; }\n",
};

TEST(TemplatePrototype, InstancesCallWhatTheDefinitionAndTheArgumentsNamespacesSeeAsGppDoes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  for (const char *program : two_phase_programs)
    expect_cpp_program_runs_as_gpp(program, " --dep_name", program);
}

TEST(TemplatePrototype, InstancesCallTheSameFunctionsThroughTheCText) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  for (const char *program : two_phase_programs)
    expect_cpp_c_text_runs_as_gpp(program, " --dep_name", program);
}

} // namespace
