// A corpus of instructions of many operand shapes, expansions (branches near and far), named
// operators, address prefixes, relocations, data, macros, repetitions and conditionals,
// assembled with and without a listing: every section must hold the bytes of the golden
// object, which was made before the statement records changed their layout. `$iop` and
// `.version` are left out (they hold the time of the assembly), and so is the object's
// path at the end of `.strtab`.
#include <gtest/gtest.h>

#include "RunQkasm.h"

using namespace qkasm_test;

namespace {

// A section's bytes; `.strtab` up to the source's name, which the object's path follows.
std::string record_corpus_section(const std::string &object, const char *name) {
  std::string bytes = elf_section(object, name);
  if (std::string(name) == ".strtab") {
    size_t at = bytes.find(std::string("corpus.s") + '\0');
    if (at != std::string::npos)
      bytes.resize(at + 9);
  }
  return bytes;
}

const std::string kRecordCorpus = std::string(QK_SOURCE_DIR) + "/assembler/tests/data/";

TEST(RecordCorpus, ObjectsKeepTheirBytesWithAndWithoutListing) {
  SKIP_WITHOUT_OBJECT_WRITER();
  const char *sections[] = {".text",      ".data",      "s2",      ".rela.text",
                            ".rela.data", ".relas2",    ".symtab", ".strtab",
                            ".shstrtab",  ".note.corvane"};
  std::string golden = read_file(kRecordCorpus + "corpus.obj");
  ASSERT_GT(elf_section(golden, ".text").size(), 1000u);
  for (bool listing : {false, true}) {
    ScratchFolder dir;
    write_file(dir / "corpus.s", read_file(kRecordCorpus + "corpus.s"));
    std::vector<std::string> args = {"corpus.s"};
    if (listing)
      args.insert(args.begin(), "-Xprn_path=.");
    RunResult r = run_qkasm(args, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    std::string object = read_file(dir / "corpus.obj");
    for (const char *name : sections) {
      std::string expected = record_corpus_section(golden, name);
      EXPECT_FALSE(expected.empty()) << name;
      EXPECT_TRUE(record_corpus_section(object, name) == expected) << name << ", listing " << listing;
    }
  }
}

} // namespace
