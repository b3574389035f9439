#include "StandInRunner.h"

#include "platform/FolderListing.h"

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Output of a shell command (for the independent ELF reader).
std::string capture(const std::string &command) {
  std::string out;
  if (FILE *p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
      out.append(buf, n);
    pclose(p);
  }
  return out;
}

} // namespace

TEST(Qkback, AcceptsDriverWordsAndWritesAssemblyAndDb2) {
  ScratchFolder dir;
  // Not bitcode (what the driver's test programs write): the fixed module.
  writeFile(dir / "a.bc", "output of qkfront\n");
  writeFile(dir / "a.db2", ""); // the driver reserves the name first
  auto run = runProgram(
      "qkback", {"-simplifycfg-select-invalidates-add-condition", "-selectconversion-disable",
                 "-double-size=8", "-qk500-comment-info=" + (dir / "comment"),
                 "-insert-sync-mode=list", "--enable-debug-info", "-diag-error=1,2", "-map=x=y",
                 "-db2=" + (dir / "a.db2"), "-o", dir / "a.asm", dir / "a.bc"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(readFile(dir / "a.asm"), "; QK500 assembly written by the qkback stand-in from " +
                                         (dir / "a.bc") +
                                         "\n"
                                         "; no code is generated for function bodies\n"
                                         "\t.cseg\ttext\n"
                                         "_qkback_stub:\n"
                                         "\tjmp\t[lp]\n");

  std::string db2 = dir / "a.db2";
  std::string bytes = readFile(db2);
  ASSERT_GE(bytes.size(), 20u);
  EXPECT_EQ(bytes[18], 36); // e_machine, little-endian
  EXPECT_EQ(bytes[19], 0);
  std::string header = capture("llvm-readelf-14 -h '" + db2 + "' 2>&1");
  EXPECT_NE(header.find("ELF32"), std::string::npos) << header;
  EXPECT_NE(header.find("little endian"), std::string::npos) << header;
  EXPECT_NE(header.find("REL (Relocatable file)"), std::string::npos) << header;
  EXPECT_NE(header.find("Flags:                             0x40"), std::string::npos) << header;
  EXPECT_NE(header.find("Number of section headers:         2"), std::string::npos) << header;
  EXPECT_NE(header.find("Section header string table index: 1"), std::string::npos) << header;
  std::string sections = capture("llvm-readelf-14 -S '" + db2 + "' 2>&1");
  EXPECT_NE(sections.find(".shstrtab         STRTAB"), std::string::npos) << sections;
  EXPECT_EQ(sections.find("warning"), std::string::npos) << sections;
  // No temporary files are left next to the outputs.
  EXPECT_EQ(platform::listFolder(dir.path(), "*.tmp*").size(), 0u);
}

TEST(Qkback, FileOptionsTakeEitherForm) {
  ScratchFolder dir;
  writeFile(dir / "a.bc", "x");
  auto run = runProgram("qkback", {"-o=" + (dir / "a.asm"), dir / "a.bc"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(readFile(dir / "a.asm").find("jmp\t[lp]"), std::string::npos);
  EXPECT_EQ(platform::listFolder(dir.path(), "*").size(), 2u); // no db2 without -db2

  run = runProgram("qkback", {"-db2", dir / "b.db2", "-o", dir / "b.asm", dir / "a.bc"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(readFile(dir / "b.db2").substr(0, 4), "\x7F"
                                                  "ELF");
}

TEST(Qkback, UnreadableInputIsRefused) {
  if (geteuid() == 0)
    GTEST_SKIP() << "file permissions do not stop root";
  ScratchFolder dir;
  writeFile(dir / "a.bc", "x");
  chmod((dir / "a.bc").c_str(), 0);
  auto run = runProgram("qkback", {"-o", dir / "a.asm", dir / "a.bc"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "qkback: error: cannot read file '" + (dir / "a.bc") + "'\n");
}

TEST(Qkback, BadCommandLinesFailWithMessageAndWriteNothing) {
  ScratchFolder dir;
  writeFile(dir / "a.bc", "x");
  const std::string out = dir / "out.asm";
  struct Case {
    const char *what;
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {"no input", {"-o", out}, "no input file"},
      {"missing input",
       {"-o", out, dir / "none.bc"},
       "cannot find file '" + (dir / "none.bc") + "'"},
      {"input is a folder", {"-o", out, dir.path()}, "'" + dir.path() + "' is not a file"},
      {"two inputs", {"-o", out, dir / "a.bc", dir / "a.bc"}, "too many input files"},
      {"no output", {dir / "a.bc"}, "no output file (-o FILE)"},
      {"-o without file", {dir / "a.bc", "-o"}, "option '-o' requires a file name"},
      {"empty db2", {"-db2=", "-o", out, dir / "a.bc"}, "option '-db2' requires a file name"},
      {"db2 without file", {"-o", out, dir / "a.bc", "-db2"}, "option '-db2' requires a file name"},
      {"empty option name", {"-=3", "-o", out, dir / "a.bc"}, "unknown argument form '-=3'"},
      {"odd option name", {"-a b", "-o", out, dir / "a.bc"}, "unknown argument form '-a b'"},
      {"standard input", {"-o", out, "-"}, "reading from standard input is not supported"},
      {"output folder missing", {"-o", dir / "no/out.asm", dir / "a.bc"}, "cannot write file"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    auto run = runProgram("qkback", c.args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err.rfind("qkback: error: " + c.message, 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(platform::listFolder(dir.path(), "*").size(), 1u); // a.bc only
  }
}
