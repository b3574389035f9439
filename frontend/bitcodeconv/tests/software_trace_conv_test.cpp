// Software trace (QK500): the tag file names variables and routines; their loads, stores,
// entries and exits are marked with llvm.tq40.dbtag calls; a malformed file is message 3089.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "bitcodeconv/tests/conv_support.h"

namespace {

const char *const kTraceSource = "int counter;\nstatic int hidden;\nstatic void helper(void);\n"
                                 "void isr_main(void) { counter = counter + 1; hidden = 3; }\nint peek(void) { helper(); return hidden; }\n"
                                 "static void helper(void) { counter = 0; }\n";

a_conversion traceRun(const a_scratch_folder &dir, const std::string &tags) {
  write_file_text(dir.file("tags.txt"), tags);
  return convert_snippet(dir, kTraceSource, "--check_exclusion_control_file=tags.txt");
}

std::string functionBody(const std::string &ir, const std::string &name) {
  std::smatch body;
  std::regex_search(ir, body, std::regex("define (internal )?void @" + name + R"((\.\d+)?\(\)[\s\S]*?\n\})"));
  return body.str();
}

TEST(SoftwareTrace, MarksEntryExitReadsAndWritesOfTaggedNames) {
  a_scratch_folder dir;
  a_conversion result = traceRun(dir, "[variable]\nread_tag=1\nwrite_tag=0x2\ncounter   \nhidden\n"
                                      "[function_entry]\ntag=10\nisr_main\nhelper\n[function_exit]\ntag=3FF\nisr_main\n");
  ASSERT_EQ(result.run.exit_code, 0) << result.run.err;
  std::string isr = functionBody(result.ir, "isr_main");
  EXPECT_TRUE(std::regex_search(
      isr, std::regex(R"(entry:\n  call void @llvm\.tq40\.dbtag\(i32 10\)[^\n]*attribute words 1:0x04000000\n)"
                      R"(  call void @llvm\.tq40\.dbtag\(i32 1\)[^\n]*\n  %tmp = load i32, i32\* @counter)")))
      << isr;
  EXPECT_TRUE(std::regex_search(isr, std::regex(R"(store i32 %tmp1, i32\* @counter[^\n]*\n  call void @llvm\.tq40\.dbtag\(i32 2\))")))
      << isr;
  EXPECT_TRUE(std::regex_search(isr, std::regex(R"(call void @llvm\.tq40\.dbtag\(i32 1023\)[^\n]*\n  br label %return)")))
      << isr;
  // A static variable and a static routine are never marked.
  EXPECT_EQ(count_occurrences(isr, "@llvm.tq40.dbtag("), 4u) << isr;
  std::string helper = functionBody(result.ir, "helper");
  EXPECT_EQ(count_occurrences(helper, "dbtag(i32 10)"), 0u) << helper;
  EXPECT_EQ(count_occurrences(helper, "dbtag(i32 2)"), 1u) << helper;
}

struct aTagFileCase {
  const char *name;
  const char *text;
  bool accepted;
};

const aTagFileCase tagFiles[] = {
    {"OnlyBlankLines", "\n   \n\t\n", true},
    {"ReadTagAtTheLimit", "[variable]\nread_tag=1023\nwrite_tag=0\ncounter\n", true},
    {"ReadTagAboveTheLimit", "[variable]\nread_tag=1024\nwrite_tag=0\n", false},
    {"HexadecimalAboveTheLimit", "[variable]\nread_tag=0x400\nwrite_tag=0\n", false},
    {"HexadecimalWithoutLeadingDigit", "[function_entry]\ntag=FF\n", false},
    {"SecondVariableSection", "[variable]\nread_tag=1\nwrite_tag=2\na\n[function_entry]\ntag=1\nf\n[variable]\n", false},
    {"SameEntryTagTwice", "[function_entry]\ntag=5\nf\n[function_entry]\ntag=5\nf\n", true},
    {"ConflictingEntryTags", "[function_entry]\ntag=5\nf\n[function_entry]\ntag=6\nf\n", false},
    {"LeadingBlank", "[function_entry]\ntag=5\n f\n", false},
    {"TwoWordsOnALine", "[function_entry]\ntag=5\nf g\n", false},
    {"NameBeforeAnySection", "counter\n", false},
    {"WriteTagBeforeReadTag", "[variable]\nwrite_tag=1\n", false},
};

class SoftwareTraceFiles : public ::testing::TestWithParam<aTagFileCase> {};

TEST_P(SoftwareTraceFiles, AreAcceptedOrRefusedWith3089) {
  a_scratch_folder dir;
  a_conversion result = traceRun(dir, GetParam().text);
  if (GetParam().accepted) {
    EXPECT_EQ(result.run.exit_code, 0) << result.run.err;
    return;
  }
  EXPECT_EQ(result.run.exit_code, 3) << result.run.err;
  EXPECT_NE(result.run.err.find("F0523089:"), std::string::npos) << result.run.err;
  EXPECT_NE(result.run.err.find("tags.txt"), std::string::npos) << result.run.err;
  EXPECT_FALSE(result.written);
}

INSTANTIATE_TEST_SUITE_P(TagFile, SoftwareTraceFiles, ::testing::ValuesIn(tagFiles),
                         [](const ::testing::TestParamInfo<aTagFileCase> &info) { return std::string(info.param.name); });

TEST(SoftwareTrace, MissingTagFileIs3089) {
  a_scratch_folder dir;
  a_conversion result = convert_snippet(dir, kTraceSource, "--check_exclusion_control_file=none.txt");
  EXPECT_EQ(result.run.exit_code, 3) << result.run.err;
  EXPECT_NE(result.run.err.find("F0523089:"), std::string::npos) << result.run.err;
}

} // namespace
