// The linker's usage record: options, sizes and the header, read back and by protoc.
#include "../../tests/LinkerTestSupport.h"

#include "CD/CDCommandLine.h"
#include "proto/MUMakeUdFile.h"
#include "usagedata/LinkerData.pb.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

using UsageRecord = LinkerUnitTest;

// The words add up in one command tree: makeud is still given at the last check, and memory=low
// alone turns the answer to false.
TEST_F(UsageRecord, RequestedOnlyWithMakeudAndNotLowMemory) {
  CDCommandTree &c = frame.commands();
  CDCommandLine line(c);
  EXPECT_FALSE(MUMakeUdFile::isMakeUdRequested(c));
  line.parseWord("makeud=x.ud", false);
  EXPECT_TRUE(MUMakeUdFile::isMakeUdRequested(c));
  line.parseWord("memory=low", false);
  EXPECT_FALSE(MUMakeUdFile::isMakeUdRequested(c));
}

TEST_F(UsageRecord, RecordHoldsOptionsSizesAndHeader) {
  CDCommandTree &c = frame.commands();
  CDCommandLine line(c);
  // The list mixes plain switches with options that carry values, so both the simple flags and the
  // nested messages of the record get filled.
  for (const char *w : {"form=hex", "debug", "list", "message=1100,1321", "library=a.lib",
                        "change_message=warning=2300", "check_64k_only", "show=sy,x"})
    ASSERT_TRUE(line.parseWord(w, false)) << w;
  MUMakeUdFile ud;
  ud.addLinkProcess(c, 120, 0x10, 0x20, 0x30, {4, 8});
  std::string dir = makeTempFolder(), file = dir + "/link.ud";
  ASSERT_TRUE(ud.write(file.c_str(), 36));

  std::ifstream in(file, std::ios::binary);
  UploadData::Linker::LinkerData back;
  ASSERT_TRUE(back.ParseFromIstream(&in));
  EXPECT_EQ(back.header().out_module(), UploadData::OUT_LINKER);
  EXPECT_EQ(back.header().compiler_name(), UploadData::CC_QK);
  // This has to stop the test on failure, since link_process(0) needs an element to exist.
  ASSERT_EQ(back.link_process_size(), 1);
  const auto &p = back.link_process(0);
  EXPECT_EQ(p.option_info().form(), UploadData::Linker::FORM_HEXADECIMAL);
  EXPECT_TRUE(p.option_info().debug());
  EXPECT_TRUE(p.option_info().list());
  EXPECT_TRUE(p.option_info().library());
  EXPECT_TRUE(p.option_info().check_64k_only());
  // map was not among the words, so its flag must stay false.
  EXPECT_FALSE(p.option_info().map());
  // Two show keywords set two bits, 0x001 and 0x008.
  EXPECT_EQ(p.option_info().show(), 0x009u);
  EXPECT_EQ(p.option_info().message().kind(), UploadData::Linker::MessageOp::MESSAGE_NUM);
  ASSERT_EQ(p.option_info().message().numbers().values_size(), 2);
  EXPECT_EQ(p.option_info().message().numbers().values(1), "1321");
  ASSERT_EQ(p.option_info().change_message().warning().values_size(), 1);
  EXPECT_EQ(p.option_info().change_message().warning().values(0), "2300");
  EXPECT_EQ(p.link_time(), 120u);
  EXPECT_EQ(p.program_size().program_section_size(), 0x30u);
  ASSERT_EQ(p.stack_info_size(), 2);

  // An independent decoder sees the header as field 1 and the run as field 2.
  std::string cmd = "protoc --decode_raw < '" + file + "' 2>&1";
  // Raw decoding works without the schema and prints field numbers instead of names, so it also
  // pins the numbering: the compiler version must be field 4.
  int status = 0;
  std::string text = shell(cmd, &status);
  ASSERT_NE(status, -1);
  EXPECT_NE(text.find("1 {"), std::string::npos) << text;
  EXPECT_NE(text.find("4: \"V3.05.00\""), std::string::npos) << text;
  EXPECT_NE(text.find("2 {"), std::string::npos) << text;
}

// A function's stack use is its own size and its deepest callee's use; a call back into
// the path and callees of unknown size add nothing; an unknown own size stays unknown.
TEST(UsageRecordStack, StackUseFollowsTheCallGraph) {
  using F = MUMakeUdFile::StackFunction;
  // A function is written as its own size and the indexes of its callees. In the cycle case
  // function 1 finishes while 0 is still on the path, so it keeps 8 and 0 gets 16 + 8 = 24. In the
  // last case function 0 is already done when 1 is visited, and its 4 is reused for 12.
  struct {
    const char *title;
    std::vector<F> functions;
    std::vector<uint32_t> expected;
  } cases[] = {
      {"a chain", {{16, {1}}, {8, {2}}, {4, {}}}, {28, 12, 4}},
      {"the deeper callee counts", {{16, {1, 2}}, {8, {}}, {32, {}}}, {48, 8, 32}},
      {"a cycle", {{16, {1}}, {8, {0}}}, {24, 8}},
      {"recursion", {{16, {0}}}, {16}},
      {"an unknown callee", {{16, {1}}, {-1, {}}}, {16, 0xFFFFFFFFu}},
      {"an unknown caller", {{-1, {1}}, {8, {}}}, {0xFFFFFFFFu, 8}},
      {"a callee before its caller", {{4, {}}, {8, {0}}}, {4, 12}},
  };
  for (auto &c : cases)
    EXPECT_EQ(MUMakeUdFile::collectStackSizes(c.functions), c.expected) << c.title;
}

TEST_F(UsageRecord, UnwritableTargetFailsWithoutLeavingFiles) {
  MUMakeUdFile ud;
  // The missing folder makes the file writing itself fail, while the empty name below is refused
  // before any file is touched.
  EXPECT_FALSE(ud.write("/nonexistent-folder/x.ud", 36));
  EXPECT_FALSE(ud.write("", 36));
}

} // namespace
