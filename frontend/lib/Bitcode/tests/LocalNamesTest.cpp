// Local names taken out of a finished function's IR into the side table: the file keeps
// every name byte for byte, and a body changed after the names were taken is refused.
#include "BitcodeTestSupport.h"

#include "lib/Bitcode/BitcodeInternalError.h"
#include "lib/Bitcode/Writer/BitcodeWriter.h"

#include <llvm/IR/Constants.h>
#include <llvm/IR/Instructions.h>
#include <llvm/IR/LLVMContext.h>
#include <llvm/IR/Module.h>

#include <gtest/gtest.h>

using namespace llvm;
using namespace bitcode;

namespace {

// int f(int a, int) with named and unnamed values: names that LLVM made unique, one with a
// blank, one of 300 characters, a block without a name, and a value the side table renames
// and one it leaves unnamed.
struct LocalNamesModule {
  LLVMContext context;
  Module module{"t", context};
  ModuleSideTable side;
  Function *function = nullptr;
  Instruction *doomed = nullptr;

  LocalNamesModule() {
    side.dataLayout = "e-p:32:32:32-i32:32:32-n32-a0:0:1";
    Type *i32 = Type::getInt32Ty(context);
    function = Function::Create(FunctionType::get(i32, {i32, i32}, false),
                                GlobalValue::ExternalLinkage, "f", module);
    function->getArg(0)->setName("a");
    BasicBlock *entry = BasicBlock::Create(context, "entry", function);
    auto *slot = new AllocaInst(i32, 0, "a_addr", entry);
    new BitCastInst(ConstantInt::get(i32, 0), i32, "alloca point", entry);
    new StoreInst(function->getArg(0), slot, entry);
    auto *first = new LoadInst(i32, slot, "tmp", entry);
    auto *second = new LoadInst(i32, slot, "tmp", entry); // becomes tmp1
    BasicBlock *next = BasicBlock::Create(context, "", function);
    BranchInst::Create(next, entry);
    auto *sum = BinaryOperator::CreateAdd(first, second, "", next);
    doomed = BinaryOperator::CreateAdd(sum, second, std::string(300, 'x'), next);
    auto *renamed = BinaryOperator::CreateAdd(doomed, first, "tmp", next);
    auto *hidden = BinaryOperator::CreateAdd(renamed, first, "tmp", next);
    side.names[renamed] = "written";
    side.names[hidden] = "";
    ReturnInst::Create(context, hidden, next);
  }

  bool anyLocalName() const {
    for (const Argument &arg : function->args())
      if (arg.hasName())
        return true;
    for (const BasicBlock &block : *function) {
      if (block.hasName())
        return true;
      for (const Instruction &inst : block)
        if (inst.hasName())
          return true;
    }
    return false;
  }
};

} // namespace

TEST(LocalNames, TakenNamesAreWrittenAsTheIrHeldThem) {
  LocalNamesModule m;
  std::vector<uint8_t> before = writeBitcodeBuffer(m.module, m.side);
  takeLocalNames(*m.function, m.side);
  EXPECT_FALSE(m.anyLocalName());
  EXPECT_EQ(writeBitcodeBuffer(m.module, m.side), before);
  // Taking them again finds none and keeps what was taken.
  takeLocalNames(*m.function, m.side);
  EXPECT_EQ(writeBitcodeBuffer(m.module, m.side), before);
}

TEST(LocalNames, ValueRemovedAfterTheNamesWereTakenIsAnInternalError) {
  LocalNamesModule m;
  takeLocalNames(*m.function, m.side);
  m.doomed->replaceAllUsesWith(UndefValue::get(m.doomed->getType()));
  m.doomed->eraseFromParent();
  EXPECT_THROW(writeBitcodeBuffer(m.module, m.side), BitcodeInternalError);
}
