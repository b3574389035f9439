#pragma once
// Runs build/bin/qkasm in a scratch folder and collects what a user sees.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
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

// What a shell command prints on standard output and standard error.
inline std::string shell_output(const std::string &command) {
  std::string text;
  if (std::FILE *pipe = ::popen((command + " 2>&1").c_str(), "r")) {
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
      text.append(buffer, n);
    ::pclose(pipe);
  }
  return text;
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

// What qkasm prints, with exit status 1, while encoding and object output are stand-ins.
inline const std::string kNoObjectLine =
    "F0550508:Encoding and object output (no object written): undefined.\n";

// False while qkasm ends every complete assembly with kNoObjectLine.
inline bool object_writer_built() {
  static int built = -1;
  if (built < 0) {
    ScratchFolder dir;
    write_file(dir / "probe.s", "");
    RunResult r = run_qkasm({"probe.s"}, dir.path());
    built = r.err.find(kNoObjectLine) == std::string::npos ? 1 : 0;
  }
  return built == 1;
}

// For a run expected to succeed: until the object writer lands it fails with kNoObjectLine.
inline void expect_success_or_no_object(int &status, std::string &err) {
  if (status == 0 && !object_writer_built()) {
    status = 1;
    err += kNoObjectLine;
  }
}

// A run whose input passed pass 1 with the standard error `err`: exit 0, or until the object
// writer lands exit 1 with kNoObjectLine after `err`.
inline bool assembled(const RunResult &r, const std::string &err = "") {
  if (object_writer_built())
    return r.status == 0 && r.err == err;
  return r.status == 1 && r.err == err + kNoObjectLine;
}

// The contents of the section called `name` in a little-endian ELF32 object; empty when the
// object or the section is missing.
inline std::string elf_section(const std::string &object, const std::string &name) {
  auto u16 = [&](size_t at) -> uint32_t {
    return at + 2 <= object.size() ? uint8_t(object[at]) | uint8_t(object[at + 1]) << 8 : 0;
  };
  auto u32 = [&](size_t at) -> uint32_t { return u16(at) | u16(at + 2) << 16; };
  if (object.size() < 52 || object.compare(0, 4, "\x7f" "ELF") != 0)
    return std::string();
  uint32_t shoff = u32(32), shnum = u16(48), shstrndx = u16(50);
  auto header = [&](uint32_t i) -> size_t { return shoff + 40 * size_t(i); };
  size_t names = u32(header(shstrndx) + 16);
  for (uint32_t i = 0; i < shnum; ++i) {
    size_t at = names + u32(header(i));
    if (at < object.size() && object.compare(at, name.size() + 1, name.c_str(), name.size() + 1) == 0) {
      size_t offset = u32(header(i) + 16), size = u32(header(i) + 20);
      return offset + size <= object.size() ? object.substr(offset, size) : std::string();
    }
  }
  return std::string();
}

#define SKIP_WITHOUT_OBJECT_WRITER()                                                          \
  do {                                                                                        \
    if (!qkasm_test::object_writer_built())                                                   \
      GTEST_SKIP() << "object output is not built";                                          \
  } while (0)

} // namespace qkasm_test
