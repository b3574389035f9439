// A small C program of several files built as a user builds it: sources compiled to
// objects, two of them made a library by the librarian, the main file compiled and linked
// with the library in one qkcc run. Then the user's common mistakes: what each prints and
// its exit code, and no absolute file left behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <fstream>
#include <sstream>
#include <string>

#include "TestContext.h"

#ifndef QK_BIN_DIR
#define QK_BIN_DIR ""
#endif

namespace {

struct ScratchFolder : TempFolder {
  bool exists(const std::string &name) const {
    struct stat st;
    return stat((path + "/" + name).c_str(), &st) == 0;
  }
  void write(const std::string &name, const std::string &text) const {
    std::ofstream(path + "/" + name) << text;
  }
  std::string read(const std::string &name) const {
    std::ifstream in(path + "/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

std::string binDir() {
  const char *dir = std::getenv("QK_BIN");
  return dir != nullptr && *dir != '\0' ? dir : QK_BIN_DIR;
}

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

Outcome runIn(const ScratchFolder &dir, const std::string &program, const std::string &args) {
  std::string cmd = "cd '" + dir.path + "' && TEMP='" + dir.path + "' '" + binDir() + "/" +
                    program + "' " + args + " >.out 2>.err";
  int status = std::system(cmd.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, dir.read(".out"), dir.read(".err")};
}

bool codeAt(const std::string &line, size_t at) {
  return line.size() > at + 9 && line[at] >= 'A' && line[at] <= 'Z' && line[at + 1] == '0' && line[at + 8] == ':';
}

// The lines of `text` that carry a message ("E0511134:" alone or after "file(line):"); the
// qkback stand-in's own notes and blank lines are left out.
std::string numberedLines(const std::string &text) {
  std::istringstream in(text);
  std::string line, kept;
  while (std::getline(in, line)) {
    size_t close = line.find("):");
    if (codeAt(line, 0) || (close != std::string::npos && codeAt(line, close + 2)))
      kept += line + "\n";
  }
  return kept;
}

void writeProgram(const ScratchFolder &dir) {
  dir.write("util.h", "#ifndef UTIL_H\n#define UTIL_H\nint add(int a, int b);\nint scale(int v);\n"
                      "extern int counter;\n#endif\n");
  dir.write("main.c", "#include \"util.h\"\nint counter;\n"
                      "int main(void) { counter = add(2, 3); return scale(counter); }\n");
  dir.write("add.c", "#include \"util.h\"\nint add(int a, int b) { return a + b; }\n");
  dir.write("scale.c", "#include \"util.h\"\nstatic const int factor = 3;\n"
                       "int scale(int v) { return v * factor + counter; }\n");
}

bool readelfInstalled() { return std::system("command -v llvm-readelf-14 >/dev/null 2>&1") == 0; }

TEST(MultiFileBuild, SourcesAndALibraryLinkToOneAbsoluteFile) {
  ScratchFolder dir;
  writeProgram(dir);
  Outcome compiled = runIn(dir, "qkcc", "-c add.c scale.c");
  ASSERT_EQ(compiled.code, 0) << compiled.err;
  ASSERT_TRUE(dir.exists("add.obj") && dir.exists("scale.obj"));
  Outcome library = runIn(dir, "qklink", "-nologo -form=library -input=add.obj,scale.obj -output=util.lib");
  ASSERT_EQ(library.code, 0) << library.err;
  ASSERT_TRUE(dir.exists("util.lib"));
  Outcome linked = runIn(dir, "qkcc", "-oprog.abs main.c util.lib");
  EXPECT_EQ(linked.code, 0) << linked.err;
  EXPECT_EQ(numberedLines(linked.err), "W0561120:Section address is not assigned to \".text\"\n"
                                       "W0561120:Section address is not assigned to \".bss\"\n"
                                       "W0561120:Section address is not assigned to \".const\"\n");
  ASSERT_TRUE(dir.exists("prog.abs"));
  if (!readelfInstalled())
    GTEST_SKIP() << "llvm-readelf-14 is not installed: the symbols of the absolute file are not read";
  std::string cmd = "llvm-readelf-14 -s '" + dir.path + "/prog.abs' >'" + dir.path + "/syms.txt'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string symbols = dir.read("syms.txt");
  // Both members were pulled in from the library beside the main file's own symbols.
  for (const char *name : {" _main\n", " _add\n", " _scale\n", " _counter\n", " _factor.1\n"})
    EXPECT_NE(symbols.find(name), std::string::npos) << name << " missing from\n" << symbols;
}

// Linking keeps the object of each compiled source beside the user's files (in the current
// folder, or where -Xobj_path says), also after a two-pass map build; every other
// intermediate file and the work folder are removed.
TEST(MultiFileBuild, LinkingKeepsTheSourcesObjectsAndRemovesTheWorkFiles) {
  const struct {
    const char *args;
    const char *object;
  } cases[] = {
      {"-oprog.abs main.c util.lib", "main.obj"},
      {"-Omap -oprog.abs main.c util.lib", "main.obj"},
      {"-Xobj_path=objs -oprog.abs main.c util.lib", "objs/main.obj"},
  };
  for (const auto &c : cases) {
    ScratchFolder dir;
    writeProgram(dir);
    ASSERT_EQ(runIn(dir, "qkcc", "-c add.c scale.c").code, 0);
    ASSERT_EQ(runIn(dir, "qklink", "-nologo -form=library -input=add.obj,scale.obj -output=util.lib").code, 0);
    ASSERT_EQ(std::system(("mkdir '" + dir.path + "/objs'").c_str()), 0);
    Outcome linked = runIn(dir, "qkcc", c.args);
    ASSERT_EQ(linked.code, 0) << c.args << "\n" << linked.err;
    EXPECT_TRUE(dir.exists("prog.abs")) << c.args;
    EXPECT_TRUE(dir.exists(c.object)) << c.args;
    std::string cmd = "cd '" + dir.path + "' && LC_ALL=C ls -A . objs >.files";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string expected = std::string(".:\n.err\n.files\n.out\nadd.c\nadd.obj\nmain.c\n") +
                           (std::string(c.object) == "main.obj" ? "main.obj\n" : "") +
                           "objs\nprog.abs\nscale.c\nscale.obj\nutil.h\nutil.lib\n\nobjs:\n" +
                           (std::string(c.object) == "main.obj" ? "" : "main.obj\n");
    EXPECT_EQ(dir.read(".files"), expected) << c.args;
  }
}

TEST(MultiFileBuild, CommonMistakesAreReportedWithTheirExitCodes) {
  const struct {
    const char *what;
    const char *args;
    const char *messages;
    int code;
    const char *folder = nullptr; // made before the run
  } cases[] = {
      {"missing source", "-oprog.abs main.c nothere.c util.lib",
       "E0511134:Input file \"nothere.c\" is not found.\n", 255},
      {"missing library", "-oprog.abs main.c nolib.lib", "F0563300:Cannot open file : \"nolib.lib\"\n", 1},
      {"undefined symbol", "-oprog.abs main.c add.obj",
       "E0562310:Undefined external symbol \"_scale\" referenced in \"@/main.obj\"\n", 1},
      {"duplicate symbol", "-oprog.abs main.c add.c add2.c scale.c",
       "E0562300:Duplicate symbol \"_add\" in \"@/add.obj\"\n"
       "E0562300:Duplicate symbol \"_add\" in \"@/add2.obj\"\n",
       1},
      {"missing header", "-c badinc.c", "badinc.c(1):F0520005:Could not open source file \"nothere.h\"\n", 3},
      {"syntax error", "-oprog.abs syn.c main.c util.lib", "syn.c(1):E0520065:Expected a \";\"\n", 2},
      {"default object is a folder", "-c main.c",
       "E0511139:Failed to open an output file \"@/main.obj\".\n", 1, "main.obj"},
      {"default object of assembly is a folder", "-c start.s",
       "E0511139:Failed to open an output file \"@/start.obj\".\n", 1, "start.obj"},
  };
  for (const auto &c : cases) {
    ScratchFolder dir;
    writeProgram(dir);
    dir.write("add2.c", "int add(int a, int b) { return a - b; }\n");
    dir.write("badinc.c", "#include \"nothere.h\"\nint x;\n");
    dir.write("syn.c", "int f(void) { return 1 }\n");
    dir.write("start.s", "\t.cseg text\n_start:\n\tjmp [lp]\n");
    if (c.folder)
      ASSERT_EQ(::mkdir((dir.path + "/" + c.folder).c_str(), 0755), 0);
    ASSERT_EQ(runIn(dir, "qkcc", "-c add.c scale.c").code, 0);
    ASSERT_EQ(runIn(dir, "qklink", "-nologo -form=library -input=add.obj,scale.obj -output=util.lib").code, 0);
    Outcome run = runIn(dir, "qkcc", c.args);
    std::string expected = c.messages;
    for (size_t at = expected.find('@'); at != std::string::npos; at = expected.find('@'))
      expected.replace(at, 1, dir.path);
    EXPECT_EQ(numberedLines(run.err), expected) << c.what << "\n" << run.err;
    EXPECT_EQ(run.code, c.code) << c.what;
    EXPECT_FALSE(dir.exists("prog.abs")) << c.what;
  }
}

// Two makefile jobs compiling at once under one TEMP: each run makes its own work folder
// (mkdir is the claim: an existing folder is never reused), so neither run's intermediate
// files touch the other's. The code generator's test sleep holds every run inside its work
// folder at the same time.
TEST(MultiFileBuild, ConcurrentRunsUnderOneTempFolderEachUseTheirOwnWorkFolder) {
  ScratchFolder dir;
  const int runs = 4;
  std::string cmd = "cd '" + dir.path + "' || exit 1; export TEMP='" + dir.path + "' QKBACK_TEST_SLEEP=1;";
  for (int i = 0; i < runs; ++i) {
    std::string n = std::to_string(i);
    dir.write("m" + n + ".c", "int value(void);\nint main(void) { return value() + " + n + "; }\n");
    dir.write("v" + n + ".c", "int value(void) { return " + n + "; }\n");
    cmd += " { '" + binDir() + "/qkcc' -v -oprog" + n + ".abs m" + n + ".c v" + n + ".c >out" + n +
           " 2>&1; echo $? >rc" + n + "; } &";
  }
  cmd += " wait";
  ASSERT_EQ(std::system(("( " + cmd + " )").c_str()), 0);
  std::set<std::string> folders;
  for (int i = 0; i < runs; ++i) {
    std::string n = std::to_string(i), log = dir.read("out" + n);
    EXPECT_EQ(dir.read("rc" + n), "0\n") << log;
    EXPECT_TRUE(dir.exists("prog" + n + ".abs")) << log;
    size_t at = log.find("\n>mkdir ");
    ASSERT_NE(at, std::string::npos) << log;
    std::string folder = log.substr(at + 8, log.find('\n', at + 1) - at - 8);
    EXPECT_EQ(folder.rfind(dir.path + "/$qkcc", 0), 0u) << folder;
    EXPECT_NE(log.find("\n>rmdir " + folder + "\n"), std::string::npos) << log;
    folders.insert(folder);
  }
  EXPECT_EQ(folders.size(), size_t(runs));
  for (const std::string &folder : folders)
    EXPECT_FALSE(dir.exists(folder.substr(dir.path.size() + 1))) << folder;
}

} // namespace
