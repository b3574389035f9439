// Outputs that name devices, FIFOs, symbolic links, hard-linked files and files with their
// own mode: the output goes where the name leads, and the name keeps what it is.
#include "TestFolder.h"

#include "platform/AtomicOutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

using namespace platform;

namespace {

TEST(AtomicOutputTargets, SymbolicLinksAreWrittenThroughToTheirTarget) {
  TestFolder dir;
  ::mkdir((dir / "real").c_str(), 0755);
  std::ofstream(dir / "real/a.obj") << "old";
  ASSERT_EQ(::symlink("real/a.obj", (dir / "link.obj").c_str()), 0);
  ASSERT_EQ(::symlink("link.obj", (dir / "chain.obj").c_str()), 0);
  ASSERT_TRUE(writeFileAtomically(dir / "chain.obj", "new"));
  EXPECT_TRUE(S_ISLNK(entryOf(dir / "chain.obj").st_mode));
  EXPECT_TRUE(S_ISLNK(entryOf(dir / "link.obj").st_mode));
  EXPECT_EQ(fileContents(dir / "real/a.obj"), "new");

  // A dangling link names the file to create.
  ASSERT_EQ(::symlink("real/b.obj", (dir / "dangling.obj").c_str()), 0);
  ASSERT_TRUE(writeFileAtomically(dir / "dangling.obj", "made"));
  EXPECT_TRUE(S_ISLNK(entryOf(dir / "dangling.obj").st_mode));
  EXPECT_EQ(fileContents(dir / "real/b.obj"), "made");

  // A loop fails and leaves nothing behind.
  ASSERT_EQ(::symlink("loop2", (dir / "loop1").c_str()), 0);
  ASSERT_EQ(::symlink("loop1", (dir / "loop2").c_str()), 0);
  EXPECT_FALSE(writeFileAtomically(dir / "loop1", "x"));
  EXPECT_EQ(errno, ELOOP);
}

TEST(AtomicOutputTargets, ModeAndHardLinksOfAnExistingFileAreKept) {
  TestFolder dir;
  std::ofstream(dir / "private.obj") << "old";
  ::chmod((dir / "private.obj").c_str(), 0600);
  ASSERT_TRUE(writeFileAtomically(dir / "private.obj", "new"));
  EXPECT_EQ(entryOf(dir / "private.obj").st_mode & 07777, 0600u);

  std::ofstream(dir / "first.obj") << "old contents, longer than the new";
  ASSERT_EQ(::link((dir / "first.obj").c_str(), (dir / "second.obj").c_str()), 0);
  ino_t inode = entryOf(dir / "first.obj").st_ino;
  AtomicOutputFile file;
  ASSERT_TRUE(file.open(dir / "second.obj"));
  ASSERT_TRUE(file.write("new"));
  EXPECT_EQ(fileContents(dir / "first.obj"), "old contents, longer than the new");
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(fileContents(dir / "first.obj"), "new");
  EXPECT_EQ(entryOf(dir / "second.obj").st_ino, inode);
  EXPECT_EQ(entryOf(dir / "second.obj").st_nlink, 2u);
  // No temporary file is left: the folder holds the two links and private.obj.
  EXPECT_EQ(std::system(("test $(ls -A '" + dir.path() + "' | wc -l) -eq 3").c_str()), 0);
}

TEST(AtomicOutputTargets, DevicesAndFifosAreWrittenDirectly) {
  TestFolder dir;
  // A FIFO: the reader sees the bytes, the FIFO stays a FIFO.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = fileContents(dir / "pipe"); });
  EXPECT_TRUE(writeFileAtomically(dir / "pipe", "through the fifo"));
  reader.join();
  EXPECT_EQ(received, "through the fifo");
  EXPECT_TRUE(S_ISFIFO(entryOf(dir / "pipe").st_mode));

  EXPECT_TRUE(writeFileAtomically("/dev/null", "gone"));
  EXPECT_TRUE(S_ISCHR(entryOf("/dev/null").st_mode));

  // A device node of our own (needs the right to make one).
  if (::mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    AtomicOutputFile file;
    ASSERT_TRUE(file.open(dir / "null"));
    EXPECT_EQ(file.temporaryPath(), "");
    ASSERT_TRUE(file.write("x"));
    ASSERT_TRUE(file.commit());
    EXPECT_TRUE(S_ISCHR(entryOf(dir / "null").st_mode));
  }
  // A write error of a device is the caller's failure.
  AtomicOutputFile full;
  if (full.open("/dev/full")) {
    EXPECT_FALSE(full.write("x"));
    EXPECT_EQ(errno, ENOSPC);
  }
}

TEST(AtomicOutputTargets, TheTemporaryFileIsNeverFollowedOrReopened) {
  TestFolder dir;
  // A planted link at the first temporary name is not written through.
  std::string first = dir / ("a.obj.tmp" + std::to_string(getpid()) + "_0");
  ASSERT_EQ(::symlink((dir / "victim").c_str(), first.c_str()), 0);
  AtomicOutputFile file;
  ASSERT_TRUE(file.open(dir / "a.obj"));
  EXPECT_NE(file.temporaryPath(), first);
  ASSERT_TRUE(file.write("ok"));
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(fileContents(dir / "a.obj"), "ok");
  struct stat st;
  EXPECT_NE(::stat((dir / "victim").c_str(), &st), 0);
  // A folder is never replaced, and nothing is left beside it.
  ::mkdir((dir / "folder").c_str(), 0755);
  EXPECT_FALSE(writeFileAtomically(dir / "folder", "x"));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_TRUE(S_ISDIR(entryOf(dir / "folder").st_mode));
  // Left: the planted link, a.obj and the folder.
  EXPECT_EQ(std::system(("test $(ls -A '" + dir.path() + "' | wc -l) -eq 3").c_str()), 0);
}

} // namespace
