// Microsoft modifiers of class and enum heads: memory attributes, __declspec lists and the
// inheritance models before the tag name, abstract and sealed after it, and what they
// record for the class (dll attributes, novtable, uuid, deprecation).
#include "ms_modifiers.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "error.h"
#include "fe_options.h"
#include "il_scopes.h"
#include "keyword_tokens.h"
#include "lexical.h"
#include "scope_stk.h"
#include "stubs.h"
#include "target.h"
#include "token_cache.h"
#include "types.h"
#include "uuid_variable.h"

namespace {

// What the modifiers record for one class or enumeration type.
struct a_ms_class_info {
  // Set from the class's own modifiers or by spreading from a derived class. Once nonzero it is
  // not replaced by the other value.
  a_byte dll = 0; // 1 dllimport, 2 dllexport
  bool novtable = false;
  a_type_qualifier_set memory = 0;
  // 0 for none, otherwise 1 to 3 as an index into inheritance_model_names.
  a_byte inheritance_model = 0;
  bool model_explicit = false;
  // The pointer is kept, not a copy, so the string has to live as long as the record.
  const char *uuid = nullptr;
  bool intrin_type = false;
  a_byte class_modifiers = 0; // ms_abstract, ms_sealed
  a_byte head_dll = 0;        // written in the head of the definition being read
  bool is_interface = false;
};

// Records are made on demand, and a missing one means the default values. Most queries strip
// typerefs before looking up, so a record must be filed under the class type itself. References to
// elements of an unordered_map stay valid when others are inserted, which callers holding an info
// pointer depend on.
std::unordered_map<a_type_ptr, a_ms_class_info> class_infos;
std::unordered_map<const a_source_correspondence *, const char *> deprecation_texts;
// The abstract, override and sealed modifiers after a member function's parameter list:
// first on the function type the declarator made, then on the member's routine.
std::unordered_map<a_type_ptr, a_byte> function_type_modifiers;
// Filled through set_routine_ms_modifiers, since function_type_modifiers knows only the function
// type.
std::unordered_map<a_routine_ptr, a_byte> routine_modifiers;

// Indexed by model number. Each real name starts with two underscores, which
// inheritance_model_named skips with "+ 2".
const char *const inheritance_model_names[] = {"", "__single_inheritance",
                                               "__multiple_inheritance",
                                               "__virtual_inheritance"};

bool cpp_mode() { return language_mode == lm_cplusplus; }

// With make false the result is null for a type without a record; with make true it is never null.
a_ms_class_info *info_of(a_type_ptr type, bool make) {
  auto found = class_infos.find(type);
  if (found != class_infos.end())
    return &found->second;
  return make ? &class_infos[type] : nullptr;
}

// The inheritance model an identifier names (one or two leading underscores), else 0.
a_byte inheritance_model_named(const char *text) {
  const char *p = text;
  if (*p == '_')
    ++p;
  if (*p == '_')
    ++p;
  // At least one underscore is required: "_single_inheritance" and "__single_inheritance" both
  // give 1, "single_inheritance" gives 0.
  if (p == text)
    return 0;
  for (a_byte model = 1; model <= 3; ++model)
    if (std::strcmp(p, inheritance_model_names[model] + 2) == 0)
      return model;
  return 0;
}

// The modifiers matched through this function are ordinary identifiers to the lexer, so they are
// recognized by spelling. Null for any other token.
const char *current_identifier_text() {
  return curr_token == tok_identifier && curr_token_locator.header != nullptr
             ? curr_token_locator.header->name
             : nullptr;
}

// The class being defined has dll attribute `bit`: its members and direct bases take it.
void spread_dll_attribute(a_type_ptr type, unsigned long bit) {
  a_class_type_supplement_ptr extra = type->variant.class_struct_union.extra_info;
  if (extra == nullptr)
    return;
  // Member routines and static data members are listed in the scope of the class's
  // namespace.
  an_il_scope_ptr enclosing =
      namespace_scope_index >= 0 ? scope_entry(namespace_scope_index)->il_scope : curr_file_scope;
  // The enclosing scope lists entities of other classes as well, so they are filtered by parent.
  auto member_of_class = [type](const a_source_correspondence &c) {
    return c.is_class_member && c.parent == type;
  };
  // A member that already has a dll attribute keeps it and is reported with 1402 instead of
  // getting a second one.
  auto give_attribute = [bit](unsigned long *modifiers, const a_source_correspondence &c) {
    if (*modifiers & (msm_dllimport | msm_dllexport)) {
      if (c.symbol != nullptr)
        error_at_pos_with_sym(1402, &c.decl_position, c.symbol);
      return;
    }
    *modifiers |= bit;
  };
  // The enclosing scope is replaced by null when it is the member scope, as a second pass would
  // find the bits just set and report each member.
  for (an_il_scope_ptr scope :
       {extra->member_scope, enclosing != extra->member_scope ? enclosing : nullptr}) {
    if (scope == nullptr)
      continue;
    for (a_routine_ptr r = scope->routines; r != nullptr; r = r->next)
      if (scope == extra->member_scope || member_of_class(r->source_corresp))
        give_attribute(&r->decl_modifiers, r->source_corresp);
    for (a_variable_ptr v = scope->variables; v != nullptr; v = v->next)
      if (scope == extra->member_scope || member_of_class(v->source_corresp))
        give_attribute(&v->decl_modifiers, v->source_corresp);
  }
  a_byte dll = bit == msm_dllimport ? 1 : 2;
  for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next) {
    // Indirect bases are reached by the recursion through the direct ones.
    if (!b->is_direct)
      continue;
    a_type_ptr base = f_skip_typerefs(b->type);
    a_ms_class_info *base_info = info_of(base, true);
    // The base's value is stored before the recursion, so a base reached again by another path is
    // not processed twice. A base with the other attribute keeps it and gives warning 1388.
    if (base_info->dll == 0) {
      base_info->dll = dll;
      spread_dll_attribute(base, bit);
    } else if (base_info->dll != dll) {
      warning_at_pos(1388, &type->source_corresp.decl_position);
    }
  }
}

// Does nothing without a dll bit. A mere declaration records the attribute, while a definition
// also spreads it, because members and bases are known only then.
void apply_dll_attributes(a_type_ptr type, unsigned long bits, a_boolean definition,
                          const a_source_position *position) {
  if (!cpp_mode() || !microsoft || bits == 0)
    return;
  const a_source_correspondence &c = type->source_corresp;
  if (!c.is_class_member && c.parent != nullptr &&
      static_cast<const a_namespace *>(c.parent)->is_unnamed)
    warning_at_pos(1446, position);
  // dllimport wins when both bits are set.
  a_byte dll = (bits & msm_dllimport) ? 1 : 2;
  a_ms_class_info *info = info_of(type, true);
  if (!definition) {
    if (info->dll == 0)
      info->dll = dll;
    return;
  }
  // A conflict with an earlier declaration keeps the first attribute and spreads nothing.
  if (info->dll != 0 && info->dll != dll) {
    warning_at_pos(729, position);
    return;
  }
  info->dll = dll;
  spread_dll_attribute(type, dll == 1 ? msm_dllimport : msm_dllexport);
}

// True when the class or one of its bases (at any depth) is a virtual base.
bool has_virtual_base_in_hierarchy(a_type_ptr type) {
  a_class_type_supplement_ptr extra = type->variant.class_struct_union.extra_info;
  if (extra == nullptr)
    return false;
  // The recursion follows direct bases alone, but the virtual flag is tested on every entry of the
  // list.
  for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next)
    if (b->is_virtual || (b->is_direct && has_virtual_base_in_hierarchy(f_skip_typerefs(b->type))))
      return true;
  return false;
}

} // namespace

// The maps are keyed by address, so an entry left from an earlier unit could be taken for a new
// object at the same address.
void ms_attrib_init() {
  reset_uuid_variables();
  class_infos.clear();
  deprecation_texts.clear();
  function_type_modifiers.clear();
  routine_modifiers.clear();
}

// Reads words until one is not a modifier, so their order is free. A repeated word gives 1534, and
// abstract together with sealed gives 1452; both are still recorded and consumed, so the parser
// goes on behind them.
void scan_function_modifiers(a_type_ptr routine_type) {
  a_byte seen = 0;
  for (;;) {
    const char *text = current_identifier_text();
    a_byte modifier = text == nullptr                      ? 0
                      : std::strcmp(text, "abstract") == 0 ? a_byte(ms_abstract)
                      : std::strcmp(text, "sealed") == 0   ? a_byte(ms_sealed)
                      : std::strcmp(text, "override") == 0 ? a_byte(ms_override)
                                                           : 0;
    if (modifier == 0)
      break;
    if (seen & modifier)
      error_at_curr_pos(1534);
    else if ((modifier | seen) & ms_abstract && (modifier | seen) & ms_sealed)
      error_at_curr_pos(1452);
    seen |= modifier;
    get_token();
  }
  if (seen != 0)
    function_type_modifiers[routine_type] = seen;
}

a_byte function_type_ms_modifiers(a_type_ptr routine_type) {
  auto found = function_type_modifiers.find(routine_type);
  return found == function_type_modifiers.end() ? 0 : found->second;
}

// A zero argument is ignored and does not clear modifiers stored earlier.
void set_routine_ms_modifiers(a_routine_ptr routine, a_byte modifiers) {
  if (modifiers != 0)
    routine_modifiers[routine] = modifiers;
}

a_byte routine_ms_modifiers(a_routine_ptr routine) {
  auto found = routine_modifiers.find(routine);
  return found == routine_modifiers.end() ? 0 : found->second;
}

// Null also for an entity deprecated without a text; is_deprecated in the correspondence tells the
// two apart.
const char *deprecation_text_of(a_source_correspondence *entity) {
  auto found = deprecation_texts.find(entity);
  return found == deprecation_texts.end() ? nullptr : found->second;
}

// Typerefs are stripped first, so a typedef of a class gives the class's uuid.
const char *declspec_uuid_of(a_type_ptr type) {
  a_ms_class_info *info = info_of(f_skip_typerefs(type), false);
  return info == nullptr ? nullptr : info->uuid;
}

a_type_qualifier_set class_near_far_qualifiers(a_type_ptr class_type) {
  a_ms_class_info *info = info_of(f_skip_typerefs(class_type), false);
  return info == nullptr ? 0 : info->memory;
}

a_byte class_dll_attribute(a_type_ptr type) {
  a_ms_class_info *info = info_of(f_skip_typerefs(type), false);
  return info == nullptr ? 0 : info->dll;
}

a_boolean class_is_novtable(a_type_ptr type) {
  a_ms_class_info *info = info_of(f_skip_typerefs(type), false);
  return info != nullptr && info->novtable;
}

a_byte class_ms_modifiers(a_type_ptr type) {
  a_ms_class_info *info = info_of(f_skip_typerefs(type), false);
  return info == nullptr ? 0 : info->class_modifiers;
}

// Takes the modifiers in any order and stops at the first token that is none. What it reads goes
// into *h and is applied to the type later by apply_class_modifiers.
void scan_class_head_modifiers(a_boolean class_head, a_boolean member,
                               a_class_head_modifiers *h, a_boolean *error) {
  for (;;) {
    a_type_qualifier_set memory = curr_token == kw_ptr16 ? a_type_qualifier_set(TQ_NEAR)
                                  : curr_token == kw_far ? a_type_qualifier_set(TQ_FAR)
                                                         : 0;
    if (cpp_mode() && class_head && memory != 0) {
      // The first memory attribute is kept: a repeat gives warning 747, a different one error 744.
      // The token is consumed in each case, or the loop would not advance.
      if (h->memory_attributes & memory)
        warning_at_curr_pos(747);
      else if (h->memory_attributes != 0)
        error_at_curr_pos(744);
      else
        h->memory_attributes = memory;
      get_token();
      continue;
    }
    if (curr_token == kw_declspec) {
      scan_declspec(&h->decl, true, member, error);
      continue;
    }
    const char *text = current_identifier_text();
    a_byte model = cpp_mode() && class_head && text != nullptr ? inheritance_model_named(text) : 0;
    if (model != 0) {
      // With several models in one head the last one counts; the position is kept for error 884.
      h->inheritance_model = model;
      h->inheritance_position = curr_token_pos;
      get_token();
      continue;
    }
    break;
  }
  // The keywords are read and diagnosed on every target, but their effect is dropped where the
  // target has no near and far model.
  bool near_far_family = (target_family == tf_n22d || target_family == tf_zm16) &&
                         targ_near_far_model;
  if (!near_far_family)
    h->memory_attributes = 0;
}

// Returns 0 and consumes nothing outside C++ Microsoft mode or below version 1400, so the words
// then remain ordinary identifiers.
a_byte scan_class_modifiers(a_boolean is_union) {
  if (!cpp_mode() || !microsoft || microsoft_version < 1400)
    return 0;
  a_byte seen = 0;
  bool union_reported = false;
  for (;;) {
    const char *text = current_identifier_text();
    a_byte modifier = text == nullptr                      ? 0
                      : std::strcmp(text, "abstract") == 0 ? a_byte(ms_abstract)
                      : std::strcmp(text, "sealed") == 0   ? a_byte(ms_sealed)
                                                           : 0;
    if (modifier == 0)
      break;
    // Only a word followed by "{", ":" or another modifier is a class modifier.
    a_token_kind next = peek_next_token(nullptr);
    // The lookahead leaves the word current when it is not a modifier: in "class X sealed;" the
    // next token is ";" and sealed stays for the declarator. Any identifier is accepted as the
    // next token, not just a modifier.
    if (next != tok_lbrace && next != tok_colon && next != tok_identifier)
      break;
    if (seen & modifier)
      diag_at_curr_pos(es_discretionary_error, 1451);
    // Reported once per head; the words are still consumed, and the result for a union is 0.
    if (is_union && !union_reported) {
      error_at_curr_pos(1597);
      union_reported = true;
    }
    seen |= modifier;
    get_token();
  }
  return is_union ? 0 : seen;
}

// Moves what the head scan collected into the type's record. The merges keep earlier values, so it
// can run for a declaration and again for the definition.
void apply_class_modifiers(a_type_ptr type, a_class_head_modifiers *h, a_byte class_modifiers,
                           a_boolean definition, const a_source_position *position) {
  if (type == nullptr || is_error_type(type))
    return;
  const a_decl_modifiers &d = h->decl;
  bool nothing = h->memory_attributes == 0 && h->inheritance_model == 0 && class_modifiers == 0 &&
                 d.modifier_bits == 0 && d.modifier_flags == 0 && d.uuid == nullptr &&
                 d.alignment == 0;
  if (nothing)
    return; // most classes: no record is made for them
  // This pointer is used to the end of the function, although apply_dll_attributes may add records
  // for bases and merge_class_uuid looks the type up again.
  a_ms_class_info *info = info_of(type, true);
  if (h->memory_attributes != 0)
    info->memory = h->memory_attributes;
  unsigned long bits = h->decl.modifier_bits;
  apply_dll_attributes(type, bits & (msm_dllimport | msm_dllexport), definition, position);
  static const struct {
    unsigned long bit;
    const char *name;
  } refused[] = {{msm_thread, "thread"},     {msm_naked, "naked"},
                 {msm_inline, "__inline"},   {msm_forceinline, "__forceinline"},
                 {msm_selectany, "selectany"}, {msm_nothrow, "nothrow"},
                 {msm_noreturn, "noreturn"}, {msm_noinline, "noinline"},
                 {msm_noalias, "noalias"},   {msm_restrict, "restrict"}};
  // These modifiers mean nothing on a class; each one present gets its own diagnostic and the rest
  // of the head is still applied.
  for (const auto &r : refused)
    if (bits & r.bit)
      diag_at_pos_with_str(es_discretionary_error, 655, position, r.name);
  if (bits & msm_novtable)
    info->novtable = true;
  if (h->inheritance_model != 0) {
    // The first model given for the class stays; a different one later is reported, not adopted.
    if (info->inheritance_model == 0) {
      info->inheritance_model = h->inheritance_model;
    } else if (info->inheritance_model != h->inheritance_model) {
      if (type->source_corresp.symbol != nullptr)
        error_at_pos_with_str_and_sym(884, &h->inheritance_position,
                                      inheritance_model_names[h->inheritance_model],
                                      type->source_corresp.symbol);
    } else {
      info->model_explicit = true;
    }
  }
  if (h->decl.uuid != nullptr)
    merge_class_uuid(type, h->decl.uuid, position);
  if (h->decl.modifier_flags & msf_deprecated)
    merge_deprecated_text(&type->source_corresp, h->decl.deprecated_text, position);
  // Combined by or, so a modifier from an earlier declaration is not lost when a later one omits
  // it.
  info->class_modifiers |= class_modifiers;
  // A class declared "abstract" is abstract without a pure virtual function.
  if (class_modifiers & ms_abstract)
    type->variant.class_struct_union.is_abstract = 1;
  if (definition && (h->decl.modifier_flags & msf_intrin_type))
    info->intrin_type = true;
}

// Model 3 allows virtual bases, and 0 means no model was written, so just models 1 and 2 can
// conflict with the hierarchy.
void check_ptr_to_member_representation(a_type_ptr type) {
  a_ms_class_info *info = info_of(type, false);
  if (info == nullptr || info->inheritance_model == 0 ||
      info->inheritance_model == 3 || !has_virtual_base_in_hierarchy(type))
    return;
  if (type->source_corresp.symbol != nullptr)
    error_at_pos_with_str_and_sym(939, &type->source_corresp.decl_position,
                                  inheritance_model_names[info->inheritance_model],
                                  type->source_corresp.symbol);
}

// The first uuid stays. The comparison is by exact text, so the same uuid repeated is silent and a
// different spelling gives 654.
void merge_class_uuid(a_type_ptr type, const char *uuid, const a_source_position *position) {
  a_ms_class_info *info = info_of(type, true);
  if (info->uuid == nullptr)
    info->uuid = uuid;
  else if (std::strcmp(info->uuid, uuid) != 0)
    diag_at_pos(es_discretionary_error, 654, position);
}

void merge_enum_uuid(a_type_ptr type, const char *uuid, const a_source_position *position) {
  merge_class_uuid(type, uuid, position);
}

// Marks the entity even when text is null. The first text is kept, and a different later one gives
// a remark.
void merge_deprecated_text(a_source_correspondence *entity, const char *text,
                           const a_source_position *position) {
  entity->is_deprecated = 1;
  if (text == nullptr)
    return;
  auto found = deprecation_texts.find(entity);
  if (found == deprecation_texts.end())
    deprecation_texts[entity] = text;
  else if (std::strcmp(found->second, text) != 0)
    remark_at_pos(654, position);
}

// Has to run before the interface checks and attach_attributes_to_tag see the type, as they all
// ask class_is_interface.
void mark_interface_class(a_type_ptr type) { info_of(type, true)->is_interface = true; }

a_boolean class_is_interface(a_type_ptr type) {
  if (type == nullptr)
    return false;
  a_ms_class_info *info = info_of(f_skip_typerefs(type), false);
  return info != nullptr && info->is_interface;
}

int is_interface_class_symbol(const a_symbol *symbol) {
  return symbol != nullptr && symbol->kind == sk_class_or_struct_tag &&
         class_is_interface(symbol->kind_data.type);
}

namespace {

// IUnknown and IDispatch, the bases an interface may have besides interfaces.
bool is_com_interface_base(a_type_ptr type) {
  // Name and uuid must both match, so a user's own struct named IUnknown without that uuid is not
  // accepted. The uuid is compared in the lower case written here.
  const char *name = type->source_corresp.name;
  const char *uuid = declspec_uuid_of(type);
  if (type->kind != tk_struct || name == nullptr || uuid == nullptr)
    return false;
  return (std::strcmp(name, "IUnknown") == 0 &&
          std::strcmp(uuid, "00000000-0000-0000-c000-000000000046") == 0) ||
         (std::strcmp(name, "IDispatch") == 0 &&
          std::strcmp(uuid, "00020400-0000-0000-c000-000000000046") == 0);
}

} // namespace

// Access and kind of base are judged separately, so one base can give two errors. A virtual base
// gives 1236 and is not also tested for being an interface.
void check_interface_base(a_type_ptr derived, a_type_ptr base, a_boolean is_virtual,
                          a_boolean access_given, int access, const a_source_position *position) {
  if (!microsoft || !class_is_interface(derived))
    return;
  if (access_given && access != 0)
    error_at_pos(1237, position);
  if (is_virtual)
    error_at_pos(1236, position);
  else if (!class_is_interface(base) && !is_com_interface_base(f_skip_typerefs(base)))
    error_at_pos(1238, position);
}

void check_interface_member(a_type_ptr class_type, an_interface_member_kind kind,
                            const a_source_position *position) {
  if (!microsoft || !class_is_interface(class_type))
    return;
  // Indexed by kind, so the order must follow the enumerators of an_interface_member_kind, and a
  // new one needs its entry here.
  static const an_error_code messages[] = {1245, 1240, 1246, 1250, 1241, 1242, 1237, 1247};
  error_at_pos(messages[kind], position);
}

// Records the attribute apart from dll, so that the member checks can see it before
// apply_dll_attributes has run for the definition.
void note_class_head_dll_attribute(a_type_ptr type, unsigned long bits) {
  if (!cpp_mode() || !(bits & (msm_dllimport | msm_dllexport)))
    return;
  info_of(type, true)->head_dll = (bits & msm_dllimport) ? 1 : 2;
}

void check_field_dll_interface(a_type_ptr class_type, a_type_ptr field_type,
                               const a_source_position *position) {
  if (!cpp_mode() || !microsoft)
    return;
  a_ms_class_info *info = info_of(class_type, false);
  // Either source will do: an attribute from an earlier declaration or one in the head being read.
  if (info == nullptr || (info->dll == 0 && info->head_dll == 0))
    return;
  a_type_ptr type = f_skip_typerefs(field_type);
  // Concerns fields that are class objects themselves; a pointer to a class is not a class type
  // and gives no warning.
  if (type != nullptr && is_class_struct_union_type(type) && class_dll_attribute(type) == 0)
    warning_at_pos(1394, position);
}

void refuse_member_dll_attribute(a_type_ptr class_type, a_decl_modifiers *modifiers,
                                 const a_source_position *position) {
  if (modifiers == nullptr || !(modifiers->modifier_bits & (msm_dllimport | msm_dllexport)))
    return;
  a_ms_class_info *info = info_of(class_type, false);
  if (info == nullptr || info->head_dll == 0)
    return;
  diag_at_pos(es_discretionary_error, 1393, position);
  // Cleared after the message so that the member takes the class's attribute; left set, the bits
  // would bring error 1402 when spread_dll_attribute reaches the member.
  modifiers->modifier_bits &= ~static_cast<unsigned long>(msm_dllimport | msm_dllexport);
}
