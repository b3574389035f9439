// Microsoft declaration modifiers: __declspec(...) lists, __inline, __forceinline and
// __w64.
#include "ms_modifiers.h"

#include <cctype>
#include <string>

#include "constants.h"
#include "decls.h"
#include "error.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "mem.h"
#include "keyword_tokens.h"
#include "lexical.h"
#include "target.h"
#include "token_cache.h"
#include "types.h"

namespace {

// Kinds of the specifier scan's kinds-seen set.
enum : unsigned long { kind_declspec = 0x200, kind_ms_inline = 0x400, kind_forceinline = 0x800 };

bool cpp_mode() { return language_mode == lm_cplusplus; }

// The copy lives in the file-scope region because callers store the returned pointer in modifier
// records, while the std::string they pass is usually a temporary.
const char *file_scope_text(const std::string &text) {
  return copy_text_to_region(file_scope_region_number, text.data(), text.size());
}

// The text of the current identifier token.
std::string identifier_text() {
  // Uses the locator's header when there is one, else the raw source text of the token. With
  // neither, the result is empty and matches no modifier name.
  if (curr_token_locator.header != nullptr)
    return std::string(curr_token_locator.header->name, curr_token_locator.header->length);
  if (curr_token_start != nullptr)
    return std::string(curr_token_start, static_cast<size_t>(curr_token_len));
  return std::string();
}

// At "(": skips to its matching ")" (consumed); elsewhere nothing.
void skip_paren_group() {
  if (curr_token != tok_lparen)
    return;
  // For "(a(b))" the depth goes 1, 2, 1, 0. The loop advances before it tests the depth, so the
  // last ")" is consumed too. At the end of the source it gives up with the group still open.
  int depth = 0;
  do {
    if (curr_token == tok_lparen)
      ++depth;
    else if (curr_token == tok_rparen)
      --depth;
    else if (curr_token == tok_end_of_source)
      return;
    get_token();
  } while (depth > 0);
}

// After an error inside "(...)": on to its ")" (not consumed).
void skip_to_closing_paren() {
  while (curr_token != tok_rparen && curr_token != tok_end_of_source) {
    // A nested group is skipped whole, so that its ")" is not taken for the one being looked for.
    if (curr_token == tok_lparen)
      skip_paren_group();
    else
      get_token();
  }
}

// Gives message 655 and changes nothing: leaving the modifier unset, or clearing its bit, is up to
// the caller. The list scan uses the default warning, while the later filters pass a discretionary
// error.
void refuse_on_this_declaration(const char *name, const a_source_position *position,
                                a_diag_severity severity = es_warning) {
  diag_at_pos_with_str(severity, 655, position, name);
}

// "(" integer literal ")": the value, or -1 after an error (reported).
long scan_parenthesized_integer() {
  if (curr_token != tok_lparen) {
    error_at_curr_pos(125);
    return -1;
  }
  get_token();
  // -1 is reserved for a missing "(" or a missing integer. A missing ")" is reported below, but
  // the value that was read is still returned.
  long value = -1;
  if (curr_token == tok_int_constant) {
    unsigned long long bits = integer_constant_bits(&curr_token_constant);
    // Clamped so that the result stays non-negative even where long has 32 bits: 0x80000000
    // becomes 0x7fffffff, which cannot be mistaken for -1 and which align then refuses as greater
    // than 255.
    value = bits > 0x7fffffffULL ? 0x7fffffffL : static_cast<long>(bits);
    get_token();
  } else {
    error_at_curr_pos(1261);
  }
  if (curr_token == tok_rparen)
    get_token();
  else
    error_at_curr_pos(18);
  return value;
}

// property(get=name, put=name) in a member declaration.
void scan_property(a_decl_modifiers *m, a_boolean *error) {
  if (curr_token != tok_lparen) {
    error_at_curr_pos(905);
    *error = true;
    return;
  }
  get_token();
  for (;;) {
    // A token that is not an identifier gives an empty name, so the one test below refuses it
    // together with names other than get and put.
    std::string which = curr_token == tok_identifier ? identifier_text() : std::string();
    if (which != "get" && which != "put") {
      error_at_curr_pos(905);
      *error = true;
      // scan_declspec has registered ")" as a stop token, so recovery can halt there and the test
      // after the loop can consume it.
      skip_to_curr_stop_token();
      break;
    }
    // A reference to the chosen pointer, so that the rest of the loop treats get and put alike and
    // stores straight into the record.
    const char *&slot = which == "get" ? m->property_get : m->property_put;
    get_token();
    if (curr_token != tok_assign) {
      error_at_curr_pos(702);
      *error = true;
      skip_to_curr_stop_token();
      break;
    }
    get_token();
    if (curr_token != tok_identifier) {
      error_at_curr_pos(905);
      *error = true;
      skip_to_curr_stop_token();
      break;
    }
    // A filled slot means the same accessor was named before: "get=a, get=b" reports 906 and keeps
    // a. Scanning goes on, so a later put is still read.
    if (slot != nullptr) {
      error_at_curr_pos(906);
      *error = true;
    } else {
      // Must come before the get_token below, because identifier_text reads the current token.
      slot = file_scope_text(identifier_text());
    }
    get_token();
    if (curr_token != tok_comma)
      break;
    get_token();
  }
  if (curr_token == tok_rparen)
    get_token();
  else
    error_at_curr_pos(18);
}

// One modifier name of a __declspec list (the current identifier, not yet consumed).
void scan_one_declspec_modifier(a_decl_modifiers *m, a_boolean class_head, a_boolean member,
                                const a_source_position *list_position, a_boolean *error) {
  // Name and position are taken before the token is consumed. From here on the current token is
  // the one after the name, which is where each branch looks for its "(".
  std::string name = identifier_text();
  a_source_position position = curr_token_pos;
  get_token();
  // Modifiers without an argument that only set a bit. On a class head each of them is warned
  // about and dropped.
  struct a_simple_bit {
    const char *name;
    unsigned long bit;
  };
  static const a_simple_bit routine_bits[] = {{"thread", msm_thread},
                                              {"naked", msm_naked},
                                              {"selectany", msm_selectany},
                                              {"noreturn", msm_noreturn},
                                              {"noinline", msm_noinline}};
  for (const a_simple_bit &b : routine_bits) {
    if (name == b.name) {
      if (class_head)
        refuse_on_this_declaration(b.name, &position);
      else
        m->modifier_bits |= b.bit;
      return;
    }
  }
  if (name == "deprecated") {
    m->modifier_flags |= msf_deprecated;
    // Before version 1400 no argument is read here, so a "(" stays the current token when control
    // returns to the list loop.
    if (microsoft_version >= 1400 && curr_token == tok_lparen) {
      get_token();
      if (curr_token == tok_string_literal && curr_token_constant.kind == ck_string) {
        // Passed as a plain C string, so the kept text ends at the first zero byte, unlike
        // scan_uuid_string, which goes by the literal's length.
        m->deprecated_text = file_scope_text(curr_token_constant.variant.string.value);
        get_token();
      } else {
        error_at_curr_pos(1038);
        *error = true;
      }
      if (curr_token == tok_rparen)
        get_token();
      else
        error_at_curr_pos(18);
    }
    return;
  }
  if (name == "dllexport" || name == "dllimport") {
    unsigned long bit = name == "dllexport" ? msm_dllexport : msm_dllimport;
    // The first of the two wins: "dllexport, dllimport" warns with 729 and keeps dllexport.
    // merge_dll_bits treats both bits together as an internal error.
    unsigned long other = bit == msm_dllexport ? msm_dllimport : msm_dllexport;
    if (class_head && !cpp_mode())
      warning_at_pos_with_str(1568, &position, name.c_str());
    else if (m->modifier_bits & other)
      warning_at_pos(729, &position);
    else
      m->modifier_bits |= bit;
    return;
  }
  // The tests on cpp_mode() here and below are part of the match, so in C these names fall through
  // to the unknown-modifier warning at the end.
  if (cpp_mode() && name == "nothrow") {
    if (class_head)
      refuse_on_this_declaration("nothrow", &position);
    else
      m->modifier_bits |= msm_nothrow;
    return;
  }
  if (cpp_mode() && name == "novtable") {
    if (class_head)
      m->modifier_bits |= msm_novtable;
    else
      refuse_on_this_declaration("novtable", &position);
    return;
  }
  if (cpp_mode() && name == "uuid") {
    if (!class_head) {
      refuse_on_this_declaration("uuid", &position);
      // The argument is skipped unread, so that the list continues with the next modifier.
      skip_paren_group();
      return;
    }
    if (curr_token != tok_lparen) {
      error_at_curr_pos(125);
      *error = true;
      return;
    }
    get_token();
    // The messages about the text come from scan_uuid_string itself, so a null result only has to
    // set the error flag. An earlier uuid in the record then stays as it was.
    const char *uuid = scan_uuid_string();
    if (uuid == nullptr)
      *error = true;
    else
      m->uuid = uuid;
    if (curr_token == tok_rparen)
      get_token();
    else
      error_at_curr_pos(18);
    return;
  }
  if (name == "align") {
    long value = scan_parenthesized_integer();
    // The message has already been given, and the record keeps the alignment it had.
    if (value < 0)
      return;
    int stored = 0;
    // The range test comes first because the value is later narrowed to a byte: 256 would become
    // 0, which the merging code reads as "no alignment given". The number kept is the one written
    // in the source; the result in stored is not used.
    if (value > 255 || !is_valid_pack_alignment(static_cast<int>(value), &stored)) {
      error_at_pos(1260, &position);
      *error = true;
      return;
    }
    m->alignment = static_cast<a_byte>(value);
    return;
  }
  if (name == "implementation_key") {
    // No map region is ever open: the pragmas that open one are not accepted here.
    error_at_pos(1549, &position);
    // Called only to consume the argument; the value is dropped.
    scan_parenthesized_integer();
    return;
  }
  if (name == "property") {
    if (member && !class_head) {
      scan_property(m, error);
    } else {
      // Only a non-class member declaration can have accessors. Elsewhere the whole group is
      // skipped, so its get and put are not looked at as list entries.
      diag_at_pos(es_discretionary_error, 907, &position);
      skip_paren_group();
    }
    return;
  }
  if (name == "allocate") {
    if (class_head) {
      error_at_pos(914, &position);
      *error = true;
      skip_paren_group();
      return;
    }
    if (curr_token != tok_lparen) {
      error_at_curr_pos(125);
      *error = true;
      return;
    }
    get_token();
    if (curr_token == tok_string_literal && curr_token_constant.kind == ck_string) {
      m->segment_name = file_scope_text(curr_token_constant.variant.string.value);
      get_token();
    } else {
      error_at_curr_pos(913);
      *error = true;
      // Moves up to the ")" so that the test below finds it and a bad argument does not also
      // produce message 18.
      skip_to_closing_paren();
    }
    if (curr_token == tok_rparen)
      get_token();
    else
      error_at_curr_pos(18);
    return;
  }
  if (name == "intrin_type") {
    // Kept in modifier_flags, not modifier_bits, so it is not part of the word that gets merged
    // into a routine or variable.
    if (class_head)
      m->modifier_flags |= msf_intrin_type;
    else
      refuse_on_this_declaration("intrin_type", &position);
    return;
  }
  // The version is part of the condition: before 1400 both names are treated like any unknown
  // modifier.
  if (microsoft_version >= 1400 && (name == "noalias" || name == "restrict")) {
    if (class_head)
      error_at_pos_with_str(655, &position, name.c_str());
    else
      m->modifier_bits |= name == "noalias" ? msm_noalias : msm_restrict;
    return;
  }
  // An unknown name is only a warning, placed at the start of the __declspec. Its argument is
  // skipped so that the modifiers after it still take effect.
  warning_at_pos_with_str(645, list_position, name.c_str());
  skip_paren_group();
}

} // namespace

// Returns the uuid without braces and in lower case, always 36 characters: 32 hex digits and 4
// hyphens. After any error, which is reported here, it returns null.
const char *scan_uuid_string() {
  if (curr_token != tok_string_literal || curr_token_constant.kind != ck_string) {
    error_at_curr_pos(888);
    skip_to_curr_stop_token();
    return nullptr;
  }
  // Every byte counts: a zero inside the literal makes the text invalid.
  const a_constant &literal = curr_token_constant;
  // The stored length counts the terminating zero, hence the minus one, with a guard for length 0.
  // The copy must be made before get_token, since literal refers to the current token's constant.
  std::string text(literal.variant.string.value,
                   literal.variant.string.length > 0 ? literal.variant.string.length - 1 : 0);
  a_source_position position = curr_token_pos;
  get_token();
  if (!text.empty() && text[0] == '{') {
    // A lone "{" fails here because its last character is not "}". Past this test the text has at
    // least two characters, so size() - 2 cannot wrap.
    if (text.back() != '}') {
      error_at_pos(888, &position);
      return nullptr;
    }
    text = text.substr(1, text.size() - 2);
  }
  // Digits per group, with a hyphen before each group but the first, as in
  // 01234567-89ab-cdef-0123-456789abcdef. The index at runs on across the groups and is checked
  // against the size before each access.
  static const size_t groups[] = {8, 4, 4, 4, 12};
  size_t at = 0;
  for (size_t g = 0; g < 5; ++g) {
    if (g > 0) {
      if (at >= text.size() || text[at] != '-') {
        error_at_pos(888, &position);
        return nullptr;
      }
      ++at;
    }
    for (size_t i = 0; i < groups[g]; ++i, ++at) {
      if (at >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[at]))) {
        error_at_pos(888, &position);
        return nullptr;
      }
      // Folding the case gives two spellings of one uuid the same text. The casts to unsigned char
      // are needed because the ctype functions are undefined for negative char values.
      text[at] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[at])));
    }
  }
  // Catches text after the twelfth digit of the last group, which the loop would not notice.
  if (at != text.size()) {
    error_at_pos(888, &position);
    return nullptr;
  }
  return file_scope_text(text);
}

void scan_declspec(a_decl_modifiers *m, a_boolean class_head, a_boolean member,
                   a_boolean *error) {
  // The caller must have checked for __declspec; anything else is an internal error, not a user's
  // mistake.
  if (curr_token != kw_declspec)
    internal_error("scan_declspec: not at __declspec");
  a_source_position list_position = curr_token_pos;
  get_token();
  if (curr_token != tok_lparen) {
    error_at_curr_pos(125);
    *error = true;
    return;
  }
  get_token();
  // A count, not a flag, so nested constructs can each register ")". It must be lowered again on
  // leaving, so there must be no return between here and the decrement.
  ++stop_token_stack->stop_token_array[tok_rparen];
  // Commas are optional, so "naked noinline" and "naked, noinline" scan alike, and an empty list
  // is accepted. The first token that is not an identifier ends the loop.
  while (curr_token == tok_identifier) {
    scan_one_declspec_modifier(m, class_head, member, &list_position, error);
    if (curr_token == tok_comma)
      get_token();
  }
  --stop_token_stack->stop_token_array[tok_rparen];
  if (curr_token == tok_rparen) {
    get_token();
  } else {
    error_at_curr_pos(18);
    *error = true;
    skip_to_curr_stop_token();
    if (curr_token == tok_rparen)
      get_token();
  }
}

void scan_declaration_modifiers(a_decl_spec_options options, a_decl_parse_state *state,
                                unsigned long *specifier_flags, unsigned long *seen,
                                a_boolean *declspec_scanned, a_boolean *error) {
  a_source_position position = curr_token_pos;
  // Everything is collected here first, so that modifiers refused below never reach the
  // declaration's own record. The kinds seen and the inline flag are set even then.
  a_decl_modifiers scratch{};
  a_boolean is_declspec = curr_token == kw_declspec;
  if (is_declspec) {
    // Adjacent __declspec lists share one scratch record, so conflicts and duplicates are noticed
    // across them as within a single list.
    while (curr_token == kw_declspec)
      scan_declspec(&scratch, false, (options & dso_member) != 0, error);
    *seen |= kind_declspec;
    *declspec_scanned = true;
  } else if (curr_token == kw_ms_inline) {
    scratch.modifier_bits |= msm_inline;
    *seen |= kind_ms_inline;
    *specifier_flags |= dsf_inline;
    get_token();
  } else {
    // Reached for any other token without a test, so the caller must be at __declspec, __inline or
    // __forceinline.
    scratch.modifier_bits |= msm_forceinline;
    *seen |= kind_forceinline;
    *specifier_flags |= dsf_inline;
    get_token();
  }
  // A member declaration accepts __declspec even when no storage class or modifier option is set;
  // __inline and __forceinline need one of those options.
  bool allowed = (options & (dso_storage_class_allowed | dso_modifiers_allowed |
                             dso_modifiers_allowed_2)) != 0 ||
                 (is_declspec && (options & dso_member));
  if (!allowed) {
    // The error flag is set even when microsoft_bugs lowers the message to a warning, and the
    // modifiers are dropped in both cases.
    diag_at_pos(microsoft_bugs ? es_warning : es_error, 80, &position);
    *error = true;
    return;
  }
  if (options & dso_storage_class_downgraded) {
    error_at_pos(80, &position);
    *error = true;
    return;
  }
  a_decl_modifiers *m = state->modifiers;
  // The record is asked for only once the modifiers have been accepted.
  if (m == nullptr)
    m = modifiers_of(state);
  m->modifier_bits |= scratch.modifier_bits;
  if (scratch.modifier_flags & msf_deprecated) {
    m->modifier_flags |= msf_deprecated;
    // A later "deprecated" without text does not erase an earlier one: deprecated("a") followed by
    // a plain deprecated keeps "a".
    if (scratch.deprecated_text != nullptr)
      m->deprecated_text = scratch.deprecated_text;
  }
  m->modifier_flags |= scratch.modifier_flags & msf_intrin_type;
  // Zero and null mean "not given", so only what was written replaces an earlier value. For
  // alignment and uuid the last one wins.
  if (scratch.alignment != 0)
    m->alignment = scratch.alignment;
  if (scratch.uuid != nullptr)
    m->uuid = scratch.uuid;
  if (scratch.property_get != nullptr || scratch.property_put != nullptr) {
    // The accessors are taken as a pair. If get=a came in an earlier run of modifiers, a put=b
    // arriving now gives 906 and is dropped, although adjacent lists could have supplied both
    // through the scratch record.
    if (m->property_get != nullptr || m->property_put != nullptr) {
      error_at_pos(906, &position);
    } else {
      m->property_get = scratch.property_get;
      m->property_put = scratch.property_put;
    }
  }
  if (scratch.segment_name != nullptr) {
    if (m->segment_name != nullptr)
      error_at_pos(915, &position);
    else
      m->segment_name = scratch.segment_name;
  }
  // For a parameter this is only a warning, given after the merge, so the modifiers stay in the
  // record.
  if (options & dso_parameter)
    warning_at_pos(85, &position);
}

void skip_ignored_declspecs() {
  // One warning covers the whole run of lists. They are still scanned in full, so errors inside
  // them are reported, but the results are discarded.
  warning_at_curr_pos(860);
  a_decl_modifiers scratch{};
  a_boolean error = false;
  while (curr_token == kw_declspec)
    scan_declspec(&scratch, false, false, &error);
}

void apply_w64_modifier(a_type_ptr *slot, const a_source_position *position) {
  a_type_ptr type = skip_typedefs(*slot);
  bool allowed = is_pointer_type(type);
  // For an integer type this replaces the pointer result: plain int and long, signed or unsigned,
  // pass, while short, char and enumerations do not.
  if (type->kind == tk_integer && !type->variant.integer.is_enum) {
    an_integer_kind k = type->variant.integer.int_kind;
    allowed = k == ik_int || k == ik_unsigned_int || k == ik_long || k == ik_unsigned_long;
  }
  if (!allowed) {
    error_at_pos(1256, position);
    return;
  }
  // The mark goes on a copy, because setting it on the type itself would show in every other use
  // of that entry. The copy is made in the file-scope region and then registered as an orphaned
  // entry. Qualifiers are taken from the original *slot, since skipping typedefs may have passed
  // over them.
  a_region_number saved;
  switch_to_file_scope_region(&saved);
  a_type_ptr marked = alloc_type(type->kind);
  copy_type_entry(type, marked);
  marked->is_w64 = 1;
  restore_region(saved);
  f_add_orphaned_file_scope_il_entry(marked, iek_type, nullptr);
  *slot = copy_type_qualifiers(marked, *slot);
}

void check_modifiers_without_declaration(a_decl_modifiers *m,
                                         const a_source_position *position) {
  if (m == nullptr)
    return;
  if (m->modifier_bits & msm_thread) {
    error_at_pos(1378, position);
    // Cleared before the test below, so that thread on its own gives just the error and not also
    // the warning.
    m->modifier_bits &= ~static_cast<unsigned long>(msm_thread);
  }
  bool any = (m->modifier_bits & msm_all) != 0 || m->modifier_flags != 0 ||
             m->alignment != 0 || m->segment_name != nullptr || m->uuid != nullptr ||
             m->property_get != nullptr || m->property_put != nullptr;
  if (microsoft && any) {
    a_diag_severity severity =
        m->modifier_bits & (msm_noalias | msm_restrict) ? es_discretionary_error : es_warning;
    diag_at_pos(severity, 1567, position);
  }
  // ZM16: the routine and placement keywords of a declaration that declares nothing.
  const unsigned long zm16_keywords = (1UL << 18) | (1UL << 25) | (1UL << 26) | (1UL << 27) |
                                      (1UL << 28) | (1UL << 29);
  // Independent of the microsoft test above, so a declaration can receive both messages.
  if (target_family == tf_zm16 && (m->modifier_bits & zm16_keywords))
    error_at_pos(80, position);
}

unsigned long filter_routine_ms_modifiers(a_decl_modifiers *m, a_type_ptr routine_type,
                                          const a_source_position *position) {
  // Refused bits are cleared in *m itself as well as in the returned word, so later readers of the
  // record do not see them. m must not be null.
  static const struct {
    unsigned long bit;
    const char *name;
  } refused[] = {{msm_thread, "thread"}, {msm_selectany, "selectany"}, {msm_novtable, "novtable"}};
  for (const auto &r : refused) {
    if (m->modifier_bits & r.bit) {
      refuse_on_this_declaration(r.name, position, es_discretionary_error);
      m->modifier_bits &= ~r.bit;
    }
  }
  if (m->modifier_bits & msm_restrict) {
    // Type references are looked through, so a routine declared by way of a typedef is judged by
    // its real type. restrict needs a pointer return type; otherwise only that bit is dropped.
    a_type_ptr type = f_skip_typerefs(routine_type);
    if (type->kind != tk_routine || !is_pointer_type(type->variant.routine.return_type)) {
      error_at_pos(1602, position);
      m->modifier_bits &= ~static_cast<unsigned long>(msm_restrict);
    }
  }
  if (m->segment_name != nullptr) {
    error_at_pos(914, position);
    m->segment_name = nullptr;
  }
  return m->modifier_bits;
}

unsigned long filter_variable_ms_modifiers(a_decl_modifiers *m, a_storage_class storage_class,
                                           a_boolean member, const a_source_position *position) {
  // sc_unspecified counts as static duration too, so thread and allocate are refused only for the
  // remaining storage classes.
  bool static_duration =
      storage_class == sc_extern || storage_class == sc_static || storage_class == sc_unspecified;
  if ((m->modifier_bits & msm_thread) && !static_duration) {
    error_at_pos(1378, position);
    m->modifier_bits &= ~static_cast<unsigned long>(msm_thread);
  }
  if ((m->modifier_bits & msm_selectany) && member) {
    refuse_on_this_declaration("selectany", position, es_discretionary_error);
    m->modifier_bits &= ~static_cast<unsigned long>(msm_selectany);
  }
  static const struct {
    unsigned long bit;
    const char *name;
  } routine_only[] = {{msm_naked, "naked"},       {msm_inline, "__inline"},
                      {msm_forceinline, "__forceinline"}, {msm_nothrow, "nothrow"},
                      {msm_novtable, "novtable"}, {msm_noreturn, "noreturn"},
                      {msm_noinline, "noinline"}, {msm_noalias, "noalias"},
                      {msm_restrict, "restrict"}};
  for (const auto &r : routine_only) {
    if (m->modifier_bits & r.bit) {
      refuse_on_this_declaration(r.name, position, es_discretionary_error);
      m->modifier_bits &= ~r.bit;
    }
  }
  if (m->segment_name != nullptr && !static_duration) {
    error_at_pos(914, position);
    m->segment_name = nullptr;
  }
  // Tested last, on a thread bit that survived the duration check. thread gives way and the dll
  // attribute stays.
  if ((m->modifier_bits & msm_thread) && (m->modifier_bits & (msm_dllimport | msm_dllexport))) {
    error_at_pos(1354, position);
    m->modifier_bits &= ~static_cast<unsigned long>(msm_thread);
  }
  return m->modifier_bits;
}

namespace {

constexpr unsigned long dll_bits = msm_dllimport | msm_dllexport;
constexpr unsigned long dll_export_bit = msm_dllexport;

// What the dll rules need to know of the entity and its declaration.
struct a_dll_context {
  a_symbol *symbol;
  const a_source_correspondence *corresp;
  a_boolean internal_linkage;
  // Consulted only when the new declaration names no dll attribute and the old one is dllimport.
  a_boolean import_stays; // an old dllimport stays when the declaration gives none
  a_boolean redeclaration;
  a_boolean definition;
};

bool in_unnamed_namespace(const a_source_correspondence *corresp) {
  // Class members must be ruled out before the cast below, because their parent is not a
  // namespace.
  if (language_mode != lm_cplusplus || corresp->is_class_member || corresp->parent == nullptr)
    return false;
  return static_cast<const a_namespace *>(corresp->parent)->is_unnamed != 0;
}

// Merges the declaration's dll bits into *word. True when a redeclaration added them to an
// entity that had none (message 1389 given).
bool merge_dll_bits(unsigned long *word, unsigned long new_bits, const a_dll_context &c,
                    const a_source_position *position) {
  // Callers may pass their whole modifier word; the other bits are ignored here and merged by the
  // callers.
  new_bits &= dll_bits;
  unsigned long old_bits = *word & dll_bits;
  if (new_bits == dll_bits || old_bits == dll_bits)
    internal_error("merge_dll_bits: dllimport and dllexport together");
  if (new_bits == 0 && old_bits == 0)
    return false;
  if (new_bits != 0) {
    // An entity with internal linkage cannot take a dll attribute, so *word stays unchanged. The
    // unnamed-namespace case below only gets a remark and carries on.
    if (c.internal_linkage) {
      error_at_pos(1392, position);
      return false;
    }
    if (in_unnamed_namespace(c.corresp) && c.corresp->name_linkage != nlk_c)
      remark_at_pos(1446, position);
  }
  if (new_bits == 0) {
    // With nothing said now, an old dllexport always stays. An old dllimport that may not stay
    // becomes dllexport for a definition or before version 1201, and otherwise is dropped.
    if (old_bits == msm_dllexport || c.import_stays)
      return false;
    new_bits = microsoft_version < 1201 || c.definition ? dll_export_bit : 0UL;
  }
  if (new_bits == old_bits)
    return false;
  if (old_bits != 0) {
    *word &= ~dll_bits;
    // dllexport wins in either order: import then export, or export then import, both end as
    // dllexport with 1390. The other branch is left for an old dllimport that is dropped, where
    // the bits are already cleared and 1397 is given.
    if (new_bits == msm_dllexport || old_bits == msm_dllexport) {
      warning_at_pos_with_sym(1390, position, c.symbol);
      *word |= msm_dllexport;
    } else {
      warning_at_pos_with_sym(1397, position, c.symbol);
    }
    return false;
  }
  if (c.redeclaration)
    error_at_pos_with_sym(1389, position, c.symbol);
  *word |= new_bits;
  // The bits are set even in the reported case. The variable caller uses the result to take them
  // out again; the routine caller ignores it and keeps them.
  return c.redeclaration;
}

} // namespace

void apply_routine_ms_modifiers(a_routine_ptr routine, a_symbol *symbol, a_decl_modifiers *m,
                                a_type_ptr routine_type, const a_source_position *position,
                                a_boolean redeclaration, a_boolean definition,
                                a_boolean inline_declaration) {
  // Without a record the new word is 0, yet the merge below must still run, because a declaration
  // that says nothing can drop or convert an earlier dllimport.
  unsigned long new_bits = m != nullptr ? filter_routine_ms_modifiers(m, routine_type, position) : 0;
  a_dll_context c{};
  c.symbol = symbol;
  c.corresp = &routine->source_corresp;
  c.internal_linkage = routine->storage_class == sc_static;
  // An earlier dllimport survives a silent redeclaration in a local scope, on an inline routine or
  // on a class member.
  c.import_stays = !decl_scope_is_namespace_level() || routine->is_inline || inline_declaration ||
                   routine->source_corresp.is_class_member;
  c.redeclaration = redeclaration;
  c.definition = definition;
  merge_dll_bits(&routine->decl_modifiers, new_bits, c, position);
  // The other bits only accumulate over declarations; nothing here takes one away.
  routine->decl_modifiers |= new_bits & ~dll_bits;
  if (m != nullptr && (m->modifier_flags & msf_deprecated))
    merge_deprecated_text(&routine->source_corresp, m->deprecated_text, position);
  // Must follow the merge, which may have turned dllimport into dllexport. What remains is an
  // import that was allowed to stay or that the definition itself names. Class members up to
  // version 1200 get just a warning.
  if (definition && (routine->decl_modifiers & msm_dllimport) && !routine->is_inline &&
      !inline_declaration) {
    a_boolean lenient = routine->source_corresp.is_class_member && microsoft_version <= 1200;
    diag_at_pos(lenient ? es_warning : es_error, 904, position);
  }
}

void apply_variable_ms_modifiers(a_variable_ptr variable, a_symbol *symbol, a_decl_modifiers *m,
                                 const a_source_position *position, a_boolean redeclaration,
                                 a_boolean definition) {
  a_dll_context c{};
  c.symbol = symbol;
  c.corresp = &variable->source_corresp;
  c.internal_linkage = variable->storage_class == sc_static;
  c.import_stays = !decl_scope_is_namespace_level();
  c.redeclaration = redeclaration;
  c.definition = definition;
  // An empty record takes the place of a null m, so that both merges still run for a declaration
  // without modifiers. Unlike the routine version, this one does not call the filter itself.
  a_decl_modifiers none{};
  if (m == nullptr)
    m = &none;
  bool placement_conflict = merge_variable_target_modifiers(variable, m, redeclaration);
  bool conflict = merge_dll_bits(&variable->decl_modifiers, m->modifier_bits, c, position);
  // A conflict means the variable had no dll bits before, so clearing them restores its earlier
  // state.
  if (conflict)
    variable->decl_modifiers &= ~dll_bits;
  conflict = conflict || placement_conflict;
  variable->decl_modifiers |= m->modifier_bits & ~dll_bits;
  if (m->modifier_flags & msf_deprecated)
    merge_deprecated_text(&variable->source_corresp, m->deprecated_text, position);
  if (m->segment_name != nullptr) {
    // The first section name stays. Names are compared by content, because each declaration made
    // its own copy of the text. A different name joins the other conflicts in the single message
    // 654 below.
    if (variable->allocate_section == nullptr)
      variable->allocate_section = m->segment_name;
    else if (std::string(variable->allocate_section) != m->segment_name)
      conflict = true;
  }
  if (m->alignment != 0)
    variable->explicit_alignment = m->alignment;
  if (conflict)
    diag_at_pos(es_discretionary_error, 654, position);
}

void keep_dll_attribute_of_qualified_redeclaration(a_routine_ptr routine, a_decl_modifiers *m,
                                                   const a_source_position *position) {
  if (!microsoft || m == nullptr)
    return;
  unsigned long kept = routine->decl_modifiers & dll_bits;
  // Differs in either direction: an old dllimport with nothing written now also warns, and the
  // record then receives dllimport. A merge done afterwards finds equal bits and changes nothing.
  if ((m->modifier_bits & dll_bits) == kept)
    return;
  warning_at_pos(1653, position);
  m->modifier_bits = (m->modifier_bits & ~dll_bits) | kept;
}

void refuse_dllimport_member_definition(a_variable_ptr variable, const a_source_position *position) {
  if (variable->source_corresp.is_class_member && (variable->decl_modifiers & msm_dllimport))
    error_at_pos(1391, position);
}

void check_member_modifiers(a_decl_modifiers *m, const a_source_position *position) {
  if (m == nullptr)
    return;
  if (m->segment_name != nullptr) {
    error_at_pos(914, position);
    m->segment_name = nullptr;
  }
  const unsigned long refused =
      msm_dllimport | msm_dllexport | msm_naked | msm_selectany | msm_nothrow | msm_novtable;
  const unsigned long ignored = msm_noreturn | msm_noinline;
  // One message per group, and an error hides the milder warning: naked with noinline gives only
  // 1366. All these bits are cleared at the end, while __inline, noalias and restrict pass
  // through.
  if (m->modifier_bits & refused)
    error_at_pos(1366, position);
  else if (m->modifier_bits & ignored)
    warning_at_pos(860, position);
  if (m->modifier_bits & msm_thread)
    error_at_pos(1378, position);
  m->modifier_bits &= ~(refused | ignored | static_cast<unsigned long>(msm_thread));
}

a_boolean routine_has_dll_attribute(a_routine_ptr routine) {
  return (routine->decl_modifiers & dll_bits) != 0;
}

a_boolean variable_has_dll_attribute(a_variable_ptr variable) {
  return (variable->decl_modifiers & dll_bits) != 0;
}

void check_variable_ms_modifiers_after_init(a_variable_ptr variable, a_decl_modifiers *m,
                                            a_storage_class storage_class,
                                            a_boolean has_initializer,
                                            const a_source_position *position) {
  // Needs the initializer to have been processed already. A dynamic initializer that amounts to a
  // constant or to zero is accepted for thread data. m must not be null.
  if ((m->modifier_bits & msm_thread) && variable->init_kind == initk_dynamic &&
      variable->initializer.dynamic != nullptr &&
      variable->initializer.dynamic->kind != dik_constant &&
      variable->initializer.dynamic->kind != dik_zero)
    error_at_pos(1418, position);
  if (!microsoft || !(m->modifier_bits & msm_selectany))
    return;
  // A wrong storage class is a firm error. With an acceptable one, a missing initializer, or
  // extern before version 1300, gives the discretionary error. The bit is left set in each case.
  if (storage_class != sc_unspecified && storage_class != sc_extern)
    error_at_pos_with_str(655, position, "selectany");
  else if (!has_initializer || (microsoft_version < 1300 && storage_class == sc_extern))
    refuse_on_this_declaration("selectany", position, es_discretionary_error);
}
