// Expansion classes by token, size classes, the token maps of the steps and sign extension.
#include "ExpansionTables.h"

namespace LibAsm {

namespace {

struct Range {
  int first, last, expansionClass;
};
constexpr Range kRanges[] = {
    {0, 66, 1},     {67, 68, 2},    {69, 69, 8},    {70, 71, 4},    {72, 77, 5},
    {78, 78, 6},    {79, 81, 10},   {82, 83, 3},    {84, 84, 9},    {85, 85, 3},
    {86, 88, 11},   {89, 93, 14},   {94, 94, 12},   {95, 101, 14},  {102, 102, 13},
    {103, 108, 14}, {109, 114, 28}, {115, 115, 18}, {116, 116, 16}, {117, 117, 19},
    {118, 118, 17}, {119, 123, 20}, {124, 124, 22}, {125, 125, 23}, {126, 126, 24},
    {127, 128, 25}, {129, 129, 21},
};
constexpr int kLastRanged = 129;

// The ranges spread out by token: every encoded statement asks.
struct ClassByToken {
  uint8_t of[kLastRanged + 1] = {};
  constexpr ClassByToken() {
    for (const Range &r : kRanges)
      for (int token = r.first; token <= r.last; ++token)
        of[token] = static_cast<uint8_t>(r.expansionClass);
  }
};
constexpr ClassByToken kClassByToken;

} // namespace

int expansion_class(int token) {
  return token >= 0 && token <= kLastRanged ? kClassByToken.of[token] : 0;
}

int branch_size_class(int32_t d, int type) {
  if (d >= -256 && d <= 255)
    return 3;
  if (d >= -65536 && d <= 65535)
    return 4;
  if (type != 12)
    d -= type == 13 ? 4 : 2;
  return d >= -0x200000 && d <= 0x1FFFFF ? 5 : 6;
}

int immediate_size_class(int32_t v) {
  if (v == 0)
    return 1;
  if (v >= -16 && v <= 15)
    return 2;
  if (v >= -0x8000 && v <= 0x7FFF)
    return 3;
  return (v & 0xFFFF) == 0 ? 4 : 6;
}

int unsigned_immediate_size_class(uint32_t v, int type) {
  if (v == 0)
    return 1;
  if (v <= 127)
    return 10;
  if (v <= 0x7FFF)
    return 3;
  if (v <= 0xFFFF)
    return type == 24 || type == 25 ? 6 : 3;
  if (type == 10 || type == 11) {
    int32_t s = static_cast<int32_t>(v);
    if (s >= -16 && s <= -1)
      return 8;
    if (s >= -0x8000 && s <= -17)
      return 9;
  }
  return (v & 0xFFFF) == 0 ? 4 : 6;
}

int load_store23_token(int token) {
  switch (token) {
  case 59:
    return 279; // ld.b
  case 60:
    return 280;
  case 61:
    return 281;
  case 62:
    return 282;
  case 63:
    return 283;
  case 64:
    return 284; // st.b
  case 65:
    return 285;
  case 66:
    return 286;
  default:
    return token;
  }
}

int inverted_branch9_token(int token) {
  // bv bc bz bnh bn br blt ble bnv bnc bnz bh bp bsa bge bgt bl be bnl bne
  static const int kInverted[20] = {529, 530, 531, 532, 533, -1,  535, 536, 521, 522,
                                    523, 524, 525, -1,  527, 528, 530, 531, 522, 523};
  if (token >= 89 && token <= 108)
    return kInverted[token - 89];
  return -1;
}

int immediate_alu_token(int token) {
  switch (token) {
  case 67:
    return 82; // add -> addi
  case 68:
    return 83; // mulh -> mulhi
  case 78:
    return 85; // satsub -> satsubi
  case 79:
    return 86; // or -> ori
  case 80:
    return 87; // xor -> xori
  case 81:
    return 88; // and -> andi
  default:
    return token;
  }
}

int register_alu_token(int token) {
  switch (token) {
  case 82:
    return 67;
  case 83:
    return 68;
  case 85:
    return 78;
  case 86:
    return 79;
  case 87:
    return 80;
  case 88:
    return 81;
  default:
    return token;
  }
}

bool is_branch_token(int token) {
  return (token >= 89 && token <= 108) || (token >= 158 && token <= 163) ||
         (token >= 501 && token <= 520);
}

int32_t sign_extend(uint32_t value, int bits) {
  uint32_t top = 1u << (bits - 1);
  value &= (top << 1) - 1;
  return static_cast<int32_t>((value ^ top) - top);
}

} // namespace LibAsm
