// Loop-unroll requests on a loop's branch: a distinct llvm.loop node whose first operand is
// itself and whose second holds the count, or only the enable request for count 0.
#include <gtest/gtest.h>

#include <llvm/IR/BasicBlock.h>
#include <llvm/IR/Constants.h>
#include <llvm/IR/Instructions.h>
#include <llvm/IR/LLVMContext.h>
#include <llvm/IR/Metadata.h>

#include "bitcodeconv/ConvertCode.h"

namespace {

struct UnrollCase {
  a_byte flags;
  a_byte count;
  const char *request; // null: no metadata
  int countOperand;    // -1: none
};

TEST(UnrollMetadata, BackEdgeCarriesTheRequest) {
  const UnrollCase cases[] = {
      {SF_UNROLL_REQUEST, 4, "llvm.loop.unroll.count", 4},
      {SF_UNROLL_REQUEST, 0, "llvm.loop.unroll.enable", -1},
      {0, 4, nullptr, -1},
  };
  for (const UnrollCase &c : cases) {
    llvm::LLVMContext context;
    llvm::BasicBlock *loop = llvm::BasicBlock::Create(context, "bb");
    llvm::BranchInst *branch = llvm::BranchInst::Create(loop, loop);
    a_statement statement{};
    statement.kind = stmk_for;
    statement.flags = c.flags;
    statement.unroll_count = c.count;
    llvm::code::setUnrollMetadata(branch, &statement);
    llvm::MDNode *node = branch->getMetadata(llvm::LLVMContext::MD_loop);
    if (c.request == nullptr) {
      EXPECT_EQ(node, nullptr);
      delete loop;
      continue;
    }
    ASSERT_NE(node, nullptr) << c.request;
    EXPECT_TRUE(node->isDistinct());
    ASSERT_EQ(node->getNumOperands(), 2u);
    EXPECT_EQ(node->getOperand(0).get(), node);
    auto *request = llvm::cast<llvm::MDNode>(node->getOperand(1).get());
    EXPECT_EQ(llvm::cast<llvm::MDString>(request->getOperand(0).get())->getString(), c.request);
    if (c.countOperand < 0) {
      EXPECT_EQ(request->getNumOperands(), 1u);
    } else {
      ASSERT_EQ(request->getNumOperands(), 2u);
      auto *count = llvm::mdconst::extract<llvm::ConstantInt>(request->getOperand(1));
      EXPECT_EQ(count->getBitWidth(), 32u);
      EXPECT_EQ(count->getZExtValue(), static_cast<uint64_t>(c.countOperand));
    }
    delete loop;
  }
}

} // namespace
