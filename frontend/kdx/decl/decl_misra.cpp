// The MISRA rules of declarations: where routines and objects are declared and defined,
// how their declarations agree, and how deep their pointers nest.
#include "decl_misra.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "fe_options.h"
#include "lexical.h"
#include "misra.h"
#include "misra_info.h"
#include "symbol_tbl.h"
#include "types.h"

namespace {

bool misra_on() { return misra2004_checking || misra2012_checking; }

// Any included file counts as a header here, whatever its extension; depth 0 is the primary
// source.
bool in_header_file() { return include_depth > 0; }

// Rule 8.5 (2012): the file of each external object's or function's first declaration in
// this unit, "" for the primary source.
std::unordered_map<const void *, std::string> first_declaration_files;

// An external object or function declared (not defined): in another file than its first
// declaration of this unit, or, for the first, in another file than the one the information
// file names for the other units' declaration ("*" there accepts any file).
void check_external_declaration_file(const void *entity, const a_symbol_header *header,
                                     const a_source_position *position) {
  if (!misra2012_checking || entity == nullptr || misra_info_being_read)
    return;
  const char *name = misra_header_name_of_position(position);
  std::string file = name != nullptr ? name : "";
  // insert leaves an existing entry alone, so later declarations are each compared with the first
  // one, not with the one just before. With declarations in a.h, b.h and b.h, the second and the
  // third are both reported.
  auto inserted = first_declaration_files.insert({entity, file});
  if (!inserted.second) {
    if (inserted.first->second != file)
      report_misra2012_rule_at_pos(8, 5, position);
    return;
  }
  const char *other = header != nullptr ? header->misra_external_text : nullptr;
  // A declaration in the primary source has the empty name, so it too is reported when the
  // information file names a header.
  if (other != nullptr && std::strcmp(other, "*") != 0 && file != other)
    report_misra2012_rule_at_pos(8, 5, position);
}

// Rule 8.6 (2012): an external definition in a header defines the identifier once in every
// unit that includes it.
void check_external_definition_place(const a_source_position *position) {
  if (misra2012_checking && !misra_info_being_read && in_header_file())
    report_misra2012_rule_at_pos(8, 6, position);
}

} // namespace

// The map is keyed by entity address, so an entry left from an earlier unit would pass for the
// first declaration if that address were used again.
void misra_declarations_unit_init() { first_declaration_files.clear(); }

void check_misra_routine_declaration(const a_misra_routine_declaration &d) {
  if (!misra_on() || d.implicit || d.type == nullptr)
    return;
  // The kind test and the variant access below need the routine type itself, not a typedef of it.
  a_type_ptr type = f_skip_typerefs(d.type);
  if (type->kind != tk_routine)
    return;
  const auto *extra = type->variant.routine.extra_info;
  const a_source_position *at = d.position;
  if (!extra->prototyped && extra->param_type_list == nullptr &&
      !extra->old_style_definition)
    report_misra2004_rule_at_pos(16, 5, at);
  if (!d.definition && d.block_scope)
    report_misra2004_rule_at_pos(8, 6, at);
  if (extra->prototyped && d.unnamed_parameter)
    report_misra2004_rule_at_pos(16, 3, at);
  // The refused case comes first because earlier_type is only meaningful for a compatible earlier
  // declaration. Otherwise a type the language accepted is compared again under the two flags, and
  // may still be reported; identical type pointers skip that comparison. Rule 8.3 is reported at
  // most once per declaration.
  if (d.earlier_incompatible) {
    report_misra2004_rule_at_pos(8, 3, at);
  } else if (d.earlier_type != nullptr && d.earlier_type != d.type &&
             !f_types_are_compatible(d.earlier_type, d.type,
                                     TC_ERROR_COMPATIBLE | TC_TYPEDEF_NAMES)) {
    report_misra2004_rule_at_pos(8, 3, at);
  }
  if (d.has_earlier && (d.storage_class == sc_static) != (d.earlier_storage_class == sc_static)) {
    report_misra2004_rule_at_pos(8, 11, at);
    report_misra2012_rule_at_pos(8, 8, at);
  }
  if (!d.definition && d.storage_class != sc_static)
    check_external_declaration_file(d.entity, d.header, at);
  if (d.definition) {
    // An earlier declaration whose type was refused counts as none, so such a definition can be
    // reported under both 8.3 and 8.4.
    if (d.storage_class != sc_static && (!d.has_earlier || d.earlier_incompatible))
      report_misra2012_rule_at_pos(8, 4, at);
    // Inline routines are exempt from this check only; the 2004 rule below covers static and
    // inline definitions in a header as well.
    if (d.storage_class != sc_static && !d.is_inline)
      check_external_definition_place(at);
    if (in_header_file())
      report_misra2004_rule_at_pos(8, 5, at);
    if (extra->has_ellipsis)
      report_misra2004_rule_at_pos(16, 1, at);
  }
}

void check_misra_variable_declaration(const a_misra_variable_declaration &d) {
  if (!misra_on())
    return;
  const a_source_position *at = d.position;
  // A redeclaration with extern is exempt: "static int x; extern int x;" passes, while "extern int
  // x; static int x;" is reported.
  if (d.has_earlier && (d.storage_class == sc_static) != (d.earlier_storage_class == sc_static) &&
      d.storage_class != sc_extern) {
    report_misra2004_rule_at_pos(8, 11, at);
    report_misra2012_rule_at_pos(8, 8, at);
  }
  if (d.file_scope && (d.storage_class == sc_static || d.storage_class == sc_unspecified) &&
      in_header_file())
    report_misra2004_rule_at_pos(8, 5, at);
  if (d.file_scope && d.storage_class == sc_unspecified && d.has_initializer && !d.has_earlier)
    report_misra2012_rule_at_pos(8, 4, at);
  // With an initializer, extern declares a definition, which the rule about declaration files does
  // not cover.
  if (d.storage_class == sc_extern && !d.has_initializer)
    check_external_declaration_file(d.entity, d.header, at);
  // No initializer is required: a plain "int x;" at file scope in a header is reported too.
  if (d.file_scope && d.storage_class == sc_unspecified)
    check_external_definition_place(at);
}

void check_misra_array_size(a_type_ptr type, a_storage_class storage_class,
                            const a_source_position *position) {
  if (!misra_on() || type == nullptr || is_error_type(type))
    return;
  a_type_ptr plain = f_skip_typerefs(type);
  if (plain->kind != tk_array || !plain->incomplete)
    return;
  report_misra2004_rule_at_pos(8, 12, position);
  if (storage_class == sc_extern)
    report_misra2012_rule_at_pos(8, 11, position);
}

void check_misra_pointer_nesting(a_type_ptr type, a_boolean parameter,
                                 const a_source_position *position) {
  if (!misra_on())
    return;
  int levels = 0;
  bool outermost = true;
  // Closes one run of pointer levels and starts the next at zero, so a type with several runs that
  // are too deep is reported once for each.
  auto end_run = [&]() {
    if (levels > 2) {
      report_misra2004_rule_at_pos(17, 5, position);
      report_misra2012_rule_at_pos(18, 5, position);
    }
    levels = 0;
  };
  for (a_type_ptr t = type; t != nullptr;) {
    if (t->kind == tk_typeref) {
      // A typedef adds no level and leaves outermost set, so a parameter whose typedef names an
      // array is still treated as an array parameter.
      t = t->variant.typeref.type;
      continue;
    }
    if (t->kind == tk_pointer) {
      ++levels;
      t = t->variant.pointer.type;
    } else if (t->kind == tk_routine) {
      // Pointers to a function and pointers in its return type are separate runs: "int
      // **(*f)(void)" counts 1, then 2, and is not reported.
      end_run();
      t = t->variant.routine.return_type;
    } else if (t->kind == tk_array) {
      // The outermost array of a parameter is really a pointer. As a parameter, "int **a[]" counts
      // 1 + 2 = 3 and is reported; as a variable, the array ends an empty run and the remaining 2
      // levels pass.
      if (outermost && parameter)
        ++levels;
      else
        end_run();
      t = t->variant.array.element_type;
    } else {
      break;
    }
    outermost = false;
  }
  // The loop leaves the last run open, so "int ***p" with its 3 levels is reported only here. A
  // null type gives 0 levels and no report.
  end_run();
}
