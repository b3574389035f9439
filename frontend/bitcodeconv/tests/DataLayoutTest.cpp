// The data layout written for each family and byte order, and the layout LLVM 14 holds
// (the same without the aggregate alignment it refuses). Only QK500 units convert end to
// end so far; the other families' strings are checked here.
#include <gtest/gtest.h>

#include <string>

#include "bitcodeconv/BitcodeControlData.h"
#include "fe_options.h"

namespace {

struct a_data_layout_case {
  a_target_family family;
  int little;
  const char *text;
};

const a_data_layout_case data_layout_cases[] = {
    {tf_qk500, 1,
     "e-p:32:32:32-i1:8:8-i8:8:8-i16:16:16-i32:32:32-i64:32:32-f32:32:32-f64:32:32-v64:64:64-v128:128:128-"
     "n32-a0:0:1-f80:32:32"},
    {tf_qk500, 0,
     "E-p:32:32:32-i1:8:8-i8:8:8-i16:16:16-i32:32:32-i64:32:32-f32:32:32-f64:32:32-v64:64:64-v128:128:128-"
     "n32-a0:0:1-f80:32:32"},
    {tf_zm16, 1,
     "e-p:16:16:16-i1:8:8-i8:8:8-i16:16:16-i32:16:16-i64:16:16-f32:16:16-f64:16:16-v64:64:64-v128:128:128-"
     "n8:16-a0:0:1-f80:32:32"},
    {tf_gkp, 1,
     "e-p:32:32:32-i1:8:8-i8:8:8-i16:16:16-i32:32:32-i64:64:64-f32:32:32-f64:32:32-v32:32:32-v64:64:64-"
     "v128:128:128-n32-a0:0:1-f80:32:32"},
};

TEST(DataLayout, PerFamilyAndByteOrder) {
  a_target_family saved_family = target_family;
  int saved_little = little_endian;
  // The first QK500 core: the family's intrinsics are set up for it whatever an earlier test
  // selected.
  int saved_cpu = target_cpu_value;
  target_cpu_value = 0;
  for (const a_data_layout_case &c : data_layout_cases) {
    target_family = c.family;
    little_endian = c.little;
    llvm::BitcodeControlData data;
    data.createModule();
    data.setDataLayout();
    EXPECT_EQ(data.dataLayoutText(), c.text);
    std::string held = c.text;
    held.erase(held.find("-a0:0:1"), 7);
    if (c.family == tf_zm16)
      held += "-p1:16:16";
    EXPECT_EQ(data.getModule()->getDataLayoutStr(), held);
    EXPECT_EQ(data.getModule()->getTargetTriple(), "i386-mingw32");
  }
  target_family = saved_family;
  little_endian = saved_little;
  target_cpu_value = saved_cpu;
}

} // namespace
