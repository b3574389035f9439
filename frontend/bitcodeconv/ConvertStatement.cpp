// Statements of a routine body into blocks and branches: conditions compared with zero,
// loops with their unroll metadata, switch as one IR switch, goto and labels, returns
// through the function's return block.
#include <algorithm>

#include <llvm/IR/BasicBlock.h>
#include <llvm/IR/Constants.h>
#include <llvm/IR/Function.h>
#include <llvm/IR/Instructions.h>
#include <llvm/IR/Metadata.h>

#include "bitcodeconv/CodeFrame.h"
#include "bitcodeconv/ConvertCode.h"
#include "bitcodeconv/ConvertConstant.h"
#include "bitcodeconv/DebugInfoData.h"
#include "bitcodeconv/LLVMUtil.h"
#include "fe_options.h"

namespace llvm {

namespace {

// Creates the block outside any function. It has to go through frame::appendBlock before code is
// converted into it, which lets callers name a branch target early and place it later.
BasicBlock *newBlock(const char *name) {
  return BasicBlock::Create(frame::context(), name);
}

// A block may hold one terminator only, so nothing is added when the current block already ends in
// a branch or when there is none. Callers can therefore close a path without knowing how the code
// before it ended.
void branchTo(BasicBlock *target) {
  BasicBlock *current = frame::currentBlock();
  if (current != nullptr && current->getTerminator() == nullptr)
    BranchInst::Create(target, current);
}

} // namespace

Value *ConvertStatement::convertRootExpr(an_expr_node_ptr expr, a_source_position position,
                                         bool valueNeeded) {
  // The record collects the instructions of the expression, starting from the current block. The
  // conversion may move on to other blocks, for instance when an operator needs control flow.
  AnalysisData root(frame::currentBlock(), nullptr, nullptr, nullptr, expr, position, 0,
                    valueNeeded, false, nullptr);
  Value *value = expr_.convertExpr(root);
  // The front entry is the block where evaluation ended. It becomes current before the pending
  // instructions are placed, so a caller must read frame::currentBlock() again after this call
  // instead of using a block saved before it.
  BasicBlock *last = root.currentBlocks.front();
  frame::setCurrentBlock(last);
  frame::insertAtEnd(last, root.createdInstructions);
  return value;
}

// Compares a controlling value with zero. Pointers and floating values are compared as
// such: no controlling comparison has been made for them before the conversion.
Value *ConvertStatement::toBool(Value *condition, bool equal) {
  Type *type = condition->getType();
  if (!type->isIntegerTy() && !type->isPointerTy() && !type->isFloatingPointTy())
    code::fail("condition is not an integer");
  Constant *zero = Constant::getNullValue(type);
  bool floating = type->isFloatingPointTy();
  // The unordered predicate makes NaN count as nonzero, as C requires of a condition. Its exact
  // negation is the ordered equality, so for NaN the equal form gives false and both forms choose
  // the same path of the source.
  CmpInst::Predicate predicate = floating ? (equal ? CmpInst::FCMP_OEQ : CmpInst::FCMP_UNE)
                                          : (equal ? CmpInst::ICMP_EQ : CmpInst::ICMP_NE);
  // A constant condition folds to a constant and leaves no instruction in the block.
  if (auto *c = dyn_cast<Constant>(condition))
    return ConstantExpr::getCompare(predicate, c, zero);
  if (floating)
    return new FCmpInst(*frame::currentBlock(), predicate, condition, zero, "toBool");
  // The comparison is appended to the current block, so toBool has to run before that block
  // receives its branch.
  return new ICmpInst(*frame::currentBlock(), predicate, condition, zero, "toBool");
}

// Converts one statement and does not follow its next pointer; lists are walked by the callers.
// With makeNewBlock the code starts in a fresh block, which is returned so that the caller can
// branch to it, as no branch into it is made here. Otherwise the result is null. A null statement
// is allowed and still produces the requested block.
BasicBlock *ConvertStatement::convertStatement(a_statement_ptr statement, BasicBlock *continueBlock,
                                               bool makeNewBlock) {
  BasicBlock *first = nullptr;
  if (makeNewBlock) {
    first = newBlock("bb");
    frame::appendBlock(first, false);
  }
  if (statement != nullptr) {
    debugBeforeStatement(statement, frame::currentBlock());
    dispatch(statement);
    debugAfterStatement(statement);
  }
  // The statement may have ended in another block than it began in, so the exit branch leaves from
  // whatever block is current now.
  if (continueBlock != nullptr)
    branchTo(continueBlock);
  return first;
}

void ConvertStatement::dispatch(a_statement_ptr statement) {
  switch (statement->kind) {
  case stmk_expr:
    if (statement->expr != nullptr)
      convertRootExpr(statement->expr, statement->position, false);
    break;
  case stmk_if:
    convertIf(statement);
    break;
  case stmk_while:
    convertWhile(statement);
    break;
  case stmk_goto:
    convertGoto(statement);
    break;
  case stmk_label:
    convertLabel(statement);
    break;
  case stmk_return:
    convertReturn(statement);
    break;
  case stmk_block:
    convertBlock(statement);
    break;
  case stmk_do:
    convertDo(statement);
    break;
  case stmk_for:
    convertFor(statement);
    break;
  case stmk_switch:
    convertSwitch(statement);
    break;
  case stmk_init:
    convertInit(statement);
    break;
  // Declarations need no code at this point: locals are cleared when their scope is entered and
  // initialised by stmk_init statements.
  case stmk_decl:
  case stmk_empty:
    break;
  default:
    code::fail(" *** unsupported statement kind ***");
  }
}

void ConvertStatement::convertIf(a_statement_ptr statement) {
  // The condition is converted before the branches are looked at, so its side effects remain even
  // when both parts are missing and the function returns early.
  Value *condition = convertRootExpr(statement->expr, statement->position, false);
  if (condition == nullptr)
    code::fail("convertIf: the condition has no value");
  a_statement_ptr thenPart = statement->variant.if_stmt.then_statement;
  a_statement_ptr elsePart = statement->variant.if_stmt.else_statement;
  if (thenPart == nullptr && elsePart == nullptr)
    return;
  BasicBlock *thenBlock = thenPart != nullptr ? newBlock("if_then_bb") : nullptr;
  BasicBlock *elseBlock = elsePart != nullptr ? newBlock("if_else_bb") : nullptr;
  BasicBlock *breakBlock = newBlock("if_break_bb");
  // With only an else part the test is inverted, so that the true edge leads to the code that
  // exists. For "if (x) ; else f();" the test is x == 0, true goes to if_else_bb and false to
  // if_break_bb.
  Value *test = toBool(condition, thenPart == nullptr);
  BasicBlock *onTrue = thenBlock != nullptr ? thenBlock : elseBlock;
  BasicBlock *onFalse = thenBlock != nullptr && elseBlock != nullptr ? elseBlock : breakBlock;
  BranchInst::Create(onTrue, onFalse, test, frame::currentBlock());
  frame::appendBlock(onTrue, false);
  // Converts the part that the true edge leads to, which is the else part when there is no then
  // part. The second conversion below runs only if both exist.
  convertStatement(thenPart != nullptr ? thenPart : elsePart, breakBlock, false);
  if (thenBlock != nullptr && elseBlock != nullptr) {
    frame::appendBlock(elseBlock, false);
    convertStatement(elsePart, breakBlock, false);
  }
  // Appended last, so that the statements after the if continue here, whichever path was taken.
  frame::appendBlock(breakBlock, false);
}

// Must be given the branch that closes the loop, because LLVM reads loop metadata from the back
// edge. Loops without an unroll request are left alone, and for those a null branch is accepted.
void code::setUnrollMetadata(BranchInst *branch, a_statement_ptr statement) {
  if ((statement->flags & SF_UNROLL_REQUEST) == 0)
    return;
  if (branch == nullptr)
    code::fail("setUnrollMetadata: no branch");
  LLVMContext &context = branch->getContext();
  Metadata *request;
  // A count of 0 means that unrolling was requested without a number. A request with count 4 gives
  // llvm.loop.unroll.count with i32 4, a request with 0 gives llvm.loop.unroll.enable.
  if (statement->unroll_count != 0)
    request = MDNode::get(context, {MDString::get(context, "llvm.loop.unroll.count"),
                                    ConstantAsMetadata::get(ConstantInt::get(Type::getInt32Ty(context),
                                                                             statement->unroll_count))});
  else
    request = MDNode::get(context, {MDString::get(context, "llvm.loop.unroll.enable")});
  // LLVM identifies a loop by a node whose first operand is the node itself. That operand cannot
  // exist before the node does, so a temporary holds its place until it is replaced. The node is
  // distinct because uniqued nodes would let two loops with equal requests share one identity.
  TempMDTuple placeholder = MDTuple::getTemporary(context, None);
  MDNode *loop = MDNode::getDistinct(context, {placeholder.get(), request});
  loop->replaceOperandWith(0, loop);
  branch->setMetadata(LLVMContext::MD_loop, loop);
}

// Places the body before the condition: control enters through a branch to the condition block,
// which jumps back to the body or on to the exit. A loop such as "while (n) --n;" is laid out as
// body, condition, exit and still tests n before the first pass.
void ConvertStatement::convertWhile(a_statement_ptr statement) {
  BasicBlock *conditionBlock = newBlock("bb");
  branchTo(conditionBlock);
  a_statement_ptr body = statement->variant.loop.body;
  BasicBlock *bodyBlock = nullptr;
  if (body != nullptr) {
    bodyBlock = convertStatement(body, nullptr, true);
    if (bodyBlock == nullptr)
      code::fail("BlockBB is null !!");
    // The body's last block takes the back edge, unless it already has a terminator, which a
    // second branch would make invalid.
    if (frame::currentBlock()->getTerminator() == nullptr)
      code::setUnrollMetadata(BranchInst::Create(conditionBlock, frame::currentBlock()), statement);
  }
  frame::appendBlock(conditionBlock, true);
  Value *condition = convertRootExpr(statement->expr, statement->position, false);
  Value *test = toBool(condition, false);
  BasicBlock *exitBlock = newBlock("bb");
  // Without a body the condition block is its own successor and repeats until the test fails. Its
  // conditional branch is then the back edge, which is why the unroll request goes on it in that
  // case alone.
  BranchInst *branch = BranchInst::Create(bodyBlock != nullptr ? bodyBlock : conditionBlock, exitBlock,
                                          test, frame::currentBlock());
  if (bodyBlock == nullptr)
    code::setUnrollMetadata(branch, statement);
  frame::appendBlock(exitBlock, true);
}

void ConvertStatement::convertDo(a_statement_ptr statement) {
  // Converting the body changes the current block, so the block leading into the loop is
  // remembered here and linked once the body's first block is known.
  BasicBlock *before = frame::currentBlock();
  BasicBlock *bodyBlock = convertStatement(statement->variant.loop.body, nullptr, true);
  if (bodyBlock == nullptr)
    code::fail("LoopBB is null !!");
  if (before != nullptr && before->getTerminator() == nullptr)
    BranchInst::Create(bodyBlock, before);
  // The condition is evaluated in the block where the body ended, so the body always runs once
  // before the first test. A missing body is no special case, because convertStatement still
  // returns an empty block.
  Value *condition = convertRootExpr(statement->expr, statement->position, false);
  Value *test = toBool(condition, false);
  BasicBlock *exitBlock = newBlock("bb");
  code::setUnrollMetadata(BranchInst::Create(bodyBlock, exitBlock, test, frame::currentBlock()), statement);
  frame::appendBlock(exitBlock, true);
}

// Lays the loop out as body with increment, condition, exit. For "for (i = 0; i < 3; ++i) f();"
// the entry block sets i and branches to the condition; the body calls f, increments i and
// branches there again. The condition is tested four times and the body runs three times.
void ConvertStatement::convertFor(a_statement_ptr statement) {
  BasicBlock *conditionBlock = newBlock("bb");
  BasicBlock *exitBlock = newBlock("bb");
  a_for_loop_supplement_ptr supplement = statement->variant.for_loop.extra_info;
  // The locals of the init scope are cleared before the init statement runs; the other order would
  // wipe out the values it stores.
  if (supplement != nullptr && supplement->init_scope != nullptr)
    frame::zeroInitLocals(supplement->init_scope->local_variables);
  if (supplement != nullptr && supplement->init_statement != nullptr)
    convertStatement(supplement->init_statement, nullptr, false);
  branchTo(conditionBlock);
  a_statement_ptr body = statement->variant.for_loop.body;
  BasicBlock *bodyBlock;
  if (body != nullptr) {
    bodyBlock = convertStatement(body, nullptr, true);
  } else {
    // An empty body still needs a block, since the increment and the back edge have to be placed
    // somewhere.
    bodyBlock = newBlock("bb");
    frame::appendBlock(bodyBlock, true);
  }
  // The increment follows the body in the body's last block, so it runs before each repeated test
  // but not before the first one.
  if (supplement != nullptr && supplement->increment != nullptr)
    convertRootExpr(supplement->increment, statement->position, false);
  if (frame::currentBlock()->getTerminator() == nullptr)
    code::setUnrollMetadata(BranchInst::Create(conditionBlock, frame::currentBlock()), statement);
  frame::appendBlock(conditionBlock, true);
  if (statement->expr != nullptr) {
    Value *condition = convertRootExpr(statement->expr, statement->position, false);
    BranchInst::Create(bodyBlock, exitBlock, toBool(condition, false), frame::currentBlock());
  } else {
    // A missing condition counts as true. The exit block is still appended for the code that
    // follows the loop, though no edge from here reaches it.
    BranchInst::Create(bodyBlock, frame::currentBlock());
  }
  frame::appendBlock(exitBlock, true);
}

// A label's block is made at its first mention, whether by a goto or by the label itself, and is
// found in the map afterwards. A forward goto can thus branch to a block that convertLabel places
// later.
BasicBlock *ConvertStatement::labelBlock(a_label_ptr label) {
  auto found = labelBlocks.find(label);
  if (found != labelBlocks.end())
    return found->second;
  const char *name = label->source_corresp.name;
  BasicBlock *block = newBlock(name != nullptr ? name : "bb");
  labelBlocks[label] = block;
  return block;
}

void ConvertStatement::convertGoto(a_statement_ptr statement) {
  branchTo(labelBlock(statement->variant.goto_stmt.label));
  // The branch has closed the current block, so statements after the goto are collected in a new
  // one. Without it they would be added behind a terminator.
  frame::appendBlock(newBlock("bb"), true);
}

void ConvertStatement::convertLabel(a_statement_ptr statement) {
  frame::appendBlock(labelBlock(statement->variant.label_stmt.label), true);
}

void ConvertStatement::convertReturn(a_statement_ptr statement) {
  // A return with a value stores it first, either into the object behind the hidden struct
  // parameter or into the return slot. With or without a value, control then goes to the one
  // return block of the function.
  if (statement->expr != nullptr) {
    Value *value = convertRootExpr(statement->expr, statement->position, true);
    Value *hidden = frame::structReturnParameter();
    if (hidden != nullptr) {
      AnalysisData record(frame::currentBlock(), nullptr, nullptr, nullptr, statement->expr,
                          statement->position, 0, true, false, nullptr);
      // The struct path has three forms. A far pointer value is stored directly. A value whose
      // structAddressOf differs from it must be a call, and the call is redirected to the hidden
      // parameter. Anything else is copied as a block.
      if (LLVMUtil::isFarPointerType(value->getType())) {
        LoadStoreInstParams access = LoadStoreInstParams::untyped();
        theLLVMUtil().createStore(&record, value, hidden, access);
      } else if (code::structAddressOf(value) != value)
        frame::redirectStructReturn(record, cast<CallInst>(value), hidden);
      else
        frame::copyBlock(record, hidden, value, statement->expr->type, nullptr, nullptr);
      frame::insertAtEnd(frame::currentBlock(), record.createdInstructions);
    } else if (value != nullptr && !value->getType()->isVoidTy() &&
               KdxUtil::skipTypeRefs(statement->expr->type)->kind != tk_void) {
      // A void expression ("return (void)0;", C++) is evaluated for its effects alone.
      Value *slot = frame::returnSlot();
      if (slot == nullptr)
        code::fail("convertReturn: no return slot");
      AnalysisData record(frame::currentBlock(), nullptr, nullptr, nullptr, statement->expr,
                          statement->position, 0, true, false, nullptr);
      Type *slotType = slot->getType()->getPointerElementType();
      // A cast in the source would have changed the value's type during the expression's
      // conversion, so a floating value meeting an integer slot means an inconsistent tree. It is
      // refused, not converted silently.
      if (value->getType()->isFloatingPointTy() && slotType->isIntegerTy())
        code::fail("convertReturn: a floating value for an integer result");
      value = frame::castValue(record, value, slotType, code::isSignedValue(statement->expr),
                               code::isSignedValue(statement->expr));
      CodeAccess access;
      access.type = statement->expr->type;
      access.alignmentMode = 3;
      // The access takes the expression's type, which may be volatile-qualified, but the slot is
      // not that volatile object, so the store is kept non-volatile.
      access.neverVolatile = true;
      frame::createStore(record, value, slot, access);
      frame::insertAtEnd(frame::currentBlock(), record.createdInstructions);
    }
  }
  // The trace exit comes after the returned expression has been evaluated and stored, so calls
  // made by that expression precede it.
  frame::softwareTraceExit();
  branchTo(frame::returnBlock());
  frame::appendBlock(newBlock("bb"), true);
}

void ConvertStatement::convertBlock(a_statement_ptr statement) {
  a_block_supplement_ptr supplement = statement->variant.block.extra_info;
  // Locals are cleared before the first statement of the block, so the initialisers inside it
  // overwrite the zeros and not the reverse.
  if (supplement != nullptr && supplement->scope != nullptr)
    frame::zeroInitLocals(supplement->scope->local_variables);
  for (a_statement_ptr s = statement->variant.block.statements; s != nullptr; s = s->next)
    convertStatement(s, nullptr, false);
}

void ConvertStatement::convertSwitch(a_statement_ptr statement) {
  Value *value = convertRootExpr(statement->expr, statement->position, true);
  {
    AnalysisData record(frame::currentBlock(), nullptr, nullptr, nullptr, statement->expr,
                        statement->position, 0, true, false, nullptr);
    bool s = code::isSignedValue(statement->expr);
    // The switch operand gets the IR type of the controlling expression. Case constants are
    // matched to this type further down, because LLVM demands one type for the operand and all
    // cases.
    value = frame::castValue(record, value, frame::convertType(statement->expr->type), s, s);
    frame::insertAtEnd(frame::currentBlock(), record.createdInstructions);
  }
  BasicBlock *breakBlock = newBlock("switch_break_bb");
  // Only entries with a value count as cases; an entry without one stands for default. "case 1:
  // case 2: default:" gives 2. The number merely reserves space in the instruction.
  unsigned count = 0;
  for (a_switch_clause_ptr clause = statement->variant.switch_stmt.clauses; clause != nullptr; clause = clause->next)
    for (a_case_entry_ptr entry = clause->cases; entry != nullptr; entry = entry->next)
      if (entry->value != nullptr)
        ++count;
  // The break block serves as the default destination at first, so a switch without a default
  // clause skips everything when no case matches.
  SwitchInst *instruction = SwitchInst::Create(value, breakBlock, count, frame::currentBlock());
  a_statement_ptr body = statement->variant.switch_stmt.body;
  if (body != nullptr) {
    if (body->next != nullptr)
      code::fail("convertSwitch: the body has a following statement");
    // An empty body gets no block. Any other body needs one of its own, because the switch
    // instruction has just terminated the current block.
    bool empty = body->kind == stmk_block && body->variant.block.statements == nullptr;
    if (!empty)
      convertStatement(body, breakBlock, true);
  }
  for (a_switch_clause_ptr clause = statement->variant.switch_stmt.clauses; clause != nullptr; clause = clause->next) {
    BasicBlock *clauseBlock = newBlock("switch_clause_bb");
    frame::appendBlock(clauseBlock, true);
    // All entries of a clause lead to the same block, so "case 1: case 2:" adds two cases with one
    // destination.
    for (a_case_entry_ptr entry = clause->cases; entry != nullptr; entry = entry->next) {
      if (entry->value == nullptr) {
        instruction->setDefaultDest(clauseBlock);
        continue;
      }
      if (entry->value->kind != ck_integer)
        code::fail("convertSwitch: a case value is not an integer constant");
      auto *caseValue = dyn_cast<ConstantInt>(frame::convertConstant(entry->value));
      if (caseValue == nullptr)
        code::fail("convertSwitch: a case value does not convert to an integer");
      // A case constant of another width is extended by the signedness of its own type. An 8-bit
      // constant with all bits set becomes -1 in a 32-bit switch if its type is signed, and 255 if
      // it is unsigned.
      if (caseValue->getType() != value->getType())
        caseValue = cast<ConstantInt>(ConstantExpr::getIntegerCast(caseValue, value->getType(),
                                                                   code::isSignedType(entry->value->type)));
      instruction->addCase(caseValue, clauseBlock);
    }
    for (a_statement_ptr s = clause->statements; s != nullptr; s = s->next)
      convertStatement(s, nullptr, false);
    // A clause that reaches its end leaves the switch; control does not run on into the next
    // clause. If its last block already has a terminator, no branch is added.
    branchTo(breakBlock);
  }
  frame::appendBlock(breakBlock, true);
}

// Stores one entry of an initializer list (and, for a nested list, its entries) into the
// object at the address; the object has been cleared before.
void ConvertStatement::storeEntries(Value *address, a_type_ptr type, a_constant_ptr entry,
                                    a_variable_ptr variable, a_source_position position, int pack) {
  a_type_ptr plain = code::skip(type);
  // A packed structure caps the alignment of everything in it, the tighter of two packings
  // counting.
  if (code::isStructOrUnion(plain)) {
    // A value of 0 means no packing so far, and only packings of 1 and 2 are considered. An outer
    // 2 with an inner 1 gives 1; an outer 1 with an inner 2 stays 1. Since pack is passed by
    // value, the cap reaches nested entries but not the members after them.
    int own = plain->variant.class_struct_union.pack_alignment;
    if ((own == 1 || own == 2) && (pack == 0 || own < pack))
      pack = own;
  }
  LLVMContext &context = frame::context();
  Type *i32 = Type::getInt32Ty(context);
  // Moves the pending instructions into the current block. An address has to be placed before the
  // entry's value is converted, because an expression may end in another block and the address
  // must come before its use.
  auto place = [&](AnalysisData &record) { frame::insertAtEnd(frame::currentBlock(), record.createdInstructions); };
  if (entry->kind == ck_aggregate) {
    a_constant_ptr item = entry->variant.aggregate.first;
    if (plain->kind == tk_array) {
      a_type_ptr element = plain->variant.array.element_type;
      Type *elementIR = frame::convertType(element);
      uint64_t index = 0;
      uint64_t bound = plain->variant.array.number_of_elements;
      // Uses a fresh record for every element, since storing the previous one may have changed the
      // current block. The address is cast to an element pointer, so a single index is enough to
      // reach the element.
      auto storeAt = [&](uint64_t at_index, a_constant_ptr value) {
        AnalysisData record(frame::currentBlock(), nullptr, nullptr, nullptr, nullptr, position, 0, true, false, nullptr);
        Value *base = frame::castValue(record, address, PointerType::get(elementIR, 0), false, false);
        Value *at = GetElementPtrInst::Create(elementIR, base, {ConstantInt::get(i32, at_index)}, "tmp");
        record.createdInstructions.push_back(cast<Instruction>(at));
        place(record);
        storeEntries(at, element, value, variable, position, pack);
      };
      // A bound of 0 sets no limit and the list alone decides the length. Otherwise entries beyond
      // the array's end are ignored.
      for (; item != nullptr && (bound == 0 || index < bound); item = item->next) {
        if (item->kind == ck_init_repeat) {
          // A run of one value: zeros come from the clearing, other values are stored.
          a_constant_ptr repeated = item->variant.init_repeat.constant;
          uint64_t count = static_cast<uint64_t>(item->variant.init_repeat.count);
          // Only a null constant can be skipped. Negative zero is not null in LLVM, as its sign
          // bit is set, so a run of -0.0 is stored element by element.
          bool zero = repeated == nullptr ||
                      ((repeated->kind == ck_integer || repeated->kind == ck_float) &&
                       cast<Constant>(frame::convertConstant(repeated))->isNullValue());
          for (uint64_t k = 0; !zero && k < count && (bound == 0 || index + k < bound); ++k)
            storeAt(index + k, repeated);
          // The whole run is passed over, stored or not. For the list 1, three zeros, 5, element 0
          // gets 1, the index moves from 1 to 4, and 5 goes to element 4.
          index += count;
          continue;
        }
        if (item->kind == ck_designator)
          code::fail("storeEntries: designator in an initializer list");
        storeAt(index, item);
        ++index;
      }
      return;
    }
    if (!code::isStructOrUnion(plain))
      code::fail("type_ptr->kind is not array type ??");
    a_field_ptr first = plain->variant.class_struct_union.field_list;
    // A leading designator selects the member to start with (a union initialised through
    // another member than its first).
    if (item != nullptr && item->kind == ck_designator) {
      first = item->variant.designator.field;
      item = item->next;
      if (first == nullptr)
        code::fail("storeEntries: a designator without a member");
    }
    // Members and entries advance together. When the entries run out first, the remaining members
    // keep what the object already holds.
    for (a_field_ptr field = first; field != nullptr && item != nullptr; field = field->next) {
      // Unnamed bit-fields take no initialiser in C, so they are passed over without using up an
      // entry.
      if (field->is_bit_field && field->source_corresp.name == nullptr)
        continue;
      if (item->kind == ck_designator)
        code::fail("storeEntries: designator in an initializer list");
      AnalysisData record(frame::currentBlock(), nullptr, nullptr, nullptr, nullptr, position, 0, true, false, nullptr);
      Type *structIR = frame::convertType(type);
      Value *base = frame::castValue(record, address, PointerType::get(structIR, 0), false, false);
      if (field->is_bit_field) {
        Value *bytes = frame::castValue(record, base, Type::getInt8PtrTy(context), false, false);
        // Initialisation stores take the unit of the declared type where it fits.
        bool exact = true;
        // The unit gives the storage to access and its byte offset. The flag goes in by name and
        // is handed on to the access and to insertBitField, so that all three work on the same
        // unit.
        frame::BitFieldUnit unit = frame::bitFieldUnitAt(field, bytes, exact);
        Value *at = GetElementPtrInst::Create(Type::getInt8Ty(context), bytes, {ConstantInt::get(i32, unit.byteOffset)}, "tmp");
        record.createdInstructions.push_back(cast<Instruction>(at));
        at = frame::castValue(record, at, PointerType::get(unit.unitType, 0), false, false);
        place(record);
        Value *value = entryValue(item, field->type, position);
        // A second record is needed because entryValue may have moved to another block; the load
        // and the store belong where the evaluation ended.
        AnalysisData store(frame::currentBlock(), nullptr, nullptr, nullptr, nullptr, position, 0, true, false, nullptr);
        CodeAccess access;
        access.type = field->type;
        access.variable = variable;
        access.bitField = field;
        access.bitFieldExact = exact;
        access.alignmentMode = 2;
        // The alignment is derived from the access, so its type, field and exact flag must be set
        // first. Packing can only lower the result: 4 with a packed alignment of 1 becomes 1.
        access.alignment = frame::bitFieldAccessAlignment(access);
        if (pack != 0)
          access.alignment = std::min(access.alignment, theLLVMUtil().packedAlignment(field->type, pack, false));
        // A store writes the whole unit, so the old contents are loaded and the field's bits are
        // merged in. Without the load, neighbouring fields initialised just before would be lost.
        Value *old = frame::createLoad(store, at, access);
        value = frame::castValue(store, value, old->getType(), code::isSignedType(field->type), false);
        frame::createStore(store, frame::insertBitField(store, field, value, old, exact), at, access);
        place(store);
      } else {
        // Union members all begin at the start of the object, so index 0 is used for any of them
        // and the cast below gives the pointer the member's own type.
        Value *index = ConstantInt::get(i32, plain->kind == tk_union ? 0 : frame::memberIndex(field));
        Value *at = GetElementPtrInst::Create(structIR, base, {ConstantInt::get(i32, 0), index}, "tmp");
        record.createdInstructions.push_back(cast<Instruction>(at));
        at = frame::castValue(record, at, PointerType::get(frame::convertType(field->type), 0), false, false);
        place(record);
        storeEntries(at, field->type, item, variable, position, pack);
      }
      item = item->next;
      // A union holds one member, so a single entry completes it.
      if (plain->kind == tk_union)
        break;
    }
    return;
  }
  // An aggregate whose entry is not a list is copied as a block, either from the object an
  // expression yields or from a constant object made for the entry.
  if (entry->kind == ck_string || code::isStructOrUnion(plain) || plain->kind == tk_array) {
    AnalysisData record(frame::currentBlock(), nullptr, nullptr, nullptr, nullptr, position, 0, true, false, nullptr);
    Value *source = entry->kind == ck_dynamic_init
                        ? code::structAddressOf(convertRootExpr(entry->variant.dynamic_init->variant.expr, position, true))
                        : frame::constantObject(entry, type);
    frame::copyBlock(record, address, source, type, variable, nullptr);
    place(record);
    return;
  }
  Value *value = entryValue(entry, type, position);
  // Created after entryValue, so that the store lands in the block where the value's evaluation
  // ended.
  AnalysisData record(frame::currentBlock(), nullptr, nullptr, nullptr, nullptr, position, 0, true, false, nullptr);
  value = frame::castValue(record, value, frame::convertType(type), code::isSignedType(entry->type), code::isSignedType(type));
  CodeAccess access;
  access.type = type;
  access.variable = variable;
  // Without packing the access keeps its default alignment; under packing the member may lie at an
  // address below its natural alignment, and the store has to say so.
  if (pack != 0) {
    access.alignmentMode = 2;
    access.alignment = theLLVMUtil().packedAlignment(type, pack, false);
  }
  frame::createStore(record, value, address, access);
  place(record);
}

// Each element of the converted string is stored to its element of the array.
void ConvertStatement::storeStringElements(Value *address, a_variable_ptr variable, a_constant_ptr string,
                                           a_source_position position) {
  Constant *value = ConvertConstant().convertString(string, variable->type);
  // A converted string can take any of these three forms, an all-zero one for example becoming
  // ConstantAggregateZero. getAggregateElement below handles each of them.
  if (!isa<ConstantDataSequential>(value) && !isa<ConstantAggregateZero>(value) && !isa<ConstantArray>(value))
    code::fail("ValueCがConstantArrayまたはConstantAggregateZero以外");
  auto *arrayType = dyn_cast<ArrayType>(value->getType());
  if (arrayType == nullptr || address->getType()->getPointerElementType() != arrayType)
    code::fail("storeStringElements: the string is not of the array's type");
  Type *i32 = Type::getInt32Ty(frame::context());
  a_type_ptr element = code::skip(variable->type)->variant.array.element_type;
  // The type check above makes the element count that of the array, so the tail is written too and
  // no clearing is needed. "char s[4] = "ab"" gives four stores: a, b, 0 and 0.
  for (uint64_t i = 0; i < arrayType->getNumElements(); ++i) {
    AnalysisData record(frame::currentBlock(), nullptr, nullptr, nullptr, nullptr, position, 0, true, false, nullptr);
    Value *at = GetElementPtrInst::Create(arrayType, address, {ConstantInt::get(i32, 0), ConstantInt::get(i32, i)}, "tmp");
    record.createdInstructions.push_back(cast<Instruction>(at));
    CodeAccess access;
    access.type = element;
    access.variable = variable;
    frame::createStore(record, value->getAggregateElement(static_cast<unsigned>(i)), at, access);
    frame::insertAtEnd(frame::currentBlock(), record.createdInstructions);
  }
}

// The value of a scalar entry: a constant, or an expression converted where it stands.
Value *ConvertStatement::entryValue(a_constant_ptr entry, a_type_ptr type, a_source_position position) {
  if (entry->kind == ck_dynamic_init) {
    a_dynamic_init_ptr init = entry->variant.dynamic_init;
    // Only an expression can supply a scalar here; other kinds of dynamic initialiser are refused.
    if (init == nullptr || init->kind != dik_expression)
      code::fail(" *** illegal operation ***");
    Value *value = convertRootExpr(init->variant.expr, position, true);
    AnalysisData record(frame::currentBlock(), nullptr, nullptr, nullptr, nullptr, position, 0, true, false, nullptr);
    // The expression's result is brought to the entry's type in the block where evaluation ended.
    // A constant, in contrast, is returned in its own type, and the callers cast it before
    // storing.
    value = frame::castValue(record, value, frame::convertType(type), code::isSignedValue(init->variant.expr),
                             code::isSignedType(type));
    frame::insertAtEnd(frame::currentBlock(), record.createdInstructions);
    return value;
  }
  return frame::convertConstant(entry);
}

void ConvertStatement::convertInit(a_statement_ptr statement) {
  a_dynamic_init_ptr init = statement->variant.init.dynamic_init;
  if (init == nullptr)
    code::fail(" *** illegal operation ***");
  switch (init->kind) {
  case dik_constant: {
    // An aggregate object takes its list entry by entry on GKP, under "enable_inline_init"
    // and when the list is incomplete (cleared first); else it is copied from a constant.
    a_variable_ptr variable = init->variable;
    a_constant_ptr constant = init->variant.constant;
    a_type_ptr plain = variable != nullptr ? code::skip(variable->type) : nullptr;
    // Vector types are represented as arrays too, but they are single values and must not be split
    // into entries, so they are excluded.
    bool aggregate = constant != nullptr && constant->kind == ck_aggregate && plain != nullptr &&
                     (code::isStructOrUnion(plain) || (plain->kind == tk_array && !plain->variant.array.is_vector));
    // A string into an array element by element: GKP has no constant section to copy from.
    if (constant != nullptr && constant->kind == ck_string && plain != nullptr && plain->kind == tk_array &&
        (target_family == tf_gkp || enable_inline_init)) {
      storeStringElements(frame::variableAddress(variable), variable, constant, statement->position);
      break;
    }
    if (aggregate) {
      // Completeness decides two things: an incomplete list is stored entry by entry on every
      // target, and only then is the object cleared beforehand in this case.
      bool complete = ConvertConstant::isCompleteAggregate(constant);
      if (target_family == tf_gkp || enable_inline_init || !complete) {
        Value *address = frame::variableAddress(variable);
        if (!complete) {
          AnalysisData record(frame::currentBlock(), nullptr, nullptr, nullptr, nullptr, statement->position, 0,
                              true, false, nullptr);
          // The zeros have to be placed before storeEntries adds its stores, or they would erase
          // the listed values.
          frame::fillZero(record, address, variable->type);
          frame::insertAtEnd(frame::currentBlock(), record.createdInstructions);
        }
        storeEntries(address, variable->type, constant, variable, statement->position);
        break;
      }
    }
    // Reached by whatever was not stored piecewise above: scalars, vectors, and strings or
    // complete lists when neither the target nor the option asks for inline stores.
    frame::convertInitStatement(statement);
    break;
  }
  case dik_nonconstant_constant: {
    // An aggregate whose list holds expressions: cleared, then stored entry by entry.
    a_variable_ptr variable = init->variable;
    AnalysisData record(frame::currentBlock(), nullptr, nullptr, nullptr, nullptr, statement->position, 0,
                        true, false, nullptr);
    Value *address = frame::variableAddress(variable);
    // Clearing does not depend on completeness here, so entries left out of the list and skipped
    // zero runs both read as zero.
    frame::fillZero(record, address, variable->type);
    frame::insertAtEnd(frame::currentBlock(), record.createdInstructions);
    storeEntries(address, variable->type, init->variant.constant, variable, statement->position);
    break;
  }
  case dik_expression: {
    Value *value = convertRootExpr(init->variant.expr, statement->position, true);
    a_variable_ptr variable = init->variable;
    AnalysisData record(frame::currentBlock(), nullptr, nullptr, nullptr, init->variant.expr,
                        statement->position, 0, true, false, nullptr);
    Value *address = frame::variableAddress(variable);
    // Structures and unions are copied from the address of the expression's result; every other
    // type is cast and stored as one value.
    if (code::isStructOrUnion(variable->type)) {
      frame::copyBlock(record, address, code::structAddressOf(value), variable->type, variable, nullptr);
    } else {
      Type *type = frame::convertType(variable->type);
      if (value->getType()->isFloatingPointTy() && type->isIntegerTy())
        code::fail("convertInit: a floating value for an integer variable");
      // Source and destination signedness are passed separately, since the source decides how a
      // narrow value widens: an unsigned char of 200 must reach an int as 200, not as -56.
      value = frame::castValue(record, value, type, code::isSignedValue(init->variant.expr),
                               code::isSignedType(variable->type));
      CodeAccess access;
      access.type = variable->type;
      access.variable = variable;
      frame::createStore(record, value, address, access);
    }
    frame::insertAtEnd(frame::currentBlock(), record.createdInstructions);
    break;
  }
  default:
    code::fail(" *** illegal operation ***");
  }
}

} // namespace llvm
