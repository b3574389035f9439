// Numbering of types, values, metadata and attribute lists, with the Part's worked
// examples: the stable sort on use counts and the two-ended partition.
#include "lib/Bitcode/Writer/ValueEnumerator.h"
#include "lib/Bitcode/BitcodeInternalError.h"

#include <llvm/IR/Constants.h>
#include <llvm/IR/IRBuilder.h>
#include <llvm/IR/LLVMContext.h>
#include <llvm/IR/Metadata.h>
#include <llvm/IR/Module.h>
#include <llvm/Support/raw_ostream.h>

#include <gtest/gtest.h>

using namespace llvm;
using namespace bitcode;

namespace {

// i32 global initialised to 5, and i32 f(i32 a) { return a + 1; }.
struct WorkedExample {
  // Declared before the module so that it outlives it; the pointers below refer to objects the
  // module owns.
  LLVMContext context;
  Module module{"t", context};
  GlobalVariable *global;
  Function *function;
  Instruction *sum;
  Instruction *ret;
  WorkedExample() {
    Type *i32 = Type::getInt32Ty(context);
    global = new GlobalVariable(module, i32, false, GlobalValue::ExternalLinkage,
                                ConstantInt::get(i32, 5), "g");
    function = Function::Create(FunctionType::get(i32, {i32}, false), GlobalValue::ExternalLinkage,
                                "f", module);
    BasicBlock *entry = BasicBlock::Create(context, "", function);
    // The 1 is used only inside the function, unlike the 5 above, so it should get a number only
    // while the function is entered.
    sum = BinaryOperator::Create(Instruction::Add, function->getArg(0), ConstantInt::get(i32, 1),
                                 "", entry);
    ret = ReturnInst::Create(context, sum, entry);
  }
};

} // namespace

TEST(ValueEnumerator, WorkedExampleNumbers) {
  WorkedExample m;
  ModuleSideTable side;
  IRAccess ir(m.module, side);
  ValueEnumerator e(ir);
  Type *i32 = Type::getInt32Ty(m.context);
  std::vector<const Type *> types;
  for (auto &[type, count] : e.types())
    types.push_back(type);
  // The global's type is a pointer to i32, and the function's type a pointer to its signature.
  // Void is last; only the return instruction has that type here.
  std::vector<const Type *> expected{i32, i32->getPointerTo(), m.function->getType(),
                                     m.function->getFunctionType(), Type::getVoidTy(m.context)};
  EXPECT_EQ(types, expected);
  EXPECT_EQ(e.types()[0].second, 9u);
  EXPECT_EQ(e.valueId(m.global), 0u);
  EXPECT_EQ(e.valueId(m.function), 1u);
  EXPECT_EQ(e.valueId(ConstantInt::get(i32, 5)), 2u);
  // -1 means that nothing was dropped: the module-level values are the global, the function and
  // the 5, none of them an aggregate.
  EXPECT_EQ(e.dropTrailingAggregates(), -1);
  // Entering appends the function's own values after the three module-level ones: first arguments,
  // then constants, then instructions. Blocks count separately from 0, so the entry block and the
  // global both have the number 0.
  e.enterFunction(*m.function);
  EXPECT_EQ(e.valueId(m.function->getArg(0)), 3u);
  EXPECT_EQ(e.valueId(ConstantInt::get(i32, 1)), 4u);
  EXPECT_EQ(e.valueId(m.sum), 5u);
  EXPECT_EQ(e.valueId(&m.function->getEntryBlock()), 0u);
  // Instruction ids are a third numbering, handed out in the order of these calls: the sum gets 0
  // and the return gets 1.
  e.assignInstructionId(m.sum);
  e.assignInstructionId(m.ret);
  EXPECT_EQ(e.instructionId(m.ret), 1u);
  // Leaving takes the function's values out again; asking for one of them afterwards throws and
  // does not return an old number.
  e.leaveFunction();
  EXPECT_THROW(e.valueId(m.sum), BitcodeInternalError);
}

// The partition searches from the front for an element that fails the test and from the back for
// one that passes, then swaps them. Here X1 and I2 change places, after which the two searches
// have met and I1 and X2 stay where they are.
TEST(ValueEnumerator, TwoEndedPartitionDoesNotKeepOrder) {
  std::vector<std::string> v{"X1", "I1", "X2", "I2"};
  twoEndedPartition(v.begin(), v.end(), [](const std::string &s) { return s[0] == 'I'; });
  EXPECT_EQ(v, (std::vector<std::string>{"I2", "I1", "X2", "X1"}));
  std::vector<std::string> w{"i8 a", "i8 b", "float x", "float y", "double z", "i32 c"};
  twoEndedPartition(w.begin(), w.end(), [](const std::string &s) { return s[0] == 'i'; });
  // One swap is enough: "float x" and "i32 c" change places. The floating-point entries end up as
  // y, z, x, an order that a stable partition would not give.
  EXPECT_EQ(w,
            (std::vector<std::string>{"i8 a", "i8 b", "i32 c", "float y", "double z", "float x"}));
}

TEST(ValueEnumerator, ConstantsSortByTypeThenUseCountThenIntegersFirst) {
  LLVMContext context;
  Module module("t", context);
  Type *i8 = Type::getInt8Ty(context), *f = Type::getFloatTy(context),
       *i32 = Type::getInt32Ty(context);
  // Initialisers reached in the order float, i8, i32: the float type is reached first.
  Constant *one = ConstantFP::get(f, 1.0), *two = ConstantFP::get(f, 2.0);
  // Constants are unique within a context, so b and c share one object for 2.0 and give it two
  // uses. The five globals take the numbers 0 to 4, which is why the constants start at 5.
  new GlobalVariable(module, f, false, GlobalValue::ExternalLinkage, one, "a");
  new GlobalVariable(module, f, false, GlobalValue::ExternalLinkage, two, "b");
  new GlobalVariable(module, f, false, GlobalValue::ExternalLinkage, two, "c");
  new GlobalVariable(module, i8, false, GlobalValue::ExternalLinkage, ConstantInt::get(i8, 7), "d");
  new GlobalVariable(module, i32, false, GlobalValue::ExternalLinkage, ConstantInt::get(i32, 9),
                     "e");
  ModuleSideTable side;
  IRAccess ir(module, side);
  ValueEnumerator e(ir);
  // Stable sort: 2.0 (two uses) before 1.0, then 7, then 9; the partition swaps the
  // integers to the front: 9, 7, 1.0, 2.0.
  EXPECT_EQ(e.valueId(ConstantInt::get(i32, 9)), 5u);
  EXPECT_EQ(e.valueId(ConstantInt::get(i8, 7)), 6u);
  // The two swaps exchange 2.0 with 9 and then 1.0 with 7, so the less used 1.0 ends up in front
  // of 2.0.
  EXPECT_EQ(e.valueId(one), 7u);
  EXPECT_EQ(e.valueId(two), 8u);
}

TEST(ValueEnumerator, MetadataPostOrderAndCycles) {
  LLVMContext context;
  Module module("t", context);
  Type *i32 = Type::getInt32Ty(context);
  MDString *s = MDString::get(context, "S");
  ConstantAsMetadata *seven = ConstantAsMetadata::get(ConstantInt::get(i32, 7));
  MDNode *b = MDNode::get(context, {seven});
  MDNode *a = MDNode::get(context, {s, b});
  module.getOrInsertNamedMetadata("n")->addOperand(a);
  // A cycle through distinct nodes: C -> D -> C, reached through C.
  MDNode *c = MDNode::getDistinct(context, {nullptr});
  MDNode *d = MDNode::getDistinct(context, {c});
  c->replaceOperandWith(0, d);
  module.getOrInsertNamedMetadata("m")->addOperand(c);
  ModuleSideTable side;
  IRAccess ir(module, side);
  ValueEnumerator e(ir);
  // Operands come before the node that holds them: a leads to the string (0), then to b, whose
  // constant gets 1 before b gets 2, and last a itself gets 3.
  EXPECT_EQ(e.metadataId(s), 0u);
  EXPECT_EQ(e.metadataId(seven), 1u);
  EXPECT_EQ(e.metadataId(b), 2u);
  EXPECT_EQ(e.metadataId(a), 3u);
  // The walk enters c first and goes down to d, which finds c already under way. So d is finished
  // and numbered first, and the cycle does not loop.
  EXPECT_LT(e.metadataId(d), e.metadataId(c));
  EXPECT_TRUE(e.hasMetadataString());
  EXPECT_FALSE(e.hasLocationNode());
  // The constant inside the metadata is also numbered as a value; without globals or functions it
  // is the first.
  EXPECT_EQ(e.valueId(ConstantInt::get(i32, 7)), 0u);
}

// The function f, the function g and the first call hold equal slots and share one list. List
// numbers start at 1, and 0 stands for no attributes.
TEST(ValueEnumerator, AttributeListsAreNumberedOnceByContent) {
  LLVMContext context;
  Module module("t", context);
  FunctionType *type = FunctionType::get(Type::getVoidTy(context), false);
  Function *f = Function::Create(type, GlobalValue::ExternalLinkage, "f", module);
  Function *g = Function::Create(type, GlobalValue::ExternalLinkage, "g", module);
  Function *h = Function::Create(type, GlobalValue::ExternalLinkage, "h", module);
  BasicBlock *entry = BasicBlock::Create(context, "", h);
  CallInst *call = CallInst::Create(type, f, "", entry);
  CallInst *plain = CallInst::Create(type, g, "", entry);
  ReturnInst::Create(context, entry);
  ModuleSideTable side;
  AttributeSlots slots{{0, ATTR_NOUNWIND | ATTR_INLINEASM}};
  side.attributes[f] = slots;
  side.attributes[g] = slots;
  side.attributes[call] = slots;
  IRAccess ir(module, side);
  ValueEnumerator e(ir);
  EXPECT_EQ(e.attributeLists().size(), 1u);
  EXPECT_EQ(e.attributeListId(ir.attributeSlots(*call)), 1u);
  // This call has no entry of its own and gets 0, although the function it calls has attributes: a
  // call does not take over its callee's slots.
  EXPECT_EQ(e.attributeListId(ir.attributeSlots(*plain)), 0u);
}

TEST(ValueEnumerator, TrailingAggregatesAreDropped) {
  LLVMContext context;
  Module module("t", context);
  Type *i32 = Type::getInt32Ty(context);
  StructType *pair = StructType::get(context, {i32, i32});
  ArrayType *array = ArrayType::get(i32, 2);
  new GlobalVariable(module, i32, false, GlobalValue::ExternalLinkage, ConstantInt::get(i32, 3),
                     "x");
  new GlobalVariable(
      module, pair, false, GlobalValue::ExternalLinkage,
      ConstantStruct::get(pair, {ConstantInt::get(i32, 1), ConstantInt::get(i32, 2)}), "y");
  // For plain integers ConstantArray::get returns a data array, whose elements are not operands.
  // The 4 occurs nowhere else, so the total of nine also shows that such elements are numbered.
  new GlobalVariable(
      module, array, false, GlobalValue::ExternalLinkage,
      ConstantArray::get(array, {ConstantInt::get(i32, 1), ConstantInt::get(i32, 4)}), "z");
  ModuleSideTable side;
  IRAccess ir(module, side);
  ValueEnumerator e(ir);
  // Globals 0-2, integers 3-6 (3, 1, 2, 4 in some order), then the two aggregates.
  EXPECT_EQ(e.values().size(), 9u);
  // The result is the number of the first value dropped, which is also the count of values left.
  EXPECT_EQ(e.dropTrailingAggregates(), 7);
  EXPECT_EQ(e.values().size(), 7u);
}

TEST(ValueEnumerator, DroppedAggregateUsedInAFunctionIsNumberedThere) {
  // The dropped struct constant keeps a stale map entry; a function that stores it numbers
  // it again among its own constants instead of reading past the end of the value list.
  LLVMContext context;
  Module module("t", context);
  Type *i32 = Type::getInt32Ty(context);
  StructType *pair = StructType::get(context, {i32, i32});
  Constant *value = ConstantStruct::get(pair, {ConstantInt::get(i32, 1), ConstantInt::get(i32, 2)});
  new GlobalVariable(module, pair, false, GlobalValue::ExternalLinkage, value, "p");
  // The i32 parameter is there to take the number that the dropped struct had.
  Function *f = Function::Create(FunctionType::get(Type::getVoidTy(context), {i32}, false),
                                 GlobalValue::ExternalLinkage, "f", module);
  BasicBlock *entry = BasicBlock::Create(context, "", f);
  auto *slot = new AllocaInst(pair, 0, "", entry);
  new StoreInst(value, slot, entry);
  ReturnInst::Create(context, entry);
  ModuleSideTable side;
  IRAccess ir(module, side);
  ValueEnumerator e(ir);
  EXPECT_EQ(e.dropTrailingAggregates(), 4); // p, f, 1, 2; the struct was 4
  e.enterFunction(*f);
  // The argument now holds number 4, where the stale entry points.
  EXPECT_EQ(e.valueId(f->getArg(0)), 4u);
  // The range is half-open, so 5 to 6 holds one constant, the struct. The alloca's implicit
  // element count, i32 1, is already a module-level value and is not numbered again.
  auto [first, end] = e.functionConstantRange();
  EXPECT_EQ(first, 5u);
  EXPECT_EQ(end, 6u);
  EXPECT_EQ(e.valueId(value), 5u);
  e.leaveFunction();
}

// No function is entered, so the default map holds just the global, the function and the 5, and
// the metadata map is empty.
TEST(ValueEnumerator, DumpPrintsBothMaps) {
  WorkedExample m;
  ModuleSideTable side;
  IRAccess ir(m.module, side);
  ValueEnumerator e(ir);
  std::string text;
  raw_string_ostream out(text);
  e.dump(out);
  out.flush();
  EXPECT_EQ(text.rfind("Map Name: Default\nSize: 3\n", 0), 0u) << text;
  EXPECT_NE(text.find("Value: g@g = global i32 5 Uses(0):\n\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nMap Name: MetaData\nSize: 0\n\n"), std::string::npos) << text;
}
