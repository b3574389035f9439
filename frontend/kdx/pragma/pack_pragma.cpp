// The pack pragma: "#pragma pack(n)" or "#pragma pack n" sets the pack alignment of the
// structs and unions defined after it; "#pragma pack" and "#pragma pack()" reset it.
#include "pack_pragma.h"

#include "const_ints.h"
#include "error.h"
#include "fe_options.h"
#include "lexical.h"
#include "target.h"
#include "token_cache.h"
#include "uploaddata/usage_record.h"

namespace {

a_byte pack_value;         // 0: none
a_symbol *pack_owner;      // the routine or tag whose body is being parsed

void set_pack_value(a_byte value, const a_source_position *position) {
  pack_value = value;
  if (pack_owner != nullptr)
    remark_at_pos_with_sym(863, position, pack_owner);
}

// An integer constant for the pack value: 660 when the target does not pack to it.
void take_pack_value(const a_source_position *position) {
  a_boolean error = false;
  unsigned value = integer_constant_to_unsigned(&curr_token_constant, &error);
  get_token();
  int stored = 0;
  if (!error && value <= 255 && is_valid_pack_alignment(static_cast<int>(value), &stored)) {
    set_pack_value(static_cast<a_byte>(stored), position);
    return;
  }
  if (microsoft) {
    warning_at_pos(660, position);
  } else {
    error_at_pos(660, position);
    pack_value = 0;
  }
}

} // namespace

a_byte current_raw_pack_alignment() { return pack_value; }

a_byte current_pack_alignment() {
  return pack_value != 0 ? pack_value : static_cast<a_byte>(pack_alignment);
}

void save_pack_state(a_symbol *owner, a_saved_pack_state *saved) {
  saved->value = pack_value;
  saved->owner = pack_owner;
  pack_owner = owner;
}

void restore_pack_state(const a_saved_pack_state *saved) {
  pack_value = saved->value;
  pack_owner = saved->owner;
}

void pack_state_unit_init() {
  pack_value = 0;
  pack_owner = nullptr;
}

void pragma_pack_handler(a_pending_pragma *pragma, a_symbol_ptr, a_statement_ptr) {
  const a_source_position *position = &pragma->directive_position;
  begin_pragma_token_scan(&pragma->tokens, 0);
  a_boolean quiet = false;
  if (target_family == tf_vt || target_family == tf_zm16) {
    set_pack_value(1, position);
  } else {
    a_boolean parenthesised = target_family == tf_qk500 && curr_token == tok_lparen;
    if (parenthesised)
      get_token();
    if (curr_token == tok_int_constant) {
      take_pack_value(position);
    } else if (target_family == tf_qk500 &&
               (curr_token == tok_end_of_source || curr_token == tok_rparen)) {
      set_pack_value(0, position);
    } else {
      error_at_pos(661, position);
      quiet = true;
    }
    if (parenthesised && !quiet) {
      if (curr_token == tok_rparen) {
        get_token();
      } else {
        error_at_pos(3005, position);
        quiet = true;
      }
    }
  }
  end_pragma_token_scan(quiet);
  // Counted once per directive, with the alignment now in force, errors or not.
  record_pack_pragma_use(pragma->description->kind, current_raw_pack_alignment());
}
