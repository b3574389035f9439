// Message lines for stderr are held and written in blocks: none may be lost when a signal ends
// the run, and none may move behind later output on stdout.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "RunQkasm.h"

namespace {

using namespace qkasm_test;

size_t count_of(const std::string &text, const std::string &piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++n;
  return n;
}

// Option warnings fill the held lines; the subcommand file that follows is a FIFO whose writer
// never writes, so the run waits in reading it until SIGINT ends it.
TEST(HeldMessages, InterruptWritesEveryHeldLine) {
  ScratchFolder dir;
  const std::string fifo = dir / "more.cmd";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int pairs = 150; // 299 warnings, some 23 KB: more than one block, with a part held
  std::vector<std::string> args;
  for (int i = 0; i < pairs; ++i) {
    args.push_back("-Xcpu=c1b");
    args.push_back("-Xcpu=c1ah");
  }
  args.push_back("@more.cmd");
  const std::string errPath = dir / "err.txt";
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGINT, SIG_DFL);
    if (::chdir(dir.path().c_str()) != 0 || !std::freopen(errPath.c_str(), "wb", stderr) ||
        !std::freopen("/dev/null", "wb", stdout))
      _exit(127);
    std::string program = bin_dir() + "/qkasm";
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (std::string &a : args)
      argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    _exit(127);
  }
  // The writer end opens once qkasm has the FIFO open for reading, after every warning.
  int writer = -1;
  int wstatus = 0;
  bool ended = false;
  while (writer < 0 && !ended) {
    writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer < 0) {
      ASSERT_EQ(errno, ENXIO);
      ended = ::waitpid(pid, &wstatus, WNOHANG) == pid;
      ::usleep(1000);
    }
  }
  ASSERT_FALSE(ended) << "qkasm ended before reading the subcommand file";
  ASSERT_EQ(::kill(pid, SIGINT), 0);
  ASSERT_EQ(::waitpid(pid, &wstatus, 0), pid);
  ::close(writer);
  ASSERT_TRUE(WIFEXITED(wstatus));
  EXPECT_EQ(WEXITSTATUS(wstatus), 255);
  std::string line = "W0550647:The \"-Xcpu\" option is specified more than once. The latter "
                     "is valid.\n";
  std::string expected;
  for (int i = 1; i < 2 * pairs; ++i)
    expected += line;
  EXPECT_EQ(read_file(errPath), expected);
}

// stdout and stderr on one pipe: a line held before the relocation trace starts is written
// before it, and lines held at the end come before the trace's last part, written at exit.
TEST(HeldMessages, WarningsKeepTheirPlaceBesideTheTraceOnStdout) {
  ScratchFolder dir;
  const std::string optionWarning =
      "W0550647:The \"-Xcpu\" option is specified more than once. The latter is valid.\n";
  struct Case {
    int statements;
  } cases[] = {{6}, {2000}};
  for (const Case &c : cases) {
    std::string source = "\t.text\nL0:\n";
    for (int i = 0; i < c.statements; ++i)
      source += i % 2 ? "\tbr L0\n" : "\tmov r1, r2\n";
    write_file(dir / "a.s", source);
    const std::vector<std::string> args{"-Xcpu=c1b", "-Xcpu=c1ah",
                                        "-Xasm_option=-debug_rela_print", "a.s"};
    RunResult apart = run_qkasm(args, dir.path());
    std::string command = "cd '" + dir.path() + "' && QK_ANSI_CODEPAGE=65001 '" + bin_dir() +
                          "/qkasm'";
    for (const std::string &a : args)
      command += " " + a;
    std::string both = shell_output(command);
    ASSERT_EQ(count_of(apart.err, ":W0550013:r1 used as register.\n"),
              size_t(c.statements / 2));
    ASSERT_EQ(count_of(apart.out, " [Line("), size_t(c.statements));
    // Joined: the option warning, a part of the trace, all warnings of the encoding, the rest
    // of the trace; with a short trace, all of it comes at exit.
    ASSERT_EQ(apart.err.substr(0, optionWarning.size()), optionWarning);
    const std::string rest = apart.err.substr(optionWarning.size());
    size_t at = both.find(rest);
    ASSERT_NE(at, std::string::npos) << c.statements;
    ASSERT_GE(at, optionWarning.size());
    size_t before = at - optionWarning.size();
    EXPECT_EQ(both, optionWarning + apart.out.substr(0, before) + rest + apart.out.substr(before))
        << c.statements;
    if (apart.out.size() < 1024)
      EXPECT_EQ(before, 0u);
    else
      EXPECT_GT(before, 0u);
  }
}

} // namespace
