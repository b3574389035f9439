// Larger template programs through qkfront (no "-m") that must run as g++'s build: a
// fixed-size stack holding class instances, a member function template taking a function,
// overloaded function templates with deduction, partial and explicit specializations,
// recursive instances, a list with a nested node class and new/delete, static data members
// counting instances, template template parameters, operators of instances and the class's
// own name inside its instance.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

const char *const template_program_containers =
    "extern \"C\" int printf(const char *, ...);\n"
    "template <class T, int N> class Stack {\n"
    "public:\n"
    "  Stack() : top(0) {}\n"
    "  void push(const T &v) { if (top < N) items[top++] = v; }\n"
    "  T pop() { return top > 0 ? items[--top] : T(); }\n"
    "  int size() const { return top; }\n"
    "  bool empty() const { return top == 0; }\n"
    "  template <class F> void each(F f) const { for (int i = 0; i < top; ++i) f(items[i]); }\n"
    "private:\n"
    "  T items[N];\n"
    "  int top;\n"
    "};\n"
    "template <class T> struct Pair { T a, b; Pair() : a(), b() {} Pair(T x, T y) : a(x), b(y) {} T sum() const { return a + b; } };\n"
    "template <class T> T maxof(T x, T y) { return x < y ? y : x; }\n"
    "template <class T> T maxof(T *p, int n) { T m = p[0]; for (int i = 1; i < n; ++i) m = maxof(m, p[i]); return m; }\n"
    "template <class T> struct Traits { static const char *name() { return \"other\"; } };\n"
    "template <> struct Traits<int> { static const char *name() { return \"int\"; } };\n"
    "template <class T> struct Traits<T *> { static const char *name() { return \"pointer\"; } };\n"
    "template <int N> struct Fact { enum { value = N * Fact<N - 1>::value }; };\n"
    "template <> struct Fact<0> { enum { value = 1 }; };\n"
    "void show(int v) { printf(\"[%d]\", v); }\n"
    "template <class T> void swapv(T &x, T &y) { T t = x; x = y; y = t; }\n"
    "int main() {\n"
    "  Stack<int, 8> s;\n"
    "  for (int i = 0; i < 10; ++i) s.push(i * i);\n"
    "  s.each(show);\n"
    "  int top = s.pop();\n"
    "  printf(\"\\nsize %d pop %d\\n\", s.size(), top);\n"
    "  Stack<Pair<short>, 3> ps;\n"
    "  ps.push(Pair<short>(1, 2));\n"
    "  ps.push(Pair<short>(30, 40));\n"
    "  Pair<short> p1 = ps.pop(), p2 = ps.pop();\n"
    "  printf(\"pair %d\\n\", p1.sum() + p2.sum());\n"
    "  int arr[5] = {3, 9, 2, 7, 1};\n"
    "  double d[3] = {1.5, -2.0, 0.25};\n"
    "  printf(\"max %d %g %d\\n\", maxof(arr, 5), maxof(d, 3), maxof(4, 11));\n"
    "  printf(\"%s %s %s\\n\", Traits<int>::name(), Traits<char *>::name(), Traits<double>::name());\n"
    "  printf(\"fact %d\\n\", (int)Fact<6>::value);\n"
    "  int x = 1, y = 2; swapv(x, y);\n"
    "  printf(\"swap %d %d\\n\", x, y);\n"
    "  return s.size();\n"
    "}\n";

const char *const template_program_list =
    "extern \"C\" int printf(const char *, ...);\n"
    "template <class T> class List {\n"
    "  struct Node { T value; Node *next; };\n"
    "  Node *head;\n"
    "  int count;\n"
    "public:\n"
    "  List() : head(0), count(0) {}\n"
    "  ~List() { while (head) { Node *n = head->next; delete head; head = n; } }\n"
    "  void push_front(const T &v) { Node *n = new Node; n->value = v; n->next = head; head = n; ++count; }\n"
    "  int size() const { return count; }\n"
    "  template <class F> F for_each(F f) const { for (Node *n = head; n; n = n->next) f(n->value); return f; }\n"
    "  T sum() const { T s = T(); for (Node *n = head; n; n = n->next) s += n->value; return s; }\n"
    "};\n"
    "struct Counter { int calls; int total; Counter() : calls(0), total(0) {} void operator()(int v) { ++calls; total += v; } };\n"
    "template <class T> T absval(T v) { return v < 0 ? -v : v; }\n"
    "template <class A, class B> struct Same { enum { value = 0 }; };\n"
    "template <class A> struct Same<A, A> { enum { value = 1 }; };\n"
    "template <class T, class U> T convert(U u) { return static_cast<T>(u); }\n"
    "template <class T> struct Holder { static int instances; T v; Holder(T x) : v(x) { ++instances; } };\n"
    "template <class T> int Holder<T>::instances = 0;\n"
    "int main() {\n"
    "  List<int> l;\n"
    "  for (int i = -3; i < 4; ++i) l.push_front(absval(i) * 10);\n"
    "  Counter c = l.for_each(Counter());\n"
    "  printf(\"%d %d %d %d\\n\", l.size(), c.calls, c.total, l.sum());\n"
    "  List<double> ld; ld.push_front(1.25); ld.push_front(absval(-2.5));\n"
    "  printf(\"%g\\n\", ld.sum());\n"
    "  printf(\"%d %d\\n\", (int)Same<int, int>::value, (int)Same<int, long>::value);\n"
    "  printf(\"%d %c\\n\", convert<int>(3.9), convert<char>(65));\n"
    "  Holder<int> h1(1), h2(2); Holder<char> h3('x');\n"
    "  printf(\"%d %d %d\\n\", Holder<int>::instances, Holder<char>::instances, h1.v + h2.v + h3.v);\n"
    "  return l.size();\n"
    "}\n";

const char *const template_program_vectors =
    "extern \"C\" int printf(const char *, ...);\n"
    "template <class T> struct Vec2 {\n"
    "  T x, y;\n"
    "  Vec2(T a = T(), T b = T()) : x(a), y(b) {}\n"
    "  Vec2 operator+(const Vec2 &o) const { return Vec2(x + o.x, y + o.y); }\n"
    "  bool operator==(const Vec2 &o) const { return x == o.x && y == o.y; }\n"
    "};\n"
    "template <class T, template <class> class C> struct Wrap { C<T> inner; Wrap() : inner(T()) {} };\n"
    "template <int N> int fib() { return fib<N - 1>() + fib<N - 2>(); }\n"
    "template <> int fib<1>() { return 1; }\n"
    "template <> int fib<0>() { return 0; }\n"
    "template <class T> T dot(const Vec2<T> &a, const Vec2<T> &b) { return a.x * b.x + a.y * b.y; }\n"
    "template <class T> const T &clampref(const T &v, const T &lo, const T &hi) { return v < lo ? lo : hi < v ? hi : v; }\n"
    "namespace geo { template <class T> T area(T w, T h) { return w * h; } }\n"
    "int main() {\n"
    "  Vec2<int> a(1, 2), b(3, 4);\n"
    "  Vec2<int> c = a + b;\n"
    "  Vec2<double> d(c.x, c.y);\n"
    "  Wrap<int, Vec2> w; w.inner.x = 5;\n"
    "  printf(\"%d %d %g %d %d\\n\", c.x, c.y, d.y, w.inner.x, dot(a, b));\n"
    "  printf(\"fib %d\\n\", fib<10>());\n"
    "  int lo = 0, hi = 10, v = 42;\n"
    "  printf(\"%d %d\\n\", clampref(v, lo, hi), (int)(a + b == c));\n"
    "  printf(\"%g %ld\\n\", geo::area(1.5, 2.0), geo::area<long>(3, 4));\n"
    "  return c.x;\n"
    "}\n";

TEST(TemplatePrograms, ContainersDeductionAndSpecializationsRunAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(template_program_containers, "", "stack of instances, traits, factorial");
  expect_cpp_program_runs_as_gpp(template_program_list, "", "list, function objects, static members");
  expect_cpp_program_runs_as_gpp(template_program_vectors, "", "operators, template template, fib");
}

} // namespace
