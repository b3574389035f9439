// Classes nothing needs are taken off their scopes' lists at the end of the unit and lose
// their members and variant words: the programs that declare them still run as gcc's (or
// g++'s) builds through bitcode and through C text, and the debug information and the browse
// file of the unit still describe them.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Unused structs and unions (one with a typedef, one nested in another, one only named by
// an unused static routine), beside structs the program does use.
const char *const unneeded_c_structs_program =
    "int printf(const char *, ...);\n"
    "struct Unused { int a; double b; struct Unused *next; };\n"
    "typedef struct { char c[3]; long l; } UnusedTypedef;\n"
    "struct OuterUnused { struct InnerUnused { int x; } in; int y; };\n"
    "union UnusedWord { int i; unsigned char b[4]; };\n"
    "struct OnlyInDeadCode { int k; };\n"
    "static int dead(void) { struct OnlyInDeadCode d = { 3 }; return d.k; }\n"
    "struct Used { int a, b; };\n"
    "struct Pair { struct Used first; int n; };\n"
    "static struct Pair pair = { { 1, 2 }, 3 };\n"
    "int main(void) {\n"
    "  struct Used u = { 4, 5 };\n"
    "  printf(\"%d %d %d %d\\n\", u.a + u.b, pair.first.b, pair.n, (int)sizeof(struct Pair));\n"
    "  return 0;\n"
    "}\n";

// Unused classes with members, a nested class of an unused class, an unused member class of a
// used class, class template instances only an unused static routine makes, an unused class
// template instance named by a typedef, beside classes the program uses.
const char *const unneeded_cxx_classes_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "class Unused {\n"
    "  int hidden;\n"
    "public:\n"
    "  struct Nested { int z; double w; int get() const { return z; } };\n"
    "  static int count;\n"
    "  enum Kind { one, two };\n"
    "  Unused() : hidden(1) {}\n"
    "  int value() const { return hidden; }\n"
    "  Nested nested;\n"
    "};\n"
    "template <class T> struct Box { T v; T get() const { return v; } static int made; };\n"
    "template <class T> int Box<T>::made = 0;\n"
    "typedef Box<double> UnusedBox;\n"
    "static long dead() { Box<long> b; b.v = 7; Box<char> c; c.v = 1; return b.get() + c.v; }\n"
    "struct Holder {\n"
    "  struct UnusedMember { int q; int twice() const { return 2 * q; } };\n"
    "  struct UsedMember { int y; };\n"
    "  UsedMember u;\n"
    "  int get() const { return u.y; }\n"
    "};\n"
    "struct Base { int b; virtual int kind() const { return 1; } virtual ~Base() {} };\n"
    "struct Derived : Base { int kind() const { return 2; } };\n"
    "struct UnusedDerived : Base { int extra; int kind() const { return 3; } };\n"
    "int main() {\n"
    "  Holder h;\n"
    "  h.u.y = 6;\n"
    "  Box<int> bi;\n"
    "  bi.v = 8;\n"
    "  Derived d;\n"
    "  Base *p = &d;\n"
    "  printf(\"%d %d %d %d\\n\", h.get(), bi.get(), p->kind(), (int)sizeof(Holder));\n"
    "  return 0;\n"
    "}\n";

// Runs a conformance script on dir's p.c with qkfront's words after the work folder: its
// standard output, the exit status in *status.
std::string run_c_script(const a_scratch_folder &dir, const std::string &script, const std::string &options,
                         const std::string &tag, const std::string &words, int *status) {
  std::string cmd = "'" + std::string(QK_SOURCE_DIR) + "/conformance/" + script + "' " + options + " '" +
                    qk_bin_dir() + "' '" + dir.file("p.c") + "' '" + dir.file(tag) + "' " + words + " >'" +
                    dir.file(tag + ".out") + "' 2>'" + dir.file(tag + ".err") + "'";
  int raw = std::system(cmd.c_str());
  *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return read_file_text(dir.file(tag + ".out"));
}

bool c_run_tools_installed() {
  return std::system("command -v llc-14 >/dev/null 2>&1 && command -v qemu-i386 >/dev/null 2>&1") == 0;
}

TEST(UnneededClassRuns, CProgramsWithUnusedStructsRunAsGccBuildsOnBothRoutes) {
  if (!c_run_tools_installed())
    GTEST_SKIP() << "llc-14 or qemu-i386 missing";
  a_scratch_folder dir;
  write_file_text(dir.file("p.c"), unneeded_c_structs_program);
  int expected_status = 0, status = 0;
  std::string expected = run_c_script(dir, "compile_and_run.sh", "--reference", "ref", "", &expected_status);
  ASSERT_EQ(read_file_text(dir.file("ref.err")), "") << "gcc's build failed";
  struct a_route {
    const char *script;
    const char *tag;
    std::string words;
  } routes[] = {
      {"compile_and_run.sh", "bc", ""},
      {"compile_and_run.sh", "bcg", "--debug '" + dir.file("p.db1") + "'"},
      {"compile_and_run.sh", "bcn", "--navigation='" + dir.file("p.nav") + "'"},
      {"ctext_run.sh", "ct", ""},
  };
  for (const a_route &r : routes) {
    EXPECT_EQ(run_c_script(dir, r.script, "", r.tag, r.words, &status), expected)
        << r.tag << "\n" << read_file_text(dir.file(std::string(r.tag) + ".err"));
    EXPECT_EQ(status, expected_status) << r.tag;
  }
  std::string dump_file = dir.file("dump.txt");
  ASSERT_EQ(std::system(("llvm-dwarfdump-14 --debug-info '" + dir.file("p.db1") + "' >'" + dump_file + "' 2>&1").c_str()),
            0);
  std::string dump = read_file_text(dump_file);
  for (const char *name : {"\"Used\"", "\"Pair\"", "\"OnlyInDeadCode\""})
    EXPECT_NE(dump.find(name), std::string::npos) << name << "\n" << dump;
  EXPECT_NE(read_file_text(dir.file("p.nav")), "");
}

TEST(UnneededClassRuns, CxxProgramsWithUnusedClassesAndInstancesRunAsGppBuildsOnBothRoutes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(unneeded_cxx_classes_program, "", "bitcode");
  expect_cpp_c_text_runs_as_gpp(unneeded_cxx_classes_program, "", "C text");
  expect_cpp_c_text_runs_as_gpp(unneeded_cxx_classes_program, " --exceptions", "C text with exceptions");
}

// The debug information and the browse file of the same unit are those of a run that removes
// nothing, byte for byte, and llvm-dwarfdump-14 reads the classes of both kinds in them.
TEST(UnneededClassRuns, CxxDebugInformationAndBrowseFileOfUnusedClassesAreThoseOfARunKeepingThem) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), unneeded_cxx_classes_program);
  const std::string expected_err = "t.cpp(15):W0520177:Function \"dead\" was declared but never referenced\n";
  for (const char *run_kind : {"r", "k"}) {
    std::string words = std::string("-n --little_endian --cpu=qk500 --debug ") + run_kind + ".db1 --navigation=" +
                        run_kind + ".nav --navigation_kind=class,var_public " +
                        (*run_kind == 'k' ? "--no_remove_unneeded_entities " : "") + "t.cpp";
    a_front_end_run run = run_front_end(dir, words);
    EXPECT_EQ(run.err, expected_err) << run_kind;
    EXPECT_EQ(run.exit_code, 1) << run_kind;
  }
  std::string removed = read_file_text(dir.file("r.db1")), kept = read_file_text(dir.file("k.db1"));
  ASSERT_NE(removed, "");
  EXPECT_TRUE(removed == kept) << "the debug information differs";
  std::string nav = read_file_text(dir.file("r.nav"));
  EXPECT_NE(nav.find("Unused"), std::string::npos) << nav;
  EXPECT_NE(nav.find("Holder"), std::string::npos) << nav;
  EXPECT_EQ(nav, read_file_text(dir.file("k.nav")));
  std::string dump_file = dir.file("dump.txt");
  ASSERT_EQ(std::system(("llvm-dwarfdump-14 --debug-info '" + dir.file("r.db1") + "' >'" + dump_file + "' 2>&1").c_str()),
            0);
  std::string dump = read_file_text(dump_file);
  for (const char *name : {"\"Unused\"", "\"Nested\"", "\"UnusedMember\"", "\"Holder\"", "\"UsedMember\""})
    EXPECT_NE(dump.find(name), std::string::npos) << name << "\n" << dump;
}

// The development-environment file names the base classes of every class as a run that
// removes nothing does: of an unused derived class, and of one only pointed to.
std::string base_classes_of(const std::string &ide, const std::string &name) {
  std::string::size_type at = ide.find("\nT \"" + name + "\" ");
  if (at == std::string::npos)
    return "no entity";
  std::string line = ide.substr(at + 1, ide.find('\n', at + 1) - at - 1);
  std::string::size_type bases = line.find(" SC");
  return bases == std::string::npos ? "" : line.substr(bases);
}

TEST(UnneededClassRuns, DevelopmentInformationNamesTheBaseClassesOfRemovedClasses) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), std::string(unneeded_cxx_classes_program) +
                                         "struct PointedTo : Base { int p; };\nPointedTo *pointed;\n");
  std::string files[2];
  for (int keep = 0; keep < 2; ++keep) {
    a_front_end_run run = run_front_end(
        dir, std::string("--cpu=qk500 -n --desk_bay_info=t.ide ") + (keep ? "--no_remove_unneeded_entities " : "") +
                 "t.cpp");
    EXPECT_EQ(run.exit_code, 1) << run.err;
    files[keep] = read_file_text(dir.file("t.ide"));
  }
  for (const char *name : {"UnusedDerived", "PointedTo", "Derived"}) {
    std::string bases = base_classes_of(files[1], name);
    EXPECT_EQ(bases.rfind(" SC1:!", 0), 0u) << name << ": " << bases;
    EXPECT_EQ(base_classes_of(files[0], name), bases) << name;
  }
}

// A class that only a kept function instance's template arguments name stays in the unit
// (as a declaration): the instance's external name spells it.
TEST(UnneededClassRuns, AClassOnlyATemplateArgumentOfAKeptInstanceNamesStaysDeclared) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), "int p;\n"
                                     "template <class T> int f() { return T::x * p; }\n"
                                     "struct S { static const int x = 2; };\n"
                                     "struct Gone { int g; };\n"
                                     "int k = f<S>();\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 --gen_c_file_name t.int.c t.cpp");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string text = read_file_text(dir.file("t.int.c"));
  EXPECT_NE(text.find("struct S;"), std::string::npos) << text;
  EXPECT_EQ(text.find("Gone"), std::string::npos) << text;
}

} // namespace
