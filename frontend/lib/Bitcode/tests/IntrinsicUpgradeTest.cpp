// The dialect's memory intrinsics as qkbcdump prints them: LLVM 14's intrinsics with the
// alignment as parameter attributes, IR that llvm-as-14 accepts as it stands.
#include "BitcodeTestSupport.h"

#include "lib/Bitcode/Reader/BitcodeReader.h"

#include <llvm/IR/Constants.h>
#include <llvm/IR/Instructions.h>
#include <llvm/IR/LLVMContext.h>
#include <llvm/IR/Module.h>

#include <gtest/gtest.h>

using namespace llvm;
using namespace bitcode;
using namespace bctest;

namespace {

// A function calling the dialect's memcpy, memmove and memset (ZM16's 16-bit length); with
// `addressTaken`, memmove's address is also stored, a use LLVM's form cannot take.
void writeSample(const std::string &path, bool addressTaken) {
  LLVMContext context;
  Module module("t", context);
  ModuleSideTable side;
  Type *i1 = Type::getInt1Ty(context), *i8 = Type::getInt8Ty(context);
  Type *i16 = Type::getInt16Ty(context), *i32 = Type::getInt32Ty(context);
  Type *i8p = Type::getInt8PtrTy(context), *voidType = Type::getVoidTy(context);
  // LLVM treats a function whose name starts with "llvm." as an intrinsic, and these signatures
  // are not those of LLVM 14. The IR name therefore gets a prefix, and the side table holds the
  // name meant for the file.
  auto declare = [&](const char *name, std::vector<Type *> parameters) {
    Function *f = Function::Create(FunctionType::get(voidType, parameters, false), GlobalValue::ExternalLinkage,
                                   std::string("qk.") + name, module);
    side.names[f] = name;
    return f;
  };
  // The parameters are destination, source, length, alignment and a volatile flag. LLVM 14's form
  // has no alignment parameter.
  Function *memcpy = declare("llvm.memcpy.i32", {i8p, i8p, i32, i32, i1});
  Function *memmove = declare("llvm.memmove.i32", {i8p, i8p, i32, i32, i1});
  Function *memset = declare("llvm.memset.i16", {i8p, i8, i16, i32, i1});
  Function *f = Function::Create(FunctionType::get(voidType, {i8p, i8p}, false), GlobalValue::ExternalLinkage,
                                 "f", module);
  BasicBlock *entry = BasicBlock::Create(context, "entry", f);
  Value *to = f->getArg(0), *from = f->getArg(1);
  auto *copy = CallInst::Create(memcpy, {to, from, ConstantInt::get(i32, 12), ConstantInt::get(i32, 4),
                                         ConstantInt::getTrue(context)}, "", entry);
  // This word reappears in the dump as the comment "attribute words 0:0x00000020" behind the
  // memcpy call.
  side.attributes[copy] = {{0, ATTR_NOUNWIND}};
  // Alignment 0 means none is stated, so the printed call must carry no align attribute.
  CallInst::Create(memmove, {to, from, ConstantInt::get(i32, 3), ConstantInt::get(i32, 0),
                             ConstantInt::getFalse(context)}, "", entry);
  CallInst::Create(memset, {to, ConstantInt::get(i8, 0), ConstantInt::get(i16, 6), ConstantInt::get(i32, 2),
                            ConstantInt::getFalse(context)}, "", entry);
  // Storing the function's address fixes its type: the new form has one parameter fewer, so the
  // stored pointer would no longer match. One such use keeps every call of that function in the
  // old form.
  if (addressTaken) {
    auto *slot = new GlobalVariable(module, memmove->getType(), false, GlobalValue::ExternalLinkage, nullptr, "slot");
    new StoreInst(memmove, slot, entry);
  }
  ReturnInst::Create(context, entry);
  writeModule(module, side, path);
}

TEST(QkbcdumpIntrinsics, MemoryIntrinsicsTakeLlvm14FormsThatLlvmAsAccepts) {
  std::string dir = scratchFolder();
  writeSample(dir + "/t.bc", false);
  RunResult dump = run("'" + binDir() + "/qkbcdump' '" + dir + "/t.bc' > '" + dir + "/t.ll'");
  ASSERT_EQ(dump.exitCode, 0) << dump.out;
  std::string ir = readFile(dir + "/t.ll");
  // The alignment argument moves onto the pointers: 4 becomes "align 4" on both pointers of
  // memcpy, and 2 becomes "align 2" on memset's single pointer. The i32 that held it is gone from
  // the argument list.
  for (const char *expected :
       {"call void @llvm.memcpy.p0i8.p0i8.i32(i8* align 4 %0, i8* align 4 %1, i32 12, i1 true) ; attribute "
        "words 0:0x00000020",
        "call void @llvm.memmove.p0i8.p0i8.i32(i8* %0, i8* %1, i32 3, i1 false)",
        "call void @llvm.memset.p0i8.i16(i8* align 2 %0, i8 0, i16 6, i1 false)",
        "declare void @llvm.memcpy.p0i8.p0i8.i32(", "declare void @llvm.memset.p0i8.i16("})
    EXPECT_NE(ir.find(expected), std::string::npos) << expected << "\n" << ir;
  // The old names must be missing from the whole text, declarations included, not just from the
  // calls.
  for (const char *gone : {"@llvm.memcpy.i32", "@llvm.memmove.i32", "@llvm.memset.i16"})
    EXPECT_EQ(ir.find(gone), std::string::npos) << gone << "\n" << ir;
  // llvm-as parses and verifies the text, so a wrong intrinsic signature fails here; llc then has
  // to generate code from the result.
  RunResult as = run("llvm-as-14 '" + dir + "/t.ll' -o '" + dir + "/t14.bc'");
  EXPECT_EQ(as.exitCode, 0) << as.out;
  RunResult llc = run("llc-14 -mtriple=i386-linux-gnu '" + dir + "/t14.bc' -o /dev/null");
  EXPECT_EQ(llc.exitCode, 0) << llc.out;
}

TEST(QkbcdumpIntrinsics, AFunctionWhoseAddressIsTakenIsLeftAsItStands) {
  std::string dir = scratchFolder();
  writeSample(dir + "/t.bc", true);
  RunResult dump = run("'" + binDir() + "/qkbcdump' '" + dir + "/t.bc'");
  ASSERT_EQ(dump.exitCode, 0) << dump.out;
  // The call keeps its five arguments, with the alignment 0 still among them.
  EXPECT_NE(dump.out.find("call void @llvm.memmove.i32(i8* %0, i8* %1, i32 3, i32 0, i1 false)"),
            std::string::npos)
      << dump.out;
  EXPECT_NE(dump.out.find("store void (i8*, i8*, i32, i32, i1)* @llvm.memmove.i32, "), std::string::npos)
      << dump.out;
  // The choice is made for each function: memcpy, whose address is not stored, still takes the new
  // form in the same module.
  EXPECT_NE(dump.out.find("@llvm.memcpy.p0i8.p0i8.i32("), std::string::npos) << dump.out;
}

} // namespace
