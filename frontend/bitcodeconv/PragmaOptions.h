// The data globals of the target pragmas: one option class per pragma kind with data, each
// reading its values from the IL and building the kind's structure.
#pragma once

#include <vector>

#include "il.h"

struct a_register_group_range;

namespace llvm {

// The pragma kinds the records name beside those of pragma.h.
constexpr int pk_almhandler = 86, pk_cychandler = 88, pk_task = 94, pk_oscall = 115, pk_osparameter = 116,
              pk_taskexception = 117, pk_gwm_write_only = 193, pk_num_uniform = 194;

class Function;
class GlobalVariable;
class StructType;

struct StackProtectorState {
  bool enabled = false;
  uint32_t guard = 0;
  bool selective = false;
};
// A routine's stack protector: a pragma of the routine decides (stack_protector,
// no_stack_protector, inline, inline_asm); otherwise the command line.
StackProtectorState stackProtectorOf(a_routine *routine);

struct PragmaAddressOption {
  static GlobalVariable *create(a_variable *variable);
};
struct PragmaAlignOption {
  static GlobalVariable *create(a_routine *routine);
};
struct PragmaInstalignOption {
  static GlobalVariable *create(a_routine *routine);
};
// ZM16: the descriptor of the constant section current at the routine.
struct PragmaSectionOption {
  static GlobalVariable *create(a_routine *routine);
};
// GKP: master (1) or slave (2).
struct PragmaEntryOption {
  static GlobalVariable *create(a_routine *routine);
};
struct PragmaInlineAsmOption {
  // The operand of the routine's assembler-body call.
  static GlobalVariable *create(an_expr_node_ptr bodyOperand, a_routine *routine);
  // GKP adds the clobber and uniform fields, ending in `uniformCount` values.
  static StructType *getType(unsigned uniformCount = 1);
};
struct PragmaInterruptOption {
  static GlobalVariable *createVT(a_routine *routine);
  static GlobalVariable *createQK500(a_routine *routine);
  static GlobalVariable *createZM16(a_routine *routine);
};
struct PragmaRtosInterruptOption {
  static GlobalVariable *create(a_routine *routine);
};
// GKP: the num_uniform value of the slot (first or second) that holds the pragma.
struct PragmaNumUniformOption {
  static GlobalVariable *create(const a_routine_pragma_slot &slot);
};
struct PragmaOscallOption {
  // None when the routine's option record has no call number.
  static GlobalVariable *create(a_routine *routine);
};
struct PragmaOsparameterOption {
  static GlobalVariable *create(a_routine *routine);
};
struct PragmaRegisterGroupOption {
  static GlobalVariable *create(a_register_group_range *entry);
};
struct PragmaStackProtectorOption {
  static GlobalVariable *create(a_routine *routine);
};
struct PragmaStackSizeOption {
  static GlobalVariable *createVT();
  // GKP: the pragma's kind (1 a number, 2 undetermined) and the number.
  static GlobalVariable *createGKP();
};
struct PragmaControlFlowIntegrityOption {
  static GlobalVariable *create();
  // Appends the function unless it is listed already.
  static void addFunction(Function *function);
  static void reset();
};

} // namespace llvm
