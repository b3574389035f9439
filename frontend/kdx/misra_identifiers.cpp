// MISRA C:2012 identifier checks of declared names. The table holds every name entered so
// far by its significant characters, name-space class and scope number; scope numbers are
// never reused, so entries of closed scopes never match later declarations.
#include "misra_identifiers.h"

#include <map>
#include <string>
#include <tuple>

#include "fe_options.h"
#include "lexical.h"
#include "macro.h"
#include "misra.h"
#include "scope_stk.h"

namespace {

struct a_misra_identifier_key {
  std::string text;
  a_name_space_class name_class;
  long scope_number;
  bool operator<(const a_misra_identifier_key &o) const {
    return std::tie(text, name_class, scope_number) <
           std::tie(o.text, o.name_class, o.scope_number);
  }
};

// The value: the declaration has external linkage.
std::map<a_misra_identifier_key, bool> misra_identifiers;

std::string significant_text(const a_symbol *symbol) {
  std::string text(symbol->header->name, symbol->header->length);
  size_t limit = c99 ? 63 : 31;
  if (text.size() > limit)
    text.resize(limit);
  return text;
}

const a_source_position *report_position(const a_symbol *symbol) {
  return symbol->decl_position.seq != 0 ? &symbol->decl_position : &curr_token_pos;
}

// Rule 5.2: another name with the same significant characters in the same scope, unless
// both have external linkage (the same entity declared again).
void record_misra_identifier(a_symbol *symbol, a_storage_class code, a_boolean at_file_scope) {
  a_boolean external = code == sc_extern || (code == sc_unspecified && at_file_scope);
  a_misra_identifier_key key{significant_text(symbol), name_space_class_of(symbol),
                             symbol->scope_number};
  auto found = misra_identifiers.find(key);
  if (found == misra_identifiers.end()) {
    misra_identifiers.emplace(key, external);
    return;
  }
  if (external && found->second)
    return;
  report_misra2012_rule_at_pos(5, 2, report_position(symbol));
  found->second = false;
}

} // namespace

void reset_misra_identifier_table(void) { misra_identifiers.clear(); }

void check_misra_scope_identifier(a_symbol *symbol, int depth, a_storage_class code,
                                  a_boolean record, a_boolean hide, a_boolean macro) {
  if (!misra2012_checking || symbol == nullptr || symbol->header == nullptr ||
      symbol->header->length == 0)
    return;
  if (record)
    record_misra_identifier(symbol, code, depth == 0);
  a_name_space_class name_class = name_space_class_of(symbol);
  if (hide && depth > 0 && name_class != nsc_label && name_class != nsc_member) {
    std::string text = significant_text(symbol);
    for (int i = depth - 1; i >= 0; --i) {
      auto found = misra_identifiers.find({text, name_class, scope_entry(i)->number});
      if (found == misra_identifiers.end())
        continue;
      if (!(found->second && code == sc_extern))
        report_misra2012_rule_at_pos(5, 3, report_position(symbol));
      break;
    }
  }
  if (macro && is_misra_macro_name(symbol->header->name))
    report_misra2012_rule_at_pos(5, 5, report_position(symbol));
}
