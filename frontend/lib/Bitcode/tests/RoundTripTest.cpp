// A module written, read back and printed equals the module printed before writing, for a
// table of modules covering the instructions, constants, types, globals, metadata and
// names the converter uses; the printed IR is accepted by llvm-as-14.
#include "BitcodeTestSupport.h"

#include "lib/Bitcode/Reader/BitcodeReader.h"
#include "lib/Bitcode/Writer/BitcodeWriter.h"

#include <llvm/IR/Constants.h>
#include <llvm/IR/DebugInfoMetadata.h>
#include <llvm/IR/IRBuilder.h>
#include <llvm/IR/InlineAsm.h>
#include <llvm/IR/Instructions.h>
#include <llvm/IR/LLVMContext.h>
#include <llvm/IR/Module.h>
#include <llvm/Support/raw_ostream.h>

#include <gtest/gtest.h>

#include <functional>

using namespace llvm;
using namespace bitcode;
using namespace bctest;

namespace {

constexpr const char *kFileLayout = "e-p:32:32:32-i1:8:8-i8:8:8-i16:16:16-i32:32:32-i64:32:32-f32:"
                                    "32:32-f64:32:32-v64:64:64-v128:128:128-n32-a0:0:1-"
                                    "f80:32:32";

// The context is declared before the module and the types, since members are built in order and
// destroyed in reverse: the module goes away while its context still exists. Each case works on a
// Unit of its own, so no name or type carries over from one case to the next.
struct Unit {
  LLVMContext context;
  Module module{"t", context};
  ModuleSideTable side;
  Type *i1 = Type::getInt1Ty(context);
  Type *i8 = Type::getInt8Ty(context);
  Type *i16 = Type::getInt16Ty(context);
  Type *i32 = Type::getInt32Ty(context);
  Type *i64 = Type::getInt64Ty(context);
  Type *f32 = Type::getFloatTy(context);
  Type *f64 = Type::getDoubleTy(context);
  Type *voidType = Type::getVoidTy(context);
  Unit() {
    // The side table keeps the layout string exactly as written, while the LLVM module gets what
    // acceptedDataLayout makes of it. Both have to be set for the module and its side table to
    // belong together.
    side.dataLayout = kFileLayout;
    module.setDataLayout(acceptedDataLayout(kFileLayout));
    module.setTargetTriple("i386-mingw32");
  }
  // Returns a function without blocks, which is a declaration until the caller gives it one. The
  // callee and vararg functions below stay declarations for that reason.
  Function *define(const char *name, Type *result, std::vector<Type *> params,
                   bool varArg = false) {
    return Function::Create(FunctionType::get(result, params, varArg), GlobalValue::ExternalLinkage,
                            name, module);
  }
};

// Gives the text that two modules are compared by. The lines that start with "; ModuleID" or
// "source_filename" are left out because they name the module and not its contents, and the
// written and the read module need not share a name.
std::string printed(const Module &module, const PrintNotes &notes) {
  std::string text;
  raw_string_ostream out(text);
  printModule(module, notes, out);
  out.flush();
  std::string kept;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // The piece taken includes its line feed, so joining the kept lines gives the same text back.
    // A last line without a line feed is taken up to the end of the text, and the step below then
    // ends the loop.
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
    if (line.rfind("; ModuleID", 0) != 0 && line.rfind("source_filename", 0) != 0)
      kept += line;
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return kept;
}

using Builder = std::function<void(Unit &)>;

// Builds one function in which most results feed a later instruction. A wrong operand number or
// opcode therefore shows up in the printed text.
void scalarCode(Unit &u) {
  auto *g = new GlobalVariable(u.module, u.i32, false, GlobalValue::ExternalLinkage,
                               ConstantInt::get(u.i32, 7), "g");
  g->setAlignment(Align(4));
  Function *f = u.define("arith", u.i32, {u.i32, u.i32, u.f64});
  BasicBlock *entry = BasicBlock::Create(u.context, "entry", f);
  IRBuilder<> b(entry);
  Value *x = f->getArg(0), *y = f->getArg(1), *d = f->getArg(2);
  // Insert places a finished instruction as it is, so the builder's constant folding has no part
  // in what the block holds. This addition carries the nsw flag, and the loop below repeats no
  // addition, so the flag is seen once.
  Value *acc = b.Insert(BinaryOperator::CreateNSWAdd(x, y), "add");
  for (auto op : {Instruction::Sub, Instruction::Mul, Instruction::UDiv, Instruction::SDiv,
                  Instruction::URem, Instruction::SRem, Instruction::Shl, Instruction::LShr,
                  Instruction::AShr, Instruction::And, Instruction::Or, Instruction::Xor})
    acc = b.Insert(BinaryOperator::Create(op, acc, y));
  // The exact flag sits on a division of its own because the signed division in the loop above is
  // made without it; both forms then appear in the text.
  auto *exact = BinaryOperator::CreateExactSDiv(acc, x);
  b.Insert(exact);
  Value *fd = d;
  for (auto op : {Instruction::FAdd, Instruction::FSub, Instruction::FMul, Instruction::FDiv,
                  Instruction::FRem})
    fd = b.Insert(BinaryOperator::Create(op, fd, ConstantFP::get(u.f64, 2.5)));
  Value *c = b.Insert(new ICmpInst(ICmpInst::ICMP_SLT, exact, ConstantInt::get(u.i32, -3)));
  // Negative zero compares equal to zero and differs only in its sign bit, so it is the printed
  // text that tells whether the bit was kept.
  Value *fc = b.Insert(new FCmpInst(FCmpInst::FCMP_OGT, fd, ConstantFP::get(u.f64, -0.0)));
  Value *both = b.Insert(BinaryOperator::Create(Instruction::And, c, fc));
  Value *sel = b.Insert(SelectInst::Create(both, exact, ConstantInt::get(u.i32, 100)));
  Value *narrow = b.Insert(new TruncInst(sel, u.i8));
  Value *wide = b.Insert(new SExtInst(narrow, u.i64));
  // Nothing uses this result; the cast to void only keeps the compiler from warning about the
  // variable. The instruction itself stays in the block, as no optimisation pass runs here.
  Value *back = b.Insert(new ZExtInst(narrow, u.i16));
  (void)back;
  Value *real = b.Insert(new SIToFPInst(wide, u.f64));
  Value *single = b.Insert(new FPTruncInst(real, u.f32));
  Value *doubled = b.Insert(new FPExtInst(single, u.f64));
  b.Insert(new FPToSIInst(doubled, u.i32));
  b.Insert(new FPToUIInst(doubled, u.i32));
  b.Insert(new UIToFPInst(narrow, u.f32));
  // The layout string gives pointers 32 bits, so i32 holds the whole address and the conversion
  // back below starts from the full value.
  Value *address = b.Insert(new PtrToIntInst(g, u.i32));
  Value *pointer = b.Insert(new IntToPtrInst(address, u.i8->getPointerTo()));
  b.Insert(new BitCastInst(pointer, u.i32->getPointerTo()));
  b.Insert(ReturnInst::Create(u.context, sel));
}

// The entry block stores the argument, loads it back and switches on it. Loaded 1 goes through
// case.1 and returns 10; loaded 2 goes to default, passes the comparison and returns 2; loaded 3
// goes to default, fails the comparison and ends in dead.
void memoryAndControl(Unit &u) {
  StructType *pair = StructType::create(u.context, {u.i32, u.i16}, "struct.pair");
  // An LLVM struct type has no field for an alignment, so the value is kept beside the module,
  // keyed by the type.
  u.side.structAlignments[pair] = 4;
  auto *table =
      new GlobalVariable(u.module, ArrayType::get(pair, 4), false, GlobalValue::InternalLinkage,
                         ConstantAggregateZero::get(ArrayType::get(pair, 4)), "table");
  table->setSection("D,L,.data,4,data");
  Function *f = u.define("control", u.i32, {u.i32});
  BasicBlock *entry = BasicBlock::Create(u.context, "entry", f);
  BasicBlock *one = BasicBlock::Create(u.context, "case.1", f);
  BasicBlock *other = BasicBlock::Create(u.context, "default", f);
  BasicBlock *join = BasicBlock::Create(u.context, "join", f);
  BasicBlock *dead = BasicBlock::Create(u.context, "dead", f);
  auto *slot = new AllocaInst(u.i32, 0, "slot", entry);
  auto *store = new StoreInst(f->getArg(0), slot, true, Align(4), entry);
  // Keyed by the instruction. The store and the load are both volatile in LLVM but get different
  // second flags here, so the entries of the two accesses are not interchangeable.
  u.side.accessFlags[store] = AccessFlags{true, false};
  auto *load = new LoadInst(u.i32, slot, "v", true, Align(4), entry);
  u.side.accessFlags[load] = AccessFlags{true, true};
  // The indices step over the table pointer, to the element numbered by the loaded value, then to
  // its second field, the i16. With 4-byte alignment an element takes 8 bytes, so a loaded 2
  // addresses byte 2 * 8 + 4 = 20.
  auto *element = GetElementPtrInst::CreateInBounds(
      ArrayType::get(pair, 4), table,
      {ConstantInt::get(u.i32, 0), load, ConstantInt::get(u.i32, 1)}, "field", entry);
  new StoreInst(ConstantInt::get(u.i16, 9), element, false, Align(2), entry);
  // The 1 only reserves room for one case; the case itself is added on the next line.
  auto *sw = SwitchInst::Create(load, other, 1, entry);
  sw->addCase(ConstantInt::get(cast<IntegerType>(u.i32), 1), one);
  BranchInst::Create(join, one);
  // This constructor takes the block by reference and appends to it, so the comparison has to be
  // made before the branch that ends the block.
  auto *test = new ICmpInst(*other, ICmpInst::ICMP_EQ, load, ConstantInt::get(u.i32, 2), "test");
  BranchInst::Create(join, dead, test, other);
  // One incoming value for each predecessor of join: case.1 and default. The entry block reaches
  // join only through these two and so has no value here.
  auto *phi = PHINode::Create(u.i32, 2, "merged", join);
  phi->addIncoming(ConstantInt::get(u.i32, 10), one);
  phi->addIncoming(load, other);
  ReturnInst::Create(u.context, phi, join);
  new UnreachableInst(u.context, dead);
}

void callsAndVectors(Unit &u) {
  Function *callee = u.define("callee", u.i32, {u.i32, u.i8->getPointerTo()});
  // The converter gives LLVM 14 the attributes it can hold and keeps the whole words aside.
  u.side.attributes[callee] = {{0, ATTR_NOUNWIND | ATTR_INLINEASM}, {1, ATTR_SIGNEXT}};
  callee->addFnAttr(Attribute::NoUnwind);
  callee->addParamAttr(0, Attribute::SExt);
  Function *vararg = u.define("vararg", u.voidType, {u.i32}, true);
  Function *f = u.define("caller", u.voidType, {u.i8->getPointerTo()});
  f->addFnAttr(Attribute::NoUnwind);
  BasicBlock *entry = BasicBlock::Create(u.context, "entry", f);
  auto *call = CallInst::Create(callee->getFunctionType(), callee,
                                {ConstantInt::get(u.i32, 1), f->getArg(0)}, "r", entry);
  // A call has slots of its own, apart from those of the function it calls: ATTR_PAGENO is on this
  // call and not on the callee.
  u.side.attributes[call] = {{1, ATTR_SIGNEXT | ATTR_PAGENO}};
  call->addParamAttr(0, Attribute::SExt);
  call->setTailCall(true);
  // One fixed i32 is followed by a double and an i32 that the function type does not list, so the
  // types of the extra arguments come from the operands alone. The name is empty because LLVM does
  // not allow a name on a void result.
  CallInst::Create(vararg->getFunctionType(), vararg, {call, ConstantFP::get(u.f64, 1.5), call}, "",
                   entry);
  auto *list = new AllocaInst(u.i8->getPointerTo(), 0, "ap", entry);
  new VAArgInst(list, u.i32, "next", entry);
  auto *vectorType = FixedVectorType::get(u.i32, 4);
  auto *vslot = new AllocaInst(vectorType, 0, "vs", entry);
  auto *vector = new LoadInst(vectorType, vslot, "vec", entry);
  auto *inserted =
      InsertElementInst::Create(vector, call, ConstantInt::get(u.i32, 2), "ins", entry);
  ExtractElementInst::Create(inserted, ConstantInt::get(u.i32, 3), "ext", entry);
  // Mask values 0 to 3 pick from the first vector and 4 to 7 would pick from the second. This mask
  // reverses the first, so it cannot be mistaken for a plain copy.
  new ShuffleVectorInst(inserted, vector, ArrayRef<int>{3, 2, 1, 0}, "shuf", entry);
  auto *asmType = FunctionType::get(u.voidType, false);
  // The last argument marks the assembly as having side effects. The constraint string is empty to
  // match a type without parameters or result.
  CallInst::Create(asmType, InlineAsm::get(asmType, "nop", "", true), "", entry);
  ReturnInst::Create(u.context, entry);
}

// Adds globals in an order that the module keeps, each with a different kind of initialiser, then
// two functions, an alias and module-level assembly.
void constantsAndGlobals(Unit &u) {
  StructType *record = StructType::create(u.context, {u.i8, u.i32, u.f64}, "struct.rec");
  // The layout string aligns f64 to 32 bits, which would give this struct an alignment of 4. The 8
  // can therefore only come from the side table.
  u.side.structAlignments[record] = 8;
  StructType *opaque = StructType::create(u.context, "struct.hidden");
  // getString adds a zero byte, so the five letters fill the six elements of the array.
  auto *str =
      new GlobalVariable(u.module, ArrayType::get(u.i8, 6), true, GlobalValue::InternalLinkage,
                         ConstantDataArray::getString(u.context, "hello"), ".str1");
  str->setSection("C,L,.const,1,const");
  // Passing false leaves out the zero byte: exactly three elements, 97, 200 and 1. The middle one
  // is above 127 and would change if it were widened as a signed character.
  new GlobalVariable(u.module, ArrayType::get(u.i8, 3), true, GlobalValue::InternalLinkage,
                     ConstantDataArray::getString(u.context, "a\xC8\x01", false), "bytes");
  new GlobalVariable(
      u.module, record, false, GlobalValue::ExternalLinkage,
      ConstantStruct::get(record, {ConstantInt::get(u.i8, 255), ConstantInt::get(u.i32, -1, true),
                                   ConstantFP::get(u.f64, 3.25)}),
      "rec");
  // An opaque struct has no known size, so this global can only be a declaration, which the null
  // initialiser makes it.
  new GlobalVariable(u.module, opaque, false, GlobalValue::ExternalLinkage, nullptr,
                     "hidden_thing");
  // A 128-bit value takes two 64-bit words. The signed flag fills the upper word with ones;
  // without it the value would be 2^64 - 12345.
  auto *wide = new GlobalVariable(u.module, Type::getIntNTy(u.context, 128), false,
                                  GlobalValue::WeakAnyLinkage,
                                  ConstantInt::get(u.context, APInt(128, -12345, true)), "wide");
  wide->setVisibility(GlobalValue::HiddenVisibility);
  // The most negative value is written as the sign-rotated "-0".
  new GlobalVariable(u.module, u.i64, false, GlobalValue::ExternalLinkage,
                     ConstantInt::get(u.i64, INT64_MIN, true), "lowest");
  auto *counter = new GlobalVariable(u.module, u.i32, false, GlobalValue::ExternalLinkage,
                                     ConstantInt::get(u.i32, 0), "counter.3.f");
  counter->setThreadLocal(true);
  // The indices 0 and 1 give the address of the "e" in "hello", an i8 pointer into another global.
  Constant *element = ConstantExpr::getInBoundsGetElementPtr(
      ArrayType::get(u.i8, 6), str,
      ArrayRef<Constant *>{ConstantInt::get(u.i32, 0), ConstantInt::get(u.i32, 1)});
  new GlobalVariable(u.module, u.i8->getPointerTo(), false, GlobalValue::ExternalLinkage, element,
                     "p");
  Constant *address = ConstantExpr::getPtrToInt(counter, u.i32);
  new GlobalVariable(u.module, u.i32, false, GlobalValue::ExternalLinkage,
                     ConstantExpr::getAdd(address, ConstantInt::get(u.i32, 4)), "a1");
  new GlobalVariable(u.module, u.i1, false, GlobalValue::ExternalLinkage,
                     ConstantExpr::getICmp(ICmpInst::ICMP_NE, address, ConstantInt::get(u.i32, 0)),
                     "nz");
  new GlobalVariable(u.module, u.f32, false, GlobalValue::ExternalLinkage, UndefValue::get(u.f32),
                     "undef");
  new GlobalVariable(u.module, FixedVectorType::get(u.i16, 2), false, GlobalValue::ExternalLinkage,
                     ConstantVector::get({ConstantInt::get(u.i16, 1), ConstantInt::get(u.i16, 2)}),
                     "vec");
  // A null pointer prints alike in any address space, so it is the pointer type that has to carry
  // the 1.
  new GlobalVariable(u.module, u.i32->getPointerTo(1), false, GlobalValue::ExternalLinkage,
                     ConstantPointerNull::get(u.i32->getPointerTo(1)), "far");
  new GlobalVariable(u.module, Type::getX86_FP80Ty(u.context), false, GlobalValue::ExternalLinkage,
                     ConstantFP::get(Type::getX86_FP80Ty(u.context), -1.75), "extended");
  // 0.1 has no exact binary form; the constant is the nearest single, with the bits 0x3DCCCCCD,
  // and those bits must come back.
  new GlobalVariable(u.module, u.f32, true, GlobalValue::ExternalLinkage,
                     ConstantFP::get(u.f32, 0.1), "single");
  // Expressions on addresses that a static initializer cannot hold, used by a function.
  Function *low = u.define("low", u.i8, {});
  ReturnInst::Create(u.context, ConstantExpr::getTrunc(address, u.i8),
                     BasicBlock::Create(u.context, "", low));
  Function *max = u.define("max", u.i32, {});
  // Gives the larger of the address and 8, compared as unsigned: an address of 4 would give 8, and
  // one of 100 would give 100.
  ReturnInst::Create(u.context,
                     ConstantExpr::getSelect(ConstantExpr::getICmp(ICmpInst::ICMP_UGT, address,
                                                                   ConstantInt::get(u.i32, 8)),
                                             address, ConstantInt::get(u.i32, 8)),
                     BasicBlock::Create(u.context, "", max));
  GlobalAlias::create(u.i32, 0, GlobalValue::ExternalLinkage, "counter_alias", counter, &u.module);
  // A module in LLVM 14 has no list of this kind, so the names travel in the side table.
  u.side.dependentLibraries = {"libc"};
  u.module.setModuleInlineAsm(".section text");
}

void metadataAndNames(Unit &u) {
  Function *f = u.define("main_1.x", u.i32, {u.i32});
  f->getArg(0)->setName("argument-1");
  BasicBlock *entry = BasicBlock::Create(u.context, "entry", f);
  BasicBlock *exit = BasicBlock::Create(u.context, "exit-block", f);
  MDNode *scope = MDNode::getDistinct(u.context, {MDString::get(u.context, "f")});
  DILocation *at = DILocation::get(u.context, 4, 2, scope);
  // The name ends in the byte 0xE9, which is not valid UTF-8 on its own. Names have to be carried
  // as bytes, and the printed form has to quote and escape this one.
  auto *sum = BinaryOperator::Create(Instruction::Add, f->getArg(0), ConstantInt::get(u.i32, 1),
                                     "caf\xE9", entry);
  sum->setDebugLoc(DebugLoc(at));
  auto *branch = BranchInst::Create(exit, entry);
  branch->setDebugLoc(DebugLoc(at));
  MDNode *loop =
      MDNode::getDistinct(u.context, {MDString::get(u.context, "llvm.loop.unroll.enable")});
  // The branch now has a debug location as well as an attached node, which LLVM stores in
  // different ways on the same instruction.
  branch->setMetadata("llvm.loop", loop);
  auto *ret = ReturnInst::Create(u.context, sum, exit);
  // The fourth argument makes this a nested location: 5:1 in the scope, inlined at 4:2. The outer
  // location is the same node that the sum and the branch carry.
  ret->setDebugLoc(DebugLoc(DILocation::get(u.context, 5, 1, scope, at)));
  NamedMDNode *named = u.module.getOrInsertNamedMetadata("halcy.note");
  // The null is an operand in its own right: the node has two operands, and dropping the null
  // would leave one.
  named->addOperand(
      MDNode::get(u.context, {ConstantAsMetadata::get(ConstantInt::get(u.i32, 7)), nullptr}));
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must differ from the others in the table.
struct RoundTripCase {
  const char *name;
  Builder build;
};

// Test names in the listing show the case's name, not its bytes.
void PrintTo(const RoundTripCase &c, std::ostream *out) {
  *out << c.name;
}

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

} // namespace

TEST_P(RoundTrip, PrintedModuleIsUnchangedAndLlvmAsAcceptsIt) {
  Unit u;
  GetParam().build(u);
  // Printed before writing, so that a change made to the module by the writer would show as a
  // difference.
  std::string before = printed(u.module, notesOfModule(u.module, u.side));
  std::vector<uint8_t> bytes = writeBitcodeBuffer(u.module, u.side);
  // Reading uses a second context because struct names are unique within one: in the first, a
  // second "struct.pair" would be renamed and the texts would differ.
  LLVMContext context;
  ReadModule read = readBitcode(bytes.data(), bytes.size(), context, "t.bc");
  std::string after = printed(*read.module, read.notes);
  EXPECT_EQ(before, after);
  std::string dir = scratchFolder();
  writeFile(dir + "/t.ll", after);
  // Assembles the text of the module that was read back, which also checks the printer. A failed
  // expectation does not stop the test, so the tools run even when the texts differ.
  RunResult as = run("llvm-as-14 '" + dir + "/t.ll' -o '" + dir + "/t14.bc'");
  EXPECT_EQ(as.exitCode, 0) << as.out << after;
  // The command-line triple takes the place of the module's own. The input is the file made by
  // llvm-as, so a failure there makes this step fail too.
  RunResult llc = run("llc-14 -mtriple=i386-linux-gnu '" + dir + "/t14.bc' -o '" + dir + "/t.s'");
  EXPECT_EQ(llc.exitCode, 0) << llc.out;
}

INSTANTIATE_TEST_SUITE_P(Modules, RoundTrip,
                         ::testing::Values(RoundTripCase{"ScalarCode", scalarCode},
                                           RoundTripCase{"MemoryAndControl", memoryAndControl},
                                           RoundTripCase{"CallsAndVectors", callsAndVectors},
                                           RoundTripCase{"ConstantsAndGlobals",
                                                         constantsAndGlobals},
                                           RoundTripCase{"MetadataAndNames", metadataAndNames}),
                         [](const auto &info) { return std::string(info.param.name); });

// Writes struct records in the form without an alignment, then reads the same bytes with the
// matching setting and with the other one. The struct has no entry in structAlignments, as this
// form has nowhere to put it.
TEST(RoundTripOptions, StructsWithoutAlignmentField) {
  Unit u;
  u.side.useLlvmGcc = true;
  StructType *s = StructType::create(u.context, {u.i32, u.i8}, "struct.s");
  // The global gives the module a use of the struct, so that its type is among those written.
  new GlobalVariable(u.module, s, false, GlobalValue::ExternalLinkage,
                     ConstantAggregateZero::get(s), "x");
  std::string before = printed(u.module, notesOfModule(u.module, u.side));
  std::vector<uint8_t> bytes = writeBitcodeBuffer(u.module, u.side);
  LLVMContext context;
  // The last argument says whether struct records hold an alignment; false goes with useLlvmGcc
  // set on the writing side.
  ReadModule read = readBitcode(bytes.data(), bytes.size(), context, "t.bc", false);
  EXPECT_EQ(before, printed(*read.module, read.notes));
  // Read as if it had the field, the packed flag's successor (the i32's type number) would
  // be taken for the alignment and the struct would lose a member.
  LLVMContext other;
  // A third context matters here: in the second one "struct.s" is already taken, and the renaming
  // alone would make the texts differ and the expectation hold for the wrong reason.
  ReadModule wrong = readBitcode(bytes.data(), bytes.size(), other, "t.bc", true);
  EXPECT_NE(before, printed(*wrong.module, wrong.notes));
}
