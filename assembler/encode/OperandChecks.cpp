// Checks of the operand kinds 61-128. Range and alignment problems of immediates are warnings
// and keep the operand; branch displacements and forbidden registers reject it.
#include "OperandChecks.h"

#include <string>

#include "Messages.h"
#include "Pass1.h"
#include "SymbolTable.h"

namespace LibAsm {
namespace {

// Token codes of the named operators, compared with `namedOperator`; each check lists the ones it
// lets through on a value not yet known.
const uint32_t kHighw = 913, kHighw1 = 914, kLow = 915, kLoww = 916;

// Only the low 12 bits decide, so attribute bits stored above the kind do not disturb the test.
bool isSectionKind(uint32_t kind) {
  kind &= 0xFFF;
  return kind >= 759 && kind <= 821;
}

// Step 1 of the common shape: false when an operator was applied to a value that is not known
// at assembly time (reported) and the check stops.
bool operatorTest(const CheckSubject &s, std::initializer_list<uint32_t> allowed) {
  // A known value passes with whatever operator it carries; the list of allowed operators matters
  // only for a value still open. With an empty list every operator on an open value is reported.
  if (s.hasAbsolute || s.namedOperator == 0)
    return true;
  for (uint32_t op : allowed)
    if (op == s.namedOperator)
      return true;
  put_illegal_expression(s.namedOperator, s.line);
  return false;
}

// Operands made by an expansion step skip the range test in the checks that ask this; only
// operands from the source are measured there.
bool built(const CheckSubject &s) {
  return (s.slotFlags & 1) != 0;
}

void rangeWarning(const CheckSubject &s) {
  put_message_at(50011, s.line);
}

// The limit is inclusive. The cast also catches negative values: -1 becomes 0xFFFFFFFF and exceeds
// any limit used here.
void unsignedRange(const CheckSubject &s, uint32_t limit) {
  if (s.hasAbsolute && static_cast<uint32_t>(*s.absolute) > limit)
    rangeWarning(s);
}
// Shifts out all but the sign bit and the bits above it, which must be all equal. With 5 bits, 15
// >> 4 is 0 and -16 >> 4 is -1, so both fit; 16 >> 4 is 1 and does not.
bool fitsSigned(int32_t value, int bits) {
  int32_t top = value >> (bits - 1);
  return top == 0 || top == -1;
}
void signedRange(const CheckSubject &s, int bits) {
  if (s.hasAbsolute && !fitsSigned(*s.absolute, bits))
    rangeWarning(s);
}
// An operand with a label (kinds 0 to 3) or a section name is left untested; an expression without
// a symbol has kind 11 and is tested.
bool alignmentApplies(const CheckSubject &s) {
  return s.symbolKind > 3 && !isSectionKind(s.symbolKind);
}
// The remainder is taken unsigned, which still works for negative values because each n passed
// here is a power of two: -2 is 0xFFFFFFFE and leaves 2 for n = 4.
void alignmentTest(const CheckSubject &s, uint32_t value, uint32_t n) {
  if (alignmentApplies(s) && value % n != 0)
    put_message_arg(50019, s.line, std::to_string(n).c_str());
}

// Returns the kind on every path: a failed operator test or range test only reports. With
// `operators` false, an operator on an open value passes without a message.
uint8_t unsignedImmediate(uint8_t kind, CheckSubject &s, uint32_t limit, bool operators = true) {
  if (operators && !operatorTest(s, {}))
    return kind;
  if (!built(s))
    unsignedRange(s, limit);
  return kind;
}
uint8_t signedImmediate(uint8_t kind, CheckSubject &s, int bits) {
  if (!operatorTest(s, {}))
    return kind;
  if (!built(s))
    signedRange(s, bits);
  return kind;
}

// The three listed operators end the check before the range test, even on a known value. A known
// value with any other operator still goes through the range test.
uint8_t imm16(uint8_t kind, CheckSubject &s, bool isSigned) {
  if (!operatorTest(s, {kHighw, kHighw1, kLoww}))
    return kind;
  if (built(s) || s.namedOperator == kHighw || s.namedOperator == kHighw1 ||
      s.namedOperator == kLoww)
    return kind;
  // Signed takes -32768 to 32767, unsigned 0 to 65535: 40000 warns only as signed, -1 only as
  // unsigned.
  if (isSigned)
    signedRange(s, 16);
  else
    unsignedRange(s, 0xFFFF);
  return kind;
}

// Unlike the other immediates this one needs a known value and rewrites it. For 135 the range
// warning cuts it to 135 & 0x7F = 7, then the alignment warning cuts that to 4, and 4 is stored in
// the slot.
uint8_t imm7(uint8_t kind, CheckSubject &s) {
  if (!s.hasAbsolute) {
    put_message_at(51203, s.line);
    return kind;
  }
  uint32_t v = static_cast<uint32_t>(*s.absolute);
  if (v >= 128) {
    rangeWarning(s);
    v &= 0x7F;
  }
  if (v % 4 != 0) {
    put_message_arg(50019, s.line, "4");
    v &= ~3u;
  }
  *s.absolute = static_cast<int32_t>(v);
  return kind;
}

// Each failed test returns 0 and so rejects the operand. A displacement not known yet is accepted
// untested, as there is no value to measure.
uint8_t branch(uint8_t kind, CheckSubject &s) {
  if (!operatorTest(s, {}))
    return 0;
  if (!s.hasAbsolute)
    return kind;
  int32_t v = *s.absolute;
  if (v & 1) {
    put_message_at(50226, s.line);
    return 0;
  }
  bool inRange = true;
  // The limits with the even rule above: kind 95 takes -256 to 254, kind 96 takes 0 to 65534 with
  // no negative values, kind 97 takes -65536 to 65534, and kind 98 takes -2097152 to 2097150. Kind
  // 99 has no limit.
  switch (kind) {
  case 95:
    inRange = fitsSigned(v, 9);
    break;
  case 96:
    inRange = static_cast<uint32_t>(v) < 65536;
    break;
  case 97:
    inRange = fitsSigned(v, 17);
    break;
  case 98:
    inRange = fitsSigned(v, 22);
    break;
  default:
    break;
  }
  if (!inRange) {
    put_message_at(50230, s.line);
    return 0;
  }
  return kind;
}

uint8_t epRelative(uint8_t kind, CheckSubject &s) {
  // The base term must be register 30; another one is reported but the operand stays.
  if (s.termIndex == 1) {
    if (s.registerNumber != 30)
      put_message_at(50017, s.line);
    return kind;
  }
  if (!operatorTest(s, {}))
    return kind;
  if (kind == 101 || kind == 103)
    alignmentTest(s, s.termValue, 2);
  else if (kind == 104)
    alignmentTest(s, s.termValue, 4);
  // Indexed by kind - 100, so this routine may be bound to kinds 100 to 104 only. Kind 102 reads
  // entry 2 and takes 0 to 127.
  static const uint32_t kLimits[] = {15, 31, 127, 255, 255};
  if (!built(s))
    unsignedRange(s, kLimits[kind - 100]);
  return kind;
}

uint8_t registerRelative(uint8_t kind, CheckSubject &s) {
  if (s.termIndex == 1)
    return kind;
  // Kinds 106 to 109 test the operator first and stop there on a failure; kinds 110 to 112 have no
  // operator test, only a stricter alignment.
  if (kind <= 109) {
    if (!operatorTest(s, {kLoww}))
      return kind;
    if (kind == 107 || kind == 108)
      alignmentTest(s, s.termValue, 2);
  } else {
    uint32_t n = kind == 110 ? 4 : kind == 111 ? 8 : 16;
    // An open value counts as 0, which is a multiple of every n, so it gives no alignment warning.
    alignmentTest(s, s.hasAbsolute ? static_cast<uint32_t>(*s.absolute) : 0, n);
  }
  if (built(s) || s.namedOperator == kHighw || s.namedOperator == kHighw1 ||
      s.namedOperator == kLoww)
    return kind;
  signedRange(s, 16);
  return kind;
}

uint8_t displacement23(uint8_t kind, CheckSubject &s) {
  if (s.termIndex != 0)
    return kind;
  // These two tokens are stricter than the rest: the only operator they take is `kLoww`, and only
  // on a known value. For other tokens a known value passes with any operator.
  if (s.token == 287 || s.token == 288) {
    if (s.namedOperator != 0 && !(s.namedOperator == kLoww && s.hasAbsolute)) {
      put_illegal_expression(s.namedOperator, s.line);
      return kind;
    }
  } else if (!operatorTest(s, {})) {
    return kind;
  }
  if (kind == 114)
    alignmentTest(s, s.termValue, 2);
  if (!built(s))
    signedRange(s, 23);
  return kind;
}

uint8_t displacement8(uint8_t kind, CheckSubject &s) {
  // The message does not end the check; the displacement is still tested below.
  if (s.token != 645 && s.token != 646)
    put_message_arg(50808, s.line, "disp8[reg]");
  if (s.termIndex != 0)
    return kind;
  if (!operatorTest(s, {kLow}))
    return kind;
  // Range and alignment together leave the multiples of 4 from -128 to 124. The remainder is
  // signed here, but only its being nonzero counts: -6 % 4 is -2 and is reported. The symbol's
  // kind plays no part, unlike in `alignmentTest`.
  if (s.hasAbsolute && !built(s)) {
    signedRange(s, 8);
    if (*s.absolute % 4 != 0)
      put_message_at(50267, s.line);
  }
  return kind;
}

// Supplies the mnemonic for the message text of `systemRegisterId`; null for a token outside this
// list, which the caller must handle.
const char *systemRegisterMnemonic(uint16_t token) {
  switch (token) {
  case 190:
    return "ldsr";
  case 191:
    return "stsr";
  case 658:
    return "ldtc.gr";
  case 659:
    return "ldtc.vr";
  case 660:
    return "ldtc.pc";
  case 661:
    return "ldtc.sr";
  case 662:
    return "sttc.gr";
  case 663:
    return "sttc.vr";
  case 664:
    return "sttc.pc";
  case 665:
    return "sttc.sr";
  case 671:
    return "ldvc.sr";
  case 672:
    return "stvc.sr";
  default:
    return nullptr;
  }
}

// A label or a section name is rejected, while a number above 31 is only reported and kept.
uint8_t systemRegisterId(uint8_t kind, CheckSubject &s) {
  if (s.symbolKind <= 3 || isSectionKind(s.symbolKind))
    return 0;
  if (s.termValue > 31) {
    const char *name = systemRegisterMnemonic(s.token);
    // Without a mnemonic both messages are put, the second with an empty name.
    if (!name)
      put_message_arg(50808, s.line, "regID");
    put_message_arg(50018, s.line, name ? name : "");
  }
  return kind;
}

// Callers test for an odd number first, so the subtraction cannot wrap below 0: r7 is reported
// together with r6.
void oddRegisterWarning(const CheckSubject &s) {
  std::string odd = "r" + std::to_string(s.registerNumber);
  std::string even = "r" + std::to_string(s.registerNumber - 1);
  put_message_args(50026, s.line, odd.c_str(), even.c_str());
}

// Kinds 69 and 70 reject register 0, with a message that depends on the token; kind 71 accepts it
// and only warns about odd numbers.
uint8_t registerKind(uint8_t kind, CheckSubject &s) {
  switch (kind) {
  case 69:
    if (s.token == 490 && (s.registerNumber & 1))
      oddRegisterWarning(s);
    if (s.registerNumber == 0) {
      put_message_at(s.token == 127 ? 51200 : 50239, s.line);
      return 0;
    }
    return kind;
  case 70:
    if (s.registerNumber == 0) {
      put_message_at(s.token == 127 ? 51200 : 50240, s.line);
      return 0;
    }
    return kind;
  case 71:
    if (s.registerNumber & 1)
      oddRegisterWarning(s);
    return kind;
  default:
    return kind;
  }
}

} // namespace

void put_illegal_expression(uint32_t token, int line) {
  const char *name = operator_name(static_cast<int>(token));
  if (name)
    put_message_arg(50203, line, name);
  else
    put_message_at(50202, line);
}

namespace {

// The routines the binding table names, one for each row of kinds that shares one.
uint8_t identity(uint8_t kind, CheckSubject &) { return kind; }
uint8_t reg69(uint8_t kind, CheckSubject &s) { return registerKind(kind, s); }
uint8_t reg70(uint8_t kind, CheckSubject &s) { return registerKind(kind, s); }
uint8_t reg71(uint8_t kind, CheckSubject &s) { return registerKind(kind, s); }
uint8_t kind67(uint8_t, CheckSubject &s) {
  put_message_arg(50808, s.line, "operand kind");
  return 0;
}
uint8_t imm1(uint8_t kind, CheckSubject &s) { return unsignedImmediate(kind, s, 1); }
uint8_t imm2(uint8_t kind, CheckSubject &s) { return unsignedImmediate(kind, s, 3); }
uint8_t imm3(uint8_t kind, CheckSubject &s) { return unsignedImmediate(kind, s, 7); }
uint8_t imm4(uint8_t kind, CheckSubject &s) { return unsignedImmediate(kind, s, 15); }
uint8_t imm5Signed(uint8_t kind, CheckSubject &s) { return signedImmediate(kind, s, 5); }
uint8_t imm5(uint8_t kind, CheckSubject &s) { return unsignedImmediate(kind, s, 31); }
uint8_t imm6(uint8_t kind, CheckSubject &s) { return unsignedImmediate(kind, s, 63); }
uint8_t imm7Aligned(uint8_t kind, CheckSubject &s) { return imm7(kind, s); }
uint8_t imm9Signed(uint8_t kind, CheckSubject &s) { return signedImmediate(kind, s, 9); }
uint8_t imm9(uint8_t kind, CheckSubject &s) { return unsignedImmediate(kind, s, 511); }
uint8_t imm10(uint8_t kind, CheckSubject &s) { return unsignedImmediate(kind, s, 1023); }
uint8_t imm12(uint8_t kind, CheckSubject &s) { return unsignedImmediate(kind, s, 4095); }
uint8_t imm16Signed(uint8_t kind, CheckSubject &s) { return imm16(kind, s, true); }
uint8_t imm16Unsigned(uint8_t kind, CheckSubject &s) { return imm16(kind, s, false); }
// The result of the operator test is ignored on purpose of the return value: a bad operator is
// reported but the kind is kept. No range test follows, since any 32-bit value fits.
uint8_t imm32(uint8_t kind, CheckSubject &s) {
  operatorTest(s, {});
  return kind;
}
uint8_t disp9(uint8_t kind, CheckSubject &s) { return branch(kind, s); }
uint8_t disp16(uint8_t kind, CheckSubject &s) { return branch(kind, s); }
uint8_t disp17(uint8_t kind, CheckSubject &s) { return branch(kind, s); }
uint8_t disp22(uint8_t kind, CheckSubject &s) { return branch(kind, s); }
uint8_t disp32(uint8_t kind, CheckSubject &s) { return branch(kind, s); }
uint8_t disp4Ep(uint8_t kind, CheckSubject &s) { return epRelative(kind, s); }
uint8_t disp5Ep(uint8_t kind, CheckSubject &s) { return epRelative(kind, s); }
uint8_t disp7Ep(uint8_t kind, CheckSubject &s) { return epRelative(kind, s); }
uint8_t disp8Ep(uint8_t kind, CheckSubject &s) { return epRelative(kind, s); }
uint8_t disp8Reg(uint8_t kind, CheckSubject &s) { return displacement8(kind, s); }
uint8_t disp16Reg(uint8_t kind, CheckSubject &s) { return registerRelative(kind, s); }
uint8_t disp16RegAligned(uint8_t kind, CheckSubject &s) { return registerRelative(kind, s); }
uint8_t disp23Reg(uint8_t kind, CheckSubject &s) { return displacement23(kind, s); }
// The alignment is tested only for the displacement term and only when its operator was accepted,
// so one operand does not get both messages.
uint8_t disp32Reg(uint8_t kind, CheckSubject &s) {
  if (s.termIndex == 0 && operatorTest(s, {}))
    alignmentTest(s, s.termValue, 2);
  return kind;
}
uint8_t regId(uint8_t kind, CheckSubject &s) { return systemRegisterId(kind, s); }
uint8_t selId(uint8_t kind, CheckSubject &s) { return systemRegisterId(kind, s); }
// Token 292 additionally warns about 0; the value is then held to 0 to 15 without an operator
// test.
uint8_t vector4(uint8_t kind, CheckSubject &s) {
  if (s.token == 292 && s.termValue == 0)
    rangeWarning(s);
  return unsignedImmediate(kind, s, 15, false);
}
uint8_t vector8(uint8_t kind, CheckSubject &s) { return unsignedImmediate(kind, s, 255); }
// The value 13 is reported for these two tokens but not rejected.
uint8_t conditionCode(uint8_t kind, CheckSubject &s) {
  if ((s.token == 233 || s.token == 254) && s.termValue == 13)
    put_message_at(50261, s.line);
  return unsignedImmediate(kind, s, 15);
}
uint8_t cacheOperation(uint8_t kind, CheckSubject &s) {
  return unsignedImmediate(kind, s, 127, false);
}
// Bits above the low 12 are reported and then cut from the slot itself: 4101 becomes 5.
uint8_t list12(uint8_t kind, CheckSubject &s) {
  if (s.hasAbsolute && static_cast<uint32_t>(*s.absolute) > 4095) {
    put_message_at(50014, s.line);
    *s.absolute &= 0xFFF;
  }
  return kind;
}

} // namespace

// The position is the binding: `check_operand_qk500` reads entry kind - 61, so an entry added or
// dropped in the middle shifts every kind behind it.
const OperandRoutine QK500OperandRoutines[68] = {
    identity, identity, identity, identity, identity, identity,        // 61-66
    kind67,   identity, reg69,    reg70,    reg71,                     // 67-71
    identity, identity, identity, identity, identity, identity, identity, // 72-78
    imm1,     imm2,     imm3,     imm4,     imm5Signed, imm5,          // 79-84
    imm6,     imm7Aligned, imm9Signed, imm9, imm10,   imm12,           // 85-90
    imm16Signed, imm16Unsigned, imm32, imm32,                          // 91-94
    disp9,    disp16,   disp17,   disp22,   disp32,                    // 95-99
    disp4Ep,  disp5Ep,  disp7Ep,  disp8Ep,  disp8Ep,  disp8Reg,        // 100-105
    disp16Reg, disp16Reg, disp16Reg, disp16Reg,                        // 106-109
    disp16RegAligned, disp16RegAligned, disp16RegAligned,              // 110-112
    disp23Reg, disp23Reg, disp32Reg, regId, selId, vector4,            // 113-118
    imm5,     vector8,  imm3,     conditionCode, cacheOperation, imm5, // 119-124
    identity, list12,   imm3,     imm4,                                // 125-128
};

// The guard also keeps the table index within 1 to 67, so it must change together with the table.
uint8_t check_operand_qk500(uint8_t kind, CheckSubject &s) {
  // Kinds 61 and 67 have bindings that are never called.
  if (kind < 62 || kind > 128 || kind == 67) {
    put_message_arg(50808, s.line, "operand kind");
    return 0;
  }
  // The use is noted before the routine runs, so a register counts as used even when its operand
  // is then rejected.
  if (s.isRegister) {
    if (!built(s) && s.registerToken == 47)
      put_message_arg(50013, s.line, "r1");
    note_register_use(s.registerToken, static_cast<int>(s.registerNumber));
  }
  return QK500OperandRoutines[kind - 61](kind, s);
}

uint8_t check_operand_base(uint8_t kind, CheckSubject &s, uint32_t widthCode) {
  if (s.isRegister)
    note_register_use(s.registerToken, static_cast<int>(s.registerNumber));
  // Only kind 25 with bit 4 or 5 set in the width code is refined; any other kind goes back
  // unchanged.
  if (kind != 25 || (widthCode & 0x30) == 0)
    return kind;
  static const uint8_t kElementKinds[8] = {0, 61, 62, 63, 64, 65, 66, 0};
  // Bits 4 to 6 choose the element kind: width code 0x20 gives index 2 and kind 62, 0x60 gives
  // kind 66, and 0x70 gives 0, which rejects the operand.
  uint8_t element = kElementKinds[(widthCode >> 4) & 0x7];
  // The message is queued, not put at once; `pass2_expand` flushes the queue after its encoding
  // walk.
  if (element == 66 && s.symbolKind <= 3)
    as_error().addPendingMessage(51203, s.line);
  return element;
}

} // namespace LibAsm
