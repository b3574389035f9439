// Stand-in for the declaration parser's services that the expression parser calls: type
// names made of the builtin type keywords, qualifiers, typedef names and struct, union and
// enum tags, with pointer and array abstract declarators; and the implicit declaration of
// a called, undeclared function; compound literal initializers stop with an internal
// error. The declaration parser replaces this file.
#include "decl_parse.h"
#include "error.h"
#include "expr_parse.h"
#include "fe_options.h"
#include "lexical.h"
#include "lookup.h"
#include "token_cache.h"
#include "constants.h"
#include "il_alloc.h"
#include "types.h"

a_symbol *declare_implicit_routine(a_locator *locator, a_type_ptr routine_type);

static a_symbol *typedef_symbol_at_current_token() {
  if (curr_token != tok_identifier)
    return nullptr;
  a_locator locator = curr_token_locator;
  a_symbol *symbol = id_lookup(&locator, 0);
  return symbol != nullptr && symbol->kind == sk_type ? symbol : nullptr;
}

static a_boolean is_type_keyword(a_token_kind token) {
  switch (token) {
  case 66: case 67: case 71: case 73: case 75: case 79: case 80: case 83: case 84:
  case 87: case 90: case 91: case 92: case 93: case 106:
    return true;
  default:
    return false;
  }
}

a_boolean token_can_start_declaration(int flags) {
  (void)flags;
  return is_type_keyword(curr_token) || typedef_symbol_at_current_token() != nullptr;
}

a_boolean declaration_starts_here(int flags) {
  return token_can_start_declaration(flags);
}

static a_type_ptr scan_specifiers(a_boolean *has_qualifiers) {
  int shorts = 0, longs = 0, signs = 0, unsigneds = 0, chars = 0, ints = 0;
  a_type_ptr type = nullptr;
  a_type_qualifier_set qualifiers = 0;
  a_boolean any = false;
  for (;; any = true) {
    switch (curr_token) {
    case 66: chars++; break;
    case 79: ints++; break;
    case 83: shorts++; break;
    case 80: longs++; break;
    case 84: signs++; break;
    case 91: unsigneds++; break;
    case 92: type = void_type(); break;
    case 75: type = float_type(fk_float); break;
    case 71: type = float_type(fk_double); break;
    case 106: type = bool_type(); break;
    case 67: qualifiers |= TQ_CONST; break;
    case 93: qualifiers |= TQ_VOLATILE; break;
    case 87:
    case 90:
    case 73: {
      a_symbol_kind kind = curr_token == 87 ? sk_class_or_struct_tag
                           : curr_token == 90 ? sk_union_tag
                                              : sk_enum_tag;
      get_token();
      if (curr_token != tok_identifier) {
        error_at_curr_pos(40);
        return error_type();
      }
      a_locator locator = curr_token_locator;
      a_symbol *tag = curr_tag_symbol(&locator, kind, false);
      type = tag != nullptr ? tag->kind_data.type : error_type();
      if (tag == nullptr)
        error_at_curr_pos(40);
      break;
    }
    case tok_identifier: {
      a_symbol *symbol = type == nullptr && !chars && !ints && !shorts && !longs && !signs &&
                                 !unsigneds
                             ? typedef_symbol_at_current_token()
                             : nullptr;
      if (symbol == nullptr)
        goto done;
      type = symbol->kind_data.type;
      break;
    }
    default:
      goto done;
    }
    get_token();
  }
done:
  if (!any)
    return nullptr;
  if (type == nullptr) {
    if (chars)
      type = integer_type(unsigneds ? ik_unsigned_char : signs ? ik_signed_char : ik_char);
    else if (longs >= 2)
      type = integer_type(unsigneds ? ik_unsigned_long_long : ik_long_long);
    else if (longs == 1)
      type = integer_type(unsigneds ? ik_unsigned_long : ik_long);
    else if (shorts)
      type = integer_type(unsigneds ? ik_unsigned_short : ik_short);
    else
      type = integer_type(unsigneds ? ik_unsigned_int : ik_int);
  } else if (longs == 1 && is_floating_type(type) &&
             f_skip_typerefs(type)->variant.floating.float_kind == fk_double) {
    type = float_type(fk_long_double);
  }
  if (has_qualifiers != nullptr)
    *has_qualifiers = qualifiers != 0;
  return qualifiers != 0 ? f_make_qualified_type(type, qualifiers) : type;
}

a_type_ptr scan_type_name(a_type_ptr *result, a_boolean *has_qualifiers, a_boolean *defines_type) {
  if (defines_type != nullptr)
    *defines_type = false;
  a_type_ptr type = scan_specifiers(has_qualifiers);
  if (type == nullptr) {
    error_at_curr_pos(29);
    type = error_type();
  }
  while (curr_token == tok_star) {
    get_token();
    type = make_pointer_type(type, 0);
    a_type_qualifier_set q = 0;
    while (curr_token == 67 || curr_token == 93) {
      q |= curr_token == 67 ? TQ_CONST : TQ_VOLATILE;
      get_token();
    }
    if (q != 0)
      type = f_make_qualified_type(type, q);
  }
  while (curr_token == tok_lbracket) {
    get_token();
    a_constant bound;
    scan_constant_expression(&bound);
    expect_token(tok_rbracket, 17);
    a_type_ptr array = alloc_type(tk_array);
    array->variant.array.element_type = type;
    if (bound.kind == ck_integer) {
      array->variant.array.number_of_elements = a_targ_size_t(integer_constant_bits(&bound));
      set_array_type_size(array, false);
    }
    type = array;
  }
  if (result != nullptr)
    *result = type;
  return type;
}

void declare_implicit_function(a_symbol *symbol) {
  a_locator locator = empty_locator;
  locator.header = symbol->header;
  locator.position = symbol->decl_position;
  a_type_ptr routine_type = alloc_type(tk_routine);
  routine_type->variant.routine.return_type = integer_type(ik_int);
  routine_type->variant.routine.extra_info->prototyped = 0;
  declare_implicit_routine(&locator, routine_type);
}

void scan_compound_literal_initializer(a_type_ptr *type, a_boolean static_storage,
                                       a_dynamic_init_ptr *dynamic_init,
                                       a_constant_ptr *constant) {
  (void)type;
  (void)static_storage;
  (void)dynamic_init;
  (void)constant;
  internal_error("scan_compound_literal_initializer: compound literal initializers are not built");
}
