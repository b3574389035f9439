// What the lowering tells the user: the remarks of inline expansion (a body with a static
// local is never expanded; a body with a loop stays a call inside an expression but is
// expanded as a statement of its own), and none of them without the option.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

const char *const inline_source =
    "static inline int counter(void) { static int n; return ++n; }\n"
    "static inline int sum(int n) { int s = 0; while (n) s += n--; return s; }\n"
    "int f(int a) { sum(a); return sum(a) + counter(); }\n";

const char *const inline_remarks =
    "t.c(1):M0520679:Function \"counter\" cannot be inlined\n"
    "t.c(3):M0520678:Call of function \"sum\" (declared at line 2) cannot be inlined\n";

const a_message_case inline_cases[] = {
    {" --inlining", inline_source, inline_remarks, 0},
    {"", inline_source, "", 0},                     // off by default for QK500
    {" --inlining --no_inlining", inline_source, "", 0},
};

TEST(LoweringRemarks, InlineExpansionRemarksOnlyWithTheOption) {
  for (const a_message_case &c : inline_cases)
    expect_messages(c, "-n --cif --c99 --cpu=qk500 --init_data t.int --blk t.blk --filename t.fnm "
                       "--src_full_path t.c --obj_full_path t.obj -o t.bc --remarks");
}

} // namespace
