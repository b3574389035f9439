// Correspondence checks at the end of a unit compiled for an exported template definition:
// its file-scope classes, routines and variables with external linkage against the primary
// unit's entities of the same name. A disagreement is an error at the further unit's
// declaration: 1066 when both declarations come from one file (a header both units
// include), else 1061 with the note 1062; an entity defined in both units is 1075 or 1076.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <set>
#include <utility>

#include "corresp.h"
#include "error.h"
#include "fe_options.h"
#include "host.h"
#include "il.h"
#include "srcpos.h"
#include "stubs.h"
#include "trans_unit.h"
#include "types.h"

namespace {

const char *entity_name(const a_source_correspondence &c) {
  return c.source_name != nullptr ? c.source_name : c.name;
}

a_boolean same_name(const a_source_correspondence &a, const a_source_correspondence &b) {
  const char *x = entity_name(a), *y = entity_name(b);
  return x != nullptr && y != nullptr && std::strcmp(x, y) == 0;
}

// A named namespace-scope entity that is not static; the unit's own compiler-declared
// routines (the global "operator new" and its kin) have no position.
a_boolean external(const a_source_correspondence &c, a_storage_class storage_class) {
  return c.name != nullptr && c.symbol != nullptr && !c.is_class_member && !c.is_local &&
         c.parent == nullptr && storage_class != sc_static && c.decl_position.seq != 0;
}

// One report per message and position.
std::set<std::pair<int, a_seq_number>> reported;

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

// same_file: the message for two declarations in one file; other_file: for two files.
void report(an_error_code same_file, an_error_code other_file, const a_source_correspondence &entity,
            const a_source_correspondence &other) {
  std::string here = file_at(entity.decl_position, current_directory());
  std::string there = file_at(other.decl_position, startup_directory);
  a_boolean one_file = !here.empty() && here == there;
  an_error_code n = one_file ? same_file : other_file;
  if (!reported.insert({n, entity.decl_position.seq}).second)
    return;
  if (one_file) {
    const char *primary_source = primary_trans_unit->primary_source_file != nullptr
                                     ? primary_trans_unit->primary_source_file->file_name
                                     : primary_source_file_name;
    error_at_pos_with_str_and_sym(n, &entity.decl_position, primary_source, entity.symbol);
  } else {
    start_error_at_pos_with_sym(n, &entity.decl_position, entity.symbol);
    add_diag_note_with_pos(1062, &other.decl_position);
    end_grouped_diag();
  }
}

void mismatch(const a_source_correspondence &entity, const a_source_correspondence &other) {
  report(1066, 1061, entity, other);
}

void defined_twice(const a_source_correspondence &entity, const a_source_correspondence &other) {
  report(1075, 1076, entity, other);
}

a_boolean is_class(a_type_ptr type) {
  return type->kind == tk_class || type->kind == tk_struct || type->kind == tk_union;
}

void check_classes(an_il_scope_ptr unit, an_il_scope_ptr primary) {
  for (a_type_ptr type = unit->types; type != nullptr; type = type->next) {
    if (!is_class(type) || type->incomplete || !external(type->source_corresp, sc_extern))
      continue;
    for (a_type_ptr other = primary->types; other != nullptr; other = other->next)
      if (is_class(other) && !other->incomplete && external(other->source_corresp, sc_extern) &&
          same_name(type->source_corresp, other->source_corresp)) {
        if (!f_identical_types(type, other, 0))
          mismatch(type->source_corresp, other->source_corresp);
        break;
      }
  }
}

a_boolean has_body(a_routine_ptr routine) {
  return routine->has_definition || routine->memory_region != 0;
}

void check_routines(an_il_scope_ptr unit, an_il_scope_ptr primary) {
  for (a_routine_ptr routine = unit->routines; routine != nullptr; routine = routine->next) {
    if (!external(routine->source_corresp, routine->storage_class) || routine->template_instance)
      continue;
    for (a_routine_ptr other = primary->routines; other != nullptr; other = other->next) {
      if (other->template_instance || !external(other->source_corresp, other->storage_class) ||
          !same_name(routine->source_corresp, other->source_corresp) ||
          !param_lists_are_compatible(routine->type, other->type, 260))
        continue;
      a_type_ptr result = f_skip_typerefs(routine->type)->variant.routine.return_type;
      a_type_ptr other_result = f_skip_typerefs(other->type)->variant.routine.return_type;
      if (!f_identical_types(result, other_result, 0))
        mismatch(routine->source_corresp, other->source_corresp);
      else if (has_body(routine) && has_body(other) && !routine->is_inline && !other->is_inline)
        defined_twice(routine->source_corresp, other->source_corresp);
      break;
    }
  }
}

a_boolean variable_defined(a_variable_ptr variable) {
  return variable->definition_flags == 3 && variable->init_kind != initk_none;
}

void check_variables(an_il_scope_ptr unit, an_il_scope_ptr primary) {
  for (a_variable_ptr variable = unit->variables; variable != nullptr; variable = variable->next) {
    if (!external(variable->source_corresp, variable->storage_class))
      continue;
    for (a_variable_ptr other = primary->variables; other != nullptr; other = other->next) {
      if (!external(other->source_corresp, other->storage_class) || !same_name(variable->source_corresp, other->source_corresp))
        continue;
      if (!f_identical_types(variable->type, other->type, 0))
        mismatch(variable->source_corresp, other->source_corresp);
      else if (variable_defined(variable) && variable_defined(other))
        defined_twice(variable->source_corresp, other->source_corresp);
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

  an_il_scope_ptr unit = curr_trans_unit->file_scope;
  an_il_scope_ptr primary = primary_trans_unit->file_scope;
  check_classes(unit, primary);
  check_routines(unit, primary);
  check_variables(unit, primary);
}

// Two classes of different units with the same name correspond when both are incomplete or
// both have the same size, alignment and members: the same names with corresponding types,
// in the same order.
a_boolean establish_and_check_class_corresp(a_type_ptr type, a_type_ptr other) {
  if (type->kind != other->kind && !(is_class(type) && is_class(other) && type->kind != tk_union &&
                                     other->kind != tk_union))
    return false;
  if (type->incomplete || other->incomplete)
    return true;
  if (type->size != other->size || type->alignment != other->alignment)
    return false;
  a_field_ptr a = type->variant.class_struct_union.field_list;
  a_field_ptr b = other->variant.class_struct_union.field_list;
  for (; a != nullptr && b != nullptr; a = a->next, b = b->next)
    if (!same_name(a->source_corresp, b->source_corresp) || a->offset != b->offset ||
        !f_identical_types(a->type, b->type, 0))
      return false;
  return a == nullptr && b == nullptr;
}
