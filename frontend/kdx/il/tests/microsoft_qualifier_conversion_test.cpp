// Microsoft-mode marks that a conversion loses: a pointer to "__unaligned" data assigned to a
// pointer without the mark (1419 where the pointed type needs alignment), and a "__w64" value
// going to a 4-byte integer without the mark (remark 1257).
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

const char unaligned_source[] = "__unaligned int *up;\n__unaligned char *cp;\nint *p;\nchar *c;\n"
                                "void f(void) {\n  p = up;\n  c = cp;\n  up = p;\n  p = (int *)up;\n}\n";
const char unaligned_1419[] = "(6):W0521419:Conversion drops \"__unaligned\" qualifier\n";
const char w64_source[] = "typedef __w64 int INT_PTR;\nINT_PTR x;\nint y;\nlong z;\nshort sh;\n"
                          "void f(void) {\n  y = x;\n  z = (long)x;\n  x = y;\n  sh = x;\n  y = (int)&y;\n}\n";
const char w64_1257[] = ":M0521257:Potentially narrowing conversion when compiled in an environment where "
                        "int, long, or pointer types are 64 bits wide\n";

TEST(MicrosoftQualifierConversions, DroppedUnalignedIs1419WhereThePointedTypeNeedsAlignment) {
  for (const char *file : {"t.c", "t.cpp"}) {
    a_scratch_folder dir;
    write_file_text(dir.file(file), unaligned_source);
    a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 -n --microsoft ") + file);
    EXPECT_EQ(run.err, std::string(file) + unaligned_1419) << file;
    EXPECT_EQ(run.exit_code, 1);
  }
}

TEST(MicrosoftQualifierConversions, W64ValueToAFourByteIntegerWithoutTheMarkIsRemark1257) {
  for (const char *file : {"t.c", "t.cpp"}) {
    a_scratch_folder dir;
    write_file_text(dir.file(file), w64_source);
    a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 -n --microsoft --remarks ") + file);
    EXPECT_EQ(run.err, std::string(file) + "(7)" + w64_1257 + file + "(8)" + w64_1257) << file;
    EXPECT_EQ(run.exit_code, 0);
  }
}

} // namespace
