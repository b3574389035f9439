// Section contents: segmented bytes, byte orders, endian ranges, LEB128.
#include "../../tests/LinkerTestSupport.h"

#include "CM/CMByteOrder.h"
#include "IO/IOOutputTarget.h"
#include "OB/OBObject.h"

#include <cstring>

namespace {

class Contents : public LinkerUnitTest {
protected:
  void TearDown() override {
    OBObject::outputMachine = 0;
    OBObject::outputEncoding = 0;
    targetByteOrder = CM_LITTLE_ENDIAN;
    LinkerUnitTest::TearDown();
  }
  static std::vector<uint8_t> bytes(const OBObject &o) {
    std::vector<uint8_t> b(o.getSize());
    if (!b.empty())
      o.getAt(0, o.getSize(), b.data());
    return b;
  }
  static void enableRanges() {
    OBObject::outputMachine = 173;
    OBObject::outputEncoding = 2;
  }
};

TEST_F(Contents, SetAtBeyondTheEndFillsZeros) {
  OBObject o(0, OB_ENDIAN_LITTLE);
  uint8_t ab[2] = {0xAA, 0xBB};
  EXPECT_EQ(o.setAt(10, 2, ab), 2u);
  EXPECT_EQ(o.getSize(), 12u);
  std::vector<uint8_t> expect(10, 0);
  expect.push_back(0xAA);
  expect.push_back(0xBB);
  EXPECT_EQ(bytes(o), expect);
}

TEST_F(Contents, SmallWritesFillTheReservedBlock) {
  OBObject o(16, OB_ENDIAN_LITTLE);
  for (uint8_t i = 0; i < 16; ++i)
    o.set1(i, i);
  EXPECT_EQ(o.blockCount(), 1u);
  EXPECT_EQ(o.segmentCount(), 1u);
  EXPECT_EQ(o.get1(15), 15u);
}

TEST_F(Contents, InsertSplitsWithoutMovingBytes) {
  const uint8_t six[6] = {0, 1, 2, 3, 4, 5};
  const uint8_t four[4] = {0xA, 0xB, 0xC, 0xD};
  OBObject o(6, six, OB_ENDIAN_LITTLE);
  const uint8_t *tailBefore = o.getDataPointer(2);
  EXPECT_EQ(o.insert(2, 4, four, 1), 4u);
  EXPECT_EQ(o.segmentCount(), 3u);
  EXPECT_EQ(o.blockCount(), 2u);
  EXPECT_EQ(bytes(o), (std::vector<uint8_t>{0, 1, 0xA, 0xB, 0xC, 0xD, 2, 3, 4, 5}));
  EXPECT_EQ(o.getDataPointer(6), tailBefore); // old bytes stayed where they were
  // A read across all three segments and an overwrite across segment borders.
  const uint8_t three[3] = {0x77, 0x88, 0x99};
  o.setAt(5, 3, three);
  EXPECT_EQ(bytes(o), (std::vector<uint8_t>{0, 1, 0xA, 0xB, 0xC, 0x77, 0x88, 0x99, 4, 5}));
  o.pack();
  EXPECT_EQ(o.segmentCount(), 1u);
  EXPECT_EQ(bytes(o), (std::vector<uint8_t>{0, 1, 0xA, 0xB, 0xC, 0x77, 0x88, 0x99, 4, 5}));
}

TEST_F(Contents, MultiByteValuesFollowTheKind) {
  OBObject le(0, OB_ENDIAN_LITTLE), be(0, OB_ENDIAN_BIG), header(0, OB_ENDIAN_ELF_HEADER);
  le.set4(0, 0x11223344);
  be.set4(0, 0x11223344);
  EXPECT_EQ(le.get1(0), 0x44u);
  EXPECT_EQ(be.get1(0), 0x11u);
  EXPECT_EQ(be.get3(1), 0x223344u);
  targetByteOrder = CM_BIG_ENDIAN;
  header.set2(0, 0x1234);
  EXPECT_EQ(header.get1(0), 0x12u);
  // A value whose bytes run past the end reads as 0.
  EXPECT_EQ(le.get4(2), 0u);
}

TEST_F(Contents, EndianRangesDecideMixedReads) {
  enableRanges();
  uint8_t zeros[16] = {};
  OBObject o(16, zeros, OB_ENDIAN_MIX);
  ASSERT_NE(o.endianRanges(), nullptr); // the whole piece starts little-endian
  ASSERT_EQ(o.endianRanges()->size(), 1u);
  o.setEndianList(0, 4, 2);
  o.set4(0, 0x01020304);
  o.set4(4, 0x01020304);
  EXPECT_EQ(o.get1(0), 0x01u);
  EXPECT_EQ(o.get1(4), 0x04u);
  EXPECT_EQ(o.get4(0), 0x01020304u);
  EXPECT_EQ(o.get4(4), 0x01020304u);
}

TEST_F(Contents, EndianRangeSplitAndJoin) {
  enableRanges();
  uint8_t zeros[16] = {};
  OBObject o(16, zeros, OB_ENDIAN_MIX);
  o.setEndianList(4, 4, 2);
  auto r = *o.endianRanges();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].end, 3u);
  EXPECT_EQ(r[1].start, 4u);
  EXPECT_EQ(r[1].order, 2);
  EXPECT_EQ(r[2].start, 8u);
  EXPECT_EQ(r[2].end, 15u);
  o.setEndianList(4, 4, 1);
  r = *o.endianRanges();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].start, 0u);
  EXPECT_EQ(r[0].end, 15u);
}

TEST_F(Contents, EndianRangeAcrossABoundaryIsRefused) {
  enableRanges();
  uint8_t zeros[16] = {};
  OBObject o(16, zeros, OB_ENDIAN_MIX);
  o.setEndianList(4, 12, 2);
  o.setEndianList(4, 12, 1); // back to one little range [0, 15]
  o.setEndianList(0, 4, 2);
  o.setEndianList(0, 4, 1);
  o.setEndianList(4, 12, 2);
  o.setEndianList(4, 12, 1);
  ASSERT_EQ(o.endianRanges()->size(), 1u);
  // Two little ranges [0,3] and [4,15] as the loader might leave them.
  OBObject p(0, OB_ENDIAN_MIX);
  p.setEndianList(0, 4, 1);
  p.setEndianList(4, 12, 1);
  EXPECT_INTERNAL_ERROR(p.setEndianList(2, 4, 2), "7049");
}

TEST_F(Contents, DeletingTheMiddleRangeJoinsItsNeighbours) {
  enableRanges();
  uint8_t zeros[16] = {};
  OBObject o(16, zeros, OB_ENDIAN_MIX);
  o.setEndianList(4, 4, 2);
  o.updateEndianList(4, 4, 1, false);
  auto r = *o.endianRanges();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].start, 0u);
  EXPECT_EQ(r[0].end, 11u);
  EXPECT_EQ(r[0].order, 1);
}

TEST_F(Contents, InsertMovesLaterRanges) {
  enableRanges();
  uint8_t zeros[16] = {};
  OBObject o(16, zeros, OB_ENDIAN_MIX);
  o.setEndianList(8, 8, 2); // [0,7] little, [8,15] big
  uint8_t two[2] = {0x12, 0x34};
  o.insert(2, 2, two, 2); // big bytes inside the little range
  auto r = *o.endianRanges();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].end, 1u);
  EXPECT_EQ(r[1].start, 2u);
  EXPECT_EQ(r[1].end, 3u);
  EXPECT_EQ(r[2].start, 4u);
  EXPECT_EQ(r[2].end, 9u);
  EXPECT_EQ(r[3].start, 10u);
  EXPECT_EQ(r[3].end, 17u);
  EXPECT_EQ(o.get2(2), 0x1234u);
}

TEST_F(Contents, RangesAreIgnoredOutsideVtBigEndian) {
  uint8_t zeros[16] = {};
  OBObject o(16, zeros, OB_ENDIAN_MIX);
  o.setEndianList(0, 4, 2);
  EXPECT_EQ(o.endianRanges(), nullptr);
  EXPECT_EQ(o.getByteOrderAt(0), 1);
}

TEST_F(Contents, CompareIsSignedAndBounded) {
  const uint8_t a[4] = {1, 2, 3, 0x80}, b[4] = {1, 2, 3, 0x7F};
  OBObject x(4, a, 1), y(4, b, 1);
  EXPECT_EQ(x.compare(y, 0, 0, 3), 0);
  EXPECT_EQ(x.compare(y, 0, 0, 4), -1); // 0x80 is -128
  EXPECT_EQ(y.compare(x, 0, 0, 4), 1);
  EXPECT_EQ(x.compare(y, 2, 0, 3), -1); // this stretch runs past the end
  EXPECT_EQ(x.compare(y, 0, 2, 3), 1);
  EXPECT_EQ(x.compare(y, 1, 1, 0), 0);
}

TEST_F(Contents, CopyAndWriteAndBadOffsets) {
  const uint8_t a[6] = {1, 2, 3, 4, 5, 6};
  OBObject src(6, a, 1), dst(0, 1);
  EXPECT_EQ(dst.copy(src, 2, 1, 3), 1);
  EXPECT_EQ(bytes(dst), (std::vector<uint8_t>{0, 3, 4, 5}));
  IOOutputMemoryTarget out;
  ASSERT_EQ(dst.write(out), 1);
  EXPECT_EQ(out.buffer().getUsed(), 4u);
  EXPECT_INTERNAL_ERROR(dst.copy(src, 4, 0, 3), "7047");
  EXPECT_INTERNAL_ERROR(dst.getAt(4, 1, (void *)a), "7041");
  EXPECT_INTERNAL_ERROR(dst.insert(5, 1, a, 1), "7043");
  EXPECT_INTERNAL_ERROR(dst.setAt(0, 1, nullptr), "7040");
}

TEST_F(Contents, Leb128) {
  const uint8_t e5[3] = {0xE5, 0x8E, 0x26};
  OBObject o(3, e5, 1);
  uint32_t n = 0;
  EXPECT_EQ(o.getULEB128(0, &n), 624485u);
  EXPECT_EQ(n, 3u);
  const uint8_t m1[1] = {0x7F};
  OBObject s(1, m1, 1);
  EXPECT_EQ(s.getSLEB128(0, &n), -1);
  OBObject w(0, 1);
  struct {
    int32_t value;
    std::vector<uint8_t> encoded;
  } signedCases[] = {{0, {0}},      {63, {0x3F}},        {64, {0xC0, 0}},
                     {-64, {0x40}}, {-65, {0xBF, 0x7F}}, {-123456, {0xC0, 0xBB, 0x78}}};
  for (auto &c : signedCases) {
    w.removeAll();
    EXPECT_EQ(w.setSLEB128(0, c.value), c.encoded.size()) << c.value;
    EXPECT_EQ(bytes(w), c.encoded) << c.value;
    EXPECT_EQ(w.getSLEB128(0, &n), c.value);
  }
  w.removeAll();
  EXPECT_EQ(w.setULEB128(0, 0xFFFFFFFF), 5u);
  EXPECT_EQ(w.getULEB128(0, &n), 0xFFFFFFFFu);
  uint8_t copy[8];
  EXPECT_EQ(o.copyLEB128(0, copy), 3u);
  EXPECT_EQ(std::memcmp(copy, e5, 3), 0);
}

TEST_F(Contents, CursorReadsAcrossSegments) {
  targetByteOrder = CM_LITTLE_ENDIAN;
  OBObject o(0, 1);
  const uint8_t first[6] = {'a', 'b', 0, 4, 3, 2};
  const uint8_t second[4] = {1, 'x', 'y', 0};
  o.setAt(0, 6, first);
  o.setAt(6, 4, second); // a second block
  ASSERT_EQ(o.blockCount(), 2u);
  OBObject::Cursor c;
  ASSERT_EQ(o.setPosition(c, 0), 1);
  uint32_t len;
  EXPECT_STREQ(o.readNextString(c, &len), "ab");
  EXPECT_EQ(o.readNext1(c), 4u);
  EXPECT_EQ(o.readNext1(c), 3u);
  EXPECT_EQ(o.readNext1(c), 2u);
  EXPECT_EQ(o.readNext1(c), 1u); // moved on to the second block
  EXPECT_EQ(o.setPosition(c, 10), 0);
  // getBlockPointer counts the text across the segments.
  const uint8_t *p = o.getBlockPointer(4, &len);
  EXPECT_EQ(*p, 3);
  EXPECT_EQ(len, 5u);
}

} // namespace
