// qkback on real bitcode: the assembly of the module's data and functions, read by
// qkasm's pass 1, and a malformed bitcode file refused.
#include "StandInRunner.h"

#include "lib/Bitcode/Writer/BitcodeWriter.h"

#include <unistd.h>

#include <llvm/IR/Constants.h>
#include <llvm/IR/Instructions.h>
#include <llvm/IR/LLVMContext.h>
#include <llvm/IR/Module.h>

using namespace llvm;

namespace {

// char c = 1; int z; const char s[] = "ab"; int *p = &z + 1; static int f(void) { return 0; }
// int main(void); extern int e; and the unit's ".info_" globals
std::string sampleBitcode() {
  LLVMContext context;
  Module module("t", context);
  bitcode::ModuleSideTable side;
  side.dataLayout = "e-p:32:32:32-i8:8:8-i32:32:32-n32-a0:0:1";
  module.setDataLayout("e-p:32:32:32-i8:8:8-i32:32:32-n32");
  Type *i8 = Type::getInt8Ty(context), *i32 = Type::getInt32Ty(context);
  auto *c = new GlobalVariable(module, i8, false, GlobalValue::ExternalLinkage,
                               ConstantInt::get(i8, 1), "c");
  c->setSection("D,L,.data_1,1,data");
  c->setAlignment(Align(1)); // byte alignment: no directive, the assembler refuses ".align 1"
  auto *z = new GlobalVariable(module, i32, false, GlobalValue::ExternalLinkage,
                               ConstantInt::get(i32, 0), "z");
  z->setSection("B,L,.bss,4,bss");
  z->setAlignment(Align(4));
  auto *s = new GlobalVariable(module, ArrayType::get(i8, 3), true, GlobalValue::InternalLinkage,
                               ConstantDataArray::getString(context, "ab"), "s");
  s->setSection("C,L,.const,1,const");
  auto *p =
      new GlobalVariable(module, i32->getPointerTo(), false, GlobalValue::ExternalLinkage,
                         ConstantExpr::getGetElementPtr(i32, z, ConstantInt::get(i32, 1)), "p");
  p->setSection("D,L,.data,4,data");
  new GlobalVariable(module, i32, false, GlobalValue::ExternalLinkage, nullptr, "e");
  // The unit's information for the code generator: external, but no part of the program
  // (two units each carry them).
  Constant *path = ConstantDataArray::getString(context, "/src/t.c");
  new GlobalVariable(module, path->getType(), true, GlobalValue::ExternalLinkage, path,
                     ".info_fullpath_source");
  new GlobalVariable(module, i8, false, GlobalValue::ExternalLinkage, ConstantInt::get(i8, 0),
                     ".info_compile_source_type");
  auto *pragma = new GlobalVariable(module, i32, true, GlobalValue::InternalLinkage,
                                    ConstantInt::get(i32, 3), "halcy.pragma.function");
  pragma->setSection("halcy.pragma");
  Function *f =
      Function::Create(FunctionType::get(i32, false), GlobalValue::InternalLinkage, "f", module);
  f->setSection("P,X,.text,1,text");
  ReturnInst::Create(context, ConstantInt::get(i32, 0), BasicBlock::Create(context, "", f));
  Function *m =
      Function::Create(FunctionType::get(i32, false), GlobalValue::ExternalLinkage, "main", module);
  BasicBlock *body = BasicBlock::Create(context, "", m);
  ReturnInst::Create(context, CallInst::Create(f->getFunctionType(), f, "", body), body);
  std::vector<uint8_t> bytes = bitcode::writeBitcodeBuffer(module, side);
  return std::string(bytes.begin(), bytes.end());
}

} // namespace

TEST(QkbackBitcode, WritesDataSectionsAndAReturnPerFunction) {
  ScratchFolder dir;
  writeFile(dir / "t.bc", sampleBitcode());
  auto run = runProgram("qkback", {"-o", dir / "t.asm", dir / "t.bc"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "qkback: warning: function bodies are not compiled: 2 functions written as a bare return\n");
  EXPECT_EQ(readFile(dir / "t.asm"), "; QK500 assembly written by the qkback stand-in from " +
                                         (dir / "t.bc") +
                                         "\n"
                                         "; no code is generated for function bodies\n"
                                         "\t.extern\t_e\n"
                                         ".data_1\t.dseg\tdata\n"
                                         "\t.public\t_c\n"
                                         "_c:\n"
                                         "\t.db\t1\n"
                                         ".bss\t.dseg\tbss\n"
                                         "\t.align\t4\n"
                                         "\t.public\t_z\n"
                                         "_z:\n"
                                         "\t.ds\t4\n"
                                         ".const\t.cseg\tconst\n"
                                         "_s:\n"
                                         "\t.db\t97, 98, 0\n"
                                         ".data\t.dseg\tdata\n"
                                         "\t.public\t_p\n"
                                         "_p:\n"
                                         "\t.db4\t_z+4\n"
                                         ".text\t.cseg\ttext\n"
                                         "_f:\n"
                                         "\tjmp\t[lp]\n"
                                         "\t.cseg\ttext\n"
                                         "\t.public\t_main\n"
                                         "_main:\n"
                                         "\tjmp\t[lp]\n");
  // Pass 1 of qkasm (-MM stops after it) reads every statement and directive; it writes
  // its dependency file into the working folder, here the scratch folder.
  platform::ChildRequest request{
      binFolder() + "/qkasm", {"qkasm", "-MM", dir / "t.asm"}, dir.path(), true};
  std::string err;
  auto assemble = platform::runChild(
      request, [](const char *, size_t) {}, [&](const char *d, size_t n) { err.append(d, n); }, {});
  EXPECT_EQ(assemble.exitCode, 0) << err;
}

TEST(QkbackBitcode, MalformedBitcodeFailsAndWritesNothing) {
  ScratchFolder dir;
  std::string bytes = sampleBitcode();
  writeFile(dir / "t.bc", bytes.substr(0, bytes.size() / 2));
  auto run = runProgram("qkback", {"-o", dir / "t.asm", dir / "t.bc"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err.rfind("qkback: error: '" + (dir / "t.bc") + "': malformed bitcode: ", 0), 0u)
      << run.err;
  EXPECT_NE(access((dir / "t.asm").c_str(), F_OK), 0);
}

// Linkonce objects (one definition for the program) each get a section of their own in a
// COMDAT group named by their symbol: a function, zero data with its descriptor, a constant
// without one.
TEST(QkbackBitcode, LinkonceObjectsGoIntoComdatGroupsOfTheirOwn) {
  LLVMContext context;
  Module module("t", context);
  bitcode::ModuleSideTable side;
  side.dataLayout = "e-p:32:32:32-i8:8:8-i32:32:32-n32-a0:0:1";
  module.setDataLayout("e-p:32:32:32-i8:8:8-i32:32:32-n32");
  Type *i16 = Type::getInt16Ty(context), *i32 = Type::getInt32Ty(context);
  auto *n = new GlobalVariable(module, i32, false, GlobalValue::LinkOnceAnyLinkage,
                               ConstantInt::get(i32, 0), "n__L1__f__Fv");
  n->setSection("B,L,.bss,4,bss");
  n->setAlignment(Align(4));
  auto *k = new GlobalVariable(module, i16, true, GlobalValue::LinkOnceAnyLinkage,
                               ConstantInt::get(i16, 258), "k");
  k->setAlignment(Align(2));
  Function *f =
      Function::Create(FunctionType::get(i32, false), GlobalValue::LinkOnceAnyLinkage, "f__Fv", module);
  f->setSection("P,X,.text,1,text");
  ReturnInst::Create(context, ConstantInt::get(i32, 0), BasicBlock::Create(context, "", f));
  std::vector<uint8_t> bytes = bitcode::writeBitcodeBuffer(module, side);
  ScratchFolder dir;
  writeFile(dir / "t.bc", std::string(bytes.begin(), bytes.end()));
  auto run = runProgram("qkback", {"-o", dir / "t.asm", dir / "t.bc"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string text = readFile(dir / "t.asm");
  EXPECT_EQ(text.substr(text.find('\n', text.find('\n') + 1) + 1),
            "\t.section\t.bss._n__L1__f__Fv, bss, align=4, comdat=_n__L1__f__Fv\n"
            "\t.align\t4\n"
            "\t.public\t_n__L1__f__Fv\n"
            "_n__L1__f__Fv:\n"
            "\t.ds\t4\n"
            "\t.section\t.const._k, const, align=2, comdat=_k\n"
            "\t.align\t2\n"
            "\t.public\t_k\n"
            "_k:\n"
            "\t.db\t2, 1\n"
            "\t.section\t.text._f__Fv, text, comdat=_f__Fv\n"
            "\t.public\t_f__Fv\n"
            "_f__Fv:\n"
            "\tjmp\t[lp]\n");
  platform::ChildRequest request{
      binFolder() + "/qkasm", {"qkasm", "-MM", dir / "t.asm"}, dir.path(), true};
  std::string err;
  auto assemble = platform::runChild(
      request, [](const char *, size_t) {}, [&](const char *d, size_t n) { err.append(d, n); }, {});
  EXPECT_EQ(assemble.exitCode, 0) << err;
}
