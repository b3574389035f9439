// The file layer: names, opening rules, the output registry, buffers, TLNK_DIR search.
#include "../../tests/LinkerTestSupport.h"

#include "CM/CMByteOrder.h"
#include "IO/IOControlBufferFile.h"
#include "IO/IOFile.h"

#include <cstdlib>
#include <sys/stat.h>

namespace {

// Drives the file layer in process against real files in a temporary folder made anew per test.
// The plain class answers a refused open or an empty write with 0 and io_error, while the variant
// with the error handler turns the same failures into fatal messages, so both are tried on equal
// input. Outputs opened for writing enter a registry shared by the process; a close takes them
// out, and the final clean-up deletes what is left. Later tests cover the folder search,
// whole-file reads, wildcards and the two buffer kinds, whose accessors check offsets against the
// used length.
class FileLayer : public LinkerUnitTest {
protected:
  void SetUp() override {
    // This override replaces the base version, so the base preparation runs only through this
    // call.
    LinkerUnitTest::SetUp();
    dir = makeTempFolder();
  }
  static bool exists(const std::string &p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
  }
  std::string dir;
};

TEST_F(FileLayer, NameParts) {
  // No folder "work" is created, so the split works on the text of the name alone. The path part
  // loses its final slash and the extension its dot.
  IOFile f((dir + "/work/prog.abs").c_str());
  f.ioSplitName();
  EXPECT_STREQ(f.io_path_name.c_str(), (dir + "/work").c_str());
  EXPECT_STREQ(f.io_module_name.c_str(), "prog");
  EXPECT_STREQ(f.io_ext_name.c_str(), "abs");
  EXPECT_STREQ(f.io_file_name.c_str(), "prog.abs");
  IOFile w("C:\\work\\prog.abs"); // backslashes separate too
  w.ioSplitName();
  // The stored path has forward slashes, whatever the name was given with.
  EXPECT_STREQ(w.io_path_name.c_str(), "C:/work");
  EXPECT_STREQ(w.io_file_name.c_str(), "prog.abs");

  // The cut is made at the last dot of the whole name, even one inside a folder name:
  // "out.dir/prog" is cut after "out" and gives "out.mot", while "a.b.c" loses only ".c".
  struct {
    const char *name, *ext, *made;
  } make[] = {
      {"out.dir/prog", ".mot", "out.mot"}, {"prog", ".map", "prog.map"}, {"a.b.c", ".x", "a.b.x"}};
  for (auto &c : make)
    EXPECT_STREQ(IOFile::ioMakeFileName(c.name, c.ext).c_str(), c.made);

  // Here a dot counts only after the last slash, so "a.b/c" gains an extension and keeps its
  // folder, whereas "dir/x.o" has its own replaced.
  CMString n("a.b/c");
  changeExtension(n, "map");
  EXPECT_STREQ(n.c_str(), "a.b/c.map");
  n = "dir/x.o";
  changeExtension(n, "lst");
  EXPECT_STREQ(n.c_str(), "dir/x.lst");
  n = "\"prog\"";
  addDefaultExtension(n, "abs");
  EXPECT_STREQ(n.c_str(), "prog.abs");
  n = "a.b/prog.x";
  addExtensionIfMissing(n, "abs");
  EXPECT_STREQ(n.c_str(), "a.b/prog.x");
  // A leading quote goes even when no closing one matches it.
  n = "\"only-leading";
  stripQuotes(n, '"');
  EXPECT_STREQ(n.c_str(), "only-leading");
}

TEST_F(FileLayer, FullPathsAreFormedFromTheirParts) {
  // Paths are resolved as text. A ".." at the root stays there: in "/a/b/../../../c" the third
  // step up has nothing left to remove, which gives "/c". A final slash survives ("/a/b/../" gives
  // "/a/"), and names such as "..." or "..b" are ordinary folders.
  struct Case {
    const char *name, *full;
  } cases[] = {
      {"/a/./b/../c", "/a/c"},   {"/", "/"},           {"/..", "/"},
      {"/a/..", "/"},            {"/a/b/..", "/a"},    {"/a/b/../", "/a/"},
      {"/a//b/", "/a/b/"},       {"\\x\\y", "/x/y"}, {"/a/b/../../../c", "/c"},
      {"/a/.../b", "/a/.../b"},  {"/a/..b/.c", "/a/..b/.c"}, {"/./", "/"},
  };
  for (const Case &c : cases) {
    CMString full;
    ASSERT_EQ(makeFullPath(c.name, full), 1) << c.name;
    EXPECT_STREQ(full.c_str(), c.full) << c.name;
  }
  // A relative name continues the current folder's path.
  CMString here, full;
  // An empty name yields the current folder with its final slash, which is why "rel/x.o" can be
  // appended directly below.
  ASSERT_EQ(makeFullPath("", here), 1);
  ASSERT_EQ(makeFullPath("rel/./x.o", full), 1);
  EXPECT_STREQ(full.c_str(), (std::string(here.c_str()) + "rel/x.o").c_str());
  EXPECT_EQ(makeFullPath(nullptr, full), 0);
}

TEST_F(FileLayer, NameWithoutBaseNameIsRefused) {
  IOFile plain;
  // ".abs" is taken as an extension with nothing before it. The refusal must come before the
  // stream is opened, since mode "wb" would already have created the file.
  EXPECT_EQ(plain.ioOpen((dir + "/.abs").c_str(), "wb"), 0);
  EXPECT_EQ(plain.io_error, 1);
  EXPECT_FALSE(exists(dir + "/.abs"));
  IOFileWithErrorHandler handled;
  EXPECT_FATAL(handled.ioOpen((dir + "/.abs").c_str(), "wb"), "F0563300:Cannot open file");
  // A hidden file with a base name opens.
  IOFile hidden;
  EXPECT_EQ(hidden.ioOpen((dir + "/.hidden.o").c_str(), "wb"), 1);
}

TEST_F(FileLayer, UnclosedOutputsAreRemovedAtTheEnd) {
  std::string kept = dir + "/kept.abs", dropped = dir + "/dropped.abs", read = dir + "/read.o";
  writeFile(read, "data");
  {
    IOFile a;
    ASSERT_EQ(a.ioOpen(kept.c_str(), "wb"), 1);
    ASSERT_EQ(a.ioWriteString("x"), 1);
    ASSERT_EQ(a.ioClose(), 1);
  }
  // On the heap, so that no destructor closes the stream before the clean-up runs.
  auto *b = new IOFile; // never closed, as after a fatal message
  ASSERT_EQ(b->ioOpen(dropped.c_str(), "wb"), 1);
  b->ioWriteString("partial");
  IOFile r;
  ASSERT_EQ(r.ioOpen(read.c_str(), "rb"), 1); // read modes are not registered
  // Only the dropped file counts: closing the first output took it off the registry, and the input
  // never entered it.
  EXPECT_EQ(registeredOutputCount(), 1u);
  removeTemporaryFiles();
  EXPECT_TRUE(exists(kept));
  EXPECT_FALSE(exists(dropped));
  EXPECT_TRUE(exists(read));
  // Cleared before the delete, so that the destructor finds no stream that is already closed.
  b->io_File = nullptr; // the registry closed the stream
  delete b;
}

TEST_F(FileLayer, WritesAndReads) {
  std::string name = dir + "/t.txt";
  IOFileWithErrorHandler f;
  ASSERT_EQ(f.ioOpen(name.c_str(), "wb"), 1);
  // The qualified call bypasses the handler's version, so the empty write returns 0 and sets
  // io_error instead of raising a fatal message. Later writes on the same file still work.
  EXPECT_EQ(f.IOFile::ioWrite("x", 0), 0);
  EXPECT_EQ(f.io_error, 1);
  f.ioWriteString("ABC\r\nsecond\n");
  ASSERT_EQ(f.ioClose(), 1);
  IOFile r;
  ASSERT_EQ(r.ioOpen(name.c_str(), "rb"), 1);
  // "ABC\r\n" is 5 bytes and "second\n" 7, so 12 in total; nothing is translated in binary mode.
  EXPECT_EQ(r.ioGetFileSize(), 12);
  char line[32];
  // Both line endings are stripped. The end of the file gives null and leaves io_error at 0, so
  // callers can tell it from a failed read.
  EXPECT_STREQ(r.ioReadString(line, 30), "ABC");
  EXPECT_STREQ(r.ioReadString(line, 30), "second");
  EXPECT_EQ(r.ioReadString(line, 30), nullptr);
  EXPECT_EQ(r.io_error, 0);
  r.ioRewind();
  char four[4];
  EXPECT_EQ(r.ioRead(four, 4), 1);
  // From offset 10 only 2 of the 12 bytes remain, so a request for 4 returns 2. ioRead2 returns
  // the count, ioRead just 1 for success.
  r.ioSeek(10, SEEK_SET);
  EXPECT_EQ(r.ioRead2(four, 4), 2u); // short read at the end is no error
  EXPECT_EQ(r.io_error, 0);
  IOFile closed;
  EXPECT_INTERNAL_ERROR(closed.ioRead(four, 1), "5009");
  // Through the handler an empty write is message 3302, and the output is removed.
  IOFileWithErrorHandler g;
  ASSERT_EQ(g.ioOpen((dir + "/u.txt").c_str(), "wb"), 1);
  EXPECT_FATAL(g.ioWrite("x", 0), "F0563302:Cannot write file");
  // The fatal path itself closes the stream and deletes the partial output; no clean-up call is
  // made here.
  EXPECT_FALSE(exists(dir + "/u.txt"));
  EXPECT_FALSE(g.isOpen());
}

TEST_F(FileLayer, BackupRenamesAnExistingFile) {
  std::string name = dir + "/p.abs", backup = dir + "/p.abk";
  IOFile f;
  EXPECT_EQ(f.ioBackup(name.c_str(), backup.c_str()), 0); // nothing to back up
  writeFile(name, "old");
  // A backup that is already there must not stop the rename.
  writeFile(backup, "older");
  EXPECT_EQ(f.ioBackup(name.c_str(), backup.c_str()), 1);
  EXPECT_FALSE(exists(name));
  EXPECT_TRUE(exists(backup));
}

TEST_F(FileLayer, InputFoldersOfTlnkDir) {
  std::string one = dir + "/one", two = dir + "/two";
  mkdir(one.c_str(), 0700);
  mkdir(two.c_str(), 0700);
  writeFile(two + "/lib.o", "x");
  // Folders are separated by semicolons and searched in turn. The second ends in a slash to show
  // that none is doubled when the file name is joined on.
  setenv("TLNK_DIR", (one + ";" + two + "/").c_str(), 1);
  EXPECT_STREQ(IOFile::ioGetFullPath("lib.o").c_str(), (two + "/lib.o").c_str());
  EXPECT_STREQ(IOFile::ioGetFullPath("none.o").c_str(), "");
  IOFile f;
  EXPECT_EQ(f.ioOpenWithSearch("lib.o", "rb"), 1);
  EXPECT_FATAL(f.ioOpenWithSearch("none.o", "rb"), "F0563300:Cannot open file : \"none.o\"");
  // Without the variable a name is simply completed from the current folder, whether or not the
  // file exists; with it, a failed search gave an empty string. Unsetting it also keeps the
  // setting from reaching later tests in the process.
  unsetenv("TLNK_DIR");
  CMString full;
  makeFullPath("none.o", full);
  EXPECT_STREQ(IOFile::ioGetFullPath("none.o").c_str(), full.c_str());
}

// Whole input files in the loader's kind of buffer: those that fit its room end at the
// first short read, larger ones are sized first; the bytes are the file's either way.
TEST_F(FileLayer, WholeFilesAreReadWhetherOrNotTheyFitTheBuffer) {
  const size_t room = IOFile::ioHoleSize;
  // The sizes lie on both sides of the room and at its exact edge; three times the room also
  // exceeds what the buffer reserved.
  for (size_t size : {size_t(1), size_t(2024), room - 1, room, room + 5, 3 * room}) {
    std::string bytes(size, '\0');
    // The pattern repeats only after 256 bytes and starts at a value taken from the size, so
    // shifted or stale blocks show up as differences.
    for (size_t i = 0; i < size; ++i)
      bytes[i] = static_cast<char>(i * 7 + size);
    std::string path = dir + "/f" + std::to_string(size);
    writeFile(path, bytes);
    IOImageBytes buffer;
    buffer.reserve(2 * room);
    IOFile f;
    ASSERT_EQ(f.ioReadWholeFile(path.c_str(), buffer), 1) << size;
    ASSERT_EQ(buffer.size(), size);
    EXPECT_TRUE(std::string(buffer.begin(), buffer.end()) == bytes) << size;
    // The same buffer again, for a shorter file after a longer one.
    writeFile(path, "abc");
    // The second read must replace the contents, not append to them or leave the old length.
    ASSERT_EQ(f.ioReadWholeFile(path.c_str(), buffer), 1) << size;
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "abc");
  }
  IOImageBytes buffer;
  buffer.reserve(2 * room);
  IOFile f;
  writeFile(dir + "/empty", "");
  EXPECT_FATAL(f.ioReadWholeFile((dir + "/empty").c_str(), buffer),
               "F0563303:Cannot read file : \"" + dir + "/empty\"");
  writeFile(dir + "/long", std::string(100, 'x'));
  // The last argument is an upper limit on the size: 100 bytes against 50 is refused.
  EXPECT_FATAL(f.ioReadWholeFile((dir + "/long").c_str(), buffer, 50),
               "F0563303:Cannot read file : \"" + dir + "/long\"");
  EXPECT_FATAL(f.ioReadWholeFile(dir.c_str(), buffer),
               "F0563303:Cannot read file : \"" + dir + "\"");
}

TEST_F(FileLayer, WildcardsAreSortedAndQuoted) {
  // Created in reverse order, so that the sorted result does not merely follow creation.
  writeFile(dir + "/b.o", "");
  writeFile(dir + "/a.o", "");
  mkdir((dir + "/c.o").c_str(), 0700); // folders do not count
  CMString out;
  ASSERT_EQ(findMatchingFiles((dir + "/*.o").c_str(), out, '|'), 0);
  EXPECT_STREQ(out.c_str(), ("\"" + dir + "/a.o\"|\"" + dir + "/b.o\"").c_str());
  EXPECT_EQ(findMatchingFiles((dir + "/*.x").c_str(), out, '|'), -1);
  EXPECT_EQ(findMatchingFiles("", out, '|'), -1);
}

TEST_F(FileLayer, BufferAccessIsBoundsChecked) {
  IOBuffer b;
  EXPECT_INTERNAL_ERROR(b.get2(0), "5067");
  uint8_t bytes[3] = {1, 2, 3};
  b.addData(bytes, 3);
  EXPECT_EQ(b.getUsed(), 3u);
  EXPECT_EQ(b.size(), 3u);
  // The low byte comes first: bytes 2 and 3 at offsets 1 and 2 read as 0x0302. A two-byte read at
  // offset 2 would need offset 3, one past the end, and is refused.
  EXPECT_EQ(b.get2(1), 0x0302u);
  EXPECT_INTERNAL_ERROR(b.get2(2), "5067");
  EXPECT_INTERNAL_ERROR(b.get4(0), "5069");
  EXPECT_INTERNAL_ERROR(b.set1(3, 0), "5066");
  b.setData(bytes, 2);
  EXPECT_EQ(b.getUsed(), 3u); // setData leaves the used length
  static const IOTableText table[] = {{1, "one"}, {7, "seven"}, {0, ""}};
  EXPECT_STREQ(findTableText(table, 7), "seven");
  EXPECT_EQ(findTableText(table, 3), nullptr);
}

TEST_F(FileLayer, ControlBufferInFileMode) {
  IOControlBufferFile a, b;
  uint8_t data[1300];
  for (int i = 0; i < 1300; ++i)
    data[i] = static_cast<uint8_t>(i * 7);
  ASSERT_EQ(a.addData(data, 8), 1); // memory mode first
  EXPECT_EQ(a.get4(4), cm_get4(data + 4));
  // File mode is chosen while the buffer is still empty; from then on the same accessors work on
  // the file.
  ASSERT_EQ(b.switchToFile((dir + "/b.tmp").c_str()), 1);
  ASSERT_EQ(b.addData(data, 1300), 1);
  EXPECT_EQ(b.cb_lengthInFile, 1300u);
  EXPECT_EQ(b.get1(1299), data[1299]);
  EXPECT_EQ(b.get4(600), cm_get4(data + 600));
  ASSERT_EQ(b.set4(0, 0xA1B2C3D4), 1);
  EXPECT_EQ(b.get4(0), 0xA1B2C3D4u);
  // Four bytes from 1297 would reach offset 1300, but the last one is 1299.
  EXPECT_INTERNAL_ERROR(b.get4(1297), "5068");
  IOControlBufferFile c;
  ASSERT_EQ(c.switchToFile((dir + "/c.tmp").c_str()), 1);
  // Copies 1200 bytes from offset 100 of the source to offset 0, in pieces of 512, 512 and 176.
  // Byte 1199 here is therefore source byte 1299, and the word overwritten at offset 0 is not part
  // of the copy.
  ASSERT_EQ(c.copyFrom(0, 100, 1200, b), 1); // three 512-byte chunks
  EXPECT_EQ(c.cb_lengthInFile, 1200u);
  EXPECT_EQ(c.get1(1199), data[1299]);
  ASSERT_EQ(c.saveAs((dir + "/saved.lib").c_str()), 1);
  EXPECT_TRUE(exists(dir + "/saved.lib"));
  EXPECT_EQ(c.cb_unsaved, 0);
}

} // namespace
