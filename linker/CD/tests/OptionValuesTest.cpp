// Option objects: how words become values in the registry.
#include "../../tests/LinkerTestSupport.h"

#include "CD/CDCommandLine.h"
#include "CD/CDEnumCommand.h"
#include "CD/CDInputCommand.h"
#include "CD/CDInvestigateCommand.h"
#include "CD/CDOriginalAbsCommand.h"
#include "CD/CDOutputCommand.h"

namespace {

class OptionValues : public LinkerUnitTest {
protected:
  CDCommandTree &tree() { return frame.commands(); }
  bool word(const char *w) {
    CDCommandLine line(tree());
    return line.parseWord(w, false);
  }
};

TEST_F(OptionValues, InputEntriesAndLibraryMembers) {
  CMMessage::instance().setStopOnError(false);
  ASSERT_TRUE(word("input=a.o,\"b c.o\",lib.lib(m1,m2)"));
  ASSERT_TRUE(word("INPUT=d.o"));
  const auto &files = tree().input().files();
  ASSERT_EQ(files.size(), 4u);
  EXPECT_STREQ(files[1].fileName.c_str(), "b c.o");
  EXPECT_EQ(files[2].kind, 2);
  EXPECT_STREQ(files[2].fileName.c_str(), "lib.lib");
  ASSERT_EQ(files[2].detail().members.size(), 2u);
  EXPECT_STREQ(files[2].detail().members[1].c_str(), "m2");
  EXPECT_STREQ(files[3].fileName.c_str(), "d.o");
  EXPECT_FALSE(word("input=lib.lib()"));
  // A quoted name keeps its commas (the driver quotes such paths).
  ASSERT_TRUE(word("input=\"v,1.o\""));
  ASSERT_EQ(files.size(), 5u);
  EXPECT_STREQ(files[4].fileName.c_str(), "v,1.o");
}

TEST_F(OptionValues, LaterSingleValuesReplaceEarlierOnes) {
  ASSERT_TRUE(word("form=stype"));
  ASSERT_TRUE(word("form=library=S"));
  EXPECT_EQ(tree().form().getValue(), 3);
  EXPECT_EQ(tree().form().getLibraryKind(), 1);
  ASSERT_TRUE(word("nodebug"));
  ASSERT_TRUE(word("debug"));
  EXPECT_STREQ(tree()[16].lastValue(), "1");
  ASSERT_TRUE(word("map"));
  EXPECT_TRUE(tree()[42].isSpecified());
  EXPECT_EQ(tree()[42].lastValue(), nullptr);
  ASSERT_TRUE(word("start=a,b/100"));
  ASSERT_TRUE(word("start=c/200"));
  ASSERT_EQ(tree()[9].values().size(), 2u);
  EXPECT_STREQ(tree()[9].values()[0].c_str(), "a,b/100");
}

TEST_F(OptionValues, OutputEntries) {
  ASSERT_TRUE(word("output=a.abs"));
  ASSERT_TRUE(word("output=rom.mot=.text:.const"));
  ASSERT_TRUE(word("output=part.hex=1000-1fff"));
  const auto &out = tree().output().outputs();
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].kind, 1);
  EXPECT_EQ(out[1].kind, 2);
  ASSERT_EQ(out[1].sections.size(), 2u);
  EXPECT_STREQ(out[1].sections[1].c_str(), ".const");
  EXPECT_EQ(out[2].kind, 3);
  EXPECT_EQ(out[2].rangeStart, 0x1000u);
  EXPECT_EQ(out[2].rangeEnd, 0x1FFFu);
  EXPECT_STREQ(tree().output().firstFileName(), "a.abs");
}

TEST_F(OptionValues, InvestigateKeys) {
  ASSERT_TRUE(word("investigate=IO=2"));
  ASSERT_TRUE(word("investigate=OB"));
  CDInvestigateCommand &inv = tree().investigate();
  EXPECT_TRUE(inv.checkRegistrationItem("IO", 2));
  EXPECT_FALSE(inv.checkRegistrationItem("IO", 1));
  EXPECT_TRUE(inv.checkRegistrationLevel("IO", 1));
  EXPECT_FALSE(inv.checkRegistrationLevel("IO", 3));
  EXPECT_TRUE(frame.checkRegistrationItem("OB", 1));
  EXPECT_FATAL(word("investigate=IO=x"), "E0562011");
}

TEST_F(OptionValues, AbbreviationsPickTheRightRow) {
  struct {
    const char *name, *row;
  } cases[] = {{"LIS", "list"},        {"list", "list"},       {"sh", "show"},
               {"MA", "map"},          {"mak", nullptr},       {"makeud", "makeud"},
               {"STAR", "start"},      {"st", nullptr},        {"ro", "rom"},
               {"r", nullptr},         {"nodebug", "nodebug"}, {"lib", nullptr},
               {"library", "library"}, {"stack", "stack"},     {"", nullptr}};
  for (auto &c : cases) {
    const CDCommandRow *row = CDCommandLine::findRow(c.name);
    if (!c.row)
      EXPECT_EQ(row, nullptr) << c.name;
    else
      EXPECT_STREQ(row ? row->name : "(none)", c.row) << c.name;
  }
}

} // namespace

// update_function: names, each with an optional base in parentheses; a malformed item is
// E0562011 and left out, the others are kept.
TEST_F(OptionValues, UpdateFunctionItems) {
  CMMessage::instance().setStopOnError(false);
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(word("update_function=f,g(1000),h(.text)"));
  for (const char *bad : {"i(", "(j)", "k)x", "l(m(n))"})
    EXPECT_FALSE(word((std::string("update_function=") + bad).c_str())) << bad;
  CMMessage::instance().flush();
  std::string err = ::testing::internal::GetCapturedStderr();
  auto &option = static_cast<const CDUpdateFunctionCommand &>(tree()[86]);
  std::vector<std::string> names, bases;
  for (const CDUpdateFunction &f : option.functions()) {
    names.push_back(f.name.str());
    bases.push_back(f.base.str());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"f", "g", "h"}));
  EXPECT_EQ(bases, (std::vector<std::string>{"", "1000", ".text"}));
  for (const char *bad : {"i(", "(j)", "k)x", "l(m(n))"})
    EXPECT_NE(err.find(std::string("E0562011:Invalid parameter specified in option "
                                   "\"update_function\" : \"") + bad + "\""),
              std::string::npos)
        << bad << "\n" << err;
  EXPECT_TRUE(option.lists("g"));
  EXPECT_FALSE(option.lists("i"));
}
