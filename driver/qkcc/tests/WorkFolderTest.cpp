/*
 * Tests how work folders and work files get names that nobody else holds, and how they are
 * removed. Names are claimed by creating them on disk, so repeated calls with the same argument
 * walk through a fixed sequence of alternatives. Failure is reported as an empty name or false.
 * The environment and g_baseWorkFolder are shared by the whole process, so tests that change them
 * reset them at the end.
 */
#include "qkcc/WorkFolder.h"
#include "TestContext.h"
#include "qkcc/FileSystem.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::wstring wide(const std::string &s) {
  return fromFsPath(s);
}
bool exists(const std::string &p) {
  return access(p.c_str(), F_OK) == 0;
}
} // namespace

TEST(WorkFolder, NextFreeNameIsCreatedPrivately) {
  TempFolder dir;
  mkdir((dir.path + "/$qkcc").c_str(), 0755);
  mkdir((dir.path + "/$qkcc000").c_str(), 0755);
  std::wstring made = createWorkFolder(wide(dir.path + "/"));
  // The plain name and 000 are taken, so 001 is next, and the trailing slash of the base is not
  // doubled.
  EXPECT_EQ(made, wide(dir.path + "/$qkcc001"));
  struct stat st;
  ASSERT_EQ(stat((dir.path + "/$qkcc001").c_str(), &st), 0);
  // Only the owner may enter, unlike the two folders made above with 0755.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A file of the name is not reused either.
  std::ofstream(dir.path + "/$qkcc002");
  EXPECT_EQ(createWorkFolder(wide(dir.path)), wide(dir.path + "/$qkcc003"));
  EXPECT_EQ(createWorkFolder(wide(dir.path + "/missing")), L"");
}

TEST(WorkFolder, UniqueFileNamesFollowTheFixedSequence) {
  TempFolder dir;
  std::wstring x = wide(dir.path + "/x.c");
  EXPECT_EQ(makeUniqueFile(x), x);
  EXPECT_EQ(makeUniqueFile(x), wide(dir.path + "/x.000.c"));
  // Starts at 1 because the call above already created x.000.c. With x.999.c taken as well, the
  // search drops the original name and moves to $000.
  for (int i = 1; i <= 999; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/x.%03d.c", i);
    std::ofstream(dir.path + name);
  }
  EXPECT_EQ(makeUniqueFile(x), wide(dir.path + "/$000"));
  for (int i = 1; i <= 999; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/$%03d", i);
    std::ofstream(dir.path + name);
  }
  // The last resorts are five single characters, each used up by its own call, after which the
  // result is empty.
  for (const char *expected : {"/$", "/#", "/~", "/_", "/!"})
    EXPECT_EQ(makeUniqueFile(x), wide(dir.path + expected));
  EXPECT_EQ(makeUniqueFile(x), L"");
  EXPECT_EQ(makeUniqueFile(wide(dir.path + "/sub/")), L"");
  // A missing folder is not created on the way.
  EXPECT_FALSE(exists(dir.path + "/sub"));
}

TEST(WorkFolder, UniqueFileNeverFollowsAPlantedLink) {
  TempFolder dir;
  std::ofstream(dir.path + "/victim") << "keep";
  symlink((dir.path + "/victim").c_str(), (dir.path + "/a.cmd").c_str());
  std::wstring made = makeUniqueFile(wide(dir.path + "/a.cmd"));
  // A link counts as a taken name, so the next number is used and the link's target keeps its
  // content.
  EXPECT_EQ(made, wide(dir.path + "/a.000.cmd"));
  std::ifstream in(dir.path + "/victim");
  std::string content;
  in >> content;
  EXPECT_EQ(content, "keep");
}

TEST(WorkFolder, RemoveFolderStopsAtASubfolder) {
  TempFolder dir;
  std::string work = dir.path + "/w";
  mkdir(work.c_str(), 0700);
  std::ofstream{work + "/a"};
  std::ofstream(work + "/.hidden");
  // The hidden file blocks removal; once it is unlinked the same folder can be removed with its
  // ordinary files.
  EXPECT_FALSE(removeFolder(wide(work)));
  unlink((work + "/.hidden").c_str());
  std::ofstream(work + "/b");
  EXPECT_TRUE(removeFolder(wide(work)));
  EXPECT_FALSE(exists(work));
  mkdir(work.c_str(), 0700);
  mkdir((work + "/sub").c_str(), 0700);
  std::ofstream(work + "/c");
  // A subfolder is neither entered nor deleted, which limits the damage if a wrong path is passed.
  EXPECT_FALSE(removeFolder(wide(work)));
  EXPECT_TRUE(exists(work + "/sub"));
  EXPECT_FALSE(removeFolder(L""));
}

TEST(WorkFolder, TempFolderOrder) {
  TempFolder dir;
  std::string file = dir.path + "/file";
  std::ofstream{file};
  std::string tmp = dir.path + "/tmp";
  mkdir(tmp.c_str(), 0700);
  setenv("TEMP", file.c_str(), 1);
  setenv("TMP", tmp.c_str(), 1);
  // TEMP is looked at first but names a file, so TMP is used. Once TEMP names a folder it wins,
  // and its trailing slash is kept.
  EXPECT_EQ(findTempFolder(L"/cwd"), wide(tmp));
  setenv("TEMP", (dir.path + "/").c_str(), 1);
  EXPECT_EQ(findTempFolder(L"/cwd"), wide(dir.path + "/"));
  unsetenv("TEMP");
  unsetenv("TMP");
}

TEST(WorkFolder, WorkNamesGoIntoTheBaseWorkFolder) {
  TempFolder dir;
  g_baseWorkFolder = wide(dir.path);
  FileName relative;
  relative.setWorkName(L"main.c.cmd");
  EXPECT_EQ(relative.fullPath, wide(dir.path + "/main.c.cmd"));
  EXPECT_TRUE(relative.workFile);
  FileName absolute;
  absolute.setWorkName(wide(dir.path + "/abs.obj"));
  // An absolute name ignores the base work folder.
  EXPECT_EQ(absolute.fullPath, wide(dir.path + "/abs.obj"));
  FileName again;
  again.setWorkName(L"main.c.cmd");
  // The first call created main.c.cmd, so the number goes in before the last extension.
  EXPECT_EQ(again.fullPath, wide(dir.path + "/main.c.000.cmd"));
  g_baseWorkFolder.clear();
}
