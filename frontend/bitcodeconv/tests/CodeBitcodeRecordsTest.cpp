// The records of loads and binary operators as llvm-bcanalyzer-14 reads them from the
// bitcode file: the access flags (alignment, volatile, evenaccess, typechanged) and the
// no-signed-wrap flag of an int addition. Converted with the driver's default
// "--optimize default", so no line information moves the value numbers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kdx/tests/fe_run.h"

namespace {

struct RecordCase {
  const char *name;
  const char *source;
  const char *options;
  const char *record; // a record line of the dump, from its tag on
};

const RecordCase recordCases[] = {
    {"VolatileLoad", "volatile int v; int f(void) { return v; }", "", "<INST_LOAD abbrevid=4 op0=6 op1=3 op2=1 op3=1 op4=0/>"},
    {"PlainLoad", "int v; int f(void) { return v; }", "", "<INST_LOAD abbrevid=4 op0=6 op1=3 op2=0 op3=0 op4=0/>"},
    {"VolatileBitFieldUnit", "struct s { unsigned a : 12; }; volatile struct s v; int f(void) { return v.a; }",
     "--bit_order_is_right",
     "<INST_LOAD abbrevid=4 op0=25 op1=3 op2=1 op3=1 op4=0/>"},
    {"NarrowBitFieldUnitIsTypechanged", "struct s { unsigned a : 12; }; struct s v; int f(void) { return v.a; }",
     "--bit_order_is_right", "<INST_LOAD abbrevid=4 op0=25 op1=2 op2=0 op3=0 op4=1/>"},
    {"AddWithNsw", "int f(int i, int j) { return i + j; }", "", "<INST_BINOP abbrevid=6 op0=28 op1=29 op2=0 op3=2/>"},
    {"AddWithoutNsw", "int f(int i, int j) { return i + j; }", "--restrict_nsw", "<INST_BINOP abbrevid=5 op0=28 op1=29 op2=0/>"},
};

void PrintTo(const RecordCase &c, std::ostream *out) { *out << c.name; }

class CodeBitcodeRecords : public ::testing::TestWithParam<RecordCase> {};

TEST_P(CodeBitcodeRecords, DumpHoldsTheRecord) {
  if (std::system("command -v llvm-bcanalyzer-14 >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "llvm-bcanalyzer-14 is not installed";
  const RecordCase &c = GetParam();
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), c.source);
  a_front_end_run run = run_front_end(
      dir, std::string("-n --cif --little_endian --signed_chars -m --c99 --cpu=qk500 --init_data t.int --blk t.blk "
                       "--filename t.fnm --src_full_path t.c --obj_full_path t.obj --optimize default -o t.bc ") +
               c.options + " t.c");
  ASSERT_LE(run.exit_code, 1) << run.err;
  std::string cmd = "llvm-bcanalyzer-14 -dump '" + dir.file("t.bc") + "' >'" + dir.file("t.dump") + "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << read_file_text(dir.file("t.dump"));
  std::string dump = read_file_text(dir.file("t.dump"));
  EXPECT_NE(dump.find(c.record), std::string::npos) << c.record << "\n" << dump;
}

INSTANTIATE_TEST_SUITE_P(Snippets, CodeBitcodeRecords, ::testing::ValuesIn(recordCases),
                         [](const ::testing::TestParamInfo<RecordCase> &info) { return info.param.name; });

} // namespace
