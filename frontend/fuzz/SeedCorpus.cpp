// qkbc_fuzz_seeds FOLDER: writes bitcode files of the writer into FOLDER as the seeds of
// the reader's fuzz run: globals with sections and initialisers, constants of every
// record kind, a function with loads, stores, calls, branches, a phi and debug locations.
#include "lib/Bitcode/Writer/BitcodeWriter.h"

#include <llvm/IR/Constants.h>
#include <llvm/IR/DebugInfoMetadata.h>
#include <llvm/IR/InlineAsm.h>
#include <llvm/IR/Instructions.h>
#include <llvm/IR/LLVMContext.h>
#include <llvm/IR/Module.h>

#include <cstdio>
#include <string>

using namespace llvm;

namespace {

bool save(const std::string &path, const std::vector<uint8_t> &bytes) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f)
    return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

std::vector<uint8_t> richModule() {
  // Declared before the module so that it is destroyed after it; the module's types and constants
  // live in the context.
  LLVMContext context;
  Module module("seed", context);
  // Carries facts for the writer beside the module: data layout, structure alignments, attributes
  // and access flags. Several are keyed by pointers to IR objects, so the table fits this module
  // alone.
  bitcode::ModuleSideTable side;
  side.dataLayout = "e-p:32:32:32-i32:32:32-n32-a0:0:1";
  module.setTargetTriple("i386-mingw32");
  Type *i8 = Type::getInt8Ty(context), *i32 = Type::getInt32Ty(context),
       *f64 = Type::getDoubleTy(context);
  StructType *pair = StructType::create(context, {i32, i8}, "struct.pair");
  side.structAlignments[pair] = 4;
  // getString appends a terminator, so three characters fill the four-element array type.
  auto *text = new GlobalVariable(module, ArrayType::get(i8, 4), true, GlobalValue::InternalLinkage,
                                  ConstantDataArray::getString(context, "a_b"), ".str1");
  text->setSection("C,L,.const,1,const");
  auto *g = new GlobalVariable(
      module, pair, false, GlobalValue::ExternalLinkage,
      ConstantStruct::get(pair, {ConstantInt::get(i32, -5), ConstantInt::get(i8, 200)}), "g");
  // Nests a pointer cast inside an addition, so the writer has to emit constant expressions that
  // refer to each other and to g.
  new GlobalVariable(
      module, i32, false, GlobalValue::ExternalLinkage,
      ConstantExpr::getAdd(ConstantExpr::getPtrToInt(g, i32), ConstantInt::get(i32, 4)), "addr");
  new GlobalVariable(module, f64, false, GlobalValue::ExternalLinkage, ConstantFP::get(f64, -0.5),
                     "real");
  // Variadic, which lets the call below pass a double behind the one declared i32.
  Function *callee = Function::Create(FunctionType::get(i32, {i32}, true),
                                      GlobalValue::ExternalLinkage, "callee", module);
  side.attributes[callee] = {{0, bitcode::ATTR_NOUNWIND}, {1, bitcode::ATTR_SIGNEXT}};
  Function *f = Function::Create(FunctionType::get(i32, {i32}, false), GlobalValue::ExternalLinkage,
                                 "f", module);
  BasicBlock *entry = BasicBlock::Create(context, "entry", f);
  BasicBlock *loop = BasicBlock::Create(context, "loop", f);
  BasicBlock *done = BasicBlock::Create(context, "done", f);
  MDNode *scope = MDNode::getDistinct(context, {MDString::get(context, "f")});
  auto *field = GetElementPtrInst::CreateInBounds(
      pair, g, {ConstantInt::get(i32, 0), ConstantInt::get(i32, 0)}, "", entry);
  auto *load = new LoadInst(i32, field, "v", true, Align(4), entry);
  load->setDebugLoc(DebugLoc(DILocation::get(context, 3, 1, scope)));
  side.accessFlags[load] = bitcode::AccessFlags{true, false};
  BranchInst::Create(loop, entry);
  // The phi is made before the value it receives from the loop exists, so its two incoming pairs
  // are added once next has been created. It has to stay the first instruction of the block.
  auto *phi = PHINode::Create(i32, 2, "i", loop);
  auto *next = BinaryOperator::CreateNSWAdd(phi, ConstantInt::get(i32, 1), "next", loop);
  phi->addIncoming(load, entry);
  phi->addIncoming(next, loop);
  auto *call = CallInst::Create(callee->getFunctionType(), callee,
                                {next, ConstantFP::get(f64, 1.0)}, "r", loop);
  new StoreInst(call, field, false, Align(4), loop);
  // The loop repeats while next is below 10: a loaded 8 gives 9 and goes round again, then 10
  // leaves.
  auto *test = new ICmpInst(*loop, ICmpInst::ICMP_SLT, next, ConstantInt::get(i32, 10), "t");
  BranchInst::Create(loop, done, test, loop);
  // The inner expressions are built first and append themselves to the block, giving trunc, sext,
  // ret in that order.
  ReturnInst::Create(context, new SExtInst(new TruncInst(next, i8, "", done), i32, "", done), done);
  module.getOrInsertNamedMetadata("halcy.note")
      ->addOperand(MDNode::get(context, {MDString::get(context, "x")}));
  // The returned bytes do not refer to the module or the context, which both end here.
  return bitcode::writeBitcodeBuffer(module, side);
}

std::vector<uint8_t> emptyModule() {
  LLVMContext context;
  Module module("seed", context);
  return bitcode::writeBitcodeBuffer(module, bitcode::ModuleSideTable{});
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qkbc_fuzz_seeds FOLDER\n");
    return 2;
  }
  std::string folder = argv[1];
  // The folder must already exist, because opening a file does not create it. If rich.bc fails,
  // empty.bc is not attempted and the status is 1; wrong usage gives 2.
  if (!save(folder + "/rich.bc", richModule()) || !save(folder + "/empty.bc", emptyModule())) {
    std::fprintf(stderr, "qkbc_fuzz_seeds: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
