// The converter's IR construction operations: loads and stores with the access flags,
// casts and addresses, block copies and fills, globals. Every creating operation takes an
// optional analysis record: without one the instruction goes to the builder's insertion
// point, with one it is created detached and queued on the record.
#pragma once

#include <string>

#include "bitcodeconv/ConvertNodeBase.h"
#include "lib/Bitcode/ModuleSideTable.h"

namespace llvm {

class Value;
class Type;
class Constant;
class GlobalVariable;
class LoadInst;
class StoreInst;
class MDNode;
class CallInst;
class AllocaInst;

struct LoadStoreInstParams {
  virtual ~LoadStoreInstParams() = default;
  a_type *accessType = nullptr;
  int alignmentMode = 0;  // 0 of accessType, 1 of what it points to, 2 explicit, 3 none
  int volatileMode = 0;   // 0 accessType qualified, 1 pointee qualified, 2 yes, 3 no
  int evenaccessMode = 0; // same coding
  a_variable *variable = nullptr;
  a_variable *traceTagVariable = nullptr;
  unsigned alignment = 0;
  a_field *bitFieldMember = nullptr;
  bool containerAccess = false;
  MDNode *tbaaNode = nullptr;

  static LoadStoreInstParams untyped();
  static LoadStoreInstParams typed(a_type *type);
  // Software trace only: the variable whose marks surround the access; a traced access is
  // volatile, and stays so.
  void setTraceTagVariable(a_variable *variable);
  void setVolatileMode(int mode);
};

class LLVMUtil : public ConvertNodeBase {
public:
  // Access flags and alignment.
  void fillLoadStoreParams(LoadStoreInstParams &params, AnalysisData *record, int selector,
                           a_type *type, a_variable *variable, bool fixed);
  bool isVolatileAccess(a_type *type, int mode, a_variable *variable);
  bool isVolatileAccess(const LoadStoreInstParams &params);
  bool isEvenAccess(a_type *type, int mode);
  bool evenaccessBit(const LoadStoreInstParams &params);
  bool memberNeedsExactAccess(a_type *struct_type, a_type *member_type, a_variable *variable);
  unsigned accessAlignment(const LoadStoreInstParams &params);
  unsigned bitFieldAccessAlignment(a_field *member, const LoadStoreInstParams &params);
  // The explicit alignment of an access through the expression node: of a bit field's unit,
  // or of a member of a packed structure (pack 1 or 2); 0 when the type's own applies. With
  // `address_form` the node is the object a store or an increment writes.
  unsigned operandAccessAlignment(int pack, an_expr_node *node, const LoadStoreInstParams &params,
                                  bool address_form);
  int packValueOf(a_type *type, int mode);
  // ZM16 with the unaligned-pointer option: a non-volatile access through a pointer is
  // unaligned; the value the record keeps for the operand (-2: the record's own) becomes the
  // access's alignment.
  bool takesUnalignedAccess(a_type *type, a_variable *variable);
  void applyUnalignedAccess(LoadStoreInstParams &params, AnalysisData *record, int selector);
  unsigned packedAlignment(a_type *type, int pack, bool through_pointer);

  // Loads and stores.
  Value *createLoad(AnalysisData *record, Value *address, const LoadStoreInstParams &params,
                    const std::string &name);
  StoreInst *createStore(AnalysisData *record, Value *value, Value *address,
                         const LoadStoreInstParams &params);
  // The bytes of a bit field's container that lie inside its structure when the container
  // reaches past the structure's end, else 0; and their copy in the structure's tail units.
  unsigned long containerBytesInStruct(const LoadStoreInstParams &params);
  void copyContainerBytes(AnalysisData *record, Value *source, Value *destination, a_field *member,
                          unsigned long bytes, const std::string &name);
  // The accesses after the bit-field and byte-order rules, and the instructions themselves.
  Value *loadCore(AnalysisData *record, Value *address, const LoadStoreInstParams &params, const std::string &name);
  StoreInst *storeCore(AnalysisData *record, Value *value, Value *address, const LoadStoreInstParams &params);
  LoadInst *plainLoad(AnalysisData *record, Value *address, const LoadStoreInstParams &params,
                      const std::string &name, bool changed);
  StoreInst *plainStore(AnalysisData *record, Value *value, Value *address, const LoadStoreInstParams &params,
                        bool changed);
  // VT: a 64-bit object of the other byte order, accessed as its two words exchanged.
  static bool isSwappedByteOrderAddress(Value *address);
  Value *swappedLoad(AnalysisData *record, Value *address, const LoadStoreInstParams &params, const std::string &name);
  StoreInst *swappedStore(AnalysisData *record, Value *value, Value *address, const LoadStoreInstParams &params);
  // GKP: the address reaches a global of a constant section, read by the uniform load.
  static bool liesInConstantSection(Value *address);
  Value *uniformLoad(AnalysisData *record, Value *address, const LoadStoreInstParams &params, const std::string &name);
  // ZM16 accesses through a far address or of a far-pointer pair.
  Value *loadZm16(AnalysisData *record, Value *address, const LoadStoreInstParams &params, const std::string &name);
  StoreInst *storeZm16(AnalysisData *record, Value *value, Value *address, const LoadStoreInstParams &params);
  Value *farLoad(AnalysisData *record, Value *offset, Value *page, unsigned alignment, bool is_volatile);
  void farStore(AnalysisData *record, Value *value, Value *offset, Value *page, unsigned alignment, bool is_volatile);
  Value *extractBitField(AnalysisData *record, a_field *member, Value *container, bool check);
  Value *insertBitField(AnalysisData *record, a_field *member, Value *value, Value *container,
                        bool check);

  // Casts and addresses.
  Value *castValue(AnalysisData *record, Value *value, bool source_signed, Type *type,
                   bool destination_signed, bool constant_mode);
  // The cast steps every family shares: same type, the IR library's cast by the signedness,
  // constant folding.
  Value *commonCast(AnalysisData *record, Value *value, bool source_signed, Type *type, bool destination_signed,
                    bool constant_mode);
  Value *castValueZm16(AnalysisData *record, Value *value, bool source_signed, Type *type, bool destination_signed,
                       bool constant_mode);
  // ZM16 far pointers: the page recorded for a far pointer value (null when none), the page
  // of an address (its bits 16-23) and the page a near pointer takes when widened.
  Value *pageOf(Value *pointer);
  void recordPage(Value *pointer, Value *page);
  // `to` takes the page of the far pointer `from` it was computed from.
  Value *keepPage(Value *from, Value *to);
  Value *pageOfAddress(AnalysisData *record, Value *address);
  Value *pageOfNearPointer(AnalysisData *record, Value *pointer);
  static bool isFarPointerType(Type *type);
  // A structure {far pointer, i8 page}: a far pointer held in memory.
  static bool isFarPointerPair(Type *type, Type **element);
  // A 16-bit offset kept from being merged with neighbouring operations.
  Value *combineBlocker(AnalysisData *record, Value *value);
  // A binary operation, folded when both operands are constants.
  Value *binary(AnalysisData *record, unsigned op, Value *left, Value *right);
  Value *castToILType(AnalysisData *record, Value *value, a_type *type);
  Value *createBitCast(AnalysisData *record, Value *value, Type *type, const std::string &name);
  Value *createPointerToInt(AnalysisData *record, Value *value, Type *type,
                            const std::string &name);
  Value *createIntToPointer(AnalysisData *record, Value *value, Type *type,
                            const std::string &name);
  Value *memberAddress(AnalysisData *record, Value *pointer, a_field *member,
                       const std::string &name);
  Value *structElementAddress(AnalysisData *record, Value *pointer, unsigned index,
                              const std::string &name);
  Value *elementAddress(AnalysisData *record, Value *pointer, Value *index,
                        const std::string &name);
  Value *elementAddress2(AnalysisData *record, Value *pointer, Value *index1, Value *index2,
                         const std::string &name);
  Value *variableAddress(AnalysisData *record, a_variable *variable, bool no_page);
  Value *routineAddress(AnalysisData *record, a_routine *routine, bool no_page);
  static Type *promoteParameterType(Type *type);
  static Value *baseObjectOf(Value *value);
  // The byte order of an access: the section of the global it reaches, else the target's.
  static bool isLittleEndianAccess(Value *address);
  static bool isValueType(Type *type);

  // Copies, fills and globals.
  void copyBlock(AnalysisData *record, Value *destination, Value *source, a_type *dest_type,
                 a_type *source_type, const LoadStoreInstParams &dest_params,
                 const LoadStoreInstParams &source_params);
  void memoryCopy(AnalysisData *record, Value *destination, Value *source, a_type *dest_type,
                  a_type *source_type, const LoadStoreInstParams &dest_params,
                  const LoadStoreInstParams &source_params);
  void farCopy(AnalysisData *record, Value *destination, Value *source, unsigned long size);
  static bitcode::AttributeSlots farCopyAttributes();
  void fillZero(AnalysisData *record, Value *address, a_type *type,
                const LoadStoreInstParams &params);
  // The member-wise copy (source given) or zero fill of a small flat object.
  void memberwise(AnalysisData *record, Value *destination, Value *source, a_type *dest_type,
                  a_type *source_type, const LoadStoreInstParams &dest_params,
                  const LoadStoreInstParams &source_params);
  void zeroInitLocals(a_variable *first);
  void redirectStructReturn(AnalysisData *record, CallInst *call, Value *destination);
  GlobalVariable *newGlobalVariable(Type *type, bool is_constant, bool internal,
                                    Constant *initializer, const std::string &name,
                                    unsigned address_space);
  GlobalVariable *replaceGlobal(GlobalVariable *global, Constant *initializer);
  // The software-trace mark: a call of llvm.tq40.dbtag with the tag.
  void traceCall(AnalysisData *record, int tag);
  // One bit of the byte at the address set or cleared by the family's bit intrinsic; a
  // traced variable's read and write marks around it.
  void setClearBit(AnalysisData *record, Value *address, unsigned bit, bool clear, a_variable *traced);
  // GKP vectors: one element taken out of or put into a vector value.
  Value *extractVectorElement(AnalysisData *record, Value *vector, Value *index, const char *name);
  Value *insertVectorElement(AnalysisData *record, Value *vector, Value *value, Value *index, const char *name);
  // A constant internal global of the pragma section "halcy.pragma".
  GlobalVariable *pragmaGlobal(Type *type, Constant *initializer, const std::string &name);
  GlobalVariable *stringLiteralGlobal(Constant *value, a_constant *constant, bool no_core);
  GlobalVariable *unnamedConstantGlobal(Constant *value, a_constant *constant);
  GlobalVariable *constantGlobal(Constant *value, a_constant *constant, const std::string &name,
                                 bool no_core);

  // Places a new instruction: queued on the record, or inserted at the builder.
  Value *place(AnalysisData *record, Value *value);
};

// The converter-wide instance.
LLVMUtil &theLLVMUtil();

} // namespace llvm
