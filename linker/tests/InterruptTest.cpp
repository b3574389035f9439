// Ctrl-C, SIGTERM and SIGHUP during a link: the run ends with the interrupt message and
// exit code 1, and leaves neither an output under its name nor a temporary file or folder;
// a second signal ends a run that is stuck at once, with the same cleanup.
#include "ElfBuilder.h"
#include "LinkerTestSupport.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace {

std::set<std::string> entrySet(const std::string &folder) {
  std::set<std::string> names;
  if (DIR *d = opendir(folder.c_str())) {
    while (dirent *e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
        names.insert(e->d_name);
    closedir(d);
  }
  return names;
}

// A module with many global functions in a large ".text" and some data.
std::string bigModule(int index, int functions) {
  ElfBuilder b;
  b.text(".text", static_cast<uint32_t>(functions) * 16);
  b.add(".data", 1, 3, std::string(4096, 'd'), 4);
  b.addSectionSymbols();
  for (int i = 0; i < functions; ++i)
    b.sym("_m" + std::to_string(index) + "_f" + std::to_string(i), 1, 2, 1,
          static_cast<uint32_t>(i) * 16, 16);
  return b.bytes();
}

// Starts qklink on a subcommand file that is a pipe: its Ctrl-C handler is in place once it
// opens the pipe, and the link starts when the test has written the options and closed it.
class InterruptedLink : public ::testing::Test {
protected:
  void SetUp() override { dir = makeTempFolder(); }
  pid_t start(const std::string &options) {
    std::string fifo = dir + "/abs.cmd";
    EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string program =
        std::string(getenv("QK_BIN") ? getenv("QK_BIN") : QK_BIN_DIR) + "/qklink";
    std::string errPath = dir + "/err.txt", outPath = dir + "/out.txt";
    const char *argv[] = {program.c_str(), "-subcommand=abs.cmd", "-nologo", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char *here = get_current_dir_name();
    std::string cwd = here ? here : ".";
    free(here);
    pid_t pid = -1;
    if (chdir(dir.c_str()) == 0) {
      if (posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char **>(argv),
                      environ) != 0)
        pid = -1;
      EXPECT_EQ(chdir(cwd.c_str()), 0);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (pid < 0)
      return pid;
    int writer = -1;
    for (int i = 0; i < 1000 && writer < 0; ++i) {
      writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer < 0)
        usleep(10 * 1000);
    }
    EXPECT_GE(writer, 0) << "qklink never opened its subcommand file";
    if (writer >= 0) {
      fcntl(writer, F_SETFL, 0);
      EXPECT_EQ(write(writer, options.data(), options.size()),
                static_cast<ssize_t>(options.size()));
      close(writer);
    }
    return pid;
  }
  // Waits for the end of the run (at most 60 seconds); -1 when it did not end.
  int wait(pid_t pid) {
    int status = 0;
    for (int i = 0; i < 6000; ++i) {
      if (waitpid(pid, &status, WNOHANG) == pid)
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      usleep(10 * 1000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  std::string dir;
};

TEST_F(InterruptedLink, LeavesNoOutputBehind) {
  std::string options;
  const int modules = 240;
  for (int i = 0; i < modules; ++i) {
    std::string name = "m" + std::to_string(i) + ".o";
    writeFile(dir + "/" + name, bigModule(i, 4000));
    options += "input=" + name + "\n";
  }
  options += "output=o.abs\nstart=.text,.data/1000\nlist\n";
  std::set<std::string> before = entrySet(dir);
  before.insert("abs.cmd");

  auto begun = std::chrono::steady_clock::now();
  pid_t pid = start(options);
  ASSERT_GT(pid, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  kill(pid, SIGINT);
  int rc = wait(pid);
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
  std::string err = readFile(dir + "/err.txt");
  std::string out = readFile(dir + "/out.txt");
  ASSERT_NE(rc, -1) << "qklink did not end after Ctrl-C";
  ASSERT_NE(rc, 0) << "the link ended before the interrupt (" << seconds
                   << " s): the fixture is too small for this machine";
  EXPECT_EQ(rc, 1) << err;
  EXPECT_NE(err.find("F0563410:Interrupt by user\n"), std::string::npos) << err;
  EXPECT_NE(out.find("Abort"), std::string::npos) << out;
  // The listing holds the error list only.
  std::string list = readFile(dir + "/o.map");
  EXPECT_NE(list.find("*** Error information ***"), std::string::npos) << list;
  EXPECT_NE(list.find("F0563410:Interrupt by user"), std::string::npos) << list;
  EXPECT_EQ(list.find("*** Mapping List ***"), std::string::npos) << list;
  // Otherwise only what the test wrote remains: no output, temporary file or folder.
  std::set<std::string> after = entrySet(dir);
  for (const char *name : {"err.txt", "out.txt", "o.map"})
    after.erase(name);
  std::vector<std::string> extra, missing;
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                      std::back_inserter(extra));
  std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                      std::back_inserter(missing));
  EXPECT_EQ(extra, std::vector<std::string>{});
  EXPECT_EQ(missing, std::vector<std::string>{});
}

bool hasEntryStartingWith(const std::string &folder, const std::string &prefix) {
  for (const std::string &name : entrySet(folder))
    if (name.compare(0, prefix.size(), prefix) == 0)
      return true;
  return false;
}

// The list file is a pipe that nobody reads yet: qklink waits in its output phase, after
// the absolute file was staged and the ".version" work folder made, until the test lets
// it go on (or never, for the second signal).
TEST_F(InterruptedLink, SignalLateInTheOutputPhaseStopsTheLink) {
  struct Case {
    int signal;
    int count; // 2: a second signal while the first waits to be seen
  } cases[] = {{SIGINT, 1}, {SIGTERM, 1}, {SIGHUP, 1}, {SIGTERM, 2}, {SIGINT, 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + " x" + std::to_string(c.count));
    dir = makeTempFolder();
    ElfBuilder b;
    b.text(".text", 16);
    b.add(".version", 1, 0, std::string("V1.00\0", 6), 1);
    writeFile(dir + "/m.o", b.bytes());
    writeFile(dir + "/o.abs", "the previous link's file");
    ASSERT_EQ(mkfifo((dir + "/o.map").c_str(), 0600), 0);
    std::set<std::string> before = entrySet(dir);
    before.insert("abs.cmd");
    pid_t pid = start("input=m.o\noutput=o.abs\nstart=.text/1000\nlist=o.map\n");
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 1000 && !hasEntryStartingWith(dir, "o.abs.tmp"); ++i)
      usleep(10 * 1000);
    ASSERT_TRUE(hasEntryStartingWith(dir, "o.abs.tmp")) << "the output was never staged";
    EXPECT_TRUE(hasEntryStartingWith(dir, "VERTMP_"));
    usleep(50 * 1000);
    for (int i = 0; i < c.count; ++i) {
      kill(pid, c.signal);
      usleep(50 * 1000);
    }
    // The signal ends the wait for the list's reader: the link stops there (and the list,
    // begun, is not written again as an error list).
    int rc = wait(pid);
    std::string err = readFile(dir + "/err.txt");
    EXPECT_EQ(rc, 1) << err;
    EXPECT_NE(err.find("F0563410:Interrupt by user\n"), std::string::npos) << err;
    EXPECT_EQ(readFile(dir + "/o.abs"), "the previous link's file");
    std::set<std::string> after = entrySet(dir);
    for (const char *name : {"err.txt", "out.txt"})
      after.erase(name);
    EXPECT_EQ(after, before);
  }
}

// Outputs appear only once the whole link has succeeded: a list file that cannot be made
// leaves the absolute file of the earlier link.
TEST(OutputAtomicity, FailedListKeepsTheEarlierOutputs) {
  std::string dir = makeTempFolder();
  ElfBuilder b;
  b.text(".text", 16);
  writeFile(dir + "/m.o", b.bytes());
  writeFile(dir + "/o.abs", "earlier");
  writeFile(dir + "/o.hex", "earlier hex");
  std::set<std::string> before = entrySet(dir);
  for (const char *form : {"-form=absolute", "-form=hex"}) {
    SCOPED_TRACE(form);
    LinkerRun r = runLinker({"-nologo", "-input=m.o", form, "-start=.text/1000",
                             "-output=o." + std::string(form[6] == 'a' ? "abs" : "hex"),
                             "-fsymbol=.text", "-list=missing/o.map"},
                            dir);
    EXPECT_EQ(r.rc, 1) << r.err;
    EXPECT_NE(r.err.find("F0563300:Cannot open file : \"missing/o.map\""), std::string::npos)
        << r.err;
    EXPECT_EQ(readFile(dir + "/o.abs"), "earlier");
    EXPECT_EQ(readFile(dir + "/o.hex"), "earlier hex");
    EXPECT_EQ(entrySet(dir), before);
  }
  LinkerRun r = runLinker({"-nologo", "-input=m.o", "-start=.text/1000", "-output=o.abs",
                           "-fsymbol=.text", "-list=o.map"},
                          dir);
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(readFile(dir + "/o.abs").compare(0, 4, "\x7F" "ELF"), 0);
  EXPECT_TRUE(exists(dir + "/o.map"));
  EXPECT_TRUE(exists(dir + "/o.fsy"));
}

} // namespace
