/*
 * Tests qkmerge both as a built program started by runProgram and through direct calls of
 * writeContainer and readContainer. One test unpacks what a run has written, one pins the
 * container's bytes, and one checks that refused command lines leave no output behind.
 */
#include "StandInRunner.h"

#include "outside/qkmerge/Container.h"
#include "platform/FolderListing.h"

#include <sys/stat.h>

TEST(Qkmerge, ReadsResponseFileAndPacksInputsInOrder) {
  ScratchFolder dir;
  std::string work = dir / "work dir";
  ASSERT_EQ(mkdir(work.c_str(), 0700), 0);
  // The explicit length 3 keeps the NUL and the byte after it; built from the bare literal, the
  // string would end after the A.
  writeFile(work + "/a.bc", std::string("A\0a", 3));
  writeFile(work + "/b.bc", "BB");
  // One line as the driver writes it: each word followed by a blank, CR LF at the end.
  writeFile(work + "/bc.cmd", "-jpn-message -diag-error=1,2 -o=\"" + work + "/$.bc\" \"" + work +
                                  "/b.bc\" \"" + work + "/a.bc\" \r\n");
  auto run = runProgram("qkmerge", {"@" + work + "/bc.cmd"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");

  std::vector<qkmerge::Member> members;
  ASSERT_TRUE(qkmerge::readContainer(readFile(work + "/$.bc"), members));
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].name, work + "/b.bc");
  EXPECT_EQ(members[0].data, "BB");
  EXPECT_EQ(members[1].name, work + "/a.bc");
  EXPECT_EQ(members[1].data, std::string("A\0a", 3));
}

TEST(Qkmerge, ContainerLayoutIsAsDocumented) {
  std::string bytes = qkmerge::writeContainer({{"x", "yz"}});
  // The length 23 is 8 + 4 + 4 + 1 + 4 + 2 bytes and has to be given because the literal holds
  // NULs. Cutting to 22 below drops just the final z.
  EXPECT_EQ(bytes, std::string("QKMERGE1\x01\0\0\0\x01\0\0\0x\x02\0\0\0yz", 23));
  std::vector<qkmerge::Member> members;
  EXPECT_FALSE(qkmerge::readContainer(bytes.substr(0, 22), members)); // truncated
  EXPECT_FALSE(qkmerge::readContainer(bytes + "!", members));         // trailing bytes
  EXPECT_FALSE(qkmerge::readContainer("QKMERGE2", members));
}

TEST(Qkmerge, BadInputFailsWithMessageAndNoOutput) {
  ScratchFolder dir;
  writeFile(dir / "a.bc", "A");
  const std::string out = "-o=" + (dir / "m.bc");
  struct Case {
    const char *what;
    std::string responseFile; // empty: no response file is written
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {"missing response file", "", {"@" + (dir / "none.cmd")}, "cannot find file"},
      {"no inputs", out + " -jpn-message", {"@" + (dir / "bc.cmd")}, "no input files"},
      {"no output", dir / "a.bc", {"@" + (dir / "bc.cmd")}, "no output file (-o=FILE)"},
      {"missing input", out + " " + (dir / "b.bc"), {"@" + (dir / "bc.cmd")}, "cannot find file"},
      {"open quote",
       out + " \"" + (dir / "a.bc"),
       {"@" + (dir / "bc.cmd")},
       "unbalanced double quote"},
      {"-o at end",
       dir / "a.bc" + " -o",
       {"@" + (dir / "bc.cmd")},
       "option '-o' requires a file name"},
      {"empty argument", "", {out, ""}, "empty argument"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Cases without a text do not name bc.cmd in their arguments, so a file left by the case
    // before does not affect them.
    if (!c.responseFile.empty())
      writeFile(dir / "bc.cmd", c.responseFile);
    auto run = runProgram("qkmerge", c.args);
    EXPECT_EQ(run.exitCode, 2);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test: a
    // path after the message is not compared.
    EXPECT_EQ(run.err.rfind("qkmerge: error: " + c.message, 0), 0u) << run.err;
    // The star also takes in names such as m.bc.tmp123_0, the form AtomicOutputFile uses by
    // default, so a leftover temporary file would fail the case too.
    EXPECT_TRUE(platform::listFolder(dir.path(), "m.bc*").empty());
  }
}
