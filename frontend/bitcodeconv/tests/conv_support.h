// Runs qkfront's conversion into bitcode on a C snippet the way the driver does, and
// reads the result back as LLVM 14 IR text through qkbcdump.
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "kdx/tests/fe_run.h"

struct a_conversion {
  a_front_end_run run;
  bool written = false; // t.bc exists
  std::string ir;       // qkbcdump's text of t.bc
};

// The driver's words (without -o and the source); `extra` goes before the source name.
inline std::string conversion_words(const a_scratch_folder &dir, const std::string &extra) {
  return "-m --c99 -n --cif --little_endian --cpu=qk500 --init_data t.int --blk t.blk"
         " --filename t.fnm --src_full_path '" + dir.file("t.c") + "' --obj_full_path '" +
         dir.file("t.obj") + "' " + extra;
}

inline a_conversion convert_snippet(const a_scratch_folder &dir, const std::string &source,
                                    const std::string &extra = "") {
  write_file_text(dir.file("t.c"), source);
  std::remove(dir.file("t.bc").c_str());
  a_conversion result;
  result.run = run_front_end(dir, conversion_words(dir, extra) + " -o t.bc t.c");
  struct stat st;
  result.written = stat(dir.file("t.bc").c_str(), &st) == 0;
  if (result.written) {
    std::string cmd = "'" + qk_bin_dir() + "/qkbcdump' '" + dir.file("t.bc") + "' >'" +
                      dir.file("t.ll") + "' 2>&1";
    if (std::system(cmd.c_str()) == 0)
      result.ir = read_file_text(dir.file("t.ll"));
  }
  return result;
}

// How many times `word` occurs in `text` (overlapping occurrences count).
inline size_t count_occurrences(const std::string &text, const std::string &word) {
  size_t count = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
    ++count;
  return count;
}

// Each `present` regex matches somewhere in `ir`, no `absent` one does.
inline void expect_ir_patterns(const std::string &ir, const std::vector<const char *> &present,
                               const std::vector<const char *> &absent) {
  for (const char *pattern : present)
    EXPECT_TRUE(std::regex_search(ir, std::regex(pattern))) << "missing " << pattern << "\n" << ir;
  for (const char *pattern : absent)
    EXPECT_FALSE(std::regex_search(ir, std::regex(pattern))) << "unexpected " << pattern << "\n" << ir;
}

// What llvm-as-14 says against the IR text `ir`: empty when it takes the text as it is.
inline std::string llvm_as_refusal(const a_scratch_folder &dir, const std::string &ir) {
  write_file_text(dir.file("t.ll"), ir);
  std::string cmd = "llvm-as-14 -o /dev/null '" + dir.file("t.ll") + "' 2>'" + dir.file("as.err") + "'";
  if (std::system(cmd.c_str()) == 0)
    return "";
  std::string err = read_file_text(dir.file("as.err"));
  return err.empty() ? "llvm-as-14 refuses the text" : err;
}
