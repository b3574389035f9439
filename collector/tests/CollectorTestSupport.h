#pragma once
// Helpers of the collector tests: records encoded by protoc from text, scratch
// folders, and runs of the real qkusage program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

inline std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeFile(const std::string &path, const std::string &data) {
  std::ofstream out(path, std::ios::binary);
  out << data;
}

inline bool fileExists(const std::string &path) {
  return access(path.c_str(), F_OK) == 0;
}

// A fresh folder, removed again by the destructor.
struct ScratchFolder {
  std::string path;
  ScratchFolder() {
    char name[] = "/tmp/qkusage_testXXXXXX";
    path = mkdtemp(name);
  }
  ~ScratchFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string operator/(const std::string &name) const { return path + "/" + name; }
};

// Runs a shell command with the given bytes on stdin; returns stdout.
inline std::string pipeThrough(const std::string &command, const std::string &input) {
  ScratchFolder tmp;
  writeFile(tmp / "in", input);
  std::string cmd = command + " < '" + (tmp / "in") + "' > '" + (tmp / "out") + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  return readFile(tmp / "out");
}

// Encodes a text-format record with protoc from the writers' schemas.
inline std::string encode(const std::string &type, const std::string &protoFile,
                          const std::string &text) {
  std::string dir = std::string(QK_SOURCE_DIR) + "/usagedata";
  return pipeThrough("protoc -I'" + dir + "' --encode=" + type + " '" + dir + "/" + protoFile + "'",
                     text);
}

// Decodes the record of a collection file (after its 22-byte tag) as text.
inline std::string decodeCollection(const std::string &fileBytes) {
  std::string dir = std::string(QK_SOURCE_DIR) + "/usagedata";
  return pipeThrough("protoc -I'" + dir + "/collector' -I'" + dir +
                         "' --decode=UploadData.QKUsage.QKUsageData '" + dir + "/qkusage.proto'",
                     fileBytes.substr(22));
}

inline std::string headerText(const char *tool, const char *family, const char *version = "1.0") {
  return std::string("header { format_version: 1 out_module: ") + tool +
         " compiler_name: " + family + " compiler_version: \"" + version + "\" }\n";
}

inline std::string driverRecord(const char *family, const char *lang, const std::string &options) {
  return encode("UploadData.Driver.DriverData", "DriverData.proto",
                headerText("OUT_DRIVER", family) + "source_lang: " + lang + "\n" + options);
}

inline std::string frontendRecord(const std::string &body, const char *family = "CC_QK") {
  return encode("UploadData.Frontend.FrontendData", "FrontendData.proto",
                headerText("OUT_FRONTEND", family) + body);
}

inline std::string linkerRecord(const std::string &body) {
  return encode("UploadData.Linker.LinkerData", "LinkerData.proto",
                headerText("OUT_LINKER", "CC_QK") + body);
}

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline std::string binDir() {
  const char *env = std::getenv("QK_BIN");
  return env ? env : QK_BIN_DIR;
}

// Runs build/bin/qkusage with the arguments in folder `cwd`.
inline RunResult runQkusage(const std::vector<std::string> &args, const std::string &cwd) {
  ScratchFolder cap;
  std::string cmd = "cd '" + cwd + "' && '" + binDir() + "/qkusage'";
  for (const std::string &a : args) {
    std::string quoted;
    for (char c : a)
      quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    cmd += " '" + quoted + "'";
  }
  cmd += " > '" + (cap / "out") + "' 2> '" + (cap / "err") + "'";
  int status = std::system(cmd.c_str());
  RunResult r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = readFile(cap / "out");
  r.err = readFile(cap / "err");
  return r;
}

} // namespace testsupport
