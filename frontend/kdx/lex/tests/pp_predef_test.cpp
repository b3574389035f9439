// The predefined macros of each target family and language mode, seen through the macro
// listing (which lists every predefined macro with a replacement list) and through
// expansion.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>
#include <sstream>

#include "fe_run.h"

namespace {

// The "#define" lines that the listing gives for an empty source.
std::set<std::string> predefined_lines(const std::string &options, std::string *err) {
  // The folder is new for each call, and the source is empty so that no macro of the source's own
  // can mix with the predefined ones in the listing.
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "");
  // The caller's options come after "-m", which selects C, so a row can add "--c99" or "--strict"
  // on top of it. The exit code is not passed on; a failed run shows up as missing lines, with its
  // messages in *err.
  a_front_end_run run = run_front_end(dir, "-m " + options + " --list_macros t.c");
  *err = run.err;
  // A set drops the order of the listing and counts a repeated line once. One name listed with two
  // different values still gives two entries.
  std::set<std::string> lines;
  std::istringstream in(run.out);
  std::string line;
  // getline strips the line end, so an entry is the bare "#define NAME VALUE" text. A blank line
  // in the output would become an empty entry and break an exact comparison.
  while (std::getline(in, line))
    lines.insert(line);
  return lines;
}

struct a_family_case {
  const char *name;
  const char *options;
  // The number of macros differs from row to row, hence a vector. Name, spacing and value are all
  // compared as one text.
  std::vector<const char *> lines; // every predefined macro, as listed
};

// Neighbouring rows show what an option or a variant changes. ZM16 goes from two macros to five
// with "--c99", and J9SXA with 24-bit addresses and 4-byte data addresses stands against J9SXN
// with 16 and 2.
const a_family_case family_cases[] = {
    {"QK500 C",
     "--cpu=qk500",
     {"#define __SIGNED_CHARS__ 1", "#define __STDC_VERSION__ 199409L", "#define __KDX__ 1",
      "#define __KDX_VERSION__ 310"}},
    {"QK500 strict C99",
     "--cpu=qk500 --c99 --strict",
     {"#define __SIGNED_CHARS__ 1", "#define __STDC__ 1", "#define __STDC_VERSION__ 199901L",
      "#define __STDC_HOSTED__ 0", "#define __STDC_IEC_559__ 1", "#define __KDX__ 1",
      "#define __KDX_VERSION__ 310"}},
    {"ZM16 C90 has no version macro outside strict mode",
     "--cpu=zm16_s1",
     {"#define __KDX__ 1", "#define __KDX_VERSION__ 310"}},
    {"ZM16 C99",
     "--cpu=zm16_s1 --c99",
     {"#define __STDC_VERSION__ 199901L", "#define __STDC_HOSTED__ 0",
      "#define __STDC_IEC_559__ 1", "#define __KDX__ 1", "#define __KDX_VERSION__ 310"}},
    {"GKP C99 has neither __STDC__ nor the floating-point macros",
     "--cpu=gkp-y7b --c99",
     {"#define __SIGNED_CHARS__ 1", "#define __STDC_VERSION__ 199901L",
      "#define __STDC_HOSTED__ 0", "#define __KDX__ 1", "#define __KDX_VERSION__ 310"}},
    {"VT C99 is hosted with every environment macro",
     "--cpu=vt200 --c99",
     {"#define __STDC__ 1", "#define __STDC_VERSION__ 199901L", "#define __STDC_HOSTED__ 1",
      "#define __STDC_IEC_559__ 1", "#define __STDC_IEC_559_COMPLEX__ 1",
      "#define __STDC_ISO_10646__ 199712", "#define __KDX__ 1", "#define __KDX_VERSION__ 310"}},
    {"N22D C", "--cpu=n22d",
     {"#define __STDC__ 1", "#define __STDC_VERSION__ 199409L", "#define __KDX__ 1",
      "#define __KDX_VERSION__ 310"}},
    {"J9 with the family macros",
     "--cpu=j9sxa",
     {"#define __SIGNED_CHARS__ 1", "#define __STDC__ 1", "#define __STDC_VERSION__ 199409L",
      "#define __KDX__ 1", "#define __KDX_VERSION__ 310", "#define __CORVANE__ 1", "#define __J9__ 1",
      "#define __TAMSIN__ 1", "#define __CPU__ 12", "#define __J9SXA__ 1",
      "#define __ADDRESS_SPACE__ 24", "#define __DATA_ADDRESS_SIZE__ 4",
      "#define __V4_ENGINE__ 1"}},
    {"J9 variant with multiplier and divider, near data",
     "--cpu=j9sxn:md",
     {"#define __SIGNED_CHARS__ 1", "#define __STDC__ 1", "#define __STDC_VERSION__ 199409L",
      "#define __KDX__ 1", "#define __KDX_VERSION__ 310", "#define __CORVANE__ 1", "#define __J9__ 1",
      "#define __TAMSIN__ 1", "#define __CPU__ 10", "#define __J9SXN__ 1",
      "#define __HAS_MULTIPLIER__ 1", "#define __HAS_DIVIDER__ 1", "#define __ADDRESS_SPACE__ 16",
      "#define __DATA_ADDRESS_SIZE__ 2", "#define __V4_ENGINE__ 1"}},
    {"XQ with the fixed-point extension",
     "--cpu=xq2a --fixed_point",
     {"#define __SIGNED_CHARS__ 1", "#define __STDC__ 1", "#define __STDC_VERSION__ 199409L",
      "#define __KDX__ 1", "#define __KDX_VERSION__ 310", "#define __CORVANE__ 1", "#define __TAMSIN__ 1",
      "#define _XQ 1", "#define __XQ2A__ 1", "#define _DSPC 1"}},
};

TEST(PredefinedMacros, EachFamilyGetsExactlyItsMacros) {
  for (const a_family_case &c : family_cases) {
    std::string err;
    std::set<std::string> got = predefined_lines(c.options, &err);
    // Building std::string elements makes the comparison go by text and not by pointer. Set
    // equality works in both directions: a macro missing from the listing fails the row, and so
    // does one the row does not name.
    std::set<std::string> want(c.lines.begin(), c.lines.end());
    EXPECT_EQ(got, want) << c.name << "\n" << err;
  }
}

TEST(PredefinedMacros, OptionMacrosFollowTheFamilyMacros) {
  std::string err;
  // A name given with a value takes it, and a name given alone is defined as 1. The family's
  // macros are in the set as well, so the test looks for single lines instead of comparing whole
  // sets.
  std::set<std::string> got =
      predefined_lines("--cpu=qk500 --predefine_macro=A=5 --predefine_macro=B", &err);
  EXPECT_EQ(got.count("#define A 5"), 1u) << err;
  EXPECT_EQ(got.count("#define B 1"), 1u) << err;
  // Both the set and err are overwritten here, so the checks below report the messages of this
  // second run.
  got = predefined_lines("--cpu=qk500 --building_runtime", &err);
  EXPECT_EQ(got.count("#define __KDX_ABI_COMPATIBILITY_VERSION 9999"), 1u) << err;
  EXPECT_EQ(got.count("#define __KDX_ANSIC 1"), 1u) << err;
  EXPECT_EQ(got.count("#define __KDX_REGION_NUMBER_TYPE unsigned short"), 1u) << err;
}

TEST(PredefinedMacros, ConflictingPredefinitionIsCatastrophic) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "A\n");
  // The same name is predefined twice with different values, 1 and then 2. The checks below look
  // for the message number and a nonzero exit code, leaving the wording and the exact code open.
  a_front_end_run run = run_front_end(
      dir, "-m --cpu=qk500 -P --predefine_macro=A=1 --predefine_macro=A=2 t.c");
  EXPECT_NE(run.err.find("F0521338"), std::string::npos) << run.err;
  EXPECT_NE(run.exit_code, 0);
}

TEST(PredefinedMacros, StrictStdcIsProtected) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "#define __STDC__ 2\n__STDC__\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 --strict -P t.c");
  // The number is searched for without its severity letter, so the test holds whether the message
  // is a warning or an error. The output check then shows that the attempted 2 did not replace the
  // predefined 1.
  EXPECT_NE(run.err.find("0520046"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "1\n");
}

TEST(PredefinedMacros, StdcIsZeroInSystemHeadersOnRequest) {
  a_scratch_folder dir;
  // The folder has to exist before the header can be written into it. "--sys_include=sys" names it
  // below, which makes s.h a system header.
  mkdir(dir.file("sys").c_str(), 0700);
  write_file_text(dir.file("sys/s.h"), "__STDC__\n");
  write_file_text(dir.file("t.c"), "#include <s.h>\n__STDC__\n");
  // The header's line comes out first as 0 and the main file's second as 1, so the zero ends with
  // the header and does not leak into the source that includes it.
  a_front_end_run run =
      run_front_end(dir, "-m --cpu=vt200 --stdc_zero_in_system_headers --sys_include=sys -P t.c");
  EXPECT_EQ(run.out, "0\n1\n") << run.err;
  // The same files without the option are the control: both lines give 1, so the 0 above comes
  // from the option and not from the system folder itself.
  run = run_front_end(dir, "-m --cpu=vt200 --sys_include=sys -P t.c");
  EXPECT_EQ(run.out, "1\n1\n") << run.err;
}

} // namespace
