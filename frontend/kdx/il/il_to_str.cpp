// IL to text for the diagnostics: type names written as a declaration without the name,
// first part and last part around where the name would stand.
#include "il_to_str.h"

#include <cstdio>

#include "error.h"
#include "fe_options.h"
#include "types.h"

namespace {

a_boolean ends_in_word(const std::string &text) {
  if (text.empty())
    return false;
  char c = text.back();
  return c != ' ' && c != '*' && c != '(' && c != '&';
}

// The qualifiers that are written in the type's place (near and far are held back).
void form_qualifiers(a_type_qualifier_set q, a_boolean trailing_blank, std::string *out) {
  std::string text;
  auto add = [&](const char *word) {
    if (!text.empty())
      text += ' ';
    text += word;
  };
  if (q & TQ_CONST)
    add("const");
  if (q & TQ_VOLATILE)
    add("volatile");
  if (q & TQ_RESTRICT)
    add("restrict");
  if (q & TQ_UNALIGNED)
    add("__unaligned");
  switch ((q & TQ_ADDRESS_SPACE) >> TQ_ADDRESS_SPACE_SHIFT) {
  case 1: add("__X"); break;
  case 2: add("__Y"); break;
  default: break;
  }
  if (q & TQ_EVENACCESS)
    add("__evenaccess");
  if (text.empty())
    return;
  *out += text;
  if (trailing_blank)
    *out += ' ';
}

void form_near_far(a_type_qualifier_set q, a_boolean trailing_blank, std::string *out) {
  if ((q & TQ_NEAR_FAR) == 0)
    return;
  const char *near_word = nullptr;
  const char *far_word = nullptr;
  switch (target_family) {
  case tf_j9: near_word = "__ptr16"; break;
  case tf_n22d: near_word = "_near"; far_word = "_far"; break;
  case tf_zm16: near_word = "__near"; far_word = "__far"; break;
  default: return;
  }
  const char *word = (q & TQ_FAR) ? far_word : near_word;
  if (word == nullptr)
    return;
  if (ends_in_word(*out))
    *out += ' ';
  *out += word;
  if (trailing_blank)
    *out += ' ';
}

const char *calling_convention_name(unsigned convention) {
  static const char *const names[] = {nullptr,      "__cdecl",      "__fastcall", "__stdcall",
                                      "__thiscall", "__regparam2", "__regparam3"};
  return convention < sizeof names / sizeof names[0] ? names[convention] : nullptr;
}

// A named typedef ends the walk down a chain of typerefs; nameless typerefs add their
// qualifiers.
a_type_ptr peel_typerefs(a_type_ptr type, a_type_qualifier_set *qualifiers) {
  while (type != nullptr && type->kind == tk_typeref && type->source_corresp.name == nullptr) {
    *qualifiers |= type->variant.typeref.qualifiers;
    type = type->variant.typeref.type;
  }
  return type;
}

void form_name_or_unnamed(a_type_ptr type, std::string *out) {
  const char *name = type->source_corresp.name;
  if (name != nullptr && name[0] != '\0')
    *out += name;
  else
    *out += "<unnamed>";
}

void form_integer_specifier(a_type_ptr type, std::string *out) {
  if (type->variant.integer.is_enum) {
    *out += "enum ";
    form_name_or_unnamed(type, out);
    return;
  }
  if (type->variant.integer.is_wchar_t) {
    *out += microsoft && microsoft_version >= 1300 ? "__wchar_t" : "wchar_t";
    return;
  }
  if (type->variant.integer.bool_kind != 0) {
    *out += "bool";
    return;
  }
  an_integer_kind kind = type->variant.integer.int_kind;
  if (type->variant.integer.ms_sized_integer) {
    a_boolean is_unsigned = kind == ik_unsigned_char || kind == ik_unsigned_short ||
                            kind == ik_unsigned_int || kind == ik_unsigned_long ||
                            kind == ik_unsigned_long_long;
    char text[32];
    std::snprintf(text, sizeof text, "%s__int%lu", is_unsigned ? "unsigned " : "",
                  static_cast<unsigned long>(type->size * 8));
    *out += text;
    return;
  }
  if (type->variant.integer.explicitly_signed && kind != ik_signed_char)
    *out += "signed ";
  *out += int_kind_name(kind);
}

void form_fixed_point_specifier(a_type_ptr type, std::string *out) {
  a_fixed_point_kind kind = type->variant.fixed_point.fixed_point_kind;
  if (kind & fpk_circular)
    *out += "__circ ";
  if (kind & fpk_saturating)
    *out += "__sat ";
  if (kind & fpk_unsigned)
    *out += "unsigned ";
  switch (kind & 0xFF) {
  case 0: *out += "short "; break;
  case 2: *out += "long "; break;
  default: break;
  }
  *out += (kind & fpk_fract) ? "__fixed" : "__accum";
}

// The type specifier of a type that is neither a pointer, a routine nor an array.
void form_type_specifier(a_type_ptr type, std::string *out) {
  switch (type->kind) {
  case tk_error: *out += "<error-type>"; break;
  case tk_void: *out += "void"; break;
  case tk_unknown: *out += "<unknown-type>"; break;
  case tk_integer: form_integer_specifier(type, out); break;
  case tk_fixed_point: form_fixed_point_specifier(type, out); break;
  case tk_float:
    *out += type->is_fp16 ? "__fp16" : float_kind_name(type->variant.floating.float_kind);
    break;
  case tk_complex:
  case tk_imaginary:
    *out += float_kind_name(type->variant.floating.float_kind);
    *out += type->kind == tk_complex ? " _Complex" : " _Imaginary";
    break;
  case tk_class:
  case tk_struct:
  case tk_union:
    if (language_mode != lm_cplusplus || type->source_corresp.name == nullptr)
      *out += type->kind == tk_class ? "class " : type->kind == tk_struct ? "struct " : "union ";
    form_name_or_unnamed(type, out);
    break;
  case tk_typeref: form_name_or_unnamed(type, out); break;
  case tk_template_param: form_name_or_unnamed(type, out); break;
  default: *out += "<unknown-type>"; break;
  }
  if (type->is_w64)
    *out += " __w64";
}

} // namespace

const char *int_kind_name(an_integer_kind kind) {
  static const char *const names[] = {"char",          "signed char",  "unsigned char",
                                      "short",         "unsigned short", "int",
                                      "unsigned int",  "long",         "unsigned long",
                                      "long long",     "unsigned long long"};
  return kind < number_of_integer_kinds ? names[kind] : "**BAD-INT-KIND**";
}

const char *float_kind_name(a_float_kind kind) {
  static const char *const names[] = {"float", "double", "long double"};
  return kind < number_of_float_kinds ? names[kind] : "**BAD-FLOAT-KIND**";
}

void form_type_first_part(a_type_ptr type, a_boolean in_declarator, a_boolean trailing_blank,
                          a_type_qualifier_set extra_qualifiers, std::string *out) {
  if (type == nullptr) {
    *out += "<something>";
    return;
  }
  a_type_qualifier_set q = extra_qualifiers;
  type = peel_typerefs(type, &q);
  a_type_qualifier_set near_far = q & TQ_NEAR_FAR;
  q &= static_cast<a_type_qualifier_set>(~TQ_NEAR_FAR);
  switch (type->kind) {
  case tk_pointer:
    form_type_first_part(type->variant.pointer.type, true, true, 0, out);
    *out += type->variant.pointer.is_reference ? "&" : "*";
    if (type->variant.pointer.ptr32 || type->variant.pointer.ptr64) {
      *out += type->variant.pointer.ptr32 ? "__ptr32" : "__ptr64";
      if (q != 0 || trailing_blank)
        *out += ' ';
    }
    form_qualifiers(q, trailing_blank, out);
    break;
  case tk_ptr_to_member:
    form_type_first_part(type->variant.ptr_to_member.member_type, true, true, 0, out);
    if (type->variant.ptr_to_member.class_type != nullptr)
      form_name_or_unnamed(type->variant.ptr_to_member.class_type, out);
    *out += "::*";
    form_qualifiers(q, trailing_blank, out);
    break;
  case tk_routine: {
    form_type_first_part(type->variant.routine.return_type, false, true, 0, out);
    if (in_declarator)
      *out += '(';
    const a_routine_type_supplement *info = type->variant.routine.extra_info;
    const char *convention = info != nullptr ? calling_convention_name(info->calling_convention)
                                             : nullptr;
    if (convention != nullptr) {
      *out += convention;
      *out += ' ';
    }
    break;
  }
  case tk_array:
    // Qualifiers of an array are those of its elements.
    form_type_first_part(type->variant.array.element_type, false, trailing_blank, q, out);
    if (in_declarator)
      *out += '(';
    break;
  default:
    form_qualifiers(q, true, out);
    form_type_specifier(type, out);
    if (trailing_blank)
      *out += ' ';
    break;
  }
  form_near_far(near_far, trailing_blank && type->kind != tk_pointer, out);
}

void form_param_list(a_type_ptr routine_type, std::string *out) {
  *out += '(';
  const a_routine_type_supplement *info =
      routine_type != nullptr ? routine_type->variant.routine.extra_info : nullptr;
  if (info != nullptr && (info->prototyped || language_mode == lm_cplusplus)) {
    a_boolean any = false;
    for (a_param_type_ptr p = info->param_type_list; p != nullptr; p = p->next) {
      if (any)
        *out += ", ";
      form_type(p->type, out);
      any = true;
    }
    if (info->has_ellipsis)
      *out += any ? ", ..." : "...";
    else if (!any && language_mode != lm_cplusplus)
      *out += "void";
  }
  *out += ')';
}

void form_type_last_part(a_type_ptr type, a_boolean in_declarator, std::string *out) {
  while (type != nullptr) {
    a_type_qualifier_set q = 0;
    type = peel_typerefs(type, &q);
    if (type == nullptr)
      return;
    switch (type->kind) {
    case tk_pointer:
      in_declarator = true;
      type = type->variant.pointer.type;
      continue;
    case tk_ptr_to_member:
      in_declarator = true;
      type = type->variant.ptr_to_member.member_type;
      continue;
    case tk_routine:
      if (in_declarator)
        *out += ')';
      form_param_list(type, out);
      in_declarator = false;
      type = type->variant.routine.return_type;
      continue;
    case tk_array: {
      if (in_declarator)
        *out += ')';
      *out += '[';
      form_qualifiers(type->variant.array.bracket_qualifiers, true, out);
      if (type->variant.array.is_vla || type->variant.array.star_bound) {
        *out += '*';
      } else if (!is_array_of_unknown_bound(type)) {
        char count[32];
        std::snprintf(count, sizeof count, "%lu",
                      static_cast<unsigned long>(type->variant.array.number_of_elements));
        *out += count;
      }
      *out += ']';
      in_declarator = false;
      if (type->variant.array.is_vector)
        return;
      type = type->variant.array.element_type;
      continue;
    }
    default:
      return;
    }
  }
}

void form_type(a_type_ptr type, std::string *out) {
  if (type == nullptr) {
    *out += "<null-type>";
    return;
  }
  std::string last;
  form_type_last_part(type, false, &last);
  std::string first;
  form_type_first_part(type, false, !last.empty() && last[0] != ')', 0, &first);
  *out += first;
  *out += last;
}

namespace {

void print_type_for_diagnostic(a_type *type, a_diag_text *out) {
  std::string text;
  form_type(type, &text);
  append_diag_text(out, text.c_str());
}

// Installed before any message can name a type.
struct a_type_printer_installer {
  a_type_printer_installer() { diag_type_printer = print_type_for_diagnostic; }
} type_printer_installer;

} // namespace
