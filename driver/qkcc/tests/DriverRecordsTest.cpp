// End-to-end runs of qkcc: usage records, the execution log, message language
// and catalog.
#include "DriverRunner.h"

#include <gtest/gtest.h>
#include <regex>

namespace {

// The text protoc prints for a record read without its schema.
std::string decodeRaw(const std::string &path) {
  std::string out;
  // protoc must be on the path. Its error text is merged into the result, so a failure to run or
  // decode appears in the failed comparison.
  std::string cmd = "protoc --decode_raw < '" + path + "' 2>&1";
  if (FILE *p = popen(cmd.c_str(), "r")) {
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
      out.append(buf, n);
    pclose(p);
  }
  return out;
}

// Turns each run of spaces and newlines into one space, so that records compare without regard to
// indentation. A final newline becomes a space too, which is why the expected texts end in one: "1
// {\n  1: 1\n}\n" gives "1 { 1: 1 } ".
std::string compact(std::string text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    bool space = c == ' ' || c == '\n';
    if (space && !blank)
      out += ' ';
    else if (!space)
      out += c;
    blank = space;
  }
  return out;
}

// Fixture with two C sources, an assembler source and a ready folder ud for the records.
class DriverRecords : public ::testing::Test {
protected:
  void SetUp() override {
    inst.write("a.c", "int a;\n");
    inst.write("b.c", "int b;\n");
    inst.write("s.asm", "; asm\n");
    mkdir((inst.work + "/ud").c_str(), 0755);
  }
  DriverInstallation inst;
};

} // namespace

TEST_F(DriverRecords, UsageRecordPerCompiledSource) {
  RunResult r = inst.run({"-v", "-MAKEUD=ud", "-c", "a.c", "b.c", "s.asm"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string a = DriverInstallation::read(inst.work + "/ud/a.drv.ud");
  // Byte equality shows that nothing in the record depends on the source's name.
  EXPECT_EQ(a, DriverInstallation::read(inst.work + "/ud/b.drv.ud"));
  // s.asm is not compiled, so the driver writes no record for it.
  EXPECT_EQ(DriverInstallation::ls(inst.work + "/ud"), "a.drv.ud\nb.drv.ud\n");
  EXPECT_EQ(compact(decodeRaw(inst.work + "/ud/a.drv.ud")),
            "1 { 1: 1 2: 1 3: 2 4: \"2.05.00\" } "
            "3 { 11: 1 14: 2 17: 1 47: \"\" 52: \"\" 56: 1 64: \"\" } ");
  // The JSON text is printed once, after the files are written.
  EXPECT_EQ(r.out.find("{\n \"header\": {\n  \"formatVersion\": 1,"), 0u) << r.out;
  // First and last occurrence coincide, so the text is there exactly once although two records
  // were written.
  EXPECT_EQ(r.out.rfind("\"header\""), r.out.find("\"header\""));
  for (const char *part : {"\"outModule\": \"OUT_DRIVER\"", "\"compilerName\": \"CC_QK\"",
                           "\"sourceLang\": \"C_SOURCE\"", "\"qkOptionInfo\": {"})
    EXPECT_TRUE(contains(r.out, part)) << part;
  std::string log = inst.log();
  EXPECT_TRUE(contains(log, "--makeud " + inst.work + "/ud/a.frt.ud "));
  // The user's assembler source gets the folder; the generated assembly does not.
  EXPECT_TRUE(contains(log, "s.asm -MAKEUD=" + inst.work + "/ud \n"));
  // The same single-occurrence test: of the three assembler runs only the user's has the option.
  EXPECT_EQ(log.find("-MAKEUD="), log.rfind("-MAKEUD="));
}

TEST_F(DriverRecords, OptionsShowInTheRecord) {
  RunResult r = inst.run({"-MAKEUD=ud", "-Xno_warning=20001-20003,20010", "-stuff=data",
                          "-change_message=error", "-Xcpu=c2bh", "-c", "a.c"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string raw = compact(decodeRaw(inst.work + "/ud/a.drv.ud"));
  EXPECT_TRUE(contains(raw, "4: 4 ")) << raw;
  // The list is split at the comma, but a range stays one text and is not expanded into its
  // numbers.
  EXPECT_TRUE(contains(raw, "61 { 1: \"20001-20003\" 1: \"20010\" }")) << raw;
  EXPECT_TRUE(contains(raw, "62 { 1: \"all\" }")) << raw;
  EXPECT_TRUE(contains(raw, "64 { 2: 1 }")) << raw;
}

TEST_F(DriverRecords, ParticularRecordHoldsTheHeaderOnly) {
  RunResult r = inst.run({"-MAKEUD=ud", "-PARTICULAR", "-c", "a.c"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The same header as in a full record, with the option group left out.
  EXPECT_EQ(compact(decodeRaw(inst.work + "/ud/a.drv.ud")), "1 { 1: 1 2: 1 3: 2 4: \"2.05.00\" } ");
}

TEST_F(DriverRecords, RecordsAreWrittenAfterAFailedPhaseButNotForPreprocessing) {
  inst.env["QKFIX_EXIT_QKFRONT"] = "2";
  RunResult r = inst.run({"-MAKEUD=ud", "-c", "a.c"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(DriverInstallation::ls(inst.work + "/ud"), "a.drv.ud\n");
  inst.env.erase("QKFIX_EXIT_QKFRONT");
  // The record of the failed run has to go, or the final check for an empty folder would find it.
  unlink((inst.work + "/ud/a.drv.ud").c_str());
  r = inst.run({"-MAKEUD=ud", "-P", "a.c"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(DriverInstallation::ls(inst.work + "/ud"), "");
}

TEST_F(DriverRecords, ExecutionLog) {
  RunResult r = inst.run({"-Xexec_time=log.txt", "-c", "a.c"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string log = DriverInstallation::read(inst.work + "/log.txt");
  // Date, time and a group of three digits, written as a pattern since the values change with each
  // run.
  std::string time = "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\d{3}";
  std::string phase;
  const char *programs[] = {"qkfront", "qkback", "qkasm"};
  // The front end's echo begins with the source as typed; the two later programs begin with a path
  // in the temp folder.
  const char *inputs[] = {"a.c", inst.temp.c_str(), inst.temp.c_str()};
  // Phases are numbered from 1 and give four lines each: program, start, end and duration.
  for (int n = 1; n <= 3; ++n) {
    std::string i = std::to_string(n);
    // A dollar sign in the input would act as an end anchor in the pattern, so it is escaped.
    phase += "\\[drv\\] Execute\\(" + i + "\\) prog:" + inst.bin + "/" + programs[n - 1] + " " +
             std::regex_replace(inputs[n - 1], std::regex("[$]"), "\\$") + ".*\n" +
             "\\[drv\\] Execute\\(" + i + "\\) start:" + time + "\n" + "\\[drv\\] Execute\\(" + i +
             "\\) end:" + time + "\n" + "\\[drv\\] Execute\\(" + i +
             "\\) proctime:" + programs[n - 1] + " \\(\\d+ms\\)\n";
  }
  std::regex expected("\\[drv\\] start:" + time + "\n" + phase + "\\[drv\\] end:" + time + "\n");
  // regex_match must cover the whole file, so an extra or missing line fails the test.
  EXPECT_TRUE(std::regex_match(log, expected)) << log;
}

TEST_F(DriverRecords, MessageLanguageAndCatalog) {
  RunResult r = inst.run({"-Xmsg_lang=french", "a.c"});
  // A bad language value ends the run before any program starts, as the empty log confirms.
  EXPECT_EQ(r.exitCode, 255);
  EXPECT_EQ(r.err, "E0511113: Invalid argument for the \"-Xmsg_lang\" option.\n");
  EXPECT_EQ(inst.log(), "");

  // A Japanese catalog (UTF-16LE) replaces a text.
  std::string text = "hdr\r\n11134 E0511134:XYZ \"%1%\"\r\n";
  std::string utf16;
  // For ASCII text, UTF-16LE is each character followed by a zero byte.
  for (char c : text) {
    utf16 += c;
    utf16 += '\0';
  }
  std::ofstream(inst.bin + "/qkcc_m932.dat", std::ios::binary) << utf16;
  // Both languages are given and the catalog text appears: the last option wins.
  r = inst.run({"-Xmsg_lang=english", "-Xmsg_lang=japanese", "missing.c"});
  EXPECT_EQ(r.exitCode, 255);
  EXPECT_EQ(r.err, "E0511134:XYZ \"missing.c\"\n");
  // The catalog is still in place, yet English keeps the built-in text.
  r = inst.run({"-Xmsg_lang=english", "missing.c"});
  EXPECT_EQ(r.err, "E0511134:Input file \"missing.c\" is not found.\n");

  // On a code page 932 system the catalog is chosen by the code page and its
  // texts reach the console in Shift-JIS.
  std::wstring japanese = L"h\r\n11134 E0511134:\x30d5\x30a1\x30a4\x30eb \"%1%\"\r\n";
  std::string bytes;
  // Each character here fits in 16 bits and is written low byte first.
  for (wchar_t c : japanese) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>((c >> 8) & 0xFF);
  }
  std::ofstream(inst.bin + "/qkcc_m932.dat", std::ios::binary) << bytes;
  // Replaces the 65001 set by the installation; the run below gives no language option, so the
  // code page alone decides.
  inst.env["QK_ANSI_CODEPAGE"] = "932";
  r = inst.run({"missing.c"});
  // Each of the four katakana becomes two bytes, for example U+30D5 becomes 83 74.
  EXPECT_EQ(r.err, "E0511134:\x83\x74\x83\x40\x83\x43\x83\x8b \"missing.c\"\n");
}
