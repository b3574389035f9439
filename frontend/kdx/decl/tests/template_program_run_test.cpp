// Larger template programs through qkfront (no "-m") that must run as g++'s build: a
// fixed-size stack holding class instances, a member function template taking a function,
// overloaded function templates with deduction, partial and explicit specializations,
// recursive instances, a list with a nested node class and new/delete, static data members
// counting instances, template template parameters, operators of instances and the class's
// own name inside its instance; operator function templates, class templates named through
// using-directives, member templates defined outside their class and the template's own
// name with other arguments inside its instance; deduction through pointers to members,
// default arguments of a separate declaration, member templates of classes and partial
// specializations defined outside them, and member specializations after instantiation;
// traits, policy classes, CRTP bases and names after "::template"; instance members and
// static data members read only when used; member classes and member class templates
// defined outside their class templates; friend class templates and friend instances of
// function templates.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fe_run.h"

namespace {

// Each program runs as g++'s build both ways: with templates read when instantiated, and
// with "--parse_templates" (names bound where a template is defined).
void expect_template_program_runs_as_gpp(const std::string &program, const std::string &words = "",
                                         const std::string &what = "") {
  // The options are passed as one string that further words are added to, so a caller's words
  // begin with a space, as " --parse_templates" does. The first pass uses them unchanged.
  expect_cpp_program_runs_as_gpp(program, words, what);
  // The second pass repeats the run with the extra option and marks its description, so that a
  // failure tells which of the two ways of reading templates broke. A program given to this helper
  // must therefore be valid under both: a name that is only declared after the template and does
  // not depend on a parameter would fail here alone.
  expect_cpp_program_runs_as_gpp(program, words + " --parse_templates", what + " (--parse_templates)");
}

// Ten squares are pushed onto a stack of 8, so the last two are dropped: it prints [0] to [49],
// pops 49 and is left with size 7, which is also the exit status. The pairs give 70 + 3 = 73.
// maxof(arr, 5) can only be the pointer version, since the two-value one would deduce both int *
// and int for T; the results are 9, 1.5 and 11. Traits print "int pointer other", Fact<6> is 720
// and the swap leaves "2 1".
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

// The loop pushes 30, 20, 10, 0, 10, 20, 30, so the first line is "7 7 120 120". Counter is passed
// by value, and its totals reach main only because for_each returns its copy. The doubles sum to
// 3.75, Same gives 1 and 0, and the conversions print 3 and 'A'. Holder<int> counts 2 and
// Holder<char> 1, each in a static of its own; the values add up to 1 + 2 + 120 = 123. The exit
// status is 7.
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

// a + b is (4, 6), so the first line is "4 6 6 5 11", with 1*3 + 2*4 = 11 for the dot product.
// fib<10> is 55; both fib<1> and fib<0> have to be specialized, since each step asks for the two
// below it. 42 is clamped to 10, and the areas are 3 and 12. Wrap<int, Vec2> builds its member
// from the single value T(), which works because the second parameter of the constructor has a
// default. The exit status is 4.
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

// A row of the tables below: they hold no expected output, since the judge is g++'s build of the
// same source. A row must therefore avoid anything that two correct compilers may do differently,
// such as depending on the order in which the arguments of one call are evaluated.
struct a_template_program {
  // Handed on as the description of the run, so that a failing row can be told from the others of
  // its table.
  const char *what;
  // A complete program with its own declaration of printf and no headers, so nothing on the
  // machine but the C library is needed to build it.
  const char *source;
};

// Operators, names and member templates of templates, each proved by a run.
const a_template_program template_name_programs[] = {
    {"operator function templates: non-member ones deduced from class operands, member ones, operator() and operator[] templates, and a stream-like operator<< template returning its object",
    "extern \"C\" int printf(const char*, ...);\n"
    "struct Out {\n"
    "  int n;\n"
    "  Out() : n(0) {}\n"
    "  template <class T> Out &operator<<(const T &v) { ++n; print(v); return *this; }\n"
    "  void print(int v) { printf(\"i%d \", v); }\n"
    "  void print(double v) { printf(\"d%g \", v); }\n"
    "  void print(const char *s) { printf(\"s%s \", s); }\n"
    "};\n"
    "struct Apply {\n"
    "  template <class F> int operator()(F f, int x) const { return f(x) + 1; }\n"
    "  template <class T> T operator[](T k) const { return k * 2; }\n"
    "};\n"
    "int twice(int v) { return v * 2; }\n"
    "template <class T> struct Money { T cents; explicit Money(T c) : cents(c) {} };\n"
    "template <class T> Money<T> operator+(const Money<T> &a, const Money<T> &b) { return Money<T>(a.cents + b.cents); }\n"
    "template <class T> bool operator<(const Money<T> &a, const Money<T> &b) { return a.cents < b.cents; }\n"
    "template <class T> Money<T> operator-(const Money<T> &a) { return Money<T>(-a.cents); }\n"
    "template <class T> Out &operator<<(Out &o, const Money<T> &m) { o.print((int)m.cents); return o; }\n"
    "int main() {\n"
    "  Out o;\n"
    "  o << 3 << 2.5 << \"x\";\n"
    "  Apply ap;\n"
    "  printf(\"%d %ld %g\\n\", ap(twice, 5), ap[7L], ap[1.25]);\n"
    "  Money<int> a(5), b(7);\n"
    "  Money<int> c = a + b;\n"
    "  Money<long> d = -Money<long>(9);\n"
    "  o << c;\n"
    "  printf(\"%d %d %ld %d\\n\", c.cents, (int)(a < b), d.cents, o.n);\n"
    "  return 0;\n"
    "}\n"},
    {"a class template named with its arguments through a using-directive, in expressions and declarations",
    "extern \"C\" int printf(const char *, ...);\n"
    "namespace m {\n"
    "  template <class T> struct C { T v; C(T a) : v(a) {} T get() const { return v; } };\n"
    "  template <class T> T twice(T a) { return a + a; }\n"
    "}\n"
    "using namespace m;\n"
    "int main() {\n"
    "  int k = C<int>(3).get();\n"
    "  C<char> c = C<char>('a');\n"
    "  C<long> *p = new C<long>(9L);\n"
    "  printf(\"%d %d %c %ld\\n\", k, twice(4), c.get(), p->get());\n"
    "  delete p;\n"
    "  return k;\n"
    "}\n"},
    {"member function templates of class templates defined outside the class, with parameter names of their own, const, two parameters",
    "extern \"C\" int printf(const char *, ...);\n"
    "template <class T> struct C {\n"
    "  T base;\n"
    "  C(T b) : base(b) {}\n"
    "  template <class U> T f(U u);\n"
    "  template <class U> void g(U u) const;\n"
    "  template <class U, class V> U pick(V v) const;\n"
    "};\n"
    "template <class T> template <class U> T C<T>::f(U u) { return base + (T)u; }\n"
    "template <class X> template <class Y> void C<X>::g(Y y) const { printf(\"g %d %d\\n\", (int)base, (int)y); }\n"
    "template <class T> template <class U, class V> U C<T>::pick(V v) const { return (U)(v + base); }\n"
    "int main() {\n"
    "  C<int> c(5);\n"
    "  printf(\"%d %d\\n\", c.f(2.5), c.f('a'));\n"
    "  c.g(7L);\n"
    "  C<long> d(1);\n"
    "  printf(\"%ld %g\\n\", d.f(3), d.pick<double>(0.5f));\n"
    "  return 0;\n"
    "}\n"},
    {"the template's own name inside its instance's members: declarations \"V r(x);\" and \"V r(*this);\", and \"P<U>\" with other arguments in member templates, also as their return types",
    "extern \"C\" int printf(const char *, ...);\n"
    "template <class T> struct V {\n"
    "  T x;\n"
    "  V(T a) : x(a) {}\n"
    "  V copy() const { V r(*this); r.x += 1; return r; }\n"
    "  V plus(T k) const { V r(x + k); V<T> s(r); return s; }\n"
    "};\n"
    "template <class T> struct P {\n"
    "  T v;\n"
    "  P() : v() {}\n"
    "  P(T a) : v(a) {}\n"
    "  template <class U> P<U> convert() const { return P<U>((U)v); }\n"
    "  template <class U> P<T> add(U u) const { return P<T>(v + (T)u); }\n"
    "  template <class U> P mul(U u) const { return P(v * (T)u); }\n"
    "  P<T> same() const { return P<T>(v); }\n"
    "};\n"
    "int main() {\n"
    "  V<int> a(1);\n"
    "  P<double> d(2.75);\n"
    "  P<int> i = d.convert<int>();\n"
    "  P<double> e = d.add(1);\n"
    "  P<double> f = d.mul(2);\n"
    "  printf(\"%d %d %d %g %g %g\\n\", a.copy().x, a.plus(5).x, i.v, e.v, f.v, d.same().v);\n"
    "  return i.v;\n"
    "}\n"},
    {"conversion function templates: the conversion type deduced from the target (values, pointers), in a class and in a class template",
    "extern \"C\" int printf(const char*, ...);\n"
    "struct Any {\n"
    "  int v;\n"
    "  Any(int x) : v(x) {}\n"
    "  template <class T> operator T() const { return (T)v * 2; }\n"
    "};\n"
    "struct Ptr {\n"
    "  void *p;\n"
    "  Ptr(void *q) : p(q) {}\n"
    "  template <class T> operator T *() const { return static_cast<T *>(p); }\n"
    "};\n"
    "template <class V> struct Holder {\n"
    "  V val;\n"
    "  Holder(V x) : val(x) {}\n"
    "  template <class T> operator T() const { return (T)val; }\n"
    "};\n"
    "int main() {\n"
    "  Any a(21);\n"
    "  int i = a; double d = a; long l = a;\n"
    "  int x = 5; Ptr p(&x);\n"
    "  int *ip = p;\n"
    "  Holder<double> h(2.5);\n"
    "  int hi = h; float hf = h;\n"
    "  printf(\"%d %g %ld %d %d %g\\n\", i, d, l, *ip, hi, (double)hf);\n"
    "  return 0;\n"
    "}\n"},
};

// Template programs written as a user would, each run against g++'s build.
const a_template_program template_user_programs[] = {
    {"a vector class template with iterators, copy and assignment, algorithms as function templates over its iterators (deleting arrays of an instance not yet complete), pairs with an operator< template",
    "extern \"C\" int printf(const char*, ...);\n"
    "extern \"C\" void *malloc(unsigned);\n"
    "extern \"C\" void free(void *);\n"
    "template <class T> class Vector {\n"
    "  T *data_; int size_, cap_;\n"
    "public:\n"
    "  typedef T value_type;\n"
    "  typedef T *iterator;\n"
    "  typedef const T *const_iterator;\n"
    "  Vector() : data_(0), size_(0), cap_(0) {}\n"
    "  Vector(const Vector &o) : data_(0), size_(0), cap_(0) { for (int i = 0; i < o.size_; ++i) push_back(o.data_[i]); }\n"
    "  ~Vector() { delete[] data_; }\n"
    "  Vector &operator=(const Vector &o) { if (this != &o) { clear(); for (int i = 0; i < o.size(); ++i) push_back(o[i]); } return *this; }\n"
    "  void push_back(const T &v) {\n"
    "    if (size_ == cap_) { int nc = cap_ ? cap_ * 2 : 4; T *nd = new T[nc]; for (int i = 0; i < size_; ++i) nd[i] = data_[i]; delete[] data_; data_ = nd; cap_ = nc; }\n"
    "    data_[size_++] = v;\n"
    "  }\n"
    "  void clear() { size_ = 0; }\n"
    "  int size() const { return size_; }\n"
    "  T &operator[](int i) { return data_[i]; }\n"
    "  const T &operator[](int i) const { return data_[i]; }\n"
    "  iterator begin() { return data_; }\n"
    "  iterator end() { return data_ + size_; }\n"
    "  const_iterator begin() const { return data_; }\n"
    "  const_iterator end() const { return data_ + size_; }\n"
    "};\n"
    "template <class It, class T> T accumulate(It first, It last, T init) { for (; first != last; ++first) init = init + *first; return init; }\n"
    "template <class It, class F> void for_each(It first, It last, F f) { for (; first != last; ++first) f(*first); }\n"
    "template <class It> It max_element(It first, It last) { It best = first; for (; first != last; ++first) if (*best < *first) best = first; return best; }\n"
    "template <class T> void sort(T *first, T *last) {\n"
    "  for (T *i = first; i != last; ++i) for (T *j = i + 1; j != last; ++j) if (*j < *i) { T t = *i; *i = *j; *j = t; }\n"
    "}\n"
    "struct Print { void operator()(int v) const { printf(\"%d,\", v); } };\n"
    "template <class A, class B> struct pair { A first; B second; pair() : first(), second() {} pair(const A &a, const B &b) : first(a), second(b) {} };\n"
    "template <class A, class B> pair<A, B> make_pair(A a, B b) { return pair<A, B>(a, b); }\n"
    "template <class A, class B> bool operator<(const pair<A, B> &x, const pair<A, B> &y) { return x.first < y.first || (!(y.first < x.first) && x.second < y.second); }\n"
    "int main() {\n"
    "  Vector<int> v;\n"
    "  for (int i = 0; i < 10; ++i) v.push_back((i * 7) % 10);\n"
    "  sort(v.begin(), v.end());\n"
    "  for_each(v.begin(), v.end(), Print());\n"
    "  printf(\"\\nsum %d max %d\\n\", accumulate(v.begin(), v.end(), 0), *max_element(v.begin(), v.end()));\n"
    "  Vector<pair<int, char> > ps;\n"
    "  ps.push_back(make_pair(3, 'c'));\n"
    "  ps.push_back(make_pair(1, 'z'));\n"
    "  ps.push_back(make_pair(3, 'a'));\n"
    "  sort(ps.begin(), ps.end());\n"
    "  for (int i = 0; i < ps.size(); ++i) printf(\"(%d %c)\", ps[i].first, ps[i].second);\n"
    "  Vector<double> d; d.push_back(1.5); d.push_back(2.25);\n"
    "  Vector<double> d2(d); d2.push_back(3);\n"
    "  Vector<double> d3; d3 = d2;\n"
    "  printf(\"\\n%g %d\\n\", accumulate(d3.begin(), d3.end(), 0.0), d3.size());\n"
    "  return 0;\n"
    "}\n"},
    {"traits by partial specialization on top-level qualifiers (T * against T *const), compile-time recursion with static constants, the array size deduced from a reference to an array",
    "extern \"C\" int printf(const char*, ...);\n"
    "// traits and compile-time computation\n"
    "template <class T> struct is_pointer { enum { value = 0 }; };\n"
    "template <class T> struct is_pointer<T *> { enum { value = 1 }; };\n"
    "template <class T> struct is_pointer<T *const> { enum { value = 1 }; };\n"
    "template <class T, class U> struct is_same { static const bool value = false; };\n"
    "template <class T> struct is_same<T, T> { static const bool value = true; };\n"
    "template <class T> struct remove_const { typedef T type; };\n"
    "template <class T> struct remove_const<const T> { typedef T type; };\n"
    "template <bool C, class A, class B> struct if_c { typedef A type; };\n"
    "template <class A, class B> struct if_c<false, A, B> { typedef B type; };\n"
    "template <unsigned N> struct Pow2 { static const unsigned value = 2 * Pow2<N - 1>::value; };\n"
    "template <> struct Pow2<0> { static const unsigned value = 1; };\n"
    "template <int A, int B> struct Gcd { enum { value = Gcd<B, A % B>::value }; };\n"
    "template <int A> struct Gcd<A, 0> { enum { value = A }; };\n"
    "template <class T> struct limits;\n"
    "template <> struct limits<char> { static char max() { return 127; } };\n"
    "template <> struct limits<short> { static short max() { return 32767; } };\n"
    "template <class T, int N> int array_size(T (&)[N]) { return N; }\n"
    "template <class T> struct type_name { static const char *get() { return \"?\"; } };\n"
    "template <> struct type_name<int> { static const char *get() { return \"int\"; } };\n"
    "template <> struct type_name<double> { static const char *get() { return \"double\"; } };\n"
    "template <class T> struct type_name<T *> { static const char *get() { return \"ptr\"; } };\n"
    "template <class T> const char *name_of(const T &) { return type_name<T>::get(); }\n"
    "int main() {\n"
    "  int arr[7];\n"
    "  typedef remove_const<const int>::type plain;\n"
    "  typedef if_c<(sizeof(long) > 4), long, double>::type chosen;\n"
    "  printf(\"%d %d %d %d\\n\", (int)is_pointer<int *>::value, (int)is_pointer<int>::value, (int)is_pointer<char *const>::value, (int)is_same<plain, int>::value);\n"
    "  printf(\"%u %d %d %d\\n\", Pow2<10>::value, (int)Gcd<84, 36>::value, array_size(arr), (int)sizeof(chosen));\n"
    "  printf(\"%d %d\\n\", (int)limits<char>::max(), (int)limits<short>::max());\n"
    "  double d = 1; int *p = 0;\n"
    "  printf(\"%s %s %s\\n\", name_of(3), name_of(d), name_of(p));\n"
    "  return 0;\n"
    "}\n"},
    {"deduction: arrays through references to const arrays, function pointers, partial ordering of T, T * and const T * beside a non-template, explicit arguments, member templates of class templates",
    "extern \"C\" int printf(const char*, ...);\n"
    "template <class T> T max3(T a, T b, T c) { T m = a; if (b > m) m = b; if (c > m) m = c; return m; }\n"
    "template <class T> T sum(const T *p, int n) { T s = 0; for (int i = 0; i < n; ++i) s += p[i]; return s; }\n"
    "template <class T, int N> T sum(const T (&a)[N]) { return sum(a, N); }\n"
    "template <class T> void fill(T *p, int n, const T &v) { while (n--) *p++ = v; }\n"
    "template <class R, class A> R call(R (*f)(A), A a) { return f(a); }\n"
    "int sq(int x) { return x * x; }\n"
    "double half(double x) { return x / 2; }\n"
    "template <class T> const char *kind(T) { return \"value\"; }\n"
    "template <class T> const char *kind(T *) { return \"pointer\"; }\n"
    "template <class T> const char *kind(const T *) { return \"const pointer\"; }\n"
    "const char *kind(int) { return \"int\"; }\n"
    "template <class T> T abs_(T v) { return v < 0 ? -v : v; }\n"
    "template <class To, class From> To cast_(From f) { return static_cast<To>(f); }\n"
    "template <class T> struct Acc { T total; Acc() : total() {} template <class U> void add(U u) { total += (T)u; } };\n"
    "int main() {\n"
    "  int a[4] = {1, 2, 3, 4};\n"
    "  double b[3] = {0.5, 0.25, 0.125};\n"
    "  char buf[5];\n"
    "  fill(buf, 4, 'q'); buf[4] = 0;\n"
    "  printf(\"%d %g %d %g %s\\n\", max3(3, 9, 4), max3(1.5, -2.0, 0.5), sum(a), sum(b), buf);\n"
    "  printf(\"%d %g\\n\", call(sq, 7), call(half, 5.0));\n"
    "  int x = 1; const int *cp = &x;\n"
    "  printf(\"%s %s %s %s %s\\n\", kind(2), kind(2.0), kind(&x), kind(cp), kind('c'));\n"
    "  printf(\"%d %g %d %d\\n\", abs_(-4), abs_(-2.5), cast_<int>(3.9), (int)cast_<char>(65));\n"
    "  Acc<long> acc; acc.add(3); acc.add(2.5); acc.add('a');\n"
    "  printf(\"%ld\\n\", acc.total);\n"
    "  return 0;\n"
    "}\n"},
    {"recursive templates: type lists read through \"typename L::tail\", static member function templates of specializations, a matrix power, a binary tree walking with a function object",
    "extern \"C\" int printf(const char*, ...);\n"
    "// recursive templates and specialisations\n"
    "template <int N> struct Fib { static const int value = Fib<N - 1>::value + Fib<N - 2>::value; };\n"
    "template <> struct Fib<1> { static const int value = 1; };\n"
    "template <> struct Fib<0> { static const int value = 0; };\n"
    "template <class H, class T> struct Cons { typedef H head; typedef T tail; };\n"
    "struct Nil {};\n"
    "template <class L> struct Length { enum { value = 1 + Length<typename L::tail>::value }; };\n"
    "template <> struct Length<Nil> { enum { value = 0 }; };\n"
    "template <class L> struct SizeSum { enum { value = sizeof(typename L::head) + SizeSum<typename L::tail>::value }; };\n"
    "template <> struct SizeSum<Nil> { enum { value = 0 }; };\n"
    "template <int N> struct Unroll { template <class F> static void run(F &f) { Unroll<N - 1>::run(f); f(N); } };\n"
    "template <> struct Unroll<0> { template <class F> static void run(F &) {} };\n"
    "struct Collect { int s; Collect() : s(0) {} void operator()(int i) { s = s * 10 + i; } };\n"
    "template <class T, int N> struct Matrix {\n"
    "  T m[N][N];\n"
    "  Matrix() { for (int i = 0; i < N; ++i) for (int j = 0; j < N; ++j) m[i][j] = i == j; }\n"
    "  Matrix operator*(const Matrix &o) const { Matrix r; for (int i = 0; i < N; ++i) for (int j = 0; j < N; ++j) { T s = 0; for (int k = 0; k < N; ++k) s += m[i][k] * o.m[k][j]; r.m[i][j] = s; } return r; }\n"
    "};\n"
    "template <class T, int N> Matrix<T, N> power(Matrix<T, N> b, int e) { Matrix<T, N> r; while (e) { if (e & 1) r = r * b; b = b * b; e >>= 1; } return r; }\n"
    "template <class T> struct Tree {\n"
    "  T v; Tree *l, *r;\n"
    "  Tree(T x) : v(x), l(0), r(0) {}\n"
    "  ~Tree() { delete l; delete r; }\n"
    "  void insert(T x) { Tree *&slot = x < v ? l : r; if (slot) slot->insert(x); else slot = new Tree(x); }\n"
    "  int depth() const { int a = l ? l->depth() : 0, b = r ? r->depth() : 0; return 1 + (a > b ? a : b); }\n"
    "  template <class F> void walk(F &f) const { if (l) l->walk(f); f(v); if (r) r->walk(f); }\n"
    "};\n"
    "struct Show { void operator()(int v) { printf(\"%d \", v); } };\n"
    "int main() {\n"
    "  typedef Cons<char, Cons<short, Cons<int, Nil> > > L;\n"
    "  printf(\"%d %d %d\\n\", Fib<20>::value, (int)Length<L>::value, (int)SizeSum<L>::value);\n"
    "  Collect c; Unroll<5>::run(c);\n"
    "  Matrix<long, 2> f; f.m[0][0] = 1; f.m[0][1] = 1; f.m[1][0] = 1; f.m[1][1] = 0;\n"
    "  Matrix<long, 2> p = power(f, 30);\n"
    "  printf(\"%d %ld\\n\", c.s, p.m[0][1]);\n"
    "  Tree<int> t(50);\n"
    "  int keys[] = {30, 70, 20, 40, 60, 80, 10};\n"
    "  for (int i = 0; i < 7; ++i) t.insert(keys[i]);\n"
    "  Show s; t.walk(s);\n"
    "  printf(\"\\ndepth %d\\n\", t.depth());\n"
    "  return 0;\n"
    "}\n"},
    {"class templates with default arguments, nested classes, friends defined in the class and static members; a derived class template naming its base \"Base<T>\" in its constructor's initializer list",
    "extern \"C\" int printf(const char*, ...);\n"
    "// class templates with defaults, static members, friends, nested types and inheritance\n"
    "template <class T, class Alloc = int, int Cap = 4> class Ring {\n"
    "public:\n"
    "  typedef T value_type;\n"
    "  struct Stats { int pushes, drops; Stats() : pushes(0), drops(0) {} };\n"
    "  Ring() : head(0), count(0) { ++made; }\n"
    "  void push(const T &v) { ++st.pushes; if (count == Cap) { head = (head + 1) % Cap; --count; ++st.drops; } buf[(head + count++) % Cap] = v; }\n"
    "  T at(int i) const { return buf[(head + i) % Cap]; }\n"
    "  int size() const { return count; }\n"
    "  const Stats &stats() const { return st; }\n"
    "  static int made;\n"
    "  friend int total(const Ring &r) { int s = 0; for (int i = 0; i < r.count; ++i) s += (int)r.at(i); return s; }\n"
    "private:\n"
    "  T buf[Cap]; int head, count; Stats st;\n"
    "};\n"
    "template <class T, class A, int C> int Ring<T, A, C>::made = 0;\n"
    "template <class T> struct Base { T b; Base(T x) : b(x) {} virtual T get() const { return b; } virtual ~Base() {} };\n"
    "template <class T> struct Derived : Base<T> { T extra; Derived(T x, T e) : Base<T>(x), extra(e) {} T get() const { return this->b + extra; } };\n"
    "template <class T> T call_get(const Base<T> &o) { return o.get(); }\n"
    "template <class T> struct Counter { static int n; Counter() { ++n; } ~Counter() { --n; } };\n"
    "template <class T> int Counter<T>::n = 0;\n"
    "int main() {\n"
    "  Ring<int> r;\n"
    "  for (int i = 1; i <= 6; ++i) r.push(i);\n"
    "  Ring<char, long, 2> rc; rc.push('a'); rc.push('b'); rc.push('c');\n"
    "  printf(\"%d %d %d %d %d %c\\n\", r.size(), r.at(0), total(r), r.stats().drops, Ring<int>::made, rc.at(0));\n"
    "  Derived<int> d(3, 4);\n"
    "  Base<int> &br = d;\n"
    "  printf(\"%d %d\\n\", br.get(), call_get(d));\n"
    "  {\n"
    "    Counter<int> a, b; Counter<char> c;\n"
    "    printf(\"%d %d\\n\", Counter<int>::n, Counter<char>::n);\n"
    "  }\n"
    "  printf(\"%d\\n\", Counter<int>::n);\n"
    "  return 0;\n"
    "}\n"},
    {"function templates and member templates with default arguments left out by calls",
    "extern \"C\" int printf(const char*, ...);\n"
    "template <class T> T scale(T v, int k = 3) { return v * k; }\n"
    "template <class T> void show(const T &v, const char *pre = \"v=\") { printf(\"%s%d\\n\", pre, (int)v); }\n"
    "struct S { template <class T> T get(T d, int add = 1) const { return d + add; } };\n"
    "template <class T> struct Opt { T v; bool has; Opt() : v(), has(false) {} explicit Opt(T x) : v(x), has(true) {} T value_or(T d = T()) const { return has ? v : d; } };\n"
    "int main() {\n"
    "  printf(\"%d %g %d\\n\", scale(2), scale(1.5), scale(2, 5));\n"
    "  show(7); show('A', \"c=\");\n"
    "  S s;\n"
    "  printf(\"%d %g\\n\", s.get(4), s.get(2.5, 2));\n"
    "  Opt<int> o, p(5);\n"
    "  printf(\"%d %d %d\\n\", o.value_or(), o.value_or(9), p.value_or(1));\n"
    "  return 0;\n"
    "}\n"},
    {"explicit specializations of members defined in the class body, explicit instantiations, enumeration and bool non-type parameters, a non-type parameter of an earlier parameter's type (\"class T, T Default\"), member class templates, defaults computed from earlier parameters",
    "extern \"C\" int printf(const char*, ...);\n"
    "enum Color { red, green, blue };\n"
    "template <Color C> struct ColorName { static const char *get() { return \"other\"; } };\n"
    "template <> struct ColorName<green> { static const char *get() { return \"green\"; } };\n"
    "template <class T> struct Box {\n"
    "  T v;\n"
    "  Box(T x) : v(x) {}\n"
    "  const char *describe() const { return \"box\"; }\n"
    "  T twice() const { return v + v; }\n"
    "};\n"
    "template <> const char *Box<char>::describe() const { return \"char box\"; }\n"
    "template <> int Box<int>::twice() const { return v * 100; }\n"
    "template struct Box<long>;\n"
    "template <class T> T identity(T v) { return v; }\n"
    "template int identity<int>(int);\n"
    "template <class T, T Default> struct WithDefault { T get(bool use) const { return use ? Default : T(); } };\n"
    "template <class T> struct Outer { template <class U> struct Inner { T t; U u; int size() const { return sizeof(T) + sizeof(U); } }; };\n"
    "template <bool B> struct Flag { static int value() { return B ? 1 : 2; } };\n"
    "template <class T, int N = sizeof(T) * 2> struct Buf { char data[N]; int cap() const { return N; } };\n"
    "int main() {\n"
    "  printf(\"%s %s\\n\", ColorName<red>::get(), ColorName<green>::get());\n"
    "  Box<char> bc('x'); Box<int> bi(3); Box<long> bl(4);\n"
    "  printf(\"%s %s %d %ld\\n\", bc.describe(), bi.describe(), bi.twice(), bl.twice());\n"
    "  WithDefault<int, 42> w; WithDefault<char, 'z'> wc;\n"
    "  printf(\"%d %d %c\\n\", identity(9), w.get(true), wc.get(true));\n"
    "  Outer<double>::Inner<char> in;\n"
    "  printf(\"%d %d %d\\n\", in.size(), Flag<true>::value(), Flag<(3 > 4)>::value());\n"
    "  Buf<int> b; Buf<char, 3> b3;\n"
    "  printf(\"%d %d\\n\", b.cap(), b3.cap());\n"
    "  return 0;\n"
    "}\n"},
    {"member typedefs of instances used outside (\"Vec<int>::iterator\") and in function templates (\"typename Vec<T>::iterator\"), static member functions returning their instance, nested instances, a class as an explicit argument, a friend function template reading private members",
    "extern \"C\" int printf(const char*, ...);\n"
    "template <class T> struct Vec {\n"
    "  typedef T *iterator;\n"
    "  typedef T value_type;\n"
    "  T d[8]; int n;\n"
    "  Vec() : n(0) {}\n"
    "  void push(T v) { d[n++] = v; }\n"
    "  iterator begin() { return d; }\n"
    "  iterator end() { return d + n; }\n"
    "  static Vec filled(T v, int k) { Vec r; for (int i = 0; i < k; ++i) r.push(v); return r; }\n"
    "};\n"
    "template <class T> int count(Vec<T> &v, T x) { int c = 0; for (typename Vec<T>::iterator i = v.begin(); i != v.end(); ++i) if (*i == x) ++c; return c; }\n"
    "template <class T> typename Vec<T>::value_type first(Vec<T> &v) { return *v.begin(); }\n"
    "template <class A> struct W1 { A a; };\n"
    "template <class A> struct W2 { W1<A> w; };\n"
    "template <class T> struct Cmp { static bool less(const T &a, const T &b) { return a < b; } };\n"
    "template <class T, class C> T minof(const T *p, int n) { T m = p[0]; for (int i = 1; i < n; ++i) if (C::less(p[i], m)) m = p[i]; return m; }\n"
    "template <class T> class Friendly {\n"
    "  T secret;\n"
    "public:\n"
    "  Friendly(T s) : secret(s) {}\n"
    "  template <class U> friend U peek(const Friendly<U> &f);\n"
    "};\n"
    "template <class U> U peek(const Friendly<U> &f) { return f.secret; }\n"
    "int main() {\n"
    "  Vec<int> v = Vec<int>::filled(3, 4); v.push(5);\n"
    "  Vec<int>::iterator it = v.begin();\n"
    "  W2<W1<int> > nested; nested.w.a.a = 7;\n"
    "  int arr[] = {4, 2, 8, 1, 9};\n"
    "  Friendly<char> f('k');\n"
    "  printf(\"%d %d %d %d %d\\n\", count(v, 3), first(v), *it, nested.w.a.a, minof<int, Cmp<int> >(arr, 5));\n"
    "  printf(\"%c\\n\", peek(f));\n"
    "  return 0;\n"
    "}\n"},
    {"member templates whose parameters name a nested class of their class, in a class and in a class template",
    "extern \"C\" int printf(const char*, ...);\n"
    "template <class T> struct M {\n"
    "  struct E { T v; };\n"
    "  E e;\n"
    "  template <class F> static int walk(E *p, F f) { return f(p->v); }\n"
    "  template <class F> int run(F f) { return walk(&e, f); }\n"
    "};\n"
    "struct Twice { int operator()(int x) const { return 2 * x; } };\n"
    "struct N {\n"
    "  struct E { int v; };\n"
    "  template <class F> static int walk(E *p, F f) { return f(p->v); }\n"
    "};\n"
    "int main() { M<int> m; m.e.v = 4; N::E ne = { 5 }; printf(\"%d %d\\n\", m.run(Twice()), N::walk(&ne, Twice())); return 0; }\n"},
    {"a map template walking its nodes with a private static member template over a function object",
    "extern \"C\" int printf(const char*, ...);\n"
    "extern \"C\" unsigned strlen(const char *);\n"
    "extern \"C\" char *strcpy(char *, const char *);\n"
    "extern \"C\" int strcmp(const char *, const char *);\n"
    "// a small string-keyed map template with by-value returns and operator[]\n"
    "class Str {\n"
    "  char *p;\n"
    "public:\n"
    "  Str(const char *s = \"\") { p = new char[strlen(s) + 1]; strcpy(p, s); }\n"
    "  Str(const Str &o) { p = new char[strlen(o.p) + 1]; strcpy(p, o.p); }\n"
    "  ~Str() { delete[] p; }\n"
    "  Str &operator=(const Str &o) { if (this != &o) { delete[] p; p = new char[strlen(o.p) + 1]; strcpy(p, o.p); } return *this; }\n"
    "  bool operator<(const Str &o) const { return strcmp(p, o.p) < 0; }\n"
    "  bool operator==(const Str &o) const { return strcmp(p, o.p) == 0; }\n"
    "  const char *c() const { return p; }\n"
    "};\n"
    "template <class K, class V> class Map {\n"
    "  struct E { K k; V v; E *l, *r; E(const K &a) : k(a), v(), l(0), r(0) {} ~E() { delete l; delete r; } };\n"
    "  E *root; int n;\n"
    "public:\n"
    "  Map() : root(0), n(0) {}\n"
    "  ~Map() { delete root; }\n"
    "  V &operator[](const K &k) {\n"
    "    E **at = &root;\n"
    "    while (*at) { if (k == (*at)->k) return (*at)->v; at = k < (*at)->k ? &(*at)->l : &(*at)->r; }\n"
    "    *at = new E(k); ++n; return (*at)->v;\n"
    "  }\n"
    "  int size() const { return n; }\n"
    "  template <class F> void each(F f) const { walk(root, f); }\n"
    "private:\n"
    "  template <class F> static void walk(E *e, F f) { if (!e) return; walk(e->l, f); f(e->k, e->v); walk(e->r, f); }\n"
    "};\n"
    "struct Printer { void operator()(const Str &k, int v) const { printf(\"%s=%d\\n\", k.c(), v); } };\n"
    "Str word(int i) { static const char *w[] = { \"pear\", \"apple\", \"fig\", \"kiwi\", \"apple\", \"fig\", \"apple\" }; return Str(w[i]); }\n"
    "int main() {\n"
    "  Map<Str, int> m;\n"
    "  for (int i = 0; i < 7; ++i) m[word(i)] += 1;\n"
    "  printf(\"%d\\n\", m.size());\n"
    "  m.each(Printer());\n"
    "  return 0;\n"
    "}\n"},
};

// The rows in order: "3 3 4 4 4" and "9 9 9", where X<char> takes the 4 given only on the unnamed
// declaration; 3, 6, 3, 4; then 3, 8, 3, 7, 11, 9, 2. Defaults from the first declaration give
// add(1) = 6, fill storing 0 in four places and times(4) = 12. The operator templates give "7 1
// 10". For one name, f(1) takes the plain function (-1) and f(1.0) the template. P<short,
// int>::h(4.5) is 14. The specialized Counter<long> counts 110, 120 while Counter<int> counts 1,
// 2.
const a_template_program template_form_programs[] = {
    {"class templates declared first with unnamed parameters (one with a default) and defined with named "
     "ones: the definition's body, its members defined outside it under other names and its member "
     "template use the definition's parameters",
     "extern \"C\" int printf(const char*, ...);\n"
     "template <int> class U;\n"
     "template <class, int = 4> struct X;\n"
     "template <class> struct Y;\n"
     "template <class T, int N> struct X { T a[N]; int size() const; static const int n = N; };\n"
     "template <class Q, int M> int X<Q, M>::size() const { return M * (int)sizeof(Q); }\n"
     "template <int Sz> class U {\n"
     "public:\n"
     "  char pad[Sz];\n"
     "  int g() const;\n"
     "  template <class T> T shifted(T v) const { return v + Sz; }\n"
     "  X<U, Sz> row() const { return X<U, Sz>(); }\n"
     "};\n"
     "template <int K> int U<K>::g() const { return K; }\n"
     "template <class T> struct Y { T v; Y(T x) : v(x) {} T get() const { return v; } };\n"
     "int main() {\n"
     "  U<3> u; X<char> x; X<short, 2> x2; Y<int> y(9);\n"
     "  printf(\"%d %d %d %d %d\\n\", u.g(), (int)sizeof u, x.size(), x2.size(), X<char>::n);\n"
     "  printf(\"%d %d %d\\n\", (int)(u.shifted(1.5) * 2), u.row().size(), y.get());\n"
     "  return 0;\n"
     "}\n"},
    {"deduction through pointers to member functions and data members",
     "extern \"C\" int printf(const char*, ...);\n"
     "struct A { int v; int w; A():v(3),w(4){} int get() { return v; } int twice() { return 2*v; } };\n"
     "template <class C, class R> R call(C *o, R (C::*f)()) { return (o->*f)(); }\n"
     "template <class C, class T> T read(C &o, T C::*m) { return o.*m; }\n"
     "int main() {\n"
     "  A a;\n"
     "  printf(\"%d %d\\n\", call(&a, &A::get), call(&a, &A::twice));\n"
     "  printf(\"%d %d\\n\", read(a, &A::v), read(a, &A::w));\n"
     "  return 0;\n"
     "}\n"},
    {"pointers to const member functions, with arguments, through a class template and a base",
     "extern \"C\" int printf(const char*, ...);\n"
     "struct A { int v; short s; A():v(3),s(7){} int get() const { return v; } int add(int k) { return v + k; } };\n"
     "struct B : A { int own; B():own(11){} };\n"
     "template <class C, class R> R callc(const C &o, R (C::*f)() const) { return (o.*f)(); }\n"
     "template <class C, class R, class P> R call1(C *o, R (C::*f)(P), P p) { return (o->*f)(p); }\n"
     "template <class T> int field(const A &a, T A::*m) { return (int)(a.*m); }\n"
     "template <class C, class T> struct Member { T C::*m; Member(T C::*p) : m(p) {} T get(C &c) const { return c.*m; } };\n"
     "template <class C, class T> Member<C, T> member(T C::*p) { return Member<C, T>(p); }\n"
     "template <class T, class C> void set_all(C *arr, int n, T C::*m, T v) { for (int i = 0; i < n; ++i) arr[i].*m = v; }\n"
     "int main() {\n"
     "  A a; B b;\n"
     "  printf(\"%d %d\\n\", callc(a, &A::get), call1(&a, &A::add, 5));\n"
     "  printf(\"%d %d\\n\", field(a, &A::v), field(a, &A::s));\n"
     "  printf(\"%d\\n\", member(&B::own).get(b));\n"
     "  A arr[3]; set_all(arr, 3, &A::v, 9); set_all(arr, 3, &A::s, (short)2);\n"
     "  printf(\"%d %d\\n\", arr[2].v, arr[1].s);\n"
     "  return 0;\n"
     "}\n"},
    {"default arguments given only on a function template's separate declaration, other parameter names",
     "extern \"C\" int printf(const char*, ...);\n"
     "template <class T> T add(T a, T b = T(5));\n"
     "template <class U> U add(U x, U y) { return x + y; }\n"
     "template <class T, int N> int fill(T *p, T v = T(), int n = N);\n"
     "template <class V, int M> int fill(V *p, V v, int n) { for (int i = 0; i < n && i < M; ++i) p[i] = v; return n; }\n"
     "int scale() { return 3; }\n"
     "template <class T> T times(T a, int k = scale());\n"
     "template <class T> T times(T a, int k) { return a * k; }\n"
     "int main() {\n"
     "  int a[4] = {1, 2, 3, 4};\n"
     "  printf(\"%d %d %g\\n\", add(1), add(2, 3), add(0.5));\n"
     "  printf(\"%d \", fill<int, 4>(a)); printf(\"%d %d\\n\", a[0], a[3]);\n"
     "  printf(\"%d \", fill<int, 4>(a, 7, 2)); printf(\"%d %d\\n\", a[0], a[3]);\n"
     "  printf(\"%d %d\\n\", times(4), times(4, 5));\n"
     "  return 0;\n"
     "}\n"},
    {"operator member templates defined outside a class and outside a class template",
     "extern \"C\" int printf(const char*, ...);\n"
     "struct S { int v; S(int x):v(x){} template <class T> S operator+(T x) const; template <class T> bool operator==(const T &o) const; };\n"
     "template <class T> S S::operator+(T x) const { return S(v + (int)x); }\n"
     "template <class T> bool S::operator==(const T &o) const { return v == (int)o; }\n"
     "template <class T> struct W { T t; W(T x):t(x){} template <class U> W<T> operator*(U u) const; };\n"
     "template <class T> template <class U> W<T> W<T>::operator*(U u) const { return W<T>(t * (T)u); }\n"
     "int main() { S s(3); S r = s + 4; W<int> w(5); W<int> w2 = w * 2L; printf(\"%d %d %d\\n\", r.v, (int)(r == 7), w2.t); return 0; }\n"},
    {"member templates of a class in a namespace defined outside it, beside a plain overload",
     "extern \"C\" int printf(const char*, ...);\n"
     "namespace N {\n"
     "struct S {\n"
     "  int v;\n"
     "  S(int x) : v(x) {}\n"
     "  template <class T> int f(T x, int k = 2) const;\n"
     "  template <class T> static T make(int n);\n"
     "  template <class F> int operator()(F f) const;\n"
     "  int f(int) const { return -1; }\n"
     "  template <class T> struct Q;\n"
     "};\n"
     "}\n"
     "template <class U> int N::S::f(U x, int k) const { return v + (int)x * k; }\n"
     "template <class T> T N::S::make(int n) { return T(n); }\n"
     "template <class F> int N::S::operator()(F f) const { return f(v); }\n"
     "int dbl(int x) { return 2 * x; }\n"
     "int main() {\n"
     "  N::S s(3);\n"
     "  printf(\"%d %d %d\\n\", s.f(2.5), s.f(1L, 4), s.f(7));\n"
     "  printf(\"%g %d\\n\", N::S::make<double>(4), s(dbl));\n"
     "  return 0;\n"
     "}\n"},
    {"a member template and a member function of one name, in either order",
     "extern \"C\" int printf(const char*, ...);\n"
     "struct S {\n"
     "  template <class T> int f(T x) const { return 1; }\n"
     "  int f(int) const { return -1; }\n"
     "  int g(int) const { return -2; }\n"
     "  template <class T> int g(T x) const { return 2; }\n"
     "};\n"
     "template <class T> struct W {\n"
     "  template <class U> int f(U) { return 1; }\n"
     "  int f(int) { return -1; }\n"
     "};\n"
     "int main() { S s; W<char> w; printf(\"%d %d %d %d %d %d\\n\", s.f(1.0), s.f(1), s.g(1), s.g('c'), w.f(2), w.f(2.0)); return 0; }\n"},
    {"member templates of partial specializations defined outside the class",
     "extern \"C\" int printf(const char*, ...);\n"
     "template <class T, class U> struct P { template <class V> int h(V v) { return 1; } };\n"
     "template <class T> struct P<T, int> { T base; P() : base(10) {} template <class V> int h(V v); template <class V> static V twice(V v); };\n"
     "template <class T> template <class V> int P<T, int>::h(V v) { return (int)base + (int)v; }\n"
     "template <class T> template <class V> V P<T, int>::twice(V v) { return v + v; }\n"
     "template <class T> struct P<T*, T> { template <class V> V h(V v) const; };\n"
     "template <class T> template <class V> V P<T*, T>::h(V v) const { return v * (V)sizeof(T); }\n"
     "int main() {\n"
     "  P<char, char> a; P<short, int> b; P<long*, long> c;\n"
     "  printf(\"%d %d %d %g %ld\\n\", a.h(3), b.h(4.5), P<long, int>::twice(21), P<char, int>::twice(1.25), c.h(3L));\n"
     "  return 0;\n"
     "}\n"},
    {"explicit specializations of members after the class instance was made",
     "extern \"C\" int printf(const char*, ...);\n"
     "template <class T> struct Counter { int next() { static int n = 0; return ++n; } int twice(int k) { return k * 2; } const char *name() const { return \"generic\"; } };\n"
     "Counter<int> ci;\n"
     "Counter<long> cl;\n"
     "template <> int Counter<long>::next() { static int m = 100; return m += 10; }\n"
     "template <> const char *Counter<long>::name() const { return \"long\"; }\n"
     "int main() {\n"
     "  int a = ci.next(); int b = ci.next();\n"
     "  printf(\"%d %d %d\\n\", a, b, ci.twice(3));\n"
     "  a = cl.next(); b = cl.next();\n"
     "  printf(\"%d %d %d %s %s\\n\", a, b, cl.twice(4), cl.name(), ci.name());\n"
     "  return 0;\n"
     "}\n"},
};

// Row one clamps 300 to 255 in narrow, and its IrqLock counts 2 for two calls of set while NoLock
// stays at 0; Log2<1024> is 10, Log2<3> is 1 and AlignUp<13, 8> is 16. The counting CRTP bases
// print "2 1 1 2", since each derived class has its own base instance and counter. The shapes give
// 16, 10, 32 and 20. The "::template" calls give 15 and 5. The lists push at the front, so three
// tasks read back as 321 and two as 12; the pool's first slot is 7.
const a_template_program embedded_template_programs[] = {
    {"numeric traits, lock policies, recursive Log2 and AlignUp, explicit arguments, member templates of class templates, array references",
     "extern \"C\" int printf(const char*, ...);\n"
     "template <class T> struct Limits { static T max() { return T(); } static const bool is_signed = false; };\n"
     "template <> struct Limits<int> { static int max() { return 2147483647; } static const bool is_signed = true; };\n"
     "template <> struct Limits<unsigned char> { static unsigned char max() { return 255; } static const bool is_signed = false; };\n"
     "template <class T, class Lock> class Guarded {\n"
     "  T value; Lock lock;\n"
     "public:\n"
     "  Guarded() : value() {}\n"
     "  void set(const T &v) { lock.on(); value = v; lock.off(); }\n"
     "  T get() const { return value; }\n"
     "  int locks() const { return lock.count; }\n"
     "};\n"
     "struct NoLock { int count; NoLock() : count(0) {} void on() {} void off() {} };\n"
     "struct IrqLock { int count; IrqLock() : count(0) {} void on() { ++count; } void off() {} };\n"
     "template <int N> struct Log2 { enum { value = 1 + Log2<N / 2>::value }; };\n"
     "template <> struct Log2<1> { enum { value = 0 }; };\n"
     "template <unsigned N, unsigned A> struct AlignUp { enum { value = (N + A - 1) / A * A }; };\n"
     "template <class T> T clamp(T v, T lo, T hi) { return v < lo ? lo : hi < v ? hi : v; }\n"
     "template <class To, class From> To narrow(From f) { return f > From(Limits<To>::max()) ? Limits<To>::max() : To(f); }\n"
     "template <class T> struct Outer { template <class U> struct Inner { T t; U u; Inner(T a, U b) : t(a), u(b) {} T sum() const { return t + T(u); } }; template <class U> static Inner<U> make(T a, U b) { return Inner<U>(a, b); } };\n"
     "template <class T, int N> int count_if_pos(const T (&a)[N]) { int c = 0; for (int i = 0; i < N; ++i) if (a[i] > 0) ++c; return c; }\n"
     "int main() {\n"
     "  printf(\"%d %d %d %d\\n\", Limits<int>::max(), (int)Limits<unsigned char>::max(), (int)Limits<int>::is_signed, (int)Limits<long>::is_signed);\n"
     "  Guarded<int, NoLock> g1; Guarded<short, IrqLock> g2;\n"
     "  g1.set(4); g2.set(9); g2.set(10);\n"
     "  printf(\"%d %d %d %d\\n\", g1.get(), g1.locks(), g2.get(), g2.locks());\n"
     "  printf(\"%d %d %d %d\\n\", (int)Log2<1024>::value, (int)Log2<3>::value, (int)AlignUp<13, 8>::value, (int)AlignUp<16, 4>::value);\n"
     "  printf(\"%d %g %d\\n\", clamp(15, 0, 10), clamp(-1.5, -1.0, 1.0), clamp<long>(5, 1, 9));\n"
     "  printf(\"%d %d\\n\", (int)narrow<unsigned char>(300), (int)narrow<unsigned char>(42));\n"
     "  Outer<int>::Inner<char> in = Outer<int>::make('a' - 90, 'b');\n"
     "  printf(\"%d\\n\", in.sum());\n"
     "  int arr[] = {1, -2, 3, 4, -5};\n"
     "  printf(\"%d\\n\", count_if_pos(arr));\n"
     "  return 0;\n"
     "}\n"},
    {"CRTP: a base counting its derived class's objects and calling its members",
     "extern \"C\" int printf(const char*, ...);\n"
     "template <class D> struct Counted { static int made; Counted() { ++made; } int id() const { return static_cast<const D &>(*this).tag(); } };\n"
     "template <class D> int Counted<D>::made = 0;\n"
     "struct A : Counted<A> { int tag() const { return 1; } };\n"
     "struct B : Counted<B> { int tag() const { return 2; } };\n"
     "int main() { A a1, a2; B b; printf(\"%d %d %d %d\\n\", Counted<A>::made, Counted<B>::made, a1.id(), b.id()); return 0; }\n"},
    {"CRTP shapes with static_cast to the derived class, a CRTP class nested in a class, static members of templates",
     "extern \"C\" int printf(const char*, ...);\n"
     "template <class D> struct Shape { int area() const { return static_cast<const D *>(this)->area_impl(); } const char *name() const { return D::kind(); } };\n"
     "struct Sq : Shape<Sq> { int s; Sq(int x) : s(x) {} int area_impl() const { return s * s; } static const char *kind() { return \"square\"; } };\n"
     "struct Rc : public Shape<Rc> { int w, h; Rc(int a, int b) : w(a), h(b) {} int area_impl() const { return w * h; } static const char *kind() { return \"rect\"; } };\n"
     "template <class D> int twice_area(const Shape<D> &s) { return 2 * s.area(); }\n"
     "template <class T> struct Registry { static int count; static T last; static void add(const T &v) { ++count; last = v; } };\n"
     "template <class T> int Registry<T>::count = 0;\n"
     "template <class T> T Registry<T>::last = T();\n"
     "struct Device { struct Cfg : Shape<Cfg> { int area_impl() const { return 7; } static const char *kind() { return \"cfg\"; } }; Cfg cfg; int get() const { return cfg.area(); } };\n"
     "int main() {\n"
     "  Sq q(4); Rc rc(2, 5); Device d;\n"
     "  printf(\"%s %d %s %d %d %d\\n\", q.name(), q.area(), rc.name(), rc.area(), twice_area(q), twice_area(rc));\n"
     "  Registry<int>::add(5); Registry<int>::add(7); Registry<double>::add(2.5);\n"
     "  printf(\"%d %d %d %g %d %s\\n\", Registry<int>::count, Registry<int>::last, Registry<double>::count, Registry<double>::last, d.get(), d.cfg.name());\n"
     "  return 0;\n"
     "}\n"},
    {"members named through \"::template\" and \".template\"",
     "extern \"C\" int printf(const char*, ...);\n"
     "struct P { template <class T, int N> static int f(T v) { return (int)v * N; } template <class T> T g(T v) const { return v + 1; } };\n"
     "template <class Pol> struct User { static int run(int x) { return Pol::template f<int, 3>(x); } int go(const Pol &p) { return p.template g<int>(4); } };\n"
     "int main() { User<P> u; P p; printf(\"%d %d\\n\", User<P>::run(5), u.go(p)); return 0; }\n"},
    {"an intrusive list whose non-type parameters are typed by class template instances",
     "extern \"C\" int printf(const char*, ...);\n"
     "template <class T> struct Link { T *next; Link() : next(0) {} };\n"
     "struct Task { int id; Link<Task> run; Link<Task> wait; Task(int i) : id(i) {} };\n"
     "template <class T, Link<T> T::*M> struct List {\n"
     "  T *head; List() : head(0) {}\n"
     "  void push(T *n) { (n->*M).next = head; head = n; }\n"
     "  int ids() const { int s = 0; for (T *p = head; p; p = (p->*M).next) s = s * 10 + p->id; return s; }\n"
     "};\n"
     "template <class T> struct Pool { T slots[2]; };\n"
     "template <class T, Pool<T> *P> struct User { static int first() { return P->slots[0]; } };\n"
     "Pool<int> pool = {{7, 8}};\n"
     "int main() {\n"
     "  Task a(1), b(2), c(3);\n"
     "  List<Task, &Task::run> ready; List<Task, &Task::wait> blocked;\n"
     "  ready.push(&a); ready.push(&b); ready.push(&c); blocked.push(&b); blocked.push(&a);\n"
     "  printf(\"%d %d %d\\n\", ready.ids(), blocked.ids(), User<int, &pool>::first());\n"
     "  return 0;\n"
     "}\n"},
};

// Inline function templates: called, called from another inline template, through their
// address, and for several argument types.
const char *const inline_function_template_program =
    "extern \"C\" int printf(const char*, ...);\n"
    "template <class T> inline const T &max_of(const T &a, const T &b) { return a < b ? b : a; }\n"
    "template <class T> inline T twice(T a) { return a + a; }\n"
    "template <class T> inline T twice_max(T a, T b) { return twice(max_of(a, b)); }\n"
    "template <class T> inline void swap_it(T &a, T &b) { T t(a); a = b; b = t; }\n"
    "struct W { int v; bool operator<(const W &o) const { return v < o.v; } };\n"
    "int main() {\n"
    "  int x = 3, y = 8;\n"
    "  swap_it(x, y);\n"
    "  W a = {4}, b = {9};\n"
    "  int (*f)(int) = &twice<int>;\n"
    "  printf(\"%d %d %d %g %d %d\\n\", x, max_of(x, y), twice_max(2, 7), twice(1.25), max_of(a, b).v, f(21));\n"
    "  return 0;\n"
    "}\n";

// Prints "8 8 14 2.5 9 42". twice<int> is reached in two ways: called from twice_max<int>, itself
// an instance, and through the pointer f. The second needs a real body to point at, even where
// each direct call could be expanded in place. The instances for int, double and W have to stand
// side by side under different names.
TEST(TemplatePrograms, InlineFunctionTemplatesHaveTheirInstancesWrittenOut) {
  // The guard comes first because what follows builds and runs programs with these tools.
  // GTEST_SKIP returns from the test, which is then reported as skipped and not as failed on a
  // machine without them. The tests below open in the same way.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // swap_it exchanges 3 and 8 first, so x prints as 8. max_of returns a reference to one of its
  // arguments; in twice_max these are the parameters a and b, still alive while twice copies the
  // result, giving 2 * 7 = 14.
  expect_template_program_runs_as_gpp(inline_function_template_program);
}

// Addresses of function templates: the target type deduces the instance, explicit
// arguments name it, a plain function of the same name wins, and member templates give
// pointers to static and non-static members.
const char *const function_template_address_program =
    "extern \"C\" int printf(const char*, ...);\n"
    "extern \"C\" void qsort(void *, unsigned, unsigned, int (*)(const void *, const void *));\n"
    "template <class T> T twice(T a) { return a + a; }\n"
    "template <class T> int cmp(const void *a, const void *b) { T x = *(const T *)a, y = *(const T *)b; return x < y ? -1 : x > y; }\n"
    "int f(int a) { return a + 100; }\n"
    "template <class T> T f(T a) { return a * 10; }\n"
    "int apply(int (*g)(int), int v) { return g(v); }\n"
    "double applyd(double (*g)(double), double v) { return g(v); }\n"
    "template <class F> int call(F g, int v) { return g(v); }\n"
    "struct Op { const char *name; int (*fn)(int); };\n"
    "Op ops[] = { { \"twice\", twice<int> }, { \"f\", f }, { \"tw2\", &twice } };\n"
    "struct S {\n"
    "  int k;\n"
    "  template <class T> static T st(T a) { return a * 3; }\n"
    "  template <class T> T mem(T a) { return a + k; }\n"
    "};\n"
    "int main() {\n"
    "  printf(\"%d %g %d\\n\", apply(twice, 4), applyd(twice, 1.5), apply(&twice<int>, 5));\n"
    "  double (*pd)(double) = f; int (*pi)(int) = f;\n"
    "  printf(\"%g %d %d\\n\", pd(2.5), pi(1), call(twice<int>, 7));\n"
    "  for (int i = 0; i < 3; ++i) printf(\"%s %d\\n\", ops[i].name, ops[i].fn(i + 1));\n"
    "  int a[5] = { 4, 1, 3, 5, 2 }; qsort(a, 5, sizeof(int), cmp<int>);\n"
    "  double d[3] = { 2.5, -1, 0 }; qsort(d, 3, sizeof(double), &cmp<double>);\n"
    "  printf(\"%d %d %d %d %d %g %g %g\\n\", a[0], a[1], a[2], a[3], a[4], d[0], d[1], d[2]);\n"
    "  int (*p)(int) = &S::st<int>;\n"
    "  double (*q)(double) = S::st;\n"
    "  int (S::*m)(int) = &S::mem<int>;\n"
    "  long (S::*m2)(long) = &S::mem;\n"
    "  S s; s.k = 5;\n"
    "  printf(\"%d %g %d %ld\\n\", p(2), q(1.5), (s.*m)(1), (s.*m2)(2));\n"
    "  return 0;\n"
    "}\n";

// Where "f" is turned into an int (*)(int), both the plain f and f<int> fit and the plain one is
// taken, so pi(1) is 101 and the table entry "f" gives 102 for 2. For double (*)(double) only the
// template fits, and pd(2.5) is 25. In call(twice<int>, 7) the arguments are spelled out because
// the parameter is itself deduced and offers no target type to choose by.
TEST(TemplatePrograms, AddressesOfFunctionTemplatesRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The expected lines are "8 3 10", "25 101 14", then "twice 2", "f 102", "tw2 6" from a table
  // initialized at namespace scope, the sorted arrays 1 to 5 and -1, 0, 2.5, and last "6 4.5 6 7".
  // The last two come from mem, which adds k = 5 and is called through pointers to members; the
  // static st gives ordinary function pointers.
  expect_template_program_runs_as_gpp(function_template_address_program);
}

// A list template whose nested iterator befriends its list by the template's own name
// ("friend class List;"), with iterators, operator-> and a function object.
const char *const nested_friend_list_program =
    "extern \"C\" int printf(const char*, ...);\n"
    "template <class T> class List {\n"
    "    struct Node { T val; Node *next; Node(const T &v, Node *n) : val(v), next(n) {} };\n"
    "    Node *head_; unsigned n_;\n"
    "    List(const List &); List &operator=(const List &);\n"
    "public:\n"
    "    class iterator {\n"
    "        Node *p_;\n"
    "        friend class List;\n"
    "    public:\n"
    "        explicit iterator(Node *p = 0) : p_(p) {}\n"
    "        T &operator*() const { return p_->val; }\n"
    "        T *operator->() const { return &p_->val; }\n"
    "        iterator &operator++() { p_ = p_->next; return *this; }\n"
    "        iterator operator++(int) { iterator t(*this); p_ = p_->next; return t; }\n"
    "        bool operator==(const iterator &o) const { return p_ == o.p_; }\n"
    "        bool operator!=(const iterator &o) const { return !(*this == o); }\n"
    "    };\n"
    "    typedef unsigned size_type;\n"
    "    List() : head_(0), n_(0) {}\n"
    "    ~List() { while (head_) { Node *n = head_->next; delete head_; head_ = n; } }\n"
    "    void push_front(const T &v) { head_ = new Node(v, head_); ++n_; }\n"
    "    iterator begin() { return iterator(head_); }\n"
    "    iterator end() { return iterator(); }\n"
    "    size_type size() const { return n_; }\n"
    "    T &after(iterator it) { return it.p_->next->val; }\n"
    "    void reverse() { Node *prev = 0; while (head_) { Node *n = head_->next; head_->next = prev; prev = head_; head_ = n; } head_ = prev; }\n"
    "};\n"
    "struct Pt { int x, y; Pt(int a, int b) : x(a), y(b) {} };\n"
    "template <class It, class F> F for_each(It b, It e, F f) { for (; b != e; ++b) f(*b); return f; }\n"
    "struct Sum { int s; Sum() : s(0) {} void operator()(const Pt &p) { s += p.x * p.y; } };\n"
    "int main() {\n"
    "    List<Pt> l;\n"
    "    for (int i = 1; i <= 4; ++i) l.push_front(Pt(i, i + 1));\n"
    "    for (List<Pt>::iterator it = l.begin(); it != l.end(); it++) printf(\"(%d,%d) \", it->x, (*it).y);\n"
    "    printf(\"size %u\\n\", l.size());\n"
    "    l.reverse();\n"
    "    Sum s = for_each(l.begin(), l.end(), Sum());\n"
    "    List<Pt>::iterator i2 = l.begin(); ++i2; i2->x = 99;\n"
    "    for (List<Pt>::iterator it = l.begin(); it != l.end(); ++it) printf(\"%d \", it->x);\n"
    "    printf(\"sum %d\\n\", s.s);\n"
    "    List<List<int> *> ll; List<int> inner; inner.push_front(7); ll.push_front(&inner);\n"
    "    printf(\"%d %d\\n\", *(*ll.begin())->begin(), l.after(l.begin()).y);\n"
    "    return 0;\n"
    "}\n";

// after() reads p_ of an iterator, which is private to the nested class, so it compiles only if
// "friend class List;" names the very instance that encloses the iterator. Were it taken for a
// new, unrelated class, this access would be refused. List<List<int> *> adds a second instance
// whose iterator has to befriend that one.
TEST(TemplatePrograms, NestedClassesOfInstancesBefriendTheirInstanceByTheTemplatesName) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Pushing at the front prints "(4,5) (3,4) (2,3) (1,2) size 4". After reverse() the products 2 +
  // 6 + 12 + 20 are summed to 40, and only then does i2 store 99 in the second node, so the line
  // reads "1 99 3 4 sum 40". The last line is "7 3": the int reached through the list of list
  // pointers, and the y of the second node. Copying of List is declared private, so the lists are
  // passed by address.
  expect_template_program_runs_as_gpp(nested_friend_list_program);
}

// Function templates declared in a namespace and defined outside it through the
// namespace's name ("template <class T> T util::clamp(...)"), nested namespaces and
// overloads included.
const char *const namespace_qualified_template_program =
    "extern \"C\" int printf(const char*, ...);\n"
    "namespace util {\n"
    "    template <class T> T clamp(T v, T lo, T hi);\n"
    "    template <class T> T twice(T v);\n"
    "    template <class T> T twice(T *p);\n"
    "    namespace detail { template <class T> int sign(T v); }\n"
    "    struct Acc { int n; };\n"
    "    template <class T> void add(Acc &a, T v);\n"
    "    int user(int v);\n"
    "}\n"
    "template <class T> T util::clamp(T v, T lo, T hi) { return v < lo ? lo : hi < v ? hi : v; }\n"
    "template <class T> T util::twice(T v) { return v + v; }\n"
    "template <class T> T util::twice(T *p) { return *p * 2 + 1; }\n"
    "template <class T> int util::detail::sign(T v) { return v < 0 ? -1 : v > 0; }\n"
    "template <class T> void util::add(Acc &a, T v) { a.n += (int)v + detail::sign(v); }\n"
    "int util::user(int v) { return clamp(v, 0, 10) + detail::sign(v); }\n"
    "int main() {\n"
    "    int k = 4; util::Acc acc = { 0 };\n"
    "    util::add(acc, 2.5); util::add(acc, -3);\n"
    "    printf(\"%d %g %d %d %d %d %d\\n\", util::clamp(15, 0, 10), util::clamp(0.5, 1.0, 2.0), util::twice(k), util::twice(&k), util::detail::sign(-7L), acc.n, util::user(-3));\n"
    "    return 0;\n"
    "}\n";

// A definition written outside has to be tied to the declaration it belongs to by its parameter
// types: util::twice has one version for T and one for T *, and each definition must complete its
// own. Once inside, the body sees the namespace, so util::add can write "detail::sign" and user
// can write "clamp" without the prefix.
TEST(TemplatePrograms, FunctionTemplatesDefinedThroughTheirNamespacesNameRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Prints "10 1 8 9 -1 -1 -1". With k = 4, twice(k) is 8 and twice(&k) is 4 * 2 + 1 = 9, so the
  // two overloads cannot be mixed up unseen. The accumulator takes 2 + 1 for 2.5 and then -3 - 1
  // for -3, ending at -1. user(-3) clamps to 0 and adds the sign -1.
  expect_template_program_runs_as_gpp(namespace_qualified_template_program);
}

// Member bodies of class instances are read only when the members are used: a policy
// member and a sort that do not compile for some arguments, operators, conversions and
// friends used through instances, members specialized after their instance (a virtual one
// too, and one that only another member's body calls), and members used through pointers
// to members.
const char *const lazy_member_body_program =
    "extern \"C\" int printf(const char*, ...);\n"
    "struct NoLock { };\n"
    "struct CountLock { int n; CountLock() : n(3) {} };\n"
    "template <class L> struct Counter : L {\n"
    "  int v;\n"
    "  Counter() : v(0) {}\n"
    "  void inc() { ++v; }\n"
    "  int locks() const { return static_cast<const L *>(this)->n; }\n"
    "};\n"
    "template <class T> class Vec {\n"
    "  T a[4]; int n;\n"
    "public:\n"
    "  Vec() : n(0) {}\n"
    "  void push(const T &x) { a[n++] = x; }\n"
    "  void sort() { for (int i = 0; i < n; ++i) for (int j = i + 1; j < n; ++j) if (a[j] < a[i]) { T t = a[i]; a[i] = a[j]; a[j] = t; } }\n"
    "  T sum() const { T s = T(); for (int i = 0; i < n; ++i) s += a[i]; return s; }\n"
    "  bool operator<(const Vec &o) const { return a[0] < o.a[0]; }\n"
    "  Vec operator+(const T &x) const { Vec r(*this); r.push(x); return r; }\n"
    "  operator int() const { return n; }\n"
    "  int size() const { return n; }\n"
    "  const T &at(int i) const { return a[i]; }\n"
    "  friend int count_of(const Vec &v) { return v.n; }\n"
    "};\n"
    "struct P { int x; };\n"
    "template <class T> struct Shape {\n"
    "  virtual ~Shape() {}\n"
    "  virtual int area() const { return side * side; }\n"
    "  virtual const char *name() const { return \"shape\"; }\n"
    "  int twice() const { return area() * 2; }\n"
    "  int helper() const { return 1; }\n"
    "  int via() const { return helper() + 100; }\n"
    "  T side;\n"
    "};\n"
    "Shape<int> early;\n"
    "int use_via() { return early.via(); }\n"
    "template <> int Shape<int>::helper() const { return 7; }\n"
    "template <> const char *Shape<int>::name() const { return \"square\"; }\n"
    "template <class T> struct Sel {\n"
    "  int one() const { return 1; }\n"
    "  int two() const { return 2; }\n"
    "  int pick(bool first) const { int (Sel::*m)() const = first ? &Sel::one : &Sel::two; return (this->*m)(); }\n"
    "};\n"
    "int main() {\n"
    "  Counter<NoLock> c; c.inc(); c.inc();\n"
    "  Counter<CountLock> d; d.inc();\n"
    "  Vec<P> vp; P p = {1}; vp.push(p);\n"
    "  Vec<int> vi; vi.push(3); vi.push(1); vi.sort();\n"
    "  Vec<int> vj = vi + 9;\n"
    "  int n = vj;\n"
    "  Shape<int> *s = &early; early.side = 4;\n"
    "  Sel<P> sel;\n"
    "  printf(\"%d %d %d %d %d %d\\n\", c.v, d.v, d.locks(), vp.size(), vi.at(0), vp.at(0).x);\n"
    "  printf(\"%d %d %d %d %d\\n\", n, count_of(vj), vj.sum(), (int)(vi < vj), use_via());\n"
    "  printf(\"%s %d %d %d %d\\n\", s->name(), s->area(), early.twice(), sel.pick(true), sel.pick(false));\n"
    "  return 0;\n"
    "}\n";

// Counter<NoLock>::locks would name an n that NoLock lacks, and Vec<P>::sort would compare two P,
// which have no operator<. Neither member is called for these arguments, so both instances are
// valid as long as the bodies are left unread. The specializations of helper and name come after
// Shape<int> has been made into an object, which is allowed because neither body had been needed
// until then.
TEST(TemplatePrograms, InstanceMembersAreReadWhenUsedAndSpecializableUntilThenAsInGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The lines are "2 1 3 1 1 1", "3 3 13 0 107" and "square 16 32 1 2". 107 is the specialized
  // helper's 7 plus 100: had via() been read together with the class, it would have taken the
  // general helper and given 101. "square" comes through a virtual call, so the table of virtual
  // functions has to hold the specialization too. vi < vj is 0 because both vectors start with 1.
  expect_template_program_runs_as_gpp(lazy_member_body_program);
}

// A conversion function template named by its conversion type: explicitly specialized
// ("template <> S::operator int()"; for "operator char *" the "operator T *" template's
// instance, the more specialized one), called by name through an object, a pointer, a
// derived class and unqualified inside a member template, beside plain conversion functions.
const char *const conversion_template_name_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "char c;\n"
    "struct S {\n"
    "  template <class T> operator T *() { return 0; }\n"
    "  template <class T> operator T() { return T(1); }\n"
    "  operator short() { return 5; }\n"
    "};\n"
    "template <> S::operator int() { return 2; }\n"
    "template <> S::operator char *() { return &c; }\n"
    "template <class T> struct A {\n"
    "  T v;\n"
    "  A() : v(0) {}\n"
    "  template <class U> operator A<U>() const { A<U> r; r.v = U(v) + 1; return r; }\n"
    "  operator T() const { return v + 10; }\n"
    "  template <class U> U as() const { return operator U(); }\n"
    "  T own() { return operator T(); }\n"
    "};\n"
    "struct D : S {};\n"
    "int main() {\n"
    "  S s;\n"
    "  int i = s;\n"
    "  char *cp = s;\n"
    "  long l = s.operator long();\n"
    "  double *dp = s.operator double *();\n"
    "  D d;\n"
    "  int j = d.operator int();\n"
    "  printf(\"%d %d %ld %d %d %d\\n\", i, (int)(cp == &c), l, (int)(dp == 0), j, (int)s.operator short());\n"
    "  A<int> a;\n"
    "  a.v = 3;\n"
    "  A<long> b = a.operator A<long>();\n"
    "  A<double> e = (A<double>)a;\n"
    "  A<int> *p = &a;\n"
    "  printf(\"%ld %.1f %d %.1f %d %d\\n\", b.v, e.v, a.as<int>(), a.as<A<double> >().v, a.own(),\n"
    "         (int)p->operator A<char>().v);\n"
    "  return 0;\n"
    "}\n";

// In S two templates can give a char *: "operator T *" with T = char and "operator T" with T =
// char *. The first is the more specialized, so the specialization for char * belongs to it. In
// A<int>, as<int>() writes "operator U()", which then names the plain conversion to int and not
// the template for A<U>, so the same line of source picks different functions for different U.
TEST(TemplatePrograms, ConversionFunctionTemplatesNamedByTheirConversionTypeRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The first line is "2 1 1 1 2 5": the specialized int conversion gives 2, also through the
  // derived D, long gives T(1), and the plain conversion to short gives 5. The second is "4 4.0 13
  // 4.0 13 4". With v = 3 the template for other instances adds 1, and the plain conversion adds
  // 10, so each number tells which of the two was called.
  expect_template_program_runs_as_gpp(conversion_template_name_program);
}

// A constructor of an instance is read only when a call chooses it: those that do not
// compile for the instance's argument stay unread; the default and copy constructors that
// only the compiler's own copies and constructions of a holder call are read all the same.
const char *const unused_constructor_program =
    "extern \"C\" int printf(const char*, ...);\n"
    "template <class T> struct Other { T o; };\n"
    "template <class T> struct Box {\n"
    "  T v;\n"
    "  Box() : v(1) { printf(\"default\\n\"); }\n"
    "  Box(const Box &b) : v(b.v + 10) { printf(\"copy\\n\"); }\n"
    "  Box(const Other<T> &x) : v(x.missing) {}\n"
    "  Box(const Other<T> &x, int k) : v(x.o.missing + k) {}\n"
    "  bool operator!=(const Box &b) const { return v != b.v; }\n"
    "};\n"
    "struct Holder { Box<int> b; int k; };\n"
    "int main() {\n"
    "  Holder h; h.k = 2;\n"
    "  Holder g = h;\n"
    "  Box<int> a, c;\n"
    "  printf(\"%d %d %d\\n\", g.b.v, g.k, (int)(a != c));\n"
    "  return 0;\n"
    "}\n";

// Two constructors read x.missing and x.o.missing, which Other<int> and int do not have, so
// reading them for Box<int> would be an error. Holder writes no constructors of its own: the ones
// the language supplies call Box's default and copy constructors, with no expression in the source
// that names them, and those two bodies must be read all the same.
TEST(TemplatePrograms, ConstructorsOfInstancesAreReadOnlyWhenChosenOrUsedByImplicitCopies) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The trace is "default" for h, "copy" for g, then "default" twice for a and c. The last line is
  // "11 2 0": the copy constructor adds 10 to the 1 it copies, so a bytewise copy of Holder would
  // show as 1. a != c compares 1 with 1.
  expect_template_program_runs_as_gpp(unused_constructor_program);
}

// Static data members of class templates defined outside the class, one initialized in
// parentheses by a constructor that prints: each instance defines only those that an
// expression names (an unused one whose initializer does not compile is never read).
const char *const static_member_use_program =
    "extern \"C\" int printf(const char*, ...);\n"
    "struct Reg { int id; Reg(int i) : id(i) { printf(\"reg %d\\n\", i); } };\n"
    "template <class T> struct Plugin {\n"
    "  static Reg reg;\n"
    "  static int count;\n"
    "  static int limit;\n"
    "  static int *where;\n"
    "  static T bad;\n"
    "  int get() const { return count; }\n"
    "};\n"
    "template <class T> Reg Plugin<T>::reg(sizeof(T));\n"
    "template <class T> int Plugin<T>::count = 5;\n"
    "template <class T> int Plugin<T>::limit = 9;\n"
    "template <class T> int *Plugin<T>::where = &Plugin<T>::limit;\n"
    "template <class T> T Plugin<T>::bad = T(1, 2);\n"
    "int touch() { return Plugin<double>::reg.id; }\n"
    "int main() {\n"
    "  Plugin<char> pc; Plugin<short> ps;\n"
    "  Plugin<short>::count += 2;\n"
    "  printf(\"%d %d %d %d\\n\", pc.get(), ps.get(), *Plugin<int>::where, touch());\n"
    "  return 0;\n"
    "}\n";

// Naming a member can bring in another: *Plugin<int>::where is read, where is initialized with the
// address of limit, so Plugin<int>::limit has to be defined too although no other expression names
// it. bad is initialized with T(1, 2), which is no valid expression for the arithmetic types used
// here, and no instance names it.
TEST(TemplatePrograms, StaticDataMembersOfInstancesAreDefinedOnlyWhenNamedAsInGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // "reg 8" comes first, printed before main by the constructor of Plugin<double>::reg, with 8 for
  // the size of double. It must be the only such line: Plugin<char> and Plugin<short> are made as
  // objects but never name their reg. Then "5 7 9 8" follows: the char instance keeps 5, the short
  // one has 2 added, and each has its own count.
  expect_template_program_runs_as_gpp(static_member_use_program);
}

TEST(TemplatePrograms, ContainersDeductionAndSpecializationsRunAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The empty words stand here only so that the description can follow, since both parameters have
  // defaults and are given by position.
  expect_template_program_runs_as_gpp(template_program_containers, "", "stack of instances, traits, factorial");
  // The destructor of each List deletes its nodes one by one, saving the next pointer before the
  // node that holds it goes. Node is private and nested, so new and delete work on a type that
  // exists once for each instance.
  expect_template_program_runs_as_gpp(template_program_list, "", "list, function objects, static members");
  // Vec2 is named without arguments in three roles here: as its own instance inside the class, as
  // a template given to Wrap, and with arguments in main.
  expect_template_program_runs_as_gpp(template_program_vectors, "", "operators, template template, fib");
}

// In the operator row, "o << c" fits the member template with T = Money<int> and the free template
// for Money<T>. The free one is more specialized and is taken, so o.n stays 3 after the three
// earlier outputs; a 4 would mean the member was chosen. That row prints "i3 d2.5 sx", "11 14
// 2.5", "i12" and "12 1 -9 3". The using-directive row prints "3 8 a 9" and returns 3.
TEST(TemplatePrograms, OperatorTemplatesMemberTemplatesAndOwnNamesRunAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Of the remaining rows, the members defined outside print "7 102", "g 5 7" and "4 1.5", with V
  // and U of pick taken from the argument and from the call. The own-name row prints "2 6 2 3.75
  // 5.5 2.75": V r(x + k) and P(...) build the current instance while P<U>(...) builds another.
  // The conversion row prints "42 42 42 5 2 2.5"; the target of each initialization alone decides
  // T, since a conversion function takes no arguments to deduce from.
  for (const a_template_program &p : template_name_programs)
    expect_template_program_runs_as_gpp(p.source, "", p.what);
}

// The vector row fills with (i * 7) % 10, a shuffle of 0 to 9, and gets it back sorted with sum 45
// and maximum 9. Its pairs come out as (1 z)(3 a)(3 c), equal first members being ordered by the
// second, and the copied doubles add up to 6.75. The traits row gives "1 0 1 1"; Gcd<84, 36> goes
// through <36, 12> to <12, 0> and yields 12, and Pow2<10> is 1024. The deduction row calls kind
// for "int value pointer const pointer value".
TEST(TemplatePrograms, ContainersTraitsRecursionAndDeductionRunAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The recursive row prints "6765 3 7", then 12345, because Unroll runs the smaller numbers
  // first, and 832040 from the matrix power; the tree walks in order with depth 4. The ring of 4
  // keeps 3 to 6 of six pushes, so it prints "4 3 18 2 1 b". Left-out defaults give 6 and 4.5 from
  // scale. The specialized members print "char box", "box" and 300. minof finds 1, the
  // nested-class row prints "8 10", and the map lists apple=3, fig=2, kiwi=1, pear=1.
  for (const a_template_program &p : template_user_programs)
    expect_template_program_runs_as_gpp(p.source, "", p.what);
}

// The counters in the last row are read into a and b in statements of their own. Both calls of
// next() change the same static, and the order in which the arguments of one printf are evaluated
// is open, so moving them into the call could make two correct builds differ. The member
// specialized late keeps a static of its own: m starts at 100 while the general next() starts n at
// 0.
TEST(TemplatePrograms, PointerToMemberDeductionOutsideMemberTemplatesAndLateSpecializationsRunAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Two rows depend on types agreeing exactly. set_all deduces T from both the member pointer and
  // the value, so storing 2 in a short member needs the cast to short: a plain 2 would give int
  // and short for one T. In call1 and callc the class, the result and the parameter are all read
  // off a pointer such as &A::add, and a pointer to a const member function matches only the
  // version with const.
  for (const a_template_program &p : template_form_programs)
    expect_template_program_runs_as_gpp(p.source, "", p.what);
}

// A partial specialization whose argument is "sizeof" of its parameter matches the instances
// whose argument is the size of the type deduced, not that of the parameter's stand-in.
const char *const sizeof_pattern_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct Big { char c[12]; };\n"
    "template <class T, int N> struct Q { static int f() { return 0; } };\n"
    "template <class T> struct Q<T, sizeof(T)> { static int f() { return 1; } };\n"
    "template <class T, unsigned long N> struct R { enum { v = 0 }; };\n"
    "template <class T> struct R<T, sizeof(T) * 2> { enum { v = 2 }; };\n"
    "template <class T> struct R<T *, sizeof(T)> { enum { v = 3 }; };\n"
    "int main() {\n"
    "  printf(\"%d %d %d %d %d %d\\n\", Q<int, 4>::f(), Q<int, 1>::f(), Q<char, 1>::f(), Q<Big, 12>::f(),\n"
    "         Q<Big, 4>::f(), Q<double, 8>::f());\n"
    "  printf(\"%d %d %d %d\\n\", (int)R<short, 4>::v, (int)R<short, 2>::v, (int)R<Big *, 12>::v, (int)R<char *, 4>::v);\n"
    "  return 0;\n"
    "}\n";

// N is no source for deduction here: T comes from the first argument, and sizeof(T) is then worked
// out and compared with the second. Q<Big, 12> matches because Big holds 12 chars, while Q<Big, 4>
// falls back to the general template. A placeholder's own size, if it were used for every T, would
// answer alike for both.
TEST(TemplatePrograms, PartialSpecializationsOnTheSizeOfTheirParameterRunAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Prints "1 0 1 1 0 1" and "2 0 3 0". R<short, 4> matches sizeof(T) * 2 with T = short. R<Big *,
  // 12> matches only the pointer pattern, where T is Big and not Big *: with 4-byte pointers the
  // other pattern asks for 8. R<char *, 4> matches neither, since the patterns ask for 1 and 8.
  expect_template_program_runs_as_gpp(sizeof_pattern_program, "", "sizeof of a parameter in a partial specialization");
}

// The same for "sizeof" of types written with the parameter: an instance of a class template
// (whose body measures the parameter too, and one nested in another), a pointer, an array, a
// member type, under a cast and in arithmetic, beside a pointer pattern; of two that match,
// the one whose pattern the other's matches is taken.
const char *const sizeof_written_type_pattern_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "template <class T> struct A { T x[3]; typedef T type; enum { e = sizeof(T) }; };\n"
    "template <class T, unsigned long N> struct S { enum { v = 0 }; };\n"
    "template <class T> struct S<T, sizeof(A<T>)> { enum { v = 1 }; };\n"
    "template <class T, unsigned long N> struct P { enum { v = 0 }; };\n"
    "template <class T> struct P<T, sizeof(T *) + sizeof(T[2])> { enum { v = 2 }; };\n"
    "template <class T, unsigned long N> struct Q { enum { v = 0 }; };\n"
    "template <class T> struct Q<T, sizeof(typename A<T>::type) * 2> { enum { v = 3 }; };\n"
    "template <class T, int N> struct U { enum { v = 0 }; };\n"
    "template <class T> struct U<T, (int)sizeof(A<A<T> >) / 3 + 1> { enum { v = 4 }; };\n"
    "template <class T> struct U<T *, (int)sizeof(A<T>)> { enum { v = 5 }; };\n"
    "template <class T, unsigned long N> struct O { enum { v = 0 }; };\n"
    "template <class T> struct O<T, sizeof(A<T>)> { enum { v = 6 }; };\n"
    "template <class T> struct O<T *, sizeof(A<T *>)> { enum { v = 7 }; };\n"
    "int main() {\n"
    "  printf(\"%d %d %d\\n\", (int)S<char, 3>::v, (int)S<int, 12>::v, (int)S<int, 3>::v);\n"
    "  printf(\"%d %d %d\\n\", (int)P<char, 6>::v, (int)P<int, 12>::v, (int)P<int, 6>::v);\n"
    "  printf(\"%d %d %d\\n\", (int)Q<char, 2>::v, (int)Q<double, 16>::v, (int)Q<double, 2>::v);\n"
    "  printf(\"%d %d %d\\n\", (int)U<char, 4>::v, (int)U<int, 13>::v, (int)U<int, 4>::v);\n"
    "  printf(\"%d %d %d\\n\", (int)U<char *, 3>::v, (int)U<int *, 12>::v, (int)U<int *, 3>::v);\n"
    "  printf(\"%d %d %d\\n\", (int)O<int *, 12>::v, (int)O<int, 12>::v, (int)O<char *, 3>::v);\n"
    "  return 0;\n"
    "}\n";

// U nests the measured type: A<A<T> > holds nine T, so for char it is 9 / 3 + 1 = 4 and for int 36
// / 3 + 1 = 13. Working that out needs A completed for the deduced T, whose body takes sizeof(T)
// as well, so the value cannot be settled when the pattern is first read.
TEST(TemplatePrograms, PartialSpecializationsOnTheSizeOfTypesOfTheirParameterRunAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Apart from O, each line gives two matches and one miss: "1 1 0", "2 2 0", "3 3 0", "4 4 0" and
  // "5 5 0". With 4-byte pointers P<char, 6> is 4 + 2 and P<int, 12> is 4 + 8. The last line is "7
  // 6 0": O<int *, 12> fits both patterns, with T = int * and with T = int, and the pointer
  // pattern wins as the more specialized. O<int, 12> fits just the general one.
  expect_template_program_runs_as_gpp(sizeof_written_type_pattern_program, "",
                                      "sizeof of types written with a parameter in a partial specialization");
}

// Members of such partial specializations defined outside the class: the qualifier's argument
// list names the partial specialization written alike.
const char *const sizeof_pattern_outside_members_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "template <class T> struct A { T x[3]; };\n"
    "template <class T, unsigned long N> struct S { int f() { return 0; } };\n"
    "template <class T> struct S<T, sizeof(A<T>)> { int f(); static int n; };\n"
    "template <class T> int S<T, sizeof(A<T>)>::f() { return 1 + n; }\n"
    "template <class T> int S<T, sizeof(A<T>)>::n = 10;\n"
    "template <class T, unsigned long N> struct P { int f() { return 0; } };\n"
    "template <class T> struct P<T, sizeof(T)> { int f(); };\n"
    "template <class T> int P<T, sizeof(T)>::f() { return 2; }\n"
    "int main() {\n"
    "  S<int, 12> a; S<int, 4> b; S<char, 3> c; P<int, 4> p; P<int, 2> q;\n"
    "  printf(\"%d %d %d %d %d\\n\", a.f(), b.f(), c.f(), p.f(), q.f());\n"
    "  return 0;\n"
    "}\n";

// The expression in the qualifier cannot be evaluated, as T is still unknown, so the definition
// has to find its class by how the argument is written. S has a general template with an f of its
// own, defined in the class; tying the outside definition to that one would be a second definition
// of f.
TEST(TemplatePrograms, MembersOfPartialSpecializationsOnSizesDefinedOutsideRunAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Prints "11 0 11 2 0". f returns 1 + n with n = 10, so an 11 shows that both the function and
  // the static data member reached the specialization. S<int, 12> and S<char, 3> match three
  // elements of 4 bytes and of 1; S<int, 4> and P<int, 2> miss and use the general bodies.
  expect_template_program_runs_as_gpp(sizeof_pattern_outside_members_program, "",
                                      "members of partial specializations on sizes defined outside");
}

// A partial specialization's argument that names a member through a qualifier written with
// its parameters ("A<T>::value", "T::value", "B<M>::value", in arithmetic, in parentheses) is
// read once they are deduced; one whose qualifier names no parameter is read where it stands.
// A member defined outside names the partial specialization written alike.
const char *const member_value_pattern_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "template <class T> struct A { enum { value = sizeof(T) + 1 }; };\n"
    "template <int N> struct B { enum { value = N * 10 }; };\n"
    "struct Big { char c[12]; enum { value = 9 }; };\n"
    "template <class T, int N> struct S { enum { v = 0 }; int f() { return 0; } };\n"
    "template <class T> struct S<T, A<T>::value + 1> { enum { v = 1 }; int f(); };\n"
    "template <class T> int S<T, A<T>::value + 1>::f() { return 10; }\n"
    "template <class T> struct S<T *, (A<T>::value)> { enum { v = 2 }; int f() { return 20; } };\n"
    "template <class T> struct S<T &, B<3>::value> { enum { v = 3 }; int f() { return 30; } };\n"
    "template <class T> struct S<const T, (B<2>::value > 5)> { enum { v = 4 }; int f() { return 40; } };\n"
    "template <class T, int N> struct R { enum { v = 0 }; };\n"
    "template <class T> struct R<T, T::value> { enum { v = 5 }; };\n"
    "template <int M, int N> struct Q { enum { v = 0 }; };\n"
    "template <int M> struct Q<M, B<M>::value> { enum { v = 6 }; };\n"
    "int main() {\n"
    "  S<char, 3> s; S<int, 3> t;\n"
    "  printf(\"%d %d %d %d %d\\n\", (int)S<char, 3>::v, (int)S<int, 6>::v, (int)S<int, 3>::v, s.f(), t.f());\n"
    "  printf(\"%d %d %d\\n\", (int)S<char *, 2>::v, (int)S<int *, 5>::v, (int)S<int *, 2>::v);\n"
    "  printf(\"%d %d %d\\n\", (int)S<int &, 30>::v, (int)S<const int, 1>::v, (int)S<const int, 0>::v);\n"
    "  printf(\"%d %d %d %d\\n\", (int)R<Big, 9>::v, (int)R<Big, 2>::v, (int)Q<4, 40>::v, (int)Q<4, 4>::v);\n"
    "  return 0;\n"
    "}\n";

// S has four patterns that share one general template and tell themselves apart by the form of the
// type: T, T *, T & and const T. For S<char *, 2> the first is tried with T = char * and asks for
// another number, while the second is tried with T = char and gets sizeof(char) + 1 = 2, so a
// single one is left.
TEST(TemplatePrograms, PartialSpecializationsOnMembersOfTheirParametersRunAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The lines are "1 1 0 10 0", "2 2 0", "3 4 0" and "5 0 6 0". A<char>::value is 2, so S<char, 3>
  // matches with the added 1, and A<int>::value is 5 for S<int, 6>. B<3>::value is 30 whatever T
  // is. B<2>::value > 5 is true and becomes 1 as an int argument, so S<const int, 1> matches and
  // S<const int, 0> does not. B<4>::value is 40 for Q.
  expect_template_program_runs_as_gpp(member_value_pattern_program, "",
                                      "members named through the parameters in a partial specialization");
}

// Members of partial specializations defined outside whose qualifier names a member of a
// parameter among its arguments ("S<T *, T::value>::f", in arithmetic, in parentheses):
// functions, one with a parameter of a member type, and a static data member.
const char *const member_value_outside_members_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct Big { enum { value = 9 }; typedef int type; };\n"
    "struct Small { enum { value = 2 }; typedef char type; };\n"
    "template <class T, int N> struct S { int f() { return 0; } static int n; };\n"
    "template <class T, int N> int S<T, N>::n = 1;\n"
    "template <class T> struct S<T *, T::value> { int f(); int g(typename T::type); static int n; };\n"
    "template <class T> int S<T *, T::value>::f() { return 10 + T::value; }\n"
    "template <class T> int S<T *, T::value>::g(typename T::type x) { return (int)sizeof x; }\n"
    "template <class T> int S<T *, T::value>::n = 7;\n"
    "template <class T> struct S<T &, T::value + 1> { int f(); };\n"
    "template <class T> int S<T &, T::value + 1>::f() { return 30; }\n"
    "template <class T> struct S<const T, (T::value * 2)> { int f(); };\n"
    "template <class T> int S<const T, (T::value * 2)>::f() { return 40; }\n"
    "int main() {\n"
    "  S<Big *, 9> s; S<Big *, 8> t; S<Small *, 2> u; S<Big &, 10> r; S<const Small, 4> c; S<const Small, 2> d;\n"
    "  printf(\"%d %d %d %d %d %d\\n\", s.f(), t.f(), u.f(), r.f(), c.f(), d.f());\n"
    "  printf(\"%d %d %d %d %d\\n\", s.g(0), u.g(0), S<Big *, 9>::n, S<Big *, 1>::n, S<Small *, 2>::n);\n"
    "  return 0;\n"
    "}\n";

// The general template and the specialization for T * both have a static n, with 1 and 7 as
// initial values, so a definition tied to the wrong class shows in the output at once. g takes
// typename T::type, a parameter whose type is known only after T, and has to be matched with its
// declaration by spelling as well.
TEST(TemplatePrograms, MembersOfPartialSpecializationsOnMembersOfTheirParametersDefinedOutsideRunAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Prints "19 0 12 30 40 0": 10 + 9 for Big, 10 + 2 for Small, then the reference and const
  // patterns at 9 + 1 = 10 and 2 * 2 = 4. S<Big *, 8> and S<const Small, 2> miss. The second line
  // is "4 1 7 1 7", the sizes of int and char followed by the statics, where S<Big *, 1>::n
  // belongs to the general template.
  expect_template_program_runs_as_gpp(member_value_outside_members_program, "",
                                      "members defined outside of partial specializations on members of parameters");
  // A third run of the same source with another option, beside the two above, so the matching of
  // the outside definitions is also tried with names looked up that way.
  expect_cpp_program_runs_as_gpp(member_value_outside_members_program, " --dep_name",
                                 "members defined outside of partial specializations on members of parameters");
}

// The constants of an argument kept as its tokens ("A<T>::value + 1") stay its own: the
// numbers read after it ("14") do not take their place.
const char *const member_value_constant_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "template <class T> struct A { enum { value = sizeof(T) + 1 }; };\n"
    "template <class T, int N> struct S { enum { v = 0 }; };\n"
    "template <class T> struct S<T, A<T>::value + 1> { enum { v = 14 }; };\n"
    "template <class T> struct S<T *, T::value * 2> { enum { v = 25 }; };\n"
    "struct Big { enum { value = 9 }; };\n"
    "int main() {\n"
    "  printf(\"%d %d %d\\n\", (int)S<char, 3>::v, (int)S<int, 6>::v, (int)S<int, 3>::v);\n"
    "  printf(\"%d %d\\n\", (int)S<Big *, 18>::v, (int)S<Big *, 9>::v);\n"
    "  return 0;\n"
    "}\n";

// The results 14 and 25 are numbers written in the bodies right after the patterns whose constants
// are 1 and 2. If a kept "1" were read back as the 14 that follows it, S<char, 3> would ask for 2
// + 14 instead of 2 + 1 and drop to the general 0.
TEST(TemplatePrograms, PartialSpecializationArgumentsKeptAsTokensKeepTheirOwnConstants) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Prints "14 14 0" and "25 0". A<char>::value + 1 is 3 and A<int>::value + 1 is 6, so the third
  // instance misses; 9 * 2 is 18 for the pointer pattern and S<Big *, 9> misses.
  expect_template_program_runs_as_gpp(member_value_constant_program, "", "constants of kept arguments");
}

// A member named through a qualifier written with the parameters inside an expression that
// does not start with it ("1 + T::value", "-A<T>::value", "3 * A<char[M]>::value").
const char *const member_value_in_expression_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "template <class T> struct A { enum { value = sizeof(T) }; };\n"
    "struct Big { enum { value = 9 }; };\n"
    "template <class T, int N> struct S { enum { v = 0 }; };\n"
    "template <class T> struct S<T, 1 + T::value> { enum { v = 1 }; };\n"
    "template <class T> struct S<T *, -A<T>::value> { enum { v = 2 }; };\n"
    "template <class T> struct S<T &, 2 * (T::value + 1)> { enum { v = 3 }; };\n"
    "template <class T> struct S<const T, !T::value> { enum { v = 4 }; };\n"
    "template <int M, int N> struct Q { enum { v = 0 }; };\n"
    "template <int M> struct Q<M, 3 * A<char[M]>::value> { enum { v = 5 }; };\n"
    "int main() {\n"
    "  printf(\"%d %d %d %d\\n\", (int)S<Big, 10>::v, (int)S<Big, 9>::v, (int)S<int *, -4>::v, (int)S<int *, 4>::v);\n"
    "  printf(\"%d %d %d %d\\n\", (int)S<Big &, 20>::v, (int)S<Big &, 10>::v, (int)S<const Big, 0>::v, (int)S<const Big, 1>::v);\n"
    "  printf(\"%d %d\\n\", (int)Q<2, 6>::v, (int)Q<2, 2>::v);\n"
    "  return 0;\n"
    "}\n";

// The patterns begin with a literal, a minus sign, a product or "!", so whether the argument
// depends on the parameters is known only after reading further in. Q is deduced from a number: M
// = 2 makes the type char[2], whose size is then multiplied by 3.
TEST(TemplatePrograms, PartialSpecializationsOnExpressionsOfMembersOfTheirParametersRunAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Prints "1 0 2 0", "3 0 4 0" and "5 0", a match followed by a miss in each pair. The matches
  // are 1 + 9 = 10, -4 for int, 2 * (9 + 1) = 20, !9 = 0 and 3 * 2 = 6. Each miss differs from its
  // match only in the number, so it shows that the value is compared and the type alone is not
  // enough.
  expect_template_program_runs_as_gpp(member_value_in_expression_program, "", "members of parameters inside expressions");
}

// These rows lean on a class being usable inside its own base: in "struct A : Counted<A>" the base
// is instantiated while A is still incomplete, which works because the bodies that cast to A are
// read only when they are called, after A is finished.
TEST(TemplatePrograms, EmbeddedTraitsPoliciesAndCrtpRunAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The list row takes a member pointer typed by an earlier argument, Link<T> T::*M, so &Task::run
  // and &Task::wait make two list types over one Task. That is how b can stand in both lists at
  // once without the links disturbing each other.
  for (const a_template_program &p : embedded_template_programs)
    expect_template_program_runs_as_gpp(p.source, "", p.what);
}

// Address arguments, namespaces, conversion templates outside their class and nested
// declarators, in programs as an embedded C++98 user writes them.
const a_template_program address_and_namespace_programs[] = {
    {"pointer, reference, function and member pointer arguments: registers, interrupt vectors, fields",
     "extern \"C\" int printf(const char*, ...);\n"
     "int gpio_a = 5;\n"
     "volatile unsigned gpio_b = 7;\n"
     "int arr[4] = {1,2,3,4};\n"
     "template <int *R> struct Reg {\n"
     "  static int get() { return *R; }\n"
     "  static void set(int v) { *R = v; }\n"
     "};\n"
     "template <volatile unsigned &R> struct RefReg {\n"
     "  static unsigned get() { return R; }\n"
     "  static void set(unsigned v) { R = v; }\n"
     "};\n"
     "void handler() { printf(\"handler\\n\"); }\n"
     "void other() { printf(\"other\\n\"); }\n"
     "template <void (*F)()> struct Vec { static void fire() { F(); } };\n"
     "struct S { int a; int b; int m() { return a + b; } };\n"
     "template <int S::*M> int pick(S &s) { return s.*M; }\n"
     "template <int (S::*F)()> struct Call { static int run(S &s) { return (s.*F)(); } };\n"
     "template <int *P> int readp() { return *P; }\n"
     "int main() {\n"
     "  Reg<&gpio_a>::set(9);\n"
     "  printf(\"%d\\n\", Reg<&gpio_a>::get());\n"
     "  RefReg<gpio_b>::set(11);\n"
     "  printf(\"%u\\n\", RefReg<gpio_b>::get());\n"
     "  Vec<&handler>::fire();\n"
     "  Vec<other>::fire();\n"
     "  S s; s.a = 3; s.b = 4;\n"
     "  printf(\"%d %d\\n\", pick<&S::a>(s), pick<&S::b>(s));\n"
     "  printf(\"%d\\n\", Call<&S::m>::run(s));\n"
     "  printf(\"%d\\n\", readp<&gpio_a>());\n"
     "  printf(\"%d\\n\", Reg<arr>::get());\n"
     "  return 0;\n"
     "}\n"},
    {"register wrappers, a ring buffer and helpers in namespaces, type lists, compile-time powers, the array-size idiom",
     "extern \"C\" int printf(const char*, ...);\n"
     "volatile unsigned GPIOA_ODR = 0, GPIOB_ODR = 0;\n"
     "namespace hal {\n"
     "  template <volatile unsigned *Reg, unsigned Bit> struct Pin {\n"
     "    static void set() { *Reg |= 1u << Bit; }\n"
     "    static void clear() { *Reg &= ~(1u << Bit); }\n"
     "    static bool read() { return (*Reg >> Bit) & 1u; }\n"
     "  };\n"
     "  template <volatile unsigned &Reg> struct Port {\n"
     "    static void write(unsigned v) { Reg = v; }\n"
     "    static unsigned read() { return Reg; }\n"
     "  };\n"
     "  template <class T, unsigned N> class Ring {\n"
     "    T buf[N]; unsigned head, count;\n"
     "  public:\n"
     "    Ring() : head(0), count(0) {}\n"
     "    bool push(const T &v) { if (count == N) return false; buf[(head + count++) % N] = v; return true; }\n"
     "    bool pop(T &v) { if (!count) return false; v = buf[head]; head = (head + 1) % N; --count; return true; }\n"
     "    unsigned size() const { return count; }\n"
     "  };\n"
     "  template <class T> T max_of(T a, T b) { return a < b ? b : a; }\n"
     "}\n"
     "namespace app { template <class T> T max_of(T a, T b) { return a < b ? a : b; } }\n"
     "struct Nil {};\n"
     "template <class H, class T> struct TypeList { typedef H Head; typedef T Tail; };\n"
     "template <class L> struct Length { enum { value = 1 + Length<typename L::Tail>::value }; };\n"
     "template <> struct Length<Nil> { enum { value = 0 }; };\n"
     "template <unsigned N> struct Pow2 { enum { value = 2 * Pow2<N - 1>::value }; };\n"
     "template <> struct Pow2<0> { enum { value = 1 }; };\n"
     "int counter = 0;\n"
     "void tick() { ++counter; }\n"
     "void tock() { counter += 10; }\n"
     "template <void (*Handler)()> struct Irq { static void fire() { Handler(); } };\n"
     "template <class T, unsigned N> char (&array_size(T (&)[N]))[N];\n"
     "struct Config { int baud; int parity; };\n"
     "Config cfg = { 9600, 1 };\n"
     "template <int Config::*Field> int read_cfg() { return cfg.*Field; }\n"
     "template <const int *P> struct Table { static int at(int i) { return P[i]; } };\n"
     "extern const int crc_table[4] = { 7, 11, 13, 17 };\n"
     "int main() {\n"
     "  typedef hal::Pin<&GPIOA_ODR, 3> Led;\n"
     "  Led::set(); hal::Pin<&GPIOA_ODR, 0>::set(); Led::clear();\n"
     "  printf(\"%u %d\\n\", GPIOA_ODR, (int)Led::read());\n"
     "  hal::Port<GPIOB_ODR>::write(0x55);\n"
     "  printf(\"%x\\n\", hal::Port<GPIOB_ODR>::read());\n"
     "  hal::Ring<short, 3> r; r.push(1); r.push(2); r.push(3);\n"
     "  printf(\"%d \", (int)r.push(4)); short v = 0; r.pop(v); r.push(5);\n"
     "  printf(\"%d %u\\n\", v, r.size());\n"
     "  printf(\"%d %d\\n\", hal::max_of(3, 9), app::max_of(3, 9));\n"
     "  printf(\"%d %d\\n\", (int)Length<TypeList<int, TypeList<char, TypeList<long, Nil> > > >::value, (int)Pow2<10>::value);\n"
     "  Irq<tick>::fire(); Irq<&tock>::fire(); Irq<tick>::fire();\n"
     "  printf(\"%d\\n\", counter);\n"
     "  int data[13];\n"
     "  printf(\"%u\\n\", (unsigned)sizeof(array_size(data)));\n"
     "  printf(\"%d %d\\n\", read_cfg<&Config::baud>(), read_cfg<&Config::parity>());\n"
     "  printf(\"%d\\n\", Table<crc_table>::at(2));\n"
     "  return 0;\n"
     "}\n"},
    {"function and class templates of one name in two namespaces, nested namespaces, member templates and static members",
     "extern \"C\" int printf(const char*, ...);\n"
     "namespace N { template <class T> T f(T x) { return x + 1; } \n"
     "  template <class T> struct Box { T v; T get() const { return v; } static int count; template <class U> U as() const { return (U)v; } };\n"
     "  template <class T> int Box<T>::count = 3;\n"
     "}\n"
     "namespace M { template <class T> T f(T x) { return x * 2; } \n"
     "  template <class T> struct Box { T v; T get() const { return v + 100; } };\n"
     "}\n"
     "namespace A { namespace B { template <class T> T g(T x) { return x - 1; } } }\n"
     "int main() {\n"
     "  printf(\"%d %d\\n\", N::f(3), M::f(3));\n"
     "  printf(\"%d %d\\n\", N::f<int>(5), M::f<long>(5L));\n"
     "  N::Box<int> b; b.v = 4; M::Box<int> c; c.v = 4;\n"
     "  printf(\"%d %d %d %d\\n\", b.get(), c.get(), N::Box<int>::count, b.as<char>());\n"
     "  printf(\"%d\\n\", A::B::g(10));\n"
     "  { using namespace N; printf(\"%d\\n\", f(7)); }\n"
     "  return 0;\n"
     "}\n"},
    {"conversion function templates defined outside their class, the array-size idiom in sizeof",
     "extern \"C\" int printf(const char*, ...);\n"
     "template <class T> struct S {\n"
     "  T v;\n"
     "  template <class U> operator U() const;\n"
     "};\n"
     "template <class T> template <class U> S<T>::operator U() const { return (U)(v + 1); }\n"
     "struct P { int v; template <class U> operator U() const; };\n"
     "template <class U> P::operator U() const { return (U)(v * 2); }\n"
     "template <class T, unsigned N> char (&count_of(T (&)[N]))[N];\n"
     "template <class T, unsigned N> unsigned size_of(T (&)[N]) { return N; }\n"
     "int main() {\n"
     "  S<int> s; s.v = 4;\n"
     "  long l = s; double d = s;\n"
     "  P p; p.v = 5; int i = p; short sh = p;\n"
     "  int arr[7];\n"
     "  char buf[sizeof(count_of(arr))];\n"
     "  printf(\"%ld %d %d %d %u %u\\n\", l, (int)d, i, (int)sh, (unsigned)sizeof(buf), size_of(arr));\n"
     "  return 0;\n"
     "}\n"},
    {"address defaults, deduction of an address through an instance, typed by an earlier parameter, specialised for one address",
     "extern \"C\" int printf(const char*, ...);\n"
     "int gpio = 3, other = 4;\n"
     "template <int *P = &gpio> struct Reg { static int get() { return *P; } };\n"
     "template <int *P> int read(Reg<P>) { return *P + 100; }\n"
     "template <class T, T *P> struct Typed { static T get() { return *P; } };\n"
     "template <int *P> struct Spec { static int id() { return 1; } };\n"
     "template <> struct Spec<&other> { static int id() { return 2; } };\n"
     "struct Dev { int a, b; };\n"
     "Dev dev = { 5, 6 };\n"
     "template <Dev *D, int Dev::*F> struct Field { static int get() { return D->*F; } };\n"
     "template <class T> struct Holder { static int count; };\n"
     "template <class T> int Holder<T>::count = sizeof(T);\n"
     "int main() {\n"
     "  Reg<> r; Reg<&other> o;\n"
     "  printf(\"%d %d %d %d\\n\", Reg<>::get(), Reg<&other>::get(), read(r), read(o));\n"
     "  printf(\"%d %d\\n\", Typed<int, &gpio>::get(), Spec<&gpio>::id() + Spec<&other>::id());\n"
     "  printf(\"%d %d\\n\", Field<&dev, &Dev::a>::get(), Field<&dev, &Dev::b>::get());\n"
     "  printf(\"%d %d\\n\", Holder<char>::count, Holder<double>::count);\n"
     "  return 0;\n"
     "}\n"},
};

// Most arguments here are addresses, which are fixed only by the linker, so an instance has to
// carry the name of the object and not a number. Vec<&handler> and Vec<other> show that a function
// may be given with or without "&", and Reg<arr> that an array turns into a pointer to its first
// element. The first row prints 9, 11, "handler", "other", "3 4", 7, 9 and 1.
TEST(TemplatePrograms, AddressArgumentsNamespacesAndConversionTemplatesRunAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The pins set bits 3 and 0 and clear 3, leaving "1 0"; the full ring refuses a fourth push, so
  // "0 1 3" follows. The two max_of of different namespaces give 9 and 3, tick and tock count to
  // 12, and count templates recover 13 and 7 from array types without evaluating a call. The third
  // row prints "4 6", "6 10", "4 104 3 4", 9 and 8. In the last row read(o) finds &other from the
  // type of its argument and returns 104, and Spec gives 1 + 2.
  for (const a_template_program &p : address_and_namespace_programs)
    expect_template_program_runs_as_gpp(p.source, "", p.what);
}

// Type lists, policies, member template predicates and function templates and operator
// templates of a namespace found through their arguments' namespace (argument-dependent
// lookup), as an embedded C++98 user writes them.
const a_template_program lookup_and_policy_programs[] = {
    {"type lists, a fixed vector with an overflow policy and a member template predicate",
     "extern \"C\" int printf(const char *, ...);\n"
     "// type lists and compile-time algorithms\n"
     "struct Nil {};\n"
     "template <class H, class T = Nil> struct TypeList { typedef H Head; typedef T Tail; };\n"
     "template <class L> struct Length { enum { value = 1 + Length<typename L::Tail>::value }; };\n"
     "template <> struct Length<Nil> { enum { value = 0 }; };\n"
     "template <class L, int I> struct At { typedef typename At<typename L::Tail, I - 1>::type type; };\n"
     "template <class L> struct At<L, 0> { typedef typename L::Head type; };\n"
     "template <class L> struct MaxSize {\n"
     "  enum { rest = MaxSize<typename L::Tail>::value, here = sizeof(typename L::Head),\n"
     "         value = here > rest ? here : rest };\n"
     "};\n"
     "template <> struct MaxSize<Nil> { enum { value = 0 }; };\n"
     "typedef TypeList<char, TypeList<double, TypeList<short> > > Types;\n"
     "\n"
     "// a fixed-capacity vector with a policy for overflow\n"
     "struct Saturate { template <class T> static bool full(T &) { return false; } };\n"
     "struct Count { static int drops; template <class T> static bool full(T &) { ++drops; return false; } };\n"
     "int Count::drops = 0;\n"
     "template <class T, unsigned N, class Overflow = Saturate> class StaticVector {\n"
     "  T items_[N];\n"
     "  unsigned n_;\n"
     "public:\n"
     "  typedef T value_type;\n"
     "  typedef const T *const_iterator;\n"
     "  StaticVector() : n_(0) {}\n"
     "  bool push_back(const T &v) {\n"
     "    if (n_ == N) return Overflow::full(items_[N - 1]);\n"
     "    items_[n_++] = v; return true;\n"
     "  }\n"
     "  const_iterator begin() const { return items_; }\n"
     "  const_iterator end() const { return items_ + n_; }\n"
     "  unsigned size() const { return n_; }\n"
     "  template <class Pred> unsigned count_if(Pred p) const {\n"
     "    unsigned c = 0;\n"
     "    for (const_iterator i = begin(); i != end(); ++i) if (p(*i)) ++c;\n"
     "    return c;\n"
     "  }\n"
     "};\n"
     "template <class T> struct GreaterThan {\n"
     "  T limit;\n"
     "  explicit GreaterThan(T l) : limit(l) {}\n"
     "  bool operator()(const T &v) const { return v > limit; }\n"
     "};\n"
     "template <class T> GreaterThan<T> greater_than(T l) { return GreaterThan<T>(l); }\n"
     "\n"
     "template <class C> typename C::value_type sum(const C &c) {\n"
     "  typename C::value_type s = 0;\n"
     "  for (typename C::const_iterator i = c.begin(); i != c.end(); ++i) s += *i;\n"
     "  return s;\n"
     "}\n"
     "\n"
     "int main() {\n"
     "  printf(\"%d %d %d\\n\", (int)Length<Types>::value, (int)sizeof(At<Types, 1>::type), (int)MaxSize<Types>::value);\n"
     "  StaticVector<int, 4, Count> v;\n"
     "  for (int i = 0; i < 7; ++i) v.push_back(i * 3);\n"
     "  printf(\"%u %d %d %u\\n\", v.size(), Count::drops, sum(v), v.count_if(greater_than(4)));\n"
     "  StaticVector<StaticVector<char, 2>, 2> nested;\n"
     "  StaticVector<char, 2> inner; inner.push_back('a'); nested.push_back(inner);\n"
     "  printf(\"%u %u\\n\", nested.size(), nested.begin()->size());\n"
     "  return 0;\n"
     "}\n"},
    {"function and operator templates found through the namespace of an instance argument, "
     "friends defined in a class template, template template storage policies",
     "extern \"C\" int printf(const char *, ...);\n"
     "namespace app {\n"
     "  template <class T> struct Vec2 { T x, y; };\n"
     "  template <class T> Vec2<T> make(T x, T y) { Vec2<T> v; v.x = x; v.y = y; return v; }\n"
     "  template <class T> Vec2<T> operator+(const Vec2<T> &a, const Vec2<T> &b) { return make(a.x + b.x, a.y + b.y); }\n"
     "  template <class T> T dot(const Vec2<T> &a, const Vec2<T> &b) { return a.x * b.x + a.y * b.y; }\n"
     "  template <class T> bool operator==(const Vec2<T> &a, const Vec2<T> &b) { return a.x == b.x && a.y == b.y; }\n"
     "}\n"
     "// friend function defined in a class template (found by ADL)\n"
     "template <class T> class Fixed {\n"
     "  T raw_;\n"
     "public:\n"
     "  explicit Fixed(T r) : raw_(r) {}\n"
     "  T raw() const { return raw_; }\n"
     "  friend Fixed operator*(Fixed a, Fixed b) { return Fixed((a.raw_ * b.raw_) >> 8); }\n"
     "  friend bool less(const Fixed &a, const Fixed &b) { return a.raw_ < b.raw_; }\n"
     "};\n"
     "// template with a static const member used as an array bound\n"
     "template <class T> struct Traits { static const int size = sizeof(T) * 2; };\n"
     "template <class T> struct Buffer { char data[Traits<T>::size]; };\n"
     "// template template parameter as a storage policy\n"
     "template <class T, int N> struct ArrayStore { T a[N]; T &at(int i) { return a[i]; } };\n"
     "template <class T, template <class, int> class Store = ArrayStore> struct Stack {\n"
     "  Store<T, 8> s; int top;\n"
     "  Stack() : top(0) {}\n"
     "  void push(T v) { s.at(top++) = v; }\n"
     "  T pop() { return s.at(--top); }\n"
     "};\n"
     "// explicit arguments mixed with deduced ones\n"
     "template <class To, class From> To convert(From f) { return static_cast<To>(f); }\n"
     "// class template partial specialization on pointers with member functions outside\n"
     "template <class T> struct Holder { T v; int kind() const; };\n"
     "template <class T> struct Holder<T *> { T *v; int kind() const; };\n"
     "template <class T> int Holder<T>::kind() const { return 1; }\n"
     "template <class T> int Holder<T *>::kind() const { return 2; }\n"
     "int main() {\n"
     "  app::Vec2<int> a = app::make(1, 2), b = app::make(3, 4);\n"
     "  app::Vec2<int> c = a + b;\n"
     "  printf(\"%d %d %d %d\\n\", c.x, c.y, dot(a, b), (int)(c == app::make(4, 6)));\n"
     "  Fixed<int> f(512), g(384);\n"
     "  printf(\"%d %d\\n\", (f * g).raw(), (int)less(f, g));\n"
     "  printf(\"%d %d\\n\", (int)sizeof(Buffer<short>), (int)sizeof(Buffer<double>));\n"
     "  Stack<long> st; st.push(5); st.push(9); long top = st.pop(); printf(\"%ld %ld\\n\", top, st.pop());\n"
     "  printf(\"%d %c\\n\", convert<int>(3.9), convert<char>(66));\n"
     "  Holder<int> h1; Holder<char *> h2; printf(\"%d %d\\n\", h1.kind(), h2.kind());\n"
     "  return 0;\n"
     "}\n"},
    {"defaults naming other templates, member templates with dependent return types, "
     "recursive static constants as defaults and members of dependent bases",
     "extern \"C\" int printf(const char *, ...);\n"
     "namespace drv {\n"
     "  template <class T> struct Default { static T value() { return T(); } };\n"
     "  template <class T, class D = Default<T> > struct Optional {\n"
     "    T v; bool set;\n"
     "    Optional() : v(D::value()), set(false) {}\n"
     "    T get_or(T alt) const { return set ? v : alt; }\n"
     "    template <class U> void assign(const U &u) { v = T(u); set = true; }\n"
     "  };\n"
     "  template <class T> inline T clamp(T v, T lo, T hi) { return v < lo ? lo : (hi < v ? hi : v); }\n"
     "}\n"
     "using drv::Optional;\n"
     "struct Seven { static int value() { return 7; } };\n"
     "template <class T> struct Wrapper {\n"
     "  T inner;\n"
     "  template <class F> typename F::result apply(F f) const { return f(inner); }\n"
     "};\n"
     "struct Doubler { typedef long result; long operator()(int x) const { return 2L * x; } };\n"
     "template <int N> struct Pow2 { static const int value = 2 * Pow2<N - 1>::value; };\n"
     "template <> struct Pow2<0> { static const int value = 1; };\n"
     "template <class T, int Size = Pow2<3>::value> struct Pool { T slots[Size]; int used; Pool() : used(0) {} T *take() { return used < Size ? &slots[used++] : 0; } };\n"
     "template <class T> struct Base { T b; Base() : b(5) {} T twice() const { return b * 2; } };\n"
     "template <class T> struct Derived : Base<T> { T more() const { return this->twice() + Base<T>::b; } };\n"
     "int main() {\n"
     "  Optional<int> o; printf(\"%d\", o.get_or(3)); o.assign(4.7); printf(\" %d\\n\", o.get_or(3));\n"
     "  Optional<int, Seven> s; printf(\"%d\\n\", s.v);\n"
     "  printf(\"%d %d\\n\", drv::clamp(15, 0, 10), drv::clamp(-2, 0, 10));\n"
     "  Wrapper<int> w; w.inner = 21; printf(\"%ld\\n\", w.apply(Doubler()));\n"
     "  Pool<char> p; int n = 0; while (p.take()) ++n; printf(\"%d %d\\n\", n, (int)sizeof(Pool<short, 3>));\n"
     "  Derived<int> d; printf(\"%d\\n\", d.more());\n"
     "  return 0;\n"
     "}\n"},
};

// dot(a, b) and a + b are written in main without "app::". For a template this depends on the
// arguments: Vec2<int> is an instance of a template of app, so app is searched as well. less(f, g)
// is found in the same way, and only so, since a friend defined inside Fixed is not visible to
// ordinary lookup.
TEST(TemplatePrograms, TemplatesFoundThroughArgumentNamespacesAndPoliciesRunAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Seven pushes onto a vector of 4 keep 0, 3, 6, 9 and count 3 drops, so "4 3 18 2" with 6 and 9
  // above 4. The second row prints "4 6 11 1", then 512 * 384 / 256 = 768 and 0, "4 16", "9 5", "3
  // B" and "1 2"; its first pop is a statement of its own, which fixes the order of the two. The
  // third prints "3 4", 7, "10 0", 42, "8 12" and 15. The 12 is three shorts, 2 bytes of padding
  // and an int.
  for (const a_template_program &p : lookup_and_policy_programs)
    expect_template_program_runs_as_gpp(p.source, "", p.what);
}


// Typedefs of one name in two class instances ("iterator" of FV<int> and of FV<char>)
// stand for different types: the instances they name are different too.
const char *const same_typedef_name_program =
    "extern \"C\" int printf(const char*, ...);\n"
    "template <class T> struct FV { T d[2]; typedef T *iterator; iterator begin() { return d; } };\n"
    "template <class P> struct Box { P p; int sz() const { return (int)sizeof(*p); } };\n"
    "template <class It> int dist(It a, It b) { return (int)(b - a); }\n"
    "template <class It> void sort_(It b, It e) {\n"
    "  for (It i = b; i != e; ++i) for (It j = i + 1; j != e; ++j)\n"
    "    if (*j < *i) { typename FV<int>::iterator n = 0; (void)n; char t = (char)*i; *i = *j; *j = t; }\n"
    "}\n"
    "typedef int Int;\n"
    "int main() {\n"
    "  Box<FV<int>::iterator> a; Box<FV<char>::iterator> b; Box<FV<double>::iterator> c;\n"
    "  FV<int> fi; FV<double> fd; FV<char> fc;\n"
    "  fi.d[0] = 7; fi.d[1] = 2; fc.d[0] = 'z'; fc.d[1] = 'a';\n"
    "  sort_(fi.begin(), fi.begin() + 2); sort_(fc.begin(), fc.begin() + 2);\n"
    "  a.p = fi.begin(); b.p = fc.begin(); c.p = fd.begin();\n"
    "  printf(\"%d %d %d\\n\", a.sz(), b.sz(), c.sz());\n"
    "  printf(\"%d %d %c%c\\n\", fi.d[0], fi.d[1], fc.d[0], fc.d[1]);\n"
    "  Box<Int*> d; Box<int*> e; d.p = e.p = 0;\n"
    "  printf(\"%d %d\\n\", dist(fd.begin(), fd.begin() + 2), dist(fc.begin(), fc.begin() + 1));\n"
    "  return 0;\n"
    "}\n";

// Box<FV<int>::iterator> and Box<FV<char>::iterator> are spelled with the same last word, so
// instances told apart by the typedef's name alone would fall together. The reverse holds for
// Box<Int *> and Box<int *>: the typedef stands for int, so these are one type written in two
// ways.
TEST(TemplatePrograms, TypedefsOfOneNameInTwoInstancesNameDifferentInstances) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Prints "4 1 8", "2 7 az" and "2 1". The sizes come from the pointed-to types, so one shared
  // instance would repeat a number. The sort holds a local of type FV<int>::iterator while It may
  // be char *, which puts both typedefs into one body. This program is run once, without the
  // second pass of the helper above.
  expect_cpp_program_runs_as_gpp(same_typedef_name_program);
}

// Member classes and member class templates of class templates defined outside the class,
// and their members defined outside them: read for an instance once a complete type is
// needed.
const a_template_program member_class_outside_programs[] = {
    {"a member class with a dependent base, its members, a node class and a member class template defined outside",
     "extern \"C\" int printf(const char*, ...);\n"
     "template <class T> struct Base { T b; int bv() const { return (int)b + 100; } };\n"
     "template <class T> class Outer {\n"
     "public:\n"
     "  class Inner;\n"
     "  struct Node;\n"
     "  template <class U> struct Tm;\n"
     "};\n"
     "template <class T> class Outer<T>::Inner : public Base<T> {\n"
     "public:\n"
     "  Inner(T v) { this->b = v; }\n"
     "  void f();\n"
     "  int g() const;\n"
     "};\n"
     "template <class T> void Outer<T>::Inner::f() { printf(\"f %d\\n\", this->bv()); }\n"
     "template <class T> int Outer<T>::Inner::g() const { return (int)this->b + 1; }\n"
     "template <class T> struct Outer<T>::Node { T val; Node *next; };\n"
     "template <class T> template <class U> struct Outer<T>::Tm { T t; U u; int sum() const { return (int)t + (int)u; } };\n"
     "int main() {\n"
     "  Outer<int>::Inner i(7);\n"
     "  i.f();\n"
     "  printf(\"g %d\\n\", i.g());\n"
     "  Outer<char>::Node n1, n2; n1.val = 3; n1.next = &n2; n2.val = 4; n2.next = 0;\n"
     "  int s = 0; for (Outer<char>::Node *p = &n1; p; p = p->next) s += p->val;\n"
     "  printf(\"nodes %d\\n\", s);\n"
     "  Outer<short>::Tm<long> tm; tm.t = 5; tm.u = 6;\n"
     "  printf(\"tm %d\\n\", tm.sum());\n"
     "  return 0;\n"
     "}\n"},
    {"iterators of a fixed-size array defined outside it, with static members, a destructor and operators",
     "extern \"C\" int printf(const char*, ...);\n"
     "template <class T, int N> class Array {\n"
     "public:\n"
     "  class iterator;\n"
     "  class const_iterator;\n"
     "  typedef T value_type;\n"
     "  Array() : n(0) {}\n"
     "  void push(const T &v) { if (n < N) d[n++] = v; }\n"
     "  iterator begin();\n"
     "  iterator end();\n"
     "  const_iterator cbegin() const { return const_iterator(d); }\n"
     "  const_iterator cend() const { return const_iterator(d + n); }\n"
     "  int size() const { return n; }\n"
     "private:\n"
     "  T d[N];\n"
     "  int n;\n"
     "  static int made;\n"
     "};\n"
     "template <class T, int N> int Array<T, N>::made = 0;\n"
     "struct Helper { static int twice(int v) { return 2 * v; } };\n"
     "template <class X, int M> class Array<X, M>::iterator {\n"
     "public:\n"
     "  typedef X value_type;\n"
     "  iterator(X *p) : p(p) { ++count; }\n"
     "  ~iterator();\n"
     "  X &operator*() const { return *p; }\n"
     "  iterator &operator++() { ++p; return *this; }\n"
     "  bool operator!=(const iterator &o) const;\n"
     "  int twice() const { return Helper::twice((int)*p); }\n"
     "  static int count;\n"
     "private:\n"
     "  X *p;\n"
     "};\n"
     "template <class X, int M> int Array<X, M>::iterator::count = 0;\n"
     "template <class T, int N> Array<T, N>::iterator::~iterator() { }\n"
     "template <class T, int N> bool Array<T, N>::iterator::operator!=(const iterator &o) const { return p != o.p; }\n"
     "template <class T, int N> typename Array<T, N>::iterator Array<T, N>::begin() { return iterator(d); }\n"
     "template <class T, int N> typename Array<T, N>::iterator Array<T, N>::end() { return iterator(d + n); }\n"
     "template <class T, int N> class Array<T, N>::const_iterator {\n"
     "  const T *p;\n"
     "public:\n"
     "  explicit const_iterator(const T *q) : p(q) {}\n"
     "  const T &operator*() const { return *p; }\n"
     "  const_iterator &operator++() { ++p; return *this; }\n"
     "  bool operator!=(const const_iterator &o) const { return p != o.p; }\n"
     "};\n"
     "template <class C> typename C::value_type total(const C &c) {\n"
     "  typename C::value_type s = 0;\n"
     "  for (typename C::const_iterator i = c.cbegin(); i != c.cend(); ++i) s += *i;\n"
     "  return s;\n"
     "}\n"
     "int main() {\n"
     "  Array<int, 8> a;\n"
     "  for (int i = 1; i <= 5; ++i) a.push(i * 3);\n"
     "  int s = 0;\n"
     "  for (Array<int, 8>::iterator it = a.begin(); it != a.end(); ++it) s += *it;\n"
     "  Array<int, 8>::iterator f = a.begin();\n"
     "  printf(\"sum %d first %d twice %d count %d\\n\", s, *f, f.twice(), Array<int, 8>::iterator::count);\n"
     "  Array<short, 4> b; b.push(7); b.push(9);\n"
     "  printf(\"total %d %d\\n\", total(a), (int)total(b));\n"
     "  return 0;\n"
     "}\n"},
    {"member classes defined after an instance exists, nested deeper, with member templates, and of a partial specialization",
     "extern \"C\" int printf(const char*, ...);\n"
     "template <class T> struct Outer {\n"
     "  struct Inner;\n"
     "  struct Deep;\n"
     "  Outer(T v) : v(v) {}\n"
     "  T v;\n"
     "  int use() const;\n"
     "};\n"
     "// Instantiated before Inner is defined.\n"
     "Outer<int> early(5);\n"
     "template <class T> struct Outer<T>::Inner {\n"
     "  struct Deeper;\n"
     "  Inner(T a) : a(a) { ++made; }\n"
     "  T a;\n"
     "  int get() const { return (int)a + 1; }\n"
     "  template <class U> U as() const { return U(a) + U(1); }\n"
     "  static int made;\n"
     "};\n"
     "template <class T> int Outer<T>::Inner::made = 0;\n"
     "template <class T> struct Outer<T>::Inner::Deeper { T z; int zz() const { return (int)z * 10; } };\n"
     "template <class T> int Outer<T>::use() const { Inner i(v); typename Inner::Deeper d; d.z = v; return i.get() + d.zz(); }\n"
     "template <class T> struct Outer<T *> {\n"
     "  struct Node;\n"
     "  int count() const;\n"
     "};\n"
     "template <class T> struct Outer<T *>::Node { T *p; Node *next; };\n"
     "template <class T> int Outer<T *>::count() const { Node a, b; a.next = &b; b.next = 0; int n = 0; for (Node *q = &a; q; q = q->next) ++n; return n; }\n"
     "int main() {\n"
     "  Outer<int>::Inner i(41);\n"
     "  int got = i.get(), used = early.use();\n"
     "  printf(\"%d %d %d\\n\", got, used, Outer<int>::Inner::made);\n"
     "  printf(\"%g\\n\", i.as<double>());\n"
     "  Outer<char>::Inner c('a');\n"
     "  printf(\"%d %d\\n\", c.get(), Outer<char>::Inner::made);\n"
     "  Outer<int *> op;\n"
     "  printf(\"%d\\n\", op.count());\n"
     "  return 0;\n"
     "}\n"},
    {"members of member class templates defined outside them",
     "extern \"C\" int printf(const char*, ...);\n"
     "template <class T> struct Outer {\n"
     "  template <class U> struct Tm;\n"
     "  template <class U> struct In { U u; int get() const; };\n"
     "};\n"
     "template <class T> template <class V> struct Outer<T>::Tm {\n"
     "  T t; V u;\n"
     "  int sum() const;\n"
     "};\n"
     "template <class T> template <class U> int Outer<T>::Tm<U>::sum() const { return (int)t + (int)u; }\n"
     "template <class T> template <class U> int Outer<T>::In<U>::get() const { return (int)u * (int)sizeof(T); }\n"
     "int main() {\n"
     "  Outer<short>::Tm<long> tm; tm.t = 5; tm.u = 6;\n"
     "  Outer<double>::In<int> in; in.u = 3;\n"
     "  printf(\"tm %d %d\\n\", tm.sum(), in.get());\n"
     "  return 0;\n"
     "}\n"},
};

// Until the outside definition is reached, Inner is only a declared name in each instance. The row
// with "early" makes Outer<int> an object before Inner is defined at all; this is allowed because
// nothing has asked for its size yet, and the later definition must still serve that existing
// instance.
TEST(TemplatePrograms, MemberClassesDefinedOutsideTheirTemplatesRunAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The first row prints "f 107", "g 8", "nodes 7" and "tm 11". The third prints "42 56 2": use()
  // builds a second Inner from 5 and adds 6 and 50, so made is 2. got and used are stored before
  // the printf, since the order of its arguments could otherwise decide whether made is read as 1
  // or 2. It goes on with 42, "98 1" and 2. The last row prints "tm 11 24".
  for (const a_template_program &p : member_class_outside_programs) {
    // The iterator row counts constructions from a pointer: one begin(), six calls of end() for
    // five elements, and one more begin() for f, so "sum 45 first 3 twice 6 count 8". Copies are
    // not counted, which keeps the number the same whether or not a compiler leaves copies out.
    // The line after it is "total 45 16".
    expect_cpp_program_runs_as_gpp(p.source, "", p.what);
    // Nested names have no counterpart in C, so the second route must give A's and B's Inner names
    // of their own; two member classes that share one would collide here.
    expect_cpp_c_text_runs_as_gpp(p.source, "", p.what);
  }
}

// Member classes reached through a namespace's name, explicit specializations of member
// classes, member function templates of member class templates defined outside, and
// friends that name one template or one instance.
const a_template_program member_class_leftover_programs[] = {
    {"a member class and members defined outside through the namespace's name",
     "extern \"C\" int printf(const char*, ...);\n"
     "namespace hw {\n"
     "template <class T> struct Outer { struct Inner; int f(); static int s; T o; };\n"
     "}\n"
     "template <class T> struct hw::Outer<T>::Inner { T x; int twice() const; };\n"
     "template <class T> int hw::Outer<T>::Inner::twice() const { return (int)x * 2; }\n"
     "template <class T> int hw::Outer<T>::f() { return sizeof(T) + s; }\n"
     "template <class T> int ::hw::Outer<T>::s = 4;\n"
     "int main() {\n"
     "  hw::Outer<int>::Inner i; i.x = 21; hw::Outer<char> o;\n"
     "  printf(\"%d %d %d\\n\", i.twice(), o.f(), hw::Outer<short>::s);\n"
     "  return 0;\n"
     "}\n"},
    {"explicit specializations of member classes defined in the class and outside it",
     "extern \"C\" int printf(const char*, ...);\n"
     "namespace hw {\n"
     "template <class T> struct Port {\n"
     "  struct Reg;\n"
     "  struct Mask { T bits; int width() const { return sizeof(T) * 8; } };\n"
     "  T shadow;\n"
     "  int id() const { return 1; }\n"
     "};\n"
     "template <class T> struct Port<T>::Reg { T value; int kind() const { return 10; } };\n"
     "template <> struct Port<char>::Reg { long wide; int kind() const; };\n"
     "template <> struct Port<short>::Mask { int bits; int width() const { return 99 + id(); } int id() const { return 100; } };\n"
     "}\n"
     "int hw::Port<char>::Reg::kind() const { return 20 + (int)wide; }\n"
     "int main() {\n"
     "  hw::Port<int>::Reg a; hw::Port<char>::Reg b; b.wide = 5;\n"
     "  hw::Port<short>::Mask m; hw::Port<int>::Mask n; hw::Port<short> ps; ps.shadow = 3;\n"
     "  printf(\"%d %d %d %d %d %d\\n\", a.kind(), b.kind(), m.width(), n.width(), ps.id(), (int)sizeof(b));\n"
     "  return 0;\n"
     "}\n"},
    {"member function templates of a member class template defined outside (three headers)",
     "extern \"C\" int printf(const char*, ...);\n"
     "template <class T> struct Outer {\n"
     "  T base;\n"
     "  template <class U> struct Tm { U u; template <class V> int f(V v); template <class V> V pick(V a, V b) const; };\n"
     "};\n"
     "template <class T> template <class U> template <class V> int Outer<T>::Tm<U>::f(V v) {\n"
     "  return sizeof(T) * 100 + sizeof(U) * 10 + sizeof(V) + (int)v + (int)u;\n"
     "}\n"
     "template <class T> template <class U> template <class V> V Outer<T>::Tm<U>::pick(V a, V b) const {\n"
     "  return sizeof(T) > sizeof(U) ? a : b;\n"
     "}\n"
     "int main() {\n"
     "  Outer<char>::Tm<short> t; t.u = 3; Outer<int>::Tm<char> w; w.u = 1;\n"
     "  printf(\"%d %d %d %d\\n\", t.f(10L), t.f('a'), w.f((short)2), (int)w.pick(5, 6) + (int)t.pick(7L, 8L));\n"
     "  return 0;\n"
     "}\n"},
    {"members of a partial specialization whose qualifier holds a literal (\"A<T, 3>::\")",
     "extern \"C\" int printf(const char*, ...);\n"
     "template <class T, int N> struct A { struct In; int f(); };\n"
     "template <class T> struct A<T, 3> { struct In; int f(); static int s; };\n"
     "template <class T> int A<T, 3>::f() { return 30 + sizeof(T); }\n"
     "template <class T> int A<T, 3>::s = 3;\n"
     "template <class T> struct A<T, 3>::In { T x; int g() const { return 3; } };\n"
     "template <class T, int N> int A<T, N>::f() { return N; }\n"
     "template <class T, int N> struct A<T, N>::In { T x; int g() const { return N; } };\n"
     "int main() { A<char, 3> a; A<int, 5> b; A<char, 3>::In i; A<int, 5>::In j;\n"
     "  printf(\"%d %d %d %d %d\\n\", a.f(), b.f(), i.g(), j.g(), A<short, 3>::s); return 0; }\n"},
    {"friends naming instances and templates of the class's namespace",
     "extern \"C\" int printf(const char*, ...);\n"
     "namespace dev {\n"
     "template <class T> class Reg;\n"
     "template <class T> int peek(const Reg<T> &r);\n"
     "template <class T> int poke(T v, const Reg<T> &r);\n"
     "template <class T> class Reg {\n"
     "  T raw;\n"
     "public:\n"
     "  explicit Reg(T v) : raw(v) {}\n"
     "  friend int peek<>(const Reg<T> &r);\n"
     "  friend int poke<T>(T v, const Reg<T> &r);\n"
     "  template <class U> friend class Access;\n"
     "};\n"
     "template <class T> int peek(const Reg<T> &r) { return (int)r.raw; }\n"
     "template <class T> int poke(T v, const Reg<T> &r) { return (int)v + (int)r.raw; }\n"
     "template <class U> struct Access { static U get(const Reg<U> &r) { return r.raw; } };\n"
     "class Latch;\ntemplate <class T> int f(T t, const Latch &l);\n"
     "class Latch { int state; public: Latch() : state(9) {} friend int f<int>(int, const Latch &); };\n"
     "}\n"
     "namespace dev { template <class T> int f(T t, const Latch &l) { return t + l.state; } }\n"
     "int main() {\n"
     "  dev::Reg<char> c(2); dev::Reg<short> s(3); dev::Latch l;\n"
     "  printf(\"%d %d %d %d %d\\n\", peek(c), peek(s), poke('a', c), dev::Access<short>::get(s), dev::f(1, l));\n"
     "  return 0;\n"
     "}\n"},
};

// The specialized Port<short>::Mask defines an id() of its own beside the one in Port, and width()
// has to call the one in its own class. Port<char>::Reg has a single member the general Reg does
// not have, and its function is defined outside the namespace altogether, with no "template <>"
// since it belongs to a complete, ordinary class.
TEST(TemplatePrograms, NamespaceQualifiedMemberClassesSpecializationsAndFriendsRunAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Row by row: "42 5 4"; "10 25 199 32 1" and the size of a long; then the sums built from sizes,
  // where f('a') is 100 + 20 + 1 + 97 + 3 = 221 and f((short)2) is 400 + 10 + 2 + 2 + 1 = 415,
  // ending with 5 + 8 = 13. The weights 100, 10 and 1 show which of the three parameters was mixed
  // up. The literal row prints "31 5 3 5 3".
  for (const a_template_program &p : member_class_leftover_programs) {
    // The friends row prints "2 3 99 3 10". "friend int peek<>(...)" names one instance of a
    // template declared before, so that declaration has to come first; without the "<>" it would
    // declare a plain function that is defined nowhere, and the private member would stay closed
    // to the template.
    expect_cpp_program_runs_as_gpp(p.source, "", p.what);
    // The same row again through the C text, where access rules no longer exist but each friend
    // instance still needs a definition under the name its callers use.
    expect_cpp_c_text_runs_as_gpp(p.source, "", p.what);
  }
}

// In Microsoft mode a function template's declaration modifiers are read with it (g++ is
// given no "__declspec").
TEST(TemplatePrograms, DeclspecModifiersOnFunctionTemplatesRunAsGppBuildInMicrosoftMode) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // g++ defines __GNUG__, so there the macro removes "__declspec(...)" and both compilers see the
  // same templates. The modifier stands once before the result type of a function template and
  // once on a member inside a class template, two places with different readers. The values are 6
  // and 4.
  const char *const program =
      "extern \"C\" int printf(const char*, ...);\n"
      "#ifdef __GNUG__\n#define __declspec(x)\n#endif\n"
      "template <class T> __declspec(noinline) T twice(T v) { return v + v; }\n"
      "template <class T> struct Box { __declspec(noinline) T get() const { return v; } T v; };\n"
      "int main() { Box<int> b; b.v = 4; printf(\"%d %d\\n\", twice(3), b.get()); return 0; }\n";
  // The option carries a leading space because it is joined to the other words of the command.
  // Without this mode the source would not be read as written, since the keyword belongs to it.
  expect_cpp_program_runs_as_gpp(program, " --microsoft");
}

// A unit that explicitly instantiates a class (or, in mode "all", only uses it) defines
// the members of its member classes defined outside the class; another unit calls them.
TEST(TemplatePrograms, ExplicitInstantiationsAndModeAllDefineMemberClassesDefinedOutside) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Both units include these declarations and no bodies, so main.cpp cannot make the functions for
  // itself and has to leave them to the linker. In is only declared inside Outer and defined
  // outside it, while Plain is defined in place; the two reach their bodies by different paths.
  const std::string header =
      "template <class T> struct Outer { struct In; struct Plain { int g() const; }; T o; };\n"
      "template <class T> struct Outer<T>::In { T x; int f() const; };\n";
  // Expected output is "9 12": f adds 5 to 4 and g is three times the size of int. The file name
  // in the #include has to match the one given to the unit list below.
  const std::string main_unit =
      "extern \"C\" int printf(const char*, ...);\n#include \"outer.h\"\n"
      "int main() { Outer<int>::In in; in.x = 4; Outer<int>::Plain p;\n"
      "  printf(\"%d %d\\n\", in.f(), p.g()); return 0; }\n";
  // Kept apart from the header so that only the library unit sees the bodies. Both cases below
  // append their own last lines to this text.
  const std::string definitions =
      "#include \"outer.h\"\n"
      "template <class T> int Outer<T>::In::f() const { return (int)x + 5; }\n"
      "template <class T> int Outer<T>::Plain::g() const { return sizeof(T) * 3; }\n";
  // The directive names only Outer<int>, yet In::f and Plain::g are what main needs: instantiating
  // a class explicitly covers its member classes too. If they were left out, the programs would
  // fail to link and not print a wrong number.
  expect_cpp_units_run_as_gpp({{"main.cpp", main_unit}, {"outer.h", header},
                               {"lib.cpp", definitions + "template class Outer<int>;\n"}},
                              "", "an explicit instantiation");
  // Mode "all": the unit only uses the instance (g++ is given the directive).
  expect_cpp_units_run_as_gpp({{"main.cpp", main_unit}, {"outer.h", header},
                               {"lib.cpp", definitions + "#ifdef __GNUG__\ntemplate class Outer<int>;\n#endif\n"
                                                         "int use() { Outer<int> o; o.o = 1; return o.o; }\n"}},
                              " --instantiate all", "mode \"all\"");
}

// Directives naming a member class of an instance ("template struct Outer<int>::In;") or an
// instance of a member function template ("template int Outer<int>::pick(long);", with or
// without its arguments, one of a set with a plain overload) define them in one unit; another unit,
// which sees only the declarations, calls them.
TEST(TemplatePrograms, DirectivesNamingMemberClassesAndMemberTemplateInstancesDefineThem) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // over has a plain version and a template one with the same parameter list for int, so a
  // directive for "over<double>" has to pick the template and leave the plain function alone. Deep
  // is two levels down, to show how far a directive for In reaches.
  const std::string header =
      "template <class T> struct Outer {\n"
      "  struct In { T x; int f() const; int g() const; struct Deep { int d() const; }; };\n"
      "  template <class U> int pick(U u) const;\n"
      "  int over(int) const;\n"
      "  template <class U> int over(U) const;\n"
      "};\n";
  // pick is called with a long and with a char, which are exactly the two instances that the
  // library unit instantiates. A call with another type would add an instance that neither unit
  // defines.
  const std::string main_unit =
      "extern \"C\" int printf(const char*, ...);\n#include \"outer.h\"\n"
      "int main() { Outer<int>::In in; in.x = 4; Outer<int>::In::Deep dp; Outer<int> o;\n"
      "  printf(\"%d %d %d %d %d %d\\n\", in.f(), in.g(), dp.d(), o.pick(7L), o.pick('a'), o.over(2.0));\n"
      "  return 0; }\n";
  // The four directives cover the calls in main: In brings f, g and also Deep::d with it;
  // pick(long) leaves its argument to be deduced from the parameter type, and pick<char> states
  // it. Each repeats the "const" of the member, which is part of the function's type and without
  // which no member would match.
  const std::string definitions =
      "#include \"outer.h\"\n"
      "template <class T> int Outer<T>::In::f() const { return (int)x + 5; }\n"
      "template <class T> int Outer<T>::In::g() const { return sizeof(T) * 3; }\n"
      "template <class T> int Outer<T>::In::Deep::d() const { return 11; }\n"
      "template <class T> template <class U> int Outer<T>::pick(U u) const { return (int)u * 2; }\n"
      "template <class T> int Outer<T>::over(int v) const { return v + 100; }\n"
      "template <class T> template <class U> int Outer<T>::over(U v) const { return (int)v + 200; }\n"
      "template struct Outer<int>::In;\n"
      "template int Outer<int>::pick(long) const;\n"
      "template int Outer<int>::pick<char>(char) const;\n"
      "template int Outer<int>::over<double>(double) const;\n";
  // Prints "9 12 11 14 194 202": 'a' is 97, doubled to 194, and over(2.0) adds 200 in the template
  // where the plain version would have added 100.
  expect_cpp_units_run_as_gpp({{"main.cpp", main_unit}, {"outer.h", header}, {"lib.cpp", definitions}},
                              "", "member classes and member template instances");
}

// An embedded user's templates: a ring buffer with a compile-time size check, traits and
// recursive constants, CRTP drivers, locking policies, dependent base members through
// "this->", a friend function template instance and a friend class template.
const char *const embedded_template_program =
    "extern \"C\" int printf(const char*, ...);\n"
    "template <bool> struct StaticCheck;\n"
    "template <> struct StaticCheck<true> { enum { ok = 1 }; };\n"
    "#define STATIC_CHECK(e, n) typedef char n[StaticCheck<(e)>::ok]\n"
    "template <class T> struct IsPointer { enum { value = 0 }; };\n"
    "template <class T> struct IsPointer<T *> { enum { value = 1 }; };\n"
    "template <class A, class B> struct Same { enum { value = 0 }; };\n"
    "template <class A> struct Same<A, A> { enum { value = 1 }; };\n"
    "template <unsigned N> struct Log2 { enum { value = 1 + Log2<N / 2>::value }; };\n"
    "template <> struct Log2<1> { enum { value = 0 }; };\n"
    "template <unsigned long V, int B> struct Bits { static const unsigned long mask = ((1UL << B) - 1) << V; };\n"
    "STATIC_CHECK(sizeof(int) == 4, int_is_32);\n"
    "STATIC_CHECK(Log2<1024>::value == 10, log_ok);\n"
    "template <class T, unsigned N> class RingBuffer {\n"
    "  STATIC_CHECK((N & (N - 1)) == 0, size_is_power_of_two);\n"
    "public:\n"
    "  typedef T value_type;\n"
    "  typedef unsigned size_type;\n"
    "  RingBuffer() : head(0), tail(0) {}\n"
    "  bool push(const T &v) { if (full()) return false; buf[head++ & (N - 1)] = v; return true; }\n"
    "  bool pop(T &v) { if (empty()) return false; v = buf[tail++ & (N - 1)]; return true; }\n"
    "  bool empty() const { return head == tail; }\n"
    "  bool full() const { return head - tail == N; }\n"
    "  size_type size() const { return head - tail; }\n"
    "  static size_type capacity() { return N; }\n"
    "  template <class F> void for_each(F f) const { for (size_type i = tail; i != head; ++i) f(buf[i & (N - 1)]); }\n"
    "private:\n"
    "  T buf[N];\n"
    "  size_type head, tail;\n"
    "};\n"
    "struct Printer { void operator()(int v) const { printf(\"<%d>\", v); } };\n"
    "template <class Derived> struct Device {\n"
    "  int init() { return static_cast<Derived *>(this)->do_init() + 1; }\n"
    "  const char *name() const { return static_cast<const Derived *>(this)->id(); }\n"
    "};\n"
    "struct Uart : Device<Uart> { int do_init() { return 10; } const char *id() const { return \"uart\"; } };\n"
    "struct Spi : Device<Spi> { int do_init() { return 20; } const char *id() const { return \"spi\"; } };\n"
    "template <class D> int bring_up(Device<D> &d) { return d.init(); }\n"
    "struct LockNone { static void lock() {} static void unlock() {} };\n"
    "struct LockCount { static int n; static void lock() { ++n; } static void unlock() { ++n; } };\n"
    "int LockCount::n = 0;\n"
    "template <class T, class Lock = LockNone> class Guarded {\n"
    "  T v;\n"
    "public:\n"
    "  Guarded(T x) : v(x) {}\n"
    "  T get() const { Lock::lock(); T r = v; Lock::unlock(); return r; }\n"
    "  void set(T x) { Lock::lock(); v = x; Lock::unlock(); }\n"
    "};\n"
    "template <class T> class Base {\n"
    "protected:\n"
    "  T stored;\n"
    "  int hits;\n"
    "  void touch() { ++hits; }\n"
    "public:\n"
    "  Base() : stored(), hits(0) {}\n"
    "  typedef T value_type;\n"
    "};\n"
    "template <class T> class Counter : public Base<T> {\n"
    "public:\n"
    "  typedef typename Base<T>::value_type value_type;\n"
    "  void add(value_type v) { this->stored += v; this->touch(); }\n"
    "  value_type total() const { return this->stored; }\n"
    "  int count() const { return this->hits; }\n"
    "};\n"
    "template <class T> class Box;\n"
    "template <class T> int peek(const Box<T> &b);\n"
    "template <class T> class Box {\n"
    "  T secret;\n"
    "public:\n"
    "  explicit Box(T s) : secret(s) {}\n"
    "  friend int peek<>(const Box<T> &b);\n"
    "  template <class U> friend class Opener;\n"
    "};\n"
    "template <class T> int peek(const Box<T> &b) { return (int)b.secret; }\n"
    "template <class U> class Opener { public: template <class T> static T open(const Box<T> &b) { return b.secret; } };\n"
    "int main() {\n"
    "  RingBuffer<int, 8> rb;\n"
    "  for (int i = 0; i < 10; ++i) rb.push(i * i);\n"
    "  int v; rb.pop(v);\n"
    "  printf(\"ring size %u full %d first %d cap %u\\n\", rb.size(), (int)rb.full(), v, RingBuffer<int, 8>::capacity());\n"
    "  rb.for_each(Printer()); printf(\"\\n\");\n"
    "  printf(\"traits %d %d %d %d log %d mask %lx\\n\", (int)IsPointer<int *>::value, (int)IsPointer<int>::value,\n"
    "         (int)Same<int, int>::value, (int)Same<int, long>::value, (int)Log2<256>::value, Bits<4, 3>::mask);\n"
    "  Uart u; Spi s;\n"
    "  printf(\"crtp %d %d %s %s\\n\", bring_up(u), bring_up(s), u.name(), s.name());\n"
    "  Guarded<int> g1(3); Guarded<long, LockCount> g2(4L);\n"
    "  g1.set(g1.get() + 1); g2.set(g2.get() * 2);\n"
    "  int v1 = g1.get(); long v2 = g2.get();\n"
    "  printf(\"policy %d %ld locks %d\\n\", v1, v2, LockCount::n);\n"
    "  Counter<short> c; c.add(3); c.add(4);\n"
    "  printf(\"counter %d %d\\n\", (int)c.total(), c.count());\n"
    "  Box<char> b('A');\n"
    "  printf(\"friends %d %c\\n\", peek(b), Opener<void>::open(b));\n"
    "  return 0;\n"
    "}\n";

// STATIC_CHECK makes a typedef whose array bound asks StaticCheck<...> for "ok". Only the
// specialization for true is defined, so a false condition stops the build; inside RingBuffer the
// check is repeated for each instance. The power of two is needed because positions are cut down
// with "& (N - 1)", which equals "% N" only then. head and tail run on unreduced, and their
// difference is the number of elements.
TEST(TemplatePrograms, RingBufferTraitsCrtpPoliciesAndTemplateFriendsRunAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Eight of ten pushes fit, and one element is popped: "ring size 7 full 0 first 0 cap 8", then
  // <1> to <49>. The traits line ends in "log 8 mask 70", (2^3 - 1) shifted by 4. The drivers give
  // 11 and 21. g2 calls get, set and get, each locking and unlocking, so LockCount ends at 6; v1
  // and v2 are read beforehand to settle that count before the printf. The last lines are "counter
  // 7 2" and "friends 65 A".
  expect_cpp_program_runs_as_gpp(embedded_template_program);
  // In C the statics, policies and base classes become plain functions and structures, so here the
  // instances for LockNone and LockCount must still come out as two separate sets.
  expect_cpp_c_text_runs_as_gpp(embedded_template_program);
}

// Templates an embedded user writes whose instances the C text must name too: arguments
// that are addresses and pointers to members.
const a_template_program embedded_library_programs[] = {
    {"traits over iterators and arrays, a nested member class template, member templates defined outside, recursive constants and type lists",
     "extern \"C\" int printf(const char*, ...);\n"
     "template <class T> struct remove_const { typedef T type; };\n"
     "template <class T> struct remove_const<const T> { typedef T type; };\n"
     "template <class It> struct iterator_traits { typedef typename It::value_type value_type; };\n"
     "template <class T> struct iterator_traits<T *> { typedef T value_type; };\n"
     "template <class T> struct iterator_traits<const T *> { typedef T value_type; };\n"
     "template <class It> typename iterator_traits<It>::value_type sum(It b, It e) {\n"
     "  typename iterator_traits<It>::value_type s = typename iterator_traits<It>::value_type();\n"
     "  for (; b != e; ++b) s += *b;\n"
     "  return s;\n"
     "}\n"
     "template <class T, unsigned N> unsigned count_of(T (&)[N]) { return N; }\n"
     "template <class T, unsigned N> struct Matrix {\n"
     "  T m[N][N];\n"
     "  template <class U> struct Row {\n"
     "    const T *p;\n"
     "    U scale;\n"
     "    U dot(const T *v) const { U r = U(); for (unsigned i = 0; i < N; ++i) r += U(p[i]) * U(v[i]) * scale; return r; }\n"
     "  };\n"
     "  Row<long> row(unsigned i, long s) const { Row<long> r; r.p = m[i]; r.scale = s; return r; }\n"
     "  template <class F> void apply(F f) { for (unsigned i = 0; i < N; ++i) for (unsigned j = 0; j < N; ++j) m[i][j] = f(i, j); }\n"
     "  T trace() const { return trace_from<0>(); }\n"
     "  template <unsigned K> T trace_from() const { return K < N ? m[K % N][K % N] + next<K>() : T(); }\n"
     "  template <unsigned K> T next() const;\n"
     "};\n"
     "template <class T, unsigned N> template <unsigned K> T Matrix<T, N>::next() const { return K + 1 < N ? trace_from<(K + 1 < N ? K + 1 : K)>() * (K + 1 < N) : T(); }\n"
     "int ident(unsigned i, unsigned j) { return i == j ? int(i + 1) : int(i + j); }\n"
     "template <int N> struct Fib { static const int value = Fib<N - 1>::value + Fib<N - 2>::value; };\n"
     "template <> struct Fib<1> { static const int value = 1; };\n"
     "template <> struct Fib<0> { static const int value = 0; };\n"
     "template <class T, class U> struct Pair { T first; U second; Pair(T a, U b) : first(a), second(b) {} };\n"
     "template <class T, class U> Pair<T, U> make_pair(T a, U b) { return Pair<T, U>(a, b); }\n"
     "template <class List> struct Length;\n"
     "struct Nil {};\n"
     "template <class H, class T> struct Cons { typedef H head; typedef T tail; };\n"
     "template <> struct Length<Nil> { enum { value = 0 }; };\n"
     "template <class H, class T> struct Length<Cons<H, T> > { enum { value = 1 + Length<T>::value }; };\n"
     "int main() {\n"
     "  const short a[] = {1, 2, 3, 4};\n"
     "  remove_const<const int>::type x = 5; x += 1;\n"
     "  printf(\"sum %d count %u x %d\\n\", (int)sum(a, a + count_of(a)), count_of(a), x);\n"
     "  Matrix<int, 3> mx; mx.apply(ident);\n"
     "  int v[3] = {1, 1, 1};\n"
     "  printf(\"dot %ld trace %d\\n\", mx.row(1, 2).dot(v), mx.trace());\n"
     "  printf(\"fib %d\\n\", Fib<12>::value);\n"
     "  Pair<char, double> p = make_pair('z', 2.5);\n"
     "  printf(\"pair %c %g len %d\\n\", p.first, p.second, (int)Length<Cons<int, Cons<char, Cons<long, Nil> > > >::value);\n"
     "  return 0;\n"
     "}\n"},
    {"an intrusive list over a pointer to member, rebind through \"::template\", template template parameters, enums and static arrays of instances, conversion templates",
     "extern \"C\" int printf(const char*, ...);\n"
     "struct Node { int v; Node *next; };\n"
     "template <class T, T *T::*Next> class IntrusiveList {\n"
     "  T *head;\n"
     "public:\n"
     "  IntrusiveList() : head(0) {}\n"
     "  void push(T &n) { n.*Next = head; head = &n; }\n"
     "  int size() const { int c = 0; for (T *p = head; p; p = p->*Next) ++c; return c; }\n"
     "  template <class F> int fold(F f, int init) const { for (T *p = head; p; p = p->*Next) init = f(init, *p); return init; }\n"
     "};\n"
     "int add_v(int a, const Node &n) { return a + n.v; }\n"
     "template <class T> struct Alloc {\n"
     "  template <class U> struct rebind { typedef Alloc<U> other; };\n"
     "  static unsigned size() { return sizeof(T); }\n"
     "};\n"
     "template <class T, class A = Alloc<T> > struct Holder {\n"
     "  typedef typename A::template rebind<double>::other dalloc;\n"
     "  static unsigned sizes() { return A::size() * 100 + dalloc::size(); }\n"
     "};\n"
     "template <template <class> class Tr, class T> struct Apply { typedef typename Tr<T>::type type; };\n"
     "template <class T> struct AddPtr { typedef T *type; };\n"
     "template <class T> class Reg {\n"
     "public:\n"
     "  enum Mode { Off, On, Auto };\n"
     "  typedef T word;\n"
     "  static const word reset = 0;\n"
     "  static word table[4];\n"
     "  explicit Reg(Mode m = Off) : mode(m), val(reset) {}\n"
     "  Reg &set(word w) { val = w; return *this; }\n"
     "  Reg &bits(word w) { val |= w; return *this; }\n"
     "  const word &get() const { return val; }\n"
     "  Mode mode;\n"
     "private:\n"
     "  word val;\n"
     "};\n"
     "template <class T> typename Reg<T>::word Reg<T>::table[4] = {1, 2, 4, 8};\n"
     "template <class T> const T &max_of(const T &a, const T &b) { return a < b ? b : a; }\n"
     "template <class T> T max_of(const T *p, unsigned n) { T m = p[0]; for (unsigned i = 1; i < n; ++i) m = max_of(m, p[i]); return m; }\n"
     "template <class T> struct Wrap {\n"
     "  T v;\n"
     "  template <class U> operator U() const { return U(v) + U(1); }\n"
     "};\n"
     "int main() {\n"
     "  Node a = {3, 0}, b = {4, 0}, c = {5, 0};\n"
     "  IntrusiveList<Node, &Node::next> l; l.push(a); l.push(b); l.push(c);\n"
     "  printf(\"list %d %d\\n\", l.size(), l.fold(add_v, 0));\n"
     "  printf(\"alloc %u\\n\", Holder<short>::sizes());\n"
     "  Apply<AddPtr, int>::type p = &a.v;\n"
     "  printf(\"apply %d\\n\", *p);\n"
     "  Reg<unsigned char> r(Reg<unsigned char>::On);\n"
     "  r.set(1).bits(4).bits(Reg<unsigned char>::table[3]);\n"
     "  printf(\"reg %d mode %d tab %d\\n\", r.get(), (int)r.mode, Reg<unsigned char>::table[2]);\n"
     "  int xs[5] = {4, 9, 2, 7, 1};\n"
     "  printf(\"max %d %d\\n\", max_of(xs, 5), max_of(3, 8));\n"
     "  Wrap<int> w; w.v = 41;\n"
     "  long lw = w; double dw = w;\n"
     "  printf(\"conv %ld %g\\n\", lw, dw);\n"
     "  return 0;\n"
     "}\n"},
    {"instances over addresses of objects, arrays and functions",
     "extern \"C\" int printf(const char*, ...);\n"
     "int gpio = 7;\n"
     "volatile unsigned char port[4] = {1, 2, 3, 4};\n"
     "template <int *P> struct Pin { int read() const { return *P; } void write(int v) { *P = v; } };\n"
     "template <volatile unsigned char (&R)[4], int N> struct Bit { static int get() { return R[N]; } };\n"
     "void hook() { printf(\"hook\\n\"); }\n"
     "template <void (*F)()> struct Callback { static void fire() { F(); } };\n"
     "int main() {\n"
     "  Pin<&gpio> p; p.write(p.read() + 1);\n"
     "  printf(\"%d %d\\n\", gpio, Bit<port, 2>::get());\n"
     "  Callback<hook>::fire();\n"
     "  return 0;\n"
     "}\n"},
};

// Matrix::trace recurses at compile time without a specialization to stop it. next<K> asks for
// trace_from with K + 1 only while that is below N and with K itself otherwise, so the chain of
// new instances ends at K = 2 for a 3 by 3 matrix; the run-time condition alone would not keep
// further ones from being made. The diagonal 1, 2, 3 gives 6.
TEST(TemplatePrograms, TraitsIntrusiveListsAndAddressArgumentsRunAsGppBuildThroughBothRoutes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The first row prints "sum 10 count 4 x 6", "dot 12 trace 6" with row 1 holding 1, 2, 3 and a
  // scale of 2, "fib 144" and "pair z 2.5 len 3". iterator_traits has a version for const T * so
  // that the running sum over a const array has a type that can be assigned to.
  for (const a_template_program &p : embedded_library_programs) {
    // The second row prints "list 3 12", "alloc 208" as 2 * 100 + 8, "apply 3", "reg 13 mode 1 tab
    // 4" from 1 | 4 | 8, "max 9 8" and "conv 42 42". Reg's setters return a reference, so the
    // chained calls all change the same object. The third row prints "8 3" and "hook".
    expect_cpp_program_runs_as_gpp(p.source, "", p.what);
    // An address or member pointer given as an argument is part of an instance's identity, so the
    // C names of such instances must differ when just the address does. This run compiles those
    // names.
    expect_cpp_c_text_runs_as_gpp(p.source, "", p.what);
  }
}

// Member function templates of a class template declared in a namespace see the
// namespace's names in their declarations and bodies (plain classes, other templates,
// static and non-static members, a member class template's own).
const char *const namespace_member_template_program = R"(extern "C" int printf(const char *, ...);
namespace hw {
struct Pt { int v; };
template <class X> struct Reg { X v; };
const int bias = 3;
template <class U> struct Holder {
  U tag;
  template <class T> T get(const Reg<T> &r) const { return r.v + bias; }
  template <class T> static T sum(const Pt &p, T k) { return p.v + k; }
  template <class V> struct Inner { template <class T> T scaled(const Reg<T> &r) { return r.v * bias; } };
};
}
int main() {
  hw::Reg<int> r; r.v = 5; hw::Pt p; p.v = 7;
  hw::Holder<char> h; hw::Holder<char>::Inner<long> in;
  printf("%d %d %d\n", h.get(r), hw::Holder<short>::sum(p, 2), in.scaled(r));
  return 0;
}
)";

// Member templates defined outside the class: through the namespace's name from outside it,
// inside the namespace, and of a plain member class of the template.
const char *const outside_member_template_program = R"(extern "C" int printf(const char *, ...);
namespace a { namespace b {
  struct Cfg { int k; };
  template <class U> struct Holder {
    U base;
    template <class T> T scaled(const T &t) const;
    template <class T> static T pick(const Cfg &c, T x);
    struct In { int off; template <class T> T twice(T v); };
  };
  template <class U> template <class T> T Holder<U>::scaled(const T &t) const { return static_cast<T>(t * base); }
} }
template <class U> template <class T> T a::b::Holder<U>::pick(const Cfg &c, T x) { return x + c.k; }
namespace a { namespace b {
  template <class U> template <class T> T Holder<U>::In::twice(T v) { return v + v + off; }
} }
template <class U> struct Plain { struct In { template <class T> T neg(T v) const; }; };
template <class U> template <class T> T Plain<U>::In::neg(T v) const { return -v * (T)sizeof(U); }
int main() {
  a::b::Holder<int> h; h.base = 3;
  a::b::Cfg c = { 4 };
  a::b::Holder<char>::In in; in.off = 1;
  Plain<short>::In p;
  printf("%d %g %d %d\n", h.scaled(5), h.scaled(1.5), a::b::Holder<long>::pick(c, 10), in.twice(21));
  printf("%d %g\n", p.neg(4), p.neg(0.5));
  return 0;
}
)";

// A member template of a class template is read at a distance: T is fixed by the call, U by the
// object, and names such as bias, Pt and Reg come from the namespace around both. main stands
// outside hw, so a body read in the scope of its caller would not find them.
TEST(TemplatePrograms, MemberTemplatesOfTemplatesInNamespacesSeeTheNamespaceAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Prints "8 9 15": 5 + 3 through Reg, 7 + 2 through the static sum, and 5 * 3 in the member
  // class template, two levels inside the namespace.
  expect_cpp_program_runs_as_gpp(namespace_member_template_program);
  // The same source once more, with a description that sets the C route apart from the first one
  // in a failure message.
  expect_cpp_c_text_runs_as_gpp(namespace_member_template_program, "", "C text");
  // Prints "15 4.5 14 43" and "-8 -1". twice adds v + v + off = 21 + 21 + 1, and neg multiplies by
  // the size of short. "a::b::Holder<U>::pick" is written at file scope and takes a Cfg with no
  // prefix, which is right only because the parameter list after the qualified name is already
  // looked up inside the class and its namespace.
  expect_cpp_program_runs_as_gpp(outside_member_template_program, "", "defined outside");
  expect_cpp_c_text_runs_as_gpp(outside_member_template_program, "", "defined outside, C text");
}

// Explicit template arguments on a name that also has plain functions: only the templates
// are candidates.
const char *const explicit_arguments_program = R"(extern "C" int printf(const char *, ...);
template <class T> const char *which(T) { return "template"; }
const char *which(int) { return "plain int"; }
template <class T> const char *which(T *) { return "template pointer"; }
int convert(int v) { return v; }
template <class To, class From> To convert(From f) { return static_cast<To>(f) + 1; }
namespace n { long scale(long v) { return v * 2; } template <int K, class T> T scale(T v) { return v * K; } }
int main() {
  int i = 0;
  printf("%s %s %s %s %s\n", which(1), which(&i), which<int>(1), which<int>(&i), which<char>(65));
  printf("%d %g %d %ld %d\n", convert<int>(2.9), convert<double, int>(3), convert(5), n::scale(4L), n::scale<3>(5));
  return 0;
}
)";

// Without arguments the plain function wins a tie, so which(1) is "plain int"; "which<int>(1)"
// shuts it out although it would fit as well. which<int>(&i) also names both templates, and only
// the pointer one can take an int * with T = int. scale mixes the two kinds in a namespace:
// scale(4L) is plain, scale<3>(5) gives K and deduces T.
TEST(TemplatePrograms, ExplicitArgumentsChooseAmongTheTemplatesOfAnOverloadSetAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The second line is "3 4 5 8 15". The convert template adds 1, so convert<int>(2.9) is 2 + 1
  // and convert<double, int>(3) is 4, while convert(5) through the plain function stays 5. The
  // first line ends in "template", for the char instance of which.
  expect_cpp_program_runs_as_gpp(explicit_arguments_program);
  expect_cpp_c_text_runs_as_gpp(explicit_arguments_program, "", "C text");
}

// Delegates bound to member functions and plain functions through non-type template
// arguments: parameters typed by earlier ones ("void (T::*M)(int)") given explicitly, and an
// instance's own parameters given on to other templates ("&stub<F>", "&member_stub<T, M>").
const char *const delegate_program = R"(extern "C" int printf(const char*, ...);
// delegates bound to member functions through templates, a priority queue, a tick-driven scheduler
class Delegate {
  typedef void (*Stub)(void*, int);
  void* obj_; Stub stub_;
  template <class T, void (T::*M)(int)> static void member_stub(void* o, int a) { (static_cast<T*>(o)->*M)(a); }
  template <void (*F)(int)> static void free_stub(void*, int a) { F(a); }
public:
  Delegate() : obj_(0), stub_(0) {}
  template <class T, void (T::*M)(int)> static Delegate bind(T* o) { Delegate d; d.obj_ = o; d.stub_ = &member_stub<T, M>; return d; }
  template <void (*F)(int)> static Delegate bind() { Delegate d; d.stub_ = &free_stub<F>; return d; }
  void operator()(int a) const { if (stub_) stub_(obj_, a); }
  bool empty() const { return stub_ == 0; }
};
template <class T, int N> class PriorityQueue {
  T heap_[N]; int n_;
  static void swap(T& a, T& b) { T t = a; a = b; b = t; }
public:
  PriorityQueue() : n_(0) {}
  bool push(const T& v) {
    if (n_ == N) return false;
    int i = n_++; heap_[i] = v;
    while (i > 0 && heap_[i] < heap_[(i - 1) / 2]) { swap(heap_[i], heap_[(i - 1) / 2]); i = (i - 1) / 2; }
    return true;
  }
  T pop() {
    T top = heap_[0]; heap_[0] = heap_[--n_];
    for (int i = 0;;) {
      int l = 2 * i + 1, r = l + 1, m = i;
      if (l < n_ && heap_[l] < heap_[m]) m = l;
      if (r < n_ && heap_[r] < heap_[m]) m = r;
      if (m == i) break;
      swap(heap_[i], heap_[m]); i = m;
    }
    return top;
  }
  bool empty() const { return n_ == 0; }
  int size() const { return n_; }
};
struct Task { unsigned due; int seq; Delegate fn; int arg;
  bool operator<(const Task& o) const { return due != o.due ? due < o.due : seq < o.seq; } };
class Scheduler {
  PriorityQueue<Task, 16> q_; unsigned now_; int seq_;
public:
  Scheduler() : now_(0), seq_(0) {}
  bool at(unsigned delay, Delegate d, int arg) { Task t; t.due = now_ + delay; t.seq = seq_++; t.fn = d; t.arg = arg; return q_.push(t); }
  void run_until(unsigned end) {
    while (!q_.empty()) {
      Task t = q_.pop();
      if (t.due > end) { q_.push(t); break; }
      now_ = t.due;
      printf("[t=%u] ", now_);
      t.fn(t.arg);
    }
    now_ = end;
  }
  unsigned now() const { return now_; }
  int pending() const { return q_.size(); }
};
Scheduler sched;
struct Blinker {
  int state; const char* name;
  void toggle(int period) { state = !state; printf("%s=%d\n", name, state); if (period) sched.at(period, Delegate::bind<Blinker, &Blinker::toggle>(this), period); }
};
void log_value(int v) { printf("log %d\n", v); }
int main() {
  Blinker led = { 0, "led" }, buzzer = { 1, "buzz" };
  sched.at(5, Delegate::bind<Blinker, &Blinker::toggle>(&led), 5);
  sched.at(7, Delegate::bind<Blinker, &Blinker::toggle>(&buzzer), 0);
  sched.at(3, Delegate::bind<&log_value>(), 42);
  sched.at(12, Delegate::bind<&log_value>(), 7);
  sched.run_until(22);
  printf("now=%u pending=%d empty=%d\n", sched.now(), sched.pending(), (int)Delegate().empty());
  return 0;
}
)";

// The same forms at namespace scope, with reference parameters and templates of one name in
// a class, a namespace and the file.
const char *const forwarded_arguments_program = R"(extern "C" int printf(const char *, ...);
void g(int a) { printf("g %d\n", a); }
template <void (*F)(int)> void stub(void *, int a) { F(a); }
template <void (*F)(int)> int bind() { void (*p)(void *, int) = &stub<F>; p(0, 9); return p != 0; }
struct B { int v; void t(int a) { printf("t %d %d\n", v, a); } };
template <class T, void (T::*M)(int)> void mstub(void *o, int a) { (static_cast<T *>(o)->*M)(a); }
template <class T, void (T::*M)(int)> int mbind(T *o) { void (*p)(void *, int) = &mstub<T, M>, (*q)(void *, int) = p; q(o, 4); return 2; }
template <class T, T N> T add(T v) { return v + N; }
int gv = 11;
template <int *P> int rd() { return *P; }
template <int *P> int rd2() { return rd<P>(); }
template <int &R> int rr() { return R; }
template <int &R> int rr2() { return rr<R>() + 1; }
template <class T> int pick(T) { return 1; }
struct D { template <class T> static int pick(T) { return 2; } int h() { return pick(1) * 10 + ::pick(1); } };
namespace M { template <class T> int pick(T) { return 3; } int h() { return pick<long>(1); } }
int main() {
  B b = { 3 }; D d;
  int x = bind<&g>(), y = mbind<B, &B::t>(&b);
  printf("%d %d %d %d %d\n", x, y, rd2<&gv>(), rr2<gv>(), add<char, 3>('a'));
  printf("%d %d %d %d %d\n", pick(0), D::pick<int>(1), d.pick<char>('a'), d.h(), M::h());
  return 0;
}
)";

// "Delegate::bind<Blinker, &Blinker::toggle>" cannot be checked from left to right in one go: the
// type of the second parameter, void (T::*)(int), is complete only once T is Blinker. The other
// bind takes a single function argument, so the two templates are told apart by the number and
// kind of arguments alone.
TEST(TemplatePrograms, ExplicitNonTypeArgumentsTypedByEarlierParametersRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Times 3, 5, 7, 10, 12, 15 and 20 run: log 42, led 1, buzz 0, led 0, log 7, led 1, led 0. Each
  // toggle with a period puts itself back 5 later, while the buzzer's period of 0 ends after one
  // turn. The task due at 25 is taken out, found to be past 22 and pushed back, so the last line
  // is "now=22 pending=1 empty=1". Tasks due at the same time would be ordered by seq.
  expect_cpp_program_runs_as_gpp(delegate_program, "", "delegates");
  // Each delegate stores a void * and a plain function pointer, so the stubs have to exist as
  // functions under C names that hold the bound member: two stubs sharing a name would call the
  // wrong one.
  expect_cpp_c_text_runs_as_gpp(delegate_program, "", "delegates, C text");
  // "g 9" and "t 3 4" come from the two bind calls, made in the order of their declarators, then
  // "1 2 11 12 100", where bind returns p != 0 and add<char, 3>('a') is 97 + 3. "1 2 2 21 3" tells
  // the three pick templates apart: D::h() finds the class's own first and reaches the file's
  // through "::", while M::h() finds the one in M.
  expect_cpp_program_runs_as_gpp(forwarded_arguments_program, "", "forwarded arguments");
  // rd2<P> hands its own parameter on to rd<P>, and rr2<R> does so with a reference. By the time
  // the C is written these have become the object gv itself, so no parameter name may be left in
  // it.
  expect_cpp_c_text_runs_as_gpp(forwarded_arguments_program, "", "forwarded arguments, C text");
}

// A class befriends the instances of operator function templates it names ("operator+<>",
// "operator<< <T>"), and a function template of its namespace.
const char *const operator_friend_program = R"(extern "C" int printf(const char *, ...);
namespace geo {
  template <class T> class Pt;
  template <class T> Pt<T> operator+(const Pt<T> &a, const Pt<T> &b);
  template <class T> bool operator==(const Pt<T> &a, const Pt<T> &b);
  template <class T> class Pt {
    T x_, y_;
  public:
    Pt(T x, T y) : x_(x), y_(y) {}
    friend Pt operator+<>(const Pt &a, const Pt &b);
    friend bool operator== <T>(const Pt &a, const Pt &b);
    template <class U> friend U dot(const Pt<U> &a, const Pt<U> &b);
    T x() const { return x_; }
    T y() const { return y_; }
  };
  template <class T> Pt<T> operator+(const Pt<T> &a, const Pt<T> &b) { return Pt<T>(a.x_ + b.x_, a.y_ + b.y_); }
  template <class T> bool operator==(const Pt<T> &a, const Pt<T> &b) { return a.x_ == b.x_ && a.y_ == b.y_; }
  template <class U> U dot(const Pt<U> &a, const Pt<U> &b) { return a.x_ * b.x_ + a.y_ * b.y_; }
}
int main() {
  geo::Pt<int> a(1, 2), b(3, 4);
  geo::Pt<int> c = a + b;
  printf("%d %d %d %d %d\n", c.x(), c.y(), dot(a, b), c == geo::Pt<int>(4, 6), a == b);
  geo::Pt<double> d(0.5, 1.5);
  printf("%g %g\n", dot(d, d), (d + d).y());
  return 0;
}
)";

// The friend lines name single instances, so operator+<int> may read Pt<int> but not Pt<double>.
// The space in "operator== <T>" keeps the name and the bracket apart; in "operator+<>" the empty
// list says that the arguments follow from the parameters. Both need the templates declared before
// the class, hence the forward declarations at the top of the namespace.
TEST(TemplatePrograms, OperatorTemplateInstancesBefriendedByAClassRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Prints "4 6 11 1 0" and "2.5 3". dot is befriended as a whole template and reads private
  // members of whichever Pt it is given: 1*3 + 2*4 = 11 for the ints and 0.25 + 2.25 for the
  // doubles. Main calls it without "geo::", found through the namespace of its arguments.
  expect_cpp_program_runs_as_gpp(operator_friend_program);
  // Operators have to be spelled as ordinary function names here, for both int and double.
  expect_cpp_c_text_runs_as_gpp(operator_friend_program, "", "C text");
}


// Explicit specializations named through their namespace from outside it, and ones declared
// in the namespace and defined outside: their bodies see the namespace's names. (g++ in
// C++98 mode wants the first declaration inside the namespace: it is given one.)
const char *const namespace_specialization_program =
    "extern \"C\" int printf(const char*, ...);\n"
    "namespace N {\n"
    "int helper() { return 40; }\n"
    "struct Base { int b() const { return 2; } };\n"
    "template <class T> struct A { int v() const { return 1; } struct In { int w() const { return 10; } }; };\n"
    "template <class T> struct B { int v() const { return 3; } };\n"
    "template <> struct B<int>;\n"
    "template <class T> struct C { struct In { int w() const { return 30; } }; };\n"
    "template <> struct C<int>::In;\n"
    "}\n"
    "#ifdef __GNUG__\n"
    "namespace N { template <> struct A<int>; template <> struct A<char>::In; }\n"
    "#endif\n"
    "template <> struct N::A<int> : Base { int v() const { return helper() + b(); } };\n"
    "template <> struct N::A<char>::In { int w() const { return helper() + 1; } };\n"
    "template <> struct N::B<int> { int v() const { return helper() + 3; } };\n"
    "template <> struct N::C<int>::In { int w() const { return helper() + 30; } };\n"
    "int main() {\n"
    "  N::A<int> a; N::A<long> l; N::A<char>::In ci; N::A<long>::In li;\n"
    "  N::B<int> b; N::B<char> bc; N::C<int>::In c; N::C<char>::In cc;\n"
    "  printf(\"%d %d %d %d\\n\", a.v(), l.v(), ci.w(), li.w());\n"
    "  printf(\"%d %d %d %d\\n\", b.v(), bc.v(), c.w(), cc.w());\n"
    "  return 0;\n"
    "}\n";

// "struct N::A<int> : Base" looks up Base, helper and b() from the text after the qualified name,
// which already counts as inside N. Base is not visible at file scope, so losing that scope is an
// error and not a wrong number. B<int> and C<int>::In were declared inside N, and their outside
// definitions have to complete those declarations.
TEST(TemplatePrograms, SpecializationsNamedThroughTheirNamespaceRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Prints "42 1 41 10" and "43 3 70 30". Each specialization adds to helper()'s 40, so its
  // results are 41 and up, and the general versions beside them give 1, 10, 3 and 30. The pairs
  // long and char show that specializing one instance leaves the others as they were.
  expect_cpp_program_runs_as_gpp(namespace_specialization_program);
  // The #ifdef block in the source is seen by g++ alone; the C route gets the forms without an
  // earlier declaration, as the first run did.
  expect_cpp_c_text_runs_as_gpp(namespace_specialization_program, "", "C text");
}

// "template class A<int>;" defines every member function of the instance, the inline ones
// (used before the directive or not) too; "template int A<int>::get() const;" one member,
// "template int A<int>::count;" a static data member. The other unit only declares them.
TEST(TemplatePrograms, ExplicitInstantiationsDefineInlineMembersAndSingleMembersForOtherUnits) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // This version has no bodies, so main.cpp can only refer to the members. get is overloaded on
  // purpose of the test: two directives below must each define one of the two.
  const std::string header =
      "namespace lib {\n"
      "template <class T> struct Reg {\n"
      "  T v;\n"
      "  int get() const;\n"
      "  int get(int k) const;\n"
      "  int other() const;\n"
      "  static int count;\n"
      "};\n"
      "}\n";
  // r uses Reg<int>, where members are instantiated one at a time, and c uses Reg<char>,
  // instantiated as a whole. Expected are "104 12 9" and "102 9": 4 + 100, 4 * 3, the static
  // count, 2 + 100 and 2 + 7.
  const std::string main_unit =
      "extern \"C\" int printf(const char*, ...);\n#include \"reg.h\"\n"
      "int main() { lib::Reg<int> r; r.v = 4; lib::Reg<char> c; c.v = 2;\n"
      "  printf(\"%d %d %d\\n\", r.get(), r.get(3), lib::Reg<int>::count);\n"
      "  printf(\"%d %d\\n\", c.get(), c.other()); return 0; }\n";
  // The definitions unit sees inline bodies: g++ and qkfront must both emit them.
  const std::string definitions =
      "namespace lib {\n"
      "template <class T> struct Reg {\n"
      "  T v;\n"
      "  int get() const { return v + 100; }\n"
      "  int get(int k) const { return v * k; }\n"
      "  int other() const { return v + 7; }\n"
      "  static int count;\n"
      "};\n"
      "template <class T> int Reg<T>::count = 9;\n"
      "}\n"
      "int early() { lib::Reg<char> c; c.v = 1; return c.get(); }\n"
      "template int lib::Reg<int>::get() const;\n"
      "template int lib::Reg<int>::get(int) const;\n"
      "template int lib::Reg<int>::count;\n"
      "template class lib::Reg<char>;\n";
  // lib.cpp spells the template out with bodies in place of including reg.h, so the two texts must
  // keep the same members in the same order or the units would disagree about the layout.
  // Functions defined in a class are inline and may be left out where nothing calls them, but a
  // directive asks for them for other units too. early() has used get() of Reg<char> before its
  // directive, which must not make the later one skip it.
  expect_cpp_units_run_as_gpp({{"main.cpp", main_unit}, {"reg.h", header}, {"lib.cpp", definitions}},
                              "", "explicit instantiations of inline members");
}


// A class befriends instances of another class's member function templates by their
// template arguments.
TEST(TemplatePrograms, FriendInstancesOfMemberTemplatesOfOtherClassesRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Box can be named only by reference at first, since Other and hw::peek must be declared before
  // the class that befriends them and their bodies need Box complete. Other::h<char> has no
  // parameter of type T, so its argument has to be written in the friend line; nothing could
  // deduce it. Each friend line opens secret to one instance alone.
  const char *const program =
      "extern \"C\" int printf(const char*, ...);\n"
      "class Box;\n"
      "namespace hw { template <class T> int peek(T t, const Box &b); }\n"
      "struct Other { template <class T> int g(T t, const Box &b); template <class T> static int h(const Box &b); };\n"
      "class Box { int secret; public: Box() : secret(5) {}\n"
      "  friend int Other::g<int>(int, const Box &); friend int Other::h<char>(const Box &);\n"
      "  friend int hw::peek<long>(long, const Box &); };\n"
      "template <class T> int Other::g(T t, const Box &b) { return t + b.secret; }\n"
      "template <class T> int Other::h(const Box &b) { return b.secret * 2; }\n"
      "template <class T> int hw::peek(T t, const Box &b) { return int(t) * b.secret; }\n"
      "int main() { Box b; Other o; printf(\"%d %d %d\\n\", o.g(1, b), Other::h<char>(b), hw::peek(3L, b)); return 0; }\n";
  // Prints "6 10 15": 1 + 5 for the member template, 5 * 2 for the static one and 3 * 5 for the
  // function of the namespace.
  expect_cpp_program_runs_as_gpp(program);
  // The friend instances are two members of Other and one function in hw, so this run also checks
  // that their C names agree between the declaration in Box and the later definition.
  expect_cpp_c_text_runs_as_gpp(program, "", "C text");
}


// "template <> template <class U> ...": a member class template or member function template
// of one class instance specialized, whether the class template defines it in its body or
// outside, inside the namespace or through its name.
const char *const member_template_specialization_program =
    "extern \"C\" int printf(const char*, ...);\n"
    "namespace N {\n"
    "template <class T> struct Outer {\n"
    "  template <class U> struct Tm { U u; int v() const { return 1 + int(sizeof(U)); } };\n"
    "  template <class U> struct Out;\n"
    "  template <class U> int f(U u) { return 10 + int(sizeof(U)); }\n"
    "  template <class U> int g(U) const;\n"
    "};\n"
    "template <class T> template <class U> struct Outer<T>::Out { int w() const { return 100; } };\n"
    "template <class T> template <class U> int Outer<T>::g(U) const { return 1; }\n"
    "template <> template <class U> struct Outer<long>::Tm { U u; int v() const { return 50 + int(u); } };\n"
    "template <> template <class U> struct Outer<int>::Tm { U u; int v() const { return 2 * int(u); } };\n"
    "template <> template <class U> struct Outer<int>::Out { int w() const { return 200 + int(sizeof(U)); } };\n"
    "}\n"
    "template <> template <class U> int N::Outer<int>::f(U u) { return 20 + int(u); }\n"
    "template <> template <class U> int N::Outer<int>::g(U) const { return 2; }\n"
    "int main() {\n"
    "  N::Outer<int>::Tm<char> a; a.u = 7; N::Outer<char>::Tm<short> b; N::Outer<long>::Tm<int> c; c.u = 3;\n"
    "  N::Outer<int>::Out<double> d; N::Outer<char>::Out<float> e;\n"
    "  N::Outer<int> o; N::Outer<char> p;\n"
    "  printf(\"%d %d %d %d %d\\n\", a.v(), b.v(), c.v(), d.w(), e.w());\n"
    "  printf(\"%d %d %d %d %d\\n\", o.f(1), p.f(1), o.f(2.5), o.g(1), p.g(1));\n"
    "  return 0;\n"
    "}\n";

// The first "template <>" fixes T and the second header stays open, so the specialized Tm of
// Outer<int> is still a template over U and makes new instances from its own body. Outer<long> and
// Outer<int> each get their own version, which must not be taken for two definitions of one
// template, and Outer<char> keeps the general one.
TEST(TemplatePrograms, MemberTemplatesSpecializedForOneInstanceRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Prints "14 3 53 208 100" and "21 14 22 2 1". Outer<int>::Tm<char> doubles 7,
  // Outer<long>::Tm<int> adds 3 to 50, and Outer<char>::Tm<short> is the general 1 + 2. In f, o
  // gives 20 plus the value while p gives 10 plus the size of int, so each pair of calls shows a
  // specialized and a general instance side by side.
  expect_cpp_program_runs_as_gpp(member_template_specialization_program);
  // The C names must hold both levels of arguments, since Tm of Outer<int> and Tm of Outer<long>
  // come from different bodies.
  expect_cpp_c_text_runs_as_gpp(member_template_specialization_program, "", "C text");
}

// "template <> template <>": one instance of a member class template or member function
// template of one class instance specialized (deduced or written arguments, declared before
// it is defined, the template defined in or outside its class), and a plain class's member
// template instance specialized through the class's name.
const char *const member_template_instance_specialization_program =
    "extern \"C\" int printf(const char*, ...);\n"
    "namespace N {\n"
    "template <class T> struct Outer {\n"
    "  template <class U> struct Tm { U u; int v() const { return 1; } };\n"
    "  template <class U> int f(U u) { return 10 + int(sizeof(U)); }\n"
    "  template <class U> int g(U u) const;\n"
    "  template <class U> static int h();\n"
    "};\n"
    "template <class T> template <class U> int Outer<T>::g(U u) const { return 30 + int(sizeof(T)); }\n"
    "template <class T> template <class U> int Outer<T>::h() { return 40; }\n"
    "template <> template <> int Outer<int>::g<char>(char c) const;\n"
    "}\n"
    "N::Outer<int> early;\n"
    "namespace N {\n"
    "template <> template <class U> struct Outer<int>::Tm { U w; int v() const { return 50 + int(sizeof(U)); } };\n"
    "template <> template <> struct Outer<int>::Tm<char> { int a, b; int v() const { return 60 + a; } };\n"
    "template <> template <> int Outer<int>::f(char c) { return 20 + c; }\n"
    "template <> template <> int Outer<int>::f<>(long c) { return 25 + int(c); }\n"
    "template <> template <> int Outer<int>::g<char>(char c) const { return 70 + c; }\n"
    "template <> template <> int Outer<char>::h<int>() { return 80; }\n"
    "}\n"
    "struct Plain { template <class U> U twice(U u) const { return u + u; } };\n"
    "template <> char Plain::twice<char>(char c) const { return c; }\n"
    "int main() {\n"
    "  N::Outer<int>::Tm<char> a; a.a = 3; N::Outer<int>::Tm<short> b; N::Outer<char>::Tm<char> c;\n"
    "  N::Outer<int> o; N::Outer<char> p; Plain q;\n"
    "  printf(\"%d %d %d %d\\n\", a.v(), b.v(), c.v(), (int)sizeof a);\n"
    "  printf(\"%d %d %d %d %d\\n\", o.f('\\1'), o.f(2L), o.f(1), p.f('\\1'), early.f('\\2'));\n"
    "  printf(\"%d %d %d %d\\n\", o.g('\\1'), o.g(1), p.g('\\1'), N::Outer<char>::h<int>() + N::Outer<int>::h<int>() + N::Outer<char>::h<char>());\n"
    "  printf(\"%d %d\\n\", q.twice(3), q.twice('\\5'));\n"
    "  return 0;\n"
    "}\n";

// Three layers compete for Outer<int>::Tm: the general template, the version for Outer<int> with U
// open, and the one for U = char. The narrowest that fits is taken. For functions the argument may
// be written (g<char>), left out (f) or given as an empty list (f<>), and the parameter type then
// decides U. early exists before these specializations, which still apply to it, as no f had been
// used yet.
TEST(TemplatePrograms, InstancesOfMemberTemplatesOfOneInstanceSpecializedRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Prints "63 52 1 8", where the size 8 is that of the two ints in the narrowest version; then
  // "21 27 14 11 22", "71 34 31 160" and "6 5". o.f(1) has U = int, for which no specialization
  // exists, and gives the general 10 + 4. The 160 is 80 + 40 + 40, one specialized h and two
  // general ones. The octal characters stand for small numbers, so the sums stay easy to check.
  expect_cpp_program_runs_as_gpp(member_template_instance_specialization_program);
  // Repeated through the C text: the explicitly specialized functions are ordinary functions there
  // and may be defined only once, next to the instances made from the templates.
  expect_cpp_c_text_runs_as_gpp(member_template_instance_specialization_program, "", "C text");
}

// A member class template of a class template is nested in each instance: its instances
// name the enclosing instance by the template's own name and reach its private members.
const char *const nested_member_template_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "template <class T, int N> class Ring {\n"
    "  T buf_[N]; int head_, size_;\n"
    "public:\n"
    "  Ring() : head_(0), size_(0) {}\n"
    "  void push(const T &v) { buf_[(head_ + size_) % N] = v; if (size_ < N) ++size_; else head_ = (head_ + 1) % N; }\n"
    "  template <class R, class P> class iter {\n"
    "    R *r_; int i_;\n"
    "  public:\n"
    "    iter(R *r, int i) : r_(r), i_(i) {}\n"
    "    P operator*() const { return r_->buf_[(r_->head_ + i_) % N]; }\n"
    "    iter &operator++() { ++i_; return *this; }\n"
    "    bool operator!=(const iter &o) const { return i_ != o.i_; }\n"
    "    int sum_of(const Ring &other) const { return other.size_ + other.buf_[0]; }\n"
    "  };\n"
    "  typedef iter<Ring, T &> iterator;\n"
    "  iterator begin() { return iterator(this, 0); }\n"
    "  iterator end() { return iterator(this, size_); }\n"
    "};\n"
    "int main() {\n"
    "  Ring<int, 4> r;\n"
    "  for (int i = 1; i <= 6; ++i) r.push(i);\n"
    "  int total = 0;\n"
    "  for (Ring<int, 4>::iterator it = r.begin(); it != r.end(); ++it) { *it *= 2; total += *it; }\n"
    "  printf(\"%d %d\\n\", total, r.begin().sum_of(r));\n"
    "  return 0;\n"
    "}\n";

// iter is made as iter<Ring, T &>, so R is the enclosing instance itself, and its members read
// buf_, head_ and size_, which are private to Ring. That is allowed only while iter counts as a
// member of that Ring<int, 4>. Within iter, "Ring" still means the enclosing instance, as the
// parameter of sum_of shows.
TEST(TemplatePrograms, MemberClassTemplatesOfInstancesAreNestedInThemAsGppBuildsThem) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Six pushes into 4 places leave 3, 4, 5, 6 with head_ at 2. Doubling them through the reference
  // that operator* returns gives 6 + 8 + 10 + 12 = 36. The 5 had gone into place 0 and is now 10,
  // so sum_of is 4 + 10 and the line reads "36 14".
  expect_cpp_program_runs_as_gpp(nested_member_template_program);
  // The typedef iterator hides the long name of the nested instance in the source, but the C text
  // has to write it out, with both the outer and the inner arguments.
  expect_cpp_c_text_runs_as_gpp(nested_member_template_program, "", "C text");
  // One member template's instances of two outer instances are two classes (two C names).
  const char *const two_outer_instances =
      "extern \"C\" int printf(const char *, ...);\n"
      "template <class T> struct Outer { template <class U> struct Tm { U u;\n"
      "  int v() const { return int(sizeof(T)) * 10 + int(sizeof(U)); } }; };\n"
      "int main() { Outer<int>::Tm<char> a; Outer<char>::Tm<char> b; printf(\"%d %d\\n\", a.v(), b.v()); return 0; }\n";
  // Prints "41 11". The two Tm<char> differ only in the class around them, the size of which is
  // the tens digit; a single shared class would print the same number twice.
  expect_cpp_program_runs_as_gpp(two_outer_instances, "", "two outer instances");
  // Here the outer argument has to find its way into the C name of the structure and of v(), or
  // the second definition would clash with the first.
  expect_cpp_c_text_runs_as_gpp(two_outer_instances, "", "two outer instances, C text");
}

// Members of a member class's member class template defined outside the class template
// ("A<T>::B::C<U>::f"): constructors, destructors, operators, conversions, static data
// members, members of its member classes and member function templates, told apart from a
// member class template of the same name in the class itself; through a namespace and a
// partial specialization too.
const char *const member_class_member_template_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "template <class T> struct A {\n"
    "  struct B {\n"
    "    template <class U> struct C {\n"
    "      T t; U u;\n"
    "      C(T a, U b);\n"
    "      ~C();\n"
    "      C &operator+=(const C &o);\n"
    "      operator int() const;\n"
    "      int g(U x) const;\n"
    "      static U s;\n"
    "      static int count;\n"
    "      struct D { int h(); };\n"
    "      template <class V> V conv(V v) const;\n"
    "    };\n"
    "  };\n"
    "  template <class U> struct C { int g() const; };\n"
    "};\n"
    "template <class T> template <class U> A<T>::B::C<U>::C(T a, U b) : t(a), u(b) { ++count; }\n"
    "template <class T> template <class U> A<T>::B::C<U>::~C() { printf(\"bye %d\\n\", (int)t); }\n"
    "template <class T> template <class U> typename A<T>::B::template C<U> &A<T>::B::C<U>::operator+=(const C &o) { t += o.t; u += o.u; return *this; }\n"
    "template <class T> template <class U> A<T>::B::C<U>::operator int() const { return (int)t * 100 + (int)u; }\n"
    "template <class T> template <class U> int A<T>::B::C<U>::g(U x) const { return (int)x + (int)t + s; }\n"
    "template <class T> template <class U> U A<T>::B::C<U>::s = U(7);\n"
    "template <class T> template <class U> int A<T>::B::C<U>::count;\n"
    "template <class T> template <class U> int A<T>::B::C<U>::D::h() { return sizeof(T) + 10 * sizeof(U); }\n"
    "template <class T> template <class U> template <class V> V A<T>::B::C<U>::conv(V v) const { return v + (V)t; }\n"
    "template <class T> template <class U> int A<T>::C<U>::g() const { return -1; }\n"
    "namespace N {\n"
    "  template <class T> struct A {\n"
    "    struct B { template <class U> struct C { int f(); static int s; }; };\n"
    "  };\n"
    "  template <class T> struct A<T *> {\n"
    "    struct B { template <class U> struct C { int f(); static int s; }; };\n"
    "  };\n"
    "}\n"
    "template <class T> template <class U> int N::A<T>::B::C<U>::f() { return (int)sizeof(T) * 10 + (int)sizeof(U) + s; }\n"
    "template <class T> template <class U> int N::A<T>::B::C<U>::s = 1000;\n"
    "template <class T> template <class U> int N::A<T *>::B::C<U>::f() { return 500 + (int)sizeof(T) * 10 + (int)sizeof(U) + s; }\n"
    "template <class T> template <class U> int N::A<T *>::B::C<U>::s = 2000;\n"
    "int main() {\n"
    "  {\n"
    "    A<int>::B::C<char> c(3, 4), d(10, 20);\n"
    "    c += d;\n"
    "    printf(\"%d %d %d %d\\n\", (int)c, c.g(5), (int)A<int>::B::C<char>::s, A<int>::B::C<char>::count);\n"
    "    A<int>::B::C<char>::D dd;\n"
    "    A<int>::C<char> other;\n"
    "    printf(\"%d %g %d\\n\", dd.h(), c.conv(1.5), other.g());\n"
    "  }\n"
    "  A<short>::B::C<long> e(1, 2);\n"
    "  printf(\"%d %d\\n\", (int)e, A<short>::B::C<long>::count);\n"
    "  N::A<int>::B::C<char> nc;\n"
    "  N::A<short *>::B::C<double> np;\n"
    "  printf(\"%d %d\\n\", nc.f(), np.f());\n"
    "  return 0;\n"
    "}\n";

// A<T> has both a member template C and a member class B with a C of its own. "A<T>::C<U>::g" and
// "A<T>::B::C<U>::g" differ by one step of the path and have different parameter lists, so a
// definition given to the wrong one finds no declaration to match. The specialization for T * in N
// repeats the whole nest, and its definitions have to be kept apart from those of the general N::A
// as well.
TEST(TemplatePrograms, MembersOfMemberClassesMemberTemplatesDefinedOutsideRunAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // c += d makes 13 and 24, so "1324 25 7 2", then "14 14.5 -1". The inner block ends with "bye
  // 10" and "bye 13", the reverse of the order of construction. Next come "102 1", where count
  // starts again at 0 for another instance, "1041 2528", and "bye 1" as main ends. 2528 is 500 +
  // 20 + 8 + 2000, so the statics and functions of the pointer version were used together.
  expect_template_program_runs_as_gpp(member_class_member_template_program);
}

// Class templates of one name in the global namespace and in another: the members of each
// defined outside their classes name their own template ("A<T> *", "typename
// A<T>::B::template C<U> &"), and a member class template of a member class sees that class.
TEST(TemplatePrograms, MembersOfSameNamedTemplatesInTwoNamespacesRunAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Prints "15 1007 11 22 3 22 11". N::A is defined after the global A and its members carry the
  // same names, so "A<T> *A<T>::self()" inside N must find N's template: there w is multiplied by
  // 3, while the global self adds 1 to v. bump returns a reference, so the two chained calls raise
  // the same u from 1 to 3. back() and outer() return types of the enclosing levels, reached from
  // two classes down.
  expect_template_program_runs_as_gpp(
    "extern \"C\" int printf(const char *, ...);\n"
    "template <class T> struct A {\n"
    "  T v;\n"
    "  struct B {\n"
    "    int b;\n"
    "    template <class U> struct C { U u; B *owner; C &bump(); B *back() const; A *outer(A *a) const; };\n"
    "  };\n"
    "  A *self();\n"
    "  typename A<T>::B make() const;\n"
    "};\n"
    "template <class T> A<T> *A<T>::self() { v += 1; return this; }\n"
    "template <class T> typename A<T>::B A<T>::make() const { typename A<T>::B b; b.b = (int)v * 2; return b; }\n"
    "template <class T> template <class U> typename A<T>::B::template C<U> &A<T>::B::C<U>::bump() { u += 1; return *this; }\n"
    "template <class T> template <class U> typename A<T>::B *A<T>::B::C<U>::back() const { return owner; }\n"
    "template <class T> template <class U> A<T> *A<T>::B::C<U>::outer(A<T> *a) const { return a; }\n"
    "namespace N {\n"
    "  template <class T> struct A {\n"
    "    T w;\n"
    "    struct B { int nb; template <class U> struct C { U u; int f() const; }; };\n"
    "    A *self();\n"
    "  };\n"
    "  template <class T> A<T> *A<T>::self() { w *= 3; return this; }\n"
    "}\n"
    "template <class T> template <class U> int N::A<T>::B::C<U>::f() const { return (int)u + 1000; }\n"
    "int main() {\n"
    "  N::A<int> n; n.w = 5; n.self();\n"
    "  N::A<int>::B::C<char> nc; nc.u = 7;\n"
    "  A<int> a; a.v = 10; a.self();\n"
    "  A<int>::B b = a.make();\n"
    "  A<int>::B::C<char> c; c.u = 1; c.owner = &b; c.bump().bump();\n"
    "  printf(\"%d %d %d %d %d %d %d\\n\", n.w, nc.f(), a.v, b.b, (int)c.u, c.back()->b, c.outer(&a)->v);\n"
    "  return 0;\n"
    "}\n");
}

// Members defined in a class template are read for each instance inside the instance's
// scopes: their full expressions' temporaries are destroyed at the end of each, as in any
// routine (statements, conditions, returns, throws, constructor and destructor bodies, member
// templates), with and without exception handling.
TEST(TemplatePrograms, TemporariesInMembersDefinedInClassTemplatesAreDestroyedAsGppDoes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Every construction and destruction prints, so the output is the exact order of events. In get
  // the return value is computed from S(k), that temporary goes at the end of the return's
  // expression, and only then does local go. In loops(3) the conditions make a new temporary on
  // each turn; total runs to 3, becomes 4 by the if and 14 by the switch. get2(5) gives 11 and
  // via('a') gives 97 + 1 = 98.
  const char *const program =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct S { int v; S(int x) : v(x) { printf(\"S%d \", v); } S(const S& o) : v(o.v + 1000) { printf(\"cS%d \", v); } ~S() { printf(\"~S%d \", v); } };\n"
    "int f(const S& s) { return s.v; }\n"
    "S make(int k) { return S(k); }\n"
    "struct Err { int code; };\n"
    "template <class K> struct M {\n"
    "  K base;\n"
    "  S member;\n"
    "  M(K b) : base(b), member(S(b + 50)) { f(S(b + 60)); }\n"
    "  ~M() { f(S(base + 70)); printf(\"~M \"); }\n"
    "  int get(K k) { S local(k + 100); return f(S(k)); }\n"
    "  int get2(K k) { int r = f(S(k)) + f(S(k + 1)); return r; }\n"
    "  int loops(K n) {\n"
    "    int total = 0;\n"
    "    for (K i = 0; f(S(i)) < n; i = i + 1) total += f(make(i));\n"
    "    while (f(S(total)) > 100) total -= 50;\n"
    "    if (f(S(n)) == 3 && f(make(n)) == 3) total += 1;\n"
    "    switch (f(S(n))) { case 3: total += 10; break; default: break; }\n"
    "    return f(S(total)) ? total : -1;\n"
    "  }\n"
    "  void thrower(K k) { if (f(S(k)) > 2) throw Err(); }\n"
    "  S give(K k) { return f(S(k)) > 0 ? S(k) : make(-k); }\n"
    "  template <class U> int via(U u) { return f(S(u)) + f(make(base)); }\n"
    "};\n"
    "int main() {\n"
    "  {\n"
    "    M<int> m(1);\n"
    "    printf(\"\\n%d\\n\", m.get(1));\n"
    "    printf(\"%d\\n\", m.get2(5));\n"
    "    printf(\"%d\\n\", m.loops(3));\n"
    "    try { m.thrower(1); m.thrower(5); } catch (Err&) { printf(\"caught\\n\"); }\n"
    "    S g = m.give(4);\n"
    "    printf(\"%d\\n\", g.v);\n"
    "    printf(\"%d\\n\", m.via('a'));\n"
    "  }\n"
    "  printf(\"\\n\");\n"
    "  return 0;\n"
    "}\n";
  // With exceptions on, each temporary also needs a path that destroys it if a later call throws.
  // In thrower the condition's temporary is gone before "throw Err()" runs, since the condition is
  // a full expression by itself, so it must be destroyed once and not again while unwinding.
  expect_cpp_program_runs_as_gpp(program, " --exceptions", "temporaries in members of instances");
  // The C text has no destructors of its own, so every one of these calls has to be written out,
  // on the normal way as well as on the way of an exception.
  expect_cpp_c_text_runs_as_gpp(program, " --exceptions", "temporaries in members of instances, C text");
  // A copy, since two lines are cut from it and the text above has already been used as it was.
  std::string without_exceptions = program;
  // These strings have to repeat lines of the program to the letter. If one is changed there and
  // not here, find returns npos and erase throws std::out_of_range, which ends the test. The
  // definition of thrower and its only call are removed together, because either one alone would
  // leave a "throw" or a name without a member.
  for (const char *line : {"  void thrower(K k) { if (f(S(k)) > 2) throw Err(); }\n",
                           "    try { m.thrower(1); m.thrower(5); } catch (Err&) { printf(\"caught\\n\"); }\n"})
    without_exceptions.erase(without_exceptions.find(line), std::strlen(line));
  // Without the option there are no unwinding paths, and the temporaries still have to be
  // destroyed at the same places. What is left of the program has neither throw nor try; Err stays
  // as an unused struct.
  expect_cpp_program_runs_as_gpp(without_exceptions, "", "without exception handling");
}

// A candidate whose declared result type does not substitute ("typename EnableIf<false,
// T>::type", a class template specialization without the member) leaves the call without a
// message; the other candidate is called. Convertibility tested through sizeof and overloads
// of a static member function, integral types through specializations; templates of a
// namespace, static inline ones, member templates and explicit arguments.
const char *const substitution_failure_program =
    "extern \"C\" int printf(const char*, ...);\n"
    "template <bool B, class T = void> struct EnableIf { typedef T type; };\n"
    "template <class T> struct EnableIf<false, T> {};\n"
    "template <class From, class To> struct Convertible {\n"
    "  typedef char Yes;\n"
    "  struct No { char c[2]; };\n"
    "  static Yes test(To);\n"
    "  static No test(...);\n"
    "  static From make();\n"
    "  enum { value = sizeof(test(make())) == sizeof(Yes) };\n"
    "};\n"
    "template <class T> struct IsIntegral { enum { value = 0 }; };\n"
    "template <> struct IsIntegral<int> { enum { value = 1 }; };\n"
    "template <> struct IsIntegral<unsigned char> { enum { value = 1 }; };\n"
    "struct Base { virtual ~Base() {} };\n"
    "struct Derived : Base {};\n"
    "struct Other {};\n"
    "template <class T>\n"
    "typename EnableIf<Convertible<T*, Base*>::value, const char*>::type classify(T*) { return \"a Base\"; }\n"
    "template <class T>\n"
    "typename EnableIf<!Convertible<T*, Base*>::value, const char*>::type classify(T*) { return \"not a Base\"; }\n"
    "template <class T> typename EnableIf<IsIntegral<T>::value, int>::type twice(T v) { return 2 * v; }\n"
    "template <class T> typename EnableIf<!IsIntegral<T>::value, int>::type twice(T) { return -2; }\n"
    "namespace hw {\n"
    "template <class T> static inline typename EnableIf<IsIntegral<T>::value, T>::type mask(T v, int bits) {\n"
    "  return v & ((1 << bits) - 1);\n"
    "}\n"
    "}\n"
    "struct Port {\n"
    "  template <class T> typename EnableIf<IsIntegral<T>::value, long>::type get(T v) const { return v + 100; }\n"
    "  template <class T> typename EnableIf<!IsIntegral<T>::value, long>::type get(T) const { return 0; }\n"
    "};\n"
    "int main() {\n"
    "  Derived d; Other o; Base b; int i = 0;\n"
    "  printf(\"%s %s %s %s\\n\", classify(&d), classify(&o), classify(&b), classify(&i));\n"
    "  printf(\"%d %d\\n\", (int)Convertible<Derived*, Base*>::value, (int)Convertible<Other*, Base*>::value);\n"
    "  printf(\"%d %d %d %d\\n\", twice(21), twice((unsigned char)3), twice(1.5), twice<int>('a'));\n"
    "  printf(\"%d\\n\", (int)hw::mask(0xffff, 4));\n"
    "  Port p;\n"
    "  printf(\"%ld %ld\\n\", p.get(1), p.get(2.0));\n"
    "  return 0;\n"
    "}\n";

// Both versions of classify take T *, so nothing but the result type separates them: for each T
// exactly one of the two conditions holds, and the other candidate has no "type". Convertible asks
// sizeof which overload of test a From would choose: the one taking To returns a char, the one
// with "..." a struct of two chars. sizeof evaluates nothing, so test and make need no bodies.
TEST(TemplatePrograms, CandidatesWhoseResultTypeDoesNotSubstituteAreLeftOutAsInGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Prints "a Base", "not a Base", "a Base", "not a Base", then "1 0", "42 6 -2 194", 15 and "101
  // 0". twice((unsigned char)3) is 6 through the int version, since IsIntegral knows that type,
  // and twice<int>('a') fixes T before the conditions are looked at, so 2 * 97. mask keeps the low
  // 4 bits of 0xffff.
  expect_template_program_runs_as_gpp(substitution_failure_program, "", "substitution failures");
  // The rejected candidates must leave nothing behind here: no declaration with a missing result
  // type and no second function under the same name.
  expect_cpp_c_text_runs_as_gpp(substitution_failure_program, "", "substitution failures (C text)");
}

// When substitution leaves no candidate the call is an error, as g++ finds.
TEST(TemplatePrograms, ACallWhoseOnlyCandidateDoesNotSubstituteIsError304) {
  // only_int(2) in the same expression is valid, so exactly one of the two calls may be reported.
  // For 1.5, T is double, IsInt<double>::value is 0, and EnableIf<false, int> has no member
  // "type".
  const char *source = "template <bool B, class T> struct EnableIf { typedef T type; };\n"
                       "template <class T> struct EnableIf<false, T> {};\n"
                       "template <class T> struct IsInt { enum { value = 0 }; };\n"
                       "template <> struct IsInt<int> { enum { value = 1 }; };\n"
                       "template <class T> typename EnableIf<IsInt<T>::value, int>::type only_int(T v) { return v; }\n"
                       "int main() { return only_int(2) + only_int(1.5); }\n";
  // There is no guard at the top of this test: the check of qkfront needs none of the run tools,
  // so it is made on every machine and only the last step depends on them.
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), source);
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
  EXPECT_EQ(run.exit_code, 2);
  // The whole text is compared, which also shows what must be absent: no message about the missing
  // "type" inside EnableIf, since a failed substitution is silent by itself. The line is 6, that
  // of main, and the list names the argument's type double and not the template.
  EXPECT_EQ(run.err, "t.cpp(6):E0520304:No instance of function template \"only_int\" matches the argument list\n"
                     "            Argument types are: (double)\n");
  // An if in place of GTEST_SKIP, so that the checks above still count as a passed or failed test
  // where g++ is missing. It guards against a source that is rejected here but valid C++.
  if (cpp_run_tools_installed())
    EXPECT_FALSE(gpp_accepts(source));
}

// A class template's non-type argument in a function template's parameter type that names a
// member through the parameters ("S<T, T::value>", "S<T, W<T>::value>", within an
// expression too) deduces nothing: T is deduced from the other arguments and the instance's
// parameter type gives the value, which the call's argument must then have.
const char *const member_value_deduction_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "template <class T, int N> struct S { int v[N]; };\n"
    "struct A { static const int value = 3; enum { e = 2 }; };\n"
    "struct B { static const int value = 2; };\n"
    "template <class U> struct W { static const int value = 4; };\n"
    "template <> struct W<A> { static const int value = 7; };\n"
    "template <class T> struct K { enum { e = T::value * 2 }; };\n"
    "template <class T> int f1(S<T, T::value>);\n"
    "template <class T> int f1(S<T, T::value>) { return T::value; }\n"
    "template <class T> int f2(S<T, T::e> *) { return 10 + T::e; }\n"
    "template <class T> int f3(S<T, W<T>::value>) { return 20 + W<T>::value; }\n"
    "template <class T> int f4(S<T, T::value + 1>) { return 40; }\n"
    "template <class T> int f5(S<T, K<T>::e>, T) { return 50; }\n"
    "template <class T, int M> int f6(S<T, T::value + M>) { return 60 + M; }\n"
    "template <class T> int g(S<T, T::value>) { return 1; }\n"
    "template <class T> int g(...) { return 2; }\n"
    "int main() {\n"
    "  S<A, 3> s3; S<A, 2> s2; S<A, 7> s7; S<B, 2> b2; S<A, 6> s6; S<A, 4> s4; S<A, 5> s5;\n"
    "  printf(\"%d %d %d %d\\n\", f1(s3), f1(b2), f1<A>(s3), f2(&s2));\n"
    "  printf(\"%d %d %d %d\\n\", f3(s7), f4(s4), f5(s6, A()), f6<A, 2>(s5));\n"
    "  printf(\"%d %d\\n\", g<A>(s3), g<A>(s2));\n"
    "  return f1(s3) - 3;\n"
    "}\n";

// f1 is first declared and then defined with the same S<T, T::value>, and the two have to be
// recognized as one template though the value is unknown, or each call would find two equal
// candidates. W<A> is specialized to 7, so f3 must read the value from the specialization after T
// is known; the general 4 would ask for another type than s7 has.
TEST(TemplatePrograms, ArgumentsNamingMembersOfParametersDeduceNothingAndTheInstanceGivesThem) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Prints "3 2 3 12", "27 40 50 62" and "1 2". s2 has type S<A, 2> while g<A> asks for S<A, 3>,
  // so only the "..." version is left and gives 2. f6<A, 2> takes 3 + 2 = 5 from the arguments
  // written in the call, because M could not be deduced from a sum. K<A>::e is 6 for f5. The exit
  // status is f1(s3) - 3, which is 0.
  expect_template_program_runs_as_gpp(member_value_deduction_program, "", "member values");
}

// The instance's parameter type names another value than the argument's: no instance matches.
TEST(TemplatePrograms, AnArgumentWithAnotherValueThanTheMemberNamedIsError304) {
  // T is deduced as A from the first argument of S<A, 2>. The parameter then becomes S<A, 3>,
  // another class with no conversion from S<A, 2>, so the only candidate falls away. Taking the 2
  // from the argument without comparing it would accept the call and return 3.
  const char *source = "template <class T, int N> struct S { int v[N]; };\n"
                       "struct A { static const int value = 3; };\n"
                       "template <class T> int f(S<T, T::value>) { return T::value; }\n"
                       "int main() { S<A, 2> s; return f(s); }\n";
  // As in the test of the missing result type, this part runs without the tools for building
  // programs.
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), source);
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
  EXPECT_EQ(run.exit_code, 2);
  // The message shows the argument's type with its real value, S<A, 2>. The 3 that the parameter
  // asks for is not shown, since the note lists only what the call was given.
  EXPECT_EQ(run.err, "t.cpp(4):E0520304:No instance of function template \"f\" matches the argument list\n"
                     "            Argument types are: (S<A, 2>)\n");
  // g++ has to refuse the call as well; its wording is not compared.
  if (cpp_run_tools_installed())
    EXPECT_FALSE(gpp_accepts(source));
}

// A dependent member named in parentheses and followed by an operator that could also start
// a cast's operand ("(A<T>::value)+(1)", "-(1)", "*(2)", "&(1)") is a value, as in g++'s
// build: the same result as "(A<T>::value+1)" in bodies, enumerators, bounds, default
// arguments, case labels, template arguments, partial specializations' and function
// templates' parameter types, base classes and initializers.
const char *const parenthesized_member_value_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "template <class T> struct A { static const int value = 4; };\n"
    "template <int N> struct I { enum { v = N }; };\n"
    "template <class T, int N> struct S { enum { k = 0 }; int v[N]; };\n"
    "template <class T> struct S<T *, (A<T>::value)+(1)> { enum { k = 1 }; };\n"
    "template <class T> struct C : I<(A<T>::value)+(1)> {\n"
    "  static const int s = (A<T>::value)+(1);\n"
    "  enum { e = (A<T>::value)+(1), f = (A<T>::value+1) };\n"
    "  int a[(A<T>::value)+(1)];\n"
    "  int x;\n"
    "  C() : x((A<T>::value)+(1)) {}\n"
    "  int ops() { return (A<T>::value)-(1) + (A<T>::value)*(2) + ((A<T>::value)&(1)); }\n"
    "  int dflt(int y = (A<T>::value)+(1)) { return y; }\n"
    "  int sw(int y) { switch (y) { case (A<T>::value)+(1): return 1; default: return 0; } }\n"
    "  int local() { int n((A<T>::value)+(1)); return n + I<(A<T>::value)+(1)>::v; }\n"
    "};\n"
    "template <class T> int deduced(S<T, (A<T>::value)+(1)>) { return 7; }\n"
    "int main() {\n"
    "  C<int> c; S<int, 5> s;\n"
    "  printf(\"%d %d %d %d %d %d\\n\", C<int>::s, (int)C<int>::e, (int)C<int>::f, (int)(sizeof c.a / sizeof c.a[0]), c.x, (int)C<int>::v);\n"
    "  printf(\"%d %d %d %d %d %d %d\\n\", c.ops(), c.dflt(), c.sw(5), c.local(), (int)S<int *, 5>::k, (int)S<int *, 4>::k, deduced(s));\n"
    "  return 0;\n"
    "}\n";

// "(A<T>::value)+(1)" has two readings: a sum, or a cast of "+(1)" to a type named A<T>::value. As
// there is no "typename", it names a value. The choice has to be the same wherever an expression
// may stand, including places such as "int n(...)", where the cast reading would also turn the
// line into the declaration of a function.
TEST(TemplatePrograms, AParenthesizedDependentMemberBeforePlusOrMinusIsAValueAsInGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // With value = 4 the first line is six times 5. The second is "11 5 1 10 1 0 7": ops gives 4 - 1
  // + 4 * 2 + (4 & 1) = 3 + 8 + 0, sw(5) meets its case label, and local adds two fives. S<int *,
  // 5> matches the specialization and S<int *, 4> does not, and deduced(s) takes S<int, 5> because
  // its parameter works out to the same 5.
  expect_template_program_runs_as_gpp(parenthesized_member_value_program, "", "parenthesized members");
}

// A partial specialization's type argument written with "typename" and its parameters
// ("typename En<IsInt<T>::value>::type", the enable-if idiom) deduces nothing: the type it
// names with the deduced arguments must be the argument. Members defined outside name the
// partial specialization by the same argument list.
const char *const typename_argument_specialization_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "template <bool B, class T = void> struct En {};\n"
    "template <class T> struct En<true, T> { typedef T type; };\n"
    "template <class T> struct IsInt { enum { value = 0 }; };\n"
    "template <> struct IsInt<int> { enum { value = 1 }; };\n"
    "template <> struct IsInt<long> { enum { value = 1 }; };\n"
    "template <class T> struct IsPtr { enum { value = 0 }; };\n"
    "template <class T> struct IsPtr<T *> { enum { value = 1 }; };\n"
    "template <class T> struct Id { typedef T type; };\n"
    "template <class T, class E = void> struct Kind { static const char *name() { return \"other\"; } int f(); };\n"
    "template <class T> struct Kind<T, typename En<IsInt<T>::value>::type> {\n"
    "  static const char *name() { return \"integer\"; }\n"
    "  int f();\n"
    "};\n"
    "template <class T> struct Kind<T, typename En<IsPtr<T>::value>::type> {\n"
    "  static const char *name() { return \"pointer\"; }\n"
    "  int f();\n"
    "};\n"
    "template <class T, class E> int Kind<T, E>::f() { return 0; }\n"
    "template <class T> int Kind<T, typename En<IsInt<T>::value>::type>::f() { return 1; }\n"
    "template <class T> int Kind<T, typename En<IsPtr<T>::value>::type>::f() { return 2; }\n"
    "template <class T, class U = int> struct R { enum { k = 0 }; };\n"
    "template <class T> struct R<T, typename En<IsInt<T>::value, T>::type> { enum { k = 1 }; };\n"
    "template <class T> struct R<T *, typename En<IsInt<T>::value, long>::type> { enum { k = 2 }; };\n"
    "template <class T, class E = void> struct Wide { enum { k = 0 }; };\n"
    "template <class T> struct Wide<T, typename En<(sizeof(T) > 2)>::type> { enum { k = 1 }; };\n"
    "template <class T, class E = void> struct Same { enum { k = 0 }; };\n"
    "template <class T> struct Same<T, typename Id<T>::type> { enum { k = 1 }; };\n"
    "int main() {\n"
    "  Kind<int> a; Kind<char *> b; Kind<double> c; Kind<long> d;\n"
    "  printf(\"%s %s %s %s\\n\", Kind<int>::name(), Kind<char *>::name(), Kind<double>::name(), Kind<long>::name());\n"
    "  printf(\"%d %d %d %d\\n\", a.f(), b.f(), c.f(), d.f());\n"
    "  printf(\"%d %d %d %d %d\\n\", (int)R<int>::k, (int)R<long, long>::k, (int)R<int *, long>::k, (int)R<char *, long>::k, (int)R<double>::k);\n"
    "  printf(\"%d %d %d %d %d\\n\", (int)Wide<int>::k, (int)Wide<char>::k, (int)Same<int>::k, (int)Same<int, int>::k, (int)Same<int, char>::k);\n"
    "  return 0;\n"
    "}\n";

// Kind has two specializations that both read "T, something::type". For int the first names void,
// which equals the default second argument, and in the second En<false> has no "type", so that
// pattern is dropped without a message. For char * it is the other way round, and for double both
// drop out. The conditions must not hold together for one T, as neither pattern is more
// specialized than the other.
TEST(TemplatePrograms, PartialSpecializationsWithTypenameArgumentsOfTheirParametersRunAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Prints "integer pointer other integer", "1 2 0 1", "1 1 2 0 0" and "1 0 0 1 0". R<int *, long>
  // matches with T = int, whose type is then long, while R<char *, long> fails because IsInt<char>
  // is 0. Same<int> is 0: its second argument is the default void and not int, so the typename
  // argument really is compared; Same<int, int> gives 1.
  expect_template_program_runs_as_gpp(typename_argument_specialization_program, "", "typename arguments");
}

// Parentheses around one operand of a partial specialization's argument kept as its tokens
// do not make it another argument: "(A<T>::value)+(1)" is "(A<T>::value+1)" for the
// members defined outside, as in g++'s build; "(A<T>::value+1)*2" stays apart from
// "A<T>::value+1*2".
const char *const parenthesized_operand_specialization_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "template <class T> struct A { static const int value = 4; };\n"
    "template <class T, int N> struct S { int f() { return 0; } };\n"
    "template <class T> struct S<T *, (A<T>::value+1)> { int f(); int g(); int h(); };\n"
    "template <class T> int S<T *, (A<T>::value)+(1)>::f() { return 1; }\n"
    "template <class T> int S<T *, ((A<T>::value))+1>::g() { return 2; }\n"
    "template <class T> int S<T *, A<T>::value+(1)>::h() { return 3; }\n"
    "template <class T, int N> struct U { enum { k = 0 }; };\n"
    "template <class T> struct U<T *, (A<T>::value+1)*2> { enum { k = 1 }; };\n"
    "template <class T> struct U<T *, A<T>::value+1*2> { enum { k = 2 }; };\n"
    "int main() {\n"
    "  S<int *, 5> s;\n"
    "  printf(\"%d %d %d %d %d\\n\", s.f(), s.g(), s.h(), (int)U<int *, 10>::k, (int)U<int *, 6>::k);\n"
    "  return 0;\n"
    "}\n";

// The three members f, g and h are defined with three spellings of one argument, none of them that
// of the class. Dropping parentheses must stop where they change the meaning: U has both
// "(value+1)*2" and "value+1*2", which are 10 and 6, and treating them alike would make the second
// a repeated definition.
TEST(TemplatePrograms, ParenthesesAroundOneOperandOfAKeptArgumentNameTheSameSpecialization) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Prints "1 2 3 1 2". The first three numbers show that each definition found its declaration,
  // and the last two that U<int *, 10> and U<int *, 6> reached different specializations.
  expect_template_program_runs_as_gpp(parenthesized_operand_specialization_program, "", "parenthesized operands");
}

// Defined again with the operands parenthesized, it is the same partial specialization: 247.
TEST(TemplatePrograms, APartialSpecializationDefinedAgainWithParenthesizedOperandsIs247) {
  // The pointer form T * makes the second argument the only thing in question. Nothing is
  // instantiated: the clash has to be noticed from the two written arguments alone, since T has no
  // value in either and the sums cannot be compared.
  const char *source = "template <class T> struct A { static const int value = 4; };\n"
                       "template <class T, int N> struct S {};\n"
                       "template <class T> struct S<T *, (A<T>::value+1)> {};\n"
                       "template <class T> struct S<T *, (A<T>::value)+(1)> {};\n";
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), source);
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err, "t.cpp(4):E0520247:Class template \"S<T *, <expression> >\" has already been defined\n");
  // Asked only where the tools are there; g++ too has to see one specialization defined twice.
  if (cpp_run_tools_installed())
    EXPECT_FALSE(gpp_accepts(source));
}

} // namespace
