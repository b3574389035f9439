// Exceptions and the lifetimes of objects, proved by running the programs on both routes as
// g++'s build does: the copy of a caught object into a handler's parameter (an exception
// leaving it ends the program through terminate; one caught inside the copy does not).
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

struct an_exception_lifetime_program {
  const char *what;
  const char *source;
};

const an_exception_lifetime_program exception_lifetime_programs[] = {
    {"a handler's parameter copied by a copy constructor: one that catches an exception of its own copies "
     "the object and the handler runs; one whose exception leaves it calls terminate (a rethrow in flight)",
     R"(#include <exception>
extern "C" int printf(const char *, ...);
extern "C" void exit(int);
struct Fault { };
int fault_now, copies;
struct E {
  int v;
  E(int x) : v(x) { }
  E(const E &o) : v(o.v + 1) {
    ++copies;
    try { if (o.v == 10) throw 3; } catch (int) { printf("copy caught its own\n"); }
    if (fault_now) throw Fault();
  }
  ~E() { printf("~E %d\n", v); }
};
void ends() { printf("terminate copies %d\n", copies); exit(0); }
void rethrows() {
  try { throw E(20); } catch (...) { fault_now = 1; throw; }
}
int main() {
  std::set_terminate(ends);
  try { throw E(10); } catch (E e) { printf("handler %d\n", e.v); }
  try { throw E(1); } catch (E e) { printf("handler %d\n", e.v); }
  try {
    try { rethrows(); } catch (E e) { printf("unreached %d\n", e.v); }
  } catch (...) { printf("unreached outer\n"); }
  return 1;
}
)"},
};

TEST(CxxExceptionLifetimeRuns, ProgramsRunAsGppBuildsOnBothRoutes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  for (const an_exception_lifetime_program &p : exception_lifetime_programs) {
    expect_cpp_program_runs_as_gpp(p.source, " --exceptions", p.what);
    expect_cpp_c_text_runs_as_gpp(p.source, " --exceptions", p.what);
  }
}

} // namespace
