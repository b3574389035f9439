// Wrap-up with a secondary translation unit: each unit keeps its own file scope, the
// wrap-up returns to the primary unit, frees the secondary unit's file-scope region and
// ends IL generation. Run in a child process because the whole front-end state is used.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"
#include "cmd_line.h"
#include "error.h"
#include "fe_init.h"
#include "fe_options.h"
#include "il_scopes.h"
#include "mem.h"
#include "trans_unit.h"

namespace {

// Exit codes of the child: 0 all well, else the number of the failed check.
// The primary unit also shows what its initialisation left in the IL header.
void compile_two_units(const std::string &primary, const std::string &secondary) {
  error_output = stderr;
  fe_preinit();
  std::string source = primary;
  char arg0[] = "qkfront", arg1[] = "--cpu=qk500";
  char *argv[] = {arg0, arg1, &source[0], nullptr};
  process_command_line(3, argv);
  fe_one_time_init();
  init_trans_unit_module();
  process_trans_unit(primary_source_file_name, 1, nullptr);
  a_trans_unit *first = primary_trans_unit;
  an_il_scope_ptr primary_scope = first->file_scope;
  if (primary_scope == nullptr)
    std::exit(10);
  // The IL header of the primary unit names the IL version and the compilation time.
  if (il_header.texts[0] == nullptr || std::string(il_header.texts[0]) != "3.10.1" ||
      il_header.texts[1] == nullptr || std::string(il_header.texts[1]) != compilation_time_stamp)
    std::exit(20);
  if (il_language_description.cplusplus != (language_mode == lm_cplusplus) ||
      il_language_description.plain_char_signed != signed_chars)
    std::exit(21);
  if (first->primary_source_file == nullptr)
    std::exit(22);
  int descriptor = 0;
  process_trans_unit(secondary.c_str(), 0, &descriptor);
  a_trans_unit *second = first->next;
  if (second == nullptr || second->file_scope == nullptr || second->file_scope == primary_scope)
    std::exit(11);
  switch_to_trans_unit(first);
  if (il_header.file_scope != primary_scope)
    std::exit(12);
  a_region_number second_region = second->file_scope_region;
  if (second_region < 2 || region_il_scope_table[second_region] != second->file_scope)
    std::exit(13);
  switch_to_trans_unit(second);
  if (il_header.file_scope != second->file_scope)
    std::exit(14);
  fe_wrapup();
  if (curr_trans_unit != nullptr || il_generation_in_progress != 0)
    std::exit(15);
  if (memory_region_table[second_region] != nullptr)
    std::exit(16);
  if (total_error_count() != 0)
    std::exit(17);
  std::exit(0);
}

TEST(FrontEndWrapup, SecondaryUnitIsWrappedUpAndItsRegionFreed) {
  a_scratch_folder dir;
  // Internal objects: what the two units define is not compared between them.
  write_file_text(dir.file("main.c"), "static int x;\n");
  write_file_text(dir.file("other.c"), "static int y;\n");
  EXPECT_EXIT(compile_two_units(dir.file("main.c"), dir.file("other.c")),
              ::testing::ExitedWithCode(0), "");
}

TEST(FrontEndWrapup, ExternalizingStaticsOfABlockScopeIsAnInternalError) {
  an_il_scope block{};
  block.kind = sck_block;
  EXPECT_EXIT(
      {
        error_output = stderr;
        externalize_static_entities(&block);
      },
      ::testing::ExitedWithCode(3), "C0520000:Externalize_static_entities: bad scope kind");
}

} // namespace

// A C unit only checked (-n) frees each routine body when the routine ends: later routines
// that call it, call themselves or use operands made in it, and the end-of-unit checks,
// still see what a run keeping every body sees.
TEST(FrontEndWrapup, CheckOnlyRunGivesTheSameMessagesWithBodiesFreedAtTheirEnd) {
  const char *source =
      "int fib(int n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }\n"
      "static int is_odd(unsigned n);\n"
      "static int is_even(unsigned n) { return n == 0 ? 1 : is_odd(n - 1); }\n"
      "static int is_odd(unsigned n) { return n == 0 ? 0 : is_even(n - 1); }\n"
      "int count(void) { static int calls; struct hit { int n; } h = { ++calls }; return h.n; }\n"
      "int later;\n"
      "int use(int n) { extern int later; int v[2]; int *p = (int[]){ n, 2 }; v[0] = p[1];"
      " return v[0] + later + is_even(3); }\n"
      "int old(a, b) short a; char *b; { return a + *b + count(); }\n"
      "static int unused(void) { return 1; }\n"
      "int main(void) { return fib(5) + use(2) + old(1, \"x\"); }\n";
  const char *expected = "t.c(9):W0520177:Function \"unused\" was declared but never referenced\n";
  // Bodies freed (plain -n) and kept (a pragma in the unit keeps them).
  for (const char *prefix : {"", "#pragma pack(4)\n"}) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.c"), std::string(prefix) + source);
    a_front_end_run run = run_front_end(dir, "-m --c99 --cpu=qk500 -n t.c");
    EXPECT_EQ(run.err, std::string(*prefix ? "t.c(10)" : "t.c(9)") + (expected + 6)) << prefix;
    EXPECT_EQ(run.exit_code, 1) << prefix;
  }
}
