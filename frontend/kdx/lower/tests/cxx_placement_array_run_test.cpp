// Placement new[] of objects proved by running it: the elements are built in the memory the
// placement allocation routine gives (after the runtime's count prefix unless the form is the
// non-allocating one), with table pointers,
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

// Where the elements go: through the non-allocating form "operator new[](size_t, void *)"
// the elements start at the address given, as g++ puts them; another placement form of a
// class that needs construction asks its allocation routine for the runtime's prefix more
// and builds the elements after it (C++98 lets new[] ask for more than the elements' size).
// Arrays of scalars get no prefix. Both of our routes agree, with and without exception
// handling.
TEST(CxxPlacementArrayRuns, OnlyAllocatingPlacementFormsPutTheRuntimesPrefixBeforeTheElements) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  const char *offsets =
      "extern \"C\" int printf(const char*, ...);\n"
      "void *operator new[](unsigned, void *p) throw() { return p; }\n"
      "struct Plain { int v; Plain() : v(7) {} };\n"
      "struct Owned { int v; Owned() : v(9) {} ~Owned() { v = 0; } };\n"
      "union { double align; char bytes[64]; } buf;\n"
      "int at(const void *p) { return (int)((const char *)p - buf.bytes); }\n"
      "#ifdef TAGGED\n"
      "void *operator new[](unsigned n, void *p, int) throw() { return p; }\n"
      "#endif\n"
      "int main() {\n"
      "  int *n = new (buf.bytes) int[3];\n"
      "  printf(\"ints %d %d\\n\", at(n), at(&n[2]));\n"
      "  Plain *p = new (buf.bytes) Plain[3];\n"
      "  printf(\"plain %d %d %d\\n\", at(p), at(&p[2]), p[2].v);\n"
      "  Owned *o = new (buf.bytes) Owned[2];\n"
      "  printf(\"owned %d %d %d\\n\", at(o), at(&o[1]), o[1].v);\n"
      "#ifdef TAGGED\n"
      "  p = new (buf.bytes, 1) Plain[3];\n"
      "  o = new (buf.bytes, 2) Owned[2];\n"
      "  printf(\"tagged %d %d %d %d\\n\", at(p), p[2].v, at(o), o[1].v);\n"
      "#endif\n"
      "  return 0;\n"
      "}\n";
  a_scratch_folder dir(offsets);
  write_file_text(dir.file("p.cpp"), offsets);
  int status = 0;
  std::string gpp = cpp_compile_and_run(
      dir, "--reference '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ref") + "'", &status);
  const std::string at_the_address = "ints 0 8\nplain 0 8 7\nowned 0 4 9\n";
  EXPECT_EQ(gpp, at_the_address);
  for (const char *words : {"", " --exceptions", " -DTAGGED", " -DTAGGED --exceptions"}) {
    const std::string ours =
        at_the_address + (std::string(words).find("TAGGED") != std::string::npos ? "tagged 8 7 8 9\n" : "");
    EXPECT_EQ(cpp_compile_and_run(dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" +
                                           dir.file("ours") + "'" + words,
                                  &status),
              ours)
        << words << "\n" << read_file_text(dir.file("run.err"));
    EXPECT_EQ(status, 0) << words;
    std::string runner = std::string(QK_SOURCE_DIR) + "/conformance/ctext_run.sh";
    std::string cmd = "'" + runner + "' --cplusplus '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" +
                      dir.file("ctext") + "'" + words + " >'" + dir.file("ctext.out") + "' 2>'" +
                      dir.file("ctext.err") + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << words << "\n" << read_file_text(dir.file("ctext.err"));
    EXPECT_EQ(read_file_text(dir.file("ctext.out")), ours) << words;
  }
}

// Placement new[] through the non-allocating form into buffers of exactly the elements'
// size, with guards on both sides: classes with a destructor, without one, with virtual
// functions, a computed count with "()", destructors called explicitly; an element that
// throws has the elements built destroyed and the matching placement operator delete[]
// called. Nothing is written outside the buffers (as g++ builds it, on both routes).
TEST(CxxPlacementArrayRuns, BuffersOfExactlyTheElementsHoldTheNonAllocatingFormsArrays) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  const char *program =
      "extern \"C\" int printf(const char *, ...);\n"
      "void *operator new[](unsigned, void *p) throw() { return p; }\n"
      "void operator delete[](void *, void *) throw() { printf(\"placement delete[]\\n\"); }\n"
      "static int live;\n"
      "struct Counted { int v; Counted() : v(++live) {} };\n"
      "struct Owned { int v; Owned() : v(100 + ++live) {} ~Owned() { printf(\"~Owned %d\\n\", v); --live; } };\n"
      "struct Poly { int v; Poly() : v(7) {} virtual ~Poly() { printf(\"~Poly %d\\n\", v); } virtual int k() const { return v; } };\n"
      "struct Thrower { int v; Thrower() : v(live) { if (live == 3) throw live; ++live; } ~Thrower() { printf(\"~Thrower %d\\n\", v); } };\n"
      "struct Guarded { int before; char bytes[3 * sizeof(Owned)]; int after; };\n"
      "struct GuardedP { int before; char bytes[2 * sizeof(Poly)]; int after; };\n"
      "struct GuardedC { int before; char bytes[4 * sizeof(Counted)]; int after; };\n"
      "int main() {\n"
      "  Guarded g; g.before = 11; g.after = 22;\n"
      "  Owned *o = new (g.bytes) Owned[3];\n"
      "  printf(\"owned at start %d, %d %d %d, guards %d %d\\n\", (char *)o == g.bytes, o[0].v, o[1].v, o[2].v, g.before, g.after);\n"
      "  for (int i = 2; i >= 0; --i) o[i].~Owned();\n"
      "  GuardedC c; c.before = 33; c.after = 44;\n"
      "  Counted *k = new (c.bytes) Counted[4];\n"
      "  printf(\"counted at start %d, %d %d, guards %d %d\\n\", (char *)k == c.bytes, k[0].v, k[3].v, c.before, c.after);\n"
      "  GuardedP p; p.before = 55; p.after = 66;\n"
      "  Poly *q = new (p.bytes) Poly[2];\n"
      "  printf(\"poly at start %d, %d, guards %d %d\\n\", (char *)q == p.bytes, q[1].k(), p.before, p.after);\n"
      "  q[1].~Poly(); q[0].~Poly();\n"
      "  int n = 2;\n"
      "  Owned *d = new (g.bytes) Owned[n + 1]();\n"
      "  printf(\"dynamic count at start %d %d guards %d %d\\n\", (char *)d == g.bytes, d[2].v, g.before, g.after);\n"
      "  for (int i = n; i >= 0; --i) d[i].~Owned();\n"
      "  live = 0;\n"
      "  union { double a; char b[5 * sizeof(Thrower)]; } t;\n"
      "  try { new (t.b) Thrower[5]; } catch (int e) { printf(\"caught %d\\n\", e); }\n"
      "  printf(\"live %d\\n\", live);\n"
      "  return 0;\n"
      "}\n";
  expect_cpp_program_runs_as_gpp(program, " --exceptions", "exact buffers of placement new[] (bitcode)");
  expect_cpp_c_text_runs_as_gpp(program, " --exceptions", "exact buffers of placement new[] (C text)");
}

// An element constructor that throws in a placement new[]: the elements built are destroyed
// newest first, then the placement operator delete[] matching the allocation gets the
// memory the allocation gave and the placement argument, evaluated once; a form without a
// matching operator delete[] leaves the memory alone. Both routes, as g++ builds it.
TEST(CxxPlacementArrayRuns, ThrowingElementHandsTheMemoryToTheMatchingPlacementDelete) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  const char *program =
      "extern \"C\" int printf(const char *, ...);\n"
      "struct Arena { char buf[256]; int used, freed; };\n"
      "void *operator new[](unsigned n, Arena &a) { printf(\"alloc %d\\n\", n >= 12); a.used++; return a.buf; }\n"
      "void operator delete[](void *p, Arena &a) { printf(\"placement delete[] %d\\n\", p == a.buf); a.freed++; }\n"
      "void *operator new[](unsigned, void *p, int tag) { printf(\"tagged %d\\n\", tag); return p; }\n"
      "static int made, picks;\n"
      "struct T { int v; T() : v(made) { if (made == 2) { printf(\"throw at %d\\n\", made); throw 7; }\n"
      "  printf(\"T%d\\n\", v); made++; } ~T() { printf(\"~T%d\\n\", v); } };\n"
      "Arena arenas[2];\n"
      "Arena &pick() { return arenas[picks++]; }\n"
      "int main() {\n"
      "  try { T *p = new (pick()) T[4]; printf(\"not here %d\\n\", p->v); }\n"
      "  catch (int e) { printf(\"caught %d picks %d used %d freed %d %d\\n\", e, picks, arenas[0].used, arenas[0].freed, arenas[1].freed); }\n"
      "  made = 0;\n"
      "  try { new (arenas[1].buf, 5) T[3]; } catch (int e) { printf(\"caught %d freed %d\\n\", e, arenas[1].freed); }\n"
      "  made = 10;\n"
      "  T *q = new (arenas[1]) T[2];\n"
      "  printf(\"q %d %d freed %d\\n\", q[0].v, q[1].v, arenas[1].freed);\n"
      "  q[1].~T(); q[0].~T();\n"
      "  return 0;\n"
      "}\n";
  expect_cpp_program_runs_as_gpp(program, " --exceptions", "placement new[] whose element throws (bitcode)");
  expect_cpp_c_text_runs_as_gpp(program, " --exceptions", "placement new[] whose element throws (C text)");
}

} // namespace
