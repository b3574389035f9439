#include "StatementRecord.h"

#include "Messages.h"

namespace LibAsm {

IntermediateCode &intermediate_code() {
  static IntermediateCode code;
  return code;
}

StatementRecord *IntermediateCode::append(const StatementRecord &record) {
  if (records_.size() >= kMaxRecordsPerFile)
    put_message(50534);
  records_.push_back(record);
  StatementRecord *added = &records_.back();
  added->previous = tail_;
  added->next = nullptr;
  if (tail_)
    tail_->next = added;
  else
    head_ = added;
  tail_ = added;
  return added;
}

void IntermediateCode::clear() {
  records_.clear();
  head_ = tail_ = nullptr;
}

void init_operand_slots(StatementRecord &record) {
  for (OperandSlot &slot : record.slots)
    slot = OperandSlot();
}

} // namespace LibAsm
