#pragma once
// The assemble listing (`.prn`): title, column header, the lines of every recorded statement
// and the trailer with the section list and the command line.
#include <cstdint>
#include <cstdio>

#include "StatementRecord.h"

namespace LibAsm {

void reset_listing_lines();
void write_listing_title();
void write_listing_header();
void write_listing_statement(const StatementRecord &record, uint32_t location);
void write_listing_trailer();

} // namespace LibAsm
