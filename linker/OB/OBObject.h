// Contents of one section piece: bytes kept in separately allocated blocks, with a list of
// segments saying which run of which block forms the next stretch, so that inserting never
// moves existing bytes. Multi-byte access follows the object's byte-order kind; VT code
// with big-endian data can carry per-range byte orders.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

class IOOutputTarget;

enum : uint8_t {
  OB_ENDIAN_ELF_HEADER = 0, // the current target byte order
  OB_ENDIAN_LITTLE = 1,
  OB_ENDIAN_BIG = 2,
  OB_ENDIAN_MIX = 3, // per range
};

class OBObject {
public:
  struct Block;
  struct Segment {
    Block *block;
    uint32_t length;
    uint8_t *data; // first byte of the run inside the block
  };
  // A block with its bytes after it, in one allocation; an object's blocks form a chain.
  struct Block {
    Block *next;
    uint32_t capacity;
    uint8_t *data() { return reinterpret_cast<uint8_t *>(this + 1); }
    const uint8_t *data() const { return reinterpret_cast<const uint8_t *>(this + 1); }
  };
  using SegmentList = std::list<Segment>;
  struct Cursor {
    Block *block = nullptr;
    SegmentList::const_iterator segment;
    SegmentList::const_iterator nextSegment;
    uint32_t position = 0; // relative to the block's first byte
  };
  struct EndianRange {
    uint32_t start, end; // end inclusive
    uint8_t order;
  };

  OBObject(uint32_t capacity, uint8_t kind);
  OBObject(uint32_t size, const void *bytes, uint8_t kind);
  virtual ~OBObject();
  OBObject(const OBObject &) = delete;
  OBObject &operator=(const OBObject &) = delete;

  void removeAll();

  virtual uint32_t setAt(uint32_t offset, uint32_t count, const void *bytes);
  virtual uint32_t getAt(uint32_t offset, uint32_t count, void *destination) const;
  virtual uint32_t get1(uint32_t offset) const;
  virtual int set1(uint32_t offset, uint32_t value);
  virtual uint32_t get2(uint32_t offset) const;
  virtual int set2(uint32_t offset, uint32_t value);
  virtual uint32_t get3(uint32_t offset) const;
  virtual int set3(uint32_t offset, uint32_t value);
  virtual uint32_t get4(uint32_t offset) const;
  virtual int set4(uint32_t offset, uint32_t value);
  virtual uint32_t getSize() const { return obj_size; }
  virtual uint32_t insert(uint32_t offset, uint32_t count, const void *bytes, uint8_t order);
  virtual int setPosition(Cursor &cursor, uint32_t offset) const;
  virtual uint32_t readNext1(Cursor &cursor) const;
  virtual uint32_t readNext4(Cursor &cursor) const;
  virtual const char *readNextString(Cursor &cursor, uint32_t *length) const;
  virtual const uint8_t *getBlockPointer(uint32_t offset, uint32_t *length) const;
  virtual int write(IOOutputTarget &output);

  int copy(const OBObject &source, uint32_t sourceOffset, uint32_t destinationOffset,
           uint32_t count);
  int copyFromStart(const OBObject &source, uint32_t destinationOffset, uint32_t count) {
    return copy(source, 0, destinationOffset, count);
  }
  int compare(const OBObject &other, uint32_t offset, uint32_t otherOffset, uint32_t count) const;
  int pack();
  const uint8_t *getDataPointer(uint32_t offset) const;
  void dump() const;

  uint32_t getULEB128(uint32_t offset, uint32_t *count) const;
  int32_t getSLEB128(uint32_t offset, uint32_t *count) const;
  uint32_t setULEB128(uint32_t offset, uint32_t value);
  uint32_t setSLEB128(uint32_t offset, int32_t value);
  uint32_t copyLEB128(uint32_t offset, uint8_t *buffer) const;

  uint8_t getByteOrderAt(uint32_t offset) const;
  void setEndianList(uint32_t start, uint32_t length, uint8_t order);
  void updateEndianList(uint32_t offset, uint32_t count, uint8_t order, bool inserting);
  void extendEndianList();
  void copyEndianRanges(OBObject &destination, uint32_t destinationOffset, uint32_t sourceOffset,
                        uint32_t count) const;

  uint8_t getKind() const { return obj_kind; }
  void setKind(uint8_t kind) { obj_kind = kind; }
  uint32_t blockCount() const { return obj_blockCount; }
  uint32_t segmentCount() const { return static_cast<uint32_t>(obj_segments.size()); }
  const std::vector<EndianRange> *endianRanges() const {
    return obj_hasRanges ? &obj_ranges : nullptr;
  }

  // The output ELF header's family and data encoding, which decide whether endian ranges
  // are kept (VT, machine 173, big-endian data) and what kind 0 means.
  static uint16_t outputMachine;
  static uint8_t outputEncoding;

protected:
  uint32_t obj_size = 0;
  uint32_t obj_blockCount = 0;
  Block *obj_blocks = nullptr; // the newest first
  SegmentList obj_segments;
  int32_t obj_swappedOut = 0;
  uint8_t obj_kind;
  bool obj_hasRanges = false;
  std::vector<EndianRange> obj_ranges;

private:
  // A new block of n zero bytes in the chain.
  Block *newBlock(uint32_t n);
  void freeBlocks();
  uint32_t append(uint32_t n, const uint8_t *source, SegmentList::iterator *before);
  uint32_t readValue(uint32_t offset, int width) const;
  int writeValue(uint32_t offset, int width, uint32_t value);
  bool rangesEnabled() const;
};
