// The target's marks in the development-environment information file: ZM16 saddr variables
// (E), callt functions (T, near by callt), interrupt (I) and rtos_task (K) functions, near and
// far variables (N, F).
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// The attribute item of the entity line that begins with `start` ("V \"s\" "), or "" when
// there is none.
std::string attribute_letters(const std::string &text, const std::string &start) {
  size_t at = text.find("\n" + start);
  if (at == std::string::npos)
    return "";
  at += 1 + start.size();
  return text.substr(at, text.find(' ', at) - at);
}

TEST(IdeTargetMarks, ListsSaddrCalltInterruptAndRtosTaskMarks) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"),
                  "__saddr int s;\n"
                  "int __far big;\n"
                  "__callt void c(void) {}\n"
                  "#pragma interrupt h(vect=4)\n"
                  "void h(void) {}\n"
                  "#pragma rtos_task t\n"
                  "void t(int a) {}\n"
                  "void plain(void) { c(); s = 1; big = 2; }\n");
  a_front_end_run run = run_front_end(dir, "--cpu=zm16_s1 --no_code_gen -m --desk_bay_info=t.ide t.c");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string text = read_file_text(dir.file("t.ide"));
  struct {
    const char *start;
    const char *letters;
  } const cases[] = {{"V \"s\" ", "GNE"}, {"V \"big\" ", "GF"}, {"F \"c\" ", "NT"},
                     {"F \"h\" ", "I"},   {"F \"t\" ", "K"},    {"F \"plain\" ", "-"}};
  for (const auto &c : cases)
    EXPECT_EQ(attribute_letters(text, c.start), c.letters) << c.start << "\n" << text;
}

} // namespace
