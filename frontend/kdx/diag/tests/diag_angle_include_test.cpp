// The compatibility-check messages 3039 and 3040 are not shown for code in a header
// included with angle brackets (or included from one); the same header included with
// quotes shows them.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct an_angle_include_case {
  const char *options;
  const char *include_line;
  const char *expected;
  int exit_code;
};

TEST(AngleBracketInclude, HidesTheCompatibilityCheckMessages) {
  const an_angle_include_case cases[] = {
      {"--check=nz", "#include <a.h>\n", "", 0},
      {"--check=j9cc", "#include <a.h>\n", "", 0},
      // Nested: b.h is included with quotes from a header included with angle brackets.
      {"--check=nz", "#include <n.h>\n", "", 0},
      {"--check=nz", "#include \"a.h\"\n",
       "inc/a.h(1):E0523039:Using \"asm\" function at influence the code generation of \"NZ\" compiler\n"
       "inc/a.h(2):E0523039:Using \"asm\" function at influence the code generation of \"NZ\" compiler\n",
       2},
      {"--check=j9cc", "#include \"a.h\"\n",
       "inc/a.h(1):E0523040:Using \"__asm\" function at influence the code generation of \"J9\" compiler\n"
       "inc/a.h(2):E0523040:Using \"__asm\" function at influence the code generation of \"J9\" compiler\n",
       2},
  };
  for (const an_angle_include_case &c : cases) {
    a_scratch_folder dir;
    std::system(("mkdir '" + dir.file("inc") + "'").c_str());
    bool nz = std::string(c.options) == "--check=nz";
    const char *keyword = nz ? "asm" : "__asm";
    write_file_text(dir.file("inc/a.h"), std::string(keyword) + "(\"x\");\nvoid g(void) { " + keyword +
                                             "(\"nop\"); }\n");
    write_file_text(dir.file("inc/n.h"), "#include \"a.h\"\n");
    write_file_text(dir.file("t.c"), std::string(c.include_line) + "int f(void) { return 1; }\n");
    // Converted, so that a hidden statement must also be gone from the IL.
    a_front_end_run run = run_front_end(
        dir, std::string("--cpu=vt600 --no_microsoft -m -Iinc ") + c.options +
                 " -n --cif --little_endian --init_data t.int --blk t.blk --filename t.fnm"
                 " --src_full_path t.c --obj_full_path t.obj -o t.bc t.c");
    EXPECT_EQ(run.err, c.expected) << c.options << " " << c.include_line;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.options << " " << c.include_line;
  }
}

} // namespace
