/*
 * Computes the value and the field description for one relocation entry, leaving the value on the
 * stack. calcRelocation sends field types to calcField and operator types to the stack operations
 * of the base classes. A field type either starts from S + A or finishes the value that earlier
 * operator entries built up, so those entries have to run first and on the same stack. Range and
 * alignment failures are reported and the computation goes on; an unknown type is what makes the
 * result 0.
 */
#include "OB/OBVodSolveVT.h"

#include "CM/CMMessage.h"

namespace {

// The type is signed so that the row with -1 can end the table; the lookup stops there before
// comparing, so 0xFFFFFFFF matches nothing.
struct TypeName {
  int32_t type;
  const char *name;
};

const TypeName typeNames[] = {
    {0, "R_VT_NONE"},           {1, "R_VT_DIR32"},          {2, "R_VT_DIR24S"},
    {3, "R_VT_DIR16"},          {4, "R_VT_DIR16U"},         {5, "R_VT_DIR16S"},
    {6, "R_VT_DIR8"},           {7, "R_VT_DIR8U"},          {8, "R_VT_DIR8S"},
    {9, "R_VT_DIR24S_PCREL"},   {10, "R_VT_DIR16S_PCREL"},  {11, "R_VT_DIR8S_PCREL"},
    {12, "R_VT_DIR16UL"},       {13, "R_VT_DIR16UW"},       {14, "R_VT_DIR8UL"},
    {15, "R_VT_DIR8UW"},        {16, "R_VT_DIR32_REV"},     {17, "R_VT_DIR16_REV"},
    {18, "R_VT_DIR3U_PCREL"},   {19, "R_VT_DIR24U"},        {65, "R_VT_ABS32"},
    {66, "R_VT_ABS24S"},        {67, "R_VT_ABS16"},         {68, "R_VT_ABS16U"},
    {69, "R_VT_ABS16S"},        {70, "R_VT_ABS8"},          {71, "R_VT_ABS8U"},
    {72, "R_VT_ABS8S"},         {73, "R_VT_ABS24S_PCREL"},  {74, "R_VT_ABS16S_PCREL"},
    {75, "R_VT_ABS8S_PCREL"},   {76, "R_VT_ABS16UL"},       {77, "R_VT_ABS16UW"},
    {78, "R_VT_ABS8UL"},        {79, "R_VT_ABS8UW"},        {80, "R_VT_ABS32_REV"},
    {81, "R_VT_ABS16_REV"},     {82, "R_VT_ABS3U_PCREL"},   {83, "R_VT_ABS24U"},
    {128, "R_VT_SYM"},          {129, "R_VT_OPneg"},        {130, "R_VT_OPadd"},
    {131, "R_VT_OPsub"},        {132, "R_VT_OPmul"},        {133, "R_VT_OPdiv"},
    {134, "R_VT_OPshla"},       {135, "R_VT_OPshra"},       {136, "R_VT_OPsctsize"},
    {141, "R_VT_OPscttop"},     {144, "R_VT_OPand"},        {145, "R_VT_OPor"},
    {146, "R_VT_OPxor"},        {147, "R_VT_OPnot"},        {148, "R_VT_OPmod"},
    {-1, ""},
};

} // namespace

const char *obRelocationTypeNameVT(uint32_t type) {
  for (const TypeName *t = typeNames; t->type >= 0; ++t)
    if (static_cast<uint32_t>(t->type) == type)
      return t->name;
  return "";
}

void OBVodSolveVT::editPcBase(uint32_t k) {
  editLocationCounter();
  // With k 0 the base is one below the place, with k 1 it is the place itself. Place 0x100, k 0
  // and target 0x110 give a displacement of 0x11.
  vi_pcBase = vi_place + k - 1;
}

void OBVodSolveVT::pushSymbolPlusAddend() {
  // Has to come first: it fetches the vi_symbolValue that is pushed next.
  editSymbolValue();
  push(vi_symbolValue);
  push(vi_addend);
  add();
}

// The target must already be on the stack, since the base is pushed above it and then subtracted
// from it.
void OBVodSolveVT::toDisplacement(uint32_t k) {
  editPcBase(k);
  push(static_cast<int32_t>(vi_pcBase));
  subtract();
}

void OBVodSolveVT::setField(uint32_t size, uint32_t width) {
  ve_size = size;
  ve_width = width;
}

// The maximum applies to the value before division: scale 4 with 0x3FFFF leaves a quotient of at
// most 0xFFFF. A misaligned value such as 0x102 is reported and still divided, giving 0x40.
void OBVodSolveVT::scaled(uint32_t scale, uint32_t maximum) {
  if (top() % static_cast<int32_t>(scale) != 0)
    putMessage(2332);
  checkUnsignedRange(maximum);
  push(static_cast<int32_t>(scale));
  divide();
}

// A size of 2 turns 0x1234 into 0x3412 and drops the upper half; any other size is handled as 4,
// turning 0x12345678 into 0x78563412.
void OBVodSolveVT::reverseBytes(uint32_t size) {
  uint32_t x = static_cast<uint32_t>(pop());
  if (size == 2)
    push(static_cast<int32_t>(((x >> 8) & 0xFF) | ((x << 8) & 0xFF00)));
  else
    push(static_cast<int32_t>((x << 24) | ((x << 8) & 0xFF0000) | ((x >> 8) & 0xFF00) |
                              ((x >> 24) & 0xFF)));
}

// The field types; DIR types (1-19) take S + A, ABS types (65-83) the stack's value.
int OBVodSolveVT::calcField(uint8_t type) {
  // Folds each ABS type onto the DIR type with the same field, so one switch serves both: 73
  // becomes 9. The caller lets through only 1-19 and 65-83.
  uint8_t kind = type >= 65 ? static_cast<uint8_t>(type - 64) : type;
  if (type < 65)
    pushSymbolPlusAddend();
  switch (kind) {
  case 1: // DIR32
    setField(4, 32);
    break;
  case 2: // DIR24S
    checkSignedRange(-0x800000, 0x7FFFFF);
    setField(3, 24);
    break;
  case 3: // DIR16
    // Accepts a value that fits 16 bits either as signed or as unsigned, so both -1 and 0xFFFF
    // pass.
    checkSignedRange(-0x8000, 0xFFFF);
    setField(2, 16);
    break;
  case 4: // DIR16U
    checkUnsignedRange(0xFFFF);
    setField(2, 16);
    break;
  case 5: // DIR16S
    checkSignedRange(-0x8000, 0x7FFF);
    setField(2, 16);
    break;
  case 6: // DIR8
    checkSignedRange(-128, 255);
    setField(1, 8);
    break;
  case 7: // DIR8U
    checkUnsignedRange(0xFF);
    setField(1, 8);
    break;
  case 8: // DIR8S
    checkSignedRange(-128, 127);
    setField(1, 8);
    break;
  case 9: // DIR24S_PCREL
    toDisplacement(0);
    checkSignedRange(-0x800000, 0x7FFFFF);
    setField(3, 24);
    break;
  case 10: // DIR16S_PCREL
    toDisplacement(0);
    checkSignedRange(-0x8000, 0x7FFF);
    setField(2, 16);
    break;
  case 11: // DIR8S_PCREL
    toDisplacement(0);
    checkSignedRange(-128, 127);
    setField(1, 8);
    break;
  case 12: // DIR16UL
    scaled(4, 0x3FFFF);
    setField(2, 16);
    break;
  case 13: // DIR16UW
    scaled(2, 0x1FFFF);
    setField(2, 16);
    break;
  case 14: // DIR8UL
    scaled(4, 0x3FF);
    setField(1, 8);
    break;
  case 15: // DIR8UW
    scaled(2, 0x1FF);
    setField(1, 8);
    break;
  case 16: // DIR32_REV
    reverseBytes(4);
    setField(4, 32);
    break;
  case 17: // DIR16_REV
    // Must precede the swap, which discards the upper bits and reorders the rest.
    checkSignedRange(-0x8000, 0xFFFF);
    reverseBytes(2);
    setField(2, 16);
    break;
  case 18: // DIR3U_PCREL
    toDisplacement(1);
    // Accepts distances 3 to 10: a smaller one wraps to a huge unsigned number and is reported
    // too. The field gets the low three bits, so 3 stays 3, 8 becomes 0 and 10 becomes 2.
    if (static_cast<uint32_t>(top()) - 3 > 7)
      putMessage(2330);
    push(7);
    bitAnd();
    setField(1, 3);
    break;
  case 19: // DIR24U
    checkUnsignedRange(0xFFFFFF);
    setField(3, 24);
    break;
  }
  return 1;
}

int OBVodSolveVT::calcRelocation() {
  uint8_t type = vi_type;
  if (type == 0)
    return 1;
  // Numbers between the two ranges, such as 20, match no case below either and end in message
  // 3112.
  if ((type >= 1 && type <= 19) || (type >= 65 && type <= 83))
    return calcField(type);
  switch (type) {
  case 128:
    return opSym();
  case 129:
    return opNeg();
  case 130:
    return opAdd();
  case 131:
    return opSub();
  case 132:
    return opMul();
  case 133:
    return opDiv();
  case 134:
    return shiftLeft();
  case 135:
    return shiftRight();
  case 136:
    return opSctsize();
  case 141:
    return opScttop();
  case 144:
    return opAnd();
  case 145:
    return opOr();
  case 146:
    return opXor();
  case 147:
    return opNot();
  case 148:
    return opMod();
  }
  editModuleName();
  CMMessage::putMessage(3112, vi_moduleName);
  return 0;
}
