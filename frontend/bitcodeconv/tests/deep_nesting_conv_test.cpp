// Deep statement and struct nesting as generated code writes it: long else-if chains compile
// to valid bitcode through every walk of the front end, structs held by value as deeply as the
// bitcode reader takes them read back; past the nesting limits the run ends with a catastrophe
// and no bitcode, never with an overflow of the host stack.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "bitcodeconv/tests/conv_support.h"

namespace {

std::string elseIfChain(int branches) {
  std::string source = "int g(int x){";
  for (int i = 0; i < branches; ++i)
    source += "if (x==" + std::to_string(i) + ") return " + std::to_string(i) + "; else ";
  return source + "return -1;}\n";
}

// struct s0 { int a; struct s1 { int a; ... } m; }; with `levels` definitions, each inner
// one declaring a member (without one its fields would be the outer struct's).
std::string nestedStructs(int levels) {
  std::string source;
  for (int i = 0; i < levels; ++i)
    source += "struct s" + std::to_string(i) + " { int a; ";
  for (int i = 1; i < levels; ++i)
    source += "} m; ";
  source += "}; ";
  return source + "\nstruct s0 v0;\n";
}

// struct s0 { int v; }; struct s1 { struct s0 m[1]; int v; }; ... each holding the last
// by value.
std::string structsHeldByValue(int levels) {
  std::string source = "struct s0 { int v; };\n";
  for (int i = 1; i < levels; ++i)
    source += "struct s" + std::to_string(i) + " { struct s" + std::to_string(i - 1) + " m[1]; int v; };\n";
  return source + "struct s" + std::to_string(levels - 1) + " g;\n";
}

const char *const kTooComplicated = "t.c(1):F0520143:Program too large or complicated to compile";

TEST(DeepStatementNesting, LongElseIfChainCompilesToValidBitcode) {
  // Four times the chain the statement stack used to hold; each branch nests three levels.
  const int branches = 5000;
  a_scratch_folder dir;
  a_conversion conversion = convert_snippet(dir, elseIfChain(branches));
  EXPECT_EQ(conversion.run.exit_code, 0) << conversion.run.err;
  EXPECT_EQ(conversion.run.err, "");
  ASSERT_TRUE(conversion.written);
  EXPECT_EQ(count_occurrences(conversion.ir, " = icmp eq i32 "), size_t(branches));
  EXPECT_NE(conversion.ir.find("store i32 " + std::to_string(branches - 1) + ", "),
            std::string::npos);
  EXPECT_NE(conversion.ir.find("store i32 -1, "), std::string::npos);
  if (std::system("command -v llvm-as-14 >/dev/null 2>&1") != 0)
    return;
  std::string cmd = "llvm-as-14 '" + dir.file("t.ll") + "' -o /dev/null 2>'" +
                    dir.file("as.txt") + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << read_file_text(dir.file("as.txt"));
}

struct aDeepNestingCase {
  const char *name;
  std::string source;
};

TEST(DeepStatementNesting, PastTheLimitsEndWithACatastropheAndNoBitcode) {
  const aDeepNestingCase cases[] = {
      {"else-if chain of 34000 branches", elseIfChain(34000)},
      {"100000 nested struct definitions", nestedStructs(100000)},
  };
  for (const aDeepNestingCase &c : cases) {
    a_scratch_folder dir;
    a_conversion conversion = convert_snippet(dir, c.source);
    EXPECT_EQ(conversion.run.exit_code, 3) << c.name;
    EXPECT_NE(conversion.run.err.find(kTooComplicated), std::string::npos)
        << c.name << ": " << conversion.run.err.substr(0, 300);
    EXPECT_FALSE(conversion.written) << c.name;
  }
}

TEST(DeepStructNesting, TenThousandNestedDefinitionsCompile) {
  a_scratch_folder dir;
  a_conversion conversion = convert_snippet(dir, nestedStructs(10000));
  EXPECT_EQ(conversion.run.exit_code, 0) << conversion.run.err.substr(0, 300);
  EXPECT_TRUE(conversion.written);
  a_scratch_folder deeper;
  conversion = convert_snippet(deeper, nestedStructs(10001));
  EXPECT_EQ(conversion.run.exit_code, 3);
  EXPECT_NE(conversion.run.err.find(kTooComplicated), std::string::npos);
  EXPECT_FALSE(conversion.written);
}

TEST(DeepStructNesting, StructsHeldByValueUpToTheReadersLimitReadBack) {
  a_scratch_folder dir;
  a_conversion conversion = convert_snippet(dir, structsHeldByValue(10000));
  EXPECT_EQ(conversion.run.exit_code, 0) << conversion.run.err.substr(0, 300);
  ASSERT_TRUE(conversion.written);
  EXPECT_NE(conversion.ir.find("%struct.s9999 = type { [1 x %struct.s9998], i32 }"), std::string::npos)
      << conversion.ir.substr(0, 300);
  a_scratch_folder deeper;
  conversion = convert_snippet(deeper, structsHeldByValue(10001));
  EXPECT_EQ(conversion.run.exit_code, 3);
  EXPECT_NE(conversion.run.err.find("t.c(10001):F0520143:Program too large or complicated to compile"),
            std::string::npos)
      << conversion.run.err;
  EXPECT_FALSE(conversion.written);
}

} // namespace
