// Named return values proved by running them: a routine whose returns all return one local
// object of its class result returns that object without a copy, as g++'s build does; the
// object is not destroyed by the return, but is when an exception leaves the routine.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// C++ allows but does not require dropping the copy of a named local, so the copy counts are held
// to what g++ chooses, not to a rule of the language.
TEST(CxxNamedReturnRuns, OneReturnedLocalObjectIsNotCopied) {
  // GTEST_SKIP returns from the test body, so on a host lacking a tool the test is reported as
  // skipped and nothing below it runs.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // T's copy constructor counts its calls, so a lost or extra elision changes the printed text.
  // make(3) builds t in the caller's r and prints 4 with copies 0. twice names both a and b in its
  // returns, so twice(2) copies b and copies becomes 1. direct and the assignment from make(8) add
  // none.
  const char *counts =
     "extern \"C\" int printf(const char*, ...);\n"
     "static int copies, made, gone;\n"
     "struct T { int v[4]; T(int x) { v[0] = x; ++made; } T(const T &o) { v[0] = o.v[0]; ++copies; } ~T() { ++gone; } };\n"
     "T make(int x) { T t(x); t.v[0] += 1; return t; }\n"
     "T twice(int x) { T a(x); if (x > 5) return a; T b(x * 2); return b; }\n"
     "T direct(int x) { return T(x); }\n"
     "int main() {\n"
     "  { T r = make(3); printf(\"make %d copies %d made %d\\n\", r.v[0], copies, made); }\n"
     "  { T r = twice(2); printf(\"twice %d copies %d\\n\", r.v[0], copies); }\n"
     "  { T r = direct(4); printf(\"direct %d copies %d\\n\", r.v[0], copies); }\n"
     "  { T r(0); r = make(8); printf(\"assign %d copies %d\\n\", r.v[0], copies); }\n"
     "  printf(\"made %d gone %d copies %d\\n\", made, gone, copies);\n"
     "  return 0;\n"
     "}\n";
  // The last printed line balances constructions against destructions: made 6 plus copies 1 equals
  // gone 7. An object destroyed twice or not at all breaks that sum even where the values print
  // correctly.
  expect_cpp_program_runs_as_gpp(counts, "", "copies counted: one named object elided, two candidates copied, "
                                             "a temporary built in place, an assignment from a call");
}

TEST(CxxNamedReturnRuns, ExitsOtherThanTheReturnStillDestroyTheObject) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The destructors print, so the order of destruction is compared too. thrower(5) gives ~T 5,
  // then ~T 11 for the caller's r, then caught 5. In inner(1) t.v goes from 1 to 4 over the loop,
  // each u is destroyed in its own pass, and t survives the return from the switch. other(1)
  // copies a, then destroys b before a. The totals are made 8, copies 1, gone 9.
  const char *exits =
     "extern \"C\" int printf(const char*, ...);\n"
     "static int copies, made, gone;\n"
     "struct T { int v; T(int x) : v(x) { ++made; } T(const T &o) : v(o.v) { ++copies; } ~T() { ++gone; printf(\"~T %d\\n\", v); } };\n"
     "struct P { int v; P(int x) : v(x) {} ~P() { printf(\"~P %d\\n\", v); } };\n"
     "T thrower(int x) { T t(x); if (x > 3) throw x; t.v += 10; return t; }\n"
     "T inner(int x) { T t(x); for (int i = 0; i < 3; ++i) { T u(i); t.v += u.v; if (t.v > 100) return t; } switch (x) { case 1: return t; default: break; } return t; }\n"
     "P plain(int x) { P p(x); p.v *= 2; return p; }\n"
     "T other(int x) { T a(x); T b(x + 1); if (x) return a; return b; }\n"
     "int main() {\n"
     "  try { T r = thrower(1); printf(\"r %d\\n\", r.v); T s = thrower(5); printf(\"no\\n\"); } catch (int e) { printf(\"caught %d\\n\", e); }\n"
     "  { T r = inner(1); printf(\"inner %d\\n\", r.v); }\n"
     "  { P p = plain(4); printf(\"plain %d\\n\", p.v); }\n"
     "  { T o = other(1); printf(\"other %d\\n\", o.v); }\n"
     "  printf(\"made %d gone %d copies %d\\n\", made, gone, copies);\n"
     "  return 0;\n"
     "}\n";
  // This program throws and catches, so it is the one in this group run with --exceptions.
  expect_cpp_program_runs_as_gpp(exits, " --exceptions",
                                 "a throw after the object is built, returns from loops and switches with "
                                 "other objects, a class copied bytewise with a destructor");
}

TEST(CxxNamedReturnRuns, ClassesWithCompilerDeclaredCopyConstructorsAreNotCopied) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Only M writes a copy constructor; Packet, Frame and Virt get implicit ones that call it, and
  // Plain has just a destructor. Single-candidate returns leave copies at 0, while pick(1) has two
  // candidates and prints M copy 0, raising copies to 1.
  const char *implicit_copies =
    "extern \"C\" int printf(const char*, ...);\n"
    "static int copies;\n"
    "struct M { int x; M() : x(0) {} M(const M &o) : x(o.x) { ++copies; printf(\"M copy %d\\n\", x); } ~M() { printf(\"~M %d\\n\", x); } };\n"
    "struct Packet { M header; int len; };\n"
    "struct Frame : M { int crc; };\n"
    "struct Plain { int a[3]; ~Plain() { printf(\"~Plain %d\\n\", a[0]); } };\n"
    "struct Virt { M m; virtual int f() { return m.x; } };\n"
    "Packet make(int n) { Packet p; p.len = n; p.header.x = n * 2; return p; }\n"
    "Frame frame(int c) { Frame f; f.crc = c; f.x = c + 1; if (c > 10) return f; f.crc++; return f; }\n"
    "Plain plain(int v) { Plain p; p.a[0] = v; return p; }\n"
    "Virt virt(int v) { Virt w; w.m.x = v; return w; }\n"
    "Packet pick(int n) { Packet a; a.len = 1; Packet b; b.len = 2; if (n) return a; return b; }\n"
    "int main() {\n"
    "  { Packet p = make(3); printf(\"%d %d copies %d\\n\", p.len, p.header.x, copies); }\n"
    "  { Frame f = frame(4); printf(\"%d %d copies %d\\n\", f.crc, f.x, copies); }\n"
    "  { Frame f = frame(20); printf(\"%d copies %d\\n\", f.crc, copies); }\n"
    "  { Plain p = plain(9); printf(\"%d\\n\", p.a[0]); }\n"
    "  { Virt w = virt(6); printf(\"%d copies %d\\n\", w.f(), copies); }\n"
    "  { Packet q = pick(1); printf(\"%d copies %d\\n\", q.len, copies); }\n"
    "  return 0;\n"
    "}\n";
  expect_cpp_program_runs_as_gpp(implicit_copies, "", "members and bases with copy constructors of their own");
}

} // namespace
