// The translation unit as a sequence of declarations: one declaration with its
// specifiers and declarators, the special forms before the specifiers, declarations
// without declarators, and the routine, variable and typedef steps of each declarator.
#include <cstring>
#include <string>
#include <unordered_map>

#include "class_decl.h"
#include "cpp_decls.h"
#include "decl_entities.h"
#include "decl_parse.h"
#include "ms_attributes.h"
#include "ms_modifiers.h"
#include "decl_spec.h"
#include "decls.h"
#include "templates.h"
#include "access_check.h"
#include "error.h"
#include "expr_parse.h"
#include "folding.h"
#include "target.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "keyword_tokens.h"
#include "lookup.h"
#include "misra.h"
#include "misra_identifiers.h"
#include "misra_info.h"
#include "pragma.h"
#include "precompiled_header.h"
#include "scope_stk.h"
#include "stdc_pragma.h"
#include "symbol_ref.h"
#include "stubs.h"
#include "token_cache.h"
#include "types.h"

// The condition is tested in each use, with no build switch around it, and the whole thing is one
// expression of type void, so it can stand as a statement. __LINE__ gives the line of the use, not
// of this definition.
#define DECLS_TOP_ASSERT(cond, function, text)                                                    \
  ((cond) ? (void)0 : assertion_failed("decls", __LINE__, (function), (text)))

namespace {

// Results of the special declaration dispatch and of the after-specifier step.
enum {
  // The values differ in who takes the closing ";". With sdd_expect_semicolon the caller must find
  // one and reports 65 if it is missing; with sdd_done the caller takes one if it is there; with
  // sdd_done_completely the caller touches no token at all.
  sdd_ordinary = 0,
  sdd_expect_semicolon = 2,
  sdd_done = 3,
  sdd_done_completely = 4
};
// asp_ended_at_semicolon leaves the ";" as the current token for the end of
// parse_declaration_body. asp_handled means it is already consumed, so that end must neither ask
// for one nor read on.
enum { asp_declarators = 0, asp_ended_at_semicolon = 1, asp_handled = 3 };

// Looks at the current token alone. It lets a declaration without specifiers, such as "main() {
// }", through to the specifier scan instead of being refused as a stray token.
a_boolean token_can_start_declarator() {
  if (language_mode == lm_cplusplus &&
      (curr_token == tok_colon_colon || curr_token == tok_tilde || curr_token == kw_operator ||
       curr_token == tok_and))
    return true;
  return curr_token == tok_identifier || curr_token == tok_lparen || curr_token == tok_star;
}

// After a declaration's comma: a token that begins a declarator and never specifiers.
a_boolean token_only_starts_declarator() {
  // A plain identifier is left out on purpose, since it may name a type: in "int a, *b" the "*"
  // answers true, while in "int a, b" the "b" comes to the default case and is true only if a
  // qualified name or a pointer to member follows.
  switch (curr_token) {
  case tok_lparen: case tok_star: case tok_and: case tok_lbracket: case kw_operator:
  case kw_based: case kw_cdecl: case kw_fastcall: case kw_stdcall: case kw_thiscall:
  case kw_regparam2: case kw_regparam3: case kw_ptr16: case kw_far:
    return true;
  default:
    return ptr_to_member_follows() || qualified_name_follows();
  }
}

// The forms before the specifiers: stray ";" and "{", asm declarations and, outside
// C, the C++ forms.
int special_declaration_dispatch(a_decl_parse_state *state) {
  // A bracketed list followed by ";" stands by itself. Otherwise the list is kept in the state and
  // the dispatch goes on with the token after it, so attributes may precede any of the forms below
  // as well as an ordinary declaration.
  if (microsoft && curr_token == tok_lbracket) {
    an_attribute_ptr list = scan_bracketed_attributes(true);
    if (curr_token == tok_semicolon) {
      attach_standalone_attributes(&list);
      return sdd_done;
    }
    append_bracketed_attributes(&state->attributes, list);
  }
  if (language_mode == lm_cplusplus) {
    switch (curr_token) {
    case kw_template: case kw_export:
      template_declaration();
      return sdd_done_completely;
    case kw_overload:
      // A false result means "overload" was consumed but no list of names followed. The rest is
      // then parsed as usual: "overload int f(int);" goes on as "int f(int);", while "overload f,
      // g;" only needs its ";".
      return scan_overload_declaration() ? sdd_expect_semicolon : sdd_ordinary;
    case kw_static_assert:
      // The argument leaves the ";" alone, because the sdd_expect_semicolon result makes the
      // caller ask for it. Taking it in both places would demand two.
      scan_static_assertion(true);
      return sdd_expect_semicolon;
    case kw_extern:
      // Only a lookahead tells the meanings of "extern" apart. Before "template" the keyword is
      // consumed first, so the directive scan starts at "template"; before a string literal it
      // stays current for linkage_specification. In other cases it is a storage class and falls
      // through to the ordinary path.
      if (peek_next_token(nullptr) == kw_template) {
        get_token();
        explicit_instantiation_directive(true);
        return sdd_done_completely;
      }
      if (peek_next_token(nullptr) == tok_string_literal) {
        linkage_specification((state->flags_a & dpa_file_level) != 0);
        return sdd_done_completely;
      }
      break;
    case kw_namespace:
      namespace_declaration();
      return sdd_done_completely;
    case kw_using:
      using_declaration_or_directive();
      return sdd_done_completely;
    default:
      break;
    }
  }
  if (curr_token == kw_static_assert) {
    // Outside C++ the keyword exists only with the ZM16 core variants that refuse it.
    error_at_curr_pos_with_str(3078, "static_assert");
    // The assertion is still scanned after the error, so that its parentheses and message are
    // consumed and parsing resumes at the ";".
    scan_static_assertion(true);
    return sdd_expect_semicolon;
  }
  // Only kw_asm needs the lookahead. The other two spellings get tok_lparen as their supposed next
  // token, which fails the test below, so they lead straight to an asm declaration.
  if (curr_token == kw_asm2 || curr_token == kw_naked_asm || curr_token == kw_asm) {
    // "asm" before a name or a keyword is the storage class of an assembler function;
    // before anything else it starts an asm declaration, which wants its "(".
    a_token_kind next = curr_token == kw_asm ? peek_next_token(nullptr) : tok_lparen;
    // The range test relies on the order of the token codes: those from kw_auto up to, but not
    // including, tok_error count as keywords. Thus "asm int f()" is ordinary and "asm(" is not.
    if (next == tok_identifier || (next >= kw_auto && next < tok_error))
      return sdd_ordinary;
    // An asm declaration: its entry goes on the file's list (not among old-style
    // parameter declarations). The VT family lists none: like its assembler statements,
    // the declaration is an error there rather than text dropped without a word.
    if (target_family == tf_vt) {
      // Only the spelling quoted in the message depends on the checking mode. The declaration is
      // parsed after the error either way, so its tokens do not cause further messages.
      if (check == check_nz)
        error_at_curr_pos_with_str(3039, "asm");
      else
        error_at_curr_pos_with_str(3040, "__asm");
    }
    asm_declaration((state->flags_b & dpb_kr_parameter) == 0, false);
    return sdd_done;
  }
  if (token_can_start_declaration(dsh_named_declarators) || token_can_start_declarator())
    return sdd_ordinary;
  if (curr_token == tok_semicolon) {
    // The ";" is reported but not consumed here; the sdd_done result makes the caller take it.
    // Inside a linkage specification the severity is higher than for a stray ";" elsewhere.
    if (state->flags_b & dpb_linkage_spec)
      diag_at_curr_pos(es_discretionary_error, 169);
    else
      diag_at_curr_pos(strict ? strict_severity : es_remark, 381);
    return sdd_done;
  }
  // A block without a header gets one message and is skipped to its matching brace. If a
  // declaration follows directly, as in "{ ... } int x;", the same call goes on to parse it;
  // otherwise nothing more is consumed.
  if (curr_token == tok_lbrace) {
    error_at_curr_pos(169);
    flush_until_matching_token();
    if (curr_token == tok_rbrace)
      get_token();
    return token_can_start_declaration(dsh_named_declarators) || token_can_start_declarator()
               ? sdd_ordinary
               : sdd_done_completely;
  }
  error_at_curr_pos(169);
  // Skip the construct so that parsing resumes at the next declaration.
  a_stop_set stop = {};
  // The end of the source must be among the stops, or the skip could run past it when neither ";"
  // nor "}" is left.
  stop[tok_semicolon] = stop[tok_end_of_source] = stop[tok_rbrace] = 1;
  skip_to_stop_token(stop, 1);
  // A "}" has to be consumed here because the caller's sdd_done step takes only a ";". Left in
  // place, it would be the first token of the next declaration and be refused again without end.
  if (curr_token == tok_rbrace)
    get_token();
  return sdd_done;
}

// Builds the option word in two steps: a base chosen by where the declaration stands, then bits
// for its state. The caller sets dpb_had_specifiers before asking, so an ordinary file-level
// declaration gets 0x1000803 | 0x20B0 = 0x10028B3, and an old-style parameter declaration
// 0x1000803 | 0x1008 = 0x100180B.
a_decl_spec_options decl_specifier_options(a_decl_parse_state *state) {
  a_decl_spec_options options;
  if (state->flags_a & dpa_asm_declaration)
    options = 0x1000002;
  else if (state->flags_b & dpb_linkage_spec)
    options = 0x1004803;
  else
    options = 0x1000803;
  if (state->flags_b & dpb_kr_parameter)
    options |= 0x1008;
  else if (state->flags_b & dpb_had_specifiers)
    options |= 0x20B0;
  else
    options |= (c99 || microsoft_bugs) ? 0xA0 : 0x80;
  return options;
}

int parse_declaration_body(a_decl_parse_state *state_in, a_boolean at_file_level,
                           a_boolean kr_parameters);

// The objects of anonymous unions at namespace or block scope, by the symbols of their
// members.
std::unordered_map<const a_symbol *, a_symbol *> anonymous_union_objects;
// Numbers the invented object names so that two unnamed unions in one scope do not collide. It is
// incremented before use, so the first is 1.
unsigned long anonymous_union_count = 0;

// The members of an anonymous union object become names of the declaration scope for
// the union's parts (nested anonymous members' names too).
void enter_anonymous_union_members(a_type_ptr union_type, a_symbol *object, int depth,
                                   const a_source_position *position) {
  // Typedefs are skipped first because only the underlying class type carries the field list. An
  // empty list enters nothing.
  for (a_field_ptr f = f_skip_typerefs(union_type)->variant.class_struct_union.field_list; f != nullptr;
       f = f->next) {
    // An unnamed field of class type is a nested anonymous member: its names are entered too, and
    // for the same outermost object. Other unnamed fields, such as padding bit-fields, have no
    // name to enter and are passed over.
    if (f->source_corresp.name == nullptr) {
      if (is_class_struct_union_type(f->type))
        enter_anonymous_union_members(f->type, object, depth, position);
      continue;
    }
    a_locator locator = empty_locator;
    find_symbol_header(f->source_corresp.name, std::strlen(f->source_corresp.name), &locator);
    locator.position = f->position;
    // A name already in the scope is reported at the declaration's position and skipped, so the
    // earlier symbol keeps its meaning and the remaining members are still entered. Members
    // entered a moment ago count too, as they go into the same scope.
    if (ordinary_symbol_in_scope(locator.header, depth) != nullptr) {
      error_at_pos_with_str(101, position, f->source_corresp.name);
      continue;
    }
    a_boolean quiet = false;
    // The symbol stands in the enclosing scope yet has the kind of a field and points to the field
    // in the union. The object it belongs to is found only through the map filled below.
    a_symbol *symbol = enter_symbol_for_locator(sk_field, &locator, depth, &quiet);
    symbol->kind_data.field = f;
    // Membership is recorded only where the scope is a namespace or an extension of one; names
    // entered in a block or at plain file scope get none.
    if (scope_entry(depth)->kind == ssk_namespace || scope_entry(depth)->kind == ssk_namespace_extension)
      set_namespace_membership(symbol, nullptr, scope_entry(depth)->assoc_namespace);
    anonymous_union_objects[symbol] = object;
  }
}

// "static union { ... };" at namespace scope, "union { ... };" in a block: an unnamed
// object of the union whose members are named directly.
void make_anonymous_union_variable(a_decl_parse_state *state, a_type_ptr union_type) {
  a_boolean file_scope = decl_scope_is_namespace_level();
  if (file_scope) {
    // At namespace level "static" must be written: a missing storage class or "extern" gives 365
    // at the start, and another one gives 149 at its own position.
    if (state->storage_class == sc_unspecified || state->storage_class == sc_extern)
      error_at_pos(365, &state->start_position);
    else if (state->storage_class != sc_static)
      error_at_pos(149, &state->storage_class_position);
    // Set after either error too, so the object is declared as static whatever was written.
    state->storage_class = sc_static;
  } else if (state->storage_class == sc_unspecified || state->storage_class == sc_extern) {
    // In a block a missing class and "extern" both become automatic without a message here;
    // "static" or "register" stays as written.
    state->storage_class = sc_auto;
  }
  check_anonymous_union_symbols(union_type, &state->start_position,
                                decl_scope_index >= 0 ? decl_scope_index : 0, nullptr);
  // The first union of a unit gets "__anonymous_union_1". The object needs some name because
  // decl_variable and the lookup after it both work through a locator.
  std::string name = "__anonymous_union_" + std::to_string(++anonymous_union_count);
  a_locator locator = empty_locator;
  find_symbol_header(name.c_str(), name.size(), &locator);
  locator.position = state->start_position;
  // decl_variable is given only the state and a name, so the union is put in the state as the
  // declared type for this one call and the old value is restored afterwards.
  a_type_ptr saved = state->declared_type;
  state->declared_type = union_type;
  decl_variable(state, &locator);
  state->declared_type = saved;
  int depth = decl_scope_index >= 0 ? decl_scope_index : 0;
  // The object is found again by its name. If no variable came of the declaration, the function
  // stops before the members are entered, because their map entries would have no object to point
  // to.
  a_symbol *object = ordinary_symbol_in_scope(locator.header, depth);
  if (object == nullptr || object->kind != sk_variable || object->kind_data.variable == nullptr)
    return;
  object->kind_data.variable->compiler_generated = 1;
  // Its name is the program's own: never reported as unused.
  mark_symbol_referenced(object);
  // This comes last because each member's entry in the map needs the finished object.
  enter_anonymous_union_members(union_type, object, depth, &state->start_position);
}

// A declaration that ends after its specifiers.
void declaration_without_declarator(a_decl_parse_state *state) {
  // True when the specifiers mention or define a tagged type, which gives the declaration an
  // effect even with no declarator: "struct s;" declares something, "int;" does not.
  a_boolean tag = (state->specifier_flags & (dsf_elaborated_type | dsf_definition)) != 0;
  a_type_ptr type = state->specifier_type;
  a_type_ptr plain = type != nullptr ? skip_typedefs(type) : nullptr;
  // An enumeration is represented as an integer type with is_enum set, so it has to be tested
  // apart from the class kinds. With no specified type at all the answer is false.
  a_boolean tag_type = plain != nullptr && (plain->kind == tk_struct || plain->kind == tk_union ||
                                            plain->kind == tk_class ||
                                            (plain->kind == tk_integer &&
                                             plain->variant.integer.is_enum));
  // Among old-style parameter declarations "struct s;" declares no parameter. It gets 99, or
  // nothing in K&R mode, and none of the later checks run.
  if (state->flags_b & dpb_kr_parameter) {
    if (tag && language_mode != lm_kr_c)
      diag_at_pos(strict ? strict_severity : es_warning, 99, &state->start_position);
    return;
  }
  check_modifiers_without_declaration(state->modifiers, &state->start_position);
  // Defining an enumeration directly as the declaration of a linkage specification is refused with
  // 432, and the return keeps the messages below from being added to it.
  if ((state->flags_b & dpb_linkage_spec) && plain != nullptr && plain->kind == tk_integer &&
      plain->variant.integer.is_enum && (state->specifier_flags & dsf_definition)) {
    error_at_pos(432, &state->start_position);
    return;
  }
  // Picks out an unnamed C++ union that is defined here and is not a typedef. Naming the union, or
  // only mentioning it without a body, leads to the ordinary checks below instead.
  if (language_mode == lm_cplusplus && state->storage_class != sc_typedef && plain != nullptr &&
      plain->kind == tk_union && (state->specifier_flags & dsf_definition) &&
      plain->source_corresp.name == nullptr) {
    // Qualifiers on the union only draw a remark; the object is still made.
    if (state->qualifiers & TQ_CV)
      diag_at_pos(es_remark, 1565, &state->qualifier_position);
    make_anonymous_union_variable(state, type);
    return;
  }
  switch (state->storage_class) {
  case sc_typedef: {
    a_boolean enum_definition = plain != nullptr && plain->kind == tk_integer &&
                                (state->specifier_flags & dsf_definition);
    // "typedef struct s { int x; };" still declares the tag, so 375 stays a warning even in strict
    // mode. "typedef int;" achieves nothing and takes the strict severity there.
    diag_at_pos(tag || enum_definition ? es_warning : (strict ? strict_severity : es_warning), 375,
                &state->start_position);
    break;
  }
  case sc_asm:
    error_at_pos(666, &state->start_position);
    break;
  default:
    // "int;" is reported as declaring nothing, with 64. The message is held back when the
    // specifiers are already marked as erroneous, so one mistake does not give two messages.
    if (!tag_type || !(state->specifier_flags & (dsf_elaborated_type | dsf_definition))) {
      if (!(state->specifier_flags & dsf_error))
        diag_at_pos(strict ? strict_severity : es_warning, 64, &state->start_position);
    }
    // A storage class has nothing to apply to without a declarator, as in "static struct s { int
    // x; };". The type is declared all the same.
    if (state->storage_class != sc_unspecified)
      diag_at_pos(language_mode != lm_cplusplus || microsoft ? es_warning
                                                              : es_discretionary_error,
                  1000, &state->storage_class_position);
    // In "const struct s { int x; };" the qualifier would belong to an object, and there is none,
    // so it is reported as having no effect.
    if ((state->qualifiers & TQ_CV) && tag_type)
      warning_at_pos(21, &state->qualifier_position);
    if (state->specifier_flags & dsf_inline)
      error_at_pos(325, &state->inline_position);
    break;
  }
}

// Decides by the current token whether declarators follow. The options are zeroed first, so they
// hold a defined value on the paths that return without setting any.
int after_specifier_step(a_decl_parse_state *state, unsigned long *declarator_options) {
  *declarator_options = 0;
  if (curr_token == tok_semicolon) {
    declaration_without_declarator(state);
    return asp_ended_at_semicolon;
  }
  if (language_mode == lm_kr_c && state->storage_class == sc_typedef &&
      state->specifier_type != nullptr && is_void_type(state->specifier_type) &&
      curr_token == tok_semicolon) {
    warning_at_curr_pos(232);
    get_token();
    return asp_handled;
  }
  *declarator_options = dro_name_allowed;
  // An old-style parameter declaration uses the same declarator scan, marked as reading
  // parameters; a name is allowed in both cases.
  if (state->flags_b & dpb_kr_parameter)
    *declarator_options |= dro_parameter;
  return asp_declarators;
}

} // namespace

// On a near/far target, a function declared as returning a plain "void *" is made to return a
// pointer to far void. The caller applies this only if the declarator itself had pointer
// operators, so with "typedef void *vp;" the function "vp f()" keeps its result type.
void use_far_void_pointer_result(a_type_ptr routine_type) {
  if (!targ_near_far_model || routine_type == nullptr)
    return;
  a_type_ptr routine = f_skip_typerefs(routine_type);
  if (routine->kind != tk_routine)
    return;
  a_type_ptr result = routine->variant.routine.return_type;
  if (result == nullptr || !is_pointer_type(result))
    return;
  a_type_ptr pointed = type_pointed_to(result);
  // An explicit near or far on the pointed-to type is the program's own choice and is kept.
  if (!is_void_type(pointed) || (get_type_qualifiers_with_near_far(pointed) & (TQ_NEAR | TQ_FAR)))
    return;
  // The routine type is changed in place, so whatever else refers to the same type node sees the
  // new result. The qualifiers of the old pointer are carried over, so a const on the pointer
  // itself is not lost.
  a_type_ptr far_result = make_pointer_type(f_make_qualified_type(pointed, TQ_FAR), 0);
  routine->variant.routine.return_type = copy_type_qualifiers(far_result, result);
}

// Diagnoses an entity with linkage whose type other units cannot name. The switch picks the type
// and whether the entity is a function; symbols without linkage, without data or of other kinds
// leave without a message.
void check_local_type_use(a_symbol *symbol, const a_source_position *position) {
  a_type_ptr type = nullptr;
  a_boolean function = false;
  switch (symbol->kind) {
  case sk_variable:
    // A block's variable has linkage only when declared extern; a static one (a const one
    // of a namespace too) has none outside its unit.
    if (symbol->kind_data.variable == nullptr ||
        (symbol->kind_data.variable->storage_class != sc_extern && !decl_scope_is_namespace_level()) ||
        symbol->kind_data.variable->storage_class == sc_static)
      return;
    type = symbol->kind_data.variable->type;
    break;
  case sk_routine:
    // Functions the compiler declared itself and static ones are not seen by other units through a
    // declaration here, so their types need no check.
    if (symbol->kind_data.routine == nullptr || symbol->kind_data.routine->compiler_declared ||
        symbol->kind_data.routine->storage_class == sc_static)
      return;
    type = symbol->kind_data.routine->type;
    function = true;
    break;
  // These kinds keep their type in a separate record instead of a variable or routine entry, and
  // the symbol's kind tells whether it is a function.
  case sk_extern_routine:
  case sk_extern_variable:
    if (symbol->kind_data.extern_record == nullptr)
      return;
    type = symbol->kind_data.extern_record->type;
    function = symbol->kind == sk_extern_routine;
    break;
  default:
    return;
  }
  if (type == nullptr || is_error_type(type))
    return;
  // A local type can be named only in a block (a class instance made in one is not local).
  if (!decl_scope_is_namespace_level() && type_involves_local_type_or_vla(type)) {
    // The old dialects get a warning instead of an error. In Microsoft mode that holds for
    // functions in all versions, but for variables only below 1200.
    a_boolean lenient =
        cfront_2_1 || cfront_3_0 || (microsoft && (function || microsoft_version < 1200));
    diag_at_pos(lenient ? es_warning : es_discretionary_error, function ? 545 : 544, position);
  } else if (type_involves_no_linkage_type(type)) {
    // Without strict mode a function gets a warning and a variable only a remark; strict mode
    // gives both the strict severity.
    a_diag_severity severity = strict ? strict_severity : function ? es_warning : es_remark;
    diag_at_pos(severity, function ? 962 : 961, position);
  }
}

a_boolean identifier_names_address_space() {
  DECLS_TOP_ASSERT(curr_token == tok_identifier, "identifier_names_address_space:",
                   "not at an identifier");
  if (!named_address_spaces)
    return false;
  // The lookup works on a copy with its symbol and flags cleared, so an earlier result is not
  // reused and the current token's own locator stays as it was.
  a_locator locator = curr_token_locator;
  locator.symbol = nullptr;
  locator.flags = 0;
  a_symbol *s = id_lookup(&locator, 0);
  return s != nullptr && s->kind == sk_named_address_space;
}

// Returns true when a list of names was read, with the ";" left for the caller. False means only
// the keyword was consumed, and the current token begins what is to be parsed as a declaration.
a_boolean scan_overload_declaration() {
  DECLS_TOP_ASSERT(curr_token == kw_overload, "scan_overload_declaration:", "not at overload");
  diag_at_curr_pos(static_cast<a_diag_severity>(anachronism_severity), 362);
  get_token();
  if (curr_token != tok_identifier)
    return false;
  // The token after the name decides: "overload f;" and "overload f, g;" are lists, while in
  // "overload T f();" the name is a type and must stay current for the specifier scan.
  a_token_kind next = peek_next_token(nullptr);
  if (next != tok_semicolon && next != tok_comma)
    return false;
  get_token();
  if (curr_token == tok_comma) {
    // Stop tokens are counters, so each increment needs its decrement. The error exit is a break
    // rather than a return so that it passes the decrement too.
    ++stop_token_stack->stop_token_array[tok_semicolon];
    while (curr_token == tok_comma) {
      get_token();
      if (curr_token != tok_identifier) {
        // A comma without a name after it ends the list, but the result is still true, so the
        // caller goes on to ask for the ";".
        error_at_curr_pos(40);
        break;
      }
      get_token();
    }
    --stop_token_stack->stop_token_array[tok_semicolon];
  }
  return true;
}

void scan_static_assertion(a_boolean no_semicolon) {
  DECLS_TOP_ASSERT(curr_token == kw_static_assert, "scan_static_assertion:",
                   "not at static_assert");
  // Kept because a failed assertion can be reported only after its message has been read, when the
  // current token is far beyond the keyword.
  a_source_position position = curr_token_pos;
  get_token();
  if (!expect_token(tok_lparen, 125)) {
    skip_to_curr_stop_token();
    return;
  }
  a_constant value;
  // While the expression is scanned, "," and ")" stop an error skip, so a bad condition does not
  // swallow the message or the end of the assertion.
  ++stop_token_stack->stop_token_array[tok_rparen];
  ++stop_token_stack->stop_token_array[tok_comma];
  scan_constant_expression(&value);
  --stop_token_stack->stop_token_array[tok_comma];
  --stop_token_stack->stop_token_array[tok_rparen];
  std::string text;
  a_boolean have_text = false;
  // Without the comma, expect_token reports 253 and the text stays unset. A false condition is
  // then not reported as well, because 1574 requires a message.
  if (expect_token(tok_comma, 253)) {
    if (curr_token != tok_string_literal) {
      error_at_curr_pos(1038);
    } else {
      // Each character of the literal's width, read as a number; what is not printable
      // ASCII shows as "?".
      a_type_ptr element = curr_token_constant.type != nullptr
                               ? array_element_type(curr_token_constant.type)
                               : nullptr;
      // The element type's size tells a wide literal from a narrow one. An unknown or zero size
      // counts as one byte, which also keeps the loop below advancing.
      unsigned long width = element != nullptr && f_skip_typerefs(element)->size > 0
                                ? static_cast<unsigned long>(f_skip_typerefs(element)->size)
                                : 1;
      const unsigned char *bytes =
          reinterpret_cast<const unsigned char *>(curr_token_constant.variant.string.value);
      unsigned long length = static_cast<unsigned long>(curr_token_constant.variant.string.length);
      // Stops before an incomplete last element, so no byte past the recorded length is read. A
      // null value pointer gives an empty text.
      for (unsigned long at = 0; bytes != nullptr && at + width <= length; at += width) {
        unsigned long code = 0;
        for (unsigned long b = 0; b < width; ++b) {
          unsigned long byte = bytes[at + b];
          // Assembles the character in the target's byte order, not the host's. For two-byte
          // elements the bytes 41 00 give 0x41 on a little-endian target, and 00 41 give the same
          // on a big-endian one, so both show "A".
          code |= targ_little_endian ? byte << (8 * b) : byte << (8 * (width - 1 - b));
        }
        // Only a zero that is the very last element is the terminator and is dropped; one in the
        // middle of the literal shows as "?".
        if (code == 0 && at + width == length)
          break;
        text += code >= 0x20 && code < 0x7f ? static_cast<char>(code) : '?';
      }
      have_text = true;
      get_token();
    }
  }
  // In this mode the assertion is parsed and its syntax checked, but a false condition is accepted
  // in silence.
  a_boolean never_evaluated = target_family == tf_zm16 && legacy_syntax_c;
  // Fails only on a value known to be false. A condition that depends on a template parameter, or
  // one already in error, is neither true nor false here and passes without this message.
  if (have_text && !never_evaluated && value.kind != ck_error && value.kind != ck_template_param &&
      constant_truth_value_is_known(&value) && is_false_constant(&value))
    error_at_pos_with_str(1574, &position, text.c_str());
  if (!expect_token(tok_rparen, 18))
    skip_to_curr_stop_token();
  // Only a caller that passes false has the ";" taken here.
  if (!no_semicolon)
    expect_token(tok_semicolon, 65);
}

void report_missing_type_specifier(const a_source_position *position, a_type_ptr type,
                                   a_boolean has_declarator, a_boolean second_flag,
                                   a_boolean is_main, a_boolean not_a_function) {
  if (type != nullptr) {
    // A type already marked as an error or unknown gets no further message, and this return also
    // skips the MISRA reports at the end.
    a_type_ptr plain = skip_typedefs(type);
    if (plain->kind == tk_error || plain->kind == tk_unknown)
      return;
  }
  // The starting message number: 938 for main, 260 for something that is not a function, otherwise
  // 77. Several dialect branches below replace it.
  an_error_code number = is_main ? 938 : not_a_function ? 260 : 77;
  // The dialect branches raise this where a message is wanted. One that leaves it suppressed
  // silences only the ordinary diagnostic.
  a_diag_severity severity = es_suppressed;
  a_diag_severity strict_first = strict ? strict_discretionary_severity : es_suppressed;
  a_boolean function = !not_a_function;
  // Implicit int is normal in K&R C, so only a declaration with no declarator at all is worth a
  // warning.
  if (language_mode == lm_kr_c) {
    if (!has_declarator)
      severity = es_warning;
  } else if (language_mode == lm_ansi_c && (!c99 || microsoft)) {
    if (!has_declarator)
      severity = function || microsoft ? es_warning : es_discretionary_error;
    else if (is_main)
      severity = es_suppressed;
    else if (not_a_function && !second_flag)
      severity = strict ? strict_first : es_warning;
    else {
      // Reached in older C with a declarator, for a function other than main or when the second
      // flag is set. "f() { }" thus gives a remark with 260 in place of the 77 chosen above.
      severity = es_remark;
      number = 260;
    }
  } else if (language_mode == lm_ansi_c) {
    if (is_main)
      severity = strict ? strict_first : es_remark;
    else if (!has_declarator)
      severity = es_discretionary_error;
    else {
      // C99 dropped implicit int, so what is a remark for "f() { }" in older C becomes a
      // discretionary error here, under the same number 260.
      severity = es_discretionary_error;
      number = 260;
    }
  } else if ((cfront_2_1 || cfront_3_0 || (microsoft && microsoft_version < 1400)) && !cpp0x) {
    // The old dialects assume "int" with a milder message.
    if (is_main) {
      severity = es_remark;
    } else if (has_declarator) {
      number = 837;
      severity = cfront_2_1 || cfront_3_0 ? es_remark : es_warning;
    } else if (function) {
      number = 837;
      severity = es_warning;
    } else {
      severity = es_discretionary_error;
    }
  } else {
    if (is_main)
      severity = strict ? strict_first : es_remark;
    else {
      // Present-day C++ rules: a missing type is a discretionary error for anything but main. With
      // a declarator the number becomes 260, so "f();" reports 260 instead of 77.
      severity = es_discretionary_error;
      if (has_declarator)
        number = 260;
    }
  }
  if (severity != es_suppressed)
    diag_at_pos(severity, number, position);
  // Reached even if the ordinary message was suppressed, because the MISRA rules forbid an
  // implicit type in dialects that allow it.
  report_misra2004_rule_at_pos(8, 2, position);
  report_misra2012_rule_at_pos(8, 1, position);
}

namespace {

int parse_declaration_body(a_decl_parse_state *state_in, a_boolean at_file_level,
                           a_boolean kr_parameters) {
  a_decl_parse_state &state = *state_in;
  // The state holds this block as an untyped pointer, so the caller must have set it to a live
  // a_source_position_block before the call, as parse_declaration does.
  a_source_position_block &block = *static_cast<a_source_position_block *>(state.position_block);
  int special = special_declaration_dispatch(&state);
  switch (special) {
  case sdd_ordinary:
    break;
  case sdd_expect_semicolon:
    if (!expect_token(tok_semicolon, 65))
      return 0;
    return 0;
  case sdd_done:
    if (curr_token == tok_semicolon)
      get_token();
    return 0;
  case sdd_done_completely:
    return 0;
  default:
    internal_error("parse_declaration: bad prologue result");
  }
  // Raised only after the special forms have returned, so their early returns have nothing to
  // undo. The matching decrement stands near the end, and no return lies between the two.
  ++stop_token_stack->stop_token_array[tok_semicolon];
  // Must come before the options are computed, since decl_specifier_options reads this flag.
  state.flags_b |= dpb_had_specifiers;
  decl_specifiers(decl_specifier_options(&state), &state, &block);
  attach_attributes_to_tag(&state.attributes, state.specifier_type);
  unsigned long declarator_options = 0;
  int after = after_specifier_step(&state, &declarator_options);
  a_boolean ended_with_body = false;
  if (after == asp_declarators) {
    // What the specifiers said holds for each declarator of the list, but the state is reset
    // between declarators. In "const int a, b;" the saved copy gives "b" its const again.
    unsigned long saved_qualifiers = state.qualifiers;
    a_source_position saved_qualifier_position = state.qualifier_position;
    a_byte saved_kr = state.flags_b & dpb_kr_parameter;
    a_boolean first = true;
    for (;;) {
      if (!first) {
        reset_declarator_fields(&state);
        state.qualifiers = saved_qualifiers;
        state.qualifier_position = saved_qualifier_position;
        // Only the old-style parameter bit is put back; the other flags in this byte keep their
        // present values.
        state.flags_b = static_cast<a_byte>((state.flags_b & ~dpb_kr_parameter) | saved_kr);
        // Microsoft C++ from version 1000 on accepts new specifiers after a comma. The first token
        // test keeps "int a, *b" from being tried that way, and the second requires a token that
        // can start a declaration.
        if (language_mode == lm_cplusplus && microsoft && microsoft_version >= 1000 &&
            !token_only_starts_declarator() && token_can_start_declaration(0))
          scan_specifiers_after_comma(decl_specifier_options(&state), &state, &block);
      }
      first = false;
      // The comma remains a stop token until this declarator's entity has been dealt with, whereas
      // "=" and "{" are stops only while the declarator itself is read.
      ++stop_token_stack->stop_token_array[tok_comma];
      ++stop_token_stack->stop_token_array[tok_assign];
      if (at_file_level)
        ++stop_token_stack->stop_token_array[tok_lbrace];
      a_decl_parse_record info;
      init_decl_parse_record(&info);
      if (state.storage_class == sc_asm)
        info.caller_flags |= DPR_CALLER_ASM;
      a_locator name = empty_locator;
      declarator(declarator_options, &state, nullptr, &name, &info, nullptr);
      // A typedef of a function type is excluded so that it reaches the typedef step, and an
      // old-style parameter is excluded because it declares no function.
      a_boolean is_function = state.storage_class != sc_typedef && !kr_parameters &&
                              state.declared_type != nullptr &&
                              is_routine_type(state.declared_type);
      if (is_function && targ_near_far_model && (state.declarator_flags & drf_pointer_operators))
        use_far_void_pointer_result(state.declared_type);
      if (at_file_level)
        --stop_token_stack->stop_token_array[tok_lbrace];
      --stop_token_stack->stop_token_array[tok_assign];
      // Set anew for each declarator, so an adjustment made for one entity does not carry over to
      // the next in the list.
      state.effective_storage_class = state.storage_class;
      int result = 0;
      // The qualified form is tested first because "int A::f()" is also a function and would
      // otherwise go to the ordinary routine step. An erroneous name is not sent there but takes
      // one of the ordinary steps.
      if (language_mode == lm_cplusplus && !kr_parameters && locator_is_qualified(&name) &&
          !is_error_locator(&name) && state.storage_class != sc_typedef)
        result = qualified_declaration_step(&state, &name, &info, is_function);
      else if (kr_parameters)
        declare_old_style_parameter(&state, &name);
      else if (is_function)
        result = routine_declaration_step(&state, &name, &info, at_file_level);
      else if (state.storage_class == sc_typedef)
        typedef_declaration_step(&state, &name);
      else
        variable_declaration_step(&state, &name, at_file_level);
      // In a block only an "extern" declaration has linkage. What a template's declaration
      // or instance declares is checked with the template.
      if (language_mode == lm_cplusplus && !kr_parameters &&
          (at_file_level ? !in_template_context() : state.storage_class == sc_extern) &&
          state.symbol != nullptr && instantiation_scope_index == -1 &&
          !(state.specifier_flags & dsf_error))
        check_local_type_use(state.symbol, &name.position);
      if (!kr_parameters && !(state.specifier_flags & dsf_error))
        attach_attributes_to_symbol(&state.attributes, state.symbol);
      // The declarator record is made anew on each round, so its parameter symbols must be
      // released before the next one replaces it.
      free_symbol_list(info.param_symbols);
      --stop_token_stack->stop_token_array[tok_comma];
      // A result of 3 means the declarator was followed by a function body. Neither a comma nor a
      // ";" belongs after "int f() { }", so both the loop and the semicolon check are skipped.
      if (result == 3) {
        ended_with_body = true;
        break;
      }
      if (curr_token != tok_comma)
        break;
      get_token();
    }
  }
  // A missing ";" gives one message, then a skip to some enclosing stop token, which need not be a
  // ";".
  if (!ended_with_body && after != asp_handled && curr_token != tok_semicolon) {
    error_at_curr_pos(65);
    skip_to_curr_stop_token();
  }
  --stop_token_stack->stop_token_array[tok_semicolon];
  // The test is repeated because the skip above may have stopped at a "}" or another token that
  // belongs to an enclosing construct and must be left for it.
  if (!ended_with_body && after != asp_handled && curr_token == tok_semicolon)
    get_token();
  // Deals with attributes still on the list after the tag and the declared symbols have had their
  // chance to take them.
  reject_attributes(&state.attributes, 1277);
  return 0;
}

} // namespace

int parse_declaration(a_boolean at_file_level, a_boolean kr_parameters, a_boolean first_token,
                      void *prologue_context, void *linkage_context) {
  (void)prologue_context;
  current_diag_position = curr_token_pos;
  // Each declaration starts from a copy of the template, so nothing from the previous one leaks
  // in.
  a_decl_parse_state state = decl_parse_state_template;
  state.start_position = curr_token_pos;
  if (at_file_level)
    state.flags_a |= dpa_file_level;
  if (kr_parameters)
    state.flags_b |= dpb_kr_parameter;
  if (first_token)
    state.flags_b |= dpb_first_token;
  // The context is only tested for null here; its contents are not read.
  if (linkage_context != nullptr) {
    state.flags_b |= dpb_linkage_spec;
    state.flags_c |= dpc_linkage_to_pop;
  }
  // Lives in this call's frame while the state points to it, so neither may be kept after the
  // return.
  a_source_position_block block;
  init_null_source_positions(&block);
  state.position_block = &block;
  // The pragmas before the declaration bind to the first entity it declares.
  if (!kr_parameters)
    select_curr_construct_pragmas(false);
  // Access checks of a file-level declaration wait until it is known whether it declares a
  // member (whose context may name the class's private types).
  int deferring = at_file_level && language_mode == lm_cplusplus ? begin_deferred_access_checks() : -1;
  // Begun after the access checks are deferred and ended before they are settled, so the two nest
  // properly. In a block, and for old-style parameters, the handle is null.
  void *export_unit_declaration = at_file_level && !kr_parameters ? begin_export_unit_declaration() : nullptr;
  int special = parse_declaration_body(&state, at_file_level, kr_parameters);
  end_export_unit_declaration(export_unit_declaration);
  // Takes the -1 set above when no deferral was begun, so the call needs no condition of its own.
  end_deferred_access_checks(deferring);
  // The information file's stub union declares no symbol: its "file" line takes the type
  // (the file may have ended while the declaration's last token was read).
  if (!kr_parameters && curr_construct_pragmas_pending())
    process_misra_info_declaration_pragmas(state.specifier_type);
  // A declaration that declared nothing leaves its pragmas unclaimed.
  if (!kr_parameters)
    discard_curr_construct_pragmas();
  return special;
}

void translation_unit() {
  get_token();
  // Headers followed by nothing: the file is written at the end of the source.
  if (pch_write_pending)
    write_pending_pch_file();
  // A source with no declarations is reported only in strict C, and not when a restored
  // precompiled header has already supplied the earlier part of the unit.
  if (curr_token == tok_end_of_source) {
    if (language_mode != lm_cplusplus && strict && !pch_state_restored)
      diag_at_curr_pos(strict_severity, 96);
  } else {
    while (curr_token != tok_end_of_source) {
      // Done before the next declaration is parsed, so that the saved state does not include it.
      if (pch_write_pending)
        write_pending_pch_file();
      if (c99 || fixed_point)
        process_stdc_pragmas();
      parse_declaration(true, false, true, nullptr, nullptr);
    }
    // Needed a second time because reading the last declaration's tokens can reach the end of the
    // source with the write still pending, and the loop then makes no further round.
    if (pch_write_pending)
      write_pending_pch_file();
    // The bodies of the function template instances that the unit called, after the
    // pragmas that follow the last declaration (instantiation requests among them).
    if (language_mode == lm_cplusplus) {
      if (pending_pragma_list != nullptr)
        process_curr_token_pragmas();
      flush_ms_deferred_member_bodies();
      define_pending_function_instances();
    }
    if (c99)
      process_stdc_pragmas();
  }
  // Runs for an empty source too, since both branches come here.
  wrapup_translation_unit_pragmas();
  // The wrap-up's messages belong to no construct.
  current_diag_position = null_source_position;
}

void block_scope_declaration() {
  // Not being at file level means no deferred access checks, no export unit, and no "{" as a stop
  // token in the declarator.
  parse_declaration(false, false, false, nullptr, nullptr);
}

void parse_remaining_declarations() {
  // Reads its own first token, so the caller must not have done so. The source end is the only
  // exit from the loop.
  get_token();
  while (curr_token != tok_end_of_source)
    parse_declaration(true, false, false, nullptr, nullptr);
}

// ---------------------------------------------------------------------------
// Type names.

a_type_ptr scan_type_specifiers() {
  // Reads specifiers only: for "int *" the result is int, and the "*" remains the current token
  // for the caller.
  a_decl_parse_state state = decl_parse_state_template;
  // The scan may run in the middle of another construct, whose diagnostic position has to be back
  // in place on return.
  a_source_position saved_construct = current_diag_position;
  state.start_position = curr_token_pos;
  current_diag_position = curr_token_pos;
  a_source_position_block block;
  init_null_source_positions(&block);
  state.position_block = &block;
  decl_specifiers(dso_type_allowed, &state, &block);
  current_diag_position = saved_construct;
  // The caller never gets null: a missing or unknown type is replaced by the error type, which
  // later checks can recognise.
  a_type_ptr type = state.specifier_type != nullptr ? state.specifier_type : error_type();
  if (type->kind == tk_unknown)
    type = error_type();
  return type;
}

a_type_ptr scan_type_name(a_type_ptr *type_out, a_boolean *has_qualifiers,
                          a_boolean *defines_type) {
  a_decl_parse_state state = decl_parse_state_template;
  a_source_position saved_construct = current_diag_position;
  state.start_position = curr_token_pos;
  current_diag_position = curr_token_pos;
  a_source_position_block block;
  init_null_source_positions(&block);
  state.position_block = &block;
  decl_specifiers(dso_type_allowed, &state, &block);
  // A caller that passes this pointer accepts a type definition and learns of it here. Without it,
  // a definition inside a type name is an error in C++.
  if (defines_type != nullptr)
    *defines_type = (state.specifier_flags & dsf_definition) != 0;
  else if (language_mode == lm_cplusplus && (state.specifier_flags & dsf_definition))
    error_at_pos(255, &state.start_position);
  // The specifiers produced a type that nobody wrote, as "const" alone does under implicit int.
  // Error and unknown types are left out to avoid a second message.
  if (!(state.specifier_flags & dsf_type_written) && state.specifier_type != nullptr &&
      !is_error_type(state.specifier_type) && state.specifier_type->kind != tk_unknown) {
    a_diag_severity severity =
        language_mode == lm_kr_c ? es_warning
        : (c99 && !microsoft)    ? es_error
                                 : es_warning;
    diag_at_pos(severity, 260, &state.start_position);
  }
  a_type_ptr type = state.specifier_type != nullptr ? state.specifier_type : error_type();
  a_boolean qualified = false;
  // A function template's parameter read for deduction may name the parameter ("T a[2]").
  if (curr_token == tok_star || curr_token == tok_lbracket || curr_token == tok_lparen ||
      token_begins_declarator_modifiers() ||
      (language_mode == lm_cplusplus && (curr_token == tok_and || ptr_to_member_follows())) ||
      (reading_deduction_patterns && curr_token == tok_identifier)) {
    // Entered only when the current token can begin an abstract declarator, so a plain "int"
    // before ")" never gets here.
    declarator(dro_abstract_allowed | dro_type_lookup | (reading_deduction_patterns ? dro_name_allowed : 0), &state,
               nullptr, nullptr, nullptr, nullptr);
    type = state.declared_type;
    // Once a declarator was read, only the outermost type counts: "const int *" is not qualified,
    // since the const belongs to what is pointed to, but "int * const" is.
    qualified = type->kind == tk_typeref && get_type_qualifiers(type, true) != 0;
  } else {
    // Without a declarator the specifiers' own qualifiers decide, so "const int" is qualified. The
    // flag for meaningless qualifiers must be read here, because it is cleared further down.
    qualified = state.qualifiers != 0 && !(state.flags_a & dpa_meaningless_qualifiers);
  }
  if (type->kind == tk_unknown)
    type = error_type();
  // Gets the address of the type, as it may put another in its place; the value returned is the
  // one left after this call.
  refused_member_function_typeref(&type, &state.start_position);
  if (state.flags_a & dpa_meaningless_qualifiers) {
    state.flags_a &= static_cast<a_byte>(~dpa_meaningless_qualifiers);
    warning_at_pos(21, &state.qualifier_position);
  }
  if (has_qualifiers != nullptr)
    *has_qualifiers = qualified;
  current_diag_position = saved_construct;
  if (type_out != nullptr)
    *type_out = type;
  return type;
}

// ---------------------------------------------------------------------------
// Labels.

a_label_ptr scan_label_name(a_boolean is_definition) {
  a_source_position saved_construct = current_diag_position;
  a_locator locator = empty_locator;
  locator.position = curr_token_pos;
  // With no identifier there, 40 is reported and no token is consumed, but a label is still made
  // under an error locator, so the caller gets a label to work with either way.
  a_boolean error = curr_token != tok_identifier;
  if (error) {
    error_at_curr_pos(40);
    make_error_locator(&locator);
  } else {
    locator = curr_token_locator;
    locator.symbol = nullptr;
    locator.flags = 0;
    locator.qual_flags = 0;
  }
  a_symbol *symbol = error ? nullptr : find_label_symbol(locator.header);
  // The first mention creates the label, whether it is a goto or the definition. In "goto L; ...
  // L:" the second mention finds the symbol entered by the first.
  if (symbol == nullptr) {
    a_source_position position = locator.position;
    // The position is cleared before the symbol is entered, so a mere reference is not taken for
    // the place of declaration. A definition sets it explicitly below.
    locator.position = null_source_position;
    a_boolean quiet = false;
    // Entered in the routine's scope rather than the current block, so a goto can reach a label in
    // another block of the same function.
    symbol = enter_symbol_for_locator(sk_label, &locator, routine_scope_index, &quiet);
    if (!error)
      check_misra_scope_identifier(symbol, routine_scope_index, sc_unspecified, true, false, true);
    a_label_ptr label = alloc_label();
    add_to_labels_list(label);
    link_symbol_and_il_entry(symbol, label);
    if (is_definition && !error)
      symbol->decl_position = position;
  }
  if (!error) {
    if (is_definition) {
      record_symbol_declaration(RFL_DECLARATION | RFL_DEFINITION, symbol, &curr_token_pos);
    } else {
      mark_symbol_referenced(symbol);
      // Until a definition supplies a position, the first reference stands in for it; later
      // references leave it alone.
      if (symbol->decl_position.seq == 0)
        symbol->decl_position = curr_token_pos;
      record_reference_outputs(RFL_REFERENCE, symbol, &curr_token_pos);
    }
    // The name is consumed only after recording, because the records use the current token's
    // position.
    get_token();
  }
  current_diag_position = saved_construct;
  return symbol->kind_data.label;
}

a_symbol *anonymous_union_object(const a_symbol *member) {
  // Null tells the caller that the symbol was not entered for an anonymous union, so an ordinary
  // symbol may be asked about too.
  auto found = anonymous_union_objects.find(member);
  return found != anonymous_union_objects.end() ? found->second : nullptr;
}

void forget_anonymous_union_objects() {
  // The keys are symbol addresses, so the map must be emptied before those symbols go away; a new
  // symbol at an old address would otherwise be taken for a union member.
  anonymous_union_objects.clear();
  anonymous_union_count = 0;
}
