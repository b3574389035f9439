#pragma once
// Pass 3: the walk over the statement records that writes the section bytes, the relocations
// and the listing, then the notes and the group sections, and finally the object file.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "StatementRecord.h"

namespace LibAsm {

class RELA;

struct OutputState {
  std::unique_ptr<RELA> handler;
  std::map<std::string, uint32_t> locations;
  uint32_t *current = nullptr;
};

void pass3();
void chg_loc(const char *name);
// The current section's location counter.
uint32_t current_location();
void advance_location(uint32_t n);
// Null when the section has no counter.
uint32_t *find_location_counter(const char *name);
void expr_icode(StatementRecord &record);
void prepare_output_sections(bool hasCodeSections);
void output_statements(OutputState &out);
void output_icode(OutputState &out, StatementRecord &record);
bool record_has_address(const StatementRecord &record);
void write_group_sections();

// The output state while pass 3 runs (null otherwise); tests install their own.
OutputState *output_state();
void set_output_state(OutputState *state);

} // namespace LibAsm
