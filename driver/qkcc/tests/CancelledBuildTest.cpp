// A build cancelled by a signal to its whole process group, as make and IDEs cancel, through
// the built qkcc and the real qkfront, qkasm and qklink: the program qkcc was running ends
// with it and writes no output afterwards. Each program is held reading its input from a
// FIFO nobody writes, so it is surely running when the group is signalled.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifndef QK_BIN_DIR
#define QK_BIN_DIR ""
#endif

namespace {

std::string cancelBinDir() {
  const char *bin = std::getenv("QK_BIN");
  return bin && *bin ? bin : QK_BIN_DIR;
}

struct CancelFolder {
  CancelFolder() {
    char templ[] = "/tmp/qkcc_cancel_XXXXXX";
    path = mkdtemp(templ);
    mkdir((path + "/w").c_str(), 0700);
    mkdir((path + "/temp").c_str(), 0700);
  }
  ~CancelFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::set<std::string> names(const std::string &folder) const {
    std::set<std::string> out;
    if (DIR *d = opendir((path + "/" + folder).c_str())) {
      while (dirent *e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
          out.insert(e->d_name);
      closedir(d);
    }
    return out;
  }
  std::string path;
};

// Starts qkcc in the work folder as the leader of a process group of its own.
pid_t startCancellable(const CancelFolder &dir, const std::vector<std::string> &args) {
  std::string program = cancelBinDir() + "/qkcc";
  std::string errPath = dir.path + "/stderr";
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    if (chdir((dir.path + "/w").c_str()) != 0)
      _exit(126);
    int e = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int o = open("/dev/null", O_WRONLY);
    dup2(o, 1);
    dup2(e, 2);
    setenv("TEMP", (dir.path + "/temp").c_str(), 1);
    std::vector<char *> argv{&program[0]};
    std::vector<std::string> copies = args;
    for (std::string &a : copies)
      argv.push_back(&a[0]);
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  if (pid > 0)
    setpgid(pid, pid); // either side may come first
  return pid;
}

std::string executableOf(pid_t pid) {
  char target[4096];
  ssize_t n = readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), target, sizeof target);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

// The process running program whose parent is parent, or 0.
pid_t childRunning(pid_t parent, const std::string &program) {
  pid_t found = 0;
  if (DIR *d = opendir("/proc")) {
    while (dirent *e = readdir(d)) {
      std::string name = e->d_name;
      if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
        continue;
      std::ifstream stat("/proc/" + name + "/stat");
      std::string line;
      std::getline(stat, line);
      size_t close = line.rfind(')');
      if (close == std::string::npos)
        continue;
      std::istringstream rest(line.substr(close + 2));
      std::string state;
      long ppid = 0;
      rest >> state >> ppid;
      pid_t pid = static_cast<pid_t>(std::stol(name));
      if (ppid == parent && state != "Z" && executableOf(pid) == program)
        found = pid;
    }
    closedir(d);
  }
  return found;
}

// Still running (not ended, not a zombie) and still the program.
bool stillRunning(pid_t pid, const std::string &program) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line))
    return false;
  size_t close = line.rfind(')');
  if (close == std::string::npos || close + 2 >= line.size())
    return false;
  char state = line[close + 2];
  return state != 'Z' && state != 'X' && executableOf(pid) == program;
}

template <typename Condition> bool cancelWaitFor(Condition condition, int seconds) {
  for (int i = 0; i < seconds * 100; ++i) {
    if (condition())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

struct CancelCase {
  const char *program;
  std::vector<std::string> args;
  const char *input;  // a FIFO in the work folder
  const char *output; // what the finished build would have written there
};

const CancelCase cancelCases[] = {
    {"qkfront", {"-c", "a.c"}, "a.c", "a.o"},
    {"qkasm", {"-c", "s.s"}, "s.s", "s.o"},
    {"qklink", {"-oout.abs", "x.o"}, "x.o", "out.abs"},
};

void cancelAndCheck(const CancelCase &c, int sig) {
  SCOPED_TRACE(std::string(c.program) + " with signal " + std::to_string(sig));
  CancelFolder dir;
  std::string input = dir.path + "/w/" + c.input;
  ASSERT_EQ(mkfifo(input.c_str(), 0600), 0);
  pid_t qkcc = startCancellable(dir, c.args);
  ASSERT_GT(qkcc, 0);
  std::string program = cancelBinDir() + "/" + c.program;
  pid_t child = 0;
  bool started = cancelWaitFor([&] { return (child = childRunning(qkcc, program)) != 0; }, 20);
  if (!started)
    ::kill(qkcc, SIGKILL);
  int status = 0;
  if (!started) {
    waitpid(qkcc, &status, 0);
    FAIL() << c.program << " was not started";
  }
  ASSERT_EQ(::kill(-qkcc, sig), 0);
  waitpid(qkcc, &status, 0);
  bool ended = cancelWaitFor([&] { return !stillRunning(child, program); }, 20);
  EXPECT_TRUE(ended) << c.program << " (" << child << ") goes on running";
  if (!ended)
    ::kill(child, SIGKILL);
  // Nobody reads the input any more, so nothing can go on to write the output. A killed
  // reader may hold the FIFO for a moment after it is seen to have stopped.
  int error = 0;
  bool unread = cancelWaitFor([&] {
    int fd = open(input.c_str(), O_WRONLY | O_NONBLOCK);
    error = fd < 0 ? errno : 0;
    if (fd >= 0)
      close(fd);
    return fd < 0;
  }, 5);
  EXPECT_TRUE(unread) << "the input is still open for reading";
  EXPECT_EQ(error, ENXIO);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(dir.names("w"), std::set<std::string>{c.input});
  if (sig != SIGKILL) {
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_TRUE(dir.names("temp").empty()); // an interrupted qkcc removes its work folder
  }
}

} // namespace

TEST(CancelledBuild, KillingTheBuildsProcessGroupEndsTheRunningProgramWithoutOutput) {
  for (const CancelCase &c : cancelCases)
    cancelAndCheck(c, SIGKILL);
}

TEST(CancelledBuild, TerminatingTheBuildsProcessGroupEndsTheRunningProgramWithoutOutput) {
  for (const CancelCase &c : cancelCases)
    cancelAndCheck(c, SIGTERM);
}
