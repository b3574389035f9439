// Subcommand files: the token rules, recursion guard and read failures.
#include <gtest/gtest.h>

#include "CommandLine.h"
#include "Files.h"
#include "Messages.h"
#include "Paths.h"
#include "RunQkasm.h"

using namespace qkasm_test;

namespace {

// Calls the subcommand file reader in process: a test writes a file into its own scratch folder,
// has `commandLine` read it, then checks the tokens left in `inputs` and the messages collected in
// `printed`.
class SubcommandFile : public ::testing::Test {
protected:
  void SetUp() override {
    // Start folder and current folder both point at the scratch folder, so the bare name "t.cmd"
    // refers to the file written there.
    LibAsm::set_start_folder(dir.path());
    commandLine.assemblyOptions().currentFolder = dir.path();
    commandLine.assemblyOptions().codePage = 65001;
    // The buffer that was set before is kept for TearDown to put back; otherwise the error stream
    // would go on pointing at `printed` after the fixture is destroyed.
    previous = LibAsm::error_stream().setCopyBuffer(&printed);
    savedErrors = LibAsm::output_message().errorCount;
  }
  void TearDown() override { LibAsm::error_stream().setCopyBuffer(previous); }

  // Tokens of a file that holds only input names (options would need the option pass).
  std::vector<std::string> tokensOf(const std::string &content, bool *failed = nullptr) {
    write_file(dir / "t.cmd", content);
    // Tokens add up in `inputs`, so those of an earlier call must go first.
    inputs.clear();
    bool f = commandLine.readSubcommandFile("t.cmd");
    if (failed)
      *failed = f;
    // Returned as a copy, so a test can hold one result while the next call clears `inputs`.
    return inputs;
  }

  ScratchFolder dir;
  std::vector<std::string> inputs;
  LibAsm::OutputFile errorFile;
  // Must stay below `inputs` and `errorFile`: members are built in order of declaration, and this
  // one takes both.
  LibAsm::HvbCommandLine commandLine{inputs, errorFile};
  std::string printed;
  std::string *previous = nullptr;
  uint32_t savedErrors = 0;
};

// Blanks, tabs and line ends separate tokens, but quotes join them even mid-word: pre"x y"post
// gives one token, prex ypost. A `#` opens a comment only in the first column, `^` takes the next
// character literally, CR LF inside a token becomes LF, and 0x1A ends the file.
TEST_F(SubcommandFile, TokenRules) {
  struct Case {
    std::string content;
    std::vector<std::string> tokens;
  } cases[] = {
      {"a b\r\nc\r\n", {"a", "b", "c"}},
      {"a\tb\nc", {"a", "b", "c"}},
      {"x  #  y\r\n", {"x", "#", "y"}},
      {"#comment line\r\nz\r\n #not\r\n", {"z", "#not"}},
      {"a^\"b", {"a\"b"}},
      {"\"x y\"", {"x y"}},
      {"pre\"x y\"post", {"prex ypost"}},
      {"\"two\r\nlines\"", {"two\nlines"}},
      {"a^ b^^c", {"a b^c"}},
      {"a^\r\nb", {"a\nb"}},
      {"a\x1a b", {"a"}},
      {"a  \r\n\r\n  b", {"a", "b"}},
      {"\xEF\xBB\xBF\xE6\x97\xA5\xE6\x9C\xAC.s", {"\xE6\x97\xA5\xE6\x9C\xAC.s"}},
      {"#only a comment", {}},
  };
  for (const Case &c : cases) {
    bool failed = true;
    EXPECT_EQ(tokensOf(c.content, &failed), c.tokens) << c.content;
    EXPECT_FALSE(failed) << c.content;
  }
  EXPECT_EQ(printed, "");
}

TEST_F(SubcommandFile, SyntaxErrorsKeepTheTokensBeforeThem) {
  // In order: a quote never closed, a form feed, a CR with no LF after it, and a `^` with nothing
  // left to escape. The token being built at the error is dropped, so "ends" does not appear.
  const char *bad[] = {"a \"open", "a \fb", "a \rb", "a ends^"};
  for (const char *content : bad) {
    // Messages pile up across calls, and the comparison below is with exactly one.
    printed.clear();
    bool failed = false;
    std::vector<std::string> tokens = tokensOf(content, &failed);
    EXPECT_TRUE(failed) << content;
    EXPECT_EQ(printed, "E0550631:Syntax error in command file \"t.cmd\".\n") << content;
    EXPECT_EQ(tokens, std::vector<std::string>{"a"}) << content;
  }
}

TEST_F(SubcommandFile, BytesThatAreNotTextOfTheCodePageAreASyntaxError) {
  commandLine.assemblyOptions().codePage = 932;
  bool failed = false;
  tokensOf("a \xff\xfe b", &failed);
  EXPECT_TRUE(failed);
  EXPECT_NE(printed.find("E0550631:Syntax error in command file \"t.cmd\".\n"), std::string::npos);
}

// On a UTF-8 run a name need not be valid UTF-8, as on the command line.
TEST_F(SubcommandFile, Utf8RunKeepsBytesOfNamesThatAreNotUtf8) {
  bool failed = true;
  std::vector<std::string> tokens = tokensOf("a \xff\xfe.s b", &failed);
  EXPECT_FALSE(failed) << printed;
  EXPECT_EQ(tokens, (std::vector<std::string>{"a", "\xff\xfe.s", "b"}));
  EXPECT_EQ(printed, "");
}

TEST_F(SubcommandFile, ShiftJisFileOnCodePage932GivesTheSameTokensAsTheUtf8File) {
  commandLine.assemblyOptions().codePage = 932;
  // "日本.s" in Shift-JIS; the second byte of 本 (0x96 0x7B) is no separator.
  std::vector<std::string> fromSjis = tokensOf("\x93\xfa\x96\x7b.s x");
  // The byte order mark makes this file read as UTF-8 despite code page 932; its name then comes
  // out in Shift-JIS bytes, E6 97 A5 becoming 93 FA.
  std::vector<std::string> fromUtf8 = tokensOf("\xEF\xBB\xBF\xE6\x97\xA5\xE6\x9C\xAC.s x");
  EXPECT_EQ(fromSjis, (std::vector<std::string>{"\x93\xfa\x96\x7b.s", "x"}));
  EXPECT_EQ(fromUtf8, fromSjis);
}

TEST(SubcommandFileRun, RecursionRereadingAndUnreadableFiles) {
  ScratchFolder dir;
  write_file(dir / "a", "@a\r\n");
  RunResult self = run_qkasm({"@a"}, dir.path());
  EXPECT_EQ(self.err, "E0550629:Command file \"a\" is read more than once.\n");
  EXPECT_EQ(self.status, 255);

  write_file(dir / "g", "-g\r\n");
  // Repeating a file is allowed once its first reading has finished; only one still being read is
  // refused, as with "a" above.
  RunResult twice = run_qkasm({"@g", "@g"}, dir.path());
  EXPECT_EQ(twice.err, "");
  EXPECT_EQ(twice.status, 0);

  // An empty file stays on the reading stack, so reading it again is refused.
  write_file(dir / "e", "");
  RunResult empty = run_qkasm({"@e", "@e"}, dir.path());
  EXPECT_EQ(empty.err, "E0550629:Command file \"e\" is read more than once.\n");

  RunResult missing = run_qkasm({"@nofile"}, dir.path());
  EXPECT_EQ(missing.err, "E0550630:Command file \"nofile\" can not be read.\n");
  EXPECT_EQ(missing.status, 255);

  write_file(dir / "b", "x.s \"unterminated\r\n");
  RunResult open = run_qkasm({"@b"}, dir.path());
  EXPECT_EQ(open.err, "E0550631:Syntax error in command file \"b\".\n");
  EXPECT_EQ(open.status, 255);
}

TEST(SubcommandFileRun, DriverResponseFileWithCrLfLinesAssembles) {
  SKIP_WITHOUT_OBJECT_WRITER();
  ScratchFolder dir;
  write_file(dir / "x.s", " .ds 2\n");
  write_file(dir / "x.cmd", "-Xcpu=c1a\r\n-g\r\n-Xasm_option=-db2=none.db2\r\n-ox.obj\r\nx.s\r\n");
  RunResult r = run_qkasm({"@x.cmd"}, dir.path());
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  // Also shows that the CR is not kept in the token, since `-ox.obj` followed by a CR would name a
  // different file.
  EXPECT_TRUE(exists(dir / "x.obj"));

  // Nested subcommand files and an option error inside one.
  write_file(dir / "outer.cmd", "@inner.cmd\r\n-Q\r\n");
  write_file(dir / "inner.cmd", "-g\r\n");
  // `-Q` stands after the nested file's line, so the error shows that reading goes on in the outer
  // file once the inner one ends.
  RunResult nested = run_qkasm({"@outer.cmd", "x.s"}, dir.path());
  EXPECT_EQ(nested.err, "E0550608:The \"-Q\" option is not recognized.\n");
  EXPECT_EQ(nested.status, 255);
}

} // namespace
