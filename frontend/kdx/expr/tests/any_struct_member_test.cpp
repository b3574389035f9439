// K&R and SVR4 C: a member name that the object's struct lacks names the field of that name
// in any struct (234 through a pointer, 233 for an object), when all agree on its offset.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

const char *const member_structs =
    "struct A { int x; int y; };\n"
    "struct B { char c; int z; };\n"
    "struct C { int x; long q; };\n"
    "struct E { int a; int w; };\n"
    "struct F { int w; };\n";

TEST(AnyStructMember, KrTakesAnIntegerOrAnyStructAndRefusesAmbiguousOffsets) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), std::string(member_structs) +
                                       "int f(p, i)\n"
                                       "struct A *p;\n"
                                       "int i;\n"
                                       "{\n"
                                       "  struct B b;\n"
                                       "  int v = p->z;\n"
                                       "  v += i->x;\n"
                                       "  v += b.x;\n"
                                       "  v += p->w;\n"
                                       "  v += p->nothing;\n"
                                       "  return v + p->y;\n"
                                       "}\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -K -n t.c");
  // The cases cover z through a struct pointer, x through an int, x on an object, the ambiguous w
  // and the unknown name. Where the field can be resolved the message is a warning, otherwise an
  // error. The final p->y is an ordinary member of A and must add no message.
  EXPECT_EQ(run.err, "t.c(11):W0520234:Pointer does not point to struct or union containing this field\n"
                     "t.c(12):W0520234:Pointer does not point to struct or union containing this field\n"
                     "t.c(13):W0520233:Left operand is not a struct or union containing this field\n"
                     "t.c(14):E0521576:Field name resolves to more than one offset -- see \"w\" "
                     "(declared at line 5) and \"w\" (declared at line 4)\n"
                     "t.c(15):E0521577:\"nothing\" is not a field name\n");
  EXPECT_EQ(run.exit_code, 2);
}

TEST(AnyStructMember, OnlyKrAndSvr4LookBeyondTheObjectsStruct) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), std::string(member_structs) +
                                       "int g(struct A *p, long *lp) { struct B b; return p->z + b.x + lp->z; }\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -m -n t.c");
  // Without -K or --svr4 the same kinds of selection are errors. The long pointer gets 132, as its
  // target is no struct, and the two struct operands get 136 with the struct's own name.
  EXPECT_EQ(run.err, "t.c(6):E0520136:Struct \"A\" has no field \"z\"\n"
                     "t.c(6):E0520136:Struct \"B\" has no field \"x\"\n"
                     "t.c(6):E0520132:Expression must have pointer-to-struct-or-union type\n");
  EXPECT_EQ(run.exit_code, 2);
}

// SVR4: the field is read at its own struct's offset from the object's address.
const char *const member_program =
    "extern int printf(const char *, ...);\n"
    "struct Head { int tag; int length; };\n"
    "struct Item { int kind; int size; char name[4]; };\n"
    "int main(void) {\n"
    "  struct Item item;\n"
    "  struct Item *p = &item;\n"
    "  int words[2];\n"
    "  item.kind = 7; item.size = 12;\n"
    "  words[0] = 3; words[1] = 9;\n"
    "  printf(\"%d %d %d\\n\", p->length, item.tag, ((int *)words)->length);\n"
    "  return 0;\n"
    "}\n";

TEST(AnyStructMember, Svr4ProgramReadsTheFieldOffsets) {
  if (std::system("command -v llc-14 >/dev/null 2>&1 && command -v qemu-i386 >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "llc-14 or qemu-i386 missing";
  a_scratch_folder dir;
  write_file_text(dir.file("p.c"), member_program);
  int status = -1;
  std::string out = compile_and_run(dir, "--c90 '" + qk_bin_dir() + "' '" + dir.file("p.c") + "' '" +
                                             dir.file("ours") + "' --svr4",
                                    &status);
  // Both length and size lie at offset 4, so p->length reads 12. The field tag shares offset 0
  // with kind and reads 7, and length on the int array reads words[1], which is 9.
  EXPECT_EQ(out, "12 7 9\n") << read_file_text(dir.file("run.err"));
  EXPECT_EQ(status, 0);
}

} // namespace
