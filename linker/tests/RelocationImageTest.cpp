// A program of two modules linked to an absolute file: calls and branches across
// modules, a movhi/movea address pair and data pointers. The addresses are read back
// from the file with llvm-readelf-14 and every relocated field is compared with its
// formula computed here.
#include "ElfBuilder.h"
#include "LinkerTestSupport.h"
#include "CM/CMByteOrder.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Name -> value of the symbols llvm-readelf lists.
std::map<std::string, uint32_t> symbolValues(const std::string &file) {
  std::map<std::string, uint32_t> out;
  std::istringstream in(shell("llvm-readelf-14 -s -W " + file));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string num, value, size, type, bind, vis, ndx, name;
    if (f >> num >> value >> size >> type >> bind >> vis >> ndx >> name && num.back() == ':' &&
        num != "Num:")
      out[name] = static_cast<uint32_t>(std::stoul(value, nullptr, 16));
  }
  return out;
}

struct Section {
  uint32_t address = 0, offset = 0, size = 0;
};

std::map<std::string, Section> sections(const std::string &file) {
  std::map<std::string, Section> out;
  std::istringstream in(shell("llvm-readelf-14 -S -W " + file));
  std::string line;
  while (std::getline(in, line)) {
    size_t close = line.find(']');
    if (line.find('[') == std::string::npos || close == std::string::npos)
      continue;
    std::istringstream f(line.substr(close + 1));
    std::string name, type, address, offset, size;
    if (f >> name >> type >> address >> offset >> size && type == "PROGBITS")
      out[name] = {static_cast<uint32_t>(std::stoul(address, nullptr, 16)),
                   static_cast<uint32_t>(std::stoul(offset, nullptr, 16)),
                   static_cast<uint32_t>(std::stoul(size, nullptr, 16))};
  }
  return out;
}

std::vector<uint8_t> halfwords(uint32_t v, uint32_t size) {
  if (size == 2)
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v),
          static_cast<uint8_t>(v >> 8)};
}

} // namespace

TEST(RelocationImage, RelocatedFieldsHoldTheirFormulas) {
  // a.o: ".text" whose instructions carry opcode bits; ".data" with two pointers.
  const uint8_t opcodes[24] = {0x80, 0x07, 0x00, 0x00,  // 0: jarl f       (PCR22 at 1)
                               0x20, 0x0A, 0x00, 0x00,  // 4: movhi highw1(#var)
                               0x21, 0x0E, 0x00, 0x00,  // 8: movea loww(#var)
                               0x85, 0x05, 0x00, 0x00,  // 12: br .L (PC9), 14: PC17 at 15
                               0x00, 0x00, 0x00, 0x00,  // 16: jr32 ext (PC32 at 18)
                               0x00, 0x00, 0x00, 0x00}; // 20: .L
  std::string code(reinterpret_cast<const char *>(opcodes), sizeof opcodes);
  code.resize(32, '\0');
  ElfBuilder a;
  uint32_t at = a.add(".text", 1, 6, code, 2);
  uint32_t ad = a.add(".data", 1, 3, std::string(8, '\0'), 4);
  a.sym("", 0, 3, static_cast<uint16_t>(at));
  a.sym("", 0, 3, static_cast<uint16_t>(ad));
  uint32_t label = a.sym(".L", 0, 0, static_cast<uint16_t>(at), 20);
  uint32_t local = a.sym("local", 0, 1, static_cast<uint16_t>(ad), 4, 4);
  uint32_t f = a.sym("f", 1, 2, 0);
  uint32_t var = a.sym("var", 1, 1, 0);
  uint32_t ext = a.sym("ext", 1, 2, 0);
  a.rela(at, {{1, 70, f, 0},
              {6, 54, var, 0},
              {10, 52, var, 0},
              {12, 100, label, 0},
              {15, 96, f, 0},
              {18, 88, ext, 0}});
  a.rela(ad, {{0, 51, var, 0}, {4, 103, local, 0}});
  ElfBuilder b;
  uint32_t bt = b.add(".text", 1, 6, std::string(16, '\0'), 2);
  uint32_t bd = b.add(".data", 1, 3, std::string(16, '\0'), 4);
  b.sym("", 0, 3, static_cast<uint16_t>(bt));
  b.sym("", 0, 3, static_cast<uint16_t>(bd));
  b.sym("f", 1, 2, static_cast<uint16_t>(bt), 4);
  b.sym("ext", 1, 2, static_cast<uint16_t>(bt), 12);
  b.sym("var", 1, 1, static_cast<uint16_t>(bd), 4, 4);
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", a.bytes());
  writeFile(dir + "/b.o", b.bytes());
  LinkerRun r = runLinker({"-nologo", "-input=a.o,b.o", "-output=prog.abs", "-start=.text/1000",
                           "-start=.data/128000"},
                          dir);
  if (r.err.find("F0563005") != std::string::npos)
    GTEST_SKIP() << "absolute output not built in this version";
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string file = dir + "/prog.abs";
  std::map<std::string, uint32_t> symbols = symbolValues(file);
  std::map<std::string, Section> s = sections(file);
  ASSERT_TRUE(symbols.count("f") && symbols.count("ext") && symbols.count("var")) << r.out;
  ASSERT_TRUE(s.count(".text") && s.count(".data"));
  std::ifstream in(file, std::ios::binary);
  std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto field = [&](const char *section, uint32_t offset, uint32_t n) {
    const Section &sec = s[section];
    return std::vector<uint8_t>(image.begin() + sec.offset + offset,
                                image.begin() + sec.offset + offset + n);
  };
  auto orInto = [&](uint32_t offset, const std::vector<uint8_t> &v) {
    std::vector<uint8_t> out(opcodes + offset, opcodes + offset + v.size());
    for (size_t i = 0; i < v.size(); ++i)
      out[i] |= v[i];
    return out;
  };
  uint32_t text = s[".text"].address, fAddr = symbols["f"], extAddr = symbols["ext"];
  uint32_t varAddr = symbols["var"];
  EXPECT_EQ(text, 0x1000u);
  EXPECT_EQ(varAddr, 0x12800Cu);

  uint32_t x = fAddr - text; // jarl: S - (P - 1), P = text + 1
  EXPECT_EQ(field(".text", 0, 4), orInto(0, halfwords(x & 0x3FFFFE, 4)));
  uint32_t high = ((varAddr >> 16) & 0xFFFF) + ((varAddr >> 15) & 1);
  EXPECT_EQ(field(".text", 6, 2), orInto(6, halfwords(high, 2)));
  EXPECT_EQ(field(".text", 10, 2), orInto(10, halfwords(varAddr & 0xFFFF, 2)));
  x = 20 - 12; // br .L
  EXPECT_EQ(field(".text", 12, 2), orInto(12, halfwords(((x & 0x1F0) << 7) | ((x & 0xE) << 3), 2)));
  x = fAddr - (text + 14); // S - (P - 1), P = text + 15
  EXPECT_EQ(field(".text", 14, 4), orInto(14, halfwords(((x & 0x10000) << 4) | (x & 0xFFFE), 4)));
  x = extAddr - (text + 16); // S - (P - 2), P = text + 18
  EXPECT_EQ(field(".text", 18, 4), orInto(18, halfwords(((x & 0xFFFE) << 16) | (x >> 16), 4)));
  uint8_t word[4];
  cm_set4(word, varAddr, CM_LITTLE_ENDIAN);
  EXPECT_EQ(field(".data", 0, 4), std::vector<uint8_t>(word, word + 4));
  cm_set4(word, symbols["local"] - s[".data"].address, CM_LITTLE_ENDIAN);
  EXPECT_EQ(field(".data", 4, 4), std::vector<uint8_t>(word, word + 4));
}
