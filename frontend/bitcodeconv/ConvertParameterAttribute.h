// Attribute words of function declarations and calls: extension and alignment of
// parameters and results, sret, byval, noalias, pageno and the inline-control attributes.
#pragma once

#include "bitcodeconv/ConvertNodeBase.h"
#include "lib/Bitcode/ModuleSideTable.h"

namespace llvm {

class Function;
class CallInst;

class ConvertParameterAttribute : public ConvertNodeBase {
public:
  // Words of a routine type (result and parameters, hidden ones counted).
  void fromRoutineType(a_type *routine_type, bitcode::AttributeSlots &slots);
  // Words of the routine itself (inline control, pragmas) added to slot 0.
  void fromRoutine(a_routine *routine, bitcode::AttributeSlots &slots);
  // Puts the words on a function or call: the side table keeps them whole, LLVM 14 gets
  // the attributes it can hold.
  static void apply(Function *function, const bitcode::AttributeSlots &slots);
  static void apply(CallInst *call, const bitcode::AttributeSlots &slots);
  // Adds `bits` to the word of `index` (creating the slot in index order).
  static void addBits(bitcode::AttributeSlots &slots, uint32_t index, uint32_t bits);
};

} // namespace llvm
