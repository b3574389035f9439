// qkbcdump as a user runs it, and the reader's refusal of malformed files: a clear
// message and exit 1, never a crash or a hang.
#include "BitcodeTestSupport.h"

#include "lib/Bitcode/Reader/BitcodeReader.h"
#include "lib/Bitcode/Writer/BitcodeWriter.h"

#include <llvm/IR/Constants.h>
#include <llvm/IR/Instructions.h>
#include <llvm/IR/LLVMContext.h>
#include <llvm/IR/Module.h>

#include <gtest/gtest.h>

using namespace llvm;
using namespace bitcode;
using namespace bctest;

namespace {

// int counter = 3; int next(int step) { counter = counter + step; return counter; }
std::vector<uint8_t> sampleFile() {
  // Builds the shared input for the tests below. The module and its context end with this call,
  // and the returned bytes stand on their own.
  LLVMContext context;
  Module module("t", context);
  ModuleSideTable side;
  // The last part, a0:0:1, is there to be missed later: the dump must show it in the comment with
  // the file's layout but leave it out of the target datalayout line.
  side.dataLayout = "e-p:32:32:32-i32:32:32-n32-a0:0:1";
  module.setTargetTriple("i386-mingw32");
  Type *i32 = Type::getInt32Ty(context);
  auto *counter = new GlobalVariable(module, i32, false, GlobalValue::ExternalLinkage,
                                     ConstantInt::get(i32, 3), "counter");
  // The commas belong to the section name, which must come back as one unbroken string.
  counter->setSection("D,L,.data,4,data");
  Function *next = Function::Create(FunctionType::get(i32, {i32}, false),
                                    GlobalValue::ExternalLinkage, "next", module);
  BasicBlock *entry = BasicBlock::Create(context, "entry", next);
  auto *old = new LoadInst(i32, counter, "old", false, Align(4), entry);
  auto *sum = BinaryOperator::CreateNSWAdd(old, next->getArg(0), "sum", entry);
  auto *store = new StoreInst(sum, counter, false, Align(4), entry);
  // This flag has no LLVM IR syntax, so the dump can show it only as a comment after the store.
  side.accessFlags[store] = AccessFlags{true, false};
  ReturnInst::Create(context, sum, entry);
  return writeBitcodeBuffer(module, side);
}

// Reads the bytes in a fresh context and returns the reader's message, or an empty string on
// success. Only BitcodeReadError is caught, so any other exception escapes and fails the test.
std::string readError(const std::vector<uint8_t> &bytes) {
  LLVMContext context;
  try {
    readBitcode(bytes.data(), bytes.size(), context, "t.bc");
  } catch (const BitcodeReadError &e) {
    return e.what();
  }
  return "";
}

} // namespace

TEST(Qkbcdump, PrintsIrThatLlvmAsAndLlcAccept) {
  std::string dir = scratchFolder();
  writeFile(dir + "/t.bc", sampleFile());
  // The printed IR is redirected into t.ll, which the later steps use as input. The quotes keep
  // paths with spaces in one piece.
  RunResult dump = run("'" + binDir() + "/qkbcdump' '" + dir + "/t.bc' > '" + dir + "/t.ll'");
  ASSERT_EQ(dump.exitCode, 0) << dump.out;
  std::string ir = readFile(dir + "/t.ll");
  EXPECT_NE(ir.find("; data layout of the file: \"e-p:32:32:32-i32:32:32-n32-a0:0:1\""),
            std::string::npos)
      << ir;
  // The quote straight after n32 matters: it proves that the a0:0:1 part was removed here, while
  // the comment above still has the full string.
  EXPECT_NE(ir.find("target datalayout = \"e-p:32:32:32-i32:32:32-n32\""), std::string::npos) << ir;
  EXPECT_NE(ir.find("@counter = global i32 3, section \"D,L,.data,4,data\""), std::string::npos)
      << ir;
  EXPECT_NE(ir.find("store i32 %sum, i32* @counter, align 4 ; evenaccess"), std::string::npos)
      << ir;
  // The parameter has no name, so LLVM prints it as %0.
  EXPECT_NE(ir.find("%sum = add nsw i32 %old, %0"), std::string::npos) << ir;
  // Assembling the text and then compiling it shows that the dump is valid IR, and that the extra
  // notes do not disturb the parser.
  RunResult as = run("llvm-as-14 '" + dir + "/t.ll' -o '" + dir + "/t14.bc'");
  EXPECT_EQ(as.exitCode, 0) << as.out;
  RunResult llc = run("llc-14 -mtriple=i386-linux-gnu '" + dir + "/t14.bc' -o '" + dir + "/t.s'");
  EXPECT_EQ(llc.exitCode, 0) << llc.out;
  // llvm-dis-14 cannot read the dialect: it is not LLVM 14's bitcode.
  EXPECT_NE(run("llvm-dis-14 '" + dir + "/t.bc' -o /dev/null").exitCode, 0);
}

TEST(Qkbcdump, RefusesBadInputWithExitOne) {
  std::string dir = scratchFolder();
  std::vector<uint8_t> good = sampleFile();
  std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
  writeFile(dir + "/truncated.bc", truncated);
  writeFile(dir + "/empty.bc", std::string());
  writeFile(dir + "/text.bc", std::string("int main(void) { return 0; }\n"));
  std::string tool = "'" + binDir() + "/qkbcdump' ";
  struct Case {
    std::string arguments;
    // Searched for as a substring of the output. The truncated case stops after the prefix,
    // because the rest of the message depends on where the cut falls.
    std::string message;
  } cases[] = {
      {"'" + dir + "/truncated.bc'",
       "qkbcdump: error: " + dir + "/truncated.bc: malformed bitcode: "},
      {"'" + dir + "/empty.bc'",
       "malformed bitcode: not a bitcode file (the magic 'BC' 0xC0DE is missing)"},
      {"'" + dir + "/text.bc'", "malformed bitcode: not a bitcode file"},
      {"'" + dir + "/missing.bc'",
       "qkbcdump: error: cannot open '" + dir + "/missing.bc': No such file or directory"},
      {"", "qkbcdump: error: no input file"},
      {"-x t.bc", "qkbcdump: error: unknown option '-x'"},
  };
  for (const Case &c : cases) {
    RunResult r = run(tool + c.arguments);
    // Exactly 1 is required, so an end by a signal, which gives another exit code, fails too.
    EXPECT_EQ(r.exitCode, 1) << c.arguments;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.arguments << ": " << r.out;
  }
}

TEST(BitcodeReader, EveryTruncationIsRefused) {
  std::vector<uint8_t> good = sampleFile();
  // The whole file must read cleanly first; otherwise the refusals below would prove nothing.
  EXPECT_EQ(readError(good), "");
  // Starts at length 0, where the data pointer may be null, and stops one byte short of the full
  // file.
  for (size_t length = 0; length < good.size(); length += 1) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + length);
    EXPECT_NE(readError(cut), "") << "length " << length;
  }
}

TEST(BitcodeReader, DamagedBytesNeverCrashTheReader) {
  std::vector<uint8_t> good = sampleFile();
  int refused = 0;
  for (size_t at = 0; at < good.size(); ++at)
    for (uint8_t mask : {0x01, 0x10, 0xFF}) {
      std::vector<uint8_t> damaged = good;
      damaged[at] ^= mask;
      if (!readError(damaged).empty())
        ++refused;
    }
  // Some changes still give a readable file, for instance another letter in a name, so the test
  // counts refusals instead of demanding one each time. Its main point is that every call returns.
  EXPECT_GT(refused, 0);
}

TEST(BitcodeReader, NamedMetadataThatLlvmCannotPrintIsRefused) {
  LLVMContext context;
  Module module("t", context);
  module.getOrInsertNamedMetadata("\xE8note")->addOperand(MDNode::get(context, {}));
  // The writer accepts such a name, so the refusal has to come from the reader.
  std::vector<uint8_t> bytes = writeBitcodeBuffer(module, ModuleSideTable{});
  EXPECT_EQ(readError(bytes), "named metadata name starts with a byte above 127");
}

TEST(BitcodeReader, MessagesNameWhatIsWrong) {
  std::vector<uint8_t> good = sampleFile();
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  EXPECT_EQ(readError(longer), "file length is not a multiple of 4");
  std::vector<uint8_t> badLength = good;
  // Bytes 0 to 3 are the magic and 4 to 7 the block header, so byte 8 is the lowest byte of the
  // length, counted in words. Flipping its lowest bit makes the length wrong by one. The message
  // must name block 8, the module block.
  badLength[8] ^= 0x01; // the module block's length word
  EXPECT_NE(readError(badLength).find("block 8"), std::string::npos) << readError(badLength);
  // A block whose header ends in a partial word (found by the fuzz run).
  std::vector<uint8_t> partial{0x42, 0x43, 0xc0, 0xde, 0x21, 0x0b, 0x0b, 0x30, 0x42, 0x7a, 0x90};
  EXPECT_EQ(readError(partial), "unexpected end of file");
}

TEST(BitcodeReader, StructsHeldByValueAreReadToTheConvertersDepthAndNoDeeper) {
  // s0 = { i32 }, s(i) = { [1 x s(i-1)], s(i-1)* }: each holds the last by value.
  auto chain = [](unsigned levels) {
    LLVMContext context;
    Module module("t", context);
    Type *held = StructType::create(context, {Type::getInt32Ty(context)}, "s0");
    for (unsigned i = 1; i < levels; ++i)
      held = StructType::create(context, {ArrayType::get(held, 1), PointerType::get(held, 0)},
                                "s" + std::to_string(i));
    new GlobalVariable(module, held, false, GlobalValue::ExternalLinkage, nullptr, "g");
    return writeBitcodeBuffer(module, ModuleSideTable{});
  };
  // Checks both sides of the limit: exactly kMaxStructNesting structs are accepted, and one more
  // is refused with a message.
  EXPECT_EQ(readError(chain(kMaxStructNesting)), "");
  EXPECT_EQ(readError(chain(kMaxStructNesting + 1)), "types nested too deeply");
}
