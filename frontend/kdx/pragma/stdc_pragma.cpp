// The standard pragmas: "#pragma STDC name value" between file-scope declarations or at the
// start of a block sets one of six states; the IL keeps an entry with the number and value.
#include "stdc_pragma.h"

#include <cstring>

#include "error.h"
#include "fe_options.h"
#include "lexical.h"
#include "token_cache.h"

a_stdc_pragma_states stdc_pragma_states;

namespace {

struct a_stdc_name {
  const char *name;
  int number;
  bool fixed_point_only; // else C99 only
};

// The numbers index stdc_pragma_states.value, so they must stay within 1 to stdc_pragma_count.
const a_stdc_name stdc_names[] = {
    {"FP_CONTRACT", 1, false},       {"FENV_ACCESS", 2, false},
    {"CX_LIMITED_RANGE", 3, false},  {"FX_FULL_PRECISION", 4, true},
    {"FX_FRACT_OVERFLOW", 5, true},  {"FX_ACCUM_OVERFLOW", 6, true},
};

// The length is compared first, so "ON" does not match a longer identifier that begins with it.
bool curr_identifier_is(const char *word) {
  if (curr_token != tok_identifier || curr_token_locator.header == nullptr)
    return false;
  const a_symbol_header *h = curr_token_locator.header;
  return h->length == std::strlen(word) && std::memcmp(h->name, word, h->length) == 0;
}

const a_stdc_name *find_stdc_name() {
  for (const a_stdc_name &n : stdc_names)
    if (curr_identifier_is(n.name))
      return &n;
  return nullptr;
}

// One STDC pragma: its state and IL entry, or 1039, 1040 or 1352.
void carry_out_stdc_pragma(a_pending_pragma *pragma) {
  const a_source_position *position = &pragma->directive_position;
  begin_pragma_token_scan(&pragma->tokens, 0);
  a_boolean quiet = true;
  const a_stdc_name *name = find_stdc_name();
  // A known name whose language mode is off is treated like an unknown one and gets 1039.
  bool available = name != nullptr && (name->fixed_point_only ? (fixed_point || embedded_c) : c99);
  if (!available) {
    diag_at_pos(static_cast<a_diag_severity>(strict_severity), 1039, position);
  } else {
    get_token();
    bool overflow = name->number == 5 || name->number == 6;
    int value = 0;
    if (curr_identifier_is("DEFAULT"))
      value = stdc_default;
    else if (!overflow && curr_identifier_is("ON"))
      value = stdc_on;
    else if (!overflow && curr_identifier_is("OFF"))
      value = stdc_off;
    else if (overflow && curr_identifier_is("SAT"))
      value = stdc_sat;
    if (value == 0) {
      diag_at_pos(static_cast<a_diag_severity>(strict_severity), overflow ? 1352 : 1040,
                  position);
    } else {
      get_token();
      quiet = false;
      stdc_pragma_states.value[name->number] = static_cast<a_byte>(value);
      add_pragma_to_il(pragma, iek_none, nullptr, false);
      // CX_LIMITED_RANGE ON gives 3 | (2 << 8) = 0x203.
      if (pragma->il_entry != nullptr)
        pragma->il_entry->kind_word =
            static_cast<unsigned long>(name->number) | (static_cast<unsigned long>(value) << 8);
    }
  }
  end_pragma_token_scan(quiet);
}

} // namespace

void process_stdc_pragmas() {
  a_pending_pragma *list = take_pending_pragma_list();
  a_pending_pragma *kept = nullptr, **kept_tail = &kept;
  while (list != nullptr) {
    a_pending_pragma *p = list;
    // The list moves on before p is unlinked and perhaps freed; clearing p->next also ends the
    // kept list at its last entry.
    list = list->next;
    p->next = nullptr;
    if (p->description != nullptr && p->description->kind == pk_stdc) {
      carry_out_stdc_pragma(p);
      free_pragma(p);
    } else {
      *kept_tail = p;
      kept_tail = &p->next;
    }
  }
  if (kept != nullptr)
    restore_pending_pragma_list(kept);
}

void misplaced_stdc_pragma_handler(a_pending_pragma *pragma, a_symbol_ptr, a_statement_ptr) {
  diag_at_pos(static_cast<a_diag_severity>(strict_severity), 1041, &pragma->directive_position);
}

void stdc_pragma_unit_init() {
  for (a_byte &v : stdc_pragma_states.value)
    v = stdc_default;
}
