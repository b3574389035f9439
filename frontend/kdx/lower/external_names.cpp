// External names of the C++ mode: a routine's name carries its class or namespace and its
// parameter types, a static member or namespace variable its class or namespace.
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "diag_text.h"
#include "error.h"
#include "templates.h"
#include "fe_options.h"
#include "host.h"
#include "const_ints.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "lower_cpp.h"
#include "mem.h"
#include "trans_unit.h"
#include "stubs.h"
#include "types.h"

namespace {

// While the unit identifier's key is looked for, a name that itself needs the identifier
// (an entity of an unnamed namespace in a parameter type) cannot be the key: it is marked,
// not made from the identifier.
a_boolean keying_unit_id = false;
a_boolean unit_id_wanted = false;

const char *unit_id_for_name() {
  if (keying_unit_id) {
    unit_id_wanted = true;
    return "";
  }
  return get_unique_translation_unit_id();
}


// Lengths of name components are written in decimal; more than 7 digits cannot be read.
void append_length_prefixed(std::string &out, const std::string &component) {
  if (component.size() > 9999999)
    catastrophic_error_no_pos(1151);
  out += std::to_string(component.size());
  out += component;
}

// The name a template instance was made from, without its argument list.
std::string plain_name(const char *name) {
  std::string text = name != nullptr ? name : "";
  std::string::size_type angle = text.find('<');
  return angle == std::string::npos ? text : text.substr(0, angle);
}

// The pragma kind of "__asmmacro": such a routine keeps its declared name.
const int asmmacro_pragma_kind = 76;

// Entities whose name is final for this unit.
std::unordered_set<const void *> mangled_entities;
// Static entities of this unit given external names.
std::unordered_set<const void *> externalized_entities;

const char *const operator_codes[] = {
    nullptr, "nw", "dl", "nwa", "dla", "pl", "mi", "ml", "dv", "md", "er", "ad", "or", "co", "nt",
    "as", "lt", "gt", "apl", "ami", "amu", "adv", "amd", "aer", "aad", "aor", "ls", "rs", "ars",
    "als", "eq", "ne", "le", "ge", "aa", "oo", "pp", "mm", "cm", "rm", "rf", "cl", "vc", "qs"};

void encode_type(std::string &out, a_type_ptr type);
void encode_class_name(std::string &out, a_type_ptr class_type);
void encode_parent_qualifier(std::string &out, const a_source_correspondence &corresp);
void collect_parents(const void *parent, a_boolean parent_is_class, std::vector<std::string> &levels);
void encode_levels(std::string &out, const std::vector<std::string> &levels);

// With distinct template signatures (the default) the list is "__tm__" and every literal
// length is enclosed in "_"; without them it is "__pt__" with the digits then "_" for
// lengths of two or more digits.
std::string literal_length(const std::string &literal) {
  std::string length = std::to_string(literal.size());
  if (distinct_template_signatures)
    return "_" + length + "_";
  return length.size() >= 2 ? length + "_" : length;
}

void encode_base_name(std::string &out, a_routine_ptr routine);
std::string routine_encoding(a_routine_ptr routine);

void encode_template_args(std::string &out, a_template_arg_ptr args) {
  std::string text = "_";
  for (a_template_arg_ptr a = args; a != nullptr; a = a->next) {
    if (a->kind == 0) {
      encode_type(text, a->variant.type);
    } else if (a->kind == 1) {
      a_constant_ptr c = a->variant.constant;
      text += "X";
      if (c != nullptr && c->kind == ck_integer) {
        text += "C";
        encode_type(text, c->type);
        std::string digits = large_int_to_string(&c->variant.integer_value, true);
        if (!digits.empty() && digits[0] == '-')
          digits[0] = 'n';
        text += "L" + literal_length(digits) + digits;
      } else if (c != nullptr && c->kind == ck_address && c->variant.address.entity.ptr != nullptr &&
                 (c->variant.address.kind == abk_routine || c->variant.address.kind == abk_variable)) {
        // An address: the entity's name, with its class or namespace.
        const a_source_correspondence &corresp =
            c->variant.address.kind == abk_routine ? c->variant.address.entity.routine->source_corresp
                                                   : c->variant.address.entity.variable->source_corresp;
        if (c->variant.address.kind == abk_routine) {
          encode_base_name(text, c->variant.address.entity.routine);
        } else {
          const char *name = corresp.source_name != nullptr ? corresp.source_name : corresp.name;
          text += name != nullptr ? name : "";
        }
        if (corresp.parent != nullptr) {
          text += "__";
          encode_parent_qualifier(text, corresp);
        }
      } else if (c != nullptr && c->kind == ck_ptr_to_member && c->variant.ptr_to_member.member != nullptr) {
        text += "C";
        encode_type(text, c->type);
        if (c->variant.ptr_to_member.flags & 0x2) {
          // A member function: the this-adjustment, the table index and the routine.
          a_routine_ptr routine = static_cast<a_routine_ptr>(c->variant.ptr_to_member.member);
          std::string index = std::to_string(routine->is_virtual ? routine->virtual_function_index : 0);
          text += "LM0_L" + literal_length(index) + index + "_" + routine_encoding(routine);
        } else {
          a_field_ptr field = static_cast<a_field_ptr>(c->variant.ptr_to_member.member);
          append_length_prefixed(text, std::to_string(field->offset));
        }
      } else if (c != nullptr && c->kind == ck_error && total_error_count() != 0) {
        text += "?";
      } else {
        internal_error("literal_representation: bad constant kind");
      }
    } else {
      // A template template argument: the template's name with its parents.
      a_template_ptr t = a->variant.templ;
      std::vector<std::string> levels;
      if (t != nullptr)
        collect_parents(t->source_corresp.parent, t->source_corresp.is_class_member, levels);
      levels.push_back(t != nullptr && t->source_corresp.name != nullptr ? t->source_corresp.name : "");
      encode_levels(text, levels);
    }
  }
  out += distinct_template_signatures ? "__tm__" : "__pt__";
  append_length_prefixed(out, text);
}

std::string routine_encoding(a_routine_ptr routine);

// Where each class declared in a routine body lies: the routine and the scope's position in
// a depth-first count of the routine's scopes (its body is 1).
struct a_local_class_place {
  a_routine_ptr routine;
  unsigned long scope_number;
};
std::unordered_map<a_type_ptr, a_local_class_place> local_class_places;

void note_local_classes(an_il_scope_ptr scope, a_routine_ptr routine, unsigned long &count) {
  unsigned long number = ++count;
  for (a_type_ptr t = scope->types; t != nullptr; t = t->next)
    if (t->kind == tk_class || t->kind == tk_struct || t->kind == tk_union)
      local_class_places.emplace(t, a_local_class_place{routine, number});
  for (an_il_scope_ptr nested = scope->nested_scopes; nested != nullptr; nested = nested->next)
    note_local_classes(nested, routine, count);
}

// The bodies are read again when a class is not found (a body parsed since the last look).
const a_local_class_place *local_class_place(a_type_ptr class_type) {
  auto found = local_class_places.find(class_type);
  if (found != local_class_places.end())
    return &found->second;
  {
    for (a_region_number region = 1; region < memory_region_table_size; ++region) {
      an_il_scope_ptr body = region_il_scope_table[region];
      if (body == nullptr || body->kind != sck_function || body->assoc.routine == nullptr)
        continue;
      unsigned long count = 0;
      note_local_classes(body, body->assoc.routine, count);
    }
  }
  found = local_class_places.find(class_type);
  return found != local_class_places.end() ? &found->second : nullptr;
}

// A class's own name: length-prefixed, a template instance with its arguments; a class
// declared in a routine body is followed by "__L", its scope's number, "__" and the encoded
// name of the routine, so that the classes of two routines never share their members' names.
std::string class_own_name(a_type_ptr class_type);

std::string class_own_name_and_place(a_type_ptr class_type) {
  std::string name = class_own_name(class_type);
  a_class_type_supplement_ptr extra = class_type->kind == tk_integer ? nullptr
                                                                      : class_type->variant.class_struct_union.extra_info;
  if (extra == nullptr || !extra->is_local || class_type->source_corresp.is_class_member)
    return name;
  const a_local_class_place *place = local_class_place(class_type);
  if (place == nullptr)
    return name;
  return name + "__L" + std::to_string(place->scope_number) + "__" + routine_encoding(place->routine);
}

std::string class_own_name(a_type_ptr class_type) {
  a_class_instance_name instance;
  if (class_instance_name_parts(class_type, &instance)) {
    std::string text = instance.template_name;
    encode_template_args(text, instance.args);
    return text;
  }
  a_class_type_supplement_ptr extra = class_type->kind == tk_integer ? nullptr
                                                                      : class_type->variant.class_struct_union.extra_info;
  const char *name = class_type->source_corresp.source_name != nullptr ? class_type->source_corresp.source_name
                                                                       : class_type->source_corresp.name;
  if (extra != nullptr && extra->template_args != nullptr) {
    std::string text = plain_name(name);
    encode_template_args(text, extra->template_args);
    return text;
  }
  return name != nullptr ? name : "";
}

// The parent of a class: a class instance's is its template's.
void collect_class_parents(a_type_ptr class_type, std::vector<std::string> &levels) {
  a_class_instance_name instance;
  if (class_instance_name_parts(class_type, &instance))
    collect_parents(instance.parent, instance.parent_is_class, levels);
  else
    collect_parents(class_type->source_corresp.parent, class_type->source_corresp.is_class_member, levels);
}

// The chain of enclosing classes and namespaces of an entity, outermost first.
void collect_parents(const void *parent, a_boolean parent_is_class, std::vector<std::string> &levels) {
  if (parent == nullptr)
    return;
  if (parent_is_class) {
    a_type_ptr parent_class = static_cast<a_type_ptr>(const_cast<void *>(parent));
    collect_class_parents(parent_class, levels);
    levels.push_back(class_own_name_and_place(parent_class));
  } else {
    const a_namespace *ns = static_cast<const a_namespace *>(parent);
    collect_parents(ns->source_corresp.parent, ns->source_corresp.is_class_member, levels);
    const char *name = ns->source_corresp.name;
    if (name != nullptr && std::strcmp(name, "<unnamed>") != 0) {
      levels.push_back(name);
    } else {
      // An unnamed namespace: "__N" and the unit's identifier, or "__N" alone inside another
      // unnamed namespace.
      const a_namespace *outer = !ns->source_corresp.is_class_member
                                     ? static_cast<const a_namespace *>(ns->source_corresp.parent)
                                     : nullptr;
      levels.push_back(outer != nullptr && outer->is_unnamed ? std::string("__N")
                                                             : "__N" + std::string(unit_id_for_name()));
    }
  }
}

void encode_levels(std::string &out, const std::vector<std::string> &levels) {
  if (levels.size() >= 2) {
    out += "Q" + std::to_string(levels.size()) + "_";
  }
  for (const std::string &level : levels)
    append_length_prefixed(out, level);
}

void encode_parent_qualifier(std::string &out, const a_source_correspondence &corresp) {
  std::vector<std::string> levels;
  collect_parents(corresp.parent, corresp.is_class_member, levels);
  encode_levels(out, levels);
}

void encode_class_name(std::string &out, a_type_ptr class_type) {
  std::vector<std::string> levels;
  collect_class_parents(class_type, levels);
  levels.push_back(class_own_name_and_place(class_type));
  encode_levels(out, levels);
}

void encode_parameter_types(std::string &out, const std::vector<a_type_ptr> &params, a_boolean has_ellipsis) {
  if (params.empty() && !has_ellipsis) {
    out += "v";
    return;
  }
  for (size_t i = 0; i < params.size();) {
    // A parameter of the type of one of the nine before it refers to the earliest of them.
    size_t earlier = i;
    for (size_t j = i >= 9 ? i - 9 : 0; j < i && earlier == i; ++j)
      if (f_types_are_compatible(params[j], params[i], 0))
        earlier = j;
    if (earlier == i) {
      encode_type(out, params[i]);
      ++i;
      continue;
    }
    size_t run = 1;
    while (run < 9 && i + run < params.size() && f_types_are_compatible(params[earlier], params[i + run], 0))
      ++run;
    if (run == 1)
      out += "T" + std::to_string(earlier + 1);
    else
      out += "N" + std::to_string(run) + std::to_string(earlier + 1);
    i += run;
  }
  if (has_ellipsis)
    out += "e";
}

void encode_parameters(std::string &out, a_routine_type_supplement_ptr extra) {
  std::vector<a_type_ptr> params;
  for (a_param_type_ptr p = extra != nullptr ? extra->param_type_list : nullptr; p != nullptr; p = p->next)
    params.push_back(p->type);
  encode_parameter_types(out, params, extra != nullptr && extra->has_ellipsis);
}

void encode_qualifiers(std::string &out, a_type_qualifier_set qualifiers) {
  if (qualifiers & TQ_CONST)
    out += "C";
  if (qualifiers & TQ_VOLATILE)
    out += "V";
  if (qualifiers & TQ_EVENACCESS)
    out += "E";
}

// "typename X<T>::v" as "Q2_12X__tm__4_Z1Z1v": each level a name (length-prefixed, with
// its arguments) or a bound parameter's type, the levels in the qualifier form.
void encode_dependent_name(std::string &out, const std::vector<a_dependent_name_level> &levels) {
  std::vector<std::string> parts;
  for (const a_dependent_name_level &level : levels) {
    std::string text;
    if (level.type != nullptr)
      encode_type(text, level.type);
    else
      text = level.name;
    if (level.has_args) {
      std::string args = "_";
      for (const auto &piece : level.args)
        if (piece.second != nullptr)
          encode_type(args, piece.second);
        else
          args += piece.first;
      text += "__tm__";
      append_length_prefixed(text, args);
    }
    if (level.type == nullptr || level.has_args) {
      std::string named;
      append_length_prefixed(named, text);
      text = named;
    }
    parts.push_back(text);
  }
  if (parts.size() == 1) {
    out += parts.front();
    return;
  }
  out += "Q" + std::to_string(parts.size()) + "_";
  for (const std::string &part : parts)
    out += part;
}

void encode_type(std::string &out, a_type_ptr type) {
  a_type_qualifier_set qualifiers = 0;
  while (type != nullptr && type->kind == tk_typeref) {
    qualifiers |= type->variant.typeref.qualifiers;
    type = type->variant.typeref.type;
  }
  encode_qualifiers(out, qualifiers);
  if (type == nullptr) {
    out += "?";
    return;
  }
  switch (type->kind) {
  case tk_void:
    out += "v";
    return;
  case tk_integer: {
    if (type->variant.integer.is_enum) {
      encode_class_name(out, type);
      return;
    }
    if (type->variant.integer.bool_kind != 0) {
      out += "b";
      return;
    }
    if (type->variant.integer.is_wchar_t) {
      out += "w";
      return;
    }
    static const char *const codes[] = {"c", "Sc", "Uc", "s", "Us", "i", "Ui", "l", "Ul", "L", "UL"};
    an_integer_kind kind = type->variant.integer.int_kind;
    if (kind > ik_unsigned_long_long)
      internal_error("mangled_encoding_for_type: bad int kind");
    out += codes[kind];
    return;
  }
  case tk_float:
  case tk_complex: {
    static const char *const codes[] = {"f", "d", "r"};
    if (type->variant.floating.float_kind > fk_long_double)
      internal_error("mangled_encoding_for_type: bad float kind");
    if (type->kind == tk_complex)
      out += "x";
    out += codes[type->variant.floating.float_kind];
    return;
  }
  case tk_pointer:
    out += type->variant.pointer.is_reference ? "R" : "P";
    encode_type(out, type->variant.pointer.type);
    return;
  case tk_routine:
    // A member function type's "C" (or "V") before its "F", as in the member's own name, so
    // that "int () const" and "int ()" give two names (a template argument, a pointer to
    // member).
    if (type->variant.routine.extra_info != nullptr)
      encode_qualifiers(out, type->variant.routine.extra_info->this_qualifiers & (TQ_CONST | TQ_VOLATILE));
    out += "F";
    encode_parameters(out, type->variant.routine.extra_info);
    out += "_";
    encode_type(out, type->variant.routine.return_type);
    return;
  case tk_array:
    out += "A" + std::to_string(type->variant.array.number_of_elements) + "_";
    encode_type(out, type->variant.array.element_type);
    return;
  case tk_ptr_to_member:
    out += "M";
    // A template's own signature: the class may be one of its parameters.
    if (f_skip_typerefs(type->variant.ptr_to_member.class_type)->kind == tk_template_param)
      encode_type(out, type->variant.ptr_to_member.class_type);
    else
      encode_class_name(out, type->variant.ptr_to_member.class_type);
    encode_type(out, type->variant.ptr_to_member.member_type);
    return;
  case tk_class:
  case tk_struct:
  case tk_union:
    encode_class_name(out, type);
    return;
  case tk_template_param: {
    // A template's own parameter: "Z", its place, its level when not 1, "Z".
    a_template_param_type_supplement_ptr param = type->variant.template_param.extra_info;
    // A name reached through the parameters ("typename X<T>::v") as it was written.
    const std::vector<a_dependent_name_level> *written =
        distinct_template_signatures ? dependent_name_levels(type) : nullptr;
    if (written != nullptr && (param == nullptr || param->position == 0)) {
      encode_dependent_name(out, *written);
      return;
    }
    if (!distinct_template_signatures || param == nullptr || param->position == 0)
      internal_error("mangled_encoding_for_type: bad tk_template_param kind");
    out += "Z" + std::to_string(param->position);
    if (param->depth > 1)
      out += "_" + std::to_string(param->depth);
    out += "Z";
    return;
  }
  case tk_fixed_point:
    internal_error("mangling of fixed-point types unsupported");
  case tk_error:
  case tk_unknown:
    if (total_error_count() == 0)
      internal_error("mangled_encoding_for_type: bad type kind");
    out += "?";
    return;
  default:
    internal_error("mangled_encoding_for_type: bad type kind");
  }
}

a_routine_type_supplement_ptr routine_supplement(a_routine_ptr routine) {
  a_type_ptr type = f_skip_typerefs(routine->type);
  return type != nullptr && type->kind == tk_routine ? type->variant.routine.extra_info : nullptr;
}

a_boolean has_c_linkage(a_routine_ptr routine) {
  a_routine_type_supplement_ptr extra = routine_supplement(routine);
  return extra != nullptr && extra->linkage == 3;
}

const char *source_name_of(const a_source_correspondence &corresp) {
  return corresp.source_name != nullptr ? corresp.source_name : corresp.name;
}

void encode_base_name(std::string &out, a_routine_ptr routine) {
  switch (routine->special_kind) {
  case 0: {
    const char *name = source_name_of(routine->source_corresp);
    if (name == nullptr)
      internal_error("mangled_function_base_name: unnamed routine");
    out += plain_name(name);
    return;
  }
  case 1:
    out += "__ct";
    return;
  case 2:
    out += "__dt";
    return;
  case 3: {
    out += "__op";
    a_type_ptr type = f_skip_typerefs(routine->type);
    encode_type(out, type->variant.routine.return_type);
    return;
  }
  case 4:
    if (routine->operator_kind == 0 || routine->operator_kind >= sizeof operator_codes / sizeof *operator_codes)
      internal_error("mangled_operator_name: bad kind");
    out += "__";
    out += operator_codes[routine->operator_kind];
    return;
  default:
    internal_error("mangled_function_base_name: bad special kind");
  }
}

a_boolean routine_needs_mangled_name(a_routine_ptr routine) {
  if (routine->source_corresp.name == nullptr)
    return routine->special_kind == 1;
  if (std::strcmp(routine->source_corresp.name, "main") == 0 && routine->source_corresp.parent == nullptr)
    return false;
  if (routine->pragma_slots[0].pragma_kind == asmmacro_pragma_kind)
    return false;
  if (has_c_linkage(routine))
    return routine->special_kind != 0;
  return true;
}

std::string routine_encoding(a_routine_ptr routine) {
  std::string out;
  encode_base_name(out, routine);
  // A routine made from a template carries its template arguments and return type, after
  // "__S" when its template's marker is set.
  a_template_arg_ptr template_args =
      distinct_template_signatures ? function_instance_template_args(routine) : nullptr;
  // A marked routine's parameter and return types are its template's, written with the
  // template's parameters.
  std::vector<a_type_ptr> signature;
  a_type_ptr signature_return = nullptr;
  a_boolean own_signature = false;
  if (template_args != nullptr) {
    if (function_instance_carries_template_marker(routine)) {
      out += "__S";
      own_signature = function_instance_template_signature(routine, &signature, &signature_return);
    }
    encode_template_args(out, template_args);
  }
  const a_source_correspondence &corresp = routine->source_corresp;
  a_boolean in_scope = corresp.parent != nullptr;
  if (in_scope) {
    out += "__";
    encode_parent_qualifier(out, corresp);
  }
  if (has_c_linkage(routine))
    return out;
  if (!in_scope)
    out += "__";
  a_routine_type_supplement_ptr extra = routine_supplement(routine);
  if (corresp.is_class_member) {
    if (extra != nullptr && extra->class_type != nullptr)
      encode_qualifiers(out, extra->this_qualifiers);
    else
      out += "S";
  }
  out += "F";
  if (own_signature)
    encode_parameter_types(out, signature, extra != nullptr && extra->has_ellipsis);
  else
    encode_parameters(out, extra);
  if (template_args != nullptr && routine->special_kind != 1 && routine->special_kind != 2 &&
      routine->special_kind != 3) {
    out += "_";
    encode_type(out, own_signature && signature_return != nullptr
                         ? signature_return
                         : f_skip_typerefs(routine->type)->variant.routine.return_type);
  }
  return out;
}

std::string variable_encoding(a_variable_ptr variable) {
  std::string out = source_name_of(variable->source_corresp);
  out += "__";
  encode_parent_qualifier(out, variable->source_corresp);
  return out;
}

void store_name(a_source_correspondence &corresp, const std::string &name) {
  if (corresp.source_name == nullptr)
    corresp.source_name = corresp.name;
  corresp.name = copy_string_to_region(curr_trans_unit->file_scope_region, finish_mangled_name(name).c_str());
}

// The instances of function templates named so far in this unit, by external name.
std::unordered_map<std::string, a_routine_ptr> template_instances_by_name;

// Two instances of different templates of one name with one argument list whose external
// names still agree (both templates' marker set, "typename A<T>::value" beside "typename
// B<T>::value") cannot both be linked: error 160 at the second, naming the first.
void check_instance_name_is_its_own(a_routine_ptr routine) {
  if (function_instance_template_args(routine) == nullptr || routine->source_corresp.name == nullptr)
    return;
  auto placed = template_instances_by_name.emplace(routine->source_corresp.name, routine);
  a_routine_ptr first = placed.first->second;
  if (placed.second || first == routine)
    return;
  const char *own = source_name_of(routine->source_corresp);
  const char *other = source_name_of(first->source_corresp);
  if (own == nullptr || other == nullptr || std::strcmp(own, other) == 0)
    return; // one instance (another record of it)
  if (first->source_corresp.symbol != nullptr)
    diag_at_pos_with_sym(es_error, 160, &routine->source_corresp.decl_position, first->source_corresp.symbol);
  else
    error_at_pos(160, &routine->source_corresp.decl_position);
}

void mangle_routine(a_routine_ptr routine) {
  if (mangled_entities.count(routine) || !routine_needs_mangled_name(routine))
    return;
  store_name(routine->source_corresp, routine_encoding(routine));
  mangled_entities.insert(routine);
  check_instance_name_is_its_own(routine);
}

// A namespace's variable with C linkage keeps its name.
a_boolean variable_needs_mangled_name(a_variable_ptr variable) {
  return variable->source_corresp.parent != nullptr &&
         (variable->source_corresp.name_linkage != nlk_c || variable->source_corresp.is_class_member);
}

void mangle_variable(a_variable_ptr variable) {
  if (mangled_entities.count(variable) || !variable_needs_mangled_name(variable) ||
      variable->source_corresp.name == nullptr)
    return;
  store_name(variable->source_corresp, variable_encoding(variable));
  mangled_entities.insert(variable);
}

a_boolean is_class_kind(a_type_ptr t) {
  return t->kind == tk_class || t->kind == tk_struct || t->kind == tk_union;
}

a_boolean is_enumeration(a_type_ptr t) {
  return t->kind == tk_integer && t->variant.integer.is_enum;
}

// A type declared in a class or a namespace is named by its qualifier ("__Q2_5Outer5Inner",
// "__Q2_1N1E"), so that it keeps its place when it joins the file scope's list; the
// enumerators of such an enumeration carry their class or namespace as static members do.
// A type of a template's own definition, or of a class instance whose arguments name
// template parameters: never written out, and not encodable.
a_boolean belongs_to_template(a_type_ptr type) {
  for (a_type_ptr t = type; t != nullptr;) {
    if (is_class_kind(t)) {
      a_class_type_supplement_ptr extra = t->variant.class_struct_union.extra_info;
      if ((extra != nullptr && extra->is_template_prototype) || is_dependent_type(t))
        return true;
      a_class_instance_name instance;
      a_template_arg_ptr args = class_instance_name_parts(t, &instance) ? instance.args
                                : extra != nullptr                     ? extra->template_args
                                                                       : nullptr;
      for (a_template_arg_ptr a = args; a != nullptr; a = a->next)
        if ((a->kind == 0 && contains_template_param_type(a->variant.type)) ||
            (a->kind == 1 && (a->variant.constant == nullptr ||
                              (a->variant.constant->kind != ck_integer &&
                               a->variant.constant->kind != ck_address &&
                               a->variant.constant->kind != ck_ptr_to_member))))
          return true;
    }
    if (!t->source_corresp.is_class_member)
      return false;
    t = static_cast<a_type_ptr>(t->source_corresp.parent);
  }
  return false;
}

void mangle_nested_type(a_type_ptr type) {
  if (mangled_entities.count(type))
    return;
  if (!is_class_kind(type) && !is_enumeration(type) && type->kind != tk_typeref)
    return;
  if (belongs_to_template(type))
    return;
  if (type->source_corresp.parent == nullptr) {
    // A class template instance at namespace level is named by its arguments
    // ("List__tm__2_i").
    a_class_instance_name instance;
    a_class_type_supplement_ptr extra = is_class_kind(type) ? type->variant.class_struct_union.extra_info : nullptr;
    if (type->source_corresp.name != nullptr && extra != nullptr &&
        (extra->template_args != nullptr || class_instance_name_parts(type, &instance))) {
      mangled_entities.insert(type);
      store_name(type->source_corresp, class_own_name(type));
    }
    return;
  }
  mangled_entities.insert(type);
  if (type->source_corresp.name != nullptr) {
    std::vector<std::string> levels;
    collect_parents(type->source_corresp.parent, type->source_corresp.is_class_member, levels);
    levels.push_back(is_class_kind(type) ? class_own_name(type) : source_name_of(type->source_corresp));
    std::string name;
    encode_levels(name, levels);
    store_name(type->source_corresp, "__" + name);
  }
  if (!is_enumeration(type))
    return;
  for (a_constant_ptr c = type->variant.integer.enum_constants; c != nullptr; c = c->next) {
    if (c->source_corresp.name == nullptr || mangled_entities.count(c))
      continue;
    a_source_correspondence place = c->source_corresp.parent != nullptr ? c->source_corresp : type->source_corresp;
    std::string name = source_name_of(c->source_corresp);
    name += "__";
    encode_parent_qualifier(name, place);
    store_name(c->source_corresp, name);
    mangled_entities.insert(c);
  }
}

// Whether a class instance's template arguments are, or hold, template parameters
// ("Wrap<Quan<V2> >" inside a member template).
a_boolean instance_names_template_params(a_type_ptr type) {
  type = f_skip_typerefs(type);
  if (type == nullptr || !is_class_kind(type))
    return false;
  a_class_instance_name instance;
  a_class_type_supplement_ptr extra = type->variant.class_struct_union.extra_info;
  a_template_arg_ptr args = class_instance_name_parts(type, &instance) ? instance.args
                            : extra != nullptr                          ? extra->template_args
                                                                        : nullptr;
  for (a_template_arg_ptr a = args; a != nullptr; a = a->next) {
    if (a->kind == 1 && a->variant.constant != nullptr && a->variant.constant->kind == ck_template_param)
      return true;
    if (a->kind != 0 || a->variant.type == nullptr)
      continue;
    a_type_ptr arg = f_skip_typerefs(a->variant.type);
    if (is_template_param_type(arg) || is_dependent_type(arg) || instance_names_template_params(arg))
      return true;
  }
  return false;
}

void mangle_names_of_scope(an_il_scope_ptr scope) {
  for (a_routine_ptr r = scope->routines; r != nullptr; r = r->next)
    mangle_routine(r);
  for (a_variable_ptr v = scope->variables; v != nullptr; v = v->next)
    mangle_variable(v);
  for (a_type_ptr t = scope->types; t != nullptr; t = t->next) {
    a_class_type_supplement_ptr extra = is_class_kind(t) ? t->variant.class_struct_union.extra_info : nullptr;
    // A prototype, or an instance whose arguments are template parameters (a member's
    // parameter type in a member template), has no external name.
    if (extra != nullptr && (extra->is_template_prototype || instance_names_template_params(t)))
      continue;
    mangle_nested_type(t);
    if (extra != nullptr && extra->member_scope != nullptr && extra->member_scope != scope)
      mangle_names_of_scope(extra->member_scope);
  }
  for (a_namespace_ptr n = scope->namespaces; n != nullptr; n = n->next)
    if (!n->is_alias && n->variant.scope != nullptr)
      mangle_names_of_scope(n->variant.scope);
}

} // namespace

void mangle_member_types_of_local_class(a_type_ptr class_type) {
  a_class_type_supplement_ptr extra = is_class_kind(class_type) ? class_type->variant.class_struct_union.extra_info
                                                                 : nullptr;
  if (extra == nullptr || extra->member_scope == nullptr)
    return;
  for (a_type_ptr t = extra->member_scope->types; t != nullptr; t = t->next) {
    mangle_nested_type(t);
    mangle_member_types_of_local_class(t);
  }
}

a_routine_ptr routine_enclosing_local_class(a_type_ptr class_type) {
  if (class_type == nullptr || (class_type->kind != tk_class && class_type->kind != tk_struct &&
                                class_type->kind != tk_union))
    return nullptr;
  a_class_type_supplement_ptr extra = class_type->variant.class_struct_union.extra_info;
  if (extra == nullptr || !extra->is_local || class_type->source_corresp.is_class_member)
    return nullptr;
  const a_local_class_place *place = local_class_place(class_type);
  return place != nullptr ? place->routine : nullptr;
}

std::string mangled_routine_name(a_routine_ptr routine) {
  return routine_needs_mangled_name(routine) ? routine_encoding(routine) : source_name_of(routine->source_corresp);
}

std::string mangled_variable_name(a_variable_ptr variable) {
  return variable_needs_mangled_name(variable) ? variable_encoding(variable) : source_name_of(variable->source_corresp);
}

std::string mangle_promoted_entity_name(const char *name, unsigned long scope_number, a_routine_ptr routine) {
  // The routine's name is final by now; one not replaced is encoded afresh.
  const a_source_correspondence &corresp = routine->source_corresp;
  std::string encoded = corresp.source_name != nullptr ? corresp.name : routine_encoding(routine);
  return std::string(name) + "__L" + std::to_string(scope_number) + "__" + encoded;
}

std::string mangled_function_template_name(const char *name, a_namespace_ptr parent,
                                          const std::vector<a_type_ptr> &param_types) {
  std::string out = name;
  out += "__";
  std::vector<std::string> levels;
  collect_parents(parent, false, levels);
  encode_levels(out, levels);
  out += "F";
  encode_parameter_types(out, param_types, false);
  return finish_mangled_name(out);
}

std::string class_template_prototype_qualifier(const char *template_name, a_namespace_ptr parent,
                                              const std::vector<int> &param_kinds) {
  // Each parameter by its place: a type or template parameter "Z1Z", a non-type one "XZ2Z".
  std::string args = "_";
  for (size_t i = 0; i < param_kinds.size(); ++i)
    args += std::string(param_kinds[i] == 2 ? "X" : "") + "Z" + std::to_string(i + 1) + "Z";
  std::string own = template_name;
  own += distinct_template_signatures ? "__tm__" : "__pt__";
  append_length_prefixed(own, args);
  std::vector<std::string> levels;
  collect_parents(parent, false, levels);
  levels.push_back(own);
  std::string out;
  encode_levels(out, levels);
  return out;
}

std::string mangled_class_template_member_name(const std::string &base, const std::string &qualifier,
                                               a_boolean is_function, const std::string &this_qualifiers,
                                               const std::vector<std::string> &params,
                                               a_boolean has_ellipsis) {
  std::string out = base + "__" + qualifier;
  if (!is_function)
    return finish_mangled_name(out);
  out += this_qualifiers + "F";
  if (params.empty() && !has_ellipsis)
    out += "v";
  // A parameter encoded as one of the nine before it refers to the earliest of them.
  for (size_t i = 0; i < params.size();) {
    size_t earlier = i;
    for (size_t j = i >= 9 ? i - 9 : 0; j < i && earlier == i; ++j)
      if (params[j] == params[i])
        earlier = j;
    if (earlier == i) {
      out += params[i++];
      continue;
    }
    size_t run = 1;
    while (run < 9 && i + run < params.size() && params[earlier] == params[i + run])
      ++run;
    out += run == 1 ? "T" + std::to_string(earlier + 1)
                    : "N" + std::to_string(run) + std::to_string(earlier + 1);
    i += run;
  }
  if (has_ellipsis)
    out += "e";
  return finish_mangled_name(out);
}

std::string externalized_mangled_name(const char *name, a_boolean is_variable,
                                      const char *unit_id) {
  if (name == nullptr || *name == '\0')
    internal_error("externalized_mangled_name: name not mangled");
  return std::string(is_variable ? "__STV__" : "__STF__") + name + "__" + unit_id;
}

void set_externalized_name(void *entity, a_boolean is_variable, const char *name) {
  if (!externalized_entities.insert(entity).second)
    internal_error("set_externalized_name: entity already externalized");
  a_source_correspondence &corresp = is_variable
                                         ? static_cast<a_variable_ptr>(entity)->source_corresp
                                         : static_cast<a_routine_ptr>(entity)->source_corresp;
  std::string text = externalized_mangled_name(name, is_variable, get_unique_translation_unit_id());
  if (corresp.source_name == nullptr)
    corresp.source_name = corresp.name;
  corresp.name =
      copy_string_to_region(curr_trans_unit->file_scope_region, finish_mangled_name(text).c_str());
  corresp.name_linkage = nlk_cpp;
  if (is_variable) {
    a_variable_ptr variable = static_cast<a_variable_ptr>(entity);
    if (variable->storage_class == sc_static)
      variable->storage_class = sc_unspecified;
  } else {
    a_routine_ptr routine = static_cast<a_routine_ptr>(entity);
    if (routine->storage_class == sc_static)
      routine->storage_class = sc_unspecified;
  }
  mangled_entities.insert(entity);
}

a_boolean was_externalized(const void *entity) { return externalized_entities.count(entity) != 0; }

void keep_name_as_final(const void *entity) {
  mangled_entities.insert(entity);
}

std::string length_prefixed_name(const std::string &name) {
  std::string out;
  append_length_prefixed(out, name);
  return out;
}

const char *operator_code(int operator_kind) {
  if (operator_kind <= 0 || static_cast<size_t>(operator_kind) >= sizeof operator_codes / sizeof *operator_codes)
    return nullptr;
  return operator_codes[operator_kind];
}

std::string mangled_type_encoding(a_type_ptr type) {
  std::string out;
  encode_type(out, type);
  return out;
}

namespace {

a_boolean involves_unnamed_type(a_type_ptr type) {
  for (int depth = 0; type != nullptr && depth < 64; ++depth) {
    type = f_skip_typerefs(type);
    if (type == nullptr)
      return false;
    if ((is_class_kind(type) || is_enumeration(type)) && type->source_corresp.name == nullptr)
      return true;
    if (type->kind == tk_pointer)
      type = type->variant.pointer.type;
    else if (type->kind == tk_array)
      type = type->variant.array.element_type;
    else
      return false;
  }
  return false;
}

// The external name of the first routine (routines) or variable with external linkage that
// a scope or its namespaces define, or "". Entities of unnamed namespaces and classes are
// left out: their own external names are made with the unit identifier this name keys.
std::string first_external_definition_of(an_il_scope_ptr scope, a_boolean routines) {
  if (routines) {
    for (a_routine_ptr r = scope->routines; r != nullptr; r = r->next)
      if (r->has_definition && r->storage_class != sc_static && !r->is_inline &&
          r->source_corresp.name != nullptr && !is_in_unnamed_scope(&r->source_corresp)) {
        if (language_mode != lm_cplusplus)
          return source_name_of(r->source_corresp);
        unit_id_wanted = false;
        std::string name = mangled_routine_name(r);
        if (!unit_id_wanted)
          return name;
      }
  } else {
    for (a_variable_ptr v = scope->variables; v != nullptr; v = v->next)
      if (v->storage_class == sc_unspecified && v->source_corresp.name != nullptr &&
          !v->source_corresp.is_local && !involves_unnamed_type(v->type) &&
          !is_in_unnamed_scope(&v->source_corresp)) {
        if (language_mode != lm_cplusplus)
          return source_name_of(v->source_corresp);
        unit_id_wanted = false;
        std::string name = mangled_variable_name(v);
        if (!unit_id_wanted)
          return name;
      }
  }
  for (a_namespace_ptr n = scope->namespaces; n != nullptr; n = n->next)
    if (!n->is_alias && !n->is_unnamed && n->variant.scope != nullptr) {
      std::string name = first_external_definition_of(n->variant.scope, routines);
      if (!name.empty())
        return name;
    }
  return "";
}

// The key of the unit identifier: the external name of the unit's first external definition.
const char *first_external_definition_of_unit() {
  static std::string name;
  if (!il_generation_in_progress || il_header.file_scope == nullptr)
    return nullptr;
  keying_unit_id = true;
  name = first_external_definition_of(il_header.file_scope, true);
  if (name.empty())
    name = first_external_definition_of(il_header.file_scope, false);
  keying_unit_id = false;
  unit_id_wanted = false;
  return name.empty() ? nullptr : name.c_str();
}

} // namespace

void lower_name_one_time_init() {
  first_external_definition_name = first_external_definition_of_unit;
}
void lower_name_init() {}
void lower_name_init_for_unit() {
  mangled_entities.clear();
  externalized_entities.clear();
  template_instances_by_name.clear();
  local_class_places.clear();
}
void prepare_linkage_name_constants() {}

void mangle_all_names_of_unit() {
  mangle_names_of_scope(il_header.file_scope);
}

void finish_names_of_unit() {}

void lower_names_of_file_scope() {
  mangle_all_names_of_unit();
}

void lower_names_after_walk() {
  finish_names_of_unit();
}
