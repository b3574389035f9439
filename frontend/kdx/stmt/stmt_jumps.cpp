// Labels, goto, break, continue and return; the missing-return check; the control-flow
// descriptors of one function with which jumps that bypass initialisations are found.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "constants.h"
#include "decl_parse.h"
#include "error.h"
#include "expr_nodes.h"
#include "expr_parse.h"
#include "fe_options.h"
#include "object_lifetimes.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "keyword_tokens.h"
#include "lexical.h"
#include "misra.h"
#include "pragma.h"
#include "precompiled_header.h"
#include "scope_stk.h"
#include "stmt_internal.h"
#include "symbol_tbl.h"
#include "token_cache.h"
#include "types.h"

namespace {

// ---------------------------------------------------------------------------
// Control-flow descriptors: one per block begin, declaration, goto, label and case label
// of the current function, in source order.

enum a_cf_kind { cfdk_block_begin, cfdk_decl, cfdk_goto, cfdk_label, cfdk_case_label };

// MISRA C:2012 rule 15.3: where a goto or label lies in one enclosing switch.
struct a_switch_context {
  a_statement_ptr switch_statement;
  a_switch_clause_ptr clause;
  a_case_entry_ptr last_case;
};
typedef std::vector<a_switch_context> a_switch_context_list; // innermost first

struct a_cf_descr {
  a_cf_kind kind;
  int parent;                   // index of the innermost open block begin, -1 at the outside
  a_source_position position;
  a_statement_ptr statement;    // declaration or goto statement
  a_variable_ptr variable;      // declaration
  a_label_ptr label;            // goto target, defined label
  int end;                      // block begin: index just past its end (-1 while open)
  a_boolean is_switch_block;
  a_protected_block_kind protection; // block begin: a handler, try block or statement expression
  int protector;                // block begin: the innermost protected block from it outward, or -1
  int last_case_scan;           // switch block: declarations before this index were judged
  a_statement_ptr switch_statement;
  a_switch_context_list switches; // goto and label, with MISRA C:2012 checking
};

// Kept by label and by block, so that a function with many gotos, labels and declarations
// is checked in time linear in what is reported.
struct a_cf_state {
  std::vector<a_cf_descr> descrs;
  std::vector<int> open_blocks;
  std::unordered_map<a_label_ptr, std::vector<int>> waiting; // label: its gotos' descriptors
  std::unordered_map<a_label_ptr, int> defined;              // label: its first definition
  std::unordered_map<int, std::vector<int>> decls_in_block; // block begin (-1: none): decls
};

a_cf_state cf;

int innermost_open_block(void) { return cf.open_blocks.empty() ? -1 : cf.open_blocks.back(); }

int parent_of(int d) { return d < 0 ? -1 : cf.descrs[static_cast<size_t>(d)].parent; }

int add_descr(a_cf_kind kind, const a_source_position *position) {
  a_cf_descr d = {};
  d.kind = kind;
  d.parent = innermost_open_block();
  d.position = position != nullptr ? *position : curr_token_pos;
  d.end = -1;
  cf.descrs.push_back(d);
  return static_cast<int>(cf.descrs.size()) - 1;
}

// The innermost block from block begin b outward that is a handler, a try block or a
// statement expression, or -1.
int protecting_block(int b) {
  return b == -1 ? -1 : cf.descrs[static_cast<size_t>(b)].protector;
}

// Whether block begin b encloses descriptor d (b is d's parent or one of its ancestors):
// the blocks open when d was added are those that began before it and had not ended.
a_boolean block_encloses(int b, int d) {
  int end = cf.descrs[static_cast<size_t>(b)].end;
  return b < d && (end == -1 || d < end);
}

// Whether a declaration descriptor is in scope at descriptor d.
a_boolean decl_in_scope_at(int decl, int d) {
  int block = cf.descrs[static_cast<size_t>(decl)].parent;
  return decl < d && (block == -1 || block_encloses(block, d));
}

a_boolean is_vla_decl(const a_cf_descr &d) {
  if (d.statement != nullptr && d.statement->kind == stmk_vla_decl)
    return true;
  return d.variable != nullptr && is_variable_length_array_type(d.variable->type);
}

// C++: whether objects of the type (arrays of it too) are built by a constructor that does
// something: one the user declared, or one that sets table pointers or builds bases and
// members that need it.
a_boolean has_nontrivial_constructor(a_type_ptr type) {
  a_type_ptr t = f_skip_typerefs(type);
  while (t->kind == tk_array)
    t = f_skip_typerefs(t->variant.array.element_type);
  if (t->kind != tk_class && t->kind != tk_struct && t->kind != tk_union)
    return false;
  a_class_type_supplement_ptr extra = t->variant.class_struct_union.extra_info;
  if (extra == nullptr)
    return false;
  if (extra->has_user_constructor || t->variant.class_struct_union.is_polymorphic ||
      t->variant.class_struct_union.has_virtual_bases)
    return true;
  for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next)
    if (b->is_direct && has_nontrivial_constructor(b->type))
      return true;
  for (a_field_ptr f = t->variant.class_struct_union.field_list; f != nullptr; f = f->next)
    if (has_nontrivial_constructor(f->type))
      return true;
  return false;
}

// The severity of jumping past a declaration, 0 when it does not matter.
int bypass_severity(const a_cf_descr &d) {
  if (is_vla_decl(d))
    return es_error;
  if (d.variable == nullptr)
    return 0;
  an_init_kind kind = d.variable->init_kind;
  if (kind == initk_none || kind == initk_constant || kind == initk_zero)
    return 0;
  if (language_mode == lm_cplusplus && has_nontrivial_constructor(d.variable->type))
    return es_error;
  return strict ? strict_severity : es_warning;
}

// The declarations in [first, target) that are in scope at target, in order: those directly
// in the blocks that enclose target. An enclosing block's declarations before target all
// come before the next inner enclosing block begins, so the walk outward stops at the first
// block that began before first.
std::vector<int> decls_in_scope_before(int first, int target) {
  std::vector<int> found;
  for (int block = cf.descrs[static_cast<size_t>(target)].parent;; block = parent_of(block)) {
    auto decls = cf.decls_in_block.find(block);
    if (decls != cf.decls_in_block.end()) {
      auto from = std::lower_bound(decls->second.begin(), decls->second.end(), first);
      auto to = std::lower_bound(from, decls->second.end(), target);
      found.insert(found.end(), from, to);
    }
    if (block < first)
      break;
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Reports the declarations in [first, target) that are in scope at target and not at the
// jump, grouped by severity, at the position given.
void report_bypassed(int first, int target, int jump, const a_source_position *position) {
  int open_severity = 0;
  for (int i : decls_in_scope_before(first, target)) {
    const a_cf_descr &d = cf.descrs[static_cast<size_t>(i)];
    if (d.kind != cfdk_decl || !decl_in_scope_at(i, target))
      continue;
    if (jump >= 0 && decl_in_scope_at(i, jump))
      continue;
    int severity = bypass_severity(d);
    if (severity == 0)
      continue;
    if (severity != open_severity) {
      if (open_severity != 0)
        end_grouped_diag();
      start_diag_at_pos(static_cast<a_diag_severity>(severity), 546, position);
      open_severity = severity;
    }
    a_symbol *symbol = d.variable != nullptr ? d.variable->source_corresp.symbol : nullptr;
    if (d.statement != nullptr && d.statement->kind == stmk_vla_decl)
      add_diag_note_with_pos(895, &d.statement->position);
    else if (symbol != nullptr)
      add_diag_note_with_sym(is_vla_decl(d) ? 1033 : 547, symbol);
  }
  if (open_severity != 0)
    end_grouped_diag();
}

// ---------------------------------------------------------------------------
// MISRA C:2012 rule 15.3: the label of a goto in the goto's block or an enclosing one, a
// switch clause counting as a block.

a_switch_context_list current_switch_contexts(void) {
  a_switch_context_list list;
  for (int d = stmt_stack_depth(); d >= 0; --d) {
    a_stmt_stack_entry *e = stmt_stack_entry_at(d);
    if (e->kind == sek_switch)
      list.push_back({e->statement, e->curr_clause, e->last_case});
  }
  return list;
}

a_boolean same_clause(const a_switch_context &a, const a_switch_context &b) {
  return a.clause == b.clause && a.last_case == b.last_case;
}

// The label's and the goto's innermost switch contexts agree.
a_boolean innermost_contexts_match(const a_switch_context_list &label,
                                   const a_switch_context_list &jump) {
  if (label.empty() && jump.empty())
    return true;
  if (!label.empty() && label.front().clause == nullptr)
    return true;
  return !label.empty() && !jump.empty() && same_clause(label.front(), jump.front());
}

// Whether the label's switch contexts enclose the goto's.
a_boolean label_contexts_enclose(const a_switch_context_list &label,
                                 const a_switch_context_list &jump) {
  if (label.empty())
    return false;
  if (jump.empty()) {
    for (const a_switch_context &r : label)
      if (r.clause != nullptr)
        return false;
    return true;
  }
  for (const a_switch_context &g : jump) {
    a_boolean passed = false;
    for (const a_switch_context &r : label) {
      if (r.switch_statement != g.switch_statement) {
        if (r.clause != nullptr)
          passed = true;
        continue;
      }
      if ((same_clause(r, g) && !passed) || (r.clause == nullptr && r.last_case == nullptr))
        return true;
      break;
    }
  }
  return false;
}

// Walking from block b up to (not including) stop: a block that is no switch, or a switch in
// one of whose clauses the label lies.
a_boolean label_entered_through_block(int b, int stop, const a_switch_context_list &label) {
  for (; b != stop && b != -1; b = parent_of(b)) {
    const a_cf_descr &block = cf.descrs[static_cast<size_t>(b)];
    if (!block.is_switch_block)
      return true;
    for (const a_switch_context &r : label)
      if (r.switch_statement == block.switch_statement && r.clause != nullptr)
        return true;
  }
  return false;
}

// Block b or one enclosing it stands for a switch.
a_boolean inside_switch_block(int b) {
  for (; b != -1; b = parent_of(b))
    if (cf.descrs[static_cast<size_t>(b)].is_switch_block)
      return true;
  return false;
}

a_boolean encloses_or_same(int outer, int d) {
  return outer == -1 || outer == d || (d >= 0 && block_encloses(outer, d));
}

void check_misra_goto_target_block(int g, int l) {
  if (!misra2012_checking)
    return;
  const a_cf_descr &jump = cf.descrs[static_cast<size_t>(g)];
  const a_cf_descr &label = cf.descrs[static_cast<size_t>(l)];
  int label_block = label.parent, goto_block = jump.parent;
  a_boolean reported;
  if (label_block == goto_block) {
    reported = !innermost_contexts_match(label.switches, jump.switches);
  } else if (encloses_or_same(goto_block, label_block)) {
    reported = label_entered_through_block(label_block, goto_block, label.switches) ||
               !label_contexts_enclose(label.switches, jump.switches);
  } else if (encloses_or_same(label_block, goto_block)) {
    reported = !innermost_contexts_match(label.switches, jump.switches) &&
               !label.switches.empty();
    for (size_t i = 1; reported && i < jump.switches.size(); ++i)
      if (label.switches.front().switch_statement == jump.switches[i].switch_statement &&
          same_clause(label.switches.front(), jump.switches[i]))
        reported = false;
  } else {
    int common = parent_of(label_block);
    while (!encloses_or_same(common, goto_block))
      common = parent_of(common);
    reported = label_entered_through_block(label_block, common, label.switches) ||
               (inside_switch_block(common) &&
                !label_contexts_enclose(label.switches, jump.switches));
  }
  if (reported)
    report_misra2012_rule_at_pos(15, 3, &jump.position);
}

// A jump from descriptor source (a goto, or the switch block of a case label) to descriptor
// target that enters a handler, a try block or a statement expression from outside: error
// 548, 656 or 1227 at the position (true then). A jump into a try block is a warning in the
// Microsoft mode that copies the faults of its early versions.
a_boolean branch_into_protected_block(int target, int source, const a_source_position *position) {
  int s = protecting_block(cf.descrs[static_cast<size_t>(target)].parent);
  if (s == -1 || block_encloses(s, source))
    return false;
  switch (cf.descrs[static_cast<size_t>(s)].protection) {
  case pbk_handler:
    error_at_pos(548, position);
    return true;
  case pbk_try:
    if (microsoft_bugs && microsoft_version <= 1200) {
      warning_at_pos(656, position);
      return false;
    }
    error_at_pos(656, position);
    return true;
  default:
    error_at_pos(1227, position);
    return true;
  }
}

// A goto (descriptor g) against its label (descriptor l).
void check_goto_against_label(int g, int l) {
  const a_source_position *position = &cf.descrs[static_cast<size_t>(g)].position;
  if (branch_into_protected_block(l, g, position)) {
    if (g > l)
      report_misra2012_rule_at_pos(15, 2, position);
    return;
  }
  check_misra_goto_target_block(g, l);
  if (g > l)
    report_misra2012_rule_at_pos(15, 2, position);
  if (g < l) {
    report_bypassed(g + 1, l, g, position);
    return;
  }
  // Backward: only blocks entered on the way to the label can hold bypassed declarations;
  // the blocks around the label that also enclose the goto end the walk.
  int outermost = -1;
  for (int p = cf.descrs[static_cast<size_t>(l)].parent; p != -1 && !block_encloses(p, g);
       p = cf.descrs[static_cast<size_t>(p)].parent)
    outermost = p;
  if (outermost != -1)
    report_bypassed(outermost + 1, l, g, position);
}

int defined_label_descr(a_label_ptr label) {
  auto found = cf.defined.find(label);
  return found != cf.defined.end() ? found->second : -1;
}


// ---------------------------------------------------------------------------
// C++: the lifetime word of each goto, the nearest lifetime that encloses both the goto and
// its label. A block lifetime that destroys nothing is dissolved and recycled when it is
// closed, so the words that name one are moved to the lifetime that takes its place.

struct a_goto_lifetime_tracker {
  an_object_lifetime_ptr body;  // the function body lifetime this tracker belongs to
  std::unordered_map<an_object_lifetime_ptr, std::vector<an_object_lifetime_ptr *>> words;
  std::unordered_map<a_label_ptr, an_object_lifetime_ptr> label_lifetime;
  std::unordered_map<a_label_ptr, std::vector<a_statement_ptr>> waiting;
};

// One per function body being parsed, innermost last (a local class's member function
// is parsed inside its enclosing function).
std::vector<a_goto_lifetime_tracker> goto_lifetime_trackers;

// Between declarations no function body is open: its descriptors and trackers are done with,
// and the next body starts them again.
const a_pch_rebuilt_variables function_body_state = {PCH_REBUILT(cf),
                                                     PCH_REBUILT(goto_lifetime_trackers)};

void set_tracked_lifetime(a_goto_lifetime_tracker &tracker, an_object_lifetime_ptr *word,
                          an_object_lifetime_ptr lifetime) {
  *word = lifetime;
  if (lifetime != nullptr)
    tracker.words[lifetime].push_back(word);
}

// The nearest of a's ancestors (a itself included) that is also b or one of b's.
an_object_lifetime_ptr nearest_common_lifetime(an_object_lifetime_ptr a,
                                               an_object_lifetime_ptr b) {
  for (an_object_lifetime_ptr x = a; x != nullptr; x = x->parent)
    for (an_object_lifetime_ptr y = b; y != nullptr; y = y->parent)
      if (x == y)
        return x;
  return nullptr;
}

a_goto_lifetime_tracker *current_goto_lifetime_tracker(void) {
  if (language_mode != lm_cplusplus || goto_lifetime_trackers.empty())
    return nullptr;
  return &goto_lifetime_trackers.back();
}

void goto_lifetime_pushed(an_object_lifetime_ptr lifetime, a_boolean function_body) {
  if (function_body) {
    goto_lifetime_trackers.emplace_back();
    goto_lifetime_trackers.back().body = lifetime;
  }
}

// Closing a lifetime: the words naming a dissolved one move to its replacement; the end of
// a function body ends its tracker.
void fixup_curr_block_labels_and_gotos(an_object_lifetime_ptr lifetime,
                                       an_object_lifetime_ptr replacement,
                                       a_boolean function_body) {
  (void)function_body;
  if (goto_lifetime_trackers.empty())
    return;
  a_goto_lifetime_tracker &tracker = goto_lifetime_trackers.back();
  if (replacement != lifetime) {
    auto found = tracker.words.find(lifetime);
    if (found != tracker.words.end()) {
      std::vector<an_object_lifetime_ptr *> words = std::move(found->second);
      tracker.words.erase(found);
      for (an_object_lifetime_ptr *word : words)
        if (*word == lifetime)
          set_tracked_lifetime(tracker, word, replacement);
    }
  }
  if (lifetime == tracker.body)
    goto_lifetime_trackers.pop_back();
}

a_type_ptr current_return_type(a_routine_ptr *routine_out) {
  a_routine_ptr routine = nullptr;
  if (routine_il_scope != nullptr && routine_il_scope->kind == sck_function)
    routine = routine_il_scope->assoc.routine;
  if (routine_out != nullptr)
    *routine_out = routine;
  if (routine == nullptr)
    return error_type();
  a_type_ptr type = f_skip_typerefs(routine->type);
  if (type->kind != tk_routine)
    return error_type();
  return type->variant.routine.return_type;
}

// Inside a handler of the routine's function try block, at any block depth.
a_boolean in_function_try_handler(void) {
  for (int depth = scope_stk_top; depth > routine_scope_index && depth > 0; --depth)
    if (scope_entry(depth)->flags3 & SF3E_FUNCTION_TRY_HANDLER)
      return true;
  return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Descriptor services.

void *cf_list_head_for_save(void **tail, void **deferred) {
  a_cf_state *saved = new a_cf_state(std::move(cf));
  cf = a_cf_state();
  *tail = nullptr;
  *deferred = nullptr;
  return saved;
}

void cf_list_restore(void *head, void *tail, void *deferred) {
  (void)tail;
  (void)deferred;
  a_cf_state *saved = static_cast<a_cf_state *>(head);
  if (saved == nullptr)
    return;
  cf = std::move(*saved);
  delete saved;
}

void init_control_flow_descr_free_list(void) { cf = a_cf_state(); }

void cf_descrs_start_function(void) {
  cf.descrs.clear();
  cf.open_blocks.clear();
  cf.waiting.clear();
  cf.defined.clear();
  cf.decls_in_block.clear();
}

void cf_block_begin(a_statement_ptr switch_statement, a_protected_block_kind protection) {
  int b = add_descr(cfdk_block_begin, nullptr);
  a_cf_descr &d = cf.descrs[static_cast<size_t>(b)];
  d.protection = protection;
  d.protector = protection != pbk_none ? b : protecting_block(d.parent);
  d.is_switch_block = switch_statement != nullptr;
  d.switch_statement = switch_statement;
  d.last_case_scan = b + 1;
  cf.open_blocks.push_back(b);
}

void cf_block_end(void) {
  if (cf.open_blocks.empty())
    return;
  int b = cf.open_blocks.back();
  cf.open_blocks.pop_back();
  cf.descrs[static_cast<size_t>(b)].end = static_cast<int>(cf.descrs.size());
}

void add_declaration_control_flow_descr(a_statement_ptr statement) {
  if (statement->kind != stmk_init && statement->kind != stmk_decl &&
      statement->kind != stmk_vla_decl)
    internal_error("add_declaration_control_flow_descr: bad statement kind");
  int d = add_descr(cfdk_decl, &statement->position);
  cf.decls_in_block[innermost_open_block()].push_back(d);
  cf.descrs[static_cast<size_t>(d)].statement = statement;
  if (statement->kind == stmk_init && statement->variant.init.dynamic_init != nullptr)
    cf.descrs[static_cast<size_t>(d)].variable = statement->variant.init.dynamic_init->variable;
  else if (statement->kind == stmk_decl)
    cf.descrs[static_cast<size_t>(d)].variable = statement->variant.decl.variable;
}

void add_condition_control_flow_descr(a_variable_ptr variable, const a_source_position *position) {
  int d = add_descr(cfdk_decl, position);
  cf.decls_in_block[innermost_open_block()].push_back(d);
  cf.descrs[static_cast<size_t>(d)].variable = variable;
}

void cf_goto(a_statement_ptr goto_statement, a_label_ptr label, a_boolean label_defined) {
  int g = add_descr(cfdk_goto, &goto_statement->position);
  cf.descrs[static_cast<size_t>(g)].statement = goto_statement;
  cf.descrs[static_cast<size_t>(g)].label = label;
  if (misra2012_checking)
    cf.descrs[static_cast<size_t>(g)].switches = current_switch_contexts();
  int l = label_defined ? defined_label_descr(label) : -1;
  if (l >= 0)
    check_goto_against_label(g, l);
  else
    cf.waiting[label].push_back(g);
}

void cf_label(a_label_ptr label) {
  int l = add_descr(cfdk_label, nullptr);
  cf.descrs[static_cast<size_t>(l)].label = label;
  if (misra2012_checking)
    cf.descrs[static_cast<size_t>(l)].switches = current_switch_contexts();
  cf.defined.emplace(label, l);
  auto waiting = cf.waiting.find(label);
  if (waiting == cf.waiting.end())
    return;
  std::vector<int> gotos = std::move(waiting->second);
  cf.waiting.erase(waiting);
  for (int g : gotos)
    check_goto_against_label(g, l);
}

int cf_descr_mark(void) { return static_cast<int>(cf.descrs.size()); }

int count_gotos_leaving(int mark) {
  int count = 0;
  for (size_t i = static_cast<size_t>(mark); i < cf.descrs.size(); ++i) {
    if (cf.descrs[i].kind != cfdk_goto)
      continue;
    int l = defined_label_descr(cf.descrs[i].label);
    if (l < mark)
      ++count;
  }
  return count;
}

void cf_switch_body_begins(void) {
  for (auto it = cf.open_blocks.rbegin(); it != cf.open_blocks.rend(); ++it) {
    a_cf_descr &block = cf.descrs[static_cast<size_t>(*it)];
    if (block.is_switch_block) {
      block.last_case_scan = static_cast<int>(cf.descrs.size());
      return;
    }
  }
}

// A case label: the declarations of the switch body seen since the last case label that are
// in scope here were bypassed by the jump of the switch.
void cf_case_label(const a_source_position *position) {
  (void)position;
  int here = add_descr(cfdk_case_label, nullptr);
  for (auto it = cf.open_blocks.rbegin(); it != cf.open_blocks.rend(); ++it) {
    a_cf_descr &block = cf.descrs[static_cast<size_t>(*it)];
    if (!block.is_switch_block)
      continue;
    if (branch_into_protected_block(here, *it, &block.switch_statement->position)) {
      block.last_case_scan = here;
      return;
    }
    report_bypassed(block.last_case_scan, here, -1, &block.switch_statement->position);
    block.last_case_scan = here;
    return;
  }
}

// ---------------------------------------------------------------------------
// Labels.

a_label_ptr make_compiler_label(a_byte flags) {
  a_label_ptr label = alloc_label();
  label->label_flags = flags;
  add_to_labels_list(label);
  return label;
}

an_object_lifetime_ptr innermost_block_lifetime_here(void) {
  if (language_mode != lm_cplusplus || curr_object_lifetime == nullptr)
    return nullptr;
  for (an_object_lifetime_ptr l = curr_object_lifetime; l != nullptr; l = l->parent)
    if (l->kind == olk_block || l->kind == olk_block_after_label || l->kind == olk_try_block)
      return l;
  return nullptr;
}

void note_goto_lifetime(a_statement_ptr goto_statement, an_object_lifetime_ptr from) {
  a_goto_lifetime_tracker *tracker = current_goto_lifetime_tracker();
  if (tracker == nullptr)
    return;
  an_object_lifetime_ptr lifetime = from != nullptr ? from : innermost_block_lifetime_here();
  a_label_ptr label = goto_statement->variant.goto_stmt.label;
  auto defined = tracker->label_lifetime.find(label);
  if (defined != tracker->label_lifetime.end())
    lifetime = nearest_common_lifetime(lifetime, defined->second);
  else if (label != nullptr)
    tracker->waiting[label].push_back(goto_statement);
  set_tracked_lifetime(*tracker, &goto_statement->variant.goto_stmt.lifetime, lifetime);
}

void note_label_lifetime(a_label_ptr label) {
  a_goto_lifetime_tracker *tracker = current_goto_lifetime_tracker();
  if (tracker == nullptr)
    return;
  an_object_lifetime_ptr lifetime = innermost_block_lifetime_here();
  set_tracked_lifetime(*tracker, &tracker->label_lifetime[label], lifetime);
  auto waiting = tracker->waiting.find(label);
  if (waiting == tracker->waiting.end())
    return;
  std::vector<a_statement_ptr> gotos = std::move(waiting->second);
  tracker->waiting.erase(waiting);
  for (a_statement_ptr g : gotos)
    set_tracked_lifetime(*tracker, &g->variant.goto_stmt.lifetime,
                         nearest_common_lifetime(g->variant.goto_stmt.lifetime, lifetime));
}

void install_goto_lifetime_tracking(void) {
  goto_lifetime_trackers.clear();
  object_lifetime_pushed_hook = goto_lifetime_pushed;
  object_lifetime_popped_hook = fixup_curr_block_labels_and_gotos;
}

void make_label_statement(a_label_ptr label) {
  if (curr_reachability.reachable)
    label->label_flags |= LBL_FALL_THROUGH;
  a_stmt_stack_entry *top = stmt_stack_top();
  label->ms_try_count = top != nullptr ? top->ms_try_count : 0;
  a_source_position position = label->source_corresp.symbol != nullptr
                                   ? label->source_corresp.symbol->decl_position
                                   : null_source_position;
  a_statement_ptr statement = add_statement_at_pos(stmk_label, &position);
  statement->variant.label_stmt.label = label;
  label->statement = statement;
}

void open_lifetime_after_label(an_il_entry_kind kind, void *entity) {
  if (language_mode != lm_cplusplus || curr_object_lifetime == nullptr ||
      (curr_object_lifetime->kind != olk_block &&
       curr_object_lifetime->kind != olk_block_after_label))
    return;
  push_object_lifetime(kind, entity, olk_block_after_label);
}

// A label defined here: a variable declared before it may be read after a jump back to
// it, before the store that follows the read in the source.
static void note_label_definition() {
  if (routine_scope_index > 0 && routine_scope_index <= scope_stk_top)
    scope_entry(routine_scope_index)->statement_word = ++decl_seq_counter;
}

void define_label_here(a_label_ptr label) {
  note_label_definition();
  make_label_statement(label);
  note_label_lifetime(label);
  cf_label(label);
}

void label_definition(void) {
  a_source_position position = curr_token_pos;
  a_symbol *symbol = find_label_symbol(curr_token_locator.header);
  a_boolean already = symbol != nullptr && symbol->kind_data.label != nullptr &&
                      symbol->kind_data.label->statement != nullptr;
  if (already) {
    error_at_curr_pos_with_sym(247, symbol);
    get_token();
    set_reachability(1, 1, 0);
  } else {
    a_label_ptr label = scan_label_name(true);
    if (label->source_corresp.symbol != nullptr)
      label->source_corresp.symbol->decl_position = position;
    note_label_definition();
    make_label_statement(label);
    note_label_lifetime(label);
    cf_label(label);
    open_lifetime_after_label(iek_statement, label->statement);
  }
  if (curr_token != tok_colon)
    internal_error("statement: expected colon");
  get_token();
}

// ---------------------------------------------------------------------------
// Jumps.

a_statement_ptr make_break_goto(a_stmt_stack_entry *entry, const a_source_position *position) {
  if (entry->break_label == nullptr)
    entry->break_label = make_compiler_label(
        static_cast<a_byte>(LBL_BREAK | (entry->kind == sek_switch ? LBL_SWITCH_BREAK : 0)));
  a_statement_ptr statement = add_statement_at_pos(stmk_goto, position);
  statement->variant.goto_stmt.label = entry->break_label;
  note_goto_lifetime(statement, nullptr);
  return statement;
}

a_statement_ptr make_continue_goto(a_stmt_stack_entry *entry, a_boolean is_leave) {
  if (entry->continue_label == nullptr)
    entry->continue_label = make_compiler_label(is_leave ? LBL_LEAVE : LBL_CONTINUE);
  a_statement_ptr statement = add_statement_at_pos(stmk_goto, &curr_token_pos);
  statement->variant.goto_stmt.label = entry->continue_label;
  note_goto_lifetime(statement, nullptr);
  return statement;
}

void goto_statement(void) {
  report_unreachable_statement(111, &curr_token_pos);
  a_source_position position = curr_token_pos;
  if (curr_token != kw_goto)
    internal_error("goto_statement: expected goto");
  a_statement_ptr statement = add_statement_at_pos(stmk_goto, &position);
  process_statement_pragmas(statement);
  report_misra2004_rule(14, 4);
  report_misra2012_rule(15, 1);
  get_token();
  ++stop_token_stack->stop_token_array[tok_semicolon];
  if (curr_token == tok_identifier) {
    a_label_ptr label = scan_label_name(false);
    statement->variant.goto_stmt.label = label;
    note_goto_lifetime(statement, nullptr);
    cf_goto(statement, label, label->statement != nullptr);
  } else {
    error_at_curr_pos(40);
    skip_to_curr_stop_token();
  }
  --stop_token_stack->stop_token_array[tok_semicolon];
  expect_token(tok_semicolon, 65);
}

void continue_statement(void) {
  report_unreachable_statement(111, &curr_token_pos);
  a_stmt_stack_entry *loop = find_enclosing_stmt_entry(false, true);
  if (curr_token != kw_continue)
    internal_error("continue_statement: expected continue");
  if (loop == nullptr) {
    error_at_curr_pos(115);
    get_token();
    null_statement();
    return;
  }
  process_statement_pragmas(make_continue_goto(loop, false));
  report_misra2004_rule(14, 5);
  get_token();
  expect_token(tok_semicolon, 65);
}

void break_statement(void) {
  a_source_position position = curr_token_pos;
  report_unreachable_statement(111, &curr_token_pos);
  a_stmt_stack_entry *target = nullptr;
  for (int d = stmt_stack_depth(); d > 0 && target == nullptr; --d) {
    a_stmt_stack_entry *e = stmt_stack_entry_at(d);
    if (e->kind >= sek_switch && e->kind <= sek_for)
      target = e;
  }
  if (curr_token != kw_break)
    internal_error("break_statement: expected break");
  get_token();
  if (target == nullptr) {
    error_at_pos(116, &position);
    null_statement();
    return;
  }
  a_stmt_stack_entry *top = stmt_stack_top();
  a_boolean direct_in_clause =
      target->kind == sek_switch && target->curr_clause != nullptr &&
      (top == target || (top->kind == sek_block && stmt_stack_entry_at(stmt_stack_depth() - 1) == target &&
                         target->statement->variant.switch_stmt.body == top->statement));
  if (direct_in_clause) {
    // The break closes the clause; it becomes a goto only when statements follow.
    pending_pragma_statement();
    a_switch_clause_ptr clause = target->curr_clause;
    clause->ends_with_break = 1;
    clause->break_position = position.seq;
    target->break_position = position;
    report_misra_empty_default_clause();
    target->curr_clause = nullptr;
    top->curr_clause = nullptr;
    target->flags_b |= SEB_CLAUSE_CLOSED_BY_BREAK;
    or_reachability(&target->exit, &curr_reachability);
    target->insert_block = nullptr;
    target->last_statement = nullptr;
    set_reachability(0, 0, 0);
  } else {
    // A second break out of one loop.
    if (target->kind != sek_switch && target->break_label != nullptr)
      report_misra2004_rule(14, 6);
    if (target->kind != sek_switch && misra2012_checking)
      ++target->misra_loop_exits;
    process_statement_pragmas(make_break_goto(target, &position));
  }
  expect_token(tok_semicolon, 65);
}

an_expr_node_ptr check_void_return_okay(a_boolean at_end) {
  a_routine_ptr routine = nullptr;
  a_type_ptr return_type = current_return_type(&routine);
  an_expr_node_ptr result = nullptr;
  if (routine == nullptr || routine->special_kind == 1 || routine->special_kind == 2)
    return nullptr;
  a_type_ptr plain = skip_typedefs(return_type);
  // "const void f()" returns nothing too.
  if (f_skip_typerefs(return_type)->kind == tk_void || is_error_type(plain) || plain->kind == tk_template_param)
    return nullptr;
  a_diag_severity severity = es_warning;
  a_stmt_stack_entry *body = stmt_stack_entry_at(0);
  a_boolean is_main = routine == il_header.main_routine;
  if (is_main && plain->kind == tk_integer && plain->variant.integer.int_kind == ik_int &&
      !plain->variant.integer.is_enum) {
    a_constant zero;
    make_zero_constant_of_type(return_type, &zero);
    result = make_constant_node(duplicate_constant(&zero));
    if (at_end) {
      if (language_mode == lm_cplusplus || c99) {
        report_misra2012_rule(17, 4);
        return result;
      }
      severity = es_remark;
    }
  } else if (language_mode != lm_cplusplus) {
    severity = body != nullptr && (body->flags_a & SEA_EXPLICIT_RETURN_TYPE) ? es_warning
                                                                             : es_remark;
  }
  if (!at_end) {
    if (language_mode == lm_cplusplus && strict)
      severity = static_cast<a_diag_severity>(strict_severity);
    else if (c99 && !microsoft)
      severity = es_error;
  }
  if (!(severity <= es_warning && at_end && !curr_reachability.return_reachable)) {
    a_symbol *symbol = routine->source_corresp.symbol;
    if (symbol == nullptr)
      internal_error("check_void_return_okay: unexpected NULL assoc_info");
    diag_at_curr_pos_with_sym(severity, at_end ? 940 : 117, symbol);
  }
  // Every exit of a function with a value must return one.
  report_misra2012_rule(17, 4);
  return result;
}

void return_statement(void) {
  report_unreachable_statement(111, &curr_token_pos);
  if (curr_token != kw_return)
    internal_error("return_statement: expected return");
  a_source_position position = curr_token_pos;
  // A single exit at the end of the function: a return inside any construct but a block
  // (2004), or anywhere but the function's own block (2012).
  for (int d = stmt_stack_depth(); d >= 0; --d) {
    if (stmt_stack_entry_at(d)->kind != sek_block) {
      report_misra2004_rule(14, 7);
      break;
    }
  }
  if (stmt_stack_depth() != 0)
    report_misra2012_rule(15, 5);
  a_routine_ptr routine = nullptr;
  a_type_ptr return_type = current_return_type(&routine);
  get_token();
  ++stop_token_stack->stop_token_array[tok_semicolon];
  if (language_mode == lm_cplusplus && routine != nullptr && routine->special_kind == 1 &&
      in_function_try_handler()) {
    // A constructor's handler may only rethrow or fall off its end: nothing is returned.
    error_at_pos(954, &position);
    free_curr_construct_pragmas();
    if (curr_token != tok_semicolon)
      scan_return_expression(error_type(), 120);
    --stop_token_stack->stop_token_array[tok_semicolon];
    expect_token(tok_semicolon, 65);
    return;
  }
  if (curr_token == tok_semicolon) {
    an_expr_node_ptr value = check_void_return_okay(false);
    a_statement_ptr statement = add_statement_at_pos(stmk_return, &position);
    process_statement_pragmas(statement);
    statement->expr = value;
  } else {
    a_type_ptr plain = skip_typedefs(return_type);
    a_type_ptr target = return_type;
    if (language_mode == lm_cplusplus && routine != nullptr &&
        (routine->special_kind == 1 || routine->special_kind == 2)) {
      error_at_pos(278, &position);
      target = error_type();
    } else if (language_mode != lm_cplusplus &&
        (plain->kind == tk_void || plain->kind == tk_template_param)) {
      if (!microsoft)
        error_at_pos(118, &position);
      else if (plain->kind == tk_void)
        warning_at_pos(118, &position);
      target = microsoft ? return_type : error_type();
    }
    an_expr_node_ptr value = scan_return_expression(target, 120);
    if (microsoft && plain->kind == tk_void && language_mode != lm_cplusplus) {
      a_statement_ptr expr = add_statement_at_pos(stmk_expr, &curr_token_pos);
      process_statement_pragmas(expr);
      expr->expr = value;
      add_statement_at_pos(stmk_return, &position);
    } else {
      a_statement_ptr statement = add_statement_at_pos(stmk_return, &position);
      process_statement_pragmas(statement);
      statement->expr = value;
    }
  }
  set_reachability(0, 0, 0);
  --stop_token_stack->stop_token_array[tok_semicolon];
  expect_token(tok_semicolon, 65);
}
