// The expression analysis record: a root starts with exactly its start block, and a copy
// (a queued postfix operation) owns its lists, queued copies included.
#include <gtest/gtest.h>

#include <llvm/IR/BasicBlock.h>
#include <llvm/IR/LLVMContext.h>

#include "bitcodeconv/AnalysisData.h"

namespace {

// Builds records by hand around a single parentless basic block and checks what the constructor
// and the copy constructor leave in them. The first test reads a root's lists and fields back; the
// second empties the source of a copy before reading the copy, so shared lists would show.
TEST(AnalysisData, RootRecordHoldsOnlyItsStartBlock) {
  llvm::LLVMContext context;
  llvm::BasicBlock *start = llvm::BasicBlock::Create(context, "entry");
  llvm::AnalysisData root(start, nullptr, nullptr, nullptr, nullptr, null_source_position, 0, true,
                          false, nullptr);
  EXPECT_EQ(root.outerNode, nullptr);
  EXPECT_EQ(root.parentNode, nullptr);
  EXPECT_EQ(root.parentAnalysis, nullptr);
  ASSERT_EQ(root.blocks.size(), 1u);
  ASSERT_EQ(root.currentBlocks.size(), 1u);
  EXPECT_EQ(root.blocks.front(), start);
  EXPECT_EQ(root.currentBlocks.front(), start);
  EXPECT_EQ(root.valueNeeded, 1);
  EXPECT_EQ(root.packValue, 0);
  EXPECT_EQ(root.variable, nullptr);
  EXPECT_EQ(root.tbaaBaseType, nullptr);
  // No function holds the block, so the test frees it, and must do so while the context still
  // lives.
  delete start;
}

TEST(AnalysisData, CopyOwnsItsListsAndQueuedOperations) {
  llvm::LLVMContext context;
  llvm::BasicBlock *start = llvm::BasicBlock::Create(context, "entry");
  llvm::AnalysisData record(start, nullptr, nullptr, nullptr, nullptr, null_source_position, 1, false,
                            true, nullptr);
  record.operandValues.push_back(start);
  record.operandPackValues.push_back(2);
  // The queued record is copied while the queue is still empty, so the nesting is one level deep.
  record.deferredOperations.push_back(new llvm::AnalysisData(record));
  llvm::AnalysisData copy(record);
  record.operandValues.clear();
  record.operandPackValues.clear();
  // The original queue is freed before the copy is read: a copy that shared the pointers would
  // hold a dangling one.
  for (llvm::AnalysisData *queued : record.deferredOperations)
    delete queued;
  record.deferredOperations.clear();
  EXPECT_EQ(copy.operandValues.size(), 1u);
  EXPECT_EQ(copy.operandPackValues.front(), 2);
  ASSERT_EQ(copy.deferredOperations.size(), 1u);
  EXPECT_EQ(copy.deferredOperations.front()->operandIndex, 1);
  EXPECT_EQ(copy.addressOnly, 1);
  delete start;
}

} // namespace
