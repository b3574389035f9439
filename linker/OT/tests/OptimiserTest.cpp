// The optimiser's set-up on objects that carry the compiler's optimisation information:
// the information is read and checked, the stack information file written, and with no
// pass the image is the one a link without optimisation gives.
#include "IopFixture.h"

#include "../../tests/LinkerTestSupport.h"

#include <gtest/gtest.h>

#include "usagedata/LinkerData.pb.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <ctime>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>

namespace {

// Folds the four bytes from the highest down, so the bytes 10 00 00 00 give 0x10. The cast to
// uint8_t keeps a byte of 0x80 or more from sign-extending over the others. Nothing here checks
// that at + 4 lies inside the string, so callers assert the file's size first or rely on offsets
// the file itself gives.
uint32_t optLe4(const std::string &s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<uint8_t>(s[at + i]);
  return v;
}
// Same order as optLe4 for the two-byte attribute fields: the bytes 80 03 give 0x0380. Both casts
// are needed, since a signed char would spread its sign bit into the upper half of the result.
uint32_t optLe2(const std::string &s, size_t at) {
  return static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8);
}

// The function table of a stack information file and its names.
struct OptSniFunctions {
  // The whole file is kept, because the offsets in it count from its first byte and name() reads
  // straight out of this copy.
  std::string sni;
  // All three stay 0 when the file is missing or too short. A real function table cannot start at
  // 0, where the header lies, so the tests assert start != 0 before they read any record.
  uint32_t start = 0, size = 0, strings = 0;
  // Finds the two blocks through the directory instead of assuming their place, as the blocks in
  // front of them grow with the number of units, functions and calls.
  explicit OptSniFunctions(std::string file) : sni(std::move(file)) {
    // 36 bytes of header and time stamp plus six directory entries of 12 bytes make 108, the least
    // a complete file can have. Anything shorter would make the directory reads below run outside
    // the string.
    if (sni.size() < 36u + 6 * 12)
      return;
    // The directory lies behind the blocks; its offset is the word at byte 8 of the header.
    uint32_t directory = optLe4(sni, 8);
    // Entries take 12 bytes, with the block's offset at +4 and its size at +8. Entry 2, at 2 * 12
    // = 24, is the function block (id 0x50).
    start = optLe4(sni, directory + 24 + 4);
    size = optLe4(sni, directory + 24 + 8);
    // Entry 5, at 5 * 12 = 60, is the block of names (id 1).
    strings = optLe4(sni, directory + 60 + 4);
  }
  // Name fields hold an offset into the names block, not into the file. The text runs to its NUL,
  // which the conversion from a C string finds by itself.
  std::string name(uint32_t index) const { return std::string(sni.c_str() + strings + index); }
};

// A QK500 object of unit "a.c": main (0..0x1F) calls sub (0x20..0x3F) at 0x10 and the
// global ext of another module at 0x18; the variable var; the information the compiler
// gives for them. `edit` changes the information before it is written.
std::string optObject(const std::function<void(IopInfo &)> &edit = nullptr,
                      uint16_t optimizeKind = 1, bool bigEndian = false,
                      const std::vector<ElfBuilder::Reloc> &textRelocations = {},
                      uint32_t textSize = 0x40) {
  // Symbols, sections and information blocks are added in a fixed order that other tests lean on:
  // relocations name symbols by index, and edits reach the Module block as blocks[0] and the
  // Function-Call 2 block as blocks[1]. Insert something in front of these and the tests change
  // meaning without a build error.
  ElfBuilder b;
  // The same flag goes to iopSectionBytes at the end, so the ELF file and the wrapper around the
  // information agree. The information itself, info.bytes(), is built alike for both byte orders.
  b.bigEndian = bigEndian;
  uint32_t text = b.text(".text", textSize);
  uint32_t data = b.add(".data", 1, 3, std::string(4, '\0'));
  // With the null symbol at 0 this file symbol gets index 1, then _main 2, _sub 3, _var 4 and _ext
  // 5. A relocation such as {0x08, 51, 3} in a test below therefore refers to _sub. The name also
  // becomes the unit's name in messages.
  b.sym("a.c", 0, 4, 0xFFF1);
  b.sym("_main", 1, 2, static_cast<uint16_t>(text), 0, 0x20);
  b.sym("_sub", 1, 2, static_cast<uint16_t>(text), 0x20, 0x20);
  b.sym("_var", 1, 1, static_cast<uint16_t>(data), 0, 4);
  // Section index 0 leaves the symbol undefined, so the link needs a second object that defines
  // _ext.
  b.sym("_ext", 1, 0, 0);
  // With no relocations given the object has no relocation section at all, and the calls exist
  // just in the optimisation information.
  if (!textRelocations.empty())
    b.rela(text, textRelocations);
  IopInfo info;
  info.module();
  // Each callee gives its name, the offset of the call, the stack in use at the call and flags.
  // 0x2000 marks _ext as a reference to another module; StackInformationFile expects the mark to
  // be gone once the link has resolved it.
  info.functionCalls("_main", 0x20, {{"_sub", 0x10, 8}, {"_ext", 0x18, 12, 0x2000}});
  info.functionCalls("_sub", 8, {});
  info.variable("_var");
  info.symbolFunction("_main", 0);
  info.symbolFunction("_sub", 0);
  // Runs last, when the usual blocks are there, so an edit can damage, cut or drop them as well as
  // add its own. It must come before info.bytes(), which turns the blocks into the bytes that go
  // into the object.
  if (edit)
    edit(info);
  IopUnitEntry unit;
  unit.unitName = iopStrtabOffset(b, "a.c");
  // 1 for a unit the compiler wrote with optimisation information; tests pass 0 to see a unit
  // treated as not described.
  unit.optimizeKind = optimizeKind;
  // The unit's share of .text follows textSize. A caller that asks for a longer section, as the
  // 40-relocation test does with 0xA0, gets a share that still covers all of it.
  unit.sections = {{iopShstrtabOffset(b, ".text"), 0, textSize}, {iopShstrtabOffset(b, ".data"), 0, 4}};
  unit.info = info.bytes();
  b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}, bigEndian), 1);
  return b.bytes();
}

// The module that defines ext, with information of its own (unit "b.c").
std::string optOtherObject(const std::function<void(IopInfo &)> &edit = nullptr) {
  // Linked after the default a.o, whose .text takes 0x40 bytes from 0x1000, this .text starts at
  // 0x1040. That is where the tests expect _ext.
  ElfBuilder b;
  uint32_t text = b.text(".text", 0x10);
  b.sym("b.c", 0, 4, 0xFFF1);
  b.sym("_ext", 1, 2, static_cast<uint16_t>(text), 0, 0x10);
  IopInfo info;
  // The tag differs from a.c's "TAG-0123456789", so the two units' records can be told apart.
  info.module(0x27, "TAG-B123456789");
  info.functionCalls("_ext", 4, {});
  info.symbolFunction("_ext", 0);
  if (edit)
    edit(info);
  IopUnitEntry unit;
  unit.unitName = iopStrtabOffset(b, "b.c");
  unit.sections = {{iopShstrtabOffset(b, ".text"), 0, 0x10}};
  unit.info = info.bytes();
  b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
  return b.bytes();
}

// Gives each test a fresh folder, then works in two steps: write() puts a.o and b.o there, and
// link() runs the linker on them in that folder. Output files stay until a test removes them,
// which matters to tests that link several times under one output name.
struct Optimiser : ::testing::Test {
  std::string dir = makeTempFolder();
  LinkerRun link(std::vector<std::string> words) {
    // The addresses are hexadecimal: .text of a.o and then b.o from 0x1000, .data from 0x2000.
    // Most expected addresses in the tests below come from this line and the section sizes in
    // optObject and optOtherObject.
    std::vector<std::string> args{"-nologo", "-input=a.o", "-input=b.o",
                                  "-start=.text/1000,.data/2000"};
    // The test's words follow the common ones, so an extra "-input=c.o" is laid out behind a.o and
    // b.o and does not move them.
    args.insert(args.end(), words.begin(), words.end());
    return runLinker(args, dir);
  }
  // Without a second argument b.o is the object whose unit b.c describes _ext. Tests that need
  // _ext without such information pass their own bytes.
  void write(const std::string &a, const std::string &b = optOtherObject()) {
    writeFile(dir + "/a.o", a);
    writeFile(dir + "/b.o", b);
  }
};

TEST_F(Optimiser, OptimisedLinkIsTheUnoptimisedImage) {
  write(optObject());
  // The two links without optimisation give the images to compare with, one in the default format
  // and one as S-records.
  LinkerRun off = link({"-output=off.abs", "-nooptimize"});
  ASSERT_EQ(off.rc, 0) << off.err;
  off = link({"-output=off.mot", "-nooptimize", "-form=stype"});
  ASSERT_EQ(off.rc, 0) << off.err;
  for (std::vector<std::string> words :
       {std::vector<std::string>{"-optimize"}, {}, {"-optimize=symbol_delete", "-stack"},
        {"-form=stype", "-optimize"}}) {
    // The size is checked first because one of the word lists is empty. The S-record case is
    // recognised by its first word, so "-form=stype" has to stay in front in that list.
    std::string out = words.size() && words[0] == "-form=stype" ? "on.mot" : "on.abs";
    words.push_back("-output=" + out);
    LinkerRun on = link(words);
    ASSERT_EQ(on.rc, 0) << words[0] << "\n" << on.err;
    // The linker's message numbers in these tests all start with 056, so the text's absence means
    // that the link gave no message.
    EXPECT_EQ(on.err.find("056"), std::string::npos) << on.err;
    // The S0 record names the file.
    auto body = [](const std::string &image) { return image.substr(image.find('\n') + 1); };
    // substr(2) drops "on" and keeps the extension: "on.mot" is compared with "off.mot". S-record
    // files are compared from their second line, as the first holds the file's own name and must
    // differ.
    std::string image = readFile(dir + "/" + out), plain = readFile(dir + "/off" + out.substr(2));
    EXPECT_EQ(out == "on.mot" ? body(image) : image, out == "on.mot" ? body(plain) : plain) << out;
  }
}

// Check 16: the stack information file of a link with -stack, re-stamped with the
// output's time.
TEST_F(Optimiser, StackInformationFile) {
  // Walks the whole file by hand, from the header over the directory to the records of each block.
  // The record layouts checked here are the ones that OptSniFunctions and the later stack tests
  // rely on.
  write(optObject());
  LinkerRun r = link({"-output=t.abs", "-stack"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string sni = readFile(dir + "/t.sni");
  ASSERT_GE(sni.size(), 36u + 6 * 12);
  // Byte 5 is 1 for these little-endian objects; the big-endian test below expects 2 there. Byte 6
  // holds 12, the size of a directory entry.
  EXPECT_EQ(sni.substr(0, 8), std::string("\x7FSNI\x02\x01\x0C\x00", 8));
  EXPECT_EQ(optLe4(sni, 12), 6u);
  uint32_t directory = optLe4(sni, 8);
  // Six entries of 12 bytes end exactly at the end of the file, so nothing may follow the
  // directory.
  ASSERT_EQ(directory + 6 * 12, sni.size());
  // Entry 0 covers the time stamp: offset 0x10 and size 0x14, that is the 14 digits and the 6 zero
  // bytes checked next, which end at byte 36.
  EXPECT_EQ(sni.substr(directory, 12),
            std::string("\xFF\x00\x00\x00\x10\x00\x00\x00\x14\x00\x00\x00", 12));
  struct stat st;
  // The stamp has to equal the modification time of the absolute file in local time, down to the
  // second. The expected text is therefore made from stat() and not from the clock, which may have
  // moved on.
  ASSERT_EQ(stat((dir + "/t.abs").c_str(), &st), 0);
  std::tm local{};
  localtime_r(&st.st_mtime, &local);
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
  EXPECT_EQ(sni.substr(16, 14), stamp);
  EXPECT_EQ(sni.substr(30, 6), std::string(6, '\0'));

  // The blocks in the directory's order, each right after the one before.
  const uint8_t ids[] = {0, 2, 0x50, 0x55, 0x42, 1};
  // Filled from the directory by the loop, with the index following ids: 1 units, 2 functions, 3
  // callees, 4 variables, 5 names.
  uint32_t start[6], size[6];
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(static_cast<uint8_t>(sni[directory + 12 * i]), 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(sni[directory + 12 * i + 1]), ids[i]);
    start[i] = optLe4(sni, directory + 12 * i + 4);
    size[i] = optLe4(sni, directory + 12 * i + 8);
    // Blocks 0 and 1 are left out here since their places are fixed and checked separately: block
    // 1 must start at byte 36.
    if (i > 1) {
      EXPECT_EQ(start[i], start[i - 1] + size[i - 1]) << i;
    }
  }
  EXPECT_EQ(start[1], 36u);
  EXPECT_EQ(start[5] + size[5], directory);
  // The names block is padded to a multiple of four, which keeps the directory behind it aligned.
  EXPECT_EQ(size[5] % 4, 0u);
  std::string strings = sni.substr(start[5], size[5]);
  auto name = [&](uint32_t index) { return std::string(strings.c_str() + index); };

  // Units: both hold written functions.
  ASSERT_EQ(size[1], 2 * 24u);
  // A unit record has 24 bytes: the 14-character tag first and the index of the file's name at
  // +16. The second unit is therefore at 36 + 24 = 60.
  EXPECT_EQ(sni.substr(36, 14), "TAG-0123456789");
  EXPECT_EQ(name(optLe4(sni, 36 + 16)), "a.c");
  EXPECT_EQ(static_cast<uint8_t>(sni[36 + 20]), 0x27);
  EXPECT_EQ(static_cast<uint8_t>(sni[36 + 21]), 0x59);
  EXPECT_EQ(name(optLe4(sni, 60 + 16)), "b.c");
  // These are raw indexes into the names. The function and call records below must hold the very
  // same numbers, so a file's name is stored once and shared.
  uint32_t fileA = optLe4(sni, 36 + 16), fileB = optLe4(sni, 60 + 16);

  // Functions: main with its two calls, sub, ext.
  size_t f = start[2];
  // A function record is 32 bytes with the name at +0, the file at +8, the address at +12, the
  // stack size at +16, the code size at +20, attributes at +24 and the number of calls at +28.
  // That many call records of 28 bytes follow directly.
  EXPECT_EQ(name(optLe4(sni, f)), "_main");
  EXPECT_EQ(optLe4(sni, f + 8), fileA);
  EXPECT_EQ(optLe4(sni, f + 12), 0x1000u);
  EXPECT_EQ(optLe4(sni, f + 16), 0x20u);
  EXPECT_EQ(optLe4(sni, f + 20), 0x20u);
  ASSERT_EQ(optLe4(sni, f + 28), 2u);
  size_t call = f + 32;
  // The call's address is the caller's start plus the offset from the information: 0x1000 + 0x10.
  // The callee's address is at +12, its name at +16 and its file at +24.
  EXPECT_EQ(optLe4(sni, call + 4), 0x1010u);
  EXPECT_EQ(optLe4(sni, call + 12), 0x1020u);
  EXPECT_EQ(name(optLe4(sni, call + 16)), "_sub");
  EXPECT_EQ(optLe4(sni, call + 24), fileA);
  call += 28;
  // The information gave this call 0x2000; after b.o supplied _ext the flag must be cleared.
  EXPECT_EQ(optLe2(sni, call), 0x0000u) << "a resolved reference is no longer one";
  EXPECT_EQ(optLe4(sni, call + 4), 0x1018u);
  EXPECT_EQ(name(optLe4(sni, call + 16)), "_ext");
  EXPECT_EQ(optLe4(sni, call + 24), fileB);
  // Steps over the second call to the next function. From main's record this is 32 + 2 * 28 = 88
  // bytes.
  f = call + 28;
  EXPECT_EQ(name(optLe4(sni, f)), "_sub");
  EXPECT_EQ(optLe4(sni, f + 16), 8u);
  EXPECT_EQ(optLe4(sni, f + 28), 0u);
  // _sub makes no calls, so its record is the bare 32 bytes and _ext follows at once.
  f += 32;
  EXPECT_EQ(name(optLe4(sni, f)), "_ext");
  EXPECT_EQ(optLe4(sni, f + 8), fileB);
  // _ext is the last function: its record ends where the callee block begins, which proves that no
  // fourth function was written.
  EXPECT_EQ(f + 32, start[3]);

  // Callees: main, sub (one call from main), ext (one call).
  size_t c = start[3];
  EXPECT_EQ(name(optLe4(sni, c)), "_main");
  // A callee record is 16 bytes with the number of callers' calls at +12, then 8 bytes for each
  // call. main is listed although nobody calls it, with a count of 0.
  EXPECT_EQ(optLe4(sni, c + 12), 0u);
  c += 16;
  EXPECT_EQ(name(optLe4(sni, c)), "_sub");
  EXPECT_EQ(optLe4(sni, c + 8), 0x1020u);
  ASSERT_EQ(optLe4(sni, c + 12), 1u);
  // Each of those calls gives the address it is made from and the stack in use there: 0x1010 and
  // 8, the same values as in main's call record.
  EXPECT_EQ(optLe4(sni, c + 16), 0x1010u);
  EXPECT_EQ(optLe4(sni, c + 20), 8u);
  // Variables: var at 0x2000.
  ASSERT_EQ(size[4], 24u);
  EXPECT_EQ(name(optLe4(sni, start[4])), "_var");
  // A variable record is 24 bytes, with the address at +8 and the size at +16. The attribute byte
  // at +20 is used by later tests.
  EXPECT_EQ(optLe4(sni, start[4] + 8), 0x2000u);
  EXPECT_EQ(optLe4(sni, start[4] + 16), 4u);
}

TEST_F(Optimiser, BigEndianObjectsGiveALittleEndianFile) {
  std::string a = optObject(nullptr, 1, true);
  ElfBuilder other;
  // Both objects must have the same byte order to be linked together, so b.o is built here instead
  // of taken from optOtherObject, which has no such switch.
  other.bigEndian = true;
  other.text(".text", 0x10);
  // The section index is the literal 1 because .text is the first section added after the null
  // section.
  other.sym("_ext", 1, 2, 1, 0, 0x10);
  write(a, other.bytes());
  LinkerRun r = link({"-output=t.abs", "-stack"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string sni = readFile(dir + "/t.sni");
  ASSERT_GE(sni.size(), 16u);
  // Byte 5 records that the objects were big-endian. The numbers are still stored low byte first,
  // which reading the count as 6 with optLe4 confirms; stored the other way it would come out as
  // 0x06000000.
  EXPECT_EQ(sni.substr(0, 8), std::string("\x7FSNI\x02\x02\x0C\x00", 8));
  EXPECT_EQ(optLe4(sni, 12), 6u);
}

// The reader's messages: exact texts, levels and exit codes.
TEST_F(Optimiser, MessagesOfTheReader) {
  // Makes an edit that adds one raw block. The inner lambda copies id and bytes, because it is run
  // later inside optObject, when these parameters no longer exist.
  auto withBlock = [](uint8_t id, std::string bytes) {
    return [id, bytes](IopInfo &i) { i.block(id, bytes); };
  };
  const std::string internal = "C0564000:Internal error : (";
  // Each row builds its a.o when the table is initialised. An empty message means that the linker
  // must give no message at all, not that its text is left unchecked.
  struct {
    const char *title;
    std::string object;
    std::vector<std::string> words;
    int rc;
    std::string message;
  } cases[] = {
      {"bad magic", optObject([](IopInfo &i) { i.magic = "XOPT"; }), {}, 1,
       internal + "8008) \"File:in_cainf.cpp Line:"},
      {"bad magic, its text", optObject([](IopInfo &i) { i.magic = "XOPT"; }), {}, 1,
       "Illegal IOP Format(Bad Magic Number)\" / \"a.c\"\n"},
      {"unknown block id", optObject(withBlock(0x02, "x")), {}, 1,
       "F0563004:Invalid inter-module optimization information type in \"a.o\""},
      {"reserved ids are passed over", optObject([](IopInfo &i) {
         // Three block ids with contents that mean nothing. They must be skipped without a
         // message, unlike id 0x02 in the row above, which is a fatal error.
         i.block(0x54, "x");
         i.block(0x74, "y");
         i.block(0x11, std::string(16, '\0'));
       }),
       {"-optimize"}, 0, ""},
      {"no String block", optObject([](IopInfo &i) { i.withStringBlock = false; }), {}, 1,
       internal + "8009) \"File:in_cainf.cpp Line:"},
      {"language 0", optObject([](IopInfo &i) { i.language = 0; }), {}, 1,
       "Illegal Language of IOP information header part.\" / \"a.c\""},
      {"language 7 is refused by the loader", optObject([](IopInfo &i) { i.language = 7; }),
       {}, 1, "E0562200:Illegal object file : \"a.o\""},
      {"version 2", optObject([](IopInfo &i) { i.version = 2; }), {}, 1,
       internal + "8008) \"File:in_cainf.cpp Line:"},
      {"directory entries of 12 bytes", optObject([](IopInfo &i) { i.entrySize = 12; }),
       {"-stack"}, 0, ""},
      {"directory entries of 9 bytes", optObject([](IopInfo &i) { i.entrySize = 9; }), {}, 1,
       "Illegal: termination position of the IOP information.\" / \"a.c\""},
      {"Module block too short", optObject([](IopInfo &i) { i.blocks[0].second.resize(31); }),
       {}, 1, internal + "8036)"},
      {"version 3 Module block of 24 bytes", optObject([](IopInfo &i) {
         // Version 3 accepts a Module block of 24 bytes, while the row above shows 31 bytes
         // refused for the default version. The required length thus depends on the version, and
         // both have to change together here.
         i.version = 3;
         i.blocks[0].second.resize(24);
       }),
       {}, 0, ""},
      {"ZM16 CPU kind on a QK500 link", optObject([](IopInfo &i) { i.blocks[0].second[15] = 0x28; }),
       {}, 1,
       internal + "8004) \"File:in_devtb.cpp Line:"},
      {"Function-Call 2 entry past its block",
       optObject([](IopInfo &i) { i.blocks[1].second.resize(30); }), {}, 1,
       "IOP: Illegal Function-Call Addition Information 2 :Format!\" / \"a.c\""},
      {"operating-system callee named past the string table", optObject([](IopInfo &i) {
         // The first entry of the Function-Call 2 block is main's: a head of 20 bytes and then 24
         // bytes for each call.
         std::string &e = i.blocks[1].second;
         // Byte 2 of the first call marks the callee as an operating-system function.
         e[20 + 2] = 1;
         // Byte 40 is the high byte of that callee's name index, at +20 in the call. With 0x7F
         // there the index becomes at least 0x7F000000, far past the names.
         e[20 + 20] = '\x7F';
       }),
       {}, 1, "IOP: Illegal Function-Call Addition Information 2 :Format!\" / \"a.c\""},
      {"call before its caller", optObject([](IopInfo &i) {
         // _sub starts at 0x20, so a call from offset 0x10 lies in front of the function that is
         // said to make it.
         i.functionCalls("_sub", 8, {{"_main", 0x10}});
       }),
       {"-stack"}, 1, internal + "8022)"},
      {"operating-system caller", optObject([](IopInfo &i) { i.functionCalls("_sub", 0, {}, 0, 1); }),
       {}, 1, "):OSCall function\" / \"a.c\""},
      {"Stack-Size entry past its block", optObject(withBlock(0x53, std::string(13, '\0'))), {},
       1, "IOP: Illegal Stack-Size Addition Information :Format!"},
      {"two stack sizes for one function", optObject([](IopInfo &i) {
         // b.c's own information gives _ext a stack size of 4; a.c now claims 0x40. That is
         // reported as information and shown with -message, so the exit code stays 0.
         i.stackSize("_ext", 0x40, 0x80);
       }),
       {"-stack", "-message"}, 0,
       "\nM0560103:Multiple stack sizes specified to the symbol \"_ext\"\n"},
      {"symbol_forbid naming nothing", optObject(), {"-optimize", "-symbol_forbid=_main,nosuch"}, 1,
       "\nE0562133:Cannot find defined symbol \"nosuch\" in option \"symbol_forbid\"\n"},
      {"function_forbid naming nothing", optObject(), {"-optimize", "-function_forbid=_nix"}, 1,
       "E0562133:Cannot find defined symbol \"_nix\" in option \"function_forbid\""},
      {"forbids naming symbols", optObject(),
       {"-optimize", "-symbol_forbid=_main", "-variable_forbid=_var", "-section_forbid=.text"}, 0, ""},
      {"forbids are not checked without optimisation", optObject(),
       {"-nooptimize", "-symbol_forbid=nosuch"}, 0, ""},
      {"section_forbid naming no file", optObject(), {"-optimize", "-section_forbid=nofile(.text)"},
       1, "\nE0562130:Cannot find file specified in option \"section_forbid\" : \"nofile\"\n"},
      {"section_forbid naming no section", optObject(), {"-optimize", "-section_forbid=.nosec"}, 1,
       "\nE0562132:Cannot find \".nosec\" specified in option \"section_forbid\"\n"},
      {"section_forbid naming a section the file has no piece of", optObject(),
       {"-optimize", "-section_forbid=b.o(.data)"}, 1,
       "\nE0562132:Cannot find \".data\" specified in option \"section_forbid\"\n"},
      {"section_forbid naming a file's section", optObject(),
       {"-optimize", "-section_forbid=b.o(.text)"}, 0, ""},
      {"absolute_forbid with a bad address", optObject(), {"-absolute_forbid=10G0"}, 1,
       "\nE0562011:Invalid parameter specified in option \"absolute_forbid\" : \"10G0\"\n"},
      {"absolute_forbid with an empty size", optObject(), {"-absolute_forbid=1000+"}, 1,
       "\nE0562011:Invalid parameter specified in option \"absolute_forbid\" : \"1000+\"\n"},
      {"absolute_forbid ranges", optObject(), {"-absolute_forbid=1000+10,2000"}, 0, ""},
  };
  for (auto &c : cases) {
    write(c.object);
    // The previous row may have left an output. Without the removal, the exists() check below
    // could not tell whether a failing link wrote one.
    std::remove((dir + "/t.abs").c_str());
    std::vector<std::string> words = c.words;
    words.push_back("-output=t.abs");
    LinkerRun r = link(words);
    EXPECT_EQ(r.rc, c.rc) << c.title << "\n" << r.err;
    // Ties the output to the exit code: a link that fails must leave no file, and one that
    // succeeds must write it, even if it gives a warning.
    EXPECT_EQ(exists(dir + "/t.abs"), c.rc == 0) << c.title;
    if (!c.message.empty()) {
      EXPECT_NE(r.err.find(c.message), std::string::npos) << c.title << "\n" << r.err;
    } else {
      // Looks for the common start of all message numbers, so an unexpected message of another
      // kind fails the row as well.
      EXPECT_EQ(r.err.find("056"), std::string::npos) << c.title << "\n" << r.err;
    }
  }
}

// The unit-level checks across the files of a link, the attribute check and the modules
// without the information a link asks for.
TEST_F(Optimiser, MessagesOfTheUnitBlocks) {
  auto with = [](uint8_t id, std::string bytes) {
    return [id, bytes](IopInfo &i) { i.block(id, bytes); };
  };
  // Joins two edits into one, the first running first. Both are called without a test, so neither
  // may be null.
  auto both = [](std::function<void(IopInfo &)> a, std::function<void(IopInfo &)> b) {
    return [a, b](IopInfo &i) {
      a(i);
      b(i);
    };
  };
  const std::string internal = "C0564000:Internal error : (";
  using Edit = std::function<void(IopInfo &)>;
  // One link of a.o and b.o with separate changes to the two units. The constructor exists for its
  // defaults: rows that need no relocations or another optimise kind leave these out.
  struct Case {
    Case(const char *t, Edit ea, Edit eb, std::vector<std::string> w, int r, std::string m,
         std::vector<ElfBuilder::Reloc> relocs = {}, uint16_t k = 1)
        : title(t), a(ea), b(eb), words(w), rc(r), message(m), relocations(relocs), kind(k) {}
    const char *title;
    // A null edit leaves the usual information as it is. The checks across units complain about
    // the later file, so conflicts are expected to name b.c.
    Edit a, b;
    std::vector<std::string> words;
    int rc;
    std::string message; // empty: no message of the linker
    // Several relocations at one offset form one expression. In "a constant term", {4, 224, 2, 0}
    // stands for _main (symbol 2) and {4, 224, 0, 4} for the number 4 (symbol 0, addend 4), and
    // 226 subtracts them. A number in the expression withdraws the symbol's section; a difference
    // of two symbols does not.
    std::vector<ElfBuilder::Reloc> relocations;
    uint16_t kind; // a.c's optimise kind
  } cases[] = {
      {"same checked base registers", with(0x75, std::string("\x01\x02\x03\x01", 4)),
       with(0x75, std::string("\x01\x02\x03\x01", 4)), {}, 0, ""},
      {"another RAM base register", with(0x75, std::string("\x01\x02\x03\x01", 4)),
       with(0x75, std::string("\x01\x07\x03\x01", 4)), {}, 1,
       "\nE0562404:Base register \"RAM\" in \"b.c\" conflicts with that in another file\n"},
      {"unchecked base registers may differ", with(0x75, std::string("\x01\x02\x03\x01", 4)),
       with(0x75, std::string("\x04\x05\x06\x00", 4)), {}, 0, ""},
      {"another fast interrupt register", with(0x76, std::string("\x04\x01", 2)),
       with(0x76, std::string("\x08\x01", 2)), {}, 1,
       "\nE0562403:Fast interrupt register in \"b.c\" conflicts with that in another file\n"},
      {"PIC unit followed by one without the block", with(0x78, std::string("\xC0\x00", 2)),
       nullptr, {}, 1, "\nE0562405:Option \"pic\" in \"b.c\" conflicts with that in another file\n"},
      {"PID registers differ", with(0x78, std::string("\x30\x0D", 2)),
       with(0x78, std::string("\x30\x0C", 2)), {}, 1,
       "\nE0562404:Base register \"pid\" in \"b.c\" conflicts with that in another file\n"},
      {"PIC-PID block of 3 bytes", with(0x78, std::string("\x30\x0D\x00", 3)), nullptr, {}, 1,
       "IOP: Illegal PIC-PID Additive Information :Format!\" / \"a.c\""},
      {"smap unit linked with -map", [](IopInfo &i) { i.blocks[0].second[14] = 0x08; },
       [](IopInfo &i) { i.blocks[0].second[14] = 0x08; }, {"-map"}, 0,
       "\nW0561510:Input file was compiled with option \"smap\" and option \"map\" is specified at "
       "linkage\n"},
      {"smap unit without -map", [](IopInfo &i) { i.blocks[0].second[14] = 0x08; }, nullptr, {},
       0, ""},
      {"a variable referenced as a function",
       [](IopInfo &i) { i.symbolReference("_var", 1); }, nullptr, {"-optimize"}, 0,
       "\nW0561325:Symbol attribute mismatch : \"_var\" : \"" + dir + "/a.o\"\n"},
      {"a function referenced as a function", [](IopInfo &i) { i.symbolReference("_ext", 1); },
       nullptr, {"-optimize"}, 0, ""},
      {"section attribute without a kind bit", [](IopInfo &i) { i.section(".text", 0x05); },
       nullptr, {}, 1, "IOP Section Attribute Bit duplicate or Not Set:.text\" / \"a.c\""},
      {"section attribute of kind 14", [](IopInfo &i) { i.section(".data", 0x2E); }, nullptr,
       {}, 1, "IOP Section Attribute Illegagl Bit Number Inf..data\" / \"a.c\""},
      {"sections and functions described",
       both([](IopInfo &i) { i.section(".text", 0x80); },
            [](IopInfo &i) {
              // Adds to the description of .text from the first half, so the sections and
              // functions of a.c are described in one link that must stay without messages.
              i.section(".data", 0x25);
              i.symbolFunction("_main", 0x0108, 0x3F);
              i.symbolFunction("_sub", 0x0001);
            }),
       nullptr, {"-optimize", "-message"}, 0, ""},
      {"Symbol Function entry past its block",
       [](IopInfo &i) { i.block(0x43, std::string(20, '\0')); }, nullptr, {}, 1,
       "IOP: Illegal Symbol Function Addition Information :Format!\" / \"a.c\""},
      {"unit that is not compiler output", [](IopInfo &i) { i.language = 3; }, nullptr,
       {"-optimize", "-message"}, 0,
       "\nM0560100:No inter-module optimization information in \"a.o\"\n", {}, 0},
      {"unit of optimise kind 1 that is not compiler output", [](IopInfo &i) { i.language = 3; },
       nullptr, {"-optimize", "-message"}, 0, ""},
      {"unit without stack information", [](IopInfo &i) {
         // Everything behind the Module block is dropped and just a variable is added again, so
         // the unit describes no function and can give no stack information.
         i.language = 3;
         i.blocks.erase(i.blocks.begin() + 1, i.blocks.end());
         i.variable("_var");
       },
       nullptr, {"-stack", "-message"}, 0, "\nM0560101:No stack information in \"a.o\" \n"},
      // _main - 4 at 0x4 of .text: a constant term the optimiser cannot follow.
      {"a constant term", nullptr, nullptr, {"-optimize"}, 0,
       "\nW0561410:Cannot optimize \"a.o\"-\".text\" due to multi label relocation operation \n",
       {{4, 224, 2, 0}, {4, 224, 0, 4}, {4, 226, 0, 0}, {4, 160, 0, 0}}},
      {"a constant term is not looked at without optimisation", nullptr, nullptr,
       {"-nooptimize"}, 0, "", {{4, 224, 2, 0}, {4, 224, 0, 4}, {4, 226, 0, 0}, {4, 160, 0, 0}}},
      {"a symbol after the constant withdraws its piece too", nullptr, nullptr, {"-optimize"}, 0,
       "\nW0561410:Cannot optimize \"b.o\"-\".text\" due to multi label relocation operation \n",
       {{4, 224, 0, 4}, {4, 224, 5, 0}, {4, 225, 0, 0}, {4, 160, 0, 0}}},
      {"symbol differences are followed", nullptr, nullptr, {"-optimize"}, 0, "",
       {{4, 224, 3, 0}, {4, 224, 2, 0}, {4, 226, 0, 0}, {4, 160, 0, 0}}},
  };
  for (auto &c : cases) {
    write(optObject(c.a, c.kind, false, c.relocations), optOtherObject(c.b));
    // Same reason as in the reader's table: an output left by an earlier row would hide a failing
    // link that still wrote its file.
    std::remove((dir + "/t.abs").c_str());
    std::vector<std::string> words = c.words;
    words.push_back("-output=t.abs");
    LinkerRun r = link(words);
    EXPECT_EQ(r.rc, c.rc) << c.title << "\n" << r.err;
    EXPECT_EQ(exists(dir + "/t.abs"), c.rc == 0) << c.title;
    if (!c.message.empty()) {
      EXPECT_NE(r.err.find(c.message), std::string::npos) << c.title << "\n" << r.err;
    } else {
      EXPECT_EQ(r.err.find("056"), std::string::npos) << c.title << "\n" << r.err;
    }
  }
}

// Load-time blocks: the QK500 arrangement of pieces around the base symbols and the ZM16
// mirror and register ranges take effect while the objects load.
TEST_F(Optimiser, LoadTimeArrangementAndRanges) {
  // Entries for ".text"; a base-symbol flag of 0 (kind 2, class 1) makes the piece exclusive.
  auto arrangement = [](uint8_t kind, uint8_t classCode, uint8_t baseFlag = 0, int entries = 1) {
    // The lambda copies the four values, because optObject and optOtherObject call it after
    // arrangement() has returned.
    return [kind, classCode, baseFlag, entries](IopInfo &i) {
      std::string block;
      for (int k = 0; k < entries; ++k) {
        // An entry is 16 bytes: 4 for the section's name, one each for kind, class and flag, and 9
        // zero bytes. LoadTimeReaderTracesPrintTheBlockAndItsSections shows the same size, as two
        // entries give a block of 0x20.
        std::string e;
        iopBe(e, i.name(".text"), 4);
        e.push_back(static_cast<char>(kind));
        e.push_back(static_cast<char>(classCode));
        e.push_back(static_cast<char>(baseFlag));
        e.append(9, '\0');
        block += e;
      }
      i.block(0x36, block);
    };
  };
  // a is applied to a.c and b to b.c. In the row that names one piece twice, b.c's entry has the
  // flag 1 and so is not exclusive; that leaves a single exclusive piece, named twice, and no
  // conflict.
  struct {
    const char *title;
    std::function<void(IopInfo &)> a, b;
    int rc;
    std::string message;
  } cases[] = {
      {"the same arrangement", arrangement(1, 0xFD), arrangement(1, 0xFD), 0, ""},
      {"another arrangement kind", arrangement(1, 0), arrangement(2, 0), 1,
       "\nE0562224:Section type (relocation attribute) mismatch : \".text\"\n"},
      // 0xFD stands for class 8, 0xFE for 6: the classes differ.
      {"another arrangement class", arrangement(1, 0xFD), arrangement(1, 0xFE), 1,
       "\nE0562224:Section type (relocation attribute) mismatch : \".text\"\n"},
      {"a class code above 5 and below 0xFD is class 0", arrangement(3, 0x10), arrangement(3, 0), 0,
       ""},
      // Exclusive pieces are counted once each, however often the block names them.
      {"one exclusive piece named twice", arrangement(2, 1, 0, 2), arrangement(2, 1, 1), 0, ""},
      {"two exclusive pieces", arrangement(2, 1), arrangement(2, 1), 1,
       "\nE0562324:Section \".text\" in \"a.o\" conflicts\n"
       "E0562324:Section \".text\" in \"b.o\" conflicts\n"},
  };
  for (auto &c : cases) {
    write(optObject(c.a), optOtherObject(c.b));
    // Both outcomes occur in this table, so a file from the row before must not be left behind.
    std::remove((dir + "/t.abs").c_str());
    LinkerRun r = link({"-output=t.abs"});
    EXPECT_EQ(r.rc, c.rc) << c.title << "\n" << r.err;
    if (!c.message.empty())
      EXPECT_NE(r.err.find(c.message), std::string::npos) << c.title << "\n" << r.err;
    else
      EXPECT_EQ(r.err.find("056"), std::string::npos) << c.title << "\n" << r.err;
  }

  // Builds a ZM16 object whose unit holds one range block: id 0x13 for the mirror range and 0x79
  // for the register range.
  auto zm16 = [](const std::string &unitName, uint8_t id, uint32_t start, uint32_t end,
                 uint32_t size = 12) {
    ElfBuilder b;
    b.machine = 197;
    b.flags = 0x300; // 16-bit objects
    b.text(".text", 4);
    b.sym(unitName, 0, 4, 0xFFF1);
    IopInfo info;
    // 0x28 is the ZM16 CPU kind. It has to fit the machine number 197 set above, since the reader
    // refuses a unit of another family, as MessagesOfTheReader shows for a QK500 link.
    info.module(0x28);
    std::string range;
    iopBe(range, start, 4);
    iopBe(range, end, 4);
    // Size 12 adds four zero bytes behind the two addresses. Size 8 keeps just the addresses,
    // which is the block too short that the last row needs.
    range.resize(size, '\0');
    info.block(id, range);
    IopUnitEntry unit;
    unit.unitName = iopStrtabOffset(b, unitName);
    unit.sections = {{iopShstrtabOffset(b, ".text"), 0, 4}};
    unit.info = info.bytes();
    b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
    return b.bytes();
  };
  struct {
    const char *title;
    std::string a, b;
    int rc;
    std::string message;
  } ranges[] = {
      {"same mirror ranges", zm16("a.c", 0x13, 0x3000, 0x7FFF), zm16("b.c", 0x13, 0x3000, 0x7FFF),
       0, ""},
      {"another mirror range", zm16("a.c", 0x13, 0x3000, 0x7FFF), zm16("b.c", 0x13, 0x3000, 0x6FFF),
       1, "\nF0563130:Range \"mirror\" in \"b.c\" conflicts with that in another file\n"},
      {"another register range", zm16("a.c", 0x79, 0x100, 0x1FF), zm16("b.c", 0x79, 0x200, 0x2FF),
       1, "\nF0563130:Range \"register\" in \"b.c\" conflicts with that in another file\n"},
      {"a mirror range of 8 bytes", zm16("a.c", 0x13, 0x3000, 0x7FFF, 8),
       zm16("b.c", 0x13, 0x3000, 0x7FFF), 1,
       "IOP: Illegal Mirror Range Information : Format!\" / \"a.c\""},
  };
  for (auto &c : ranges) {
    write(c.a, c.b);
    std::remove((dir + "/t.abs").c_str());
    // Goes past link(), because its -start option places a .data section that these objects do not
    // have.
    LinkerRun r = runLinker({"-nologo", "-input=a.o", "-input=b.o", "-output=t.abs"}, dir);
    EXPECT_EQ(r.rc, c.rc) << c.title << "\n" << r.err;
    if (!c.message.empty())
      EXPECT_NE(r.err.find(c.message), std::string::npos) << c.title << "\n" << r.err;
    else
      EXPECT_EQ(r.err.find("3130"), std::string::npos) << c.title << "\n" << r.err;
  }
}

} // namespace

namespace {
// Returns the bytes as a string so that whole entries can be put together with +. The numbers
// inside the information are stored high byte first: blkBe(0x1C) gives 00 00 00 1C.
std::string blkBe(uint32_t value, int bytes = 4) {
  std::string s;
  iopBe(s, value, bytes);
  return s;
}

// Entries of the function and code-layout blocks, as the compiler writes them.
struct BlockWriter {
  // A reference to the information being built, so each method changes it directly. A BlockWriter
  // must not outlive the edit that created it.
  IopInfo &i;
  // Gives the index of a name in the String block. A name that no symbol or section has is
  // accepted too, which is how the tests make entries that refer to nothing.
  uint32_t n(const std::string &text) { return i.name(text); }
  // ~0u stands for the true number of values. A count given on purpose can claim more than is
  // written: recursion("_main", {1}, 2) announces two values but holds one, so the reader runs
  // past the block.
  void recursion(const std::string &fn, std::vector<uint32_t> values, uint32_t count = ~0u) {
    std::string e = blkBe(n(fn)) + blkBe(count == ~0u ? uint32_t(values.size()) : count);
    for (uint32_t v : values)
      e += blkBe(v);
    i.entry(0x51, e);
  }
  // Eight bytes, caller and callee. The text says nothing about where the call was, which is why
  // the stack information places it at the caller's start.
  void callDelete(const std::string &caller, const std::string &callee) {
    i.entry(0x52, blkBe(n(caller)) + blkBe(n(callee)));
  }
  // A head of 8 bytes and 10 bytes for each item: two words and two single bytes.
  void stackAccess(const std::string &fn, std::vector<std::pair<uint32_t, uint32_t>> items) {
    std::string e = blkBe(n(fn)) + blkBe(uint32_t(items.size()));
    for (auto &item : items)
      e += blkBe(item.first) + blkBe(item.second) + std::string(2, '\x01');
    i.entry(0x61, e);
  }
  // A head of 13 bytes (section, function, one byte, count) and 8 bytes for each range, its offset
  // and its size. {0x10, 0x10} covers 0x10 to 0x1F and so ends exactly with _main's 0x20 bytes.
  void forbidRange(const std::string &fn, std::vector<std::pair<uint32_t, uint32_t>> ranges) {
    std::string e = blkBe(n(".text")) + blkBe(n(fn)) + std::string(1, '\x01') +
                    blkBe(uint32_t(ranges.size()));
    for (auto &range : ranges)
      e += blkBe(range.first) + blkBe(range.second);
    i.entry(0x48, e);
  }
  // Sixteen bytes in all; the row with 15 is one byte short of an entry.
  void asmLabel(const std::string &label, const std::string &fn) {
    i.entry(0x4E, blkBe(n(label)) + std::string("\x01\0\0\0", 4) + blkBe(n(fn)) +
                      std::string("\x01\0\0\0", 4));
  }
  // Writes a table with a single item, 8 + 12 = 20 bytes. Tables with more items or a false count
  // are written by hand in the tests that need them.
  void jumpTable(uint32_t offset, const std::string &target) {
    i.entry(0x33, blkBe(n(".text")) + blkBe(1) + blkBe(offset) + blkBe(0) + blkBe(n(target)));
  }
  // Block (QK): sect, offset, type, 3 unread, 16 bytes of payload.
  void qk(uint32_t offset, uint8_t type, const std::string &payload) {
    std::string p = payload;
    // Fills short payloads with zeros so that each record has its full 4 + 4 + 1 + 3 + 16 = 28
    // bytes. A record of another length would shift every one behind it.
    p.resize(16, '\0');
    i.entry(0xC6, blkBe(n(".text")) + blkBe(offset) + std::string(1, char(type)) +
                      std::string(3, '\0') + p);
  }
  // Block (ZM): sect, offset, type, extra byte, 16 bytes of payload.
  void zm(uint32_t offset, uint8_t type, const std::string &payload) {
    std::string p = payload;
    // The same for this family, with one extra byte instead of three: 4 + 4 + 1 + 1 + 16 = 26
    // bytes.
    p.resize(16, '\0');
    i.entry(0xC5, blkBe(n(".text")) + blkBe(offset) + std::string(1, char(type)) +
                      std::string(1, '\0') + p);
  }
  // Block (VT): sect, offset, type, 12 bytes of payload.
  void vt(uint32_t offset, uint8_t type, const std::string &payload) {
    std::string p = payload;
    // The payload is 12 bytes here and no byte lies between type and payload, so a record has 4 +
    // 4 + 1 + 12 = 21 bytes.
    p.resize(12, '\0');
    i.entry(0xC3, blkBe(n(".text")) + blkBe(offset) + std::string(1, char(type)) + p);
  }
  // Takes int values so that a list can hold 0 and 0xFF without casts. Zero bytes are kept, which
  // a string literal without a length would lose.
  std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
      s += char(v);
    return s;
  }
};

// Turns a function on a BlockWriter into the edit that optObject takes. A new writer is made at
// each call, bound to the information passed in, and f is copied so the edit can run later.
std::function<void(IopInfo &)> withBlocks(std::function<void(BlockWriter &)> f) {
  return [f](IopInfo &i) {
    BlockWriter w{i};
    f(w);
  };
}
} // namespace

// Every function and code-layout block read without a fault: with no pass the image is the
// one a link without optimisation gives.
TEST_F(Optimiser, FunctionAndCodeLayoutBlocksLeaveTheImage) {
  // One link holding records of all three code-layout families and the function blocks, each in a
  // form that its reader accepts. The table of faults below uses close variants of the same
  // entries, so a pair shows which byte makes the difference.
  write(optObject(withBlocks([](BlockWriter &w) {
    w.recursion("_main", {4, 8});
    w.recursion("_sub", {});
    w.callDelete("_main", "_sub");
    w.qk(0, 1, blkBe(w.n("_main")));
    w.qk(0x20, 1, blkBe(w.n("_sub")));
    w.qk(0x1C, 2, blkBe(0x1C) + blkBe(4) + blkBe(8));
    w.qk(0x1C, 4, blkBe(0x1C) + blkBe(4) + blkBe(8) + blkBe(w.n("_sub")));
    w.zm(4, 3, "");
    w.zm(6, 6, w.bytes({0, 2}));
    // The 0xFF in the third byte makes the branch acceptable without a relocation. With 2 in its
    // place the table of faults expects "OBRelocation(for Label Jump) Not Found".
    w.zm(8, 1, w.bytes({1, 2, 0xFF}));
    w.zm(0x1C, 10, blkBe(0x1C) + blkBe(4) + blkBe(0));
    // This move at offset 4 is what the register branch at 8 names by its last word. Without it
    // the link fails, as the row "register branch without its move" shows. Its own 0xFF spares it
    // a relocation; with 1 one is demanded.
    w.vt(4, 5, w.bytes({2, 0xFF}));
    w.vt(8, 2, w.bytes({2, 1, 1, 0}) + blkBe(4));
    w.vt(0xA, 3, w.bytes({0, 2}));
    w.vt(0xC, 6, blkBe(0));
    w.vt(0x1C, 9, blkBe(0x1C) + w.bytes({4, 2, 8, 0}) + blkBe(w.n("_sub")));
    w.stackAccess("_main", {{4, 4}, {0, 0}});
    w.i.entry(0x49, blkBe(w.n("_main")) + w.bytes({1, 0, 3, 1, 0}));
    w.i.entry(0x4A, blkBe(w.n("_main")) + w.bytes({1, 0, 5, 0, 0}));
    // Two limits that must pass: a range that ends exactly at _main's end, and an empty one at the
    // last byte, 0x1F.
    w.forbidRange("_main", {{0x10, 0x10}, {0x1F, 0}});
    w.i.entry(0xE2, blkBe(w.n(".text")) + blkBe(1) + blkBe(0) + blkBe(0x10));
    w.asmLabel("_sub", "_main");
    // The two tables are given in falling order of offset, 0x30 and then 0x08, so the readers
    // cannot count on sorted entries.
    w.jumpTable(0x30, "_sub");
    w.jumpTable(0x08, "_sub");
  })));
  LinkerRun off = link({"-output=off.abs", "-nooptimize"});
  ASSERT_EQ(off.rc, 0) << off.err;
  // -stack is on just for this link. The comparison shows that neither reading the blocks nor
  // writing the stack file touches the image.
  LinkerRun on = link({"-output=on.abs", "-optimize", "-stack"});
  ASSERT_EQ(on.rc, 0) << on.err;
  EXPECT_EQ(on.err.find("056"), std::string::npos) << on.err;
  EXPECT_EQ(readFile(dir + "/on.abs"), readFile(dir + "/off.abs"));
}

// A call the compiler may delete joins its caller's calls in the stack information file,
// at the caller's start.
TEST_F(Optimiser, DeletableCallIsListedWithItsCaller) {
  // Both optimise kinds must list the call: 1 is the compiler's usual one, and 0 shows that the
  // listing does not hang on it.
  for (uint16_t kind : {1, 0}) {
    write(optObject(withBlocks([](BlockWriter &w) { w.callDelete("_main", "_sub"); }), kind));
    LinkerRun r = link({"-output=t.abs", "-stack"});
    ASSERT_EQ(r.rc, 0) << r.err;
    std::string sni = readFile(dir + "/t.sni");
    uint32_t directory = optLe4(sni, 8);
    uint32_t functions = optLe4(sni, directory + 24 + 4);
    uint32_t strings = optLe4(sni, directory + 60 + 4);
    auto name = [&](uint32_t index) { return std::string(sni.c_str() + strings + index); };
    ASSERT_EQ(name(optLe4(sni, functions)), "_main");
    // Two calls come from the Function-Call 2 block, and the one that may be deleted makes three.
    ASSERT_EQ(optLe4(sni, functions + 28), 3u) << "kind " << kind;
    // The added call comes last, behind main's 32-byte head and the two ordinary calls of 28
    // bytes.
    size_t call = functions + 32 + 2 * 28;
    EXPECT_EQ(optLe2(sni, call), 0x0380u);
    // 0x1000 is _main's own start, used because the Call-Delete entry holds no call offset.
    EXPECT_EQ(optLe4(sni, call + 4), 0x1000u);
    EXPECT_EQ(name(optLe4(sni, call + 16)), "_sub");
  }
}

// The readers' format and consistency faults: internal error 4000 with the reader's text,
// exit code 1 and no output.
TEST_F(Optimiser, MessagesOfTheFunctionAndCodeLayoutBlocks) {
  const std::string internal = "C0564000:Internal error : (";
  using Edit = std::function<void(BlockWriter &)>;
  // Rows often come in pairs with the same edit: one checks the error number and source file, the
  // other the text and the unit's name, as the source line printed between them is not fixed by
  // the test.
  struct Case {
    const char *title;
    Edit edit;
    int rc;
    std::string message;
    std::vector<ElfBuilder::Reloc> relocations;
  } cases[] = {
      {"Recurcib-Call values past the block", [](BlockWriter &w) { w.recursion("_main", {1}, 2); },
       1, internal + "8009)", {}},
      {"Recurcib-Call text", [](BlockWriter &w) { w.recursion("_main", {1}, 2); }, 1,
       "IOP: Illegal Recurcib-Call Addition Information :_main\" / \"a.c\"", {}},
      {"Call-Delete entry of 7 bytes", [](BlockWriter &w) { w.i.entry(0x52, blkBe(w.n("_main")) + "abc"); },
       1, "IOP: Illegal Call-Delete Addition Information :_main\"", {}},
      {"Call-Delete naming nothing withdraws the unit", [](BlockWriter &w) { w.callDelete("_main", "_nix"); },
       0, "", {}},
      {"Stack-Access items past the block", [](BlockWriter &w) {
         // The head announces three items, 30 bytes, but the 10 bytes that follow hold one.
         w.i.entry(0x61, blkBe(w.n("_main")) + blkBe(3) + std::string(10, '\0'));
       },
       1, "IOP: Illegal Stack-Access Addition Information :_main\"", {}},
      {"Register Pair block of 8 bytes", [](BlockWriter &w) { w.i.entry(0x49, std::string(8, '\0')); },
       1, internal + "8009) \"File:", {}},
      {"Register Pair text", [](BlockWriter &w) { w.i.entry(0x49, std::string(10, '\0')); }, 1,
       "IOP: Illegal Register Pair Addition Information :Format!\"", {}},
      {"Fixed Register text", [](BlockWriter &w) { w.i.entry(0x4A, std::string(17, '\0')); }, 1,
       "IOP: Illegal Fixed Register Addition Information :Format!\"", {}},
      {"forbid range to the function's end", [](BlockWriter &w) { w.forbidRange("_main", {{0, 0x20}}); },
       0, "", {}},
      {"forbid range one byte past the end", [](BlockWriter &w) { w.forbidRange("_main", {{0x10, 0x11}}); },
       1, internal + "8043) \"File:", {}},
      {"forbid range size text", [](BlockWriter &w) { w.forbidRange("_main", {{0x10, 0x11}}); }, 1,
       "Illigal Range Size:_main\" / \"a.c\"", {}},
      {"forbid range starting at the end", [](BlockWriter &w) { w.forbidRange("_main", {{0x20, 1}}); },
       1, "Illigal Range Address:_main\"", {}},
      {"forbid range block cut short", [](BlockWriter &w) {
         // A complete entry has 13 + 8 = 21 bytes. Taking one away leaves its range a byte short,
         // while the count still says one.
         w.forbidRange("_main", {{0, 1}});
         w.i.blocks.back().second.pop_back();
       },
       1, "IOP: Illegal Fixed Register Addition Information :Format!\"", {}},
      {"asm label naming nothing", [](BlockWriter &w) { w.asmLabel("_nosuch", "_main"); }, 1,
       internal + "8043) \"File:", {}},
      {"asm label text", [](BlockWriter &w) { w.asmLabel("_nosuch", "_main"); }, 1,
       "OBSymbol Not Found:_nosuch\"", {}},
      {"asm label block of 15 bytes", [](BlockWriter &w) { w.i.entry(0x4E, std::string(15, '\0')); }, 1,
       "IOP: Illegal Asm Label Addition Information :Format!\"", {}},
      {"jump table to a variable", [](BlockWriter &w) { w.jumpTable(0, "_var"); }, 1,
       internal + "8001) \"File:", {}},
      {"jump table to a variable, its text", [](BlockWriter &w) { w.jumpTable(0, "_var"); }, 1,
       "IOP: Jump Table Addition Information :_var):Not Function Symbol !\"", {}},
      {"jump table to nothing", [](BlockWriter &w) { w.jumpTable(0, "_nosuch"); }, 1,
       "IOP: Jump Table Addition Information :_nosuch):Not Found Target OBSymbol Class!\"", {}},
      // The load-time pass reads the block first.
      {"jump table items past the block", [](BlockWriter &w) {
         // Two items need 24 bytes and 12 are there. The jump-table block is read at load time
         // first, so it is that reader's text which appears and not the one of the rows above.
         w.i.entry(0x33, blkBe(w.n(".text")) + blkBe(2) + std::string(12, '\0'));
       },
       1, "IOP: Illegal Jump table Information : Format!\"", {}},
      {"common code ranges past the block", [](BlockWriter &w) {
         // One range needs 8 bytes and gets 7, the smallest possible shortage.
         w.i.entry(0xE2, blkBe(w.n(".text")) + blkBe(1) + std::string(7, '\0'));
       },
       1, "IOP: Illegal Common Code Addition Information :Format!\"", {}},
      {"Block (QK) of an unknown type", [](BlockWriter &w) { w.qk(0, 5, ""); }, 1,
       "(8001) \"File:", {}},
      {"Block (QK) type text", [](BlockWriter &w) { w.qk(0, 5, ""); }, 1,
       "[parameter:Illegal Instruction Kind]\" / \"in_Cmplinfv5_BlockQKDev_0xC6\"", {}},
      {"Block (QK) cut short", [](BlockWriter &w) {
         // The writer pads the record to 28 bytes; removing the last byte makes it 27 and so an
         // incomplete record.
         w.qk(0, 1, "");
         w.i.blocks.back().second.pop_back();
       },
       1, "IOP: Illegal Block(QK) Addition Information :Format!\"", {}},
      {"Block (QK) label naming nothing", [](BlockWriter &w) { w.qk(0, 1, blkBe(w.n("_nosuch"))); }, 1,
       "OBSymbol Not Found:_nosuch\" / \"a.c\"", {}},
      {"Block (QK) of a section the unit lacks", [](BlockWriter &w) {
         // Written by hand because qk() always names .text. The record is complete, 4 + 4 + 1 + 19
         // = 28 bytes, and has the unknown type 5, so the type is refused even though the unit has
         // no such section.
         w.i.entry(0xC6, blkBe(w.n(".other")) + blkBe(0) + std::string(1, '\x05') + std::string(19, '\0'));
       },
       1, "in_Cmplinfv5_BlockQKDev_0xC6", {}},
      {"Block (ZM) of an unknown type", [](BlockWriter &w) { w.zm(0, 11, ""); }, 1,
       "[parameter:Illegal Instruction Kind]\" / \"in_Cmplinfv5_BlockZMDev_0xC5\"", {}},
      {"Block (ZM) branch without its relocation", [](BlockWriter &w) { w.zm(0x10, 1, w.bytes({1, 2, 2})); },
       1, "OBRelocation(for Label Jump) Not Found\" / \"a.c\"", {}},
      // _main - 4 at 0x12: the branch's relocation is found (the constant term withdraws
      // the portion).
      {"Block (ZM) branch with its relocation", [](BlockWriter &w) { w.zm(0x10, 1, w.bytes({1, 2, 2})); },
       0, "\nW0561410:Cannot optimize \"a.o\"-\".text\" due to multi label relocation operation \n",
       {{0x12, 224, 2, 0}, {0x12, 224, 0, 4}, {0x12, 226, 0, 0}, {0x12, 160, 0, 0}}},
      {"Block (VT) of an unknown type", [](BlockWriter &w) { w.vt(0, 10, ""); }, 1,
       "[parameter:Illegal Instruction Kind]\" / \"in_expandBlockVTIOP\"", {}},
      {"Block (VT) register branch without its move", [](BlockWriter &w) {
         // The last word names a move at offset 4, and no record describes one there.
         w.vt(8, 2, w.bytes({2, 1, 1, 0}) + blkBe(4));
       },
       1, "OFFINF_VT(for MOV Register) Not Found\" / \"a.c\"", {}},
      {"Block (VT) move without its relocation", [](BlockWriter &w) { w.vt(4, 5, w.bytes({2, 1})); }, 1,
       "OBRelocation(for MOV Register) Not Found\"", {}},
      {"Block (VT) call of operand size 1", [](BlockWriter &w) { w.vt(8, 4, w.bytes({16, 1})); }, 1,
       "[parameter:Illegal Operand Size]\" / \"in_Make_Jsrtbl_VT\"", {}},
      {"Block (VT) call of kind 17 at a plain branch", [](BlockWriter &w) { w.vt(8, 4, w.bytes({17, 2})); },
       1, "[parameter:Illegal Operand Size Or Instruction Kind]\" / \"in_Make_Jsrtbl_VT\"", {}},
      {"Block (VT) branch of kind 21", [](BlockWriter &w) { w.vt(8, 4, w.bytes({21, 2})); }, 1,
       "[parameter:Illegal Instruction Kind]\" / \"in_Make_Jsrtbl_VT\"", {}},
  };
  for (auto &c : cases) {
    write(optObject(withBlocks(c.edit), 1, false, c.relocations));
    std::remove((dir + "/t.abs").c_str());
    // Links with -optimize and no -stack, so these messages come from setting up the optimiser and
    // not from writing the stack file.
    LinkerRun r = link({"-output=t.abs", "-optimize"});
    EXPECT_EQ(r.rc, c.rc) << c.title << "\n" << r.err;
    EXPECT_EQ(exists(dir + "/t.abs"), c.rc == 0) << c.title;
    if (!c.message.empty()) {
      EXPECT_NE(r.err.find(c.message), std::string::npos) << c.title << "\n" << r.err;
    } else {
      EXPECT_EQ(r.err.find("056"), std::string::npos) << c.title << "\n" << r.err;
    }
  }
}

// An object qkasm writes with -goptimize carries label and alignment records (a section's
// start named by the section): the optimised link reads them and gives the unoptimised image.
TEST_F(Optimiser, AssembledLayoutRecordsLeaveTheImage) {
  writeFile(dir + "/a.s", "\t.public _start\n\t.text\n_start:\n\tmov 5, r6\n\tjarl tick, lp\n"
                          "\t.db 1\nloc:\t.align 4\n\tbr _start\ntick:\n\tadd 1, r6\n\tjmp [lp]\n"
                          "\t.data\ncounter:\n\t.dw 5\n");
  // The assembler's exit code is printed behind its messages with echo, so one string carries both
  // and a failure shows what the assembler said.
  std::string assembled = shellWithErrors("cd " + dir + " && " + binFolder() +
                                          "/qkasm -goptimize a.s -oa.obj; echo rc=$?");
  ASSERT_NE(assembled.find("rc=0"), std::string::npos) << assembled;
  std::vector<std::string> common{"-nologo", "-input=a.obj", "-start=.text/1000,.data/2000"};
  // Puts the common words in front of the given ones. The list is taken by value, so the caller's
  // braces can be changed in place.
  auto words = [&](std::vector<std::string> more) {
    more.insert(more.begin(), common.begin(), common.end());
    return more;
  };
  LinkerRun off = runLinker(words({"-output=off.abs", "-nooptimize"}), dir);
  ASSERT_EQ(off.rc, 0) << off.err;
  LinkerRun on = runLinker(words({"-output=on.abs", "-optimize", "-stack"}), dir);
  ASSERT_EQ(on.rc, 0) << on.err;
  EXPECT_EQ(readFile(dir + "/on.abs"), readFile(dir + "/off.abs"));
  // The assembler's symbols are listed in the stack information: code as functions without
  // a known stack size, data as variables.
  std::string sni = readFile(dir + "/on.sni");
  // Guards the directory reads below, which would leave the string if the file were missing or cut
  // short.
  ASSERT_GE(sni.size(), 36u + 6 * 12);
  uint32_t directory = optLe4(sni, 8);
  // Directory entry 2 holds the functions, entry 4 (at 48) the variables and entry 5 (at 60) the
  // names.
  uint32_t functions = optLe4(sni, directory + 24 + 4), functionsSize = optLe4(sni, directory + 24 + 8);
  uint32_t variables = optLe4(sni, directory + 48 + 4), variablesSize = optLe4(sni, directory + 48 + 8);
  uint32_t strings = optLe4(sni, directory + 60 + 4);
  auto name = [&](uint32_t index) { return std::string(sni.c_str() + strings + index); };
  std::map<std::string, uint32_t> listed;
  // Records differ in length, so each step reads the number of calls at +28: a function with two
  // calls takes 32 + 56 = 88 bytes. The condition asks for a whole 32-byte head, so that number is
  // read inside the block.
  for (uint32_t f = functions; f + 32 <= functions + functionsSize; f += 32 + 28 * optLe4(sni, f + 28))
    listed[name(optLe4(sni, f))] = optLe4(sni, f + 16);
  EXPECT_EQ(listed.count("_start"), 1u) << functionsSize;
  // All bits set stands for an unknown stack size, as assembler code does not state one. A 0 would
  // claim that the function uses no stack.
  EXPECT_EQ(listed["_start"], 0xFFFFFFFFu);
  EXPECT_EQ(listed.count("tick"), 1u);
  ASSERT_EQ(variablesSize, 24u);
  EXPECT_EQ(name(optLe4(sni, variables)), "counter");
  // counter is not declared public in the source, and bit 4 marks such a local symbol.
  EXPECT_EQ(static_cast<uint8_t>(sni[variables + 20]), 0x10) << "a local symbol";
}

// Assembled objects whose information names sections the module no longer has a piece of
// still link optimised: a COMDAT group the second object drops, a renamed section, and the
// relocatable output of the two linked again.
TEST_F(Optimiser, AssembledSectionsWithoutPiecesLeaveTheLinkGoingOn) {
  // "_M" is a placeholder for the object's own public function. The section PG with its group _g
  // is the same in both objects, so the second copy is dropped when they are linked together.
  std::string source = "\t.section .text, text\n\t.public _M\n_M:\n\tnop\n\tjmp [lp]\n"
                       "\t.section PG, text, comdat=_g\n\t.public _g\n_g:\n\tnop\n\tjmp [lp]\n";
  // Works on a copy, so the source can be used again for the second object.
  auto named = [&source](const std::string &main) {
    std::string s = source;
    // Searches from the start after each replacement and stops when no "_M" is left. A name that
    // itself contained "_M" would keep the loop running for ever; "_main" and "_h" do not.
    for (size_t at; (at = s.find("_M")) != std::string::npos;)
      s.replace(at, 2, main);
    return s;
  };
  writeFile(dir + "/a.s", named("_main"));
  writeFile(dir + "/b.s", named("_h"));
  // With && the second object is assembled just if the first was, and the echoed code is 0 when
  // both worked.
  std::string assembled = shellWithErrors("cd " + dir + " && " + binFolder() +
                                          "/qkasm -goptimize a.s -oa.obj && " + binFolder() +
                                          "/qkasm -goptimize b.s -ob.obj; echo rc=$?");
  ASSERT_NE(assembled.find("rc=0"), std::string::npos) << assembled;
  // Made before the table because its last row links this output. By then the dropped copy of PG
  // is already gone, while b's information was written again.
  LinkerRun r = runLinker({"-nologo", "-input=a.obj", "-input=b.obj", "-form=relocate",
                           "-output=r.vod"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  // The start option has to follow the case: after the rename it names .foo, as .text no longer
  // exists.
  struct {
    const char *title;
    std::vector<std::string> words;
  } cases[] = {
      {"a dropped group", {"-input=a.obj", "-input=b.obj", "-start=.text,PG/1000"}},
      {"a renamed section", {"-input=a.obj", "-rename=.text=.foo", "-start=.foo,PG/1000"}},
      {"a relocatable output", {"-input=r.vod", "-start=.text,PG/1000"}},
  };
  for (const auto &c : cases) {
    std::vector<std::string> words{"-nologo", "-output=on.abs", "-optimize", "-entry=_main"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    std::remove((dir + "/on.abs").c_str());
    r = runLinker(words, dir);
    EXPECT_EQ(r.rc, 0) << c.title << "\n" << r.err;
    // Looks for the number of the internal error, C0564000, which is what a reader gives when it
    // stops on information it cannot match with a section.
    EXPECT_EQ(r.err.find("4000"), std::string::npos) << c.title << "\n" << r.err;
    EXPECT_TRUE(exists(dir + "/on.abs")) << c.title;
  }
}

// A renamed section keeps the information of the units that have code in it (their share
// of the section, and the label records that name its start by the section's name): the
// stack information and the reference counts are those of the link without the rename, for
// a rename of every such section, of one file's, and through a container made with it.
TEST_F(Optimiser, RenamedSectionKeepsItsUnitsInformation) {
  // The two files call across each other (_start calls _far in q.s) and each also has a private
  // function, _sub and _near. A unit that lost its share of the section would lose these from the
  // stack file or the counts.
  writeFile(dir + "/p.s", "\t.public _start\n\t.extern _far\n\t.text\n_start:\n\tmov 5, r6\n"
                          "\tjarl _sub, lp\n\tjarl _far, lp\n\tbr _start\n_sub:\n\tadd 1, r6\n"
                          "\tjmp [lp]\n\t.data\ncounter:\n\t.dw 5\n");
  writeFile(dir + "/q.s", "\t.public _far\n\t.text\n_far:\n\tjarl _near, lp\n\tjmp [lp]\n"
                          "_near:\n\tadd 2, r6\n\tjmp [lp]\n");
  std::string assembled = shellWithErrors("cd " + dir + " && " + binFolder() +
                                          "/qkasm -goptimize p.s -op.obj && " + binFolder() +
                                          "/qkasm -goptimize q.s -oq.obj; echo rc=$?");
  ASSERT_NE(assembled.find("rc=0"), std::string::npos) << assembled;
  // The rename is applied while the container is made, so its row in the table links a section
  // already called .foo without any rename option.
  LinkerRun r = runLinker({"-nologo", "-input=p.obj,q.obj", "-form=relocate", "-output=r.vod",
                           "-rename=.text=.foo"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  // The stack information without its time stamp, and the symbols of the Symbol List with
  // their addresses and counts (the linker's own left out).
  auto optimised = [&](std::vector<std::string> words) {
    // All runs share these words and output names, so what can differ between two results comes
    // from the inputs, the rename and the placement.
    words.insert(words.end(), {"-nologo", "-optimize", "-entry=_start", "-stack", "-list=o.map",
                               "-show=symbol,reference", "-output=o.abs"});
    // Keeps a run that writes no stack file from being compared with the one of the run before.
    std::remove((dir + "/o.sni").c_str());
    LinkerRun run = runLinker(words, dir);
    // EXPECT and not ASSERT, because the lambda returns a value and googletest's fatal assertions
    // need a function that returns nothing.
    EXPECT_EQ(run.rc, 0) << run.err;
    EXPECT_EQ(run.err.find("4000"), std::string::npos) << run.err;
    std::string sni = readFile(dir + "/o.sni"), list = readFile(dir + "/o.map");
    // The 14 digits from byte 16 are the output's time and differ between runs, so they are
    // overwritten with zeros. The size check keeps replace() from throwing on an empty or cut
    // file.
    if (sni.size() > 30)
      sni.replace(16, 14, 14, '0');
    size_t at = list.find("\n*** Symbol List ***"), end = list.find("\nAbsolute value symbols");
    // If either heading is missing the stream is empty and so is the symbol text. The checks on
    // the plain run do not notice this by themselves, but a renamed run with a list would then
    // differ.
    std::istringstream in(at == std::string::npos || end == std::string::npos
                              ? std::string()
                              : list.substr(at, end - at));
    std::string line, symbols;
    // A symbol takes two lines: its name indented by exactly two spaces, then its address, size
    // and counts. The name line is recognised by the indent, the column heading "  SYMBOL" is
    // skipped, and the line behind a name is taken unseen.
    while (std::getline(in, line))
      if (line.size() > 2 && line.compare(0, 2, "  ") == 0 && line[2] != ' ' &&
          line.compare(0, 8, "  SYMBOL") != 0) {
        symbols += line + "\n";
        if (std::getline(in, line))
          symbols += line + "\n";
      }
    return std::make_pair(sni, symbols);
  };
  // The measure for all rows. Its own checks make sure that the comparison means something: the
  // private functions and the variable are listed, and no count is shown as an asterisk.
  auto plain = optimised({"-input=p.obj,q.obj", "-start=.text/1000,.data/2000"});
  // The NUL joined to each name ties the match to the end of a stored name, so a longer name that
  // merely begins the same way does not count.
  for (const char *name : {"_sub", "_near", "counter"})
    EXPECT_NE(plain.first.find(std::string(name) + '\0'), std::string::npos) << name;
  EXPECT_EQ(plain.second.find("  * \n"), std::string::npos) << plain.second;
  // Each row places the sections so that p's code still comes first at 0x1000. In the second, .foo
  // holds p's part and .text q's, and the order ".foo,.text" gives the addresses of the plain
  // link.
  struct {
    const char *title;
    std::vector<std::string> words;
  } cases[] = {
      {"every .text", {"-input=p.obj,q.obj", "-rename=.text=.foo", "-start=.foo/1000,.data/2000"}},
      {"the .text of p", {"-input=p.obj,q.obj", "-rename=p.obj(.text=.foo)",
                          "-start=.foo,.text/1000,.data/2000"}},
      {"a container", {"-input=r.vod", "-start=.foo/1000,.data/2000"}},
  };
  for (const auto &c : cases) {
    auto renamed = optimised(c.words);
    EXPECT_EQ(renamed.first, plain.first) << c.title;
    EXPECT_EQ(renamed.second, plain.second) << c.title;
  }
}

// The listing's COUNTS column shows the references the optimiser counted for each symbol
// (with "reference" or "struct" shown); without them it shows an asterisk.
TEST_F(Optimiser, ListingShowsTheReferenceCounts) {
  // _sub is referred to twice, _var once, _main not at all; b.o's _ext once through a.o.
  write(optObject(nullptr, 1, false, {{0x04, 51, 4}, {0x08, 51, 3}, {0x0C, 51, 3}, {0x18, 51, 5}}));
  // The symbol indexes in the relocations follow optObject's order: 3 at 0x08 and 0x0C is _sub, 4
  // at 0x04 is _var and 5 at 0x18 is _ext. No relocation names 2, so _main has a count of 0.
  LinkerRun r = link({"-output=a.abs", "-list", "-show=symbol,reference"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string list = readFile(dir + "/a.map");
  for (const char *row : {"  _main\n                                  00001000        20   func ,g         0\n",
                          "  _sub\n                                  00001020        20   func ,g         2\n",
                          "  _var\n                                  00002000         4   data ,g         1\n",
                          "  _ext\n                                  00001040        10   func ,g         1\n"})
    EXPECT_NE(list.find(row), std::string::npos) << row << list;
  // The same objects without "reference" shown: the column is still there, but holds an asterisk
  // instead of the 2.
  r = link({"-output=a.abs", "-list", "-show=symbol"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(readFile(dir + "/a.map").find("  _sub\n                                  00001020        20   func ,g         * \n"),
            std::string::npos);
}

// Every relocation of a list far longer than a few is counted, the first and the last ones
// too: _var is referred to 10 times, _sub 10 times, _ext 20 times through a.o (the column
// is hexadecimal).
TEST_F(Optimiser, ListingCountsEveryRelocationOfALongList) {
  // 40 relocations, one for each word of a .text of 0xA0 bytes. Where i divides by 4 it is _var (0
  // to 36, ten times), the other even ones are _sub (ten) and the twenty odd ones _ext, which the
  // hexadecimal column shows as 14.
  std::vector<ElfBuilder::Reloc> relocations;
  for (uint32_t i = 0; i < 40; ++i)
    relocations.push_back({4 * i, 51, i % 4 == 0 ? 4u : i % 2 == 0 ? 3u : 5u});
  write(optObject(nullptr, 1, false, relocations, 0xA0));
  LinkerRun r = link({"-output=a.abs", "-list", "-show=symbol,reference"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string list = readFile(dir + "/a.map");
  // With a.o's section at 0xA0 bytes instead of 0x40, b.o's _ext moves to 0x10a0.
  for (const char *row : {"  _main\n                                  00001000        20   func ,g         0\n",
                          "  _sub\n                                  00001020        20   func ,g         a\n",
                          "  _var\n                                  00002000         4   data ,g         a\n",
                          "  _ext\n                                  000010a0        10   func ,g        14\n"})
    EXPECT_NE(list.find(row), std::string::npos) << row << list;
}

// The record dump of the last symbol of that name (a definition follows its references).
std::string optRecordOf(const std::string &out, const std::string &name) {
  // Overwritten at each match, so the last record of that name wins, and it stays empty if there
  // is none.
  std::string found;
  size_t at = out.find("  Symbol name = ");
  for (; at != std::string::npos; at = out.find("  Symbol name = ", at + 1)) {
    size_t colon = out.find(" : ", at), end = out.find('\n', at);
    // Compares the whole text between " : " and the end of the line, so "_sub" does not match a
    // longer name that contains it. The record taken runs up to the second "===^^^" behind it.
    if (out.compare(colon + 3, end - colon - 3, name) == 0)
      found = out.substr(at, out.find("===^^^", out.find("===^^^", at) + 1) - at);
  }
  return found;
}

// What the options name stays as it is: fsymbol sections keep their symbols and portions,
// the sections of the PIC jump entries their global symbols; symbols learn the overlay
// number of their section. The records are printed with OPT_SETUP 837.
TEST_F(Optimiser, OptionsProtectTheSymbolsTheyName) {
  write(optObject());
  LinkerRun r = link({"-output=a.abs", "-investigate=OPT_SETUP=837"});
  ASSERT_EQ(r.rc, 0) << r.err;
  // The starting point without any protecting option: the forbid word is 0000. The later links
  // must change this for the named symbols.
  std::string plain = optRecordOf(r.out, "_sub");
  ASSERT_FALSE(plain.empty()) << r.out;
  EXPECT_NE(plain.find("    sym_opt_forbid = 0000 [output string...flag ON]\n"), std::string::npos)
      << plain;
  EXPECT_NE(plain.find("0x00      0\n"), std::string::npos) << plain;

  r = link({"-output=a.abs", "-investigate=OPT_SETUP=837", "-fsymbol=.text"});
  ASSERT_EQ(r.rc, 0) << r.err;
  // All three functions lie in .text, _ext through b.o, so the option reaches each file's piece of
  // the section. _var in .data must keep 0000.
  for (const char *name : {"_main", "_sub", "_ext"}) {
    std::string record = optRecordOf(r.out, name);
    EXPECT_NE(record.find("    sym_opt_forbid = 0001 [output string...flag ON]\n        SYM_DEL_FORBID,\n"),
              std::string::npos)
        << name << record;
    EXPECT_NE(record.find("0x00      1\n"), std::string::npos) << name << record;
  }
  EXPECT_NE(optRecordOf(r.out, "_var").find("    sym_opt_forbid = 0000"), std::string::npos);

  // The pattern ".te*" matches .text but not .data, so wildcards are tried as well. This option
  // forbids the symbol without changing the "0x00      0" line, which -fsymbol turns into 1.
  r = link({"-output=a.abs", "-investigate=OPT_SETUP=837", "-jump_entries_for_pic=.te*"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(optRecordOf(r.out, "_main").find("    sym_opt_forbid = 0001"), std::string::npos);
  EXPECT_NE(optRecordOf(r.out, "_var").find("    sym_opt_forbid = 0000"), std::string::npos);
  EXPECT_NE(optRecordOf(r.out, "_main").find("0x00      0\n"), std::string::npos);

  // Without optimisation nothing is protected.
  r = link({"-output=a.abs", "-investigate=OPT_SETUP=837", "-fsymbol=.text", "-nooptimize"});
  // The same -fsymbol with -nooptimize: the dump is still printed, but the option must leave no
  // mark.
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(optRecordOf(r.out, "_main").find("    sym_opt_forbid = 0000"), std::string::npos);
}

// OPT_SETUP 910 prints the pieces with their portion records before the passes: a section
// that fsymbol names has its portions marked and kept.
TEST_F(Optimiser, PieceRecordsShowTheProtectedPortions) {
  write(optObject());
  // Cuts out the first .text record with its portion: from the section line up to the second
  // closing "===^^^" behind it, or nothing if no such record was printed.
  auto textPortion = [](const std::string &out) {
    size_t at = out.find("  Section = .text\n");
    return at == std::string::npos ? std::string() : out.substr(at, out.find("===^^^", out.find("===^^^", at) + 1) - at);
  };
  LinkerRun r = link({"-output=a.abs", "-investigate=OPT_SETUP=910"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string text = textPortion(r.out);
  EXPECT_NE(text.find("    sub_opt_inf = 00\nsub_opt_inf2 = 0x00\n"), std::string::npos) << r.out;
  r = link({"-output=a.abs", "-investigate=OPT_SETUP=910", "-fsymbol=.text"});
  ASSERT_EQ(r.rc, 0) << r.err;
  // Just the value 80, bit 7, may be added by -fsymbol; sub_opt_inf2 has to stay 0 in both links.
  text = textPortion(r.out);
  EXPECT_NE(text.find("    sub_opt_inf = 80\n"
                      "                         Bit7: FSYMBOL Infomation Include\n"
                      "sub_opt_inf2 = 0x00\n"),
            std::string::npos)
      << text;
}

// A ZM16 vector table stays where it is: the first portion of its piece is forbidden, the
// code's is not.
TEST_F(Optimiser, VectorTablesAreNotOptimised) {
  ElfBuilder b;
  b.machine = 197;
  b.flags = 0x100;
  // The flags tell the two sections apart: 6 is allocated and executable, while the 2 of .vect
  // below is allocated data that is neither writable nor code.
  uint32_t text = b.add(".text", 1, 6, std::string(8, '\0'), 2);
  uint32_t vect = b.add(".vect", 1, 2, std::string(4, '\0'), 2);
  b.sym("v.c", 0, 4, 0xFFF1);
  b.sym("_f", 1, 2, static_cast<uint16_t>(text), 0, 8);
  (void)vect;
  IopInfo info;
  info.module(0x28);
  IopUnitEntry unit;
  unit.unitName = iopStrtabOffset(b, "v.c");
  unit.sections = {{iopShstrtabOffset(b, ".text"), 0, 8}, {iopShstrtabOffset(b, ".vect"), 0, 4}};
  unit.info = info.bytes();
  b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
  writeFile(dir + "/v.o", b.bytes());
  // .vect is placed at address 0 and .text well away from it at 0x1000. The objects and sections
  // differ from the fixture's, so link() is not used.
  LinkerRun r = runLinker({"-nologo", "-input=v.o", "-start=.vect/0,.text/1000", "-output=v.abs",
                           "-investigate=OPT_SETUP=910"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  // Returns the text from the section's line to "sub_opt_inf2", which holds the first portion's
  // flags. Both expected values are full lines, so any further bit would fail the test.
  auto portionOf = [&r](const char *section) {
    size_t at = r.out.find(std::string("  Section = ") + section + "\n");
    return at == std::string::npos ? std::string() : r.out.substr(at, r.out.find("sub_opt_inf2", at) - at);
  };
  EXPECT_NE(portionOf(".vect").find("    sub_opt_inf = 20\n"), std::string::npos) << r.out;
  EXPECT_NE(portionOf(".text").find("    sub_opt_inf = 00\n"), std::string::npos) << r.out;
}

// An address that the define option gives freezes the portions in front of it in its start
// group and the one that holds it; those after it stay optimisable.
TEST_F(Optimiser, DefinedAddressesFreezeTheCodeUpToThem) {
  write(optObject());
  // c.o has no optimisation information. Its purpose here is to leave _abs undefined, so that the
  // -define option has a symbol to give an address to.
  ElfBuilder c;
  c.add(".data", 1, 3, std::string(4, '\0'));
  c.sym("_abs", 1, 0, 0);
  writeFile(dir + "/c.o", c.bytes());
  // Finds the first record of a module and tests bit 0x20 of its first portion. The two digits
  // stand 18 characters behind the start of "    sub_opt_inf = ". A missing record counts as not
  // forbidden.
  auto forbidden = [](const std::string &out, const std::string &module) {
    size_t at = out.find("    Module = " + module + "\n");
    size_t inf = out.find("    sub_opt_inf = ", at);
    return at != std::string::npos && inf != std::string::npos &&
           (std::stoul(out.substr(inf + 18, 2), nullptr, 16) & 0x20) != 0;
  };
  // a.o's code covers 0x1000 to 0x103F and b.o's 0x1040 to 0x104F. 1044 lies in b.o and freezes
  // both, 1000 lies in a.o and leaves b.o free, and 3000 is outside both.
  struct {
    const char *address;
    bool a, b;
  } cases[] = {{"1044", true, true}, {"1000", true, false}, {"3000", false, false}};
  for (const auto &k : cases) {
    LinkerRun r = link({"-input=c.o", "-output=a.abs", "-investigate=OPT_SETUP=910",
                        std::string("-define=_abs=") + k.address});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(forbidden(r.out, "a.o"), k.a) << k.address << r.out;
    EXPECT_EQ(forbidden(r.out, "b.o"), k.b) << k.address;
  }
}

// An absolute_forbid range freezes every portion of its start group's sections that starts
// at or before the range's end, with the absolute-access mark; OPT_SETUP 870 prints the
// section with its mark.
TEST_F(Optimiser, AbsoluteForbidFreezesTheCodeUpToTheRangeEnd) {
  write(optObject());
  auto marks = [](const std::string &out, const std::string &module) {
    size_t at = out.find("    Module = " + module + "\n");
    size_t inf = out.find("    sub_opt_inf = ", at);
    // -1 keeps a record that was not printed apart from one without marks, as some rows expect 0.
    if (at == std::string::npos || inf == std::string::npos)
      return -1;
    // 0x24 joins the forbid bit 0x20 and the absolute-access mark 0x04. Other bits are masked out
    // and not checked.
    return static_cast<int>(std::stoul(out.substr(inf + 18, 2), nullptr, 16) & 0x24);
  };
  // The size is added to the address and the result still counts: F00+100 reaches 0x1000 and
  // freezes a.o, which starts there, while F00+FF ends at 0xFFF and freezes nothing. 1048+4 ends
  // at 0x104C, behind the start of b.o at 0x1040, so both are marked.
  struct {
    const char *range;
    int a, b;
  } cases[] = {{"1044", 0x24, 0x24}, {"1000", 0x24, 0}, {"F00+100", 0x24, 0},
               {"F00+FF", 0, 0},     {"1048+4", 0x24, 0x24}, {"3000", 0, 0}};
  for (const auto &k : cases) {
    LinkerRun r = link({"-output=a.abs", "-investigate=OPT_SETUP=910",
                        std::string("-absolute_forbid=") + k.range});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(marks(r.out, "a.o"), k.a) << k.range << r.out;
    EXPECT_EQ(marks(r.out, "b.o"), k.b) << k.range;
  }
  // A single address inside a.o's code. The dump must show .text with its mark and leave out
  // .data, whose start group the range does not touch.
  LinkerRun r = link({"-output=a.abs", "-investigate=OPT_SETUP=870", "-absolute_forbid=1010"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.out.find("  Section = .text\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("    sct_opt_inf = 0x00000002 \n                         Bit1: ST_ABS_ON\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("  Section = .data\n"), std::string::npos) << r.out;
}

namespace {
// A compiled unit "d.c" whose function _d calls _ext and gives it a stack size.
std::string optStackReferrer(uint32_t size) {
  ElfBuilder b;
  uint32_t text = b.text(".text", 0x10);
  b.sym("d.c", 0, 4, 0xFFF1);
  b.sym("_d", 1, 2, static_cast<uint16_t>(text), 0, 0x10);
  b.sym("_ext", 1, 0, 0);
  IopInfo info;
  info.module(0x27, "TAG-D123456789");
  info.functionCalls("_d", 4, {{"_ext", 4, 8}});
  info.symbolFunction("_d", 0);
  // States a stack size for a function this unit does not define, with the same third value, 0x80,
  // that the a.o of the tests below uses. That lets two units disagree about _ext.
  info.stackSize("_ext", size, 0x80);
  IopUnitEntry unit;
  unit.unitName = iopStrtabOffset(b, "d.c");
  unit.sections = {{iopShstrtabOffset(b, ".text"), 0, 0x10}};
  unit.info = info.bytes();
  b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
  return b.bytes();
}
} // namespace

// A function that only the references of compiled code describe (assembler code without
// optimisation information) is listed in the stack information file with the size they
// give, marked as not coming from the compiler; differing sizes keep the largest and give
// message 103 once.
TEST_F(Optimiser, StackInformationListsFunctionsKnownOnlyThroughReferences) {
  ElfBuilder other;
  uint32_t text = other.text(".text", 0x10);
  other.sym("_ext", 1, 2, static_cast<uint16_t>(text), 0, 0x10);
  // b.o defines _ext but has no $iop section, so the 16 given by a.c is all the link knows until
  // d.o is added.
  write(optObject([](IopInfo &i) { i.stackSize("_ext", 16, 0x80); }), other.bytes());
  writeFile(dir + "/d.o", optStackReferrer(32));
  // d.o says 32 against a.c's 16, so the larger size and the message are expected whether or not
  // the link optimises.
  struct {
    std::vector<std::string> words;
    uint32_t size;
    bool message;
  } cases[] = {{{}, 16, false}, {{"-input=d.o"}, 32, true}, {{"-input=d.o", "-nooptimize"}, 32, true}};
  for (const auto &k : cases) {
    std::vector<std::string> words = k.words;
    words.insert(words.end(), {"-output=t.abs", "-stack", "-message"});
    LinkerRun r = link(words);
    ASSERT_EQ(r.rc, 0) << r.err;
    const std::string message = "M0560103:Multiple stack sizes specified to the symbol \"_ext\"\n";
    size_t first = r.err.find(message);
    EXPECT_EQ(first != std::string::npos, k.message) << r.err;
    // Finding the message a second time would mean that it is given for each reference and not for
    // each symbol.
    if (first != std::string::npos) {
      EXPECT_EQ(r.err.find(message, first + 1), std::string::npos) << "once\n" << r.err;
    }
    OptSniFunctions table(readFile(dir + "/t.sni"));
    // Stops the test if the stack file was missing or too short, before records are read from
    // offset 0.
    ASSERT_NE(table.start, 0u);
    const std::string &sni = table.sni;
    // The functions' records: main with two calls, sub, (d with one call,) then ext.
    size_t f = table.start + 32 + 2 * 28 + 32 + (k.words.empty() ? 0 : 32 + 28);
    // Skips main with two calls (88 bytes), _sub (32) and, with d.o, _d with its one call (60).
    // The record must end with the table, so _ext is the last function and is listed once.
    ASSERT_EQ(f + 32, table.start + table.size) << k.size;
    EXPECT_EQ(table.name(optLe4(sni, f)), "_ext");
    EXPECT_EQ(optLe4(sni, f + 4), 0u);
    // With no unit to name, the record carries the object file's name.
    // CalledFunctionOfAnUndescribedUnitIsListedWithItsUnit shows the unit's name taken when there
    // is one.
    EXPECT_EQ(table.name(optLe4(sni, f + 8)), "b.o");
    EXPECT_EQ(optLe4(sni, f + 12), 0x1040u);
    EXPECT_EQ(optLe4(sni, f + 16), k.size);
    EXPECT_EQ(optLe4(sni, f + 20), 0x10u);
    // 0x8000 marks a function whose stack size was given by references and not by the compiler's
    // description of the function itself.
    EXPECT_EQ(optLe2(sni, f + 24), 0x8000u);
    EXPECT_EQ(optLe4(sni, f + 28), 0u);
  }
}

// ZM16: a short branch whose displacement an alignment gap between could push out of range
// freezes the first portion of the pieces in front of it; one with room to spare does not.
TEST_F(Optimiser, ZM16BranchesThatAGapCouldPushOutOfRangeFreezeTheirCode) {
  // The targets are given as 0x11, the byte behind the branch's offset 0x10, plus the distance. A
  // gap of value 16 lies between, at 0x40. A distance of 120 with 16 added is 136 and has to
  // freeze the code; 100 becomes 116 and does not.
  struct {
    uint32_t target;
    bool forbidden;
  } cases[] = {{0x11 + 120, true}, {0x11 + 100, false}, {0x11 + 126, true}};
  for (const auto &k : cases) {
    ElfBuilder b;
    b.machine = 197;
    b.flags = 0x100;
    uint32_t text = b.add(".text", 1, 6, std::string(0x100, '\0'), 2);
    b.sym("z.c", 0, 4, 0xFFF1);
    b.sym("_f", 1, 2, static_cast<uint16_t>(text), 0, 0x100);
    // A label without a type or size, defined in the same section, so the branch's distance is
    // known from this one piece.
    uint32_t target = b.sym("_t", 1, 0, static_cast<uint16_t>(text), k.target, 0);
    b.rela(text, {{0x10, 18, target, 0}});
    IopInfo info;
    info.module(0x28, "TAG-0123456789", 0x85);
    // An alignment gap of value 16 at 0x40.
    std::string gap;
    // Written by hand as one Block (ZM) record of 26 bytes: section, offset, type 9, the extra
    // byte, then the words 0x40, 4 and 16 and four zero bytes.
    iopBe(gap, info.name(".text"), 4);
    iopBe(gap, 0x40, 4);
    gap.push_back(9);
    gap.push_back(0);
    iopBe(gap, 0x40, 4);
    iopBe(gap, 4, 4);
    iopBe(gap, 16, 4);
    gap.append(4, '\0');
    info.block(0xC5, gap);
    IopUnitEntry unit;
    unit.unitName = iopStrtabOffset(b, "z.c");
    unit.sections = {{iopShstrtabOffset(b, ".text"), 0, 0x100}};
    unit.info = info.bytes();
    b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
    writeFile(dir + "/z.o", b.bytes());
    LinkerRun r = runLinker({"-nologo", "-input=z.o", "-start=.text/1000", "-output=z.abs",
                             "-investigate=OPT_SETUP=910"},
                            dir);
    ASSERT_EQ(r.rc, 0) << r.err;
    size_t at = r.out.find("  Section = .text\n");
    size_t inf = r.out.find("    sub_opt_inf = ", at);
    ASSERT_NE(inf, std::string::npos) << r.out;
    // Bit 0x20 is the forbid mark of the first portion. The decision is made during set-up, so the
    // link itself succeeds in all three rows.
    EXPECT_EQ((std::stoul(r.out.substr(inf + 18, 2), nullptr, 16) & 0x20) != 0, k.forbidden)
        << std::hex << k.target << r.out.substr(at, 800);
  }
}

// VT: in an aligned code piece with alignment gaps, a .B branch that the alignment could
// push out of range freezes its portion; a nearer one or an unaligned piece does not.
TEST_F(Optimiser, VTBranchesThatAnAlignmentCouldPushOutOfRangeFreezeTheirPortion) {
  // The rows fit one rule: distance + alignment - 1 must not pass 127. 126 with alignment 4 gives
  // 129 and is frozen, 124 gives 127 and is not; with alignment 2, 126 gives 127 and 127 gives
  // 128. Alignment 1 adds nothing.
  struct {
    uint32_t distance, alignment;
    bool forbidden;
  } cases[] = {{126, 4, true}, {124, 4, false}, {126, 1, false}, {126, 2, false}, {127, 2, true}};
  for (const auto &k : cases) {
    ElfBuilder b;
    b.machine = 173;
    b.flags = 16;
    uint32_t text = b.add(".text", 1, 6, std::string(0x100, '\0'), k.alignment);
    b.sym("v.c", 0, 4, 0xFFF1);
    b.sym("_f", 1, 2, static_cast<uint16_t>(text), 0, 0x100);
    // The distance counts from the branch's own offset 0x10, unlike in the ZM16 test above, where
    // it counts from the byte behind it.
    uint32_t target = b.sym("_t", 1, 0, static_cast<uint16_t>(text), 0x10 + k.distance, 0);
    b.rela(text, {{0x10, 10, target, 0}});
    IopInfo info;
    info.module(0x1F, "TAG-0123456789", 0x85);
    // Builds one Block (VT) record and pads it to 21 bytes. Two of them are joined into one block
    // below, so the second would be misread if the first had another length.
    auto entry = [&info](uint32_t offset, uint8_t type, const std::string &payload) {
      std::string e;
      iopBe(e, info.name(".text"), 4);
      iopBe(e, offset, 4);
      e.push_back(static_cast<char>(type));
      e += payload;
      e.resize(21, '\0');
      return e;
    };
    // The gap lies at 0xC0, beyond the furthest target, 0x10 + 127 = 0x8F. It shows that the piece
    // has alignment gaps; the branch does not cross it.
    std::string gap;
    iopBe(gap, 0xC0, 4);
    iopBe(gap, 2, 4);
    gap.push_back(4);
    info.block(0xC3, entry(0x10, 1, std::string("\x0F\x02\x00", 3)) + entry(0xC0, 7, gap));
    IopUnitEntry unit;
    unit.unitName = iopStrtabOffset(b, "v.c");
    unit.sections = {{iopShstrtabOffset(b, ".text"), 0, 0x100}};
    unit.info = info.bytes();
    b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
    writeFile(dir + "/v.o", b.bytes());
    LinkerRun r = runLinker({"-nologo", "-input=v.o", "-start=.text/1000", "-output=v.abs",
                             "-investigate=OPT_SETUP=910"},
                            dir);
    ASSERT_EQ(r.rc, 0) << r.err;
    size_t at = r.out.find("  Section = .text\n");
    size_t inf = r.out.find("    sub_opt_inf = ", at);
    ASSERT_NE(inf, std::string::npos) << r.out;
    EXPECT_EQ((std::stoul(r.out.substr(inf + 18, 2), nullptr, 16) & 0x20) != 0, k.forbidden)
        << k.distance << " " << k.alignment << r.out.substr(at, 800);
  }
}

// "FIXED_REGISTER" 1, 2 and 3 print the registers the units fix.
TEST_F(Optimiser, FixedRegisterDumps) {
  write(optObject([](IopInfo &i) {
    // The 0 in the last byte means the register is not checked against other units, so b.c, which
    // has neither block, does not conflict. The same block is printed as R10 and R11 below.
    i.block(0x76, std::string("\x0C\x00", 2));
    i.block(0x75, std::string("\x0D\x00\x00\x00", 4));
  }));
  // Each number prints its own table: 1 the fast interrupt registers, 2 the base registers and 3
  // both joined into one list.
  LinkerRun r = link({"-output=a.abs", "-investigate=FIXED_REGISTER=1"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.out.find("===== Fast Interrupt Register No =====\n   R10\n   R11\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("Base Register"), std::string::npos);
  r = link({"-output=a.abs", "-investigate=FIXED_REGISTER=2"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.out.find("===== Base Register No =====\n <ROM>\n   R13\n <RAM>\n   None\n <SFR>\n   None\n"),
            std::string::npos)
      << r.out;
  r = link({"-output=a.abs", "-investigate=FIXED_REGISTER=3"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.out.find("===== Fixed Register No =====\n   R10\n   R11\n   R13\n"), std::string::npos)
      << r.out;
}

// OPT_SETUP 838, 540 and 839 print the stack records as the file writes them.
TEST_F(Optimiser, StackRecordDumps) {
  write(optObject());
  LinkerRun r = link({"-output=t.abs", "-stack", "-investigate=OPT_SETUP=838"});
  ASSERT_EQ(r.rc, 0) << r.err;
  // The search for the flags starts at the record's heading, so that the lines are known to belong
  // to a function's own record.
  size_t own = r.out.find("ex_SNI_OWN_Dump  table addr = 0x");
  ASSERT_NE(own, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("sni_own_attribute = 0x00\n  Bit4: OFF:Global Function\n"
                       "sni_own_rtos_info = 0\n  Not RTOS Parameter\n"
                       "sni_own_variable_prm_info = 0\n  Not Variable Parameter Function\n",
                       own),
            std::string::npos)
      << r.out.substr(own, 600);
  // Searches backwards from the heading: a symbol's name must have been printed in front of its
  // record.
  EXPECT_NE(r.out.rfind("  Symbol name = ", own), std::string::npos) << "the symbol comes first";
  EXPECT_EQ(r.out.find("ex_SNI_CHILD_Dump"), std::string::npos);
  r = link({"-output=t.abs", "-stack", "-investigate=OPT_SETUP=540"});
  ASSERT_EQ(r.rc, 0) << r.err;
  // The call's stack size of 8 is the one optObject gives for main's call of _sub.
  EXPECT_NE(r.out.find("sni_child_attribute = 0x0000\n"
                       "  Bit11-10: Function Attribute    value: 0x0000:Nomal Function\n"
                       "Bit9-7: Call Function Attribute    value: 0x0000:Absolute Address\n"
                       "sni_child_call_stack_size = 0x00000008\n"),
            std::string::npos)
      << r.out;
  r = link({"-output=t.abs", "-stack", "-investigate=OPT_SETUP=839"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.out.find("sni_var_attribute = 0x00\n  Bit4: OFF:Global Variable\n"), std::string::npos)
      << r.out;
}

// The readers' traces print the block they take with its place and bytes: here the String
// block of each unit.
TEST_F(Optimiser, ReaderTracePrintsTheBlockWithItsPlaceAndBytes) {
  write(optObject());
  LinkerRun r = link({"-output=a.abs", "-investigate=OPT_SETUP=2101"});
  ASSERT_EQ(r.rc, 0) << r.err;
  // The String block comes directly behind the information's 16-byte header, hence offset 0x10.
  // Its size 0x22 is the leading NUL and the six names with theirs, in the order optObject first
  // uses them.
  const std::string head = "in_Cmplinfv3_StringDev():IOP Dump\n"
                           "IOP:Information_Offset = 0x10 Information_Size = 0x22\n\n"
                           "          +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F 0123456789ABCDEF\n";
  const std::string block = head +
                            "00000000  00 5f 6d 61 69 6e 00 2e 74 65 78 74 00 5f 73 75 ..main..text..su\n"
                            "00000010  62 00 5f 65 78 74 00 5f 76 61 72 00 2e 64 61 74 b..ext..var..dat\n"
                            "00000020  61 00                                           a.\n\n";
  // Compares from the first character of the output: a.c's block must be the very first thing
  // printed, with no line in front.
  EXPECT_EQ(r.out.substr(0, block.size()), block) << r.out;
  // The search starts behind the first heading, so a match has to be the block of b.c.
  EXPECT_NE(r.out.find("in_Cmplinfv3_StringDev():IOP Dump\n", head.size()), std::string::npos)
      << "the second unit's block too";
  r = link({"-output=a.abs"});
  EXPECT_EQ(r.out.find("IOP Dump"), std::string::npos);
}

// The load-time readers of the Base Symbol, Relocation Attribute and CFI Function List
// blocks trace their block as they take it, with a line per section they look up (0 where
// the unit has no such section), whether or not the link optimises.
TEST_F(Optimiser, LoadTimeReaderTracesPrintTheBlockAndItsSections) {
  write(optObject([](IopInfo &i) {
    // Two entries of 16 bytes, 4 + 3 + 9 and 4 + 12, which gives the traced size 0x20. The second
    // names a section that the unit does not have.
    std::string base;
    iopBe(base, i.name(".text"), 4);
    base += std::string("\x00\x00\x01", 3) + std::string(9, '\0');
    iopBe(base, i.name(".nosuch"), 4);
    base += std::string(12, '\0');
    i.block(0x36, base);
    // One entry of 4 + 5 + 3 = 12 bytes, the 0xc of the trace.
    std::string attribute;
    iopBe(attribute, i.name(".data"), 4);
    attribute += std::string("\x06\x01\x02\x02\x00", 5) + std::string(3, '\0');
    i.block(0x37, attribute);
    // Four zero bytes are an empty list with a count of 0. The reader must still trace the block,
    // and there is no section line to expect.
    i.block(0x4F, std::string(4, '\0'));
  }));
  struct Case {
    const char *number, *reader, *size;
    std::vector<std::string> sections; // in the order looked up
  } cases[] = {
      {"2141", "in_setBaseSymbolArrangeSectionInfo_0x36", "0x20", {".text", ".nosuch"}},
      {"2143", "in_setRelocationAttributeInformation_0x37", "0xc", {".data"}},
      {"2149", "in_setCfiFunctionListInformation_0x4F", "0x4", {}},
  };
  for (const Case &c : cases)
    for (const char *optimise : {"-optimize", "-nooptimize"}) {
      LinkerRun r = link({"-output=a.abs", optimise, std::string("-investigate=OPT_SETUP=") + c.number});
      ASSERT_EQ(r.rc, 0) << c.number << r.err;
      std::string head = std::string(c.reader) + "():IOP Dump\nIOP:Information_Offset = 0x";
      size_t at = r.out.find(head);
      ASSERT_NE(at, std::string::npos) << c.number << optimise << r.out;
      // b.c has none of these blocks, so a second heading would mean that a.c's block was read
      // twice.
      EXPECT_EQ(r.out.find(head, at + 1), std::string::npos) << "once, for a.c only" << r.out;
      EXPECT_NE(r.out.find(std::string(" Information_Size = ") + c.size + "\n\n", at), std::string::npos)
          << r.out;
      EXPECT_NE(r.out.find("+0 +1 +2", at), std::string::npos) << "the hex dump" << r.out;
      // Moves forward with each section found, so the lines must come in the order of the block's
      // entries and behind the heading.
      size_t line = at;
      for (const std::string &section : c.sections) {
        std::string text = "section " + section + " obj file a.c POSITION ";
        line = r.out.find(text, line);
        ASSERT_NE(line, std::string::npos) << c.number << r.out;
        line += text.size();
        // A section the unit has is followed by an address, whose start "0x" is all that can be
        // checked; a missing one by a plain 0 at the end of the line.
        if (section == ".nosuch")
          EXPECT_EQ(r.out.substr(line, 2), "0\n") << r.out;
        else
          EXPECT_EQ(r.out.substr(line, 2), "0x") << r.out;
      }
      // Each trace number must print its own reader and no other. The first five characters, such
      // as "_0x36", tell which of the three names belongs to the current row and is left out of
      // the check.
      for (const char *other : {"_0x36()", "_0x37()", "_0x4F()"})
        if (std::string(c.reader).find(std::string(other).substr(0, 5)) == std::string::npos)
          EXPECT_EQ(r.out.find(other), std::string::npos) << c.number << r.out;
    }
  LinkerRun r = link({"-output=a.abs"});
  EXPECT_EQ(r.out.find("IOP Dump"), std::string::npos) << r.out;
}

// The control's traces: the labels of in_main's steps and of the passes, each with a time.
std::vector<std::string> optTraceLabels(const std::string &out) {
  std::vector<std::string> labels;
  // Takes the lines of the two control functions and drops their times, which change from run to
  // run. The regex needs a name of its own, because sregex_iterator keeps pointing to it and does
  // not accept a temporary.
  std::regex line("\t\t(in_main|in_Opt_Control):\\[([^\\]]*)\\] [0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]+\n");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
    labels.push_back((*it)[1].str() + ":" + (*it)[2].str());
  return labels;
}

// "OPT_SETUP" 1002 traces each step of the optimiser's set-up and its passes; "CM" 2 the
// passes alone. Links that do not optimise end early with their own label.
TEST_F(Optimiser, StepTracesNameEachStepInOrder) {
  write(optObject());
  LinkerRun r = link({"-output=a.abs", "-optimize", "-entry=_main", "-investigate=OPT_SETUP=1002"});
  ASSERT_EQ(r.rc, 0) << r.err;
  // Compared as a whole list, so a step that is missing, added or moved fails the test. A change
  // to the order of the optimiser's set-up has to be made here too. The two spaces behind "UR_END"
  // are part of the printed label.
  std::vector<std::string> full = {
      "in_main:START", "in_main:Cmnd Check & Init", "in_main:Maked sct_sub_opt",
      "in_main:Copy_Original_Sym_Address", "in_main:Copy_Original_Sec_Address",
      "in_main:Changed Symbol Address1", "in_main:Changed Sub Offset Address1",
      "in_main:Check Forbid Symbol", "in_main:Set Forbid Information",
      "in_main:Setup OBF_Pos sym_opt", "in_main:Setup IOP", "in_main:DEFINE_FORBID",
      "in_main:Max_Space Entry", "in_main:Cmplinf_Inf Check", "in_main:SNI_Asm_Edit",
      "in_main:Relocation_L_S:1", "in_main:Relocation_L_S:2", "in_main:ABSOLUTE_FORBID",
      "in_main:FSYMBOL_Sec_Check", "in_main:JUMP_ENTRIES_FOR_PIC_Sec_Check",
      "in_main:SYMOPT_Overlay", "in_main:ctor_dtor_forbid", "in_main:Check_Entry_Point",
      "in_main:Setup_Sym_Ref_Count", "in_main:Make_Basictbl_Control",
      "in_main:RefInfo_to_DefInfo", "in_Opt_Control:START", "in_Opt_Control:UR_START",
      "in_Opt_Control:UR_END  ", "in_Opt_Control:END", "in_main:Optimize_Control",
      "in_main:Changed Sub Offset Address2", "in_main:Changed Symbol Address2",
      "in_main:Reset Abs flg2", "in_main:END:1"};
  EXPECT_EQ(optTraceLabels(r.out), full) << r.out;

  r = link({"-output=a.abs", "-optimize", "-entry=_main", "-investigate=CM=2"});
  ASSERT_EQ(r.rc, 0) << r.err;
  // The same four pass labels as in the full list, without the steps around them.
  std::vector<std::string> passes = {"in_Opt_Control:START", "in_Opt_Control:UR_START",
                                     "in_Opt_Control:UR_END  ", "in_Opt_Control:END"};
  EXPECT_EQ(optTraceLabels(r.out), passes) << r.out;

  // Without optimisation: no forbid steps and no passes; the stack file's steps with -stack.
  r = link({"-output=a.abs", "-nooptimize", "-stack", "-investigate=OPT_SETUP=1002"});
  ASSERT_EQ(r.rc, 0) << r.err;
  // Compared with the full list the forbid and protection steps, the L_S relocation steps and the
  // passes are absent, and the two steps that edit and write the stack file come in before the
  // end.
  std::vector<std::string> plain = {
      "in_main:START", "in_main:Cmnd Check & Init", "in_main:Maked sct_sub_opt",
      "in_main:Copy_Original_Sym_Address", "in_main:Copy_Original_Sec_Address",
      "in_main:Changed Symbol Address1", "in_main:Changed Sub Offset Address1",
      "in_main:Setup OBF_Pos sym_opt", "in_main:Setup IOP", "in_main:Max_Space Entry",
      "in_main:Cmplinf_Inf Check", "in_main:SNI_Asm_Edit", "in_main:Check_Entry_Point",
      "in_main:Setup_Sym_Ref_Count", "in_main:RefInfo_to_DefInfo",
      "in_main:Changed Sub Offset Address2", "in_main:Changed Symbol Address2",
      "in_main:Reset Abs flg2", "in_main:SNI_All_Edit_Control", "in_main:SNI_All_Output_Control",
      "in_main:END:1"};
  EXPECT_EQ(optTraceLabels(r.out), plain) << r.out;

  // Objects without the information: nothing to optimise.
  ElfBuilder bare;
  // An object without a $iop section. Linked alone, it makes the set-up stop right after its start
  // with the label END:3, and -stack then gives a warning instead of a file.
  uint32_t text = bare.text(".text", 0x10);
  bare.sym("_main", 1, 2, static_cast<uint16_t>(text), 0, 0x10);
  writeFile(dir + "/c.o", bare.bytes());
  r = runLinker({"-nologo", "-input=c.o", "-output=c.abs", "-start=.text/1000", "-stack",
                 "-investigate=OPT_SETUP=1002"},
                dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("W0561302:No stack information in input files"), std::string::npos) << r.err;
  EXPECT_EQ(optTraceLabels(r.out), (std::vector<std::string>{"in_main:START", "in_main:END:3"}))
      << r.out;

  // Without the investigate option no step may be printed at all.
  r = link({"-output=a.abs", "-optimize", "-entry=_main"});
  EXPECT_TRUE(optTraceLabels(r.out).empty()) << r.out;
}

// "OPT_SETUP" 700 prints the symbol list as the optimiser gets it, before anything changes.
TEST_F(Optimiser, SymbolListDumpAtTheStart) {
  write(optObject());
  LinkerRun r = link({"-output=a.abs", "-investigate=OPT_SETUP=700"});
  ASSERT_EQ(r.rc, 0) << r.err;
  // The dump is enclosed by two heading lines; names are searched between them, since other output
  // could mention the same symbols.
  size_t start = r.out.find("===== Symbol List Dump Start! =====\n");
  size_t end = r.out.find("===== Symbol List Dump End! =====\n");
  ASSERT_NE(start, std::string::npos) << r.out;
  ASSERT_NE(end, std::string::npos) << r.out;
  for (const char *name : {"_main", "_sub", "_var", "_ext"})
    EXPECT_NE(r.out.substr(start, end - start).find(name), std::string::npos) << name << r.out;
}

// "OPT_SETUP" 120 prints what the optimiser's tables took in set-up and in each pass, and
// their sum, once the tables are released; nothing of it reaches the output.
TEST_F(Optimiser, AllocationFiguresAddUpToTheirTotal) {
  write(optObject());
  // Linked without the trace first, so that the image can be compared afterwards.
  LinkerRun plain = link({"-output=p.abs", "-optimize", "-entry=_main"});
  ASSERT_EQ(plain.rc, 0) << plain.err;
  LinkerRun r = link({"-output=a.abs", "-optimize", "-entry=_main", "-investigate=OPT_SETUP=120"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::smatch m;
  // The six lines must come directly after each other and in this order. A figure is either
  // hexadecimal with 0x or a plain 0, which the two alternatives of each group allow for.
  ASSERT_TRUE(std::regex_search(r.out, m,
                                std::regex("    IN = Total Used Size = (0x[0-9a-f]+|0)\n"
                                           "    UR = Total Used Size = (0x[0-9a-f]+|0)\n"
                                           "    CC = Total Used Size = (0x[0-9a-f]+|0)\n"
                                           "    CF = Total Used Size = (0x[0-9a-f]+|0)\n"
                                           "    SF = Total Used Size = (0x[0-9a-f]+|0)\n"
                                           "Optimize Total Used Size = (0x[0-9a-f]+|0)\n")))
      << r.out;
  // Base 16 reads both forms, since stoul skips a leading 0x and takes a plain 0 as it is.
  auto value = [&m](int i) { return std::stoul(m[i].str(), nullptr, 16); };
  EXPECT_GT(value(1), 0u) << "the set-up's tables";
  EXPECT_EQ(value(3), 0u) << "no same-code pass for QK500";
  EXPECT_EQ(value(4), 0u) << "no branch pass for QK500";
  EXPECT_EQ(value(5), 0u) << "no short-format pass for QK500";
  // UR, the second figure, is not checked alone; it enters through the sum, which has to match the
  // total exactly.
  EXPECT_EQ(value(1) + value(2) + value(3) + value(4) + value(5), value(6));
  EXPECT_EQ(readFile(dir + "/a.abs"), readFile(dir + "/p.abs"));
  EXPECT_EQ(plain.out.find("Total Used Size"), std::string::npos);
}

// The Section and Sub-Opt Forbid readers' traces add a line per entry with the piece the
// unit's section links to, or 0 for a section the unit does not have.
TEST_F(Optimiser, SectionReaderTracesNameTheLinkOfEachEntry) {
  // One entry names a section the unit has and one names .nosuch, so both results of the lookup
  // appear in the Section reader's trace.
  write(optObject([](IopInfo &i) {
    i.section(".text", 0x80);
    i.section(".nosuch", 0x80);
    std::string forbid;
    // One Sub-Opt Forbid entry: the section's name and four more bytes, 8 in all.
    iopBe(forbid, i.name(".data"), 4);
    forbid += std::string("\x25\0\0\0", 4);
    i.block(0x31, forbid);
  }));
  for (const char *number : {"2103", "2128"}) {
    LinkerRun r = link({"-output=a.abs", std::string("-investigate=OPT_SETUP=") + number});
    ASSERT_EQ(r.rc, 0) << number << r.err;
    std::string lines;
    std::regex line("section (\\S+) obj file a\\.c POSITION (0|0x[0-9a-f]+)\n");
    // Turns each line into a word, "=link" for any address and "=0" for none, because the
    // addresses differ between runs. The expected strings thus fix the number of lines and their
    // order.
    for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), line);
         it != std::sregex_iterator(); ++it)
      lines += (*it)[1].str() + ((*it)[2].str() == "0" ? "=0 " : "=link ");
    EXPECT_EQ(lines, std::string(number) == "2103" ? ".text=link .nosuch=0 " : ".data=link ")
        << r.out;
  }
}

// Damaged load-time blocks end the link with the reader's format error, at load time.
TEST_F(Optimiser, DamagedLoadTimeBlocksAreFormatErrors) {
  struct Case {
    // Each block has a wrong length: 20 is no multiple of the 16-byte entry, 13 none of the
    // 12-byte one. For 0x4F, a count of 1 has no entry behind it, a count of 0 is followed by four
    // bytes too many, and 2 bytes cannot hold the count.
    uint8_t id;
    std::string bytes;
    const char *text;
  } cases[] = {
      {0x36, std::string(20, '\0'), "IOP: Illegal Base Symbol Information : Format!"},
      {0x37, std::string(13, '\0'), "IOP: Illegal Relocation Attribute Information : Format!"},
      {0x4F, std::string("\0\0\0\x01", 4), "IOP: Illegal CFI Function List Information : Format!"},
      {0x4F, std::string(8, '\0'), "IOP: Illegal CFI Function List Information : Format!"},
      {0x4F, std::string(2, '\0'), "IOP: Illegal CFI Function List Information : Format!"},
  };
  for (const Case &c : cases) {
    write(optObject([&c](IopInfo &i) { i.block(c.id, c.bytes); }));
    // Links with -nooptimize, so an error here comes from loading and not from the optimiser. All
    // three traces are switched on, as each row reaches a different reader.
    LinkerRun r = link({"-output=a.abs", "-nooptimize", "-investigate=OPT_SETUP=2141",
                        "-investigate=OPT_SETUP=2143", "-investigate=OPT_SETUP=2149"});
    EXPECT_EQ(r.rc, 1) << c.text;
    EXPECT_NE(r.err.find("C0564000:Internal error : (8009) "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(std::string(c.text) + "\" / \"a.c\""), std::string::npos) << r.err;
    // The trace is printed before the block's length is checked, so a damaged block can still be
    // looked at in the output.
    EXPECT_NE(r.out.find("():IOP Dump"), std::string::npos) << "traced before the check" << r.out;
    EXPECT_FALSE(exists(dir + "/a.abs"));
  }
}

// A function that compiled code calls and whose code a unit describes that the compiler did
// not write (optimise kind 0, no Module block) becomes a function of that unit: it is listed
// with its unit's file and the stack size its callers give, marked as not coming from the
// compiler.
TEST_F(Optimiser, CalledFunctionOfAnUndescribedUnitIsListedWithItsUnit) {
  ElfBuilder other;
  uint32_t text = other.text(".text", 0x10);
  other.sym("b.s", 0, 4, 0xFFF1);
  other.sym("_ext", 1, 2, static_cast<uint16_t>(text), 0, 0x10);
  // Left empty on purpose: no Module block and no function entries. With optimise kind 0 below,
  // the unit gives the link its name and its share of .text, but no description of _ext.
  IopInfo info;
  IopUnitEntry unit;
  unit.unitName = iopStrtabOffset(other, "b.s");
  unit.optimizeKind = 0;
  unit.sections = {{iopShstrtabOffset(other, ".text"), 0, 0x10}};
  unit.info = info.bytes();
  other.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
  write(optObject([](IopInfo &i) { i.stackSize("_ext", 16, 0x80); }), other.bytes());
  LinkerRun r = link({"-output=t.abs", "-stack"});
  ASSERT_EQ(r.rc, 0) << r.err;
  OptSniFunctions table(readFile(dir + "/t.sni"));
  ASSERT_NE(table.start, 0u);
  const std::string &sni = table.sni;
  // main with two calls, sub, then ext.
  size_t f = table.start + 32 + 2 * 28 + 32;
  // The same position as in the test of functions known through references when d.o is not linked:
  // 88 bytes for main, 32 for _sub, then _ext as the last record.
  ASSERT_EQ(f + 32, table.start + table.size);
  EXPECT_EQ(table.name(optLe4(sni, f)), "_ext");
  // The unit's name b.s and not the object file's name b.o, since the address of _ext lies in the
  // share of .text that this unit claims.
  EXPECT_EQ(table.name(optLe4(sni, f + 8)), "b.s");
  EXPECT_EQ(optLe4(sni, f + 12), 0x1040u);
  EXPECT_EQ(optLe4(sni, f + 16), 16u) << "the size the callers give";
  // The same mark as for a function without any unit: the size comes from the callers.
  EXPECT_EQ(optLe2(sni, f + 24), 0x8000u);
  EXPECT_EQ(optLe4(sni, f + 28), 0u);
}

// The family trace of the CPU-kind check: the first unit under 190, later units under 191.
TEST_F(Optimiser, CpuKindTraceOfFirstAndLaterUnits) {
  write(optObject());
  // Two units are linked, a.c and b.c. Each number must print one line, so a unit is traced under
  // 190 or 191 and not under both.
  for (const char *number : {"190", "191"}) {
    LinkerRun r = link({"-output=t.abs", "-optimize", std::string("-investigate=OPT_SETUP=") + number});
    ASSERT_EQ(r.rc, 0) << r.err;
    size_t first = r.out.find("CPU:0x00020000\n");
    EXPECT_NE(first, std::string::npos) << number << "\n" << r.out;
    EXPECT_EQ(r.out.find("CPU:", first + 1), std::string::npos) << "one unit each\n" << r.out;
  }
  LinkerRun none = link({"-output=t.abs", "-optimize"});
  EXPECT_EQ(none.out.find("CPU:"), std::string::npos) << none.out;
}

// Message 1325 shows the symbol's name as people read it.
TEST_F(Optimiser, AttributeMismatchNamesTheDecodedSymbol) {
  ElfBuilder b;
  uint32_t text = b.text(".text", 0x20);
  uint32_t data = b.add(".data", 1, 3, std::string(4, '\0'));
  b.sym("a.c", 0, 4, 0xFFF1);
  b.sym("_main", 1, 2, static_cast<uint16_t>(text), 0, 0x20);
  // Defined as a data object in .data, while the information below refers to it as a function. The
  // encoded name has to appear in the message as "f(int)".
  b.sym("_f__Fi", 1, 1, static_cast<uint16_t>(data), 0, 4);
  IopInfo info;
  info.module();
  info.functionCalls("_main", 0x20, {});
  info.symbolFunction("_main", 0);
  info.variable("_f__Fi");
  // The second value, 1, says that the symbol is used as a function, against the variable entry
  // just above. This pair is what gives the warning; the link still succeeds.
  info.symbolReference("_f__Fi", 1);
  IopUnitEntry unit;
  unit.unitName = iopStrtabOffset(b, "a.c");
  unit.sections = {{iopShstrtabOffset(b, ".text"), 0, 0x20}, {iopShstrtabOffset(b, ".data"), 0, 4}};
  unit.info = info.bytes();
  b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
  write(b.bytes());
  LinkerRun r = link({"-output=t.abs", "-optimize"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("\nW0561325:Symbol attribute mismatch : \"f(int)\" : \"" + dir + "/a.o\"\n"),
            std::string::npos)
      << r.err;
}

namespace {
// a.c: main calls _plain at 0x10 and names the undefined variable _uvar; b.o, without
// optimisation information, defines _plain.
void optWriteCompletionObjects(const std::string &dir) {
  // Builds two gaps that the link has to fill in: a variable that nothing defines, and a function
  // whose object has no optimisation information.
  ElfBuilder a;
  uint32_t text = a.text(".text", 0x20);
  a.sym("a.c", 0, 4, 0xFFF1);
  a.sym("_main", 1, 2, static_cast<uint16_t>(text), 0, 0x20);
  uint32_t plain = a.sym("_plain", 1, 0, 0);
  a.sym("_uvar", 1, 1, 0);
  // The call is also a real relocation at 0x10, the same offset as in the information's call
  // entry.
  a.rela(text, {{0x10, 51, plain}});
  IopInfo info;
  info.module();
  info.functionCalls("_main", 0x10, {{"_plain", 0x10, 8, 0x2000}});
  info.symbolFunction("_main", 0);
  // The 0 refers to _uvar as a variable; a 1, as in the attribute tests, would refer to it as a
  // function.
  info.symbolReference("_uvar", 0);
  IopUnitEntry unit;
  unit.unitName = iopStrtabOffset(a, "a.c");
  unit.sections = {{iopShstrtabOffset(a, ".text"), 0, 0x20}};
  unit.info = info.bytes();
  a.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
  writeFile(dir + "/a.o", a.bytes());
  ElfBuilder b;
  uint32_t btext = b.text(".text", 0x10);
  b.sym("b.s", 0, 4, 0xFFF1);
  b.sym("_plain", 1, 2, static_cast<uint16_t>(btext), 0, 0x10);
  writeFile(dir + "/b.o", b.bytes());
}
} // namespace

// Before the stack information is written, an undefined variable gets a record (attribute
// 0x20) and a call of a function that no compiler information describes gets 0x0C00.
TEST_F(Optimiser, StackRecordsCompletedForUndefinedVariablesAndUndescribedCallees) {
  optWriteCompletionObjects(dir);
  // The undefined symbol is only a warning here.
  LinkerRun r = link({"-output=t.abs", "-stack", "-investigate=OPT_SETUP=830",
                      "-change_message=warning=2310"});
  // Without turning error 2310 into a warning the undefined _uvar would end the link before any
  // stack information was written.
  ASSERT_EQ(r.rc, 0) << r.err;
  size_t open = r.out.find("vvv=== Undefined Symbol Dump ===vvv\n");
  ASSERT_NE(open, std::string::npos) << r.out;
  // The closing line is spelled without the space in front of "===", so it has to be searched for
  // with its own text. Starting at open keeps the two in order.
  size_t close = r.out.find("^^^=== Undefined Symbol Dump===^^^\n", open);
  ASSERT_NE(close, std::string::npos) << r.out;
  EXPECT_NE(r.out.substr(open, close - open).find("_uvar"), std::string::npos) << r.out;
  OptSniFunctions sni(readFile(dir + "/t.sni"));
  ASSERT_NE(sni.size, 0u);
  // main: its one call.
  EXPECT_EQ(sni.name(optLe4(sni.sni, sni.start)), "_main");
  ASSERT_EQ(optLe4(sni.sni, sni.start + 28), 1u);
  size_t call = sni.start + 32;
  EXPECT_EQ(sni.name(optLe4(sni.sni, call + 16)), "_plain");
  // Just the two bits of 0x0C00 are compared; the call's other flags are left open.
  EXPECT_EQ(optLe2(sni.sni, call) & 0x0C00, 0x0C00u);
  // The variables: _uvar, undefined, at 0.
  uint32_t directory = optLe4(sni.sni, 8);
  // OptSniFunctions knows the function block and the names; the variable block, entry 4 at 48, is
  // looked up here.
  uint32_t vars = optLe4(sni.sni, directory + 48 + 4), varSize = optLe4(sni.sni, directory + 48 + 8);
  ASSERT_EQ(varSize, 24u);
  EXPECT_EQ(sni.name(optLe4(sni.sni, vars)), "_uvar");
  // With no definition there is no address, so 0 is stored, and the attribute 0x20 tells this from
  // a variable that really lies at 0.
  EXPECT_EQ(optLe4(sni.sni, vars + 8), 0u);
  EXPECT_EQ(static_cast<uint8_t>(sni.sni[vars + 20]), 0x20);
}

// The usage record carries each function's stack use: its own size and the largest use of
// its callees (main 0x20 calls sub 8 and ext 4).
TEST_F(Optimiser, UsageRecordCarriesTheFunctionsStackUse) {
  write(optObject());
  std::string ud = dir + "/link.ud";
  // The first run has neither -stack nor -optimize: the record must carry the stack use even when
  // no stack information file is asked for.
  for (std::vector<std::string> words :
       {std::vector<std::string>{"-makeud=" + ud}, {"-makeud=" + ud, "-stack", "-optimize"}}) {
    // The record is read back from a fixed name, so the first run's file must not stand in for one
    // that the second failed to write.
    std::remove(ud.c_str());
    words.push_back("-output=t.abs");
    LinkerRun r = link(words);
    ASSERT_EQ(r.rc, 0) << r.err;
    std::ifstream in(ud, std::ios::binary);
    UploadData::Linker::LinkerData record;
    ASSERT_TRUE(record.ParseFromIstream(&in));
    ASSERT_EQ(record.link_process_size(), 1);
    const auto &stacks = record.link_process(0).stack_info();
    // In the order _main, _sub, _ext. main's 0x20 and the larger of its callees' 8 and 4 give
    // 0x28; the callees' sizes are not added up. The two leaves have just their own size.
    EXPECT_EQ(std::vector<uint32_t>(stacks.begin(), stacks.end()),
              (std::vector<uint32_t>{0x28, 8, 4}))
        << words.size();
  }
}

// OPT_SETUP 837 prints each symbol by its list position, a function with its function
// record and a variable with its variable record.
TEST_F(Optimiser, SymbolRecordDumpShowsPositionsAndFunctionAndVariableRecords) {
  write(optObject());
  LinkerRun r = link({"-output=a.abs", "-investigate=OPT_SETUP=837"});
  ASSERT_EQ(r.rc, 0) << r.err;
  // Addresses change from run to run, so they are matched as eight or more hexadecimal digits. The
  // rest, with the line of marks repeated before "OBSymbol::Class:", is fixed text.
  std::regex position("===vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv===\nOBSymbol::Pos:0x[0-9a-f]{8,}\t "
                      "Class:0x[0-9a-f]{8,}\n===vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv===\nOBSymbol::Class:");
  EXPECT_TRUE(std::regex_search(r.out, position)) << r.out.substr(0, 600);
  // A symbol's whole printout: from its name to the next symbol's position line.
  auto whole = [&r](const std::string &name) {
    // Takes the last record of the name, the definition. For the last symbol in the dump no
    // position line follows, and the cut then runs to the end of the output.
    size_t at = r.out.rfind(" : " + name + "\n");
    return at == std::string::npos ? std::string() : r.out.substr(at, r.out.find("OBSymbol::Pos:", at) - at);
  };
  std::string sub = whole("_sub"), var = whole("_var");
  // A function must have the function record and no variable record, and the reverse holds for
  // _var, so a record printed for every symbol alike would fail.
  size_t function = sub.find("ex_PFUNC_OPT_Dump(PFUNC_OPT *pFncOpt)\n");
  ASSERT_NE(function, std::string::npos) << sub;
  EXPECT_NE(sub.find("        stacksize  stackflags\n", function), std::string::npos)
      << sub.substr(function);
  EXPECT_EQ(sub.find("ex_PVARI_OPT_Dump"), std::string::npos) << sub;
  EXPECT_NE(var.find("ex_PVARI_OPT_Dump(PVARI_OPT *pVariOpt)\n"), std::string::npos) << var;
  EXPECT_EQ(var.find("ex_PFUNC_OPT_Dump"), std::string::npos) << var;
}
