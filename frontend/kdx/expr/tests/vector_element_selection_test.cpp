// GKP vector element selection "v.s1" and the compound literals the family refuses: what a
// user sees for each form (messages, exit code), accepted and refused.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Writes each source to a scratch folder, runs the front end on it and compares the error output
// and exit code with the row. All rows share one set of vector declarations and one GKP command
// line, and a single test loops over them. A second test runs a static compound literal under
// another processor, where it must be accepted.
struct a_vector_selection_case {
  const char *what;
  const char *source;
  const char *expected; // the messages, in order
  int exit_code;
};

const char *const kVectors = "__int16x4 v; __uint8x8 rows[2]; __int16x4 make(void);\n";

// The illegal digits lie just past the end: v has 4 elements, so s3 is the last and s4 is refused,
// while rows[0] has 8 and refuses s8. Each bad name gives its own message, hence four identical
// lines for the four names in one expression.
const a_vector_selection_case vector_selection_cases[] = {
    {"elements of lvalues, parameters, array members and call results are selected",
     "int f(__int16x4 p) { v.s0 = 1; v.S3 += p.s2; rows[1].s7++; return make().s3 + -v.s1; }\n", "",
     0},
    {"the digit must be below the element count", "int f(void) { return v.s4 + rows[0].s8; }\n",
     "t.c(2):E0523118:Element name is illegal or missing\nt.c(2):E0523118:Element name is illegal "
     "or missing\n",
     2},
    {"a name that is not s or S and one digit",
     "int f(void) { return v.x1 + v.s + v.s01 + v.s1a; }\n",
     "t.c(2):E0523118:Element name is illegal or missing\nt.c(2):E0523118:Element name is illegal "
     "or missing\n"
     "t.c(2):E0523118:Element name is illegal or missing\nt.c(2):E0523118:Element name is illegal "
     "or missing\n",
     2},
    {"a missing name", "int f(void) { return v.; }\n",
     "t.c(2):E0523118:Element name is illegal or missing\n", 2},
    {"the address of an element", "short *f(void) { return &v.s2; }\n",
     "t.c(2):E0523119:Taking the address of a vector element is not allowed\n", 2},
    {"a pointer to a vector has no elements to select with ->",
     "int f(__int16x4 *p) { return p->s1; }\n",
     "t.c(2):E0520132:Expression must have pointer-to-struct-or-union type\n", 2},
    {"a compound literal of a vector type", "void f(void) { v = (__int16x4){1, 2, 3, 4}; }\n",
     "t.c(2):E0520977:A compound literal of type \"signed short [4]\" is not allowed\n", 2},
    // The objects are const pointers: a GKP non-const object of static storage takes no
    // initializer at all (3107), a const aggregate of static storage is refused (3106).
    {"a compound literal in the initializer of a file-scope object", "int *const p = (int[]){1, 2};\n",
     "t.c(2):E0523117:A compound literal is not allowed in initialization of variable with static "
     "storage duration\n",
     2},
    {"a compound literal in the initializer of a local static",
     "struct s { int *p; };\nint f(void) { static int *const q = (int[]){1, 2}; return q[1]; }\n",
     "t.c(3):E0523117:A compound literal is not allowed in initialization of variable with static "
     "storage duration\n",
     2},
    {"a compound literal in an automatic object's initializer is accepted",
     "struct s { int *p; };\nint f(void) { struct s l = { (int[]){1, 2} }; int *q = (int[]){3}; "
     "return l.p[1] + *q; }\n",
     "", 0},
};

TEST(GkpVectorElementSelection, SelectsElementsAndRefusesBadNamesAddressesAndCompoundLiterals) {
  for (const a_vector_selection_case &c : vector_selection_cases) {
    // Declared inside the loop, so every row works in a folder object of its own.
    a_scratch_folder dir;
    write_file_text(dir.file("t.c"), std::string(kVectors) + c.source);
    a_front_end_run run = run_front_end(dir, "--cpu=gkp-y7b -m --c99 -n t.c");
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch. The row's
    // description is printed because the rows have no test names of their own.
    EXPECT_EQ(run.err, c.expected) << c.what << "\n" << c.source;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  }
}

// The pointer is not const here, unlike in the GKP rows, and still no message is expected.
TEST(GkpVectorElementSelection, OtherFamiliesKeepCompoundLiteralsInStaticInitializers) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "int *p = (int[]){1, 2};\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -m --c99 -n t.c");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
}

} // namespace
