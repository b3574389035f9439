// The loads and stores of a bit field's access unit: the unit's own alignment (its width, 4
// for an 8-byte unit; the declared type's when the unit has the declared size; the packing of
// the structure, or of the structure it is a member of, when it has one), typechanged exactly
// when the unit's width differs from the declared type's size, and a volatile structure's
// fields read and written in units of their declared type. Reads, assignments, compound
// assignments and increments take the same unit; a unit reaching past the end of a packed
// structure is accessed through a copy of the bytes that exist. A list initialisation
// stored entry by entry writes bit fields in units of their declared type, and every store
// into a packed structure takes its packing.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "bitcodeconv/tests/conv_support.h"

namespace {

struct aBitFieldAccessCase {
  const char *name;
  const char *options;
  const char *source;
  std::vector<const char *> present; // regexes over qkbcdump's text
  std::vector<const char *> absent;
};

// A load or store of the unit at byte `at` of @v: R"(... i32 5\), align 1\n)".
#define AT(at) R"(\(i8, i8\* bitcast \(%struct\.s\* @v to i8\*\), i32 )" #at R"(\))"

const aBitFieldAccessCase bitFieldAccessCases[] = {
    // The unit at byte 5 of a 4-aligned structure holds an unsigned char field: align 1, the
    // declared size.
    {"ByteUnitOfACharFieldHasItsOwnAlignment", "", "struct s { int a; char c; unsigned char b : 4; } v;\n"
                                                  "int f(void) { return v.b; }\nvoid g(int x) { v.b = x; }\n",
     {R"(load i8, i8\* getelementptr )" AT(5) R"(, align 1\n)", R"(store i8 %tmp\d*, i8\* getelementptr )" AT(5) R"(, align 1\n)"},
     {"align 4 ; typechanged", "align 1 ; typechanged"}},
    {"ByteUnitOfAnIntFieldIsTypechanged", "", "struct s { int a; char c; char d; int b : 8; } v;\n"
                                              "int f(void) { return v.b; }\n",
     {R"(load i8, i8\* getelementptr )" AT(6) R"(, align 1 ; typechanged\n)"}, {}},
    {"UnitsOfEverySizeOnRead", "", "struct s { int a; char c; unsigned char b : 4; int n : 8; unsigned short m : 12;"
                                   " unsigned w : 20; long long big : 40; } v;\n"
                                   "int f(void) { return v.b + v.n + v.m + v.w + (int)v.big; }\n",
     {R"(load i8, i8\* getelementptr )" AT(5) R"(, align 1\n)",
      R"(load i32, i32\* bitcast \(i8\* getelementptr )" AT(4) R"( to i32\*\), align 4\n)",
      R"(load i16, i16\* bitcast \(i8\* getelementptr )" AT(6) R"( to i16\*\), align 2\n)",
      R"(load i32, i32\* bitcast \(i8\* getelementptr )" AT(8) R"( to i32\*\), align 4\n)",
      R"(load i64, i64\* bitcast \(i8\* getelementptr )" AT(8) R"( to i64\*\), align 4\n)"},
     {"typechanged"}},
    {"StoresCompoundAssignmentsAndIncrementsTakeTheUnit", "",
     "struct s { int a; char c; char d; unsigned short m : 12; } v;\n"
     "void f(int x) { v.m = x; v.m += x; v.m++; --v.m; }\nint g(void) { return v.m--; }\nint h(void) { return v.m; }\n",
     {R"(load i16, i16\* bitcast \(i8\* getelementptr )" AT(6) R"( to i16\*\), align 2\n)",
      R"(store i16 %tmp\d*, i16\* bitcast \(i8\* getelementptr )" AT(6) R"( to i16\*\), align 2\n)"},
     {R"(i16\*\), align [^2])", "typechanged"}},
    {"NarrowUnitOfAnUnsignedFieldThroughAPointer", "",
     "struct s { short h; unsigned m : 12; };\nvoid f(struct s *p) { p->m |= 3; }\n",
     {R"(load i16, i16\* %tmp\d*, align 2 ; typechanged\n)", R"(store i16 %tmp\d*, i16\* %tmp\d*, align 2 ; typechanged\n)"},
     {}},
    // Volatile: the declared type's unit, volatile and evenaccess, for reads and writes of a
    // volatile structure, through a pointer to one, and of a volatile member.
    {"VolatileStructureUsesTheDeclaredUnit", "",
     "struct s { char c; unsigned m : 6; unsigned n : 6; };\nvolatile struct s v;\n"
     "int f(volatile struct s *p) { p->n = 3; v.m++; return p->m; }\n",
     {R"(load volatile i32, i32\* %tmp\d*, align 4 ; evenaccess\n)",
      R"(store volatile i32 %tmp\d*, i32\* %tmp\d*, align 4 ; evenaccess\n)",
      R"(load volatile i32, i32\* bitcast \(%struct\.s\* @v to i32\*\), align 4 ; evenaccess\n)",
      R"(store volatile i32 %tmp\d*, i32\* bitcast \(%struct\.s\* @v to i32\*\), align 4 ; evenaccess\n)"},
     {"volatile i16", "typechanged"}},
    {"VolatileMemberIsReadVolatile", "", "struct s { char c; volatile unsigned m : 6; } v;\nint f(void) { return v.m; }\n",
     {R"(load volatile i32, i32\* bitcast \(%struct\.s\* @v to i32\*\), align 4 ; evenaccess\n)"}, {}},
    // Packing caps the alignment of every access, and a structure inside a packed one keeps it.
    {"PackOneGivesAlignmentOne", "",
     "#pragma pack(1)\nstruct s { char a; unsigned b : 12; unsigned c : 9; } v;\n#pragma pack()\n"
     "int f(void) { v.b = 5; v.c++; return v.b; }\n",
     {R"(store i16 %tmp\d*, i16\* bitcast \(i8\* getelementptr \(i8, i8\* getelementptr inbounds \(%struct\.s, %struct\.s\* @v, i32 0, i32 0\), i32 1\) to i16\*\), align 1 ; typechanged\n)",
      R"(load i16, i16\* bitcast \(i8\* getelementptr \(i8, i8\* getelementptr inbounds \(%struct\.s, %struct\.s\* @v, i32 0, i32 0\), i32 2\) to i16\*\), align 1 ; typechanged\n)"},
     {R"(@v[^\n]*, align [24])"}},
    {"PackTwoCapsAWordUnit", "",
     "#pragma pack(2)\nstruct s { char a; unsigned b : 20; int c : 5; } v;\n#pragma pack()\n"
     "int f(void) { v.b += 3; return v.c; }\n",
     {R"(load i32, i32\* bitcast \(%struct\.s\* @v to i32\*\), align 2\n)",
      R"(store i32 %tmp\d*, i32\* bitcast \(%struct\.s\* @v to i32\*\), align 2\n)",
      R"(load i32, i32\* bitcast \(i8\* getelementptr \([^\n]*i32 2\) to i32\*\), align 2\n)"},
     {R"(@v[^\n]*, align 4)"}},
    {"StructureInsideAPackedOneKeepsThePacking", "",
     "struct r { unsigned low : 3; unsigned field : 10; unsigned high : 19; };\n"
     "#pragma pack(1)\nstruct s { char a; struct r in; } v;\n#pragma pack()\n"
     "void f(void) { v.in.high = 1; }\nint g(void) { return v.in.field; }\n",
     {R"(store i32 %tmp\d*, i32\* bitcast \(i8\* getelementptr inbounds \(%struct\.s, %struct\.s\* @v, i32 0, i32 1, i32 0\) to i32\*\), align 1\n)",
      R"(load i16, [^\n]*, align 1 ; typechanged\n)"},
     {R"(@v[^\n]*, align [24])"}},
    // A byte unit at an odd byte of a structure packed by 2 is aligned by 1, whatever the
    // declared type allows.
    {"ByteUnitAtAnOddByteOfAPackTwoStructure", "",
     "#pragma pack(2)\nstruct s { char a; unsigned b : 4; } v;\n#pragma pack()\n"
     "void f(int k) { v.b = k; }\nint g(void) { return v.b; }\n",
     {R"(load i8, i8\* getelementptr \([^\n]*@v, i32 0, i32 0\), i32 1\), align 1 ; typechanged\n)",
      R"(store i8 %tmp\d*, i8\* getelementptr \([^\n]*@v, i32 0, i32 0\), i32 1\), align 1 ; typechanged\n)"},
     {R"(i32 1\), align 2)"}},
    // The 4-byte unit of a 3-byte packed structure: the three bytes are copied into a
    // temporary and back, one by one; nothing past the structure is read or written.
    {"UnitPastThePackedEndGoesThroughACopy", "",
     "#pragma pack(1)\nstruct s { unsigned b : 20; } v;\n#pragma pack()\n"
     "unsigned f(void) { v.b = 7; return v.b; }\n",
     {R"(load i8, i8\* getelementptr \([^\n]*@v, i32 0, i32 0\), i32 2\), align 1\n)",
      R"(store i8 %tmp\d*, i8\* getelementptr \([^\n]*@v, i32 0, i32 0\), i32 2\), align 1\n)",
      R"(load i32, i32\* %reusabletmp, align 1\n)", R"(store i32 %tmp\d*, i32\* %reusabletmp, align 1\n)"},
     {R"(i32\* bitcast \(%struct\.s\* @v)", R"(i(16|32)\*[^\n]*@v)"}},
    // A list initialisation stored entry by entry writes a bit field in the unit of its
    // declared type where that fits the structure.
    {"ListInitialisationStoresTheDeclaredUnit", "--enable_inline_init",
     "struct s { short h; unsigned m : 12; };\nvoid g(struct s *);\nvoid f(void) { struct s x = {1, 5}; g(&x); }\n",
     {R"(load i32, i32\* %tmp\d*, align 4\n)", R"(store i32 %tmp\d*, i32\* %tmp\d*, align 4\n)"}, {"typechanged"}},
    // ... and every store into a packed structure, or a structure inside one, takes the
    // packing: members, array elements and bit-field units alike.
    {"ListInitialisationOfAPackedStructureTakesThePacking", "--enable_inline_init",
     "struct r { unsigned low : 3; unsigned field : 10; };\n"
     "#pragma pack(1)\nstruct s { char a; int i; short h[2]; unsigned b : 12; unsigned c : 9; struct r in; };\n"
     "#pragma pack()\nvoid g(struct s *);\nvoid f(void) { struct s x = {1, 2, {3, 4}, 5, 6, {7, 8}}; g(&x); }\n",
     {R"(store i32 2, i32\* %tmp\d*, align 1\n)", R"(store i16 4, i16\* %tmp\d*, align 1\n)",
      R"(store i32 %tmp\d*, i32\* %tmp\d*, align 1\n)"},
     {R"((load|store) [^\n]*, align [248])"}},
    // VT: a unit narrower than the declared type takes its width; a full unit the type's.
    {"VtUnitsTakeTheirWidth", "--cpu=vt600",
     "struct s { char a; unsigned b : 4; unsigned short c : 10; long long d : 40; } v;\n"
     "long long f(void) { v.b = 1; v.c += 2; return v.b + v.c + v.d; }\n",
     {R"(load i8, i8\* getelementptr \([^\n]*i32 4\), align 1 ; typechanged\n)",
      R"(store i8 %tmp\d*, i8\* getelementptr \([^\n]*i32 4\), align 1 ; typechanged\n)",
      R"(load i16, i16\* bitcast \(i8\* getelementptr \([^\n]*i32 8\) to i16\*\), align 2\n)",
      R"(load i64, i64\* bitcast \(i8\* getelementptr \([^\n]*i32 12\) to i64\*\), align 4\n)"},
     {}},
    // ZM16: a 16-bit unit of a long field takes 2, a full long unit the type's 2.
    {"Zm16UnitsTakeTheirWidth", "--cpu=zm16_s1",
     "struct s { char a; long f : 5; long g : 20; } v;\nstruct t { long k : 10; } w;\n"
     "long f(void) { v.g = 1; w.k++; return v.f + v.g; }\n",
     {R"(store i32 %tmp\d*, i32\* bitcast \(i8\* getelementptr \([^\n]*i32 2\) to i32\*\), align 2\n)",
      R"(load i16, i16\* bitcast \(%struct\.t\* @w to i16\*\), align 2 ; typechanged\n)",
      R"(store i16 %tmp\d*, i16\* bitcast \(%struct\.t\* @w to i16\*\), align 2 ; typechanged\n)",
      R"(load i8, i8\* getelementptr \([^\n]*i32 1\), align 1 ; typechanged\n)"},
     {R"(@[vw][^\n]*, align 4)"}},
};

class BitFieldAccess : public ::testing::TestWithParam<aBitFieldAccessCase> {};

TEST_P(BitFieldAccess, UnitAccessesCarryTheirAlignmentAndFlags) {
  const aBitFieldAccessCase &c = GetParam();
  a_scratch_folder dir;
  a_conversion result =
      convert_snippet(dir, c.source, std::string("--bit_order_is_right --optimize default ") + c.options);
  ASSERT_LE(result.run.exit_code, 1) << result.run.err;
  ASSERT_TRUE(result.written) << result.run.err;
  expect_ir_patterns(result.ir, c.present, c.absent);
  EXPECT_EQ(llvm_as_refusal(dir, result.ir), "");
}

INSTANTIATE_TEST_SUITE_P(Units, BitFieldAccess, ::testing::ValuesIn(bitFieldAccessCases),
                         [](const ::testing::TestParamInfo<aBitFieldAccessCase> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
