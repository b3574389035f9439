// QK500 update blocks of an absolute update (-update_function with the -kwxb_* options):
// the old image's block that holds an updated function is copied into the replace
// section with a jump to the new code over the function's entry; the conversion table and
// its entry word are read back from the written file with llvm-readobj-14.
#include "LinkerTestSupport.h"
#include "ReadobjSupport.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// _f and _g: 8 bytes each (four "jmp [lp]"); _t: 4 bytes.
const char *const updateBlocksOldSource =
    "\t.public _start\n\t.public _f\n\t.public _g\n\t.public _t\n\t.text\n_start:\n"
    "\tjarl _f, lp\n\tbr _start\n_f:\n\tjmp [lp]\n\tjmp [lp]\n\tjmp [lp]\n\tjmp [lp]\n"
    "_g:\n\tjmp [lp]\n\tjmp [lp]\n\tjmp [lp]\n\tjmp [lp]\n_t:\n\tjmp [lp]\n\tjmp [lp]\n"
    "\t.type _f, 8\n\t.type _g, 8\n\t.type _t, 4\n";

class UpdateBlocks : public ::testing::Test {
protected:
  void SetUp() override {
    dir = makeTempFolder();
    assemble("old.s", updateBlocksOldSource);
  }
  void assemble(const std::string &name, const std::string &source) {
    writeFile(dir + "/" + name, source);
    std::string cmd = "cd '" + dir + "' && '" + binFolder() + "/qkasm' " + name + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << name;
  }
  LinkerRun link(std::vector<std::string> words) {
    words.insert(words.begin(), "-nologo");
    return runLinker(words, dir);
  }
  void linkOld(const std::string &textAddress) {
    LinkerRun r = link({"-input=old.obj", "-output=old.abs", "-start=.text/" + textAddress});
    ASSERT_EQ(r.rc, 0) << r.err;
  }
  // The update with the blocks placed at 200000; the new code defines each named
  // function (two bytes each, in the order given, 6 bytes of code at least).
  LinkerRun update(const std::string &functions, std::vector<std::string> extra = {},
                   std::vector<std::string> names = {}) {
    if (names.empty())
      names = {functions.substr(0, functions.find('('))};
    std::string source = "\t.text\n";
    for (const std::string &name : names)
      source += "\t.public " + name + "\n" + name + ":\n\tjmp [lp]\n";
    for (size_t i = names.size(); i < 3; ++i)
      source += "\tjmp [lp]\n";
    assemble("new.s", source);
    std::vector<std::string> words{"-input=new.obj",
                                   "-form=abs_update",
                                   "-original_abs=old.abs",
                                   "-output=u.abs",
                                   "-update_function=" + functions,
                                   "-kwxb_block_size=2000",
                                   "-kwxb_replace_section=.ota_copy",
                                   "-kwxb_table_section=.ota_table",
                                   "-kwxb_table_entry_section=.ota_entry",
                                   "-start=.ota_copy,.ota_table,.ota_entry/200000",
                                   "-nomessage=1120"};
    words.insert(words.end(), extra.begin(), extra.end());
    return link(words);
  }
  // The bytes of a section of the written file (the first of that name).
  std::string section(const std::string &file, const std::string &name, long long *address) {
    Readobj elf = readobj(dir + "/" + file);
    const ReadobjBlock *s = elf.named("Section", name);
    if (!s)
      return "";
    *address = s->number("Address");
    return readFile(dir + "/" + file).substr(s->number("Offset"), s->number("Size"));
  }
  std::string dir;
};

// The R_TQ40_PC32 field of a jump at `place` to `target`.
std::string updateBlocksJump(uint32_t place, uint32_t target) {
  uint32_t x = target - place;
  uint32_t placed = ((x & 0xFFFE) << 16) | (x >> 16);
  std::string bytes("\x02\xE0", 2);
  for (uint32_t b : {placed >> 16, placed >> 24, placed, placed >> 8})
    bytes += static_cast<char>(b & 0xFF);
  return bytes;
}

std::string updateBlocksWords(std::vector<uint32_t> words) {
  std::string bytes;
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i)
      bytes += static_cast<char>((w >> (8 * i)) & 0xFF);
  return bytes;
}

// _f at 0x12346 and _g at 0x1234E share the block 0x12000-0x13FFF: one copy with two
// jumps, one table entry; the new code placed behind the old .text in the same block is
// copied in with its relocated bytes.
TEST_F(UpdateBlocks, OneBlockHoldsTheCopyAndAJumpPerFunction) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 not installed";
  linkOld("12340");
  LinkerRun r = update("_f,_g", {}, {"_f", "_g"});
  ASSERT_EQ(r.rc, 0) << r.err;
  long long copyAt = 0, tableAt = 0, entryAt = 0, oldAt = 0;
  std::string copy = section("u.abs", ".ota_copy", &copyAt);
  std::string table = section("u.abs", ".ota_table", &tableAt);
  std::string entry = section("u.abs", ".ota_entry", &entryAt);
  std::string old = section("old.abs", ".text", &oldAt);
  ASSERT_EQ(copyAt, 0x200000);
  ASSERT_EQ(copy.size(), 0x2000u);
  EXPECT_EQ(table, updateBlocksWords({0x12000, 0x200000, 0xFFFFFFFF, 0xFFFFFFFF}));
  EXPECT_EQ(entry, updateBlocksWords({static_cast<uint32_t>(tableAt)}));
  // Nothing covers the block before the old .text.
  EXPECT_EQ(copy.substr(0, 0x340), std::string(0x340, '\0'));
  // _start as it was, then the two jumps, each followed by the rest of the old function.
  EXPECT_EQ(copy.substr(0x340, 6), old.substr(0, 6));
  EXPECT_EQ(copy.substr(0x346, 6), updateBlocksJump(0x200346, 0x1235A));
  EXPECT_EQ(copy.substr(0x34C, 2), old.substr(0xC, 2));
  EXPECT_EQ(copy.substr(0x34E, 6), updateBlocksJump(0x20034E, 0x1235C));
  EXPECT_EQ(copy.substr(0x354, 6), old.substr(0x14, 6));
  // The new .text (0x1235A-0x1235F) lies in the block too.
  EXPECT_EQ(copy.substr(0x35A, 6), std::string("\x7f\x00\x7f\x00\x7f\x00", 6));
  EXPECT_EQ(copy.substr(0x360), std::string(0x2000 - 0x360, '\0'));
  // The update file carries the generated sections.
  long long u = 0;
  EXPECT_EQ(section("u.absu", ".ota_table", &u), table);
  EXPECT_EQ(readelfWarnings(dir + "/u.abs"), "");
}

// A function whose six jump bytes run past its block's end: that block and the next are
// copied, the next one without a jump of its own.
TEST_F(UpdateBlocks, AJumpAcrossTheBlockEndCopiesTheNextBlockToo) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 not installed";
  linkOld("13ff6"); // _f at 0x13FFC
  LinkerRun r = update("_f");
  ASSERT_EQ(r.rc, 0) << r.err;
  long long copyAt = 0, tableAt = 0, oldAt = 0;
  std::string copy = section("u.abs", ".ota_copy", &copyAt);
  std::string table = section("u.abs", ".ota_table", &tableAt);
  std::string old = section("old.abs", ".text", &oldAt);
  ASSERT_EQ(copy.size(), 0x4000u);
  EXPECT_EQ(table, updateBlocksWords({0x12000, 0x200000, 0x14000, 0x202000, 0xFFFFFFFF,
                                      0xFFFFFFFF}));
  // The new _f follows the old .text (0x13FF6 + 0x1A).
  EXPECT_EQ(copy.substr(0x1FFC, 6), updateBlocksJump(0x201FFC, 0x14010));
  EXPECT_EQ(copy.substr(0x1FF6, 6), old.substr(0, 6));
  EXPECT_EQ(copy.substr(0x2002, 0xE), old.substr(0xC, 0xE));
  EXPECT_EQ(copy.substr(0x2010, 6), std::string("\x7f\x00\x7f\x00\x7f\x00", 6));
}

// Refused updates: each message, and no file.
TEST_F(UpdateBlocks, RefusedOptionsAndShortFunctionsStopTheUpdate) {
  linkOld("12340");
  const struct {
    std::string functions;
    std::vector<std::string> extra;
    const char *message;
  } cases[] = {
      {"_t", {}, "E0562356:JMP instruction cannot be placed on the \"_t\"."},
      {"_f", {"-kwxb_block_size=3000"},
       "E0562011:Invalid parameter specified in option \"kwxb_block_size\" : \"3000\""},
      {"_f(.nosuch)", {},
       "E0562132:Cannot find \".nosuch\" specified in option \"update_function\""},
  };
  for (const auto &c : cases) {
    LinkerRun r = update(c.functions, c.extra);
    EXPECT_EQ(r.rc, 1) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.message << "\n" << r.err;
    EXPECT_FALSE(exists(dir + "/u.abs")) << c.message;
  }
  // Every -kwxb_* option is needed.
  assemble("new.s", "\t.public _f\n\t.text\n_f:\n\tjmp [lp]\n");
  LinkerRun bare = link({"-input=new.obj", "-form=abs_update", "-original_abs=old.abs",
                         "-output=u.abs", "-update_function=_f", "-kwxb_block_size=2000"});
  EXPECT_EQ(bare.rc, 1);
  for (const char *option :
       {"kwxb_replace_section", "kwxb_table_section", "kwxb_table_entry_section"})
    EXPECT_NE(bare.err.find(std::string("E0562006:Option \"update_function\" is ineffective "
                                        "without option \"") +
                            option + "\""),
              std::string::npos)
        << bare.err;
  EXPECT_FALSE(exists(dir + "/u.abs"));
}

// A base moves the function's address: _f(8) is taken at 0x1234E, _g's place.
TEST_F(UpdateBlocks, ABaseMovesTheJump) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 not installed";
  linkOld("12340");
  LinkerRun r = update("_f(8)");
  ASSERT_EQ(r.rc, 0) << r.err;
  long long copyAt = 0;
  std::string copy = section("u.abs", ".ota_copy", &copyAt);
  ASSERT_EQ(copy.size(), 0x2000u);
  EXPECT_EQ(copy.substr(0x34E, 6), updateBlocksJump(0x20034E, 0x1235A));
  EXPECT_EQ(copy.substr(0x346, 2), std::string("\x7f\x00", 2));
}

} // namespace
