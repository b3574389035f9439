/*
 * Keeps strings end to end in a list of byte blocks and addresses them by one running index, as if
 * they were a single table. Each block records the index of its first byte and how many bytes are
 * in use; the total of the used bytes is the table's size. Additions go to the last block or a new
 * one, and lookups first find the block that holds the index. Edits that change a block's used
 * length must renumber the blocks after it before the next lookup. Merging joins all blocks into
 * one without changing an index.
 */
#include "OB/OBString.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "IO/IOOutputTarget.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

OBString::OBString() {
  str_blocks.reserve(initialBlockSlots);
}

OBString::OBString(uint32_t size, const void *bytes) : OBString() {
  addStringBlock(size, bytes);
}

// The new block starts where the used bytes of the last one end, so spare room there never takes
// up indexes. The reference returned lasts only until the block list changes again.
OBString::Block &OBString::newBlock(uint32_t capacity) {
  if (str_blocks.size() == str_blocks.capacity())
    str_blocks.reserve(CMBlock::grownCapacity(static_cast<uint32_t>(str_blocks.capacity()),
                                              static_cast<uint32_t>(str_blocks.size())));
  Block b;
  if (!str_blocks.empty())
    b.start = str_blocks.back().start + str_blocks.back().used;
  b.storage.resize(capacity);
  str_blocks.push_back(std::move(b));
  return str_blocks.back();
}

// The capacity is reserved but not counted as used: the size stays 0, and the first string that
// fits is written at index 0 of this block.
void OBString::initialize(uint32_t capacity) {
  removeAll();
  Block &b = newBlock(capacity);
  if (capacity)
    b.storage.data()[0] = 0;
}

// Returns the length with the closing zero, not the index; addString works the index out from it.
uint32_t OBString::add(const char *text) {
  if (!text)
    CM_INTERNAL_ERROR(7120, "text is null", "OBString::add()");
  uint32_t n = static_cast<uint32_t>(std::strlen(text)) + 1;
  addStrings(text, n);
  return n;
}

// Returns the index of the first byte added. The bytes are never split: when the last block lacks
// room, a new one with 1024 spare bytes is opened.
uint32_t OBString::addStrings(const void *bytes, uint32_t length) {
  if (str_blocks.empty() || str_blocks.back().storage.size() - str_blocks.back().used < length)
    newBlock(length + 1024);
  Block &b = str_blocks.back();
  if (length)
    std::memcpy(b.storage.data() + b.used, bytes, length);
  b.used += length;
  str_size += length;
  return str_size - length;
}

// Adding "abc" to a table of 10 bytes gives n = 4 and a size of 14, so the index returned is 10.
int64_t OBString::addString(const char *text) {
  uint32_t n = add(text);
  if (n == 0) {
    CMMessage::putMessage(3320);
    return -1;
  }
  return str_size - n;
}

// The block is exactly as large as its bytes, so the next non-empty string added opens another
// block. Returns the size, not an index.
uint32_t OBString::addStringBlock(uint32_t size, const void *bytes) {
  if (!bytes)
    CM_INTERNAL_ERROR(7110, "bytes are null", "OBString::addStringBlock()");
  Block &b = newBlock(size);
  if (size)
    std::memcpy(b.storage.data(), bytes, size);
  b.used = size;
  str_size += size;
  return size;
}

int OBString::findBlock(uint32_t index, uint32_t *blockNumber) const {
  uint32_t lo = 0, hi = static_cast<uint32_t>(str_blocks.size());
  // Loading adds a block per module and then looks up the names it just added.
  if (hi && index >= str_blocks[hi - 1].start) {
    if (index >= str_blocks[hi - 1].start + str_blocks[hi - 1].used)
      return 0;
    *blockNumber = hi - 1;
    return 1;
  }
  // Blocks are about the size of one module's names: a guess from the index's place in the
  // range lands near its block. Guesses alternate with halvings, so that blocks of very
  // different sizes cost no more than twice a plain halving.
  bool guess = true;
  while (lo < hi) {
    uint32_t mid = lo + (hi - lo) / 2;
    if (guess) {
      uint32_t from = str_blocks[lo].start;
      uint32_t to = str_blocks[hi - 1].start + str_blocks[hi - 1].used;
      if (index < from || index >= to)
        return 0;
      // With four blocks of 100 bytes, index 250 gives 250 * 4 / 400 = 2, the block that starts at
      // 200. The product needs 64 bits, and the range check above keeps the divisor from being
      // zero and the result below hi.
      mid = lo + static_cast<uint32_t>(uint64_t(index - from) * (hi - lo) / (to - from));
    }
    guess = !guess;
    const Block &b = str_blocks[mid];
    if (index < b.start)
      hi = mid;
    else if (index >= b.start + b.used)
      lo = mid + 1;
    else {
      *blockNumber = mid;
      return 1;
    }
  }
  return 0;
}

// The pointer leads into the block's own storage and must not be kept across edits of that block
// or a merge.
const char *OBString::getStringPtr(uint32_t index) const {
  if (index >= str_size)
    CM_INTERNAL_ERROR(7114, "index is not below the size", "OBString::getStringPtr()");
  uint32_t b;
  if (!findBlock(index, &b))
    CM_INTERNAL_ERROR(7115, "no block holds the index", "OBString::getStringPtr()");
  const Block &blk = str_blocks[b];
  return reinterpret_cast<const char *>(blk.storage.data()) + (index - blk.start);
}

char *OBString::getStringPtrFromLastBlock(uint32_t offset) {
  if (str_blocks.empty() || offset >= str_blocks.back().used)
    CM_INTERNAL_ERROR(7124, "offset is not below the last block's length",
                      "OBString::getStringPtrFromLastBlock()");
  return reinterpret_cast<char *>(str_blocks.back().storage.data()) + offset;
}

uint32_t OBString::getStringSize(uint32_t index) const {
  if (index >= str_size)
    CM_INTERNAL_ERROR(7116, "index is not below the size", "OBString::getStringSize()");
  uint32_t b;
  findBlock(index, &b);
  const Block &blk = str_blocks[b];
  const char *p = reinterpret_cast<const char *>(blk.storage.data()) + (index - blk.start);
  return static_cast<uint32_t>(strnlen(p, blk.storage.size() - (index - blk.start)));
}

int OBString::compare(uint32_t index, const char *text) const {
  if (!text || index >= str_size)
    CM_INTERNAL_ERROR(7121, "bad index or text", "OBString::compare()");
  int r = std::strcmp(getStringPtr(index), text);
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int OBString::compareAsterisk(uint32_t index, const char *pattern) const {
  if (!pattern || index >= str_size)
    CM_INTERNAL_ERROR(7122, "bad index or pattern", "OBString::compareAsterisk()");
  return CMString::compareAsterisk(getStringPtr(index), pattern);
}

// Removes bytes from the index on, across blocks if need be, and returns how many went; later
// indexes drop by that number. With blocks of 10 and 8 bytes, deleting 7 at index 6 takes 4 from
// the first and 3 from the second, which then starts at 6.
uint32_t OBString::deleteString(uint32_t index, uint32_t length) {
  if (index >= str_size)
    CM_INTERNAL_ERROR(7117, "index is not below the size", "OBString::deleteString()");
  uint32_t b;
  if (!findBlock(index, &b))
    CM_INTERNAL_ERROR(7118, "no block holds the index", "OBString::deleteString()");
  // A length of 0 means the string at the index together with its closing zero.
  if (length == 0)
    length = getStringSize(index) + 1;
  uint32_t first = b, place = index - str_blocks[b].start, removed = 0;
  while (length > 0 && b < str_blocks.size()) {
    Block &blk = str_blocks[b];
    uint32_t available = blk.used - place, take;
    if (length < available) {
      uint8_t *d = blk.storage.data();
      std::memmove(d + place, d + place + length, blk.used - place - length);
      take = length;
    } else {
      take = available;
    }
    blk.used -= take;
    str_size -= take;
    length -= take;
    removed += take;
    ++b;
    place = 0;
  }
  updateStrMng(first);
  return removed;
}

uint32_t OBString::setString(uint32_t index, const char *text) {
  if (!text)
    CM_INTERNAL_ERROR(7111, "text is null", "OBString::setString()");
  return setStringBytes(index, text, static_cast<uint32_t>(std::strlen(text)) + 1);
}

uint32_t OBString::setChar(uint32_t index, char c) {
  return setStringBytes(index, &c, 1);
}

// Overwrites in place and shifts nothing, so a longer text runs over the strings behind it in the
// block. An index at or past the end appends a new block instead.
uint32_t OBString::setStringBytes(uint32_t index, const void *bytes, uint32_t length) {
  if (!bytes)
    CM_INTERNAL_ERROR(7112, "bytes are null", "OBString::setStringBytes()");
  if (index > str_size)
    index = str_size;
  uint32_t b;
  if (!findBlock(index, &b))
    return addStringBlock(length, bytes);
  Block &blk = str_blocks[b];
  uint32_t place = index - blk.start, end = place + length;
  if (end > blk.storage.size())
    blk.storage.resize(end);
  std::memcpy(blk.storage.data() + place, bytes, length);
  // With 10 bytes used, writing 5 at place 8 ends at 13: the table grows by 3, and indexes in
  // later blocks rise by 3.
  if (end > blk.used) {
    str_size += end - blk.used; // the block's spare room counts once it is written
    blk.used = end;
  }
  updateStrMng(b);
  return length;
}

// Each start is summed from the block before, so the blocks ahead of firstBlock must already be
// right.
int OBString::updateStrMng(uint32_t firstBlock) {
  if (firstBlock >= str_blocks.size())
    CM_INTERNAL_ERROR(7123, "block number is not below the block count",
                      "OBString::updateStrMng()");
  for (uint32_t i = firstBlock; i < str_blocks.size(); ++i)
    str_blocks[i].start = i == 0 ? 0 : str_blocks[i - 1].start + str_blocks[i - 1].used;
  return 1;
}

int OBString::merge() {
  if (str_blocks.size() <= 1)
    return 1;
  // Each block is released once copied and the merged one grows by a sixteenth of the
  // table at a time, so that the bytes are not held twice.
  uint32_t step = str_size / 16 + 1;
  Block merged;
  for (Block &b : str_blocks) {
    checkInterrupt();
    if (b.used) {
      uint32_t need = merged.used + b.used;
      // For a table of 1600 bytes the step is 101: three blocks of 40 bytes make the storage 101
      // at the first and 202 at the third.
      if (merged.storage.size() < need)
        merged.storage.resize(std::max(need, std::min(str_size, merged.storage.size() + step)));
      std::memcpy(merged.storage.data() + merged.used, b.storage.data(), b.used);
      merged.used = need;
    }
    b.storage.release();
  }
  merged.storage.resize(merged.used);
  // The descriptors of the blocks merged (one per module) go with them.
  std::vector<Block> one;
  one.reserve(initialBlockSlots);
  one.push_back(std::move(merged));
  str_blocks.swap(one);
  return 1;
}

// Spare room is left out, so the output is the same before and after a merge. A failure stops at
// once, with the earlier blocks already written.
int OBString::write(IOOutputTarget &output) const {
  for (const Block &b : str_blocks)
    if (b.used && !output.write(b.storage.data(), b.used))
      return 0;
  return 1;
}

void OBString::removeAll() {
  str_blocks.clear();
  str_size = 0;
}

void OBString::dump() const {
  std::printf("  String table size = %#x\n", str_size);
  for (uint32_t i = 0; i < str_size; i += getStringSize(i) + 1)
    std::printf("  %#08x : %s\n", i, getStringPtr(i));
}
