// `pushm` and `popm` through build/bin/qkasm: the bytes of .text decoded back into the
// sequence that each statement expands to, for register sets of 1 to 32 registers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../tests/RunQkasm.h"

using namespace qkasm_test;

namespace {

std::string reg_name(unsigned r) {
  static const char *const names[] = {"zero", "r1", "hp", "sp", "gp", "tp"};
  if (r < 6)
    return names[r];
  return r == 30 ? "ep" : r == 31 ? "lp" : "r" + std::to_string(r);
}

int16_t s16(unsigned v) {
  return static_cast<int16_t>(v & 0xFFFF);
}

// Decodes the instructions that the push/pop expansions use; anything else is "?".
std::vector<std::string> decode(const std::string &text) {
  std::vector<std::string> out;
  auto half = [&](size_t at) {
    return static_cast<unsigned>(uint8_t(text[at]) | uint8_t(text[at + 1]) << 8);
  };
  for (size_t at = 0; at + 2 <= text.size();) {
    unsigned h = half(at), reg2 = h >> 11, op = (h >> 5) & 0x3F, reg1 = h & 0x1F;
    if (op == 0x12) { // add imm5, reg2
      int imm = static_cast<int>(reg1 << 27) >> 27;
      out.push_back("add " + std::to_string(imm) + ", " + reg_name(reg2));
      at += 2;
      continue;
    }
    if (at + 4 > text.size()) {
      out.push_back("?");
      break;
    }
    unsigned second = half(at + 2);
    if (op == 0x30) // addi imm16, reg1, reg2
      out.push_back("addi " + std::to_string(s16(second)) + ", " + reg_name(reg1) + ", " +
                    reg_name(reg2));
    else if (op == 0x3B && (second & 1)) // st.w reg2, disp16[reg1]
      out.push_back("st.w " + reg_name(reg2) + ", " + std::to_string(s16(second & ~1u)) + "[" +
                    reg_name(reg1) + "]");
    else if (op == 0x39 && (second & 1)) // ld.w disp16[reg1], reg2
      out.push_back("ld.w " + std::to_string(s16(second & ~1u)) + "[" + reg_name(reg1) + "], " +
                    reg_name(reg2));
    else
      out.push_back("?");
    at += 4;
  }
  return out;
}

std::string stack_adjust(int amount, bool imm5) {
  return imm5 ? "add " + std::to_string(amount) + ", sp"
              : "addi " + std::to_string(amount) + ", sp, sp";
}

// add -4n, sp; then st.w of the m-th record's register at 4(n - m) - 4, the records holding
// the registers in reverse order, so the first register lands at 0[sp].
std::vector<std::string> expected_pushm(const std::vector<unsigned> &regs) {
  int n = static_cast<int>(regs.size());
  std::vector<std::string> seq{stack_adjust(-4 * n, n <= 4)};
  for (int m = 0; m < n; ++m)
    seq.push_back("st.w " + reg_name(regs[n - 1 - m]) + ", " + std::to_string(4 * (n - m) - 4) +
                  "[sp]");
  return seq;
}

// ld.w of the m-th register from 4m, then add 4n, sp.
std::vector<std::string> expected_popm(const std::vector<unsigned> &regs) {
  int n = static_cast<int>(regs.size());
  std::vector<std::string> seq;
  for (int m = 0; m < n; ++m)
    seq.push_back("ld.w " + std::to_string(4 * m) + "[sp], " + reg_name(regs[m]));
  seq.push_back(stack_adjust(4 * n, n <= 3));
  return seq;
}

std::string list_of(const std::vector<unsigned> &regs) {
  std::string text;
  for (unsigned r : regs)
    text += (text.empty() ? "r" : ", r") + std::to_string(r);
  return text;
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<std::string> assemble(const std::string &source, std::string &err) {
  ScratchFolder dir;
  write_file(dir / "t.s", source);
  RunResult r = run_qkasm({"t.s"}, dir.path());
  err = r.err;
  if (r.status != 0)
    return {"exit " + std::to_string(r.status)};
  return decode(elf_section(read_file(dir / "t.obj"), ".text"));
}

} // namespace

TEST(PushPopSequence, EverySetSizeFromOneTo32Registers) {
  SKIP_WITHOUT_OBJECT_WRITER();
  // Each statement stands twice, and a push and a pop of other sizes come between: every
  // expansion must depend on its own statement only.
  for (unsigned n = 1; n <= 32; ++n) {
    std::vector<unsigned> regs;
    for (unsigned i = 0; i < n; ++i)
      regs.push_back((7 * i + 5) % 32);
    std::string list = list_of(regs);
    std::string source = "\t.text\n\tpushm " + list + "\n\tpushm " + list + "\n\tpopm r9\n\tpopm " +
                         list + "\n\tpushm r20, r21\n\tpopm " + list + "\n";
    std::vector<std::string> expected = expected_pushm(regs);
    expected = joined(expected, expected_pushm(regs));
    expected = joined(expected, expected_popm({9}));
    expected = joined(expected, expected_popm(regs));
    expected = joined(expected, expected_pushm({20, 21}));
    expected = joined(expected, expected_popm(regs));
    std::string err;
    EXPECT_EQ(assemble(source, err), expected) << source << err;
  }
}

TEST(PushPopSequence, HandWorkedBytes) {
  SKIP_WITHOUT_OBJECT_WRITER();
  ScratchFolder dir;
  write_file(dir / "t.s", "\t.text\n\tpushm r7, r13, r22\n\tpopm r7\n");
  RunResult r = run_qkasm({"t.s"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  // add -12, sp; st.w r22, 8[sp]; st.w r13, 4[sp]; st.w r7, 0[sp]; ld.w 0[sp], r7; add 4, sp
  const unsigned char bytes[] = {0x54, 0x1A, 0x63, 0xB7, 0x09, 0x00, 0x63, 0x6F, 0x05, 0x00,
                                 0x63, 0x3F, 0x01, 0x00, 0x23, 0x3F, 0x01, 0x00, 0x44, 0x1A};
  EXPECT_EQ(elf_section(read_file(dir / "t.obj"), ".text"),
            std::string(reinterpret_cast<const char *>(bytes), sizeof bytes));
}
