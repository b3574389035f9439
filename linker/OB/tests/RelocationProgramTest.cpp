// A program of two modules through the loader, symbol resolution and the solving pass:
// calls and branches across modules, a movhi/movea address pair, data pointers. The
// pieces are laid out here; every relocated field must hold what its formula gives for
// those addresses, computed in the test.
#include "../../tests/ElfBuilder.h"
#include "OB/tests/RelocationFixture.h"
#include "CD/CDInputCommand.h"
#include "IO/IOLoadObject.h"
#include "OB/OBElfAdditionInfo.h"

#include <cstring>
#include <list>

namespace {

class RelocationProgram : public LinkerUnitTest {
protected:
  void SetUp() override {
    LinkerUnitTest::SetUp();
    obResetElfHeader(0);
    obResetAttributeList(0);
    CMMessage::instance().setStopOnError(false);
  }
  OBModel &model() { return frame.model(); }
  bool load(const std::string &bytes, const char *name) {
    images.push_back(bytes);
    const std::string &kept = images.back();
    loader.io_str_command = "input";
    loader.setImage(reinterpret_cast<const uint8_t *>(kept.data()), kept.size(), name);
    CDInputFile entry;
    entry.fileName = name;
    int kind = loader.checkFileType(name);
    return kind == IO_KIND_RELOCATABLE && loader.loadObject(entry, kind);
  }
  // Sections one after another from the base, pieces in link order at their alignment.
  void layOut(const char *name, uint32_t base) {
    OBSection *section = OBSectionList::at(model().sections.findListNoAster(name));
    ASSERT_NE(section, nullptr) << name;
    section->sb_address = base;
    uint32_t at = base;
    for (CMPosition p = section->getHeadPosition(); p; p = p->next) {
      auto *piece = static_cast<OBSectionSub *>(p->data);
      uint32_t align = piece->sb_alignment ? piece->sb_alignment : 1;
      at = (at + align - 1) / align * align;
      piece->sb_address = at;
      at += piece->sb_size;
    }
  }
  OBSectionSub *pieceOf(const char *module, const char *name) {
    for (CMPosition p = model().pieces.getHeadPosition(); p; p = p->next) {
      OBSectionSub *piece = OBSectionSubList::at(p);
      OBModule *m = OBModuleList::at(piece->ss_module);
      if (piece->compareNoAster(name) == 0 && std::strcmp(m->getName(), module) == 0)
        return piece;
    }
    return nullptr;
  }
  std::vector<uint8_t> bytes(OBSectionSub *piece, uint32_t offset, uint32_t n) {
    std::vector<uint8_t> out(n);
    piece->ss_contents->getAt(offset, n, out.data());
    return out;
  }

  IOLoadObject loader;
  std::list<std::string> images;
};

// The bytes an instruction field of 2 or 4 bytes receives: halfwords least significant
// byte first, the more significant halfword first.
std::vector<uint8_t> halfwords(uint32_t v, uint32_t size) {
  if (size == 2)
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v),
          static_cast<uint8_t>(v >> 8)};
}
std::vector<uint8_t> orInto(std::vector<uint8_t> old, const std::vector<uint8_t> &v) {
  for (size_t i = 0; i < old.size(); ++i)
    old[i] |= v[i];
  return old;
}
std::vector<uint8_t> le32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

} // namespace

TEST_F(RelocationProgram, FieldsHoldTheirFormulasForThePlacedAddresses) {
  // a.o: ".text" of 32 bytes whose instructions carry opcode bits, ".data" of 8 bytes.
  std::string code(32, '\0');
  const uint8_t opcodes[] = {0x80, 0x07, 0x00, 0x00,  // 0: jarl f       (PCR22 at 1)
                             0x20, 0x0A, 0x00, 0x00,  // 4: movhi highw1(#var)
                             0x21, 0x0E, 0x00, 0x00,  // 8: movea loww(#var)
                             0x85, 0x05, 0x00, 0x00,  // 12: br .L (PC9), 14: bcond f (PC17 at 15)
                             0x00, 0x00, 0x00, 0x00,  // 16: jr32 ext (PC32 at 18)
                             0x00, 0x00, 0x00, 0x00}; // 20: .L
  std::memcpy(&code[0], opcodes, sizeof opcodes);
  ElfBuilder a;
  uint32_t at = a.add(".text", 1, 6, code, 2);
  uint32_t ad = a.add(".data", 1, 3, std::string(8, '\0'), 4);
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
  b.sym("f", 1, 2, static_cast<uint16_t>(bt), 4);
  b.sym("ext", 1, 2, static_cast<uint16_t>(bt), 12);
  b.sym("var", 1, 1, static_cast<uint16_t>(bd), 4, 4);
  frame.mf_machine = 36;
  ASSERT_TRUE(load(a.bytes(), "a.o"));
  ASSERT_TRUE(load(b.bytes(), "b.o"));

  OBSymbolList &symbols = model().symbols;
  symbols.createUndefList();
  ASSERT_TRUE(symbols.solveEDERSymbol(0, 0));
  layOut(".text", 0x1000);
  layOut(".data", 0x128000);
  symbols.solveSymbolValue(OB_HASH_GLOBAL, 0);
  symbols.solveSymbolValue(OB_HASH_STATIC, 0);
  ASSERT_EQ(model().relocations.solveRelocationList(0, 36, model().pieces), 1);
  EXPECT_TRUE(CMMessage::instance().queued().empty());

  OBSectionSub *aText = pieceOf("a.o", ".text"), *bText = pieceOf("b.o", ".text");
  OBSectionSub *aData = pieceOf("a.o", ".data"), *bData = pieceOf("b.o", ".data");
  ASSERT_TRUE(aText && bText && aData && bData);
  uint32_t textA = static_cast<uint32_t>(aText->sb_address);
  uint32_t fAddr = static_cast<uint32_t>(bText->sb_address) + 4;
  uint32_t extAddr = static_cast<uint32_t>(bText->sb_address) + 12;
  uint32_t varAddr = static_cast<uint32_t>(bData->sb_address) + 4;
  EXPECT_EQ(textA, 0x1000u);
  EXPECT_EQ(bText->sb_address, 0x1020u);
  EXPECT_EQ(varAddr, 0x12800Cu);
  auto old = [&](uint32_t offset, uint32_t n) {
    return std::vector<uint8_t>(opcodes + offset, opcodes + offset + n);
  };

  // jarl: S + A - (P - 1), P = text + 1; 22 bits, even.
  uint32_t x = fAddr - textA;
  EXPECT_EQ(bytes(aText, 0, 4), orInto(old(0, 4), halfwords(x & 0x3FFFFE, 4)));
  // movhi/movea: the high half rounded for the signed low half, and the low half.
  uint32_t high = ((varAddr >> 16) & 0xFFFF) + ((varAddr >> 15) & 1);
  EXPECT_EQ(high, 0x13u);
  EXPECT_EQ(bytes(aText, 6, 2), orInto(old(6, 2), halfwords(high, 2)));
  EXPECT_EQ(bytes(aText, 10, 2), orInto(old(10, 2), halfwords(varAddr & 0xFFFF, 2)));
  EXPECT_EQ(static_cast<int32_t>(high << 16) + static_cast<int16_t>(varAddr & 0xFFFF),
            static_cast<int32_t>(varAddr));
  // br .L: S - P = 8; bits 1-3 to field bits 4-6, bits 4-8 to 11-15.
  x = (textA + 20) - (textA + 12);
  uint32_t pc9 = ((x & 0x1F0) << 7) | ((x & 0xE) << 3);
  EXPECT_EQ(bytes(aText, 12, 2), orInto(old(12, 2), halfwords(pc9, 2)));
  // bcond f: S - (P - 1), P = text + 15; bit 16 to field bit 20.
  x = fAddr - (textA + 14);
  uint32_t pc17 = ((x & 0x10000) << 4) | (x & 0xFFFE);
  EXPECT_EQ(bytes(aText, 14, 4), orInto(old(14, 4), halfwords(pc17, 4)));
  // jr32 ext: S - (P - 2), P = text + 18; the halfwords exchanged, bit 0 dropped.
  x = extAddr - (textA + 16);
  uint32_t pc32 = ((x & 0xFFFE) << 16) | (x >> 16);
  EXPECT_EQ(bytes(aText, 18, 4), orInto(old(18, 4), halfwords(pc32, 4)));
  // Data: the address of var, and local's offset in ".data" (section-relative word).
  EXPECT_EQ(bytes(aData, 0, 4), le32(varAddr));
  EXPECT_EQ(bytes(aData, 4, 4), le32(static_cast<uint32_t>(aData->sb_address) + 4 - 0x128000));
}
