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

TEST(CxxConstructionTableRuns, VirtualBasesCallTheOverridersOfTheBaseBeingBuiltOrDestroyed) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(construction_program, "", "user-written constructors and destructors");
  expect_cpp_program_runs_as_gpp(construction_program, " --exceptions", "the same with exceptions");
}

TEST(CxxConstructionTableRuns, CompilerDeclaredConstructorsAndDestructorsSetTheTablesToo) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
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

TEST(CxxConstructionTableRuns, OverridersOfAFunctionOfAnotherBaseAreCalledThroughThatBase) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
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
  expect_cpp_program_runs_as_gpp(nested, " --exceptions", "a port of two interfaces inside a UART");
}

} // namespace
