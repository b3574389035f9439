// Larger C++98 programs in the style of embedded code, each covering ground the other program
// tables do not: on the bitcode route and on the C-text route they must print what their
// g++-12 -m32 -std=c++98 build prints and exit alike. This file: general programs,
// allocators and pools, classes overloading operators; the other tables are in
// cxx_dispatch_program_run_test.cpp, cxx_firmware_program_run_test.cpp and
// cxx_embedded_fixture_run_test.cpp.
#include <gtest/gtest.h>

#include <string>

#include "embedded_program_support.h"

namespace {

// Puts C++98 programs, kept as raw string literals, through one common check, with the rows
// grouped into three tables that each feed a parameterized suite of their own. A row's first
// string names the case and its second is the source text; the rows of the later tables add a
// string of option words. ValuesIn hands the rows to the suite, GetParam gives the running test
// its row, and the test body passes that row whole to expect_embedded_program_runs_as_gpp. The
// sources call printf, memset or strlen without declaring them, so they depend on declarations
// being supplied around them. The tests share no mutable state and need no order among themselves.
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

// The fixture is empty because a test needs nothing but its row, which TestWithParam makes
// available through GetParam. It has its own name because GoogleTest ties parameter values to a
// fixture class: a second table instantiated on this class would run under the same suite name and
// could not be filtered apart from this one. GoogleTest builds a new fixture object for each row,
// so a member added here would not carry a value from one program to the next.
class CxxEmbeddedPrograms : public ::testing::TestWithParam<an_embedded_program> {};

// A nonzero exit status is a valid outcome here. In the state machine program the door gets Push,
// Done, Push, Block, Done, Push, Done and goes Opening, Open, Closing, Opening, Open, Closing,
// Closed; main tests for Closing and so returns 1. Printed text can also expose storage layout:
// after configure(5, 0x7f) the register program has enable in bit 0, mode from bit 1, prescale
// from bit 4 and level from bit 18, which makes the word fffc07fb and, on little-endian i386, the
// bytes fb 07 fc ff.
TEST_P(CxxEmbeddedPrograms, RunAsGppBuildsOnBothRoutes) { expect_embedded_program_runs_as_gpp(GetParam()); }

// Turns the six rows of the table into six tests, so a new program needs only a new row.
// GoogleTest requires the suffix given by program_name to be nonempty, unique within the suite and
// made of letters, digits and underscores; the first strings of the rows have that form and should
// keep it. The prefix Programs can be used again by the later suites because the full test name
// also contains the fixture's name.
INSTANTIATE_TEST_SUITE_P(Programs, CxxEmbeddedPrograms, ::testing::ValuesIn(embedded_programs), program_name);

// Allocators, pools and raw storage built on with placement new.
const an_embedded_program allocation_programs[] = {
    // A free-list pool behind a class operator new that returns null when full (throw()), tasks on
    // two intrusive lists chosen by pointer-to-member template arguments, placement new into a pool
    // slot and an explicit destructor call.
    {"FreeListPoolBehindClassNewWithIntrusiveListsOverMemberPointers", R"SRC(inline void *operator new(unsigned, void *p) { return p; }
typedef unsigned int size_type;
// A free-list allocator over a static arena, slots sized by a template argument.
template <size_type Size, size_type Count> class FixedPool {
  union Slot {
    Slot *next;
    char bytes[Size];
    double align;
  };
  Slot slots[Count];
  Slot *free_;
  size_type used_;
public:
  FixedPool() : free_(0), used_(0) {
    for (size_type i = Count; i-- > 0;) { slots[i].next = free_; free_ = &slots[i]; }
  }
  void *allocate() {
    if (!free_) return 0;
    Slot *s = free_;
    free_ = s->next;
    ++used_;
    return s;
  }
  void release(void *p) {
    Slot *s = static_cast<Slot *>(p);
    s->next = free_;
    free_ = s;
    --used_;
  }
  size_type used() const { return used_; }
  size_type index_of(const void *p) const { return (size_type)(static_cast<const Slot *>(p) - slots); }
};
// Intrusive doubly linked hook.
struct Hook {
  Hook *prev, *next;
  Hook() : prev(this), next(this) {}
  bool linked() const { return next != this; }
  void unlink() { prev->next = next; next->prev = prev; prev = next = this; }
  void insert_before(Hook *h) { next = h; prev = h->prev; h->prev->next = this; h->prev = this; }
};
template <class T, Hook T::*H> class List {
  Hook head;
  static T *owner(Hook *h) {
    // offset of the hook inside T
    T *base = reinterpret_cast<T *>(64);
    int off = (int)(reinterpret_cast<char *>(&(base->*H)) - reinterpret_cast<char *>(base));
    return reinterpret_cast<T *>(reinterpret_cast<char *>(h) - off);
  }
public:
  class iterator {
    Hook *h;
  public:
    explicit iterator(Hook *x) : h(x) {}
    T &operator*() const { return *owner(h); }
    T *operator->() const { return owner(h); }
    iterator &operator++() { h = h->next; return *this; }
    iterator operator++(int) { iterator t(*this); h = h->next; return t; }
    iterator &operator--() { h = h->prev; return *this; }
    bool operator==(const iterator &o) const { return h == o.h; }
    bool operator!=(const iterator &o) const { return h != o.h; }
  };
  iterator begin() { return iterator(head.next); }
  iterator end() { return iterator(&head); }
  bool empty() const { return !head.linked(); }
  void push_back(T &t) { (t.*H).insert_before(&head); }
  void push_front(T &t) { (t.*H).insert_before(head.next); }
  T &front() { return *owner(head.next); }
  T &back() { return *owner(head.prev); }
  static void erase(T &t) { (t.*H).unlink(); }
  size_type size() const {
    size_type n = 0;
    for (const Hook *h = head.next; h != &head; h = h->next) ++n;
    return n;
  }
  template <class Pred> T *find_if(Pred p) {
    for (iterator i = begin(); i != end(); ++i) if (p(*i)) return &*i;
    return 0;
  }
};
static int live = 0;
struct Task {
  Hook run_hook;
  Hook all_hook;
  int id;
  int prio;
  char name[12];
  Task(int i, int p) : id(i), prio(p) { sprintf(name, "task%d", i); ++live; printf("  +%s\n", name); }
  ~Task() { --live; printf("  -%s\n", name); if (run_hook.linked()) run_hook.unlink(); if (all_hook.linked()) all_hook.unlink(); }
  static FixedPool<sizeof(Hook) * 2 + 24, 6> pool;
  static void *operator new(unsigned n) throw() {
    void *p = n <= sizeof(Task) ? pool.allocate() : 0;
    printf("  new %u -> slot %d\n", n, p ? (int)pool.index_of(p) : -1);
    return p;
  }
  static void operator delete(void *p) {
    if (p) { printf("  delete slot %u\n", pool.index_of(p)); pool.release(p); }
  }
};
FixedPool<sizeof(Hook) * 2 + 24, 6> Task::pool;
struct ByPrio {
  int p;
  explicit ByPrio(int x) : p(x) {}
  bool operator()(const Task &t) const { return t.prio == p; }
};
typedef List<Task, &Task::run_hook> RunList;
typedef List<Task, &Task::all_hook> AllList;
int main() {
  RunList ready;
  AllList all;
  Task *ts[8];
  int n = 0;
  for (int i = 0; i < 8; ++i) {
    Task *t = new Task(i, i % 3);
    if (!t) { printf("pool full at %d\n", i); break; }
    ts[n++] = t;
    all.push_back(*t);
    if (t->prio == 1) ready.push_front(*t); else ready.push_back(*t);
  }
  printf("used %u all %u ready %u\n", Task::pool.used(), all.size(), ready.size());
  for (RunList::iterator i = ready.begin(); i != ready.end(); ++i) printf(" %s/%d", i->name, (*i).prio);
  printf("\n");
  Task *f = ready.find_if(ByPrio(2));
  printf("first prio 2: %s\n", f ? f->name : "none");
  RunList::erase(*f);
  delete ts[0];
  ts[0] = 0;
  printf("after: all %u ready %u live %d front %s back %s\n", all.size(), ready.size(), live, ready.front().name, ready.back().name);
  // reuse a slot with placement new over pool memory
  void *raw = Task::pool.allocate();
  Task *pl = ::new (raw) Task(42, 7);
  all.push_front(*pl);
  printf("placed at slot %u, all %u\n", Task::pool.index_of(pl), all.size());
  pl->~Task();
  Task::pool.release(raw);
  AllList::iterator it = all.begin();
  it++;
  --it;
  printf("first of all: %s\n", it->name);
  for (int i = 0; i < n; ++i) delete ts[i];
  printf("end used %u live %d empty %d %d\n", Task::pool.used(), live, (int)all.empty(), (int)ready.empty());
  return live;
}
)SRC", ""},
    // A first-fit heap over a static arena that coalesces on free, an allocator template with
    // rebind, construct and destroy through placement new and explicit destructor calls, a vector
    // that grows by copying its elements.
    {"FirstFitHeapWithAllocatorTemplateAndGrowingVector", R"SRC(inline void *operator new(unsigned, void *p) { return p; }
// A first-fit heap over a static arena with headers, coalescing on free; a typed allocator
// template building and destroying objects and arrays through placement new and explicit
// destructor calls; a small vector over it that grows by moving its elements.
class Heap {
  struct Block { unsigned size; bool used; Block *next; };
  enum { ALIGN = 8 };
  union { double align; char bytes[2048]; } arena;
  Block *first;
  static unsigned round(unsigned n) { return (n + ALIGN - 1) & ~(unsigned)(ALIGN - 1); }
public:
  Heap() {
    first = reinterpret_cast<Block *>(arena.bytes);
    first->size = sizeof arena.bytes - round(sizeof(Block));
    first->used = false;
    first->next = 0;
  }
  void *allocate(unsigned n) {
    n = round(n ? n : 1);
    for (Block *b = first; b; b = b->next) {
      if (b->used || b->size < n) continue;
      if (b->size >= n + round(sizeof(Block)) + ALIGN) {
        Block *rest = reinterpret_cast<Block *>(reinterpret_cast<char *>(b) + round(sizeof(Block)) + n);
        rest->size = b->size - n - round(sizeof(Block));
        rest->used = false;
        rest->next = b->next;
        b->next = rest;
        b->size = n;
      }
      b->used = true;
      return reinterpret_cast<char *>(b) + round(sizeof(Block));
    }
    return 0;
  }
  void release(void *p) {
    if (!p) return;
    Block *b = reinterpret_cast<Block *>(static_cast<char *>(p) - round(sizeof(Block)));
    b->used = false;
    for (Block *c = first; c; c = c->next)
      while (!c->used && c->next && !c->next->used) {
        c->size += round(sizeof(Block)) + c->next->size;
        c->next = c->next->next;
      }
  }
  void dump(const char *tag) const {
    printf("%s:", tag);
    for (Block *b = first; b; b = b->next) printf(" %c%u", b->used ? 'U' : 'f', b->size);
    printf("\n");
  }
  unsigned offset(const void *p) const { return (unsigned)(static_cast<const char *>(p) - arena.bytes); }
};
static Heap heap;
template <class T> struct Allocator {
  T *allocate(unsigned n) { return static_cast<T *>(heap.allocate(n * sizeof(T))); }
  void deallocate(T *p) { heap.release(p); }
  void construct(T *p, const T &v) { new (p) T(v); }
  void destroy(T *p) { p->~T(); }
  template <class U> struct rebind { typedef Allocator<U> other; };
};
template <class T, class A = Allocator<T> > class Vector {
  T *data;
  unsigned n, cap;
  A alloc;
  void grow() {
    unsigned nc = cap ? cap * 2 : 2;
    T *nd = alloc.allocate(nc);
    for (unsigned i = 0; i < n; ++i) { alloc.construct(nd + i, data[i]); alloc.destroy(data + i); }
    alloc.deallocate(data);
    data = nd;
    cap = nc;
  }
public:
  Vector() : data(0), n(0), cap(0) {}
  Vector(const Vector &o) : data(0), n(0), cap(0) { for (unsigned i = 0; i < o.n; ++i) push_back(o[i]); }
  ~Vector() { clear(); alloc.deallocate(data); }
  Vector &operator=(const Vector &o) {
    if (this != &o) { clear(); for (unsigned i = 0; i < o.n; ++i) push_back(o[i]); }
    return *this;
  }
  void push_back(const T &v) { if (n == cap) grow(); alloc.construct(data + n, v); ++n; }
  void pop_back() { alloc.destroy(data + --n); }
  void clear() { while (n) pop_back(); }
  unsigned size() const { return n; }
  T &operator[](unsigned i) { return data[i]; }
  const T &operator[](unsigned i) const { return data[i]; }
  const T *begin() const { return data; }
};
static int objects = 0;
struct Point {
  int x, y;
  Point(int a = 0, int b = 0) : x(a), y(b) { ++objects; }
  Point(const Point &o) : x(o.x), y(o.y) { ++objects; }
  ~Point() { --objects; }
};
struct Name {
  char *s;
  Name(const char *t) : s(static_cast<char *>(heap.allocate(strlen(t) + 1))) { memcpy(s, t, strlen(t) + 1); }
  Name(const Name &o) : s(static_cast<char *>(heap.allocate(strlen(o.s) + 1))) { memcpy(s, o.s, strlen(o.s) + 1); }
  ~Name() { heap.release(s); }
};
int main() {
  heap.dump("start");
  void *a = heap.allocate(100), *b = heap.allocate(10), *c = heap.allocate(300);
  printf("offsets %u %u %u\n", heap.offset(a), heap.offset(b), heap.offset(c));
  heap.release(b);
  heap.dump("freed b");
  void *d = heap.allocate(8);
  printf("d reuses b %d\n", d == b);
  heap.release(a);
  heap.release(d);
  heap.dump("freed a d");
  heap.release(c);
  heap.dump("all free");
  {
    Vector<Point> v;
    for (int i = 0; i < 9; ++i) v.push_back(Point(i, i * i));
    Vector<Point> w(v);
    w.pop_back();
    v = w;
    int sx = 0, sy = 0;
    for (unsigned i = 0; i < v.size(); ++i) { sx += v[i].x; sy += v[i].y; }
    printf("points %u sum %d %d objects %d\n", v.size(), sx, sy, objects);
    Vector<Name> names;
    const char *words[] = {"alpha", "beta", "gamma", "delta", "epsilon"};
    for (int i = 0; i < 5; ++i) names.push_back(Name(words[i]));
    Vector<Name> copy = names;
    copy[1].s[0] = 'B';
    printf("names %s %s %s %s\n", names[1].s, copy[1].s, copy[4].s, names.begin()[2].s);
    heap.dump("in use");
    Allocator<Point>::rebind<Name>::other na;
    Name *one = na.allocate(1);
    na.construct(one, Name("single"));
    printf("single %s\n", one->s);
    na.destroy(one);
    na.deallocate(one);
  }
  heap.dump("end");
  printf("objects %d\n", objects);
  return objects;
}
)SRC", ""},
    // Class objects of several types kept in one union of raw bytes: built with placement new,
    // copied and assigned by their tag, destroyed explicitly, visited through a member template; an
    // optional template built the same way.
    {"TaggedValuesAndOptionalsInRawAlignedStorage", R"SRC(inline void *operator new(unsigned, void *p) { return p; }
// A tagged value holding one of several class types in raw aligned storage: built with
// placement new, copied and assigned by switching on the tag, destroyed explicitly; a
// visitor applied by a member template; an optional<T> with the same technique.
static int alive = 0;
struct Str {
  char *p;
  Str(const char *s) : p(new char[strlen(s) + 1]) { memcpy(p, s, strlen(s) + 1); ++alive; }
  Str(const Str &o) : p(new char[strlen(o.p) + 1]) { memcpy(p, o.p, strlen(o.p) + 1); ++alive; }
  Str &operator=(const Str &o) { if (this != &o) { char *n = new char[strlen(o.p) + 1]; memcpy(n, o.p, strlen(o.p) + 1); delete[] p; p = n; } return *this; }
  ~Str() { delete[] p; --alive; }
};
struct Pair {
  int a; double b;
  Pair(int x, double y) : a(x), b(y) { ++alive; }
  Pair(const Pair &o) : a(o.a), b(o.b) { ++alive; }
  ~Pair() { --alive; }
};
template <class A, class B> struct max_of { enum { value = sizeof(A) > sizeof(B) ? sizeof(A) : sizeof(B) }; };
class Value {
public:
  enum Tag { NONE, INT, STR, PAIR };
private:
  Tag tag;
  union { double align; char raw[max_of<Str, Pair>::value]; } store;
  template <class T> T *as() { return reinterpret_cast<T *>(store.raw); }
  template <class T> const T *as() const { return reinterpret_cast<const T *>(store.raw); }
  void destroy() {
    switch (tag) {
    case STR: as<Str>()->~Str(); break;
    case PAIR: as<Pair>()->~Pair(); break;
    default: break;
    }
    tag = NONE;
  }
  void copy_from(const Value &o) {
    switch (o.tag) {
    case INT: *as<int>() = *o.as<int>(); break;
    case STR: new (store.raw) Str(*o.as<Str>()); break;
    case PAIR: new (store.raw) Pair(*o.as<Pair>()); break;
    default: break;
    }
    tag = o.tag;
  }
public:
  Value() : tag(NONE) {}
  Value(int i) : tag(INT) { *as<int>() = i; }
  Value(const char *s) : tag(STR) { new (store.raw) Str(s); }
  Value(int a, double b) : tag(PAIR) { new (store.raw) Pair(a, b); }
  Value(const Value &o) : tag(NONE) { copy_from(o); }
  ~Value() { destroy(); }
  Value &operator=(const Value &o) {
    if (this == &o) return *this;
    if (tag == STR && o.tag == STR) { *as<Str>() = *o.as<Str>(); return *this; }
    destroy();
    copy_from(o);
    return *this;
  }
  Tag kind() const { return tag; }
  template <class V> typename V::result apply(V &v) const {
    switch (tag) {
    case INT: return v(*as<int>());
    case STR: return v(*as<Str>());
    case PAIR: return v(*as<Pair>());
    default: return v();
    }
  }
};
struct Describe {
  typedef int result;
  char out[64];
  int operator()() { return sprintf(out, "none"); }
  int operator()(int i) { return sprintf(out, "int %d", i); }
  int operator()(const Str &s) { return sprintf(out, "str '%s'", s.p); }
  int operator()(const Pair &p) { return sprintf(out, "pair %d %.2f", p.a, p.b); }
};
template <class T> class Optional {
  bool has;
  union { double align; char raw[sizeof(T)]; } store;
public:
  Optional() : has(false) {}
  Optional(const T &t) : has(true) { new (store.raw) T(t); }
  Optional(const Optional &o) : has(o.has) { if (has) new (store.raw) T(*o); }
  ~Optional() { reset(); }
  Optional &operator=(const Optional &o) { if (this != &o) { reset(); if (o.has) { new (store.raw) T(*o); has = true; } } return *this; }
  void reset() { if (has) { (**this).~T(); has = false; } }
  T &operator*() { return *reinterpret_cast<T *>(store.raw); }
  const T &operator*() const { return *reinterpret_cast<const T *>(store.raw); }
  T *operator->() { return &**this; }
  bool engaged() const { return has; }
};
static Optional<Str> find(const char *key) {
  static const char *const keys[] = {"red", "green", "blue"};
  for (int i = 0; i < 3; ++i) if (strcmp(keys[i], key) == 0) return Optional<Str>(Str(keys[i]));
  return Optional<Str>();
}
int main() {
  {
    Value vs[5] = {Value(), Value(42), Value("hello"), Value(3, 1.25), Value("x")};
    Describe d;
    for (int i = 0; i < 5; ++i) { int n = vs[i].apply(d); printf("%d: %s (%d) alive %d\n", i, d.out, n, alive); }
    vs[0] = vs[2];
    vs[4] = vs[2];
    vs[2] = vs[3];
    vs[3] = vs[1];
    Value copy(vs[0]);
    for (int i = 0; i < 5; ++i) { vs[i].apply(d); printf("%d: %s\n", i, d.out); }
    copy.apply(d);
    printf("copy %s kind %d alive %d\n", d.out, (int)copy.kind(), alive);
    Optional<Str> a = find("green"), b = find("purple");
    printf("found %d %d %s alive %d\n", a.engaged(), b.engaged(), a->p, alive);
    b = a;
    a.reset();
    printf("after %d %d %s alive %d\n", a.engaged(), b.engaged(), (*b).p, alive);
    Optional<Pair> op(Pair(1, 2.5));
    Optional<Pair> op2(op);
    printf("pair %d %.1f alive %d\n", op2->a, (*op).b, alive);
  }
  printf("alive %d\n", alive);
  return alive;
}
)SRC", ""},
};

// Keeps the allocator programs in a suite that can be filtered by itself. Their sources assume a
// 32-bit target: each defines placement new with an unsigned first parameter, which is accepted
// only where size_t is unsigned int. Printed sizes depend on it too: with 4-byte pointers a Hook
// takes 8 bytes, so a Task is 16 + 4 + 4 + 12 = 36 bytes and fits the pool's slot of 8 * 2 + 24 =
// 40. A row that defines placement new itself must not also include the standard header new, which
// defines the same function.
class CxxAllocationPrograms : public ::testing::TestWithParam<an_embedded_program> {};

// The three programs return their count of objects still alive, so 0 means constructions and
// destructions balanced. Their output also shows how storage was chosen. In the heap program a
// Block header rounds from 12 to 16 bytes and requests of 100, 10 and 300 round to 104, 16 and
// 304, which gives offsets 16, 136 and 168. In the pool program the seventh new finds six slots
// taken and returns null; since that operator new is declared throw(), the constructor is skipped
// and the loop stops at 6.
TEST_P(CxxAllocationPrograms, RunAsGppBuildsOnBothRoutes) { expect_embedded_program_runs_as_gpp(GetParam()); }

// Registers one test for each of the three allocation rows. The array has to be defined above this
// line because ValuesIn names it and takes its length from its type. A TEST_P suite without an
// instantiation runs no test bodies, so removing this line would drop the programs even though the
// table and the fixture still compile.
INSTANTIATE_TEST_SUITE_P(Programs, CxxAllocationPrograms, ::testing::ValuesIn(allocation_programs), program_name);

// Classes overloading operators.
const an_embedded_program operator_programs[] = {
    // A Q16.16 class with every arithmetic, compound, bitwise, shift, comparison and increment
    // operator (friends defined in the class), a Newton square root, a polynomial template, a
    // vector of them with indexing and dot and cross products.
    {"FixedPointWithEveryArithmeticBitwiseAndIncrementOperator", R"SRC(// Q16.16 fixed point with every arithmetic, compound, comparison, shift and increment operator.
class Fix {
  int v;
  struct Raw {};
  Fix(int r, Raw) : v(r) {}
public:
  enum { FRAC = 16, ONE = 1 << 16 };
  Fix() : v(0) {}
  Fix(int i) : v(i << FRAC) {}
  Fix(double d) : v((int)(d * ONE + (d < 0 ? -0.5 : 0.5))) {}
  static Fix raw(int r) { return Fix(r, Raw()); }
  int bits() const { return v; }
  int to_int() const { return v >> FRAC; }
  double to_double() const { return (double)v / ONE; }
  operator bool() const { return v != 0; }
  Fix operator-() const { return raw(-v); }
  Fix operator+() const { return *this; }
  bool operator!() const { return v == 0; }
  Fix operator~() const { return raw(~v); }
  Fix &operator+=(const Fix &o) { v += o.v; return *this; }
  Fix &operator-=(const Fix &o) { v -= o.v; return *this; }
  Fix &operator*=(const Fix &o) { long long p = (long long)v * o.v; v = (int)(p >> FRAC); return *this; }
  Fix &operator/=(const Fix &o) { long long p = ((long long)v << FRAC) / o.v; v = (int)p; return *this; }
  Fix &operator%=(const Fix &o) { v %= o.v; return *this; }
  Fix &operator<<=(int s) { v <<= s; return *this; }
  Fix &operator>>=(int s) { v >>= s; return *this; }
  Fix &operator&=(const Fix &o) { v &= o.v; return *this; }
  Fix &operator|=(const Fix &o) { v |= o.v; return *this; }
  Fix &operator^=(const Fix &o) { v ^= o.v; return *this; }
  Fix &operator++() { v += ONE; return *this; }
  Fix operator++(int) { Fix t(*this); v += ONE; return t; }
  Fix &operator--() { v -= ONE; return *this; }
  Fix operator--(int) { Fix t(*this); v -= ONE; return t; }
  friend Fix operator+(Fix a, const Fix &b) { return a += b; }
  friend Fix operator-(Fix a, const Fix &b) { return a -= b; }
  friend Fix operator*(Fix a, const Fix &b) { return a *= b; }
  friend Fix operator/(Fix a, const Fix &b) { return a /= b; }
  friend Fix operator%(Fix a, const Fix &b) { return a %= b; }
  friend Fix operator<<(Fix a, int s) { return a <<= s; }
  friend Fix operator>>(Fix a, int s) { return a >>= s; }
  friend Fix operator&(Fix a, const Fix &b) { return a &= b; }
  friend Fix operator|(Fix a, const Fix &b) { return a |= b; }
  friend Fix operator^(Fix a, const Fix &b) { return a ^= b; }
  friend bool operator==(const Fix &a, const Fix &b) { return a.v == b.v; }
  friend bool operator!=(const Fix &a, const Fix &b) { return a.v != b.v; }
  friend bool operator<(const Fix &a, const Fix &b) { return a.v < b.v; }
  friend bool operator>(const Fix &a, const Fix &b) { return a.v > b.v; }
  friend bool operator<=(const Fix &a, const Fix &b) { return a.v <= b.v; }
  friend bool operator>=(const Fix &a, const Fix &b) { return a.v >= b.v; }
};
static void show(const char *what, const Fix &f) {
  printf("%-8s %08x %d %.5f\n", what, (unsigned)f.bits(), f.to_int(), f.to_double());
}
Fix isqrt(Fix x) {
  if (!x) return Fix();
  Fix g = x > Fix(1) ? x / Fix(2) : Fix(1);
  for (int i = 0; i < 20; ++i) {
    Fix n = (g + x / g) >> 1;
    if (n == g) break;
    g = n;
  }
  return g;
}
template <class T> T poly(const T *c, int n, T x) {
  T acc = c[n - 1];
  for (int i = n - 2; i >= 0; --i) acc = acc * x + c[i];
  return acc;
}
struct Vec2 {
  Fix x, y;
  Vec2(Fix a = Fix(), Fix b = Fix()) : x(a), y(b) {}
  Vec2 operator+(const Vec2 &o) const { return Vec2(x + o.x, y + o.y); }
  Vec2 operator-(const Vec2 &o) const { return Vec2(x - o.x, y - o.y); }
  Vec2 operator*(Fix s) const { return Vec2(x * s, y * s); }
  Fix operator*(const Vec2 &o) const { return x * o.x + y * o.y; }
  Fix operator^(const Vec2 &o) const { return x * o.y - y * o.x; }
  Fix &operator[](int i) { return i ? y : x; }
  const Fix &operator[](int i) const { return i ? y : x; }
};
int main() {
  Fix a(3.25), b(-1.5), c = 2;
  show("a", a); show("b", b); show("c", c);
  show("a+b", a + b); show("a-b", a - b); show("a*b", a * b); show("a/b", a / b);
  show("a%c", a % c); show("a<<2", a << 2); show("b>>1", b >> 1);
  show("a&c", a & c); show("a|c", a | c); show("a^c", a ^ c); show("~c", ~c);
  show("-a", -a); show("+b", +b);
  Fix d = a;
  show("d++", d++); show("d", d); show("++d", ++d); show("d--", d--); show("--d", --d);
  printf("cmp %d%d%d%d%d%d %d %d\n", a == b, a != b, a < b, a > b, a <= a, b >= a, !Fix(0), (bool)b);
  show("sqrt2", isqrt(Fix(2))); show("sqrt10", isqrt(10)); show("sqrt.25", isqrt(Fix(0.25)));
  Fix cf[] = {Fix(1), Fix(-0.5), Fix(0.25), Fix(0.125)};
  show("poly", poly(cf, 4, Fix(1.5)));
  double cd[] = {1, -0.5, 0.25, 0.125};
  printf("polyd %.5f\n", poly(cd, 4, 1.5));
  Vec2 p(Fix(1.5), Fix(2)), q(Fix(-0.75), Fix(4));
  Vec2 r = p + q * Fix(2) - Vec2(1, 1);
  show("r.x", r[0]); show("r.y", r[1]);
  show("dot", p * q); show("cross", p ^ q);
  r[1] += Fix(0.5);
  const Vec2 &cr = r;
  show("cr.y", cr[1]);
  int sum = 0;
  for (Fix t = -2; t < Fix(2); t += Fix(0.5)) sum += t.bits() >> 12;
  printf("sum %d\n", sum);
  return (a * b).to_int() & 0xff;
}
)SRC", " --long_long"},
    // A square matrix template with row proxies for both constnesses, every compound operator and
    // friends, determinants by minors recursing to a partial specialization, Gauss elimination over
    // doubles and over a rational class, a text sink with chained operator<<.
    {"MatrixTemplateOverRationalsWithRowProxiesAndRecursiveDeterminants", R"SRC(// A small matrix and vector class template with a full operator set (arithmetic, compound,
// unary, comparison, indexing by a row proxy, streaming into a text sink), determinants by
// recursive minors, solving by Gauss elimination, and rational numbers as the element type.
template <class T> T abs_(T x) { return x < T(0) ? -x : x; }
static long gcd(long a, long b) { if (a < 0) a = -a; if (b < 0) b = -b; while (b) { long t = a % b; a = b; b = t; } return a ? a : 1; }
class Rational {
  long n, d;
  void norm() { if (d < 0) { n = -n; d = -d; } long g = gcd(n, d); n /= g; d /= g; }
public:
  Rational(long a = 0, long b = 1) : n(a), d(b) { norm(); }
  long num() const { return n; }
  long den() const { return d; }
  Rational operator-() const { return Rational(-n, d); }
  Rational &operator+=(const Rational &o) { n = n * o.d + o.n * d; d *= o.d; norm(); return *this; }
  Rational &operator-=(const Rational &o) { return *this += -o; }
  Rational &operator*=(const Rational &o) { n *= o.n; d *= o.d; norm(); return *this; }
  Rational &operator/=(const Rational &o) { n *= o.d; d *= o.n; norm(); return *this; }
  friend Rational operator+(Rational a, const Rational &b) { return a += b; }
  friend Rational operator-(Rational a, const Rational &b) { return a -= b; }
  friend Rational operator*(Rational a, const Rational &b) { return a *= b; }
  friend Rational operator/(Rational a, const Rational &b) { return a /= b; }
  friend bool operator==(const Rational &a, const Rational &b) { return a.n == b.n && a.d == b.d; }
  friend bool operator!=(const Rational &a, const Rational &b) { return !(a == b); }
  friend bool operator<(const Rational &a, const Rational &b) { return a.n * b.d < b.n * a.d; }
};
struct Sink {
  char buf[2048];
  int len;
  Sink() : len(0) { buf[0] = 0; }
  Sink &operator<<(const char *s) { len += sprintf(buf + len, "%s", s); return *this; }
  Sink &operator<<(long v) { len += sprintf(buf + len, "%ld", v); return *this; }
  Sink &operator<<(int v) { return *this << (long)v; }
  Sink &operator<<(double v) { len += sprintf(buf + len, "%.3f", v); return *this; }
  Sink &operator<<(const Rational &r) { *this << r.num(); if (r.den() != 1) *this << "/" << r.den(); return *this; }
  void flush() { printf("%s", buf); len = 0; buf[0] = 0; }
};
template <class T, int N> class Mat {
  T a[N][N];
public:
  class Row {
    T *r;
  public:
    explicit Row(T *x) : r(x) {}
    T &operator[](int j) const { return r[j]; }
  };
  class ConstRow {
    const T *r;
  public:
    explicit ConstRow(const T *x) : r(x) {}
    const T &operator[](int j) const { return r[j]; }
  };
  Mat() { for (int i = 0; i < N; ++i) for (int j = 0; j < N; ++j) a[i][j] = T(); }
  explicit Mat(const T &diag) { for (int i = 0; i < N; ++i) for (int j = 0; j < N; ++j) a[i][j] = i == j ? diag : T(); }
  Row operator[](int i) { return Row(a[i]); }
  ConstRow operator[](int i) const { return ConstRow(a[i]); }
  Mat &operator+=(const Mat &o) { for (int i = 0; i < N; ++i) for (int j = 0; j < N; ++j) a[i][j] += o.a[i][j]; return *this; }
  Mat &operator-=(const Mat &o) { for (int i = 0; i < N; ++i) for (int j = 0; j < N; ++j) a[i][j] -= o.a[i][j]; return *this; }
  Mat &operator*=(const T &s) { for (int i = 0; i < N; ++i) for (int j = 0; j < N; ++j) a[i][j] *= s; return *this; }
  Mat operator*(const Mat &o) const {
    Mat r;
    for (int i = 0; i < N; ++i) for (int j = 0; j < N; ++j) for (int k = 0; k < N; ++k) r.a[i][j] += a[i][k] * o.a[k][j];
    return r;
  }
  Mat &operator*=(const Mat &o) { return *this = *this * o; }
  Mat operator-() const { Mat r(*this); r *= T(-1); return r; }
  friend Mat operator+(Mat x, const Mat &y) { return x += y; }
  friend Mat operator-(Mat x, const Mat &y) { return x -= y; }
  friend Mat operator*(const T &s, Mat x) { return x *= s; }
  bool operator==(const Mat &o) const {
    for (int i = 0; i < N; ++i) for (int j = 0; j < N; ++j) if (a[i][j] != o.a[i][j]) return false;
    return true;
  }
  bool operator!=(const Mat &o) const { return !(*this == o); }
  Mat<T, N> transposed() const { Mat r; for (int i = 0; i < N; ++i) for (int j = 0; j < N; ++j) r.a[j][i] = a[i][j]; return r; }
  Mat<T, N - 1> minor_(int row, int col) const {
    Mat<T, N - 1> m;
    for (int i = 0, mi = 0; i < N; ++i) {
      if (i == row) continue;
      for (int j = 0, mj = 0; j < N; ++j) if (j != col) m[mi][mj++] = a[i][j];
      ++mi;
    }
    return m;
  }
  T det() const {
    T s = T();
    for (int j = 0; j < N; ++j) {
      T t = a[0][j] * minor_(0, j).det();
      if (j % 2) s -= t; else s += t;
    }
    return s;
  }
  friend Sink &operator<<(Sink &o, const Mat &m) {
    for (int i = 0; i < N; ++i) { o << "["; for (int j = 0; j < N; ++j) o << (j ? " " : "") << m.a[i][j]; o << "]\n"; }
    return o;
  }
};
template <class T> class Mat<T, 1> {
  T a;
public:
  struct Row { T *r; explicit Row(T *x) : r(x) {} T &operator[](int) const { return *r; } };
  Mat() : a() {}
  Row operator[](int) { return Row(&a); }
  T det() const { return a; }
};
template <class T, int N> bool solve(Mat<T, N> m, T (&b)[N], T (&x)[N]) {
  for (int c = 0; c < N; ++c) {
    int p = c;
    for (int r = c + 1; r < N; ++r) if (abs_(m[p][c]) < abs_(m[r][c])) p = r;
    if (m[p][c] == T()) return false;
    if (p != c) { for (int j = 0; j < N; ++j) { T t = m[c][j]; m[c][j] = m[p][j]; m[p][j] = t; } T t = b[c]; b[c] = b[p]; b[p] = t; }
    for (int r = c + 1; r < N; ++r) {
      T f = m[r][c] / m[c][c];
      for (int j = c; j < N; ++j) m[r][j] -= f * m[c][j];
      b[r] -= f * b[c];
    }
  }
  for (int i = N - 1; i >= 0; --i) {
    T s = b[i];
    for (int j = i + 1; j < N; ++j) s -= m[i][j] * x[j];
    x[i] = s / m[i][i];
  }
  return true;
}
int main() {
  Sink out;
  Mat<int, 3> a(1), b;
  int k = 1;
  for (int i = 0; i < 3; ++i) for (int j = 0; j < 3; ++j) b[i][j] = k++ * (i == j ? 2 : 1);
  Mat<int, 3> c = 2 * a + b * b - b.transposed();
  out << "c=\n" << c << "det b " << b.det() << " det c " << c.det() << "\n";
  c *= b;
  c -= -a;
  out << c << "eq " << (int)(c == c) << (int)(c != b) << "\n";
  out.flush();
  Mat<Rational, 3> r;
  long vals[3][3] = {{2, 1, -1}, {-3, -1, 2}, {-2, 1, 2}};
  for (int i = 0; i < 3; ++i) for (int j = 0; j < 3; ++j) r[i][j] = Rational(vals[i][j]);
  Rational rb[3] = {Rational(8), Rational(-11), Rational(-3)}, rx[3];
  bool ok = solve(r, rb, rx);
  out << "solved " << (int)ok << ": " << rx[0] << " " << rx[1] << " " << rx[2] << " det " << r.det() << "\n";
  Mat<Rational, 3> half(Rational(1, 2));
  out << (half * r) << (Rational(3, 4) + Rational(5, 6)) << " " << (Rational(1, 3) / Rational(-2, 9)) << "\n";
  Mat<double, 4> d;
  for (int i = 0; i < 4; ++i) for (int j = 0; j < 4; ++j) d[i][j] = 1.0 / (i + j + 1);
  double db[4] = {1, 2, 3, 4}, dx[4];
  solve(d, db, dx);
  out << "hilbert det " << d.det() * 1e6 << " x " << dx[0] << " " << dx[3] << "\n";
  out.flush();
  return (int)rx[0].num() + (int)rx[2].num();
}
)SRC", ""},
    // Operator functions for ->, ->* (data members and bound member calls), unary &, the comma, &&
    // and ||, calls with several arities, subscripts by string, class new, delete, new[] and
    // delete[] (a derived class using them, "::new" bypassing them), conversions to int, to const
    // char * and through explicit constructors.
    {"ArrowArrowStarCommaCallAddressLogicalNewDeleteAndConversionOperators", R"SRC(// A class overloading every operator C++98 allows: arrow and arrow-star, comma, call,
// subscript, unary ampersand, logical operators, class new and delete of objects and
// arrays, conversions to integers, pointers and references.
static int seq = 0;
struct Log { char b[600]; int n; Log() : n(0) { b[0] = 0; } void add(const char *s) { n += sprintf(b + n, "%s ", s); } };
static Log lg;
struct Target {
  int value;
  int twice() const { return value * 2; }
  int add(int k) { return value += k; }
};
template <class R, class A> struct BoundCall {
  Target *t;
  R (Target::*f)(A);
  R operator()(A a) const { return (t->*f)(a); }
};
class Handle {
  Target *t;
  int uses;
public:
  explicit Handle(Target *p) : t(p), uses(0) {}
  Target *operator->() { ++uses; lg.add("->"); return t; }
  Target &operator*() { ++uses; lg.add("*"); return *t; }
  int operator->*(int Target::*m) const { return t->*m; }
  BoundCall<int, int> operator->*(int (Target::*f)(int)) const { BoundCall<int, int> b = {t, f}; return b; }
  Handle *operator&() { lg.add("&"); return 0; }
  const Target *get() const { return t; }
  int use_count() const { return uses; }
};
class Num {
  int v;
public:
  Num(int x = 0) : v(x) {}
  int get() const { return v; }
  Num operator,(const Num &o) const { char b[32]; sprintf(b, "(%d,%d)", v, o.v); lg.add(b); return Num(v * 10 + o.v); }
  bool operator&&(const Num &o) const { lg.add("&&"); return v && o.v; }
  bool operator||(const Num &o) const { lg.add("||"); return v || o.v; }
  bool operator!() const { return !v; }
  int operator()(int a, int b) const { return v * a + b; }
  int operator()() const { return -v; }
  int operator[](const char *s) const { return v + (int)strlen(s); }
  Num &operator=(int x) { v = x; lg.add("=int"); return *this; }
  operator int() const { return v; }
  operator const char *() const { return v % 2 ? "odd" : "even"; }
};
class Counted {
  int id;
  static char arena[256];
  static unsigned used;
public:
  static int news, deletes, array_news, array_deletes;
  Counted() : id(++seq) {}
  ~Counted() { char b[16]; sprintf(b, "~C%d", id); lg.add(b); }
  int ident() const { return id; }
  static void *operator new(unsigned n) {
    ++news;
    void *p = arena + used;
    used += (n + 7) & ~7u;
    return p;
  }
  static void operator delete(void *p) { ++deletes; char b[16]; sprintf(b, "del%d", (int)((char *)p - arena)); lg.add(b); }
  static void *operator new[](unsigned n) {
    ++array_news;
    static char array_arena[128];
    return n <= sizeof array_arena ? array_arena : 0;
  }
  static void operator delete[](void *p) { (void)p; ++array_deletes; lg.add("del[]"); }
  static unsigned arena_used() { return used; }
};
char Counted::arena[256];
unsigned Counted::used = 0;
int Counted::news = 0, Counted::deletes = 0, Counted::array_news = 0, Counted::array_deletes = 0;
struct Big : Counted { int pad[3]; };
struct Meters {
  double m;
  explicit Meters(double x) : m(x) {}
  operator double() const { return m; }
};
struct Feet {
  double f;
  Feet(const Meters &x) : f(x.m * 3.28084) {}
};
static double feet_of(Feet f) { return f.f; }
int main() {
  Target tg = {5};
  Handle h(&tg);
  h->value += 2;
  (*h).value *= 3;
  int Target::*pm = &Target::value;
  int tw = h->twice();
  int st = (*h).value;
  int pmv = h->*pm;
  int bound = (h->*&Target::add)(4);
  printf("arrow %d star %d pm %d bound %d uses %d\n", tw, st, pmv, bound, h.use_count());
  Handle *ph = &h;
  printf("addr %d real %d\n", ph == 0, (int)(&reinterpret_cast<char &>(h) != 0));
  Num a(3), b(4), z(0);
  Num c = (a, b, Num(5));
  printf("comma %d\n", c.get());
  bool l1 = a && b, l2 = z || a, l3 = z && a, l4 = !z;
  printf("logic %d %d %d %d\n", l1, l2, l3, l4);
  printf("call %d %d sub %d conv %d %s\n", a(10, 1), b(), a["four"], (int)a + 1, (const char *)b);
  z = 9;
  int sw = 0;
  switch (z) { case 9: sw = 1; break; default: sw = 2; }
  printf("assign %d switch %d\n", z.get(), sw);
  Counted *one = new Counted;
  Counted *arr = new Counted[3];
  Big *big = new Big;
  printf("ids %d %d %d arena %u\n", one->ident(), arr[2].ident(), big->ident(), Counted::arena_used());
  delete one;
  delete[] arr;
  delete big;
  Counted *g = ::new Counted;
  ::delete g;
  printf("news %d deletes %d arrays %d/%d\n", Counted::news, Counted::deletes, Counted::array_news, Counted::array_deletes);
  Meters m(2.0);
  double d = m;
  printf("meters %.3f feet %.3f sum %.2f\n", d, feet_of(m), m + 1.5);
  printf("log: %s\n", lg.b);
  return c.get() & 0x7f;
}
)SRC", ""},
    // A reference-counted buffer that shares storage with its slices and copies on write, a proxy
    // for writes through operator[], by-value assignment with swap, and a builder converting to it.
    {"CopyOnWriteBufferWithSharedSlicesWriteProxiesAndBuilder", R"SRC(// A copy-on-write byte buffer shared by reference count, slices that share storage,
// a proxy for writes through operator[], a string builder with operator<< chains.
class Buffer {
  struct Rep {
    int refs;
    unsigned len, cap;
    char data[1];
    static Rep *make(unsigned cap) {
      Rep *r = static_cast<Rep *>(operator new(sizeof(Rep) + cap));
      r->refs = 1; r->len = 0; r->cap = cap;
      ++allocations;
      return r;
    }
  };
  Rep *rep;
  unsigned off, len;
  void release() { if (--rep->refs == 0) { ++frees; operator delete(rep); } }
  void detach(unsigned need) {
    if (rep->refs == 1 && off == 0 && rep->cap >= need) return;
    Rep *r = Rep::make(need > len ? need * 2 : len + 1);
    memcpy(r->data, rep->data + off, len);
    r->len = len;
    release();
    rep = r;
    off = 0;
  }
public:
  static int allocations, frees;
  class Ref {
    Buffer &b;
    unsigned i;
  public:
    Ref(Buffer &x, unsigned k) : b(x), i(k) {}
    operator char() const { return b.rep->data[b.off + i]; }
    Ref &operator=(char c) { b.detach(b.len); b.rep->data[b.off + i] = c; return *this; }
    Ref &operator=(const Ref &o) { return *this = (char)o; }
    Ref &operator+=(int d) { return *this = (char)(char(*this) + d); }
  };
  Buffer() : rep(Rep::make(8)), off(0), len(0) {}
  Buffer(const char *s) : rep(Rep::make(strlen(s) + 1)), off(0), len(strlen(s)) { memcpy(rep->data, s, len); rep->len = len; }
  Buffer(const Buffer &o) : rep(o.rep), off(o.off), len(o.len) { ++rep->refs; }
  ~Buffer() { release(); }
  Buffer &operator=(Buffer o) { swap(o); return *this; }
  void swap(Buffer &o) {
    Rep *r = rep; rep = o.rep; o.rep = r;
    unsigned t = off; off = o.off; o.off = t;
    t = len; len = o.len; o.len = t;
  }
  unsigned size() const { return len; }
  int shares() const { return rep->refs; }
  bool shares_with(const Buffer &o) const { return rep == o.rep; }
  char operator[](unsigned i) const { return rep->data[off + i]; }
  Ref operator[](unsigned i) { return Ref(*this, i); }
  Buffer slice(unsigned from, unsigned n) const {
    Buffer b(*this);
    if (from > len) from = len;
    if (n > len - from) n = len - from;
    b.off += from;
    b.len = n;
    return b;
  }
  Buffer &append(const char *s, unsigned n) {
    detach(len + n + 1);
    memcpy(rep->data + len, s, n);
    len += n;
    rep->len = len;
    return *this;
  }
  Buffer &operator+=(const Buffer &o) { Buffer keep(o); return append(keep.rep->data + keep.off, keep.len); }
  Buffer &operator+=(const char *s) { return append(s, strlen(s)); }
  friend Buffer operator+(Buffer a, const Buffer &b) { a += b; return a; }
  friend bool operator==(const Buffer &a, const Buffer &b) {
    if (a.len != b.len) return false;
    for (unsigned i = 0; i < a.len; ++i) if (a[i] != b[i]) return false;
    return true;
  }
  friend bool operator<(const Buffer &a, const Buffer &b) {
    for (unsigned i = 0; i < a.len && i < b.len; ++i) if (a[i] != b[i]) return a[i] < b[i];
    return a.len < b.len;
  }
  void print(const char *tag) const { printf("%s [%.*s] len %u refs %d\n", tag, (int)len, rep->data + off, len, rep->refs); }
};
int Buffer::allocations = 0;
int Buffer::frees = 0;
class Builder {
  Buffer b;
public:
  Builder &operator<<(const char *s) { b += s; return *this; }
  Builder &operator<<(int v) { char t[16]; sprintf(t, "%d", v); b += t; return *this; }
  Builder &operator<<(char c) { char t[2] = {c, 0}; b += t; return *this; }
  Builder &operator<<(const Buffer &x) { b += x; return *this; }
  operator Buffer() const { return b; }
};
static Buffer upper(Buffer b) {
  for (unsigned i = 0; i < b.size(); ++i) {
    char c = b[i];
    if (c >= 'a' && c <= 'z') b[i] = (char)(c - 32);
  }
  return b;
}
int main() {
  {
    Buffer a("hello world");
    Buffer b = a, c;
    c = b;
    a.print("a");
    Buffer w = a.slice(6, 100);
    w.print("w");
    printf("shared %d %d\n", w.shares_with(a), a.shares());
    w[0] = 'W';
    w.print("w");
    a.print("a");
    Buffer u = upper(a);
    u.print("u");
    a.print("a");
    b[0] += 1;
    b[1] = b[0];
    b.print("b");
    c.print("c");
    Buffer joined = a.slice(0, 5) + Buffer(", ") + w;
    joined.print("joined");
    Builder bl;
    bl << "n=" << 42 << ' ' << joined.slice(7, 5) << '!';
    Buffer built = bl;
    built.print("built");
    Buffer x("abc"), y("abd"), z("ab");
    printf("cmp %d %d %d %d %d\n", x < y, y < x, z < x, x == Buffer("abc"), x == y);
    const Buffer &cx = x;
    printf("const %c %c\n", cx[0], (char)x[2]);
    x.swap(y);
    x.print("x");
  }
  printf("allocations %d frees %d\n", Buffer::allocations, Buffer::frees);
  return Buffer::allocations - Buffer::frees;
}
)SRC", ""},
    // Enumerations with overloaded bitwise and increment operators, a flags template with a
    // pointer-to-member safe bool, a union of a word, its bytes and bit-fields, a CRC table built
    // by a static object's constructor, bit counting, reversal and sign extensions.
    {"EnumFlagOperatorsBitFieldUnionsCrcAndBitTricks", R"SRC(// Flags as enumerations with overloaded bitwise operators, a union of a word with
// bit-fields and bytes, packet headers encoded and decoded by shifts, bit counting and
// reversal, CRC over a table built at start-up.
typedef unsigned char u8;
typedef unsigned short u16;
typedef unsigned int u32;
enum Perm { P_NONE = 0, P_READ = 1, P_WRITE = 2, P_EXEC = 4, P_ALL = 7 };
inline Perm operator|(Perm a, Perm b) { return Perm((int)a | (int)b); }
inline Perm operator&(Perm a, Perm b) { return Perm((int)a & (int)b); }
inline Perm operator~(Perm a) { return Perm(~(int)a & P_ALL); }
inline Perm &operator|=(Perm &a, Perm b) { return a = a | b; }
inline Perm &operator&=(Perm &a, Perm b) { return a = a & b; }
enum Color { RED, GREEN, BLUE, NCOLORS };
inline Color &operator++(Color &c) { c = Color((c + 1) % NCOLORS); return c; }
inline Color operator++(Color &c, int) { Color t = c; ++c; return t; }
static const char *color_name(Color c) {
  static const char *const names[NCOLORS] = {"red", "green", "blue"};
  return names[c];
}
template <class E> class Flags {
  unsigned v;
public:
  Flags() : v(0) {}
  Flags(E e) : v(1u << e) {}
  Flags operator|(Flags o) const { Flags f; f.v = v | o.v; return f; }
  Flags operator&(Flags o) const { Flags f; f.v = v & o.v; return f; }
  Flags operator^(Flags o) const { Flags f; f.v = v ^ o.v; return f; }
  Flags &operator|=(Flags o) { v |= o.v; return *this; }
  bool has(E e) const { return (v >> e) & 1u; }
  unsigned raw() const { return v; }
  typedef unsigned Flags::*safe_bool;
  operator safe_bool() const { return v ? &Flags::v : 0; }
};
union Header {
  u32 word;
  u8 bytes[4];
  struct {
    u32 length : 12;
    u32 type : 4;
    u32 seq : 8;
    u32 flags : 7;
    u32 last : 1;
  } f;
};
static u32 pack(u32 length, u32 type, u32 seq, u32 flags, bool last) {
  return (length & 0xfff) | (type & 0xf) << 12 | (seq & 0xff) << 16 | (flags & 0x7f) << 24 | (u32)last << 31;
}
static int popcount(u32 x) {
  x = x - ((x >> 1) & 0x55555555u);
  x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
  x = (x + (x >> 4)) & 0x0f0f0f0fu;
  return (int)((x * 0x01010101u) >> 24);
}
static u32 reverse(u32 x) {
  x = ((x >> 1) & 0x55555555u) | ((x & 0x55555555u) << 1);
  x = ((x >> 2) & 0x33333333u) | ((x & 0x33333333u) << 2);
  x = ((x >> 4) & 0x0f0f0f0fu) | ((x & 0x0f0f0f0fu) << 4);
  x = ((x >> 8) & 0x00ff00ffu) | ((x & 0x00ff00ffu) << 8);
  return (x >> 16) | (x << 16);
}
static int clz(u32 x) { int n = 0; if (!x) return 32; while (!(x & 0x80000000u)) { x <<= 1; ++n; } return n; }
class Crc32 {
  u32 table[256];
public:
  Crc32() {
    for (u32 i = 0; i < 256; ++i) {
      u32 c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
  }
  u32 operator()(const void *data, unsigned n, u32 crc = 0) const {
    const u8 *p = static_cast<const u8 *>(data);
    crc = ~crc;
    while (n--) crc = table[(crc ^ *p++) & 0xff] ^ (crc >> 8);
    return ~crc;
  }
};
static const Crc32 crc32;
struct Rgb565 {
  u16 v;
  Rgb565(u8 r, u8 g, u8 b) : v((u16)((r >> 3) << 11 | (g >> 2) << 5 | b >> 3)) {}
  u8 r() const { return (u8)((v >> 11) << 3); }
  u8 g() const { return (u8)(((v >> 5) & 0x3f) << 2); }
  u8 b() const { return (u8)((v & 0x1f) << 3); }
};
int main() {
  Perm p = P_READ | P_EXEC;
  p |= P_WRITE;
  p &= ~P_EXEC;
  printf("perm %d %d %d\n", (int)p, (int)(p & P_WRITE), (int)~p);
  Color c = BLUE;
  Color old = c++;
  const char *mid = color_name(c);
  printf("color %s -> %s -> %s\n", color_name(old), mid, color_name(++c));
  Flags<Color> fl = Flags<Color>(RED) | BLUE;
  fl |= GREEN;
  Flags<Color> none;
  printf("flags %x %d %d %d %d\n", fl.raw(), fl.has(GREEN), (fl ^ Flags<Color>(GREEN)).has(GREEN), fl ? 1 : 0, none ? 1 : 0);
  Header h;
  h.word = pack(1500, 3, 200, 0x55, true);
  printf("header %08x len %u type %u seq %u flags %x last %u bytes %02x%02x%02x%02x\n", h.word, h.f.length, h.f.type,
         h.f.seq, h.f.flags, h.f.last, h.bytes[0], h.bytes[1], h.bytes[2], h.bytes[3]);
  h.f.seq++;
  h.f.length = 4095;
  h.f.last = 0;
  printf("header %08x\n", h.word);
  u32 vals[] = {0, 1, 0x80000000u, 0xdeadbeefu, 0x12345678u, 0xffffffffu};
  for (unsigned i = 0; i < sizeof vals / sizeof *vals; ++i)
    printf("%08x pop %2d rev %08x clz %2d rot %08x\n", vals[i], popcount(vals[i]), reverse(vals[i]), clz(vals[i]),
           (vals[i] << 7) | (vals[i] >> 25));
  const char msg[] = "123456789";
  printf("crc %08x %08x\n", crc32(msg, 9), crc32(msg + 4, 5, crc32(msg, 4)));
  Rgb565 px(200, 100, 50);
  printf("rgb %04x %u %u %u\n", px.v, px.r(), px.g(), px.b());
  signed char sc = -100;
  u8 uc = (u8)sc;
  short ss = (short)0x8001;
  printf("casts %d %u %d %d %u\n", sc >> 2, uc >> 2, ss >> 4, (int)(u16)ss >> 4, (u32)(int)sc);
  return popcount(h.word) & 0x3f;
}
)SRC", ""},
    // operator-> chained through two proxy levels that lock around each call, new[] and delete[] of
    // objects with virtual bases built with the most derived class's arguments, temporaries bound
    // to const references (also from a conditional), a conversion operator template, default
    // arguments that build temporaries.
    {"ArrowChainsThroughLockingProxiesArraysWithVirtualBasesAndBoundTemporaries", R"SRC(// operator-> chains through two proxy levels that lock and unlock around each call, arrays
// of objects with virtual bases built by new[] and destroyed by delete[], temporaries bound
// to const references (locals, and the result of a conditional), conversion operator
// templates, and default arguments that build temporaries.
static int depth = 0;
struct Device {
  int reads;
  Device() : reads(0) {}
  int read(int reg) { ++reads; printf("    read %d at depth %d\n", reg, depth); return reg * 3; }
};
class Locked {
  Device *d;
public:
  explicit Locked(Device *x) : d(x) { ++depth; printf("   lock\n"); }
  Locked(const Locked &o) : d(o.d) { ++depth; printf("   lock (copy)\n"); }
  ~Locked() { --depth; printf("   unlock\n"); }
  Device *operator->() const { return d; }
};
class Guarded {
  Device *d;
public:
  explicit Guarded(Device *x) : d(x) {}
  Locked operator->() const { printf("  guard\n"); return Locked(d); }
};
struct Base {
  int b;
  Base(int v = 1) : b(v) {}
  virtual ~Base() {}
};
static int destroyed = 0;
struct Left : virtual Base {
  int l;
  Left() : Base(10), l(2) {}
  ~Left() { ++destroyed; }
};
struct Right : virtual Base {
  int r;
  Right() : Base(20), r(3) {}
  ~Right() { ++destroyed; }
};
struct Both : Left, Right {
  static int built;
  int id;
  Both() : Base(100 + built), id(built++) {}
  ~Both() { printf("  ~Both %d b %d\n", id, b); ++destroyed; }
};
int Both::built = 0;
struct Temp {
  int v;
  Temp(int x) : v(x) { printf("  Temp(%d)\n", v); }
  Temp(const Temp &o) : v(o.v + 1000) { printf("  Temp copy %d\n", v); }
  ~Temp() { printf("  ~Temp(%d)\n", v); }
  template <class T> operator T() const { return T(v) / T(2); }
};
static int use(const Temp &t = Temp(77)) { return t.v; }
static Temp make(int v) { return Temp(v); }
int main() {
  Device dev;
  Guarded g(&dev);
  printf("start\n");
  int a = g->read(4);
  printf("value %d depth %d reads %d\n", a, depth, dev.reads);
  Both *arr = new Both[3];
  Left *asLeft = &arr[1];
  Right *asRight = &arr[2];
  printf("both ids %d %d b %d %d %d l %d r %d\n", arr[0].id, arr[2].id, arr[0].b, asLeft->b, asRight->b, asLeft->l, asRight->r);
  delete[] arr;
  printf("destroyed %d\n", destroyed);
  Base *single = new Both;
  delete single;
  printf("destroyed %d\n", destroyed);
  {
    const Temp &r = make(5);
    printf("bound %d\n", r.v);
    bool pick = r.v > 3;
    const Temp &c = pick ? Temp(6) : make(7);
    printf("conditional %d\n", c.v);
    int i = r;
    double d = c;
    printf("converted %d %.1f\n", i, d);
    printf("default %d\n", use());
    printf("given %d\n", use(Temp(8)));
  }
  printf("end\n");
  return destroyed;
}
)SRC", ""},
    // A fixed-capacity string template in a namespace: friend operators found by argument-dependent
    // lookup beside C strings, comparisons written once in a template base, a converting
    // constructor template, explicit specializations of a member template, conversions to const
    // char *.
    {"FixedStringsInANamespaceWithOperatorsFoundByArgumentLookup", R"SRC(// A fixed-capacity string class in a namespace: operators found by argument-dependent
// lookup beside C strings, conversions in both directions, comparison operators written
// once through a template base (Barton-Nackman), a tokenizer returning views by value,
// a formatter using a member template over the argument's type.
namespace txt {
template <class D> struct Ordered {
  friend bool operator>(const D &a, const D &b) { return b < a; }
  friend bool operator<=(const D &a, const D &b) { return !(b < a); }
  friend bool operator>=(const D &a, const D &b) { return !(a < b); }
  friend bool operator!=(const D &a, const D &b) { return !(a == b); }
};
template <unsigned N> class Str : public Ordered<Str<N> > {
  char buf[N + 1];
  unsigned len;
public:
  Str() : len(0) { buf[0] = 0; }
  Str(const char *s) : len(0) { append(s); }
  template <unsigned M> Str(const Str<M> &o) : len(0) { append(o.c_str()); }
  Str &append(const char *s, unsigned n = ~0u) {
    while (*s && n-- && len < N) buf[len++] = *s++;
    buf[len] = 0;
    return *this;
  }
  const char *c_str() const { return buf; }
  unsigned size() const { return len; }
  char operator[](unsigned i) const { return i < len ? buf[i] : 0; }
  Str &operator+=(const char *s) { return append(s); }
  Str &operator+=(char c) { char t[2] = {c, 0}; return append(t); }
  template <unsigned M> Str &operator+=(const Str<M> &o) { return append(o.c_str()); }
  friend Str operator+(Str a, const char *b) { return a += b; }
  friend Str operator+(const char *a, const Str &b) { Str r(a); return r += b; }
  friend Str operator+(Str a, const Str &b) { return a += b; }
  friend bool operator==(const Str &a, const Str &b) { return strcmp(a.buf, b.buf) == 0; }
  friend bool operator<(const Str &a, const Str &b) { return strcmp(a.buf, b.buf) < 0; }
  operator const char *() const { return buf; }
};
typedef Str<32> S32;
typedef Str<8> S8;
class Tokenizer {
  const char *p;
  char sep;
public:
  Tokenizer(const char *s, char c) : p(s), sep(c) {}
  bool next(S32 &out) {
    if (!*p) return false;
    const char *start = p;
    while (*p && *p != sep) ++p;
    out = S32();
    out.append(start, (unsigned)(p - start));
    if (*p) ++p;
    return true;
  }
};
class Format {
  S32 out;
public:
  template <class T> Format &arg(const T &v);
  const char *str() const { return out; }
};
template <> Format &Format::arg(const int &v) { char t[16]; sprintf(t, "%d", v); out += t; return *this; }
template <> Format &Format::arg(const double &v) { char t[24]; sprintf(t, "%.2f", v); out += t; return *this; }
template <> Format &Format::arg(const S8 &v) { out += '['; out += v; out += ']'; return *this; }
template <> Format &Format::arg(const S32 &v) { out += v.c_str(); return *this; }
unsigned count_upper(const char *s) { unsigned n = 0; for (; *s; ++s) n += (*s >= 'A' && *s <= 'Z') ? 1 : (n > 99 ? 1 : 0); return n; }
}
int main() {
  using txt::S32;
  txt::S8 small("abcdefghijk");
  S32 a("alpha"), b = "beta";
  S32 c = a + "-" + b;
  S32 d = "pre:" + c;
  S32 e = S32(small) + a;
  printf("%s|%s|%s|%s (%u)\n", small.c_str(), c.c_str(), d.c_str(), (const char *)e, e.size());
  printf("cmp %d %d %d %d %d %d\n", a < b, a > b, a <= a, b >= a, a != b, a == S32("alpha"));
  txt::Tokenizer tk("red,green,,blue,Yellow", ',');
  S32 tok;
  S32 longest;
  int n = 0;
  while (tk.next(tok)) {
    printf("token %d '%s' len %u upper %u\n", n++, tok.c_str(), tok.size(), txt::count_upper(tok));
    if (tok.size() > longest.size()) longest = tok;
  }
  txt::Format f;
  f.arg(42).arg(S32(" / ")).arg(3.14159).arg(S32(" ")).arg(txt::S8("tag"));
  printf("format '%s' longest '%s' char %c %d\n", f.str(), longest.c_str(), longest[1u], (int)longest[99u]);
  unsigned up = count_upper(S32("ABcD"));
  printf("adl upper %u strlen %u\n", up, strlen(d));
  return (int)c.size();
}
)SRC", ""},
};

// Groups the programs about overloaded operators. Text printed by a row must not hang on the order
// in which call arguments are evaluated, because C++98 leaves that order open and two compilers
// may differ. The enumeration program shows the pattern: c++ turns BLUE into RED, the name is
// saved in mid, and only then does the printf call contain ++c, so the line reads blue -> red ->
// green whichever argument is evaluated first. The arrow program likewise stores its results in
// locals before it prints the use count.
class CxxOperatorPrograms : public ::testing::TestWithParam<an_embedded_program> {};

// Several of these programs return a computed value, so the exit status checks arithmetic as well
// as the printed text. In the fixed-point program 3.25 * -1.5 is -4.875, the right shift in to_int
// rounds it down to -5, and the mask 0xff makes that 251. In the comma program (3, 4, 5) folds to
// 34 and then 345, and the mask 0x7f leaves 89. A Linux exit status keeps only the low 8 bits, so
// a new row should return a value that fits in them.
TEST_P(CxxOperatorPrograms, RunAsGppBuildsOnBothRoutes) { expect_embedded_program_runs_as_gpp(GetParam()); }

// Registers the seven operator rows. Only the fixed-point row passes option words, --long_long,
// because its multiplication and division widen to long long: 3.25 * -1.5 multiplies 212992 by
// -98304, and the product -20937965568 does not fit in 32 bits before the shift by 16 brings it
// back to -319488. The SRC delimiter on the raw strings matters in this table: the comma
// operator's format "(%d,%d)" contains a closing parenthesis followed by a quote, which would end
// a raw string that had no delimiter.
INSTANTIATE_TEST_SUITE_P(Programs, CxxOperatorPrograms, ::testing::ValuesIn(operator_programs), program_name);

} // namespace
