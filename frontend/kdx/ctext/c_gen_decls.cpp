// Variable and routine declarations of the C text: storage classes, __declspec words,
// target keywords, placement pragmas, initialisers, definition headers with prototyped or
// old-style parameter lists.
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "c_gen.h"
#include "error.h"
#include "fe_options.h"
#include "il_scopes.h"
#include "mem.h"
#include "target_specifiers.h"
#include "types.h"

namespace {

// The initialisers of the local statics of the routine being written.
std::unordered_map<a_variable_ptr, a_local_static_init_ptr> local_static_inits;

// Walks the scope tree with an explicit stack instead of recursion and enters each local static's
// initialiser under its variable. It only adds to the map, so dump_routine_definition clears the
// map first; otherwise entries of the previous routine would stay. The scope must not be null.
void collect_local_static_inits(an_il_scope_ptr scope) {
  std::vector<an_il_scope_ptr> stack{scope};
  while (!stack.empty()) {
    an_il_scope_ptr s = stack.back();
    stack.pop_back();
    for (a_local_static_init_ptr l = s->local_static_inits; l != nullptr; l = l->next)
      local_static_inits[l->variable] = l;
    for (an_il_scope_ptr child = s->nested_scopes; child != nullptr; child = child->next)
      stack.push_back(child);
  }
}

// Each word carries its own trailing blank, so an unspecified class leaves no trace in the text. A
// class outside the list stops the run rather than producing a declaration with the wrong linkage.
void dump_storage_class(a_storage_class code) {
  switch (code) {
  case sc_extern: write_text("extern "); break;
  case sc_static: write_text("static "); break;
  case sc_auto: write_text("auto "); break;
  case sc_unspecified: break;
  case sc_typedef: write_text("typedef "); break;
  case sc_register: write_text("register "); break;
  case sc_asm: write_text("__asm "); break;
  default: internal_error("dump_storage_class: bad storage class");
  }
}

// The Microsoft modifier word (variables and routines share its layout); omitted: bits
// left out of this declaration.
void write_declspecs(unsigned long flags, unsigned long omitted) {
  // The table order is the order of the words in the output. Flags 0x42 give "__declspec(
  // dllexport selectany ) ".
  static const struct {
    unsigned long bit;
    const char *text;
  } group[] = {{0x1, "dllimport "}, {0x2, "dllexport "}, {0x4, "thread "},
               {0x8, "naked "},     {0x40, "selectany "}, {0x200, "noreturn "},
               {0x400, "noinline "}, {0x800, "noalias "}, {0x1000, "restrict "}};
  // The omitted bits go before the group test, so a variable whose only bit is 0x40 gets no empty
  // "__declspec( )" when 0x40 is omitted.
  flags &= ~omitted;
  unsigned long group_bits = 0;
  for (const auto &g : group)
    group_bits |= g.bit;
  if (flags & group_bits) {
    write_text("__declspec( ");
    for (const auto &g : group)
      if (flags & g.bit)
        write_text(g.text);
    write_text(") ");
  }
  if (flags & 0x10)
    write_text("__inline ");
  if (flags & 0x20)
    write_text("__forceinline ");
}

// Section and alignment take arguments, so each gets a __declspec of its own after the shared
// group. A null section or an alignment of 0 means none was given.
void write_variable_declspecs(a_variable_ptr variable, unsigned long omitted) {
  write_declspecs(variable->decl_modifiers, omitted);
  if (variable->allocate_section != nullptr) {
    write_text("__declspec(allocate(\"");
    write_text(variable->allocate_section);
    write_text("\")) ");
  }
  if (variable->explicit_alignment != 0) {
    char text[32];
    // The fixed characters take 20 bytes and a 32-bit int at most 11, so with the terminating null
    // the longest text just fits the 32 bytes. A longer word here needs a larger buffer.
    std::snprintf(text, sizeof text, "__declspec(align(%d)) ", variable->explicit_alignment);
    write_text(text);
  }
}

// Bits of the target's modifiers in decl_modifiers.
constexpr unsigned long modifier_bit(int n) { return 1UL << n; }

void write_variable_keywords(a_variable_ptr variable) {
  unsigned long m = variable->decl_modifiers;
  static const char *const placements[] = {"__near8 ", "__near16 ", "__abs8 ", "__abs16 "};
  // Bits 13 to 16 select the words in table order: bit 13 gives "__near8 " and bit 16 "__abs16 ".
  // They lie above 0x1000, the highest bit write_declspecs handles, so the two functions can read
  // the same modifier word without writing a bit twice.
  for (int n = 13; n <= 16; ++n)
    if (m & modifier_bit(n))
      write_text(placements[n - 13]);
  // The bit alone is not enough, since the keyword needs a register name as its operand.
  if ((m & modifier_bit(17)) && variable->global_register_name != nullptr) {
    write_text("__global_register(");
    write_text(variable->global_register_name);
    write_text(") ");
  }
  // Either mark asks for the keyword; testing them together writes it once when both are set.
  if (variable->is_saddr || (m & modifier_bit(25)))
    write_text("__saddr ");
}

// The options of __interrupt: "sp=" with the stack variable and value, "sy=", "tn=", "vect=".
std::string interrupt_keyword_options(const a_decl_modifiers *k) {
  std::vector<std::string> items;
  char number[32];
  unsigned long f = k->interrupt_flags;
  // 0x2 selects the symbol, 0x1 puts "&" before it, and 0x4 adds the number. Flags 0x7 with symbol
  // stk and value 0x100 give "sp=&stk+0x100"; flag 0x4 alone gives "sp=0x100".
  if (f & 0x6) {
    std::string sp = "sp=";
    a_boolean named = (f & 0x2) && k->sp_symbol != nullptr;
    if (named)
      sp += std::string((f & 0x1) ? "&" : "") + k->sp_symbol->header->name;
    if (f & 0x4) {
      std::snprintf(number, sizeof number, "0x%lx", k->sp_value);
      sp += std::string(named ? "+" : "") + number;
    }
    items.push_back(sp);
  }
  if (f & 0x18) {
    std::string sy = "sy=";
    // 0x8 chooses the named form, where a spelled name wins over a symbol. The number is used only
    // when 0x10 is set without 0x8.
    if (f & 0x8) {
      sy += k->sy_name != nullptr ? k->sy_name
            : k->sy_symbol != nullptr ? k->sy_symbol->header->name : "";
    } else {
      std::snprintf(number, sizeof number, "0x%lx", k->sy_value);
      sy += number;
    }
    items.push_back(sy);
  }
  if (f & 0x20)
    items.push_back("tn=" + std::to_string(k->tn_value));
  if (f & 0x40)
    items.push_back("vect=" + std::to_string(k->vect_value));
  std::string text;
  // With no option flag set the result is empty, and the caller then leaves out the parentheses
  // altogether.
  for (size_t i = 0; i < items.size(); ++i)
    text += (i == 0 ? "" : ",") + items[i];
  return text;
}

// Writes the target keywords that stand between the __declspec words and the return type. The
// routine_kind_block may be null even when keyword bits are set; the keyword is then written
// without options.
void write_routine_keywords(a_routine_ptr routine) {
  unsigned long m = routine->decl_modifiers;
  const a_decl_modifiers *k = routine->routine_kind_block;
  // This includes the null test of the block, so the code below may read k->vect_value whenever
  // vector is true.
  a_boolean vector = k != nullptr && (k->interrupt_flags & 0x40);
  if (m & modifier_bit(18)) {
    write_text("__interrupt");
    std::string options = k != nullptr ? interrupt_keyword_options(k) : "";
    if (!options.empty())
      write_text(("(" + options + ")").c_str());
    write_text(" ");
  }
  if (m & modifier_bit(19))
    write_text(target_family == tf_n22d ? "_inline " : "__inline ");
  // Both keywords take the same optional vector, for example "__indirect(vect=5) ", and are
  // written without parentheses when there is none.
  static const std::pair<int, const char *> indirect[] = {{20, "__indirect"}, {24, "__indirect_ex"}};
  for (const auto &i : indirect)
    if (m & modifier_bit(i.first)) {
      write_text(i.second);
      if (vector)
        write_text(("(vect=" + std::to_string(k->vect_value) + ")").c_str());
      write_text(" ");
    }
  if (m & modifier_bit(21))
    write_text("__regsave ");
  if (m & modifier_bit(22))
    write_text("__noregsave ");
  // Unlike __interrupt, this keyword takes only the numeric stack value and the vector. At most
  // two items can arise, which is why the text below is built from items[0] and items[1]:
  // "__entry(sp=0xff00,vect=3) ".
  if (m & modifier_bit(23)) {
    write_text("__entry");
    std::vector<std::string> items;
    if (k != nullptr && (k->interrupt_flags & 0x4)) {
      char number[32];
      std::snprintf(number, sizeof number, "sp=0x%lx", k->sp_value);
      items.push_back(number);
    }
    if (vector)
      items.push_back("vect=" + std::to_string(k->vect_value));
    if (!items.empty())
      write_text(("(" + items[0] + (items.size() > 1 ? "," + items[1] : "") + ")").c_str());
    write_text(" ");
  }
  // Bit 19 has already written an inline keyword above, so a static inline routine gets this one
  // only without that bit. dump_routine masks 0x10 out of the __declspec words in the same case,
  // so that __inline does not appear twice.
  if (routine->is_inline && routine->storage_class == sc_static && !(m & modifier_bit(19)))
    write_text("__inline ");
  if (routine->is_callt || (m & modifier_bit(26)))
    write_text("__callt ");
}

// Typedefs are looked through first, so a typedef of an array or struct counts as an aggregate
// too. The callers use it to drop "register" from such objects.
a_boolean has_aggregate_type(a_variable_ptr v) {
  a_type_ptr t = f_skip_typerefs(v->type);
  return t->kind == tk_array || t->kind == tk_struct || t->kind == tk_union || t->kind == tk_class;
}

// Region 0 and numbers beyond the table's highest used one mean no body. The entry must also be a
// function scope that names this very routine; anything else gives null, and dump_routine then
// treats the routine as a declaration without a body.
an_il_scope_ptr body_scope_of(a_routine_ptr routine) {
  if (routine->memory_region == 0 || static_cast<long>(routine->memory_region) > highest_used_region_number)
    return nullptr;
  an_il_scope_ptr scope = region_il_scope_table[routine->memory_region];
  return scope != nullptr && scope->kind == sck_function && scope->assoc.routine == routine ? scope : nullptr;
}

// These declarations stand between the ")" and the body of an old-style definition, where
// write_param_list has written the bare names only: "int f(a) int a; { ... }".
void write_old_style_param_decls(an_il_scope_ptr scope) {
  for (a_variable_ptr p = scope->parameters; p != nullptr; p = p->next) {
    position_output_at(&p->source_corresp.decl_position);
    write_declaration(p->type, p, iek_variable, false);
    write_text(";");
  }
}

// Writes the header from the return type on, then the body; dump_routine has already written the
// storage class and keywords. The scope must be the routine's own, as body_scope_of returns it.
void dump_routine_definition(a_routine_ptr routine, an_il_scope_ptr scope) {
  an_il_scope_ptr saved_scope = c_gen_current_scope;
  c_gen_current_scope = scope;
  c_gen_current_routine = routine;
  local_static_inits.clear();
  // Must run before the body is written, because variable_initializer looks up local statics in
  // this map and returns null for one it does not find.
  collect_local_static_inits(scope);
  a_type_ptr type = f_skip_typerefs(routine->type);
  if (type->kind != tk_routine)
    internal_error("dump_func_definition_type: type not routine");
  a_byte saved_expand = c_gen_ocb.expand_marked_typedefs;
  c_gen_ocb.expand_marked_typedefs = 0;
  a_type_ptr return_type = type->variant.routine.return_type;
  // A C declarator wraps around the name, so the return type is written in two halves with the
  // name and parameters between them. A routine returning a function pointer comes out as "int
  // (*f(int a))(char)".
  form_type_first_part(return_type, false, true, 0, &c_gen_ocb);
  write_entity_name(routine, iek_routine);
  write_param_list(type, scope);
  form_type_last_part(return_type, false, &c_gen_ocb);
  const a_routine_type_supplement *info = type->variant.routine.extra_info;
  // Matches the case in which write_param_list writes names without types; the two conditions have
  // to change together, or parameters would lose their types or get them twice.
  if ((info == nullptr || !info->prototyped || info->old_style_definition) && routine->storage_class != sc_asm)
    write_old_style_param_decls(scope);
  c_gen_ocb.expand_marked_typedefs = saved_expand;
  a_statement_ptr body = scope->block_statement;
  if (body != nullptr && body->kind == stmk_asm_text)
    write_asm_text_block(body->variant.asm_text.text);
  else
    dump_block(body, scope);
  c_gen_current_routine = nullptr;
  c_gen_current_scope = saved_scope;
}

} // namespace

// Returns the constant that can be written after "=", or null when there is none, be it an
// uninitialised object, a zero fill or a value computed by statements. Local statics are found
// only while the map holds the initialisers of their own routine.
a_constant_ptr variable_initializer(a_variable_ptr variable) {
  switch (variable->init_kind) {
  case initk_constant: return variable->initializer.constant;
  case initk_dynamic: {
    a_dynamic_init_ptr d = variable->initializer.dynamic;
    return d != nullptr && d->kind == dik_constant ? d->variant.constant : nullptr;
  }
  case initk_local_static: {
    auto found = local_static_inits.find(variable);
    if (found == local_static_inits.end())
      return nullptr;
    a_local_static_init_ptr init = found->second;
    if (init->kind == initk_constant)
      return init->initializer.constant;
    if (init->kind == initk_dynamic && init->initializer.dynamic != nullptr &&
        init->initializer.dynamic->kind == dik_constant)
      return init->initializer.dynamic->variant.constant;
    return nullptr;
  }
  default: return nullptr;
  }
}

// An object whose class (or array element class) has a mutable member is written to although
// const.
static a_boolean has_mutable_member_storage(a_type_ptr type) {
  // Typedefs are stripped again at each array level, so an array of a typedef of an array still
  // leads to the class.
  type = f_skip_typerefs(type);
  while (type->kind == tk_array)
    type = f_skip_typerefs(type->variant.array.element_type);
  return (type->kind == tk_class || type->kind == tk_struct || type->kind == tk_union) &&
         type->variant.class_struct_union.writable_storage;
}


// write_unit calls this twice for a file-scope variable, first to declare and then to define. "int
// x = 3;" becomes "extern int x;" and later "int x = 3;", while "int y;" is written in the first
// pass only. With both flags set, one declaration carries the initialiser.
void dump_variable_decl(a_variable_ptr variable, a_boolean declare, a_boolean define) {
  const char *name = variable->source_corresp.name;
  a_boolean is_link = variable->storage_class == sc_extern && name != nullptr && std::string(name) == "__link";
  // The needed mark leaves out declarations only: a definition that stayed in the IL is
  // written (variables reached only through other initialisers, or made by the lowering
  // after the keep walk, carry no mark).
  a_constant_ptr init = variable_initializer(variable);
  if (!is_link && !variable->source_corresp.needed && variable->storage_class == sc_extern && init == nullptr)
    return;
  // A pass that only defines has nothing to add for a variable without a constant initialiser, as
  // the declaring pass has written it already.
  if (!declare && init == nullptr)
    return;
  // Strings inside the initialiser need declarations of their own, which have to be finished
  // before the text of this declaration begins. An initialiser that is itself a string is left out
  // of this step.
  if (define && init != nullptr && init->kind != ck_string)
    declare_string_temporaries_of_constant(init);
  if (variable->source_corresp.has_associated_pragma && declare)
    dump_associated_pragmas(variable, iek_variable);
  a_storage_class written = variable->storage_class;
  // Without "extern" the first pass would write a tentative definition of a variable that is
  // defined with its value later.
  if (written == sc_unspecified && init != nullptr && !define)
    written = sc_extern;
  // An object initialised by statements is written to at run time: its const is left out.
  a_boolean runtime_init = init == nullptr && variable->init_kind != initk_none &&
                           variable->init_kind != initk_zero;
  a_boolean automatic = variable->storage_class != sc_extern && variable->storage_class != sc_static &&
                        variable->source_corresp.is_local;
  a_boolean omit_const = runtime_init || (automatic && init == nullptr) || variable->writable_storage ||
                         has_mutable_member_storage(variable->type);
  if (!(variable->source_corresp.is_local && written != sc_static) || target_family == tf_vt ||
      target_family == tf_zm16)
    write_variable_placement_pragmas(variable, written, omit_const);
  position_output_at(&variable->source_corresp.decl_position);
  // C forbids taking the address of a register object, and using an array does so implicitly, so
  // the word is dropped here.
  if (written == sc_register && (has_aggregate_type(variable) || variable->address_taken))
    written = sc_unspecified;
  dump_storage_class(written);
  // A declaration-only pass of an initialised variable leaves selectany to the definition.
  write_variable_declspecs(variable, !define && init != nullptr ? 0x40 : 0);
  write_variable_keywords(variable);
  write_declaration(variable->type, variable, iek_variable, omit_const);
  if (define && init != nullptr) {
    write_declaration_initializer(variable, init);
  } else if (define && variable->init_kind == initk_zero &&
             !(variable->storage_class == sc_extern || variable->storage_class == sc_static ||
               variable->storage_class == sc_unspecified) ) {
    write_declaration_initializer(variable, nullptr);
  }
  write_text(";");
}

// A runtime routine the lowering declared (the zero fill's "memset", ...) that the unit
// declares itself as well: the unit's declaration is the one written, since two C
// declarations of one name with other parameter types clash ("unsigned" against the
// target's size_t, "unsigned long"); the calls convert their arguments to its parameters.
static a_boolean runtime_routine_declared_by_unit(a_routine_ptr routine) {
  // Only a generated routine without a body can give way; one that has a body must still be
  // written.
  if (!routine->compiler_generated || routine->source_corresp.name == nullptr ||
      body_scope_of(routine) != nullptr)
    return false;
  for (a_routine_ptr r = il_header.file_scope->routines; r != nullptr; r = r->next)
    if (r != routine && !r->compiler_generated && r->source_corresp.needed && r->source_corresp.name != nullptr &&
        std::strcmp(r->source_corresp.name, routine->source_corresp.name) == 0)
      return true;
  return false;
}

// The declaration pass writes a prototype even for a routine whose body follows, so definitions
// may call each other in any order. Routines of class sc_asm have no prototype and appear in the
// definition pass alone.
void dump_routine(a_routine_ptr routine, a_boolean definition_pass) {
  an_il_scope_ptr scope = body_scope_of(routine);
  a_boolean has_body = scope != nullptr && routine->definition_needed;
  if (!definition_pass && routine->storage_class == sc_asm)
    return;
  if (definition_pass && !has_body)
    return;
  if (!routine->source_corresp.needed)
    return;
  if (!definition_pass && runtime_routine_declared_by_unit(routine))
    return;
  if ((definition_pass || !has_body) && routine->source_corresp.has_associated_pragma)
    dump_associated_pragmas(routine, iek_routine);
  if (definition_pass)
    write_routine_stdc_pragmas(routine);
  write_routine_placement_pragmas(routine, definition_pass);
  if (definition_pass || !has_body)
    write_routine_pragmas(routine);
  position_output_at(&routine->source_corresp.decl_position);
  a_storage_class written = routine->storage_class;
  if (!definition_pass && written == sc_unspecified)
    written = sc_extern;
  dump_storage_class(written);
  unsigned long omitted = definition_pass ? 0 : 0x8; // no "naked" on a declaration
  if (routine->is_inline && routine->storage_class == sc_static && (definition_pass || !has_body))
    omitted |= 0x10; // the routine keywords write this __inline
  write_declspecs(routine->decl_modifiers, omitted);
  if (definition_pass || !has_body)
    write_routine_keywords(routine);
  if (definition_pass) {
    dump_routine_definition(routine, scope);
    return;
  }
  write_declaration(routine->type, routine, iek_routine, false);
  write_text(";");
}

// A null scope means a type or a declaration and gives types only; a scope means a definition and
// gives the parameters by name.
void write_param_list(a_type_ptr routine_type, an_il_scope_ptr scope) {
  a_type_ptr type = f_skip_typerefs(routine_type);
  const a_routine_type_supplement *info = type->variant.routine.extra_info;
  write_text("(");
  // A routine with a prototype but an old-style definition is declared with its types, yet its
  // definition lists bare names: "int f(int, int);" and then "int f(a, b)".
  a_boolean prototyped = info != nullptr && info->prototyped &&
                         !(scope != nullptr && info->old_style_definition);
  if (!prototyped) {
    if (scope != nullptr) {
      a_boolean first = true;
      for (a_variable_ptr p = scope->parameters; p != nullptr; p = p->next) {
        if (!first)
          write_text(", ");
        write_entity_name(p, iek_variable);
        first = false;
      }
    }
  } else if (scope != nullptr && scope->parameters != nullptr) {
    a_boolean first = true;
    for (a_variable_ptr p = scope->parameters; p != nullptr; p = p->next) {
      if (!first)
        write_text(", ");
      position_output_at(&p->source_corresp.decl_position);
      if (p->storage_class == sc_register && !p->address_taken && !has_aggregate_type(p))
        write_text("register ");
      write_declaration(p->type, p, iek_variable, false);
      first = false;
    }
    if (info->has_ellipsis)
      write_text(", ...");
  } else if (scope == nullptr && info->param_type_list != nullptr) {
    a_byte saved = c_gen_ocb.vla_bounds_as_star;
    // Parameter names are not written in this form, so an array bound that refers to another
    // parameter would name something undeclared; C allows "[*]" in its place. The old value is
    // restored afterwards, as parameter lists can nest.
    c_gen_ocb.vla_bounds_as_star = 1;
    a_boolean first = true;
    for (a_param_type_ptr p = info->param_type_list; p != nullptr; p = p->next) {
      if (!first)
        write_text(", ");
      write_type_name(p->type);
      first = false;
    }
    c_gen_ocb.vla_bounds_as_star = saved;
    if (info->has_ellipsis)
      write_text(", ...");
  } else if (!info->has_ellipsis) {
    // An empty "()" in C says nothing about the parameters, so a prototype without any has to say
    // "void".
    write_text("void");
  }
  write_text(")");
}

a_boolean routine_omitted_from_info(a_routine_ptr routine) {
  return routine->source_corresp.omit_from_misra_info || routine->storage_class == sc_asm;
}

// Information declarations are always "extern", whatever the storage class, and do not depend on
// the needed mark.
void write_info_variable_declaration(a_variable_ptr variable) {
  if (variable->source_corresp.omit_from_misra_info)
    return;
  write_text("extern ");
  write_declaration(variable->type, variable, iek_variable, false);
  write_text(";");
}

void write_info_routine_declaration(a_routine_ptr routine) {
  if (routine_omitted_from_info(routine))
    return;
  write_text("extern ");
  write_declaration(routine->type, routine, iek_routine, false);
  write_text(";");
}
