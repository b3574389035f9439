// Routines that only dynamic initializers of objects of static storage call: inline
// routines, member routines defined in their class and members of class template instances
// keep their bodies, called from the unit's initialization routine, from constructors and
// default arguments it runs, and from local statics. The programs run as g++ builds them
// through the bitcode route and the C-text route, with and without inline expansion.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Inline routines and static member routines defined in their class, each called only by
// initializers: of a variable, a static data member, a namespace member, an array's elements,
// a reference's temporary, a routine pointer chosen at run time, a default argument, a chain
// of inline calls, and the argument and members of a global object's constructor.
const char *const callees_of_file_scope_initializers =
    "extern \"C\" int printf(const char *, ...);\n"
    "inline int seven() { return 7; }\n"
    "inline int twice(int x) { return 2 * x; }\n"
    "inline int chained() { return twice(seven()) + 1; }\n"
    "inline int dflt() { return 4; }\n"
    "int use(int x = dflt()) { return x * 10; }\n"
    "inline int pick_a() { return 1; }\n"
    "inline int pick_b() { return 2; }\n"
    "int flag = 1;\n"
    "struct Regs {\n"
    "  static int base() { return 0x40; }\n"
    "  static int offset(int n) { return base() + 4 * n; }\n"
    "  static int ctrl;\n"
    "};\n"
    "int Regs::ctrl = Regs::offset(3);\n"
    "int g = seven();\n"
    "int h = Regs::base() + 1;\n"
    "namespace hw { int port = twice(seven()); }\n"
    "int chain = chained();\n"
    "int defaulted = use();\n"
    "int arr[3] = { seven(), twice(5), Regs::offset(1) };\n"
    "const int &ref = twice(8);\n"
    "int (*fp)() = flag ? &pick_a : &pick_b;\n"
    "struct Dev {\n"
    "  int v;\n"
    "  Dev(int x) : v(twice(x)) { printf(\"Dev %d\\n\", v); }\n"
    "  ~Dev() { printf(\"~Dev %d\\n\", v); }\n"
    "};\n"
    "inline int cfg() { return 11; }\n"
    "Dev dev(cfg());\n"
    "int main() {\n"
    "  printf(\"%d %d %d %d %d %d\\n\", g, h, hw::port, chain, defaulted, Regs::ctrl);\n"
    "  printf(\"%d %d %d %d %d %d\\n\", arr[0], arr[1], arr[2], ref, fp(), dev.v);\n"
    "  return 0;\n"
    "}\n";

// Class templates: static data members whose initializers call an inline routine, static
// member routines and member routines of the instance, an inline routine returning a string,
// and instances of an inline function template used only by initializers.
const char *const callees_of_template_member_initializers =
    "extern \"C\" int printf(const char *, ...);\n"
    "inline int scale(int x) { return 3 * x; }\n"
    "template <class T> struct Traits {\n"
    "  static int size() { return (int)sizeof(T); }\n"
    "  int twice(int x) const { return 2 * x; }\n"
    "  static int bits;\n"
    "  static const char *name;\n"
    "  static int made;\n"
    "};\n"
    "inline const char *unnamed() { return \"t\"; }\n"
    "template <class T> int Traits<T>::bits = scale(Traits<T>::size()) * 8 / 3;\n"
    "template <class T> const char *Traits<T>::name = unnamed();\n"
    "template <class T> int Traits<T>::made = Traits<T>().twice(Traits<T>::size());\n"
    "template <class T> struct Buffer {\n"
    "  T data[4];\n"
    "  static int capacity() { return 4; }\n"
    "  static int total;\n"
    "  int used() const { return capacity() - 1; }\n"
    "};\n"
    "template <class T> int Buffer<T>::total = Buffer<T>().used() + Traits<T>::size();\n"
    "template <class T> inline T square(T v) { return v * v; }\n"
    "int sq = square(9);\n"
    "double sqd = square(1.5);\n"
    "int main() {\n"
    "  printf(\"%d %d %s %d\\n\", Traits<int>::bits, Traits<short>::bits, Traits<char>::name, Traits<int>::made);\n"
    "  printf(\"%d %d %d %d\\n\", Buffer<char>::total, Buffer<int>::total, sq, (int)(sqd * 4));\n"
    "  return 0;\n"
    "}\n";

// Local statics whose initializers call inline routines (in a routine and in an inline
// routine), and a global object whose constructor calls an inline routine and builds an array
// member whose elements' constructors call another (its destructor destroys the array
// through the runtime, whose declaration in the C text must match the call).
const char *const callees_of_local_static_initializers =
    "extern \"C\" int printf(const char *, ...);\n"
    "inline int base() { return 100; }\n"
    "inline int next_id() { static int n = base(); return ++n; }\n"
    "int counter() { static int c = base() + 5; return c++; }\n"
    "struct Obj {\n"
    "  int id;\n"
    "  static int start() { return 3; }\n"
    "  Obj() : id(next_id()) { printf(\"Obj %d\\n\", id); }\n"
    "  ~Obj() { printf(\"~Obj %d\\n\", id); }\n"
    "};\n"
    "inline int limit() { return 2; }\n"
    "struct Table {\n"
    "  Obj objs[2];\n"
    "  int n;\n"
    "  Table() : n(limit()) {}\n"
    "};\n"
    "Table table;\n"
    "int local_user() {\n"
    "  static Obj kept;\n"
    "  static int first = Obj::start() * 2;\n"
    "  return kept.id + first;\n"
    "}\n"
    "int main() {\n"
    "  int c1 = counter();\n"
    "  int c2 = counter();\n"
    "  printf(\"%d %d %d\\n\", c1, c2, table.n);\n"
    "  int u1 = local_user();\n"
    "  printf(\"%d %d\\n\", u1, local_user());\n"
    "  return 0;\n"
    "}\n";

// Objects only dynamic initializers read: a static, a const table and a const pointer
// into it, read by the initializers of a later array of structures.
const char *const objects_only_initializers_read =
    "extern \"C\" int printf(const char *, ...);\n"
    "// static initialization: constant vs dynamic, order within a unit, globals using later globals (zero first), arrays of objects\n"
    "struct Counter { static int next; int id; Counter() : id(++next) {} };\n"
    "int Counter::next = 100;\n"
    "struct Uses { int seen; Uses(); };\n"
    "extern int late_dynamic;\n"
    "int compute() { return 7 * 6; }\n"
    "Uses early;\n"
    "int late_dynamic = compute();\n"
    "const int table[] = { 1, 2, 3 };\n"
    "const int* const tp = table + 1;\n"
    "struct Pod { int a; const char* s; const int* p; };\n"
    "Pod pods[] = { { 1, \"one\", &table[0] }, { 2, \"two\", tp } };\n"
    "Uses::Uses() : seen(late_dynamic) {}\n"
    "Counter cs[3];\n"
    "Counter single;\n"
    "struct Reg { const char* name; Reg* next; static Reg* head; Reg(const char* n) : name(n), next(head) { head = this; } };\n"
    "Reg* Reg::head = 0;\n"
    "Reg ra(\"a\"), rb(\"b\"), rc(\"c\");\n"
    "static int s = 3;\n"
    "int f_one() { return 1; }\n"
    "int g_sum = s + f_one();\n"
    "int main() {\n"
    "  printf(\"%d %d %d %d %d %d\\n\", early.seen, late_dynamic, cs[0].id, cs[2].id, single.id, Counter::next);\n"
    "  printf(\"%s %d %s %d\\n\", pods[0].s, *pods[0].p, pods[1].s, *pods[1].p);\n"
    "  for (Reg* r = Reg::head; r; r = r->next) printf(\"%s\", r->name);\n"
    "  printf(\"\\n%d\\n\", g_sum);\n"
    "  return 0;\n"
    "}\n";

struct an_initializer_callee_case {
  const char *what;
  const char *program;
};

const an_initializer_callee_case initializer_callee_cases[] = {
    {"file-scope initializers", callees_of_file_scope_initializers},
    {"static members of class templates", callees_of_template_member_initializers},
    {"local statics and constructors", callees_of_local_static_initializers},
    {"objects only initializers read", objects_only_initializers_read},
};

} // namespace

TEST(CxxInitializerCallees, RoutinesOnlyInitializersCallKeepTheirBodiesOnTheBitcodeRoute) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  for (const an_initializer_callee_case &c : initializer_callee_cases) {
    expect_cpp_program_runs_as_gpp(c.program, "", c.what);
    expect_cpp_program_runs_as_gpp(c.program, " --no_inlining", std::string(c.what) + ", --no_inlining");
  }
}

TEST(CxxInitializerCallees, RoutinesOnlyInitializersCallKeepTheirBodiesInTheCText) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  for (const an_initializer_callee_case &c : initializer_callee_cases) {
    expect_cpp_c_text_runs_as_gpp(c.program, "", c.what);
    expect_cpp_c_text_runs_as_gpp(c.program, " --no_inlining", std::string(c.what) + ", --no_inlining");
  }
}
