// The token stream of qkfront -E equals a reference preprocessor's on a sample of the
// system's C headers (skipped where no reference preprocessor or headers exist).
#include <gtest/gtest.h>

#include <cstdlib>

#include "fe_run.h"

TEST(ReferenceComparison, SystemHeadersGiveTheSameTokens) {
  if (std::system("command -v gcc >/dev/null 2>&1 && command -v python3 >/dev/null 2>&1 && test -f /usr/include/stdio.h") != 0)
    GTEST_SKIP() << "no reference preprocessor or system headers";
  std::string script = std::string(QK_SOURCE_DIR) + "/frontend/kdx/lex/tests/tools/pp_compare.sh";
  std::string headers =
      "/usr/include/stdio.h /usr/include/stdlib.h /usr/include/string.h /usr/include/signal.h "
      "/usr/include/limits.h /usr/include/stdint.h /usr/include/inttypes.h /usr/include/ctype.h "
      "/usr/include/errno.h /usr/include/time.h /usr/include/math.h /usr/include/wchar.h";
  a_scratch_folder dir;
  std::string cmd = "sh '" + script + "' '" + qk_bin_dir() + "/qkfront' " + headers + " >'" +
                    dir.file("report") + "' 2>&1";
  int status = std::system(cmd.c_str());
  EXPECT_EQ(status, 0) << read_file_text(dir.file("report"));
}
