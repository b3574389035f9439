// The encoder layouts. `P` is the packed layout: bits 0-4 a, 5-10 opcode byte 0, 11-15 b,
// 16-20 opcode byte 2, 21-26 opcode byte 1, 27-31 c. Literal rows OR their fields into the
// opcode, which is the whole first word with the operand fields zero.
#include "Encoders.h"

#include "Messages.h"

namespace LibAsm {
namespace {

using In = EncoderInput;
using Out = EncodedWords;

// Byte 0 is the lowest: for opcode 0x12345678, byte 1 is 0x56.
uint32_t opByte(const In &in, int n) {
  return (in.record->opcode >> (8 * n)) & 0xFF;
}
uint32_t L(const In &in) {
  return in.record->opcode;
}
uint32_t R(const In &in, int n) {
  return in.op[n].reg & 0x1F;
}
// Clears bit 0 as well, giving the even register of a pair: 7 becomes 6.
uint32_t Re(const In &in, int n) {
  return in.op[n].reg & 0x1E;
}
uint32_t B(const In &in, int n) {
  return in.op[n].base & 0x1F;
}
// A negative value turns into its two's complement pattern, so the masks in the encoders cut out
// the right low bits: -4 is 0xFFFFFFFC.
uint32_t V(const In &in, int n) {
  return static_cast<uint32_t>(in.op[n].value);
}
uint8_t K(const In &in, int n) {
  return in.op[n].kind;
}

// Leaves bits 16-20 zero for encoders that put an operand there. Each field is masked, so an
// oversized operand cannot spill into its neighbour.
uint32_t packedNoOp2(const In &in, uint32_t a, uint32_t b, uint32_t c) {
  return (a & 0x1F) | (opByte(in, 0) & 0x3F) << 5 | (b & 0x1F) << 11 |
         (opByte(in, 1) & 0x3F) << 21 | (c & 0x1F) << 27;
}
uint32_t packed(const In &in, uint32_t a, uint32_t b, uint32_t c) {
  return packedNoOp2(in, a, b, c) | (opByte(in, 2) & 0x1F) << 16;
}
// For 16-bit instructions: keeps the upper half of the word clear.
uint32_t half(uint32_t bits) {
  return bits & 0xFFFF;
}

// Reports an operand the encoder has no layout for; the encoders return false after it.
void internalError(const In &in, const char *place) {
  put_message_arg(50808, in.line, place);
}

bool vectorPair(const In &in, Out &o) {
  o.word0 = L(in) | R(in, 0) << 11 | R(in, 1) << 27;
  return true;
}
bool vectorImm2(const In &in, Out &o) {
  o.word0 = L(in) | (V(in, 0) & 3) | R(in, 1) << 11 | R(in, 2) << 27;
  return true;
}
bool vectorImm1(const In &in, Out &o) {
  o.word0 = L(in) | (V(in, 0) & 1) | R(in, 1) << 11 | R(in, 2) << 27;
  return true;
}
bool modAdd(const In &in, Out &o) {
  o.word0 = L(in) | Re(in, 0) << 11;
  return true;
}
// Kind 71 marks the side that is a register pair and must be even. At most one side is treated so,
// the first operand being tested before the second.
bool moveDoubleWord(const In &in, Out &o) {
  uint32_t a = R(in, 0), b = R(in, 1);
  if (K(in, 0) == 71)
    a &= 0x1E;
  else if (K(in, 1) == 71)
    b &= 0x1E;
  o.word0 = L(in) | a << 11 | b << 27;
  return true;
}
bool vectorTriple(const In &in, Out &o) {
  o.word0 = L(in) | R(in, 0) | R(in, 1) << 11 | R(in, 2) << 27;
  return true;
}
// Three operands have 4-bit fields, and the free top bit of each takes one bit of operand 0.
// Register 5 (binary 101) there sets bits 4 and 31 and leaves bit 15 clear.
bool vectorCalc(const In &in, Out &o) {
  uint32_t r0 = R(in, 0);
  o.word0 = L(in) | (R(in, 1) & 0xF) | (r0 & 1) << 4 | (R(in, 2) & 0xF) << 11 |
            ((r0 >> 1) & 1) << 15 | (R(in, 3) & 0xF) << 27 | ((r0 >> 2) & 1) << 31;
  return true;
}
// disp8[reg] of vld.dw/vst.dw: the displacement in words, its bit 5 repeated in bit 17.
uint32_t wordDisplacement(uint32_t value) {
  // The copy in bit 17 extends the sign: -4 gives s = 0x3F and the result 0x3F800, while 8 gives s
  // = 2 and 0x1000.
  uint32_t s = (value >> 2) & 0x3F;
  return s << 11 | ((s >> 5) & 1) << 17;
}
bool vectorLoad2(const In &in, Out &o) {
  // Kind 105 is the displacement form and takes its register from the base; the other forms carry
  // the address register as the operand itself.
  if (K(in, 0) == 105)
    o.word0 = L(in) | B(in, 0) | wordDisplacement(V(in, 0)) | R(in, 1) << 27;
  else
    o.word0 = L(in) | R(in, 0) | R(in, 1) << 27;
  return true;
}
bool vectorLoad3(const In &in, Out &o) {
  // Kind 78, "[reg]%", uses a register pair as its second operand, hence the even number.
  uint32_t r = K(in, 0) == 78 ? Re(in, 1) : R(in, 1);
  o.word0 = L(in) | R(in, 0) | r << 11 | R(in, 2) << 27;
  return true;
}
bool vectorMaxMin(const In &in, Out &o) {
  o.word0 = L(in) | R(in, 0) | R(in, 1) << 11 | Re(in, 2) << 27;
  return true;
}
bool vectorShiftDw(const In &in, Out &o) {
  // A 6-bit count does not fit the low field, so its bit 5 moves to bit 17: 40 gives 8 in bits 0-4
  // and a set bit 17.
  o.word0 =
      L(in) | (V(in, 0) & 0x1F) | R(in, 1) << 11 | ((V(in, 0) >> 5) & 1) << 17 | R(in, 2) << 27;
  return true;
}
bool vectorShiftH(const In &in, Out &o) {
  o.word0 = L(in) | (V(in, 0) & 0xF) | R(in, 1) << 11 | R(in, 2) << 27;
  return true;
}
bool vectorShiftW(const In &in, Out &o) {
  o.word0 = L(in) | (V(in, 0) & 0x1F) | R(in, 1) << 11 | R(in, 2) << 27;
  return true;
}
// Stores name the data register first and the address second, so the operand indexes are swapped
// against vectorLoad2 while the fields stay the same.
bool vectorStore2(const In &in, Out &o) {
  if (K(in, 1) == 105)
    o.word0 = L(in) | B(in, 1) | wordDisplacement(V(in, 1)) | R(in, 0) << 27;
  else
    o.word0 = L(in) | R(in, 1) | R(in, 0) << 27;
  return true;
}
bool vectorStore3(const In &in, Out &o) {
  // Here both "[reg]!" (77) and "[reg]%" (78) take an even register, unlike the load, where only
  // 78 does.
  uint32_t r = K(in, 1) == 77 || K(in, 1) == 78 ? Re(in, 2) : R(in, 2);
  o.word0 = L(in) | R(in, 1) | r << 11 | R(in, 0) << 27;
  return true;
}
bool loadPostIndex(const In &in, Out &o) {
  o.word0 = L(in) | R(in, 0) | R(in, 1) << 27;
  return true;
}
bool storePostIndex(const In &in, Out &o) {
  o.word0 = L(in) | R(in, 1) | R(in, 0) << 27;
  return true;
}

bool loadDisp16(const In &in, Out &o) {
  // Bit 0 of the displacement field helps to select the instruction: clear for ld.h, set for ld.w
  // and ld.hu. ld.bu needs it set but can have an odd address, so the real bit moves to word bit
  // 5. For ld.bu 0x1234 is stored as 0x1235 with nothing moved, and 0x1235 is stored unchanged
  // with bit 5 set.
  uint32_t d = V(in, 0) & 0xFFFF, moved = 0;
  switch (in.token) {
  case 60:
    d &= ~1u;
    break; // ld.h
  case 61:
  case 63:
    d |= 1;
    break; // ld.w, ld.hu
  case 62:
    moved = d & 1;
    d |= 1;
    break; // ld.bu
  default:
    break;
  }
  o.word0 = B(in, 0) | ((opByte(in, 0) | moved) & 0x3F) << 5 | R(in, 1) << 11 | d << 16;
  return true;
}
bool storeDisp16(const In &in, Out &o) {
  // The same use of bit 0 as in the loads: clear for st.h, set for st.w. Other tokens keep all 16
  // bits of the displacement.
  uint32_t d = V(in, 1) & 0xFFFF;
  if (in.token == 65)
    d &= ~1u; // st.h
  else if (in.token == 66)
    d |= 1; // st.w
  o.word0 = B(in, 1) | (opByte(in, 0) & 0x3F) << 5 | R(in, 0) << 11 | d << 16;
  return true;
}
bool twoRegisterShort(const In &in, Out &o) {
  o.word0 = half(R(in, 0) | (opByte(in, 0) & 0x3F) << 5 | R(in, 1) << 11);
  return true;
}
bool imm5Short(const In &in, Out &o) {
  o.word0 = half((V(in, 0) & 0x1F) | (opByte(in, 0) & 0x3F) << 5 | R(in, 1) << 11);
  return true;
}
bool threeRegister(const In &in, Out &o) {
  o.word0 = packed(in, R(in, 0), R(in, 1), R(in, 2));
  return true;
}
bool imm16(const In &in, Out &o) {
  o.word0 = R(in, 1) | (opByte(in, 0) & 0x3F) << 5 | R(in, 2) << 11 | (V(in, 0) & 0xFFFF) << 16;
  return true;
}
bool branch9(const In &in, Out &o) {
  // Bit 0 of the displacement is not encoded; bits 1-3 go to bits 4-6 and bits 4-8 to bits 11-15.
  // 0x12 sets bits 4 and 11. The displacement shares bits 5 and 6 with the opcode byte, whose two
  // low bits must therefore be zero.
  uint32_t d = V(in, 0) & 0x1FF;
  // The token must be one that condition_code knows, because its -1 would be masked to the
  // valid-looking code 15.
  uint32_t cc = static_cast<uint32_t>(condition_code(in.token)) & 0xF;
  o.word0 = half(cc | ((d >> 1) & 7) << 4 | (opByte(in, 0) & 0x3F) << 5 | ((d >> 4) & 0x1F) << 11);
  return true;
}
bool branch17(const In &in, Out &o) {
  // The sign bit 16 goes to bit 4 and bits 1-15 to bits 17-31, so -2 (0x1FFFE) sets these bits
  // completely.
  uint32_t d = V(in, 0) & 0x1FFFF;
  uint32_t cc = static_cast<uint32_t>(condition_code(in.token)) & 0xF;
  o.word0 = cc | ((d >> 16) & 1) << 4 | (opByte(in, 0) & 0x3F) << 5 | (opByte(in, 2) & 1) << 16 |
            ((d >> 1) & 0x7FFF) << 17;
  return true;
}
bool oneRegisterShort(const In &in, Out &o) {
  o.word0 = half(R(in, 0) | (opByte(in, 0) & 0x3F) << 5);
  return true;
}
bool jumpDisp32(const In &in, Out &o) {
  // Bits 1-15 go into word 0 and the upper half into word 1: for 0x12346, bits 17-31 hold 0x11A3
  // and word 1 is 1.
  uint32_t v = V(in, 0);
  o.word0 = B(in, 0) | (opByte(in, 0) & 0x3F) << 5 | ((v >> 1) & 0x7FFF) << 17;
  o.word1 = (v >> 16);
  return true;
}
bool bitRegister(const In &in, Out &o) {
  o.word0 = packed(in, R(in, 1), R(in, 0), 0);
  return true;
}
bool bitDisp16(const In &in, Out &o) {
  // The bit number takes bits 11-13, and the low two bits of opcode byte 3, which tell the
  // operations apart, go right above it. The displacement keeps its bit 0 here.
  o.word0 = B(in, 1) | (opByte(in, 0) & 0x3F) << 5 | (V(in, 0) & 7) << 11 |
            (opByte(in, 3) & 3) << 14 | (V(in, 1) & 0xFFFF) << 16;
  return true;
}
bool multiplyImm9(const In &in, Out &o) {
  // Bits 5-8 of the immediate are ORed over part of the opcode at bits 18-21, so the opcode must
  // be zero there. 37 gives 5 in bits 0-4 and a set bit 18.
  o.word0 = packed(in, V(in, 0) & 0x1F, R(in, 1), R(in, 2)) | ((V(in, 0) >> 5) & 0xF) << 18;
  return true;
}
// dispose/prepare: list bit 11 in bit 0, the stack size in words in bits 1-5, list bits 0-10
// in bits 21-31.
uint32_t stackFrame(const In &in, uint32_t list, uint32_t size, uint32_t field16) {
  // Only bits 2-6 of the size survive: 20 bytes become 5. A list of 0x801 sets bits 0 and 21.
  return ((list >> 11) & 1) | ((size >> 2) & 0x1F) << 1 | (opByte(in, 0) & 0x3F) << 5 |
         (field16 & 0x1F) << 16 | (list & 0x7FF) << 21;
}
bool dispose(const In &in, Out &o) {
  uint32_t field = opByte(in, 2);
  // The optional third operand, a register, is merged into bits 16-20; without it the opcode byte
  // stands there alone.
  if (in.operandCount >= 3)
    field |= R(in, 2);
  o.word0 = stackFrame(in, V(in, 1), V(in, 0) & 0x7F, field);
  return true;
}
bool prepare(const In &in, Out &o) {
  o.word0 = stackFrame(in, V(in, 0), V(in, 1), opByte(in, 2));
  return true;
}
bool prepare6(const In &in, Out &o) {
  uint32_t x = V(in, 2), f = x & 0xFFFF, s = 8;
  // Selects how the 16-bit immediate is meant. A value with a zero low half is stored by its upper
  // half with selector 16: 0x120000 gives word 1 = 0x12. Others, including 0, use their low half
  // with selector 8.
  if (x != 0 && (x & 0xFFFF) == 0) {
    f = x >> 16;
    s = 16;
  }
  o.word0 = stackFrame(in, V(in, 0) & 0xFFF, V(in, 1) & 0x7F, s | opByte(in, 2));
  o.word1 = f;
  return true;
}
bool prepare8(const In &in, Out &o) {
  o.word0 = stackFrame(in, V(in, 0), V(in, 1), opByte(in, 2));
  o.word1 = V(in, 2);
  return true;
}
bool condMoveRegister(const In &in, Out &o) {
  // The condition takes bits 17-20, where packed would have put opcode byte 2.
  o.word0 = packedNoOp2(in, R(in, 1), R(in, 2), R(in, 3)) | (V(in, 0) & 0xF) << 17;
  return true;
}
bool condMoveImm(const In &in, Out &o) {
  o.word0 = packedNoOp2(in, V(in, 1) & 0x1F, R(in, 2), R(in, 3)) | (V(in, 0) & 0xF) << 17;
  return true;
}
bool shortLoad(const In &in, Out &o) {
  // The displacement is scaled by access size. Kinds 100 and 101 have a 4-bit field and a 7-bit
  // opcode from bit 4; the others have a wider field and a 6-bit opcode from bit 5. A displacement
  // of 20 is stored as 10 for kind 101, and as 5 in bits 1-6 by the default branch, which leaves
  // bit 0 clear.
  uint32_t d = V(in, 0) & 0xFF, op0 = opByte(in, 0) & 0x7F, bits;
  switch (K(in, 0)) {
  case 100:
    bits = (d & 0xF) | op0 << 4;
    break;
  case 101:
    bits = ((d >> 1) & 0xF) | op0 << 4;
    break;
  case 102:
    bits = (d & 0x7F) | (op0 & 0x3F) << 5;
    break;
  case 103:
    bits = ((d >> 1) & 0x7F) | (op0 & 0x3F) << 5;
    break;
  default:
    bits = ((d >> 2) & 0x3F) << 1 | (op0 & 0x3F) << 5;
    break;
  }
  o.word0 = half(bits | R(in, 1) << 11);
  return true;
}
bool shortStore(const In &in, Out &o) {
  uint32_t d = V(in, 1) & 0xFF, bits;
  switch (K(in, 1)) {
  case 102:
    bits = d & 0x7F;
    break;
  case 103:
    bits = (d >> 1) & 0x7F;
    break;
  case 104:
    // Bit 0 is set here, whereas the default branch of shortLoad leaves it clear.
    bits = ((d >> 2) & 0x3F) << 1 | 1;
    break;
  default:
    internalError(in, "sst disp");
    return false;
  }
  o.word0 = half(bits | (opByte(in, 0) & 0x3F) << 5 | R(in, 0) << 11);
  return true;
}
bool jumpDisp(const In &in, Out &o) {
  // Only these tokens name a link register; for the others the field is 0.
  bool link = in.token == 159 || in.token == 161 || in.token == 163;
  uint32_t reg = link ? R(in, 1) : 0, v = V(in, 0);
  // Kind 99 is the 32-bit displacement, which needs a second word and has its register in bits
  // 0-4. The short form uses these bits for displacement bits 16-21, so its register moves to bits
  // 11-15.
  if (K(in, 0) == 99) {
    o.word0 = reg | (opByte(in, 0) & 0x3F) << 5 | ((v >> 1) & 0x7FFF) << 17;
    o.word1 = (v >> 16);
  } else {
    o.word0 =
        ((v >> 16) & 0x3F) | (opByte(in, 0) & 0x3F) << 5 | reg << 11 | ((v >> 1) & 0x7FFF) << 17;
  }
  return true;
}
bool jumpRegisterLink(const In &in, Out &o) {
  o.word0 = packed(in, R(in, 0), opByte(in, 3), R(in, 1));
  return true;
}
bool shiftRegister(const In &in, Out &o) {
  o.word0 = packedNoOp2(in, R(in, 0), R(in, 1), 0);
  return true;
}
bool noOperandShort(const In &in, Out &o) {
  o.word0 = (L(in) & 0x1F);
  return true;
}
bool loadSystemRegister(const In &in, Out &o) {
  // The third operand is optional and defaults to 0. Bits 16-20 stay zero, since opcode byte 2 is
  // not used.
  o.word0 = packedNoOp2(in, R(in, 0), V(in, 1), in.operandCount >= 3 ? V(in, 2) : 0);
  return true;
}
bool storeSystemRegister(const In &in, Out &o) {
  o.word0 = packedNoOp2(in, V(in, 0), R(in, 1), in.operandCount >= 3 ? V(in, 2) : 0);
  return true;
}
bool trap(const In &in, Out &o) {
  // Bits 0-4 of the number go to the first field. syscall and hvcall put bits 5-7 into the last
  // one, so 0x65 splits into 5 and 3; hvcall also sets the 8 there.
  uint32_t v = V(in, 0), x = 0;
  if (in.token == 298) // syscall
    x = (v >> 5) & 7;
  else if (in.token == 669) // hvcall
    x = ((v >> 5) & 7) | 8;
  o.word0 = packed(in, v & 0x1F, opByte(in, 3), x);
  return true;
}
bool noOperandWord(const In &in, Out &o) {
  o.word0 = packed(in, 0, opByte(in, 3), 0);
  return true;
}
bool callTable(const In &in, Out &o) {
  o.word0 = half((V(in, 0) & 0x3F) | (opByte(in, 0) & 0x3F) << 5);
  return true;
}
bool registerPairOp(const In &in, Out &o) {
  o.word0 = packed(in, 0, R(in, 0), R(in, 1));
  return true;
}
bool multiplyAccumulate(const In &in, Out &o) {
  // The last two operands are register pairs. The fourth fills bits 17-20 and, being even, leaves
  // bit 16 clear.
  o.word0 = packedNoOp2(in, R(in, 0), R(in, 1), Re(in, 2)) | Re(in, 3) << 16;
  return true;
}
bool setFlag(const In &in, Out &o) {
  o.word0 = packedNoOp2(in, V(in, 0) & 0xF, R(in, 1), 0);
  return true;
}
bool move32(const In &in, Out &o) {
  // 0x12345678 puts 0x5678 into the upper half of word 0 and 0x1234 into word 1.
  uint32_t v = V(in, 0);
  o.word0 = R(in, 1) | (opByte(in, 0) & 0x3F) << 5 | (v & 0xFFFF) << 16;
  o.word1 = (v >> 16);
  return true;
}
// 23-bit displacement: bits 0-6 in bits 20-26, bits 7-22 in word 1.
void wideDisplacement(const In &in, Out &o, uint32_t base, uint32_t d, uint32_t reg) {
  // Opcode byte 1 is cut to 5 bits because the displacement starts at bit 20. A displacement of
  // 0x1234 splits into 0x34 here and 0x24 in word 1.
  o.word0 = base | (opByte(in, 0) & 0x3F) << 5 | (opByte(in, 1) & 0x1F) << 16 | (d & 0x7F) << 20 |
            reg << 27;
  o.word1 = ((d >> 7) & 0xFFFF);
}
bool load23(const In &in, Out &o) {
  uint32_t d = V(in, 0) & 0x7FFFFF;
  // These tokens drop bit 0 of the displacement; token 287 below takes a register pair.
  if (in.token == 280 || in.token == 281 || in.token == 283)
    d &= ~1u;
  wideDisplacement(in, o, B(in, 0), d, in.token == 287 ? Re(in, 1) : R(in, 1));
  return true;
}
bool store23(const In &in, Out &o) {
  uint32_t d = V(in, 1) & 0x7FFFFF;
  if (in.token == 285 || in.token == 286)
    d &= ~1u;
  wideDisplacement(in, o, B(in, 1), d, in.token == 288 ? Re(in, 0) : R(in, 0));
  return true;
}
bool feTrap(const In &in, Out &o) {
  o.word0 = half((opByte(in, 0) & 0x3F) << 5 | (V(in, 0) & 0xF) << 11);
  return true;
}
bool debugTrap(const In &in, Out &o) {
  o.word0 = half((opByte(in, 0) & 0x3F) << 5 | (opByte(in, 1) & 0x1F) << 11);
  return true;
}
bool reservedInstruction(const In &in, Out &o) {
  // Bit 4 is a fixed 1 above the 4-bit second operand; the first operand goes to bits 11-15.
  o.word0 = (V(in, 1) & 0xF) | 1u << 4 | (opByte(in, 0) & 0x3F) << 5 | (V(in, 0) & 0x1F) << 11 |
            (opByte(in, 2) & 0x1F) << 16 | (opByte(in, 1) & 0x3F) << 21;
  return true;
}
bool clip(const In &in, Out &o) {
  o.word0 = L(in) | R(in, 0) | R(in, 1) << 11;
  return true;
}
bool literal(const In &in, Out &o) {
  o.word0 = L(in);
  return true;
}
bool floatPairEvenEven(const In &in, Out &o) {
  o.word0 = packed(in, opByte(in, 3), Re(in, 0), Re(in, 1));
  return true;
}
bool floatPair(const In &in, Out &o) {
  o.word0 = packed(in, opByte(in, 3), R(in, 0), R(in, 1));
  return true;
}
bool floatTripleEven(const In &in, Out &o) {
  o.word0 = packed(in, Re(in, 0), Re(in, 1), Re(in, 2));
  return true;
}
bool floatMultiplyAdd(const In &in, Out &o) {
  uint32_t r3 = R(in, 3);
  // The fourth register has no field of its own: its bits 1-4 go to bits 17-20 and its bit 0 to
  // bit 23. Register 5 sets bits 18 and 23. The opcode must leave these bits zero.
  o.word0 = packed(in, R(in, 0), R(in, 1), R(in, 2)) | ((r3 >> 1) & 0xF) << 17 | (r3 & 1) << 23;
  return true;
}
bool floatPairEvenFirst(const In &in, Out &o) {
  o.word0 = packed(in, opByte(in, 3), Re(in, 0), R(in, 1));
  return true;
}
bool floatPairEvenSecond(const In &in, Out &o) {
  o.word0 = packed(in, opByte(in, 3), R(in, 0), Re(in, 1));
  return true;
}
bool floatCompare(const In &in, Out &o) {
  uint32_t m = in.token == 472 ? 0x1E : 0x1F; // cmpf.d works on pairs
  // The register operands go in reversed: operand 2 to bits 0-4 and operand 1 to bits 11-15.
  o.word0 = packed(in, R(in, 2) & m, R(in, 1) & m, 0) | (V(in, 0) & 0xF) << 27;
  return true;
}
bool floatCompareBit(const In &in, Out &o) {
  // Must come first, because floatCompare assigns word0 and would erase the flag bit number ORed
  // in afterwards.
  floatCompare(in, o);
  o.word0 |= (V(in, 3) & 7) << 17;
  return true;
}
bool floatCondMove(const In &in, Out &o) {
  uint32_t m = in.token == 490 ? 0x1E : 0x1F; // cmovf.d
  o.word0 = packed(in, R(in, 1) & m, R(in, 2) & m, R(in, 3) & m) | (V(in, 0) & 7) << 17;
  return true;
}
bool transferFlag(const In &in, Out &o) {
  o.word0 = packed(in, 0, 0, 0);
  // The flag bit operand is optional; without kind 127 the field stays 0.
  if (K(in, 0) == 127)
    o.word0 |= (V(in, 0) & 7) << 17;
  return true;
}
bool loop(const In &in, Out &o) {
  o.word0 = R(in, 0) | (opByte(in, 0) & 0x3F) << 5 | 1u << 16 | ((V(in, 1) >> 1) & 0x7FFF) << 17;
  return true;
}
bool loadLinked(const In &in, Out &o) {
  o.word0 = packed(in, R(in, 0), 0, R(in, 1));
  return true;
}
bool storeConditional(const In &in, Out &o) {
  o.word0 = packed(in, R(in, 1), 0, R(in, 0));
  return true;
}
bool pushPopSp(const In &in, Out &o) {
  // The range runs upward: 20 to 23 or a single register is accepted, 23 to 20 is reported and
  // word0 is not written.
  if (R(in, 1) < R(in, 0)) {
    put_message_at(51200, in.line);
    return false;
  }
  o.word0 = packed(in, R(in, 0), opByte(in, 3), R(in, 1));
  return true;
}
bool rotateImm(const In &in, Out &o) {
  o.word0 = packed(in, V(in, 0) & 0x1F, R(in, 1), R(in, 2));
  return true;
}
bool bitInsert(const In &in, Out &o) {
  // Computed in 64 bits, so the sum of two extreme 32-bit operands cannot overflow.
  int64_t pos = static_cast<int32_t>(V(in, 1)), width = static_cast<int32_t>(V(in, 2));
  int64_t msb = pos + width - 1;
  if (pos > 31 || width > 32 || msb > 31 || msb < pos)
    put_message_at(51200, in.line);
  uint32_t p = static_cast<uint32_t>(pos), m = static_cast<uint32_t>(msb);
  // Tells which halves the bit field covers: 2 for the lower, 1 for both, 0 for the upper. It
  // stands in for bit 4 of both positions, which the fields below drop.
  uint32_t k = msb < 16 ? 2 : pos < 16 ? 1 : 0;
  // For position 4 and width 8 the last bit is 11, so k is 2, the field at bit 16 gets 8 and the
  // one at bit 27 gets 22.
  o.word0 = R(in, 0) | (opByte(in, 0) & 0x3F) << 5 | R(in, 3) << 11 |
            ((opByte(in, 2) | (p & 7) << 1) & 0x1F) << 16 | ((opByte(in, 1) | k) & 0x3F) << 21 |
            ((2 * m + ((p >> 3) & 1)) & 0x1F) << 27;
  return true;
}
bool debugTag(const In &in, Out &o) {
  // A 10-bit value in two parts: bits 0-4 at the bottom of the word and bits 5-9 in bits 27-31.
  o.word0 = packed(in, V(in, 0) & 0x1F, opByte(in, 3), (V(in, 0) >> 5) & 0x1F);
  return true;
}
bool tlbOperation(const In &in, Out &o) {
  o.word0 = (opByte(in, 0) & 0x3F) << 5 | 1u << 15 | (opByte(in, 2) & 0x1F) << 16 |
            (opByte(in, 1) & 0x3F) << 21 | (opByte(in, 3) & 0x1F) << 27;
  return true;
}
bool loadThreadContext(const In &in, Out &o) {
  uint32_t a = in.token == 659 ? Re(in, 0) : R(in, 0); // ldtc.vr takes a pair
  uint32_t b = in.operandCount >= 2 ? R(in, 1) : 0;
  o.word0 = packed(in, a, b, opByte(in, 3));
  return true;
}
bool storeThreadContext(const In &in, Out &o) {
  if (in.operandCount >= 2)
    o.word0 = packed(in, R(in, 0), in.token == 663 ? Re(in, 1) : R(in, 1), opByte(in, 3));
  else
    o.word0 = packed(in, 0, R(in, 0), opByte(in, 3));
  return true;
}
bool loadThreadSystemRegister(const In &in, Out &o) {
  o.word0 = packed(in, R(in, 0), V(in, 1), V(in, 2));
  return true;
}
bool storeThreadSystemRegister(const In &in, Out &o) {
  o.word0 = packed(in, V(in, 0), R(in, 1), V(in, 2));
  return true;
}
bool cacheOperation(const In &in, Out &o) {
  uint32_t v = V(in, 0);
  // The operation number has 7 bits: the low five go to the last field, and bits 5-6 join opcode
  // byte 3. 0x65 splits into 5 and 3.
  o.word0 = packed(in, R(in, 1), opByte(in, 3) | ((v >> 5) & 3), v & 0x1F);
  return true;
}
bool clearLink(const In &in, Out &o) {
  o.word0 = packed(in, 0x1F, 0x1F, opByte(in, 3));
  return true;
}
bool condMoveW4(const In &in, Out &o) {
  // Four registers do not fit beside the opcode, so operands 0 and 2 go into word 1.
  o.word0 = L(in) | R(in, 1) | R(in, 3) << 27;
  o.word1 = R(in, 0) | R(in, 2) << 11;
  return true;
}
bool compareW4(const In &in, Out &o) {
  o.word0 = L(in) | R(in, 1) | R(in, 2) << 11 | (V(in, 0) & 0xF) << 17 | R(in, 3) << 27;
  return true;
}
bool floatPermute(const In &in, Out &o) {
  o.word0 = L(in) | (V(in, 0) & 3) | R(in, 1) << 11 | R(in, 2) << 27;
  return true;
}
// disp16[reg] of the vector loads and stores by its kind: multiple of 4, 8 or 16.
bool vectorDisplacement(const In &in, int n, uint32_t &d) {
  // These kinds print alike, so the number alone tells the alignment. Low bits are dropped without
  // a message: 0x1236 with kind 110 becomes 0x1234. On false d is not set, so callers must stop.
  switch (K(in, n)) {
  case 110:
    d = V(in, n) & 0xFFFC;
    return true;
  case 111:
    d = V(in, n) & 0xFFF8;
    return true;
  case 112:
    d = V(in, n) & 0xFFF0;
    return true;
  default:
    internalError(in, "vector disp");
    return false;
  }
}
bool loadVectorIndexed(const In &in, Out &o) {
  uint32_t i, d;
  // The index width follows the kind: "imm2" (80) keeps two bits, "imm4" (82) four.
  if (K(in, 0) == 80)
    i = V(in, 0) & 3;
  else if (K(in, 0) == 82)
    i = V(in, 0) & 0xF;
  else
    return internalError(in, "ldv index"), false;
  // Kind 112 is refused before the call, so that case returns false without a message.
  if (K(in, 1) == 112 || !vectorDisplacement(in, 1, d))
    return false;
  o.word0 = L(in) | B(in, 1) | i << 21 | R(in, 2) << 27;
  o.word1 = d;
  return true;
}
bool loadVectorWide(const In &in, Out &o) {
  uint32_t d;
  // The wide form takes kinds 111 and 112, the indexed form 110 and 111.
  if (K(in, 0) == 110 || !vectorDisplacement(in, 0, d))
    return false;
  o.word0 = L(in) | B(in, 0) | R(in, 1) << 27;
  o.word1 = d;
  return true;
}
bool shuffleVector(const In &in, Out &o) {
  uint32_t v = V(in, 0);
  // Bit 11 of the 12-bit selector goes to bit 21 and the rest to word 1: 0x801 sets bit 21 and
  // leaves 1 in word 1.
  o.word0 = L(in) | R(in, 1) | ((v >> 11) & 1) << 21 | R(in, 3) << 27;
  o.word1 = (v & 0x7FF) | R(in, 2) << 11;
  return true;
}
bool storeVectorIndexed(const In &in, Out &o) {
  uint32_t i, d;
  if (K(in, 0) == 79)
    i = V(in, 0) & 1;
  else if (K(in, 0) == 80)
    i = V(in, 0) & 3;
  else
    return internalError(in, "stv index"), false;
  if (K(in, 2) == 112 || !vectorDisplacement(in, 2, d))
    return false;
  o.word0 = L(in) | B(in, 2) | i << 21 | R(in, 1) << 27;
  o.word1 = d;
  return true;
}
bool storeVectorWide(const In &in, Out &o) {
  uint32_t d;
  if (K(in, 1) == 110 || !vectorDisplacement(in, 1, d))
    return false;
  o.word0 = L(in) | B(in, 1) | R(in, 0) << 27;
  o.word1 = d;
  return true;
}
bool transferFlagVector(const In &in, Out &o) {
  o.word0 = L(in) | R(in, 1) << 11 | (V(in, 0) & 7) << 27;
  return true;
}
bool globalStateRegister(const In &in, Out &o) {
  o.word0 = L(in) | R(in, 0);
  return true;
}
bool memoryProtection(const In &in, Out &o) {
  // The two values are ORed in without a mask below, so this check is what keeps them inside their
  // 5-bit fields.
  if (V(in, 1) >= 32 || V(in, 2) >= 32) {
    internalError(in, "ldm.mp/stm.mp");
    return false;
  }
  o.word0 = L(in) | R(in, 0) | V(in, 1) << 11 | V(in, 2) << 27;
  return true;
}

using R_ = EncoderRole;
// Indexed by Encoder, in the enumeration's order.
const EncoderInfo kEncoders[kEncoderCount] = {
    {vectorPair, R_::Plain, 0},
    {vectorImm2, R_::Plain, 0},
    {vectorImm1, R_::Plain, 0},
    {modAdd, R_::Plain, 0},
    {moveDoubleWord, R_::Plain, 0},
    {vectorTriple, R_::Plain, 0},
    {vectorCalc, R_::Plain, 0},
    {vectorLoad2, R_::Plain, 0},
    {vectorLoad3, R_::Plain, 0},
    {vectorMaxMin, R_::Plain, 0},
    {vectorShiftDw, R_::Plain, 0},
    {vectorShiftH, R_::Plain, 0},
    {vectorShiftW, R_::Plain, 0},
    {vectorStore2, R_::Plain, 0},
    {vectorStore3, R_::Plain, 0},
    {loadPostIndex, R_::Plain, 0},
    {loadDisp16, R_::Expanding, 0},
    {storePostIndex, R_::Plain, 0},
    {storeDisp16, R_::Expanding, 0},
    {twoRegisterShort, R_::Plain, 0},
    {imm5Short, R_::Expanding, 0},
    {threeRegister, R_::Plain, 0},
    {nullptr, R_::Delegating, 0},  // Delegate
    {nullptr, R_::Delegating, 20}, // DelegateDivide: divh by class 20, the rest by token
    {imm16, R_::Expanding, 0},
    {nullptr, R_::Delegating, 0}, // BranchDelegate
    {branch9, R_::Surveyed, 0},
    {branch17, R_::Surveyed, 0},
    {oneRegisterShort, R_::Plain, 0},
    {jumpDisp32, R_::Expanding, 15},
    {bitRegister, R_::Plain, 0},
    {bitDisp16, R_::Expanding, 0},
    {multiplyImm9, R_::Expanding, 0},
    {dispose, R_::Expanding, 0},
    {prepare, R_::Expanding, 0},
    {prepare6, R_::Expanding, 25},
    {prepare8, R_::Expanding, 0},
    {condMoveRegister, R_::Surveyed, 0},
    {condMoveImm, R_::Expanding, 0},
    {shortLoad, R_::Surveyed, 0},
    {shortStore, R_::Surveyed, 0},
    {jumpDisp, R_::Surveyed, 0},
    {jumpRegisterLink, R_::Plain, 0},
    {shiftRegister, R_::Plain, 0},
    {noOperandShort, R_::Plain, 0},
    {loadSystemRegister, R_::Plain, 0},
    {storeSystemRegister, R_::Plain, 0},
    {trap, R_::Surveyed, 0},
    {noOperandWord, R_::Plain, 0},
    {callTable, R_::Surveyed, 0},
    {registerPairOp, R_::Plain, 0},
    {multiplyAccumulate, R_::Surveyed, 0},
    {setFlag, R_::Surveyed, 0},
    {move32, R_::Surveyed, 0},
    {load23, R_::Surveyed, 0},
    {store23, R_::Surveyed, 0},
    {feTrap, R_::Surveyed, 0},
    {debugTrap, R_::Plain, 0},
    {reservedInstruction, R_::Surveyed, 0},
    {clip, R_::Plain, 0},
    {literal, R_::Plain, 0},
    {floatPairEvenEven, R_::Plain, 0},
    {floatPair, R_::Plain, 0},
    {floatTripleEven, R_::Plain, 0},
    {floatMultiplyAdd, R_::Plain, 0},
    {floatPairEvenFirst, R_::Plain, 0},
    {floatPairEvenSecond, R_::Plain, 0},
    {floatCompare, R_::Expanding, 0},
    {floatCompareBit, R_::Expanding, 0},
    {floatCondMove, R_::Plain, 0},
    {transferFlag, R_::Plain, 0},
    {loop, R_::Surveyed, 0},
    {loadLinked, R_::Plain, 0},
    {storeConditional, R_::Plain, 0},
    {pushPopSp, R_::Plain, 0},
    {rotateImm, R_::Surveyed, 0},
    {bitInsert, R_::Surveyed, 0},
    {debugTag, R_::Surveyed, 0},
    {tlbOperation, R_::Plain, 0},
    {loadThreadContext, R_::Plain, 0},
    {loadThreadSystemRegister, R_::Plain, 0},
    {storeThreadContext, R_::Plain, 0},
    {storeThreadSystemRegister, R_::Plain, 0},
    {cacheOperation, R_::Surveyed, 0},
    {clearLink, R_::Plain, 0},
    {condMoveW4, R_::Plain, 0},
    {compareW4, R_::Plain, 0},
    {floatPermute, R_::Plain, 0},
    {loadVectorIndexed, R_::Plain, 0},
    {loadVectorWide, R_::Plain, 0},
    {shuffleVector, R_::Plain, 0},
    {storeVectorIndexed, R_::Plain, 0},
    {storeVectorWide, R_::Plain, 0},
    {transferFlagVector, R_::Plain, 0},
    {globalStateRegister, R_::Plain, 0},
    {memoryProtection, R_::Plain, 0},
};

} // namespace

const EncoderInfo &encoder_info(Encoder encoder) {
  // There is no range check; the enumeration and the table must keep the same order and length.
  return kEncoders[static_cast<int>(encoder)];
}

// Rows with the Delegating role have no function, so the caller must first settle on a concrete
// encoder; otherwise 50808 is reported. Encoders assign word1 only when they have a second part,
// so for the others it keeps what the caller passed in.
bool encode_instruction(Encoder encoder, const EncoderInput &in, EncodedWords &out) {
  const EncoderInfo &info = encoder_info(encoder);
  if (!info.encode) {
    put_message_arg(50808, in.line, "encoder");
    return false;
  }
  return info.encode(in, out);
}

const OpcodeRecord emptyOpcodeRecord = {{0, 0, 0, 0}, 0, 0, 0};

// Both token limits are inclusive. Null also stands for a token inside the range whose entry has
// no formats, so a non-null result has at least one.
const InstructionEntry *instruction_entry(int token) {
  if (token < kFirstInstructionToken || token > kLastInstructionToken)
    return nullptr;
  const InstructionEntry &entry = instructionTable[token - kFirstInstructionToken];
  return entry.formatCount ? &entry : nullptr;
}

} // namespace LibAsm
