// Subcommand files and the front analysis: words, quoting, escapes, comments,
// nesting, errors, and how words are classified and counted.
#include <gtest/gtest.h>

#include "FakeServices.h"

using namespace testing_support;

namespace {
// The items of the table as "kind:name=value" or "kind:file" strings.
std::vector<std::string> items(const CommandLineTable &table) {
  std::vector<std::string> out;
  for (const auto &item : table.items()) {
    std::string s = std::to_string(item->kind) + ":";
    if (item->isFile())
      s += narrow(item->fileText) + (item->duplicate ? " dup" : "");
    else
      s += narrow(item->name) + (item->value.empty() ? "" : "=" + narrow(item->value));
    out.push_back(s);
  }
  return out;
}

struct FrontRun {
  FrontRun(const Sandbox &box, std::vector<std::string> args) : parameters(&execute) {
    execute.localeName.set(L".65001", Source::DEFAULT);
    parameters.currentFolder.set(widen(box.work()), Source::DEFAULT);
    std::vector<std::wstring> argv{L"qkcc"};
    for (const std::string &a : args)
      argv.push_back(widen(a));
    QKCommandLineFrontAnalyzer front(services, table, parameters);
    front.analyze(argv);
    result = front.result();
  }
  FakeServices services;
  ExecuteParameter execute;
  ParameterList parameters;
  CommandLineTable table;
  int result = 0;
};

using Items = std::vector<std::string>;

struct FileCase {
  const char *name;
  std::string content;
  Items expected;
  bool syntaxError;
};

class CommandFileWords : public ::testing::TestWithParam<FileCase> {};

TEST_P(CommandFileWords, CutIntoWords) {
  Sandbox box;
  box.write("work/s.sub", GetParam().content);
  FrontRun run(box, {"@s.sub"});
  EXPECT_EQ(items(run.table), GetParam().expected);
  if (GetParam().syntaxError) {
    EXPECT_EQ(run.result, -1);
    EXPECT_EQ(run.services.errText(),
              "E0511131:Syntax error in command file \"" + box.work() + "/s.sub\".\n");
  } else {
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.services.errText(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandFileWords,
    ::testing::Values(FileCase{"two_lines", "-c\na.c\n", {"8:-c", "0:a.c"}, false},
                      FileCase{"crlf_lines", "-c\r\na.c\r\n", {"8:-c", "0:a.c"}, false},
                      FileCase{"comment_and_indented_hash",
                               "# a comment\n  # x y z\n",
                               {"0:#", "0:x", "0:y", "0:z"},
                               false},
                      FileCase{"quoted_blank", "-Dname=\"a b\"\n", {"8:-D=name=a b"}, false},
                      FileCase{"quotes_inside_word", "a\"b c\"d", {"0:ab cd"}, false},
                      FileCase{"empty_quotes_dropped", "\"\" -c", {"8:-c"}, false},
                      FileCase{"caret_line_end", "-Dx=a^\r\nb", {"8:-D=x=a\nb"}, false},
                      FileCase{"caret_quote", "-Dx=^\"q", {"8:-D=x=\"q"}, false},
                      FileCase{"caret_last", "-c ^", {"8:-c"}, true},
                      FileCase{"comment_without_line_feed", "-c\n# end", {"8:-c"}, false},
                      FileCase{"eof_in_quotes", "-c \"a.c", {"8:-c"}, true},
                      FileCase{"quote_at_end", "-c \"", {"8:-c"}, true},
                      FileCase{"form_feed_outside", "-c\f-g", {}, true},
                      FileCase{"form_feed_inside_quotes", "\"a\fb\"", {"0:a\fb"}, false},
                      FileCase{"lone_cr", "-c\r-g", {}, true},
                      FileCase{"ctrl_z_ends_text", "-c\x1a-g", {"8:-c"}, false},
                      FileCase{"bom_utf8", "\xEF\xBB\xBF-c", {"8:-c"}, false},
                      FileCase{
                          "bom_only_read_in_code_page", "\xEF\xBB\xBF", {"0:\xEF\xBB\xBF"}, false},
                      FileCase{"empty_file", "", {}, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CommandFiles, NamesItselfReportsOnceAndReadsTheRest) {
  Sandbox box;
  box.write("work/s.sub", "-c @s.sub -g\n");
  FrontRun run(box, {"@s.sub"});
  EXPECT_EQ(items(run.table), (Items{"8:-c", "8:-g"}));
  EXPECT_EQ(run.services.errText(),
            "E0511129:Command file \"" + box.work() + "/s.sub\" is read more than once.\n");
  EXPECT_EQ(run.result, -1);
  EXPECT_EQ(run.table.openFile(), nullptr);
}

TEST(CommandFiles, SameFileTwiceInARowIsReadTwice) {
  Sandbox box;
  box.write("work/s.sub", "-g");
  FrontRun run(box, {"@s.sub", "@s.sub"});
  EXPECT_EQ(items(run.table), (Items{"8:-g", "8:-g"}));
  EXPECT_EQ(run.table.commandFiles().size(), 2u);
  EXPECT_EQ(run.result, 0);
}

TEST(CommandFiles, NestedNamesAreRelativeToTheCurrentFolder) {
  Sandbox box;
  box.write("work/sub/a.txt", "@b.txt");
  box.write("work/b.txt", "-c");
  box.write("work/sub/b.txt", "-g");
  FrontRun run(box, {"@sub/a.txt"});
  EXPECT_EQ(items(run.table), (Items{"8:-c"}));
}

TEST(CommandFiles, MissingFilesAndLoneAt) {
  Sandbox box;
  FrontRun run(box, {"@", "@nofile", "-c"});
  EXPECT_EQ(run.services.errText(), "E0511130:Command file \"(NULL)\" can not be read.\n"
                                    "E0511130:Command file \"" +
                                        box.work() + "/nofile\" can not be read.\n");
  EXPECT_EQ(run.result, -1);
  // The lone "@" counts as an ordinary word.
  EXPECT_EQ(items(run.table), (Items{"0:@", "8:-c"}));
}

TEST(CommandFiles, WildcardReadsEveryMatchInOrder) {
  Sandbox box;
  box.write("work/1.sub", "-c");
  box.write("work/2.sub", "-g");
  FrontRun run(box, {"@*.sub"});
  EXPECT_EQ(items(run.table), (Items{"8:-c", "8:-g"}));
}

TEST(CommandFiles, DriverOptionValueNamesKeyFiles) {
  Sandbox box;
  box.write("work/keys", "fake_execute dump_phase_before=false");
  FrontRun run(box, {"-Xdriver_option=fe_bug=3,@keys"});
  EXPECT_EQ(items(run.table), (Items{"9:fe_bug=3", "9:fake_execute", "9:dump_phase_before=false"}));
}

TEST(FrontAnalysis, ClassifiesWords) {
  Sandbox box;
  FrontRun run(box, {"-Dsym=1", "-Iinc", "-ofile", "-g", "-MM", "-Xsection=data=r0_disp16",
                     "-g_line", "-x", "-xyz", "-1", "--", "-"});
  EXPECT_EQ(items(run.table), (Items{"8:-D=sym=1", "8:-I=inc", "8:-o=file", "8:-g", "7:-MM",
                                     "7:-Xsection=data=r0_disp16", "7:-g_line", "8:-x", "7:-xyz",
                                     "7:-1", "7:--", "7:"}));
}

TEST(FrontAnalysis, SplitsPassThroughValues) {
  Sandbox box;
  FrontRun run(box, {"-Xfe_option=-a,,-b", "-Xfe_option=", "-feopt=", "-Xlk_option=-start=a,b/100",
                     "-Xlk_option=", "-beopt=x,y,", "-asmopt=-q", "-adjopt=z"});
  EXPECT_EQ(items(run.table), (Items{"10:-a", "10:", "10:-b", "7:-feopt", "16:-start=a,b/100",
                                     "16:", "14:x", "14:y", "15:-q", "12:z"}));
}

TEST(FrontAnalysis, InputKindsCountsAndDuplicates) {
  Sandbox box;
  FrontRun run(box, {"x.C", "x.ASM", "y.s", "z.fsy", "x.cpp", "x.txt", "x", "dir.old/x", "o.obj",
                     "p.o", "l.lib", "m.a", "src/a.c", "lib/a.c", ""});
  EXPECT_EQ(items(run.table), (Items{"0:x.C", "2:x.ASM", "2:y.s", "2:z.fsy", "0:x.cpp", "0:x.txt",
                                     "0:x", "0:dir.old/x dup", "3:o.obj", "3:p.o", "4:l.lib",
                                     "4:m.a", "0:src/a.c", "0:lib/a.c dup", "0:"}));
  const ParameterList &p = run.parameters;
  EXPECT_EQ(p.cSourceCount.value, 8u);
  EXPECT_EQ(p.asmSourceCount.value, 3u);
  EXPECT_EQ(p.objectCount.value, 2u);
  EXPECT_EQ(p.libraryCount.value, 2u);
  EXPECT_EQ(p.inputFileCount.value, 15);
  EXPECT_EQ(p.cSourceCount.source, Source::USER);
}

TEST(FrontAnalysis, RecordsTheExpandedCommandLine) {
  Sandbox box;
  box.write("work/opts", "-c -g\n-Dname=\"a b\"");
  FrontRun run(box, {"@opts", "a.c"});
  EXPECT_EQ(narrow(run.parameters.commandLineText.value), "-c -g \"-Dname=a b\" a.c");
  EXPECT_EQ(run.parameters.commandLineWords.value.size(), 4u);
  EXPECT_EQ(run.parameters.commandLineText.source, Source::USER);
}
} // namespace
