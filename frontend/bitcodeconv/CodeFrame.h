// What the code conversion (expressions, operators, calls, statements) asks of the
// converter's frame: the module and the function under construction, blocks and stack
// slots, IR types, addresses of IL entities, constants, typed loads and stores, value
// conversions, block copies and attribute lists. The frame's own classes do the work; these
// entry points are the one seam between the two halves.
#pragma once

#include <cstdint>
#include <vector>

#include "bitcodeconv/AnalysisData.h"
#include "il.h"

namespace llvm {
class AllocaInst;
class CallInst;
class Constant;
class Function;
class FunctionType;
class LLVMContext;
class Module;
class Type;

// Access parameters of one load or store.
struct CodeAccess {
  a_type_ptr type = nullptr;           // the front-end type accessed
  a_variable_ptr variable = nullptr;   // the variable accessed, when known
  a_field_ptr bitField = nullptr;      // the bit field whose access unit is accessed
  int alignmentMode = 0;               // 0 the type's own, 2 explicit, 3 none (untyped)
  unsigned alignment = 0;              // mode 2
  bool neverVolatile = false;          // temporaries: never volatile, never evenaccess
  bool bitFieldExact = false;          // the unit is the bit field's declared type
  bool volatileAccess = false;         // volatile (and evenaccess) whatever `type` says
  bool evenaccessAccess = false;
  a_type_ptr vector = nullptr;         // GKP: the vector whose element is accessed
};

namespace frame {

LLVMContext &context();
Module &module();
Function *currentFunction();
// The block at whose end instructions are placed now.
BasicBlock *currentBlock();
void setCurrentBlock(BasicBlock *block);
// Appends the block to the current function and makes it current; with fall-through the
// current block first branches to it when it has no terminator yet.
void appendBlock(BasicBlock *block, bool fallThrough);
// Places the instructions in order at the end of the block.
void insertAtEnd(BasicBlock *block, AnalysisData::InstructionList &instructions);
AllocaInst *createAlloca(Type *type);
AllocaInst *getReusableTemp(Type *type, bool forceShared);
// The current function's return block and the slot a return statement stores into.
BasicBlock *returnBlock();
Value *returnSlot();
// The hidden structure-return parameter of the current function, or null.
Value *structReturnParameter();

Type *convertType(a_type_ptr type);
Value *variableAddress(a_variable_ptr variable);
Value *routineFunction(a_routine_ptr routine);
Value *convertConstant(a_constant_ptr constant);
// The volatile and evenaccess facts of an lvalue of the type, designated through the
// variable (null when unknown).
bool isVolatileAccess(a_type_ptr type, a_variable_ptr variable);
bool isEvenaccess(a_type_ptr type, a_variable_ptr variable);

Value *castValue(AnalysisData &record, Value *value, Type *target, bool sourceSigned,
                 bool targetSigned);
Value *createLoad(AnalysisData &record, Value *address, const CodeAccess &access);
void createStore(AnalysisData &record, Value *value, Value *address, const CodeAccess &access);
// Block copy of an object of the IL type; the source's own type (its qualifiers) when given.
// The copy is volatile when either side is.
// `fromOperands`: the record's operands 0 and 1 are the two sides (a structure assignment).
void copyBlock(AnalysisData &record, Value *destination, Value *source, a_type_ptr type,
               a_variable_ptr destinationVariable, a_variable_ptr sourceVariable,
               a_type_ptr sourceType = nullptr, bool sourceVolatile = false, bool fromOperands = false);

// Zero fill of an object of the IL type.
void fillZero(AnalysisData &record, Value *address, a_type_ptr type);
// A constant global holding a string or aggregate constant for an object of the IL type.
Value *constantObject(a_constant_ptr constant, a_type_ptr type);

// Makes a call that returns through a hidden pointer write straight into the destination.
void redirectStructReturn(AnalysisData &record, CallInst *call, Value *destination);

// Struct layout: the index of an ordinary member in its converted structure; for a bit
// field the byte offset, IR type, bit position and width of its access unit.
unsigned memberIndex(a_field_ptr field);
struct BitFieldUnit {
  uint64_t byteOffset;
  Type *unitType;
};
// `exact`: the unit is the declared type's (volatile accesses, bitFieldNeedsExactAccess),
// else the narrowest that holds the field.
BitFieldUnit bitFieldUnit(a_field_ptr field, bool exact);
// The same for an access through `address`: a big-endian object reads its storage unit from
// the other end.
BitFieldUnit bitFieldUnitAt(a_field_ptr field, Value *address, bool exact);
// Whether a bit field of the structure type, designated through the variable (null when
// unknown), is accessed in units of its declared type.
bool bitFieldNeedsExactAccess(a_type_ptr structType, a_field_ptr field, a_variable_ptr variable);
Value *extractBitField(AnalysisData &record, a_field_ptr field, Value *unit, bool exact);
Value *insertBitField(AnalysisData &record, a_field_ptr field, Value *newValue, Value *unit, bool exact);
// The explicit alignment of an access through the node (a bit field's unit, a member of a
// packed structure), 0 when the accessed type's own applies; `addressForm` for the object
// operand of a store.
unsigned operandAccessAlignment(int pack, an_expr_node_ptr node, const CodeAccess &access, bool addressForm);
// The alignment of the access to a bit field's unit.
unsigned bitFieldAccessAlignment(const CodeAccess &access);
// The variable when software trace marks its accesses (it has a read tag), else null.
a_variable_ptr tracedVariable(a_variable_ptr variable);
// At a return of a routine with a software-trace exit tag: its mark at the block's end.
void softwareTraceExit();
// Sets or clears the one bit of a one-bit field in its 8-bit unit at the address (of the
// variable, when known).
void setClearBit(AnalysisData &record, Value *unitAddress, a_field_ptr field, bool clear, a_variable_ptr variable);

// The module's declaration of an entry of the intrinsic table (overload types as the entry
// needs them).
Function *intrinsicDeclaration(unsigned id, const std::vector<Type *> &overloads = {});

// Attribute words of a routine type and of a call site; applied to the call.
void setCallAttributes(AnalysisData &record, CallInst *call, a_type_ptr routineType,
                       Function *callee, an_expr_node_ptr callNode);
FunctionType *routineFunctionType(a_type_ptr routineType);
// Zero fill of the block's automatic variables that have zero initialisation.
void zeroInitLocals(a_variable_ptr first);
// An initialisation statement with a constant initialiser.
void convertInitStatement(a_statement_ptr statement);

} // namespace frame
} // namespace llvm
