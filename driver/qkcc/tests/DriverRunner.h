#pragma once
// Runs the built qkcc end to end from a private installation: qkcc copied into
// <root>/inst/bin beside recording programs under the names of the programs it
// starts, <root>/inst/inc/builtin.h, TEMP=<root>/temp and the working folder <root>/w.
#include "TestContext.h"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#ifndef QK_BIN_DIR
#define QK_BIN_DIR ""
#endif

inline bool contains(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class DriverInstallation {
public:
  // With standIns, qkback and qkmerge are the project's stand-ins from the build.
  explicit DriverInstallation(bool standIns = false) {
    bin = root.path + "/inst/bin";
    temp = root.path + "/temp";
    work = root.path + "/w";
    for (const std::string &d : {root.path + "/inst", bin, root.path + "/inst/inc", temp, work})
      mkdir(d.c_str(), 0755);
    std::ofstream(root.path + "/inst/inc/builtin.h");
    const char *dir = std::getenv("QK_BIN");
    std::string built = std::string(dir && *dir ? dir : QK_BIN_DIR);
    copy(built + "/qkcc", bin + "/qkcc");
    for (const char *name : {"qkfront", "qkback", "qkasm", "qklink", "qkmerge"}) {
      bool outside = std::string(name) == "qkback" || std::string(name) == "qkmerge";
      copy(standIns && outside ? built + "/" + name : QKCC_RECORDING_PROGRAM, bin + "/" + name);
    }
    env["TEMP"] = temp;
    env["QKFIX_LOG"] = root.path + "/log";
    env["QK_ANSI_CODEPAGE"] = "65001";
  }

  void write(const std::string &relative, const std::string &bytes) {
    std::ofstream(work + "/" + relative, std::ios::binary) << bytes;
  }
  static std::string read(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string log() const { return read(root.path + "/log"); }
  bool tempIsEmpty() const {
    std::string listing = ls(temp);
    return listing.empty();
  }
  static std::string ls(const std::string &folder) {
    std::string cmd = "ls -A '" + folder + "' 2>/dev/null";
    std::string out;
    if (FILE *p = popen(cmd.c_str(), "r")) {
      char buf[256];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
      pclose(p);
    }
    return out;
  }

  // Starts qkcc; the caller waits with finish().
  pid_t start(const std::vector<std::string> &args) {
    std::string outPath = root.path + "/stdout", errPath = root.path + "/stderr";
    pid_t pid = fork();
    if (pid == 0) {
      chdir(work.c_str());
      int o = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int e = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(o, 1);
      dup2(e, 2);
      unsetenv("TMP");
      for (const auto &kv : env)
        setenv(kv.first.c_str(), kv.second.c_str(), 1);
      std::vector<char *> argv;
      std::string program = bin + "/qkcc";
      argv.push_back(&program[0]);
      std::vector<std::string> copies = args;
      for (std::string &a : copies)
        argv.push_back(&a[0]);
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    return pid;
  }
  // Waits (up to 20 s) until the process catches or ignores SIGINT, so a test's
  // signal cannot arrive while a program is still starting on a loaded machine.
  static bool waitForSigintHandler(pid_t pid) {
    return waitFor([pid] {
      std::string status = read("/proc/" + std::to_string(pid) + "/status");
      for (const char *field : {"SigCgt:", "SigIgn:"}) {
        auto at = status.find(field);
        if (at != std::string::npos &&
            (std::stoull(status.substr(at + 7), nullptr, 16) & (1ull << (SIGINT - 1))) != 0)
          return true;
      }
      return false;
    });
  }
  RunResult finish(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    RunResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = read(root.path + "/stdout");
    r.err = read(root.path + "/stderr");
    return r;
  }
  RunResult run(const std::vector<std::string> &args) { return finish(start(args)); }
  // Waits (at most 20 s) until the running qkcc has written the text on stderr.
  bool waitForError(const std::string &text) {
    for (int i = 0; i < 400; ++i) {
      if (read(root.path + "/stderr").find(text) != std::string::npos)
        return true;
      usleep(50 * 1000);
    }
    return false;
  }

  TempFolder root;
  std::string bin, temp, work;
  std::map<std::string, std::string> env;

private:
  template <typename Ready> static bool waitFor(Ready ready) {
    for (int i = 0; i < 2000; ++i) {
      if (ready())
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  static void copy(const std::string &from, const std::string &to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    out.close();
    chmod(to.c_str(), 0755);
  }
};

// The programs qkcc started, from its verbose echo of each command line.
inline std::vector<std::string> programsEchoed(const std::string &err, const std::string &bin) {
  std::vector<std::string> out;
  std::istringstream in(err);
  std::string line;
  std::string head = ">" + bin + "/";
  while (std::getline(in, line))
    if (line.rfind(head, 0) == 0)
      out.push_back(line.substr(head.size(), line.find(' ') - head.size()));
  return out;
}

// The names of the programs in the order the log shows their starts.
inline std::vector<std::string> programsStarted(const std::string &log) {
  std::vector<std::string> out;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("== ", 0) == 0)
      out.push_back(line.substr(3, line.find(' ', 3) - 3));
  return out;
}
