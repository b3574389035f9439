// Which instructions a core refuses: the answers are kept by token for the core last asked
// about, and must not depend on the order in which cores and tokens are asked.
#include <gtest/gtest.h>

#include <vector>

#include "InstructionUsage.h"

using namespace LibAsm;

namespace {

const int kCores[] = {769, 770, 772, 773, 774};

TEST(CoreRefusal, AnswersDoNotDependOnTheOrderOfQuestions) {
  // Core by core.
  std::vector<std::vector<bool>> byCore;
  for (int core : kCores) {
    byCore.emplace_back();
    for (int token = 0; token <= 900; ++token)
      byCore.back().push_back(core_refuses(core, token));
  }
  // Token by token, the core changing at every question.
  for (int token = 900; token >= 0; --token)
    for (size_t c = 0; c < sizeof kCores / sizeof kCores[0]; ++c)
      EXPECT_EQ(core_refuses(kCores[c], token), byCore[c][token])
          << "core " << kCores[c] << " token " << token;
  // The cores differ: the C2 cores take the instructions 300-371 the others refuse.
  EXPECT_TRUE(byCore[1][300]);
  EXPECT_FALSE(byCore[3][300]);
  EXPECT_NE(byCore[1], byCore[2]);
  EXPECT_NE(byCore[3], byCore[4]);
  EXPECT_FALSE(core_refuses(770, 58));
  EXPECT_FALSE(core_refuses(770, 673));
}

} // namespace
