// A member or namespace member defined outside its class or namespace: the names of its
// parameters, default arguments and array bounds are looked up in the class or namespace
// that qualifies it (error 20 and 147 before). Checked against g++ -m32 -std=c++98.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

const char qualified_definitions[] = R"(extern "C" int printf(const char*, ...);
namespace N {
  struct T { int v; };
  typedef int Int;
  int f(T, Int);
  struct C {
    typedef int value_type;
    enum { size = 3 };
    static int arr[size];
    typedef double D;
    D half(D) const;
    int g(int k = size);
    void push(value_type x);
    value_type last;
  };
}
int N::f(T t, Int k) { return t.v + k; }
int N::C::arr[size] = {1, 2, 3};
N::C::D N::C::half(D d) const { return d / 2; }
int N::C::g(int k) { return k * arr[k - 1]; }
void N::C::push(value_type x) { last = x; }
int main() {
  N::T t = {4};
  N::C c;
  c.push(8);
  printf("%d %d %g %d %d %d\n", N::f(t, 5), N::C::arr[2], c.half(3), c.g(), c.g(2), c.last);
  return 0;
}
)";

TEST(CppQualifiedDefinitions, ParametersAreLookedUpInTheQualifyingScope) {
  expect_cpp_snippet("types of the class and namespace in parameters of definitions outside them",
                     qualified_definitions, "", 0);
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(qualified_definitions);
}

} // namespace
