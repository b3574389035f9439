// An operand of one number or one symbol takes a short way through the expression parser.
// The same term in parentheses takes the long way: both must give the same messages, exit
// status and object bytes, for good operands and for the errors around them.
#include <gtest/gtest.h>

#include <regex>

#include "RunQkasm.h"

using namespace qkasm_test;

namespace {

struct Assembly {
  RunResult run;
  std::string object;
};

// Assembles `line` (with `@` replaced by `operand`) after a few labels in `dir` (the object
// names its folder); the object's time stamp is masked.
Assembly assemble_line(const ScratchFolder &dir, const std::string &line,
                       const std::string &operand, const std::vector<std::string> &options) {
  std::string text = line;
  for (size_t at; (at = text.find('@')) != std::string::npos;)
    text.replace(at, 1, operand);
  ::unlink((dir / "t.obj").c_str());
  write_file(dir / "t.s", "\t.text\n\t.public start\nstart:\nL1:\tnop\n" + text +
                              "\n\tjmp [r31]\n\t.data\nD1:\t.dw 1\n");
  std::vector<std::string> args = options;
  args.push_back("t.s");
  Assembly a;
  a.run = run_qkasm(args, dir.path());
  a.object = std::regex_replace(read_file(dir / "t.obj"), std::regex("20[0-9]{12}"),
                                "TTTTTTTTTTTTTT");
  return a;
}

TEST(SingleTermOperands, GiveWhatTheSameTermInParenthesesGives) {
  SKIP_WITHOUT_OBJECT_WRITER();
  const struct {
    const char *line;
    const char *term;
    bool assembles;
  } cases[] = {
      {"\tadd @, r1", "5", true},
      {"\tadd @, r1", "0", true},
      {"\tadd @, r1", "0x7", true},
      {"\tmovea @, r1, r2", "30000", true},
      {"\tmovea @, r1, r2", "0x12345", true}, // a warning
      {"\tmov @, r3", "0x12345678", true},
      {"\tmov @, r3", "L1", true},
      {"\tbr @", "L1", true},
      {"\tbr @\nL2:", "L2", true},
      {"\tbr @", "D1", true},
      {"\tjarl @, r31", "L1", true},
      {"\tjarl @, r31", "outside", false},
      {"\tld.w @[r6], r7", "4", true},
      {"\tld.w @[r6], r7", "D1", true},
      {"\tld.w @[r6], r7", "0", true},
      {"\t.dw @", "7", true},
      {"\t.dw @, @", "0", true},
      {"\t.dw @", "L1", true},
      {"\t.dw @", "D1", true},
      {"\t.dw @", "4294967295", true},
      {"\t.db8 @", "0xFFFFFFFF", true},
      {"\t.db8 @", "0x123456789", true},
      {"\t.db @", "255", true},
      {"\t.dhw @", "0x1234", true},
      {"\t.dhw @", "L1", true},
      {"X\t.set @\n\t.dw X", "5", true},
      {"X\t.set @", "nowhere", false},
      {"X\t.equ @\n\t.dw X", "12", true},
      {"\tbr @:", "L1", false},
      {"\tadd @:, r1", "5", false},
      {"\tadd @ 6, r1", "5", false},
      {"\tbr @ L1", "L1", false},
      {"\tadd @;, r1", "5", false},
      {"\tadd @]", "5", false},
      {"\tadd @", "5", false},
      {"\tmov r1, @", "5", false},
  };
  ScratchFolder dir;
  for (const auto &options : std::vector<std::vector<std::string>>{{}, {"-g"}}) {
    for (const auto &c : cases) {
      std::string name = std::string(c.line) + " with " + c.term + (options.empty() ? "" : " -g");
      Assembly shortWay = assemble_line(dir, c.line, c.term, options);
      Assembly longWay = assemble_line(dir, c.line, std::string("(") + c.term + ")", options);
      EXPECT_EQ(shortWay.run.status == 0, c.assembles) << name << "\n" << shortWay.run.err;
      EXPECT_EQ(shortWay.run.status, longWay.run.status) << name;
      EXPECT_EQ(shortWay.run.err, longWay.run.err) << name;
      EXPECT_EQ(shortWay.run.out, longWay.run.out) << name;
      EXPECT_TRUE(shortWay.object == longWay.object) << name;
    }
  }
}

} // namespace
