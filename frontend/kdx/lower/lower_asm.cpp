// Inline assembler bodies: each body's text goes to the side file named by option
// "inl_asm" as a record of a 4-byte little-endian length and the text, and the statement
// becomes a call of _builtin_asm whose routine-address operand carries the record's
// offset.  The side file is written under a temporary name and put in place only when the
// run ends without errors, so a failed run leaves no half-written file.
#include <cstdint>
#include <string>

#include "error.h"
#include "expr_nodes.h"
#include "fe_options.h"
#include "host.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "lower_il.h"
#include "platform/AtomicOutputFile.h"
#include "types.h"

namespace {

platform::AtomicOutputFile inline_asm_file;
bool inline_asm_file_open;
// Offset of the next record; the file is shared by all units of the run.
std::uint64_t inline_asm_offset;
a_routine_ptr builtin_asm_routine;

// Offsets travel as signed 32-bit values.
const std::uint64_t max_inline_asm_offset = 0x7fffffffu;

a_routine_ptr make_builtin_asm_routine() {
  a_region_number saved;
  switch_to_file_scope_region(&saved);
  a_routine_ptr r = alloc_routine();
  r->source_corresp.name = "_builtin_asm";
  r->storage_class = sc_extern;
  r->type = make_routine_type_with_params(void_type(), nullptr, nullptr, nullptr, nullptr);
  r->builtin_asm = 1;
  r->compiler_generated = 1;
  add_to_routines_list_of_scope(r, il_header.file_scope);
  restore_region(saved);
  return r;
}

} // namespace

void reset_inline_asm_routine() {
  builtin_asm_routine = nullptr;
}

unsigned long write_inline_asm_body(const char *text) {
  if (inl_asm_file == nullptr)
    return 0;
  if (!inline_asm_file_open) {
    if (!inline_asm_file.open(inl_asm_file))
      catastrophic_error_with_str(163, inl_asm_file);
    inline_asm_file_open = true;
    inline_asm_offset = 0;
  }
  std::string body = text != nullptr ? text : "";
  std::uint64_t offset = inline_asm_offset;
  if (offset + 4 + body.size() > max_inline_asm_offset)
    catastrophic_error_with_str(189, "inline asm file");
  std::uint32_t n = static_cast<std::uint32_t>(body.size());
  std::string record;
  record.push_back(static_cast<char>(n & 0xff));
  record.push_back(static_cast<char>((n >> 8) & 0xff));
  record.push_back(static_cast<char>((n >> 16) & 0xff));
  record.push_back(static_cast<char>((n >> 24) & 0xff));
  record += body;
  if (!inline_asm_file.write(record))
    catastrophic_error_with_str(189, "inline asm file");
  inline_asm_offset += record.size();
  return static_cast<unsigned long>(offset);
}

// The end of the run: the side file is put in place after an error-free run and removed
// otherwise.
void close_inline_asm_file() {
  if (!inline_asm_file_open)
    return;
  inline_asm_file_open = false;
  if (total_error_count() != 0) {
    inline_asm_file.discard();
    return;
  }
  if (!inline_asm_file.commit())
    catastrophic_error_with_str(189, "inline asm file");
  remove_side_output_on_failure(inl_asm_file);
}

void lower_inline_asm_statement(a_statement_ptr statement) {
  unsigned long offset = write_inline_asm_body(statement->variant.asm_text.text);
  a_source_position position = statement->position;
  set_statement_kind(statement, stmk_block);
  statement->expr = nullptr;
  if (builtin_asm_routine == nullptr)
    builtin_asm_routine = make_builtin_asm_routine();
  an_expr_node_ptr callee = make_routine_address_node(builtin_asm_routine, false);
  callee->extra_word = offset;
  an_expr_node_ptr call = make_operation_node(eok_call, void_type(), callee);
  call->flags2 |= ENF2_RESULT_NOT_USED;
  a_statement_ptr inner = make_expr_statement(call);
  inner->position = position;
  inner->next = nullptr;
  statement->variant.block.statements = inner;
}
