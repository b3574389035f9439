// Invocations nested in macro arguments through qkfront -E: a long argument nested to the
// limit is expanded once, not once per level, and the rules of expansion hold through the
// levels (painted names, "#" and "##" on the unexpanded argument, __LINE__, empty results).
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

a_front_end_run preprocess_nested(const std::string &source, const std::string &options = "") {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), source);
  return run_front_end(dir, "-m --c99 --cpu=qk500 -E " + options + " t.c");
}

// A sum of terms ones, as an argument of f nested depth deep.
std::string nested_sum(int depth, int terms) {
  std::string text;
  for (int i = 0; i < depth; ++i)
    text += "f(";
  text += "1";
  for (int i = 1; i < terms; ++i)
    text += "+1";
  for (int i = 0; i < depth; ++i)
    text += ")";
  return text;
}

// Each level used to rebuild the whole argument: these lines took minutes.
TEST(NestedArguments, LongArgumentNestedToTheLimitIsExpandedOnce) {
  const int terms = 60000;
  std::string source = "#define f(x) x\n#define g(x) (x)\n";
  for (int line = 0; line < 3; ++line)
    source += "int y" + std::to_string(line) + " = " + nested_sum(250, terms) + ";\n";
  // A level whose macro is not a plain substitution is done as before.
  source += "int z = g(" + nested_sum(200, 1000) + ");\n";
  a_front_end_run run = preprocess_nested(source);
  ASSERT_EQ(run.exit_code, 0) << run.err.substr(0, 300);
  std::string sum = nested_sum(0, terms);
  std::string expected = "#line 1 \"t.c\"\n\n\n";
  for (int line = 0; line < 3; ++line)
    expected += "int y" + std::to_string(line) + " = " + sum + ";\n";
  expected += "int z = (" + nested_sum(0, 1000) + ");\n";
  EXPECT_TRUE(run.out == expected) << run.out.substr(0, 300);
}

struct a_nested_case {
  const char *name;
  const char *source;
  const char *expected; // the -E output after the "#line 1" command
};

const a_nested_case nested_cases[] = {
    {"a name painted in an argument stays painted through the levels",
     "#define f(x) x\n#define g(x) x g\nf(f(g(1)))(2)\n", "\n\n1 g(2)\n"},
    {"a name painted by the enclosing expansion", "#define f(x) x\n#define F f\nf(f(F))(1)\n",
     "\n\nf(1)\n"},
    {"an object-like self reference", "#define f(x) x\n#define a a b\nf(f(f(a)))\n",
     "\n\na b\n"},
    {"a function-like name at the end of an argument meets its \"(\" in the list",
     "#define f(x) x\n#define g(x) <x>\n#define h(x) x(2)\nh(f(f(g)))\n", "\n\n\n<2>\n"},
    {"a function-like name at the end meets its \"(\" after the invocation",
     "#define f(x) x\n#define k(x) x(9)\nf(f(k))(3)\n", "\n\n3(9)\n"},
    {"\"#\" and \"##\" take the argument as written",
     "#define f(x) x\n#define str(x) #x\n#define xstr(x) str(x)\n#define cat(a,b) a##b\n"
     "xstr(f(f(  a   b  )))\nstr(f(f(1)))\ncat(y, f(f(x)))\n",
     "\n\n\n\n\"a b\"\n\"f(f(1))\"\nyf(x)\n"},
    {"__LINE__ in an invocation over several lines",
     "#define f(x) x\nint a = f(f(\n__LINE__\n)\n+ __LINE__);\nint b = __LINE__;\n",
     "\nint a = 3 + 5;\n\n\n\nint b = 6;\n"},
    {"empty arguments and expansions",
     "#define f(x) x\n#define p(a,b) [a|b]\np(p(,),p(f(1),))\n#define E\nf(f(a E b)) f(f(E))x\n",
     "\n\n[[|]|[1|]]\n\na b x\n"},
    {"tokens that would join get a blank",
     "#define f(x) x\n#define m(x) -x\nf(f(m(-1)))f(f(+))+\n", "\n\n- -1+ +\n"},
};

TEST(NestedArguments, ExpansionRulesHoldThroughTheLevels) {
  for (const a_nested_case &c : nested_cases) {
    a_front_end_run run = preprocess_nested(c.source);
    EXPECT_EQ(run.exit_code, 0) << c.name << "\n" << run.err;
    EXPECT_EQ(run.out, std::string("#line 1 \"t.c\"\n") + c.expected) << c.name;
  }
}

// Errors inside a nested argument are reported once, where the old expansion reported them.
TEST(NestedArguments, ErrorsInsideNestedArgumentsAreReportedOnce) {
  a_front_end_run run = preprocess_nested("#define f(x) x\nf(f(f(1, 2)))\n");
  EXPECT_EQ(run.exit_code, 1) << run.err;
  size_t first = run.err.find("t.c(2):W0520055");
  ASSERT_NE(first, std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("W0520055", first + 8), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "#line 1 \"t.c\"\n\n1\n");
}

// Microsoft mode: the commas of an expanded argument stay marked through the levels and do
// not split the arguments of the invocation they end up in.
TEST(NestedArguments, MicrosoftCommasStayMarkedThroughTheLevels) {
  const char *source = "#define c 1,2\n#define f(x) x\n#define k(a,b) {a|b}\n"
                       "#define call(m,x) m(x)\ncall(k, f(f(c)))\n";
  a_front_end_run run = preprocess_nested(source, "--microsoft");
  EXPECT_EQ(run.out, "#line 1 \"t.c\"\n\n\n\n\n{1,2|}\n") << run.err;
  run = preprocess_nested(source);
  EXPECT_EQ(run.out, "#line 1 \"t.c\"\n\n\n\n\n{1|2}\n") << run.err;
}

} // namespace
