// Type declarations of the C text: forward declarations, struct, union and enum
// definitions, typedefs (held back until the struct they need is complete), and the types
// declared in routine bodies, given file-level names and declared at file scope.
#include <algorithm>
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

// What a bit field needs beside its declaration so that a compiler that lays the text out by
// the usual C rules puts every member where the target's layout did: the bits from its start
// to the next member (or the end), and the type of an unnamed member forcing its alignment.
struct a_bit_field_allocation {
  unsigned long allocated_bits = 0;
  a_type_ptr alignment_type = nullptr;
};

unsigned long start_bit_of(a_field_ptr f) {
  return static_cast<unsigned long>(f->offset) * targ_char_bit + (f->is_bit_field ? f->bit_offset : 0);
}

// The unsigned integer type of the given alignment, or none.
a_type_ptr unsigned_type_of_alignment(unsigned alignment) {
  for (an_integer_kind kind : {ik_unsigned_char, ik_unsigned_short, ik_unsigned_int, ik_unsigned_long}) {
    a_type_ptr t = integer_type(kind);
    if (t->alignment == alignment && t->size == alignment)
      return t;
  }
  return nullptr;
}

a_byte declared_alignment_of(a_field_ptr f, a_byte pack) {
  a_byte a = f->explicit_alignment != 0 ? f->explicit_alignment : get_type_alignment(f->type);
  if (a == 0)
    a = 1;
  return pack != 0 && a > pack ? pack : a;
}

// The member that gives a union the alignment an unnamed or zero-width bit field gave it in
// the layout (C compilers do not count those), or none.
a_type_ptr union_alignment_type(a_field_ptr f, a_byte pack) {
  a_boolean counts = f->bit_size != 0 ? targ_unnamed_bit_field_affects_alignment : targ_zero_width_bit_field_affects_alignment;
  a_byte alignment = declared_alignment_of(f, pack);
  return counts && alignment > 1 ? unsigned_type_of_alignment(alignment) : nullptr;
}

// The alignment a C compiler gives the written type: named bit fields count with their
// declared type, unnamed and zero-width ones do not; the members a union gets for them do.
a_byte text_alignment(a_type_ptr type) {
  a_type_ptr t = f_skip_typerefs(type);
  while (t->kind == tk_array)
    t = f_skip_typerefs(t->variant.array.element_type);
  if (t->kind != tk_struct && t->kind != tk_union && t->kind != tk_class) {
    a_byte a = get_type_alignment(t);
    return a == 0 ? 1 : a;
  }
  if (t->explicit_alignment)
    return t->alignment;
  a_byte pack = t->variant.class_struct_union.pack_alignment;
  a_byte result = 1;
  for (a_field_ptr f = t->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
    a_byte a = 1;
    if (!f->is_bit_field) {
      a = f->explicit_alignment != 0 ? f->explicit_alignment : text_alignment(f->type);
      if (pack != 0 && a > pack)
        a = pack;
    } else if (f->source_corresp.name != nullptr && f->bit_size != 0) {
      a = declared_alignment_of(f, pack);
    } else if (t->kind == tk_union) {
      a_type_ptr member = union_alignment_type(f, pack);
      a = member != nullptr ? member->alignment : 1;
    }
    if (a > result)
      result = a;
  }
  return result;
}

// Where a C compiler puts the member after the bit position end (the end of the struct for
// none) by its usual rules, for the members whose rule does not depend on how it packs bit
// fields: others get the largest value, so that the bits before them are always written.
unsigned long usual_position_after(a_type_ptr type, a_field_ptr next, unsigned long end) {
  auto align_up = [](unsigned long bits, unsigned long alignment) { return (bits + alignment - 1) / alignment * alignment; };
  unsigned long byte_bits = targ_char_bit;
  a_byte pack = type->variant.class_struct_union.pack_alignment;
  if (next == nullptr)
    return align_up(end, text_alignment(type) * byte_bits);
  if (next->is_bit_field && next->bit_size == 0)
    return align_up(end, declared_alignment_of(next, 0) * byte_bits);
  if (next->is_bit_field)
    return static_cast<unsigned long>(-1);
  a_byte alignment = next->explicit_alignment != 0 ? next->explicit_alignment : text_alignment(next->type);
  if (pack != 0 && alignment > pack)
    alignment = pack;
  return align_up(align_up(end, byte_bits), alignment * byte_bits);
}

// A struct: each bit field takes the bits up to the next member where a C compiler would put
// that member elsewhere; one that a packed struct starts beyond the end of a member other
// than a bit field is moved there by a zero-width bit field of the alignment it starts at.
// A union: each bit field takes the bits the layout gave its member where a C compiler would
// make the union smaller; an unnamed or zero-width one raises the union's alignment through
// a member of an unsigned type, as the layout counted it.
std::vector<a_bit_field_allocation> bit_field_allocations(a_type_ptr type) {
  std::vector<a_bit_field_allocation> result;
  a_byte pack = type->variant.class_struct_union.pack_alignment;
  unsigned long end = 0;
  a_boolean after_bit_field = false;
  for (a_field_ptr f = type->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
    a_bit_field_allocation a;
    if (f->is_bit_field && f->bit_size != 0) {
      unsigned long start = start_bit_of(f);
      if (type->kind == tk_union) {
        // A C compiler makes the union at least the field's bytes rounded to its alignment.
        unsigned long alignment_bits = static_cast<unsigned long>(text_alignment(type)) * targ_char_bit;
        unsigned long usual = (f->bit_size + alignment_bits - 1) / alignment_bits * alignment_bits;
        a.allocated_bits = f->allocated_bit_count > usual ? f->allocated_bit_count : f->bit_size;
        if (f->source_corresp.name == nullptr)
          a.alignment_type = union_alignment_type(f, pack);
      } else {
        // Unpacked, a C compiler places it there by the same rule of units.
        if (start > end && !after_bit_field && pack != 0) {
          unsigned long unit = static_cast<unsigned long>(declared_alignment_of(f, 0)) * targ_char_bit;
          if (unit > static_cast<unsigned long>(targ_char_bit) && start % unit == 0 && (end + unit - 1) / unit * unit == start)
            a.alignment_type = unsigned_type_of_alignment(unit / targ_char_bit);
        }
        unsigned long next = f->next != nullptr ? start_bit_of(f->next) : static_cast<unsigned long>(type->size) * targ_char_bit;
        unsigned long field_end = start + f->bit_size;
        a.allocated_bits = next > field_end && usual_position_after(type, f->next, field_end) != next ? next - start : f->bit_size;
        end = start + a.allocated_bits;
      }
      after_bit_field = true;
    } else if (f->is_bit_field && type->kind == tk_union) {
      a.alignment_type = union_alignment_type(f, pack);
    } else if (type->kind != tk_union) {
      a_type_ptr plain = f_skip_typerefs(f->type);
      unsigned long start = start_bit_of(f);
      if (start > end)
        end = start;
      if (!f->is_bit_field && !plain->incomplete)
        end = start + static_cast<unsigned long>(plain->size) * targ_char_bit;
      after_bit_field = false;
    }
    result.push_back(a);
  }
  return result;
}

// The size a C compiler gives the written union: its largest member, the members it gets for
// its bit fields among them, rounded up to its alignment.
a_targ_size_t usual_union_size(a_type_ptr type, const std::vector<a_bit_field_allocation> &allocations) {
  a_targ_size_t largest = 0;
  size_t i = 0;
  for (a_field_ptr f = type->variant.class_struct_union.field_list; f != nullptr; f = f->next, ++i) {
    const a_bit_field_allocation &a = allocations[i];
    a_targ_size_t size = 0;
    if (f->is_bit_field)
      size = (std::max<unsigned long>(a.allocated_bits, f->bit_size) + targ_char_bit - 1) / targ_char_bit;
    else if (!f_skip_typerefs(f->type)->incomplete)
      size = f_skip_typerefs(f->type)->size;
    if (a.alignment_type != nullptr && a.alignment_type->size > size)
      size = a.alignment_type->size;
    if (size > largest)
      largest = size;
  }
  a_targ_size_t alignment = text_alignment(type);
  return (largest + alignment - 1) / alignment * alignment;
}

// Unnamed bit fields of the unit type over the given bits: the first up to the end of the
// unit (room bits), the others whole units. They take no initializer.
void write_unnamed_bits(const char *unit_type, unsigned long unit, unsigned long room, unsigned long bits) {
  while (bits > 0) {
    unsigned long n = bits < room ? bits : room;
    write_text(" ");
    write_text(unit_type);
    write_text(":");
    write_unsigned_number(n);
    write_text(";");
    bits -= n;
    room = unit;
  }
}

// The bytes from end up to the offset, as unnamed bit fields.
void write_padding_bytes(a_targ_size_t *end, a_targ_size_t offset) {
  if (offset > *end)
    write_unnamed_bits("char", targ_char_bit, targ_char_bit, static_cast<unsigned long>(offset - *end) * targ_char_bit);
  *end = offset;
}

// The bits after a bit field up to its allocated bits.
void write_padding_bit_fields(a_field_ptr field, unsigned long allocated_bits) {
  const char *unit_type = "char";
  unsigned long unit = targ_char_bit;
  a_type_ptr declared = f_skip_typerefs(field->type);
  if (target_family == tf_n22d && declared->kind == tk_integer) {
    unit_type = int_kind_name(declared->variant.integer.int_kind);
    unit = static_cast<unsigned long>(declared->size) * targ_char_bit;
  }
  write_unnamed_bits(unit_type, unit, unit - (field->bit_offset + field->bit_size) % unit, allocated_bits - field->bit_size);
}

// The members a union gets for its bit fields' alignment and padding, after its own.
void write_union_allocation_members(a_type_ptr type, const std::vector<a_bit_field_allocation> &allocations) {
  size_t i = 0;
  for (a_field_ptr f = type->variant.class_struct_union.field_list; f != nullptr; f = f->next, ++i) {
    const a_bit_field_allocation &a = allocations[i];
    if (a.alignment_type != nullptr) {
      write_text(" ");
      write_type_name(a.alignment_type);
      write_text(" ");
      write_temp_name(f);
      write_text(";");
    }
    if (f->is_bit_field && f->bit_size < a.allocated_bits) {
      write_text(" struct { ");
      write_bit_field_base_type(f);
      write_text(":");
      write_unsigned_number(f->bit_size);
      write_text(";");
      write_padding_bit_fields(f, a.allocated_bits);
      write_text(" } _");
      write_temp_name(f);
      write_text(";");
    }
  }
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
  a_boolean is_union = type->kind == tk_union;
  std::vector<a_bit_field_allocation> allocations = bit_field_allocations(type);
  a_boolean union_members_deferred = false;
  // The end of the members written so far.
  a_targ_size_t end = 0;
  size_t index = 0;
  for (a_field_ptr f = type->variant.class_struct_union.field_list; f != nullptr; f = f->next, ++index) {
    const a_bit_field_allocation &allocation = allocations[index];
    any = true;
    if (!f->is_bit_field && !is_union) {
      // A gap the layout left on purpose (an empty base's byte before a member of the same
      // class), or one a C compiler would not leave (the layout counted the alignment of
      // unnamed bit fields in the member's type), is kept by unnamed bit fields, which take
      // no initializer.
      a_targ_size_t alignment = f->explicit_alignment != 0 ? f->explicit_alignment : text_alignment(f->type);
      if (type->variant.class_struct_union.pack_alignment != 0 && alignment > type->variant.class_struct_union.pack_alignment)
        alignment = type->variant.class_struct_union.pack_alignment;
      if (f->offset > (end + alignment - 1) / alignment * alignment)
        write_padding_bytes(&end, f->offset);
    }
    position_output_at(f->position.seq != 0 ? &f->position : &f->source_corresp.decl_position);
    if (f->is_bit_field && !is_union)
      end = (start_bit_of(f) + allocation.allocated_bits + targ_char_bit - 1) / targ_char_bit;
    else if (!is_union)
      end = f->offset + f_skip_typerefs(f->type)->size;
    if (f->source_corresp.has_associated_pragma && !c_gen_information_mode)
      dump_associated_pragmas(f, iek_field);
    if (f->explicit_alignment != 0) {
      write_text("__declspec(align(");
      write_unsigned_number(f->explicit_alignment);
      write_text(")) ");
    }
    if (f->is_bit_field) {
      if (allocation.alignment_type != nullptr && !is_union) {
        write_type_name(allocation.alignment_type);
        write_text(": 0; ");
      }
      write_bit_field_base_type(f);
      if (f->source_corresp.name != nullptr) {
        write_text(" ");
        write_entity_name(f, iek_field);
        any_named = true;
      }
      write_text(": ");
      write_unsigned_number(f->bit_size);
      write_text(";");
      if (f->bit_size < allocation.allocated_bits) {
        if (is_union)
          union_members_deferred = true;
        else
          write_padding_bit_fields(f, allocation.allocated_bits);
      }
      if (allocation.alignment_type != nullptr && is_union)
        union_members_deferred = true;
    } else {
      if (f->source_corresp.name != nullptr)
        any_named = true;
      write_declaration(f->type, f, iek_field, true);
      write_text(";");
    }
  }
  if (union_members_deferred)
    write_union_allocation_members(type, allocations);
  if (is_union && any && usual_union_size(type, allocations) < type->size) {
    // A member whose type's alignment only the layout counts leaves the union smaller: a
    // last member of the union's bytes keeps its size (and no initializer reaches it).
    write_text(" char _");
    write_temp_name(type);
    write_text("[");
    write_unsigned_number(static_cast<unsigned long>(type->size));
    write_text("];");
  }
  // The tail a C compiler would not add: the layout counted the alignment of unnamed or
  // zero-width bit fields.
  if (!is_union && any) {
    a_targ_size_t alignment = text_alignment(type);
    if ((end + alignment - 1) / alignment * alignment < type->size)
      write_padding_bytes(&end, type->size);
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
