// The compiler's byte-order ranges: big-endian data that VT code of a big-endian output
// holds is relocated in its own order, while the instructions around it stay little-endian.
#include "IopFixture.h"

#include "../../tests/LinkerTestSupport.h"
#include "../../tests/ReadobjSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// ".text" of unit "v.c": RTS and NOPs, a word of data, RTS and NOPs; with `declareBig` the
// unit declares the data word [4, 8) of ".text" big-endian.
std::string endianObject(bool declareBig) {
  std::string code("\x02\x03\x03\x03\x11\x22\x33\x44\x02\x03\x03\x03", 12);
  ElfBuilder b;
  b.machine = 173;
  b.flags = 16;
  b.bigEndian = true;
  uint32_t t = b.add(".text", 1, 6, code, 4);
  b.sym("v.c", 0, 4, 0xFFF1);
  b.sym("_main", 1, 2, static_cast<uint16_t>(t), 0, 12);
  IopInfo info;
  info.module(0x1F, "TAG-0123456789", 0x85);
  if (declareBig) {
    std::string e;
    iopBe(e, info.name(".text"), 4);
    iopBe(e, 4, 4);
    iopBe(e, 4, 4);
    e.push_back(2);
    info.block(0x32, e);
  }
  IopUnitEntry unit;
  unit.unitName = iopStrtabOffset(b, "v.c");
  unit.sections = {{iopShstrtabOffset(b, ".text"), 0, static_cast<uint32_t>(code.size())}};
  unit.info = info.bytes();
  b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}, true), 1);
  return b.bytes();
}

std::string sectionBytes(const std::string &file, const char *name) {
  Readobj elf = readobj(file);
  const ReadobjBlock *s = elf.named("Section", name);
  std::string bytes = readFile(file);
  return s ? bytes.substr(static_cast<size_t>(s->number("Offset")),
                          static_cast<size_t>(s->number("Size")))
           : std::string();
}

TEST(EndianRanges, BigEndianDataInsideVTCodeKeepsItsOrderInABigEndianImage) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  std::string dir = makeTempFolder();
  // The image holds the instructions as big-endian words; the declared data word is already
  // big-endian and is not turned round with them.
  struct {
    bool declareBig;
    std::string data;
  } cases[] = {
      {false, "\x44\x33\x22\x11"},
      {true, "\x11\x22\x33\x44"},
  };
  for (const auto &c : cases) {
    writeFile(dir + "/v.o", endianObject(c.declareBig));
    LinkerRun r = runLinker({"-nologo", "-input=v.o", "-start=.text/1000", "-output=v.abs"}, dir);
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(sectionBytes(dir + "/v.abs", ".text"),
              std::string("\x03\x03\x03\x02", 4) + c.data + std::string("\x03\x03\x03\x02", 4))
        << "declared big: " << c.declareBig;
  }
}

} // namespace
