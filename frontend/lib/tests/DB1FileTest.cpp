// The debug-information reader: a file the front end wrote, read back with its file-name
// list and block information file; hand-made files for the symbol-id rules; damaged files
// end the run with an internal error or message 40302, never with a crash.
#include <gtest/gtest.h>

#include <string>
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bitcodeconv/ConverterOptions.h"
#include "bitcodeconv/tests/conv_support.h"
#include "lib/CodeGen/DB1File.h"

namespace {

using namespace llvm;

// An absent attribute and one that is not a string both give "", so a comparison with an expected
// name fails instead of crashing. The kind has to be tested before the cast, because the map holds
// a common base type.
std::string attributeText(const DB1Die *die, uint32_t attribute) {
  auto found = die->attributes.find(attribute);
  if (found == die->attributes.end() || found->second->kind != DB1DebugInfoData::String)
    return "";
  return static_cast<const DebugInfoString *>(found->second)->text;
}

// The reader's settings live in the converter's options: each test starts from a clean state.
class DB1Reader : public ::testing::Test {
protected:
  // An empty "blk" option means that read() loads no block file, so a test that wants one sets the
  // option itself before it calls read().
  void SetUp() override {
    converterOptions().blk.clear();
    converterOptions().printErrorMessage = true;
  }
  // The options object outlives the test; a "blk" path left in it would point a later test's
  // reader into this test's folder.
  void TearDown() override {
    converterOptions().blk.clear();
    converterOptions().printErrorMessage = false;
  }
  a_scratch_folder dir;
};

const char *const kSource = "int g;\nint f(int a)\n{\n  int b = a;\n  {\n    int c = b;\n    g = c;\n  }\n"
                            "  return b + g;\n}\n";

TEST_F(DB1Reader, ReadsBackWhatTheFrontEndWrote) {
  a_conversion conversion = convert_snippet(dir, kSource, "--debug t.db1");
  ASSERT_EQ(conversion.run.exit_code, 0) << conversion.run.err;
  // This has to be set before read(), which takes the path of the block file from the options.
  converterOptions().blk = dir.file("t.blk");
  DB1File file(true);
  ASSERT_TRUE(file.read(dir.file("t.db1")));
  EXPECT_EQ(file.unitName(), "t.c");
  EXPECT_EQ(file.compilationDirectory(), dir.path());
  // Type 1 is SHT_PROGBITS in ELF.
  EXPECT_EQ(file.sectionHeader(".debug_info").type, 1u);

  // Converter mode numbers the global first, then the function, its parameter and locals.
  const std::pair<uint32_t, const char *> ids[] = {{1, "g"}, {2, "f"}, {3, "a"}, {4, "b"}, {5, "c"}};
  // Attribute 0x03 is DW_AT_name. The loop pins both the numbering and the index from symbol id to
  // entry.
  for (auto [id, name] : ids)
    EXPECT_EQ(attributeText(file.entryForSymbolId(id), 0x03), name) << id;
  const DB1Die *f = file.entryForSymbolId(2);
  // Tag 0x2e is DW_TAG_subprogram; 0x0b, expected of the third child below, is
  // DW_TAG_lexical_block.
  EXPECT_EQ(f->abbreviation->tag, 0x2eu);
  ASSERT_EQ(f->children.size(), 3u); // a, b and the inner block
  EXPECT_EQ(f->children[2]->abbreviation->tag, 0x0bu);
  ASSERT_EQ(f->children[2]->children.size(), 1u);
  // Pointers are compared here: the index leads to the very node that hangs in the tree, not to a
  // copy of it.
  EXPECT_EQ(f->children[2]->children[0], file.entryForSymbolId(5));

  // The parameter's type reference leads to the base type "int".
  auto type = file.entryForSymbolId(3)->attributes.find(0x49);
  // Attribute 0x49 is DW_AT_type. Both this check and the kind check must be fatal ones, since the
  // cast after them relies on their result.
  ASSERT_NE(type, file.entryForSymbolId(3)->attributes.end());
  ASSERT_EQ(type->second->kind, DB1DebugInfoData::Entry);
  const DB1Die *int_type = static_cast<const DebugInfoEntry *>(type->second)->entry;
  ASSERT_NE(int_type, nullptr);
  // Tag 0x24 is DW_TAG_base_type.
  EXPECT_EQ(int_type->abbreviation->tag, 0x24u);
  EXPECT_EQ(attributeText(int_type, 0x03), "int");

  ASSERT_EQ(file.fileNameList().size(), 1u);
  // File indexes start at 1. The file number is a separate value, 0 after reading, which
  // setFileNumber() attaches to an index.
  EXPECT_EQ(file.fileName(1).index, 1u);
  EXPECT_EQ(file.fileNumber(1), 0u);
  file.setFileNumber(1, 7);
  EXPECT_EQ(file.fileNumber(1), 7u);

  // The function makes one group, with records for the start and end of its body around those of
  // the inner block: start, start, end, end. Kind 0 is a start and kind 1 an end.
  ASSERT_EQ(file.blocks().size(), 1u);
  const std::vector<DB1BlockRecord> &group = file.blocks()[0];
  ASSERT_EQ(group.size(), 4u);
  EXPECT_EQ(group[1].kind, 0u);
  EXPECT_EQ(group[1].fileNumber, 1u);
  EXPECT_EQ(group[1].line, 6u);
  EXPECT_EQ(group[2].kind, 1u);
  EXPECT_EQ(group[2].line, 9u);
  testing::internal::CaptureStderr();
  file.dumpBlockRecord(group[1]);
  file.dumpBlockRecord(group[2]);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "BlockStart : FileNo(1), Line(6)\nBlockEnd   : FileNo(1), Line(9)\n");
}

TEST_F(DB1Reader, AMissingFileIsFalseAndQueriesOfAbsentThingsAreInternalErrors) {
  DB1File missing(true);
  // A file that is not there is the one failure here that comes back as a return value; the others
  // end the process.
  EXPECT_FALSE(missing.read(dir.file("none.db1")));
  a_conversion conversion = convert_snippet(dir, kSource, "--debug t.db1");
  ASSERT_EQ(conversion.run.exit_code, 0) << conversion.run.err;
  DB1File file(true);
  ASSERT_TRUE(file.read(dir.file("t.db1")));
  EXPECT_TRUE(file.blocks().empty()) << "no block file without the option";
  // EXPECT_EXIT runs its statement in a child process, so the exit leaves this process, and the
  // reader in it, usable for the next query.
  EXPECT_EXIT(file.entryForSymbolId(99), ::testing::ExitedWithCode(6), "シンボルIDに該当するデバッグ情報が存在しない");
  EXPECT_EXIT(file.fileName(2), ::testing::ExitedWithCode(6), "\\.fnmファイル内に存在しない");
  EXPECT_EXIT(file.sectionHeader(".text"), ::testing::ExitedWithCode(6), "存在しないセクション名");
  // The constructor's argument is the expected byte order, true for little-endian. The front end
  // wrote a little-endian file, so a reader made with false refuses it.
  EXPECT_EXIT(DB1File(false).read(dir.file("t.db1")), ::testing::ExitedWithCode(6), "Endian unmatch\\.");
}

// The exit status of a child that reads the file (its messages go to /dev/null).
int statusOfReading(const std::string &path) {
  // Text still buffered at the fork would be copied into the child and could be printed a second
  // time when the reader ends the child through a normal exit.
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    DB1File file(true);
    // _exit skips the exit handlers and stream flushing inherited from the test program. A read
    // that returns false gives status 1, which the caller does not accept: the file exists, so
    // false would be wrong.
    _exit(file.read(path) ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// Truncations and bytes overwritten with 0xFF end normally: read succeeds, or an
// internal error (6) or message 40302 (3) ends the run. Never a signal.
TEST_F(DB1Reader, DamagedFilesEndWithAnErrorNeverACrash) {
  a_conversion conversion = convert_snippet(dir, kSource, "--debug t.db1");
  ASSERT_EQ(conversion.run.exit_code, 0) << conversion.run.err;
  converterOptions().blk = dir.file("t.blk");
  const std::string good = read_file_text(dir.file("t.db1"));
  // Only the .db1 file is rewritten; its file-name list and block file stay intact, so a failure
  // comes from the damaged bytes.
  auto check = [&](const std::string &bytes, const std::string &what) {
    write_file_text(dir.file("t.db1"), bytes);
    int status = statusOfReading(dir.file("t.db1"));
    EXPECT_TRUE(WIFEXITED(status)) << what << ": signal " << WTERMSIG(status);
    if (WIFEXITED(status)) {
      EXPECT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3 || WEXITSTATUS(status) == 6)
          << what << ": status " << WEXITSTATUS(status);
    }
  };
  // A sample: densely through the ELF header, sparsely beyond.
  auto next = [](size_t at) { return at < 64 ? at + 3 : at + 29; };
  // The lengths run 0, 3, ... 63, 66, 95 and so on. Zero covers the empty file, and the full
  // length is left out because nothing would be cut.
  for (size_t length = 0; length < good.size(); length = next(length))
    check(good.substr(0, length), "truncated to " + std::to_string(length));
  // Each round starts from a fresh copy, so exactly one position is overwritten at a time.
  for (size_t at = 0; at < good.size(); at = next(at)) {
    std::string bad = good;
    bad[at] = '\xFF';
    check(bad, "byte " + std::to_string(at));
  }
}

// A little-endian ELF file with the two sections, built from their bytes.
std::string elfFile(const std::string &abbrev, const std::string &info) {
  // The explicit length keeps the embedded zero bytes. The names start at offsets 1, 11 and 25,
  // which the section table below repeats by hand, so a change to this string has to be made there
  // too.
  const std::string names = std::string("\0.shstrtab\0.debug_abbrev\0.debug_info\0", 37);
  auto put16 = [](std::string &s, uint32_t v) { s += char(v & 0xFF), s += char(v >> 8 & 0xFF); };
  auto put32 = [&](std::string &s, uint32_t v) { put16(s, v & 0xFFFF), put16(s, v >> 16); };
  // The parts lie one after another behind the 52-byte ELF header. With the 28 bytes of kAbbrev,
  // the names are at 52, the abbreviations at 89 and the unit at 117, with the section headers
  // last.
  uint32_t names_at = 52, abbrev_at = names_at + names.size(), info_at = abbrev_at + abbrev.size();
  uint32_t headers_at = info_at + info.size();
  // The literal is split after \x7F because "E" is a hex digit and would be taken into the escape.
  // Then come 32-bit class, little-endian data and version 1; nine zeros fill the identification
  // to 16 bytes.
  std::string file = std::string("\x7F" "ELF\x01\x01\x01", 7) + std::string(9, '\0');
  put16(file, 1), put16(file, 0), put32(file, 1), put32(file, 0), put32(file, 0), put32(file, headers_at);
  // The header ends with its own size 52, no program headers, four section headers of 40 bytes
  // each, and section 1 as the one that holds the names.
  put32(file, 0), put16(file, 52), put16(file, 0), put16(file, 0), put16(file, 40), put16(file, 4), put16(file, 1);
  file += names + abbrev + info;
  // Each row is name offset, file offset and size; the all-zero row is the null section that ELF
  // requires first.
  const uint32_t sections[4][3] = {{0, 0, 0}, {1, names_at, uint32_t(names.size())},
                                   {11, abbrev_at, uint32_t(abbrev.size())}, {25, info_at, uint32_t(info.size())}};
  for (const auto &s : sections) {
    // The type follows from the name offset: 1 is the string table (3), 0 the null section (0),
    // and the others are program data (1).
    put32(file, s[0]), put32(file, s[0] == 1 ? 3 : s[0] == 0 ? 0 : 1), put32(file, 0), put32(file, 0);
    put32(file, s[1]), put32(file, s[2]);
    for (int i = 0; i < 4; ++i)
      put32(file, 0);
  }
  return file;
}

// Abbreviations: 1 the unit (name, comp_dir; children), 2 a variable with a data4 symbol
// id, 3 a variable whose symbol id is a string.
const std::string kAbbrev("\x01\x11\x01\x03\x08\x1b\x08\x00\x00"
                          "\x02\x34\x00\x03\x08\x7f\x06\x00\x00"
                          "\x03\x34\x00\x03\x08\x7f\x08\x00\x00"
                          "\x00",
                          28);

// Wraps the entries in a compilation unit "u.c" in "/dir". Without entries the body has 5 + 10 + 1
// = 16 bytes, and the length field says 18, since it counts the version but not itself. The final
// zero byte closes the unit's list of children.
std::string unitWith(const std::string &entries, uint16_t version = 2) {
  std::string body = std::string("\x00\x00\x00\x00\x04", 5) + std::string("\x01u.c\0/dir\0", 10) + entries + '\0';
  std::string info;
  uint32_t length = body.size() + 2;
  for (int i = 0; i < 4; ++i)
    info += char(length >> (8 * i) & 0xFF);
  info += char(version & 0xFF);
  info += char(version >> 8);
  return info + body;
}

// An entry of abbreviation 2: its code, the zero-terminated name, then the id as four
// little-endian bytes. "x" gives 7 bytes.
std::string variable(const char *name, uint32_t id) {
  std::string entry = std::string("\x02") + name + '\0';
  for (int i = 0; i < 4; ++i)
    entry += char(id >> (8 * i) & 0xFF);
  return entry;
}

TEST_F(DB1Reader, TheFirstEntryOfAnIdWinsAndTheUnnumberedIdsAreNotIndexed) {
  // Two entries share id 7, and the last two carry the two highest 32-bit values, which the reader
  // treats as having no number.
  write_file_text(dir.file("u.db1"), elfFile(kAbbrev, unitWith(variable("x", 7) + variable("y", 7) +
                                                               variable("z", 0xFFFFFFFF) + variable("w", 0xFFFFFFFE))));
  write_file_text(dir.file("u.fnm"), "ST=0\nSY=0\n");
  DB1File file(true);
  ASSERT_TRUE(file.read(dir.file("u.db1")));
  EXPECT_EQ(file.unitName(), "u.c");
  EXPECT_EQ(file.compilationDirectory(), "/dir");
  // All four entries are in the tree; only the index by id leaves some out.
  ASSERT_EQ(file.unit()->children.size(), 4u);
  EXPECT_EQ(attributeText(file.entryForSymbolId(7), 0x03), "x");
  EXPECT_TRUE(file.fileNameList().empty());
  EXPECT_EXIT(file.entryForSymbolId(0xFFFFFFFF), ::testing::ExitedWithCode(6), "シンボルIDに該当する");
  EXPECT_EXIT(file.entryForSymbolId(0xFFFFFFFE), ::testing::ExitedWithCode(6), "シンボルIDに該当する");
}

TEST_F(DB1Reader, TheFileNameListSitsBesideTheFileUnderItsLastDot) {
  // The folder name holds the last dot of the path and the file "c" has none. Replacing everything
  // after that dot turns "a.b/c" into "a.fnm", beside the folder and not inside it.
  ASSERT_EQ(std::system(("mkdir '" + dir.file("a.b") + "'").c_str()), 0);
  write_file_text(dir.file("a.b/c"), elfFile(kAbbrev, unitWith("")));
  // The lines end in \r\n, \n\r and \n, and all three are accepted. Index 1 occurs twice.
  write_file_text(dir.file("a.fnm"), "1=/src/a.c\r\n2=/src/b.h\n\r1=/src/c.c\nST=0\n");
  DB1File file(true);
  ASSERT_TRUE(file.read(dir.file("a.b/c")));
  // The list keeps both lines for index 1; only the lookup by index prefers the later one.
  EXPECT_EQ(file.fileNameList().size(), 3u);
  EXPECT_EQ(file.fileName(1).path, "/src/c.c"); // a later line replaces an index
  EXPECT_EQ(file.fileName(2).path, "/src/b.h");
}

// db1 is a std::string because its bytes include zeros, where a C string would stop. message is a
// regular expression searched for in the child's error output.
struct a_damage_case {
  const char *name;
  std::string db1;
  const char *fnm;
  const char *blk; // null: no "blk" option
  int status;
  const char *message;
};

// The shared fixture already derives from Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DB1ReaderDamage : public DB1Reader, public ::testing::WithParamInterface<a_damage_case> {};

TEST_P(DB1ReaderDamage, EndsTheRunWithTheMessage) {
  const a_damage_case &c = GetParam();
  write_file_text(dir.file("u.db1"), c.db1);
  write_file_text(dir.file("u.fnm"), c.fnm);
  if (c.blk != nullptr) {
    write_file_text(dir.file("u.blk"), c.blk);
    converterOptions().blk = dir.file("u.blk");
  }
  DB1File file(true);
  EXPECT_EXIT(file.read(dir.file("u.db1")), ::testing::ExitedWithCode(c.status), c.message);
}

// Constants of one file are initialized in the order of their definitions, so this one has to stay
// below kAbbrev.
const std::string kGood = elfFile(kAbbrev, unitWith(variable("x", 1)));

// The file is taken by value, so kGood itself stays unchanged.
std::string withByte(std::string file, size_t at, char value) {
  file[at] = value;
  return file;
}

// The cases depart from a readable set of files in one respect each. Byte 5 of the ELF header is
// the data encoding, where 2 means big-endian. "ReferenceToNoEntry" refers to offset 0x40 in a
// unit of only 27 bytes. "Truncated" keeps the 52-byte header but loses the section headers at the
// end of the file. The count in "BlockCountOverflows" is 2^32, one more than 32 bits hold. Damage
// in the .db1 file ends with status 6, damage in the two text files with status 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, DB1ReaderDamage,
    ::testing::Values(
        a_damage_case{"NotElf", withByte(kGood, 1, 'X'), "ST=0\n", nullptr, 6, "Not ELF format file\\."},
        a_damage_case{"BigEndianMark", withByte(kGood, 5, 2), "ST=0\n", nullptr, 6, "Endian unmatch\\."},
        a_damage_case{"DwarfVersion4", elfFile(kAbbrev, unitWith("", 4)), "ST=0\n", nullptr, 6,
                      "未対応のDwarfバージョン"},
        a_damage_case{"SymbolIdAsString", elfFile(kAbbrev, unitWith(std::string("\x03x\0seven\0", 9))), "ST=0\n",
                      nullptr, 6, "DW_AT_symbol_IDの属性値が整数型でない"},
        a_damage_case{"UnknownForm", elfFile(std::string("\x01\x11\x00\x03\x01\x00\x00\x00", 8), unitWith("")),
                      "ST=0\n", nullptr, 6, "不正な属性情報型"},
        a_damage_case{"UnknownAbbreviation", elfFile(kAbbrev, unitWith("\x09")), "ST=0\n", nullptr, 6,
                      "Internal error"},
        a_damage_case{"ReferenceToNoEntry",
                      elfFile(std::string("\x01\x11\x01\x03\x08\x1b\x08\x00\x00\x04\x34\x00\x49\x13\x00\x00\x00", 17),
                              unitWith(std::string("\x04\x40\x00\x00\x00", 5))),
                      "ST=0\n", nullptr, 6, "参照先オフセットが不正"},
        a_damage_case{"Truncated", kGood.substr(0, 60), "ST=0\n", nullptr, 6, "範囲外の読み込み"},
        a_damage_case{"FileNameWithEmptyPath", kGood, "1=\nST=0\n", nullptr, 3, "Cannot read an intermediate file\\."},
        a_damage_case{"FileNameWithoutEquals", kGood, "1:a.c\n", nullptr, 3, "Cannot read an intermediate file\\."},
        a_damage_case{"BlockFileWithALineTooMany", kGood, "ST=0\n", "total=2\n0,0,0\n1,0,1\n0,0,0\n", 3,
                      "Cannot read an intermediate file\\."},
        a_damage_case{"BlockFileLeftOpen", kGood, "ST=0\n", "total=1\n0,0,0\n", 3,
                      "Cannot read an intermediate file\\."},
        a_damage_case{"BlockFileWrongFirstRecord", kGood, "ST=0\n", "total=2\n0,1,0\n1,0,1\n", 3,
                      "Cannot read an intermediate file\\."},
        a_damage_case{"BlockFileClosesFirst", kGood, "ST=0\n", "total=2\n1,0,1\n0,0,0\n", 3,
                      "Cannot read an intermediate file\\."},
        a_damage_case{"BlockCountOverflows", kGood, "ST=0\n", "total=4294967296\n", 3,
                      "Cannot read an intermediate file\\."}),
    [](const ::testing::TestParamInfo<a_damage_case> &info) { return std::string(info.param.name); });

TEST_F(DB1Reader, AWellFormedBlockFileMakesOneGroup) {
  write_file_text(dir.file("u.db1"), kGood);
  write_file_text(dir.file("u.fnm"), "ST=0\n");
  // The accepted counterpart of the refused block files: the total equals the number of records,
  // the first record opens a block, and that block is closed by the end.
  write_file_text(dir.file("u.blk"), "total=2\n0,0,0\n1,0,1\n");
  converterOptions().blk = dir.file("u.blk");
  DB1File file(true);
  ASSERT_TRUE(file.read(dir.file("u.db1")));
  ASSERT_EQ(file.blocks().size(), 1u);
  EXPECT_EQ(file.blocks()[0].size(), 2u);
}

} // namespace
