// The target's declaration specifiers: the memory attributes near and far, and the
// function and variable specifiers of the J9, VT and ZM16 families (__near8, __abs8,
// __global_register, __interrupt, __entry, __saddr, __callt, ...) with their argument
// lists. What they record goes into the declaration's modifier record.
#include "target_specifiers.h"

#include <cstring>
#include <deque>
#include <string>

#include "const_ints.h"
#include "error.h"
#include "host.h"
#include "fe_options.h"
#include "keyword_tokens.h"
#include "lexical.h"
#include "lookup.h"
#include "token_cache.h"

// Reads one target specifier at the current token, checks it against those seen before it, and
// records it for the declaration. The scanners parse the keyword and its arguments into a scratch
// record, so a failed or refused specifier leaves the declaration's record as it was. A table
// gives the modifier bit, the kind and the refused kinds, and the caller's kinds-seen set carries
// the kinds from one specifier to the next. The near and far attributes take a separate path and
// go straight into the parse state's qualifiers. The names below are indexed by modifier bit
// number, so their order must match the bits in the table: bit 18 is "__interrupt".
extern const char *const decl_modifier_names[31] = {
    "dllimport",     "dllexport",  "thread",          "naked",       "__inline",
    "__forceinline", "selectany",  "nothrow",         "novtable",    "noreturn",
    "noinline",      "noalias",    "restrict",        "__near8",     "__near16",
    "__abs8",        "__abs16",    "__global_register", "__interrupt", "__inline",
    "__indirect",    "__regsave",  "__noregsave",     "__entry",     "__indirect_ex",
    "__saddr",       "__callt",    "__directmap",     "__interrupt_brk", "__rtos_interrupt",
    "last"};

namespace {

struct a_target_specifier {
  int token;
  // The shift for modifier_bits, and the index of the keyword in decl_modifier_names.
  int bit;
  // Keywords that exclude each other as duplicates share a kind: __near8 and __near16 are both
  // tsk_near.
  unsigned long kind;
  unsigned long refused; // kinds seen before that refuse it
};

// tsk_abs is absent here and tsk_near is absent from refuse_abs, so "__near8 __abs8" passes while
// "__near8 __near16" is refused.
const unsigned long refuse_near = tsk_near | tsk_global_register | tsk_interrupt | tsk_inline |
                                  tsk_indirect | tsk_register_save | tsk_entry;
const unsigned long refuse_abs = tsk_abs | tsk_global_register | tsk_interrupt | tsk_inline |
                                 tsk_indirect | tsk_register_save | tsk_entry;
const unsigned long refuse_indirect = tsk_near | tsk_abs | tsk_global_register | tsk_interrupt |
                                      tsk_indirect | tsk_entry;
// Neither tsk_interrupt nor tsk_indirect is here, so a register-save specifier may accompany
// either.
const unsigned long refuse_save = tsk_near | tsk_abs | tsk_global_register | tsk_inline |
                                  tsk_register_save | tsk_entry;
const unsigned long refuse_zm16_interrupts =
    tsk_interrupt | tsk_callt | tsk_interrupt_brk | tsk_rtos_interrupt;

// The check runs when the later specifier arrives and looks at its row alone. An exclusion that is
// to hold in both orders therefore has to stand in both rows, as __callt and __interrupt name each
// other.
const a_target_specifier specifiers[] = {
    {kw_near8, 13, tsk_near, refuse_near},
    {kw_near16, 14, tsk_near, refuse_near},
    {kw_abs8, 15, tsk_abs, refuse_abs},
    {kw_abs16, 16, tsk_abs, refuse_abs},
    {kw_global_register, 17, tsk_global_register, tsk_near | refuse_abs},
    {kw_interrupt, 18, tsk_interrupt,
     tsk_near | tsk_abs | tsk_global_register | tsk_interrupt | tsk_inline | tsk_indirect |
         tsk_entry | tsk_callt | tsk_interrupt_brk | tsk_rtos_interrupt},
    {kw_target_inline, 19, tsk_inline,
     tsk_near | tsk_abs | tsk_global_register | tsk_interrupt | tsk_inline | tsk_register_save |
         tsk_entry},
    {kw_indirect, 20, tsk_indirect, refuse_indirect},
    {kw_indirect_ex, 24, tsk_indirect, refuse_indirect},
    {kw_regsave, 21, tsk_register_save, refuse_save},
    {kw_noregsave, 22, tsk_register_save, refuse_save},
    {kw_entry, 23, tsk_entry,
     tsk_near | tsk_abs | tsk_global_register | tsk_interrupt | tsk_inline | tsk_indirect |
         tsk_register_save | tsk_entry},
    {kw_saddr, 25, tsk_saddr, tsk_saddr | tsk_directmap},
    {kw_callt, 26, tsk_callt, refuse_zm16_interrupts | tsk_standard_inline},
    {kw_directmap, 27, tsk_directmap, tsk_saddr | tsk_directmap},
    {kw_interrupt_brk, 28, tsk_interrupt_brk, refuse_zm16_interrupts},
    {kw_rtos_interrupt, 29, tsk_rtos_interrupt, refuse_zm16_interrupts},
};

// Prefers the spelling in the source, then the identifier's name. It reads the current token, so
// callers take the text before get_token. An empty result matches no item name.
std::string token_text() {
  if (curr_token_start != nullptr && curr_token_len > 0)
    return std::string(curr_token_start, static_cast<size_t>(curr_token_len));
  if (curr_token == tok_identifier && curr_token_locator.header != nullptr)
    return std::string(curr_token_locator.header->name, curr_token_locator.header->length);
  return std::string();
}

const char *keep_text(const std::string &text) {
  // The record outlives the caller's local string, so it has to point to a copy.
  return copy_for_run(text.c_str());
}

// The stop token ")" while an argument list is read.
struct a_paren_stop {
  // A counter, not a flag: an enclosing list that also stops at ")" keeps its own count. The
  // destructor undoes the step on every early return.
  a_paren_stop() { ++stop_token_stack->stop_token_array[tok_rparen]; }
  ~a_paren_stop() { --stop_token_stack->stop_token_array[tok_rparen]; }
};

bool read_integer(unsigned long *value) {
  if (curr_token != tok_int_constant) {
    // The offending token stays current; the caller gives up on the list.
    error_at_curr_pos(661);
    return false;
  }
  a_boolean error = false;
  *value = integer_constant_to_unsigned(&curr_token_constant, &error);
  get_token();
  return true;
}

// Error 3011 for the keyword; the list is skipped to its ")".
bool illegal(const char *keyword) {
  error_at_curr_pos_with_str(3011, keyword);
  skip_to_curr_stop_token();
  // The skip may end at another stop token, which is left for whoever set it.
  if (curr_token == tok_rparen)
    get_token();
  // The constant result lets a scanner report and fail in a single return statement.
  return false;
}

bool close_list() {
  if (curr_token != tok_rparen) {
    error_at_curr_pos(18);
    return false;
  }
  get_token();
  return true;
}

// An undeclared name and a name of another kind both give null. The identifier is not consumed;
// the caller does that.
a_symbol *named_entity(a_symbol_kind kind) {
  // The lookup works on a copy, so nothing it writes reaches the current token's locator.
  a_locator locator = curr_token_locator;
  a_symbol *symbol = id_lookup(&locator, 0);
  if (symbol == nullptr || symbol->kind != kind)
    return nullptr;
  mark_symbol_referenced(symbol);
  return symbol;
}

// Unlike the other specifiers with arguments, this one must have its list: a missing "(" is error
// 125.
bool scan_global_register_specifier(a_decl_modifiers *m) {
  get_token();
  if (curr_token != tok_lparen) {
    error_at_curr_pos(125);
    return false;
  }
  get_token();
  a_paren_stop stop;
  if (curr_token != tok_identifier)
    return illegal("__global_register");
  std::string name = token_text();
  // Register names are stored in lower case, so "HL" and "hl" give the same text.
  for (char &c : name)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  m->global_register_name = keep_text(name);
  m->modifier_bits |= 1UL << 17;
  get_token();
  return close_list();
}

// The list of name "=" value items of __interrupt and __entry.
bool scan_item_list(a_decl_modifiers *m, const char *keyword, bool entry) {
  a_paren_stop stop;
  // Collected locally and stored after the ")" was read; the bits tell which value fields are
  // meaningful.
  unsigned long flags = 0;
  for (;;) {
    if (curr_token != tok_identifier)
      return illegal(keyword);
    std::string name = token_text();
    // sy and tn exist for __interrupt alone; in __entry they match nothing and end in error 3011.
    bool sp = name == "sp", sy = name == "sy" && !entry, tn = name == "tn" && !entry,
         vect = name == "vect";
    if (!sp && !sy && !tn && !vect)
      return illegal(keyword);
    // Refuses a repeated item. sy and tn share the mask 0x38, so they also exclude each other:
    // "sy=1, tn=2" sets 0x10 and then fails at tn.
    if ((sp && (flags & 0x6)) || (vect && (flags & 0x40)) || ((sy || tn) && (flags & 0x38)) ||
        (tn && target_family == tf_j9 && target_cpu_value == 1))
      return illegal(keyword);
    get_token();
    if (curr_token != tok_assign) {
      error_at_curr_pos(702);
      skip_to_curr_stop_token();
      if (curr_token == tok_rparen)
        get_token();
      return false;
    }
    get_token();
    unsigned long value = 0;
    if (sp) {
      // __entry takes a number only, so for it anything else goes to read_integer and gets error
      // 661, not a symbol lookup.
      if (curr_token == tok_int_constant || entry) {
        if (!read_integer(&value))
          return false;
        m->sp_value = value;
        flags |= 0x4;
      } else {
        if (curr_token == tok_and) {
          flags |= 0x1;
          get_token();
        }
        a_symbol *symbol = curr_token == tok_identifier ? named_entity(sk_variable) : nullptr;
        if (symbol == nullptr)
          return illegal(keyword);
        m->sp_symbol = symbol;
        flags |= 0x2;
        get_token();
        // An offset may follow the symbol: "sp=&stack+200" ends with flags 0x7 and sp_value 200.
        if (curr_token == tok_plus) {
          get_token();
          if (!read_integer(&value))
            return false;
          m->sp_value = value;
          flags |= 0x4;
        }
      }
    } else if (sy) {
      if (curr_token == tok_int_constant) {
        read_integer(&value);
        m->sy_value = value;
        flags |= 0x10;
      } else if (curr_token == tok_identifier) {
        std::string text = token_text();
        // A name starting with "$" is kept as text without a lookup; any other must name a
        // routine.
        if (!text.empty() && text[0] == '$') {
          m->sy_name = keep_text(text);
        } else {
          a_symbol *symbol = named_entity(sk_routine);
          if (symbol == nullptr)
            return illegal(keyword);
          m->sy_symbol = symbol;
        }
        flags |= 0x8;
        get_token();
      } else {
        return illegal(keyword);
      }
    } else if (tn) {
      if (!read_integer(&value))
        return false;
      m->tn_value = value;
      flags |= 0x20;
    } else {
      if (!read_integer(&value))
        return false;
      m->vect_value = value;
      flags |= 0x40;
    }
    // After a comma another item must follow: in "sp=1,)" the ")" is no identifier and gives error
    // 3011.
    if (curr_token != tok_comma)
      break;
    get_token();
  }
  if (!close_list())
    return false;
  // For "sp=100, vect=5" this is 0x4 | 0x40 = 0x44.
  m->interrupt_flags = flags;
  m->modifier_bits |= 1UL << (entry ? 23 : 18);
  return true;
}

bool scan_interrupt_specifier(a_decl_modifiers *m) {
  get_token();
  // On ZM16 the keyword takes no list, so a "(" after it stays the current token.
  if (target_family == tf_zm16 || curr_token != tok_lparen) {
    m->modifier_bits |= 1UL << 18;
    return true;
  }
  get_token();
  return scan_item_list(m, "__interrupt", false);
}

bool scan_entry_specifier(a_decl_modifiers *m) {
  get_token();
  if (curr_token != tok_lparen) {
    m->modifier_bits |= 1UL << 23;
    return true;
  }
  get_token();
  return scan_item_list(m, "__entry", true);
}

bool scan_indirect_specifier(a_decl_modifiers *m, bool ex) {
  const char *keyword = ex ? "__indirect_ex" : "__indirect";
  int bit = ex ? 24 : 20;
  get_token();
  if (curr_token != tok_lparen) {
    m->modifier_bits |= 1UL << bit;
    return true;
  }
  get_token();
  a_paren_stop stop;
  // A single vect item is accepted here, with no comma list.
  if (curr_token != tok_identifier || token_text() != "vect")
    return illegal(keyword);
  get_token();
  if (curr_token != tok_assign) {
    error_at_curr_pos(702);
    skip_to_curr_stop_token();
    if (curr_token == tok_rparen)
      get_token();
    return false;
  }
  get_token();
  unsigned long value = 0;
  if (!read_integer(&value) || !close_list())
    return false;
  // The same flag as in the item list. It must be nonzero, or the merge into the declaration's
  // record would leave vect_value behind.
  m->interrupt_flags = 0x40;
  m->vect_value = value;
  m->modifier_bits |= 1UL << bit;
  return true;
}

} // namespace

// The modifiers a parse state points to live here for the run: parse states are copied and
// dropped without a clean-up.
a_decl_modifiers *modifiers_of(a_decl_parse_state *state) {
  // A deque does not move its elements when it grows at the end, so pointers already handed out
  // stay valid; a vector would break them.
  static std::deque<a_decl_modifiers> kept;
  if (state->modifiers == nullptr) {
    kept.emplace_back();
    state->modifiers = &kept.back();
  }
  return state->modifiers;
}

void scan_target_specifier(a_decl_spec_options options, a_decl_parse_state *state,
                           unsigned long *seen, a_boolean *error) {
  int token = curr_token;
  const a_target_specifier *spec = nullptr;
  for (const a_target_specifier &s : specifiers)
    if (s.token == token)
      spec = &s;
  if (token == kw_ext4mptr || token == kw_decl_keyward_iar) {
    if (target_family == tf_zm16 && (token == kw_ext4mptr ? legacy_syntax_b : legacy_syntax_c))
      warning_at_curr_pos(3079);
    get_token();
    return;
  }
  // The token is consumed even without a table row, so the caller's scan moves on.
  if (spec == nullptr) {
    get_token();
    return;
  }
  // Saved now because the checks below report after the scanners have moved past the keyword.
  a_source_position position = curr_token_pos;
  a_decl_modifiers scratch{};
  bool ok = true;
  switch (token) {
  case kw_global_register:
    ok = scan_global_register_specifier(&scratch);
    break;
  case kw_interrupt:
    ok = scan_interrupt_specifier(&scratch);
    break;
  case kw_indirect:
  case kw_indirect_ex:
    ok = scan_indirect_specifier(&scratch, token == kw_indirect_ex);
    break;
  case kw_entry:
    ok = scan_entry_specifier(&scratch);
    break;
  default:
    scratch.modifier_bits |= 1UL << spec->bit;
    get_token();
    break;
  }
  if (token == kw_target_inline && check == 2)
    warning_at_pos_with_str(3040, &position, "__inline");
  // VT parses the specifier with its arguments but records nothing; __interrupt gets error 3047
  // there, without setting *error.
  if (target_family == tf_vt) {
    if (token == kw_interrupt)
      error_at_pos(3047, &position);
    return;
  }
  // The scanner has already reported the error.
  if (!ok) {
    *error = true;
    return;
  }
  // In C99 mode, a specifier that refuses the target's __inline refuses the standard inline too.
  unsigned long refused = spec->refused;
  if (c99 && (refused & tsk_inline))
    refused |= tsk_standard_inline;
  // The tests form one chain, so a specifier gets at most one of errors 80, 238 and 240, and a
  // refused one does not enter *seen.
  if (!(options & dso_storage_class_allowed) || (options & 0x8000) || (options & 0x20000)) {
    error_at_pos(80, &position);
    *error = true;
  } else if (options & dso_parameter) {
    error_at_pos(238, &position);
    *error = true;
  } else if (*seen & refused) {
    error_at_pos(240, &position);
    *error = true;
  } else {
    *seen |= spec->kind;
    a_decl_modifiers *m = modifiers_of(state);
    // Bits accumulate over the declaration: "__interrupt __regsave" leaves bits 18 and 21 set.
    m->modifier_bits |= scratch.modifier_bits;
    if (scratch.global_register_name != nullptr)
      m->global_register_name = scratch.global_register_name;
    // The group is replaced as a whole to keep flags and values in step. A specifier without
    // arguments has flags 0 and must not wipe an earlier list.
    if (scratch.interrupt_flags != 0) {
      m->interrupt_flags = scratch.interrupt_flags;
      m->sp_symbol = scratch.sp_symbol;
      m->sp_value = scratch.sp_value;
      m->sy_name = scratch.sy_name;
      m->sy_symbol = scratch.sy_symbol;
      m->sy_value = scratch.sy_value;
      m->tn_value = scratch.tn_value;
      m->vect_value = scratch.vect_value;
    }
  }
}

a_boolean scan_memory_attribute(a_decl_spec_options options, a_decl_parse_state *state,
                                unsigned long *seen) {
  (void)seen;
  if (target_family == tf_vt) {
    get_token();
    return true;
  }
  // Returns without consuming the token, which then ends the specifiers.
  if (target_family != tf_n22d && target_family != tf_zm16 && !(options & dso_qualifiers_only))
    return false;
  bool near = curr_token == kw_ptr16;
  unsigned long mine = near ? TQ_NEAR : TQ_FAR, other = near ? TQ_FAR : TQ_NEAR;
  bool specifier_family = target_family == tf_n22d || target_family == tf_zm16;
  // A repeated or contradictory attribute is reported and changes no qualifier, but its token is
  // still consumed below.
  if (state->qualifiers & mine)
    error_at_curr_pos(specifier_family ? 747 : 3012);
  else if (state->qualifiers & other)
    error_at_curr_pos(744);
  else {
    // A zero seq means no position is recorded yet, so the first qualifier's position is the one
    // kept.
    if (state->qualifier_position.seq == 0)
      state->qualifier_position = curr_token_pos;
    state->qualifiers |= mine;
  }
  get_token();
  return true;
}
