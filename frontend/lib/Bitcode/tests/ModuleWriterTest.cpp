// The whole file: framing, module block order and records, checked with
// llvm-bcanalyzer-14 on block ids and record codes.
#include "BitcodeTestSupport.h"

#include "lib/Bitcode/BitcodeCodes.h"
#include "lib/Bitcode/BitcodeInternalError.h"
#include "lib/Bitcode/Writer/BitcodeWriter.h"

#include <llvm/IR/Constants.h>
#include <llvm/IR/DebugInfoMetadata.h>
#include <llvm/IR/InlineAsm.h>
#include <llvm/IR/Instructions.h>
#include <llvm/IR/LLVMContext.h>
#include <llvm/IR/Module.h>

#include <gtest/gtest.h>

using namespace llvm;
using namespace bitcode;
using namespace bctest;

namespace {

using Ops = std::vector<uint64_t>;

// Holds one module under construction together with its side table. A test fills both, then calls
// write() for the dumped module block or error() for the writer's refusal. The type and value
// numbers in the expected records depend on what a test creates and in which order, so adding or
// moving a global, function or instruction can shift numbers checked much later. The context is
// declared before the module because members are destroyed in reverse order and a module must go
// before its context.
struct Fixture {
  LLVMContext context;
  Module module{"t", context};
  // Carries facts kept beside the LLVM module, such as the data layout string, linkages, struct
  // alignments, attributes and access flags. The per-object entries are keyed by pointer, so each
  // one applies to that very global, struct, function or instruction.
  ModuleSideTable side;
  Type *i32 = Type::getInt32Ty(context);
  Type *voidType = Type::getVoidTy(context);

  // Goes through a real file, since the analyzer works on a path, and unwraps the single top-level
  // block. Both checks are non-fatal: with no block at all the caller gets an empty DumpBlock, and
  // its own expectations then fail. The module is not used up, so a test may change the side table
  // and write again.
  DumpBlock write() {
    std::string path = scratchFolder() + "/t.bc";
    writeModule(module, side, path);
    DumpBlock root = analyzeTree(path);
    EXPECT_EQ(root.blocks.size(), 1u);
    EXPECT_EQ(root.blocks.empty() ? 0 : root.blocks[0].id, MODULE_BLOCK_ID);
    return root.blocks.empty() ? DumpBlock{} : root.blocks[0];
  }
  // Builds the file in memory and returns the writer's message. Success gives "(none)", which
  // cannot be mistaken for an empty message. Exceptions of other types pass through and fail the
  // test.
  std::string error() {
    try {
      writeBitcodeBuffer(module, side);
    } catch (const BitcodeInternalError &e) {
      return e.what();
    }
    return "(none)";
  }
  // A null result type means void. The function is appended to the module without a body, so it is
  // a declaration until a test adds a block.
  Function *function(const char *name, Type *result = nullptr, std::vector<Type *> params = {}) {
    return Function::Create(FunctionType::get(result ? result : voidType, params, false),
                            GlobalValue::ExternalLinkage, name, module);
  }
};

// Expects exactly one block and hands it out by reference. The reference points into the dumped
// tree, not into the vector, so the vector may be a temporary but the tree must stay alive. When
// there is none, a static empty block stands in so that the reference remains valid.
const DumpBlock &only(const std::vector<const DumpBlock *> &blocks) {
  static const DumpBlock none;
  EXPECT_EQ(blocks.size(), 1u);
  return blocks.empty() ? none : *blocks[0];
}

} // namespace

TEST(ModuleWriter, EmptyModuleFraming) {
  Fixture f;
  std::vector<uint8_t> bytes = writeBitcodeBuffer(f.module, f.side);
  ASSERT_GE(bytes.size(), 4u);
  // The first four bytes are the bitcode magic, 'B' 'C' 0xC0 0xDE.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4),
            (std::vector<uint8_t>{0x42, 0x43, 0xC0, 0xDE}));
  // A bitstream is made of 32-bit words, so the end of the file is padded to a multiple of four
  // bytes.
  EXPECT_EQ(bytes.size() % 4, 0u);
  DumpBlock module = f.write();
  std::vector<unsigned> ids;
  for (const DumpBlock &b : module.blocks)
    ids.push_back(b.id);
  // Block-info, type block, metadata-kind block; no attribute block.
  EXPECT_EQ(ids, (std::vector<unsigned>{BLOCKINFO_BLOCK_ID, TYPE_BLOCK_ID, METADATA_BLOCK_ID}));
  const DumpBlock &info = module.blocks[0];
  ASSERT_EQ(info.records.size(), 3u);
  // Each block-info record names the block that the following abbreviations belong to: 14 is the
  // value symbol table, 11 the constants, 12 the function block. The abbreviation definitions
  // themselves are not counted as records, which is why there are just three.
  EXPECT_EQ(info.records[0].ops, Ops{14});
  EXPECT_EQ(info.records[1].ops, Ops{11});
  EXPECT_EQ(info.records[2].ops, Ops{12});
  const DumpBlock &kinds = module.blocks[2];
  ASSERT_EQ(kinds.records.size(), 20u);
  for (unsigned i = 0; i < 20; ++i) {
    EXPECT_EQ(kinds.records[i].code, METADATA_KIND);
    // The first operand is the kind's number, equal to its position; the characters of the name
    // follow.
    EXPECT_EQ(kinds.records[i].ops[0], i);
  }
  // Works on a copy, because the leading kind number has to be removed before text() can turn the
  // remaining operands into the name.
  DumpRecord name = kinds.records[19];
  name.ops.erase(name.ops.begin());
  EXPECT_EQ(name.text(), "opt.loop.rotated");
  // With no triple, layout, globals or functions, the module block holds nested blocks but not one
  // record of its own.
  EXPECT_EQ(module.records.size(), 0u);
}

// Follows one small module through every number. Values: g is 0, f is 1, the initializer 5 is 2;
// inside f the argument is 3, the constant 1 is 4 and the sum is 5. Types: i32 is 0, i32* is 1,
// the function pointer is 2, the function type is 3 and void is 4.
TEST(ModuleWriter, WorkedExampleRecords) {
  Fixture f;
  f.module.setTargetTriple("i386-mingw32");
  // The layout is set in the side table, not on the LLVM module, and the record must repeat that
  // string unchanged.
  f.side.dataLayout = "e-p:32:32:32-n32-a0:0:1-f80:32:32";
  new GlobalVariable(f.module, f.i32, false, GlobalValue::ExternalLinkage,
                     ConstantInt::get(f.i32, 5), "g");
  Function *fn = f.function("f", f.i32, {f.i32});
  BasicBlock *entry = BasicBlock::Create(f.context, "", fn);
  auto *sum = BinaryOperator::Create(Instruction::Add, fn->getArg(0), ConstantInt::get(f.i32, 1),
                                     "", entry);
  ReturnInst::Create(f.context, sum, entry);
  DumpBlock m = f.write();

  const DumpBlock &types = only(m.sub(TYPE_BLOCK_ID));
  ASSERT_EQ(types.records.size(), 6u);
  EXPECT_EQ(types.records[0].code, TYPE_CODE_NUMENTRY);
  // The first record announces the number of types, so type n is found in record n + 1.
  EXPECT_EQ(types.records[0].ops, Ops{5});
  EXPECT_EQ(types.records[1].ops, Ops{32});     // i32
  EXPECT_EQ(types.records[2].ops, (Ops{0, 0})); // i32*
  EXPECT_EQ(types.records[2].abbreviation, 4u);
  // The pointer comes before its pointee: it names type 3, which the next record defines. Type
  // records may therefore refer forward.
  EXPECT_EQ(types.records[3].ops, (Ops{3, 0}));       // i32 (i32)*
  EXPECT_EQ(types.records[4].ops, (Ops{0, 0, 0, 0})); // i32 (i32)
  EXPECT_EQ(types.records[4].abbreviation, 5u);
  // Neither the signature nor the global uses void; it is in the table because the return
  // instruction has type void.
  EXPECT_EQ(types.records[5].code, TYPE_CODE_VOID);

  EXPECT_EQ(only(m.sub(0)).records.size(), 3u);
  ASSERT_EQ(m.withCode(MODULE_CODE_TRIPLE).size(), 1u);
  EXPECT_EQ(m.withCode(MODULE_CODE_TRIPLE)[0]->text(), "i386-mingw32");
  EXPECT_EQ(m.withCode(MODULE_CODE_DATALAYOUT)[0]->text(), f.side.dataLayout);
  const DumpRecord &global = *m.withCode(MODULE_CODE_GLOBALVAR)[0];
  // Type 1, not constant, initializer 3, then linkage, alignment and section at zero. The
  // initializer is stored as value number + 1, so value 2 becomes 3 and 0 is left to mean no
  // initializer.
  EXPECT_EQ(global.ops, (Ops{1, 0, 3, 0, 0, 0}));
  EXPECT_EQ(global.abbreviation, 4u);
  // The type is number 2, the pointer to the function type. The third operand is 0 because f has a
  // body; a declaration has 1 there.
  EXPECT_EQ(m.withCode(MODULE_CODE_FUNCTION)[0]->ops, (Ops{2, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The module's one constant is a plain integer, so there are no trailing aggregates to drop
  // before the function bodies.
  EXPECT_TRUE(m.withCode(MODULE_CODE_PURGEVALS).empty());

  const DumpBlock &constants = only(m.sub(CONSTANTS_BLOCK_ID));
  ASSERT_EQ(constants.records.size(), 2u);
  // Record 0 sets the type. A signed operand is the magnitude shifted left by one with the sign in
  // the lowest bit: 5 becomes 10.
  EXPECT_EQ(constants.records[1].ops, Ops{10}); // 5 as a signed operand

  const DumpBlock &body = only(m.sub(FUNCTION_BLOCK_ID));
  ASSERT_EQ(body.records.size(), 3u);
  // The body opens with its number of basic blocks.
  EXPECT_EQ(body.records[0].ops, Ops{1});
  EXPECT_EQ(body.records[1].code, FUNC_CODE_INST_BINOP);
  EXPECT_EQ(body.records[1].abbreviation, 5u);
  // Left operand 3 is the argument, right operand 4 is the constant, and opcode 0 is add. With no
  // wrap flags there is no fourth operand, and the shorter abbreviation 5 is used.
  EXPECT_EQ(body.records[1].ops, (Ops{3, 4, 0}));
  EXPECT_EQ(body.records[2].code, FUNC_CODE_INST_RET);
  EXPECT_EQ(body.records[2].abbreviation, 9u);
  EXPECT_EQ(body.records[2].ops, Ops{5});
  EXPECT_EQ(only(body.sub(CONSTANTS_BLOCK_ID)).records[1].ops, Ops{2});
  // Neither the block, the argument nor the sum has a name, so the function gets no symbol table
  // at all.
  EXPECT_TRUE(body.sub(VALUE_SYMTAB_BLOCK_ID).empty());
}

// Covers the optional fields: the short abbreviated form serves while visibility and thread-local
// are at their defaults, and two further operands are written, without an abbreviation, as soon as
// one of them is not.
TEST(ModuleWriter, GlobalVariableRecords) {
  Fixture f;
  auto global = [&](const char *name) {
    return new GlobalVariable(f.module, f.i32, false, GlobalValue::ExternalLinkage, nullptr, name);
  };
  GlobalVariable *a = global("a"), *b = global("b"), *hidden = global("h"), *tls = global("t");
  // Two globals and, below, the function use the same section name. It must yield one section
  // record, shared by number.
  a->setSection(".data"), b->setSection(".data");
  a->setAlignment(Align(8));
  hidden->setVisibility(GlobalValue::HiddenVisibility);
  tls->setThreadLocal(true);
  f.side.linkages[hidden] = Linkage::Internal; // LLVM 14 gives local linkage default visibility
  f.side.linkages[b] = Linkage::Ghost;
  Function *fn = f.function("fn");
  fn->setSection(".data");
  DumpBlock m = f.write();
  EXPECT_EQ(m.withCode(MODULE_CODE_SECTIONNAME).size(), 1u);
  auto globals = m.withCode(MODULE_CODE_GLOBALVAR);
  ASSERT_EQ(globals.size(), 4u);
  // Alignment is stored as log2 + 1, so 8 becomes 4 and 0 means unspecified. Sections count from
  // 1, so 0 means none.
  EXPECT_EQ(globals[0]->ops, (Ops{0, 0, 0, 0, 4, 1}));
  EXPECT_EQ(globals[1]->ops, (Ops{0, 0, 0, 0, 0, 1})); // ghost is written as external
  EXPECT_EQ(globals[0]->abbreviation, 4u);
  // Linkage 3 is the internal one from the side table, although the LLVM global itself is
  // external. Visibility 1 is hidden, and the last operand is the thread-local flag.
  EXPECT_EQ(globals[2]->ops, (Ops{0, 0, 0, 3, 0, 0, 1, 0}));
  EXPECT_EQ(globals[2]->abbreviation, 0u);
  EXPECT_EQ(globals[3]->ops, (Ops{0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(m.withCode(MODULE_CODE_FUNCTION)[0]->ops[6], 1u); // the globals' section id
}

// Each global exists to bring one type into the table. The same module is then written twice more
// with a changed side table, to show what the struct alignment does to the record.
TEST(ModuleWriter, TypeRecords) {
  Fixture f;
  StructType *s = StructType::create(f.context, {f.i32, Type::getInt8Ty(f.context)}, "struct.s");
  StructType *opaque = StructType::create(f.context, "struct.o");
  f.side.structAlignments[s] = 4;
  new GlobalVariable(f.module, s, false, GlobalValue::ExternalLinkage, nullptr, "x");
  new GlobalVariable(f.module, opaque, false, GlobalValue::ExternalLinkage, nullptr, "o");
  // Address space 1 makes the global's own type a pointer outside the default address space.
  new GlobalVariable(f.module, f.i32, false, GlobalValue::ExternalLinkage, nullptr, "far", nullptr,
                     GlobalValue::NotThreadLocal, 1);
  new GlobalVariable(f.module, ArrayType::get(f.i32, 3), false, GlobalValue::ExternalLinkage,
                     nullptr, "arr");
  DumpBlock m = f.write();
  const DumpBlock &types = only(m.sub(TYPE_BLOCK_ID));
  auto structs = types.withCode(TYPE_CODE_STRUCT);
  ASSERT_EQ(structs.size(), 1u);
  EXPECT_EQ(structs[0]->abbreviation, 6u);
  // Packed flag, alignment, then one type number for each of the two fields.
  ASSERT_EQ(structs[0]->ops.size(), 4u);
  EXPECT_EQ(structs[0]->ops[0], 0u);
  EXPECT_EQ(structs[0]->ops[1], 4u);
  EXPECT_EQ(types.withCode(TYPE_CODE_OPAQUE).size(), 1u);
  // Stays false if no pointer into address space 1 is found, so a missing record fails the test
  // just as an abbreviated one does. The pointer abbreviation serves address space 0; other
  // pointers are written in full.
  bool farPointer = false;
  for (const DumpRecord *p : types.withCode(TYPE_CODE_POINTER))
    if (p->ops[1] == 1)
      farPointer = p->abbreviation == 0;
  EXPECT_TRUE(farPointer);
  auto arrays = types.withCode(TYPE_CODE_ARRAY);
  ASSERT_EQ(arrays.size(), 1u);
  EXPECT_EQ(arrays[0]->ops[0], 3u);
  EXPECT_EQ(arrays[0]->abbreviation, 7u);
  // Named types in byte order of their names.
  const DumpBlock &names = only(m.sub(TYPE_SYMTAB_BLOCK_ID));
  ASSERT_EQ(names.records.size(), 2u);
  EXPECT_EQ(names.records[0].abbreviation, 4u);
  // The record starts with the type number, which is removed from a copy to leave the name.
  // struct.o comes first although struct.s was created earlier.
  DumpRecord first = names.records[0];
  first.ops.erase(first.ops.begin());
  EXPECT_EQ(first.text(), "struct.o");

  f.side.useLlvmGcc = true;
  DumpBlock gcc = f.write();
  // In this mode the alignment operand is left out, which leaves the packed flag and the two field
  // types.
  EXPECT_EQ(only(gcc.sub(TYPE_BLOCK_ID)).withCode(TYPE_CODE_STRUCT)[0]->ops.size(), 3u);
  f.side.useLlvmGcc = false;
  // 4 fitted the alignment field, but 16 needs one bit more than it holds. The writer must refuse
  // the value, not cut it off.
  f.side.structAlignments[s] = 16;
  EXPECT_EQ(f.error(), "High bits set!");
}

// Attributes are taken from the side table and written once as a list of index and bit-mask pairs;
// the function record refers to that list by number.
TEST(ModuleWriter, AttributeBlockAndFunctionRecord) {
  Fixture f;
  Function *fn = f.function("f");
  f.side.attributes[fn] = {{0, ATTR_NOUNWIND | ATTR_INLINEASM},
                           {1, ATTR_SIGNEXT | (4u << ATTR_ALIGNMENT_SHIFT)}};
  fn->setCallingConv(CallingConv::X86_StdCall);
  fn->setGC("shadow");
  DumpBlock m = f.write();
  const DumpBlock &attributes = only(m.sub(PARAMATTR_BLOCK_ID));
  ASSERT_EQ(attributes.records.size(), 1u);
  // Index 0 is the return value and function slot, index 1 the first parameter. The alignment sits
  // in the high bits: 4 shifted left by 24 is 0x04000000, and the sign-extend bit adds 2.
  EXPECT_EQ(attributes.records[0].ops, (Ops{0, 0x2020, 1, 0x04000002}));
  ASSERT_EQ(m.withCode(MODULE_CODE_GCNAME).size(), 1u);
  Ops ops = m.withCode(MODULE_CODE_FUNCTION)[0]->ops;
  // The type operand is skipped, as it is not under test. What follows is calling convention 64
  // (stdcall), 1 for a declaration, linkage 0, attribute list 1, three zeros for alignment,
  // section and visibility, and collector name 1. Lists and collector names count from 1, with 0
  // for none.
  EXPECT_EQ(Ops(ops.begin() + 1, ops.end()), (Ops{64, 1, 0, 1, 0, 0, 0, 1}));
}

TEST(ModuleWriter, ModuleLevelConstants) {
  Fixture f;
  Type *i64 = Type::getInt64Ty(f.context), *i128 = Type::getIntNTy(f.context, 128);
  Type *d = Type::getDoubleTy(f.context);
  // Each constant becomes the initializer of its own unnamed global, which is enough to place it
  // in the module's constants block.
  auto global = [&](Constant *init) {
    new GlobalVariable(f.module, init->getType(), true, GlobalValue::InternalLinkage, init, "");
  };
  global(ConstantInt::getTrue(f.context));
  global(ConstantInt::get(i64, -1, true));
  global(ConstantInt::get(i64, INT64_MIN, true));
  global(ConstantInt::get(i128, APInt(128, 5)));
  global(ConstantInt::get(i128, APInt(128, -2, true)));
  global(ConstantFP::get(d, -0.0));
  global(ConstantFP::get(d, 0.0));
  global(ConstantDataArray::getString(f.context, "ab", true));
  global(ConstantDataArray::getString(f.context, "a b", true));
  global(ConstantDataArray::getString(f.context, "a\xC8", true));
  global(ConstantDataArray::getString(f.context, "a\xC8", false));
  DumpBlock m = f.write();
  const DumpBlock &constants = only(m.sub(CONSTANTS_BLOCK_ID));
  auto integers = constants.withCode(CST_CODE_INTEGER);
  std::vector<Ops> ints;
  for (auto *r : integers)
    ints.push_back(r->ops);
  // The order inside the block is not what this test checks, so values are searched for. Both i1
  // true and i64 -1 are minus one as signed numbers: magnitude 1 shifted gives 2, and the sign bit
  // makes 3.
  EXPECT_NE(std::find(ints.begin(), ints.end(), Ops{3}), ints.end());
  // INT64_MIN is the edge case: its magnitude 2^63 is shifted out of the 64-bit operand, leaving
  // just the sign bit. The result 1 would otherwise read as minus zero.
  EXPECT_NE(std::find(ints.begin(), ints.end(), Ops{1}), ints.end());
  auto wide = constants.withCode(CST_CODE_WIDE_INTEGER);
  ASSERT_EQ(wide.size(), 2u);
  std::vector<Ops> wides{wide[0]->ops, wide[1]->ops};
  // Wide integers are written word by word, lowest first, each word in the signed form. 5 needs a
  // single word, giving 10. -2 fills both words: the low one is -2, written as 5, and the high one
  // is -1, written as 3.
  EXPECT_NE(std::find(wides.begin(), wides.end(), Ops{10}), wides.end());
  EXPECT_NE(std::find(wides.begin(), wides.end(), (Ops{5, 3})), wides.end());
  ASSERT_EQ(constants.withCode(CST_CODE_FLOAT).size(), 1u);
  // -0.0 has its sign bit set, so it is not the all-zero value and must keep its bits. The
  // positive 0.0 becomes the null record checked next.
  EXPECT_EQ(constants.withCode(CST_CODE_FLOAT)[0]->ops, Ops{0x8000000000000000ull});
  EXPECT_EQ(constants.withCode(CST_CODE_NULL).size(), 1u);
  // Keyed by text, so the checks do not depend on record order. The terminating zero is implied by
  // the record code and is not among the operands.
  std::map<std::string, unsigned> cstrings;
  for (const DumpRecord *r : constants.withCode(CST_CODE_CSTRING))
    cstrings[r->text()] = r->abbreviation;
  // The narrowest encoding that fits is chosen: 6-bit characters for "ab", 7-bit for "a b" because
  // of the space, and no abbreviation once a byte is above 127.
  EXPECT_EQ(cstrings["ab"], 11u);
  EXPECT_EQ(cstrings["a b"], 10u);
  EXPECT_EQ(cstrings["a\xC8"], 0u);
  auto strings = constants.withCode(CST_CODE_STRING);
  ASSERT_EQ(strings.size(), 1u);
  EXPECT_EQ(strings[0]->abbreviation, 9u);
  // Without a terminator the array is a plain string record. Byte 0xC8 must come out as 200, not
  // as a sign-extended number.
  EXPECT_EQ(strings[0]->ops, (Ops{97, 200}));
}

// Data arrays are written from where they keep their elements: a wide string is an
// aggregate of the value numbers of its (shared) element constants, and a byte string in a
// function's constants block is one unabbreviated record of its bytes.
TEST(ModuleWriter, DataArrayRecordsNameTheirElements) {
  Fixture f;
  std::vector<uint16_t> wide{1, 2, 1};
  new GlobalVariable(f.module, ArrayType::get(Type::getInt16Ty(f.context), 3), true,
                     GlobalValue::InternalLinkage, ConstantDataArray::get(f.context, wide), "w");
  Type *i8 = Type::getInt8Ty(f.context);
  // One pointer type serves both stores: "a\xC8" with its terminator and "ab\xC8" without one are
  // both three bytes long.
  Function *fn = f.function("f", nullptr, {PointerType::getUnqual(ArrayType::get(i8, 3))});
  BasicBlock *entry = BasicBlock::Create(f.context, "", fn);
  new StoreInst(ConstantDataArray::getString(f.context, "a\xC8", true), fn->getArg(0), entry);
  new StoreInst(ConstantDataArray::getString(f.context, "ab\xC8", false), fn->getArg(0), entry);
  ReturnInst::Create(f.context, entry);
  DumpBlock m = f.write();
  const DumpBlock &constants = only(m.sub(CONSTANTS_BLOCK_ID));
  auto aggregates = constants.withCode(CST_CODE_AGGREGATE);
  ASSERT_EQ(aggregates.size(), 1u);
  Ops elements = aggregates[0]->ops;
  ASSERT_EQ(elements.size(), 3u);
  // The first and third elements are both 1 and share one constant, so their value numbers must be
  // equal.
  EXPECT_EQ(elements[0], elements[2]);
  EXPECT_NE(elements[0], elements[1]);
  // Value numbers: w 0, f 1, then the module's constants in their records' order.
  std::vector<Ops> values;
  // Rebuilds the value numbering from the records. A set-type record defines no value and is
  // skipped; any other record takes one number, and non-integers get an empty entry that cannot
  // match the expected operands.
  for (const DumpRecord &r : constants.records)
    if (r.code != CST_CODE_SETTYPE)
      values.push_back(r.code == CST_CODE_INTEGER ? r.ops : Ops{});
  // Guards the indexing below. The subtraction of 2 accounts for w and f, which are numbered
  // before the constants.
  ASSERT_GT(values.size(), std::max(elements[0], elements[1]) - 2);
  EXPECT_EQ(values[elements[0] - 2], Ops{2}); // 1 as a signed operand
  EXPECT_EQ(values[elements[1] - 2], Ops{4});
  const DumpBlock &body = only(m.sub(FUNCTION_BLOCK_ID));
  const DumpBlock &local = only(body.sub(CONSTANTS_BLOCK_ID));
  ASSERT_EQ(local.withCode(CST_CODE_CSTRING).size(), 1u);
  EXPECT_EQ(local.withCode(CST_CODE_CSTRING)[0]->ops, (Ops{97, 200}));
  EXPECT_EQ(local.withCode(CST_CODE_CSTRING)[0]->abbreviation, 0u);
  ASSERT_EQ(local.withCode(CST_CODE_STRING).size(), 1u);
  EXPECT_EQ(local.withCode(CST_CODE_STRING)[0]->ops, (Ops{97, 98, 200}));
  EXPECT_EQ(local.withCode(CST_CODE_STRING)[0]->abbreviation, 0u);
}

TEST(ModuleWriter, PurgeRecordAfterTrailingAggregates) {
  Fixture f;
  // The pair is the single aggregate constant. It is numbered after the two integers it is built
  // from.
  StructType *pair = StructType::get(f.context, {f.i32, f.i32});
  new GlobalVariable(
      f.module, pair, false, GlobalValue::ExternalLinkage,
      ConstantStruct::get(pair, {ConstantInt::get(f.i32, 1), ConstantInt::get(f.i32, 2)}), "p");
  Function *fn = f.function("f", nullptr, {f.i32});
  ReturnInst::Create(f.context, BasicBlock::Create(f.context, "", fn));
  DumpBlock m = f.write();
  ASSERT_EQ(m.withCode(MODULE_CODE_PURGEVALS).size(), 1u);
  // The operand is the number of values kept. The aggregate would be value 4; it is dropped, so
  // numbering inside the function continues from 4.
  EXPECT_EQ(m.withCode(MODULE_CODE_PURGEVALS)[0]->ops, Ops{4}); // p, f, 1, 2
  const DumpBlock &constants = only(m.sub(CONSTANTS_BLOCK_ID));
  ASSERT_EQ(constants.withCode(CST_CODE_AGGREGATE).size(), 1u);
  EXPECT_EQ(constants.withCode(CST_CODE_AGGREGATE)[0]->abbreviation, 8u);
  const DumpBlock &body = only(m.sub(FUNCTION_BLOCK_ID));
  EXPECT_EQ(body.records[1].abbreviation, 8u); // return without value
}

// One function holds most instruction forms, and the checks read them back by record code.
// Instructions without a result, such as the stores and the void calls, take no value number,
// which is why x follows directly after the load.
TEST(ModuleWriter, InstructionRecords) {
  Fixture f;
  Type *i8 = Type::getInt8Ty(f.context);
  auto *g = new GlobalVariable(f.module, f.i32, false, GlobalValue::ExternalLinkage, nullptr, "g");
  Function *callee = f.function("callee", nullptr, {f.i32});
  Function *variadic = Function::Create(FunctionType::get(f.voidType, {f.i32}, true),
                                        GlobalValue::ExternalLinkage, "printf_like", f.module);
  Function *fn = f.function("f", f.i32, {f.i32});
  BasicBlock *entry = BasicBlock::Create(f.context, "entry", fn);
  BasicBlock *later = BasicBlock::Create(f.context, "bb-2", fn);
  auto *load = new LoadInst(f.i32, g, "", false, Align(4), entry);
  auto *store = new StoreInst(load, g, true, Align(2), entry);
  // The two flags are separate bits above the volatile bit. This sets the second one.
  f.side.accessFlags[store] = AccessFlags{false, true};
  auto *add = BinaryOperator::Create(Instruction::Add, load, fn->getArg(0), "x", entry);
  add->setHasNoUnsignedWrap(true);
  add->setHasNoSignedWrap(true);
  auto *call = CallInst::Create(callee->getFunctionType(), callee, {add}, "", entry);
  call->setTailCall(true);
  CallInst::Create(variadic->getFunctionType(), variadic, {add, add}, "", entry);
  auto *gep = GetElementPtrInst::CreateInBounds(f.i32, g, {ConstantInt::get(f.i32, 1)}, "", entry);
  new StoreInst(ConstantInt::get(f.i32, 0), gep, false, Align(4), entry);
  BranchInst::Create(later, entry);
  auto *cast = new TruncInst(add, i8, "", later);
  (void)cast;
  ReturnInst::Create(f.context, add, later);
  DumpBlock m = f.write();
  const DumpBlock &body = only(m.sub(FUNCTION_BLOCK_ID));
  // Returns the first record with the given code. If it is missing, the failure names the code and
  // a static empty record is returned, so the remaining comparisons still run.
  auto record = [&](unsigned code) -> const DumpRecord & {
    static const DumpRecord none;
    auto found = body.withCode(code);
    EXPECT_FALSE(found.empty()) << code;
    return found.empty() ? none : *found[0];
  };
  // Values: g 0, callee 1, printf_like 2, f 3; argument 4; constants 5, 6; load 7, x 8.
  EXPECT_EQ(record(FUNC_CODE_INST_LOAD).ops, (Ops{0, 3, 0, 0, 0}));
  EXPECT_EQ(record(FUNC_CODE_INST_LOAD).abbreviation, 4u);
  // Pointer 0, value 7, alignment 2 written as log2 + 1 = 2, then flags 5: 1 for volatile plus 4
  // for the access flag set above.
  EXPECT_EQ(body.withCode(FUNC_CODE_INST_STORE)[0]->ops, (Ops{0, 7, 2, 5}));
  // The last operand holds the wrap flags, 1 for unsigned and 2 for signed. It appears when a flag
  // is set, and then abbreviation 6 replaces 5.
  EXPECT_EQ(record(FUNC_CODE_INST_BINOP).ops, (Ops{7, 4, 0, 3}));
  EXPECT_EQ(record(FUNC_CODE_INST_BINOP).abbreviation, 6u);
  auto calls = body.withCode(FUNC_CODE_INST_CALL);
  ASSERT_EQ(calls.size(), 2u);
  // Attribute list 0, then the calling convention shifted left by one with the tail-call bit
  // lowest, then callee 1 and argument x. The variadic call below has no tail bit and carries its
  // extra argument as one more operand.
  EXPECT_EQ(calls[0]->ops, (Ops{0, 1, 1, 8}));
  EXPECT_EQ(calls[1]->ops, (Ops{0, 0, 2, 8, 8}));
  EXPECT_EQ(record(FUNC_CODE_INST_INBOUNDS_GEP).ops.size(), 2u); // neither operand is forward
  // An unconditional branch has one operand, the number of the target block within the function.
  EXPECT_EQ(record(FUNC_CODE_INST_BR).ops, Ops{1});
  EXPECT_EQ(record(FUNC_CODE_INST_CAST).abbreviation, 7u);
  const DumpBlock &names = only(body.sub(VALUE_SYMTAB_BLOCK_ID));
  // Maps each name to its record code and abbreviation. Code 1 is a value entry and code 2 a basic
  // block entry.
  std::map<std::string, std::pair<unsigned, unsigned>> entries;
  for (const DumpRecord &r : names.records) {
    DumpRecord n = r;
    n.ops.erase(n.ops.begin());
    entries[n.text()] = {r.code, r.abbreviation};
  }
  EXPECT_EQ(entries["entry"], std::make_pair(2u, 7u));
  // The hyphen is outside the 6-bit character set of letters, digits, '.' and '_', so this block
  // name falls back to the general abbreviation 4.
  EXPECT_EQ(entries["bb-2"], std::make_pair(2u, 4u));
  EXPECT_EQ(entries["x"], std::make_pair(1u, 6u));
}

TEST(ModuleWriter, ForwardReferencesCarryTheirType) {
  Fixture f;
  auto *g = new GlobalVariable(f.module, f.i32->getPointerTo(), false, GlobalValue::ExternalLinkage,
                               nullptr, "g");
  Function *fn = f.function("f");
  BasicBlock *first = BasicBlock::Create(f.context, "", fn);
  BasicBlock *second = BasicBlock::Create(f.context, "", fn);
  // The first block uses a value that the second block defines (block order, not dominance).
  auto *pointer = new LoadInst(f.i32->getPointerTo(), g, "", second);
  auto *load = new LoadInst(f.i32, pointer, "", true, Align(4), first);
  f.side.accessFlags[load] = AccessFlags{true, false};
  BranchInst::Create(second, first);
  ReturnInst::Create(f.context, second);
  DumpBlock m = f.write();
  const DumpBlock &body = only(m.sub(FUNCTION_BLOCK_ID));
  auto loads = body.withCode(FUNC_CODE_INST_LOAD);
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[0]->abbreviation, 0u);
  // Value 3 is not yet defined when the first load is read, so its type number is written after
  // it. That makes four operands instead of three and rules out the load abbreviation, which has
  // no room for a type.
  ASSERT_EQ(loads[0]->ops.size(), 4u);
  EXPECT_EQ(loads[0]->ops[2], 3u); // alignment 4
  EXPECT_EQ(loads[0]->ops[3], 3u); // volatile and evenaccess
}

TEST(ModuleWriter, DebugLocationsAndAttachments) {
  Fixture f;
  Function *fn = f.function("f");
  BasicBlock *entry = BasicBlock::Create(f.context, "", fn);
  MDNode *scope = MDNode::getDistinct(f.context, {MDString::get(f.context, "scope")});
  DILocation *location = DILocation::get(f.context, 3, 7, scope);
  auto *slot = new AllocaInst(f.i32, 0, "", entry);
  auto *s1 = new StoreInst(ConstantInt::get(f.i32, 1), slot, entry);
  auto *s2 = new StoreInst(ConstantInt::get(f.i32, 2), slot, entry);
  auto *s3 = new StoreInst(ConstantInt::get(f.i32, 3), slot, entry);
  // All three stores share one location. The first writes it in full and the next two just repeat
  // it; the alloca and the return have none and write nothing.
  for (Instruction *i : {static_cast<Instruction *>(s1), static_cast<Instruction *>(s2),
                         static_cast<Instruction *>(s3)})
    i->setDebugLoc(DebugLoc(location));
  MDNode *tbaa = MDNode::get(f.context, {MDString::get(f.context, "int")});
  s2->setMetadata(LLVMContext::MD_tbaa, tbaa);
  ReturnInst::Create(f.context, entry);
  f.module.getOrInsertNamedMetadata("halcy.note")->addOperand(tbaa);
  DumpBlock m = f.write();
  const DumpBlock &body = only(m.sub(FUNCTION_BLOCK_ID));
  EXPECT_EQ(body.withCode(FUNC_CODE_DEBUG_LOC).size(), 1u);
  EXPECT_EQ(body.withCode(FUNC_CODE_DEBUG_LOC_AGAIN).size(), 2u);
  // The location is not counted as an attachment, so the tbaa node on s2 gives the single record
  // here. Attachments count instructions, including those without a result, unlike value numbers.
  const DumpBlock &attachment = only(body.sub(METADATA_ATTACHMENT_ID));
  ASSERT_EQ(attachment.records.size(), 1u);
  // alloca 0, s1 1, s2 2; kind tbaa 1.
  EXPECT_EQ(attachment.records[0].ops[0], 2u);
  EXPECT_EQ(attachment.records[0].ops[1], 1u);
  auto metadata = m.sub(METADATA_BLOCK_ID);
  // The first block holds the module's metadata, the second the table of kinds. The location
  // itself is not an item there; its distinct scope node is.
  ASSERT_EQ(metadata.size(), 2u);
  EXPECT_EQ(metadata[0]->withCode(METADATA_NAME).size(), 1u);
  EXPECT_EQ(metadata[0]->withCode(METADATA_NAMED_NODE).size(), 1u);
  EXPECT_EQ(metadata[0]->withCode(METADATA_DISTINCT_NODE).size(), 1u);
  EXPECT_EQ(metadata[0]->withCode(METADATA_STRING).size(), 2u);
}

TEST(ModuleWriter, ValueSymbolTableAbbreviations) {
  Fixture f;
  for (const char *name : {"main_1.x", "a b", "caf\xE9"})
    new GlobalVariable(f.module, f.i32, false, GlobalValue::ExternalLinkage, nullptr, name);
  DumpBlock m = f.write();
  const DumpBlock &names = only(m.sub(VALUE_SYMTAB_BLOCK_ID));
  ASSERT_EQ(names.records.size(), 3u);
  // Letters, digits, '_' and '.' fit the 6-bit form (6), a space needs the 7-bit form (5), and a
  // byte above 127 the 8-bit form (4).
  EXPECT_EQ(names.records[0].abbreviation, 6u);
  EXPECT_EQ(names.records[1].abbreviation, 5u);
  EXPECT_EQ(names.records[2].abbreviation, 4u);
  EXPECT_EQ(names.records[2].ops.back(), 0xE9u);
}

// A fresh fixture for each case keeps one unsupported construct from hiding the next: a negation
// instruction, a half type, common linkage and a block address. In each case the writer must
// throw, not produce a file.
TEST(ModuleWriter, WhatTheDialectCannotHoldIsAnInternalError) {
  Fixture f;
  Function *fn = f.function("f", Type::getFloatTy(f.context), {Type::getFloatTy(f.context)});
  BasicBlock *entry = BasicBlock::Create(f.context, "", fn);
  auto *neg = UnaryOperator::CreateFNeg(fn->getArg(0), "", entry);
  ReturnInst::Create(f.context, neg, entry);
  EXPECT_EQ(f.error(), "Unknown instruction!");
  Fixture h;
  new GlobalVariable(h.module, Type::getHalfTy(h.context), false, GlobalValue::ExternalLinkage,
                     nullptr, "h");
  EXPECT_EQ(h.error(), "Unknown type!");
  Fixture c;
  new GlobalVariable(c.module, c.i32, false, GlobalValue::CommonLinkage, ConstantInt::get(c.i32, 0),
                     "c");
  EXPECT_EQ(c.error(), "Invalid linkage!");
  Fixture b;
  Function *target = b.function("target");
  BasicBlock *label = BasicBlock::Create(b.context, "", target);
  // The block needs a terminator to be well formed, so that the block address in the initializer
  // is the one thing to object to.
  ReturnInst::Create(b.context, label);
  Type *i8p = Type::getInt8PtrTy(b.context);
  new GlobalVariable(b.module, i8p, false, GlobalValue::ExternalLinkage,
                     BlockAddress::get(target, label), "a");
  EXPECT_EQ(b.error(), "Unknown constant!");
}

TEST(ModuleWriter, MetadataAbbreviationsAndLocationRecords) {
  Fixture f;
  // Named metadata over a constant only: the name abbreviation alone, id 4.
  f.module.getOrInsertNamedMetadata("n")->addOperand(
      MDNode::get(f.context, {ConstantAsMetadata::get(ConstantInt::get(f.i32, 7)), nullptr}));
  DumpBlock m = f.write();
  const DumpBlock &metadata = *m.sub(METADATA_BLOCK_ID)[0];
  ASSERT_EQ(metadata.withCode(METADATA_NAME).size(), 1u);
  EXPECT_EQ(metadata.withCode(METADATA_NAME)[0]->abbreviation, 4u);
  // Type 0 and value 0: the constant 7 is the module's sole value.
  EXPECT_EQ(metadata.withCode(METADATA_VALUE)[0]->ops, (Ops{0, 0}));
  // Node operands are item number + 1, which leaves 0 free for null. The named node's operand is
  // the plain item number, so its 1 means item 1, the node itself.
  EXPECT_EQ(metadata.withCode(METADATA_NODE)[0]->ops, (Ops{1, 0})); // the value, then null
  EXPECT_EQ(metadata.withCode(METADATA_NAMED_NODE)[0]->ops, Ops{1});

  // A location reached as an inlined-at node is a metadata item: location records through
  // their abbreviation, the inlined-at number + 1 in the instruction's location record.
  Fixture g;
  Function *fn = g.function("f");
  BasicBlock *entry = BasicBlock::Create(g.context, "", fn);
  MDNode *scope = MDNode::getDistinct(g.context, {});
  DILocation *outer = DILocation::get(g.context, 9, 3, scope);
  // The instruction's own location stays out of the metadata block; only the outer one, reached
  // through it, is listed there as item 1.
  ReturnInst::Create(g.context, entry)
      ->setDebugLoc(DebugLoc(DILocation::get(g.context, 2, 5, scope, outer)));
  DumpBlock n = g.write();
  const DumpBlock &items = *n.sub(METADATA_BLOCK_ID)[0];
  auto locations = items.withCode(METADATA_LOCATION);
  ASSERT_EQ(locations.size(), 1u);
  EXPECT_EQ(locations[0]->abbreviation, 4u);
  EXPECT_EQ(locations[0]->ops, (Ops{0, 9, 3, 0, 0})); // scope is item 0, no inlined-at
  const DumpBlock &body = *n.sub(FUNCTION_BLOCK_ID)[0];
  EXPECT_EQ(body.withCode(FUNC_CODE_DEBUG_LOC)[0]->ops, (Ops{2, 5, 0, 2}));
}

TEST(ModuleWriter, TypeNumberFieldsGrowWithTheTypeCount) {
  Fixture f;
  // 598 types (i1 ... i299 and their pointers): the type-number fields of the block-info
  // abbreviations are 10 bits wide; with a wrong width the analyzer would decode garbage.
  for (unsigned width = 1; width < 300; ++width)
    new GlobalVariable(f.module, Type::getIntNTy(f.context, width), false,
                       GlobalValue::ExternalLinkage,
                       ConstantInt::get(Type::getIntNTy(f.context, width), 1), "");
  DumpBlock m = f.write();
  const DumpBlock &types = *m.sub(TYPE_BLOCK_ID)[0];
  EXPECT_EQ(types.records[0].ops, Ops{598}); // 299 integers and their pointers
  for (const DumpRecord *r : m.sub(CONSTANTS_BLOCK_ID)[0]->withCode(CST_CODE_SETTYPE))
    EXPECT_LT(r->ops[0], 598u);
}

// Writing while releasing the bodies gives the same bytes; the bodies go, the
// declarations, globals and their initializers stay.
TEST(ModuleWriter, ReleasingBodiesKeepsTheBytesAndLeavesDeclarations) {
  Fixture f;
  Function *odd = f.function("odd", f.i32, {f.i32});
  Function *even = f.function("even", f.i32, {f.i32});
  Function *external = f.function("external", f.i32, {f.i32});
  auto *table = new GlobalVariable(f.module, odd->getType(), true, GlobalValue::InternalLinkage,
                                   odd, "table");
  auto *g = new GlobalVariable(f.module, f.i32, false, GlobalValue::ExternalLinkage, nullptr, "g");
  // The two functions call each other, so whichever body is released first is still the target of
  // a call in the other. The repeated "tmp" names are made distinct by LLVM and also have to come
  // out the same in both writes.
  for (auto [from, to] : {std::pair{odd, even}, std::pair{even, odd}}) {
    BasicBlock *entry = BasicBlock::Create(f.context, "entry", from);
    auto *sum = BinaryOperator::Create(Instruction::Add, from->getArg(0),
                                       ConstantInt::get(f.i32, 7), "tmp", entry);
    auto *first = CallInst::Create(to->getFunctionType(), to, {sum}, "tmp", entry);
    auto *second = CallInst::Create(external->getFunctionType(), external, {first}, "tmp", entry);
    f.side.accessFlags[new StoreInst(second, g, true, Align(4), entry)] = AccessFlags{true, false};
    ReturnInst::Create(f.context, second, entry);
  }
  // The plain write must come first, because the releasing one removes the bodies it writes.
  std::vector<uint8_t> kept = writeBitcodeBuffer(f.module, f.side);
  std::vector<uint8_t> released = writeBitcodePiecesReleasingBodies(f.module, f.side).toVector();
  EXPECT_EQ(released, kept);
  EXPECT_TRUE(odd->isDeclaration());
  EXPECT_TRUE(even->isDeclaration());
  // The initializer must still point to the same function object, not to a replacement with the
  // same name.
  EXPECT_EQ(table->getInitializer(), odd);
  EXPECT_EQ(f.module.getFunction("external"), external);
}

TEST(MetadataKinds, TableOfTwentyKinds) {
  EXPECT_EQ(kMetadataKindCount, 20u);
  EXPECT_STREQ(kMetadataKindNames[0], "dbg");
  EXPECT_STREQ(kMetadataKindNames[10], "llvm.mem.parallel_loop_access");
  // The lookup takes the name with its length and returns the position in the table, or -1 when
  // the name is absent.
  EXPECT_EQ(metadataKindNumber("llvm.loop", 9), 18);
  EXPECT_EQ(metadataKindNumber("opt.loop.rotated", 16), 19);
  EXPECT_EQ(metadataKindNumber("type", 4), -1); // an LLVM 14 kind the file does not carry
}
