// What the files of construction and destruction share among themselves: the frames of
// objects and temporaries to destroy, the runtime's routines, and the helpers one file
// defines for the others. Not for use outside this folder.
#ifndef QK_CTOR_DTOR_INTERNAL_H
#define QK_CTOR_DTOR_INTERNAL_H

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>
#include "class_decl.h"
#include "error.h"
#include "expr_internal.h"
#include "expr_nodes.h"
#include "fe_options.h"
#include "host.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "lower_cpp.h"
#include "lower_il.h"
#include "lower_init.h"
#include "mem.h"
#include "object_lifetimes.h"
#include "target.h"
#include "types.h"
#include "symbol_tbl.h"
#include "walk_entry.h"

// An object whose destruction is due when its block is left.
struct a_constructed_object {
  a_dynamic_init_ptr init;
  an_expr_node_ptr address;             // copied for each destruction
  a_type_ptr type;
  a_variable_ptr flag;                  // conditionally constructed: nonzero once built
  int region = -1;                      // its cleanup region (exceptions), -1 for none
  an_expr_node_ptr flag_record = nullptr; // stores the flag's address for the runtime
};

// One block being lowered, with the objects built in it so far.
struct a_cleanup_frame {
  a_statement_ptr block;
  std::vector<a_constructed_object> objects;
  int region_at_open;                   // the cleanup region live where the block starts
  a_boolean handler;                    // a handler's block: leaving it ends the handler
};

extern std::vector<a_cleanup_frame> cleanup_frames;
// Handler blocks about to be lowered, with the parameter object copied at their start.
struct a_handler_block {
  a_statement_ptr block;
  a_variable_ptr parameter;      // a class object with a destructor, or null
  a_statement_ptr constructed_at; // the last statement of its construction
};

extern std::vector<a_handler_block> handler_blocks;
extern std::unordered_map<a_label_ptr, std::vector<size_t>> objects_at_label;

// The temporaries of the full expression being lowered.
struct a_temporaries_frame {
  an_object_lifetime_ptr lifetime;
  std::vector<a_constructed_object> objects;
  int region_at_open;
  // The temporaries a reference keeps to the end of the block, built in this full
  // expression: their places among the innermost block's objects.
  std::vector<size_t> kept_by_reference{};
};

extern std::vector<a_temporaries_frame> temporaries_frames;
extern size_t new_initializer_frames;

struct a_runtime_routines {
  a_routine_ptr vec_new = nullptr;
  a_routine_ptr vec_new_eh = nullptr;
  a_routine_ptr vec_delete = nullptr;
  a_routine_ptr array_delete = nullptr;
  a_routine_ptr vec_cctor = nullptr;
};

extern a_runtime_routines runtime;
extern a_variable_ptr named_return_object;
extern std::unordered_map<a_routine_ptr, a_routine_ptr> base_destructors;
extern std::unordered_map<a_routine_ptr, a_routine_ptr> base_cleanups;
extern a_routine_ptr guard_reset;
extern std::vector<a_routine_ptr> implicit_destructors_defined;
extern a_routine_ptr array_new_routine;
extern a_routine_ptr placement_array_new_routine;
extern a_variable_ptr array_new_prefix_size;
extern int element_constructors_made;
extern int new_cleanups_made;
extern a_boolean parts_get_cleanup_regions;

a_type_ptr element_type_of(a_type_ptr type, a_targ_size_t *count);

extern std::vector<an_expr_node_ptr> pending_virtual_base_arguments;

an_expr_node_ptr assign_variable(a_variable_ptr variable, an_expr_node_ptr value);

// The object an initialization built, which a temporary of it that throws while destroyed
// destroys first (a class with a destructor).
struct a_built_object {
  a_routine_ptr destructor;
  an_expr_node_ptr address;
  a_type_ptr type;
};

// The elements or members of a brace list built so far: with exceptions, each with a
// destructor is a cleanup region from its construction until the whole object is built, so
// that a later element's constructor that throws destroys them.
// The regions share a flag, set while the list builds: the temporaries of the elements,
// whose regions were opened between theirs, reopen them when destroyed after the list.
struct a_list_regions {
  int first = -1;
  a_variable_ptr building = nullptr;
  void built(an_expr_node_ptr address, a_type_ptr type, an_insert_location *location) {
    if (!cleanup_regions_active())
      return;
    a_targ_size_t count = 0;
    a_routine_ptr destructor = destructor_for_type(element_type_of(type, &count));
    if (destructor == nullptr)
      return;
    add_destructor_flag(destructor);
    if (building == nullptr) {
      building = make_temporary(integer_type(ik_int));
      insert_expression(assign_variable(building, make_integer_value_node(1, ik_int)), location);
    }
    int region = -1;
    an_expr_node_ptr flag_record = nullptr;
    if (an_expr_node_ptr start = start_cleanup_region(destructor, false, copy_expr_tree(address, 0), type, building,
                                                      &region, &flag_record)) {
      if (flag_record != nullptr)
        insert_expression(flag_record, location);
      insert_expression(start, location);
    }
    if (first < 0)
      first = region;
  }
  // The object is built: its elements' regions end, the object's own follows.
  void done(an_insert_location *location) {
    if (building != nullptr)
      insert_expression(assign_variable(building, make_integer_value_node(0, ik_int)), location);
    if (first >= 0)
      if (an_expr_node_ptr state = end_cleanup_region(first))
        insert_expression(state, location);
  }
};

// Defined in ctor_dtor_state.cpp.
a_type_ptr size_type();
a_routine_ptr with_further_params(a_routine_ptr routine, std::initializer_list<a_type_ptr> further);
void keep_called_routine(a_routine_ptr routine);
an_expr_node_ptr call_of(a_routine_ptr routine, an_expr_node_ptr args);
an_expr_node_ptr subobject_address(an_expr_node_ptr address, a_targ_size_t offset, a_type_ptr type);
an_expr_node_ptr lowered_arguments(an_expr_node_ptr args);
size_t hidden_parameter_count(a_routine_ptr routine);
a_variable_ptr copy_source_parameter();

// Defined in object_construction.cpp.
a_routine_ptr element_constructor_taking_object(a_routine_ptr constructor, a_type_ptr element);
an_expr_node_ptr array_construction_call(a_routine_ptr constructor, an_expr_node_ptr address, a_type_ptr type);
a_boolean construction_is_only_table_pointers(a_routine_ptr constructor, a_type_ptr type);
a_routine_ptr element_construction_routine(a_dynamic_init_ptr construction, a_type_ptr array_type);

// Defined in block_destructions.cpp.
void jump_destructions(a_statement_ptr statement, const a_built_object *result);

// Defined in temporaries_and_returns.cpp.
a_boolean is_copy_constructor_of(a_routine_ptr r, a_type_ptr class_type);
an_expr_node_ptr collected_expression(const an_insert_location &location);
an_expr_node_ptr void_of(an_expr_node_ptr expr);
an_expr_node_ptr conditional_void(an_expr_node_ptr condition, an_expr_node_ptr then);
a_built_object built_object(an_expr_node_ptr address, a_type_ptr type);
an_expr_node_ptr temporaries_destructions(const a_temporaries_frame &frame, an_expr_node_ptr *flags_cleared,
                                          const a_built_object *built = nullptr);
void lower_temporary(an_expr_node_ptr node);
void lower_full_expression_lifetime(an_expr_node_ptr node, a_boolean value_used);

// Defined in new_delete.cpp.
a_boolean needs_array_runtime(a_type_ptr element);
a_routine_ptr element_constructor(a_dynamic_init_ptr init, a_type_ptr element);
void lower_new(an_expr_node_ptr node);
void lower_delete(an_expr_node_ptr node);

// Defined in ctor_dtor_bodies.cpp.
an_expr_node_ptr base_address(an_expr_node_ptr object, a_base_class_ptr base);
an_expr_node_ptr member_address(an_expr_node_ptr object, a_field_ptr field);
void insert_subobject_region(an_expr_node_ptr address, a_type_ptr type, an_insert_location *location,
                             a_boolean base = false, an_expr_node_ptr part = nullptr);
an_expr_node_ptr complete_object_flag(a_variable_ptr object);
void insert_deleting_deallocation(a_routine_ptr destructor, a_type_ptr class_type, a_variable_ptr object,
                                  an_insert_location *location);
an_expr_node_ptr start_deallocation_record_region(a_routine_ptr dealloc, an_expr_node_ptr memory,
                                                  an_expr_node_ptr held, a_targ_size_t size, int *region);
void set_base_construction_arguments(a_type_ptr base, a_type_ptr class_type, const std::vector<a_variable_ptr> &hidden);

// Defined in implicit_members.cpp.
void define_implicit_destructor_if_needed(a_routine_ptr destructor);
a_routine_ptr default_constructor_of(a_type_ptr class_type);
a_routine_ptr constructor_with_default_arguments(a_type_ptr class_type, an_expr_node_ptr *args);
void insert_default_construction(a_type_ptr type, an_expr_node_ptr address, an_insert_location *location);
void define_implicit_constructor_if_needed(a_routine_ptr constructor);

#endif
