// Checks of the operand kinds 61-128. Range and alignment problems of immediates are warnings
// and keep the operand; branch displacements and forbidden registers reject it.
#include "OperandChecks.h"

#include <string>

#include "Messages.h"
#include "Pass1.h"
#include "SymbolTable.h"

namespace LibAsm {
namespace {

const uint32_t kHighw = 913, kHighw1 = 914, kLow = 915, kLoww = 916;

bool isSectionKind(uint32_t kind) {
  kind &= 0xFFF;
  return kind >= 759 && kind <= 821;
}

// Step 1 of the common shape: false when an operator was applied to a value that is not known
// at assembly time (reported) and the check stops.
bool operatorTest(const CheckSubject &s, std::initializer_list<uint32_t> allowed) {
  if (s.hasAbsolute || s.namedOperator == 0)
    return true;
  for (uint32_t op : allowed)
    if (op == s.namedOperator)
      return true;
  put_illegal_expression(s.namedOperator, s.line);
  return false;
}

bool built(const CheckSubject &s) {
  return (s.slotFlags & 1) != 0;
}

void rangeWarning(const CheckSubject &s) {
  put_message_at(50011, s.line);
}

void unsignedRange(const CheckSubject &s, uint32_t limit) {
  if (s.hasAbsolute && static_cast<uint32_t>(*s.absolute) > limit)
    rangeWarning(s);
}
bool fitsSigned(int32_t value, int bits) {
  int32_t top = value >> (bits - 1);
  return top == 0 || top == -1;
}
void signedRange(const CheckSubject &s, int bits) {
  if (s.hasAbsolute && !fitsSigned(*s.absolute, bits))
    rangeWarning(s);
}
bool alignmentApplies(const CheckSubject &s) {
  return s.symbolKind > 3 && !isSectionKind(s.symbolKind);
}
void alignmentTest(const CheckSubject &s, uint32_t value, uint32_t n) {
  if (alignmentApplies(s) && value % n != 0)
    put_message_arg(50019, s.line, std::to_string(n).c_str());
}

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

uint8_t imm16(uint8_t kind, CheckSubject &s, bool isSigned) {
  if (!operatorTest(s, {kHighw, kHighw1, kLoww}))
    return kind;
  if (built(s) || s.namedOperator == kHighw || s.namedOperator == kHighw1 ||
      s.namedOperator == kLoww)
    return kind;
  if (isSigned)
    signedRange(s, 16);
  else
    unsignedRange(s, 0xFFFF);
  return kind;
}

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
  static const uint32_t kLimits[] = {15, 31, 127, 255, 255};
  if (!built(s))
    unsignedRange(s, kLimits[kind - 100]);
  return kind;
}

uint8_t registerRelative(uint8_t kind, CheckSubject &s) {
  if (s.termIndex == 1)
    return kind;
  if (kind <= 109) {
    if (!operatorTest(s, {kLoww}))
      return kind;
    if (kind == 107 || kind == 108)
      alignmentTest(s, s.termValue, 2);
  } else {
    uint32_t n = kind == 110 ? 4 : kind == 111 ? 8 : 16;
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
  if (s.token != 645 && s.token != 646)
    put_message_arg(50808, s.line, "disp8[reg]");
  if (s.termIndex != 0)
    return kind;
  if (!operatorTest(s, {kLow}))
    return kind;
  if (s.hasAbsolute && !built(s)) {
    signedRange(s, 8);
    if (*s.absolute % 4 != 0)
      put_message_at(50267, s.line);
  }
  return kind;
}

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

uint8_t systemRegisterId(uint8_t kind, CheckSubject &s) {
  if (s.symbolKind <= 3 || isSectionKind(s.symbolKind))
    return 0;
  if (s.termValue > 31) {
    const char *name = systemRegisterMnemonic(s.token);
    if (!name)
      put_message_arg(50808, s.line, "regID");
    put_message_arg(50018, s.line, name ? name : "");
  }
  return kind;
}

void oddRegisterWarning(const CheckSubject &s) {
  std::string odd = "r" + std::to_string(s.registerNumber);
  std::string even = "r" + std::to_string(s.registerNumber - 1);
  put_message_args(50026, s.line, odd.c_str(), even.c_str());
}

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

uint8_t check_operand_qk500(uint8_t kind, CheckSubject &s) {
  if (kind < 61 || kind > 128 || kind == 61 || kind == 67) {
    put_message_arg(50808, s.line, "operand kind");
    return 0;
  }
  if (s.isRegister) {
    if (!built(s) && s.registerToken == 47)
      put_message_arg(50013, s.line, "r1");
    note_register_use(s.registerToken, static_cast<int>(s.registerNumber));
  }
  switch (kind) {
  case 79:
    return unsignedImmediate(kind, s, 1);
  case 80:
    return unsignedImmediate(kind, s, 3);
  case 81:
    return unsignedImmediate(kind, s, 7);
  case 82:
    return unsignedImmediate(kind, s, 15);
  case 83:
    return signedImmediate(kind, s, 5);
  case 84:
    return unsignedImmediate(kind, s, 31);
  case 85:
    return unsignedImmediate(kind, s, 63);
  case 86:
    return imm7(kind, s);
  case 87:
    return signedImmediate(kind, s, 9);
  case 88:
    return unsignedImmediate(kind, s, 511);
  case 89:
    return unsignedImmediate(kind, s, 1023);
  case 90:
    return unsignedImmediate(kind, s, 4095);
  case 91:
    return imm16(kind, s, true);
  case 92:
    return imm16(kind, s, false);
  case 93:
  case 94:
    operatorTest(s, {});
    return kind;
  case 95:
  case 96:
  case 97:
  case 98:
  case 99:
    return branch(kind, s);
  case 100:
  case 101:
  case 102:
  case 103:
  case 104:
    return epRelative(kind, s);
  case 105:
    return displacement8(kind, s);
  case 106:
  case 107:
  case 108:
  case 109:
  case 110:
  case 111:
  case 112:
    return registerRelative(kind, s);
  case 113:
  case 114:
    return displacement23(kind, s);
  case 115:
    if (s.termIndex == 0 && operatorTest(s, {}))
      alignmentTest(s, s.termValue, 2);
    return kind;
  case 116:
  case 117:
    return systemRegisterId(kind, s);
  case 118:
    if (s.token == 292 && s.termValue == 0)
      rangeWarning(s);
    return unsignedImmediate(kind, s, 15, false);
  case 119:
    return unsignedImmediate(kind, s, 31);
  case 120:
    return unsignedImmediate(kind, s, 255);
  case 121:
    return unsignedImmediate(kind, s, 7);
  case 122:
    if ((s.token == 233 || s.token == 254) && s.termValue == 13)
      put_message_at(50261, s.line);
    return unsignedImmediate(kind, s, 15);
  case 123:
    return unsignedImmediate(kind, s, 127, false);
  case 124:
    return unsignedImmediate(kind, s, 31);
  case 126:
    if (s.hasAbsolute && static_cast<uint32_t>(*s.absolute) > 4095) {
      put_message_at(50014, s.line);
      *s.absolute &= 0xFFF;
    }
    return kind;
  case 127:
    return unsignedImmediate(kind, s, 7);
  case 128:
    return unsignedImmediate(kind, s, 15);
  default:
    return registerKind(kind, s);
  }
}

uint8_t check_operand_base(uint8_t kind, CheckSubject &s, uint32_t widthCode) {
  if (s.isRegister)
    note_register_use(s.registerToken, static_cast<int>(s.registerNumber));
  if (kind != 25 || (widthCode & 0x30) == 0)
    return kind;
  static const uint8_t kElementKinds[8] = {0, 61, 62, 63, 64, 65, 66, 0};
  uint8_t element = kElementKinds[(widthCode >> 4) & 0x7];
  if (element == 66 && s.symbolKind <= 3)
    as_error().addPendingMessage(51203, s.line);
  return element;
}

} // namespace LibAsm
