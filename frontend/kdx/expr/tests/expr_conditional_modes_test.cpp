// Conditional operators with scalar, pointer, floating and struct operands, as values and
// as conditions, in every C dialect: parsed, lowered and converted without a message.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Puts ?: in different settings across twelve functions: as an if, while or for condition, as a
// returned value of several types, under member access, nested in itself and beside && and ||. The
// test below runs the front end on this one source once per dialect and looks at the exit code and
// standard error, so a wrongly computed value would not show here.
const char *const conditional_forms_source =
    "struct S { int a; } s1, s2;\n"
    "int *p, *q; float fl; double d;\n"
    "int f1(int c, int a, int b) { if (c ? a : b) return 1; while (c ? p : q) c--; return !(c ? a : b); }\n"
    "int f2(float c) { return c ? 1 : 2; }\n"
    "int *f3(int c) { return c ? p : q; }\n"
    "struct S f4(int c) { return c ? s1 : s2; }\n"
    "int f5(struct S *c) { return (c ? s1 : s2).a ? 1 : 0; }\n"
    "double f6(double c, float a, long b) { return c ? a : b; }\n"
    "void *f7(int c) { return c ? (void *)0 : p; }\n"
    "int f8(int c, int a) { int x = c ? (a ? 1 : 2) : (a ? 3 : 4); return x ? c ? 1 : 2 : 3; }\n"
    "void f9(int c) { c ? (void)f1(1, 2, 3) : (void)0; for (; c ? c-- : 0;) ; }\n"
    "int f10(int a, int b) { return a && b ? a || b : !a; }\n";

TEST(ConditionalOperator, ConvertsInEveryCDialect) {
  for (const char *dialect : {"-m", "--c99", "-K", "-m --strict"}) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.c"), conditional_forms_source);
    a_front_end_run run = run_front_end(
        dir, std::string("--cpu=qk500 ") + dialect +
                 " -n --cif --little_endian --init_data t.int --blk t.blk --filename t.fnm"
                 " --src_full_path t.c --obj_full_path t.obj -o t.bc t.c");
    EXPECT_EQ(run.exit_code, 0) << dialect << "\n" << run.err;
    // Checked apart from the exit code, because remarks are printed while the exit code stays 0.
    EXPECT_EQ(run.err, "") << dialect;
  }
}

} // namespace
