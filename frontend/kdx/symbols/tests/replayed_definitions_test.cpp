// What an exported definition replayed in the using unit names of its own source, run against
// g++'s build of one source holding both: the routines and variables of external linkage that
// the source only declares (defined by a library or another source) are declared in the using
// unit under their own names, and the source's explicit specializations of function templates
// are the instances the definition calls.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

struct a_replayed_program {
  const char *what;
  const char *header;      // h.h after the declaration of use
  const char *definitions; // lib.cpp after the header
  const char *output;
};

// lib.cpp is compiled exporting in tdir; t.cpp, which calls use(1) and use(100), is built
// with lib.cpp as its template source and must print what g++'s build of the one source does.
void expect_replayed_program_runs_as_gpp(const a_replayed_program &p) {
  SCOPED_TRACE(p.what);
  a_scratch_folder dir;
  ASSERT_EQ(std::system(("mkdir -p '" + dir.file("tdir") + "'").c_str()), 0);
  const std::string header =
      std::string("extern \"C\" int printf(const char *, ...);\nexport template <class T> T use(T v);\n") + p.header;
  const std::string main_text =
      "int main() { int a = use(1); int b = use(100); printf(\"%d %d\\n\", a, b); return 0; }\n";
  write_file_text(dir.file("h.h"), header);
  write_file_text(dir.file("tdir/lib.cpp"), std::string("#include \"../h.h\"\n") + p.definitions);
  std::string exporting = "cd '" + dir.file("tdir") + "' && '" + qk_bin_dir() +
                          "/qkfront' -n --cif --cpu=qk500 --little_endian --init_data l.int --blk l.blk "
                          "--filename l.fnm --obj_full_path l.obj --src_full_path lib.cpp -o l.bc --export "
                          "--instantiate=used lib.cpp >'" + dir.file("l.err") + "' 2>&1";
  ASSERT_EQ(std::system(exporting.c_str()), 0) << read_file_text(dir.file("l.err"));
  write_file_text(dir.file("t.cpp"), "#include \"h.h\"\n" + main_text);
  write_file_text(dir.file("ref.cpp"), text_without_export(header) + text_without_export(p.definitions) + main_text);
  expect_exported_program_runs_as_reference(dir, p.output);
}

TEST(ReplayedDefinitions, ExternalEntitiesTheSourceOnlyDeclaresAreReachedByTheirNames) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  const a_replayed_program programs[] = {
      {"a library routine", "", "extern \"C\" int abs(int);\n"
                            "export template <class T> T use(T v) { return abs(-v) + 1; }\n",
       "2 101\n"},
      {"a routine declared before its definition, and one declared in a namespace", "",
       "int triple(int x);\n"
       "namespace lib { extern \"C\" int abs(int); }\n"
       "export template <class T> T use(T v) { return triple(v) + lib::abs(-2); }\n"
       "int triple(int x) { return 3 * x; }\n",
       "5 302\n"},
      // The instance that use() calls is the source's specialization, defined by its unit.
      {"an explicit specialization of a header's template that only the source declares",
       "template <class T> T dbl(T v) { return v + v; }\n",
       "template <> int dbl(int v) { return v + 1000; }\n"
       "export template <class T> T use(T v) { return dbl(v); }\n",
       "1001 1100\n"},
  };
  for (const a_replayed_program &p : programs)
    expect_replayed_program_runs_as_gpp(p);
}

} // namespace
