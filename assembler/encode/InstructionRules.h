#pragma once
// Register rules of single instructions beyond what the operand kinds express, tested once
// per record in the last sweep. They only report.
#include "StatementRecord.h"

namespace LibAsm {

// True when a rule was broken (messages reported); nothing happens outside the last sweep.
bool check_instruction_rules(const StatementRecord &record);

} // namespace LibAsm
