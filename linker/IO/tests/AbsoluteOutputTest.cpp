// The absolute ELF file as an independent reader (llvm-readobj-14) sees it: header, program
// headers and section headers that agree, the symbol table, ".version", the sdebug split,
// and an output step that fails leaves nothing under the output's name.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"
#include "../../tests/ReadobjSupport.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Names beginning with a dot are skipped, which also removes "." and "..". A folder that cannot be
// opened gives an empty list, and readdir promises no order, so callers look only at the count.
std::vector<std::string> visibleEntries(const std::string &folder) {
  std::vector<std::string> names;
  if (DIR *d = opendir(folder.c_str())) {
    while (dirent *e = readdir(d))
      if (e->d_name[0] != '.')
        names.push_back(e->d_name);
    closedir(d);
  }
  return names;
}

// ".text" (8 bytes), ".data" (4 bytes aligned 16), ".bss" (32 bytes), a function and an
// object; extra sections as given.
std::string program(uint32_t flags, const std::string &function,
                    const std::vector<ElfBuilder::Section> &extra = {}) {
  ElfBuilder b;
  b.flags = flags;
  b.text();
  b.add(".data", 1, 3, "abcd", 16);
  uint32_t bss = b.add(".bss", 8, 3, "", 4);
  // add() returns the section header index, which counts the null header, while the vector starts
  // at the first real section; hence the minus 1.
  b.sections[bss - 1].nobitsSize = 32;
  // Extra sections go last so that ".text" and ".data" keep the indexes 1 and 2 used by the
  // symbols below.
  for (const auto &s : extra)
    b.sections.push_back(s);
  b.addSectionSymbols();
  // A global function of 4 bytes at offset 4 in ".text", then a global object of 4 bytes at the
  // start of ".data". Each input needs its own function name, or the globals would be defined
  // twice.
  b.sym(function, 1, 2, 1, 4, 4);
  b.sym(function + "_data", 1, 1, 2, 0, 4);
  return b.bytes();
}

// Type 1 is SHT_PROGBITS, so the data takes up bytes in the file.
ElfBuilder::Section section(const std::string &name, const std::string &data, uint32_t align = 1) {
  ElfBuilder::Section s;
  s.name = name;
  s.type = 1;
  s.data = data;
  s.align = align;
  return s;
}

class AbsoluteOutput : public ::testing::Test {
protected:
  void SetUp() override {
    // A skip in SetUp also skips the test body, so no test runs its checks without the reader.
    if (!haveReadobj())
      GTEST_SKIP() << "llvm-readobj-14 not installed";
    dir = makeTempFolder();
  }
  LinkerRun link(std::vector<std::string> args) {
    args.insert(args.begin(), "-nologo");
    return runLinker(args, dir);
  }
  std::string dir;
};

TEST_F(AbsoluteOutput, HeadersAgreeWithEachOtherAndThePlacement) {
  writeFile(dir + "/a.o", program(0xF0100000, "_f"));
  writeFile(dir + "/b.o", program(0xF0300000, "_g"));
  // Addresses in -start are hexadecimal. Both ".data" and ".text" belong to the group at 0x1000,
  // in the order written.
  LinkerRun r = link({"-input=a.o,b.o", "-output=o.abs", "-start=.data,.text/1000,.bss/2000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(readelfWarnings(dir + "/o.abs"), "");
  Readobj elf = readobj(dir + "/o.abs");
  const ReadobjBlock &h = *elf.all("ElfHeader").at(0);
  EXPECT_EQ(h.word("Type"), "Executable");
  EXPECT_EQ(h.word("Machine"), "EM_V800");
  EXPECT_EQ(h.number("ProgramHeaderOffset"), 52);
  EXPECT_EQ(h.number("HeaderSize"), 52);
  EXPECT_EQ(h.number("ProgramHeaderEntrySize"), 32);
  EXPECT_EQ(h.number("SectionHeaderEntrySize"), 40);
  EXPECT_EQ(h.number("ProgramHeaderCount"), 3);
  // The section name table has to be the last header, which the list of names below confirms.
  EXPECT_EQ(h.number("StringTableSectionIndex"), h.number("SectionHeaderCount") - 1);
  EXPECT_EQ(h.number("SectionHeaderOffset") % 4, 0);
  // The inputs differ in their lower flag bits; only the top four, which they share, are checked
  // here.
  EXPECT_EQ(h.number("Flags") & 0xF0000000, 0xF0000000);

  // Sections in placement order, the last one ".shstrtab".
  std::vector<std::string> names;
  for (const ReadobjBlock *s : elf.all("Section"))
    names.push_back(s->word("Name"));
  EXPECT_EQ(names, (std::vector<std::string>{"", ".data", ".text", ".bss", ".symtab", ".strtab",
                                             ".shstrtab"}));
  const ReadobjBlock &data = *elf.named("Section", ".data");
  const ReadobjBlock &text = *elf.named("Section", ".text");
  const ReadobjBlock &bss = *elf.named("Section", ".bss");
  EXPECT_EQ(data.number("Address"), 0x1000);
  EXPECT_EQ(data.number("Size"), 0x14); // two pieces of 4 bytes, the second at 0x1010
  // ".text" follows directly behind the 0x14 bytes of ".data". Its size is two pieces of 8 bytes,
  // and ".bss" has two of 32, giving 0x40.
  EXPECT_EQ(text.number("Address"), 0x1014);
  EXPECT_EQ(text.number("Size"), 16);
  EXPECT_EQ(bss.number("Address"), 0x2000);
  EXPECT_EQ(bss.number("Size"), 0x40);
  // Alignment 16 after 52 + 32 x 3 header bytes: offset 160, 12 zero bytes before it.
  EXPECT_EQ(data.number("Offset"), 160);
  std::string bytes = readFile(dir + "/o.abs");
  // ELF32, little-endian, version 1 in the identification and in e_version.
  EXPECT_EQ(bytes.substr(0, 7), std::string("\x7f" "ELF\x01\x01\x01"));
  EXPECT_EQ(bytes.substr(20, 4), std::string("\x01\0\0\0", 4));
  EXPECT_EQ(bytes.substr(148, 12), std::string(12, '\0'));
  EXPECT_EQ(bytes.substr(160, 0x14), "abcd" + std::string(12, '\0') + "abcd");

  // One PT_LOAD per section in the same order, at the same offsets.
  auto segments = elf.all("ProgramHeader");
  // This has to be an assertion that stops the test, since the loop below indexes three segments.
  ASSERT_EQ(segments.size(), 3u);
  const ReadobjBlock *sections[3] = {&data, &text, &bss};
  for (int i = 0; i < 3; ++i) {
    const ReadobjBlock &p = *segments[i];
    const ReadobjBlock &s = *sections[i];
    EXPECT_EQ(p.word("Type"), "PT_LOAD") << i;
    EXPECT_EQ(p.number("VirtualAddress"), s.number("Address")) << i;
    EXPECT_EQ(p.number("PhysicalAddress"), s.number("Address")) << i;
    EXPECT_EQ(p.number("MemSize"), s.number("Size")) << i;
    EXPECT_EQ(p.number("Alignment"), s.number("AddressAlignment")) << i;
    // A section without file bytes gives its segment offset 0 and file size 0, while the memory
    // size still shows its full length.
    EXPECT_EQ(p.number("Offset"), s.word("Type") == "SHT_NOBITS" ? 0 : s.number("Offset")) << i;
    EXPECT_EQ(p.number("FileSize"), s.word("Type") == "SHT_NOBITS" ? 0 : s.number("Size")) << i;
  }
  // The flag bits are 4 for read, 2 for write and 1 for execute.
  EXPECT_EQ(segments[0]->number("Flags"), 6); // R W
  EXPECT_EQ(segments[1]->number("Flags"), 5); // R X
}

TEST_F(AbsoluteOutput, SymbolTable) {
  // Five modules with the same section names but different symbols, so that merging and symbol
  // order can both be seen.
  for (int i = 0; i < 5; ++i)
    writeFile(dir + "/m" + std::to_string(i) + ".o", program(0xF0100000, "_f" + std::to_string(i)));
  LinkerRun r = link({"-input=m0.o,m1.o,m2.o,m3.o,m4.o", "-output=o.abs",
                      "-start=.text,.data,.bss/400"});
  ASSERT_EQ(r.rc, 0) << r.err;
  Readobj elf = readobj(dir + "/o.abs");
  auto symbols = elf.all("Symbol");
  ASSERT_FALSE(symbols.empty());
  // ELF reserves symbol 0 as an empty, undefined entry.
  EXPECT_EQ(symbols[0]->word("Name"), "");
  EXPECT_EQ(symbols[0]->word("Section"), "Undefined");
  int textSymbols = 0;
  long long firstGlobal = -1;
  for (size_t i = 0; i < symbols.size(); ++i) {
    const ReadobjBlock &s = *symbols[i];
    // Each input brings its own section symbol for ".text"; the output must hold just one for the
    // joined section.
    textSymbols += s.word("Name") == ".text" && s.word("Type") == "Section";
    EXPECT_NE(s.word("Binding"), "Weak");
    if (firstGlobal < 0 && s.word("Binding") == "Global")
      firstGlobal = static_cast<long long>(i);
  }
  EXPECT_EQ(textSymbols, 1);
  const ReadobjBlock &symtab = *elf.named("Section", ".symtab");
  // In ELF, sh_info of a symbol table is the index of the first symbol that is not local, and all
  // locals come before it.
  EXPECT_EQ(symtab.number("Info"), firstGlobal);
  std::vector<std::string> names;
  for (const ReadobjBlock *s : elf.all("Section"))
    names.push_back(s->word("Name"));
  // The names list includes the null section, so sh_link can index it directly.
  EXPECT_EQ(names[static_cast<size_t>(symtab.number("Link"))], ".strtab");
  // Values are addresses: the third module's function lies 4 bytes into its piece.
  bool found = false;
  for (const ReadobjBlock *s : symbols)
    if (s->word("Name") == "_f2") {
      found = true;
      // Two earlier pieces of 8 bytes make 0x10, and the function's own offset adds 4: 0x414.
      EXPECT_EQ(s->number("Value"), 0x400 + 0x10 + 4);
      EXPECT_EQ(s->word("Section"), ".text");
    }
  // Without this check the test would pass if the symbol were missing, because the loop would
  // compare nothing.
  EXPECT_TRUE(found);
}

TEST_F(AbsoluteOutput, VersionSectionJoinsTheInputsInOrder) {
  // The middle input has an empty section, which must neither add bytes nor break the order: 10 +
  // 0 + 6 = 16.
  writeFile(dir + "/a.o", program(0xF0100000, "_a", {section(".version", "0123456789")}));
  writeFile(dir + "/b.o", program(0xF0100000, "_b", {section(".version", "")}));
  writeFile(dir + "/c.o", program(0xF0100000, "_c", {section(".version", "ABCDEF")}));
  LinkerRun r = link({"-input=a.o,b.o,c.o", "-output=o.abs", "-start=.text,.data,.bss/0"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(readelfWarnings(dir + "/o.abs"), "");
  Readobj elf = readobj(dir + "/o.abs");
  const ReadobjBlock *v = elf.named("Section", ".version");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->number("Size"), 16);
  std::string bytes = readFile(dir + "/o.abs");
  EXPECT_EQ(bytes.substr(static_cast<size_t>(v->number("Offset")), 16), "0123456789ABCDEF");
  // Its section symbol carries the index of its header.
  for (const ReadobjBlock *s : elf.all("Symbol"))
    if (s->word("Name") == ".version")
      EXPECT_EQ(s->word("Section"), ".version");
}

TEST_F(AbsoluteOutput, TargetNoteOfTheInputs) {
  for (const char *name : {"a.o", "b.o"}) {
    ElfBuilder b;
    b.text();
    // One note of type 3 per input, with the value 3 in a.o and 2 in b.o.
    b.notes({{3, name[0] == 'a' ? 3u : 2u}});
    b.addSectionSymbols();
    writeFile(dir + "/" + name, b.bytes());
  }
  LinkerRun r = link({"-input=a.o,b.o", "-output=o.abs", "-start=.text/0"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(readelfWarnings(dir + "/o.abs"), "");
  Readobj elf = readobj(dir + "/o.abs");
  const ReadobjBlock *note = elf.named("Section", ".note.corvane");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->word("Type"), "SHT_NOTE");
  EXPECT_EQ(note->number("Offset") % 4, 0);
  std::string bytes = readFile(dir + "/o.abs");
  // A note is three 4-byte words (name size 4, data size 4, type 3), then the name with its
  // closing zero, then the data. The value found is 2 although the first input says 3.
  EXPECT_EQ(bytes.substr(static_cast<size_t>(note->number("Offset")), 20),
            std::string("\x04\0\0\0\x04\0\0\0\x03\0\0\0CVN\0\x02\0\0\0", 20));
}

TEST_F(AbsoluteOutput, SdebugSplitsProgramAndDebugInformation) {
  // The nonzero filler makes it possible to recognise the debug bytes in the output files.
  std::vector<ElfBuilder::Section> debug = {section(".debug_abbrev", std::string(4, '\0')),
                                            section(".debug_info", std::string(11, '\x01'))};
  writeFile(dir + "/a.o", program(0xF0100000, "_f", debug));
  LinkerRun r = link({"-input=a.o", "-debug", "-sdebug", "-output=prog.abs",
                      "-start=.text,.data,.bss/1000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(readelfWarnings(dir + "/prog.abs"), "");
  EXPECT_EQ(readelfWarnings(dir + "/prog.dbg"), "");
  Readobj abs = readobj(dir + "/prog.abs");
  Readobj dbg = readobj(dir + "/prog.dbg");
  const ReadobjBlock *info = abs.named("Section", ".debug_info");
  ASSERT_NE(info, nullptr);
  // The program file keeps the header of the debug section but none of its bytes; the debug file
  // does the same for ".text".
  EXPECT_EQ(info->word("Type"), "SHT_NOBITS");
  EXPECT_EQ(info->number("Offset"), 0);
  EXPECT_EQ(abs.named("Section", ".text")->word("Type"), "SHT_PROGBITS");

  // With no program headers, the symbol table starts directly behind the 52-byte ELF header.
  EXPECT_EQ(dbg.all("ElfHeader").at(0)->number("ProgramHeaderCount"), 0);
  EXPECT_EQ(dbg.named("Section", ".text")->word("Type"), "SHT_NOBITS");
  EXPECT_EQ(dbg.named("Section", ".symtab")->number("Offset"), 52);
  const ReadobjBlock *dbgInfo = dbg.named("Section", ".debug_info");
  ASSERT_NE(dbgInfo, nullptr);
  EXPECT_EQ(dbgInfo->word("Type"), "SHT_PROGBITS");
  std::string bytes = readFile(dir + "/prog.dbg");
  EXPECT_EQ(bytes.substr(static_cast<size_t>(dbgInfo->number("Offset")), 11),
            std::string(11, '\x01'));

  // Without sdebug one file holds both; with nodebug none of the debug sections.
  r = link({"-input=a.o", "-output=whole.abs", "-start=.text,.data,.bss/1000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(readobj(dir + "/whole.abs").named("Section", ".debug_info")->word("Type"),
            "SHT_PROGBITS");
  r = link({"-input=a.o", "-nodebug", "-output=bare.abs", "-start=.text,.data,.bss/1000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  // The section is absent altogether here, unlike in the sdebug program file, where its header
  // remains.
  EXPECT_EQ(readobj(dir + "/bare.abs").named("Section", ".debug_info"), nullptr);
}

TEST_F(AbsoluteOutput, SeveralOutputsByWholeFileSectionListAndRange) {
  writeFile(dir + "/a.o",
            program(0xF0100000, "_f", {section(".debug_info", std::string(11, '\x01'))}));
  // The four outputs cover the whole program, one named section, a range across two sections, and
  // a range that holds nothing.
  LinkerRun r = link({"-input=a.o", "-output=all.abs", "-output=code.abs=.text",
                      "-output=win.abs=1002-1011", "-output=none.abs=3000-3fff",
                      "-start=.text/1000,.data/1010,.bss/2000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  // A range without contents brings only a warning: the link still returns 0 and none.abs is
  // written without program headers.
  EXPECT_NE(r.err.find("W0561103:Invalid address value specified in option \"output\" : "
                       "\"0x3000-0x3fff\""),
            std::string::npos)
      << r.err;
  for (const char *name : {"all.abs", "code.abs", "win.abs", "none.abs"})
    EXPECT_EQ(readelfWarnings(dir + "/" + name), "") << name;
  // Several outputs carry no debug information.
  EXPECT_EQ(readobj(dir + "/all.abs").named("Section", ".debug_info"), nullptr);
  Readobj code = readobj(dir + "/code.abs");
  EXPECT_EQ(code.all("ProgramHeader").size(), 1u);
  EXPECT_EQ(code.named("Section", ".data"), nullptr);
  EXPECT_EQ(code.named("Section", ".text")->number("Address"), 0x1000);
  // A range cuts the tail of .text and the head of .data.
  Readobj win = readobj(dir + "/win.abs");
  auto segments = win.all("ProgramHeader");
  ASSERT_EQ(segments.size(), 2u);
  // ".text" occupies 0x1000 to 0x1007, so from 0x1002 on 6 bytes remain. ".data" starts at 0x1010
  // and the range includes its last address 0x1011, which leaves 2 bytes, "ab".
  EXPECT_EQ(segments[0]->number("VirtualAddress"), 0x1002);
  EXPECT_EQ(segments[0]->number("FileSize"), 6);
  EXPECT_EQ(segments[1]->number("VirtualAddress"), 0x1010);
  EXPECT_EQ(segments[1]->number("FileSize"), 2);
  std::string bytes = readFile(dir + "/win.abs");
  EXPECT_EQ(bytes.substr(static_cast<size_t>(segments[1]->number("Offset")), 2), "ab");
  EXPECT_EQ(readobj(dir + "/none.abs").all("ProgramHeader").size(), 0u);
}

// The output step's failures: exit 1, a numbered message, and no file under the name.
TEST_F(AbsoluteOutput, FailedOutputLeavesNoFile) {
  writeFile(dir + "/a.o", program(0xF0100000, "_f"));
  // A regular file used as a folder in "plain/o.abs", which makes opening the output fail.
  writeFile(dir + "/plain", "x");
  // /dev/full can be opened but refuses every write for lack of space, so it reaches the write
  // message, while the next two paths fail on opening. For the existing folder "sub" the message
  // carries the full path, not the name as typed.
  struct {
    std::string output, message;
  } cases[] = {
      {"/dev/full", "F0563302:Cannot write file : \"/dev/full\""},
      {"nosuch/o.abs", "F0563300:Cannot open file : \"nosuch/o.abs\""},
      {"plain/o.abs", "F0563300:Cannot open file : \"plain/o.abs\""},
      {"sub", "F0563302:Cannot write file : \"" + dir + "/sub\""},
  };
  // The folder has to exist before the loop, since the last case uses its name for the output.
  ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0700), 0);
  for (auto &c : cases) {
    LinkerRun r = link({"-input=a.o", "-output=" + c.output, "-start=.text,.data,.bss/0"});
    EXPECT_EQ(r.rc, 1) << c.output;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.output << "\n" << r.err;
    EXPECT_NE(r.out.find("Abort"), std::string::npos) << c.output;
  }
  // Only the inputs and the folder remain: no temporary file, no partial output.
  EXPECT_EQ(visibleEntries(dir).size(), 3u);
  // The failed attempt must not have left anything inside the folder either.
  EXPECT_TRUE(visibleEntries(dir + "/sub").empty());
  struct stat st;
  // Replacing or deleting the output by name would turn the device into a regular file or remove
  // it, so its type is checked afterwards.
  ASSERT_EQ(stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device must stay a device";

  // A folder that refuses new files (meaningful when not running as root).
  if (geteuid() != 0) {
    // Mode 0500 allows listing and entering the folder but not creating files. Root is not bound
    // by these bits, hence the condition around this part.
    ASSERT_EQ(mkdir((dir + "/ro").c_str(), 0500), 0);
    LinkerRun r = link({"-input=a.o", "-output=ro/o.abs", "-start=.text,.data,.bss/0"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("F0563300:Cannot open file : \"ro/o.abs\""), std::string::npos) << r.err;
    EXPECT_TRUE(visibleEntries(dir + "/ro").empty());
  }

  // A link that fails keeps an existing output as it was.
  writeFile(dir + "/old.abs", "old");
  // ".text" takes the addresses 0 to 7, so ".data" at 4 would overlap it, and 4 is no multiple of
  // its alignment 16 either. The link fails, and the earlier contents must survive.
  LinkerRun r = link({"-input=a.o", "-output=old.abs", "-start=.text/0,.data/4,.bss/8"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(readFile(dir + "/old.abs"), "old");
}

} // namespace
