// A pointer to data member is its offset + 1 in an int: a member beyond the int's range is
// refused (1254), and no output is left.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

TEST(MemberPointerRange, AnOffsetBeyondASixteenBitIntIsRefused) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), "struct Big { char pad[40000]; int m; int n; };\n"
                                     "struct Small { char pad[100]; int m; };\n"
                                     "int Big::*p = &Big::m;\n"
                                     "int Small::*s = &Small::m;\n"
                                     "int main() { int Big::*q = &Big::n; return q == p && s != 0; }\n");
  a_front_end_run run = run_front_end(dir, "-n --cif --cpu=zm16_s1 --init_data t.int --blk t.blk --filename t.fnm "
                                           "--src_full_path t.cpp --obj_full_path t.obj -o t.bc t.cpp");
  EXPECT_EQ(run.err, "t.cpp(3):E0521254:Integer overflow in internal computation due to size or complexity "
                     "of \"Big\"\n"
                     "t.cpp(5):E0521254:Integer overflow in internal computation due to size or complexity "
                     "of \"Big\"\n");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_FALSE(file_exists(dir.file("t.bc")));
  // A 32-bit int holds it.
  run = run_front_end(dir, "-n --cif --cpu=qk500 --init_data t.int --blk t.blk --filename t.fnm "
                           "--src_full_path t.cpp --obj_full_path t.obj -o t.bc t.cpp");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
}

} // namespace
