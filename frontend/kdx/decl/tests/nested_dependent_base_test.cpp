// A class nested in a class template whose base is another member class of the template
// (a member of the enclosing instance) has a dependent base: unqualified names in its
// members are not looked up in that base, so a global of the same name is the one used.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

struct a_nested_base_case {
  const char *what;
  const char *source;
  const char *expected;
  int exit_code;
};

const a_nested_base_case nested_base_cases[] = {
    {"members of a sibling base are reached through this and the base's name",
     "template <class T> struct Outer {\n"
     "  struct B { int x; int get() { return 2; } };\n"
     "  struct D : B { int f() { return this->x + B::get(); } };\n"
     "};\n"
     "int main() { Outer<int>::D d; return d.f(); }\n",
     "", 0},
    {"an unqualified name is not found in a sibling base",
     "template <class T> struct Outer {\n"
     "  struct B { int x; };\n"
     "  struct E : B { int f() { return x; } };\n"
     "};\n"
     "int main() { Outer<int>::E e; return e.f(); }\n",
     "t.cpp(3):E0520020:Identifier \"x\" is undefined\n"
     "          Instantiation of function \"Outer<int>::E::f()\" at line 5\n", 2},
    {"nor a type name of a sibling base",
     "template <class T> struct Outer {\n"
     "  struct B { typedef int I; };\n"
     "  struct D : B { I g() { return 0; } };\n"
     "};\n"
     "Outer<int>::D d;\n",
     "t.cpp(3):E0520020:Identifier \"I\" is undefined\n"
     "t.cpp(3):E0520065:Expected a \";\"\n", 2},
    {"nor in a sibling base of a nested class defined outside the template",
     "template <class T> struct Outer {\n"
     "  struct B { int x; };\n"
     "  struct E;\n"
     "};\n"
     "template <class T> struct Outer<T>::E : B { int f() { return x; } };\n"
     "int main() { Outer<int>::E e; return e.f(); }\n",
     "t.cpp(5):E0520020:Identifier \"x\" is undefined\n"
     "          Instantiation of function \"Outer<int>::E::f()\" at line 6\n", 2},
    {"a base that is no member of the template is not dependent",
     "namespace hw { struct X { int x; }; }\n"
     "template <class T> struct O { struct D : hw::X { int f() { return x; } }; };\n"
     "int main() { O<int>::D d; d.x = 1; return d.f(); }\n",
     "", 0},
};

TEST(NestedDependentBases, NamesOfSiblingBasesNeedQualification) {
  for (const a_nested_base_case &c : nested_base_cases)
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
}

TEST(NestedDependentBases, GppAcceptsAndRejectsTheSameRows) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const a_nested_base_case &c : nested_base_cases)
    EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
}

// With globals of the members' names, the globals are used, as in g++'s build; through
// "this->" and the base's name the base's members are.
TEST(NestedDependentBases, GlobalsOfTheSameNameAreUsedAsInGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(R"(extern "C" int printf(const char *, ...);
int count = 100;
int reset() { return -1; }
template <class T> struct Ring {
    struct Base {
        int count;
        T last;
        Base() : count(7), last(T()) {}
        int reset() { count = 0; return 2; }
    };
    struct Cursor : Base {
        int seen() { return count; }
        int again() { return reset(); }
        int own() { int before = this->count; int r = Base::reset(); return before * 10 + r + this->count; }
    };
    struct Deep { struct Inner : Base { int seen() { return count + 1; } }; };
    struct Outside;
};
template <class T> struct Ring<T>::Outside : Base {
    int seen() { return count + 2; }
    int again() { return reset() * 3; }
};
int main() {
    Ring<int>::Cursor c;
    Ring<char>::Deep::Inner d;
    printf("%d\n", c.seen());
    printf("%d\n", c.again());
    printf("%d\n", c.own());
    printf("%d\n", d.seen());
    Ring<long>::Outside o;
    printf("%d %d\n", o.seen(), o.again());
    return 0;
}
)");
}

// A member class template of a plain class: its instances see the enclosing class's members
// (types for bases and members, in the template and in classes nested in it), as in a
// namespace (before: 262 "Not a class or struct name" and 20).
TEST(NestedDependentBases, MemberClassTemplatesOfPlainClassesSeeTheEnclosingClass) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(R"(extern "C" int printf(const char *, ...);
namespace hw {
struct Port {
  struct Base { int v; Base() : v(7) {} };
  typedef short Word;
  enum { width = 3 };
  template <class T> struct Reg : Base {
    Base b;
    Word w;
    struct Field : Base { T get() { return v + width; } };
    Field f;
    T read() { return v + b.v + w; }
    Reg() : w(width) {}
  };
};
}
int main() {
  hw::Port::Reg<int> r;
  printf("%d %d\n", r.read(), r.f.get());
  hw::Port::Reg<long>::Field f;
  printf("%ld\n", f.get());
  return 0;
}
)");
}

} // namespace
