// A const reference bound to a value that is not an object (a literal, an arithmetic
// result, a converted value) refers to a temporary holding that value, for as long as the
// reference lives; a call that returns a reference designates the object referred to.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

const char *const reference_temporary_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "int get(const int &v) { return v + 1; }\n"
    "double twice(const double &v) { return v * 2; }\n"
    "const char &first(const char &c) { return c; }\n"
    "struct Stack {\n"
    "  int items[8]; int n;\n"
    "  Stack() : n(0) {}\n"
    "  void push(const int &v) { items[n++] = v; }\n"
    "  int pop() { return items[--n]; }\n"
    "};\n"
    "const long &global = 40000;\n"
    "int counter = 5;\n"
    "int &count() { return counter; }\n"
    "int main() {\n"
    "  int i = 6;\n"
    "  const int &r = i * 2;\n"
    "  const int &s = 7;\n"
    "  i = 100;\n"
    "  printf(\"%d %d %d %d %g\\n\", r, s, get(i * i), get(5), twice(i));\n"
    "  Stack st;\n"
    "  for (int k = 0; k < 4; ++k) st.push(k * k);\n"
    "  int acc = 0;\n"
    "  while (st.n > 0) acc = acc * 10 + st.pop();\n"
    "  printf(\"%d %c %ld\\n\", acc, first('x'), global);\n"
    "  count() = 9; ++count(); int *p = &count();\n"
    "  char c = first('q');\n"
    "  printf(\"%d %d %c\\n\", counter, *p, c);\n"
    "  return 0;\n"
    "}\n";

TEST(CxxReferenceTemporaries, ConstReferencesToValuesRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(reference_temporary_program);
}

// A base class reference bound to a derived class rvalue keeps the whole derived temporary
// (its destructor runs when the reference's scope ends), also through a second base.
const char *const derived_temporary_program = R"(extern "C" int printf(const char *, ...);
struct B { int b; B(int x) : b(x) {} virtual ~B() { printf("~B %d\n", b); } virtual int get() const { return b; } };
struct M { int m; M() : m(5) {} };
struct D : M, B { D(int x) : B(x) {} ~D() { printf("~D\n"); } int get() const { return b * 10 + m; } };
D make(int k) { return D(k); }
int show(const B &r) { return r.get(); }
struct Holder { const B &ref; };
int main() {
  printf("%d\n", show(D(6)));
  printf("%d\n", show(make(7)));
  {
    const B &s = make(4);
    printf("in %d\n", s.get());
  }
  printf("after\n");
  const M &m = D(8);
  printf("%d\n", m.m);
  return 0;
}
)";

TEST(CxxReferenceTemporaries, BaseReferencesToDerivedValuesRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(derived_temporary_program);
  expect_cpp_program_runs_as_gpp(derived_temporary_program, " --exceptions", "with exceptions");
}

// Reference members read, written and bound through the object, through a pointer and
// inside member functions.
const char *const reference_member_program = R"(extern "C" int printf(const char *, ...);
struct Cfg {
  int &counter;
  const int &limit;
  Cfg(int &c, const int &l) : counter(c), limit(l) { ++counter; counter++; counter += 2; }
  void bump() { ++counter; int &r = counter; r--; if (counter < limit) counter = limit; }
};
int g;
struct G { int &r; G() : r(g) {} };
int main() {
  int cnt = 0, lim = 9;
  Cfg c(cnt, lim);
  c.bump(); ++c.counter;
  Cfg *p = &c; p->counter *= 2;
  G gg; gg.r = 5; ++gg.r;
  int &alias = c.counter;
  alias -= 1;
  printf("%d %d %d %d\n", cnt, g, c.limit, alias);
  return 0;
}
)";

TEST(CxxReferenceTemporaries, ReferenceMembersRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(reference_member_program);
}

// Static references (at file scope, in a class, in a function) bound to temporaries keep
// them until the program ends, and a reference bound to a conditional's class value keeps
// an object of its own; an object whose destructor has run would read -1.
const char *const lasting_temporary_program = R"(extern "C" int printf(const char *, ...);
int live = 0;
struct T {
  int v;
  T(int x) : v(x) { ++live; }
  T(const T &o) : v(o.v) { ++live; }
  ~T() { v = -1; --live; }
};
struct P { int a, b; };
T make(int x) { return T(x); }
P pair(int x) { P p = { x, x * 2 }; return p; }
const T &kept(int x) { static const T &r = make(x); return r; }
const int &number(int x) { static const int &r = x + 1; return r; }
const P &pairs(int x) { static const P &r = pair(x); return r; }
void clobber() { volatile int junk[64]; for (int i = 0; i < 64; ++i) junk[i] = -1; }
int flag = 1;
const T &global = T(20);
const T &chosen = flag ? T(21) : T(22);
struct Holder { static const T &member; };
const T &Holder::member = make(30);
int main(int argc, char **) {
  printf("%d %d %d live %d\n", global.v, chosen.v, Holder::member.v, live);
  printf("%d", kept(1).v); clobber();
  printf(" %d", kept(2).v); clobber();
  printf(" %d", number(3)); clobber();
  printf(" %d", number(4)); clobber();
  printf(" %d\n", pairs(5).b); clobber();
  printf("%d\n", pairs(6).b);
  {
    const T &r = argc > 0 ? T(7) : T(8);
    clobber();
    printf("cond %d live %d\n", r.v, live);
  }
  printf("live %d\n", live);
  return 0;
}
)";

TEST(CxxReferenceTemporaries, StaticAndConditionalReferencesKeepTheirTemporariesAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(lasting_temporary_program);
  expect_cpp_program_runs_as_gpp(lasting_temporary_program, " --exceptions", "with exceptions");
  expect_cpp_c_text_runs_as_gpp(lasting_temporary_program, "", "C text");
}

// A temporary a reference keeps is destroyed when a throw leaves its block, also when objects
// are built after it and when its full expression had temporaries of its own.
const char *const unwound_kept_temporary_program = R"(extern "C" int printf(const char *, ...);
struct Base { int b; };
struct G : Base { int k; G(int k) : k(k) {} G(const G &o) : k(o.k + 10) {} ~G() { printf("dtor %d\n", k); } };
G twice(const G &a) { return G(a.k * 2); }
void f(int t) {
  const G &g = twice(G(3));
  if (t == 1) throw 1;
  G h(5);
  const Base &i = G(6);
  if (t == 2) throw 2;
  printf("end f %d %d %d\n", g.k, h.k, static_cast<const G &>(i).k);
}
int main() {
  for (int t = 0; t < 3; ++t)
    try { f(t); } catch (int e) { printf("caught %d\n", e); }
}
)";

TEST(CxxReferenceTemporaries, KeptTemporariesAreDestroyedWhenAThrowLeavesTheirBlock) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(unwound_kept_temporary_program, " --exceptions");
  expect_cpp_c_text_runs_as_gpp(unwound_kept_temporary_program, " --exceptions");
}

} // namespace
