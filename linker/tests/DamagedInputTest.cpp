// Damaged objects and libraries: each way an input can fail to hold together is refused
// with the reader's numbered message naming the file, never an internal error, and no
// output is left behind.
#include "ElfBuilder.h"
#include "LinkerTestSupport.h"
#include "ReadobjSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace {

void damagedPut4(std::string &bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// The offset of field `at` of section header `index` in a little-endian object.
size_t damagedHeaderField(const std::string &bytes, uint32_t index, size_t at) {
  return word(bytes, 32) + 40 * index + at;
}

// A linkable object: ".text" (index 1), ".data" (index 2), a global in each.
ElfBuilder damagedBase() {
  ElfBuilder b;
  uint32_t text = b.text(".text", 16);
  uint32_t data = b.add(".data", 1, 3, std::string(8, 'd'));
  b.sym("", 0, 3, static_cast<uint16_t>(text));
  b.sym("main", 1, 2, static_cast<uint16_t>(text), 0, 16);
  b.sym("counter", 1, 1, static_cast<uint16_t>(data), 0, 4);
  return b;
}

// A "$iop" unit header naming one record, then a block whose language byte is given.
std::string damagedIop(uint8_t language) {
  std::string d;
  auto put4 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i)
      d += char(v >> (8 * i));
  };
  put4(36);
  put4(0);
  d += std::string("\0\0\1\0", 4);
  put4(1);
  put4(0);
  put4(8);
  d += "\x7fOPT";
  d += std::string(8, '\0');
  d[29] = static_cast<char>(language);
  return d;
}

struct DamagedObject {
  const char *what;
  std::function<std::string()> bytes;
};

const DamagedObject damagedObjects[] = {
    {"section data past the end of the file",
     [] {
       std::string o = damagedBase().bytes();
       damagedPut4(o, damagedHeaderField(o, 1, 20), 0x10000);
       return o;
     }},
    {"no section headers",
     [] {
       std::string o = damagedBase().bytes();
       o[48] = o[49] = 0;
       return o;
     }},
    {"an empty section name table",
     [] {
       std::string o = damagedBase().bytes();
       damagedPut4(o, damagedHeaderField(o, uint8_t(o[50]), 20), 0);
       return o;
     }},
    {"a .version section with flags",
     [] {
       ElfBuilder b = damagedBase();
       b.add(".version", 1, 2, std::string("V1.00\0", 6), 1);
       return b.bytes();
     }},
    {"a group member past the section table",
     [] {
       ElfBuilder b = damagedBase();
       uint32_t signature = b.sym("sig", 1, 0, 1);
       std::string d(4, '\0');
       d[0] = 1;
       d += std::string("\x63\0\0\0", 4);
       uint32_t g = b.add(".group", 17, 0, d);
       b.sections[g - 1].info = signature;
       b.sections[g - 1].entsize = 4;
       b.sections[g - 1].link = 0xFFFFFFFF;
       return b.bytes();
     }},
    {"relocations of entry size 0",
     [] {
       ElfBuilder b = damagedBase();
       b.rela(1, {{0, 1, 2}});
       b.sections.back().entsize = 0;
       return b.bytes();
     }},
    {"a note record whose name is not 4 bytes",
     [] {
       ElfBuilder b = damagedBase();
       b.notes({{1, 1}});
       b.sections.back().data[0] = 5;
       return b.bytes();
     }},
    {"a $iop block of size 0",
     [] {
       ElfBuilder b = damagedBase();
       std::string iop = damagedIop(1);
       iop[0] = 0;
       b.add("$iop", 0x80000000u, 0, iop, 4);
       return b.bytes();
     }},
    {"a $iop block of a language past the known ones",
     [] {
       ElfBuilder b = damagedBase();
       b.add("$iop", 0x80000000u, 0, damagedIop(7), 4);
       return b.bytes();
     }},
    {"two exclusive modes in e_flags",
     [] {
       ElfBuilder b = damagedBase();
       b.flags |= 0x60;
       return b.bytes();
     }},
    {"a symbol of a section past the section table",
     [] {
       ElfBuilder b = damagedBase();
       b.sym("outside", 1, 1, 40, 0, 4);
       return b.bytes();
     }},
    {"a symbol of a reserved section index",
     [] {
       ElfBuilder b = damagedBase();
       b.sym("odd", 0, 0, 0xFF7F, 4, 4);
       return b.bytes();
     }},
    {"a symbol of binding 15",
     [] {
       ElfBuilder b = damagedBase();
       b.sym("odd", 15, 1, 2, 0, 4);
       return b.bytes();
     }},
    {"relocations of a debug section in a section without .debug in its name",
     [] {
       ElfBuilder b = damagedBase();
       b.add(".debug_abbrev", 1, 0, std::string(4, '\0'), 1);
       uint32_t info = b.add(".debug_info", 1, 0, std::string(11, '\0'), 1);
       b.rela(info, {{0, 1, 2}});
       b.sections.back().name = ".rela.info";
       return b.bytes();
     }},
    {"a group signature of a reserved section index",
     [] {
       ElfBuilder b = damagedBase();
       uint32_t inl = b.text(".text.inl", 8);
       b.group(b.sym("inl", 0, 0, 0xFF7F, 0, 8), {inl});
       return b.bytes();
     }},
};

TEST(DamagedInput, DamagedObjectsAreRefusedByName) {
  for (const DamagedObject &c : damagedObjects) {
    SCOPED_TRACE(c.what);
    std::string dir = makeTempFolder();
    writeFile(dir + "/a.o", c.bytes());
    LinkerRun r = runLinker({"-nologo", "-input=a.o", "-output=a.abs"}, dir);
    EXPECT_EQ(r.rc, 1) << r.err;
    EXPECT_NE(r.err.find("E0562200:Illegal object file : \"a.o\""), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("C0564000"), std::string::npos) << r.err;
    EXPECT_FALSE(exists(dir + "/a.abs"));
  }
}

// The fixture base itself links: the rows above fail by their damage alone.
TEST(DamagedInput, UndamagedBaseLinks) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", damagedBase().bytes());
  LinkerRun r = runLinker({"-nologo", "-input=a.o", "-output=a.abs"}, dir);
  EXPECT_EQ(r.rc, 0) << r.err;
}

// Labels of sections the link does not keep (a comment, the symbol table, debug sections
// under -nodebug) are dropped with them.
TEST(DamagedInput, LabelsOfDroppedSectionsAreDropped) {
  ElfBuilder b = damagedBase();
  uint32_t comment = b.add(".comment", 1, 0, "made by hand", 1);
  b.add(".debug_abbrev", 1, 0, std::string(4, '\0'), 1);
  uint32_t info = b.add(".debug_info", 1, 0, std::string(11, '\0'), 1);
  b.sym(".Lcomment", 0, 0, static_cast<uint16_t>(comment), 2);
  b.sym(".Linfo", 0, 0, static_cast<uint16_t>(info), 4);
  // The symbol table follows the sections of the object.
  b.sym("inside", 0, 1, static_cast<uint16_t>(info + 1), 0, 4);
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", b.bytes());
  for (const char *debug : {"-debug", "-nodebug"}) {
    SCOPED_TRACE(debug);
    LinkerRun r = runLinker({"-nologo", "-input=a.o", "-output=a.abs", debug}, dir);
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err.find("C0564000"), std::string::npos) << r.err;
  }
}

// Inputs a mutation run damaged (tests/data/damaged): each is refused by name when it is
// loaded, or linked without what the damage took away, never ended by an internal error.
TEST(DamagedInput, MutatedFilesEndWithTheirFormatMessage) {
  const std::string data = std::string(QK_SOURCE_DIR) + "/linker/tests/data/damaged/";
  const std::string start = "-start=.text/1000,.data/100000";
  struct {
    const char *what;
    std::vector<std::string> words;
    int rc;
    const char *message; // "" for none
  } cases[] = {
      {"a symbol of binding 15",
       {"-input=binding15.obj", "-library=lib1.lib", "-show=all", "-list=out.map"},
       1,
       "E0562200:Illegal object file : \"binding15.obj\""},
      {"a debug section of an unknown name",
       {"-input=start.obj,a.obj", "-library=unknown_debug_section.lib", "-show=all",
        "-list=out.map"},
       0,
       "W0561311:Invalid debug information format in \"b\""},
      {"a label of a relocation section",
       {"-input=start.obj,a.obj", "-library=label_of_relocations.lib", "-show=all",
        "-list=out.map"},
       0,
       ""},
      {"relocations of a debug section under another name",
       {"-input=start.obj,a.obj", "-library=misnamed_debug_relocations.lib"},
       1,
       "E0562201:Illegal library file : \"misnamed_debug_relocations.lib(b)\""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::string dir = makeTempFolder();
    for (const char *file : {"start.obj", "a.obj", "lib1.lib", "binding15.obj",
                             "unknown_debug_section.lib", "label_of_relocations.lib",
                             "misnamed_debug_relocations.lib"})
      writeFile(dir + "/" + file, readFile(data + file));
    std::vector<std::string> words{"-nologo", "-output=out.abs", start};
    words.insert(words.end(), c.words.begin(), c.words.end());
    LinkerRun r = runLinker(words, dir);
    EXPECT_EQ(r.rc, c.rc) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("C0564000"), std::string::npos) << r.err;
    EXPECT_EQ(exists(dir + "/out.abs"), c.rc == 0);
  }
}

// A library whose directory does not fit the file, for a link and for the librarian; a
// member that is damaged, for the librarian.
TEST(DamagedInput, DamagedLibrariesAreRefusedByName) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", damagedBase().bytes());
  ASSERT_EQ(runLinker({"-nologo", "-input=a.o", "-form=library", "-output=good.lib"}, dir).rc,
            0);
  std::string good = readFile(dir + "/good.lib");
  ASSERT_GT(good.size(), 40u);
  writeFile(dir + "/short.lib", good.substr(0, 28));
  ElfBuilder ref;
  ref.text(".text", 8);
  ref.sym("main", 1, 0, 0);
  writeFile(dir + "/ref.o", ref.bytes());
  // The member's section header table moved past the member's end.
  std::string member = good;
  size_t elf = member.find("\x7f" "ELF");
  ASSERT_NE(elf, std::string::npos);
  damagedPut4(member, elf + 32, 0x100000);
  writeFile(dir + "/member.lib", member);
  struct {
    const char *what;
    std::vector<std::string> words;
    const char *message;
  } cases[] = {
      {"a link", {"-input=ref.o", "-library=short.lib", "-output=o.abs"},
       "E0562201:Illegal library file : \"short.lib\""},
      {"the librarian", {"-library=short.lib", "-form=library", "-output=o.lib"},
       "E0562201:Illegal library file : \"short.lib\""},
      {"the librarian on a damaged member",
       {"-library=member.lib", "-form=library", "-output=o.lib"},
       "E0562201:Illegal library file : \"member.lib(a)\""},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> words{"-nologo"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    LinkerRun r = runLinker(words, dir);
    EXPECT_EQ(r.rc, 1) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("C0564000"), std::string::npos) << r.err;
    EXPECT_FALSE(exists(dir + "/o.abs") || exists(dir + "/o.lib"));
  }
}

// A library member whose ".text" is absolute joins the section of an object's relocatable
// ".text": the section is absolute as it would be for two objects, and the relocatable piece
// goes behind the absolute one (once an internal error 5561 when the output was written).
TEST(DamagedInput, AbsolutePieceOfALibraryMemberMakesItsSectionAbsolute) {
  std::string dir = makeTempFolder();
  ElfBuilder member;
  uint32_t text = member.add(".text", 1, 0x80000006u, std::string(16, '\x11'));
  member.sections[text - 1].addr = 0x100;
  member.sym("f", 1, 2, static_cast<uint16_t>(text), 0, 16);
  writeFile(dir + "/m.o", member.bytes());
  ASSERT_EQ(runLinker({"-nologo", "-input=m.o", "-form=library", "-output=l.lib"}, dir).rc, 0);
  ElfBuilder ref;
  ref.text(".text", 8);
  ref.sym("f", 1, 0, 0);
  writeFile(dir + "/ref.o", ref.bytes());
  for (const char *input : {"-library=l.lib", "-input=m.o"}) {
    SCOPED_TRACE(input);
    LinkerRun r = runLinker({"-nologo", "-nooptimize", "-input=ref.o", input, "-output=o.abs"},
                            dir);
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err.find("C0564000"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("W0561120:Section address is not assigned to \".text\""),
              std::string::npos)
        << r.err;
    if (!haveReadobj())
      continue;
    Readobj elf = readobj(dir + "/o.abs");
    const ReadobjBlock *section = elf.named("Section", ".text");
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->number("Address"), 0x100);
    EXPECT_EQ(section->number("Size"), 24);
  }
}

} // namespace
