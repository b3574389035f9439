// Macro definition and expansion through qkfront -P: the standard's examples, "#" and "##"
// spacing, variadic macros, recursion blocking, redefinitions, -D/-U, predefined macros
// and the macro listing.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

// The folder is cut out of __FILE__, so ".../tests/pp_macro_test.cpp" gives
// ".../tests/fixtures/pp/" plus the name. The path the compiler was given must therefore still be
// reachable when the test runs.
std::string fixture(const std::string &name) {
  std::string here = __FILE__;
  return read_file_text(here.substr(0, here.rfind('/')) + "/fixtures/pp/" + name);
}

// Each call works in a scratch folder of its own, so no run sees the files of another. The source
// is named t.c throughout, which is why the expected messages can spell out "t.c(2):".
a_front_end_run preprocess(const std::string &source, const std::string &options = "") {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), source);
  return run_front_end(dir, "-m --cpu=qk500 -P " + options + " t.c");
}

TEST(MacroExpansion, StandardExamplesGiveTheStandardResults) {
  a_front_end_run one = preprocess(fixture("standard_examples_1.c"));
  EXPECT_EQ(one.out, fixture("standard_examples_1.expected")) << one.err;
  // The second set of examples is run in C99 mode, the first in the default mode.
  a_front_end_run two = preprocess(fixture("standard_examples_2.c"), "--c99");
  EXPECT_EQ(two.out, fixture("standard_examples_2.expected")) << two.err;
}

// Invocations nested in arguments are read in place from the enclosing argument; the
// output is the one of copying each argument.
TEST(MacroExpansion, InvocationsNestedInArguments) {
  a_front_end_run run = preprocess(fixture("nested_arguments.c"));
  EXPECT_EQ(run.out, fixture("nested_arguments.expected")) << run.err;
}

// The name only labels a failure. The expected text is compared with the whole output, so blanks
// and line ends count.
struct a_macro_case {
  const char *name;
  const char *source;
  const char *expected;
};

const a_macro_case macro_cases[] = {
    {"function-like macro with space before its arguments", "#define f(x) x+1\nf (2)\n", "2+1\n"},
    {"arguments on the next line", "#define f(x) x+1\nf\n(2)\n", "2+1\n"},
    {"name without arguments stays", "#define f(x) x+1\nf;\n", "f;\n"},
    {"self reference is not expanded again", "#define a a\na\n", "a\n"},
    {"indirect recursion stops", "#define a b\n#define b a\na b\n", "a b\n"},
    {"self reference passed as an argument", "#define a a\n#define id(x) x\nid(a)\n", "a\n"},
    {"object-like with a parenthesis after white space", "#define f (x)\nf\n", "(x)\n"},
    {"function-like without white space", "#define f(x)x\nf(1)\n", "1\n"},
    {"stringizing keeps one blank and escapes literals",
     "#define str(x) #x\nstr( a   b )\nstr(\"a\\n\" 'c')\n", "\"a b\"\n\"\\\"a\\\\n\\\" 'c'\"\n"},
    {"pasting forms one token", "#define cat(a,b) a##b\ncat(x,1) cat(+,=) cat(,z)\n", "x1 += z\n"},
    {"pasted names are expanded afterwards", "#define xy 5\n#define cat(a,b) a##b\ncat(x,y)\n",
     "5\n"},
    {"replacement white space is one blank", "#define A a   +  b\nA\n", "a + b\n"},
    {"empty expansion keeps the white space", "#define E\nx E y\n", "x  y\n"},
    {"variadic arguments", "#define v(f, ...) f(__VA_ARGS__)\nv(g, 1, 2)\nv(h)\n",
     "g(1, 2)\nh()\n"},
    {"__LINE__ gives the physical line of each name", "a\n__LINE__ \\\n__LINE__\n", "a\n2 3\n"},
    {"__FILE__", "__FILE__\n", "\"t.c\"\n"},
    {"a name defined again after #undef", "#define X 1\n#undef X\nX\n#define X 2\nX\n", "X\n2\n"},
    {"invocations that vanish inside arguments",
     "#define E\n#define g(x) [x]\ng(a E E b) g(E a) g(a E) g(E) g(E E)\n",
     "[a b] [a] [a] [] []\n"},
    {"vanishing invocations between arguments and in nested arguments",
     "#define E\n#define F()\n#define h(x, y) x|y\n#define ID(x) x\n"
     "h(E a E, E b E) h(F() x F(), y F()) ID(ID(E) ID(a)ID(b) E ID(c))\n",
     "a|b x|y a b c\n"},
    {"stringized expansions of arguments",
     "#define E\n#define g(x) [x]\n#define ID(x) x\n#define STR(x) #x\n#define XSTR(x) STR(x)\n"
     "XSTR(ID(E a  E   b)) XSTR(g(E)E) XSTR(ID(-)ID(-)E-)\n",
     "\"a b\" \"[]\" \"---\"\n"},
    {"lists of names, numbers and one-character punctuators",
     "#define N(x) a1 _b 12 1.5 .5 1e+3 0x1f x.y\nN(q)\n"
     "#define P(x) (x)+-*/;,.[]{}~!?:<>=&|^%#x\nP(a)\n#define Q(x) x.x 1.x\nQ(2) Q(2)\n",
     "a1 _b 12 1.5 .5 1e+3 0x1f q . y\n(a)+ - * /;,.[]{}~!?:< >= & | ^ % \"a\"\n"
     "2 . 2 1.x 2 . 2 1.x\n"},
    {"operators of two and three characters in #if",
     "#define E\n#define ID(x) x\n"
     "#if ID(1<<2)==4 && ID(9>>1)>=4 && 3!=ID(2 E) && (ID(E)1||0) && 2<=2\nyes\n#endif\n",
     "yes\n"},
};

class MacroCases : public ::testing::TestWithParam<a_macro_case> {};

TEST_P(MacroCases, MatchesGolden) {
  const a_macro_case &c = GetParam();
  // C99 mode is set for the whole table because some rows need variadic macros.
  a_front_end_run run = preprocess(c.source, "--c99");
  EXPECT_EQ(run.out, c.expected) << c.name << "\n" << run.err;
}

// The suite is built from the array, so a new row becomes a test without further changes.
INSTANTIATE_TEST_SUITE_P(Cases, MacroCases, ::testing::ValuesIn(macro_cases));

TEST(MacroExpansion, CommaBeforeEmptyVariadicArgumentIsDropped) {
  // In e() the variadic argument is empty and "##" takes the comma away with it, giving f(0). In
  // e(1) the comma stays, but the blank written around "##" is lost, hence "f(0,1)" and not "f(0,
  // 1)".
  a_front_end_run run = preprocess("#define e(...) f(0, ## __VA_ARGS__)\ne()\ne(1)\n",
                                   "--c99 --extended_variadic_macros");
  EXPECT_EQ(run.out, "f(0)\nf(0,1)\n") << run.err;
}

// An empty message means that the run must print no diagnostics. The exit codes in the table
// follow the gravest message: 0 for none, 1 for a warning, 2 for an error.
struct a_macro_message_case {
  const char *name;
  const char *source;
  const char *message;
  int exit_code;
};

// The letter before the number is the severity and is part of the check: W for a warning, E for an
// error. The position is spelled out only where it matters, as for a redefinition, which is
// reported at the second definition.
const a_macro_message_case message_cases[] = {
    {"incompatible redefinition", "#define A 1\n#define A 2\n", "t.c(2):W0520047", 1},
    {"identical redefinition is silent", "#define A 1\n#define A 1\n", "", 0},
    {"identical redefinition with a string literal is silent",
     "#define S \"ab\" \"c\"\n#define S \"ab\" \"c\"\n", "", 0},
    {"redefinition with another string literal",
     "#define S \"ab\"\n#define S \"ac\"\n", "t.c(2):W0520047", 1},
    {"duplicate parameter", "#define f(x,x) x\n", "E0520049", 2},
    {"list starting with ##", "#define f(x) ## x\n", "E0520050", 2},
    {"list ending with ##", "#define f(x) x ##\n", "E0520051", 2},
    {"# without a parameter", "#define f(x) #y\n", "E0520052", 2},
    {"name is not an identifier", "#define 3 x\n", "E0520040", 2},
    {"too many arguments is a warning for this family", "#define f(x) x\nf(1,2)\n", "W0520055", 1},
    {"too few arguments", "#define f(x,y) x\nf(1)\n", "E0520054", 2},
    {"unterminated invocation", "#define f(x) x\nf(1\n", "E0520018", 2},
    {"redefining a predefined macro", "#define __KDX__ 2\n__KDX__\n", "E0520046", 2},
    {"undefining a predefined macro", "#undef __DATE__\n", "E0520045", 2},
};

TEST(MacroMessages, NumbersAndExitCodes) {
  for (const a_macro_message_case &c : message_cases) {
    a_front_end_run run = preprocess(c.source);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.name << "\n" << run.err;
    // The empty message needs its own branch, because find("") succeeds on any text and would let
    // unexpected diagnostics pass.
    if (*c.message != '\0')
      EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << "\n" << run.err;
    else
      EXPECT_EQ(run.err, "") << c.name;
  }
  // The two kinds of redefinition also differ in effect. The error for a predefined macro keeps
  // the old value 1, while the warning for an ordinary macro lets the new value 2 take over.
  EXPECT_EQ(preprocess("#define __KDX__ 2\n__KDX__\n").out, "1\n");
  EXPECT_EQ(preprocess("#define A 1\n#define A 2\nA\n").out, "2\n");
}

TEST(MacroExpansion, OldStyleRecursionStopsAfter300Expansions) {
  a_front_end_run run =
      preprocess("#define a a\na;\n#define b c\n#define c b\nb\n", "--old_style_preprocessing");
  EXPECT_EQ(run.out, ";\n\n") << run.err;
  EXPECT_NE(run.err.find("t.c(2):E0520227:Macro recursion"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("t.c(5):E0520227"), std::string::npos) << run.err;
}

// Invocations nested in arguments expand up to the limit and end with catastrophe 1673
// beyond it, quickly and without a stack overflow; a macro of many parameters stays fast.
TEST(MacroExpansion, NestingInArgumentsAndManyParameters) {
  // Builds one invocation inside the argument of the next; nested(2) gives "f(f(1))" after the
  // definition line.
  auto nested = [](int depth) {
    std::string text = "#define f(x) x\n";
    for (int i = 0; i < depth; ++i)
      text += "f(";
    text += "1";
    for (int i = 0; i < depth; ++i)
      text += ")";
    return text + "\n";
  };
  // 255 invocations stay within the limit of 256 levels and must still expand fully.
  a_front_end_run run = preprocess(nested(255));
  EXPECT_EQ(run.out, "1\n") << run.err;
  EXPECT_EQ(run.exit_code, 0);
  // 257 lies just beyond the limit, and the larger depths show that the limit acts before the
  // recursion can use up the stack. Exit code 3 marks a catastrophe, as opposed to 2 for an
  // ordinary error.
  for (int depth : {257, 1000, 4000}) {
    run = preprocess(nested(depth));
    EXPECT_EQ(run.exit_code, 3) << depth;
    EXPECT_NE(
        run.err.find("F0521673:Macro invocations nested more than 256 levels deep in arguments"),
        std::string::npos)
        << run.err;
  }
  // The parameters are p0 to p99999 and each argument is the last digit of its index. The body
  // uses only the two ends, so the result is 0 for p0 and 99999 % 10 = 9 for p99999.
  const int count = 100000;
  std::string params, body, args;
  for (int i = 0; i < count; ++i) {
    std::string sep = i == 0 ? "" : ",";
    params += sep + "p" + std::to_string(i);
    args += sep + std::to_string(i % 10);
  }
  body = "p0 p99999";
  run = preprocess("#define m(" + params + ") " + body + "\nm(" + args + ")\n");
  // Only the first 200 characters of the diagnostics are shown on failure, since the source lines
  // here are hundreds of thousands of characters long.
  EXPECT_EQ(run.out, "0 9\n") << run.err.substr(0, 200);
  EXPECT_EQ(run.exit_code, 0);
  // Every argument its own spelling, the last parameter first.
  std::string distinct_args;
  for (int i = 0; i < count; ++i)
    distinct_args += (i == 0 ? "" : ",") + std::to_string(i);
  // With single digits, a mix-up between two arguments that end alike would go unnoticed. Here
  // 99999 can come only from the last argument, and naming p99999 before p0 shows that the order
  // of use is independent of the order of the parameters.
  run = preprocess("#define m(" + params + ") p99999 p0\nm(" + distinct_args + ")\n");
  EXPECT_EQ(run.out, "99999 0\n") << run.err.substr(0, 200);
  EXPECT_EQ(run.exit_code, 0);
}

TEST(CommandLineMacros, DefinitionsFirstThenUndefinitions) {
  // X stays undefined although -UX stands before -DX=2, because undefinitions are applied after
  // the definitions. -DY without a value gives 1, and -DZ= gives an empty macro, which leaves the
  // two blanks between "1" and "a+b".
  a_front_end_run run = preprocess("X Y Z W\n", "-UX -DX=2 -DY -DZ= -DW=a+b");
  EXPECT_EQ(run.out, "X 1  a+b\n") << run.err;
  // The same result with the options in the other order.
  run = preprocess("X\n", "-DX=1 -UX");
  EXPECT_EQ(run.out, "X\n");
}

TEST(PredefinedMacros, QK500CompilationInCAndStrictMode) {
  // Without strict mode __STDC__ and __STDC_HOSTED__ are not macros, so their names come through
  // unchanged beside the values of the others.
  a_front_end_run run = preprocess(
      "__KDX__ __KDX_VERSION__ __STDC_VERSION__ __SIGNED_CHARS__ __STDC__ __STDC_HOSTED__\n");
  EXPECT_EQ(run.out, "1 310 199409L 1 __STDC__ __STDC_HOSTED__\n");
  run =
      preprocess("__STDC__ __STDC_VERSION__ __STDC_HOSTED__ __STDC_IEC_559__\n", "--c99 --strict");
  EXPECT_EQ(run.out, "1 199901L 0 1\n") << run.err;
  run = preprocess("__DATE__ __TIME__\n");
  // The date and time change from run to run, so only the length and the opening quote are
  // compared. The literal is just a sample of the right length; a day below 10 is padded with a
  // blank, which keeps that length constant.
  ASSERT_EQ(run.out.size(), std::string("\"Jan  1 2026\" \"12:00:00\"\n").size()) << run.out;
  EXPECT_EQ(run.out[0], '"');
}

TEST(MacroListing, PredefinedThenSourceMacros) {
  a_scratch_folder dir;
  // The listing shows the state at the end of the unit, so A, which is undefined on the last line,
  // must be missing. The odd spacing is deliberate: the listing writes definitions in a normal
  // form, with "x, ..." as "x,..." and "a ## b" as "a##b".
  write_file_text(
      dir.file("t.c"),
      "#define A  1\n#define F(x, ...) x+__VA_ARGS__\n#define G(a,b) a ## b #a\n#undef A\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 --c99 --list_macros t.c");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // The whole listing is compared, so it also fixes the order and shows that names computed at
  // each use, such as __LINE__ and __DATE__, are not listed.
  EXPECT_EQ(
      run.out,
      "#define __SIGNED_CHARS__ 1\n#define __STDC_VERSION__ 199901L\n"
      "#define __STDC_HOSTED__ 0\n#define __STDC_IEC_559__ 1\n#define __KDX__ 1\n"
      "#define __KDX_VERSION__ 310\n#define F(x,...) x+__VA_ARGS__\n#define G(a,b) a##b #a\n");
}

} // namespace
