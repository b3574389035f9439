// Fixed-address memory for precompiled headers, on POSIX mappings.
#include "pch_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "diag_text.h"
#include "error.h"
#include "pch_heap.h"
#include "pch_state_check.h"
#include "precompiled_header.h"

// Under the address sanitizer the leak check scans the heap, globals and stacks, not these
// mappings: memory that only the blocks point to would be reported as leaked. The whole
// fixed range is a root region of the check (it scans only what is mapped there).
#if defined(__SANITIZE_ADDRESS__)
#define PCH_LEAK_CHECK_ROOTS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PCH_LEAK_CHECK_ROOTS 1
#endif
#endif

#ifdef PCH_LEAK_CHECK_ROOTS
extern "C" void __lsan_register_root_region(const void *p, size_t size);
#endif

namespace {

void register_pch_memory_for_leak_checks() {
#ifdef PCH_LEAK_CHECK_ROOTS
  static bool registered = false;
  if (!registered)
    __lsan_register_root_region(reinterpret_cast<const void *>(pch_memory_base), size_t(1) << 30);
  registered = true;
#endif
}

// Blocks are anonymous private memory at their fixed addresses, taken from the address space
// in reserves of whole large pages: a file-backed mapping, or one of 64 KB pieces, gets only
// small pages, and the parse then ran two to three times slower than on the heap.
const size_t pch_reserve_unit = size_t(2) << 20;
size_t pch_backing_offset;   // offset of the next block from the base
size_t pch_reserved_offset;  // end of the address space reserved so far
std::vector<a_pch_memory_block> pch_blocks;
// Views mapped from the input file.
std::vector<a_pch_memory_block> pch_views;
int pch_input_fd = -1;
// The block table is written in its own section of the file; a unit that uses the file
// enters each block it maps.
const a_pch_rebuilt_variables block_table = {PCH_REBUILT(pch_backing_offset),
                                             PCH_REBUILT(pch_reserved_offset),
                                             PCH_REBUILT(pch_blocks)};

// The address must be free: an existing mapping there is a conflict, not something to
// replace.
void *map_fixed(void *address, size_t size, int protection, int flags, int fd, off_t offset) {
  void *p = mmap(address, size, protection, flags | MAP_FIXED_NOREPLACE, fd, offset);
  if (p == MAP_FAILED)
    return nullptr;
  if (p != address) {
    // A kernel without MAP_FIXED_NOREPLACE takes the address as a hint only.
    munmap(p, size);
    return nullptr;
  }
  return p;
}

a_pch_memory_block *find_mapping(std::vector<a_pch_memory_block> &list, void *address) {
  for (a_pch_memory_block &b : list)
    if (b.address == address)
      return &b;
  return nullptr;
}

// Reads length bytes of the file from offset to address.
bool read_exactly(int fd, void *address, size_t length, off_t offset) {
  char *to = static_cast<char *>(address);
  while (length > 0) {
    ssize_t got = pread(fd, to, length, offset);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      return false;
    to += got;
    offset += got;
    length -= static_cast<size_t>(got);
  }
  return true;
}

} // namespace

size_t round_to_pch_granularity(size_t size) {
  return (size + pch_granularity - 1) / pch_granularity * pch_granularity;
}

void *alloc_pch_memory_block(size_t size) {
  // The block table is no part of the state a file keeps.
  a_pch_heap_pause pause;
  size = round_to_pch_granularity(size == 0 ? 1 : size);
  if (pch_backing_offset + size > pch_reserved_offset) {
    // Reserve up to the next large-page boundary past the block.
    size_t end = (pch_backing_offset + size + pch_reserve_unit - 1) / pch_reserve_unit *
                 pch_reserve_unit;
    void *at = reinterpret_cast<void *>(pch_memory_base + pch_reserved_offset);
    size_t length = end - pch_reserved_offset;
    void *p = map_fixed(at, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == nullptr)
      catastrophic_error_no_pos(631);
    madvise(p, length, MADV_HUGEPAGE);
    register_pch_memory_for_leak_checks();
    pch_reserved_offset = end;
  }
  void *p = reinterpret_cast<void *>(pch_memory_base + pch_backing_offset);
  pch_backing_offset += size;
  pch_blocks.push_back({p, size});
  return p;
}

// The reserve not yet handed out as blocks goes back, so that views of a file can be mapped
// there.
void release_unused_pch_reserve() {
  if (pch_reserved_offset > pch_backing_offset)
    munmap(reinterpret_cast<void *>(pch_memory_base + pch_backing_offset),
           pch_reserved_offset - pch_backing_offset);
  pch_reserved_offset = pch_backing_offset;
}

const std::vector<a_pch_memory_block> &pch_memory_blocks() {
  return pch_blocks;
}

long seek_to_page_alignment(FILE *stream) {
  long at = std::ftell(stream);
  if (at < 0)
    internal_error("seek_to_page_alignment: fseek error");
  long aligned = static_cast<long>(round_to_pch_granularity(static_cast<size_t>(at)));
  if (std::fseek(stream, aligned, SEEK_SET) != 0)
    internal_error("seek_to_page_alignment: fseek error");
  return aligned;
}

void open_mapped_input_file(const char *name) {
  close_mapped_input_file();
  pch_input_fd = open(name, O_RDONLY | O_CLOEXEC);
  if (pch_input_fd < 0)
    internal_error("CreateFile of mapped input file failed");
}

void close_mapped_input_file() {
  if (pch_input_fd >= 0)
    close(pch_input_fd);
  pch_input_fd = -1;
}

void *map_pch_file_view(long offset, size_t size, void *address) {
  if (pch_input_fd < 0 || offset < 0 || offset % static_cast<long>(pch_granularity) != 0)
    return nullptr;
  struct stat st;
  if (fstat(pch_input_fd, &st) != 0 || static_cast<uint64_t>(offset) + size > static_cast<uint64_t>(st.st_size))
    return nullptr;
  release_unused_pch_reserve();
  void *p = map_fixed(address, size, PROT_READ | PROT_WRITE, MAP_PRIVATE, pch_input_fd, offset);
  if (p != nullptr) {
    register_pch_memory_for_leak_checks();
    pch_views.push_back({p, size});
  }
  return p;
}

bool map_pch_blocks_from_file(const std::vector<a_pch_memory_block> &blocks,
                              const std::vector<long> &offsets) {
  if (pch_input_fd < 0 || blocks.size() != offsets.size())
    return false;
  struct stat st;
  if (fstat(pch_input_fd, &st) != 0)
    return false;
  // The blocks follow each other from the base, each at its place in the file.
  size_t total = 0;
  for (size_t i = 0; i < blocks.size(); ++i) {
    const a_pch_memory_block &b = blocks[i];
    uintptr_t at = reinterpret_cast<uintptr_t>(b.address);
    if (offsets[i] < 0 || offsets[i] % static_cast<long>(pch_granularity) != 0 ||
        at != pch_memory_base + total || b.size % pch_granularity != 0 ||
        static_cast<uint64_t>(offsets[i]) + b.size > static_cast<uint64_t>(st.st_size))
      return false;
    total += b.size;
  }
  release_unused_pch_reserve();
  for (const a_pch_memory_block &b : pch_blocks)
    munmap(b.address, b.size);
  pch_blocks.clear();
  pch_backing_offset = pch_reserved_offset = 0;
  if (total == 0)
    return true;
  // One anonymous mapping on large pages for all of them, filled by reading the file: a
  // private file mapping gets small pages, and its copies on first write (or when populated
  // at once) cost more than the parse the file saves.
  size_t reserved = (total + pch_reserve_unit - 1) / pch_reserve_unit * pch_reserve_unit;
  void *base = reinterpret_cast<void *>(pch_memory_base);
  if (map_fixed(base, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) ==
      nullptr)
    return false;
  madvise(base, reserved, MADV_HUGEPAGE);
  register_pch_memory_for_leak_checks();
  pch_reserved_offset = reserved;
  for (size_t i = 0; i < blocks.size();) {
    // Blocks next to each other in the file are read in one go.
    size_t j = i + 1, length = blocks[i].size;
    while (j < blocks.size() && offsets[j] == offsets[i] + static_cast<long>(length))
      length += blocks[j++].size;
    if (!read_exactly(pch_input_fd, blocks[i].address, length, offsets[i])) {
      munmap(base, reserved);
      pch_blocks.clear();
      pch_backing_offset = pch_reserved_offset = 0;
      return false;
    }
    for (; i < j; ++i) {
      pch_blocks.push_back(blocks[i]);
      pch_backing_offset += blocks[i].size;
    }
  }
  return true;
}

void unmap_memory(void *address) {
  for (std::vector<a_pch_memory_block> *list : {&pch_blocks, &pch_views}) {
    a_pch_memory_block *b = find_mapping(*list, address);
    if (b == nullptr)
      continue;
    if (munmap(b->address, b->size) != 0)
      internal_error("unmap_memory: UnmapViewOfFile failed\n");
    list->erase(list->begin() + (b - list->data()));
    return;
  }
  internal_error("unmap_memory: UnmapViewOfFile failed\n");
}

void release_pch_memory() {
  for (std::vector<a_pch_memory_block> *list : {&pch_blocks, &pch_views}) {
    // Blocks of the C++ heap stay: containers destroyed at the end of the program may still
    // hold its chunks.
    for (const a_pch_memory_block &b : *list)
      if (!in_pch_heap(b.address))
        munmap(b.address, b.size);
    list->clear();
  }
  release_unused_pch_reserve();
  close_mapped_input_file();
  // A run that ended before its file was written leaves the copy of the globals.
  drop_pch_globals_snapshot();
  pch_backing_offset = 0;
  pch_reserved_offset = 0;
}
