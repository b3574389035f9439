/*
 * Gives the bitcode tests a folder per test, byte-exact file access and a shell runner, and builds
 * on these to turn a module into a file and the analyzer's printed dump into a tree. Data runs
 * from writeModule through writeFile to a path, which analyze or analyzeTree hands to the analyzer
 * by way of run. scratchFolder takes its name from the current test, so it must be called while a
 * test is running. The folders it makes are listed until the program ends, when an exit handler
 * deletes them.
 */
#include "BitcodeTestSupport.h"

#include "lib/Bitcode/Writer/BitcodeWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace bctest {

namespace {

std::vector<std::string> &madeFolders() {
  static std::vector<std::string> folders;
  return folders;
}

void removeMadeFolders() {
  for (const std::string &folder : madeFolders()) {
    // With an error_code argument, remove_all reports a failure there instead of throwing; an
    // exception leaving an exit handler would terminate the program.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
}

} // namespace

// A folder named for the running test; it is removed when the test program ends.
std::string scratchFolder() {
  const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string base = std::string(::testing::TempDir()) + "qkbc-" + std::to_string(getpid()) + "-" +
                     info->test_suite_name() + "." + info->name();
  // Names of parameterised tests contain slashes, which would nest folders and leave the outer
  // ones behind on removal. Only the part after the temporary directory is changed, since that
  // prefix is a real path.
  for (size_t i = std::string(::testing::TempDir()).size(); i < base.size(); ++i)
    if (base[i] == '/')
      base[i] = '_';
  // The same process can run a test again, so what an earlier run left under this name is deleted
  // first.
  std::string command = "rm -rf '" + base + "' && mkdir -p '" + base + "'";
  if (std::system(command.c_str()) != 0)
    ADD_FAILURE() << "cannot create " << base;
  // The list is made before the clean-up is registered, so it is still there when that runs.
  madeFolders().push_back(base);
  // A static is initialised once, so the handler is registered once however many folders are made.
  static const bool cleanupRegistered = std::atexit(removeMadeFolders) == 0;
  (void)cleanupRegistered;
  return base;
}

void writeFile(const std::string &path, const std::vector<uint8_t> &bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char *>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void writeFile(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The exit code stays -1 when the pipe cannot be opened. A program ended by a signal gives 128
// plus the signal's number, as in a shell: signal 11 gives 139.
RunResult run(const std::string &command) {
  RunResult result;
  FILE *pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe)
    return result;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    result.out.append(buffer, n);
  int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

void writeModule(const llvm::Module &module, const bitcode::ModuleSideTable &side,
                 const std::string &path) {
  writeFile(path, bitcode::writeBitcodeBuffer(module, side));
}

RunResult analyze(const std::string &path) {
  return run("llvm-bcanalyzer-14 -dump '" + path + "'");
}

std::string binDir() {
  const char *bin = std::getenv("QK_BIN");
  return bin ? bin : QK_BIN_DIR;
}

// Counts matches that do not overlap: "aa" occurs twice in "aaaa". The needle must not be empty,
// or the search would never move on.
int countOf(const std::string &text, const std::string &needle) {
  int count = 0;
  for (size_t at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + needle.size()))
    ++count;
  return count;
}

} // namespace bctest

namespace bctest {

std::string DumpRecord::text() const {
  std::string s;
  for (uint64_t op : ops)
    s += static_cast<char>(op);
  return s;
}

std::vector<const DumpBlock *> DumpBlock::sub(unsigned wanted) const {
  std::vector<const DumpBlock *> found;
  for (const DumpBlock &b : blocks)
    if (b.id == wanted)
      found.push_back(&b);
  return found;
}

std::vector<const DumpRecord *> DumpBlock::withCode(unsigned code) const {
  std::vector<const DumpRecord *> found;
  for (const DumpRecord &r : records)
    if (r.code == code)
      found.push_back(&r);
  return found;
}

namespace {
// The blank before the name and the '=' after it keep "op1" from matching inside "op10=". The
// number starts name.size() + 2 characters on, past both.
uint64_t field(const std::string &line, const std::string &name, bool &present) {
  size_t at = line.find(" " + name + "=");
  present = at != std::string::npos;
  return present ? std::stoull(line.substr(at + name.size() + 2)) : 0;
}
} // namespace

DumpBlock analyzeTree(const std::string &path) {
  RunResult r = run("llvm-bcanalyzer-14 -dump -non-symbolic --dump-blockinfo '" + path + "'");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  DumpBlock root;
  // These pointers point into the blocks vectors. Only the innermost open block gets new children,
  // and by then its earlier children have been popped, so a vector that grows never moves a block
  // still on the stack.
  std::vector<DumpBlock *> stack{&root};
  std::istringstream in(r.out);
  std::string line;
  while (std::getline(in, line)) {
    size_t start = line.find('<');
    if (start == std::string::npos || line.rfind("Summary", 0) == 0)
      continue;
    if (line.compare(start, 2, "</") == 0) {
      if (stack.size() > 1)
        stack.pop_back();
      continue;
    }
    std::string body = line.substr(start);
    bool present = false;
    uint64_t blockId = field(body, "BlockID", present);
    bool selfClosing = body.find("/>") != std::string::npos;
    if (present) {
      stack.back()->blocks.push_back(DumpBlock{static_cast<unsigned>(blockId), {}, {}});
      if (!selfClosing)
        stack.push_back(&stack.back()->blocks.back());
      continue;
    }
    // This form carries no BlockID, so it is entered by hand as an empty block 0.
    if (body.rfind("<BLOCKINFO_BLOCK/>", 0) == 0) {
      stack.back()->blocks.push_back(DumpBlock{0, {}, {}});
      continue;
    }
    DumpRecord record;
    record.code = static_cast<unsigned>(field(body, "codeid", present));
    // "<UnknownCode" is 12 characters long and the number follows at once: "<UnknownCode17" gives
    // 17.
    if (!present && body.rfind("<UnknownCode", 0) == 0)
      record.code = static_cast<unsigned>(std::stoul(body.substr(12)));
    record.abbreviation = static_cast<unsigned>(field(body, "abbrevid", present));
    // Operands are numbered without gaps, so the first missing one ends the list. The line is cut
    // at "/>" so that text printed after the tag cannot pass for an operand.
    for (unsigned i = 0;; ++i) {
      uint64_t op = field(body.substr(0, body.find("/>")), "op" + std::to_string(i), present);
      if (!present)
        break;
      record.ops.push_back(op);
    }
    stack.back()->records.push_back(record);
  }
  return root;
}

} // namespace bctest
