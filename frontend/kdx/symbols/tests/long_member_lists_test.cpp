// Names looked up among many of their kind: the fields of a struct with many of them (through
// anonymous struct and union members too), virtual functions of a base that many classes
// override, namespaces that many using-directives nominate, and the bases of a long chain of
// derived classes. Each finds what a short list finds, with the same messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

// The tools a C run test needs: gcc's reference build, LLVM 14 and qemu-i386.
bool c_run_tools_installed() {
  // The exit status of `command -v` tells whether the shell finds the tool, and its output is
  // discarded. The first tool that is not found ends the search.
  for (const char *tool : {"gcc", "llvm-as-14", "llc-14", "qemu-i386"})
    if (std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) != 0)
      return false;
  return true;
}

// A struct of `count` plain fields followed by anonymous members and a last field.
std::string big_struct(int count) {
  std::string s = "struct big {\n";
  for (int i = 0; i < count; ++i)
    s += "  int f" + std::to_string(i) + ";\n";
  // The anonymous members nest two deep: `u0` and `c0` are one level down, `s0`, `s1`, `a1` and
  // `a2` two. `last` comes after them, so finding it means getting past both anonymous members.
  return s + "  union { int u0; struct { short s0, s1; }; char c0; };\n"
             "  struct { int a0; union { int a1; long a2; }; };\n"
             "  int last;\n};\ntypedef struct big big_t;\n";
}

TEST(LongMemberLists, FieldSelectionsOfAStructWithManyFieldsAndTheirMessages) {
  // Each function names one field that does not exist among valid ones from every depth. The first
  // goes through the typedef and a pointer, the second through the tag and a value, yet both
  // messages must call the struct "big".
  const std::string uses =
      "int use(big_t *p) { return p->f0 + p->u0 + p->s1 + p->a0 + p->a2 + p->last + p->nope; }\n"
      "int use2(struct big b) { return b.missing + b.c0; }\n";
  // Few fields are walked, many are indexed: the same messages.
  for (int count : {2, 40}) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.c"), big_struct(count) + uses);
    a_front_end_run run = run_front_end(dir, "-m --c99 --cpu=qk500 -n t.c");
    const std::string line = std::to_string(count + 7);
    // The whole error text is compared, so a valid selection that drew a message of its own would
    // fail the test too.
    EXPECT_EQ(run.err, "t.c(" + line + "):E0520136:Struct \"big\" has no field \"nope\"\n"
                       "t.c(" + std::to_string(count + 8) +
                       "):E0520136:Struct \"big\" has no field \"missing\"\n")
        << count << " fields";
    EXPECT_EQ(run.exit_code, 2) << count << " fields";
  }
}

TEST(LongMemberLists, ProgramSelectingFieldsOfAStructWithManyFieldsPrintsWhatGccBuildPrints) {
  if (!c_run_tools_installed())
    GTEST_SKIP() << "gcc, LLVM 14 or qemu-i386 is not installed";
  std::string program = "int printf(const char *, ...);\n" + big_struct(40);
  program += "struct big g;\nint main(void) {\n  big_t *p = &g;\n  long sum = 0;\n";
  // Field i gets 3i + 1, so no two plain fields hold the same value and a selection that lands on
  // a neighbour changes the result. `f39` gets 118.
  for (int i = 0; i < 40; ++i)
    program += "  p->f" + std::to_string(i) + " = " + std::to_string(i * 3 + 1) + ";\n";
  // `u0` has to be cleared before `s0` and `s1` are set, because they share its storage; the other
  // order would wipe the 5 and the 6. The selections alternate between the object and the pointer.
  program += "  g.u0 = 0; p->s0 = 5; g.s1 = 6; p->a0 = 7; g.a2 = 8; p->last = 9;\n";
  // The fields are read in the reverse of the order they were written. Multiplying by 7 at each
  // step makes the sum depend on which field came when, and the remainder keeps it near a million,
  // so the product stays within a 32-bit long.
  for (int i = 39; i >= 0; --i)
    program += "  sum = sum * 7 % 1000003 + g.f" + std::to_string(i) + ";\n";
  program += "  printf(\"%ld %d %d %d %ld %d %d\\n\", sum, g.s0, p->s1, g.a0, p->a2, g.last, "
             "(int)sizeof g);\n  return p->f39 % 50;\n}\n";
  a_scratch_folder dir(program);
  write_file_text(dir.file("p.c"), program);
  int expected_status = 0, status = 0;
  std::string expected = compile_and_run(
      dir, "--reference '" + qk_bin_dir() + "' '" + dir.file("p.c") + "' '" + dir.file("ref") + "'",
      &expected_status);
  // The reference run is checked before the second build: without a good reference there is
  // nothing to compare with, so the test stops here.
  ASSERT_EQ(read_file_text(dir.file("run.err")), "") << "the reference build failed";
  std::string ours = compile_and_run(
      dir, "'" + qk_bin_dir() + "' '" + dir.file("p.c") + "' '" + dir.file("ours") + "'", &status);
  EXPECT_EQ(ours, expected) << read_file_text(dir.file("run.err"));
  // The status carries a field value as well: `f39` is 118, and 118 % 50 gives 18.
  EXPECT_EQ(status, expected_status);
}

// A polymorphic base, `count` functions and `count` classes overriding its virtual function,
// then classes that hide, silence, make static or change the result of the base's functions.
std::string many_overriders(int count) {
  std::string s = "struct B { virtual int g(int); virtual B *self(); virtual ~B(); };\n";
  for (int i = 0; i < count; ++i)
    s += "int helper" + std::to_string(i) + "(int a) { return a + " + std::to_string(i) + "; }\n";
  for (int i = 0; i < count; ++i)
    s += "struct D" + std::to_string(i) + " : B { int g(int); };\n";
  // `U` and `C` are the silent counterparts: the using-declaration keeps `B::g` visible beside
  // `g(long)`, and `D1 *` is a covariant result because `D1` derives from `B`.
  return s + "struct H : B { int g(long); };\n"
             "struct U : B { using B::g; int g(long); };\n"
             "struct S : B { static int g(int); };\n"
             "struct R : B { int *self(); };\n"
             "struct C : B { D1 *self(); };\n";
}

TEST(LongMemberLists, OverridersOfOneBaseHaveTheMessagesOfAClassAlone) {
  for (int count : {2, 60}) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), many_overriders(count));
    a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
    // The line of `H`: 6 for two overriders, 122 for sixty. `S` follows two lines later and `R`
    // three; the lines of `U` and `C` must not appear in the messages.
    const int h = 2 * count + 2;
    EXPECT_EQ(run.err,
              "t.cpp(" + std::to_string(h) + "):W0520997:Function \"B::g(int)\" is hidden by "
              "\"H::g\" -- virtual function override intended?\n"
              "t.cpp(" + std::to_string(h + 2) + "):E0520314:Only nonstatic member functions may "
              "be virtual\n"
              "t.cpp(" + std::to_string(h + 3) + "):E0520317:Return type is not identical to nor "
              "covariant with return type \"B *\" of overridden virtual function \"B::self\"\n")
        << count << " classes";
    EXPECT_EQ(run.exit_code, 2) << count << " classes";
  }
}

TEST(LongMemberLists, ProgramCallingManyOverridersPrintsWhatGppBuildPrints) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // `M::g(long)` hides the base function without overriding it. A call through `B &` thus still
  // reaches `B::g` and gives 3 for 3, while `m.g(3L)` gives 300.
  std::string program = "extern \"C\" int printf(const char *, ...);\n"
                        "struct B { virtual int g(int a) { return a; } virtual ~B() {} };\n"
                        "struct M : B { int g(long a) { return (int)a * 100; } };\n";
  const int count = 40;
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    // For argument a, `Di::g` returns a * i + i. Called below with i + 2 it yields i * (i + 3),
    // for example 10 for `D2`, so a call dispatched to another class's override changes the total.
    program += "int helper" + n + "(int a) { return a * " + n + "; }\n"
               "struct D" + n + " : B { int g(int a) { return helper" + n + "(a) + " + n + "; } };\n";
  }
  program += "int main() {\n  long total = 0;\n";
  // The call goes through a reference to the base, so the override is chosen by the object's
  // dynamic type. The multiplier 31 makes the order of the results count, and the remainder bounds
  // the total.
  for (int i = 0; i < count; ++i)
    program += "  { D" + std::to_string(i) + " d; B &b = d; total = total * 31 % 1000003 + b.g(" +
               std::to_string(i + 2) + "); }\n";
  program += "  M m; B &bm = m;\n  printf(\"%ld %d %d\\n\", total, bm.g(3), m.g(3L));\n"
             "  return 0;\n}\n";
  expect_cpp_program_runs_as_gpp(program, "", "many overriders");
}

// `count` namespaces, each nominated at file scope, and one more nominating two of them.
std::string many_directives(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    s += "namespace n" + n + " { int v" + n + " = " + n + "; int shared; }\nusing namespace n" + n +
         ";\n";
  }
  // `n1` and `n2` are now reached both directly and through `outer`. Their `v1` and `v2` must stay
  // unambiguous, since both ways lead to the same variable.
  return s + "namespace outer { using namespace n1; using namespace n2; int own = 5; }\n"
             "using namespace outer;\n";
}

TEST(LongMemberLists, NamesThroughManyUsingDirectivesHaveTheMessagesOfFewDirectives) {
  // Unqualified `shared` is ambiguous because every `n` namespace declares its own. `n0::shared`
  // looks in `n0` alone and draws no message.
  const std::string uses = "int f() { return v0 + v1 + own + shared; }\n"
                           "int g() { return n0::shared + undefined_name; }\n";
  for (int count : {3, 60}) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), many_directives(count) + uses);
    a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
    const int f = 2 * count + 3;
    // One ambiguous use gives one message, whether 3 or 60 namespaces declare the name. The lines
    // are 9 and 10, or 123 and 124.
    EXPECT_EQ(run.err, "t.cpp(" + std::to_string(f) + "):E0520266:\"shared\" is ambiguous\n"
                       "t.cpp(" + std::to_string(f + 1) +
                       "):E0520020:Identifier \"undefined_name\" is undefined\n")
        << count << " directives";
    EXPECT_EQ(run.exit_code, 2) << count << " directives";
  }
}

TEST(LongMemberLists, ProgramNamingThroughManyUsingDirectivesPrintsWhatGppBuildPrints) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  const int count = 40;
  std::string program = "extern \"C\" int printf(const char *, ...);\n" + many_directives(count);
  // `n7` is nominated again inside `main`, which must not make `v7` ambiguous. The total starts
  // from `own`, 5, and goes on 25, 126, 632 as `v0`, `v1` and `v2` are folded in.
  program += "int main() {\n  using namespace n7;\n  long total = own;\n";
  for (int i = 0; i < count; ++i)
    program += "  total = total * 5 % 1000003 + v" + std::to_string(i) + ";\n";
  // `shared` has to be qualified here, as the plain name would be ambiguous. The second number
  // printed is 3 + 1 = 4.
  program += "  n4::shared = 3;\n  printf(\"%ld %d\\n\", total, n4::shared + n1::v1);\n"
             "  return 0;\n}\n";
  expect_cpp_program_runs_as_gpp(program, "", "many using-directives");
}

// A chain of `depth` classes on a base that is there twice (through B1 and B2), and a class
// holding that base both virtually and not.
std::string derivation_chain(int depth) {
  std::string s = "struct A { int a; };\nstruct B1 : A { int b1; };\nstruct B2 : A { int b2; };\n"
                  "struct V1 : virtual A { int v1; };\nstruct C0 : B1, B2 { int c0; };\n";
  for (int i = 1; i < depth; ++i)
    s += "struct C" + std::to_string(i) + " : C" + std::to_string(i - 1) + " { int c" +
         std::to_string(i) + "; };\n";
  const std::string last = "C" + std::to_string(depth - 1);
  // `b1` and `c0` occur once and are found from the far end of the chain, while `a` is ambiguous.
  // `M` adds a virtual `A` through `V1` to the two plain ones, so both the conversion to `A *` and
  // `m.a` have three candidates.
  return s + "int f(" + last + " &c) { return c.a + c.b1 + c.c0; }\n"
             "struct M : V1, " + last + " {};\n"
             "A *g(M *m) { return m; }\nint h(M &m) { return m.v1 + m.c" +
             std::to_string(depth - 1) + " + m.a; }\n";
}

TEST(LongMemberLists, BasesAtTheEndOfALongDerivationChainHaveTheMessagesOfAShortOne) {
  for (int depth : {2, 60}) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), derivation_chain(depth));
    a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
    // The line of `f`: 7 for a depth of 2, 65 for 60. The definition of `M` on the next line is
    // valid and must draw no message.
    const int f = depth + 5;
    EXPECT_EQ(run.err, "t.cpp(" + std::to_string(f) + "):E0520266:\"A::a\" is ambiguous\n"
                       "t.cpp(" + std::to_string(f + 2) + "):E0520286:Base class \"A\" is ambiguous\n"
                       "t.cpp(" + std::to_string(f + 3) + "):E0520266:\"A::a\" is ambiguous\n")
        << depth << " classes";
    EXPECT_EQ(run.exit_code, 2) << depth << " classes";
  }
}

TEST(LongMemberLists, ProgramUsingTheBasesOfALongDerivationChainPrintsWhatGppBuildPrints) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  const int depth = 40;
  // `Y` is the second base, so converting to `Y *` has to adjust the pointer, and a virtual call
  // through it has to get back to the whole object. `C0::k` overrides the functions of both bases.
  std::string program = "extern \"C\" int printf(const char *, ...);\n"
                        "struct X { int x; virtual int k() { return x; } };\n"
                        "struct Y { int y; virtual int k() { return y * 10; } };\n"
                        "struct C0 : X, Y { int c0; int k() { return c0 * 100; } };\n";
  for (int i = 1; i < depth; ++i) {
    const std::string n = std::to_string(i);
    program += "struct C" + n + " : C" + std::to_string(i - 1) + " { int c" + n + "; };\n";
  }
  const std::string last = "C" + std::to_string(depth - 1);
  program += "int main() {\n  " + last + " c;\n  c.x = 1; c.y = 2; c.c0 = 3;\n";
  for (int i = 1; i < depth; ++i)
    program += "  c.c" + std::to_string(i) + " = " + std::to_string(i * 7) + ";\n";
  // The depth must exceed 20 for `C20` to exist. The values printed are 2, 1, 300, 140 and 3:
  // `y->k()` reaches `C0::k`, which returns 3 * 100, and `c20` holds 20 * 7. `main` returns 273 %
  // 100 = 73.
  program += "  Y *y = &c; X *x = &c; C20 *mid = &c;\n"
             "  printf(\"%d %d %d %d %d\\n\", y->y, x->x, y->k(), mid->c20, mid->c0);\n"
             "  return c.c" + std::to_string(depth - 1) + " % 100;\n}\n";
  expect_cpp_program_runs_as_gpp(program, "", "a long derivation chain");
}

// A chain of 30 classes with a private step (C10) and a protected one (C20): members named
// through the last class, below and above the steps, from outside and from members of the
// classes at the steps.
TEST(LongMemberLists, MembersNamedThroughALongChainWithRestrictedStepsGetTheirAccessMessages) {
  std::string source = "struct C0 { int m0; protected: int p0; };\n";
  // Class i stands on line i + 1, which gives the "declared at" lines expected below. Steps
  // without a keyword are public, the default for a struct.
  for (int i = 1; i < 30; ++i) {
    const std::string n = std::to_string(i);
    source += "struct C" + n + " : " + (i == 10 ? "private " : i == 20 ? "protected " : "") + "C" +
              std::to_string(i - 1) + " { int m" + n + ";" +
              (i == 10 ? " int in10() { return m0 + p0; }" : i == 21 ? " int in21() { return m15 + p0 + m0; }" : "") +
              " };\n";
  }
  source += "int f(C29 &c) { return c.m25 + c.m15 + c.m5 + c.p0; }\n"
            "int g(C9 &c) { return c.m0 + c.p0; }\n"
            "C0 *h(C29 *c) { return c; }\n";
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), source);
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
  EXPECT_EQ(run.err, "t.cpp(22):E0520265:Member \"C0::p0\" (declared at line 1) is inaccessible\n"
                     "t.cpp(22):E0520265:Member \"C0::m0\" (declared at line 1) is inaccessible\n"
                     "t.cpp(31):E0520265:Member \"C15::m15\" (declared at line 16) is inaccessible\n"
                     "t.cpp(31):E0520265:Member \"C5::m5\" (declared at line 6) is inaccessible\n"
                     "t.cpp(31):E0520265:Member \"C0::p0\" (declared at line 1) is inaccessible\n"
                     "t.cpp(32):E0520265:Member \"C0::p0\" (declared at line 1) is inaccessible\n"
                     "t.cpp(33):E0520269:Conversion to inaccessible base class \"C0\" is not allowed\n");
  EXPECT_EQ(run.exit_code, 2);
}

} // namespace
