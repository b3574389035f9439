// Source and object names that hold quotes, carets, blanks, tabs and line ends, through the
// built qkcc and the real qkfront, qkasm and qklink: each name reaches its program as that
// one name (never as options), or the driver refuses it with E0511165 where the program's
// response file cannot carry it.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifndef QK_BIN_DIR
#define QK_BIN_DIR ""
#endif

namespace {

struct HostileFolder {
  HostileFolder() {
    char templ[] = "/tmp/qkcc_hostile_XXXXXX";
    path = mkdtemp(templ);
    mkdir((path + "/temp").c_str(), 0700);
  }
  ~HostileFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
  bool exists(const std::string &name) const {
    struct stat st;
    return lstat((path + "/" + name).c_str(), &st) == 0;
  }
  std::set<std::string> names() const {
    std::set<std::string> out;
    if (DIR *d = opendir(path.c_str())) {
      while (dirent *e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
          out.insert(e->d_name);
      closedir(d);
    }
    return out;
  }
  std::string path;
};

struct HostileRun {
  int exitCode = -1;
  std::string err;
};

// Runs a built program in the folder with an exact argument vector (no shell).
HostileRun runHostile(const HostileFolder &dir, const std::vector<std::string> &args) {
  const char *bin = std::getenv("QK_BIN");
  std::string program = std::string(bin && *bin ? bin : QK_BIN_DIR) + "/qkcc";
  std::string errPath = dir.path + "/temp/stderr";
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path.c_str()) != 0)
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
  int status = 0;
  waitpid(pid, &status, 0);
  HostileRun r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::ifstream in(errPath, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  r.err = s.str();
  return r;
}

std::string stem(const std::string &name) {
  return name.substr(0, name.rfind('.'));
}

// A C source that fails when a name was split into options; an assembly source likewise
// (an injected -D would have to come with a second source name, which is refused).
const char kCSource[] = "#ifdef INJECTED\n#error injected\n#endif\nint f(void) { return 1; }\n";
const char kAsmSource[] = "\t.cseg text\n_f:\n\tjmp [lp]\n";

TEST(HostileNames, CompileToTheirObjectOrAreRefused) {
  const struct {
    std::string source;
    bool refused; // by E0511165: qkfront's response file cannot hold the name
  } cases[] = {
      {"a\" -D INJECTED=1 -D Z.c", true},
      {"b\" --section_data PWNED -D Z.c", true},
      {"new\nline.c", true},
      {"sp ace.c", false},
      {"tab\tname.c", false},
      {"caret^name.c", false},
      {"#hash.c", false},
      {"a\" -D INJECTED=1 -D Z.s", false},
      {"b\" -o PWNED -D Z.s", false},
      {"new\nline.s", false},
      {"caret^^name.s", false},
      {"tab\tname.s", false},
      {"#hash.s", false},
  };
  for (const auto &c : cases) {
    HostileFolder dir;
    bool isC = c.source.back() == 'c';
    std::ofstream(dir.path + "/" + c.source) << (isC ? kCSource : kAsmSource);
    HostileRun r = runHostile(dir, {"-c", c.source});
    std::string object = stem(c.source) + ".obj";
    std::set<std::string> expected{c.source, "temp"};
    if (c.refused) {
      EXPECT_EQ(r.exitCode, 1) << c.source << "\n" << r.err;
      EXPECT_NE(r.err.find("E0511165:The argument \""), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("\" cannot be written into the command file of \"qkfront\"."),
                std::string::npos)
          << r.err;
    } else {
      EXPECT_EQ(r.exitCode, 0) << c.source << "\n" << r.err;
      // The code-generator stand-in's one warning line is all a C source may print.
      const std::string standInWarning = "qkback: warning: function bodies are not compiled";
      if (isC && r.err.rfind(standInWarning, 0) == 0)
        r.err.erase(0, r.err.find('\n') + 1);
      EXPECT_EQ(r.err, "") << c.source;
      expected.insert(object);
    }
    // Nothing but the source and its own object: no PWNED, no object of a split name.
    EXPECT_EQ(dir.names(), expected) << c.source;
  }
}

TEST(HostileNames, LinkTakesEveryObjectNameTheLinkerCanReadAndRefusesTheRest) {
  const struct {
    std::vector<std::string> sources;
    bool linked;
  } cases[] = {
      {{"sp ace.s", "x,y.s", "caret^.s", "tab\t.s", "eq=ual.s"}, true},
      {{"plain.s", "q\"uote.s"}, false},
      {{"plain.s", "p(1).s"}, false},
      {{"plain.s", "new\nline.s"}, false},
  };
  for (const auto &c : cases) {
    HostileFolder dir;
    std::vector<std::string> args{"-oout.abs"};
    int n = 0;
    for (const std::string &source : c.sources) {
      std::ofstream(dir.path + "/" + source)
          << "\t.cseg text\n\t.public _f" << n << "\n_f" << n << ":\n\tjmp [lp]\n";
      args.push_back(source);
      ++n;
    }
    HostileRun r = runHostile(dir, args);
    for (const std::string &source : c.sources)
      EXPECT_TRUE(dir.exists(stem(source) + ".obj")) << source << "\n" << r.err;
    if (c.linked) {
      EXPECT_EQ(r.exitCode, 0) << r.err;
      EXPECT_TRUE(dir.exists("out.abs")) << r.err;
    } else {
      EXPECT_EQ(r.exitCode, 1) << r.err;
      EXPECT_NE(r.err.find("\" cannot be written into the command file of \"qklink\"."),
                std::string::npos)
          << r.err;
      EXPECT_FALSE(dir.exists("out.abs"));
    }
  }
}

} // namespace
