// The PIC jump-entry file (-jump_entries_for_pic) end to end: its text, the order and form
// of the addresses, and the sections it refuses.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"

#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

// Code sections .text (_f at 0, _g at 4) and .t2 (_k at 0, _h at 2), data .data (_x);
// b.o refers to _k.
void jmpObjects(const std::string &dir) {
  // _g is entered before _f and _k before _h, so neither symbol table order nor names alone give
  // the order the tests expect; addresses do.
  ElfBuilder a;
  uint32_t t = a.text(".text", 8);
  uint32_t t2 = a.text(".t2", 4);
  uint32_t d = a.add(".data", 1, 3, "abcd", 4);
  a.addSectionSymbols();
  a.sym("_g", 1, 2, static_cast<uint16_t>(t), 4);
  a.sym("_f", 1, 2, static_cast<uint16_t>(t), 0);
  a.sym("_k", 1, 2, static_cast<uint16_t>(t2), 0);
  a.sym("_h", 1, 2, static_cast<uint16_t>(t2), 2);
  a.sym("_x", 1, 1, static_cast<uint16_t>(d), 0, 4);
  writeFile(dir + "/a.o", a.bytes());
  ElfBuilder b;
  // These 4 bytes join the output's .text behind the 8 of a.o and so move whatever is placed after
  // it.
  b.text(".text", 4);
  b.addSectionSymbols();
  b.sym("_k", 1, 0, 0);
  writeFile(dir + "/b.o", b.bytes());
}

// The address comes ready for the assembler source, with its leading 0 where the first digit is a
// letter; only the H is added here.
std::string jmpEntry(const std::string &name, const std::string &address) {
  return name + ":\n    MOV.L       #" + address + "H,R14\n    JMP         R14\n";
}

TEST(JumpEntryFile, EntriesByAddress) {
  // In the second case .text starts at 9FFFFFF8 and has 8 + 4 bytes, so .t2 begins at A0000004.
  // That puts _f and _g below A0000000 with eight digits, and _k and _h above it with nine. The
  // pattern .t* selects both code sections. In the third, the refused and the unknown name cost
  // warnings while .t2 is still written.
  struct {
    const char *title;
    std::vector<std::string> words;
    std::string body;
    std::string warning;
  } cases[] = {
      {"the example's addresses",
       {"-start=.text,.data/1000,.t2/FFF80000", "-jump_entries_for_pic=.text,.t2"},
       ".glb _f\n.glb _g\n.glb _k\n.glb _h\n\n    .SECTION    P,CODE\n" +
           jmpEntry("_f", "00001000") + jmpEntry("_g", "00001004") +
           jmpEntry("_k", "0fff80000") + jmpEntry("_h", "0fff80002") + "\n    .END\n",
       ""},
      {"nine digits from 0xA0000000 on; by address, not by name",
       {"-start=.text,.t2/9FFFFFF8,.data/1000", "-jump_entries_for_pic=.t*"},
       ".glb _f\n.glb _g\n.glb _k\n.glb _h\n\n    .SECTION    P,CODE\n" +
           jmpEntry("_f", "9ffffff8") + jmpEntry("_g", "9ffffffc") +
           jmpEntry("_k", "0a0000004") + jmpEntry("_h", "0a0000006") + "\n    .END\n",
       ""},
      {"a data section is refused, a name without section reported",
       {"-start=.text,.data/1000,.t2/2000", "-jump_entries_for_pic=.data,.t2,.none"},
       ".glb _k\n.glb _h\n\n    .SECTION    P,CODE\n" + jmpEntry("_k", "00002000") +
           jmpEntry("_h", "00002002") + "\n    .END\n",
       "W0561100:Cannot find \".none\" specified in option \"jump_entries_for_pic\"\n"
       "W0561104:Invalid section specified in option \"jump_entries_for_pic\" : \".data\"\n"},
  };
  for (auto &c : cases) {
    std::string dir = makeTempFolder();
    jmpObjects(dir);
    std::vector<std::string> args{"-nologo", "-input=a.o,b.o", "-output=p.abs"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    LinkerRun r = runLinker(args, dir);
    ASSERT_EQ(r.rc, 0) << c.title << "\n" << r.err;
    std::string text = readFile(dir + "/p.jmp");
    // The date line ends at the first blank line. Without one the test must stop, because npos + 2
    // wraps to 1 and the comparison below would run on the wrong part of the text.
    size_t eol = text.find("\n\n");
    ASSERT_NE(eol, std::string::npos) << c.title;
    // The whole first part has to match, so a second line before the blank one fails here.
    EXPECT_TRUE(std::regex_match(text.substr(0, eol),
                                 std::regex(";CORVANE OPTIMIZING LINKER GENERATED FILE "
                                            "[0-9]{4}\\.[0-9]{2}\\.[0-9]{2}")))
        << text.substr(0, eol);
    EXPECT_EQ(text.substr(eol + 2), c.body) << c.title;
    // The two warnings of the last case are one string: they must follow each other directly, the
    // unknown name first although .data stands before it in the option.
    if (!c.warning.empty())
      EXPECT_NE(r.err.find(c.warning), std::string::npos) << c.title << "\n" << r.err;
  }
}

// Nothing to write fails the link: no jump-entry file and no output.
TEST(JumpEntryFile, NoCodeSectionFailsTheLink) {
  std::string dir = makeTempFolder();
  jmpObjects(dir);
  // .data is the one section asked for and holds no code. Its refusal leaves no entry to write.
  LinkerRun r = runLinker({"-nologo", "-input=a.o,b.o", "-output=p.abs",
                           "-start=.text,.data,.t2/1000", "-jump_entries_for_pic=.data"},
                          dir);
  // Both messages carry the W of a warning, yet the link returns 1; the -fsymbol option treats the
  // same situation as a success.
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("W0561104:Invalid section specified in option \"jump_entries_for_pic\" : "
                       "\".data\"\nW0561150:Sections in \"jump_entries_for_pic\" option have no "
                       "symbol\n"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(exists(dir + "/p.jmp"));
  EXPECT_FALSE(exists(dir + "/p.abs"));
}

} // namespace
