// Parses a C++ source with qkfront's first steps in a child process (the wrap-up, which
// frees the IL, does not run) and returns what a reader of the IL the run leaves behind
// makes of it, or "exit N" when the run ended with errors or early.
#ifndef KDX_TESTS_FE_PARSE_IN_CHILD_H
#define KDX_TESTS_FE_PARSE_IN_CHILD_H

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fe_run.h"
#include "cmd_line.h"
#include "error.h"
#include "fe_init.h"
#include "fe_options.h"
#include "host.h"
#include "trans_unit.h"

struct a_parse_in_child_end {
  int code;
};

[[noreturn]] inline void parse_in_child_end_run(int code) {
  throw a_parse_in_child_end{code};
}

// options: qkfront's words before the source name.
inline std::string parse_in_child(const std::string &source, std::string (*read_il)(),
                                  const std::vector<std::string> &options = {"--cpu=qk500", "-n"}) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), source);
  std::string out = dir.file("il.txt");
  pid_t pid = fork();
  if (pid == 0) {
    if (std::freopen("/dev/null", "w", stderr) == nullptr)
      _exit(2);
    std::vector<std::string> words = {"qkfront"};
    words.insert(words.end(), options.begin(), options.end());
    words.push_back(dir.file("t.cpp"));
    std::vector<char *> argv;
    for (std::string &w : words)
      argv.push_back(&w[0]);
    argv.push_back(nullptr);
    set_exit_hook(parse_in_child_end_run);
    int code = -1;
    try {
      error_output = stderr;
      fe_preinit();
      process_command_line(static_cast<int>(words.size()), argv.data());
      fe_one_time_init();
      init_trans_unit_module();
      process_trans_unit(primary_source_file_name, 1, nullptr);
      code = error_count != 0 ? 2 : 0;
    } catch (const a_parse_in_child_end &end) {
      code = end.code;
    }
    write_file_text(out, code == 0 ? read_il() : "exit " + std::to_string(code));
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return read_file_text(out);
}

#endif
