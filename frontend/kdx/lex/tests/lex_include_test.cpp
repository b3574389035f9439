// The include stack and include lookup through qkfront: search order of quoted and angle
// names, --sys_include, #include_next, pre-includes, guards, -M, -H and the file-name file.
#include <gtest/gtest.h>

#include "bitcodeconv/tests/conv_support.h"
#include "fe_run.h"

namespace {

std::string fixture_dir() {
  return std::string(QK_SOURCE_DIR) + "/frontend/kdx/lex/tests/fixtures/include_tree";
}

void copy_tree(const a_scratch_folder &dir) {
  std::system(("cp -r '" + fixture_dir() + "'/. '" + dir.path() + "'").c_str());
}

TEST(IncludeLookup, QuotedFromIncluderThenListAngleFromSystemPartOnly) {
  a_scratch_folder dir;
  copy_tree(dir);
  a_front_end_run run = run_front_end(
      dir, "-m --cpu=qk500 -P -Iuser --sys_include=sys --sys_include=sys2 main_dir/main.c");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // "which.h" is found beside the includer first; <which.h> skips the includer's folder;
  // include_next continues after the folder that held next.h.
  EXPECT_EQ(run.out, "main_dir_which\nuser_which\nsys_only\nfirst_next\nsecond_next\nend\n");
}

TEST(IncludeLookup, LineCommandsAtEveryFileBoundary) {
  a_scratch_folder dir;
  write_file_text(dir.file("a.h"), "in_a\n");
  write_file_text(dir.file("t.c"), "one\n#include \"a.h\"\nthree\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 -E t.c");
  EXPECT_EQ(run.out, "#line 1 \"t.c\"\none\n#line 1 \"a.h\"\nin_a\n#line 3 \"t.c\"\nthree\n");
}

TEST(IncludeLookup, ErrorAfterAnEmptyHeaderIsReportedAtTheIncludersLine) {
  a_scratch_folder dir;
  write_file_text(dir.file("empty.h"), "");
  write_file_text(dir.file("t.c"), "#include \"empty.h\"\nint f(undeclared_t x);\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 t.c");
  EXPECT_EQ(run.exit_code, 2) << run.err;
  EXPECT_NE(run.err.find("t.c(2):E0520020:Identifier \"undeclared_t\" is undefined"),
            std::string::npos)
      << run.err;
}

// mid.h ends with the end of inner.h: outer.h resumes on the line after both, and its
// later lines (and those after its next include) are still found for their messages.
TEST(IncludeStack, FilesEndingTogetherLeaveTheIncluderItsLines) {
  a_scratch_folder dir;
  write_file_text(dir.file("inner.h"), "int in_inner;\n");
  write_file_text(dir.file("mid.h"), "#include \"inner.h\"\n");
  write_file_text(dir.file("last.h"), "int in_last;\n");
  write_file_text(dir.file("outer.h"), "#include \"mid.h\"\nint f(void) { int a; return 0; }\n"
                                       "#include \"last.h\"\nint g(void) { int b; return 0; }\n");
  write_file_text(dir.file("t.c"), "#include \"outer.h\"\nint h(void) { int c; return 0; }\n");
  a_front_end_run run = run_front_end(dir, "-n -m --cpu=qk500 t.c");
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_EQ(run.err, "outer.h(2):W0520177:Variable \"a\" was declared but never referenced\n"
                     "outer.h(4):W0520177:Variable \"b\" was declared but never referenced\n"
                     "t.c(2):W0520177:Variable \"c\" was declared but never referenced\n");
}

// A #line name and number stay in force across an include: the includer goes on at the
// line after the directive's count, under its name, for messages (and a #line without a name
// keeps the name of an earlier one).
TEST(IncludeStack, LineDirectiveNameAndNumberGoOnAfterAnInclude) {
  a_scratch_folder dir;
  write_file_text(dir.file("h.h"), "extern int in_h;\nint h_line = __LINE__;\n");
  write_file_text(dir.file("t.c"), "#line 10 \"x.c\"\n#line 50\nint a = y1;\n#include \"h.h\"\n"
                                   "int b = y2;\n#line 70 \"z.c\"\n#include \"h.h\"\nint c = y3;\n");
  write_file_text(dir.file("u.c"), "#line 100\n#include \"h.h\"\nint d = y4;\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 --no_code_gen t.c");
  EXPECT_EQ(run.err, "x.c(50):E0520020:Identifier \"y1\" is undefined\n"
                     "x.c(52):E0520020:Identifier \"y2\" is undefined\n"
                     "h.h(2):E0520148:Variable \"h_line\" has already been initialized\n"
                     "z.c(71):E0520020:Identifier \"y3\" is undefined\n");
  run = run_front_end(dir, "-m --cpu=qk500 --no_code_gen u.c");
  EXPECT_EQ(run.err, "u.c(101):E0520020:Identifier \"y4\" is undefined\n");
}

TEST(IncludeStack, LineAndFileMacrosAfterAnIncludeFollowTheLineDirective) {
  a_scratch_folder dir;
  write_file_text(dir.file("h.h"), "in_h __LINE__ __FILE__\n");
  write_file_text(dir.file("t.c"), "#line 100\n#include \"h.h\"\n__LINE__ __FILE__\n"
                                   "#line 200 \"x.c\"\n#include \"h.h\"\n__LINE__ __FILE__\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 -P t.c");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "in_h 1 \"h.h\"\n101 \"t.c\"\nin_h 1 \"h.h\"\n201 \"x.c\"\n");
}

// The debug information places the header's variable in the header and the function after
// the include at the line and name the #line gave.
TEST(IncludeStack, DebugInformationAfterAnIncludeFollowsTheLineDirective) {
  a_scratch_folder dir;
  write_file_text(dir.file("h.h"), "int g;\n");
  a_conversion conversion = convert_snippet(
      dir, "#line 100 \"x.c\"\n#include \"h.h\"\nint f(void)\n{\n  return g;\n}\n", "--debug t.db1");
  ASSERT_EQ(conversion.run.exit_code, 0) << conversion.run.err;
  const std::string &ir = conversion.ir;
  // The whole line of the record that starts with `record`.
  auto line_of = [&ir](const std::string &record) {
    size_t at = ir.find(record);
    return at == std::string::npos ? std::string() : ir.substr(at, ir.find('\n', at + 1) - at);
  };
  // The file name of the record's "file: !N".
  auto file_of = [&](const std::string &record) {
    std::string line = line_of(record);
    size_t ref = line.find("file: !");
    if (ref == std::string::npos)
      return std::string();
    std::string id = line.substr(ref + 6, line.find_first_of(",)", ref) - ref - 6);
    std::string file = line_of("\n" + id + " = !DIFile(filename: \"");
    size_t name = file.find('"');
    return name == std::string::npos ? file : file.substr(name + 1, file.find('"', name + 1) - name - 1);
  };
  EXPECT_EQ(file_of("DIGlobalVariable(name: \"g\""), "h.h") << ir;
  EXPECT_NE(line_of("DIGlobalVariable(name: \"g\"").find(" line: 1,"), std::string::npos) << ir;
  EXPECT_EQ(file_of("DISubprogram(name: \"f\""), "x.c") << ir;
  EXPECT_NE(line_of("DISubprogram(name: \"f\"").find(" line: 101,"), std::string::npos) << ir;
}

TEST(IncludeLookup, MissingIncludeWhilePreprocessingIsErrorFiveAndGoesOn) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "#include \"nope.h\"\nafter\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 -P t.c");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("t.c(1):E0520005"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "after\n");
}

TEST(IncludeLookup, AngleNameWithoutAnySearchFolderIsCatastrophic) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "#include <x.h>\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 -E t.c");
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_NE(run.err.find("F0520182"), std::string::npos) << run.err;
}

TEST(IncludeLookup, IncludeSuffixesAreTriedInOrderForNamesWithoutOne) {
  a_scratch_folder dir;
  write_file_text(dir.file("a.hpp"), "from_hpp\n");
  write_file_text(dir.file("t.c"), "#include \"a\"\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 -P \"--incl_suffixes=h: hpp :h\" t.c");
  EXPECT_EQ(run.out, "from_hpp\n") << run.err;
}

TEST(IncludeStack, GuardedHeaderIsNotReadAgainUntilItsGuardIsUndefined) {
  a_scratch_folder dir;
  write_file_text(dir.file("g.h"), "#ifndef G\n#define G\nbody\n#endif\n");
  write_file_text(dir.file("t.c"),
                  "#include \"g.h\"\n#include \"g.h\"\n#undef G\n#include \"g.h\"\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 -P -H t.c");
  EXPECT_EQ(run.out, "body\nbody\n");
  // The trace names the skipped inclusion too.
  EXPECT_EQ(run.err, "g.h\ng.h\ng.h\n");
}

TEST(IncludeStack, GuardIsTestedAtEachInclusionOfTheSameFile) {
  a_scratch_folder dir;
  write_file_text(dir.file("g.h"), "#ifndef G\n#define G\nbody\n#endif\n");
  // A token before the guard: the file is read each time.
  write_file_text(dir.file("u.h"), "lead\n#ifndef U\n#define U\nunguarded\n#endif\n");
  write_file_text(dir.file("p.h"), "#if !defined(P)\n#define P\npos\n#endif\n");
  write_file_text(dir.file("t.c"),
                  "#include \"g.h\"\n#include \"g.h\"\n#undef G\n"
                  "#include \"g.h\"\n#include \"g.h\"\n"
                  "#include \"u.h\"\n#include \"u.h\"\n"
                  "#include \"p.h\"\n#undef P\n#include \"p.h\"\n#include \"p.h\"\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 -P -H t.c");
  EXPECT_EQ(run.exit_code, 0);
  // Read again after #undef, skipped again once the second reading defined the guard.
  EXPECT_EQ(run.out, "body\nbody\nlead\nunguarded\nlead\npos\npos\n");
  EXPECT_EQ(run.err, "g.h\ng.h\ng.h\ng.h\nu.h\nu.h\np.h\np.h\np.h\n");
}

TEST(IncludeStack, PragmaOnceAndRecursionLimit) {
  a_scratch_folder dir;
  write_file_text(dir.file("o.h"), "#pragma once\nonce\n");
  write_file_text(dir.file("t.c"), "#include \"o.h\"\n#include \"o.h\"\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 -P t.c");
  EXPECT_EQ(run.out, "once\n");
  write_file_text(dir.file("self.h"), "#include \"self.h\"\n");
  write_file_text(dir.file("r.c"), "#include \"self.h\"\n");
  run = run_front_end(dir, "-m --cpu=qk500 -E r.c");
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_NE(run.err.find("F0520003"), std::string::npos) << run.err;
}

// A file may be open ten times over, whatever the spelling that reaches it; the count goes
// down as its inclusions end.
TEST(IncludeStack, RecursionLimitCountsEverySpellingOfTheFile) {
  a_scratch_folder dir;
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0700), 0);
  auto self_including = [&](int levels) {
    std::string text = "x\n";
    for (int i = 1; i <= levels; ++i) {
      std::string d = "D" + std::to_string(i);
      text += (i == 1 ? "#if !defined(" : "#elif !defined(") + d + ")\n#define " + d + "\n" +
              (i % 2 ? "#include \"./self.h\"\n" : "#include \"sub/../self.h\"\n");
    }
    write_file_text(dir.file("self.h"), text + "#endif\n");
  };
  write_file_text(dir.file("r.c"), "#include \"self.h\"\n#include \"self.h\"\nend\n");
  self_including(9);
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 -P r.c");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::string eleven;
  for (int i = 0; i < 11; ++i)
    eleven += "x\n";
  EXPECT_EQ(run.out, eleven + "end\n");
  self_including(10);
  run = run_front_end(dir, "-m --cpu=qk500 -P r.c");
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_EQ(run.err, "./sub/.././sub/.././sub/.././sub/.././self.h(31):F0520003:#include file "
                     "\"./sub/.././sub/.././sub/.././sub/.././sub/../self.h\" includes itself\n");
}

// Each header includes the next, 3,000 deep: every level is read once and closed in order.
TEST(IncludeStack, ThousandsOfNestedGuardedHeadersAreAllRead) {
  a_scratch_folder dir;
  const int depth = 3000;
  for (int i = 0; i < depth; ++i) {
    std::string n = std::to_string(i);
    write_file_text(dir.file("n" + n + ".h"),
                    "#ifndef N" + n + "\n#define N" + n + "\n" +
                        (i + 1 < depth ? "#include \"n" + std::to_string(i + 1) + ".h\"\n" : "") +
                        "v" + n + "\n#endif\n");
  }
  write_file_text(dir.file("t.c"), "#include \"n0.h\"\n#include \"n0.h\"\nend\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 -P t.c");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::string expected;
  for (int i = depth - 1; i >= 0; --i)
    expected += "v" + std::to_string(i) + "\n";
  EXPECT_EQ(run.out, expected + "end\n");
}

TEST(IncludeStack, DeepNestingClosesAndReopensIncluders) {
  a_scratch_folder dir;
  for (int i = 0; i < 12; ++i) {
    std::string body = "before" + std::to_string(i) + "\n";
    if (i < 11)
      body += "#include \"f" + std::to_string(i + 1) + ".h\"\n";
    body += "after" + std::to_string(i) + "\n";
    write_file_text(dir.file("f" + std::to_string(i) + ".h"), body);
  }
  write_file_text(dir.file("t.c"), "#include \"f0.h\"\nlast\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 -P t.c");
  std::string expected;
  for (int i = 0; i < 12; ++i)
    expected += "before" + std::to_string(i) + "\n";
  expected += "after11\n";
  for (int i = 10; i >= 0; --i)
    expected += "after" + std::to_string(i) + "\n";
  expected += "last\n";
  EXPECT_EQ(run.out, expected) << run.err;
}

// An empty header right after another include leaves no lines of its own: the lines of
// the includer after it still map to the includer, so the unreferenced static there is
// found at the end (without a remark from an included file) and the unit compiles.
TEST(IncludeStack, EmptyHeaderAfterAnIncludeKeepsTheIncludersLaterLines) {
  a_scratch_folder dir;
  write_file_text(dir.file("x.h"), "int x1;\n");
  write_file_text(dir.file("e.h"), "");
  write_file_text(dir.file("y.h"), "int y1;\n");
  write_file_text(dir.file("a.h"), "#include \"x.h\"\n#include \"e.h\"\nstatic int s1;\n#include \"y.h\"\n");
  write_file_text(dir.file("t.c"), "#include \"a.h\"\nint main(void) { return 0; }\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 t.c");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  run = run_front_end(dir, "-m --cpu=qk500 --remarks t.c");
  EXPECT_EQ(run.err, "a.h(3):M0520177:Variable \"s1\" was declared but never referenced\n");
}

TEST(IncludeStack, PreincludeComesBeforeThePrimaryFirstLine) {
  a_scratch_folder dir;
  write_file_text(dir.file("pre.h"), "#define FROM_PRE 7\npre\n");
  write_file_text(dir.file("t.c"), "FROM_PRE\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 -E --preinclude=pre.h t.c");
  EXPECT_EQ(run.out, "#line 1 \"t.c\"\n#line 1 \"pre.h\"\n\npre\n#line 1 \"t.c\"\n7\n");
}

TEST(DependencyOutput, TargetLinePerFileAndPhonyTargets) {
  a_scratch_folder dir;
  copy_tree(dir);
  a_front_end_run run =
      run_front_end(dir, "-m --cpu=qk500 -M -Iuser --sys_include=sys main_dir/main.c");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "main.o: main_dir/main.c\nmain.o: main_dir/which.h\nmain.o: user/which.h\n"
                     "main.o: sys/only_sys.h\nmain.o: user/next.h\nmain.o: sys/next.h\n");
}

TEST(FileNameFile, OneNumberPerFileAndTheCounts) {
  a_scratch_folder dir;
  write_file_text(dir.file("a.h"), "a\n");
  write_file_text(dir.file("t.c"), "#include \"a.h\"\n#include \"./a.h\"\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 -E --filename=t.fnm t.c");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::string root = dir.path().substr(1);
  EXPECT_EQ(read_file_text(dir.file("t.fnm")),
            "1=\\\\" + root + "/t.c\n2=\\\\" + root + "/a.h\nST=1\nSY=1\n");
}

// Names of one file spelled apart share its number; names that differ, even only in case,
// get their own.
TEST(FileNameFile, LineDirectiveNamesOfOneFileShareANumber) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "#line 1 \"d/x.c\"\n#line 1 \"d/./x.c\"\n"
                                   "#line 1 \"e/../d/x.c\"\n#line 1 \"d/y.c\"\n"
                                   "#line 1 \"D/x.c\"\n#line 1 \"d\\\\x.c\"\nint x;\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 -E --filename=t.fnm t.c");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::string root = "\\\\" + dir.path().substr(1);
  EXPECT_EQ(read_file_text(dir.file("t.fnm")), "1=" + root + "/t.c\n2=" + root + "/d/x.c\n3=" +
                                                   root + "/d/y.c\n4=" + root +
                                                   "/D/x.c\nST=1\nSY=1\n");
}

// Thousands of #line directives naming one base name in as many folders: each name is
// looked up by its key, so the unit stays linear (it was cubic: 4,000 lines took minutes).
TEST(FileNameFile, ManyLineDirectiveFoldersStayLinear) {
  a_scratch_folder dir;
  const int folders = 6000;
  std::string text;
  for (int i = 0; i < folders; i++)
    text += "#line 1 \"d" + std::to_string(i) + "/x.c\"\n";
  write_file_text(dir.file("t.c"), text + "int x;\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 -E --filename=t.fnm t.c");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::string list = read_file_text(dir.file("t.fnm"));
  std::string root = "\\\\" + dir.path().substr(1);
  EXPECT_NE(list.find("\n6001=" + root + "/d5999/x.c\nST=1"), std::string::npos)
      << list.substr(list.size() > 200 ? list.size() - 200 : 0);
}

} // namespace
