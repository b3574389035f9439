// Class objects passed by value proved by running them: each program must print and exit as
// g++'s build does. A class whose copy is not bytewise or that has a destructor travels by
// address: the routine changes the caller's copy, which the caller destroys after the call,
// so a routine that replaces its parameter's resources leaves nothing freed twice.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// One row of the by-value table. Unlike a table whose options are fixed by the test, each row
// brings its own, because only the programs that throw, or whose classes contain a throw, ask for
// exceptions.
struct a_by_value_program {
  // The label of the run, written as adjacent literals that the compiler joins; each piece needs
  // its own space at the join.
  const char *what;
  // Built from ordinary literals, often after one of the macros below, so every line of the inner
  // program needs an explicit \n, and quotes and backslashes are escaped.
  const char *source;
  // Either empty or an option with a leading space, as in " --exceptions".
  const char *words; // qkfront options
};

// A macro, not a constant, because it must join with the literals after it at compile time. Str
// owns its buffer, and += swaps it for a new one: "ab" += "cd" allocates 5 bytes, fills them,
// frees the old buffer and stores the new pointer. If a caller kept a bytewise copy of the old
// pointer, it would free that buffer again. The new text is complete before the old buffer is
// freed, so s += s works too. The unsigned sizes match size_t on 32-bit x86.
#define BY_VALUE_STRING                                                                             \
  "extern \"C\" int printf(const char *, ...);\n"                                                 \
  "extern \"C\" void *malloc(unsigned);\nextern \"C\" void free(void *);\n"                       \
  "extern \"C\" unsigned strlen(const char *);\n"                                                 \
  "extern \"C\" char *strcpy(char *, const char *);\nextern \"C\" char *strcat(char *, const char *);\n" \
  "class Str {\n  char *p;\npublic:\n"                                                            \
  "  Str(const char *s = \"\") { p = (char *)malloc(strlen(s) + 1); strcpy(p, s); }\n"            \
  "  Str(const Str &o) { p = (char *)malloc(strlen(o.p) + 1); strcpy(p, o.p); printf(\"copy %s\\n\", p); }\n" \
  "  ~Str() { printf(\"dtor %s\\n\", p); free(p); }\n"                                             \
  "  Str &operator+=(const Str &b) {\n"                                                           \
  "    char *q = (char *)malloc(strlen(p) + strlen(b.p) + 1);\n"                                  \
  "    strcpy(q, p); strcat(q, b.p); free(p); p = q; return *this;\n  }\n"                        \
  "  const char *c() const { return p; }\n};\n"

// The numbers show where an object came from: each copy adds 100, so 1 gives 101 and then 201. An
// object made with 13 throws 13, and a copy that arrives at 113 throws 1113. Both constructors
// print before they throw, and the object that failed gets no "~T" line, since its constructor
// never finished.
#define BY_VALUE_TRACE                                                                              \
  "extern \"C\" int printf(const char *, ...);\n"                                                 \
  "struct T {\n  int id;\n  T(int i) : id(i) { printf(\"T %d\\n\", id); if (id == 13) throw id; }\n" \
  "  T(const T &o) : id(o.id + 100) { printf(\"copy %d\\n\", id); if (id == 113) throw 1000 + id; }\n" \
  "  ~T() { printf(\"~T %d\\n\", id); }\n};\n"

// Some values to check a change against. In the member operator row, a + b copies b as 102, adds 1
// and returns a copy of 103, so c.id is 203; a(b) gives 204. In the exception row, use(a, 1)
// raises 101 to 102 and throws a copy, caught as 202; T b(3) has its id set to 13 afterwards, so
// it is the copy for the call that throws 1113. In the default argument row, h(9) converts 9 to a
// P with a = 9 and t = 106, giving 115.
const a_by_value_program by_value_programs[] = {
    {"a routine that replaces the resources of its by-value parameter (a += b; return a;) "
     "changes the caller's copy, which is destroyed once; the parameter returned, passed on to "
     "another by-value call, through a function pointer, a pointer to member function and a "
     "function template, its address taken, a conditional argument",
     BY_VALUE_STRING
     "Str operator+(Str a, const Str &b) { a += b; return a; }\n"
     "Str twice(Str s) { s += s; return s; }\n"
     "Str pass(Str s) { return twice(s); }\n"
     "int first_is_a(Str s) { const Str *q = &s; return q->c()[0] == 'a'; }\n"
     "int len(Str s) { s += \"!\"; return (int)strlen(s.c()); }\n"
     "struct M { int base; int add(Str s) { return base + (int)strlen(s.c()); } };\n"
     "template <class C> C ident(C c) { return c; }\n"
     "int main() {\n"
     "  Str a(\"ab\"), b(\"cd\");\n  Str c = a + b;\n  printf(\"%s %s %s\\n\", a.c(), b.c(), c.c());\n"
     "  Str d = pass(a);\n  printf(\"%s %s\\n\", d.c(), a.c());\n"
     "  int (*fp)(Str) = len;\n  printf(\"%d\\n\", fp(c));\n  printf(\"%d\\n\", first_is_a(a));\n"
     "  M m; m.base = 10; int (M::*pm)(Str) = &M::add;\n  printf(\"%d\\n\", (m.*pm)(a));\n"
     "  Str f = ident(c);\n  printf(\"%s\\n\", f.c());\n"
     "  int flag = 1;\n  printf(\"%d\\n\", len(flag ? a : b));\n"
     "  printf(\"%d\\n\", len(flag ? Str(\"xyz\") : b));\n"
     "  return 0;\n}\n",
     ""},
    {"an object copied bytewise whose class has a destructor: the routine gets a copy of its "
     "own, whose changes do not reach the argument, and the copy is destroyed after the call",
     "extern \"C\" int printf(const char *, ...);\n"
     "struct D { int v; ~D() { printf(\"~D %d\\n\", v); } };\n"
     "struct E : D { int w; };\n"
     "void f(D d) { printf(\"f %d\\n\", d.v); d.v = 99; }\n"
     "D g(D d) { d.v += 5; return d; }\n"
     "int main() {\n  D x; x.v = 1;\n  f(x);\n  printf(\"x %d\\n\", x.v);\n"
     "  D y = g(x);\n  printf(\"%d %d\\n\", x.v, y.v);\n"
     "  E e; e.v = 7; e.w = 8;\n  f(e);\n  printf(\"e %d\\n\", e.v);\n  return 0;\n}\n",
     ""},
    {"virtual functions and constructors taking objects by value: the overrider reached through "
     "the table works on the caller's copy; a constructor copies its parameter into a member and "
     "changes the parameter",
     BY_VALUE_STRING
     "struct Shape {\n  virtual Str name(Str prefix) { prefix += \"shape\"; return prefix; }\n"
     "  virtual ~Shape() {}\n};\n"
     "struct Box : Shape { Str name(Str prefix) { prefix += \"box\"; return prefix; } };\n"
     "struct Holder {\n  Str s; int n;\n"
     "  Holder(Str x, int k) : s(x), n(k) { x += \"!\"; printf(\"holder %s %s\\n\", s.c(), x.c()); }\n};\n"
     "int main() {\n  Str a(\"my\");\n  Box box; Shape *sp = &box; Shape plain;\n"
     "  Str n1 = sp->name(Str(\"new\"));\n  Str n2 = plain.name(a);\n  Str n3 = sp->name(a);\n"
     "  printf(\"%s %s %s %s\\n\", n1.c(), n2.c(), n3.c(), a.c());\n"
     "  Holder h(a, 3);\n  printf(\"%s %d %s\\n\", h.s.c(), h.n, a.c());\n"
     "  Holder *ph = new Holder(Str(\"heap\"), 4);\n  printf(\"%s\\n\", ph->s.c());\n  delete ph;\n"
     "  return 0;\n}\n",
     ""},
    {"member operators and a function-call operator taking objects by value: the object comes "
     "first, the by-value operand after it",
     "extern \"C\" int printf(const char *, ...);\n"
     "struct T {\n  int id;\n  T(int i) : id(i) { printf(\"T %d\\n\", id); }\n"
     "  T(const T &o) : id(o.id + 100) { printf(\"copy %d\\n\", id); }\n"
     "  ~T() { printf(\"~T %d\\n\", id); }\n"
     "  T operator+(T o) const { o.id += id; return o; }\n"
     "  bool operator==(T o) const { return o.id == id; }\n"
     "  int operator()(T a) { return a.id * 2; }\n};\n"
     "int main() {\n  T a(1), b(2);\n  T c = a + b;\n  printf(\"%d\\n\", c.id);\n"
     "  printf(\"%d\\n\", a == b);\n  printf(\"%d\\n\", a(b));\n  return 0;\n}\n",
     ""},
    {"exceptions thrown through routines that take objects by value: the argument copies are "
     "destroyed while unwinding the caller, a parameter can be thrown, and a copy constructor that "
     "throws leaves no copy to destroy",
     BY_VALUE_TRACE
     "int use(T t, int boom) { printf(\"use %d\\n\", t.id); t.id += 1; if (boom) throw t; return t.id; }\n"
     "void chain3(T t) { printf(\"chain3 %d\\n\", t.id); throw t.id; }\n"
     "void chain2(T t) { T local(t.id + 1); chain3(t); }\n"
     "void chain1(T t) { chain2(t); }\n"
     "struct Obj { T member; Obj(T t) : member(t) { if (t.id > 150) throw 5; } };\n"
     "int main() {\n  T a(1);\n"
     "  try { printf(\"r %d\\n\", use(a, 0)); } catch (...) { printf(\"no\\n\"); }\n"
     "  try { use(a, 1); } catch (T &e) { printf(\"caught T %d\\n\", e.id); }\n"
     "  try { use(T(13), 0); } catch (int e) { printf(\"caught int %d\\n\", e); }\n"
     "  T b(3); b.id = 13;\n"
     "  try { use(b, 0); } catch (int e) { printf(\"copy threw %d\\n\", e); }\n"
     "  try { chain1(T(2)); } catch (int e) { printf(\"chain %d\\n\", e); }\n"
     "  try { T c(60); Obj o(c); printf(\"no\\n\"); } catch (int e) { printf(\"Obj threw %d\\n\", e); }\n"
     "  return 0;\n}\n",
     " --exceptions"},
    {"default arguments of class type and default arguments that make temporaries: the "
     "temporaries of each call's copy are destroyed at the end of that call's full expression",
     BY_VALUE_TRACE
     "int deflt(T t = T(42)) { return t.id; }\n"
     "int get(int x = T(3).id) { return x; }\n"
     "int ref(const T &r = T(5)) { return r.id; }\n"
     "struct P { int a; T t; P(int k, T tt = T(6)) : a(k), t(tt) { printf(\"P\\n\"); } };\n"
     "int h(P p) { return p.a + p.t.id; }\n"
     "int main() {\n  printf(\"%d\\n\", deflt());\n  printf(\"%d\\n\", deflt(T(7)));\n"
     "  printf(\"%d\\n\", get());\n  printf(\"%d\\n\", ref());\n  P p = 4;\n  printf(\"%d\\n\", h(9));\n"
     "  printf(\"%d\\n\", deflt() + 1);\n  return 0;\n}\n",
     " --exceptions"},
};

// Runs each row through the first helper only; the C text route is covered for by-value arguments
// by the static member test below.
TEST(CxxByValueRuns, ProgramsRunAsGppBuilds) {
  // Comes before the loop, so one skip stands for the whole table and no row is half tested.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The programs print their constructions, copies and destructions, so an extra copy or a lost
  // destructor call shows up as a difference even where the computed values agree. The options
  // come from the row, not from the test.
  for (const a_by_value_program &p : by_value_programs)
    expect_cpp_program_runs_as_gpp(p.source, p.words, p.what);
}

// A static member function, and an instance of a static member function template, take a
// class object by value as any routine does (the first argument is no object to call it on);
// the address of an object read as bytes keeps its type in the C text.
const char *const static_member_by_value_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct P { int raw; short tag; };\n"
    "struct S {\n"
    "  static int plain(P o) { return o.raw + o.tag; }\n"
    "  template <class G> static int conv(G o) { return o.raw * 2; }\n"
    "  int call(P a) { return plain(a) + conv(a); }\n"
    "};\n"
    "template <int F> struct Q {\n"
    "  int raw;\n"
    "  template <int G> static Q convert(Q<G> o) { Q q; q.raw = o.raw << (F - G); return q; }\n"
    "};\n"
    "P make() { P p = { 5, 1 }; return p; }\n"
    "int main() {\n"
    "  P a = { 3, 4 };\n"
    "  S s;\n"
    "  Q<2> q = { 3 };\n"
    "  printf(\"%d %d %d %d %d\\n\", S::plain(a), S::conv(make()), s.plain(a), s.call(a), Q<6>::convert(q).raw);\n"
    "  static P probe;\n"
    "  int offset = (int)(reinterpret_cast<char *>(&probe.tag) - reinterpret_cast<char *>(&probe));\n"
    "  printf(\"%d\\n\", offset);\n"
    "  return 0;\n"
    "}\n";

// The first line of the program's output works out as "7 10 7 13 48": plain(a) adds 3 and 4,
// conv(make()) doubles 5, s.plain(a) gives the same 7 as the qualified call, and s.call(a) adds 7
// and 6. Q<6>::convert(q) deduces G as 2 from the type of q and shifts 3 left by 6 - 2 = 4 places.
// The second line is 4, the offset of tag after a four-byte int.
TEST(CxxByValueRuns, StaticMemberFunctionsTakeObjectsByValueOnBothRoutes) {
  // All three runs below depend on this check, as each of them builds and executes the program.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The last argument is only a label; it is the choice of helper that selects the route.
  expect_cpp_program_runs_as_gpp(static_member_by_value_program, "", "bitcode");
  // Same source and same empty options as the run above, so a failure here alone points at the C
  // text route.
  expect_cpp_c_text_runs_as_gpp(static_member_by_value_program, "", "C text");
  // Exceptions are tried on the C text route only. The program itself throws nothing, so its
  // output has to be the same as without the option.
  expect_cpp_c_text_runs_as_gpp(static_member_by_value_program, " --exceptions", "C text with exceptions");
}

} // namespace
