// The work between translation units when a compilation compiled further units for exported
// template definitions. An exported definition is replayed in the primary unit from its
// tokens, so the primary unit's IL holds every definition it needs; what it takes from a
// further unit are the static routines and variables that the definitions name: those are
// declared in the primary unit under their externalized names ("__STF__", "__STV__"), which the
// exporting compilation gives their definitions, and the definitions' tokens name them so.
#include "trans_copy.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "corresp.h"
#include "cpp_decls.h"
#include "decl_entities.h"
#include "decl_parse.h"
#include "decls.h"
#include "error.h"
#include "fe_options.h"
#include "host.h"
#include "il.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "lexical.h"
#include "lower_cpp.h"
#include "mem.h"
#include "scope_stk.h"
#include "stubs.h"
#include "symbol_tbl.h"
#include "templates.h"
#include "trans_unit.h"
#include "types.h"
#include "walk_entry.h"

namespace {

// The names the exported definitions of each further unit spell, kept when the unit was
// compiled (at the wrap-up the template state is the primary unit's).
std::unordered_map<const a_trans_unit *, std::set<std::string>> names_of_further_units;
// The further units' entities declared in the primary unit already.
std::unordered_set<const void *> entities_declared_in_primary;

const char *source_name(const a_source_correspondence &corresp) {
  return corresp.source_name != nullptr ? corresp.source_name : corresp.name;
}

// The named namespaces around an entity of namespace scope, outermost first; *unnamed tells
// whether one of the namespaces around it is unnamed.
std::vector<std::string> enclosing_namespaces(const a_source_correspondence &corresp,
                                              a_boolean *unnamed) {
  std::vector<std::string> names;
  *unnamed = false;
  const void *parent = corresp.parent;
  for (a_boolean in_class = corresp.is_class_member; parent != nullptr && !in_class;) {
    const a_namespace *ns = static_cast<const a_namespace *>(parent);
    if (ns->is_unnamed)
      *unnamed = true;
    else if (ns->source_corresp.name != nullptr)
      names.insert(names.begin(), ns->source_corresp.name);
    parent = ns->source_corresp.parent;
    in_class = ns->source_corresp.is_class_member;
  }
  return names;
}

// The qualified names a definition may spell for an entity of these namespaces: "b::x" and
// "a::b::x" for x of a::b.
std::vector<std::string> qualified_spellings(const std::vector<std::string> &namespaces,
                                             const char *name) {
  std::vector<std::string> spellings;
  std::string qualified = std::string("::") + name;
  for (auto ns = namespaces.rbegin(); ns != namespaces.rend(); ++ns) {
    qualified = *ns + qualified;
    spellings.push_back(qualified);
    qualified = "::" + qualified;
  }
  return spellings;
}

// The name a definition spells from the global scope for an entity of these namespaces, without
// the leading "::": "a::b::x" for x of a::b, "x" for x of the file scope.
std::string full_spelling(const std::vector<std::string> &namespaces, const char *name) {
  std::string spelled;
  for (const std::string &ns : namespaces)
    spelled += ns + "::";
  return spelled + name;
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

a_symbol *declare_routine(a_routine_ptr other, const std::string &alias, const std::string &name) {
  a_locator locator = locator_for(alias, other->source_corresp.decl_position);
  if (other->special_kind == 4)
    make_operator_locator(other->operator_kind, &locator, &other->source_corresp.decl_position);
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
  return state.symbol;
}

// The overload set of the symbol's scope that holds it, or null.
a_symbol *overload_set_holding(a_symbol *symbol) {
  for (a_symbol *s = symbol->header != nullptr ? symbol->header->symbols : nullptr; s != nullptr; s = s->next)
    if (s->kind == sk_overloaded_function)
      for (a_symbol *f = s->kind_data.overload_first; f != nullptr; f = f->next)
        if (f == symbol)
          return s;
  return nullptr;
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
  entities_declared_in_primary.clear();
}

a_boolean named_by_exported_definitions(const a_source_correspondence *corresp) {
  if (language_mode != lm_cplusplus || !export_option || corresp->is_local ||
      corresp->is_class_member || source_name(*corresp) == nullptr)
    return false;
  std::set<std::string> names = names_used_here();
  if (names.count(source_name(*corresp)) != 0)
    return true;
  a_boolean unnamed = false;
  std::vector<std::string> namespaces = enclosing_namespaces(*corresp, &unnamed);
  for (const std::string &spelling : qualified_spellings(namespaces, source_name(*corresp)))
    if (names.count(spelling) != 0)
      return true;
  return names.count("::" + full_spelling(namespaces, source_name(*corresp))) != 0;
}

a_boolean reached_by_exported_operators(a_routine_ptr routine) {
  if (language_mode != lm_cplusplus || !export_option || routine->special_kind != 4 ||
      routine->source_corresp.is_local || routine->source_corresp.is_class_member)
    return false;
  return names_of_further_units.count(curr_trans_unit) != 0 || !exported_template_definitions().empty();
}

a_boolean has_internal_linkage_in_unit(const a_source_correspondence *corresp, int storage_class) {
  if (storage_class == sc_static)
    return true;
  a_boolean unnamed = false;
  enclosing_namespaces(*corresp, &unnamed);
  return unnamed && storage_class != sc_extern;
}

int externalize_statics_mode() {
  return language_mode == lm_cplusplus && export_option && curr_trans_unit == primary_trans_unit &&
         !exported_template_definitions().empty();
}

// A static operator function is reached by the definitions' operators, not by its name.
int is_static_routine_to_externalize(a_routine_ptr routine) {
  if (!externalize_statics_mode() || !has_internal_linkage_in_unit(&routine->source_corresp, routine->storage_class))
    return false;
  if (routine->special_kind == 4)
    return reached_by_exported_operators(routine);
  return routine->special_kind == 0 && named_by_exported_definitions(&routine->source_corresp);
}

int is_static_variable_to_externalize(a_variable_ptr variable) {
  return externalize_statics_mode() &&
         has_internal_linkage_in_unit(&variable->source_corresp, variable->storage_class) &&
         named_by_exported_definitions(&variable->source_corresp);
}

namespace {

// Declares the entities of one scope of the further unit and of its namespaces.
class an_other_unit_declarer {
public:
  an_other_unit_declarer(const std::set<std::string> &names, const std::set<std::string> &kept,
                         const char *unit_id)
      : names(names), kept(kept), unit_id(unit_id) {}

  void declare_scope(an_il_scope_ptr scope) {
    for (a_routine_ptr r = scope->routines; r != nullptr; r = r->next) {
      // Of the special routines, operator functions are declared (below).
      if (r->special_kind != 0 && r->special_kind != 4)
        continue;
      // A static inline routine is read again in the primary unit.
      if (has_internal_linkage_in_unit(&r->source_corresp, r->storage_class) && !r->is_inline)
        declare(r, r->source_corresp, r->type, false, false);
      else if (!r->is_inline && !r->template_instance && !r->compiler_generated &&
               r->source_corresp.decl_position.seq != 0 && !has_primary_counterpart(r, iek_routine))
        declare(r, r->source_corresp, r->type, false, true);
    }
    for (a_variable_ptr v = scope->variables; v != nullptr; v = v->next) {
      if (has_internal_linkage_in_unit(&v->source_corresp, v->storage_class))
        declare(v, v->source_corresp, v->type, true, false);
      else if (!v->template_instance && v->source_corresp.decl_position.seq != 0 &&
               !has_primary_counterpart(v, iek_variable))
        declare(v, v->source_corresp, v->type, true, true);
    }
    for (a_namespace_ptr ns = scope->namespaces; ns != nullptr; ns = ns->next)
      if (!ns->is_alias && ns->variant.scope != nullptr)
        declare_scope(ns->variant.scope);
  }

  an_other_unit_aliases aliases;

private:
  // Whether the primary unit declares the entity too (its own name reaches it there).
  static a_boolean has_primary_counterpart(void *entity, an_il_entry_kind kind) {
    a_trans_unit_corresp *record = trans_unit_corresp_of(entity, kind);
    return record != nullptr && corresp_primary_entry(record) != nullptr;
  }

  // A static entity is reached under its externalized name; one of external linkage that
  // only the other source declares, under its own.
  void declare(void *entity, const a_source_correspondence &corresp, a_type_ptr type,
               a_boolean is_variable, a_boolean external) {
    const char *name = source_name(corresp);
    if (name == nullptr || corresp.is_local || corresp.is_class_member || !type_has_primary_counterpart(type) ||
        entities_declared_in_primary.count(entity) != 0)
      return;
    a_boolean unnamed = false;
    std::vector<std::string> namespaces = enclosing_namespaces(corresp, &unnamed);
    a_boolean plain = names.count(name) != 0 && kept.count(name) == 0;
    std::vector<std::string> qualified;
    for (const std::string &spelling : qualified_spellings(namespaces, name))
      if (names.count(spelling) != 0)
        qualified.push_back(spelling);
    std::string global = full_spelling(namespaces, name);
    a_boolean from_global_scope = names.count("::" + global) != 0;
    if (!is_variable && !unnamed && is_operator_name(name)) {
      declare_operator(static_cast<a_routine_ptr>(entity), corresp, external);
      return;
    }
    if (!plain && qualified.empty() && !from_global_scope)
      return;
    // The alias tells the namespaces apart, so that statics of one name in two namespaces
    // stay two entities.
    std::string stem = name;
    for (const std::string &ns : namespaces)
      stem += "__" + ns;
    if (unnamed)
      stem += "__N";
    std::string alias = externalized_mangled_name(stem.c_str(), is_variable, unit_id);
    // The exporting compilation encodes an unnamed namespace with its own identifier.
    const char *own_id = swap_unique_translation_unit_id(unit_id);
    std::string encoded =
        is_variable ? mangled_variable_name(static_cast<a_variable_ptr>(entity))
                    : finish_mangled_name(mangled_routine_name(static_cast<a_routine_ptr>(entity)));
    swap_unique_translation_unit_id(own_id);
    std::string final_name =
        external ? encoded
                 : finish_mangled_name(externalized_mangled_name(encoded.c_str(), is_variable, unit_id));
    // A routine that overloads routines this unit declares at the file scope joins them under
    // its own name: the definitions' calls choose among them all. (A static of the signature
    // of one of them stays apart under its alias.)
    if (!is_variable && namespaces.empty() && !unnamed &&
        overloads_file_scope_routine(name, static_cast<a_routine_ptr>(entity)->type)) {
      join_overloads(declare_routine(static_cast<a_routine_ptr>(entity), name, final_name));
      entities_declared_in_primary.insert(entity);
      return;
    }
    if (is_variable)
      declare_variable(static_cast<a_variable_ptr>(entity), alias, final_name);
    else
      declare_routine(static_cast<a_routine_ptr>(entity), alias, final_name);
    entities_declared_in_primary.insert(entity);
    a_symbol_header *to = find_symbol_header(alias.c_str(), alias.size(), nullptr);
    // An unqualified name reaches the first static of that name, the file scope's before a
    // namespace's.
    if (plain)
      aliases.plain.emplace(find_symbol_header(name, std::strlen(name), nullptr), to);
    for (const std::string &spelling : qualified)
      aliases.qualified.emplace(spelling, to);
    if (from_global_scope)
      aliases.global.emplace(global, to);
  }

  // An operator function is named by the operators of an expression: it is declared here
  // under its own name, in the namespace that holds it (where its operands' namespaces lead
  // the definitions' operators to it); a static one has the name its externalized
  // definition has.
  void declare_operator(a_routine_ptr routine, const a_source_correspondence &corresp, a_boolean external) {
    a_namespace_ptr ns = static_cast<a_namespace_ptr>(corresp.parent);
    a_namespace_ptr mine = nullptr;
    if (ns != nullptr) {
      a_trans_unit_corresp *record = trans_unit_corresp_of(ns, iek_namespace);
      mine = record != nullptr ? static_cast<a_namespace_ptr>(corresp_primary_entry(record)) : nullptr;
      if (mine == nullptr)
        return;
    }
    const char *own_id = swap_unique_translation_unit_id(unit_id);
    std::string encoded = finish_mangled_name(mangled_routine_name(routine));
    swap_unique_translation_unit_id(own_id);
    std::string final_name =
        external ? encoded : finish_mangled_name(externalized_mangled_name(encoded.c_str(), false, unit_id));
    int reopened = mine != nullptr ? reactivate_namespace_scopes(mine, true) : 0;
    int saved_depth = decl_scope_index;
    if (reopened != 0)
      decl_scope_index = scope_stk_top;
    join_overloads(declare_routine(routine, source_name(corresp), final_name));
    decl_scope_index = saved_depth;
    pop_reactivated_class_scopes(reopened);
    entities_declared_in_primary.insert(routine);
  }

  // A routine declared beside the primary unit's of its name is kept with its overload set,
  // an operator function even alone: it is seen only where the further unit's definitions are
  // read. (It is the other unit's: this unit's checks of unreferenced routines leave it alone.)
  void join_overloads(a_symbol *symbol) {
    symbol->kind_data.routine->source_corresp.referenced = 1;
    a_symbol *set = overload_set_holding(symbol);
    if (set != nullptr)
      aliases.overloads.emplace_back(set, symbol);
    else if (is_operator_name(source_name(symbol->kind_data.routine->source_corresp)))
      alone.push_back(symbol);
  }

public:
  // The operator functions declared alone, with the overload set each is in once all are
  // declared (null when it is still alone).
  void list_lone_operators() {
    for (a_symbol *symbol : alone)
      aliases.overloads.emplace_back(overload_set_holding(symbol), symbol);
    alone.clear();
  }

private:
  std::vector<a_symbol *> alone;

  static a_boolean is_operator_name(const char *name) {
    return std::strncmp(name, "operator", 8) == 0 && name[8] != '\0' &&
           !(std::isalnum(static_cast<unsigned char>(name[8])) || name[8] == '_');
  }

  // Whether this unit declares routines of the name at the file scope that the other unit
  // declares too (a header both include), none of them with the parameters of a routine of
  // this type. Where the unit has routines of its own of the name, the other unit's are
  // reached apart.
  static a_boolean overloads_file_scope_routine(const char *name, a_type_ptr type) {
    a_symbol_header *header = find_symbol_header(name, std::strlen(name), nullptr);
    a_boolean overloads = false;
    for (a_symbol *s = header != nullptr ? header->symbols : nullptr; s != nullptr; s = s->next) {
      a_boolean in_routine = false;
      if ((s->kind != sk_routine && s->kind != sk_overloaded_function && s->kind != sk_function_template) ||
          scope_index_of_symbol(s, &in_routine) != file_scope_depth() || in_routine)
        continue;
      overloads = true;
      a_symbol *first = s->kind == sk_overloaded_function ? s->kind_data.overload_first : s;
      for (a_symbol *f = first; f != nullptr; f = s->kind == sk_overloaded_function ? f->next : nullptr)
        if (f->kind != sk_routine || f->kind_data.routine == nullptr ||
            trans_unit_corresp_of(f->kind_data.routine, iek_routine) == nullptr ||
            param_lists_are_compatible(f->kind_data.routine->type, type_in_primary_unit(type), 260))
          return false;
    }
    return overloads;
  }

  const std::set<std::string> &names;
  const std::set<std::string> &kept;
  const char *unit_id;
};

} // namespace

an_other_unit_aliases declare_other_unit_statics(a_trans_unit *unit,
                                                 const std::set<std::string> &names,
                                                 const std::set<std::string> &kept) {
  if (unit != nullptr)
    names_of_further_units[unit] = names;
  const char *unit_id = unit != nullptr ? export_record_unit_id(unit->descriptor) : nullptr;
  if (unit == nullptr || unit->file_scope == nullptr || unit_id == nullptr || *unit_id == '\0' ||
      !cpp_lowering_needed())
    return an_other_unit_aliases();
  int saved_depth = decl_scope_index;
  decl_scope_index = file_scope_depth();
  an_other_unit_declarer declarer(names, kept, unit_id);
  declarer.declare_scope(unit->file_scope);
  declarer.list_lone_operators();
  decl_scope_index = saved_depth;
  return declarer.aliases;
}

namespace {

an_il_scope_ptr member_scope_of_class(a_type_ptr type) {
  if (type == nullptr || type->kind < tk_class || type->kind > tk_union)
    return nullptr;
  a_class_type_supplement_ptr extra = type->variant.class_struct_union.extra_info;
  return extra != nullptr ? extra->member_scope : nullptr;
}

a_boolean same_name(const a_source_correspondence &a, const a_source_correspondence &b) {
  const char *x = source_name(a), *y = source_name(b);
  return x != nullptr && y != nullptr && std::strcmp(x, y) == 0;
}

// The static data members of a class, listed in the scope of a namespace of its unit.
void collect_static_members(an_il_scope_ptr scope, a_type_ptr type, std::vector<a_variable_ptr> &found) {
  for (a_variable_ptr v = scope->variables; v != nullptr; v = v->next)
    if (v->source_corresp.is_class_member && v->source_corresp.parent == type)
      found.push_back(v);
  for (a_namespace_ptr ns = scope->namespaces; ns != nullptr; ns = ns->next)
    if (!ns->is_alias && ns->variant.scope != nullptr)
      collect_static_members(ns->variant.scope, type, found);
}

void name_members_as(a_type_ptr mine, an_il_scope_ptr my_file_scope, a_type_ptr other,
                     an_il_scope_ptr other_file_scope, const char *unit_id) {
  std::vector<a_variable_ptr> my_members, other_members;
  collect_static_members(my_file_scope, mine, my_members);
  collect_static_members(other_file_scope, other, other_members);
  for (a_variable_ptr v : my_members)
    for (a_variable_ptr o : other_members)
      if (same_name(v->source_corresp, o->source_corresp) && entities_declared_in_primary.count(o) == 0) {
        const char *own_id = swap_unique_translation_unit_id(unit_id);
        std::string encoded = mangled_variable_name(o);
        swap_unique_translation_unit_id(own_id);
        give_final_name(v->source_corresp, v, encoded);
        entities_declared_in_primary.insert(o);
        break;
      }
  an_il_scope_ptr inner = member_scope_of_class(mine), other_inner = member_scope_of_class(other);
  if (inner == nullptr || other_inner == nullptr)
    return;
  for (a_type_ptr t = inner->types; t != nullptr; t = t->next)
    for (a_type_ptr o = other_inner->types; o != nullptr; o = o->next)
      if (same_name(t->source_corresp, o->source_corresp) && t->kind == o->kind &&
          member_scope_of_class(t) != nullptr) {
        name_members_as(t, my_file_scope, o, other_file_scope, unit_id);
        break;
      }
}

} // namespace

void name_static_members_as_other_unit(a_trans_unit *unit, a_type_ptr mine, a_type_ptr other) {
  const char *unit_id = unit != nullptr ? export_record_unit_id(unit->descriptor) : nullptr;
  if (unit_id == nullptr || *unit_id == '\0' || unit->file_scope == nullptr ||
      member_scope_of_class(mine) == nullptr || member_scope_of_class(other) == nullptr ||
      !cpp_lowering_needed())
    return;
  a_boolean unnamed = false;
  enclosing_namespaces(other->source_corresp, &unnamed);
  if (unnamed)
    name_members_as(mine, primary_trans_unit->file_scope, other, unit->file_scope, unit_id);
}

// ---------------------------------------------------------------------------
// The primary unit's IL at the end of the wrap-up: the further units' memory is freed before
// the converter reads it, so no pointer of it may lead there.

namespace {

struct a_memory_range {
  const char *start;
  const char *end;
};

// The blocks of the further units' regions, sorted by address.
std::vector<a_memory_range> further_unit_memory;

a_boolean in_further_unit_memory(const void *address) {
  const char *p = static_cast<const char *>(address);
  auto after = std::upper_bound(further_unit_memory.begin(), further_unit_memory.end(), p,
                                [](const char *q, const a_memory_range &r) { return q < r.start; });
  return after != further_unit_memory.begin() && p < std::prev(after)->end;
}

[[noreturn]] void remaining_secondary_pointer() {
  assertion_failed("trans_copy", __LINE__, "rewrite_secondary_termination_test",
                   "rewrite_secondary_termination_test: remaining secondary IL pointer");
}

// Every link and text the walk meets.
void *check_secondary_pointer(void *entry, an_il_entry_kind) {
  if (entry != nullptr && in_further_unit_memory(entry))
    remaining_secondary_pointer();
  return entry;
}

// The pre-walk test: file-scope entries are walked from the file scope only, every entry once.
int rewrite_secondary_termination_test(void *entry, an_il_entry_kind) {
  if (in_further_unit_memory(entry))
    remaining_secondary_pointer();
  a_byte &flags = il_entry_prefix_flags(entry);
  if (!walking_file_scope && (flags & IEP_FILE_SCOPE))
    return 1;
  a_byte bit = visit_parity ? IEP_WALK_PARITY : 0;
  if ((flags & IEP_WALK_PARITY) == bit)
    return 1;
  flags = static_cast<a_byte>((flags & ~IEP_WALK_PARITY) | bit);
  return 0;
}

a_boolean is_live_region(a_region_number region) {
  return memory_region_table[region] != nullptr && region_il_scope_table[region] != nullptr;
}

} // namespace

a_boolean is_further_unit_region(a_region_number region) {
  if (region <= 1 || region > highest_used_region_number || region_il_scope_table[region] == nullptr)
    return false;
  an_il_scope_ptr scope = region_il_scope_table[region];
  return scope->kind == sck_file ||
         (scope->kind == sck_function && scope->assoc.routine != nullptr &&
          (il_entry_prefix_flags(scope->assoc.routine) & IEP_SECONDARY_UNIT) != 0);
}

void check_no_secondary_il_pointers(void) {
  further_unit_memory.clear();
  for (a_region_number region = 2; region <= highest_used_region_number; ++region)
    if (is_live_region(region) && is_further_unit_region(region))
      for (a_memory_block *b = memory_region_table[region]; b != nullptr; b = b->next)
        further_unit_memory.push_back(a_memory_range{b->start, b->end});
  if (further_unit_memory.empty())
    return;
  std::sort(further_unit_memory.begin(), further_unit_memory.end(),
            [](const a_memory_range &a, const a_memory_range &b) { return a.start < b.start; });
  walk_file_scope_il(nullptr, nullptr, check_secondary_pointer, check_secondary_pointer,
                     rewrite_secondary_termination_test);
  for (a_region_number region = 2; region <= highest_used_region_number; ++region)
    if (is_live_region(region) && !is_further_unit_region(region) &&
        region_il_scope_table[region]->kind != sck_file)
      walk_routine_scope_il(region, nullptr, nullptr, check_secondary_pointer,
                            check_secondary_pointer, rewrite_secondary_termination_test);
  further_unit_memory.clear();
}

// ---------------------------------------------------------------------------
// The order of the primary unit's file-scope types: every type after the types whose
// declaration, or completeness, it needs.

namespace {

enum { tom_ordered = 1, tom_ordered_complete = 2 };

struct a_type_ordering {
  // The types of the list with their marks; a type of no other list is ordered.
  std::unordered_map<a_type_ptr, int> marks;
  // The new order; a type placed again leaves a null behind.
  std::vector<a_type_ptr> placed;
  std::unordered_map<a_type_ptr, size_t> place_of;
};

a_type_ordering *type_ordering;

a_boolean is_class_struct_union(a_type_ptr type) {
  return type->kind == tk_class || type->kind == tk_struct || type->kind == tk_union;
}

a_boolean is_enumeration(a_type_ptr type) {
  return type->kind == tk_integer && type->variant.integer.is_enum;
}

a_type_ptr through_unnamed_typerefs(a_type_ptr type) {
  while (type != nullptr && type->kind == tk_typeref && type->source_corresp.name == nullptr)
    type = type->variant.typeref.type;
  return type;
}

} // namespace

void process_type_for_ordering(a_type_ptr type, a_boolean complete_needed,
                               a_type_ptr *last_ordered) {
  if (type == nullptr)
    return;
  auto found = type_ordering->marks.find(type);
  a_boolean listed = found != type_ordering->marks.end();
  // A type of no list here (an unlisted array, pointer or routine type) is looked through;
  // the tags of other lists keep their places.
  if (!listed && type->kind != tk_pointer && type->kind != tk_routine && type->kind != tk_array &&
      type->kind != tk_typeref)
    return;
  if (listed) {
    int wanted = complete_needed ? tom_ordered | tom_ordered_complete : tom_ordered;
    if ((found->second & wanted) == wanted)
      return;
    found->second |= wanted;
  }
  // Taken out of its place; its dependencies go in front of it.
  auto placed = type_ordering->place_of.find(type);
  if (placed != type_ordering->place_of.end()) {
    if (type_ordering->placed[placed->second] != type)
      assertion_failed("trans_copy", __LINE__, "process_type_for_ordering",
                       "process_type_for_ordering: type not found");
    type_ordering->placed[placed->second] = nullptr;
  }
  switch (type->kind) {
  case tk_pointer: {
    a_type_ptr target = through_unnamed_typerefs(type->variant.pointer.type);
    if (target == nullptr || is_class_struct_union(target))
      break;
    if (is_enumeration(target)) {
      auto enum_marks = type_ordering->marks.find(target);
      if (enum_marks != type_ordering->marks.end())
        enum_marks->second |= tom_ordered;
      break;
    }
    process_type_for_ordering(target, false, last_ordered);
    break;
  }
  case tk_routine:
    process_type_for_ordering(through_unnamed_typerefs(type->variant.routine.return_type), false,
                              last_ordered);
    if (type->variant.routine.extra_info != nullptr)
      for (a_param_type_ptr p = type->variant.routine.extra_info->param_type_list; p != nullptr;
           p = p->next)
        process_type_for_ordering(through_unnamed_typerefs(p->type), false, last_ordered);
    break;
  case tk_array:
    process_type_for_ordering(through_unnamed_typerefs(type->variant.array.element_type),
                              complete_needed, last_ordered);
    break;
  case tk_typeref:
    process_type_for_ordering(through_unnamed_typerefs(type->variant.typeref.type),
                              complete_needed, last_ordered);
    break;
  case tk_struct:
  case tk_union:
    if (complete_needed)
      for (a_field_ptr f = type->variant.class_struct_union.field_list; f != nullptr; f = f->next)
        process_type_for_ordering(through_unnamed_typerefs(f->type), true, last_ordered);
    break;
  default:
    break;
  }
  if (!listed)
    return;
  type_ordering->place_of[type] = type_ordering->placed.size();
  type_ordering->placed.push_back(type);
  *last_ordered = type;
}

void order_file_scope_types(void) {
  an_il_scope_ptr scope = il_header.file_scope;
  if (scope == nullptr || scope->types == nullptr)
    return;
  a_type_ordering ordering;
  std::vector<a_type_ptr> list;
  for (a_type_ptr t = scope->types; t != nullptr; t = t->next) {
    ordering.marks.emplace(t, 0);
    list.push_back(t);
  }
  type_ordering = &ordering;
  a_type_ptr last = nullptr;
  for (a_type_ptr t : list)
    process_type_for_ordering(t, is_enumeration(t) || is_class_struct_union(t), &last);
  type_ordering = nullptr;
  std::vector<a_type_ptr> order;
  for (a_type_ptr t : ordering.placed)
    if (t != nullptr)
      order.push_back(t);
  if (order.size() != list.size())
    assertion_failed("trans_copy", __LINE__, "order_file_scope_types",
                     "process_type_for_ordering: type not found");
  for (size_t i = 0; i + 1 < order.size(); ++i)
    order[i]->next = order[i + 1];
  order.back()->next = nullptr;
  scope->types = order.front();
  list_tails_of_scope(scope)->types = order.back();
  if (primary_trans_unit != nullptr)
    primary_trans_unit->last_ordered_type = order.back();
}
