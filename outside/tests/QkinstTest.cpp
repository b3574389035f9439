/*
 * Runs the built qkinst program over a table of command lines and compares exit code and full
 * error text for no file, one file, an absent file and two files.
 */
#include "StandInRunner.h"

TEST(Qkinst, ReadsInterfaceFileWhenGiven) {
  ScratchFolder dir;
  writeFile(dir / "link.ii", "cmd x\n");
  struct Case {
    const char *what;
    std::vector<std::string> args;
    int exitCode;
    std::string err;
  };
  // The last case passes one existing path twice, so the second argument is refused even though it
  // equals the first.
  const Case cases[] = {
      {"interface file", {"-v", dir / "link.ii"}, 0, ""},
      {"no file", {}, 0, ""},
      {"missing file",
       {dir / "none.ii"},
       2,
       "qkinst: error: cannot find file '" + (dir / "none.ii") + "'\n"},
      {"two files",
       {dir / "link.ii", dir / "link.ii"},
       2,
       "qkinst: error: more than one interface file: '" + (dir / "link.ii") + "', '" +
           (dir / "link.ii") + "'\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    auto run = runProgram("qkinst", c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.err, c.err);
  }
}
