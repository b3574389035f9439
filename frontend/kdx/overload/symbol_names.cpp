// The names of functions in diagnostics: qualified by their classes and namespaces, with
// the parameter types in the full form ("A::f(int, long) const").
#include <string>

#include "error.h"
#include "fe_options.h"
#include "overload.h"
#include "templates.h"
#include "types.h"

namespace {

std::string namespace_prefix(a_namespace_ptr ns) {
  std::string text;
  for (int depth = 0; ns != nullptr && depth < 64; ++depth) {
    if (ns->source_corresp.name != nullptr && !ns->is_unnamed)
      text = std::string(ns->source_corresp.name) + "::" + text;
    ns = static_cast<a_namespace_ptr>(ns->source_corresp.parent);
  }
  return text;
}

// The "::" of a name outside its template argument lists: an instance of a member class
// template is named with its enclosing classes ("A<int>::Tm<char>").
int enclosing_classes_named(const char *name) {
  int count = 0, angles = 0, parens = 0;
  for (const char *c = name; *c != '\0'; ++c) {
    if (*c == '<')
      ++angles;
    else if (*c == '>' && angles > 0)
      --angles;
    else if (*c == '(')
      ++parens;
    else if (*c == ')' && parens > 0)
      --parens;
    else if (c[0] == ':' && c[1] == ':' && angles == 0 && parens == 0) {
      ++count;
      ++c;
    }
  }
  return count;
}

std::string class_prefix(a_type_ptr type) {
  std::string text;
  for (int depth = 0; type != nullptr && depth < 64; ++depth) {
    if (type->source_corresp.name == nullptr)
      break;
    text = std::string(type->source_corresp.name) + "::" + text;
    // The enclosing classes the name already gives are passed over.
    for (int named = enclosing_classes_named(type->source_corresp.name);
         named > 0 && type->source_corresp.is_class_member && type->source_corresp.parent != nullptr;
         --named)
      type = static_cast<a_type_ptr>(type->source_corresp.parent);
    if (!type->source_corresp.is_class_member) {
      text = namespace_prefix(static_cast<a_namespace_ptr>(type->source_corresp.parent)) + text;
      break;
    }
    type = static_cast<a_type_ptr>(type->source_corresp.parent);
  }
  return text;
}

std::string type_text(a_type_ptr type) {
  unsigned long length = 0;
  return form_type_text(type, &length);
}

int symbol_name_for_diagnostic(a_symbol *symbol, int full, a_diag_text *out) {
  std::string text;
  if (symbol->header != nullptr)
    text.assign(symbol->header->name, symbol->header->length);
  if (language_mode != lm_cplusplus) {
    append_diag_text(out, text.c_str());
    return 0;
  }
  // Instances of overloaded function templates with one argument list are told apart by an
  // ordinal after the list ("f<int>.2"), which is no part of the name users write.
  size_t ordinal = text.rfind(">.");
  if (ordinal != std::string::npos && ordinal + 2 < text.size() &&
      text.find_first_not_of("0123456789", ordinal + 2) == std::string::npos)
    text.erase(ordinal + 1);
  a_class_instance_name instance;
  if (symbol->flags1 & SF1_IS_CLASS_MEMBER)
    text = class_prefix(static_cast<a_type_ptr>(symbol->parent)) + text;
  else if (symbol->parent != nullptr && symbol->kind != sk_variable && symbol->kind != sk_parameter)
    text = namespace_prefix(static_cast<a_namespace_ptr>(symbol->parent)) + text;
  else if ((symbol->kind == sk_class_or_struct_tag || symbol->kind == sk_union_tag) &&
           symbol->kind_data.type != nullptr &&
           class_instance_name_parts(symbol->kind_data.type, &instance) && !instance.parent_is_class)
    // A class template instance is entered at file scope under its whole name; it is shown
    // with the namespaces of its template.
    text = namespace_prefix(static_cast<a_namespace_ptr>(instance.parent)) + text;
  if (full && (symbol->kind == sk_routine || symbol->kind == sk_member_function) &&
      symbol->kind_data.routine != nullptr && symbol->kind_data.routine->type != nullptr) {
    a_type_ptr type = f_skip_typerefs(symbol->kind_data.routine->type);
    a_routine_type_supplement_ptr extra = type->variant.routine.extra_info;
    std::string params;
    for (a_param_type_ptr p = extra->param_type_list; p != nullptr; p = p->next) {
      if (!params.empty())
        params += ", ";
      params += type_text(p->type);
    }
    if (extra->has_ellipsis)
      params += params.empty() ? "..." : ", ...";
    text += "(" + params + ")";
    if (extra->this_qualifiers & TQ_CONST)
      text += " const";
    if (extra->this_qualifiers & TQ_VOLATILE)
      text += " volatile";
  }
  append_diag_text(out, text.c_str());
  return 0;
}

// Installed before any message can name a symbol.
struct a_symbol_name_printer_installer {
  a_symbol_name_printer_installer() { diag_symbol_name_printer = symbol_name_for_diagnostic; }
} symbol_name_printer_installer;

} // namespace
