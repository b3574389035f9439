// The symbol address definition file (-fsymbol) end to end: the file beside the output for
// each family, read back by the assembler (qkasm) as source, and its messages.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"

#include <regex>
#include <string>
#include <vector>

namespace {

// a.o: _f (.text+0), _g (.text+4), a local _l, _x (.data), a reference to _u;
// b.o: _u (.text+2) and a reference to _f.
void fsyObjects(const std::string &dir, uint16_t machine, const std::string &longName = "") {
  // Both objects get the same two sections, so `second` decides just the symbols. _g is entered
  // before _f, which lets the tests see that the listing follows the addresses and not the symbol
  // table. _l is bound local and must not turn up in the listing.
  auto make = [machine](bool second, const std::string &extra) {
    ElfBuilder b;
    b.machine = machine;
    // The flag word of the ELF header goes with the machine; 173 takes the 0 at the end.
    b.flags = machine == 36 ? 0xF0100000 : machine == 197 ? 0x100 : 0;
    uint32_t t = b.text(".text", 8);
    uint32_t d = b.add(".data", 1, 3, "abcd", 4);
    b.addSectionSymbols();
    if (!second) {
      b.sym("_l", 0, 2, static_cast<uint16_t>(t), 2);
      b.sym("_g", 1, 2, static_cast<uint16_t>(t), 4);
      b.sym("_f", 1, 2, static_cast<uint16_t>(t), 0);
      b.sym("_x", 1, 1, static_cast<uint16_t>(d), 0, 4);
      // Section index 0 makes this a reference. The objects need each other, _u here and _f in
      // b.o, so a link that lost either definition would end with an undefined symbol.
      b.sym("_u", 1, 0, 0);
      if (!extra.empty())
        b.sym(extra, 1, 2, static_cast<uint16_t>(t), 6);
    } else {
      b.sym("_u", 1, 2, static_cast<uint16_t>(t), 2);
      b.sym("_f", 1, 0, 0);
    }
    return b.bytes();
  };
  writeFile(dir + "/a.o", make(false, longName));
  writeFile(dir + "/b.o", make(true, ""));
}

// The file without its date line, which must have the generator's form.
std::string fsyBody(const std::string &text) {
  // Without a newline find() gives npos: the whole text is then tested as the date line and the
  // body is empty. EXPECT is used since ASSERT needs a void function, so a bad date line is
  // reported and the body is compared all the same.
  size_t eol = text.find('\n');
  std::string first = text.substr(0, eol);
  EXPECT_TRUE(std::regex_match(
      first, std::regex(";CORVANE OPTIMIZING LINKER GENERATED FILE [0-9]{4}\\.[0-9]{2}\\.[0-9]{2}")))
      << first;
  return eol == std::string::npos ? "" : text.substr(eol + 1);
}

TEST(FsymbolFile, EachFamilyWritesItsOwnForm) {
  // Both .text pieces have 8 bytes, so from 0x1000 on b.o's piece begins at 0x1008 and _u, 2 bytes
  // into it, is 0x100a; .data follows at 0x1010. The forms differ in the directive, in a closing
  // .end and in the number: 0x1000 has no padding for machine 36, nine digits and an h for 173,
  // eight digits after 0x for 197.
  struct {
    const char *title;
    uint16_t machine;
    std::string body;
  } cases[] = {
      {"QK500", 36,
       ";fsymbol = .text, .nosuch, .data\n\n"
       ";SECTION NAME = .text\n"
       " .public _f\n_f .equ 0x1000\n"
       " .public _g\n_g .equ 0x1004\n"
       " .public _u\n_u .equ 0x100a\n"
       ";SECTION NAME = .nosuch\n"
       ";SECTION NAME = .data\n"
       " .public _x\n_x .equ 0x1010\n"},
      {"VT", 173,
       ";fsymbol = .text, .nosuch, .data\n\n"
       ";SECTION NAME = .text\n"
       " .glb _f\n_f .equ 000001000h\n"
       " .glb _g\n_g .equ 000001004h\n"
       " .glb _u\n_u .equ 00000100ah\n"
       ";SECTION NAME = .nosuch\n"
       ";SECTION NAME = .data\n"
       " .glb _x\n_x .equ 000001010h\n"
       " .end\n"},
      {"ZM16", 197,
       ";fsymbol = .text, .nosuch, .data\n\n"
       ";SECTION NAME = .text\n"
       " .public _f\n_f .equ 0x00001000\n"
       " .public _g\n_g .equ 0x00001004\n"
       " .public _u\n_u .equ 0x0000100a\n"
       ";SECTION NAME = .nosuch\n"
       ";SECTION NAME = .data\n"
       " .public _x\n_x .equ 0x00001010\n"},
  };
  for (auto &c : cases) {
    std::string dir = makeTempFolder();
    fsyObjects(dir, c.machine);
    // The two -fsymbol options add up to one list in the order given. The unknown section costs a
    // warning but not the link, and it still gets its heading, with nothing below it.
    LinkerRun r = runLinker({"-nologo", "-input=a.o,b.o", "-output=p.abs",
                             "-start=.text,.data/1000", "-fsymbol=.text,.nosuch", "-fsymbol=.data"},
                            dir);
    ASSERT_EQ(r.rc, 0) << c.title << "\n" << r.err;
    EXPECT_NE(r.err.find("W0561100:Cannot find \".nosuch\" specified in option \"fsymbol\"\n"),
              std::string::npos)
        << c.title << "\n" << r.err;
    // The listing takes its name from -output, with .fsy in place of .abs.
    EXPECT_EQ(fsyBody(readFile(dir + "/p.fsy")), c.body) << c.title;
    EXPECT_TRUE(exists(dir + "/p.abs")) << c.title;
  }
}

// The assembler takes the QK500 file as source: every symbol an absolute global.
TEST(FsymbolFile, TheAssemblerReadsTheFile) {
  std::string dir = makeTempFolder();
  fsyObjects(dir, 36);
  ASSERT_EQ(runLinker({"-nologo", "-input=a.o,b.o", "-output=p.abs", "-start=.text,.data/1000",
                       "-fsymbol=.text,.data"},
                      dir)
                .rc,
            0);
  // The && keeps readelf from running after a failed assembly; the rows are then not found and
  // each expectation prints what the commands wrote.
  std::string out = shellWithErrors("cd " + dir + " && " + binFolder() +
                                    "/qkasm p.fsy -op.o && llvm-readelf-14 -s p.o");
  // A symbol made by .equ has neither type nor size, hence NOTYPE and 0. The rows leave out the
  // symbol number, so the order in the table does not matter.
  for (const char *row : {"00001000     0 NOTYPE  GLOBAL DEFAULT   ABS _f",
                          "00001004     0 NOTYPE  GLOBAL DEFAULT   ABS _g",
                          "0000100a     0 NOTYPE  GLOBAL DEFAULT   ABS _u",
                          "00001010     0 NOTYPE  GLOBAL DEFAULT   ABS _x"})
    EXPECT_NE(out.find(row), std::string::npos) << row << "\n" << out;
}

TEST(FsymbolFile, Messages) {
  // The underscore counts too: 1 + 32744 = 32745 characters.
  std::string longName = "_" + std::string(32744, 'n'); // one character past the limit
  struct {
    const char *title;
    uint16_t machine;
    std::vector<std::string> words;
    int rc;
    std::string message;
    // Whether p.fsy is in the folder after the link. A warning about empty sections keeps it, an
    // error does not.
    bool file;
  } cases[] = {
      {"no listed section has a symbol", 36, {"-fsymbol=.nosuch", "-output=p.abs"}, 0,
       "W0561150:Sections in \"fsymbol\" option have no symbol", true},
      // A failed link leaves none of its files, this one neither.
      {"a name too long is left out and fails the link", 36,
       {"-fsymbol=.text", "-output=p.abs"}, 1,
       "E0562340:Symbol name \"a.o\"-\".text\"-\"_nnnnnnnnnnnnnnnnnnn...\" is too long", false},
      {"ZM16 names have no limit", 197, {"-fsymbol=.text", "-output=p.abs"}, 0, "", true},
      {"a folder that is not there", 36, {"-fsymbol=.text", "-output=none/p.abs"}, 1,
       "F0563300:Cannot open file : \"none/p.fsy\"", false},
  };
  for (auto &c : cases) {
    std::string dir = makeTempFolder();
    // The title decides which objects are built: without "long" or "limit" in it a case links the
    // short names only, so rewording a title can change what it tests.
    bool longOne = std::string(c.title).find("long") != std::string::npos ||
                   std::string(c.title).find("limit") != std::string::npos;
    fsyObjects(dir, c.machine, longOne ? longName : "");
    std::vector<std::string> args{"-nologo", "-input=a.o,b.o", "-start=.text,.data/1000"};
    // -output is among the words of the case, since the last one names another folder.
    args.insert(args.end(), c.words.begin(), c.words.end());
    LinkerRun r = runLinker(args, dir);
    EXPECT_EQ(r.rc, c.rc) << c.title << "\n" << r.err;
    // An empty message means that no text is looked for, not that the link must be silent.
    if (!c.message.empty())
      EXPECT_NE(r.err.find(c.message + "\n"), std::string::npos) << c.title << "\n" << r.err;
    std::string file = readFile(dir + "/p.fsy");
    EXPECT_EQ(exists(dir + "/p.fsy"), c.file) << c.title;
    if (longOne && c.machine == 197)
      EXPECT_NE(file.find(" .public " + longName + "\n"), std::string::npos) << c.title;
    else if (longOne)
      EXPECT_EQ(file.find(longName), std::string::npos) << c.title;
    // The absolute file must be gone as well, even where the error came from the listing.
    if (c.rc)
      EXPECT_FALSE(exists(dir + "/p.abs")) << c.title;
  }
}

} // namespace
