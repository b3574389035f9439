// Type declarations of the C text: forward declarations, struct, union and enum
// definitions, typedefs (held back until the struct they need is complete), and the types
// declared in routine bodies, given file-level names and declared at file scope.
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <utility>
#include <vector>

#include "c_gen.h"
#include "const_ints.h"
#include "error.h"
#include "fe_options.h"
#include "il_scopes.h"
#include "mem.h"
#include "target.h"
#include "types.h"

namespace {

struct a_pending_typedef {
  a_type_ptr typedef_type;
  a_type_ptr class_type;
};
std::vector<a_pending_typedef> pending_typedefs;
// Typedefs already declared in the text; any other is spelled out where it is used (one
// waiting for its struct, or one the lowering made, such as the half-precision storage type).
std::unordered_set<a_type_ptr> written_typedefs;

a_boolean is_enum(a_type_ptr type) {
  return type->kind == tk_integer && type->variant.integer.is_enum;
}

a_boolean is_pending_typedef(a_type_ptr type, an_output_control_block *) {
  return written_typedefs.count(type) == 0;
}

void validate_type(a_type_ptr type) {
  a_type_ptr t = f_skip_typerefs(type);
  if (t->kind == tk_array && t->size != 0 && !t->variant.array.is_vla && !t->variant.array.is_vector &&
      t->size != f_skip_typerefs(t->variant.array.element_type)->size * t->variant.array.number_of_elements)
    internal_error("validate_type: incorrect array size");
}

void dump_enum_definition(a_type_ptr type, a_boolean with_semicolon) {
  if (!is_enum(type))
    internal_error("dump_enum_definition: not an enum type");
  if (type->variant.integer.enum_constants == nullptr)
    internal_error("dump_enum_definition: empty enum");
  if (type->source_corresp.has_associated_pragma)
    dump_associated_pragmas(type, iek_type);
  position_output_at(&type->source_corresp.decl_position);
  write_text("enum ");
  write_entity_name(type, iek_type);
  write_text(" {");
  a_constant_ptr previous = nullptr;
  for (a_constant_ptr c = type->variant.integer.enum_constants; c != nullptr; c = c->next) {
    if (previous != nullptr)
      write_text(",");
    position_output_at(&c->source_corresp.decl_position);
    write_entity_name(c, iek_constant);
    long long expected = previous == nullptr ? 0 : integer_constant_value(previous) + 1;
    long long value = integer_constant_value(c);
    if (value != expected) {
      write_text(" = ");
      if (value < 0) {
        // The most negative value is written as the value plus one, minus one.
        char text[48];
        std::snprintf(text, sizeof text, "(-%lluLL-1)", static_cast<unsigned long long>(-(value + 1)));
        write_text(value < -2147483647LL ? text : std::to_string(value).c_str());
      } else {
        write_unsigned_number(static_cast<unsigned long long>(value));
        if (value > 2147483647LL)
          write_text("U");
      }
    }
    previous = c;
  }
  write_text("}");
  if (with_semicolon)
    write_text(";");
}

// The base type of a bit field: its integer kind with the declared signedness.
void write_bit_field_base_type(a_field_ptr field) {
  a_type_ptr declared = field->declared_type != nullptr ? field->declared_type : field->type;
  if (get_type_qualifiers(declared, false) & TQ_EVENACCESS)
    write_text("__evenaccess ");
  a_type_ptr t = f_skip_typerefs(field->type);
  if (t->kind == tk_integer && t->variant.integer.bool_kind != 0) {
    write_type_name(field->type);
    return;
  }
  if (t->kind == tk_integer && t->variant.integer.is_enum && t->variant.integer.enum_constants != nullptr) {
    write_tag_reference(t);
    return;
  }
  an_integer_kind kind = t->kind == tk_integer ? t->variant.integer.int_kind : an_integer_kind(ik_int);
  const char *spelling = int_kind_name(kind);
  if (spelling[0] != 's' && spelling[0] != 'u')
    write_text(field->is_signed_bit_field ? "signed " : "unsigned ");
  write_text(spelling);
}

void dump_class_definition(a_type_ptr type, a_boolean with_semicolon) {
  int pack = type->variant.class_struct_union.pack_alignment;
  if (pack != 0 && target_family != tf_n22d && pack == (pack_alignment != 0 ? pack_alignment : targ_maximum_pack_alignment))
    pack = 0;
  if (c_gen_information_mode)
    pack = 0;
  if (pack != 0) {
    char text[40];
    if (target_family == tf_vt)
      write_directive_line(pack == 1 ? "#pragma pack" : "#pragma unpack", nullptr);
    else {
      // The parenthesised form is the one both this front end and other C compilers read.
      std::snprintf(text, sizeof text, "#pragma pack(%d)", pack);
      write_directive_line(text, nullptr);
    }
  }
  if (!c_gen_information_mode) {
    write_bit_order_pragma(type);
    if (type->source_corresp.has_associated_pragma)
      dump_associated_pragmas(type, iek_type);
  }
  position_output_at(&type->source_corresp.decl_position);
  write_text(tag_kind(type->kind));
  write_text(" ");
  if (type->explicit_alignment) {
    write_text("__declspec(align(");
    write_unsigned_number(type->alignment);
    write_text(")) ");
  }
  write_entity_name(type, iek_type);
  write_text(" {");
  a_boolean any_named = false;
  a_boolean any = false;
  // The end of the members written so far, while no bit field makes it uncertain.
  a_targ_size_t end = 0;
  a_boolean end_known = type->kind != tk_union;
  for (a_field_ptr f = type->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
    any = true;
    position_output_at(f->position.seq != 0 ? &f->position : &f->source_corresp.decl_position);
    if (f->is_bit_field) {
      end_known = false;
    } else if (end_known) {
      // A gap the layout left on purpose (an empty base's byte before a member of the same
      // class) is kept by unnamed bit fields, which take no initializer.
      a_type_ptr plain = f_skip_typerefs(f->type);
      a_targ_size_t alignment = plain->alignment != 0 ? plain->alignment : 1;
      if (f->offset > (end + alignment - 1) / alignment * alignment)
        for (; end < f->offset; ++end)
          write_text("char :8;");
      end = f->offset + plain->size;
    }
    if (f->source_corresp.has_associated_pragma && !c_gen_information_mode)
      dump_associated_pragmas(f, iek_field);
    if (f->explicit_alignment != 0) {
      write_text("__declspec(align(");
      write_unsigned_number(f->explicit_alignment);
      write_text(")) ");
    }
    if (f->is_bit_field) {
      write_bit_field_base_type(f);
      if (f->source_corresp.name != nullptr) {
        write_text(" ");
        write_entity_name(f, iek_field);
        any_named = true;
      }
      write_text(": ");
      write_unsigned_number(f->bit_size);
      write_text(";");
    } else {
      if (f->source_corresp.name != nullptr)
        any_named = true;
      write_declaration(f->type, f, iek_field, true);
      write_text(";");
    }
  }
  if (!any) {
    if (type->size > 1) {
      write_text("char __dummy[");
      write_unsigned_number(type->size);
      write_text("];");
    } else if (type->size == 1 || target_family != tf_n22d) {
      write_text("char __dummy;");
    }
  } else if (!any_named && target_family != tf_n22d) {
    write_text("char __dummy;");
  }
  write_text("}");
  if (with_semicolon)
    write_text(";");
  if (pack != 0 && target_family != tf_n22d)
    write_directive_line(target_family == tf_vt ? "#pragma packoption" : "#pragma pack()", nullptr);
  type->c_gen_definition_written = 1;
}

void write_typedef(a_type_ptr type) {
  if (type->source_corresp.has_associated_pragma && !c_gen_information_mode)
    dump_associated_pragmas(type, iek_type);
  position_output_at(&type->source_corresp.decl_position);
  written_typedefs.insert(type);
  // The standard header's va_list: the variable-argument operations are its macros.
  const char *name = type->source_corresp.name;
  if (language_mode != lm_cplusplus && !c_gen_information_mode && !type->source_corresp.is_local && name != nullptr && std::strcmp(name, "va_list") == 0) {
    write_directive_line("#include <stdarg.h>", nullptr);
    return;
  }
  write_text("typedef ");
  if (type->explicit_alignment) {
    write_text("__declspec(align(");
    write_unsigned_number(type->alignment);
    write_text(")) ");
  }
  write_declaration(type->variant.typeref.type, type, iek_type, false);
  write_text(";");
}

// A typedef of an array of a struct not yet defined waits until the struct is.
a_boolean defer_typedef_if_needed(a_type_ptr type) {
  a_boolean through_array = false;
  a_type_ptr t = type->variant.typeref.type;
  for (int depth = 0; t != nullptr && depth < 100000; ++depth) {
    if (t->kind == tk_typeref) {
      t = t->variant.typeref.type;
    } else if (t->kind == tk_array) {
      through_array = true;
      t = t->variant.array.element_type;
    } else if (t->kind == tk_pointer) {
      t = t->variant.pointer.type;
    } else {
      break;
    }
  }
  if (t != nullptr && through_array && (t->kind == tk_struct || t->kind == tk_union) &&
      !t->c_gen_definition_written && !t->incomplete) {
    pending_typedefs.push_back({type, t});
    type->on_pending_typedef_list = 1;
    t->on_pending_typedef_list = 1;
    return true;
  }
  return false;
}

void write_pending_typedefs(a_type_ptr class_type) {
  if (!class_type->on_pending_typedef_list)
    return;
  std::vector<a_pending_typedef> waiting;
  waiting.swap(pending_typedefs);
  for (const a_pending_typedef &p : waiting) {
    if (p.class_type == class_type) {
      p.typedef_type->on_pending_typedef_list = 0;
      write_typedef(p.typedef_type);
    } else {
      pending_typedefs.push_back(p);
    }
  }
  class_type->on_pending_typedef_list = 0;
}

// The structs and unions a struct holds by value (anonymous members among them, which come
// after it on the type list) are defined before it; their own members first, in a loop.
void define_member_types_first(a_type_ptr type) {
  std::vector<std::pair<a_type_ptr, a_field_ptr>> stack{{type, type->variant.class_struct_union.field_list}};
  type->c_gen_definition_written = 1; // a guard while its members are visited
  while (!stack.empty()) {
    a_field_ptr &f = stack.back().second;
    if (f == nullptr) {
      a_type_ptr done = stack.back().first;
      stack.pop_back();
      if (done != type) {
        done->c_gen_definition_written = 0;
        dump_class_definition(done, true);
        write_pending_typedefs(done);
      }
      continue;
    }
    a_type_ptr member = f_skip_typerefs(f->type);
    f = f->next;
    while (member->kind == tk_array)
      member = f_skip_typerefs(member->variant.array.element_type);
    if ((member->kind == tk_struct || member->kind == tk_union) && !member->incomplete &&
        !member->c_gen_definition_written) {
      member->c_gen_definition_written = 1;
      stack.push_back({member, member->variant.class_struct_union.field_list});
    }
  }
  type->c_gen_definition_written = 0;
}

void dump_type_decl(a_type_ptr type, int pass) {
  switch (type->kind) {
  case tk_integer:
    if (!is_enum(type))
      internal_error("dump_type_decl: non-enum integer type");
    if (pass == 1 && type->variant.integer.enum_constants != nullptr)
      dump_enum_definition(type, true);
    break;
  case tk_struct:
  case tk_union: {
    // Types on the unit's lists are the kept ones; the needed mark is not set for types that
    // only declarations use.
    a_boolean define = !type->incomplete;
    if (pass == 1) {
      if (!define && type->source_corresp.has_associated_pragma)
        dump_associated_pragmas(type, iek_type);
      position_output_at(&type->source_corresp.decl_position);
      write_tag_reference(type);
      write_text(";");
    } else if (define && !type->c_gen_definition_written) {
      define_member_types_first(type);
      dump_class_definition(type, true);
      write_pending_typedefs(type);
    }
    break;
  }
  case tk_typeref:
    if (pass == 2 && type->source_corresp.name != nullptr && !defer_typedef_if_needed(type))
      write_typedef(type);
    break;
  default: internal_error("dump_type_decl: bad type");
  }
}

} // namespace

void write_tag_reference(a_type_ptr type) {
  if (type->declared_in_prototype_scope && !type->incomplete) {
    if (is_enum(type))
      dump_enum_definition(type, false);
    else
      dump_class_definition(type, false);
    return;
  }
  write_text(tag_kind(type->kind == tk_class ? a_type_kind(tk_struct) : type->kind));
  write_text(" ");
  write_entity_name(type, iek_type);
}

void write_type_name(a_type_ptr type) {
  validate_type(type);
  form_type(type, &c_gen_ocb);
}

void write_cast(a_type_ptr type) {
  write_text("(");
  write_type_name(type);
  write_text(")");
}

void write_declaration(a_type_ptr type, void *entity, an_il_entry_kind kind, a_boolean omit_const) {
  validate_type(type);
  a_byte saved = c_gen_ocb.leave_out_const;
  c_gen_ocb.leave_out_const = omit_const;
  form_type_first_part(type, false, true, 0, &c_gen_ocb);
  c_gen_ocb.leave_out_const = 0;
  write_entity_name(entity, kind);
  c_gen_ocb.leave_out_const = omit_const;
  form_type_last_part(type, false, &c_gen_ocb);
  c_gen_ocb.leave_out_const = saved;
}

void dump_local_type_decl(a_type_ptr type) {
  if (type->kind == tk_typeref)
    dump_type_decl(type, 2);
}

void dump_scope_types(an_il_scope_ptr scope) {
  if (scope->kind != sck_file)
    internal_error("dump_scope_types: scope not file scope");
  c_gen_ocb.look_through_typedef_hook = is_pending_typedef;
  written_typedefs.clear();
  // The types declared in routine bodies, by body and block scope.
  struct a_local_scope {
    an_il_scope_ptr scope;
    a_routine_ptr routine;
  };
  std::vector<a_local_scope> local_scopes;
  for (a_region_number region = 1; region <= highest_used_region_number; ++region) {
    an_il_scope_ptr s = region_il_scope_table[region];
    if (s == nullptr || s->kind != sck_function)
      continue;
    std::vector<an_il_scope_ptr> stack{s};
    while (!stack.empty()) {
      an_il_scope_ptr inner = stack.back();
      stack.pop_back();
      if (inner->types != nullptr)
        local_scopes.push_back({inner, s->assoc.routine});
      for (an_il_scope_ptr child = inner->nested_scopes; child != nullptr; child = child->next)
        stack.push_back(child);
    }
  }
  for (int pass = 1; pass <= 2; ++pass) {
    for (a_type_ptr t = scope->types; t != nullptr; t = t->next) {
      if (t->moved_to_end_of_list)
        continue;
      dump_type_decl(t, pass);
    }
    for (const a_local_scope &local : local_scopes) {
      for (a_type_ptr t = local.scope->types; t != nullptr; t = t->next) {
        if (t->kind == tk_typeref && t->variant.typeref.typeref_flag2)
          continue;
        if (pass == 1)
          hoist_local_type_name(t, local.routine, local.scope->number);
        dump_type_decl(t, pass);
      }
    }
  }
  // Typedefs still waiting (their struct was never defined) are spelled out where used.
  pending_typedefs.clear();
}

void write_info_type_declaration(a_type_ptr type) {
  if (type->source_corresp.omit_from_misra_info)
    return;
  switch (type->kind) {
  case tk_integer:
    if (is_enum(type) && type->variant.integer.enum_constants != nullptr)
      dump_enum_definition(type, true);
    break;
  case tk_struct:
  case tk_union:
    if (type->incomplete) {
      write_tag_reference(type);
      write_text(";");
    } else {
      dump_class_definition(type, true);
    }
    break;
  case tk_typeref:
    if (type->source_corresp.name != nullptr)
      write_typedef(type);
    break;
  default:
    break;
  }
}
