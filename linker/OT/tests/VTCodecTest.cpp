// The VT instruction codec: rows found from bytes, operands decoded by their types and set
// patterns, and re-encoding that gives back the same bytes.
#include "OT/oc_vtcodec.h"
#include "VTRowSamples.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct VTCodecDecoded {
  int length = -1;
  int16_t row = -1;
  PSDTBL record;
  VTOperand operands[3];
};

VTCodecDecoded vtCodecDecode(OTOCChangeObjVT &codec, const std::vector<uint8_t> &bytes) {
  VTCodecDecoded d;
  for (int k = 0; k < 3; ++k)
    d.record.operands[k] = &d.operands[k];
  d.length = codec.searchPattbl(bytes.data(), static_cast<uint32_t>(bytes.size()));
  d.row = codec.m_sPatIdx;
  if (d.length > 0)
    codec.objectToPsdtbl(bytes.data(), d.record);
  return d;
}

std::vector<uint8_t> vtCodecEncode(OTOCChangeObjVT &codec, const PSDTBL &record) {
  codec.searchPattbl(record);
  std::vector<uint8_t> out(codec.length());
  codec.psdtblToObject(record, out.data());
  return out;
}

// Every row decodes from its bytes with operand bits set, and encodes back to them.
TEST(VTCodec, EveryRowDecodesAndReEncodesToTheSameBytes) {
  OTOCChangeObjVT codec;
  size_t checked = 0;
  for (const VTPatRow &row : vtPatternRows()) {
    if (vtRowIsAlternative(row))
      continue;
    // The operand bits of the row take the fill pattern.
    OTOCChangeObjVT probe;
    std::vector<uint8_t> zero(row.bytes, row.bytes + row.opSize);
    ASSERT_EQ(probe.searchPattbl(zero.data(), row.opSize), row.opSize) << row.index;
    std::vector<uint8_t> bytes = vtRowWithFilledOperands(row, probe.ea());
    VTCodecDecoded d = vtCodecDecode(codec, bytes);
    ASSERT_EQ(d.length, row.opSize) << row.index;
    EXPECT_EQ(d.row, row.index);
    EXPECT_EQ(vtCodecEncode(codec, d.record), bytes) << row.index;
    EXPECT_EQ(codec.m_sPatIdx, row.index);
    ++checked;
  }
  EXPECT_GT(checked, 50u);
}

TEST(VTCodec, OperandsDecodeByTypeAndSetPattern) {
  OTOCChangeObjVT codec;
  struct {
    const char *title;
    std::vector<uint8_t> bytes;
    int16_t row;
    uint8_t count;
    std::string text;
  } cases[] = {
      {"ADD with one register twice", {0x71, 0x33, 0x04}, 124, 2, "ADD       #4:8,R3"},
      {"ADD with two registers", {0x71, 0x34, 0x04}, 125, 3, "ADD       #4:8,R3,R4"},
      {"BRA.S field 0 is 8", {0x08}, 2, 1, "BRA.S     #8:3"},
      {"BRA.B backward", {0x2E, 0xFE}, 29, 1, "BRA.B     #-2:8"},
      {"BRA.W little-endian", {0x38, 0x34, 0x12}, 171, 1, "BRA.W     #4660:16"},
      {"BRA.L register", {0x7F, 0x45}, 30, 1, "BRA.L     R5"},
      {"RTSD scaled by 4", {0x67, 0x05}, 63, 1, "RTSD      #20:8"},
      {"MOV.W dsp:16 scaled by 2", {0xDE, 0x23, 0x10, 0x00}, 527, 2, "MOV.W     32:16[R2],R3"},
      {"MOV.L dsp:8 scaled by 4", {0xE7, 0x12, 0x03}, 245, 2, "MOV.L     R1,12:8[R2]"},
      {"MOV.L simm8 sign-extended", {0xFB, 0x16, 0x80}, 241, 2, "MOV.L     #-128:8,R1"},
      {"MOV.L uimm8", {0x75, 0x41, 0xFF}, 240, 2, "MOV.L     #255:8,R1"},
      {"MOV.L imm32", {0xFB, 0x12, 0x78, 0x56, 0x34, 0x12}, 916, 2, "MOV.L     #305419896:32,R1"},
      {"MOV.L imm32 to dsp:16",
       {0xFA, 0x42, 0x08, 0x00, 0x01, 0, 0, 0},
       998,
       2,
       "MOV.L     #1:32,32:16[R4]"},
      {"MOV.L indirect", {0xF8, 0x16, 0x7F}, 250, 2, "MOV.L     #127:8,[R1]"},
  };
  for (const auto &c : cases) {
    VTCodecDecoded d = vtCodecDecode(codec, c.bytes);
    ASSERT_EQ(d.length, static_cast<int>(c.bytes.size())) << c.title;
    EXPECT_EQ(d.row, c.row) << c.title;
    EXPECT_EQ(d.record.count, c.count) << c.title;
    EXPECT_EQ(codec.makeInstructionString(d.record), c.text) << c.title;
    EXPECT_EQ(vtCodecEncode(codec, d.record), c.bytes) << c.title;
  }
}

TEST(VTCodec, BytesThatNoRowMatchesOrThatAreCutShortGiveNoRow) {
  OTOCChangeObjVT codec;
  struct {
    const char *title;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"five-byte instruction with four bytes", {0xFB, 0x1E, 0x00, 0x00}},
      {"no row", {0xFF, 0xFF, 0xFF}},
      {"nothing available", {}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(codec.searchPattbl(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())), -1)
        << c.title;
    EXPECT_EQ(codec.m_sPatIdx, -1) << c.title;
    EXPECT_EQ(codec.m_sEaIdx, -1) << c.title;
  }
}

// A changed operand type takes the row that encodes it, and the field positions follow.
TEST(VTCodec, AChangedOperandTypeTakesItsShorterRow) {
  OTOCChangeObjVT codec;
  VTCodecDecoded d = vtCodecDecode(codec, {0xFA, 0x42, 0x00, 0x00, 0x7F, 0x00, 0x00, 0x00});
  ASSERT_EQ(d.length, 8);
  d.operands[0].type = VT_EA_SIMM8;
  d.operands[0].sValue = static_cast<int32_t>(d.operands[0].uValue);
  d.operands[1].type = VT_EA_IND;
  EXPECT_EQ(vtCodecEncode(codec, d.record), (std::vector<uint8_t>{0xF8, 0x46, 0x7F}));
  EXPECT_EQ(codec.getEa1DataPos(), 2u);
  d.operands[1].type = VT_EA_DSP8;
  d.operands[1].disp = 0x3FC;
  EXPECT_EQ(vtCodecEncode(codec, d.record), (std::vector<uint8_t>{0xF9, 0x46, 0xFF, 0x7F}));
  EXPECT_EQ(codec.getEa1DataPos(), 3u);
  EXPECT_EQ(codec.getEa2DispPos(), 2u);
}

TEST(VTCodec, DumpsOfTheCurrentRows) {
  OTOCChangeObjVT codec;
  std::vector<uint8_t> bra{0x2E, 0x10};
  ASSERT_EQ(codec.searchPattbl(bra.data(), 2), 2);
  EXPECT_EQ(codec.dumpPat(), "========== m_tVT_pat Dump ==========\n  m_sPatIdx = 29\n"
                             "------------------------------------\n    m_ubytName   = 0x22\n"
                             "    m_ubytOpSize = 0x2\n    m_sPatIdx    = -1\n    m_sEaIdx     = 2\n"
                             "    m_pubytOpTbl = 0x2e00\n");
  EXPECT_EQ(codec.dumpEa(), "========== m_tVT_ea Dump ===========\n  m_sEaIdx = 2\n"
                            "------------------------------------\n    m_ubytEaCnt  = 1\n"
                            "     <<< EA1 >>>\n       ubytEaType   = 33\n"
                            "       ptDt         = 2 - 0 - 8\n       ptDsp        = 0 - 0 - 0\n"
                            "       ubytEaSetPtn = 0\n");
  std::vector<uint8_t> none{0xFF};
  codec.searchPattbl(none.data(), 1);
  EXPECT_EQ(codec.dumpPat(), "========== m_tVT_pat Dump ==========\n  m_sPatIdx = -1\n");
}

TEST(VTCodecDeath, AnOperationOutsideTheListEndsTheLinkWithAnInternalError) {
  OTOCChangeObjVT codec;
  PSDTBL record;
  record.operation = 182;
  EXPECT_EXIT(codec.searchPattbl(record), ::testing::ExitedWithCode(1),
              "9300.*operation is invalid");
}

} // namespace
