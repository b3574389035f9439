// Larger C++98 programs in the style of embedded code, each covering ground the other program
// tables do not: on the bitcode route and on the C-text route they must print what their
// g++-12 -m32 -std=c++98 build prints and exit alike.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct an_embedded_program {
  const char *name;
  const char *source;
};

// The C library declarations every program starts with.
const char program_prelude[] = R"SRC(extern "C" {
int printf(const char *, ...);
int sprintf(char *, const char *, ...);
int putchar(int);
int puts(const char *);
void *memset(void *, int, unsigned);
void *memcpy(void *, const void *, unsigned);
unsigned strlen(const char *);
int strcmp(const char *, const char *);
double sqrt(double);
double sin(double);
double cos(double);
double fabs(double);
}
)SRC";

const an_embedded_program embedded_programs[] = {
    // Virtual states that name their successors, and a table of pointers to member functions indexed by an enumeration.
    {"StateMachinesWithVirtualStatesAndMemberFunctionTables", R"SRC(class Machine;
class State {
public:
  virtual ~State() {}
  virtual const char *name() const = 0;
  virtual State *on_event(Machine &m, int ev) = 0;
  virtual void enter(Machine &) {}
  virtual void leave(Machine &) {}
};
class Machine {
public:
  Machine();
  void post(int ev);
  int counter;
  int transitions;
  State *current;
};
class Idle : public State {
public:
  const char *name() const { return "Idle"; }
  State *on_event(Machine &m, int ev);
  void enter(Machine &m) { m.counter = 0; }
};
class Running : public State {
public:
  const char *name() const { return "Running"; }
  State *on_event(Machine &m, int ev);
  void enter(Machine &m) { m.counter += 10; }
  void leave(Machine &m) { m.counter += 1; }
};
class Fault : public State {
  int code;
public:
  Fault() : code(0) {}
  const char *name() const { return "Fault"; }
  State *on_event(Machine &m, int ev);
  void enter(Machine &m) { code = m.counter; printf("  fault code %d\n", code); }
};
static Idle idle_state;
static Running running_state;
static Fault fault_state;
State *Idle::on_event(Machine &m, int ev) {
  (void)m;
  return ev == 1 ? static_cast<State *>(&running_state) : this;
}
State *Running::on_event(Machine &m, int ev) {
  switch (ev) {
  case 2: m.counter++; return this;
  case 3: return &idle_state;
  case 9: return &fault_state;
  default: return this;
  }
}
State *Fault::on_event(Machine &m, int ev) {
  (void)m;
  return ev == 0 ? static_cast<State *>(&idle_state) : this;
}
Machine::Machine() : counter(0), transitions(0), current(&idle_state) { current->enter(*this); }
void Machine::post(int ev) {
  State *next = current->on_event(*this, ev);
  if (next != current) {
    current->leave(*this);
    printf("  %s -> %s\n", current->name(), next->name());
    current = next;
    current->enter(*this);
    ++transitions;
  }
}
// table-driven machine with pointers to member functions
class Door {
public:
  enum St { Closed, Opening, Open, Closing, NSt };
  enum Ev { Push, Done, Block, NEv };
  typedef St (Door::*Handler)(Ev);
  Door() : st(Closed), blocked(0) {}
  St closed(Ev e) { return e == Push ? Opening : Closed; }
  St opening(Ev e) { return e == Done ? Open : e == Push ? Closing : Opening; }
  St open(Ev e) { return e == Push ? Closing : Open; }
  St closing(Ev e) {
    if (e == Block) { ++blocked; return Opening; }
    return e == Done ? Closed : Closing;
  }
  void fire(Ev e) {
    static const Handler table[NSt] = {&Door::closed, &Door::opening, &Door::open, &Door::closing};
    St n = (this->*table[st])(e);
    printf("  door %d --%d--> %d\n", (int)st, (int)e, (int)n);
    st = n;
  }
  St st;
  int blocked;
};
int main() {
  Machine m;
  int evs[] = {5, 1, 2, 2, 3, 1, 9, 4, 0, 1};
  for (unsigned i = 0; i < sizeof evs / sizeof evs[0]; ++i) {
    printf("event %d in %s\n", evs[i], m.current->name());
    m.post(evs[i]);
  }
  printf("counter %d transitions %d\n", m.counter, m.transitions);
  Door d;
  Door::Ev seq[] = {Door::Push, Door::Done, Door::Push, Door::Block, Door::Done, Door::Push, Door::Done};
  for (int i = 0; i < 7; ++i) d.fire(seq[i]);
  printf("door %d blocked %d\n", (int)d.st, d.blocked);
  return d.st == Door::Closing ? 0 : 1;
}
)SRC"},
    // Register access through volatile pointers, bit-fields in a union with the word and its bytes, bit tricks.
    {"RegisterClassesOverVolatileWordsBitFieldsAndUnions", R"SRC(typedef unsigned int u32;
typedef unsigned short u16;
typedef unsigned char u8;
struct CtrlBits {
  u32 enable : 1;
  u32 mode : 3;
  u32 prescale : 8;
  u32 : 4;
  u32 irq : 1;
  u32 dma : 1;
  u32 level : 14;
};
class Register {
  volatile u32 *addr;
public:
  explicit Register(volatile u32 *a) : addr(a) {}
  u32 read() const { return *addr; }
  void write(u32 v) { *addr = v; }
  void set(u32 m) { *addr |= m; }
  void clear(u32 m) { *addr &= ~m; }
  void toggle(u32 m) { *addr ^= m; }
  bool test(unsigned bit) const { return (*addr >> bit) & 1u; }
  u32 field(unsigned lo, unsigned width) const { return (*addr >> lo) & ((1u << width) - 1); }
  void set_field(unsigned lo, unsigned width, u32 v) {
    u32 m = ((1u << width) - 1) << lo;
    *addr = (*addr & ~m) | ((v << lo) & m);
  }
};
class Peripheral {
public:
  union Ctrl {
    u32 word;
    CtrlBits bits;
    u8 bytes[4];
  };
  Peripheral() { memset((void *)&regs, 0, sizeof regs); }
  struct Regs {
    volatile u32 ctrl;
    volatile u32 status;
    volatile u16 data[4];
  } regs;
  Register ctrl() { return Register(&regs.ctrl); }
  void configure(unsigned mode, unsigned pre) {
    Ctrl c;
    c.word = regs.ctrl;
    c.bits.enable = 1;
    c.bits.mode = mode;
    c.bits.prescale = pre;
    c.bits.level = 0x3fff;
    regs.ctrl = c.word;
  }
  void dump() const {
    Ctrl c;
    c.word = regs.ctrl;
    printf("ctrl %08x en %u mode %u pre %u irq %u dma %u level %u bytes %02x %02x %02x %02x\n", c.word,
           c.bits.enable, c.bits.mode, c.bits.prescale, c.bits.irq, c.bits.dma, c.bits.level, c.bytes[0],
           c.bytes[1], c.bytes[2], c.bytes[3]);
  }
};
class BitSet32 {
  u32 w;
public:
  BitSet32(u32 v = 0) : w(v) {}
  int count() const { u32 v = w; int n = 0; while (v) { v &= v - 1; ++n; } return n; }
  int lowest() const { if (!w) return -1; int i = 0; while (!((w >> i) & 1)) ++i; return i; }
  int highest() const { if (!w) return -1; int i = 31; while (!((w >> i) & 1)) --i; return i; }
  BitSet32 reversed() const {
    u32 v = w;
    v = ((v >> 1) & 0x55555555u) | ((v & 0x55555555u) << 1);
    v = ((v >> 2) & 0x33333333u) | ((v & 0x33333333u) << 2);
    v = ((v >> 4) & 0x0f0f0f0fu) | ((v & 0x0f0f0f0fu) << 4);
    v = ((v >> 8) & 0x00ff00ffu) | ((v & 0x00ff00ffu) << 8);
    return BitSet32((v >> 16) | (v << 16));
  }
  BitSet32 rotl(unsigned n) const { n &= 31; return BitSet32(n ? (w << n) | (w >> (32 - n)) : w); }
  u32 value() const { return w; }
  BitSet32 operator|(BitSet32 o) const { return w | o.w; }
  BitSet32 operator&(BitSet32 o) const { return w & o.w; }
  BitSet32 operator^(BitSet32 o) const { return w ^ o.w; }
  BitSet32 operator~() const { return ~w; }
  bool operator[](unsigned i) const { return (w >> i) & 1; }
};
static volatile u32 fake_port;
int main() {
  Peripheral p;
  p.dump();
  p.configure(5, 0x7f);
  p.dump();
  Register r = p.ctrl();
  r.set(1u << 16);
  r.toggle(1u << 17);
  p.dump();
  r.clear(1u << 16);
  r.set_field(1, 3, 2);
  printf("field %u test %d %d\n", r.field(4, 8), r.test(0), r.test(16));
  p.dump();
  p.regs.data[0] = 0xbeef;
  p.regs.data[3] = (u16)(p.regs.data[0] + 0x1111);
  printf("data %04x %04x\n", p.regs.data[0], p.regs.data[3]);
  Register port(&fake_port);
  for (unsigned i = 0; i < 32; i += 5) port.toggle(1u << i);
  printf("port %08x\n", port.read());
  BitSet32 a(0xf00d1234u), b(0x0ff00ff0u);
  printf("%d %d %d %08x %08x\n", a.count(), a.lowest(), a.highest(), a.reversed().value(), a.rotl(12).value());
  printf("%08x %08x %08x %08x %d%d\n", (a | b).value(), (a & b).value(), (a ^ b).value(), (~a).value(), a[2], a[3]);
  printf("sizes %u %u\n", (unsigned)sizeof(CtrlBits), (unsigned)sizeof(Peripheral::Regs));
  return 0;
}
)SRC"},
    // A static const table of pointers to private member functions, defined out of the class.
    {"BytecodeInterpreterDispatchingThroughStaticMemberPointerTable", R"SRC(class VM {
public:
  enum Op { PUSH, ADD, SUB, MUL, DUP, SWAP, JZ, JMP, PRINT, HALT, DEC, NOPS };
private:
  typedef void (VM::*Impl)();
  int stack[32];
  int sp;
  const int *code;
  int pc;
  bool running;
  static const Impl impls[NOPS];
  static const char *const names[NOPS];
  int counts[NOPS];
  void push(int v) { stack[sp++] = v; }
  int pop() { return stack[--sp]; }
  void op_push() { push(code[pc++]); }
  void op_add() { int b = pop(); push(pop() + b); }
  void op_sub() { int b = pop(); push(pop() - b); }
  void op_mul() { int b = pop(); push(pop() * b); }
  void op_dup() { int a = pop(); push(a); push(a); }
  void op_swap() { int b = pop(), a = pop(); push(b); push(a); }
  void op_jz() { int t = code[pc++]; if (pop() == 0) pc = t; }
  void op_jmp() { pc = code[pc]; }
  void op_print() { printf("out %d\n", stack[sp - 1]); }
  void op_halt() { running = false; }
  void op_dec() { --stack[sp - 1]; }
public:
  VM() : sp(0), code(0), pc(0), running(false) { for (int i = 0; i < NOPS; ++i) counts[i] = 0; }
  int run(const int *prog) {
    code = prog; pc = 0; sp = 0; running = true;
    int steps = 0;
    while (running && steps < 1000) {
      int op = code[pc++];
      ++counts[op];
      (this->*impls[op])();
      ++steps;
    }
    return steps;
  }
  int top() const { return sp ? stack[sp - 1] : -1; }
  void report() const {
    for (int i = 0; i < NOPS; ++i) if (counts[i]) printf("%s:%d ", names[i], counts[i]);
    printf("\n");
  }
};
const VM::Impl VM::impls[VM::NOPS] = {&VM::op_push, &VM::op_add, &VM::op_sub, &VM::op_mul, &VM::op_dup, &VM::op_swap,
                                      &VM::op_jz, &VM::op_jmp, &VM::op_print, &VM::op_halt, &VM::op_dec};
const char *const VM::names[VM::NOPS] = {"push", "add", "sub", "mul", "dup", "swap", "jz", "jmp", "print", "halt", "dec"};
int main() {
  // factorial of 6: acc n
  const int fact[] = {VM::PUSH, 1, VM::PUSH, 6,
                      /*4*/ VM::DUP, VM::JZ, 16, VM::DUP, VM::PRINT, VM::SWAP, VM::MUL, VM::SWAP, VM::DEC, VM::SWAP, VM::SWAP, VM::JMP, 4,
                      /*16? */ VM::HALT};
  VM vm;
  int steps = vm.run(fact);
  printf("steps %d top %d\n", steps, vm.top());
  vm.report();
  const int arith[] = {VM::PUSH, 7, VM::PUSH, 5, VM::SUB, VM::PUSH, 3, VM::MUL, VM::PRINT, VM::PUSH, 100, VM::ADD, VM::PRINT, VM::HALT};
  VM vm2;
  int st2 = vm2.run(arith);
  printf("steps %d top %d\n", st2, vm2.top());
  vm2.report();
  return 0;
}
)SRC"},
    // Recursive templates computing constants, partial specializations, type lists, tag dispatch, member templates of explicit specializations.
    {"CompileTimeRecursionTraitsAndSelectionByOverloading", R"SRC(// C++98 template metaprogramming
template <unsigned N> struct Factorial { enum { value = N * Factorial<N - 1>::value }; };
template <> struct Factorial<0> { enum { value = 1 }; };
template <unsigned N> struct Fib { static const unsigned long value = Fib<N - 1>::value + Fib<N - 2>::value; };
template <> struct Fib<0> { static const unsigned long value = 0; };
template <> struct Fib<1> { static const unsigned long value = 1; };
template <unsigned long N, unsigned B> struct Digits { enum { value = 1 + Digits<N / B, B>::value }; };
template <unsigned B> struct Digits<0, B> { enum { value = 0 }; };
template <unsigned A, unsigned B> struct Gcd { enum { value = Gcd<B, A % B>::value }; };
template <unsigned A> struct Gcd<A, 0> { enum { value = A }; };
template <unsigned N, unsigned D = 2, bool Done = (D * D > N)> struct IsPrime {
  enum { value = (N % D != 0) && IsPrime<N, D + 1>::value };
};
template <unsigned N, unsigned D> struct IsPrime<N, D, true> { enum { value = N > 1 }; };
template <class T> struct IsPointer { enum { value = 0 }; };
template <class T> struct IsPointer<T *> { enum { value = 1 }; };
template <class T> struct IsPointer<T *const> { enum { value = 1 }; };
template <class T> struct RemoveConst { typedef T type; };
template <class T> struct RemoveConst<const T> { typedef T type; };
template <class A, class B> struct IsSame { enum { value = 0 }; };
template <class A> struct IsSame<A, A> { enum { value = 1 }; };
template <bool C, class T, class F> struct If { typedef T type; };
template <class T, class F> struct If<false, T, F> { typedef F type; };
template <class T> struct Traits { static const char *name() { return "other"; } enum { is_int = 0, size = sizeof(T) }; };
template <> struct Traits<int> { static const char *name() { return "int"; } enum { is_int = 1, size = sizeof(int) }; };
template <> struct Traits<char> { static const char *name() { return "char"; } enum { is_int = 1, size = 1 }; };
template <class T> struct Traits<T *> { static const char *name() { return "pointer"; } enum { is_int = 0, size = sizeof(void *) }; };
template <class T, unsigned N> struct Traits<T[N]> { static const char *name() { return "array"; } enum { is_int = 0, size = N * sizeof(T) }; };
// typelists
struct Nil {};
template <class H, class T> struct Cons { typedef H head; typedef T tail; };
template <class L> struct Length;
template <> struct Length<Nil> { enum { value = 0 }; };
template <class H, class T> struct Length<Cons<H, T> > { enum { value = 1 + Length<T>::value }; };
template <class L> struct MaxSize;
template <> struct MaxSize<Nil> { enum { value = 0 }; };
template <class H, class T> struct MaxSize<Cons<H, T> > {
  enum { rest = MaxSize<T>::value, value = sizeof(H) > (unsigned)rest ? sizeof(H) : (unsigned)rest };
};
template <class L, class X> struct IndexOf;
template <class X> struct IndexOf<Nil, X> { enum { value = -1 }; };
template <class T, class X> struct IndexOf<Cons<X, T>, X> { enum { value = 0 }; };
template <class H, class T, class X> struct IndexOf<Cons<H, T>, X> {
  enum { rest = IndexOf<T, X>::value, value = rest < 0 ? -1 : rest + 1 };
};
typedef Cons<char, Cons<short, Cons<double, Cons<int, Nil> > > > Types;
// selection by overloading (enable-if-like)
template <bool B> struct Bool {};
template <class T> const char *kind(T, Bool<true>) { return "pointer"; }
template <class T> const char *kind(T, Bool<false>) { return "value"; }
template <class T> const char *classify(T v) { return kind(v, Bool<IsPointer<T>::value>()); }
template <class T> struct Wrap { T v; };
template <class T> int pick(Wrap<T> *) { return 1; }
int pick(...) { return 2; }
template <unsigned N> struct Pow2 { enum { value = 2 * Pow2<N - 1>::value }; };
template <> struct Pow2<0> { enum { value = 1 }; };
template <unsigned N> struct Unroll {
  template <class F> static void run(F &f) { Unroll<N - 1>::run(f); f(N - 1); }
};
template <> struct Unroll<0> { template <class F> static void run(F &) {} };
struct Summer { int total; Summer() : total(0) {} void operator()(int i) { total += i * i; } };
int main() {
  printf("fact %d %d\n", (int)Factorial<5>::value, (int)Factorial<10>::value);
  printf("fib %lu %lu\n", Fib<20>::value, Fib<40>::value);
  printf("digits %d %d %d\n", (int)Digits<1000000ul, 10>::value, (int)Digits<255, 2>::value, (int)Digits<0xffff, 16>::value);
  printf("gcd %d %d\n", (int)Gcd<1071, 462>::value, (int)Gcd<17, 5>::value);
  printf("prime");
  printf(" %d%d%d%d%d%d", (int)IsPrime<2>::value, (int)IsPrime<9>::value, (int)IsPrime<13>::value, (int)IsPrime<91>::value, (int)IsPrime<97>::value, (int)IsPrime<1>::value);
  printf("\n");
  printf("ptr %d %d %d\n", (int)IsPointer<int>::value, (int)IsPointer<char *>::value, (int)IsPointer<int *const>::value);
  printf("same %d %d %d\n", (int)IsSame<RemoveConst<const int>::type, int>::value, (int)IsSame<int, long>::value,
         (int)IsSame<If<(sizeof(int) > 2), long, short>::type, long>::value);
  printf("%s %s %s %s %s\n", Traits<int>::name(), Traits<char>::name(), Traits<double>::name(), Traits<int *>::name(), Traits<short[7]>::name());
  printf("sizes %d %d %d\n", (int)Traits<double>::size, (int)Traits<short[7]>::size, (int)Traits<char>::is_int);
  printf("list %d %d %d %d %d\n", (int)Length<Types>::value, (int)MaxSize<Types>::value, (int)IndexOf<Types, double>::value,
         (int)IndexOf<Types, int>::value, (int)IndexOf<Types, long>::value);
  int x = 3;
  printf("%s %s\n", classify(x), classify(&x));
  Wrap<int> w;
  printf("pick %d %d\n", pick(&w), pick(&x));
  char arr[Pow2<5>::value];
  Summer s;
  Unroll<6>::run(s);
  printf("arr %u sum %d\n", (unsigned)sizeof arr, s.total);
  return 0;
}
)SRC"},
    // Member templates of class templates, local classes nested three deep in a member of a class template, local classes and enumerations in constructors and destructors, a local static of a local class's member.
    {"NestedAndLocalClassesInTemplatesMemberFunctionsAndConstructors", R"SRC(template <class T> struct Outer {
  template <class U> struct In { U u; T t; U get() const { return u; } };
  struct Plain { T a; };
  struct Derived : Plain { T b; T both() const { return this->a + b; } };
  T work(T x) const {
    struct L1 {
      struct L2 { T y; };
      L2 l2;
      T go(T x) { struct L3 { T w; } l3; l3.w = x; l2.y = l3.w * 2; return l2.y; }
    };
    L1 l; return l.go(x);
  }
};
struct Ctor {
  int v;
  Ctor(int k) {
    struct Helper { static int sq(int q) { return q * q; } };
    enum { Bias = 7 };
    v = Helper::sq(k) + Bias;
  }
  ~Ctor() {
    struct Bye { int n; } b = {v};
    printf("bye %d\n", b.n);
  }
};
int g() {
  enum Local { A = 2, B = 5 };
  struct S { Local l; int arr[B]; };
  S s; s.l = B; for (int i = 0; i < B; ++i) s.arr[i] = i * A;
  return s.arr[4] + s.l;
}
static int counter() {
  struct Gen { static int next() { static int n = 100; return ++n; } };
  return Gen::next();
}
int main() {
  Outer<int>::In<char> in; in.u = 'q'; in.t = 3;
  Outer<short>::Derived d; d.a = 4; d.b = 5;
  Outer<long> ol;
  Ctor c(3);
  printf("%c %d %d %ld %d %d\n", in.get(), in.t, d.both(), ol.work(21), c.v, g());
  counter(); counter();
  printf("%d\n", counter());
  return 0;
}
)SRC"},
    // Local classes deriving from a polymorphic base in function templates and in member functions of class templates, thrown and compared by typeid.
    {"LocalClassesInFunctionTemplatesWithVirtualFunctions", R"SRC(#include <typeinfo>
struct Shape { virtual ~Shape() {} virtual int area() const = 0; };
template <class T> Shape *make(T w, T h) {
  struct Rect : Shape {
    T w, h;
    Rect(T a, T b) : w(a), h(b) {}
    int area() const { return (int)(w * h); }
  };
  return new Rect(w, h);
}
template <class T> struct Factory {
  Shape *sq(T s) const {
    struct Square : Shape { T s; Square(T x) : s(x) {} int area() const { return (int)(s * s) + 1; } };
    return new Square(s);
  }
};
int thrower(int k) {
  struct Err : Shape { int code; Err(int c) : code(c) {} int area() const { return code; } };
  try {
    if (k > 2) throw Err(k);
    return k;
  } catch (Shape &e) {
    printf("caught %d\n", e.area());
    return -e.area();
  }
}
int caster(Shape *s) {
  struct Probe : Shape { int area() const { return 0; } };
  return dynamic_cast<Probe *>(s) != 0;
}
int main() {
  Shape *a = make(3, 4), *b = make(1.5, 2.0), *c = Factory<int>().sq(5), *d = Factory<short>().sq(6);
  printf("%d %d %d %d\n", a->area(), b->area(), c->area(), d->area());
  printf("%d %d %d\n", thrower(1), thrower(5), caster(a));
  printf("%d\n", typeid(*a) == typeid(*b));
  delete a; delete b; delete c; delete d;
  return 0;
}
)SRC"},
};

class CxxEmbeddedPrograms : public ::testing::TestWithParam<an_embedded_program> {};

TEST_P(CxxEmbeddedPrograms, RunAsGppBuildsOnBothRoutes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  const an_embedded_program &p = GetParam();
  std::string source = std::string(program_prelude) + p.source;
  expect_cpp_program_runs_as_gpp(source.c_str(), " --exceptions --rtti", std::string(p.name) + " (bitcode)");
  expect_cpp_c_text_runs_as_gpp(source.c_str(), " --exceptions --rtti", std::string(p.name) + " (C text)");
}

INSTANTIATE_TEST_SUITE_P(Programs, CxxEmbeddedPrograms, ::testing::ValuesIn(embedded_programs),
                         [](const ::testing::TestParamInfo<an_embedded_program> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
