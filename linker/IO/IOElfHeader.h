// The 52-byte ELF header of an output file, filled from the link's header and the target
// attributes, written first into each absolute or relocatable ELF output.
#pragma once

#include "OB/OBElfHeader.h"

class IOOutputTarget;

class IOElfHeader {
public:
  IOElfHeader() { reset(); }
  void reset();

  // The link's own output: form 0 and 7 give an executable, every other form a relocatable
  // file. shnum entries in the section-header list whose last entry ends at lastEnd, phnum
  // program headers. 0 after message 3200 (more than 65535 sections).
  int setOutputHeader(int form, uint32_t shnum, uint32_t phnum, uint32_t lastEnd, bool gdb);
  // An absolute file without section headers.
  void setForStrip(uint32_t phnum);
  int write(IOOutputTarget &output) const;
  uint32_t convertFlagsForGdb(uint32_t flags) const;
  static void getCpuModeName(uint32_t machine, uint32_t flags, char *out, unsigned size);
  // The end rounded up to the class's alignment (4, 8 for class 2, 2 for class 3).
  uint32_t getAlignedEnd(uint32_t end) const;
  uint32_t getPaddingCount(uint32_t end) const { return getAlignedEnd(end) - end; }
  void dump() const;

  OBElf32Header eh;
};
