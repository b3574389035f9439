// The value checks of the operand kinds: ranges, alignment, base and system registers, the
// register rules, and the operands built by expansion steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Messages.h"
#include "OperandChecks.h"
#include "StartupTables.h"

using namespace LibAsm;

namespace {

class OperandChecks : public ::testing::Test {
protected:
  void SetUp() override {
    as_error().errorCount = 0;
    previous_ = error_stream().setCopyBuffer(&printed);
  }
  void TearDown() override { error_stream().setCopyBuffer(previous_); }
  std::string printed;

private:
  std::string *previous_ = nullptr;
};

struct ValueCase {
  const char *what;
  uint8_t kind;
  uint16_t token;
  int32_t value;
  bool known;
  uint32_t namedOperator;
  uint8_t flags;
  uint8_t result;
  const char *message; // "" for none
  int32_t valueAfter;
};

const ValueCase valueCases[] = {
    {"imm5 signed -16", 83, 67, -16, true, 0, 0, 83, "", -16},
    {"imm5 signed -17", 83, 67, -17, true, 0, 0, 83,
     "W0550011:Illegal operand (range error in immediate).", -17},
    {"imm5 unsigned -1", 84, 185, -1, true, 0, 0, 84, "W0550011", -1},
    {"imm5 unsigned built -1", 84, 185, -1, true, 0, 1, 84, "", -1},
    {"imm16 loww on a symbol", 91, 82, 0, false, 916, 0, 91, "", 0},
    {"imm16 high on a symbol", 91, 82, 0, false, 912, 0, 91, "E0550203:Illegal expression (high).",
     0},
    {"imm16 out of range", 91, 82, 0x8000, true, 0, 0, 91, "W0550011", 0x8000},
    {"imm16 unsigned 0xFFFF", 92, 86, 0xFFFF, true, 0, 0, 92, "", 0xFFFF},
    {"disp9 odd", 95, 523, 3, true, 0, 0, 0,
     "E0550226:Illegal operand (must be even displacement).", 3},
    {"disp17 0x20000", 97, 503, 0x20000, true, 0, 0, 0,
     "E0550230:Illegal operand (range error in displacement).", 0x20000},
    {"disp17 -0x10000", 97, 503, -0x10000, true, 0, 0, 97, "", -0x10000},
    {"disp22 unknown", 98, 158, 0, false, 0, 0, 98, "", 0},
    {"disp22 with an operator", 98, 158, 0, false, 913, 0, 0,
     "E0550203:Illegal expression (highw).", 0},
    {"imm7 0x83 cut and aligned", 86, 126, 0x83, true, 0, 0, 86, "W0550011", 0},
    {"imm7 unknown", 86, 126, 0, false, 0, 0, 86, "E0551203:Relocatable symbol is not allowed.", 0},
    {"list12 0x1001", 126, 126, 0x1001, true, 0, 0, 126, "W0550014:Illegal list value, ignored.",
     1},
    {"vector4 fetrap 0", 118, 292, 0, true, 0, 0, 118, "W0550011", 0},
    {"cccc adf 13", 122, 233, 13, true, 0, 0, 122, "E0550261:Illegal condition code.", 13},
    {"disp16 multiple of 4", 110, 645, 6, true, 0, 0, 110,
     "W0550019:Illegal operand (immediate must be multiple of 4).", 6},
    {"disp8[reg] not a multiple of 4", 105, 645, 6, true, 0, 0, 105, "E0550267", 6},
    {"disp23 ld.dw with loww of a symbol", 113, 287, 0, false, 916, 0, 113,
     "E0550203:Illegal expression (loww).", 0},
    {"disp23 out of range", 114, 280, 0x400000, true, 0, 0, 114, "W0550011", 0x400000},
};

TEST_F(OperandChecks, ValueKinds) {
  for (const ValueCase &c : valueCases) {
    printed.clear();
    int32_t value = c.value;
    CheckSubject s;
    s.token = c.token;
    s.hasAbsolute = c.known;
    s.absolute = c.known ? &value : nullptr;
    s.termValue = static_cast<uint32_t>(c.value);
    s.symbolKind = c.known ? 11 : 3;
    s.namedOperator = c.namedOperator;
    s.slotFlags = c.flags;
    EXPECT_EQ(check_operand_qk500(c.kind, s), c.result) << c.what;
    if (*c.message)
      EXPECT_NE(printed.find(c.message), std::string::npos) << c.what << ": " << printed;
    else
      EXPECT_EQ(printed, "") << c.what;
    EXPECT_EQ(value, c.valueAfter) << c.what;
  }
}

TEST_F(OperandChecks, ImmediateSevenReportsRangeThenAlignment) {
  int32_t value = 0x83;
  CheckSubject s;
  s.hasAbsolute = true;
  s.absolute = &value;
  check_operand_qk500(86, s);
  size_t range = printed.find("W0550011"), align = printed.find("W0550019");
  ASSERT_NE(range, std::string::npos);
  ASSERT_NE(align, std::string::npos);
  EXPECT_LT(range, align);
}

TEST_F(OperandChecks, BaseAndSystemRegisters) {
  CheckSubject s;
  s.termIndex = 1;
  s.isRegister = true;
  s.registerToken = 49;
  s.registerNumber = 29;
  EXPECT_EQ(check_operand_qk500(102, s), 102);
  EXPECT_NE(printed.find("W0550017:Base register is ep(r30) only."), std::string::npos);

  printed.clear();
  CheckSubject id;
  id.token = 190;
  id.termValue = 32;
  EXPECT_EQ(check_operand_qk500(116, id), 116);
  EXPECT_NE(printed.find("W0550018:Illegal regID for ldsr."), std::string::npos);
  printed.clear();
  id.termValue = 31;
  EXPECT_EQ(check_operand_qk500(117, id), 117);
  EXPECT_EQ(printed, "");
  // A label as a system-register number is refused without a message.
  id.symbolKind = 3;
  EXPECT_EQ(check_operand_qk500(116, id), 0);
  EXPECT_EQ(printed, "");
}

TEST_F(OperandChecks, RegisterRules) {
  CheckSubject s;
  s.isRegister = true;
  s.registerToken = 46;
  s.registerNumber = 0;
  s.token = 67;
  EXPECT_EQ(check_operand_qk500(69, s), 0);
  EXPECT_NE(printed.find("E0550239"), std::string::npos);
  printed.clear();
  EXPECT_EQ(check_operand_qk500(70, s), 0);
  EXPECT_NE(printed.find("E0550240"), std::string::npos);
  printed.clear();
  s.token = 127; // prepare reports a syntax error instead
  EXPECT_EQ(check_operand_qk500(70, s), 0);
  EXPECT_NE(printed.find("E0551200:Syntax error."), std::string::npos);
  printed.clear();
  s.registerNumber = 7;
  s.registerToken = 49;
  EXPECT_EQ(check_operand_qk500(71, s), 71);
  EXPECT_NE(
      printed.find(
          "W0550026:Illegal register number, aligned odd register(r7) to be even register(r6)."),
      std::string::npos);
}

TEST_F(OperandChecks, RegisterOneWarnsUnlessBuilt) {
  CheckSubject s;
  s.isRegister = true;
  s.registerToken = 47;
  s.registerNumber = 1;
  EXPECT_EQ(check_operand_qk500(68, s), 68);
  EXPECT_NE(printed.find("W0550013:r1 used as register."), std::string::npos);
  printed.clear();
  s.slotFlags = 1;
  check_operand_qk500(68, s);
  EXPECT_EQ(printed, "");
}

TEST_F(OperandChecks, DataWidthRule) {
  CheckSubject s;
  EXPECT_EQ(check_operand_base(25, s, 16), 61);
  EXPECT_EQ(check_operand_base(25, s, 32), 62);
  EXPECT_EQ(check_operand_base(25, s, 48), 63);
  EXPECT_EQ(check_operand_base(25, s, 80), 65);
  EXPECT_EQ(check_operand_base(25, s, 96), 66);
  EXPECT_EQ(check_operand_base(25, s, 0), 25);
  EXPECT_EQ(check_operand_base(27, s, 80), 27);
}

// Kinds of one range rule share a routine, the others have their own; the dispatcher takes
// 62-66 and 68-128 only.
TEST_F(OperandChecks, BindingTableSharesRoutinesByRuleAndTheDispatcherRefusesKind67) {
  auto routine = [](int kind) { return QK500OperandRoutines[kind - 61]; };
  const std::vector<std::vector<int>> shared = {
      {61, 62, 63, 64, 65, 66, 68, 72, 73, 74, 75, 76, 77, 78, 125},
      {81, 121, 127}, {82, 128}, {84, 119, 124}, {93, 94}, {103, 104},
      {106, 107, 108, 109}, {110, 111, 112}, {113, 114}};
  std::vector<OperandRoutine> rows;
  for (const std::vector<int> &row : shared) {
    for (int kind : row)
      EXPECT_EQ(routine(kind), routine(row[0])) << kind;
    rows.push_back(routine(row[0]));
  }
  for (int kind : {67, 69, 70, 71, 79, 80, 83, 85, 86, 87, 88, 89, 90, 91, 92, 95, 96, 97, 98,
                   99, 100, 101, 102, 105, 115, 116, 117, 118, 120, 122, 123, 126})
    rows.push_back(routine(kind));
  for (size_t i = 0; i < rows.size(); ++i)
    for (size_t j = i + 1; j < rows.size(); ++j)
      EXPECT_NE(rows[i], rows[j]) << i << " " << j;

  CheckSubject s;
  s.line = 0;
  for (uint8_t kind : {61, 67, 60, 129}) {
    printed.clear();
    try {
      EXPECT_EQ(check_operand_qk500(kind, s), 0) << int(kind);
    } catch (...) {
    }
    EXPECT_NE(printed.find("C0550808:Internal error()."), std::string::npos) << int(kind);
  }
}

TEST(OperandKindNames, Sample) {
  EXPECT_STREQ(QK500OperandKindNames[0], " ");
  EXPECT_STREQ(QK500OperandKindNames[42], "No Operand");
  EXPECT_STREQ(QK500OperandKindNames[83], "imm5");
  EXPECT_STREQ(QK500OperandKindNames[95], "disp9");
  EXPECT_STREQ(QK500OperandKindNames[105], "disp8[reg]");
  EXPECT_STREQ(QK500OperandKindNames[126], "list12");
  EXPECT_STREQ(QK500OperandKindNames[129], "-");
}

} // namespace
