// Precompiled headers are not built: a unit that would save or load one ends with an
// internal error naming them instead of compiling as if the option were not there.
#include <gtest/gtest.h>

#include <string>

#include "kdx/tests/fe_run.h"

namespace {

struct a_pch_standin_case {
  const char *options;
  const char *source;
  const char *expected;
  int exit_code;
};

TEST(PrecompiledHeaderStandIn, UnitsThatWouldUseOneFailLoudly) {
  const a_pch_standin_case cases[] = {
      {"--create_pch=t.pch", "#include \"h.h\"\nint x;\n",
       "C0520000:Decide_pch_use: precompiled headers are not built\n", 3},
      {"--use_pch=t.pch", "#include \"h.h\"\nint x;\n",
       "C0520000:Decide_pch_use: precompiled headers are not built\n", 3},
      {"--pch", "#include \"h.h\"\nint x;\n",
       "C0520000:Decide_pch_use: precompiled headers are not built\n", 3},
      // No initial include: there is no header stop point, so no file is made or used.
      {"--pch", "int x;\n#include \"h.h\"\n", "", 0},
      {"--create_pch=t.pch", "int x;\n", "", 0},
      {"", "#include \"h.h\"\nint x;\n", "", 0},
  };
  for (const a_pch_standin_case &c : cases) {
    a_scratch_folder dir;
    write_file_text(dir.file("h.h"), "typedef int H;\n");
    write_file_text(dir.file("t.c"), c.source);
    a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 -m -n ") + c.options + " t.c");
    EXPECT_EQ(run.err, c.expected) << c.options << "\n" << c.source;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.options << "\n" << c.source;
    EXPECT_FALSE(file_exists(dir.file("t.pch")));
  }
}

// Without an initial include a precompiled-header mode still runs the memory manager on
// fixed-address mapped memory; the bitcode is the one the heap gives.
TEST(PrecompiledHeaderStandIn, MappedMemoryGivesTheSameBitcode) {
  a_scratch_folder dir;
  std::string source = "struct P { int a; char b[10]; };\n"
                       "static struct P tab[3] = {{1, \"x\"}, {2, \"y\"}, {3, \"z\"}};\n";
  // Enough routines that the regions take many blocks.
  for (int i = 0; i < 400; ++i)
    source += "int f" + std::to_string(i) + "(int n) { int s = 0; int k; for (k = 0; k < n && k < 3; k++) "
              "s += tab[k].a * " + std::to_string(i) + "; return s; }\n";
  write_file_text(dir.file("t.c"), source);
  const std::string words = "--cpu=qk500 -m -n --cif --init_data t.int --blk t.blk --filename t.fnm "
                            "--src_full_path t.c --obj_full_path t.obj ";
  a_front_end_run plain = run_front_end(dir, words + "-o plain.bc t.c");
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  a_front_end_run mapped = run_front_end(dir, words + "--pch -o mapped.bc t.c");
  ASSERT_EQ(mapped.exit_code, 0) << mapped.err;
  std::string expected = read_file_text(dir.file("plain.bc"));
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(read_file_text(dir.file("mapped.bc")), expected);
}

} // namespace
