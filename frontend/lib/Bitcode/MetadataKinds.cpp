// The metadata kinds of every bitcode file, by kind number.
#include "lib/Bitcode/BitcodeCodes.h"

#include <cstring>

namespace bitcode {

// Maps metadata kinds between number and name: a name's index in the table is its kind number, so
// the entries must keep their order.
const char *const kMetadataKindNames[kMetadataKindCount] = {
    "dbg",
    "tbaa",
    "prof",
    "fpmath",
    "range",
    "tbaa.struct",
    "invariant.load",
    "alias.scope",
    "noalias",
    "nontemporal",
    "llvm.mem.parallel_loop_access",
    "nonnull",
    "dereferenceable",
    "dereferenceable_or_null",
    "make.implicit",
    "unpredictable",
    "invariant.group",
    "align",
    "llvm.loop",
    "opt.loop.rotated",
};

// The name need not end in a NUL, since lengths are compared before the bytes. An unknown name
// gives -1.
int metadataKindNumber(const char *name, unsigned length) {
  for (unsigned i = 0; i < kMetadataKindCount; ++i)
    if (std::strlen(kMetadataKindNames[i]) == length &&
        std::memcmp(kMetadataKindNames[i], name, length) == 0)
      return static_cast<int>(i);
  return -1;
}

} // namespace bitcode
