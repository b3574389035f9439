// A harness that runs the front end again and again in one process (the fuzz targets) gets
// back every file a run opened, however the run ended, and the lists its command line built.
// The runs of qkfront's main go in a child process (the front end's run state and signal
// handlers stay out of the test program).
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "fe_run.h"
#include "cmd_line.h"
#include "fe_init.h"
#include "fe_options.h"
#include "host.h"

namespace {

struct a_release_test_run_end {
  int code;
};

[[noreturn]] void end_release_test_run(int code) {
  throw a_release_test_run_end{code};
}

std::set<std::string> release_test_open_descriptors() {
  std::set<std::string> fds;
  if (DIR *d = opendir("/proc/self/fd")) {
    int own = dirfd(d);
    while (dirent *e = readdir(d))
      if (e->d_name[0] != '.' && std::to_string(own) != e->d_name)
        fds.insert(e->d_name);
    closedir(d);
  }
  return fds;
}

// Runs qkfront's main on the words `runs` times in this process, giving each run's state
// back after it; ends the process with 0 when every run ended with `expected_exit` and no
// descriptor is left open, with 1 when one is, and with 10 + the exit code of a run that
// ended otherwise.
[[noreturn]] void run_in_process_and_count(std::vector<std::string> words, int runs,
                                           int expected_exit) {
  if (std::freopen("/dev/null", "w", stdout) == nullptr ||
      std::freopen("/dev/null", "w", stderr) == nullptr)
    _exit(2);
  std::set<std::string> before = release_test_open_descriptors();
  set_exit_hook(end_release_test_run);
  for (int i = 0; i < runs; ++i) {
    std::vector<char *> argv;
    for (std::string &w : words)
      argv.push_back(&w[0]);
    argv.push_back(nullptr);
    int code = -1;
    try {
      front_end_main(static_cast<int>(words.size()), argv.data());
    } catch (const a_release_test_run_end &end) {
      code = end.code;
    }
    release_front_end_run();
    if (code != expected_exit)
      _exit(10 + code);
    if (release_test_open_descriptors() != before)
      _exit(1);
  }
  _exit(0);
}

struct a_release_case {
  const char *what;
  const char *source;  // t.c
  const char *header;  // h.h, when not null
  const char *mode;    // -E or -n
  int exit_code;
};

// A catastrophe inside include files ends the run with files still on the include stack;
// one that refuses a file it has just opened (a file including itself too often) must not
// lose that file either.
const a_release_case release_cases[] = {
    {"self-including source", "#include \"t.c\"\n", nullptr, "-E", 3},
    {"self-including source, checked", "int x;\n#include \"t.c\"\n", nullptr, "-n", 3},
    {"missing file inside a header", "#include \"h.h\"\n", "#include \"none.h\"\n", "-n", 3},
    {"missing file inside a header, preprocessed", "#include \"h.h\"\n", "#include \"none.h\"\n",
     "-E", 2},
    {"#error inside a header", "#include \"h.h\"\nint x;\n", "#error stop\n", "-n", 3},
    {"clean run through a header", "#include \"h.h\"\nint y;\n", "int x;\n", "-n", 0},
};

} // namespace

TEST(RunRelease, NoFileStaysOpenAfterRunsEndedAnyWay) {
  for (const a_release_case &c : release_cases) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.c"), c.source);
    if (c.header != nullptr)
      write_file_text(dir.file("h.h"), c.header);
    std::vector<std::string> words = {"qkfront", "-m", "--cpu=qk500", c.mode, dir.file("t.c")};
    EXPECT_EXIT(run_in_process_and_count(words, 3, c.exit_code), ::testing::ExitedWithCode(0),
                "")
        << c.what;
  }
}

// The lists the command line builds (macros to define and undefine here) are the run's too:
// given back with it, so that a run after it neither finds nor loses them.
TEST(RunRelease, TheCommandLinesTextListsAreGivenBackWithTheRun) {
  static std::vector<std::string> words = {"qkfront", "-DX=1", "-DY", "-UZ", "a.c"};
  std::vector<char *> argv;
  for (std::string &w : words)
    argv.push_back(&w[0]);
  argv.push_back(nullptr);
  fe_preinit();
  process_command_line(static_cast<int>(words.size()), argv.data());
  ASSERT_NE(macro_definitions.head, nullptr);
  EXPECT_STREQ(macro_definitions.tail->text, "Z");
  release_front_end_run();
  EXPECT_EQ(macro_definitions.head, nullptr);
  EXPECT_EQ(macro_definitions.tail, nullptr);
}

// Overload resolution keeps free lists of its candidate records, which lie in the run's
// memory: a C++ run after another in the same process must not take records of a run
// whose memory is given back.
TEST(RunRelease, CppRunsAfterOneAnotherResolveOverloadsInFreshRecords) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), "struct a { a(int); a(char *); };\n"
                                     "void f(int i) { a x(i); a y(0); a z(\"s\"); }\n");
  std::vector<std::string> words = {"qkfront",
                                    "--cpu=qk500",
                                    "--template_info_file",
                                    dir.file("t.ti"),
                                    "--ii_file",
                                    dir.file("t.ii"),
                                    "-n",
                                    dir.file("t.cpp")};
  EXPECT_EXIT(run_in_process_and_count(words, 3, 0), ::testing::ExitedWithCode(0), "");
}

namespace {

// Runs qkfront's main once for each list of words, one after the other in this process, the
// run's state given back after each only with `release_between`; ends the process with 0 when
// every run ended with its expected exit code, with 10 + the exit code of the first that did
// not.
[[noreturn]] void run_units_one_after_another(std::vector<std::vector<std::string>> runs,
                                              std::vector<int> expected_exits, bool release_between) {
  if (std::freopen("/dev/null", "w", stdout) == nullptr ||
      std::freopen("/dev/null", "w", stderr) == nullptr)
    _exit(2);
  set_exit_hook(end_release_test_run);
  for (size_t i = 0; i < runs.size(); ++i) {
    std::vector<char *> argv;
    for (std::string &w : runs[i])
      argv.push_back(&w[0]);
    argv.push_back(nullptr);
    int code = -1;
    try {
      front_end_main(static_cast<int>(runs[i].size()), argv.data());
    } catch (const a_release_test_run_end &end) {
      code = end.code;
    }
    if (release_between)
      release_front_end_run();
    if (code != expected_exits[i])
      _exit(10 + code);
  }
  _exit(0);
}

} // namespace

// A C++ run that the error limit ends while it checks a function template's parameters (a
// reading that filters the messages while it lasts) leaves nothing of that reading to the
// run after it: that run reports its own error, with or without the state given back between.
TEST(RunRelease, ACppRunEndedInsideATemplateReadingLeavesNoFilterToTheNextRun) {
  for (bool release_between : {true, false}) {
    a_scratch_folder dir;
    write_file_text(dir.file("a.cpp"), "template <class T> void f(void x);\nint y = z;\n");
    write_file_text(dir.file("b.cpp"), "int y = z;\n");
    std::vector<std::string> cpp = {"qkfront", "--cpu=qk500", "--template_info_file", dir.file("t.ti"),
                                    "--ii_file", dir.file("t.ii"), "-n"};
    std::vector<std::string> first = cpp, second = cpp;
    first.insert(first.end(), {"--error_limit=1", dir.file("a.cpp")});
    second.insert(second.end(), {"--error_output", dir.file("b.err"), dir.file("b.cpp")});
    EXPECT_EXIT(run_units_one_after_another({first, second}, {3, 2}, release_between),
                ::testing::ExitedWithCode(0), "")
        << "release between: " << release_between;
    EXPECT_NE(read_file_text(dir.file("b.err")).find("E0520020:Identifier \"z\" is undefined"), std::string::npos)
        << "release between: " << release_between << "\n" << read_file_text(dir.file("b.err"));
  }
}

// A C++ run that the error limit ends while it reads a function template instance after the
// last declaration (its template files set up by then) leaves them to no later run: the run
// after it writes its own template information file.
TEST(RunRelease, ACppRunEndedWhileReadingAnInstanceLeavesItsTemplateFilesToNoLaterRun) {
  for (bool release_between : {true, false}) {
    a_scratch_folder dir;
    write_file_text(dir.file("a.cpp"), "template <class T> T broken(T v) { v.a; return v; }\n"
                                       "int use() { return broken(2); }\n");
    write_file_text(dir.file("b.cpp"), "template <class T> T twice(T v) { return v + v; }\n"
                                       "int use() { return twice(2); }\n");
    // Written as C text, which keeps the template information; in mode "used" the instance
    // is read here.
    std::vector<std::string> first = {"qkfront", "--cpu=qk500", "--error_limit=1", "--instantiate=used", "--gen_c_file_name",
                                      dir.file("a.int.c"), "--template_info_file", dir.file("a.ti"),
                                      "--ii_file", dir.file("a.ii"), dir.file("a.cpp")};
    std::vector<std::string> second = {"qkfront", "--cpu=qk500", "--gen_c_file_name", dir.file("b.int.c"),
                                       "--template_info_file", dir.file("b.ti"), "--ii_file", dir.file("b.ii"),
                                       dir.file("b.cpp")};
    EXPECT_EXIT(run_units_one_after_another({first, second}, {3, 0}, release_between),
                ::testing::ExitedWithCode(0), "")
        << "release between: " << release_between;
    EXPECT_NE(read_file_text(dir.file("b.ti")).find("flg:"), std::string::npos) << "release between: " << release_between;
    EXPECT_FALSE(std::filesystem::exists(dir.file("a.ti"))) << "release between: " << release_between;
  }
}
