// Development-environment information (option "desk_bay_info"): one entity record per
// declared variable, parameter, field, function, type, typedef, tag and label, with the
// source positions where each is declared, defined, modified and used; written as a text
// file at the end of a compilation without errors.
#ifndef KDX_IDE_INFO_H
#define KDX_IDE_INFO_H

#include "il.h"
#include "symbol_tbl.h"

// Per run, when the option is given: the start-up time (two 32-bit halves); forgets the
// records of an earlier run.
void ide_info_init(unsigned long time_low, unsigned long time_high);
// Whether declarations and references are recorded.
a_boolean ide_information_requested(void);
// Nothing is recorded while suspended (the MISRA-2012 information file is read).
void suspend_ide_information(a_boolean suspended);
// The record and events of one declaration or reference (the reference flags of
// symbol_ref.h).
void record_ide_information(unsigned flags, a_symbol *symbol, const a_source_position *position);
// Takes the direct base classes of the class entities recorded so far from their classes,
// before the end of the unit takes them from the classes it removes.
void collect_ide_base_classes(void);
// Writes the file named by the option (through a temporary name).
void write_ide_info_file(void);

#endif
