// The MISRA-2012 information file ("--misra2012_info"): what one unit writes, what a second
// unit is told of the first (rules 5.6 to 5.9 across units), how a unit compiled again
// replaces its own part, and the file left alone after errors.
#include <gtest/gtest.h>

#include <string>

#include "kdx/tests/fe_run.h"

namespace {

// The units define external objects and functions without earlier declarations (rule 8.4),
// which is not what these tests look at.
const std::string misra_info_words =
    "--cpu=qk500 -m -n --misra2012_all --misra2012_ignore=8.4 --misra2012_info=info.h ";

a_front_end_run misra_info_compile(const a_scratch_folder &dir, const std::string &source) {
  return run_front_end(dir, misra_info_words + "'" + source + "'");
}

const char *const misra_info_unit_a =
    "typedef int T;\n"
    "struct S { int a; };\n"
    "int x;\n"
    "static int y;\n"
    "extern int e;\n"
    "int f(void) { int loc = 1; return loc + x + y; }\n";

const char *const misra_info_unit_b =
    "struct T { int q; };\n"
    "typedef long S;\n"
    "static int x;\n"
    "int e;\n"
    "void g(void) { int f = 0; (void)f; }\n";

const char *const misra_info_part_a =
    "#pragma __misra2012_info file \"a.c\"\n"
    "#ifndef $Sa$2ec\n"
    "union {\n"
    "#pragma __misra2012_info type\n"
    "  int T;\n"
    "#pragma __misra2012_info tag\n"
    "  int S;\n"
    "  int a;\n"
    "#pragma __misra2012_info external def\n"
    "  int x;\n"
    "#pragma __misra2012_info internal\n"
    "  int y;\n"
    "#pragma __misra2012_info external \"*\"\n"
    "  int e;\n"
    "#pragma __misra2012_info external def\n"
    "  int f;\n"
    "  int loc;\n"
    "};\n"
    "extern int $Gx;\n"
    "extern int $Ge;\n"
    "extern int $Gf;\n"
    "typedef int $g1T;\n"
    "struct $g1S { int $g1a;};\n"
    "extern int $g1x;\n"
    "extern int $g1e;\n"
    "extern int $g1f(void);\n"
    "#else\n"
    "extern int $dummy;\n"
    "#endif\n";

const char *const misra_info_part_b =
    "#pragma __misra2012_info file \"b.c\"\n"
    "#ifndef $Sb$2ec\n"
    "union {\n"
    "#pragma __misra2012_info tag\n"
    "  int T;\n"
    "#pragma __misra2012_info type\n"
    "  int S;\n"
    "#pragma __misra2012_info internal\n"
    "  int x;\n"
    "#pragma __misra2012_info external def\n"
    "  int e;\n"
    "  int f;\n"
    "  int q;\n"
    "#pragma __misra2012_info external def\n"
    "  int g;\n"
    "};\n"
    "extern int $Ge;\n"
    "extern int $Gg;\n"
    "struct $g2T { int $g2q;};\n"
    "typedef long $g2S;\n"
    "extern int $g2e;\n"
    "extern void $g2g(void);\n"
    "#else\n"
    "extern int $dummy;\n"
    "#endif\n";

TEST(MisraInfoFile, FirstUnitWritesOnePartNumberedOne) {
  a_scratch_folder dir;
  write_file_text(dir.file("a.c"), misra_info_unit_a);
  a_front_end_run run = misra_info_compile(dir, "a.c");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(read_file_text(dir.file("info.h")), misra_info_part_a);
}

TEST(MisraInfoFile, SecondUnitIsCheckedAgainstTheFirstAndAppendsItsPart) {
  a_scratch_folder dir;
  write_file_text(dir.file("a.c"), misra_info_unit_a);
  write_file_text(dir.file("b.c"), misra_info_unit_b);
  ASSERT_EQ(misra_info_compile(dir, "a.c").exit_code, 0);
  a_front_end_run run = misra_info_compile(dir, "b.c");
  // T and S swap typedef and tag; a's external x is b's internal x; a's external f is a
  // local of g. b's e is the object a declared.
  EXPECT_EQ(run.err,
            "b.c(1):M0523086:Rule 5.6: a typedef name must be unique\n"
            "b.c(1):M0523086:Rule 5.7: a tag name must be unique\n"
            "b.c(2):M0523086:Rule 5.6: a typedef name must be unique\n"
            "b.c(2):M0523086:Rule 5.7: a tag name must be unique\n"
            "b.c(3):M0523086:Rule 5.8: identifiers of external linkage must be unique\n"
            "b.c(3):M0523086:Rule 5.9: identifiers of internal linkage should be unique\n"
            "b.c(5):M0523086:Rule 5.8: identifiers of external linkage must be unique\n"
            "b.c(3):W0520177:Variable \"x\" was declared but never referenced\n");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(read_file_text(dir.file("info.h")),
            std::string(misra_info_part_a) + "\n" + misra_info_part_b);

  // Compiled again, a keeps part 1 (its old part skipped through its guard) and b's part is
  // written again from what was read.
  run = misra_info_compile(dir, "a.c");
  EXPECT_NE(run.err.find("a.c(3):M0523086:Rule 5.9: identifiers of internal linkage should be unique\n"),
            std::string::npos)
      << run.err;
  std::string text = read_file_text(dir.file("info.h"));
  EXPECT_EQ(text.find("#pragma __misra2012_info file \"a.c\"\n"), 0u) << text;
  EXPECT_NE(text.find(std::string("#endif\n\n") + misra_info_part_b), std::string::npos) << text;
  EXPECT_EQ(text.find("#pragma __misra2012_info file \"a.c\"", 1), std::string::npos) << text;
}

TEST(MisraInfoFile, SharedHeaderNamesAreNoCrossUnitReuse) {
  a_scratch_folder dir;
  write_file_text(dir.file("h.h"), "typedef int U;\nstruct P { int m; };\nextern int shared;\n"
                                   "typedef struct Q { int n; } Q;\n");
  write_file_text(dir.file("h2.h"), "extern int shared;\n");
  write_file_text(dir.file("c1.c"), "#include \"h.h\"\nint shared;\nU u1;\n");
  write_file_text(dir.file("c2.c"), "#include \"h.h\"\n#include \"h2.h\"\nU u2;\n"
                                    "int use(void) { return shared; }\n");
  ASSERT_EQ(misra_info_compile(dir, "c1.c").exit_code, 0);
  a_front_end_run run = misra_info_compile(dir, "c2.c");
  // The header c1 declared "shared" in is c2's first one too; the second header declares it
  // in another file (rule 8.5).
  EXPECT_EQ(run.err,
            "h2.h(1):M0523086:Rule 8.5: an external object or function must be declared once in "
            "one file\n");
  EXPECT_EQ(run.exit_code, 1);
  std::string text = read_file_text(dir.file("info.h"));
  // The typedef and the tag name the header they come from; a typedef of its own tag names
  // it for both; an external object declared in two headers has "*".
  EXPECT_NE(text.find("#pragma __misra2012_info type \"h.h\"\n  int U;\n"), std::string::npos) << text;
  EXPECT_NE(text.find("#pragma __misra2012_info tag \"h.h\"\n  int P;\n"), std::string::npos) << text;
  EXPECT_NE(text.find("#pragma __misra2012_info type \"h.h\"\n#pragma __misra2012_info tag \"h.h\"\n  int Q;\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("#pragma __misra2012_info external def \"h.h\"\n  int shared;\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("#pragma __misra2012_info external \"*\"\n  int shared;\n"), std::string::npos) << text;
}

TEST(MisraInfoFile, GuardNamesAndEmptyUnits) {
  a_scratch_folder dir;
  write_file_text(dir.file("a b.c"), "#define ONLY_A_MACRO 1\n");
  a_front_end_run run = misra_info_compile(dir, "a b.c");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(read_file_text(dir.file("info.h")),
            "#pragma __misra2012_info file \"a b.c\"\n"
            "#ifndef $Sa$20b$2ec\n"
            "union {\n"
            "  int $dummy;\n"
            "};\n"
            "#else\n"
            "extern int $dummy;\n"
            "#endif\n");
}

TEST(MisraInfoFile, ErrorsLeaveTheFileAsItWasAndBadPathsAreCatastrophes) {
  a_scratch_folder dir;
  write_file_text(dir.file("a.c"), misra_info_unit_a);
  write_file_text(dir.file("bad.c"), "int z = ;\n");
  ASSERT_EQ(misra_info_compile(dir, "a.c").exit_code, 0);
  a_front_end_run run = misra_info_compile(dir, "bad.c");
  EXPECT_EQ(run.err, "bad.c(1):E0520029:Expected an expression\n");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(read_file_text(dir.file("info.h")), misra_info_part_a);

  run = run_front_end(dir, "--cpu=qk500 -m -n --misra2012_all --misra2012_ignore=8.4 "
                           "--misra2012_info=nodir/info.h a.c");
  EXPECT_EQ(run.err.rfind("F0520920:", 0), 0u) << run.err;
  EXPECT_NE(run.err.find("nodir/info.h"), std::string::npos) << run.err;
  EXPECT_EQ(run.exit_code, 3);
}

TEST(MisraInfoFile, DevelopmentInformationLeavesTheFileOut) {
  a_scratch_folder dir;
  write_file_text(dir.file("a.c"), misra_info_unit_a);
  write_file_text(dir.file("b.c"), misra_info_unit_b);
  ASSERT_EQ(misra_info_compile(dir, "a.c").exit_code, 0);
  a_front_end_run run = run_front_end(dir, misra_info_words + "--desk_bay_info=b.ide b.c");
  EXPECT_EQ(run.exit_code, 1) << run.err;
  std::string ide = read_file_text(dir.file("b.ide"));
  EXPECT_NE(ide.find("g"), std::string::npos) << ide;
  EXPECT_EQ(ide.find("$G"), std::string::npos) << ide;
  EXPECT_EQ(ide.find("$g1"), std::string::npos) << ide;
}

TEST(MisraInfoFile, InformationLinesAreRecognisedOnlyInTheFile) {
  a_scratch_folder dir;
  write_file_text(dir.file("p.c"), "#pragma __misra2012_info type\nint v;\n");
  a_front_end_run run = misra_info_compile(dir, "p.c");
  EXPECT_EQ(run.err, "p.c(1):W0520161:Unrecognized #pragma\n");
  EXPECT_EQ(run.exit_code, 1);
}

} // namespace
