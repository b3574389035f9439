// Several assemblies in one process (as the fuzz target runs them): the handlers and tables
// kept between runs must leave nothing of an earlier source in the next object.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Driver.h"
#include "Messages.h"
#include "RunQkasm.h"
#include "StatementRecord.h"

using qkasm_test::exists;
using qkasm_test::read_file;
using qkasm_test::RunResult;
using qkasm_test::run_qkasm;
using qkasm_test::ScratchFolder;
using qkasm_test::write_file;

namespace {

// Code, data of several elements, register lists, macros, conditionals and labels: every
// kind of handler that keeps state while it parses a statement.
const char kRepeatSourceA[] = "\t.public _start\n"
                              "\t.text\n"
                              "_start:\n"
                              "\tld.w 4[r6], r7\n"
                              "\tst.w r7, -8[sp]\n"
                              "\tmov 0x12345, r5\n"
                              "\tprepare r20, r21, lp, 16\n"
                              "\tdispose 16, r20, [lp]\n"
                              "\tjarl _start, lp\n"
                              "\t.data\n"
                              "m\t.macro a, b\n"
                              "\t.db a, b\n"
                              "\t.endm\n"
                              "\tm 1, 2\n"
                              "$if 0\n"
                              "\t.db 1\n"
                              "$elseif 1\n"
                              "\t.db 2, 3, 4\n"
                              "$else\n"
                              "\t.db 4\n"
                              "$endif\n"
                              "sym:\t.dw 1, 2, #_start\n"
                              "\t.dhw 3\n"
                              "\t.ds 4\n";

// Other symbols, sections and statement kinds than A.
const char kRepeatSourceB[] = "\t.section s2, data\n"
                              "other:\t.dw other, 7\n"
                              "\t.text\n"
                              "again:\tadd 1, r6\n"
                              "\tcmp r6, r7\n"
                              "\tbne again\n"
                                                            "\t.rept 3\n"
                              "\t.db 7\n"
                              "\t.endm\n";

// Statements that fail half-way through their operands.
const char kRepeatSourceBroken[] = "\t.data\n"
                                   "\t.db 1, 2, (3 +\n"
                                   "\t.text\n"
                                   "\tdispose 16 r20\n"
                                   "\tprepare r20, r21, lp,\n"
                                   "\tld.w 4[r6\n"
                                   "\t.dw 1, 2,\n";

// Runs qkasm_main on every argument list in turn, in one child process started in `folder`;
// after each run the object of its source is renamed to "<run number>_<object>". Returns the
// child's exit status (0 when every run was made).
int run_in_one_process(const std::string &folder,
                       const std::vector<std::vector<std::string>> &runs) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0)
      _exit(127);
    if (!std::freopen(".stderr", "wb", stderr) || !std::freopen(".stdout", "wb", stdout))
      _exit(127);
    ::setenv("QK_ANSI_CODEPAGE", "65001", 1);
    int number = 0;
    for (const std::vector<std::string> &args : runs) {
      std::vector<const char *> argv{"qkasm"};
      for (const std::string &a : args)
        argv.push_back(a.c_str());
      argv.push_back(nullptr);
      // The message counts of one run, given back between the runs.
      LibAsm::as_error().errorCount = 0;
      LibAsm::output_message().errorCount = 0;
      LibAsm::reset_abort_status();
      LibAsm::qkasm_main(static_cast<int>(argv.size()) - 1, argv.data());
      std::string source = args.back();
      std::string object = source.substr(0, source.size() - 2) + ".obj";
      std::rename(object.c_str(), (std::to_string(number++) + "_" + object).c_str());
    }
    _exit(0);
  }
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

// The object with its assembly time stamp (14 digits, to the second) blanked.
std::string repeat_object_without_stamp(const std::string &path) {
  std::string bytes = read_file(path);
  size_t digits = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    digits = bytes[i] >= '0' && bytes[i] <= '9' ? digits + 1 : 0;
    if (digits == 14)
      bytes.replace(i - 13, 14, 14, '#');
  }
  return bytes;
}

} // namespace

TEST(RepeatedAssembly, AnAssemblyInAUsedProcessWritesTheObjectOfAFreshOne) {
  SKIP_WITHOUT_OBJECT_WRITER();
  const std::vector<std::string> optionSets[] = {{}, {"-g"}};
  for (const std::vector<std::string> &options : optionSets) {
    ScratchFolder dir;
    write_file(dir / "a.s", kRepeatSourceA);
    write_file(dir / "b.s", kRepeatSourceB);
    write_file(dir / "broken.s", kRepeatSourceBroken);

    // Each source in a process of its own.
    for (const char *name : {"a", "b"}) {
      std::vector<std::string> args = options;
      args.push_back(std::string(name) + ".s");
      RunResult fresh = run_qkasm(args, dir.path());
      ASSERT_EQ(fresh.status, 0) << name << ": " << fresh.err;
      ASSERT_EQ(std::rename((dir / (std::string(name) + ".obj")).c_str(),
                            (dir / (std::string("fresh_") + name + ".obj")).c_str()),
                0);
    }
    auto with = [&](const char *source) {
      std::vector<std::string> args = options;
      args.push_back(source);
      return args;
    };
    RunResult broken = run_qkasm(with("broken.s"), dir.path());
    ASSERT_EQ(broken.status, 1);
    ASSERT_EQ(run_in_one_process(dir.path(), {with("a.s"), with("b.s"), with("broken.s"),
                                              with("a.s"), with("b.s")}),
              0);
    auto object = [&](const std::string &name) {
      return repeat_object_without_stamp(dir / name);
    };
    std::string freshA = object("fresh_a.obj"), freshB = object("fresh_b.obj");
    ASSERT_FALSE(freshA.empty());
    ASSERT_NE(freshA.find("##############"), std::string::npos);
    EXPECT_NE(freshA, freshB);
    EXPECT_EQ(object("0_a.obj"), freshA);
    EXPECT_EQ(object("1_b.obj"), freshB);
    EXPECT_FALSE(exists(dir / "2_broken.obj"));
    EXPECT_EQ(object("3_a.obj"), freshA) << "after a failed assembly";
    EXPECT_EQ(object("4_b.obj"), freshB);
    // The messages of the failed run, in the used process as in a fresh one.
    std::string printed = read_file(dir / ".stderr");
    EXPECT_NE(printed.find(broken.err), std::string::npos) << printed << "\n---\n" << broken.err;
  }
}

// The record store keeps its storage for the next file: records appended after a clear take
// the places of the old ones, over several chunks, and carry nothing of them.
TEST(RepeatedAssembly, RecordStoreReusedAfterTruncateAndClear) {
  LibAsm::IntermediateCode code;
  auto make = [](uint32_t word, bool withDeferred) {
    LibAsm::StatementRecord r;
    r.word0 = word;
    r.operandCount = 2;
    r.slotCapacity = 2;
    if (withDeferred)
      r.slots[1].deferred = LibAsm::DeferredList(3);
    return r;
  };
  std::vector<LibAsm::StatementRecord *> first;
  for (uint32_t i = 0; i < 150; ++i)
    first.push_back(code.append(make(i, true)));
  code.truncate(first[9]);
  EXPECT_EQ(code.count(), 10u);
  EXPECT_EQ(code.tail(), first[9]);
  EXPECT_EQ(first[9]->next, nullptr);
  EXPECT_EQ(code.append(make(1000, false)), first[10]);
  EXPECT_EQ(first[9]->next, first[10]);

  code.clear();
  EXPECT_EQ(code.head(), nullptr);
  EXPECT_EQ(code.count(), 0u);
  for (uint32_t i = 0; i < 150; ++i)
    ASSERT_EQ(code.append(make(500 + i, false)), first[i]) << i;
  uint32_t expected = 500, seen = 0;
  for (LibAsm::StatementRecord *r = code.head(); r; r = r->next, ++expected, ++seen) {
    EXPECT_EQ(uint32_t(r->word0), expected);
    EXPECT_TRUE(r->slots[1].deferred.empty());
  }
  EXPECT_EQ(seen, 150u);
  EXPECT_EQ(code.tail(), first[149]);
}

// Cut expansion records are unlinked behind their statement, the last one too; their storage
// goes to the next expansion record of as many slots or fewer.
TEST(RepeatedAssembly, RecordsCutBehindAStatementLeaveTheListWhole) {
  LibAsm::IntermediateCode code;
  auto make = [](uint32_t word, uint8_t operands) {
    LibAsm::StatementRecord r;
    r.word0 = word;
    r.operandCount = operands;
    r.slotCapacity = operands;
    return r;
  };
  LibAsm::StatementRecord *statement = code.append(make(1, 2));
  LibAsm::StatementRecord *cutFirst = code.insertAfter(statement, make(2, 2));
  LibAsm::StatementRecord *cutLast = code.insertAfter(cutFirst, make(3, 1));
  EXPECT_EQ(code.tail(), cutLast);
  code.removeAfter(statement);
  code.removeAfter(statement); // the tail
  EXPECT_EQ(code.count(), 1u);
  EXPECT_EQ(code.tail(), statement);
  EXPECT_EQ(statement->next, nullptr);

  // The one-slot storage is taken first for a one-operand record, then the two-slot one.
  EXPECT_EQ(code.insertAfter(statement, make(4, 1)), cutLast);
  EXPECT_EQ(code.insertAfter(cutLast, make(5, 1)), cutFirst);
  LibAsm::StatementRecord *appended = code.append(make(6, 2));
  std::vector<uint32_t> words;
  for (const LibAsm::StatementRecord *r = code.head(); r; r = r->next)
    words.push_back(uint32_t(r->word0));
  EXPECT_EQ(words, (std::vector<uint32_t>{1, 4, 5, 6}));
  EXPECT_EQ(code.tail(), appended);
  EXPECT_EQ(code.count(), 4u);
}
