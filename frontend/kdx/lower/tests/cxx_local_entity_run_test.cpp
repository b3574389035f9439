// Local classes and local statics of routines: in inline routines, routine templates (one
// per instance) and plain routines, local classes with virtual functions held in local statics,
// a local static in a local class's member function, statics of nested blocks and local
// enumerations. The programs run as g++ builds them through the bitcode route and the C-text
// route, with and without exceptions.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Counters of an inline routine and of a template's instances, a local class whose object is
// a local static, a constant-initialized static and a destroyed one.
const char *const routine_local_statics_program =
    "extern \"C\" int printf(const char*, ...);\n"
    "struct Base { virtual int id() const = 0; virtual ~Base() {} };\n"
    "inline int inline_count() { static int calls = 0; return ++calls; }\n"
    "inline const Base &inline_local() {\n"
    "  struct Local : Base { int v; Local() : v(41) {} int id() const { return v + 1; } };\n"
    "  static Local one;\n"
    "  return one;\n"
    "}\n"
    "template <class T> T scaled(T x) {\n"
    "  struct Scale { static T by(T y) { return y * 3; } };\n"
    "  static T total = 0;\n"
    "  total += Scale::by(x);\n"
    "  return total;\n"
    "}\n"
    "int plain() {\n"
    "  struct Point { int x, y; int sum() const { return x + y; } };\n"
    "  static Point p = {3, 4};\n"
    "  enum Color { red = 5, green };\n"
    "  p.x += green;\n"
    "  return p.sum();\n"
    "}\n"
    "int counter() {\n"
    "  struct Tally { int n; Tally() : n(100) { printf(\"Tally\\n\"); } ~Tally() { printf(\"~Tally %d\\n\", n); } };\n"
    "  static Tally t;\n"
    "  { static int nested = 10; nested++; t.n += nested; }\n"
    "  return t.n;\n"
    "}\n"
    "int main() {\n"
    "  inline_count(); inline_count();\n"
    "  printf(\"%d\\n\", inline_count());\n"
    "  printf(\"%d\\n\", inline_local().id());\n"
    "  int s2 = scaled(2); int s3 = scaled(3);\n"
    "  printf(\"%d %d\\n\", s2, s3);\n"
    "  printf(\"%g\\n\", scaled(1.5));\n"
    "  int q1 = plain(); int q2 = plain();\n"
    "  printf(\"%d %d\\n\", q1, q2);\n"
    "  printf(\"%d\\n\", counter());\n"
    "  printf(\"%d\\n\", counter());\n"
    "  return 0;\n"
    "}\n";

// Local classes of one name in two routines and in a template's instances, derived from one
// base and reached through its virtual functions.
const char *const local_classes_program =
    "extern \"C\" int printf(const char*, ...);\n"
    "struct Shape { virtual int area() const = 0; virtual ~Shape() {} };\n"
    "const Shape &square() {\n"
    "  struct Local : Shape { int s; Local(int x) : s(x) {} int area() const { static int asked = 0; ++asked; return s * s + asked; } };\n"
    "  static Local one(3);\n"
    "  return one;\n"
    "}\n"
    "const Shape &rect() {\n"
    "  struct Local : Shape { int w, h; Local() : w(2), h(5) {} int area() const { return w * h; } };\n"
    "  static Local one;\n"
    "  return one;\n"
    "}\n"
    "template <class T> const Shape &boxed(T v) {\n"
    "  struct Box : Shape { T v; Box(T x) : v(x) {} int area() const { return (int)(v * 2); } };\n"
    "  static Box b(v);\n"
    "  return b;\n"
    "}\n"
    "int main() {\n"
    "  int a = square().area();\n"
    "  int b = square().area();\n"
    "  printf(\"%d %d %d\\n\", a, b, rect().area());\n"
    "  int c = boxed(4).area();\n"
    "  int d = boxed(2.5).area();\n"
    "  int e = boxed(9).area();\n"
    "  printf(\"%d %d %d\\n\", c, d, e);\n"
    "  return 0;\n"
    "}\n";

// Member functions written in their class: a local class there names the class's typedefs,
// constants and statics (its member bodies are read at its own end, inside the member's
// body), and "obj.~C()", "this->~C()" name the class, not its constructors.
const char *const in_class_member_bodies_program =
    "extern \"C\" int printf(const char*, ...);\n"
    "inline void *operator new(unsigned, void *p) throw() { return p; }\n"
    "class Codec {\n"
    "public:\n"
    "  typedef unsigned char byte;\n"
    "  Codec(int k) : k(k) {}\n"
    "  ~Codec() { printf(\"~Codec %d\\n\", k); }\n"
    "  int encode(const char *s) {\n"
    "    struct Step { static byte one(char c) { return (byte)(c ^ key); } struct In { int n; In() : n(scale) {} }; };\n"
    "    int sum = 0;\n"
    "    for (; *s; ++s) sum += Step::one(*s);\n"
    "    return sum * Step::In().n + k;\n"
    "  }\n"
    "  static Codec &spare() { return *reinterpret_cast<Codec *>(store); }\n"
    "  void recycle() { spare().~Codec(); this->~Codec(); }\n"
    "  static double store[2];\n"
    "private:\n"
    "  static const byte key = 0x21;\n"
    "  static int scale;\n"
    "  int k;\n"
    "};\n"
    "int Codec::scale = 3;\n"
    "double Codec::store[2];\n"
    "int main() {\n"
    "  new (Codec::store) Codec(5);\n"
    "  Codec c(9);\n"
    "  printf(\"%d\\n\", c.encode(\"ab\"));\n"
    "  c.recycle();\n"
    "  new (&c) Codec(11);\n"
    "  return 0;\n"
    "}\n";

TEST(CxxLocalEntityRuns, LocalClassesAndStaticsOfRoutinesRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  for (const char *words : {"", " --exceptions"}) {
    expect_cpp_program_runs_as_gpp(routine_local_statics_program, words, std::string("statics") + words);
    expect_cpp_program_runs_as_gpp(local_classes_program, words, std::string("classes") + words);
    expect_cpp_program_runs_as_gpp(in_class_member_bodies_program, words, std::string("member bodies") + words);
  }
}

TEST(CxxCText, LocalClassesAndStaticsOfRoutinesRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  for (const char *words : {"", " --exceptions"}) {
    expect_cpp_c_text_runs_as_gpp(routine_local_statics_program, words, std::string("statics") + words);
    expect_cpp_c_text_runs_as_gpp(local_classes_program, words, std::string("classes") + words);
    expect_cpp_c_text_runs_as_gpp(in_class_member_bodies_program, words, std::string("member bodies") + words);
  }
}

} // namespace
