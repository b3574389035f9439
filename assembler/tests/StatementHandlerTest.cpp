// The statement handlers of pass 1: operands into slots, data elements, register lists,
// conditional assembly and the record rewriting, seen through the record dump.
#include "SourceFixture.h"

#include <string>
#include <typeinfo>
#include <vector>

#include "AssemblerCore.h"
#include "Mnemonic.h"
#include "RecordDump.h"
#include "StatementRecord.h"
#include "Tokens.h"

using namespace LibAsm;
using qkasm_test::SourceFixture;

namespace {

// Runs pass 1 in this process and turns the records it leaves into text, so a test can compare
// whole statements with strings. The fixture base supplies the symbol table, lexer, options and
// collected messages.
class Handlers : public SourceFixture {
protected:
  // SetUp then neither defines the predefined sections nor opens the default one before pass1
  // starts.
  bool predefineSections() const override { return false; }

  // Runs pass 1 over `text`; the dump of the instruction and data records of source lines.
  std::string run(const std::string &text) {
    // Unlike load() of the base class, this adds no line end, so every source text brings its own.
    source_reader().loadText(text);
    token_container().clear();
    // Starting at 0 gives the first line of the text number 1 in the records; load() starts at 1
    // because it makes its text the current line at once.
    source_line_number() = 0;
    // SetUp and TearDown leave these two alone. Without them, macro state and local names could
    // carry over from the case before, while the expected texts count generated names from
    // .LL00000000 again.
    reset_macro_state();
    reset_local_label_names();
    try {
      pass1();
    } catch (const AssemblyStop &) {
      // A fatal message ends pass 1 by this exception. The records made before it stay in the list
      // and are still dumped below.
      stopped = true;
    }
    std::string dump;
    for (StatementRecord *r = intermediate_code().head(); r; r = r->next) {
      uint16_t code = r->code();
      // Keeps records that belong to a source line and hold an instruction or a data element.
      // Section, label and skipped-line records are passed over, which is why the expected dumps
      // have gaps in their line numbers.
      if (r->line > 0 && ((code >= 59 && code <= 672) || (code >= Tok::Db && code <= Tok::DoubleDir)))
        dump += dump_record(*r) + "\n";
    }
    return dump;
  }
};

// In a dump line such as "1 67 1020 8/25:#5 1/68:r2" the fields are the source line, the code, the
// flags in hexadecimal and then one item per operand slot: two numbers, a colon and the operand's
// text. Numbers behind # are hexadecimal, so 16 appears as #10. When a statement makes several
// records, the last has 1000 in its flags and those before it have A000.
struct Case {
  std::string source;
  std::string dump;     // the records of the source lines
  std::string messages; // printed messages
};

} // namespace

namespace {

// Runs tables of cases, each from a newly set up fixture.
class HandlerCases : public Handlers {
protected:
  void check(const std::vector<Case> &cases) {
    for (const Case &c : cases) {
      // The test framework has already called SetUp once and will call TearDown once more at the
      // end, so this order keeps the calls paired. It gives each case a new symbol table and
      // context. The options_ member is not reset, so a value set before check() holds for all its
      // cases and for later calls in the same test.
      TearDown();
      SetUp();
      // The error stream appends to this member, which outlives the case; without the clear, a
      // case would also show the messages of those before it.
      messages.clear();
      std::string dump = run(c.source);
      EXPECT_EQ(dump, c.dump) << c.source;
      EXPECT_EQ(messages, c.messages) << c.source;
    }
  }
};

// Flags 1000: first record of a statement; 20, 10, 2, 4: the prefixes plain, #, $, %.
TEST_F(HandlerCases, OperandKinds) {
  // A base register with +, -, ! or % behind the bracket stays one operand, told apart by its
  // second number, 75 to 78. A displacement and its base also share one slot, as in "#4,r1". An
  // operator such as highw is kept as a number behind @, and nop still has one slot, with empty
  // text.
  check({
      {"\tmov r1, r2\n", "1 69 1000 1/68:r1 1/68:r2\n", ""},
      {"\tmov vr3, wr1\n", "1 69 1000 1/72:vr3 1/73:wr1\n", ""},
      {"\tadd 5, r2\n", "1 67 1020 8/25:#5 1/68:r2\n", ""},
      {"\tld.b [r1]+, r2\n\tld.b [r1]-, r2\n",
       "1 59 1000 2/75:r1 1/68:r2\n2 59 1000 2/76:r1 1/68:r2\n", ""},
      {"\tst.b r1, [r2]!\n\tst.b r1, [r2]%\n",
       "1 64 1000 1/68:r1 2/77:r2\n2 64 1000 1/68:r1 2/78:r2\n", ""},
      {"\tld.b 4[r1], r2\n", "1 59 1020 9/27:#4,r1 1/68:r2\n", ""},
      {"\tnop\n", "1 189 1000 12/42:\n", ""},
      {"\tmovhi highw(x), r0, r1\n", "1 188 1020 8/25:x@913 1/68:r0 1/68:r1\n", ""},
  });
}

TEST_F(HandlerCases, OperandErrors) {
  check({
      {"\tmov r6, r7, r8, r9, r10\n", "", "E0551233:Too many operands.\n"},
      {"\tld.w [r6, r7\n", "", "E0551234:Closing bracket is missing.\n"},
      {"\tld.w [5], r7\n", "", "E0551200:Syntax error.\n"},
      {"\tmov .db, r1\n", "", "E0550245:.db is reserved word.\n"},
      {"\tmov \"x\", r1\n", "", "E0551205:Illegal string.\n"},
      {"\tmov , r1\n", "", "E0551200:Syntax error.\n"},
      {"\tmov r1 r2\n", "", "E0550249:Illegal syntax.\n"},
      // The target's lexer reads ".5" as a name: no bit reference follows a bracket.
      {"\tclr1 3, [r1].5\n", "", "E0550249:Illegal syntax.\n"},
      {"\tmov r1, r2\n\tadd [r1\n\tmov r3, r4\n",
       "1 69 1000 1/68:r1 1/68:r2\n3 69 1000 1/68:r3 1/68:r4\n",
       "E0551234:Closing bracket is missing.\n"},
  });
}

// One record per element; the records before the last carry bits 31 and 29. (With the
// inter-module tables asked for, `.db` numbers stay elements of their own too.)
TEST_F(HandlerCases, DataElements) {
  options_.goptimize = 1;
  // Values are kept as written, not cut to the element's width: .dshw keeps 1FFFE. A .float value
  // is held as the bits of a double, so 1.5 is 3FF8000000000000. An empty element discards the
  // whole statement, including the good element in front of it.
  check({
      {"\t.data\n\t.db 1, \"ab\", 2\n",
       "2 847 A020 8/25:#1\n2 847 A020 12/42:\"ab\"\n2 847 1020 8/25:#2\n", ""},
      {"\t.data\n\t.dw 1,2,3,4,5,6\n",
       "2 849 A020 8/25:#1\n2 849 A020 8/25:#2\n2 849 A020 8/25:#3\n"
       "2 849 A020 8/25:#4\n2 849 A020 8/25:#5\n2 849 1020 8/25:#6\n",
       ""},
      {"\t.data\n\t.dshw 0x1FFFE\n\t.db8 0x123456789\n\t.float 1.5\n\t.double 2.5\n",
       "2 850 1020 8/25:#1FFFE\n3 854 1020 8/25:#123456789\n4 851 1020 8/25:#3FF8000000000000\n"
       "5 855 1020 8/25:#4004000000000000\n",
       ""},
      {"\t.data\n\t.db4_resolve L2 - L1\nL1:\nL2:\n", "2 852 1020 8/25:L2-L1\n", ""},
      {"\t.data\n\t.dw \"ab\"\n", "", "E0551205:Illegal string.\n"},
      {"\t.data\n\t.db 1,,2\n", "", "E0551200:Syntax error.\n"},
  });
  // The first element record counts the statement's elements.
  options_.goptimize = 1;
  run("\t.data\nd:\t.db 1, 2, 3\n");
  StatementRecord *first = nullptr, *before = nullptr;
  // Stops at the first .db record, which leaves `before` on the record directly in front of it,
  // the one that holds the label d.
  for (StatementRecord *r = intermediate_code().head(); r && !first; r = r->next) {
    if (r->code() == Tok::Db)
      first = r;
    else
      before = r;
  }
  ASSERT_NE(first, nullptr);
  // Three elements were written, so the count is 3; the elements' own values are in the slots.
  EXPECT_EQ(uint32_t(first->word0), 3u);
  ASSERT_NE(before, nullptr);
  EXPECT_STREQ(before->label->name, "d");
  EXPECT_NE(before->lineText, nullptr); // the label's record keeps the line text
  EXPECT_EQ(first->next->lineText, nullptr);
}

// Without a listing or the tables that show elements one by one, the plain numbers of a
// `.db` statement are one record of bytes; any other element stands between two such records.
TEST_F(HandlerCases, ConstantElementsOfDataStatementsAreBytesOfOneRecord) {
  // The options have their defaults here, as each test gets a fixture object of its own. Numbers
  // are cut to the element's width and stored low byte first: 0x141 becomes 41, -1 becomes FF and
  // 0x0302 becomes 02 03. Neighbouring statements without a label join the same record, which
  // keeps the line and code of the first. A label, a symbol, a string or an operator such as
  // high() ends the run of bytes.
  check({
      {"\t.data\n\t.db 1, 2, 0x141, -1\n", "2 847 1020 12/42:\"\x1\x2\x41\xFF\"\n", ""},
      {"\t.data\nL:\t.db 1, L, 2, 3, \"ab\", 4\n",
       "2 847 A020 12/42:\"\x1\"\n2 847 A020 8/25:L\n2 847 A020 12/42:\"\x2\x3\"\n"
       "2 847 A020 12/42:\"ab\"\n2 847 1020 12/42:\"\x4\"\n",
       ""},
      {"\t.data\n\t.db 1, high(5), 2\n",
       "2 847 A020 12/42:\"\x1\"\n2 847 A020 8/25:#0@912\n2 847 1020 12/42:\"\x2\"\n", ""},
      {"\t.data\n\t.dw 0x04030201, 0x08070605\n", "2 847 1020 12/42:\"\x1\x2\x3\x4\x5\x6\x7\x8\"\n",
       ""},
      {"\t.data\n\t.db 1\n\t.dhw 0x0302\n\t.dw 0x07060504\n",
       "2 847 1020 12/42:\"\x1\x2\x3\x4\x5\x6\x7\"\n", ""},
      {"\t.data\n\t.db 1\nL:\t.db 2\n\t.dw L\n\t.db 3\n",
       "2 847 1020 12/42:\"\x1\"\n3 847 1020 12/42:\"\x2\"\n4 849 1020 8/25:L\n"
       "5 847 1020 12/42:\"\x3\"\n",
       ""},
      {"\t.data\n\t.db 1, , 2\n", "", "E0551200:Syntax error.\n"},
  });
}

TEST_F(HandlerCases, RegisterLists) {
  // pushm makes its records from the last register to the first, popm in the written order.
  // prepare and dispose gather the list into one mask: r20 is 40, r21 is 20 and lp is 1, together
  // 61. A repeated register, or one without a bit such as r19, brings a warning and leaves the
  // mask as it was.
  check({
      {"\tpushm r1, r2, r3\n",
       "1 117 A000 1/68:r3\n1 117 A000 1/68:r2\n1 117 1000 1/68:r1\n", ""},
      {"\tpopm r1, r2\n", "1 118 A000 1/68:r1\n1 118 1000 1/68:r2\n", ""},
      {"\tprepare r20, r21, lp, 16\n", "1 127 1020 8/126:#61 8/25:#10\n", ""},
      {"\tprepare 0x61, 16\n", "1 127 1020 8/25:#61 8/25:#10\n", ""},
      {"\tdispose 16, r25, r25\n", "1 126 1020 8/25:#10 8/126:#200\n",
       "W0550015:Illegal register number, ignored.\n"},
      {"\tdispose 16, r31, [lp]\n", "1 126 1020 8/25:#10 8/126:#1 2/74:lp\n", ""},
      {"\tdispose 16, r19\n", "1 126 1020 8/25:#10 8/126:#0\n",
       "W0550015:Illegal register number, ignored.\n"},
      {"\tdispose 16 r20\n", "", "E0550245:r20 is reserved word.\n"},
      {"\tdispose 16; r20\n", "", "E0551200:Syntax error.\n"},
      {"\tprepare r20, mov\n", "", "E0550245:mov is reserved word.\n"},
      {"\tprepare r20, 1, 2, 3\n", "", "E0551233:Too many operands.\n"},
  });
  // Set after the table above, which therefore runs with the default core.
  options_.coreCode = 773; // a core with the multiple-register instructions
  // A register range fills two slots, its first and last number, and the memory operand comes
  // first in the record wherever it was written. The range must rise, stay within e31 and have no
  // leading zero; e3-e1, e1-e32 and e03-e4 are all refused.
  check({
      {"\tldm.mp [r1], e1-e3\n\tstm.mp e0-e31, [r2]\n",
       "1 371 1000 2/74:r1 8/93:#1 8/93:#3\n2 369 1000 2/74:r2 8/93:#0 8/93:#1F\n", ""},
      {"\tldm.mp [r1], e3-e1\n", "", "E0551200:Syntax error.\n"},
      {"\tldm.mp [r1], e03-e4\n", "", "E0551200:Syntax error.\n"},
      {"\tstm.mp e1-e32, [r1]\n", "", "E0551200:Syntax error.\n"},
      {"\tstm.mp e1-e2 [r1]\n", "", "E0551200:Syntax error.\n"},
  });
}

TEST_F(HandlerCases, RecordRewriting) {
  // Shorthand is completed in the record: a missing displacement becomes 0, $ adds gp as base, %
  // adds ep, and cmovz gets its condition as an extra first operand. prepare changes from code 127
  // to 128 when its third operand is a label or a number with bits both above and within the low
  // 16: 0x12345 has both, 0x1234 and 0x120000 do not. Inside highw and loww, $x and %x become
  // differences from __gp_data and __ep_data.
  check({
      {"\tcmovz r1, r2, r3\n", "1 129 1000 8/122:#2 1/68:r1 1/68:r2 1/68:r3\n", ""},
      {"\tld.w [r1], r2\n", "1 61 1000 9/27:#0,r1 1/68:r2\n", ""},
      {"\tld.w $var, r5\n\tld.w %var, r5\n",
       "1 61 1002 9/27:var,gp 1/68:r5\n2 61 1004 9/27:var,ep 1/68:r5\n", ""},
      {"\tsld.w 4, r5\n\tld.w 0x100, r5\n",
       "1 154 1020 9/27:#4,ep 1/68:r5\n2 61 1020 9/27:#100,r0 1/68:r5\n", ""},
      {"\tld.w var, r5\n", "1 61 1020 8/25:var 1/68:r5\n", ""},
      {"\tset1 3, [r1]\n\ttst1 3, 8[r2]\n\tset1 3, 8\n",
       "1 111 1020 8/25:#3 9/27:#0,r1\n2 114 1020 8/25:#3 9/27:#8,r2\n"
       "3 111 1020 8/25:#3 8/25:#8\n",
       ""},
      {"\tjmp [r1]\n\tjmp lab\n\tjmp32 [r1]\nlab:\n",
       "1 109 1000 2/74:r1\n2 109 1020 9/115:lab,r0\n3 110 1000 9/115:#0,r1\n", ""},
      {"\tprepare r20, 16, 0x12345\n\tprepare r20, 16, 0x1234\n\tprepare r20, 16, 0x120000\n"
       "\tprepare r20, 16, sp\n\tprepare r20, 16, lab\nlab:\n",
       "1 128 1020 8/126:#40 8/25:#10 8/25:#12345\n2 127 1020 8/126:#40 8/25:#10 8/25:#1234\n"
       "3 127 1020 8/126:#40 8/25:#10 8/25:#120000\n4 127 1020 8/126:#40 8/25:#10 1/68:sp\n"
       "5 128 1020 8/126:#40 8/25:#10 8/25:lab\n",
       ""},
      {"\tjr lab\n\tjarl lab, lp\nlab:\n", "1 158 1020 8/25:lab\n2 159 1020 8/25:lab 1/68:lp\n",
       ""},
      {"\tmovhi highw($x), r0, r1\n\tmovea loww(%x), r0, r1\n\tmovhi highw(x), r0, r1\n",
       "1 188 1010 8/25:x-__gp_data@913 1/68:r0 1/68:r1\n"
       "2 84 1010 8/25:x-__ep_data@916 1/68:r0 1/68:r1\n3 188 1020 8/25:x@913 1/68:r0 1/68:r1\n",
       ""},
      {"__gp_data:\n\tmovhi highw($x), r0, r1\n", "2 188 1002 8/25:x@913 1/68:r0 1/68:r1\n",
       "E0550213:Label __gp_data redefined.\n"},
  });
  // With this option jr and jarl to a label take other codes, 162 for 158 and 163 for 159. A jarl
  // through a register keeps 159.
  options_.farJump = 1;
  check({{"\tjr lab\n\tjarl lab, lp\n\tjarl [r1], lp\nlab:\n",
          "1 162 1020 8/25:lab\n2 163 1020 8/25:lab 1/68:lp\n3 159 1000 2/74:r1 1/68:lp\n", ""}});
  // farJump is still 1 here, yet jr keeps code 158: naming this file overrides it.
  options_.db2File = "x.db2";
  check({{"\tjr lab\nlab:\n", "1 158 1020 8/25:lab\n", ""}});
}

TEST_F(HandlerCases, MnemonicSetLookup) {
  // A set of the test's own, so that no statement has been parsed with its handlers.
  QK500MnemonicSet set;
  // Handlers exist for codes 58 to 899 at most. Codes outside that range give null, and so does a
  // gap within it such as 845, so a caller has to test the result.
  EXPECT_EQ(set.lookup(57), nullptr);
  EXPECT_EQ(set.lookup(900), nullptr);
  EXPECT_EQ(set.lookup(845), nullptr);
  EXPECT_EQ(set.lookup(58), &set.dummy());
  EXPECT_NE(set.lookup(892), set.lookup(893));
  EXPECT_NE(dynamic_cast<DollerIF *>(set.lookup(893)), nullptr);
  // 128 is the code that prepare is rewritten to, and it has a handler of the same class.
  EXPECT_NE(dynamic_cast<Prepare *>(set.lookup(128)), nullptr);
  EXPECT_NE(dynamic_cast<QK500::DSHW *>(set.lookup(Tok::Dshw)), nullptr);
  EXPECT_EQ(set.lookup(Tok::Db)->widthCode, 16u);
  EXPECT_EQ(set.lookup(Tok::Db8)->widthCode, 96u);
  EXPECT_EQ(set.lookup(894)->recordsWithoutOperands, 1u);
  EXPECT_EQ(register_list_bit(24), 0x400u);
  // Zero means that the register has no place in the mask; r19 in the RegisterLists cases
  // therefore leaves it at 0.
  EXPECT_EQ(register_list_bit(19), 0u);
}

// The process's set is handed to every context anew: what a statement left in a handler
// (slots, operand ends, deferred items) is gone, the kind's constants stay.
TEST_F(HandlerCases, ProcessSetComesBackAsNew) {
  QK500MnemonicSet &set = process_mnemonic_set();
  // Two of these statements break off inside an operand, so their handlers are left in the middle
  // of their work; the others finish normally.
  run("\t.data\n\t.db 1, 2, (3 +\n\t.dw L + 1, 4\n\tprepare r20, r21, lp, 16\n"
      "\tld.w 4[r6\n");
  Mnemonic *dw = set.lookup(Tok::Db4);
  ASSERT_NE(dw, nullptr);
  // Makes sure the run left something in a handler. Otherwise the comparison below would pass even
  // if nothing were reset.
  EXPECT_NE(dw->operandCount + dw->slots[0].kind, 0);

  // The call itself does the reset, so it has to come after the check of the used handler. It
  // returns the same object, and `set` now refers to the renewed handlers.
  EXPECT_EQ(&process_mnemonic_set(), &set);
  QK500MnemonicSet fresh;
  // Covers the whole range of codes that lookup() accepts. Constants are compared with a newly
  // built set, while parsing state is compared with zero or empty.
  for (int token = 58; token <= 899; ++token) {
    Mnemonic *used = set.lookup(token), *made = fresh.lookup(token);
    // Both sets must have a handler for the same codes; this also lets `made` be used below once
    // `used` is known not to be null.
    ASSERT_EQ(used == nullptr, made == nullptr) << token;
    if (!used)
      continue;
    EXPECT_EQ(typeid(*used), typeid(*made)) << token;
    EXPECT_EQ(used->operandCount, 0) << token;
    EXPECT_EQ(used->currentSlot, nullptr) << token;
    EXPECT_EQ(used->widthCode, made->widthCode) << token;
    EXPECT_EQ(used->recordsWithoutOperands, made->recordsWithoutOperands) << token;
    EXPECT_EQ(used->term.kind, 0) << token;
    for (int i = 0; i < 4; ++i) {
      const OperandSlot &slot = used->slots[i];
      EXPECT_TRUE(slot.first.empty() && slot.second.empty() && slot.kind == 0 &&
                  slot.operandClass == 0 && slot.flags == 0 && slot.namedOperator == 0)
          << token << " slot " << i;
      EXPECT_EQ(used->operandEnd[i], nullptr) << token;
      EXPECT_TRUE(used->deferredLists[i].empty()) << token;
    }
  }
}

// Skipped lines leave one record of code 0 each; only the taken branches make records.
TEST_F(HandlerCases, ConditionalAssembly) {
  options_.goptimize = 1; // `.db` numbers as element records, as markers of the lines
  check({
      {"\t.data\n$if 0\n\t.db 1\n$elseif 1\n\t.db 2\n$elseif 1\n\t.db 3\n$else\n\t.db 4\n$endif\n",
       "5 847 1020 8/25:#2\n", ""},
      {"\t.data\n$if 1\n\t.db 1\n$else\n\t.db 2\n$endif\n", "3 847 1020 8/25:#1\n", ""},
      {"\t.data\n$ifn 1\n\t.db 1\n$else\n\t.db 2\n$endif\n", "5 847 1020 8/25:#2\n", ""},
      {"\t.data\n$if 0\n$if 1\n\t.db 1\n$endif\n\t.db 2\n$endif\n\t.db 3\n",
       "8 847 1020 8/25:#3\n", ""},
      {"\t.data\nX .set 2\n$if X - 2\n\t.db 1\n$elseifn X\n\t.db 2\n$else\n\t.db 3\n$endif\n",
       "8 847 1020 8/25:#3\n", ""},
      {"\t.data\n$ifdef L\n\t.db 1\n$endif\nL:\n$ifdef L\n\t.db 2\n$endif\n"
       "$ifndef L\n\t.db 3\n$endif\n",
       "7 847 1020 8/25:#2\n", ""},
      // A broken condition does not hide its block.
      {"\t.data\nL:\n$if L\n\t.db 1\n$endif\n", "4 847 1020 8/25:#1\n",
       "E0550202:Illegal expression.\n"},
      {"$ifdef mov\n$endif\n", "", "E0550245:mov is reserved word.\n"},
      {"L: $if 1\n", "", "E0550245:$if is reserved word.\n"},
      // Nothing on a skipped line is looked at.
      {"$if 0\n\tmov @@ garbage [[\n\t.macro\n$endif\n", "", ""},
      {"$if 1\n$else\n$else\n$endif\n", "", "F0550509:Illegal pseudo($else) found.\n"},
      {"$if 1\n$else\n$elseif 1\n$endif\n", "", "F0550510:$elseif unexpected.\n"},
      {"$endif\n", "", "F0550510:$endif unexpected.\n"},
      {"$else\n", "", "F0550510:$else unexpected.\n"},
      {"$if 1\n", "", "F0550511:$endif unmatched.\n"},
  });
}

TEST_F(HandlerCases, Macros) {
  options_.goptimize = 1; // `.db` numbers as element records, as markers of the lines
  // Records from a macro carry the line of the call, those from .rept and .irp the line of the
  // closing .endm: in the first case 5, 8 and 11. A missing argument is an error, a surplus one
  // just a warning. Each repetition gets a new name for a .local label. .exitm ends the whole
  // repetition and not just the current round, and .exitma ends the enclosing ones too.
  check({
      {"\t.data\nm\t.macro a, b\n\t.db a, b\n\t.endm\n\tm 1, 2\n\t.rept 3\n\t.db 7\n\t.endm\n"
       "\t.irp x 4, 5\n\t.db x\n\t.endm\n",
       "5 847 A020 8/25:#1\n5 847 1020 8/25:#2\n8 847 1020 8/25:#7\n8 847 1020 8/25:#7\n"
       "8 847 1020 8/25:#7\n11 847 1020 8/25:#4\n11 847 1020 8/25:#5\n",
       ""},
      {"\t.data\nm\t.macro a, b\n\t.db a\n\t.endm\n\tm 1\n", "",
       "E0550236:Illegal operand (macro argument).\n"},
      {"\t.data\nm\t.macro a, b\n\t.db a\n\t.endm\n\tm 1, 2, 3\n", "5 847 1020 8/25:#1\n",
       "W0550001:Too many arguments.\n"},
      {"\t.data\nm\t.macro a, b\n\t.db a, b\n\t.endm\n\tm -5, - -5\n",
       "5 847 A020 8/25:#FFFFFFFB\n5 847 1020 8/25:#5\n", ""},
      {"\t.data\nm\t.macro a\n\t.db a\n\t.endm\n\tm -r1\n", "",
       "E0550236:Illegal operand (macro argument).\n"},
      {"\t.data\nm\t.macro a\nlbl~a:\n\t.dw lbl~a\n\t.endm\n\tm 1\n", "6 849 1020 8/25:lbl1\n",
       ""},
      {"\t.data\nm\t.macro a\n\t.db ~a\n\t.endm\n\tm 1\n", "", "E0551200:Syntax error.\n"},
      {"r\t.macro\n\tr\n\t.endm\n\tr\n", "", "F0551610:Unreasonable macro nesting.\n"},
      {"\t.data\n\t.rept 3\n\t.local L\nL:\t.dw L\n\t.endm\n",
       "5 849 1020 8/25:.LL00000000\n5 849 1020 8/25:.LL00000001\n5 849 1020 8/25:.LL00000002\n",
       ""},
      {"\t.rept 0\n\tnop\n\t.endm\n", "", ""},
      {"\t.rept -1\n\tnop\n\t.endm\n", "",
       "E0550225:Illegal operand (must be evaluated positive or zero).\n"},
      {"\t.rept x\n\t.endm\n", "", "E0550202:Illegal expression.\n"},
      {"\t.irp 1 2\n\tnop\n\t.endm\n", "", "E0550238:Illegal operand (.irp parameter).\n"},
      {"\t.local q\n", "", "E0551207:\".local\" is not allowed.\n"},
      // An inline-assembly block has its own local names, forgotten when it closes.
      {"\t.data\n\t._line_top inline_asm\n\t.local Q\nQ:\t.dw Q\n\t._line_end inline_asm\n\t.dw Q\n",
       "4 849 1020 8/25:.LL00000000\n6 849 1020 8/25:Q\n", ""},
      {"\t.rept 1\n\t.local A, , B\n\t.endm\n", "",
       "E0550232:Illegal operand (.local parameter).\n"},
      {"\t.data\n\t.rept 3\n\t.db 1\n\t.exitm\n\t.db 2\n\t.endm\n\t.db 3\n",
       "6 847 1020 8/25:#1\n7 847 1020 8/25:#3\n", ""},
      {"\t.data\n\t.rept 2\n\t.rept 2\n\t.db 1\n\t.exitma\n\t.endm\n\t.db 2\n\t.endm\n\t.db 3\n",
       "8 847 1020 8/25:#1\n9 847 1020 8/25:#3\n", ""},
      // Leaving a repetition early closes the conditional blocks opened in it.
      {"\t.data\n\t.rept 2\n$if 1\n\t.db 1\n\t.exitm\n$endif\n\t.endm\n\t.db 3\n",
       "7 847 1020 8/25:#1\n8 847 1020 8/25:#3\n", ""},
      {"m\t.macro\n\t.exitm\n\t.endm\n\tm\n", "", "F0550510:.exitm unexpected.\n"},
      {"m\t.macro\n\t.db 1\n", "", "F0550513:Unexpected EOF in .macro.\n"},
      {"\t.rept 2\n\tnop\n", "", "F0550513:Unexpected EOF in .rept/.irp.\n"},
      // An error in a body stops the expansion.
      {"\t.data\nm\t.macro a\n\t.db a\n\tmov [r1, r2\n\t.db 5\n\t.endm\n\tm 1\n\t.db 9\n",
       "7 847 1020 8/25:#1\n8 847 1020 8/25:#9\n", "E0551234:Closing bracket is missing.\n"},
      // Every expansion reports the errors of its own statements; what the lexer reports at
      // one place of the body it reports once, however often the body is replayed.
      {"m\t.macro a\n\tmov a, r1\n\t.endm\n\tm .db\n\tm .db\n", "",
       "E0550245:.db is reserved word.\nE0550245:.db is reserved word.\n"},
      {"\t.data\nm\t.macro\n\t.db 0x1G\n\t.endm\n\tm\n\tm\n\t.rept 3\n\t.db 0x2G\n\t.endm\n",
       "6 847 1020 8/25:#1\n",
       "E0551232:Invalid hexadecimal number.\nE0551232:Invalid hexadecimal number.\n"},
      {"m\t.macro a, a\n\t.endm\n", "", "E0550214:a redefined.\n"},
      {"m\t.macro 1a\n\t.endm\n", "",
       "E0551231:Invalid decimal number.\nE0550234:Illegal operand (macro parameter).\n"},
      // Lines after a body keep their own numbers; replayed lines carry the call's.
      {"m\t.macro\n\tnop\n\t.endm\n\tm\n\tnop\n", "4 189 1000 12/42:\n5 189 1000 12/42:\n", ""},
      {"m\t.macro\n\t.endm\nm\t.macro\n\t.endm\n", "",
       "E0550212:Symbol already defined as macro name.\n"},
      {"L:\nL\t.macro\n\t.endm\n", "", "E0550212:Symbol already defined as label name.\n"},
      {"\t.extern x\nx\t.macro\n\t.endm\n", "", "E0550212:Symbol already defined as public/extern.\n"},
      {"\t.weak x\nx\t.macro\n\t.endm\n", "", "E0550212:Symbol already defined as .weak.\n"},
      {"X .set 1\nX\t.macro\n\t.endm\n", "", "E0550214:X redefined.\n"},
      {"m\t.macro\n\t.endm junk\n", "", "E0550249:Illegal syntax.\n"},
      {"\t.rept 1\nm\t.macro\n\t.endm\n\t.endm\n", "", "E0550245:.macro is reserved word.\n"},
  });
}

TEST_F(HandlerCases, WeakAndType) {
  run("f:\n\t.weak f\n\t.weak g\nE .equ 3\n\t.weak E\n\t.type f, 8\n");
  EXPECT_EQ(messages, "");
  // A name gets the same binding whether it is defined before .weak, as f is, or not at all, as g
  // is. A name made by .equ gets a different one.
  EXPECT_EQ(symbol("f")->binding(), 2u);
  EXPECT_EQ(symbol("g")->binding(), 2u);
  EXPECT_EQ(symbol("E")->binding(), 6u);
  // The .type record is outside the codes that run() dumps, so it is looked up in the list
  // directly.
  StatementRecord *type = intermediate_code().head();
  while (type && type->code() != Tok::Type)
    type = type->next;
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->symbol, symbol("f"));
  // The size operand of .type, 8 here, is stored in word0.
  EXPECT_EQ(uint32_t(type->word0), 8u);
  struct Bad {
    const char *source;
    const char *message;
  };
  // The .public case gives two messages: the refused .weak, and then a warning because p is never
  // defined.
  for (const Bad &b : {Bad{"\t.weak mov\n", "E0550245:mov is reserved word.\n"},
                       Bad{"\t.weak 5\n", "E0550249:Illegal syntax.\n"},
                       Bad{"\t.public p\n\t.weak p\n", "E0550212:Symbol already defined as public/extern.\nW0550031:p undefined.\n"},
                       Bad{"S .set 1\n\t.weak S\n", "E0550212:Symbol already defined as .set.\n"},
                       Bad{"\t.type f 8\n", "E0550249:Illegal syntax.\n"},
                       Bad{"\t.type f, g\n", "E0550202:Illegal expression.\n"},
                       Bad{"\t.type f, -1\n", "E0550247:Illegal size value.\n"}}) {
    // Starts each source afresh as check() does, so that names such as f and S from an earlier one
    // are unknown. Only the messages are compared here.
    TearDown();
    SetUp();
    messages.clear();
    run(b.source);
    EXPECT_EQ(messages, b.message) << b.source;
  }
}

// With the expansion trace, replayed lines get their own numbers and a listing text with the
// substitutions applied.
TEST_F(HandlerCases, ExpansionTrace) {
  assembly_settings().macroListing = true;
  run("\t.data\nm\t.macro a\n\t.local L\nL:\t.db a, \"a\"\n\t.endm\n\tm 7\n");
  // The setting is not part of the fixture, and neither SetUp nor TearDown restores it. It is put
  // back before the first assertion that could leave the test early.
  assembly_settings().macroListing = false;
  EXPECT_EQ(messages, "");
  StatementRecord *label = nullptr;
  for (StatementRecord *r = intermediate_code().head(); r && !label; r = r->next)
    if (r->label && std::string(r->label->name).rfind(".LL", 0) == 0)
      label = r;
  // The loop looks for a label that begins with .LL, the generated form of the local name L.
  ASSERT_NE(label, nullptr);
  ASSERT_NE(label->lineText, nullptr);
  // The listing text replaces the word inside the quotes as well.
  EXPECT_EQ(std::string(label->lineText), std::string(label->label->name) + ":\t.db 7, \"7\"\n");
  // The trace numbers the replayed lines on from the call: .local is 7 and the labelled .db is 8.
  // Without it, both would carry 6.
  EXPECT_EQ(label->line, 8); // the call is line 6

}

} // namespace

