#include "platform/ProcessHeap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Whether a mapping named [heap] in /proc/self/smaps carries the "hg" flag (large pages).
bool heapAsksForLargePages() {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inHeap = false;
  while (std::getline(smaps, line)) {
    if (line.find("[heap]") != std::string::npos) {
      inHeap = true;
    } else if (line.rfind("VmFlags:", 0) == 0 && inHeap) {
      if ((line + " ").find(" hg ") != std::string::npos)
        return true;
      inHeap = false;
    }
  }
  return false;
}

// After the settings the heap asks for large pages, 256 MB of blocks fit in the step already
// taken (the break does not move), and freeing them gives nothing back to the system.
TEST(ProcessHeap, PreparedHeapAsksForLargePagesKeepsItsBreakAndIsNeverTrimmed) {
  if (!platform::heapSettingsApply())
    GTEST_SKIP() << "the sanitizer runtime owns the heap";
  EXPECT_EXIT(
      {
        platform::prepareHeapForLargeWorkingSet();
        platform::prepareHeapForLargeWorkingSet(); // a second call changes nothing
        void *breakAfterPrepare = sbrk(0);
        std::vector<void *> blocks;
        for (int i = 0; i < 64; ++i)
          blocks.push_back(std::malloc(size_t(4) << 20));
        bool breakKept = sbrk(0) == breakAfterPrepare;
        for (void *b : blocks)
          std::free(b);
        bool notTrimmed = sbrk(0) == breakAfterPrepare;
        bool largePages = heapAsksForLargePages();
        std::fprintf(stderr, "break kept %d, not trimmed %d, large pages %d\n", breakKept,
                     notTrimmed, largePages);
        std::exit(breakKept && notTrimmed && largePages ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "break kept 1, not trimmed 1, large pages 1");
}

} // namespace
