// The call-frame instructions of a function whose code an optimiser pass moved: each
// advance becomes the distance between the new places, in its shortest form.
#include "DW/DWDefs.h"
#include "DW/DWFrame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> frameBytes(const std::string &text) { return {text.begin(), text.end()}; }

// An FDE (little-endian) at offset 0 for the code at 0x100 with the instructions.
std::vector<uint8_t> frameFde(const std::string &instructions, bool big = false) {
  std::vector<uint8_t> b;
  dw::append32(b, uint32_t(12 + instructions.size()), big);
  dw::append32(b, 0, big);
  dw::append32(b, 0x100, big);
  dw::append32(b, 0x80, big);
  b.insert(b.end(), instructions.begin(), instructions.end());
  return b;
}

// Code grows by `grow` bytes at 0x110 (a negative value shrinks it there).
auto frameMoved(int grow) {
  return [grow](uint32_t offset, uint32_t &to) {
    to = offset < 0x110 ? offset : uint32_t(int64_t(offset) + grow);
    return true;
  };
}

TEST(FrameAdvances, AdvancesTakeTheShortestFormForTheirNewDistance) {
  struct {
    const char *title;
    std::string in;
    int grow;
    std::string out; // the instructions after the 16-byte head, padded
    bool big = false;
  } cases[] = {
      {"60 units growing to 70 take DW_CFA_advance_loc1",
       std::string("\x7c\x0e\x08\x4a\x83\x02\x00", 7), 10,
       std::string("\x02\x46\x0e\x08\x4a\x83\x02\x00", 8)},
      {"70 units shrinking to 60 take DW_CFA_advance_loc",
       std::string("\x02\x46\x0e\x08\x4a", 5), -10, std::string("\x7c\x0e\x08\x4a", 4)},
      {"an unmoved advance stays; one behind the growth follows it",
       std::string("\x48\x0e\x10\x02\x80\x00\x00\x00", 8), 0x100,
       std::string("\x48\x0e\x10\x03\x80\x01\x00\x00", 8)},
      {"a two-byte advance is written in the object's byte order",
       std::string("\x48\x03\x00\x80\x00\x00\x00\x00", 8), 0x100,
       std::string("\x48\x03\x01\x80", 4), true},
      {"expressions and state instructions are copied",
       std::string("\x41\x0f\x02\x70\x00\x0a\x50\x0b", 8), 0x10,
       std::string("\x41\x0f\x02\x70\x00\x0a\x60\x0b", 8)},
      {"a record whose advances keep their distances stays byte for byte",
       std::string("\x41\x0e\x08\x00\x00\x00\x00\x00\x00\x00\x00", 11), 0x10,
       std::string("\x41\x0e\x08\x00\x00\x00\x00\x00\x00\x00\x00", 11)},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.title);
    std::vector<uint8_t> fde = frameFde(c.in, c.big), out;
    ASSERT_TRUE(dwReencodeAdvances(fde, 0, uint32_t(fde.size()), 1, c.big, 0x100,
                                       frameMoved(c.grow), out));
    std::vector<uint8_t> expected = frameFde(c.out, c.big);
    EXPECT_EQ(out, expected);
  }
}

TEST(FrameAdvances, RecordsTheWalkCannotFollowAreLeftAlone) {
  std::vector<uint8_t> out;
  for (const std::string &in : {std::string("\x01\x00\x01\x00\x00", 5), // DW_CFA_set_loc
                                std::string("\x3f\x00\x00\x00", 4),     // an unknown opcode
                                std::string("\x0e", 1)}) {              // an operand past the end
    std::vector<uint8_t> fde = frameFde(in);
    EXPECT_FALSE(dwReencodeAdvances(fde, 0, uint32_t(fde.size()), 1, false, 0x100,
                                        frameMoved(4), out));
  }
  // A new distance that is no multiple of the code alignment factor.
  std::vector<uint8_t> fde = frameFde(std::string("\x49\x00\x00\x00", 4));
  EXPECT_FALSE(dwReencodeAdvances(fde, 0, uint32_t(fde.size()), 4, false, 0x100,
                                      frameMoved(2), out));
  // A place that does not translate.
  EXPECT_FALSE(dwReencodeAdvances(fde, 0, uint32_t(fde.size()), 1, false, 0x100,
                                      [](uint32_t o, uint32_t &to) {
                                        to = o;
                                        return o < 0x104;
                                      },
                                      out));
}

TEST(FrameAdvances, CodeAlignmentFactorComesFromCiesWithoutAugmentation) {
  // length, id, version 1, "", factor 2, data factor -4, return register 14.
  std::vector<uint8_t> cie = frameBytes(std::string("\x0c\x00\x00\x00\xff\xff\xff\xff\x01\x00\x02\x7c\x0e\x00\x00\x00", 16));
  EXPECT_EQ(dwCieCodeAlignment(cie, 0, false), 2u);
  std::vector<uint8_t> v4 = frameBytes(std::string("\x0c\x00\x00\x00\xff\xff\xff\xff\x04\x00\x04\x00\x03\x7c\x0e\x00", 16));
  EXPECT_EQ(dwCieCodeAlignment(v4, 0, false), 3u);
  std::vector<uint8_t> augmented = frameBytes(std::string("\x0c\x00\x00\x00\xff\xff\xff\xff\x01z\x00\x02\x7c\x0e\x00\x00", 16));
  EXPECT_EQ(dwCieCodeAlignment(augmented, 0, false), 0u);
}

} // namespace
