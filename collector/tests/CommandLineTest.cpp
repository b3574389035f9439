// qkusage's command line end to end: messages, exit codes with and without -v,
// and which runs leave a collection file.
#include "CollectorTestSupport.h"

#include "CollectorOptions.h"

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/stat.h>

using namespace testsupport;

namespace {

struct Case {
  std::vector<std::string> args;
  int exitCode;
  std::string err;
  bool collectionWritten;
};

TEST(CommandLine, MessagesAndExitCodes) {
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
    mkdir((dir / "d").c_str(), 0755);
    RunResult r = runQkusage(k.args, dir.path);
    std::string label = k.args.empty() ? "(none)" : k.args[0] + " ...";
    EXPECT_EQ(r.exitCode, k.exitCode) << label;
    EXPECT_EQ(r.err, k.err) << label;
    EXPECT_EQ(fileExists(dir / "c.bin"), k.collectionWritten) << label;

    // Without -v every failure is silent and ends with 0.
    std::vector<std::string> quiet;
    for (const std::string &a : k.args)
      if (a != "-v")
        quiet.push_back(a);
    RunResult q = runQkusage(quiet, dir.path);
    EXPECT_EQ(q.exitCode, 0) << label;
    EXPECT_EQ(q.err, "") << label;
  }
}

TEST(CommandLine, VersionBannerEndsTheRun) {
  ScratchFolder dir;
  RunResult r = runQkusage({"-V", "-output=c.bin", "-bad"}, dir.path);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out.rfind("Qkusage V1.04.00.02 [10 Nov 2022]\n   ", 0), 0u) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2);
  EXPECT_FALSE(fileExists(dir / "c.bin"));
}

TEST(CommandLine, LastOutputWinsAndExistingFileIsReplacedWithoutLeftovers) {
  ScratchFolder dir;
  writeFile(dir / "y", std::string(100, 'x'));
  RunResult r = runQkusage({"-output=x", "-output=y"}, dir.path);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(fileExists(dir / "x"));
  EXPECT_EQ(readFile(dir / "y").size(), 28u);
  int entries = 0;
  DIR *d = opendir(dir.path.c_str());
  while (dirent *e = readdir(d))
    if (e->d_name[0] != '.')
      ++entries;
  closedir(d);
  EXPECT_EQ(entries, 1) << "no temporary file left behind";
}

TEST(CommandLine, SubcommandFileLines) {
  ScratchFolder dir;
  writeFile(dir / "s.txt", "a.ud\r\n\r\n\"b c.ud\"\n\"\"\n -x \n\"q\"");
  CollectorOptions options;
  options.analyze({"first.ud", "-subcommand=" + (dir / "s.txt"), "last.ud"});
  std::vector<std::string> expected = {"first.ud", "a.ud", "b c.ud", "\"\"",
                                       " -x ",     "q",    "last.ud"};
  EXPECT_EQ(options.inputs, expected);
}

} // namespace

namespace {

// True once the process catches SIGINT (its handler is installed).
bool catchesSigint(pid_t pid) {
  std::string status = readFile("/proc/" + std::to_string(pid) + "/status");
  auto at = status.find("SigCgt:");
  return at != std::string::npos &&
         (std::stoull(status.substr(at + 7), nullptr, 16) & (1ull << (SIGINT - 1))) != 0;
}

// qkusage blocks opening a FIFO input; SIGINT then ends it through the signal handler.
// The signal is sent only once the handler is in place, and a run that does not end in
// 20 s is unblocked and fails the test instead of hanging it.
RunResult interruptWhileReading(bool verbose) {
  ScratchFolder dir;
  std::string fifo = dir / "pipe.ud";
  mkfifo(fifo.c_str(), 0600);
  std::string program = binDir() + "/qkusage", err = dir / "err";
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path.c_str()) != 0)
      _exit(127);
    int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    signal(SIGINT, SIG_DFL);
    std::vector<const char *> argv = {program.c_str(), "-output=c.bin", "pipe.ud"};
    if (verbose)
      argv.push_back("-v");
    argv.push_back(nullptr);
    execv(program.c_str(), const_cast<char *const *>(argv.data()));
    _exit(127);
  }
  RunResult r;
  for (int i = 0; i < 2000 && !catchesSigint(pid); ++i)
    usleep(10000);
  usleep(100000); // let it reach the blocking open
  kill(pid, SIGINT);
  int status = 0;
  for (int i = 0; i < 2000 && waitpid(pid, &status, WNOHANG) == 0; ++i)
    usleep(10000);
  if (waitpid(pid, &status, WNOHANG) == 0) {
    ADD_FAILURE() << "qkusage did not end after SIGINT";
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.err = readFile(err);
  EXPECT_FALSE(fileExists(dir / "c.bin"));
  return r;
}

TEST(CommandLine, InterruptEndsWithInternalErrorMessage) {
  RunResult verbose = interruptWhileReading(true);
  EXPECT_EQ(verbose.exitCode, 6);
  EXPECT_EQ(verbose.err, "C0595999:Internal error.\n");
  RunResult quiet = interruptWhileReading(false);
  EXPECT_EQ(quiet.exitCode, 0);
  EXPECT_EQ(quiet.err, "");
}

} // namespace
