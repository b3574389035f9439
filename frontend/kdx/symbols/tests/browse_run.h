// The browse file qkfront writes for one C++ source, for the line kinds asked, without the
// line that names the scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

inline std::string browse_lines_of(const char *source, const std::string &kinds) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), source);
  a_front_end_run run =
      run_front_end(dir, "--cpu=qk500 -n --navigation=nav.txt --navigation_kind=" + kinds + " t.cpp");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
  std::string text = read_file_text(dir.file("nav.txt"));
  std::string::size_type file = text.find("file=");
  if (file != std::string::npos)
    text.erase(file, text.find('\n', file) + 1 - file);
  return text;
}
