// Label-bound markers (QK500): the label file's requests become llvm.tq40.dbtag_with_label
// calls after the line markers of their lines; unreached positions are warning 3120, a file
// that cannot be read 3089.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "bitcodeconv/tests/conv_support.h"

namespace {

const char *const kLabelSource = "int f(int a) {\n  int b = a + 1;\n  return b * 2;\n}\n";

TEST(LabelInsertion, RequestsBecomeMarkersAtTheirLines) {
  a_scratch_folder dir;
  // The unit's source is named "t.c" on the command line; other.c is not part of it.
  write_file_text(dir.file("labels.txt"),
                  "\"t.c\",2,L one,0x10\n\"t.c\",3,L2,7\n\"t.c\",3,L3,8\n\"other.c\",1\n\"t.c\",40,never,1\n");
  a_conversion result = convert_snippet(dir, kLabelSource, "--insert_intrinsic_with_label_file=labels.txt");
  EXPECT_EQ(result.run.exit_code, 1) << result.run.err;
  EXPECT_NE(result.run.err.find("W0523120:Invalid source position is specified in the \"-insert_dbtag_with_label\" "
                                "option : \"t.c:40\""),
            std::string::npos)
      << result.run.err;
  EXPECT_TRUE(std::regex_search(result.ir, std::regex(R"(@\.str\d* = internal constant \[6 x i8\] c"L one\\00", section "llvm\.metadata")")))
      << result.ir;
  // Line 2's marker follows its line marker; line 3 gets two markers in file order.
  EXPECT_TRUE(std::regex_search(
      result.ir, std::regex(R"(call void @llvm\.tq40\.dbtag_with_label\(i32 16, i8\* align 4 getelementptr [^\n]*attribute words 1:0x04000000 2:0x04000000)")))
      << result.ir;
  EXPECT_TRUE(std::regex_search(result.ir, std::regex(R"(dbtag_with_label\(i32 7,[^\n]*\n[^\n]*dbtag_with_label\(i32 8,)")))
      << result.ir;
  EXPECT_EQ(count_occurrences(result.ir, "call void @llvm.tq40.dbtag_with_label("), 3u) << result.ir;
}

// A label file that cannot be read or holds a line the format does not allow ends the run as
// the tag file does: 3089 with its name, and no bitcode.
TEST(LabelInsertion, UnreadableOrMalformedFileIs3089) {
  const char *const files[][2] = {
      {"a missing file", nullptr},
      {"wrong field count", "\"t.c\",2,L1\n"},
      {"no quote and comma after the name", "t.c,2,L1,3\n"},
      {"an empty line", "\"t.c\",2,L1,3\n\n"},
      {"line 0", "\"t.c\",0,L1,3\n"},
      {"a line that is no number", "\"t.c\",two,L1,3\n"},
      {"a tag that is no number", "\"t.c\",2,L1,0xg\n"},
  };
  for (const auto &file : files) {
    a_scratch_folder dir;
    if (file[1] != nullptr)
      write_file_text(dir.file("labels.txt"), file[1]);
    a_conversion result = convert_snippet(dir, kLabelSource, "--insert_intrinsic_with_label_file=labels.txt");
    EXPECT_EQ(result.run.err, "F0523089:Cannot read file \"labels.txt\"\n") << file[0];
    EXPECT_EQ(result.run.exit_code, 3) << file[0];
    EXPECT_FALSE(result.written) << file[0];
  }
}

} // namespace
