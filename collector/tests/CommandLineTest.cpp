// qkusage's command line end to end: messages, exit codes with and without -v,
// and which runs leave a collection file.
#include "CollectorTestSupport.h"

#include "CollectorOptions.h"

#include <dirent.h>
#include <sys/stat.h>

using namespace testsupport;

namespace {

// One command line with its expected exit code and exact stderr text; collectionWritten refers to
// the name c.bin only.
struct Case {
  std::vector<std::string> args;
  int exitCode;
  std::string err;
  bool collectionWritten;
};

TEST(CommandLine, MessagesAndExitCodes) {
  // Several rows put -v last and still expect the message, so verbosity must be known before an
  // earlier argument's error is reported. Otherwise order counts: in the row with -x before -V the
  // bad option is reported and no banner ends the run. A folder or a device given as input is
  // reported as not found, like a missing file.
  const Case cases[] = {
      {{}, 0, "", false},
      {{"a.ud", "-v"}, 3, "F0595993:option 'output' is required.\n", false},
      {{"-v", "a.ud"}, 3, "F0595993:option 'output' is required.\n", false},
      {{"-output=", "-v"}, 3, "F0595997:missing parameter after 'output'.\n", false},
      {{"-outputx=a", "-v"}, 3, "F0595997:missing parameter after 'output'.\n", false},
      {{"-output", "-v"}, 3, "F0595997:missing parameter after 'output'.\n", false},
      {{"-subcommand", "-v"}, 3, "F0595997:missing parameter after 'subcommand'.\n", false},
      {{"-output=c.bin", "-Dump", "-v"}, 3, "F0595998:unrecognized option 'Dump'.\n", false},
      {{"-dumpx", "-v"}, 3, "F0595998:unrecognized option 'dumpx'.\n", false},
      {{"-", "-v"}, 3, "F0595998:unrecognized option ''.\n", false},
      {{"-x", "-V", "-v"}, 3, "F0595998:unrecognized option 'x'.\n", false},
      {{"-output=d", "-v"}, 3, "F0595995:specified parameter 'd' is an existing folder.\n", false},
      {{"-output=c.bin", "nosuch.ud", "-v"},
       3,
       "F0595996:specified file 'nosuch.ud' is not found.\n",
       false},
      {{"-output=c.bin", "d", "-v"}, 3, "F0595996:specified file 'd' is not found.\n", false},
      {{"-output=c.bin", "/dev/zero", "-v"}, 3,
       "F0595996:specified file '/dev/zero' is not found.\n", false},
      {{"-subcommand=none.txt", "-output=c.bin", "-v"},
       3,
       "F0595996:specified file 'none.txt' is not found.\n",
       false},
      {{"-output=nodir/c.bin", "-v"}, 3, "F0595994:output to 'nodir/c.bin' failed.\n", false},
      {{"-output=c.bin"}, 0, "", true},
      {{"-output=c.bin", "-v"}, 0, "", true},
  };
  for (const Case &k : cases) {
    ScratchFolder dir;
    // Gives the rows that use d as output or as input a real folder to run into.
    mkdir((dir / "d").c_str(), 0755);
    RunResult r = runQkusage(k.args, dir.path);
    std::string label = k.args.empty() ? "(none)" : k.args[0] + " ...";
    EXPECT_EQ(r.exitCode, k.exitCode) << label;
    EXPECT_EQ(r.err, k.err) << label;
    EXPECT_EQ(fileExists(dir / "c.bin"), k.collectionWritten) << label;

    // Without -v every failure is silent and ends with 0.
    std::vector<std::string> quiet;
    // Only the exact argument -v is removed; -V stays.
    for (const std::string &a : k.args)
      if (a != "-v")
        quiet.push_back(a);
    // Runs in the same folder as the first run, where c.bin may already exist, so only the exit
    // code and stderr are checked here.
    RunResult q = runQkusage(quiet, dir.path);
    EXPECT_EQ(q.exitCode, 0) << label;
    EXPECT_EQ(q.err, "") << label;
  }
}

TEST(CommandLine, VersionBannerEndsTheRun) {
  ScratchFolder dir;
  // The banner comes first, so neither the output option nor the bad option behind it takes
  // effect.
  RunResult r = runQkusage({"-V", "-output=c.bin", "-bad"}, dir.path);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out.rfind("Qkusage V1.04.00.02 [10 Nov 2022]\n   ", 0), 0u) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2);
  EXPECT_FALSE(fileExists(dir / "c.bin"));
}

TEST(CommandLine, LastOutputWinsAndExistingFileIsReplacedWithoutLeftovers) {
  ScratchFolder dir;
  // Longer than the new collection, so that old bytes left behind would show in the size.
  writeFile(dir / "y", std::string(100, 'x'));
  RunResult r = runQkusage({"-output=x", "-output=y"}, dir.path);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(fileExists(dir / "x"));
  // 22 bytes of tag and 6 bytes of record, which holds just the header because there were no
  // inputs.
  EXPECT_EQ(readFile(dir / "y").size(), 28u);
  int entries = 0;
  DIR *d = opendir(dir.path.c_str());
  // Names with a leading dot are passed over, which leaves out the folder's own two entries; y
  // should be the one name counted.
  while (dirent *e = readdir(d))
    if (e->d_name[0] != '.')
      ++entries;
  closedir(d);
  EXPECT_EQ(entries, 1) << "no temporary file left behind";
}

TEST(CommandLine, SubcommandFileLines) {
  ScratchFolder dir;
  // Covers a carriage return that is stripped, an empty line that is skipped, quotes removed
  // around a name with a space, a bare pair of quotes kept as it is, a line with spaces that is
  // neither trimmed nor taken as an option, and a last line without a newline.
  writeFile(dir / "s.txt", "a.ud\r\n\r\n\"b c.ud\"\n\"\"\n -x \n\"q\"");
  CollectorOptions options;
  // The names from the file take the place of the -subcommand argument, between first.ud and
  // last.ud.
  options.analyze({"first.ud", "-subcommand=" + (dir / "s.txt"), "last.ud"});
  std::vector<std::string> expected = {"first.ud", "a.ud", "b c.ud", "\"\"",
                                       " -x ",     "q",    "last.ud"};
  EXPECT_EQ(options.inputs, expected);
}

} // namespace

namespace {

// qkusage blocks opening a FIFO input; SIGINT then ends it through the signal handler.
RunResult interruptWhileReading(bool verbose) {
  ScratchFolder dir;
  mkfifo((dir / "pipe.ud").c_str(), 0600);
  // A shell without job control starts background commands with SIGINT ignored, so the signal
  // works only because the program installs its own handler. The sleep gives it time to do so and
  // to block on the pipe. The status of wait goes through the rc file, since the subshell itself
  // ends with the status of echo.
  std::string cmd = "cd '" + dir.path + "' && ('" + binDir() + "/qkusage' -output=c.bin pipe.ud" +
                    (verbose ? " -v" : "") +
                    " 2> err & pid=$!; sleep 0.3; kill -INT $pid; wait $pid; echo $? > rc)";
  std::system(cmd.c_str());
  RunResult r;
  r.exitCode = std::atoi(readFile(dir / "rc").c_str());
  r.err = readFile(dir / "err");
  // The run ends while still reading, before any output is put in place.
  EXPECT_FALSE(fileExists(dir / "c.bin"));
  return r;
}

TEST(CommandLine, InterruptEndsWithInternalErrorMessage) {
  // An interrupt has its own exit code, 6 where the command-line errors give 3, but without -v it
  // is just as silent and ends with 0.
  RunResult verbose = interruptWhileReading(true);
  EXPECT_EQ(verbose.exitCode, 6);
  EXPECT_EQ(verbose.err, "C0595999:Internal error.\n");
  RunResult quiet = interruptWhileReading(false);
  EXPECT_EQ(quiet.exitCode, 0);
  EXPECT_EQ(quiet.err, "");
}

} // namespace
