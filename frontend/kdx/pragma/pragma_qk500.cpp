// Function pragmas of the QK500 family (interrupt, inline, noinline, inline_asm,
// block_interrupt, align4, stack_protector, no_stack_protector): the function-pragma table
// that holds them until the named function is declared, their option syntax and their
// combination rules; and the smaller pragmas bit_order, register_group and the
// compatibility kinds of the xqc check.
#include <cstring>
#include <string>

#include "const_ints.h"
#include "error.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "lexical.h"
#include "lookup.h"
#include "pack_pragma.h"
#include "pragma.h"
#include "pragma_target.h"
#include "scope_stk.h"
#include "section_table.h"
#include "token_cache.h"
#include "types.h"
#include "uploaddata/usage_record.h"

a_function_pragma_record *function_pragma_table;
// 0 stands for left and 1 for right. register_qk500_pragma_kinds sets it from bit_order_is_right,
// handle_bit_order_pragma changes it, and set_class_bit_order stamps the value in force onto a
// class type.
int current_bit_order;

// ---------------------------------------------------------------------------------------
// Reading a pragma's tokens.

a_pragma_options *new_pragma_options() {
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  a_pragma_options *options =
      static_cast<a_pragma_options *>(alloc_in_current_region(sizeof(a_pragma_options)));
  restore_region(saved);
  // Zeroing gives every option its "not given" state: no flag bits, null sp_variable, param_count
  // 0. It also makes the field-by-field comparison in same_options meaningful for options that
  // were not written.
  std::memset(static_cast<void *>(options), 0, sizeof *options);
  return options;
}

std::string pragma_token_text() {
  // The spelling in the source buffer is preferred. The symbol header's name serves identifiers
  // without one, and a token with neither gives an empty string, which matches no keyword.
  if (curr_token_start != nullptr && curr_token_len > 0)
    return std::string(curr_token_start, static_cast<size_t>(curr_token_len));
  if (curr_token == tok_identifier && curr_token_locator.header != nullptr)
    return std::string(curr_token_locator.header->name, curr_token_locator.header->length);
  return std::string();
}

bool pragma_token_is(const char *word) {
  // The comparison is case sensitive and needs an identifier token, so a string literal spelled
  // "left" does not count as the word left.
  return curr_token == tok_identifier && pragma_token_text() == word;
}

// An integer constant (consumed); false without one.
bool read_pragma_integer(unsigned long *value, a_constant_ptr *constant) {
  if (curr_token != tok_int_constant)
    return false;
  a_boolean error = false;
  *value = integer_constant_to_unsigned(&curr_token_constant, &error);
  if (constant != nullptr) {
    // The constant is copied to static storage because get_token below replaces
    // curr_token_constant. The pointer handed out therefore stays valid, but its contents last
    // just until the next call that asks for a constant.
    static a_constant saved;
    saved = curr_token_constant;
    *constant = &saved;
  }
  get_token();
  return !error;
}

namespace {

// Records unlinked by release_record wait here and enter_function_pragma takes them before calling
// new, so nodes are recycled rather than deleted.
a_function_pragma_record *function_pragma_free_list;

// is_instalign tests this as a closed range, so the alignment kinds must stay contiguous between
// these two enumerators.
enum { pk_instalign_first = pk_noinstalign, pk_instalign_last = pk_instalign8 };

// QK500 cores by the cpu option's value.
enum { core_c1bh = 3, core_c2bh = 4, core_c2ah = 5 };

bool on_core(int core) {
  return target_cpu_value == core;
}

// "=" after an option keyword (consumed).
bool expect_equals() {
  if (curr_token != tok_assign)
    return false;
  get_token();
  return true;
}

// The value of an option: an identifier's spelling, "false" for 0 and "true" for 1,
// else the empty text; the token is consumed.
std::string read_option_value() {
  std::string value;
  if (curr_token == tok_identifier) {
    value = pragma_token_text();
  } else if (curr_token == tok_int_constant) {
    a_boolean error = false;
    unsigned long n = integer_constant_to_unsigned(&curr_token_constant, &error);
    if (!error && n == 0)
      value = "false";
    else if (!error && n == 1)
      value = "true";
  }
  if (curr_token != tok_end_of_source)
    get_token();
  return value;
}

// ---------------------------------------------------------------------------------------
// Entries.


// The code of a priority name, 0 when the name is not accepted on this core.
int priority_code(const std::string &name) {
  std::string upper;
  bool all_upper = true, all_lower = true;
  // Names are accepted in all upper or all lower case but not mixed: TRAP0 and trap0 both give 4,
  // Trap0 gives 0. Digits and underscores leave both flags alone.
  for (char c : name) {
    if (c >= 'a' && c <= 'z')
      all_upper = false;
    if (c >= 'A' && c <= 'Z')
      all_lower = false;
    upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  if (!all_upper && !all_lower)
    return 0;
  // Several names may share a code when they belong to different cores: FPP, FPE and FPINT all
  // give 7, but each core accepts just one of them. Codes 1 to 18 are named causes; those from 19
  // up are the numbered priorities below.
  static const struct {
    const char *name;
    int code;
    int only_on;  // 0: any core
    bool not_on_c1bh_c2bh;
  } causes[] = {{"SYSERR", 1, 0, false}, {"HVTRAP", 2, 0, false},   {"FETRAP", 3, 0, false},
                {"TRAP0", 4, 0, false},  {"TRAP1", 5, 0, false},    {"RIE", 6, 0, false},
                {"FPP", 7, 0, true},     {"FPE", 7, core_c2bh, false},
                {"FPINT", 7, core_c1bh, false},                     {"FPI", 8, 0, true},
                {"FXE", 9, core_c2bh, false},                       {"UCPOP", 10, 0, false},
                {"MIP", 11, 0, false},   {"MDP", 12, 0, false},     {"ITLBE", 13, 0, false},
                {"DTLBE", 14, 0, false}, {"PIE", 15, 0, false},     {"MAE", 16, 0, false},
                {"FENMI", 17, 0, false}, {"FEINT", 18, 0, false}};
  for (const auto &c : causes) {
    if (upper != c.name)
      continue;
    // A name that exists but belongs to another core ends the search with 0, so the caller reports
    // it exactly like an unknown name.
    if (c.only_on != 0 && !on_core(c.only_on))
      return 0;
    if (c.not_on_c1bh_c2bh && (on_core(core_c1bh) || on_core(core_c2bh)))
      return 0;
    return c.code;
  }
  const std::string prefix = "EIINT_PRIORITY";
  if (upper.compare(0, prefix.size(), prefix) != 0)
    return 0;
  std::string digits = upper.substr(prefix.size());
  // One or two digits without a leading zero are allowed, so EIINT_PRIORITY0 and EIINT_PRIORITY10
  // pass while EIINT_PRIORITY05 does not. The length limit also keeps the sum below from
  // overflowing.
  if (digits.empty() || digits.size() > 2 || (digits.size() == 2 && digits[0] == '0'))
    return 0;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9')
      return 0;
    n = n * 10 + (c - '0');
  }
  // Priorities 0 to 15 map to codes 19 to 34: EIINT_PRIORITY3 gives 22, and EIINT_PRIORITY16 is
  // refused with 0. check_interrupt_resbank depends on 19 being the first of these.
  return n <= 15 ? 19 + n : 0;
}

// "param=" "(" register { "," register } ")".
bool parse_saved_register_list(a_pragma_options *options) {
  if (curr_token != tok_lparen)
    return false;
  get_token();
  // The index in this array is the stored code. The unused entry 0 leaves 0 free to mean "no such
  // register".
  static const char *const names[] = {"", "eiic", "feic", "fpsr", "fxsr", "fxxc", "fxxp"};
  for (;;) {
    // At most four registers are taken, which bounds the writes to param_registers. Since an
    // identifier is required here, an empty list and a trailing comma fail as well.
    if (curr_token != tok_identifier || options->param_count >= 4)
      return false;
    std::string name = pragma_token_text();
    int code = 0;
    for (int i = 1; i <= 6; ++i)
      if (name == names[i])
        code = i;
    // Codes 4 to 6, that is fxsr, fxxc and fxxp, exist just on core_c2bh.
    if (code == 0 || (code >= 4 && !on_core(core_c2bh)))
      return false;
    for (int i = 0; i < options->param_count; ++i)
      if (options->param_registers[i] == code)
        return false;
    // Codes are stored in the order written, so (eiic, fpsr) gives 1, 3 and a count of 2. That
    // count later fixes how many parameters check_qk500_function_pragma demands of the handler.
    options->param_registers[options->param_count++] = static_cast<a_byte>(code);
    get_token();
    if (curr_token == tok_rparen)
      break;
    if (curr_token != tok_comma)
      return false;
    get_token();
  }
  get_token();
  options->flags_b |= pofb_param;
  return true;
}

bool parse_interrupt_options(a_function_pragma_record *record) {
  // Without parentheses the slot keeps a null options pointer, which the later checks read as
  // "nothing given". That differs from an options block in same_options.
  if (curr_token != tok_lparen)
    return true;
  get_token();
  a_pragma_options *o = new_pragma_options();
  // The block is attached before the options are read. If a later option fails, the caller drops
  // the whole entry, so a half-filled block does not reach the table.
  record->slots[0].options = o;
  unsigned seen = 0; // one bit per keyword
  for (;;) {
    if (curr_token != tok_identifier)
      return false;
    std::string word = pragma_token_text();
    static const char *const keywords[] = {"tn",     "sp",       "enable", "priority",
                                           "channel", "callt",   "fpu",    "fxu",
                                           "param",  "resbank"};
    int index = -1;
    for (int i = 0; i < 10; ++i)
      if (word == keywords[i])
        index = i;
    // Each keyword may appear once. Its position in keywords is its bit in seen, so the order of
    // that array, the switch cases and the bit tests for priority and channel must change
    // together.
    if (index < 0 || (seen & (1u << index)))
      return false;
    seen |= 1u << index;
    get_token();
    // resbank, index 9, is the one keyword that takes no value.
    if (index != 9 && !expect_equals())
      return false;
    unsigned long value = 0;
    switch (index) {
    case 0: // tn=
      if (!read_pragma_integer(&value))
        return false;
      o->flags_a |= pofa_tn;
      o->tn_value = value;
      break;
    case 1: // sp=
      // Two forms are accepted: a plain constant, or a variable with an optional "&" and an
      // optional "+ constant". For sp=&stack+256, sp_variable is stack and sp_value is 256, with
      // both flag bits set; for sp=4096 just the value bit is set.
      if (curr_token == tok_int_constant) {
        if (!read_pragma_integer(&value))
          return false;
        o->flags_a |= pofa_sp_value;
        o->sp_value = value;
        break;
      }
      if (curr_token == tok_and)
        get_token();
      if (curr_token != tok_identifier)
        return false;
      {
        // The lookup uses the locator of the current token, so it has to come before get_token
        // moves on.
        a_locator locator = curr_token_locator;
        a_symbol *symbol = id_lookup(&locator, 0);
        // The stack address must be fixed, so the name has to be a variable outside automatic and
        // register storage and not local to a block.
        if (symbol == nullptr || symbol->kind != sk_variable ||
            symbol->kind_data.variable == nullptr ||
            symbol->kind_data.variable->storage_class == sc_auto ||
            symbol->kind_data.variable->storage_class == sc_register ||
            symbol->kind_data.variable->block_local)
          return false;
        mark_symbol_referenced(symbol);
        o->sp_variable = symbol->kind_data.variable;
        o->flags_a |= pofa_sp_variable;
      }
      get_token();
      if (curr_token == tok_plus) {
        get_token();
        if (!read_pragma_integer(&value))
          return false;
        o->flags_a |= pofa_sp_value;
        o->sp_value = value;
      }
      break;
    case 2: { // enable=
      std::string v = read_option_value();
      if (v == "true")
        o->flags_b |= pofb_enable_true;
      else if (v == "false")
        o->flags_b |= pofb_enable_false;
      else if (v == "manual")
        o->flags_b |= pofb_enable_manual;
      else
        return false;
      break;
    }
    case 3: { // priority=
      // priority and channel exclude each other. This test catches channel followed by priority,
      // and the one under channel catches the opposite order, so both are needed.
      if (seen & (1u << 4))
        return false;
      if (curr_token != tok_identifier)
        return false;
      int code = priority_code(pragma_token_text());
      if (code == 0)
        return false;
      get_token();
      o->flags_b |= pofb_priority;
      o->priority_code = static_cast<a_byte>(code);
      break;
    }
    case 4: // channel=
      if ((seen & (1u << 3)) || !read_pragma_integer(&value))
        return false;
      // The limit is inclusive and depends on the core: channel=2047 passes on core_c2bh and
      // core_c2ah, while elsewhere 511 is the highest. The value then fits the unsigned short it
      // is stored in.
      if (value > ((on_core(core_c2bh) || on_core(core_c2ah)) ? 2047UL : 511UL))
        return false;
      o->flags_b |= pofb_channel;
      o->channel = static_cast<unsigned short>(value);
      break;
    case 5: { // callt=
      std::string v = read_option_value();
      if (v == "true")
        o->flags_b |= pofb_callt_true;
      else if (v == "false")
        o->flags_b |= pofb_callt_false;
      else
        return false;
      break;
    }
    case 6:   // fpu=
    // fpu and fxu take the same three words and differ just in the flag bits chosen by index; fxu
    // additionally needs core_c2bh.
    case 7: { // fxu=
      if (index == 7 && !on_core(core_c2bh))
        return false;
      std::string v = read_option_value();
      unsigned long t = index == 6 ? pofb_fpu_true : pofb_fxu_true;
      unsigned long f = index == 6 ? pofb_fpu_false : pofb_fxu_false;
      unsigned long a = index == 6 ? pofb_fpu_auto : pofb_fxu_auto;
      if (v == "true")
        o->flags_b |= t;
      else if (v == "false")
        o->flags_b |= f;
      else if (v == "auto")
        o->flags_b |= a;
      else
        return false;
      break;
    }
    case 8: // param=
      if (!parse_saved_register_list(o))
        return false;
      break;
    case 9: // resbank
      if (!on_core(core_c2bh) && !on_core(core_c2ah))
        return false;
      o->flags_b |= pofb_resbank;
      break;
    }
    if (curr_token == tok_rparen)
      break;
    if (curr_token != tok_comma)
      return false;
    get_token();
  }
  get_token();
  // The flags are mirrored into the slot once every option has been read, so that code can test
  // option_words without an options pointer. A flag set after this point would have to be copied
  // again.
  record->slots[0].option_words[0] = o->flags_a;
  record->slots[0].option_words[1] = o->flags_b;
  record->slots[0].option_words[2] = o->flags_c;
  return true;
}

// Runs after the whole option list is parsed, because resbank, fpu and priority may come in any
// order.
bool check_interrupt_resbank(a_function_pragma_record *record) {
  a_pragma_options *o = record->slots[0].options;
  if (o == nullptr || !(o->flags_b & pofb_resbank))
    return true;
  bool fpu_false = (o->flags_b & pofb_fpu_false) != 0;
  if (fpu_false || reg_mode != 2 || reserve_r2 || !save_ep)
    warning_at_curr_pos_with_str(3116, "resbank");
  // Together with resbank a named cause is refused unless fpu=false is given. priority=FENMI has
  // code 17 and fails, while EIINT_PRIORITY0 has code 19 and passes. The handler reports the
  // failure as an ordinary syntax error.
  if ((o->flags_b & pofb_priority) && o->priority_code < 19 && !fpu_false)
    return false;
  return true;
}

bool parse_inline_asm_size(a_function_pragma_record *record) {
  if (curr_token != tok_lparen)
    return true;
  get_token();
  unsigned long value = 0;
  if (!pragma_token_is("size"))
    return false;
  get_token();
  if (!expect_equals() || !read_pragma_integer(&value) || curr_token != tok_rparen)
    return false;
  get_token();
  // Options are allocated after the complete "(size=n)" has been read, so a malformed list leaves
  // the slot without any.
  a_pragma_options *o = new_pragma_options();
  o->flags_a |= pofa_size;
  o->inline_asm_size = value;
  record->slots[0].options = o;
  record->slots[0].option_words[0] = o->flags_a;
  return true;
}

bool parse_align4_option(a_function_pragma_record *record) {
  if (curr_token != tok_lparen)
    return true;
  get_token();
  unsigned long flag = 0;
  if (pragma_token_is("loop"))
    flag = pofb_align4_loop;
  else if (pragma_token_is("innermostloop"))
    flag = pofb_align4_innermostloop;
  else if (pragma_token_is("all"))
    flag = pofb_align4_all;
  else if (!pragma_token_is("function"))
    return false;
  get_token();
  if (curr_token != tok_rparen)
    return false;
  get_token();
  if (flag != 0) {
    a_pragma_options *o = new_pragma_options();
    o->flags_b = flag;
    record->slots[0].options = o;
    record->slots[0].option_words[1] = flag;
  }
  return true;
}

bool parse_stack_protector_option(a_function_pragma_record *record) {
  a_pragma_options *o = new_pragma_options();
  o->flags_b = pofb_guard;
  o->guard_value = default_stack_protector_guard;
  record->slots[0].options = o;
  record->slots[0].option_words[1] = o->flags_b;
  if (curr_token != tok_lparen)
    return true;
  get_token();
  if (!pragma_token_is("num"))
    return false;
  get_token();
  if (!expect_equals() || curr_token != tok_int_constant)
    return false;
  a_type_ptr type = curr_token_constant.type != nullptr ? skip_typedefs(curr_token_constant.type)
                                                        : nullptr;
  if (type == nullptr || type->kind != tk_integer)
    return false;
  an_integer_kind kind = type->variant.integer.int_kind;
  a_boolean error = false;
  unsigned long value = 0;
  if (kind == ik_int || kind == ik_unsigned_int || kind == ik_long || kind == ik_unsigned_long) {
    value = integer_constant_to_unsigned(&curr_token_constant, &error);
  } else if (kind == ik_long_long || kind == ik_unsigned_long_long) {
    // Below 2^32 only: the value then fits the unsigned conversion.
    value = integer_constant_to_unsigned(&curr_token_constant, &error);
  } else {
    return false;
  }
  if (error)
    return false;
  get_token();
  if (curr_token != tok_rparen)
    return false;
  get_token();
  // Just the low 32 bits are kept, since unsigned long may be wider on the host. The default set
  // earlier is overwritten once the closing parenthesis has been seen.
  o->guard_value = value & 0xFFFFFFFFUL;
  return true;
}

bool parse_function_pragma_entry(a_function_pragma_record *record, a_pending_pragma *pragma) {
  if (curr_token != tok_identifier)
    return false;
  std::memset(static_cast<void *>(record), 0, sizeof *record);
  int kind = pragma->description->kind;
  record->slots[0].pragma_kind = static_cast<a_byte>(kind);
  record->slots[0].position = pragma->directive_position;
  std::string name = pragma_token_text();
  // apply_function_pragmas_to_symbol cuts names at the same length, so an overlong name still
  // finds its record. The two limits must stay equal.
  if (name.size() > 8192)
    name.resize(8192);
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  char *copy = static_cast<char *>(alloc_in_current_region(name.size() + 1));
  restore_region(saved);
  std::memcpy(copy, name.c_str(), name.size() + 1);
  record->function_name = copy;
  get_token();
  // The entry's name and kind are read alike for every family; from here on another family parses
  // its own options, and the switch below serves QK500.
  if (target_family != tf_qk500)
    return parse_family_function_entry(record, pragma);
  switch (kind) {
  case pk_interrupt:
    // A handler is entered by the hardware and may have no caller in the program, so its
    // definition is flagged to be kept.
    record->keep_function = 1;
    return parse_interrupt_options(record) && check_interrupt_resbank(record);
  case pk_inline_asm:
    return parse_inline_asm_size(record);
  case pk_align4:
    return parse_align4_option(record);
  case pk_stack_protector:
    // This is the function called when a guard check fails, so protecting it is refused.
    if (name == "__stack_chk_fail")
      return false;
    return parse_stack_protector_option(record);
  default:
    return true;
  }
}

// Returns the link that holds the record instead of the record itself. When the name is absent
// this is the null link at the tail, so one result serves both appending and unlinking.
a_function_pragma_record **find_function_pragma(const char *name) {
  a_function_pragma_record **cell = &function_pragma_table;
  while (*cell != nullptr && std::strcmp((*cell)->function_name, name) != 0)
    cell = &(*cell)->next;
  return cell;
}

// Kinds that decide a routine's role: they combine only with the alignment and stack
// protector kinds.
bool is_main_kind(const a_function_pragma_slot &slot) {
  // An interrupt slot without the bits tested below is not a main kind, which is why
  // stack_protector may follow interrupt but not inline.
  switch (slot.pragma_kind) {
  case pk_inline:
  case pk_inline_asm:
  case pk_entry:
  case pk_rtos_interrupt:
  case pk_rtos_task:
  case pk_no_stack_protector:
  case 86: case 88: case 94: case 115: case 116: case 117: // VT kinds
    return true;
  case pk_interrupt:
    // With the VT kinds os, notable or hook.
    return slot.options != nullptr && (slot.options->flags_a & 0x700000) != 0;
  default:
    return false;
  }
}

bool is_instalign(int kind) {
  return kind >= pk_instalign_first && kind <= pk_instalign_last;
}

bool is_stack_protector_kind(int kind) {
  return kind == pk_stack_protector || kind == pk_no_stack_protector;
}

// Enters the record's single slot or combines it with the record already in the table.
// False when the two cannot combine.
bool enter_function_pragma(const a_function_pragma_record *entry) {
  // A name seen for the first time is appended at the tail; otherwise the entry's slot is merged
  // into the existing record's three slots, whose order matters to the code that applies them.
  a_function_pragma_record **cell = find_function_pragma(entry->function_name);
  if (*cell == nullptr) {
    a_function_pragma_record *record = function_pragma_free_list;
    if (record != nullptr)
      function_pragma_free_list = record->next;
    else
      record = new a_function_pragma_record;
    *record = *entry;
    // The copy above overwrote next, and the record goes in as the last one, so the link is
    // cleared before use.
    record->next = nullptr;
    *cell = record;
    return true;
  }
  a_function_pragma_record *record = *cell;
  a_function_pragma_slot *slots = record->slots;
  const a_function_pragma_slot &n = entry->slots[0];
  int P = slots[0].pragma_kind, S = slots[1].pragma_kind, T = slots[2].pragma_kind, N = n.pragma_kind;
  // All three slots are taken, so nothing can be added. The shifts further down depend on this
  // test: slot 2 is empty when they overwrite it.
  if (T != 0)
    return false;
  if (target_family == tf_zm16 && N == pk_interrupt && P == pk_interrupt && S == 0)
    return merge_zm16_interrupt_entries(&slots[0], n);
  if (target_family == tf_gkp)
    return combine_gkp_entries(slots, n);
  if (target_family == tf_j9 || target_family == tf_xq || target_family == tf_n22d) {
    if (!combine_j9_xq_n22d_entries(slots, n))
      return false;
    if (entry->keep_function)
      record->keep_function = 1;
    return true;
  }
  // Places an alignment kind behind the leading slot. [inline, no_stack_protector] plus align4
  // becomes [inline, align4, no_stack_protector], but [stack_protector] plus align4 becomes
  // [align4, stack_protector], so the protector stays behind the alignment.
  auto takes_second_slot = [&]() {
    if (S != 0) {
      slots[2] = slots[1];
      slots[1] = n;
    } else if (is_stack_protector_kind(P)) {
      slots[1] = slots[0];
      slots[0] = n;
    } else {
      slots[1] = n;
    }
  };
  bool compatible = false;
  bool general = false;
  if (is_instalign(N)) {
    // A function takes at most one instruction alignment kind, even if the two are identical.
    if (is_instalign(P) || is_instalign(S))
      return false;
    takes_second_slot();
    compatible = true;
  } else if (N == pk_align4) {
    if (P == pk_align4 || S == pk_align4)
      return false;
    takes_second_slot();
    compatible = true;
  } else if (N == pk_stack_protector || N == pk_no_stack_protector) {
    // stack_protector cannot join a main kind such as inline, whereas no_stack_protector can. A
    // second protector kind is refused in either of the first two slots.
    if (N == pk_stack_protector && is_main_kind(slots[0]))
      return false;
    if (is_stack_protector_kind(P))
      return false;
    if (S == 0)
      slots[1] = n;
    else if (is_stack_protector_kind(S))
      return false;
    else
      slots[2] = n;
    compatible = true;
  } else if (N == pk_callt) {
    // callt, near and far do not accumulate in the first slot: callt outranks near, and near
    // outranks far. far followed by near leaves near, and near followed by far also leaves near.
    // No extra slot is used and no error is given.
    if (P == pk_callt)
      return true;
    if (P == pk_near || P == pk_far) {
      slots[0] = n;
      return true;
    }
    general = true;
  } else if (N == pk_near) {
    if (P == pk_callt || P == pk_near)
      return true;
    if (P == pk_far) {
      slots[0] = n;
      return true;
    }
    general = true;
  } else if (N == pk_far) {
    if (P == pk_callt || P == pk_near || P == pk_far)
      return true;
    general = true;
  } else {
    general = true;
  }
  if (general) {
    // Other kinds can join just when slot 0 holds an alignment or protector kind, and a main kind
    // is refused beside stack_protector. So [align4, stack_protector] accepts interrupt but not
    // inline, and a second inline after inline is refused.
    bool main_n = is_main_kind(n);
    if (is_instalign(P) || P == pk_align4 || P == pk_no_stack_protector)
      compatible = !((S == pk_stack_protector || P == pk_stack_protector) && main_n);
    else if (P == pk_stack_protector)
      compatible = !main_n;
    else
      compatible = false;
    if (!compatible)
      return false;
    // The new kind moves to the front and the others shift back: [align4, stack_protector] plus
    // interrupt becomes [interrupt, align4, stack_protector].
    slots[2] = slots[1];
    slots[1] = slots[0];
    slots[0] = n;
  }
  if (compatible && entry->keep_function)
    record->keep_function = 1;
  return compatible;
}

} // namespace

void handle_function_list_pragma(a_pending_pragma *pragma, a_symbol_ptr, a_statement_ptr) {
  if (template_decl_scope_index >= 0 || instantiation_scope_index >= 0) {
    warning_at_pos(609, &pragma->name_position);
    return;
  }
  begin_pragma_token_scan(&pragma->tokens, 0);
  bool parenthesised = curr_token == tok_lparen;
  if (parenthesised)
    get_token();
  bool ok = true;
  for (;;) {
    a_function_pragma_record entry;
    // A syntax error stops the list, but names parsed before it remain in the table: in "f, g(" f
    // is entered and g is not.
    if (!parse_function_pragma_entry(&entry, pragma)) {
      ok = false;
      break;
    }
    // A failed combination is reported for this name alone and the loop goes on. ok stays true, so
    // no syntax error is added.
    if (!enter_function_pragma(&entry)) {
      if (target_family == tf_vt)
        error_at_pos(3049, &pragma->directive_position);
      else
        error_at_pos_with_str(3006, &pragma->directive_position, entry.function_name);
    }
    if (curr_token != tok_comma)
      break;
    get_token();
  }
  // An opening parenthesis around the list must be closed. After a failed entry this is skipped,
  // as the position within the tokens is then arbitrary.
  if (ok && parenthesised) {
    if (curr_token == tok_rparen)
      get_token();
    else
      ok = false;
  }
  if (!ok)
    error_at_pos(target_family == tf_vt && pragma->description->kind == pk_interrupt ? 3047 : 3005,
                 &pragma->directive_position);
  end_pragma_token_scan(!ok);
}

// Gives code outside this unnamed namespace access to the same merging rules; reporting a false
// result is left to the caller.
bool enter_function_pragma_entry(const a_function_pragma_record *entry) {
  return enter_function_pragma(entry);
}

namespace {

// ---------------------------------------------------------------------------------------
// Applying a record to the declared function.

bool same_options(const a_pragma_options *a, const a_pragma_options *b) {
  if (a == nullptr || b == nullptr)
    return a == b;
  return a->flags_a == b->flags_a && a->flags_b == b->flags_b && a->flags_c == b->flags_c &&
         a->sp_variable == b->sp_variable && a->sp_value == b->sp_value &&
         a->tn_value == b->tn_value && a->inline_asm_size == b->inline_asm_size &&
         a->priority_code == b->priority_code && a->channel == b->channel &&
         a->param_count == b->param_count &&
         std::memcmp(a->param_registers, b->param_registers, sizeof a->param_registers) == 0 &&
         a->guard_value == b->guard_value && a->register_count == b->register_count &&
         std::memcmp(a->register_widths, b->register_widths, sizeof a->register_widths) == 0;
}

bool same_function_pragma(const a_function_pragma_slot &a, const a_function_pragma_slot &b) {
  return a.pragma_kind == b.pragma_kind && same_options(a.options, b.options);
}

bool is_unsigned_long(a_type_ptr type) {
  // Typedefs are seen through, but the type must be unsigned long itself: unsigned int fails even
  // where it has the same size, and so does an enumeration.
  type = skip_typedefs(type);
  return type->kind == tk_integer && !type->variant.integer.is_enum &&
         type->variant.integer.int_kind == ik_unsigned_long;
}

// The QK500 checks of one slot against the routine.
bool check_qk500_function_pragma(const a_function_pragma_slot &slot, a_routine_ptr routine,
                                 a_symbol *symbol) {
  if (slot.pragma_kind == 0)
    return true;
  if (target_family != tf_qk500)
    return check_family_function_pragma(slot, routine);
  // Functions the compiler generates accept just these two kinds, which change neither their
  // interface nor their role.
  if (routine->compiler_generated)
    return slot.pragma_kind == pk_align4 || slot.pragma_kind == pk_no_stack_protector;
  if (slot.pragma_kind != pk_interrupt)
    return true;
  a_type_ptr type = f_skip_typerefs(routine->type);
  if (type->kind != tk_routine)
    return false;
  a_routine_type_supplement_ptr extra = type->variant.routine.extra_info;
  // An interrupt handler must return void, and a function type tied to a class is refused.
  if (!is_void_type(type->variant.routine.return_type) ||
      (extra != nullptr && extra->class_type != nullptr))
    return false;
  bool param_given = slot.options != nullptr && (slot.options->flags_b & pofb_param);
  a_param_type_ptr params = extra != nullptr ? extra->param_type_list : nullptr;
  // Without parameters the type must be a real prototype, so void f(void) passes while an
  // unprototyped void f() does not. If param= was given, parameters are required.
  if (params == nullptr) {
    bool prototyped = extra != nullptr && extra->prototyped;
    (void)symbol;
    return prototyped && !param_given;
  }
  if (extra->has_ellipsis)
    return false;
  int count = 0;
  for (a_param_type_ptr p = params; p != nullptr; p = p->next) {
    if (!is_unsigned_long(p->type))
      return false;
    ++count;
  }
  // The parameter count must match exactly: param=(eiic, fpsr) needs two unsigned long parameters,
  // and without param= a handler that has parameters may have just one.
  return count == (param_given ? slot.options->param_count : 1);
}

void apply_function_pragma_to_routine(a_function_pragma_record *record, a_routine_ptr routine,
                                      a_symbol *symbol) {
  const char *name = record->function_name;
  bool member = routine->source_corresp.is_class_member;
  if (record->applies_to_variables ||
      (member && (record->slots[0].pragma_kind == pk_inline_asm || record->slots[1].pragma_kind == pk_inline_asm))) {
    error_at_curr_pos(3008);
    return;
  }
  if (!check_qk500_function_pragma(record->slots[0], routine, symbol) ||
      !check_qk500_function_pragma(record->slots[1], routine, symbol)) {
    error_at_curr_pos(3008);
    return;
  }
  if (routine->pragma_slots[0].pragma_kind != 0) {
    const a_function_pragma_slot *kept = routine->pragma_slots, *given = record->slots;
    bool same = true;
    for (int i = 0; i < 3; ++i)
      same = same && same_function_pragma(kept[i], given[i]);
    // J9, XQ and N22D take the two kinds of a pair in either order.
    if (!same && (target_family == tf_j9 || target_family == tf_xq || target_family == tf_n22d))
      same = same_function_pragma(kept[0], given[1]) && same_function_pragma(kept[1], given[0]) &&
             same_function_pragma(kept[2], given[2]);
    if (!same) {
      if (target_family == tf_vt)
        error_at_curr_pos(3049);
      else
        error_at_curr_pos_with_str(3006, name);
    }
    return;
  }
  if (routine->has_definition) {
    if (target_family == tf_vt && (record->slots[0].pragma_kind == pk_interrupt))
      error_at_curr_pos_with_str(3046, name);
    else
      error_at_curr_pos(3007);
    return;
  }
  for (int i = 0; i < 3; ++i)
    routine->pragma_slots[i] = record->slots[i];
  if (record->keep_function) {
    // These three marks together keep a function that nothing calls, such as an interrupt handler,
    // from being dropped as unused.
    mark_symbol_referenced(symbol);
    routine->definition_needed = 1;
    routine->keep_definition_in_il = 1;
  }
  if (target_family != tf_qk500)
    apply_family_function_pragma(record, routine, symbol);
  // align4: slot 1, else slot 2.
  for (int i = 0; i < 2; ++i) {
    const a_function_pragma_slot &slot = routine->pragma_slots[i];
    if (slot.pragma_kind != pk_align4)
      continue;
    // Reading option_words avoids touching the options pointer, which is null for plain align4.
    // The word is then 0 and the mode falls through to 1, whole function; 2, 3 and 4 are loop,
    // innermostloop and all.
    unsigned long b = slot.option_words[1];
    routine->align_mode = (b & pofb_align4_loop)            ? 2
                          : (b & pofb_align4_innermostloop) ? 3
                          : (b & pofb_align4_all)           ? 4
                                                            : 1;
    break;
  }
  // Stack protector: the first slot that decides.
  for (int i = 0; i < 3; ++i) {
    const a_function_pragma_slot &slot = routine->pragma_slots[i];
    // If no slot decides, the routine keeps the protector settings it had before. The guard falls
    // back to the default when the slot carries no options.
    if (slot.pragma_kind == pk_stack_protector) {
      routine->stack_protector_enabled = 1;
      routine->stack_protector_guard =
          static_cast<long>(slot.options != nullptr ? slot.options->guard_value
                                                    : default_stack_protector_guard);
      routine->stack_protector_selective = 0;
      break;
    }
    // inline and inline_asm switch the protector off just as no_stack_protector does, so [inline,
    // align4] leaves the function unprotected.
    if (slot.pragma_kind == pk_no_stack_protector || slot.pragma_kind == pk_inline ||
        slot.pragma_kind == pk_inline_asm) {
      routine->stack_protector_enabled = 0;
      routine->stack_protector_guard = 0;
      routine->stack_protector_selective = 0;
      break;
    }
  }
}

// Unlinks the record the cell refers to, after which the cell holds its successor; loops that pass
// the table head repeatedly rely on this. Name and options are not freed, since a routine's copied
// slots may still point at the options.
void release_record(a_function_pragma_record **cell) {
  a_function_pragma_record *record = *cell;
  *cell = record->next;
  record->next = function_pragma_free_list;
  function_pragma_free_list = record;
}

// ---------------------------------------------------------------------------------------
// bit_order, register_group and the xqc compatibility kinds.

} // namespace

void handle_bit_order_pragma(a_pending_pragma *pragma, a_symbol_ptr, a_statement_ptr) {
  if (template_decl_scope_index >= 0 || instantiation_scope_index >= 0) {
    warning_at_pos(609, &pragma->name_position);
    return;
  }
  begin_pragma_token_scan(&pragma->tokens, 0);
  bool ok = true;
  if (curr_token == tok_end_of_source) {
    current_bit_order = bit_order_is_right ? 1 : 0;
    record_bit_order_pragma_use(0);
  } else if (pragma_token_is("left")) {
    current_bit_order = 0;
    record_bit_order_pragma_use(1);
    get_token();
  } else if (pragma_token_is("right")) {
    current_bit_order = 1;
    record_bit_order_pragma_use(2);
    get_token();
  } else {
    error_at_pos(3005, &pragma->directive_position);
    ok = false;
  }
  end_pragma_token_scan(!ok);
}

namespace {

bool valid_identifier_text(const std::string &text) {
  if (text.empty())
    return false;
  // Letters, digits and underscores are accepted in any position, so an id may also begin with a
  // digit, such as "1a".
  for (char c : text)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  return true;
}

void handle_register_group_pragma(a_pending_pragma *pragma, a_symbol_ptr, a_statement_ptr) {
  if (store_reg == 4) // ignore
    return;
  begin_pragma_token_scan(&pragma->tokens, 0);
  unsigned long first = 0, last = 0;
  // Expected form: first, last and optionally id="name". Each step runs just while ok holds, so
  // the first mismatch stops the reading and leads to the single error at the end.
  bool ok = read_pragma_integer(&first) && curr_token == tok_comma;
  if (ok) {
    get_token();
    // The range is inclusive in form: 4,4 names a single number and is accepted, while 5,4 is an
    // error.
    ok = read_pragma_integer(&last) && last >= first;
  }
  const char *id = nullptr;
  if (ok && curr_token == tok_comma) {
    get_token();
    ok = pragma_token_is("id");
    if (ok) {
      get_token();
      ok = expect_equals() && curr_token == tok_string_literal;
    }
    if (ok) {
      std::string text(curr_token_constant.variant.string.value != nullptr
                           ? curr_token_constant.variant.string.value
                           : "");
      ok = valid_identifier_text(text);
      if (ok) {
        a_region_number saved = 0;
        // The id is copied because the token's string is replaced by the next get_token, while the
        // id is handed on to the range and usage records.
        switch_to_file_scope_region(&saved);
        char *copy = static_cast<char *>(alloc_in_current_region(text.size() + 1));
        restore_region(saved);
        std::memcpy(copy, text.c_str(), text.size() + 1);
        id = copy;
        get_token();
      }
    }
  }
  if (ok && curr_token != tok_end_of_source)
    ok = false;
  // With store_reg 0 the text is still checked and its use recorded, but no range is added. A
  // range that is refused gives the same error as bad syntax.
  if (ok && store_reg != 0 && !add_register_group_range(first, last, id))
    ok = false;
  if (ok)
    record_register_group_pragma_use(id);
  else
    error_at_pos(3005, &pragma->directive_position);
  end_pragma_token_scan(!ok);
}

void handle_xqc_compat_pragma(a_pending_pragma *pragma, a_symbol_ptr, a_statement_ptr) {
  int kind = pragma->description->kind;
  const char *text = kind == 31   ? "#pragma global_register"
                     : kind == 38 ? "#pragma entry"
                     : kind == 39 ? "#pragma stacksize"
                     : kind == 45 ? "#pragma address"
                                  : nullptr;
  if (text != nullptr)
    warning_at_pos_with_str(3042, &pragma->directive_position, text);
}

void handle_section_pragma_entry(a_pending_pragma *pragma, a_symbol_ptr symbol,
                                 a_statement_ptr statement);
void handle_pmodule_pragma_entry(a_pending_pragma *pragma, a_symbol_ptr symbol,
                                 a_statement_ptr statement);

} // namespace

void handle_qk500_section_pragma(a_pending_pragma *pragma);
void handle_pmodule_pragma(a_pending_pragma *pragma);

namespace {
// Adapts the one-argument section handler to the three-argument signature that
// add_pragma_kind_description expects.
void handle_section_pragma_entry(a_pending_pragma *pragma, a_symbol_ptr, a_statement_ptr) {
  handle_qk500_section_pragma(pragma);
}
void handle_pmodule_pragma_entry(a_pending_pragma *pragma, a_symbol_ptr, a_statement_ptr) {
  handle_pmodule_pragma(pragma);
}
} // namespace

void register_qk500_pragma_kinds() {
  const int standard_flags = pkf_il_entry_at_file_scope | pkf_expand_macros;
  // The compatibility kinds are known just under this check setting.
  if (check == 3) {
    for (int kind : {30, 50, 51, 52, 36, 37, 47, 49, 58, 53, 54, 45, 39, 38, 31})
      add_pragma_kind_description(kind, pbk_immediate, handle_xqc_compat_pragma, standard_flags,
                                  pkf2_omit_from_c_output, es_warning);
  }
  add_pragma_kind_description(pk_section, pbk_immediate, handle_section_pragma_entry,
                              pkf_il_entry_at_file_scope | pkf_make_argument_text, 0, es_warning);
  for (int kind : {int(pk_interrupt), int(pk_inline), int(pk_noinline), int(pk_inline_asm)})
    add_pragma_kind_description(kind, pbk_immediate, handle_function_list_pragma, standard_flags,
                                pkf2_omit_from_c_output, es_warning);
  add_pragma_kind_description(pk_bit_order, pbk_immediate, handle_bit_order_pragma,
                              standard_flags, 0, es_warning);
  add_pragma_kind_description(pk_block_interrupt, pbk_immediate, handle_function_list_pragma,
                              standard_flags, pkf2_omit_from_c_output, es_warning);
  // pmodule is registered just when a multi-level setting is active; otherwise its kind gets no
  // handler here.
  if (multi_level > 0)
    add_pragma_kind_description(pk_pmodule, pbk_immediate, handle_pmodule_pragma_entry,
                                pkf_il_entry_at_file_scope, pkf2_omit_from_c_output, es_warning);
  for (int kind : {int(pk_align4), int(pk_stack_protector), int(pk_no_stack_protector)})
    add_pragma_kind_description(kind, pbk_immediate, handle_function_list_pragma, standard_flags,
                                pkf2_omit_from_c_output, es_warning);
  add_pragma_kind_description(pk_register_group, pbk_immediate, handle_register_group_pragma,
                              standard_flags, pkf2_omit_from_c_output, es_warning);
  add_pragma_kind_description(pk_unpack, pbk_immediate, pragma_pack_handler, 0, 0, es_error);
  reset_qk500_section_state();
  current_bit_order = bit_order_is_right ? 1 : 0;
}

void apply_function_pragmas_to_symbol(a_symbol *symbol) {
  if (function_pragma_table == nullptr || symbol == nullptr || symbol->header == nullptr)
    return;
  std::string name(symbol->header->name, symbol->header->length);
  if (name.size() > 8192)
    name.resize(8192);
  a_function_pragma_record **cell = find_function_pragma(name.c_str());
  if (*cell == nullptr)
    return;
  a_function_pragma_record *record = *cell;
  switch (symbol->kind) {
  case sk_routine:
  case sk_member_function:
    if (symbol->kind_data.routine != nullptr)
      apply_function_pragma_to_routine(record, symbol->kind_data.routine, symbol);
    release_record(cell);
    return;
  case sk_variable:
    // No QK500 kind places variables: the function kinds do not apply to them.
    if (record->applies_to_variables && symbol->kind_data.variable != nullptr)
      apply_family_pragma_to_variable(record, symbol->kind_data.variable);
    else
      error_at_curr_pos(3008);
    release_record(cell);
    return;
  case sk_type:
    error_at_curr_pos(3008);
    release_record(cell);
    return;
  // A struct member does not occupy the function's name, so the record stays in the table for a
  // later declaration of the function.
  case sk_field:
    return; // kept in C
  default:
    error_at_curr_pos(3008);
    release_record(cell);
    return;
  }
}

namespace {

// The routine of the name when it has been defined: a pragma for it that no later
// declaration took came after the definition.
a_routine_ptr defined_routine_named(const char *name) {
  a_locator locator = empty_locator;
  // Symbols sharing the name are chained through next, so the walk continues past variables, types
  // and undefined functions until it finds a routine with a definition.
  for (a_symbol *symbol = lookup_symbol_header(name, std::strlen(name), &locator);
       symbol != nullptr; symbol = symbol->next)
    if ((symbol->kind == sk_routine || symbol->kind == sk_member_function) &&
        symbol->kind_data.routine != nullptr && symbol->kind_data.routine->has_definition)
      return symbol->kind_data.routine;
  return nullptr;
}

} // namespace

void wrapup_function_pragma_table() {
  while (function_pragma_table != nullptr) {
    a_function_pragma_record *record = function_pragma_table;
    // A leftover for a defined routine came too late and is an error. Any other leftover that was
    // not applied gets a remark for each filled slot, since its function was not declared.
    if (!record->applied && !record->applies_to_variables &&
        defined_routine_named(record->function_name) != nullptr) {
      const a_function_pragma_slot &slot = record->slots[0];
      if (target_family == tf_vt && slot.pragma_kind == pk_interrupt)
        error_at_pos_with_str(3046, &slot.position, record->function_name);
      else
        error_at_pos(3007, &slot.position);
    } else if (!record->applied)
      for (const a_function_pragma_slot &slot : record->slots)
        if (slot.pragma_kind != 0)
          remark_at_pos(3009, &slot.position);
    // Releasing the head advances the table to the next record, which is what ends the loop.
    release_record(&function_pragma_table);
  }
}

void release_function_pragma_table() {
  // Empties the table without any messages, unlike wrapup_function_pragma_table, and keeps the
  // nodes on the free list for reuse.
  while (function_pragma_table != nullptr)
    release_record(&function_pragma_table);
}

void set_class_bit_order(a_type_ptr type) {
  bool pragma_registered = pragma_kind_table[pk_bit_order] != nullptr;
  type->variant.class_struct_union.bit_order =
      static_cast<a_byte>(pragma_registered ? current_bit_order : bit_order_is_right ? 1 : 0);
}
