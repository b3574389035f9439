// Short-format optimisation of VT code described by the compiler: immediates and
// displacements whose values fit take the shorter encodings, the code behind moves up, and
// the relocated fields of the image still hold what they did.
#include "IopFixture.h"

#include "../../tests/LinkerTestSupport.h"
#include "../../tests/ReadobjSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

std::string sfBytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values)
    s.push_back(static_cast<char>(v));
  return s;
}

// _main (0x00-0x32) and _f (0x33-0x36) of unit "v.c" in ".text"; "_zero" is an absolute 0.
const std::string sfMainCode = sfBytes({
    0xFB, 0x12, 0x7F, 0x00, 0x00, 0x00,             // 00 MOV.L #0x7F, R1
    0xFB, 0x12, 0xFF, 0x00, 0x00, 0x00,             // 06 MOV.L #0xFF, R1
    0xF8, 0x12, 0xFF, 0x00, 0x00, 0x00,             // 0C MOV.L #0xFF, [R1]
    0xFB, 0x12, 0x78, 0x56, 0x34, 0x12,             // 12 MOV.L #0x12345678, R1
    0xEE, 0x23, 0x00, 0x00,                         // 18 MOV.L _zero:16[R2], R3
    0xDE, 0x23, 0xFF, 0x00,                         // 1C MOV.W 510:16[R2], R3
    0xDE, 0x23, 0x00, 0x01,                         // 20 MOV.W 512:16[R2], R3
    0xFA, 0x42, 0x00, 0x00, 0x7F, 0x00, 0x00, 0x00, // 24 MOV.L #0x7F, 0:16[R4]
    0xFB, 0x12, 0x00, 0x00, 0x00, 0x00,             // 2C MOV.L #_f, R1
    0x02,                                           // 32 RTS
    0x38, 0x00, 0x00,                               // 33 BRA.W _main
    0x02,                                           // 36 RTS
});

struct SfReloc {
  uint32_t offset, type;
  std::string symbol;
};
const std::vector<SfReloc> sfMainRelocations = {{0x1A, 12, "_zero"}, {0x2E, 1, "_f"}, {0x34, 10, "_main"}};

// The functions _main (up to mainSize) and _f (the rest); absolute symbols _zero (0), _d
// (0x40) and _big (0x12345678).
std::string sfObject(const std::string &code, const std::function<void(IopInfo &)> &moreInfo = {},
                     uint32_t mainSize = 0x33, const std::vector<SfReloc> &relocations = sfMainRelocations,
                     bool handWritten = false) {
  ElfBuilder b;
  b.machine = 173;
  b.flags = 16;
  uint32_t t = b.add(".text", 1, 6, code, 1);
  b.sym("v.c", 0, 4, 0xFFF1);
  std::map<std::string, uint32_t> index;
  index["_zero"] = b.sym("_zero", 1, 0, 0xFFF1, 0, 0);
  index["_d"] = b.sym("_d", 1, 0, 0xFFF1, 0x40, 0);
  index["_big"] = b.sym("_big", 1, 0, 0xFFF1, 0x12345678, 0);
  // Code written in assembly names its functions without sizes.
  index["_main"] = b.sym("_main", 1, 2, static_cast<uint16_t>(t), 0, handWritten ? 0 : mainSize);
  index["_f"] = b.sym("_f", 1, 2, static_cast<uint16_t>(t), mainSize,
                      handWritten ? 0 : static_cast<uint32_t>(code.size()) - mainSize);
  std::vector<ElfBuilder::Reloc> rela;
  for (const SfReloc &r : relocations)
    rela.push_back({r.offset, r.type, index[r.symbol], 0});
  b.rela(t, rela);
  IopInfo info;
  info.language = handWritten ? 3 : 1;
  info.module(0x1F, "TAG-0123456789", 0x85);
  info.section(".text", 0x80);
  if (!handWritten) {
    info.functionCalls("_main", 0, {});
    info.functionCalls("_f", 0, {});
    info.symbolFunction("_main", 0);
    info.symbolFunction("_f", 0);
  }
  if (moreInfo)
    moreInfo(info);
  IopUnitEntry unit;
  unit.unitName = iopStrtabOffset(b, "v.c");
  unit.sections = {{iopShstrtabOffset(b, ".text"), 0, static_cast<uint32_t>(code.size())}};
  unit.info = info.bytes();
  b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
  return b.bytes();
}

// sfMainCode after the pass.
const std::string sfMainShortened = sfBytes({
                                0xFB, 0x16, 0x7F,             // 00 MOV.L #127:8, R1
                                0x75, 0x41, 0xFF,             // 03 MOV.L #255 (unsigned 8), R1
                                0xF8, 0x1A, 0xFF, 0x00,       // 06 MOV.L #255:16, [R1]
                                0xFB, 0x12, 0x78, 0x56, 0x34, 0x12, // 0A stays
                                0xEC, 0x23,                   // 10 MOV.L [R2], R3
                                0xDD, 0x23, 0xFF,             // 12 MOV.W 510:8[R2], R3
                                0xDE, 0x23, 0x00, 0x01,       // 15 stays
                                0xF8, 0x46, 0x7F,             // 19 MOV.L #127:8, [R4]
                                0xFB, 0x1A, 0x21, 0x10,       // 1C MOV.L #_f:16, R1
                                0x02,                         // 20 RTS
                                0x38, 0xDF, 0xFF,             // 21 BRA.W _main
                                0x02});

struct ShortFormatVT : ::testing::Test {
  std::string dir = makeTempFolder();
  LinkerRun link(const std::string &out, const std::vector<std::string> &words) {
    std::vector<std::string> args{"-nologo", "-input=v.o", "-start=.text/1000", "-output=" + out};
    args.insert(args.end(), words.begin(), words.end());
    return runLinker(args, dir);
  }
  std::string text(const std::string &file) {
    Readobj elf = readobj(dir + "/" + file);
    const ReadobjBlock *s = elf.named("Section", ".text");
    std::string bytes = readFile(dir + "/" + file);
    return s ? bytes.substr(static_cast<size_t>(s->number("Offset")), static_cast<size_t>(s->number("Size")))
             : std::string();
  }
};

TEST_F(ShortFormatVT, ImmediatesAndDisplacementsThatFitTakeTheShortForms) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  writeFile(dir + "/v.o", sfObject(sfMainCode));
  LinkerRun off = link("off.abs", {"-nooptimize"});
  ASSERT_EQ(off.rc, 0) << off.err;
  std::string before = text("off.abs");
  // Unchanged apart from the relocated fields: #_f = 0x1033, BRA.W 0x1000 - 0x1033.
  std::string expectedBefore = sfMainCode;
  expectedBefore.replace(0x2E, 2, sfBytes({0x33, 0x10}));
  expectedBefore.replace(0x34, 2, sfBytes({0xCD, 0xFF}));
  EXPECT_EQ(before, expectedBefore);

  LinkerRun on = link("on.abs", {"-optimize=short_format"});
  ASSERT_EQ(on.rc, 0) << on.err;
  EXPECT_EQ(on.err.find("0563"), std::string::npos) << on.err;
  EXPECT_EQ(text("on.abs"), sfMainShortened);
  Readobj elf = readobj(dir + "/on.abs");
  EXPECT_EQ(elf.named("Symbol", "_main")->number("Size"), 0x21);
  EXPECT_EQ(elf.named("Symbol", "_f")->number("Value"), 0x1021);
  EXPECT_EQ(elf.named("Symbol", "_f")->number("Size"), 4);
}

// Code written in assembly is walked under a generated symbol over its portion, which the
// output does not keep.
TEST_F(ShortFormatVT, CodeWrittenInAssemblyIsShortenedUnderAGeneratedSymbol) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  writeFile(dir + "/v.o", sfObject(sfMainCode, {}, 0x33, sfMainRelocations, true));
  LinkerRun on = link("on.abs", {"-optimize=short_format"});
  ASSERT_EQ(on.rc, 0) << on.err;
  EXPECT_EQ(on.err.find("0563"), std::string::npos) << on.err;
  EXPECT_EQ(text("on.abs"), sfMainShortened) << on.err;
  Readobj elf = readobj(dir + "/on.abs");
  EXPECT_EQ(elf.named("Symbol", "_f")->number("Value"), 0x1021);
  for (const ReadobjBlock *s : elf.all("Symbol"))
    EXPECT_EQ(s->word("Name").find("_sf_opt"), std::string::npos);
}

// Code written in assembly before the entry address is not walked: its generated symbol
// starts at the entry.
TEST_F(ShortFormatVT, AssemblyBeforeTheEntryAddressStaysAsWritten) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  writeFile(dir + "/v.o", sfObject(sfMainCode, {}, 0x33, sfMainRelocations, true));
  LinkerRun on = link("on.abs", {"-optimize=short_format", "-entry=1006"});
  ASSERT_EQ(on.rc, 0) << on.err;
  EXPECT_EQ(on.err.find("0563"), std::string::npos) << on.err;
  // The first MOV.L keeps its six bytes, so what follows lies three bytes further on.
  std::string expected = sfMainCode.substr(0, 6) + sfMainShortened.substr(3);
  expected.replace(0x21, 2, sfBytes({0x24, 0x10}));   // MOV.L #_f:16, R1
  expected.replace(0x25, 2, sfBytes({0xDC, 0xFF}));   // BRA.W _main
  EXPECT_EQ(text("on.abs"), expected) << on.err;
  Readobj elf = readobj(dir + "/on.abs");
  EXPECT_EQ(elf.named("Symbol", "_f")->number("Value"), 0x1024);
}

// The pass's dumps for the linker's maintainers: the piece (0), each function (1), the
// relocations of a changed piece's module after the run (40).
TEST_F(ShortFormatVT, InvestigateNumbersDumpPiecesSymbolsAndRelocations) {
  writeFile(dir + "/v.o", sfObject(sfMainCode));
  LinkerRun quiet = link("on.abs", {"-optimize=short_format"});
  ASSERT_EQ(quiet.rc, 0) << quiet.err;
  for (int number : {0, 1, 40}) {
    LinkerRun on = link("on.abs", {"-optimize=short_format", "-investigate=OPT_SHORT_FORMAT=" + std::to_string(number)});
    ASSERT_EQ(on.rc, 0) << on.err;
    EXPECT_GT(on.out.size(), quiet.out.size()) << number;
  }
  LinkerRun relocations = link("on.abs", {"-optimize=short_format", "-investigate=OPT_SHORT_FORMAT=40"});
  size_t count = 0;
  for (size_t at = relocations.out.find("pVod("); at != std::string::npos; at = relocations.out.find("pVod(", at + 1))
    ++count;
  // The displacement that became zero lost its relocation.
  EXPECT_EQ(count, 2u) << relocations.out;
}

// Without the short_format flag, or for a unit that forbids the pass, nothing changes;
// an instruction outside the known rows ends the work on its function, with no message.
TEST_F(ShortFormatVT, CodeThatMayNotOrCannotBeDecodedStaysAsWritten) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  std::string unknownFirst = sfMainCode;
  unknownFirst.replace(0, 6, sfBytes({0xFF, 0xFF, 0x03, 0x03, 0x03, 0x03}));
  struct {
    const char *title;
    std::string code;
    std::function<void(IopInfo &)> info;
    std::vector<std::string> words;
  } cases[] = {
      {"other optimisations only", sfMainCode, {}, {"-optimize=branch"}},
      {"unit without short-format support", sfMainCode,
       // every kind of optimisation but the short format
       [](IopInfo &i) { i.block(0x03, std::string("\x01\xFB", 2)); }, {"-optimize=short_format"}},
      {"undecodable first instruction", unknownFirst, {}, {"-optimize=short_format"}},
  };
  for (const auto &c : cases) {
    writeFile(dir + "/v.o", sfObject(c.code, c.info));
    LinkerRun off = link("off.abs", {"-nooptimize"});
    ASSERT_EQ(off.rc, 0) << c.title << off.err;
    LinkerRun on = link("on.abs", c.words);
    ASSERT_EQ(on.rc, 0) << c.title << on.err;
    EXPECT_EQ(on.err.find("0563"), std::string::npos) << c.title << on.err;
    EXPECT_EQ(text("on.abs"), text("off.abs")) << c.title;
  }
}

// A relocated immediate that does not fit moves with its field when the displacement
// before it goes; a relocated displacement that fits takes the 8-bit relocation type; one
// whose relocation has no 8-bit type keeps its form.
TEST_F(ShortFormatVT, RelocatedFieldsAreRetypedOrMovedWithTheNewEncoding) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  std::string code = sfBytes({
      0xFA, 0x42, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // 00 MOV.L #_big, 0:16[R4]
      0xEE, 0x23, 0x00, 0x00,                         // 08 MOV.L _d:16[R2], R3 (scaled)
      0xEE, 0x23, 0x00, 0x00,                         // 0C the same with a 16-bit relocation
      0x02,                                           // 10 RTS
      0x02,                                           // 11 _f: RTS
  });
  writeFile(dir + "/v.o", sfObject(code, {}, 0x11, {{0x04, 1, "_big"}, {0x0A, 12, "_d"}, {0x0E, 3, "_d"}}));
  LinkerRun off = link("off.abs", {"-nooptimize"});
  ASSERT_EQ(off.rc, 0) << off.err;
  EXPECT_EQ(text("off.abs"), sfBytes({0xFA, 0x42, 0x00, 0x00, 0x78, 0x56, 0x34, 0x12, 0xEE, 0x23, 0x10,
                                      0x00, 0xEE, 0x23, 0x40, 0x00, 0x02, 0x02}));
  LinkerRun on = link("on.abs", {"-optimize=short_format"});
  ASSERT_EQ(on.rc, 0) << on.err;
  EXPECT_EQ(text("on.abs"), sfBytes({0xF8, 0x42, 0x78, 0x56, 0x34, 0x12, // MOV.L #_big, [R4]
                                     0xED, 0x23, 0x10,                   // MOV.L _d:8[R2], R3
                                     0xEE, 0x23, 0x40, 0x00, 0x02, 0x02}))
      << on.err;
  Readobj elf = readobj(dir + "/on.abs");
  EXPECT_EQ(elf.named("Symbol", "_f")->number("Value"), 0x100E);
}

} // namespace
