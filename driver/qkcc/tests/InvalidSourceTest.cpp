// Sources through the whole chain of built programs: an invalid one fails and leaves no
// object behind; a name that is not valid UTF-8 compiles.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#ifndef QK_BIN_DIR
#define QK_BIN_DIR ""
#endif

namespace {

struct ScratchFolder {
  ScratchFolder() {
    char templ[] = "/tmp/qkcc_invalid_XXXXXX";
    path = mkdtemp(templ);
  }
  ~ScratchFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
  bool exists(const std::string &name) const {
    struct stat st;
    return stat((path + "/" + name).c_str(), &st) == 0;
  }
  std::string path;
};

std::string binDir() {
  const char *dir = std::getenv("QK_BIN");
  return dir != nullptr && *dir != '\0' ? dir : QK_BIN_DIR;
}

int runIn(const ScratchFolder &dir, const std::string &program, const std::string &args) {
  std::string cmd = "cd '" + dir.path + "' && TEMP='" + dir.path + "' '" + binDir() + "/" +
                    program + "' " + args + " >/dev/null 2>&1";
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InvalidSource, FailsAndLeavesNoObject) {
  const struct {
    const char *file;
    const char *text;
    const char *program;
    const char *args;
    const char *object;
  } cases[] = {
      {"bad.c", "int f(void) { return 1 +; }\nint ) x;\n", "qkcc", "-c bad.c", "bad.obj"},
      {"bad.c", "this is not C\n", "qkcc", "-c bad.c", "bad.obj"},
      {"bad.s", "\tmov @@@ garbage ,,,\n", "qkcc", "-c bad.s", "bad.obj"},
      {"bad.s", "\tmov @@@ garbage ,,,\n", "qkasm", "bad.s", "bad.obj"},
  };
  for (const auto &c : cases) {
    ScratchFolder dir;
    std::ofstream(dir.path + "/" + c.file) << c.text;
    int code = runIn(dir, c.program, c.args);
    EXPECT_NE(code, 0) << c.program << " " << c.args << " on: " << c.text;
    EXPECT_FALSE(dir.exists(c.object)) << c.program << " " << c.args << " on: " << c.text;
  }
}

// A source name that is not valid UTF-8 is bytes like any other: qkcc -c takes a C source
// and an assembly source of such a name through every phase (the assembler reads the name
// from its subcommand file) to a relocatable ELF object of the same name.
TEST(SourceNames, NamesThatAreNotUtf8CompileToAnObject) {
  const struct {
    const char *file;
    const char *text;
    const char *object;
  } cases[] = {
      {"caf\xe9.c", "int f(void) { return 1; }\n", "caf\xe9.obj"},
      {"\xff\xfe_start.s", "\t.cseg text\n_start:\n\tjmp [lp]\n", "\xff\xfe_start.obj"},
  };
  for (const auto &c : cases) {
    ScratchFolder dir;
    std::ofstream(dir.path + "/" + c.file) << c.text;
    EXPECT_EQ(runIn(dir, "qkcc", std::string("-c '") + c.file + "'"), 0) << c.file;
    ASSERT_TRUE(dir.exists(c.object)) << c.file;
    if (std::system("command -v llvm-readelf-14 >/dev/null 2>&1") != 0)
      continue;
    std::string cmd = "cd '" + dir.path + "' && llvm-readelf-14 -h '" + c.object +
                      "' | grep -q 'REL (Relocatable file)'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << c.object;
  }
}

} // namespace
