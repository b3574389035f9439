// __declspec(noinline) reaches the function as noinline, and wins over the inline that a
// member function defined in its class has without being asked (which would give it
// alwaysinline).
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "bitcodeconv/tests/conv_support.h"

namespace {

// The attribute group of the function whose name starts with `name`, or "" when none.
std::string function_attributes(const std::string &ir, const std::string &name) {
  std::smatch group;
  if (!std::regex_search(ir, group, std::regex("define [^\\n]*@" + name + "[^(\\n]*\\([^\\n]*\\) #(\\d+)")))
    return "";
  std::smatch attributes;
  if (!std::regex_search(ir, attributes, std::regex("attributes #" + group[1].str() + " = \\{([^}]*)\\}")))
    return "";
  return attributes[1].str();
}

bool has_word(const std::string &text, const std::string &word) {
  return std::regex_search(text, std::regex("(^| )" + word + "( |$)"));
}

TEST(DeclspecNoinline, MemberAndFreeFunctionsDeclaredNoinlineAreNeverInlined) {
  const char *const source = "struct Dev {\n"
                             "  __declspec(noinline) int get() const { return v; }\n"
                             "  int plain() const { return v + 1; }\n"
                             "  int v;\n"
                             "};\n"
                             "__declspec(noinline) int twice(int x) { return x + x; }\n"
                             "__declspec(noinline) inline int asked(int x) { return x - 1; }\n"
                             "int use(Dev *d) { return d->get() + d->plain() + twice(d->v) + asked(2); }\n";
  a_scratch_folder dir;
  a_conversion result = convert_snippet(dir, source, "--no_c99 --c++ --microsoft");
  ASSERT_EQ(result.run.exit_code, 0) << result.run.err;
  ASSERT_TRUE(result.written);
  struct {
    const char *function;
    bool noinline;
    bool alwaysinline;
  } const expected[] = {
      {"get__3DevCFv", true, false},   // inline by its place, noinline by the user
      {"plain__3DevCFv", false, true}, // inline by its place
      {"twice__Fi", true, false},
      {"asked__Fi", true, false}, // written inline and noinline: the user's noinline wins
      {"use__FP3Dev", false, false},
  };
  for (const auto &e : expected) {
    std::string attributes = function_attributes(result.ir, e.function);
    ASSERT_NE(attributes, "") << e.function << "\n" << result.ir;
    EXPECT_EQ(has_word(attributes, "noinline"), e.noinline) << e.function << ": " << attributes;
    EXPECT_EQ(has_word(attributes, "alwaysinline"), e.alwaysinline) << e.function << ": " << attributes;
  }
  // LLVM takes the module as it is (noinline and alwaysinline together would be refused).
  std::string check = "llvm-as-14 -o /dev/null '" + dir.file("t.ll") + "' 2>&1";
  if (std::system("command -v llvm-as-14 >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(check.c_str()), 0);
  }
}

TEST(DeclspecNoinline, AFunctionOfCDeclaredNoinlineIsNeverInlined) {
  a_scratch_folder dir;
  a_conversion result = convert_snippet(dir, "__declspec(noinline) int g(int x) { return x; }\n"
                                             "int h(int x) { return g(x); }\n",
                                        "--microsoft");
  ASSERT_EQ(result.run.exit_code, 0) << result.run.err;
  EXPECT_TRUE(has_word(function_attributes(result.ir, "g"), "noinline")) << result.ir;
  EXPECT_FALSE(has_word(function_attributes(result.ir, "h"), "noinline")) << result.ir;
}

} // namespace
