// Pragmas of the C text: stored pragmas written back as they were, STDC pragmas, and the
// placement pragmas (QK500 sections, pmodule, bit order, register groups) re-created from
// the attributes of variables, routines and types when the placement changes; the
// interrupt and handler pragmas of routines with their option lists.
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "c_gen.h"
#include "error.h"
#include "fe_options.h"
#include "il_scopes.h"
#include "pragma.h"
#include "pragma_target.h"
#include "section_table.h"
#include "types.h"

namespace {

struct a_pragma_state {
  long data_attribute;
  long data_section;
  long text_kind;
  long text_section;
  long pmodule;
  int bit_order;
  a_byte stdc[7];
  uint32_t j9_options[4];
} state;

const char *pragma_name(unsigned kind) {
  const char *name = kind < pragma_name_table_size ? pragma_kind_names[kind] : nullptr;
  return name != nullptr ? name : "";
}

void dump_stdc_pragma(unsigned kind, unsigned value) {
  static const char *const names[] = {nullptr,
                                      "FP_CONTRACT ",
                                      "FENV_ACCESS ",
                                      "CX_LIMITED_RANGE ",
                                      "FX_FULL_PRECISION ",
                                      "FX_FRACT_OVERFLOW ",
                                      "FX_ACCUM_OVERFLOW "};
  static const char *const values[] = {nullptr, "OFF", "ON", "SAT", "DEFAULT"};
  if (kind < 1 || kind > 6)
    internal_error("dump_stdc_pragma: bad kind");
  if (value < 1 || value > 4)
    internal_error("dump_stdc_pragma: bad value");
  std::string text = std::string("#pragma STDC ") + names[kind] + values[value];
  write_directive_line(text.c_str(), nullptr);
  if (c_gen_current_routine == nullptr)
    state.stdc[kind] = static_cast<a_byte>(value);
}


void dump_pragma(a_pragma_ptr pragma) {
  // STDC pragmas are left out of the plain copy and written from their number and value.
  if (pragma->kind == pk_stdc) {
    position_output_at(&pragma->position);
    if (c_gen_current_routine != nullptr)
      dump_stdc_pragma(pragma->kind_word & 0xFF, (pragma->kind_word >> 8) & 0xFF);
    return;
  }
  if (pragma->omit)
    return;
  position_output_at(&pragma->position);
  const char *name = pragma_name(pragma->kind);
  if (std::strcmp(name, "ident") == 0) {
    std::string text = "#ident ";
    text += pragma->arg_text != nullptr ? pragma->arg_text : "";
    write_directive_line(text.c_str(), nullptr);
    return;
  }
  if (pragma->arg_text == nullptr)
    internal_error("dump_pragma: NULL pragma_text");
  a_byte saved = c_gen_ocb.no_string_splitting;
  c_gen_ocb.no_string_splitting = 1;
  write_directive_line("#pragma ", pragma->arg_text);
  c_gen_ocb.no_string_splitting = saved;
  if (pragma->kind == pk_asm || pragma->kind == pk_asm_upper)
    write_asm_pragma_body(pragma->asm_block);
}

// The first "#pragma section" line of QK500 data: the attribute name and a quoted name.
void write_section_line(const char *attribute, long section_id) {
  std::string text = "#pragma section";
  if (attribute != nullptr && attribute[0] != '\0') {
    text += ' ';
    text += attribute;
  }
  if (section_id != 0) {
    int order = 0;
    const char *name = section_name_for_id(static_cast<int>(section_id), &order);
    if (name != nullptr && name[0] != '\0') {
      text += " \"";
      text += name;
      text += '"';
    }
  }
  write_directive_line(text.c_str(), nullptr);
}

void write_qk500_data_section_pragma(a_variable_ptr variable) {
  long a = variable->explicit_section_attribute ? variable->section_attribute_index : 0;
  long s = variable->section_ids[1];
  if (a == state.data_attribute && s == state.data_section)
    return;
  a_boolean is_const = (get_type_qualifiers(variable->type, false) & TQ_CONST) != 0;
  if (a == 0 && s == 0 &&
      ((is_const && state.data_attribute < 15) || (!is_const && state.data_attribute > 14)))
    return;
  state.data_attribute = a;
  state.data_section = s;
  if (a > 0) {
    write_section_line(qk500_section_attribute_names[a], s);
  } else if (s != 0) {
    write_section_line(nullptr, s);
    state.text_section = s;
  } else {
    write_directive_line("#pragma section default", nullptr);
  }
}

void write_qk500_text_section_pragma(a_routine_ptr routine) {
  long kind = routine->section_attribute_index == qsa_pctext ? qsa_pctext : qsa_text;
  long s = routine->text_section_id;
  if (kind == state.text_kind && s == state.text_section)
    return;
  state.text_kind = kind;
  state.text_section = s;
  write_section_line(kind == qsa_pctext ? "pctext" : "text", s);
}

void write_pmodule_pragma(long module) {
  if (multi_level <= 0 || module == state.pmodule)
    return;
  state.pmodule = module;
  if (module == -1) {
    write_directive_line("#pragma pmodule cmn", nullptr);
  } else {
    char text[48];
    std::snprintf(text, sizeof text, "#pragma pmodule pm%ld", module);
    write_directive_line(text, nullptr);
  }
}

// The option list of a routine pragma slot: the stack, trap-number and size options, then
// the QK500 interrupt options; empty when no option is set (the pragmas take no "()").
// "sp=" with the stack variable ("&" first when flag 0x1 asks for its address) and the
// value, "+" between them when both are given.
std::string sp_option_item(const a_pragma_options *o) {
  unsigned long a = o->flags_a;
  std::string item = "sp=";
  if ((a & pofa_sp_variable) && o->sp_variable != nullptr && o->sp_variable->source_corresp.name != nullptr)
    item += std::string((a & 0x1) ? "&" : "") + o->sp_variable->source_corresp.name;
  if (a & pofa_sp_value) {
    char value[32];
    std::snprintf(value, sizeof value, "0x%lx", o->sp_value);
    item += std::string((a & pofa_sp_variable) ? "+" : "") + value;
  }
  return item;
}

// The option list of the VT, J9 and XQ entries: the items of the flag word, then the sizes
// and registers written without separator.
std::string flag_word_options(const a_pragma_options *o) {
  std::string items;
  auto add = [&](const std::string &item) {
    if (!items.empty())
      items += ',';
    items += item;
  };
  unsigned long a = o->flags_a;
  if (a & (pofa_sp_variable | pofa_sp_value))
    add(sp_option_item(o));
  if (a & pofa_tn)
    add("tn=" + std::to_string(o->tn_value));
  if (a & 0x40)
    add("vect=" + std::to_string(o->vector_number));
  static const std::pair<unsigned long, const char *> words[] = {
      {0x400, "resbank"},        {0x800, "bank"},          {0x1000, "sr_rts"},
      {0x2000, "rts"},           {0x4000, "branch_in_else"}, {0x8000, "double_branch"},
      {0x10000, "double_compare"}, {0x20000, "fint"},      {0x40000, "save"},
      {0x80000, "enable"},       {0x100000, "os"},         {0x200000, "notable"},
      {0x400000, "hook"},        {0x8000000, "acc"},       {0x10000000, "no_acc"}};
  for (const auto &w : words)
    if (a & w.first) {
      std::string item = w.second;
      if (w.first == 0x800 && target_family == tf_vt)
        item += "=" + std::to_string(o->bank_number);
      add(item);
    }
  if (a & 0x80)
    items += "size=" + std::to_string(o->inline_asm_size);
  if (a & 0x4000000)
    for (a_byte r : o->register_list)
      if (r != 0)
        items += std::string(items.empty() ? "" : ",") + "R" + std::to_string(r);
  if (a & 0x20000000)
    items += "loop";
  if (a & 0x40000000)
    items += "inmostloop";
  return "(" + items + ")";
}

std::string routine_pragma_options(const a_pragma_options *o) {
  if (o->flags_a != 0 && target_family != tf_qk500 && target_family != tf_zm16 &&
      !(o->flags_a & 0x80000000UL) && !(o->flags_b & 0x10000))
    return flag_word_options(o);
  static const char *const priorities[] = {nullptr, "SYSERR", "HVTRAP", "FETRAP", "TRAP0", "TRAP1", "RIE",
                                           "FPP",   "FPI",    "FXE",    "UCPOP",  "MIP",   "MDP",
                                           "ITLBE", "DTLBE",  "PIE",    "MAE",    "FENMI", "FEINT"};
  static const char *const registers[] = {"", "eiic", "feic", "fpsr", "fxsr", "fxxc", "fxxp"};
  std::string items;
  auto add = [&](const std::string &item) {
    if (!items.empty())
      items += ',';
    items += item;
  };
  unsigned long a = o->flags_a;
  if (a & (pofa_sp_variable | pofa_sp_value))
    add(sp_option_item(o));
  if (a & pofa_tn)
    add("tn=" + std::to_string(o->tn_value));
  if (a & pofa_size)
    add("size=" + std::to_string(o->inline_asm_size));
  unsigned long b = o->flags_b;
  if (b & 0xE00)
    add(b & pofb_enable_true ? "enable=true" : b & pofb_enable_false ? "enable=false" : "enable=manual");
  if (b & 0x3000) {
    if (b & pofb_priority) {
      unsigned p = o->priority_code;
      if (p >= 1 && p <= 18)
        add(std::string("priority=") + priorities[p]);
      else if (p >= 19)
        add("priority=EIINT_PRIORITY" + std::to_string(p - 19));
    } else {
      add("channel=" + std::to_string(o->channel));
    }
  }
  if (b & 0xC000)
    add(b & pofb_callt_true ? "callt=true" : "callt=false");
  if (b & 0xE0000)
    add(b & pofb_fpu_true ? "fpu=true" : b & pofb_fpu_false ? "fpu=false" : "fpu=auto");
  if (b & 0x2C000000)
    add(b & pofb_fxu_true ? "fxu=true" : b & pofb_fxu_false ? "fxu=false" : "fxu=auto");
  if (b & pofb_param) {
    std::string item = "param=(";
    for (unsigned i = 0; i < o->param_count && i < 4; ++i) {
      if (i != 0)
        item += ',';
      unsigned r = o->param_registers[i];
      item += r < 7 ? registers[r] : "";
    }
    add(item + ")");
  }
  if (b & pofb_resbank)
    add("resbank");
  return items.empty() ? items : "(" + items + ")";
}

} // namespace

void write_asm_pragma_body(const char *text) {
  if (text != nullptr)
    write_multiline_text(text);
  write_directive_line("#pragma endasm", nullptr);
}

void reset_pragma_state() {
  state.data_attribute = 0;
  state.data_section = 0;
  state.text_kind = pic ? qsa_pctext : qsa_text;
  state.text_section = 0;
  state.pmodule = -1;
  state.bit_order = bit_order_is_right ? 1 : 0;
  for (a_byte &s : state.stdc)
    s = 4;
  j9_default_option_settings(state.j9_options);
}

void dump_associated_pragmas(void *entity, an_il_entry_kind) {
  an_il_scope_ptr scope = c_gen_current_routine != nullptr ? c_gen_current_scope : nullptr;
  a_pragma_ptr first = find_assoc_pragma(entity, scope, nullptr);
  if (first == nullptr)
    internal_error("dump_associated_pragmas: assoc pragma not found");
  for (a_pragma_ptr p = first; p != nullptr; p = find_assoc_pragma(entity, scope, p))
    dump_pragma(p);
}

void dump_scope_pragmas(an_il_scope_ptr scope, a_boolean asm_only) {
  for (a_pragma_ptr p = scope->pragmas; p != nullptr; p = p->next) {
    if (p->entity != nullptr)
      continue;
    a_boolean is_asm = p->kind == pk_asm || p->kind == pk_asm_upper;
    if (is_asm == asm_only)
      dump_pragma(p);
  }
}

void write_register_group_pragmas() {
  for (a_register_group_range *r = register_group_ranges; r != nullptr; r = r->next) {
    char text[96];
    std::snprintf(text, sizeof text, "#pragma register_group 0x%08lx,0x%08lx", r->first, r->last);
    std::string line = text;
    if (r->identifier != nullptr)
      line += std::string(",id=\"") + r->identifier + "\"";
    write_directive_line(line.c_str(), nullptr);
  }
}

void write_bit_order_pragma(a_type_ptr class_type) {
  int order = class_type->variant.class_struct_union.bit_order;
  if (order == state.bit_order)
    return;
  state.bit_order = order;
  write_directive_line(order == 0 ? "#pragma bit_order left" : "#pragma bit_order right", nullptr);
}

// A directive line whose text includes entity names: no line break inside it.
void begin_directive_line(const char *text) {
  end_output_line_if_needed();
  begin_no_wrap();
  write_raw_text(text);
}

void end_directive_line() {
  end_no_wrap();
  end_output_line();
}

void write_variable_placement_pragmas(a_variable_ptr variable, a_storage_class written_class) {
  if (target_family == tf_qk500 &&
      (written_class == sc_extern || written_class == sc_static || written_class == sc_unspecified))
    write_qk500_data_section_pragma(variable);
  // The variable's own pragma (address and the like).
  if (variable->pragma_kind != 0) {
    position_output_at(&variable->position);
    std::string text = std::string("#pragma ") + pragma_name(variable->pragma_kind) + " ";
    begin_directive_line(text.c_str());
    write_entity_name(variable, iek_variable);
    if (variable->pragma_kind == pk_address) {
      char address[32];
      std::snprintf(address, sizeof address, "=0x%lx", variable->absolute_address);
      write_raw_text(address);
    } else if (variable->placement_register != nullptr) {
      write_raw_text("=");
      write_raw_text(variable->placement_register);
    }
    end_directive_line();
  }
  if (target_family == tf_qk500 && variable->source_corresp.name_linkage != nlk_none)
    write_pmodule_pragma(variable->core_number);
}

void write_routine_stdc_pragmas(a_routine_ptr routine) {
  for (unsigned kind = 1; kind <= 6; ++kind) {
    unsigned value = (routine->stdc_states >> (3 * (kind - 1))) & 7;
    if (value != 0 && value != state.stdc[kind])
      dump_stdc_pragma(kind, value);
  }
}

// J9: "#pragma option" before a definition whose options differ from those in force; the
// items say what differs from them, a bare line returns to the option= values.
void write_option_pragma_for_j9(a_routine_ptr routine) {
  uint32_t settings[4];
  std::memcpy(settings, routine->option_settings, sizeof settings);
  const uint32_t *current = state.j9_options;
  if (std::memcmp(settings, current, 3 * sizeof(uint32_t)) == 0)
    return;
  uint32_t defaults[4];
  j9_default_option_settings(defaults);
  std::string line = "#pragma option";
  if (std::memcmp(settings, defaults, 3 * sizeof(uint32_t)) != 0) {
    std::vector<std::string> items;
    auto flag_item = [&items](uint32_t now, uint32_t before, uint32_t bit, const char *name) {
      if ((now ^ before) & bit)
        items.push_back(std::string((now & bit) ? "" : "no") + name);
    };
    if ((settings[0] & 3) != (current[0] & 3)) {
      static const char *const kinds[] = {"auto", "ifthen", "table", ""};
      items.push_back(std::string("case=") + kinds[settings[0] & 3]);
    }
    static const std::pair<uint32_t, const char *> table_flags[] = {
        {0x4, "cmncode"}, {0x8, "cpuexpand"}, {0x10, "macsave"}, {0x20, "regexpansion"},
        {0x40, "optimize"}};
    for (const auto &f : table_flags)
      flag_item(settings[0], current[0], f.first, f.second);
    if (settings[1] != current[1] || settings[2] != current[2]) {
      std::string speed = "speed";
      if (!(settings[1] == 0x27F && settings[2] == 105)) {
        std::vector<std::string> subs;
        if ((settings[1] ^ current[1]) & 0x304)
          subs.push_back(!(settings[1] & 0x4)               ? "noloop"
                         : ((settings[1] >> 8) & 3) == 1 ? "loop=1"
                                                          : "loop=2");
        if (((settings[1] ^ current[1]) & 0x10) || settings[2] != current[2])
          subs.push_back((settings[1] & 0x10) ? "inline=" + std::to_string(settings[2])
                                              : std::string("noinline"));
        static const std::pair<uint32_t, const char *> speed_flags[] = {
            {0x1, "register"}, {0x2, "shift"}, {0x8, "switch"}, {0x20, "struct"},
            {0x40, "expression"}};
        for (const auto &f : speed_flags)
          if ((settings[1] ^ current[1]) & f.first)
            subs.push_back(std::string((settings[1] & f.first) ? "" : "no") + f.second);
        speed += "=(";
        for (size_t i = 0; i < subs.size(); ++i)
          speed += (i == 0 ? "" : ",") + subs[i];
        speed += ")";
      }
      items.push_back(speed);
    }
    line += " (";
    for (size_t i = 0; i < items.size(); ++i)
      line += (i == 0 ? "" : ",") + items[i];
    line += ")";
  }
  write_directive_line(line.c_str(), nullptr);
  std::memcpy(state.j9_options, settings, sizeof settings);
}

void write_routine_placement_pragmas(a_routine_ptr routine, a_boolean definition) {
  if (target_family == tf_qk500 && (definition || pic))
    write_qk500_text_section_pragma(routine);
  if (target_family == tf_j9 && definition)
    write_option_pragma_for_j9(routine);
}

void write_routine_pragmas(a_routine_ptr routine) {
  for (const a_routine_pragma_slot &slot : routine->pragma_slots) {
    if (slot.pragma_kind == 0)
      break;
    const a_pragma_options *o = slot.options;
    if (o != nullptr && (o->flags_a & pofa_sp_variable) && o->sp_variable != nullptr)
      dump_variable_decl(o->sp_variable, true, false);
    position_output_at(&slot.position);
    std::string text = std::string("#pragma ") + pragma_name(slot.pragma_kind) + " ";
    begin_directive_line(text.c_str());
    write_entity_name(routine, iek_routine);
    if (o != nullptr)
      write_raw_text(routine_pragma_options(o).c_str());
    end_directive_line();
  }
  if (target_family == tf_qk500)
    write_pmodule_pragma(routine->pmodule_number);
}
