// Correspondence checks at the end of a unit compiled for an exported template definition:
// its named namespaces (recursively), classes, enumerations, typedefs, routines, variables
// and templates with external linkage against the primary unit's entities of the same name
// in the corresponding scope. A disagreement is an error at the further unit's
// declaration: 1066 when both declarations come from one file (a header both units
// include), else 1061 with the note 1062; an entity defined in both units is 1075 or 1076;
// member templates of corresponding classes that differ in kind are 1161 (1066 in one file).
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "corresp.h"
#include "error.h"
#include "fe_options.h"
#include "host.h"
#include "il.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "il_to_str.h"
#include "keyword_tokens.h"
#include "srcpos.h"
#include "stubs.h"
#include "symbol_tbl.h"
#include "templates.h"
#include "token_cache.h"
#include "trans_unit.h"
#include "types.h"

// The file that holds a position, as one path whichever unit names it: a unit's relative
// names are taken from the folder it was compiled in.
std::string file_at(const a_source_position &position, const char *folder) {
  unsigned long line = 0;
  a_source_file_ptr file = seq_to_source_file_and_line(position.seq, &line, nullptr, 0);
  if (file == nullptr || file->file_name == nullptr)
    return std::string();
  std::string name = file->file_name;
  if (name[0] != '/')
    name = std::string(folder) + "/" + name;
  char resolved[PATH_MAX];
  return realpath(name.c_str(), resolved) != nullptr ? std::string(resolved) : name;
}

namespace {

const char *entity_name(const a_source_correspondence &c) {
  return c.source_name != nullptr ? c.source_name : c.name;
}

a_boolean same_name(const char *x, const char *y) {
  return x != nullptr && y != nullptr && std::strcmp(x, y) == 0;
}

a_boolean same_name(const a_source_correspondence &a, const a_source_correspondence &b) {
  return same_name(entity_name(a), entity_name(b));
}

// A named entity of a namespace or the file scope that is not static; the unit's own
// compiler-declared routines (the global "operator new" and its kin) have no position.
a_boolean external(const a_source_correspondence &c, a_storage_class storage_class) {
  return c.name != nullptr && c.symbol != nullptr && !c.is_class_member && !c.is_local &&
         !c.is_unnamed_scope_member && storage_class != sc_static && c.decl_position.seq != 0;
}

// What a message names: a symbol and its declaration's position.
struct an_entity {
  a_symbol *symbol;
  a_source_position position;
};

an_entity entity_of(const a_source_correspondence &c) {
  return {c.symbol, c.decl_position};
}

// One report per message and position.
std::set<std::pair<int, a_seq_number>> reported;
// The first pass pairs the entities that agree and reports nothing: after an error, classes
// not yet paired no longer correspond.
a_boolean establishing;
// The earlier further unit whose entities are compared, null for the primary unit: its
// positions name files of the folder the further units are compiled in, and its source is the
// one a same-file message names.
a_trans_unit *other_further_unit = nullptr;


// These messages name a variable of a namespace with its namespaces ("io::limit"), as they
// name routines and classes; the general display gives a variable its own name only.
int (*general_name_printer)(a_symbol *, int, a_diag_text *) = nullptr;

int entity_name_for_report(a_symbol *symbol, int full, a_diag_text *out) {
  if (symbol->kind != sk_variable || (symbol->flags1 & SF1_IS_CLASS_MEMBER) || symbol->parent == nullptr ||
      symbol->kind_data.variable == nullptr || symbol->kind_data.variable->source_corresp.is_local)
    return general_name_printer(symbol, full, out);
  std::string prefix;
  for (a_namespace_ptr n = static_cast<a_namespace_ptr>(symbol->parent); n != nullptr;
       n = static_cast<a_namespace_ptr>(n->source_corresp.parent))
    if (n->source_corresp.name != nullptr && !n->is_unnamed)
      prefix = std::string(n->source_corresp.name) + "::" + prefix;
  append_diag_text(out, prefix.c_str());
  return general_name_printer(symbol, full, out);
}

// Installs that display while a report is made.
struct a_report_name_display {
  a_report_name_display() {
    general_name_printer = diag_symbol_name_printer;
    if (general_name_printer != nullptr && language_mode == lm_cplusplus)
      diag_symbol_name_printer = entity_name_for_report;
  }
  ~a_report_name_display() { diag_symbol_name_printer = general_name_printer; }
};

// same_file: the message for two declarations in one file; other_file: for two files.
void report(an_error_code same_file, an_error_code other_file, const an_entity &entity,
            const an_entity &other) {
  std::string here = file_at(entity.position, current_directory());
  std::string there =
      file_at(other.position, other_further_unit != nullptr ? current_directory() : startup_directory);
  a_boolean one_file = !here.empty() && here == there;
  an_error_code n = one_file ? same_file : other_file;
  if (establishing || !reported.insert({n, entity.position.seq}).second)
    return;
  // The checks go on after their own reports: correspondence stays active.
  unsigned long errors_before = total_error_count();
  a_report_name_display display;
  if (one_file) {
    a_trans_unit *other_unit = other_further_unit != nullptr ? other_further_unit : primary_trans_unit;
    const char *primary_source = other_unit->primary_source_file != nullptr
                                     ? other_unit->primary_source_file->file_name
                                     : primary_source_file_name;
    error_at_pos_with_str_and_sym(n, &entity.position, primary_source, entity.symbol);
  } else {
    start_error_at_pos_with_sym(n, &entity.position, entity.symbol);
    add_diag_note_with_pos(1062, &other.position);
    end_grouped_diag();
  }
  correspondence_error_count += static_cast<int>(total_error_count() - errors_before);
}

void mismatch(const an_entity &entity, const an_entity &other) {
  report(1066, 1061, entity, other);
}

void mismatch(const a_source_correspondence &entity, const a_source_correspondence &other) {
  mismatch(entity_of(entity), entity_of(other));
}

void defined_twice(const a_source_correspondence &entity, const a_source_correspondence &other) {
  report(1075, 1076, entity_of(entity), entity_of(other));
}

// Routines defined in both units are reported at their definitions, which for a member
// function defined outside its class are not where it was declared.
an_entity definition_of(a_routine_ptr routine) {
  an_entity entity = entity_of(routine->source_corresp);
  if (routine->definition_position.seq != 0)
    entity.position = routine->definition_position;
  return entity;
}

void defined_twice(a_routine_ptr routine, a_routine_ptr other) {
  report(1075, 1076, definition_of(routine), definition_of(other));
}

// A static data member or namespace variable defined through a qualified name is reported at
// that definition, not where its class or namespace declares it.
an_entity definition_of(a_variable_ptr variable) {
  an_entity entity = entity_of(variable->source_corresp);
  if (const a_source_position *definition = qualified_variable_definition(variable))
    entity.position = *definition;
  return entity;
}

void defined_twice(a_variable_ptr variable, a_variable_ptr other) {
  report(1075, 1076, definition_of(variable), definition_of(other));
}

a_type_qualifier_set this_qualifiers(a_routine_ptr routine);

// The language linkage a routine's type gives it (C or C++).
const unsigned c_linkage = 3;
unsigned routine_type_linkage(a_routine_ptr routine) {
  a_type_ptr type = f_skip_typerefs(routine->type);
  return type->kind == tk_routine && type->variant.routine.extra_info != nullptr
             ? type->variant.routine.extra_info->linkage
             : 0;
}

// What two declarations of one routine in two units must share beside their types: virtual,
// pure, inline, explicit, static (a member function) and the qualifiers of "this", the
// modifier word (bits 0x8, 0x80 and 0x200 may be missing from a declaration that is no
// definition; 0x20 and 0x400 exclude each other), access and language linkage.
a_boolean routine_flags_agree(a_routine_ptr a, a_routine_ptr b) {
  if (a->is_virtual != b->is_virtual || a->is_pure_virtual != b->is_pure_virtual ||
      a->is_inline != b->is_inline || a->is_explicit != b->is_explicit ||
      (a->storage_class == sc_static) != (b->storage_class == sc_static) ||
      this_qualifiers(a) != this_qualifiers(b))
    return false;
  unsigned long differ = a->decl_modifiers ^ b->decl_modifiers;
  if ((differ & ~0x6abUL) != 0)
    return false;
  for (unsigned long bit : {0x8UL, 0x80UL, 0x200UL})
    if ((differ & bit) != 0) {
      a_routine_ptr lacking = (a->decl_modifiers & bit) != 0 ? b : a;
      if (lacking->has_definition || lacking->memory_region != 0)
        return false;
    }
  if (((a->decl_modifiers & 0x20) && (b->decl_modifiers & 0x400)) ||
      ((a->decl_modifiers & 0x400) && (b->decl_modifiers & 0x20)))
    return false;
  return a->source_corresp.access == b->source_corresp.access &&
         a->source_corresp.name_linkage == b->source_corresp.name_linkage &&
         routine_type_linkage(a) == routine_type_linkage(b);
}

// The value a const object gives the expressions that name it: its constant initializer
// (for a static data member, the one its class gives it).
a_constant_ptr constant_value(a_variable_ptr variable) {
  if ((get_type_qualifiers(variable->type, false) & TQ_CONST) == 0 ||
      (variable->init_kind != initk_constant && variable->init_kind != initk_none))
    return nullptr;
  return variable->initializer.constant;
}

a_boolean same_constant_value(a_constant_ptr a, a_constant_ptr b) {
  if (a->kind == ck_integer && b->kind == ck_integer)
    return integer_constant_value(a) == integer_constant_value(b);
  return true;
}

// What two declarations of one variable in two units must share beside their types: the
// value of a const object both give one, the modifier word outside bits 0x1, 0x2 and 0x40,
// access and language linkage. (A declaration without a value agrees with a definition that
// gives one.)
a_boolean variable_flags_agree(a_variable_ptr a, a_variable_ptr b) {
  a_constant_ptr x = constant_value(a), y = constant_value(b);
  if (x != nullptr && y != nullptr && !same_constant_value(x, y))
    return false;
  return ((a->decl_modifiers ^ b->decl_modifiers) & ~0x43UL) == 0 &&
         a->source_corresp.access == b->source_corresp.access &&
         a->source_corresp.name_linkage == b->source_corresp.name_linkage;
}

// What two corresponding fields must share beside their types, names and offsets: bit-field
// width and position, the bit-field, signed bit-field, mutable and anonymous-member flags,
// access.
a_boolean field_flags_agree(a_field_ptr a, a_field_ptr b) {
  return a->bit_size == b->bit_size && a->bit_offset == b->bit_offset &&
         a->is_bit_field == b->is_bit_field && a->is_signed_bit_field == b->is_signed_bit_field &&
         a->is_mutable == b->is_mutable && a->is_anonymous_member == b->is_anonymous_member &&
         a->source_corresp.access == b->source_corresp.access;
}

a_boolean is_class(a_type_ptr type) {
  return type->kind == tk_class || type->kind == tk_struct || type->kind == tk_union;
}

a_boolean is_enum(a_type_ptr type) {
  return type->kind == tk_integer && type->variant.integer.is_enum;
}

a_boolean is_typedef(a_type_ptr type) {
  return type->kind == tk_typeref && type->source_corresp.name != nullptr;
}

// The kinds of the named entities of a scope. Two units that give one name to entities of
// different kinds disagree, except a tag beside a routine, variable, enumerator or typedef
// and a routine beside a function template.
enum an_entity_kind {
  ek_namespace,
  ek_class,
  ek_enum,
  ek_typedef,
  ek_enumerator,
  ek_variable,
  ek_routine,
  ek_class_template,
  ek_function_template
};

struct a_named_entity {
  an_entity_kind kind;
  const char *name;
  an_entity entity;
};

a_boolean kinds_conflict(an_entity_kind a, an_entity_kind b) {
  if (a == b)
    return false;
  auto tag = [](an_entity_kind k) { return k == ek_class || k == ek_enum; };
  // A typedef may name the tag of its own name ("typedef struct Cell Cell;").
  auto object = [](an_entity_kind k) {
    return k == ek_variable || k == ek_routine || k == ek_enumerator || k == ek_typedef;
  };
  if ((tag(a) && object(b)) || (tag(b) && object(a)))
    return false;
  auto function = [](an_entity_kind k) { return k == ek_routine || k == ek_function_template; };
  return !(function(a) && function(b));
}

// The parent that a namespace member's symbol names: its IL namespace, null at file scope.
void *namespace_of(an_il_scope_ptr scope, a_namespace_ptr name_space) {
  return scope == primary_trans_unit->file_scope || scope == curr_trans_unit->file_scope
             ? nullptr
             : static_cast<void *>(name_space);
}

a_boolean is_namespace_template(const a_unit_template &t, void *parent) {
  return !(t.symbol->flags1 & SF1_IS_CLASS_MEMBER) && t.symbol->parent == parent &&
         t.symbol->decl_position.seq != 0;
}

std::vector<a_named_entity> named_entities(an_il_scope_ptr scope, a_namespace_ptr name_space,
                                           const std::vector<a_unit_template> &templates) {
  std::vector<a_named_entity> list;
  for (a_namespace_ptr n = scope->namespaces; n != nullptr; n = n->next)
    if (!n->is_unnamed && n->source_corresp.name != nullptr &&
        n->source_corresp.symbol != nullptr && n->source_corresp.decl_position.seq != 0)
      list.push_back({ek_namespace, n->source_corresp.name, entity_of(n->source_corresp)});
  for (a_type_ptr t = scope->types; t != nullptr; t = t->next) {
    if (is_enum(t))
      for (a_constant_ptr c = t->variant.integer.enum_constants; c != nullptr; c = c->next)
        if (c->source_corresp.name != nullptr && c->source_corresp.symbol != nullptr &&
            !c->source_corresp.is_class_member && !c->source_corresp.is_unnamed_scope_member)
          list.push_back({ek_enumerator, c->source_corresp.name, entity_of(c->source_corresp)});
    if (!external(t->source_corresp, sc_extern))
      continue;
    an_entity_kind kind = is_class(t) ? ek_class : is_enum(t) ? ek_enum : ek_typedef;
    if (kind != ek_typedef || is_typedef(t))
      list.push_back({kind, entity_name(t->source_corresp), entity_of(t->source_corresp)});
  }
  for (a_variable_ptr v = scope->variables; v != nullptr; v = v->next)
    if (external(v->source_corresp, v->storage_class))
      list.push_back({ek_variable, entity_name(v->source_corresp), entity_of(v->source_corresp)});
  for (a_routine_ptr r = scope->routines; r != nullptr; r = r->next)
    if (external(r->source_corresp, r->storage_class) && !is_function_template_instance(r))
      list.push_back({ek_routine, entity_name(r->source_corresp), entity_of(r->source_corresp)});
  void *parent = namespace_of(scope, name_space);
  for (const a_unit_template &t : templates)
    if (is_namespace_template(t, parent))
      list.push_back({t.is_class ? ek_class_template : ek_function_template,
                      t.symbol->header->name,
                      {t.symbol, t.symbol->decl_position}});
  return list;
}

// Names the two scopes give to entities of different kinds.
void check_entity_kinds(const std::vector<a_named_entity> &unit,
                        const std::vector<a_named_entity> &primary) {
  for (const a_named_entity &e : unit) {
    const a_named_entity *conflict = nullptr;
    a_boolean same_kind = false;
    for (const a_named_entity &o : primary) {
      if (!same_name(e.name, o.name))
        continue;
      if (o.kind == e.kind)
        same_kind = true;
      else if (conflict == nullptr && kinds_conflict(e.kind, o.kind))
        conflict = &o;
    }
    if (!same_kind && conflict != nullptr)
      mismatch(e.entity, conflict->entity);
  }
}

// Two enumerations agree when they have the same underlying integer kind and the same
// enumerators: names and values, in order.
a_boolean enumerations_agree(a_type_ptr type, a_type_ptr other) {
  if (type->variant.integer.int_kind != other->variant.integer.int_kind)
    return false;
  a_constant_ptr a = type->variant.integer.enum_constants,
                 b = other->variant.integer.enum_constants;
  for (; a != nullptr && b != nullptr; a = a->next, b = b->next)
    if (!same_name(a->source_corresp, b->source_corresp) || a->kind != ck_integer ||
        b->kind != ck_integer || integer_constant_value(a) != integer_constant_value(b))
      return false;
  return a == nullptr && b == nullptr;
}

// The member functions a class declares itself.
std::vector<a_routine_ptr> declared_member_functions(a_type_ptr type, an_il_scope_ptr member_scope);

a_boolean has_body(a_routine_ptr routine) {
  return routine->has_definition || routine->memory_region != 0;
}

void check_types(an_il_scope_ptr unit, an_il_scope_ptr primary) {
  for (a_type_ptr type = unit->types; type != nullptr; type = type->next) {
    if (!external(type->source_corresp, sc_extern) ||
        (!is_class(type) && !is_enum(type) && !is_typedef(type)))
      continue;
    // A class template instance corresponds to the primary unit's instance of its template
    // for the same arguments, whatever other classes are named alike.
    if (is_class(type) && is_unit_class_instance(type)) {
      // A defined specialization does not agree with an instance made from the template.
      a_type_ptr other = primary_unit_class_instance(type);
      if (other != nullptr && !f_identical_types(type, other, 0) && !type->incomplete && !other->incomplete)
        mismatch(type->source_corresp, other->source_corresp);
      else if (other != nullptr && !type->incomplete && !other->incomplete &&
               is_specialized_class_instance(type) != is_specialized_class_instance(other)) {
        mismatch(type->source_corresp, other->source_corresp);
        clear_class_member_corresps(type);
        f_set_no_trans_unit_corresp(iek_type, type);
      }
      continue;
    }
    for (a_type_ptr other = primary->types; other != nullptr; other = other->next) {
      if (!external(other->source_corresp, sc_extern) ||
          !same_name(type->source_corresp, other->source_corresp))
        continue;
      if (is_class(type) && is_class(other)) {
        if (!type->incomplete && !other->incomplete) {
          // Agreeing classes pair their members, which are checked themselves.
          if (!f_identical_types(type, other, 0))
            mismatch(type->source_corresp, other->source_corresp);
        }
      } else if (is_enum(type) && is_enum(other)) {
        if (!type->incomplete && !other->incomplete) {
          if (!enumerations_agree(type, other))
            mismatch(type->source_corresp, other->source_corresp);
          else if (trans_unit_corresp_of(type, iek_type) == nullptr)
            f_set_trans_unit_corresp(iek_type, type, other);
        }
      } else if (is_typedef(type) && is_typedef(other)) {
        if (!f_identical_types(type->variant.typeref.type, other->variant.typeref.type, 0))
          mismatch(type->source_corresp, other->source_corresp);
      } else {
        continue;
      }
      break;
    }
  }
}

void check_routines(an_il_scope_ptr unit, an_il_scope_ptr primary) {
  for (a_routine_ptr routine = unit->routines; routine != nullptr; routine = routine->next) {
    if (!external(routine->source_corresp, routine->storage_class) || is_function_template_instance(routine))
      continue;
    primary_routine_for_entry(routine);
    a_boolean paired = false;
    for (a_routine_ptr other = primary->routines; other != nullptr; other = other->next) {
      if (is_function_template_instance(other) || !external(other->source_corresp, other->storage_class) ||
          !same_name(routine->source_corresp, other->source_corresp) ||
          !param_lists_are_compatible(routine->type, other->type, 260))
        continue;
      a_type_ptr result = f_skip_typerefs(routine->type)->variant.routine.return_type;
      a_type_ptr other_result = f_skip_typerefs(other->type)->variant.routine.return_type;
      if (!f_identical_types(result, other_result, 0) || !routine_flags_agree(routine, other))
        mismatch(routine->source_corresp, other->source_corresp);
      else if (has_body(routine) && has_body(other) && !routine->is_inline && !other->is_inline)
        defined_twice(routine, other);
      paired = true;
      break;
    }
    // Routines with C linkage of one name are one routine, whatever their parameters.
    for (a_routine_ptr other = primary->routines; !paired && other != nullptr; other = other->next)
      if (routine_type_linkage(routine) == c_linkage && routine_type_linkage(other) == c_linkage &&
          !is_function_template_instance(other) && external(other->source_corresp, other->storage_class) &&
          same_name(routine->source_corresp, other->source_corresp)) {
        mismatch(routine->source_corresp, other->source_corresp);
        paired = true;
      }
  }
}

// A variable's definition, with an initializer or without one ("int v;" defines in C++), or
// through a qualified name ("int io::v;").
a_boolean variable_defined(a_variable_ptr variable) {
  return (variable->definition_flags == 3 &&
          (language_mode == lm_cplusplus || variable->init_kind != initk_none)) ||
         qualified_variable_definition(variable) != nullptr;
}

// A static data member defined outside its class (an initializer in the class declares it
// only); members of class template instances are defined wherever they are needed.
a_boolean static_member_defined(a_variable_ptr variable) {
  a_symbol *symbol = variable->source_corresp.symbol;
  return !variable->template_instance &&
         (variable->definition_flags == 3 || (symbol != nullptr && (symbol->flags1 & SF1_DEFINED)));
}

// The variable with C linkage of a variable's name that a scope or its named namespaces
// declare: variables with C linkage of one name are one object, whatever their namespaces.
a_variable_ptr c_linkage_variable(an_il_scope_ptr scope, a_variable_ptr variable) {
  for (a_variable_ptr v = scope->variables; v != nullptr; v = v->next)
    if (v->source_corresp.name_linkage == nlk_c && external(v->source_corresp, v->storage_class) &&
        same_name(v->source_corresp, variable->source_corresp))
      return v;
  for (a_namespace_ptr n = scope->namespaces; n != nullptr; n = n->next)
    if (!n->is_alias && !n->is_unnamed && n->variant.scope != nullptr)
      if (a_variable_ptr v = c_linkage_variable(n->variant.scope, variable))
        return v;
  return nullptr;
}

void check_variable_pair(a_variable_ptr variable, a_variable_ptr other) {
  if (!f_identical_types(variable->type, other->type, 0) || !variable_flags_agree(variable, other))
    mismatch(variable->source_corresp, other->source_corresp);
  else if (variable_defined(variable) && variable_defined(other))
    defined_twice(variable, other);
}

void check_variables(an_il_scope_ptr unit, an_il_scope_ptr primary) {
  for (a_variable_ptr variable = unit->variables; variable != nullptr; variable = variable->next) {
    if (!external(variable->source_corresp, variable->storage_class))
      continue;
    primary_variable_for_entry(variable);
    a_variable_ptr other = primary->variables;
    while (other != nullptr && (!external(other->source_corresp, other->storage_class) ||
                                !same_name(variable->source_corresp, other->source_corresp)))
      other = other->next;
    if (other != nullptr)
      check_variable_pair(variable, other);
  }
}

// The variables with C linkage of the unit's scope and its named namespaces (those the other
// unit does not have included) against the other unit's of their names with C linkage.
void check_c_linkage_variables(an_il_scope_ptr unit) {
  for (a_variable_ptr variable = unit->variables; variable != nullptr; variable = variable->next)
    if (variable->source_corresp.name_linkage == nlk_c && external(variable->source_corresp, variable->storage_class))
      if (a_variable_ptr other = c_linkage_variable(primary_trans_unit->file_scope, variable))
        check_variable_pair(variable, other);
  for (a_namespace_ptr n = unit->namespaces; n != nullptr; n = n->next)
    if (!n->is_alias && !n->is_unnamed && n->variant.scope != nullptr)
      check_c_linkage_variables(n->variant.scope);
}

a_boolean template_params_agree(const a_unit_template &a, const a_unit_template &b) {
  if (a.params.size() != b.params.size())
    return false;
  for (size_t i = 0; i < a.params.size(); ++i) {
    if (a.params[i].first != b.params[i].first)
      return false;
    a_type_ptr x = a.params[i].second, y = b.params[i].second;
    if (x != nullptr && y != nullptr && !f_identical_types(x, y, 0))
      return false;
  }
  return true;
}

// The place of a template parameter's name among the parameters, -1 for another name.
int param_place(const std::vector<a_symbol_header *> &names, const a_symbol_header *name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] != nullptr && name != nullptr &&
        same_name(names[i]->name, name->name))
      return static_cast<int>(i);
  return -1;
}

// Two tokens of two templates' declarations that say the same, a parameter's name standing
// for the parameter of its place ("T v;" and "U v;" agree).
a_boolean same_token(const a_cached_token *x, const a_unit_template &a, const a_cached_token *y,
                     const a_unit_template &b) {
  if (x->code != y->code)
    return false;
  if (x->code == tok_identifier) {
    const a_symbol_header *p = x->extra.locator.header, *q = y->extra.locator.header;
    int i = param_place(a.param_names, p), j = param_place(b.param_names, q);
    return i == j && (i >= 0 || (p != nullptr && q != nullptr && same_name(p->name, q->name)));
  }
  if (x->code == tok_int_constant || x->code == tok_char_constant) {
    a_constant_ptr c = x->extra.constant, d = y->extra.constant;
    return c == nullptr || d == nullptr || c->kind != ck_integer || d->kind != ck_integer ||
           integer_constant_value(c) == integer_constant_value(d);
  }
  return true;
}

// Two definitions of one class template agree when their bodies are the same tokens.
a_boolean template_bodies_agree(const a_unit_template &a, const a_unit_template &b) {
  const a_cached_token *x = a.body, *y = b.body;
  if (x == nullptr || y == nullptr)
    return true;
  for (; x != nullptr && y != nullptr; x = x->next, y = y->next) {
    if (!same_token(x, a, y, b))
      return false;
    if (x->code == tok_end_of_source)
      return true;
  }
  return x == nullptr && y == nullptr;
}

a_boolean is_type_keyword(a_token_kind code) {
  for (a_token_kind k : {kw_int, kw_long, kw_short, kw_char, kw_unsigned, kw_signed, kw_float, kw_double,
                         kw_bool, kw_void, kw_wchar_t})
    if (code == k)
      return true;
  return false;
}

// A function template's parameter as its type: its tokens without the default argument and
// without the parameter's own name ("const T &v" is "const T &").
std::vector<const a_cached_token *> param_shape(const std::pair<const a_cached_token *, const a_cached_token *> &p,
                                                const a_unit_template &t) {
  std::vector<const a_cached_token *> tokens;
  int depth = 0;
  for (const a_cached_token *k = p.first; k != nullptr; k = k->next) {
    if (k->code == tok_lparen || k->code == tok_lbracket || k->code == tok_lt)
      ++depth;
    else if ((k->code == tok_rparen || k->code == tok_rbracket || k->code == tok_gt) && depth > 0)
      --depth;
    if (depth == 0 && k->code == tok_assign)
      break;
    tokens.push_back(k);
    if (k == p.second)
      break;
  }
  for (size_t i = tokens.size(); i-- > 1;) {
    if (tokens[i]->code != tok_identifier)
      continue;
    a_token_kind before = tokens[i - 1]->code;
    if (param_place(t.param_names, tokens[i]->extra.locator.header) < 0 &&
        (before == tok_identifier || before == tok_star || before == tok_and || before == tok_gt ||
         is_type_keyword(before)))
      tokens.erase(tokens.begin() + static_cast<long>(i));
    break;
  }
  return tokens;
}

// Two function templates of one name are one template when their template parameters and
// their parameters' types are the same.
a_boolean same_function_template(const a_unit_template &a, const a_unit_template &b) {
  if (!template_params_agree(a, b) || a.has_ellipsis != b.has_ellipsis ||
      a.function_params.size() != b.function_params.size())
    return false;
  for (size_t i = 0; i < a.function_params.size(); ++i) {
    std::vector<const a_cached_token *> x = param_shape(a.function_params[i], a);
    std::vector<const a_cached_token *> y = param_shape(b.function_params[i], b);
    if (x.size() != y.size())
      return false;
    for (size_t k = 0; k < x.size(); ++k)
      if (!same_token(x[k], a, y[k], b))
        return false;
  }
  return true;
}

// One function template declares the same result (and specifiers) in both units: the tokens
// before its name.
a_boolean function_template_results_agree(const a_unit_template &a, const a_unit_template &b) {
  const a_cached_token *x = a.declaration, *y = b.declaration;
  if (x == nullptr || y == nullptr || a.declared_name == nullptr || b.declared_name == nullptr)
    return true;
  for (; x != nullptr && y != nullptr && x != a.declared_name && y != b.declared_name;
       x = x->next, y = y->next)
    if (!same_token(x, a, y, b))
      return false;
  return x == a.declared_name && y == b.declared_name;
}

// A function template of a namespace that the other unit declares with the same parameters
// declares the same result there.
void check_function_templates(void *unit_parent, void *primary_parent,
                              const std::vector<a_unit_template> &unit,
                              const std::vector<a_unit_template> &primary) {
  for (const a_unit_template &t : unit) {
    if (t.is_class || !is_namespace_template(t, unit_parent))
      continue;
    for (const a_unit_template &o : primary)
      if (!o.is_class && is_namespace_template(o, primary_parent) &&
          same_name(t.symbol->header->name, o.symbol->header->name) && same_function_template(t, o)) {
        if (!function_template_results_agree(t, o))
          mismatch({t.symbol, t.symbol->decl_position}, {o.symbol, o.symbol->decl_position});
        break;
      }
  }
}

// Class templates of one name in corresponding scopes take the same parameters and, where both
// units define them, have the same definition.
void check_class_templates(void *unit_parent, void *primary_parent,
                           const std::vector<a_unit_template> &unit,
                           const std::vector<a_unit_template> &primary) {
  for (const a_unit_template &t : unit) {
    if (!t.is_class || !is_namespace_template(t, unit_parent))
      continue;
    for (const a_unit_template &o : primary)
      if (o.is_class && is_namespace_template(o, primary_parent) &&
          same_name(t.symbol->header->name, o.symbol->header->name)) {
        if (!template_params_agree(t, o) || !template_bodies_agree(t, o))
          mismatch({t.symbol, t.symbol->decl_position}, {o.symbol, o.symbol->decl_position});
        break;
      }
  }
}

// The class a member template belongs to.
a_type_ptr member_template_class(const a_unit_template &t) {
  return (t.symbol->flags1 & SF1_IS_CLASS_MEMBER) ? static_cast<a_type_ptr>(t.symbol->parent)
                                                  : nullptr;
}

// Member templates of one name in corresponding classes are of one kind.
void check_member_templates(const std::vector<a_unit_template> &unit,
                            const std::vector<a_unit_template> &primary) {
  for (const a_unit_template &t : unit) {
    a_type_ptr owner = member_template_class(t);
    a_trans_unit_corresp *record =
        owner != nullptr ? owner->source_corresp.trans_unit_corresp : nullptr;
    if (record == nullptr || t.symbol->decl_position.seq == 0)
      continue;
    for (const a_unit_template &o : primary) {
      a_type_ptr other_owner = member_template_class(o);
      if (other_owner == nullptr || other_owner->source_corresp.trans_unit_corresp != record ||
          !same_name(t.symbol->header->name, o.symbol->header->name))
        continue;
      if (t.is_class != o.is_class) {
        report(1066, 1161, {t.symbol, t.symbol->decl_position},
               {o.symbol, o.symbol->decl_position});
      } else if (t.is_class) {
        if (!template_params_agree(t, o) || !template_bodies_agree(t, o))
          mismatch({t.symbol, t.symbol->decl_position}, {o.symbol, o.symbol->decl_position});
      } else {
        // Member function templates of one name may be overloads: the one of the same
        // template parameters and parameter types declares the same result.
        const a_unit_template *twin = nullptr;
        for (const a_unit_template &p : primary)
          if (!p.is_class && member_template_class(p) != nullptr &&
              member_template_class(p)->source_corresp.trans_unit_corresp == record &&
              same_name(t.symbol->header->name, p.symbol->header->name) && same_function_template(t, p)) {
            twin = &p;
            break;
          }
        if (twin == nullptr || !function_template_results_agree(t, *twin))
          mismatch({t.symbol, t.symbol->decl_position},
                   twin != nullptr ? an_entity{twin->symbol, twin->symbol->decl_position}
                                   : an_entity{o.symbol, o.symbol->decl_position});
      }
      break;
    }
  }
}

void check_scope(an_il_scope_ptr unit, a_namespace_ptr unit_space, an_il_scope_ptr primary,
                 a_namespace_ptr primary_space, const std::vector<a_unit_template> &unit_templates,
                 const std::vector<a_unit_template> &primary_templates);

a_namespace_ptr aliased_namespace(a_namespace_ptr n) {
  while (n != nullptr && n->is_alias)
    n = n->variant.aliased;
  return n;
}

// Named namespaces of one name correspond, and so do their members; two aliases of one name
// lead to corresponding namespaces.
void check_namespaces(an_il_scope_ptr unit, an_il_scope_ptr primary,
                      const std::vector<a_unit_template> &unit_templates,
                      const std::vector<a_unit_template> &primary_templates) {
  for (int aliases = 0; aliases < 2; ++aliases)
    for (a_namespace_ptr n = unit->namespaces; n != nullptr; n = n->next) {
      if (n->is_unnamed || n->source_corresp.name == nullptr ||
          (n->is_alias != 0) != (aliases != 0))
        continue;
      for (a_namespace_ptr o = primary->namespaces; o != nullptr; o = o->next) {
        if (o->is_unnamed || o->is_alias != n->is_alias ||
            !same_name(n->source_corresp, o->source_corresp))
          continue;
        if (!n->is_alias) {
          if (trans_unit_corresp_of(n, iek_namespace) == nullptr)
            f_set_trans_unit_corresp(iek_namespace, n, o);
          check_scope(n->variant.scope, n, o->variant.scope, o, unit_templates, primary_templates);
        } else {
          a_namespace_ptr a = aliased_namespace(n), b = aliased_namespace(o);
          a_trans_unit_corresp *ra =
              a != nullptr ? trans_unit_corresp_of(a, iek_namespace) : nullptr;
          if (a != b && (ra == nullptr || ra != trans_unit_corresp_of(b, iek_namespace)))
            mismatch(n->source_corresp, o->source_corresp);
        }
        break;
      }
    }
}

void check_scope(an_il_scope_ptr unit, a_namespace_ptr unit_space, an_il_scope_ptr primary,
                 a_namespace_ptr primary_space, const std::vector<a_unit_template> &unit_templates,
                 const std::vector<a_unit_template> &primary_templates) {
  check_entity_kinds(named_entities(unit, unit_space, unit_templates),
                     named_entities(primary, primary_space, primary_templates));
  check_namespaces(unit, primary, unit_templates, primary_templates);
  check_types(unit, primary);
  check_routines(unit, primary);
  check_variables(unit, primary);
  check_class_templates(namespace_of(unit, unit_space), namespace_of(primary, primary_space),
                        unit_templates, primary_templates);
  check_function_templates(namespace_of(unit, unit_space), namespace_of(primary, primary_space),
                           unit_templates, primary_templates);
}

void pend_instance_routines(an_il_scope_ptr scope);
void settle_pending_template_symbols();

// The templates of the further unit and of the primary unit, for the instances that are paired
// through their templates during and after the pass.
std::vector<a_unit_template> pass_unit_templates, pass_primary_templates;
void process_recheck_list();
void check_members_defined_twice(an_il_scope_ptr unit, an_il_scope_ptr other);

// A scope of this further unit against the same scope of one compiled before it, and their
// named namespaces of one name.
void check_against_earlier_unit(an_il_scope_ptr unit, an_il_scope_ptr other) {
  check_types(unit, other);
  check_members_defined_twice(unit, other);
  check_routines(unit, other);
  check_variables(unit, other);
  for (a_namespace_ptr n = unit->namespaces; n != nullptr; n = n->next) {
    if (n->is_unnamed || n->is_alias || n->source_corresp.name == nullptr || n->variant.scope == nullptr)
      continue;
    for (a_namespace_ptr o = other->namespaces; o != nullptr; o = o->next)
      if (!o->is_unnamed && !o->is_alias && o->variant.scope != nullptr &&
          same_name(n->source_corresp, o->source_corresp)) {
        if (trans_unit_corresp_of(n, iek_namespace) == nullptr)
          f_set_trans_unit_corresp(iek_namespace, n, o);
        check_against_earlier_unit(n->variant.scope, o->variant.scope);
        break;
      }
  }
}

} // namespace

void check_secondary_unit_correspondence() {
  if (language_mode != lm_cplusplus || total_error_count() != 0 || primary_trans_unit == nullptr ||
      curr_trans_unit == primary_trans_unit)
    return;
  reported.clear();

  pass_unit_templates = templates_of_unit(false);
  pass_primary_templates = templates_of_unit(true);
  const std::vector<a_unit_template> &unit_templates = pass_unit_templates;
  const std::vector<a_unit_template> &primary_templates = pass_primary_templates;
  in_correspondence_pass = 1;
  pend_instance_routines(curr_trans_unit->file_scope);
  // The first pass pairs what agrees, the second reports what does not.
  for (a_boolean first : {true, false}) {
    establishing = first;
    check_scope(curr_trans_unit->file_scope, nullptr, primary_trans_unit->file_scope, nullptr,
                unit_templates, primary_templates);
    if (language_mode == lm_cplusplus)
      check_c_linkage_variables(curr_trans_unit->file_scope);
    check_member_templates(unit_templates, primary_templates);
  }
  establishing = false;
  settle_pending_template_symbols();
  process_recheck_list();
  // The further units compiled before this one: the entities of one name with external linkage
  // that both declare (at file scope and in named namespaces of one name) are one entity too,
  // whether or not the primary unit declares it.
  for (a_trans_unit *earlier = primary_trans_unit->next; earlier != nullptr && earlier != curr_trans_unit;
       earlier = earlier->next) {
    if (earlier->file_scope == nullptr || !correspondence_active())
      continue;
    other_further_unit = earlier;
    check_against_earlier_unit(curr_trans_unit->file_scope, earlier->file_scope);
    other_further_unit = nullptr;
  }
  in_correspondence_pass = 0;
  correspondence_established = 1;
}

namespace {

a_boolean members_agree(a_routine_ptr a, a_routine_ptr b) {
  return same_name(a->source_corresp, b->source_corresp) && routine_flags_agree(a, b) &&
         f_identical_types(a->type, b->type, 0);
}

// The scopes that list a class's members: its member scope, the scope of its namespace
// (where member functions defined in the class are listed) and its unit's file scope.
std::vector<an_il_scope_ptr> member_list_scopes(a_type_ptr type, an_il_scope_ptr member_scope) {
  an_il_scope_ptr file_scope =
      is_primary_unit_entry(type) ? primary_trans_unit->file_scope : curr_trans_unit->file_scope;
  // A class of a further unit compiled before this one lists its members in that unit's scope.
  a_symbol *symbol = type->source_corresp.symbol;
  if (other_further_unit != nullptr && !is_primary_unit_entry(type) && symbol != nullptr &&
      symbol_in_trans_unit(symbol, other_further_unit))
    file_scope = other_further_unit->file_scope;
  std::vector<an_il_scope_ptr> scopes{member_scope, file_scope};
  an_il_scope_ptr ns_scope = namespace_scope_enclosing_class(type);
  if (ns_scope != nullptr && ns_scope != file_scope)
    scopes.push_back(ns_scope);
  return scopes;
}

// The member functions the class declares itself (the compiler declares the others as uses
// need them, and the uses of each unit make the instances of its member templates).
std::vector<a_routine_ptr> declared_member_functions(a_type_ptr type,
                                                     an_il_scope_ptr member_scope) {
  std::vector<a_routine_ptr> list;
  for (an_il_scope_ptr scope : member_list_scopes(type, member_scope))
    for (a_routine_ptr r = scope->routines; r != nullptr; r = r->next)
      if (r->source_corresp.is_class_member && r->source_corresp.parent == type &&
          !r->compiler_generated && !r->template_instance && function_instance_template(r) == nullptr &&
          r->source_corresp.decl_position.seq != 0)
        list.push_back(r);
  return list;
}

std::vector<a_variable_ptr> static_data_members(a_type_ptr type, an_il_scope_ptr member_scope) {
  std::vector<a_variable_ptr> list;
  for (an_il_scope_ptr scope : member_list_scopes(type, member_scope))
    for (a_variable_ptr v = scope->variables; v != nullptr; v = v->next)
      if (v->source_corresp.is_class_member && v->source_corresp.parent == type)
        list.push_back(v);
  return list;
}

// Each member of one list agrees with a member of the other, one to one.
template <class T, class Agree>
a_boolean members_pair_off(const std::vector<T> &a, const std::vector<T> &b, Agree agree) {
  if (a.size() != b.size())
    return false;
  std::vector<bool> taken(b.size(), false);
  for (T x : a) {
    size_t k = 0;
    while (k < b.size() && (taken[k] || !agree(x, b[k])))
      ++k;
    if (k == b.size())
      return false;
    taken[k] = true;
  }
  return true;
}

a_boolean static_members_agree(a_variable_ptr x, a_variable_ptr y) {
  return same_name(x->source_corresp, y->source_corresp) && variable_flags_agree(x, y) &&
         f_identical_types(x->type, y->type, 0);
}

a_boolean bases_agree(a_base_class_ptr x, a_base_class_ptr y) {
  for (;; x = x->next, y = y->next) {
    while (x != nullptr && !x->is_direct)
      x = x->next;
    while (y != nullptr && !y->is_direct)
      y = y->next;
    if (x == nullptr || y == nullptr)
      return x == y;
    if (x->is_virtual != y->is_virtual || x->access != y->access || x->offset != y->offset ||
        !f_identical_types(x->type, y->type, 0))
      return false;
  }
}

const char *friend_name(a_class_friend_ptr f) {
  return f->class_type != nullptr ? entity_name(f->class_type->source_corresp)
         : f->routine != nullptr  ? entity_name(f->routine->source_corresp)
                                  : nullptr;
}

a_boolean friends_agree(a_class_friend_ptr x, a_class_friend_ptr y) {
  for (; x != nullptr && y != nullptr; x = x->next, y = y->next)
    if ((x->class_type == nullptr) != (y->class_type == nullptr) ||
        !same_name(friend_name(x), friend_name(y)))
      return false;
  return x == nullptr && y == nullptr;
}

// The C++ members of two corresponding classes: bases, member functions, static data
// members, nested types by name and kind, friends.
a_boolean class_members_agree(a_type_ptr type, a_type_ptr other) {
  a_class_type_supplement_ptr a = type->variant.class_struct_union.extra_info;
  a_class_type_supplement_ptr b = other->variant.class_struct_union.extra_info;
  if (a == nullptr || b == nullptr)
    return a == b;
  if (!bases_agree(a->base_classes, b->base_classes) || !friends_agree(a->friends, b->friends))
    return false;
  if (a->member_scope == nullptr || b->member_scope == nullptr)
    return a->member_scope == b->member_scope;
  if (!members_pair_off(declared_member_functions(type, a->member_scope),
                        declared_member_functions(other, b->member_scope), members_agree) ||
      !members_pair_off(static_data_members(type, a->member_scope),
                        static_data_members(other, b->member_scope), static_members_agree))
    return false;
  a_type_ptr x = a->member_scope->types, y = b->member_scope->types;
  for (; x != nullptr && y != nullptr; x = x->next, y = y->next) {
    if (x->kind != y->kind || !same_name(x->source_corresp, y->source_corresp))
      return false;
  }
  return x == nullptr && y == nullptr;
}

// The nested types of a further unit's class correspond to those of its counterpart before the
// members are compared; their own checks follow from the re-check list.
void establish_member_types(a_type_ptr type) {
  a_class_type_supplement_ptr extra = type->variant.class_struct_union.extra_info;
  if (is_primary_unit_entry(type) || extra == nullptr || extra->member_scope == nullptr)
    return;
  for (a_type_ptr t = extra->member_scope->types; t != nullptr; t = t->next)
    primary_type_for_entry(t);
}

// The fields, member functions and static data members of a further unit's class that agrees
// with its counterpart correspond to the counterpart's members; each is checked itself from
// the re-check list (a member defined in both units).
void establish_class_members(a_type_ptr type) {
  if (is_primary_unit_entry(type))
    return;
  for (a_field_ptr f = type->variant.class_struct_union.field_list; f != nullptr; f = f->next)
    primary_field_for_entry(f);
  a_class_type_supplement_ptr extra = type->variant.class_struct_union.extra_info;
  if (language_mode != lm_cplusplus || extra == nullptr || extra->member_scope == nullptr)
    return;
  for (a_routine_ptr r : declared_member_functions(type, extra->member_scope))
    primary_routine_for_entry(r);
  for (a_variable_ptr v : static_data_members(type, extra->member_scope))
    primary_variable_for_entry(v);
}

} // namespace

// Two classes of different units with the same name correspond when both are incomplete or
// both have the same size, alignment and members: fields of the same names with
// corresponding types at the same offsets, in the same order, and the same C++ members.
a_boolean establish_and_check_class_corresp(a_type_ptr type, a_type_ptr other) {
  if (type->kind != other->kind &&
      !(is_class(type) && is_class(other) && type->kind != tk_union && other->kind != tk_union))
    return false;
  if (type->incomplete || other->incomplete)
    return true;
  if (language_mode == lm_cplusplus)
    establish_member_types(type);
  if (type->size != other->size || type->alignment != other->alignment)
    return false;
  a_field_ptr a = type->variant.class_struct_union.field_list;
  a_field_ptr b = other->variant.class_struct_union.field_list;
  for (; a != nullptr && b != nullptr; a = a->next, b = b->next)
    if (!same_name(a->source_corresp, b->source_corresp) || a->offset != b->offset ||
        !field_flags_agree(a, b) || !f_identical_types(a->type, b->type, 0))
      return false;
  if (a != nullptr || b != nullptr || (language_mode == lm_cplusplus && !class_members_agree(type, other)))
    return false;
  establish_class_members(type);
  return true;
}

namespace {

// The sort of a type that a counterpart must share: a class (a class and a struct may pair),
// an enumeration, a named typedef; 0 for the others.
int type_sort(a_type_ptr type) {
  if (is_class(type))
    return 1;
  if (is_enum(type))
    return 2;
  return is_typedef(type) ? 3 : 0;
}

// The member type of the primary unit's class `owner` that corresponds to the further unit's
// member type `type`: the one of its name and sort.
a_type_ptr counterpart_member_type(a_type_ptr type, a_type_ptr owner) {
  if (!is_class(owner) || owner->variant.class_struct_union.extra_info == nullptr ||
      owner->variant.class_struct_union.extra_info->member_scope == nullptr)
    return nullptr;
  for (a_type_ptr t = owner->variant.class_struct_union.extra_info->member_scope->types;
       t != nullptr; t = t->next)
    if (t->source_corresp.name != nullptr && same_name(t->source_corresp, type->source_corresp) &&
        type_sort(t) == type_sort(type))
      return t;
  return nullptr;
}

// The further unit's entry and its counterpart become one entity; the entry is checked
// against its canonical entry when the re-check list is processed. An entry that stood for
// itself gives the canonical role to the primary unit's entry, which ranks higher, and goes on
// the list as such.
void pair_on_demand(an_il_entry_kind kind, void *entry, void *counterpart) {
  if (trans_unit_corresp_of(counterpart, kind) == nullptr) {
    f_set_no_trans_unit_corresp(kind, entry);
    f_set_trans_unit_corresp(kind, counterpart, entry);
  } else {
    f_set_trans_unit_corresp(kind, entry, counterpart);
  }
  queue_corresp_recheck(kind, entry);
}

// The scopes that list the members of a class (its member scope, its namespace's scope and
// its unit's file scope).
std::vector<an_il_scope_ptr> member_list_scopes(a_type_ptr type, an_il_scope_ptr member_scope);

an_il_scope_ptr member_scope_of(a_type_ptr type) {
  if (!is_class(type) || type->variant.class_struct_union.extra_info == nullptr)
    return nullptr;
  return type->variant.class_struct_union.extra_info->member_scope;
}

a_type_qualifier_set this_qualifiers(a_routine_ptr routine) {
  a_type_ptr type = f_skip_typerefs(routine->type);
  return type->kind == tk_routine && type->variant.routine.extra_info != nullptr
             ? type->variant.routine.extra_info->this_qualifiers
             : 0;
}

// Two routines of one name that one scope could not hold both: the same parameters and, for
// member functions, the same qualifiers of "this".
a_boolean same_signature(a_routine_ptr routine, a_routine_ptr other) {
  return same_name(routine->source_corresp, other->source_corresp) &&
         param_lists_are_compatible(routine->type, other->type, 260) &&
         this_qualifiers(routine) == this_qualifiers(other);
}

const a_unit_template *unit_template_of(a_symbol *symbol, const std::vector<a_unit_template> &list) {
  for (const a_unit_template &t : list)
    if (t.symbol == symbol)
      return &t;
  return nullptr;
}

// Two instances (a further unit's and the primary unit's) of one function template: made from
// templates of one name, template parameters and parameter types (their scopes correspond)
// for arguments that are the same in both units. Members of class instances, which no
// function template makes, are told apart by their classes alone.
a_boolean instances_of_one_template(a_routine_ptr routine, a_routine_ptr other) {
  a_symbol *t = function_instance_template(routine), *o = function_instance_template(other);
  if (t == nullptr || o == nullptr)
    return t == o;
  const a_unit_template *a = unit_template_of(t, pass_unit_templates);
  const a_unit_template *b = unit_template_of(o, pass_primary_templates);
  return a != nullptr && b != nullptr && same_name(t->header->name, o->header->name) &&
         !a->is_class && !b->is_class && same_function_template(*a, *b) &&
         function_instance_args_correspond(routine, other);
}

// The member of the primary unit's class `owner` that corresponds to the further unit's field,
// member function or static data member: the one of its name (and signature; an instance of a
// member function template through its template and arguments).
void *counterpart_member(void *entry, an_il_entry_kind kind, a_type_ptr owner) {
  switch (kind) {
  case iek_field: {
    a_field_ptr field = static_cast<a_field_ptr>(entry);
    if (field->source_corresp.name == nullptr || !is_class(owner))
      return nullptr;
    for (a_field_ptr f = owner->variant.class_struct_union.field_list; f != nullptr; f = f->next)
      if (same_name(f->source_corresp, field->source_corresp))
        return f;
    return nullptr;
  }
  case iek_routine: {
    a_routine_ptr routine = static_cast<a_routine_ptr>(entry);
    an_il_scope_ptr members = member_scope_of(owner);
    if (members == nullptr)
      return nullptr;
    a_boolean instance = is_function_template_instance(routine);
    for (an_il_scope_ptr scope : member_list_scopes(owner, members))
      for (a_routine_ptr r = scope->routines; r != nullptr; r = r->next)
        if (r->source_corresp.is_class_member && r->source_corresp.parent == owner &&
            r->compiler_generated == routine->compiler_generated &&
            is_function_template_instance(r) == instance && same_signature(routine, r) &&
            (!instance || instances_of_one_template(routine, r)))
          return r;
    return nullptr;
  }
  case iek_variable: {
    an_il_scope_ptr members = member_scope_of(owner);
    if (members == nullptr)
      return nullptr;
    for (a_variable_ptr v : static_data_members(owner, members))
      if (same_name(v->source_corresp, static_cast<a_variable_ptr>(entry)->source_corresp))
        return v;
    return nullptr;
  }
  default:
    return nullptr;
  }
}

// The entity of the primary unit's scope `scope` that corresponds to a further unit's entity
// of namespace scope: a named namespace of the same name (both aliases or neither), an
// enumeration or typedef of the same name, a routine of the same name and parameters that is no
// template instance, a variable of the same name. Classes correspond when they are checked.
void *counterpart_in_scope(void *entry, an_il_entry_kind kind, an_il_scope_ptr scope) {
  switch (kind) {
  case iek_namespace: {
    a_namespace_ptr n = static_cast<a_namespace_ptr>(entry);
    if (n->is_unnamed)
      return nullptr;
    for (a_namespace_ptr o = scope->namespaces; o != nullptr; o = o->next)
      if (!o->is_unnamed && o->is_alias == n->is_alias && same_name(o->source_corresp, n->source_corresp))
        return o;
    return nullptr;
  }
  case iek_type: {
    a_type_ptr type = static_cast<a_type_ptr>(entry);
    if (!is_enum(type) && !is_typedef(type))
      return nullptr;
    for (a_type_ptr t = scope->types; t != nullptr; t = t->next)
      if (external(t->source_corresp, sc_extern) && same_name(t->source_corresp, type->source_corresp) &&
          type_sort(t) == type_sort(type))
        return t;
    return nullptr;
  }
  case iek_routine: {
    a_routine_ptr routine = static_cast<a_routine_ptr>(entry);
    if (is_function_template_instance(routine))
      return nullptr;
    for (a_routine_ptr r = scope->routines; r != nullptr; r = r->next)
      if (external(r->source_corresp, r->storage_class) && !is_function_template_instance(r) &&
          same_signature(routine, r))
        return r;
    return nullptr;
  }
  case iek_variable: {
    a_variable_ptr variable = static_cast<a_variable_ptr>(entry);
    for (a_variable_ptr v = scope->variables; v != nullptr; v = v->next)
      if (external(v->source_corresp, v->storage_class) && same_name(v->source_corresp, variable->source_corresp))
        return v;
    return nullptr;
  }
  default:
    return nullptr;
  }
}

// Whether a further unit's type agrees with the type it corresponds to.
a_boolean types_agree(a_type_ptr type, a_type_ptr other) {
  if (is_class(type) && is_class(other))
    return establish_and_check_class_corresp(type, other);
  if (is_enum(type) && is_enum(other))
    return type->incomplete || other->incomplete || enumerations_agree(type, other);
  if (is_typedef(type) && is_typedef(other))
    return f_identical_types(type->variant.typeref.type, other->variant.typeref.type, 0);
  return type_sort(type) == type_sort(other) && f_identical_types(type, other, 0);
}

a_boolean routines_agree(a_routine_ptr routine, a_routine_ptr other) {
  if (!param_lists_are_compatible(routine->type, other->type, 260))
    return false;
  return f_identical_types(f_skip_typerefs(routine->type)->variant.routine.return_type,
                           f_skip_typerefs(other->type)->variant.routine.return_type, 0);
}

// The check of one entry of the re-check list against the entity's canonical entry (or, for
// the canonical entry itself, against the primary unit's entry). A disagreement is reported
// and the entry stands for itself from then on.
void recheck(an_il_entry_kind kind, void *entry) {
  a_trans_unit_corresp *record = trans_unit_corresp_of(entry, kind);
  if (record == nullptr)
    return;
  void *other = corresp_canonical_entry(record);
  if (other == entry)
    other = corresp_primary_entry(record);
  if (other == nullptr || other == entry)
    return;
  a_boolean agree;
  switch (kind) {
  case iek_type:
    agree = types_agree(static_cast<a_type_ptr>(entry), static_cast<a_type_ptr>(other));
    break;
  case iek_variable: {
    a_variable_ptr v = static_cast<a_variable_ptr>(entry), o = static_cast<a_variable_ptr>(other);
    agree = f_identical_types(v->type, o->type, 0) && variable_flags_agree(v, o);
    if (agree && v->source_corresp.is_class_member && static_member_defined(v) && static_member_defined(o))
      defined_twice(v, o);
    break;
  }
  case iek_routine: {
    a_routine_ptr r = static_cast<a_routine_ptr>(entry), o = static_cast<a_routine_ptr>(other);
    // An explicit specialization is an ordinary routine of its own: it disagrees with an
    // instance made from the template, and two definitions of it are one too many.
    a_boolean r_instance = is_function_template_instance(r), o_instance = is_function_template_instance(o);
    a_boolean r_specialized = in_correspondence_pass && is_specialized_routine(r);
    a_boolean o_specialized = in_correspondence_pass && is_specialized_routine(o);
    a_boolean exported = is_exported_function_instance(r) || is_exported_function_instance(o) ||
                         is_exported_class_instance_member(r) || is_exported_class_instance_member(o);
    agree = routines_agree(r, o) && routine_flags_agree(r, o) && (r_specialized == o_specialized || exported);
    if (agree && has_body(r) && has_body(o) && !r->is_inline && !o->is_inline && (!r_instance || r_specialized) &&
        (!o_instance || o_specialized))
      defined_twice(r, o);
    break;
  }
  case iek_field: {
    a_field_ptr f = static_cast<a_field_ptr>(entry), o = static_cast<a_field_ptr>(other);
    agree = corresp_entity_names_match(entry, other, kind) && f->offset == o->offset &&
            field_flags_agree(f, o) && f_identical_types(f->type, o->type, 0);
    break;
  }
  case iek_namespace: {
    a_namespace_ptr a = aliased_namespace(static_cast<a_namespace_ptr>(entry));
    a_namespace_ptr b = aliased_namespace(static_cast<a_namespace_ptr>(other));
    agree = a == b || (a != nullptr && b != nullptr &&
                       trans_unit_corresp_of(a, iek_namespace) != nullptr &&
                       trans_unit_corresp_of(a, iek_namespace) == trans_unit_corresp_of(b, iek_namespace));
    break;
  }
  case iek_constant:
  case iek_template:
    agree = corresp_entity_names_match(entry, other, kind);
    break;
  default:
    internal_error("process_recheck_list: bad IL entry kind");
  }
  if (agree)
    return;
  a_source_correspondence *header = source_corresp_of_il_entry(entry, kind);
  a_source_correspondence *other_header = source_corresp_of_il_entry(other, kind);
  if (header != nullptr && other_header != nullptr)
    mismatch(*header, *other_header);
  f_set_no_trans_unit_corresp(kind, entry);
}

// The template instance routines of a further unit's file scope and named namespaces wait
// until the scopes they belong to have been paired.
void pend_instance_routines(an_il_scope_ptr scope) {
  for (a_routine_ptr r = scope->routines; r != nullptr; r = r->next) {
    a_symbol *symbol = r->source_corresp.symbol;
    an_il_entry_kind kind = iek_none;
    if (is_function_template_instance(r) && !r->source_corresp.is_class_member && symbol != nullptr &&
        il_entry_kind_for_symbol(symbol, &kind) == r && kind == iek_routine)
      note_pending_template_symbol(symbol);
  }
  for (a_namespace_ptr n = scope->namespaces; n != nullptr; n = n->next)
    if (!n->is_alias && !n->is_unnamed && n->variant.scope != nullptr)
      pend_instance_routines(n->variant.scope);
}

// The scope of the primary unit that corresponds to the scope holding a further unit's entity
// of namespace scope; null when there is none.
an_il_scope_ptr primary_scope_of(const a_source_correspondence &corresp) {
  if (corresp.parent == nullptr)
    return primary_trans_unit->file_scope;
  a_trans_unit_corresp *record = trans_unit_corresp_of(corresp.parent, iek_namespace);
  a_namespace_ptr primary =
      record != nullptr ? static_cast<a_namespace_ptr>(corresp_primary_entry(record)) : nullptr;
  return primary != nullptr && !primary->is_alias ? primary->variant.scope : nullptr;
}

// A pending instance routine corresponds to the primary unit's instance of the same template
// for the same arguments (its name spells them) and parameters, and is checked against it; one
// the primary unit does not make stands for itself.
void settle_pending_template_symbols() {
  while (pending_template_symbols != nullptr) {
    a_symbol *symbol = pending_template_symbols->symbol;
    pending_template_symbols = pending_template_symbols->next;
    an_il_entry_kind kind = iek_none;
    a_routine_ptr routine = static_cast<a_routine_ptr>(il_entry_kind_for_symbol(symbol, &kind));
    if (routine == nullptr || kind != iek_routine || trans_unit_corresp_of(routine, kind) != nullptr)
      continue;
    an_il_scope_ptr scope = primary_scope_of(routine->source_corresp);
    a_routine_ptr counterpart = nullptr;
    for (a_routine_ptr r = scope != nullptr ? scope->routines : nullptr; r != nullptr && counterpart == nullptr;
         r = r->next)
      if (is_function_template_instance(r) && !r->source_corresp.is_class_member &&
          same_name(r->source_corresp, routine->source_corresp) && instances_of_one_template(routine, r))
        counterpart = r;
    if (counterpart != nullptr)
      pair_on_demand(iek_routine, routine, counterpart);
    else
      f_set_no_trans_unit_corresp(iek_routine, routine);
  }
}

// The entries of the re-check list until it is empty (a check may add entries).
void process_recheck_list() {
  an_il_entry_kind kind;
  void *entry;
  while (take_corresp_recheck(&kind, &entry))
    if (kind != iek_none && correspondence_active())
      recheck(kind, entry);
}

// The member functions defined outside their classes and the static data members of
// agreeing classes of one name of two further units, defined in both: 1076 (1075 in one file).
void check_members_defined_twice(an_il_scope_ptr unit, an_il_scope_ptr other) {
  for (a_type_ptr type = unit->types; type != nullptr; type = type->next) {
    if (!is_class(type) || type->incomplete || !external(type->source_corresp, sc_extern) ||
        is_unit_class_instance(type) || member_scope_of(type) == nullptr)
      continue;
    for (a_type_ptr o = other->types; o != nullptr; o = o->next) {
      if (!is_class(o) || o->incomplete || !external(o->source_corresp, sc_extern) ||
          !same_name(type->source_corresp, o->source_corresp) || member_scope_of(o) == nullptr)
        continue;
      if (!f_identical_types(type, o, 0) || !correspondence_active())
        break;
      std::vector<a_routine_ptr> theirs = declared_member_functions(o, member_scope_of(o));
      for (a_routine_ptr r : declared_member_functions(type, member_scope_of(type)))
        for (a_routine_ptr t : theirs)
          if (same_signature(r, t) && has_body(r) && has_body(t) && !r->is_inline && !t->is_inline) {
            defined_twice(r, t);
            break;
          }
      std::vector<a_variable_ptr> statics = static_data_members(o, member_scope_of(o));
      for (a_variable_ptr v : static_data_members(type, member_scope_of(type)))
        for (a_variable_ptr t : statics)
          if (same_name(v->source_corresp, t->source_corresp) && static_member_defined(v) &&
              static_member_defined(t)) {
            defined_twice(v, t);
            break;
          }
      break;
    }
  }
}

} // namespace

// Nothing outside the end-of-unit pass of a further unit, or after it for anything but a class
// member, or for an entry that has a record. A member of a class that corresponds to a primary
// unit's class corresponds to that class's member of its name: a member type of its sort, a
// field, a member function of its signature, a static data member; its own enclosing class is
// established first. During the pass a named namespace, enumeration, typedef, routine or
// variable of namespace scope corresponds to the entity of its name (and signature) of the
// primary unit's corresponding scope, its namespace established first; classes correspond when
// they are checked. A pair is checked from the re-check list; an entry left without a record
// has no counterpart, and stands for itself.
void establish_correspondence_on_demand(void *entry, an_il_entry_kind kind) {
  if (entry == nullptr || is_primary_unit_entry(entry) || !correspondence_active() ||
      trans_unit_corresp_of(entry, kind) != nullptr)
    return;
  a_source_correspondence *header = source_corresp_of_il_entry(entry, kind);
  if (header == nullptr || header->is_local)
    return;
  if (!header->is_class_member) {
    if (!in_correspondence_pass || header->is_unnamed_scope_member || header->name == nullptr)
      return;
    a_storage_class storage_class = sc_extern;
    if (kind == iek_routine)
      storage_class = static_cast<a_routine_ptr>(entry)->storage_class;
    else if (kind == iek_variable)
      storage_class = static_cast<a_variable_ptr>(entry)->storage_class;
    else if (kind != iek_namespace && kind != iek_type)
      return;
    if (kind != iek_namespace && !external(*header, storage_class))
      return;
    if (header->parent != nullptr)
      establish_correspondence_on_demand(header->parent, iek_namespace);
    an_il_scope_ptr scope = primary_scope_of(*header);
    void *counterpart = scope != nullptr ? counterpart_in_scope(entry, kind, scope) : nullptr;
    if (counterpart != nullptr && trans_unit_corresp_of(entry, kind) == nullptr)
      pair_on_demand(kind, entry, counterpart);
    return;
  }
  if (header->parent == nullptr || (!in_correspondence_pass && !correspondence_established))
    return;
  a_type_ptr owner = static_cast<a_type_ptr>(header->parent);
  establish_correspondence_on_demand(owner, iek_type);
  a_trans_unit_corresp *owner_record = trans_unit_corresp_of(owner, iek_type);
  if (owner_record == nullptr || trans_unit_corresp_of(entry, kind) != nullptr)
    return;
  a_type_ptr owner_counterpart = static_cast<a_type_ptr>(corresp_primary_entry(owner_record));
  if (owner_counterpart == nullptr || owner_counterpart == owner)
    return;
  void *counterpart = nullptr;
  if (kind == iek_type) {
    a_type_ptr type = static_cast<a_type_ptr>(entry);
    if (type->source_corresp.name != nullptr && type_sort(type) != 0)
      counterpart = counterpart_member_type(type, owner_counterpart);
  } else {
    counterpart = counterpart_member(entry, kind, owner_counterpart);
  }
  if (counterpart != nullptr)
    pair_on_demand(kind, entry, counterpart);
}

a_boolean corresp_entity_names_match(void *entry, void *other, an_il_entry_kind kind) {
  a_source_correspondence *a = source_corresp_of_il_entry(entry, kind);
  a_source_correspondence *b = source_corresp_of_il_entry(other, kind);
  if (a == nullptr || b == nullptr || a->name == nullptr || b->name == nullptr)
    return false;
  return std::strcmp(a->name, b->name) == 0;
}

// A class about to be paired anew gives up the records of its members.
void clear_class_member_corresps(a_type_ptr class_type) {
  if (class_type->kind < tk_class || class_type->kind > tk_union)
    return;
  a_class_type_supplement_ptr extra = class_type->variant.class_struct_union.extra_info;
  if (extra == nullptr || extra->member_scope == nullptr)
    return;
  an_il_scope_ptr members = extra->member_scope;
  // A member that took the canonical role from the primary unit's entry gives it back first.
  auto drop = [](an_il_entry_kind kind, void *entry) {
    a_trans_unit_corresp *record = trans_unit_corresp_of(entry, kind);
    if (record != nullptr && corresp_canonical_entry(record) == entry &&
        corresp_primary_entry(record) != nullptr)
      corresp_canonical_entry(record) = corresp_primary_entry(record);
    clear_trans_unit_corresp(kind, entry);
  };
  for (a_routine_ptr r = members->routines; r != nullptr; r = r->next)
    drop(iek_routine, r);
  for (a_variable_ptr v = members->variables; v != nullptr; v = v->next)
    drop(iek_variable, v);
  for (a_type_ptr t = members->types; t != nullptr; t = t->next)
    drop(iek_type, t);
}

// A routine whose body was just parsed or instantiated, if it corresponds to another unit's:
// its definition may make it the entity's canonical entry.
void note_routine_definition_corresp(a_routine_ptr routine) {
  if (!secondary_units_exist || routine == nullptr)
    return;
  if (trans_unit_corresp_of(routine, iek_routine) == nullptr || !correspondence_active())
    return;
  update_canonical_entry(iek_routine, routine);
}

namespace {

// Gives each field, member function, static data member and member type of a class a record
// of its own.
void give_members_own_records(a_type_ptr type) {
  for (a_field_ptr f = type->variant.class_struct_union.field_list; f != nullptr; f = f->next)
    if (trans_unit_corresp_of(f, iek_field) == nullptr)
      f_set_no_trans_unit_corresp(iek_field, f);
  an_il_scope_ptr members = member_scope_of(type);
  if (members == nullptr)
    return;
  for (a_routine_ptr r = members->routines; r != nullptr; r = r->next)
    if (r->source_corresp.parent == type && trans_unit_corresp_of(r, iek_routine) == nullptr)
      f_set_no_trans_unit_corresp(iek_routine, r);
  for (a_variable_ptr v = members->variables; v != nullptr; v = v->next)
    if (v->source_corresp.parent == type && trans_unit_corresp_of(v, iek_variable) == nullptr)
      f_set_no_trans_unit_corresp(iek_variable, v);
}

// The members of a further unit's class correspond to those of the class it corresponds to:
// fields, member functions and static data members by name (and signature), each joining the
// other's record.
void pair_instance_members(a_type_ptr further, a_type_ptr other) {
  auto join = [](an_il_entry_kind kind, void *entry, void *counterpart) {
    a_trans_unit_corresp *record = trans_unit_corresp_of(entry, kind);
    if (counterpart == nullptr || (record != nullptr && record == trans_unit_corresp_of(counterpart, kind)))
      return;
    clear_trans_unit_corresp(kind, entry);
    f_set_trans_unit_corresp(kind, entry, counterpart);
  };
  for (a_field_ptr f = further->variant.class_struct_union.field_list; f != nullptr; f = f->next)
    join(iek_field, f, counterpart_member(f, iek_field, other));
  an_il_scope_ptr members = member_scope_of(further);
  if (members == nullptr || further->source_corresp.symbol == nullptr)
    return;
  // The further unit lists the class's members in its own scopes.
  a_trans_unit *saved = other_further_unit;
  other_further_unit = trans_unit_for_symbol(further->source_corresp.symbol);
  std::vector<a_routine_ptr> routines = declared_member_functions(further, members);
  std::vector<a_variable_ptr> variables = static_data_members(further, members);
  other_further_unit = saved;
  for (a_routine_ptr r : routines)
    join(iek_routine, r, counterpart_member(r, iek_routine, other));
  for (a_variable_ptr v : variables)
    join(iek_variable, v, counterpart_member(v, iek_variable, other));
}

// Whether a further unit's class agrees with the class it corresponds to; its members are
// listed in its own unit's scopes.
a_boolean further_class_agrees(a_type_ptr further, a_type_ptr other) {
  if (further->source_corresp.symbol == nullptr)
    return false;
  a_trans_unit *saved = other_further_unit;
  other_further_unit = trans_unit_for_symbol(further->source_corresp.symbol);
  a_boolean agree = establish_and_check_class_corresp(further, other);
  other_further_unit = saved;
  return agree;
}

} // namespace

// A class template instance that was just instantiated, if it corresponds to another unit's:
// as the canonical class its members stand for themselves; a primary unit's instance, or one
// whose canonical class is not defined, takes the canonical role, and the class that had it
// is checked against it (1066 or 1061 for a disagreement, and it stands for itself) and its
// members correspond to the new canonical class's.
void correspond_class_instance(a_type_ptr type) {
  if (!secondary_units_exist || type == nullptr || !is_class(type))
    return;
  a_trans_unit_corresp *record = trans_unit_corresp_of(type, iek_type);
  if (record == nullptr || !correspondence_active())
    return;
  a_type_ptr canonical = static_cast<a_type_ptr>(corresp_canonical_entry(record));
  if (canonical == type) {
    give_members_own_records(type);
    return;
  }
  if (canonical->incomplete || is_primary_unit_entry(type)) {
    corresp_canonical_entry(record) = type;
    give_members_own_records(type);
    if (canonical->incomplete)
      return;
    if (!is_primary_unit_entry(canonical) && further_class_agrees(canonical, type)) {
      pair_instance_members(canonical, type);
      return;
    }
    mismatch(entity_of(canonical->source_corresp), entity_of(type->source_corresp));
    f_set_no_trans_unit_corresp(iek_type, canonical);
  }
  // A further unit's instance is instantiated only while the unit is compiled, before its
  // end-of-unit pass pairs it.
}

namespace {

// The further unit's namespace (or file scope) that corresponds to the scope holding a primary
// unit's entity of namespace scope; null when it has none.
an_il_scope_ptr further_scope_of(an_il_scope_ptr scope, const a_source_correspondence &corresp) {
  if (corresp.parent == nullptr)
    return scope;
  a_trans_unit_corresp *record = trans_unit_corresp_of(corresp.parent, iek_namespace);
  if (record == nullptr)
    return nullptr;
  for (a_namespace_ptr n = scope->namespaces; n != nullptr; n = n->next) {
    if (n->is_alias || n->variant.scope == nullptr)
      continue;
    if (trans_unit_corresp_of(n, iek_namespace) == record)
      return n->variant.scope;
    if (an_il_scope_ptr inner = further_scope_of(n->variant.scope, corresp))
      return inner;
  }
  return nullptr;
}

} // namespace

// A function template instance just declared. With one unit it stands for itself at once;
// declared by the primary unit after a further unit was compiled, it corresponds to that
// unit's instance of the corresponding template for the same arguments, if it made one. A
// further unit's own instances wait for its end-of-unit pass.
void check_symbol_correspondence(a_symbol *symbol) {
  if (language_mode != lm_cplusplus || symbol == nullptr || curr_trans_unit != primary_trans_unit ||
      !correspondence_active())
    return;
  an_il_entry_kind kind = iek_none;
  a_routine_ptr routine = static_cast<a_routine_ptr>(il_entry_kind_for_symbol(symbol, &kind));
  if (routine == nullptr || kind != iek_routine || trans_unit_corresp_of(routine, kind) != nullptr ||
      !is_function_template_instance(routine))
    return;
  if (secondary_units_exist && !routine->source_corresp.is_class_member)
    for (a_trans_unit *u = primary_trans_unit->next; u != nullptr; u = u->next) {
      an_il_scope_ptr scope = u->file_scope != nullptr ? further_scope_of(u->file_scope, routine->source_corresp)
                                                       : nullptr;
      // Its pass left each of its instances the primary unit did not make standing for itself;
      // the name spells the arguments.
      for (a_routine_ptr r = scope != nullptr ? scope->routines : nullptr; r != nullptr; r = r->next) {
        a_trans_unit_corresp *record = trans_unit_corresp_of(r, iek_routine);
        if (record != nullptr && corresp_canonical_entry(record) == r && corresp_primary_entry(record) == nullptr &&
            !r->source_corresp.is_class_member && same_name(r->source_corresp, routine->source_corresp) &&
            f_identical_types(r->type, routine->type, 0)) {
          f_set_trans_unit_corresp(iek_routine, r, routine);
          return;
        }
      }
    }
  f_set_no_trans_unit_corresp(iek_routine, routine);
}
