// Without a listing a label shares the record of the instruction it heads, and a branch
// sized by a label keeps one record for its statement and its expansion. A listing keeps
// them apart, so each source below must give the same object and the same messages both
// ways (`$iop` and `.version` hold the time and are left out, and so is the object's path at
// the end of `.strtab`).
#include <gtest/gtest.h>

#include "RunQkasm.h"

using namespace qkasm_test;

namespace {

std::string shared_records_section(const std::string &object, const char *name) {
  std::string bytes = elf_section(object, name);
  if (std::string(name) == ".strtab") {
    size_t at = bytes.find(std::string("t.s") + '\0');
    if (at != std::string::npos)
      bytes.resize(at + 4);
  }
  return bytes;
}

// `count` copies of `line`: code that carries a branch past the short range.
std::string lines(int count, const std::string &line) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += line;
  return text;
}

struct SharedRecordsCase {
  const char *name;
  std::string source;
};

TEST(SharedRecords, ObjectsAndMessagesAreTheSameWithAndWithoutAListing) {
  SKIP_WITHOUT_OBJECT_WRITER();
  const SharedRecordsCase cases[] = {
      {"labels on instructions and near branches back and forward",
       "\t.text\nL0:\tmov r6, r13\nL1:\tadd 1, r7\n\tbr L0\nL2:\tbne L3\n\tcmp r8, r9\n"
       "L3:\tbr L1\n\tjarl L2, r31\nL4:\tbr L4\n\tjmp [r31]\n"},
      // A call sized by a label without an expansion, right before a branch whose one
      // expansion record takes its statement's place: the call keeps its code.
      {"a call before a far branch to another section and to an external",
       "\t.extern ext\n\t.text\nL0:\tmov r6, r13\n\tjarl L0, r31\n\tbr D0\n\tadd 1, r7\n"
       "\tjarl L0, r31\nL1:\tbr ext\n\tbne ext\n\tjarl ext, r31\n\t.dseg\nD0:\t.dw L1\n"},
      {"branches past the short range both ways, with labels on them",
       "\t.text\nL0:\tbr L9\nL1:\tbne L9\n" + lines(200, "\tmov r6, r7\n") +
           "L9:\tbr L0\nL8:\tbe L1\n\tjarl L0, r31\n"},
      {"expanded moves and pushm with labels",
       "\t.extern ext\n\t.text\nL0:\tmov 0x12345678, r10\nL1:\tmov L0, r11\nL2:\tmov ext, r12\n"
       "L3:\tpushm r20, r21, r22\nL4:\tpopm r20, r21, r22\n\tbr L3\n"},
      {"labels in macros, repetitions, included files and before a label alone",
       "\t.text\nm\t.macro a\nx~a:\tadd a, r7\n\tbr x~a\n\t.endm\n\tm 1\n\tm 2\n"
       "\t.rept 2\n\t.local q\nq:\tbr q\n\t.endm\nA:\nB:\tmov r1, r2\n\tbr A\n"
       "$include \"t.inc\"\n\tbr I0\n"},
      {"messages on labelled lines and on expanded branches",
       "\t.text\nL0:\tmov r1, r2\nL1:\tadd 1, r1\n\tbr L0\nL2:\tbr nowhere\n"},
  };
  for (const SharedRecordsCase &c : cases) {
    std::string objects[2], messages[2];
    int status[2] = {0, 0};
    for (int listing = 0; listing < 2; ++listing) {
      ScratchFolder dir;
      write_file(dir / "t.s", c.source);
      write_file(dir / "t.inc", "I0:\tmov r6, r7\n\tbr I0\n");
      std::vector<std::string> args = {"t.s"};
      if (listing)
        args.insert(args.begin(), "-Xprn_path=.");
      RunResult r = run_qkasm(args, dir.path());
      status[listing] = r.status;
      messages[listing] = r.err;
      if (exists(dir / "t.obj"))
        objects[listing] = read_file(dir / "t.obj");
    }
    EXPECT_EQ(status[0], status[1]) << c.name;
    EXPECT_EQ(messages[0], messages[1]) << c.name;
    if (status[0] != 0) {
      EXPECT_TRUE(objects[0].empty() && objects[1].empty()) << c.name;
      continue;
    }
    ASSERT_FALSE(objects[0].empty()) << c.name << "\n" << messages[0];
    EXPECT_GT(elf_section(objects[0], ".text").size(), 0u) << c.name;
    for (const char *name : {".text", ".data", ".rela.text", ".rela.data", ".symtab", ".strtab",
                             ".shstrtab", ".note.corvane"})
      EXPECT_TRUE(shared_records_section(objects[0], name) ==
                  shared_records_section(objects[1], name))
          << c.name << ": " << name;
  }
}

} // namespace
