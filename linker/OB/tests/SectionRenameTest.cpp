// -rename of a section: every section of that name, in every module, takes the new name
// with its section symbols and is placed under it.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Links small objects with -rename and reads the absolute file back with llvm-readelf-14, so the
// checks rest on section names, addresses, bytes and symbols of real output. The builder below
// gives an object four bytes of .text and a .data with the bytes of the caller, which lets a test
// tell the pieces of two modules apart in one dump. Every test works in a folder of its own,
// writes the inputs there, runs the linker and then looks at the exit code, the error text or the
// output. Refusals are covered as well as renames, with and without a file qualifier.
std::string sectionRenameObject(uint16_t machine, uint32_t flags, const std::string &data) {
  ElfBuilder b;
  b.machine = machine;
  b.flags = flags;
  b.add(".text", 1, 6, "\x01\x02\x03\x04", 4);
  b.add(".data", 1, 3, data, 4);
  b.addSectionSymbols();
  return b.bytes();
}

TEST(SectionRename, RenamedSectionsArePlacedUnderTheNewName) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", sectionRenameObject(36, 0xF0100000, "AAAA"));
  writeFile(dir + "/b.o", sectionRenameObject(36, 0xF0100000, "BBBBBBBB"));
  // The start option places .mydata, a name neither input has, so the placement can only succeed
  // if the rename takes effect before it.
  LinkerRun r = runLinker({"-nologo", "-input=a.o,b.o", "-output=a.abs", "-rename=.data=.mydata",
                           "-start=.text/1000,.mydata/2000"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string sections = shell("llvm-readelf-14 -S " + dir + "/a.abs");
  EXPECT_NE(sections.find(".mydata"), std::string::npos) << sections;
  // The blank after .data stands for the padding of the name column. The new name cannot match by
  // accident, because in .mydata the dot is followed by m.
  EXPECT_EQ(sections.find(".data "), std::string::npos) << sections;
  std::string bytes = shell("llvm-readelf-14 -x .mydata " + dir + "/a.abs");
  // The four A bytes fill 2000 to 2003 and the eight B bytes follow at 2004, already aligned to 4,
  // so one dump line shows both pieces joined in input order.
  EXPECT_NE(bytes.find("0x00002000 41414141 42424242 42424242"), std::string::npos) << bytes;
  std::string symbols = shell("llvm-readelf-14 -s " + dir + "/a.abs");
  // The value column holds the new section's address, and index 2 is the place after .text.
  EXPECT_NE(symbols.find("00002000     0 SECTION LOCAL  DEFAULT     2 .mydata"), std::string::npos)
      << symbols;
}

TEST(SectionRename, RefusedSectionRenames) {
  struct {
    const char *title;
    uint16_t machine;
    uint32_t flags;
    const char *rename;
    std::string message;
  } cases[] = {
      {"new name of another section", 36, 0xF0100000, "-rename=.data=.text",
       "E0562140:Symbol/section \".text\" redefined in option \"rename\""},
      {"reserved name", 197, 0x300, "-rename=.data=.option_byte",
       "E0562134:Reserved section name \".option_byte\""},
      {"no such section or symbol", 36, 0xF0100000, "-rename=.nosuch=.x",
       "E0562132:Cannot find \".nosuch\" specified in option \"rename\""},
  };
  for (auto &c : cases) {
    std::string dir = makeTempFolder();
    writeFile(dir + "/a.o", sectionRenameObject(c.machine, c.flags, "AAAA"));
    LinkerRun r = runLinker({"-nologo", "-input=a.o", "-output=a.abs", c.rename,
                             "-start=.text/100"},
                            dir);
    // A refused rename must end the link with code 1, not merely print the error.
    EXPECT_EQ(r.rc, 1) << c.title << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message + "\n"), std::string::npos) << c.title << "\n" << r.err;
    EXPECT_FALSE(exists(dir + "/a.abs")) << c.title;
  }
}

} // namespace

namespace {

// A file qualifier restricts a symbol rename to the modules of that file.
TEST(SectionRename, QualifiedSymbolRenameStaysInItsFile) {
  std::string dir = makeTempFolder();
  // Both modules define _f, so the qualifier decides which one changes; the output must then hold
  // both names.
  for (const char *name : {"a.o", "b.o"}) {
    ElfBuilder b;
    uint32_t t = b.text();
    b.sym("_f", 1, 2, static_cast<uint16_t>(t));
    writeFile(dir + "/" + name, b.bytes());
  }
  LinkerRun r = runLinker({"-nologo", "-input=a.o,b.o", "-output=a.abs", "-rename=a.o(_f=_g)",
                           "-start=.text/1000"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string symbols = shell("llvm-readelf-14 -s " + dir + "/a.abs");
  // The name ends its line in the symbol listing, so the blank and the line break around it make
  // this a match of the whole name.
  EXPECT_NE(symbols.find(" _g\n"), std::string::npos) << symbols;
  EXPECT_NE(symbols.find(" _f\n"), std::string::npos) << symbols;
  // No input is called c.o, so the qualifier selects nothing and the link has to fail.
  r = runLinker({"-nologo", "-input=a.o,b.o", "-output=a.abs", "-rename=c.o(_f=_g)",
                 "-start=.text/1000"},
                dir);
  EXPECT_EQ(r.rc, 1) << r.err;
}

} // namespace

namespace {

// A file qualifier on a section rename moves that file's pieces only: they form a section
// of the new name with their section symbols; the other file's pieces keep the old one.
TEST(SectionRename, QualifiedSectionRenameMovesThatFilesPieces) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", sectionRenameObject(36, 0xF0100000, "AAAA"));
  writeFile(dir + "/b.o", sectionRenameObject(36, 0xF0100000, "BBBBBBBB"));
  // The start option lists .data and .bdata, since after the rename both exist: a.o keeps the
  // first, b.o supplies the second.
  LinkerRun r = runLinker({"-nologo", "-input=a.o,b.o", "-output=a.abs",
                           "-rename=b.o(.data=.bdata)", "-start=.text/1000,.data/2000,.bdata/3000"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(shell("llvm-readelf-14 -x .data " + dir + "/a.abs").find("0x00002000 41414141 "),
            std::string::npos);
  EXPECT_NE(shell("llvm-readelf-14 -x .bdata " + dir + "/a.abs").find("0x00003000 42424242 42424242 "),
            std::string::npos);
  std::string symbols = shell("llvm-readelf-14 -s " + dir + "/a.abs");
  // The new section has index 3, behind .data at index 2, and its section symbol carries its own
  // address.
  EXPECT_NE(symbols.find("00003000     0 SECTION LOCAL  DEFAULT     3 .bdata"), std::string::npos)
      << symbols;
  EXPECT_NE(symbols.find("00002000     0 SECTION LOCAL  DEFAULT     2 .data"), std::string::npos)
      << symbols;

  // A file without pieces in the section: the sections stay, the link fails.
  std::remove((dir + "/a.abs").c_str());
  r = runLinker({"-nologo", "-input=a.o,b.o", "-output=a.abs", "-rename=c.o(.data=.cdata)",
                 "-start=.text/1000,.data/2000"},
                dir);
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("E0562132:Cannot find \".data\" specified in option \"rename\"\n"),
            std::string::npos)
      << r.err;
  // The successful link above wrote this file and the test removed it, so its absence here shows
  // that the failed link wrote none.
  EXPECT_FALSE(exists(dir + "/a.abs"));
}

} // namespace
