// The special member functions of a class that construction and copying need (C++).
#include "special_members.h"

#include "error.h"
#include "types.h"

namespace {

a_symbol_ptr constructors_of(a_type_ptr class_type) {
  a_symbol_ptr cls = f_skip_typerefs(unqualified_type(class_type))->source_corresp.symbol;
  return cls != nullptr && cls->supplement.class_info != nullptr ? cls->supplement.class_info->constructor
                                                                 : nullptr;
}

// A constructor that takes no argument or has a default for every parameter. A constructor
// template cannot deduce its parameters from no arguments.
a_boolean callable_without_arguments(a_symbol_ptr f) {
  if (f == nullptr || f->kind != sk_member_function || f->kind_data.routine == nullptr)
    return false;
  a_param_type_ptr p = f_skip_typerefs(f->kind_data.routine->type)->variant.routine.extra_info->param_type_list;
  while (p != nullptr && (p->has_default_arg || p->default_arg_pending))
    p = p->next;
  return p == nullptr;
}

// The first default constructor of the set, and how many there are.
a_symbol_ptr first_default_constructor(a_symbol_ptr constructors, int *count) {
  a_symbol_ptr found = nullptr;
  *count = 0;
  a_boolean is_set = constructors->kind == sk_overloaded_function;
  for (a_symbol_ptr f = is_set ? constructors->kind_data.overload_first : constructors; f != nullptr;
       f = is_set ? f->next : nullptr)
    if (callable_without_arguments(f)) {
      if (found == nullptr)
        found = f;
      ++*count;
    }
  return found;
}

} // namespace

a_routine_ptr find_default_constructor(a_type_ptr class_type, const a_source_position *position,
                                       a_boolean *failed) {
  *failed = false;
  a_symbol_ptr constructors = constructors_of(class_type);
  if (constructors == nullptr)
    return nullptr;
  int count;
  a_symbol_ptr found = first_default_constructor(constructors, &count);
  a_type_ptr plain = f_skip_typerefs(unqualified_type(class_type));
  if (count > 1) {
    error_at_pos_with_type(339, position, plain);
    *failed = true;
    return nullptr;
  }
  if (found == nullptr) {
    error_at_pos_with_type(291, position, plain);
    *failed = true;
    return nullptr;
  }
  return found->kind_data.routine;
}

a_boolean default_constructor_is_unique(a_type_ptr class_type, const a_source_position *position) {
  a_symbol_ptr constructors = constructors_of(class_type);
  int count = 0;
  if (constructors != nullptr)
    first_default_constructor(constructors, &count);
  if (count <= 1)
    return true;
  error_at_pos_with_type(339, position, f_skip_typerefs(unqualified_type(class_type)));
  return false;
}
