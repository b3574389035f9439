// End-to-end: output names, listing and dependency files, and what a failed run leaves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "RunQkasm.h"

using namespace qkasm_test;

namespace {

// The endings .ASM, .Fsy and .s are dropped whatever their case, and only the last one goes:
// z.asm.s gives z.asm.obj. An unlisted ending (a.src), no ending (plain) or a name that is nothing
// but an ending (.asm) is kept whole, with .obj added. The object names all differ, so one left by
// an earlier case cannot satisfy a later one.
TEST(RunSequence, ObjectNamesFollowTheSourceName) {
  SKIP_WITHOUT_OBJECT_WRITER();
  ScratchFolder dir;
  struct Case {
    std::string source, object;
  } cases[] = {
      {"x.ASM", "x.obj"},     {"y.Fsy", "y.obj"},   {"z.asm.s", "z.asm.obj"},
      {"plain", "plain.obj"}, {".asm", ".asm.obj"}, {"a.src", "a.src.obj"},
  };
  for (const Case &c : cases) {
    write_file(dir / c.source, " .ds 2\n");
    RunResult r = run_qkasm({c.source}, dir.path());
    EXPECT_EQ(r.status, 0) << c.source << r.err;
    EXPECT_TRUE(exists(dir / c.object)) << c.source;
  }
}

TEST(RunSequence, ObjectAndListingFolders) {
  SKIP_WITHOUT_OBJECT_WRITER();
  ScratchFolder dir;
  ::mkdir((dir / "obj").c_str(), 0755);
  ::mkdir((dir / "lst").c_str(), 0755);
  write_file(dir / "a.s", " .ds 2\n");
  write_file(dir / "b.s", " .ds 2\n");
  // The folder names are relative and resolve in the scratch folder, because run_qkasm changes
  // into it before it starts the program.
  RunResult r = run_qkasm({"-Xobj_path=obj", "-Xprn_path=lst", "a.s", "b.s"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char *f : {"obj/a.obj", "obj/b.obj", "lst/a.prn", "lst/b.prn"})
    EXPECT_TRUE(exists(dir / f)) << f;
  EXPECT_FALSE(exists(dir / "a.obj"));

  // A single input may name existing files instead of folders.
  write_file(dir / "named.obj", "old");
  // The old contents match neither header checked below, so a file left untouched fails the test.
  write_file(dir / "named.prn", "old");
  r = run_qkasm({"-Xobj_path=named.obj", "-Xprn_path=named.prn", "a.s"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  // The literal is split because a hex escape takes as many hex digits as follow, and the E of ELF
  // would be one of them.
  EXPECT_EQ(read_file(dir / "named.obj").substr(0, 4), "\x7F" "ELF");
  EXPECT_EQ(read_file(dir / "named.prn").substr(0, 22), "QK500 Family Assembler");
}

TEST(RunSequence, ReplacingAnOutputLeavesNoWorkFile) {
  SKIP_WITHOUT_OBJECT_WRITER();
  ScratchFolder dir;
  write_file(dir / "x.s", " .ds 2\n");
  write_file(dir / "x.obj", "previous object");
  RunResult r = run_qkasm({"x.s"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(dir / "x.obj").substr(0, 4), "\x7F" "ELF");
  EXPECT_FALSE(exists(dir / "x.000.obj"));
}

TEST(RunSequence, DependencyOnlyKeepsJustTheDependencyFile) {
  ScratchFolder dir;
  write_file(dir / "x.s", " .ds 2\n");
  RunResult r = run_qkasm({"-MM", "x.s"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  // The rule names the object that a full run would have written, although this run creates none.
  EXPECT_EQ(read_file(dir / "x.dep"), "x.obj: x.s\n");
  EXPECT_FALSE(exists(dir / "x.obj"));

  ::mkdir((dir / "deps").c_str(), 0755);
  // Several -MT targets share one rule, separated by blanks. A blank inside a target is escaped
  // with a backslash, so "a b" and "c" become two targets and not three.
  r = run_qkasm({"-MM", "-MF=deps/out.d", "-MT=a b", "-MT=c", "x.s"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(dir / "deps/out.d"), "a\\ b c: x.s\n");
}

TEST(RunSequence, InputsAndObjectsNamedInOddPlaces) {
  SKIP_WITHOUT_OBJECT_WRITER();
  ScratchFolder dir;
  write_file(dir / "x.s", " .ds 2\n");
  write_file(dir / "y.s", " .ds 2\n");
  // Everything behind -o is the name, the equals sign included.
  RunResult r = run_qkasm({"-o=a.obj", "x.s"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(exists(dir / "=a.obj"));

  // The source is named only inside the comma-separated option value; no input stands on the
  // command line itself.
  r = run_qkasm({"-Xasm_option=-V,y.s,-db2=no,such.db2"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(exists(dir / "y.obj"));
}

TEST(RunSequence, AListingThatCannotBeCreatedRemovesTheObject) {
  ScratchFolder dir;
  write_file(dir / "x.s", " .ds 2\n");
  ::mkdir((dir / "lst").c_str(), 0755);
  ::mkdir((dir / "lst/x.prn").c_str(), 0755);
  // A folder already has the listing's name, so the listing cannot be opened as a file.
  RunResult r = run_qkasm({"-Xprn_path=lst", "x.s"}, dir.path());
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.err, "E0550639:Failed to open an output file \"" + dir.path() + "/lst/x.prn\".\n");
  EXPECT_FALSE(exists(dir / "x.obj"));
  EXPECT_FALSE(exists(dir / "x.000.obj"));
}

TEST(RunSequence, AnInternalErrorEndsTheProcess) {
  ScratchFolder dir;
  // A UTF-8 subcommand file whose token has no Shift-JIS form on a code page 932 system.
  write_file(dir / "f.cmd", "\xEF\xBB\xBF\xF0\x9F\x98\x80.s\r\n");
  RunResult r =
      run_qkasm({"-Xmsg_lang=english", "-Xerror_file=e.txt", "@f.cmd"}, dir.path(), "932");
  EXPECT_EQ(r.status, 255);
  // The text cannot be kept for the listing either (reported, not failing).
  EXPECT_EQ(r.err, "E0550631:Syntax error in command file \"" + dir.path() +
                       "/f.cmd\".\nC0550901:Internal error(C).\n");
  EXPECT_FALSE(exists(dir / "e.txt"));
}

// Memory that runs out outside an assembly (here a subcommand file larger than the address
// space the run may use) ends the process with its own line and status 250.
TEST(RunSequence, MemoryExhaustedOutsideAnAssemblyEndsWithStatus250) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit";
#endif
#endif
  ScratchFolder dir;
  // The file is sparse: it has a length of 1 GiB but takes almost no disk space.
  ASSERT_EQ(shell_output("truncate -s 1G '" + dir / "big.cmd" + "'"), "");
  write_file(dir / "n.s", " .ds 2\n");
  auto limited = [&](const std::string &argument) {
    // The limit counts KiB, about 195 MiB, and holds only in the subshell. The semicolon before
    // echo lets the exit status be printed after a failure too.
    return shell_output("(cd '" + dir.path() + "' && ulimit -v 200000 && " + bin_dir() +
                        "/qkasm " + argument + "; echo \" rc=$?\")");
  };
  ASSERT_EQ(limited("n.s"), " rc=0\n"); // the limit leaves room for an assembly
  EXPECT_EQ(limited("@big.cmd"), "C0550996:Out of memory. rc=250\n");
}

TEST(RunSequence, AFailedInputStopsTheRunAndLeavesNothing) {
  ScratchFolder dir;
  write_file(dir / "x.s", " .ds 2\n");
  // The missing file comes first, so x.s, which would assemble, must not be reached.
  RunResult r = run_qkasm({"missing.s", "x.s"}, dir.path());
  EXPECT_EQ(r.status, 255);
  EXPECT_FALSE(exists(dir / "x.obj"));
  EXPECT_FALSE(exists(dir / "missing.obj"));

  // An object that cannot be created: the input is closed, nothing else is written.
  ::mkdir((dir / "obj").c_str(), 0755);
  ::mkdir((dir / "obj/x.obj").c_str(), 0755);
  // A listing is asked for as well, so that its absence below shows the run stopped at the object.
  r = run_qkasm({"-Xobj_path=obj", "-Xprn_path=.", "x.s"}, dir.path());
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.err, "E0550639:Failed to open an output file \"" + dir.path() + "/obj/x.obj\".\n");
  EXPECT_FALSE(exists(dir / "x.prn"));
}

} // namespace
