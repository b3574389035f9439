// The work between translation units when a compilation compiled further units for exported
// template definitions. An exported definition is replayed in the primary unit from its
// tokens, so the primary unit's IL holds every definition it needs; what it takes from a
// further unit are the static routines and variables that the definitions name: those are
// declared in the primary unit under their externalized names ("__STF__", "__STV__"), which the
// exporting compilation gives their definitions, and the definitions' tokens name them so.
#include "trans_copy.h"

#include <cstring>
#include <string>

#include "decl_entities.h"
#include "decl_parse.h"
#include "decls.h"
#include "error.h"
#include "fe_options.h"
#include "il.h"
#include "il_alloc.h"
#include "lexical.h"
#include "lower_cpp.h"
#include "scope_stk.h"
#include "stubs.h"
#include "symbol_tbl.h"
#include "templates.h"
#include "trans_unit.h"

namespace {

// The names the exported definitions of each further unit spell, kept when the unit was
// compiled (at the wrap-up the template state is the primary unit's).
std::unordered_map<const a_trans_unit *, std::set<std::string>> names_of_further_units;

const char *source_name(const a_source_correspondence &corresp) {
  return corresp.source_name != nullptr ? corresp.source_name : corresp.name;
}

std::set<std::string> names_used_here() {
  auto found = names_of_further_units.find(curr_trans_unit);
  return found != names_of_further_units.end() ? found->second
                                               : names_used_by_exported_definitions();
}

// The depth of the current unit's file scope in the scope stack.
int file_scope_depth() {
  for (int depth = scope_stk_top; depth >= 0; --depth)
    if (scope_entry(depth)->kind == ssk_file)
      return depth;
  internal_error("declare_other_unit_statics: no file scope");
}

a_locator locator_for(const std::string &name, const a_source_position &position) {
  a_locator locator = empty_locator;
  lookup_symbol_header(name.c_str(), name.size(), &locator);
  locator.position = position;
  return locator;
}

void give_final_name(a_source_correspondence &corresp, const void *entity,
                     const std::string &name) {
  corresp.source_name = corresp.name;
  corresp.name = copy_string_to_region(curr_trans_unit->file_scope_region, name.c_str());
  corresp.name_linkage = nlk_cpp;
  keep_name_as_final(entity);
}

void declare_routine(a_routine_ptr other, const std::string &alias, const std::string &name) {
  a_locator locator = locator_for(alias, other->source_corresp.decl_position);
  a_decl_parse_state state = decl_parse_state_template;
  a_decl_parse_record info;
  init_decl_parse_record(&info);
  info.caller_flags |= DPR_CALLER_COMPILER_MADE;
  a_byte linkage = 0;
  a_type_ptr prior = nullptr;
  a_symbol *enclosing = nullptr;
  decl_routine(&locator, sc_extern, type_in_primary_unit(other->type), &info, 0, SRK_DECLARATION,
               nullptr, nullptr, &state, &linkage, &prior, &enclosing);
  free_symbol_list(info.param_symbols);
  if (state.symbol == nullptr || state.symbol->kind != sk_routine ||
      state.symbol->kind_data.routine == nullptr)
    internal_error("declare_other_unit_statics: routine not declared");
  a_routine_ptr routine = state.symbol->kind_data.routine;
  give_final_name(routine->source_corresp, routine, name);
}

void declare_variable(a_variable_ptr other, const std::string &alias, const std::string &name) {
  a_locator locator = locator_for(alias, other->source_corresp.decl_position);
  a_decl_parse_state state = decl_parse_state_template;
  state.storage_class = state.effective_storage_class = sc_extern;
  state.specifier_type = state.declared_type = type_in_primary_unit(other->type);
  // The declaration has no initializer, whatever token the parser stands at.
  a_token_kind saved_token = curr_token;
  curr_token = tok_semicolon;
  decl_variable(&state, &locator);
  curr_token = saved_token;
  if (state.symbol == nullptr || state.symbol->kind != sk_variable ||
      state.symbol->kind_data.variable == nullptr)
    internal_error("declare_other_unit_statics: variable not declared");
  a_variable_ptr variable = state.symbol->kind_data.variable;
  give_final_name(variable->source_corresp, variable, name);
}

} // namespace

void trans_copy_one_time_init() {
  names_of_further_units.clear();
}

a_boolean named_by_exported_definitions(const a_source_correspondence *corresp) {
  if (language_mode != lm_cplusplus || !export_option || corresp->is_local ||
      corresp->is_class_member || source_name(*corresp) == nullptr)
    return false;
  return names_used_here().count(source_name(*corresp)) != 0;
}

int externalize_statics_mode() {
  return language_mode == lm_cplusplus && export_option && curr_trans_unit == primary_trans_unit &&
         !exported_template_definitions().empty();
}

int is_static_routine_to_externalize(a_routine_ptr routine) {
  return externalize_statics_mode() && routine->storage_class == sc_static &&
         routine->special_kind == 0 && named_by_exported_definitions(&routine->source_corresp);
}

int is_static_variable_to_externalize(a_variable_ptr variable) {
  return externalize_statics_mode() && variable->storage_class == sc_static &&
         named_by_exported_definitions(&variable->source_corresp);
}

std::unordered_map<a_symbol_header *, a_symbol_header *>
declare_other_unit_statics(a_trans_unit *unit, const std::set<std::string> &names,
                           const std::set<std::string> &kept) {
  std::unordered_map<a_symbol_header *, a_symbol_header *> aliases;
  if (unit != nullptr)
    names_of_further_units[unit] = names;
  const char *unit_id = unit != nullptr ? export_record_unit_id(unit->descriptor) : nullptr;
  if (unit == nullptr || unit->file_scope == nullptr || unit_id == nullptr || *unit_id == '\0' ||
      !cpp_lowering_needed())
    return aliases;
  auto alias_of = [&](const char *name, const std::string &alias) {
    a_symbol_header *from = find_symbol_header(name, std::strlen(name), nullptr);
    aliases[from] = find_symbol_header(alias.c_str(), alias.size(), nullptr);
  };
  int saved_depth = decl_scope_index;
  decl_scope_index = file_scope_depth();
  for (a_routine_ptr r = unit->file_scope->routines; r != nullptr; r = r->next) {
    const char *name = source_name(r->source_corresp);
    if (r->storage_class != sc_static || r->special_kind != 0 || name == nullptr ||
        !names.count(name) || kept.count(name) || !type_has_primary_counterpart(r->type))
      continue;
    std::string encoded = finish_mangled_name(mangled_routine_name(r));
    std::string alias = externalized_mangled_name(name, false, unit_id);
    declare_routine(
        r, alias, finish_mangled_name(externalized_mangled_name(encoded.c_str(), false, unit_id)));
    alias_of(name, alias);
  }
  for (a_variable_ptr v = unit->file_scope->variables; v != nullptr; v = v->next) {
    const char *name = source_name(v->source_corresp);
    if (v->storage_class != sc_static || name == nullptr || !names.count(name) ||
        kept.count(name) || !type_has_primary_counterpart(v->type))
      continue;
    std::string alias = externalized_mangled_name(name, true, unit_id);
    std::string encoded = mangled_variable_name(v);
    declare_variable(
        v, alias, finish_mangled_name(externalized_mangled_name(encoded.c_str(), true, unit_id)));
    alias_of(name, alias);
  }
  decl_scope_index = saved_depth;
  return aliases;
}
