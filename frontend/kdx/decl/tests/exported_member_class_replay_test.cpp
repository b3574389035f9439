// Exported class templates whose member class or member class template only the exporting
// source defines, named by nothing but an exported function template's definition from that
// source: the instance's member class is needed while that definition is read here, after
// the unit's own declarations, and the source is compiled then for the template's members.
// Needed while the unit's own declarations are read, it is incomplete there (70).

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "error.h"
#include "fe_run.h"

namespace {

const char header[] = "extern \"C\" int printf(const char *, ...);\n"
                      "export template <class T> struct C { struct In; };\n"
                      "export template <class T> struct D { template <class U> struct M; };\n"
                      "export template <class T> int use(T x);\n";

const char definitions[] =
    "template <class T> struct C<T>::In { T v; int f() const { return (int)v * 2; } };\n"
    "template <class T> template <class U> struct D<T>::M { U u; int g() const { return (int)u + "
    "(int)sizeof(T); } };\n"
    "export template <class T> int use(T x) {\n"
    "  typename C<T>::In i; i.v = x;\n"
    "  typename D<T>::template M<char> m; m.u = 1;\n"
    "  return i.f() * 100 + m.g();\n"
    "}\n";

const char main_source[] =
    "int main() { printf(\"%d %d\\n\", use(5), use((short)3)); return 0; }\n";

// The header and the exporting source `defs` (in tdir) compiled with "--export": tdir/lib.et,
// which the using compilation reads.
void compile_exporting_source(const a_scratch_folder &dir, const std::string &head,
                              const std::string &defs) {
  ASSERT_EQ(std::system(("mkdir -p '" + dir.file("tdir") + "'").c_str()), 0);
  write_file_text(dir.file("q.h"), head);
  write_file_text(dir.file("tdir/lib.cpp"), "#include \"../q.h\"\n" + defs);
  std::string cmd =
      "cd '" + dir.file("tdir") + "' && '" + qk_bin_dir() +
      "/qkfront' -n --cif --cpu=qk500 --little_endian --init_data l.int --blk l.blk "
      "--filename l.fnm --obj_full_path l.obj --src_full_path lib.cpp -o l.bc --export "
      "--instantiate=used lib.cpp >'" +
      dir.file("l.err") + "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << read_file_text(dir.file("l.err"));
  ASSERT_NE(read_file_text(dir.file("tdir/lib.et")).find("tnm:"), std::string::npos);
}

// The exporting compilation of `defs` (with the header) in tdir, then `user` compiled against
// it and run: its output and exit status against g++'s build of the one-source program.
void expect_runs_as_gpp_builds_it(const std::string &head, const std::string &defs,
                                  const std::string &user, const std::string &expected_output) {
  a_scratch_folder dir;
  compile_exporting_source(dir, head, defs);
  if (::testing::Test::HasFatalFailure())
    return;
  write_file_text(dir.file("t.cpp"), "#include \"q.h\"\n" + user);
  write_file_text(dir.file("ref.cpp"), text_without_export(head) + text_without_export(defs) + user);
  int expected_status = -1, status = -1;
  std::string expected = cpp_compile_and_run(
      dir,
      "--reference '" + qk_bin_dir() + "' '" + dir.file("ref.cpp") + "' '" + dir.file("ref") + "'",
      &expected_status);
  ASSERT_EQ(read_file_text(dir.file("run.err")), "") << "the reference build failed";
  ASSERT_EQ(expected, expected_output);
  std::string ours = cpp_compile_and_run(
      dir,
      "'" + qk_bin_dir() + "' '" + dir.file("t.cpp") + "' '" + dir.file("ours") +
          "' --export --exported_template_file='" + dir.file("t.et") + "' --template_directory='" +
          dir.file("tdir") + "'",
      &status);
  EXPECT_EQ(ours, expected) << read_file_text(dir.file("run.err"));
  EXPECT_EQ(status, expected_status);
}

TEST(ExportedMemberClassesReplayed, AMemberClassOnlyTheOtherSourceDefinesRunsAsGppBuildsIt) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  expect_runs_as_gpp_builds_it(header, definitions, main_source, "1005 603\n");
}

// A member class or member class template that only the exporting source defines, needed
// complete while the unit itself is read (at file scope and in a function): the other source is
// compiled only after the unit's declarations, so each such declaration is 70 and the
// compilation fails cleanly, writing no bitcode.
TEST(ExportedMemberClassesReplayed, AMemberClassTheUnitsOwnDeclarationsNeedIsIncompleteThere) {
  const char members_only_header[] =
      "export template <class T> struct C { struct In; };\n"
      "export template <class T> struct D { template <class U> struct M; };\n";
  const char members_only_definitions[] =
      "template <class T> struct C<T>::In { T v; };\n"
      "template <class T> template <class U> struct D<T>::M { U u; };\n";
  a_scratch_folder dir;
  compile_exporting_source(dir, members_only_header, members_only_definitions);
  if (::testing::Test::HasFatalFailure())
    return;
  write_file_text(dir.file("t.cpp"),
                  "#include \"q.h\"\n"
                  "C<int>::In g;\n"
                  "D<int>::M<char> h;\n"
                  "int main() { C<int>::In x; D<short>::M<char> m; return x.v + m.u; }\n");
  a_front_end_run run =
      run_front_end(dir, "-n --cif --cpu=qk500 --little_endian --init_data t.int --blk t.blk "
                         "--filename t.fnm --obj_full_path t.obj --src_full_path t.cpp "
                         "--export --exported_template_file=t.et --template_directory=tdir "
                         "-o t.bc t.cpp");
  std::string text = english_error_text(70);
  text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  const std::string incomplete = ":E0520070:" + text + "\n";
  EXPECT_EQ(run.err, "t.cpp(2)" + incomplete + "t.cpp(3)" + incomplete + "t.cpp(4)" + incomplete +
                         "t.cpp(4)" + incomplete);
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_FALSE(file_exists(dir.file("t.bc")));
}

} // namespace
