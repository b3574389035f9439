#pragma once

namespace platform {

// Heap settings of a program whose working set grows to hundreds of megabytes and lives to
// its end (a front end's IL, a linker's symbols of thousands of objects). Made once, first
// thing in main, before any other thread starts: every thread shares the one heap; its
// address space is taken in one large step and is never given back while the program runs
// (returning pages after a large piece of work and faulting them in again at the next cost
// more than the work); and it asks for large pages, whose first touch costs far less than
// that of the same memory in small pages. Without effect in a sanitizer build, whose runtime
// owns the heap.
void prepareHeapForLargeWorkingSet();

// The heap grown past its first step since the last call asks for large pages too; cheap
// when the heap did not grow. Called where a program takes large blocks.
void adviseHeapGrowth();

// False in a sanitizer build: the settings above do nothing there.
bool heapSettingsApply();

} // namespace platform
