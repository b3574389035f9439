// The define, rename, delete and hide options end to end: the symbols of the absolute
// file (read back with llvm-readobj-14) and the messages of refused edits.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"
#include "../../tests/ReadobjSupport.h"

#include <map>
#include <string>
#include <vector>

namespace {

// ".text" with local "loc" (2) and "fn" (4), globals "main" (4) and "helper" (6), and
// references "ext1", "ext2".
std::string editable() {
  ElfBuilder b;
  b.text();
  b.addSectionSymbols();
  // After the name come the ELF binding, type, section index and value; section 0 leaves a symbol
  // undefined. Locals stand before globals, as ELF asks of a symbol table.
  b.sym("loc", 0, 0, 1, 2);
  b.sym("fn", 0, 2, 1, 4);
  b.sym("main", 1, 2, 1, 4);
  b.sym("helper", 1, 2, 1, 6);
  b.sym("ext1", 1, 0, 0);
  b.sym("ext2", 1, 0, 0);
  return b.bytes();
}

// One symbol as the tests compare it. Looking up a missing name with [] gives value 0 and empty
// strings, so a check of the binding or section also shows that the symbol is there.
struct Seen {
  long long value;
  std::string binding, section;
};

// Keyed by name: of several symbols with one name, the last in the table stays. As [] on the
// result inserts the name, absence has to be tested with count before any such lookup of it.
std::map<std::string, Seen> symbolsOf(const std::string &path) {
  std::map<std::string, Seen> out;
  Readobj elf = readobj(path);
  for (const ReadobjBlock *s : elf.all("Symbol"))
    out[s->word("Name")] = {s->number("Value"), s->word("Binding"), s->word("Section")};
  return out;
}

TEST(SymbolEditOptions, DefineRenameDeleteHide) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 not installed";
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", editable());
  // Numbers in the options are hexadecimal: ".text" starts at 0x1000, so "main" (4) lands at
  // 0x1004 and "helper" (6) at 0x1006. "ext2" is defined through "main", which the same run
  // deletes, and must still get its address.
  LinkerRun r = runLinker({"-nologo", "-input=a.o", "-output=a.abs", "-start=.text/1000",
                           "-define=ext1=FF00,ext2=main", "-rename=helper=assist",
                           "-delete=main"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  auto s = symbolsOf(dir + "/a.abs");
  EXPECT_EQ(s["ext1"].value, 0xFF00);
  EXPECT_EQ(s["ext1"].section, "Absolute");
  EXPECT_EQ(s["ext2"].value, 0x1004) << "an alias takes the other symbol's address";
  EXPECT_EQ(s.count("helper"), 0u);
  EXPECT_EQ(s["assist"].value, 0x1006);
  EXPECT_EQ(s["assist"].binding, "Global");
  EXPECT_EQ(s["main"].binding, "Local") << "a deleted definition is hidden";

  // Both references are defined as 0 so that none is left open in this link. Hiding replaces the
  // names of the locals by numbered ones in symbol order: "loc" at 0x1002 becomes "$CNCL_1" and
  // "fn" at 0x1004 "$CNCL_2".
  r = runLinker({"-nologo", "-input=a.o", "-output=h.abs", "-start=.text/1000", "-define=ext1=0,ext2=0",
                 "-hide"},
                dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  s = symbolsOf(dir + "/h.abs");
  EXPECT_EQ(s.count("loc"), 0u);
  EXPECT_EQ(s.count("fn"), 0u);
  EXPECT_EQ(s["$CNCL_1"].value, 0x1002);
  EXPECT_EQ(s["$CNCL_2"].value, 0x1004);
  EXPECT_EQ(s["main"].binding, "Global") << "globals keep their names";
}

TEST(SymbolEditOptions, RefusedEditsAreAllReported) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", editable());
  // One run carries every bad edit, so an error in one must not stop the checking of the rest.
  // "main" already has a definition, "1G" is no hexadecimal number, "nosuch2" is a missing alias
  // target, and the last "ext2" has no value at all. The messages are looked for in any order, and
  // no output is read, so llvm-readobj is not needed.
  LinkerRun r = runLinker({"-nologo", "-input=a.o", "-output=a.abs",
                           "-define=nosuch=10,main=10,ext1=1G,ext2=nosuch2,ext2",
                           "-rename=nosuch3=x", "-delete=nosuch4"},
                          dir);
  EXPECT_EQ(r.rc, 1);
  for (const char *m : {"E0562132:Cannot find \"nosuch\" specified in option \"define\"",
                        "E0562140:Symbol/section \"main\" redefined in option \"define\"",
                        "E0562013:Invalid address value specified in option \"define\" : \"1G\"",
                        "E0562132:Cannot find \"nosuch2\" specified in option \"define\"",
                        "E0562011:Invalid parameter specified in option \"define\" : \"ext2\"",
                        "E0562132:Cannot find \"nosuch3\" specified in option \"rename\"",
                        "E0562132:Cannot find \"nosuch4\" specified in option \"delete\""})
    EXPECT_NE(r.err.find(m), std::string::npos) << m << "\n" << r.err;
  EXPECT_EQ(r.err.find("C0564000"), std::string::npos) << r.err;
}

} // namespace

// -delete hides a definition that other modules reference: the references keep reaching
// it, in a direct link as through a relocatable container (a section-relative word holds
// its offset in ".text", an address word its address). A reference nothing defines is
// deleted: no E0562310, and its word is 0.
TEST(SymbolEditOptions, DeletedDefinitionStaysReachable) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 not installed";
  std::string dir = makeTempFolder();
  // The 2-byte jump at "_pad" puts "_fh" at offset 2. At offset 0 its section-relative word would
  // look the same as the 0 of a deleted reference.
  writeFile(dir + "/h.s", "\t.section .text, text\n\t.public _fh\n_pad:\n\tjmp [lp]\n_fh:\n"
                          "\tjmp [lp]\n");
  // ".data" gets three 4-byte words: the offset of "_fh", its address, and the address of "_none",
  // which neither source defines.
  writeFile(dir + "/r.s", "\t.section .text, text\n\t.extern _fh\n\t.extern _none\n"
                          "\tjmp [lp]\n\t.section .data, data\n\t.dw _fh\n\t.dw #_fh\n"
                          "\t.dw #_none\n");
  // The assembler runs inside the temporary folder, where the links below expect h.obj and r.obj.
  for (const char *s : {"h.s", "r.s"})
    ASSERT_EQ(std::system(("cd '" + dir + "' && '" + binFolder() + "/qkasm' " + s +
                           " >/dev/null 2>&1").c_str()),
              0);
  // This makes the container for the second path, which reads it as hr.vod and not under the name
  // given here. Both names are deleted already at this stage.
  LinkerRun partial = runLinker({"-nologo", "-input=h.obj,r.obj", "-form=relocate",
                                 "-output=hr.abs", "-delete=_fh,_none"},
                                dir);
  ASSERT_EQ(partial.rc, 0) << partial.err;
  // The container link names only "_none": "_fh" was deleted when the container was made and has
  // to come out local without being asked for again, while the open reference still needs its own
  // deletion.
  const struct {
    const char *title;
    std::vector<std::string> words;
  } paths[] = {
      {"direct", {"-input=h.obj,r.obj", "-delete=_fh,_none"}},
      {"container", {"-input=hr.vod", "-delete=_none"}},
  };
  for (const auto &path : paths) {
    // ".text" begins at 0x1000 with h.obj's code first, so "_fh" is at 0x1000 + 2 = 0x1002 on both
    // paths. Each pass overwrites out.abs, so its checks come before the next link.
    std::vector<std::string> words{"-nologo", "-output=out.abs", "-start=.text,.data/1000"};
    words.insert(words.end(), path.words.begin(), path.words.end());
    LinkerRun r = runLinker(words, dir);
    ASSERT_EQ(r.rc, 0) << path.title << "\n" << r.err;
    EXPECT_EQ(r.err.find("E0562310"), std::string::npos) << path.title << "\n" << r.err;
    auto s = symbolsOf(dir + "/out.abs");
    EXPECT_EQ(s["_fh"].binding, "Local") << path.title;
    EXPECT_EQ(s["_fh"].value, 0x1002) << path.title;
    Readobj elf = readobj(dir + "/out.abs");
    const ReadobjBlock *data = elf.named("Section", ".data");
    ASSERT_NE(data, nullptr) << path.title;
    std::string bytes = readFile(dir + "/out.abs");
    size_t at = static_cast<size_t>(data->number("Offset"));
    // The three words are read straight from the file at the section's offset, so all 12 bytes
    // must be there first.
    ASSERT_GE(bytes.size(), at + 12);
    // In order: the offset 2, the address 0x1002, and 0 for the reference that nothing defines.
    EXPECT_EQ(word(bytes, at), 2u) << path.title;
    EXPECT_EQ(word(bytes, at + 4), 0x1002u) << path.title;
    EXPECT_EQ(word(bytes, at + 8), 0u) << path.title;
  }
}
