// Classes as the converter reads them: plain structures with fields for their base-class
// subobjects and their virtual-function-table pointer.
#include "error.h"
#include "il_alloc.h"
#include "lower_cpp.h"

void prelower_class_type(a_type_ptr class_type) {
  if (class_type->incomplete)
    internal_error("prelower_class_type: class definition not completed");
}

void lower_class_type(a_type_ptr class_type) {
  if (!class_type->incomplete)
    prelower_class_type(class_type);
  a_class_type_supplement_ptr extra = class_type->variant.class_struct_union.extra_info;
  if (extra != nullptr) {
    for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next)
      lower_cpp_type(b->type);
    if (extra->member_scope != nullptr)
      lower_scope_contents(extra->member_scope);
  }
  if (class_type->kind == tk_class)
    class_type->kind = tk_struct;
}
