// In the sanitizer build a report ends the program with 86, a code no program of the
// toolchain uses; with the runtimes' default of 1 a report in qkfront passes for "warnings
// only" and the build goes on.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QK_SANITIZER_BUILD 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QK_SANITIZER_BUILD 1
#endif

namespace {

[[maybe_unused]] int readAfterFree() {
  volatile char *p = new char[4];
  delete[] p;
  return p[1];
}

[[maybe_unused]] int overflowSigned(volatile int x) {
  return x + 1;
}

TEST(SanitizerExitCode, AReportEndsTheProgramWith86) {
#ifndef QK_SANITIZER_BUILD
  GTEST_SKIP() << "not a sanitizer build";
#else
  EXPECT_EXIT(std::_Exit(readAfterFree()), ::testing::ExitedWithCode(86), "heap-use-after-free");
  EXPECT_EXIT(std::_Exit(overflowSigned(INT_MAX) == 0), ::testing::ExitedWithCode(86),
              "signed integer overflow");
#endif
}

} // namespace
