// Guiding declarations ("guiding_decls"): a plain function declared before a function
// template that could generate it becomes that template's instance, and a plain function
// declared after the template declares the template's instance of its type.
#include "symbol_ref.h"
#include "templates.h"
#include "templates_internal.h"

namespace {

// The functions that guide a template's instances, with the instance each one is.
std::unordered_map<a_symbol *, std::pair<a_function_template_info *, a_function_instance *>> guided;

// "static" before the template's name.
a_boolean declared_static(const a_function_template_info *info) {
  for (a_cached_token *t = info->definition.first; t != nullptr && t != info->name_token;
       t = t->next)
    if (t->code == kw_static)
      return true;
  return false;
}

// Whether declarations here may be guided: not those read for a template's prototype or for
// an instance.
a_boolean guiding_applies() {
  return guiding_decls && language_mode == lm_cplusplus && !reading_prototype &&
         reading_origin == nullptr && instantiation_stack.empty();
}

} // namespace

a_boolean is_match_for_function_template(a_function_template_info *info, a_type_ptr routine_type,
                                         std::vector<a_template_arg_value> *deduced) {
  a_type_ptr type = f_skip_typerefs(routine_type);
  if (type->kind != tk_routine || type->variant.routine.extra_info == nullptr)
    return false;
  if (info->member_of != nullptr || info->conversion_tokens.first != nullptr ||
      info->is_constructor || type->variant.routine.extra_info->has_ellipsis != info->has_ellipsis)
    return false;
  std::vector<a_type_ptr> declared;
  for (a_param_type_ptr p = type->variant.routine.extra_info->param_type_list; p != nullptr;
       p = p->next)
    declared.push_back(p->type);
  a_type_ptr result = type->variant.routine.return_type;
  std::vector<a_template_arg_value> args;
  if (!deduce_from_parameter_types(info, nullptr, declared, &args, result))
    return false;
  // The deduced arguments give exactly the declared type: every parameter and the result.
  a_deduction d{&info->holders, args, {}};
  const std::vector<a_type_ptr> &patterns = pattern_types(info);
  for (size_t i = 0; i < declared.size(); ++i)
    if (is_error_type(patterns[i]) || !deduce_types(patterns[i], declared[i], &d))
      return false;
  a_type_ptr result_pattern = return_pattern(info);
  if (result_pattern == nullptr || result == nullptr || !deduce_types(result_pattern, result, &d))
    return false;
  *deduced = std::move(args);
  return true;
}

void record_predeclared_template_function(a_function_template_info *info, a_symbol *function,
                                          const a_source_position *position) {
  if (function->kind != sk_routine || function->kind_data.routine == nullptr)
    return;
  a_routine_ptr routine = function->kind_data.routine;
  // No instance has C linkage.
  if (routine_has_c_linkage(routine))
    return;
  auto known = guided.find(function);
  if (known != guided.end())
    return; // linked already, to this template or another
  std::vector<a_template_arg_value> args;
  if (!is_match_for_function_template(info, routine->type, &args))
    return;
  for (auto &inst : info->instances)
    if (same_args(inst->args, args))
      internal_error("record_predeclared_template_function: sym found");
  auto made = std::make_unique<a_function_instance>();
  a_function_instance *inst = made.get();
  inst->origin = {info, nullptr};
  inst->needed_at = function->decl_position;
  inst->args = std::move(args);
  inst->symbol = function;
  info->instances.push_back(std::move(made));
  guided[function] = {info, inst};
  if (routine->has_definition) {
    // A specialization declared without "template <>": the template's definition is not its.
    inst->defined = true;
    inst->specialized = true;
    if (!old_specializations && !microsoft)
      diag_at_pos_with_sym(es_discretionary_error, strict ? 799 : 795, position, function);
    return;
  }
  // The function takes the template's linkage (553 at the function) and its "inline".
  a_boolean template_static = declared_static(info);
  if (template_static != (routine->storage_class == sc_static)) {
    warning_at_pos_with_sym(553, &function->decl_position, function);
    routine->storage_class = template_static ? sc_static : sc_extern;
  }
  if (declared_inline(info)) {
    if (!routine->is_inline && (routine->called || routine->address_taken))
      remark_at_pos_with_sym(479, position, function);
    set_routine_inline_flag(routine, true, function, position);
  } else if (routine->is_inline) {
    warning_at_pos_with_sym(657, position, function);
  }
  function_instances_in_order.push_back({info, inst});
  pending_function_bodies.push_back({info, inst});
}

void record_predeclared_template_functions(a_function_template_info *info, a_symbol *functions) {
  if (!guiding_applies() || info->member_of != nullptr || info->friend_of != nullptr ||
      functions == nullptr)
    return;
  if (functions->kind == sk_overloaded_function) {
    for (a_symbol *f = functions->kind_data.overload_first; f != nullptr; f = f->next)
      record_predeclared_template_function(info, f, &info->name_token->position);
  } else {
    record_predeclared_template_function(info, functions, &info->name_token->position);
  }
}

a_symbol *guided_template_instance(a_symbol *functions, a_type_ptr routine_type,
                                   a_boolean definition, const a_source_position *position) {
  if (!guiding_applies() || functions == nullptr)
    return nullptr;
  std::vector<a_symbol *> templates;
  if (functions->kind == sk_function_template)
    templates.push_back(functions);
  else if (functions->kind == sk_overloaded_function)
    for (a_symbol *f = functions->kind_data.overload_first; f != nullptr; f = f->next)
      if (f->kind == sk_function_template)
        templates.push_back(f);
  a_function_template_info *match = nullptr;
  std::vector<a_template_arg_value> match_args;
  a_symbol *match_symbol = nullptr;
  for (a_symbol *templ : templates)
    for (a_function_template_info *info = function_template_info_of(templ); info != nullptr;
         info = info->next_overload) {
      std::vector<a_template_arg_value> args;
      if (info->friend_of != nullptr || !is_match_for_function_template(info, routine_type, &args))
        continue;
      if (match != nullptr) {
        error_at_pos_with_sym_and_type(872, position, templ, routine_type);
        return nullptr;
      }
      match = info;
      match_symbol = templ;
      match_args = std::move(args);
    }
  if (match == nullptr)
    return nullptr;
  (void)match_symbol;
  a_function_instance *inst = function_instance(match, std::move(match_args));
  if (inst->symbol == nullptr)
    return nullptr;
  if (definition && !inst->defined) {
    // Defined without "template <>": the instance's own definition, not the template's.
    inst->defined = true;
    inst->specialized = true;
    if (!old_specializations && !microsoft)
      diag_at_pos_with_sym(es_discretionary_error, strict ? 799 : 795, position, inst->symbol);
  }
  return inst->symbol;
}

void release_guiding_declarations() {
  guided.clear();
}
