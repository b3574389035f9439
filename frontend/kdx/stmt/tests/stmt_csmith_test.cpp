// Random C99 programs from csmith (generated at test time for a fixed set of seeds) go
// through the front end without an error: every statement form csmith writes, its
// declarations and expressions, with the glibc headers. Skipped when csmith is missing.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

// The target's switches: no packed structs, no 64-bit arithmetic (the programs are checked
// for the 32-bit target), no bit fields of types other than int.
const char *const csmith_switches = "--no-packed-struct --no-longlong --no-math64 --no-bitfields";

// The headers that the compiler, not the C library, provides: the few definitions the
// programs use.
void write_support_headers(const a_scratch_folder &dir) {
  std::system(("mkdir -p '" + dir.file("sup") + "'").c_str());
  write_file_text(dir.file("sup/stddef.h"),
                  "#ifndef _STDDEF_H\n#define _STDDEF_H\ntypedef unsigned int size_t;\n"
                  "typedef int ptrdiff_t;\ntypedef unsigned short wchar_t;\n"
                  "#define NULL ((void *)0)\n#endif\n");
  write_file_text(dir.file("sup/stdarg.h"),
                  "#ifndef _STDARG_H\n#define _STDARG_H\ntypedef char *va_list;\n#endif\n"
                  "typedef char *__gnuc_va_list;\n");
  write_file_text(dir.file("sup/float.h"),
                  "#ifndef _FLOAT_H\n#define _FLOAT_H\n#define FLT_MAX 3.40282347e+38F\n"
                  "#define DBL_MAX 1.7976931348623157e+308\n#endif\n");
}

bool csmith_available() {
  return std::system("command -v csmith >/dev/null 2>&1") == 0 &&
         std::system("test -f /usr/include/csmith/csmith.h") == 0;
}

class CsmithPrograms : public ::testing::TestWithParam<int> {};

TEST_P(CsmithPrograms, CompileWithoutErrorsInTheFrontEndAndTheDriver) {
  if (!csmith_available())
    GTEST_SKIP() << "csmith or its headers (/usr/include/csmith) are not installed";
  int seed = GetParam();
  a_scratch_folder dir;
  write_support_headers(dir);
  std::string program = dir.file("p.c");
  // csmith writes platform.info into the folder it runs in.
  std::string generate = "cd '" + dir.path() + "' && csmith --seed " + std::to_string(seed) +
                         " " + csmith_switches + " -o '" + program + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(generate.c_str()), 0) << generate;
  // The glibc headers read without GNU extensions; their predefined-macro header is left
  // out (the front end predefines those macros itself).
  a_front_end_run run = run_front_end(
      dir, "-m --c99 --cpu=qk500 -n -D_STDC_PREDEF_H -Isup -I/usr/include/csmith -I/usr/include "
           "-I/usr/include/x86_64-linux-gnu p.c");
  EXPECT_LE(run.exit_code, 1) << "seed " << seed << "\n" << run.err.substr(0, 2000);
  for (const char *severity : {":E052", ":F052", ":C052"})
    EXPECT_EQ(run.err.find(severity), std::string::npos)
        << "seed " << seed << "\n" << run.err.substr(0, 2000);

  // The same program as a user builds it: the driver in C99 mode, stopped after the front
  // end (warnings count as success).
  std::string drive = "cd '" + dir.path() + "' && '" + qk_bin_dir() +
                      "/qkcc' -lang=c99 -Xquit=fe -D_STDC_PREDEF_H -Isup -I/usr/include/csmith "
                      "-I/usr/include -I/usr/include/x86_64-linux-gnu p.c >'" +
                      dir.file("drv.txt") + "' 2>&1";
  int status = std::system(drive.c_str());
  std::string driver_out = read_file_text(dir.file("drv.txt"));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "seed " << seed << "\n" << driver_out.substr(0, 2000);
  for (const char *severity : {":E052", ":F052", ":C052"})
    EXPECT_EQ(driver_out.find(severity), std::string::npos)
        << "seed " << seed << "\n" << driver_out.substr(0, 2000);
}

INSTANTIATE_TEST_SUITE_P(Seeds, CsmithPrograms,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12));

} // namespace
