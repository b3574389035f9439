// C++ operators new, delete, throw and typeid.
#include <cstring>

#include "auto_type.h"
#include "special_members.h"
#include "access_check.h"
#include "class_decl.h"
#include "constants.h"
#include "decl_parse.h"
#include "disambig.h"
#include "error.h"
#include "expr_call.h"
#include "expr_internal.h"
#include "expr_nodes.h"
#include "fe_init.h"
#include "fe_options.h"
#include "il_to_str.h"
#include "il_alloc.h"
#include "keyword_tokens.h"
#include "lookup.h"
#include "operand_conv.h"
#include "special_members.h"
#include "overload.h"
#include "target.h"
#include "token_cache.h"
#include "types.h"

namespace {

// Operator-function kinds of the allocation and deallocation functions.
enum { opk_fn_new = 1, opk_fn_delete = 2, opk_fn_new_array = 3, opk_fn_delete_array = 4 };

a_type_ptr size_t_type() {
  return integer_type(targ_size_t_int_kind);
}

// Typerefs are skipped on both sides of the qualifier removal, since a typedef can hide the
// qualifiers and another typeref can lie beneath them. Callers rely on this to reach
// variant.class_struct_union directly.
a_type_ptr plain_type(a_type_ptr type) {
  return f_skip_typerefs(unqualified_type(f_skip_typerefs(type)));
}

// The allocation or deallocation functions of the kind: the class's own (unless "::" was
// written), else the global ones.
a_symbol_ptr find_operator_new_or_delete(int kind, a_type_ptr allocated, a_boolean global,
                                         const a_source_position *position) {
  // The search can end in either of two scopes. A class that is still incomplete has no member
  // list to search, so it goes straight to the global lookup, just as a non-class type or a
  // written "::" does.
  a_locator locator;
  // An array of arrays of a class has the class's functions.
  while (allocated != nullptr && is_array_type(allocated))
    allocated = array_element_type(allocated);
  if (!global && allocated != nullptr && is_class_struct_union_type(allocated) &&
      !is_incomplete_type(plain_type(allocated))) {
    make_operator_locator(kind, &locator, position);
    // Anything other than a member function or an overload set is ignored here, and the search
    // goes on to the global functions.
    a_symbol_ptr found =
        candidate_function_symbol(class_member_id_lookup(&locator, plain_type(allocated), 0));
    if (found != nullptr &&
        (found->kind == sk_member_function || found->kind == sk_overloaded_function))
      return found;
  }
  // The locator is made here again because the class branch may have been skipped, or may already
  // have used it for its own lookup.
  make_operator_locator(kind, &locator, position);
  a_symbol_ptr found = candidate_function_symbol(id_lookup(&locator, 0));
  // This lookup starts from the current scope, so inside a class it can come upon that class's own
  // operator. Such a member is dropped, which makes the fallback below supply the global function.
  if (found != nullptr && (found->flags1 & SF1_IS_CLASS_MEMBER))
    found = nullptr;
  // With kind - 2, opk_fn_new_array (3) becomes opk_fn_new (1) and opk_fn_delete_array (4) becomes
  // opk_fn_delete (2).
  if (found == nullptr || (found->kind != sk_routine && found->kind != sk_overloaded_function))
    // In the Microsoft modes the array forms are the plain forms' routines.
    return global_operator_new_or_delete_symbol(microsoft && kind > opk_fn_delete ? kind - 2 : kind);
  return found;
}

// The operator delete that frees what the allocation function allocated when the
// initialization throws: the same extra parameters after the pointer (for the usual
// operator new, the usual operator delete); null when there is none.
a_routine_ptr corresponding_deallocation_function(a_routine_ptr allocation, int kind,
                                                  a_type_ptr allocated, a_boolean global,
                                                  const a_source_position *position) {
  // The kind passed in is the delete kind, not that of the allocation function, while allocated
  // and global must be the values used to find the operator new, so that both searches look in the
  // same scope.
  a_symbol_ptr functions = find_operator_new_or_delete(kind, allocated, global, position);
  if (functions == nullptr)
    return nullptr;
  a_param_type_ptr extra =
      f_skip_typerefs(allocation->type)->variant.routine.extra_info->param_type_list;
  // For operator new(size_t, void *) this leaves the list starting at void *. For operator
  // new(size_t) it leaves null, which selects the usual form below.
  if (extra != nullptr)
    extra = extra->next;  // past the size
  if (extra == nullptr) {
    // The usual operator new: the usual operator delete.
    a_boolean ambiguous = false;
    // An ambiguous choice counts as having no match; no error is given from here, and the caller
    // sees null.
    a_symbol_ptr usual = select_usual_deallocation_function(functions, &ambiguous);
    return usual != nullptr && !ambiguous ? usual->kind_data.routine : nullptr;
  }
  a_routine_ptr found = nullptr;
  // Tests one candidate and keeps the first that matches; later candidates return at once when
  // found is set.
  auto consider = [&](a_symbol_ptr symbol) {
    a_symbol_ptr function = candidate_function_symbol(symbol);
    if (found != nullptr || function == nullptr || function->kind_data.routine == nullptr)
      return;
    a_param_type_ptr p =
        f_skip_typerefs(function->kind_data.routine->type)->variant.routine.extra_info->param_type_list;
    // The first parameter must be a pointer to void, or the function cannot take the allocated
    // block.
    if (p == nullptr || !is_pointer_type(p->type) || !is_void_type(type_pointed_to(p->type)))
      return;
    p = p->next;
    a_param_type_ptr q = extra;
    // Both lists are walked in step and must end together. Against new(size_t, int, char),
    // delete(void *, int) runs out first and leaves q on char, so it is rejected, while
    // delete(void *, int, char) is taken. Top-level qualifiers on a parameter make no difference.
    for (; p != nullptr && q != nullptr; p = p->next, q = q->next)
      if (!f_identical_types(p->type, q->type, TC_IGNORE_TOP_QUALIFIERS))
        return;
    if (p == nullptr && q == nullptr)
      found = function->kind_data.routine;
  };
  if (functions->kind == sk_overloaded_function) {
    for (a_symbol_ptr s = functions->kind_data.overload_first; s != nullptr; s = s->next)
      consider(s);
  } else {
    consider(functions);
  }
  return found;
}

// Whether the initialization of a new object may throw: a constructor runs, or a value
// with side effects is computed.
a_boolean initialization_can_throw(a_dynamic_init_ptr init) {
  // No record means that the object is left uninitialized. A dik_zero record falls through to the
  // final return, as clearing memory does not throw.
  if (init == nullptr)
    return false;
  // A constructor is taken as able to throw without looking at what it does.
  if (init->kind == dik_constructor)
    return true;
  if (init->kind == dik_expression && init->variant.expr != nullptr)
    return expr_has_side_effects(init->variant.expr, nullptr);
  return false;
}

// "*" declarators with their qualifiers, then the bounds: the first bound may be any
// integral expression (taken out into *dimension), the others are constants.
a_type_ptr scan_new_type_id(an_operand *dimension, a_boolean *has_dimension) {
  *has_dimension = false;
  // Reads the unparenthesized form, such as "new T *const [n][3]". The result is the type of one
  // element, here an array of 3 const pointers, and n is handed back apart from it in *dimension.
  a_type_ptr type = scan_type_specifiers();
  while (curr_token == tok_star) {
    get_token();
    type = make_pointer_type(type, 0);
    // The qualifiers after a "*" belong to the pointer just made and not to what it points to, so
    // they are gathered before the next "*" wraps the type again.
    a_type_qualifier_set qualifiers = 0;
    while (curr_token == kw_const || curr_token == kw_volatile) {
      qualifiers |= curr_token == kw_const ? TQ_CONST : TQ_VOLATILE;
      get_token();
    }
    if (qualifiers != 0)
      type = f_make_qualified_type(type, qualifiers);
  }
  // On this path *dimension is left untouched, so a caller must look at *has_dimension before
  // reading it.
  if (curr_token != tok_lbracket)
    return type;
  get_token();
  dimension->flags_c = 0;
  scan_expr_full(dimension, nullptr, 0, 0);
  // A class value gives its size through its conversion function to an integral type.
  if (language_mode == lm_cplusplus && dimension->kind != opk_error &&
      is_class_struct_union_type(dimension->type))
    convert_class_operand_to_integral(dimension);
  do_operand_conversions(dimension, 0);
  if (dimension->kind != opk_error && !is_integral_type(dimension->type) &&
      !is_enum_type(dimension->type))
    error_operand_with_message(language_mode == lm_cplusplus ? 847 : 31, dimension);
  // A constant bound below zero: no array has that size.
  if (dimension->kind == opk_constant && dimension->value.constant.kind == ck_integer &&
      is_signed_integer_type(dimension->value.constant.type) &&
      (long long)integer_constant_bits(&dimension->value.constant) < 0)
    error_operand_with_message(94, dimension);
  expect_token(tok_rbracket, 17);
  *has_dimension = true;
  // The inner bounds, innermost last.
  a_targ_size_t bounds[64];
  // Holds the bounds in source order; the array types are built from them only after the last
  // bound is read, because an outer array needs its finished element type.
  int count = 0;
  while (curr_token == tok_lbracket) {
    get_token();
    a_constant bound;
    scan_constant_expression(&bound);
    long long value = integer_constant_value(&bound);
    // Zero is rejected for an inner bound, although a constant zero passes the check on the first
    // one, which only rejects values below zero. After the error a bound of 1 stands in, so that a
    // type can still be built.
    if (value <= 0 && !is_error_type(bound.type)) {
      error_at_curr_pos(94);
      value = 1;
    }
    if (count < 64)
      bounds[count++] = static_cast<a_targ_size_t>(value);
    expect_token(tok_rbracket, 17);
  }
  // Works from the last bound back to the first. For "new T[n][2][3]" the bounds are 2 and 3: the
  // first pass makes an array of 3 T, the second an array of 2 of those. The order matters because
  // set_type_size is called on each array once its element type has been sized.
  while (count > 0) {
    a_type_ptr array = alloc_type(tk_array);
    array->variant.array.element_type = type;
    array->variant.array.number_of_elements = bounds[--count];
    set_type_size(array);
    type = array;
  }
  return type;
}

// The initialization of the allocated object: "(" arguments ")" or none.
a_dynamic_init_ptr scan_new_initializer(a_type_ptr *type_slot, a_boolean array,
                                        const a_source_position *position, a_boolean *failed) {
  *failed = false;
  // Kept apart from arguments because "new T" and "new T()" both leave the argument list null. The
  // first may leave the object uninitialized, the second zeroes or value-constructs it.
  a_boolean has_initializer = curr_token == tok_lparen;
  an_operand_holder *arguments = nullptr;
  a_source_position at = curr_token_pos;
  if (has_initializer) {
    arguments = scan_argument_list();
    expect_token(tok_rparen, 18);
  }
  // "new auto(value)": the object's type is the one the value gives.
  if (language_mode == lm_cplusplus && auto_placeholder_in(*type_slot) != nullptr) {
    // Exactly one argument is needed to deduce from. With none or several, the type slot becomes
    // the error type and the common failure path below frees the list.
    a_boolean one = arguments != nullptr && arguments->next == nullptr;
    if (!has_initializer)
      error_at_pos(1593, position);
    else if (!one)
      error_at_pos(1587, &at);
    *type_slot = one ? deduce_auto_variable_type(*type_slot, arguments->operand.type, &at) : error_type();
    if (is_error_type(*type_slot)) {
      free_operand_holder_chain(arguments);
      *failed = true;
      return nullptr;
    }
  }
  // Read only now, since the deduction above may have replaced the type in the slot.
  a_type_ptr type = *type_slot;
  if (array) {
    // An array takes an empty "()" but no values, so "new T[n]()" passes and "new T[n](1)" gets
    // error 391.
    if (arguments != nullptr) {
      error_at_pos(391, &at);
      free_operand_holder_chain(arguments);
      *failed = true;
      return nullptr;
    }
    // new T[n][m]: each T of the inner arrays is built.
    a_type_ptr element = array_type_or_element_type(type);
    if (is_class_struct_union_type(element)) {
      // An array element can be built only by a default constructor, so the choice of one must be
      // clear before the construction is made.
      if (!default_constructor_is_unique(element, position)) {
        *failed = true;
        return nullptr;
      }
      // The argument list is null here in both forms; has_initializer is what tells "new T[n]()"
      // from "new T[n]".
      a_dynamic_init_ptr init = make_class_construction(element, nullptr, has_initializer, position,
                                                        failed);
      return init;
    }
    // "new int[n]()" is zeroed, while "new int[n]" gets no initialization record.
    return has_initializer ? alloc_dynamic_init(dik_zero) : nullptr;
  }
  // One bad argument fails the whole initializer before any constructor is chosen, which avoids
  // further errors about the same operand.
  for (an_operand_holder *h = arguments; h != nullptr; h = h->next)
    if (h->operand.kind == opk_error) {
      free_operand_holder_chain(arguments);
      *failed = true;
      return nullptr;
    }
  if (is_class_struct_union_type(type)) {
    // A const object needs a constructor of the class's own to initialize it.
    a_type_ptr cls = plain_type(type);
    // Without a constructor written by the user, "new const T" would leave an object that can
    // never be given a value. The cfront and Microsoft modes accept it.
    if (!has_initializer && (get_type_qualifiers(type, false) & TQ_CONST) && !cfront_2_1 &&
        !cfront_3_0 && !microsoft && cls->variant.class_struct_union.extra_info != nullptr &&
        !cls->variant.class_struct_union.extra_info->has_user_constructor) {
      error_at_pos_with_type(812, position, cls);
      *failed = true;
      return nullptr;
    }
    // With no arguments the default constructor is needed, so "new T" and "new T()" both pass
    // through this check.
    if (arguments == nullptr && !default_constructor_is_unique(type, position)) {
      *failed = true;
      return nullptr;
    }
    return make_class_construction(type, arguments, has_initializer, position, failed);
  }
  // From here on the type is a scalar. "new const int" is an error, because the value could not be
  // set later.
  if (!has_initializer) {
    if (get_type_qualifiers(type, false) & TQ_CONST) {
      error_at_pos(516, position);
      *failed = true;
    }
    // Null is returned both for an uninitialized object and for the error above, so the caller
    // must go by *failed and not by the result.
    return nullptr;
  }
  // An empty "()" on a scalar, as in "new int()", means zero.
  if (arguments == nullptr)
    return alloc_dynamic_init(dik_zero);
  // A scalar takes one value. The error is placed at the second argument, the first one too many.
  if (arguments->next != nullptr) {
    error_at_pos(146, &arguments->next->operand.start_position);
    free_operand_holder_chain(arguments);
    *failed = true;
    return nullptr;
  }
  an_operand *value = &arguments->operand;
  // Converts the value to the allocated type before the node is made, so the node already has the
  // object's type.
  prep_initializer_operand(value, type, 0, false, false, true, ocm_initializer);
  a_dynamic_init_ptr init = nullptr;
  if (value->kind == opk_error) {
    *failed = true;
  } else {
    init = alloc_dynamic_init(dik_expression);
    init->variant.expr = make_node_from_operand(value);
  }
  // value points into this list, so the node has to be made from it before the list is freed.
  free_operand_holder_chain(arguments);
  return init;
}

// The class std::type_info, or null before it is declared. The predeclared "type_info" is
// it once declared in the file scope (Microsoft mode without std); otherwise the header's.
a_type_ptr type_info_class() {
  // The predeclared type counts only once it has a symbol, that is, once it has been declared;
  // until then the search goes through namespace std.
  if (type_info_type != nullptr && type_info_type->source_corresp.symbol != nullptr)
    return type_info_type;
  a_locator std_locator = empty_locator;
  find_symbol_header("std", 3, &std_locator);
  // The ordinary lookup for "std" comes first, and the front end's own std symbol is used when
  // that finds no namespace.
  a_symbol_ptr std_symbol = id_lookup(&std_locator, LUF_NAMESPACES_ONLY);
  if (std_symbol == nullptr || std_symbol->kind != sk_namespace)
    std_symbol = get_std_namespace_symbol();
  if (std_symbol == nullptr || std_symbol->kind != sk_namespace)
    return nullptr;
  a_locator locator = empty_locator;
  find_symbol_header("type_info", 9, &locator);
  a_symbol_ptr found =
      namespace_member_id_lookup(&locator, std_symbol->kind_data.name_space, 0);
  // Something else named type_info in std, such as a function, is not accepted as the class.
  if (found == nullptr || found->kind != sk_class_or_struct_tag)
    return nullptr;
  return found->kind_data.type;
}

// The result of a construct that failed after it was scanned in full.
void finish_with_error(an_operand *result, const a_source_position *position) {
  make_error_operand(result);
  result->start_position = *position;
}

// The start of new and delete: error 57 in a constant expression, an optional "::" (the
// result) and the keyword.
a_boolean scan_new_or_delete_keyword(a_token_kind keyword, const char *internal_message,
                                     a_boolean *failed) {
  *failed = false;
  // The failure is only recorded. Scanning goes on so that the whole expression is consumed and
  // the parser continues after it.
  if (in_constant_context()) {
    error_at_curr_pos(57);
    *failed = true;
  }
  a_boolean global = false;
  if (curr_token == tok_colon_colon) {
    global = true;
    get_token();
  }
  // The caller must have checked that the expression starts with the keyword or with "::" and the
  // keyword; another token here is an internal error and not a user's mistake.
  if (curr_token != keyword)
    internal_error(internal_message);
  get_token();
  return global;
}

// A member allocation or deallocation function (of the kind) that new or delete of an
// object of the class calls must be accessible where the expression stands (265 otherwise),
// with the access a using-declaration in the class gives it.
a_boolean allocation_function_accessible(a_routine_ptr routine, int kind, a_type_ptr allocated,
                                         const a_source_position *position) {
  // A null routine, a routine without a symbol and a non-class object all count as accessible, so
  // callers need no tests of their own for these.
  a_symbol_ptr symbol = routine != nullptr ? routine->source_corresp.symbol : nullptr;
  a_type_ptr element = f_skip_typerefs(allocated);
  while (element->kind == tk_array)
    element = f_skip_typerefs(element->variant.array.element_type);
  if (symbol == nullptr || !is_class_struct_union_type(element))
    return true;
  // The routine's own symbol carries the access of the class that declares it. The name is looked
  // up again in the allocated class, so that an entry brought in by a using-declaration there
  // decides instead.
  if (symbol->flags1 & SF1_IS_CLASS_MEMBER) {
    a_locator locator;
    make_operator_locator(kind, &locator, position);
    if (a_symbol_ptr named = class_member_id_lookup(&locator, plain_type(element), 0))
      symbol = entry_for_chosen(named, symbol);
  }
  if (member_is_accessible(symbol, plain_type(element)))
    return true;
  // Reports the error itself, so a caller that gets false only has to produce an error operand.
  report_access_error_now(symbol, position);
  return false;
}

} // namespace

// Works in source order: placement, type, initializer. It then builds the size argument, resolves
// operator new, finds the matching operator delete and fills the node. Failures up to the
// initializer are gathered in failed and acted on after it, so the tokens of a bad expression are
// still consumed; later failures return at once.
void scan_new_operator(an_operand *result) {
  a_source_position position = curr_token_pos;
  a_boolean failed;
  a_boolean global =
      scan_new_or_delete_keyword(kw_new, "scan_new_operator: expected new", &failed);
  an_operand_holder *placement = nullptr;
  a_boolean parenthesized_type = false;
  // The first "(" may open a type or a placement list: "new (int)" against "new (p) int". The
  // token after it decides.
  if (curr_token == tok_lparen) {
    get_token();
    if (declaration_starts_here(dsh_type_id | dps_new_type)) {
      parenthesized_type = true;
    } else if (curr_token == tok_rparen) {
      // "new () T" has an empty placement list, which is error 29; scanning goes on with the type.
      error_at_curr_pos(29);
      failed = true;
      get_token();
    } else {
      placement = scan_arguments_to_rparen();
      expect_token(tok_rparen, 18);
      for (an_operand_holder *h = placement; h != nullptr; h = h->next)
        if (h->operand.kind == opk_error)
          failed = true;
      // A second "(" after the placement list encloses the type, as in "new (p) (T)".
      if (curr_token == tok_lparen) {
        get_token();
        parenthesized_type = true;
      }
    }
  }
  a_source_position type_position = curr_token_pos;
  // Holds a value only when has_dimension is true.
  an_operand dimension;
  a_boolean has_dimension = false;
  a_type_ptr type;
  if (parenthesized_type) {
    scan_type_name(&type, nullptr, nullptr);
    expect_token(tok_rparen, 18);
  } else {
    type = scan_new_type_id(&dimension, &has_dimension);
    if (has_dimension && dimension.kind == opk_error)
      failed = true;
  }
  // Skipped when a bound was already taken out. For "typedef int T[3]", "new T[2]" arrives with
  // the dimension 2 and the type int[3], and that inner array must stay whole.
  if (!has_dimension) {
    // "new (int[3])", "new T" for "typedef int T[3]": an array type written whole; its
    // outermost bound becomes the element count.
    if (is_array_type(type) && !is_error_type(type)) {
      // The outermost bound of a parenthesized array type becomes the element count.
      a_type_ptr array = f_skip_typerefs(type);
      make_integer_constant(&dimension.value.constant, 0, targ_size_t_int_kind);
      // "new (int[3])" becomes the same as "new int[3]": the dimension is the constant 3 and the
      // type is int.
      make_int_constant_operand(static_cast<long long>(array->variant.array.number_of_elements),
                                &dimension);
      has_dimension = true;
      // An array written without a bound gives no count to allocate.
      if (is_incomplete_type(type)) {
        error_at_pos(70, &type_position);
        failed = true;
      }
      type = array->variant.array.element_type;
    }
  }
  // The allocated object's type.
  if (!is_error_type(type) && !failed) {
    // Incomplete classes are tested first so that they get error 70; void, functions, references
    // and other incomplete types get 356.
    if (is_class_struct_union_type(type) && is_incomplete_type(plain_type(type))) {
      error_at_pos(70, &type_position);
      failed = true;
    } else if (is_void_type(type) || is_routine_type(type) || is_reference_type(type) ||
               is_incomplete_type(type)) {
      error_at_pos(356, &type_position);
      failed = true;
    } else if (is_abstract_class_type(type)) {
      diagnose_abstract_class_use(322, plain_type(type), &type_position);
      failed = true;
    }
  }
  // No message is given here for an error type; it only makes the expression fail.
  if (is_error_type(type))
    failed = true;
  a_dynamic_init_ptr init = nullptr;
  // The initializer is analysed only for a usable type. Otherwise its tokens are read and thrown
  // away, so that parsing resumes after the ")".
  if (!failed) {
    a_boolean init_failed = false;
    init = scan_new_initializer(&type, has_dimension, &position, &init_failed);
    failed = init_failed;
  } else if (curr_token == tok_lparen) {
    free_operand_holder_chain(scan_argument_list());
    expect_token(tok_rparen, 18);
  }
  if (failed) {
    free_operand_holder_chain(placement);
    finish_with_error(result, &position);
    return;
  }
  // The size argument.
  an_operand_holder *size = alloc_operand_holder();
  // The size goes in front of the placement arguments, so "new (p) T" is resolved as operator
  // new(size, p).
  size->next = placement;
  size->operand.flags_c = 0;
  // Must follow the initializer: for "new auto(value)" the type is not known before the deduction
  // there.
  a_targ_size_t element_size = f_skip_typerefs(type)->size;
  if (has_dimension) {
    // The count is cast to size_t before multiplying, so the product is computed in that type. For
    // "new int[n][3]" with a 4-byte int, the type is int[3] with size 12 and the argument is n *
    // 12.
    an_expr_node_ptr count = cast_node(make_node_from_operand(&dimension), size_t_type(), true);
    // With an element size of 1 the count is already the number of bytes, so no multiplication is
    // built.
    if (element_size != 1) {
      a_constant multiplier;
      make_integer_constant(&multiplier, static_cast<long long>(element_size), targ_size_t_int_kind);
      an_operand factor;
      make_constant_operand(&multiplier, &factor);
      // The two operands of the multiplication are linked through next: first the count, then the
      // element size.
      count->next = make_node_from_operand(&factor);
      count = make_operation_node(eok_multiply, size_t_type(), count);
    }
    make_expression_operand(count, size_t_type(), &size->operand);
  } else {
    a_constant bytes;
    make_integer_constant(&bytes, static_cast<long long>(element_size), targ_size_t_int_kind);
    make_constant_operand(&bytes, &size->operand);
  }
  size->operand.start_position = position;
  // Without array_new_and_delete an array uses the plain operator new. The lookup below is then
  // forced to the global one, so a class's own operator new, written for single objects, is not
  // called for an array.
  int kind = has_dimension && array_new_and_delete ? opk_fn_new_array : opk_fn_new;
  a_symbol_ptr functions = find_operator_new_or_delete(
      kind, type, global || (has_dimension && !array_new_and_delete), &position);
  an_expr_node_ptr arguments = nullptr;
  // The size first, then the placement arguments.
  a_routine_ptr routine =
      resolve_call_and_convert_arguments(functions, size, 304, 308, &position, &arguments);
  if (routine == nullptr || !allocation_function_accessible(routine, kind, type, &position)) {
    finish_with_error(result, &position);
    return;
  }
  // Stays null when exceptions are off, since no cleanup after a throwing initialization is then
  // needed.
  a_routine_ptr dealloc = nullptr;
  if (exceptions) {
    a_boolean array_form = kind == opk_fn_new_array;
    // The same array form and the same forced global lookup are used as for the allocation, so
    // that the two functions belong together.
    dealloc = corresponding_deallocation_function(
        routine, array_form ? opk_fn_delete_array : opk_fn_delete, type,
        global || (has_dimension && !array_new_and_delete), &position);
    if (dealloc != nullptr &&
        !allocation_function_accessible(dealloc, array_form ? opk_fn_delete_array : opk_fn_delete,
                                        type, &position)) {
      finish_with_error(result, &position);
      return;
    }
    if (dealloc != nullptr) {
      // Marks the function as used, because the cleanup path calls it although the source does not
      // name it.
      dealloc->source_corresp.referenced = 1;
    } else if (initialization_can_throw(init)) {
      // A missing match is only a warning, given when the initialization can throw: the memory
      // would then not be freed.
      warning_at_pos_with_str_and_sym(830, &position, array_form ? "[]" : "",
                                      routine->source_corresp.symbol);
    }
  }
  an_expr_node_ptr node = alloc_expr_node(enk_new);
  // For an array this points to the element: "new int[5]" has type int *, and "new int[n][3]" has
  // a pointer to int[3].
  node->type = make_pointer_type(type, 0);
  a_new_supplement_ptr supplement = node->variant.new_supplement;
  supplement->dealloc_routine = dealloc;
  supplement->type = type;
  supplement->routine = routine;
  supplement->placement_args = arguments;  // the size first
  supplement->init = init;
  // Records a "::" that was written, not a global lookup forced for an array.
  if (global)
    supplement->flags |= NSF_GLOBAL;
  // Only asks whether there was a placement list; the arguments themselves are in placement_args
  // after the size.
  if (placement != nullptr)
    supplement->flags |= NSF_PLACEMENT;
  // Also set when the array came from a typedef or a parenthesized type, and when the plain
  // operator new allocates it.
  if (has_dimension)
    supplement->flags |= NSF_ARRAY;
  cpp_entities_declared = true;
  make_expression_operand(node, node->type, result);
  result->flags_b |= OPB_HAS_EFFECT | OPB_NOT_COMPOSITE;
  mark_operand_used(OPU_USED | OPU_VALUE_FETCHED, result);
  result->start_position = position;
}

// Scans the operand and makes sure it is a pointer to an object, picks the destructor from the
// element class, then the deallocation function. Both are recorded in the node, the destructor on
// a destruction record together with the pointer.
void scan_delete_operator(an_operand *result) {
  a_source_position position = curr_token_pos;
  a_boolean failed;
  a_boolean global =
      scan_new_or_delete_keyword(kw_delete, "scan_delete_operator: expected delete", &failed);
  a_boolean array = false;
  if (curr_token == tok_lbracket) {
    array = true;
    get_token();
    // The old form "delete [n] p" is still read. The count is scanned and dropped, with a warning
    // in Microsoft mode and the anachronism severity elsewhere.
    if (curr_token != tok_rbracket) {
      diag_at_pos(microsoft ? es_warning : static_cast<a_diag_severity>(anachronism_severity), 387,
                  &curr_token_pos);
      an_operand ignored;
      ignored.flags_c = 0;
      scan_expr_full(&ignored, nullptr, 0, 0);
    }
    expect_token(tok_rbracket, 17);
  }
  an_operand operand;
  operand.flags_c = 0;
  // Reads only as far as a unary operand goes, so "delete p + 1" deletes p and leaves the "+ 1" to
  // the caller.
  scan_expr_full(&operand, nullptr, prec_prefix, 0);
  if (operand.kind != opk_error && is_class_struct_union_type(operand.type)) {
    // A class object is deleted through its conversion to a pointer.
    a_user_conversion_result conversion;
    // An ambiguous conversion is not applied. The operand then keeps its class type and gets error
    // 44 below as not being a pointer.
    if (find_conversion_function_to_type(&operand, make_pointer_type(void_type(), 0), false,
                                         &conversion) &&
        !conversion.ambiguous)
      apply_user_conversion(&operand, &conversion, nullptr);
  }
  do_operand_conversions(&operand, 0);
  a_type_ptr pointed = nullptr;
  if (operand.kind != opk_error) {
    if (!is_pointer_type(operand.type)) {
      error_operand_with_message(44, &operand);
    } else {
      pointed = type_pointed_to(operand.type);
      if (is_routine_type(pointed))
        error_operand_with_message(435, &operand);
    }
  }
  if (operand.kind == opk_error)
    failed = true;
  a_routine_ptr destructor = nullptr;
  if (!failed) {
    a_type_ptr element = pointed;
    // A pointer to an array of class objects still needs the class's destructor, so the array
    // levels are removed first.
    while (is_array_type(element))
      element = array_element_type(element);
    if (is_class_struct_union_type(element)) {
      a_type_ptr cls = plain_type(element);
      // Deleting an incomplete class is only a warning. The destructor stays null, so the node
      // frees the memory without destroying the object.
      if (is_incomplete_type(cls)) {
        warning_at_pos(414, &operand.start_position);
      } else if (cls->variant.class_struct_union.extra_info != nullptr) {
        destructor = cls->variant.class_struct_union.extra_info->destructor;
        if (destructor != nullptr)
          destructor->source_corresp.referenced = 1;
      }
    }
  }
  if (failed) {
    finish_with_error(result, &position);
    return;
  }
  // Mirrors the choice in scan_new_operator: without array_new_and_delete, "delete[]" uses the
  // plain global function, and so frees with the partner of what allocated.
  int kind = array && array_new_and_delete ? opk_fn_delete_array : opk_fn_delete;
  a_symbol_ptr functions = find_operator_new_or_delete(
      kind, pointed, global || (array && !array_new_and_delete), &position);
  // The usual deallocation function: the one whose only parameter is the pointer.
  a_boolean ambiguous = false;
  a_symbol_ptr usual = select_usual_deallocation_function(functions, &ambiguous);
  a_routine_ptr routine = usual != nullptr ? usual->kind_data.routine : nullptr;
  if (ambiguous) {
    error_at_pos_with_sym(266, &position, functions);
    finish_with_error(result, &position);
    return;
  }
  // Functions were found, but none has the usual form. When the lookup itself gave nothing,
  // routine stays null and the node is still built with it.
  if (routine == nullptr && functions != nullptr) {
    error_at_pos(832, &position);
    finish_with_error(result, &position);
    return;
  }
  if (routine != nullptr && !allocation_function_accessible(routine, kind, pointed, &position)) {
    finish_with_error(result, &position);
    return;
  }
  if (routine != nullptr)
    routine->source_corresp.referenced = 1;
  // Done after the deallocation function has passed its checks, so an expression that already
  // failed does not also report on its destructor.
  if (destructor != nullptr)
    check_destructor_use(pointed, &position);
  an_expr_node_ptr node = alloc_expr_node(enk_delete);
  node->type = void_type();
  a_delete_supplement_ptr supplement = node->variant.delete_supplement;
  supplement->type = pointed;
  supplement->routine = routine;
  // The pointer rides on the destruction record, with the destructor when there is one.
  a_dynamic_init_ptr destruction = alloc_dynamic_init(dik_expression);
  destruction->variant.expr = make_node_from_operand(&operand);
  destruction->destructor = destructor;
  destruction->needs_destruction = destructor != nullptr;
  // The flags keep the form as written, taken from array and not from kind, so "delete[]" is still
  // known as an array delete when the plain operator does the freeing.
  destruction->construction_flags |= (array ? DSF_ARRAY_DELETE : 0) | (global ? DSF_GLOBAL_DELETE : 0);
  supplement->init = destruction;
  cpp_entities_declared = true;
  make_expression_operand(node, void_type(), result);
  result->flags_b |= OPB_HAS_EFFECT | OPB_NOT_COMPOSITE;
  mark_operand_used(OPU_USED | OPU_VALUE_FETCHED, result);
  result->start_position = position;
}

// Checks the operand, builds the exception object's initialization and hangs it under an eok_throw
// node. Disabled exceptions and constant contexts make it fail, though the operand is still
// scanned; the embedded_cpp message alone does not.
void scan_throw_operator(an_operand *result) {
  a_source_position position = curr_token_pos;
  a_boolean failed = false;
  if (!exceptions) {
    error_at_curr_pos(540);
    failed = true;
  } else if (in_constant_context()) {
    error_at_pos(57, &position);
    failed = true;
  } else if (embedded_cpp) {
    downgradable_error_at_pos(&position, 876);
  }
  if (curr_token != kw_throw)
    internal_error("scan_throw_operator: expected throw");
  get_token();
  an_expr_node_ptr exception_init = nullptr;
  // A plain "throw;" skips this block and leaves exception_init null, which is how the node shows
  // that the current exception is thrown again.
  if (token_can_start_expression(curr_token)) {
    an_operand operand;
    operand.flags_c = 0;
    // Stops before a comma operator, so in "throw a, b" the operand is a.
    scan_expr_full(&operand, nullptr, prec_assignment, 0);
    // Arrays and functions become pointers here, so "throw \"x\"" throws a pointer to characters.
    // A class operand is left as it is for the copy construction below.
    if (operand.kind != opk_error && !is_class_struct_union_type(operand.type))
      do_operand_conversions(&operand, 0);
    a_type_ptr type = operand.type;
    if (operand.kind != opk_error) {
      if (is_void_type(type)) {
        error_at_pos(601, &operand.start_position);
        failed = true;
      } else if (is_incomplete_type(type)) {
        error_at_pos(70, &operand.start_position);
        // A pointer to an incomplete type is reported, apart from pointers to void and to
        // functions. In Microsoft mode this is a warning and the throw is still built.
        failed = true;
      } else if (is_pointer_type(type) && !is_void_type(type_pointed_to(type)) &&
                 is_incomplete_type(type_pointed_to(type)) &&
                 !is_routine_type(type_pointed_to(type))) {
        diag_at_pos(microsoft ? es_warning : es_error, 1272, &operand.start_position);
        failed = failed || !microsoft;
      } else if (is_abstract_class_type(type)) {
        diagnose_abstract_class_use(322, plain_type(type), &operand.start_position);
        failed = true;
      }
    } else {
      failed = true;
    }
    if (!failed) {
      // The exception object is a copy of the operand, of its type without qualifiers.
      a_type_ptr object_type = f_skip_typerefs(unqualified_type(type));
      an_operand_holder *argument = alloc_operand_holder();
      argument->next = nullptr;
      argument->operand = operand;
      a_dynamic_init_ptr init = nullptr;
      if (is_class_struct_union_type(object_type)) {
        a_boolean init_failed = false;
        // The thrown operand is the sole constructor argument, so the usual constructor choice and
        // its errors apply to the copy.
        init = make_class_construction(object_type, argument, false, &position, &init_failed);
        failed = init_failed;
        a_type_ptr cls = plain_type(object_type);
        // The exception object is destroyed after it is handled, so its destructor counts as used
        // although the source does not name it.
        if (!failed && cls->variant.class_struct_union.extra_info != nullptr &&
            cls->variant.class_struct_union.extra_info->destructor != nullptr)
          cls->variant.class_struct_union.extra_info->destructor->source_corresp.referenced = 1;
      } else {
        init = alloc_dynamic_init(dik_expression);
        init->variant.expr = make_node_from_operand(&argument->operand);
        // Freed after the node has been made from the operand inside it.
        free_operand_holder_chain(argument);
      }
      if (!failed) {
        // Wraps the record in an expression node, since the operand of the throw operation has to
        // be an expression.
        exception_init = alloc_expr_node(enk_dynamic_init);
        exception_init->type = object_type;
        exception_init->variant.dynamic_init.dynamic_init = init;
      }
    }
  }
  if (failed) {
    finish_with_error(result, &position);
    return;
  }
  an_expr_node_ptr node = make_operation_node(eok_throw, void_type(), exception_init);
  cpp_entities_declared = true;
  make_expression_operand(node, void_type(), result);
  result->flags_b |= OPB_HAS_EFFECT | OPB_NOT_COMPOSITE;
  mark_operand_used(OPU_USED | OPU_VALUE_FETCHED, result);
  result->start_position = position;
}

// Accepts a type or an expression and yields an lvalue of const type_info. The operand itself is
// kept only when its dynamic type matters; otherwise the type alone goes into the node.
void scan_typeid_operator(an_operand *result) {
  a_source_position position = curr_token_pos;
  a_boolean failed = false;
  if (embedded_cpp)
    downgradable_error_at_pos(&position, 878);
  // The class must be both declared and complete, because the result is an lvalue of it. Scanning
  // continues after either error so that the operand is consumed.
  if (in_constant_context()) {
    error_at_pos(57, &position);
    failed = true;
  } else if (type_info_class() == nullptr || is_incomplete_type(type_info_class())) {
    error_at_curr_pos(693);
    failed = true;
  }
  get_token();
  a_type_ptr type = error_type();
  an_expr_node_ptr kept = nullptr;
  if (expect_token(tok_lparen, 125)) {
    if (declaration_starts_here(dsh_type_id)) {
      scan_type_name(&type, nullptr, nullptr);
      // A reference stands for the type it refers to, so typeid(T &) gives the same result as
      // typeid(T).
      if (is_reference_type(type))
        type = type_pointed_to(type);
    } else {
      an_operand operand;
      operand.flags_c = 0;
      scan_expr_full(&operand, nullptr, 0, 0);
      // The operand's own type: an array or a function is not converted to a pointer.
      do_operand_conversions(&operand, DOC_NO_LVALUE_TO_RVALUE | DOC_NO_ARRAY_TO_POINTER | DOC_NO_FUNCTION_TO_POINTER);
      if (operand.kind == opk_error) {
        failed = true;
      } else {
        type = operand.type;
        // For an lvalue of a polymorphic class, such as "*p", the type is found at run time, so
        // the expression has to stay in the node. For other operands kept stays null and the
        // static type is the answer.
        if (operand.value_category == vcat_lvalue && is_polymorphic_class_type(type))
          kept = make_node_from_operand(&operand);
      }
    }
    expect_token(tok_rparen, 18);
  } else {
    failed = true;
  }
  if (!failed && !is_error_type(type)) {
    // Top-level qualifiers do not count, so typeid(const T) equals typeid(T).
    type = f_skip_typerefs(unqualified_type(type));
    // void is let through although it is incomplete, since typeid(void) is valid.
    if (is_incomplete_type(type) && !is_void_type(type)) {
      error_at_pos(70, &position);
      failed = true;
    }
  }
  if (failed || is_error_type(type)) {
    finish_with_error(result, &position);
    return;
  }
  an_expr_node_ptr node = alloc_expr_node(enk_typeid);
  a_type_ptr result_type = f_make_qualified_type(type_info_class(), TQ_CONST);
  // The node's own type is a pointer to const type_info, while the operand made from it has the
  // class type and is marked as an lvalue.
  node->type = make_pointer_type(result_type, 0);
  node->variant.raw.word1 = type;
  node->variant.raw.word2 = kept;
  cpp_entities_declared = true;
  make_expression_operand(node, result_type, result);
  result->value_category = vcat_lvalue;
  // Unlike new, delete and throw, this sets no OPB_HAS_EFFECT, as typeid by itself changes
  // nothing.
  result->flags_b |= OPB_NOT_COMPOSITE;
  mark_operand_used(OPU_USED | OPU_VALUE_FETCHED, result);
  result->start_position = position;
}
