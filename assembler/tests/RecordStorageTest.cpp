// The storage of statement records: pointers held in six bytes, records of every operand
// count packed one behind the other across many storage chunks.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>

#include "RunQkasm.h"
#include "PackedPointer.h"
#include "StatementRecord.h"

using namespace qkasm_test;

namespace {

TEST(RecordStorage, PackedPointersGiveBackEveryAddressOfAProcess) {
  static int inData = 0;
  int onStack = 0;
  std::unique_ptr<int> onHeap(new int(0));
  const uintptr_t highest = (uintptr_t(1) << 48) - 8;
  const uintptr_t addresses[] = {0,
                                 8,
                                 reinterpret_cast<uintptr_t>(&inData),
                                 reinterpret_cast<uintptr_t>(&onStack),
                                 reinterpret_cast<uintptr_t>(onHeap.get()),
                                 uintptr_t(0x00007FFFFFFFF000),
                                 uintptr_t(0x0000800000000008),
                                 highest};
  for (uintptr_t address : addresses) {
    int *p = reinterpret_cast<int *>(address);
    LibAsm::PackedPointer<int> packed(p);
    EXPECT_EQ(packed.get(), p) << std::hex << address;
    LibAsm::PackedPointer<int> copy;
    EXPECT_EQ(copy.get(), nullptr);
    copy = packed;
    EXPECT_EQ(static_cast<int *>(copy), p) << std::hex << address;
  }
  // A record's slot term reads as the term it was given.
  LibAsm::OperandTerm term{3, reinterpret_cast<void *>(highest)};
  LibAsm::SlotTerm slot = term;
  LibAsm::OperandTerm back = slot;
  int kind = back.kind;
  void *pointer = back.pointer;
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(pointer, reinterpret_cast<void *>(highest));
}

// A record's opcode is held as its distance from an anchor among the program's constant
// tables: addresses on either side of it, far into the image, and null come back as given.
void a_function_of_the_image() {}

TEST(RecordStorage, ImagePointersGiveBackAddressesOfTheProgramsTables) {
  static const int table[4] = {1, 2, 3, 4};
  static const char text[] = "text";
  const void *addresses[] = {nullptr, &table[0], &table[3], text, &LibAsm::image_anchor + 1,
                             reinterpret_cast<const void *>(&a_function_of_the_image)};
  for (const void *address : addresses) {
    LibAsm::ImagePointer<const void> held(address);
    EXPECT_EQ(held.get(), address);
    LibAsm::ImagePointer<const void> copy;
    EXPECT_EQ(copy.get(), nullptr);
    copy = held;
    EXPECT_EQ(static_cast<const void *>(copy), address);
  }
  EXPECT_EQ(sizeof(LibAsm::ImagePointer<const void>), 4u);
}

size_t lines_with(const std::string &text, const std::string &part) {
  std::istringstream in(text);
  size_t count = 0;
  for (std::string line; std::getline(in, line);)
    count += line.find(part) != std::string::npos;
  return count;
}

// One block of statements of 0 to 4 operands, an expanded move, the difference of two of
// its labels (both before its branches, whose sizes are bounds until the last sweep) and
// branches back to its first label: every block assembles to the same bytes wherever it
// stands.
std::string record_block(int k) {
  std::string label = "B" + std::to_string(k), end = "E" + std::to_string(k);
  return label + ":\tnop\n\tjmp [r31]\n\tadd r6, r7\n\tmovea 100, r6, r7\n"
                 "\tcmovf.s 2, r6, r7, r8\n\tbins r6, 3, 4, r7\n\tmov 0x12345678, r10\n"
                 "\tld.w 4[r6], r7\n" +
         end + ":\tmovea " + end + " - " + label + ", r0, r6\n\tbr " + label + "\n\tjarl " +
         label + ", r31\n";
}

TEST(RecordStorage, ThousandsOfBlocksOfEveryOperandCountAssembleAsOneBlockRepeated) {
  SKIP_WITHOUT_OBJECT_WRITER();
  const int blocks = 6000; // 66000 records: many storage chunks
  for (int listing = 0; listing < 2; ++listing) {
    ScratchFolder dir;
    std::string many = "\t.text\n";
    for (int k = 0; k < blocks; ++k)
      many += record_block(k);
    write_file(dir / "one.s", "\t.text\n" + record_block(0));
    write_file(dir / "many.s", many);
    std::vector<std::string> options;
    if (listing)
      options.push_back("-Xprn_path=.");
    std::vector<std::string> one = options, all = options;
    one.push_back("one.s");
    all.push_back("many.s");
    RunResult r = run_qkasm(one, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    r = run_qkasm(all, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::string block = elf_section(read_file(dir / "one.obj"), ".text");
    ASSERT_EQ(block.size(), 38u);
    std::string expected;
    for (int k = 0; k < blocks; ++k)
      expected += block;
    EXPECT_TRUE(elf_section(read_file(dir / "many.obj"), ".text") == expected) << listing;
    if (listing) {
      // Each record still points at its own line and its expansion's text.
      std::string list = read_file(dir / "many.prn");
      EXPECT_EQ(lines_with(list, "\tcmovf.s 2, r6, r7, r8"), size_t(blocks));
      EXPECT_EQ(lines_with(list, "-- mov         0x12345678,r10"), size_t(blocks));
      EXPECT_EQ(lines_with(list, "\tjarl B5999, r31"), 1u);
      EXPECT_EQ(lines_with(list, "B0:\tnop"), 1u);
      EXPECT_EQ(lines_with(list, "E5999:\tmovea E5999 - B5999, r0, r6"), 1u);
    }
  }
}

} // namespace
