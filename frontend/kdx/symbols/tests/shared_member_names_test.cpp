// Member lookup in classes that share their member names with many others (class templates,
// their instances, derived classes, using-declarations, anonymous unions, dependent bases):
// each lookup finds its own class's member, and the messages are those of a class alone.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// The text with each "@" replaced by n.
std::string numbered(const std::string &text, int n) {
  std::string out;
  for (char c : text)
    out += c == '@' ? std::to_string(n) : std::string(1, c);
  return out;
}

// Groups of classes whose members are all named "value", "get" and "box" ("@" stands for
// the group's number).
std::string shared_names_header(int groups) {
  const std::string group =
      "template <class T> struct B@ { T value; T get() const { return value + @; } };\n"
      "template <class T> struct W@ { B@<T> box; T value; T get() const { return box.get() * 2 + value; } };\n"
      "struct D@ : B@<int> { int value; int get() const { return B@<int>::get() + value; } };\n"
      "struct U@ : B@<int> { using B@<int>::get; int get(int k) const { return get() * k; } };\n"
      "struct A@ { union { int value; char c; }; int get() const { return value; } };\n"
      "template <class T> struct T@ : B@<T> { T twice() const { return this->value * 2; } };\n";
  std::string h;
  for (int i = 0; i < groups; ++i)
    h += numbered(group, i);
  return h;
}

TEST(SharedMemberNames, MessagesAreThoseOfEachClassAlone) {
  const char *source = "#include \"shared.h\"\n"
                       "struct X : B3<int>, W3<int> {};\n"
                       "int f(X &x) { return x.value; }\n"
                       "struct E {};\n"
                       "int g(E &e) { return e.get(); }\n"
                       "template <class T> struct Q : B5<T> { T f() const { return value; } };\n"
                       "int h() { Q<int> q; return q.f(); }\n"
                       "struct V : E { using E::value; };\n"
                       "int k(U7 &u) { return u.get(3) + u.get() + u.B7<int>::get(); }\n"
                       "struct Y : D2, A2 {};\n"
                       "int m(Y &y) { return y.get(); }\n";
  const std::string expected =
      "t.cpp(3):E0520266:\"B3<int>::value\" is ambiguous\n"
      "t.cpp(5):E0520136:Class \"E\" has no field \"get\"\n"
      "t.cpp(8):E0520135:Class \"E\" has no member \"value\"\n"
      "t.cpp(11):E0520266:\"D2::get\" is ambiguous\n"
      "t.cpp(6):E0520020:Identifier \"value\" is undefined\n"
      "          Instantiation of function \"Q<int>::f() const\" at line 7\n";
  // One group alone, and many sharing the names; in the strict, Microsoft and cfront modes.
  for (int groups : {8, 40})
    for (const char *mode : {"", "--microsoft ", "--cfront_3.0 "}) {
      a_scratch_folder dir;
      write_file_text(dir.file("shared.h"), shared_names_header(groups));
      write_file_text(dir.file("t.cpp"), source);
      a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 ") + mode + "-n t.cpp");
      EXPECT_EQ(run.err, expected) << groups << " groups " << mode;
      EXPECT_EQ(run.exit_code, 2) << groups << " groups " << mode;
    }
}

// The members are declared while others of their names are looked up: instances made one by
// one, members of classes still being defined, overload sets formed from a first function.
TEST(SharedMemberNames, ProgramPrintsWhatGppBuildPrints) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  std::string program = "extern \"C\" int printf(const char *, ...);\n" + shared_names_header(30);
  program += "struct Late { int value; int get() const { return value; } "
             "int get(int k) const { return value * k + get(); } "
             "int sum() const { return get(2) + value; } };\n"
             "int main() {\n  long total = 0;\n";
  const std::string uses =
      "  { W@<int> w; w.box.value = @; w.value = 1; D@ d; d.B@<int>::value = 2; d.value = 3;\n"
      "    U@ u; u.value = 4; A@ a; a.value = 5; T@<long> t; t.value = 6;\n"
      "    W@<char> c; c.box.value = 1; c.value = 2;\n"
      "    total = total * 3 + w.get() + d.get() + u.get(2) + a.get() + t.twice() + c.get();\n"
      "    printf(\"%d %d %d %d %ld %d\\n\", w.get(), d.get(), u.get(2), a.get(), t.twice(), (int)c.get()); }\n";
  for (int i = 0; i < 30; i += 3)
    program += numbered(uses, i);
  program += "  Late late; late.value = 7;\n"
             "  printf(\"%ld %d\\n\", total, late.sum());\n  return 0;\n}\n";
  expect_cpp_program_runs_as_gpp(program, "", "shared member names");
}

} // namespace
