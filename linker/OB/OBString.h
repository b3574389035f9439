// String table: NUL-terminated texts addressed by their byte offset (the string index),
// laid out as an ELF string-table section.
#pragma once

#include "CM/CMBlock.h"
#include "CM/CMString.h"

#include <cstdint>
#include <vector>

class IOOutputTarget;

class OBString {
public:
  OBString();
  OBString(uint32_t size, const void *bytes);

  // Empty table with one block of the capacity made ready.
  void initialize(uint32_t capacity);
  // Appends the text and its NUL; the bytes added, 0 on failure.
  uint32_t add(const char *text);
  // Index of the added text, -1 on failure.
  int64_t addString(const char *text);
  // Appends one block holding a copy of the bytes; its size, 0 on failure.
  uint32_t addStringBlock(uint32_t size, const void *bytes);
  // Appends texts with their NULs (length bytes) as add does: in the last block when they
  // fit, else in a new one with room to spare. The index of the first.
  uint32_t addStrings(const void *bytes, uint32_t length);

  const char *getStringPtr(uint32_t index) const;
  char *getStringPtrFromLastBlock(uint32_t offset);
  uint32_t getStringSize(uint32_t index) const;
  int compare(uint32_t index, const char *text) const;
  int compareAsterisk(uint32_t index, const char *pattern) const;
  uint32_t deleteString(uint32_t index, uint32_t length);
  uint32_t setString(uint32_t index, const char *text);
  uint32_t setChar(uint32_t index, char c);
  uint32_t setStringBytes(uint32_t index, const void *bytes, uint32_t length);
  int updateStrMng(uint32_t firstBlock);
  int findBlock(uint32_t index, uint32_t *blockNumber) const;
  int merge();
  int write(IOOutputTarget &output) const;
  void removeAll();
  void dump() const;

  uint32_t getSize() const { return str_size; }
  uint32_t getBlockCount() const { return static_cast<uint32_t>(str_blocks.size()); }
  // Capacity and used length of a block (tests, dumps).
  uint32_t blockCapacity(uint32_t b) const { return str_blocks[b].storage.size(); }
  uint32_t blockUsed(uint32_t b) const { return str_blocks[b].used; }

  // Room for the block descriptors reserved at construction.
  static constexpr uint32_t initialBlockSlots = 50;

private:
  struct Block {
    uint32_t start = 0;
    uint32_t used = 0;
    CMBlock storage;
  };
  Block &newBlock(uint32_t capacity);

  uint32_t str_size = 0;
  std::vector<Block> str_blocks;
};
