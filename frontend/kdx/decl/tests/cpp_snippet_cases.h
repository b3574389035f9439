// The rows of the C++ snippet tables: a snippet with its whole standard error and exit code;
// where g++ has the rule, it must agree on whether the snippet is an error.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "fe_run.h"

struct a_cpp_snippet_case {
  const char *what;
  const char *options; // before the file name
  const char *source;  // t.cpp (t.c with "--c")
  const char *expected;
  int exit_code;
  int gpp; // 1 g++ accepts it, 0 g++ refuses it, -1 g++ has no such rule
};

inline void run_cpp_snippet_cases(const a_cpp_snippet_case *cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const a_cpp_snippet_case &c = cases[i];
    a_scratch_folder dir;
    std::string options = c.options;
    std::string file = options.find("--c ") == 0 || options == "--c" ||
                               options.find(" --c ") != std::string::npos
                           ? "t.c"
                           : "t.cpp";
    write_file_text(dir.file(file), c.source);
    a_front_end_run run = run_front_end(dir, "-n " + options + " " + file);
    EXPECT_EQ(run.err, c.expected) << c.what << "\n" << c.source;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
    if (c.gpp >= 0 && gpp_installed())
      EXPECT_EQ(gpp_accepts(c.source), c.gpp == 1) << c.what << ": g++ disagrees";
  }
}
