// The C++ runtime of the i386 runs (conformance/cxx_runtime.c) behind the code the C++
// lowering writes: each fixture pairs a C++ program (.cc) with the C that the lowering makes of
// it (routine entries and region tables, try blocks on setjmp, throw setup, the array
// routines, the static-initialization table and recorded destructions). The C built with
// the runtime must print and exit as g++'s build of the C++ program does.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

const char *const cxx_runtime_fixtures[] = {
    "unwind",    // destructors during unwinding, rethrow, catch by base class, catch (...)
    "lifetimes", // static objects, a local static's guard, new[]/delete[], a throwing array
};

int cxx_runtime_status(const std::string &command) {
  int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

bool cxx_runtime_tools_installed() {
  for (const char *tool : {"g++-12", "gcc", "objcopy", "readelf", "qemu-i386"})
    if (cxx_runtime_status(std::string("command -v ") + tool + " >/dev/null 2>&1") != 0)
      return false;
  return true;
}

TEST(CxxRuntime, LoweredProgramsRunAsGppBuildsOfTheirSources) {
  if (!cxx_runtime_tools_installed())
    GTEST_SKIP() << "g++-12, binutils or qemu-i386 is not installed";
  const std::string tools = std::string(QK_SOURCE_DIR) + "/conformance";
  const std::string fixtures = std::string(QK_SOURCE_DIR) + "/frontend/kdx/lower/tests/fixtures/cxx_runtime";
  for (const char *name : cxx_runtime_fixtures) {
    a_scratch_folder dir;
    const std::string object = dir.file("lowered.o"), program = dir.file("lowered");
    int built = cxx_runtime_status(
        "(gcc -m32 -c -I'" + tools + "' -o '" + object + "' '" + fixtures + "/" + name +
        ".lowered.c' && '" + tools + "/cxx_init_sections.sh' '" + object + "' && gcc -m32 -static -o '" +
        program + "' '" + object + "' '" + tools + "/cxx_runtime.c') >'" + dir.file("build.log") + "' 2>&1");
    ASSERT_EQ(built, 0) << name << ": " << read_file_text(dir.file("build.log"));
    int status = cxx_runtime_status("qemu-i386 '" + program + "' >'" + dir.file("ours.out") + "'");
    int expected = cxx_runtime_status("'" + tools + "/compile_and_run.sh' --cplusplus --reference '" +
                                      qk_bin_dir() + "' '" + fixtures + "/" + name + ".cc' '" +
                                      dir.file("ref") + "' >'" + dir.file("ref.out") + "'");
    EXPECT_EQ(read_file_text(dir.file("ours.out")), read_file_text(dir.file("ref.out"))) << name;
    EXPECT_EQ(status, expected) << name;
    EXPECT_NE(read_file_text(dir.file("ref.out")), "") << name;
  }
}

} // namespace
