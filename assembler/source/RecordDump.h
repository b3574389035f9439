#pragma once
// A readable line per intermediate record, for tests and for tracing pass 1.
#include <string>

#include "StatementRecord.h"

namespace LibAsm {

// "<line> <code> <flags> <operands>", the flags as the hexadecimal bits 16-31 of the token
// word, each operand as "class/kind:value[,second]".
std::string dump_record(const StatementRecord &record);
// Every record of the list from `first` on whose code is not 0, one per line.
std::string dump_records(const StatementRecord *first);

} // namespace LibAsm
