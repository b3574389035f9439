// Libraries end to end: objects made by qkasm are put into a library by qklink, listed,
// edited and extracted, and a link pulls in exactly the members it needs.
#include "../../tests/LinkerTestSupport.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Output of a shell command (the independent ELF readers).
// a defines _fa (code) and _va (data) and refers to _fb; b defines _fb; c defines _fc;
// m defines _main and refers to _fa.
const char *const sources[][2] = {
    {"a.s", "\t.section .text, text\n\t.public _fa\n\t.extern _fb\n_fa:\n\tjmp [lp]\n"
            "\t.section .data, data\n\t.public _va\n_va:\n\t.dw _fb\n"},
    {"b.s", "\t.section .text, text\n\t.public _fb\n_fb:\n\tjmp [lp]\n"},
    {"c.s", "\t.section .text, text\n\t.public _fc\n_fc:\n\tjmp [lp]\n"},
    {"m.s", "\t.section .text, text\n\t.public _main\n\t.extern _fa\n_main:\n\tjmp [lp]\n"
            "\t.section .data, data\n\t.dw _fa\n"},
    {"f.s", "\t.section .text, text\n\t.public _fb\n_fb:\n\tjmp [lp]\n"}, // _fb again
};

// Fixture for tests that run the real programs. GoogleTest builds a new fixture object and calls
// SetUp for each test, so a test may delete, rename or overwrite the objects, as several here do,
// without upsetting another. SetUp makes objects only; each test makes the libraries it needs.
class Librarian : public ::testing::Test {
protected:
  void SetUp() override {
    dir = makeTempFolder();
    for (auto &s : sources) {
      writeFile(dir + "/" + s[0], s[1]);
      // The assembler runs inside the folder, so that a.s gives a.obj where the tests look for it.
      // The single quotes keep a path with spaces in one piece.
      std::string cmd = "cd '" + dir + "' && '" + binFolder() + "/qkasm' " + s[0] + " >/dev/null 2>&1";
      // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no test runs
      // with an object missing.
      ASSERT_EQ(std::system(cmd.c_str()), 0) << s[0];
    }
  }
  // Runs the linker in the test's folder. Words go on the command line; commands, if there are
  // any, are written to s.cmd and passed with -subcommand. That file is overwritten by the next
  // call that has commands, and a call without them does not name it.
  LinkerRun run(std::vector<std::string> words, const std::string &commands = "") {
    if (!commands.empty()) {
      writeFile(dir + "/s.cmd", commands);
      words.insert(words.begin(), "-subcommand=s.cmd");
    }
    // This is inserted last and so comes first: the command line is -nologo, then
    // -subcommand=s.cmd if used, then the caller's words. LibraryListFile depends on this order,
    // because the list prints the options in the order they are read.
    words.insert(words.begin(), "-nologo");
    return runLinker(words, dir, {"TZ=UTC", "LC_ALL=C"});
  }
  std::string file(const std::string &name) { return readFile(dir + "/" + name); }
  // The folder against which run and file resolve names, so tests can use bare names such as
  // x.lib.
  std::string dir;
};

// Checks the bytes of a library with two members. A header of 20 bytes is followed by one entry of
// 20 bytes per member, then the string table, then the images. Within an entry, the words at 0, 4,
// 8 and 12 are the offset and size of the name block and the offset and size of the image.
TEST_F(Librarian, LibraryLayout) {
  LinkerRun r = run({"-output=x.lib", "-form=library"}, "input=a.obj\ninput=b.obj\n");
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string lib = file("x.lib");
  // ASSERT is used because the fixed offsets read below need at least the header and both entries,
  // and substr throws when it starts past the end.
  ASSERT_GT(lib.size(), 60u);
  // The explicit length 8 keeps the final NUL in the comparison. Byte 4 is 2 here and 1 for the
  // library made with -form=library=S at the end of this test; byte 6 is the byte order, which
  // RefusedInputs changes to 2 to get a library reported as Big.
  EXPECT_EQ(lib.substr(0, 8), std::string("TLIB\x02\x0e\x01\x00", 8));
  EXPECT_EQ(word(lib, 8), 2u);  // members
  EXPECT_EQ(word(lib, 12), 60u); // string table after two entries
  // The length must be given, since the literal starts with a NUL and would otherwise make an
  // empty string. It is 1 + 2 + 4 + 4 + 2 + 4 = 17. The _fb that a merely refers to is not in a's
  // block; the one _fb here belongs to b.
  std::string strings("\0a\0_fa\0_va\0b\0_fb\0", 17);
  EXPECT_EQ(word(lib, 16), strings.size());
  EXPECT_EQ(lib.substr(60, strings.size()), strings);
  // Offsets count from the start of the string table, whose first byte is a lone NUL, so the first
  // block starts at 1 and the second at 1 + 10 = 11.
  EXPECT_EQ(word(lib, 20), 1u);                      // name block of a
  EXPECT_EQ(word(lib, 24), 10u);                     // "a", "_fa", "_va" with their NULs
  EXPECT_EQ(word(lib, 28), 60u + strings.size());    // image of a right after the strings
  EXPECT_EQ(word(lib, 40), 11u);                     // name block of b
  // The images lie end to end with no padding: b starts where a stops, and the file ends where b
  // stops.
  EXPECT_EQ(word(lib, 48), word(lib, 28) + word(lib, 32));
  EXPECT_EQ(lib.size(), word(lib, 48) + word(lib, 52));
  // Inside the library the member defines its names weakly.
  writeFile(dir + "/cut.o", lib.substr(word(lib, 28), word(lib, 32)));
  std::string symbols = shell("llvm-readelf-14 -h -s '" + dir + "/cut.o'");
  EXPECT_NE(symbols.find("REL (Relocatable file)"), std::string::npos) << symbols;
  EXPECT_TRUE(std::regex_search(symbols, std::regex("WEAK +DEFAULT +[0-9]+ _fa"))) << symbols;
  EXPECT_TRUE(std::regex_search(symbols, std::regex("GLOBAL +DEFAULT +UND _fb"))) << symbols;

  r = run({"-output=s.lib", "-form=library=S"}, "input=a.obj\n");
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(file("s.lib")[4], 1);
}

// A member must come back as the object it was made from, although the library holds its
// definitions with weak binding.
TEST_F(Librarian, ExtractionRoundTrip) {
  ASSERT_EQ(run({"-output=x.lib", "-form=library"}, "input=a.obj\ninput=b.obj\n").rc, 0);
  LinkerRun r = run({"-output=a2.obj", "-form=object", "-extract=a"}, "library=x.lib\n");
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(file("a2.obj"), file("a.obj")); // GLOBAL again, byte for byte
  std::remove((dir + "/a.obj").c_str());
  std::remove((dir + "/b.obj").c_str());
  // Without -output the files are named after the members. The originals were deleted just before,
  // so an a.obj and b.obj found now must come from this extraction.
  r = run({"-form=object", "-extract=a,b"}, "library=x.lib\n");
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(file("a.obj"), file("a2.obj"));
  EXPECT_TRUE(exists(dir + "/b.obj"));
  r = run({"-form=object", "-extract=a,zz", "-output=one.obj"}, "library=x.lib\n");
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("E0562131:Cannot find module specified in option \"extract\" : \"zz\""),
            std::string::npos)
      << r.err;
}

TEST_F(Librarian, RewriteKeepsABackup) {
  ASSERT_EQ(run({"-output=x.lib", "-form=library"}, "input=a.obj\n").rc, 0);
  // The old contents have to be read before the second run, which writes a new x.lib under the
  // same name.
  std::string first = file("x.lib");
  LinkerRun r = run({"-output=x.lib", "-form=library"}, "input=a.obj\ninput=b.obj\n");
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("W0561200:Backed up file \"x.lib\" into \"x.lbk\""), std::string::npos)
      << r.err;
  EXPECT_EQ(file("x.lbk"), first);
  EXPECT_EQ(word(file("x.lib"), 8), 2u);
}

TEST_F(Librarian, EditsDeleteAndReplace) {
  ASSERT_EQ(run({"-output=x.lib", "-form=library"}, "input=a.obj\ninput=b.obj\ninput=c.obj\n").rc, 0);
  // A bare -list takes its name from the output, so y.lib gives y.lbp. The result goes to a new
  // library, which leaves x.lib with a, b and c for the runs that follow.
  LinkerRun r = run({"-output=y.lib", "-form=library", "-delete=b", "-list", "-show"},
                    "library=x.lib\n");
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string list = file("y.lbp");
  EXPECT_NE(list.find("NUMBER OF MODULE=2\n"), std::string::npos) << list;
  EXPECT_EQ(list.find("\nb\n"), std::string::npos) << list;
  // A replaced member keeps its place; a new one goes to the end.
  std::rename((dir + "/f.obj").c_str(), (dir + "/b.obj").c_str());
  // b.obj is now the object made from f.s, so the replacement is found by module name. From a, b,
  // c the result is a, b, c, m.
  r = run({"-output=z.lib", "-form=library", "-replace=b.obj,m.obj", "-list"}, "library=x.lib\n");
  ASSERT_EQ(r.rc, 0) << r.err;
  // The 8 skips "SYMBOL" and its two newlines, which end the heading. The expression then removes
  // the indented date lines; as -show is not given, there are no section or symbol lines and just
  // the module names remain.
  std::string names = std::regex_replace(file("z.lbp").substr(file("z.lbp").find("SYMBOL\n\n") + 8),
                                         std::regex(" +[0-9].*\n"), "");
  EXPECT_EQ(names, "a\nb\nc\nm\n");
  // Two unknown modules in one run: the error for -delete must not keep the one for -replace from
  // being reported.
  r = run({"-output=w.lib", "-form=library", "-delete=zz", "-replace=x.lib(zz)"}, "library=x.lib\n");
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("E0562131:Cannot find module specified in option \"delete\" : \"zz\""),
            std::string::npos) << r.err;
  EXPECT_NE(r.err.find("E0562131:Cannot find module specified in option \"replace\" : \"x.lib(zz)\""),
            std::string::npos) << r.err;
}

TEST_F(Librarian, RefusedInputs) {
  ASSERT_EQ(run({"-output=le.lib", "-form=library"}, "input=a.obj\n").rc, 0);
  std::string big = file("le.lib");
  // Byte 6 of the header holds the byte order. Changing it from 1 to 2 is enough to make a copy
  // that is reported as Big.
  big[6] = 2;
  writeFile(dir + "/be.lib", big);
  writeFile(dir + "/out.lib", "old");
  writeFile(dir + "/empty.cmd", "");
  mkdir((dir + "/d1").c_str(), 0700);
  mkdir((dir + "/d2").c_str(), 0700);
  mkdir((dir + "/d3").c_str(), 0700);
  // The same object in three folders: a module's name leaves out the folder and the extension, so
  // all three are called "a" and collide.
  for (const char *d : {"d1", "d2", "d3"})
    writeFile(dir + "/" + d + "/a.obj", file("a.obj"));
  // One run per case. Each expected text must occur somewhere in the error output, in no fixed
  // order. The cases with rc 0 are those that give warnings and still write the library.
  struct Case {
    const char *title, *commands;
    std::vector<std::string> words, expected;
    int rc;
  } cases[] = {
      {"no input", "", {"-subcommand=empty.cmd"}, {"F0563000:No input file"}, 1},
      {"object given as library",
       "library=a.obj\n",
       {},
       {"E0562201:Illegal library file : \"a.obj\"", "F0563000:No input file"},
       1},
      {"byte orders differ",
       "library=le.lib\nlibrary=be.lib\n",
       {},
       {"F0563111:Illegal encode type \"Big\" in \"be.lib\""},
       1},
      {"duplicate module",
       "input=d1/a.obj\ninput=d2/a.obj\n",
       {},
       {"E0562301:Duplicate module \"a\" in \"d1/a.obj\"", "E0562301:Duplicate module \"a\" in \"d2/a.obj\""},
       1},
      {"duplicate symbol",
       "input=b.obj\ninput=f.obj\n",
       {},
       {"W0561320:Duplicate symbol \"_fb\" in \"b.obj\"", "W0561320:Duplicate symbol \"_fb\" in \"f.obj\""},
       0},
      {"input twice", "input=b.obj\ninput=b.obj\n", {}, {"W0561010:Duplicate file specified in option \"input\" : \"b.obj\""}, 0},
      {"absolute file as input", "input=be.lib\n", {}, {"E0562210:Invalid input file type specified for option \"form=library\" : \"be.lib(Library)\""}, 1},
      {"binary file", "input=a.obj\nbinary=a.obj(.bin)\n", {}, {"E0562005:Option \"binary\" cannot be specified while processing \"librarian\""}, 1},
  };
  for (const Case &c : cases) {
    std::vector<std::string> words = c.words;
    words.push_back("-output=out.lib");
    words.push_back("-form=library");
    // Written anew for each case, because a case that succeeds replaces out.lib and the next one
    // would no longer find "old" in it.
    writeFile(dir + "/out.lib", "old");
    LinkerRun r = run(words, c.commands);
    // EXPECT lets the remaining cases run after a failure, and the title tells which case it was.
    EXPECT_EQ(r.rc, c.rc) << c.title << "\n" << r.err;
    for (const std::string &e : c.expected)
      EXPECT_NE(r.err.find(e), std::string::npos) << c.title << "\n" << r.err;
    // Errors of single members leave the others written.
    if (c.rc && std::string(c.title) != "duplicate module" && std::string(c.title) != "binary file")
      EXPECT_EQ(file("out.lib"), "old") << c.title; // a stopped run leaves the library alone
  }
  // The duplicate is left out; with the option the names are numbered instead.
  run({"-output=dup.lib", "-form=library"}, "input=d1/a.obj\ninput=d2/a.obj\n");
  // The word at 8 is the member count: of the two inputs named "a", one is kept.
  EXPECT_EQ(word(file("dup.lib"), 8), 1u);
  LinkerRun r = run({"-output=dup.lib", "-form=library", "-allow_duplicate_module_name"},
                    "input=d1/a.obj\ninput=d2/a.obj\ninput=d3/a.obj\n");
  EXPECT_EQ(r.rc, 0) << r.err;
  // This run writes over dup.lib and so may print the backup warning; the test therefore looks for
  // the duplicate message alone and does not demand empty error output.
  EXPECT_EQ(r.err.find("2301"), std::string::npos) << r.err;
  std::string lib = file("dup.lib");
  EXPECT_EQ(word(lib, 8), 3u);
  // The header gives the string table's offset at 12 and its size at 16. Searching for names with
  // a NUL on both sides matches whole names, so "a.1" cannot pass for "a". The first module keeps
  // its name and the later ones become a.1 and a.2.
  std::string strings = lib.substr(word(lib, 12), word(lib, 16));
  EXPECT_NE(strings.find(std::string("\0a\0", 3)), std::string::npos);
  EXPECT_NE(strings.find(std::string("\0a.1\0", 5)), std::string::npos);
  EXPECT_NE(strings.find(std::string("\0a.2\0", 5)), std::string::npos);
}

TEST_F(Librarian, LibraryListFile) {
  // The list carries the time of the run and of each member's update. Replacing them with a fixed
  // text lets the whole file be compared.
  auto mask = [](const std::string &text) {
    return std::regex_replace(text, std::regex("[0-9]{2}-[A-Z][a-z]{2}-[0-9]{4} [0-9:]{8}"),
                              "DD-Mon-YYYY hh:mm:ss");
  };
  ASSERT_EQ(run({"-output=x.lib", "-form=library", "-list", "-show"}, "input=a.obj\ninput=b.obj\n").rc, 0);
  // The options from the subcommand file come first and without a dash, as written there, followed
  // by those of the command line. Neither -nologo nor -subcommand itself is listed.
  EXPECT_EQ(mask(file("x.lbp")),
            "Corvane Optimizing Linker (V3.05.00 )             DD-Mon-YYYY hh:mm:ss\n"
            "\n*** Options ***\n\ninput=a.obj\ninput=b.obj\n-output=x.lib\n"
            "-form=library\n-list\n-show\n"
            "\n*** Error information ***\n\n"
            "\n*** Library Information ***\n\n"
            "LIBRARY NAME=x.lib\nCPU=QK500\nENDIAN=Little\nATTRIBUTE=user\nNUMBER OF MODULE=2\n\n"
            "*** Library List ***\n\nMODULE    LAST UPDATE\n  SECTION\n    SYMBOL\n\n"
            "a\n          DD-Mon-YYYY hh:mm:ss\n  .text\n    _fa\n  .data\n    _va\n"
            "b\n          DD-Mon-YYYY hh:mm:ss\n  .text\n    _fb\n");
  ASSERT_EQ(run({"-output=x.lib", "-form=library", "-list=sym.lbp", "-show=symbol"}, "input=a.obj\n").rc, 0);
  // With the section lines left out, _fa and _va stand on adjoining lines although they lie in
  // different sections.
  EXPECT_NE(file("sym.lbp").find("\n    _fa\n    _va\n"), std::string::npos) << file("sym.lbp");
  EXPECT_EQ(file("sym.lbp").find("  .text"), std::string::npos);
  ASSERT_EQ(run({"-output=x.lib", "-form=library", "-list=sec.lbp", "-show=section"}, "input=a.obj\n").rc, 0);
  EXPECT_NE(file("sec.lbp").find("\n  .text\n  .data\n"), std::string::npos) << file("sec.lbp");
  EXPECT_EQ(file("sec.lbp").find("_fa"), std::string::npos);
  // An extraction lists only the header, the options and the messages.
  ASSERT_EQ(run({"-form=library", "-extract=a", "-output=e.lib", "-list"}, "library=x.lib\n").rc, 0);
  // The list is named after the output here too: e.lib gives e.lbp.
  std::string extract = file("e.lbp");
  EXPECT_NE(extract.find("*** Error information ***"), std::string::npos) << extract;
  EXPECT_EQ(extract.find("Library Information"), std::string::npos) << extract;
}

// investigate LB=1 prints every member after the run: names, CPU, the symbol string
// table, the name block with each string's hash and the hash's buckets.
TEST_F(Librarian, MemberDumpOfTheLibrarian) {
  LinkerRun r = run({"-output=x.lib", "-form=library", "-investigate=LB=1"},
                    "input=a.obj\ninput=b.obj\n");
  ASSERT_EQ(r.rc, 0) << r.err;
  // The symbol string table as an independent reader sees it.
  std::istringstream strtab(shell("llvm-readelf-14 -S -W '" + dir +
                                  "/a.obj' | sed -n 's/.*\\] \\.strtab *STRTAB *[0-9a-f]* //p'"));
  // The sed command cuts the line up to and including the address, so the next two words are the
  // offset and size of .strtab.
  std::string offset, size;
  strtab >> offset >> size;
  // The expected text puts "0x00" before these digits to make a number of eight digits, which is
  // right only if the reader prints six.
  ASSERT_EQ(offset.size(), 6u) << offset;
  // The string offsets count within the member's own name block: "a" and its NUL take 2 bytes, so
  // _fa is at 2, and _fa takes 4 more, so _va is at 6. The module name is in the string table but
  // has no entry in the hash table. Both members come from inputs, hence the empty library name.
  std::string expected =
      "\nLBEditLibrary : LBMonoModule list count = 2\n ==========\n"
      " LBMonoModule : Library Name = \"\" Object File Name = \"a.obj\" Module Name = \"a\"\n"
      "   cpu kind = 0x0e\n"
      "   string table offset = 0x00" + offset + " , size = 0x00" + size + "\n"
      "   Module Type : Elf  string table -----\n"
      "   0x0000 : hash value = 0x000000c2 \"a\"\n"
      "   0x0002 : hash value = 0x000000be \"_fa\"\n"
      "   0x0006 : hash value = 0x000000fe \"_va\"\n"
      "  hash table -----\n"
      "   hash value = 0x00be\n    string index = 0x00000002 : \"_fa\"\n"
      "   hash value = 0x00fe\n    string index = 0x00000006 : \"_va\"\n"
      " ==========\n LBMonoModule : Library Name = \"\" Object File Name = \"b.obj\" Module Name = \"b\"\n";
  // Position 0 means the dump must open the standard output. The text stops after b's heading, so
  // the rest of b's block is not compared.
  EXPECT_EQ(r.out.find(expected), 0u) << r.out;

  // A library's members name the library; without the key nothing is printed.
  r = run({"-form=library", "-output=y.lib", "-investigate=LB=1"}, "library=x.lib\n");
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.out.find(" LBMonoModule : Library Name = \"x.lib\" Object File Name = \"\" Module Name = \"b\"\n"),
            std::string::npos)
      << r.out;
  r = run({"-form=library", "-output=y.lib"}, "library=x.lib\n");
  EXPECT_EQ(r.out.find("LBMonoModule"), std::string::npos) << r.out;
}

TEST_F(Librarian, LinkPullsInOnlyNeededMembers) {
  ASSERT_EQ(run({"-output=x.lib", "-form=library"}, "input=a.obj\ninput=b.obj\ninput=c.obj\n").rc, 0);
  // m.obj is the sole input; whatever else is in t.abs was taken from the library.
  LinkerRun r = run({"-output=t.abs", "-start=.text,.data/1000"}, "input=m.obj\nlibrary=x.lib\n");
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string symbols = shell("llvm-readelf-14 -s '" + dir + "/t.abs'");
  // m needs a (for _fa), a needs b (for _fb); nothing needs c.
  EXPECT_TRUE(std::regex_search(symbols, std::regex("GLOBAL +DEFAULT +[0-9]+ _fa"))) << symbols;
  EXPECT_NE(symbols.find(" _fb\n"), std::string::npos) << symbols;
  EXPECT_EQ(symbols.find("_fc"), std::string::npos) << symbols;
  // A member named in the input is loaded whether needed or not.
  r = run({"-output=u.abs", "-start=.text,.data/1000"}, "input=m.obj\ninput=x.lib(c)\nlibrary=x.lib\n");
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(shell("llvm-readelf-14 -s '" + dir + "/u.abs'").find(" _fc\n"), std::string::npos);
  // The library search comes from the environment too.
  r = runLinker({"-nologo", "-input=m.obj", "-output=v.abs", "-start=.text,.data/1000"}, dir,
                {"TLNK_LIBRARY2=x.lib"});
  // Called through runLinker because run passes a fixed environment. No -library is given, so _fa
  // and _fb can be resolved only if the variable is read.
  EXPECT_EQ(r.rc, 0) << r.err;
  // Without the member that defines _fb the name stays undefined.
  ASSERT_EQ(run({"-output=y.lib", "-form=library"}, "input=a.obj\n").rc, 0);
  r = run({"-output=w.abs"}, "input=m.obj\nlibrary=y.lib\n");
  EXPECT_EQ(r.rc, 1);
  // The reference comes from a member that was itself pulled in, so the message names it as
  // library(member).
  EXPECT_NE(r.err.find("E0562310:Undefined external symbol \"_fb\" referenced in \"y.lib(a)\""),
            std::string::npos)
      << r.err;
  // A library cut short is refused with a numbered message, by the link and the librarian.
  writeFile(dir + "/cut.lib", file("x.lib").substr(0, 30));
  // 30 bytes hold the 20-byte header and half of the first member's entry, so the header is whole
  // but the entries it counts are not.
  r = run({"-output=w.abs"}, "input=m.obj\nlibrary=cut.lib\n");
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("E0562201:Illegal library file : \"cut.lib\""), std::string::npos) << r.err;
  r = run({"-output=w.lib", "-form=library"}, "library=cut.lib\n");
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("E0562201:Illegal library file : \"cut.lib\""), std::string::npos) << r.err;
  r = run({"-output=w.abs"}, "input=x.lib(zz)\n");
  EXPECT_NE(r.err.find("E0562131:Cannot find module specified in option \"input\" : \"x.lib(zz)\""),
            std::string::npos)
      << r.err;
}

// A name two libraries define: a user library is searched before a system library, and
// each definition is reported.
TEST_F(Librarian, UserLibrariesBeforeSystemOnes) {
  ASSERT_EQ(run({"-output=sys.lib", "-form=library=S"}, "input=b.obj\n").rc, 0);
  ASSERT_EQ(run({"-output=user.lib", "-form=library"}, "input=f.obj\n").rc, 0);
  // sys.lib is named first on purpose: if the order of the options decided, its member b would be
  // taken.
  LinkerRun r = run({"-output=t.abs", "-start=.text,.data/1000", "-list", "-show=symbol"},
                    "input=a.obj\nlibrary=sys.lib\nlibrary=user.lib\n");
  // The duplicates are reported as warnings, so the link still succeeds.
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("W0561320:Duplicate symbol \"_fb\" in \"sys.lib(b)\""), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("W0561320:Duplicate symbol \"_fb\" in \"user.lib(f)\""), std::string::npos)
      << r.err;
  std::string list = file("t.map");
  // The list names the file of each module linked; f shows that _fb came from user.lib, and the
  // absence of b that the system library's member stayed out.
  EXPECT_NE(list.find("\nFILE=f\n"), std::string::npos) << list;
  EXPECT_EQ(list.find("\nFILE=b\n"), std::string::npos) << list;
}

} // namespace
