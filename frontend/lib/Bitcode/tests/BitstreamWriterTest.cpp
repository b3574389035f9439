// The bitstream container: bit order, VBR chunks, blocks and their length words,
// abbreviations, block-info abbreviations and the internal errors of failed checks.
#include "lib/Bitcode/Reader/BitstreamReader.h"
#include "lib/Bitcode/Writer/BitstreamWriter.h"
#include "lib/Bitcode/BitcodeInternalError.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace bitcode;
using Op = AbbreviationOperand;

namespace {

// Reads fields back least significant bit first.
struct BitCursor {
  std::vector<uint8_t> bytes;
  size_t bit = 0;
  // Bit i of the result comes from bit (bit % 8) of byte (bit / 8). The cursor moves on with each
  // call, so successive reads follow the order of the writes; width may be at most 32.
  uint32_t read(unsigned width) {
    uint32_t value = 0;
    for (unsigned i = 0; i < width; ++i, ++bit)
      value |= ((bytes[bit / 8] >> (bit % 8)) & 1u) << i;
    return value;
  }
};

// Lays each word out lowest byte first, whatever the host's byte order: 0x7C1800 becomes 00 18 7C
// 00.
std::vector<uint8_t> words(std::initializer_list<uint32_t> list) {
  std::vector<uint8_t> bytes;
  for (uint32_t w : list)
    for (int i = 0; i < 4; ++i)
      bytes.push_back(static_cast<uint8_t>(w >> (8 * i)));
  return bytes;
}

// Returns "(none)" when the action succeeds, so a check that fails to fire shows up as a text
// mismatch. Exceptions of other types pass through to the test framework.
std::string internalError(const std::function<void()> &action) {
  try {
    action();
  } catch (const BitcodeInternalError &e) {
    return e.what();
  }
  return "(none)";
}

AbbreviationRef abbrev(std::initializer_list<AbbreviationOperand> ops) {
  return std::make_shared<Abbreviation>(Abbreviation(ops));
}

} // namespace

TEST(BitstreamWriter, VbrChunksAreWrittenLowestFirst) {
  BitcodeBytes out;
  {
    // The writer has its own scope because its destructor checks that nothing is left unfinished;
    // the bytes are read only after that.
    BitstreamWriter w(out);
    w.emitVbr(0, 6);
    // A 6-bit chunk holds five bits of the value and a top bit saying that more follow. 32 has its
    // low five bits clear, so it becomes 100000 and then 000001. With the other two values the
    // chunks lie at bits 0, 6, 12 and 18: 0x800 + 0x1000 + 0x7C0000 = 0x7C1800.
    w.emitVbr(32, 6);
    w.emitVbr(31, 6);
    w.alignToWord();
  }
  BitCursor c{out.toVector()};
  EXPECT_EQ(c.read(6), 0u);
  EXPECT_EQ(c.read(6), 0b100000u);
  EXPECT_EQ(c.read(6), 0b000001u);
  EXPECT_EQ(c.read(6), 0b011111u);
  EXPECT_EQ(out.toVector(), words({0x7C1800}));
}

TEST(BitstreamWriter, FieldsSpanWordsAndSixtyFourBitValues) {
  BitcodeBytes out;
  {
    BitstreamWriter w(out);
    w.emitFixed(0x5, 30);
    w.emitFixed(0xF, 4); // two bits in each word
    // Each 8-bit chunk carries seven bits, so bit 40 falls in the sixth: five chunks of 0x80, then
    // 0x20. The 34 bits before them put every chunk across a byte boundary.
    w.emitVbr64(uint64_t(1) << 40, 8);
    w.alignToWord();
  }
  BitCursor c{out.toVector()};
  EXPECT_EQ(c.read(30), 5u);
  EXPECT_EQ(c.read(4), 0xFu);
  uint64_t value = 0;
  for (unsigned shift = 0;; shift += 7) {
    uint32_t chunk = c.read(8);
    value |= uint64_t(chunk & 0x7F) << shift;
    if (!(chunk & 0x80))
      break;
  }
  EXPECT_EQ(value, uint64_t(1) << 40);
  EXPECT_EQ(out.size() % 4, 0u);
}

TEST(BitstreamWriter, EmptyBlockHasLengthOne) {
  BitcodeBytes out;
  {
    BitstreamWriter w(out);
    w.enterBlock(8, 3);
    w.enterBlock(9, 5);
    w.exitBlock();
    w.exitBlock();
    EXPECT_EQ(w.currentBit(), 0u);
  }
  // Block 8: ENTER (2 bits 01), VBR8 8, VBR4 3, padding; length word; then block 9 from width
  // 3: ENTER (001), VBR8 9, VBR4 5, padding; length 1; END_BLOCK in 5 bits, padding; END of 8.
  uint32_t enter8 = 1 | (8 << 2) | (3 << 10);
  uint32_t enter9 = 1 | (9 << 3) | (5 << 11);
  // A length counts the words after the length word itself. Block 9 holds only its END_BLOCK word,
  // hence 1; block 8 holds the three words of block 9 and its own end, hence 4.
  EXPECT_EQ(out.toVector(), words({enter8, 4, enter9, 1, 0, 0}));
}

// The body starts with 3 at bit 0, 60 at bit 3, 1 at bit 9, the operand count 1 at bit 15 and the
// operand 7 at bit 21, which add up to 0xE083E3. END_BLOCK fits in the three zero bits above, so
// the block is one word long.
TEST(BitstreamWriter, UnabbreviatedRecordGoldenBytes) {
  BitcodeBytes out;
  {
    BitstreamWriter w(out);
    w.enterBlock(8, 3);
    std::vector<uint64_t> values{7};
    w.emitRecord(60, values);
    w.exitBlock();
  }
  // 011, VBR6 60 as 111100 000001, VBR6 1, VBR6 7, END_BLOCK 000.
  EXPECT_EQ(out.toVector(), words({0xC21, 1, 0xE083E3}));
}

TEST(BitstreamWriter, AbbreviatedRecordWithLiteralAndArray) {
  BitcodeBytes out;
  {
    BitstreamWriter w(out);
    w.enterBlock(8, 3);
    // Ids 0 to 3 are built into the format (end, enter, define, unabbreviated), so the first
    // definition gets 4.
    unsigned id = w.defineAbbreviation(abbrev({Op::literal(1), Op::array(), Op::fixed(8)}));
    EXPECT_EQ(id, 4u);
    std::vector<uint64_t> values{0x41, 0x42, 0xFF};
    w.emitRecord(1, values, id);
    w.exitBlock();
  }
  BitCursor c{out.toVector()};
  // Skips the word that enters the block and its length word.
  c.bit = 64;
  // Definition: DEFINE_ABBREV, 3 operands; literal 1; encoding Array; encoding Fixed 8.
  EXPECT_EQ(c.read(3), 2u);
  EXPECT_EQ(c.read(5), 3u);
  // An operand opens with one bit. After a 1 comes a literal's value as VBR8; after a 0 comes a
  // 3-bit encoding, which Fixed (1) follows with its width as VBR5 and Array (3) with nothing.
  EXPECT_EQ(c.read(1), 1u);
  EXPECT_EQ(c.read(8), 1u);
  EXPECT_EQ(c.read(1), 0u);
  EXPECT_EQ(c.read(3), 3u);
  EXPECT_EQ(c.read(1), 0u);
  EXPECT_EQ(c.read(3), 1u);
  EXPECT_EQ(c.read(5), 8u);
  // Record: id 4, nothing for the literal, VBR6 3, three 8-bit fields.
  EXPECT_EQ(c.read(3), 4u);
  EXPECT_EQ(c.read(6), 3u);
  EXPECT_EQ(c.read(8), 0x41u);
  EXPECT_EQ(c.read(8), 0x42u);
  EXPECT_EQ(c.read(8), 0xFFu);
  EXPECT_EQ(c.read(3), 0u); // END_BLOCK
}

TEST(BitstreamWriter, BlockInfoAbbreviationsComeFirstInTheirBlocks) {
  BitcodeBytes out;
  BitstreamWriter w(out);
  w.enterBlock(0, 2);
  w.selectNoBlockInfoTarget();
  size_t before = out.size();
  // Ids are counted separately for each target block: block 14 hands out 4 and 5, and block 11
  // starts again at 4.
  EXPECT_EQ(w.defineBlockInfoAbbreviation(14, abbrev({Op::literal(1), Op::vbr(8)})), 4u);
  EXPECT_EQ(w.defineBlockInfoAbbreviation(14, abbrev({Op::literal(2), Op::vbr(8)})), 5u);
  EXPECT_EQ(w.defineBlockInfoAbbreviation(11, abbrev({Op::literal(4)})), 4u);
  w.exitBlock();
  (void)before;
  // One SETBID per change of block id: the stream holds exactly two records of code 1.
  BitCursor c{out.toVector()};
  c.bit = 64;
  int setbid = 0;
  // The five entries are two SETBID records and three definitions. Fixed-width reads suffice
  // because each number fits a single VBR chunk: the block ids 14 and 11 are below 32, the
  // literals below 128 and the widths below 16.
  for (int entry = 0; entry < 5; ++entry) {
    uint32_t id = c.read(2);
    if (id == 3) {
      EXPECT_EQ(c.read(6), 1u); // SETBID
      EXPECT_EQ(c.read(6), 1u);
      c.read(6);
      ++setbid;
    } else {
      ASSERT_EQ(id, 2u);
      unsigned ops = c.read(5);
      for (unsigned i = 0; i < ops; ++i) {
        if (c.read(1)) {
          c.read(8);
        } else if (unsigned e = c.read(3); e == 1 || e == 2) {
          c.read(5);
        }
      }
    }
  }
  EXPECT_EQ(setbid, 2);
  w.enterBlock(14, 4);
  // The two block-info abbreviations already hold 4 and 5 in every block 14, so a local definition
  // comes after them.
  EXPECT_EQ(w.defineAbbreviation(abbrev({Op::literal(3)})), 6u);
  std::vector<uint64_t> values{9};
  // The code must be 2, the literal that abbreviation 5 starts with.
  w.emitRecord(2, values, 5); // a block-info abbreviation is usable
  w.exitBlock();
}

TEST(BitstreamWriter, FailedChecksAreInternalErrors) {
  struct Case {
    const char *expected;
    std::function<void(BitstreamWriter &)> action;
  };
  // Each action runs on a new writer with block 8 already open at id width 3.
  const Case cases[] = {
      {"Invalid value size!", [](BitstreamWriter &w) { w.emitFixed(0, 33); }},
      {"High bits set!", [](BitstreamWriter &w) { w.emitFixed(16, 4); }},
      {"Block scope imbalance!",
       [](BitstreamWriter &w) {
         // The first call closes the block opened by the loop, so the second finds none open.
         w.exitBlock();
         w.exitBlock();
       }},
      {"Not a value Char6 character!", [](BitstreamWriter &w) { BitstreamWriter::char6Code(' '); }},
      {"Invalid abbrev #!",
       [](BitstreamWriter &w) {
         // 3 marks an unabbreviated record and can never name a definition.
         std::vector<uint64_t> v;
         w.emitRecord(1, v, 3);
       }},
      {"Invalid abbrev for record!",
       [](BitstreamWriter &w) {
         unsigned id = w.defineAbbreviation(abbrev({Op::literal(5)}));
         std::vector<uint64_t> v;
         w.emitRecord(6, v, id);
       }},
      {"Invalid abbrev/record",
       [](BitstreamWriter &w) {
         // The literal uses up the code, which leaves the VBR operand without a value.
         unsigned id = w.defineAbbreviation(abbrev({Op::literal(5), Op::vbr(6)}));
         std::vector<uint64_t> v;
         w.emitRecord(5, v, id);
       }},
      {"Not all record operands emitted!",
       [](BitstreamWriter &w) {
         // Here the value is left over instead: the only operand is taken by the code.
         unsigned id = w.defineAbbreviation(abbrev({Op::literal(5)}));
         std::vector<uint64_t> v{1};
         w.emitRecord(5, v, id);
       }},
      {"array op not second to last?",
       [](BitstreamWriter &w) {
         // An array must be followed by exactly one operand, its element type; here there are two.
         unsigned id = w.defineAbbreviation(
             abbrev({Op::literal(5), Op::array(), Op::fixed(8), Op::fixed(8)}));
         std::vector<uint64_t> v{1};
         w.emitRecord(5, v, id);
       }},
      {"Unknown encoding",
       [](BitstreamWriter &w) { AbbreviationOperand::hasWidth(static_cast<Encoding>(6)); }},
  };
  for (const Case &c : cases) {
    BitcodeBytes out;
    EXPECT_EQ(internalError([&] {
                BitstreamWriter w(out);
                w.enterBlock(8, 3);
                // A failing action unwinds through the writer while its block is open. The
                // destructor must not throw then, since a second exception during unwinding
                // terminates the program.
                c.action(w);
              }),
              c.expected);
  }
  BitcodeBytes out;
  // No call in this lambda breaks a rule by itself. The error comes from the destructor, which
  // finds three bits not yet written out as a word; in the next check it finds a block still open.
  EXPECT_EQ(internalError([&] {
              BitstreamWriter w(out);
              w.emitFixed(1, 3);
            }),
            "Unflused data remaining");
  EXPECT_EQ(internalError([&] {
              BitstreamWriter w(out);
              w.enterBlock(8, 3);
              w.alignToWord();
            }),
            "Block imbalance");
}

TEST(BitstreamWriter, Char6Codes) {
  // The codes run a-z from 0, A-Z from 26 and 0-9 from 52, then '.' and '_', so 'Z' is 26 + 25 =
  // 51.
  EXPECT_EQ(BitstreamWriter::char6Code('a'), 0u);
  EXPECT_EQ(BitstreamWriter::char6Code('Z'), 51u);
  EXPECT_EQ(BitstreamWriter::char6Code('0'), 52u);
  EXPECT_EQ(BitstreamWriter::char6Code('.'), 62u);
  EXPECT_EQ(BitstreamWriter::char6Code('_'), 63u);
  EXPECT_FALSE(BitstreamWriter::isChar6('-'));
}

TEST(BitstreamWriter, BlocksSpanningPiecesKeepTheirWordsAndLengths) {
  // A block whose length word sits in the first piece and whose end lies in the third.
  const size_t wordsPerPiece = BitcodeBytes::pieceSize / 4;
  // With the two header words and the end word the stream is 2 * wordsPerPiece + 8 words long,
  // which leaves eight words in the third piece.
  const uint32_t bodyWords = static_cast<uint32_t>(2 * wordsPerPiece + 5);
  BitcodeBytes out;
  {
    BitstreamWriter w(out);
    // With ids 32 bits wide, END_BLOCK fills a word and the body words stay aligned, so each can
    // be looked up by index.
    w.enterBlock(8, 32);
    // The product wraps modulo 2^32. As the multiplier is odd, no two body words are equal, and a
    // misplaced word is noticed.
    for (uint32_t i = 0; i < bodyWords; ++i)
      w.emitFixed(i * 2654435761u, 32);
    w.exitBlock();
  }
  ASSERT_EQ(out.pieceCount(), 3u);
  EXPECT_EQ(out.pieceLength(0), BitcodeBytes::pieceSize);
  EXPECT_EQ(out.pieceLength(2), out.size() - 2 * BitcodeBytes::pieceSize);
  std::vector<uint8_t> bytes = out.toVector();
  ASSERT_EQ(bytes.size(), out.size());
  auto word = [&](size_t index) {
    return uint32_t(bytes[4 * index]) | uint32_t(bytes[4 * index + 1]) << 8 |
           uint32_t(bytes[4 * index + 2]) << 16 | uint32_t(bytes[4 * index + 3]) << 24;
  };
  // Word 1 is the length: the body and the word that ends the block.
  EXPECT_EQ(word(1), bodyWords + 1);
  // Body word i is stream word 2 + i, so the two middle indices are the last word of the first
  // piece and the first word of the second.
  for (uint32_t i : {0u, uint32_t(wordsPerPiece - 3), uint32_t(wordsPerPiece - 2), bodyWords - 1})
    EXPECT_EQ(word(2 + i), i * 2654435761u) << "body word " << i;
  for (size_t piece = 0; piece < out.pieceCount(); ++piece)
    EXPECT_TRUE(std::equal(out.pieceData(piece), out.pieceData(piece) + out.pieceLength(piece),
                           bytes.begin() + piece * BitcodeBytes::pieceSize));
}

// A record written with its text apart has the bits of the same record with the text's bytes
// among its values: for the symbol tables' abbreviations (code as literal or fixed field,
// char6, 7- and 8-bit elements), without an abbreviation, and for abbreviations whose array
// does not take the text alone (written the general way).
TEST(BitstreamWriter, RecordWithTextHasTheBitsOfTheRecordWithItsBytes) {
  struct Case {
    const char *what;
    std::vector<AbbreviationOperand> ops; // empty: unabbreviated
    unsigned code;
    std::vector<uint64_t> values;
    std::string text;
  };
  // In the last two cases the array and the text do not coincide: one array holds 700 as well as
  // "ab", and in the other the second VBR6 takes 'c', leaving only 'd' for the array.
  const Case cases[] = {
      {"char6 entry", {Op::literal(1), Op::vbr(8), Op::array(), Op::char6()}, 1, {300}, "tmp12"},
      {"char6 block entry",
       {Op::literal(2), Op::vbr(8), Op::array(), Op::char6()},
       2,
       {7},
       "bb_a.Z9"},
      {"7-bit entry",
       {Op::literal(1), Op::vbr(8), Op::array(), Op::fixed(7)},
       1,
       {0},
       "alloca point"},
      {"8-bit entry, code as a field",
       {Op::fixed(3), Op::vbr(8), Op::array(), Op::fixed(8)},
       1,
       {5},
       "\xe6\x97\xa5"},
      {"empty text", {Op::literal(1), Op::vbr(8), Op::array(), Op::char6()}, 1, {3}, ""},
      {"unabbreviated", {}, 1, {9}, "x y"},
      {"array taking a value too", {Op::literal(1), Op::array(), Op::fixed(16)}, 1, {700}, "ab"},
      {"scalar after the code only",
       {Op::literal(1), Op::vbr(6), Op::vbr(6), Op::array(), Op::fixed(8)},
       1,
       {4},
       "cd"},
  };
  for (const Case &test : cases) {
    auto write = [&](bool apart) {
      BitcodeBytes out;
      {
        BitstreamWriter w(out);
        w.enterBlock(14, 4);
        unsigned id = 0;
        if (!test.ops.empty()) {
          auto a = std::make_shared<Abbreviation>();
          for (const AbbreviationOperand &op : test.ops)
            a->add(op);
          id = w.defineAbbreviation(a);
        }
        std::vector<uint64_t> values = test.values;
        if (apart) {
          w.emitRecordWithText(test.code, values, test.text, id);
        } else {
          // Without the cast a plain char may be negative, and 0xE6 would widen to a huge 64-bit
          // value that no 8-bit field can hold.
          for (char ch : test.text)
            values.push_back(static_cast<unsigned char>(ch));
          w.emitRecord(test.code, values, id);
        }
        w.exitBlock();
      }
      return out.toVector();
    };
    EXPECT_EQ(write(true), write(false)) << test.what;
  }
  // A character char6 cannot hold is the internal error of the general road.
  BitcodeBytes out;
  BitstreamWriter w(out);
  w.enterBlock(14, 4);
  unsigned id =
      w.defineAbbreviation(abbrev({Op::literal(1), Op::vbr(8), Op::array(), Op::char6()}));
  std::vector<uint64_t> values{1};
  EXPECT_EQ(internalError([&] { w.emitRecordWithText(1, values, "a-b", id); }),
            "Not a value Char6 character!");
  // The error was caught while the writer lives on, so the block still has to be closed before the
  // destructor looks for open ones.
  w.exitBlock();
}

// The reader keeps a record's operands as bytes until one passes a byte: the operands
// before and after it keep their values, in an unabbreviated record and in an abbreviated
// one, and a record of bytes alone still offers them as bytes.
TEST(BitstreamReader, OperandsPastAByteKeepEveryValue) {
  BitcodeBytes out;
  {
    BitstreamWriter w(out);
    w.enterBlock(8, 3);
    unsigned id = w.defineAbbreviation(abbrev({Op::literal(2), Op::array(), Op::vbr(6)}));
    // The third value needs more than 32 bits. Two byte-sized values come before it and one after,
    // so both the switch to wide storage and what follows it are checked.
    std::vector<uint64_t> mixed{0xC8, 7, 0x12345678ABull, 0xFF};
    w.emitRecord(1, mixed);
    w.emitRecord(2, mixed, id);
    std::vector<uint64_t> small{0x61, 0xC8};
    w.emitRecord(3, small);
    w.exitBlock();
  }
  // The reader is given a whole file, so the four magic bytes go in front of what the writer
  // produced.
  std::vector<uint8_t> file{'B', 'C', 0xC0, 0xDE};
  std::vector<uint8_t> body = out.toVector();
  file.insert(file.end(), body.begin(), body.end());
  StreamBlock root = readBitstream(file.data(), file.size());
  ASSERT_EQ(root.blocks.size(), 1u);
  const std::vector<StreamRecord> &records = root.blocks[0].records;
  ASSERT_EQ(records.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i].code, unsigned(i + 1));
    std::vector<uint64_t> read(records[i].values.begin(), records[i].values.end());
    EXPECT_EQ(read, (std::vector<uint64_t>{0xC8, 7, 0x12345678ABull, 0xFF}));
    // One value above 255 is enough for the record to offer no byte view, even though its other
    // operands would fit.
    EXPECT_EQ(records[i].values.bytes(), nullptr);
  }
  ASSERT_NE(records[2].values.bytes(), nullptr);
  EXPECT_EQ(*records[2].values.bytes(), (std::vector<uint8_t>{0x61, 0xC8}));
}
