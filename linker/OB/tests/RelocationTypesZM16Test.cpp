// The ZM16 relocation types. The plain field types row by row (field, checked value,
// range, alignment, stored bits), each field little-endian and OR-ed into the section's
// bytes; then the area types (mirror, saddr, internal RAM, CALLT) with and without the
// device's areas, and the expression types.
#include "OB/tests/RelocationFixture.h"
#include "OB/OBSectionCpuManage.h"
#include "OB/OBVodSolveZM16.h"

#include <cstdio>
#include <map>
#include <sstream>

namespace {

// Type | Name | Field | Checked value | Range check (2330) | Alignment (2332) | Stored bits
const char *const zm16Rows[] = {
    "1 | R_ZM16_DIR3U | bits 4-6 | X | 0..7 unsigned | - | 7",
    "2 | R_ZM16_DIR8U | byte | X | 0..0xFF unsigned | - | FF",
    "4 | R_ZM16_DIR16U | LE16 | X | 0..0xFFFF unsigned | - | FFFF",
    "6 | R_ZM16_DIR20U | LE24 | X | 0..0xFFFFF unsigned | - | FFFFF",
    "7 | R_ZM16_DIR20U_16 | LE16 | X | 0..0xFFFFF unsigned | - | FFFF",
    "8 | R_ZM16_DIR20UW_16 | LE16 | X | 0..0xFFFFF unsigned | even | FFFE",
    "9 | R_ZM16_DIR32U | LE32 | X | - | - | FFFFFFFF",
    "18 | R_ZM16_DIR8S_PCREL | byte | X - (P + 1) | -0x80..0x7F | - | FF",
    "19 | R_ZM16_DIR16S_PCREL | LE16 | X - (P + 2) | -0x8000..0x7FFF | - | FFFF",
    "49 | R_ZM16_ABS3U | bits 4-6 | V | 0..7 unsigned | - | 7",
    "50 | R_ZM16_ABS8U | byte | V | 0..0xFF unsigned | - | FF",
    "51 | R_ZM16_ABS8UW | byte | V | 0..0xFF unsigned | even | FE",
    "52 | R_ZM16_ABS16U | LE16 | V | 0..0xFFFF unsigned | - | FFFF",
    "53 | R_ZM16_ABS16UW | LE16 | V | 0..0xFFFF unsigned | even | FFFE",
    "54 | R_ZM16_ABS20U | LE24 | V | 0..0xFFFFF unsigned | - | FFFFF",
    "55 | R_ZM16_ABS20U_16 | LE16 | V | 0..0xFFFFF unsigned | - | FFFF",
    "56 | R_ZM16_ABS20UW_16 | LE16 | V | 0..0xFFFFF unsigned | even | FFFE",
    "57 | R_ZM16_ABS32U | LE32 | V | - | - | FFFFFFFF",
    "66 | R_ZM16_ABS8S_PCREL | byte | V - (P + 1) | -0x80..0x7F | - | FF",
    "67 | R_ZM16_ABS16S_PCREL | LE16 | V - (P + 2) | -0x8000..0x7FFF | - | FFFF",
};

struct ZM16Row {
  uint32_t type;
  std::string name, field, checked, range, align;
  // The bits of the checked value that reach the field, written in the row as hex digits without a
  // prefix. FFFE stands for a field whose lowest bit is dropped.
  uint32_t stored;
};

std::string zmTrim(const std::string &s) {
  size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Works on seven columns, and all of them must be there because they are indexed directly. The
// type is read as decimal but the last column as hex, so "FE" gives 254.
ZM16Row zmParse(const char *text) {
  std::vector<std::string> f;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, '|'))
    f.push_back(zmTrim(part));
  return {static_cast<uint32_t>(std::stoul(f[0])), f[1], f[2], f[3], f[4], f[5],
          static_cast<uint32_t>(std::stoul(f[6], nullptr, 16))};
}

// The sign is handled apart from the digits, so the limit "-0x80" gives -128. An empty text is not
// allowed, since the first character is read at once.
int64_t zmNumber(const std::string &s) {
  return s[0] == '-' ? -std::stoll(s.substr(1), nullptr, 16) : std::stoll(s, nullptr, 16);
}

// Decides from the word "unsigned" how c is compared. For -1 the row "0..0xFF unsigned" sees
// 0xFFFFFFFF and refuses it, while "-0x80..0x7F" sees -1 and accepts it.
bool zmInRange(const std::string &r, int32_t c) {
  if (r == "-")
    return true;
  size_t dots = r.find("..");
  std::string high = r.substr(dots + 2);
  int64_t lo = zmNumber(r.substr(0, dots)), hi = zmNumber(high.substr(0, high.find(' ')));
  if (high.find("unsigned") != std::string::npos)
    return static_cast<uint32_t>(c) >= lo && static_cast<uint32_t>(c) <= hi;
  return c >= lo && c <= hi;
}

// Tests either solve through the list with the machine number 197, or through solveWith when they
// need a setting of their own. The offset 4 used throughout makes the place P equal to 0x104.
class ZM16Types : public RelocationFixture {
protected:
  void SetUp() override {
    RelocationFixture::SetUp();
    frame.mf_machine = 197;
    text = addPiece(".text", 0x100, 16, 0, module, 6);
  }
  Item constant(int32_t value) { return {128, absolute, value}; }
  // The counter gives each symbol of a test a new name: s1, s2 and so on. clear() does not touch
  // it, so names do not repeat when a table of cases creates one symbol per case.
  CMPosition symbolAt(uint32_t value) {
    return addSymbol(module, ("s" + std::to_string(++symbols)).c_str(), value, nullptr);
  }
  // Solves the list with a solver of the setting, as the driver does.
  void solveWith(const OBZM16SolveSetting &setting) {
    // The solver derives its areas from the setting when it is built, so a setting with no usable
    // mirror conversion fails here, before the first relocation is looked at.
    OBVodSolveZM16 solver(setting);
    for (CMPosition p = model().relocations.getHeadPosition(); p; p = p->next) {
      OBRelocationList::at(p)->solveRelocationZM16(model().pieces, solver);
      // One solver serves the whole list, so it is reset after each entry to keep the state of one
      // relocation out of the next.
      solver.reset();
    }
  }
  // Must run between the cases of a table. The fields are OR-ed into the piece, so bits left from
  // an earlier case would stay in the next result. With the fill of 0 the bytes read back are just
  // the field.
  void clear(uint8_t fill = 0) {
    CMMessage::instance().reset();
    CMMessage::instance().setStopOnError(false);
    model().relocations.removeAll();
    std::vector<uint8_t> bytes(16, fill);
    OBSectionSubList::at(text)->ss_contents->setAt(0, 16, bytes.data());
  }

  CMPosition text = nullptr;
  int symbols = 0;
};

// A device whose areas are given by type.
OBZM16SolveSetting zmDevice(const std::map<uint16_t, std::pair<uint32_t, uint32_t>> &areas,
                            uint32_t eflags = 0x3C0) {
  OBZM16SolveSetting s;
  s.device = true;
  s.eflags = eflags;
  // The map is captured by copy, because callers pass a temporary that is gone when the solver
  // asks for an area. A type that is not in the map gives false and leaves start and end
  // unwritten, which is how a device without that area is shown.
  s.areas = [areas](uint16_t type, uint32_t *start, uint32_t *end) {
    auto it = areas.find(type);
    if (it == areas.end())
      return false;
    *start = it->second.first;
    *end = it->second.second;
    return true;
  };
  return s;
}

// Both texts hold the offset 00000004 and the piece's name, so they fit only relocations placed at
// offset 4 of text.
const char *const overflow = "E0562330:Relocation size overflow : \"a.o\"-\".text\"-\"00000004\"";
const char *const odd = "E0562332:Relocation value is odd number : \"a.o\"-\".text\"-\"00000004\"";

} // namespace

TEST_F(ZM16Types, NameTableHoldsEveryTypeOnce) {
  unsigned named = 0;
  for (uint32_t t = 0; t < 256; ++t)
    named += *obRelocationTypeNameZM16(t) != 0;
  // Of the 49 names, 20 are in the table of rows. The other 29 belong to area, expression and
  // reference types, of which a few are checked by name below.
  EXPECT_EQ(named, 49u);
  for (const char *line : zm16Rows) {
    ZM16Row r = zmParse(line);
    EXPECT_STREQ(obRelocationTypeNameZM16(r.type), r.name.c_str());
  }
  EXPECT_STREQ(obRelocationTypeNameZM16(20), "R_ZM16_DIR_CALLT");
  EXPECT_STREQ(obRelocationTypeNameZM16(112), "R_ZM16_REF");
  EXPECT_STREQ(obRelocationTypeNameZM16(169), "R_ZM16_OPABSlowW");
  EXPECT_STREQ(obRelocationTypeNameZM16(3), "");
}

TEST_F(ZM16Types, EveryFieldTypeComputesChecksAndPlacesItsField) {
  // The list holds both sides of the limits, such as 7 and 8, 0xFFFFF and 0x100000, plus odd
  // values for the even types. The -1 is in range for the signed types but breaks the range of the
  // unsigned ones.
  const int32_t values[] = {0,       5,      7,      8,       0x7F,     0x80,    -0x80,
                            -0x81,   0xFF,   0x100,  0x1234,  0x7FFF,   0x8000,  -0x8000,
                            -0x8001, 0xFFFF, 0x10000, 0xF1234, 0xFFFFF, 0x100000, 0x12345678,
                            0x81,    3,      -1};
  unsigned cases = 0;
  for (const char *line : zm16Rows) {
    ZM16Row r = zmParse(line);
    for (int32_t c : values) {
      // 0x41 has bit 0 and bit 6 set, so it tells OR from replace: 0x1234 must give the bytes 75
      // 53, not 34 12.
      const uint8_t fill = 0x41;
      clear(fill);
      const uint32_t offset = 4, p = 0x100 + offset;
      // Works back from the checked value to the input. For c = 5 in type 18, x is 5 + 0x105 =
      // 0x10A, and the addend for a symbol at 0x20 is 0xEA. Unsigned arithmetic lets values near
      // the limits wrap.
      uint32_t x = static_cast<uint32_t>(c);
      if (r.checked.find("(P + 1)") != std::string::npos)
        x += p + 1;
      else if (r.checked.find("(P + 2)") != std::string::npos)
        x += p + 2;
      if (r.checked[0] == 'V')
        relocate(text, offset,
                 {constant(static_cast<int32_t>(x)), {static_cast<uint8_t>(r.type), absolute, 0}});
      else
        relocate(text, offset, {{static_cast<uint8_t>(r.type), symbolAt(0x20), static_cast<int32_t>(x - 0x20)}});
      ASSERT_EQ(model().relocations.solveRelocationList(0, 197, model().pieces), 1);

      std::vector<std::string> expectedMessages;
      // Here the range message comes before the odd one. The value -1 in an even type gives both,
      // in this order.
      if (!zmInRange(r.range, c))
        expectedMessages.push_back(overflow);
      if (r.align == "even" && (c & 1))
        expectedMessages.push_back(odd);
      // The mask is applied after the checks, so a refused value is still stored in part:
      // 0x12345678 with FFFFF leaves 0x45678, and 0x81 with FE leaves 0x80.
      uint32_t v = static_cast<uint32_t>(c) & r.stored;
      std::vector<uint8_t> expected(16, fill);
      if (r.field == "bits 4-6") {
        // The mask 7 keeps the shifted value within bits 4-6. c = 3 turns 0x41 into 0x71; c = 8 is
        // reported, adds no bits and leaves 0x41.
        expected[offset] |= static_cast<uint8_t>(v << 4);
      } else {
        uint32_t size = r.field == "byte" ? 1 : r.field == "LE16" ? 2 : r.field == "LE24" ? 3 : 4;
        for (uint32_t i = 0; i < size; ++i)
          expected[offset + i] |= static_cast<uint8_t>(v >> (8 * i));
      }
      EXPECT_EQ(bytes(text, 0, 16), expected) << line << " c=" << c;
      EXPECT_EQ(messages(), expectedMessages) << line << " c=" << c;
      ++cases;
    }
  }
  // 20 is the number of rows. It has to be changed together with the table, otherwise this check
  // fails.
  EXPECT_EQ(cases, 20u * (sizeof values / sizeof values[0]));
}

// The area types: value X = S + A with S = X (A = 0) unless stated, one byte or LE16 field.
TEST_F(ZM16Types, AreaTypesCheckTheirAreas) {
  OBZM16SolveSetting none;
  none.eflags = 0x3C0; // 16-bit core, MAA 1
  OBZM16SolveSetting objectMirror = none;
  objectMirror.objectMirror = true;
  objectMirror.objectMirrorStart = 0x3000;
  objectMirror.objectMirrorEnd = 0x7FFF;
  // The first number of each entry is the type under which the solver asks for the area. The cases
  // use 38 for the mirror, 22 for saddr and 19 for CALLT. RAM needs several entries: 0xFEF00 lies
  // between the end of area 36 and the address in area 1, and is expected to overflow.
  OBZM16SolveSetting device = zmDevice({{38, {0xF2000, 0xFFFFF}},
                                        {22, {0xFFE20, 0xFFFFF}},
                                        {36, {0xFE900, 0xFEEFF}},
                                        {1, {0xFEF10, 0xFEF10}},
                                        {16, {0xFEF00, 0xFFEFF}},
                                        {19, {0x80, 0xBF}}});
  // The length of field also sets how many bytes are compared. CALLT 0xBE has m = 0x3E, so 0x84 +
  // 0x70 + 3 gives 0xF7. With the device the symbol itself is checked: S = 0x40 and A = 0x42 give
  // X = 0x82, a valid entry, yet S is outside the table. For saddr, 0xFFF20 is inside the area but
  // 0x100 above its start, too far for one byte.
  struct Case {
    const char *title;
    const OBZM16SolveSetting *setting;
    uint8_t type;
    uint32_t s;
    int32_t a;
    std::vector<uint8_t> field;
    std::vector<std::string> messages;
  } cases[] = {
      // CALLT: 0x84 + ((m & 0x0E) << 3) + ((m & 0x30) >> 4) with m = X - callt start.
      {"callt start", &none, 20, 0x80, 0, {0x84}, {}},
      {"callt entry 2", &none, 20, 0x82, 0, {0x94}, {}},
      {"last callt entry", &none, 20, 0xBE, 0, {0xF7}, {}},
      {"past the callt table", &none, 20, 0xC0, 0, {0x84}, {overflow}},
      {"odd callt entry", &none, 20, 0x81, 0, {0x84}, {odd}},
      {"callt in the device's table", &device, 20, 0x82, 0, {0x94}, {}},
      {"callt symbol outside the device's table", &device, 20, 0x40, 0x42, {0x94}, {overflow}},
      // saddr: no check without the device.
      {"saddr without a device", &none, 14, 0x12345, 0, {0x45}, {}},
      {"even saddr form", &none, 15, 0x12345, 0, {0x44}, {odd}},
      {"saddr in the device's area", &device, 14, 0xFFE30, 0, {0x30}, {}},
      {"saddr outside the device's area", &device, 14, 0xFFE10, 0, {0x10}, {overflow}},
      {"saddr more than 8 bits above its start", &device, 14, 0xFFF20, 0, {0x20}, {overflow}},
      // Internal RAM: 0xF0000-0xFFFFF without the device; the device's gap does not count.
      {"RAM without a device", &none, 16, 0xF1234, 0, {0x34, 0x12}, {}},
      {"below RAM without a device", &none, 16, 0xE1234, 0, {0x34, 0x12}, {overflow}},
      {"even RAM form", &none, 17, 0xF1235, 0, {0x34, 0x12}, {odd}},
      {"RAM of the device", &device, 16, 0xFE910, 0, {0x10, 0xE9}, {}},
      {"the device's RAM gap", &device, 16, 0xFEF00, 0, {0x00, 0xEF}, {overflow}},
      // Mirror: the device's area 0xF2000-0xFFFFF mirrors 0x12000-0x1FFFF (MAA 1).
      {"mirror of the device", &device, 11, 0x12345, 0, {0x45, 0x23}, {}},
      {"symbol outside the mirrored range", &device, 11, 0x02345, 0, {0x45, 0x23}, {overflow}},
      {"mirror byte", &device, 10, 0x12345, 0, {0x45}, {overflow}},
      {"even mirror form", &device, 12, 0x12345, 0, {0x44, 0x23}, {odd}},
      // Without a device the inputs' range 0x3000-0x7FFF appears at 0xF3000 (16-bit core).
      {"mirror of the inputs' range", &objectMirror, 11, 0x3010, 0, {0x10, 0x30}, {}},
  };
  for (const Case &c : cases) {
    clear();
    relocate(text, 4, {{c.type, symbolAt(c.s), c.a}});
    // The setting differs from case to case, so the solver is built here from the case's own
    // setting and not through the list's solve call.
    solveWith(*c.setting);
    EXPECT_EQ(bytes(text, 4, static_cast<uint32_t>(c.field.size())), c.field) << c.title;
    EXPECT_EQ(messages(), c.messages) << c.title;
  }
}

TEST_F(ZM16Types, MirrorRangesFollowTheCoreAndTheMode) {
  OBZM16SolveSetting s;
  s.objectMirror = true;
  s.objectMirrorStart = 0x3000;
  s.objectMirrorEnd = 0x7FFF;
  s.eflags = 0x1C0; // 8-bit core
  OBVodSolveZM16 eight(s);
  // The 8-bit core adds 0xF8000 to the range of the inputs: 0x3000 becomes 0xFB000 and 0x7FFF
  // becomes 0xFFFFF. The 16-bit core below adds 0xF0000, which gives 0xF3000 and 0xF7FFF.
  EXPECT_EQ(eight.sz_mirrorStart, 0xFB000u);
  EXPECT_EQ(eight.sz_mirrorEnd, 0xFFFFFu);
  s.eflags = 0x3C0; // 16-bit core
  OBVodSolveZM16 sixteen(s);
  EXPECT_EQ(sixteen.sz_mirrorStart, 0xF3000u);
  EXPECT_EQ(sixteen.sz_mirrorEnd, 0xF7FFFu);

  OBZM16SolveSetting d = zmDevice({{38, {0xF2000, 0xFFFFF}}}, 0x3C0);
  OBVodSolveZM16 maa1(d);
  // With a device the conversion runs the other way, from the mirror area to its source. MAA 1
  // takes off 0xE0000, so 0xF2000 comes from 0x12000; MAA 0 takes off 0xF0000 and gives 0x2000.
  EXPECT_EQ(maa1.sz_mirrorSourceStart, 0x12000u);
  EXPECT_EQ(maa1.sz_mirrorSourceEnd, 0x1FFFFu);
  d.eflags = 0x340; // MAA 0
  OBVodSolveZM16 maa0(d);
  EXPECT_EQ(maa0.sz_mirrorSourceStart, 0x2000u);
  d = zmDevice({{38, {0xFA000, 0xFFFFF}}}, 0x1C0);
  OBVodSolveZM16 core8(d);
  // For the 8-bit core the distance is 0xF8000: 0xFA000 comes from 0x2000 and 0xFFFFF from 0x7FFF.
  EXPECT_EQ(core8.sz_mirrorSourceStart, 0x2000u);
  EXPECT_EQ(core8.sz_mirrorSourceEnd, 0x7FFFu);
  // The device's lists that are missing leave their area unknown.
  EXPECT_EQ(core8.sz_saddrKnown, 0);
  EXPECT_EQ(core8.sz_ramKnown, 0);
  EXPECT_EQ(core8.sz_calltKnown, 0);
  EXPECT_EQ(core8.sz_mirrorKnown, 1);
  d.eflags = 0x0C0; // common core: no conversion possible
  // The error comes from the constructor, with no relocation involved, although the mirror area
  // itself is still known.
  EXPECT_INTERNAL_ERROR(OBVodSolveZM16 broken(d), "7514");
}

TEST_F(ZM16Types, MissingAreasEndTheLink) {
  OBZM16SolveSetting none;
  none.eflags = 0x3C0;
  relocate(text, 4, {{11, symbolAt(0x3000), 0}});
  // With neither a device nor a range from the inputs there is nothing to mirror from, which has a
  // message of its own. Once a device is given, the missing area is named instead.
  EXPECT_FATAL(solveWith(none), "F0563010:No mirror region information");
  // An empty map makes each area lookup return false while the setting still counts as having a
  // device.
  OBZM16SolveSetting device = zmDevice({});
  for (auto c : std::vector<std::pair<uint8_t, const char *>>{
           {11, "mirror"}, {14, "saddr"}, {16, "internal ram"}, {20, "callt"}}) {
    // solveWith starts at the head of the list, so an entry left from the case before would be met
    // first and end the run with the wrong area's name.
    clear();
    relocate(text, 4, {{c.first, symbolAt(0x80), 0}});
    EXPECT_FATAL(solveWith(device),
                 std::string("F0563140:No \"") + c.second + "\" area information in input device file");
  }
  clear();
  // The range is present this time, so the run gets past the message for a missing mirror region
  // and fails on the mode instead.
  none.eflags = 0x300; // MAA mode 0
  none.objectMirror = true;
  relocate(text, 4, {{11, symbolAt(0x3000), 0}});
  EXPECT_INTERNAL_ERROR(solveWith(none), "7515");
  clear();
  // Type 3 is a gap in the numbering between two valid types, so a check against the highest
  // number alone would not find it.
  relocate(text, 4, {{3, symbolAt(0x3000), 0}});
  EXPECT_FATAL(model().relocations.solveRelocationList(0, 197, model().pieces),
               "F0563112:Invalid relocation type in \"a.o\"");
}

// Expression chains closed by R_ZM16_ABS32U (LE32) or R_ZM16_ABS16U.
TEST_F(ZM16Types, ExpressionTypesComputeOnTheStack) {
  OBZM16SolveSetting s;
  s.eflags = 0x3C0;
  s.objectMirror = true;
  s.objectMirrorStart = 0x3000;
  s.objectMirrorEnd = 0x7FFF;
  // The symbol's value 2 must not show in the results: section size gives 16 and section top
  // 0x100.
  CMPosition inText = addSymbol(module, "inText", 2, text);
  // 0x12345 has different digits in each part, so a wrong shift or mask shows: bits 8-15 are 0x23,
  // bits 0-7 are 0x45, the high word is 1 and the low word 0x2345.
  CMPosition far = symbolAt(0x12345);
  // Lies inside 0x3000-0x7FFF, so its mirror is 0xF3456. The constant 0x9000 used in the table is
  // outside and has to come back unchanged.
  CMPosition mirrored = symbolAt(0x3456);
  struct Case {
    const char *title;
    std::vector<Item> chain;
    uint32_t expected;
  } cases[] = {
      {"symbol", {{128, far, 1}}, 0x12346},
      {"sum", {constant(5), constant(7), {130, absolute, 0}}, 12},
      {"difference", {constant(5), constant(7), {131, absolute, 0}}, static_cast<uint32_t>(-2)},
      {"section size", {{132, inText, 0}}, 16},
      {"section top", {{133, inText, 0}}, 0x100},
      {"low byte of the high half", {{134, far, 0}}, 0x23},
      {"low byte", {{135, far, 0}}, 0x45},
      {"high word", {{136, far, 0}}, 0x1},
      {"low word", {{137, far, 0}}, 0x2345},
      {"mirror address", {{129, mirrored, 0}}, 0xF3456},
      {"mirror high word", {{138, mirrored, 0}}, 0xF},
      {"mirror low word", {{139, mirrored, 0}}, 0x3456},
      {"mirror low word of S", {{140, mirrored, 2}}, 0x3458},
      {"mirror of a mirrored value", {constant(0x4000), {141, absolute, 0}}, 0xF4000},
      {"mirror leaves other values", {constant(0x9000), {141, absolute, 0}}, 0x9000},
      {"absolute low byte of the high half", {constant(0x12345), {166, absolute, 0}}, 0x23},
      {"absolute low byte", {constant(0x12345), {167, absolute, 0}}, 0x45},
      {"absolute high word", {constant(0x12345), {168, absolute, 0}}, 0x1},
      {"absolute low word", {constant(0x12345), {169, absolute, 0}}, 0x2345},
      {"reference types do nothing", {constant(9), {112, absolute, 0}}, 9},
  };
  for (const Case &c : cases) {
    clear();
    std::vector<Item> chain = c.chain;
    // Type 57 stores all 32 bits and checks neither range nor alignment, so each case can expect
    // the full result and no message.
    chain.push_back({57, absolute, 0});
    relocate(text, 4, chain);
    solveWith(s);
    uint32_t got = 0;
    std::vector<uint8_t> b = bytes(text, 4, 4);
    for (int i = 0; i < 4; ++i)
      got |= uint32_t(b[i]) << (8 * i);
    EXPECT_EQ(got, c.expected) << c.title;
    EXPECT_TRUE(messages().empty()) << c.title;
  }
}

// The inputs' mirror range: the first file's stays; a different one is F0563130.
TEST_F(ZM16Types, InputsDeclareOneMirrorRange) {
  // This is a reference to the manager that obZM16SolveSetting() also reads, so whatever is set
  // here reaches settings made later. The test therefore resets it at the start and at the end.
  OBSectionCpuManageZM16 &manager = obSectionCpuManageZM16();
  manager.reset();
  manager.setMirrorRangeAddress(0x3000, 0x7FFF, "a.o");
  // A second file may declare the same range again. Only a range that differs, even in its end
  // alone as 0x6FFF does below, is a conflict.
  manager.setMirrorRangeAddress(0x3000, 0x7FFF, "b.o");
  EXPECT_TRUE(messages().empty());
  EXPECT_FATAL(manager.setMirrorRangeAddress(0x3000, 0x6FFF, "c.o"),
               "F0563130:Range \"mirror\" in \"c.o\" conflicts with that in another file");
  // The refused range must not replace the first one.
  EXPECT_EQ(manager.mirror.end, 0x7FFFu);
  EXPECT_FATAL(manager.setRegisterRangeAddress(0, 1, nullptr), "7161");
  // Has to be accepted as the first register range, so the failed call before it must not have
  // stored 0 and 1. The mirror range set earlier does not conflict with it, since the two are kept
  // apart.
  manager.setRegisterRangeAddress(0xFFF00, 0xFFFFF, "a.o");
  EXPECT_FATAL(manager.setRegisterRangeAddress(0xFFE00, 0xFFFFF, "b.o"),
               "F0563130:Range \"register\" in \"b.o\" conflicts with that in another file");
  // The solver of the link takes the range as the inputs' mirror.
  OBZM16SolveSetting setting = obZM16SolveSetting();
  EXPECT_TRUE(setting.objectMirror);
  EXPECT_EQ(setting.objectMirrorStart, 0x3000u);
  manager.reset();
  // The setting is built anew from the manager on each call, so after the reset it no longer
  // reports a mirror range.
  EXPECT_FALSE(obZM16SolveSetting().objectMirror);
}
