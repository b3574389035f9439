// Pass 2 on records built as pass 1 leaves them: encoding, expansion of immediates, the macro
// switch, branch relaxation over the location sweeps and the directives of the symbol walk.
#include <cstring>
#include <string>

#include "../../tests/SourceFixture.h"
#include "AssemblerCore.h"
#include "Expansion.h"
#include "LocationSweeps.h"
#include "Pass2.h"
#include "RecordEncoding.h"
#include "StatementRecord.h"
#include "Tokens.h"

using namespace LibAsm;

namespace {

class Pass2Records : public qkasm_test::SourceFixture {
protected:
  void SetUp() override {
    SourceFixture::SetUp();
    messages.clear();
  }

  OperandTerm reg(const char *name) { return OperandTerm::keyword(lookup(name, 0).row()); }
  OperandTerm num(int32_t v) {
    SymbolEntry *r = new_symbol_entry();
    r->attributes = Tok::Int32;
    r->valueRecord = 1;
    r->value = static_cast<uint32_t>(v);
    return OperandTerm::symbol(r);
  }
  OperandTerm ref(SymbolEntry *symbol, int32_t constant = 0, SymbolEntry *minus = nullptr) {
    ExpressionEntry e;
    e.first = symbol;
    e.value = constant;
    e.second = minus;
    return {3, exprent(e)};
  }
  SymbolEntry *label(const char *name) {
    SymbolEntry *s = lookup(name, static_cast<uint32_t>(std::strlen(name))).symbol();
    s->setKind(3);
    s->section = current_section()->section;
    return s;
  }
  struct Op {
    OperandTerm first, second;
    uint8_t cls, kind;
  };
  Op R(const char *name) { return {reg(name), {}, 1, 68}; }
  Op I(int32_t v) { return {num(v), {}, 8, 25}; }
  Op L(SymbolEntry *s, int32_t c = 0) { return {ref(s, c), {}, 8, 25}; }
  Op None() { return {{}, {}, 12, 42}; }
  Op Ind(const char *name) { return {reg(name), {}, 2, 74}; }
  Op D(int32_t v, const char *base) { return {num(v), reg(base), 9, 27}; }

  StatementRecord *add(int token, std::initializer_list<Op> ops, SymbolEntry *labelHere = nullptr) {
    StatementRecord r;
    r.token = static_cast<uint32_t>(token) | kTokenFirstRecord;
    r.line = ++line_;
    r.lineText = "\tstatement";
    r.label = labelHere;
    int i = 0;
    for (const Op &op : ops) {
      r.slots[i].first = op.first;
      r.slots[i].second = op.second;
      r.slots[i].operandClass = op.cls;
      r.slots[i].kind = op.kind;
      ++i;
    }
    r.operandCount = static_cast<uint8_t>(i);
    return intermediate_code().append(r);
  }
  void reserve(uint32_t bytes) {
    StatementRecord r;
    r.token = Tok::Ds;
    r.word0 = bytes;
    r.line = ++line_;
    intermediate_code().append(r);
  }
  void define(SymbolEntry *s) {
    StatementRecord r;
    r.label = s;
    r.line = ++line_;
    intermediate_code().append(r);
  }
  void directive(int token, uint32_t value) {
    StatementRecord r;
    r.token = static_cast<uint32_t>(token);
    r.word0 = value;
    r.line = ++line_;
    intermediate_code().append(r);
  }

  // Runs pass 2; false when it stopped the assembly.
  bool run() {
    try {
      pass2_expand();
      return true;
    } catch (const AssemblyStop &) {
      return false;
    }
  }

  // The bytes of the code records in list order.
  std::string code() {
    std::string bytes;
    for (const StatementRecord *r = intermediate_code().head(); r; r = r->next)
      bytes += encoded_bytes(*r);
    return bytes;
  }
  // Tokens of the records that make code, in order.
  std::string tokens() {
    std::string list;
    for (const StatementRecord *r = intermediate_code().head(); r; r = r->next)
      if (encoded_length(*r))
        list += std::to_string(r->token & 0xFFFF) + " ";
    return list;
  }

  // Starts a new record list in the current section.
  void restart() {
    intermediate_code().clear();
    StatementRecord r;
    r.token = Tok::NewSect;
    r.symbol = current_section();
    intermediate_code().append(r);
  }

  int line_ = 0;
};

TEST_F(Pass2Records, BasicInstructions) {
  add(69, {R("r6"), R("r7")});
  add(67, {I(5), R("r7")});
  add(109, {Ind("lp")});
  add(189, {None()});
  ASSERT_TRUE(run()) << messages;
  EXPECT_EQ(code(), "0638453a7f000000");
  EXPECT_EQ(messages, "");
  EXPECT_EQ(current_section()->size, 8u);
}

TEST_F(Pass2Records, ImmediatesExpandByTheirSize) {
  add(67, {I(100), R("r7")});
  add(67, {I(0x10000), R("r7")});
  add(67, {I(0x12345678), R("r7")});
  ASSERT_TRUE(run()) << messages;
  EXPECT_EQ(code(), "073e6400"
                    "400e0100"
                    "c139"
                    "210678563412"
                    "c139");
  EXPECT_EQ(messages, "");
  EXPECT_EQ(tokens(), "82 188 67 278 67 ");
  // The listing texts of the records the expansion made.
  std::string listing;
  for (const StatementRecord *r = intermediate_code().head(); r; r = r->next)
    if (r->expanded)
      listing += expanded_listing_text(*r) + "|";
  EXPECT_EQ(listing, "-- addi        0x64,r7,r7|-- movhi       0x1,zero,r1|-- add         r1,r7|"
                     "-- mov         0x12345678,r1|-- add         r1,r7|");
}

TEST_F(Pass2Records, MacroSwitchKeepsTheShortForm) {
  directive(Tok::NoMacro, 0);
  add(67, {I(100), R("r7")});
  ASSERT_TRUE(run()) << messages;
  EXPECT_EQ(code(), "443a");
  EXPECT_NE(messages.find("W0550011:Illegal operand (range error in immediate)."),
            std::string::npos)
      << messages;
}

struct MovCase {
  int32_t value;
  const char *dest;
  const char *tokens;
};

TEST_F(Pass2Records, MovChoosesItsForm) {
  // mov 0x1234, r5 -> movea; 0x50000 -> movhi; 0x12345 -> mov32; to r0 always mov32.
  const MovCase cases[] = {{5, "r5", "69 "},
                           {0x1234, "r5", "84 "},
                           {0x50000, "r5", "188 "},
                           {0x12345, "r5", "278 "},
                           {0x1234, "r0", "278 "}};
  for (const MovCase &c : cases) {
    restart();
    add(69, {I(c.value), R(c.dest)});
    ASSERT_TRUE(run()) << messages;
    EXPECT_EQ(tokens(), c.tokens) << c.value << ", " << c.dest;
  }
}

TEST_F(Pass2Records, LoadsWithWideDisplacements) {
  add(61, {D(0x12340, "r1"), R("r2")});
  add(61, {D(0x1234560, "r1"), R("r2")});
  ASSERT_TRUE(run()) << messages;
  EXPECT_EQ(tokens(), "281 188 61 ");
}

TEST_F(Pass2Records, AddiWithAWideImmediate) {
  add(82, {I(0x12345678), R("r2"), R("r3")});
  add(82, {I(0x12345678), R("r3"), R("r3")});
  ASSERT_TRUE(run()) << messages;
  // mov32 into r3 and add r2, r3; with the destination the source: mov32 into r1, add r1, r3.
  EXPECT_EQ(code(), "230678563412"
                    "c219"
                    "210678563412"
                    "c119");
}

TEST_F(Pass2Records, BranchJustInsideAndOutsideTheShortRange) {
  struct Case {
    uint32_t gap;
    const char *tokens;
    uint32_t labelAddress;
  };
  // Sweep 2 measures to the label's upper bound, which still counts the 4 bytes by which the
  // branch itself could grow: the 9-bit form is chosen up to 250 bytes ahead.
  const Case cases[] = {{248, "523 ", 250},
                        {250, "503 ", 254},
                        {0xFFF0, "503 ", 0xFFF4},
                        {0x10000, "531 158 ", 0x10006}};
  for (const Case &c : cases) {
    restart();
    SymbolEntry *target = label(("T" + std::to_string(c.gap)).c_str());
    add(91, {L(target)}); // bz target
    reserve(c.gap);
    define(target);
    add(189, {None()});
    ASSERT_TRUE(run()) << messages;
    EXPECT_EQ(tokens(), std::string(c.tokens) + "189 ") << "gap " << c.gap;
    EXPECT_EQ(target->value, c.labelAddress) << "gap " << c.gap;
  }
}

TEST_F(Pass2Records, ChainOfDependentBranchesConverges) {
  // Each branch jumps over the next one; shrinking one brings the others into range.
  const int n = 40;
  std::vector<SymbolEntry *> targets;
  for (int i = 0; i < n; ++i)
    targets.push_back(label(("C" + std::to_string(i)).c_str()));
  for (int i = 0; i < n; ++i) {
    add(91, {L(targets[i])});
    reserve(200);
  }
  for (int i = n - 1; i >= 0; --i)
    define(targets[i]);
  add(189, {None()});
  ASSERT_TRUE(run()) << messages;
  // Sizes are fixed, and each label lies where the final forms put it.
  uint32_t location = 0;
  for (const StatementRecord *r = intermediate_code().head(); r; r = r->next) {
    if ((r->token & 0xFFFF) == Tok::Ds)
      location += r->word0;
    else if (encoded_length(*r)) {
      EXPECT_EQ(uint32_t(r->location), location);
      location += encoded_length(*r);
    }
  }
  for (SymbolEntry *t : targets)
    EXPECT_EQ(t->value, targets[0]->value);
  EXPECT_EQ(current_section()->size, location);
  // Every branch reaches its target with the form it got.
  for (const StatementRecord *r = intermediate_code().head(); r; r = r->next) {
    int token = static_cast<int>(r->token & 0xFFFF);
    if (token == 523)
      EXPECT_LE(targets[0]->value - r->location, 254u);
  }
}

TEST_F(Pass2Records, BackwardBranchUsesTheShortForm) {
  SymbolEntry *top = label("Top");
  define(top);
  add(189, {None()});
  add(91, {L(top)});
  ASSERT_TRUE(run()) << messages;
  EXPECT_EQ(tokens(), "189 523 ");
}

// A long program with forward branches over every tenth statement goes through the sweeps
// (how the time grows with the size is measured by the benchmarks, not here).
TEST_F(Pass2Records, LongProgramsWithForwardBranchesAssemble) {
  const int n = 100000;
  SymbolEntry *end = label(("E" + std::to_string(n)).c_str());
  for (int i = 0; i < n; ++i) {
    if (i % 10 == 0)
      add(91, {L(end)});
    else
      add(67, {I(i % 200), R("r7")});
  }
  define(end);
  EXPECT_TRUE(run()) << messages;
  EXPECT_EQ(messages, "");
}

TEST_F(Pass2Records, PushAndPopThroughTheStack) {
  add(115, {R("r6")}); // push: add -4, sp; st.w r6, 0[sp]
  add(116, {R("r7")}); // pop: ld.w 0[sp], r7; add 4, sp
  ASSERT_TRUE(run()) << messages;
  EXPECT_EQ(tokens(), "67 66 61 67 ");
  EXPECT_EQ(code(), "5c1a"
                    "63370100"
                    "233f0100"
                    "441a");
  EXPECT_EQ(messages, "");
}

TEST_F(Pass2Records, OffsetBackwardsIsReported) {
  reserve(0x20);
  directive(Tok::Offset, 0x10);
  EXPECT_FALSE(run());
  EXPECT_NE(messages.find("E0550250:Illegal syntax 0x10."), std::string::npos) << messages;
}

TEST_F(Pass2Records, OddBranchDisplacementIsAnError) {
  add(523, {I(3)});
  EXPECT_FALSE(run());
  EXPECT_NE(messages.find("E0550226:Illegal operand (must be even displacement)."),
            std::string::npos)
      << messages;
}

TEST_F(Pass2Records, UnmatchedOperandsAreReported) {
  add(67, {Ind("r6"), R("r7")});
  EXPECT_FALSE(run());
  EXPECT_NE(messages.find("E0551401:Illegal operand \"[reg],reg\"."), std::string::npos)
      << messages;
}

TEST_F(Pass2Records, RegisterOneWarnsInTheLastSweepOnly) {
  add(69, {R("r1"), R("r6")});
  ASSERT_TRUE(run());
  size_t first = messages.find("W0550013:r1 used as register.");
  ASSERT_NE(first, std::string::npos) << messages;
  EXPECT_EQ(messages.find("W0550013", first + 1), std::string::npos) << messages;
}

TEST_F(Pass2Records, DataElements) {
  add(Tok::Db, {I(0x1FF)});
  add(Tok::Db2, {I(0x1234)});
  add(Tok::Db4, {I(0x12345678)});
  add(Tok::Dshw, {I(0x1FFFE)});
  ASSERT_TRUE(run()) << messages;
  EXPECT_EQ(code(), "ff"
                    "3412"
                    "78563412"
                    "ffff");
}

TEST_F(Pass2Records, RelocationTracePrintsItsBlock) {
  assembly_settings().relocationTrace = true;
  SymbolEntry *target = label("Far");
  add(159, {L(target, 4), R("lp")});
  define(target);
  testing::internal::CaptureStdout();
  bool ok = run();
  std::string out = testing::internal::GetCapturedStdout();
  assembly_settings().relocationTrace = false;
  ASSERT_TRUE(ok) << messages;
  EXPECT_NE(out.find("[DebugPrint:RelocationSymbolList] ----"), std::string::npos) << out;
  EXPECT_NE(out.find("OP1-Symbol     Value     OP2-Symbol     Value"), std::string::npos);
  EXPECT_NE(
      out.find(" [Line(   1)]  1:       Far +       4 2:       ---       ---     1\tstatement"),
      std::string::npos)
      << out;
}

} // namespace
