// In a build with AddressSanitizer, the storage the assembler keeps for the next file (record
// chunks, symbol pool blocks) is unaddressable while unused, so a stale use is reported;
// other builds skip these tests.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "BlockPool.h"
#include "MemoryPoison.h"
#include "StatementRecord.h"

namespace {

#ifdef QK_ASM_POISONING
bool slot_unaddressable(const void *at, size_t size) {
  return __asan_region_is_poisoned(const_cast<void *>(at), size) != nullptr;
}
#endif

TEST(KeptStoragePoison, ClearedAndTruncatedRecordSlotsAreUnaddressableUntilReused) {
#ifndef QK_ASM_POISONING
  GTEST_SKIP() << "not built with AddressSanitizer";
#else
  LibAsm::IntermediateCode code;
  std::vector<LibAsm::StatementRecord *> made;
  for (uint32_t i = 0; i < 70; ++i) { // over two chunks
    LibAsm::StatementRecord r;
    r.word0 = i;
    r.operandCount = 1;
    r.slots[0].deferred = LibAsm::DeferredList(2);
    made.push_back(code.append(r));
  }
  const size_t size = sizeof(LibAsm::StatementRecord);
  EXPECT_FALSE(slot_unaddressable(made[69], size));
  // The rest of the second chunk was never used.
  EXPECT_TRUE(slot_unaddressable(made[69] + 1, size));

  code.truncate(made[9]);
  EXPECT_FALSE(slot_unaddressable(made[9], size));
  EXPECT_TRUE(slot_unaddressable(made[10], size));
  EXPECT_TRUE(slot_unaddressable(made[64], size));

  code.clear();
  EXPECT_TRUE(slot_unaddressable(made[0], size));
  EXPECT_TRUE(slot_unaddressable(made[9], size));

  LibAsm::StatementRecord again;
  again.word0 = 500;
  again.operandCount = 1;
  EXPECT_EQ(code.append(again), made[0]);
  EXPECT_FALSE(slot_unaddressable(made[0], size));
  EXPECT_EQ(uint32_t(made[0]->word0), 500u);
  EXPECT_TRUE(slot_unaddressable(made[1], size));
#endif
}

TEST(KeptStoragePoison, RecordsEndBehindTheirOperandSlotsAndTruncateBackToTheirStart) {
#ifndef QK_ASM_POISONING
  GTEST_SKIP() << "not built with AddressSanitizer";
#else
  LibAsm::IntermediateCode code;
  LibAsm::StatementRecord label; // code 0, no operands: a label alone
  label.line = 7;
  LibAsm::StatementRecord *bare = code.append(label);
  EXPECT_EQ(bare->slotCapacity, 0);
  EXPECT_FALSE(slot_unaddressable(bare, offsetof(LibAsm::StatementRecord, slots)));
  EXPECT_TRUE(slot_unaddressable(&bare->slots[0], sizeof bare->slots[0]));

  // An instruction of two operands: two slots.
  LibAsm::StatementRecord statement;
  statement.setCode(100);
  statement.operandCount = 2;
  statement.slotCapacity = 2;
  LibAsm::StatementRecord *two = code.append(statement);
  EXPECT_EQ(two->slotCapacity, 2);
  EXPECT_GT(reinterpret_cast<char *>(two), reinterpret_cast<char *>(bare));
  EXPECT_LT(reinterpret_cast<char *>(two) - reinterpret_cast<char *>(bare),
            static_cast<std::ptrdiff_t>(sizeof(LibAsm::StatementRecord)));
  EXPECT_FALSE(slot_unaddressable(two, offsetof(LibAsm::StatementRecord, slots[2])));
  EXPECT_TRUE(slot_unaddressable(&two->slots[2], sizeof two->slots[2]));
  EXPECT_EQ(two->operand(3).kind, 0); // read past its slots: an empty operand

  // A directive keeps four.
  LibAsm::StatementRecord directive;
  directive.setCode(800);
  LibAsm::StatementRecord *full = code.append(directive);
  EXPECT_EQ(full->slotCapacity, 4);
  EXPECT_FALSE(slot_unaddressable(full, sizeof *full));

  code.truncate(bare);
  EXPECT_TRUE(slot_unaddressable(two, offsetof(LibAsm::StatementRecord, slots[2])));
  EXPECT_EQ(code.append(statement), two);
  EXPECT_EQ(code.count(), 2u);
#endif
}

TEST(KeptStoragePoison, RewoundPoolBlocksAreUnaddressableUntilHandedOutAgain) {
#ifndef QK_ASM_POISONING
  GTEST_SKIP() << "not built with AddressSanitizer";
#else
  LibAsm::BlockPool pool(500);
  char *name = static_cast<char *>(pool.allocate(5, 1));
  std::memcpy(name, "abcd", 5);
  char *entry = static_cast<char *>(pool.allocate(40, 8));
  EXPECT_FALSE(slot_unaddressable(name, 5));
  EXPECT_FALSE(slot_unaddressable(entry, 40));
  // Behind the last allocation the block is not handed out yet.
  EXPECT_TRUE(slot_unaddressable(entry + 40, 8));

  pool.rewind();
  EXPECT_TRUE(slot_unaddressable(name, 5));
  EXPECT_TRUE(slot_unaddressable(entry, 40));

  char *reused = static_cast<char *>(pool.allocate(3, 1));
  EXPECT_EQ(reused, name);
  EXPECT_FALSE(slot_unaddressable(reused, 3));
  EXPECT_TRUE(slot_unaddressable(entry, 40));
#endif
}

} // namespace
