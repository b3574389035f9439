// Runs build/bin/qkfront on a command line in a scratch folder and returns what a user
// sees: standard error, standard output and the exit code.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

struct a_front_end_run {
  int exit_code;
  std::string err;
  std::string out;
};

inline std::string qk_bin_dir() {
  const char *env = std::getenv("QK_BIN");
  if (env != nullptr && *env != '\0')
    return env;
#ifdef QK_BIN_DIR
  return QK_BIN_DIR;
#else
  return "build/bin";
#endif
}

inline std::string read_file_text(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline bool file_exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

inline void write_file_text(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// The scratch folders that are still there, each with the process that made it. A death
// test's child ends through exit() without running its destructors: at exit, a process
// removes the folders it made itself (never its parent's, which a forked child sees too).
inline std::map<std::string, pid_t> &live_scratch_folders() {
  static std::map<std::string, pid_t> folders;
  return folders;
}

inline void remove_own_scratch_folders() {
  for (const auto &folder : live_scratch_folders())
    if (folder.second == getpid()) {
      std::error_code ignored;
      std::filesystem::remove_all(folder.first, ignored);
    }
}

// A scratch folder per test, removed at the end.
class a_scratch_folder {
public:
  a_scratch_folder() {
    char templ[] = "/tmp/qkfront_test_XXXXXX";
    path_ = mkdtemp(templ);
    // The list is made before the clean-up is registered, so it is still there when that runs.
    live_scratch_folders()[path_] = getpid();
    static const bool cleanup_registered = std::atexit(remove_own_scratch_folders) == 0;
    (void)cleanup_registered;
  }
  ~a_scratch_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    live_scratch_folders().erase(path_);
  }
  // A folder whose name follows from `content` (the program a run test builds in it), so
  // that the paths a compiler writes into its output are the same each time the program is
  // built and the kept runs of the run scripts serve it again. A name in use (the same program
  // built at the same time, or a folder left behind) gives the next one.
  explicit a_scratch_folder(const std::string &content) {
    char stem[48];
    std::snprintf(stem, sizeof stem, "/tmp/qkfront_run_%016zx", std::hash<std::string>()(content));
    for (int n = 0; n < 16 && path_.empty(); ++n) {
      std::string name = n == 0 ? std::string(stem) : std::string(stem) + "." + std::to_string(n);
      if (mkdir(name.c_str(), 0700) == 0)
        path_ = name;
    }
    if (path_.empty()) {
      char templ[] = "/tmp/qkfront_test_XXXXXX";
      path_ = mkdtemp(templ);
    }
    live_scratch_folders()[path_] = getpid();
    static const bool cleanup_registered = std::atexit(remove_own_scratch_folders) == 0;
    (void)cleanup_registered;
  }
  a_scratch_folder(const a_scratch_folder &) = delete;
  a_scratch_folder &operator=(const a_scratch_folder &) = delete;
  const std::string &path() const { return path_; }
  std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

// The arguments are written as shell words; env is prepended ("LANG=C ...").
inline a_front_end_run run_front_end(const a_scratch_folder &dir, const std::string &args,
                                     const std::string &env = "") {
  std::string cmd = "cd '" + dir.path() + "' && " + env + " '" + qk_bin_dir() + "/qkfront' " +
                    args + " >'" + dir.file(".out") + "' 2>'" + dir.file(".err") + "'";
  int status = std::system(cmd.c_str());
  a_front_end_run run;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = read_file_text(dir.file(".err"));
  run.out = read_file_text(dir.file(".out"));
  return run;
}

// A source compiled as "t.c", with the whole standard error and the exit code it must give.
struct a_message_case {
  const char *options; // after the caller's own options
  const char *source;
  const char *expected;
  int exit_code;
};

inline void expect_messages(const a_message_case &c, const std::string &options) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), c.source);
  a_front_end_run run = run_front_end(dir, options + c.options + " t.c");
  EXPECT_EQ(run.err, c.expected) << c.source;
  EXPECT_EQ(run.exit_code, c.exit_code) << c.source;
}

// A C++ source compiled as "t.cpp" (qkfront without "-m", with `options`), with the whole
// standard error and the exit code it must give.
inline void expect_cpp_snippet(const char *what, const char *source, const char *expected, int exit_code,
                               const std::string &options = "") {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), source);
  a_front_end_run run =
      run_front_end(dir, "--cpu=qk500 -n " + (options.empty() ? "" : options + " ") + "t.cpp");
  EXPECT_EQ(run.err, expected) << what << "\n" << source;
  EXPECT_EQ(run.exit_code, exit_code) << what;
}

// The C++ rows are checked against g++-12 for i386 in C++98 (syntax only); without it the
// agreement tests skip.
inline bool gpp_installed() { return std::system("command -v g++-12 >/dev/null 2>&1") == 0; }

// The tools a C++ run test needs: g++'s reference build, LLVM 14 and qemu-i386.
inline bool cpp_run_tools_installed() {
  for (const char *tool : {"g++-12", "llvm-as-14", "llc-14", "qemu-i386"})
    if (std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) != 0)
      return false;
  return true;
}

// compile_and_run.sh with `words` (shell words): the program's standard output; its exit
// status in *status and its messages in dir's "run.err".
inline std::string compile_and_run(const a_scratch_folder &dir, const std::string &words,
                                   int *status) {
  std::string runner = std::string(QK_SOURCE_DIR) + "/conformance/compile_and_run.sh";
  std::string cmd = "'" + runner + "' " + words + " >'" + dir.file("run.out") + "' 2>'" +
                    dir.file("run.err") + "'";
  int raw = std::system(cmd.c_str());
  *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return read_file_text(dir.file("run.out"));
}

// compile_and_run.sh --cplusplus with `words`.
inline std::string cpp_compile_and_run(const a_scratch_folder &dir, const std::string &words,
                                       int *status) {
  return compile_and_run(dir, "--cplusplus " + words, status);
}

// g++ has no exported templates: its program is the text with every "export " taken out.
inline std::string text_without_export(std::string text) {
  for (size_t at; (at = text.find("export ")) != std::string::npos;)
    text.erase(at, 7);
  return text;
}

// g++'s build of dir's ref.cpp must print `output`; t.cpp, built with tdir/lib.cpp (compiled
// exporting there) as its template source and as a unit of the program, must print and end as
// that build does.
inline void expect_exported_program_runs_as_reference(const a_scratch_folder &dir,
                                                      const std::string &output) {
  int expected_status = 0, status = 0;
  std::string expected = cpp_compile_and_run(
      dir, "--reference '" + qk_bin_dir() + "' '" + dir.file("ref.cpp") + "' '" + dir.file("ref") + "'",
      &expected_status);
  ASSERT_EQ(read_file_text(dir.file("run.err")), "") << "the reference build failed";
  ASSERT_EQ(expected, output);
  std::string ours = cpp_compile_and_run(
      dir, "--unit '" + dir.file("tdir/lib.cpp") + "' '" + qk_bin_dir() + "' '" + dir.file("t.cpp") + "' '" +
               dir.file("ours") + "' --export --template_directory='" + dir.file("tdir") +
               "' --exported_template_file='" + dir.file("ours/lib.et") + "'",
      &status);
  EXPECT_EQ(ours, expected) << read_file_text(dir.file("run.err"));
  EXPECT_EQ(status, expected_status);
}

// g++'s build of a one-unit program, run once for the whole build tree: every test and both
// routes of a program compare with one run. A run that built and ended in time is kept in
// BIN_DIR/../gpp-reference-runs, its source beside it, the status file written last.
// `error` holds the build's messages ("" when it built).
struct a_gpp_reference {
  std::string output, error;
  int status = 0;
};
inline const a_gpp_reference &gpp_reference_run(const std::string &program) {
  static std::map<std::string, a_gpp_reference> runs;
  auto found = runs.find(program);
  if (found != runs.end())
    return found->second;
  const std::string cache = qk_bin_dir() + "/../gpp-reference-runs";
  char key[24];
  std::snprintf(key, sizeof key, "%016zx", std::hash<std::string>()(program));
  const std::string stem = cache + "/" + key;
  a_gpp_reference run;
  std::ifstream kept(stem + ".status");
  if (kept >> run.status && read_file_text(stem + ".cpp") == program) {
    run.output = read_file_text(stem + ".out");
    return runs.emplace(program, run).first->second;
  }
  a_scratch_folder dir(program);
  write_file_text(dir.file("p.cpp"), program);
  run.output = cpp_compile_and_run(
      dir, "--reference '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ref") + "'", &run.status);
  run.error = read_file_text(dir.file("run.err"));
  const int timed_out = 124;
  std::error_code ignored;
  if (run.error.empty() && run.status != timed_out) {
    std::filesystem::create_directories(cache, ignored);
    // Each file is written under a name of this process and renamed into place.
    const std::string own = "." + std::to_string(getpid());
    write_file_text(stem + ".cpp" + own, program);
    write_file_text(stem + ".out" + own, run.output);
    write_file_text(stem + ".status" + own, std::to_string(run.status) + "\n");
    for (const char *part : {".cpp", ".out", ".status"})
      std::filesystem::rename(stem + part + own, stem + part, ignored);
  }
  return runs.emplace(program, run).first->second;
}

// The exit status of the C++ program built through qkfront (`words` after the source).
inline int cpp_program_status(const char *source, const std::string &words) {
  a_scratch_folder dir(source);
  write_file_text(dir.file("p.cpp"), source);
  int status = -1;
  cpp_compile_and_run(dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "' " + words,
                      &status);
  return status;
}

// Builds the C++ program with g++ (the reference) and through qkfront (`words` go to qkfront
// after the source) and expects the same output and exit status; `what` names the case.
inline void expect_cpp_program_runs_as_gpp(const std::string &program, const std::string &words = "",
                                           const std::string &what = "") {
  const a_gpp_reference &reference = gpp_reference_run(program);
  ASSERT_EQ(reference.error, "") << what << ": the reference build failed";
  a_scratch_folder dir(program);
  write_file_text(dir.file("p.cpp"), program);
  int status = 0;
  std::string ours = cpp_compile_and_run(
      dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "'" + words, &status);
  EXPECT_EQ(ours, reference.output) << what << "\n" << read_file_text(dir.file("run.err"));
  EXPECT_EQ(status, reference.status) << what;
}

// Builds the program's C text with qkfront, gcc and the C++ runtime, runs it and expects
// g++'s output and exit status.
inline void expect_cpp_c_text_runs_as_gpp(const std::string &program, const std::string &words = "",
                                          const std::string &what = "") {
  const a_gpp_reference &reference = gpp_reference_run(program);
  ASSERT_EQ(reference.error, "") << what << ": the reference build failed";
  const std::string &expected = reference.output;
  const int expected_status = reference.status;
  a_scratch_folder dir(program);
  write_file_text(dir.file("p.cpp"), program);
  std::string runner = std::string(QK_SOURCE_DIR) + "/conformance/ctext_run.sh";
  std::string cmd = "'" + runner + "' --cplusplus '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" +
                    dir.file("ours") + "'" + words + " >'" + dir.file("ours.out") + "' 2>'" + dir.file("ours.err") + "'";
  int raw = std::system(cmd.c_str());
  int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  EXPECT_EQ(read_file_text(dir.file("ours.out")), expected) << what << "\n" << read_file_text(dir.file("ours.err"));
  EXPECT_EQ(status, expected_status) << what;
}

// Reads the program <folder>/<name>.cc (folder from the source tree's root) and expects it to
// run as g++'s build both through bitcode and through C text.
inline void expect_cpp_fixture_runs_as_gpp_on_both_routes(const std::string &folder, const std::string &name,
                                                          const std::string &words) {
  const std::string source = read_file_text(std::string(QK_SOURCE_DIR) + "/" + folder + "/" + name + ".cc");
  ASSERT_NE(source, "") << folder << "/" << name << ".cc";
  expect_cpp_program_runs_as_gpp(source, words, name + " (bitcode)");
  expect_cpp_c_text_runs_as_gpp(source, words, name + " (C text)");
}

// The same for a program of several units: the first file holds main, the other ".cpp"
// files are compiled on their own and linked with it (other files, such as headers and
// definition lists, are only written). In `words` "{dir}" stands for the folder.
inline void expect_cpp_units_run_as_gpp(const std::vector<std::pair<std::string, std::string>> &files,
                                        std::string words = "", const std::string &what = "") {
  std::string content;
  for (const auto &file : files)
    content += file.first + '\0' + file.second + '\0';
  a_scratch_folder dir(content);
  std::string units;
  for (size_t i = 0; i < files.size(); ++i) {
    write_file_text(dir.file(files[i].first), files[i].second);
    const std::string &name = files[i].first;
    if (i != 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".cpp") == 0)
      units += " --unit '" + dir.file(name) + "'";
  }
  for (size_t at; (at = words.find("{dir}")) != std::string::npos;)
    words.replace(at, 5, dir.path());
  std::string main_unit = "'" + dir.file(files.front().first) + "'";
  int expected_status = 0, status = 0;
  std::string expected = cpp_compile_and_run(
      dir, "--reference" + units + " '" + qk_bin_dir() + "' " + main_unit + " '" + dir.file("ref") + "'",
      &expected_status);
  ASSERT_EQ(read_file_text(dir.file("run.err")), "") << what << ": the reference build failed";
  std::string ours = cpp_compile_and_run(
      dir, units.substr(1) + " '" + qk_bin_dir() + "' " + main_unit + " '" + dir.file("ours") + "'" + words, &status);
  EXPECT_EQ(ours, expected) << what << "\n" << read_file_text(dir.file("run.err"));
  EXPECT_EQ(status, expected_status) << what;
}

// Whether g++ accepts the source; switches go before the file name.
inline bool gpp_accepts(const std::string &source, const std::string &switches = "") {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), source);
  std::string cmd = "cd '" + dir.path() + "' && g++-12 -m32 -std=c++98 " + switches +
                    " -fsyntax-only t.cpp >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}
