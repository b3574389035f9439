// Virtual calls made while a class with virtual bases is built or destroyed, proved by
// running them: while a base of a complete object is built or destroyed, its virtual bases
// call the overriders that base sees (g++'s construction tables), and an overrider of a
// function that a non-primary or virtual base declares is called through that base's table.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// A diamond and a two-level hierarchy of virtual bases, each constructor and destructor
// calling through the virtual base; members, new and arrays of such classes.
const char *const construction_program =
    "extern \"C\" int printf(const char*, ...);\n"
    "struct V { V() { printf(\"V: \"); show(); } virtual ~V() { printf(\"~V: \"); show(); } virtual void show() { printf(\"V::show\\n\"); } virtual int id() { return 0; } };\n"
    "struct B : virtual V { B() { printf(\"B: \"); show(); V *v = this; printf(\"  via V: \"); v->show(); printf(\"  id %d\\n\", v->id()); } ~B() { printf(\"~B: \"); V *v = this; v->show(); } void show() { printf(\"B::show\\n\"); } };\n"
    "struct C : virtual V { int c; C() : c(7) { V *v = this; printf(\"C: \"); v->show(); printf(\"  id %d\\n\", v->id()); } ~C() { V *v = this; printf(\"~C: \"); v->show(); printf(\"  id %d\\n\", v->id()); } int id() { return c; } };\n"
    "struct D : B, C { D() { V *v = this; printf(\"D: \"); v->show(); printf(\"  id %d\\n\", v->id()); } ~D() { printf(\"~D: \"); show(); } void show() { printf(\"D::show\\n\"); } };\n"
    "struct W { int w; W() : w(1) { printf(\"W: %s\\n\", name()); } virtual ~W() { printf(\"~W: %s\\n\", name()); } virtual const char *name() { return \"W\"; } virtual int val() { return w; } };\n"
    "struct X : virtual W { int x; X() : x(2) { W *p = this; printf(\"X: %s %d\\n\", p->name(), p->val()); } ~X() { W *p = this; printf(\"~X: %s\\n\", p->name()); } const char *name() { return \"X\"; } };\n"
    "struct Y : virtual X { int y; Y() : y(3) { W *p = this; printf(\"Y: %s %d\\n\", p->name(), p->val()); } ~Y() { W *p = this; printf(\"~Y: %s %d\\n\", p->name(), p->val()); } int val() { return 100 + y; } };\n"
    "struct Z : virtual W { int z; Z() : z(4) { W *p = this; printf(\"Z: %s %d\\n\", p->name(), p->val()); } ~Z() { W *p = this; printf(\"~Z: %s %d\\n\", p->name(), p->val()); } const char *name() { return \"Z\"; } };\n"
    "struct Q : Y, Z { int q; Q() : q(5) { W *p = (Y *)this; printf(\"Q: %s %d\\n\", p->name(), p->val()); } ~Q() { printf(\"~Q\\n\"); } const char *name() { return \"Q\"; } int val() { return 500 + q; } };\n"
    "struct Holder { Q member; Holder() { printf(\"Holder %s %d\\n\", member.name(), member.val()); } };\n"
    "int main() {\n"
    "  { D d; V *v = &d; v->show(); }\n"
    "  printf(\"--\\n\");\n"
    "  { C c; }\n"
    "  printf(\"--\\n\");\n"
    "  { Q q; }\n"
    "  printf(\"--\\n\");\n"
    "  { Holder h; }\n"
    "  printf(\"--\\n\");\n"
    "  { W *p = new Q; printf(\"%s %d\\n\", p->name(), p->val()); delete p; }\n"
    "  printf(\"--\\n\");\n"
    "  { Y ys[2]; }\n"
    "  return 0;\n"
    "}\n";

// Traced for D d: V's constructor prints V::show, B's prints B::show and id 0, and C's prints
// V::show and id 7, because C overrides only id. Not until D's own body runs does v->show() give
// D::show. Destruction goes back the same way: D::show, V::show, B::show, V::show. A C constructor
// that used D's final table would print D::show here, before D's body has begun.
TEST(CxxConstructionTableRuns, VirtualBasesCallTheOverridersOfTheBaseBeingBuiltOrDestroyed) {
  // GTEST_SKIP returns from the test body, so on a machine without the tools the test counts as
  // skipped, not failed, and the calls below are not reached.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The Q case shows that the table must be set anew for each base, not just moved forward. Q's
  // virtual bases W and X are built first, then Y, Z and Q. Through W, val() gives 103 in Y's
  // constructor (100 + 3), falls back to 1 in Z's, which has no val of its own, and gives 505 in
  // Q's. Name() goes X, Z, Q over the same three steps.
  expect_cpp_program_runs_as_gpp(construction_program, "", "user-written constructors and destructors");
  // Nothing in this program throws, so the option must leave the order of calls and the overriders
  // they reach as they were.
  expect_cpp_program_runs_as_gpp(construction_program, " --exceptions", "the same with exceptions");
}

// E declares no constructor or destructor, so the implicit ones must give B and C their tables.
// Building E prints B::show with id 0 from B, then V::show with id 7 from C, and E adds no line of
// its own. A wrong table would show up as E::show inside a base's constructor or destructor.
TEST(CxxConstructionTableRuns, CompilerDeclaredConstructorsAndDestructorsSetTheTablesToo) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // For E f(e) the implicit copy constructors of V, B and C print nothing, so E::show from
  // v->show() is the first sign that the copy's tables are set. The copied c keeps 7, which ~C
  // prints as the id when f is destroyed, before e. The last block deletes through V*, which
  // relies on V's virtual destructor to reach the whole E.
  const char *implicit =
    "extern \"C\" int printf(const char*, ...);\n"
    "struct V { V() { printf(\"V: \"); show(); } virtual ~V() { printf(\"~V: \"); show(); } virtual void show() { printf(\"V::show\\n\"); } virtual int id() { return 0; } };\n"
    "struct B : virtual V { B() { printf(\"B: \"); show(); V *v = this; printf(\"  via V: \"); v->show(); printf(\"  id %d\\n\", v->id()); } ~B() { printf(\"~B: \"); V *v = this; v->show(); } void show() { printf(\"B::show\\n\"); } };\n"
    "struct C : virtual V { int c; C() : c(7) { V *v = this; printf(\"C: \"); v->show(); printf(\"  id %d\\n\", v->id()); } ~C() { V *v = this; printf(\"~C: \"); v->show(); printf(\"  id %d\\n\", v->id()); } int id() { return c; } };\n"
    "struct D : B, C { D() { V *v = this; printf(\"D: \"); v->show(); printf(\"  id %d\\n\", v->id()); } ~D() { printf(\"~D: \"); show(); } void show() { printf(\"D::show\\n\"); } };\n"
    "struct E : B, C { void show() { printf(\"E::show\\n\"); } };\n"
    "int main() {\n"
    "  { E e; }\n"
    "  printf(\"--\\n\");\n"
    "  { E e; E f(e); V *v = &f; v->show(); }\n"
    "  printf(\"--\\n\");\n"
    "  { V *v = new E; delete v; }\n"
    "  return 0;\n"
    "}\n";
  expect_cpp_program_runs_as_gpp(implicit, "", "a complete class without constructors or destructor of its own");
}

// Expected values: p gives probe, 2 and 42, since weight() comes from Sensor while Probe overrides
// the other two. The calls through Node, Sensor and Named must all return probe, and s->weight()
// returns 2.
TEST(CxxConstructionTableRuns, OverridersOfAFunctionOfAnotherBaseAreCalledThroughThatBase) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Node holds nothing but its table pointer, so in the layout g++ uses it can be the primary base
  // of Sensor and share Sensor's pointer. Named would share it as well when standing alone, but a
  // Probe has just one Node, placed with Sensor. A call through Named therefore uses a second
  // table and must adjust this to reach Probe::name. Calling name_of through a reference keeps the
  // object's exact type out of the callee's sight.
  const char *overriders =
    "extern \"C\" int printf(const char*, ...);\n"
    "struct Node { virtual ~Node() {} virtual const char *name() const { return \"node\"; } virtual int weight() const { return 1; } };\n"
    "struct Sensor : virtual Node { virtual int read() const { return 7; } int weight() const { return 2; } };\n"
    "struct Named : virtual Node { const char *name() const { return \"named\"; } };\n"
    "struct Probe : Sensor, Named { const char *name() const { return \"probe\"; } int read() const { return 42; } };\n"
    "struct Holder { Probe p; int k; };\n"
    "const char *name_of(const Probe &p) { return p.name(); }\n"
    "int main() {\n"
    "  Probe p;\n"
    "  Holder h;\n"
    "  printf(\"%s %d %d\\n\", p.name(), p.weight(), p.read());\n"
    "  printf(\"%s %s\\n\", name_of(p), h.p.name());\n"
    "  Node *n = &p; Sensor *s = &p; Named *m = &p;\n"
    "  printf(\"%s %s %s %d\\n\", n->name(), s->name(), m->name(), s->weight());\n"
    "  return 0;\n"
    "}\n";
  expect_cpp_program_runs_as_gpp(overriders, "", "overriders of functions of a virtual base beside a primary base's own");
}

// A class whose bases share a virtual base, itself a base of the complete object: the
// virtual base's calls never reach a class already destroyed; a constructor that throws.
TEST(CxxConstructionTableRuns, BasesWhoseOwnBasesShareVirtualBasesNeverReachDestroyedClasses) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Only the complete object's class initializes Device: Port p(3) prints Device 3, and the
  // Device(0) in Readable and Writable is passed over. While Writable is built or destroyed,
  // read() is Device::read and gives 3, though the finished Port returns 103, then 107 after
  // write(4) and 108 after write(1). Readable's 10 + addr is not used there either, because
  // Readable is not a base of Writable.
  const char *nested =
    "extern \"C\" int printf(const char*, ...);\n"
    "struct Device { int addr; Device(int a) : addr(a) { printf(\"Device %d\\n\", a); } virtual ~Device() { printf(\"~Device %d\\n\", addr); } virtual int read() { return addr; } virtual const char *kind() const { return \"dev\"; } };\n"
    "struct Readable : virtual Device { Readable() : Device(0) { printf(\"Readable sees %s\\n\", kind()); } ~Readable() { printf(\"~Readable sees %s\\n\", kind()); } int read() { return 10 + addr; } };\n"
    "struct Writable : virtual Device { int written; Writable() : Device(0), written(0) { printf(\"Writable sees %s %d\\n\", kind(), read()); } ~Writable() { printf(\"~Writable sees %d\\n\", read()); } virtual void write(int v) { written += v; } const char *kind() const { return \"writable\"; } };\n"
    "struct Port : Readable, Writable { Port(int a) : Device(a) { printf(\"Port %d\\n\", read()); } ~Port() { printf(\"~Port\\n\"); } const char *kind() const { return \"port\"; } int read() { return 100 + addr + written; } };\n"
    "struct Busy { int n; };\n"
    "struct Uart : Port { int baud; Uart(int a, int b) : Device(a), Port(a), baud(b) { if (b == 0) throw Busy(); printf(\"Uart %d\\n\", baud); } ~Uart() { printf(\"~Uart\\n\"); } };\n"
    "int use(Device &d) { return d.read(); }\n"
    "int main() {\n"
    "  { Port p(3); p.write(4); printf(\"%d %s\\n\", use(p), p.kind()); Writable &w = p; w.write(1); printf(\"%d\\n\", w.read()); }\n"
    "  printf(\"--\\n\");\n"
    "  try { Uart u(5, 9600); printf(\"%d\\n\", use(u)); Uart v(6, 0); printf(\"unreached\\n\"); } catch (Busy &) { printf(\"busy\\n\"); }\n"
    "  printf(\"--\\n\");\n"
    "  Device *d = new Port(7); printf(\"%d %s\\n\", d->read(), d->kind()); delete d;\n"
    "  return 0;\n"
    "}\n";
  // This program needs the option because Uart v(6, 0) throws from its constructor body. ~Uart
  // does not run for v, but ~Port, ~Writable (which sees 6), ~Readable and ~Device 6 do. Then u,
  // already complete, is destroyed from ~Uart down, and only after that does the handler print
  // busy.
  expect_cpp_program_runs_as_gpp(nested, " --exceptions", "a port of two interfaces inside a UART");
}

// A base whose own bases share the complete object's virtual base, at several depths and
// beside a second base: each constructor and destructor body sees its own class's
// overriders through the virtual base, as in g++ (the tables travel in each base's part of
// the complete object's virtual-base table).
const char *const nested_bases_program =
    "extern \"C\" int printf(const char*, ...);\n"
    "struct V { V() { printf(\"V: \"); show(); } virtual ~V() { printf(\"~V: \"); show(); } virtual void show() { printf(\"V::show\\n\"); } };\n"
    "struct Top : virtual V { Top() { printf(\"Top: \"); show(); } ~Top() { printf(\"~Top: \"); show(); } void show() { printf(\"Top::show\\n\"); } };\n"
    "struct Mid : Top { Mid() { printf(\"Mid: \"); show(); V *v = this; printf(\" via V: \"); v->show(); } ~Mid() { printf(\"~Mid: \"); V *v = this; v->show(); } void show() { printf(\"Mid::show\\n\"); } };\n"
    "struct Bot : Mid, virtual V { Bot() { printf(\"Bot: \"); show(); } ~Bot() { printf(\"~Bot: \"); V *v = this; v->show(); } void show() { printf(\"Bot::show\\n\"); } };\n"
    "struct Top2 : virtual V { Top2() { V *v = this; printf(\"Top2: \"); v->show(); } ~Top2() { V *v = this; printf(\"~Top2: \"); v->show(); } };\n"
    "struct Mid2 : Top, Top2 { Mid2() { V *v = this; printf(\"Mid2: \"); v->show(); } ~Mid2() { V *v = this; printf(\"~Mid2: \"); v->show(); } };\n"
    "struct Bot2 : Mid2 { int k; Bot2() : k(1) { V *v = this; printf(\"Bot2: \"); v->show(); } };\n"
    "struct Bot3 : Bot { Bot3() { V *v = this; printf(\"Bot3: \"); v->show(); } void show() { printf(\"Bot3::show\\n\"); } };\n"
    "int main() {\n"
    "  { Bot b; V *v = &b; v->show(); }\n"
    "  printf(\"--\\n\");\n"
    "  { Bot2 b; }\n"
    "  printf(\"--\\n\");\n"
    "  { Bot3 b; }\n"
    "  printf(\"--\\n\");\n"
    "  { Mid m; }\n"
    "  return 0;\n"
    "}\n";

// Bot2 is the case where the overrider goes back and forth. Through V, the bodies of V, Top, Top2,
// Mid2 and Bot2 see V::show, Top::show, V::show, Top::show and Top::show: Top2 does not override
// show, while Mid2 gets it from Top. Bot3 adds one more level, so Bot's body must print Bot::show
// even though Bot is no longer the complete object. The final Mid m checks a class that builds V
// itself after serving as a base.
TEST(CxxConstructionTableRuns, BasesOfBasesSeeTheirOwnOverridersThroughTheSharedVirtualBase) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(nested_bases_program, "", "bases of bases");
  expect_cpp_program_runs_as_gpp(nested_bases_program, " --exceptions", "bases of bases, with exceptions");
  // The C text gets the program without the exceptions option, as nothing in it throws; the two
  // later tests that use the C text do pass it.
  expect_cpp_c_text_runs_as_gpp(nested_bases_program, "", "bases of bases, C text");
}

// Constructors that throw after bases with virtual bases, members, or elements of an array
// are built: what was built is destroyed in reverse, each destructor seeing its own class's
// overriders through the virtual base.
const char *const throwing_constructors_program =
    "extern \"C\" int printf(const char*, ...);\n"
    "struct Fault { int code; };\n"
    "struct Bus { int id; Bus(int i) : id(i) { printf(\"Bus %d: %s\\n\", id, name()); } virtual ~Bus() { printf(\"~Bus %d: %s\\n\", id, name()); } virtual const char *name() const { return \"bus\"; } };\n"
    "struct Driver : virtual Bus { Driver() : Bus(0) { printf(\"Driver sees %s\\n\", name()); } ~Driver() { Bus *b = this; printf(\"~Driver sees %s\\n\", b->name()); } const char *name() const { return \"driver\"; } };\n"
    "struct Filter : Driver { int gain; Filter(int g) : Bus(0), gain(g) { Bus *b = this; printf(\"Filter sees %s\\n\", b->name()); if (g < 0) throw Fault(); } ~Filter() { Bus *b = this; printf(\"~Filter sees %s\\n\", b->name()); } const char *name() const { return \"filter\"; } };\n"
    "struct Member { int v; Member(int x) : v(x) { printf(\"Member %d\\n\", v); if (x == 13) throw Fault(); } ~Member() { printf(\"~Member %d\\n\", v); } };\n"
    "struct Sensor : Filter, virtual Bus { Member m; Sensor(int g, int x) : Bus(7), Filter(g), m(x) { printf(\"Sensor sees %s\\n\", name()); if (x == 99) throw Fault(); } ~Sensor() { Bus *b = this; printf(\"~Sensor sees %s\\n\", b->name()); } const char *name() const { return \"sensor\"; } };\n"
    "struct Node : Sensor { Node(int g, int x) : Bus(9), Sensor(g, x) { Bus *b = this; printf(\"Node sees %s\\n\", b->name()); } const char *name() const { return \"node\"; } };\n"
    "struct Logger : virtual Bus { Logger() : Bus(0) {} ~Logger() { Bus *b = this; printf(\"~Logger sees %s\\n\", b->name()); } const char *name() const { return \"logger\"; } };\n"
    "struct Combo : Driver, Logger { Member m; Combo(int x) : Bus(3), m(x) { printf(\"Combo sees %s\\n\", name()); } const char *name() const { return \"combo\"; } };\n"
    "int main() {\n"
    "  for (int i = 0; i < 4; ++i) {\n"
    "    int g = i == 0 ? -1 : 1, x = i == 1 ? 13 : i == 2 ? 99 : 5;\n"
    "    try { Sensor s(g, x); printf(\"built %s\\n\", s.name()); } catch (Fault &) { printf(\"fault %d\\n\", i); }\n"
    "    printf(\"--\\n\");\n"
    "  }\n"
    "  try { Node n(1, 13); } catch (Fault &) { printf(\"node fault\\n\"); }\n"
    "  printf(\"--\\n\");\n"
    "  try { Node n(-1, 1); } catch (Fault &) { printf(\"node fault\\n\"); }\n"
    "  printf(\"--\\n\");\n"
    "  try { Combo c(13); } catch (Fault &) { printf(\"combo fault\\n\"); }\n"
    "  printf(\"--\\n\");\n"
    "  try { Sensor *p = new Sensor(1, 99); delete p; } catch (Fault &) { printf(\"new fault\\n\"); }\n"
    "  printf(\"--\\n\");\n"
    "  try { Sensor arr[3] = { Sensor(1, 1), Sensor(1, 2), Sensor(1, 99) }; } catch (Fault &) { printf(\"array fault\\n\"); }\n"
    "  return 0;\n"
    "}\n";

// The loop moves the throw one step later each time. With i = 0, g is -1 and Filter throws, so
// only Driver and Bus are undone and no Member line appears. With i = 1, Member 13 throws and
// Filter is undone too. With i = 2, Sensor's body throws and ~Member 99 runs first. With i = 3
// nothing throws. A class whose own constructor throws never gets its destructor run.
TEST(CxxConstructionTableRuns, BasesDestroyedWhenAConstructorThrowsSeeTheirOwnOverriders) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Node(1, 13) checks who owns the virtual base: Sensor's constructor undoes Filter and Driver,
  // but Bus 9 belongs to Node and must be destroyed there, exactly once. In the array case the
  // third element first undoes its own parts, then elements 1 and 0 are destroyed in that order,
  // each starting with ~Sensor.
  expect_cpp_program_runs_as_gpp(throwing_constructors_program, " --exceptions", "throwing constructors");
  expect_cpp_c_text_runs_as_gpp(throwing_constructors_program, " --exceptions", "throwing constructors, C text");
}

// Compiler-declared copy constructors of classes whose bases have virtual bases: the bases'
// copy constructors see their own overriders; a brace list of members whose second
// constructor throws destroys the first.
const char *const copies_program =
    "extern \"C\" int printf(const char*, ...);\n"
    "struct Fault {};\n"
    "struct P { int v; P(int x) : v(x) { if (x == 99) throw Fault(); } ~P() { printf(\"~P %d\\n\", v); } };\n"
    "struct Pair { P a; P b; int n; };\n"
    "struct V { int id; V() : id(1) { printf(\"V: \"); show(); } V(const V &o) : id(o.id + 10) { printf(\"V copy: \"); show(); } virtual ~V() { printf(\"~V %d: \", id); show(); } virtual void show() const { printf(\"V::show\\n\"); } };\n"
    "struct Top : virtual V { Top() { printf(\"Top: \"); show(); } Top(const Top &o) : V(o) { V *v = this; printf(\"Top copy: \"); v->show(); } ~Top() { V *v = this; printf(\"~Top: \"); v->show(); } void show() const { printf(\"Top::show\\n\"); } };\n"
    "struct Mid : Top { int m; Mid() : m(2) { V *v = this; printf(\"Mid: \"); v->show(); } ~Mid() { V *v = this; printf(\"~Mid: \"); v->show(); } void show() const { printf(\"Mid::show\\n\"); } };\n"
    "struct Side : virtual V { Side() {} Side(const Side &) { V *v = this; printf(\"Side copy: \"); v->show(); } ~Side() { V *v = this; printf(\"~Side: \"); v->show(); } };\n"
    "struct Bot : Mid, Side { int b; Bot() : b(3) {} void show() const { printf(\"Bot::show\\n\"); } };\n"
    "struct Holder { Bot bot; int k; };\n"
    "int main() {\n"
    "  try { Pair p = { P(1), P(99), 3 }; } catch (Fault &) { printf(\"pair fault\\n\"); }\n"
    "  printf(\"--\\n\");\n"
    "  { Bot a; printf(\"copy\\n\"); Bot b(a); V *v = &b; v->show(); printf(\"id %d\\n\", v->id); }\n"
    "  printf(\"--\\n\");\n"
    "  { Holder h; Holder g = h; printf(\"%d\\n\", g.bot.id); }\n"
    "  printf(\"--\\n\");\n"
    "  { Mid m; Mid n = m; }\n"
    "  return 0;\n"
    "}\n";

// Bot b(a) copies V once, in Bot's implicit constructor, giving id 1 + 10 = 11. The V(o) in Top's
// copy constructor is passed over, and Side's, which names no V, must not reset the id to 1.
// Through V, the Top copy sees Top::show and the Side copy sees V::show, before the finished b
// gives Bot::show.
TEST(CxxConstructionTableRuns, CompilerDeclaredCopyConstructorsHandTheirBasesTheirTables) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // In the Pair case P(99) throws before it is complete, so the output is ~P 1 alone and then pair
  // fault. The last block copies a Mid as a complete object, so there Mid's implicit copy
  // constructor has to copy V itself.
  expect_cpp_program_runs_as_gpp(copies_program, " --exceptions", "copies");
  expect_cpp_c_text_runs_as_gpp(copies_program, " --exceptions", "copies, C text");
}

// Peripherals sharing a virtual base in a diamond, one derived further: a global object,
// members and member arrays, new[] whose fourth element's constructor throws, and a board
// whose second member throws.
const char *const peripherals_program =
    "extern \"C\" int printf(const char*, ...);\n"
    "struct Fault { int at; };\n"
    "static int budget = 100;\n"
    "struct Periph { int base; Periph() : base(0x40) { printf(\"Periph %s\\n\", kind()); } virtual ~Periph() { printf(\"~Periph %s\\n\", kind()); } virtual const char *kind() const { return \"periph\"; } virtual int irq() const { return -1; } };\n"
    "struct Clocked : virtual Periph { int hz; Clocked() : hz(8) { printf(\"Clocked %s %d\\n\", kind(), irq()); } ~Clocked() { printf(\"~Clocked %s\\n\", kind()); } int irq() const { return 3; } };\n"
    "struct Dma : virtual Periph { int ch; Dma() : ch(1) { if (--budget < 0) throw Fault(); printf(\"Dma %s\\n\", kind()); } ~Dma() { printf(\"~Dma %s %d\\n\", kind(), irq()); } const char *kind() const { return \"dma\"; } };\n"
    "struct Spi : Clocked, Dma { int mode; Spi() : mode(0) { printf(\"Spi %s %d\\n\", kind(), irq()); } ~Spi() { printf(\"~Spi %s\\n\", kind()); } const char *kind() const { return \"spi\"; } };\n"
    "struct Flash : Spi { int pages; Flash() : pages(4) { printf(\"Flash %s\\n\", kind()); } ~Flash() { printf(\"~Flash\\n\"); } int irq() const { return 9; } };\n"
    "struct Board { Flash f; Spi s[2]; Board() { printf(\"Board %d %d\\n\", f.irq(), s[1].irq()); } };\n"
    "Flash global_flash;\n"
    "int main() {\n"
    "  printf(\"main %s %d\\n\", global_flash.kind(), global_flash.irq());\n"
    "  { Board b; }\n"
    "  printf(\"--\\n\");\n"
    "  budget = 3;\n"
    "  try { Spi *many = new Spi[5]; delete[] many; } catch (Fault &) { printf(\"out of budget\\n\"); }\n"
    "  printf(\"--\\n\");\n"
    "  budget = 100;\n"
    "  { Spi *two = new Spi[2]; Periph *p = &two[1]; printf(\"%s %d\\n\", p->kind(), p->irq()); delete[] two; }\n"
    "  printf(\"--\\n\");\n"
    "  budget = 1;\n"
    "  try { Board b; } catch (Fault &) { printf(\"board fault\\n\"); }\n"
    "  budget = 100;\n"
    "  printf(\"--\\n\");\n"
    "  return 0;\n"
    "}\n";

// Each Spi or Flash builds one Dma and so takes 1 from budget. With 3 left, new Spi[5] finishes
// three elements and the fourth sees -1 and throws; its Clocked and Periph are undone, then
// elements 2, 1 and 0, and the array's storage is released without delete[]. With 1 left, Board's
// Flash succeeds and s[0] throws, so f is destroyed and no Board line is printed.
TEST(CxxConstructionTableRuns, PeripheralsOnADiamondRunAsGppBuildWhenConstructorsThrow) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The global Flash is built before main, with budget already 100 by constant initialization, and
  // destroyed after main returns, so its last lines follow the final separator. Its irq() is 9
  // when complete and 3 in Clocked's and Spi's constructors, but -1 in ~Dma, since Dma does not
  // override irq.
  expect_cpp_program_runs_as_gpp(peripherals_program, " --exceptions", "peripherals");
}

} // namespace
