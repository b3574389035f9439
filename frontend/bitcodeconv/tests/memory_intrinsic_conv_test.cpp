// Block copies in the bitcode: the dialect's five-operand memory intrinsic (destination,
// source, length, alignment, volatile flag), and what qkbcdump makes of it for LLVM 14.
#include <gtest/gtest.h>

#include <llvm/IR/LLVMContext.h>
#include <llvm/IR/Module.h>
#include <llvm/Support/raw_ostream.h>

#include <regex>
#include <string>
#include <vector>

#include "bitcodeconv/tests/conv_support.h"
#include "lib/Bitcode/Reader/BitcodeReader.h"

namespace {

// The module of t.bc printed as it stands in the file, intrinsics not upgraded.
std::string fileIr(const a_scratch_folder &dir) {
  // Locals are destroyed in reverse order, so the module held by `read` goes before the context it
  // was built in. Declaring the context after `read` would leave the module pointing into a dead
  // context.
  std::string bytes = read_file_text(dir.file("t.bc"));
  llvm::LLVMContext context;
  bitcode::ReadModule read = bitcode::readBitcode(reinterpret_cast<const uint8_t *>(bytes.data()),
                                                  bytes.size(), context, "t.bc");
  std::string text;
  llvm::raw_string_ostream out(text);
  bitcode::printModule(*read.module, read.notes, out);
  return out.str();
}

// `name` becomes part of the gtest name, so it has to be unique in the table and made of letters,
// digits and underscores. `source` is appended to kStructs.
struct aCopyCase {
  const char *name;
  const char *source;
  std::vector<const char *> file; // patterns in the file's own IR
  std::vector<const char *> dump; // patterns in qkbcdump's IR
};

// The lengths in the patterns come from here: P is 4 + 4 + 6 = 14 bytes, padded to 16 for its int
// alignment of 4; C is 7 bytes with alignment 1.
const char *const kStructs = "struct P { int a, b; char d[6]; }; struct C { char c[7]; };\n"
                             "struct P g; volatile struct P gv; struct C c1, c2;\n";

// In the file the alignment is an operand between length and flag; in the dump it has moved to
// `align` on the pointers. So "i32 16, i32 4, i1 true" turns into "i32 16, i1 true". One volatile
// side, source or destination, is enough to set the flag.
const aCopyCase copyCases[] = {
    {"PlainCopyHasTheAlignmentAndNoVolatileFlag",
     "void f(void) { struct P l; l = g; }",
     {R"(call void @llvm\.memcpy\.i32\(i8\* %tmp, i8\* bitcast \(%struct\.P\* @g to i8\*\), i32 16, i32 4, i1 false\))",
      R"(declare void @llvm\.memcpy\.i32\(i8\*, i8\*, i32, i32, i1\))"},
     {R"(call void @llvm\.memcpy\.p0i8\.p0i8\.i32\(i8\* align 4 %tmp, i8\* align 4 bitcast \(%struct\.P\* @g to i8\*\), i32 16, i1 false\))"}},
    {"CharStructsCopyWithAlignmentOne", "void f(void) { c1 = c2; }",
     {R"(i32 7, i32 1, i1 false\))"}, {R"(i8\* align 1 getelementptr[^)]*\), i8\* align 1 getelementptr[^)]*\), i32 7, i1 false\))"}},
    {"VolatileDestinationMakesTheCopyVolatile", "void f(void) { gv = g; }",
     {R"(i32 16, i32 4, i1 true\))"}, {R"(i32 16, i1 true\))"}},
    {"VolatileSourceMakesTheCopyVolatile", "void f(void) { g = gv; }",
     {R"(i32 16, i32 4, i1 true\))"}, {R"(i32 16, i1 true\))"}},
    {"CopyThroughAPointerToVolatile", "void f(volatile struct P *p) { g = *p; }",
     {R"(i32 16, i32 4, i1 true\))"}, {R"(i32 16, i1 true\))"}},
    {"VolatileLocalInitialisedFromAGlobal", "void f(void) { volatile struct P l = g; (void)l; }",
     {R"(i32 16, i32 4, i1 true\))"}, {R"(i32 16, i1 true\))"}},
};

class MemoryIntrinsics : public ::testing::TestWithParam<aCopyCase> {};

TEST_P(MemoryIntrinsics, FileHoldsTheDialectFormAndTheDumpLlvmForm) {
  const aCopyCase &c = GetParam();
  a_scratch_folder dir;
  a_conversion conversion = convert_snippet(dir, std::string(kStructs) + c.source);
  // Exit code 1 is accepted as well as 0, as long as the bitcode was written; fileIr needs t.bc to
  // exist.
  ASSERT_LE(conversion.run.exit_code, 1) << conversion.run.err;
  ASSERT_TRUE(conversion.written);
  std::string file = fileIr(dir);
  for (const char *pattern : c.file)
    EXPECT_TRUE(std::regex_search(file, std::regex(pattern))) << "missing " << pattern << "\n" << file;
  for (const char *pattern : c.dump)
    EXPECT_TRUE(std::regex_search(conversion.ir, std::regex(pattern))) << "missing " << pattern << "\n"
                                                                         << conversion.ir;
  // The upgraded name has "p0i8.p0i8." before "i32", so this search does not hit it; a hit means
  // that an intrinsic kept its old form.
  EXPECT_EQ(conversion.ir.find("@llvm.memcpy.i32"), std::string::npos);
  // Without the assembler the test ends here as passed, not as skipped, because the pattern checks
  // above have already run.
  if (std::system("command -v llvm-as-14 >/dev/null 2>&1") != 0)
    return;
  std::string cmd = "llvm-as-14 '" + dir.file("t.ll") + "' -o /dev/null 2>'" + dir.file("as.txt") + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << read_file_text(dir.file("as.txt"));
}

INSTANTIATE_TEST_SUITE_P(Copies, MemoryIntrinsics, ::testing::ValuesIn(copyCases),
                         [](const ::testing::TestParamInfo<aCopyCase> &info) { return info.param.name; });

} // namespace
