// Section and module pragmas of the QK500 family: "#pragma section" sets the attribute and
// name that the following variables, routines and string literals take; "#pragma
// pmodule" the module number of multi-level programs.
#include <cstring>
#include <deque>
#include <string>

#include "error.h"
#include "fe_options.h"
#include "lexical.h"
#include "pragma.h"
#include "pragma_target.h"
#include "scope_stk.h"
#include "section_table.h"
#include "token_cache.h"
#include "types.h"
#include "uploaddata/usage_record.h"

// The position in this table is the attribute number, and the range checks below rely on the
// order: 1 to 14 are data attributes (r0 1-3, ep 4-11, gp 12-14), 15 to 20 constant ones, then
// text, pctext and default. Entry 0 is empty and stands for no attribute. Moving an entry means
// revising those ranges and the literal numbers.
extern const char *const qk500_section_attribute_names[qk500_section_attribute_count] = {
    "",          "r0_disp16", "r0_disp23", "r0_disp32", "ep_auto",   "ep_disp4",
    "ep_disp5",  "ep_disp7",  "ep_disp8",  "ep_disp16", "ep_disp23", "ep_disp32",
    "gp_disp16", "gp_disp23", "gp_disp32", "pcconst16", "pcconst23", "pcconst32",
    "const",     "zconst",    "zconst23",  "text",      "pctext",    "default"};

a_qk500_section_state qk500_section_state;

namespace {

enum { kind_none = -1, kind_data = 0, kind_const = 1, kind_text = 2 };

bool is_data_group(int a) {
  return a >= 1 && a <= 14;
}
bool is_const_group(int a) {
  return a >= 15 && a <= 20;
}

int attribute_of_word(const std::string &word) {
  for (int a = 1; a < qk500_section_attribute_count; ++a)
    if (word == qk500_section_attribute_names[a])
      return a;
  return 0;
}

// Whether the options allow the attribute.
bool section_attribute_allowed(int a) {
  // The ep group, ep_auto included, is refused while save_ep is set; the gp group below follows
  // save_gp in the same way.
  if (a >= 4 && a <= 11 && save_ep)
    return false;
  if (a >= 12 && a <= 14 && save_gp)
    return false;
  if (a == qsa_pctext && !pic)
    return false;
  if (a >= 15 && a <= 17 && !pirod)
    return false;
  // These are ep_disp32 and gp_disp32. They need pid in addition to passing the save_ep or save_gp
  // test above.
  if ((a == 11 || a == 14) && !pid)
    return false;
  return true;
}

bool is_valid_section_name_text(const std::string &text) {
  if (text.empty())
    return false;
  for (unsigned char c : text)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
          c == '.' || c == '@' || c == '_'))
      return false;
  return true;
}

std::string token_text() {
  // The spelling in the source is preferred; the identifier's header serves only when no token
  // text is at hand. With neither, the result is an empty string.
  if (curr_token_start != nullptr && curr_token_len > 0)
    return std::string(curr_token_start, static_cast<size_t>(curr_token_len));
  if (curr_token == tok_identifier && curr_token_locator.header != nullptr)
    return std::string(curr_token_locator.header->name, curr_token_locator.header->length);
  return std::string();
}

// Section names the pragma state points to, kept for the run (a refused name too, which
// the state never takes).
std::deque<std::string> kept_section_names;

const char *keep_text(const std::string &text) {
  if (text.empty())
    return "";
  kept_section_names.push_back(text);
  return kept_section_names.back().c_str();
}

// An attribute without a name; false for 3057.
bool apply_attribute(a_qk500_section_state &s, int kind, int a) {
  // Without a kind, default resets data, const and text together; with one it resets just that
  // kind. String literals go back to the memory model only if const is among those reset, so "data
  // default" leaves them alone.
  if (a == qsa_default) {
    if (kind == kind_none || kind == kind_data)
      s.data_attribute = 0, s.data_name = "";
    if (kind == kind_none || kind == kind_const)
      s.const_attribute = 0, s.const_name = "";
    if (kind == kind_none || kind == kind_text)
      s.text_attribute = 0, s.text_name = "";
    if (kind == kind_none || kind == kind_const)
      s.string_literal_default = 1;
    return true;
  }
  // The refusals come before the first assignment, so a false result leaves the state untouched.
  // Without a kind the const side is cleared as well: "r0_disp16" gives data 1 and const 0, while
  // "data r0_disp16" gives data 1 and keeps const as it was.
  if (is_data_group(a)) {
    if (kind != kind_none && kind != kind_data)
      return false;
    s.data_attribute = a, s.data_name = "";
    if (kind == kind_none)
      s.const_attribute = 0, s.const_name = "";
    s.string_literal_default = 0;
    return true;
  }
  if (is_const_group(a)) {
    if (kind != kind_none && kind != kind_const)
      return false;
    s.const_attribute = a, s.const_name = "";
    if (kind == kind_none)
      s.data_attribute = 0, s.data_name = "";
    s.string_literal_default = 0;
    return true;
  }
  // text, pctext
  if (kind != kind_none)
    return false;
  // Callers filter out attribute 0 beforehand, so only text and pctext arrive here.
  s.text_attribute = a, s.text_name = "";
  return true;
}

// An attribute with a name string; the an error number, or 0.
int apply_named_attribute(a_qk500_section_state &s, int kind, int a, const char *name) {
  if (a == 0)
    return 3057;
  // The name is ignored for default, which resets names rather than setting them.
  if (a == qsa_default)
    return apply_attribute(s, kind, a) ? 0 : 3057;
  if (a == qsa_text) {
    if (kind != kind_none)
      return 3057;
    s.text_attribute = qsa_text, s.text_name = name;
    return 0;
  }
  // ep_auto picks its final attribute per variable from the type, so it cannot carry one name.
  // Testing this before the option check makes it 3057 even under save_ep.
  if (kind == kind_text || a == qsa_ep_auto)
    return 3057;
  if (!section_attribute_allowed(a))
    return 3066;
  if (a == qsa_pctext) {
    if (kind != kind_none)
      return 3057;
    s.text_attribute = qsa_pctext, s.text_name = name;
    return 0;
  }
  if (is_const_group(a)) {
    if (kind == kind_data)
      return 3057;
    s.const_attribute = a, s.const_name = name, s.string_literal_default = 0;
    if (kind == kind_none)
      s.data_attribute = 0, s.data_name = "";
    return 0;
  }
  // What is left is the data group without ep_auto, so a const kind is a mismatch.
  if (kind == kind_const)
    return 3057;
  s.data_attribute = a, s.data_name = name, s.string_literal_default = 0;
  if (kind == kind_none)
    s.const_attribute = 0, s.const_name = "";
  return 0;
}

// The module of the routine whose body is being parsed, or the current module.
a_routine_ptr routine_being_defined() {
  // Null means that no routine scope is open; callers then fall back to the current module.
  if (routine_scope_index < 0 || scope_stk_entries == nullptr)
    return nullptr;
  return scope_entry(routine_scope_index)->assoc_routine;
}

} // namespace

void reset_qk500_section_state() {
  // The values are matched to the members by position, so this list has to follow the order of the
  // declaration.
  qk500_section_state = a_qk500_section_state{0, "", 0, "", 0, "", 1, 0, -1, -1};
}

void release_qk500_section_names() {
  // The state is reset first so that it no longer points into the names freed next. Swapping with
  // an empty deque gives the storage back too.
  reset_qk500_section_state();
  std::deque<std::string>().swap(kept_section_names);
}

// Accepts an optional kind, then an attribute or a section name, then an optional name string.
// Once the token scan has begun, each exit must end it, passing 1 after an error.
void handle_qk500_section_pragma(a_pending_pragma *pragma) {
  a_qk500_section_state &s = qk500_section_state;
  const a_source_position *at = &pragma->directive_position;
  begin_pragma_token_scan(&pragma->tokens, 0);
  int error = 0;
  if (curr_token == tok_end_of_source) {
    int module = s.current_module, first = s.first_module, given = s.pmodule_given;
    reset_qk500_section_state();
    s.current_module = module, s.first_module = first, s.pmodule_given = given;
    // 24 lies one past the last attribute number, 23, so the bare form is recorded apart from any
    // attribute.
    record_qk_section_pragma_use(24);
    end_pragma_token_scan(0);
    return;
  }
  if (curr_token != tok_identifier) {
    error_at_pos(3058, at);
    end_pragma_token_scan(1);
    return;
  }
  int kind = kind_none;
  std::string word = token_text();
  get_token();
  // data, const and text count as a kind only if another identifier follows. "const zconst" is
  // kind const with attribute 19, "const" alone is attribute 18, and "data" alone is no attribute
  // and so becomes a section name.
  if (curr_token == tok_identifier && (word == "data" || word == "const" || word == "text")) {
    kind = word == "data" ? kind_data : word == "const" ? kind_const : kind_text;
    word = token_text();
    get_token();
  }
  int attribute = attribute_of_word(word);
  if (curr_token == tok_end_of_source) {
    if (attribute == 0) {
      record_qk_section_pragma_use(0);
      if (kind != kind_none) {
        error = 3057;
      } else {
        // A lone unknown word names the section for data, const and text at once, and drops their
        // attributes.
        const char *name = keep_text(word);
        s.data_attribute = s.const_attribute = s.text_attribute = 0;
        s.data_name = s.const_name = s.text_name = name;
        s.string_literal_default = 1;
      }
    } else if (!section_attribute_allowed(attribute)) {
      // The option test runs before the kind test, so an attribute that fails both reports 3066.
      error = 3066;
    } else if (!apply_attribute(s, kind, attribute)) {
      error = 3057;
    } else if (kind == kind_none && check == 3 &&
               (is_data_group(attribute) || is_const_group(attribute) ||
                attribute == qsa_default)) {
      // Without a kind, setting a data or const attribute also clears the other of the two; at
      // check level 3 this side effect is worth a warning. text and pctext touch nothing else and
      // stay silent.
      warning_at_pos_with_str(3042, at, "#pragma section");
    }
    if (error == 0 && attribute != 0)
      record_qk_section_pragma_use(attribute);
  } else if (curr_token == tok_string_literal) {
    if (attribute != 0)
      record_qk_section_pragma_use(attribute);
    // The string is copied before get_token, which replaces the current token's constant. The
    // length counts the terminator, so "abc" has length 4 and yields three characters.
    const char *value = curr_token_constant.variant.string.value;
    a_targ_size_t length = curr_token_constant.variant.string.length;
    std::string name = value != nullptr && length > 0 ? std::string(value, length - 1) : "";
    get_token();
    error = apply_named_attribute(s, kind, attribute, keep_text(name));
    // The state has taken the name before its characters are checked.
    if (error == 0 && attribute != qsa_default && !is_valid_section_name_text(name))
      error = 3058;
  } else {
    error = 3058;
  }
  if (error != 0)
    error_at_pos(error, at);
  end_pragma_token_scan(error != 0);
}

void handle_pmodule_pragma(a_pending_pragma *pragma) {
  a_qk500_section_state &s = qk500_section_state;
  // The module cannot change inside a routine body. This return comes before the scan begins, so
  // there is no scan to end.
  if (routine_scope_index >= 0) {
    warning_at_pos(609, &pragma->name_position);
    return;
  }
  begin_pragma_token_scan(&pragma->tokens, 0);
  // -2 marks an unusable operand, since -1 is already the common module, cmn.
  int module = -2;
  if (curr_token == tok_identifier) {
    std::string word = token_text();
    if (word == "cmn") {
      module = -1;
    } else if (word.size() >= 3 && word.size() <= 5 && word.compare(0, 2, "pm") == 0) {
      // One to three digits follow "pm", with no leading zero: "pm0" gives 0 and "pm255" gives
      // 255, while "pm01" and "pm256" stay at -2. A non-digit still enters n, but ok then discards
      // the result, and three characters cannot overflow it.
      std::string digits = word.substr(2);
      bool ok = !(digits.size() > 1 && digits[0] == '0');
      int n = 0;
      for (char c : digits) {
        ok = ok && c >= '0' && c <= '9';
        n = n * 10 + (c - '0');
      }
      if (ok && n <= 255)
        module = n;
    }
    get_token();
  }
  if (module == -2) {
    error_at_pos(3005, &pragma->directive_position);
    end_pragma_token_scan(1);
    return;
  }
  record_pmodule_pragma_use(module);
  s.pmodule_given = 1;
  s.current_module = module;
  // At level 1 only one numbered module may appear, and cmn does not count. pm1, cmn, pm1 passes;
  // pm1 then pm2 gives 3069, though the current module has already become 2.
  if (multi_level == 1 && module != -1) {
    if (s.first_module == -1)
      s.first_module = module;
    else if (s.first_module != module)
      error_at_pos(3069, &pragma->directive_position);
  }
  end_pragma_token_scan(0);
}

int ep_auto_attribute_for_type(a_type_ptr type) {
  // Arrays are judged by their innermost element, with typedefs removed at each step, so unsigned
  // char[4][8] is treated as unsigned char.
  type = skip_typedefs(type);
  while (type->kind == tk_array)
    type = skip_typedefs(type->variant.array.element_type);
  switch (type->kind) {
  case tk_integer:
    // The results are attribute numbers: 5 is ep_disp4, 6 ep_disp5, 7 ep_disp7 and 8 ep_disp8.
    // Plain char goes with signed char, and an enum gets 8 whatever its integer kind. Types such
    // as structures get 0.
    if (!type->variant.integer.is_enum) {
      switch (type->variant.integer.int_kind) {
      case ik_unsigned_char:
        return 5;
      case ik_unsigned_short:
        return 6;
      case ik_char:
      case ik_signed_char:
        return 7;
      default:
        break;
      }
    }
    return 8;
  case tk_float:
  case tk_pointer:
    return 8;
  default:
    return 0;
  }
}

void assign_section_to_variable(a_variable_ptr variable) {
  if (target_family != tf_qk500) {
    assign_family_section_to_variable(variable);
    return;
  }
  const a_qk500_section_state &s = qk500_section_state;
  bool is_const = (get_type_qualifiers(variable->type, true) & TQ_CONST) != 0;
  int attribute = is_const ? s.const_attribute : s.data_attribute;
  const char *name = is_const ? s.const_name : s.data_name;
  // The ids of the const, data and bss kinds (1 to 3) all take the chosen name.
  if (!variable->explicit_section_attribute && variable->section_ids[1] == 0) {
    int chosen = attribute == qsa_ep_auto ? ep_auto_attribute_for_type(variable->type) : attribute;
    int id = qk500_section_id_for_name(name);
    for (int i = 1; i <= 3; ++i)
      variable->section_ids[i] = id;
    variable->section_name = name;
    if (attribute != 0) {
      variable->section_attribute_index = chosen;
      variable->explicit_section_attribute = 1;
    } else {
      variable->section_attribute_index = is_const ? const_model_kind : data_model_kind;
    }
  }
  // The index is read back because it may come from the memory model or from an earlier
  // assignment, and the checks apply to those too. Extern variables are exempt.
  long a = variable->section_attribute_index;
  if (variable->storage_class != sc_extern &&
      ((pirod && a >= 18 && a <= 20) || (pid && a >= 1 && a <= 3))) {
    error_at_curr_pos(3124);
    variable->section_attribute_index = 0;
  }
  // This comes last because the module check reads the final attribute index.
  if (multi_level > 0)
    assign_pmodule_to_variable(variable);
}

void assign_section_to_routine(a_routine_ptr routine) {
  if (target_family != tf_qk500) {
    assign_family_section_to_routine(routine);
    return;
  }
  const a_qk500_section_state &s = qk500_section_state;
  routine->text_section_id = qk500_section_id_for_name(s.text_name);
  routine->section_ids[0] = routine->text_section_id;
  // Without pic the attribute index is left as it is. With pic a routine without a text attribute
  // gets pctext, and an explicit text is an error. The module step below depends on this value.
  if (pic) {
    routine->section_attribute_index = s.text_attribute != 0 ? s.text_attribute : qsa_pctext;
    if (s.text_attribute == qsa_text)
      error_at_curr_pos(3123);
  }
  if (multi_level > 0)
    assign_pmodule_to_routine(routine);
}

void assign_pic_section_to_routine(a_routine_ptr routine) {
  // Only a routine with neither a section nor an attribute is filled in, so an earlier assignment
  // stands.
  if (target_family != tf_qk500 || routine->text_section_id != 0 ||
      routine->section_attribute_index != 0)
    return;
  const a_qk500_section_state &s = qk500_section_state;
  routine->text_section_id = qk500_section_id_for_name(s.text_name);
  routine->section_attribute_index = s.text_attribute != 0 ? s.text_attribute : qsa_pctext;
}

void assign_section_to_string_literal(a_constant_ptr constant) {
  if (target_family != tf_qk500 || constant == nullptr || constant->kind != ck_string)
    return;
  const a_qk500_section_state &s = qk500_section_state;
  constant->variant.string.section_id = qk500_section_id_for_name(s.const_name);
  long a = s.string_literal_default ? const_model_kind : s.const_attribute;
  constant->variant.string.section_attribute_index = a;
  if (pirod && a >= 18 && a <= 20)
    error_at_curr_pos(3125);
  if (multi_level > 0) {
    // A literal inside a routine follows that routine's module, which may differ from the current
    // one if the routine was fixed earlier.
    a_routine_ptr routine = routine_being_defined();
    long module = routine != nullptr ? routine->pmodule_number : s.current_module;
    constant->variant.string.core_number = module;
    if (pirod && module == -1 && (a == 0 || (a >= 15 && a <= 17)))
      error_at_curr_pos(3127);
  }
}

void assign_pmodule_to_routine(a_routine_ptr routine) {
  if (multi_level < 1 || routine->pmodule_fixed)
    return;
  const a_qk500_section_state &s = qk500_section_state;
  // Position-independent code is refused in the common module. Marking the routine as fixed keeps
  // a later call from reporting it again.
  if (s.current_module == -1 && routine->section_attribute_index == qsa_pctext) {
    error_at_curr_pos(3126);
    routine->pmodule_fixed = 1;
    return;
  }
  routine->pmodule_number = routine->core_number = s.current_module;
  if (s.pmodule_given)
    routine->pmodule_fixed = 1;
}

void assign_pmodule_to_variable(a_variable_ptr variable) {
  if (variable->module_fixed)
    return;
  const a_qk500_section_state &s = qk500_section_state;
  long module = s.current_module;
  a_routine_ptr routine = routine_being_defined();
  // A static local follows its routine. If the routine was fixed to pm1 by a declaration and is
  // defined under pm2, it keeps 1, and so do its static locals.
  if (variable->storage_class == sc_static && variable->block_local && routine != nullptr)
    module = routine->pmodule_number;
  long a = variable->section_attribute_index;
  // The ep, gp and pcconst attributes, 4 to 17, are refused in the common module; the variable is
  // then fixed without a module being assigned here.
  if (module == -1 && a >= 4 && a <= 17) {
    error_at_curr_pos(3070);
    variable->module_fixed = 1;
    return;
  }
  variable->core_number = module;
  if (s.pmodule_given)
    variable->module_fixed = 1;
}
