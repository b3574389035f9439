// Fixed-address memory of precompiled headers: blocks at 0x2000000 plus their offset, a
// block written to a file at a granularity boundary and mapped back at its own address.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kdx/tests/fe_run.h"
#include "pch_memory.h"
#include "pch_state_check.h"

namespace {

struct a_pch_memory_guard {
  ~a_pch_memory_guard() { release_pch_memory(); }
};

TEST(PchMemory, GranularityRoundsUpToWholeBlocks) {
  const std::pair<size_t, size_t> cases[] = {{0, 0}, {1, 65536}, {65536, 65536}, {65537, 131072}};
  for (const auto &c : cases)
    EXPECT_EQ(round_to_pch_granularity(c.first), c.second) << c.first;
}

TEST(PchMemory, BlocksFollowEachOtherFromTheBaseAddress) {
  a_pch_memory_guard guard;
  char *first = static_cast<char *>(alloc_pch_memory_block(100));
  char *second = static_cast<char *>(alloc_pch_memory_block(70000));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(first), pch_memory_base);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(second), pch_memory_base + 65536);
  ASSERT_EQ(pch_memory_blocks().size(), 2u);
  EXPECT_EQ(pch_memory_blocks()[1].size, 131072u);
  std::memset(first, 0x5a, 65536);
  std::memset(second, 0xa5, 131072);
  EXPECT_EQ(first[65535], 0x5a);
  EXPECT_EQ(static_cast<unsigned char>(second[131071]), 0xa5);
}

TEST(PchMemory, SavedBlockMapsBackAtItsAddressCopyOnWrite) {
  a_pch_memory_guard guard;
  a_scratch_folder dir;
  const std::string path = dir.file("t.pch");
  char *block = static_cast<char *>(alloc_pch_memory_block(65536));
  // A pointer inside the block stays valid once the block is mapped back.
  char **self = reinterpret_cast<char **>(block);
  *self = block + 64;
  std::strcpy(block + 64, "kept across runs");
  FILE *out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite("header", 1, 6, out);
  long offset = seek_to_page_alignment(out);
  EXPECT_EQ(offset, 65536);
  ASSERT_EQ(std::fwrite(block, 1, 65536, out), 65536u);
  std::fclose(out);
  unmap_memory(block);

  open_mapped_input_file(path.c_str());
  // Not at a granularity boundary, or beyond the file: refused.
  EXPECT_EQ(map_pch_file_view(6, 65536, block), nullptr);
  EXPECT_EQ(map_pch_file_view(131072, 65536, block), nullptr);
  char *view = static_cast<char *>(map_pch_file_view(offset, 65536, block));
  ASSERT_EQ(view, block);
  EXPECT_STREQ(*reinterpret_cast<char **>(view), "kept across runs");
  // Writes stay in this process: the file keeps what was saved.
  view[64] = 'K';
  close_mapped_input_file();
  unmap_memory(view);
  EXPECT_EQ(read_file_text(path).substr(65536 + 64, 4), "kept");
}

// Blocks are handed out from a larger reserve; a file's blocks that this run never allocated
// still map at their addresses right after its own.
TEST(PchMemory, ViewsMapRightAfterTheBlocksOfTheRun) {
  a_pch_memory_guard guard;
  a_scratch_folder dir;
  const std::string path = dir.file("t.pch");
  char *own = static_cast<char *>(alloc_pch_memory_block(65536));
  std::strcpy(own, "own block");
  std::string bytes(2 * 65536, '\0');
  std::strcpy(&bytes[65536], "saved block");
  write_file_text(path, bytes);
  open_mapped_input_file(path.c_str());
  char *view = static_cast<char *>(map_pch_file_view(65536, 65536, own + 65536));
  close_mapped_input_file();
  ASSERT_EQ(view, own + 65536);
  EXPECT_STREQ(view, "saved block");
  EXPECT_STREQ(own, "own block");
}

// Globals of the program that the state check watches (volatile: the stores must happen).
volatile long watched_counter;
volatile long saved_counter;
int program_constant = 7;
const int *saved_pointer;

#if defined(__SANITIZE_ADDRESS__)
#define PCH_CHECK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PCH_CHECK_SANITIZED 1
#endif
#endif

// A block may point into itself or another block; a pointer to the heap or into the program
// would be wrong in a later run. A changed global that no saved list covers refuses the
// state too. Each check follows its snapshot at once: the test framework's own globals
// change between assertions.
TEST(PchStateCheck, FindsPointersOutOfTheBlocksAndUnsavedGlobals) {
#ifdef PCH_CHECK_SANITIZED
  GTEST_SKIP() << "the address sanitizer's runtime, linked into the program, changes its globals";
#endif
  a_pch_memory_guard guard;
  char *first = static_cast<char *>(alloc_pch_memory_block(65536));
  char *second = static_cast<char *>(alloc_pch_memory_block(65536));
  std::vector<a_pch_memory_range> blocks = {{first, 65536}, {second, 65536}};
  std::vector<a_pch_memory_range> saved = {
      {const_cast<long *>(&saved_counter), sizeof saved_counter}};
  void **words = reinterpret_cast<void **>(first);
  std::unique_ptr<int> heap(new int(3));

  snapshot_pch_globals();
  words[0] = second + 8;
  words[1] = first + 100;
  reinterpret_cast<uintptr_t *>(first)[2] = 12345; // a number, not a pointer
  ++saved_counter;
  a_pch_state_check clean = check_pch_state(blocks, saved);
  EXPECT_TRUE(clean.checked);
  EXPECT_FALSE(clean.global_changed);
  EXPECT_FALSE(clean.pointer_out);
  EXPECT_TRUE(clean.restorable());

  snapshot_pch_globals();
  words[3] = heap.get();
  a_pch_state_check to_heap = check_pch_state(blocks, saved);
  EXPECT_TRUE(to_heap.pointer_out);
  EXPECT_FALSE(to_heap.global_changed);
  EXPECT_FALSE(to_heap.restorable());
  words[3] = nullptr;

  // A pointer into the program's image is kept as a relocation: its place (a block's
  // address, or a saved global's offset in the image) and its value's offset in the image.
  snapshot_pch_globals();
  words[4] = &program_constant;
  saved_pointer = &program_constant + 1;
  std::vector<a_pch_memory_range> saved_with_pointer = saved;
  saved_with_pointer.push_back({&saved_pointer, sizeof saved_pointer});
  a_pch_state_check to_image = check_pch_state(blocks, saved_with_pointer);
  EXPECT_TRUE(to_image.restorable());
  ASSERT_EQ(to_image.relocations.size(), 2u);
  uintptr_t image = to_image.image_start;
  EXPECT_EQ(to_image.relocations[0].place, reinterpret_cast<uintptr_t>(&words[4]));
  EXPECT_FALSE(to_image.relocations[0].in_image);
  EXPECT_EQ(to_image.relocations[0].value, reinterpret_cast<uintptr_t>(&program_constant) - image);
  EXPECT_EQ(to_image.relocations[1].place, reinterpret_cast<uintptr_t>(&saved_pointer) - image);
  EXPECT_TRUE(to_image.relocations[1].in_image);
  EXPECT_EQ(to_image.relocations[1].value,
            reinterpret_cast<uintptr_t>(&program_constant + 1) - image);
  // A saved global that points at the heap cannot be mapped back; nor can a global that is
  // only rebuilt be left out when it changes, unless it is named as rebuilt.
  saved_pointer = heap.get();
  EXPECT_TRUE(check_pch_state(blocks, saved_with_pointer).pointer_out);
  saved_pointer = nullptr;
  words[4] = nullptr;

  // A word the restore puts back itself is not scanned.
  snapshot_pch_globals();
  words[6] = heap.get();
  EXPECT_TRUE(check_pch_state(blocks, saved).pointer_out);
  EXPECT_TRUE(check_pch_state(blocks, saved, {}, {&words[6]}).restorable());
  words[6] = nullptr;
  // The end of the last block is still its own.
  words[5] = second + 65536;
  snapshot_pch_globals();
  EXPECT_TRUE(check_pch_state(blocks, saved).restorable());
  words[5] = nullptr;

  snapshot_pch_globals();
  watched_counter = 0x10203;
  a_pch_state_check changed = check_pch_state(blocks, saved);
  EXPECT_TRUE(changed.global_changed);
  EXPECT_FALSE(changed.restorable());
  EXPECT_TRUE(check_pch_state(blocks, saved, {{const_cast<long *>(&watched_counter),
                                                sizeof watched_counter}})
                  .restorable());
  watched_counter = 0;

  // Without a snapshot nothing is proved.
  drop_pch_globals_snapshot();
  EXPECT_FALSE(check_pch_state(blocks, saved).restorable());
}

} // namespace
