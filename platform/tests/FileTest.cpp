/*
 * Exercises the file helpers on a real file system, with a fresh TestFolder for each case that
 * needs one: exclusive creation of files and folders, path tests, wildcard listing, and output
 * that appears only on commit. Entries are made by the helpers, by touch() or by plain system
 * calls, and then checked through contents, modes and listings. Where a failure's cause matters,
 * errno is checked right after the failed call, before another call can change it.
 */
#include "TestFolder.h"

#include "platform/AtomicOutputFile.h"
#include "platform/FileTests.h"
#include "platform/FolderListing.h"
#include "platform/UniqueFile.h"
#include "platform/Utf8.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

using namespace platform;

namespace {

// A file that cannot be opened reads as an empty string, so an empty result does not show that the
// file exists.
std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces existing contents. The temporary stream closes at the end of the statement, so the
// bytes are in the file when this returns.
void touch(const std::string &path, const std::string &content = "") {
  std::ofstream(path, std::ios::binary) << content;
}

// The slash marks folders, so comparing one list checks names, order and the folder flag together.
std::vector<std::string> names(const std::vector<FolderEntry> &entries) {
  std::vector<std::string> out;
  for (const auto &e : entries)
    out.push_back(e.name + (e.isFolder ? "/" : ""));
  return out;
}

} // namespace

TEST(UniqueFile, CreatesPrivateFileOnceAndWritesThroughDescriptor) {
  TestFolder dir;
  std::string path = dir / "a.c";
  FileDescriptor fd = createNewFile(path);
  ASSERT_TRUE(fd) << strerror(errno);
  EXPECT_TRUE(writeAll(fd.get(), "int x;\n"));
  // The text is seven bytes long, so the eighth stays zero and ends the string. Reading back
  // requires a descriptor opened for both reading and writing.
  char back[8] = {};
  EXPECT_EQ(pread(fd.get(), back, 7, 0), 7); // temporary files are read back
  EXPECT_STREQ(back, "int x;\n");
  fd.reset();
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(readFile(path), "int x;\n");

  FileDescriptor again = createNewFile(path);
  EXPECT_FALSE(again);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(readFile(path), "int x;\n"); // untouched
}

TEST(UniqueFile, NeverFollowsPlantedSymlink) {
  TestFolder dir;
  std::string victim = dir / "victim";
  touch(victim, "precious");
  std::string dangling = dir / "dangling";
  ASSERT_EQ(symlink((dir / "nowhere").c_str(), dangling.c_str()), 0);
  std::string planted = dir / "planted";
  ASSERT_EQ(symlink(victim.c_str(), planted.c_str()), 0);

  // An open that followed links would reach victim through the first one and create nowhere
  // through the second. Both names must instead count as taken.
  for (const auto &link : {planted, dangling}) {
    SCOPED_TRACE(link);
    FileDescriptor fd = createNewFile(link);
    EXPECT_FALSE(fd);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_TRUE(pathExists(link));
  }
  EXPECT_EQ(readFile(victim), "precious");
  EXPECT_FALSE(pathExists(dir / "nowhere")); // the dangling link's target was not created
}

TEST(UniqueFile, FolderIsCreatedPrivateAndOnlyOnce) {
  TestFolder dir;
  std::string work = dir / "$qkcc";
  ASSERT_TRUE(createNewFolder(work));
  struct stat st;
  ASSERT_EQ(stat(work.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_FALSE(createNewFolder(work));
  EXPECT_EQ(errno, EEXIST);
  // Only the last folder of a path is created; a missing parent is a failure.
  EXPECT_FALSE(createNewFolder(dir / "missing/child"));
}

TEST(FileTests, DistinguishFilesFoldersAndLinks) {
  TestFolder dir;
  touch(dir / "f");
  ASSERT_EQ(symlink((dir / "gone").c_str(), (dir / "dangling").c_str()), 0);
  struct Case {
    std::string path;
    bool exists, folder, file;
  };
  // The dangling link exists as an entry but is neither folder nor file, so a false isRegularFile
  // does not mean that the name is free.
  const Case cases[] = {
      {dir / "f", true, false, true},
      {dir.path(), true, true, false},
      {dir / "dangling", true, false, false},
      {dir / "none", false, false, false},
      {"", false, false, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(pathExists(c.path), c.exists);
    EXPECT_EQ(isFolder(c.path), c.folder);
    EXPECT_EQ(isRegularFile(c.path), c.file);
  }
}

TEST(FolderListing, WildcardsMatchNamePartOnly) {
  struct Case {
    const char *pattern;
    const char *name;
    bool match;
  };
  // The pattern must cover the whole name, and letter case counts. In "aXbYbc" the first star
  // takes X and the second takes Yb, leaving the final c to match. A star may also match nothing,
  // and brackets are ordinary characters.
  const Case cases[] = {
      {"*.c", "a.c", true},      {"*.c", "a.cpp", false},  {"*.c", ".c", true},
      {"?.c", "ab.c", false},    {"a?c", "abc", true},     {"*", "", true},
      {"a*b*c", "aXbYbc", true}, {"a*b*c", "aXbY", false}, {"[a].c", "a.c", false},
      {"[a].c", "[a].c", true},  {"*.C", "a.c", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
    EXPECT_EQ(matchesWildcard(c.pattern, c.name), c.match);
  }
  EXPECT_TRUE(hasWildcards("src/*.c"));
  EXPECT_FALSE(hasWildcards("src/a.c"));
}

TEST(FolderListing, ListsMatchingEntriesSortedWithFolderFlag) {
  TestFolder dir;
  for (const char *name : {"b.c", "a.c", "B.c", "x.h", ".hidden.c"})
    touch(dir / name);
  ASSERT_EQ(mkdir((dir / "sub.c").c_str(), 0700), 0);
  // The order is by byte value: the dot (0x2E) comes before B (0x42), and B before a (0x61).
  // Unlike in a shell, the star also matches a leading dot.
  EXPECT_EQ(names(listFolder(dir.path(), "*.c")),
            (std::vector<std::string>{".hidden.c", "B.c", "a.c", "b.c", "sub.c/"}));
  EXPECT_EQ(names(listFolder(dir.path() + "/", "x.?")), (std::vector<std::string>{"x.h"}));
  // A missing folder gives an empty list, the same result as a folder without matches.
  EXPECT_TRUE(listFolder(dir / "missing", "*").empty());
}

TEST(FolderListing, UndecodableFileNameSurvivesCreateListOpen) {
  TestFolder dir;
  const std::string rawName = "\x93\xFA\x96\x7B\xE9.c"; // Shift-JIS and Latin-1 bytes
  // The program holds the name as wide text, as decoded from its argument.
  std::wstring wideName = utf8ToWide(rawName);
  // The stray byte 0x93, for example, becomes U+DC93 in the wide name and 0x93 again here, so the
  // path holds the original bytes.
  std::string path = dir.path() + "/" + wideToUtf8(wideName);

  FileDescriptor fd = createNewFile(path);
  ASSERT_TRUE(fd) << strerror(errno);
  ASSERT_TRUE(writeAll(fd.get(), "ok"));
  fd.reset();

  auto listed = listFolder(dir.path(), "*.c");
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].name, rawName);
  EXPECT_EQ(utf8ToWide(listed[0].name), wideName);
  EXPECT_TRUE(isRegularFile(dir.path() + "/" + wideToUtf8(utf8ToWide(listed[0].name))));
  EXPECT_EQ(readFile(dir.path() + "/" + rawName), "ok");
}

TEST(AtomicOutputFile, CommitReplacesDestinationInOneStep) {
  TestFolder dir;
  std::string out = dir / "a.obj";
  touch(out, "old"); // pre-created, as a caller may reserve the name first
  AtomicOutputFile file;
  ASSERT_TRUE(file.open(out));
  ASSERT_TRUE(file.write("new contents"));
  EXPECT_EQ(readFile(out), "old"); // nothing visible before commit
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(readFile(out), "new contents");
  // The listing also shows that commit left no temporary file beside the output.
  EXPECT_EQ(names(listFolder(dir.path(), "*")), (std::vector<std::string>{"a.obj"}));
}

TEST(AtomicOutputFile, AbandonedFileLeavesNothingBehind) {
  TestFolder dir;
  {
    // The inner block ends without a commit, so the destructor has to remove the temporary file
    // before the folder is listed.
    AtomicOutputFile file;
    ASSERT_TRUE(file.open(dir / "a.obj"));
    ASSERT_TRUE(file.write("half"));
  }
  EXPECT_TRUE(listFolder(dir.path(), "*").empty());
  // The writer does not create missing folders on the way to its output.
  EXPECT_FALSE(writeFileAtomically(dir / "missing/a.obj", "x"));
  EXPECT_TRUE(writeFileAtomically(dir / "b.obj", "x"));
  EXPECT_EQ(readFile(dir / "b.obj"), "x");
}
