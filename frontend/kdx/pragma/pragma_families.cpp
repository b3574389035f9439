// Target pragmas of the VT, ZM16, GKP, J9, XQ and N22D families: their registration, the
// four-kind section state that VT, ZM16, GKP and N22D share, the stack-size, endian, unroll
// and option pragmas, the entry options of their function pragmas, and what declarations
// take from them.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <utility>

#include "asm_capture.h"
#include "error.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "lexical.h"
#include "macro.h"
#include "pack_pragma.h"
#include "pragma.h"
#include "pragma_target.h"
#include "scope_stk.h"
#include "section_table.h"
#include "symbol_tbl.h"
#include "target.h"
#include "token_cache.h"
#include "types.h"
#include "uploaddata/usage_record.h"

namespace {

// Kinds this code refers to by name; the registration lists further down also use bare numbers for
// the rest. A record slot stores its kind in an a_byte, so a value added here must stay below 256.
enum {
  pk_abs8 = 29, pk_abs16 = 30, pk_global_register = 31, pk_indirect = 35, pk_regsave = 36,
  pk_noregsave = 37, pk_stacksize = 39, pk_option = 42, pk_secret_func = 46,
  pk_almhandler = 86, pk_cychandler = 88, pk_task = 94, pk_oscall = 115, pk_osparameter = 116,
  pk_taskexception = 117, pk_endian = 118, pk_special = 74, pk_unroll = 177, pk_sfr = 180,
  pk_gwm_write_only = 193, pk_num_uniform = 194
};

// VT interrupt option bits (flags A) and the instalign options.
enum : unsigned long {
  // These bits go into flags_a, from where store_options copies them into option word 0 of the
  // slot. vt_vect and vt_bank are reused by the ZM16 and J9 readers. The gap 0x800000 to 0x4000000
  // is not free: handle_oscall_pragma sets those four bits, and the "os" option merges them into
  // an interrupt's flags.
  vt_vect = 0x40, vt_bank = 0x800, vt_fint = 0x20000, vt_save = 0x40000, vt_enable = 0x80000,
  vt_os = 0x100000, vt_notable = 0x200000, vt_hook = 0x400000, vt_acc = 0x8000000,
  vt_no_acc = 0x10000000, vt_instalign_loop = 0x20000000, vt_instalign_inmostloop = 0x40000000
};
// GKP entry and inline_asm option bits.
enum : unsigned long {
  // gkp_clobbers is set in flags_a, the other three in flags_b, so a test has to look at the right
  // word.
  gkp_master = 0x1000000, gkp_slave = 0x2000000, gkp_uniform_num = 0x10000,
  gkp_clobbers = 0x80000000
};
// J9 and XQ interrupt option bits (flags A).
enum : unsigned long {
  // xq_bank has the same value as vt_bank. That causes no clash because the XQ reader does not
  // accept the options that set the VT bits, and a unit has one target family.
  j9_sy_routine = 0x8, j9_sy_value = 0x10, xq_resbank = 0x400, xq_bank = 0x800,
  xq_sr_rts = 0x1000, xq_rts = 0x2000
};

const int standard_flags = pkf_il_entry_at_file_scope | pkf_expand_macros;

void add_standard(int kind, a_pragma_handler handler, bool omitted = true) {
  add_pragma_kind_description(kind, pbk_immediate, handler, standard_flags,
                              omitted ? pkf2_omit_from_c_output : 0, es_warning);
}

bool in_template() {
  return template_decl_scope_index >= 0 || instantiation_scope_index >= 0;
}

// Copies a name into the file-scope region, because the records and IL entries that point to it
// outlive the token scan and the caller's local buffers. The previous region is put back before
// the copy is filled, which is harmless as the memory is already allocated.
const char *copy_name(const std::string &text) {
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  char *copy = static_cast<char *>(alloc_in_current_region(text.size() + 1));
  restore_region(saved);
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// Takes the token when it is of the given kind. On a mismatch the token stays current, so the
// caller can still try another form or report the error there.
bool expect_token_kind(a_token_kind kind) {
  if (curr_token != kind)
    return false;
  get_token();
  return true;
}

// ---------------------------------------------------------------------------------------
// The four-kind section state.

struct a_section_kind_entry {
  // The id is what routines and variables copy; the name is kept beside it so that
  // handle_endian_pragma can enter the same name again under another byte order. Code that changes
  // one has to keep the other in step.
  int id;
  const char *name;
};
a_section_kind_entry section_kind_table[4];
// The byte order section names are entered with (0 big, 1 little).
int section_byte_order;

// The J9 and XQ section names: plain (variant 0) and the abs8, abs16 and indirect variants.
std::deque<std::string> j9_section_names;
const char *j9_section_name[4];

int default_byte_order() {
  return targ_little_endian ? 1 : 0;
}

void reset_section_kind_table() {
  for (int k = 0; k < 4; ++k) {
    int id = current_section_for_kind(k);
    section_kind_table[k].id = id;
    const char *name = section_name_for_id(id, nullptr);
    section_kind_table[k].name = name != nullptr ? name : "";
  }
}

// The words come from the target's section_names and are not fixed here. A kind without a word
// yields "", which no identifier equals, so that kind cannot be picked by name.
const char *kind_word(int kind) {
  const char *words[4] = {section_names.program, section_names.constant, section_names.data,
                          section_names.bss};
  return words[kind] != nullptr ? words[kind] : "";
}

// Enters one name four times, once per kind, since an id belongs to a kind and a byte order as
// well as to a name. The conflict result is not asked for, unlike in the form that names a single
// kind.
void enter_for_all_kinds(const std::string &name) {
  for (int k = 0; k < 4; ++k) {
    section_kind_table[k].id = enter_section_name(k, "", name.c_str(), section_byte_order, nullptr);
    section_kind_table[k].name = section_name_for_id(section_kind_table[k].id, nullptr);
  }
}

bool is_gkp_bss_name(const std::string &name) {
  for (const char *n : {"lwm", "lwm_comm", "gwm", "gwm_comm", "impc", "impc_comm"})
    if (name == n)
      return true;
  return false;
}

// Reads the argument in one pass and decides between four outcomes: reset to the defaults, a name
// for one kind, one name for all kinds, or a message. `error` collects the message number so that
// the report, the use record and the end of the scan are handled once at the bottom.
void handle_generic_section_pragma(a_pending_pragma *pragma, a_symbol_ptr, a_statement_ptr) {
  bool gkp = target_family == tf_gkp, n22d = target_family == tf_n22d;
  bool zm16 = target_family == tf_zm16;
  if ((gkp || n22d) && routine_scope_index >= 0) {
    warning_at_pos(609, &pragma->name_position);
    return;
  }
  const a_source_position *at = &pragma->directive_position;
  begin_pragma_token_scan(&pragma->tokens, 0);
  int error = 0;
  int counted_kind = -1; // 0-3 a kind named, 4 a name for all kinds, 8 no argument
  if (curr_token == tok_end_of_source) {
    if (n22d) {
      error = 3004;
    } else {
      // Without an argument the table returns to the target's own sections. N22D does not have
      // this form and reports 3004 instead.
      reset_section_kind_table();
      counted_kind = 8;
    }
  } else if (curr_token != tok_identifier) {
    error = 3004;
  } else {
    // The first word is read before it is known whether it is a kind or a section name; the token
    // after it settles that.
    std::string word = pragma_token_text();
    get_token();
    int kind = -1;
    if (gkp) {
      // GKP knows one kind word, "bss", and demands a name after it. A lone name is therefore an
      // error for this family, and the branch for all kinds further down is out of its reach.
      kind = word == "bss" ? 3 : -1;
      if (kind < 0 || curr_token != tok_identifier)
        error = 3058;
    } else {
      for (int k = 0; k < 4 && kind < 0; ++k)
        if (word == kind_word(k))
          kind = k;
    }
    // An error found so far skips the forms below and goes straight to the common report.
    if (error != 0) {
    } else if (kind >= 0 && curr_token == tok_identifier) {
      std::string name = pragma_token_text();
      get_token();
      bool valid = !(name[0] >= '0' && name[0] <= '9');
      // The search starts at index 1, so a leading dot is accepted for ZM16 while an inner one is
      // not: ".abc" passes and "a.b" gives 3004.
      if (zm16 && name.find('.', 1) != std::string::npos)
        valid = false;
      if (gkp && !is_gkp_bss_name(name))
        error = 3058;
      else if (!valid || curr_token != tok_end_of_source)
        error = 3004;
      if (error == 0) {
        int conflict = 0;
        // enter_section_name reports through `conflict` that the name cannot be used for this
        // kind. The table is changed in the other branch, so after 3044 the previous section stays
        // in force.
        int id = enter_section_name(kind, "", name.c_str(), section_byte_order, &conflict);
        if (conflict) {
          error = 3044;
        } else {
          section_kind_table[kind].id = id;
          section_kind_table[kind].name = section_name_for_id(id, nullptr);
          counted_kind = kind;
        }
      }
    } else if (curr_token == tok_end_of_source) {
      // One word alone is taken as a section name for all four kinds, even if it spells a kind
      // word. N22D needs a kind word here, and ZM16 refuses a dot at any position, the first
      // included.
      if ((kind < 0 && n22d) || (zm16 && word.find('.') != std::string::npos)) {
        error = 3004;
      } else {
        enter_for_all_kinds(word);
        counted_kind = 4;
      }
    } else if (kind < 0 && curr_token == tok_identifier) {
      // Two words of which the first is no known kind draw a warning and not an error. The section
      // state and the use record are left as they were.
      warning_at_pos(3037, at);
      end_pragma_token_scan(1);
      return;
    } else {
      error = 3004;
    }
  }
  if (error != 0)
    error_at_pos(error, at);
  else if (counted_kind >= 0)
    record_section_pragma_use(counted_kind);
  end_pragma_token_scan(error != 0);
}

// "#pragma section" [ name ] of J9 and XQ: the name of the pragma's variant.
void handle_j9_xq_section_pragma(a_pending_pragma *pragma, a_symbol_ptr, a_statement_ptr) {
  if (routine_scope_index >= 0) {
    warning_at_pos(609, &pragma->name_position);
    return;
  }
  std::string text = pragma->argument_text != nullptr ? pragma->argument_text : "";
  // Trims blanks and tabs at both ends. For " \tabc " first is 2 and last is 4, giving "abc"; for
  // text made of blanks alone, find_first_not_of returns npos and the name becomes empty.
  size_t first = text.find_first_not_of(" \t");
  size_t last = text.find_last_not_of(" \t");
  std::string name = first == std::string::npos ? "" : text.substr(first, last - first + 1);
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
          c == '$' || c == '_')) {
      error_at_pos(3004, &pragma->name_position);
      return;
    }
  // Declarations keep plain pointers to these strings, so a new name must not move the old ones.
  // Appending to a deque leaves existing elements in place; with a vector, growth could leave
  // dangling pointers.
  j9_section_names.push_back(name);
  // An empty name turns the section off again, shown by null and not by "":
  // assign_family_section_to_variable tests for null to decide whether to touch the variable.
  j9_section_name[0] = name.empty() ? nullptr : j9_section_names.back().c_str();
}

// ---------------------------------------------------------------------------------------
// Stack sizes, endian, option, unroll and the pragmas kept for compatibility.

void make_file_scope_entry(a_pending_pragma *pragma, const std::string &text) {
  pragma->argument_text = copy_name(text);
  add_pragma_to_il(pragma, iek_none, nullptr, true);
}

// VT: "si=N" or "su=N", N a nonzero multiple of 4, each once per unit.
void handle_stacksize_si_su_pragma(a_pending_pragma *pragma, a_symbol_ptr, a_statement_ptr) {
  begin_pragma_token_scan(&pragma->tokens, 0);
  std::string word = curr_token == tok_identifier ? pragma_token_text() : "";
  bool ok = word == "si" || word == "su";
  unsigned long n = 0;
  if (ok) {
    get_token();
    // Zero is refused because the variables use 0 for "not given yet". The chain stops at the
    // first failure, so `n` is tested only after it has been read: "si=6" fails on the multiple of
    // 4, "si=8" passes.
    ok = expect_token_kind(tok_assign) && read_pragma_integer(&n) && n != 0 && n % 4 == 0 &&
         curr_token == tok_end_of_source;
  }
  if (!ok) {
    error_at_pos(3005, &pragma->directive_position);
    end_pragma_token_scan(1);
    return;
  }
  // A reference, so that the test for a repeat and the assignment below reach the same variable,
  // whichever word was given.
  unsigned long &value = word == "si" ? stacksize_si : stacksize_su;
  if (value != 0) {
    error_at_pos(3051, &pragma->directive_position);
  } else {
    value = n;
    record_stacksize_pragma_use(word == "si" ? 1 : 0, n);
    char text[64];
    // word[1] is 'i' or 'u', so one format serves both words: "si=256" becomes "stacksize
    // si=0x100" whatever base the source used.
    std::snprintf(text, sizeof text, "stacksize s%c=0x%lx", word[1], n);
    make_file_scope_entry(pragma, text);
  }
  end_pragma_token_scan(0);
}

// GKP: N (at most 0x80000, a multiple of 8) or "undetermined", once per unit.
void handle_gkp_stacksize_pragma(a_pending_pragma *pragma, a_symbol_ptr, a_statement_ptr) {
  begin_pragma_token_scan(&pragma->tokens, 0);
  int kind = 0;
  unsigned long n = 0;
  if (pragma_token_is("undetermined")) {
    get_token();
    // `n` stays 0 for this word; gkp_stacksize_kind is what tells it apart from an explicit size
    // of 0.
    kind = 2;
  } else if (read_pragma_integer(&n) && n <= 0x80000 && n % 8 == 0) {
    kind = 1;
  }
  if (kind == 0 || curr_token != tok_end_of_source) {
    error_at_pos(3005, &pragma->directive_position);
    end_pragma_token_scan(1);
    return;
  }
  // A repeat is reported even when it gives the same value, and the first value remains.
  if (gkp_stacksize_kind != 0) {
    error_at_pos(3109, &pragma->directive_position);
  } else {
    gkp_stacksize_kind = kind;
    gkp_stacksize = n;
    char text[48];
    std::snprintf(text, sizeof text, "stacksize 0x%lx", n);
    make_file_scope_entry(pragma, text);
  }
  end_pragma_token_scan(0);
}

// J9 and XQ: an integer constant.
void handle_j9_xq_stacksize_pragma(a_pending_pragma *pragma, a_symbol_ptr, a_statement_ptr) {
  begin_pragma_token_scan(&pragma->tokens, 0);
  unsigned long n = 0;
  if (!read_pragma_integer(&n)) {
    error_at_curr_pos(661);
    end_pragma_token_scan(1);
    return;
  }
  char text[48];
  std::snprintf(text, sizeof text, "stacksize 0x%lx", n);
  make_file_scope_entry(pragma, text);
  end_pragma_token_scan(0);
}

// VT: "#pragma endian" [ "big" | "little" ]; the section names are entered again.
void handle_endian_pragma(a_pending_pragma *pragma, a_symbol_ptr, a_statement_ptr) {
  begin_pragma_token_scan(&pragma->tokens, 0);
  // -1 marks an argument that is neither word; it and trailing tokens share one error exit, taken
  // before any state changes.
  int order = -1;
  int counted = 0; // 0 no argument, 1 big, 2 little
  if (curr_token == tok_end_of_source) {
    order = default_byte_order();
  } else if (pragma_token_is("big") || pragma_token_is("little")) {
    order = pragma_token_is("big") ? 0 : 1;
    counted = order + 1;
    get_token();
  }
  if (order < 0 || curr_token != tok_end_of_source) {
    error_at_pos(3005, &pragma->directive_position);
    end_pragma_token_scan(1);
    return;
  }
  record_endian_pragma_use(counted);
  section_byte_order = order;
  for (int k = 0; k < 4; ++k) {
    const char *name = section_kind_table[k].name != nullptr ? section_kind_table[k].name : "";
    // The names stay and the ids change, since the same name in another byte order is a separate
    // entry. A null name is replaced by "" before it is passed on.
    section_kind_table[k].id = enter_section_name(k, "", name, order, nullptr);
  }
  end_pragma_token_scan(0);
}

void handle_option_pragma_without_effect(a_pending_pragma *pragma, a_symbol_ptr,
                                         a_statement_ptr) {
  warning_at_pos_with_str(3063, &pragma->name_position, "#pragma option");
}

// VT: with the nz compatibility check the pragmas that influence that compiler's code
// generation are named; all are otherwise accepted and ignored.
void handle_nz_compat_pragma(a_pending_pragma *pragma, a_symbol_ptr, a_statement_ptr) {
  if (check != 1)
    return;
  int kind = pragma->description->kind;
  const char *text = (kind == 121 || kind == 122) ? "#pragma ROM"
                     : (kind == 67 || kind == 68) ? "#pragma BITADDRESS"
                     : (kind == 72 || kind == 73) ? "#pragma PARAMETER"
                                                  : nullptr;
  if (text != nullptr)
    warning_at_pos_with_str(3039, &pragma->directive_position, text);
}

// ZM16 legacy syntaxes: accepted only to be ignored.
void handle_ignored_legacy_pragma(a_pending_pragma *pragma, a_symbol_ptr, a_statement_ptr) {
  warning_at_pos(3079, &pragma->directive_position);
}

void handle_sfr_pragma(a_pending_pragma *pragma, a_symbol_ptr, a_statement_ptr) {
  warning_at_pos(3084, &pragma->directive_position);
}


// GKP: "[(] N [)]" before a while, do or for statement.
void handle_unroll_pragma(a_pending_pragma *pragma, a_symbol_ptr, a_statement_ptr statement) {
  if (statement == nullptr)
    return;
  if (statement->kind != stmk_while && statement->kind != stmk_do && statement->kind != stmk_for) {
    warning_at_pos(609, &pragma->name_position);
    return;
  }
  begin_pragma_token_scan(&pragma->tokens, 0);
  bool parenthesised = curr_token == tok_lparen;
  if (parenthesised)
    get_token();
  unsigned long n = 0;
  // The closing parenthesis is asked for only when an opening one was read, so "(4)" and "4" pass
  // while "(4" and "4)" both fail.
  bool ok = read_pragma_integer(&n) && n <= 32 && (!parenthesised || expect_token_kind(tok_rparen)) &&
            curr_token == tok_end_of_source;
  if (ok) {
    statement->flags |= SF_UNROLL_REQUEST;
    // 0 is stored as 1: "unroll 0" and "unroll 1" give the same request.
    statement->unroll_count = static_cast<a_byte>(n == 0 ? 1 : n);
  } else {
    error_at_curr_pos(3005);
    statement->flags &= static_cast<a_byte>(~SF_UNROLL_REQUEST);
  }
  end_pragma_token_scan(!ok);
}

// N22D kinds that pass arguments in the registers listed after the function name.
bool is_n22d_register_call_kind(int kind) {
  return kind == 69 || kind == 70 || kind == 72 || kind == 73 || kind == 76 || kind == 77 ||
         (kind >= 96 && kind <= 99);
}

// "(" [ register { "," register } ] ")" after the function name (the current token): up to
// eight registers; their widths and names go into the option record.
bool parse_n22d_register_list(a_pragma_options *options) {
  static const struct {
    const char *name;
    a_byte width;
  } registers[] = {{"R0L", 1}, {"R0H", 1}, {"R1L", 1}, {"R1H", 1}, {"R0", 2},
                   {"R1", 2},  {"R2", 2},  {"R3", 2},  {"A0", 2},  {"A1", 2},
                   {"R2R0", 4}, {"R3R1", 4}, {"A1A0", 4}};
  // Set before the list is read, so that "()" is also remembered as a list: an empty one requires
  // a function without parameters, while no list at all requires nothing.
  options->flags_b |= 0x100;
  get_token();
  if (curr_token == tok_rparen) {
    get_token();
    return true;
  }
  for (;;) {
    // The count is tested before a register is stored, so a ninth one is refused without writing
    // past the eight accepted entries.
    if (curr_token != tok_identifier || options->register_count == 8)
      return false;
    std::string word = pragma_token_text();
    // Register names are matched without regard to case; the conversion to unsigned char is needed
    // because toupper is undefined for negative values.
    for (char &c : word)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    a_byte width = 0, code = 0;
    for (size_t i = 0; i < sizeof registers / sizeof registers[0]; ++i)
      if (word == registers[i].name) {
        width = registers[i].width;
        code = static_cast<a_byte>(i + 1);
      }
    // No table entry has width 0, so 0 here means that the word was not found.
    if (width == 0)
      return false;
    options->register_codes[options->register_count] = code;
    options->register_widths[options->register_count++] = width;
    get_token();
    if (curr_token == tok_rparen) {
      get_token();
      return true;
    }
    if (curr_token != tok_comma)
      return false;
    get_token();
  }
}

// Declared ahead because the N22D handler below uses it before its definition.
void store_options(a_function_pragma_record *record, a_pragma_options *o);

// N22D: optional switches ("/" letters [ "=" N ]) and numbers, the name and an optional
// parenthesised list (registers for the call kinds); special needs its number.
void handle_n22d_entry_pragma(a_pending_pragma *pragma, a_symbol_ptr, a_statement_ptr) {
  if (in_template()) {
    warning_at_pos(609, &pragma->name_position);
    return;
  }
  begin_pragma_token_scan(&pragma->tokens, 0);
  int kind = pragma->description->kind;
  bool number_seen = false, ok = true;
  // The switches /C, /S=n, /B, /E, /V and /V4 and the two numbers are kept for the C text.
  a_pragma_options *o = new_pragma_options();
  int numbers = 0;
  // Switches and numbers may be mixed in any order; the first token that is neither ends the loop
  // and should be the function name. "/C /S=3 5 f" leaves flags 0x43 (0x1, 0x2 and 0x40), s_value
  // 3 and vector_number 5.
  for (;;) {
    if (curr_token == tok_slash) {
      get_token();
      ok = curr_token == tok_identifier;
      if (!ok)
        break;
      std::string letter = pragma_token_text();
      static const std::pair<const char *, unsigned long> switches[] = {
          {"C", 0x1}, {"S", 0x2}, {"B", 0x4}, {"E", 0x8}, {"V", 0x10}, {"V4", 0x20}};
      // Whole words are compared, so "V4" sets 0x20 alone and not the bit of "V" as well. A word
      // outside the table sets no bit.
      for (const auto &w : switches)
        if (letter == w.first)
          o->flags_b |= w.second;
      get_token();
      if (curr_token == tok_assign) {
        get_token();
        unsigned long n = 0;
        ok = read_pragma_integer(&n);
        if (!ok)
          break;
        // A value is accepted after other switches too, but is stored for "S" alone.
        if (letter == "S")
          o->s_value = n;
      }
    } else if (curr_token == tok_int_constant) {
      unsigned long n = 0;
      ok = read_pragma_integer(&n);
      number_seen = true;
      if (!ok)
        break;
      // The first number goes to vector_number and the second to second_vector, each with its own
      // flag so that a value of 0 still counts as given. Further numbers are read and dropped.
      if (numbers == 0) {
        o->flags_b |= 0x40;
        o->vector_number = n;
      } else if (numbers == 1) {
        o->flags_b |= 0x80;
        o->second_vector = n;
      }
      ++numbers;
      if (curr_token == tok_comma)
        get_token();
    } else {
      break;
    }
  }
  if (ok && kind == pk_special && !number_seen)
    ok = false;
  if (ok)
    ok = curr_token == tok_identifier;
  if (ok) {
    a_function_pragma_record entry;
    // Zeroing matters beyond tidiness: kind 0 in a slot means that the slot is empty, and a null
    // options pointer means that the entry has no options.
    std::memset(static_cast<void *>(&entry), 0, sizeof entry);
    entry.slots[0].pragma_kind = static_cast<a_byte>(kind);
    entry.slots[0].position = pragma->directive_position;
    entry.function_name = copy_name(pragma_token_text());
    get_token();
    if (curr_token == tok_lparen && is_n22d_register_call_kind(kind)) {
      ok = parse_n22d_register_list(o);
    } else if (curr_token == tok_lparen) {
      while (curr_token != tok_rparen && curr_token != tok_end_of_source)
        get_token();
      ok = expect_token_kind(tok_rparen);
    }
    ok = ok && curr_token == tok_end_of_source;
    // Comes after the register list because store_options copies the flag words, and the list sets
    // a further flag. Without switches, numbers or a list the slot keeps a null options pointer.
    if (o->flags_b != 0)
      store_options(&entry, o);
    entry.keep_function = kind >= 86 && kind <= 95;
    entry.applies_to_variables = (kind >= 59 && kind <= 68) || kind == 119 || kind == 120;
    // Kinds 119 and 120 are checked for syntax but not entered. For the others a refused entry is
    // reported as 3006 with the function's name, which is apart from the syntax error below.
    if (ok && kind != 119 && kind != 120 && !enter_function_pragma_entry(&entry))
      error_at_pos_with_str(3006, &pragma->directive_position, entry.function_name);
  }
  if (!ok)
    error_at_pos(3005, &pragma->directive_position);
  end_pragma_token_scan(!ok);
}

// ZM16 NZ30 syntax: "#pragma special" [/C] number name becomes a callt entry (3081).
void handle_nz30_special_pragma(a_pending_pragma *pragma, a_symbol_ptr, a_statement_ptr) {
  begin_pragma_token_scan(&pragma->tokens, 0);
  bool ok = true;
  if (curr_token == tok_slash) {
    get_token();
    ok = pragma_token_is("C");
    if (ok)
      get_token();
  }
  unsigned long number = 0;
  ok = ok && read_pragma_integer(&number) && curr_token == tok_identifier;
  // Filled only when the tokens so far are right; the later uses are guarded by the same `ok`, so
  // the record is not read while uninitialised.
  a_function_pragma_record entry;
  if (ok) {
    std::memset(static_cast<void *>(&entry), 0, sizeof entry);
    entry.slots[0].pragma_kind = static_cast<a_byte>(pk_callt);
    entry.slots[0].position = pragma->directive_position;
    entry.function_name = copy_name(pragma_token_text());
    get_token();
    ok = curr_token == tok_end_of_source;
  }
  if (ok) {
    warning_at_pos(3081, &pragma->directive_position);
    if (!enter_function_pragma_entry(&entry))
      error_at_pos_with_str(3006, &pragma->directive_position, entry.function_name);
  } else {
    error_at_pos(3005, &pragma->directive_position);
  }
  end_pragma_token_scan(true);
}

// "#pragma endasm" closes the asm block being read; without one it is misplaced (the NZ30
// syntax of ZM16 opens none).
void handle_endasm_pragma(a_pending_pragma *pragma, a_symbol_ptr, a_statement_ptr) {
  if (asm_pragma_block_open) {
    asm_pragma_block_open = 0;
    return;
  }
  warning_at_pos(target_family == tf_zm16 && legacy_syntax_b ? 3079 : 609,
                 &pragma->directive_position);
}

// ---------------------------------------------------------------------------------------
// J9 option state: word 0 the case kind (bits 0-1) and the table flags, word 1 the speed
// flags, word 2 the inline value. "#pragma option" changes it; routines copy it.

enum : uint32_t {
  // The low seven bits are on/off flags and bits 8-9 hold the loop kind. j9_speed_defaults is the
  // seven flags, 0x7F, plus loop kind 2 shifted to 0x200, making 0x27F.
  j9_speed_register = 0x1,
  j9_speed_shift = 0x2,
  j9_speed_loop = 0x4,
  j9_speed_switch = 0x8,
  j9_speed_inline = 0x10,
  j9_speed_struct = 0x20,
  j9_speed_expression = 0x40,
  j9_speed_loop_kind = 0x300,
  j9_speed_defaults = 0x27F,
  j9_inline_default = 105
};

uint32_t j9_option_state[4];

// Declared here for the option readers below; the definition stands with the function entry
// helpers.
bool read_option_equals_integer(unsigned long *value);

// `word` is the index into j9_option_state and `bit` the flag inside that word.
struct a_j9_option_word {
  const char *name;
  int word;
  uint32_t bit;
};
// Word 1 entries are valid as sub-options of "speed" and word 0 entries on their own. "loop" and
// "inline" are not listed because they can carry a value and are handled by
// read_j9_speed_sub_option.
const a_j9_option_word j9_option_words[] = {
    {"cmncode", 0, 0x4},       {"cpuexpand", 0, 0x8},      {"macsave", 0, 0x10},
    {"regexpansion", 0, 0x20}, {"optimize", 0, 0x40},      {"register", 1, j9_speed_register},
    {"shift", 1, j9_speed_shift}, {"switch", 1, j9_speed_switch}, {"struct", 1, j9_speed_struct},
    {"expression", 1, j9_speed_expression}};

// A word of the option list (keywords such as "case" and "struct" included).
bool read_option_word(std::string *word) {
  *word = pragma_token_text();
  // Judges by the spelling and not the token kind, which lets keywords through. An empty text, a
  // number or a punctuator is refused and stays the current token.
  if (word->empty() || !(std::isalpha(static_cast<unsigned char>((*word)[0])) || (*word)[0] == '_'))
    return false;
  get_token();
  return true;
}

// A flag word or its "no" form of the given option word (0 table words, 1 speed words).
bool apply_j9_flag_word(const std::string &word, int which) {
  // No name in the table begins with "no", so the prefix cannot be part of a name. "noshift" gives
  // "shift" and clears 0x2; a bare "no" leaves an empty name, which matches nothing.
  bool clear = word.compare(0, 2, "no") == 0;
  std::string name = clear ? word.substr(2) : word;
  for (const a_j9_option_word &w : j9_option_words) {
    if (w.word != which || name != w.name)
      continue;
    if (clear)
      j9_option_state[which] &= ~w.bit;
    else
      j9_option_state[which] |= w.bit;
    return true;
  }
  return false;
}

// One sub-option of "speed".
bool read_j9_speed_sub_option() {
  std::string word;
  if (!read_option_word(&word))
    return false;
  uint32_t &speed = j9_option_state[1];
  if (word == "loop") {
    // Used when "loop" has no "=". The value forms below share this pattern: a default that
    // read_option_equals_integer overwrites.
    unsigned long kind = 2;
    if (curr_token == tok_assign && !(read_option_equals_integer(&kind) && (kind == 1 || kind == 2)))
      return false;
    // The old loop kind is removed before the new one is put in, as or-ing 1 over 2 would give 3.
    // From 0x27F, "loop=1" leads to 0x17F.
    speed = (speed & ~j9_speed_loop_kind) | j9_speed_loop | static_cast<uint32_t>(kind << 8);
    return true;
  }
  if (word == "noloop") {
    // The loop kind bits are left as they are; the flag alone says whether loops count.
    speed &= ~j9_speed_loop;
    return true;
  }
  if (word == "inline") {
    unsigned long value = j9_inline_default;
    // The limit keeps the value within 16 bits. It has a state word of its own, so "noinline"
    // clears the flag and leaves the number behind.
    if (curr_token == tok_assign && !(read_option_equals_integer(&value) && value < 65536))
      return false;
    speed |= j9_speed_inline;
    j9_option_state[2] = static_cast<uint32_t>(value);
    return true;
  }
  if (word == "noinline") {
    speed &= ~j9_speed_inline;
    return true;
  }
  return apply_j9_flag_word(word, 1);
}

// Reads one entry of the top-level list. "speed" stands alone, takes one sub-option after "=", or
// takes a parenthesised list with or without "=".
bool read_j9_option_word() {
  std::string word;
  if (!read_option_word(&word))
    return false;
  if (word == "speed") {
    if (curr_token == tok_assign)
      get_token();
    else if (curr_token != tok_lparen) {
      j9_option_state[1] = j9_speed_defaults;
      j9_option_state[2] = j9_inline_default;
      return true;
    }
    // Without parentheses only one sub-option belongs to "speed". In "speed=shift,struct" the
    // comma ends it, and "struct" is then looked up as a top-level word and refused;
    // "speed=(shift,struct)" is the form that takes both.
    if (curr_token != tok_lparen)
      return read_j9_speed_sub_option();
    get_token();
    for (;;) {
      if (!read_j9_speed_sub_option())
        return false;
      if (curr_token == tok_rparen)
        break;
      if (!expect_token_kind(tok_comma))
        return false;
    }
    get_token();
    return true;
  }
  if (word == "case") {
    std::string kind;
    if (!expect_token_kind(tok_assign) || !read_option_word(&kind))
      return false;
    static const char *const kinds[] = {"auto", "ifthen", "table"};
    // The position in the list is the stored code: auto 0, ifthen 1, table 2, in bits 0-1 of word
    // 0. The mask keeps the table flags from bit 2 upwards.
    for (uint32_t k = 0; k < 3; ++k)
      if (kind == kinds[k]) {
        j9_option_state[0] = (j9_option_state[0] & ~3u) | k;
        return true;
      }
    return false;
  }
  return apply_j9_flag_word(word, 0);
}

// "#pragma option" [ "(" ] word { "," word } [ ")" ]; without words the option= values return.
void handle_j9_option_pragma(a_pending_pragma *pragma, a_symbol_ptr, a_statement_ptr) {
  if (template_decl_scope_index >= 0 || instantiation_scope_index >= 0) {
    warning_at_pos(609, &pragma->name_position);
    return;
  }
  begin_pragma_token_scan(&pragma->tokens, 0);
  bool ok = true;
  if (curr_token == tok_end_of_source) {
    j9_default_option_settings(j9_option_state);
  } else {
    bool parenthesised = curr_token == tok_lparen;
    if (parenthesised)
      get_token();
    for (;;) {
      if (!read_j9_option_word()) {
        ok = false;
        break;
      }
      if (curr_token != tok_comma)
        break;
      get_token();
    }
    // An opening parenthesis needs its closing one, and nothing may follow the list in either
    // form.
    ok = ok && (!parenthesised || expect_token_kind(tok_rparen)) && curr_token == tok_end_of_source;
  }
  if (!ok)
    error_at_pos(3005, &pragma->directive_position);
  end_pragma_token_scan(true);
}

// "#pragma asm" of J9 and N22D: its block goes into the IL with the declaration or statement
// that follows, or at the end of the scope.
void handle_asm_pragma(a_pending_pragma *pragma, a_symbol_ptr symbol, a_statement_ptr statement) {
  if (pragma->asm_block == nullptr)
    return;
  pragma->argument_text = "asm";
  // The entry has to exist before the block can be attached to it, and it may be missing
  // afterwards, hence the test that follows.
  create_il_entry_for_pragma(pragma, symbol, statement);
  if (pragma->il_entry != nullptr)
    pragma->il_entry->asm_block = pragma->asm_block;
}

// ---------------------------------------------------------------------------------------
// Function entries: the options after the name.

struct an_oscall_entry {
  bool used;
  unsigned long flags;
  unsigned long number;
  unsigned long s_value;
  unsigned short f_value;
  a_byte registers[5];
};
// Element 0 stays unused, so that handle_oscall_pragma can use slot 0 for a name that is none of
// the three.
an_oscall_entry oscall_table[4]; // 1 ret_int, 2 ext_tsk, 3 vret_tex

// The current token must be the "=". After a failure `value` may still hold what the caller put
// there, so callers use it only when the result is true.
bool read_option_equals_integer(unsigned long *value) {
  return expect_token_kind(tok_assign) && read_pragma_integer(value);
}

// "(" option { "," option } ")" with a reader for each option word; an empty list is an
// error.
// A reader that had to take the "," after its value to see where its list ends sets this.
bool option_separator_taken;

// No "(" at all is a success without options; "()" fails. The option word is consumed before
// read_one is called, so a reader starts at the token after it and must stop at the "," or ")"
// that ends its option.
template <typename Reader> bool parse_option_list(Reader read_one) {
  if (curr_token != tok_lparen)
    return true;
  get_token();
  for (;;) {
    if (curr_token != tok_identifier)
      return false;
    std::string word = pragma_token_text();
    get_token();
    option_separator_taken = false;
    if (!read_one(word))
      return false;
    // The comma is already gone and the next option word is current, so asking for another
    // separator would reject a correct list.
    if (option_separator_taken)
      continue;
    if (curr_token == tok_rparen)
      break;
    if (!expect_token_kind(tok_comma))
      return false;
  }
  get_token();
  return true;
}

// The flag words are copied and not shared, so a change to the record's flags after this call
// needs a second call to reach option_words. Code that later examines a slot reads either the
// pointer or the words.
void store_options(a_function_pragma_record *record, a_pragma_options *o) {
  record->slots[0].options = o;
  record->slots[0].option_words[0] = o->flags_a;
  record->slots[0].option_words[1] = o->flags_b;
  record->slots[0].option_words[2] = o->flags_c;
}

// 55Q0R: a vector number before the function name (even, at most 124).
bool read_legacy_vector(unsigned long *vector) {
  if (curr_token != tok_int_constant)
    return false;
  return read_pragma_integer(vector) && *vector % 2 == 0 && *vector <= 124;
}

// A one-slot interrupt-like entry for `name` with `vector` (none when negative).
void start_legacy_entry(a_function_pragma_record *record, int kind, a_pending_pragma *pragma,
                        const std::string &name, long vector) {
  std::memset(static_cast<void *>(record), 0, sizeof *record);
  record->slots[0].pragma_kind = static_cast<a_byte>(kind);
  record->slots[0].position = pragma->directive_position;
  record->function_name = copy_name(name);
  record->keep_function = kind == pk_interrupt || kind == pk_interrupt_brk ||
                          kind == pk_rtos_interrupt;
  if (vector >= 0) {
    a_pragma_options *o = new_pragma_options();
    unsigned long bit = static_cast<unsigned long>(vector) / 2;
    o->vector_number = static_cast<unsigned long>(vector);
    // One bit per vector, as vectors are even: 36 is bit 18 of word 0, and 100 is bit 50, which is
    // bit 18 of word 1. The set lets merge_zm16_interrupt_entries join several vectors of one
    // function.
    o->vector_set[bit / 32] |= 1UL << (bit % 32);
    o->flags_a |= vt_vect;
    store_options(record, o);
  }
}

// A refused entry means that the function already has one that does not go with it; the message
// carries the function's name.
void enter_legacy_entry(const a_function_pragma_record &record, a_pending_pragma *pragma) {
  if (!enter_function_pragma_entry(&record))
    error_at_pos_with_str(3006, &pragma->directive_position, record.function_name);
}

// 55Q0R: "#pragma interrupt" vector-or-BRK_I name [SP=sym[+n]] [RBn | STACK | NOBANK].
void handle_legacy_interrupt_pragma(a_pending_pragma *pragma, a_symbol_ptr symbol,
                                    a_statement_ptr statement) {
  begin_pragma_token_scan(&pragma->tokens, 0);
  unsigned long vector = 0;
  bool brk = false;
  bool numbered = curr_token == tok_int_constant;
  if (numbered) {
    if (!read_legacy_vector(&vector)) {
      error_at_pos(3005, &pragma->directive_position);
      end_pragma_token_scan(true);
      return;
    }
  } else if (pragma_token_is("BRK_I")) {
    brk = true;
    get_token();
  } else {
    end_pragma_token_scan(true);
    if (pragma->flags & ppf_legacy_syntax)
      error_at_pos(3005, &pragma->directive_position);
    else
      handle_function_list_pragma(pragma, symbol, statement);
    return;
  }
  bool ok = curr_token == tok_identifier;
  a_function_pragma_record record;
  if (ok) {
    start_legacy_entry(&record, brk ? pk_interrupt_brk : pk_interrupt, pragma,
                       pragma_token_text(), brk ? -1 : static_cast<long>(vector));
    get_token();
  }
  // The stack pointer setting is parsed in full so that what follows can be checked, but it has no
  // effect; 3080 says so.
  if (ok && pragma_token_is("SP")) {
    get_token();
    ok = expect_token_kind(tok_assign) && curr_token == tok_identifier;
    if (ok) {
      get_token();
      unsigned long offset = 0;
      if (curr_token == tok_plus) {
        get_token();
        ok = read_pragma_integer(&offset);
      }
      if (ok)
        warning_at_pos(3080, &pragma->directive_position);
    }
  }
  if (ok && curr_token == tok_identifier) {
    std::string word = pragma_token_text();
    // Compared in upper case, so "rb2" and "RB2" both select bank 2.
    std::string upper = word;
    for (char &c : upper)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.size() == 3 && upper.compare(0, 2, "RB") == 0 && upper[2] >= '0' && upper[2] <= '3') {
      // A numbered vector has already created an option record, and the bank must join it or the
      // vector would be lost. A BRK_I entry has none, so one is made here. store_options is called
      // again to refresh the copied flag word.
      a_pragma_options *o = record.slots[0].options != nullptr ? record.slots[0].options
                                                                 : new_pragma_options();
      o->flags_a |= vt_bank;
      o->bank_number = static_cast<a_byte>(upper[2] - '0');
      // STACK and NOBANK fall past this branch: they are accepted as words but leave no option.
      store_options(&record, o);
    } else if (upper != "STACK" && upper != "NOBANK") {
      ok = false;
    }
    if (ok)
      get_token();
  }
  if (ok && curr_token != tok_end_of_source)
    ok = false;
  if (ok)
    enter_legacy_entry(record, pragma);
  else
    error_at_pos(3005, &pragma->directive_position);
  end_pragma_token_scan(true);
}

// Set once a unit has an rtos_interrupt entry: the kernel's entry and exit names are
// then reserved.
bool rtos_interrupt_seen = false;

void handle_rtos_interrupt_pragma(a_pending_pragma *pragma, a_symbol_ptr symbol,
                                  a_statement_ptr statement) {
  rtos_interrupt_seen = true;
  if (!legacy_syntax_a) {
    handle_function_list_pragma(pragma, symbol, statement);
    return;
  }
  begin_pragma_token_scan(&pragma->tokens, 0);
  // -1 tells start_legacy_entry that there is no vector; 0 would be a real one.
  long vector = -1;
  bool ok = true;
  if (curr_token == tok_int_constant) {
    unsigned long value = 0;
    ok = read_legacy_vector(&value);
    vector = static_cast<long>(value);
  } else if (pragma->flags & ppf_legacy_syntax) {
    ok = false;
  }
  ok = ok && curr_token == tok_identifier;
  if (ok) {
    a_function_pragma_record record;
    start_legacy_entry(&record, pk_rtos_interrupt, pragma, pragma_token_text(), vector);
    get_token();
    ok = curr_token == tok_end_of_source;
    if (ok)
      enter_legacy_entry(record, pragma);
  }
  if (!ok)
    error_at_pos(3005, &pragma->directive_position);
  end_pragma_token_scan(true);
}

// IAR syntax: "#pragma inline" [= forced | never] before a function.
void handle_iar_inline_pragma(a_pending_pragma *pragma, a_symbol_ptr symbol, a_statement_ptr) {
  begin_pragma_token_scan(&pragma->tokens, 0);
  int kind = pk_inline;
  bool ok = true;
  if (curr_token == tok_assign) {
    get_token();
    if (pragma_token_is("never"))
      kind = pk_noinline;
    else if (!pragma_token_is("forced"))
      ok = false;
    if (ok)
      get_token();
  }
  ok = ok && curr_token == tok_end_of_source;
  // The tokens are finished with here, so the checks on the declaration below can return without
  // closing a scan.
  end_pragma_token_scan(true);
  if (!ok) {
    error_at_pos(3005, &pragma->directive_position);
    return;
  }
  a_routine_ptr routine =
      symbol != nullptr && symbol->kind == sk_routine ? symbol->kind_data.routine : nullptr;
  if (routine == nullptr || routine->compiler_generated) {
    error_at_pos(3008, &pragma->directive_position);
    return;
  }
  // The two inline kinds exclude each other, and a clash is reported with the function's name as
  // 3006. A slot with an unrelated kind gives 3008, while a repeat of the same kind passes on to
  // the entry code.
  int other = kind == pk_inline ? pk_noinline : pk_inline;
  for (const a_routine_pragma_slot &slot : routine->pragma_slots) {
    if (slot.pragma_kind == other) {
      error_at_pos_with_str(3006, &pragma->directive_position, symbol->header->name);
      return;
    }
    if (slot.pragma_kind != 0 && slot.pragma_kind != kind) {
      error_at_pos(3008, &pragma->directive_position);
      return;
    }
  }
  a_function_pragma_record record;
  start_legacy_entry(&record, kind, pragma, std::string(symbol->header->name, symbol->header->length),
                     -1);
  enter_legacy_entry(record, pragma);
}

// IAR syntax: the vector and bank that the next function declaration with construct
// pragmas takes as an interrupt entry.
struct a_vector_bank_state {
  a_source_position position;
  unsigned long flags; // vt_vect, vt_bank
  unsigned long vector;
  unsigned long bank;
} vector_bank_state;

// "#pragma vector = n {, n}" and "#pragma bank = n".
bool zm16_address_storage_fits(a_variable_ptr variable) {
  a_storage_class sc = variable->storage_class;
  return (sc == sc_extern || sc == sc_static || sc == sc_unspecified) && !variable->is_saddr;
}

// ZM16: a fixed address must lie where the variable is placed: the 256 saddr bytes, the near
// area 0xF0000-0xFFFFF or, far, below 0x100000 (3075); an odd address for a type aligned on
// two bytes draws 3083.
void check_zm16_variable_address(a_variable_ptr variable, unsigned long address,
                                 const a_source_position *position) {
  bool fits;
  if (variable->is_saddr)
    fits = address >= 0xFFE20 && address < 0xFFE20 + 256;
  else if (type_qualifiers_with_default_near_far(variable->type) & TQ_FAR)
    fits = address < 0x100000;
  else
    fits = address >= 0xF0000 && address <= 0xFFFFF;
  if (!fits)
    error_at_pos(3075, position);
  else if ((address & 1) != 0 && get_type_alignment(variable->type) >= 2)
    warning_at_pos(3083, position);
}

// IAR syntax: "#pragma location" [ "=" ] address places the variable declared next.
void handle_location_pragma(a_pending_pragma *pragma, a_symbol_ptr symbol, a_statement_ptr) {
  begin_pragma_token_scan(&pragma->tokens, 0);
  if (curr_token == tok_assign)
    get_token();
  unsigned long address = 0;
  bool ok = read_pragma_integer(&address) && curr_token == tok_end_of_source;
  end_pragma_token_scan(true);
  if (!ok) {
    error_at_pos(3005, &pragma->directive_position);
    return;
  }
  a_variable_ptr variable = symbol != nullptr && symbol->kind == sk_variable
                                ? symbol->kind_data.variable
                                : nullptr;
  bool near_const = false;
  if (variable != nullptr) {
    a_type_qualifier_set q = type_qualifiers_with_default_near_far(variable->type);
    near_const = (q & TQ_CONST) != 0 && (q & TQ_NEAR) != 0;
  }
  if (variable == nullptr || !zm16_address_storage_fits(variable) || near_const) {
    error_at_pos(3008, &pragma->directive_position);
    return;
  }
  if (variable->pragma_kind != 0) {
    error_at_pos_with_str(3006, &pragma->directive_position, symbol->header->name);
    return;
  }
  check_zm16_variable_address(variable, address, &pragma->directive_position);
  variable->pragma_kind = pk_address;
  variable->has_address_attribute = 1;
  variable->absolute_address = address;
}

// One handler for two kinds: 184 is "vector" and the other registered one is "bank". It records
// the value and leaves the interrupt entry to apply_vector_bank_to_routine.
void handle_vector_bank_pragma(a_pending_pragma *pragma, a_symbol_ptr symbol, a_statement_ptr) {
  bool vector = pragma->description->kind == 184;
  begin_pragma_token_scan(&pragma->tokens, 0);
  unsigned long value = 0;
  bool ok = expect_token_kind(tok_assign) && read_pragma_integer(&value) &&
            (vector ? value % 2 == 0 && value <= 126 : value < 4);
  // One vector is kept. Further ones must be integers but are dropped, with a warning for each.
  while (ok && vector && curr_token == tok_comma) {
    get_token();
    unsigned long skipped = 0;
    ok = read_pragma_integer(&skipped);
    if (ok)
      warning_at_pos(3080, &pragma->directive_position);
  }
  ok = ok && curr_token == tok_end_of_source;
  end_pragma_token_scan(true);
  if (!ok) {
    error_at_pos(3005, &pragma->directive_position);
    return;
  }
  if (symbol == nullptr || symbol->kind != sk_routine) {
    error_at_pos(3008, &pragma->directive_position);
    return;
  }
  unsigned long flag = vector ? vt_vect : vt_bank;
  if (vector_bank_state.flags & flag) {
    error_at_pos_with_str(3006, &pragma->directive_position, symbol->header->name);
    return;
  }
  if (vector_bank_state.flags == 0)
    vector_bank_state.position = pragma->directive_position;
  vector_bank_state.flags |= flag;
  (vector ? vector_bank_state.vector : vector_bank_state.bank) = value;
}

} // namespace

// Consumes the collected vector and bank for the routine just declared. BRK gets its own kind and
// no vector, so vector 126 without a bank makes an entry without options.
void apply_vector_bank_to_routine(a_symbol_ptr symbol) {
  a_vector_bank_state state = vector_bank_state;
  // Emptied before the checks, so values that meet something other than a routine are discarded
  // and cannot land on a later function.
  vector_bank_state = a_vector_bank_state{};
  if (state.flags == 0 || symbol == nullptr || symbol->kind != sk_routine)
    return;
  a_function_pragma_record record;
  std::memset(static_cast<void *>(&record), 0, sizeof record);
  bool brk = (state.flags & vt_vect) && state.vector == 126;
  record.slots[0].pragma_kind = static_cast<a_byte>(brk ? pk_interrupt_brk : pk_interrupt);
  record.slots[0].position = state.position;
  record.function_name = copy_name(std::string(symbol->header->name, symbol->header->length));
  record.keep_function = 1;
  a_pragma_options *o = new_pragma_options();
  if ((state.flags & vt_vect) && !brk) {
    unsigned long bit = state.vector / 2;
    o->vector_number = state.vector;
    o->vector_set[bit / 32] |= 1UL << (bit % 32);
    o->flags_a |= vt_vect;
  }
  if (state.flags & vt_bank) {
    o->flags_a |= vt_bank;
    o->bank_number = static_cast<a_byte>(state.bank);
  }
  if (o->flags_a != 0)
    store_options(&record, o);
  if (!enter_function_pragma_entry(&record))
    error_at_pos_with_str(3006, &state.position, record.function_name);
}

void check_rtos_kernel_name(const char *name, const a_source_position *position) {
  if (rtos_interrupt_seen && target_family == tf_zm16 &&
      (std::strcmp(name, "_kernel_int_entry") == 0 || std::strcmp(name, "_kernel_int_exit") == 0))
    error_at_pos_with_str(3074, position, name);
}

namespace {

// 55Q0R: the old intrinsic names become macros for the current ones.
void handle_legacy_intrinsic_pragma(a_pending_pragma *pragma, a_symbol_ptr, a_statement_ptr) {
  struct an_alias { const char *alias, *intrinsic; };
  static const struct {
    int kinds[2];
    an_alias aliases[4];
    bool multiply_accumulate;
  } groups[] = {
      {{144, 145}, {{"DI", "__DI"}}, false},
      {{146, 147}, {{"EI", "__EI"}}, false},
      {{148, 149}, {{"HALT", "__halt"}}, false},
      {{150, 151}, {{"STOP", "__stop"}}, false},
      {{152, 153}, {{"BRK", "__brk"}}, false},
      {{154, 155}, {{"NOP", "__nop"}}, false},
      {{156, 157}, {{"rolb", "__rolb"}, {"rorb", "__rorb"}, {"rolw", "__rolw"}, {"rorw", "__rorw"}}, false},
      {{158, 159}, {{"mulu", "__mulu"}, {"muluw", "__mului"}, {"mulsw", "__mulsi"}}, false},
      {{160, 161}, {{"divuw", "__divui"}, {"moduw", "__remui"}}, false},
      {{162, 163}, {{"macuw", "__macui"}, {"macsw", "__macsi"}}, true},
  };
  int kind = pragma->description->kind;
  // Scanning the pragma's tokens (ignored) keeps its line as the position of message 46.
  begin_pragma_token_scan(&pragma->tokens, 0);
  for (const auto &group : groups) {
    if (group.kinds[0] != kind && group.kinds[1] != kind)
      continue;
    // Rows with fewer than four aliases are filled up with null pointers, which are skipped.
    for (const an_alias &alias : group.aliases)
      if (alias.alias != nullptr)
        define_intrinsic_alias_macro(alias.intrinsic, alias.alias, group.multiply_accumulate);
  }
  end_pragma_token_scan(true);
}

// Reads the list first and then settles how the options act on each other, since they may come in
// any order. Returns false for a list the caller has to treat as malformed. `seen` catches options
// given twice.
bool parse_vt_interrupt_options(a_function_pragma_record *record) {
  a_pragma_options *o = new_pragma_options();
  unsigned long seen = 0;
  bool ok = parse_option_list([&](const std::string &word) {
    static const struct {
      const char *word;
      unsigned long bit;
    } plain[] = {{"fint", vt_fint},       {"save", vt_save}, {"enable", vt_enable},
                 {"os", vt_os},           {"notable", vt_notable}, {"hook", vt_hook},
                 {"acc", vt_acc},         {"no_acc", vt_no_acc}};
    for (const auto &p : plain)
      if (word == p.word) {
        if (seen & p.bit)
          return false;
        seen |= p.bit;
        o->flags_a |= p.bit;
        return true;
      }
    unsigned long value = 0;
    if (word == "vect") {
      if ((seen & vt_vect) || !read_option_equals_integer(&value))
        return false;
      seen |= vt_vect;
      o->flags_a |= vt_vect;
      o->vector_number = value;
      return true;
    }
    // Bank is an option of one CPU setting; elsewhere the word falls through to the final refusal
    // like an unknown one.
    if (word == "bank" && target_cpu_value == 3) {
      if ((seen & vt_bank) || !read_option_equals_integer(&value) || value > 255)
        return false;
      seen |= vt_bank;
      o->flags_a |= vt_bank;
      o->bank_number = static_cast<a_byte>(value);
      return true;
    }
    if ((word == "tfu" || word == "no_tfu") && tfu && tfu_version == 2) {
      // The two low bits stand for tfu and no_tfu. Either of them being set rules out both a
      // repeat and the opposite word.
      if (o->flags_c & 3)
        return false;
      o->flags_c |= word == "tfu" ? 1 : 2;
      return true;
    }
    // The value is checked and dropped.
    if (word == "num")
      return read_option_equals_integer(&value);
    return false;
  });
  if (!ok)
    return false;
  // Hooks work on a vector: without one the bit is removed, so apply_family_function_pragma does
  // not look for the hook routines.
  if (!(o->flags_a & vt_vect))
    o->flags_a &= ~static_cast<unsigned long>(vt_hook);
  // A bank overrides both accumulator options, which are dropped without a message.
  if (o->flags_a & vt_bank)
    o->flags_a &= ~static_cast<unsigned long>(vt_acc | vt_no_acc);
  // Tested after the whole list, since "notable" may come later than "vect": "vect=300" alone is
  // refused, "vect=300, notable" is accepted.
  if ((o->flags_a & vt_vect) && o->vector_number > 255 && !(o->flags_a & vt_notable))
    return false;
  // Under this TFU version an interrupt that says nothing is treated as if it had "tfu". Only an
  // explicit "no_tfu" avoids that.
  if (tfu && tfu_version == 2 && !(o->flags_c & 3))
    o->flags_c |= 1;
  if (o->flags_a != 0 || o->flags_c != 0)
    store_options(record, o);
  if (o->flags_a & vt_os) {
    const an_oscall_entry &ret_int = oscall_table[1];
    if (!ret_int.used) {
      error_at_pos_with_str(3052, &record->slots[0].position, "ret_int");
      return true;
    }
    // The bits merged in are the four from 0x800000 to 0x4000000, which overlap none of the
    // interrupt's own options.
    o->flags_a |= ret_int.flags;
    o->call_number = static_cast<a_byte>(ret_int.number);
    o->s_value = ret_int.s_value;
    o->f_value = ret_int.f_value;
    std::memcpy(o->register_list, ret_int.registers, sizeof o->register_list);
    // Second call on purpose: the first copied the flags as they were before ret_int's bits came
    // in.
    store_options(record, o);
  }
  return true;
}

// VT: "#pragma oscall" [ "/s=" n ] number [ "/f=" n ] name [ "(" register-list ")" ] and
// "#pragma osparameter" [ "/s=" n ] name [ "(" register-list ")" ]; the registers are r2, r3,
// r4, r14 (oscall only) and r15, up to 5 (oscall) or 4 (osparameter).
void handle_oscall_pragma(a_pending_pragma *pragma, a_symbol_ptr, a_statement_ptr) {
  int kind = pragma->description->kind;
  bool oscall = kind == pk_oscall;
  begin_pragma_token_scan(&pragma->tokens, 0);
  a_pragma_options *o = new_pragma_options();
  // "/" letter "=" integer.
  auto slash_value = [](const char *letter, unsigned long *value) {
    if (curr_token != tok_slash)
      return false;
    get_token();
    if (!pragma_token_is(letter))
      return false;
    get_token();
    return read_option_equals_integer(value);
  };
  bool ok = true;
  unsigned long value = 0;
  if (curr_token == tok_slash) {
    // For osparameter the value must be above 3; oscall sets no lower limit.
    ok = slash_value("s", &value) && (oscall || value > 3);
    o->flags_a |= 0x800000;
    o->s_value = value;
  }
  if (ok && oscall) {
    ok = curr_token == tok_int_constant && read_pragma_integer(&value) && value <= 255;
    o->flags_a |= 0x1000000;
    o->call_number = static_cast<a_byte>(value);
    if (ok && curr_token == tok_slash) {
      ok = slash_value("f", &value) && value <= 65535;
      o->flags_a |= 0x2000000;
      o->f_value = static_cast<unsigned short>(value);
    }
  }
  ok = ok && curr_token == tok_identifier;
  a_function_pragma_record entry;
  std::memset(static_cast<void *>(&entry), 0, sizeof entry);
  if (ok) {
    entry.slots[0].pragma_kind = static_cast<a_byte>(kind);
    entry.slots[0].position = pragma->directive_position;
    entry.function_name = copy_name(pragma_token_text());
    get_token();
    unsigned count = 0;
    // The list may be absent, but "()" fails. Registers keep their order, r14 is refused for
    // osparameter, and a register named twice or one too many makes the list invalid.
    ok = parse_option_list([&](const std::string &word) {
      static const struct {
        const char *name;
        a_byte code;
      } registers[] = {{"r2", 2}, {"r3", 3}, {"r4", 4}, {"r14", 14}, {"r15", 15}};
      for (const auto &r : registers)
        if (word == r.name && (oscall || r.code != 14) && count < (oscall ? 5u : 4u)) {
          for (unsigned i = 0; i < count; ++i)
            if (o->register_list[i] == r.code)
              return false;
          o->register_list[count++] = r.code;
          o->flags_a |= 0x4000000;
          return true;
        }
      return false;
    });
    ok = ok && curr_token == tok_end_of_source;
  }
  if (!ok) {
    error_at_pos(3047, &pragma->directive_position);
    end_pragma_token_scan(1);
    return;
  }
  store_options(&entry, o);
  if (oscall) {
    std::string name = entry.function_name;
    // These three services are also remembered in oscall_table. At present ret_int is the one read
    // back, by the interrupt option "os".
    int slot = name == "ret_int" ? 1 : name == "ext_tsk" ? 2 : name == "vret_tex" ? 3 : 0;
    if (slot != 0) {
      an_oscall_entry &known = oscall_table[slot];
      // A second description of the same service is reported and not entered, so the first one
      // stays in force.
      if (known.used) {
        error_at_pos(3049, &pragma->directive_position);
        end_pragma_token_scan(0);
        return;
      }
      known.used = true;
      known.flags = o->flags_a;
      known.number = o->call_number;
      known.s_value = o->s_value;
      known.f_value = o->f_value;
      std::memcpy(known.registers, o->register_list, sizeof known.registers);
    }
  }
  if (!enter_function_pragma_entry(&entry))
    error_at_pos(3049, &pragma->directive_position);
  end_pragma_token_scan(0);
}

// Without a list the entry stays without options, which apply_family_function_pragma takes as
// plain alignment. With one, exactly one of the two words must stand in the parentheses.
bool parse_vt_instalign_option(a_function_pragma_record *record) {
  if (curr_token != tok_lparen)
    return true;
  get_token();
  unsigned long bit = 0;
  if (pragma_token_is("loop"))
    bit = vt_instalign_loop;
  else if (pragma_token_is("inmostloop"))
    bit = vt_instalign_inmostloop;
  if (bit == 0)
    return false;
  get_token();
  if (!expect_token_kind(tok_rparen))
    return false;
  a_pragma_options *o = new_pragma_options();
  o->flags_a = bit;
  store_options(record, o);
  return true;
}

// "address" name [ "=" ] integer.
bool parse_address_entry(a_function_pragma_record *record) {
  if (curr_token == tok_assign)
    get_token();
  unsigned long value = 0;
  if (!read_pragma_integer(&value))
    return false;
  a_pragma_options *o = new_pragma_options();
  // The address travels in vector_number; apply_family_pragma_to_variable reads it back from
  // there.
  o->vector_number = value;
  store_options(record, o);
  record->applies_to_variables = 1;
  return true;
}

// Accepts several "vect" options. "vect=10, vect=66" sets bit 5 of word 0 and bit 1 of word 1 and
// keeps 10 in vector_number; naming 10 twice fails.
bool parse_zm16_interrupt_options(a_function_pragma_record *record) {
  a_pragma_options *o = new_pragma_options();
  bool ok = parse_option_list([&](const std::string &word) {
    unsigned long value = 0;
    if (word == "vect") {
      if (!read_option_equals_integer(&value) || value % 2 != 0 || value > 124)
        return false;
      unsigned long bit = value / 2;
      if (o->vector_set[bit / 32] & (1UL << (bit % 32)))
        return false;
      if (!(o->flags_a & vt_vect))
        o->vector_number = value;
      o->vector_set[bit / 32] |= 1UL << (bit % 32);
      o->flags_a |= vt_vect;
      return true;
    }
    if (word == "bank") {
      // If the "=" is missing the text becomes empty and fails the length test, so one condition
      // covers both mistakes. Unlike in the old syntax, "RB" must be in upper case here.
      std::string bank = expect_token_kind(tok_assign) ? pragma_token_text() : "";
      if (bank.size() != 3 || bank.compare(0, 2, "RB") != 0 || bank[2] < '0' || bank[2] > '3')
        return false;
      get_token();
      o->flags_a |= vt_bank;
      o->bank_number = static_cast<a_byte>(bank[2] - '0');
      return true;
    }
    if (word == "enable") {
      std::string v = expect_token_kind(tok_assign) ? pragma_token_text() : "";
      if (v != "true" && v != "false")
        return false;
      get_token();
      o->flags_c |= v == "true" ? pofc_enable_true : pofc_enable_false;
      return true;
    }
    // Accepted with a value that is checked and dropped.
    if (word == "tn" || word == "sp" || word == "num")
      return read_option_equals_integer(&value);
    return false;
  });
  if (ok && (o->flags_a != 0 || o->flags_c != 0))
    store_options(record, o);
  return ok;
}

// GKP register names of a clobber list: R4 to R31 (R32 to R47 and LPC on cores 1 and 2).
int gkp_register_number(const std::string &name) {
  if (name == "LPC" || name == "lpc")
    return target_cpu_value == 1 || target_cpu_value == 2 ? 64 : -1;
  if (name.size() < 2 || name.size() > 3 || (name[0] != 'R' && name[0] != 'r'))
    return -1;
  std::string digits = name.substr(1);
  // A leading zero is refused: "R4" is 4, "R04" is no register. With at most two digits the number
  // below cannot overflow.
  if (digits.size() == 2 && digits[0] == '0')
    return -1;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9')
      return -1;
    n = n * 10 + (c - '0');
  }
  int last = target_cpu_value == 1 || target_cpu_value == 2 ? 47 : 31;
  return n >= 4 && n <= last ? n : -1;
}

// Reads "none", or registers and ranges separated by commas. "R8-R11" sets bits 8 to 11 of the
// first mask word, that is 0xF00. The flag is set for "none" too, so an empty list differs from no
// list.
bool parse_gkp_clobbers(a_pragma_options *o) {
  bool parenthesised = curr_token == tok_lparen;
  if (parenthesised)
    get_token();
  if (pragma_token_is("none")) {
    get_token();
    o->clobber_mask[0] = o->clobber_mask[1] = 0;
    o->flags_a |= gkp_clobbers;
    return !parenthesised || expect_token_kind(tok_rparen);
  }
  for (;;) {
    int first = curr_token == tok_identifier ? gkp_register_number(pragma_token_text()) : -1;
    if (first < 0)
      return false;
    get_token();
    int last = first;
    if (curr_token == tok_minus) {
      get_token();
      // LPC has no neighbours, so it may stand at neither end of a range.
      last = curr_token == tok_identifier ? gkp_register_number(pragma_token_text()) : -1;
      if (last < 0 || last == 64 || first == 64)
        return false;
      get_token();
    }
    if (first == 64) {
      o->special_clobber = 1;
    } else {
      // The bounds may be given in either order; "R11-R8" means the same as "R8-R11".
      for (int r = first < last ? first : last; r <= (first < last ? last : first); ++r)
        o->clobber_mask[r / 32] |= 1UL << (r % 32);
    }
    // A comma followed by another option word ends the list.
    if (curr_token != tok_comma)
      break;
    // Without parentheses a comma can separate registers or options, and only the token after it
    // shows which. The comma has to be taken to see that, and option_separator_taken tells
    // parse_option_list so.
    get_token();
    if (!parenthesised && (pragma_token_is("uniform_num") || pragma_token_is("uniform_val") ||
                           pragma_token_is("clobbers"))) {
      o->flags_a |= gkp_clobbers;
      option_separator_taken = true;
      return true;
    }
  }
  o->flags_a |= gkp_clobbers;
  return !parenthesised || expect_token_kind(tok_rparen);
}

// Entry and num_uniform take one argument, with or without parentheses; inline_asm takes an option
// list. Other kinds get no options and succeed.
bool parse_gkp_entry_options(a_function_pragma_record *record, int kind) {
  a_pragma_options *o = new_pragma_options();
  bool ok = true;
  if (kind == pk_entry || kind == pk_num_uniform) {
    bool parenthesised = curr_token == tok_lparen;
    if (parenthesised)
      get_token();
    if (kind == pk_entry) {
      ok = pragma_token_is("master") || pragma_token_is("slave");
      if (ok) {
        o->flags_b |= pragma_token_is("master") ? gkp_master : gkp_slave;
        get_token();
      }
      record->keep_function = 1;
    } else {
      unsigned long n = 0;
      // 64 is the limit for this count, for uniform_num and for the length of uniform_val.
      ok = read_pragma_integer(&n) && n <= 64;
      o->num_uniform = static_cast<a_byte>(n);
    }
    ok = ok && (!parenthesised || expect_token_kind(tok_rparen));
  } else if (kind == pk_inline_asm) {
    unsigned seen = 0;
    ok = parse_option_list([&](const std::string &word) {
      unsigned long n = 0;
      if (word == "clobbers" && !(seen & 1)) {
        seen |= 1;
        return expect_token_kind(tok_assign) && parse_gkp_clobbers(o);
      }
      if (word == "uniform_num" && !(seen & 2)) {
        seen |= 2;
        if (!read_option_equals_integer(&n) || n > 64)
          return false;
        o->flags_b |= gkp_uniform_num;
        o->uniform_num = static_cast<a_byte>(n);
        return true;
      }
      if (word == "uniform_val" && !(seen & 4)) {
        seen |= 4;
        if (!expect_token_kind(tok_assign) || !expect_token_kind(tok_lparen))
          return false;
        unsigned long values[64];
        for (;;) {
          // The count is tested before the value is stored, so a 65th value fails without being
          // written past the local array.
          if (!read_pragma_integer(&n) || o->uniform_value_count >= 64)
            return false;
          values[o->uniform_value_count++] = n;
          if (curr_token == tok_rparen)
            break;
          if (!expect_token_kind(tok_comma))
            return false;
        }
        get_token();
        // The list lives as long as the option record: in the file-scope region.
        a_region_number saved = 0;
        switch_to_file_scope_region(&saved);
        o->uniform_values = static_cast<unsigned long *>(
            alloc_in_current_region(sizeof(unsigned long) * o->uniform_value_count));
        // The region is restored before the copy so that no later return can leave the wrong
        // region current. At least one value has been read here, so the allocation is not empty.
        restore_region(saved);
        std::memcpy(o->uniform_values, values, sizeof(unsigned long) * o->uniform_value_count);
        return true;
      }
      return false;
    });
    // Checked after the list because the two options may come in either order: "uniform_num=2"
    // with three values fails, with two or fewer it passes. Without uniform_num there is no such
    // check.
    if (ok && (o->flags_b & gkp_uniform_num) && o->uniform_num < o->uniform_value_count)
      ok = false;
  }
  if (ok && (o->flags_a != 0 || o->flags_b != 0 || o->num_uniform != 0))
    store_options(record, o);
  return ok;
}

// One branch per kind. Some options are stored for later and others are checked for form and
// dropped; a kind that matches no branch takes no options here and succeeds.
bool parse_j9_xq_entry_options(a_function_pragma_record *record, int kind) {
  bool xq = target_family == tf_xq;
  a_pragma_options *o = new_pragma_options();
  unsigned long seen = 0;
  bool ok = true;
  if (kind == pk_interrupt) {
    ok = parse_option_list([&](const std::string &word) {
      unsigned long value = 0;
      if (word == "tn" || word == "sp") {
        if (!read_option_equals_integer(&value))
          return false;
        if (word == "tn") {
          o->flags_a |= pofa_tn;
          o->tn_value = value;
        } else {
          o->flags_a |= pofa_sp_value;
          o->sp_value = value;
        }
        return true;
      }
      // "vect" and "sy" belong to J9 and are refused for XQ, whose four words are handled below.
      if (!xq && word == "vect") {
        if (!read_option_equals_integer(&value))
          return false;
        o->flags_a |= vt_vect;
        o->vector_number = value;
        return true;
      }
      if (!xq && word == "sy") {
        if (!expect_token_kind(tok_assign))
          return false;
        // Tries an integer first and then a routine name, which relies on read_pragma_integer
        // leaving a token that is no integer in place.
        if (read_pragma_integer(&value)) {
          o->flags_a |= j9_sy_value;
          return true;
        }
        if (curr_token != tok_identifier)
          return false;
        get_token();
        o->flags_a |= j9_sy_routine;
        return true;
      }
      static const struct {
        const char *word;
        unsigned long bit;
      } xq_words[] = {{"resbank", xq_resbank}, {"bank", xq_bank}, {"sr_rts", xq_sr_rts},
                      {"rts", xq_rts}};
      if (xq)
        for (const auto &w : xq_words)
          if (word == w.word) {
            if (seen & w.bit)
              return false;
            seen |= w.bit;
            o->flags_a |= w.bit;
            return true;
          }
      return false;
    });
  } else if (kind == pk_secret_func) {
    static const struct {
      const char *word;
      unsigned long bit;
    } secret_words[] = {{"branch_in_else", 0x4000}, {"double_branch", 0x8000},
                        {"double_compare", 0x10000}};
    ok = parse_option_list([&](const std::string &word) {
      for (const auto &w : secret_words)
        if (word == w.word) {
          if (seen & w.bit)
            return false;
          seen |= w.bit;
          o->flags_a |= w.bit;
          return true;
        }
      return false;
    });
  } else if (kind == pk_entry) {
    // An entry function is kept even without an option list. Its option values are checked but not
    // stored.
    record->keep_function = 1;
    ok = parse_option_list([&](const std::string &word) {
      unsigned long value = 0;
      if (word == "sp" || (word == "vect" && !xq))
        return read_option_equals_integer(&value);
      return false;
    });
  } else if (kind == pk_inline_asm && xq) {
    ok = parse_option_list([&](const std::string &word) {
      unsigned long value = 0;
      if (word != "size" || !read_option_equals_integer(&value))
        return false;
      o->flags_a |= pofa_size;
      o->inline_asm_size = value;
      return true;
    });
  } else if (kind == pk_indirect) {
    record->applies_to_variables = 1;
    ok = parse_option_list([&](const std::string &word) {
      unsigned long value = 0;
      return word == "vect" && read_option_equals_integer(&value);
    });
  } else if (kind == pk_global_register) {
    // Marked as applying to variables; the "=" and the register name are required, though the name
    // is not stored.
    record->applies_to_variables = 1;
    ok = expect_token_kind(tok_assign) && curr_token == tok_identifier;
    if (ok)
      get_token();
  } else if (kind == pk_abs8 || kind == pk_abs16 || (kind >= 50 && kind <= 55)) {
    record->applies_to_variables = 1;
  }
  if (ok && o->flags_a != 0)
    store_options(record, o);
  return ok;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Entry points of pragma_target.h.

bool combine_gkp_entries(a_routine_pragma_slot *slots, const a_routine_pragma_slot &added) {
  int kept = slots[0].pragma_kind, kind = added.pragma_kind;
  if (slots[1].pragma_kind != 0)
    return false;
  if (kept == pk_num_uniform && (kind == pk_inline || kind == pk_entry || kind == pk_noinline ||
                                 kind == pk_gwm_write_only)) {
    // The kept entry moves before the new one is written, or it would be overwritten.
    slots[1] = slots[0];
    slots[0] = added;
    return true;
  }
  if (kind == pk_num_uniform && kept != pk_inline_asm && kept != pk_num_uniform) {
    slots[1] = added;
    return true;
  }
  return false;
}

bool combine_j9_xq_n22d_entries(a_routine_pragma_slot *slots, const a_routine_pragma_slot &added) {
  int kept = slots[0].pragma_kind, kind = added.pragma_kind;
  if (slots[1].pragma_kind != 0)
    return false;
  auto kept_is = [kept](std::initializer_list<int> kinds) {
    for (int k : kinds)
      if (k == kept)
        return true;
    return false;
  };
  bool fits = false;
  if (kind == pk_interrupt)
    fits = kept_is({pk_regsave, pk_noregsave});
  else if (kind == pk_inline || kind == pk_inline_asm)
    fits = kept_is({pk_indirect});
  else if (kind == pk_indirect)
    fits = kept_is({pk_inline, pk_regsave, pk_noregsave});
  else if (kind == pk_regsave || kind == pk_noregsave)
    fits = kept_is({pk_interrupt, pk_indirect});
  else if (kind == pk_secret_func)
    fits = kept_is({pk_interrupt});
  if (fits)
    slots[1] = added;
  return fits;
}

// Joins two interrupt entries that differ in their vectors. Apart from bit 0x400 of flags_a, flags
// and bank must agree, and the vector sets must not overlap: entries for 10 and 12 become one with
// bits 5 and 6.
bool merge_zm16_interrupt_entries(a_routine_pragma_slot *kept, const a_routine_pragma_slot &added) {
  const a_pragma_options *a = kept->options, *b = added.options;
  if (a == nullptr || b == nullptr)
    return false;
  if ((a->flags_a & ~0x400UL) != (b->flags_a & ~0x400UL) || a->flags_b != b->flags_b ||
      a->flags_c != b->flags_c || a->bank_number != b->bank_number ||
      (a->vector_set[0] & b->vector_set[0]) != 0 || (a->vector_set[1] & b->vector_set[1]) != 0)
    return false;
  // The union goes into a new record, so the one that other holders may point to stays unchanged.
  // vector_number remains that of the entry that was there first.
  a_pragma_options *merged = new_pragma_options();
  *merged = *a;
  merged->vector_set[0] |= b->vector_set[0];
  merged->vector_set[1] |= b->vector_set[1];
  kept->options = merged;
  return true;
}

// Picks the reader for what follows the function name. The address kinds are handled before the
// switch because their syntax is the same for every family. True also covers a kind that takes no
// options.
bool parse_family_function_entry(a_function_pragma_record *record, a_pending_pragma *pragma) {
  int kind = pragma->description->kind;
  if (kind == pk_address || kind == 66)
    return parse_address_entry(record);
  switch (target_family) {
  case tf_vt:
    if (kind == pk_interrupt || kind == 71) {
      record->keep_function = 1;
      return parse_vt_interrupt_options(record);
    }
    if (kind == pk_instalign4 || kind == pk_instalign8)
      return parse_vt_instalign_option(record);
    // These kinds have no options here but mark the function to be kept even if nothing in the
    // unit calls it.
    if (kind == pk_entry || kind == pk_almhandler || kind == pk_cychandler || kind == pk_task ||
        kind == pk_taskexception)
      record->keep_function = 1;
    return true;
  case tf_zm16:
    if (kind == pk_interrupt || kind == pk_interrupt_brk || kind == pk_rtos_interrupt) {
      record->keep_function = 1;
      return parse_zm16_interrupt_options(record);
    }
    if (kind == pk_saddr)
      record->applies_to_variables = 1;
    return true;
  case tf_gkp:
    return parse_gkp_entry_options(record, kind);
  case tf_j9:
  case tf_xq:
    return parse_j9_xq_entry_options(record, kind);
  default:
    return true;
  }
}

// N22D (C99 mode): interrupt routines and the RTOS's interrupt handlers take nothing and
// return nothing; its alarm and cyclic handlers and its tasks return nothing and take at
// most one argument; a register list of the call kinds names one register per parameter,
// each an integer or pointer no wider than its register.
static bool n22d_kind_fits_routine_type(const a_routine_pragma_slot &slot, a_type_ptr type) {
  int kind = slot.pragma_kind;
  a_routine_type_supplement_ptr extra = type->variant.routine.extra_info;
  a_param_type_ptr params = extra != nullptr ? extra->param_type_list : nullptr;
  bool prototyped = extra != nullptr && extra->prototyped;
  bool ellipsis = extra != nullptr && extra->has_ellipsis;
  bool returns_void = is_void_type(type->variant.routine.return_type);
  int count = 0;
  for (a_param_type_ptr p = params; p != nullptr; p = p->next)
    ++count;
  switch (kind) {
  case pk_interrupt:
  case 71:  // INTERRUPT
  case 90:  // inthandler
  case 91:
  case 92:  // handler
  case 93:
    // Demands a prototype, so "void f()" without "void" in the parentheses does not pass in C; the
    // handler kinds below do not ask for one.
    return returns_void && prototyped && count == 0;
  case pk_almhandler:
  case 87:
  case pk_cychandler:
  case 89:
  case pk_task:
  case 95:
    return returns_void && !ellipsis && count <= 1;
  default:
    break;
  }
  // 0x100 is the bit parse_n22d_register_list sets, also for "()", so an empty list is compared
  // with the parameters as well.
  if (!is_n22d_register_call_kind(kind) || slot.options == nullptr || !(slot.options->flags_b & 0x100))
    return true;
  if (!prototyped || ellipsis || count != slot.options->register_count)
    return false;
  int i = 0;
  for (a_param_type_ptr p = params; p != nullptr; p = p->next, ++i) {
    // Typedefs are removed first, so that the class and size tested are those of the real type.
    a_type_ptr t = f_skip_typerefs(p->type);
    if (!is_integral_type(t) && !is_pointer_type(t))
      return false;
    if (t->size > slot.options->register_widths[i])
      return false;
  }
  return true;
}

// False means that the kind does not suit the routine. An empty slot passes, which lets both slots
// of an entry be checked without a test beforehand.
bool check_family_function_pragma(const a_routine_pragma_slot &slot, a_routine_ptr routine) {
  int kind = slot.pragma_kind;
  if (kind == 0)
    return true;
  // Functions the compiler made itself accept just the kinds that concern alignment (VT) and the
  // absence of the stack protector.
  if (routine->compiler_generated) {
    if (target_family == tf_vt)
      return kind == pk_noinstalign || kind == pk_instalign4 || kind == pk_instalign8 ||
             kind == pk_no_stack_protector;
    return kind == pk_no_stack_protector;
  }
  a_type_ptr type = f_skip_typerefs(routine->type);
  if (type->kind != tk_routine)
    return false;
  a_routine_type_supplement_ptr extra = type->variant.routine.extra_info;
  bool member = extra != nullptr && extra->class_type != nullptr;
  bool returns_void = is_void_type(type->variant.routine.return_type);
  switch (target_family) {
  case tf_vt:
    if (kind == pk_interrupt || kind == pk_task || kind == pk_taskexception)
      return !member && returns_void;
    if (kind == pk_inline_asm || kind == pk_entry || kind == pk_almhandler ||
        kind == pk_cychandler)
      return !member;
    return true;
  case tf_zm16:
    if (kind == pk_interrupt || kind == pk_interrupt_brk || kind == pk_rtos_interrupt)
      return returns_void && extra != nullptr && extra->prototyped &&
             extra->param_type_list == nullptr;
    return true;
  case tf_n22d:
    return !c99 || n22d_kind_fits_routine_type(slot, type);
  case tf_gkp:
    // inline_asm needs a static function on GKP, and entry a non-static one. Both cases give their
    // own message and return true, since the mismatch has then already been reported.
    if (kind == pk_inline_asm && routine->storage_class != sc_static) {
      error_at_curr_pos(3131);
      return true;
    }
    if (kind == pk_entry && routine->storage_class == sc_static) {
      error_at_curr_pos(378);
      return true;
    }
    return true;
  default:
    return true;
  }
}

// VT: an interrupt routine with the hooks calls _ENTER_ISR(unsigned long) and
// _LEAVE_ISR(void), both returning void; they must be declared so, and are kept.
void check_vt_interrupt_hooks() {
  struct a_hook {
    const char *name;
    bool takes_unsigned_long;
  };
  for (const a_hook &hook : {a_hook{"_ENTER_ISR", true}, a_hook{"_LEAVE_ISR", false}}) {
    a_locator locator = empty_locator;
    a_symbol *symbol = lookup_symbol_header(hook.name, std::strlen(hook.name), &locator);
    if (symbol == nullptr || symbol->kind == sk_undefined) {
      error_at_curr_pos_with_str(20, hook.name);
      continue;
    }
    a_routine_ptr routine = symbol->kind == sk_routine ? symbol->kind_data.routine : nullptr;
    a_type_ptr type = routine != nullptr ? f_skip_typerefs(routine->type) : nullptr;
    bool fits = type != nullptr && type->kind == tk_routine &&
                is_void_type(type->variant.routine.return_type);
    if (fits) {
      a_routine_type_supplement_ptr extra = type->variant.routine.extra_info;
      a_param_type_ptr params = extra != nullptr ? extra->param_type_list : nullptr;
      if (hook.takes_unsigned_long) {
        a_type_ptr p = params != nullptr ? f_skip_typerefs(params->type) : nullptr;
        // `extra` is safe to use because `params` came from it: a non-null parameter means a
        // non-null supplement.
        fits = p != nullptr && params->next == nullptr && p->kind == tk_integer &&
               p->variant.integer.int_kind == ik_unsigned_long && !extra->has_ellipsis;
      } else {
        // A prototype is required: "void _LEAVE_ISR()" in the old C style says nothing about
        // parameters and is refused.
        fits = params == nullptr && extra != nullptr && extra->prototyped && !extra->has_ellipsis;
      }
    }
    if (!fits) {
      error_at_curr_pos_with_sym(147, symbol);
      continue;
    }
    // The generated calls do not appear in the source, so without these two marks the hooks could
    // be dropped as unused.
    mark_symbol_referenced(symbol);
    routine->definition_needed = 1;
  }
}

// VT: the routine of the unit that an entry pragma took.
static a_routine_ptr vt_entry_routine = nullptr;

// VT effects that need the routine itself: the single entry function, the interrupt hooks and the
// alignment mode. The other families have nothing to do here.
void apply_family_function_pragma(a_function_pragma_record *record, a_routine_ptr routine,
                                  a_symbol *) {
  if (target_family != tf_vt)
    return;
  for (const a_routine_pragma_slot &slot : record->slots)
    if (slot.pragma_kind == pk_entry) {
      if (vt_entry_routine != nullptr && vt_entry_routine != routine)
        error_at_curr_pos(3050);
      else
        vt_entry_routine = routine;
      break;
    }
  const a_routine_pragma_slot &first = record->slots[0];
  // Both bits are needed: parse_vt_interrupt_options has removed vt_hook where there is no vector.
  if (first.pragma_kind == pk_interrupt && (first.option_words[0] & vt_hook) &&
      (first.option_words[0] & vt_vect))
    check_vt_interrupt_hooks();
  // Instruction alignment: slot 1, else slot 2.
  for (int i = 0; i < 2; ++i) {
    const a_routine_pragma_slot &slot = record->slots[i];
    // The modes are 0 for noinstalign, 1 to 3 for instalign4 (plain, loop, inmostloop) and 4 to 6
    // for instalign8 in the same order. instalign8 with "loop" is thus 4 + 1 = 5.
    int base = slot.pragma_kind == pk_noinstalign   ? 0
               : slot.pragma_kind == pk_instalign4 ? 1
               : slot.pragma_kind == pk_instalign8 ? 4
                                                   : -1;
    if (base < 0)
      continue;
    unsigned long a = slot.option_words[0];
    int mode = base == 0 ? 0
               : (a & vt_instalign_loop)       ? base + 1
               : (a & vt_instalign_inmostloop) ? base + 2
                                               : base;
    routine->instalign_mode = static_cast<a_byte>(mode);
    break;
  }
}

// Copies what slot 0 says into the variable. The same kind given again is accepted and its values
// replace the earlier ones; a different kind gives 3006 and changes nothing.
void apply_family_pragma_to_variable(a_function_pragma_record *record, a_variable_ptr variable) {
  const a_routine_pragma_slot &slot = record->slots[0];
  if (variable->pragma_kind != 0 && variable->pragma_kind != slot.pragma_kind) {
    error_at_curr_pos_with_str(3006, record->function_name);
    return;
  }
  if (target_family == tf_zm16 && slot.pragma_kind == pk_address) {
    if (!zm16_address_storage_fits(variable)) {
      error_at_curr_pos(3008);
      return;
    }
    if (slot.options != nullptr)
      check_zm16_variable_address(variable, slot.options->vector_number, &slot.position);
  }
  variable->pragma_kind = slot.pragma_kind;
  if ((slot.pragma_kind == pk_address || slot.pragma_kind == 66) && slot.options != nullptr) {
    variable->has_address_attribute = 1;
    variable->absolute_address = slot.options->vector_number;
  }
  // Once set, this also keeps a ZM16 variable from taking a fixed address, through
  // zm16_address_storage_fits.
  if (slot.pragma_kind == pk_saddr)
    variable->is_saddr = 1;
}

// Gives a variable the sections in force at its declaration. For J9 and XQ that is one name, and a
// variable is left alone when no name is set.
void assign_family_section_to_variable(a_variable_ptr variable) {
  if (target_family == tf_j9 || target_family == tf_xq) {
    if (j9_section_name[0] != nullptr)
      variable->section_name = j9_section_name[0];
    return;
  }
  // A constant section id other than 0 shows that sections were assigned before; a later
  // declaration of the variable does not move it.
  if (variable->section_ids[1] != 0)
    return;
  // All three data kinds are recorded, as the choice between constant, data and bss is not made
  // here. The program section does not concern variables, and the name stored is that of the data
  // kind.
  for (int k = 1; k <= 3; ++k)
    variable->section_ids[k] = section_kind_table[k].id;
  variable->section_name = section_kind_table[2].name;
}

void j9_default_option_settings(uint32_t words[4]) {
  for (int i = 0; i < 3; ++i)
    words[i] = static_cast<uint32_t>(optimization_record.numbers[i]);
  words[3] = 0;
}

void assign_family_section_to_routine(a_routine_ptr routine) {
  if (target_family == tf_j9)
    std::memcpy(routine->option_settings, j9_option_state, sizeof j9_option_state);
  if (target_family == tf_j9 || target_family == tf_xq) {
    // Assigned even when null, unlike for a variable: a routine declared after the name was turned
    // off has none.
    routine->code_section_name = j9_section_name[0];
    return;
  }
  for (int k = 0; k < 4; ++k)
    routine->section_ids[k] = section_kind_table[k].id;
  // The program section is stored a second time as the one for the routine's code.
  routine->text_section_id = section_kind_table[0].id;
}

void register_family_pragma_kinds() {
  const int f = target_family;
  rtos_interrupt_seen = false;
  vt_entry_routine = nullptr;
  vector_bank_state = a_vector_bank_state{};
  section_byte_order = default_byte_order();
  reset_section_kind_table();
  oscall_table[1] = oscall_table[2] = oscall_table[3] = an_oscall_entry{};
  // The strings are freed here, so the pointers to them are set to null further down before a
  // handler can run.
  j9_section_names.clear();
  j9_default_option_settings(j9_option_state);
  for (const char *&name : j9_section_name)
    name = nullptr;
  auto add_section = [](int kind, a_pragma_handler handler, int flags) {
    add_pragma_kind_description(kind, pbk_immediate, handler, flags, pkf2_omit_from_c_output,
                                es_warning);
  };
  auto add_list = [](std::initializer_list<int> kinds) {
    for (int kind : kinds)
      add_standard(kind, handle_function_list_pragma);
  };
  if (f == tf_vt) {
    // Known to the compiler so that they are not reported as unknown; the handler does nothing but
    // the optional compatibility message.
    for (int kind : {29, 30, 36, 37, 35, 31, 64, 65, 119, 120, 74, 75, 121, 122, 59, 60, 61, 62,
                     67, 68, 72, 73, 80, 81, 82, 83, 84, 85, 50, 51, 52, 47, 49, 58, 55, 56, 53,
                     54, 48, 57})
      add_standard(kind, handle_nz_compat_pragma);
    add_pragma_kind_description(pk_stacksize, pbk_immediate, handle_stacksize_si_su_pragma,
                                standard_flags, 0, es_error);
    add_list({pk_interrupt, 71, pk_inline, pk_noinline, pk_inline_asm, pk_entry, pk_address, 66,
              pk_almhandler, pk_cychandler, pk_task, pk_taskexception, pk_noinstalign,
              pk_instalign4, pk_instalign8, pk_stack_protector, pk_no_stack_protector});
    add_standard(pk_bit_order, handle_bit_order_pragma, false);
    add_standard(pk_option, handle_option_pragma_without_effect);
    add_pragma_kind_description(pk_packoption, pbk_immediate, pragma_pack_handler,
                                standard_flags, 0, es_warning);
    add_standard(pk_endian, handle_endian_pragma);
    add_standard(pk_oscall, handle_oscall_pragma);
    add_standard(pk_osparameter, handle_oscall_pragma);
    add_section(pk_section, handle_generic_section_pragma, pkf_il_entry_at_file_scope);
    add_section(pk_section_upper, handle_generic_section_pragma, pkf_il_entry_at_file_scope);
  } else if (f == tf_zm16) {
    add_list({pk_noinline, pk_inline_asm, pk_address, pk_interrupt_brk, pk_rtos_task, pk_saddr,
              pk_callt, pk_stack_protector, pk_no_stack_protector, pk_near, pk_far});
    if (!legacy_syntax_c)
      add_list({pk_inline});
    if (!legacy_syntax_a)
      add_list({pk_interrupt});
    add_section(pk_section, handle_generic_section_pragma, pkf_il_entry_at_file_scope);
    if (legacy_syntax_b) {
      for (int kind : {121, 122, 119, 120, 64, 65, 67, 68, 69, 70, 72, 73, 86, 87, 88, 89, 90,
                       91, 92, 93, 94, 95, 76, 77, 80, 81, 82, 83, 84, 85, 61, 62})
        add_standard(kind, handle_ignored_legacy_pragma);
      add_list({71, 66});
      add_section(pk_section_upper, handle_generic_section_pragma, pkf_il_entry_at_file_scope);
      // Tied to the next construct while the closing kinds below run during preprocessing, as the
      // end of a block must be noticed while its lines are still being read.
      for (int kind : {26, 78})
        add_pragma_kind_description(kind, pbk_next_construct, handle_ignored_legacy_pragma,
                                    pkf_applies_to_declarations | pkf_applies_to_statements, 0,
                                    es_warning);
      for (int kind : {27, 79})
        add_pragma_kind_description(kind, pbk_preproc_immediate, handle_endasm_pragma,
                                    pkf_fetch_pp_tokens, pkf2_omit_from_c_output, es_warning);
      add_section(pk_special, handle_nz30_special_pragma, pkf_il_entry_at_file_scope);
      add_section(75, handle_nz30_special_pragma, pkf_il_entry_at_file_scope);
    }
    add_standard(pk_rtos_interrupt, handle_rtos_interrupt_pragma);
    if (legacy_syntax_a) {
      for (int kind : {136, 137, 138, 139, 140, 141, 142, 143, 110})
        add_standard(kind, handle_ignored_legacy_pragma);
      // The twenty kinds are ten pairs, matching the groups in handle_legacy_intrinsic_pragma; a
      // change to one range needs the other changed as well.
      for (int kind = 144; kind <= 163; ++kind)
        add_pragma_kind_description(kind, pbk_immediate, handle_legacy_intrinsic_pragma,
                                    pkf_il_entry_at_file_scope, 0, es_warning);
      add_section(pk_section_upper, handle_generic_section_pragma, pkf_il_entry_at_file_scope);
      add_standard(pk_sfr, handle_sfr_pragma);
      add_standard(181, handle_sfr_pragma);
      // INTERRUPT, vect and VECT take interrupt's registration, RTOS_INTERRUPT that of
      // rtos_interrupt, RTOS_TASK that of rtos_task.
      add_standard(pk_interrupt, handle_legacy_interrupt_pragma);
      for (int kind : {71, 182, 183, 131, 133})
        add_standard(kind, nullptr);
    }
    if (legacy_syntax_c) {
      auto add_next_declaration = [](int kind, a_pragma_handler handler) {
        add_pragma_kind_description(kind, pbk_next_construct, handler,
                                    pkf_applies_to_declarations | pkf_expand_macros,
                                    pkf2_omit_from_c_output, es_warning);
      };
      add_next_declaration(pk_inline, handle_iar_inline_pragma);
      add_next_declaration(184, handle_vector_bank_pragma);
      add_next_declaration(179, handle_location_pragma);
      add_next_declaration(185, handle_vector_bank_pragma);
      for (int kind : {164, 165, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 178})
        add_standard(kind, handle_ignored_legacy_pragma);
      // "STDC" keeps the core's registration when it has one.
      if (pragma_kind_table[pk_stdc] == nullptr)
        add_standard(pk_stdc, handle_ignored_legacy_pragma);
    }
  } else if (f == tf_gkp) {
    add_list({pk_inline_asm, pk_inline, pk_noinline, pk_entry, pk_gwm_write_only,
              pk_num_uniform});
    add_standard(pk_stacksize, handle_gkp_stacksize_pragma);
    add_section(pk_section, handle_generic_section_pragma, pkf_il_entry_at_file_scope);
    add_pragma_kind_description(pk_unroll, pbk_next_construct, handle_unroll_pragma,
                                pkf_applies_to_statements | pkf_expand_macros,
                                pkf2_omit_from_c_output, es_warning);
  } else if (f == tf_j9 || f == tf_xq) {
    bool j9 = f == tf_j9;
    add_section(pk_section, handle_j9_xq_section_pragma,
                pkf_il_entry_at_file_scope | pkf_make_argument_text);
    add_list({pk_abs16, pk_global_register, pk_interrupt, pk_inline, pk_inline_asm, pk_regsave,
              pk_noregsave, pk_entry, pk_address});
    // The abs8 and indirect forms exist for J9 alone; XQ takes a set of other kinds through the
    // same list handler.
    if (j9)
      add_list({pk_abs8, pk_indirect});
    else
      add_list({47, 49, 50, 51, 52, 53, 54, 55, 58});
    add_pragma_kind_description(pk_stacksize, pbk_immediate, handle_j9_xq_stacksize_pragma,
                                standard_flags, 0, es_error);
    add_pragma_kind_description(pk_unpack, pbk_immediate, pragma_pack_handler, 0, 0, es_error);
    add_standard(pk_bit_order, handle_bit_order_pragma, false);
    if (j9) {
      add_standard(pk_option, handle_j9_option_pragma);
      // SECRET_FUNC goes with the old_j9c switches (all four change together).
      if (old_j9c_switches[1])
        add_standard(pk_secret_func, handle_function_list_pragma, false);
      // The asm text is captured first and attached to the declaration or statement that follows,
      // so the opening kind waits for a construct while the closing one acts at once.
      add_pragma_kind_description(pk_asm, pbk_next_construct, handle_asm_pragma,
                                  pkf_applies_to_declarations | pkf_applies_to_statements, 0,
                                  es_warning);
      add_pragma_kind_description(pk_endasm, pbk_preproc_immediate, handle_endasm_pragma,
                                  pkf_fetch_pp_tokens,
                                  pkf2_omit_from_c_output, es_warning);
    }
  } else if (f == tf_n22d) {
    for (int kind : {59, 60, 61, 62, 119, 120, 64, 65, 45, 66, 67, 68, 69, 70, 72, 73, 76, 77,
                     96, 97, 98, 99, 32, 71, 74, 75, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95})
      add_standard(kind, handle_n22d_entry_pragma);
    add_section(pk_section, handle_generic_section_pragma, pkf_il_entry_at_file_scope);
    add_section(pk_section_upper, handle_generic_section_pragma, pkf_il_entry_at_file_scope);
    for (int kind : {26, 78})
      add_pragma_kind_description(kind, pbk_next_construct, handle_asm_pragma,
                                  pkf_applies_to_declarations | pkf_applies_to_statements, 0,
                                  es_warning);
    // Registered with es_suppressed, so that a misplaced endasm stays quiet on N22D at the
    // registration's level, where J9 uses a warning.
    for (int kind : {27, 79})
      add_pragma_kind_description(kind, pbk_preproc_immediate, handle_endasm_pragma,
                                  pkf_fetch_pp_tokens, pkf2_omit_from_c_output, es_suppressed);
    // In C before C99 these kinds are accepted without a handler, so that they are known and pass
    // through with no effect here.
    if (language_mode != lm_cplusplus && !c99)
      for (int kind : {39, 102, 103, 104, 107, 108})
        add_pragma_kind_description(kind, pbk_immediate, nullptr, standard_flags, 0, es_warning);
  }
  // J9 and XQ have registered the kind above already, and the table test also respects a
  // registration made elsewhere. N22D and GKP do without it.
  if (f != tf_n22d && f != tf_gkp && pragma_kind_table[pk_unpack] == nullptr)
    add_pragma_kind_description(pk_unpack, pbk_immediate, pragma_pack_handler, 0, 0, es_error);
  // Classes take the option's bit order until a bit_order pragma changes it.
  current_bit_order = bit_order_is_right ? 1 : 0;
}
