// The reader of the "__misra2012_info" lines of the MISRA-2012 information file: "file"
// starts a unit's group (its union is the information stub), the other words mark the
// stub's field that follows them.
#include <cstring>
#include <string>

#include "fe_options.h"
#include "host.h"
#include "il.h"
#include "lexical.h"
#include "misra_info.h"
#include "pragma.h"
#include "pragma_target.h"
#include "symbol_tbl.h"
#include "token_cache.h"
#include "types.h"

namespace {

// The string literal at the current token (consumed), or null.
const char *misra_info_read_string() {
  if (curr_token != tok_string_literal || curr_token_constant.kind != ck_string)
    return nullptr;
  const char *value = curr_token_constant.variant.string.value;
  size_t length = value == nullptr ? 0 : strnlen(value, curr_token_constant.variant.string.length);
  std::string text(value == nullptr ? "" : value, length);
  get_token();
  return copy_for_run(text.c_str());
}

void misra_info_field_words(a_field_ptr field) {
  if (pragma_token_is("type")) {
    get_token();
    field->misra_flags |= MIF_TYPE;
    if (const char *text = misra_info_read_string())
      field->misra_texts[0] = text;
  } else if (pragma_token_is("tag")) {
    get_token();
    field->misra_flags |= MIF_TAG;
    if (const char *text = misra_info_read_string())
      field->misra_texts[1] = text;
  } else if (pragma_token_is("external")) {
    get_token();
    field->misra_flags |= MIF_EXTERNAL;
    if (curr_token == tok_plus) {
      field->misra_flags |= MIF_PLUS;
      get_token();
    }
    if (pragma_token_is("def")) {
      field->misra_flags |= MIF_DEF;
      get_token();
    }
    if (const char *text = misra_info_read_string())
      field->misra_texts[0] = text;
  } else if (pragma_token_is("internal")) {
    get_token();
    field->misra_flags |= MIF_INTERNAL;
    if (const char *text = misra_info_read_string())
      field->misra_texts[0] = text;
  }
}

// "file": a group starts; "$dummy" is the current unit's old part, whose group has no name.
void misra_info_file_word(a_pending_pragma *pragma, a_symbol_ptr symbol, a_type_ptr stub) {
  get_token();
  const char *path = misra_info_read_string();
  if (path == nullptr)
    return;
  a_boolean own_part = symbol != nullptr && symbol->header != nullptr &&
                       std::strncmp(symbol->header->name, "$d", 2) == 0;
  new_misra_info_group(own_part ? nullptr : path, &pragma->directive_position);
  if (stub != nullptr && stub->kind == tk_union && stub->source_corresp.name == nullptr)
    mark_misra_info_stub(stub);
}

void misra_info_scan(a_pending_pragma *pragma, a_symbol_ptr symbol, a_type_ptr stub) {
  begin_pragma_token_scan(&pragma->tokens, 0);
  if (pragma_token_is("file"))
    misra_info_file_word(pragma, symbol, stub);
  else if (symbol != nullptr && symbol->kind == sk_field && symbol->kind_data.field != nullptr)
    misra_info_field_words(symbol->kind_data.field);
  // Unknown words end the scan without a message.
  end_pragma_token_scan(true);
}

void handle_misra_info_pragma(a_pending_pragma *pragma, a_symbol_ptr symbol, a_statement_ptr) {
  misra_info_scan(pragma, symbol, nullptr);
}

} // namespace

void register_misra_info_pragma_kind() {
  if (misra2012_info_file != nullptr)
    add_pragma_kind_description(pk_misra2012_info, pbk_next_construct, handle_misra_info_pragma,
                                pkf_applies_to_declarations, pkf2_omit_from_c_output, es_warning);
}

void process_misra_info_declaration_pragmas(a_type_ptr declared_type) {
  a_pending_pragma *list = take_curr_construct_pragmas();
  a_pending_pragma *others = nullptr;
  a_pending_pragma **others_end = &others;
  while (list != nullptr) {
    a_pending_pragma *p = list;
    list = list->next;
    p->next = nullptr;
    if (p->description != nullptr && p->description->kind == pk_misra2012_info) {
      misra_info_scan(p, nullptr, declared_type != nullptr ? f_skip_typerefs(declared_type) : nullptr);
      free_pragma(p);
    } else {
      *others_end = p;
      others_end = &p->next;
    }
  }
  append_curr_construct_pragmas(others);
}
