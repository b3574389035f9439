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
  const char *words = " --exceptions --rtti"; // qkfront options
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

std::string program_name(const ::testing::TestParamInfo<an_embedded_program> &info) {
  return info.param.name;
}

void expect_embedded_program_runs_as_gpp(const an_embedded_program &p) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  std::string source = std::string(program_prelude) + p.source;
  expect_cpp_program_runs_as_gpp(source.c_str(), p.words, std::string(p.name) + " (bitcode)");
  expect_cpp_c_text_runs_as_gpp(source.c_str(), p.words, std::string(p.name) + " (C text)");
}

class CxxEmbeddedPrograms : public ::testing::TestWithParam<an_embedded_program> {};

TEST_P(CxxEmbeddedPrograms, RunAsGppBuildsOnBothRoutes) { expect_embedded_program_runs_as_gpp(GetParam()); }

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

class CxxAllocationPrograms : public ::testing::TestWithParam<an_embedded_program> {};

TEST_P(CxxAllocationPrograms, RunAsGppBuildsOnBothRoutes) { expect_embedded_program_runs_as_gpp(GetParam()); }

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

class CxxOperatorPrograms : public ::testing::TestWithParam<an_embedded_program> {};

TEST_P(CxxOperatorPrograms, RunAsGppBuildsOnBothRoutes) { expect_embedded_program_runs_as_gpp(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Programs, CxxOperatorPrograms, ::testing::ValuesIn(operator_programs), program_name);

// Dispatch through class hierarchies and pointers to members.
const an_embedded_program dispatch_programs[] = {
    // An event queue of bound member calls: a template behind an abstract base, cloned by placement
    // new into fixed slots, compared to cancel them, re-posted with delays; pointers to members of
    // a base called on a derived object and back.
    {"EventQueueOfBoundMemberCallsClonedIntoSlots", R"SRC(// An event queue of bound member calls: pointers to member functions of several classes,
// wrapped by a template behind a non-template base, posted with arguments, a deferred
// queue, and dispatch through a base class's pointer to a derived class's member.
class Delegate {
public:
  virtual ~Delegate() {}
  virtual void call(int arg) = 0;
  virtual Delegate *clone(void *where) const = 0;
  virtual bool same(const Delegate &o) const = 0;
  virtual const void *target() const = 0;
};
inline void *operator new(unsigned, void *p) { return p; }
template <class C> class MemberDelegate : public Delegate {
public:
  typedef void (C::*Fn)(int);
  MemberDelegate(C *o, Fn f) : obj(o), fn(f) {}
  void call(int a) { (obj->*fn)(a); }
  Delegate *clone(void *where) const { return new (where) MemberDelegate(*this); }
  bool same(const Delegate &o) const {
    if (o.target() != obj) return false;
    const MemberDelegate *m = static_cast<const MemberDelegate *>(&o);
    return m->fn == fn;
  }
  const void *target() const { return obj; }
private:
  C *obj;
  Fn fn;
};
class FreeDelegate : public Delegate {
  void (*fn)(int);
public:
  explicit FreeDelegate(void (*f)(int)) : fn(f) {}
  void call(int a) { fn(a); }
  Delegate *clone(void *where) const { return new (where) FreeDelegate(*this); }
  bool same(const Delegate &o) const { return o.target() == 0 && static_cast<const FreeDelegate &>(o).fn == fn; }
  const void *target() const { return 0; }
};
class EventQueue {
  enum { MAX = 16, SLOT = 32 };
  struct Entry {
    union { char buf[SLOT]; void *align; } store;
    int arg;
    int when;
    Delegate *d() { return reinterpret_cast<Delegate *>(store.buf); }
  };
  Entry q[MAX];
  int head, count, now;
public:
  EventQueue() : head(0), count(0), now(0) {}
  ~EventQueue() { while (count) { q[head].d()->~Delegate(); head = (head + 1) % MAX; --count; } }
  template <class C> bool post(C *o, void (C::*f)(int), int arg, int delay = 0) {
    return push(MemberDelegate<C>(o, f), arg, delay);
  }
  bool post(void (*f)(int), int arg, int delay = 0) { return push(FreeDelegate(f), arg, delay); }
  bool push(const Delegate &d, int arg, int delay) {
    if (count == MAX) return false;
    Entry &e = q[(head + count) % MAX];
    d.clone(e.store.buf);
    e.arg = arg;
    e.when = now + delay;
    ++count;
    return true;
  }
  int cancel(const Delegate &d) {
    int removed = 0;
    for (int i = 0; i < count; ++i) {
      Entry &e = q[(head + i) % MAX];
      if (e.d()->same(d)) { e.when = -1; ++removed; }
    }
    return removed;
  }
  int run(int ticks) {
    int done = 0;
    for (int t = 0; t < ticks; ++t, ++now) {
      int n = count;
      for (int i = 0; i < n; ++i) {
        Entry e = q[head];
        head = (head + 1) % MAX;
        --count;
        Delegate *d = reinterpret_cast<Delegate *>(e.store.buf);
        if (e.when < 0) { d->~Delegate(); continue; }
        if (e.when > now) { push(*d, e.arg, e.when - now); d->~Delegate(); continue; }
        printf("[t%d] ", now);
        d->call(e.arg);
        d->~Delegate();
        ++done;
      }
    }
    return done;
  }
  int pending() const { return count; }
};
static EventQueue queue;
struct Led {
  const char *name;
  int level;
  explicit Led(const char *n) : name(n), level(0) {}
  void set(int v) { level = v; printf("%s set %d\n", name, v); }
  void blink(int n) {
    level = !level;
    printf("%s blink %d level %d\n", name, n, level);
    if (n > 1) queue.post(this, &Led::blink, n - 1, 2);
  }
};
struct Sensor {
  int samples;
  int sum;
  Sensor() : samples(0), sum(0) {}
  virtual ~Sensor() {}
  virtual void sample(int v) { ++samples; sum += v; printf("sensor sample %d\n", v); }
};
struct Filtered : Sensor {
  int last;
  Filtered() : last(0) {}
  void sample(int v) { last = (last + v) / 2; printf("filtered %d -> %d\n", v, last); Sensor::sample(last); }
  void reset(int) { last = 0; samples = 0; sum = 0; printf("filtered reset\n"); }
};
static int ticks_seen = 0;
void tick(int v) { ticks_seen += v; printf("tick %d\n", v); }
int main() {
  Led red("red"), green("green");
  Filtered f;
  Sensor *s = &f;
  queue.post(&red, &Led::set, 1);
  queue.post(&green, &Led::blink, 3, 1);
  queue.post(s, &Sensor::sample, 10);
  queue.post(&f, &Filtered::reset, 0, 5);
  queue.post<Sensor>(&f, &Sensor::sample, 30, 1);
  queue.post(tick, 5);
  queue.post(tick, 7, 3);
  printf("pending %d\n", queue.pending());
  int cancelled = queue.cancel(FreeDelegate(tick));
  printf("cancelled %d\n", cancelled);
  int done = queue.run(8);
  printf("done %d pending %d samples %d sum %d ticks %d\n", done, queue.pending(), f.samples, f.sum, ticks_seen);
  void (Sensor::*ps)(int) = &Sensor::sample;
  (f.*ps)(4);
  void (Filtered::*pr)(int) = &Filtered::reset;
  (s->*static_cast<void (Sensor::*)(int)>(pr))(0);
  printf("red %d green %d samples %d\n", red.level, green.level, f.samples);
  queue.post(&red, &Led::blink, 2, 3);
  return queue.pending();
}
)SRC", ""},
    // Acyclic visitors found by dynamic_cast over a scene graph whose nodes reach one virtual base
    // through two interfaces: cross casts, casts to void *, typeid comparisons, a failed reference
    // cast caught as bad_cast.
    {"AcyclicVisitorsOverNodesWithAVirtualBase", R"SRC(#include <typeinfo>
// A scene graph with acyclic visitors found by dynamic_cast, nodes sharing a virtual base
// through two interfaces, casts between the interfaces, typeid names compared.
struct Node;
struct Visitor { virtual ~Visitor() {} };
struct Object {
  static int count;
  int oid;
  Object() : oid(++count) {}
  virtual ~Object() {}
  virtual const char *kind() const { return "object"; }
};
int Object::count = 0;
struct Drawable : virtual Object {
  int layer;
  Drawable() : layer(0) {}
  virtual void draw(int depth) const = 0;
};
struct Updatable : virtual Object {
  int ticks;
  Updatable() : ticks(0) {}
  virtual void update() { ++ticks; }
};
struct Node : Drawable, Updatable {
  Node *children[4];
  int n;
  Node() : n(0) {}
  void add(Node *c) { children[n++] = c; }
  virtual void accept(Visitor &v);
  void draw(int depth) const { printf("%*s%s#%d layer %d ticks %d\n", depth * 2, "", kind(), oid, layer, ticks); }
  const char *kind() const { return "node"; }
  virtual ~Node() { for (int i = 0; i < n; ++i) delete children[i]; }
};
struct Sprite;
struct Group;
struct SpriteVisitor { virtual void visit(Sprite &) = 0; virtual ~SpriteVisitor() {} };
struct GroupVisitor { virtual void visit(Group &) = 0; virtual ~GroupVisitor() {} };
struct Sprite : Node {
  int frame;
  Sprite(int f) : frame(f) {}
  void accept(Visitor &v) {
    if (SpriteVisitor *sv = dynamic_cast<SpriteVisitor *>(&v)) sv->visit(*this);
    else Node::accept(v);
  }
  void update() { Updatable::update(); frame = (frame + 1) % 4; }
  const char *kind() const { return "sprite"; }
};
struct Group : Node {
  void accept(Visitor &v) {
    if (GroupVisitor *gv = dynamic_cast<GroupVisitor *>(&v)) gv->visit(*this);
    for (int i = 0; i < n; ++i) children[i]->accept(v);
  }
  const char *kind() const { return "group"; }
};
void Node::accept(Visitor &v) { (void)v; printf("plain node %d\n", oid); }
struct Counter : Visitor, SpriteVisitor, GroupVisitor {
  int sprites, groups, frames;
  Counter() : sprites(0), groups(0), frames(0) {}
  void visit(Sprite &s) { ++sprites; frames += s.frame; }
  void visit(Group &) { ++groups; }
};
struct OnlySprites : Visitor, SpriteVisitor {
  void visit(Sprite &s) { s.update(); s.layer += 1; }
};
static void draw_tree(const Drawable *d, int depth) {
  d->draw(depth);
  const Node *n = dynamic_cast<const Node *>(d);
  if (n) for (int i = 0; i < n->n; ++i) draw_tree(n->children[i], depth + 1);
}
static const char *describe(Object *o) {
  if (dynamic_cast<Group *>(o)) return "is group";
  if (Sprite *s = dynamic_cast<Sprite *>(o)) return s->frame ? "animated sprite" : "sprite";
  if (dynamic_cast<Node *>(o)) return "bare node";
  return "other";
}
int main() {
  Group *root = new Group;
  Group *g = new Group;
  root->add(new Sprite(1));
  root->add(g);
  g->add(new Sprite(2));
  g->add(new Sprite(0));
  g->add(new Node);
  Counter c;
  root->accept(c);
  printf("sprites %d groups %d frames %d\n", c.sprites, c.groups, c.frames);
  OnlySprites os;
  root->accept(os);
  root->accept(os);
  draw_tree(root, 0);
  // casts between the interfaces through the virtual base
  Updatable *u = g->children[0];
  Drawable *d = dynamic_cast<Drawable *>(u);
  Object *o = u;
  printf("cross %d same %d obj %d %s\n", d == g->children[0], (void *)dynamic_cast<Node *>(o) == (void *)g->children[0], o->oid, describe(o));
  for (int i = 0; i < g->n; ++i) printf("child %d: %s %s\n", i, describe(g->children[i]), g->children[i]->kind());
  printf("typeid %d %d %d\n", typeid(*u) == typeid(Sprite), typeid(*root) == typeid(*g), typeid(*o) == typeid(Node));
  void *whole = dynamic_cast<void *>(d);
  printf("whole %d\n", whole == (void *)static_cast<Node *>(g->children[0]));
  try {
    Group &bad = dynamic_cast<Group &>(*u);
    printf("no throw %d\n", bad.n);
  } catch (std::bad_cast &) {
    printf("bad_cast\n");
  }
  int objects = Object::count;
  delete root;
  printf("objects %d\n", objects);
  return 0;
}
)SRC", " --exceptions --rtti"},
    // Observers through plain multiple inheritance: a hub keeps interface pointers into the middle
    // of objects, detaches by dynamic_cast<void *>, a listener republishes to a second hub; cross
    // casts, static_cast back and bad_cast.
    {"ObserversKeptAsInterfacePointersIntoMultiplyDerivedObjects", R"SRC(#include <typeinfo>
// Observers through plain multiple inheritance: a sensor hub notifies listeners kept as
// interface pointers; each concrete listener derives from two or three interfaces, so the
// pointers the hub holds point into the middle of objects. Detaching compares through
// dynamic_cast<void *>, cross casts find other interfaces, typeid tells concrete types.
struct Event { int source; int kind; int value; };
class Listener {
public:
  virtual ~Listener() {}
  virtual void on_event(const Event &e) = 0;
  virtual int priority() const { return 0; }
};
class Named {
public:
  virtual ~Named() {}
  virtual const char *name() const = 0;
};
class Stats {
  int n, total;
public:
  Stats() : n(0), total(0) {}
  virtual ~Stats() {}
  void add(int v) { ++n; total += v; }
  int count() const { return n; }
  int mean() const { return n ? total / n : 0; }
};
class Hub {
  Listener *ls[8];
  int n;
public:
  Hub() : n(0) {}
  void attach(Listener *l) {
    int i = n++;
    while (i > 0 && ls[i - 1]->priority() < l->priority()) { ls[i] = ls[i - 1]; --i; }
    ls[i] = l;
  }
  bool detach(void *object) {
    for (int i = 0; i < n; ++i)
      if (dynamic_cast<void *>(ls[i]) == object) {
        for (int j = i + 1; j < n; ++j) ls[j - 1] = ls[j];
        --n;
        return true;
      }
    return false;
  }
  void publish(const Event &e) {
    for (int i = 0; i < n; ++i) ls[i]->on_event(e);
  }
  int size() const { return n; }
  Listener *at(int i) const { return ls[i]; }
};
class Printer : public Named, public Listener {
  const char *tag;
public:
  explicit Printer(const char *t) : tag(t) {}
  const char *name() const { return tag; }
  void on_event(const Event &e) { printf("  %s: src %d kind %d value %d\n", tag, e.source, e.kind, e.value); }
};
class Averager : public Stats, public Named, public Listener {
  int kind;
public:
  explicit Averager(int k) : kind(k) {}
  const char *name() const { return "averager"; }
  void on_event(const Event &e) { if (e.kind == kind) add(e.value); }
  int priority() const { return 5; }
};
class Threshold : public Listener, public Stats {
  int limit;
  Hub *alarm;
public:
  Threshold(int l, Hub *h) : limit(l), alarm(h) {}
  void on_event(const Event &e) {
    if (e.value > limit && e.kind != 99) {
      add(e.value);
      Event a = {e.source, 99, e.value - limit};
      alarm->publish(a);
    }
  }
  int priority() const { return 9; }
};
static void report(Listener *l) {
  Named *nm = dynamic_cast<Named *>(l);
  Stats *st = dynamic_cast<Stats *>(l);
  printf("%-9s stats %s", nm ? nm->name() : "(unnamed)", st ? "yes" : "no");
  if (st) printf(" count %d mean %d", st->count(), st->mean());
  printf(" printer %d averager %d threshold %d\n", typeid(*l) == typeid(Printer), typeid(*l) == typeid(Averager),
         typeid(*l) == typeid(Threshold));
}
int main() {
  Hub hub, alarms;
  Printer p("log"), ap("alarm");
  Averager avg(1);
  Threshold th(50, &alarms);
  hub.attach(&p);
  hub.attach(&avg);
  hub.attach(&th);
  alarms.attach(&ap);
  Listener *as_listener = &avg;
  Named *as_named = &avg;
  Stats *as_stats = &avg;
  printf("offsets differ %d %d same object %d %d\n", (void *)as_listener != (void *)&avg, (void *)as_named != (void *)as_stats,
         dynamic_cast<void *>(as_listener) == (void *)&avg, dynamic_cast<void *>(as_named) == dynamic_cast<void *>(as_listener));
  for (int i = 0; i < hub.size(); ++i) report(hub.at(i));
  int vals[] = {10, 70, 30, 90, 45, 60};
  for (int i = 0; i < 6; ++i) {
    Event e = {i, i % 2, vals[i]};
    printf("publish %d\n", i);
    hub.publish(e);
  }
  for (int i = 0; i < hub.size(); ++i) report(hub.at(i));
  Averager *back = static_cast<Averager *>(as_stats);
  Averager *back2 = dynamic_cast<Averager *>(as_named);
  printf("back %d %d\n", back == &avg, back2 == &avg);
  bool d1 = hub.detach(&avg);
  bool d2 = hub.detach(&avg);
  printf("detach %d %d size %d\n", d1, d2, hub.size());
  Event last = {7, 1, 100};
  hub.publish(last);
  printf("avg count %d threshold count %d\n", avg.count(), th.count());
  Named &rn = p;
  try {
    Stats &bad = dynamic_cast<Stats &>(rn);
    printf("unexpected %d\n", bad.count());
  } catch (const std::bad_cast &) {
    printf("printer has no stats\n");
  }
  return th.count();
}
)SRC", " --exceptions --rtti"},
    // Pointers to member functions and data members of a second base and of a virtual base: a
    // command table of them, conversions from base to derived member pointers and back,
    // comparisons, virtual functions overridden further down called through them.
    {"MemberPointersIntoSecondAndVirtualBasesInCommandTables", R"SRC(// Pointers to member functions and data members of second bases and virtual bases: calls
// that adjust "this", conversions from base to derived member pointers, comparisons, tables
// of them in a command dispatcher, virtual functions called through them.
struct Power {
  int watts;
  Power() : watts(0) {}
  virtual ~Power() {}
  virtual void on(int w) { watts = w; printf("  power on %d\n", w); }
  void off(int) { watts = 0; printf("  power off\n"); }
};
struct Display {
  int brightness;
  char text[16];
  Display() : brightness(1) { text[0] = 0; }
  virtual ~Display() {}
  void dim(int d) { brightness -= d; printf("  dim to %d\n", brightness); }
  virtual void show(int v) { sprintf(text, "%d", v); printf("  show %s\n", text); }
};
struct Shared {
  int uses;
  Shared() : uses(0) {}
  virtual void touch(int n) { uses += n; printf("  touch %d\n", uses); }
};
struct Panel : Power, Display, virtual Shared {
  int id;
  Panel() : id(7) {}
  void show(int v) { sprintf(text, "P%d:%d", id, v); printf("  panel shows %s\n", text); }
  void on(int w) { Power::on(w * 2); }
  void touch(int n) { Shared::touch(n * 10); }
};
struct Kiosk : Panel, virtual Shared {
  void touch(int n) { printf("  kiosk "); Panel::touch(n + 1); }
};
typedef void (Panel::*Command)(int);
struct Binding { const char *name; Command cmd; int arg; };
static void run(Panel &p, const Binding *b, int n) {
  for (int i = 0; i < n; ++i) {
    printf("%s(%d)\n", b[i].name, b[i].arg);
    (p.*b[i].cmd)(b[i].arg);
  }
}
int main() {
  Binding table[] = {
      {"power.on", &Power::on, 50},
      {"display.show", &Display::show, 42},
      {"display.dim", &Display::dim, 1},
      {"panel.show", &Panel::show, 3},
      {"power.off", &Power::off, 0},
  };
  Panel p;
  run(p, table, 5);
  printf("watts %d brightness %d text %s\n", p.watts, p.brightness, p.text);
  void (Display::*ds)(int) = &Display::show;
  Command pc = ds;
  printf("equal %d %d %d\n", pc == table[1].cmd, pc == table[3].cmd, table[0].cmd != 0);
  Command back = static_cast<Command>(&Display::dim);
  (p.*back)(-5);
  Display *dp = &p;
  (dp->*ds)(9);
  int Display::*bright = &Display::brightness;
  int Panel::*pb = bright;
  int Panel::*pid = &Panel::id;
  p.*pb += 100;
  printf("brightness %d id %d\n", p.brightness, p.*pid);
  void (Shared::*st)(int) = &Shared::touch;
  Kiosk k;
  Shared *sp = &k;
  (sp->*st)(2);
  (k.*st)(3);
  Panel &kp = k;
  (kp.*st)(4);
  printf("uses %d\n", k.uses);
  Command cmds[] = {&Panel::show, &Panel::on};
  for (int i = 0; i < 2; ++i) (kp.*cmds[i])(i + 1);
  int Shared::*su = &Shared::uses;
  printf("kiosk uses %d watts %d\n", k.*su, k.watts);
  return k.uses % 100;
}
)SRC", ""},
    // Objects sharing a reference-counted virtual base, released through smart pointers to any of
    // their bases (the virtual destructor finds the complete object), the virtual base built once
    // by the most derived class, virtual calls from constructors and destructors of every level.
    {"ReferenceCountedObjectsWithAVirtualBaseReleasedThroughAnyBase", R"SRC(#include <typeinfo>
// Objects with a virtual base counted by an intrusive reference count: released through
// pointers to any of their bases (the virtual destructor finds the complete object), the
// virtual base built once by the most derived class with its own arguments, constructors
// and destructors of every level calling virtual functions (which see their own level).
static char order[512];
static int olen = 0;
static void mark(const char *s) { olen += sprintf(order + olen, "%s ", s); }
class RefCounted {
  mutable int refs;
  const char *label;
public:
  explicit RefCounted(const char *l = "default") : refs(0), label(l) { mark("RC"); who(); }
  virtual ~RefCounted() { mark("~RC"); who(); }
  void retain() const { ++refs; }
  void release() const { if (--refs == 0) delete this; }
  int count() const { return refs; }
  const char *name() const { return label; }
  virtual void who() const { mark("rc-level"); }
};
class Readable : public virtual RefCounted {
public:
  Readable() : RefCounted("readable") { mark("R"); who(); }
  ~Readable() { mark("~R"); who(); }
  virtual int read() { return 1; }
  void who() const { mark("r-level"); }
};
class Writable : public virtual RefCounted {
public:
  Writable() { mark("W"); }
  ~Writable() { mark("~W"); }
  virtual int write(int v) { return v; }
};
class File : public Readable, public Writable {
  int pos;
public:
  explicit File(const char *n) : RefCounted(n), pos(0) { mark("F"); who(); }
  ~File() { mark("~F"); who(); }
  int read() { return pos; }
  int write(int v) { pos += v; return pos; }
  void who() const { mark("f-level"); }
};
class Socket : public Writable {
public:
  Socket() { mark("S"); }
  ~Socket() { mark("~S"); }
};
template <class T> class Ref {
  T *p;
public:
  Ref(T *x = 0) : p(x) { if (p) p->retain(); }
  Ref(const Ref &o) : p(o.p) { if (p) p->retain(); }
  template <class U> Ref(const Ref<U> &o) : p(o.get()) { if (p) p->retain(); }
  ~Ref() { if (p) p->release(); }
  Ref &operator=(const Ref &o) { if (o.p) o.p->retain(); if (p) p->release(); p = o.p; return *this; }
  T *get() const { return p; }
  T *operator->() const { return p; }
};
static void flush(const char *what) {
  printf("%s: %s\n", what, order);
  olen = 0;
  order[0] = 0;
}
int main() {
  {
    Ref<File> f(new File("log.txt"));
    flush("built file");
    Ref<Readable> r(f);
    Ref<Writable> w(f);
    Ref<RefCounted> base(f);
    int before = r->read();
    int wrote = w->write(5);
    int after = r->read();
    printf("count %d name %s read %d write %d read %d\n", f->count(), base->name(), before, wrote, after);
    Ref<Socket> s(new Socket);
    flush("built socket");
    printf("socket name %s count %d\n", s->name(), s->count());
    RefCounted *rc = s.get();
    printf("types %d %d\n", typeid(*rc) == typeid(Socket), typeid(*base.get()) == typeid(File));
    Writable *asw = dynamic_cast<Writable *>(base.get());
    printf("writable %d %d\n", asw == w.get(), dynamic_cast<Readable *>(rc) == 0);
    f = Ref<File>();
    r = Ref<Readable>();
    flush("dropped two refs");
    w = s;
    flush("reassigned writable");
  }
  flush("scope end");
  Readable *plain = new Readable;
  plain->retain();
  flush("plain readable");
  plain->release();
  flush("released");
  return 0;
}
)SRC", " --exceptions --rtti"},
};

class CxxDispatchPrograms : public ::testing::TestWithParam<an_embedded_program> {};

TEST_P(CxxDispatchPrograms, RunAsGppBuildsOnBothRoutes) { expect_embedded_program_runs_as_gpp(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Programs, CxxDispatchPrograms, ::testing::ValuesIn(dispatch_programs), program_name);

// Exceptions, resources and objects of static storage.
const an_embedded_program exception_programs[] = {
    // Handles released when a base or a member constructor throws, a constructor's function try
    // block translating the error, a holder that leaks through a raw pointer beside one that owns
    // it, nested handlers that rethrow or throw anew, catch by base reference.
    {"ResourcesReleasedWhenBasesAndMembersThrowWithFunctionTryBlocks", R"SRC(// Resources released when constructors of bases and members throw, function try blocks
// translating the error, rethrow from a nested handler, catch by base reference.
static int handles = 0;
static char log_buf[512];
static int log_len = 0;
static void note(const char *s) { while (*s && log_len < 511) log_buf[log_len++] = *s++; log_buf[log_len++] = ' '; }
struct Error {
  int code;
  explicit Error(int c) : code(c) {}
  virtual ~Error() {}
  virtual const char *what() const { return "error"; }
};
struct IoError : Error {
  explicit IoError(int c) : Error(c) {}
  const char *what() const { return "io"; }
};
struct ConfigError : Error {
  int line;
  ConfigError(int c, int l) : Error(c), line(l) {}
  const char *what() const { return "config"; }
};
class Handle {
  int id;
  Handle(const Handle &);
  Handle &operator=(const Handle &);
public:
  explicit Handle(int i) : id(i) {
    if (i < 0) throw IoError(-i);
    ++handles;
    char b[16]; sprintf(b, "open%d", id); note(b);
  }
  ~Handle() { --handles; char b[16]; sprintf(b, "close%d", id); note(b); }
  int get() const { return id; }
};
struct Base {
  Handle h;
  explicit Base(int i) : h(i) { note("Base"); }
  virtual ~Base() { note("~Base"); }
};
struct Device : Base {
  Handle a, b;
  int mode;
  Device(int x, int y, int z, int m) try : Base(x), a(y), b(z), mode(m) {
    if (m > 3) throw ConfigError(m, 42);
    note("Device");
  } catch (IoError &e) {
    note("translate");
    throw ConfigError(e.code, 0);
  }
  ~Device() { note("~Device"); }
};
struct Holder {
  Device *d;
  Handle extra;
  Holder(int x) : d(new Device(1, 2, 3, 0)), extra(x) {}
  ~Holder() { delete d; }
};
struct SafeHolder {
  struct Ptr {
    Device *p;
    explicit Ptr(Device *x) : p(x) {}
    ~Ptr() { delete p; }
  } d;
  Handle extra;
  SafeHolder(int x) : d(new Device(4, 5, 6, 1)), extra(x) {}
};
static void flush(const char *title) {
  log_buf[log_len] = 0;
  printf("%s: %s| handles %d\n", title, log_buf, handles);
  log_len = 0;
}
static int attempt(int x, int y, int z, int m) {
  try {
    Device d(x, y, z, m);
    return d.mode;
  } catch (ConfigError &e) {
    printf("config %d line %d\n", e.code, e.line);
    return -1;
  } catch (Error &e) {
    printf("%s %d\n", e.what(), e.code);
    return -2;
  }
}
static int nested(int k) {
  try {
    try {
      if (k == 1) throw IoError(7);
      if (k == 2) throw ConfigError(8, 9);
      return 0;
    } catch (Error &e) {
      note(e.what());
      if (e.code == 7) throw;
      throw IoError(e.code + 100);
    }
  } catch (IoError &e) {
    char b[16]; sprintf(b, "io%d", e.code); note(b);
    return e.code;
  }
}
int main() {
  printf("%d\n", attempt(1, 2, 3, 1)); flush("ok");
  printf("%d\n", attempt(-5, 2, 3, 1)); flush("base");
  printf("%d\n", attempt(1, -6, 3, 1)); flush("first member");
  printf("%d\n", attempt(1, 2, -7, 1)); flush("second member");
  printf("%d\n", attempt(1, 2, 3, 9)); flush("body");
  try { Holder h(-3); } catch (IoError &e) { printf("holder %d\n", e.code); }
  flush("holder leaks");
  try { SafeHolder h(-4); } catch (Error &e) { printf("safe %s %d\n", e.what(), e.code); }
  flush("safe holder");
  int n0 = nested(0), n1 = nested(1), n2 = nested(2);
  printf("%d %d %d\n", n0, n1, n2); flush("nested");
  try {
    Device *p = new Device(1, 2, -8, 0);
    delete p;
  } catch (const Error &e) {
    printf("new %s %d\n", e.what(), e.code);
  }
  flush("new");
  return handles;
}
)SRC", " --exceptions"},
    // Destructors that use try blocks of their own while an exception unwinds, throws from the
    // middle of full expressions with temporaries, catch(...) rethrowing through frames, handlers
    // replacing the exception, members destroyed when a constructor body throws.
    {"DestructorsWithTryBlocksWhileTemporariesAndLocalsUnwind", R"SRC(// Exceptions around destructors: destructors that run while an exception unwinds and use
// try blocks of their own, objects destroyed in reverse order after a throw from the middle
// of a full expression with temporaries, a handler that throws a new exception replacing
// the first, catch(...) with rethrow through several frames, and counts of live objects.
static int live = 0;
static int next_id = 0;
struct Tracer {
  int id;
  const char *tag;
  explicit Tracer(const char *t) : id(++next_id), tag(t) { ++live; printf("  +%s%d\n", tag, id); }
  Tracer(const Tracer &o) : id(++next_id), tag(o.tag) { ++live; printf("  +%s%d(copy of %d)\n", tag, id, o.id); }
  ~Tracer() { --live; printf("  -%s%d\n", tag, id); }
};
struct Fail { int code; explicit Fail(int c) : code(c) {} };
struct Cleanup {
  Tracer t;
  int mode;
  Cleanup(int m) : t("cleanup"), mode(m) {}
  ~Cleanup() {
    try {
      if (mode == 1) throw Fail(100);
      Tracer inner("inner");
    } catch (Fail &f) {
      printf("  cleanup swallowed %d\n", f.code);
    }
  }
};
static Tracer make(const char *t, int fail_at) {
  static int calls = 0;
  if (++calls == fail_at) throw Fail(calls);
  return Tracer(t);
}
static int combine(const Tracer &a, const Tracer &b) { return a.id + b.id; }
static int expression(int fail_at) {
  Cleanup c(fail_at == 2 ? 1 : 0);
  Tracer local("local");
  return combine(make("tmpA", fail_at), make("tmpB", fail_at));
}
static void level3(int k) {
  Tracer t("l3");
  if (k == 3) throw Fail(3);
  if (k == 4) throw 4;
}
static void level2(int k) {
  Tracer t("l2");
  try {
    level3(k);
  } catch (...) {
    printf("  level2 rethrows\n");
    throw;
  }
}
static int level1(int k) {
  Tracer t("l1");
  try {
    level2(k);
  } catch (Fail &f) {
    Tracer h("handler");
    if (f.code == 3) throw Fail(33);
    return f.code;
  } catch (int i) {
    return -i;
  }
  return 0;
}
struct Owner {
  Tracer a;
  Cleanup b;
  Tracer c;
  Owner(int m) : a("ownA"), b(m), c("ownC") { if (m == 5) throw Fail(5); }
};
int main() {
  for (int i = 1; i <= 4; ++i) {
    printf("expression %d\n", i);
    try {
      printf(" = %d\n", expression(i));
    } catch (Fail &f) {
      printf(" failed %d live %d\n", f.code, live);
    }
  }
  for (int k = 2; k <= 4; ++k) {
    printf("levels %d\n", k);
    try {
      printf(" = %d\n", level1(k));
    } catch (Fail &f) {
      printf(" escaped %d live %d\n", f.code, live);
    }
  }
  for (int m = 1; m <= 5; m += 4) {
    printf("owner %d\n", m);
    try {
      Owner o(m);
      printf(" built\n");
    } catch (Fail &f) {
      printf(" owner failed %d live %d\n", f.code, live);
    }
  }
  printf("live %d\n", live);
  return live;
}
)SRC", " --exceptions"},
    // A local static whose constructor throws is built again on the next call, statics are
    // destroyed at exit in the order opposite to their completion, a function try block of a plain
    // function rethrows through a function its handler calls.
    {"LocalStaticsBuiltAgainAfterTheirConstructorThrows", R"SRC(// Local statics whose construction throws are built again on the next call; statics built
// so far are destroyed at exit in reverse order of their completion; a rethrow from a
// function a handler calls; exception objects of class type caught by base reference
// after passing through a function try block of a plain function.
static int attempts = 0;
struct Flaky {
  int n;
  const char *tag;
  Flaky(const char *t, int fail_until) : n(++attempts), tag(t) {
    printf("  building %s attempt %d\n", t, n);
    if (n < fail_until) throw n;
  }
  ~Flaky() { printf("~Flaky %s (built at attempt %d)\n", tag, n); }
};
static Flaky &config() {
  static Flaky f("config", 3);
  return f;
}
static Flaky &other() {
  static Flaky f("other", 0);
  return f;
}
static int use_config() {
  try {
    return config().n;
  } catch (int k) {
    printf("  config failed at %d\n", k);
    return -k;
  }
}
struct Base { virtual ~Base() {} virtual const char *what() const { return "base"; } int code; Base(int c) : code(c) {} };
struct Derived : Base { Derived(int c) : Base(c) {} const char *what() const { return "derived"; } };
static void rethrow_current() { printf("  rethrowing\n"); throw; }
static int translate(int k) try {
  if (k == 1) throw Derived(10);
  if (k == 2) throw Base(20);
  if (k == 3) throw 30;
  return 0;
} catch (Base &b) {
  printf("  translate caught %s %d\n", b.what(), b.code);
  if (b.code == 10) rethrow_current();
  return b.code;
}
int main() {
  int r1 = use_config();
  int r2 = use_config();
  printf("other %d\n", other().n);
  int r3 = use_config();
  int r4 = use_config();
  printf("results %d %d %d %d attempts %d\n", r1, r2, r3, r4, attempts);
  for (int k = 0; k < 4; ++k) {
    try {
      int v = translate(k);
      printf("translate %d = %d\n", k, v);
    } catch (const Base &b) {
      printf("main caught %s %d\n", b.what(), b.code);
    } catch (...) {
      printf("main caught something else\n");
    }
  }
  return 0;
}
)SRC", " --exceptions"},
    // A registry filled by the constructors of file-scope objects through a local static, local
    // statics in functions, member functions, function templates and loops, a local static
    // initialized by a comma expression, construction and destruction order at exit.
    {"RegistriesFilledByStaticConstructorsAndLocalStaticsInOrder", R"SRC(// Objects of static storage built across functions: registries filled by constructors of
// file-scope objects, local statics built on first use (recursion through them, a static
// in a member function and in a function template), destruction in reverse order.
static char trace[1024];
static int tlen = 0;
static void say(const char *s) {
  while (*s) trace[tlen++] = *s++;
  trace[tlen++] = ' ';
  trace[tlen] = 0;
}
struct Logger {
  char name[16];
  int uses;
  explicit Logger(const char *n) : uses(0) { strcpy_(name, n); printf("Logger(%s)\n", name); }
  ~Logger() { printf("~Logger(%s) uses %d\n", name, uses); }
  static void strcpy_(char *d, const char *s) { while ((*d++ = *s++) != 0) {} }
  void log(const char *m) { ++uses; say(m); }
};
Logger &main_log() {
  static Logger l("main");
  return l;
}
class Registry {
public:
  typedef int (*Factory)(int);
  struct Entry { const char *name; Factory f; int order; };
  static Registry &instance() {
    static Registry r;
    return r;
  }
  void add(const char *name, Factory f) {
    Entry e = {name, f, count};
    entries[count++] = e;
    main_log().log(name);
  }
  int call(const char *name, int arg) const {
    for (int i = 0; i < count; ++i)
      if (strcmp(entries[i].name, name) == 0) return entries[i].f(arg);
    return -1;
  }
  int size() const { return count; }
  ~Registry() { printf("~Registry %d\n", count); }
private:
  Registry() : count(0) { printf("Registry()\n"); }
  Entry entries[8];
  int count;
};
struct AutoRegister {
  const char *name;
  AutoRegister(const char *n, Registry::Factory f) : name(n) { Registry::instance().add(n, f); }
  ~AutoRegister() { printf("~AutoRegister %s\n", name); }
};
static int twice(int x) { return 2 * x; }
static int square(int x) { return x * x; }
static AutoRegister reg1("twice", twice);
static AutoRegister reg2("square", square);
namespace {
struct Counter {
  int n;
  const char *tag;
  Counter(const char *t) : n(0), tag(t) { printf("Counter(%s)\n", t); }
  ~Counter() { printf("~Counter(%s) %d\n", tag, n); }
};
}
template <class T> int next_id() {
  static Counter c(sizeof(T) == 1 ? "char" : sizeof(T) == 4 ? "int" : "other");
  return ++c.n;
}
struct Widget {
  int id;
  Widget() : id(next_id<Widget>()) { counter().n++; }
  static Counter &counter() {
    static Counter c("widgets");
    return c;
  }
};
static int fib_calls = 0;
static int fib(int n) {
  static int memo[32] = {0};
  static int init = (printf("memo init\n"), 1);
  ++fib_calls;
  if (n < 2) return n;
  if (memo[n]) return memo[n];
  return memo[n] = fib(n - 1) + fib(n - 2) + 0 * init;
}
static Widget early_widget;
static int early_value = Registry::instance().call("square", 7);
struct Late {
  Late() { printf("Late sees %d registered, early %d widget %d\n", Registry::instance().size(), early_value, early_widget.id); }
  ~Late() { printf("~Late\n"); }
} late;
int main() {
  printf("main starts: %s\n", trace);
  printf("calls %d %d %d\n", Registry::instance().call("twice", 21), Registry::instance().call("square", 9),
         Registry::instance().call("cube", 2));
  for (int i = 0; i < 3; ++i) {
    static Logger loop_log("loop");
    loop_log.log("iter");
  }
  Widget w[3];
  printf("widget ids %d %d %d %d count %d\n", early_widget.id, w[0].id, w[1].id, w[2].id, Widget::counter().n);
  int i1 = next_id<char>();
  int i2 = next_id<char>();
  int i3 = next_id<int>();
  printf("ids %d %d %d\n", i1, i2, i3);
  int f20 = fib(20);
  printf("fib %d calls %d\n", f20, fib_calls);
  int f25 = fib(25);
  printf("fib %d calls %d\n", f25, fib_calls);
  printf("trace: %s\n", trace);
  return 0;
}
)SRC", ""},
};

class CxxExceptionPrograms : public ::testing::TestWithParam<an_embedded_program> {};

TEST_P(CxxExceptionPrograms, RunAsGppBuildsOnBothRoutes) { expect_embedded_program_runs_as_gpp(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Programs, CxxExceptionPrograms, ::testing::ValuesIn(exception_programs), program_name);

// C++98 template metaprogramming.
const an_embedded_program meta_programs[] = {
    // enable_if over traits, detection of members by sizeof of overloaded member templates, storage
    // types chosen by bit width, template template parameters for stores and operations, type lists
    // indexed and measured for a variant's storage.
    {"EnableIfMemberDetectionTemplateTemplateParametersAndTypeLists", R"SRC(// C++98 metaprogramming: enable_if over traits, SFINAE detection of members by sizeof,
// template template parameters for containers and policies, type lists with recursion,
// compile-time selection of storage types by bit width.
template <bool B, class T = void> struct enable_if {};
template <class T> struct enable_if<true, T> { typedef T type; };
template <bool B, class T, class F> struct if_c { typedef T type; };
template <class T, class F> struct if_c<false, T, F> { typedef F type; };
template <class T> struct is_integral { enum { value = 0 }; };
template <> struct is_integral<char> { enum { value = 1 }; };
template <> struct is_integral<short> { enum { value = 1 }; };
template <> struct is_integral<int> { enum { value = 1 }; };
template <> struct is_integral<long> { enum { value = 1 }; };
template <> struct is_integral<unsigned char> { enum { value = 1 }; };
template <> struct is_integral<unsigned short> { enum { value = 1 }; };
template <> struct is_integral<unsigned> { enum { value = 1 }; };
template <class T> struct is_pointer { enum { value = 0 }; };
template <class T> struct is_pointer<T *> { enum { value = 1 }; };
template <class T> struct remove_const { typedef T type; };
template <class T> struct remove_const<const T> { typedef T type; };
template <class A, class B> struct is_same { enum { value = 0 }; };
template <class A> struct is_same<A, A> { enum { value = 1 }; };
typedef char yes[1];
typedef char no[2];
template <class T> struct has_size {
  template <class U, unsigned (U::*)() const> struct check {};
  template <class U> static yes &test(check<U, &U::size> *);
  template <class U> static no &test(...);
  enum { value = sizeof(test<T>(0)) == sizeof(yes) };
};
template <class T> struct has_value_type {
  template <class U> static yes &test(typename U::value_type *);
  template <class U> static no &test(...);
  enum { value = sizeof(test<T>(0)) == sizeof(yes) };
};
template <unsigned Bits> struct uint_least {
  typedef typename if_c<(Bits <= 8), unsigned char,
          typename if_c<(Bits <= 16), unsigned short, unsigned int>::type>::type type;
};
template <class T> typename enable_if<is_integral<T>::value, const char *>::type kind(T) { return "integral"; }
template <class T> typename enable_if<is_pointer<T>::value, const char *>::type kind(T) { return "pointer"; }
template <class T> typename enable_if<!is_integral<T>::value && !is_pointer<T>::value, const char *>::type kind(T) { return "other"; }
template <class T> typename enable_if<has_size<T>::value, unsigned>::type length(const T &t) { return t.size(); }
template <class T, unsigned N> unsigned length(const T (&)[N]) { return N; }
struct Bag { typedef int value_type; unsigned size() const { return 3; } };
struct Empty {};
// template template parameters
template <class T, unsigned N> struct FixedArray {
  typedef T value_type;
  T data[N];
  unsigned n;
  FixedArray() : n(0) {}
  void push(const T &t) { if (n < N) data[n++] = t; }
  unsigned size() const { return n; }
  const T &operator[](unsigned i) const { return data[i]; }
};
template <class T, unsigned N> struct Reversed {
  typedef T value_type;
  FixedArray<T, N> a;
  void push(const T &t) { a.push(t); }
  unsigned size() const { return a.size(); }
  const T &operator[](unsigned i) const { return a[a.size() - 1 - i]; }
};
template <template <class, unsigned> class Store, class T, unsigned N> struct Stack {
  Store<T, N> s;
  void push(const T &t) { s.push(t); }
  T sum() const { T r = T(); for (unsigned i = 0; i < s.size(); ++i) r += s[i]; return r; }
  T first() const { return s[0]; }
};
template <class T> struct Plus { static T apply(T a, T b) { return a + b; } };
template <class T> struct Max { static T apply(T a, T b) { return a > b ? a : b; } };
template <template <class> class Op, class T, unsigned N> T fold(const T (&a)[N]) {
  T r = a[0];
  for (unsigned i = 1; i < N; ++i) r = Op<T>::apply(r, a[i]);
  return r;
}
// type lists
struct nil {};
template <class H, class T> struct cons { typedef H head; typedef T tail; };
template <class L> struct length_of { enum { value = 1 + length_of<typename L::tail>::value }; };
template <> struct length_of<nil> { enum { value = 0 }; };
template <class L> struct max_size { enum { a = sizeof(typename L::head), b = max_size<typename L::tail>::value, value = a > b ? a : b }; };
template <> struct max_size<nil> { enum { value = 0 }; };
template <class L, class T> struct index_of;
template <class T> struct index_of<nil, T> { enum { value = -1 }; };
template <class T, class R> struct index_of<cons<T, R>, T> { enum { value = 0 }; };
template <class H, class R, class T> struct index_of<cons<H, R>, T> {
  enum { next = index_of<R, T>::value, value = next < 0 ? -1 : next + 1 };
};
typedef cons<char, cons<short, cons<double, cons<int, nil> > > > types;
template <class L> struct Variant {
  union { char bytes[max_size<L>::value]; double align; } u;
  int tag;
  Variant() : tag(-1) {}
  template <class T> void set(const T &t) { tag = index_of<L, T>::value; memcpy(u.bytes, &t, sizeof t); }
  template <class T> bool get(T &out) const {
    if (tag != index_of<L, T>::value) return false;
    memcpy(&out, u.bytes, sizeof out);
    return true;
  }
};
int main() {
  int i = 0; double d = 0; const char *p = "";
  printf("%s %s %s %s\n", kind(i), kind(d), kind(p), kind('c'));
  Bag b; int arr[7];
  printf("len %u %u sizes %d %d %d %d\n", length(b), length(arr), has_size<Bag>::value, has_size<Empty>::value,
         has_value_type<Bag>::value, has_value_type<Empty>::value);
  printf("least %u %u %u %u\n", (unsigned)sizeof(uint_least<5>::type), (unsigned)sizeof(uint_least<12>::type),
         (unsigned)sizeof(uint_least<17>::type), (unsigned)is_same<uint_least<16>::type, unsigned short>::value);
  printf("rc %d %d\n", is_same<remove_const<const int>::type, int>::value, is_same<remove_const<int *const>::type, int *>::value);
  Stack<FixedArray, int, 4> s1;
  Stack<Reversed, double, 3> s2;
  for (int k = 1; k <= 5; ++k) { s1.push(k * k); s2.push(k / 2.0); }
  printf("stacks %d %d %.2f %.2f\n", s1.sum(), s1.first(), s2.sum(), s2.first());
  int vals[] = {3, 9, -2, 7};
  double dv[] = {0.5, 2.25, 1.0};
  printf("fold %d %d %.2f %.2f\n", fold<Plus>(vals), fold<Max>(vals), fold<Plus>(dv), fold<Max>(dv));
  printf("list %d %d %d %d %d\n", length_of<types>::value, max_size<types>::value, index_of<types, double>::value,
         index_of<types, int>::value, index_of<types, long>::value);
  Variant<types> v;
  v.set(2.5);
  double got = 0; int gi = 0;
  int r1 = v.get(got), r2 = v.get(gi);
  printf("variant %d %d %.1f tag %d\n", r1, r2, got, v.tag);
  v.set((short)12);
  short gs = 0;
  int r3 = v.get(gs);
  printf("variant %d %d tag %d\n", r3, gs, v.tag);
  return length_of<types>::value;
}
)SRC", ""},
    // Quantities whose dimensions are non-type template arguments: operator templates computing new
    // dimensions by arithmetic on the arguments, a partial specialization for dimensionless values
    // converting to a number, array-size deduction in algorithms, integer storage as a parameter.
    {"DimensionedQuantitiesWithDimensionsComputedInTemplateArguments", R"SRC(// Physical quantities whose dimensions are non-type template arguments: products and
// quotients compute new dimensions at compile time, only equal dimensions add or compare,
// named units are typedefs, a conversion to a plain number exists only for dimensionless
// quantities (through a partial specialization), scaled integer storage as a parameter.
template <int M, int L, int T, class Rep = double> class Quantity {
  Rep v;
public:
  typedef Rep rep;
  enum { mass = M, length = L, time = T };
  Quantity() : v(Rep()) {}
  explicit Quantity(Rep x) : v(x) {}
  Rep value() const { return v; }
  Quantity operator+(const Quantity &o) const { return Quantity(v + o.v); }
  Quantity operator-(const Quantity &o) const { return Quantity(v - o.v); }
  Quantity operator-() const { return Quantity(-v); }
  Quantity &operator+=(const Quantity &o) { v += o.v; return *this; }
  Quantity &operator*=(Rep s) { v *= s; return *this; }
  bool operator<(const Quantity &o) const { return v < o.v; }
  bool operator==(const Quantity &o) const { return v == o.v; }
  friend Quantity operator*(Rep s, const Quantity &q) { return Quantity(s * q.v); }
  Quantity operator*(Rep s) const { return Quantity(v * s); }
  Quantity operator/(Rep s) const { return Quantity(v / s); }
};
template <class Rep> class Quantity<0, 0, 0, Rep> {
  Rep v;
public:
  explicit Quantity(Rep x = Rep()) : v(x) {}
  Rep value() const { return v; }
  operator Rep() const { return v; }
};
template <int M1, int L1, int T1, int M2, int L2, int T2, class R>
Quantity<M1 + M2, L1 + L2, T1 + T2, R> operator*(const Quantity<M1, L1, T1, R> &a, const Quantity<M2, L2, T2, R> &b) {
  return Quantity<M1 + M2, L1 + L2, T1 + T2, R>(a.value() * b.value());
}
template <int M1, int L1, int T1, int M2, int L2, int T2, class R>
Quantity<M1 - M2, L1 - L2, T1 - T2, R> operator/(const Quantity<M1, L1, T1, R> &a, const Quantity<M2, L2, T2, R> &b) {
  return Quantity<M1 - M2, L1 - L2, T1 - T2, R>(a.value() / b.value());
}
typedef Quantity<0, 1, 0> Meters;
typedef Quantity<0, 0, 1> Seconds;
typedef Quantity<1, 0, 0> Kilograms;
typedef Quantity<0, 1, -1> Speed;
typedef Quantity<0, 1, -2> Accel;
typedef Quantity<1, 1, -2> Newtons;
typedef Quantity<1, 2, -2> Joules;
typedef Quantity<0, 0, 0> Ratio;
template <class Q> const char *unit_name() {
  static char buf[32];
  int n = 0;
  if (Q::mass) n += sprintf(buf + n, "kg^%d ", (int)Q::mass);
  if (Q::length) n += sprintf(buf + n, "m^%d ", (int)Q::length);
  if (Q::time) n += sprintf(buf + n, "s^%d", (int)Q::time);
  buf[n] = 0;
  return buf;
}
template <class Q> void show(const char *what, const Q &q) { printf("%-8s %10.4f %s\n", what, (double)q.value(), unit_name<Q>()); }
template <class Q, int N> Q sum(const Q (&a)[N]) {
  Q s;
  for (int i = 0; i < N; ++i) s += a[i];
  return s;
}
template <class Q, int N> Q largest(const Q (&a)[N]) {
  Q m = a[0];
  for (int i = 1; i < N; ++i) if (m < a[i]) m = a[i];
  return m;
}
typedef Quantity<0, 1, 0, long> MilliMeters;
int main() {
  Meters d(120.0);
  Seconds t(9.5);
  Kilograms m(75.0);
  Speed v = d / t;
  Accel a = v / t;
  Newtons f = m * a;
  Joules e = f * d;
  show("speed", v); show("accel", a); show("force", f); show("energy", e);
  Ratio r = d / Meters(40.0);
  double plain = r;
  printf("ratio %.2f\n", plain * 2);
  Meters laps[] = {Meters(400), Meters(399.5), Meters(401.25), Meters(400.75)};
  show("total", sum(laps)); show("longest", largest(laps));
  Speed avg = sum(laps) / Seconds(240);
  show("avg", avg);
  Joules kinetic = 0.5 * m * avg * avg;
  show("kinetic", kinetic);
  MilliMeters mm[] = {MilliMeters(1500), MilliMeters(250), MilliMeters(-75)};
  MilliMeters total = sum(mm);
  Quantity<0, 2, 0, long> area = total * MilliMeters(2);
  printf("mm %ld area %ld %s neg %ld eq %d\n", total.value(), area.value(), unit_name<Quantity<0, 2, 0, long> >(), (-total).value(),
         total == MilliMeters(1675));
  Quantity<0, 0, 0, long> count = MilliMeters(10) / MilliMeters(3);
  long c = count;
  printf("count %ld\n", c);
  return (int)(e.value() / 1000.0);
}
)SRC", ""},
    // A shared pointer whose ownership is a template template parameter and whose checking is a
    // class with a member template, converting between instances through a friend template, traits
    // by partial specialization on pointers, arrays and const, compile-time prime tests and tables.
    {"PolicyBasedSmartPointersAndCompileTimeRecursion", R"SRC(// Policy-based design with template template parameters and member templates: a smart
// pointer whose ownership and checking are policies, a converting constructor template
// between instances, a traits class choosing by partial specialization on pointers and
// arrays, and recursion over integer parameters for compile-time tables.
template <class T> struct DefaultDelete { static void destroy(T *p) { delete p; } };
template <class T> struct ArrayDelete { static void destroy(T *p) { delete[] p; } };
template <class T> struct NoDelete { static void destroy(T *) {} };
struct NoCheck { template <class T> static void check(T *) {} };
struct CountNull {
  static int nulls;
  template <class T> static void check(T *p) { if (!p) ++nulls; }
};
int CountNull::nulls = 0;
template <class T, template <class> class Ownership = DefaultDelete, class Checking = NoCheck>
class Ptr {
  T *p;
  int *refs;
  template <class U, template <class> class O, class C> friend class Ptr;
  void drop() {
    if (refs && --*refs == 0) { Ownership<T>::destroy(p); delete refs; }
  }
public:
  explicit Ptr(T *x = 0) : p(x), refs(new int(1)) {}
  Ptr(const Ptr &o) : p(o.p), refs(o.refs) { ++*refs; }
  template <class U> Ptr(const Ptr<U, Ownership, Checking> &o) : p(o.p), refs(o.refs) { ++*refs; }
  ~Ptr() { drop(); }
  Ptr &operator=(const Ptr &o) { Ptr t(o); swap(t); return *this; }
  void swap(Ptr &o) { T *a = p; p = o.p; o.p = a; int *r = refs; refs = o.refs; o.refs = r; }
  T *operator->() const { Checking::check(p); return p; }
  T &operator*() const { Checking::check(p); return *p; }
  T &operator[](int i) const { return p[i]; }
  int use_count() const { return refs ? *refs : 0; }
  typedef T *Ptr::*unspecified_bool;
  operator unspecified_bool() const { return p ? &Ptr::p : 0; }
};
static int shapes = 0;
struct Shape {
  Shape() { ++shapes; }
  virtual ~Shape() { --shapes; }
  virtual int sides() const = 0;
};
struct Tri : Shape { int sides() const { return 3; } };
struct Quad : Shape { int sides() const { return 4; } };
template <class T> struct traits { enum { is_ptr = 0, is_array = 0, extent = 0 }; typedef T element; };
template <class T> struct traits<T *> { enum { is_ptr = 1, is_array = 0, extent = 0 }; typedef T element; };
template <class T, int N> struct traits<T[N]> { enum { is_ptr = 0, is_array = 1, extent = N }; typedef T element; };
template <class T> struct traits<const T> : traits<T> {};
template <int N> struct Squares {
  static void fill(int *t) { Squares<N - 1>::fill(t); t[N - 1] = (N - 1) * (N - 1); }
};
template <> struct Squares<0> { static void fill(int *) {} };
template <unsigned N, unsigned D = 2> struct IsPrime {
  enum { value = (N % D != 0) && IsPrime<N, D + 1>::value };
};
template <unsigned N> struct IsPrime<N, N> { enum { value = 1 }; };
template <> struct IsPrime<1, 2> { enum { value = 0 }; };
template <> struct IsPrime<2, 2> { enum { value = 1 }; };
template <unsigned N> struct NthPrimeAtOrAbove {
  enum { value = IsPrime<N>::value ? N : (unsigned)NthPrimeAtOrAbove<N + 1>::value };
};
template <> struct NthPrimeAtOrAbove<40> { enum { value = 0 }; };
template <class Container> int total_sides(const Container &c, int n) {
  int s = 0;
  for (int i = 0; i < n; ++i) s += c[i]->sides();
  return s;
}
int main() {
  {
    Ptr<Tri> t(new Tri);
    Ptr<Shape> s(t);
    Ptr<Shape> q(new Quad);
    printf("uses %d %d sides %d %d\n", t.use_count(), s.use_count(), s->sides(), (*q).sides());
    s = q;
    printf("uses %d %d %d shapes %d\n", t.use_count(), s.use_count(), q.use_count(), shapes);
    Ptr<Shape> arr[3] = {Ptr<Shape>(new Tri), Ptr<Shape>(new Quad), q};
    printf("total %d shapes %d\n", total_sides(arr, 3), shapes);
    Ptr<int, ArrayDelete> ints(new int[4]);
    for (int i = 0; i < 4; ++i) ints[i] = i * 7;
    printf("ints %d %d\n", ints[1], ints[3]);
    static int fixed = 11;
    Ptr<int, NoDelete, CountNull> borrowed(&fixed), empty;
    *borrowed += 1;
    if (!empty) printf("empty is false\n");
    if (borrowed) printf("borrowed %d\n", *borrowed);
    (void)empty.operator->();
    printf("nulls %d\n", CountNull::nulls);
  }
  printf("shapes after %d\n", shapes);
  printf("traits %d %d %d %d %d %d\n", traits<int *>::is_ptr, traits<int[5]>::is_array, traits<int[5]>::extent,
         traits<char[3]>::extent, (int)sizeof(traits<double[2]>::element), traits<const int *>::is_ptr);
  int sq[8];
  Squares<8>::fill(sq);
  printf("squares %d %d %d\n", sq[0], sq[3], sq[7]);
  printf("primes %d %d %d %d %d\n", IsPrime<13>::value, IsPrime<15>::value, NthPrimeAtOrAbove<24>::value,
         NthPrimeAtOrAbove<32>::value, IsPrime<2>::value);
  return shapes;
}
)SRC", ""},
};

class CxxMetaPrograms : public ::testing::TestWithParam<an_embedded_program> {};

TEST_P(CxxMetaPrograms, RunAsGppBuildsOnBothRoutes) { expect_embedded_program_runs_as_gpp(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Programs, CxxMetaPrograms, ::testing::ValuesIn(meta_programs), program_name);

// Firmware-style programs: 64-bit money and conversions, namespaces, const and volatile
// members, sorting templates, switches, traits, casts across bases, formatting, singletons,
// guards under exceptions, register bit-fields, ring buffers and pools, command tables,
// members of class templates defined outside them, handler chains, using-declarations,
// intrusive queues.
const an_embedded_program firmware_programs[] = {
    // Money in long long cents with friend operators and a conversion to double, 64-bit multiply-
    // high, square roots, division and shifts, accumulators mixing float and double.
    {"LongLongMoneyRatesAndAccumulatorsMixingFloatAndDouble", R"SRC(typedef long long i64;
typedef unsigned long long u64;
class Money {
  i64 cents_;
public:
  Money() : cents_(0) {}
  explicit Money(i64 c) : cents_(c) {}
  Money(int units, int cents) : cents_((i64)units * 100 + (units < 0 ? -cents : cents)) {}
  static Money from_double(double d) { return Money((i64)(d * 100.0 + (d < 0 ? -0.5 : 0.5))); }
  i64 cents() const { return cents_; }
  operator double() const { return cents_ / 100.0; }
  Money &operator+=(const Money &o) { cents_ += o.cents_; return *this; }
  Money &operator-=(const Money &o) { cents_ -= o.cents_; return *this; }
  Money &operator*=(i64 k) { cents_ *= k; return *this; }
  Money operator-() const { return Money(-cents_); }
  friend Money operator+(Money a, const Money &b) { return a += b; }
  friend Money operator-(Money a, const Money &b) { return a -= b; }
  friend Money operator*(Money a, i64 k) { return a *= k; }
  friend Money operator*(i64 k, Money a) { return a *= k; }
  friend Money operator*(const Money &a, double f) { return from_double(a.cents_ * f / 100.0); }
  friend bool operator<(const Money &a, const Money &b) { return a.cents_ < b.cents_; }
  friend bool operator==(const Money &a, const Money &b) { return a.cents_ == b.cents_; }
  Money percent(int p) const { return Money(cents_ * p / 100); }
  void format(char *buf) const {
    i64 c = cents_;
    const char *sign = "";
    if (c < 0) { sign = "-"; c = -c; }
    sprintf(buf, "%s%lld.%02lld", sign, c / 100, c % 100);
  }
};
struct Rate {
  u64 num, den;
  Rate(u64 n, u64 d) : num(n), den(d) {}
  u64 apply(u64 v) const { return (v * num + den / 2) / den; }
};
static u64 mulhi(u64 a, u64 b) {
  u64 al = a & 0xffffffffu, ah = a >> 32, bl = b & 0xffffffffu, bh = b >> 32;
  u64 t = al * bl;
  u64 m1 = ah * bl + (t >> 32);
  u64 m2 = al * bh + (m1 & 0xffffffffu);
  return ah * bh + (m1 >> 32) + (m2 >> 32);
}
static unsigned isqrt64(u64 v) {
  u64 r = 0, bit = (u64)1 << 62;
  while (bit > v) bit >>= 2;
  while (bit) {
    if (v >= r + bit) { v -= r + bit; r = (r >> 1) + bit; }
    else r >>= 1;
    bit >>= 2;
  }
  return (unsigned)r;
}
class Accumulator {
  i64 sum_;
  u64 count_;
  float fsum_;
  double dsum_;
public:
  Accumulator() : sum_(0), count_(0), fsum_(0.0f), dsum_(0.0) {}
  Accumulator &operator<<(int v) { sum_ += v; ++count_; fsum_ += v * 0.1f; dsum_ += v * 0.1; return *this; }
  Accumulator &operator<<(const Money &m) { sum_ += m.cents(); ++count_; dsum_ += (double)m; return *this; }
  i64 sum() const { return sum_; }
  double mean() const { return count_ ? (double)sum_ / (double)count_ : 0.0; }
  float fsum() const { return fsum_; }
  double dsum() const { return dsum_; }
  u64 count() const { return count_; }
};
template <typename T> T clamp(T v, T lo, T hi) { return v < lo ? lo : hi < v ? hi : v; }
int main() {
  char buf[64];
  Money a(12, 34), b(-3, 50), c = Money::from_double(19.995);
  Money tot = a + b + c;
  tot.format(buf); printf("total %s\n", buf);
  (tot * 3LL).format(buf); printf("x3 %s\n", buf);
  (2LL * tot).format(buf); printf("2x %s\n", buf);
  (tot * 0.175).format(buf); printf("vat %s\n", buf);
  (-tot).percent(15).format(buf); printf("neg15%% %s\n", buf);
  printf("as double %.3f less %d eq %d\n", (double)tot, b < a, a == Money(1234));
  Money big(0x7fffffffffffLL);
  big *= 1000;
  big.format(buf); printf("big %s\n", buf);
  Rate r(7, 3);
  printf("rate %llu %llu\n", r.apply(1000000000000ULL), r.apply(5));
  u64 x = 0xfedcba9876543210ULL, y = 0x0123456789abcdefULL;
  printf("mulhi %016llx lo %016llx\n", mulhi(x, y), x * y);
  printf("div %llu mod %llu sdiv %lld smod %lld\n", x / y, x % y, (i64)x / 12345, (i64)x % 12345);
  printf("shifts %llx %llx %lld\n", x << 36, x >> 40, (i64)x >> 40);
  printf("isqrt %u %u %u\n", isqrt64(1000000000000ULL), isqrt64(x), isqrt64(2));
  Accumulator acc;
  for (int i = -5; i < 20; i += 3) acc << i;
  acc << a << b;
  printf("sum %lld count %llu mean %.4f fsum %.3f dsum %.3f\n", acc.sum(), acc.count(), acc.mean(), (double)acc.fsum(), acc.dsum());
  float f = 3.75f;
  i64 fl = (i64)(f * 1e10f);
  u64 fu = (u64)1.8e19;
  double back = (double)(i64)-9007199254740993LL;
  printf("conv %lld %llu %.1f %lld\n", fl, fu, back, (i64)(float)(u64)0xffffffffffULL);
  printf("clamp %lld %d %.2f\n", clamp<i64>(-5000000000LL, -100, 100), clamp(7, 0, 5), clamp(2.5, 0.0, 1.0));
  unsigned u = 4000000000u;
  i64 mixed = u + (i64)-1;
  long l = -7;
  u64 wrap = l;
  printf("mixed %lld wrap %llu cmp %d\n", mixed, wrap, (i64)u > (i64)l);
  int q = (int)(acc.sum() % 7);
  switch (q) { case 0: puts("zero"); break; default: printf("q %d\n", q); }
  return (int)(tot.cents() & 0x3f);
}
)SRC"},
    // Nested and reopened namespaces, an alias, an anonymous namespace, using-declarations and
    // directives in blocks, base members brought in by using or named through their base from
    // outside its namespace, argument-dependent lookup.
    {"NestedNamespacesWithAliasesUsingDeclarationsAndHiddenBaseMembers", R"SRC(namespace hw {
namespace detail {
  inline unsigned mask(unsigned bits) { return bits >= 32 ? 0xffffffffu : (1u << bits) - 1; }
  struct Counter { static int made; Counter() { ++made; } };
  int Counter::made = 0;
}
namespace gpio {
  enum Dir { In, Out };
  struct Pin {
    unsigned port, num;
    Dir dir;
    Pin(unsigned p, unsigned n, Dir d = In) : port(p), num(n), dir(d) {}
  };
  inline const char *name(Dir d) { return d == In ? "in" : "out"; }
  void describe(const Pin &p) { printf("  P%c%u %s\n", 'A' + p.port, p.num, name(p.dir)); }
  int count(const Pin *ps, int n, Dir d) { int c = 0; for (int i = 0; i < n; ++i) c += ps[i].dir == d; return c; }
}
namespace uart {
  struct Config { unsigned baud; int bits; };
  void describe(const Config &c) { printf("  uart %u baud %d bits mask %x\n", c.baud, c.bits, detail::mask(c.bits)); }
  namespace v2 {
    struct Config : uart::Config { bool parity; };
    void describe(const Config &c) { uart::describe(c); printf("  parity %d\n", c.parity); }
  }
}
}
namespace app = hw::uart::v2;
namespace {
int hidden = 42;
struct Local { int v; };
int twice(int x) { return x * 2; }
}
namespace shapes {
struct Base {
  int f(int x) const { return x + 1; }
  int f(double x) const { return (int)(x * 10); }
  int g() const { return 7; }
};
struct Derived : Base {
  using Base::f;
  int f(const char *s) const { return (int)strlen(s); }
  int g(int k) const { return k * 3; }
};
struct Hidden : Base {
  int f(const char *s) const { return -(int)strlen(s); }
};
}
namespace math {
  int abs(int x) { return x < 0 ? -x : x; }
  long abs(long x) { return x < 0 ? -x : x; }
  template <class T> T sq(T x) { return x * x; }
  namespace inner { int depth() { return 2; } }
  int depth() { return 1; }
}
namespace math {
  double abs(double x) { return x < 0 ? -x : x; }
  int depth2() { return inner::depth() + depth(); }
}
namespace ops {
  struct Vec { int x, y; };
  Vec operator+(const Vec &a, const Vec &b) { Vec r = {a.x + b.x, a.y + b.y}; return r; }
  int dot(const Vec &a, const Vec &b) { return a.x * b.x + a.y * b.y; }
  void print(const Vec &v) { printf("  (%d,%d)\n", v.x, v.y); }
}
int print(int x) { printf("  global print %d\n", x); return x; }
void use_directive() {
  using namespace hw::gpio;
  Pin ps[] = {Pin(0, 3, Out), Pin(1, 7), Pin(2, 0, Out)};
  for (int i = 0; i < 3; ++i) describe(ps[i]);
  printf("  outs %d ins %d\n", count(ps, 3, Out), count(ps, 3, In));
}
void use_declaration() {
  using math::abs;
  using math::sq;
  printf("  abs %d %ld %.2f\n", abs(-3), abs(-4L), abs(-2.5));
  printf("  sq %d %.2f depth %d\n", sq(9), sq(1.5), math::depth2());
}
int main() {
  use_directive();
  use_declaration();
  app::Config c;
  c.baud = 115200; c.bits = 8; c.parity = true;
  describe(c);
  hw::uart::Config &base = c;
  describe(base);
  hw::detail::Counter c1, c2[3];
  printf("made %d hidden %d twice %d\n", hw::detail::Counter::made, hidden, twice(hidden));
  Local l = {5};
  printf("local %d\n", ::twice(l.v));
  shapes::Derived d;
  shapes::Hidden h;
  printf("derived %d %d %d %d %d\n", d.f(4), d.f(0.55), d.f("abcd"), d.g(5), d.Base::g());
  printf("hidden %d %d\n", h.f("xyz"), h.Base::f(2));
  ops::Vec v1 = {1, 2}, v2 = {3, 4};
  ops::Vec s = v1 + v2;
  print(s);
  print(dot(v1, v2));
  {
    using ops::print;
    print(v2);
  }
  int (*fp)(int) = &math::abs;
  double (*dp)(double) = math::abs;
  printf("fp %d %.1f\n", fp(-9), dp(-0.5));
  return hw::detail::mask(5) + math::abs(-1);
}
)SRC"},
    // Member functions overloaded on const and volatile, mutable counters, const operator[],
    // templates deduced from cv-qualified arguments, volatile arrays under compound assignment and
    // const_cast.
    {"ConstAndVolatileMemberFunctionOverloadsWithMutableCounters", R"SRC(typedef unsigned int u32;
class Reg {
  volatile u32 word_;
  mutable int reads_;
public:
  Reg() : word_(0), reads_(0) {}
  u32 get() const volatile { ++reads_hack(); return word_; }
  u32 get() const { ++reads_; return word_ + 0; }
  void set(u32 v) volatile { word_ = v; }
  void set(u32 v) { word_ = v | 0x80000000u; }
  int reads() const { return reads_; }
  int &reads_hack() const volatile { return const_cast<int &>(reads_); }
  const char *which() { return "plain"; }
  const char *which() const { return "const"; }
  const char *which() volatile { return "volatile"; }
  const char *which() const volatile { return "const volatile"; }
};
class Buffer {
  char data_[16];
  int len_;
  mutable unsigned hits_;
public:
  Buffer() : len_(0), hits_(0) { data_[0] = 0; }
  char &operator[](int i) { return data_[i]; }
  const char &operator[](int i) const { ++hits_; return data_[i]; }
  Buffer &append(char c) { if (len_ < 15) { data_[len_++] = c; data_[len_] = 0; } return *this; }
  int size() const { return len_; }
  const char *c_str() const { return data_; }
  unsigned hits() const { return hits_; }
  int count(char c) const { int n = 0; for (int i = 0; i < len_; ++i) n += (*this)[i] == c; return n; }
};
struct Sensor {
  volatile int raw;
  const int scale;
  int readings[4];
  Sensor(int s) : raw(0), scale(s) { for (int i = 0; i < 4; ++i) readings[i] = 0; }
  int scaled() const { return raw * scale; }
  void sample(int k) { raw = k; readings[k & 3] = scaled(); }
};
template <class T> const char *kind(T &) { return "ref"; }
template <class T> const char *kind(const T &) { return "const ref"; }
template <class T> const char *kindp(T *) { return "ptr"; }
template <class T> const char *kindp(const T *) { return "const ptr"; }
template <class T> const char *kindp(volatile T *) { return "volatile ptr"; }
static int sum_readings(const Sensor &s) {
  int t = 0;
  for (int i = 0; i < 4; ++i) t += s.readings[i];
  return t;
}
static void fill(Buffer &b, const char *s) { while (*s) b.append(*s++); }
static int peek(const volatile u32 *p) { return (int)(*p & 0xff); }
int main() {
  Reg r;
  const Reg &cr = r;
  volatile Reg &vr = r;
  const volatile Reg &cvr = r;
  printf("%s / %s / %s / %s\n", r.which(), cr.which(), vr.which(), cvr.which());
  r.set(5);
  printf("plain set %x\n", cr.get());
  vr.set(5);
  printf("volatile set %x\n", cvr.get());
  printf("reads %d\n", r.reads());
  Buffer b;
  fill(b, "embedded");
  const Buffer &cb = b;
  b[0] = 'E';
  int es = cb.count('e');
  unsigned h = cb.hits();
  printf("%s size %d e's %d hits %u first %c\n", cb.c_str(), cb.size(), es, h, cb[0]);
  printf("hits now %u\n", b.hits());
  Sensor s(3);
  for (int k = 1; k <= 6; ++k) s.sample(k * 2);
  printf("raw %d scaled %d sum %d\n", s.raw, s.scaled(), sum_readings(s));
  const Sensor cs(7);
  int x = 1;
  const int cx = 2;
  printf("%s %s %s %s\n", kind(x), kind(cx), kind(s), kind(cs));
  volatile int vx = 3;
  printf("%s %s %s\n", kindp(&x), kindp(&cx), kindp(&vx));
  volatile u32 regs[4] = {0x11, 0x2233, 0x445566, 0x778899aa};
  int t = 0;
  for (int i = 0; i < 4; ++i) t += peek(&regs[i]);
  regs[2] |= 0xf00;
  regs[3] &= ~0xffu;
  regs[1] ^= regs[0];
  regs[0] <<= 4;
  printf("peek %d regs %x %x %x %x\n", t, regs[0], regs[1], regs[2], regs[3]);
  const volatile u32 *cvp = regs;
  u32 *mp = const_cast<u32 *>(cvp);
  mp[0] = 1;
  printf("cast %u %d\n", regs[0], peek(cvp + 3));
  const char *const names[] = {"a", "bb", "ccc"};
  const char *const *np = names;
  int total = 0;
  for (int i = 0; i < 3; ++i) total += (int)strlen(np[i]);
  return total + r.reads();
}
)SRC"},
    // Quick sort and insertion sort templates deduced from arrays by reference, lower_bound,
    // find_if and count_if with function objects, function pointers, a negating adapter with a
    // member template and stateful predicates.
    {"SortingAndSearchingTemplatesOverArraysWithFunctionObjects", R"SRC(template <class T> struct Less { bool operator()(const T &a, const T &b) const { return a < b; } };
template <class T> struct Greater { bool operator()(const T &a, const T &b) const { return b < a; } };
template <class T> inline void swap_values(T &a, T &b) { T t = a; a = b; b = t; }
template <class It, class Cmp> void insertion_sort(It first, It last, Cmp cmp) {
  if (first == last) return;
  for (It i = first + 1; i != last; ++i)
    for (It j = i; j != first && cmp(*j, *(j - 1)); --j) swap_values(*j, *(j - 1));
}
template <class T, class Cmp> void quick_sort(T *a, int lo, int hi, Cmp cmp) {
  while (lo < hi) {
    T pivot = a[(lo + hi) / 2];
    int i = lo, j = hi;
    while (i <= j) {
      while (cmp(a[i], pivot)) ++i;
      while (cmp(pivot, a[j])) --j;
      if (i <= j) { swap_values(a[i], a[j]); ++i; --j; }
    }
    if (j - lo < hi - i) { quick_sort(a, lo, j, cmp); lo = i; }
    else { quick_sort(a, i, hi, cmp); hi = j; }
  }
}
template <class T, int N, class Cmp> void sort_array(T (&a)[N], Cmp cmp) { quick_sort(a, 0, N - 1, cmp); }
template <class T, int N> void sort_array(T (&a)[N]) { sort_array(a, Less<T>()); }
template <class T, int N> int length(T (&)[N]) { return N; }
template <class It, class T, class Cmp> It lower_bound(It first, It last, const T &v, Cmp cmp) {
  int count = last - first;
  while (count > 0) {
    int step = count / 2;
    It mid = first + step;
    if (cmp(*mid, v)) { first = mid + 1; count -= step + 1; }
    else count = step;
  }
  return first;
}
template <class It, class Pred> It find_if(It first, It last, Pred p) {
  for (; first != last; ++first) if (p(*first)) return first;
  return last;
}
template <class It, class Pred> int count_if(It first, It last, Pred p) {
  int n = 0;
  for (; first != last; ++first) if (p(*first)) ++n;
  return n;
}
struct Record {
  int id;
  const char *name;
  double score;
};
struct ByScore { bool operator()(const Record &a, const Record &b) const { return a.score > b.score || (a.score == b.score && a.id < b.id); } };
struct ByName { bool operator()(const Record &a, const Record &b) const { return strcmp(a.name, b.name) < 0; } };
struct NameIs {
  const char *n;
  explicit NameIs(const char *s) : n(s) {}
  bool operator()(const Record &r) const { return strcmp(r.name, n) == 0; }
};
class Above {
  double limit_;
  mutable int calls_;
public:
  Above(double l) : limit_(l), calls_(0) {}
  bool operator()(const Record &r) const { ++calls_; return r.score > limit_; }
  int calls() const { return calls_; }
};
struct Cmp { bool operator()(const char *a, const char *b) const { return strcmp(a, b) < 0; } };
static bool odd(int x) { return x & 1; }
static bool by_abs(int a, int b) { return (a < 0 ? -a : a) < (b < 0 ? -b : b); }
template <class T> struct Not {
  T f;
  Not(T g) : f(g) {}
  template <class A> bool operator()(const A &a) const { return !f(a); }
};
template <class T> Not<T> not_(T f) { return Not<T>(f); }
static void show(const Record *r, int n) {
  for (int i = 0; i < n; ++i) printf(" %d:%s:%.1f", r[i].id, r[i].name, r[i].score);
  printf("\n");
}
int main() {
  int v[] = {42, -7, 19, 3, -88, 19, 0, 61, 5, -2, 77, 13};
  sort_array(v);
  for (int i = 0; i < length(v); ++i) printf("%d ", v[i]);
  printf("\n");
  sort_array(v, Greater<int>());
  for (int i = 0; i < length(v); ++i) printf("%d ", v[i]);
  printf("\n");
  insertion_sort(v, v + length(v), by_abs);
  for (int i = 0; i < length(v); ++i) printf("%d ", v[i]);
  printf("\nodd %d even %d\n", count_if(v, v + 12, odd), count_if(v, v + 12, not_(odd)));
  double d[] = {3.5, -1.25, 2.0, 9.75, 0.5};
  insertion_sort(d, d + 5, Less<double>());
  printf("%.2f %.2f %.2f %.2f %.2f\n", d[0], d[1], d[2], d[3], d[4]);
  Record recs[] = {{1, "delta", 71.5}, {2, "alpha", 88.0}, {3, "echo", 71.5}, {4, "charlie", 95.25}, {5, "bravo", 60.0}};
  sort_array(recs, ByScore());
  show(recs, 5);
  sort_array(recs, ByName());
  show(recs, 5);
  Record key = {0, "charlie", 0};
  Record *at = lower_bound(recs, recs + 5, key, ByName());
  printf("lower_bound charlie at %d id %d\n", (int)(at - recs), at->id);
  Record *e = find_if(recs, recs + 5, NameIs("echo"));
  Record *z = find_if(recs, recs + 5, NameIs("zulu"));
  printf("echo %d zulu %d\n", e->id, (int)(z - recs));
  Above above(70.0);
  int n = count_if(recs, recs + 5, above);
  printf("above %d calls %d\n", n, above.calls());
  const char *words[] = {"pear", "fig", "apple", "kiwi", "banana"};
  insertion_sort(words, words + 5, Cmp());
  for (int i = 0; i < 5; ++i) printf("%s ", words[i]);
  printf("\n");
  int sorted[] = {1, 3, 3, 3, 8, 10};
  int *lb = lower_bound(sorted, sorted + 6, 3, Less<int>());
  int *lb2 = lower_bound(sorted, sorted + 6, 11, Less<int>());
  printf("lb %d %d\n", (int)(lb - sorted), (int)(lb2 - sorted));
  return v[0] + (int)(at - recs);
}
)SRC"},
    // Enumerations with negative and combined values in switches, fall-through chains, Duff's
    // device, a nested state-machine switch with continue, a goto to a label among the cases.
    {"EnumerationsInSwitchesWithFallthroughDuffsDeviceAndGotoIntoCases", R"SRC(enum Level { Off = -1, Low = 1, Mid = 4, High = 8, Max = High | Mid };
enum Cmd { CmdNop, CmdRead, CmdWrite, CmdErase, CmdVerify, CmdReset = 0x40, CmdLast };
enum Big { BigA = 0x7fffffff, BigB = -0x7fffffff - 1 };
struct Packet {
  enum Kind { Data = 'D', Ack = 'A', Nak = 'N', Ping = 'P' };
  Kind kind;
  int len;
};
static const char *level_name(Level l) {
  switch (l) {
  case Off: return "off";
  case Low: return "low";
  case Mid: return "mid";
  case High: return "high";
  case Max: return "max";
  }
  return "?";
}
static int cost(Cmd c) {
  int n = 0;
  switch (c) {
  case CmdVerify: n += 100;
  case CmdWrite: n += 10;
  case CmdRead: n += 1; break;
  case CmdErase: n = 1000;
  case CmdReset: n *= 2;
  default: n -= 1;
  case CmdNop: ;
  }
  return n;
}
static void copy_duff(char *to, const char *from, int count) {
  int n = (count + 7) / 8;
  if (count <= 0) return;
  switch (count % 8) {
  case 0: do { *to++ = *from++;
  case 7: *to++ = *from++;
  case 6: *to++ = *from++;
  case 5: *to++ = *from++;
  case 4: *to++ = *from++;
  case 3: *to++ = *from++;
  case 2: *to++ = *from++;
  case 1: *to++ = *from++;
          } while (--n > 0);
  }
}
class Parser {
public:
  enum State { Start, Ident, Number, Sep, Done };
  Parser() : state_(Start), idents_(0), numbers_(0), seps_(0) {}
  void feed(const char *s) {
    for (;; ++s) {
      char c = *s;
      switch (state_) {
      case Start:
        if (c == 0) { state_ = Done; return; }
        if ((c >= 'a' && c <= 'z') || c == '_') { state_ = Ident; ++idents_; }
        else if (c >= '0' && c <= '9') { state_ = Number; ++numbers_; }
        else { state_ = Sep; ++seps_; }
        break;
      case Ident:
        if ((c >= 'a' && c <= 'z') || c == '_' || (c >= '0' && c <= '9')) break;
        state_ = Start; --s; continue;
      case Number:
        switch (c) {
        case '0': case '1': case '2': case '3': case '4':
        case '5': case '6': case '7': case '8': case '9': break;
        default: state_ = Start; --s; continue;
        }
        break;
      case Sep:
        state_ = Start; --s; continue;
      case Done:
        return;
      }
    }
  }
  int idents_, numbers_, seps_;
private:
  State state_;
public:
  State state() const { return state_; }
};
static int classify(int x) {
  switch (x) {
  case -5: case -4: case -3: case -2: case -1: return -1;
  default: break;
  }
  return x;
}
static int handle(const Packet &p) {
  switch (p.kind) {
  case Packet::Data:
    if (p.len == 0) goto nak;
    return p.len;
  case Packet::Ping:
    return 0;
  nak:
  case Packet::Nak:
    return -1;
  default:
    return -2;
  }
}
int main() {
  Level ls[] = {Off, Low, Mid, High, Max, Level(3)};
  for (int i = 0; i < 6; ++i) printf("%d=%s ", (int)ls[i], level_name(ls[i]));
  printf("\n");
  for (int c = CmdNop; c <= CmdLast; c = c == CmdVerify ? CmdReset : c + 1) printf("cost %d=%d\n", c, cost(Cmd(c)));
  printf("sizes %u %u %d %d\n", (unsigned)sizeof(Level), (unsigned)sizeof(Big), BigA > 0, BigB < 0);
  Level l = Mid;
  l = Level(l | Low);
  int li = l + High;
  printf("or %d plus %d less %d\n", (int)l, li, Low < Mid);
  char dst[40];
  const char *src = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (int n = 0; n <= 19; n += 3) {
    memset(dst, '.', sizeof dst);
    copy_duff(dst, src, n);
    dst[20] = 0;
    printf("duff %2d %s\n", n, dst);
  }
  Parser p;
  p.feed("abc = x1 + 42*(y_2-7);");
  printf("idents %d numbers %d seps %d state %d\n", p.idents_, p.numbers_, p.seps_, (int)p.state());
  Packet ps[] = {{Packet::Data, 5}, {Packet::Data, 0}, {Packet::Ack, 1}, {Packet::Nak, 2}, {Packet::Ping, 3}};
  int t = 0;
  for (int i = 0; i < 5; ++i) { int h = handle(ps[i]); printf("handle %c %d\n", (char)ps[i].kind, h); t += h; }
  printf("classify %d %d %d\n", classify(-3), classify(-6), classify(2));
  return t + 10;
}
)SRC"},
    // Partial specializations for pointers, const and arrays, explicit specializations, saturating
    // casts through limits, counting and static-dispatch bases that take the derived class,
    // comparison operators from a base template, compile-time recursion.
    {"TraitsSpecializationsAndCuriouslyRecurringTemplateBases", R"SRC(template <class T> struct TypeTraits { enum { is_pointer = 0, is_const = 0, size = sizeof(T) }; static const char *name() { return "T"; } };
template <class T> struct TypeTraits<T *> { enum { is_pointer = 1, is_const = 0, size = sizeof(T *) }; static const char *name() { return "T*"; } };
template <class T> struct TypeTraits<const T> { enum { is_pointer = TypeTraits<T>::is_pointer, is_const = 1, size = sizeof(T) }; static const char *name() { return "const T"; } };
template <class T, int N> struct TypeTraits<T[N]> { enum { is_pointer = 0, is_const = 0, size = N * sizeof(T) }; static const char *name() { return "T[N]"; } };
template <> struct TypeTraits<char> { enum { is_pointer = 0, is_const = 0, size = 1 }; static const char *name() { return "char"; } };
template <class T> struct Limits;
template <> struct Limits<signed char> { static signed char min() { return -128; } static signed char max() { return 127; } };
template <> struct Limits<unsigned char> { static unsigned char min() { return 0; } static unsigned char max() { return 255; } };
template <> struct Limits<short> { static short min() { return -32768; } static short max() { return 32767; } };
template <class To, class From> To saturate(From v) {
  if (v < (From)Limits<To>::min()) return Limits<To>::min();
  if (v > (From)Limits<To>::max()) return Limits<To>::max();
  return (To)v;
}
template <class Derived> class Counted {
  static int live_;
  static int total_;
protected:
  Counted() { ++live_; ++total_; }
  Counted(const Counted &) { ++live_; ++total_; }
  ~Counted() { --live_; }
public:
  static int live() { return live_; }
  static int total() { return total_; }
};
template <class Derived> int Counted<Derived>::live_ = 0;
template <class Derived> int Counted<Derived>::total_ = 0;
template <class Derived> class Driver {
public:
  int start() { Derived &d = static_cast<Derived &>(*this); int r = d.do_init(); if (r == 0) r = d.do_run(3); return r; }
  int do_init() { return 0; }
  const char *name() const { return static_cast<const Derived *>(this)->id(); }
};
class Uart : public Driver<Uart>, public Counted<Uart> {
  int bytes_;
public:
  Uart() : bytes_(0) {}
  int do_run(int n) { bytes_ += n * 8; return bytes_; }
  const char *id() const { return "uart"; }
};
class Spi : public Driver<Spi>, public Counted<Spi> {
public:
  int do_init() { return 0; }
  int do_run(int n) { return n * 100; }
  const char *id() const { return "spi"; }
};
class Broken : public Driver<Broken> {
public:
  int do_init() { return -5; }
  int do_run(int) { return 99; }
  const char *id() const { return "broken"; }
};
template <class D> int run_driver(Driver<D> &d) { printf("  %s -> ", d.name()); int r = d.start(); printf("%d\n", r); return r; }
template <class T> struct Comparable {
  friend bool operator!=(const T &a, const T &b) { return !(a == b); }
  friend bool operator>(const T &a, const T &b) { return b < a; }
  friend bool operator<=(const T &a, const T &b) { return !(b < a); }
  friend bool operator>=(const T &a, const T &b) { return !(a < b); }
};
struct Version : Comparable<Version> {
  int major, minor;
  Version(int a, int b) : major(a), minor(b) {}
  friend bool operator==(const Version &a, const Version &b) { return a.major == b.major && a.minor == b.minor; }
  friend bool operator<(const Version &a, const Version &b) { return a.major < b.major || (a.major == b.major && a.minor < b.minor); }
};
template <bool B> struct Bool { static const bool value = B; };
template <class A, class B> struct Same : Bool<false> {};
template <class A> struct Same<A, A> : Bool<true> {};
template <class T> struct Strip { typedef T type; };
template <class T> struct Strip<const T> { typedef typename Strip<T>::type type; };
template <class T> struct Strip<volatile T> { typedef typename Strip<T>::type type; };
template <class T> struct Strip<const volatile T> { typedef typename Strip<T>::type type; };
template <class T> struct Strip<T *> { typedef typename Strip<T>::type type; };
template <unsigned N> struct Log2 { enum { value = 1 + Log2<N / 2>::value }; };
template <> struct Log2<1> { enum { value = 0 }; };
template <class T> void describe(const char *label) {
  printf("%-10s %-8s ptr %d const %d size %d\n", label, TypeTraits<T>::name(), (int)TypeTraits<T>::is_pointer, (int)TypeTraits<T>::is_const, (int)TypeTraits<T>::size);
}
int main() {
  describe<int>("int");
  describe<char>("char");
  describe<int *>("int*");
  describe<const short>("cshort");
  describe<const char *>("cchar*");
  describe<double[3]>("double[3]");
  describe<char *const>("char*c");
  printf("sat %d %d %d %u %d\n", saturate<signed char>(300), saturate<signed char>(-1000), saturate<short>(-40000L), (unsigned)saturate<unsigned char>(-3), saturate<short>(1234));
  {
    Uart u1, u2;
    Spi s;
    Broken b;
    int t = run_driver(u1) + run_driver(s) + run_driver(b);
    Uart u3(u1);
    printf("total %d uarts %d/%d spis %d/%d\n", t, Uart::live(), Uart::total(), Spi::live(), Spi::total());
  }
  printf("after uarts %d/%d spis %d\n", Uart::live(), Uart::total(), Spi::live());
  Version v1(1, 4), v2(1, 10), v3(1, 4);
  printf("cmp %d %d %d %d %d %d\n", v1 != v2, v1 != v3, v2 > v1, v1 <= v3, v1 >= v2, v2 >= v1);
  printf("same %d %d %d %d\n", Same<int, int>::value, Same<int, long>::value,
         Same<Strip<const volatile int **>::type, int>::value, Same<Strip<char *const>::type, char>::value);
  printf("log2 %d %d %d\n", (int)Log2<1>::value, (int)Log2<64>::value, (int)Log2<1000>::value);
  return Log2<256>::value;
}
)SRC"},
    // Interfaces as second and third bases: static_cast up and down with the address adjusted
    // (null kept null), dynamic_cast across, to void and to references that fail, virtual bases,
    // pointers to members of a second base, arrays seen through a base pointer.
    {"CastsAcrossMultipleAndVirtualBases", R"SRC(struct Named {
  const char *tag;
  Named(const char *t) : tag(t) {}
  virtual ~Named() {}
  virtual const char *who() const { return tag; }
};
struct Readable {
  int rpos;
  Readable() : rpos(0) {}
  virtual ~Readable() {}
  virtual int read() = 0;
  int read_n(int n) { int s = 0; while (n--) s += read(); return s; }
};
struct Writable {
  int wcount;
  Writable() : wcount(0) {}
  virtual ~Writable() {}
  virtual void write(int v) = 0;
  void write_str(const char *s) { while (*s) write(*s++); }
};
struct Stream : Named, Readable, Writable {
  int buf[32];
  int head;
  Stream(const char *t) : Named(t), head(0) {}
  int read() { return rpos < head ? buf[rpos++] : -1; }
  void write(int v) { if (head < 32) buf[head++] = v; ++wcount; }
  const char *who() const { return "stream"; }
};
struct Device { int id; Device(int i) : id(i) {} virtual ~Device() {} virtual int power() const { return 1; } };
struct Sensor : virtual Device { int gain; Sensor(int g) : Device(-1), gain(g) {} int power() const { return 2 * gain; } };
struct Actuator : virtual Device { int force; Actuator(int f) : Device(-2), force(f) {} };
struct Servo : Sensor, Actuator {
  Servo(int id) : Device(id), Sensor(3), Actuator(9) {}
  int power() const { return Sensor::power() + force; }
};
struct Plain1 { int a; Plain1() : a(1) {} };
struct Plain2 { int b; Plain2() : b(2) {} };
struct Both : Plain1, Plain2 { int c; Both() : c(3) {} };
static int via_reader(Readable *r) { return r->read_n(2); }
static void via_writer(Writable &w, const char *s) { w.write_str(s); }
static int device_id(const Device *d) { return d ? d->id : 0; }
static const char *kind_of(Named *n) {
  if (dynamic_cast<Stream *>(n)) return "is stream";
  return "not stream";
}
int main() {
  Stream s("s1");
  via_writer(s, "AB");
  Writable *w = &s;
  w->write(7);
  Readable *r = &s;
  int two = via_reader(&s);
  printf("read %d then %d\n", two, r->read());
  printf("counts w %d head %d who %s\n", s.wcount, s.head, static_cast<Named &>(s).who());
  Stream *back = static_cast<Stream *>(w);
  Stream *back2 = static_cast<Stream *>(r);
  printf("same %d %d\n", back == &s, back2 == back);
  printf("offsets differ %d %d\n", (void *)w != (void *)&s, (char *)r - (char *)&s == (int)sizeof(Named));
  Writable *cross = dynamic_cast<Writable *>(r);
  printf("cross %d %s\n", cross == w, kind_of(&s));
  Named plain("p");
  printf("plain %s %s\n", kind_of(&plain), plain.who());
  Writable *null_w = 0;
  Stream *null_s = static_cast<Stream *>(null_w);
  Readable *null_r = null_s;
  printf("nulls %d %d\n", null_s == 0, null_r == 0);
  bool pick = s.head > 2;
  Readable *either = pick ? &s : static_cast<Readable *>(0);
  printf("either %d\n", either == r);
  Servo sv(42);
  Device *d = &sv;
  Sensor *se = &sv;
  Actuator *ac = &sv;
  printf("servo id %d %d %d power %d %d\n", device_id(d), se->id, ac->id, d->power(), se->power());
  Servo *from_sensor = static_cast<Servo *>(se);
  Servo *from_dev = dynamic_cast<Servo *>(d);
  Actuator *ac2 = dynamic_cast<Actuator *>(se);
  printf("back %d %d %d\n", from_sensor == &sv, from_dev == &sv, ac2 == ac);
  void *whole = dynamic_cast<void *>(ac);
  printf("whole %d\n", whole == (void *)&sv);
  Both b;
  Plain2 *p2 = &b;
  Plain2 &r2 = b;
  Both *bb = static_cast<Both *>(p2);
  printf("plain %d %d %d %d\n", p2->b, r2.b, bb->c, (int)((char *)p2 - (char *)&b));
  int Both::*pa = &Both::a;
  int Both::*pb = &Both::b;
  int Plain2::*pb2 = &Plain2::b;
  int Both::*pb3 = pb2;
  printf("members %d %d %d\n", b.*pb, b.*pb3, (&b)->*pb == 2);
  (void)pa;
  Both arr[3];
  Plain2 *pp = arr;
  arr[1].b = 20;
  printf("arr %d %d\n", pp->b, static_cast<Both *>(pp)[1].b);
  Readable &rr = s;
  try {
    Servo &bad = dynamic_cast<Servo &>(static_cast<Named &>(s));
    printf("no %d\n", bad.id);
  } catch (...) {
    printf("bad cast caught\n");
  }
  Stream &sr = dynamic_cast<Stream &>(rr);
  return sr.head;
}
)SRC"},
    // A formatter over a character buffer: numbers in several bases with width and fill, fixed-
    // point decimals, chained operator<< with manipulators and user types, a buffer template that
    // stops at its size, a hex dump.
    {"FormattingIntoCharacterBuffersThroughChainedOperators", R"SRC(class Formatter {
  char *buf_;
  unsigned cap_, len_;
  bool overflow_;
  void put(char c) { if (len_ + 1 < cap_) buf_[len_++] = c; else overflow_ = true; buf_[len_ < cap_ ? len_ : cap_ - 1] = 0; }
public:
  enum Base { Dec = 10, Hex = 16, Oct = 8, Bin = 2 };
  Formatter(char *b, unsigned cap) : buf_(b), cap_(cap), len_(0), overflow_(false) { buf_[0] = 0; }
  Formatter &str(const char *s, int width = 0, bool left = false) {
    int n = (int)strlen(s);
    if (!left) for (int i = n; i < width; ++i) put(' ');
    while (*s) put(*s++);
    if (left) for (int i = n; i < width; ++i) put(' ');
    return *this;
  }
  Formatter &num(unsigned long long v, Base base = Dec, int width = 0, char fill = ' ', bool neg = false) {
    char tmp[72];
    int n = 0;
    do { int d = (int)(v % base); tmp[n++] = (char)(d < 10 ? '0' + d : 'a' + d - 10); v /= base; } while (v);
    if (neg) tmp[n++] = '-';
    if (fill == '0' && neg) { put('-'); --n; width--; }
    for (int i = n; i < width; ++i) put(fill);
    while (n) put(tmp[--n]);
    return *this;
  }
  Formatter &num(long long v, int width = 0, char fill = ' ') {
    return v < 0 ? num((unsigned long long)-v, Dec, width, fill, true) : num((unsigned long long)v, Dec, width, fill);
  }
  Formatter &num(int v, int width = 0, char fill = ' ') { return num((long long)v, width, fill); }
  Formatter &fixed(double v, int prec) {
    if (v < 0) { put('-'); v = -v; }
    unsigned long long scale = 1;
    for (int i = 0; i < prec; ++i) scale *= 10;
    unsigned long long whole = (unsigned long long)(v * scale + 0.5);
    num(whole / scale);
    if (prec) { put('.'); num(whole % scale, Dec, prec, '0'); }
    return *this;
  }
  Formatter &operator<<(const char *s) { return str(s); }
  Formatter &operator<<(char c) { put(c); return *this; }
  Formatter &operator<<(int v) { return num(v); }
  Formatter &operator<<(unsigned v) { return num((unsigned long long)v); }
  Formatter &operator<<(double v) { return fixed(v, 3); }
  Formatter &operator<<(bool b) { return str(b ? "true" : "false"); }
  Formatter &operator<<(const void *p) { put('0'); put('x'); return num((unsigned long long)(unsigned long)p, Hex, 8, '0'); }
  Formatter &operator<<(Formatter &(*manip)(Formatter &)) { return manip(*this); }
  const char *c_str() const { return buf_; }
  unsigned size() const { return len_; }
  bool overflowed() const { return overflow_; }
  void clear() { len_ = 0; buf_[0] = 0; overflow_ = false; }
};
Formatter &endl(Formatter &f) { return f << '\n'; }
Formatter &tab(Formatter &f) { return f << '\t'; }
template <unsigned N> class StaticString {
  char data_[N];
  Formatter f_;
public:
  StaticString() : f_(data_, N) {}
  template <class T> StaticString &operator<<(const T &v) { f_ << v; return *this; }
  const char *c_str() const { return data_; }
  bool overflowed() const { return f_.overflowed(); }
  unsigned size() const { return f_.size(); }
};
struct Point { int x, y; };
Formatter &operator<<(Formatter &f, const Point &p) { return f << '(' << p.x << ',' << p.y << ')'; }
static void hexdump(Formatter &f, const unsigned char *p, int n) {
  for (int i = 0; i < n; ++i) {
    if (i % 8 == 0) { if (i) f << endl; f.num((unsigned long long)i, Formatter::Hex, 4, '0') << ':'; }
    f << ' ';
    f.num((unsigned long long)p[i], Formatter::Hex, 2, '0');
  }
  f << endl;
}
int main() {
  char buf[256];
  Formatter f(buf, sizeof buf);
  f << "int " << 42 << " neg " << -17 << " uns " << 4000000000u << endl;
  f << "dbl " << 3.14159 << " " << -0.0005 << " " << 2.5 << endl;
  f << "bool " << true << tab << false << endl;
  f.str("[").str("left", 8, true).str("|").str("right", 8).str("]") << endl;
  f.num(255ULL, Formatter::Hex, 6, '0') << ' ';
  f.num(255ULL, Formatter::Bin) << ' ';
  f.num(8ULL, Formatter::Oct, 5) << ' ';
  f.num(-42, 6, '0') << ' ';
  f.num(-9223372036854775807LL - 1) << endl;
  Point pt = {3, -4};
  f << "point " << pt << endl;
  printf("%s", f.c_str());
  printf("len %u overflow %d\n", f.size(), (int)f.overflowed());
  f.clear();
  unsigned char bytes[20];
  for (int i = 0; i < 20; ++i) bytes[i] = (unsigned char)(i * 37 + 5);
  hexdump(f, bytes, 20);
  printf("%s", f.c_str());
  StaticString<24> small;
  small << "abc" << 12345 << ' ' << 1.5 << " and more text that overflows";
  printf("small '%s' size %u overflow %d\n", small.c_str(), small.size(), (int)small.overflowed());
  StaticString<64> s2;
  s2 << "p=" << pt << " f=" << 0.125;
  printf("s2 '%s'\n", s2.c_str());
  char check[64];
  sprintf(check, "%06x %d %.3f", 255, -42, 2.5);
  printf("sprintf '%s'\n", check);
  return (int)small.size();
}
)SRC"},
    // Singletons in local statics of members, of a template's explicit specializations and of
    // inline functions, registries filled by static constructors, local static arrays of objects,
    // destruction after main interleaved with atexit routines.
    {"SingletonsAndLocalStaticsBuiltOnFirstUseAndDestroyedInReverse", R"SRC(extern "C" int atexit(void (*)(void));
static char trail[512];
static int tlen = 0;
static void mark(const char *s) { while (*s) trail[tlen++] = *s++; trail[tlen++] = ' '; trail[tlen] = 0; }
struct Noisy {
  const char *n;
  int uses;
  Noisy(const char *s) : n(s), uses(0) { mark("+"); mark(s); }
  ~Noisy() { printf("~%s(%d)\n", n, uses); }
};
class Clock {
  unsigned long long ticks_;
  Clock() : ticks_(1000) { mark("clock"); }
  Clock(const Clock &);
  Clock &operator=(const Clock &);
public:
  static Clock &instance() { static Clock c; return c; }
  unsigned long long tick(unsigned n = 1) { return ticks_ += n; }
};
template <class T> class Singleton {
public:
  static T &get() {
    static T object(label());
    ++object.uses;
    return object;
  }
  static const char *label();
};
struct LogTag {};
struct NetTag {};
template <> const char *Singleton<Noisy>::label() { return "noisy"; }
struct Logger : Noisy { Logger(const char *s) : Noisy(s) {} };
struct Net : Noisy { Net(const char *s) : Noisy(s) {} };
template <> const char *Singleton<Logger>::label() { return "logger"; }
template <> const char *Singleton<Net>::label() { return "net"; }
static int next_id() { static int id = 100; return ++id; }
static int seeded() {
  static int seed = next_id() * 2;
  return seed++;
}
inline Noisy &inline_static() { static Noisy n("inline"); ++n.uses; return n; }
static Noisy global_a("global_a");
static void at_exit_1() { printf("atexit 1\n"); }
static void at_exit_2() { printf("atexit 2 clock %llu\n", Clock::instance().tick(0)); }
struct Registry {
  const char *names[8];
  int n;
  Registry() : n(0) { mark("registry"); }
  ~Registry() { printf("~registry %d\n", n); }
  void add(const char *s) { names[n++] = s; }
  static Registry &get() { static Registry r; return r; }
};
struct AutoAdd { AutoAdd(const char *s) { Registry::get().add(s); } };
static AutoAdd add1("first");
static AutoAdd add2("second");
static int table_lookup(int k) {
  static const int squares[] = {0, 1, 4, 9, 16, 25};
  static int calls;
  ++calls;
  return k < 6 ? squares[k] + calls * 1000 : -1;
}
static Noisy &local_array(int i) {
  static Noisy arr[3] = {Noisy("arr0"), Noisy("arr1"), Noisy("arr2")};
  return arr[i];
}
struct Counter {
  static int &count() { static int c = 0; return c; }
  Counter() { ++count(); }
};
static Noisy global_b("global_b");
int main() {
  printf("trail at main: %s\n", trail);
  tlen = 0;
  atexit(at_exit_1);
  unsigned long long c1 = Clock::instance().tick();
  printf("clock %llu %llu\n", c1, Clock::instance().tick(5));
  int i1 = next_id();
  int i2 = next_id();
  int s1 = seeded();
  int s2 = seeded();
  printf("ids %d %d seeded %d %d %d\n", i1, i2, s1, s2, next_id());
  Singleton<Logger>::get();
  Singleton<Net>::get();
  Singleton<Logger>::get();
  bool same = &Singleton<Logger>::get() == &Singleton<Logger>::get();
  printf("singleton same %d uses %d\n", same, Singleton<Logger>::get().uses);
  atexit(at_exit_2);
  inline_static();
  inline_static();
  printf("trail: %s\n", trail);
  printf("registry %d %s %s\n", Registry::get().n, Registry::get().names[0], Registry::get().names[1]);
  int t = 0;
  for (int k = 0; k < 4; ++k) t += table_lookup(k);
  printf("lookup %d %d\n", t, table_lookup(9));
  local_array(1).uses += 5;
  local_array(2).uses++;
  Counter k1, k2, k3;
  printf("counters %d\n", Counter::count());
  Singleton<Noisy>::get();
  printf("end of main\n");
  return Counter::count();
}
)SRC"},
    // Locks and rollback guards released while exceptions cross three frames, rethrow of a changed
    // exception, catch by base class, continue and break out of try blocks in loops, goto out of
    // nested blocks, nested handlers.
    {"GuardsReleasedAsExceptionsCrossSeveralFrames", R"SRC(static char log_[1024];
static int llen = 0;
static void say(const char *s) { while (*s) log_[llen++] = *s++; log_[llen++] = ' '; log_[llen] = 0; }
static void flush(const char *t) { printf("%s: %s\n", t, log_); llen = 0; log_[0] = 0; }
struct Lock {
  const char *n;
  static int held;
  Lock(const char *s) : n(s) { ++held; say(s); }
  ~Lock() { --held; say("~"); say(n); }
};
int Lock::held = 0;
struct Error {
  int code;
  const char *where;
  Error(int c, const char *w) : code(c), where(w) {}
};
struct IoError : Error { IoError(int c) : Error(c, "io") {} };
struct Timeout : IoError { int ms; Timeout(int m) : IoError(110), ms(m) {} };
template <class T> class ScopeGuard {
  T *target_;
  T saved_;
  bool dismissed_;
public:
  explicit ScopeGuard(T &t) : target_(&t), saved_(t), dismissed_(false) {}
  ~ScopeGuard() { if (!dismissed_) { *target_ = saved_; say("rollback"); } }
  void dismiss() { dismissed_ = true; }
};
static int config = 1;
static void deep(int k) {
  Lock l("deep");
  if (k == 1) throw Timeout(250);
  if (k == 2) throw IoError(5);
  if (k == 3) throw Error(7, "deep");
  if (k == 4) throw 42;
}
static void middle(int k) {
  Lock l("mid");
  ScopeGuard<int> g(config);
  config = 100 + k;
  try {
    deep(k);
  } catch (Timeout &t) {
    say("mid-timeout");
    t.ms *= 2;
    throw;
  }
  g.dismiss();
}
static int top(int k) {
  Lock l("top");
  try {
    middle(k);
    return 0;
  } catch (IoError &e) {
    say("top-io");
    return e.code;
  } catch (const Error &e) {
    say(e.where);
    return -e.code;
  }
}
static int loop_with_unwind() {
  int done = 0;
  for (int i = 0; i < 6; ++i) {
    Lock l("it");
    try {
      Lock inner("in");
      if (i == 1) continue;
      if (i == 2) throw i;
      if (i == 4) break;
      ++done;
    } catch (int v) {
      say("caught");
      done += 10 * v;
      continue;
    }
    say("tail");
  }
  return done;
}
static int goto_out() {
  int n = 0;
  {
    Lock a("ga");
    for (int i = 0; ; ++i) {
      Lock b("gb");
      if (i == 2) goto out;
      ++n;
    }
  }
out:
  say("out");
  return n;
}
static int nested_rethrow() {
  try {
    try {
      Lock a("n1");
      throw Timeout(10);
    } catch (Error &e) {
      Lock b("h1");
      say(e.where);
      try {
        throw Error(9, "inner");
      } catch (Error &e2) {
        say(e2.where);
      }
      throw;
    }
  } catch (Timeout &t) {
    return t.ms + t.code;
  }
  return 0;
}
int main() {
  for (int k = 0; k <= 3; ++k) {
    int r = top(k);
    char title[32];
    sprintf(title, "top(%d)=%d config=%d", k, r, config);
    flush(title);
  }
  try { top(4); } catch (int v) { say("main-int"); printf("int %d held %d\n", v, Lock::held); }
  flush("top(4)");
  int d = loop_with_unwind();
  printf("loop %d held %d\n", d, Lock::held);
  flush("loop");
  printf("goto %d\n", goto_out());
  flush("goto");
  printf("nested %d\n", nested_rethrow());
  flush("nested");
  return Lock::held;
}
)SRC"},
    // Register classes with volatile members and volatile member functions, member templates
    // extracting fields, bit-fields of enum, signed, bool and long long type with unnamed and
    // zero-width fields, read through unions.
    {"VolatileRegisterWrappersWithBitFieldsAndFieldTemplates", R"SRC(typedef unsigned int u32;
typedef unsigned short u16;
typedef unsigned char u8;
enum Mode { ModeIdle, ModeRx, ModeTx, ModeLoop };
struct StatusBits {
  u32 ready : 1;
  u32 error : 1;
  u32 : 2;
  u32 count : 5;
  Mode mode : 2;
  int offset : 6;
  u32 : 0;
  u32 high : 12;
  bool flag : 1;
};
union StatusReg {
  u32 words[2];
  StatusBits bits;
};
class Peripheral {
  volatile u32 ctrl_;
  volatile u16 data_[4];
  volatile StatusReg status_;
public:
  Peripheral() : ctrl_(0) { for (int i = 0; i < 4; ++i) data_[i] = 0; status_.words[0] = 0; status_.words[1] = 0; }
  template <int Shift, int Width> u32 field() const volatile { return (ctrl_ >> Shift) & ((1u << Width) - 1); }
  template <int Shift, int Width> void set_field(u32 v) volatile {
    u32 m = ((1u << Width) - 1) << Shift;
    ctrl_ = (ctrl_ & ~m) | ((v << Shift) & m);
  }
  u32 ctrl() const volatile { return ctrl_; }
  void push(u16 v) volatile { for (int i = 3; i > 0; --i) data_[i] = data_[i - 1]; data_[0] = v; }
  u32 sum() const volatile { u32 s = 0; for (int i = 0; i < 4; ++i) s += data_[i]; return s; }
  void set_count(u32 c) volatile { const_cast<StatusReg &>(status_).bits.count = c; }
  void set_mode(Mode m) volatile { const_cast<StatusReg &>(status_).bits.mode = m; }
  void set_offset(int o) volatile { const_cast<StatusReg &>(status_).bits.offset = o; }
  StatusBits bits() const volatile { return const_cast<const StatusReg &>(status_).bits; }
  u32 word(int i) const volatile { return status_.words[i]; }
  StatusReg &raw() volatile { return const_cast<StatusReg &>(status_); }
};
struct Flags {
  u8 a : 3, b : 3, c : 2;
  signed char s : 4;
  u16 wide : 9;
  Flags() : a(0), b(0), c(0), s(0), wide(0) {}
};
struct Packed {
  unsigned long long lo : 40;
  unsigned long long hi : 24;
};
static void show(const char *t, const StatusBits &b) {
  printf("%s ready %u error %u count %u mode %d offset %d high %u flag %d\n", t, (u32)b.ready, (u32)b.error, (u32)b.count,
         (int)b.mode, (int)b.offset, (u32)b.high, (int)b.flag);
}
int main() {
  static Peripheral dev;
  volatile Peripheral &v = dev;
  v.set_field<0, 4>(0xb);
  v.set_field<4, 3>(5);
  v.set_field<8, 8>(0x1ff);
  v.set_field<28, 4>(0xc);
  printf("ctrl %08x fields %u %u %u %u\n", v.ctrl(), v.field<0, 4>(), v.field<4, 3>(), v.field<8, 8>(), v.field<28, 4>());
  for (u16 i = 1; i <= 6; ++i) v.push((u16)(i * 1000));
  printf("sum %u\n", v.sum());
  v.set_count(37);
  v.set_mode(ModeLoop);
  v.set_offset(-5);
  dev.raw().bits.ready = 1;
  dev.raw().bits.high = 0xabc;
  dev.raw().bits.flag = true;
  show("status", v.bits());
  printf("words %08x %08x size %u\n", v.word(0), v.word(1), (unsigned)sizeof(StatusBits));
  StatusBits b = v.bits();
  b.count += 30;
  b.offset -= 30;
  b.error = ~b.error;
  ++b.high;
  show("copy", b);
  Flags f;
  f.a = 9; f.b = 7; f.c = 5; f.s = 7; f.wide = 1000;
  f.s += 2;
  f.b--;
  printf("flags %u %u %u %d %u size %u\n", (u32)f.a, (u32)f.b, (u32)f.c, (int)f.s, (u32)f.wide, (unsigned)sizeof(Flags));
  int neg = f.s;
  unsigned promoted = f.a + f.b;
  printf("neg %d promoted %u cmp %d\n", neg, promoted, f.s < 0);
  Packed p;
  p.lo = 0xffffffffffULL;
  p.hi = 0x123456;
  p.lo += 2;
  printf("packed %llx %llx size %u\n", (unsigned long long)p.lo, (unsigned long long)p.hi, (unsigned)sizeof(Packed));
  StatusReg r;
  r.words[0] = 0xffffffffu;
  r.words[1] = 0;
  show("ones", r.bits);
  u32 x = r.bits.offset;
  return (int)(x & 0x7f) + v.field<4, 3>();
}
)SRC"},
    // A ring buffer template over raw slots built with placement new and destroyed explicitly, a
    // visitor member template, a block pool template behind class operator new and delete that
    // gives null when it is full.
    {"RingBufferAndBlockPoolTemplatesWithPlacementNew", R"SRC(inline void *operator new(unsigned, void *p) throw() { return p; }
template <class T, unsigned N> class Ring {
  union Slot { char bytes[sizeof(T)]; double align; };
  Slot slots_[N];
  unsigned head_, tail_, count_;
  T *at(unsigned i) { return reinterpret_cast<T *>(slots_[i].bytes); }
  const T *at(unsigned i) const { return reinterpret_cast<const T *>(slots_[i].bytes); }
public:
  Ring() : head_(0), tail_(0), count_(0) {}
  ~Ring() { while (count_) pop(); }
  bool push(const T &v) {
    if (count_ == N) return false;
    new (at(tail_)) T(v);
    tail_ = (tail_ + 1) % N;
    ++count_;
    return true;
  }
  void pop() { at(head_)->~T(); head_ = (head_ + 1) % N; --count_; }
  T &front() { return *at(head_); }
  const T &operator[](unsigned i) const { return *at((head_ + i) % N); }
  unsigned size() const { return count_; }
  bool full() const { return count_ == N; }
  template <class F> void each(F f) const { for (unsigned i = 0; i < count_; ++i) f((*this)[i]); }
};
static int live = 0;
struct Msg {
  int id;
  char text[12];
  Msg(int i, const char *t) : id(i) { ++live; strcpy_(text, t); }
  Msg(const Msg &o) : id(o.id) { ++live; strcpy_(text, o.text); }
  ~Msg() { --live; }
  static void strcpy_(char *d, const char *s) { while ((*d++ = *s++)) {} }
};
struct PrintMsg { void operator()(const Msg &m) const { printf(" [%d %s]", m.id, m.text); } };
struct SumInts { int *total; SumInts(int *t) : total(t) {} void operator()(int v) const { *total += v; } };
template <unsigned Size, unsigned Count> class Pool {
  union Block { Block *next; char data[Size]; };
  Block blocks_[Count];
  Block *free_;
  unsigned used_;
public:
  Pool() : free_(0), used_(0) { for (unsigned i = 0; i < Count; ++i) { blocks_[i].next = free_; free_ = &blocks_[i]; } }
  void *alloc() { if (!free_) return 0; Block *b = free_; free_ = b->next; ++used_; return b; }
  void release(void *p) { Block *b = static_cast<Block *>(p); b->next = free_; free_ = b; --used_; }
  unsigned used() const { return used_; }
  bool owns(const void *p) const { return p >= (const void *)blocks_ && p < (const void *)(blocks_ + Count); }
};
static Pool<32, 4> pool;
struct Node {
  int value;
  Node *next;
  Node(int v, Node *n) : value(v), next(n) { ++live; }
  ~Node() { --live; }
  static void *operator new(unsigned size) throw() { (void)size; return pool.alloc(); }
  static void operator delete(void *p) { if (p) pool.release(p); }
};
static Node *push_front(Node *head, int v) {
  Node *n = new Node(v, head);
  if (!n) { printf("  pool empty at %d\n", v); return head; }
  return n;
}
int main() {
  {
    Ring<Msg, 3> r;
    bool p1 = r.push(Msg(1, "one"));
    bool p2 = r.push(Msg(2, "two"));
    bool p3 = r.push(Msg(3, "three"));
    bool p4 = r.push(Msg(4, "four"));
    printf("push %d %d %d %d live %d\n", p1, p2, p3, p4, live);
    r.each(PrintMsg());
    printf("\n");
    r.pop();
    r.push(Msg(5, "five"));
    r.front().id += 100;
    r.each(PrintMsg());
    printf(" size %u full %d live %d\n", r.size(), r.full(), live);
  }
  printf("after ring live %d\n", live);
  Ring<int, 5> ri;
  for (int i = 1; i <= 12; ++i) { if (ri.full()) ri.pop(); ri.push(i * i); }
  int total = 0;
  ri.each(SumInts(&total));
  printf("ints total %d first %d\n", total, ri[0]);
  Node *list = 0;
  for (int i = 0; i < 6; ++i) list = push_front(list, i * 10);
  printf("pool used %u live %d owns %d\n", pool.used(), live, pool.owns(list));
  int s = 0;
  while (list) { Node *n = list->next; s += list->value; delete list; list = n; }
  printf("sum %d used %u live %d\n", s, pool.used(), live);
  list = push_front(0, 7);
  delete list;
  Node *none = 0;
  delete none;
  return (int)pool.used() + live;
}
)SRC"},
    // Conversions between unsigned long long, long long, float and double at the edges of their
    // ranges, classes converting to long long and double, running statistics in float and double,
    // narrowing conversions.
    {"ConversionsBetweenLongLongUnsignedFloatAndDouble", R"SRC(typedef long long i64;
typedef unsigned long long u64;
class Sample {
  i64 raw_;
public:
  Sample(i64 r) : raw_(r) {}
  operator i64() const { return raw_; }
  Sample operator+(const Sample &o) const { return Sample(raw_ + o.raw_); }
  float as_float() const { return (float)raw_; }
  double as_double() const { return (double)raw_; }
};
struct Celsius {
  float v;
  explicit Celsius(float f) : v(f) {}
  operator double() const { return v; }
};
struct Stats {
  u64 n;
  double mean, m2;
  float fmin, fmax;
  Stats() : n(0), mean(0), m2(0), fmin(1e30f), fmax(-1e30f) {}
  void add(float x) {
    ++n;
    double d = x - mean;
    mean += d / n;
    m2 += d * (x - mean);
    if (x < fmin) fmin = x;
    if (x > fmax) fmax = x;
  }
  double variance() const { return n > 1 ? m2 / (double)(n - 1) : 0.0; }
};
static u64 to_u64(double d) { return (u64)d; }
static i64 to_i64(float f) { return (i64)f; }
static unsigned to_u32(double d) { return (unsigned)d; }
static float from_u64(u64 v) { return (float)v; }
static double dfrom_u64(u64 v) { return (double)v; }
static double dfrom_u32(unsigned v) { return v; }
int main() {
  u64 vals[] = {0, 1, 0x7fffffffULL, 0x80000000ULL, 0xffffffffULL, 0x100000001ULL, 0x7fffffffffffffffULL,
                0x8000000000000000ULL, 0x8000000000000001ULL, 0xfffffffffffff800ULL, 0xffffffffffffffffULL, 0x20000000000001ULL};
  for (unsigned i = 0; i < sizeof vals / sizeof vals[0]; ++i)
    printf("u64 %llx -> f %.9g d %.17g\n", vals[i], (double)from_u64(vals[i]), dfrom_u64(vals[i]));
  double ds[] = {0.0, 0.99, 1.5, 2147483647.0, 2147483648.0, 4294967295.0, 9.2233720368547758e18, 1.8446744073709550e19, 12345678901234.5};
  for (unsigned i = 0; i < sizeof ds / sizeof ds[0]; ++i)
    printf("d %.17g -> u64 %llu u32 %u\n", ds[i], to_u64(ds[i]), ds[i] < 4294967296.0 ? to_u32(ds[i]) : 0u);
  float fs[] = {-1.5f, -0.5f, 3.999f, -2147483648.0f, 1e15f, -9.2e18f, 16777217.0f};
  for (unsigned i = 0; i < sizeof fs / sizeof fs[0]; ++i) printf("f %.9g -> i64 %lld int %d\n", (double)fs[i], to_i64(fs[i]), fs[i] > -2147483649.0f && fs[i] < 2147483648.0f ? (int)fs[i] : 0);
  printf("u32 %.1f %.1f\n", dfrom_u32(0xffffffffu), dfrom_u32(0x80000000u));
  Sample a(1LL << 40), b(-(1LL << 33) - 7);
  Sample c = a + b;
  i64 ci = c;
  printf("sample %lld %.3f %.3f %lld\n", ci, (double)c.as_float(), c.as_double(), c * 3 + 1);
  Celsius t(36.6f);
  double dt = t;
  float back = (float)dt;
  printf("celsius %.6f %.6f eq %d\n", dt, (double)back, back == t.v);
  Stats s;
  float data[] = {2.5f, 3.25f, -1.0f, 7.75f, 0.125f, 4.0f};
  for (int i = 0; i < 6; ++i) s.add(data[i]);
  printf("stats n %llu mean %.6f var %.6f min %.3f max %.3f\n", s.n, s.mean, s.variance(), (double)s.fmin, (double)s.fmax);
  unsigned short us = 65535;
  short ss = (short)us;
  signed char sc = (signed char)200;
  unsigned char uc = (unsigned char)-3;
  i64 wide = ss * (i64)us;
  u64 mix = uc * 0x1000000000ULL + sc;
  printf("narrow %d %d %u %lld %llu\n", ss, sc, uc, wide, mix);
  float f1 = 0.1f;
  double d1 = f1;
  printf("float %.17g %d %d\n", d1, f1 == 0.1, (float)0.1 == f1);
  i64 neg = -7;
  u64 un = 2;
  printf("mixed %d %llu %lld %lld\n", neg < (i64)un, neg + un, neg / 2, neg % 2);
  double big = 1e300;
  float inf = (float)big;
  printf("inf %d %d\n", inf > 1e38f, -inf < 0);
  return (int)(to_u64(300.7) & 0xff);
}
)SRC"},
    // A command shell class template over a static table of pointers to the owner's member
    // functions, a table of pointers to data members of several types, parsing of decimal and
    // hexadecimal arguments.
    {"CommandShellTemplateWithMemberFunctionAndDataMemberTables", R"SRC(struct Settings {
  int baud;
  int retries;
  short timeout;
  bool echo;
  char name[8];
};
struct Field {
  const char *key;
  enum Kind { Int, Short, Bool } kind;
  int Settings::*ip;
  short Settings::*sp;
  bool Settings::*bp;
};
static const Field fields[] = {
  {"baud", Field::Int, &Settings::baud, 0, 0},
  {"retries", Field::Int, &Settings::retries, 0, 0},
  {"timeout", Field::Short, 0, &Settings::timeout, 0},
  {"echo", Field::Bool, 0, 0, &Settings::echo},
};
static int parse_int(const char *s, int *out) {
  int sign = 1, v = 0, n = 0;
  if (*s == '-') { sign = -1; ++s; }
  if (s[0] == '0' && s[1] == 'x') {
    s += 2;
    for (; *s; ++s, ++n) {
      char c = *s;
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (d < 0) return 0;
      v = v * 16 + d;
    }
  } else {
    for (; *s; ++s, ++n) { if (*s < '0' || *s > '9') return 0; v = v * 10 + (*s - '0'); }
  }
  *out = sign * v;
  return n > 0;
}
template <class Owner> class Shell {
public:
  typedef int (Owner::*Handler)(int argc, char **argv);
  struct Command { const char *name; Handler fn; int min_args; const char *help; };
  Shell(Owner &o, const Command *cmds, int n) : owner_(o), cmds_(cmds), n_(n), errors_(0) {}
  int exec(const char *line) {
    char buf[64];
    char *argv[8];
    int argc = 0;
    strcpy_n(buf, line, sizeof buf);
    for (char *p = buf; *p && argc < 8;) {
      while (*p == ' ') *p++ = 0;
      if (!*p) break;
      argv[argc++] = p;
      while (*p && *p != ' ') ++p;
    }
    if (argc == 0) return 0;
    for (int i = 0; i < n_; ++i) {
      if (strcmp(cmds_[i].name, argv[0]) != 0) continue;
      if (argc - 1 < cmds_[i].min_args) { ++errors_; printf("  %s: needs %d args\n", argv[0], cmds_[i].min_args); return -1; }
      return (owner_.*cmds_[i].fn)(argc, argv);
    }
    ++errors_;
    printf("  unknown '%s'\n", argv[0]);
    return -1;
  }
  void help() const { for (int i = 0; i < n_; ++i) printf("  %-6s %s\n", cmds_[i].name, cmds_[i].help); }
  int errors() const { return errors_; }
private:
  static void strcpy_n(char *d, const char *s, unsigned n) { unsigned i = 0; for (; i + 1 < n && s[i]; ++i) d[i] = s[i]; d[i] = 0; }
  Owner &owner_;
  const Command *cmds_;
  int n_;
  int errors_;
};
class Device {
public:
  Settings s;
  Device() { s.baud = 9600; s.retries = 3; s.timeout = 100; s.echo = false; strcpy_(s.name, "dev0"); }
  static void strcpy_(char *d, const char *src) { while ((*d++ = *src++)) {} }
  int set(int, char **argv) {
    int v;
    if (!parse_int(argv[2], &v)) { printf("  bad number %s\n", argv[2]); return -2; }
    for (unsigned i = 0; i < sizeof fields / sizeof fields[0]; ++i) {
      const Field &f = fields[i];
      if (strcmp(f.key, argv[1]) != 0) continue;
      switch (f.kind) {
      case Field::Int: s.*f.ip = v; break;
      case Field::Short: s.*f.sp = (short)v; break;
      case Field::Bool: s.*f.bp = v != 0; break;
      }
      return 0;
    }
    printf("  no field %s\n", argv[1]);
    return -3;
  }
  int show(int, char **) {
    for (unsigned i = 0; i < sizeof fields / sizeof fields[0]; ++i) {
      const Field &f = fields[i];
      int v = f.kind == Field::Int ? s.*f.ip : f.kind == Field::Short ? s.*f.sp : (int)(s.*f.bp);
      printf("  %s=%d\n", f.key, v);
    }
    return 0;
  }
  int rename(int, char **argv) { if (strlen(argv[1]) >= sizeof s.name) return -4; strcpy_(s.name, argv[1]); printf("  name %s\n", s.name); return 0; }
  int sum(int argc, char **argv) { int t = 0, v; for (int i = 1; i < argc; ++i) if (parse_int(argv[i], &v)) t += v; printf("  sum %d\n", t); return t; }
};
static const Shell<Device>::Command commands[] = {
  {"set", &Device::set, 2, "set a field"},
  {"show", &Device::show, 0, "show fields"},
  {"name", &Device::rename, 1, "rename"},
  {"sum", &Device::sum, 1, "add numbers"},
};
int main() {
  Device d;
  Shell<Device> sh(d, commands, 4);
  sh.help();
  const char *script[] = {"show", "set baud 115200", "set timeout 0x1f4", "set echo 1", "set parity 2", "set baud x9",
                          "name uart1", "name waytoolongname", "sum 1 2 3 -4 0x10", "sum", "bogus arg", "   ", "show"};
  int rc = 0;
  for (unsigned i = 0; i < sizeof script / sizeof script[0]; ++i) {
    int r = sh.exec(script[i]);
    printf("> '%s' = %d\n", script[i], r);
    rc += r;
  }
  printf("errors %d rc %d\n", sh.errors(), rc);
  return sh.errors();
}
)SRC"},
    // A table class template with a default argument whose constructors, member templates, nested
    // iterator class and static table of pointers to its member functions are defined outside it,
    // a rebinding member template, names of a dependent base through this->, a conversion function
    // template, recursive enumerators.
    {"MembersAndMemberTemplatesOfClassTemplatesDefinedOutside", R"SRC(template <class T, unsigned N = 4> class Table {
public:
  enum { capacity = N };
  typedef T value_type;
  typedef bool (Table::*Check)(const T &) const;
  Table();
  template <class U> Table(const U *src, unsigned n);
  bool add(const T &v);
  template <class F> unsigned remove_if(F f);
  template <class U> U total() const;
  bool positive(const T &v) const { return v > T(); }
  bool small(const T &v) const { return v < T(10); }
  unsigned size() const { return n_; }
  const T &operator[](unsigned i) const { return items_[i]; }
  static const Check checks[2];
  template <class U> struct Rebind { typedef Table<U, N> other; };
  class Iter;
  Iter begin() const;
  Iter end() const;
private:
  T items_[N];
  unsigned n_;
};
template <class T, unsigned N> class Table<T, N>::Iter {
  const Table *t_;
  unsigned i_;
public:
  Iter(const Table *t, unsigned i) : t_(t), i_(i) {}
  const T &operator*() const { return (*t_)[i_]; }
  Iter &operator++() { ++i_; return *this; }
  bool operator!=(const Iter &o) const { return i_ != o.i_; }
};
template <class T, unsigned N> const typename Table<T, N>::Check Table<T, N>::checks[2] = {&Table<T, N>::positive, &Table<T, N>::small};
template <class T, unsigned N> Table<T, N>::Table() : n_(0) {}
template <class T, unsigned N> template <class U> Table<T, N>::Table(const U *src, unsigned n) : n_(0) {
  for (unsigned i = 0; i < n; ++i) add(T(src[i]));
}
template <class T, unsigned N> bool Table<T, N>::add(const T &v) {
  if (n_ == N) return false;
  for (unsigned k = 0; k < 2; ++k)
    if (!(this->*checks[k])(v)) { printf("  reject %d by check %u\n", (int)v, k); return false; }
  items_[n_++] = v;
  return true;
}
template <class T, unsigned N> template <class F> unsigned Table<T, N>::remove_if(F f) {
  unsigned out = 0, removed = 0;
  for (unsigned i = 0; i < n_; ++i) {
    if (f(items_[i])) ++removed;
    else items_[out++] = items_[i];
  }
  n_ = out;
  return removed;
}
template <class T, unsigned N> template <class U> U Table<T, N>::total() const {
  U s = U();
  for (unsigned i = 0; i < n_; ++i) s += U(items_[i]);
  return s;
}
template <class T, unsigned N> typename Table<T, N>::Iter Table<T, N>::begin() const { return Iter(this, 0); }
template <class T, unsigned N> typename Table<T, N>::Iter Table<T, N>::end() const { return Iter(this, n_); }
struct IsOdd { template <class T> bool operator()(const T &v) const { return (int)v % 2 != 0; } };
template <class T> struct Base {
  T stored;
  Base() : stored(T(7)) {}
  T get() const { return stored; }
  static int made;
};
template <class T> int Base<T>::made = 0;
template <class T> struct Derived : Base<T> {
  T twice() const { return this->get() * 2 + this->stored; }
  int count() { return ++Base<T>::made; }
};
template <> struct Base<char> { template <class U> struct Inner { U u; }; char stored; Base() : stored('c') {} char get() const { return stored; } static int made; };
int Base<char>::made = 100;
struct Converter {
  double v;
  Converter(double d) : v(d) {}
  template <class T> operator T() const { return T(v * 2); }
};
template <class T, class U> struct Pair { T first; U second; };
template <class T, class U> Pair<T, U> make_pair(T a, U b) { Pair<T, U> p = {a, b}; return p; }
template <class P> int sum_pair(const P &p) { return (int)(p.first + p.second); }
template <int N> struct Fib { enum { value = Fib<N - 1>::value + Fib<N - 2>::value }; };
template <> struct Fib<0> { enum { value = 0 }; };
template <> struct Fib<1> { enum { value = 1 }; };
template <class T, int Size = sizeof(T) * 2> struct Hex { static int width() { return Size; } };
int main() {
  Table<int> t;
  int in[] = {5, -2, 8, 12, 3, 1, 9};
  for (unsigned i = 0; i < 7; ++i) printf("add %d -> %d\n", in[i], t.add(in[i]));
  printf("size %u cap %d total %d %.1f\n", t.size(), (int)Table<int>::capacity, t.total<int>(), t.total<double>());
  unsigned removed = t.remove_if(IsOdd());
  printf("removed odd %u size %u\n", removed, t.size());
  double src[] = {1.5, 2.5, 3.5};
  Table<double, 8> td(src, 3);
  Table<int, 8>::Rebind<long>::other tl(src, 3);
  for (Table<double, 8>::Iter it = td.begin(); it != td.end(); ++it) printf("  d %.1f\n", *it);
  printf("long total %ld size %u\n", tl.total<long>(), tl.size());
  Derived<int> d;
  Derived<int> d2;
  int c1 = d.count();
  int c2 = d2.count();
  printf("derived %d %d %d made %d\n", d.twice(), c1, c2, Base<int>::made);
  Derived<char> dc;
  printf("char %c %d\n", dc.get(), dc.count());
  Converter cv(2.25);
  int ci = cv;
  double cd = cv;
  long cl = cv;
  printf("conv %d %.2f %ld\n", ci, cd, cl);
  printf("pair %d %d\n", sum_pair(make_pair(3, 4.5)), sum_pair(make_pair('a', 1L)));
  printf("fib %d %d hex %d %d\n", (int)Fib<10>::value, (int)Fib<20>::value, Hex<short>::width(), Hex<double, 3>::width());
  return (int)t.size();
}
)SRC"},
    // A chain of event handlers through virtual functions that throw fault classes, handlers that
    // classify by dynamic_cast and rethrow fatal faults, enumerations, strings, doubles,
    // characters and pointers thrown and caught by their types.
    {"HandlerChainsThrowingFaultsCaughtByClassEnumerationAndPointer", R"SRC(struct Fault {
  int code;
  explicit Fault(int c) : code(c) {}
  virtual ~Fault() {}
  virtual const char *what() const { return "fault"; }
};
struct BusFault : Fault { unsigned addr; BusFault(unsigned a) : Fault(2), addr(a) {} const char *what() const { return "bus"; } };
struct Watchdog : Fault { Watchdog() : Fault(9) {} const char *what() const { return "watchdog"; } };
enum Severity { Info, Warn, Fatal };
class Handler {
public:
  virtual ~Handler() {}
  virtual bool handle(int event) = 0;
  Handler *next;
  Handler() : next(0) {}
};
class Chain {
  Handler *first_;
public:
  Chain() : first_(0) {}
  void add(Handler *h) { h->next = first_; first_ = h; }
  int dispatch(int ev) {
    int depth = 0;
    for (Handler *h = first_; h; h = h->next, ++depth)
      if (h->handle(ev)) return depth;
    throw Fault(ev);
  }
};
class RangeHandler : public Handler {
  int lo_, hi_;
  const char *name_;
public:
  RangeHandler(int lo, int hi, const char *n) : lo_(lo), hi_(hi), name_(n) {}
  bool handle(int ev) {
    if (ev < lo_ || ev > hi_) return false;
    if (ev == hi_) throw BusFault(0x1000u + ev);
    printf("  %s took %d\n", name_, ev);
    return true;
  }
};
class Counter : public Handler {
public:
  int seen;
  Counter() : seen(0) {}
  bool handle(int ev) { ++seen; if (ev == 77) throw Watchdog(); return false; }
};
static const char *severity_name(Severity s) {
  switch (s) { case Info: return "info"; case Warn: return "warn"; case Fatal: return "fatal"; }
  return "?";
}
static Severity classify(const Fault &f) {
  if (dynamic_cast<const Watchdog *>(&f)) return Fatal;
  if (const BusFault *b = dynamic_cast<const BusFault *>(&f)) return b->addr > 0x1010 ? Fatal : Warn;
  return Info;
}
static int process(Chain &c, int ev) {
  try {
    return c.dispatch(ev);
  } catch (const BusFault &b) {
    printf("  bus fault at %x (%s)\n", b.addr, severity_name(classify(b)));
    return -1;
  } catch (Fault &f) {
    printf("  %s %d (%s)\n", f.what(), f.code, severity_name(classify(f)));
    if (classify(f) == Fatal) throw;
    return -2;
  }
}
static int thrown_enum(int k) {
  try {
    if (k == 0) throw Warn;
    if (k == 1) throw "text";
    if (k == 2) throw 2.5;
    if (k == 3) throw (unsigned char)200;
    if (k == 4) { static BusFault bf(0xbeef); throw &bf; }
    return 0;
  } catch (Severity s) {
    return 10 + s;
  } catch (const char *t) {
    return 20 + (int)strlen(t);
  } catch (double d) {
    return 30 + (int)(d * 2);
  } catch (Fault *f) {
    return 50 + f->code;
  } catch (...) {
    return 40;
  }
}
int main() {
  Chain chain;
  Counter counter;
  RangeHandler low(0, 9, "low"), mid(10, 19, "mid"), high(20, 99, "high");
  chain.add(&high);
  chain.add(&mid);
  chain.add(&low);
  chain.add(&counter);
  int evs[] = {3, 15, 9, 19, 40, 99, 100, -4};
  for (unsigned i = 0; i < sizeof evs / sizeof evs[0]; ++i) {
    int r = process(chain, evs[i]);
    printf("event %d -> %d\n", evs[i], r);
  }
  try {
    process(chain, 77);
    printf("not reached\n");
  } catch (const Fault &f) {
    printf("fatal %s escaped, counter %d\n", f.what(), counter.seen);
  }
  for (int k = 0; k < 6; ++k) printf("thrown %d -> %d\n", k, thrown_enum(k));
  return counter.seen;
}
)SRC"},
    // Using-declarations bringing a base's operators, overloads, protected members and types into
    // a derived class, also through a private base, namespace aliases of aliases, using-
    // declarations in namespaces, members named through their classes.
    {"UsingDeclarationsOfBaseOperatorsTypesAndOverloads", R"SRC(namespace io {
struct Stream {
  int written;
  Stream() : written(0) {}
  Stream &operator<<(int v) { written += 4; printf("  int %d\n", v); return *this; }
  Stream &operator<<(const char *s) { written += (int)strlen(s); printf("  str %s\n", s); return *this; }
  void put(int v) { *this << v; }
  void put(const char *s) { *this << s; }
protected:
  int flush_count() const { return written / 4; }
  typedef int size_type;
  enum { Block = 16 };
};
}
struct Logger : io::Stream {
  using io::Stream::operator<<;
  using io::Stream::put;
  using io::Stream::flush_count;
  using io::Stream::size_type;
  Logger &operator<<(double d) { written += 8; printf("  dbl %.2f\n", d); return *this; }
  void put(double d) { *this << d; }
  size_type blocks() const { return written / Block + 1; }
};
struct Quiet : private io::Stream {
  using io::Stream::written;
  using io::Stream::put;
  void put(char c) { written += 1; printf("  char %c\n", c); }
};
namespace lib {
  namespace v1 { int version() { return 1; } struct Obj { int x; }; int peek(const Obj &o) { return o.x; } }
  namespace v2 { int version() { return 2; } }
  using v1::Obj;
  using v1::peek;
  int current() { using namespace v2; return version(); }
}
namespace alias_a = lib::v1;
namespace alias_b = alias_a;
struct Shape { virtual ~Shape() {} virtual int area() const { return 0; } int id() const { return 1; } };
struct Square : Shape {
  int s;
  Square(int k) : s(k) {}
  int area() const { return s * s; }
  int id() const { return 2; }
  int base_area() const { return Shape::area(); }
};
struct Tagged : Square {
  Tagged() : Square(5) {}
  using Square::id;
  int id(int extra) const { return 100 + extra; }
};
int main() {
  Logger log;
  log << 5 << "five" << 2.5;
  log.put(7);
  log.put("seven");
  log.put(0.25);
  printf("written %d blocks %d flushes %d\n", log.written, log.blocks(), log.flush_count());
  Quiet q;
  q.put('x');
  q.put(3);
  q.put("abc");
  printf("quiet %d\n", q.written);
  lib::Obj o = {41};
  printf("lib %d %d %d %d\n", lib::peek(o), peek(o), lib::current(), alias_b::version());
  Tagged t;
  Shape *sp = &t;
  printf("ids %d %d %d %d area %d %d %d\n", t.id(), t.id(3), t.Shape::id(), sp->id(), sp->area(), t.base_area(), t.Square::area());
  Square *sq = &t;
  printf("qualified %d %d %d\n", sq->Shape::area(), t.Tagged::id(), (&t)->Square::id());
  return log.written;
}
)SRC"},
    // One task on two intrusive lists chosen by a pointer-to-data-member template argument,
    // iterators that find the owner from the link, sorted insertion with function objects,
    // unlinking while the lists are walked.
    {"IntrusiveRunAndTimerQueuesChosenByPointerToMemberArguments", R"SRC(struct Link {
  Link *prev, *next;
  Link() : prev(this), next(this) {}
  bool linked() const { return next != this; }
  void unlink() { prev->next = next; next->prev = prev; prev = next = this; }
  void insert_after(Link *l) { next = l->next; prev = l; l->next->prev = this; l->next = this; }
};
template <class T, Link T::*L> class List {
  Link head_;
  static T *owner(Link *l) {
    return reinterpret_cast<T *>(reinterpret_cast<char *>(l) - reinterpret_cast<char *>(&(reinterpret_cast<T *>(0)->*L)));
  }
public:
  class iterator {
    Link *at_;
  public:
    explicit iterator(Link *l) : at_(l) {}
    T &operator*() const { return *owner(at_); }
    T *operator->() const { return owner(at_); }
    iterator &operator++() { at_ = at_->next; return *this; }
    iterator operator++(int) { iterator t(*this); at_ = at_->next; return t; }
    bool operator==(const iterator &o) const { return at_ == o.at_; }
    bool operator!=(const iterator &o) const { return at_ != o.at_; }
  };
  ~List() { while (head_.linked()) head_.next->unlink(); }
  void push_back(T &t) { (t.*L).insert_after(head_.prev); }
  void push_front(T &t) { (t.*L).insert_after(&head_); }
  iterator begin() { return iterator(head_.next); }
  iterator end() { return iterator(&head_); }
  bool empty() const { return !head_.linked(); }
  T &front() { return *owner(head_.next); }
  unsigned size() { unsigned n = 0; for (iterator i = begin(); i != end(); ++i) ++n; return n; }
  template <class P> void insert_sorted(T &t, P before) {
    iterator i = begin();
    while (i != end() && !before(t, *i)) ++i;
    Link *at = i == end() ? head_.prev : (&((*i).*L))->prev;
    (t.*L).insert_after(at);
  }
};
struct Task {
  const char *name;
  int prio;
  unsigned due;
  Link run_link;
  Link timer_link;
  Task(const char *n, int p, unsigned d) : name(n), prio(p), due(d) {}
};
struct ByPrio { bool operator()(const Task &a, const Task &b) const { return a.prio > b.prio; } };
struct ByDue { bool operator()(const Task &a, const Task &b) const { return a.due < b.due; } };
typedef List<Task, &Task::run_link> RunQueue;
typedef List<Task, &Task::timer_link> TimerQueue;
static void show(const char *t, RunQueue &q) {
  printf("%s:", t);
  for (RunQueue::iterator i = q.begin(); i != q.end(); ++i) printf(" %s/%d", i->name, (*i).prio);
  printf(" (%u)\n", q.size());
}
static void show(const char *t, TimerQueue &q) {
  printf("%s:", t);
  for (TimerQueue::iterator i = q.begin(); i != q.end(); i++) printf(" %s@%u", i->name, i->due);
  printf("\n");
}
int main() {
  Task a("idle", 0, 500), b("net", 5, 20), c("ui", 3, 100), d("log", 1, 20), e("irq", 9, 5);
  RunQueue run;
  TimerQueue timers;
  Task *all[] = {&a, &b, &c, &d, &e};
  for (int i = 0; i < 5; ++i) { run.insert_sorted(*all[i], ByPrio()); timers.insert_sorted(*all[i], ByDue()); }
  show("run", run);
  show("timers", timers);
  unsigned now = 0;
  while (!timers.empty()) {
    Task &t = *timers.begin();
    now = t.due;
    t.timer_link.unlink();
    if (t.prio >= 3) { t.run_link.unlink(); run.push_front(t); }
    else { t.run_link.unlink(); run.push_back(t); }
    printf("t=%u fire %s front %s\n", now, t.name, run.front().name);
  }
  show("run", run);
  c.run_link.unlink();
  show("without ui", run);
  {
    RunQueue other;
    other.push_back(c);
    show("other", other);
  }
  printf("ui linked %d\n", c.run_link.linked());
  return (int)run.size();
}
)SRC"},
};

class CxxFirmwarePrograms : public ::testing::TestWithParam<an_embedded_program> {};

TEST_P(CxxFirmwarePrograms, RunAsGppBuildsOnBothRoutes) { expect_embedded_program_runs_as_gpp(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Programs, CxxFirmwarePrograms, ::testing::ValuesIn(firmware_programs), program_name);

// Programs kept as files of fixtures/cxx_embedded_programs (each with its own library
// declarations): drivers found by run-time type, error hierarchies, fixed-point arithmetic,
// state tables, intrusive lists, visitors, containers with const iterators, output streams,
// register maps, static pools, a JSON-like tree, ring buffers and queues, a vector with the
// strong guarantee, matrices, a copy-on-write string, observers, class allocation pools, undo
// stacks, a state-machine template, friends found by argument-dependent lookup.
struct an_embedded_fixture {
  const char *name;  // fixtures/cxx_embedded_programs/<name>.cc
  const char *words; // qkfront options
};

const an_embedded_fixture embedded_fixtures[] = {
    // typeid and dynamic_cast through driver pointers: exact types, casts down, across to a
    // second base and to void *, a reference cast that fails throws std::bad_cast.
    {"rtti_hierarchy", " --exceptions --rtti"},
    // Errors caught by base reference keep their type; rethrow, nested try blocks in
    // handlers, a new exception thrown from a handler, catch by value and catch(...).
    {"exception_hierarchy", " --exceptions"},
    {"handlers_left_by_a_throw", " --exceptions"},
    // A fixed-point class template: converting constructor templates between formats,
    // saturation through long long, friend operators, a PI controller.
    {"fixed_point", " --long_long"},
    // A state machine driven by a static table of pointers to member functions.
    {"state_machine", ""},
    // Intrusive lists whose link is chosen by a pointer-to-member template argument.
    {"intrusive_list", ""},
    // Double dispatch over an expression tree with visitors that keep state.
    {"visitor", ""},
    // A static vector and a list with iterator and const_iterator, const overloads and
    // algorithms over iterators.
    {"const_container", ""},
    // Chained operator<< with manipulators, user types and arrays, flushed through a sink.
    {"stream_output", ""},
    // Bit-field register unions in a class with volatile member functions.
    {"register_map", ""},
    // Placement new into a static block pool and aligned slots, explicit destructor calls,
    // a class operator new taking the pool (null when it is full), placement delete.
    {"static_pool", " --exceptions"},
    {"static_function_templates", ""},
    // "template <> inline" specializations; defaults of function templates left out by calls.
    {"inline_specializations", ""},
    {"casts_of_static_arrays", ""},
    // A JSON-like tokenizer and parser building a tree whose destructor frees its children
    // recursively; errors leave nothing behind.
    {"json_tree", ""},
    // A ring buffer with nested iterator and const_iterator classes and a bounded priority
    // queue as class templates, with algorithms over the iterators.
    {"ring_queue", ""},
    // A vector template over an allocator class: copy-and-swap assignment and the strong
    // guarantee when an element copy throws while it grows, is copied or is assigned.
    {"strong_vector", " --exceptions"},
    // Matrix<R, C> with non-type parameters: transposed() gives Matrix<C, R>, a member
    // operator template multiplies, friends defined in the class, a derived Vector<N>.
    {"matrix", ""},
    // A reference-counted string with copy on write through a proxy for operator[].
    {"cow_string", ""},
    // Observers through virtual multiple inheritance, with pointers to members of the virtual
    // base and to pure virtual functions of the interfaces.
    {"observers", ""},
    // Pools behind class operator new and delete; a virtual destructor frees with the
    // operator delete and the size of the object's own class, "::delete" with the global one.
    {"pool_objects", " --exceptions"},
    // Commands with undo and redo stacks; a macro command that fails reverts its parts.
    {"undo_commands", " --exceptions"},
    // A state machine class template with nested classes and static tables of pointers to
    // the owner's member functions, for two owners.
    {"fsm_template", ""},
    // Friends defined in class templates, found by argument-dependent lookup from namespaces
    // and from generic algorithms.
    {"adl_friends", ""},
    // Friend function templates defined in classes and class templates, found by
    // argument-dependent lookup (also through a base), overloaded.
    {"adl_friend_templates", ""},
};

class CxxEmbeddedFixturePrograms : public ::testing::TestWithParam<an_embedded_fixture> {};

TEST_P(CxxEmbeddedFixturePrograms, RunAsGppBuildsOnBothRoutes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  const an_embedded_fixture &p = GetParam();
  expect_cpp_fixture_runs_as_gpp_on_both_routes("frontend/kdx/lower/tests/fixtures/cxx_embedded_programs", p.name, p.words);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CxxEmbeddedFixturePrograms, ::testing::ValuesIn(embedded_fixtures),
                         [](const ::testing::TestParamInfo<an_embedded_fixture> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
