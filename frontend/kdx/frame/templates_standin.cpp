// Stand-in for the template module: C++ templates, their instantiation and the bookkeeping
// of what an instantiation uses. C units have no templates; C++ units get none instantiated.
#include "diag_text.h"
#include "stubs.h"

void templates_init() {}
a_boolean ccsict(a_symbol **symbol) {
  return (*symbol)->kind != sk_class_template;
}
a_template_arg_ptr template_args_from_params(a_template_param_ptr) {
  return nullptr;
}
int instantiation_context_depth;
void finish_template_variables() {}
void record_pending_function_instantiation(a_routine_ptr) {}
void attach_instantiation_requests_to_primary_entities() {}
a_boolean routine_template_info_defined(a_routine_ptr) { return false; }
a_boolean template_is_defined(a_template_ptr) { return false; }
void share_routine_instance_record(a_routine_ptr, a_routine_ptr) {}
a_boolean share_variable_instance_record(a_variable_ptr, a_variable_ptr) { return false; }
int class_template_association_kind(a_type_ptr) { return 0; }
a_symbol *find_class_instance_in_unit(a_symbol *, a_trans_unit *) { return nullptr; }
a_type_ptr proxy_class_for_template_param(a_type_ptr param_type) { return param_type; }
void record_routine_use(a_routine_ptr) {}
void note_new_il_entry(void *, an_il_entry_kind) {}
int is_plain_template_symbol(const a_symbol *) {
  return 0;
}
int form_template_arg_info(a_symbol *, a_diag_text *) {
  return 0;
}
