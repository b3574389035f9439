// Leak detection in the front end's test program under AddressSanitizer. The unit tests
// drive the front end's run state in this process, test after test, without the final
// clean-up of a run (memory regions, option lists, the lexer fixtures' sources stay until
// the program ends), so what they allocate on the main thread is not reported here. Leaks
// of the front end itself are found in the qkfront processes the end-to-end tests start,
// which run with leak detection on.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QK_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QK_ADDRESS_SANITIZER 1
#endif

#ifdef QK_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>

namespace {
const int leak_detection_off_in_process = (__lsan_disable(), 0);
} // namespace
#endif
