/*
 * Stores an object's bytes in heap blocks and reads them through an ordered list of segments, so
 * an offset is found by walking the list and adding up run lengths. Writes go through setAt, which
 * overwrites existing runs and hands the rest to append, while insert splits a segment and links a
 * new one in between. Multi-byte and LEB128 access is built on these calls. Byte-order ranges are
 * kept beside the bytes, sorted by offset with inclusive ends, and have to be adjusted along with
 * any change in size.
 */
#include "OB/OBObject.h"

#include "CM/CMByteOrder.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "IO/IOOutputTarget.h"

#include <cstdio>
#include <cstring>
#include <new>

// Set both before filling objects with mixed byte order: while rangesEnabled says no, the orders
// passed in are not recorded.
uint16_t OBObject::outputMachine = 0;
uint8_t OBObject::outputEncoding = 0;

// Reserves room without adding size, through a segment of length 0 that append then grows. With
// capacity 64, appends of 40 and 20 bytes stay in the block, and 10 more go to a new one.
OBObject::OBObject(uint32_t capacity, uint8_t kind) : obj_kind(kind) {
  if (capacity) {
    Block *b = newBlock(capacity);
    obj_segments.push_back(Segment{b, 0, b->data()});
  }
}

// A virtual call inside a constructor reaches this class's own setAt, not an override in a derived
// class.
OBObject::OBObject(uint32_t size, const void *bytes, uint8_t kind) : obj_kind(kind) {
  if (size)
    setAt(0, size, bytes);
}

OBObject::~OBObject() {
  freeBlocks();
}

// Header and bytes share one raw allocation, so freeBlocks releases both with a single operator
// delete.
OBObject::Block *OBObject::newBlock(uint32_t n) {
  void *room = ::operator new(sizeof(Block) + n);
  Block *b = new (room) Block{obj_blocks, n};
  std::memset(b->data(), 0, n);
  obj_blocks = b;
  ++obj_blockCount;
  return b;
}

void OBObject::freeBlocks() {
  while (obj_blocks) {
    // The link lies inside the block, so it is read before the block is freed.
    Block *next = obj_blocks->next;
    ::operator delete(obj_blocks);
    obj_blocks = next;
  }
  obj_blockCount = 0;
}

void OBObject::removeAll() {
  // Segments point into the blocks and go first.
  obj_segments.clear();
  freeBlocks();
  obj_size = 0;
}

// Adds n bytes at the end, or in front of the given segment, and grows obj_size itself. A null
// source gives zero bytes.
uint32_t OBObject::append(uint32_t n, const uint8_t *source, SegmentList::iterator *before) {
  if (n == 0)
    return 0;
  uint8_t *target;
  bool fits = false;
  // Only an append at the end may reuse spare room. Splitting leaves the tail as the later
  // segment, so the room behind the last run belongs to no other segment.
  if (!before && !obj_segments.empty()) {
    Segment &last = obj_segments.back();
    uint32_t usedInBlock = static_cast<uint32_t>(last.data - last.block->data()) + last.length;
    fits = last.block->capacity - usedInBlock >= n;
  }
  if (fits) {
    Segment &last = obj_segments.back();
    target = last.data + last.length;
    last.length += n;
  } else {
    Block *b = newBlock(n);
    Segment s{b, n, b->data()};
    if (before)
      obj_segments.insert(*before, s);
    else
      obj_segments.push_back(s);
    target = b->data();
  }
  if (source)
    std::memcpy(target, source, n);
  else
    std::memset(target, 0, n);
  obj_size += n;
  return n;
}

// Overwrites what exists and appends the rest: at size 10, setAt(8, 4, p) replaces two bytes and
// appends two.
uint32_t OBObject::setAt(uint32_t offset, uint32_t count, const void *bytes) {
  if (count == 0)
    return 0;
  if (!bytes)
    CM_INTERNAL_ERROR(7040, "bytes are null", "OBObject::setAt()");
  auto *src = static_cast<const uint8_t *>(bytes);
  // A write beyond the end first grows the object with zeros up to the end of the write. At size
  // 10, setAt(12, 4, p) appends 6 zeros, then the loop overwrites the last 4, leaving bytes 10 and
  // 11 zero.
  if (offset > obj_size)
    append(offset + count - obj_size, nullptr, nullptr);
  uint32_t done = 0, segStart = 0;
  for (auto it = obj_segments.begin(); it != obj_segments.end() && done < count; ++it) {
    uint32_t segEnd = segStart + it->length;
    uint32_t at = offset + done;
    if (segEnd > at) {
      // Takes the smaller of what this segment still holds and what is left to write, so one write
      // can cross several segments.
      uint32_t n = segEnd - at < count - done ? segEnd - at : count - done;
      std::memcpy(it->data + (at - segStart), src + done, n);
      done += n;
    }
    segStart = segEnd;
  }
  if (done < count)
    done += append(count - done, src + done, nullptr);
  if (offset + count > obj_size)
    obj_size = offset + count;
  // New bytes have no recorded order yet; this brings them under the last range.
  extendEndianList();
  return done;
}

// Returns how many bytes were there, so callers compare it with count: at size 10, getAt(8, 4, p)
// returns 2. The offset must be below the size even when count is 0.
uint32_t OBObject::getAt(uint32_t offset, uint32_t count, void *destination) const {
  if (offset >= obj_size || !destination)
    CM_INTERNAL_ERROR(7041, "offset is not below the size or no destination", "OBObject::getAt()");
  if (count == 0)
    return 0;
  auto *dst = static_cast<uint8_t *>(destination);
  uint32_t done = 0, segStart = 0;
  for (const Segment &s : obj_segments) {
    if (done == count)
      break;
    uint32_t segEnd = segStart + s.length;
    uint32_t at = offset + done;
    if (segEnd > at) {
      uint32_t n = segEnd - at < count - done ? segEnd - at : count - done;
      std::memcpy(dst + done, s.data + (at - segStart), n);
      done += n;
    }
    segStart = segEnd;
  }
  return done;
}

uint32_t OBObject::get1(uint32_t offset) const {
  uint8_t b = 0;
  return getAt(offset, 1, &b) == 1 ? b : 0;
}

int OBObject::set1(uint32_t offset, uint32_t value) {
  uint8_t b = static_cast<uint8_t>(value);
  return setAt(offset, 1, &b) == 1;
}

uint32_t OBObject::readValue(uint32_t offset, int width) const {
  uint8_t b[4] = {};
  // A value cut off by the end of the object reads as 0, not as a partial number.
  if (getAt(offset, width, b) != static_cast<uint32_t>(width))
    return 0;
  int order = obj_kind == OB_ENDIAN_ELF_HEADER ? targetByteOrder : getByteOrderAt(offset);
  return width == 2 ? cm_get2(b, order) : width == 3 ? cm_get3(b, order) : cm_get4(b, order);
}

int OBObject::writeValue(uint32_t offset, int width, uint32_t value) {
  uint8_t b[4];
  // The order is looked up before the bytes exist. Past the end getByteOrderAt answers with the
  // last range's order, and setAt then stretches that same range over the new bytes, so later
  // reads agree.
  int order = obj_kind == OB_ENDIAN_ELF_HEADER ? targetByteOrder : getByteOrderAt(offset);
  if (width == 2)
    cm_set2(b, value, order);
  else if (width == 3)
    cm_set3(b, value, order);
  else
    cm_set4(b, value, order);
  return setAt(offset, width, b) == static_cast<uint32_t>(width);
}

uint32_t OBObject::get2(uint32_t offset) const {
  return readValue(offset, 2);
}
uint32_t OBObject::get3(uint32_t offset) const {
  return readValue(offset, 3);
}
uint32_t OBObject::get4(uint32_t offset) const {
  return readValue(offset, 4);
}
int OBObject::set2(uint32_t offset, uint32_t value) {
  return writeValue(offset, 2, value);
}
int OBObject::set3(uint32_t offset, uint32_t value) {
  return writeValue(offset, 3, value);
}
int OBObject::set4(uint32_t offset, uint32_t value) {
  return writeValue(offset, 4, value);
}

// Shifts the logical offsets of the bytes behind the insertion point without moving them in
// memory; pointers to them stay usable, but offsets held by callers do not.
uint32_t OBObject::insert(uint32_t offset, uint32_t count, const void *bytes, uint8_t order) {
  if (offset > obj_size || !bytes)
    CM_INTERNAL_ERROR(7043, "offset beyond the size or bytes are null", "OBObject::insert()");
  if (offset == obj_size) {
    // The ranges are updated before setAt, whose extendEndianList would otherwise give the new
    // bytes the last range's order instead of the one passed in.
    updateEndianList(offset, count, order, true);
    return setAt(offset, count, bytes);
  }
  if (count == 0)
    return 0;
  uint32_t segStart = 0;
  auto it = obj_segments.begin();
  for (; it != obj_segments.end(); ++it) {
    if (offset < segStart + it->length)
      break;
    segStart += it->length;
  }
  if (offset > segStart) {
    // Split: the new segment takes the tail of the same block.
    uint32_t head = offset - segStart;
    // Both halves keep pointing into one block: inserting at offset 4 of a 10-byte segment leaves
    // a head of 4 and a tail of 6, with the new segment linked between them.
    Segment tail{it->block, it->length - head, it->data + head};
    it->length = head;
    it = obj_segments.insert(std::next(it), tail);
  }
  append(count, static_cast<const uint8_t *>(bytes), &it);
  updateEndianList(offset, count, order, true);
  return count;
}

int OBObject::copy(const OBObject &source, uint32_t sourceOffset, uint32_t destinationOffset,
                   uint32_t count) {
  // The sum is taken in 64 bits because a 32-bit one could wrap: 0xFFFFFFF0 plus 0x20 would give
  // 0x10 and pass the test.
  if (uint64_t(sourceOffset) + count > source.getSize())
    CM_INTERNAL_ERROR(7047,
                      "a total of specified source offset and size is bigger than the object size",
                      "OBObject::copy()");
  if (count == 0)
    return 1;
  std::vector<uint8_t> buffer(count);
  source.getAt(sourceOffset, count, buffer.data());
  setAt(destinationOffset, count, buffer.data());
  // Runs after setAt, so the destination already has ranges over the copied bytes for
  // setEndianList to divide.
  source.copyEndianRanges(*this, destinationOffset, sourceOffset, count);
  return 1;
}

int OBObject::compare(const OBObject &other, uint32_t offset, uint32_t otherOffset,
                      uint32_t count) const {
  // A span outside this object makes it the smaller one, and a span outside the other object makes
  // this the greater; this object is checked first.
  if (offset >= obj_size || uint64_t(offset) + count > obj_size)
    return -1;
  if (otherOffset >= other.getSize() || uint64_t(otherOffset) + count > other.getSize())
    return 1;
  for (uint32_t i = 0; i < count; ++i) {
    // Bytes compare as signed, so 0x80 (-128) ranks below 0x01.
    auto a = static_cast<int8_t>(get1(offset + i));
    auto b = static_cast<int8_t>(other.get1(otherOffset + i));
    if (a != b)
      return a > b ? 1 : -1;
  }
  return 0;
}

// Joins the contents into one block and one segment. Cursors and data pointers taken before are no
// longer valid when this happens.
int OBObject::pack() {
  if (obj_blockCount <= 1 && obj_segments.size() <= 1)
    return 1;
  std::vector<uint8_t> bytes(obj_size);
  if (obj_size)
    getAt(0, obj_size, bytes.data());
  // removeAll leaves the byte-order ranges alone, and they still fit because packing changes no
  // offset.
  removeAll();
  if (!bytes.empty())
    append(static_cast<uint32_t>(bytes.size()), bytes.data(), nullptr);
  return 1;
}

// Stops at the first failed write and returns 0; the segments before it have then been written
// already.
int OBObject::write(IOOutputTarget &output) {
  for (const Segment &s : obj_segments)
    if (s.length && !output.write(s.data, s.length))
      return 0;
  return 1;
}

// Returns 0 and leaves the cursor untouched when the offset is at or past the end. Place a cursor
// again after an insert, since its stored next segment may no longer be the right one.
int OBObject::setPosition(Cursor &cursor, uint32_t offset) const {
  uint32_t segStart = 0;
  for (auto it = obj_segments.begin(); it != obj_segments.end(); ++it) {
    if (offset < segStart + it->length) {
      cursor.block = it->block;
      cursor.segment = it;
      cursor.nextSegment = std::next(it);
      // Counted from the start of the block, not of the segment, because a split segment can begin
      // in the middle of its block.
      cursor.position =
          static_cast<uint32_t>(it->data - it->block->data()) + (offset - segStart);
      return 1;
    }
    segStart += it->length;
  }
  return 0;
}

// Moves the cursor to the next segment when it has left the current run.
static void advance(OBObject::Cursor &cursor, const OBObject::SegmentList &segments) {
  const OBObject::Segment &s = *cursor.segment;
  uint32_t runEnd = static_cast<uint32_t>(s.data - s.block->data()) + s.length;
  // After the last segment the cursor stays where it is, so nothing here signals the end.
  if (cursor.position >= runEnd && cursor.nextSegment != segments.end()) {
    cursor.segment = cursor.nextSegment;
    cursor.nextSegment = std::next(cursor.segment);
    cursor.block = cursor.segment->block;
    cursor.position = static_cast<uint32_t>(cursor.segment->data - cursor.block->data());
  }
}

// Needs a cursor that setPosition accepted and a byte still to read; the caller keeps track of the
// end.
uint32_t OBObject::readNext1(Cursor &cursor) const {
  uint32_t v = cursor.block->data()[cursor.position];
  cursor.position += 1;
  advance(cursor, obj_segments);
  return v;
}

uint32_t OBObject::readNext4(Cursor &cursor) const {
  uint32_t v = cm_get4(cursor.block->data() + cursor.position);
  cursor.position += 4;
  advance(cursor, obj_segments);
  return v;
}

// Returns a pointer into the block itself, valid only as long as the block, and moves the cursor
// past the terminating zero.
const char *OBObject::readNextString(Cursor &cursor, uint32_t *length) const {
  auto *p = reinterpret_cast<const char *>(cursor.block->data() + cursor.position);
  uint32_t n = static_cast<uint32_t>(strnlen(p, cursor.block->capacity - cursor.position));
  if (length)
    *length = n;
  cursor.position += n + 1;
  advance(cursor, obj_segments);
  return p;
}

// Null when the offset is not inside the object. The bytes are contiguous only up to the end of
// the segment that holds the offset.
const uint8_t *OBObject::getDataPointer(uint32_t offset) const {
  Cursor c;
  if (!setPosition(c, offset))
    return nullptr;
  return c.block->data() + c.position;
}

// Returns the address of the byte at offset and counts the bytes before the next zero. The count
// carries on through later segments and, if no zero comes, covers everything to the end.
const uint8_t *OBObject::getBlockPointer(uint32_t offset, uint32_t *length) const {
  if (offset >= obj_size)
    CM_INTERNAL_ERROR(7041, "offset is not below the size", "OBObject::getBlockPointer()");
  const uint8_t *result = nullptr;
  uint32_t n = 0, segStart = 0;
  bool counting = false;
  for (const Segment &s : obj_segments) {
    uint32_t from = 0;
    if (!counting) {
      if (offset >= segStart + s.length) {
        segStart += s.length;
        continue;
      }
      from = offset - segStart;
      result = s.data + from;
      counting = true;
    }
    for (uint32_t i = from; i < s.length; ++i) {
      if (s.data[i] == 0) {
        if (length)
          *length = n;
        return result;
      }
      ++n;
    }
    segStart += s.length;
  }
  if (length)
    *length = n;
  return result;
}

// Seven bits per byte, lowest first, with the top bit set while more follow: AC 02 gives 0x2C + (2
// << 7) = 300 and a count of 2.
uint32_t OBObject::getULEB128(uint32_t offset, uint32_t *count) const {
  uint32_t value = 0, n = 0, shift = 0, b;
  do {
    b = get1(offset + n++);
    // Bits beyond 32 are dropped, but their bytes are still consumed, so the count stays right for
    // padded encodings.
    if (shift < 32)
      value |= (b & 0x7F) << shift;
    shift += 7;
  } while (b & 0x80);
  if (count)
    *count = n;
  return value;
}

int32_t OBObject::getSLEB128(uint32_t offset, uint32_t *count) const {
  uint32_t value = 0, n = 0, shift = 0, b;
  do {
    b = get1(offset + n++);
    if (shift < 32)
      value |= (b & 0x7F) << shift;
    shift += 7;
  } while (b & 0x80);
  // Bit 6 of the last byte is the sign and is copied into all higher bits: 7E has it set, so ~0u
  // << 7 is added and the result is -2. From a shift of 35 on, all 32 bits are already filled.
  if (shift < 32 && (b & 0x40))
    value |= ~0u << shift;
  if (count)
    *count = n;
  return static_cast<int32_t>(value);
}

uint32_t OBObject::setULEB128(uint32_t offset, uint32_t value) {
  // Five groups of seven bits cover a 32-bit value. The loop runs at least once, so 0 still takes
  // one byte.
  uint8_t buffer[5];
  uint32_t n = 0;
  do {
    uint8_t b = value & 0x7F;
    value >>= 7;
    if (value)
      b |= 0x80;
    buffer[n++] = b;
  } while (value);
  return setAt(offset, n, buffer) == n ? n : 0;
}

uint32_t OBObject::setSLEB128(uint32_t offset, int32_t value) {
  uint8_t buffer[5];
  uint32_t n = 0;
  bool more = true;
  while (more) {
    uint8_t b = value & 0x7F;
    value >>= 7; // arithmetic shift
    // Ends only when bit 6 of this byte agrees with the sign of the value: 64 is written as C0 00,
    // because 40 alone would read back as -64.
    if ((value == 0 && !(b & 0x40)) || (value == -1 && (b & 0x40)))
      more = false;
    else
      b |= 0x80;
    buffer[n++] = b;
  }
  return setAt(offset, n, buffer) == n ? n : 0;
}

// Copies the encoding byte for byte, padding included, so the buffer needs room for its full
// length as stored.
uint32_t OBObject::copyLEB128(uint32_t offset, uint8_t *buffer) const {
  uint32_t n = 0, b;
  do {
    b = get1(offset + n);
    buffer[n++] = static_cast<uint8_t>(b);
  } while (b & 0x80);
  return n;
}

// For mixed objects the ranges decide, and without ranges the answer is little-endian.
uint8_t OBObject::getByteOrderAt(uint32_t offset) const {
  switch (obj_kind) {
  case OB_ENDIAN_ELF_HEADER:
    return outputEncoding ? outputEncoding : targetByteOrder;
  case OB_ENDIAN_LITTLE:
    return 1;
  case OB_ENDIAN_BIG:
    return 2;
  default:
    break;
  }
  if (obj_size == 0 || !obj_hasRanges || obj_ranges.empty())
    return 1;
  for (const EndianRange &r : obj_ranges)
    if (r.start <= offset && offset <= r.end)
      return r.order;
  // An offset behind the last range, such as the next byte to be appended, takes that range's
  // order.
  return obj_ranges.back().order;
}

bool OBObject::rangesEnabled() const {
  return outputMachine == 173 && outputEncoding == 2 && obj_kind == OB_ENDIAN_MIX;
}

// Gives a span of existing offsets an order by dividing the range that holds it. The span must lie
// inside one range or start behind the last; one that crosses a range boundary is an internal
// error.
void OBObject::setEndianList(uint32_t start, uint32_t length, uint8_t order) {
  if (!rangesEnabled() || length == 0)
    return;
  uint32_t end = start + length - 1;
  std::vector<EndianRange> &v = obj_ranges;
  if (!obj_hasRanges) {
    obj_hasRanges = true;
    v.assign(1, EndianRange{start, end, order});
    return;
  }
  for (size_t i = 0; i < v.size(); ++i) {
    checkInterrupt();
    EndianRange r = v[i];
    EndianRange fresh{start, end, order};
    // The span starts with range R. Joining it to its neighbours relies on adjacent ranges having
    // opposite orders: with 0-3 little, 4-7 big and 8-11 little, making 4-7 little leaves the
    // single range 0-11.
    if (r.start == start && r.end >= end) {
      if (r.order == order)
        return;
      size_t at = i;
      if (r.end == end) {
        v.erase(v.begin() + i);
        if (i < v.size()) { // a range followed R
          fresh.end = v[i].end;
          v.erase(v.begin() + i);
        }
      } else {
        v[i].start = end + 1;
      }
      if (at > 0) { // a range preceded R
        fresh.start = v[at - 1].start;
        v.erase(v.begin() + (at - 1));
        --at;
      }
      v.insert(v.begin() + at, fresh);
      return;
    }
    // The span is the end of R, so it joins the range behind: 0-7 little and 8-11 big, with 4-7
    // made big, become 0-3 little and 4-11 big.
    if (r.start < start && r.end == end) {
      if (r.order == order)
        return;
      v[i].end = start - 1;
      if (i + 1 < v.size()) {
        fresh.end = v[i + 1].end;
        v.erase(v.begin() + (i + 1));
      }
      v.insert(v.begin() + (i + 1), fresh);
      return;
    }
    // The span lies strictly inside R, which breaks into three: 0-11 little with 4-7 made big
    // gives 0-3, 4-7 and 8-11.
    if (r.start < start && r.end > end) {
      if (r.order == order)
        return;
      v[i].end = start - 1;
      v.insert(v.begin() + (i + 1), fresh);
      v.insert(v.begin() + (i + 2), EndianRange{end + 1, r.end, r.order});
      return;
    }
  }
  if (v.empty() || v.back().end < start) {
    v.push_back(EndianRange{start, end, order});
    return;
  }
  CM_INTERNAL_ERROR(7049, "Cannot Found appointed range in inner list range",
                    "OBObject::setEndianList()");
}

// Adjusts the ranges for count bytes put in or taken out at offset and shifts those behind; it
// does not touch the bytes.
void OBObject::updateEndianList(uint32_t offset, uint32_t count, uint8_t order, bool inserting) {
  if (!rangesEnabled() || count == 0)
    return;
  std::vector<EndianRange> &v = obj_ranges;
  // The flag can be set while the list is empty, because removing the only range does not clear
  // it.
  if (!obj_hasRanges || v.empty()) {
    if (inserting) {
      setEndianList(offset, count, order);
      return;
    }
    CM_INTERNAL_ERROR(7049, "no range list", "OBObject::updateEndianList()");
  }
  uint32_t last = offset + count - 1;
  for (size_t i = 0; i < v.size(); ++i) {
    checkInterrupt();
    bool startFound = v[i].start <= offset && offset <= v[i].end;
    // For an insertion only the offset matters, since the new bytes are not there yet. A removal
    // must start and end in the same range.
    bool endFound = inserting ? startFound : (v[i].start <= last && last <= v[i].end);
    if (startFound != endFound)
      CM_INTERNAL_ERROR(7049, "The appointed range across inner list range",
                        "OBObject::updateEndianList()");
    if (!startFound)
      continue;
    size_t shiftFrom;
    if (inserting) {
      EndianRange r = v[i];
      if (r.order == order) {
        v[i].end += count;
        shiftFrom = i + 1;
      } else if (offset == r.start) {
        // New bytes at the front of R join the range before it: with 0-3 little and 4-7 big, two
        // little-endian bytes at 4 give 0-5 little and 6-9 big.
        if (i > 0) {
          v[i - 1].end += count;
          shiftFrom = i;
        } else {
          v.insert(v.begin(), EndianRange{offset, last, order});
          shiftFrom = 1;
        }
      } else {
        v[i].end = offset - 1;
        v.insert(v.begin() + (i + 1), EndianRange{offset, last, order});
        // The tail is entered with its shifted offsets, so the later shift starts behind it. Four
        // big-endian bytes at 4 in 0-7 little give 0-3 little, 4-7 big and 8-11 little.
        v.insert(v.begin() + (i + 2), EndianRange{offset + count, r.end + count, r.order});
        shiftFrom = i + 3;
      }
      for (size_t k = shiftFrom; k < v.size(); ++k) {
        v[k].start += count;
        v[k].end += count;
      }
    } else {
      uint32_t length = v[i].end - v[i].start + 1;
      if (count == length) {
        // Removing the whole of R brings its two neighbours together, so they merge: taking 4-7
        // out of 0-3, 4-7 and 8-11 leaves 0-7.
        if (i > 0 && i + 1 < v.size()) {
          v[i + 1].start = v[i - 1].start;
          v[i + 1].end -= count;
          v.erase(v.begin() + i);       // R
          v.erase(v.begin() + (i - 1)); // the preceding range
          shiftFrom = i;                // behind the merged range
        } else {
          v.erase(v.begin() + i);
          shiftFrom = i;
        }
      } else {
        v[i].end -= count;
        shiftFrom = i + 1;
      }
      for (size_t k = shiftFrom; k < v.size(); ++k) {
        v[k].start -= count;
        v[k].end -= count;
      }
    }
    return;
  }
  if (!inserting)
    CM_INTERNAL_ERROR(7049, "no range holds the offset", "OBObject::updateEndianList()");
  // Reached when the bytes go behind the last range, as in an insert at the end of the object.
  if (v.back().order == order)
    v.back().end += count;
  else
    v.push_back(EndianRange{offset, last, order});
}

// Keeps the last range reaching to the final byte. An object without ranges becomes little-endian
// throughout, and setEndianList can then divide it.
void OBObject::extendEndianList() {
  if (!rangesEnabled() || obj_size == 0)
    return;
  if (!obj_hasRanges || obj_ranges.empty())
    setEndianList(0, obj_size, 1);
  else if (obj_ranges.back().end < obj_size - 1)
    obj_ranges.back().end = obj_size - 1;
}

void OBObject::copyEndianRanges(OBObject &destination, uint32_t destinationOffset,
                                uint32_t sourceOffset, uint32_t count) const {
  if (obj_kind != OB_ENDIAN_MIX || destination.obj_kind != OB_ENDIAN_MIX || !obj_hasRanges ||
      count == 0)
    return;
  uint32_t last = sourceOffset + count - 1;
  for (const EndianRange &r : obj_ranges) {
    // Ranges are sorted by offset, so none after this one can overlap the span.
    if (r.start > last)
      break;
    if (r.end < sourceOffset)
      continue;
    // Clips the range to the copied span before moving it: copying 8 bytes from offset 6 to 0
    // turns a source range 4-11 into 6 bytes at destination 0.
    uint32_t s = r.start > sourceOffset ? r.start : sourceOffset;
    uint32_t e = r.end < last ? r.end : last;
    destination.setEndianList(s - sourceOffset + destinationOffset, e - s + 1, r.order);
  }
}

void OBObject::dump() const {
  std::printf("\n          +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F");
  // Goes through get1, so the bytes come out in offset order whatever the segments, sixteen to a
  // row.
  for (uint32_t i = 0; i < obj_size; ++i) {
    if (i % 16 == 0)
      std::printf("\n %08x ", i);
    std::printf(" %02x", get1(i));
  }
  std::printf("\n[Object Endian]\n");
  static const char *const kinds[] = {"  ELF Header Endian\n", "  Little Endian\n",
                                      "  Big Endian\n", "  Mix\n"};
  std::printf("%s", obj_kind < 4 ? kinds[obj_kind] : "  ?????\n");
  std::printf("[Endian Range Infomation]\n");
  if (obj_hasRanges)
    for (const EndianRange &r : obj_ranges)
      std::printf("  %08x - %08x : %s\n", r.start, r.end, r.order == 2 ? "Big" : "Little");
}
