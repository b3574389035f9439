// Path texts (both separators on input, "/" on output) and output-file replacement.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Files.h"
#include "Paths.h"
#include "RunQkasm.h"
#include "platform/Signals.h"

namespace {

using namespace LibAsm;

TEST(Paths, Normalisation) {
  // A ".." removes the part before it: in a\.\b\..\..\c the first drops b and the second drops a,
  // which leaves c. At the root there is nothing to remove, so "/.." stays "/", while a relative
  // path keeps its leading ".." parts. A separator at the end survives, except after a lone "..".
  struct Case {
    const char *path;
    const char *normalised;
  } cases[] = {
      {"/work/src/prog.asm", "/work/src/prog.asm"},
      {"/a/../b", "/b"},
      {"a\\.\\b\\..\\..\\c", "c"},
      {"/foo/bar/", "/foo/bar/"},
      {"foo//bar", "foo/bar"},
      {"\\x\\y", "/x/y"},
      {"..\\..\\a", "../../a"},
      {"a/..", ""},
      {"/a/..", "/"},
      {"/..", "/"},
      {"a/b/../", "a/"},
      {"../", ".."},
      {"//server/share/../x", "/server/x"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(normalized_copy(c.path), c.normalised) << c.path;
}

// The base counts as a folder even when it looks like a file, so ".." on /work/x.obj gives /work.
// A name that starts at the root replaces the base.
TEST(Paths, Combination) {
  struct Case {
    const char *base;
    const char *name;
    const char *result;
  } cases[] = {
      {"/work", "prog.asm", "/work/prog.asm"},
      {"/work", "../x.asm", "/x.asm"},
      {"/work", "/x.asm", "/x.asm"},
      {"/work/", "sub\\x", "/work/sub/x"},
      {"", "a/./b", "a/b"},
      {"/work/x.obj", "..", "/work"},
      {"/work", "", "/work"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(combine_path(c.base, c.name), c.result) << c.name;
}

TEST(Paths, NamePartsAndComparison) {
  EXPECT_EQ(get_folder_name("/work/prog.asm"), "/work");
  EXPECT_EQ(get_folder_name("prog.asm"), "");
  EXPECT_EQ(get_folder_name("/"), "/");
  EXPECT_EQ(get_file_name("src\\a.s"), "a.s");
  EXPECT_EQ(get_file_name("src/"), "");
  EXPECT_EQ(get_extension("x.tar.gz"), "gz");
  EXPECT_EQ(get_extension(".profile"), "");
  EXPECT_EQ(get_extension("/dir.d/file"), "");
  std::string p = "prog.ASM";
  // The extension is compared without regard to case and its dot goes with it; when it does not
  // match, the text is left untouched.
  EXPECT_TRUE(remove_extension(p, "asm"));
  EXPECT_EQ(p, "prog");
  p = "prog.ASM";
  EXPECT_FALSE(remove_extension(p, "s"));
  EXPECT_EQ(p, "prog.ASM");
  EXPECT_TRUE(same_path("a/b", "a\\b"));
  EXPECT_FALSE(same_path("a/b/", "a/b"));
  EXPECT_FALSE(same_path("a/B", "a/b")); // file names are case-sensitive here
  EXPECT_TRUE(same_path("", ""));
  EXPECT_EQ(path_kind(""), -1);
  EXPECT_EQ(path_kind("/x"), 1);
  EXPECT_EQ(path_kind("x"), 0);
  EXPECT_EQ(escape_blanks("a b  c"), "a\\ b\\ \\ c");
}

// The same call gives a new name each time because each call leaves the name it returns taken;
// nothing else here creates these files.
TEST(Paths, UniqueFileCandidates) {
  qkasm_test::ScratchFolder dir;
  std::string target = dir / "x.obj";
  EXPECT_EQ(make_unique_file(target, 3), target);
  EXPECT_EQ(make_unique_file(target, 3), dir / "x.000.obj");
  EXPECT_EQ(make_unique_file(target, 3), dir / "x.001.obj");
  EXPECT_EQ(make_unique_file(dir / "nodir/x.obj", 3), "");
  EXPECT_EQ(make_unique_file(dir.path() + "/", 3), "");
}

TEST(Files, OutputReplacesTheTargetOnlyWhenClosedWithoutError) {
  qkasm_test::ScratchFolder dir;
  set_start_folder(dir.path());
  qkasm_test::write_file(dir / "out.bin", "old");
  {
    OutputFile out;
    out.setName("out.bin");
    ASSERT_TRUE(out.open(true));
    std::fputs("new", out.stream());
    // Until close() the new text is kept apart from the target, so a reader still finds the old
    // content.
    EXPECT_EQ(qkasm_test::read_file(dir / "out.bin"), "old");
    EXPECT_TRUE(out.close());
  }
  EXPECT_EQ(qkasm_test::read_file(dir / "out.bin"), "new");
  {
    OutputFile out;
    out.setName("out.bin");
    ASSERT_TRUE(out.open(true));
    std::fputs("partial", out.stream());
    EXPECT_TRUE(out.remove());
  }
  EXPECT_EQ(qkasm_test::read_file(dir / "out.bin"), "new");
  EXPECT_FALSE(qkasm_test::exists(dir / "out.000.bin"));
  {
    OutputFile abandoned;
    abandoned.setName("fresh.bin");
    ASSERT_TRUE(abandoned.open(true));
  } // destroyed while open: the work file goes away
  EXPECT_FALSE(qkasm_test::exists(dir / "fresh.bin"));
  EXPECT_FALSE(qkasm_test::exists(dir / "fresh.000.bin"));
}

TEST(Files, AnInterruptRemovesTheWorkFileOfAnOpenOutput) {
  qkasm_test::ScratchFolder dir;
  set_start_folder(dir.path());
  // The handler ends its process, so the signal is raised in a child and the test run survives. A
  // failed assertion in the child would not reach the parent, so the exit status carries the
  // result: 1 for no work file, 2 for a signal that did not end the process.
  pid_t pid = ::fork();
  if (pid == 0) {
    platform::installExitHandlers({SIGINT}, 255);
    OutputFile out;
    out.setName("x.obj");
    // The work file must be seen to exist first, or its absence afterwards would prove nothing.
    if (!out.open(true) || !qkasm_test::exists(dir / "x.000.obj"))
      _exit(1);
    ::raise(SIGINT);
    _exit(2);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 255);
  EXPECT_FALSE(qkasm_test::exists(dir / "x.000.obj"));
  EXPECT_FALSE(qkasm_test::exists(dir / "x.obj"));
}

TEST(Files, InputReadsWholeFilesAndTheUtf8Mark) {
  qkasm_test::ScratchFolder dir;
  set_start_folder(dir.path());
  // A hex escape takes in every hex digit that follows. The "t" ends the last one here; a text
  // starting with a to f would need a split literal.
  qkasm_test::write_file(dir / "bom.txt", "\xEF\xBB\xBFtext");
  InputFile in;
  in.setName("bom.txt");
  ASSERT_TRUE(in.open(true));
  EXPECT_TRUE(in.hasUtf8Bom());
  std::string content;
  ASSERT_TRUE(in.readAll(content, true));
  EXPECT_EQ(content, "text");
  // The second read starts at the beginning of the file again, and now keeps the three bytes of
  // the mark.
  ASSERT_TRUE(in.readAll(content, false));
  EXPECT_EQ(content, "\xEF\xBB\xBFtext");
  EXPECT_TRUE(in.close());
  InputFile folder;
  // On Linux, fopen() can open a folder for reading, so a successful open alone does not show that
  // the name is a file.
  folder.setName(".");
  EXPECT_FALSE(folder.open(true));
}

} // namespace
