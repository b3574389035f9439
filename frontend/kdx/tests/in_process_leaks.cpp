// The unit tests drive the front end's run state in this process, test after test, without
// ending a run the way qkfront does. After every test what a run keeps until its end is
// given back, as the fuzz targets do after every run, and the globals that pointed into it
// are cleared, so that the next test starts afresh (also one that starts no unit) and leak
// detection at exit sees only what a test really lost.
#include <gtest/gtest.h>

#include "fe_init.h"
#include "run_reset.h"

namespace {

class a_run_releaser : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo &) override {
    release_front_end_run();
    forget_released_run_state();
  }
};

const bool run_releaser_appended =
    (::testing::UnitTest::GetInstance()->listeners().Append(new a_run_releaser), true);

} // namespace
