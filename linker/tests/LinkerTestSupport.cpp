/*
 * Starts the linker as a child process for some tests and, for tests that call linker code
 * directly, turns its exit into a C++ exception. A test can make a temporary folder, write inputs
 * there, pass the folder to runLinker and read the outputs back. runLinker moves the whole process
 * into that folder while it spawns, so it must not overlap with other threads that use relative
 * paths.
 */
#include "LinkerTestSupport.h"

#include "CM/CMInterrupt.h"
#include "IO/IOFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

std::string binFolder() {
  const char *env = std::getenv("QK_BIN");
  // A QK_BIN that is set but empty counts as unset.
  return env && *env ? env : QK_BIN_DIR;
}

std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool exists(const std::string &path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

std::string shell(const std::string &command, int *status) {
  std::string text;
  int rc = -1;
  if (FILE *p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
      text.append(buf, n);
    // This is a wait status, not an exit code: on Linux a command ending with 1 gives 256.
    rc = pclose(p);
  }
  if (status)
    *status = rc;
  return text;
}

std::string shellWithErrors(const std::string &command) { return shell(command + " 2>&1"); }

uint32_t word(const std::string &bytes, size_t at) {
  // Needs at + 3 to be inside the string. The casts stop a byte such as 0xF0 from sign-extending
  // over the higher ones; bytes 18 20 00 00 give 0x2018.
  return uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8 | uint8_t(bytes[at + 2]) << 16 |
         uint32_t(uint8_t(bytes[at + 3])) << 24;
}

static std::string readAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

namespace {
// The folders a test program made; removed with everything in them when it ends.
struct TempFolders {
  std::vector<std::string> made;
  ~TempFolders() {
    for (const std::string &folder : made) {
      // The error_code overloads report failures without throwing, as an exception leaving a
      // destructor would end the program.
      std::error_code ignored;
      std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
      std::filesystem::remove_all(folder, ignored);
    }
  }
};
TempFolders tempFolders;
} // namespace

std::string makeTempFolder() {
  const char *base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/qklinktest_XXXXXX";
  // mkdtemp overwrites the X's in place and returns a pointer into pattern, so the name is copied
  // before pattern goes away.
  char *made = mkdtemp(&pattern[0]);
  if (!made)
    return std::string();
  tempFolders.made.push_back(made);
  return made;
}

void writeFile(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

LinkerRun runLinker(const std::vector<std::string> &args, const std::string &folder,
                    const std::vector<std::string> &env) {
  LinkerRun r;
  std::string program = binFolder() + "/qklink";
  std::string outPath = folder + "/.stdout", errPath = folder + "/.stderr";
  // argv points into these strings, so the vector must be complete before the pointers are taken
  // and must outlive the spawn.
  std::vector<std::string> argStore{program};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char *> argv;
  for (auto &a : argStore)
    argv.push_back(&a[0]);
  argv.push_back(nullptr);
  std::vector<std::string> envStore;
  for (char **e = environ; *e; ++e)
    envStore.push_back(*e);
  envStore.insert(envStore.end(), env.begin(), env.end());
  std::vector<char *> envp;
  for (auto &e : envStore)
    envp.push_back(&e[0]);
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  char *here = get_current_dir_name();
  std::string cwd = here ? here : ".";
  free(here);
  // posix_spawn has no chdir action before glibc 2.29's extension; change around the call.
  if (chdir(folder.c_str()) != 0)
    return r;
  pid_t pid;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  if (chdir(cwd.c_str()) != 0)
    return r;
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0)
    return r;
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal gives -1, the same as one that never started.
  r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = readAll(outPath);
  r.err = readAll(errPath);
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  return r;
}

// The exception unwinds through the linker code to the EXPECT_ macros, which accept only code 1.
static void throwExit(int code) {
  throw LinkerExit{code};
}

// Must stay repeatable, since a test may call it again for each of its cases.
void LinkerUnitTest::SetUp() {
  CMMessage::instance().reset();
  CMMainFrame::setExitHandler(throwExit);
  interruptFlag = 0;
}

void LinkerUnitTest::TearDown() {
  CMMessage::instance().reset();
  // A later test of this process that ends the link expects the process to end.
  CMMainFrame::setExitHandler(nullptr);
  removeTemporaryFiles();
  interruptFlag = 0;
}
