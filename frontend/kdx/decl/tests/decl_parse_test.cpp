// The C declaration parser end to end: qkfront on small declaration files, with the
// exact message lines and exit codes a user sees, the types that declarations form
// (told by redeclarations, which must name compatible types), and a differential run
// against gcc and clang on the same files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

// Feeds small C sources to the front end and holds its message text and exit code against
// literals. Tables drive two parameterized fixtures: one takes rows of options, source, messages
// and exit code, the other takes pairs of declarations of one name and asks whether they agree.
// Tests with generated sources call compile directly and build long chains, nests and lists in
// loops. The comparison with other compilers reads the t.c that compile has just written, so
// compile has to run first for each of its cases. The tests share these constants and helpers but
// no changing state.
const char *const qk500_c = "--cpu=qk500 --no_code_gen -m ";

// Each call writes t.c anew in the given folder, so one folder can serve several runs in a row,
// and expected messages begin with "t.c(" whatever the source is. The returned run carries the
// message text in err and the status in exit_code.
a_front_end_run compile(const a_scratch_folder &dir, const std::string &source,
                        const std::string &options = "") {
  write_file_text(dir.file("t.c"), source);
  // The common options end in a space and " t.c" begins with one, so the caller's options need no
  // spaces at either end, and leaving them out still gives a well-formed command.
  return run_front_end(dir, std::string(qk500_c) + options + " t.c");
}

// One fixture serves all the message tables. Each table is attached by its own instantiation, and
// their prefixes must differ, because prefix and fixture name together identify a group of tests.
// The members of an unnamed namespace stay visible to the rest of the translation unit, so tables
// placed after the namespace closes can use this class too.
class DeclarationMessages : public ::testing::TestWithParam<a_message_case> {};

// The body is the same for every row of every attached table, so a new case is a new row and no
// new code. Whatever differs between modes, such as --c99 or --strict, has to stand in the row's
// own options; the common ones are passed beside it.
TEST_P(DeclarationMessages, GiveTheirLinesAndExitCode) {
  expect_messages(GetParam(), qk500_c);
}

const a_message_case message_cases[] = {
    // A clean unit of declarations.
    {"", "typedef unsigned int u32;\nstruct S { int a; char b; };\nenum E { A, B = 5, C };\n"
         "extern const u32 tab[];\nint g(int x);\n",
     "", 0},
    // Empty units: message 96 only in strict modes.
    {"--strict", "", "E0520096:A translation unit must contain at least one declaration\n", 2},
    {"--strict_warnings", "\n",
     "t.c(1):W0520096:A translation unit must contain at least one declaration\n", 1},
    {"", "", "", 0},
    // Storage classes.
    {"--remarks", "int static x;\nint *p = 0;\n",
     "t.c(1):M0520082:Storage class is not first\n"
     "t.c(1):W0520177:Variable \"x\" was declared but never referenced\n",
     1},
    {"", "extern int static y;\n",
     "t.c(1):E0520081:More than one storage class may not be specified\n", 2},
    {"", "auto int z;\n",
     "t.c(1):E0520149:A global-scope declaration may not have this storage class\n", 2},
    {"", "register int z;\n",
     "t.c(1):E0520149:A global-scope declaration may not have this storage class\n", 2},
    {"", "void f(static int a);\n", "t.c(1):E0520085:Invalid storage class for a parameter\n", 2},
    // A C99 for clause declares objects only: auto and register, nothing else.
    {"--c99", "void f(void) { for (static int i = 0; i < 3; i++) ; }\n",
     "t.c(1):E0521144:Storage class must be auto or register\n", 2},
    {"--c99", "void f(void) { for (extern int e;;) break; }\n",
     "t.c(1):E0521144:Storage class must be auto or register\n"
     "t.c(1):W0520177:Variable \"e\" was declared but never referenced\n", 2},
    {"--c99", "int f(void) { int s = 0; for (register int i = 0; i < 3; i++) { static int n; s += n; } return s; }\n",
     "", 0},
    // Type specifiers.
    {"", "short long w;\n", "t.c(1):E0520084:Invalid combination of type specifiers\n", 2},
    {"", "unsigned void v;\n", "t.c(1):E0520084:Invalid combination of type specifiers\n", 2},
    {"", "long float lf;\n", "t.c(1):E0520084:Invalid combination of type specifiers\n", 2},
    {"", "long long long l3;\n", "t.c(1):E0520084:Invalid combination of type specifiers\n", 2},
    {"", "long long ll;\n", "", 0},
    {"--strict", "long long ll;\n", "t.c(1):E0520450:The type \"long long\" is nonstandard\n", 2},
    {"", "signed signed int s;\n", "t.c(1):E0520240:Duplicate specifier in declaration\n", 2},
    {"", "const const int c = 1;\n", "t.c(1):E0520083:Type qualifier specified more than once\n",
     2},
    {"--c99", "const const int c = 1;\n",
     "t.c(1):W0520083:Type qualifier specified more than once\n", 1},
    // Unknown type names: the declaration goes on, the next one is clean.
    {"", "foo x;\nint y;\n", "t.c(1):E0520020:Identifier \"foo\" is undefined\n", 2},
    {"", "foo *x;\n", "t.c(1):E0520020:Identifier \"foo\" is undefined\n", 2},
    {"", "int foo;\nfoo x;\n", "t.c(2):E0520757:Variable \"foo\" is not a type name\n", 2},
    // Arrays and functions.
    {"", "int a[0];\n", "t.c(1):E0520094:The size of an array must be greater than zero\n", 2},
    {"", "int a[-1];\n", "t.c(1):E0520094:The size of an array must be greater than zero\n", 2},
    {"", "void b[2];\n", "t.c(1):E0520089:Array of void is not allowed\n", 2},
    {"", "int f()[3];\n", "t.c(1):E0520091:Function returning array is not allowed\n", 2},
    {"", "int f()();\n", "t.c(1):E0520090:Function returning function is not allowed\n", 2},
    {"", "int a[2](int);\n", "t.c(1):E0520088:Array of functions is not allowed\n", 2},
    {"", "int a[3;\nint b;\n", "t.c(1):E0520017:Expected a \"]\"\n", 2},
    {"", "int (*p;\n", "t.c(1):E0520018:Expected a \")\"\n", 2},
    {"", "int x\nint y;\n", "t.c(2):E0520065:Expected a \";\"\n", 2},
    // After a syntax error parsing resumes at the next declaration.
    {"", "int x\nfoo bar;\nint a[0];\nshort long c;\n",
     "t.c(2):E0520065:Expected a \";\"\n"
     "t.c(3):E0520094:The size of an array must be greater than zero\n"
     "t.c(4):E0520084:Invalid combination of type specifiers\n",
     2},
    // Parameter lists.
    {"", "int f(a, b);\n",
     "t.c(1):E0520092:Identifier-list parameters may only be used in a function definition\n", 2},
    {"", "int (*fp)(a, b);\n",
     "t.c(1):E0520092:Identifier-list parameters may only be used in a function definition\n", 2},
    {"", "typedef int T;\nint g(x, T) { return 0; }\n",
     "t.c(2):E0520151:A typedef name may not be redeclared as a parameter\n", 2},
    {"", "int f(int a, int a);\n", "t.c(1):E0520100:Duplicate parameter name\n", 2},
    {"", "void f(void x);\n", "t.c(1):E0520526:A parameter may not have void type\n", 2},
    {"", "typedef void V;\nint f(V);\n",
     "t.c(2):W0520494:Declaring a void parameter list with a typedef is nonstandard\n", 1},
    {"--c99", "typedef void V;\nint f(V);\n", "", 0},
    {"", "int f(int ...);\n", "t.c(1):E0520253:Expected a \",\"\n", 2},
    // Qualifiers and restrict.
    {"--c99", "int restrict r;\n", "t.c(1):E0520643:\"restrict\" is not allowed\n", 2},
    {"--c99", "void (* restrict fp)(void);\n",
     "t.c(1):E0520644:A pointer or reference to function type may not be qualified by "
     "\"restrict\"\n",
     2},
    {"--c99", "int * restrict rp;\n", "", 0},
    {"", "const int;\n", "t.c(1):W0520064:Declaration does not declare anything\n", 1},
    {"", "int;\n", "t.c(1):W0520064:Declaration does not declare anything\n", 1},
    {"", "static struct T { int a; };\n",
     "t.c(1):W0521000:A storage class may not be specified here\n", 1},
    {"--remarks", ";\n", "t.c(1):M0520381:Extra \";\" ignored\n", 0},
    {"", "}\nint x;\n", "t.c(1):E0520169:Expected a declaration\n", 2},
    {"", "const int f(void);\n", "t.c(1):W0520815:Type qualifier on return type is meaningless\n",
     1},
    // Tags and enumerations.
    {"", "union U { int a; };\nstruct U *p;\n",
     "t.c(2):E0520467:Invalid reference to union \"U\" (union/nonunion mismatch)\n", 2},
    {"", "struct;\n", "t.c(1):E0520110:Expected either a definition or a tag name\n", 2},
    {"", "struct S { int a; };\nstruct S { int b; };\n",
     "t.c(2):E0520247:Struct \"S\" has already been defined\n", 2},
    // A tag defined again inside its own body (directly or in an anonymous member) is
    // the same redefinition, not a member of its own type.
    {"", "union U { union U { int a; }; };\n",
     "t.c(1):E0520247:Union \"U\" has already been defined\n", 2},
    {"", "struct S { struct { struct S { int b; }; int c; }; };\n",
     "t.c(1):E0520247:Struct \"S\" has already been defined\n", 2},
    {"", "struct S { struct T { int a; } x; struct T y; };\n", "", 0},
    {"--remarks", "enum E { A, };\n", "t.c(1):M0520228:Trailing comma is nonstandard\n", 0},
    {"--remarks --c99", "enum E { A, };\n", "", 0},
    {"", "enum E { A = 0x7FFFFFFF, B };\n",
     "t.c(1):E0520066:Enumeration value is out of \"int\" range\n", 2},
    {"", "enum E { A, A };\n",
     "t.c(1):E0520101:\"A\" has already been declared in the current scope\n", 2},
    // Implicit int.
    {"", "x;\n", "t.c(1):W0520260:Explicit type is missing (\"int\" assumed)\n", 1},
    {"--c99", "x;\n", "t.c(1):E0520260:Explicit type is missing (\"int\" assumed)\n", 2},
    {"--old_c", "x;\n", "", 0},
};

// The tests of a table are numbered from 0 in row order, since no name generator is given. A row
// put in the middle shifts the numbers of all rows after it, which matters to filters that pick a
// single case. The enumeration row shows the range check: A is 0x7FFFFFFF, or 2147483647, so B
// would need 2147483648, which a 32-bit int cannot hold.
INSTANTIATE_TEST_SUITE_P(Table, DeclarationMessages, ::testing::ValuesIn(message_cases));

// The declared type of a name is what a second declaration of it must agree with: the
// first declaration of each pair forms the type through the case's declarator, the
// second spells it another way.
struct a_type_case {
  const char *first;
  const char *second;
  // True demands a run without any message, so a pair that merely draws a warning fails as well.
  // False demands the incompatibility error and exit code 2.
  bool same;
};

class DeclaredTypes : public ::testing::TestWithParam<a_type_case> {};

// The test cannot look at the types the parser builds, so it lets the parser compare them. If a
// declarator were read wrongly, its redeclaration through typedefs, whose meaning is built up step
// by step, would no longer agree. The pairs expected to differ are the counterpart: without them a
// front end that accepted every redeclaration would pass.
TEST_P(DeclaredTypes, AgreeWithTheirSecondSpelling) {
  const a_type_case &c = GetParam();
  a_scratch_folder dir;
  // The two texts are kept on separate lines, so a line number in a message tells which of them
  // was being read. The source is also printed with each failed check, because the test's own name
  // holds only a row number.
  std::string source = std::string(c.first) + "\n" + c.second + "\n";
  // All pairs are read as C99, so a row cannot depend on what only the default mode accepts.
  a_front_end_run run = compile(dir, source, "--c99");
  if (c.same) {
    EXPECT_EQ(run.err, "") << source;
    EXPECT_EQ(run.exit_code, 0) << source;
  } else {
    // Only the fixed start of the message is searched for. What follows names a variable or a
    // function and the line of the earlier declaration, which varies from row to row.
    EXPECT_NE(run.err.find("E0520147:Declaration is incompatible with"), std::string::npos)
        << source << run.err;
    EXPECT_EQ(run.exit_code, 2) << source;
  }
}

// The first rows tell apart declarators that differ only in parentheses: "int *a[3]" is an array
// of three pointers, "int (*a)[3]" one pointer to an array of three. Others hold rules of C: plain
// char is a type of its own beside signed char, an array parameter becomes a pointer and a
// function parameter a pointer to function, "int k()" says nothing about its parameters while "int
// k(void)" says there are none, and an array without a bound agrees with one of ten. The row with
// enum E expects int as the enumeration's compatible type.
const a_type_case type_cases[] = {
    {"extern int *a[3];", "typedef int *P; extern P a[3];", true},
    {"extern int *a[3];", "extern int (*a)[3];", false},
    {"extern int (*b)[3];", "typedef int A3[3]; extern A3 *b;", true},
    {"int (*f(void))[4];", "typedef int A4[4]; A4 *f(void);", true},
    {"int (*f(void))[4];", "int *f(void);", false},
    {"extern unsigned u;", "extern unsigned int u;", true},
    {"extern signed s;", "extern int s;", true},
    {"extern short sh;", "extern short int sh;", true},
    {"extern long l;", "extern int l;", false},
    {"extern long double ld;", "extern double ld;", false},
    {"extern char c;", "extern signed char c;", false},
    {"extern int a2[2][3];", "typedef int R[3]; extern R a2[2];", true},
    {"extern int a2[2][3];", "extern int a2[3][2];", false},
    {"extern int ua[];", "extern int ua[10];", true},
    {"void (*signal(int, void (*)(int)))(int);",
     "typedef void H(int); H *signal(int, H *);", true},
    {"int k();", "int k(int, char *);", true},
    {"int k(void);", "int k(int);", false},
    {"int v(const char *, ...);", "int v(const char *, ...);", true},
    {"int v(const char *, ...);", "int v(const char *);", false},
    {"extern const volatile int cv;", "extern volatile const int cv;", true},
    {"extern const int ci;", "extern int ci;", false},
    {"extern int * const cp;", "typedef int *IP; extern const IP cp;", true},
    {"extern int m[];", "void m2(int m[]); extern int m[];", true},
    {"void pa(int a[5]);", "void pa(int *a);", true},
    {"void pf(int g(void));", "void pf(int (*g)(void));", true},
    {"enum E { A, B }; extern enum E e;", "extern int e;", true},
    {"struct S; extern struct S *sp;", "struct S { int a; }; extern struct S *sp;", true},
    {"extern int q;", "extern float q;", false},
};

// The prefix Table is used a second time here without a clash, because the fixture is a different
// one and the full test names therefore differ.
INSTANTIATE_TEST_SUITE_P(Table, DeclaredTypes, ::testing::ValuesIn(type_cases));

// Tests both sides of the limit, 128 accepted and 129 refused, so that a check shifted by one in
// either direction is noticed. Each star adds one level to the type of p.
TEST(DeclarationTypeNest, IsLimitedTo128LevelsOutsideParameters) {
  a_scratch_folder dir;
  // The string constructor takes the count first and the character second. With the two swapped it
  // would still compile, giving 42 characters of code 128 or 129 where '*' is 42.
  std::string stars128(128, '*'), stars129(129, '*');
  EXPECT_EQ(compile(dir, "int " + stars128 + "p;\n").exit_code, 0);
  a_front_end_run run = compile(dir, "int " + stars129 + "p;\n");
  // The whole text is compared, which also demands that the refused declaration brings exactly one
  // message and nothing further about p.
  EXPECT_EQ(run.err, "t.c(1):E0523067:Type nest is too deep\n");
  EXPECT_EQ(run.exit_code, 2);
  // The same 129 stars pass once the check is turned off, so the refusal above comes from the
  // check and not from a parser that cannot read so long a declarator.
  EXPECT_EQ(compile(dir, "int " + stars129 + "p;\n", "--no_check_type_nest").exit_code, 0);
  // A parameter's own declarator is not checked, the function's type is.
  EXPECT_EQ(compile(dir, "void f(int " + stars128 + "p);\n").exit_code, 2);
  // The function's type lies one level above its parameter's. With 128 stars that makes 129 and
  // the declaration is refused; substr(1) drops one star, and 127 + 1 = 128 is just accepted.
  EXPECT_EQ(compile(dir, "void f(int " + stars128.substr(1) + "p);\n").exit_code, 0);
}

// A typedef adds no level of its own but brings along those of the type it names. The long chain
// makes sure that the levels at its far end are still counted after a thousand names, and that
// following the names is not itself taken for nesting.
TEST(DeclarationTypeNest, CountsTheLevelsUnderTypedefChains) {
  a_scratch_folder dir;
  // Half of the limit each: a 64-level base under 64 more stars gives exactly 128. The string of
  // 63 leaves room for the one level that a function or an array adds.
  std::string stars63(63, '*'), stars64(64, '*');
  // A 64-level base under 1,000 typedefs, each naming the one before (lines 1 to 1000).
  std::string chain = "typedef int " + stars64 + "t0;\n";
  for (int i = 1; i < 1000; ++i)
    chain += "typedef t" + std::to_string(i - 1) + " t" + std::to_string(i) + ";\n";
  struct a_case {
    std::string tail;
    // The complete expected message text; empty means that the tail must be accepted without a
    // message.
    std::string err;
  } cases[] = {
      {"t999 " + stars64 + "ok;\n", ""},
      {"t999 " + stars64 + "*deep;\n", "t.c(1001):E0523067:Type nest is too deep\n"},
      // Parameters count for the function's type; the chain is first met in a parameter,
      // where nothing is checked.
      {"void f(t999 " + stars63 + "p);\n", ""},
      {"void g(t999 " + stars64 + "p);\n", "t.c(1001):E0523067:Type nest is too deep\n"},
      {"void h(t500 *p);\ntypedef t999 " + stars64 + "u;\nvoid k(u);\nu x;\n",
       "t.c(1003):E0523067:Type nest is too deep\n"},
      // Arrays count as levels under a typedef as well.
      {"typedef t999 a[2];\na " + stars63 + "y;\na " + stars64 + "z;\n",
       "t.c(1003):E0523067:Type nest is too deep\n"},
  };
  // The cases share one folder, and each compile replaces the previous t.c. The chain is read
  // afresh in each run, so what one case has worked out about a typedef cannot help or hurt the
  // next.
  for (const a_case &c : cases) {
    a_front_end_run run = compile(dir, chain + c.tail);
    EXPECT_EQ(run.err, c.err) << c.tail;
    // The code can be derived from the text because the rows expect either nothing or an error. A
    // row expecting only a warning would need a code of its own, since warnings end with 1.
    EXPECT_EQ(run.exit_code, c.err.empty() ? 0 : 2) << c.tail;
  }
}

// An unknown type name must not set off a flood of messages. Once it is reported, types built on
// it have to be recognised as faulty through any number of typedefs, or each later use would
// complain again.
TEST(DeclarationTypeNest, AnErrorTypeUnderTypedefChainsIsReportedOnce) {
  a_scratch_folder dir;
  std::string chain = "typedef undefined_t t0;\n";
  // Each name refers to the one before it, so t999 is 999 steps away from t0, the only declaration
  // that mentions the unknown name.
  for (int i = 1; i < 1000; ++i)
    chain += "typedef t" + std::to_string(i - 1) + " t" + std::to_string(i) + ";\n";
  // Uses the faulty type in three ways: as a plain object, with an initializer that would
  // otherwise be checked against the type, and under a pointer inside an array, where the error
  // lies beneath two further levels.
  a_front_end_run run = compile(dir, chain + "t999 x;\nt999 y = 1;\nt999 *z[3];\n");
  // Comparing the whole text makes this the "once" of the test's name: a second message from the
  // chain or from any of the three uses breaks the equality.
  EXPECT_EQ(run.err, "t.c(1):E0520020:Identifier \"undefined_t\" is undefined\n");
  EXPECT_EQ(run.exit_code, 2);
}

// The input is large enough for the cost to be felt. Going over all inner arrays again at every
// suffix would take about 100,000 * 100,000 / 2, or five billion steps, while a single pass takes
// 100,000.
TEST(DeclarationTypeNest, ManyArraySuffixesAreRefusedQuickly) {
  // Each suffix used to recompute the size of every array inside it.
  a_scratch_folder dir;
  std::string suffixes;
  // Each bound is 1, so the product of the bounds stays 1 and the array never becomes too large.
  // The number of levels is then the only thing left to refuse.
  for (int i = 0; i < 100000; ++i)
    suffixes += "[1]";
  a_front_end_run run = compile(dir, "int q" + suffixes + ";\n");
  // One message is expected although the type is far beyond the limit, so the report must not be
  // repeated for each suffix past the 128th.
  EXPECT_EQ(run.err, "t.c(1):E0523067:Type nest is too deep\n");
  EXPECT_EQ(run.exit_code, 2);
}

// Covers nesting that a recursive reader pays for with stack: parentheses in a declarator and
// braces in an initializer. The front end has to stop by itself with the fatal message (F) and
// exit code 3; a crash would give neither the text nor that code.
TEST(DeclarationNesting, DeepParenthesesEndWithACatastropheNotACrash) {
  a_scratch_folder dir;
  std::string open(5000, '('), close(5000, ')');
  a_front_end_run run = compile(dir, "int " + open + "x" + close + ";\n");
  EXPECT_EQ(run.err, "t.c(1):F0520143:Program too large or complicated to compile\n");
  EXPECT_EQ(run.exit_code, 3);
  // Braces that each open a level of nested structs.
  const int levels = 400;
  std::string types = "struct s0 { int v; };\n";
  for (int i = 1; i <= levels; ++i)
    types += "struct s" + std::to_string(i) + " { struct s" + std::to_string(i - 1) + " m; };\n";
  // One brace is needed for each struct from s400 down to s0, which makes 401 and not 400. The
  // innermost pair encloses the value of the int v in s0.
  std::string braces(levels + 1, '{'), closing(levels + 1, '}');
  run = compile(dir, types + "struct s" + std::to_string(levels) + " a = " + braces + "1" + closing + ";\n");
  EXPECT_EQ(run.err, "t.c(" + std::to_string(levels + 2) +
                         "):F0520143:Program too large or complicated to compile\n");
  EXPECT_EQ(run.exit_code, 3);
  // A second pair of braces around a scalar is refused before it can nest.
  std::string scalar_braces(5000, '{'), scalar_closing(5000, '}');
  // The first brace opens the array and the second surrounds its single int element; what comes
  // next must be an expression. The remaining thousands of braces are therefore not followed down,
  // and the run ends as an ordinary error with code 2, not as a catastrophe with code 3.
  run = compile(dir, "int a[1] = " + scalar_braces + "1" + scalar_closing + ";\n");
  EXPECT_EQ(run.err, "t.c(1):E0520029:Expected an expression\n");
  EXPECT_EQ(run.exit_code, 2);
}

// Generated code may declare functions with very many parameters: a repeated name is still
// found (also far from its first use, and in a function pointer's own short list), and the
// whole list is read in linear time.
TEST(LongParameterLists, RepeatedNamesAreFoundInLinearTime) {
  // Comparing each name with all earlier ones would take about five billion comparisons for this
  // count, so the length itself keeps the search for repeats honest. The expected line numbers are
  // derived from it and follow when it is changed.
  const int count = 100000;
  std::string prototype = "int f(";
  // The same list once more in the old style, where only names stand between the parentheses and
  // the types follow in declarations. The two forms are run separately so that both have to cope
  // with the length.
  std::string identifiers = "int f(";
  std::string declarations;
  // Fills the three texts in step, so all of them use the names p0 to p99999 in the same order.
  // Both lists are left ending in a comma, which the text added after the loop relies on to append
  // one more parameter.
  for (int i = 0; i < count; ++i) {
    std::string name = "p" + std::to_string(i);
    prototype += "int " + name + ",";
    identifiers += name + ",";
    // One declaration to a line, so that the line number of a later message shows exactly which
    // declaration it means.
    declarations += "int " + name + ";\n";
  }
  prototype += "int p40);\nint g(int (*a)(int x, int x), int b);\n";
  identifiers += "p40)\n" + declarations + "int q;\nint p70;\n{return p0 + p99;}\n";
  a_scratch_folder dir;
  a_front_end_run run = compile(dir, prototype);
  EXPECT_EQ(run.err, "t.c(1):E0520100:Duplicate parameter name\n"
                     "t.c(2):E0520100:Duplicate parameter name\n");
  EXPECT_EQ(run.exit_code, 2);
  run = compile(dir, identifiers);
  // Line count + 2, here 100002, is the one with "int q;"; the second declaration of p70 follows
  // on the next line.
  std::string after = std::to_string(count + 2);
  // Three separate faults give one message each, in the order of their lines. The hundred thousand
  // correct declarations between them must stay silent, and the repeated p40 must not upset the
  // later declaration of that name.
  EXPECT_EQ(run.err, "t.c(1):E0520100:Duplicate parameter name\n"
                     "t.c(" + after + "):E0520099:A declaration here must declare a parameter\n"
                     "t.c(" + std::to_string(count + 3) +
                     "):E0520101:\"p70\" has already been declared in the current scope\n");
  EXPECT_EQ(run.exit_code, 2);
}

// The lower side of the depth guard: a catastrophe at 5,000 levels is wanted, but code with a few
// dozen must not be caught by it. The star inside the innermost parentheses also shows that the
// declarator is still read to the end.
TEST(DeclarationNesting, FortyLevelsOfParenthesesAreFine) {
  a_scratch_folder dir;
  std::string open(40, '('), close(40, ')');
  a_front_end_run run = compile(dir, "int " + open + "*x" + close + ";\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
}

// Old-style definitions: the parameters' types come from the declarations before the
// body; one without a declaration is int, which C99 reports.
TEST(OldStyleDefinitions, TypeTheirParametersFromTheDeclarations) {
  // One folder serves the four sources one after another. Each run replaces t.c, so the results
  // are compared before the next compile.
  a_scratch_folder dir;
  // Only a gets a declaration, so b has to be filled in as int. The body uses both, which would
  // bring further messages if b were left without a type.
  const char *source = "int g(a, b) int a; { return a + b; }\n";
  const char *body = "";
  a_front_end_run run = compile(dir, source);
  EXPECT_EQ(run.err, body);
  // The same source as in the run before, so the new message comes from the mode alone. It is a
  // warning: b is still taken as int.
  run = compile(dir, source, "--c99");
  EXPECT_EQ(run.err, std::string("t.c(1):W0521051:Standard requires that parameter \"b\" be "
                                 "given a type by a subsequent declaration\n") +
                         body);
  // Here the declaration names c, which is not in the list, while a is left without one. In the
  // default mode only the stray c is reported and a becomes int without a word.
  run = compile(dir, "int h(a) int c; { return a; }\n");
  EXPECT_EQ(run.err, std::string("t.c(1):E0520099:A declaration here must declare a parameter\n") +
                         body);
  // Unnamed prototyped parameters need a name once a body follows.
  run = compile(dir, "int f(int) { return 0; }\n");
  EXPECT_EQ(run.err, std::string("t.c(1):E0520141:Unnamed prototyped parameters not allowed "
                                 "when body is present\n") +
                         body);
}

// A function body is parsed by the statement parser; the declarations after it are still
// checked.
TEST(FunctionBodies, AreParsedAndTheDeclarationsAfterThemChecked) {
  // The inner block closes before the function does, so the parser must match two closing braces
  // correctly to find itself back at file scope. If it came back one brace early or late, the last
  // line would be read as something else.
  a_scratch_folder dir;
  a_front_end_run run =
      compile(dir, "int f(void) {\n  { int x; }\n  return 0;\n}\nlong short bad;\n");
  EXPECT_EQ(run.err,
            "t.c(2):W0520177:Variable \"x\" was declared but never referenced\n"
            "t.c(5):E0520084:Invalid combination of type specifiers\n");
  EXPECT_EQ(run.exit_code, 2);
}

// Through the driver a front end with errors fails the run; warnings alone leave it 0.
TEST(DeclarationsThroughTheDriver, ReportSyntaxErrorsAndKeepWarningsSuccessful) {
  // This test writes its files itself, because compile always names its file t.c and calls the
  // front end without the driver. Different names let both files lie in the folder together.
  a_scratch_folder dir;
  write_file_text(dir.file("bad.c"), "int x\nint y;\nfoo bar;\n");
  write_file_text(dir.file("warn.c"), "struct S { int a };\n");
  // Returns the driver's exit code and everything it printed. The folder is captured by reference
  // and must outlive the calls, which it does inside this test.
  auto run_driver = [&](const char *file) {
    // The driver starts inside the scratch folder, so messages show the bare file name. Standard
    // output is redirected first and standard error joined to it afterwards; in the reverse order
    // the errors would not reach the file. Paths stand in single quotes so that spaces in them do
    // no harm.
    std::string cmd = "cd '" + dir.path() + "' && '" + qk_bin_dir() + "/qkcc' -Xquit=fe " + file +
                      " >'" + dir.file(".out") + "' 2>&1";
    int status = std::system(cmd.c_str());
    // What std::system returns is a wait status and has to be unpacked. The value -1 stands for a
    // run that did not end by itself, and no real exit code, being 0 to 255, can equal it. The
    // output file is read after the command has ended and is replaced by the next call.
    return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                          read_file_text(dir.file(".out")));
  };
  auto bad = run_driver("bad.c");
  // Only failure as such is asked for, because the driver's code need not be the front end's own
  // 2. The two searches below make sure that it failed for the expected reasons.
  EXPECT_NE(bad.first, 0);
  EXPECT_NE(bad.second.find("bad.c(2):E0520065:Expected a \";\""), std::string::npos)
      << bad.second;
  EXPECT_NE(bad.second.find("bad.c(3):E0520020:Identifier \"foo\" is undefined"),
            std::string::npos)
      << bad.second;
  // A warning alone does not stop the run: the front end goes on to its outputs.
  auto warn = run_driver("warn.c");
  // The same struct ends the front end itself with code 1, as a row of the next table shows, so
  // the driver has to turn a run with warnings only into 0. Build tools would otherwise take the
  // warning for a failure.
  EXPECT_EQ(warn.first, 0) << warn.second;
  EXPECT_NE(warn.second.find("warn.c(1):W0520065:Expected a \";\""), std::string::npos)
      << warn.second;
}

// Struct bodies and initializers of the declarations.
const a_message_case body_cases[] = {
    {"", "struct S { int a:0; int b:33; float f:3; int s:1; };\n",
     "t.c(1):E0520107:Zero-length bit field must be unnamed\n"
     "t.c(1):E0520105:Invalid size for bit field\n"
     "t.c(1):E0520106:Invalid type for a bit field\n"
     "t.c(1):W0520108:Signed bit field of length 1\n",
     2},
    {"", "struct U { int :0; int n; };\n", "", 0},
    {"", "struct S { };\n", "t.c(1):E0520169:Expected a declaration\n", 2},
    {"", "struct S { int a };\n", "t.c(1):W0520065:Expected a \";\"\n", 1},
    {"--old_c", "struct S { int a };\n", "", 0},
    {"", "struct S { int : 3; };\n", "t.c(1):W0520618:Struct or union declares no named members\n",
     1},
    {"--c99", "struct S { int n; int a[]; };\n", "", 0},
    {"", "struct S { int n; int a[]; };\n", "t.c(1):E0520070:Incomplete type is not allowed\n", 2},
    {"--c99", "struct S { int a[]; };\n", "t.c(1):E0520070:Incomplete type is not allowed\n", 2},
    {"--c99", "union S { int n; int a[]; };\n", "t.c(1):E0520070:Incomplete type is not allowed\n",
     2},
    {"--c99", "struct S { int n; int a[]; int m; };\n",
     "t.c(1):E0520070:Incomplete type is not allowed\n", 2},
    {"", "inline int v;\n", "t.c(1):E0520325:Inline specifier allowed on function declarations only\n",
     2},
    {"", "int f(int a[const 3]);\n", "t.c(1):E0520749:A type qualifier is not allowed\n", 2},
    {"--c99", "int f(int a[const static 3]);\n", "", 0},
    {"", "typedef int F(void);\nF f { return 0; }\n",
     "t.c(2):E0520093:Function type may not come from a typedef\n", 2},
    {"", "struct S { int a; int a; };\n",
     "t.c(1):E0520101:\"a\" has already been declared in the current scope\n", 2},
    {"", "struct S { int f(void); };\n", "t.c(1):E0520168:A function type is not allowed here\n",
     2},
    // Anonymous members: their members are reached by their own names.
    {"", "struct S { int a; union { int b; float c; }; } s = { 1, { 2 } };\n"
         "extern char p[sizeof(struct S)];\nextern char p[8];\n",
     "", 0},
    {"", "struct S { int a; struct { int a; }; };\n",
     "t.c(1):E0520101:\"a\" has already been declared in the current scope\n", 2},
    {"--strict", "struct S { int a; struct { int b; }; };\n",
     "t.c(1):E0520619:Nonstandard unnamed field\n", 2},
    {"", "int a[2] = {1,2,3};\n", "t.c(1):E0520146:Too many initializer values\n", 2},
    {"", "char s1[3] = \"abc\";\n", "", 0},
    {"", "char s2[2] = \"abc\";\n",
     "t.c(1):E0520144:A value of type \"char [4]\" cannot be used to initialize an entity of "
     "type \"char [2]\"\n",
     2},
    {"", "int x[] = {};\n",
     "t.c(1):E0520029:Expected an expression\n"
     "t.c(1):E0521345:An empty initializer is invalid for an array with unspecified bound\n",
     2},
    {"", "struct P { int x, y; } ps[] = { 1, 2, 3, 4 };\nextern struct P ps[2];\n", "", 0},
    {"", "struct P { int x, y; } ps[] = { 1, 2, 3 };\nextern struct P ps[2];\n", "", 0},
    {"", "struct P { int x, y; } ps[] = { {1}, {2}, {3} };\nextern struct P ps[2];\n",
     "t.c(2):E0520147:Declaration is incompatible with variable \"ps\" (declared at line 1)\n", 2},
    {"", "int m[][2] = { {1, 2}, {3} };\nextern int m[2][2];\n", "", 0},
    {"", "char str[] = \"hello\";\nextern char str[6];\n", "", 0},
    {"", "char str[] = { \"hi\" };\nextern char str[3];\n", "", 0},
    {"--c99", "int d[] = { [4] = 1, 2 };\nextern int d[6];\n", "", 0},
    {"--c99", "int d[3] = { [3] = 1 };\n", "t.c(1):E0520175:Subscript out of range\n", 2},
    {"--c99", "struct Q { int a, b; } q = { .b = 1, .a = 2 };\n", "", 0},
    {"--c99", "struct Q { int a, b; } q = { .c = 1 };\n",
     "t.c(1):E0520136:Struct \"Q\" has no field \"c\"\n", 2},
    {"", "int i = { 1, 2 };\n", "t.c(1):E0520146:Too many initializer values\n", 2},
    {"", "typedef int T = 1;\n", "t.c(1):E0520145:Type \"T\" may not be initialized\n", 2},
    {"", "int f(void) = 0;\n",
     "t.c(1):E0521583:Unexpected parenthesis after declaration of function \"f\" (malformed "
     "parameter list or invalid initializer?)\n",
     2},
    {"", "register int f(void);\n",
     "t.c(1):E0520149:A global-scope declaration may not have this storage class\n", 2},
    {"", "int f(void)\nint g;\n", "t.c(2):E0520130:Expected a \"{\"\n", 2},
    {"", "int (*g(int x))(a) { return 0; }\n",
     "t.c(1):E0520092:Identifier-list parameters may only be used in a function definition\n",
     2},
    {"", "int *h(a) int a; { return &a; }\n",
     "t.c(1):W0521056:Returning pointer to local variable\n", 1},
};

// Many rows learn a bound or size by a second declaration that must agree. Two ints and a union of
// int and float give 4 + 4 = 8 bytes, so p[sizeof(struct S)] matches p[8]. In ps[] = { 1, 2, 3 }
// each struct takes two values, so three make two elements; with { {1}, {2}, {3} } each pair of
// braces is an element, and ps[2] no longer fits. With [4] = 1, 2 the second value lands at index
// 5, giving six elements. The string "abc" may fill char [3] without its closing null, but not
// char [2].
INSTANTIATE_TEST_SUITE_P(Bodies, DeclarationMessages, ::testing::ValuesIn(body_cases));

// Redeclarations and the names reserved for the run-time support.
const a_message_case entity_cases[] = {
    // Objects of static storage take constants: addresses are, values read at run time are
    // not, and such an initializer is never dropped in silence.
    {"", "int a;\nint b = a;\n", "t.c(2):E0520028:Expression must have a constant value\n", 2},
    {"", "double d;\nint i = (int)d;\n",
     "t.c(2):E0520028:Expression must have a constant value\n", 2},
    {"", "int a[3];\nint *p = &a[1] + 1;\nchar *s = \"abc\" + 1;\nint g(void);\n"
         "int (*fp)(void) = g;\ndouble e = 1.5 * 2;\n",
     "", 0},
    {"", "typedef int T;\ntypedef int T;\n",
     "t.c(2):W0520301:Typedef name has already been declared (with same type)\n", 1},
    {"", "typedef int T;\ntypedef long T;\n",
     "t.c(2):E0520256:Invalid redeclaration of type name \"T\" (declared at line 1)\n", 2},
    {"", "int v;\nlong v;\n",
     "t.c(2):E0520147:Declaration is incompatible with variable \"v\" (declared at line 1)\n", 2},
    {"", "int f(void);\nint f(int);\n",
     "t.c(2):E0520147:Declaration is incompatible with function \"f\" (declared at line 1)\n", 2},
    {"", "int f(void);\nint f;\n",
     "t.c(2):E0520147:Declaration is incompatible with function \"f\" (declared at line 1)\n", 2},
    // A linkage conflict is a remark; the declarations without storage class make s external.
    {"--remarks", "int s;\nstatic int s;\n",
     "t.c(2):M0520172:External/internal linkage conflict with previous declaration\n", 0},
    {"", "int q = 1;\nint q = 2;\n",
     "t.c(2):E0520148:Variable \"q\" has already been initialized\n", 2},
    {"", "int t;\nint t;\nint t = 1;\nextern int t;\n", "", 0},
    {"", "const int ci;\nstruct K { const int k; } k;\nextern struct K ek;\n",
     "t.c(2):W0520370:Variable \"k\" has an uninitialized const field\n", 1},
    // The earlier declaration is shown where the variable was defined.
    {"", "extern int e[];\nint e[3];\nint e[4];\n",
     "t.c(3):E0520147:Declaration is incompatible with variable \"e\" (declared at line 2)\n", 2},
    {"", "extern int e[];\nextern int e[3];\nint e[4];\n",
     "t.c(3):E0520147:Declaration is incompatible with variable \"e\" (declared at line 1)\n", 2},
    {"", "void __stack_chk_fail(int);\n", "t.c(1):E0520411:A parameter is not allowed\n", 2},
    {"", "void __stack_chk_fail(void);\nvoid __control_flow_integrity(void *);\n", "", 0},
    {"", "void __control_flow_integrity(int);\n",
     "t.c(1):E0523087:Illegal reference to \"__control_flow_integrity\"\n", 2},
    {"", "int __control_flow_integrity;\n",
     "t.c(1):E0523087:Illegal reference to \"__control_flow_integrity\"\n", 2},
    {"--fp16", "float __builtin_float2half(float);\n",
     "t.c(1):E0523073:CC-QK does not support this intrinsic function\n", 2},
    {"--fp16", "__fp16 h(void);\n", "t.c(1):E0523091:Function returning __fp16 is not allowed\n",
     2},
    {"--fp16", "void p(__fp16 v);\n", "t.c(1):E0523090:A parameter may not have __fp16 type\n",
     2},
};

INSTANTIATE_TEST_SUITE_P(Entities, DeclarationMessages, ::testing::ValuesIn(entity_cases));

// Linkage: redeclarations at file scope and block-scope extern declarations, which name the
// entity with linkage declared before or after them.
const a_message_case linkage_cases[] = {
    // Static and external declarations of one variable.
    {"--remarks", "static int s;\nint s;\n",
     "t.c(2):M0520172:External/internal linkage conflict with previous declaration\n", 0},
    {"--strict", "static int s;\nint s;\n",
     "t.c(2):E0520172:External/internal linkage conflict with previous declaration\n", 2},
    {"", "static int s;\nextern int s;\nint f(void) { return s; }\n", "", 0},
    {"--remarks", "extern int s;\nstatic int s;\n",
     "t.c(2):M0520172:External/internal linkage conflict with previous declaration\n"
     "t.c(2):W0520177:Variable \"s\" was declared but never referenced\n",
     1},
    // Tentative definitions, then one definition.
    {"", "extern int t;\nint t;\nint t;\nint t = 1;\n", "", 0},
    {"", "int t = 1;\nint t;\nextern int t;\n", "", 0},
    // Routines: static after a declaration without storage class is a warning.
    {"", "int f(void);\nstatic int f(void) { return 0; }\nint g(void) { return f(); }\n",
     "t.c(2):W0520553:External/internal linkage conflict for function \"f\" (declared at line "
     "1)\n",
     1},
    {"", "static int f(void);\nint f(void) { return 0; }\nint g(void) { return f(); }\n", "", 0},
    // Block-scope extern declarations after the file-scope one.
    {"", "int g = 5;\nint f(void) { extern int g; return g; }\n", "", 0},
    {"", "int g;\nint f(void) { extern long g; return g; }\n",
     "t.c(2):E0520147:Declaration is incompatible with variable \"g\" (declared at line 1)\n", 2},
    {"", "static int s;\nint f(void) { extern int s; return s; }\n", "", 0},
    {"", "int v;\nint f(void) { extern int v; { extern int v; return v; } }\n", "", 0},
    {"", "int g(void) { return 1; }\nint f(void) { int g(int); return g(1); }\n",
     "t.c(2):E0520147:Declaration is incompatible with function \"g\" (declared at line 1)\n", 2},
    {"", "int g(void);\nint f(void) { extern int g; return g; }\n",
     "t.c(2):E0520147:Declaration is incompatible with function \"g\" (declared at line 1)\n", 2},
    // A local name hides the file-scope one: the extern declaration still names it.
    {"", "int x;\nint f(void) { long x = 1; { extern long x; return (int)x; } }\n",
     "t.c(2):E0520147:Declaration is incompatible with variable \"x\" (declared at line 1)\n"
     "t.c(2):W0520177:Variable \"x\" was declared but never referenced\n",
     2},
    {"", "int f(void) { int x; { extern int x; return x; } }\n",
     "t.c(1):W0520177:Variable \"x\" was declared but never referenced\n", 1},
    // Block-scope declarations before the file-scope one, or in two blocks.
    {"", "int f(void) { extern int g; return g; }\nint g = 2;\n", "", 0},
    {"", "int f(void) { extern int g; return g; }\nlong g;\n",
     "t.c(2):E0520159:Declaration is incompatible with previous \"g\" (declared at line 1)\n", 2},
    {"", "int f(void) { extern int a; return a; }\nint k(void) { extern long a; return (int)a; }\n",
     "t.c(2):E0520159:Declaration is incompatible with previous \"a\" (declared at line 1)\n", 2},
    {"--remarks", "int f(void) { extern int h; return h; }\nstatic int h;\n",
     "t.c(2):M0520172:External/internal linkage conflict with previous declaration\n", 0},
    {"", "int f(void) { extern int q[]; return q[1]; }\nint q[3];\n", "", 0},
    {"", "int f(void) { int g(int); return g(1); }\nint g(int x) { return x; }\n", "", 0},
    {"", "int f(void) { int g(int); return g(1); }\nlong g(int x) { return x; }\n",
     "t.c(2):E0520159:Declaration is incompatible with previous \"g\" (declared at line 1)\n", 2},
    {"", "int f(void) { int g(int); return g(1); }\nint k(void) { long g(int); return g(1); }\n",
     "t.c(2):E0520159:Declaration is incompatible with previous \"g\" (declared at line 1)\n", 2},
    // A block-scope declaration of a function and one of a variable of the name, in either
    // order, at file scope or in another block.
    {"", "void f(void) { int g(int); }\nint g;\n",
     "t.c(2):E0520159:Declaration is incompatible with previous \"g\" (declared at line 1)\n", 2},
    {"", "void f(void) { extern int g; }\nint g(int);\n",
     "t.c(2):E0520159:Declaration is incompatible with previous \"g\" (declared at line 1)\n", 2},
    {"", "void f(void) { extern int g; }\nvoid k(void) { int g(int); }\n",
     "t.c(2):E0520159:Declaration is incompatible with previous \"g\" (declared at line 1)\n", 2},
    {"", "void f(void) { int g(int); }\nvoid k(void) { extern int g; }\n",
     "t.c(2):E0520159:Declaration is incompatible with previous \"g\" (declared at line 1)\n", 2},
    // A static routine used through a block-scope declaration: defined later, or never.
    {"", "static int h(int);\nint f(void) { int h(int); return h(1); }\n"
         "static int h(int x) { return x; }\n",
     "", 0},
    {"", "static int h(int);\nint f(void) { int h(int); return h(1); }\n",
     "t.c(1):E0520114:Function \"h\" was referenced but not defined\n", 2},
    // An extern declaration beside a local of the same block.
    {"", "int f(void) { static int z; extern int z; return z; }\n",
     "t.c(1):E0520101:\"z\" has already been declared in the current scope\n"
     "t.c(1):W0520177:Variable \"z\" was declared but never referenced\n",
     2},
    {"", "int f(void) { extern int e = 1; return e; }\n",
     "t.c(1):E0520145:Variable \"e\" may not be initialized\n", 2},
    // A block-scope redeclaration composes the types for the rest of its block only.
    {"", "int a[];\nint f(void) { extern int a[10]; return sizeof a; }\nint m = sizeof a;\n",
     "t.c(3):E0520070:Incomplete type is not allowed\n", 2},
    {"", "int a[];\nint f(void) { extern int a[10]; { extern int a[]; return sizeof a; } }\n"
         "int a[3];\n",
     "", 0},
    {"", "int g();\nvoid f(void) { extern int g(int); g(1, 2); }\nint h(void) { return g(1, 2); }\n",
     "t.c(2):E0520140:Too many arguments in function call\n", 2},
    // Two file-scope declarations: the prototype of either one checks later calls.
    {"", "int g();\nint g(int);\nint h(void) { return g(1, 2); }\n",
     "t.c(3):E0520140:Too many arguments in function call\n", 2},
    {"", "int k(int);\nint k();\nint j(void) { return k(1, 2); }\n",
     "t.c(3):E0520140:Too many arguments in function call\n", 2},
};

INSTANTIATE_TEST_SUITE_P(Linkage, DeclarationMessages, ::testing::ValuesIn(linkage_cases));

// Variable-length arrays are not supported: a bound that is not constant is refused with a
// numbered error wherever it stands, never compiled into wrong code.
const a_message_case vla_cases[] = {
    {"--c99", "int f(int n) { int a[n]; a[0] = 1; return a[0] + (int)sizeof a; }\n",
     "t.c(1):E0520028:Expression must have a constant value\n", 2},
    {"--c99", "int f(int n) { int a[n][3]; return (int)sizeof a; }\n",
     "t.c(1):E0520028:Expression must have a constant value\n", 2},
    {"--c99", "int f(int n) { typedef int T[n]; T x; x[0] = 0; return x[0]; }\n",
     "t.c(1):E0520028:Expression must have a constant value\n", 2},
    {"--c99", "int n = 3;\nint a[n];\n", "t.c(2):E0520028:Expression must have a constant value\n",
     2},
    {"--c99", "int f(int n, int a[n]);\n", "t.c(1):E0520411:A parameter is not allowed\n", 2},
};

// The bounds are tried in a block, as the outer of two dimensions, in a typedef and at file scope,
// where "int n = 3" is still a variable and no constant in C. Each row expects a single message,
// so later uses of the array, such as sizeof or an assignment to an element, must not add errors
// of their own. In a prototype the bound refers to another parameter, and that is refused with a
// different message.
INSTANTIATE_TEST_SUITE_P(VariableLengthArrays, DeclarationMessages, ::testing::ValuesIn(vla_cases));

// Differential run: gcc and clang must accept or reject each file as qkfront does.
struct a_differential_case {
  // A whole file that is only checked and never linked, so functions may be declared without a
  // definition. The same text goes to all the compilers.
  const char *source;
  // One verdict for all the compilers, in C99 mode. A construct on which they disagree, or which
  // one of them takes as an extension under the options used below, cannot be expressed here.
  bool valid;
};

// The rows need a plain yes or no and carry no message text, since each compiler words its
// messages differently. In the enumeration row blue follows green = 4 and is 5, a constant that
// may serve as an array bound. Repeating "struct S { int a; };" is invalid in C99 even though both
// bodies are the same, and a bit field of 40 bits is wider than its 32-bit int.
const a_differential_case differential_cases[] = {
    {"typedef unsigned int u32;\nstruct S { int a; char b; };\nenum E { A, B = 5, C };\n"
     "static const u32 tab[] = {1,2,3};\nint g(int x);\nextern const u32 tab2[3];\n",
     true},
    {"int *a[3], (*b)[3], (*f(void))[4];\nvoid (*signal(int, void (*)(int)))(int);\n", true},
    {"struct L { struct L *next; int v; };\nstruct L head;\nunion U { int i; float f; } u;\n",
     true},
    {"enum color { red, green = 4, blue };\nenum color c = blue;\nint arr[blue];\n", true},
    {"typedef void V;\nint h(void);\nint k(int, ...);\nint m(const char *restrict p);\n", true},
    {"int restrict_ok(int *restrict p, int n[static 4]);\n", true},
    {"struct F { int n; double d[]; };\n", true},
    {"char s[3] = \"abc\";\nint x[] = { 1, 2, 3 };\nint y[2][2] = { 1, 2, 3, 4 };\n", true},
    {"struct P { int x, y; } p = { .y = 1 };\nint d[5] = { [2] = 1 };\n", true},
    {"const volatile int cv = 0;\nint * const * volatile pp;\n", true},
    {"int a[-1];\n", false},
    {"void b[2];\n", false},
    {"int f()[3];\n", false},
    {"int g()();\n", false},
    {"short long w;\n", false},
    {"static extern int y;\n", false},
    {"auto int z;\n", false},
    {"foo x;\n", false},
    {"int v;\nlong v;\n", false},
    {"typedef int T;\ntypedef long T;\n", false},
    {"struct S { int a; };\nstruct S { int a; };\n", false},
    {"union U { int a; };\nstruct U *p;\n", false},
    {"int f(int a, int a);\n", false},
    {"void f(int x, void);\n", false},
    {"struct Q { int a; } q = { .b = 1 };\n", false},
    {"int i[2] = { [5] = 1 };\n", false},
    {"struct B { int b:40; };\n", false},
    {"struct B { float f:3; };\n", false},
    {"int restrict r;\n", false},
    {"void (*restrict fp)(void);\n", false},
    {"enum E { A, A };\n", false},
    {"int (*p;\n", false},
};

// Reads the t.c lying in the folder, so compile must have written the wanted source there
// beforehand. The command is the compiler with its options; the file name is added here.
bool accepted_by(const a_scratch_folder &dir, const std::string &command) {
  // Both output streams are thrown away, because only the exit status counts and the messages of
  // other compilers would clutter the test log. If the change of folder fails, the compiler is not
  // started and the status is already a failure.
  std::string line = "cd '" + dir.path() + "' && " + command + " t.c >/dev/null 2>&1";
  int status = std::system(line.c_str());
  // A compiler ended by a signal counts as not accepting the file. So does one that is not
  // installed, as the shell reports a failure then, and that is why the caller asks for the tool
  // first.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Lets the shell look the command up without running it. The name goes into the line unquoted and
// has to be a single plain word.
bool tool_present(const char *name) {
  std::string line = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(line.c_str()) == 0;
}

TEST(DeclarationDifferential, AgreesWithGccAndClang) {
  // The names asked for here must be the ones that start the commands below. If only one of them
  // changed, a tool could be found and a different one run.
  bool gcc = tool_present("gcc"), clang = tool_present("clang-14");
  // Skipping leaves the test at once, so without any other compiler the front end's own verdicts
  // on these files are not checked either. With one of the two present the test goes on with that
  // one.
  if (!gcc && !clang)
    GTEST_SKIP() << "neither gcc nor clang-14 is installed";
  for (const a_differential_case &c : differential_cases) {
    // A new folder for each row, removed from any influence of the row before. It is declared
    // inside the loop, so it lasts until both compilers have read the file.
    a_scratch_folder dir;
    a_front_end_run run = compile(dir, c.source, "--c99");
    // Codes 0 and 1 both mean accepted, since 1 stands for warnings only. Errors (2) and a
    // catastrophe (3) count as a refusal, like a failing status of the other compilers.
    bool ours = run.exit_code == 0 || run.exit_code == 1;
    EXPECT_EQ(ours, c.valid) << c.source << run.err;
    if (gcc) {
      // By default gcc only warns about some breaches of the standard and accepts its own
      // extensions; -pedantic-errors turns those diagnostics into errors. -fsyntax-only stops
      // after the checks, so no object file is made and nothing is linked.
      EXPECT_EQ(accepted_by(dir, "gcc -std=c99 -pedantic-errors -fsyntax-only"), c.valid)
          << "gcc: " << c.source;
    }
    if (clang) {
      // Runs without the pedantic option, so the invalid rows must be ones that clang refuses by
      // itself in C99 mode. A row that it only warns about would count as accepted here.
      EXPECT_EQ(accepted_by(dir, "clang-14 -std=c99 -fsyntax-only"), c.valid)
          << "clang: " << c.source;
    }
  }
}

} // namespace

// The type texts of messages: each type written as a declaration without its name.
const a_message_case type_text_cases[] = {
    {"", "int i = \"x\";\n",
     "t.c(1):W0520144:A value of type \"char *\" cannot be used to initialize an entity of "
     "type \"int\"\n",
     1},
    {"", "char q[2] = \"abcd\";\n",
     "t.c(1):E0520144:A value of type \"char [5]\" cannot be used to initialize an entity of "
     "type \"char [2]\"\n",
     2},
    {"", "char *p = 1.0;\n",
     "t.c(1):E0520144:A value of type \"double\" cannot be used to initialize an entity of "
     "type \"char *\"\n",
     2},
    {"", "struct S { int a; } s;\nconst char *p = s;\n",
     "t.c(2):E0520144:A value of type \"struct S\" cannot be used to initialize an entity of "
     "type \"const char *\"\n",
     2},
    {"", "struct S { int a; } s;\nint (*p)[10] = s;\n",
     "t.c(2):E0520144:A value of type \"struct S\" cannot be used to initialize an entity of "
     "type \"int (*)[10]\"\n",
     2},
    {"", "struct S { int a; } s;\nint (*p)(char, ...) = s;\n",
     "t.c(2):E0520144:A value of type \"struct S\" cannot be used to initialize an entity of "
     "type \"int (*)(char, ...)\"\n",
     2},
    {"", "struct S { int a; } s;\nvolatile unsigned long *const p = s;\n",
     "t.c(2):E0520144:A value of type \"struct S\" cannot be used to initialize an entity of "
     "type \"volatile unsigned long *const\"\n",
     2},
    {"", "typedef unsigned char U8;\nunion W { int a; } w;\nU8 u = w;\n",
     "t.c(3):E0520144:A value of type \"union W\" cannot be used to initialize an entity of "
     "type \"U8\"\n",
     2},
    {"", "enum E { e0 };\nint i = (enum E *)0;\n",
     "t.c(2):W0520144:A value of type \"enum E *\" cannot be used to initialize an entity of "
     "type \"int\"\n",
     1},
    {"", "int i = (int (*)(void))0;\nint j = (int (*)())0;\n",
     "t.c(1):W0520144:A value of type \"int (*)(void)\" cannot be used to initialize an "
     "entity of type \"int\"\n"
     "t.c(2):W0520144:A value of type \"int (*)()\" cannot be used to initialize an entity "
     "of type \"int\"\n",
     1},
    {"", "int i = (struct { int q; } *)0;\nint j = (int *const *)0;\n",
     "t.c(1):W0520144:A value of type \"struct <unnamed> *\" cannot be used to initialize an "
     "entity of type \"int\"\n"
     "t.c(2):W0520144:A value of type \"int *const *\" cannot be used to initialize an entity "
     "of type \"int\"\n",
     1},
    {"", "struct S { int a; } s;\nlong double d = s;\n",
     "t.c(2):E0520144:A value of type \"struct S\" cannot be used to initialize an entity of "
     "type \"long double\"\n",
     2},
    {"--c99", "struct S { int a; } s;\nint *restrict r = s;\n",
     "t.c(2):E0520144:A value of type \"struct S\" cannot be used to initialize an entity of "
     "type \"int *restrict\"\n",
     2},
    // A parameter declared as an array is a pointer; a routine name decays.
    {"", "struct S { int a; } s;\nint f(int);\nvoid g(int a[3]) { s = a; s = f; }\n",
     "t.c(3):E0520513:A value of type \"int *\" cannot be assigned to an entity of type "
     "\"struct S\"\n"
     "t.c(3):E0520513:A value of type \"int (*)(int)\" cannot be assigned to an entity of "
     "type \"struct S\"\n",
     2},
    {"", "struct S { int a; } s;\nvoid h(char *);\nvoid k(void) { h(&s); }\n",
     "t.c(3):W0520167:Argument of type \"struct S *\" is incompatible with parameter of type "
     "\"char *\"\n",
     1},
};

// Each row provokes a mismatch on purpose, because the message then prints the types of both
// sides. The parentheses in "int (*)[10]" must survive leaving out the name, or the text would
// mean an array of pointers. A string literal shows as "char [5]" for "abcd" when it initializes
// an array, the closing null counted, but as "char *" when it initializes an int. A typedef is
// shown by its own name, U8. Pointer against int is a warning in these rows, while a struct or a
// double against a pointer is an error.
INSTANTIATE_TEST_SUITE_P(TypeTexts, DeclarationMessages, ::testing::ValuesIn(type_text_cases));

// The position of a declared entity is that of its definition; of several C definitions of a
// variable the last that is not tentative holds it. The unreferenced warning shows it.
const a_message_case definition_position_cases[] = {
    {"", "static int x;\nstatic int x = 1;\n",
     "t.c(2):W0520177:Variable \"x\" was declared but never referenced\n", 1},
    {"", "static int x = 1;\nstatic int x;\n",
     "t.c(1):W0520177:Variable \"x\" was declared but never referenced\n", 1},
    {"", "static int x;\nstatic int x;\n",
     "t.c(1):W0520177:Variable \"x\" was declared but never referenced\n", 1},
    {"", "static int x;\n\nstatic int x = 1;\nstatic int x;\nextern int x;\n",
     "t.c(3):W0520177:Variable \"x\" was declared but never referenced\n", 1},
    {"", "static int f(void);\nstatic int f(void) { return 0; }\n",
     "t.c(2):W0520177:Function \"f\" was declared but never referenced\n", 1},
    {"", "static int f(void) { return 0; }\nstatic int f(void);\n",
     "t.c(1):W0520177:Function \"f\" was declared but never referenced\n", 1},
    {"", "void g(void) {\n  goto l;\n l: ;\n  goto m;\n}\n",
     "t.c(4):E0520114:Label \"m\" was referenced but not defined\n", 2},
};

INSTANTIATE_TEST_SUITE_P(DefinitionPositions, DeclarationMessages,
                         ::testing::ValuesIn(definition_position_cases));

// MISRA C:2012 identifier rules of declared names and rule 8.2 of function types.
const a_message_case misra_identifier_cases[] = {
    // A block name hides the name of an enclosing block (5.3).
    {"--misra2012_apply=5.3",
     "void f(void) { int count = 0; { int count = 1; (void)count; } (void)count; }\n",
     "t.c(1):M0523086:Rule 5.3: an identifier in an inner scope must not hide one of an outer "
     "scope\n",
     1},
    {"--misra2012_apply=5.3", "int x;\nint f(void) { extern int x; return x; }\n", "", 0},
    {"--misra2012_apply=5.3", "int x;\nint f(int x) { return x; }\n",
     "t.c(2):M0523086:Rule 5.3: an identifier in an inner scope must not hide one of an outer "
     "scope\n",
     1},
    // Names that differ only after the significant characters (5.2): 31 in C90, 63 in C99;
    // two declarations with external linkage name one entity.
    {"--misra2012_apply=5.2",
     "static int abcdefghijklmnopqrstuvwxyz01234X;\nstatic int abcdefghijklmnopqrstuvwxyz01234Y;\n"
     "int f(void) { return abcdefghijklmnopqrstuvwxyz01234X + abcdefghijklmnopqrstuvwxyz01234Y; }\n",
     "t.c(2):M0523086:Rule 5.2: identifiers declared in one scope and name space must be "
     "distinct\n",
     1},
    {"--c99 --misra2012_apply=5.2",
     "static int abcdefghijklmnopqrstuvwxyz01234X;\nstatic int abcdefghijklmnopqrstuvwxyz01234Y;\n"
     "int f(void) { return abcdefghijklmnopqrstuvwxyz01234X + abcdefghijklmnopqrstuvwxyz01234Y; }\n",
     "", 0},
    {"--misra2012_apply=5.2",
     "int abcdefghijklmnopqrstuvwxyz01234X;\nint abcdefghijklmnopqrstuvwxyz01234Y;\n", "", 0},
    // A declared name that is also a macro name (5.5).
    {"--misra2012_apply=5.5",
     "#define abcdefghijklmnopqrstuvwxyz01234M 1\nint abcdefghijklmnopqrstuvwxyz01234V;\n",
     "t.c(2):M0523086:Rule 5.5: macro names must differ from other identifiers\n", 1},
    // A macro defined after an identifier of its name, in any scope, is 5.5 as well.
    {"--misra2012_apply=5.5",
     "int abc;\n#define abc 1\nvoid f(void) { int loc = 0; (void)loc; }\n#define loc 2\n",
     "t.c(2):M0523086:Rule 5.5: macro names must differ from other identifiers\n"
     "t.c(4):M0523086:Rule 5.5: macro names must differ from other identifiers\n",
     1},
    {"--misra2012_apply=5.5", "int abc;\n#define abd 1\n", "", 0},
    // Typedef names and tags are unique (5.6, 5.7): a typedef may share the name of the tag
    // it names; a name reused for a tag or another typedef in an inner scope may not.
    {"--misra2012_apply=5.6,5.7", "typedef struct s { int a; } s;\ns v;\n", "", 0},
    {"--misra2012_apply=5.6,5.7",
     "typedef struct s { int a; } s;\nvoid f(void) { struct s { int b; } v; v.b = 0; (void)v; }\n",
     "t.c(2):M0523086:Rule 5.6: a typedef name must be unique\n"
     "t.c(2):M0523086:Rule 5.7: a tag name must be unique\n",
     1},
    {"--misra2012_apply=5.6", "typedef int T1;\ntypedef int T2;\n", "", 0},
    {"--misra2012_apply=5.6", "typedef int T1;\nvoid f(void) { int T1 = 0; (void)T1; }\n",
     "t.c(2):M0523086:Rule 5.6: a typedef name must be unique\n", 1},
    {"--misra2012_apply=5.6,5.7", "struct w2 { int a; };\ntypedef struct u { int a; } w2;\n",
     "t.c(2):M0523086:Rule 5.6: a typedef name must be unique\n"
     "t.c(2):M0523086:Rule 5.7: a tag name must be unique\n",
     1},
    {"--misra2012_apply=5.7", "struct t { int q; };\nint t;\n",
     "t.c(2):M0523086:Rule 5.7: a tag name must be unique\n", 1},
    {"--misra2012_apply=5.7", "int t;\nstruct t { int q; };\n",
     "t.c(2):M0523086:Rule 5.7: a tag name must be unique\n", 1},
    {"--misra2012_apply=5.7", "struct t { int q; };\nint t2;\nstruct t x;\n", "", 0},
    // Names of external (5.8) and internal (5.9) linkage are not reused; redeclarations of
    // one entity, a block-scope extern declaration among them, are no reuse.
    {"--misra2012_apply=5.8,5.9",
     "int e1;\nvoid g(void) { int e1 = 0; (void)e1; }\nstatic int s1;\n"
     "void f(void) { int s1 = 0; (void)s1; }\nint g2(void) { return s1; }\n",
     "t.c(2):M0523086:Rule 5.8: identifiers of external linkage must be unique\n"
     "t.c(4):M0523086:Rule 5.9: identifiers of internal linkage should be unique\n",
     1},
    {"--misra2012_apply=5.8,5.9",
     "int e2(void);\nint e2(void) { return 0; }\nextern int v2;\nint v2;\nint v2;\n"
     "static int s2;\nstatic int s2;\nint f(void) { extern int v2; return v2 + s2; }\n",
     "", 0},
    {"--misra2012_apply=5.8", "int x;\nint g(int x) { return x; }\n",
     "t.c(2):M0523086:Rule 5.8: identifiers of external linkage must be unique\n", 1},
    // Parameters, tags and locals have no linkage: reusing them is no 5.8.
    {"--misra2012_apply=5.8,5.9",
     "void f(int a);\nvoid g(int a);\nstruct q { int m; };\n"
     "void h(void) { int n = 0; struct q { int m; } v; v.m = n; (void)v; }\n"
     "void k(void) { int n = 0; (void)n; }\n",
     "", 0},
    // A routine declared implicitly by its call and defined later is one entity.
    {"--misra2012_apply=5.8 --misra2004_apply=5.5",
     "int g(void) { return h(); }\nint h(void) { return 1; }\n", "", 0},
    // MISRA-C:2004: an inner name hides an outer one (5.2), typedef names (5.3) and tags
    // (5.4) are unique, names of static storage are not reused (5.5), one name is not
    // used in two name spaces (5.6).
    {"--misra2004_apply=5.2 --misra2012_apply=5.3",
     "void f(void) { int count = 0; { int count = 1; (void)count; } (void)count; }\n",
     "t.c(1):M0523028:Rule 5.2: an identifier in an inner scope must not hide one of an outer "
     "scope\n"
     "t.c(1):M0523086:Rule 5.3: an identifier in an inner scope must not hide one of an outer "
     "scope\n",
     1},
    {"--misra2004_apply=5.2",
     "void f(void) { int count = 0; { int other = 1; (void)other; } (void)count; }\n"
     "int x;\nint g(void) { extern int x; return x; }\n",
     "", 0},
    {"--misra2004_apply=5.2", "int x;\nint g(int x) { return x; }\n",
     "t.c(2):M0523028:Rule 5.2: an identifier in an inner scope must not hide one of an outer "
     "scope\n",
     1},
    {"--misra2004_apply=5.3,5.4", "typedef int T;\ntypedef int U;\nstruct A { int a; };\n",
     "", 0},
    {"--misra2004_apply=5.3", "typedef int T1;\nvoid k(void) { int T1 = 0; (void)T1; }\n",
     "t.c(2):M0523028:Rule 5.3: a typedef name must be unique\n", 1},
    {"--misra2004_apply=5.4", "struct t { int q; };\nvoid k(void) { union t { int r; } u; u.r = 0; (void)u; }\n",
     "t.c(2):M0523028:Rule 5.4: a tag name must be unique\n", 1},
    {"--misra2004_apply=5.5",
     "static int cnt;\nvoid f(void) { int cnt = 0; (void)cnt; }\nint g(void) { return cnt; }\n",
     "t.c(2):M0523028:Rule 5.5: an identifier of an object or function with static storage "
     "should not be reused\n",
     1},
    {"--misra2004_apply=5.5",
     "void g(void) { int n = 0; (void)n; }\nvoid h(void) { int n = 0; (void)n; }\n", "", 0},
    {"--misra2004_apply=5.6", "void f(void) { int lab = 0; goto lab; lab: (void)lab; }\n",
     "t.c(1):M0523028:Rule 5.6: one identifier should not be used in two name spaces\n", 1},
    {"--misra2004_apply=5.6",
     "struct m1 { int m1; };\nvoid f(void) { int n = 0; goto lab; lab: (void)n; }\n", "", 0},
    // Function types in prototype form with named parameters (8.2).
    {"--misra2012_apply=8.2", "int f();\nint g(int);\nint h(int x);\nint k(void);\n",
     "t.c(1):M0523086:Rule 8.2: function types must be in prototype form with named "
     "parameters\n"
     "t.c(2):M0523086:Rule 8.2: function types must be in prototype form with named "
     "parameters\n",
     1},
};

// Rule messages carry the letter M, yet the rows that expect them end with code 1, unlike remarks,
// which leave it at 0. In the long names the alphabet and five digits make 31 characters, so the
// last letter is the 32nd: beyond the significant part in C90, within it in C99. Only rules named
// in the options are reported, which is why a source that breaks several can still expect one
// line. The two editions use different message numbers, and a run with both expects the 2004
// message first.
INSTANTIATE_TEST_SUITE_P(MisraIdentifiers, DeclarationMessages,
                         ::testing::ValuesIn(misra_identifier_cases));
