/*
 * Builds an LLVM module function by function and writes it as a bitcode file. createModule has to
 * run before setDataLayout and before a function is begun. For each routine beginFunction makes
 * the entry block, the stack slots and the return blocks, the body is added at the builder's
 * position, and finishFunction joins the returns and emits the final ret. The routine flags and
 * the return count must be settled before beginFunction, because both ends read them and have to
 * agree.
 */
#include "bitcodeconv/BitcodeControlData.h"
#include "bitcodeconv/IntrinsicFunction.h"

#include <sstream>
#include <string_view>

#include <llvm/IR/Constants.h>
#include <llvm/IR/Instructions.h>

#include "bitcodeconv/ConversionInfo.h"
#include "bitcodeconv/ConvertCommonFunc.h"
#include "bitcodeconv/ConvertParameterAttribute.h"
#include "bitcodeconv/ConverterOptions.h"
#include "bitcodeconv/DebugInfoData.h"
#include "bitcodeconv/FrontMetadata.h"
#include "bitcodeconv/KdxUtil.h"
#include "bitcodeconv/LLVMUtil.h"
#include "bitcodeconv/ObjectManage.h"
#include "fe_options.h"
#include "host.h"
#include "il.h"
#include "il_scopes.h"
#include "lib/Bitcode/BitcodeInternalError.h"
#include "lib/Support/ErrorHandling.h"
#include "lib/VMCore/SectionInfo.h"
#include "lib/Bitcode/Writer/BitcodeWriter.h"
#include "platform/AtomicOutputFile.h"

namespace llvm {

namespace {

BitcodeControlData *currentModule = nullptr;

bool isFirstClass(Type *type) {
  return type->isFloatingPointTy() || type->isIntegerTy() || type->isPointerTy() ||
         type->isVectorTy();
}

// Picks the text for the current target family. The four arguments are easily swapped: the order
// is QK500, VT, ZM16, GKP.
const char *familyPart(const char *qk500, const char *vt, const char *zm16, const char *gkp) {
  switch (target_family) {
  case tf_qk500:
    return qk500;
  case tf_vt:
    return vt;
  case tf_zm16:
    return zm16;
  case tf_gkp:
    return gkp;
  default:
    CONV_FAIL("未対応のCPU種別");
  }
}

} // namespace

BitcodeControlData *theModule() {
  return currentModule;
}

void setTheModule(BitcodeControlData *module) {
  currentModule = module;
}

namespace {
// A written unit's context and module, the largest structures of a run. Taking them down
// object by object costs about as much as building them, and the process ends right after
// its unit is written: the last written pair is kept, reachable, to the end (in a run that
// writes several units, the earlier pair goes when the next is kept). The module goes before
// its context.
struct KeptUnit {
  // Has to stay the first member: members are destroyed in reverse order, which is what takes the
  // module down ahead of the context it lives in.
  std::unique_ptr<LLVMContext> context;
  std::unique_ptr<Module> module;
};
KeptUnit *keptUnit = nullptr; // never destroyed

// Takes ownership of a written pair. A null context means that the same BitcodeControlData writes
// once more: its first write already gave the context away, so only the module is exchanged.
void keepToProcessEnd(std::unique_ptr<LLVMContext> context, std::unique_ptr<Module> module) {
  if (context == nullptr) {
    // A further module of the context already kept: it takes the earlier one's place.
    if (keptUnit != nullptr)
      keptUnit->module = std::move(module);
    return;
  }
  delete keptUnit;
  keptUnit = new KeptUnit{std::move(context), std::move(module)};
}
} // namespace

// context_ refers to the heap object, not to the owning pointer, so it and builder_ stay valid
// after writeBitcode has moved ownedContext_ away.
BitcodeControlData::BitcodeControlData()
    : ownedContext_(std::make_unique<LLVMContext>()), context_(*ownedContext_), builder_(context_) {
  if (target_family != tf_qk500 && target_family != tf_vt && target_family != tf_zm16 &&
      target_family != tf_gkp)
    CONV_FAIL("サポートしていないCPU");
  debugInfo_ = std::make_unique<DebugInfoData>();
  if (!debugInfo_->isNeeded())
    debugInfo_.reset();
  setTheDebugInfo(debugInfo_.get());
  intrinsics_.reset(createFamilyIntrinsicFunction());
}

// The global debug pointer is cleared only when it is still this object's; another instance may
// have installed its own since.
BitcodeControlData::~BitcodeControlData() {
  reusableTemps_.clear();
  if (theDebugInfo() == debugInfo_.get())
    setTheDebugInfo(nullptr);
}

void BitcodeControlData::createModule() {
  module_ = std::make_unique<Module>("test", context_);
  side_ = bitcode::ModuleSideTable();
  side_.useLlvmGcc = converterOptions().useLlvmGcc;
  SectionInfo::setUseLlvmGcc(converterOptions().useLlvmGcc);
  if (add_tbaa_metadata)
    metadata_ = std::make_unique<FrontMetadata>(context_);
}

// Builds the layout text piece by piece. Little-endian QK500, for example, gets
// e-p:32:32:32-i1:8:8-i8:8:8-i16:16:16-i32:32:32-i64:32:32-f32:32:32-f64:32:32-v64:64:64-v128:128:128-n32-a0:0:1-f80:32:32.
void BitcodeControlData::setDataLayout() {
  CONV_CHECK(module_ != nullptr, "moduleがNULL");
  std::string text = little_endian ? "e" : "E";
  text += familyPart("-p:32:32:32", "-p:32:32:32", "-p:16:16:16", "-p:32:32:32");
  text += "-i1:8:8-i8:8:8-i16:16:16";
  text += familyPart("-i32:32:32-i64:32:32-f32:32:32-f64:32:32",
                     "-i32:32:32-i64:32:32-f32:32:32-f64:32:32",
                     "-i32:16:16-i64:16:16-f32:16:16-f64:16:16",
                     "-i32:32:32-i64:64:64-f32:32:32-f64:32:32");
  text += familyPart("-v64:64:64", "-v64:64:64", "-v64:64:64", "-v32:32:32-v64:64:64");
  text += "-v128:128:128";
  text += familyPart("-n32", "-n32", "-n8:16", "-n32");
  text += "-a0:0:1-f80:32:32";
  side_.dataLayout = text;
  // LLVM 14 refuses "a0:0:1"; it gets the same layout without it (and 16-bit far pointers
  // on ZM16, which it would otherwise size as 64 bits).
  std::string parseable = text;
  // Seven is the length of the removed text. The search relies on the same text being appended
  // above; without a match, replace would throw.
  parseable.replace(parseable.find("-a0:0:1"), 7, "");
  if (target_family == tf_zm16)
    parseable += "-p1:16:16";
  module_->setDataLayout(parseable);
  module_->setTargetTriple("i386-mingw32");
}

// Without a module or a file name nothing is written, but the module is still dropped. A second
// write needs a new createModule.
void BitcodeControlData::writeBitcode(const char *file_name) {
  if (module_ != nullptr && file_name != nullptr) {
    // The bytes go to the file piece by piece from the writer's own buffer: no further copy
    // of a unit's bitcode is made. The module and its context are not taken down: they are
    // kept to the end of the process.
    bitcode::BitcodeBytes buffer;
    try {
      buffer = bitcode::writeBitcodePieces(*module_, side_);
    } catch (const bitcode::BitcodeInternalError &error) {
      // The writer is the IR library's: its failure is the catalogue's internal error.
      reportInternalError(error.what(), error.file(), static_cast<unsigned>(error.line()));
    }
    keepToProcessEnd(std::move(ownedContext_), std::move(module_));
    platform::AtomicOutputFile file;
    if (!file.open(file_name))
      ConvertCommonFunc::catastrophicError(920, 0, file_name, nullptr);
    bool written = true;
    for (size_t i = 0; written && i < buffer.pieceCount(); ++i)
      written = file.write(std::string_view(reinterpret_cast<const char *>(buffer.pieceData(i)),
                                            buffer.pieceLength(i)));
    // The short circuit skips the commit after a failed piece, so an incomplete file never takes
    // the final name.
    if (!written || !file.commit())
      ConvertCommonFunc::catastrophicError(189, 0, "bitcode", nullptr);
    remove_side_output_on_failure(file_name);
  }
  module_.reset();
}

void BitcodeControlData::releaseModule() {
  module_.reset();
}

bool BitcodeControlData::addTypeName(const std::string &name, Type *type) {
  return !side_.typeNames.emplace(name, type).second;
}

// The counter is shared by all names and never goes back. If x and then y are taken, the first
// results are x1 and y2, or x$$1 and y$$2 with the separator. An empty name comes back unchanged.
std::string BitcodeControlData::uniqueGlobalName(const std::string &name) {
  // One counter per symbol table, appended to the name (after "$$" when asked).
  static unsigned lastUnique = 0;
  if (name.empty() || module_->getNamedValue(name) == nullptr)
    return name;
  std::string separator = converterOptions().insertSeparatorAtRenaming ? "$$" : "";
  std::string unique;
  do
    unique = name + separator + std::to_string(++lastUnique);
  while (module_->getNamedValue(unique) != nullptr);
  return unique;
}

// The flags outlive a function, so they have to be cleared between routines; the return count is
// separate and is not reset here.
void BitcodeControlData::clearRoutineFlags() {
  hookRequested = hookArgumentGiven = inlineAsmRoutine = writeOnlyRoutine = false;
  hookArgument = 0;
}

// Opens a function: builds its type, finds or creates the Function, then fills the entry block
// with parameter slots, the result slot and the locals, in that order. It only pushes to
// returnSlots, whose first two positions finishFunction reads, so that list must be empty on
// entry.
void BitcodeControlData::beginFunction(FunctionConversionInfo *info,
                                       std::vector<VariableConversionInfo> *locals) {
  CONV_CHECK(info != nullptr, "funcInfoがNULL");
  CONV_CHECK(locals != nullptr, "variableInfosがNULL");
  LLVMUtil &util = theLLVMUtil();
  std::vector<Type *> parameters;
  for (const VariableConversionInfo &parameter : info->parameters) {
    Type *type = parameter.irType;
    // A structure is passed by address. Under an old-style definition the visible parameters have
    // their promoted type, while hidden ones keep theirs.
    if (type->isStructTy())
      type = PointerType::get(type, 0);
    else if (info->isOldStyle && !parameter.isHidden)
      type = LLVMUtil::promoteParameterType(type);
    parameters.push_back(type);
  }
  FunctionType *type = FunctionType::get(info->returnIRType, parameters, info->isVarArg);
  Function *function = module_->getFunction(info->name);
  // A prototyped definition with the same number of parameters keeps an earlier declaration
  // despite a differing type; the casts of the arguments further down bridge the difference.
  if (function != nullptr && function->getFunctionType() != type &&
      (info->isOldStyle || function->arg_size() != parameters.size())) {
    // Declared earlier by a call or an address with another type (an old-style definition
    // follows): the definition gets its own type and the earlier uses go through a cast of
    // it.
    Function *declared = function;
    // Created without a name because the declaration still holds it; asking for the same name now
    // would make LLVM add a suffix. takeName hands it over below.
    function = Function::Create(type, GlobalValue::ExternalLinkage, "", module_.get());
    declared->replaceAllUsesWith(ConstantExpr::getBitCast(function, declared->getType()));
    auto &names = side_.names;
    auto written = names.find(declared);
    // The table is keyed by the function, so the entry has to move before the declaration is
    // erased. Its attributes are dropped instead, as the definition applies its own.
    if (written != names.end()) {
      names[function] = written->second;
      names.erase(written);
    }
    side_.attributes.erase(declared);
    function->takeName(declared);
    declared->eraseFromParent();
  }
  if (function != nullptr) {
    // Declared earlier by a call or an address: it moves to where it is defined.
    function->removeFromParent();
    if (previousFunction_ != nullptr)
      module_->getFunctionList().insertAfter(previousFunction_->getIterator(), function);
    else
      module_->getFunctionList().push_back(function);
  } else {
    function = Function::Create(type, GlobalValue::ExternalLinkage, info->name, module_.get());
  }
  currentFunction_ = function;
  previousFunction_ = function;
  function->setCallingConv(CallingConv::C);
  bitcode::AttributeSlots attributes = info->parameterAttributes;
  ConvertParameterAttribute::addBits(attributes, 0, bitcode::ATTR_NOUNWIND);
  ConvertParameterAttribute::apply(function, attributes);
  function->setLinkage(info->internalLinkage ? GlobalValue::InternalLinkage
                                             : GlobalValue::ExternalLinkage);
  function->setSection(info->sectionName);
  BasicBlock *entry = BasicBlock::Create(context_, "entry", function);
  builder_.SetInsertPoint(entry);
  returnBlock_ = nullptr;
  multiReturnBlock_ = nullptr;
  if (debugInfo_)
    debugInfo_->beginFunction(entry);
  // Such a routine gets no slots and no return blocks. finishFunction tests the same flag, which
  // therefore must not change in between.
  if (inlineAsmRoutine)
    return;

  auto argument = function->arg_begin();
  for (const VariableConversionInfo &parameter : info->parameters) {
    CONV_CHECK(argument != function->arg_end(), "引数の数が不一致");
    argument->setName(parameter.name);
    if (parameter.variable != nullptr) {
      // A value is copied to a slot of its own, so a parameter a lives in a_addr and can be
      // assigned or have its address taken like a local.
      if (isFirstClass(parameter.irType)) {
        AllocaInst *slot = createAlloca(parameter.irType);
        slot->setName(parameter.name + "_addr");
        ObjectManage::localVariables.set(parameter.variable, slot);
        Value *value = &*argument;
        // ZM16 passes an old-style pointer parameter as its far pair.
        if (target_family == tf_zm16 && info->isOldStyle && parameter.irType->isPointerTy() &&
            value->getType() != parameter.irType)
          if (auto *pair = dyn_cast<StructType>(value->getType()->getPointerElementType()))
            value = builder_.CreateLoad(pair->getElementType(0),
                                        builder_.CreateStructGEP(pair, value, 0), "tmp");
        // Brings a promoted old-style argument, or one typed by an earlier declaration, back to
        // the type of the slot.
        value = util.castValue(nullptr, value, false, parameter.irType, false, false);
        LoadStoreInstParams params = LoadStoreInstParams::untyped();
        util.createStore(nullptr, value, slot, params);
        if (debugInfo_)
          debugInfo_->declareLocalVariable(slot, parameter.variable, builder_.GetInsertBlock());
      } else {
        // The argument is already the address of the object, so it serves as the variable's slot
        // without a copy.
        ObjectManage::localVariables.set(parameter.variable, &*argument);
        if (debugInfo_)
          debugInfo_->declareLocalVariable(&*argument, parameter.variable, builder_.GetInsertBlock());
      }
    }
    ++argument;
  }

  Type *return_type = function->getReturnType();
  if (!return_type->isVoidTy()) {
    // Position 0 of returnSlots: the slot the final ret reads. It must be pushed before the tmp
    // slot below.
    AllocaInst *slot = createAlloca(return_type);
    slot->setName("retval");
    if (inlining_library && return_type->isArrayTy())
      slot->setAlignment(Align(4));
    ObjectManage::returnSlots.push(info->returnType, slot);
  }

  for (const VariableConversionInfo &local : *locals) {
    AllocaInst *slot = nullptr;
    // A local that shares a slot must come after its partner, since the lookup finds only slots
    // already set.
    if (local.slotPartner != nullptr) {
      slot = dyn_cast_or_null<AllocaInst>(ObjectManage::localVariables.lookup(local.slotPartner));
      bool same = slot != nullptr && slot->getAllocatedType() == local.irType;
      // Equal types are not enough: the slot's alignment must equal a nonzero local.alignment.
      // Arrays in an inlining library are exempt when the slot has the fixed alignment of 4.
      if (same && !(inlining_library && local.irType->isArrayTy() && slot->getAlign() == Align(4)))
        same = local.alignment != 0 && slot->getAlign().value() == local.alignment;
      CONV_CHECK(same, "取得したallocaの型が変数の型と異なる");
    } else {
      slot = createAlloca(local.irType);
      slot->setName(local.name);
      if (inlining_library && local.irType->isArrayTy())
        slot->setAlignment(Align(4));
      else if (local.alignment != 0)
        slot->setAlignment(Align(local.alignment));
    }
    if (local.variable != nullptr) {
      ObjectManage::localVariables.set(local.variable, slot);
      if (debugInfo_)
        debugInfo_->declareLocalVariable(slot, local.variable, builder_.GetInsertBlock());
    }
  }

  // Position 1, for functions with several returns: frame::returnSlot gives this one to the return
  // statements, and finishFunction copies it to position 0.
  if (returnCount_ > 1 && !return_type->isVoidTy()) {
    AllocaInst *slot = createAlloca(return_type);
    slot->setName("tmp");
    ObjectManage::returnSlots.push(info->returnType, slot);
  }
  if (hookRequested && hookArgumentGiven)
    builder_.CreateCall(hookFunction(true), {ConstantInt::get(Type::getInt32Ty(context_), hookArgument)});
  // Both blocks are made without a parent; finishFunction inserts them, which puts them behind the
  // blocks of the body.
  if (returnCount_ > 1)
    multiReturnBlock_ = BasicBlock::Create(context_, "bb");
  returnBlock_ = BasicBlock::Create(context_, "return");
}

// Returns the IR declaration of the entry or exit hook. The IL search is repeated until both
// routines are cached, but only the absence of the one asked for is an error.
Function *BitcodeControlData::hookFunction(bool entry) {
  if (entryHookRoutine_ == nullptr || exitHookRoutine_ == nullptr) {
    for (a_routine *routine = il_header.file_scope->routines; routine != nullptr; routine = routine->next) {
      const char *name = routine->source_corresp.name;
      if (name == nullptr || name[0] != '_')
        continue;
      std::string text = name;
      if (text == "_ENTER_ISR" || text == "_ENTER_ISR__FUl")
        entryHookRoutine_ = routine;
      else if (text == "_LEAVE_ISR" || text == "_LEAVE_ISR__Fv")
        exitHookRoutine_ = routine;
    }
  }
  a_routine *routine = entry ? entryHookRoutine_ : exitHookRoutine_;
  CONV_CHECK(routine != nullptr, "割り込みフック関数が宣言されていない");
  std::string name = KdxDataAnalysisUtil::routineIRName(routine);
  if (Function *existing = module_->getFunction(name))
    return existing;
  std::vector<Type *> parameters;
  if (entry)
    parameters.push_back(Type::getInt32Ty(context_));
  Function *function = Function::Create(FunctionType::get(Type::getVoidTy(context_), parameters, false),
                                        GlobalValue::ExternalLinkage, name, module_.get());
  function->setDoesNotThrow();
  return function;
}

// Closes the function: the last open block runs into bb when there are several returns, then into
// return, where the exit hook, the end of the debug scope and the ret follow in that order. The
// result is the ret instruction.
Instruction *BitcodeControlData::finishFunction() {
  Function *function = currentFunction_;
  Type *return_type = function->getReturnType();
  LLVMUtil &util = theLLVMUtil();
  Instruction *result = nullptr;
  if (inlineAsmRoutine) {
    if (debugInfo_)
      debugInfo_->endFunction(builder_.GetInsertBlock());
    result = return_type->isVoidTy() ? builder_.CreateRetVoid()
                                     : builder_.CreateRet(UndefValue::get(return_type));
    allocaPoint_ = nullptr;
    return result;
  }
  if (returnCount_ > 1) {
    enterBlock(multiReturnBlock_);
    if (ObjectManage::returnSlots.size() == 2 && ObjectManage::returnSlots.at(1).second != nullptr) {
      Value *slot0 = ObjectManage::returnSlots.at(0).second;
      CONV_CHECK(slot0 != nullptr, "Val and Ptr in Store operation should not be Null Value!");
      Value *slot1 = ObjectManage::returnSlots.at(1).second;
      LoadStoreInstParams params = LoadStoreInstParams::untyped();
      params.alignmentMode = 3;
      Value *value = util.createLoad(nullptr, slot1, params, "tmp");
      util.createStore(nullptr, value, slot0, params);
    }
  }
  enterBlock(returnBlock_);
  if (hookRequested && hookArgumentGiven)
    builder_.CreateCall(hookFunction(false), {});
  if (debugInfo_)
    debugInfo_->endFunction(returnBlock_);
  if (ObjectManage::returnSlots.size() > 0 && ObjectManage::returnSlots.at(0).second != nullptr) {
    LoadStoreInstParams params = LoadStoreInstParams::untyped();
    Value *value = util.createLoad(nullptr, ObjectManage::returnSlots.at(0).second, params, "retval");
    result = builder_.CreateRet(value);
  } else {
    result = builder_.CreateRetVoid();
  }
  // The point lies in the finished function. Kept, it would make the next function's slots go into
  // this one.
  allocaPoint_ = nullptr;
  return result;
}

// Makes block the current one with a fall-through edge: an unterminated current block gets a
// branch to it, a terminated one is left alone, as a second terminator would be invalid IR. The
// result is always null.
Instruction *BitcodeControlData::enterBlock(BasicBlock *block) {
  CONV_CHECK(block != nullptr, "blockがNULL");
  BasicBlock *current = builder_.GetInsertBlock();
  if (current != nullptr && current->getTerminator() == nullptr)
    BranchInst::Create(block, current);
  appendBlock(block);
  return nullptr;
}

void BitcodeControlData::appendBlock(BasicBlock *block) {
  CONV_CHECK(block != nullptr, "blockがNULL");
  // Blocks end up in the order in which they are entered: a new one goes to the end and one
  // inserted earlier is moved there.
  if (block->getParent() == nullptr)
    block->insertInto(currentFunction_);
  else
    block->moveAfter(&currentFunction_->back());
  builder_.SetInsertPoint(block);
}

// Puts the slot into the entry block, wherever the builder stands. An alloca inside a loop would
// take new stack on each pass.
AllocaInst *BitcodeControlData::createAlloca(Type *type) {
  CONV_CHECK(type != nullptr && !type->isVoidTy(), "alloca inst type should not be VoidTy");
  // A cast with no effect marks the place; being built directly, not through the builder, it is
  // not folded away.
  if (allocaPoint_ == nullptr) {
    BasicBlock &entry = currentFunction_->getEntryBlock();
    Type *i32 = Type::getInt32Ty(context_);
    // The entry block may already end in its branch (a loop right at the start of a
    // function without locals): the slots go before it.
    if (Instruction *end = entry.getTerminator())
      allocaPoint_ = new BitCastInst(ConstantInt::get(i32, 0), i32, "alloca point", end);
    else
      allocaPoint_ = new BitCastInst(ConstantInt::get(i32, 0), i32, "alloca point", &entry);
  }
  AllocaInst *slot = new AllocaInst(type, 0, nullptr, "memtmp", allocaPoint_);
  // No alignment unless the caller sets one (the file's alloca record holds 0).
  return slot;
}

// Gives a scratch slot: a new one per request when optimizing, otherwise one shared per type, so
// two shared values of a type must not be live at once. Shared slots belong to the current
// function and have to be cleared before the next.
AllocaInst *BitcodeControlData::getReusableTemp(Type *type, bool force_shared) {
  CONV_CHECK(type != nullptr, "TyがNULL");
  bool fresh = false;
  if (!force_shared)
    fresh = target_family == tf_vt ? (optimization_record.byte_a & 7) != 0 : optimize != 0;
  if (fresh) {
    AllocaInst *slot = createAlloca(type);
    slot->setName("reusabletmp");
    return slot;
  }
  AllocaInst *&shared = reusableTemps_[type];
  if (shared == nullptr) {
    shared = createAlloca(type);
    shared->setName("reusabletmp");
  }
  return shared;
}

// Removes a slot only if nothing uses it. Its map entry goes first, or a later request would get a
// deleted slot; a fresh slot of the same type is not the one recorded, hence the comparison.
void BitcodeControlData::releaseReusableTemp(AllocaInst *slot) {
  CONV_CHECK(slot != nullptr, "allocaがNULL");
  if (!slot->use_empty())
    return;
  auto found = reusableTemps_.find(slot->getAllocatedType());
  if (found != reusableTemps_.end() && found->second == slot)
    reusableTemps_.erase(found);
  slot->eraseFromParent();
}

// The instructions must not be in a block yet. Without a current block nothing is inserted and
// they remain detached.
void BitcodeControlData::flushPendingInstructions(std::vector<Instruction *> instructions) {
  BasicBlock *block = builder_.GetInsertBlock();
  if (block == nullptr)
    return;
  for (Instruction *instruction : instructions)
    builder_.Insert(instruction);
}

} // namespace llvm
