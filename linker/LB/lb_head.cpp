/*
 * Converts between the library file's bytes and its directory, and finds which library member
 * defines a symbol. Reading goes from the header to the directory entries to their name blocks and
 * stops at the first part that does not fit the image. Writing lays out the same parts from a
 * member list, with the images following in that list's order. The symbol index stands apart from
 * both: build has to run before lookup can find anything, and its hits point into the LBHeader
 * objects of the caller.
 */
#include "LB/lb_head.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBSymbolList.h"

#include <cstring>
#include <utility>

// Built from single bytes, so p needs no alignment and the host's byte order does not matter. The
// caller makes sure that four bytes are there.
uint32_t lbGet4(const uint8_t *p, uint8_t order) {
  if (order == 1)
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  return uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24;
}

void lbPut4(std::string &out, uint32_t value, uint8_t order) {
  char b[4];
  // Byte i of the value, lowest first, goes to place i or to its mirror 3 - i: 20 is stored as 14
  // 00 00 00 in order 1 and as 00 00 00 14 otherwise.
  for (int i = 0; i < 4; ++i)
    b[order == 1 ? i : 3 - i] = static_cast<char>(value >> (8 * i));
  out.append(b, 4);
}

uint32_t lbHashSymbolName(const char *name) {
  // The sum wraps at 32 bits and bytes above 0x7F count as negative. "ab" gives 2*97 = 194, then
  // 2*98 + 2*194 = 584, and 584 % 293 = bucket 291.
  uint32_t h = 0;
  for (const char *p = name; *p; ++p)
    h = 2u * static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p))) + 2u * h;
  return h % 293;
}

const char *lbCpuName(uint8_t cpuKind) {
  switch (cpuKind) {
  case LB_CPU_VT:
    return "VT";
  case LB_CPU_QK500:
    return "QK500";
  case LB_CPU_ZM16:
    return "ZM16";
  default:
    return "";
  }
}

uint8_t lbCpuKindOfMachine(uint16_t machine) {
  return machine == 36 ? LB_CPU_QK500 : machine == 173 ? LB_CPU_VT : machine == 197 ? LB_CPU_ZM16 : 0;
}

LBReadResult lbReadDirectory(const uint8_t *data, size_t size, LBDirectory &out) {
  out = LBDirectory();
  if (size < LB_HEADER_SIZE || std::memcmp(data, "TLIB", 4) != 0)
    return LB_READ_NOT_LIBRARY;
  out.attribute = data[4];
  out.cpuKind = data[5];
  out.byteOrder = data[6] == 1 ? 1 : 2;
  uint8_t order = out.byteOrder;
  // Kept in 64 bits so that the size test below cannot wrap: 300 million entries need 6 billion
  // bytes, more than 32 bits hold.
  uint64_t count = lbGet4(data + 8, order);
  if (LB_HEADER_SIZE + LB_ENTRY_SIZE * count > size)
    return LB_READ_SHORT_DIRECTORY;
  out.stringOffset = lbGet4(data + 12, order);
  out.stringSize = lbGet4(data + 16, order);
  if (out.stringOffset < LB_HEADER_SIZE + LB_ENTRY_SIZE * count ||
      uint64_t(out.stringOffset) + out.stringSize > size)
    return LB_READ_BAD_STRINGS;
  const uint8_t *strings = data + out.stringOffset;
  // Sized only after the count was checked against the file, so a damaged count cannot ask for a
  // huge table. A refusal further down leaves the entries read so far in out.
  out.entries.resize(static_cast<size_t>(count));
  for (uint32_t i = 0; i < count; ++i) {
    checkInterrupt();
    const uint8_t *e = data + LB_HEADER_SIZE + LB_ENTRY_SIZE * i;
    LBDirectoryEntry &d = out.entries[i];
    d.nameOffset = lbGet4(e, order);
    d.nameLength = lbGet4(e + 4, order);
    d.imageOffset = lbGet4(e + 8, order);
    d.imageSize = lbGet4(e + 12, order);
    d.updateTime = lbGet4(e + 16, order);
    if (d.nameLength == 0 || uint64_t(d.nameOffset) + d.nameLength > out.stringSize)
      return LB_READ_BAD_NAME_BLOCK;
    if (d.imageOffset == 0 || uint64_t(d.imageOffset) + d.imageSize > size)
      return LB_READ_BAD_IMAGE;
    // The block's strings, each up to its NUL or the block's end.
    const char *block = reinterpret_cast<const char *>(strings + d.nameOffset);
    // For the 6-byte block "a.o", NUL, "f", NUL the first pass takes 3 characters and moves to 4,
    // the second takes "f" and ends at 6. Empty strings after the name are dropped.
    size_t at = 0;
    bool first = true;
    while (at < d.nameLength) {
      size_t n = strnlen(block + at, d.nameLength - at);
      std::string s(block + at, n);
      if (first)
        d.name = std::move(s);
      else if (!s.empty())
        d.symbols.push_back(std::move(s));
      first = false;
      at += n + 1;
    }
  }
  return LB_READ_OK;
}

std::string lbMakeLibraryHead(uint8_t attribute, uint8_t cpuKind, uint8_t byteOrder,
                              const std::vector<LBMemberImage> &members) {
  auto sizeOf = [](const LBMemberImage &m) -> uint64_t { return m.image ? m.image->size() : m.size; };
  uint32_t n = static_cast<uint32_t>(members.size());
  // The table opens with one NUL, so the first name block starts at offset 1.
  std::string strings(1, '\0');
  std::vector<uint32_t> nameOffsets, imageOffsets;
  uint64_t imageAt = 0;
  for (const LBMemberImage &m : members) {
    nameOffsets.push_back(static_cast<uint32_t>(strings.size()));
    strings.append(m.nameBlock);
    imageOffsets.push_back(static_cast<uint32_t>(imageAt));
    imageAt += sizeOf(m);
  }
  // Image offsets were collected relative to the first image, as its place depends on the finished
  // string table. One member with a 6-byte name block gives strings at 40, 7 bytes long, and
  // images from 47.
  uint64_t stringOffset = LB_HEADER_SIZE + uint64_t(LB_ENTRY_SIZE) * n;
  uint64_t imageBase = stringOffset + strings.size();
  if (imageBase + imageAt > 0xFFFFFFFFu)
    return std::string();
  std::string out("TLIB");
  out.push_back(static_cast<char>(attribute));
  out.push_back(static_cast<char>(cpuKind));
  out.push_back(static_cast<char>(byteOrder));
  out.push_back('\0');
  lbPut4(out, n, byteOrder);
  lbPut4(out, static_cast<uint32_t>(stringOffset), byteOrder);
  lbPut4(out, static_cast<uint32_t>(strings.size()), byteOrder);
  for (uint32_t i = 0; i < n; ++i) {
    lbPut4(out, nameOffsets[i], byteOrder);
    lbPut4(out, static_cast<uint32_t>(members[i].nameBlock.size()), byteOrder);
    lbPut4(out, static_cast<uint32_t>(imageBase + imageOffsets[i]), byteOrder);
    lbPut4(out, static_cast<uint32_t>(sizeOf(members[i])), byteOrder);
    lbPut4(out, members[i].updateTime, byteOrder);
  }
  out.append(strings);
  return out;
}

std::string lbMakeLibraryImage(uint8_t attribute, uint8_t cpuKind, uint8_t byteOrder,
                               const std::vector<LBMemberImage> &members) {
  // Every member needs its image in memory here; only the head can be made from a size alone.
  std::string out = lbMakeLibraryHead(attribute, cpuKind, byteOrder, members);
  for (const LBMemberImage &m : members)
    out.append(reinterpret_cast<const char *>(m.image->data()), m.image->size());
  return out;
}

// Reorders the caller's own vector. The exchange sort may swap libraries of equal rank: A, B, C
// with ranks 2, 2, 1 end as C, B, A. Since lookup prefers the earlier library, a stable sort would
// change which definition wins.
void LBLibrarySymbolIndex::build(std::vector<LBHeader *> &libs, Rename rename) {
  li_entries.clear();
  // Exchange sorts, as the libraries have always been ordered: by rank, then among the
  // leading rank-1 run by header word, descending (user libraries before system ones).
  for (size_t i = 0; i < libs.size(); ++i)
    for (size_t j = i + 1; j < libs.size(); ++j)
      if (libs[j]->rank < libs[i]->rank)
        std::swap(libs[i], libs[j]);
  size_t run = 0;
  while (run < libs.size() && libs[run]->rank == 1)
    ++run;
  for (size_t i = 0; i < run; ++i)
    for (size_t j = i + 1; j < run; ++j)
      if (libs[i]->headerWord < libs[j]->headerWord)
        std::swap(libs[i], libs[j]);
  auto report = [](Entry &e, const std::string &name) {
    if (e.reported)
      return;
    // Set before the language test, so an entry is handled once even when its message is left out.
    e.reported = true;
    if (e.hit.member->language > 3)
      return;
    CMString where(e.hit.library->fileName);
    where.append('(').append(e.hit.member->entry.name.c_str()).append(')');
    CMMessage::putMessage(1320, decodeSymbolName(name.c_str(), e.hit.member->language).c_str(),
                          where.c_str());
  };
  for (LBHeader *lib : libs)
    for (LBModuleInfo &m : lib->members)
      for (const std::string &symbol : m.entry.symbols) {
        checkInterrupt();
        const char *renamed = rename ? rename(*lib, m, symbol) : nullptr;
        const std::string name = renamed ? std::string(renamed) : symbol;
        std::vector<Entry> &same = li_entries[name];
        Entry e;
        e.hit.library = lib;
        e.hit.member = &m;
        // With three definitions of a name, the second reports the first and itself, and the third
        // reports only itself. The new entry is stored afterwards, so its mark is kept with it.
        if (!same.empty()) {
          report(same.front(), name);
          report(e, name);
        }
        same.push_back(e);
      }
}

bool LBLibrarySymbolIndex::lookup(const std::string &name, Hit &hit) const {
  auto it = li_entries.find(name);
  if (it == li_entries.end() || it->second.empty())
    return false;
  // The front entry comes from the first library in build's order. On a miss hit stays as it was.
  hit = it->second.front().hit;
  return true;
}
