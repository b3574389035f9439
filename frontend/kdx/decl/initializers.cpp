// Initializers: scalars, strings into character arrays, brace lists of arrays, structs and
// unions with brace elision and C99 designators, unknown array bounds completed from the
// initializer.
#include "initializers.h"
#include "auto_type.h"

#include <unordered_map>
#include <vector>

#include "class_decl.h"
#include "constants.h"
#include "decl_parse.h"
#include "decls.h"
#include "error.h"
#include "expr_call.h"
#include "expr_parse.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "lookup.h"
#include "lower_cpp.h"
#include "misra.h"
#include "misra_essential.h"
#include "object_lifetimes.h"
#include "operand_conv.h"
#include "overload.h"
#include "pragma_target.h"
#include "scope_stk.h"
#include "target.h"
#include "token_cache.h"
#include "types.h"

namespace {

const int max_initializer_nesting = 256;

// The type without typedefs and qualifiers: a const aggregate is filled like any other.
a_type_ptr plain_type(a_type_ptr type) {
  while (type->kind == tk_typeref)
    type = type->variant.typeref.type;
  return type;
}

struct an_init_scan {
  a_boolean static_storage;
  int depth = 0;
  int aggregate_depth = 0;                // brace lists of aggregates being filled
  an_expr_node_ptr whole_expr = nullptr;  // a whole initializer that is not constant
  a_boolean element_not_constant = false; // an element of an aggregate that is not constant
  a_boolean comma_consumed = false;       // an unbraced level stopped at a designation past ","
  // A struct element's value scanned before it was known whether the value initializes
  // the whole element or, by brace elision, its first scalar.
  an_operand_holder *value_ahead = nullptr;
  // What the MISRA rules of the whole initializer look at.
  a_boolean unbraced = false;               // an aggregate object without braces
  a_boolean misra_unbraced_element = false; // an element aggregate without its own braces
  a_boolean partial = false;                // an aggregate got fewer values than it has
  a_boolean misra_partial_array = false;    // an array's brace list left elements out
  a_boolean zero_list = false;              // the list is "{0}"
  a_boolean designated = false;             // a designator appeared
  // The members still to designate after a name found inside anonymous members.
  std::vector<a_field_ptr> designator_path;
  a_source_position element_position = {0, 0};
  // The members of large structs designated in this initializer, by name.
  std::unordered_map<a_type_ptr, std::unordered_map<const char *, a_field_ptr>> field_indexes;
};

a_constant_ptr parse_initializer_for(an_init_scan *scan, a_type_ptr *type, a_boolean top_level);

// The aggregate constant of one level: its type and its element constants in order.
struct an_aggregate_builder {
  a_constant_ptr aggregate = nullptr;
  void append(a_constant_ptr element) {
    if (element == nullptr)
      return;
    element->next = nullptr;
    if (aggregate->variant.aggregate.last == nullptr)
      aggregate->variant.aggregate.first = element;
    else
      aggregate->variant.aggregate.last->next = element;
    aggregate->variant.aggregate.last = element;
  }
};

a_constant_ptr new_aggregate(a_type_ptr type, a_boolean braced) {
  a_constant_ptr aggregate = alloc_constant(ck_aggregate);
  aggregate->type = type;
  aggregate->variant.aggregate.first = aggregate->variant.aggregate.last = nullptr;
  aggregate->brace_enclosed = braced;
  return aggregate;
}

a_constant_ptr designator_constant(a_field_ptr field, a_targ_size_t index) {
  a_constant_ptr designator = alloc_constant(ck_designator);
  designator->variant.designator.field = field;
  designator->variant.designator.index = index;
  return designator;
}

// An array of unknown bound takes the number of its elements.
void complete_unknown_bound(a_type_ptr *type, a_type_ptr plain, a_targ_size_t count,
                            a_constant_ptr result) {
  if (!is_array_of_unknown_bound(plain) || count == 0)
    return;
  a_type_ptr completed = alloc_type(tk_array);
  completed->variant.array.element_type = plain->variant.array.element_type;
  completed->variant.array.number_of_elements = count;
  set_type_size(completed);
  *type = completed;
  if (result != nullptr)
    result->type = completed;
}

// In C++ a class with user-declared constructors, private or protected members, bases or
// virtual functions is no aggregate: a value initializes it through its constructors.
a_boolean is_aggregate(a_type_ptr plain) {
  if (plain->kind == tk_array)
    return true;
  if (plain->kind != tk_struct && plain->kind != tk_union && plain->kind != tk_class)
    return false;
  a_class_type_supplement_ptr extra = plain->variant.class_struct_union.extra_info;
  return language_mode != lm_cplusplus || extra == nullptr ||
         (extra->property_flags[1] & CIP2_AGGREGATE) != 0;
}

// An array of a character type: plain, signed or unsigned char, or the integer kind of
// wchar_t, char16_t or char32_t (in C these are typedefs of ordinary integer types).
a_boolean is_char_array(a_type_ptr plain) {
  if (plain->kind != tk_array)
    return false;
  a_type_ptr element = plain_type(plain->variant.array.element_type);
  return element->kind == tk_integer && !element->variant.integer.is_enum &&
         element->variant.integer.bool_kind == 0 && is_character_array_type(plain);
}

// Whether a string literal of the character kind (0 plain, 1 wide, 2 char16_t, 3 char32_t)
// initializes an array of the element type.
a_boolean string_kind_matches(int char_kind, a_type_ptr plain) {
  a_type_ptr element = plain_type(plain->variant.array.element_type);
  an_integer_kind kind = element->variant.integer.int_kind;
  switch (char_kind) {
  case 0:
    return is_plain_character_type(element);
  case 1:
    return is_wchar_t_array_type(plain);
  case 2:
    return kind == targ_char16_t_int_kind;
  default:
    return kind == targ_char32_t_int_kind;
  }
}

// A string literal into a character array; the array of unknown bound takes its length.
// A literal of another character kind is error 144.
a_constant_ptr string_into_array(an_init_scan *scan, a_type_ptr *type, a_type_ptr plain) {
  a_constant string;
  copy_constant(&curr_token_constant, &string);
  a_source_position position = curr_token_pos;
  get_token();
  if (string.kind != ck_string)
    return nullptr;
  if (!string_kind_matches(string.string_char_kind, plain)) {
    error_at_pos_with_types(144, &position, string.type, *type);
    return nullptr;
  }
  a_type_ptr element = plain_type(plain->variant.array.element_type);
  a_targ_size_t element_size = element->size != 0 ? element->size : 1;
  a_targ_size_t length = string.variant.string.length / element_size; // terminator included
  if (is_array_of_unknown_bound(plain)) {
    a_constant_ptr result = duplicate_constant(&string);
    complete_unknown_bound(type, plain, length, result);
    return result;
  }
  a_targ_size_t bound = plain->variant.array.number_of_elements;
  // In C the terminating null may be dropped when it alone does not fit.
  if (length - 1 > bound || (length - 1 == bound && language_mode == lm_cplusplus)) {
    error_at_pos_with_types(144, &position, string.type, *type);
    return nullptr;
  }
  a_constant_ptr result = duplicate_constant(&string);
  if (length > bound)
    result->variant.string.length = bound * element_size;
  else if (length < bound)
    scan->partial = true;
  result->type = *type;
  return result;
}

// The next member that takes a value: unnamed bit fields are passed over, and a flexible
// array member at the end takes none.
a_field_ptr next_initialized_field(a_field_ptr field) {
  while (field != nullptr && field->is_bit_field && field->source_corresp.name == nullptr &&
         !field->is_anonymous_member)
    field = field->next;
  if (field != nullptr && field->next == nullptr && is_array_of_unknown_bound(plain_type(field->type)))
    return nullptr;
  return field;
}

// Whether a struct's last member is a flexible array member, the one that positional values
// reach after the others.
a_boolean ends_in_flexible_array(a_type_ptr plain) {
  if (plain->kind == tk_union)
    return false;
  a_field_ptr last = plain->variant.class_struct_union.field_list;
  while (last != nullptr && last->next != nullptr)
    last = last->next;
  return last != nullptr && is_array_of_unknown_bound(plain_type(last->type));
}

// The first member of the name. The first members are searched in order; past them an index
// of the struct's names is kept for the rest of the initializer, so that many designators
// into a large struct are found in linear time.
a_field_ptr find_field(an_init_scan *scan, a_type_ptr plain, a_symbol_header *header) {
  if (header == nullptr || header->name == nullptr)
    return nullptr;
  const int searched_in_order = 16;
  a_field_ptr f = plain->variant.class_struct_union.field_list;
  for (int seen = 0; f != nullptr && seen < searched_in_order; f = f->next, ++seen)
    if (f->source_corresp.name == header->name)
      return f;
  if (f == nullptr)
    return nullptr;
  auto &index = scan->field_indexes[plain];
  if (index.empty())
    for (a_field_ptr g = plain->variant.class_struct_union.field_list; g != nullptr; g = g->next)
      if (g->source_corresp.name != nullptr)
        index.emplace(g->source_corresp.name, g);
  auto found = index.find(header->name);
  return found != index.end() ? found->second : nullptr;
}

// A member of an anonymous struct or union member: the anonymous members that lead to it
// and the member itself, outermost first, appended to the path.
a_boolean find_anonymous_member_path(a_type_ptr plain, a_symbol_header *header,
                                     std::vector<a_field_ptr> *path) {
  for (a_field_ptr f = plain->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
    if (f->source_corresp.name != nullptr && f->source_corresp.name == header->name) {
      path->push_back(f);
      return true;
    }
    a_type_ptr member = plain_type(f->type);
    if (f->is_anonymous_member &&
        (member->kind == tk_struct || member->kind == tk_union || member->kind == tk_class)) {
      path->push_back(f);
      if (find_anonymous_member_path(member, header, path))
        return true;
      path->pop_back();
    }
  }
  return false;
}

// The value of a bit-field member: an address constant cannot be placed (3065); with the
// conversion into bitcode an integer is cut to the field's width (sign-extended for a
// signed field).
a_constant_ptr check_bit_field_value(a_constant_ptr value, a_field_ptr field,
                                     const a_source_position *position) {
  if (value->kind == ck_address) {
    error_at_pos(3065, position);
    return nullptr;
  }
  if (cif && value->kind == ck_integer && field->bit_size > 0 && field->bit_size < 64) {
    unsigned long long bits = integer_constant_bits(value);
    unsigned long long mask = (1ULL << field->bit_size) - 1;
    bits &= mask;
    if (field->is_signed_bit_field && (bits >> (field->bit_size - 1)) != 0)
      bits |= ~mask;
    set_integer_constant_bits(value, bits);
  }
  return value;
}

// The address rules of position-independent code, data and read-only data: an address
// constant in the initializer of an object of static storage may not name what those
// options place relative to a base register.
void check_position_independent_address(a_constant_ptr value, const a_source_position *position) {
  if (value == nullptr || value->kind != ck_address || (!pic && !pid && !pirod))
    return;
  const auto &address = value->variant.address;
  a_boolean string_literal = address.kind == abk_constant && address.entity.constant != nullptr &&
                             address.entity.constant->kind == ck_string;
  if (target_family == tf_qk500) {
    if (pic && address.kind == abk_routine && address.entity.routine != nullptr &&
        address.entity.routine->section_attribute_index == qsa_pctext)
      error_at_pos(3026, position);
    long attribute = -1;
    if (address.kind == abk_variable && address.entity.variable != nullptr)
      attribute = address.entity.variable->section_attribute_index;
    if (pid && attribute >= qsa_ep_auto && attribute <= qsa_gp_disp32)
      error_at_pos(3027, position);
    if (pirod) {
      a_boolean pc_relative = attribute >= qsa_pcconst16 && attribute <= qsa_pcconst32;
      if (string_literal) {
        long a = address.entity.constant->variant.string.section_attribute_index;
        pc_relative = a == qsa_none || (a >= qsa_pcconst16 && a <= qsa_pcconst32);
      }
      if (pc_relative)
        error_at_pos(3122, position);
    }
    return;
  }
  if (pic && address.kind == abk_routine)
    error_at_pos(3026, position);
  if (pid && (string_literal || (address.kind == abk_variable && address.entity.variable != nullptr &&
                                 (get_type_qualifiers(address.entity.variable->type, true) & TQ_CONST))))
    error_at_pos(3027, position);
}

// One array index of a designator; false after an error (reported).
a_boolean scan_designator_index(a_type_ptr plain, a_targ_size_t *index) {
  a_source_position position = curr_token_pos;
  a_constant value;
  scan_constant_expression(&value);
  if (value.kind != ck_integer)
    return false;
  long long n = static_cast<long long>(integer_constant_bits(&value));
  if (n < 0 || (!is_array_of_unknown_bound(plain) &&
                static_cast<a_targ_size_t>(n) >= plain->variant.array.number_of_elements)) {
    error_at_pos(175, &position);
    return false;
  }
  *index = static_cast<a_targ_size_t>(n);
  return true;
}

// One designator in front of an element: "[n]" or ".name" (C99), and with the extended
// designators "[a ... b]" (range_count is then b - a + 1) and "name:". False after an
// error.
a_boolean scan_designator(an_init_scan *scan, a_type_ptr plain, a_targ_size_t *index,
                          a_field_ptr *field, a_targ_size_t *range_count) {
  *range_count = 0;
  if (curr_token == tok_lbracket && plain->kind == tk_array) {
    get_token();
    ++stop_token_stack->stop_token_array[tok_rbracket];
    a_boolean ok = scan_designator_index(plain, index);
    if (curr_token == tok_ellipsis && extended_designators) {
      get_token();
      a_targ_size_t last = 0;
      a_source_position position = curr_token_pos;
      if (scan_designator_index(plain, &last) && ok) {
        if (last < *index) {
          error_at_pos(956, &position);
          ok = false;
        } else {
          *range_count = last - *index + 1;
        }
      } else {
        ok = false;
      }
    }
    --stop_token_stack->stop_token_array[tok_rbracket];
    expect_token(tok_rbracket, 17);
    return ok;
  }
  a_boolean extended_field = curr_token == tok_identifier && extended_designators;
  if ((curr_token == tok_dot || extended_field) && plain->kind != tk_array) {
    if (!extended_field)
      get_token();
    if (curr_token != tok_identifier) {
      error_at_curr_pos(40);
      return false;
    }
    a_field_ptr found = find_field(scan, plain, curr_token_locator.header);
    std::vector<a_field_ptr> path;
    if (found == nullptr && curr_token_locator.header != nullptr &&
        find_anonymous_member_path(plain, curr_token_locator.header, &path)) {
      // The designation goes on through the anonymous members.
      found = path.front();
      scan->designator_path.assign(path.begin() + 1, path.end());
    }
    if (found == nullptr) {
      if (plain->source_corresp.symbol != nullptr)
        error_at_pos_with_str_and_sym(136, &curr_token_pos, curr_token_locator.header->name,
                                      plain->source_corresp.symbol);
      else
        error_at_curr_pos(1045);
      get_token();
      if (extended_field && curr_token == tok_colon)
        get_token();
      return false;
    }
    *field = found;
    get_token();
    if (extended_field)
      get_token(); // the ":"
    return true;
  }
  error_at_curr_pos(1045);
  return false;
}

// Whether the element starts with a designator.
a_boolean starts_designation() {
  return curr_token == tok_lbracket || curr_token == tok_dot ||
         (curr_token == tok_identifier && extended_designators &&
          peek_next_token(nullptr) == tok_colon);
}

// A designation that continues below this level ("[1].t", ".s.x"): the element is filled
// as an unbraced level that starts at the next designator. False when it cannot be.
a_boolean element_takes_designation(a_type_ptr element_type) {
  a_type_ptr plain = plain_type(element_type);
  if (is_error_type(plain))
    return false;
  if (!is_aggregate(plain)) {
    error_at_curr_pos(1045);
    return false;
  }
  return true;
}

// The elements of an aggregate, inside its own braces (braced) or taken from the enclosing
// list (brace elision). An unbraced level that follows a designator of the enclosing level
// (designation) starts with the rest of that designation. An unbraced level stops at a
// designation after its ",": the enclosing braced level takes it, and scan->comma_consumed
// tells the levels in between. Returns the number of array elements for an unknown bound.
a_targ_size_t fill_aggregate(an_init_scan *scan, a_type_ptr *type, a_boolean braced,
                             a_constant_ptr aggregate, a_boolean designation = false,
                             a_boolean single = false) {
  an_aggregate_builder builder;
  builder.aggregate = aggregate;
  struct a_depth_guard {
    int *depth;
    ~a_depth_guard() { --*depth; }
  } guard{&scan->aggregate_depth};
  ++scan->aggregate_depth;
  a_type_ptr plain = plain_type(*type);
  a_boolean array = plain->kind == tk_array;
  a_boolean unknown = array && is_array_of_unknown_bound(plain);
  a_targ_size_t bound = array ? plain->variant.array.number_of_elements : 0;
  a_targ_size_t index = 0, highest = 0;
  a_field_ptr field = array ? nullptr
                            : next_initialized_field(plain->variant.class_struct_union.field_list);
  a_source_position list_position = curr_token_pos;
  a_boolean first = true;
  for (;;) {
    if (braced && curr_token == tok_rbrace)
      break;
    a_boolean designated = false, chained = false;
    a_targ_size_t range_count = 0;
    a_boolean from_path = first && designation && !scan->designator_path.empty();
    if (from_path || starts_designation()) {
      if (!braced && !(first && designation)) {
        scan->comma_consumed = !first;
        break;
      }
      if (!from_path && !designators && !c99)
        error_at_curr_pos(1045);
      a_boolean name_colon = curr_token == tok_identifier;
      a_boolean bracket = curr_token == tok_lbracket;
      if (from_path) {
        field = scan->designator_path.front();
        scan->designator_path.erase(scan->designator_path.begin());
        name_colon = false;
      } else if (!scan_designator(scan, plain, &index, &field, &range_count)) {
        scan->designator_path.clear();
        skip_to_curr_stop_token_past_commas();
        break;
      }
      designated = true;
      aggregate->has_designators = 1;
      scan->designated = true;
      builder.append(designator_constant(array ? nullptr : field, array ? index : 0));
      if (!scan->designator_path.empty())
        chained = true;
      else if (name_colon)
        ; // "name:" is followed by the value
      else if (curr_token == tok_dot || curr_token == tok_lbracket)
        chained = range_count == 0;
      else if (curr_token == tok_assign)
        get_token();
      else if (curr_token == tok_colon && bracket && extended_designators) {
        error_at_curr_pos(955);
        get_token();
      } else if (!extended_designators)
        error_at_curr_pos(702); // the value is still scanned
      if (range_count != 0 && (curr_token == tok_dot || curr_token == tok_lbracket)) {
        // A range of subobjects is not designated further.
        error_at_curr_pos(702);
        skip_to_curr_stop_token_past_commas();
        break;
      }
    }
    a_boolean full = array ? (!unknown && index >= bound) : field == nullptr ||
                                                                 (!first && plain->kind == tk_union &&
                                                                  !designated);
    if (full) {
      if (!braced)
        break;
      error_at_curr_pos(!array && ends_in_flexible_array(plain) ? 1049 : 146);
      skip_to_curr_stop_token_past_commas();
      break;
    }
    a_type_ptr element_type = array ? plain->variant.array.element_type : field->type;
    if (!array && is_array_of_unknown_bound(plain_type(element_type))) {
      error_at_curr_pos(1049);
      skip_to_curr_stop_token_past_commas();
      break;
    }
    if (chained) {
      if (!element_takes_designation(element_type)) {
        skip_to_curr_stop_token_past_commas();
        break;
      }
      a_constant_ptr element = new_aggregate(element_type, false);
      fill_aggregate(scan, &element_type, false, element, true);
      builder.append(element);
    } else if (range_count != 0) {
      // "[a ... b] = value": one value repeated over the range.
      a_boolean was_dynamic = scan->element_not_constant;
      scan->element_not_constant = false;
      a_source_position value_position = curr_token_pos;
      a_constant_ptr value = parse_initializer_for(scan, &element_type, false);
      if (scan->element_not_constant) {
        error_at_pos(971, &value_position);
        value = nullptr;
      }
      scan->element_not_constant |= was_dynamic;
      if (value != nullptr) {
        a_constant_ptr repeat = alloc_constant(ck_init_repeat);
        repeat->type = value->type;
        repeat->variant.init_repeat.count = range_count;
        repeat->variant.init_repeat.constant = value;
        builder.append(repeat);
      }
      index += range_count - 1;
    } else {
      a_source_position value_position = curr_token_pos;
      a_constant_ptr value = parse_initializer_for(scan, &element_type, false);
      if (!array && field->is_bit_field && value != nullptr)
        value = check_bit_field_value(value, field, &value_position);
      builder.append(value);
    }
    first = false;
    if (array) {
      ++index;
      if (index > highest)
        highest = index;
    } else {
      field = next_initialized_field(field->next);
    }
    if (single)
      break; // a whole initializer without braces: its "," ends the declarator
    if (scan->comma_consumed) {
      // A level below stopped at a designation: it starts at the innermost braced level.
      if (!braced)
        break;
      scan->comma_consumed = false;
      continue;
    }
    if (curr_token != tok_comma)
      break;
    if (braced) {
      // The list's own comma: a closing brace after it ends the list at the loop's head,
      // with no token read ahead for each element.
      get_token();
      continue;
    }
    a_token_kind next = peek_next_token(nullptr);
    if (next == tok_rbrace)
      break;
    a_boolean now_full = array ? (!unknown && index >= bound)
                               : field == nullptr || plain->kind == tk_union;
    if (now_full)
      break;
    get_token();
  }
  a_boolean left_out = array ? !unknown && highest < bound
                             : plain->kind != tk_union && field != nullptr && !is_error_type(plain);
  if (left_out) {
    scan->partial = true;
    if (array)
      scan->misra_partial_array = true;
    // C++: what the list leaves out is built by its default constructor.
    if (language_mode == lm_cplusplus && !scan->designated) {
      if (array)
        default_construction_possible(plain->variant.array.element_type, &list_position);
      else
        for (a_field_ptr f = field; f != nullptr; f = next_initialized_field(f->next))
          if (!default_construction_possible(f->type, &list_position))
            break;
    }
  }
  return highest;
}

a_constant_ptr scalar_value(an_init_scan *scan, a_type_ptr type) {
  a_constant value;
  a_boolean not_constant = false;
  a_source_position start = curr_token_pos;
  // C90: the elements of an automatic aggregate's list are constant expressions, address
  // constants such as "&table[1]" among them, folded as those of a static object are.
  a_boolean fold = scan->static_storage || (!c99 && language_mode != lm_cplusplus && scan->aggregate_depth > 0);
  an_expr_node_ptr node = scan_initializer_expression(type, fold, &not_constant, &value, &scan->value_ahead);
  // Dynamic initialization is C++ only: an object of static storage needs a constant, never
  // a value dropped in silence.
  if (not_constant && scan->static_storage && language_mode != lm_cplusplus)
    error_at_pos(28, &start);
  if (not_constant && scan->static_storage && language_mode == lm_cplusplus &&
      scan->aggregate_depth == 0) {
    // C++: a static object whose value is computed runs its initialization at start-up.
    scan->whole_expr = node;
  } else if (not_constant && (!scan->static_storage || language_mode == lm_cplusplus)) {
    // An automatic object: a whole expression runs where the declaration stands; an
    // element of an aggregate needs the element-wise initialization (in C++ that of a
    // static object too, at start-up).
    if (scan->aggregate_depth == 0) {
      scan->whole_expr = node;
    } else {
      if (!scan->element_not_constant) {
        scan->element_not_constant = true;
        scan->element_position = start;
      }
      if (node != nullptr) {
        a_constant_ptr element = alloc_constant(ck_dynamic_init);
        element->type = type;
        // A class element is built in place by the temporary's own construction.
        a_dynamic_init_ptr init =
            language_mode == lm_cplusplus && is_class_struct_union_type(type) ? take_over_class_temporary(node)
                                                                              : nullptr;
        if (init == nullptr) {
          init = alloc_dynamic_init(dik_expression);
          init->variant.expr = node;
        }
        element->variant.dynamic_init = init;
        return element;
      }
    }
  }
  if (not_constant || value.kind == ck_error)
    return nullptr;
  if (scan->static_storage)
    check_position_independent_address(&value, &start);
  return duplicate_constant(&value);
}

// Whether the element's value is scanned before the element is filled (C99 and C++): a
// struct or union element takes a whole value of its own type, or else brace elision
// gives the value to its first scalar. Braces, string literals and designators are no
// such value.
a_boolean value_may_initialize_whole(a_type_ptr plain, a_boolean top_level) {
  if (!top_level && !c99 && language_mode != lm_cplusplus)
    return false;
  if (plain->kind != tk_struct && plain->kind != tk_union && plain->kind != tk_class)
    return false;
  switch (curr_token) {
  case tok_lbrace:
  case tok_rbrace:
  case tok_string_literal:
  case tok_lbracket:
  case tok_dot:
  case tok_comma:
    return false;
  case tok_identifier:
    return !(extended_designators && peek_next_token(nullptr) == tok_colon);
  default:
    return true;
  }
}

// An aggregate object initialized without braces (520): a warning in C (the strict
// severity under strict), nothing in K&R C. In C++ an error: the type becomes the error
// type and the value is read and dropped; false then, else the value fills the object.
a_boolean report_missing_braces(an_init_scan *scan, const a_source_position *position,
                                a_type_ptr *type) {
  scan->unbraced = true;
  if (language_mode == lm_kr_c)
    return true;
  if (language_mode == lm_cplusplus) {
    error_at_pos(520, position);
    *type = error_type();
    discard_saved_initializer_operand(&scan->value_ahead); // scans the value when none is
    return false;
  }
  diag_at_pos(strict ? strict_severity : es_warning, 520, position);
  return true;
}

a_constant_ptr parse_initializer_for(an_init_scan *scan, a_type_ptr *type, a_boolean top_level) {
  if (++scan->depth > max_initializer_nesting)
    catastrophic_error_at_curr_pos(143);
  a_constant_ptr result = nullptr;
  a_type_ptr plain = plain_type(*type);
  // A class template instance is instantiated before a list can tell its members.
  if (language_mode == lm_cplusplus)
    (void)is_incomplete_type(plain);
  a_boolean scanned_ahead = false;
  a_source_position start = curr_token_pos;
  if (scan->value_ahead == nullptr && value_may_initialize_whole(plain, top_level)) {
    scan->value_ahead = scan_initializer_value_ahead(scan->static_storage);
    scanned_ahead = true;
  }
  if (is_error_type(plain)) {
    if (scan->value_ahead != nullptr)
      discard_saved_initializer_operand(&scan->value_ahead);
    else
      skip_to_curr_stop_token_past_commas();
  } else if (scan->value_ahead != nullptr && is_aggregate(plain)) {
    a_type_ptr value_type = scan->value_ahead->operand.type;
    // C++: an object of the class, or of a class derived from it, is copied.
    if (scan->value_ahead->operand.kind == opk_error || is_error_type(value_type) ||
        plain_type(value_type) == plain ||
        (language_mode == lm_cplusplus && is_class_struct_union_type(plain) &&
         is_class_struct_union_type(plain_type(value_type)) &&
         find_base_class_of(plain_type(value_type), plain) != nullptr) ||
        // "B b = a;" with a class object that converts to B (a conversion function).
        (language_mode == lm_cplusplus && top_level && is_class_struct_union_type(plain) &&
         is_class_struct_union_type(plain_type(value_type)))) {
      result = scalar_value(scan, *type);
    } else if (!top_level || report_missing_braces(scan, &start, type)) {
      scan->misra_unbraced_element |= !top_level;
      result = new_aggregate(*type, false);
      fill_aggregate(scan, type, false, result, false, top_level);
    }
    // A value that no element took (after an error) goes with the level that scanned it.
    if (scanned_ahead && scan->value_ahead != nullptr)
      discard_saved_initializer_operand(&scan->value_ahead);
  } else if (is_aggregate(plain)) {
    if (is_char_array(plain) && curr_token == tok_string_literal) {
      result = string_into_array(scan, type, plain);
    } else if (curr_token == tok_lbrace) {
      a_source_position open = curr_token_pos;
      get_token();
      if (is_char_array(plain) && curr_token == tok_string_literal &&
          peek_next_token(nullptr) == tok_rbrace) {
        result = string_into_array(scan, type, plain);
        if (result != nullptr)
          result->brace_enclosed = 1;
      } else if (curr_token == tok_rbrace &&
                 (language_mode != lm_cplusplus || is_array_of_unknown_bound(plain))) {
        error_at_curr_pos(29);
        if (is_array_of_unknown_bound(plain))
          error_at_pos(1345, &open);
      } else if (curr_token == tok_rbrace) {
        // C++: "{}" gives every element its zero; a class element is built by its default
        // constructor, which it must have.
        result = new_aggregate(*type, true);
        if (plain->kind == tk_array)
          default_construction_possible(plain->variant.array.element_type, &open);
        else
          for (a_field_ptr f = next_initialized_field(plain->variant.class_struct_union.field_list);
               f != nullptr && plain->kind != tk_union; f = next_initialized_field(f->next))
            if (!default_construction_possible(f->type, &open))
              break;
      } else {
        result = new_aggregate(*type, true);
        if (curr_token == tok_int_constant && curr_token_constant.kind == ck_integer &&
            integer_constant_bits(&curr_token_constant) == 0 &&
            peek_next_token(nullptr) == tok_rbrace) {
          if (misra2012_checking)
            result->zero_brace_initializer = 1;
          if (top_level)
            scan->zero_list = true;
        }
        ++stop_token_stack->stop_token_array[tok_rbrace];
        a_targ_size_t count = fill_aggregate(scan, type, true, result);
        --stop_token_stack->stop_token_array[tok_rbrace];
        complete_unknown_bound(type, plain, count, result);
      }
      expect_token(tok_rbrace, 67);
    } else if (!top_level || report_missing_braces(scan, &start, type)) {
      scan->misra_unbraced_element |= !top_level;
      result = new_aggregate(*type, false);
      a_targ_size_t count = fill_aggregate(scan, type, false, result, false, top_level);
      if (top_level)
        complete_unknown_bound(type, plain, count, result);
    }
  } else if (curr_token == tok_lbrace && language_mode == lm_cplusplus &&
             (plain->kind == tk_struct || plain->kind == tk_union || plain->kind == tk_class)) {
    // A class that is no aggregate takes no list.
    error_at_pos_with_type(285, &start, *type);
    for (int depth = 0; curr_token != tok_end_of_source;) {
      if (curr_token == tok_lbrace)
        ++depth;
      else if (curr_token == tok_rbrace && --depth == 0)
        break;
      get_token();
    }
    expect_token(tok_rbrace, 67);
  } else if (curr_token == tok_lbrace) {
    // A scalar in braces. A second pair is Microsoft's and C++'s (991); otherwise the
    // inner "{" is left to the expression scanner, which rejects it.
    get_token();
    if (curr_token == tok_rbrace) {
      error_at_curr_pos(29);
    } else {
      ++stop_token_stack->stop_token_array[tok_rbrace];
      if (curr_token != tok_lbrace)
        result = parse_initializer_for(scan, type, false);
      else if (microsoft || language_mode == lm_cplusplus) {
        diag_at_curr_pos(strict ? strict_severity : es_warning, 991);
        result = parse_initializer_for(scan, type, false);
      } else {
        result = scalar_value(scan, *type);
        skip_to_curr_stop_token_past_commas();
      }
      if (curr_token == tok_comma && peek_next_token(nullptr) != tok_rbrace) {
        get_token();
        error_at_curr_pos(146);
        skip_to_curr_stop_token_past_commas();
      } else if (curr_token == tok_comma) {
        get_token();
      }
      --stop_token_stack->stop_token_array[tok_rbrace];
    }
    expect_token(tok_rbrace, 67);
  } else {
    result = scalar_value(scan, *type);
  }
  --scan->depth;
  return result;
}

// C++: whether a brace list that is all constants still builds its object at run time: a
// member or element needs construction (one the list leaves out included) or a table
// pointer, or the object needs a destructor. At namespace scope an object whose only need
// is its destructor keeps the constant; its destruction alone is registered at start-up.
a_boolean constant_list_builds_at_run_time(a_type_ptr type, a_boolean static_storage) {
  if (language_mode != lm_cplusplus || is_error_type(type))
    return false;
  a_type_ptr element = plain_type(type);
  while (element->kind == tk_array)
    element = plain_type(element->variant.array.element_type);
  if (!is_class_struct_union_type(element) || is_incomplete_type(element))
    return false;
  if (!construction_is_implicit(type) || type_holds_vptr(type))
    return true;
  return destructor_for_type(type) != nullptr && !(static_storage && decl_scope_is_namespace_level());
}

// The MISRA rules of a whole initializer of an aggregate object.
void report_initializer_misra_rules(const an_init_scan &scan, a_type_ptr declared_type,
                                    const a_source_position *position) {
  a_type_ptr plain = plain_type(declared_type);
  if (!is_aggregate(plain))
    return;
  if (misra2004_checking && !scan.zero_list &&
      (scan.unbraced || scan.misra_unbraced_element || scan.partial))
    report_misra2004_rule_at_pos(9, 2, position);
  if (!misra2012_checking)
    return;
  if (!scan.zero_list && scan.misra_unbraced_element)
    report_misra2012_rule_at_pos(9, 2, position);
  // With designators the partial arrays are found when the designators are lowered.
  if (!scan.zero_list && scan.misra_partial_array && !scan.designated)
    report_misra2012_rule_at_pos(9, 3, position);
  if (scan.designated && is_array_of_unknown_bound(plain))
    report_misra2012_rule_at_pos(9, 5, position);
}

} // namespace

// A C++ object of static storage initialized at run time: on the file scope's list of
// dynamic initializations (run by the unit's static-initialization routine), or, inside a
// routine, on its scope's list of local-static initializations.
// The local static's record is returned: its initialization statement marks where it runs.
static a_dynamic_init_ptr record_static_dynamic_init(a_variable_ptr variable, a_dynamic_init_ptr init) {
  init->variable = variable;
  cpp_entities_declared = true;
  if (decl_scope_is_namespace_level()) {
    variable->init_kind = initk_dynamic;
    variable->initializer.dynamic = init;
    add_to_dynamic_init_list(init);
    return nullptr;
  }
  make_local_static_variable_init(variable, nullptr, initk_dynamic, nullptr, init);
  return init;
}

static a_dynamic_init_ptr record_static_dynamic_init(a_variable_ptr variable, an_expr_node_ptr expr) {
  a_dynamic_init_ptr init = take_over_class_temporary(expr);
  if (init == nullptr) {
    a_region_number saved = 0;
    switch_to_file_scope_region(&saved);
    init = alloc_dynamic_init(dik_expression);
    init->variant.expr = expr;
    restore_region(saved);
  }
  return record_static_dynamic_init(variable, init);
}

a_dynamic_init_ptr direct_initializer(a_variable_ptr variable, const a_source_position *position,
                                      a_boolean static_storage) {
  a_region_number saved = 0;
  if (static_storage)
    switch_to_file_scope_region(&saved);
  an_expr_stack_entry entry;
  push_expr_stack(eck_evaluated, &entry, false, false);
  entry.fold_to_constant = static_storage ? 1 : 0;
  an_operand_holder *arguments = scan_arguments_to_rparen();
  expect_token(tok_rparen, 18);
  a_type_ptr type = variable->type;
  // "auto x(value)": the type the value gives.
  if (language_mode == lm_cplusplus && auto_placeholder_in(type) != nullptr) {
    a_boolean one = arguments != nullptr && arguments->next == nullptr;
    type = variable->type = deduce_auto_variable_type(
        type, one ? arguments->operand.type : error_type(), one ? &arguments->operand.start_position : position);
    if (!one && arguments != nullptr)
      error_at_pos(1587, position);
  }
  a_dynamic_init_ptr init = nullptr;
  a_boolean failed = false;
  for (an_operand_holder *h = arguments; h != nullptr; h = h->next)
    failed = failed || h->operand.kind == opk_error;
  if (failed || is_error_type(type)) {
    free_operand_holder_chain(arguments);
  } else if (is_class_struct_union_type(type)) {
    init = make_class_construction(type, arguments, false, position, &failed);
  } else if (arguments != nullptr && arguments->next != nullptr) {
    error_at_pos(146, &arguments->next->operand.start_position);
    free_operand_holder_chain(arguments);
  } else if (arguments != nullptr) {
    an_operand *value = &arguments->operand;
    prep_initializer_operand(value, type, 0, false, true, true, ocm_initializer);
    if (value->kind == opk_constant && static_storage) {
      // A constant value initializes a static object as "= value" does.
      variable->init_kind = initk_constant;
      variable->initializer.constant = copy_constant_full(&value->value.constant);
    } else if (value->kind == opk_constant) {
      // An automatic one as "= value" does too: a const one then reads as its value.
      init = alloc_dynamic_init(dik_constant);
      init->variant.constant = copy_constant_full(&value->value.constant);
    } else if (value->kind != opk_error) {
      init = alloc_dynamic_init(dik_expression);
      init->variant.expr = make_node_from_operand(value);
    }
    free_operand_holder_chain(arguments);
  }
  finish_dynamic_init_temporaries(init);
  pop_expr_stack();
  if (static_storage)
    restore_region(saved);
  if (init != nullptr && static_storage)
    return record_static_dynamic_init(variable, init);
  if (init != nullptr) {
    init->variable = variable;
    variable->init_kind = initk_dynamic;
    variable->initializer.dynamic = init;
  }
  return init;
}

a_dynamic_init_ptr initializer_dynamic_init(const an_init_scan &scan, a_constant_ptr constant,
                                            a_variable_ptr variable);

a_dynamic_init_ptr make_array_construction(a_type_ptr array_type, a_dynamic_init_ptr element) {
  a_type_ptr plain = f_skip_typerefs(array_type);
  a_type_ptr element_type = plain;
  while (element_type->kind == tk_array)
    element_type = f_skip_typerefs(element_type->variant.array.element_type);
  a_targ_size_t count = element_type->size != 0 ? plain->size / element_type->size : 1;
  if (count == 0)
    count = 1;
  a_constant_ptr each = alloc_constant(ck_dynamic_init);
  each->type = element_type;
  each->variant.dynamic_init = element;
  a_constant_ptr repeat = alloc_constant(ck_init_repeat);
  repeat->type = element_type;
  repeat->variant.init_repeat.count = count;
  repeat->variant.init_repeat.constant = each;
  a_constant_ptr aggregate = alloc_constant(ck_aggregate);
  aggregate->type = array_type;
  aggregate->variant.aggregate.first = repeat;
  aggregate->variant.aggregate.last = repeat;
  a_dynamic_init_ptr init = alloc_dynamic_init(dik_nonconstant_constant);
  init->variant.constant = aggregate;
  return init;
}

a_dynamic_init_ptr default_initialize_variable(a_variable_ptr variable,
                                               const a_source_position *position,
                                               a_boolean static_storage) {
  a_type_ptr array_type = f_skip_typerefs(variable->type);
  a_type_ptr type = array_type;
  while (type->kind == tk_array)
    type = f_skip_typerefs(type->variant.array.element_type);
  if (!is_class_struct_union_type(type) || is_incomplete_type(type) ||
      is_incomplete_type(array_type))
    return nullptr;
  a_region_number saved = 0;
  if (static_storage)
    switch_to_file_scope_region(&saved);
  an_expr_stack_entry entry;
  push_expr_stack(eck_evaluated, &entry, false, false);
  a_boolean failed = false;
  a_dynamic_init_ptr init = make_default_construction(type, position, &failed);
  if (init != nullptr && array_type != type)
    init = make_array_construction(array_type, init);
  // No constructor of its own, but a destructor, or parts that need construction: a local
  // one is built where it is declared.
  if (init == nullptr && !failed &&
      (destructor_for_type(type) != nullptr || !construction_is_implicit(type)))
    init = alloc_dynamic_init(dik_none);
  finish_dynamic_init_temporaries(init);
  pop_expr_stack();
  if (static_storage)
    restore_region(saved);
  if (init == nullptr)
    return nullptr;
  // A static one is initialized where statics initialized at run time are.
  if (static_storage)
    return record_static_dynamic_init(variable, init);
  cpp_entities_declared = true;
  init->variable = variable;
  variable->init_kind = initk_dynamic;
  variable->initializer.dynamic = init;
  return init;
}

void register_variable_destruction(a_variable_ptr variable, a_boolean static_storage) {
  if (static_storage && (variable->init_kind == initk_local_static || variable->init_kind == initk_constant)) {
    // A local static built under its guard, or an object built from a constant: the
    // lowering registers the destruction; the destructor must be usable and defined.
    if (a_routine_ptr destructor = destructor_for_type(variable->type)) {
      destructor->source_corresp.referenced = 1;
      check_destructor_use(variable->type, &variable->source_corresp.decl_position);
    }
    return;
  }
  if (variable->init_kind != initk_dynamic || variable->initializer.dynamic == nullptr)
    return;
  a_dynamic_init_ptr init = variable->initializer.dynamic;
  a_routine_ptr destructor = destructor_for_type(variable->type);
  if (destructor == nullptr || init->lifetime != nullptr || curr_object_lifetime == nullptr) {
    // A class whose destructor was suppressed has none to call.
    if (destructor == nullptr)
      check_destructor_use(variable->type, &variable->source_corresp.decl_position);
    return;
  }
  init->destructor = destructor;
  destructor->source_corresp.referenced = 1;
  check_destructor_use(variable->type, &variable->source_corresp.decl_position);
  register_destruction_for_dynamic_init(init, static_storage, false);
}

a_dynamic_init_ptr decl_initializer(a_type_ptr *type, a_variable_ptr variable,
                                    const a_source_position *position, a_boolean static_storage,
                                    an_operand_holder *value_ahead) {
  an_init_scan scan;
  scan.static_storage = static_storage;
  scan.value_ahead = value_ahead;
  a_region_number saved = 0;
  if (static_storage)
    switch_to_file_scope_region(&saved);
  a_type_ptr declared_type = *type;
  a_source_position start = position != nullptr && position->seq != 0 ? *position : curr_token_pos;
  // C++: the whole initializer is one full expression, whose temporaries the
  // initialization destroys (values scanned ahead included).
  a_boolean full_expression = language_mode == lm_cplusplus && curr_expr_stack_entry == nullptr;
  an_expr_stack_entry entry;
  if (full_expression)
    push_expr_stack(eck_evaluated, &entry, false, false);
  arm_misra_initializer_check();
  a_constant_ptr constant = parse_initializer_for(&scan, type, true);
  if (constant != nullptr && constant->kind == ck_aggregate && variable != nullptr && !scan.element_not_constant &&
      constant_list_builds_at_run_time(*type, static_storage))
    scan.element_not_constant = true;
  disarm_misra_initializer_check();
  report_initializer_misra_rules(scan, declared_type, &start);
  if (static_storage)
    restore_region(saved);
  a_dynamic_init_ptr init = nullptr;
  if (full_expression) {
    a_dynamic_init_ptr holder = nullptr;
    if (static_storage || variable == nullptr)
      holder = variable != nullptr && variable->init_kind == initk_dynamic
                   ? variable->initializer.dynamic
                   : nullptr;
    else
      holder = init = initializer_dynamic_init(scan, constant, variable);
    finish_dynamic_init_temporaries(holder);
    pop_expr_stack();
    if (!static_storage && variable != nullptr)
      return init;
  }
  if (static_storage || variable == nullptr) {
    if (constant != nullptr && variable != nullptr && scan.element_not_constant &&
        language_mode == lm_cplusplus) {
      a_region_number region = 0;
      switch_to_file_scope_region(&region);
      a_dynamic_init_ptr elements = alloc_dynamic_init(dik_nonconstant_constant);
      elements->variant.constant = constant;
      restore_region(region);
      return record_static_dynamic_init(variable, elements);
    }
    if (constant != nullptr && variable != nullptr) {
      variable->init_kind = initk_constant;
      variable->initializer.constant = constant;
      if (language_mode == lm_cplusplus && constant->kind == ck_aggregate && decl_scope_is_namespace_level() &&
          destructor_for_type(*type) != nullptr) {
        // The object keeps its constant; its destruction is registered at start-up, in
        // the order of the definitions.
        a_region_number region = 0;
        switch_to_file_scope_region(&region);
        a_dynamic_init_ptr destruction = alloc_dynamic_init(dik_none);
        restore_region(region);
        destruction->variable = variable;
        add_to_dynamic_init_list(destruction);
        cpp_entities_declared = true;
      }
    } else if (scan.whole_expr != nullptr && variable != nullptr) {
      return record_static_dynamic_init(variable, scan.whole_expr);
    }
    return nullptr;
  }
  return initializer_dynamic_init(scan, constant, variable);
}

// The dynamic initialization of an automatic variable from its scanned initializer.
a_dynamic_init_ptr initializer_dynamic_init(const an_init_scan &scan, a_constant_ptr constant,
                                            a_variable_ptr variable) {
  // An automatic variable is initialized where its declaration stands.
  if (scan.element_not_constant && !c99 && language_mode != lm_cplusplus) {
    // C90: the elements of an aggregate's initializer list must be constant.
    error_at_pos(28, &scan.element_position);
    return nullptr;
  }
  a_dynamic_init_ptr init = nullptr;
  if (scan.element_not_constant) {
    if (constant == nullptr)
      return nullptr;
    // An aggregate constant with elements computed at run time (kind 6); kind 4 holds an
    // expression, as the walkers read it.
    init = alloc_dynamic_init(dik_nonconstant_constant);
    init->variant.constant = constant;
  } else if (constant != nullptr) {
    init = alloc_dynamic_init(dik_constant);
    init->variant.constant = constant;
  } else if (scan.whole_expr != nullptr) {
    // A class temporary becomes the object itself: no copy is made.
    init = take_over_class_temporary(scan.whole_expr);
    if (init == nullptr) {
      init = alloc_dynamic_init(dik_expression);
      init->variant.expr = scan.whole_expr;
    }
  }
  if (init != nullptr) {
    init->variable = variable;
    variable->init_kind = initk_dynamic;
    variable->initializer.dynamic = init;
  }
  return init;
}

void scan_compound_literal_initializer(a_type_ptr *type, a_boolean static_storage,
                                       a_dynamic_init_ptr *dynamic_init,
                                       a_constant_ptr *constant) {
  if (dynamic_init != nullptr)
    *dynamic_init = nullptr;
  an_init_scan scan;
  scan.static_storage = static_storage;
  a_type_ptr declared_type = *type;
  a_source_position start = curr_token_pos;
  a_constant_ptr result = parse_initializer_for(&scan, type, true);
  report_initializer_misra_rules(scan, declared_type, &start);
  if (result == nullptr && scan.whole_expr != nullptr && dynamic_init != nullptr) {
    // A scalar computed at run time: the literal's object takes the expression's value.
    a_dynamic_init_ptr init = alloc_dynamic_init(dik_expression);
    init->variant.expr = scan.whole_expr;
    *dynamic_init = init;
    if (constant != nullptr)
      *constant = nullptr;
    return;
  }
  if (result == nullptr) {
    result = alloc_constant(ck_error);
    set_error_constant(result);
    result->type = *type;
  }
  if (constant != nullptr)
    *constant = result;
}
