// Software trace (QK500): the tag file names variables and routines; their loads, stores,
// entries and exits are marked with llvm.tq40.dbtag calls, and so are block copies, single-bit
// stores and the intrinsics that access a traced variable through its address; a traced
// variable is accessed as volatile; a malformed file is message 3089.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "bitcodeconv/tests/conv_support.h"

namespace {

// A tag file is written beside a snippet, the snippet is converted with that file, and the trace
// calls in the IR are checked for value, place and number. functionBody cuts one routine out of
// the IR so that marks in other routines cannot satisfy a check. The first test follows one source
// in detail, and the two tables then cover kinds of access and forms of the tag file. This source
// mixes external and static names because the static ones must stay unmarked even when they are
// listed.
const char *const kTraceSource = "int counter;\nstatic int hidden;\nstatic void helper(void);\n"
                                 "void isr_main(void) { counter = counter + 1; hidden = 3; }\nint peek(void) { helper(); return hidden; }\n"
                                 "static void helper(void) { counter = 0; }\n";

// The tag file has to exist before the conversion starts, since a missing one ends the run with
// message 3089.
a_conversion traceRun(const a_scratch_folder &dir, const std::string &tags) {
  write_file_text(dir.file("tags.txt"), tags);
  return convert_snippet(dir, kTraceSource, "--check_exclusion_control_file=tags.txt");
}

// Finds void routines without parameters, internal or not, with an optional ".N" after the name.
// The lazy match stops at the first "}" that begins a line, which closes the routine. When nothing
// matches the result is empty, so a count of zero on it would pass without proving anything.
std::string functionBody(const std::string &ir, const std::string &name) {
  std::smatch body;
  std::regex_search(ir, body, std::regex("define (internal )?void @" + name + R"((\.\d+)?\(\)[\s\S]*?\n\})"));
  return body.str();
}

TEST(SoftwareTrace, MarksEntryExitReadsAndWritesOfTaggedNames) {
  a_scratch_folder dir;
  // Three spellings of a tag are used here: 10 is decimal, 0x2 has a prefix, and 3FF is
  // hexadecimal by its letters and means 1023. The blanks after counter are accepted. The static
  // hidden and helper are listed on purpose, to show that listing does not mark them.
  a_conversion result = traceRun(dir, "[variable]\nread_tag=1\nwrite_tag=0x2\ncounter   \nhidden\n"
                                      "[function_entry]\ntag=10\nisr_main\nhelper\n[function_exit]\ntag=3FF\nisr_main\n");
  ASSERT_EQ(result.run.exit_code, 0) << result.run.err;
  // Four marks are expected in isr_main: 10 on entry, 1 for the read of counter, 2 for its write
  // and 1023 on exit. The store to hidden adds none.
  std::string isr = functionBody(result.ir, "isr_main");
  // The entry mark must be the first instruction of the block, and the read mark must stand
  // directly before the load it announces.
  EXPECT_TRUE(std::regex_search(
      isr, std::regex(R"(entry:\n  call void @llvm\.tq40\.dbtag\(i32 10\)[^\n]*attribute words 1:0x04000000\n)"
                      R"(  call void @llvm\.tq40\.dbtag\(i32 1\)[^\n]*\n  %tmp = load volatile i32, i32\* @counter)")))
      << isr;
  // A write is marked after the store, the reverse of a read.
  EXPECT_TRUE(std::regex_search(isr, std::regex(R"(store volatile i32 %tmp1, i32\* @counter[^\n]*\n  call void @llvm\.tq40\.dbtag\(i32 2\))")))
      << isr;
  // The exit mark comes before the branch to the common return block.
  EXPECT_TRUE(std::regex_search(isr, std::regex(R"(call void @llvm\.tq40\.dbtag\(i32 1023\)[^\n]*\n  br label %return)")))
      << isr;
  // A static variable and a static routine are never marked.
  EXPECT_EQ(count_occurrences(isr, "@llvm.tq40.dbtag("), 4u) << isr;
  // The routine itself gets no entry mark because it is static, yet its store to counter is still
  // marked. Marking an access depends on the variable and not on the routine around it.
  std::string helper = functionBody(result.ir, "helper");
  EXPECT_EQ(count_occurrences(helper, "dbtag(i32 10)"), 0u) << helper;
  EXPECT_EQ(count_occurrences(helper, "dbtag(i32 2)"), 1u) << helper;
}

// Each case: a body using the traced `st` (struct), `flags` (a struct with a one-bit field),
// `word` or the untraced `plain`, and the sequence of IR lines (regexes, in order) that must
// appear in it.
struct aTracedAccessCase {
  const char *name;
  const char *body;
  // Serves two checks: the order of the lines, and the number of marks, taken from how many
  // entries contain "dbtag".
  std::vector<const char *> sequence;
};

// The names other and plain are declared but left out of the tag file, so a copy or store that
// involves them shows which side caused a mark.
const char *const kTracedDeclarations =
    "struct S { int a, b; } st, other;\nstruct F { unsigned char bit : 1; };\nvolatile struct F flags;\n"
    "int word, plain;\nlong __caxi(long *, long, long); void __set1(unsigned char *, int);\n"
    "int __ldlw(int *); int __stcw(int *, int);\n";

// The read tag is 5 and the write tag 6. For "st = other" the traced side is written, so 6 follows
// the memcpy; for "other = st" it is read, so 5 precedes it. The final "i1 true" of memcpy is its
// volatile flag. Setting a bit both reads and writes, hence 5 before and 6 after. In the last two
// rows the store to plain stays unmarked.
const aTracedAccessCase tracedAccesses[] = {
    {"BlockCopyIsMarkedBySourceReadAndDestinationWrite", "st = other; other = st;",
     {R"(call void @llvm\.memcpy[^\n]*@st[^\n]*@other[^\n]*i1 true\))", R"(dbtag\(i32 6\))", R"(dbtag\(i32 5\))",
      R"(call void @llvm\.memcpy[^\n]*@other[^\n]*@st[^\n]*i1 true\))"}},
    {"SingleBitStoreIsMarkedOnBothSides", "flags.bit = 1;",
     {R"(dbtag\(i32 5\))", R"(call void @llvm\.tq40\.set1\()", R"(dbtag\(i32 6\))"}},
    {"SetOneThroughTheAddressReadsAndWrites", "__set1((unsigned char *)&word, 2);",
     {R"(dbtag\(i32 5\))", R"(call void @llvm\.tq40\.set1\()", R"(dbtag\(i32 6\))"}},
    {"LinkedLoadOnlyReads", "plain = __ldlw(&word);", {R"(dbtag\(i32 5\))", R"(call i32 @llvm\.tq40\.ldlw\()", R"(store i32)"}},
    {"ConditionalStoreOnlyWrites", "plain = __stcw(&word, 3);",
     {R"(call i32 @llvm\.tq40\.stcw\()", R"(dbtag\(i32 6\))", R"(store i32)"}},
};

class SoftwareTraceAccesses : public ::testing::TestWithParam<aTracedAccessCase> {};

TEST_P(SoftwareTraceAccesses, AreMarkedAroundTheAccess) {
  a_scratch_folder dir;
  write_file_text(dir.file("tags.txt"), "[variable]\nread_tag=5\nwrite_tag=6\nst\nflags\nword\n");
  // The body is wrapped in a void routine without parameters because functionBody recognises no
  // other shape.
  a_conversion result = convert_snippet(dir, std::string(kTracedDeclarations) + "void f(void) { " + GetParam().body + " }\n",
                                        "--check_exclusion_control_file=tags.txt --cpu=qk500_c2bh");
  ASSERT_EQ(result.run.exit_code, 0) << result.run.err;
  std::string body = functionBody(result.ir, "f");
  std::string pattern;
  // The entries are joined with [\s\S]*, which also crosses line ends where "." would not, so they
  // must appear in this order with anything between them.
  for (const char *line : GetParam().sequence)
    pattern += std::string(pattern.empty() ? "" : "[\\s\\S]*") + line;
  EXPECT_TRUE(std::regex_search(body, std::regex(pattern))) << pattern << "\n" << body;
  // Nothing else of the body is marked.
  size_t expected = 0;
  // Each comparison adds 0 or 1. The block copy row expects 2 marks and the linked load row 1, so
  // a surplus mark fails even when the sequence matched.
  for (const char *line : GetParam().sequence)
    expected += std::string(line).find("dbtag") != std::string::npos;
  EXPECT_EQ(count_occurrences(body, "@llvm.tq40.dbtag("), expected) << body;
  // The assembler discards its output and serves as a check that the marked IR parses and
  // verifies.
  write_file_text(dir.file("t.ll"), result.ir);
  EXPECT_EQ(std::system(("llvm-as-14 -o /dev/null '" + dir.file("t.ll") + "' 2>'" + dir.file("as.err") + "'").c_str()), 0)
      << read_file_text(dir.file("as.err"));
}

INSTANTIATE_TEST_SUITE_P(Tagged, SoftwareTraceAccesses, ::testing::ValuesIn(tracedAccesses),
                         [](const ::testing::TestParamInfo<aTracedAccessCase> &info) { return std::string(info.param.name); });

struct aTagFileCase {
  const char *name;
  const char *text;
  bool accepted;
};

// The limit is 1023, so 1024 and 0x400, the same number, are both refused. FF is refused because a
// number must begin with a digit, while 3FF is accepted in the test above. Repeating an entry tag
// for a routine is allowed when the value agrees (5 and 5) and refused when it differs (5 and 6).
const aTagFileCase tagFiles[] = {
    {"OnlyBlankLines", "\n   \n\t\n", true},
    {"ReadTagAtTheLimit", "[variable]\nread_tag=1023\nwrite_tag=0\ncounter\n", true},
    {"ReadTagAboveTheLimit", "[variable]\nread_tag=1024\nwrite_tag=0\n", false},
    {"HexadecimalAboveTheLimit", "[variable]\nread_tag=0x400\nwrite_tag=0\n", false},
    {"HexadecimalWithoutLeadingDigit", "[function_entry]\ntag=FF\n", false},
    {"SecondVariableSection", "[variable]\nread_tag=1\nwrite_tag=2\na\n[function_entry]\ntag=1\nf\n[variable]\n", false},
    {"SameEntryTagTwice", "[function_entry]\ntag=5\nf\n[function_entry]\ntag=5\nf\n", true},
    {"ConflictingEntryTags", "[function_entry]\ntag=5\nf\n[function_entry]\ntag=6\nf\n", false},
    {"LeadingBlank", "[function_entry]\ntag=5\n f\n", false},
    {"TwoWordsOnALine", "[function_entry]\ntag=5\nf g\n", false},
    {"NameBeforeAnySection", "counter\n", false},
    {"WriteTagBeforeReadTag", "[variable]\nwrite_tag=1\n", false},
};

class SoftwareTraceFiles : public ::testing::TestWithParam<aTagFileCase> {};

// A refused file must end the run with status 3, name the tag file in the message and leave no
// bitcode. An accepted one needs only status 0, as the marks are checked elsewhere.
TEST_P(SoftwareTraceFiles, AreAcceptedOrRefusedWith3089) {
  a_scratch_folder dir;
  a_conversion result = traceRun(dir, GetParam().text);
  if (GetParam().accepted) {
    EXPECT_EQ(result.run.exit_code, 0) << result.run.err;
    return;
  }
  EXPECT_EQ(result.run.exit_code, 3) << result.run.err;
  EXPECT_NE(result.run.err.find("F0523089:"), std::string::npos) << result.run.err;
  EXPECT_NE(result.run.err.find("tags.txt"), std::string::npos) << result.run.err;
  EXPECT_FALSE(result.written);
}

INSTANTIATE_TEST_SUITE_P(TagFile, SoftwareTraceFiles, ::testing::ValuesIn(tagFiles),
                         [](const ::testing::TestParamInfo<aTagFileCase> &info) { return std::string(info.param.name); });

TEST(SoftwareTrace, MissingTagFileIs3089) {
  a_scratch_folder dir;
  a_conversion result = convert_snippet(dir, kTraceSource, "--check_exclusion_control_file=none.txt");
  EXPECT_EQ(result.run.exit_code, 3) << result.run.err;
  EXPECT_NE(result.run.err.find("F0523089:"), std::string::npos) << result.run.err;
}

} // namespace
