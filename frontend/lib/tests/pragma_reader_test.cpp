// The reader of the pragma globals on modules the converter wrote: records found by kind,
// the data of the kinds read, targets detached while the consumer deletes or replaces
// functions, and put back.
#include <gtest/gtest.h>

#include <llvm/IR/Constants.h>
#include <llvm/IR/DataLayout.h>
#include <llvm/IR/Function.h>
#include <llvm/IR/GlobalVariable.h>
#include <llvm/IR/LLVMContext.h>
#include <llvm/IR/Module.h>

#include <set>
#include <string>

#include "bitcodeconv/tests/conv_support.h"
#include "lib/Bitcode/Reader/BitcodeReader.h"
#include "lib/Support/ErrorHandling.h"
#include "lib/VMCore/PragmaDirectiveBase.h"
#include "lib/VMCore/PragmaInfoManager.h"

namespace {

using namespace llvm;

// The module the converter writes for the source, read back.
struct aReadModule {
  LLVMContext context;
  bitcode::ReadModule read;
  Module &module() { return *read.module; }
  ~aReadModule() { releasePragmaInfoManager(read.module.get()); }
};

void readConverted(aReadModule &into, const std::string &source, const std::string &options = "") {
  a_scratch_folder dir;
  a_conversion result = convert_snippet(dir, source, options);
  ASSERT_EQ(result.run.exit_code, 0) << result.run.err;
  std::string bytes = read_file_text(dir.file("t.bc"));
  into.read = bitcode::readBitcode(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), into.context, "t.bc");
}

const char *const kPragmaSource = "#pragma interrupt h(priority=EIINT_PRIORITY3)\nvoid h(void) {}\n"
                                  "#pragma stack_protector big\nvoid big(void) { volatile char b[9]; b[0] = 0; }\n"
                                  "#pragma inline_asm a\nint a(int x) {\n mov r6, r10\n}\n"
                                  "void small(void) { volatile double d = 0; (void)d; }\n"
                                  "void (*p)(void) = h;\n";

TEST(PragmaReader, FindsTheRecordsOfEachFunctionByKind) {
  aReadModule m;
  readConverted(m, kPragmaSource, "--inl_asm=t.asl --control_flow_integrity --stack_protector=5");
  PragmaInfoManager *manager = getPragmaInfoManager(&m.module());
  ASSERT_TRUE(manager->load(&m.module()));
  EXPECT_FALSE(manager->load(&m.module())); // a second load is refused
  Function *h = m.module().getFunction("h");
  Function *a = m.module().getFunction("a");
  EXPECT_TRUE(PragmaDirectiveBase::hasInterrupt(h));
  EXPECT_FALSE(PragmaDirectiveBase::hasInterrupt(a));
  EXPECT_TRUE(PragmaDirectiveBase::hasInlineAsm(a));
  GlobalVariable *data = nullptr;
  ASSERT_TRUE(PragmaDirectiveBase::getInterrupt(h, data));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(cast<ConstantInt>(data->getInitializer()->getAggregateElement(1u))->getZExtValue(), 22u);
  std::string path;
  uint32_t offset = 99;
  ASSERT_TRUE(PragmaDirectiveBase::getInlineAsmFile(a, path, offset));
  EXPECT_EQ(path, "t.asl");
  EXPECT_EQ(offset, 0u);
  EXPECT_EQ(PragmaDirectiveBase::getSectionName(h), "");
  std::set<Function *> cfi;
  ASSERT_TRUE(PragmaDirectiveBase::getCFIFunctionList(&m.module(), cfi));
  EXPECT_EQ(cfi, std::set<Function *>{h});
  // After the load every function record's target is detached, and back after the restore.
  auto targets = [&m](bool wantNull) {
    int count = 0;
    for (GlobalVariable &global : m.module().globals())
      if (global.getSection() == "halcy.pragma" && global.getValueType()->isStructTy() &&
          cast<StructType>(global.getValueType())->hasName() &&
          global.getValueType()->getStructName() == "halcy.pragma.function.type")
        count += global.getInitializer()->getAggregateElement(2u)->isNullValue() == wantNull ? 1 : 0;
    return count;
  };
  int records = targets(true);
  // align of h, big, a and small; interrupt; stack_protector of h, big and small; inline_asm
  EXPECT_EQ(records, 9);
  EXPECT_EQ(targets(false), 0);
  EXPECT_TRUE(manager->restoreTargets());
  EXPECT_EQ(targets(false), records);
}

TEST(PragmaReader, StackProtectorDecision) {
  aReadModule m;
  readConverted(m, kPragmaSource, "--inl_asm=t.asl --stack_protector=5");
  ASSERT_TRUE(getPragmaInfoManager(&m.module())->load(&m.module()));
  DataLayout layout(&m.module());
  GlobalVariable *data = nullptr;
  // The pragma on big is not selective; the command line's record on small is.
  ASSERT_TRUE(PragmaDirectiveBase::getStackProtector(m.module().getFunction("big"), data));
  StackProtectorDirective big(data);
  EXPECT_FALSE(big.Selective);
  EXPECT_EQ(big.GuardValue, 0xAFF0Du);
  EXPECT_EQ(big.FailFunction, m.module().getFunction("__stack_chk_fail"));
  bool set = false;
  setStackProtectorFromPragma(*m.module().getFunction("big"), layout, set);
  EXPECT_TRUE(set);
  EXPECT_THROW(setStackProtectorFromPragma(*m.module().getFunction("big"), layout, set), PragmaFormatError);
  // small allocates exactly 8 bytes: a selective protector leaves it alone.
  ASSERT_TRUE(PragmaDirectiveBase::getStackProtector(m.module().getFunction("small"), data));
  EXPECT_TRUE(StackProtectorDirective(data).Selective);
  set = false;
  setStackProtectorFromPragma(*m.module().getFunction("small"), layout, set);
  EXPECT_FALSE(set);
}

TEST(PragmaReader, FollowsReplacedAndDeletedFunctions) {
  aReadModule m;
  readConverted(m, kPragmaSource, "--inl_asm=t.asl");
  PragmaInfoManager *manager = getPragmaInfoManager(&m.module());
  ASSERT_TRUE(manager->load(&m.module()));
  Function *h = m.module().getFunction("h");
  Function *replacement = Function::Create(h->getFunctionType(), GlobalValue::ExternalLinkage, "h2", &m.module());
  h->replaceAllUsesWith(replacement);
  EXPECT_TRUE(PragmaDirectiveBase::hasInterrupt(replacement));
  EXPECT_FALSE(PragmaDirectiveBase::hasInterrupt(h));
  Function *a = m.module().getFunction("a");
  a->eraseFromParent();
  // The records of the deleted function stay with a null target; the others get theirs back.
  ASSERT_TRUE(manager->restoreTargets());
  int toReplacement = 0;
  for (GlobalVariable &global : m.module().globals()) {
    if (global.getSection() != "halcy.pragma" || !global.getValueType()->isStructTy() ||
        !cast<StructType>(global.getValueType())->hasName() ||
        global.getValueType()->getStructName() != "halcy.pragma.function.type")
      continue;
    Constant *target = global.getInitializer()->getAggregateElement(2u);
    if (target->stripPointerCasts() == replacement)
      ++toReplacement;
  }
  EXPECT_EQ(toReplacement, 2); // its align and interrupt records
}

// A second "address" record for the variable of the unit, naming `address` (as when units
// that place one object are merged).
void addAddressRecord(Module &module, uint32_t address) {
  GlobalVariable *record = nullptr;
  for (GlobalVariable &global : module.globals())
    if (global.getName().startswith("halcy.pragma.variable"))
      record = &global;
  ASSERT_NE(record, nullptr);
  LLVMContext &context = module.getContext();
  Constant *value = ConstantStruct::getAnon({ConstantInt::get(Type::getInt32Ty(context), address)});
  auto *data = new GlobalVariable(module, value->getType(), true, GlobalValue::InternalLinkage, value, "second.option");
  data->setSection("halcy.pragma");
  auto *init = cast<ConstantStruct>(record->getInitializer());
  std::vector<Constant *> fields;
  for (unsigned i = 0; i < init->getNumOperands(); ++i)
    fields.push_back(init->getOperand(i));
  fields[3] = ConstantExpr::getBitCast(data, fields[3]->getType());
  auto *second = new GlobalVariable(module, record->getValueType(), true, GlobalValue::InternalLinkage,
                                    ConstantStruct::get(cast<StructType>(record->getValueType()), fields),
                                    "halcy.pragma.variable.second");
  second->setSection("halcy.pragma");
}

const char *const kAddressSource = "#pragma address x=0xFFE04\nint x = 5;\nint f(void) { return x; }\n";

TEST(PragmaReader, AddressRecordsNamingOneAddressAgree) {
  aReadModule m;
  readConverted(m, kAddressSource, "--cpu=zm16_s1");
  addAddressRecord(m.module(), 0xFFE04);
  ASSERT_TRUE(getPragmaInfoManager(&m.module())->load(&m.module()));
  uint32_t address = 0;
  EXPECT_TRUE(PragmaDirectiveBase::getAddress(m.module().getGlobalVariable("x", true), address));
  EXPECT_EQ(address, 0xFFE04u);
  EXPECT_FALSE(PragmaDirectiveBase::hasAddress(m.module().getFunction("f")));
}

TEST(PragmaReader, AddressRecordsNamingTwoAddressesAreFatalError40400) {
  aReadModule m;
  readConverted(m, kAddressSource, "--cpu=zm16_s1");
  addAddressRecord(m.module(), 0xFFE08);
  ASSERT_TRUE(getPragmaInfoManager(&m.module())->load(&m.module()));
  enableMessageNumberMapping();
  GlobalVariable *x = m.module().getGlobalVariable("x", true);
  EXPECT_EXIT(PragmaDirectiveBase::hasAddress(x), ::testing::ExitedWithCode(3),
              "^F0529206:Different parameters are set for the same #pramga \"address\"\\.\n$");
}

} // namespace
