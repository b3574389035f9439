// The QK500 relocation types row by row. Each row below is the type's line as the
// instruction set documents it (formula, range, alignment, placement, size, mask, edit);
// the test reads the texts with its own small evaluator, computes the expected field
// bytes and messages for a set of values, and compares them with what the solver and the
// object-code edit leave in a piece.
#include "OB/tests/RelocationFixture.h"
#include "OB/OBVodTypeQK500.h"

#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

// Type | Name | X | Range check (2330) | Alignment check (2332) | Placed value | Size | Mask | Edit
const char *const documentedRows[] = {
    "49 | R_TQ30_BYTE | S + A | - | - | X & 0xFF | 1 | - | data",
    "50 | R_TQ30_HWORD | S + A | - | - | X & 0xFFFF | 2 | - | data",
    "51 | R_TQ30_WORD | S + A | - | - | X | 4 | - | data",
    "52 | R_TQ30_WLO | S + A | - | - | X & 0xFFFF | 2 | - | code",
    "53 | R_TQ30_WHI | S + A | - | - | HI(X) | 2 | - | code",
    "54 | R_TQ30_WHI1 | S + A | - | - | HI1(X) | 2 | - | code",
    "55 | R_TQ30_GPBYTE | S + A - GP | - | - | X & 0xFF | 1 | - | data",
    "56 | R_TQ30_GPHWORD | S + A - GP | - | - | X & 0xFFFF | 2 | - | data",
    "57 | R_TQ30_GPWORD | S + A - GP | - | - | X | 4 | - | data",
    "58 | R_TQ30_GPWLO | S + A - GP | - | - | X & 0xFFFF | 2 | - | code",
    "59 | R_TQ30_GPWHI | S + A - GP | - | - | HI(X) | 2 | - | code",
    "60 | R_TQ30_GPWHI1 | S + A - GP | - | - | HI1(X) | 2 | - | code",
    "61 | R_TQ40_HWLO | S + A | - | even | X & 0xFFFE | 2 | 0xFFFE | code",
    "62 | R_TQ40_WLO | S + A | - | multiple of 4 | X & 0xFFFC | 2 | 0xFFFE | code",
    "63 | R_TQ40_EP7BIT | S + A - EP | 0..0x7F unsigned | - | X & 0x7F | 1 | 0x7F | code",
    "64 | R_TQ40_EPHBYTE | S + A - EP | 0..0xFF unsigned | even | (X & 0xFE) >> 1 | 1 | 0x7F | code",
    "65 | R_TQ40_EPWBYTE | S + A - EP | 0..0xFF unsigned | multiple of 4 | (X & 0xFC) >> 1 | 1 | 0x7E | code",
    "66 | R_TQ40_REGHWLO | S + A - SECT | - | even | X & 0xFFFE | 2 | 0xFFFE | code",
    "67 | R_TQ40_REGWLO | S + A - SECT | - | multiple of 4 | X & 0xFFFC | 2 | 0xFFFE | code",
    "68 | R_TQ40_GPHWLO | S + A - GP | - | even | X & 0xFFFE | 2 | 0xFFFE | code",
    "69 | R_TQ40_GPWLO | S + A - GP | - | multiple of 4 | X & 0xFFFC | 2 | 0xFFFE | code",
    "70 | R_TQ40_PCR22 | S + A - (P - 1) | -0x200000..0x1FFFFF | even | X & 0x3FFFFE | 3 | 0x3FFFFE | code",
    "71 | R_TQ40_BLO | S + A | - | - | BLO(X) | 3 | 0x20FFFE | code",
    "72 | R_TQ40_EP4BIT | S + A - EP | 0..0xF unsigned | - | X & 0xF | 1 | 0xF | code",
    "73 | R_TQ40_EP5BIT | S + A - EP | 0..0x1F unsigned | even | (X & 0x1E) >> 1 | 1 | 0xF | code",
    "74 | R_TQ40_REGBLO | S + A - SECT | - | - | BLO(X) | 3 | 0x20FFFE | code",
    "75 | R_TQ40_GPBLO | S + A - GP | - | - | BLO(X) | 3 | 0x20FFFE | code",
    "76 | R_TQ30_WLO_1 | S + A | -0x8000..0x7FFF | - | X & 0xFFFF | 2 | - | code",
    "77 | R_TQ30_GPWLO_1 | S + A - GP | -0x8000..0x7FFF | - | X & 0xFFFF | 2 | - | code",
    "78 | R_TQ40_BLO_1 | S + A | -0x8000..0x7FFF | - | BLO(X) | 3 | 0x20FFFE | code",
    "79 | R_TQ40_HWLO_1 | S + A | -0x8000..0x7FFF | even | X & 0xFFFE | 2 | 0xFFFE | code",
    "80 | R_TQ40_WLO_1 | S + A | -0x8000..0x7FFF | multiple of 4 | X & 0xFFFC | 2 | 0xFFFE | code",
    "81 | R_TQ40_GPBLO_1 | S + A - GP | -0x8000..0x7FFF | - | BLO(X) | 3 | 0x20FFFE | code",
    "82 | R_TQ40_GPHWLO_1 | S + A - GP | -0x8000..0x7FFF | even | X & 0xFFFE | 2 | 0xFFFE | code",
    "83 | R_TQ40_GPWLO_1 | S + A - GP | -0x8000..0x7FFF | multiple of 4 | X & 0xFFFC | 2 | 0xFFFE | code",
    "84 | R_TQ40_EPBLO | S + A - EP | -0x8000..0x7FFF | - | BLO(X) | 3 | 0x20FFFE | code",
    "85 | R_TQ40_EPHWLO | S + A - EP | -0x8000..0x7FFF | even | X & 0xFFFE | 2 | 0xFFFE | code",
    "86 | R_TQ40_EPWLO | S + A - EP | -0x8000..0x7FFF | multiple of 4 | X & 0xFFFC | 2 | 0xFFFE | code",
    "87 | R_TQ40_EPWLO_N | S + A - EP | -0x8000..0x7FFF | - | X & 0xFFFF | 2 | - | code",
    "88 | R_TQ40_PC32 | S + A - (P - 2) | - | even | SWAPE(X) | 4 | 0xFFFEFFFF | code",
    "89 | R_TQ40_W23BIT | S + A | -0x400000..0x3FFFFF | even | W23(X) | 4 | 0x7E0FFFF | code",
    "90 | R_TQ40_GPW23BIT | S + A - GP | -0x400000..0x3FFFFF | even | W23(X) | 4 | 0x7E0FFFF | code",
    "91 | R_TQ40_EPW23BIT | S + A - EP | -0x400000..0x3FFFFF | even | W23(X) | 4 | 0x7E0FFFF | code",
    "92 | R_TQ40_B23BIT | S + A | -0x400000..0x3FFFFF | - | B23(X) | 4 | 0x7F0FFFF | code",
    "93 | R_TQ40_GPB23BIT | S + A - GP | -0x400000..0x3FFFFF | - | B23(X) | 4 | 0x7F0FFFF | code",
    "94 | R_TQ40_EPB23BIT | S + A - EP | -0x400000..0x3FFFFF | - | B23(X) | 4 | 0x7F0FFFF | code",
    "95 | R_TQ40_PC16U_R | (P - 2) - (S + A) | 0..0xFFFF unsigned | even | X & 0xFFFE | 2 | 0xFFFE | code",
    "96 | R_TQ40_PC17 | S + A - (P - 1) | -0x10000..0xFFFF | even | PC17(X) | 3 | 0x10FFFE | code",
    "97 | R_TQ40_DW8 | S + A | -0x80..0x7F | multiple of 4 | DW8(X) | 4 | 0xF8000002 | code",
    "98 | R_TQ40_GPDW8 | S + A - GP | -0x80..0x7F | multiple of 4 | DW8(X) | 4 | 0xF8000002 | code",
    "99 | R_TQ40_EPDW8 | S + A - EP | -0x80..0x7F | multiple of 4 | DW8(X) | 4 | 0xF8000002 | code",
    "100 | R_TQ40_PC9 | S + A - P | -0x100..0xFF | even | PC9(X) | 2 | 0xF870 | code",
    "101 | R_TQ30_REGBYTE | S + A - SECT | - | - | X & 0xFF | 1 | - | data",
    "102 | R_TQ30_REGHWORD | S + A - SECT | - | - | X & 0xFFFF | 2 | - | data",
    "103 | R_TQ30_REGWORD | S + A - SECT | - | - | X | 4 | - | data",
    "104 | R_TQ30_REGWLO | S + A - SECT | - | - | X & 0xFFFF | 2 | - | code",
    "105 | R_TQ30_REGWHI | S + A - SECT | - | - | HI(X) | 2 | - | code",
    "106 | R_TQ30_REGWHI1 | S + A - SECT | - | - | HI1(X) | 2 | - | code",
    "107 | R_TQ40_REGW23BIT | S + A - SECT | -0x400000..0x3FFFFF | even | W23(X) | 4 | 0x7E0FFFF | code",
    "108 | R_TQ40_REGB23BIT | S + A - SECT | -0x400000..0x3FFFFF | - | B23(X) | 4 | 0x7F0FFFF | code",
    "109 | R_TQ40_REGDW8 | S + A - SECT | -0x80..0x7F | multiple of 4 | DW8(X) | 4 | 0xF8000002 | code",
    "110 | R_TQ30_EPBYTE | S + A - EP | - | - | X & 0xFF | 1 | - | data",
    "111 | R_TQ30_EPHWORD | S + A - EP | - | - | X & 0xFFFF | 2 | - | data",
    "112 | R_TQ30_EPWORD | S + A - EP | - | - | X | 4 | - | data",
    "113 | R_TQ40_WLO23 | S + A | - | even | W23(sext16(X)) | 4 | 0x7E0FFFF | code",
    "114 | R_TQ40_WORD_E | S + A | - | even | SWAPE(X) | 4 | 0xFFFEFFFF | code",
    "115 | R_TQ40_REGWORD_E | S + A - SECT | - | even | SWAPE(X) | 4 | 0xFFFEFFFF | code",
    "116 | R_TQ40_WORD | S + A | - | - | SWAP(X) | 4 | - | code",
    "117 | R_TQ40_GPWORD | S + A - GP | - | - | SWAP(X) | 4 | - | code",
    "118 | R_TQ40_REGWORD | S + A - SECT | - | - | SWAP(X) | 4 | - | code",
    "119 | R_TQ40_EPWORD | S + A - EP | - | - | SWAP(X) | 4 | - | code",
    "134 | R_TQ40_D16_S2 | S + A - SECT | -0x8000..0x7FFF | multiple of 4 | X & 0xFFFC | 2 | 0xFFFC | code",
    "135 | R_TQ40_D16_1_S2 | S + A | -0x8000..0x7FFF | multiple of 4 | X & 0xFFFC | 2 | 0xFFFC | code",
    "136 | R_TQ40_GPD16_S2 | S + A - GP | - | multiple of 4 | X & 0xFFFC | 2 | 0xFFFC | code",
    "137 | R_TQ40_GPD16_1_S2 | S + A - GP | -0x8000..0x7FFF | multiple of 4 | X & 0xFFFC | 2 | 0xFFFC | code",
    "138 | R_TQ40_EPD16_S2 | S + A - EP | -0x8000..0x7FFF | multiple of 4 | X & 0xFFFC | 2 | 0xFFFC | code",
    "139 | R_TQ40_D16_S3 | S + A - SECT | -0x8000..0x7FFF | multiple of 8 | X & 0xFFF8 | 2 | 0xFFF8 | code",
    "140 | R_TQ40_D16_1_S3 | S + A | -0x8000..0x7FFF | multiple of 8 | X & 0xFFF8 | 2 | 0xFFF8 | code",
    "141 | R_TQ40_GPD16_S3 | S + A - GP | - | multiple of 8 | X & 0xFFF8 | 2 | 0xFFF8 | code",
    "142 | R_TQ40_GPD16_1_S3 | S + A - GP | -0x8000..0x7FFF | multiple of 8 | X & 0xFFF8 | 2 | 0xFFF8 | code",
    "143 | R_TQ40_EPD16_S3 | S + A - EP | -0x8000..0x7FFF | multiple of 8 | X & 0xFFF8 | 2 | 0xFFF8 | code",
    "144 | R_TQ40_D16_S4 | S + A - SECT | -0x8000..0x7FFF | multiple of 16 | X & 0xFFF0 | 2 | 0xFFF0 | code",
    "145 | R_TQ40_D16_1_S4 | S + A | -0x8000..0x7FFF | multiple of 16 | X & 0xFFF0 | 2 | 0xFFF0 | code",
    "146 | R_TQ40_GPD16_S4 | S + A - GP | - | multiple of 16 | X & 0xFFF0 | 2 | 0xFFF0 | code",
    "147 | R_TQ40_GPD16_1_S4 | S + A - GP | -0x8000..0x7FFF | multiple of 16 | X & 0xFFF0 | 2 | 0xFFF0 | code",
    "148 | R_TQ40_EPD16_S4 | S + A - EP | -0x8000..0x7FFF | multiple of 16 | X & 0xFFF0 | 2 | 0xFFF0 | code",
    "161 | R_TQ40_ABS16_U12 | V | - | multiple of 16 | X & 0xFFF0 | 2 | - | code",
    "162 | R_TQ40_ABS16_U13 | V | - | multiple of 8 | X & 0xFFF8 | 2 | - | code",
    "163 | R_TQ40_ABS16_U14 | V | - | multiple of 4 | X & 0xFFFC | 2 | - | code",
    "164 | R_TQ40_ABS16_U15 | V | - | even | X & 0xFFFE | 2 | - | code",
    "166 | R_TQ40_ABSWHI | V | - | - | HI(X) | 2 | - | code",
    "167 | R_TQ40_ABSWHI1 | V | - | - | HI1(X) | 2 | - | code",
    "168 | R_TQ40_ABSBLO | V | - | - | BLO(X) | 3 | 0x20FFFE | code",
    "169 | R_TQ40_ABSW23BIT | V | - | even | W23(X) | 4 | 0x7E0FFFF | code",
    "170 | R_TQ40_ABSB23BIT | V | - | - | B23(X) | 4 | 0x7F0FFFF | code",
    "171 | R_TQ40_ABSDW8 | V | - | multiple of 4 | DW8(X) | 4 | 0xF8000002 | code",
    "172 | R_TQ40_ABSWLO23 | V | - | even | W23(sext16(X)) | 4 | 0x7E0FFFF | code",
    "173 | R_TQ40_ABSWORD_E | V | - | even | SWAPE(X) | 4 | 0xFFFEFFFF | code",
    "174 | R_TQ40_ABSWORD | V | - | - | SWAP(X) | 4 | - | code",
    // The two closing types without a check: the chain's value as it is.
    "160 | R_TQ40_ABS32 | V | - | - | X | 4 | - | data",
    "165 | R_TQ40_ABS16 | V | - | - | X | 2 | - | code",
};

// One line of the table above, cut at its bars. Type and size are turned into numbers at once,
// while the formula, range, alignment, placement and mask stay text and are evaluated for each
// test value. A "-" stands for no check or no mask.
struct Row {
  uint32_t type;
  std::string name, x, range, align, placed, mask, edit;
  uint32_t size;
};

// Removes spaces at both ends and leaves those inside, so " S + A " becomes "S + A". A text of
// nothing but spaces gives an empty string, since no first position is found.
std::string trim(const std::string &s) {
  size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// A row needs all nine columns, because they are fetched by index. The bar separates columns and
// so cannot be used inside a formula.
Row parse(const char *text) {
  std::vector<std::string> f;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, '|'))
    f.push_back(trim(part));
  Row r;
  r.type = std::stoul(f[0]);
  r.name = f[1];
  r.x = f[2];
  r.range = f[3];
  r.align = f[4];
  r.placed = f[5];
  r.size = std::stoul(f[6]);
  r.mask = f[7];
  r.edit = f[8];
  return r;
}

// Base 16 accepts the 0x prefix, so the table's numbers can be passed as they are written. A minus
// sign has to be removed by the caller.
uint32_t hex(const std::string &s) {
  return static_cast<uint32_t>(std::stoul(s, nullptr, 16));
}

// The placement functions, written from their definitions.
uint32_t HI(uint32_t x) {
  return (x >> 16) & 0xFFFF;
}
// Adds bit 15 to the upper half, to make up for a lower half that is sign-extended when it is
// added back. For 0x12348000 it gives 0x1235, and 0x12350000 - 0x8000 is the value again. For
// -0x10 the sum is 0x10000, of which the two-byte field keeps 0.
uint32_t HI1(uint32_t x) {
  return HI(x) + ((x >> 15) & 1);
}
// Bit 0 does not fit among the even displacement bits and moves to bit 21: 0x7FFF becomes
// 0x207FFE.
uint32_t BLO(uint32_t x) {
  return (x & 0xFFFE) | ((x & 1) << 21);
}
// Bits 0 to 6 go to 20 to 26, and bits 7 to 22 go to 0 to 15. For 0x81, bit 0 lands on 20 and bit
// 7 on 0, which gives 0x100001.
uint32_t B23(uint32_t x) {
  uint32_t f = 0;
  for (int b = 0; b <= 6; ++b)
    f |= ((x >> b) & 1) << (20 + b);
  for (int b = 7; b <= 22; ++b)
    f |= ((x >> b) & 1) << (b - 7);
  return f;
}
// Bit 20 holds bit 0 of the value, so clearing it drops the odd part and leaves the other bits
// where B23 put them.
uint32_t W23(uint32_t x) {
  return B23(x) & ~(1u << 20);
}
// Bits 2 to 6 go to the top five bits and bit 7 goes to bit 1: 0x7C becomes 0xF8000000 and 0x80
// becomes 2. Bits 0 and 1 are lost, which is why these rows ask for a multiple of 4.
uint32_t DW8(uint32_t x) {
  uint32_t f = 0;
  for (int b = 2; b <= 6; ++b)
    f |= ((x >> b) & 1) << (25 + b);
  return f | (((x >> 7) & 1) << 1);
}
// Exchanges the halfwords: 0x12345678 becomes 0x56781234. A four-byte instruction field is stored
// with its upper halfword first, so after the swap the value's low half comes first in memory.
uint32_t SWAP(uint32_t x) {
  return (x << 16) | (x >> 16);
}
uint32_t SWAPE(uint32_t x) {
  return SWAP(x & ~1u);
}
// Bits 4 to 8 go to 11 to 15, and bits 1 to 3 go to 4 to 6, the positions covered by the mask
// 0xF870. For 0x12 the result is 0x800 + 0x10 = 0x810.
uint32_t PC9(uint32_t x) {
  uint32_t f = 0;
  for (int b = 4; b <= 8; ++b)
    f |= ((x >> b) & 1) << (b + 7);
  for (int b = 1; b <= 3; ++b)
    f |= ((x >> b) & 1) << (b + 3);
  return f;
}
// The low sixteen bits stay in place without bit 0, and bit 16 moves to bit 20, so 0x1FFFE becomes
// 0x10FFFE.
uint32_t PC17(uint32_t x) {
  return (((x >> 16) & 1) << 20) | (x & 0xFFFE);
}
// Moves bit 15 up to the sign bit and shifts back as a signed number: 0x8000 becomes 0xFFFF8000,
// while 0x7FFF stays as it is.
uint32_t sext16(uint32_t x) {
  return static_cast<uint32_t>(static_cast<int32_t>(x << 16) >> 16);
}

// Turns a row's placement text into field bits. Exact texts are tried first and the two mask
// patterns after them. A text that fits nothing fails the test and counts as 0, so a new kind of
// placement in the table cannot pass unnoticed.
uint32_t place(const std::string &p, uint32_t x) {
  if (p == "X")
    return x;
  if (p == "W23(sext16(X))")
    return W23(sext16(x));
  struct Fn {
    const char *name;
    uint32_t (*f)(uint32_t);
  } fns[] = {{"HI(X)", HI},   {"HI1(X)", HI1},   {"BLO(X)", BLO},   {"B23(X)", B23},
             {"W23(X)", W23}, {"DW8(X)", DW8},   {"SWAP(X)", SWAP}, {"SWAPE(X)", SWAPE},
             {"PC9(X)", PC9}, {"PC17(X)", PC17}};
  for (const Fn &fn : fns)
    if (p == fn.name)
      return fn.f(x);
  unsigned mask = 0, shift = 0;
  // Both numbers must be read for this form to match. For "(X & 0xFE) >> 1" and the value 0x7E the
  // result is 0x3F.
  if (std::sscanf(p.c_str(), "(X & %x) >> %u", &mask, &shift) == 2)
    return (x & mask) >> shift;
  if (std::sscanf(p.c_str(), "X & %x", &mask) == 1)
    return x & mask;
  ADD_FAILURE() << "placement " << p;
  return 0;
}

// Range text: "-", "0..0x7F unsigned" or "-0x8000..0x7FFF".
bool inRange(const std::string &r, int32_t x) {
  if (r == "-")
    return true;
  size_t dots = r.find("..");
  std::string low = r.substr(0, dots), high = r.substr(dots + 2);
  // The sign is handled apart from the digits, because hex returns an unsigned 32-bit number.
  // Negating in 64 bits keeps -0x400000 a true negative bound.
  bool negative = low[0] == '-';
  int64_t lo = negative ? -int64_t(hex(low.substr(1))) : hex(low);
  int64_t hi = hex(high.substr(0, high.find(' ')));
  // For an unsigned range the value is compared as unsigned, so -2 becomes 0xFFFFFFFE and falls
  // above a limit such as 0x7F. The lower bound of these rows is 0 and needs no test.
  if (r.find("unsigned") != std::string::npos)
    return static_cast<uint32_t>(x) <= hi;
  return x >= lo && x <= hi;
}

bool aligned(const std::string &a, uint32_t x) {
  if (a == "-")
    return true;
  // The value is unsigned here, which does not disturb the remainder of negative test values,
  // since the divisors in the table are powers of two.
  uint32_t n = a == "even" ? 2 : std::stoul(a.substr(std::strlen("multiple of ")));
  return x % n == 0;
}

// The base addresses set up here are repeated as plain numbers in base(): GP 0x2000, EP 0x3000,
// and 0x8000 for the section that holds the target. Both places have to be changed together. The
// place of the field lies in .text at 0x10000, apart from the symbols' section.
class QK500Types : public RelocationFixture {
protected:
  void SetUp() override {
    RelocationFixture::SetUp();
    text = addPiece(".text", 0x10000, 16, 0, module);
    data = addPiece(".data", 0x8000, 0x20, 0, module, 3);
    target = addSymbol(module, "target", 0x8010, data);
    gp = addSymbol(module, "__gp_data", 0x2000, data);
    ep = addSymbol(module, "__ep_data", 0x3000, data);
  }

  // The value the row's base gives with the field at place P.
  int64_t base(const Row &r, uint32_t p, bool *reversed) {
    *reversed = r.x.rfind("(P - 2) - ", 0) == 0;
    // For a closing type the chain's value is S + A itself, so it needs no base either.
    if (r.x == "S + A" || r.x == "V")
      return 0;
    // Here S + A is subtracted from the place, not the other way round. The flag tells the caller
    // to compute S + A as base minus X.
    if (*reversed)
      return p - 2;
    // What remains after the common beginning is the name of the base, such as "GP" or "(P - 1)".
    std::string b = r.x.substr(std::strlen("S + A - "));
    if (b == "GP")
      return 0x2000;
    if (b == "EP")
      return 0x3000;
    if (b == "SECT")
      return 0x8000;
    if (b == "P")
      return p;
    // Fields of three bytes sit at an odd place, so subtracting 1 gives the even address where
    // their first halfword starts. X is then even whenever the target is.
    if (b == "(P - 1)")
      return p - 1;
    if (b == "(P - 2)")
      return p - 2;
    ADD_FAILURE() << "formula " << r.x;
    return 0;
  }

  CMPosition text = nullptr, data = nullptr, target = nullptr, gp = nullptr, ep = nullptr;
};

} // namespace

TEST_F(QK500Types, TableHoldsTheNamedTypesInOrder) {
  // The 112 rows are the 101 documented lines plus the eleven named in others below.
  ASSERT_EQ(obVodTypesQK500Count, 112u);
  // Strictly rising numbers also exclude duplicates.
  for (unsigned i = 1; i < obVodTypesQK500Count; ++i)
    EXPECT_LT(obVodTypesQK500[i - 1].type, obVodTypesQK500[i].type);
  for (const char *text : documentedRows) {
    Row r = parse(text);
    EXPECT_STREQ(obRelocationTypeNameQK500(r.type), r.name.c_str()) << r.type;
  }
  const std::pair<uint32_t, const char *> others[] = {
      {0, "R_TQ00_NONE"},      {48, "R_TQ30_NONE"},       {224, "R_TQ40_SYM"},
      {225, "R_TQ40_OPadd"},   {226, "R_TQ40_OPsub"},     {227, "R_TQ40_OPsctsize"},
      {228, "R_TQ40_OPscttop"}, {230, "R_TQ40_OPChkAndMsk0000FFFC"},
      {231, "R_TQ40_CHKsigned8"}, {232, "R_TQ40_CHKsigned16"}, {233, "R_TQ40_CHKsigned23"}};
  for (auto &o : others)
    EXPECT_STREQ(obRelocationTypeNameQK500(o.first), o.second);
  // A type without a name yields an empty string rather than null. That holds for 120, which falls
  // between rows, and for 229.
  EXPECT_STREQ(obRelocationTypeNameQK500(120), "");
  EXPECT_STREQ(obRelocationTypeNameQK500(229), "");
  EXPECT_EQ(obFindVodTypeQK500(175), nullptr);
  // Every type finds its own row, and a type without one (also past a byte) none.
  for (uint32_t type = 0; type < 600; ++type) {
    // A plain search from the front serves as the reference. The lookup must return the very same
    // row, or null where the search finds none.
    const OBVodTypeQK500 *row = nullptr;
    for (unsigned i = 0; i < obVodTypesQK500Count && !row; ++i)
      if (obVodTypesQK500[i].type == type)
        row = &obVodTypesQK500[i];
    EXPECT_EQ(obFindVodTypeQK500(type), row) << type;
  }
  // The argument is 480. If it were cut to a byte it would become 224 and wrongly find that row.
  EXPECT_EQ(obFindVodTypeQK500(0x100 + 224), nullptr);
}

// Every documented row, for values inside and at both sides of its range, odd and
// misaligned values, and values with high bits set.
TEST_F(QK500Types, EveryTypeComputesChecksAndPlacesItsField) {
  // Several neighbours straddle a limit: 0x1FFFFE is the largest even value for the 22-bit branch
  // and 0x200000 the first beyond it, and -0x100 and -0x101 do the same for the lower end of the
  // 9-bit one.
  const int32_t values[] = {0,      0x40,       0x12345678, -0x10,     3,         0x7E,
                            0x7F,   0x80,       0xFF,       0x100,     -0x100,    -0x101,
                            0x7FFC, 0x7FFF,     0x8000,     -0x8000,   -0x8001,   0xFFFF,
                            0x10000, 0x1FFFFE,  0x200000,   -0x200000, 0x3FFFFE,  0x400000,
                            -0x400000, -0x400001, -2,       0x1E,      0x20,      0x18000};
  unsigned cases = 0;
  for (const char *line : documentedRows) {
    Row r = parse(line);
    bool code = r.edit == "code";
    // These types take their value from the stack, so a 224 entry has to push it before them.
    bool closing = r.x == "V";
    for (int32_t x : values) {
      // Messages and relocations of the previous case must go, or they would be counted in this
      // one. Stop-on-error is off because many of the values are out of range on purpose and the
      // pass has to continue past the report.
      CMMessage::instance().reset();
      CMMessage::instance().setStopOnError(false);
      model().relocations.removeAll();
      // Instruction fields of odd size take the halfword from one byte below the place.
      uint32_t offset = code && (r.size & 1) ? 5 : 4;
      // The two patterns tell the edits apart. Data fields must replace the 5A bytes entirely,
      // while in code the bits of 81 have to remain set next to the inserted ones.
      uint8_t fill = code ? 0x81 : 0x5A;
      std::vector<uint8_t> before(16, fill);
      // The piece still contains the result of the last case, so it is refilled before each one.
      OBSectionSubList::at(text)->ss_contents->setAt(0, 16, before.data());
      uint32_t p = 0x10000 + offset;
      bool reversed = false;
      int64_t b = base(r, p, &reversed);
      // S + A that makes the formula give x; S is the target's value 0x8010.
      uint32_t sa = reversed ? static_cast<uint32_t>(b - x) : static_cast<uint32_t>(b + x);
      int32_t addend = static_cast<int32_t>(sa - 0x8010);
      if (closing)
        relocate(text, offset, {{224, target, addend}, {static_cast<uint8_t>(r.type), absolute, 0}});
      else
        relocate(text, offset, {{static_cast<uint8_t>(r.type), target, addend}});
      // The pass returns 1 even when the value breaks a range or alignment rule; the failure is
      // visible in the messages alone.
      ASSERT_EQ(solve(), 1);

      std::vector<std::string> expectedMessages;
      char where[80];
      std::snprintf(where, sizeof where, "\"a.o\"-\".text\"-\"%08x\"", offset);
      // The range message has to come before the alignment message, as the lists are compared in
      // order. Type 97 with 0xFF produces both, being above 0x7F and no multiple of 4.
      if (!inRange(r.range, x))
        expectedMessages.push_back(std::string("E0562330:Relocation size overflow : ") + where);
      if (!aligned(r.align, static_cast<uint32_t>(x)))
        expectedMessages.push_back(std::string("E0562332:Relocation value is odd number : ") +
                                   where);
      // The field is computed whether or not a check failed, because a reported value is still
      // written.
      uint32_t v = place(r.placed, static_cast<uint32_t>(x));
      // The mask applies to the bits of the placed field and not to those of X, so it comes after
      // the placement.
      if (r.mask != "-")
        v &= hex(r.mask);
      std::vector<uint8_t> expected = before;
      if (!code) {
        for (uint32_t i = 0; i < r.size; ++i)
          expected[offset + i] = static_cast<uint8_t>(v >> (8 * i));
      } else {
        // A field of one or three bytes is widened to whole halfwords by starting one byte lower:
        // three bytes at offset 5 become the four bytes at 4 to 7.
        uint32_t start = r.size & 1 ? offset - 1 : offset;
        uint32_t size = r.size + (r.size & 1);
        uint8_t layout[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
        // With four bytes the upper halfword comes first and each halfword keeps its low byte
        // first. The field value 0x56781234 is laid out as 78 56 34 12.
        if (size == 4) {
          layout[0] = static_cast<uint8_t>(v >> 16);
          layout[1] = static_cast<uint8_t>(v >> 24);
          layout[2] = static_cast<uint8_t>(v);
          layout[3] = static_cast<uint8_t>(v >> 8);
        }
        for (uint32_t i = 0; i < size; ++i)
          expected[start + i] |= layout[i];
      }
      EXPECT_EQ(bytes(text, 0, 16), expected) << line << " X=" << x;
      EXPECT_EQ(messages(), expectedMessages) << line << " X=" << x;
      ++cases;
    }
  }
  // With 30 values this makes 3030 cases. The fixed 101 guards against rows being dropped from the
  // table by accident, so a new row means changing this number too.
  EXPECT_EQ(cases, 101u * (sizeof values / sizeof values[0]));
}
