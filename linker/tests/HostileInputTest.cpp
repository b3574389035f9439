// Inputs a hostile or careless user can give: alignments that leave gigabytes of padding,
// sparse inputs of gigabytes, sections past the address space, layouts past the file's
// 32-bit offsets, links that name only libraries.
#include "ElfBuilder.h"
#include "LinkerTestSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

LinkerRun link(const std::string &dir, std::vector<std::string> words) {
  words.insert(words.begin(), "-nologo");
  return runLinker(words, dir);
}

// A ".text" of 16 bytes with the alignment, and a ".data" with its own.
std::string alignedObject(uint32_t textAlignment, uint32_t dataAlignment = 4) {
  ElfBuilder b;
  uint32_t text = b.text(".text", 16);
  b.sections[text - 1].align = textAlignment;
  uint32_t data = b.add(".data", 1, 3, std::string(8, 'd'), dataAlignment);
  b.sym("", 0, 3, static_cast<uint16_t>(text));
  b.sym("_d", 1, 1, static_cast<uint16_t>(data), 0, 8);
  return b.bytes();
}

// The padding before a section aligned to 1 or 2 GB is a hole of the output: the file has
// its full length but takes (almost) no disk, and the link holds no such buffer.
TEST(HostileInput, HugeAlignmentsBecomeHolesOfTheOutput) {
  for (uint32_t alignment : {0x40000000u, 0x80000000u}) {
    SCOPED_TRACE(alignment);
    std::string dir = makeTempFolder();
    writeFile(dir + "/a.o", alignedObject(alignment));
    LinkerRun r = link(dir, {"-input=a.o", "-output=a.abs", "-start=.data/1000"});
    EXPECT_EQ(r.rc, 0) << r.err;
    struct stat st {};
    ASSERT_EQ(stat((dir + "/a.abs").c_str(), &st), 0);
    EXPECT_GT(uint64_t(st.st_size), uint64_t(alignment));
    EXPECT_LT(uint64_t(st.st_blocks) * 512, 1u << 20);
    std::string headers =
        shellWithErrors("llvm-readelf-14 -S '" + dir + "/a.abs' | grep ' .text '");
    char offset[16];
    std::snprintf(offset, sizeof offset, "%06x", alignment);
    EXPECT_NE(headers.find(offset), std::string::npos) << headers;
  }
}

// An object whose ".text" of `size` bytes lies in a hole of the file, but for "HEAD" at its
// start and "TAIL" at its end: the file takes a few blocks of disk.
void writeSparseObject(const std::string &path, uint32_t size) {
  std::string bytes = alignedObject(4);
  uint32_t shoff = word(bytes, 32);
  uint32_t at = (static_cast<uint32_t>(bytes.size()) + 4095) & ~4095u;
  for (int i = 0; i < 4; ++i) {
    bytes[shoff + 40 + 16 + i] = static_cast<char>(at >> (8 * i));
    bytes[shoff + 40 + 20 + i] = static_cast<char>(size >> (8 * i));
  }
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
  ASSERT_EQ(::pwrite(fd, "HEAD", 4, at), 4);
  ASSERT_EQ(::pwrite(fd, "TAIL", 4, off_t(at) + size - 4), 4);
  ::close(fd);
}

std::string bytesAt(const std::string &path, uint64_t offset, size_t count) {
  std::string out(count, '\0');
  int fd = ::open(path.c_str(), O_RDONLY);
  ssize_t got = fd < 0 ? -1 : ::pread(fd, &out[0], count, off_t(offset));
  if (fd >= 0)
    ::close(fd);
  return got == ssize_t(count) ? out : std::string();
}

// 512 MB of section contents in a hole of the input are copied without being held: the
// link runs within a bound of virtual memory that a copy of them would pass, and the
// output keeps them as a hole.
TEST(HostileInput, SparseSectionIsCopiedWithoutHoldingIt) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit a virtual memory bound";
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit a virtual memory bound";
#endif
  const uint32_t size = 512u << 20;
  std::string dir = makeTempFolder();
  writeSparseObject(dir + "/a.o", size);
  std::string run = shellWithErrors("cd '" + dir + "' && ulimit -v 655360 && '" + binFolder() +
                                    "/qklink' -nologo -input=a.o -output=a.abs -start=.text/1000;"
                                    " echo rc=$?");
  ASSERT_NE(run.find("rc=0"), std::string::npos) << run;
  struct stat st {};
  ASSERT_EQ(stat((dir + "/a.abs").c_str(), &st), 0);
  EXPECT_GT(uint64_t(st.st_size), uint64_t(size));
  EXPECT_LT(uint64_t(st.st_blocks) * 512, 8u << 20);
  std::string headers =
      shellWithErrors("llvm-readelf-14 -S '" + dir + "/a.abs' | grep ' .text '");
  unsigned address = 0, offset = 0, length = 0;
  ASSERT_EQ(std::sscanf(headers.c_str() + headers.find("PROGBITS") + 8, "%x %x %x", &address,
                        &offset, &length),
            3)
      << headers;
  EXPECT_EQ(address, 0x1000u);
  EXPECT_EQ(length, size);
  EXPECT_EQ(bytesAt(dir + "/a.abs", offset, 8), std::string("HEAD\0\0\0\0", 8));
  EXPECT_EQ(bytesAt(dir + "/a.abs", uint64_t(offset) + size - 8, 8),
            std::string("\0\0\0\0TAIL", 8));
}

// The same 512 MB through the relocatable container under the same bound: the module
// image is written as it is read, its contents stay a hole, and they lie at their place.
TEST(HostileInput, SparseSectionGoesIntoTheContainerWithoutHoldingIt) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit a virtual memory bound";
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit a virtual memory bound";
#endif
  const uint32_t size = 512u << 20;
  std::string dir = makeTempFolder();
  writeSparseObject(dir + "/a.o", size);
  std::string run = shellWithErrors("cd '" + dir + "' && ulimit -v 655360 && '" + binFolder() +
                                    "/qklink' -nologo -input=a.o -form=relocate -output=a.vod;"
                                    " echo rc=$?");
  ASSERT_NE(run.find("rc=0"), std::string::npos) << run;
  struct stat st {};
  ASSERT_EQ(stat((dir + "/a.vod").c_str(), &st), 0);
  EXPECT_GT(uint64_t(st.st_size), uint64_t(size));
  EXPECT_LT(uint64_t(st.st_blocks) * 512, 8u << 20);
  // The container's tables and the module's ELF header come first, then the contents.
  std::string head = bytesAt(dir + "/a.vod", 0, 4096);
  ASSERT_EQ(head.compare(0, 4, "\x7FREL"), 0);
  size_t at = head.find("HEAD");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(bytesAt(dir + "/a.vod", at, 8), std::string("HEAD\0\0\0\0", 8));
  EXPECT_EQ(bytesAt(dir + "/a.vod", uint64_t(at) + size - 8, 8),
            std::string("\0\0\0\0TAIL", 8));
}

// The same 512 MB through the image forms under the same bound: the records are made from
// a window of the contents at a time, so HEX, S-records and the binary image are written
// whole, and the library form writes each member as it is, never the whole file at once.
TEST(HostileInput, SparseSectionThroughTheImageFormsUnderAMemoryBound) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit a virtual memory bound";
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit a virtual memory bound";
#endif
  const uint32_t size = 512u << 20;
  std::string dir = makeTempFolder();
  writeSparseObject(dir + "/a.o", size);
  struct {
    const char *form;
    std::string head, tail; // what the first and the last bytes of the file show
  } cases[] = {
      {"hexadecimal", "48454144", "5441494C"},
      {"stype", "48454144", "5441494C"},
      {"binary", "HEAD", "TAIL"},
  };
  auto run = [&](const std::string &form, const std::string &output) {
    return shellWithErrors("cd '" + dir + "' && ulimit -v 655360 && '" + binFolder() +
                           "/qklink' -nologo -input=a.o -form=" + form + " -output=" + output +
                           " -start=.text/1000 2>&1; echo rc=$?");
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.form);
    std::string output = std::string("o.") + c.form;
    std::string result = run(c.form, output);
    EXPECT_NE(result.find("rc=0"), std::string::npos) << result;
    struct stat st {};
    ASSERT_EQ(stat((dir + "/" + output).c_str(), &st), 0);
    EXPECT_GE(uint64_t(st.st_size), uint64_t(size));
    EXPECT_NE(bytesAt(dir + "/" + output, 0, 64).find(c.head), std::string::npos);
    EXPECT_NE(bytesAt(dir + "/" + output, st.st_size - 128, 128).find(c.tail), std::string::npos);
    std::remove((dir + "/" + output).c_str());
  }
  // The library holds the object as it is, its hole kept.
  std::string result = run("library", "o.lib");
  ASSERT_NE(result.find("rc=0"), std::string::npos) << result;
  struct stat st {};
  ASSERT_EQ(stat((dir + "/o.lib").c_str(), &st), 0);
  EXPECT_GT(uint64_t(st.st_size), uint64_t(size));
  EXPECT_LT(uint64_t(st.st_blocks) * 512, 8u << 20);
  std::string head = bytesAt(dir + "/o.lib", 0, 16384);
  ASSERT_EQ(head.compare(0, 4, "TLIB"), 0);
  size_t at = head.find("HEAD");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(bytesAt(dir + "/o.lib", uint64_t(at) + size - 8, 8), std::string("\0\0\0\0TAIL", 8));
}

// 128 MB of dense contents (no hole) in a section no relocation patches are left in the
// input and copied a piece at a time: the link runs within a bound of virtual memory that
// a copy of them beside the read file would pass, and the output holds every byte.
TEST(HostileInput, LargeDenseSectionIsCopiedWithoutHoldingItTwice) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit a virtual memory bound";
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit a virtual memory bound";
#endif
  const uint32_t size = 128u << 20;
  std::string bytes = alignedObject(4);
  uint32_t shoff = word(bytes, 32);
  uint32_t at = (static_cast<uint32_t>(bytes.size()) + 4095) & ~4095u;
  for (int i = 0; i < 4; ++i) { // ".data" (section 2) moves behind the tables
    bytes[shoff + 80 + 16 + i] = static_cast<char>(at >> (8 * i));
    bytes[shoff + 80 + 20 + i] = static_cast<char>(size >> (8 * i));
  }
  bytes.resize(at);
  std::string block(1u << 20, '\0');
  for (size_t i = 0; i < block.size(); ++i)
    block[i] = static_cast<char>(1 + i % 251);
  std::string dir = makeTempFolder();
  {
    std::ofstream out(dir + "/a.o", std::ios::binary);
    out << bytes;
    for (uint32_t done = 0; done < size; done += block.size())
      out << block;
  }
  std::string run = shellWithErrors("cd '" + dir + "' && ulimit -v 276480 && '" + binFolder() +
                                    "/qklink' -nologo -input=a.o -output=a.abs"
                                    " -start=.text,.data/1000; echo rc=$?");
  ASSERT_NE(run.find("rc=0"), std::string::npos) << run;
  std::string headers =
      shellWithErrors("llvm-readelf-14 -S '" + dir + "/a.abs' | grep ' .data '");
  unsigned address = 0, offset = 0, length = 0;
  ASSERT_EQ(std::sscanf(headers.c_str() + headers.find("PROGBITS") + 8, "%x %x %x", &address,
                        &offset, &length),
            3)
      << headers;
  EXPECT_EQ(length, size);
  EXPECT_EQ(bytesAt(dir + "/a.abs", offset, 16), block.substr(0, 16));
  EXPECT_EQ(bytesAt(dir + "/a.abs", uint64_t(offset) + size - 16, 16),
            block.substr(block.size() - 16));
}

// Sections that pass the 32-bit address space, by their size or their alignment, are
// refused by name before anything is written.
TEST(HostileInput, SectionsPastTheAddressSpaceAreRefused) {
  struct {
    const char *what;
    uint32_t nobitsSize, alignment;
    std::vector<std::string> words;
  } cases[] = {
      {"a size that ends past 4 GB", 0xFFFFFFF0u, 4, {"-start=.text,.bss/1000"}},
      {"a size of 4 GB - 1 after .data", 0xFFFFFFFFu, 4, {"-start=.text,.data,.bss/0"}},
      {"an alignment that wraps past 4 GB", 16, 0x80000000u, {"-start=.text,.data,.bss/80000000"}},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.what);
    ElfBuilder b;
    uint32_t text = b.text(".text", 16);
    b.add(".data", 1, 3, std::string(8, 'd'), 4);
    ElfBuilder::Section bss;
    bss.name = ".bss";
    bss.type = 8;
    bss.flags = 3;
    bss.align = c.alignment;
    bss.nobitsSize = c.nobitsSize;
    b.sections.push_back(bss);
    b.sym("", 0, 3, static_cast<uint16_t>(text));
    std::string dir = makeTempFolder();
    writeFile(dir + "/a.o", b.bytes());
    std::vector<std::string> words{"-input=a.o", "-output=a.abs"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    LinkerRun r = link(dir, words);
    EXPECT_EQ(r.rc, 1) << r.err;
    EXPECT_NE(r.err.find("F0563100:Section address overflow out of range : \".bss\""),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(exists(dir + "/a.abs"));
  }
}

// Offsets of the absolute file are 32 bits: a layout past them is refused by name.
TEST(HostileInput, LayoutPastTheFileOffsetsIsRefused) {
  struct {
    uint32_t text, data;
    const char *section;
  } cases[] = {
      {0xFFFFFFFFu, 4, ".text"},           // not a power of two: the offset rounds to 4 GB
      {0x80000000u, 0x80000000u, ".data"}, // the second section would start at 4 GB
  };
  for (auto &c : cases) {
    std::string dir = makeTempFolder();
    writeFile(dir + "/a.o", alignedObject(c.text, c.data));
    LinkerRun r = link(dir, {"-input=a.o", "-output=a.abs"});
    EXPECT_EQ(r.rc, 1) << r.err;
    EXPECT_NE(r.err.find(std::string("F0563103:Section size overflow : \"") + c.section + "\""),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("C0564000"), std::string::npos) << r.err;
    EXPECT_FALSE(exists(dir + "/a.abs"));
  }
}

// Libraries alone give no module when nothing refers to a member: "No input file" for
// every output form, never an internal error.
TEST(HostileInput, LinkOfLibrariesAloneHasNoInput) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", minimalObject());
  ASSERT_EQ(link(dir, {"-input=a.o", "-form=library", "-output=l.lib"}).rc, 0);
  for (const char *word : {"-output=x.abs", "-form=hex", "-form=stype", "-form=binary",
                           "-form=relocate", "-list=l.map"}) {
    LinkerRun r = link(dir, {"-library=l.lib", word});
    EXPECT_EQ(r.rc, 1) << word;
    EXPECT_NE(r.err.find("F0563000:No input file\n"), std::string::npos) << word << r.err;
    EXPECT_EQ(r.err.find("C0564000"), std::string::npos) << word << r.err;
    EXPECT_NE(r.out.find("Abort"), std::string::npos) << word;
  }
}

} // namespace
