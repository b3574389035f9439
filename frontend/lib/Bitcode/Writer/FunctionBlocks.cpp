// Function blocks: the block count, the function's constants, one record per instruction
// with its debug location, the function's names and its metadata attachments.
#include "lib/Bitcode/BitcodeCodes.h"
#include "lib/Bitcode/BitcodeInternalError.h"
#include "lib/Bitcode/Writer/WriterParts.h"

#include <llvm/IR/DebugInfoMetadata.h>
#include <llvm/IR/Function.h>
#include <llvm/IR/Instructions.h>
#include <llvm/IR/Operator.h>

#include <deque>
#include <string>
#include <string_view>

using namespace llvm;

namespace bitcode {
namespace {

enum FunctionAbbreviation : unsigned {
  FUNCTION_INST_LOAD_ABBREV = 4,
  FUNCTION_INST_BINOP_ABBREV = 5,
  FUNCTION_INST_BINOP_FLAGS_ABBREV = 6,
  FUNCTION_INST_CAST_ABBREV = 7,
  FUNCTION_INST_RET_VOID_ABBREV = 8,
  FUNCTION_INST_RET_VAL_ABBREV = 9,
  FUNCTION_INST_UNREACHABLE_ABBREV = 10,
};

// Appends the operand's value number and, for an operand not written yet, its type number.
bool pushOperandWithType(const Value *value, unsigned instructionNumber,
                         std::vector<uint64_t> &values, const ValueEnumerator &enumerator) {
  unsigned id = enumerator.valueId(value);
  values.push_back(id);
  if (id < instructionNumber)
    return false;
  values.push_back(enumerator.typeId(value->getType()));
  return true;
}

uint64_t alignmentCode(uint64_t alignment) {
  return alignment == 0 ? 0 : bitLength(alignment);
}

void pushCallArguments(const CallBase &call, unsigned instructionNumber,
                       std::vector<uint64_t> &values, const ValueEnumerator &enumerator) {
  FunctionType *type = call.getFunctionType();
  unsigned fixed = type->getNumParams();
  for (unsigned i = 0; i < call.arg_size(); ++i) {
    if (i < fixed)
      values.push_back(enumerator.valueId(call.getArgOperand(i)));
    else if (type->isVarArg())
      pushOperandWithType(call.getArgOperand(i), instructionNumber, values, enumerator);
  }
}

void writeInstructionRecord(const Instruction &inst, unsigned instructionNumber,
                            ValueEnumerator &enumerator, BitstreamWriter &stream,
                            std::vector<uint64_t> &values) {
  // Only the attachment records ask for an instruction's number.
  if (inst.hasMetadataOtherThanDebugLoc())
    enumerator.assignInstructionId(&inst);
  else
    enumerator.skipInstructionId();
  const IRAccess &ir = enumerator.ir();
  auto value = [&](const Value *v) { values.push_back(enumerator.valueId(v)); };
  auto withType = [&](const Value *v) {
    return pushOperandWithType(v, instructionNumber, values, enumerator);
  };
  unsigned code = 0, abbreviation = 0;
  unsigned opcode = inst.getOpcode();

  if (inst.isCast()) {
    code = FUNC_CODE_INST_CAST;
    bool typed = withType(inst.getOperand(0));
    values.push_back(enumerator.typeId(inst.getType()));
    values.push_back(castCode(opcode));
    if (!typed)
      abbreviation = FUNCTION_INST_CAST_ABBREV;
  } else if (inst.isBinaryOp()) {
    code = FUNC_CODE_INST_BINOP;
    bool typed = withType(inst.getOperand(0));
    value(inst.getOperand(1));
    values.push_back(binaryOpCode(opcode));
    uint64_t flags = optimisationFlags(inst);
    if (!typed)
      abbreviation = FUNCTION_INST_BINOP_ABBREV;
    if (flags) {
      values.push_back(flags);
      if (!typed)
        abbreviation = FUNCTION_INST_BINOP_FLAGS_ABBREV;
    }
  } else {
    switch (opcode) {
    case Instruction::Ret: {
      code = FUNC_CODE_INST_RET;
      unsigned count = inst.getNumOperands();
      if (count == 0) {
        abbreviation = FUNCTION_INST_RET_VOID_ABBREV;
      } else if (count == 1) {
        if (!withType(inst.getOperand(0)))
          abbreviation = FUNCTION_INST_RET_VAL_ABBREV;
      } else {
        for (const Use &op : inst.operands())
          withType(op.get());
      }
      break;
    }
    case Instruction::Br: {
      code = FUNC_CODE_INST_BR;
      auto &branch = cast<BranchInst>(inst);
      value(branch.getSuccessor(0));
      if (branch.isConditional()) {
        value(branch.getSuccessor(1));
        value(branch.getCondition());
      }
      break;
    }
    case Instruction::Switch:
      code = FUNC_CODE_INST_SWITCH;
      values.push_back(enumerator.typeId(inst.getOperand(0)->getType()));
      for (const Use &op : inst.operands())
        value(op.get());
      break;
    case Instruction::Invoke: {
      code = FUNC_CODE_INST_INVOKE;
      auto &invoke = cast<InvokeInst>(inst);
      values.push_back(enumerator.attributeListId(ir.attributeSlots(invoke)));
      values.push_back(invoke.getCallingConv());
      value(invoke.getNormalDest());
      value(invoke.getUnwindDest());
      withType(invoke.getCalledOperand());
      pushCallArguments(invoke, instructionNumber, values, enumerator);
      break;
    }
    case Instruction::Unreachable:
      code = FUNC_CODE_INST_UNREACHABLE;
      abbreviation = FUNCTION_INST_UNREACHABLE_ABBREV;
      break;
    case Instruction::Alloca: {
      code = FUNC_CODE_INST_ALLOCA;
      auto &alloca = cast<AllocaInst>(inst);
      values.push_back(enumerator.typeId(alloca.getType()));
      value(alloca.getArraySize());
      values.push_back(alignmentCode(alloca.getAlign().value()));
      break;
    }
    case Instruction::Load: {
      code = FUNC_CODE_INST_LOAD;
      auto &load = cast<LoadInst>(inst);
      AccessFlags flags = ir.accessFlags(load);
      if (!withType(load.getPointerOperand())) {
        values.push_back(alignmentCode(load.getAlign().value()));
        values.push_back(load.isVolatile());
        values.push_back(flags.evenAccess);
        values.push_back(flags.typeChanged);
        abbreviation = FUNCTION_INST_LOAD_ABBREV;
      } else {
        values.push_back(alignmentCode(load.getAlign().value()));
        values.push_back((load.isVolatile() ? 1 : 0) | (flags.evenAccess ? 2 : 0) |
                         (flags.typeChanged ? 4 : 0));
      }
      break;
    }
    case Instruction::Store: {
      code = FUNC_CODE_INST_STORE;
      auto &store = cast<StoreInst>(inst);
      AccessFlags flags = ir.accessFlags(store);
      withType(store.getPointerOperand());
      value(store.getValueOperand());
      values.push_back(alignmentCode(store.getAlign().value()));
      values.push_back((store.isVolatile() ? 1 : 0) | (flags.evenAccess ? 2 : 0) |
                       (flags.typeChanged ? 4 : 0));
      break;
    }
    case Instruction::GetElementPtr:
      code =
          cast<GEPOperator>(inst).isInBounds() ? FUNC_CODE_INST_INBOUNDS_GEP : FUNC_CODE_INST_GEP;
      for (const Use &op : inst.operands())
        withType(op.get());
      break;
    case Instruction::ICmp:
    case Instruction::FCmp:
      code = FUNC_CODE_INST_CMP;
      withType(inst.getOperand(0));
      value(inst.getOperand(1));
      values.push_back(cast<CmpInst>(inst).getPredicate());
      break;
    case Instruction::PHI: {
      code = FUNC_CODE_INST_PHI;
      auto &phi = cast<PHINode>(inst);
      values.push_back(enumerator.typeId(phi.getType()));
      for (unsigned i = 0; i < phi.getNumIncomingValues(); ++i) {
        value(phi.getIncomingValue(i));
        value(phi.getIncomingBlock(i));
      }
      break;
    }
    case Instruction::Call: {
      code = FUNC_CODE_INST_CALL;
      auto &call = cast<CallInst>(inst);
      values.push_back(enumerator.attributeListId(ir.attributeSlots(call)));
      values.push_back(call.getCallingConv() * 2 + (call.isTailCall() ? 1 : 0));
      withType(call.getCalledOperand());
      pushCallArguments(call, instructionNumber, values, enumerator);
      break;
    }
    case Instruction::Select:
      code = FUNC_CODE_INST_SELECT;
      withType(inst.getOperand(1));
      value(inst.getOperand(2));
      value(inst.getOperand(0));
      break;
    case Instruction::VAArg:
      code = FUNC_CODE_INST_VAARG;
      values.push_back(enumerator.typeId(inst.getOperand(0)->getType()));
      value(inst.getOperand(0));
      values.push_back(enumerator.typeId(inst.getType()));
      break;
    case Instruction::ExtractElement:
      code = FUNC_CODE_INST_EXTRACTELT;
      withType(inst.getOperand(0));
      value(inst.getOperand(1));
      break;
    case Instruction::InsertElement:
      code = FUNC_CODE_INST_INSERTELT;
      withType(inst.getOperand(0));
      value(inst.getOperand(1));
      value(inst.getOperand(2));
      break;
    case Instruction::ShuffleVector:
      code = FUNC_CODE_INST_SHUFFLEVEC;
      withType(inst.getOperand(0));
      value(inst.getOperand(1));
      value(cast<ShuffleVectorInst>(inst).getShuffleMaskForBitcode());
      break;
    default:
      QK_BC_FAIL("Unknown instruction!");
    }
  }
  stream.emitRecord(code, values, abbreviation);
  values.clear();
}

} // namespace

void writeFunctionBlock(const Function &function, ValueEnumerator &enumerator,
                        BitstreamWriter &stream) {
  stream.enterBlock(FUNCTION_BLOCK_ID, 4);
  enumerator.enterFunction(function);
  std::vector<uint64_t> values{enumerator.blocks().size()};
  stream.emitRecord(FUNC_CODE_DECLAREBLOCKS, values);
  values.clear();
  values.reserve(64);

  auto [firstConstant, firstInstruction] = enumerator.functionConstantRange();
  writeConstantsBlock(firstConstant, firstInstruction, enumerator, stream, false);

  unsigned instructionNumber = firstInstruction;
  bool hasAttachments = false;
  const DILocation *lastLocation = nullptr;
  for (const BasicBlock &block : function)
    for (const Instruction &inst : block) {
      writeInstructionRecord(inst, instructionNumber, enumerator, stream, values);
      if (!inst.getType()->isVoidTy())
        ++instructionNumber;
      if (inst.hasMetadataOtherThanDebugLoc())
        hasAttachments = true;
      const DILocation *location = inst.getDebugLoc().get();
      if (!location)
        continue;
      if (location == lastLocation) {
        stream.emitRecord(FUNC_CODE_DEBUG_LOC_AGAIN, values);
        continue;
      }
      QK_BC_CHECK(location->getRawScope(), "Expected valid scope");
      values.push_back(location->getLine());
      values.push_back(location->getColumn());
      values.push_back(enumerator.metadataId(location->getRawScope()));
      Metadata *inlinedAt = location->getRawInlinedAt();
      values.push_back(inlinedAt ? enumerator.metadataId(inlinedAt) + 1 : 0);
      stream.emitRecord(FUNC_CODE_DEBUG_LOC, values);
      values.clear();
      lastLocation = location;
    }

  std::vector<const Value *> named;
  const IRAccess &ir = enumerator.ir();
  if (const LocalNames *taken = ir.localNames(function)) {
    // The names were taken out of the IR: the side table's names come first, as for the
    // others, then the taken name, then a name the IR has been given since.
    // The names are views: into the taken text, the IR's names and the side table's names
    // kept here.
    std::vector<std::string_view> names;
    std::deque<std::string> sideNames;
    LocalNamesReader reader(*taken);
    named.reserve(reader.valueCount());
    names.reserve(reader.valueCount());
    auto visit = [&](const Value &value) {
      std::string_view name;
      bool isTaken = reader.take(&name);
      std::string side;
      if (ir.sideName(value, &side)) {
        sideNames.push_back(std::move(side));
        name = sideNames.back();
      } else if (!isTaken) {
        StringRef own = value.getName();
        name = std::string_view(own.data(), own.size());
      }
      if (!name.empty()) {
        named.push_back(&value);
        names.push_back(name);
      }
    };
    for (const Argument &arg : function.args())
      visit(arg);
    for (const BasicBlock &block : function) {
      visit(block);
      for (const Instruction &inst : block)
        visit(inst);
    }
    QK_BC_CHECK(reader.complete(), "Values added or removed after their names were taken");
    writeValueNamesBlock(named, enumerator, stream, &names);
  } else {
    for (const Argument &arg : function.args())
      if (ir.hasValueName(arg))
        named.push_back(&arg);
    for (const BasicBlock &block : function) {
      if (ir.hasValueName(block))
        named.push_back(&block);
      for (const Instruction &inst : block)
        if (ir.hasValueName(inst))
          named.push_back(&inst);
    }
    writeValueNamesBlock(named, enumerator, stream);
  }
  if (hasAttachments)
    writeMetadataAttachments(function, enumerator, stream);
  enumerator.leaveFunction();
  stream.exitBlock();
}

} // namespace bitcode
