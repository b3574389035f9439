// The destruction of automatic objects at every exit of their blocks: the cleanup frames
// of blocks and handlers, and the destructions a jump, return or handler exit runs.
#include "ctor_dtor_internal.h"

namespace {

// ---------------------------------------------------------------------------------------
// Destructions at the exits of blocks.

a_boolean statement_holds_label(a_statement_ptr s, a_label_ptr label);

a_boolean list_holds_label(a_statement_ptr first, a_label_ptr label) {
  for (a_statement_ptr s = first; s != nullptr; s = s->next)
    if (statement_holds_label(s, label))
      return true;
  return false;
}

a_boolean statement_holds_label(a_statement_ptr s, a_label_ptr label) {
  if (s == nullptr)
    return false;
  switch (s->kind) {
  case stmk_label:
    return s->variant.label_stmt.label == label;
  case stmk_if:
    return statement_holds_label(s->variant.if_stmt.then_statement, label) ||
           statement_holds_label(s->variant.if_stmt.else_statement, label);
  case stmk_while:
  case stmk_do:
    return statement_holds_label(s->variant.loop.body, label);
  case stmk_for:
    return statement_holds_label(s->variant.for_loop.body, label);
  case stmk_block:
    return list_holds_label(s->variant.block.statements, label);
  case stmk_switch:
    for (a_switch_clause_ptr c = s->variant.switch_stmt.clauses; c != nullptr; c = c->next)
      if (list_holds_label(c->statements, label))
        return true;
    return statement_holds_label(s->variant.switch_stmt.body, label);
  default:
    return false;
  }
}

// The destructions of the frames from the innermost down to (not including) frame `stop`,
// newest object first; then those of frame `stop` - 1 from its object `kept` on. A handler
// left ends there, after its own objects.
// The objects of the frames from `stop` on destroyed, newest first. A return that has built
// its result (`result`, or the named return object once passed) keeps it a cleanup region
// while the locals are destroyed: one opened anew outside each local's, so that a destructor
// that throws has the result destroyed too.
void insert_destructions(size_t stop, a_boolean leaving, an_insert_location *location,
                         size_t kept = SIZE_MAX, a_boolean returning = false,
                         const a_built_object *result = nullptr) {
  a_built_object returned{};
  a_boolean guarded = result != nullptr && result->destructor != nullptr && result->address != nullptr &&
                      cleanup_regions_active();
  if (guarded)
    returned = *result;
  for (size_t i = cleanup_frames.size(); i > 0 && (i > stop || (i == stop && kept != SIZE_MAX));
       --i) {
    const a_cleanup_frame &frame = cleanup_frames[i - 1];
    size_t first = i == stop ? kept : 0;
    for (size_t j = frame.objects.size(); j > first; --j) {
      const a_constructed_object &object = frame.objects[j - 1];
      // The named return object becomes the result.
      if (returning && named_return_object != nullptr && object.address->kind == enk_variable_address &&
          object.address->variant.variable == named_return_object) {
        if (an_expr_node_ptr state = end_cleanup_region(object.region))
          insert_expression(state, location);
        if (!guarded && object.region >= 0) {
          returned = a_built_object{object.init->destructor, object.address, object.type};
          guarded = true;
        }
        continue;
      }
      if (guarded && object.region >= 0) {
        set_current_cleanup_region(enclosing_cleanup_region(object.region));
        int region = -1;
        if (an_expr_node_ptr start = start_cleanup_region(returned.destructor, false,
                                                          copy_expr_tree(returned.address, 0), returned.type,
                                                          nullptr, &region, nullptr))
          insert_expression(start, location);
      } else if (an_expr_node_ptr state = end_cleanup_region(object.region)) {
        insert_expression(state, location);
      }
      an_expr_node_ptr call =
          destruction_call(object.init->destructor, copy_expr_tree(object.address, 0), object.type, 2);
      insert_expression(call, location);
    }
    if (leaving && frame.handler && i > stop)
      insert_expression(free_thrown_object_call(), location);
  }
}

a_boolean frames_have_work(size_t stop, size_t kept = SIZE_MAX) {
  if (stop > 0 && kept < cleanup_frames[stop - 1].objects.size())
    return true;
  for (size_t i = stop; i < cleanup_frames.size(); ++i)
    if (!cleanup_frames[i].objects.empty() || cleanup_frames[i].handler)
      return true;
  return false;
}
} // namespace

void open_cleanup_frame(a_statement_ptr block) {
  for (size_t i = 0; i < handler_blocks.size(); ++i)
    if (handler_blocks[i].block == block) {
      a_handler_block handler = handler_blocks[i];
      handler_blocks.erase(handler_blocks.begin() + static_cast<long>(i));
      cleanup_frames.push_back(a_cleanup_frame{block, {}, current_cleanup_region(), true});
      // The copy of the caught object is the block's first object.
      if (a_variable_ptr parameter = handler.parameter) {
        a_dynamic_init_ptr kept = alloc_dynamic_init(dik_none);
        kept->destructor = destructor_for_type(parameter->type);
        if (an_expr_node_ptr region =
                note_constructed_object(kept, make_variable_address_node(parameter), parameter->type)) {
          an_insert_location location;
          set_insert_location(handler.constructed_at, &location);
          insert_expression(region, &location);
        }
      }
      return;
    }
  cleanup_frames.push_back(a_cleanup_frame{block, {}, current_cleanup_region(), false});
}

// The block of a handler: a jump out of it ends the handler once the block's objects are
// destroyed. A parameter that is a class object with a destructor was built by the
// statements up to `constructed_at`, at the block's start.
void note_handler_block(a_statement_ptr block, a_variable_ptr parameter, a_statement_ptr constructed_at) {
  if (block != nullptr && block->kind == stmk_block)
    handler_blocks.push_back(a_handler_block{block, constructed_at != nullptr ? parameter : nullptr, constructed_at});
}

// The user-written copy constructor of a class, or null.
a_routine_ptr user_copy_constructor(a_type_ptr class_type) {
  class_type = f_skip_typerefs(class_type);
  a_symbol_ptr cls = class_type->source_corresp.symbol;
  a_symbol_ptr constructors =
      cls != nullptr && cls->supplement.class_info != nullptr ? cls->supplement.class_info->constructor : nullptr;
  if (constructors == nullptr)
    return nullptr;
  a_symbol_ptr first = constructors->kind == sk_overloaded_function ? constructors->kind_data.overload_first
                                                                      : constructors;
  for (a_symbol_ptr f = first; f != nullptr; f = constructors->kind == sk_overloaded_function ? f->next : nullptr) {
    a_routine_ptr r = f->kind == sk_member_function ? f->kind_data.routine : nullptr;
    if (r == nullptr || r->compiler_generated)
      continue;
    a_param_type_ptr source = declared_parameters(r);
    if (source == nullptr || (!is_pointer_type(source->type) && !is_reference_type(source->type)) ||
        f_skip_typerefs(type_pointed_to(source->type)) != class_type)
      continue;
    a_param_type_ptr rest = source->next;
    while (rest != nullptr && rest->has_default_arg)
      rest = rest->next;
    if (rest == nullptr)
      return r;
  }
  return nullptr;
}

// Whether copying an object of the type is a copy of its bytes: no user-written copy
// constructor in it, its bases or members, and no virtual base.
a_boolean copy_is_bitwise(a_type_ptr type) {
  type = f_skip_typerefs(type);
  while (type->kind == tk_array)
    type = f_skip_typerefs(type->variant.array.element_type);
  if (!is_class_struct_union_type(type))
    return true;
  if (user_copy_constructor(type) != nullptr)
    return false;
  a_class_type_supplement_ptr extra = type->variant.class_struct_union.extra_info;
  for (a_base_class_ptr b = extra != nullptr ? extra->base_classes : nullptr; b != nullptr; b = b->next)
    if (b->is_virtual || !copy_is_bitwise(b->type))
      return false;
  for (a_field_ptr f = type->variant.class_struct_union.field_list; f != nullptr; f = f->next)
    if (f->type != nullptr && !copy_is_bitwise(f->type))
      return false;
  return true;
}

// The copy of the object at `source` into the object at `address` by the class's copy
// constructor, at the location.
void insert_copy_construction(a_routine_ptr constructor, an_expr_node_ptr address, an_expr_node_ptr source,
                              an_insert_location *location) {
  a_dynamic_init copy{};
  copy.kind = dik_constructor;
  copy.variant.constructor.constructor = constructor;
  copy.construction_flags = 0x1;
  insert_construction(&copy, address, source, location);
}

// The end of a block: its objects are destroyed after its last statement, unless that
// statement leaves the block.
void close_cleanup_frame(a_statement_ptr block) {
  if (cleanup_frames.empty() || cleanup_frames.back().block != block)
    internal_error("close_cleanup_frame: frames out of order");
  if (!cleanup_frames.back().objects.empty()) {
    a_statement_ptr last = block->variant.block.statements;
    while (last != nullptr && last->next != nullptr)
      last = last->next;
    if (last == nullptr || (last->kind != stmk_return && last->kind != stmk_goto)) {
      an_insert_location location;
      if (last == nullptr) {
        set_block_start_insert_location(block, &location);
      } else {
        set_insert_location(last, &location);
        location.kind = ilk_after_statement;
        location.target = last;
      }
      insert_destructions(cleanup_frames.size() - 1, false, &location);
    }
  }
  set_current_cleanup_region(cleanup_frames.back().region_at_open);
  cleanup_frames.pop_back();
  if (cleanup_frames.empty())
    objects_at_label.clear();
}

void note_label_passed(a_label_ptr label) {
  std::vector<size_t> &counts = objects_at_label[label];
  counts.clear();
  for (const a_cleanup_frame &frame : cleanup_frames)
    counts.push_back(frame.objects.size());
}

an_expr_node_ptr note_constructed_object(a_dynamic_init_ptr init, an_expr_node_ptr address, a_type_ptr type) {
  if (init == nullptr || init->destructor == nullptr)
    return nullptr;
  if (cleanup_frames.empty())
    internal_error("note_constructed_object: no block open");
  a_constructed_object object{init, copy_expr_tree(address, 0), type, nullptr};
  an_expr_node_ptr region =
      start_cleanup_region(init->destructor, false, copy_expr_tree(address, 0), type, nullptr, &object.region, nullptr);
  cleanup_frames.back().objects.push_back(object);
  return region;
}

// A jump out of blocks: the objects of the blocks that do not hold the target are destroyed
// before it. A return leaves them all; its value is computed first.
void lower_jump_destructions(a_statement_ptr statement) { jump_destructions(statement, nullptr); }
// The same for a return whose result, built already, is `result` (or null).
void jump_destructions(a_statement_ptr statement, const a_built_object *result) {
  if (cleanup_frames.empty())
    return;
  size_t stop = 0;
  size_t kept = SIZE_MAX;
  if (statement->kind == stmk_goto) {
    a_label_ptr label = statement->variant.goto_stmt.label;
    for (size_t i = cleanup_frames.size(); i > 0; --i)
      if (list_holds_label(cleanup_frames[i - 1].block->variant.block.statements, label)) {
        stop = i;
        break;
      }
    // A jump back to a label: the objects of its frame built since the label are destroyed.
    auto passed = objects_at_label.find(label);
    if (stop > 0 && passed != objects_at_label.end() && passed->second.size() >= stop)
      kept = passed->second[stop - 1];
  }
  if (!frames_have_work(stop, kept))
    return;
  a_statement_ptr block = alloc_statement(stmk_block);
  block->position = statement->position;
  an_insert_location location;
  set_block_start_insert_location(block, &location);
  a_statement_ptr jump = alloc_statement(stmk_return);
  *jump = *statement;
  jump->next = nullptr;
  if (statement->kind == stmk_return && jump->expr != nullptr) {
    a_type_ptr type = jump->expr->type;
    if (type != nullptr && !is_void_type(type)) {
      a_variable_ptr value = make_temporary(type);
      an_expr_node_ptr target = make_variable_node(value);
      target->next = jump->expr;
      insert_expression(make_operation_node(which_binary_operator(tok_assign, rvalue_type(type)), type, target),
                        &location);
      jump->expr = make_variable_node(value);
    } else {
      insert_expression(jump->expr, &location);
      jump->expr = nullptr;
    }
  }
  // The code after the jump stands where the jump stood.
  int region = current_cleanup_region();
  insert_destructions(stop, true, &location, kept, statement->kind == stmk_return, result);
  set_current_cleanup_region(region);
  insert_statement(jump, &location);
  overwrite_statement(block, statement);
}
