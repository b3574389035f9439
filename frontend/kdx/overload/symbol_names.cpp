// The names of functions in diagnostics: qualified by their classes and namespaces, with
// the parameter types in the full form ("A::f(int, long) const").
#include <cstring>
#include <string>

#include "error.h"
#include "fe_options.h"
#include "il_to_str.h"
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
// template is named with its enclosing classes ("A<int>::Tm<char>"). *own is set to the
// offset of the name after the last of them.
int enclosing_classes_named(const char *name, size_t *own = nullptr) {
  int count = 0, angles = 0, parens = 0;
  if (own != nullptr)
    *own = 0;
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
      if (own != nullptr)
        *own = static_cast<size_t>(c + 1 - name);
    }
  }
  return count;
}

std::string qualified_type_text(a_type_ptr type);

// A class's own name in messages: an instance's type arguments with their namespaces.
std::string class_name_text(a_type_ptr type) {
  std::string text;
  if (!class_instance_message_name(type, qualified_type_text, &text))
    text = type->source_corresp.name;
  return text;
}

std::string class_prefix(a_type_ptr type) {
  std::string text;
  for (int depth = 0; type != nullptr && depth < 64; ++depth) {
    if (type->source_corresp.name == nullptr)
      break;
    // The enclosing classes an instance's name gives are written from the classes
    // themselves, with their arguments as messages show them.
    std::string own = class_name_text(type);
    size_t own_start = 0;
    int named = enclosing_classes_named(own.c_str(), &own_start);
    if (named > 0 && type->source_corresp.is_class_member && type->source_corresp.parent != nullptr) {
      text = own.substr(own_start) + "::" + text;
      type = static_cast<a_type_ptr>(type->source_corresp.parent);
      for (; named > 1 && type->source_corresp.is_class_member && type->source_corresp.parent != nullptr;
           --named)
        type = static_cast<a_type_ptr>(type->source_corresp.parent);
      text = class_prefix(type) + text;
      break;
    }
    text = own + "::" + text;
    // An instance of a namespace's class template is entered at file scope: it is shown with
    // the namespaces of its template.
    a_class_instance_name instance;
    if (class_instance_name_parts(type, &instance) && !instance.parent_is_class &&
        !type->source_corresp.is_class_member) {
      text = namespace_prefix(static_cast<a_namespace_ptr>(instance.parent)) + text;
      break;
    }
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

void put_text(const char *text, an_output_control_block *ocb) {
  if (*text == '\0')
    return;
  ocb->last_char = text[std::strlen(text) - 1];
  ocb->output_text(text, ocb);
}

// Classes and enumerations named with their namespaces and classes ("Q::B"), as the type
// arguments of an instance's name are shown.
void qualified_entity_name(void *entity, an_il_entry_kind kind, an_output_control_block *ocb) {
  a_type_ptr type = kind == iek_type ? static_cast<a_type_ptr>(entity) : nullptr;
  if (type == nullptr || (type->kind != tk_class && type->kind != tk_struct && type->kind != tk_union &&
                          type->kind != tk_integer)) {
    ocb->form_name_hook = nullptr;
    form_name(entity, kind, ocb);
    ocb->form_name_hook = qualified_entity_name;
    return;
  }
  const a_source_correspondence &sc = type->source_corresp;
  const char *name = sc.source_name != nullptr ? sc.source_name : sc.name;
  if (type->kind == tk_integer)
    put_text("enum ", ocb);
  if (name == nullptr || name[0] == '\0') {
    put_text("<unnamed>", ocb);
    return;
  }
  std::string text;
  if (type->kind == tk_integer)
    text = (sc.is_class_member ? class_prefix(static_cast<a_type_ptr>(sc.parent))
                               : namespace_prefix(static_cast<a_namespace_ptr>(sc.parent))) +
           name;
  else
    text = class_prefix(type);
  if (type->kind != tk_integer && text.size() >= 2)
    text.erase(text.size() - 2); // the "::" after the class itself
  put_text(text.c_str(), ocb);
}

void append_to_string(const char *text, an_output_control_block *ocb) {
  *static_cast<std::string *>(ocb->context) += text;
}

std::string qualified_type_text(a_type_ptr type) {
  std::string text;
  an_output_control_block ocb;
  clear_output_control_block(&ocb);
  ocb.output_text = append_to_string;
  ocb.context = &text;
  ocb.expand_all_typedefs = true;
  ocb.form_name_hook = qualified_entity_name;
  form_type(type, &ocb);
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
  // A function template instance shows its type arguments with their namespaces ("f<Q::B>").
  std::string function_instance_text;
  if ((symbol->kind == sk_routine || symbol->kind == sk_member_function) &&
      function_instance_message_name(symbol, qualified_type_text, &function_instance_text))
    text = function_instance_text;
  // Instances of overloaded function templates with one argument list are told apart by an
  // ordinal after the list ("f<int>.2"), which is no part of the name users write.
  size_t ordinal = text.rfind(">.");
  if (ordinal != std::string::npos && ordinal + 2 < text.size() &&
      text.find_first_not_of("0123456789", ordinal + 2) == std::string::npos)
    text.erase(ordinal + 1);
  a_class_instance_name instance;
  // A class instance shows its type arguments with their namespaces ("A<Q::B>").
  std::string instance_text;
  if ((symbol->kind == sk_class_or_struct_tag || symbol->kind == sk_union_tag) &&
      symbol->kind_data.type != nullptr &&
      class_instance_message_name(symbol->kind_data.type, qualified_type_text, &instance_text) &&
      text == (symbol->kind_data.type->source_corresp.source_name != nullptr
                   ? symbol->kind_data.type->source_corresp.source_name
                   : symbol->kind_data.type->source_corresp.name))
    text = instance_text;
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
