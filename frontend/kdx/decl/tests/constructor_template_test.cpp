// Constructor templates (range constructors, converting constructors of smart pointers,
// definitions outside the class) and a class template's name inside classes nested in
// its instances: snippets with their messages and g++'s verdict, and programs that must
// run as g++'s build.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct a_constructor_template_case {
  const char *what;
  const char *source;
  const char *expected;
  int exit_code;
};

const a_constructor_template_case constructor_template_cases[] = {
    {"a constructor template beside a default constructor, in a plain class and a class template",
     "class V { public: V() : n(0) {} template <class It> V(It b, It e) : n(0) { while (b != e) n += *b++; } int n; };\n"
     "template <class T> struct W { W() {} template <class It> W(It b) : t(*b) {} T t; };\n"
     "int f() { int a[2] = {1, 2}; V v(a, a + 2); V u; W<int> w(a); W<long> x; return v.n + u.n + w.t + (int)x.t; }\n",
     "", 0},
    {"a class whose only constructor is a template has no default constructor",
     "struct V { template <class It> V(It b, It e) : n(0) {} int n; };\nV v;\n",
     "t.cpp(2):E0520291:No default constructor exists for class \"V\"\n", 2},
    {"an explicit constructor template does not convert in copy-initialization",
     "struct W { template <class U> explicit W(U u) : n(0) {} int n; };\nW d = 4;\n",
     "t.cpp(2):E0520415:No suitable constructor exists to convert from \"int\" to \"W\"\n", 2},
    {"a constructor template converts in copy-initialization and leaves the copy constructor",
     "struct V { template <class U> V(U u) : n((int)u) {} int n; };\nV a(3);\nV b(a);\nV c = 4.5;\n",
     "", 0},
    {"a nested class of a class template names the template's instance by the template's name",
     "template <class T> struct R {\n  R() {}\n  struct It { It(R *r) : r_(r) {} void f(R *r) { r_ = r; } R *r_; };\n};\n"
     "R<int>::It *p;\nint g(R<int> *r) { R<int>::It i(r); i.f(r); return i.r_ == r; }\n",
     "", 0},
};

TEST(ConstructorTemplates, ParseCleanOrGiveTheirMessages) {
  for (const a_constructor_template_case &c : constructor_template_cases)
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
}

TEST(ConstructorTemplates, GppAcceptsAndRejectsTheSameRows) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const a_constructor_template_case &c : constructor_template_cases)
    EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
}

const char *const constructor_template_programs[] = {
    // A fixed-size vector built from an iterator range, a ring buffer whose iterator is a
    // class nested in the template.
    R"(extern "C" int printf(const char *, ...);
template <class T, unsigned N>
class Ring {
public:
    Ring() : head_(0), count_(0) {}
    template <class It> Ring(It b, It e) : head_(0), count_(0) { while (b != e && count_ < N) push(*b++); }
    bool push(const T &v) { if (count_ == N) return false; data_[(head_ + count_) % N] = v; ++count_; return true; }
    class iterator {
    public:
        iterator(Ring *r, unsigned i) : r_(r), i_(i) {}
        T &operator*() const { return r_->data_[(r_->head_ + i_) % N]; }
        iterator &operator++() { ++i_; return *this; }
        iterator operator++(int) { iterator t(*this); ++i_; return t; }
        bool operator!=(const iterator &o) const { return i_ != o.i_; }
    private:
        Ring *r_; unsigned i_;
    };
    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, count_); }
private:
    T data_[N];
    unsigned head_, count_;
};
int main() {
    double raw[] = { 1.5, 2.5, 3.5, 4.5, 5.5 };
    Ring<double, 4> r(raw, raw + 5);
    Ring<int, 3> q;
    q.push(7); q.push(8);
    for (Ring<double, 4>::iterator it = r.begin(); it != r.end(); it++) printf("%g ", *it);
    for (Ring<int, 3>::iterator it = q.begin(); it != q.end(); ++it) printf("%d ", *it);
    printf("\n");
    return 0;
}
)",
    // Converting constructors and assignments of a smart pointer, a constructor template
    // of two parameters chosen for a base in an initializer list and by new, one defined
    // outside its class.
    R"(extern "C" int printf(const char *, ...);
struct Base { virtual ~Base() {} virtual int id() const { return 1; } };
struct Derived : Base { int id() const { return 2; } };
template <class T>
class Ptr {
public:
    explicit Ptr(T *p = 0) : p_(p) { printf("raw\n"); }
    Ptr(const Ptr &o) : p_(o.p_) { printf("copy\n"); }
    template <class U> Ptr(const Ptr<U> &o) : p_(o.get()) { printf("convert\n"); }
    template <class U> Ptr &operator=(const Ptr<U> &o) { p_ = o.get(); printf("assign convert\n"); return *this; }
    T *get() const { return p_; }
    T *operator->() const { return p_; }
private:
    T *p_;
};
struct Range {
    int lo, hi;
    template <class A, class B> Range(A a, B b) : lo((int)a), hi((int)b) { printf("range %d..%d\n", lo, hi); }
    template <class P> explicit Range(const P *arr);
};
template <class P> Range::Range(const P *arr) : lo((int)arr[0]), hi((int)arr[1]) { printf("from array\n"); }
struct Window : Range {
    const char *name;
    Window(const char *n, int w) : Range(0, w * 2.5), name(n) {}
};
int span(const Range &r) { return r.hi - r.lo; }
int main() {
    Derived d;
    Ptr<Derived> pd(&d);
    Ptr<Base> pb = pd;
    Ptr<Base> pc(pb);
    printf("%d %d\n", pb->id(), pc->id());
    Ptr<Base> pe;
    pe = pd;
    printf("%d\n", pe->id());
    Range r(1.5, 7L);
    double arr[2] = { 3.9, 8.1 };
    Range s(arr);
    Window w("win", 3);
    printf("%d %d %d %d %s\n", span(r), span(s), w.lo, w.hi, w.name);
    Range *h = new Range('a', 'z');
    printf("%d\n", span(*h));
    delete h;
    return 0;
}
)",
    // Two constructor templates of one shape defined outside a class template, and a
    // non-template constructor that an instance of the same signature leaves in place.
    R"(extern "C" int printf(const char *, ...);
template <class T>
class Box {
public:
    Box(int v) : v_(v) { printf("int ctor\n"); }
    template <class U> Box(U u);
    template <class U> Box(const Box<U> &o);
    T v_;
};
template <class T> template <class U> Box<T>::Box(U u) : v_((T)(u * 2)) { printf("template ctor\n"); }
template <class T> template <class V> Box<T>::Box(const Box<V> &o) : v_((T)o.v_) { printf("convert ctor\n"); }
Box<long> twice(Box<long> b) { return b; }
int main() {
    Box<int> a(3);
    Box<int> b(2.5);
    Box<int> c('A');
    Box<double> d(a);
    Box<int> e(a);
    Box<long> f = twice(7);
    printf("%d %d %d %g %d %ld\n", a.v_, b.v_, c.v_, d.v_, e.v_, f.v_);
    return 0;
}
)",
    // An operator= member template is never the copy assignment: an operand of the class's
    // own type takes the implicit one, in a plain class without constructors and in an
    // instance of a class template; other operands take the template.
    R"(extern "C" int printf(const char *, ...);
struct B {
    int v;
    template <class U> B &operator=(const U &o) { v = o.v * 2; return *this; }
    template <class U> B &operator=(U *) { v = 1; return *this; }
};
template <class T> struct A { T v; template <class U> A &operator=(const A<U> &o) { v = (T)o.v * 2; return *this; } };
struct K { int v; };
int main() {
    B b1; b1.v = 5; B b2; b2.v = 0; b2 = b1; printf("%d\n", b2.v);
    K k; k.v = 4; b2 = k; printf("%d\n", b2.v); b2 = &k; printf("%d\n", b2.v);
    A<int> i; i.v = 3; A<double> d; d = i; A<int> j; j = i; printf("%g %d\n", d.v, j.v);
    return 0;
}
)",
};

TEST(ConstructorTemplates, ProgramsRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  for (const char *program : constructor_template_programs)
    expect_cpp_program_runs_as_gpp(program);
}

} // namespace
