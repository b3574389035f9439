// End to end: the source language through build/bin/qkasm: the exact message lines and exit
// codes, and that a refused input leaves no output file.
#include <gtest/gtest.h>

#include "RunQkasm.h"

using namespace qkasm_test;

namespace {

struct Expect {
  std::string source;
  std::vector<std::string> args;
  int status;
  std::string err;
};

void check(const Expect &e) {
  ScratchFolder dir;
  write_file(dir / "t.s", e.source);
  // Pass 1 only (-MM): the language is checked without encoding; no object either way.
  std::vector<std::string> args = e.args;
  args.push_back("-MM");
  args.push_back("t.s");
  RunResult r = run_qkasm(args, dir.path());
  EXPECT_EQ(r.status, e.status) << e.source;
  EXPECT_EQ(r.err, e.err) << e.source;
  EXPECT_FALSE(exists(dir / "t.obj")) << e.source;
}

TEST(Language, ConditionalAssembly) {
  check({"\t.data\n$if 0\n\t.db 1\n$elseif 1\n\t.db 2\n$elseif 1\n\t.db 3\n$else\n\t.db 4\n$endif\n",
         {},
         0,
         ""});
  check({"$if 1\n$else\n$else\n$endif\n", {}, 1, "t.s(3):F0550509:Illegal pseudo($else) found.\n"});
  check({"$if 1\n\tnop\n", {}, 1, "t.s(3):F0550511:$endif unmatched.\n"});
  check({"$endif\n", {}, 1, "t.s(1):F0550510:$endif unexpected.\n"});
}

TEST(Language, Macros) {
  std::string source = "\t.data\n"
                       "m\t.macro a, b\n"
                       "\t.db a, b\n"
                       "\t.endm\n"
                       "\tm 1, 2\n"
                       "\t.rept 3\n"
                       "\t.db 7\n"
                       "\t.endm\n"
                       "\t.irp x 4, 5\n"
                       "\t.db x\n"
                       "\t.endm\n";
  check({source, {}, 0, ""});
  std::string few = source;
  few.replace(few.find("m 1, 2"), 6, "m 1");
  check({few, {}, 1, "t.s(5):E0550236:Illegal operand (macro argument).\n"});
  std::string many = source;
  many.replace(many.find("m 1, 2"), 6, "m 1, 2, 3");
  check({many, {}, 0, "t.s(5):W0550001:Too many arguments.\n"});
  check({"r\t.macro\n\tr\n\t.endm\n\tr\n", {}, 1, "t.s(4):F0551610:Unreasonable macro nesting.\n"});
  // A statement error in a body is reported at the line of the call.
  check({"m\t.macro\n\tnop\n\tmov [r1, r2\n\t.endm\n\tnop\n\tm\n",
         {},
         1,
         "t.s(6):E0551234:Closing bracket is missing.\n"});
}

// A body may include a file; a label may stand before a call or a repetition.
TEST(Language, IncludeInsideAMacroBody) {
  ScratchFolder dir;
  write_file(dir / "inc.inc", "\t.db 5\n");
  write_file(dir / "t.s", "\t.data\nm\t.macro a\n\t$include \"inc.inc\"\n\t.db a\n\t.endm\n"
                          "L:\tm 1\nK:\t.rept 2\n\tm 2\n\t.endm\n");
  RunResult r = run_qkasm({"-MM", "t.s"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read_file(dir / "t.dep"), "t.obj: t.s\nt.obj: inc.inc\nt.obj: inc.inc\nt.obj: inc.inc\n");
}

// Every input of a run names its `.local` labels from .LL00000000 on, whatever came before.
TEST(Language, LocalLabelNamesRestartForEachInput) {
  ScratchFolder dir;
  std::string source = "\t.text\nm .macro\n\t.local L\nL:\tbr L\n.endm\n\tm\n\tm\n";
  write_file(dir / "a.s", source);
  write_file(dir / "b.s", source);
  RunResult r = run_qkasm({"-Xasm_option=-am", "-Xprn_path=.", "a.s", "b.s"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char *listing : {"a.prn", "b.prn"}) {
    std::string text = read_file(dir / listing);
    EXPECT_NE(text.find(".LL00000000:\tbr .LL00000000\n"), std::string::npos) << text;
    EXPECT_NE(text.find(".LL00000001:\tbr .LL00000001\n"), std::string::npos) << text;
    EXPECT_EQ(text.find(".LL00000002"), std::string::npos) << text;
  }
}

TEST(Language, OperandErrors) {
  check({"\tmov r6, r7, r8, r9, r10\n", {}, 1, "t.s(1):E0551233:Too many operands.\n"});
  check({"\tld.w [r6, r7\n", {}, 1, "t.s(1):E0551234:Closing bracket is missing.\n"});
  check({"\tmov @@@ garbage ,,,\n", {}, 1, "t.s(1):E0551215:Illegal label reference.\n"});
  check({"\tmov \"s\", r1\n", {}, 1, "t.s(1):E0551205:Illegal string.\n"});
  check({"\t.data\n\t.dw 1, 2, 3, 4, 5, 6\n", {}, 0, ""});
}

TEST(Language, CoreChecksAndSectionStatements) {
  check({"\taddf.s r6, r7, r8\n",
         {"-Xcpu=c1a"},
         1,
         "t.s(1):E0550269:Illegal mnemonic(cannot use this mnemonic ins QK500 C1A core).\n"});
  check({"\tclip.b r6, r7\n",
         {},
         1,
         "t.s(1):E0550269:Illegal mnemonic(cannot use this mnemonic ins QK500 C1B core).\n"});
  check({"\tclip.b r6, r7\n", {"-Xcpu=c2bh", "-Xreg_mode=common"}, 0, ""});
  check({"\t.section s2, data, align=8\n", {}, 1, "t.s(1):E0551207:\"align=8\" is not allowed.\n"});
  check({"\t.section s3, text, align=4\n", {}, 1, "t.s(1):E0551207:\"align=\" is not allowed.\n"});
  check({"\t.dbl_size 8\n\t.dbl_size 8\n", {}, 1, "t.s(2):E0550250:Illegal syntax .dbl_size.\n"});
}

// Hostile nesting ends with a numbered message or succeeds, never with a crash.
TEST(Language, DeepNesting) {
  std::string reps;
  for (int i = 0; i < 300; ++i)
    reps += "\t.rept 1\n";
  reps += "\tnop\n";
  for (int i = 0; i < 300; ++i)
    reps += "\t.endm\n";
  check({reps, {}, 1, "t.s(601):F0551610:Unreasonable macro nesting.\n"});

  std::string chain;
  for (int i = 0; i < 300; ++i)
    chain += "m" + std::to_string(i) + "\t.macro\n\tm" + std::to_string(i + 1) + "\n\t.endm\n";
  chain += "m300\t.macro\n\tnop\n\t.endm\n\tm0\n";
  check({chain, {}, 1, "t.s(904):F0551610:Unreasonable macro nesting.\n"});

  std::string ifs;
  for (int i = 0; i < 20000; ++i)
    ifs += "$if 1\n";
  for (int i = 0; i < 20000; ++i)
    ifs += "$endif\n";
  ScratchFolder dir;
  write_file(dir / "t.s", ifs);
  RunResult r = run_qkasm({"-MM", "t.s"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;

  // A huge count over an empty body ends at once.
  check({"\t.rept 0x7FFFFFFF\n\t.endm\n", {}, 0, ""});
}

} // namespace

