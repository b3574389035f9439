// The message options: which messages are shown and at which level, in the process and
// end to end with build/bin/qklink.
#include "ElfBuilder.h"
#include "LinkerTestSupport.h"

#include "CD/CDCommandLine.h"
#include "CD/CDMessageCommand.h"

#include <string>
#include <vector>

namespace {

class MessageOptions : public LinkerUnitTest {
protected:
  // Reads the words into the registry and hands their settings to the message service.
  void apply(const std::vector<const char *> &words) {
    CDCommandTree &c = frame.commands();
    c.initialize();
    CDCommandLine line(c);
    for (const char *w : words)
      ASSERT_TRUE(line.parseWord(w, false)) << w;
    CMMessageControl control;
    static_cast<CDMessageCommand &>(c[CD_MESSAGE]).applyTo(control);
    static_cast<CDChangeMessageCommand &>(c[CD_CHANGE_MESSAGE]).applyTo(control);
    CMMessage::instance().setControl(control);
  }
  // The line that putting the message queues, "" when it is not shown.
  std::string put(int id) {
    CMMessage &m = CMMessage::instance();
    if (CMMessage::naturalLevel(id) >= CM_LEVEL_FATAL) // would end the program
      return m.isShown(id) ? CMMessage::format(id, "a", "b", "c").str() : "";
    m.setStopOnError(false);
    size_t before = m.queued().size();
    CMMessage::putMessage(id, "a", "b", "c");
    std::string line = m.queued().size() > before ? m.queued().back().str() : "";
    m.flush();
    m.reset();
    return line;
  }
};

struct ShownCase {
  std::vector<const char *> words;
  int id;
  const char *line; // first characters of the line shown; "" when the message is not shown
};

TEST_F(MessageOptions, WhichMessagesShowAndAtWhichLevel) {
  const ShownCase cases[] = {
      // information messages only when asked for
      {{}, 512, ""},
      {{"message"}, 512, "M0560512:Section \"a\" created by \"b\""},
      {{"message=512"}, 512, "M0560512:"},
      {{"message=512"}, 300, ""},
      {{"message", "nomessage"}, 512, ""},
      {{"nomessage", "message"}, 512, "M0560512:"},
      {{"message", "nomessage=512"}, 512, ""},
      {{"message", "nomessage=512"}, 300, "M0560300:"},
      // warnings unless suppressed, by number or range
      {{}, 1320, "W0561320:Duplicate symbol \"a\" in \"b\""},
      {{"nomessage=1320"}, 1320, ""},
      {{"nomessage=1320"}, 1324, "W0561324:"},
      {{"nomessage=400-410,1300-1330"}, 1324, ""},
      {{"nomessage=400-410,1300-1330"}, 1000, "W0561000:"},
      // errors are not suppressed unless lowered first
      {{"nomessage=2300"}, 2300, "E0562300:"},
      {{"change_message=warning=2300", "nomessage=2300"}, 2300, ""},
      // level changes, the last one naming an id holds
      {{"change_message=warning=2300"}, 2300, "W0562300:Duplicate symbol \"a\" in \"b\""},
      {{"change_message=warning=2300"}, 2310, "E0562310:"},
      {{"change_message=warning=2000-2999"}, 2310, "W0562310:"},
      {{"change_message=w=2300", "change_message=error=2300"}, 2300, "E0562300:"},
      {{"change_message=information=1320"}, 1320, ""},
      {{"change_message=information=1320", "message"}, 1320, "M0561320:"},
      {{"change_message=Warning=512"}, 512, "W0560512:"},
      // without numbers every information, warning and error message changes
      {{"change_message=warning"}, 2310, "W0562310:"},
      {{"change_message=information"}, 1000, ""},
      // fatal messages keep their level
      {{"change_message=warning"}, 3300, "F0563300:"},
      {{"nomessage=2000-3999"}, 3300, "F0563300:"},
  };
  for (const ShownCase &c : cases) {
    apply(c.words);
    std::string line = put(c.id);
    std::string words;
    for (const char *w : c.words)
      words += std::string(w) + " ";
    if (*c.line)
      EXPECT_EQ(line.rfind(c.line, 0), 0u) << words << c.id << ": " << line;
    else
      EXPECT_EQ(line, "") << words << c.id;
  }
}

TEST_F(MessageOptions, LoweredErrorNeitherStopsNorFailsTheLink) {
  apply({"change_message=warning=2300,2420"});
  CMMessage &m = CMMessage::instance();
  EXPECT_FALSE(CMMessage::isStopMessage(2420));
  EXPECT_TRUE(CMMessage::isStopMessage(2310));
  CMMessage::putMessage(2300, "f", "a.o"); // stop-at-error mode is on
  EXPECT_FALSE(m.hasError());
  m.flush();
}

TEST_F(MessageOptions, RaisedWarningStopsAndFailsTheLink) {
  apply({"change_message=error=1320"});
  EXPECT_TRUE(CMMessage::isStopMessage(1320));
  EXPECT_FATAL(CMMessage::putMessage(1320, "f", "a.o"), "E0561320:Duplicate symbol \"f\" in \"a.o\"");
  EXPECT_TRUE(CMMessage::instance().hasError());
}

TEST_F(MessageOptions, BadNumbersAndLevelsAreRefused) {
  const char *bad[] = {
      "nomessage=abc",        "nomessage=12345",       "nomessage=9999", // no such message
      "nomessage=3300",       "nomessage=410-400",     "message=1-",
      "message=-5",           "change_message=fatal",  "change_message=warning=3300",
      "change_message=error=2000-3000", "change_message=error=", "change_message=warning=2300,",
      "change_message=warning=9998",    "change_message=x=2300", "change_message=warnings",
  };
  for (const char *w : bad) {
    CMMessage::instance().setStopOnError(false);
    CDCommandLine line(frame.commands());
    EXPECT_FALSE(line.parseWord(w, false)) << w;
    ASSERT_FALSE(CMMessage::instance().queued().empty()) << w;
    std::string last = CMMessage::instance().queued().back().str();
    EXPECT_EQ(last.rfind("E0562011:Invalid parameter specified in option \"", 0), 0u) << last;
    CMMessage::instance().reset();
  }
  // Ranges may span ids without a message; a single id must name one.
  CDCommandLine line(frame.commands());
  EXPECT_TRUE(line.parseWord("nomessage=400-410,1000", false));
  EXPECT_TRUE(line.parseWord("change_message=i=1000-1999", false));
}

// --- end to end ----------------------------------------------------------------------

std::string objectDefining(const std::string &name) {
  ElfBuilder b;
  b.sym("", 0, 3, static_cast<uint16_t>(b.text()));
  b.sym(name, 1, 2, 1, 0, 4);
  return b.bytes();
}

class MessageOptionsRun : public ::testing::Test {
protected:
  void SetUp() override {
    dir = makeTempFolder();
    writeFile(dir + "/a.o", objectDefining("_f"));
    writeFile(dir + "/b.o", objectDefining("_f"));
  }
  LinkerRun run(std::vector<std::string> args) {
    args.insert(args.begin(), "-nologo");
    return runLinker(args, dir);
  }
  std::string dir;
};

TEST_F(MessageOptionsRun, LoweredDuplicateLetsTheLinkGoOn) {
  LinkerRun strict = run({"-input=a.o,b.o"});
  EXPECT_EQ(strict.rc, 1);
  EXPECT_NE(strict.err.find("E0562300:Duplicate symbol \"_f\" in \"b.o\""), std::string::npos)
      << strict.err;
  EXPECT_EQ(strict.err.find("F0563005"), std::string::npos) << strict.err;

  // The same link with the error lowered goes on and writes its output.
  writeFile(dir + "/abs.cmd", "input=a.o,b.o\nchange_message=warning=2300\n");
  LinkerRun lowered = run({"-subcommand=abs.cmd"});
  EXPECT_NE(lowered.err.find("W0562300:Duplicate symbol \"_f\" in \"b.o\""), std::string::npos)
      << lowered.err;
  EXPECT_EQ(lowered.err.find("E0562300"), std::string::npos) << lowered.err;
  EXPECT_EQ(lowered.rc, 0) << lowered.err;
  EXPECT_NE(lowered.out.find("Completed"), std::string::npos) << lowered.out;

  // Lowered and suppressed: the duplicate is not reported at all.
  LinkerRun quiet = run({"-input=a.o,b.o", "-change_message=warning=2300", "-nomessage=2300"});
  EXPECT_EQ(quiet.err.find("2300"), std::string::npos) << quiet.err;
  EXPECT_EQ(quiet.rc, 0) << quiet.err;
}

TEST_F(MessageOptionsRun, InformationMessagesOnlyWhenAsked) {
  writeFile(dir + "/a.o", minimalObject(173, 16));
  writeFile(dir + "/b.o", minimalObject(173, 1));
  const char *info = "M0560300:Mode type \"ISAV2\" in \"b.o\" differ from \"ISAV1\"";
  EXPECT_EQ(run({"-input=a.o,b.o"}).err.find("M0560300"), std::string::npos);
  EXPECT_NE(run({"-input=a.o,b.o", "-message"}).err.find(info), std::string::npos);
  EXPECT_NE(run({"-input=a.o,b.o", "-message=300"}).err.find(info), std::string::npos);
  EXPECT_EQ(run({"-input=a.o,b.o", "-message", "-nomessage=290-310"}).err.find("M0560300"),
            std::string::npos);
}

TEST_F(MessageOptionsRun, BadValueIsReportedAndNothingRuns) {
  LinkerRun r = run({"-input=a.o", "-change_message=warning=3300"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("E0562011:Invalid parameter specified in option \"change_message\" : "
                       "\"warning=3300\""),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("F0563005"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("Abort"), std::string::npos);
}

} // namespace
