// The text section of a routine's code is the one in force at its definition: a declaration
// before it, inline or not, does not decide it, and a declaration after it does not move it.
// Checked in the bitcode, where each routine's definition names its section.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

// The "define" lines of the bitcode of t.c as LLVM text.
std::string routine_definitions(const char *source) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), source);
  a_front_end_run run = run_front_end(dir, "-m --c99 --cpu=qk500 -n --cif --init_data t.int --blk t.blk "
                                           "--src_full_path t.c --obj_full_path t.obj -o t.bc t.c");
  EXPECT_EQ(run.err, "") << source;
  EXPECT_EQ(run.exit_code, 0) << source;
  std::string cmd = "'" + qk_bin_dir() + "/qkbcdump' '" + dir.file("t.bc") + "' >'" + dir.file("t.ll") + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  std::string text = read_file_text(dir.file("t.ll")), lines;
  for (size_t at = 0; (at = text.find("\ndefine ", at)) != std::string::npos; ++at) {
    size_t end = text.find(" !dbg", at + 1);
    lines += text.substr(at + 1, end - at - 1) + "\n";
  }
  return lines;
}

struct a_placement_case {
  const char *what;
  const char *source;
  const char *definitions;
};

TEST(RoutineSectionPlacement, TheDefinitionsSectionHoldsTheCode) {
  const a_placement_case cases[] = {
      {"a declaration after the definition, under another section",
       "#pragma section text \"XT\"\nint f(void) { return 1; }\n#pragma section\nint f(void);\n"
       "int h(void) { return f(); }\n",
       "define i32 @f() #0 section \"P,X,XT.text,1,text\"\n"
       "define i32 @h() #0 section \"P,X,.text,1,text\"\n"},
      {"a declaration under a section, the definition after it is reset",
       "#pragma section text \"XT\"\nint f(void);\n#pragma section\nint f(void) { return 1; }\n",
       "define i32 @f() #0 section \"P,X,.text,1,text\"\n"},
      {"inline: declared under a section, defined without; then the reverse",
       "#pragma section text \"YT\"\nstatic inline int g(void);\n#pragma section\n"
       "static inline int g(void) { return 2; }\nstatic inline int k(void);\n"
       "#pragma section text \"YT\"\nstatic inline int k(void) { return 3; }\n#pragma section\n"
       "int h(void) { return g() + k(); }\n",
       "define internal i32 @g.1() #0 section \"P,X,.text,1,text\"\n"
       "define internal i32 @k.1() #0 section \"P,X,YT.text,1,text\"\n"
       "define i32 @h() #0 section \"P,X,.text,1,text\"\n"},
  };
  for (const a_placement_case &c : cases)
    EXPECT_EQ(routine_definitions(c.source), c.definitions) << c.what;
}

} // namespace
