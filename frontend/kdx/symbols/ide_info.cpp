// Development-environment information: entity records made while the unit is parsed (by
// declaration and reference recording) and the text file written from them at the end.
#include "ide_info.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "constants.h"
#include "error.h"
#include "fe_options.h"
#include "filename.h"
#include "host.h"
#include "il_to_str.h"
#include "lexical.h"
#include "platform/AtomicOutputFile.h"
#include "pragma.h"
#include "scope_stk.h"
#include "srcpos.h"
#include "symbol_ref.h"
#include "target.h"
#include "templates.h"
#include "types.h"

// Entity kinds and their letters.
enum { ide_namespace = 1, ide_variable = 2, ide_function = 3, ide_type = 4, ide_label = 5 };
// Reference kinds.
enum {
  // Kinds 0 to 2 index the slots of an entity, which keep one position each. From irk_declaration
  // on, the kind minus 3 indexes its lists, which keep every position. append_references picks its
  // prefixes by the same numbering, so the values cannot be reordered here alone.
  irk_definition = 0,
  irk_body_start = 1,
  irk_body_end = 2,
  irk_declaration = 3,
  irk_modification = 4,
  irk_use = 5
};
// Type codes.
enum {
  // Each code is also the index of the type's keyword in type_key, whose table and range check
  // must change along with this list. Zero means that no code has been set.
  itc_void = 1,
  itc_bool = 2,
  itc_char_signed = 3,
  itc_char_unsigned = 4,
  itc_signed = 5,
  itc_unsigned = 6,
  itc_float = 7,
  itc_complex = 8,
  itc_imaginary = 9,
  itc_typedef = 10,
  itc_array = 11,
  itc_pointer = 12,
  itc_reference = 13,
  itc_function = 14,
  itc_enum = 15,
  itc_struct = 16,
  itc_class = 17,
  itc_union = 18,
  itc_ptr_to_member = 19,
  itc_template_param = 20
};
// Flag byte A.
enum {
  // All eight bits of the byte are taken. File scope and static are set while the unit is parsed;
  // the target's marks are added by target_flags when the line is written, except near and far on
  // prototype parameters, which describe_parameters sets.
  IFA_FILE_SCOPE = 0x1, IFA_STATIC = 0x2, IFA_NEAR = 0x4, IFA_FAR = 0x8, IFA_SADDR = 0x10,
  IFA_CALLT = 0x20, IFA_INTERRUPT = 0x40, IFA_RTOS_TASK = 0x80
};
// Flag byte B.
enum { IFB_INLINE = 0x1, IFB_ADDRESS_TAKEN = 0x2, IFB_VARIADIC = 0x10, IFB_HIDDEN = 0x20 };
// Qualifier bits.
enum { IQ_CONST = 0x1, IQ_VOLATILE = 0x2, IQ_RESTRICT = 0x4, IQ_EVENACCESS = 0x100 };

// A position resolved to file and line at the time it is recorded. The file pointer is turned into
// a listed index only when the text is written.
struct an_ide_reference {
  unsigned long line;
  unsigned short column;
  a_source_file_ptr file;
};

// Becomes at most one line of the written file. The IL entry it stands for keeps its address in
// source_corresp.ide_entity, so a second recording finds the same entity. Owner, type and member
// links are plain pointers to other entities, which ide_entities owns. Sizes copied in at creation
// may still be provisional; complete_entities refreshes those of types and fields.
struct an_ide_entity {
  a_byte kind = 0;
  std::string name;
  unsigned long id = 0;
  an_ide_entity *owner = nullptr;
  an_ide_entity *first_definition = nullptr; // a namespace alias: the namespace it names
  a_byte type_code = 0;
  unsigned long qualifiers = 0;
  a_byte flags_a = 0;
  a_byte flags_b = 0;
  // What this links to depends on the entity: the type of a variable, the return type of a
  // function or function type, and the pointed-to, element or aliased type of other type entities.
  an_ide_entity *type_entity = nullptr;
  // Set for pointer-to-member types alone: the class whose member is pointed to.
  an_ide_entity *referenced = nullptr;
  a_type_ptr described = nullptr; // the IL type of a "T" entity
  a_field_ptr field = nullptr;    // the IL field of a member "V" entity
  a_routine_ptr routine = nullptr;
  a_variable_ptr variable = nullptr; // the IL variable of a "V" entity
  an_ide_reference slots[3] = {};
  a_boolean slot_set[3] = {false, false, false};
  std::vector<an_ide_reference> lists[5]; // kinds 3 to 7
  unsigned long alignment = 0;
  unsigned long size = 0;
  unsigned long bit_offset = 0;
  unsigned long bit_size = 0;
  std::vector<unsigned long> dimensions;
  std::vector<an_ide_entity *> members;
  // Nameless parameters made from a routine type. For a function they stand in until the named
  // parameters of its definition arrive, and are then hidden.
  std::vector<an_ide_entity *> declared_parameters;
  std::vector<an_ide_entity *> definition_parameters;
  // Base classes of a class type: the base's entity and its "SC" number (access plus 1,
  // plus 4 when virtual).
  std::vector<std::pair<an_ide_entity *, int>> base_classes;
  a_boolean base_classes_collected = false;
  std::vector<an_ide_entity *> template_parameters;
  unsigned long template_argument_count = 0;
};

namespace {

// Owns the entities in the order of their numbers, which start at 1. Each one is allocated
// separately, so growth of the vector moves none of them and the raw pointers held elsewhere stay
// valid until ide_info_init empties it.
std::vector<std::unique_ptr<an_ide_entity>> ide_entities;
unsigned long ide_entity_counter;
unsigned long ide_start_time;
// The basic types that the target model keeps twice share one entity, by their spelling.
std::map<std::string, an_ide_entity *> basic_type_entities;

an_ide_entity *new_ide_entity(a_byte kind) {
  ide_entities.push_back(std::make_unique<an_ide_entity>());
  an_ide_entity *e = ide_entities.back().get();
  e->kind = kind;
  e->id = ++ide_entity_counter;
  return e;
}

// Adds a position to the entity. A definition or body bound replaces the one before it, while the
// other kinds pile up in recording order: irk_use, being 5, goes to lists[2].
void add_reference_record(an_ide_entity *e, int kind, const a_source_position *position) {
  if (kind < 0 || kind > 7)
    internal_error("add_reference_record: bad reference kind");
  an_ide_reference r{};
  a_boolean at_end = false;
  r.file = seq_to_source_file_and_line(position->seq, &r.line, &at_end, 0);
  r.column = position->column;
  if (kind <= irk_body_end) {
    e->slots[kind] = r;
    e->slot_set[kind] = true;
  } else {
    e->lists[kind - irk_declaration].push_back(r);
  }
}

// Plain ik_char is not among these kinds: describe_type settles its sign from the target before
// asking here.
a_boolean is_unsigned_kind(an_integer_kind kind) {
  return kind == ik_unsigned_char || kind == ik_unsigned_short || kind == ik_unsigned_int ||
         kind == ik_unsigned_long || kind == ik_unsigned_long_long;
}

unsigned long ide_qualifier_bits(a_type_qualifier_set q) {
  unsigned long bits = 0;
  if (q & TQ_CONST)
    bits |= IQ_CONST;
  if (q & TQ_VOLATILE)
    bits |= IQ_VOLATILE;
  if (q & TQ_RESTRICT)
    bits |= IQ_RESTRICT;
  if (q & TQ_EVENACCESS)
    bits |= IQ_EVENACCESS;
  return bits;
}

// The qualifiers written on the type itself (an unnamed typeref in front of it).
a_type_qualifier_set written_qualifiers(a_type_ptr type) {
  // Stops at the first named typeref, since a typedef is an entity of its own. For "const T", with
  // T a typedef of a volatile int, the result is const alone.
  a_type_qualifier_set q = 0;
  while (type != nullptr && type->kind == tk_typeref && type->source_corresp.name == nullptr) {
    q |= type->variant.typeref.qualifiers;
    type = type->variant.typeref.type;
  }
  return q;
}

an_ide_entity *describe_type(a_type_ptr type);

// The "V" entities of a routine type's parameters, on the function entity's declared list.
void describe_parameters(an_ide_entity *function, a_type_ptr routine_type) {
  // Cleared first because a redeclaration may run this again on the same function with a type that
  // has no ellipsis.
  function->flags_b &= static_cast<a_byte>(~IFB_VARIADIC);
  a_type_ptr plain = routine_type != nullptr ? f_skip_typerefs(routine_type) : nullptr;
  if (plain == nullptr || plain->kind != tk_routine || plain->variant.routine.extra_info == nullptr)
    return;
  a_routine_type_supplement_ptr info = plain->variant.routine.extra_info;
  for (a_param_type_ptr p = info->param_type_list; p != nullptr; p = p->next) {
    an_ide_entity *v = new_ide_entity(ide_variable);
    v->owner = function;
    v->type_entity = describe_type(p->type);
    if (v->type_entity != nullptr) {
      v->size = v->type_entity->size;
      v->alignment = v->type_entity->alignment;
    }
    a_type_qualifier_set q = written_qualifiers(p->type);
    // Qualifiers written on the type win; those kept on the parameter entry are used only when
    // there are none.
    v->qualifiers = ide_qualifier_bits(q != 0 ? q : p->qualifiers);
    if (target_family == tf_zm16 && targ_near_far_model)
      v->flags_a |= is_far_type(p->type, false) ? IFA_FAR : IFA_NEAR;
    function->declared_parameters.push_back(v);
  }
  if (info->has_ellipsis)
    function->flags_b |= IFB_VARIADIC;
}

// Hidden entities keep their numbers and stay in ide_entities; the flag only makes
// write_ide_info_file pass over them.
void hide_declared_parameters(an_ide_entity *function) {
  for (an_ide_entity *p : function->declared_parameters) {
    // A list is hidden as a whole and is cleared before it is refilled, so one hidden entry means
    // that the rest are hidden too.
    if (p->flags_b & IFB_HIDDEN)
      break;
    p->flags_b |= IFB_HIDDEN;
  }
}

// Whether the declared-parameter list still describes the routine type's parameters.
a_boolean same_parameter_types(an_ide_entity *function, a_type_ptr routine_type) {
  // Compares type entities by address, which works because describe_type returns the same entity
  // for a type each time. It also drops unnamed typerefs, so a change in top-level qualifiers
  // alone is no difference. A type without parameter information matches only an empty list.
  a_type_ptr plain = routine_type != nullptr ? f_skip_typerefs(routine_type) : nullptr;
  if (plain == nullptr || plain->kind != tk_routine || plain->variant.routine.extra_info == nullptr)
    return function->declared_parameters.empty();
  size_t i = 0;
  for (a_param_type_ptr p = plain->variant.routine.extra_info->param_type_list; p != nullptr;
       p = p->next, ++i) {
    if (i >= function->declared_parameters.size() ||
        function->declared_parameters[i]->type_entity != describe_type(p->type))
      return false;
  }
  return i == function->declared_parameters.size();
}

unsigned long count_template_args(a_template_arg_ptr args) {
  unsigned long n = 0;
  for (; args != nullptr; args = args->next)
    ++n;
  return n;
}

a_boolean is_class_template_instance(a_type_ptr type) {
  return (type->kind == tk_class || type->kind == tk_struct || type->kind == tk_union) &&
         type->variant.class_struct_union.is_template_instance;
}

// The number of template arguments of a class template instance (0 for other types).
// The browse file is written after the unit's symbols are released: the count is read
// without them.
unsigned long class_template_argument_count(a_type_ptr type) {
  return is_class_template_instance(type) ? class_instance_argument_count(type) : 0;
}

// A type declared inside a function body is owned by that function; a template instance
// belongs to no function.
void set_type_owner(an_ide_entity *e, a_type_ptr type) {
  if (is_class_template_instance(type))
    return;
  // Outside a function body no routine scope is open and the owner stays null, which leaves the
  // "O!" field off the line.
  if (routine_il_scope != nullptr && routine_il_scope->assoc.routine != nullptr) {
    an_ide_entity *routine = routine_il_scope->assoc.routine->source_corresp.ide_entity;
    if (routine != nullptr)
      e->owner = routine;
  }
}

// Returns the entity of a type, making it on first need together with those of the types it is
// built from. Unnamed typerefs are skipped first, so int and const int share one entity, and a
// caller that needs the qualifiers takes them from the original type with written_qualifiers. The
// result is null for a null type and while recording is off, so callers test it before reading a
// size.
an_ide_entity *describe_type(a_type_ptr type) {
  if (type == nullptr || !ide_information_requested())
    return nullptr;
  type = skip_nameless_typerefs(type);
  if (type->source_corresp.ide_entity != nullptr)
    return type->source_corresp.ide_entity;
  // Only void and the arithmetic types get a spelling here. For an enum it stays empty, so two
  // enums are never merged by name.
  std::string basic;
  switch (type->kind) {
  case tk_void:
    basic = "void";
    break;
  case tk_integer:
    if (!type->variant.integer.is_enum)
      basic = type->variant.integer.bool_kind != 0
                  ? (language_mode == lm_cplusplus ? "bool" : "_Bool")
                  : int_kind_name(type->variant.integer.int_kind);
    break;
  case tk_float:
  case tk_imaginary:
  case tk_complex: {
    static const char *const names[] = {"float", "double", "long double"};
    a_float_kind k = type->variant.floating.float_kind;
    basic = type->is_fp16 ? "__fp16" : names[k < number_of_float_kinds ? k : 1];
    if (type->kind == tk_imaginary)
      basic += " _Imaginary";
    else if (type->kind == tk_complex)
      basic += " _Complex";
    break;
  }
  default:
    break;
  }
  if (!basic.empty()) {
    auto found = basic_type_entities.find(basic);
    if (found != basic_type_entities.end()) {
      // The link is stored in this duplicate type as well, so its next lookup ends at the early
      // return above.
      type->source_corresp.ide_entity = found->second;
      return found->second;
    }
  }
  an_ide_entity *e = new_ide_entity(ide_type);
  // Stored before the component types are described, so a recursive call that comes back to this
  // type finds the entity instead of making a second one.
  type->source_corresp.ide_entity = e;
  e->described = type;
  // A class still being declared may not have its final size; complete_entities reads both values
  // again at the end.
  e->size = static_cast<unsigned long>(type->size);
  e->alignment = type->alignment;
  switch (type->kind) {
  case tk_void:
    e->type_code = itc_void;
    e->name = basic;
    break;
  case tk_integer:
    if (type->variant.integer.is_enum) {
      e->type_code = itc_enum;
      e->name = type->source_corresp.name != nullptr ? type->source_corresp.name : "";
    } else if (type->variant.integer.bool_kind != 0) {
      e->type_code = itc_bool;
    } else if (type->variant.integer.int_kind == ik_char) {
      // Plain char takes its sign from the target, whereas the other kinds are sorted by
      // is_unsigned_kind.
      e->type_code = targ_plain_char_is_signed ? itc_char_signed : itc_char_unsigned;
    } else {
      e->type_code =
          is_unsigned_kind(type->variant.integer.int_kind) ? itc_unsigned : itc_signed;
    }
    if (!type->variant.integer.is_enum)
      e->name = basic;
    break;
  case tk_float:
    e->type_code = itc_float;
    e->name = basic;
    break;
  case tk_imaginary:
    e->type_code = itc_imaginary;
    e->name = basic;
    break;
  case tk_complex:
    e->type_code = itc_complex;
    e->name = basic;
    break;
  case tk_pointer:
    e->type_code = type->variant.pointer.is_reference ? itc_reference : itc_pointer;
    // The qualifiers of the pointed-to type are kept on the pointer's entity, because
    // describe_type drops them: a pointer to const int carries IQ_CONST itself and links to the
    // entity of plain int.
    e->qualifiers = ide_qualifier_bits(written_qualifiers(type->variant.pointer.type));
    e->type_entity = describe_type(type->variant.pointer.type);
    break;
  case tk_routine:
    e->type_code = itc_function;
    e->type_entity = describe_type(type->variant.routine.return_type);
    describe_parameters(e, type);
    break;
  case tk_array: {
    a_type_ptr element = type;
    // Nested arrays are flattened into one entity: int a[2][3] gives the dimensions 2 and 3 and a
    // link to int, and append_entity_line writes them as "KA2:3 ".
    while (element->kind == tk_array) {
      e->dimensions.push_back(static_cast<unsigned long>(element->variant.array.number_of_elements));
      element = skip_nameless_typerefs(element->variant.array.element_type);
    }
    e->type_code = itc_array;
    e->qualifiers = ide_qualifier_bits(written_qualifiers(type->variant.array.element_type));
    e->type_entity = describe_type(element);
    break;
  }
  case tk_class:
  case tk_struct:
  case tk_union:
    e->type_code = type->kind == tk_class ? itc_class : type->kind == tk_struct ? itc_struct : itc_union;
    e->name = type->source_corresp.name != nullptr ? type->source_corresp.name : "";
    e->template_argument_count = class_template_argument_count(type);
    break;
  case tk_typeref:
    e->type_code = itc_typedef;
    e->name = type->source_corresp.name != nullptr ? type->source_corresp.name : "";
    e->qualifiers = ide_qualifier_bits(type->variant.typeref.qualifiers);
    e->type_entity = describe_type(type->variant.typeref.type);
    break;
  case tk_ptr_to_member:
    e->type_code = itc_ptr_to_member;
    e->qualifiers = ide_qualifier_bits(written_qualifiers(type->variant.ptr_to_member.member_type));
    e->type_entity = describe_type(type->variant.ptr_to_member.member_type);
    e->referenced = describe_type(type->variant.ptr_to_member.class_type);
    break;
  case tk_template_param:
    e->type_code = itc_template_param;
    e->name = type->source_corresp.name != nullptr ? type->source_corresp.name : "";
    break;
  default:
    type->source_corresp.ide_entity = nullptr;
    break;
  }
  if (!basic.empty())
    basic_type_entities[basic] = e;
  // These are the types that can be declared inside a scope. A class member joins the list of its
  // class, which is described first if need be; any other type may belong to the function being
  // compiled. A surrounding namespace is not noted as the owner here.
  if (e->type_code == itc_enum || e->type_code == itc_struct || e->type_code == itc_class ||
      e->type_code == itc_union || e->type_code == itc_typedef) {
    a_type_ptr parent = type->source_corresp.is_class_member
                            ? static_cast<a_type_ptr>(type->source_corresp.parent)
                            : nullptr;
    an_ide_entity *owner = parent != nullptr ? describe_type(parent) : nullptr;
    if (owner != nullptr) {
      owner->members.push_back(e);
      e->owner = owner;
    } else {
      set_type_owner(e, type);
    }
  }
  return e;
}

// The "N" entity of a namespace (inside its enclosing namespace's), made on first need. A
// namespace alias has one of its own that names the aliased namespace's.
an_ide_entity *namespace_entity(a_namespace_ptr n) {
  if (n == nullptr)
    return nullptr;
  if (n->source_corresp.ide_entity != nullptr)
    return n->source_corresp.ide_entity;
  // An alias whose target is not known gets no entity, and since nothing is stored on it, a later
  // call tries again.
  if (n->is_alias && n->variant.aliased == nullptr)
    return nullptr;
  // The recursion climbs outward until a null parent ends it. Enclosing and aliased namespaces are
  // thus made before this one and have lower numbers.
  an_ide_entity *owner = namespace_entity(static_cast<a_namespace_ptr>(n->source_corresp.parent));
  an_ide_entity *original = n->is_alias ? namespace_entity(n->variant.aliased) : nullptr;
  an_ide_entity *e = new_ide_entity(ide_namespace);
  n->source_corresp.ide_entity = e;
  e->name = n->source_corresp.name != nullptr ? n->source_corresp.name : "";
  e->owner = owner;
  e->first_definition = original;
  return e;
}

// C++: a class member joins its class's member list; a namespace member is owned by its
// namespace. False when the entity is neither.
a_boolean set_member_owner(an_ide_entity *e, const a_source_correspondence &c) {
  if (language_mode != lm_cplusplus || c.parent == nullptr)
    return false;
  if (c.is_class_member) {
    an_ide_entity *owner = describe_type(static_cast<a_type_ptr>(c.parent));
    if (owner == nullptr)
      return false;
    // Owner and member list are set together, so an entity on a class's list always points back to
    // that class.
    e->owner = owner;
    owner->members.push_back(e);
    return true;
  }
  e->owner = namespace_entity(static_cast<a_namespace_ptr>(c.parent));
  // A namespace member gets false too, though its owner has just been set. entity_for_symbol then
  // still marks a namespace variable as file scope, so its line has the letter G.
  return false;
}

// The entity, made on first recording, that carries the record of the symbol's entity.
an_ide_entity *entity_for_symbol(unsigned flags, a_symbol *symbol, a_boolean *made,
                                 a_boolean *is_static) {
  *made = false;
  *is_static = false;
  a_boolean reference = !(flags & RFL_DECLARATION);
  a_boolean declaration = (flags & RFL_DECLARATION) != 0;
  switch (symbol->kind) {
  case sk_type:
    // A mere use of a type name leaves no record, and neither does a template parameter. The type
    // can still get an entity when something declared with it is described.
    if ((symbol->flags1 & SF1_TEMPLATE_PARAMETER) || reference)
      return nullptr;
    return describe_type(symbol->kind_data.type);
  case sk_class_or_struct_tag:
  case sk_union_tag:
  case sk_enum_tag:
    if (reference)
      return nullptr;
    return describe_type(symbol->kind_data.type);
  case sk_namespace: {
    an_ide_entity *e = namespace_entity(symbol->kind_data.name_space);
    *made = e != nullptr;
    return e;
  }
  case sk_variable:
  case sk_static_data_member: {
    a_variable_ptr v = symbol->kind_data.variable;
    if (v == nullptr)
      return nullptr;
    *is_static = declaration && v->storage_class == sc_static;
    // A redeclaration gets the entity as it was first made, so name, qualifiers and owner come
    // from the first recording.
    if (v->source_corresp.ide_entity != nullptr)
      return v->source_corresp.ide_entity;
    an_ide_entity *e = new_ide_entity(ide_variable);
    v->source_corresp.ide_entity = e;
    e->variable = v;
    *made = true;
    // The name is copied because the file is written after the unit's symbols are released.
    e->name = std::string(symbol->header->name, symbol->header->length);
    a_type_ptr d = v->type;
    e->qualifiers = ide_qualifier_bits(written_qualifiers(d));
    e->type_entity = describe_type(d);
    if (e->type_entity != nullptr) {
      e->size = e->type_entity->size;
      e->alignment = e->type_entity->alignment;
    }
    // A block-scope extern names an object that lives outside the function, so it must not be
    // owned by the function.
    a_boolean extern_declaration = declaration && v->storage_class == sc_extern;
    an_ide_entity *routine =
        routine_il_scope != nullptr && routine_il_scope->assoc.routine != nullptr
            ? routine_il_scope->assoc.routine->source_corresp.ide_entity
            : nullptr;
    if (routine != nullptr && !extern_declaration && v->block_local) {
      e->owner = routine;
      // The first parameter of the definition pushes out the nameless ones made from the
      // function's type: those are hidden here, and append_entity_line prefers the definition's
      // list from then on.
      if (v->is_parameter) {
        routine->definition_parameters.push_back(e);
        hide_declared_parameters(routine);
      }
    } else if (!set_member_owner(e, v->source_corresp)) {
      e->flags_a |= IFA_FILE_SCOPE;
    }
    return e;
  }
  case sk_field: {
    a_field_ptr f = symbol->kind_data.field;
    if (f == nullptr || f->is_anonymous_member)
      return nullptr;
    if (f->source_corresp.ide_entity != nullptr)
      return f->source_corresp.ide_entity;
    an_ide_entity *e = new_ide_entity(ide_variable);
    f->source_corresp.ide_entity = e;
    *made = true;
    e->name = std::string(symbol->header->name, symbol->header->length);
    e->field = f;
    e->qualifiers = ide_qualifier_bits(written_qualifiers(f->type));
    e->type_entity = describe_type(f->type);
    if (e->type_entity != nullptr) {
      e->size = e->type_entity->size;
      e->alignment = e->type_entity->alignment;
    }
    an_ide_entity *owner = f->owner_type != nullptr ? describe_type(f->owner_type) : nullptr;
    if (owner != nullptr) {
      e->owner = owner;
      owner->members.push_back(e);
    }
    return e;
  }
  case sk_routine:
  case sk_member_function: {
    a_routine_ptr r = symbol->kind_data.routine;
    // Routines marked compiler_declared get no entity, so neither their declarations nor their
    // uses are recorded.
    if (r == nullptr || r->compiler_declared)
      return nullptr;
    *is_static = declaration && r->storage_class == sc_static;
    if (r->source_corresp.ide_entity != nullptr)
      return r->source_corresp.ide_entity;
    an_ide_entity *e = new_ide_entity(ide_function);
    r->source_corresp.ide_entity = e;
    *made = true;
    e->name = std::string(symbol->header->name, symbol->header->length);
    e->routine = r;
    a_type_ptr plain = r->type != nullptr ? f_skip_typerefs(r->type) : nullptr;
    if (plain != nullptr && plain->kind == tk_routine) {
      // For a function the linked type is the return type. The parameters are left to
      // record_ide_information, which compares the lists right after this call and fills an empty
      // one.
      e->type_entity = describe_type(plain->variant.routine.return_type);
      if (plain->variant.routine.extra_info != nullptr &&
          plain->variant.routine.extra_info->has_ellipsis)
        e->flags_b |= IFB_VARIADIC;
    }
    if (e->type_entity != nullptr) {
      e->size = e->type_entity->size;
      e->alignment = e->type_entity->alignment;
    }
    if (r->is_inline)
      e->flags_b |= IFB_INLINE;
    // The result is not needed: only variables carry the file-scope mark.
    set_member_owner(e, r->source_corresp);
    return e;
  }
  case sk_label: {
    a_label_ptr l = symbol->kind_data.label;
    if (l == nullptr)
      return nullptr;
    if (l->source_corresp.ide_entity != nullptr)
      return l->source_corresp.ide_entity;
    an_ide_entity *e = new_ide_entity(ide_label);
    l->source_corresp.ide_entity = e;
    *made = true;
    e->name = std::string(symbol->header->name, symbol->header->length);
    return e;
  }
  default:
    return nullptr;
  }
}

// ----- Writing -----

struct an_ide_file {
  a_source_file_ptr source;
  std::string path;
  unsigned long index;
};

// The listed path: inside the installation root the root becomes "%TqccSystemPath%".
std::string listed_path(const std::string &path) {
  const char *root = installation_directory;
  if (root != nullptr && *root != '\0') {
    size_t n = std::string(root).size();
    // The match must end at a path separator. With the root /opt/cc, /opt/cc/inc/a.h becomes
    // %TqccSystemPath%/inc/a.h, while /opt/ccx/a.h stays as it is.
    if (path.compare(0, n, root) == 0 && (path.size() == n || path[n] == '/' || root[n - 1] == '/'))
      return "%TqccSystemPath%" + path.substr(n);
  }
  return path;
}

// Walks the include tree depth first: a file, then its children, then its next sibling. Numbers
// start at 1, which leaves 0 to mean no file. A record without a name takes no number, but its
// children are still visited.
void collect_files(a_source_file_ptr file, std::vector<an_ide_file> &files) {
  for (; file != nullptr; file = file->next) {
    if (file->file_name != nullptr && *file->file_name != '\0') {
      const char *name = file->full_name != nullptr ? file->full_name : file->file_name;
      const char *normal = normalized_path_name(name);
      files.push_back({file, normal != nullptr ? normal : name, files.size() + 1});
    }
    collect_files(file->first_child_file, files);
  }
}

// Compares source records, not paths; 0 stands for a file that is not listed.
unsigned long file_index_of(const std::vector<an_ide_file> &files, a_source_file_ptr file) {
  for (const an_ide_file &f : files)
    if (f.source == file)
      return f.index;
  return 0;
}

// The size of a type entity after following typedef entities to the type they name.
const an_ide_entity *through_typedefs(const an_ide_entity *e) {
  // A typedef whose target has no entity ends the walk, so a non-null argument never gives null.
  // append_entity_line depends on this when it reads the size from the result.
  while (e != nullptr && e->kind == ide_type && e->type_code == itc_typedef &&
         e->type_entity != nullptr)
    e = e->type_entity;
  return e;
}

const char *type_key(a_byte code) {
  static const char *const keys[] = {"",    "KBV ", "KBB ", "KBCS ", "KBCU ", "KBS ", "KBU ",
                                     "KBF ", "KBC ", "KBI ", "KT ",   "KA",    "KP ",  "KR ",
                                     "KF ", "KE ", "KS ",  "KC ",   "KU ",   "KPM ", "KTM "};
  if (code < 1 || code > 20)
    internal_error("write_ide_information: bad type code");
  return keys[code];
}

void append_references(std::string &out, const an_ide_entity *e,
                       const std::vector<an_ide_file> &files) {
  char buf[64];
  if (e->slot_set[irk_definition]) {
    const an_ide_reference &r = e->slots[irk_definition];
    std::snprintf(buf, sizeof buf, "%s%lu-%lu ", e->kind == ide_function ? "#" : "!", r.line,
                  file_index_of(files, r.file));
    out += buf;
  }
  if (e->slot_set[irk_body_start] && e->slot_set[irk_body_end]) {
    const an_ide_reference &s = e->slots[irk_body_start];
    const an_ide_reference &t = e->slots[irk_body_end];
    std::snprintf(buf, sizeof buf, "!%lu,%lu-%lu-%lu ", s.line, t.line,
                  file_index_of(files, s.file), file_index_of(files, t.file));
    out += buf;
  }
  // Indexed like the lists: declarations get "?", modifications "#" and uses no prefix. The text
  // is grouped by kind, whatever order the positions were recorded in.
  static const char *const prefixes[] = {"?", "#", ""};
  for (int k = 0; k < 3; ++k)
    for (const an_ide_reference &r : e->lists[k]) {
      std::snprintf(buf, sizeof buf, "%s%lu-%lu ", prefixes[k], r.line, file_index_of(files, r.file));
      out += buf;
    }
}

// With several processing elements (QK500 "multi_level"): the pmodule of a routine or of
// a variable with static storage (-1 the common module).
a_boolean processing_element(const an_ide_entity *e, long *module) {
  if (multi_level <= 0 || target_family != tf_qk500)
    return false;
  if (e->routine != nullptr) {
    *module = e->routine->pmodule_number;
    return true;
  }
  a_variable_ptr v = e->variable;
  // A block-local variable counts only when it is static. At file scope, one without a written
  // storage class counts as well.
  if (v == nullptr || v->is_parameter ||
      (v->block_local && v->storage_class != sc_static) ||
      !(v->storage_class == sc_static || v->storage_class == sc_extern || v->storage_class == sc_unspecified))
    return false;
  *module = v->core_number;
  return true;
}

// Inline by a later declaration's specifier, or by the inline and inline_asm pragmas.
a_boolean routine_is_inline(a_routine_ptr r) {
  if (r->is_inline)
    return true;
  for (const a_routine_pragma_slot &slot : r->pragma_slots)
    if (slot.pragma_kind == pk_inline || slot.pragma_kind == pk_inline_asm)
      return true;
  return false;
}

// The target's marks of a variable or function, known once its declarations are complete:
// ZM16 near and far, saddr and callt; interrupt and rtos_task functions.
a_byte target_flags(const an_ide_entity *e) {
  a_byte flags = 0;
  a_type_ptr type = nullptr;
  if (e->variable != nullptr) {
    type = e->variable->type;
    if (e->variable->is_saddr || (e->variable->decl_modifiers & (1UL << 25)))
      flags |= IFA_SADDR;
  } else if (e->routine != nullptr) {
    a_routine_ptr r = e->routine;
    type = r->type;
    if (r->is_callt || (r->decl_modifiers & (1UL << 26)))
      flags |= IFA_CALLT;
    for (const a_routine_pragma_slot &slot : r->pragma_slots) {
      if (slot.pragma_kind == pk_interrupt || slot.pragma_kind == pk_interrupt_brk ||
          slot.pragma_kind == pk_rtos_interrupt)
        flags |= IFA_INTERRUPT;
      if (slot.pragma_kind == pk_rtos_task)
        flags |= IFA_RTOS_TASK;
    }
  }
  if (target_family == tf_zm16 && targ_near_far_model && type != nullptr && e->variable != nullptr &&
      e->variable->is_parameter) {
    // Parameters, like those of a prototype: far when far, near otherwise.
    flags |= is_far_type(type, false) ? IFA_FAR : IFA_NEAR;
  } else if (target_family == tf_zm16 && type != nullptr) {
    // Unlike the parameters above, these are marked only when the qualifier is present, so a type
    // with neither adds no letter. Far wins when both bits are set.
    a_type_qualifier_set q = get_type_qualifiers_with_near_far(type);
    if (q & TQ_FAR)
      flags |= IFA_FAR;
    else if (q & TQ_NEAR)
      flags |= IFA_NEAR;
  }
  return flags;
}

// Builds one line whose fields come in a fixed order: kind letter, name, flags, number, links,
// positions, size, member details and parameters. A field without a value is mostly left out
// rather than written empty. Links are written as entity numbers, so they can refer to lines
// further down.
void append_entity_line(std::string &out, an_ide_entity *e, const std::vector<an_ide_file> &files) {
  static const char letters[] = {0, 'N', 'V', 'F', 'T', 'L'};
  if (e->kind == ide_variable || e->kind == ide_function)
    e->flags_a |= target_flags(e);
  if (e->routine != nullptr && routine_is_inline(e->routine))
    e->flags_b |= IFB_INLINE;
  if (e->kind < 1 || e->kind > 5)
    internal_error("write_ide_information: bad entity kind");
  char buf[64];
  out += letters[e->kind];
  out += " \"" + e->name + "\" ";
  if (e->kind == ide_variable) {
    // The letters are added in a fixed order, and a lone dash stands for none: a static volatile
    // variable at file scope gives "GSV".
    std::string a;
    if (e->flags_a & IFA_FILE_SCOPE)
      a += 'G';
    if (e->flags_a & IFA_STATIC)
      a += 'S';
    if (e->qualifiers & IQ_CONST)
      a += 'O';
    if (e->qualifiers & IQ_VOLATILE)
      a += 'V';
    if (e->qualifiers & IQ_RESTRICT)
      a += 'T';
    if (e->qualifiers & IQ_EVENACCESS)
      a += 'A';
    if (e->flags_a & IFA_NEAR)
      a += 'N';
    if (e->flags_a & IFA_FAR)
      a += 'F';
    if (e->flags_a & IFA_SADDR)
      a += 'E';
    out += (a.empty() ? std::string("-") : a) + " ";
  } else if (e->kind == ide_function) {
    // Some letters differ in meaning from those of a variable: E is const here but saddr there, T
    // is callt instead of restrict, and A is address taken instead of evenaccess.
    std::string a;
    if (e->flags_a & IFA_STATIC)
      a += 'S';
    if (e->qualifiers & IQ_CONST)
      a += 'E';
    if (e->qualifiers & IQ_VOLATILE)
      a += 'V';
    if (e->flags_a & IFA_NEAR)
      a += 'N';
    if (e->flags_a & IFA_FAR)
      a += 'F';
    if (e->flags_a & IFA_INTERRUPT)
      a += 'I';
    if (e->flags_a & IFA_RTOS_TASK)
      a += 'K';
    if (e->flags_b & IFB_INLINE)
      a += '_';
    if (e->flags_b & IFB_ADDRESS_TAKEN)
      a += 'A';
    if (e->flags_a & IFA_CALLT)
      a += 'T';
    out += (a.empty() ? std::string("-") : a) + " ";
  } else if (e->kind == ide_type) {
    // A type without modifiers gets no MOD field at all, not even a dash. For a pointer or an
    // array the qualifiers are those of the type it points to or holds.
    std::string m;
    if (e->qualifiers & IQ_CONST)
      m += 'C';
    if (e->qualifiers & IQ_VOLATILE)
      m += 'V';
    if (e->qualifiers & IQ_RESTRICT)
      m += 'R';
    if (e->qualifiers & IQ_EVENACCESS)
      m += 'E';
    if (e->flags_a & IFA_NEAR)
      m += 'N';
    if (e->flags_a & IFA_FAR)
      m += 'F';
    if (!m.empty())
      out += "MOD\"" + m + "\" ";
    out += type_key(e->type_code);
    if (e->type_code == itc_array) {
      if (e->dimensions.empty()) {
        out += "0 ";
      } else {
        for (size_t i = 0; i < e->dimensions.size(); ++i) {
          std::snprintf(buf, sizeof buf, i == 0 ? "%lu" : ":%lu", e->dimensions[i]);
          out += buf;
        }
        out += " ";
      }
    }
  }
  std::snprintf(buf, sizeof buf, "I!%lu ", e->id);
  out += buf;
  if (e->owner != nullptr) {
    std::snprintf(buf, sizeof buf, "O!%lu ", e->owner->id);
    out += buf;
  }
  if (e->kind == ide_namespace && e->first_definition != nullptr) {
    std::snprintf(buf, sizeof buf, "ORG!%lu ", e->first_definition->id);
    out += buf;
  }
  if (e->type_entity != nullptr) {
    std::snprintf(buf, sizeof buf, "T!%lu ", e->type_entity->id);
    out += buf;
  }
  if (e->referenced != nullptr) {
    std::snprintf(buf, sizeof buf, "REF!%lu ", e->referenced->id);
    out += buf;
  }
  append_references(out, e, files);
  // Read from the type rather than from the copies in the variable, so a type completed after the
  // declaration shows its final values. Alignment is decimal and size hexadecimal: a four-byte int
  // aligned to 4 gives ".4 0x4 ".
  if (e->kind == ide_variable && e->type_entity != nullptr) {
    const an_ide_entity *t = through_typedefs(e->type_entity);
    std::snprintf(buf, sizeof buf, ".%u 0x%lx ", static_cast<unsigned>(t->alignment), t->size);
    out += buf;
  } else if (e->kind == ide_type) {
    const an_ide_entity *t = through_typedefs(e);
    std::snprintf(buf, sizeof buf, "0x%lx ", t->size);
    out += buf;
  }
  a_boolean member = e->owner != nullptr && e->owner->kind == ide_type &&
                     (e->owner->type_code == itc_struct || e->owner->type_code == itc_union ||
                      e->owner->type_code == itc_class);
  // Static data members carry an IL variable and no IL field, so they get no bit position.
  if (member && e->kind == ide_variable && e->field != nullptr) {
    std::snprintf(buf, sizeof buf, "BO%lu BIS%lu ", e->bit_offset, e->bit_size);
    out += buf;
  }
  if (member && language_mode == lm_cplusplus) {
    // An entity has at most one of these IL links, so the chain simply picks the one that is set.
    // The access value is then written plus 1, so that 0 gives "ACC1".
    const a_source_correspondence *c = e->field != nullptr      ? &e->field->source_corresp
                                       : e->variable != nullptr ? &e->variable->source_corresp
                                       : e->routine != nullptr  ? &e->routine->source_corresp
                                       : e->described != nullptr ? &e->described->source_corresp
                                                                 : nullptr;
    if (c != nullptr) {
      std::snprintf(buf, sizeof buf, "ACC%d ", static_cast<int>(c->access) + 1);
      out += buf;
    }
    // Tested before is_virtual, because a pure function that also has that flag would otherwise be
    // written as VIR1.
    if (e->routine != nullptr && e->routine->is_pure_virtual)
      out += "VIR2 ";
    else if (e->routine != nullptr && e->routine->is_virtual)
      out += "VIR1 ";
  }
  if (e->kind == ide_type) {
    for (an_ide_entity *m : e->members) {
      const char *word = m->kind == ide_variable ? "VM" : m->kind == ide_function ? "FM" : "TM";
      std::snprintf(buf, sizeof buf, "%s!%lu ", word, m->id);
      out += buf;
    }
    for (const auto &b : e->base_classes) {
      std::snprintf(buf, sizeof buf, "SC%d:!%lu ", b.second, b.first->id);
      out += buf;
    }
    if (e->type_code == itc_enum && e->described != nullptr) {
      for (a_constant_ptr c = e->described->variant.integer.enum_constants; c != nullptr;
           c = c->next) {
        // The low 32 bits are read as a signed number, so a constant with the bits 0xFFFFFFFF is
        // written as "EM-1".
        long value = static_cast<long>(static_cast<int32_t>(integer_constant_bits(c)));
        std::snprintf(buf, sizeof buf, "EM%ld:\"", value);
        out += buf;
        out += c->source_corresp.name != nullptr ? c->source_corresp.name : "";
        out += "\" ";
      }
    }
  }
  // The definition's parameters come first in choice, since the declared ones are hidden by then
  // and a "P!" number from their list would name an entity that has no line. A prototype or a
  // function type falls back on the declared list.
  const std::vector<an_ide_entity *> &params =
      !e->definition_parameters.empty() ? e->definition_parameters : e->declared_parameters;
  for (an_ide_entity *p : params) {
    std::snprintf(buf, sizeof buf, "P!%lu ", p->id);
    out += buf;
  }
  if (e->flags_b & IFB_VARIADIC)
    out += "VARARG ";
  for (an_ide_entity *p : e->template_parameters) {
    std::snprintf(buf, sizeof buf, "TPAR!%lu ", p->id);
    out += buf;
  }
  if (e->template_argument_count != 0) {
    std::snprintf(buf, sizeof buf, "TPC%lu ", e->template_argument_count);
    out += buf;
  }
  long module = 0;
  if (processing_element(e, &module)) {
    // The common module, -1, is written as 0 and module 0 as 2147483647, which keeps the two
    // apart. Other numbers stand for themselves.
    std::snprintf(buf, sizeof buf, "@PE@%lu ",
                  module == -1 ? 0UL : module == 0 ? 2147483647UL : static_cast<unsigned long>(module));
    out += buf;
  }
  out += "\n";
}

// The direct base classes of a class entity, once.
void collect_base_classes(an_ide_entity *e) {
  a_type_ptr t = e->described;
  if (e->kind != ide_type || t == nullptr || !(t->kind == tk_class || t->kind == tk_struct || t->kind == tk_union) ||
      e->base_classes_collected)
    return;
  // A flag marks the work as done because an empty list cannot: a class may simply have no bases.
  e->base_classes_collected = true;
  if (!e->base_classes.empty() || t->variant.class_struct_union.extra_info == nullptr)
    return;
  for (a_base_class_ptr b = t->variant.class_struct_union.extra_info->base_classes; b != nullptr; b = b->next)
    if (b->is_direct) {
      // An indirect base appears on the line of the class that names it directly. Describing a
      // base may add an entity, but e itself does not move.
      an_ide_entity *base = describe_type(b->type);
      if (base != nullptr)
        e->base_classes.push_back({base, b->access + 1 + (b->is_virtual ? 4 : 0)});
    }
}

// Sizes, alignments and member positions of complete struct and union types, and the
// body positions of defined functions, as they stand at the end of the unit.
void complete_entities() {
  // Describing an owner may add entities: the list is walked by index.
  for (size_t i = 0; i < ide_entities.size(); ++i) {
    // This pointer survives growth of the vector during the pass, and entities added on the way
    // are reached later in the same loop.
    an_ide_entity *e = ide_entities[i].get();
    // A function instance's arguments are kept once its declaration is made.
    if (e->routine != nullptr)
      e->template_argument_count = count_template_args(function_instance_template_args(e->routine));
    // Testing for a missing owner keeps a field from joining the member list twice.
    if (e->field != nullptr && e->owner == nullptr) {
      // A field is recorded before it joins its struct or union.
      an_ide_entity *owner = describe_type(e->field->owner_type);
      if (owner != nullptr) {
        e->owner = owner;
        owner->members.push_back(e);
      }
    }
    if (e->kind == ide_type && e->described != nullptr) {
      e->size = static_cast<unsigned long>(e->described->size);
      e->alignment = e->described->alignment;
      a_type_ptr t = e->described;
      if (is_class_template_instance(t))
        e->template_argument_count = class_template_argument_count(t);
      collect_base_classes(e);
    } else if (e->field != nullptr) {
      a_field_ptr f = e->field;
      // A bit field has its own width; any other field takes up its whole type, so a four-byte
      // member with 8-bit chars gives 32.
      e->bit_size = f->is_bit_field ? f->bit_size
                                    : static_cast<unsigned long>(f->type != nullptr ? f->type->size : 0) *
                                          targ_char_bit;
      // The byte offset is turned into bits before the position inside the storage is added:
      // offset 4 and bit 3 with 8-bit chars give 35.
      e->bit_offset = static_cast<unsigned long>(f->offset) * targ_char_bit + f->bit_offset;
      if (e->type_entity != nullptr) {
        e->size = e->type_entity->size;
        e->alignment = e->type_entity->alignment;
      }
    } else if (e->routine != nullptr && e->routine->has_definition &&
               e->routine->body_start_position.seq != 0 &&
               e->routine->body_end_position.seq != 0) {
      // Both bounds are added together, since append_references writes them only as a pair. A
      // sequence number of 0 means that no position is known.
      add_reference_record(e, irk_body_start, &e->routine->body_start_position);
      add_reference_record(e, irk_body_end, &e->routine->body_end_position);
    }
  }
}

} // namespace

void ide_info_init(unsigned long time_low, unsigned long) {
  // The two tables are emptied together, because the basic-type table holds bare pointers to
  // entities that the first one owns. The numbering restarts with them.
  ide_entities.clear();
  basic_type_entities.clear();
  ide_entity_counter = 0;
  ide_start_time = time_low;
}

namespace {
// While this is set, describe_type returns null and record_ide_information ignores its calls.
// Writing the file does not depend on it.
a_boolean ide_information_suspended;
} // namespace

// Can run before the end of the unit: complete_entities does the same work again, and the flag on
// each entity makes it skip the classes already handled here.
void collect_ide_base_classes(void) {
  // Describing a base may add entities: the list is walked by index.
  for (size_t i = 0; i < ide_entities.size(); ++i)
    collect_base_classes(ide_entities[i].get());
}

a_boolean ide_information_requested(void) {
  return desk_bay_info_file != nullptr && !ide_information_suspended;
}

void suspend_ide_information(a_boolean suspended) { ide_information_suspended = suspended; }

// Finds or makes the symbol's entity, brings its parameter list and static mark up to date when
// this is a declaration, and then files the position under the kinds that the flags call for.
// Without a symbol header or a real position the call leaves no trace.
void record_ide_information(unsigned flags, a_symbol *symbol, const a_source_position *position) {
  if (!ide_information_requested() || symbol == nullptr || symbol->header == nullptr ||
      position == nullptr || position->seq == 0)
    return;
  a_boolean made = false;
  a_boolean is_static = false;
  an_ide_entity *e = entity_for_symbol(flags, symbol, &made, &is_static);
  if (e == nullptr)
    return;
  a_boolean declaration = (flags & RFL_DECLARATION) != 0;
  a_boolean is_routine = symbol->kind == sk_routine || symbol->kind == sk_member_function;
  // Until a definition supplies parameters, a declaration whose types differ from the list
  // replaces it; the first declaration fills the empty list the same way. The old entries are
  // hidden before the list is cleared, because afterwards nothing would lead to them and they
  // would still be written as lines.
  if (is_routine && e->definition_parameters.empty() && declaration &&
      !same_parameter_types(e, symbol->kind_data.routine->type)) {
    hide_declared_parameters(e);
    e->declared_parameters.clear();
    describe_parameters(e, symbol->kind_data.routine->type);
  }
  // The latest declaration decides, and references leave the mark alone.
  if (declaration && (symbol->kind == sk_variable || is_routine)) {
    if (is_static)
      e->flags_a |= IFA_STATIC;
    else
      e->flags_a &= static_cast<a_byte>(~IFA_STATIC);
  }
  // Only the first branch that matches runs, so a definition is not filed as a declaration as
  // well.
  if (flags & RFL_DEFINITION) {
    // An initialized definition (its initializer may be scanned already) also modifies.
    if (symbol->kind == sk_variable &&
        (curr_token == tok_assign ||
         (symbol->kind_data.variable != nullptr && symbol->kind_data.variable->definition_flags == 3)))
      add_reference_record(e, irk_modification, position);
    add_reference_record(e, irk_definition, position);
  } else if (declaration) {
    // The place where a function is declared implicitly counts as a use of it, not as a
    // declaration.
    add_reference_record(e, (flags & RFL_IMPLICIT) && is_routine ? irk_use
                                                                                : irk_declaration,
                         position);
  } else if (flags & RFL_READ) {
    // An access that reads and writes, such as x += 1, is filed twice: as a modification and as a
    // use.
    if (flags & RFL_MODIFIED)
      add_reference_record(e, irk_modification, position);
    add_reference_record(e, irk_use, position);
  } else if (flags & RFL_MODIFIED) {
    add_reference_record(e, irk_modification, position);
  } else if (flags & RFL_ADDRESS_TAKEN) {
    // Taking a function's address sets a mark and files no position; for other entities it counts
    // as a use.
    if (is_routine)
      e->flags_b |= IFB_ADDRESS_TAKEN;
    else
      add_reference_record(e, irk_use, position);
  } else if (!(flags & RFL_ERRONEOUS)) {
    // A mention without any access flag still counts as a use, unless it was marked erroneous.
    add_reference_record(e, irk_use, position);
  }
}

void write_ide_info_file(void) {
  if (desk_bay_info_file == nullptr)
    return;
  // Must run before any line is built: it fills in the sizes, bit positions, late member links and
  // body bounds that append_entity_line reads, and it may add entities that need lines of their
  // own.
  complete_entities();
  std::vector<an_ide_file> files;
  collect_files(source_file_list, files);
  char buf[64];
  std::string out;
  std::snprintf(buf, sizeof buf, "%ld", static_cast<long>(ide_start_time));
  std::string stamp = buf;
  for (const an_ide_file &f : files) {
    out += "****" + listed_path(f.path) + "\n";
    std::snprintf(buf, sizeof buf, "v%d %s\n:", 2, "");
    out += buf;
    out += stamp;
    std::snprintf(buf, sizeof buf, "\n#%lu\n", f.index);
    out += buf;
    // The entity lines all follow the header of the first file, whichever file they refer to,
    // since their positions carry a file index. Skipping hidden parameters leaves gaps in the
    // entity numbers.
    if (f.index == 1)
      for (auto &owned : ide_entities)
        if (!(owned->flags_b & IFB_HIDDEN))
          append_entity_line(out, owned.get(), files);
  }
  if (!is_valid_output_file_name(desk_bay_info_file))
    catastrophic_error_at_pos_with_str(920, &null_source_position, desk_bay_info_file);
  // The whole text is ready in memory before the file is opened, and it is put in place by the
  // commit. A failed write and a failed commit are reported alike.
  platform::AtomicOutputFile file;
  if (!file.open(desk_bay_info_file))
    catastrophic_error_at_pos_with_str(920, &null_source_position, desk_bay_info_file);
  if (!file.write(out) || !file.commit())
    catastrophic_error_at_pos_with_str(189, &null_source_position, desk_bay_info_file);
  remove_side_output_on_failure(desk_bay_info_file);
}
