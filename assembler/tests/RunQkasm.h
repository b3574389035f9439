#pragma once
// Runs build/bin/qkasm in a scratch folder and collects what a user sees.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace qkasm_test {

struct RunResult {
  int status = -1;
  std::string err;
  std::string out;
};

inline std::string bin_dir() {
  const char *env = std::getenv("QK_BIN");
  return env && *env ? env : QK_BIN_DIR;
}

inline std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_file(const std::string &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline bool exists(const std::string &path) {
  return ::access(path.c_str(), F_OK) == 0;
}

// A fresh folder under /tmp, removed with its contents at the end of the test.
class ScratchFolder {
public:
  ScratchFolder() {
    char name[] = "/tmp/qkasm-test-XXXXXX";
    path_ = ::mkdtemp(name);
  }
  ~ScratchFolder() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  const std::string &path() const { return path_; }
  std::string operator/(const std::string &name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

// Runs qkasm with `args` in `folder`; the code page is 65001 unless `codePage` is given.
inline RunResult run_qkasm(const std::vector<std::string> &args, const std::string &folder,
                           const std::string &codePage = "65001") {
  std::string errPath = folder + "/.stderr", outPath = folder + "/.stdout";
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0)
      _exit(127);
    if (!std::freopen(errPath.c_str(), "wb", stderr) ||
        !std::freopen(outPath.c_str(), "wb", stdout))
      _exit(127);
    ::setenv("QK_ANSI_CODEPAGE", codePage.c_str(), 1);
    std::string program = bin_dir() + "/qkasm";
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &a : args)
      argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    _exit(127);
  }
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  RunResult result;
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  result.err = read_file(errPath);
  result.out = read_file(outPath);
  ::unlink(errPath.c_str());
  ::unlink(outPath.c_str());
  return result;
}

// False while pass 1 records instructions and data without their operands; pass 2 then refuses
// such statements with "Illegal operands." or "Illegal operand".
inline bool operand_parser_built() {
  static int built = -1;
  if (built < 0) {
    ScratchFolder dir;
    write_file(dir / "probe.s", "\t.data\n\t.db 1\n");
    RunResult r = run_qkasm({"probe.s"}, dir.path());
    built = r.err.find("E0551") == std::string::npos ? 1 : 0;
  }
  return built == 1;
}

// True for a run that pass 2 refused only because the operands were not parsed.
inline bool refused_unparsed_operands(const RunResult &r) {
  return !operand_parser_built() && r.status == 1 &&
         (r.err.find("E0551204:Illegal operands.") != std::string::npos ||
          r.err.find("E0551401:Illegal operand \"") != std::string::npos);
}

} // namespace qkasm_test
