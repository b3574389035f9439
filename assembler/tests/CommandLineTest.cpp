// End-to-end: command lines against the exact lines on standard error and the exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "RunQkasm.h"

using namespace qkasm_test;

namespace {

// One run of the assembler: its arguments, the whole text expected on standard error and the exit
// status. A failed command line shows as 255.
struct Case {
  std::vector<std::string> args;
  std::string err;
  int status;
};

const std::string kVersion = "QK500 Family Assembler V2.05.00.04 [10 Nov 2022]\n";
// "-V" prints both lines, "-version" only the first, so the longer text is built from the shorter.
const std::string kBanner = kVersion + "   Copyright (C) 2022 QK500 Toolchain Project\n";

// Each test starts in a scratch folder of its own with two small sources that assemble without a
// message and an empty folder "sub". The names "nodir" and "missing.s" are never created, because
// the tests use them as paths that do not exist.
class CommandLineCases : public ::testing::Test {
protected:
  void SetUp() override {
    write_file(dir / "x.s", " .ds 2\n");
    write_file(dir / "y.s", " .ds 2\n");
    ::mkdir((dir / "sub").c_str(), 0755);
  }
  ScratchFolder dir;
};

TEST_F(CommandLineCases, OptionsGiveTheirExactMessagesAndStatus) {
  const std::string &cwd = dir.path();
  // The rows run in order in one folder, so files written by one row are still there for the next.
  // Some rows fix rules that are easy to break: three "-Xcpu" options give one warning but two
  // "-o" options give two, the later of "-U" and "-D" for a name wins, and "-V" turns the status
  // of an unknown option from 255 to 0. The warning options take the number without its letter and
  // leading 05, as a range or in hexadecimal too: 0xC5AE is 50606, which silences W0550606.
  const Case cases[] = {
      {{}, "", 0},
      {{"-version"}, kVersion, 0},
      {{"-V", "-Q"}, kBanner + "E0550608:The \"-Q\" option is not recognized.\n", 0},
      {{"-Q", "x.s"}, "E0550608:The \"-Q\" option is not recognized.\n", 255},
      {{"+V"}, "E0550608:The \"+V\" option is not recognized.\n", 255},
      {{"-"}, "E0550608:The \"-\" option is not recognized.\n", 255},
      {{"-V=1"}, "E0550609:The \"-V\" option can not have an argument.\n", 255},
      {{"-Vx"}, "E0550611:The \"-V\" option can not have an argument.\n", 255},
      {{"-help"}, "E0550611:The \"-h\" option can not have an argument.\n", 255},
      {{"-o"}, "E0550612:The \"-o\" option requires an argument.\n", 255},
      {{"-Xcpu"}, "E0550610:The \"-Xcpu\" option requires an argument.\n", 255},
      {{"-I", "x.s"}, "E0550610:The \"-I\" option requires an argument.\n", 255},
      {{"-Xcpu=C1BH", "x.s"}, "E0550613:Invalid argument for the \"-Xcpu\" option.\n", 255},
      {{"-Xreg_mode=", "x.s"}, "E0550613:Invalid argument for the \"-Xreg_mode\" option.\n", 255},
      {{"-Xwarning", "x.s"}, "E0550613:Invalid argument for the \"-Xwarning\" option.\n", 255},
      {{"-Xwarning=100000", "x.s"},
       "E0550613:Invalid argument for the \"-Xwarning\" option.\n",
       255},
      {{"-g", "-Xmsg_lang=english", "x.s"},
       "E0550664:The specified method of -msg_lang option is illegal.\n",
       255},
      {{"-goptimize", "-Xmsg_lang=english", "x.s"}, "", 0},
      {{"-goptimize=1"}, "E0550608:The \"-goptimize\" option is not recognized.\n", 255},
      {{"-pirod", "x.s"}, "E0550652:The \"-pirod\" option needs the \"-pic\" option.\n", 255},
      {{"-pic", "x.s"}, "E0550652:The \"-pic\" option needs the \"-pirod\" option.\n", 255},
      {{"-pic", "-pirod", "-pid", "x.s"}, "", 0},
      {{"-oa.obj", "x.s", "y.s"},
       "E0551501:Multiple source files are not allowed when the \"-output\" option is "
       "specified.\n",
       255},
      {{"-D1x", "x.s"}, "E0550645:\"1x\" specified in the \"-D\" option is not available.\n", 255},
      {{"-Da=1=2", "x.s"}, "E0550617:Invalid argument for the \"-D\" option.\n", 255},
      {{"-Da,", "x.s"}, "E0550617:Invalid argument for the \"-D\" option.\n", 255},
      {{"-Ua,", "x.s"}, "E0550617:Invalid argument for the \"-U\" option.\n", 255},
      {{"-Ua", "-Da=2", "x.s"},
       "W0550649:The \"-Ua\" option is ignored when the \"-Da\" option and the \"-Ua\" option "
       "are inconsistent.\n",
       0},
      {{"-Da", "-Da", "x.s"},
       "W0550647:The \"-Da\" option is specified more than once. The latter is valid.\n",
       0},
      {{"-oa.obj", "-ob.obj", "x.s"},
       "W0550647:The \"-o\" option is specified more than once. The latter is valid.\n"
       "W0550647:The \"-o\" option is specified more than once. The latter is valid.\n",
       0},
      {{"-Xcommon=qk500", "-Xcommon=qk500", "x.s"},
       "W0550647:The \"-Xcommon\" option is specified more than once. The latter is valid.\n",
       0},
      {{"-Xcpu=c1a", "-Xcpu=c1a", "-Xcpu=c2bh", "x.s"},
       "W0550647:The \"-Xcpu\" option is specified more than once. The latter is valid.\n",
       0},
      {{"-Xobj_path=nodir", "x.s"},
       "E0550607:\"nodir\" specified by the \"-Xobj_path\" option is not found.\n",
       255},
      {{"-onodir/a.obj", "x.s"},
       "E0550604:The output folder \"nodir\" specified by the \"-o\" option is not found.\n",
       255},
      {{"-osub", "x.s"},
       "E0550603:\"sub\" specified by the \"-o\" option is a folder. Specify an output file.\n",
       255},
      {{"-Xerror_file=sub", "x.s"},
       "E0550603:\"sub\" specified by the \"-Xerror_file\" option is a folder. Specify an "
       "output file.\n",
       255},
      {{"-Xobj_path=x.s", "y.s", "x.s"},
       "E0550633:The argument for the \"-obj_path\" option must be a folder when multiple "
       "source files are specified.\n",
       255},
      {{"-Xprn_path=x.s", "y.s", "x.s"},
       "E0550633:The argument for the \"-prn_path\" option must be a folder when multiple "
       "source files are specified.\n",
       255},
      {{"-MAKEUD", "x.s"}, "E0550617:Invalid argument for the \"-MAKEUD\" option.\n", 255},
      {{"-MAKEUD=nodir", "x.s"}, "E0550617:Invalid argument for the \"-MAKEUD\" option.\n", 255},
      {{"-Xasm_option=,x", "x.s"}, "", 255},
      {{"-Xasm_option=-V,-am,-unknown", "x.s"}, "", 0},
      {{"-Inodir,x.s", "x.s"},
       "W0550606:The folder \"nodir\" specified by the \"-I\" option is not found.\n"
       "W0550605:\"x.s\" specified by the \"-I\" option is a file. Specify a folder.\n",
       0},
      {{"-Xno_warning=50605-50606", "-Inodir,x.s", "x.s"}, "", 0},
      {{"-Xno_warning=0xC5AE", "-Inodir", "x.s"}, "", 0},
      {{"-Xno_warning=50605", "-Xwarning=50605", "-Ix.s", "x.s"},
       "W0550605:\"x.s\" specified by the \"-I\" option is a file. Specify a folder.\n",
       0},
      {{"-Xcharacter_set=utf8", "-Xreg_mode=22", "-Xep=fix", "-Xreserve_r2", "-Xasm_far_jump",
        "-gdb_compatible", "-g", "-Isub", "-Dz=0x10", "-Uw", "x.s"},
       "", 0},
      {{"missing.s"}, "E0550638:Failed to open an input file \"" + cwd + "/missing.s\".\n", 255},
      {{"sub"}, "E0550638:Failed to open an input file \"" + cwd + "/sub\".\n", 255},
      // A device that takes no bytes: the object cannot be written.
      {{"-o/dev/full", "x.s"}, "E0550641:Failed to write an output file \"/dev/full\".\n", 1},
  };
  for (const Case &c : cases) {
    // The joined arguments serve only to name the failing row in the report.
    std::string line;
    for (const std::string &a : c.args)
      line += a + " ";
    RunResult r = run_qkasm(c.args, cwd);
    // Copies, because the expectation may be adapted below while the table row is constant.
    int status = c.status;
    std::string err = c.err;
    bool assembles = false, stops = false;
    for (const std::string &a : c.args) {
      // Any argument that ends in ".s" and is longer than that counts, so "-Ix.s" does as well as
      // "x.s". Rows without one never reach the assembling stage.
      assembles = assembles || (a.size() > 2 && a.compare(a.size() - 2, 2, ".s") == 0);
      // Whole arguments are compared: "-Xasm_option=-V,-am,-unknown" does not count as "-V", and
      // its row still assembles.
      stops = stops || a == "-V" || a == "-version" || a == "-h" || a == "+h";
    }
    if (assembles && !stops)
      expect_success_or_no_object(status, err);
    // EXPECT rather than ASSERT, so one wrong row does not hide the results of those after it.
    EXPECT_EQ(r.err, err) << "qkasm " << line;
    EXPECT_EQ(r.status, status) << "qkasm " << line;
  }
}

// Checks the start, one line in the middle, the end and the line count of the "-h" text, then uses
// that output as the base for "+h".
TEST_F(CommandLineCases, HelpTextsArePrintedInFull) {
  RunResult h = run_qkasm({"-h"}, dir.path());
  EXPECT_EQ(h.status, 0);
  // rfind with position 0 can match only at the very start, which makes it a prefix test. ASSERT
  // ends the test here on a mismatch, before the banner is cut off.
  ASSERT_EQ(h.err.rfind(kBanner, 0), 0u);
  std::string first = h.err.substr(kBanner.size());
  EXPECT_EQ(first.rfind(
                "-------------------------------------------------------------------------------\n"
                "-V                     Print version and copyright.\n",
                0),
            0u);
  EXPECT_NE(first.find("-Xcpu=core             Select target cpu core.\n"), std::string::npos);
  const std::string tail =
      "-------------------------------------------------------------------------------\n"
      "@file                  Read sub command file 'file'\n";
  // Without this check the unsigned subtraction below would wrap around for a text shorter than
  // the tail.
  ASSERT_GE(first.size(), tail.size());
  EXPECT_EQ(first.substr(first.size() - tail.size()), tail);
  // The count covers the text behind the banner, both ruled lines included; a new line in the help
  // changes it.
  EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 32);

  RunResult plus = run_qkasm({"+h"}, dir.path());
  EXPECT_EQ(plus.status, 0);
  // "+h" prints everything "-h" does and then its own part, so the rest can be compared exactly,
  // including the blank after "Print version."
  EXPECT_EQ(plus.err.rfind(h.err, 0), 0u);
  EXPECT_EQ(plus.err.substr(h.err.size()),
            "-------------------------------------------------------------------------------\n"
            "+h                     Print help message (including developer's options).\n"
            "-version               Print version. \n"
            "-Xmsg_lang={ japanese | english }\n"
            "                       Select language for messages.\n"
            "-Xasm_option=arg1[,arg2]...\n"
            "                       Pass option to assembler.\n"
            "  -db2=file            Specify input db2 file 'file'\n");
}

// The last argument of run_qkasm is the code page the run sees. It decides both the language at
// start and the encoding of Japanese text, while "-Xmsg_lang" changes only the language.
TEST_F(CommandLineCases, JapaneseTextsUseShiftJisOnlyOnCodePage932) {
  // The literal relies on this source being stored and compiled as UTF-8.
  const std::string utf8Text = "E0550608:\"-Q\"オプションは認識できません。\n";
  RunResult onUtf8 = run_qkasm({"-Xmsg_lang=japanese", "-Q"}, dir.path(), "65001");
  EXPECT_EQ(onUtf8.err, utf8Text);
  EXPECT_EQ(onUtf8.status, 255);

  // Code page 932 selects Japanese at start, and the text is Shift-JIS.
  RunResult onSjis = run_qkasm({"-Q"}, dir.path(), "932");
  // The same sentence as utf8Text, written as byte escapes because the source itself is UTF-8.
  // Each Japanese character takes two bytes here and three there.
  const std::string sjisText =
      "E0550608:\"-Q\"\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93\x82\xcd\x94\x46\x8e\xaf\x82\xc5"
      "\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81\x42\n";
  EXPECT_EQ(onSjis.err, sjisText);

  // -Xmsg_lang=english switches back; the help text follows the language.
  RunResult english = run_qkasm({"-Xmsg_lang=english", "-Q"}, dir.path(), "932");
  // The option overrides the Japanese that code page 932 would select.
  EXPECT_EQ(english.err, "E0550608:The \"-Q\" option is not recognized.\n");
  RunResult help = run_qkasm({"-Xmsg_lang=japanese", "-h"}, dir.path(), "65001");
  EXPECT_NE(help.err.find("-h                     オプションの説明の表示\n"), std::string::npos);
}

// The error file receives a copy: the message must appear on standard error and in the file alike,
// even though the command line fails and nothing is assembled.
TEST_F(CommandLineCases, ErrorFileCopiesTheMessagesOfTheCommandLine) {
  RunResult r = run_qkasm({"-Xerror_file=e.txt", "-Q", "x.s"}, dir.path());
  const std::string line = "E0550608:The \"-Q\" option is not recognized.\n";
  EXPECT_EQ(r.err, line);
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(read_file(dir / "e.txt"), line);

  // With its folder absent the error file cannot be made; that alone fails the run, and the valid
  // "x.s" does not save it.
  RunResult unopenable = run_qkasm({"-Xerror_file=nodir/e.txt", "x.s"}, dir.path());
  EXPECT_EQ(unopenable.status, 255);
  EXPECT_EQ(unopenable.err,
            "E0550604:The output folder \"nodir\" specified by the \"-Xerror_file\" option is "
            "not found.\n");
}

// Thousands of definitions, some given again or taken back, reach every input file in full.
TEST_F(CommandLineCases, ManyDefinitionsWithValuesReachEveryInputFile) {
  SKIP_WITHOUT_OBJECT_WRITER();
  // D0 is -100, D1 is -93, D2500 is 17400 and D4999 is 34893, so the values cover both signs and
  // the sources read the first, the last and one from the middle.
  const int count = 5000;
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i)
    args.push_back("-DD" + std::to_string(i) + "=" + std::to_string(i * 7 - 100));
  // D17 was 17 * 7 - 100 = 19 before. It is the only name given twice, hence the single W0550647
  // below.
  args.push_back("-DD17=0x12345678"); // the latter is valid
  args.push_back("-DBare");          // value 1
  args.push_back("-DGone=4");
  args.push_back("-UGone");
  args.push_back("a.s");
  args.push_back("b.s");
  write_file(dir / "a.s", "\t.data\n\t.dw D0, D17, D4999, Bare\n");
  // If "-UGone" did not take effect, the conditional block would add a third word, 99, and the
  // section comparison for b.obj would fail.
  write_file(dir / "b.s", "\t.data\n\t.dw D2500, D1\n$ifdef Gone\n\t.dw 99\n$endif\n");
  RunResult r = run_qkasm(args, dir.path());
  EXPECT_EQ(r.status, 0);
  // Each warning is expected once although two files are assembled, since it belongs to the
  // command line and not to a file.
  EXPECT_EQ(r.err,
            "W0550647:The \"-DD17\" option is specified more than once. The latter is valid.\n"
            "W0550649:The \"-DGone\" option is ignored when the \"-UGone\" option and the "
            "\"-DGone\" option are inconsistent.\n");
  // Builds the section bytes as 32-bit words with the lowest byte first: -93 becomes A3 FF FF FF.
  // The value is made unsigned before the shift, so negative numbers yield their two's complement
  // bytes.
  auto words = [](std::initializer_list<int64_t> values) {
    std::string bytes;
    for (int64_t v : values)
      for (int b = 0; b < 4; ++b)
        bytes.push_back(static_cast<char>(static_cast<uint64_t>(v) >> (8 * b)));
    return bytes;
  };
  // The whole section is compared, so a missing or extra word fails as surely as a wrong value.
  // "Bare", defined without a value, must give 1.
  EXPECT_EQ(elf_section(read_file(dir / "a.obj"), ".data"),
            words({-100, 0x12345678, 4999 * 7 - 100, 1}));
  EXPECT_EQ(elf_section(read_file(dir / "b.obj"), ".data"), words({2500 * 7 - 100, -93}));
}

} // namespace
