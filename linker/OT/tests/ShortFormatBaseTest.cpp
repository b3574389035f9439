// Short forms of VT displacements that count from a base symbol ("__RAM_TOP"): the distance
// of the variable from the lowest RAM section decides the form, when code changes in front
// of that section cannot move it.
#include "IopFixture.h"

#include "../../tests/LinkerTestSupport.h"
#include "../../tests/ReadobjSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// _main: MOV.L (_d - __RAM_TOP):16[R2], R3; RTS. "_d" lies at `offset` in ".data".
std::string baseObject(uint32_t offset) {
  std::string code("\xEE\x23\0\0\x02", 5);
  ElfBuilder b;
  b.machine = 173;
  b.flags = 16;
  uint32_t t = b.add(".text", 1, 6, code, 1);
  uint32_t d = b.add(".data", 1, 3, std::string(0x800, '\0'), 4);
  b.sym("v.c", 0, 4, 0xFFF1);
  b.sym("_main", 1, 2, static_cast<uint16_t>(t), 0, 5);
  uint32_t data = b.sym("_d", 1, 1, static_cast<uint16_t>(d), offset, 4);
  uint32_t top = b.sym("__RAM_TOP", 1, 0, 0, 0, 0);
  // S, B, S - B, a 16-bit unsigned field scaled by 4.
  b.rela(t, {{2, 0x80, data, 0}, {2, 0x80, top, 0}, {2, 0x83, 0, 0}, {2, 0x4C, 0, 0}});
  IopInfo info;
  info.module(0x1F, "TAG-0123456789", 0x85);
  info.section(".text", 0x80);
  info.functionCalls("_main", 0, {});
  info.symbolFunction("_main", 0);
  IopUnitEntry unit;
  unit.unitName = iopStrtabOffset(b, "v.c");
  unit.sections = {{iopShstrtabOffset(b, ".text"), 0, static_cast<uint32_t>(code.size())}};
  unit.info = info.bytes();
  b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
  return b.bytes();
}

std::string textOf(const std::string &file) {
  Readobj elf = readobj(file);
  const ReadobjBlock *s = elf.named("Section", ".text");
  std::string bytes = readFile(file);
  return s ? bytes.substr(static_cast<size_t>(s->number("Offset")),
                          static_cast<size_t>(s->number("Size")))
           : std::string();
}

TEST(ShortFormatBase, ADisplacementFromTheRAMBaseTakesTheShortFormThatHoldsIt) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  std::string dir = makeTempFolder();
  struct {
    uint32_t offset;
    std::string code;
  } cases[] = {
      {0x008, std::string("\xED\x23\x02\x02", 4)},       // 8 from the base: dsp:8, scaled
      {0x3FC, std::string("\xED\x23\xFF\x02", 4)},       // 1020: the largest dsp:8
      {0x000, std::string("\xEC\x23\x02", 3)},           // the base itself: [R2]
      {0x400, std::string("\xEE\x23\x00\x01\x02", 5)},     // 1024: stays dsp:16
  };
  for (const auto &c : cases) {
    writeFile(dir + "/v.o", baseObject(c.offset));
    LinkerRun r = runLinker({"-nologo", "-input=v.o", "-start=.text/1000,.data/2000",
                             "-output=v.abs", "-optimize=short_format"},
                            dir);
    ASSERT_EQ(r.rc, 0) << std::hex << c.offset << r.err;
    EXPECT_EQ(textOf(dir + "/v.abs"), c.code) << std::hex << c.offset << "\n" << r.err;
  }
}

} // namespace
