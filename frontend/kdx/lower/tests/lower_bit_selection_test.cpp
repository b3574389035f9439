// The legacy bit selection "sv.3" (legacy_corvane_syntax ca55q0r, ZM16) through qkfront,
// qkbcdump and LLVM 14: each function's value is computed by opt-14 from the IR that the
// one-bit overlay fields make (reads, writes, the bit order within 1-, 2- and 4-byte
// objects, a fixed short address), and the forms that are no bit selection get their message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

bool llvm_tools_installed() {
  for (const char *tool : {"llvm-as-14", "opt-14"})
    if (std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) != 0)
      return false;
  return true;
}

const std::string legacy_options = "--cpu=zm16_s1 -m --legacy_corvane_syntax=ca55q0r ";

// The unit's IR after opt-14 -O2 (each function's value folded), or "" with the failing
// stage's messages in *why.
std::string optimized_ir(const a_scratch_folder &dir, const std::string &source, std::string *why) {
  write_file_text(dir.file("t.c"), source);
  a_front_end_run run = run_front_end(
      dir, "-n --cif " + legacy_options + "--init_data u.int --blk u.blk --filename u.fnm --src_full_path t.c " +
               "--obj_full_path u.obj -o u.bc t.c");
  if (run.exit_code != 0) {
    *why = "qkfront: " + run.err;
    return "";
  }
  std::string cmd = "cd '" + dir.path() + "' && '" + qk_bin_dir() + "/qkbcdump' u.bc >u.ll 2>u.err && " +
                    "llvm-as-14 -o u.ll.bc u.ll 2>>u.err && opt-14 -O2 -S -o u.opt.ll u.ll.bc 2>>u.err";
  if (std::system(cmd.c_str()) != 0) {
    *why = read_file_text(dir.file("u.err"));
    return "";
  }
  return read_file_text(dir.file("u.opt.ll"));
}

// The constant the folded function returns ("ret i16 5" gives "5"), or "" when it is not one.
std::string folded_result(const std::string &ir, const std::string &function) {
  size_t at = ir.find("@" + function + "(");
  if (at == std::string::npos)
    return "";
  size_t ret = ir.find("ret i", at);
  size_t end = ir.find("\n}", at);
  if (ret == std::string::npos || ret > end)
    return "";
  size_t value = ir.find(' ', ir.find(' ', ret) + 1) + 1;
  return ir.substr(value, ir.find_first_of(",\n", value) - value);
}

const char *const bit_program =
    "unsigned char __saddr sv;\n"
    "unsigned int __saddr sw;\n"
    "unsigned long __saddr sl;\n"
    // 0x5A = 01011010: bits 1, 3, 4 and 6 are set.
    "int reads(void) { sv = 0x5A; return sv.3 + sv.0 * 2 + sv.1 * 4 + sv.6 * 8 + sv.7 * 16; }\n"
    "unsigned int writes(void) { sv = 0x5A; sv.7 = 1; sv.1 = 0; sv.0 = sv.4; return sv; }\n"
    "unsigned int high_bits(void) { sw = 0; sw.15 = 1; sw.8 = 1; sw.3 = 1; return sw; }\n"
    "unsigned int long_bits(void) { sl = 0; sl.31 = 1; sl.16 = 1; return (unsigned int)(sl >> 16); }\n"
    "int compound(void) { sv = 0; sv.2 |= 1; sv.5 = !sv.2; sv.6 = sv.2 + sv.5; return sv; }\n"
    "int in_condition(void) { sv = 0x08; if (sv.3) return sv.2 ? 1 : 2; return 3; }\n";

TEST(LegacyBitSelection, ReadsAndWritesSingleBitsOfSmallObjects) {
  if (!llvm_tools_installed())
    GTEST_SKIP() << "LLVM 14 (llvm-as-14, opt-14) is not installed";
  a_scratch_folder dir;
  std::string why;
  std::string ir = optimized_ir(dir, bit_program, &why);
  ASSERT_FALSE(ir.empty()) << why;
  struct {
    const char *function, *value;
  } const cases[] = {
      {"reads", "13"},        // bit 3 (1) + bit 1 * 4 + bit 6 * 8
      {"writes", "217"},      // 0x5A | 0x80, bit 1 cleared, bit 0 from bit 4: 0xD9
      {"high_bits", "-32504"}, // 0x8108
      {"long_bits", "-32767"}, // 0x8001
      {"compound", "68"},     // bits 2 and 6
      {"in_condition", "2"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(folded_result(ir, c.function), c.value) << c.function << "\n" << ir;
}

TEST(LegacyBitSelection, AFixedShortAddressIsReadThroughItsVolatileAccess) {
  if (!llvm_tools_installed())
    GTEST_SKIP() << "LLVM 14 (llvm-as-14, opt-14) is not installed";
  a_scratch_folder dir;
  std::string why;
  std::string ir = optimized_ir(dir,
                                "#define P0 (*(volatile unsigned char __near *)0xFF10)\n"
                                "int port(void) { return P0.2; }\n",
                                &why);
  ASSERT_FALSE(ir.empty()) << why;
  // The byte is read once, as volatile, and bit 2 of it is the value.
  EXPECT_NE(ir.find("%tmp = load volatile i8, i8* inttoptr (i16 -240 to i8*)"), std::string::npos) << ir;
  EXPECT_NE(ir.find("%0 = lshr i8 %tmp, 2"), std::string::npos) << ir;
  EXPECT_NE(ir.find("and i8 %0, 1"), std::string::npos) << ir;
}

TEST(LegacyBitSelection, FormsThatAreNoBitSelectionGiveTheirMessages) {
  const a_message_case cases[] = {
      // A bit beyond the object, and a selection written with three digits.
      {"", "unsigned char __saddr sv;\nint f(void) { return sv.8; }\n",
       "t.c(2):E0520134:Expected a field name\n", 2},
      {"", "unsigned int __saddr sw;\nint f(void) { return sw.123; }\n",
       "t.c(2):E0520134:Expected a field name\n", 2},
      // A bit has no address.
      {"", "unsigned char __saddr sv;\nunsigned char *f(void) { return (unsigned char *)&sv.3; }\n",
       "t.c(2):E0520139:Taking the address of a bit field is not allowed\n", 2},
      // An object outside the bit-addressable area takes no bit selection.
      {"", "unsigned char v;\nint f(void) { return v.3; }\n", "t.c(2):E0520065:Expected a \";\"\n", 2},
  };
  for (const a_message_case &c : cases)
    expect_messages(c, "-n " + legacy_options);
  // Without the legacy syntax the selection is no operator at all.
  expect_messages({"", "unsigned char __saddr sv;\nint f(void) { return sv.3; }\n",
                   "t.c(2):E0520065:Expected a \";\"\n", 2},
                  "-n --cpu=zm16_s1 -m ");
}

} // namespace
