// A function template's instance declared through a typedef of its function type: a friend
// ("friend F f<>;"), an explicit specialization ("template <> F f<int>;") and an explicit
// instantiation ("template F f<int>;") name the instance as the written parameter list would;
// a member or variable named by a template-id is still refused with 891.
#include <gtest/gtest.h>

#include <string>

#include "cpp_snippet_cases.h"

namespace {

// Holds no file or line, so that one text serves errors at different places; typedef_instance_at
// puts the position in front.
const char *const typedef_instance_891 =
    "E0520891:An explicit template argument list is not allowed on this declaration\n";

std::string typedef_instance_at(int line, const char *message) {
  // std::to_string makes the first sum a std::string, and the later + operators append to it; two
  // plain literals could not be added.
  return "t.cpp(" + std::to_string(line) + "):" + message;
}

TEST(TypedefDeclaredInstance, FriendsSpecializationsAndInstantiationsAreAccepted) {
  const char *const head = "typedef void F(int);\ntemplate <class T> void f(T) {}\n";
  // Pairs of a description and the text that follows head. The rows with <> need the arguments
  // deduced from the typedef's function type, those with <int> have them written.
  const std::string rows[][2] = {
      {"a friend with deduced arguments", "struct A { friend F f<>; };\n"},
      {"a friend with written arguments", "struct A { friend F f<int>; };\n"},
      {"a friend through a class instance's member typedef",
       "template <class T> struct B { typedef void G(T); };\nstruct A { friend B<int>::G f<>; };\n"},
      {"a friend in a class template",
       "template <class T> struct C { typedef void G(T); friend G f<>; };\nC<int> c;\n"},
      {"a friend naming a namespace's template",
       "namespace N { template <class T> void g(T) {} }\nstruct A { friend F N::g<int>; };\n"},
      {"an explicit specialization", "template <> F f<int>;\n"},
      {"an explicit specialization with deduced arguments", "template <> F f<>;\n"},
      {"an explicit specialization in a namespace",
       "namespace N { template <class T> void g(T) {}\ntemplate <> F g<int>; }\n"},
      {"an explicit instantiation", "template F f<int>;\n"},
      {"an extern explicit instantiation", "extern template F f<int>;\n"},
  };
  for (const auto &row : rows) {
    // Needs a name of its own: the case below keeps just a char pointer into it, and a temporary
    // would be gone before the case is run.
    const std::string source = std::string(head) + row[1];
    const a_cpp_snippet_case c = {row[0].c_str(), "--cpu=qk500 --instantiate=used", source.c_str(),
                                  "", 0, 1};
    // One case at a time, while the strings of this pass of the loop still exist.
    run_cpp_snippet_cases(&c, 1);
  }
}

TEST(TypedefDeclaredInstance, OtherTemplateIdNamesAreStillRefused) {
  // Both strings must outlive the run at the end of the test, because the table stores their
  // c_str() pointers.
  const std::string three = typedef_instance_at(3, typedef_instance_891);
  const std::string in_instance = three + "          Instantiation of class \"C<int>\" at line 4\n";
  // The first three rows fail on the form of the declaration and give 891. The last has an
  // acceptable form but the wrong type: F is void(int) while f<char> is void(char), so it gives
  // 493 instead.
  const a_cpp_snippet_case cases[] = {
      {"a member that is no friend", "--cpu=qk500",
       "typedef void F(int);\ntemplate <class T> void f(T);\nstruct A { F f<int>; };\n",
       three.c_str(), 2, 0},
      {"a friend whose type is no function type", "--cpu=qk500",
       "typedef void (*P)(int);\ntemplate <class T> void f(T);\nstruct A { friend P f<int>; };\n",
       three.c_str(), 2, 0},
      {"a friend whose function type is a dependent name", "--cpu=qk500 --instantiate=used",
       "template <class T> struct B { typedef void G(T); };\ntemplate <class T> void f(T);\n"
       "template <class T> struct C { friend typename B<T>::G f<>; };\nC<int> c;\n",
       in_instance.c_str(), 2, 0},
      {"a specialization whose arguments give another type", "--cpu=qk500",
       "typedef void F(int);\ntemplate <class T> void f(T);\ntemplate <> F f<char>;\n",
       "t.cpp(3):E0520493:No instance of function template \"f\" matches the specified type\n", 2,
       0},
  };
  run_cpp_snippet_cases(cases, sizeof cases / sizeof *cases);
}

// The friend declared through the typedef befriends the instance: its body may use the
// class's private member, which the same body may not without the friend.
TEST(TypedefDeclaredInstance, FriendThroughTypedefGivesTheInstanceAccess) {
  // F is int(int), so f<> in the class befriends f<int>, the instance that f(1) in g calls. The
  // friend is declared before the body of f is seen.
  const char *const befriended =
      "typedef int F(int);\ntemplate <class T> int f(T);\n"
      "class A { friend F f<>; int p; };\n"
      "template <class T> int f(T v) { A a; a.p = v; return a.p; }\nint g() { return f(1); }\n";
  // Differs from the source above in the missing friend alone, and keeps the same line layout:
  // class at 3, body at 4, call at 5.
  const char *const not_befriended =
      "typedef int F(int);\ntemplate <class T> int f(T);\n"
      "class A { int p; };\n"
      "template <class T> int f(T v) { A a; a.p = v; return a.p; }\nint g() { return f(1); }\n";
  // Once for each of the two uses.
  const std::string one_use =
      "t.cpp(4):E0520265:Member \"A::p\" (declared at line 3) is inaccessible\n"
      "          Instantiation of function \"f<int>(int)\" at line 5\n";
  // The body touches the private member twice, in a.p = v and in return a.p, and both report the
  // same line with the same context.
  const std::string inaccessible = one_use + one_use;
  const a_cpp_snippet_case cases[] = {
      {"befriended through the typedef", "--cpu=qk500 --instantiate=used", befriended, "", 0, 1},
      {"without the friend", "--cpu=qk500 --instantiate=used", not_befriended, inaccessible.c_str(), 2, 0},
  };
  run_cpp_snippet_cases(cases, sizeof cases / sizeof *cases);
}

// Checks by running that the typedef forms pick the right instances. f(3) uses the specialization
// and prints "special 3"; f('A') has T as char and prints "primary 65". N::twice(21L) gives 42,
// and peek(0) reads the private 42 of Box as its friend, so the last line is "42 42".
TEST(TypedefDeclaredInstance, ProgramRunsAsGpp) {
  // Without the tools the test is skipped, not failed.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  expect_cpp_program_runs_as_gpp(
      "extern \"C\" int printf(const char *, ...);\n"
      "typedef int F(int);\n"
      "template <class T> int f(T v) { return printf(\"primary %d\\n\", (int)v); }\n"
      "template <> F f<int>;\n"
      "template <> int f<int>(int v) { return printf(\"special %d\\n\", v); }\n"
      "namespace N { template <class T> T twice(T v) { return v + v; }\n"
      "typedef long L(long);\ntemplate L twice<long>; }\n"
      "template <class T> int peek(T);\n"
      "class Box { friend F peek<>; int secret; public: Box() : secret(42) {} };\n"
      "template <class T> int peek(T) { Box b; return b.secret; }\n"
      "int main() { f(3); f('A'); printf(\"%ld %d\\n\", N::twice(21L), peek(0)); return 0; }\n");
}

} // namespace
