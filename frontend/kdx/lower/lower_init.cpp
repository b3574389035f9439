// Designator lowering of aggregate initializers.  The parser leaves a brace initializer in
// source order: designators stand in front of the values they place, a value may be given
// twice, runs may be repeat constants and left-out elements are missing.  The lowered list
// is in member order, without designators (a union keeps one naming a member other than
// its first), the later of two values of an element wins, and the elements left out before
// the last one given are explicit zeros (in an array, a run of them one repeat constant).
#include "lower_init.h"

#include <unordered_map>
#include <vector>

#include "constants.h"
#include "error.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "misra.h"
#include "types.h"

namespace {

// An unnamed bit field takes no initializer position; an unnamed member that is not a bit field
// still does.
a_boolean is_named_member(a_field_ptr f) {
  return !(f->is_bit_field && f->source_corresp.name == nullptr && !f->is_anonymous_member);
}

a_field_ptr first_named_field(a_type_ptr plain) {
  for (a_field_ptr f = plain->variant.class_struct_union.field_list; f != nullptr; f = f->next)
    if (is_named_member(f))
      return f;
  return nullptr;
}

// The index in this vector is the member position that slots, bounds and designators work with, so
// positions must be counted over the same filtered list everywhere.
std::vector<a_field_ptr> named_fields(a_type_ptr plain) {
  std::vector<a_field_ptr> fields;
  for (a_field_ptr f = plain->variant.class_struct_union.field_list; f != nullptr; f = f->next)
    if (is_named_member(f))
      fields.push_back(f);
  return fields;
}

a_boolean is_struct_kind(a_type_ptr plain) {
  return plain->kind == tk_struct || plain->kind == tk_class;
}

// How many member positions a list element covers: a repeat counts for all its copies, anything
// else for one.
a_targ_size_t repeat_count(a_constant_ptr c) {
  return c->kind == ck_init_repeat ? c->variant.init_repeat.count : 1;
}

// The type of the member at a position of an aggregate type.
a_type_ptr member_type(a_type_ptr plain, const std::vector<a_field_ptr> &fields, size_t position) {
  // Array positions are not checked against the bound; a structure position past the last named
  // member gives null, which callers have to expect.
  if (plain->kind == tk_array)
    return plain->variant.array.element_type;
  return position < fields.size() ? fields[position]->type : nullptr;
}

// One member position of the aggregate being rebuilt: the value placed there (null when
// missing) and, for a value that is one copy of a repeat, that repeat.
struct a_slot {
  a_constant_ptr value = nullptr;
  // Compared by address when the list is rebuilt: neighbouring slots with the same repeat and
  // value form one run again.
  a_constant_ptr repeat = nullptr;
};

void mark_multiple(a_constant_ptr aggregate, const a_slot &old) {
  if (!misra2012_checking || old.value == nullptr)
    return;
  // Filled-in zeros and copies out of a repeat may be overridden without counting as a second
  // value.
  if (old.value->implicit_zero || old.repeat != nullptr)
    return;
  aggregate->misra_multiple_init = 1;
}

// Growing the vector leaves empty slots in between: placing at position 5 of an empty vector makes
// slots 0 to 4 null, and the rebuild later turns these into zeros.
void place(std::vector<a_slot> &slots, size_t position, a_slot slot) {
  if (position >= slots.size())
    slots.resize(position + 1);
  slots[position] = slot;
}

// A new repeat of count copies of value.
a_constant_ptr make_repeat(a_constant_ptr value, a_targ_size_t count, a_byte copy_mark) {
  a_constant_ptr r = alloc_constant(ck_init_repeat);
  r->type = value->type;
  r->variant.init_repeat.count = count;
  // The value is linked in, not copied, so it must not also stand in another list.
  r->variant.init_repeat.constant = value;
  r->variant.init_repeat.copy_mark = copy_mark;
  return r;
}

// Works on the rebuilt list, where gaps already show as implicit zeros. For an array of 4, {1, [2]
// = 5} has become 1, 0, 5 and is marked at the zero; {[2] = 5} alone has no positional value and
// is left unmarked.
void check_partial_array(a_constant_ptr aggregate, a_type_ptr plain, a_boolean positional) {
  if (!misra2012_checking || plain->kind != tk_array || !positional || aggregate->zero_brace_initializer ||
      aggregate->misra_partial_array_init)
    return;
  a_targ_size_t count = 0;
  for (a_constant_ptr e = aggregate->variant.aggregate.first; e != nullptr; e = e->next) {
    if (e->implicit_zero || e->kind == ck_init_repeat) {
      aggregate->misra_partial_array_init = 1;
      return;
    }
    ++count;
  }
  if (count < plain->variant.array.number_of_elements)
    aggregate->misra_partial_array_init = 1;
}

// Looks through repeats and nested aggregates, but not into a dynamic initialization, which has
// its own entry point.
a_boolean contains_designators(a_constant_ptr c) {
  if (c == nullptr)
    return false;
  if (c->kind == ck_init_repeat)
    return contains_designators(c->variant.init_repeat.constant);
  if (c->kind != ck_aggregate)
    return false;
  if (c->has_designators)
    return true;
  for (a_constant_ptr e = c->variant.aggregate.first; e != nullptr; e = e->next)
    if (e->kind == ck_designator || contains_designators(e))
      return true;
  return false;
}

} // namespace

// A copy of a string constant as an aggregate of its characters, no more than the array
// type holds.
a_constant_ptr string_as_characters(a_constant_ptr string, a_type_ptr array_type) {
  // The conversion rewrites its argument, so it works on a copy and the given string stays a
  // string.
  a_constant_ptr copy = copy_constant_full(string);
  string_constant_to_aggregate(copy);
  a_type_ptr plain = array_type != nullptr ? f_skip_typerefs(array_type) : nullptr;
  if (plain == nullptr || plain->kind != tk_array)
    return copy;
  copy->type = array_type;
  a_targ_size_t bound = plain->variant.array.number_of_elements;
  a_constant_ptr last = nullptr;
  a_targ_size_t count = 0;
  for (a_constant_ptr c = copy->variant.aggregate.first; c != nullptr; c = c->next) {
    c->type = plain->variant.array.element_type;
    // The list is cut behind the element that fills the array: "abcd" for an array of 2 keeps 'a'
    // and 'b'. A bound of 0 cuts nothing.
    if (bound != 0 && ++count == bound) {
      c->next = nullptr;
      last = c;
      break;
    }
    last = c;
  }
  copy->variant.aggregate.last = last;
  return copy;
}

namespace {

} // namespace

// Gives back the constant itself when it already lies in file scope memory. Otherwise the copy is
// made with the file scope region switched in, and the previous region is restored before
// returning.
a_constant_ptr constant_in_file_scope_memory(a_constant_ptr constant) {
  if (il_entry_in_file_scope(constant))
    return constant;
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  a_constant_ptr copy = copy_constant_full(constant);
  restore_region(saved);
  return copy;
}

// An aggregate gets a zero for its first member alone, nested as deep as the type goes: int[3][2]
// becomes { { 0 } }. A structure without named members gives an empty aggregate. Each level
// carries implicit_zero.
a_constant_ptr make_implicit_zero_constant(a_type_ptr type) {
  a_type_ptr plain = f_skip_typerefs(type);
  a_constant_ptr result;
  if (plain->kind == tk_array || plain->kind == tk_struct || plain->kind == tk_class ||
      plain->kind == tk_union) {
    result = alloc_constant(ck_aggregate);
    result->type = type;
    a_type_ptr first = nullptr;
    if (plain->kind == tk_array) {
      first = plain->variant.array.element_type;
    } else {
      a_field_ptr f = first_named_field(plain);
      first = f != nullptr ? f->type : nullptr;
    }
    if (first != nullptr) {
      a_constant_ptr element = make_implicit_zero_constant(first);
      result->variant.aggregate.first = result->variant.aggregate.last = element;
    }
  } else {
    result = alloc_constant(ck_integer);
    make_zero_constant_of_type(rvalue_type(type), result);
  }
  result->implicit_zero = 1;
  return result;
}

a_constant_ptr make_repeated_zero_constant(a_type_ptr type, a_targ_size_t count) {
  check_assertion_msg(count >= 1, "make_repeated_zero_constant: zero count");
  a_constant_ptr zero = make_implicit_zero_constant(type);
  // A single zero is returned bare, so a repeat made here has at least two copies.
  if (count == 1)
    return zero;
  a_constant_ptr r = make_repeat(zero, count, 0);
  r->implicit_zero = 1;
  return r;
}

// Rebuilds the aggregate in place, on top of the elements of an earlier value for the same object
// if there is one. The earlier elements are moved into the new list, not copied. The earlier list
// must already be lowered, since its elements are taken by position and only a union's designator
// is looked at.
void lower_aggregate_designators(a_constant_ptr aggregate, a_constant_ptr earlier) {
  check_assertion_msg(aggregate->kind == ck_aggregate, "lower_aggregate_designators: not an aggregate");
  check_assertion_msg(earlier == nullptr || earlier->kind == ck_aggregate,
                      "lower_aggregate_designators: earlier value not an aggregate");
  a_type_ptr plain = f_skip_typerefs(aggregate->type);
  a_boolean is_union = plain->kind == tk_union;
  a_boolean is_array = plain->kind == tk_array;
  std::vector<a_field_ptr> fields;
  if (!is_array)
    fields = named_fields(plain);
  a_targ_size_t bound = is_array ? plain->variant.array.number_of_elements : fields.size();
  // An array with 0 elements counts as having no bound yet and takes any position; a structure
  // without named members is bounded at 0 and takes nothing.
  a_boolean bounded = !is_array || bound != 0;

  // The earlier value's elements are the starting contents.
  std::vector<a_slot> slots;
  // A union uses slot 0 for whichever member is set; this variable remembers which member that
  // value belongs to.
  a_field_ptr union_field = is_union && !fields.empty() ? fields[0] : nullptr;
  if (earlier != nullptr) {
    size_t p = 0;
    for (a_constant_ptr e = earlier->variant.aggregate.first; e != nullptr; e = e->next) {
      if (e->kind == ck_designator) {
        if (is_union)
          union_field = e->variant.designator.field;
        continue;
      }
      // A repeat is spread over one slot per copy, all sharing its value, so that a later element
      // can replace a single copy.
      for (a_targ_size_t i = 0; i < repeat_count(e); ++i)
        place(slots, p++, a_slot{e->kind == ck_init_repeat ? e->variant.init_repeat.constant : e,
                                 e->kind == ck_init_repeat ? e : nullptr});
    }
  }

  // Place the new elements; designated members are found through their positions.
  std::unordered_map<a_field_ptr, size_t> field_positions;
  // Set once some value stands without a designator directly in front of it.
  a_boolean positional = false;
  size_t position = 0;
  a_constant_ptr previous = nullptr;
  for (a_constant_ptr e = aggregate->variant.aggregate.first; e != nullptr; previous = e, e = e->next) {
    if (e->kind == ck_designator) {
      if (is_array) {
        // Values that follow continue from here: {[3] = 7, 8} puts 8 at position 4.
        position = static_cast<size_t>(e->variant.designator.index);
      } else {
        if (field_positions.empty())
          for (size_t i = 0; i < fields.size(); ++i)
            field_positions.emplace(fields[i], i);
        auto found = field_positions.find(e->variant.designator.field);
        check_assertion_msg(found != field_positions.end(),
                            "lower_aggregate_designators: designated field not found");
        size_t i = found->second;
        position = is_union ? 0 : i;
        if (is_union) {
          if (!slots.empty() && slots[0].value != nullptr) {
            // Marked before the slot is emptied, because the check made when the new value is
            // placed would find nothing there.
            mark_multiple(aggregate, slots[0]);
            // A value for another member is discarded; one for the same member is merged.
            if (union_field != e->variant.designator.field)
              slots[0] = a_slot{};
          }
          union_field = e->variant.designator.field;
        }
      }
      // Two designators in a row are not accepted: a path such as .p.y has to arrive as a
      // designator and a nested aggregate without braces.
      check_assertion_msg(e->next != nullptr && e->next->kind != ck_designator,
                          "lower_aggregate_designators: designator without a value");
      continue;
    }
    // The position stays where it is, so further values are dropped too until a designator moves
    // it back inside.
    if (bounded && position >= bound)
      continue;   // an excess element the parser reported
    if (previous == nullptr || previous->kind != ck_designator)
      positional = true;
    a_targ_size_t count = repeat_count(e);
    // A repeat is clipped at the bound: 5 copies from position 2 of an array of 4 fill positions 2
    // and 3. The position ends behind the last copy, where the next value goes.
    for (a_targ_size_t i = 0; i < count && (!bounded || position < bound); ++i, ++position) {
      a_slot old = position < slots.size() ? slots[position] : a_slot{};
      a_constant_ptr value = e->kind == ck_init_repeat ? e->variant.init_repeat.constant : e;
      if (value->kind == ck_aggregate) {
        // Handed down so that arrays nested in such an initializer are exempt from the
        // partial-array check as well.
        value->zero_brace_initializer |= aggregate->zero_brace_initializer;
        // Single characters may override part of a string given earlier: the string
        // becomes its characters first.
        if (old.value != nullptr && old.value->kind == ck_string && !value->brace_enclosed &&
            e->kind != ck_init_repeat)
          old.value = string_as_characters(old.value, member_type(plain, fields, position));
        // A value without braces changes just the parts it names, while one in braces replaces the
        // whole member. In {.p = {1, 2}, .p.y = 5} the second value is merged over the first, and
        // p becomes {1, 5}.
        a_boolean merge = old.value != nullptr && old.value->kind == ck_aggregate && !value->brace_enclosed &&
                          e->kind != ck_init_repeat;
        if (merge) {
          lower_aggregate_designators(value, old.value);
        } else {
          if (contains_designators(value))
            lower_aggregate_designators(value, nullptr);
          mark_multiple(aggregate, old);
        }
        if (misra2012_checking) {
          // Findings are passed up level by level, because lower_initializer_designators looks at
          // the outermost constant alone.
          aggregate->misra_partial_array_init |= value->misra_partial_array_init;
          aggregate->misra_multiple_init |= value->misra_multiple_init;
        }
      } else {
        if (value->kind == ck_dynamic_init)
          lower_dynamic_init_designators(value->variant.dynamic_init);
        mark_multiple(aggregate, old);
      }
      place(slots, position, a_slot{value, e->kind == ck_init_repeat ? e : nullptr});
    }
  }

  // Rebuild the list in member order.
  aggregate->variant.aggregate.first = aggregate->variant.aggregate.last = nullptr;
  // The elements still carry the links of the lists they came from; without clearing next,
  // replaced elements would come back behind the appended one.
  auto append = [&](a_constant_ptr c) {
    c->next = nullptr;
    if (aggregate->variant.aggregate.last == nullptr)
      aggregate->variant.aggregate.first = c;
    else
      aggregate->variant.aggregate.last->next = c;
    aggregate->variant.aggregate.last = c;
  };
  if (is_union) {
    if (!slots.empty() && slots[0].value != nullptr) {
      // The old designators went with the old list, so a new one is made; without it the value
      // would be taken for the first member's.
      if (union_field != nullptr && !fields.empty() && union_field != fields[0]) {
        a_constant_ptr d = alloc_constant(ck_designator);
        d->variant.designator.field = union_field;
        d->type = union_field->type;
        append(d);
      }
      append(slots[0].value);
    }
    return;
  }
  // Elements behind the last value are not filled in: {[1] = 5} for an array of 4 becomes 0, 5 and
  // stops there.
  size_t used = slots.size();
  while (used > 0 && slots[used - 1].value == nullptr)
    --used;
  // Repeats whose value already stands in the new list; a later run of the same repeat needs a
  // copy.
  std::vector<a_constant_ptr> reused_repeats;
  for (size_t p = 0; p < used;) {
    if (slots[p].value == nullptr) {
      size_t gap = p;
      while (gap < used && slots[gap].value == nullptr)
        ++gap;
      if (is_array) {
        // For {1, [4] = 9} the gap covers positions 1 to 3 and becomes one repeat of 3 zeros.
        append(make_repeated_zero_constant(member_type(plain, fields, p), gap - p));
      } else {
        // Structure members differ in type: one zero for each.
        for (size_t m = p; m < gap; ++m)
          append(make_implicit_zero_constant(member_type(plain, fields, m)));
      }
      p = gap;
      continue;
    }
    if (slots[p].repeat == nullptr) {
      append(slots[p].value);
      ++p;
      continue;
    }
    // A run of copies of one repeat: one element, or a repeat of the run's length.
    a_constant_ptr repeat = slots[p].repeat;
    size_t end = p;
    // An override splits a repeat. Six copies of 7 with position 2 set to 9 give a run of 2, the
    // 9, and a run of 3: the first run reuses the repeat with its count lowered to 2, the second
    // gets a new repeat of 3 around a copy of the 7.
    while (end < used && slots[end].repeat == repeat && slots[end].value == slots[p].value)
      ++end;
    a_targ_size_t run = end - p;
    a_boolean first_use = true;
    for (a_constant_ptr r : reused_repeats)
      if (r == repeat)
        first_use = false;
    // A constant has one next link and can stand in one place only, so each run after the first
    // takes a copy.
    a_constant_ptr value = first_use ? slots[p].value : copy_constant_full(slots[p].value);
    if (run == 1) {
      append(value);
    } else if (first_use) {
      repeat->variant.init_repeat.count = run;
      append(repeat);
    } else {
      append(make_repeat(value, run, repeat->variant.init_repeat.copy_mark));
    }
    if (first_use)
      reused_repeats.push_back(repeat);
    p = end;
  }
  check_partial_array(aggregate, plain, positional);
}

// True when some member or element, at any depth, is given no value. Takes a string or an
// aggregate, the latter in member order, because designators are skipped and positions simply
// counted.
a_boolean initializer_leaves_part_uninitialized(a_constant_ptr constant, a_type_ptr type) {
  a_type_ptr plain = f_skip_typerefs(type);
  if (constant->kind == ck_string) {
    check_assertion_msg(plain->kind == tk_array, "initializer_leaves_part_uninitialized: string for a non-array");
    a_targ_size_t char_size = f_skip_typerefs(plain->variant.array.element_type)->size;
    if (char_size == 0)
      char_size = 1;
    // The length is divided by the character size: 8 bytes of 2-byte characters are 4 elements,
    // which leaves part of an array of 6 open.
    return constant->variant.string.length / char_size < plain->variant.array.number_of_elements;
  }
  check_assertion_msg(constant->kind == ck_aggregate, "initializer_leaves_part_uninitialized: bad constant kind");
  // Any value is enough for a union, and it is not examined further.
  if (plain->kind == tk_union)
    return constant->variant.aggregate.first == nullptr;
  std::vector<a_field_ptr> fields;
  if (plain->kind != tk_array)
    fields = named_fields(plain);
  a_targ_size_t members = plain->kind == tk_array ? plain->variant.array.number_of_elements : fields.size();
  a_targ_size_t position = 0;
  for (a_constant_ptr e = constant->variant.aggregate.first; e != nullptr; e = e->next) {
    if (e->kind == ck_designator)
      continue;
    a_constant_ptr value = e->kind == ck_init_repeat ? e->variant.init_repeat.constant : e;
    a_type_ptr mtype = member_type(plain, fields, static_cast<size_t>(position));
    if (mtype != nullptr && value->kind != ck_dynamic_init) {
      a_type_ptr mplain = f_skip_typerefs(mtype);
      // Filled-in zeros are examined like other values. The implicit zero of an int[3] member
      // holds one element, so 1 < 3 and the answer is true.
      if ((mplain->kind == tk_array || is_struct_kind(mplain) || mplain->kind == tk_union) &&
          (value->kind == ck_aggregate || value->kind == ck_string) &&
          initializer_leaves_part_uninitialized(value, mtype))
        return true;
    }
    // All copies of a repeat share one value, so checking it once covers them.
    position += repeat_count(e);
  }
  return position < members;
}

// The entry for a whole initializer. It does nothing with the option off, for a constant that is
// not an aggregate, or when no designator is found inside; the variable may be null.
void lower_initializer_designators(a_constant_ptr constant, a_variable_ptr variable) {
  if (!designators || constant == nullptr || constant->kind != ck_aggregate || !contains_designators(constant))
    return;
  a_region_number saved = 0;
  // New zeros, repeats and designators are linked into the constant's list, so for a file scope
  // constant they must be allocated in the file scope region too.
  a_boolean file_scope = il_entry_in_file_scope(constant);
  if (file_scope)
    switch_to_file_scope_region(&saved);
  lower_aggregate_designators(constant, nullptr);
  // Has to follow the lowering, which puts the list in member order. The flag can be cleared here
  // but not set.
  if (variable != nullptr && variable->needs_zero_fill)
    variable->needs_zero_fill = initializer_leaves_part_uninitialized(constant, variable->type);
  if (file_scope)
    restore_region(saved);
  if (misra2012_checking) {
    // The lowering runs after the parse: the findings go to the variable's declaration.
    a_boolean placed = variable != nullptr && variable->source_corresp.decl_position.seq != 0;
    auto report = [&](int rule) {
      if (placed)
        report_misra2012_rule_at_pos(9, rule, &variable->source_corresp.decl_position);
      else
        report_misra2012_rule(9, rule);
    };
    // The marks were gathered from all nested levels, so each rule is reported at most once per
    // initializer.
    if (constant->misra_partial_array_init)
      report(3);
    if (constant->misra_multiple_init)
      report(4);
  }
}

// Reached from outside and for dynamic elements met inside an aggregate. Kinds that carry no
// constant are left alone; for the others the initialization's own variable has its zero-fill flag
// updated.
void lower_dynamic_init_designators(a_dynamic_init_ptr init) {
  if (!designators || init == nullptr)
    return;
  if (init->kind == dik_constant || init->kind == dik_nonconstant_constant)
    lower_initializer_designators(init->variant.constant, init->variable);
}
