// The checked accessors of the expression analysis record: what they pass between a node
// and its operands, and the internal error each check of a damaged record ends in; the same
// for the initial value and the linkage of a damaged global.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include <llvm/IR/BasicBlock.h>
#include <llvm/IR/Constants.h>
#include <llvm/IR/Instructions.h>
#include <llvm/IR/LLVMContext.h>

#include "bitcodeconv/AnalysisData.h"
#include "bitcodeconv/ConvertNodeBase.h"
#include "bitcodeconv/SoftwareTrace.h"
#include "error.h"
#include "fe_init.h"
#include "fe_options.h"

namespace {

using llvm::AnalysisData;
using llvm::ConvertNodeBase;

// Drives the static accessors of ConvertNodeBase on records built by hand, first on sound ones and
// then on damaged ones. The fixture supplies a context, a start block, one operation node and a
// record for it; child records are made with that record as their parent, and push calls pass
// values upwards before a select call chooses among them. The damage tables pair a small function
// that spoils or misuses an object with the message that must follow. Each such case runs in a
// child process, since the internal error ends the process.
struct aRecordFixture {
  llvm::LLVMContext context;
  // Members are initialised in the order of declaration and depend on it: the block needs the
  // context, and the record takes the block and the address of the node.
  llvm::BasicBlock *start = llvm::BasicBlock::Create(context, "entry");
  an_expr_node node{};
  AnalysisData record{start, nullptr, nullptr, nullptr, &node, null_source_position, 0, true, false, nullptr};
  // The record holds the address of the node, so the kind set in the body is seen through it. With
  // the default comma, selection looks at operand 1.
  explicit aRecordFixture(an_expr_operator_kind op = eok_comma) {
    node.kind = enk_operation;
    node.variant.operation.kind = op;
  }
  // The body runs before the members are destroyed, so the block goes while its context still
  // exists. Instructions that a test has placed in it go with it.
  ~aRecordFixture() { delete start; }
};

TEST(AnalysisRecordAccessors, PassValuesAndPropertiesBetweenNodeAndOperands) {
  aRecordFixture f;
  llvm::Value *one = llvm::ConstantInt::get(llvm::Type::getInt32Ty(f.context), 1);
  llvm::Value *two = llvm::ConstantInt::get(llvm::Type::getInt32Ty(f.context), 2);
  ConvertNodeBase::pushOperandValue(&f.record, one);
  ConvertNodeBase::pushOperandValue(&f.record, two);
  EXPECT_EQ(ConvertNodeBase::getOperandValue(&f.record, 1), two);
  EXPECT_EQ(ConvertNodeBase::getOperandValues(&f.record).size(), 2u);
  // A comma takes its pack value, variable and struct path from operand 1.
  a_variable left{}, right{};
  for (int i = 0; i < 2; ++i) {
    // The index i tells which operand the child is: operand 0 brings 2, left and 8, operand 1
    // brings 4, right and 16.
    AnalysisData child(f.start, nullptr, &f.node, &f.node, nullptr, null_source_position, i, true, false, &f.record);
    ConvertNodeBase::setPackValue(&child, i == 0 ? 2 : 4);
    ConvertNodeBase::setVariable(&child, i == 0 ? &left : &right);
    child.tbaaOffset = i == 0 ? 8 : 16;
    ConvertNodeBase::pushPackValueToParent(&child, &f.record);
    ConvertNodeBase::pushVariableToParent(&child, &f.record);
    ConvertNodeBase::inheritTbaaPath(&child, &f.record);
  }
  // Selection reads the operand lists, so both children must have pushed first. For the comma it
  // takes 4 and not 2, right and not left. The offset has no select step; inheritTbaaPath has
  // already set it.
  ConvertNodeBase::selectPackValue(&f.record);
  ConvertNodeBase::selectVariable(&f.record);
  EXPECT_EQ(ConvertNodeBase::getPackValue(&f.record), 4);
  EXPECT_EQ(ConvertNodeBase::getVariable(&f.record), &right);
  EXPECT_EQ(f.record.tbaaOffset, 16u);
  // Once operand 1 is loaded it names no object any more.
  ConvertNodeBase::clearOperand(&f.record, 1);
  EXPECT_EQ(ConvertNodeBase::getOperandPackValue(&f.record, 1), 0);
  EXPECT_EQ(ConvertNodeBase::getOperandVariable(&f.record, 1), nullptr);
  EXPECT_EQ(ConvertNodeBase::getOperandVariable(&f.record, 0), &left);
}

TEST(AnalysisRecordAccessors, OtherOperatorsTakeOperandZeroOrKeepTheirOwn) {
  aRecordFixture cast(eok_cast);
  aRecordFixture add(eok_add);
  // Both records get the same child, so the operator alone makes the difference: the cast ends
  // with the child's 2, the add keeps its 1. The offset 12 reaches both.
  for (aRecordFixture *f : {&cast, &add}) {
    AnalysisData child(f->start, nullptr, &f->node, &f->node, nullptr, null_source_position, 0, true, false, &f->record);
    ConvertNodeBase::setPackValue(&child, 2);
    child.tbaaOffset = 12;
    ConvertNodeBase::pushPackValueToParent(&child, &f->record);
    ConvertNodeBase::inheritTbaaPath(&child, &f->record);
    // Set after the push and different from the child's 2, so that a value kept can be told from
    // one taken over.
    ConvertNodeBase::setPackValue(&f->record, 1);
    ConvertNodeBase::selectPackValue(&f->record);
    EXPECT_EQ(f->record.tbaaOffset, 12u);
  }
  EXPECT_EQ(ConvertNodeBase::getPackValue(&cast.record), 2);
  EXPECT_EQ(ConvertNodeBase::getPackValue(&add.record), 1);
}

TEST(AnalysisRecordAccessors, DeferredOperationsAndPendingBlocks) {
  aRecordFixture f;
  // An empty queue gives null and no internal error, so a caller can pop until null.
  EXPECT_EQ(ConvertNodeBase::popDeferred(&f.record), nullptr);
  AnalysisData child(f.start, nullptr, &f.node, &f.node, nullptr, null_source_position, 0, true, false, &f.record);
  AnalysisData *queued = ConvertNodeBase::cloneAnalysis(&child);
  // The record is queued on the child and then handed up to the parent; the pop returns the same
  // pointer, not a copy.
  ConvertNodeBase::queueDeferred(&child, queued);
  ConvertNodeBase::appendDeferredTo(&child, &f.record);
  EXPECT_EQ(ConvertNodeBase::popDeferred(&f.record), queued);
  EXPECT_EQ(ConvertNodeBase::popDeferred(&f.record), nullptr);
  // A popped record belongs to whoever popped it.
  delete queued;
  // A pending list that is exactly the created instructions takes them over.
  llvm::Instruction *nop = llvm::BinaryOperator::CreateAdd(llvm::ConstantInt::get(llvm::Type::getInt32Ty(f.context), 1),
                                                           llvm::ConstantInt::get(llvm::Type::getInt32Ty(f.context), 2));
  f.record.createdInstructions.push_back(nop);
  ConvertNodeBase::addPendingBlock(&f.record, ConvertNodeBase::copyCreatedInstructions(&f.record));
  EXPECT_TRUE(f.record.createdInstructions.empty());
  llvm::BasicBlock *next = llvm::BasicBlock::Create(f.context, "bb");
  // The record now has start at index 0 and next at index 1, with one pending list to place.
  ConvertNodeBase::addBlock(&f.record, next);
  ASSERT_TRUE(ConvertNodeBase::hasBlock(&f.record, 1));
  EXPECT_FALSE(ConvertNodeBase::hasBlock(&f.record, 2));
  // The pending list goes to the end of start, which then leaves both block lists, so next moves
  // from index 1 to index 0.
  ConvertNodeBase::emitPendingBlocks(&f.record);
  EXPECT_EQ(&f.start->back(), nop);
  EXPECT_EQ(ConvertNodeBase::getBlock(&f.record, 0), next);
  EXPECT_EQ(ConvertNodeBase::getCurrentBlock(&f.record, 0), next);
  delete next;
}

struct aDamagedRecordCase {
  const char *name;
  std::function<void(aRecordFixture &)> access;
  // Goes into a regular expression as it stands, so a special character in it would need escaping.
  const char *text;
};

class DamagedRecord : public ::testing::TestWithParam<aDamagedRecordCase> {};

// Software trace on a family that does not have it: the accessors refuse.
void traceOnVt(const char *folder) {
  std::string path = std::string(folder) + "/tags.txt";
  FILE *file = std::fopen(path.c_str(), "w");
  std::fputs("[variable]\nread_tag=1\nwrite_tag=2\ncounter\n", file);
  std::fclose(file);
  // The option is a plain pointer, so the path must outlive this call; the static string keeps it.
  // The changed globals stay inside the child process of the calling case.
  static std::string kept;
  kept = path;
  check_exclusion_control_file = const_cast<char *>(kept.c_str());
  llvm::setTheSoftwareTrace(new llvm::SoftwareTrace);
  target_family = tf_vt;
}

// EXPECT_EXIT passes only if the child process exits with status 3 and its stderr matches, which
// is why error_output is pointed there. An accessor that returns normally fails the case.
TEST_P(DamagedRecord, EndsInItsInternalError) {
  const aDamagedRecordCase &c = GetParam();
  EXPECT_EXIT(
      {
        fe_preinit();
        error_output = stderr;
        backend_verbose = 1;
        aRecordFixture f;
        c.access(f);
      },
      ::testing::ExitedWithCode(3), std::string("C0520000:Assertion failed: ") + c.text + " \\(.*ConvertNodeBase");
}

a_variable someVariable{};

// A fresh record has one block and no operands, so block index 1 is the first out of range, while
// operand index 0 already is. For operand values, an index equal to the size (0) and one beyond it
// (1) end in different messages. The comma case fails because operand 1 was never pushed.
const aDamagedRecordCase damaged_cases[] = {
    {"NoRecord", [](aRecordFixture &) { ConvertNodeBase::getPackValue(nullptr); }, "解析データがNULL"},
    {"NoParentToMoveInto", [](aRecordFixture &f) { ConvertNodeBase::moveCreatedInstructions(&f.record, nullptr); },
     "解析データがNULL"},
    {"OperandValueJustPastTheEnd", [](aRecordFixture &f) { ConvertNodeBase::getOperandValue(&f.record, 0); },
     "見つからなかった"},
    {"OperandValueFurtherOut", [](aRecordFixture &f) { ConvertNodeBase::getOperandValue(&f.record, 1); },
     "指定要素がオーバー"},
    {"BlockPastTheEnd", [](aRecordFixture &f) { ConvertNodeBase::getBlock(&f.record, 1); }, "指定要素がオーバー"},
    {"CurrentBlockPastTheEnd",
     [](aRecordFixture &f) { ConvertNodeBase::setCurrentBlock(&f.record, f.start, 1); }, "指定要素がオーバー"},
    {"OperandVolatilePastTheEnd", [](aRecordFixture &f) { ConvertNodeBase::getOperandVolatile(&f.record, 0); },
     "指定要素数が大きすぎます"},
    {"OperandPackValuePastTheEnd",
     [](aRecordFixture &f) { ConvertNodeBase::setOperandPackValue(&f.record, 0, 1); }, "指定要素数が大きすぎます"},
    {"ClearedOperandPastTheEnd", [](aRecordFixture &f) { ConvertNodeBase::clearOperand(&f.record, 0); },
     "指定要素数が大きすぎます"},
    {"CommaWithoutItsSecondOperand", [](aRecordFixture &f) { ConvertNodeBase::selectVariable(&f.record); },
     "指定要素数が大きすぎます"},
    {"PackValueOfARecordWithoutNode",
     [](aRecordFixture &f) {
       f.record.node = nullptr;
       ConvertNodeBase::selectPackValue(&f.record);
     },
     "exprがNULL"},
    {"StructPathWithoutChild", [](aRecordFixture &f) { ConvertNodeBase::inheritTbaaPath(nullptr, &f.record); },
     "childAnalysisDataがNULL"},
    {"StructPathWithoutCurrent", [](aRecordFixture &f) { ConvertNodeBase::inheritTbaaPath(&f.record, nullptr); },
     "currentAnalysisDataがNULL"},
    {"StructPathIntoARecordWithoutNode",
     [](aRecordFixture &f) {
       // The child itself is given, so the error comes from the missing node of the current
       // record.
       AnalysisData child(f.start, nullptr, nullptr, nullptr, nullptr, null_source_position, 0, true, false, nullptr);
       f.record.node = nullptr;
       ConvertNodeBase::inheritTbaaPath(&child, &f.record);
     },
     "exprがNULL"},
    {"PendingListWithoutItsBlock",
     [](aRecordFixture &f) {
       // Two pending lists face a single block: the first has start to go to, the second has none.
       f.record.pendingBlockInstructions.emplace_back();
       f.record.pendingBlockInstructions.emplace_back();
       ConvertNodeBase::emitPendingBlocks(&f.record);
     },
     "挿入するブロックがない"},
    {"BlocksLeftUnplaced",
     [](aRecordFixture &f) {
       // The opposite imbalance: two block entries and no pending list. One list with two blocks,
       // as in the test above, is accepted.
       ConvertNodeBase::addBlock(&f.record, f.start);
       ConvertNodeBase::emitPendingBlocks(&f.record);
     },
     "未処理のブロック数が不正"},
    {"TraceTagWithoutSoftwareTrace",
     [](aRecordFixture &f) { ConvertNodeBase::getTraceTagVariable(&f.record); },
     "ソフトウェアトレース以外では使用不可"},
    {"TracedVariableOutsideQk500",
     [](aRecordFixture &f) {
       // Without a trace setVariable accepts a variable, as the first test shows; the trace
       // together with tf_vt brings the refusal.
       traceOnVt(::testing::TempDir().c_str());
       ConvertNodeBase::setVariable(&f.record, &someVariable);
     },
     "QKCC以外では使用不可"},
    {"OperandClearedUnderTraceOutsideQk500",
     [](aRecordFixture &f) {
       traceOnVt(::testing::TempDir().c_str());
       AnalysisData child(f.start, nullptr, &f.node, &f.node, nullptr, null_source_position, 0, true, false, &f.record);
       // One entry in each list puts index 0 in range, so the case does not end in the
       // out-of-range message.
       f.record.operandVariables.push_back(nullptr);
       f.record.operandPackValues.push_back(0);
       ConvertNodeBase::clearOperand(&f.record, 0);
     },
     "CC-QK以外では使用不可"},
};

INSTANTIATE_TEST_SUITE_P(Accessors, DamagedRecord, ::testing::ValuesIn(damaged_cases),
                         [](const ::testing::TestParamInfo<aDamagedRecordCase> &info) { return info.param.name; });

// A global's initial value and linkage on a damaged variable.
struct aDamagedVariableCase {
  const char *name;
  // The function gets references and so cannot pass a null variable. It sets the storage class to
  // 0xFF instead, which the test body turns into a null pointer. The variable already points to
  // the constant, so a case has only to set the kinds.
  std::function<void(a_variable &, a_constant &)> damage;
  bool linkage; // the linkage choice, else the initial value
  const char *text;
};

class DamagedVariable : public ::testing::TestWithParam<aDamagedVariableCase> {};

TEST_P(DamagedVariable, EndsInItsInternalError) {
  const aDamagedVariableCase &c = GetParam();
  EXPECT_EXIT(
      {
        fe_preinit();
        error_output = stderr;
        backend_verbose = 1;
        a_variable variable{};
        a_constant constant{};
        variable.initializer.constant = &constant;
        c.damage(variable, constant);
        a_variable *given = variable.storage_class == 0xFF ? nullptr : &variable;
        if (c.linkage) {
          llvm::ConvertLinkageTypes::isInternal(given);
        } else {
          llvm::ConvertInit init;
          init.convertInitializer(given);
        }
      },
      ::testing::ExitedWithCode(3), std::string("C0520000:Assertion failed: ") + c.text + " \\(.*ConvertInit");
}

const aDamagedVariableCase damaged_variable_cases[] = {
    {"NoVariableForTheValue", [](a_variable &v, a_constant &) { v.storage_class = 0xFF; }, false, "variableがNULL"},
    {"UnknownInitialiserKind", [](a_variable &v, a_constant &) { v.init_kind = 9; }, false,
     "予期せぬ variable->init_kind"},
    {"UnknownConstantKind",
     [](a_variable &v, a_constant &c) {
       v.init_kind = initk_constant;
       c.kind = ck_template_param;
     },
     false, "予期せぬ constant->kind"},
    {"UnknownAddressKind",
     [](a_variable &v, a_constant &c) {
       // The initialiser kind and the constant kind are both known ones here, so the conversion
       // gets down to the address kind.
       v.init_kind = initk_constant;
       c.kind = ck_address;
       c.variant.address.kind = abk_label;
     },
     false, "予期せぬ constant->variant.address.kind"},
    {"NoVariableForTheLinkage", [](a_variable &v, a_constant &) { v.storage_class = 0xFF; }, true, "variableがNULL"},
    {"LocalStaticWithoutStorageClass",
     [](a_variable &v, a_constant &) {
       // The error concerns the pair: a local static initialiser on a variable without a storage
       // class.
       v.storage_class = sc_unspecified;
       v.init_kind = initk_local_static;
     },
     true, "予期せぬグローバル変数の初期化タイプ"},
    {"AutomaticStorageClass", [](a_variable &v, a_constant &) { v.storage_class = sc_auto; }, true, "予期せぬ記憶領域"},
};

INSTANTIATE_TEST_SUITE_P(Globals, DamagedVariable, ::testing::ValuesIn(damaged_variable_cases),
                         [](const ::testing::TestParamInfo<aDamagedVariableCase> &info) { return info.param.name; });

} // namespace
