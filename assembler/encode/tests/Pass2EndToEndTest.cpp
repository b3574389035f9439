// Pass 2 through build/bin/qkasm: the messages of operand checks, register rules and the
// symbol walk, with their lines and exit codes.
#include <gtest/gtest.h>

#include "../../tests/RunQkasm.h"

using namespace qkasm_test;

namespace {

struct Case {
  const char *source;
  bool fails; // an error: exit 1 and no object
  const char *err;
};

const Case cases[] = {
    {"\t.text\n\tbz9 3\n", true, "t.s(2):E0550226:Illegal operand (must be even displacement).\n"},
    {"\t.text\n\tadd [r6], r7\n", true, "t.s(2):E0551401:Illegal operand \"[reg],reg\".\n"},
    {"\t.text\n\tnop 5\n", true, "t.s(2):E0551401:Illegal operand \"imm32\".\n"},
    {"\t.data\n\t.ds 0x20\n\t.offset 0x10\n", true, "t.s(3):E0550250:Illegal syntax 0x10.\n"},
    {"\t.text\n\tbz9 0x200\n", true,
     "t.s(2):E0550230:Illegal operand (range error in displacement).\n"},
    {"\t.text\n\tpushsp r5, r3\n", true, "t.s(2):E0551200:Syntax error.\n"},
    // An alignment past 1 MiB, alone or as the least common multiple of a section's
    // alignments, is refused instead of writing an object of that size.
    {"\t.data\n\t.db 1\n\t.align 0x40000000\n", true,
     "t.s(3):E0550200:Illegal alignment value.\n"},
    {"\t.data\n\t.align 0x100002\n", true, "t.s(2):E0550200:Illegal alignment value.\n"},
    {"\t.data\n\t.align 0xFFFFE\n\t.align 0x100000\n", true,
     "t.s(3):E0550200:Illegal alignment value.\n"},
    {"\t.data\n\t.align 0x100000\n\t.align 6\n", true,
     "t.s(3):E0550200:Illegal alignment value.\n"},
    {"\t.data\n\t.align 0x100000\n\t.db 1\n\t.align 0x80000\n", false, ""},
    // A condition operand that is no number: the statement's own line carries the message;
    // the closing summary stands at the last line.
    {"\t.text\n\tsetf nz, r6\n\tnop\n\tnop\n", true,
     "t.s(2):E0551203:Relocatable symbol is not allowed.\nt.s(4):E0551200:Syntax error.\n"},
    {"\t.text\n\tmodadd r1\n", true,
     "t.s(2):W0550013:r1 used as register.\n"
     "t.s(2):W0550026:Illegal register number, aligned odd register(r1) to be even register(r0).\n"
     "t.s(2):E0550239:Illegal operand (cannot use r0 as source in QK500 mode).\n"},
    {"$nomacro\n\t.text\n\tadd 100, r7\n", false,
     "t.s(3):W0550011:Illegal operand (range error in immediate).\n"},
    {"\t.text\n\tmov r1, r6\n", false, "t.s(2):W0550013:r1 used as register.\n"},
    {"\t.text\n\tadd 100, r7\n\tadd 0x10000, r7\n\tadd 0x12345678, r7\n", false, ""},
    {"\t.text\nL:\tbz L\n\tbr far\n\t.ds 0x20000\nfar:\tnop\n", false, ""},
};

TEST(Pass2EndToEnd, MessagesAndStatus) {
  for (const Case &c : cases) {
    ScratchFolder dir;
    write_file(dir / "t.s", c.source);
    RunResult r = run_qkasm({"t.s"}, dir.path());
    if (c.fails) {
      EXPECT_EQ(r.status, 1) << c.source << r.err;
      EXPECT_EQ(r.err, c.err) << c.source;
      EXPECT_FALSE(exists(dir / "t.obj")) << c.source;
    } else {
      EXPECT_TRUE(assembled(r, c.err)) << c.source << r.err;
    }
  }
}

TEST(Pass2EndToEnd, RelocationTrace) {
  ScratchFolder dir;
  write_file(dir / "t.s", "\t.text\n\t.extern func\n\tjarl func + 4, lp\n\tnop\n");
  RunResult r = run_qkasm({"-Xasm_option=-debug_rela_print", "t.s"}, dir.path());
  EXPECT_TRUE(assembled(r)) << r.err;
  EXPECT_NE(r.out.find("\n\n[DebugPrint:RelocationSymbolList] ----"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" [Line(   3)]  1:      func +       4 2:       ---       ---     3\tjarl "
                       "func + 4, lp\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(" [Line(   4)]  1:       ---       ---     4\tnop\n"), std::string::npos)
      << r.out;
}

} // namespace
