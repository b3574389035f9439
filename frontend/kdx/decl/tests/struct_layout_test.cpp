// Struct and union layout: sizes, alignments and member positions of a table of types, checked through
// qkfront (a redeclaration with the expected array size must be accepted) and, where the
// target model agrees with i386 (int, long and pointers of 4 bytes, long long and double
// aligned to 4 inside structs), against gcc -m32.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

struct a_layout_case {
  const char *definition; // defines struct or union S
  const char *tag;        // "struct S" or "union S"
  int size;
  int alignment;
  // Where the target model deliberately differs from i386: gcc's size and alignment.
  int i386_size = 0;
  int i386_alignment = 0;
};

const a_layout_case layout_cases[] = {
    {"struct S { char c; };", "struct S", 1, 1},
    {"struct S { char c; int i; };", "struct S", 8, 4},
    {"struct S { int i; char c; };", "struct S", 8, 4},
    {"struct S { char a; short s; char b; };", "struct S", 6, 2},
    {"struct S { char c; double d; };", "struct S", 12, 4},
    {"struct S { char c; long long l; };", "struct S", 12, 4},
    {"struct S { char *p; char c[3]; };", "struct S", 8, 4},
    {"struct S { struct { char a; int b; } in; char c; };", "struct S", 12, 4},
    {"struct S { int a[3]; char b; };", "struct S", 16, 4},
    {"union S { char c[5]; int i; };", "union S", 8, 4},
    {"union S { char c; short s; };", "union S", 2, 2},
    {"struct S { int a:3; int b:5; };", "struct S", 4, 4},
    {"struct S { char a; int b:3; int c:30; };", "struct S", 8, 4},
    {"struct S { int a:31; int b:2; };", "struct S", 8, 4},
    // The target lets zero-width and unnamed bit fields align the struct; i386 does not.
    {"struct S { char a; int :0; char b; };", "struct S", 8, 4, 5, 1},
    {"struct S { char a; int :3; char b; };", "struct S", 4, 4, 3, 1},
    {"struct S { short a:4; char b; };", "struct S", 2, 2},
    {"struct S { unsigned a:1; unsigned b:1; char c; };", "struct S", 4, 4},
    {"struct S { int n; int a[]; };", "struct S", 4, 4},
    // Qualified members take the size of their type.
    {"struct S { volatile unsigned f0; };", "struct S", 4, 4},
    {"union S { const short s; volatile char c[3]; };", "union S", 4, 2},
    {"struct S { char c; const volatile int i:3; };", "struct S", 4, 4},
    {"struct S { char c; int n; char a[]; };", "struct S", 8, 4},
    {"struct S { enum { A, B } e; char c; };", "struct S", 8, 4},
};

class StructLayout : public ::testing::TestWithParam<a_layout_case> {};

TEST_P(StructLayout, MatchesTheTargetModel) {
  const a_layout_case &c = GetParam();
  a_scratch_folder dir;
  std::string n = std::to_string(c.size), a = std::to_string(c.alignment);
  std::string source = std::string(c.definition) + "\nextern char size_probe[sizeof(" + c.tag +
                       ")];\nextern char size_probe[" + n + "];\nstruct A_ { char c; " + c.tag +
                       " s; };\nextern char align_probe[sizeof(struct A_)];\n"
                       "extern char align_probe[" +
                       std::to_string(c.size + c.alignment) + "];\n";
  write_file_text(dir.file("t.c"), source);
  // The bit order the driver passes; under bit order left runs of bit fields end aligned.
  a_front_end_run run =
      run_front_end(dir, "--cpu=qk500 --bit_order_is_right --no_code_gen -m --c99 t.c");
  EXPECT_EQ(run.err, "") << source;
  EXPECT_EQ(run.exit_code, 0) << source;
}

TEST_P(StructLayout, AgreesWithGccForI386) {
  if (std::system("command -v gcc >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "gcc is not installed";
  const a_layout_case &c = GetParam();
  a_scratch_folder dir;
  int size = c.i386_size != 0 ? c.i386_size : c.size;
  int alignment = c.i386_alignment != 0 ? c.i386_alignment : c.alignment;
  std::string source = std::string(c.definition) + "\n_Static_assert(sizeof(" + c.tag +
                       ") == " + std::to_string(size) + ", \"size\");\n_Static_assert(_Alignof(" +
                       c.tag + ") == " + std::to_string(alignment) + ", \"alignment\");\n";
  write_file_text(dir.file("g.c"), source);
  std::string cmd = "cd '" + dir.path() + "' && gcc -m32 -std=c11 -fsyntax-only g.c >/dev/null 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << source;
}

INSTANTIATE_TEST_SUITE_P(Table, StructLayout, ::testing::ValuesIn(layout_cases));

// Member positions: the bit offset (byte offset times 8 plus the bit within the byte) and
// bit size that the development-environment information lists for each member; the byte
// offsets of members that are not bit fields also against gcc -m32.
struct a_member_position_case {
  const char *definition; // defines struct or union S
  const char *member;
  unsigned bit_offset;
  unsigned bit_size;
};

const a_member_position_case member_position_cases[] = {
    {"struct S { char c; int i; };", "i", 32, 32},
    {"struct S { char a; short s; char b; };", "b", 32, 8},
    {"struct S { char c; double d; };", "d", 32, 64},
    {"struct S { char c; long long l; };", "l", 32, 64},
    {"struct S { struct { char a; int b; } in; char c; };", "c", 64, 8},
    {"union S { char c[5]; int i; };", "i", 0, 32},
    {"struct S { char c; int n; char a[]; };", "a", 64, 0},
    // Bit fields are allocated from the low bit of their unit.
    {"struct S { int a:3; int b:5; };", "b", 3, 5},
    {"struct S { char a; int b:3; int c:30; };", "b", 8, 3},
    {"struct S { char a; int b:3; int c:30; };", "c", 32, 30},
    {"struct S { int a:31; int b:2; };", "b", 32, 2},
    {"struct S { char a; char b; unsigned x:1; unsigned y:3; };", "y", 17, 3},
    {"struct S { short a:4; char b; };", "b", 8, 8},
    {"struct S { char a; int :0; char b; };", "b", 32, 8},
};

class MemberPositions : public ::testing::TestWithParam<a_member_position_case> {};

TEST_P(MemberPositions, AreListedWithTheirBitOffsetAndSize) {
  const a_member_position_case &c = GetParam();
  a_scratch_folder dir;
  std::string source = std::string(c.definition) + "\n";
  write_file_text(dir.file("t.c"), source);
  a_front_end_run run =
      run_front_end(dir, "--cpu=qk500 --bit_order_is_right --no_code_gen -m --c99 "
                         "--desk_bay_info=t.ide t.c");
  EXPECT_EQ(run.err, "") << source;
  std::string text = read_file_text(dir.file("t.ide"));
  std::string line_start = std::string("\nV \"") + c.member + "\" ";
  size_t at = text.find(line_start);
  ASSERT_NE(at, std::string::npos) << text;
  std::string line = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
  EXPECT_NE(line.find(" BO" + std::to_string(c.bit_offset) + " BIS" + std::to_string(c.bit_size) +
                      " "),
            std::string::npos)
      << source << line;
}

TEST_P(MemberPositions, ByteOffsetsAgreeWithGccForI386) {
  const a_member_position_case &c = GetParam();
  if (std::string(c.definition).find(std::string(c.member) + ":") != std::string::npos)
    GTEST_SKIP() << "bit field";
  if (std::system("command -v gcc >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "gcc is not installed";
  a_scratch_folder dir;
  std::string tag = std::string(c.definition).substr(0, std::string(c.definition).find(" {"));
  std::string source = std::string(c.definition) + "\n_Static_assert(__builtin_offsetof(" + tag +
                       ", " + c.member + ") == " + std::to_string(c.bit_offset / 8) +
                       ", \"offset\");\n";
  write_file_text(dir.file("g.c"), source);
  std::string cmd = "cd '" + dir.path() + "' && gcc -m32 -std=c11 -fsyntax-only g.c >/dev/null 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << source;
}

INSTANTIATE_TEST_SUITE_P(Table, MemberPositions, ::testing::ValuesIn(member_position_cases));

} // namespace
