// Overload resolution: the candidates of a call, their viability, the choice of the best
// viable function and the diagnostics that name the candidates.
#include <cstring>
#include <string>

#include "decls.h"
#include "error.h"
#include "expr_internal.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_to_str.h"
#include "lookup.h"
#include "mem.h"
#include "overload.h"
#include "precompiled_header.h"
#include "target.h"
#include "templates.h"
#include "types.h"

namespace {

// Heads of the two free lists, linked through the records' own next fields. free_candidate_list
// and free_arg_match_list push onto them and the alloc functions pop from them, so a record must
// not be used once it has been freed: the next allocation may hand it out again.
an_overload_candidate *free_candidates = nullptr;
an_arg_match *free_matches = nullptr;
// Free records of this run's heap: each run keeps its own.
static const a_pch_rebuilt_variables free_overload_records = {PCH_REBUILT(free_candidates),
                                                              PCH_REBUILT(free_matches)};

a_routine_ptr routine_of(a_symbol_ptr function) {
  return function != nullptr ? function->kind_data.routine : nullptr;
}

a_routine_type_supplement_ptr routine_type_extra(a_routine_ptr routine) {
  return f_skip_typerefs(routine->type)->variant.routine.extra_info;
}

// The class_type test matters because a member symbol alone does not prove there is an object
// parameter. Static members are let in separately by determine_function_viability.
a_boolean is_member_function(a_symbol_ptr function) {
  return function->kind == sk_member_function && routine_type_extra(routine_of(function))->class_type != nullptr;
}

// Declarations of a function with C linkage of one name in two namespaces declare one
// function.
static a_boolean same_c_function(a_routine_ptr x, a_routine_ptr y) {
  // Class members are ruled out before linkage is asked. The names are compared as text, since the
  // two declarations have different symbols and routines: extern "C" f in namespace A and in
  // namespace B come out as one function.
  if (x == nullptr || y == nullptr || x->source_corresp.is_class_member || y->source_corresp.is_class_member ||
      !routine_has_c_linkage(x) || !routine_has_c_linkage(y))
    return false;
  const char *xn = x->source_corresp.name, *yn = y->source_corresp.name;
  return xn != nullptr && yn != nullptr && std::strcmp(xn, yn) == 0;
}

// A built-in operator candidate has no function and therefore equals nothing, not even itself.
// Callers that loop over a list must skip the candidate itself by pointer, as candidate_beats_all
// does.
a_boolean same_function(const an_overload_candidate *a, const an_overload_candidate *b) {
  return a->function != nullptr && b->function != nullptr &&
         (a->function == b->function || routine_of(a->function) == routine_of(b->function) ||
          same_c_function(routine_of(a->function), routine_of(b->function)));
}

a_boolean found_through_arguments(a_symbol_ptr function, const an_overload_args *args) {
  for (a_symbol_list_entry *e = args->associated_functions; e != nullptr; e = e->next)
    if (e->symbol == function)
      return true;
  return false;
}

// Rules that keep a function out of the candidates before its viability is asked.
a_boolean function_is_candidate(a_symbol_ptr function, const an_overload_args *args) {
  // Projections, overload sets and templates must be resolved by the caller first; they are turned
  // away here without a message.
  if (function->kind != sk_routine && function->kind != sk_member_function)
    return false;
  // A friend that only its class declares: a candidate when the arguments' classes give it.
  if ((function->flags3 & SF3_INVISIBLE) && !(function->flags1 & SF1_IS_CLASS_MEMBER) &&
      !found_through_arguments(function, args))
    return false;
  a_routine_ptr routine = routine_of(function);
  if (routine == nullptr)
    return false;
  // The explicit flag counts only when the call is a copy-initialization; in other calls the
  // routine stays a candidate.
  if (args->copy_initialization && routine->special_kind == 1 && routine->is_explicit)
    return false;
  return true;
}

// Appends a candidate for one function when every argument fits.
void determine_function_viability(a_symbol_ptr function, const an_overload_args *args,
                                  a_boolean conversion_candidate,
                                  an_overload_candidate **list, a_boolean *unrelated_object,
                                  a_boolean *cv_prevented, a_type_ptr object_class = nullptr) {
  a_routine_ptr routine = routine_of(function);
  a_routine_type_supplement_ptr extra = routine_type_extra(routine);
  // Match records are appended through tail, so they stand in argument order with the object's
  // record first. The selection code walks the lists of two candidates in step and relies on this
  // order.
  an_arg_match *first = nullptr, **tail = &first;
  // A static member function has no object parameter of its own type, yet takes the
  // object's position (a record that no comparison counts) beside the other members.
  a_boolean member = (is_member_function(function) ||
                      (function->kind == sk_member_function && routine->storage_class == sc_static)) &&
                     routine->special_kind != 1;
  a_boolean has_object = args->object != nullptr || args->this_type != nullptr;
  if (member && has_object) {
    an_arg_match *m = alloc_arg_match();
    // The record of a static member keeps aml_no_match although the candidate stays viable. It
    // only fills the object's position, so that the record of the first argument lines up with
    // that of a non-static overload.
    if (routine->storage_class == sc_static) {
      m->level = aml_no_match;
      m->is_implicit_object = 1;
    } else {
      // The object operand already has the class type, whereas this_type is a pointer and must be
      // stepped through: "const A *" gives "const A", which keeps the qualifiers for the match.
      a_type_ptr object_type = args->object != nullptr ? args->object->type
                                                        : type_pointed_to(args->this_type);
      a_boolean cv = false;
      match_implicit_object_argument(object_type, true, routine, m, &cv, object_class);
      // The reason for the failure is kept in one of two flags, since the function itself leaves
      // no trace in the list. resolve_overloaded_call picks its message from them. The record is
      // not linked yet, so it is freed by itself.
      if (m->level == aml_no_match) {
        if (cv)
          *cv_prevented = true;
        else
          *unrelated_object = true;
        free_arg_match_list(m);
        return;
      }
    }
    *tail = m;
    tail = &m->next;
  }
  // The number of arguments first: a function that cannot take them is no candidate, and
  // its parameter types are not looked into (a class template instance named only there
  // is not instantiated).
  size_t given = 0, position = 0;
  for (an_operand_holder *h = args->arguments; h != nullptr; h = h->next)
    ++given;
  // With one argument, f(int, int = 0) passes: position 1 is past the arguments but has a default,
  // and the loop ends with position 2. With two arguments, f(int) ends with position 1, which is
  // below given, and is rejected below unless it has an ellipsis.
  for (a_param_type_ptr p = extra->param_type_list; p != nullptr; p = p->next, ++position)
    if (position >= given && !p->has_default_arg && !p->default_arg_pending) {
      free_arg_match_list(first);
      return;
    }
  if (position < given && !extra->has_ellipsis) {
    free_arg_match_list(first);
    return;
  }
  a_param_type_ptr param = extra->param_type_list;
  for (an_operand_holder *h = args->arguments; h != nullptr; h = h->next) {
    an_arg_match *m = alloc_arg_match();
    *tail = m;
    tail = &m->next;
    if (param == nullptr) {
      if (!extra->has_ellipsis) {
        free_arg_match_list(first);
        return;
      }
      // An argument taken by the ellipsis has no parameter type to be matched with, so its level
      // is set directly. An error operand keeps a level of its own, which the selection neither
      // rewards nor punishes.
      m->level = h->operand.kind == opk_error ? aml_error_operand : aml_ellipsis;
      continue;
    }
    determine_arg_match_level(&h->operand, nullptr, param->type, !conversion_candidate, m);
    if (m->level == aml_no_match) {
      free_arg_match_list(first);
      return;
    }
    param = param->next;
  }
  for (; param != nullptr; param = param->next) {
    if (!param->has_default_arg && !param->default_arg_pending) {
      free_arg_match_list(first);
      return;
    }
  }
  // The candidate is allocated only after the last check, so the early returns above have just the
  // match records to give back. From here the candidate owns them. It is put at the front, which
  // leaves the list in reverse order of addition.
  an_overload_candidate *c = alloc_overload_candidate();
  c->function = function;
  c->arg_matches = first;
  c->is_conversion_candidate = conversion_candidate;
  if (conversion_candidate)
    c->conversion.routine = routine;
  c->next = *list;
  *list = c;
}

std::string type_text(a_type_ptr type) {
  unsigned long length = 0;
  return form_type_text(type, &length);
}

} // namespace

// ---------------------------------------------------------------------------
// Free lists.

an_overload_candidate *alloc_overload_candidate() {
  // A reused record still holds its old contents and a new one may hold anything, so both are
  // cleared. Zero stands for no function, no matches and no flags set.
  an_overload_candidate *c = free_candidates;
  if (c != nullptr)
    free_candidates = c->next;
  else
    c = static_cast<an_overload_candidate *>(alloc_general(sizeof(an_overload_candidate)));
  std::memset(static_cast<void *>(c), 0, sizeof *c);
  return c;
}

an_arg_match *alloc_arg_match() {
  an_arg_match *m = free_matches;
  if (m != nullptr)
    free_matches = m->next;
  else
    m = static_cast<an_arg_match *>(alloc_general(sizeof(an_arg_match)));
  std::memset(static_cast<void *>(m), 0, sizeof *m);
  // The level is set by name after the clearing, so that a record nobody fills in reads as a
  // failed match.
  m->level = aml_no_match;
  return m;
}

// Moves a whole list to the free list; null is accepted and does nothing. The next pointer is read
// first because linking the record into the free list overwrites it.
void free_arg_match_list(an_arg_match *list) {
  while (list != nullptr) {
    an_arg_match *next = list->next;
    list->next = free_matches;
    free_matches = list;
    list = next;
  }
}

// Frees the candidates along next together with their match records. To free a single candidate,
// clear its next first; to keep its matches, take them out and clear arg_matches first.
void free_candidate_list(an_overload_candidate *list) {
  while (list != nullptr) {
    an_overload_candidate *next = list->next;
    free_arg_match_list(list->arg_matches);
    list->next = free_candidates;
    free_candidates = list;
    list = next;
  }
}

void overload_unit_init() {
  // The free lists live in the general region, which outlives units.
}

// Forgets the records without releasing any memory. Afterwards the alloc functions start again
// from alloc_general.
void release_overload_free_lists() {
  free_candidates = nullptr;
  free_matches = nullptr;
}

// A member function that a using-declaration brings into a derived class counts as a
// member of that class for its implicit object parameter; none for other symbols.
a_type_ptr using_declaring_class(a_symbol_ptr symbol) {
  // For "struct D : B { using B::f; };" the projection of f gives D. The class-member flag must be
  // tested before the cast, because only then is parent taken to be a class type.
  if (symbol == nullptr || symbol->kind != sk_projection || !(symbol->flags4 & SF4_USING_DECLARATION) ||
      !(symbol->flags1 & SF1_IS_CLASS_MEMBER))
    return nullptr;
  return static_cast<a_type_ptr>(symbol->parent);
}

// Follows using-declarations and namespace projections, through several levels if need be, to the
// symbol they stand for. The result may be an overload set or a function template as well as a
// single function. Null gives null.
a_symbol_ptr candidate_function_symbol(a_symbol_ptr symbol) {
  for (;;) {
    if (symbol != nullptr && symbol->kind == sk_projection && symbol->kind_data.projection != nullptr)
      symbol = symbol->kind_data.projection->projected;
    else if (symbol != nullptr && symbol->kind == sk_namespace_projection &&
             symbol->kind_data.projected != nullptr)
      symbol = symbol->kind_data.projected;
    else
      return symbol;
  }
}

// Looks for the forms (void *) and, for members, (void *, size_t). A single pointer form wins even
// beside size forms; two size forms alone are ambiguous. The first function found is returned even
// when *ambiguous is set, so the caller must test the flag. Null means that neither form was
// found.
a_symbol_ptr select_usual_deallocation_function(a_symbol_ptr functions, a_boolean *ambiguous) {
  int with_pointer = 0, with_size = 0;
  a_symbol_ptr pointer_form = nullptr, size_form = nullptr;
  auto consider = [&](a_symbol_ptr symbol) {
    a_symbol_ptr f = candidate_function_symbol(symbol);
    if (f == nullptr || (f->kind != sk_routine && f->kind != sk_member_function) ||
        f->kind_data.routine == nullptr)
      return;
    a_routine_type_supplement_ptr extra = f_skip_typerefs(f->kind_data.routine->type)->variant.routine.extra_info;
    a_param_type_ptr p = extra->param_type_list;
    if (p == nullptr || extra->has_ellipsis || !is_pointer_type(p->type) ||
        !is_void_type(type_pointed_to(p->type)))
      return;
    if (p->next == nullptr) {
      if (with_pointer++ == 0)
        pointer_form = f;
    } else if (p->next->next == nullptr && f->kind == sk_member_function) {
      // The type is compared after typedefs are skipped, so any typedef of the target's size_t
      // kind will do. The counter is stepped last in the condition and so counts only functions
      // whose second parameter fits.
      a_type_ptr size = f_skip_typerefs(p->next->type);
      if (size->kind == tk_integer && size->variant.integer.int_kind == targ_size_t_int_kind &&
          with_size++ == 0)
        size_form = f;
    }
  };
  if (functions != nullptr && functions->kind == sk_overloaded_function) {
    for (a_symbol_ptr f = functions->kind_data.overload_first; f != nullptr; f = f->next)
      consider(f);
  } else {
    consider(functions);
  }
  *ambiguous = with_pointer > 1 || (with_pointer == 0 && with_size > 1);
  return with_pointer != 0 ? pointer_form : size_form;
}

// ---------------------------------------------------------------------------
// Candidates.

// With names bound where templates are defined ("dep_name"): a non-member function of an
// overload set declared after the definition of the template whose instance is read is no
// candidate, unless the arguments' namespaces give it.
static a_boolean declared_after_template_definition(a_symbol_ptr f, const an_overload_args *args) {
  // A sequence number of 0, or no definition point, leaves the function in. With a definition
  // point of 40, a function numbered 40 stays and one numbered 55 is dropped, unless the
  // associated functions contain it.
  if (!dep_name || (f->flags1 & SF1_IS_CLASS_MEMBER) || f->decl_seq_number == 0)
    return false;
  unsigned long point = template_definition_point();
  if (point == 0 || f->decl_seq_number <= point)
    return false;
  for (a_symbol_list_entry *e = args->associated_functions; e != nullptr; e = e->next)
    if (candidate_function_symbol(e->symbol) == f)
      return false;
  return true;
}

// The instances of a function template that the arguments deduce compete as functions
// (members of object_class when a using-declaration brought the template there).
static void add_function_template_candidates(a_symbol_ptr templ, const an_overload_args *args,
                                             a_boolean conversion_candidates,
                                             an_overload_candidate **list, a_boolean *unrelated_object,
                                             a_boolean *cv_prevented, a_type_ptr object_class,
                                             const std::vector<a_symbol_ptr> &hiding = {}) {
  // A deduced instance passes the same filter and viability check as an ordinary function, so
  // deduction alone does not make it a candidate.
  for (a_symbol_ptr instance :
       deduced_function_template_instances(templ, args->arguments, hiding, args->templates_declared_until))
    if (function_is_candidate(instance, args))
      determine_function_viability(instance, args, conversion_candidates, list, unrelated_object,
                                   cv_prevented, object_class);
}

// Adds the viable functions behind one symbol, be it a function, a template or an overload set, to
// the front of *list. The two flags are only ever set here, never cleared, so the caller clears
// them once and can gather over several calls.
void add_candidates_for_function(a_symbol_ptr symbol, const an_overload_args *args,
                                 a_boolean conversion_candidates, an_overload_candidate **list,
                                 a_boolean *unrelated_object, a_boolean *cv_prevented) {
  // This must be read before the projection is followed on the next line, since the function's own
  // symbol no longer tells which class the using-declaration stands in.
  a_type_ptr object_class = using_declaring_class(symbol);
  symbol = candidate_function_symbol(symbol);
  if (symbol == nullptr)
    return;
  if (symbol->kind == sk_overloaded_function) {
    // The class's own member templates hide those of a base that a using-declaration brought
    // in with the same parameters.
    std::vector<a_symbol_ptr> own_templates;
    // The class's own templates are collected in a pass of their own, so that hiding does not
    // depend on whether the using-declaration comes before or after them.
    for (a_symbol_ptr f = symbol->kind_data.overload_first; f != nullptr; f = f->next) {
      a_symbol_ptr g = candidate_function_symbol(f);
      if (g != nullptr && g->kind == sk_function_template && using_declaring_class(f) == nullptr)
        own_templates.push_back(g);
    }
    for (a_symbol_ptr f = symbol->kind_data.overload_first; f != nullptr; f = f->next) {
      a_symbol_ptr g = candidate_function_symbol(f);
      if (g != nullptr && declared_after_template_definition(g, args))
        continue;
      a_type_ptr using_class = using_declaring_class(f);
      if (g != nullptr && g->kind == sk_function_template)
        add_function_template_candidates(g, args, conversion_candidates, list, unrelated_object,
                                         cv_prevented, using_class,
                                         using_class != nullptr ? own_templates : std::vector<a_symbol_ptr>());
      else if (g != nullptr && function_is_candidate(g, args))
        determine_function_viability(g, args, conversion_candidates, list, unrelated_object,
                                     cv_prevented, using_declaring_class(f));
    }
    return;
  }
  if (symbol->kind == sk_function_template) {
    add_function_template_candidates(symbol, args, conversion_candidates, list, unrelated_object,
                                     cv_prevented, object_class);
    return;
  }
  if (symbol->kind != sk_routine && symbol->kind != sk_member_function)
    internal_error("add_candidates_for_function: bad candidate symbol kind");
  if (function_is_candidate(symbol, args))
    determine_function_viability(symbol, args, conversion_candidates, list, unrelated_object,
                                 cv_prevented, object_class);
}

// ---------------------------------------------------------------------------
// Selection.

static a_boolean candidate_beats_all(an_overload_candidate *winner, an_overload_candidate *list) {
  // Winning the elimination means only that nothing beat this candidate at any position. Here it
  // must also be better than each rival somewhere, or win the tie-break. A rival that it does not
  // beat is marked best_somewhere, so that the ambiguity notes name it.
  a_boolean ok = true;
  for (an_overload_candidate *c = list; c != nullptr; c = c->next) {
    if (c == winner || same_function(c, winner))
      continue;
    a_boolean better = false, worse = false;
    a_boolean skip_early = microsoft_bugs && microsoft_copy_constructor_rule_applies(winner, c);
    for (an_arg_match *a = winner->arg_matches, *b = c->arg_matches; a != nullptr && b != nullptr;
         a = a->next, b = b->next) {
      // An error operand counts in the winner's favour, so that an argument already in error does
      // not turn a decided call into an ambiguous one.
      if (a->level == aml_error_operand) {
        better = true;
        continue;
      }
      int r = compare_arg_matches(a, b, skip_early);
      if (r > 0)
        better = true;
      else if (r < 0)
        worse = true;
    }
    if (!worse && !better && compare_candidates_tiebreak(winner, c) > 0)
      better = true;
    if (worse || !better) {
      c->best_somewhere = 1;
      ok = false;
    }
  }
  return ok;
}

// Reduces *list to the winner, or to the candidates that an ambiguity message should name. It
// filters the list, drops candidates beaten at some argument, breaks ties and checks the survivor
// against the full list again. Candidates that lose are freed, so the caller must hold no pointers
// to them. On a quiet failure *list ends up null.
void select_best_viable_function(an_overload_candidate **list, a_boolean *quiet_failure,
                                 a_boolean *ambiguous) {
  *quiet_failure = false;
  *ambiguous = false;
  // A single candidate wins without any comparison.
  if (*list == nullptr || (*list)->next == nullptr)
    return;
  // The built-in candidate of two enumerations gives way to an operator function for them.
  for (an_overload_candidate **pp = list; *pp != nullptr;) {
    if (builtin_enum_candidate_hidden(*pp, *list)) {
      an_overload_candidate *dead = *pp;
      *pp = dead->next;
      // Without this cut, free_candidate_list would follow next and free the rest of the live list
      // too.
      dead->next = nullptr;
      free_candidate_list(dead);
    } else {
      pp = &(*pp)->next;
    }
  }
  if ((*list)->next == nullptr)
    return;
  // Candidates that need a non-standard binding only count when nothing else fits.
  a_boolean any_clean = false;
  for (an_overload_candidate *c = *list; c != nullptr; c = c->next) {
    // If every candidate has a nonstandard match, none is removed and they compete among
    // themselves; the mark stays on the candidate either way.
    a_boolean clean = true;
    for (an_arg_match *m = c->arg_matches; m != nullptr; m = m->next)
      if (m->nonstandard)
        clean = false;
    c->nonstandard_candidate = c->nonstandard_candidate || !clean;
    any_clean = any_clean || clean;
  }
  if (any_clean) {
    an_overload_candidate **pp = list;
    while (*pp != nullptr) {
      a_boolean clean = true;
      for (an_arg_match *m = (*pp)->arg_matches; m != nullptr; m = m->next)
        if (m->nonstandard)
          clean = false;
      if (!clean) {
        an_overload_candidate *dead = *pp;
        *pp = dead->next;
        dead->next = nullptr;
        free_candidate_list(dead);
      } else {
        pp = &(*pp)->next;
      }
    }
  }
  for (an_overload_candidate *c = *list; c != nullptr; c = c->next) {
    c->in_running = 1;
    c->best_somewhere = 0;
    c->cursor = c->arg_matches;
  }
  a_boolean error_involved = false;
  // Argument-wise elimination.
  while (*list != nullptr && (*list)->cursor != nullptr) {
    // One round handles one argument position. The chain holds the candidates not beaten at it so
    // far and has its own link, chain_next, so the main list stays whole. For a char argument and
    // f(int), f(long) in that order, f(int) enters the chain, and f(long) loses to the promotion
    // and stays out.
    an_overload_candidate *chain = nullptr;
    for (an_overload_candidate *c = *list; c != nullptr; c = c->next) {
      c->in_chain = 0;
      if (c->cursor == nullptr)
        continue;
      if (c->cursor->level == aml_error_operand) {
        error_involved = true;
        c->chain_next = chain;
        chain = c;
        c->in_chain = 1;
        continue;
      }
      // A beaten candidate still walks the rest of the chain, because it may in turn beat members
      // further along.
      a_boolean beaten = false;
      for (an_overload_candidate **pp = &chain; *pp != nullptr;) {
        an_overload_candidate *m = *pp;
        if (m->cursor->level == aml_error_operand) {
          pp = &m->chain_next;
          continue;
        }
        int r = compare_arg_matches(c->cursor, m->cursor,
                                    microsoft_bugs && microsoft_copy_constructor_rule_applies(c, m));
        if (r > 0) {
          // The flag must be cleared along with the unlinking: the loop after the chain is built
          // reads in_chain and not the chain itself.
          m->in_chain = 0;
          *pp = m->chain_next;
          continue;
        }
        if (r < 0)
          beaten = true;
        pp = &m->chain_next;
      }
      if (!beaten) {
        c->chain_next = chain;
        chain = c;
        c->in_chain = 1;
      }
    }
    for (an_overload_candidate *c = *list; c != nullptr; c = c->next) {
      // in_running is only ever lowered and best_somewhere only raised. For f(int, double) and
      // f(double, int) called with (1, 1), each wins one position and loses the other. Both leave
      // the running, both are marked best_somewhere, and the call ends up ambiguous with the two
      // of them named.
      if (c->in_chain)
        c->best_somewhere = 1;
      else
        c->in_running = 0;
      if (c->cursor != nullptr)
        c->cursor = c->cursor->next;
    }
  }
  // Tie-breaks among the candidates that were never beaten.
  an_overload_candidate *champion = nullptr;
  int remaining = 0;
  for (an_overload_candidate *c = *list; c != nullptr; c = c->next) {
    if (!c->in_running)
      continue;
    if (champion == nullptr) {
      champion = c;
      remaining = 1;
      continue;
    }
    // One function reached by two routes, such as two using-declarations, must not count as its
    // own rival.
    if (remaining == 1 && same_function(c, champion)) {
      c->in_running = 0;
      continue;
    }
    int r = compare_candidates_tiebreak(c, champion);
    if (r < 0) {
      c->in_running = 0;
    } else if (r > 0) {
      // The new champion also puts out candidates that had tied with the old one, though it was
      // not compared with them. If b tied with a and c beats a, both a and b go;
      // candidate_beats_all checks c against b later.
      for (an_overload_candidate *e = *list; e != c; e = e->next)
        e->in_running = 0;
      champion = c;
      remaining = 1;
    } else {
      ++remaining;
    }
  }
  an_overload_candidate *winner = nullptr;
  if (remaining == 1) {
    for (an_overload_candidate *c = *list; c != nullptr; c = c->next)
      if (c->in_running)
        winner = c;
    if (!candidate_beats_all(winner, *list)) {
      // With no winner and remaining at 0, the keep test below falls back on best_somewhere. The
      // mark makes sure the failed winner is named next to the rivals that candidate_beats_all
      // marked.
      winner->best_somewhere = 1;
      winner = nullptr;
      remaining = 0;
    }
  }
  // Keep the winner, the undecided ones, or the candidates to name in the notes.
  an_overload_candidate *kept = nullptr, **kept_tail = &kept, *dropped = nullptr;
  for (an_overload_candidate *c = *list; c != nullptr;) {
    // Saved first, because next is rewritten when the candidate moves to the kept or the dropped
    // list. Kept candidates stay in their old order.
    an_overload_candidate *next = c->next;
    a_boolean keep = winner != nullptr   ? c == winner
                     : remaining > 1     ? c->in_running != 0
                                         : c->best_somewhere != 0;
    c->next = nullptr;
    if (keep) {
      *kept_tail = c;
      kept_tail = &c->next;
    } else {
      c->next = dropped;
      dropped = c;
    }
    c = next;
  }
  free_candidate_list(dropped);
  *list = kept;
  if (kept != nullptr && kept->next != nullptr) {
    // An argument in error has had its comparison skipped, so a tie says nothing about the
    // functions. The caller is told to fail without an ambiguity message.
    if (error_involved) {
      free_candidate_list(kept);
      *list = nullptr;
      *quiet_failure = true;
      return;
    }
    *ambiguous = true;
  }
}

// ---------------------------------------------------------------------------
// Diagnostics.

static std::string argument_types_text(const an_overload_args *args) {
  std::string text;
  for (an_operand_holder *h = args->arguments; h != nullptr; h = h->next) {
    if (!text.empty())
      text += ", ";
    text += type_text(h->operand.type);
  }
  return text;
}

// The operator kind is the index into the table, so the order of the strings must follow the
// numbering of the kinds: 36 and 37 give "++" and "--", 42 gives "[]" and 43 gives "?". Kind 0 is
// the empty string, and a kind outside the table is an internal error.
const char *operator_spelling(int operator_kind) {
  static const char *const spellings[] = {
      "",   "new", "delete", "new[]", "delete[]", "+",   "-",  "*",  "/",  "%",  "^",  "&",
      "|",  "~",   "!",      "=",     "<",        ">",   "+=", "-=", "*=", "/=", "%=", "^=",
      "&=", "|=",  "<<",     ">>",    ">>=",      "<<=", "==", "!=", "<=", ">=", "&&", "||",
      "++", "--",  ",",      "->*",   "->",       "()",  "[]", "?",  "<?", ">?"};
  if (operator_kind < 0 || operator_kind >= int(sizeof spellings / sizeof spellings[0]))
    internal_error("operator_spelling: bad operator kind");
  return spellings[operator_kind];
}

static std::string operand_types_text(int operator_kind, an_operand *left, an_operand *right) {
  std::string op = operator_spelling(operator_kind);
  if (right == nullptr) {
    // With one operand, "++" and "--" are written after the type, as in "A ++"; other operators go
    // before it, as in "! A".
    if (operator_kind == 36 || operator_kind == 37)
      return type_text(left->type) + " " + op;
    return op + " " + type_text(left->type);
  }
  if (operator_kind == 42)
    return type_text(left->type) + " [ " + type_text(right->type) + " ]";
  if (operator_kind == 43)
    return type_text(left->type) + " : " + type_text(right->type);
  return type_text(left->type) + " " + op + " " + type_text(right->type);
}

// Adds its notes to an error the caller has already started and closes the group at the end, so
// the caller must not close it again. An operator_kind of 0 means a function call, whose notes
// list the argument types instead of the operands.
void add_candidate_notes(an_overload_candidate *list, const an_overload_args *args,
                         int operator_kind, an_operand *left, an_operand *right) {
  for (an_overload_candidate *c = list; c != nullptr; c = c->next) {
    a_boolean repeated = false;
    // A function that is in the list twice gets one note. Built-in candidates have no function and
    // are never taken as repeated.
    for (an_overload_candidate *e = list; e != c; e = e->next)
      if (same_function(e, c))
        repeated = true;
    if (repeated)
      continue;
    if (c->is_surrogate) {
      add_diag_note_with_sym(981, c->function);
    } else if (c->function != nullptr) {
      add_diag_note_with_sym(421, c->function);
    } else if (c->builtin_pattern != nullptr) {
      std::string op = operator_spelling(operator_kind);
      // A leading '=' is not a type code and is skipped. If the next code is followed by the end
      // of the string or by ';', the pattern has one operand.
      const char *codes = c->builtin_pattern[0] == '=' ? c->builtin_pattern + 1 : c->builtin_pattern;
      std::string first = name_for_type_code(codes[0]);
      std::string text;
      if (codes[1] == '\0' || codes[1] == ';')
        text = op + " " + first;
      else if (operator_kind == 42)
        text = first + "[" + name_for_type_code(codes[1]) + "]";
      else if (operator_kind == 43)
        text = "expression ? " + first + " : " + name_for_type_code(codes[1]);
      else
        text = first + " " + op + " " + name_for_type_code(codes[1]);
      add_diag_note_with_str(422, text.c_str());
    }
  }
  if (operator_kind != 0 && left != nullptr) {
    add_diag_note_with_str(740, operand_types_text(operator_kind, left, right).c_str());
  } else if (args != nullptr) {
    add_diag_note_with_str(739, argument_types_text(args).c_str());
    if (args->object != nullptr)
      add_diag_note_with_str(1085, type_text(args->object->type).c_str());
  }
  end_grouped_diag();
}

// ---------------------------------------------------------------------------
// Calls.

a_boolean names_routine(a_symbol_ptr symbol, a_routine_ptr routine) {
  symbol = candidate_function_symbol(symbol);
  if (symbol == nullptr)
    return false;
  if (symbol->kind != sk_overloaded_function)
    return symbol->kind_data.routine == routine;
  for (a_symbol_ptr f = symbol->kind_data.overload_first; f != nullptr; f = f->next) {
    a_symbol_ptr g = candidate_function_symbol(f);
    if (g != nullptr && g->kind != sk_overloaded_function && g->kind_data.routine == routine)
      return true;
  }
  return false;
}

a_boolean a_named_routines::contains(a_routine_ptr routine) {
  // The overload set is walked on the first question only, so a call without associated functions
  // never pays for it and later questions are lookups. Functions added to the set after that are
  // not seen. A symbol that is not an overload set is passed to names_routine each time.
  if (!walked_) {
    walked_ = true;
    a_symbol_ptr set = candidate_function_symbol(symbol_);
    if (set != nullptr && set->kind == sk_overloaded_function) {
      in_set_ = true;
      for (a_symbol_ptr f = set->kind_data.overload_first; f != nullptr; f = f->next) {
        a_symbol_ptr g = candidate_function_symbol(f);
        if (g != nullptr && g->kind != sk_overloaded_function)
          routines_.insert(g->kind_data.routine);
      }
    }
  }
  return in_set_ ? routines_.count(routine) != 0 : names_routine(symbol_, routine);
}

// On success result->function is set and the caller owns result->matches, to be freed with
// free_arg_match_list. If function is null, either an error has been reported here or
// quiet_failure is set, and the caller should not add a message for the latter.
void resolve_overloaded_call(a_symbol_ptr symbol, const an_overload_args *args,
                             int no_match_message, int ambiguous_message,
                             const a_source_position *position, an_overload_result *result) {
  std::memset(result, 0, sizeof *result);
  // The destructor runs on every return path and tests the function. That is why result is cleared
  // before the guard exists and filled in before returning.
  struct a_failure_guard {
    const an_overload_args *args;
    an_overload_result *result;
    ~a_failure_guard() {
      if (result->function == nullptr)
        note_failed_call_arguments_read(args->arguments);
    }
  } guard{args, result};
  an_overload_candidate *list = nullptr;
  a_boolean unrelated = false, cv_prevented = false;
  add_candidates_for_function(symbol, args, false, &list, &unrelated, &cv_prevented);
  // Argument-dependent lookup often finds functions the name already gave. They are skipped here,
  // so that they are not matched a second time.
  a_named_routines named(symbol);
  for (a_symbol_list_entry *e = args->associated_functions; e != nullptr; e = e->next)
    if (!named.contains(e->symbol->kind_data.routine))
      add_candidates_for_function(e->symbol, args, false, &list, &unrelated, &cv_prevented);
  a_boolean quiet = false, ambiguous = false;
  select_best_viable_function(&list, &quiet, &ambiguous);
  if (quiet) {
    result->quiet_failure = true;
    return;
  }
  // With exactly one candidate left, the call still resolves despite the error operand, so the
  // rest of the expression gets the function's type.
  for (an_operand_holder *h = args->arguments; h != nullptr; h = h->next)
    if (h->operand.kind == opk_error) {
      // An error operand never makes a call fail with a message of its own.
      if (list == nullptr || ambiguous) {
        free_candidate_list(list);
        result->quiet_failure = true;
        return;
      }
    }
  if (ambiguous) {
    start_error_at_pos_with_sym(ambiguous_message, position, symbol);
    add_candidate_notes(list, args, 0, nullptr, nullptr);
    free_candidate_list(list);
    return;
  }
  if (list != nullptr) {
    result->function = list->function;
    result->matches = list->arg_matches;
    // The matches now belong to the result; without this, free_candidate_list would put them on
    // the free list while the caller still reads them.
    list->arg_matches = nullptr;
    free_candidate_list(list);
    return;
  }
  // The only obstacle was the missing or unrelated object in a call that names none, so the
  // message is about the object and not the arguments. A function kept out by qualifiers takes
  // precedence and is reported below.
  if (unrelated && !cv_prevented && args->object == nullptr) {
    error_at_pos(245, position);
    return;
  }
  start_error_at_pos_with_sym(cv_prevented ? 1087 : no_match_message, position, symbol);
  add_diag_note_with_str(739, argument_types_text(args).c_str());
  if (args->object != nullptr)
    add_diag_note_with_str(1085, type_text(args->object->type).c_str());
  else if (cv_prevented && args->this_type != nullptr)
    add_diag_note_with_str(1085, type_text(type_pointed_to(args->this_type)).c_str());
  end_grouped_diag();
}

// Asks about viability alone: nothing is ranked or reported, and a call that would be ambiguous
// still counts as a match. The associated functions take part in the filters but are not added as
// candidates.
a_boolean function_matches_arguments(a_symbol_ptr symbol, const an_overload_args *args) {
  an_overload_candidate *list = nullptr;
  a_boolean unrelated = false, cv = false;
  add_candidates_for_function(symbol, args, false, &list, &unrelated, &cv);
  a_boolean found = list != nullptr;
  free_candidate_list(list);
  return found;
}
