// Directives through qkfront: conditional inclusion with the target's arithmetic, #line,
// #error, #pragma, #assert, unknown directives and unbalanced conditionals.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "fe_run.h"

namespace {

// Writes the source as t.c in a scratch folder of its own, so expected messages can start with a
// plain "t.c(line)". The options argument replaces the default instead of adding to it: a caller
// that passes "--c99" must repeat "-P", or the output changes form.
a_front_end_run preprocess_directive_test(const std::string &source, const std::string &options = "-P") {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), source);
  return run_front_end(dir, "-m --cpu=qk500 " + options + " t.c");
}

// One row of the table below. The value picks the branch that must survive, and a non-empty
// message also implies exit code 1, so a row can hold a warning but not an error.
struct an_if_case {
  const char *expression;
  bool value;
  const char *message = ""; // the warning it gives, as in a constant expression of code
};

// The test puts two lines before each expression, "#define D" and "#define E 0". D is thus defined
// but empty, and E is defined although its value is 0, which is why "defined D && !defined(E)" is
// false. FOO stays undefined and counts as 0.
const an_if_case if_cases[] = {
    {"1", true},
    {"0", false},
    {"FOO", false},
    {"FOO == 0", true},
    {"defined(D) || defined E", true},
    {"defined D && !defined(E)", false},
    {"0x7fffffff + 1 < 0", true,        // long is 32 bits: the sum wraps
     "t.c(3):W0520061:Integer operation result is out of range\n"},
    {"-1 > 0u", true},                  // usual conversions to unsigned long
    {"0xffffffff == -1", true},         // -1 converts to unsigned long
    {"(2 || 1/0) && 3 ? 4 : 5", true},  // no division on the path not taken
    {"'a' == 97 && '\\377' < 0", true}, // plain char is signed
    {"1 << 31 < 0", true},
    {"10 / 3 * 3 + 10 % 3 == 10", true},
    {"~0 == -1", true},
    {"(1, 2)", false},
};

TEST(IfExpressions, TargetArithmetic) {
  for (const an_if_case &c : if_cases) {
    std::string source =
        "#define D\n#define E 0\n#if " + std::string(c.expression) + "\nyes\n#else\nno\n#endif\n";
    a_front_end_run run = preprocess_directive_test(source);
    // The comma row is recognised by its exact text, so editing it in the table sends it through
    // the ordinary checks below. Its value field is not used, because the operator is rejected
    // instead of evaluated.
    bool comma = std::string(c.expression) == "(1, 2)";
    if (comma) {
      EXPECT_NE(run.err.find("E0520058"), std::string::npos) << run.err;
      continue;
    }
    // The #else branch tells a condition that is false from one that failed: false must print
    // "no", not nothing.
    EXPECT_EQ(run.out, c.value ? "yes\n" : "no\n") << c.expression << "\n" << run.err;
    EXPECT_EQ(run.err, c.message) << c.expression;
    EXPECT_EQ(run.exit_code, *c.message != '\0' ? 1 : 0) << c.expression << "\n" << run.err;
  }
}

// The same sum as in the table above, with the opposite result: in C99 mode 0x7fffffff + 1 is
// 2147483648 and stays positive, where 32-bit arithmetic wraps it to a negative number.
TEST(IfExpressions, C99UsesLongLong) {
  a_front_end_run run = preprocess_directive_test("#if 0x7fffffff + 1 > 0\nwide\n#endif\n", "-P --c99");
  EXPECT_EQ(run.out, "wide\n") << run.err;
}

TEST(IfExpressions, DivisionByZeroAndMissingOperand) {
  a_front_end_run run = preprocess_directive_test("#if 1/0\nx\n#endif\n");
  EXPECT_NE(run.err.find("E0520039"), std::string::npos) << run.err;
  // With no #else in the source, empty output shows that the group after the failed #if was
  // skipped.
  EXPECT_EQ(run.out, "");
  run = preprocess_directive_test("#if 1 +\nx\n#endif\n");
  EXPECT_NE(run.err.find("E0520029"), std::string::npos) << run.err;
}

// Hostile nesting ends with catastrophe 1672 (exit 3), not a stack overflow: parentheses,
// conditional operators and prefix operators all count; nesting up to the limit is
// evaluated.
TEST(IfExpressions, DeepNesting) {
  // Gives n copies of s, and an empty string when n is 0 or less.
  auto repeat = [](const std::string &s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i)
      r += s;
    return r;
  };
  // The rows sit on both sides of the 256 limit, for instance 255 and 257 parentheses. The minus
  // signs are written "- " because two in a row would lex as "--". The counts also fix the values:
  // 200 "!" leave 1 as it is, and 201 minus signs turn 1 into -1, so both rows print "yes".
  const struct {
    std::string expression;
    const char *out; // null: catastrophe 1672
  } cases[] = {
      {repeat("(", 50000) + "1" + repeat(")", 50000), nullptr},
      {repeat("1?", 50000) + "1" + repeat(":0", 50000), nullptr},
      {repeat("(", 257) + "1" + repeat(")", 257), nullptr},
      {repeat("(", 255) + "1" + repeat(")", 255), "yes\n"},
      {repeat("!", 200000) + "1", nullptr},
      {repeat("- ", 20001) + "1 < 0", nullptr},
      {repeat("!", 200) + "1", "yes\n"},
      {repeat("- ", 201) + "1 < 0", "yes\n"},
  };
  for (const auto &c : cases) {
    a_front_end_run run = preprocess_directive_test("#if " + c.expression + "\nyes\n#else\nno\n#endif\n");
    if (c.out == nullptr) {
      // The expressions run to as many as 200000 characters, so a failure shows just the first 20.
      EXPECT_EQ(run.exit_code, 3) << c.expression.substr(0, 20);
      EXPECT_NE(run.err.find("t.c(1):F0521672:Expression nested more than 256 levels deep"),
                std::string::npos)
          << run.err;
    } else {
      EXPECT_EQ(run.out, c.out) << c.expression.substr(0, 20) << run.err;
      EXPECT_EQ(run.exit_code, 0) << run.err;
    }
  }
}

// The expressions of the comparison with gcc -E -std=c99 -m32: the same groups survive.
TEST(IfExpressions, AgreeWithGcc) {
  // The position in this list matters: expression n guards the declaration "int r<n>;", so
  // inserting one in the middle renumbers those after it in the expected text.
  const char *expressions[] = {"0 && (1/0)", "1 || (1/0)",         "-1 >> 1 == -1",
                               "'\\377' < 0", "-1 < 0u",            "(0xFFFFFFFF + 1) == 0",
                               "1 ? 2 : (1/0)", "0xffffffffffffffff == -1", "-1 / 2 == 0",
                               "(-9223372036854775807 - 1) < 0", "~0u == 0xffffffffffffffff",
                               "'\\xff' == -1", "1 << 63 < 0"};
  std::string source;
  int n = 0;
  for (const char *e : expressions)
    source += "#if " + std::string(e) + "\nint r" + std::to_string(++n) + ";\n#endif\n";
  a_front_end_run run = preprocess_directive_test(source, "-P --c99");
  // Nothing may be reported here, not even for the 1/0 operands, since they all lie on paths that
  // are not taken.
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
  // The missing numbers are the false conditions: r1 is 0 && ..., r5 compares -1 as a huge
  // unsigned value, and r6 is false because 0xFFFFFFFF + 1 does not wrap to 0 in 64 bits.
  const char *expected = "int r2;\nint r3;\nint r4;\nint r7;\nint r8;\nint r9;\nint r10;\n"
                         "int r11;\nint r12;\nint r13;\n";
  EXPECT_EQ(run.out, expected);
  // This check comes after the comparison with the fixed text, so qkfront is still tested on a
  // machine that has no gcc.
  if (std::system("command -v gcc >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no gcc";
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), source);
  // "grep ." drops blank lines, so the layout gcc leaves does not matter. The pipeline's status is
  // that of grep, which fails when no line is left; the assertion below therefore catches a gcc
  // that printed nothing.
  std::string cmd = "cd '" + dir.path() + "' && gcc -E -P -std=c99 -m32 t.c 2>/dev/null | grep . > g.i";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(read_file_text(dir.file("g.i")), expected);
}

// Bad #if lines: one message each, the group is skipped, the documented exit code.
TEST(IfExpressions, BadExpressionsGiveOneMessage) {
  // Each row holds options, source, the whole expected error text and the exit code: 2 with an
  // error, 1 for the MISRA rule, 0 for remarks. "defined(X) && X" still gives the remark although
  // its left side is already 0. "12abc" is one bad number in strict mode, but 12 followed by extra
  // text otherwise.
  const a_message_case cases[] = {
      {"", "#if 1/0\nx\n#endif\n", "t.c(1):E0520039:Division by zero\n", 2},
      {"", "#if 1 % 0\nx\n#endif\n", "t.c(1):E0520179:Right operand of \"%\" is zero\n", 2},
      {"", "#if 1.0\nx\n#endif\n", "t.c(1):E0520031:Expression must have integral type\n", 2},
      {"", "#if \"s\"\nx\n#endif\n", "t.c(1):E0520031:Expression must have integral type\n", 2},
      {"", "#if 1 << 70\nx\n#endif\n", "t.c(1):E0520063:Shift count is too large\n", 2},
      {"", "#if 1, 2\nx\n#endif\n",
       "t.c(1):E0520058:This operator is not allowed in a preprocessing expression\n", 2},
      {"", "#if X = 1\nx\n#endif\n",
       "t.c(1):E0520058:This operator is not allowed in a preprocessing expression\n", 2},
      {"", "#if a.b\nx\n#endif\n",
       "t.c(1):E0520058:This operator is not allowed in a preprocessing expression\n", 2},
      {"", "#if &x\nx\n#endif\n",
       "t.c(1):E0520058:This operator is not allowed in a preprocessing expression\n", 2},
      {"", "#if f(1)\nx\n#endif\n",
       "t.c(1):E0520059:Function call is not allowed in a constant expression\n", 2},
      {"", "#if 1 2\nx\n#endif\n",
       "t.c(1):E0520014:Extra text after expected end of preprocessing directive\n", 2},
      {"", "#if (1\nx\n#endif\n", "t.c(1):E0520018:Expected a \")\"\n", 2},
      {"", "#if 1 +\nx\n#endif\n", "t.c(1):E0520029:Expected an expression\n", 2},
      {"", "#if\nx\n#endif\n", "t.c(1):E0520029:Expected an expression\n", 2},
      // A bad number: its message, and the group is skipped whatever its value.
      {"", "#if 09\nx\n#endif\n", "t.c(1):E0520024:Invalid octal digit\n", 2},
      {"--strict", "#if 12abc\nx\n#endif\n",
       "t.c(1):E0520019:Extra text after expected end of number\n", 2},
      {"", "#if 12abc\nx\n#endif\n",
       "t.c(1):E0520014:Extra text after expected end of preprocessing directive\n", 2},
      // Undefined identifiers are 0, with a remark and the MISRA rules on request.
      {"--remarks", "#if X\nx\n#endif\n",
       "t.c(1):M0520193:Zero used for undefined preprocessing identifier \"X\"\n", 0},
      {"--remarks", "#if defined(X) && X\nx\n#endif\n",
       "t.c(1):M0520193:Zero used for undefined preprocessing identifier \"X\"\n", 0},
      {"--remarks", "#define X 1\n#if X\n#endif\n", "", 0},
      {"--misra2012_apply=20.9", "#if Y == 0\n#endif\n",
       "t.c(1):M0523086:Rule 20.9: identifiers in #if or #elif conditions must be defined "
       "macros\n",
       1},
  };
  for (const a_message_case &c : cases) {
    a_front_end_run run = preprocess_directive_test(c.source, std::string("-P ") + c.options);
    // The full text is compared, not searched, so a second message for the same line fails the
    // test.
    EXPECT_EQ(run.err, c.expected) << c.source;
    // Empty output also holds for the MISRA row, whose condition is true, because its group has no
    // lines.
    EXPECT_EQ(run.out, "") << c.source;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.source;
  }
}

TEST(Conditionals, ElifElseAndNesting) {
  // The nested "#if 1" lies in a skipped group: b must not appear, and its #endif must close the
  // inner level, or the #elif lines would lose their #if. After d is taken, the #else is skipped.
  // U is never defined, which gives g and h.
  a_front_end_run run =
      preprocess_directive_test("#if 0\na\n#if 1\nb\n#endif\n#elif 0\nc\n#elif 1\nd\n#else\ne\n#endif\n"
                 "#ifdef U\nf\n#else\ng\n#endif\n#ifndef U\nh\n#endif\n");
  EXPECT_EQ(run.out, "d\ng\nh\n") << run.err;
}

TEST(Conditionals, UnbalancedDirectives) {
  a_front_end_run run = preprocess_directive_test("#endif\n");
  EXPECT_NE(run.err.find("t.c(1):E0520036"), std::string::npos) << run.err;
  run = preprocess_directive_test("#if 1\nx\n");
  EXPECT_NE(run.err.find("t.c(1):E0520037"), std::string::npos) << run.err;
  run = preprocess_directive_test("#if 1\n#else\n#else\n#endif\n");
  EXPECT_NE(run.err.find("W0520038"), std::string::npos) << run.err;
  // A second #else is just a warning, hence exit code 1.
  EXPECT_EQ(run.exit_code, 1);
  // An #endif in an included file does not close the includer's #if.
  a_scratch_folder dir;
  // Two files are needed, so this part sets up its own folder instead of using the helper. The
  // message must name h.h, where the stray #endif stands.
  write_file_text(dir.file("h.h"), "#endif\n");
  write_file_text(dir.file("t.c"), "#if 1\n#include \"h.h\"\n#endif\n");
  run = run_front_end(dir, "-m --cpu=qk500 -E t.c");
  EXPECT_NE(run.err.find("h.h(1):E0520036"), std::string::npos) << run.err;
}

// A comment left open on a #line line runs to the end of the source: the comment error, no
// crash (found by the preprocessor's fuzz target).
TEST(LineDirective, UnclosedCommentEndsTheSource) {
  // The two sources differ in how they end: the first has a newline after the open comment, while
  // the second stops right inside it, after an ordinary line.
  for (const char *source : {"#line 5 /* x\n", "int x;\n#line 5 \"a.c\" /* x"}) {
    a_front_end_run run = preprocess_directive_test(source);
    EXPECT_EQ(run.exit_code, 2) << source;
    EXPECT_NE(run.err.find("E0520006:Comment unclosed at end of file"), std::string::npos)
        << run.err;
  }
}

TEST(LineDirective, NumbersNamesAndErrors) {
  a_front_end_run run =
      preprocess_directive_test("#line 40 \"x.c\"\n__LINE__ __FILE__\n# 7 \"y.c\" 3\n__LINE__\n", "-E");
  EXPECT_EQ(run.out, "#line 1 \"t.c\"\n#line 40 \"x.c\"\n40 \"x.c\"\n#line 7 \"y.c\"\n7\n")
      << run.err;
  run = preprocess_directive_test("#line 0\n");
  EXPECT_NE(run.err.find("E0520034"), std::string::npos) << run.err;
  run = preprocess_directive_test("#line x\n");
  EXPECT_NE(run.err.find("E0520033"), std::string::npos) << run.err;
}

TEST(LineDirective, FileNameIsConvertedLikeAStringLiteral) {
  // After C++ unescaping the directive reads "a\\b\x41.c". Its escapes are converted, which gives
  // a\bA.c, and __FILE__ then writes the backslash doubled again.
  a_front_end_run run = preprocess_directive_test("#line 7 \"a\\\\b\\x41.c\"\n__FILE__\n");
  EXPECT_EQ(run.out, "\"a\\\\bA.c\"\n") << run.err;
}

TEST(FileNames, N22DDropsTheFolderOfFileMacros) {
  a_scratch_folder dir;
  mkdir(dir.file("sub").c_str(), 0700);
  // The source sits in a subfolder so that the name on the command line has a folder part to drop
  // or keep.
  write_file_text(dir.file("sub/t.c"), "__FILE__ __BASE_FILE__\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=n22d -P sub/t.c");
  EXPECT_EQ(run.out, "\"t.c\" \"t.c\"\n") << run.err;
  run = run_front_end(dir, "-m --cpu=qk500 -P sub/t.c");
  EXPECT_EQ(run.out, "\"sub/t.c\" \"sub/t.c\"\n") << run.err;
}

// The message is a piece to search for, so rows may stop after the code; an empty one demands that
// nothing at all is reported.
struct a_strict_case {
  const char *name;
  const char *options;
  const char *source;
  const char *message; // "" when none
};

const a_strict_case dialect_cases[] = {
    {"nonstandard character after a macro name in strict C", "--strict", "#define A$ 1\n",
     "t.c(1):E0520765"},
    {"the same outside strict mode is only the white-space warning", "", "#define A$ 1\n",
     "t.c(1):W0521649"},
    {"empty macro argument in strict C90", "--strict", "#define f(x,y) x\nf(,1)\n",
     "t.c(2):W0520076"},
    {"empty macro argument in strict C99 is fine", "--strict --c99", "#define f(x,y) x\nf(,1)\n",
     ""},
    {"#warning for QK500", "", "#warning hot\n", "t.c(1):W0521105:#warning directive: hot"},
    {"#warning is unknown for ZM16 without the iar syntax", "--cpu=zm16_s1", "#warning hot\n",
     "t.c(1):E0520011"},
};

TEST(DialectDirectives, StrictModeAndFamilyDifferences) {
  for (const a_strict_case &c : dialect_cases) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.c"), c.source);
    // A default CPU is added just for rows that name none, so the ZM16 row runs with its own --cpu
    // alone.
    std::string cpu = std::string(c.options).find("--cpu") == std::string::npos ? "--cpu=qk500 " : "";
    a_front_end_run run = run_front_end(dir, "-m " + cpu + c.options + " -P t.c");
    if (*c.message == '\0')
      EXPECT_EQ(run.err, "") << c.name;
    else
      EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << "\n" << run.err;
  }
}

TEST(ErrorDirective, StopsTheRunWithTheText) {
  // The spaces before the text are dropped, but the two inside "stop  here" must reach the message
  // unchanged.
  a_front_end_run run = preprocess_directive_test("#error  stop  here\nx\n");
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_NE(run.err.find("F0520035:#error directive: stop  here"), std::string::npos) << run.err;
  run = preprocess_directive_test("#warning careful\nx\n");
  EXPECT_NE(run.err.find("W0521105"), std::string::npos) << run.err;
  // Unlike #error, #warning lets the run go on, so the line after it is still output.
  EXPECT_EQ(run.out, "x\n");
}

TEST(OtherDirectives, PragmaPassedNullDirectiveUnknownDirective) {
  a_front_end_run run = preprocess_directive_test("#pragma  section  abc\n#\n#foo\n#if 0\n#bar\n#endif\n");
  EXPECT_EQ(run.out, "#pragma  section  abc\n");
  EXPECT_NE(run.err.find("t.c(3):E0520011"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("t.c(5)"), std::string::npos) << run.err;
  run = preprocess_directive_test("#include <a.h> junk\n", "-P --sys_include=.");
  // The code is searched without its severity letter, so the test does not depend on the severity.
  EXPECT_NE(run.err.find("0520014"), std::string::npos) << run.err;
}

TEST(PragmaOperator, BecomesAPragmaLineOfItsOwn) {
  a_front_end_run run = preprocess_directive_test("a _Pragma(\"pack(\\\"x\\\")\") b\nc\n", "-E --c99");
  EXPECT_EQ(run.out, "#line 1 \"t.c\"\na\n#pragma pack(\"x\")\n#line 1 \"t.c\"\n b\nc\n")
      << run.err;
  run = preprocess_directive_test("_Pragma(1)\n", "-P --c99");
  EXPECT_NE(run.err.find("E0521038"), std::string::npos) << run.err;
}

TEST(IncludeDirective, MacroExpandedNames) {
  a_scratch_folder dir;
  write_file_text(dir.file("a.h"), "from_a\n");
  // Q expands to the quoted form and A to the angle-bracket form. The latter is why
  // --sys_include=. is passed, and as a.h has no include guard, both inclusions leave their text.
  write_file_text(dir.file("t.c"), "#define Q \"a.h\"\n#define A <a.h>\n#include Q\n#include A\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 -P --sys_include=. t.c");
  EXPECT_EQ(run.out, "from_a\nfrom_a\n") << run.err;
}

TEST(Assertions, AssertUnassertAndTests) {
  // White space around an answer does not count, an answer may hold nested parentheses, and
  // testing a predicate that was never asserted is false without a message. "#unassert machine"
  // names no answer and still removes vax, so b must not appear.
  a_front_end_run run = preprocess_directive_test("#assert machine(vax)\n#assert cpu(x(y))\n"
                                   "#if #machine(vax) && #machine( vax ) && !#machine(sun) && "
                                   "#cpu(x(y)) && !#never(a)\na\n#endif\n"
                                   "#unassert machine\n#if #machine(vax)\nb\n#endif\n");
  EXPECT_EQ(run.out, "a\n") << run.err;
  EXPECT_EQ(run.exit_code, 0) << run.err;
}

TEST(Assertions, TextAfterTheAnswerIsAnError) {
  a_front_end_run run = preprocess_directive_test("#assert machine(vax) junk\n#if #machine(vax)\na\n#endif\n");
  EXPECT_NE(run.err.find("t.c(1):E0520014"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "a\n"); // the answer is still recorded
}

} // namespace

// The STDC pragmas of C99 are known where the kind is registered (C99, fixed-point or
// Embedded C): outside C99 mode FP_CONTRACT and its kin are then 1039, at the strict severity;
// where it is not, "STDC" is an unknown pragma (161).
TEST(StdcPragmas, C99PragmasOutsideC99Mode) {
  const a_message_case cases[] = {
      {"--c99", "#pragma STDC FP_CONTRACT ON\nint x;\n", "", 0},
      {"--fixed_point", "#pragma STDC FP_CONTRACT ON\n#pragma STDC FENV_ACCESS OFF\nint x;\n",
       "t.c(1):W0521039:Unrecognized STDC pragma\nt.c(2):W0521039:Unrecognized STDC pragma\n", 1},
      {"--fixed_point --strict", "#pragma STDC CX_LIMITED_RANGE ON\nint x;\n",
       "t.c(1):E0521039:Unrecognized STDC pragma\n", 2},
      {"", "#pragma STDC FP_CONTRACT ON\nint x;\n", "t.c(1):W0520161:Unrecognized #pragma\n", 1},
  };
  for (const a_message_case &c : cases)
    expect_messages(c, "--cpu=qk500 -n -m ");
}
