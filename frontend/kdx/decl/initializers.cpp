// Initializers: scalars, strings into character arrays, brace lists of arrays, structs and
// unions with brace elision and C99 designators, unknown array bounds completed from the
// initializer.
#include "initializers.h"

#include <unordered_map>

#include "constants.h"
#include "decl_parse.h"
#include "error.h"
#include "expr_parse.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "lookup.h"
#include "misra_essential.h"
#include "scope_stk.h"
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

a_boolean is_aggregate(a_type_ptr plain) {
  return plain->kind == tk_array || plain->kind == tk_struct || plain->kind == tk_union ||
         plain->kind == tk_class;
}

a_boolean is_char_array(a_type_ptr plain) {
  if (plain->kind != tk_array)
    return false;
  a_type_ptr element = plain_type(plain->variant.array.element_type);
  return element->kind == tk_integer && !element->variant.integer.is_enum &&
         (element->size == 1 || element->variant.integer.is_wchar_t);
}

// A string literal into a character array; the array of unknown bound takes its length.
a_constant_ptr string_into_array(a_type_ptr *type, a_type_ptr plain) {
  a_constant string;
  copy_constant(&curr_token_constant, &string);
  a_source_position position = curr_token_pos;
  get_token();
  if (string.kind != ck_string)
    return nullptr;
  a_type_ptr element = plain_type(plain->variant.array.element_type);
  a_targ_size_t element_size = element->size != 0 ? element->size : 1;
  a_targ_size_t length = string.variant.string.length / element_size; // terminator included
  if (is_array_of_unknown_bound(plain)) {
    a_type_ptr completed = alloc_type(tk_array);
    completed->variant.array.element_type = plain->variant.array.element_type;
    completed->variant.array.number_of_elements = length;
    set_type_size(completed);
    *type = completed;
    a_constant_ptr result = duplicate_constant(&string);
    result->type = completed;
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

// One designator list ("[n]" or ".name", C99) in front of an element; false after an error.
a_boolean scan_designator(an_init_scan *scan, a_type_ptr plain, a_targ_size_t *index,
                          a_field_ptr *field) {
  if (curr_token == tok_lbracket && plain->kind == tk_array) {
    get_token();
    ++stop_token_stack->stop_token_array[tok_rbracket];
    a_constant value;
    scan_constant_expression(&value);
    --stop_token_stack->stop_token_array[tok_rbracket];
    expect_token(tok_rbracket, 17);
    if (value.kind != ck_integer)
      return false;
    long long n = static_cast<long long>(integer_constant_bits(&value));
    if (n < 0 || (!is_array_of_unknown_bound(plain) &&
                  static_cast<a_targ_size_t>(n) >= plain->variant.array.number_of_elements)) {
      error_at_curr_pos(175);
      return false;
    }
    *index = static_cast<a_targ_size_t>(n);
    return true;
  }
  if (curr_token == tok_dot && plain->kind != tk_array) {
    get_token();
    if (curr_token != tok_identifier) {
      error_at_curr_pos(40);
      return false;
    }
    a_field_ptr found = find_field(scan, plain, curr_token_locator.header);
    if (found == nullptr) {
      if (plain->source_corresp.symbol != nullptr)
        error_at_pos_with_str_and_sym(136, &curr_token_pos, curr_token_locator.header->name,
                                      plain->source_corresp.symbol);
      else
        error_at_curr_pos(1045);
      get_token();
      return false;
    }
    *field = found;
    get_token();
    return true;
  }
  error_at_curr_pos(1045);
  return false;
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
                             a_constant_ptr aggregate, a_boolean designation = false) {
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
  a_boolean first = true;
  for (;;) {
    if (braced && curr_token == tok_rbrace)
      break;
    a_boolean designated = false, chained = false;
    if (curr_token == tok_lbracket || curr_token == tok_dot) {
      if (!braced && !(first && designation)) {
        scan->comma_consumed = !first;
        break;
      }
      if (!c99)
        error_at_curr_pos(1045);
      if (!scan_designator(scan, plain, &index, &field)) {
        skip_to_curr_stop_token_past_commas();
        break;
      }
      designated = true;
      aggregate->has_designators = 1;
      builder.append(designator_constant(array ? nullptr : field, array ? index : 0));
      if (curr_token == tok_dot || curr_token == tok_lbracket)
        chained = true;
      else if (curr_token == tok_assign)
        get_token();
      else
        error_at_curr_pos(702); // the value is still scanned
    }
    a_boolean full = array ? (!unknown && index >= bound) : field == nullptr ||
                                                                 (!first && plain->kind == tk_union &&
                                                                  !designated);
    if (full) {
      if (!braced)
        break;
      error_at_curr_pos(146);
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
    } else {
      builder.append(parse_initializer_for(scan, &element_type, false));
    }
    first = false;
    if (array) {
      ++index;
      if (index > highest)
        highest = index;
    } else {
      field = next_initialized_field(field->next);
    }
    if (scan->comma_consumed) {
      // A level below stopped at a designation: it starts at the innermost braced level.
      if (!braced)
        break;
      scan->comma_consumed = false;
      continue;
    }
    if (curr_token != tok_comma)
      break;
    a_token_kind next = peek_next_token(nullptr);
    if (next == tok_rbrace) {
      if (braced)
        get_token();
      break;
    }
    a_boolean now_full = array ? (!unknown && index >= bound)
                               : field == nullptr || plain->kind == tk_union;
    if (!braced && now_full)
      break;
    get_token();
  }
  return highest;
}

a_constant_ptr scalar_value(an_init_scan *scan, a_type_ptr type) {
  a_constant value;
  a_boolean not_constant = false;
  a_source_position start = curr_token_pos;
  an_expr_node_ptr node = scan_initializer_expression(type, scan->static_storage, &not_constant, &value);
  // Dynamic initialization is C++ only: an object of static storage needs a constant, never
  // a value dropped in silence.
  if (not_constant && scan->static_storage && language_mode != lm_cplusplus)
    error_at_pos(28, &start);
  if (not_constant && !scan->static_storage) {
    // An automatic object: a whole expression runs where the declaration stands; an
    // element of an aggregate needs the element-wise initialization.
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
        a_dynamic_init_ptr init = alloc_dynamic_init(dik_expression);
        init->variant.expr = node;
        element->variant.dynamic_init = init;
        return element;
      }
    }
  }
  if (not_constant || value.kind == ck_error)
    return nullptr;
  return duplicate_constant(&value);
}

a_constant_ptr parse_initializer_for(an_init_scan *scan, a_type_ptr *type, a_boolean top_level) {
  if (++scan->depth > max_initializer_nesting)
    catastrophic_error_at_curr_pos(143);
  a_constant_ptr result = nullptr;
  a_type_ptr plain = plain_type(*type);
  if (is_error_type(plain)) {
    skip_to_curr_stop_token_past_commas();
  } else if (is_aggregate(plain)) {
    if (is_char_array(plain) && curr_token == tok_string_literal) {
      result = string_into_array(type, plain);
    } else if (curr_token == tok_lbrace) {
      a_source_position open = curr_token_pos;
      get_token();
      if (is_char_array(plain) && curr_token == tok_string_literal &&
          peek_next_token(nullptr) == tok_rbrace) {
        result = string_into_array(type, plain);
        if (result != nullptr)
          result->brace_enclosed = 1;
      } else if (curr_token == tok_rbrace) {
        error_at_curr_pos(29);
        if (is_array_of_unknown_bound(plain))
          error_at_pos(1345, &open);
      } else {
        result = new_aggregate(*type, true);
        ++stop_token_stack->stop_token_array[tok_rbrace];
        a_targ_size_t count = fill_aggregate(scan, type, true, result);
        --stop_token_stack->stop_token_array[tok_rbrace];
        if (is_array_of_unknown_bound(plain) && count > 0) {
          a_type_ptr completed = alloc_type(tk_array);
          completed->variant.array.element_type = plain->variant.array.element_type;
          completed->variant.array.number_of_elements = count;
          set_type_size(completed);
          *type = completed;
          result->type = completed;
        }
      }
      expect_token(tok_rbrace, 67);
    } else if (top_level) {
      // An aggregate initialised by an expression (a struct value).
      result = scalar_value(scan, *type);
    } else {
      result = new_aggregate(*type, false);
      fill_aggregate(scan, type, false, result);
    }
  } else if (curr_token == tok_lbrace) {
    // A scalar in braces.
    get_token();
    if (curr_token == tok_rbrace) {
      error_at_curr_pos(29);
    } else {
      ++stop_token_stack->stop_token_array[tok_rbrace];
      result = parse_initializer_for(scan, type, false);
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

} // namespace

a_dynamic_init_ptr decl_initializer(a_type_ptr *type, a_variable_ptr variable,
                                    const a_source_position *position, a_boolean static_storage) {
  (void)position;
  an_init_scan scan;
  scan.static_storage = static_storage;
  a_region_number saved = 0;
  if (static_storage)
    switch_to_file_scope_region(&saved);
  arm_misra_initializer_check();
  a_constant_ptr constant = parse_initializer_for(&scan, type, true);
  disarm_misra_initializer_check();
  if (static_storage)
    restore_region(saved);
  if (static_storage || variable == nullptr) {
    if (constant != nullptr && variable != nullptr) {
      variable->init_kind = initk_constant;
      variable->initializer.constant = constant;
    }
    return nullptr;
  }
  // An automatic variable is initialized where its declaration stands.
  if (scan.element_not_constant && !c99) {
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
    init = alloc_dynamic_init(dik_expression);
    init->variant.expr = scan.whole_expr;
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
  a_constant_ptr result = parse_initializer_for(&scan, type, true);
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
