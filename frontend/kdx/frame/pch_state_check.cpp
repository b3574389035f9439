// The restorability check of a precompiled header's state, on Linux: the run's mappings come
// from /proc/self/maps and the program's writable segments from its program headers.
#include "pch_state_check.h"

#include <link.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The check reads the program's memory whole, the guard zones of an instrumented build
// included: these reads are left out of the instrumentation, and go through volatile
// pointers so that no library copy (which the instrumentation would check) replaces them.
#if defined(__clang__) || defined(__GNUC__)
#define RAW_MEMORY_READ __attribute__((no_sanitize("address")))
#else
#define RAW_MEMORY_READ
#endif

// In a build with the address sanitizer its runtime is linked into the program, and its
// own variables (allocator statistics, reports, caches) change as the run goes on. Only the
// variables the instrumentation knows are the program's own; a changed byte elsewhere is
// the runtime's.
#if defined(__SANITIZE_ADDRESS__)
#define PCH_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PCH_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef PCH_ADDRESS_SANITIZER
extern "C" const char *__asan_locate_address(void *addr, char *name, size_t name_size,
                                             void **region_address, size_t *region_size);

extern "C" void __asan_get_shadow_mapping(size_t *shadow_scale, size_t *shadow_offset);

bool is_program_variable(uintptr_t at) {
  void *region = nullptr;
  size_t size = 0;
  const char *kind = __asan_locate_address(reinterpret_cast<void *>(at), nullptr, 0, &region,
                                           &size);
  return kind != nullptr && std::strcmp(kind, "global") == 0;
}

#else
bool is_program_variable(uintptr_t) {
  return true;
}
#endif

RAW_MEMORY_READ unsigned char raw_byte(uintptr_t at) {
  return *reinterpret_cast<const volatile unsigned char *>(at);
}

RAW_MEMORY_READ uintptr_t raw_word(uintptr_t at) {
  uintptr_t value = 0;
  for (size_t i = 0; i < sizeof value; ++i)
    value |= static_cast<uintptr_t>(*reinterpret_cast<const volatile unsigned char *>(at + i)) << (8 * i);
  return value;
}

struct a_span {
  uintptr_t begin, end;
};

#ifdef PCH_ADDRESS_SANITIZER
// The runtime's shadow memory covers most of the lower address space: a plain number in the
// blocks would look like a pointer into it. No pointer of the program points there.
void leave_out_shadow_memory(std::vector<a_span> *mappings) {
  size_t scale = 0, offset = 0;
  __asan_get_shadow_mapping(&scale, &offset);
  const uintptr_t begin = offset, end = (UINTPTR_MAX >> 17 >> scale) + offset + 1;
  std::vector<a_span> kept;
  for (const a_span &s : *mappings) {
    if (s.begin < begin)
      kept.push_back({s.begin, std::min(s.end, begin)});
    if (s.end > end)
      kept.push_back({std::max(s.begin, end), s.end});
  }
  mappings->swap(kept);
}
#else
void leave_out_shadow_memory(std::vector<a_span> *) {}
#endif

struct a_global_copy {
  a_span span;
  std::vector<unsigned char> bytes;
};
std::vector<a_global_copy> globals_snapshot;

struct a_program_segments {
  std::vector<a_span> writable;
  a_span image{0, 0}; // every loaded segment
  // The dynamic linker fills the procedure linkage table's slots on first call.
  a_span linkage_slots{0, 0};
};

// The writable loaded segments of the program itself (its data and zero-filled data).
a_program_segments program_writable_segments() {
  a_program_segments segments;
  dl_iterate_phdr(
      [](dl_phdr_info *info, size_t, void *out) {
        // The first object is the program.
        auto *found = static_cast<a_program_segments *>(out);
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr) &ph = info->dlpi_phdr[i];
          uintptr_t at = info->dlpi_addr + ph.p_vaddr;
          if (ph.p_type == PT_LOAD && ph.p_memsz != 0) {
            if (found->image.end == 0 || at < found->image.begin)
              found->image.begin = at;
            found->image.end = std::max(found->image.end, at + ph.p_memsz);
          }
          if (ph.p_type == PT_LOAD && (ph.p_flags & PF_W) != 0 && ph.p_memsz != 0)
            found->writable.push_back({at, at + ph.p_memsz});
          if (ph.p_type != PT_DYNAMIC)
            continue;
          uintptr_t slots = 0, relocations = 0;
          for (auto *d = reinterpret_cast<const ElfW(Dyn) *>(at); d->d_tag != DT_NULL; ++d)
            if (d->d_tag == DT_PLTGOT)
              slots = d->d_un.d_ptr;
            else if (d->d_tag == DT_PLTRELSZ)
              relocations = d->d_un.d_val;
          // The dynamic linker relocates the entry in place; unrelocated, it is relative to
          // the load address.
          if (slots != 0 && slots < info->dlpi_addr)
            slots += info->dlpi_addr;
          // Three reserved slots, then one per linkage relocation.
          size_t count = 3 + relocations / sizeof(ElfW(Rela));
          if (slots != 0)
            found->linkage_slots = {slots, slots + count * sizeof(void *)};
        }
        return 1;
      },
      &segments);
  return segments;
}

} // namespace

uintptr_t pch_program_image_start() {
  return program_writable_segments().image.begin;
}

namespace {

// Left out of the comparison with the snapshot.
a_span linkage_slots;
a_span program_image;

// Every accessible mapping of the run, sorted; false when the map cannot be read.
bool run_mappings(std::vector<a_span> *spans) {
  FILE *maps = std::fopen("/proc/self/maps", "r");
  if (maps == nullptr)
    return false;
  char line[4096];
  while (std::fgets(line, sizeof line, maps) != nullptr) {
    unsigned long begin = 0, end = 0;
    char access[5] = "";
    // Address space only reserved (no access) holds nothing a pointer could lead to.
    if (std::sscanf(line, "%lx-%lx %4s", &begin, &end, access) == 3 &&
        std::strncmp(access, "---", 3) != 0)
      spans->push_back({begin, end});
  }
  std::fclose(maps);
  std::sort(spans->begin(), spans->end(),
            [](const a_span &a, const a_span &b) { return a.begin < b.begin; });
  return true;
}

// With at_end, the address just past a span counts as in it (the end of a block).
bool in_spans(const std::vector<a_span> &spans, uintptr_t value, bool at_end = false) {
  auto it = std::upper_bound(spans.begin(), spans.end(), value,
                             [](uintptr_t v, const a_span &s) { return v < s.begin; });
  return it != spans.begin() && (value < (it - 1)->end || (at_end && value == (it - 1)->end));
}

bool in_ranges(const std::vector<a_pch_memory_range> &ranges, uintptr_t at) {
  for (const a_pch_memory_range &r : ranges) {
    uintptr_t begin = reinterpret_cast<uintptr_t>(r.address);
    if (at >= begin && at < begin + r.size)
      return true;
  }
  return false;
}

// The first changed byte of the program's globals since the snapshot that no range of
// left_out covers; false when there is none.
bool unsaved_global_changed(const std::vector<a_pch_memory_range> &left_out) {
  for (const a_global_copy &copy : globals_snapshot) {
    for (size_t i = 0; i < copy.bytes.size(); ++i) {
      if (raw_byte(copy.span.begin + i) == copy.bytes[i])
        continue;
      if (!in_ranges(left_out, copy.span.begin + i) && is_program_variable(copy.span.begin + i))
        return true;
    }
  }
  return false;
}

// Scans the words of the blocks and of the saved ranges: a pointer into the program's image
// becomes a relocation, one into any other mapping outside the blocks a refusal (true).
bool pointer_leaves_blocks(const std::vector<a_pch_memory_range> &blocks,
                           const std::vector<a_pch_memory_range> &saved,
                           const std::vector<a_span> &mappings,
                           const std::vector<const void *> &skipped_words,
                           std::vector<a_pch_relocation> *relocations) {
  std::vector<a_span> block_spans;
  for (const a_pch_memory_range &b : blocks) {
    uintptr_t at = reinterpret_cast<uintptr_t>(b.address);
    block_spans.push_back({at, at + b.size});
  }
  std::sort(block_spans.begin(), block_spans.end(),
            [](const a_span &a, const a_span &b) { return a.begin < b.begin; });
  // Blocks follow each other: most pointers fall in the first run of them.
  std::vector<a_span> runs;
  for (const a_span &b : block_spans)
    if (!runs.empty() && runs.back().end == b.begin)
      runs.back().end = b.end;
    else
      runs.push_back(b);
  a_span first_run = runs.empty() ? a_span{0, 0} : runs.front();
  uintptr_t lowest = mappings.empty() ? 0 : mappings.front().begin;
  std::vector<uintptr_t> skipped;
  for (const void *w : skipped_words)
    skipped.push_back(reinterpret_cast<uintptr_t>(w));
  std::sort(skipped.begin(), skipped.end());
  auto scan = [&](uintptr_t begin, uintptr_t end, bool in_image) {
    for (uintptr_t at = begin; at + sizeof(uintptr_t) <= end; at += sizeof(uintptr_t)) {
      uintptr_t value = raw_word(at);
      if (value < lowest || value - first_run.begin <= first_run.end - first_run.begin)
        continue;
      if (in_spans(runs, value, true) || !in_spans(mappings, value) ||
          std::binary_search(skipped.begin(), skipped.end(), at))
        continue;
      // The address just past the image is still the image's (the end of a table).
      if (value < program_image.begin || value > program_image.end)
        return true;
      relocations->push_back({in_image ? at - program_image.begin : at, in_image,
                              value - program_image.begin});
    }
    return false;
  };
  for (const a_span &b : block_spans)
    if (scan(b.begin, b.end, false))
      return true;
  // Saved variables are words of the program's globals, aligned as such.
  for (const a_pch_memory_range &r : saved) {
    uintptr_t begin = reinterpret_cast<uintptr_t>(r.address);
    uintptr_t aligned = (begin + sizeof(uintptr_t) - 1) & ~(sizeof(uintptr_t) - 1);
    if (scan(aligned, begin + r.size, true))
      return true;
  }
  return false;
}

} // namespace

bool pch_ranges_point_out(const std::vector<a_pch_memory_range> &blocks,
                          const std::vector<a_pch_memory_range> &ranges) {
  std::vector<a_span> mappings;
  if (!run_mappings(&mappings))
    return true;
  leave_out_shadow_memory(&mappings);
  for (const a_pch_memory_range &r : ranges) {
    uintptr_t begin = reinterpret_cast<uintptr_t>(r.address);
    for (uintptr_t at = begin; at + sizeof(uintptr_t) <= begin + r.size; at += sizeof(uintptr_t)) {
      uintptr_t value = raw_word(at);
      if (!in_ranges(blocks, value) && in_spans(mappings, value))
        return true;
    }
  }
  return false;
}

void snapshot_pch_globals() {
  globals_snapshot.clear();
  a_program_segments segments = program_writable_segments();
  linkage_slots = segments.linkage_slots;
  program_image = segments.image;
  for (const a_span &s : segments.writable) {
    a_global_copy copy{s, {}};
    copy.bytes.resize(s.end - s.begin);
    for (uintptr_t at = s.begin; at < s.end; ++at)
      copy.bytes[at - s.begin] = raw_byte(at);
    globals_snapshot.push_back(std::move(copy));
  }
}

void drop_pch_globals_snapshot() {
  std::vector<a_global_copy>().swap(globals_snapshot);
}

// The globals first: they are few, and a refusal needs no scan of the blocks.
a_pch_state_check check_pch_state(const std::vector<a_pch_memory_range> &blocks,
                                  const std::vector<a_pch_memory_range> &saved,
                                  const std::vector<a_pch_memory_range> &rebuilt,
                                  const std::vector<const void *> &skipped_words) {
  a_pch_state_check result;
  std::vector<a_span> mappings;
  if (globals_snapshot.empty() || !run_mappings(&mappings))
    return result;
  leave_out_shadow_memory(&mappings);
  result.checked = true;
  result.image_start = program_image.begin;
  std::vector<a_pch_memory_range> left_out = saved;
  left_out.insert(left_out.end(), rebuilt.begin(), rebuilt.end());
  left_out.push_back({&globals_snapshot, sizeof globals_snapshot});
  left_out.push_back({reinterpret_cast<const void *>(linkage_slots.begin),
                      linkage_slots.end - linkage_slots.begin});
  result.global_changed = unsaved_global_changed(left_out);
  if (!result.global_changed)
    result.pointer_out =
        pointer_leaves_blocks(blocks, saved, mappings, skipped_words, &result.relocations);
  if (result.pointer_out)
    result.relocations.clear();
  return result;
}
