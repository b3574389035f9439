// QK500 with check=xqc: a struct whose bit fields the XQ line's compiler allocates otherwise
// gets warning 3042 "bit-field allocation", once, at the member where the allocations part.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

const char bit_field_structs[] =
    "struct B {\n  char a : 4;\n  int b : 4;\n};\n"          // b shares a's unit start in a wider unit
    "struct D {\n  char a;\n  int b : 4;\n  int c : 4;\n};\n" // the last unit ends beyond the struct
    "struct E { char a : 4; char b : 4; };\n"                 // one unit of one size
    "struct C { int a : 4; int b : 30; };\n"                  // b starts a unit of its own
    "struct F { int a : 4; char b; };\n"                      // b follows a's whole unit
    "union U { int a : 4; char c; };\n";
const char bit_field_warnings[] =
    "(3):W0523042:Using \"bit-field allocation\" function at influence the code generation of \"Lumora\" compiler\n"
    "%(8):W0523042:Using \"bit-field allocation\" function at influence the code generation of \"Lumora\" compiler\n";

std::string expected_for(const std::string &file) {
  std::string text = file + bit_field_warnings;
  text.replace(text.find('%'), 1, file);
  return text;
}

TEST(XqBitFieldCheck, BitFieldsAllocatedOtherwiseAre3042OncePerClass) {
  for (const char *file : {"t.c", "t.cpp"}) {
    a_scratch_folder dir;
    write_file_text(dir.file(file), bit_field_structs);
    a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 -n --check=xqc ") + file);
    EXPECT_EQ(run.err, expected_for(file)) << file;
    EXPECT_EQ(run.exit_code, 1);
  }
}

TEST(XqBitFieldCheck, OtherChecksLeaveBitFieldsAlone) {
  for (const char *options : {"", "--check=j9cc "}) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.c"), bit_field_structs);
    a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 -n ") + options + "t.c");
    EXPECT_EQ(run.err, "") << options;
    EXPECT_EQ(run.exit_code, 0);
  }
}

} // namespace
