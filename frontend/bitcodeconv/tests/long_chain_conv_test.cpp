// Long flat chains of binary and comma operators and long argument lists, as generated code
// writes them: they compile well past the depth the default stack held, and past the
// converter's depth limit they end with a catastrophe and no bitcode.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "bitcodeconv/tests/conv_support.h"

namespace {

std::string sumOfTerms(int terms) {
  std::string source = "int g(int x){return x";
  for (int i = 0; i < terms; ++i)
    source += "+x";
  return source + ";}\n";
}

std::string sumOfCalls(int terms) {
  std::string source;
  for (int i = 0; i < terms; ++i)
    source += "int f" + std::to_string(i) + "(void);\n";
  source += "int g(void){return 0";
  for (int i = 0; i < terms; ++i)
    source += "+f" + std::to_string(i) + "()";
  return source + ";}\n";
}

std::string commaChain(int operands) {
  std::string source = "int g(int x){return (x";
  for (int i = 1; i < operands; ++i)
    source += ",x";
  return source + ");}\n";
}

std::string callWithArguments(int arguments) {
  std::string source = "int f(int, ...); int g(int x){return f(x";
  for (int i = 1; i < arguments; ++i)
    source += ",x";
  return source + ");}\n";
}

struct aChainCase {
  const char *name;
  std::string source;
  const char *instruction; // appears once per operator or call
  size_t count;
};

TEST(LongOperatorChains, CompileToValidBitcode) {
  const aChainCase cases[] = {
      {"sum of 30000 terms", sumOfTerms(30000), " = add nsw i32 ", 30000},
      {"sum of 20000 calls", sumOfCalls(20000), " = call i32 @f", 20000},
      // Each comma asks whether its left operand has an effect: the chain is walked once.
      {"comma chain of 100000 operands", commaChain(100000), " = load i32, i32* %x_addr", 100000},
      // Each argument's value is found by its position: the list is not walked per argument.
      {"call with 80000 arguments", callWithArguments(80000), " = load i32, i32* %x_addr", 80000},
  };
  for (const aChainCase &c : cases) {
    a_scratch_folder dir;
    a_conversion conversion = convert_snippet(dir, c.source);
    EXPECT_EQ(conversion.run.exit_code, 0) << c.name << ": " << conversion.run.err;
    ASSERT_TRUE(conversion.written) << c.name;
    EXPECT_EQ(count_occurrences(conversion.ir, c.instruction), c.count) << c.name;
    if (std::system("command -v llvm-as-14 >/dev/null 2>&1") != 0)
      continue;
    std::string cmd = "llvm-as-14 '" + dir.file("t.ll") + "' -o /dev/null 2>'" +
                      dir.file("as.txt") + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << c.name << ": " << read_file_text(dir.file("as.txt"));
  }
}

TEST(LongOperatorChains, PastTheDepthLimitEndWithACatastrophe) {
  a_scratch_folder dir;
  a_conversion conversion = convert_snippet(dir, sumOfTerms(200001));
  EXPECT_EQ(conversion.run.exit_code, 3);
  EXPECT_NE(conversion.run.err.find("t.c(1):F0521672:Expression nested more than 200000 levels deep"),
            std::string::npos)
      << conversion.run.err;
  EXPECT_EQ(conversion.run.err.find("Internal Error"), std::string::npos) << conversion.run.err;
  EXPECT_FALSE(conversion.written);
}

TEST(LongOperatorChains, ManyAdjacentStringLiteralsJoinInOrder) {
  std::string source = "const char *s = ";
  std::string joined;
  for (int i = 0; i < 20000; ++i) {
    source += "\"p" + std::to_string(i) + "\"\n";
    joined += "p" + std::to_string(i);
  }
  source += ";\n";
  a_scratch_folder dir;
  a_conversion conversion = convert_snippet(dir, source);
  EXPECT_EQ(conversion.run.exit_code, 0) << conversion.run.err;
  ASSERT_TRUE(conversion.written);
  std::string array = "[" + std::to_string(joined.size() + 1) + " x i8] c\"";
  size_t at = conversion.ir.find(array);
  ASSERT_NE(at, std::string::npos) << array;
  EXPECT_EQ(conversion.ir.compare(at + array.size(), joined.size() + 4, joined + "\\00\""), 0);
}

} // namespace
