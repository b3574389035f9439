#pragma once
// Storage kept for reuse between files (record chunks, pool blocks) is marked unaddressable
// while unused when the program is built with AddressSanitizer, so that a use of a stale
// slot is reported as it would be after a free; in other builds these do nothing.
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define QK_ASM_POISONING 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QK_ASM_POISONING 1
#endif
#endif

#ifdef QK_ASM_POISONING
#include <sanitizer/asan_interface.h>
#endif

namespace LibAsm {

inline void mark_unused(const volatile void *start, size_t size) {
#ifdef QK_ASM_POISONING
  __asan_poison_memory_region(start, size);
#else
  (void)start;
  (void)size;
#endif
}

inline void mark_used(const volatile void *start, size_t size) {
#ifdef QK_ASM_POISONING
  __asan_unpoison_memory_region(start, size);
#else
  (void)start;
  (void)size;
#endif
}

} // namespace LibAsm
