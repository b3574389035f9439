// Universal character names in identifiers as a user sees them: the C99 identifier set
// (968 outside it, 1037 for a digit at the start), the basic-set and invalid characters
// (967, 966), short names (965), and the modes without universal character names.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "error.h"
#include "fe_run.h"
#include "lexical.h"
#include "literals.h"
#include "ucn_table.h"

namespace {

// Small C and C++ sources are run through the front end, one table per language mode, and each
// case pairs a source with the messages and the final status expected for it. The three
// parameterised suites share this record and differ in their table and in the options they hand to
// expect_messages. Other tests call the range table and the scanner directly and let internal
// errors end a child process. The last test builds a source from the range table and compares the
// lines refused here with those refused by gcc-12, which relies on exactly two source lines per
// character.
struct a_ucn_case {
  const char *name;
  a_message_case run;
};

// The trailing space is needed: the comparison with gcc appends the file name directly to this
// string.
const char c99_options[] = "--cpu=qk500 --no_code_gen -m --c99 ";
const char cplusplus_options[] = "--cpu=qk500 --no_code_gen ";
const char c89_options[] = "--cpu=qk500 --no_code_gen -m ";

// The message texts are macros rather than constants so that they join with the "t.c(2):" literals
// beside them into one expected string. The newline at the end lets several messages follow one
// another.
#define W968 "W0520968:This universal character is not allowed in an identifier\n"
#define W1037 "W0521037:This universal character cannot begin an identifier\n"
#define W967                                                                                       \
  "W0520967:A universal character name cannot designate a character in the basic character set\n"
#define W966 "W0520966:Universal character name specifies an invalid character\n"

const a_ucn_case c99_cases[] = {
    {"LettersOfSeveralScriptsMayBeginAndContinueAnIdentifier",
     {"",
      "int \\u00C0, a\\u00c0, \\u03A9, \\u0416x, \\u05D0, \\u0628, \\u0915\\u093F, \\u0E01,\n"
      "    \\u3042, \\u30A2, \\u4E00, \\u9FA5, \\uAC00, \\uD7A3, \\U000000E9t\\u00E9;\n",
      "", 0}},
    {"DigitsMayContinueButNotBeginAnIdentifier",
     {"",
      "int a\\u0660, a\\u0669, a\\u0F20, a\\u0F33, a\\u0BE7;\n"
      "int \\u0660a;\nint \\u0669a;\nint \\u0F20a;\nint \\u0F33a;\nint \\u0BE7a;\nint \\u0E50a;\n",
      "t.c(2):" W1037 "t.c(3):" W1037 "t.c(4):" W1037 "t.c(5):" W1037 "t.c(6):" W1037
      "t.c(7):" W1037,
      1}},
    // The first and last characters of ranges are in the set, the ones beside them not.
    {"RangeBoundariesAndTheCharactersBesideThem",
     {"",
      "int a\\u00AA, a\\u00C0, a\\u00D6, a\\u00D8, a\\u0F35, a\\u30FC, a\\uD7A3;\n"
      "int a\\u00A9;\nint a\\u00BF;\nint a\\u00D7;\nint a\\u0F34;\nint a\\u0BE6;\n"
      "int a\\u9FA6;\nint a\\uD7A4;\nint a\\u0F1F;\nint a\\u30FD;\n",
      "t.c(2):" W968 "t.c(3):" W968 "t.c(4):" W968 "t.c(5):" W968 "t.c(6):" W968 "t.c(7):" W968
      "t.c(8):" W968 "t.c(9):" W968 "t.c(10):" W968,
      1}},
    {"CharactersOutsideTheIdentifierSet",
     {"",
      "int a\\u01F6;\nint \\u0387a;\nint a\\U00010000;\nint a\\u2000;\nint \\uFFFFa;\n"
      "int a\\U0010FFFF;\nint a\\u0040;\nint a\\u0060;\nint a\\u0024;\n",
      "t.c(1):" W968 "t.c(2):" W968 "t.c(3):" W968 "t.c(4):" W968 "t.c(5):" W968 "t.c(6):" W968
      "t.c(7):" W968 "t.c(8):" W968 "t.c(9):" W968,
      1}},
    // Only a name inside an identifier is looked up in the set.
    {"LiteralsTakeCharactersOutsideTheIdentifierSet",
     {"", "int n = sizeof L\"\\u01F6\\u0660\\u0024\\u0040\\u2000\";\n", "", 0}},
    {"BasicSetAndSurrogatesInIdentifiers",
     {"", "int a\\u0041;\nint \\u0009x;\nint a\\u009F;\nint a\\uD800;\nint \\uDFFFa;\n",
      "t.c(1):" W967 "t.c(2):" W967 "t.c(3):" W967 "t.c(4):" W966 "t.c(5):" W966, 1}},
    {"DollarNameIsTheBasicSetWhenDollarsAreIdentifierCharacters",
     {"--dollar", "int a\\u0024;\nint a$;\n", "t.c(1):" W967, 1}},
    {"StrictMakesTheCharacterChecksErrors",
     {"--strict", "int a\\u01F6;\nint \\u0660a;\nint a\\u0041;\n",
      "t.c(1):E0520968:This universal character is not allowed in an identifier\n"
      "t.c(2):E0521037:This universal character cannot begin an identifier\n"
      "t.c(3):E0520967:A universal character name cannot designate a character in the basic "
      "character set\n",
      2}},
    {"ShortNamesInIdentifiersAreErrors",
     {"", "int a\\u00C;\nint \\U0000C0x;\nint b\\u;\n",
      "t.c(1):E0520965:Incorrectly formed universal character name\n"
      "t.c(2):E0520965:Incorrectly formed universal character name\n"
      "t.c(3):E0520965:Incorrectly formed universal character name\n",
      2}},
    {"SkippedGroupsAreNotChecked",
     {"", "#if 0\nint \\u0660a, a\\u01F6, a\\u0041, a\\u00C;\n#endif\nint ok;\n", "", 0}},
    // Each spelling names one identifier: the name of a macro or object is checked where it
    // is written, and uses of it are found under any spelling.
    {"IdentifiersWithNamesAreOneIdentifierUnderEverySpelling",
     {"",
      "#define \\u00C4dd 3\nint \\u00e9[\\u00c4dd];\n"
      "int x[sizeof \\U000000E9 == 3 * sizeof(int) ? 1 : -1];\n",
      "", 0}},
};

// In C++ the basic set takes in the controls 9 to 12; surrogates are no concern of the
// basic-set rule and are looked up like any other character.
const a_ucn_case cplusplus_cases[] = {
    {"LettersAndDigitsInCplusplus",
     {"", "int \\u00C0, a\\u0660, \\u03A9\\u0669, \\u4E00;\nint \\u0660a;\nint \\u0F33a;\n",
      "t.c(2):" W1037 "t.c(3):" W1037, 1}},
    {"CharactersOutsideTheIdentifierSetInCplusplus",
     {"",
      "int a\\u01F6;\nint \\u00D7a;\nint a\\uD800;\nint a\\u0024;\nint a\\u0040;\nint a\\u00A0;\n",
      "t.c(1):" W968 "t.c(2):" W968 "t.c(3):" W968 "t.c(4):" W968 "t.c(5):" W968 "t.c(6):" W968,
      1}},
    {"BasicSetAndControlsInCplusplusIdentifiers",
     {"", "int a\\u0041;\nint \\u000Bx;\nint a\\u0085;\nint a\\u0001;\n",
      "t.c(1):" W967 "t.c(2):" W967 "t.c(3):" W966 "t.c(4):" W966, 1}},
    {"ShortNameInACplusplusIdentifier",
     {"", "int a\\u12x;\n", "t.c(1):E0520965:Incorrectly formed universal character name\n", 2}},
};

// C89 and K&R C have no universal character names: the backslash is a bad character.
const a_ucn_case no_ucn_cases[] = {
    {"BackslashEndsAnIdentifierInC89",
     {"", "int a\\u00C0;\n",
      "t.c(1):E0520007:Unrecognized token\nt.c(1):E0520065:Expected a \";\"\n", 2}},
    {"BackslashCannotBeginAnIdentifierInC89",
     {"", "int \\u00C0;\n",
      "t.c(1):E0520007:Unrecognized token\nt.c(1):E0520040:Expected an identifier\n", 2}},
    {"BackslashEndsAnIdentifierInKandR",
     {"--old_c", "int a\\u00C0;\n",
      "t.c(1):E0520007:Unrecognized token\nt.c(1):E0520065:Expected a \";\"\n", 2}},
};

// The name becomes part of the gtest test name, so within a table the names must differ and be
// made of letters, digits and underscores.
std::string case_name(const ::testing::TestParamInfo<a_ucn_case> &info) {
  return std::string(info.param.name);
}

// Each mode has its own fixture type because the option string is fixed in the test body, not
// carried by the case.
class C99UcnIdentifiers : public ::testing::TestWithParam<a_ucn_case> {};
TEST_P(C99UcnIdentifiers, ReportsAtTheName) {
  expect_messages(GetParam().run, c99_options);
}
// The prefix Identifiers can be repeated for the other suites, since gtest combines it with the
// suite's name.
INSTANTIATE_TEST_SUITE_P(Identifiers, C99UcnIdentifiers, ::testing::ValuesIn(c99_cases), case_name);

class CplusplusUcnIdentifiers : public ::testing::TestWithParam<a_ucn_case> {};
TEST_P(CplusplusUcnIdentifiers, ReportsAtTheName) {
  expect_messages(GetParam().run, cplusplus_options);
}
INSTANTIATE_TEST_SUITE_P(Identifiers, CplusplusUcnIdentifiers, ::testing::ValuesIn(cplusplus_cases),
                         case_name);

class NoUcnIdentifiers : public ::testing::TestWithParam<a_ucn_case> {};
TEST_P(NoUcnIdentifiers, BackslashIsABadCharacter) {
  expect_messages(GetParam().run, c89_options);
}
INSTANTIATE_TEST_SUITE_P(Identifiers, NoUcnIdentifiers, ::testing::ValuesIn(no_ucn_cases),
                         case_name);

TEST(UcnTable, HoldsTheIdentifierRangesWithTheDigitRangesMarked) {
  // A fatal check: the counts and lookups below run only on a table already known to be in order.
  ASSERT_TRUE(ucn_table_is_sorted(ucn_table, ucn_table_size));
  // Adjacent ranges with the same flag are one row.
  EXPECT_EQ(ucn_table_size, 248u);
  // The flag adds 0 or 1 per row, so this counts rows, not characters.
  size_t digit_ranges = 0;
  for (size_t i = 0; i < ucn_table_size; ++i)
    digit_ranges += ucn_table[i].cannot_begin;
  EXPECT_EQ(digit_ranges, 14u);
  // Several samples sit on both sides of a range's edge: 0x0669 is found as a digit and 0x066A is
  // not found, 0x9FA5 and 0xD7A3 are last characters. The values 0 and 0x10000 lie below and above
  // the whole table.
  const struct {
    uint32_t v;
    bool found;
    bool cannot_begin;
  } samples[] = {{0x00A9, false, false}, {0x00AA, true, false},   {0x00C0, true, false},
                 {0x00D7, false, false}, {0x0660, true, true},    {0x0669, true, true},
                 {0x066A, false, false}, {0x0BE6, false, false},  {0x0BE7, true, true},
                 {0x0F33, true, true},   {0x0F34, false, false},  {0x4E00, true, false},
                 {0x9FA5, true, false},  {0xAC00, true, false},   {0xD7A3, true, false},
                 {0xD7A4, false, false}, {0x10000, false, false}, {0, false, false}};
  for (const auto &s : samples) {
    const a_ucn_range *r = find_ucn_range(s.v);
    EXPECT_EQ(r != nullptr, s.found) << std::hex << s.v;
    // A missing range was already reported by the check above, which does not stop the test, so
    // the pointer has to be tested before it is read.
    if (r != nullptr)
      EXPECT_EQ(r->cannot_begin, s.cannot_begin) << std::hex << s.v;
  }
  // The outermost characters are the ones a search with a wrong limit would miss. Comparing
  // addresses also shows that the result points into the table itself.
  EXPECT_EQ(find_ucn_range(ucn_table[0].first), &ucn_table[0]);
  EXPECT_EQ(find_ucn_range(ucn_table[ucn_table_size - 1].last), &ucn_table[ucn_table_size - 1]);
}

TEST(UcnTable, OrderCheckRefusesReversedOverlappingAndTouchingRanges) {
  // A range may begin one past the end of the one before, as 0x21 does after 0x20, and may hold a
  // single character.
  const a_ucn_range good[] = {{0x10, 0x20, false}, {0x21, 0x21, true}, {0x30, 0x40, false}};
  EXPECT_TRUE(ucn_table_is_sorted(good, 3));
  // The second range lies wholly above the first, so its own reversed ends, 0x31 and 0x30, are the
  // sole reason to refuse it.
  const a_ucn_range reversed_range[] = {{0x10, 0x20, false}, {0x31, 0x30, false}};
  // Sharing one character, 0x20, is enough to count as an overlap.
  const a_ucn_range overlapping[] = {{0x10, 0x20, false}, {0x20, 0x30, false}};
  const a_ucn_range descending[] = {{0x30, 0x40, false}, {0x10, 0x20, false}};
  EXPECT_FALSE(ucn_table_is_sorted(reversed_range, 2));
  EXPECT_FALSE(ucn_table_is_sorted(overlapping, 2));
  EXPECT_FALSE(ucn_table_is_sorted(descending, 2));
}

TEST(UcnTable, StartUpCheckOfAnUnsortedTableIsAnInternalError) {
  const a_ucn_range unsorted[] = {{0x30, 0x40, false}, {0x10, 0x20, false}};
  // The statement runs in a child process, so neither the exit nor the error module set up there
  // touches the other tests. The pattern is matched against the child's error output.
  EXPECT_EXIT(
      {
        init_error_module();
        check_ucn_table_order(unsorted, 2);
      },
      ::testing::ExitedWithCode(3),
      "^C0520000:Assertion failed: lexical_init: UCN_table is not sorted properly \\(");
  // Called in the test process itself: if the real table failed the check, the whole test program
  // would exit here.
  check_ucn_table_order(ucn_table, ucn_table_size);
}

TEST(UcnScanner, ReadsOneNameAndIsAnInternalErrorAwayFromOne) {
  // The cursor starts on the backslash at index 1. The U is at 2 and the eight digits at 3 to 10,
  // so scanning ends at 11. The b there is a hexadecimal digit too, which shows that no ninth
  // digit is taken.
  size_t cursor = 1;
  EXPECT_EQ(scan_universal_character("a\\U000000C0b", &cursor, true, false, nullptr), 0xC0u);
  EXPECT_EQ(cursor, 11u);
  // Index 0 is again a backslash, but an x follows it, so this is no universal character name.
  cursor = 0;
  EXPECT_EXIT(
      {
        init_error_module();
        scan_universal_character("\\x00C0", &cursor, true, true, nullptr);
      },
      ::testing::ExitedWithCode(3),
      "^C0520000:Assertion failed: scan_universal_character: curr pos not universal character \\(");
}

// gcc -std=c99 -pedantic applies the C99 identifier set; qkfront must agree on every code
// point sampled over the basic plane and on each side of every range boundary.
bool gcc12_installed() {
  // The shell's command -v succeeds only if the program can be found, giving status 0.
  return std::system("command -v gcc-12 >/dev/null 2>&1") == 0;
}

TEST(UcnIdentifiers, AgreeWithGccInC99) {
  if (!gcc12_installed())
    GTEST_SKIP() << "gcc-12 is not installed";
  // A set drops the duplicates that arise where one range's last + 1 is the next one's first.
  std::set<uint32_t> points;
  // The odd step keeps changing the low byte, so the samples do not fall on the same column of
  // each block.
  for (uint32_t v = 0xA0; v <= 0xFFFF; v += 211)
    points.insert(v);
  for (size_t i = 0; i < ucn_table_size; ++i)
    for (uint32_t v :
         {ucn_table[i].first - 1, ucn_table[i].first, ucn_table[i].last, ucn_table[i].last + 1})
      points.insert(v);
  for (uint32_t v : {0x10000u, 0x1D400u, 0x20000u, 0x10FFFFu})
    points.insert(v);
  std::vector<uint32_t> order;
  std::string source;
  for (uint32_t v : points) {
    // Skipping happens before anything is written, so order and the source stay in step.
    // Surrogates break a different rule, message 966 in the cases above, and say nothing about the
    // identifier set.
    if (v < 0xA0 || (v >= 0xD800 && v <= 0xDFFF))
      continue;
    char name[16];
    // Four digits suffice below 0x10000; 0x1D400 becomes \U0001D400. The longest name has 10
    // characters and its NUL, which fits in 16.
    std::snprintf(name, sizeof name, v < 0x10000 ? "\\u%04X" : "\\U%08X", v);
    // The first line tests the character inside an identifier, the second at the start. A digit
    // such as 0x0660 should be refused on the second alone.
    source += std::string("int a") + name + ";\nint " + name + "a;\n";
    order.push_back(v);
  }
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), source);
  a_front_end_run run = run_front_end(dir, std::string(c99_options) + "t.c");
  std::string gcc_err = dir.file("gcc.err");
  // Changing into the folder makes gcc's messages begin with plain "t.c:". No error limit may cut
  // the list short, the echoed source is turned off, and normalisation warnings are silenced
  // because they would count as refusals.
  std::string cmd = "cd '" + dir.path() +
                    "' && gcc-12 -std=c99 -pedantic -fsyntax-only -fmax-errors=0 "
                    "-fno-diagnostics-show-caret -Wno-normalized t.c 2>'" +
                    gcc_err + "'";
  (void)std::system(cmd.c_str());
  std::string gcc = read_file_text(gcc_err);
  // The line numbers each tool refuses.
  auto refused = [](const std::string &text, const std::string &before, const std::string &after) {
    // Collects the number between before and after: "t.c(12):" and "t.c:12:5:" both give 12.
    // Several messages for one line count once. The text after before must start with a number, or
    // std::stoul throws.
    std::set<unsigned> lines;
    size_t at = 0;
    while ((at = text.find(before, at)) != std::string::npos) {
      at += before.size();
      size_t end = text.find(after, at);
      if (end == std::string::npos)
        break;
      lines.insert(static_cast<unsigned>(std::stoul(text.substr(at, end - at))));
    }
    return lines;
  };
  std::set<unsigned> ours = refused(run.err, "t.c(", "):");
  std::set<unsigned> theirs = refused(gcc, "t.c:", ":");
  // Without a single refusal gcc most likely did not process the source, and the comparison would
  // mean nothing; its output is shown instead.
  ASSERT_FALSE(theirs.empty()) << gcc;
  unsigned differences = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    for (unsigned line : {static_cast<unsigned>(2 * i + 1), static_cast<unsigned>(2 * i + 2)}) {
      bool a = ours.count(line) != 0, b = theirs.count(line) != 0;
      // The count rises for every difference, but only the first 20 are printed.
      if (a != b && ++differences <= 20)
        ADD_FAILURE() << std::hex << "U+" << order[i] << (line % 2 ? " inside" : " at the start")
                      << ": qkfront " << (a ? "refuses" : "accepts") << ", gcc "
                      << (b ? "refuses" : "accepts");
    }
  }
  EXPECT_EQ(differences, 0u);
  // Status 1 matches the table cases in which warnings and no errors are expected.
  EXPECT_EQ(run.exit_code, 1);
}

} // namespace
