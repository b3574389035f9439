// qkfront: compiles one C source into bitcode and side files.
#include "fe_init.h"
#include "platform/ProcessHeap.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Long left-deep expression chains are walked recursively by the parser, the IL walkers and
// the converter, each bounded by its own depth limit; this stack holds the deepest walk the
// limits allow. Pages are only touched as deep as a source actually nests.
constexpr size_t kFrontEndStack = size_t(512) << 20;

struct FrontEndArgs {
  int argc;
  char **argv;
};

void *runFrontEnd(void *raw) {
  auto *args = static_cast<FrontEndArgs *>(raw);
  front_end_main(args->argc, args->argv);
  std::exit(3); // not reached: the main sequence always ends through exit_with_status
}

} // namespace

int main(int argc, char **argv) {
  FrontEndArgs args{argc, argv};
  platform::prepareHeapForLargeWorkingSet();
  pthread_attr_t attr;
  pthread_t thread;
  if (pthread_attr_init(&attr) != 0 || pthread_attr_setstacksize(&attr, kFrontEndStack) != 0 ||
      pthread_create(&thread, &attr, runFrontEnd, &args) != 0) {
    // No room for the large stack: compile on the main thread's own.
    front_end_main(argc, argv);
    return 3;
  }
  pthread_attr_destroy(&attr);
  pthread_join(thread, nullptr);
  return 3; // not reached: the front end ends the process itself
}
