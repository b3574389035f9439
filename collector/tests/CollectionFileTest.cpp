// The collection file and the -dump output, end to end on records encoded by protoc,
// checked with protoc --decode; and the 10240-byte rule.
#include "CollectorTestSupport.h"

#include "JsonDump.h"
#include "UploadDataFile.h"

#include "usagedata/DriverData.pb.h"
#include "usagedata/LinkerData.pb.h"

#include <google/protobuf/util/json_util.h>

using namespace testsupport;

namespace {

// Both records name the source key a.c. Each one counts in num_c, which gives 2, but the variable
// types are summed only the first time a key is seen, so int_num stays 1 and does not become 5 or
// 6.
TEST(CollectionFile, TwoFrontendRecordsOfOneFile) {
  ScratchFolder dir;
  writeFile(dir / "x.frt.ud", frontendRecord("source_kind: LANG_C src_data { key: \"a.c\" value { "
                                             "variable_type_info { int_num: 1 } } }"));
  writeFile(dir / "y.frt.ud", frontendRecord("source_kind: LANG_C src_data { key: \"a.c\" value { "
                                             "variable_type_info { int_num: 5 } } }"));
  RunResult r = runQkusage({"-output=c.bin", "x.frt.ud", "y.frt.ud", "-v"}, dir.path);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string bytes = readFile(dir / "c.bin");
  ASSERT_EQ(bytes.substr(0, 22), "CorvaneLangToolUseData");
  EXPECT_EQ(decodeCollection(bytes),
            "header {\n  format_version: 1\n  out_module: OUT_COLLECTOR\n}\n"
            "sourcefile_info {\n  num_c: 2\n}\n"
            "source_description_info {\n  variable_type_info {\n    int_num: 1\n  }\n"
            "  qualifier_info {\n  }\n}\n");
}

TEST(CollectionFile, DriverOptionsLinkRunsAndFormatErrors) {
  ScratchFolder dir;
  // The only driver record here, and so the source of compiler_name and compiler_version in the
  // expected header; the linker record's header does not supply them.
  writeFile(dir / "a.drv.ud",
            driverRecord("CC_QK", "C_SOURCE",
                         "qk_option_info { g: true xpatch {} xsection {} stuff {} }"));
  // The expected result takes 4294967295 as 0: the tops are 10, 5, 0 and the average is (5 + 0 +
  // 10) / 3 = 5. Leaving the value out would give 7 instead.
  writeFile(dir / "l.ud",
            linkerRecord("link_process { link_time: 9 stack_info: [5, 4294967295, 10] }"));
  // Twelve bytes are enough to read the out_module but not to parse the whole record, so this
  // input reaches the linker reader and becomes the one format error.
  writeFile(dir / "bad.ud", readFile(dir / "l.ud").substr(0, 12));
  // Without any bytes there is no out_module, so the input is skipped and does not raise
  // format_error_count to 2.
  writeFile(dir / "empty.ud", "");
  writeFile(dir / "s.txt", "l.ud\nbad.ud\n");
  RunResult r =
      runQkusage({"a.drv.ud", "-subcommand=s.txt", "empty.ud", "-output=c.bin"}, dir.path);
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(
      decodeCollection(readFile(dir / "c.bin")),
      "header {\n  format_version: 1\n  out_module: OUT_COLLECTOR\n  compiler_name: CC_QK\n"
      "  compiler_version: \"1.0\"\n}\n"
      "collection_status {\n  format_error_count: 1\n}\n"
      "option_info {\n  qkcc_c_option {\n    g: true\n    xpatch {\n    }\n    xsection {\n    }\n"
      "    stuff {\n    }\n  }\n}\n"
      "link_process {\n  option_info {\n    message {\n      numbers {\n      }\n    }\n"
      "    change_message {\n      information {\n      }\n      warning {\n      }\n"
      "      error {\n      }\n    }\n  }\n  link_time: 9\n  program_size {\n  }\n"
      "  stack_info {\n    top: 10\n    top: 5\n    top: 0\n    average: 5\n  }\n}\n");
}

TEST(CollectionFile, DumpPrintsEveryMergedInputThenTheCollection) {
  ScratchFolder dir;
  // The record has no link runs, yet the expected JSON shows linkProcess as an empty list: the
  // dump prints empty repeated fields too.
  writeFile(dir / "x.ud", linkerRecord(""));
  writeFile(dir / "skip.ud", "");
  writeFile(dir / "y.ud", driverRecord("CC_QK", "C_SOURCE", ""));
  RunResult r = runQkusage({"-output=c.bin", "-dump", "x.ud", "skip.ud", "y.ud"}, dir.path);
  ASSERT_EQ(r.exitCode, 0);
  std::string rule = std::string(80, '-') + "\n";
  const char *linkerJson =
      "{\n \"header\": {\n  \"formatVersion\": 1,\n  \"outModule\": \"OUT_LINKER\",\n"
      "  \"compilerName\": \"CC_QK\",\n  \"compilerVersion\": \"1.0\"\n },\n \"linkProcess\": "
      "[]\n}\n";
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test: nothing may be printed before the first input.
  ASSERT_EQ(r.out.rfind("[x.ud]\n" + rule + linkerJson, 0), 0u) << r.out;
  size_t y = r.out.find("[y.ud]\n" + rule);
  size_t c = r.out.find("[c.bin]\n" + rule);
  EXPECT_NE(y, std::string::npos);
  EXPECT_NE(c, std::string::npos);
  EXPECT_LT(y, c);
  // An input that no reader takes leaves no trace in the dump, not even its name line.
  EXPECT_EQ(r.out.find("skip.ud"), std::string::npos);
  EXPECT_NE(r.out.find("\"sourceLang\": \"C_SOURCE\""), std::string::npos);
  // Each JSON block reads back into its record; the collection's equals the file.
  auto block = [&](const std::string &name) {
    // Skips the name line, which is the name plus two brackets and a newline, and then the rule of
    // 81 characters. For x.ud the JSON starts 4 + 3 + 81 = 88 characters after the opening
    // bracket.
    size_t at = r.out.find("[" + name + "]\n") + name.size() + 3 + rule.size();
    // A bracket at the start of a line occurs only in the next name line, since JSON lists open
    // after their key. The last block has no successor and runs to the end of the output.
    size_t end = r.out.find("\n[", at);
    return r.out.substr(at, end == std::string::npos ? std::string::npos : end - at);
  };
  UploadData::Linker::LinkerData linker;
  EXPECT_TRUE(google::protobuf::util::JsonStringToMessage(block("x.ud"), &linker).ok());
  EXPECT_EQ(linker.header().out_module(), UploadData::OUT_LINKER);
  UploadData::Driver::DriverData driver;
  EXPECT_TRUE(google::protobuf::util::JsonStringToMessage(block("y.ud"), &driver).ok());
  UploadData::QKUsage::QKUsageData collection;
  ASSERT_TRUE(google::protobuf::util::JsonStringToMessage(block("c.bin"), &collection).ok());
  // Compares bytes behind the 22-byte tag, so the dump must show the same record that was written.
  EXPECT_EQ(collection.SerializeAsString(), readFile(dir / "c.bin").substr(22));
}

TEST(CollectionFile, SizeRuleDropsPerFileSums) {
  // Grows the per-file sums until the record is exactly `size` bytes.
  auto recordOfSize = [](size_t size) {
    UploadDataFile c;
    auto *libs = c.record().mutable_source_description_info()->mutable_std_library_info();
    (*libs)["k"] = 1;
    std::string key = "k";
    // Lengthening the key by the missing bytes can overshoot, because a length prefix takes a
    // second byte from 128 on. The inner loop then shortens the key one character at a time, and
    // the outer loop tries again if that lands below the target.
    while (c.record().ByteSizeLong() < size) {
      size_t missing = size - c.record().ByteSizeLong();
      // The old entry has to go first; a changed key would otherwise add a second entry and its
      // size.
      libs->clear();
      key.append(missing, 'x');
      (*libs)[key] = 1;
      while (c.record().ByteSizeLong() > size) {
        key.pop_back();
        libs->clear();
        (*libs)[key] = 1;
      }
    }
    return c;
  };
  // The boundary itself is still allowed: the image has 22 + 10240 = 10262 bytes, the sums stay,
  // and no status message is created.
  UploadDataFile exact = recordOfSize(collectionRecordLimit);
  ASSERT_EQ(exact.record().ByteSizeLong(), collectionRecordLimit);
  std::string image = exact.fileImage();
  EXPECT_EQ(image.size(), 22 + collectionRecordLimit);
  EXPECT_FALSE(exact.record().has_collection_status());

  // One byte more triggers the rule.
  UploadDataFile over = recordOfSize(collectionRecordLimit + 1);
  ASSERT_EQ(over.record().ByteSizeLong(), collectionRecordLimit + 1);
  image = over.fileImage();
  EXPECT_TRUE(over.record().collection_status().overflow());
  EXPECT_FALSE(over.record().has_source_description_info());
  // Ten bytes are left of 10241: the header and the status with its overflow flag.
  EXPECT_EQ(image.substr(22), std::string("\x0A\x04\x08\x01\x10\x07\x12\x02\x08\x01", 10));
}

} // namespace
