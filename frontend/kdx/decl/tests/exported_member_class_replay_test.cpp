// Exported class templates whose member class or member class template only the exporting
// source defines, named by nothing but an exported function template's definition from that
// source: the instance's member class is needed while that definition is read here, after
// the unit's own declarations, and the source is compiled then for the template's members.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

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

TEST(ExportedMemberClassesReplayed, AMemberClassOnlyTheOtherSourceDefinesRunsAsGppBuildsIt) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  a_scratch_folder dir;
  ASSERT_EQ(std::system(("mkdir -p '" + dir.file("tdir") + "'").c_str()), 0);
  write_file_text(dir.file("q.h"), header);
  write_file_text(dir.file("tdir/lib.cpp"), std::string("#include \"../q.h\"\n") + definitions);
  // The exporting compilation writes tdir/lib.et, which the using compilation reads.
  std::string cmd =
      "cd '" + dir.file("tdir") + "' && '" + qk_bin_dir() +
      "/qkfront' -n --cif --cpu=qk500 --little_endian --init_data l.int --blk l.blk "
      "--filename l.fnm --obj_full_path l.obj --src_full_path lib.cpp -o l.bc --export "
      "--instantiate=used lib.cpp >'" +
      dir.file("l.err") + "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << read_file_text(dir.file("l.err"));
  write_file_text(dir.file("t.cpp"), std::string("#include \"q.h\"\n") + main_source);
  // g++ has no exported templates: its program has the definitions in the one source.
  std::string plain = header;
  for (size_t at; (at = plain.find("export ")) != std::string::npos;)
    plain.erase(at, 7);
  std::string plain_definitions = definitions;
  for (size_t at; (at = plain_definitions.find("export ")) != std::string::npos;)
    plain_definitions.erase(at, 7);
  write_file_text(dir.file("ref.cpp"), plain + plain_definitions + main_source);
  int expected_status = -1, status = -1;
  std::string expected = cpp_compile_and_run(
      dir,
      "--reference '" + qk_bin_dir() + "' '" + dir.file("ref.cpp") + "' '" + dir.file("ref") + "'",
      &expected_status);
  ASSERT_EQ(read_file_text(dir.file("run.err")), "") << "the reference build failed";
  ASSERT_EQ(expected, "1005 603\n");
  std::string ours = cpp_compile_and_run(
      dir,
      "'" + qk_bin_dir() + "' '" + dir.file("t.cpp") + "' '" + dir.file("ours") +
          "' --export --exported_template_file='" + dir.file("t.et") + "' --template_directory='" +
          dir.file("tdir") + "'",
      &status);
  EXPECT_EQ(ours, expected) << read_file_text(dir.file("run.err"));
  EXPECT_EQ(status, expected_status);
}

} // namespace
