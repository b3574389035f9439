#pragma once
// The expansion context: the operand survey, the dispatcher that chooses an expansion row by
// the expansion class and the size class of a record's value, the row application and the
// steps that build the new records behind the parent.
#include <cstdint>
#include <string>

#include "ExpansionTables.h"
#include "StatementRecord.h"

namespace LibAsm {

// Under the macro switch: true when the record of expansion class `type` is not expanded;
// otherwise `size` is the size class left for its row.
bool adjustSizeClassForDebugInput(const StatementRecord &record, int type, int &size);

class ExpandInstr {
public:
  // True when the record was expanded (the encoder then writes nothing).
  bool dispatchExpansion(StatementRecord &record, int expansionClass);
  // Evaluates the values of the record's expression operands for the side effects of sizing.
  void surveyOperands(StatementRecord &record);
  bool applyExpansionRow(StatementRecord &parent, const ExpansionRow &row, bool force);
  bool applyPushPopRow(StatementRecord &parent, const ExpansionRow &first,
                       const ExpansionRow &second, bool pushm);

  // The pending value of the looked-at operand.
  bool known = false;
  bool noExpansion = false;
  OperandSlot *slot = nullptr;
  uint32_t namedOperator = 0;
  int32_t value = 0;

private:
  void clearPending();
  int operandValueClass(StatementRecord &record, int type, int64_t &value);
  int sizeClass(StatementRecord &record, bool isSigned, int type, int valueClass, int64_t value);
  const ExpansionRow &loadStorePicker();
  const ExpansionRow &movPicker(StatementRecord &record);
  const ExpansionRow &mulPicker(StatementRecord &record, int type);
  const ExpansionRow &stackPicker(StatementRecord &record);
  int pendingClass(StatementRecord &record);
  void complete(StatementRecord &parent, uint32_t count, bool flag);
  void runStep(ExpansionStep step, StatementRecord &record, StatementRecord &parent);
};

// Element index and count of the register-list application (push, pop, pushm, popm).
void reset_register_list_state();

// Clears a record for reuse as an expansion header or a new record.
void init_record(StatementRecord &record, uint32_t value, uint32_t tokenWord, bool reset);

} // namespace LibAsm

namespace LibAsm {
// The listing text of a record made by an expansion row: the token's descriptor text and the
// operands; empty when the token has no descriptor.
std::string expanded_listing_text(const StatementRecord &record);
} // namespace LibAsm
