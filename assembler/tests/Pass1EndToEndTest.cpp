// End to end: pass 1 through build/bin/qkasm on small sources, checking the message lines,
// exit codes and what is left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

#include "RunQkasm.h"

using namespace qkasm_test;

namespace {

// One run of the assembler: `source` becomes t.s, `args` go before the file name on the command
// line, and the run must end with `status` and print `err`, no more and no less. An empty `err`
// therefore demands silence, warnings included.
struct Pass1Expect {
  std::string source;
  std::vector<std::string> args;
  int status;
  std::string err; // the exact standard error
};

// Works in a scratch folder of its own, so cases can't see each other's files. Besides status and
// messages it checks the object, which must exist exactly when the run succeeds and isn't held to
// pass 1. The checks are EXPECT ones, so a failing case prints its source and the next cases still
// run.
void check_pass1(const Pass1Expect &e) {
  ScratchFolder dir;
  write_file(dir / "t.s", e.source);
  std::vector<std::string> args = e.args;
  args.push_back("t.s");
  RunResult r = run_qkasm(args, dir.path());
  EXPECT_EQ(r.status, e.status) << e.source << r.err;
  EXPECT_EQ(r.err, e.err) << e.source;
  // With `-MM` even a run of status 0 must leave no t.obj. Cases whose source matters only to pass
  // 1 pass the option for that reason.
  bool passOneOnly = std::find(args.begin(), args.end(), "-MM") != args.end();
  EXPECT_EQ(exists(dir / "t.obj"), e.status == 0 && !passOneOnly) << e.source;
}

TEST(Pass1, LabelsAndSymbols) {
  check_pass1({"a:\na:\n", {}, 1, "t.s(2):E0550213:Label a redefined.\n"});
  // Without the dot `text` is an ordinary label. With it the name belongs to a section, although
  // the source never opened that section.
  check_pass1({"text:\n.text:\n", {}, 1, "t.s(2):E0550212:Symbol already defined as section name.\n"});
  check_pass1({"r5:\n", {}, 1, "t.s(1):E0550245:r5 is reserved word.\n"});
  check_pass1({"lab:\t.line 5\n", {}, 1, "t.s(1):E0550245:.line is reserved word.\n"});
  // A `.set` name may be set again and may even be a label later, without a message. The cases
  // below show `.equ` to be stricter: it takes neither a second `.equ` nor a name that is already
  // a label.
  check_pass1({"\tX .set 1\n\tX .set 2\nX:\n", {}, 0, ""});
  check_pass1({"\tE .equ 1\n\tE .equ 2\n",
         {},
         1,
         "t.s(2):E0550212:Symbol already defined as .equ symbol.\n"});
  check_pass1({"L:\nL .equ 1\n", {}, 1, "t.s(2):E0550212:Symbol already defined as label name.\n"});
  check_pass1({"\t.equ 1\n", {}, 1, "t.s(1):E0550249:Illegal syntax.\n"});
  check_pass1({"\tS .set undefinedname\n", {}, 1, "t.s(1):E0551220:Undefined symbol is not allowed.\n"});
  // A warning leaves the exit code at 0, so check_pass1 also expects the object here. The message
  // points at the `.public` line, since there is no definition to point at.
  check_pass1({"\t.public pub\n", {}, 0, "t.s(1):W0550031:pub undefined.\n"});
  check_pass1({"$nowarning\n\t.public pub\n", {}, 0, ""});
  check_pass1({"\t.extern ext\n\t.public p\np:\n", {}, 0, ""});
  check_pass1({"\tS .set 1\n\t.public S\n", {}, 1, "t.s(2):E0550212:Symbol already defined as .set.\n"});
  // An undefined name in `.set` is an error, as the case of `undefinedname` shows, so silence here
  // proves that `FOO` from the command line and both `__QK` names are defined.
  check_pass1({"\tX .set FOO + 1\n\tY .set __QK500 + __QKASM\n", {"-DFOO=3"}, 0, ""});
  // The fault lies in the command line, so the warning carries no file name or line. The symbol is
  // dropped and assembly goes on to an object.
  check_pass1({"\tX .set 1\n",
         {"-Dmov"},
         0,
         "W0550005:Illegal \"-define\" option's symbol \"mov\", ignored.\n"});
}

TEST(Pass1, ExpressionMessagesCarryTheirLines) {
  // One bad expression doesn't end the run: four faulty lines give four messages in source order.
  // The leading zero makes `09` octal, where 9 is no digit.
  check_pass1({"\t.data\n\tX .set 5 / 0\n\tY .set 09\n\tZ .set 1Fh\n\tW .set (1 + 2\n",
         {},
         1,
         "t.s(2):E0551208:Illegal operation(\"/\").\n"
         "t.s(3):E0551230:Invalid octal number.\n"
         "t.s(4):E0551228:Numeric description does not match -base_number option.\n"
         "t.s(5):E0551213:Operand or right parenthesis is missing.\n"});
  check_pass1({"\t.data\n\t.dw 5 / 0\n\t.dw 1, 2, 3\n",
         {},
         1,
         "t.s(2):E0551208:Illegal operation(\"/\").\n"});
  check_pass1({"\t.db \"ab\\n\", 'c', 2\n\t.float 1.5e-3\n\t.double 0f0.1 + 1.0\n", {"-MM"}, 0, ""});
  check_pass1({"\tX .set 1 ? 2\n", {}, 1, "t.s(1):E0551227:'?' is not allowed.\n"});
}

// While a macro or repetition body is collected, a line headed by `$` must name a control
// keyword; the joined text may not reach 1038 characters.
TEST(Pass1, DollarWordsOfACollectedBody) {
  const std::string longName(1037, 'a'); // with the `$`, 1038 characters
  // `m` is never called, so what is checked here is the collecting of its body. A blank after the
  // `$` is allowed, and `$x` passes because it doesn't head its line.
  check_pass1({"m\t.macro\n$if 1\n$endif\n\t$ nowarning\n\tm2 $x\n\t.endm\n", {}, 0, ""});
  // A label before the word doesn't hide it: `$bar` after `x:` still counts as heading the line,
  // and so does a `$` with nothing after it.
  check_pass1({"m\t.macro\n\t$foo\nx:\t$bar\n\t$\n\t.endm\n",
               {},
               1,
               "t.s(2):E0550249:Illegal syntax.\n"
               "t.s(3):E0550249:Illegal syntax.\n"
               "t.s(4):E0550249:Illegal syntax.\n"});
  // Both sides of the length limit: `$` and 1037 letters make 1038 characters, which is too long.
  // With one letter less, 1037 characters pass the length check and fail only because they name no
  // control keyword.
  check_pass1({"m\t.macro\n\t$" + longName + "\n\t$" + longName.substr(1) + "\n\t.endm\n",
               {},
               1,
               "t.s(2):E0550260:Token too long.\n"
               "t.s(3):E0550249:Illegal syntax.\n"});
}

TEST(Pass1, SectionDirectives) {
  // The two messages differ on purpose in what they quote: a data section refuses the value, so
  // `align=8` is named whole, while a text section refuses the attribute, so only `align=` is
  // named.
  check_pass1({"\t.section s2, data, align=8\n", {}, 1, "t.s(1):E0551207:\"align=8\" is not allowed.\n"});
  check_pass1({"\t.section s3, text, align=4\n", {}, 1, "t.s(1):E0551207:\"align=\" is not allowed.\n"});
  check_pass1({"\t.dbl_size 8\n\t.dbl_size 8\n", {}, 1, "t.s(2):E0550250:Illegal syntax .dbl_size.\n"});
  check_pass1({"\t.dbl_size 2\n", {}, 1, "t.s(1):E0550250:Illegal syntax .dbl_size.\n"});
  // A section opened with a comdat group must name the group again when it is reopened. The
  // message takes `g` from the first directive, as the third line doesn't mention it.
  check_pass1({"\t.section sec1, data, comdat=g\n\t.db 1\n\t.section sec1, data\n",
         {},
         1,
         "t.s(3):E0550272:\"comdat=g\" required.\n"});
  check_pass1({"\t.section s4, data, align=4\n\t.section s4, data, align=2\n",
         {},
         1,
         "t.s(2):E0550271:\"align=2\" conflicts with previously specified \"align=4\".\n"});
  check_pass1({"\t.section s5, data\n\t.section s5, data\n\t.section s5, text\n",
         {},
         1,
         "t.s(3):F0550504:Illegal section kind.\n"});
  check_pass1({"\t.section \"9x\", data\n", {}, 1, "t.s(1):E0550250:Illegal syntax 9x.\n"});
  check_pass1({"\t.section s6, bogus\n", {}, 1, "t.s(1):F0550504:Illegal section kind.\n"});
  check_pass1({"\t.section s, pctext\n", {}, 1, "t.s(1):F0550504:Illegal section kind.\n"});
  // The section name may stand before the directive, quoted or not, or be left out. `code` is
  // reopened with the kind it had, which is no conflict.
  check_pass1({"\t.cseg\n\tcode .cseg zconst\n\tdat .dseg\n\t.dseg sdata\n\t\"q\" .dseg\n\tcode .cseg "
         "zconst\n",
         {},
         0,
         ""});
  check_pass1({"lab:\nlab .cseg\n", {}, 1, "t.s(2):E0550212:Symbol already defined as label name.\n"});
  check_pass1({"\t.section s7, data, comdat=g\n\t.section .debug_info, data, comdat=h\n",
         {},
         1,
         "t.s(2):E0551207:\"comdat=\" is not allowed.\n"});
  check_pass1({"\t.data\n\t.text\n\t.sbss\n\t.ds 4\n", {}, 0, ""});
  // A bad combination of options ends with 255 instead of the 1 that errors in a source give, and
  // its message names no file or line.
  check_pass1({"", {"-pic"}, 255, "E0550652:The \"-pic\" option needs the \"-pirod\" option.\n"});
  check_pass1({"\t.org 0x100\n", {"-pic", "-pirod"}, 1, "t.s(1):E0551207:\".org\" is not allowed.\n"});
  // The second `.org` returns to 0x100 although a `nop` was placed there. Pass 1 accepts that, and
  // `-MM` keeps the check to pass 1.
  check_pass1({"\t.org 0x100\n\tnop\n\t.org 0x100\n\t.org 0x200\n", {"-MM"}, 0, ""});
  check_pass1({"lab:\n\t.org lab\n", {}, 1, "t.s(2):E0550202:Illegal expression.\n"});
  check_pass1({"\t.section s, data, align=4\n\t.org 0x10\n",
         {},
         1,
         "t.s(2):E0551207:\".org\" is not allowed.\n"});
  check_pass1({"\tv .vseg comment\n\t.data\n\tv .vseg\n\tw .vseg other\n",
         {},
         1,
         "t.s(4):F0550504:Illegal section kind.\n"});
}

TEST(Pass1, NoBitsSectionsAndPass1Directives) {
  check_pass1({"\t.bss\nlab:\n\t.ds 4\n\t.align 4\n\tX .set 1\n\tnop\n",
         {},
         1,
         "t.s(6):E0550246:Illegal section.\n"});
  check_pass1({"\t.bss\n\t.align 4, 1\n", {}, 1, "t.s(2):E0551233:Too many operands.\n"});
  check_pass1({"\t.data\n\t.align 3\n\t.align 0\n",
         {},
         1,
         "t.s(2):E0550200:Illegal alignment value.\nt.s(3):E0550200:Illegal alignment value.\n"});
  check_pass1({"\t.data\n\t.ds -1\n", {}, 1, "t.s(2):E0550247:Illegal size value.\n"});
  check_pass1({"\t.ds 4, 5\n", {}, 1, "t.s(1):E0551233:Too many operands.\n"});
  // 0x80000000 is 2^31, one more than a signed 32-bit number can hold.
  check_pass1({"\t.offset 0x80000000\n", {}, 1, "t.s(1):E0550249:Illegal syntax.\n"});
  check_pass1({"\t$reg_mode 32\n\t$reg_mode 32\n", {}, 0, ""});
  // Unlike the same mode given twice, which is silent, two different modes warn once on each line.
  // Both are warnings, so the object is still written.
  check_pass1({"\t$reg_mode 22\n\t$reg_mode 32\n",
         {},
         0,
         "t.s(1):W0550028:Duplicated reg_mode, ignored $REG_MODE.\n"
         "t.s(2):W0550021:$REG_MODE already specified, ignored.\n"});
  check_pass1({"\t$reg_mode 16\n", {}, 1, "t.s(1):E0550250:Illegal syntax $REG_MODE.\n"});
  check_pass1({"\t.stack f = 16\n\t.stack g = -4\n", {}, 1, "t.s(2):E0550247:Illegal size value.\n"});
  // Changing the section inside an open block is reported at the `.section` line, yet the message
  // names `inline_asm`. The `._line_end` after it adds no message of its own.
  check_pass1({"\t._line_top inline_asm\n\t.section q, data\n\t._line_end inline_asm\n",
         {},
         1,
         "t.s(2):E0550250:Illegal syntax inline_asm.\n"});
  // An open block is reported at the end of the file.
  check_pass1({"\t._line_top inline_asm\n", {}, 1, "t.s(2):E0550250:Illegal syntax inline_asm.\n"});
  check_pass1({"\t._line_end inline_asm\n", {}, 1, "t.s(1):E0550250:Illegal syntax inline_asm.\n"});
  check_pass1({"\t.file \"other.c\"\n\t.line 3\n\t.line \"x.c\", 4\n", {}, 0, ""});
  check_pass1({"\t$data undefinedname\n", {}, 1, "t.s(1):F0550508:undefinedname undefined.\n"});
  check_pass1({"\t.public d\nd:\n\t$data d\n\t.public s\n\t.sbss\ns:\n\t$sdata s\n", {}, 0, ""});
  // The label's section decides: `$data` refuses a label in `.sdata`, while the case before it
  // accepts `$sdata` for one in `.sbss`.
  check_pass1({"\t.public d\n\t.sdata\nd:\n\t$data d\n",
         {},
         1,
         "t.s(4):E0550242:Illegal operand (label is already defined on sdata/sbss).\n"});
  // Declaring `d` public doesn't define it. The fatal message is the only output, so the warning
  // that an undefined public name gets elsewhere must not appear.
  check_pass1({"\t.public d\n\t$data d\n", {}, 1, "t.s(2):F0550508:d undefined.\n"});
  check_pass1({"\tx .set 1\n\t$data x\n", {}, 1, "t.s(2):E0550250:Illegal syntax x.\n"});
  check_pass1({"\t$data\n", {}, 1, "t.s(1):E0550249:Illegal syntax.\n"});
  check_pass1({"\t.endm\n", {}, 1, "t.s(1):F0550510:.endm unexpected.\n"});
}

TEST(Pass1, CoreChecks) {
  check_pass1({"\taddf.s r6, r7, r8\n",
         {"-Xcpu=c1a"},
         1,
         "t.s(1):E0550269:Illegal mnemonic(cannot use this mnemonic ins QK500 C1A core).\n"});
  // No `-Xcpu` is given, so the core named in the message, C1B, is the one assumed by default. The
  // next case accepts the same instruction for `c2bh`.
  check_pass1({"\tclip.b r6, r7\n",
         {},
         1,
         "t.s(1):E0550269:Illegal mnemonic(cannot use this mnemonic ins QK500 C1B core).\n"});
  check_pass1({"\tclip.b r6, r7\n", {"-Xcpu=c2bh", "-MM"}, 0, ""});
  check_pass1({"\thvtrap 1\n",
         {"-Xcpu=c2ah"},
         1,
         "t.s(1):E0550269:Illegal mnemonic(cannot use this mnemonic ins QK500 C2AH core).\n"});
  check_pass1({"\taddf.d r6, r8, r10\n",
         {"-Xcpu=c1ah"},
         1,
         "t.s(1):E0550269:Illegal mnemonic(cannot use this mnemonic ins QK500 C1AH core).\n"});
  check_pass1({"\tpref 1, [r6]\n\tnop\n", {"-Xcpu=c1a", "-MM"}, 0, ""});
}

TEST(Pass1, SourceEncoding) {
  ScratchFolder dir;
  write_file(dir / "b.s", "\xef\xbb\xbf\t.data\n\t.db 1\n");
  RunResult r = run_qkasm({"b.s"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "b.s(1):E0550201:Illegal character.\n");
  r = run_qkasm({"-Xcharacter_set=utf8", "-MM", "b.s"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // A last line without a line feed still ends its statement.
  write_file(dir / "c.s", "\tX .set 1 +");
  r = run_qkasm({"c.s"}, dir.path());
  EXPECT_EQ(r.status, 1);
  write_file(dir / "d.s", "\tX .set 1");
  r = run_qkasm({"d.s"}, dir.path());
  EXPECT_TRUE(assembled(r)) << r.err;
}

TEST(Pass1, IncludeFiles) {
  ScratchFolder dir;
  ::mkdir((dir / "sub").c_str(), 0755);
  ::mkdir((dir / "inc").c_str(), 0755);
  // The file includes itself by a detour. The folder `sub` has to exist, as the system resolves
  // `sub/..` only through a real folder.
  write_file(dir / "a.inc", "\tX .set 1\n\t$include \"sub/../a.inc\"\n");
  write_file(dir / "t.s", "\t$include \"sub/../a.inc\"\n");
  RunResult r = run_qkasm({"t.s"}, dir.path());
  EXPECT_EQ(r.status, 1);
  // Messages name an included file as it was written.
  EXPECT_EQ(r.err, "sub/../a.inc(2):F0551609:Unreasonable include file nesting.\n");
  EXPECT_FALSE(exists(dir / "t.obj"));

  // a -> b -> ./a: the same file however its name is spelled.
  write_file(dir / "a2.inc", "\t$include \"b2.inc\"\n");
  write_file(dir / "b2.inc", "\t$include \"./a2.inc\"\n");
  write_file(dir / "t2.s", "\t$include \"a2.inc\"\n");
  r = run_qkasm({"t2.s"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("b2.inc(1):F0551609:Unreasonable include file nesting."), std::string::npos)
      << r.err;

  // Through a symbolic link to the file itself.
  write_file(dir / "c.inc", "\t$include \"link.inc\"\n");
  // An ASSERT, because without the link the include would fail as a missing file and the checks
  // below would report the wrong cause.
  ASSERT_EQ(::symlink((dir / "c.inc").c_str(), (dir / "link.inc").c_str()), 0);
  write_file(dir / "t7.s", "\t$include \"c.inc\"\n");
  r = run_qkasm({"t7.s"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "c.inc(1):F0551609:Unreasonable include file nesting.\n");

  // A chain of distinct files deeper than the practical limit.
  for (int i = 0; i < 205; ++i)
    write_file(dir / ("d" + std::to_string(i) + ".inc"),
               "\t$include \"d" + std::to_string(i + 1) + ".inc\"\n");
  // d0 to d204 each include the next and d205 is empty, so the chain ends by itself. No file
  // repeats or is missing, which leaves the depth as the only reason for the message. The check
  // names no file, so the exact limit stays open.
  write_file(dir / "d205.inc", "");
  write_file(dir / "t8.s", "\t$include \"d0.inc\"\n");
  r = run_qkasm({"t8.s"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("(1):F0551609:Unreasonable include file nesting."), std::string::npos);

  write_file(dir / "t3.s", "\t$include \"missing.inc\"\n");
  r = run_qkasm({"t3.s"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "t3.s(1):F0550503:Cannot open file missing.inc.\n");

  // A file name needs quotes or parentheses; t5.s below uses both forms.
  write_file(dir / "t4.s", "\t$include x.inc\n");
  r = run_qkasm({"t4.s"}, dir.path());
  EXPECT_EQ(r.err, "t4.s(1):E0550249:Illegal syntax.\n");

  // Messages in an included file carry its name as written and its lines; the outer
  // numbering goes on.
  write_file(dir / "inc/e.inc", "\n\tY .set 5 / 0\n");
  // The same file is included twice, one after the other. That is no nesting, so it is read again
  // and its error is reported both times.
  write_file(dir / "t5.s", "\t$include \"inc/e.inc\"\n\tZ .set 09\n\t$include (inc/e.inc)\n");
  r = run_qkasm({"t5.s"}, dir.path());
  EXPECT_EQ(r.status, 1);
  std::string incPath = "inc/e.inc";
  EXPECT_EQ(r.err, incPath +
                       "(2):E0551208:Illegal operation(\"/\").\n"
                       "t5.s(2):E0551230:Invalid octal number.\n" +
                       incPath + "(2):E0551208:Illegal operation(\"/\").\n");

  // Search order: -I folders, then the current file's folder.
  write_file(dir / "inc/f.inc", "\t$include \"g.inc\"\n");
  write_file(dir / "inc/g.inc", "\tG .set 1\n");
  write_file(dir / "t6.s", "\t$include \"f.inc\"\n");
  r = run_qkasm({"-Iinc", "t6.s"}, dir.path());
  EXPECT_TRUE(assembled(r)) << r.err;
  // Found through an include folder and then through the folder of the file that names it.
  write_file(dir / "inc/h.inc", "\t$include \"i.inc\"\n");
  write_file(dir / "inc/i.inc", "\tI .set 09\n");
  write_file(dir / "t9.s", "\t$include \"h.inc\"\n");
  // The message says `inc/i.inc`: the leading `./` of the option is not carried into the name.
  r = run_qkasm({"-I./inc", "t9.s"}, dir.path());
  EXPECT_EQ(r.err, "inc/i.inc(1):E0551230:Invalid octal number.\n");
}

TEST(Pass1, DependencyLines) {
  ScratchFolder dir;
  ::mkdir((dir / "inc").c_str(), 0755);
  write_file(dir / "main.s", "\t$include \"inc/a.inc\"\n\t$binclude \"blob.bin\"\n");
  write_file(dir / "inc/a.inc", "\t.data\n\tX .set 1\n");
  write_file(dir / "blob.bin", "12345");
  RunResult r = run_qkasm({"-MM", "main.s"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  // One line for each file read, in the order met, with binary includes among them. The target is
  // main.obj although this run doesn't write it.
  EXPECT_EQ(read_file(dir / "main.dep"),
            "main.obj: main.s\nmain.obj: inc/a.inc\nmain.obj: blob.bin\n");
  EXPECT_FALSE(exists(dir / "main.obj"));
  r = run_qkasm({"-MM", "-MP", "main.s"}, dir.path());
  // `-MP` adds an empty rule after each included file, but none for main.s. With such a rule, make
  // doesn't stop when an included file has been deleted.
  EXPECT_EQ(read_file(dir / "main.dep"),
            "main.obj: main.s\nmain.obj: inc/a.inc\ninc/a.inc:\nmain.obj: blob.bin\nblob.bin:\n");

  write_file(dir / "bad.s", "\t$binclude \"none.bin\"\n");
  r = run_qkasm({"bad.s"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "bad.s(1):F0550503:Cannot open file none.bin.\n");
}

TEST(Pass1, SeveralInputsStartClean) {
  SKIP_WITHOUT_OBJECT_WRITER(); // the first input must be assembled completely
  ScratchFolder dir;
  write_file(dir / "a.s", "x:\n\t.org 0x10\n");
  write_file(dir / "c.s", "x:\n\t\x02\n");
  // A place scanned in the first file does not silence a message at the same place of the
  // second; the label of the first file is no redefinition in the second.
  RunResult r = run_qkasm({"a.s", "c.s"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "c.s(2):E0550201:Illegal character.\n");
  write_file(dir / "d.s", "x:\n");
  r = run_qkasm({"a.s", "d.s"}, dir.path());
  EXPECT_TRUE(assembled(r)) << r.err;
  EXPECT_TRUE(exists(dir / "d.obj"));
}

TEST(Pass1, InlineAssemblyBlocks) {
  // A name declared public inside a block must be defined by a label inside a block.
  check_pass1({"\t._line_top inline_asm\n\t.public g\ng:\n\t._line_end inline_asm\n", {}, 0, ""});
  // The block is closed before `f:`, so the label doesn't count. The error points at the `.public`
  // inside the block, not at the label.
  check_pass1({"\t._line_top inline_asm\n\t.public f\n\t._line_end inline_asm\nf:\n",
         {},
         1,
         "t.s(2):E0551219:Illegal label reference.\n"});
  // The refused directive opens no block: otherwise a second message about an open block at the
  // end of the file would follow. The same holds for the unknown word in the next case.
  check_pass1({"lab:\t._line_top inline_asm\n", {}, 1, "t.s(1):E0550245:._line_top is reserved word.\n"});
  check_pass1({"\t._line_top other\n", {}, 1, "t.s(1):E0550250:Illegal syntax inline_asm.\n"});
}

TEST(Pass1, CompilerStyleSource) {
  // A whole small module in the order a compiler writes it: a `#` line, file name, register mode,
  // named sections, `.public` before each label, an inline block inside a function and `.stack` at
  // the end. Nothing in it may cause a message.
  check_pass1({"#@ CC-QK Version : V1.00.00\n"
         "\t.file \"m.c\"\n"
         "\t$reg_mode 32\n"
         "\t.section .text, text\n"
         "\t.public _f\n"
         "\t.align 2\n"
         "_f:\n"
         "\t._line_top inline_asm\n"
         "\tnop\n"
         "\t._line_end inline_asm\n"
         "\tjmp [lp]\n"
         "\t.section .data, data\n"
         "\t.public _v\n"
         "_v:\n"
         "\t.dw 1\n"
         "\t.stack _f = 8\n",
         {"-MM"},
         0,
         ""});
}

} // namespace
