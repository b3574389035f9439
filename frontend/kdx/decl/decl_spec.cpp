// Declaration specifiers: storage classes, type keywords, qualifiers, typedef names and
// the struct, union and enum specifiers, and the forming of the specified type from them.
#include <cstring>
#include <string>
#include <vector>

#include "access_check.h"
#include "auto_type.h"
#include "class_decl.h"
#include "decl_parse.h"
#include "decl_spec.h"
#include "ms_attributes.h"
#include "ms_modifiers.h"
#include "templates.h"
#include "cpp_decls.h"
#include "target_specifiers.h"
#include "decls.h"
#include "error.h"
#include "expr_parse.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "il_to_str.h"
#include "keyword_tokens.h"
#include "lookup.h"
#include "scope_stk.h"
#include "statements.h"
#include "symbol_ref.h"
#include "target.h"
#include "token_cache.h"
#include "types.h"

// Reads a run of declaration specifiers into a local scan record and the caller's declaration
// record, then forms one type from what was collected. The loop in decl_specifiers hands tokens to
// the scan_ helpers, which note what they saw as bits and store a named type through the scan's
// slot pointer. Arithmetic keywords only accumulate as basic type, sign and size, so their order
// does not matter; combine_type_specifiers turns them into a type after the loop, and
// apply_specifier_qualifiers then adds the qualifiers. "auto" is held back until the loop ends,
// because its meaning depends on whether a type was written. Errors gather in the scan and end as
// dsf_error and dpb_specifier_error in the declaration record.
#define DECL_SPEC_ASSERT(cond, function, text)                                                    \
  ((cond) ? (void)0 : assertion_failed("decl_spec", __LINE__, (function), (text)))

// Null unless something installs it. decl_specifiers calls it only at a GKP vector keyword, before
// its own handling. A hook that returns true must have moved past the keyword, because the loop
// reads no token itself in that case and would meet the same one again.
a_boolean (*target_specifier_hook)(a_decl_spec_options options, a_decl_parse_state *state,
                                   a_type_ptr *type_slot) = nullptr;

namespace {

// Kinds of specifiers seen in one scan.
enum {
  kind_storage_class = 0x1,
  kind_qualifier = 0x2,
  kind_type = 0x4,
  kind_friend = 0x8,
  kind_virtual = 0x10,
  kind_explicit = 0x20,
  kind_inline = 0x40,
  kind_overload = 0x1000,
  // Set only when "void" is the first thing recorded in the scan, and cleared by the type
  // keywords, signs, sizes and qualifiers that follow. A final value equal to exactly this bit
  // therefore means "void" stood alone, as in an empty parameter list, and becomes dsf_void_alone.
  kind_void_first = 0x2000
};

// The working state of one decl_specifiers call. Basic type, sign and size are kept apart until
// the end: "unsigned long long" leaves basic at bt_none, sign at ts_unsigned and size at
// tsz_long_long, and combine_type_specifiers makes the integer type from the three.
struct a_spec_scan {
  a_basic_type basic = bt_none;
  a_type_sign sign = ts_none;
  a_type_size size = tsz_none;
  int complex_part = 0; // 1 _Complex, 2 _Imaginary
  a_boolean sat = false, circ = false;
  // The kind_ bits. The memory-attribute, target-specifier and declaration-modifier scanners
  // receive its address, so the word is shared with them.
  unsigned long seen = 0;
  // True until a token has been consumed. It decides whether an unknown identifier is taken for a
  // misspelt type, and whether the declaration is marked as having no type specifier.
  a_boolean first_token = true;
  a_boolean error = false;
  // Once set, decl_specifiers stores the error type and does not call combine_type_specifiers,
  // which would report 84 a second time.
  a_boolean invalid_combination = false;
  a_boolean tag_used = false;
  a_boolean typename_used = false;
  a_boolean definition = false;
  // Taken when "auto" is met, because the keyword is processed only after the loop, when the seen
  // bits no longer tell what stood before it.
  a_boolean storage_first_possible = true;
  // Where the formed type is stored: normally the declaration's specifier_type, but a vector
  // keyword redirects it to the vector's element type while specifier_type keeps the vector.
  a_type_ptr *slot = nullptr;
  a_type_ptr vector = nullptr; // a GKP vector keyword made this type; slot is its element
  a_boolean w64_written = false;
  a_source_position w64_position{};
};

// An index of zero or below counts as file scope without looking at the scope stack entry.
a_boolean in_file_scope() {
  return decl_scope_index <= 0 || scope_entry(decl_scope_index)->kind == ssk_file;
}

// Only the first conflict in a scan is reported. In "int char double" the "char" gives 84 and the
// "double" is passed over silently. The current token is left for the caller to skip.
void invalid_combination(a_spec_scan *scan) {
  if (!scan->invalid_combination)
    error_at_curr_pos(84);
  scan->invalid_combination = true;
  scan->error = true;
}

// On refusal the token stays current. The caller must still get past it: simple keywords are
// skipped, while enum and class specifiers are parsed in full into a type that is dropped.
a_boolean type_allowed(a_decl_spec_options options, a_spec_scan *scan) {
  if (options & dso_type_allowed)
    return true;
  error_at_curr_pos(87);
  scan->error = true;
  return false;
}

// Whether a token begins a type (the tokens that end the specifiers after a definition
// that lacks its ";").
a_boolean token_begins_type(a_token_kind token) {
  switch (token) {
  case kw_void: case kw_char: case kw_short: case kw_int: case kw_long: case kw_float:
  case kw_double: case kw_signed: case kw_unsigned: case kw_wchar_t: case kw_bool:
  case kw_bool_c99: case kw_complex: case kw_imaginary: case kw_fp16: case kw_accum:
  case kw_fixed: case kw_sat: case kw_circ: case kw_struct: case kw_union: case kw_class:
  case kw_interface: case kw_enum: case kw_typename: case kw_decltype: case kw_typeof:
    return true;
  // These count as type keywords here only in Microsoft mode, and the vector keywords below only
  // for the GKP target.
  case kw_int8: case kw_int16: case kw_int32: case kw_int64:
    return microsoft;
  default:
    return target_family == tf_gkp && token >= kw_first_vector && token <= kw_last_vector;
  }
}

// One storage-class keyword (the deferred auto has its position in auto_position).
// The declaration of a for statement's init clause (C99 lets it declare objects only).
static a_boolean declaring_in_for_init() {
  // Looks only at the innermost statement entry; an empty statement stack gives false.
  a_stmt_stack_entry *top = stmt_stack_top();
  return top != nullptr && (top->flags_a & SEA_IN_FOR_INIT) != 0;
}

// A chain of refusals ending in the assignment of the storage class. A path that returns early
// leaves storage_class as it was, so the order of the tests decides which message a doubtful
// keyword gets. The keyword is already consumed by then, which is why the diagnostics use the
// saved position.
void scan_storage_class(a_token_kind token, a_decl_spec_options options, a_decl_parse_state *state,
                        a_source_position_block *block, a_spec_scan *scan) {
  // decl_specifiers consumed "auto" inside its loop, so its position comes from the record and no
  // token is read for it here; reading one would swallow the first token after the specifiers.
  a_source_position pos = token == kw_auto ? state->auto_position : curr_token_pos;
  if (token != kw_auto)
    get_token();
  // Storage classes repeated after a comma have no effect: they are warned about and nothing is
  // recorded, so the first declarator's storage class stays.
  if (options & dso_after_comma) {
    warning_at_pos(1570, &pos);
    return;
  }
  a_boolean cpp = language_mode == lm_cplusplus;
  a_boolean reported = false;
  auto refuse = [&](an_error_code number) {
    error_at_pos(number, &pos);
    scan->error = true;
    reported = true;
  };
  if (!(options & dso_storage_class_allowed)) {
    refuse(token == kw_typedef && cpp ? 935 : 80);
    return;
  }
  // Must come before the general duplicate test: "asm" also sets kind_storage_class, and would
  // otherwise be reported as a duplicate (81) instead of as not allowed (80).
  if (state->storage_class == sc_asm) {
    refuse(80);
    return;
  }
  if (scan->seen & kind_storage_class) {
    // Reported at the later of the two keywords.
    refuse(81);
    return;
  }
  // Parameters accept "register", and in C++ also "auto". "typedef" passes only with
  // dso_typedef_parameter and is otherwise an error in Microsoft mode too, since it is tested
  // first. The remaining keywords are ignored with a warning in Microsoft mode and refused
  // elsewhere.
  if ((options & dso_parameter) && token != kw_register && !(cpp && token == kw_auto)) {
    if (token == kw_typedef && (options & dso_typedef_parameter)) {
      // accepted
    } else if (token == kw_typedef) {
      refuse(935);
      return;
    } else if (microsoft) {
      warning_at_pos(85, &pos);
      return;
    } else {
      refuse(85);
      return;
    }
  }
  // "mutable" goes into specifier_flags and leaves storage_class unchanged. It still sets
  // kind_storage_class, so in "mutable static" the second keyword is refused with 81.
  if (token == kw_mutable) {
    if (!(options & dso_member)) {
      refuse(719);
      return;
    }
    if (scan->seen & kind_storage_class) {
      refuse(81);
      return;
    }
    // After "friend" the declaration refuses mutable (719) whatever the mode.
    if (embedded_cpp && !(scan->seen & kind_friend))
      diag_at_pos(es_discretionary_error, 881, &pos);
    scan->seen |= kind_storage_class;
    state->specifier_flags |= dsf_mutable;
    state->storage_class_position = pos;
    return;
  }
  // After "inline" only "static" is accepted, and "extern" when extern_inline is on. "inline
  // register" gives 327.
  if (cpp && (scan->seen & kind_inline) && token != kw_static &&
      !(token == kw_extern && extern_inline)) {
    error_at_pos(327, &pos);
    scan->error = true;
    return;
  }
  // Handles "friend" followed by a storage class. The opposite order is caught in
  // scan_cpp_function_specifier, and Microsoft mode is settled after the loop in decl_specifiers.
  // scan->error stays clear, so the type is still usable.
  if (cpp && (scan->seen & kind_friend) && !microsoft) {
    // The friend is declared without it.
    error_at_pos(784, &pos);
    return;
  }
  if ((options & dso_modifiers_allowed_2) && token != kw_static && token != kw_extern) {
    refuse(token == kw_typedef ? 935 : 80);
    return;
  }
  // Class members outside Microsoft mode may have only "static" or "typedef" here. Microsoft mode
  // passes this point and gets the same error 328 at the end of decl_specifiers.
  if (cpp && (options & dso_member) && !microsoft && !(scan->seen & kind_friend) &&
      token != kw_static && token != kw_typedef) {
    refuse(328);
    return;
  }
  if ((options & dso_block_scope) && !microsoft && token != kw_typedef) {
    refuse(80);
    return;
  }
  if (!cpp && !(options & dso_parameter) && (token == kw_auto || token == kw_register) &&
      in_file_scope()) {
    refuse(149);
    return;
  }
  // In this mode "auto" and "register" are still recorded, with a diagnostic only in strict mode,
  // while the other storage classes are refused.
  if (options & dso_storage_class_downgraded) {
    if (token == kw_auto || token == kw_register) {
      if (strict)
        diag_at_pos(strict_severity, 80, &pos);
    } else {
      error_at_pos(token == kw_typedef ? 935 : 80, &pos);
      scan->error = true;
      return;
    }
  }
  // In C99 "for (static int i = 0; ...)" gives 1144, while "auto" and "register" pass.
  if (c99 && token != kw_auto && token != kw_register && declaring_in_for_init()) {
    error_at_pos(1144, &pos);
    scan->error = true;
    return;
  }
  // Only "friend" and "inline" may come before a storage class without comment. In "const static
  // int x" the qualifier bit is set when "static" arrives, so 82 is issued, as a warning in strict
  // mode and a remark otherwise; "inline static" passes quietly.
  a_boolean first = token == kw_auto
                        ? scan->storage_first_possible
                        : (scan->seen & ~static_cast<unsigned long>(kind_friend | kind_inline)) == 0;
  if (language_mode != lm_kr_c && !reported && !first)
    diag_at_pos(strict ? es_warning : es_remark, 82, &pos);
  scan->seen |= kind_storage_class;
  state->storage_class_position = pos;
  // The caller's block ends at the storage class for now; the block is optional and may be null.
  if (block != nullptr)
    block->end = pos;
  switch (token) {
  case kw_extern: state->storage_class = sc_extern; break;
  case kw_static: state->storage_class = sc_static; break;
  case kw_auto: state->storage_class = sc_auto; break;
  case kw_typedef: state->storage_class = sc_typedef; break;
  case kw_register: state->storage_class = sc_register; break;
  default: internal_error("decl_specifiers: bad storage class");
  }
}

// The option "old_j9c" clears the J9 switches of the current syntax.
a_boolean old_j9c_evenaccess() { return target_family == tf_j9 && !old_j9c_switches[0]; }

// Collects qualifier bits in the declaration record without touching the type, because the type
// may not have been read yet. apply_specifier_qualifiers puts them on after the loop. The
// returning paths consume the token.
void scan_qualifier(a_token_kind token, a_decl_spec_options options, a_decl_parse_state *state,
                    a_spec_scan *scan) {
  // A qualifier written after a comma is dropped with a warning. The qualifiers from the start of
  // the declaration stay in the record and apply to the new type as well.
  if (options & dso_after_comma) {
    warning_at_curr_pos(902);
    get_token();
    return;
  }
  if (token == kw_evenaccess && (options & dso_qualifiers_only) && old_j9c_evenaccess() &&
      !(state->qualifiers & TQ_EVENACCESS)) {
    error_at_curr_pos(3002);
    get_token();
    return;
  }
  unsigned long bit = 0;
  switch (token) {
  case kw_const: bit = TQ_CONST; break;
  case kw_volatile: bit = TQ_VOLATILE; break;
  case kw_restrict: case kw_restrict2: bit = TQ_RESTRICT; break;
  case kw_unaligned: bit = TQ_UNALIGNED; break;
  case kw_evenaccess: bit = TQ_EVENACCESS; break;
  default: internal_error("decl_specifiers: bad qualifier");
  }
  a_boolean cpp = language_mode == lm_cplusplus;
  // How serious a repeated qualifier is depends on the qualifier and the mode. A second "const" is
  // an error in K&R C and C90, a warning in C99, Microsoft mode and ordinary C++, and takes
  // strict_severity in strict C++. The unaligned and evenaccess qualifiers only warn in any mode.
  if (state->qualifiers & bit) {
    a_diag_severity severity;
    if (bit == TQ_UNALIGNED || bit == TQ_EVENACCESS)
      severity = es_warning;
    else if (bit == TQ_RESTRICT && cpp)
      severity = es_warning;
    else if (c99 || microsoft || cpp)
      severity = cpp && strict ? strict_severity : es_warning;
    else
      severity = es_error;
    diag_at_curr_pos(severity, 83);
    // Severities are ordered, so everything from es_discretionary_error upwards also marks the
    // scan as failed. The same test recurs wherever a severity is computed.
    if (severity >= es_discretionary_error)
      scan->error = true;
  } else {
    state->qualifiers |= bit;
    scan->seen |= kind_qualifier;
    // "restrict" has a position of its own because its checks report there. The others share
    // qualifier_position, which keeps the first qualifier; a sequence number of zero means it is
    // not set yet.
    if (bit == TQ_RESTRICT)
      state->restrict_position = curr_token_pos;
    else if (state->qualifier_position.seq == 0)
      state->qualifier_position = curr_token_pos;
    // Moves the shared position even when an earlier qualifier has set it, since the later error
    // 3002 about this qualifier is reported at qualifier_position.
    if (bit == TQ_EVENACCESS)
      state->qualifier_position = curr_token_pos;
  }
  get_token();
}

// Sign is independent of size and basic type. "signed unsigned" is a conflict (84), while
// "unsigned unsigned" is a repetition (240), which only warns in the cfront and Microsoft modes.
void scan_sign(a_token_kind token, a_spec_scan *scan) {
  a_type_sign wanted = token == kw_signed ? ts_signed : ts_unsigned;
  if (scan->sign == ts_none)
    scan->sign = wanted;
  else if (scan->sign != wanted)
    invalid_combination(scan);
  else {
    a_diag_severity severity =
        (cfront_2_1 || cfront_3_0 || microsoft) ? es_warning : es_error;
    diag_at_curr_pos(severity, 240);
    if (severity >= es_discretionary_error)
      scan->error = true;
  }
  scan->seen |= kind_type;
  get_token();
}

// "long" steps from no size to tsz_long and then to tsz_long_long, so a third "long" is a
// conflict, as is any mix with "short". The sized keywords set basic type and size together.
void scan_size(a_token_kind token, a_spec_scan *scan) {
  if (token == kw_short) {
    if (scan->size == tsz_none)
      scan->size = tsz_short;
    else if (scan->size == tsz_short) {
      a_diag_severity severity = (cfront_2_1 || cfront_3_0) ? es_warning : es_error;
      diag_at_curr_pos(severity, 240);
      if (severity >= es_discretionary_error)
        scan->error = true;
    } else
      invalid_combination(scan);
  } else if (token == kw_long) {
    if (scan->size == tsz_none)
      scan->size = tsz_long;
    else if (scan->size == tsz_long) {
      scan->size = tsz_long_long;
      // The second "long" is diagnosed only in strict mode with the long_long option off; the type
      // is formed as long long in any case.
      if (strict && !long_long)
        diag_at_curr_pos(strict_severity, 450);
    } else
      invalid_combination(scan);
  } else {
    // The sign is not part of the conflict, so "unsigned __int64" is accepted. Since the basic
    // type is set here too, "__int64 int" fails at "int" with 84.
    if (scan->basic != bt_none || scan->size != tsz_none) {
      invalid_combination(scan);
    } else if (token == kw_int8) {
      // The eight-bit keyword is a char with a size of its own, which combine_type_specifiers
      // accepts for bt_char next to having no size at all.
      scan->basic = bt_char;
      scan->size = tsz_int8;
    } else {
      scan->basic = bt_int;
      scan->size = token == kw_int16 ? tsz_int16 : token == kw_int32 ? tsz_int32 : tsz_int64;
    }
  }
  scan->seen |= kind_type;
  get_token();
}

// Takes only the keywords that decl_specifiers groups in one case; another token ends in an
// internal error.
a_basic_type basic_type_of_keyword(a_token_kind token) {
  switch (token) {
  case kw_char: return bt_char;
  case kw_double: return bt_double;
  case kw_float: return bt_float;
  case kw_int: return bt_int;
  case kw_bool_c99: case kw_bool: return bt_bool;
  case kw_wchar_t: return bt_wchar_t;
  case kw_void: return bt_void;
  case kw_fixed: return bt_fixed;
  case kw_accum: return bt_accum;
  case kw_fp16: return bt_fp16;
  default: internal_error("decl_specifiers: bad type specifier");
  }
}

// An identifier that names no type where the specifiers may end: a misspelt type name is
// reported and taken as the error type; otherwise it is left for the declarator.
a_boolean finish_identifier_not_a_type(a_boolean misspelt, a_locator *locator,
                                       a_spec_scan *scan, a_decl_parse_state *state) {
  // False leaves the identifier unread, which ends the specifier loop. True means it was consumed
  // as a type.
  if (!misspelt) {
    if (scan->first_token)
      state->specifier_flags |= dsf_no_type_specifier;
    return false;
  }
  // The lookup only selects the message: 757 names a symbol that exists but is no type, 20 gives
  // the spelling of an undeclared name. In "foo x;" with foo unknown, foo takes the error type and
  // x is still parsed as the declared name.
  a_symbol *symbol = id_lookup(locator, 0);
  if (symbol != nullptr)
    error_at_pos_with_sym(757, &locator->position, symbol);
  else
    error_at_pos_with_str(20, &locator->position, locator->header->name);
  scan->basic = bt_typedef_name;
  *scan->slot = error_type();
  scan->seen |= kind_type;
  scan->error = true;
  get_token();
  return true;
}

a_boolean names_constructor(const a_locator *locator);
} // namespace
a_type_ptr instance_named_by_own_name(const a_locator *locator, a_symbol *found);
namespace {


// Decides whether an identifier in C++ is a type specifier or the start of the declarator. True
// means it was used up, possibly after an error; false leaves it current and ends the loop.
// Constructor names are tested before type names, because a class's own name is both.
a_boolean scan_cpp_specifier_identifier(a_decl_spec_options options, a_decl_parse_state *state,
                                        a_spec_scan *scan) {
  // Once a type is present, an identifier is the declared name even when it also names a type:
  // with T a typedef, "int T;" redeclares T. A qualified name is left alone too, as in "int
  // N::f()".
  a_boolean type_seen = scan->basic != bt_none || scan->sign != ts_none || scan->size != tsz_none;
  if (type_seen && curr_token == tok_identifier &&
      !(curr_token_locator.qual_flags & LQ_SCANNER_BIT))
    return false;
  if (qualified_name_follows()) {
    if (type_seen)
      return false;
    // The parts of a qualified name are first joined into one token. When that fails, the token is
    // skipped and the error type takes its place, so parsing goes on with the declarator.
    if (!coalesce_qualified_name()) {
      scan->error = true;
      scan->basic = bt_error;
      *scan->slot = error_type();
      scan->seen |= kind_type;
      get_token();
      return true;
    }
  }
  a_locator locator = curr_token_locator;
  locator.symbol = instance_symbol_of_template_id(&curr_token_locator);
  // Destructor, operator and conversion names belong to the declarator. As the first token they
  // also mean that no type was written.
  if (type_seen || (locator.qual_flags & (LQ_DESTRUCTOR_NAME | LQ_OPERATOR_NAME |
                                          LQ_CONVERSION_NAME))) {
    if (scan->first_token)
      state->specifier_flags |= dsf_no_type_specifier;
    return false;
  }
  if (is_error_locator(&locator)) {
    scan->error = true;
    scan->basic = bt_error;
    *scan->slot = error_type();
    scan->seen |= kind_type;
    get_token();
    return true;
  }
  // Within a class "A(int);" must be seen as a constructor before the lookup below finds A as a
  // type and reads a parenthesised declarator after it. The declarator learns of it through
  // dsf_constructor.
  if ((options & dso_member) || locator_is_qualified(&locator)) {
    if (names_constructor(&locator)) {
      state->specifier_flags |= dsf_constructor;
      if (scan->first_token)
        state->specifier_flags |= dsf_no_type_specifier;
      return false;
    }
  }
  a_symbol *symbol =
      locator.header != nullptr ? resolve_projections(type_name_lookup(&locator)) : nullptr;
  if (a_type_ptr own = instance_named_by_own_name(&locator, symbol)) {
    // Inside a class template's instance its constructors hide the template's name.
    scan->basic = bt_class;
    *scan->slot = own;
    scan->seen |= kind_type;
    get_token();
    return true;
  }
  // There is no get_token on the accepted path, unlike in the other branches:
  // scan_class_template_instance is relied on to move past the name and its arguments.
  if (symbol != nullptr && symbol->kind == sk_class_template) {
    mark_symbol_referenced(symbol);
    if (!(options & dso_type_allowed)) {
      error_at_curr_pos(87);
      scan->error = true;
      get_token();
      return true;
    }
    scan->basic = bt_class;
    *scan->slot = scan_class_template_instance(symbol);
    scan->error = scan->error || is_error_type(*scan->slot);
    scan->seen |= kind_type;
    return true;
  }
  if (names_cpp_type(symbol)) {
    // A type found in the enclosing classes and their bases (old Microsoft versions let
    // it through), or one "N::T" finds in two namespaces N's using-directives nominate.
    if ((!locator_is_qualified(&locator) && !(microsoft && microsoft_version <= 1200)) ||
        (locator_qualifying_class(&locator) == nullptr && locator.symbol != nullptr &&
         (locator.symbol->flags2 & SF2_IS_AMBIGUOUS)))
      check_locator_symbol_access(&locator, false);
    mark_symbol_referenced(symbol);
    record_reference_outputs(RFL_REFERENCE, symbol, &locator.position);
    if (!(options & dso_type_allowed)) {
      error_at_curr_pos(87);
      scan->error = true;
      get_token();
      return true;
    }
    // Typedefs and tags differ in the basic type only; in both cases the slot already holds the
    // finished type, and combine_type_specifiers leaves it as it is apart from refusing a sign or
    // size.
    if (symbol->kind == sk_type) {
      scan->basic = bt_typedef_name;
      a_type_ptr type = symbol->kind_data.type;
      // The injected class name stands for the class itself.
      if (symbol->supplement.flag_byte & TSF_NAMES_TAG)
        scan->basic = bt_class;
      // Tells the users of the declaration that the type came from a template parameter bound to
      // an argument, which the type itself no longer shows.
      if (symbol->flags2 & SF2_TEMPLATE_PARAM_BINDING)
        state->flags_d |= dpd_template_param_type;
      *scan->slot = type;
    } else {
      scan->basic = symbol->kind == sk_enum_tag ? bt_enum : bt_class;
      *scan->slot = symbol->kind_data.type;
    }
    scan->seen |= kind_type;
    get_token();
    return true;
  }
  if (locator_is_qualified(&locator)) {
    // A qualified declarator name: the declarator takes it.
    if (scan->first_token)
      state->specifier_flags |= dsf_no_type_specifier;
    return false;
  }
  // Where a type name is required, the identifier cannot be left for a declarator. It is reported,
  // consumed and replaced by the error type.
  if (options & dso_type_name_required) {
    error_at_curr_pos(79);
    scan->basic = bt_typedef_name;
    *scan->slot = error_type();
    scan->seen |= kind_type;
    scan->error = true;
    get_token();
    return true;
  }
  // Guesses from the next token. "Foo x", "Foo *p" and "Foo &r" look like declarations with a
  // misspelt type. With optional specifiers "f(int)" is followed by "(", so f is left as the
  // declared name; where specifiers are not optional, a first identifier counts as misspelt
  // whatever follows.
  a_token_kind next = peek_next_token(nullptr);
  a_boolean misspelt = scan->first_token && !(options & dso_specifiers_optional);
  if (!misspelt && scan->basic == bt_none)
    misspelt = next == tok_identifier || next == tok_star || next == tok_and;
  return finish_identifier_not_a_type(misspelt, &locator, scan, state);
}

// "friend", "virtual" and "explicit" (C++).
void scan_cpp_function_specifier(a_token_kind token, a_decl_spec_options options,
                                 a_decl_parse_state *state, a_spec_scan *scan) {
  // Accepts the keywords only for members: elsewhere "virtual" gives 377, "explicit" 771 and
  // "friend" 277. A repetition gives 240. The token is consumed in every case.
  unsigned long flag = token == kw_friend ? dsf_friend : token == kw_virtual ? dsf_virtual
                                                                           : dsf_explicit;
  unsigned long kind = token == kw_friend    ? kind_friend
                       : token == kw_virtual ? kind_virtual
                                             : kind_explicit;
  if (state->specifier_flags & flag) {
    error_at_curr_pos(240);
    scan->error = true;
  } else if (!(options & dso_member) && token != kw_friend) {
    // "virtual" and "explicit" outside a class body.
    error_at_curr_pos(token == kw_virtual ? 377 : 771);
    scan->error = true;
  } else if (!(options & dso_member)) {
    error_at_curr_pos(277);
    scan->error = true;
  } else {
    state->specifier_flags |= flag;
    scan->seen |= kind;
    if (token == kw_virtual)
      state->virtual_position = curr_token_pos;
    // The storage class came first and "friend" second. The storage class is removed and the
    // friend declared without it, matching what scan_storage_class does for the other order.
    // Microsoft mode decides after the loop.
    if (token == kw_friend && (scan->seen & kind_storage_class) && !microsoft &&
        state->storage_class != sc_unspecified) {
      error_at_curr_pos(784);
      state->storage_class = sc_unspecified;
    }
  }
  get_token();
}


// C++: whether the identifier (qualified or not) is a constructor's name: the class's own
// name followed by "(", in its class body or qualified by the class.
a_boolean names_constructor(const a_locator *locator) {
  // The "(" is required, because in "A x;" inside class A the name is an ordinary type.
  if (peek_next_token(nullptr) != tok_lparen || locator->header == nullptr)
    return false;
  a_type_ptr cls = locator_qualifying_class(locator);
  // An unqualified name counts only directly in a class body, where the innermost scope is the
  // class. In a function body of that class "A(" is not a constructor declaration.
  if (cls == nullptr && !locator_is_qualified(locator))
    cls = scope_stk_top >= 0 && innermost_scope()->kind == ssk_class ? innermost_scope()->assoc_type
                                                                     : nullptr;
  // Compares spellings: in "A::A(" the qualifying class A has the name written last, so it is a
  // constructor, while "A::B(" is not.
  return cls != nullptr && class_own_name(cls) != nullptr &&
         std::strcmp(class_own_name(cls), locator->header->name) == 0;
}

// One token of a name written through template parameters, for the external names of its
// template's instances: a bound template parameter as its type, other names
// length-prefixed, integers by value, other tokens by their code.
static std::pair<std::string, a_type_ptr> dependent_name_token_piece() {
  // Reads the current token without consuming it, so callers must advance themselves. The result
  // is either a type with empty text or a text with a null type: the identifier "value" becomes
  // "5value" and the integer 42 becomes "L42_".
  if (curr_token == tok_identifier) {
    a_locator locator = curr_token_locator;
    locator.symbol = nullptr;
    a_symbol *found = id_lookup(&locator, 0);
    if (found != nullptr && found->kind == sk_type && (found->flags2 & SF2_TEMPLATE_PARAM_BINDING))
      return {"", found->kind_data.type};
    // Built from the stored length, not up to a terminator, so the prefix and the text agree.
    std::string name(curr_token_locator.header->name, curr_token_locator.header->length);
    return {std::to_string(name.size()) + name, nullptr};
  }
  if (curr_token == tok_int_constant && curr_token_constant.kind == ck_integer)
    return {"L" + std::to_string(integer_constant_value(&curr_token_constant)) + "_", nullptr};
  switch (curr_token) {
  case tok_star:
    return {"P", nullptr};
  case tok_and:
    return {"R", nullptr};
  case tok_comma:
    return {"_", nullptr};
  case kw_const:
    return {"C", nullptr};
  case kw_volatile:
    return {"V", nullptr};
  default:
    // Unlisted tokens are told apart by their numeric token code, closed by "_" so that digits
    // that follow cannot run into it.
    return {"O" + std::to_string(static_cast<int>(curr_token)) + "_", nullptr};
  }
}

// "typename T::x" (also "T::A::x", "T::template B<U>::x") where T is a template
// parameter with no argument bound (a function template's parameter types read for
// deduction): a type of its own that no argument deduces and that names no class. The
// instance's declaration reads the name with the arguments bound.
static a_boolean scan_name_through_template_param(a_spec_scan *scan) {
  // Tests that return false come before the first get_token, so the caller can try its next
  // reading of the same tokens. From the first consumed token on, the function always succeeds.
  if (curr_token != tok_identifier || peek_next_token(nullptr) != tok_colon_colon ||
      (curr_token_locator.qual_flags & LQ_SCANNER_BIT))
    return false;
  a_locator l = plain_locator_of_curr_token();
  a_symbol *s = resolve_projections(id_lookup(&l, LUF_SCOPE_WALK));
  // The name must still stand for a template parameter after typerefs are skipped. A parameter
  // already bound to an argument fails this test and is looked up as an ordinary qualified name.
  if (s == nullptr || s->kind != sk_type || s->kind_data.type == nullptr ||
      f_skip_typerefs(s->kind_data.type)->kind != tk_template_param)
    return false;
  // The levels of the name, for the external names of the template's instances.
  std::vector<a_dependent_name_level> levels(1);
  // The first level carries the parameter's type and the later ones a spelling: "T::A::x" gives
  // three levels, the type of T, then "A", then "x".
  levels.back().type = s->kind_data.type;
  get_token();
  while (curr_token == tok_colon_colon) {
    get_token();
    a_boolean template_named = curr_token == kw_template;
    if (template_named)
      get_token();
    if (curr_token != tok_identifier)
      break;
    levels.emplace_back();
    levels.back().name.assign(curr_token_locator.header->name, curr_token_locator.header->length);
    get_token();
    // A "<" opens an argument list only after an explicit "template" keyword; without it the "<"
    // is left unread.
    if (template_named && curr_token == tok_lt) {
      levels.back().has_args = true;
      int depth = 0;
      // The outermost brackets are not stored. For "<B>", "<" raises the depth to 1 and is
      // skipped, B is recorded, and ">" brings the depth to 0, which stops both recording and loop
      // after the ">" is read. The end-of-source test keeps an unclosed list from looping forever.
      do {
        if (curr_token == tok_lt || curr_token == tok_lparen)
          ++depth;
        else if (curr_token == tok_gt || curr_token == tok_rparen)
          --depth;
        if (!(depth == 1 && curr_token == tok_lt) && depth > 0)
          levels.back().args.push_back(dependent_name_token_piece());
        get_token();
      } while (depth > 0 && curr_token != tok_end_of_source);
    }
  }
  scan->basic = bt_typename;
  *scan->slot = make_unbound_dependent_type();
  // The levels are attached to the newly made type, so each such name gets a type of its own and
  // carries its written form with it.
  note_dependent_name(*scan->slot, std::move(levels));
  scan->seen |= kind_type;
  scan->tag_used = true;
  scan->typename_used = true;
  return true;
}

// "typename X<A>::y" (also "::N::X<A>::template Z<B>::y") in a function template's parameter
// types read for deduction: the name is passed over and is a type that no argument deduces
// (a nested name is no place to deduce from); the instance's declaration reads it with the
// arguments bound, where a name that does not substitute removes the candidate.
static a_boolean scan_name_in_deduction_pattern(a_spec_scan *scan) {
  // Works only while parameter types are being read for deduction. False is returned before any
  // token is consumed; otherwise the name is taken without checking that it exists.
  if (!reading_deduction_patterns || (curr_token != tok_identifier && curr_token != tok_colon_colon))
    return false;
  if (curr_token == tok_colon_colon)
    get_token();
  // The levels of the name, for the external names of the template's instances.
  std::vector<a_dependent_name_level> levels;
  for (;;) {
    if (curr_token == kw_template)
      get_token();
    if (curr_token != tok_identifier)
      break;
    levels.emplace_back();
    // Must be computed before get_token, since it reads the current token. Only its type is used:
    // a name that is not a bound parameter is stored with its plain spelling, without the length
    // prefix.
    std::pair<std::string, a_type_ptr> piece = dependent_name_token_piece();
    levels.back().type = piece.second;
    if (piece.second == nullptr)
      levels.back().name.assign(curr_token_locator.header->name, curr_token_locator.header->length);
    get_token();
    if (curr_token == tok_lt) {
      levels.back().has_args = true;
      // The argument list: "<" and ">" outside parentheses and brackets nest, inside them
      // they compare ("enable_if<(sizeof(T) > 4)>").
      int angles = 0, parens = 0;
      // A ">>" outside parentheses closes two lists. In "X<Y<int>>" the count goes to 1 at the
      // first "<" and to 2 at the second, and ">>" brings it to 0, ending the list. Y, the inner
      // "<" and "int" are recorded; the outer "<" and the closing token are not.
      do {
        if (curr_token == tok_lparen || curr_token == tok_lbracket)
          ++parens;
        else if ((curr_token == tok_rparen || curr_token == tok_rbracket) && parens > 0)
          --parens;
        else if (parens == 0 && curr_token == tok_lt)
          ++angles;
        else if (parens == 0 && curr_token == tok_gt)
          --angles;
        else if (parens == 0 && curr_token == tok_shift_right)
          angles -= 2;
        if (!(angles == 1 && parens == 0 && curr_token == tok_lt) && angles > 0)
          levels.back().args.push_back(dependent_name_token_piece());
        get_token();
      } while (angles > 0 && curr_token != tok_end_of_source);
    }
    if (curr_token != tok_colon_colon)
      break;
    get_token();
  }
  scan->basic = bt_typename;
  *scan->slot = make_unbound_dependent_type();
  note_dependent_name(*scan->slot, std::move(levels));
  scan->seen |= kind_type;
  scan->tag_used = true;
  scan->typename_used = true;
  return true;
}

// C++ "typename N::T": the qualified name that follows must name a type.
static void scan_typename_specifier(a_decl_spec_options options, a_decl_parse_state *state,
                                    a_spec_scan *scan) {
  // Only the keyword is skipped here. The name after it returns to the main loop, which handles it
  // as an ordinary identifier.
  if (!(options & dso_type_allowed)) {
    error_at_curr_pos(87);
    scan->error = true;
    get_token();
    return;
  }
  // A redundant "typename" after a complete type is dropped with a diagnostic, and the type
  // already read is kept.
  if (scan->basic != bt_none || scan->sign != ts_none || scan->size != tsz_none) {
    diag_at_curr_pos(microsoft ? es_warning : es_discretionary_error, 1554);
    get_token();
    return;
  }
  get_token();
  // Both readers leave the tokens untouched when they return false, so the ordinary lookup can
  // start from the same name. They come first because names through unbound parameters cannot be
  // looked up.
  if (scan_name_through_template_param(scan) || scan_name_in_deduction_pattern(scan))
    return;
  a_boolean consumed = (curr_token == tok_identifier || curr_token == tok_colon_colon) &&
                       scan_cpp_specifier_identifier(options, state, scan);
  // The class-qualifier flag is tested before the cast, because only then is the qualifier pointer
  // read as a class type.
  if (!consumed && curr_token == tok_identifier && (curr_token_locator.flags & LF_CLASS_QUALIFIER) &&
      curr_token_locator.qualifier != nullptr &&
      type_names_template_stand_in(static_cast<a_type_ptr>(curr_token_locator.qualifier))) {
    // A member of a class instance whose arguments are a template's stand-ins ("typename
    // trait<T>::type" read for a definition's messages): a specialization may declare it.
    get_token();
    scan->basic = bt_typename;
    *scan->slot = make_unbound_dependent_type();
    scan->seen |= kind_type;
    scan->tag_used = true;
    scan->typename_used = true;
    return;
  }
  if (!consumed && curr_token == tok_identifier && locator_is_qualified(&curr_token_locator) &&
      !is_error_locator(&curr_token_locator)) {
    // "typename S::m" of a class whose m is no type (a data member, a function) or that has
    // no m at all (an instance's argument that lacks it).
    a_locator locator = curr_token_locator;
    if (a_symbol *found = resolve_projections(qualified_id_lookup(&locator, 0)))
      error_at_pos_with_sym(757, &curr_token_locator.position, found);
    else
      report_no_qualified_member(&curr_token_locator);
    scan->basic = bt_typedef_name;
    *scan->slot = error_type();
    scan->seen |= kind_type;
    scan->error = true;
    get_token();
    return;
  }
  if (!consumed || scan->basic == bt_none) {
    // Not a type name after all (a declarator name, or nothing): reported as such.
    error_at_curr_pos(79);
    scan->basic = bt_typedef_name;
    *scan->slot = error_type();
    scan->seen |= kind_type;
    scan->error = true;
    if (consumed || curr_token == tok_identifier)
      get_token();
    return;
  }
  // Marks the type as written with "typename". An error type keeps its own basic type, so
  // combine_type_specifiers still yields the error type for it.
  if (scan->basic == bt_typedef_name || scan->basic == bt_class || scan->basic == bt_enum)
    scan->basic = bt_typename;
  scan->tag_used = true;
  scan->typename_used = true;
}

// The identifier cases; true when the identifier was consumed as a specifier.
a_boolean scan_specifier_identifier(a_decl_spec_options options, a_decl_parse_state *state,
                                    a_spec_scan *scan) {
  // The rest is the C reading, which has no qualified names and asks only for address spaces,
  // typedef names and misspelt types.
  if (language_mode == lm_cplusplus)
    return scan_cpp_specifier_identifier(options, state, scan);
  a_locator locator = curr_token_locator;
  locator.symbol = nullptr;
  locator.flags = 0;
  locator.qual_flags = 0;
  // Tested before the question whether a type was already seen, because an address space is a
  // qualifier and may follow the type. Its number is shifted into the qualifier word and masked; a
  // second address space in one declaration gives 1320.
  if (named_address_spaces && locator.header != nullptr) {
    a_symbol *space = id_lookup(&locator, 0);
    if (space != nullptr && space->kind == sk_named_address_space) {
      if (state->qualifiers & TQ_ADDRESS_SPACE) {
        error_at_curr_pos(1320);
        scan->error = true;
      } else {
        if (state->qualifier_position.seq == 0)
          state->qualifier_position = curr_token_pos;
        state->qualifiers |= (space->kind_data.address_space << TQ_ADDRESS_SPACE_SHIFT) &
                             TQ_ADDRESS_SPACE;
        scan->seen |= kind_qualifier;
      }
      get_token();
      return true;
    }
    locator.symbol = nullptr;
  }
  // In C a typedef name after a type is the name being declared, so "int T;" redeclares T. Outside
  // K&R C a sign or size alone has the same effect: in "unsigned T" the T is left to the
  // declarator.
  if (scan->basic != bt_none)
    return false;
  if ((scan->sign != ts_none || scan->size != tsz_none) && language_mode != lm_kr_c)
    return false;
  a_symbol *symbol = locator.header != nullptr ? id_lookup(&locator, 0) : nullptr;
  if (symbol != nullptr && symbol->kind == sk_type) {
    if (scan->sign != ts_none || scan->size != tsz_none) {
      // K&R: a typedef of an integer type (or long with a double) may take a sign or size.
      a_type_ptr named = skip_typedefs(symbol->kind_data.type);
      // Only decides whether the typedef may join the sign or size already read. The merging
      // happens later, when combine_type_specifiers calls basic_type_from_typedef.
      a_boolean fits = named->kind == tk_integer && !named->variant.integer.is_enum;
      if (named->kind == tk_float && scan->size == tsz_long && scan->sign == ts_none)
        fits = true;
      if (!fits)
        return false;
    }
    mark_symbol_referenced(symbol);
    record_reference_outputs(RFL_REFERENCE, symbol, &locator.position);
    if (!(options & dso_type_allowed)) {
      error_at_curr_pos(87);
      scan->error = true;
      get_token();
      return true;
    }
    scan->basic = bt_typedef_name;
    *scan->slot = symbol->kind_data.type;
    scan->seen |= kind_type;
    get_token();
    return true;
  }
  if (options & dso_type_name_required) {
    error_at_curr_pos(79);
    scan->basic = bt_typedef_name;
    *scan->slot = error_type();
    scan->seen |= kind_type;
    scan->error = true;
    get_token();
    return true;
  }
  // "foo *p" is read as a misspelt type because of the "*". After a sign or size the guess is not
  // made, so in "unsigned foo" the identifier is the declared name. Calling conventions and
  // "__based" count as the start of a declarator as well.
  a_boolean misspelt = false;
  if (scan->first_token && !(options & dso_specifiers_optional))
    misspelt = true;
  else if (scan->basic == bt_none && scan->sign == ts_none && scan->size == tsz_none) {
    a_token_kind next = peek_next_token(nullptr);
    misspelt = next == tok_identifier || next == tok_star ||
               (microsoft && (next == kw_cdecl || next == kw_fastcall || next == kw_stdcall ||
                              next == kw_thiscall || next == kw_regparam2 ||
                              next == kw_regparam3)) ||
               next == kw_based;
  }
  return finish_identifier_not_a_type(misspelt, &locator, scan, state);
}

// Whether the current token continues a qualifier list.
a_boolean continues_qualifier_list() {
  // Used by decl_specifiers for scans limited to qualifiers, as a pre-check on each token; the
  // first token that fails it ends the scan without a message.
  switch (curr_token) {
  case kw_const: case kw_volatile: case kw_restrict: case kw_restrict2: case kw_unaligned:
  case kw_evenaccess: case kw_ptr16: case kw_far:
    return true;
  case kw_inline:
    return microsoft;
  case tok_identifier:
    return identifier_names_address_space();
  default:
    return false;
  }
}

// GKP vector keywords: an array type marked as vector whose element type the rest of the
// scan forms (sign, size and basic type of the element from the keyword).
void scan_vector_keyword(a_token_kind token, a_decl_spec_options options, a_spec_scan *scan) {
  // Indexed by the distance from kw_first_vector, so the rows must stay in the order of the vector
  // keyword tokens. The third keyword, for example, selects row 2: four signed shorts.
  static const struct {
    a_type_sign sign;
    a_type_size size;
    a_basic_type basic;
    a_targ_size_t count;
  } vectors[] = {
      {ts_signed, tsz_none, bt_char, 8},  {ts_unsigned, tsz_none, bt_char, 8},
      {ts_signed, tsz_short, bt_int, 4},  {ts_unsigned, tsz_short, bt_int, 4},
      {ts_signed, tsz_none, bt_int, 2},   {ts_unsigned, tsz_none, bt_int, 2},
      {ts_signed, tsz_none, bt_char, 4},  {ts_unsigned, tsz_none, bt_char, 4},
      {ts_signed, tsz_short, bt_int, 2},  {ts_unsigned, tsz_short, bt_int, 2},
  };
  if (!(options & dso_type_allowed)) {
    error_at_curr_pos(87);
    scan->error = true;
    *scan->slot = error_type();
    return;
  }
  // A vector keyword brings sign, size and basic type with it, so anything of the kind read
  // earlier conflicts.
  if (scan->basic != bt_none || scan->sign != ts_none || scan->size != tsz_none ||
      scan->vector != nullptr) {
    invalid_combination(scan);
    return;
  }
  const auto &v = vectors[token - kw_first_vector];
  a_region_number saved;
  // The vector type is allocated in the file scope's region and listed there, whatever scope the
  // declaration is in. The previous region must be restored before anything else is allocated.
  switch_to_file_scope_region(&saved);
  a_type_ptr vector = alloc_type(tk_array);
  vector->variant.array.is_vector = 1;
  vector->variant.array.number_of_elements = v.count;
  restore_region(saved);
  f_add_orphaned_file_scope_il_entry(vector, iek_type, nullptr);
  *scan->slot = vector;
  // From here on the type is formed in the element. combine_type_specifiers later fills it from
  // the sign, size and basic type set below, and only then does decl_specifiers compute the
  // vector's size.
  scan->slot = &vector->variant.array.element_type;
  scan->vector = vector;
  scan->sign = v.sign;
  scan->size = v.size;
  scan->basic = v.basic;
  scan->seen = (scan->seen & ~static_cast<unsigned long>(kind_void_first)) | kind_type;
}

} // namespace

// The class template instance being defined (innermost first) whose own name the
// unqualified identifier is, when the lookup found its constructors or nothing.
a_type_ptr instance_named_by_own_name(const a_locator *locator, a_symbol *found) {
  // A qualified name, or a lookup result that is not a function, means something other than the
  // constructors was found, and the answer is null. A null lookup result still goes on to the
  // scope walk.
  if (locator->header == nullptr || locator_is_qualified(locator) ||
      (found != nullptr && found->kind != sk_member_function && found->kind != sk_overloaded_function &&
       found->kind != sk_function_template))
    return nullptr;
  // Lookup found the constructors of an instance (constructor templates among them).
  a_symbol *first = found != nullptr && found->kind == sk_overloaded_function
                        ? found->kind_data.overload_first
                        : found;
  // Walks the whole set for an overloaded function and runs once for a single one. The first
  // routine with special_kind 1 decides: if its class is a template instance that is the answer,
  // otherwise the walk stops and the enclosing scopes are searched.
  for (a_symbol *f = first; f != nullptr; f = found->kind == sk_overloaded_function ? f->next : nullptr) {
    if (f->kind != sk_member_function || f->kind_data.routine == nullptr ||
        f->kind_data.routine->special_kind != 1)
      continue;
    a_type_ptr cls = f_skip_typerefs(f->kind_data.routine->type)->variant.routine.extra_info->class_type;
    if (cls != nullptr && class_instance_template_name(f_skip_typerefs(cls)) != nullptr)
      return f_skip_typerefs(cls);
    break;
  }
  // Goes from the innermost scope outwards, so among nested instances the closest one with a
  // matching name wins. Classes that are not template instances are passed over.
  for (int i = scope_stk_top; i >= 0; --i) {
    a_scope_stack_entry *entry = scope_entry(i);
    // The class of a member template's declaration read again is reactivated.
    if ((entry->kind != ssk_class && entry->kind != ssk_class_reactivation) || entry->assoc_type == nullptr)
      continue;
    a_type_ptr cls = entry->assoc_type;
    if (class_instance_template_name(cls) == nullptr)
      continue;
    // The template's name, or the instance's own ("A<int>") that a replayed body reads.
    a_symbol *own = cls->source_corresp.symbol;
    if ((class_own_name(cls) != nullptr &&
         std::strcmp(class_own_name(cls), locator->header->name) == 0) ||
        (own != nullptr && own->header != nullptr &&
         std::strcmp(own->header->name, locator->header->name) == 0))
      return cls;
  }
  return nullptr;
}

// A null symbol is simply no type. Class templates count as type names here, but
// scan_cpp_specifier_identifier handles them before asking.
a_boolean names_cpp_type(a_symbol *symbol) {
  return symbol != nullptr &&
         (symbol->kind == sk_type || symbol->kind == sk_class_or_struct_tag ||
          symbol->kind == sk_union_tag || symbol->kind == sk_enum_tag ||
          symbol->kind == sk_class_template);
}

namespace {

// "template" among the specifiers: refused; a following "<...>" goes with it.
void scan_template_in_specifiers(a_spec_scan *scan) {
  // The locator is made an error locator first, so the skipped name is not looked up or reported
  // again. Both endings lead to the error type: directly in the slot for a typedef name, otherwise
  // through bt_error when the type is combined.
  error_at_curr_pos(463);
  make_error_locator(&curr_token_locator);
  if (peek_next_token(nullptr) == tok_lt)
    skip_to_curr_stop_token();
  else
    get_token();
  scan->error = true;
  if (scan->basic == bt_typedef_name)
    *scan->slot = error_type();
  else
    scan->basic = bt_error;
}

// "decltype(expression)": the type of the operand, which is not evaluated.
void scan_decltype_specifier(a_spec_scan *scan) {
  // Kept because a conflict with an earlier type is found only after the operand has been read,
  // and should be reported at the keyword.
  a_source_position keyword = curr_token_pos;
  get_token();
  // Starts as the error type, so a missing "(" or a failed operand needs no handling of its own.
  a_type_ptr type = error_type();
  if (expect_token(tok_lparen, 125)) {
    an_expr_stack_entry entry;
    push_expr_stack(eck_unevaluated, &entry, false, false);
    an_operand operand;
    operand.flags_c = 0;
    // Error recovery inside the operand stops at the closing parenthesis while this count is
    // raised. The increment and the decrement must stay paired, as must the push and pop of the
    // expression stack.
    ++stop_token_stack->stop_token_array[tok_rparen];
    scan_expr_full(&operand, nullptr, 0, 0);
    --stop_token_stack->stop_token_array[tok_rparen];
    pop_expr_stack();
    if (operand.kind != opk_error && operand.type != nullptr)
      type = operand.type;
    if (!expect_token(tok_rparen, 18))
      skip_to_curr_stop_token();
  } else {
    skip_to_curr_stop_token();
  }
  if (!is_error_type(type) &&
      (scan->basic != bt_none || scan->sign != ts_none || scan->size != tsz_none)) {
    error_at_pos(84, &keyword);
    scan->invalid_combination = true;
    scan->error = true;
    type = error_type();
    // The sign and size belonged to the conflicting type and are dropped with it, leaving a plain
    // error type.
    scan->sign = ts_none;
    scan->size = tsz_none;
  }
  *scan->slot = type;
  // Treated like a typedef name from here on, so a sign or size written afterwards, as in
  // "decltype(x) unsigned", fails with 84 when the type is combined.
  scan->basic = bt_typedef_name;
  scan->seen = (scan->seen & ~static_cast<unsigned long>(kind_void_first)) | kind_type;
}

} // namespace

// Loops until a token cannot continue the specifiers, then settles "auto", the storage-class rules
// and the type. The record must be initialized beforehand, since flags and qualifiers are added to
// what it holds. With dso_qualifiers_only no type is formed. When nothing names a type the result
// is int, so callers must look at the flags, not the type, to tell whether one was written.
a_type_ptr decl_specifiers(a_decl_spec_options options, a_decl_parse_state *state,
                           a_source_position_block *position_block) {
  a_spec_scan scan;
  scan.slot = &state->specifier_type;
  state->specifier_position = curr_token_pos;
  // A tag may be declared only while it is the first thing read. After "const", the "struct S" is
  // looked up without that permission.
  a_boolean tag_may_be_declared = (options & dso_tag_may_be_declared) != 0;
  a_boolean done = false;
  a_boolean cpp = language_mode == lm_cplusplus;
  // C++ Microsoft mode: a leading bracketed attribute list belongs to the declaration.
  if (cpp && microsoft && curr_token == tok_lbracket && (options & dso_attributes_allowed) &&
      !(options & dso_no_attributes)) {
    // The specifiers start after the attribute list, so the position is taken again.
    append_bracketed_attributes(&state->attributes, scan_bracketed_attributes(false));
    state->specifier_position = curr_token_pos;
  }
  while (!done) {
    a_token_kind token = curr_token;
    a_boolean consumed = true;
    a_boolean keep_tag_permission = false;
    if (options & dso_qualifiers_only) {
      if (!continues_qualifier_list())
        break;
    }
    switch (token) {
    case tok_identifier:
      if (!scan_specifier_identifier(options, state, &scan)) {
        consumed = false;
        done = true;
      }
      break;
    case kw_auto:
      if (state->flags_a & dpa_auto_written) {
        error_at_curr_pos(81);
        scan.error = true;
      } else {
        // Only noted for now: in C++0x "auto" can be the type, and that is known only when the
        // other specifiers have been read.
        state->auto_position = curr_token_pos;
        state->flags_a |= dpa_auto_written;
        scan.storage_first_possible =
            (scan.seen & ~static_cast<unsigned long>(kind_friend | kind_inline)) == 0;
      }
      get_token();
      break;
    case kw_char: case kw_double: case kw_float: case kw_int: case kw_bool_c99: case kw_bool:
    case kw_wchar_t: case kw_void: case kw_fixed: case kw_accum: case kw_fp16:
      if (!type_allowed(options, &scan)) {
        get_token();
        break;
      }
      if (scan.basic != bt_none) {
        invalid_combination(&scan);
        get_token();
        break;
      }
      if (token == kw_void && language_mode == lm_kr_c && state->storage_class == sc_typedef &&
          scan.basic != bt_none) {
        consumed = false;
        done = true;
        break;
      }
      if ((token == kw_fixed || token == kw_accum) && check == 3)
        error_at_curr_pos_with_str(3042, "fixed point");
      scan.basic = basic_type_of_keyword(token);
      // "void" as the very first specifier sets a bit of its own and not kind_type. In "static
      // void" the storage bit is already present, so kind_type is set and the declaration is not a
      // lone void.
      if (token == kw_void && scan.seen == 0)
        scan.seen = kind_void_first;
      else
        scan.seen = (scan.seen & ~static_cast<unsigned long>(kind_void_first)) | kind_type;
      get_token();
      break;
    case kw_const: case kw_volatile: case kw_restrict: case kw_restrict2: case kw_unaligned:
    case kw_evenaccess:
      scan_qualifier(token, options, state, &scan);
      scan.seen &= ~static_cast<unsigned long>(kind_void_first);
      break;
    case kw_enum: {
      if (!type_allowed(options, &scan)) {
        // The refused specifier is still parsed, so that its tag and any braces are consumed, but
        // its type goes to a local that is dropped.
        a_type_ptr dropped = nullptr;
        a_boolean err = false, def = false;
        enum_specifier(false, &dropped, &err, &def, position_block);
        consumed = false;
        break;
      }
      a_boolean err = false, def = false;
      if (scan.basic != bt_none || scan.sign != ts_none || scan.size != tsz_none) {
        invalid_combination(&scan);
        a_type_ptr dropped = nullptr;
        enum_specifier(false, &dropped, &err, &def, position_block);
      } else {
        enum_specifier(tag_may_be_declared, scan.slot, &err, &def, position_block);
        scan.basic = is_error_type(*scan.slot) ? bt_error : bt_enum;
        scan.seen = (scan.seen & ~static_cast<unsigned long>(kind_void_first)) | kind_type;
        scan.tag_used = true;
        if (err)
          scan.error = true;
        if (def)
          scan.definition = true;
      }
      // The specifier routine reads its own tokens. The code after the switch sees progress by
      // comparing the current token with the one at the start of the round.
      consumed = false;
      break;
    }
    case kw_extern:
      // A linkage specification cannot stand among specifiers; both the keyword and the string are
      // skipped.
      if (cpp && peek_next_token(nullptr) == tok_string_literal) {
        error_at_curr_pos(335);
        scan.error = true;
        get_token();
        get_token();
        break;
      }
      scan_storage_class(token, options, state, position_block, &scan);
      scan.storage_first_possible = false;
      break;
    case kw_register: case kw_static: case kw_mutable: case kw_typedef:
      // Outside strict mode a tag after "typedef" may still be declared, as if it were the first
      // token.
      if (token == kw_typedef && !strict)
        keep_tag_permission = true;
      scan_storage_class(token, options, state, position_block, &scan);
      break;
    case kw_long: case kw_short: case kw_signed: case kw_unsigned: case kw_int8: case kw_int16:
    case kw_int32: case kw_int64:
      if (!type_allowed(options, &scan)) {
        get_token();
        break;
      }
      // The vector keyword has already fixed the element's size; a sign goes on to scan_sign,
      // which compares it with the vector's own.
      if (scan.vector != nullptr && (token == kw_short || token == kw_long)) {
        invalid_combination(&scan);
        get_token();
      } else if (token == kw_signed || token == kw_unsigned)
        scan_sign(token, &scan);
      else
        scan_size(token, &scan);
      scan.seen &= ~static_cast<unsigned long>(kind_void_first);
      break;
    case kw_struct: case kw_union: case kw_class: case kw_interface: {
      if (!type_allowed(options, &scan)) {
        a_type_ptr dropped = nullptr;
        a_boolean err = false, def = false;
        class_specifier(false, state->storage_class == sc_typedef, options, &dropped, &err, &def,
                        position_block);
        consumed = false;
        break;
      }
      a_boolean err = false, def = false;
      if (scan.basic != bt_none || scan.sign != ts_none || scan.size != tsz_none) {
        invalid_combination(&scan);
        a_type_ptr dropped = nullptr;
        class_specifier(false, state->storage_class == sc_typedef, options, &dropped, &err, &def,
                        position_block);
      } else {
        class_specifier(tag_may_be_declared, state->storage_class == sc_typedef,
                        (state->specifier_flags & dsf_friend) ? options | dso_friend_class
                                                              : options,
                        scan.slot, &err, &def, position_block);
        scan.basic = bt_class;
        scan.seen = (scan.seen & ~static_cast<unsigned long>(kind_void_first)) | kind_type;
        scan.tag_used = true;
        if (err)
          scan.error = true;
        if (def)
          scan.definition = true;
      }
      consumed = false;
      break;
    }
    case kw_complex: case kw_imaginary: {
      if (!type_allowed(options, &scan)) {
        get_token();
        break;
      }
      // The part is only recorded. "_Complex double" names its floating type later, so whether
      // that type fits is tested after the loop.
      int part = token == kw_complex ? 1 : 2;
      if (target_family == tf_gkp) {
        error_at_curr_pos(1044);
        scan.error = true;
      } else if (scan.complex_part == part) {
        error_at_curr_pos(240);
        scan.error = true;
      } else if (scan.complex_part != 0) {
        invalid_combination(&scan);
      } else {
        scan.complex_part = part;
      }
      scan.seen |= kind_type;
      get_token();
      break;
    }
    case kw_asm:
      if (state->storage_class == sc_asm) {
        error_at_curr_pos(240);
        scan.error = true;
      } else if ((options & dso_asm_allowed) && !(scan.seen & kind_storage_class)) {
        state->storage_class = sc_asm;
        scan.seen |= kind_storage_class;
      } else {
        error_at_curr_pos(665);
        scan.error = true;
      }
      get_token();
      break;
    case kw_inline:
      if (options & dso_qualifiers_only) {
        // Only Microsoft mode continues a qualifier list at "inline".
        DECL_SPEC_ASSERT(microsoft, "decl_specifiers:", "inline as a qualifier");
        warning_at_curr_pos(973);
      } else if (target_family == tf_gkp) {
        error_at_curr_pos(326);
        scan.error = true;
      } else if (options & dso_parameter) {
        error_at_curr_pos(238);
        scan.error = true;
      } else if (!(options & dso_function_specifiers_allowed)) {
        error_at_curr_pos(326);
        scan.error = true;
      } else if (scan.seen & tsk_callt) {
        error_at_curr_pos(240);
        scan.error = true;
      } else if (scan.seen & kind_inline) {
        a_diag_severity severity = (c99 || microsoft) ? es_warning : es_error;
        diag_at_curr_pos(severity, 240);
        if (severity >= es_discretionary_error)
          scan.error = true;
      } else {
        scan.seen |= kind_inline;
        state->specifier_flags |= dsf_inline;
        state->inline_position = curr_token_pos;
      }
      get_token();
      break;
    case kw_sat: case kw_circ: {
      if (check == 3)
        error_at_curr_pos_with_str(3042, "fixed point");
      a_boolean &flag = token == kw_sat ? scan.sat : scan.circ;
      if (flag) {
        error_at_curr_pos(240);
        scan.error = true;
      } else {
        flag = true;
        scan.seen = (scan.seen & ~static_cast<unsigned long>(kind_void_first)) | kind_type;
      }
      get_token();
      break;
    }
    case kw_ptr16: case kw_far:
      // False means the token is no specifier here, and it ends the scan unread.
      if (!scan_memory_attribute(options, state, &scan.seen)) {
        done = true;
        consumed = false;
        break;
      }
      scan.seen |= kind_qualifier;
      break;
    case kw_near8: case kw_near16:
    case kw_abs8: case kw_abs16: case kw_global_register: case kw_interrupt:
    case kw_target_inline: case kw_indirect: case kw_regsave: case kw_noregsave: case kw_entry:
    case kw_saddr: case kw_callt: case kw_directmap: case kw_interrupt_brk:
    case kw_rtos_interrupt: case kw_ext4mptr: case kw_decl_keyward_iar: case kw_indirect_ex:
      scan_target_specifier(options, state, &scan.seen, &scan.error);
      break;
    case kw_friend: case kw_virtual: case kw_explicit:
      // Keywords of C++ only: in C these are identifiers.
      if (cpp) {
        scan_cpp_function_specifier(token, options, state, &scan);
        break;
      }
      done = true;
      consumed = false;
      break;
    case tok_colon_colon: case kw_super:
      if (cpp) {
        if (!scan_specifier_identifier(options, state, &scan)) {
          consumed = false;
          done = true;
        }
        break;
      }
      done = true;
      consumed = false;
      break;
    case kw_operator: case tok_tilde:
      // A conversion function, operator function or destructor declarator follows.
      if (cpp && scan.first_token)
        state->specifier_flags |= dsf_no_type_specifier;
      done = true;
      consumed = false;
      break;
    case kw_declspec: case kw_ms_inline: case kw_forceinline: {
      if (options & dso_after_comma)
        warning_at_curr_pos(1570);
      a_boolean declspec_scanned = false;
      scan_declaration_modifiers(options, state, &state->specifier_flags, &scan.seen,
                                 &declspec_scanned, &scan.error);
      // After such a modifier a following tag may still be declared, but only if that was allowed
      // before the modifier.
      if (declspec_scanned && !(state->specifier_flags & dsf_inline))
        keep_tag_permission = tag_may_be_declared;
      break;
    }
    case kw_w64:
      // Keeps the first position for the message. The modifier itself waits until the whole type
      // is known.
      if (!scan.w64_written) {
        scan.w64_written = true;
        scan.w64_position = curr_token_pos;
      }
      get_token();
      break;
    case kw_typename:
      if (cpp) {
        scan_typename_specifier(options, state, &scan);
        break;
      }
      done = true;
      consumed = false;
      break;
    case kw_template:
      if (!cpp) {
        done = true;
        consumed = false;
        break;
      }
      scan_template_in_specifiers(&scan);
      break;
    case kw_decltype:
      scan_decltype_specifier(&scan);
      break;
    case kw_overload:
      diag_at_curr_pos(static_cast<a_diag_severity>(anachronism_severity), 362);
      scan.seen |= kind_overload;
      get_token();
      break;
    case kw_private: case kw_protected: case kw_public:
      // With these options an access keyword after "typedef" is skipped with a warning; otherwise
      // it ends the specifiers.
      if (microsoft_bugs && microsoft_version >= 1300 && state->storage_class == sc_typedef) {
        warning_at_curr_pos(1383);
        get_token();
        break;
      }
      done = true;
      consumed = false;
      break;
    default:
      if (token >= kw_first_vector && token <= kw_last_vector && target_family == tf_gkp) {
        if (target_specifier_hook != nullptr && target_specifier_hook(options, state, scan.slot)) {
          consumed = false;
          break;
        }
        scan_vector_keyword(token, options, &scan);
        get_token();
        break;
      }
      done = true;
      consumed = false;
      break;
    }
    // Must come before first_token is cleared, so that a scan that stopped at its first token
    // still counts as empty.
    if (done)
      break;
    if (consumed || token != curr_token) {
      scan.first_token = false;
      if (!keep_tag_permission)
        tag_may_be_declared = false;
    }
    // Recovers from a missing ";" after a definition: in "struct S { } int x;" the scan stops at
    // "int" instead of reporting a conflict, and the flag tells the caller why.
    if ((options & dso_stop_after_definition) && scan.definition && token_begins_type(curr_token)) {
      state->specifier_flags |= dsf_stopped_after_definition;
      break;
    }
  }

  // Nothing was read. That is fine when specifiers are optional or only qualifiers were asked for;
  // otherwise 79 is issued and input is skipped to the current stop token.
  if (scan.first_token) {
    if (options & dso_specifiers_optional) {
      state->specifier_flags |= dsf_no_type_specifier;
    } else if (!(options & dso_qualifiers_only)) {
      error_at_curr_pos(79);
      skip_to_curr_stop_token();
      scan.error = true;
      scan.basic = bt_error;
    }
  }
  // A pending auto is a storage class, except in C++0x where without a type it can only be
  // the type.
  if (state->flags_a & dpa_auto_written) {
    state->flags_a &= static_cast<a_byte>(~dpa_auto_written);
    const unsigned long ends_auto_type = kind_friend | kind_virtual | kind_explicit |
                                         kind_inline | kind_overload;
    // In C++0x "auto" without a type would be the type, but function specifiers, "typedef" and
    // "asm" leave no initializer to deduce from, so 1598 is reported.
    if (cpp && cpp0x && (options & dso_type_allowed) && !(scan.seen & kind_type) &&
        scan.basic == bt_none && scan.sign == ts_none && scan.size == tsz_none &&
        ((scan.seen & ends_auto_type) || state->storage_class == sc_typedef ||
         state->storage_class == sc_asm)) {
      error_at_pos(1598, &state->auto_position);
      scan.error = true;
      scan.basic = bt_error;
    } else if (cpp && cpp0x && (options & dso_type_allowed) && !(scan.seen & kind_type) &&
               scan.basic == bt_none && scan.sign == ts_none && scan.size == tsz_none) {
      // The type is deduced from the initializer.
      scan.basic = bt_auto;
      scan.seen |= kind_type;
      *scan.slot = make_auto_type_placeholder();
    } else {
      // "auto int x" ends up here: with a type present "auto" is an ordinary storage class and
      // passes the same checks as the others.
      scan_storage_class(kw_auto, options, state, position_block, &scan);
    }
  }
  // Microsoft mode postpones these rules until all specifiers are known. A friend keeps only
  // "extern" and loses other storage classes with a warning; a member with one other than
  // "typedef" or "static" gets 328.
  if (cpp && microsoft && state->storage_class != sc_unspecified) {
    if (scan.seen & kind_friend) {
      if (state->storage_class != sc_extern) {
        warning_at_pos(784, &state->storage_class_position);
        state->storage_class = sc_unspecified;
      }
    } else if ((options & dso_member) && state->storage_class != sc_typedef &&
               state->storage_class != sc_static) {
      error_at_pos(328, &state->storage_class_position);
      scan.error = true;
      state->storage_class = sc_unspecified;
    }
  }
  if (scan.seen == kind_void_first)
    state->specifier_flags |= dsf_void_alone;
  // Recognizes a bare "struct S" or "typename N::T": a tag with no definition, storage class,
  // qualifier or function specifier beside it.
  if (scan.tag_used && !scan.error && !scan.definition &&
      !(scan.seen & (kind_storage_class | kind_qualifier | kind_inline | kind_virtual)))
    state->specifier_flags |= scan.typename_used ? dsf_elaborated_type | dsf_typename_specifier
                                                 : dsf_elaborated_type;
  // The J9 compiler's old syntax puts "__evenaccess" on int types only.
  if (old_j9c_evenaccess() && (state->qualifiers & TQ_EVENACCESS) && scan.basic != bt_none &&
      scan.basic != bt_int) {
    error_at_pos(3002, &state->qualifier_position);
    state->qualifiers &= ~static_cast<unsigned long>(TQ_EVENACCESS);
    scan.error = true;
  }
  if ((options & dso_type_allowed) && !(options & dso_qualifiers_only)) {
    // A sign or size alone is a written type too. When only qualifiers were seen the flag stays
    // clear, although an int type is still formed below.
    if ((scan.basic != bt_none && scan.basic != bt_no_type) || scan.sign != ts_none ||
        scan.size != tsz_none)
      state->specifier_flags |= dsf_type_written;
    // Tested before combining, which looks at the complex part only for float and double.
    // "_Complex int" gives 1043, and "_Complex" without a basic type gives 1054.
    if (scan.complex_part != 0 && scan.basic != bt_float && scan.basic != bt_double) {
      if (scan.basic == bt_none)
        error_at_curr_pos(1054);
      else
        error_at_curr_pos_with_str(1043, scan.complex_part == 1 ? "_Complex" : "_Imaginary");
      state->specifier_flags |= dsf_type_written;
      scan.invalid_combination = true;
      scan.error = true;
    }
    if (scan.invalid_combination) {
      *scan.slot = error_type();
    } else {
      // The type has to exist before it can be qualified, so the two calls cannot be swapped. Both
      // run even if the first one fails.
      if (!combine_type_specifiers(scan.slot, scan.basic, scan.sign, scan.size,
                                   scan.complex_part, scan.sat, scan.circ, state->qualifiers))
        scan.error = true;
      if (!apply_specifier_qualifiers(scan.slot, state))
        scan.error = true;
      // The element type is known now: the vector's size follows from it.
      if (scan.vector != nullptr)
        set_type_size(scan.vector);
    }
  }
  // Works on specifier_type, not on the slot, so that for a vector the modifier applies to the
  // whole type and not to its element.
  if (scan.w64_written && state->specifier_type != nullptr &&
      !is_error_type(state->specifier_type))
    apply_w64_modifier(&state->specifier_type, &scan.w64_position);
  if (scan.error || (state->specifier_type != nullptr && parse_is_error_type(state->specifier_type)))
    state->specifier_flags |= dsf_error;
  if (scan.definition)
    state->specifier_flags |= dsf_definition;
  if (scan.error)
    state->flags_b |= dpb_specifier_error;
  // Starting values for the declarator: until one changes them, the declared types equal the
  // specified type and the effective storage class equals the written one.
  state->effective_storage_class = state->storage_class;
  state->declared_type_result = state->declared_type = state->specifier_type;
  // A linkage specification also has no type specifier, but does not get this mark.
  if ((state->specifier_flags & dsf_no_type_specifier) && !(state->flags_b & 0x04))
    state->flags_b |= dpb_no_type_specifier;
  return state->specifier_type;
}

// Returns false after reporting 84 and storing the error type. For "unsigned long long int" the
// inputs are bt_int, ts_unsigned and tsz_long_long, and the result is ik_unsigned_long_long. Named
// types must already be in the slot. The qualifiers are not applied here; they only serve the circ
// test at the end.
a_boolean combine_type_specifiers(a_type_ptr *slot, a_basic_type basic, a_type_sign sign,
                                  a_type_size size, int complex_part, a_boolean sat,
                                  a_boolean circ, unsigned long qualifiers) {
  auto fail = [&]() {
    error_at_curr_pos(84);
    *slot = error_type();
    return false;
  };
  // K&R C lets a typedef take a sign or size. The helper turns the typedef into basic type, sign
  // and size, changing the local values, so that the switch below handles "unsigned S" like
  // written keywords.
  if (language_mode == lm_kr_c && basic == bt_typedef_name &&
      (sign != ts_none || size != tsz_none))
    basic = basic_type_from_typedef(slot, &sign, &size);
  switch (basic) {
  case bt_none:
  case bt_int: {
    an_integer_kind kind;
    a_boolean is_unsigned = sign == ts_unsigned;
    switch (size) {
    case tsz_none:
      // With int_to_short a plain int becomes a short; an int with an explicit size is not
      // affected.
      kind = int_to_short ? (is_unsigned ? ik_unsigned_short : ik_short)
                          : (is_unsigned ? ik_unsigned_int : ik_int);
      break;
    case tsz_short: kind = is_unsigned ? ik_unsigned_short : ik_short; break;
    case tsz_long: kind = is_unsigned ? ik_unsigned_long : ik_long; break;
    case tsz_long_long: kind = is_unsigned ? ik_unsigned_long_long : ik_long_long; break;
    case tsz_int16: kind = is_unsigned ? ik_unsigned_short : ik_short; break;
    case tsz_int32: kind = is_unsigned ? ik_unsigned_int : ik_int; break;
    case tsz_int64: kind = is_unsigned ? ik_unsigned_long_long : ik_long_long; break;
    default: internal_error("combine_type_specifiers: bad size for int");
    }
    *slot = sign == ts_signed ? signed_integer_type(kind) : integer_type(kind);
    break;
  }
  case bt_void:
    if (sign != ts_none || size != tsz_none)
      return fail();
    *slot = void_type();
    break;
  case bt_char:
    if (size != tsz_none && size != tsz_int8)
      return fail();
    if (sign == ts_none)
      *slot = integer_type(ik_char);
    else if (sign == ts_signed)
      *slot = integer_type(ik_signed_char);
    else if (sign == ts_unsigned)
      *slot = integer_type(ik_unsigned_char);
    else
      internal_error("combine_type_specifiers: bad value for a_type_sign");
    break;
  case bt_wchar_t:
  case bt_bool:
  case bt_fp16:
    if (sign != ts_none || size != tsz_none)
      return fail();
    *slot = basic == bt_wchar_t ? wchar_t_type() : basic == bt_bool ? bool_type() : fp16_type();
    break;
  case bt_fixed:
  case bt_accum:
    if (sign != ts_none || (size != tsz_none && size != tsz_long))
      return fail();
    *slot = fixed_point_type(fixed_point_kind_code(size == tsz_long ? 2 : 1, false,
                                                   basic == bt_fixed, sat, circ));
    break;
  case bt_float:
  case bt_double: {
    if (sign != ts_none)
      return fail();
    a_float_kind kind;
    // "long" is valid only with double, giving long double. "long float", "short double" and any
    // sign fail with 84.
    if (size == tsz_none)
      kind = basic == bt_float ? fk_float : fk_double;
    else if (size == tsz_long && basic == bt_double)
      kind = fk_long_double;
    else
      return fail();
    *slot = complex_part == 1   ? complex_type(kind)
            : complex_part == 2 ? imaginary_type(kind)
                                : float_type(kind);
    break;
  }
  case bt_no_type:
    *slot = unknown_type();
    break;
  case bt_error:
    *slot = error_type();
    break;
  case bt_typedef_name:
  case bt_class:
  case bt_enum:
  case bt_typename:
  case bt_auto:
    DECL_SPEC_ASSERT(*slot != nullptr, "combine_type_specifiers: null type ptr for",
                     "class, struct, union, enum, or typedef");
    // A class, enumeration or typedef takes no sign or size; the K&R exception has been resolved
    // before the switch.
    if (sign != ts_none || size != tsz_none)
      return fail();
    break;
  default:
    internal_error("combine_type_specifiers: bad basic type");
  }
  // Runs after the slot was filled, so a failure here replaces the formed type by the error type.
  if ((sat && basic != bt_fixed) ||
      (circ && (basic != bt_fixed || size != tsz_none || !(qualifiers & TQ_ADDRESS_SPACE))))
    return fail();
  return true;
}

// Splits a typedef's type into the parts that keywords would have given. With "typedef short S",
// "unsigned S" sets the size to tsz_short and returns bt_int, which makes unsigned short. "long S"
// has a size already, so bt_typedef_name comes back and the caller reports 84.
a_basic_type basic_type_from_typedef(a_type_ptr *slot, a_type_sign *sign, a_type_size *size) {
  a_type_ptr type = skip_typedefs(*slot);
  a_basic_type result = bt_typedef_name;
  if (type->kind == tk_integer && !type->variant.integer.is_enum) {
    switch (type->variant.integer.int_kind) {
    case ik_char: result = bt_char; break;
    case ik_signed_char:
    case ik_unsigned_char:
      if (*size != tsz_none && *size != tsz_int8)
        result = bt_typedef_name;
      else if (type->variant.integer.int_kind == ik_unsigned_char && *sign != ts_none)
        result = bt_typedef_name;
      else
        result = bt_char;
      break;
    case ik_short:
    case ik_long:
    case ik_long_long:
      if (*size == tsz_none) {
        *size = type->variant.integer.int_kind == ik_short  ? tsz_short
                : type->variant.integer.int_kind == ik_long ? tsz_long
                                                            : tsz_long_long;
        result = bt_int;
      }
      break;
    case ik_int: result = bt_int; break;
    case ik_unsigned_int:
      // The typedef supplies the sign, so with "typedef unsigned int U", "long U" becomes unsigned
      // long. A sign written as well makes it fail.
      if (*sign == ts_none) {
        *sign = ts_unsigned;
        result = bt_int;
      }
      break;
    case ik_unsigned_short: case ik_unsigned_long: case ik_unsigned_long_long:
      break;
    default:
      internal_error("basic_type_from_typedef: bad typedef int kind");
    }
  } else if (type->kind == tk_float) {
    if (type->variant.floating.float_kind == fk_float)
      result = bt_float;
    else if (type->variant.floating.float_kind == fk_double)
      result = bt_double;
  }
  // The parts now describe the type, so the typedef is dropped and the caller stores a new basic
  // type.
  if (result != bt_typedef_name)
    *slot = nullptr;
  return result;
}

// False reports an error, but in general the type is still built with the qualifiers that were
// acceptable. A null or error type is left alone and counts as success.
a_boolean apply_specifier_qualifiers(a_type_ptr *slot, a_decl_parse_state *state) {
  a_type_qualifier_set qualifiers = static_cast<a_type_qualifier_set>(state->qualifiers);
  if (qualifiers == 0 || *slot == nullptr)
    return true;
  a_boolean ok = true;
  a_type_ptr type = *slot;
  if (is_error_type(type))
    return true;
  if (qualifiers & TQ_ADDRESS_SPACE) {
    if (is_routine_type(type)) {
      error_at_pos(1323, &state->qualifier_position);
      qualifiers &= ~TQ_ADDRESS_SPACE;
      ok = false;
    } else {
      // An array carries its address space on its element type, so the element is examined for one
      // already present.
      a_type_ptr element = is_array_type(type) ? underlying_array_element_type(type) : type;
      a_type_qualifier_set existing = get_type_qualifiers(element, false) & TQ_ADDRESS_SPACE;
      if (existing != 0) {
        a_boolean same = existing == (qualifiers & TQ_ADDRESS_SPACE);
        if (same)
          warning_at_pos(1320, &state->qualifier_position);
        else {
          error_at_pos(1320, &state->qualifier_position);
          ok = false;
        }
        // Dropped whether the spaces agree or not: the type keeps the address space it already
        // has, with only a warning for an equal one and an error for a different one.
        qualifiers &= ~TQ_ADDRESS_SPACE;
      }
    }
  }
  if (type->kind == tk_typeref && language_mode != lm_cplusplus) {
    // With "typedef const int CI", writing "const CI x" repeats the const. That is a remark,
    // raised to strict_severity only in strict mode before C99. Only const and volatile are
    // compared, and only outside C++.
    a_type_qualifier_set already = get_type_qualifiers(type, false) & qualifiers & TQ_CV;
    if (already != 0) {
      a_diag_severity severity = strict && !c99 ? strict_severity : es_remark;
      diag_at_pos(severity, 83, &state->qualifier_position);
      if (severity >= es_discretionary_error)
        ok = false;
    }
  }
  // Qualifiers on a function type (a typedef or a template argument) are dropped; written
  // outside an instance, a warning says so.
  if (language_mode == lm_cplusplus &&
      is_routine_type(is_array_type(type) ? underlying_array_element_type(type) : type)) {
    if (instantiation_scope_index == -1)
      warning_at_pos(925, (qualifiers & ~TQ_RESTRICT) == 0 ? &state->restrict_position : &state->qualifier_position);
    // Returns before the type is touched, so the function type stays unqualified; errors found
    // above still count.
    return ok;
  }
  if (qualifiers & TQ_RESTRICT) {
    // A refused restrict is removed on its own, so the other qualifiers still reach the type.
    if (!check_restrict_allowed(type, &state->restrict_position)) {
      qualifiers &= ~TQ_RESTRICT;
      ok = false;
    }
  }
  // Near and far contradict each other if the type already has the other one. In that case no
  // qualifier at all is applied and the record's set is cleared.
  if (qualifiers & TQ_NEAR_FAR) {
    a_type_ptr element = is_array_type(type) ? underlying_array_element_type(type) : type;
    a_type_qualifier_set existing = get_type_qualifiers_with_near_far(element) & TQ_NEAR_FAR;
    if (existing != 0 && existing != (qualifiers & TQ_NEAR_FAR)) {
      error_at_pos(744, &state->qualifier_position);
      state->qualifiers = 0;
      return false;
    }
  }
  if (type->kind == tk_unknown)
    type = integer_type(ik_int);
  if (qualifiers != 0)
    *slot = f_make_qualified_type(type, qualifiers);
  // After an error the record is brought in line with the qualifiers that were really applied, so
  // later users do not see a refused one.
  if (!ok)
    state->qualifiers = qualifiers;
  return ok;
}

// "restrict" needs a pointer or pointer to member (643 otherwise) whose target is not a function
// (644). Typedefs are looked through, and an error type passes without a second message.
a_boolean check_restrict_allowed(a_type_ptr type, const a_source_position *position) {
  if (is_error_type(type))
    return true;
  a_type_ptr plain = skip_typedefs(type);
  a_type_ptr target;
  if (plain->kind == tk_pointer)
    target = plain->variant.pointer.type;
  else if (plain->kind == tk_ptr_to_member)
    target = plain->variant.ptr_to_member.member_type;
  else {
    error_at_pos(643, position);
    return false;
  }
  if (target != nullptr && is_routine_type(target)) {
    error_at_pos(644, position);
    return false;
  }
  return true;
}

// Declaration specifiers keep no state between declarations or units beyond what each
// declaration sets for itself: nothing to set up.
void decl_spec_one_time_init() {}
void decl_spec_init() {}

// Reads specifiers written again after a comma, replacing the type for the declarators that
// follow. In "const int a, char b" the earlier qualifiers are still in the record during the scan,
// so the new type is const char.
void scan_specifiers_after_comma(a_decl_spec_options options, a_decl_parse_state *state,
                                 a_source_position_block *position_block) {
  a_source_position position = curr_token_pos;
  unsigned long qualifiers = state->qualifiers;
  a_source_position qualifier_position = state->qualifier_position;
  // The flag is cleared for the scan so that afterwards it shows whether the new specifiers define
  // a type; the earlier value is then merged back.
  unsigned long earlier_definition = state->specifier_flags & dsf_definition;
  state->specifier_flags &= ~static_cast<unsigned long>(dsf_definition);
  state->flags_a &= static_cast<a_byte>(~dpa_auto_may_be_type);
  // Options for the start of a declaration are removed, so that at least one specifier is required
  // and function specifiers are refused. dso_after_comma makes storage classes and qualifiers only
  // warn.
  decl_specifiers((options & ~static_cast<a_decl_spec_options>(
                                 dso_storage_class_allowed | dso_specifiers_optional |
                                 dso_function_specifiers_allowed | dso_asm_allowed)) |
                      dso_after_comma,
                  state, position_block);
  a_boolean definition = (state->specifier_flags & dsf_definition) != 0;
  state->specifier_flags |= earlier_definition;
  // The scan may have trimmed the qualifiers because of the new type; the declaration's own set is
  // put back.
  state->qualifiers = qualifiers;
  state->qualifier_position = qualifier_position;
  state->declared_type = state->declared_type_result = state->specifier_type;
  // Reported at the first repeated specifier. It is an error for the N22D target or when the new
  // specifiers define a type, and a warning otherwise.
  diag_at_pos(target_family == tf_n22d || definition ? es_error : es_warning, 1569, &position);
}
