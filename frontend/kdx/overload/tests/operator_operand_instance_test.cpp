// An operand of an overloaded operator whose class is a class template instance not yet
// instantiated (named only through a reference parameter so far) is instantiated for the
// overload resolution: its friend operator functions and conversion functions are candidates.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

const char *const operand_instance_program = R"(
extern "C" int printf(const char *, ...);
namespace io {
struct out { out &operator<<(bool) { printf("bool\n"); return *this; } };
inline out &operator<<(out &o, char) { printf("char\n"); return o; }
}
int friends, conversions;
template <typename T> struct Handle {
  Handle(T *) {}
  operator bool() const { conversions++; return true; }
  friend io::out &operator<<(io::out &o, const Handle &) { friends++; return o; }
};
template <typename T> struct Box { T v; };
template <typename T> bool operator==(const Box<T> &a, const Box<T> &b) { return a.v == b.v; }
struct Thing {};
io::out stream;
bool show(const Handle<Thing> &first, const Handle<Thing> &second) {
  stream << first << second;
  return false;
}
bool same(const Box<int> &a, const Box<int> &b) { return a == b; }
int main() {
  Thing t;
  show(&t, &t);
  Box<int> x = {1}, y = {1};
  printf("%d %d %d\n", friends, conversions, same(x, y));
  return !(friends == 2 && conversions == 0);
}
)";

TEST(OperatorOperandInstance, AFriendOfAnInstanceNotYetInstantiatedIsTheOperatorChosen) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(operand_instance_program, "", "friend operator of an operand's instance");
}

} // namespace
