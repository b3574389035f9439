// Several links in one run, separated by "end", and the error list in the listing file.
#include "ElfBuilder.h"
#include "LinkerTestSupport.h"

#include "CD/CDEnumCommand.h"
#include "CD/CDInputCommand.h"
#include "CD/CDOutputCommand.h"
#include "OB/OBModel.h"
#include "usagedata/LinkerData.pb.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string objectWith(const std::string &name, uint16_t shndx) {
  ElfBuilder b;
  b.sym("", 0, 3, static_cast<uint16_t>(b.text()));
  b.sym(name, 1, shndx ? 2 : 0, shndx, 0, shndx ? 4 : 0);
  return b.bytes();
}

// What the output step saw of each link.
struct LinkSeen {
  std::vector<std::string> inputs;
  int form;
  uint32_t modules, symbols;
  bool debug, sdebug;
  std::string debugFile;
  std::vector<std::pair<std::string, int>> outputs;
};
std::vector<LinkSeen> seen;

int recordLink(CMMainFrame &frame) {
  LinkSeen s;
  for (const CDInputFile &in : frame.commands().input().files())
    s.inputs.push_back(in.fileName.str());
  s.form = frame.commands().form().getValue();
  // Modules of the inputs, not those the linker generates for its own symbols.
  s.modules = 0;
  for (CMPosition p = frame.model().modules.getHeadPosition(); p; p = p->next)
    s.modules += !OBModuleList::at(p)->md_dummy;
  s.symbols = frame.model().symbols.getCount();
  s.debug = frame.commands()[CD_DEBUG].isSpecified();
  s.sdebug = frame.commands()[CD_SDEBUG].isSpecified();
  s.debugFile = frame.debugFileName().str();
  for (const CDOutput &o : frame.commands().output().outputs())
    s.outputs.push_back({o.fileName.str(), o.kind});
  seen.push_back(s);
  return 1;
}

// Runs the frame in this process with an output step that records each link.
class FrameLinks : public LinkerUnitTest {
protected:
  void SetUp() override {
    LinkerUnitTest::SetUp();
    seen.clear();
    CMMainFrame::setOutputWriter(recordLink);
    dir = makeTempFolder();
    writeFile(dir + "/def.o", objectWith("_foo", 1));
    writeFile(dir + "/def2.o", objectWith("_foo", 1));
    writeFile(dir + "/ref.o", objectWith("_foo", 0));
  }
  void TearDown() override {
    CMMainFrame::setOutputWriter(nullptr);
    LinkerUnitTest::TearDown();
  }
  // The subcommand file's lines name files of the folder by "@/".
  int runWith(std::string lines, std::string *err = nullptr) {
    for (size_t p; (p = lines.find("@/")) != std::string::npos;)
      lines.replace(p, 2, dir + "/");
    writeFile(dir + "/abs.cmd", lines);
    std::string sub = "-subcommand=" + dir + "/abs.cmd";
    const char *argv[] = {"qklink", sub.c_str(), "-nologo"};
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    int rc;
    try {
      rc = frame.run(3, argv);
    } catch (const LinkerExit &e) {
      rc = 100 + e.code;
    }
    ::testing::internal::GetCapturedStdout();
    std::string text = ::testing::internal::GetCapturedStderr();
    if (err)
      *err = text;
    return rc;
  }
  std::string dir;
};

TEST_F(FrameLinks, EachLinkRunsOnItsOwnOptionsAndModel) {
  std::string err;
  int rc = runWith("input=@/ref.o,@/def.o\n"
                   "end\n"
                   "input=@/ref.o\n"
                   "form=relocate\n",
                   &err);
  EXPECT_EQ(rc, 0) << err;
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].inputs.size(), 2u);
  EXPECT_EQ(seen[0].form, 0);
  EXPECT_EQ(seen[0].modules, 2u);
  // The second link sees neither the first link's inputs nor its model.
  ASSERT_EQ(seen[1].inputs.size(), 1u);
  EXPECT_EQ(seen[1].form, 1);
  EXPECT_EQ(seen[1].modules, 1u);
  // Its undefined reference is its own message.
  EXPECT_NE(err.find("W0561160:Undefined external symbol \"_foo\""), std::string::npos) << err;
}

TEST_F(FrameLinks, DebugInformationOfSeveralOutputs) {
  writeFile(dir + "/vt.o", minimalObject(173, 16));
  std::string err;
  // QK500: dropped with a warning; VT: moved into its own file; one output: kept.
  EXPECT_EQ(runWith("input=@/def.o\ndebug\noutput=@/a.abs\noutput=@/b.abs\nend\n"
                    "input=@/vt.o\ndebug\noutput=@/v.abs=.text\noutput=@/w.abs\nend\n"
                    "input=@/def.o\ndebug\noutput=@/c.abs\nend\n"
                    "input=@/def.o\ndebug\nform=hex\noutput=@/a.hex\noutput=@/b.hex\n",
                    &err),
            0)
      << err;
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_FALSE(seen[0].debug);
  EXPECT_FALSE(seen[0].sdebug);
  EXPECT_TRUE(seen[1].debug);
  EXPECT_TRUE(seen[1].sdebug);
  EXPECT_EQ(seen[1].debugFile, dir + "/v.dbg");
  EXPECT_TRUE(seen[2].debug);
  EXPECT_FALSE(seen[2].sdebug);
  EXPECT_TRUE(seen[3].debug);
  size_t first = err.find("W0561000:Option \"debug\" ignored");
  EXPECT_NE(first, std::string::npos) << err;
  EXPECT_EQ(err.find("W0561000", first + 1), std::string::npos) << err;
}

TEST_F(FrameLinks, CommandLineWordsJoinTheLinkTheyStandIn) {
  writeFile(dir + "/abs.cmd", "input=" + dir + "/ref.o\nend\ninput=" + dir + "/ref.o\n");
  std::string before = "-input=" + dir + "/def.o", sub = "-subcommand=" + dir + "/abs.cmd";
  const char *argv[] = {"qklink",        before.c_str(), sub.c_str(), "-form=relocate",
                        "-nologo",       "-end",         before.c_str()};
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  int rc = frame.run(7, argv);
  ::testing::internal::GetCapturedStdout();
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(rc, 0) << err;
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].inputs.size(), 2u); // def.o before the file, ref.o from it
  EXPECT_EQ(seen[0].form, 0);
  EXPECT_EQ(seen[1].inputs.size(), 1u); // ref.o after the file's "end", and the form
  EXPECT_EQ(seen[1].form, 1);
  EXPECT_EQ(seen[2].inputs, std::vector<std::string>{dir + "/def.o"});
}

TEST_F(FrameLinks, DefaultOutputEntry) {
  writeFile(dir + "/img.v1.mot", "S00600004844521B\nS9030000FC\n");
  EXPECT_EQ(runWith("input=@/img.v1.mot\nform=stype\nend\n"
                    "input=@/def.o\nend\n"
                    "input=@/def.o\noutput=@/x.abs\n"),
            0);
  ASSERT_EQ(seen.size(), 3u);
  using Entries = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(seen[0].outputs, (Entries{{dir + "/img.v1_combine.mot", 0}})); // a merge
  EXPECT_EQ(seen[1].outputs, (Entries{{"", 0}}));
  EXPECT_EQ(seen[2].outputs, (Entries{{dir + "/x.abs", 1}}));
}

TEST_F(FrameLinks, EmptyLinksAreNoLinks) {
  EXPECT_EQ(runWith("end\nend\ninput=@/def.o\nend\n\n"), 0);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(FrameLinks, FailedLinkEndsTheRun) {
  std::string err;
  int rc = runWith("input=@/def.o,@/def2.o\nend\ninput=@/def.o\n", &err);
  EXPECT_EQ(rc, 101); // stopped at the duplicate symbol
  EXPECT_TRUE(seen.empty());
  EXPECT_NE(err.find("E0562300:Duplicate symbol \"_foo\""), std::string::npos) << err;
}

TEST_F(FrameLinks, MessageOptionsHoldForTheirLinkOnly) {
  std::string err;
  int rc = runWith("input=@/def.o,@/def2.o\n"
                   "change_message=warning=2300\n"
                   "end\n"
                   "input=@/def.o,@/def2.o\n",
                   &err);
  EXPECT_EQ(rc, 101);
  EXPECT_EQ(seen.size(), 1u);
  size_t lowered = err.find("W0562300:Duplicate symbol \"_foo\"");
  size_t error = err.find("E0562300:Duplicate symbol \"_foo\"");
  ASSERT_NE(lowered, std::string::npos) << err;
  ASSERT_NE(error, std::string::npos) << err;
  EXPECT_LT(lowered, error);
}

TEST_F(FrameLinks, UsageRecordHoldsOneElementPerLink) {
  std::string ud = dir + "/link.ud";
  EXPECT_EQ(runWith("input=@/def.o\nmakeud=" + ud + "\nnomessage=400-410,1000\nend\n" +
                    "input=@/def.o\nmakeud=" + ud + "\nmessage\nform=hex\n"),
            0);
  std::ifstream in(ud, std::ios::binary);
  UploadData::Linker::LinkerData record;
  ASSERT_TRUE(record.ParseFromIstream(&in));
  ASSERT_EQ(record.link_process_size(), 2);
  const auto &first = record.link_process(0).option_info().message();
  EXPECT_EQ(first.kind(), UploadData::Linker::MessageOp::MESSAGE_NO);
  ASSERT_EQ(first.numbers().values_size(), 2);
  EXPECT_EQ(first.numbers().values(0), "400-410");
  EXPECT_EQ(first.numbers().values(1), "1000");
  const auto &second = record.link_process(1).option_info().message();
  EXPECT_EQ(second.kind(), UploadData::Linker::MessageOp::MESSAGE_ALL);
  EXPECT_EQ(second.numbers().values_size(), 0);
}

TEST_F(FrameLinks, ChangeMessageItemsInTheUsageRecord) {
  std::string ud = dir + "/link.ud";
  EXPECT_EQ(runWith("input=@/def.o\nmakeud=" + ud +
                    "\nchange_message=warning=2300,2310-2312\nchange_message=information\n"),
            0);
  std::ifstream in(ud, std::ios::binary);
  UploadData::Linker::LinkerData record;
  ASSERT_TRUE(record.ParseFromIstream(&in));
  ASSERT_EQ(record.link_process_size(), 1);
  const auto &change = record.link_process(0).option_info().change_message();
  ASSERT_EQ(change.warning().values_size(), 2);
  EXPECT_EQ(change.warning().values(1), "2310-2312");
  ASSERT_EQ(change.information().values_size(), 1);
  EXPECT_EQ(change.information().values(0), "all");
  EXPECT_EQ(change.error().values_size(), 0);
}

// --- end to end ----------------------------------------------------------------------

class FrameRun : public ::testing::Test {
protected:
  void SetUp() override {
    dir = makeTempFolder();
    writeFile(dir + "/a.o", objectWith("_f", 1));
    writeFile(dir + "/b.o", objectWith("_f", 1));
  }
  LinkerRun run(std::vector<std::string> args) {
    args.insert(args.begin(), "-nologo");
    return runLinker(args, dir);
  }
  std::string dir;
};

TEST_F(FrameRun, BadWordOfALaterLinkStopsBeforeTheFirstLink) {
  writeFile(dir + "/abs.cmd", "input=a.o\nend\ninput=b.o\nbogus=1\n");
  LinkerRun r = run({"-subcommand=abs.cmd"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("E0562004:Invalid option : \"bogus=1\""), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("F0563005"), std::string::npos) << r.err;

  // "-end" on the command line separates links too; a value is refused.
  r = run({"-input=a.o", "-end=1"});
  EXPECT_NE(r.err.find("E0562008:Option \"end\" cannot take a parameter"), std::string::npos)
      << r.err;
}

TEST_F(FrameRun, ErrorListGoesIntoTheListingFile) {
  LinkerRun r = run({"-input=a.o,b.o", "-list=err.lst"});
  EXPECT_EQ(r.rc, 1);
  std::string list = readFile(dir + "/err.lst");
  ASSERT_FALSE(list.empty()) << r.err;
  // Banner: name and version padded to 50 columns, then the date and time.
  EXPECT_EQ(list.rfind("Corvane Optimizing Linker (V3.05.00 )", 0), 0u) << list;
  ASSERT_GT(list.size(), 51u);
  EXPECT_EQ(list.substr(37, 13), std::string(13, ' '));
  EXPECT_NE(list[50], ' ');
  size_t options = list.find("\n*** Options ***\n\n-input=a.o,b.o\n-list=err.lst\n");
  size_t errors = list.find("\n*** Error information ***\n\n"
                            "E0562300:Duplicate symbol \"_f\" in \"a.o\"\n"
                            "E0562300:Duplicate symbol \"_f\" in \"b.o\"\n");
  EXPECT_NE(options, std::string::npos) << list;
  EXPECT_NE(errors, std::string::npos) << list;
  EXPECT_LT(options, errors);
  // The messages still go to standard error.
  EXPECT_NE(r.err.find("E0562300:Duplicate symbol \"_f\" in \"b.o\""), std::string::npos);

  // Suppressed messages stay out of the list; a list without a name follows the output.
  r = run({"-input=a.o,a.o,none.o", "-list", "-output=sub.abs", "-nomessage=1010"});
  list = readFile(dir + "/sub.map");
  EXPECT_NE(list.find("\n*** Error information ***\n\nF0563300:"), std::string::npos) << list;
  EXPECT_EQ(list.find("W0561010"), std::string::npos) << list;
}

TEST_F(FrameRun, LibrarianListingIsNamedLbp) {
  run({"-input=a.o", "-form=library", "-list", "-output=my.lib"});
  EXPECT_NE(readFile(dir + "/my.lbp").find("\nLIBRARY NAME=my.lib\n"), std::string::npos);
  EXPECT_TRUE(readFile(dir + "/my.map").empty());
}

TEST_F(FrameRun, UnwritableListingIsReported) {
  LinkerRun r = run({"-input=a.o,b.o", "-list=nodir/x.lst"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("E0562300:Duplicate symbol \"_f\" in \"b.o\""), std::string::npos);
  EXPECT_NE(r.err.find("F0563300:Cannot open file : \"nodir/x.lst\""), std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("Abort"), std::string::npos);
}

TEST_F(FrameRun, NoListingWithoutTheListOption) {
  LinkerRun r = run({"-input=a.o,b.o", "-output=x.abs"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_TRUE(readFile(dir + "/x.map").empty());
}

} // namespace

namespace {

// Without the weak_solver option a QK500 link of names not mangled the older way follows
// the CLANG rules: a weak reference needs no definition.
TEST(FrameWeakSolver, DefaultByFamily) {
  std::string dir = makeTempFolder();
  ElfBuilder b;
  b.text();
  b.sym("_w", 2, 0, 0);
  writeFile(dir + "/a.o", b.bytes());
  ElfBuilder vt = b;
  vt.machine = 173;
  vt.flags = 16;
  writeFile(dir + "/v.o", vt.bytes());
  struct {
    std::vector<std::string> args;
    bool undefined;
  } cases[] = {
      {{"-input=a.o"}, false},
      {{"-input=a.o", "-weak_solver=CLANG"}, false},
      {{"-input=a.o", "-weak_solver=CORVANE"}, true},
      {{"-input=v.o"}, true},
      {{"-input=v.o", "-weak_solver=CLANG"}, false},
  };
  for (auto &c : cases) {
    c.args.insert(c.args.begin(), "-nologo");
    LinkerRun r = runLinker(c.args, dir);
    EXPECT_EQ(r.err.find("E0562310") != std::string::npos, c.undefined) << c.args[1] << r.err;
  }
}

} // namespace

namespace {

// A link stopped by a layout error lists its sections, laid out from offset 0, with no
// addresses yet.
TEST(FrameErrorList, LayoutErrorListsTheSectionsWithoutAddresses) {
  std::string dir = makeTempFolder();
  auto vtObject = [](uint32_t flags, uint32_t size, uint32_t align) {
    ElfBuilder b;
    b.machine = 173;
    b.flags = 16;
    b.bigEndian = true;
    b.add(".text", 1, flags, std::string(size, '\x01'), align);
    return b.bytes();
  };
  writeFile(dir + "/a.o", vtObject(6, 6, 2));
  writeFile(dir + "/c.o", vtObject(6, 8, 4));
  writeFile(dir + "/b.o", vtObject(0x80000006u, 6, 2)); // absolute code, size not 4n
  LinkerRun r = runLinker({"-nologo", "-input=a.o,c.o,b.o", "-list=x.lst"}, dir);
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("F0563120:Illegal size of the absolute code section : \".text\""),
            std::string::npos)
      << r.err;
  std::string list = readFile(dir + "/x.lst");
  EXPECT_NE(list.find("\n*** Mapping List ***\n"
                      "\nSECTION                            START      END         SIZE   ALIGN\n"
                      ".text\n" +
                      std::string(34, ' ') + "--------  --------        10   4\n"),
            std::string::npos)
      << list;
  EXPECT_LT(list.find("*** Error information ***"), list.find("*** Mapping List ***"));

  // The attribute column of the show option.
  r = runLinker({"-nologo", "-input=a.o,c.o,b.o", "-list=z.lst", "-show=relocation_attribute"},
                dir);
  list = readFile(dir + "/z.lst");
  EXPECT_NE(list.find("SIZE   ALIGN ATTRIBUTE\n.text\n" + std::string(34, ' ') +
                      "--------  --------        10   4     CODE\n"),
            std::string::npos)
      << list;

  // Without a layout error the list ends with the messages.
  r = runLinker({"-nologo", "-input=a.o,c.o,a.o", "-entry=_nosuch", "-list=y.lst"}, dir);
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(readFile(dir + "/y.lst").find("E0562132"), std::string::npos) << r.err;
  EXPECT_EQ(readFile(dir + "/y.lst").find("Mapping List"), std::string::npos);
}

// A layout error found once the sections are placed lists them at their addresses; show
// total_size adds the totals.
TEST(FrameErrorList, LayoutErrorAfterPlacementListsTheAddressesAndTotals) {
  std::string dir = makeTempFolder();
  ElfBuilder b;
  b.text(".text", 8);
  b.add(".data", 1, 3, std::string(4, '\x01'), 4);
  b.addSectionSymbols();
  writeFile(dir + "/a.o", b.bytes());
  LinkerRun r = runLinker({"-nologo", "-input=a.o", "-output=a.abs", "-list=x.lst",
                           "-start=.text/1000,.data/1004", "-show=total_size"},
                          dir);
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("E0562321:Section \".data\" overlaps section \".text\"\n"),
            std::string::npos)
      << r.err;
  std::string list = readFile(dir + "/x.lst");
  const std::string mapping = "\n*** Mapping List ***\n"
                              "\nSECTION                            START      END         SIZE   ALIGN\n"
                              ".text\n" +
                              std::string(34, ' ') + "00001000  00001007         8   4\n"
                              ".data\n" +
                              std::string(34, ' ') + "00001004  00001007         4   4\n";
  EXPECT_NE(list.find(mapping + "\n*** Total Section Size ***\n\n"
                                "RAMDATA SECTION:  00000000 Byte(s)\n"
                                "ROMDATA SECTION:  00000004 Byte(s)\n"
                                "PROGRAM SECTION:  00000008 Byte(s)\n"),
            std::string::npos)
      << list;

  // Without total_size the list ends with the sections.
  r = runLinker({"-nologo", "-input=a.o", "-output=a.abs", "-list=y.lst",
                 "-start=.text/1000,.data/1004"},
                dir);
  EXPECT_EQ(r.rc, 1);
  list = readFile(dir + "/y.lst");
  ASSERT_GE(list.size(), mapping.size());
  EXPECT_EQ(list.substr(list.size() - mapping.size()), mapping) << list;
  EXPECT_FALSE(exists(dir + "/a.abs"));
}

// investigate MAP=1 prints the list's model after the list is written.
TEST(FrameErrorList, MapInvestigationDumpsTheListModel) {
  std::string dir = makeTempFolder();
  ElfBuilder b;
  b.text(".text", 8);
  b.addSectionSymbols();
  b.sym("_f", 1, 2, 1, 4, 2);
  b.sym("_k", 1, 0, 0xFFF1, 0x55);
  writeFile(dir + "/a.o", b.bytes());
  LinkerRun r = runLinker({"-nologo", "-input=a.o", "-output=a.abs", "-list=x.lst",
                           "-start=.text/1000", "-show=symbol", "-investigate=MAP=1"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  const char *expected[] = {
      "\n<<<<<Map Manage>>>>>\n  show[SYMBOL],strip[OFF],optimize[ON],form[ABS]\n"
      "\n    <<<Section>>>\n    .text\n"
      "      Start =[1000]  End   =[1007]  Size  =[8]  Align =[4]\n"
      "\n        <<Section Sub>>\n        .text\n"
      "        Start =[1000]  End   =[1007]  Size  =[8]  Align =[4]\n"
      "        module   =[a.o]\n\n"
      "            <Symbol in SectionSub>\n"
      "            _f\n"
      "            Address  =[1004]  Size     =[2]  Type     =[2]  Binding  =[2]\n"
      "            Opt type =[0]  Opt cnt  =[0]  Opt inf  =[0]\n"
      "            del size =[0] \n    absolute symbol value\n"
      "\n        module   =[a.o]\n\n"
      "            _k\n"
      "            Address  =[55]  Size     =[0]  Type     =[8]  Binding  =[2]\n",
      "\n    Symbol List\n            _f\n",
  };
  for (const char *text : expected)
    EXPECT_NE(r.out.find(text), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("OBMapRelocation List"), std::string::npos) << "no cross reference asked";

  // Without the key nothing is printed; the cross reference adds the references.
  r = runLinker({"-nologo", "-input=a.o", "-output=a.abs", "-list=x.lst", "-start=.text/1000",
                 "-show=symbol"},
                dir);
  EXPECT_EQ(r.out.find("Map Manage"), std::string::npos) << r.out;
  r = runLinker({"-nologo", "-input=a.o", "-output=a.abs", "-list=x.lst", "-start=.text/1000",
                 "-show=xreference", "-investigate=MAP=1"},
                dir);
  EXPECT_NE(r.out.find("\n    OBMapRelocation List\n        module=[a.o]\n            _k\n            _f\n"),
            std::string::npos)
      << r.out;
}

} // namespace
