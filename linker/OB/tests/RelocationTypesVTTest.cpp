// The VT relocation types row by row. Each row is the type's line as the instruction set
// documents it (field, value, range, alignment); the test computes the expected field
// bytes and messages for a set of values in both byte orders and compares them with what
// the solver and the object-code edit leave in a piece.
#include "OB/tests/RelocationFixture.h"
#include "OB/OBVodSolveVT.h"

#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

// Type | Name | Field | Value | Range check (2330) | Alignment check (2332)
const char *const vtRows[] = {
    "1 | R_VT_DIR32 | 4 | X | - | -",
    "2 | R_VT_DIR24S | 3 | X | -0x800000..0x7FFFFF | -",
    "3 | R_VT_DIR16 | 2 | X | -0x8000..0xFFFF | -",
    "4 | R_VT_DIR16U | 2 | X | 0..0xFFFF unsigned | -",
    "5 | R_VT_DIR16S | 2 | X | -0x8000..0x7FFF | -",
    "6 | R_VT_DIR8 | 1 | X | -0x80..0xFF | -",
    "7 | R_VT_DIR8U | 1 | X | 0..0xFF unsigned | -",
    "8 | R_VT_DIR8S | 1 | X | -0x80..0x7F | -",
    "9 | R_VT_DIR24S_PCREL | 3 | X - (P - 1) | -0x800000..0x7FFFFF | -",
    "10 | R_VT_DIR16S_PCREL | 2 | X - (P - 1) | -0x8000..0x7FFF | -",
    "11 | R_VT_DIR8S_PCREL | 1 | X - (P - 1) | -0x80..0x7F | -",
    "12 | R_VT_DIR16UL | 2 | X / 4 | 0..0x3FFFF unsigned | multiple of 4",
    "13 | R_VT_DIR16UW | 2 | X / 2 | 0..0x1FFFF unsigned | even",
    "14 | R_VT_DIR8UL | 1 | X / 4 | 0..0x3FF unsigned | multiple of 4",
    "15 | R_VT_DIR8UW | 1 | X / 2 | 0..0x1FF unsigned | even",
    "16 | R_VT_DIR32_REV | 4 reversed | X | - | -",
    "17 | R_VT_DIR16_REV | 2 reversed | X | -0x8000..0xFFFF | -",
    "18 | R_VT_DIR3U_PCREL | bits 0-2 | X - P | 3..0xA unsigned | -",
    "19 | R_VT_DIR24U | 3 | X | 0..0xFFFFFF unsigned | -",
    "65 | R_VT_ABS32 | 4 | V | - | -",
    "66 | R_VT_ABS24S | 3 | V | -0x800000..0x7FFFFF | -",
    "67 | R_VT_ABS16 | 2 | V | -0x8000..0xFFFF | -",
    "68 | R_VT_ABS16U | 2 | V | 0..0xFFFF unsigned | -",
    "69 | R_VT_ABS16S | 2 | V | -0x8000..0x7FFF | -",
    "70 | R_VT_ABS8 | 1 | V | -0x80..0xFF | -",
    "71 | R_VT_ABS8U | 1 | V | 0..0xFF unsigned | -",
    "72 | R_VT_ABS8S | 1 | V | -0x80..0x7F | -",
    "73 | R_VT_ABS24S_PCREL | 3 | V - (P - 1) | -0x800000..0x7FFFFF | -",
    "74 | R_VT_ABS16S_PCREL | 2 | V - (P - 1) | -0x8000..0x7FFF | -",
    "75 | R_VT_ABS8S_PCREL | 1 | V - (P - 1) | -0x80..0x7F | -",
    "76 | R_VT_ABS16UL | 2 | V / 4 | 0..0x3FFFF unsigned | multiple of 4",
    "77 | R_VT_ABS16UW | 2 | V / 2 | 0..0x1FFFF unsigned | even",
    "78 | R_VT_ABS8UL | 1 | V / 4 | 0..0x3FF unsigned | multiple of 4",
    "79 | R_VT_ABS8UW | 1 | V / 2 | 0..0x1FF unsigned | even",
    "80 | R_VT_ABS32_REV | 4 reversed | V | - | -",
    "81 | R_VT_ABS16_REV | 2 reversed | V | -0x8000..0xFFFF | -",
    "82 | R_VT_ABS3U_PCREL | bits 0-2 | V - P | 3..0xA unsigned | -",
    "83 | R_VT_ABS24U | 3 | V | 0..0xFFFFFF unsigned | -",
};

// Everything but the type number stays as text, because the test reads the row's meaning from it:
// the first letter of value tells a symbol row (X) from a stack row (V), and the rest of value
// gives the scale or the place correction.
struct VTRow {
  uint32_t type;
  std::string name, field, value, range, align;
};

// A part with nothing but blanks gives "". Without that case substr would be called with npos as
// its start and throw.
std::string vtTrim(const std::string &s) {
  size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Splits at each '|' and trims the parts, so "12 | R_VT_DIR16UL | 2 | X / 4 | ..." gives type 12
// and value "X / 4". A row must have all six columns, with "-" for no check, because the parts are
// indexed without a look at their number.
VTRow vtParse(const char *text) {
  std::vector<std::string> f;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, '|'))
    f.push_back(vtTrim(part));
  return {static_cast<uint32_t>(std::stoul(f[0])), f[1], f[2], f[3], f[4], f[5]};
}

// Takes the sign off before the hex digits are read, so "-0x8000" gives -32768. The text must not
// be empty. The 64-bit result holds both signed and unsigned 32-bit limits without wrapping.
int64_t vtNumber(const std::string &s) {
  return s[0] == '-' ? -std::stoll(s.substr(1), nullptr, 16) : std::stoll(s, nullptr, 16);
}

// "-", "lo..hi" (signed) or "lo..hi unsigned".
bool vtInRange(const std::string &r, int32_t c) {
  if (r == "-")
    return true;
  size_t dots = r.find("..");
  std::string high = r.substr(dots + 2);
  // For "0..0xFF unsigned" the high part is "0xFF unsigned", which is cut at the blank. A signed
  // row has no blank there, so find gives npos and substr keeps the whole text.
  int64_t lo = vtNumber(r.substr(0, dots)), hi = vtNumber(high.substr(0, high.find(' ')));
  // An unsigned row looks at the bits of c: -2 becomes 0xFFFFFFFE and is outside 0..0xFF. Both
  // operands are widened to 64 bits for the comparison, so a signed row such as -0x80..0xFF can
  // accept -0x80 as well as 0xFF.
  if (high.find("unsigned") != std::string::npos)
    return static_cast<uint32_t>(c) >= lo && static_cast<uint32_t>(c) <= hi;
  return c >= lo && c <= hi;
}

class VTTypes : public RelocationFixture {
protected:
  // Runs before each test, after the base set-up whose frame and module it uses. The piece address
  // 0x10000 and the symbol value 0x8010 are repeated as plain numbers in the tests, so a change
  // here must be made there too.
  void SetUp() override {
    RelocationFixture::SetUp();
    frame.mf_machine = 173;
    text = addPiece(".text", 0x10000, 16, 0, module, 3);
    target = addSymbol(module, "target", 0x8010, nullptr);
  }
  // The 173 is the same machine number that SetUp puts into the frame. Callers expect 1 from a run
  // that was not ended by a fatal message, even when range or alignment errors were reported.
  int solveVT() { return model().relocations.solveRelocationList(0, 173, model().pieces); }
  // The value of a chain of items that pushes it on its own: absolute + addend.
  Item constant(int32_t value) { return {128, absolute, value}; }

  CMPosition text = nullptr, target = nullptr;
};

} // namespace

TEST_F(VTTypes, NameTableHoldsEveryTypeOnce) {
  unsigned named = 0;
  // A type without a name gives an empty string, not a null pointer, so the first character alone
  // decides whether it is counted.
  for (uint32_t t = 0; t < 256; ++t)
    named += *obRelocationTypeNameVT(t) != 0;
  // The 54 are the 38 rows of the table, type 0 and 15 others. Counting over all 256 numbers also
  // catches a name given to a number that should have none.
  EXPECT_EQ(named, 54u);
  for (const char *line : vtRows) {
    VTRow r = vtParse(line);
    EXPECT_STREQ(obRelocationTypeNameVT(r.type), r.name.c_str());
  }
  EXPECT_STREQ(obRelocationTypeNameVT(0), "R_VT_NONE");
  EXPECT_STREQ(obRelocationTypeNameVT(141), "R_VT_OPscttop");
  EXPECT_STREQ(obRelocationTypeNameVT(148), "R_VT_OPmod");
  EXPECT_STREQ(obRelocationTypeNameVT(20), "");
}

// Every documented row, for values inside and at both sides of its range, odd and
// misaligned values and values with high bits set, in both byte orders of the output.
TEST_F(VTTypes, EveryTypeComputesChecksAndPlacesItsField) {
  // The values come in pairs around the limits: 2 and 3, 10 and 11 for the range 3..0xA, 0x7F and
  // 0x80, 0x3FC and 0x400 for fields scaled by 4. Each row gets all of them, so most rows also see
  // values far outside their range.
  const int32_t values[] = {0,        1,        2,         3,          10,        11,
                            0x7F,     0x80,     0xFF,      0x100,      -0x80,     -0x81,
                            0x1FE,    0x200,    0x3FC,     0x400,      0x7FFF,    0x8000,
                            0xFFFF,   0x10000,  -0x8000,   -0x8001,    0x1FFFE,   0x20000,
                            0x3FFFC,  0x40000,  0x7FFFFF,  0x800000,   -0x800000, -0x800001,
                            0xFFFFFF, 0x1000000, 0x12345678, -2,       0x1002,    -7};
  unsigned cases = 0;
  for (int order : {CM_LITTLE_ENDIAN, CM_BIG_ENDIAN}) {
    targetByteOrder = static_cast<uint8_t>(order);
    for (const char *line : vtRows) {
      VTRow r = vtParse(line);
      // A V row takes its value from the stack, so its chain needs an item that pushes the value
      // first. An X row stands alone and carries symbol and addend itself.
      bool closing = r.value[0] == 'V';
      for (int32_t c : values) {
        CMMessage::instance().reset();
        CMMessage::instance().setStopOnError(false);
        // The solver goes through the whole list, so a relocation left from the case before would
        // write its field again and add its messages to this case.
        model().relocations.removeAll();
        // A fill that is not zero shows bytes and bits that were changed by mistake, and makes the
        // result depend on what the type keeps of the old contents.
        const uint8_t fill = 0xA5;
        std::vector<uint8_t> before(16, fill);
        OBSectionSubList::at(text)->ss_contents->setAt(0, 16, before.data());
        // Offset 4 leaves untouched bytes on both sides of even the widest field. The place P is
        // the piece address plus the offset, 0x10004.
        const uint32_t offset = 4, p = 0x10000 + offset;
        // The input X (or V) that makes the row's checked quantity c.
        std::string formula = r.value.substr(1);
        // The sums are done unsigned so that they may wrap. For c = 0x7F in a PCREL row, x is 0x7F
        // + 0x10003 = 0x10082, and the symbol row needs the addend 0x10082 - 0x8010 = 0x8072.
        uint32_t x = static_cast<uint32_t>(c);
        if (formula == " - (P - 1)")
          x += p - 1;
        else if (formula == " - P")
          x += p;
        int32_t addend = static_cast<int32_t>(x - (closing ? 0 : 0x8010));
        if (closing)
          relocate(text, offset, {constant(addend), {static_cast<uint8_t>(r.type), absolute, 0}});
        else
          relocate(text, offset, {{static_cast<uint8_t>(r.type), target, addend}});
        ASSERT_EQ(solveVT(), 1);

        std::vector<std::string> expectedMessages;
        char where[80];
        // The place in a message is the offset inside the piece, here 00000004, not the address P.
        std::snprintf(where, sizeof where, "\"a.o\"-\".text\"-\"%08x\"", offset);
        uint32_t scale = formula == " / 4" ? 4 : formula == " / 2" ? 2 : 1;
        // The alignment message is expected before the range message. The lists are compared in
        // order, so a value that breaks both rules, such as -7 in row 12, checks this order too.
        if (r.align != "-" && c % static_cast<int32_t>(scale) != 0)
          expectedMessages.push_back(std::string("E0562332:Relocation value is odd number : ") +
                                     where);
        // The range applies to the value before scaling. In row 12 the limit 0x3FFFF is the
        // largest whose quotient by 4, 0xFFFF, still fits two bytes; 0x40000 would need a third.
        if (!vtInRange(r.range, c))
          expectedMessages.push_back(std::string("E0562330:Relocation size overflow : ") + where);
        // The division must be signed: -7 / 2 gives -3, stored as 0xFFFD. With an unsigned divisor
        // c would be converted first and give another field. The field is expected to be written
        // even when an error was reported.
        uint32_t v = static_cast<uint32_t>(c / static_cast<int32_t>(scale));
        std::vector<uint8_t> expected = before;
        // Only the low three bits change. With c = 10 the byte 0xA5 keeps 0xA0 and gets 2, which
        // gives 0xA2.
        if (r.field == "bits 0-2") {
          expected[offset] = static_cast<uint8_t>((fill & ~7) | (v & 7));
        } else {
          // stoul stops at the blank, so "4 reversed" gives 4.
          uint32_t size = std::stoul(r.field);
          bool reversed = r.field.find("reversed") != std::string::npos;
          // Reversed means the opposite of the output's order, so a reversed field in a big-endian
          // output is little-endian. For 0x12345678 in two bytes, big-endian gives 56 78 and
          // little-endian 78 56.
          bool big = (order == CM_BIG_ENDIAN) != reversed;
          for (uint32_t i = 0; i < size; ++i)
            expected[offset + i] = static_cast<uint8_t>(v >> (8 * (big ? size - 1 - i : i)));
        }
        // All 16 bytes are compared, so a write beside the field fails as well.
        EXPECT_EQ(bytes(text, 0, 16), expected) << line << " c=" << c << " order=" << order;
        EXPECT_EQ(messages(), expectedMessages) << line << " c=" << c;
        ++cases;
      }
    }
  }
  // Catches loops that skip work. The 38 is the number of rows and must follow when a row is added
  // or removed.
  EXPECT_EQ(cases, 2u * 38u * (sizeof values / sizeof values[0]));
}

// The expression types: chains that end in a 4-byte ABS field.
TEST_F(VTTypes, ExpressionTypesComputeOnTheStack) {
  // The result is put together below from the lowest byte up, so the output has to be
  // little-endian.
  targetByteOrder = CM_LITTLE_ENDIAN;
  CMPosition other = addSymbol(module, "other", 0x8000, nullptr);
  CMPosition inText = addSymbol(module, "inText", 4, text);
  // A chain is given without its closing item, and a null message means that none is expected. The
  // operand pushed first is the left one: 0x8010 - 0x8000 gives 0x10. Results wrap to 32 bits:
  // 0x10000 * 0x10001 is 0x100010000 and leaves 0x10000. Shift counts of 32 and more have defined
  // results here, 0 to the left and the sign to the right.
  struct Case {
    const char *title;
    std::vector<Item> chain;
    uint32_t expected;
    const char *message;
  } cases[] = {
      {"difference of two symbols", {{128, target, 0}, {128, other, 0}, {131, absolute, 0}},
       0x10, nullptr},
      {"negation", {constant(5), {129, absolute, 0}}, static_cast<uint32_t>(-5), nullptr},
      {"sum", {constant(5), constant(7), {130, absolute, 0}}, 12, nullptr},
      {"product keeps the low bits", {constant(0x10000), constant(0x10001), {132, absolute, 0}},
       0x10000, nullptr},
      {"quotient rounds toward zero", {constant(-7), constant(2), {133, absolute, 0}},
       static_cast<uint32_t>(-3), nullptr},
      {"remainder takes the dividend's sign", {constant(-7), constant(2), {148, absolute, 0}},
       static_cast<uint32_t>(-1), nullptr},
      {"division by zero", {constant(9), constant(0), {133, absolute, 0}}, 0,
       "E0562331:Division by zero in relocation value calculation : \"a.o\"-\".text\"-\"00000004\""},
      {"remainder by zero", {constant(9), constant(0), {148, absolute, 0}}, 0,
       "E0562331:Division by zero in relocation value calculation : \"a.o\"-\".text\"-\"00000004\""},
      {"shift left by 32", {constant(1), constant(32), {134, absolute, 0}}, 0, nullptr},
      {"shift left", {constant(3), constant(4), {134, absolute, 0}}, 0x30, nullptr},
      {"arithmetic shift right by 40", {constant(-8), constant(40), {135, absolute, 0}},
       0xFFFFFFFF, nullptr},
      {"arithmetic shift right", {constant(-8), constant(1), {135, absolute, 0}},
       static_cast<uint32_t>(-4), nullptr},
      {"and", {constant(0xF0F0), constant(0xFF00), {144, absolute, 0}}, 0xF000, nullptr},
      {"or", {constant(0xF0F0), constant(0xFF00), {145, absolute, 0}}, 0xFFF0, nullptr},
      {"xor", {constant(0xF0F0), constant(0xFF00), {146, absolute, 0}}, 0x0FF0, nullptr},
      {"not", {constant(0xF0F0), {147, absolute, 0}}, 0xFFFF0F0F, nullptr},
      {"section top", {{141, inText, 0}}, 0x10000, nullptr},
      {"section size", {{136, inText, 0}}, 16, nullptr},
      {"an empty stack pops 0", {{130, absolute, 0}}, 0, nullptr},
  };
  for (const Case &c : cases) {
    CMMessage::instance().reset();
    CMMessage::instance().setStopOnError(false);
    model().relocations.removeAll();
    std::vector<uint8_t> zero(16, 0);
    OBSectionSubList::at(text)->ss_contents->setAt(0, 16, zero.data());
    // The cases are constant, so the chain is copied before type 65 is added. That type has no
    // range or alignment check, so any message comes from the expression itself.
    std::vector<Item> chain = c.chain;
    chain.push_back({65, absolute, 0});
    relocate(text, 4, chain);
    ASSERT_EQ(solveVT(), 1);
    uint32_t got = 0;
    for (int i = 0; i < 4; ++i)
      got |= uint32_t(bytes(text, 4 + i, 1)[0]) << (8 * i);
    EXPECT_EQ(got, c.expected) << c.title;
    std::vector<std::string> expectedMessages;
    if (c.message)
      expectedMessages.push_back(c.message);
    EXPECT_EQ(messages(), expectedMessages) << c.title;
  }
}

// Type 20 has no name and follows the last plain DIR type. It must stop the run instead of being
// skipped like type 0.
TEST_F(VTTypes, UnknownTypeEndsTheLink) {
  relocate(text, 0, {{20, target, 0}});
  EXPECT_FATAL(solveVT(), "F0563112:Invalid relocation type in \"a.o\"");
}

// The piece has not been filled in this test, so its bytes are still zero. The target is 0x8010,
// so a type 0 treated as a data field would leave something other than zero.
TEST_F(VTTypes, NoneWritesNothing) {
  relocate(text, 0, {{0, target, 0}});
  ASSERT_EQ(solveVT(), 1);
  EXPECT_EQ(bytes(text, 0, 4), std::vector<uint8_t>(4, 0));
  EXPECT_TRUE(messages().empty());
}
