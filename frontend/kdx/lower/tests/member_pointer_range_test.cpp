// A pointer to data member is its offset + 1 in an int: a member beyond the int's range is
// refused (1254), and no output is left; so is a table index beyond a short (3023).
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

// A member-function pointer's table index is a short: an index beyond 32767 is 3023.
TEST(MemberPointerRange, AVirtualFunctionIndexBeyondAShortIsRefused) {
  std::string source = "struct M {\n";
  for (int i = 0; i < 32770; ++i)
    source += " virtual void f" + std::to_string(i) + "();\n";
  source += "};\nvoid (M::*low)() = &M::f5;\nvoid (M::*high)() = &M::f32769;\n";
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), source);
  a_front_end_run run = run_front_end(dir, "-n --cif --cpu=qk500 --init_data t.int --blk t.blk --filename t.fnm "
                                           "--src_full_path t.cpp --obj_full_path t.obj -o t.bc t.cpp");
  EXPECT_EQ(run.err, "t.cpp(32774):E0523023:Number of virtual function is too many\n");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_FALSE(file_exists(dir.file("t.bc")));
}

} // namespace
