// Placement new[] of objects proved by running it: the elements are built in the memory the
// placement allocation routine gives (after the runtime's count prefix), with table pointers,
// parts of classes without constructors and a computed count; a constructor that throws
// has the elements already built destroyed.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

TEST(CxxPlacementArrayRuns, PlacementNewOfArraysBuildsTheElementsInTheGivenMemory) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  const char *pool =
    "extern \"C\" int printf(const char*, ...);\n"
    "void *operator new(unsigned, void *p) throw() { return p; }\n"
    "void *operator new[](unsigned, void *p) throw() { return p; }\n"
    "struct Arena { char *at; char *end; };\n"
    "void *operator new[](unsigned n, Arena &a) { char *p = a.at; a.at += n; printf(\"arena %u\\n\", n >= 40 ? 1u : 0u); return a.at <= a.end ? p : 0; }\n"
    "static int live;\n"
    "struct Msg { int id; Msg() : id(++live) { printf(\"Msg(%d)\\n\", id); } virtual ~Msg() { printf(\"~Msg(%d)\\n\", id); --live; } virtual int size() { return 4; } };\n"
    "struct Big : Msg { int extra[3]; Big() { extra[0] = id * 10; } int size() { return 16; } };\n"
    "struct Slot { Msg m; int tag; };\n"
    "struct Fails { static int count; int k; Fails() : k(count++) { printf(\"Fails(%d)\\n\", k); if (k == 2) throw k; } ~Fails() { printf(\"~Fails(%d)\\n\", k); } };\n"
    "int Fails::count;\n"
    "union { double align; char bytes[512]; } pool;\n"
    "int main() {\n"
    "  Msg *m = new (pool.bytes) Msg[3];\n"
    "  printf(\"%d %d %d live %d\\n\", m[0].id, m[1].size(), m[2].id, live);\n"
    "  for (int i = 2; i >= 0; --i) m[i].~Msg();\n"
    "  Big *b = new (pool.bytes + 128) Big[2];\n"
    "  Msg *first = b;\n"
    "  printf(\"%d %d %d\\n\", first->size(), b[1].extra[0], live);\n"
    "  b[1].~Big(); b[0].~Big();\n"
    "  Slot *s = new (pool.bytes) Slot[2];\n"
    "  printf(\"slot %d live %d\\n\", s[1].m.id, live);\n"
    "  s[0].~Slot(); s[1].~Slot();\n"
    "  int n = 2;\n"
    "  Msg *k = new (pool.bytes + 256) Msg[n++];\n"
    "  printf(\"n %d id %d\\n\", n, k[1].id);\n"
    "  k[0].~Msg(); k[1].~Msg();\n"
    "  char arena_bytes[200];\n"
    "  Arena a = { arena_bytes, arena_bytes + sizeof arena_bytes };\n"
    "  Msg *am = new (a) Msg[2];\n"
    "  printf(\"arena ids %d %d\\n\", am[0].id, am[1].id);\n"
    "  am[1].~Msg(); am[0].~Msg();\n"
    "  try { new (pool.bytes) Fails[4]; } catch (int e) { printf(\"caught %d\\n\", e); }\n"
    "  printf(\"live %d\\n\", live);\n"
    "  return 0;\n"
    "}\n";
  expect_cpp_program_runs_as_gpp(pool, " --exceptions", "object pools built by placement new[]");
}

} // namespace
