// The image options checked against the form and process of a link, end to end.
#include "ElfBuilder.h"
#include "LinkerTestSupport.h"

#include "CD/CDCommandLine.h"
#include "CD/CDImageOptionCommand.h"
#include "CD/CDShowCommand.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct CheckCase {
  std::vector<std::string> args;
  std::vector<std::string> expected; // lines (or their beginnings) on standard error
  bool linked;                       // the link reached the output step
};

// The error stream without the warnings for sections that no start option places.
std::string withoutUnplacedWarnings(const std::string &err) {
  std::string out;
  size_t at = 0;
  while (at < err.size()) {
    size_t end = err.find('\n', at);
    end = end == std::string::npos ? err.size() : end + 1;
    if (err.compare(at, 9, "W0561120:") != 0)
      out += err.substr(at, end - at);
    at = end;
  }
  return out;
}

TEST(FrameOptionChecks, ImageOptionsAgainstFormAndProcess) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", minimalObject());
  writeFile(dir + "/a.mot", "S00600004844521B\nS9030000FC\n");
  const std::string s9 = "W0561002:Option \"s9\" is ineffective without option \"form=stype\"";
  const std::string space = "E0562006:Option \"space\" is ineffective without option "
                            "\"output=<file>=<start>-<end> | <section>\"";
  const CheckCase cases[] = {
      {{"-input=a.o", "-s9"}, {s9}, true},
      {{"-input=a.o", "-form=stype", "-s9"}, {}, true},
      {{"-input=a.o", "-form=stype", "-byte_count=FC"}, {}, true},
      {{"-input=a.o", "-form=stype", "-byte_count=fd"},
       {"E0562012:Invalid parameter specified in option \"byte_count\" : \"fd\""},
       false},
      {{"-input=a.o", "-form=hex", "-byte_count=FF"}, {}, true},
      {{"-input=a.o", "-byte_count=100"},
       {"E0562011:Invalid parameter specified in option \"byte_count\" : \"100\""},
       false},
      {{"-input=a.o", "-byte_count=0"}, {"E0562011:"}, false},
      {{"-input=a.mot", "-form=stype", "-byte_count=10"},
       {"E0562005:Option \"byte_count\" cannot be specified while processing \"merger\""},
       false},
      {{"-input=a.o", "-form=hex", "-space=FF"}, {space}, false},
      {{"-input=a.o", "-form=hex", "-space=FF", "-output=a.hex"}, {space}, false},
      {{"-input=a.o", "-form=hex", "-space=FF", "-output=a.hex=0-ff"}, {}, true},
      {{"-input=a.o", "-form=hex", "-space=random", "-output=a.hex=.text"}, {}, true},
      {{"-input=a.o", "-form=hex", "-space=FF", "-fix_record_length_and_align=10"}, {}, true},
      {{"-input=a.o", "-space=xy"}, {"E0562011:Invalid parameter specified in option \"space\""},
       false},
      {{"-input=a.o", "-form=hex", "-record=H20"}, {}, true},
      {{"-input=a.o", "-form=hex", "-record=S1"},
       {"E0562011:Invalid parameter specified in option \"record\" : \"S1\""},
       false},
      // every refused option is reported before the link stops
      {{"-input=a.o", "-form=stype", "-record=h16", "-byte_count=FF", "-s9"},
       {"E0562011:Invalid parameter specified in option \"record\" : \"h16\"",
        "E0562012:Invalid parameter specified in option \"byte_count\" : \"FF\""},
       false},
  };
  for (const CheckCase &c : cases) {
    // The hand-made object carries no optimisation information: no optimiser either.
    std::vector<std::string> args{"-nologo", "-nooptimize"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    LinkerRun r = runLinker(args, dir);
    std::string title;
    for (const std::string &a : c.args)
      title += a + " ";
    // A link writes its absolute file or image.
    std::string err = withoutUnplacedWarnings(r.err);
    EXPECT_EQ(r.rc, c.linked ? 0 : 1) << title << "\n" << r.err;
    for (const std::string &m : c.expected)
      EXPECT_NE(err.find(m), std::string::npos) << title << "\n" << r.err;
    if (c.expected.empty())
      EXPECT_EQ(err.find("056"), std::string::npos) << title << "\n" << r.err;
    EXPECT_EQ(r.err.find("C0564000"), std::string::npos) << title << "\n" << r.err;
  }
}

using SpaceValue = LinkerUnitTest;

TEST_F(SpaceValue, ValueTextKeepsTwoFourOrEightDigits) {
  const struct {
    const char *value, *text;
  } cases[] = {
      {"F", "0F"},          {"1f", "1f"},          {"123", "0123"},
      {"12345", "00012345"}, {"123456", "00123456"}, {"1234567", "01234567"},
      {"123456789", "23456789"}, {"random", "00"},
  };
  for (const auto &c : cases) {
    frame.commands().initialize();
    CDCommandLine line(frame.commands());
    ASSERT_TRUE(line.parseWord(CMString("space=").concat(c.value), false)) << c.value;
    auto &space = static_cast<CDSpaceCommand &>(frame.commands()[44]);
    EXPECT_STREQ(space.getText().c_str(), c.text) << c.value;
    EXPECT_EQ(space.getMode(), std::string(c.value) == "random" ? CDSpaceCommand::MODE_RANDOM
                                                                 : CDSpaceCommand::MODE_VALUE);
  }
  frame.commands().initialize();
  CDCommandLine line(frame.commands());
  ASSERT_TRUE(line.parseWord("space=123456789", false));
  EXPECT_EQ(static_cast<CDSpaceCommand &>(frame.commands()[44]).getLongLong().low(), 0x23456789u);
}

} // namespace

namespace {

using ShowValue = LinkerUnitTest;

TEST_F(ShowValue, KeywordsAbbreviationsAndDefaults) {
  const struct {
    const char *words;
    int form;
    int value; // -1: refused
  } cases[] = {
      {"show=sy,r", 0, 0x003},
      {"show=x,t,vector", 0, 0x028 | 0x010},
      {"show=SE", 3, 0x004},
      {"show=all", 0, 0x7F},
      {"show=all,cfi", 0, 0x17F},
      {"show=relocation_attribute", 0, 0x080},
      {"show", 0, 0x003},
      {"show", 1, 0x001},
      {"show", 3, 0x005},
      {"show=s", 0, -1},
      {"show=vec", 0, -1},
      {"show=symbols", 0, -1},
  };
  for (const auto &c : cases) {
    frame.commands().initialize();
    CMMessage::instance().setStopOnError(false);
    CDCommandLine line(frame.commands());
    bool ok = line.parseWord(c.words, false);
    EXPECT_EQ(ok, c.value >= 0) << c.words;
    if (!ok)
      continue;
    auto &show = static_cast<CDShowCommand &>(frame.commands()[CD_SHOW]);
    show.applyDefault(c.form, false);
    EXPECT_EQ(show.getValue(), c.value) << c.words;
  }
  CMMessage::instance().reset();
}

} // namespace
