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
#include "target.h"
#include "types.h"

namespace {

// Kinds of the families' routine pragmas that the writer treats apart.
enum { oscall_kind = 115, num_uniform_kind = 194 };

// The settings in force at the current point of the output. The writers below compare an entity's
// attributes with it, write a directive when they differ and then update it, so a directive of
// these kinds written elsewhere must be recorded here too. reset_pragma_state gives the starting
// values.
struct a_pragma_state {
  long data_attribute;
  long data_section;
  long text_kind;
  long text_section;
  long pmodule;
  int bit_order;
  a_byte stdc[7];
  uint32_t j9_options[4];
  long kind_ids[4];             // the named-kind form's current section per kind
  std::string kind_names[4];    // the kind-prefix form's current name per kind
  int byte_order;               // 1 little-endian
  a_byte vt_options[16];
  a_boolean handler_marked[4];  // 1 ret_int, 2 ext_tsk, 3 vret_tex
} state;

// Gives an empty string for a kind outside the table or without a name, so callers can compare and
// concatenate the result without a null test.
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
  // The attribute index counts only when it was given explicitly; otherwise 0 stands for default
  // placement.
  long a = variable->explicit_section_attribute ? variable->section_attribute_index : 0;
  long s = variable->section_ids[1];
  if (a == state.data_attribute && s == state.data_section)
    return;
  a_boolean is_const = (get_type_qualifiers(variable->type, false) & TQ_CONST) != 0;
  // A variable with default placement needs no "default" line while the attribute in force belongs
  // to the other group: indexes below 15 are passed over for const objects, those above 14 for the
  // rest. With attribute 3 in force a const variable writes nothing, while a non-const one returns
  // to the default.
  if (a == 0 && s == 0 &&
      ((is_const && state.data_attribute < 15) || (!is_const && state.data_attribute > 14)))
    return;
  state.data_attribute = a;
  state.data_section = s;
  if (a > 0) {
    write_section_line(qk500_section_attribute_names[a], s);
  } else if (s != 0) {
    write_section_line(nullptr, s);
    // A section line without an attribute also sets the text section in force, so the next routine
    // is compared with this id.
    state.text_section = s;
  } else {
    write_directive_line("#pragma section default", nullptr);
  }
}

void write_qk500_text_section_pragma(a_routine_ptr routine) {
  // Every attribute other than pctext counts as plain text, so routines that differ in some other
  // attribute cause no new line.
  long kind = routine->section_attribute_index == qsa_pctext ? qsa_pctext : qsa_text;
  long s = routine->text_section_id;
  if (kind == state.text_kind && s == state.text_section)
    return;
  state.text_kind = kind;
  state.text_section = s;
  write_section_line(kind == qsa_pctext ? "pctext" : "text", s);
}

void write_pmodule_pragma(long module) {
  // Modules matter only with multi_level above 0. Module -1 is the common one, "cmn"; module 3
  // gives "pm3".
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
  // The variable is skipped when it has no name to write. With the address flag, a variable stk
  // and the value 0x100 the item reads "sp=&stk+0x100".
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
  // Joins items with commas. The size, loop and register parts further down append to the string
  // directly and so bypass it.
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
      // Only VT writes the bank number, as "bank=3"; the other families get the bare word.
      if (w.first == 0x800 && target_family == tf_vt)
        item += "=" + std::to_string(o->bank_number);
      add(item);
    }
  if (a & 0x80)
    items += "size=" + std::to_string(o->inline_asm_size);
  // Zero entries in the register list are unused slots and are passed over: 4, 5, 0 gives "R4,R5".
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

// ZM16: one "vect=" per vector of an interrupt's set (bit k is address 2k), the bank and
// enable; other kinds their one vector.
std::string zm16_options(const a_pragma_options *o, unsigned kind) {
  std::vector<std::string> items;
  char number[32];
  if (o->flags_a & 0x40) {
    // An interrupt may serve several vectors, so its set is expanded into one item per address:
    // bit 4 gives "vect=0x8". The # form prints a zero address as a plain "0".
    if (kind == pk_interrupt) {
      a_byte addresses[64];
      int count = interrupt_vector_addresses(o, addresses);
      for (int i = 0; i < count; ++i) {
        std::snprintf(number, sizeof number, "vect=%#x", addresses[i]);
        items.push_back(number);
      }
    } else {
      std::snprintf(number, sizeof number, "vect=%#lx", o->vector_number);
      items.push_back(number);
    }
  }
  if (o->flags_a & 0x800)
    items.push_back("bank=RB" + std::to_string(o->bank_number));
  if (o->flags_c & pofc_enable_true)
    items.push_back("enable=true");
  else if (o->flags_c & pofc_enable_false)
    items.push_back("enable=false");
  std::string text;
  for (size_t i = 0; i < items.size(); ++i)
    text += (i == 0 ? "" : ",") + items[i];
  return "(" + text + ")";
}

// GKP: the clobbered registers and the uniform count and values of an inline_asm routine.
std::string gkp_options(const a_pragma_options *o) {
  std::string text = "(";
  a_boolean uniform = (o->flags_b & 0x10000) != 0;
  if (o->flags_a & 0x80000000UL) {
    text += "clobbers=";
    // When uniform items follow, the clobber list gets parentheses of its own, so that its commas
    // cannot be taken for separators between options.
    if (uniform)
      text += "(";
    std::string registers;
    // Registers 0 to 31 are in the first mask word and 32 to 47 in the second. Bits 2 and 33
    // together with the special clobber give "R2,R33,LPC"; an empty set is written as "none".
    for (unsigned r = 0; r < 48; ++r)
      if (o->clobber_mask[r / 32] & (1UL << (r % 32)))
        registers += (registers.empty() ? "R" : ",R") + std::to_string(r);
    if (o->special_clobber == 1)
      registers += registers.empty() ? "LPC" : ",LPC";
    text += registers.empty() ? "none" : registers;
    if (uniform)
      text += "),";
  }
  if (uniform) {
    text += "uniform_num=" + std::to_string(o->uniform_num);
    if (o->uniform_value_count != 0) {
      text += ",uniform_val=(";
      for (unsigned i = 0; i < o->uniform_value_count; ++i)
        text += (i == 0 ? "" : ",") + std::to_string(o->uniform_values[i]);
      text += ")";
    }
  }
  return text + ")";
}

// The register list of the N22D call kinds.
std::string register_list_options(const a_pragma_options *o) {
  static const char *const names[] = {"none", "r0l", "r0h", "r1l", "r1h", "r0", "r1",
                                      "r2",   "r3",  "a0",  "a1",  "r2r0", "r3r1", "a1a0"};
  std::string text = "(";
  // At most eight codes are read, and each indexes the names table: codes 5 and 7 give "(r0,r2)".
  // A code from 14 up adds no name.
  for (unsigned i = 0; i < o->register_count && i < 8; ++i) {
    a_byte code = o->register_codes[i];
    text += (i == 0 ? "" : ",") + std::string(code < 14 ? names[code] : "");
  }
  return text + ")";
}

// Chooses the option syntax by family first and then by flag bits. The order matters: the clobber
// bit lies in flags_a too, so its test must come before the general flags_a test, which would
// otherwise take those slots. What remains, QK500 above all, is written by the code below.
std::string routine_pragma_options(const a_pragma_options *o, unsigned kind) {
  if (target_family == tf_zm16)
    return o->flags_a != 0 || o->flags_c != 0 ? zm16_options(o, kind) : "";
  if ((o->flags_a & 0x80000000UL) || (o->flags_b & 0x10000))
    return gkp_options(o);
  if (o->flags_a != 0 && target_family != tf_qk500)
    return flag_word_options(o);
  if (o->flags_b & 0x100)
    return register_list_options(o);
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
  // The mask tells that the option was given at all; when neither the true nor the false bit is
  // set, the third form applies. The fpu and fxu items work the same way with "auto".
  if (b & 0xE00)
    add(b & pofb_enable_true ? "enable=true" : b & pofb_enable_false ? "enable=false" : "enable=manual");
  if (b & 0x3000) {
    if (b & pofb_priority) {
      // Codes 1 to 18 select a name from the table. From 19 on they are numbered interrupt
      // priorities, so 21 gives "EIINT_PRIORITY2". Code 0 writes no item.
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
    // No more than four parameter registers are written; a code outside the table leaves its place
    // between the commas empty.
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
  // With no item the result is an empty string, not "()", because the caller appends it straight
  // after the routine name.
  return items.empty() ? items : "(" + items + ")";
}

// The families whose section pragmas name the kind ("#pragma section data name").
a_boolean uses_named_kind_sections() {
  return target_family == tf_n22d || target_family == tf_vt || target_family == tf_zm16 ||
         target_family == tf_gkp;
}

const char *section_kind_name(int kind) {
  // Kinds are numbered 0 program, 1 constant, 2 data, 3 bss, here and in the other kind-indexed
  // arrays. The array is built on each call, so it follows the current section names.
  const char *names[4] = {section_names.program, section_names.constant, section_names.data,
                          section_names.bss};
  return names[kind] != nullptr ? names[kind] : "";
}

a_boolean is_group_name(const char *name) {
  // The first character must lie between 1 and 31. Null and empty names fail the test, and so do
  // bytes from 0x80 up where char is signed.
  return name != nullptr && name[0] > 0 && name[0] < 32;
}

// "#pragma section <kind> <name>" when the kind's section changes, "#pragma endian" first
// when the section's byte order is not the one in force. On ZM16 a name starting with a
// control character is a group of four consecutive ids, one per kind.
void write_named_kind_section_pragma(int kind, long id) {
  if (id == state.kind_ids[kind])
    return;
  long previous = state.kind_ids[kind];
  // The new id is recorded before its name is looked up, so an id without a name changes the state
  // but writes no line. The old one is kept for the group case below.
  state.kind_ids[kind] = id;
  // Starts out as the order in force, so a lookup that leaves it unchanged causes no endian line.
  int order = state.byte_order;
  const char *name = section_name_for_id(static_cast<int>(id), &order);
  if (name == nullptr || name[0] == '\0')
    return;
  if (order != state.byte_order) {
    state.byte_order = order;
    write_directive_line(order != 0 ? "#pragma endian little" : "#pragma endian big", nullptr);
  }
  if (target_family == tf_zm16 && is_group_name(name)) {
    const char *before = section_name_for_id(static_cast<int>(previous), nullptr);
    if (before != nullptr && before[0] != '\0' && !is_group_name(before) && std::strlen(name) > 1)
      write_directive_line("#pragma section", nullptr);
    // Skips the marker character, which is not part of the name.
    write_directive_line("#pragma section ", name + 1);
    for (int i = 0; i < 4; ++i) {
      // One group line switches all four kinds, so their ids are set together. Id 10 for kind 2
      // means the group starts at 8 and covers 8 to 11; an id whose name is not a group name is
      // recorded as 0. Later calls for the other kinds of the group then find nothing to change.
      long member = id - kind + i;
      state.kind_ids[i] = is_group_name(section_name_for_id(static_cast<int>(member), nullptr)) ? member : 0;
    }
    return;
  }
  std::string text = std::string("#pragma section ") + section_kind_name(kind) + " " + name;
  write_directive_line(text.c_str(), nullptr);
}

// "#pragma [abs8 |abs16 |indirect ]section <name>" when the kind's name changes.
void write_kind_section_pragma(int kind, const char *name) {
  static const char *const prefixes[4] = {"", "abs8 ", "abs16 ", "indirect "};
  std::string text = name != nullptr ? name : "";
  // A null name counts as empty, so leaving a named section writes the line without a name.
  // Variables and routines both use kind 0 and share one current name, so a switch made for one is
  // seen by the other.
  if (text == state.kind_names[kind])
    return;
  state.kind_names[kind] = text;
  std::string line = std::string("#pragma ") + prefixes[kind] + "section " + text;
  write_directive_line(line.c_str(), nullptr);
}

// The one section kind a variable is placed by: constant data for a const object not
// written at run time, else initialised or uninitialised data.
void write_variable_section_pragmas(a_variable_ptr variable, a_boolean written_at_run_time) {
  a_boolean has_init = variable_initializer(variable) != nullptr;
  // An object assigned at run time cannot stay in constant data, even if its type is const.
  a_boolean is_const = !written_at_run_time && (get_type_qualifiers(variable->type, false) & TQ_CONST) != 0;
  int kind;
  // The two rules differ for a const object without an initialiser: GKP puts it in bss (3), the
  // other families in constant data (1) when memory_attribute_from_const is set.
  if (target_family == tf_gkp)
    kind = !has_init ? 3 : is_const ? 1 : 2;
  else
    kind = is_const && memory_attribute_from_const ? 1 : !has_init ? 3 : 2;
  write_named_kind_section_pragma(kind, variable->section_ids[kind]);
}

} // namespace

void write_asm_pragma_body(const char *text) {
  // The endasm line is written even without a body, since the asm line that opened the block is
  // already out.
  if (text != nullptr)
    write_multiline_text(text);
  write_directive_line("#pragma endasm", nullptr);
}

// Has to run before output starts, or the first entities would be compared with the zeroed static
// state. The values stand for what holds without any directive.
void reset_pragma_state() {
  for (int k = 0; k < 4; ++k) {
    state.kind_ids[k] = current_section_for_kind(k);
    state.kind_names[k].clear();
  }
  state.byte_order = targ_little_endian ? 1 : 0;
  std::memset(state.vt_options, 0, sizeof state.vt_options);
  for (a_boolean &m : state.handler_marked)
    m = false;
  state.data_attribute = 0;
  state.data_section = 0;
  state.text_kind = pic ? qsa_pctext : qsa_text;
  state.text_section = 0;
  // -1 is the common module, so nothing is written until an entity belongs to a numbered one.
  state.pmodule = -1;
  state.bit_order = bit_order_is_right ? 1 : 0;
  // 4 is DEFAULT, so a routine whose state is DEFAULT writes no STDC line until another value has
  // been set at file level.
  for (a_byte &s : state.stdc)
    s = 4;
  j9_default_option_settings(state.j9_options);
}

void dump_associated_pragmas(void *entity, an_il_entry_kind) {
  // At file level there is no routine scope and the search is made with a null scope.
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
    // Addresses are padded to eight digits: 0x1000 to 0x10ff gives "0x00001000,0x000010ff". The id
    // part follows only if the range has an identifier.
    std::snprintf(text, sizeof text, "#pragma register_group 0x%08lx,0x%08lx", r->first, r->last);
    std::string line = text;
    if (r->identifier != nullptr)
      line += std::string(",id=\"") + r->identifier + "\"";
    write_directive_line(line.c_str(), nullptr);
  }
}

void write_bit_order_pragma(a_type_ptr class_type) {
  // 0 is written as left and any other value as right. Comparing with the order in force keeps a
  // run of classes of the same order down to one line.
  int order = class_type->variant.class_struct_union.bit_order;
  if (order == state.bit_order)
    return;
  state.bit_order = order;
  write_directive_line(order == 0 ? "#pragma bit_order left" : "#pragma bit_order right", nullptr);
}

// A directive line whose text includes entity names: no line break inside it.
void begin_directive_line(const char *text) {
  // Ends a started output line, because a directive must begin on its own. Wrapping stays off
  // until end_directive_line, so the two must be called as a pair.
  end_output_line_if_needed();
  begin_no_wrap();
  write_raw_text(text);
}

void end_directive_line() {
  end_no_wrap();
  end_output_line();
}

void write_variable_placement_pragmas(a_variable_ptr variable, a_storage_class written_class,
                                      a_boolean written_at_run_time) {
  // Only storage that this text defines is placed by kind; an extern declaration reaches just the
  // QK500 branch below.
  a_boolean placed = written_class == sc_static || written_class == sc_unspecified;
  // Static locals are placed on VT and ZM16 only; for the other families a local leaves the
  // section state alone.
  if (placed && (!variable->source_corresp.is_local || target_family == tf_vt || target_family == tf_zm16)) {
    if (uses_named_kind_sections())
      write_variable_section_pragmas(variable, written_at_run_time);
    else if (target_family == tf_j9 || target_family == tf_xq)
      write_kind_section_pragma(0, variable->section_name);
  }
  if (target_family == tf_qk500 &&
      (written_class == sc_extern || written_class == sc_static || written_class == sc_unspecified))
    write_qk500_data_section_pragma(variable);
  // The variable's own pragma (address and the like).
  if (variable->pragma_kind != 0) {
    position_output_at(&variable->position);
    std::string text = std::string("#pragma ") + pragma_name(variable->pragma_kind) + " ";
    begin_directive_line(text.c_str());
    write_entity_name(variable, iek_variable);
    // An address is appended as "=0x1000" right after the name. Other kinds append a register name
    // if there is one, or nothing.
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
  // Variables without linkage, such as locals, never switch the module.
  if (target_family == tf_qk500 && variable->source_corresp.name_linkage != nlk_none)
    write_pmodule_pragma(variable->core_number);
}

void write_routine_stdc_pragmas(a_routine_ptr routine) {
  for (unsigned kind = 1; kind <= 6; ++kind) {
    // The states are packed three bits per kind, kind 1 lowest; 0 means that nothing is recorded.
    // 0x11 is value 1 for kind 1 and value 2 for kind 2, which gives FP_CONTRACT OFF and
    // FENV_ACCESS ON if neither is in force yet.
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
  // Only the first three words decide whether a line is needed; the fourth is copied into the
  // state below but not compared.
  if (std::memcmp(settings, current, 3 * sizeof(uint32_t)) == 0)
    return;
  uint32_t defaults[4];
  j9_default_option_settings(defaults);
  std::string line = "#pragma option";
  if (std::memcmp(settings, defaults, 3 * sizeof(uint32_t)) != 0) {
    std::vector<std::string> items;
    // The exclusive or picks the bits that changed. A bit now set gives the plain name and a
    // cleared one the name with "no", as in "nooptimize".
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
      // This combination of flags and inline limit is what a plain "speed" means here, so no
      // sublist is written, however many bits changed.
      if (!(settings[1] == 0x27F && settings[2] == 105)) {
        std::vector<std::string> subs;
        // 0x304 takes in the loop bit 0x4 and the two-bit count at 0x300. 0x104 gives "loop=1",
        // 0x204 gives "loop=2", and a clear bit 0x4 gives "noloop" whatever the count says.
        if ((settings[1] ^ current[1]) & 0x304)
          subs.push_back(!(settings[1] & 0x4)               ? "noloop"
                         : ((settings[1] >> 8) & 3) == 1 ? "loop=1"
                                                          : "loop=2");
        // A new limit alone is reason enough for the item: with bit 0x10 set, a change from 105 to
        // 80 gives "inline=80".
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
  // Stored after the items are built, because current points into this state and they are computed
  // as differences from it.
  std::memcpy(state.j9_options, settings, sizeof settings);
}

// VT: "#pragma option" before a definition whose settings differ from those in force, with
// the items whose bits differ (bytes 12 to 14: optimisation level and speed, loop count and
// case mode, const_div, scope and schedule).
void write_option_pragma_for_vt(a_routine_ptr routine) {
  const a_byte *now = routine->option_settings;
  a_byte *current = state.vt_options;
  // All 16 bytes are compared, although items come only from bytes 12 to 14.
  if (std::memcmp(now, current, sizeof state.vt_options) == 0)
    return;
  static const a_byte defaults[16] = {};
  std::string line = "#pragma option";
  // All-zero settings are the defaults and give the bare line.
  if (std::memcmp(now, defaults, sizeof defaults) != 0) {
    std::vector<std::string> items;
    auto changed = [&](int byte, unsigned mask) { return ((now[byte] ^ current[byte]) & mask) != 0; };
    if (changed(12, 0x7)) {
      unsigned level = now[12] & 0x7;
      // Levels from 2 up are all written as "max".
      items.push_back(std::string("optimize=") + (level == 0 ? "0" : level == 1 ? "1" : "max"));
    }
    if (changed(12, 0x8))
      items.push_back((now[12] & 0x8) ? "speed" : "size");
    if (changed(13, 0x3F))
      items.push_back("loop=" + std::to_string(now[13] & 0x3F));
    // Byte 13 holds the loop count in its low six bits and the case mode in the top two. Going
    // from 0 to 0x42 gives "loop=2" and "case=ifthen"; if both top bits are set, ifthen wins.
    if (changed(13, 0xC0))
      items.push_back(std::string("case=") + ((now[13] & 0x40) ? "ifthen" : (now[13] & 0x80) ? "table" : "auto"));
    static const std::pair<unsigned, const char *> flags[] = {{0x1, "const_div"}, {0x2, "scope"}, {0x4, "schedule"}};
    for (const auto &f : flags)
      if (changed(14, f.first))
        items.push_back(std::string((now[14] & f.first) ? "" : "no") + f.second);
    line += " (";
    for (size_t i = 0; i < items.size(); ++i)
      line += (i == 0 ? "" : ",") + items[i];
    line += ")";
  }
  write_directive_line(line.c_str(), nullptr);
  std::memcpy(current, now, sizeof state.vt_options);
}

void write_routine_placement_pragmas(a_routine_ptr routine, a_boolean definition) {
  if (target_family == tf_qk500 && (definition || pic))
    write_qk500_text_section_pragma(routine);
  if (uses_named_kind_sections() && definition)
    for (int kind = 0; kind < 4; ++kind)
      write_named_kind_section_pragma(kind, routine->section_ids[kind]);
  if ((target_family == tf_j9 || target_family == tf_xq) && definition)
    write_kind_section_pragma(0, routine->code_section_name);
  if (target_family == tf_vt && definition)
    write_option_pragma_for_vt(routine);
  if (target_family == tf_j9 && definition)
    write_option_pragma_for_j9(routine);
}

// VT: the OS handler (1 ret_int, 2 ext_tsk, 3 vret_tex) a slot is written for, or that
// names the routine of an oscall slot.
int vt_handler_of_slot(const a_routine_pragma_slot &slot) {
  if (slot.pragma_kind == pk_interrupt)
    return slot.options != nullptr && (slot.options->flags_a & 0x100000) ? 1 : 0;
  const char *name = pragma_name(slot.pragma_kind);
  return std::strcmp(name, "task") == 0 ? 2 : std::strcmp(name, "taskexception") == 0 ? 3 : 0;
}

// Maps a routine name to the same handler numbers that vt_handler_of_slot gives, so both paths
// mark the same entry of handler_marked.
int vt_handler_named(const char *name) {
  if (name == nullptr)
    return 0;
  return std::strcmp(name, "ret_int") == 0 ? 1 : std::strcmp(name, "ext_tsk") == 0 ? 2
         : std::strcmp(name, "vret_tex") == 0 ? 3 : 0;
}

void write_routine_pragmas(a_routine_ptr routine) {
  static const char *const handler_calls[] = {nullptr, "ret_int()", "ext_tsk()", "vret_tex()"};
  for (const a_routine_pragma_slot &slot : routine->pragma_slots) {
    // Slots are filled from the front, and the first kind of 0 ends the list.
    if (slot.pragma_kind == 0)
      break;
    const a_pragma_options *o = slot.options;
    int needed_handler = 0;
    if (target_family == tf_vt) {
      if (slot.pragma_kind == oscall_kind) {
        int handler = vt_handler_named(routine->source_corresp.name);
        // The oscall line for this handler may already have been written ahead of an interrupt or
        // task slot; repeating it is avoided by skipping the slot.
        if (handler != 0 && state.handler_marked[handler])
          continue;
        if (handler != 0)
          state.handler_marked[handler] = true;
      } else {
        needed_handler = vt_handler_of_slot(slot);
        // Entry 0 is never marked, so a slot that needs no handler stays at 0 here.
        if (state.handler_marked[needed_handler])
          needed_handler = 0;
      }
    }
    if (o != nullptr && (o->flags_a & pofa_sp_variable) && o->sp_variable != nullptr)
      dump_variable_decl(o->sp_variable, true, false);
    position_output_at(&slot.position);
    const char *kind_name = pragma_name(slot.pragma_kind);
    std::string text = std::string("#pragma ") + (needed_handler != 0 ? "oscall" : kind_name) + " ";
    // A private copy, because flags are cleared below and the slot itself must stay unchanged.
    // Without options it is all zero, and the flag tests that follow find nothing.
    a_pragma_options options{};
    if (o != nullptr)
      options = *o;
    char number[48];
    if (options.flags_a & 0x800000) {
      std::snprintf(number, sizeof number, "/s=%lu ", options.s_value);
      text += number;
    }
    if (options.flags_a & 0x1000000)
      text += std::to_string(options.call_number) + " ";
    if (options.flags_a & 0x2000000) {
      std::snprintf(number, sizeof number, "/f=%ld ", static_cast<long>(options.f_value));
      text += number;
    }
    if (needed_handler != 0) {
      // These three bits are the /s, call number and /f prefixes just put into text. The oscall
      // line carries them, so they are removed before the slot's own line is built.
      options.flags_a &= ~0x3800000UL;
      text += handler_calls[needed_handler];
      state.handler_marked[needed_handler] = true;
      write_directive_line(text.c_str(), nullptr);
      text = std::string("#pragma ") + kind_name + " ";
    }
    unsigned long b = options.flags_b;
    static const std::pair<unsigned long, const char *> switches[] = {
        {0x1, "/C "}, {0x2, "/S="}, {0x4, "/B "}, {0x8, "/E "}, {0x10, "/V "}, {0x20, "/V4 "}};
    for (const auto &w : switches)
      if (b & w.first) {
        text += w.second;
        // "/S=" is the one switch with a value, so its number and the separating space are added
        // here; the other entries already end in a space.
        if (w.first == 0x2)
          text += std::to_string(options.s_value) + " ";
      }
    if (b & 0x40)
      text += std::to_string(options.vector_number) + " ";
    if (b & 0x80)
      text += std::to_string(options.second_vector) + " ";
    // From here on the line is written in pieces, since the routine name goes through
    // write_entity_name; it stays open until end_directive_line.
    begin_directive_line(text.c_str());
    write_entity_name(routine, iek_routine);
    if (target_family == tf_gkp && slot.pragma_kind == num_uniform_kind)
      write_raw_text((" " + std::to_string(options.num_uniform)).c_str());
    // The options follow the name without a space, and the string brings its own parentheses when
    // it is not empty.
    if (o != nullptr)
      write_raw_text(routine_pragma_options(&options, slot.pragma_kind).c_str());
    end_directive_line();
  }
  if (target_family == tf_qk500)
    write_pmodule_pragma(routine->pmodule_number);
}
