// End-to-end: the bytes of the ".asm.ud" records, checked also with protoc --decode_raw.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include "RunQkasm.h"
#include "usagedata/QKAsmData.pb.h"

using namespace qkasm_test;

namespace {

const std::string kVersionText = "V2.05.00.04 [10 Nov 2022]";
const std::string kHeader =
    std::string("\x0a\x21\x08\x01\x10\x04\x18\x02\x22\x19", 10) + kVersionText;

class UsageRecord : public ::testing::Test {
protected:
  void SetUp() override {
    ::mkdir((dir / "ud").c_str(), 0755);
    write_file(dir / "x.s", " .ds 2\n");
    write_file(dir / "y.s", " .ds 2\n");
  }
  std::string recordOf(std::vector<std::string> options) {
    options.insert(options.begin(), "-MAKEUD=ud");
    options.push_back("x.s");
    ::unlink((dir / "ud/x.asm.ud").c_str());
    RunResult r = run_qkasm(options, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    return read_file(dir / "ud/x.asm.ud");
  }
  ScratchFolder dir;
};

TEST_F(UsageRecord, RecordBytes) {
  SKIP_WITHOUT_OBJECT_WRITER();
  struct Case {
    std::vector<std::string> options;
    std::string tail; // after the header
  } cases[] = {
      {{"-PARTICULAR", "-g"}, ""},
      {{"-g"}, std::string("\x12\x02\x10\x01", 4)},
      {{"-Xep=callee"}, std::string("\x12\x00", 2)},
      {{"-Xcpu=c1b"}, std::string("\x12\x00", 2)},
      {{"-Xcharacter_set=sjis"}, std::string("\x12\x00", 2)},
      {{"-Xreg_mode=32"}, std::string("\x12\x00", 2)},
      {{"-Xcpu=c2ah"}, ""},
      {{"-Xcpu=c2bh", "-Xep=fix"}, std::string("\x12\x04\x18\x04\x40\x01", 6)},
      {{"-Xprn_path", "-Xerror_file=e.txt"}, std::string("\x12\x04\x08\x01\x68\x01", 6)},
  };
  for (const Case &c : cases) {
    std::string record = recordOf(c.options);
    EXPECT_EQ(record, kHeader + c.tail) << c.options[0];
  }
}

TEST_F(UsageRecord, ProtocReadsTheRecord) {
  SKIP_WITHOUT_OBJECT_WRITER();
  recordOf({"-PARTICULAR"});
  std::string command = "protoc --decode_raw < '" + (dir / "ud/x.asm.ud") + "'";
  FILE *pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string text;
  char buffer[256];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
    text.append(buffer, n);
  ASSERT_EQ(::pclose(pipe), 0);
  EXPECT_EQ(text, "1 {\n  1: 1\n  2: 4\n  3: 2\n  4: \"" + kVersionText + "\"\n}\n");
}

TEST_F(UsageRecord, NoWarningItemsKeepTheirOrder) {
  SKIP_WITHOUT_OBJECT_WRITER();
  std::string bytes = recordOf({"-Xno_warning=50010,50020-50030", "-Xno_warning=0x7531"});
  UploadData::AsmData::QK::QKAsmData record;
  ASSERT_TRUE(record.ParseFromString(bytes));
  const auto &values = record.qkasm_option().xno_warning().values();
  ASSERT_EQ(values.size(), 3);
  EXPECT_EQ(values[0], "50010");
  EXPECT_EQ(values[1], "50020-50030");
  EXPECT_EQ(values[2], "0x7531");
  EXPECT_FALSE(record.qkasm_option().xno_warning().overflow());
}

TEST_F(UsageRecord, OneRecordPerInputNamedAfterTheObject) {
  SKIP_WITHOUT_OBJECT_WRITER();
  RunResult r = run_qkasm({"-MAKEUD=ud", "-g", "x.s", "y.s"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(dir / "ud/x.asm.ud"), read_file(dir / "ud/y.asm.ud"));
  EXPECT_FALSE(read_file(dir / "ud/x.asm.ud").empty());

  r = run_qkasm({"-MAKEUD=ud", "-ox.y.obj", "x.s"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(exists(dir / "ud/x.y.asm.ud"));
}

TEST_F(UsageRecord, AnyFailedInputMeansNoRecordAtAll) {
  SKIP_WITHOUT_OBJECT_WRITER();
  RunResult r = run_qkasm({"-MAKEUD=ud", "x.s", "missing.s"}, dir.path());
  EXPECT_EQ(r.status, 255);
  EXPECT_FALSE(exists(dir / "ud/x.asm.ud"));
  EXPECT_FALSE(exists(dir / "ud/missing.asm.ud"));
}

} // namespace
