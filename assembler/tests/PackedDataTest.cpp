// Data statements of plain numbers are kept as bytes: a statement's elements, the following
// data statements and repetitions of them join one record. The objects must hold the bytes
// that one record per element gives (a listing still makes those), and repetitions far larger
// than their source must run in memory bounded by their output.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "RunQkasm.h"

using namespace qkasm_test;

#if defined(__SANITIZE_ADDRESS__)
#define PACKED_DATA_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PACKED_DATA_SANITIZED 1
#endif
#endif

namespace {

std::string packed_data_bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values)
    bytes += static_cast<char>(v);
  return bytes;
}

// Runs qkasm on t.s in `folder` with its address space limited to `megabytes` (none in a
// build with AddressSanitizer, which reserves far more than it uses).
RunResult packed_data_run_limited(const std::string &folder, size_t megabytes) {
  std::string errPath = folder + "/.stderr";
  pid_t pid = ::fork();
  if (pid == 0) {
#ifndef PACKED_DATA_SANITIZED
    struct rlimit limit;
    limit.rlim_cur = limit.rlim_max = megabytes << 20;
    ::setrlimit(RLIMIT_AS, &limit);
#else
    (void)megabytes;
#endif
    if (::chdir(folder.c_str()) != 0 || !std::freopen(errPath.c_str(), "wb", stderr))
      _exit(127);
    std::string program = bin_dir() + "/qkasm";
    ::execl(program.c_str(), program.c_str(), "t.s", static_cast<char *>(nullptr));
    _exit(127);
  }
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  RunResult result;
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  result.err = read_file(errPath);
  return result;
}

TEST(PackedData, DataStatementsHoldTheBytesOfOneRecordPerElement) {
  SKIP_WITHOUT_OBJECT_WRITER();
  const struct {
    const char *name;
    std::string source;
    std::string data;
  } cases[] = {
      {"widths, large and negative values, expressions",
       "\t.data\n\t.db 1, 2, 300, -1\n\t.dhw 0x1234, 70000, -2\n\t.dw 0x12345678, -1, 1+2*3\n",
       packed_data_bytes({1, 2, 0x2C, 0xFF, 0x34, 0x12, 0x70, 0x11, 0xFE, 0xFF, 0x78, 0x56, 0x34,
                          0x12, 0xFF, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0})},
      {"labels, symbols and strings between the numbers",
       "\t.data\n\t.db 1\nL:\t.db 2\n\t.dw L, 3\n\t.db \"ab\", 4\n\t.db 5, \"c\"\n\t.db 6\n",
       packed_data_bytes({1, 2, 0, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 4, 5, 'c', 6})},
      {"section changes and alignment",
       "\t.data\n\t.db 1\n\t.cseg const\n\t.dw 2\n\t.data\n\t.db 3\n\t.align 4\n\t.dw 4\n",
       packed_data_bytes({1, 3, 0, 0, 4, 0, 0, 0})},
      {"nested repetitions after and before other bytes",
       "\t.data\n\t.db 0xAA\n\t.rept 3\n\t.db 1\n\t.rept 2\n\t.dhw 0x0302\n\t.endm\n\t.db 4\n"
       "\t.endm\n\t.db 0xBB\n\t.rept 2\n\t.dw 0x09080706\n\t.rept 0\n\t.db 1\n\t.endm\n\t.endm\n",
       packed_data_bytes({0xAA, 1, 2, 3, 2, 3, 4, 1, 2, 3, 2, 3, 4, 1, 2, 3, 2, 3, 4, 0xBB, 6, 7,
                          8, 9, 6, 7, 8, 9})},
      {"repetitions with arguments, labels and instructions",
       "\t.data\n\t.irp x 1, 2\n\t.db x\n\t.endm\n\t.rept 2\n\t.db 7\n\t.local a\na:\n\t.endm\n"
       "\t.rept 2\n\t.db 8\n\t.dw end\n\t.endm\nend:\t.db 9\n",
       packed_data_bytes({1, 2, 7, 7, 8, 0, 0, 0, 0, 8, 0, 0, 0, 0, 9})},
      // Lines of plain decimal numbers are read in place; the others beside them (octal,
      // values past the width, comments, CR LF, a last line without LF, skipped blocks) as
      // every statement is.
      {"plain decimal lines and their neighbours",
       "\t.data\n\t.dw 0\n\t.DW 1, 2\n.dw\t4294967295\n  .db 255 , 7\t\n\t.dhw 65535\n"
       "\t.db 256\n\t.dw 010\n\t.dw 4294967296\n\t.db 3 ; c\n\t.dw 5\r\n$if 0\n\t.dw 6\n"
       "$endif\n\t.db 9",
       packed_data_bytes({0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 7,
                          0xFF, 0xFF, 0, 8, 0, 0, 0, 0, 0, 0, 0, 3, 5, 0, 0, 0, 9})},
  };
  for (const auto &c : cases) {
    std::string sections[2][2];
    for (int listing = 0; listing < 2; ++listing) {
      ScratchFolder dir;
      write_file(dir / "t.s", c.source);
      std::vector<std::string> args = {"t.s"};
      if (listing)
        args.insert(args.begin(), "-Xprn_path=.");
      RunResult r = run_qkasm(args, dir.path());
      ASSERT_EQ(r.status, 0) << c.name << "\n" << r.err;
      std::string object = read_file(dir / "t.obj");
      sections[listing][0] = elf_section(object, ".data");
      sections[listing][1] = elf_section(object, ".const");
    }
    EXPECT_EQ(sections[0][0], c.data) << c.name;
    EXPECT_EQ(sections[0][0], sections[1][0]) << c.name;
    EXPECT_EQ(sections[0][1], sections[1][1]) << c.name;
  }
}

// Megabytes of data are kept in pieces, which pass 3 hands to the section one by one: words
// with labels and label words between them, lines of many elements that cross from one piece
// to the next, and a second section's run between the runs of the first must give the bytes
// that a listing's one record per element gives.
TEST(PackedData, LargeDataAcrossPiecesMatchesOneRecordPerElement) {
  SKIP_WITHOUT_OBJECT_WRITER();
  std::string source = "\t.data\n", data;
  auto word = [](uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  };
  for (uint32_t i = 0; i < 400000; ++i) {
    uint32_t v = i * 2654435761u;
    if (i % 50000 == 7) {
      source += "L" + std::to_string(i) + ":\t.dw L" + std::to_string(i) + ", " +
                std::to_string(v) + "\n";
      data += word(0) + word(v); // the label's word is left to its relocation
    } else if (i % 9 == 0) {
      source += "\t.dw " + std::to_string(v) + ", 1, 2, 3, 4, 5, 6, 7\n";
      data += word(v);
      for (uint32_t k = 1; k < 8; ++k)
        data += word(k);
    } else {
      source += "\t.dw " + std::to_string(v) + "\n";
      data += word(v);
    }
    if (i == 200000)
      source += "\t.cseg const\n\t.rept 150000\n\t.dhw 0x0201\n\t.endm\n\t.data\n";
  }
  std::string constData;
  for (int i = 0; i < 150000; ++i)
    constData += "\x01\x02";
  std::string sections[2][2];
  for (int listing = 0; listing < 2; ++listing) {
    ScratchFolder dir;
    write_file(dir / "t.s", source);
    std::vector<std::string> args = {"t.s"};
    if (listing)
      args.insert(args.begin(), "-Xprn_path=.");
    RunResult r = run_qkasm(args, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::string object = read_file(dir / "t.obj");
    sections[listing][0] = elf_section(object, ".data");
    sections[listing][1] = elf_section(object, ".const");
  }
  EXPECT_EQ(sections[0][0].size(), data.size());
  EXPECT_TRUE(sections[0][0] == data);
  EXPECT_TRUE(sections[0][1] == constData);
  EXPECT_TRUE(sections[0][0] == sections[1][0]);
  EXPECT_TRUE(sections[0][1] == sections[1][1]);
}

// Data lines read in place still count as lines: a message after them, in the source and in
// an included file, names its own line.
TEST(PackedData, MessagesAfterDataLinesNameTheirLines) {
  SKIP_WITHOUT_OBJECT_WRITER();
  ScratchFolder dir;
  write_file(dir / "d.inc", "\t.dw 1\n\t.dw 2\n\tbogus 1\n\t.dw 3\n");
  write_file(dir / "t.s", "\t.data\n\t.dw 1\n\t.dw 2, 3\n$include \"d.inc\"\n\t.dw 4\n\t.dw 5\n"
                          "\tbogus 2\n");
  RunResult r = run_qkasm({"t.s"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("d.inc(3):E0550249:Illegal syntax."), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("t.s(7):E0550249:Illegal syntax."), std::string::npos) << r.err;
  EXPECT_FALSE(exists(dir / "t.obj"));
}

// Repeated and large packed bytes are expanded into the section only when the object is
// written, a run of repetitions at a time: bodies of a few bytes repeated past one run (with a
// part run left over), a body larger than a run, several sections, and bytes that grew past
// 1 MiB before a repetition must all come out whole and in order.
TEST(PackedData, RepeatedBytesAreExpandedIntoTheSectionInOrder) {
  SKIP_WITHOUT_OBJECT_WRITER();
  auto times = [](const std::string &bytes, size_t n) {
    std::string out;
    out.reserve(bytes.size() * n);
    for (size_t i = 0; i < n; ++i)
      out += bytes;
    return out;
  };
  std::string counting, countingBytes;
  for (uint32_t i = 0; i < 300000; ++i) {
    counting += "\t.dw " + std::to_string(i * 2654435761u) + "\n";
    uint32_t v = i * 2654435761u;
    countingBytes += std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  }
  const struct {
    const char *name;
    std::string source;
    std::string data, constData;
  } cases[] = {
      {"a short body repeated past one run",
       "\t.data\n\t.db 0x11\n\t.rept 3000001\n\t.db 1, 2, 3\n\t.endm\n\t.db 0x22\n",
       "\x11" + times("\x01\x02\x03", 3000001) + "\x22", ""},
      {"a body larger than one run",
       "\t.data\n\t.db 0x11\n\t.rept 3\n\t.db 9\n\t.rept 1500000\n\t.db 5, 6, 7\n\t.endm\n"
       "\t.endm\n",
       "\x11" + times("\x09" + times("\x05\x06\x07", 1500000), 3), ""},
      {"repetitions in two sections",
       "\t.data\n\t.db 1\n\t.rept 2000000\n\t.db 2\n\t.endm\n\t.cseg const\n\t.db 3\n"
       "\t.rept 5\n\t.dhw 0x0504\n\t.endm\n\t.data\n\t.db 6\n",
       "\x01" + times("\x02", 2000000) + "\x06", "\x03" + times("\x04\x05", 5)},
      {"bytes past 1 MiB, then a repetition",
       "\t.data\n" + counting + "\t.rept 2\n\t.dw 0x0A090807\n\t.endm\n",
       countingBytes + times("\x07\x08\x09\x0A", 2), ""},
  };
  for (const auto &c : cases) {
    ScratchFolder dir;
    write_file(dir / "t.s", c.source);
    RunResult r = run_qkasm({"t.s"}, dir.path());
    ASSERT_EQ(r.status, 0) << c.name << "\n" << r.err;
    std::string object = read_file(dir / "t.obj");
    EXPECT_TRUE(elf_section(object, ".data") == c.data) << c.name;
    EXPECT_TRUE(elf_section(object, ".const") == c.constData) << c.name;
  }
}

// `.rept 10000000` around one data line makes 40 MB of data; 255 nested `.rept 2` around one
// byte would pass the address space and end with its message; 20 nested ones around a
// half-word after other bytes make 2 MiB; thousands of small repetitions with bytes between
// them make a few kilobytes. Each used to build millions of records (gigabytes,
// minutes); under a limit of 400 MB of address space they now finish.
TEST(PackedData, HugeRepetitionsRunInMemoryBoundedByTheirOutput) {
  SKIP_WITHOUT_OBJECT_WRITER();
  std::string deep = "\t.data\n", nested = "\t.data\n\t.db 0x11\n";
  for (int i = 0; i < 255; ++i)
    deep += "\t.rept 2\n";
  deep += "\t.db 1\n";
  for (int i = 0; i < 255; ++i)
    deep += "\t.endm\n";
  for (int i = 0; i < 20; ++i)
    nested += "\t.rept 2\n";
  nested += "\t.dhw 0x2233\n";
  for (int i = 0; i < 20; ++i)
    nested += "\t.endm\n";
  nested += "\t.db 0x44\n";
  // A byte before each of thousands of small repetitions: each run of bytes between them
  // takes what it holds (they used to take a megabyte each, gigabytes in all).
  std::string between = "\t.data\n", betweenBytes;
  for (int i = 0; i < 5000; ++i) {
    between += "\t.db 1\n\t.rept 2\n\t.db 2\n\t.endm\n";
    betweenBytes += "\x01\x02\x02";
  }

  {
    ScratchFolder dir;
    write_file(dir / "t.s", "\t.data\n\t.rept 10000000\n\t.dw 0x04030201\n\t.endm\n");
    RunResult r = packed_data_run_limited(dir.path(), 400);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string data = elf_section(read_file(dir / "t.obj"), ".data");
    ASSERT_EQ(data.size(), 40000000u);
    for (size_t at : {size_t(0), size_t(4), size_t(20000000), size_t(39999996)})
      EXPECT_EQ(data.substr(at, 4), "\x01\x02\x03\x04") << at;
  }
  {
    ScratchFolder dir;
    write_file(dir / "t.s", deep);
    RunResult r = packed_data_run_limited(dir.path(), 400);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("F0550537:Section(.data) address overflowed out of range."),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(exists(dir / "t.obj"));
  }
  {
    ScratchFolder dir;
    write_file(dir / "t.s", nested);
    RunResult r = packed_data_run_limited(dir.path(), 400);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string expected = "\x11";
    for (int i = 0; i < (1 << 20); ++i)
      expected += "\x33\x22";
    expected += "\x44";
    EXPECT_TRUE(elf_section(read_file(dir / "t.obj"), ".data") == expected);
  }
  {
    ScratchFolder dir;
    write_file(dir / "t.s", between);
    RunResult r = packed_data_run_limited(dir.path(), 400);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(elf_section(read_file(dir / "t.obj"), ".data") == betweenBytes);
  }
}

// Instructions make a record each: 255 nested `.rept 2` around one would need 2^255 of them,
// `.rept 10000000` more than the limit, and both end with the limit's message before building
// them (they used to build ten million records, gigabytes, first). A repetition that an exit
// ends early is not counted ahead.
TEST(PackedData, InstructionRepetitionsPastTheRecordLimitEndAtOnce) {
  SKIP_WITHOUT_OBJECT_WRITER();
  std::string deep = "\t.text\n";
  for (int i = 0; i < 255; ++i)
    deep += "\t.rept 2\n";
  deep += "\tnop\n";
  for (int i = 0; i < 255; ++i)
    deep += "\t.endm\n";
  const std::string flat = "\t.text\n\t.rept 10000000\n\tnop\n\t.endm\n";
  for (const std::string &source : {deep, flat}) {
    ScratchFolder dir;
    write_file(dir / "t.s", source);
    RunResult r = packed_data_run_limited(dir.path(), 400);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("F0550534:Too many instructions of one file."), std::string::npos)
        << r.err;
    EXPECT_FALSE(exists(dir / "t.obj"));
  }
  std::string one, exited;
  for (const char *source : {"\t.text\n\tnop\n\tnop\n",
                             "\t.text\n\t.rept 20000000\n\t.rept 2\n\tnop\n\t.endm\n"
                             "\t.exitm\n\t.endm\n"}) {
    ScratchFolder dir;
    write_file(dir / "t.s", source);
    RunResult r = packed_data_run_limited(dir.path(), 400);
    ASSERT_EQ(r.status, 0) << r.err;
    (one.empty() ? one : exited) = elf_section(read_file(dir / "t.obj"), ".text");
  }
  EXPECT_FALSE(one.empty());
  EXPECT_EQ(exited, one);
}

} // namespace
