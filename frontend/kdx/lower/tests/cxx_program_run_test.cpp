// C++ programs proved by running them: each fixture of fixtures/cxx_programs is built by
// qkfront (C++ mode) through LLVM 14 for i386 and by g++-12 -m32 -std=c++98; both builds
// must print the same and exit alike. The programs print what their constructors and
// destructors do, so the order of construction and destruction is what is compared.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

struct a_cxx_program_fixture {
  const char *name;  // fixtures/cxx_programs/<name>.cc
  const char *words; // qkfront options
};

const a_cxx_program_fixture cxx_program_fixtures[] = {
    // Locals of the routines an exception leaves, and those of the try block that catches it.
    {"unwind_locals", "--exceptions"},
    // Temporaries, bases and members of a partly built object, the memory of a new whose
    // constructor throws, arrays whose element throws, loops, temporaries built on one branch.
    {"unwind_subobjects", "--exceptions"},
    // Thrown class objects live until their last handler ends; rethrow; returns, breaks and
    // gotos out of handlers and try blocks.
    {"unwind_handlers", "--exceptions"},
    // Handlers taking class objects by value: the copy constructor builds the parameter from the
    // caught object (a derived one too), and the parameter dies when the handler is left.
    {"catch_by_value", "--exceptions"},
    // Routines with a throw() list, switch clauses, local arrays whose element throws (the
    // elements built are destroyed), new[] whose element throws, recursion.
    {"unwind_statements", "--exceptions"},
    // Function try blocks of constructors (the members built are destroyed before the handler,
    // which rethrows), of destructors (a member's destructor throwing still lets the other
    // members go) and of plain routines; a constructor body's locals die before its members.
    {"function_try_blocks", "--exceptions"},
    // Objects of static storage without an initializer: table pointers set and members built
    // before main in declaration order (namespaces too), arrays of objects destroyed in
    // reverse at the end, local statics built once; objects of classes without constructors
    // whose members need construction, in blocks, on the heap and as statics.
    {"static_objects", ""},
    // Compound assignments to bool objects of every form store 0 or 1.
    {"bool_compound_assignment", ""},
    // Objects of bool type initialized before main from values of other types.
    {"bool_static_initialization", ""},
};

class CxxProgramRuns : public ::testing::TestWithParam<a_cxx_program_fixture> {};

TEST_P(CxxProgramRuns, PrintAndExitAsTheGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  const a_cxx_program_fixture &p = GetParam();
  const std::string source =
      std::string(QK_SOURCE_DIR) + "/frontend/kdx/lower/tests/fixtures/cxx_programs/" + p.name + ".cc";
  a_scratch_folder dir;
  int expected_status = 0, status = 0;
  std::string expected = cpp_compile_and_run(
      dir, "--reference '" + qk_bin_dir() + "' '" + source + "' '" + dir.file("ref") + "'", &expected_status);
  ASSERT_EQ(read_file_text(dir.file("run.err")), "") << "the reference build failed";
  ASSERT_NE(expected, "");
  std::string ours = cpp_compile_and_run(
      dir, "'" + qk_bin_dir() + "' '" + source + "' '" + dir.file("ours") + "' " + p.words, &status);
  EXPECT_EQ(ours, expected) << read_file_text(dir.file("run.err"));
  EXPECT_EQ(status, expected_status);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CxxProgramRuns, ::testing::ValuesIn(cxx_program_fixtures),
                         [](const ::testing::TestParamInfo<a_cxx_program_fixture> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
