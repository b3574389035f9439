// Values of the C text: constants, initialisers of definitions (nested braces, element
// repetitions, union designators, character arrays, zero initialisers), run-time
// initialisation by assignment, and asm entries.
#include <cstdio>
#include <string>
#include <vector>

#include "c_gen.h"
#include "error.h"
#include "fe_options.h"
#include "target.h"
#include "types.h"

namespace {

[[noreturn]] void fail(const char *text) {
  internal_error(text);
}

// Lets opening braces wait until a value is really written. pending_braces counts the levels
// opened but not yet in the output; once assigned is set, braces go out directly.
// no_assignment_sign suppresses " = " for compound literals.
struct a_brace_state {
  a_boolean assigned;
  int pending_braces;
  a_boolean no_assignment_sign;
};

// Has to run before the text of a value: it puts out " = " once, then the braces still waiting.
// For a zeroed int[2][2] two levels are pending, so the output is " = {{", then "0", then "}}"
// from close_level.
void assign(a_brace_state *st) {
  if (!st->no_assignment_sign && !st->assigned)
    write_text(" = ");
  st->assigned = true;
  for (; st->pending_braces > 0; --st->pending_braces)
    write_text("{");
}

void open_level(a_brace_state *st) {
  if (st->assigned)
    write_text("{");
  else
    ++st->pending_braces;
}

// A level that is still pending had no value written inside it, as with a repetition count of 0,
// so it is dropped instead of leaving a stray "}".
void close_level(a_brace_state *st) {
  if (st->pending_braces > 0)
    --st->pending_braces;
  else
    write_text("}");
}

a_type_ptr skip(a_type_ptr type) {
  return f_skip_typerefs(type);
}

a_boolean is_aggregate_type(a_type_ptr t) {
  return t->kind == tk_array || t->kind == tk_struct || t->kind == tk_union || t->kind == tk_class;
}

// Unnamed bit fields are padding and take no initialiser; anonymous members do.
a_field_ptr next_named_field(a_field_ptr f) {
  while (f != nullptr && f->source_corresp.name == nullptr && f->is_bit_field)
    f = f->next;
  return f;
}

// An element size of 0 falls back to 1, because write_string_elements divides by the result. A
// string whose type is not an array is also taken byte by byte.
unsigned element_size_of_string(a_constant_ptr c) {
  a_type_ptr t = skip(c->type);
  if (t->kind == tk_array) {
    a_targ_size_t size = skip(t->variant.array.element_type)->size;
    if (size != 0)
      return static_cast<unsigned>(size);
  }
  return 1;
}

// Assembles element i from its bytes in target order. The bytes 41 01 (hex) with size 2 give
// 0x0141 on a little-endian target and 0x4101 on a big-endian one.
unsigned long string_element_value(a_constant_ptr c, a_targ_size_t i, unsigned size) {
  const unsigned char *bytes = reinterpret_cast<const unsigned char *>(c->variant.string.value) + i * size;
  unsigned long value = 0;
  for (unsigned k = 0; k < size; ++k)
    value |= static_cast<unsigned long>(bytes[k]) << (little_endian ? 8 * k : 8 * (size - 1 - k));
  return value;
}

void write_scalar_initializer(a_constant_ptr c, a_brace_state *st) {
  assign(st);
  // A null constant stands for zero; assign has already put out the sign and the waiting braces.
  if (c == nullptr) {
    write_text("0");
    return;
  }
  if (c->kind != ck_string) {
    write_constant(c, false);
    return;
  }
  a_targ_size_t length = c->variant.string.length;
  if (c->string_char_kind != 0) {
    write_string_elements(c);
    return;
  }
  // The stored length counts the terminator when there is one. "ab" held as 3 bytes goes out as a
  // constant, while the 2 bytes 'a' and 'b' alone, filling a char[2], become {'a','b'}.
  if (length != 0 && c->variant.string.value[length - 1] == '\0') {
    write_constant(c, false);
    return;
  }
  // An array filled exactly: no room for the terminating zero of a literal.
  write_text("{");
  for (a_targ_size_t i = 0; i < length; ++i) {
    if (i != 0)
      write_text(",");
    write_raw_text("'");
    form_char_literal_char(static_cast<unsigned char>(c->variant.string.value[i]), &c_gen_ocb);
    write_raw_text("'");
  }
  write_text("}");
}

// Walks the type and the constant together, recursing for nested aggregates. A null constant means
// zero initialisation, and anything that is not ck_aggregate is a leaf, even for an array type, so
// that a string can initialise a character array.
void dump_initializer_part(a_type_ptr declared, a_constant_ptr c, a_brace_state *st) {
  a_type_ptr t = skip(declared);
  if ((c != nullptr && c->kind != ck_aggregate) || (c == nullptr && !is_aggregate_type(t))) {
    write_scalar_initializer(c, st);
    return;
  }
  if (c != nullptr && c->type == nullptr)
    fail("dump_initializer_part: ck_aggregate with null type");
  a_boolean is_array = t->kind == tk_array;
  a_field_ptr field = nullptr;
  a_type_ptr element = nullptr;
  if (is_array) {
    element = t->variant.array.element_type;
  } else if (t->kind == tk_struct || t->kind == tk_union || t->kind == tk_class) {
    field = next_named_field(t->variant.class_struct_union.field_list);
    element = field != nullptr ? field->type : nullptr;
  } else {
    fail("dump_initializer_part: bad entity type");
  }
  open_level(st);
  a_constant_ptr first = c != nullptr ? c->variant.aggregate.first : nullptr;
  // A class without a member that can be initialised still gets a value, "{0}"; a constant inside
  // it would have nowhere to go and is an internal error.
  if (element == nullptr) {
    if (first != nullptr)
      fail("dump_initializer_part: constant, but no field");
    assign(st);
    write_text("0");
    close_level(st);
    return;
  }
  // Zeroing the first member is enough, since C zeroes the rest of a partly initialised aggregate.
  // A struct of int[2] and int becomes "{{0}}".
  if (first == nullptr) {
    dump_initializer_part(element, nullptr, st);
    close_level(st);
    return;
  }
  for (a_constant_ptr e = first; e != nullptr; e = e->next) {
    if (e->kind == ck_designator) {
      if (t->kind != tk_union)
        fail("designator was missed by lowering");
      // The waiting braces must come out before the ".name", or the designator would stand outside
      // its own level.
      assign(st);
      if (e->variant.designator.field == nullptr)
        fail("dump_initializer_part: ran out of fields");
      field = e->variant.designator.field;
      element = field->type;
      write_text(".");
      write_entity_name(field, iek_field);
      write_text(" = ");
      if (e->next == nullptr)
        fail("dump_initializer_part: designator without a value");
      // The value is the next entry in the list, so no comma may be written and the field just
      // chosen must not be advanced.
      continue;
    }
    if (e->kind == ck_init_repeat) {
      if (!is_array)
        fail("dump_initializer_part: init repeat outside an array");
      // A repetition is spelled out: count 3 of the constant 0 gives "0,0,0".
      for (a_targ_size_t i = 0; i < e->variant.init_repeat.count; ++i) {
        if (i != 0)
          write_text(",");
        dump_initializer_part(element, e->variant.init_repeat.constant, st);
      }
    } else {
      dump_initializer_part(element, e, st);
    }
    if (e->next != nullptr) {
      write_text(",");
      // Array elements share one type, so only the comma is needed there. Other aggregates move to
      // the next named field, unless a designator follows and picks the field itself.
      if (!is_array && e->next->kind != ck_designator) {
        if (t->kind == tk_union)
          fail("dump_initializer_part: > 1 constant for union");
        field = next_named_field(field->next);
        if (field == nullptr)
          fail("dump_initializer_part: ran out of fields");
        element = field->type;
      }
    }
  }
  close_level(st);
}

// Assignments of a run-time initialisation, element by element.
struct a_designator_frame {
  a_boolean is_array;
  a_targ_size_t index;
  a_field_ptr field;
};

// Renders the frames from outermost to innermost: an array frame with index 2 followed by a field
// frame for x gives "v[2].x".
void write_designator_path(a_variable_ptr v, const std::vector<a_designator_frame> &frames) {
  write_entity_name(v, iek_variable);
  for (const a_designator_frame &f : frames) {
    if (f.is_array) {
      write_text("[");
      write_unsigned_number(f.index);
      write_text("]");
    } else {
      write_text(".");
      write_entity_name(f.field, iek_field);
    }
  }
}

void write_element_value(a_constant_ptr c) {
  if (c->kind == ck_dynamic_init) {
    a_dynamic_init_ptr d = c->variant.dynamic_init;
    if (d == nullptr || d->kind != dik_expression)
      fail("dump_dynamic_init: bad kind");
    dump_expr(d->variant.expr, true);
  } else {
    write_constant(c, true);
  }
}

// Recurses down to the leaves and writes one statement for each. c must not be null. The frames
// vector holds the path to the current element and is the same on return as on entry.
void write_element_assignments(a_variable_ptr v, a_type_ptr declared, a_constant_ptr c,
                               std::vector<a_designator_frame> *frames) {
  a_type_ptr t = skip(declared);
  if (c->kind != ck_aggregate) {
    if (c->kind == ck_string && t->kind == tk_array) {
      // C cannot assign to an array, so the string is copied. The length is a byte count, the same
      // one that write_string_elements divides by the element size.
      write_text("memcpy(");
      write_designator_path(v, *frames);
      write_text(", (char *)");
      write_constant(c, false);
      write_text(",(");
      write_text(int_kind_name(targ_size_t_int_kind));
      write_text(")");
      write_unsigned_number(c->variant.string.length);
      write_text(");");
      return;
    }
    write_designator_path(v, *frames);
    write_text(" = ");
    write_element_value(c);
    write_text(";");
    return;
  }
  a_boolean is_array = t->kind == tk_array;
  a_field_ptr field = is_array ? nullptr : next_named_field(t->variant.class_struct_union.field_list);
  a_targ_size_t index = 0;
  // A designator repositions field or index and yields no statement. An array designator of 4
  // followed by a repetition of 3 assigns elements 4, 5 and 6.
  for (a_constant_ptr e = c->variant.aggregate.first; e != nullptr; e = e->next) {
    if (e->kind == ck_designator) {
      if (e->variant.designator.field != nullptr)
        field = e->variant.designator.field;
      else
        index = e->variant.designator.index;
      continue;
    }
    if (is_array) {
      a_targ_size_t count = e->kind == ck_init_repeat ? e->variant.init_repeat.count : 1;
      a_constant_ptr value = e->kind == ck_init_repeat ? e->variant.init_repeat.constant : e;
      // index advances with every repeated element, so the entry after a repetition continues
      // where it ended.
      for (a_targ_size_t i = 0; i < count; ++i, ++index) {
        frames->push_back({true, index, nullptr});
        write_element_assignments(v, t->variant.array.element_type, value, frames);
        frames->pop_back();
      }
    } else {
      if (field == nullptr)
        fail("dump_initializer_part: ran out of fields");
      frames->push_back({false, 0, field});
      write_element_assignments(v, field->type, e, frames);
      frames->pop_back();
      // Without a designator, members are taken in declaration order, passing over unnamed bit
      // fields as in the static initialisers.
      field = next_named_field(field->next);
    }
  }
}

void write_zero_fill(a_variable_ptr v) {
  position_output_at(&v->source_corresp.decl_position);
  write_text(target_family == tf_n22d ? "memset(" : "memset((char *)");
  write_text("&");
  write_entity_name(v, iek_variable);
  write_text(", 0,sizeof(");
  write_entity_name(v, iek_variable);
  write_text("));");
}

} // namespace

void write_constant(a_constant_ptr constant, a_boolean parenthesize) {
  form_constant(constant, parenthesize, &c_gen_ocb);
}

void write_string_elements(a_constant_ptr c) {
  unsigned size = element_size_of_string(c);
  write_text("{");
  for (a_targ_size_t i = 0; i < c->variant.string.length / size; ++i) {
    if (i != 0)
      write_text(",");
    write_unsigned_number(string_element_value(c, i, size));
  }
  write_text("}");
}

// The state starts unassigned, so " = " is written together with the first value; a null constant
// gives a zero initialiser.
void write_declaration_initializer(a_variable_ptr variable, a_constant_ptr constant) {
  a_brace_state st{false, 0, false};
  dump_initializer_part(variable->type, constant, &st);
}

void write_compound_literal(an_expr_node_ptr e, a_boolean object_wanted) {
  a_dynamic_init_ptr d = e->variant.dynamic_init.dynamic_init;
  if (d == nullptr || d->kind != dik_constant)
    fail("write_compound_literal: dynamic init not constant");
  // With this flag the node's value is the address of the literal: the cast then needs the
  // pointed-to type, and "&" is added unless the caller wants the object itself.
  a_boolean yields_address = (e->variant.dynamic_init.flags & 0x1) != 0;
  a_type_ptr type = yields_address ? type_pointed_to(e->type) : e->type;
  write_text("(");
  if (yields_address && !object_wanted)
    write_text("&");
  write_cast(type);
  // assigned starts as true, so braces are written at once and no " = " appears inside the
  // expression.
  a_brace_state st{true, 0, true};
  // C requires braces around a scalar compound literal too, as in (int){5}. The recursion writes
  // none for a scalar, so they are added here.
  a_boolean scalar = !is_aggregate_type(skip(type));
  if (scalar)
    write_text("{");
  dump_initializer_part(type, d->variant.constant, &st);
  if (scalar)
    write_text("}");
  write_text(")");
}

void write_init_statement(a_statement_ptr statement) {
  a_dynamic_init_ptr d = statement->variant.init.dynamic_init;
  if (d == nullptr)
    fail("write_init_statement: no dynamic initialization");
  a_variable_ptr v = d->variable;
  if (v == nullptr)
    fail("write_init_statement: no variable");
  // A variable that has a static initialiser gets no statement here, nor does an entry of kind
  // dik_none.
  if (variable_initializer(v) != nullptr || d->kind == dik_none)
    return;
  position_output_at(&statement->position);
  // A static local must be initialised on the first pass only. The flag lives in a block of its
  // own, so the same name can be used again for the next variable; "}}" below closes the if and
  // that block.
  a_boolean guard = v->storage_class == sc_static && v->source_corresp.name_linkage == nlk_none;
  if (guard)
    write_text("{static int __init_done=0; if (!__init_done) {__init_done=1;");
  switch (d->kind) {
  case dik_zero: write_zero_fill(v); break;
  case dik_constant:
  case dik_nonconstant_constant: {
    // The fill has to precede the assignments because it clears the whole object. It covers the
    // elements that the constant does not mention.
    if (d->kind == dik_nonconstant_constant || v->needs_zero_fill)
      write_zero_fill(v);
    std::vector<a_designator_frame> frames;
    if (d->variant.constant != nullptr)
      write_element_assignments(v, v->type, d->variant.constant, &frames);
    break;
  }
  case dik_expression:
    write_entity_name(v, iek_variable);
    write_text(" = ");
    dump_expr(d->variant.expr, true);
    write_text(";");
    break;
  default: fail("dump_dynamic_init: bad kind");
  }
  if (guard)
    write_text("}}");
}

// A null text is treated as empty. Text that already starts with "{" is taken to bring its own
// braces, so none are added on either side.
void write_asm_text_block(const char *text) {
  if (text == nullptr)
    text = "";
  write_text(" ");
  if (text[0] != '{')
    write_text("{");
  write_multiline_text(text);
  if (text[0] != '{')
    write_text("}");
}

void write_asm_entry(an_asm_entry_ptr entry) {
  if (entry->source_corresp.has_associated_pragma)
    dump_associated_pragmas(entry, iek_asm_entry);
  position_output_at(&entry->position);
  // This family takes the text as a braced block and writes no operands; the others use the
  // call-like form with a quoted string.
  if (target_family == tf_j9) {
    write_text(entry->naked ? "__naked_asm" : "__asm");
    write_asm_text_block(entry->text);
    return;
  }
  write_text("asm(");
  if (entry->text != nullptr) {
    write_raw_text("\"");
    // The text goes out one character at a time through the literal writer, since it stands
    // between quotes. The cast keeps bytes from 0x80 up from becoming negative where char is
    // signed.
    for (const char *p = entry->text; *p != '\0'; ++p)
      form_char_literal_char(static_cast<unsigned char>(*p), &c_gen_ocb);
    write_raw_text("\"");
  }
  for (an_expr_node_ptr operand : entry->operands) {
    if (operand != nullptr) {
      write_text(",");
      dump_expr(operand, false);
    }
  }
  write_text(");");
}
