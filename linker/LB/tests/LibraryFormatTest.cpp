// The library format and the member reader: layout, byte orders, the name hash, the
// binding rewrite, and untrusted images that must be refused without reading past them.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"

#include "LB/lb_head.h"
#include "LB/lb_m_mod.h"

#include <random>

namespace {

// An object defining a (global, in .text), c (common) and x (absolute), with a local l,
// an undefined u and a weak w.
std::string member(bool bigEndian = false, uint16_t machine = 36) {
  ElfBuilder b;
  b.bigEndian = bigEndian;
  b.machine = machine;
  uint32_t t = b.text(".text", 8);
  b.add(".debug_info", 1, 0, std::string(4, '\0'));
  uint32_t bss = b.add(".bss", 8, 3, "");
  b.sym("l", 0, 2, static_cast<uint16_t>(t));
  b.sym("a", 1, 2, static_cast<uint16_t>(t));
  b.sym("c", 1, 1, 0xFFF2, 4, 4);
  b.sym("x", 1, 0, 0xFFF1, 0x100);
  b.sym("u", 1, 0, 0);
  b.sym("w", 2, 1, static_cast<uint16_t>(bss));
  return b.bytes();
}

LBMonoModule load(const std::string &image) {
  LBMonoModule m;
  m.mm_name = "m";
  EXPECT_EQ(m.setModuleData(reinterpret_cast<const uint8_t *>(image.data()), image.size()),
            LBMonoModule::OK);
  return m;
}

using LibraryFormat = LinkerUnitTest;

TEST_F(LibraryFormat, MemberNameBlockBindingsAndListing) {
  for (bool big : {false, true}) {
    LBMonoModule m = load(member(big));
    EXPECT_EQ(m.mm_cpuKind, LB_CPU_QK500);
    EXPECT_EQ(m.nameBlock(), std::string("m\0a\0c\0x\0w\0", 10)) << big;
    EXPECT_TRUE(m.hasSymbol("w"));
    EXPECT_FALSE(m.hasSymbol("u"));
    EXPECT_FALSE(m.hasSymbol("l"));
    // Sections listed without the debug ones; commons and absolutes get their own nodes.
    std::vector<LBMonoModule::SectNode> nodes = m.makeListing();
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[0].name, ".text");
    EXPECT_EQ(nodes[0].symbols, std::vector<std::string>{"a"});
    EXPECT_EQ(nodes[1].name, ".bss");
    EXPECT_EQ(nodes[1].symbols, std::vector<std::string>{"w"});
    EXPECT_EQ(nodes[2].name, "Unallocated external symbols");
    EXPECT_EQ(nodes[3].name, "Absolute value symbols");
    // Global definitions other than commons are weak in the library, all global again
    // after restoring (the weak one too).
    std::string before = member(big);
    std::vector<uint8_t> stored = m.mm_image;
    size_t differ = 0;
    for (size_t i = 0; i < before.size(); ++i)
      if (uint8_t(before[i]) != stored[i]) {
        ++differ;
        EXPECT_EQ(uint8_t(before[i]) >> 4, 1u);
        EXPECT_EQ(stored[i] >> 4, 2u);
      }
    EXPECT_EQ(differ, 2u); // a and x
    m.restoreGlobalBinding();
    size_t global = 0;
    for (size_t i = 0; i < before.size(); ++i)
      global += uint8_t(before[i]) != m.mm_image[i];
    EXPECT_EQ(global, 1u); // w, weak before, is global now
  }
}

TEST_F(LibraryFormat, ListingAGlobalOfAReservedSectionIndexIsAnInternalError) {
  ElfBuilder b;
  uint32_t t = b.text(".text", 8);
  b.sym("a", 1, 2, static_cast<uint16_t>(t));
  b.sym("p", 1, 0, 0xFF00);
  LBMonoModule m = load(b.bytes());
  EXPECT_INTERNAL_ERROR(m.makeListing(), "6049");
}

TEST_F(LibraryFormat, MemberRefusals) {
  std::string noSymbols = [] {
    ElfBuilder b;
    b.withSymtab = false;
    b.text();
    return b.bytes();
  }();
  LBMonoModule m;
  EXPECT_EQ(m.setModuleData(reinterpret_cast<const uint8_t *>(noSymbols.data()), noSymbols.size()),
            LBMonoModule::NO_SYMBOL_TABLE);
  std::string image = member();
  EXPECT_EQ(m.setModuleData(reinterpret_cast<const uint8_t *>(image.data()), 40),
            LBMonoModule::BAD_SECTION_HEADER);
  std::string other = member(false, 3);
  EXPECT_FATAL(m.setModuleData(reinterpret_cast<const uint8_t *>(other.data()), other.size()),
               "F0563110:Illegal cpu type \"unknown\"");
}

TEST_F(LibraryFormat, ImageRoundTripInBothByteOrders) {
  for (uint8_t order : {uint8_t(1), uint8_t(2)}) {
    LBMonoModule a = load(member(order == 2));
    std::vector<uint8_t> second(30, 0x5A);
    std::string block = a.nameBlock();
    std::string lib = lbMakeLibraryImage(LB_ATTRIBUTE_SYSTEM, LB_CPU_QK500, order,
                                         {{block, &a.mm_image, 1234}, {std::string("z\0", 2), &second, 7}});
    LBDirectory dir;
    ASSERT_EQ(lbReadDirectory(reinterpret_cast<const uint8_t *>(lib.data()), lib.size(), dir),
              LB_READ_OK);
    EXPECT_EQ(dir.attribute, LB_ATTRIBUTE_SYSTEM);
    EXPECT_EQ(dir.byteOrder, order);
    ASSERT_EQ(dir.entries.size(), 2u);
    EXPECT_EQ(dir.entries[0].name, "m");
    EXPECT_EQ(dir.entries[0].symbols, (std::vector<std::string>{"a", "c", "x", "w"}));
    EXPECT_EQ(dir.entries[0].nameOffset, 1u);
    EXPECT_EQ(dir.entries[0].imageOffset, 20u + 40u + 1u + block.size() + 2u);
    EXPECT_EQ(dir.entries[0].updateTime, 1234u);
    EXPECT_EQ(dir.entries[1].name, "z");
    EXPECT_EQ(lib.substr(dir.entries[1].imageOffset), std::string(30, 0x5A));
  }
  // Images not in memory count by their size; a file past the 32-bit offsets has no head.
  std::string head = lbMakeLibraryHead(LB_ATTRIBUTE_USER, LB_CPU_QK500, 1,
                                       {{std::string("a\0", 2), nullptr, 0, 0x100}});
  EXPECT_EQ(head.size(), 20u + 20u + 3u);
  EXPECT_TRUE(lbMakeLibraryHead(LB_ATTRIBUTE_USER, LB_CPU_QK500, 1,
                                {{std::string("a\0", 2), nullptr, 0, 0x80000000u},
                                 {std::string("b\0", 2), nullptr, 0, 0x80000000u}})
                  .empty());
  // Any byte-order byte but 1 reads big-endian; an empty library is accepted.
  std::string empty("TLIB\x02\x0e\x03\x00\0\0\0\0\0\0\0\x14\0\0\0\x01\0", 21);
  LBDirectory dir;
  EXPECT_EQ(lbReadDirectory(reinterpret_cast<const uint8_t *>(empty.data()), empty.size(), dir),
            LB_READ_OK);
  EXPECT_EQ(dir.byteOrder, 2);
  EXPECT_TRUE(dir.entries.empty());
}

TEST_F(LibraryFormat, RefusedDirectories) {
  LBMonoModule a = load(member());
  std::string good = lbMakeLibraryImage(2, 14, 1, {{a.nameBlock(), &a.mm_image, 0}});
  auto with = [&](size_t at, uint32_t value) {
    std::string s = good;
    for (int i = 0; i < 4; ++i)
      s[at + i] = static_cast<char>(value >> (8 * i));
    return s;
  };
  struct Case {
    const char *title;
    std::string image;
    LBReadResult result;
  } cases[] = {
      {"not a library", "TLIX" + good.substr(4), LB_READ_NOT_LIBRARY},
      {"short header", good.substr(0, 19), LB_READ_NOT_LIBRARY},
      {"too many members", with(8, 0x10000000), LB_READ_SHORT_DIRECTORY},
      {"strings past the end", with(16, 0xFFFFFFF0), LB_READ_BAD_STRINGS},
      {"strings inside the directory", with(12, 4), LB_READ_BAD_STRINGS},
      {"name block past the strings", with(24, 1000), LB_READ_BAD_NAME_BLOCK},
      {"image past the end", with(32, 0xFFFFFF00), LB_READ_BAD_IMAGE},
      {"image at offset 0", with(28, 0), LB_READ_BAD_IMAGE},
  };
  for (const Case &c : cases) {
    LBDirectory dir;
    EXPECT_EQ(lbReadDirectory(reinterpret_cast<const uint8_t *>(c.image.data()), c.image.size(), dir),
              c.result)
        << c.title;
  }
}

TEST_F(LibraryFormat, NameHash) {
  EXPECT_EQ(lbHashSymbolName(""), 0u);
  EXPECT_EQ(lbHashSymbolName("a"), 194u);
  EXPECT_EQ(lbHashSymbolName("ab"), 291u);
  EXPECT_EQ(lbHashSymbolName("\xFF"), 131u); // bytes count as signed
}

// Mutated libraries and members go through the readers without reading outside them
// (the suite runs this under the sanitizers of the fuzz build as well).
TEST_F(LibraryFormat, MutatedCorpus) {
  LBMonoModule a = load(member());
  std::string good = lbMakeLibraryImage(2, 14, 1, {{a.nameBlock(), &a.mm_image, 0}});
  std::mt19937 random(32);
  for (int round = 0; round < 3000; ++round) {
    std::string s = round % 2 ? good : member();
    int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e)
      s[random() % s.size()] = static_cast<char>(random());
    if (round % 7 == 0)
      s.resize(random() % s.size());
    std::vector<uint8_t> bytes(s.begin(), s.end());
    LBDirectory dir;
    if (lbReadDirectory(bytes.data(), bytes.size(), dir) == LB_READ_OK)
      for (const LBDirectoryEntry &entry : dir.entries)
        ASSERT_LE(uint64_t(entry.imageOffset) + entry.imageSize, bytes.size());
    LBMonoModule m;
    try {
      if (m.setModuleData(bytes.data(), bytes.size()) == LBMonoModule::OK)
        m.makeListing();
    } catch (const LinkerExit &) {
      // a refused CPU or language is a message, as it should be
    }
  }
}

} // namespace
