// Name lookup of the C mode: the fast walk of a name's active list, the lookup in the
// current declaration scope, tag lookup and the out-of-scope extern fallback.
#include "lookup.h"
#include "access_check.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "error.h"
#include "hash_tbl.h"
#include "member_index.h"
#include "fe_options.h"
#include "scope_stk.h"
#include "stubs.h"
#include "symbol_records.h"
#include "templates.h"
#include "trans_unit.h"
#include "types.h"

// Called by id_lookup with the extern record it found and the locator; what it returns becomes the
// result of the lookup. While the pointer is null the fallback gives nothing, and warning 676 is
// not issued either.
a_symbol *(*redeclare_out_of_scope_extern_hook)(a_symbol *record, a_locator *locator);

// The value -1 turns the counting off. Otherwise finish adds one when it hands out a symbol of
// this scope that carries SF2_TEMPLATE_PARAM_BINDING. It counts lookups and not names: looking the
// same parameter up twice adds two.
long counted_binding_scope = -1;
unsigned long counted_binding_lookups;

namespace {

// Set by the scope walk for the class member lookup of a class scope: an unqualified name
// does not look into the bases that the class's template names with its parameters.
a_boolean unqualified_member_lookup = false;

// K&R C counts as C here too. Code that needs to tell it apart compares language_mode with lm_kr_c
// itself, as the extern fallback in id_lookup does.
a_boolean is_c_mode() {
  return language_mode != lm_cplusplus;
}


// Either of the two flags switches the test off, so such a lookup also gets symbols marked
// invisible.
a_boolean is_invisible(const a_symbol *s, unsigned long flags) {
  if (flags & (LUF_SEE_INVISIBLE_NO_FALLBACK | LUF_SEE_INVISIBLE))
    return false;
  return (s->flags3 & SF3_INVISIBLE) != 0;
}

// Follows one projection step and no more. A projection whose target is null comes back as itself,
// so the result is non-null for a non-null argument, and an emptied cached projection still has to
// be recognised by its null target.
a_symbol *resolved(a_symbol *s) {
  if (s == nullptr)
    return nullptr;
  if (s->kind == sk_namespace_projection && s->kind_data.projected != nullptr)
    return s->kind_data.projected;
  if (s->kind == sk_projection && s->kind_data.projection != nullptr &&
      s->kind_data.projection->projected != nullptr)
    return s->kind_data.projection->projected;
  return s;
}

// The last step of a lookup. The binding is counted on the symbol that was found, before a
// companion may take its place. A symbol that is itself a companion is not exchanged, because its
// companion field points back at the member and the swap would undo itself.
a_symbol *finish(a_symbol *result) {
  if (result != nullptr && counted_binding_scope != -1 && result->scope_number == counted_binding_scope &&
      (result->flags2 & SF2_TEMPLATE_PARAM_BINDING))
    ++counted_binding_lookups;
  if (result != nullptr && result->companion != nullptr && !(result->flags1 & SF1_IS_COMPANION))
    return resolve_companion(result);
  return result;
}

} // namespace

// Each filter flag that is set must be satisfied, and the tests look at the projected symbol, not
// at the projection. The symbol must not be null. Example: a typedef without TSF_NAMES_TAG fails
// LUF_CLASSES_ONLY but passes LUF_QUALIFIER_NAMES, and with both flags the wider qualifier rule
// lets it through.
a_boolean symbol_passes_lookup_filters(a_symbol *symbol, unsigned long flags) {
  a_symbol *s = resolved(symbol);
  if (flags & LUF_TAG) {
    if (!is_tag_symbol(s) && s->kind != sk_class_template &&
        !(s->kind == sk_type && (s->flags1 & SF1_TEMPLATE_PARAMETER)))
      return false;
  }
  if (flags & LUF_NAMESPACES_ONLY) {
    if (s->kind != sk_namespace)
      return false;
  }
  if (flags & (LUF_CLASSES_ONLY | LUF_QUALIFIER_NAMES)) {
    a_boolean ok = s->kind == sk_class_or_struct_tag || s->kind == sk_union_tag ||
                   s->kind == sk_class_template ||
                   (s->kind == sk_type && (s->supplement.flag_byte & TSF_NAMES_TAG)) ||
                   (s->kind == sk_type && (s->flags1 & SF1_TEMPLATE_PARAMETER));
    // Before "::" every type name counts, a typedef naming a class included.
    if ((flags & LUF_QUALIFIER_NAMES) && (s->kind == sk_namespace || s->kind == sk_type))
      ok = true;
    if (!ok)
      return false;
  }
  return true;
}

// Compares the entities behind the symbols, so two symbols made for one variable, routine or type
// are equal. A variable or routine without an entity matches nothing but itself. Member functions
// have no case of their own: two of them are equal only when they resolve to the same symbol. In C
// a tag is not compared as a type. Neither argument may be null.
a_boolean equivalent_symbols(a_symbol *a, a_symbol *b) {
  a = resolved(a);
  b = resolved(b);
  if (a == b)
    return true;
  if ((a->kind == sk_variable || a->kind == sk_routine) && a->kind == b->kind)
    return a->kind_data.ptr != nullptr && a->kind_data.ptr == b->kind_data.ptr;
  a_boolean a_type = a->kind == sk_type || (!is_c_mode() && is_tag_symbol(a));
  a_boolean b_type = b->kind == sk_type || (!is_c_mode() && is_tag_symbol(b));
  if (a_type && b_type && a->kind_data.type != nullptr && b->kind_data.type != nullptr)
    return a->kind_data.type == b->kind_data.type ||
           (!is_c_mode() && f_identical_types(a->kind_data.type, b->kind_data.type, 0));
  return false;
}

// For an overload set the question is whether one of its functions is the symbol; a set without
// functions holds nothing. add_function_to_set and add_to_lookup_result use this to drop a
// declaration reached by two ways.
a_boolean symbol_in_lookup_result(a_symbol *result, a_symbol *symbol) {
  if (result == nullptr)
    return false;
  if (result->kind == sk_overloaded_function) {
    for (a_symbol *f = result->kind_data.overload_first; f != nullptr; f = f->next)
      if (equivalent_symbols(f, symbol))
        return true;
    return false;
  }
  return equivalent_symbols(result, symbol);
}

// Follows the lookup links, not the raw stack, so scopes that name lookup bypasses are bypassed
// here too. A link must lead to a lower index; one that does not ends the walk, since following it
// would loop forever.
a_type_ptr innermost_class_type(void) {
  for (int i = lookup_scope_index; i >= 0;) {
    a_scope_stack_entry *e = scope_entry(i);
    if (e->kind == ssk_class || e->kind == ssk_class_reactivation)
      return e->assoc_type;
    if (e->lookup_link >= i)
      break;
    i = e->lookup_link;
  }
  return nullptr;
}

// Zero means that no scope above the file scope has directives. Entry 0 is not examined, which is
// why id_lookup tests the file scope's directives separately. The loop goes through the whole
// stack and ignores the lookup links.
int using_directive_scope_depth(void) {
  // The file scope also counts as the outermost instantiation scope.
  if (instantiation_scope_index > 0 &&
      scope_entry(instantiation_scope_index)->kind == ssk_template_instantiation)
    return instantiation_scope_index;
  for (int i = scope_stk_top; i >= 1; --i)
    if (scope_entry(i)->using_directive_entries != nullptr)
      return i;
  return 0;
}

// May return null when the symbol has no companion, so finish and class_member_id_lookup test the
// field first. Outside the class the companion is given, inside it the symbol itself.
a_symbol *resolve_companion(a_symbol *symbol) {
  // The class itself while one of its class scopes is open on the lookup chain.
  for (int i = lookup_scope_index; i >= 0; i = scope_entry(i)->lookup_link) {
    a_scope_stack_entry *e = scope_entry(i);
    if ((e->kind == ssk_class || e->kind == ssk_class_reactivation) &&
        symbol->kind_data.type != nullptr && e->assoc_type == symbol->kind_data.type)
      return symbol;
    if (e->lookup_link >= i)
      break;
  }
  return symbol->companion;
}

namespace {

// The starting value of the options of a lookup: unpack_flags copies it and then sets what the
// flags ask for. init_lookup fills it, so that has to run before the first lookup.
a_lookup_options options_template;

a_boolean is_function_symbol(const a_symbol *s) {
  return s->kind == sk_routine || s->kind == sk_member_function ||
         s->kind == sk_function_template || s->kind == sk_overloaded_function;
}

// Enumeration tags count as class names as well, and so does a type symbol marked as naming a tag.
// The rule in add_to_lookup_result by which a class name and another name share a scope therefore
// covers enumerations.
a_boolean is_class_name(const a_symbol *s) {
  return s->kind == sk_class_or_struct_tag || s->kind == sk_union_tag || s->kind == sk_enum_tag ||
         (s->kind == sk_type && (s->supplement.flag_byte & TSF_NAMES_TAG));
}

void unpack_flags(a_lookup_options *o, unsigned long flags) {
  *o = options_template;
  o->flags = flags;
  // In C the tags have a name space of their own. In C++ a tag lookup searches the ordinary names,
  // and LUF_TAG works there through symbol_passes_lookup_filters alone.
  o->name_space_class = (is_c_mode() && (flags & LUF_TAG)) ? nsc_tag : nsc_ordinary;
  // Inside a template instantiation only declarations made before the template count.
  if (instantiation_scope_index > 0 &&
      scope_entry(instantiation_scope_index)->kind == ssk_template_instantiation &&
      !(flags & (LUF_SEE_INVISIBLE | LUF_SEE_INVISIBLE_NO_FALLBACK))) {
    // An instantiation scope takes precedence over a definition point. The latter holds only while
    // the stack is higher than definition_point_depth: with depth 2 there is no limit at stack top
    // 2, but there is one at 3. Setting the limit is not enough for it to act: candidate_passes
    // also wants limit_in_current_scope, which the scope walk and lookup_in_namespace set.
    o->sequence_limit_applies = true;
    o->sequence_limit = instantiation_sequence_limit();
  } else if (definition_point_limit != 0 && scope_stk_top > definition_point_depth &&
             !(flags & (LUF_SEE_INVISIBLE | LUF_SEE_INVISIBLE_NO_FALLBACK))) {
    o->sequence_limit_applies = true;
    o->sequence_limit = definition_point_limit;
  }
}

// The tests every candidate of a scope search passes.
a_boolean candidate_passes(a_symbol *s, const a_lookup_options *o) {
  if (name_space_class_of(s) != o->name_space_class)
    return false;
  // Both the projection and what it projects must be visible; testing one of them would let a
  // hidden declaration in through a visible projection, or the reverse.
  if (is_invisible(s, o->flags) || is_invisible(resolved(s), o->flags))
    return false;
  if (!symbol_passes_lookup_filters(s, o->flags))
    return false;
  if ((s->flags2 & SF2_SKIPPED_BY_LOOKUP) != 0)
    return false;
  // A symbol with sequence number 0 is exempt from the limit, and the limit itself is included:
  // with a limit of 50, number 50 is still found and 51 is not.
  if (o->sequence_limit_applies && o->limit_in_current_scope && s->decl_seq_number != 0 &&
      s->decl_seq_number > o->sequence_limit)
    return false;
  return true;
}

// The candidate of one scope in a list: the first, except that a tag lookup passes a
// type symbol over for a later tag of the same scope.
a_symbol *first_candidate(a_symbol *list, long number, const a_lookup_options *o) {
  // Example for a tag lookup: with the list "type T, tag T" of one scope the type is remembered
  // and the tag then returned; with the type alone the loop runs out and the type is returned.
  // Other lookups stop at the first candidate. Symbols of other scopes in between are skipped, not
  // taken as the end.
  a_symbol *result = nullptr;
  for (a_symbol *s = list; s != nullptr; s = s->next) {
    if (s->scope_number != number || !candidate_passes(s, o))
      continue;
    if (result == nullptr) {
      result = s;
      if (!((o->flags & LUF_TAG) && s->kind == sk_type))
        break;
    } else if (is_tag_symbol(s)) {
      return s;
    }
  }
  return result;
}

// The scope and sequence number are copied so that later comparisons treat the projection like its
// target. Pass the resolved symbol: resolved follows one step, so a projection of a projection
// would not lead to the declaration.
a_symbol *namespace_projection_of(a_symbol *found) {
  a_symbol *p = make_symbol(sk_namespace_projection, found->header, &found->decl_position);
  p->kind_data.projected = found;
  p->scope_number = found->scope_number;
  p->decl_seq_number = found->decl_seq_number;
  return p;
}

// An overload set of namespace projections, one per function.
a_symbol *overload_set_of(a_symbol *first) {
  // The set starts out empty; whoever makes it has to add the first function as well.
  a_symbol *set = make_symbol(sk_overloaded_function, first->header, &first->decl_position);
  set->scope_number = first->scope_number;
  return set;
}

// A nested set is taken apart, so the members of a set are single functions. A function already in
// the set is left out, which matters when two using-directives lead to the same namespace member.
void add_function_to_set(a_symbol *set, a_symbol *function) {
  a_symbol *f = resolved(function);
  if (f->kind == sk_overloaded_function) {
    for (a_symbol *g = f->kind_data.overload_first; g != nullptr; g = g->next)
      if (!symbol_in_lookup_result(set, g))
        add_function_to_set(set, g);
    return;
  }
  if (symbol_in_lookup_result(set, f))
    return;
  a_symbol *p = namespace_projection_of(f);
  // Members are appended, so they keep the order in which they were found. The set is chained
  // through next, the field that also chains a name's symbols; that is why a new projection is
  // linked in and not the function's own symbol, whose list would be torn apart.
  a_symbol **tail = &set->kind_data.overload_first;
  while (*tail != nullptr)
    tail = &(*tail)->next;
  *tail = p;
}

// The class-member flag is tested before the parent is read as a namespace, because for a class
// member the parent is a class. For the global namespace a null parent is not enough: the symbol
// must also carry the file scope's number. The namespace passed in must already be unaliased,
// since pointers are compared.
a_boolean is_namespace_member_of(const a_symbol *s, a_namespace_ptr ns) {
  if (s->flags1 & SF1_IS_CLASS_MEMBER)
    return false;
  a_namespace_ptr parent = static_cast<a_namespace_ptr>(s->parent);
  while (parent != nullptr && parent->is_alias && parent->variant.aliased != nullptr)
    parent = parent->variant.aliased;
  if (ns == nullptr)
    return parent == nullptr && s->scope_number == file_scope_number;
  return parent == ns;
}

// An alias whose target is null is returned as it is, so a caller that goes on to read
// variant.scope tests is_alias again.
a_namespace_ptr unaliased(a_namespace_ptr ns) {
  while (ns != nullptr && ns->is_alias && ns->variant.aliased != nullptr)
    ns = ns->variant.aliased;
  return ns;
}

// A namespace that has no scope record gives -2, so the caller gets a number to compare with
// instead of following a null pointer.
long namespace_scope_number(a_namespace_ptr ns) {
  if (ns == nullptr)
    return file_scope_number;
  return ns->variant.scope != nullptr ? static_cast<long>(ns->variant.scope->number) : -2;
}

// The using-directives of a namespace whose scope is open on the stack.
a_using_directive_entry *using_directives_of_namespace(a_namespace_ptr ns) {
  // The search runs from the top of the stack down, so the innermost open entry of the namespace
  // supplies the list, even when that list is empty. Null therefore means either no directives
  // there or a namespace that is not open.
  for (int i = scope_stk_top; i >= 0; --i) {
    a_scope_stack_entry *e = scope_entry(i);
    if (ns == nullptr ? e->kind == ssk_file
                      : (e->kind == ssk_namespace || e->kind == ssk_namespace_extension ||
                         e->kind == ssk_namespace_reactivation) &&
                            e->assoc_namespace == ns)
      return static_cast<a_using_directive_entry *>(e->using_directive_entries);
  }
  return nullptr;
}

// A using-directive written after the definition point that holds for a qualified lookup
// (names bound where templates are defined): the lookup does not pass through it.
a_boolean after_definition_point(unsigned long directive_sequence, const a_lookup_options *o) {
  // A directive whose sequence equals the limit still counts; a limit of 0 hides nothing.
  return o->limit_in_current_scope && o->sequence_limit_applies && o->sequence_limit != 0 &&
         directive_sequence > o->sequence_limit;
}

// Qualified lookup with a guard against cycles of using-directives.
a_symbol *lookup_in_namespace_guarded(a_namespace_ptr ns, a_locator *locator, a_lookup_options *o,
                                      a_namespace_ptr *visited, int *visited_count);

} // namespace

// Zero means that no definition point is set. The depth below belongs to it: the limit applies
// while the stack is higher than that index, and lookup_in_scopes uses it for file and namespace
// scopes at or under it, so names declared further in are unaffected.
unsigned long definition_point_limit = 0;
int definition_point_depth = 0;

// May be called only while a template instantiation scope is current; otherwise it ends in an
// internal error. Use template_definition_point where that is uncertain.
unsigned long instantiation_sequence_limit(void) {
  if (instantiation_scope_index <= 0 ||
      scope_entry(instantiation_scope_index)->kind != ssk_template_instantiation)
    internal_error("instantiation_sequence_limit: no instantiation scope");
  return scope_entry(instantiation_scope_index)->instantiation_value;
}

// Makes the same choice in the same order as unpack_flags, the instantiation first and then the
// definition point, and gives 0 when neither holds. A change to one of the two belongs in the
// other as well.
unsigned long template_definition_point() {
  if (instantiation_scope_index > 0 &&
      scope_entry(instantiation_scope_index)->kind == ssk_template_instantiation)
    return instantiation_sequence_limit();
  if (definition_point_limit != 0 && scope_stk_top > definition_point_depth)
    return definition_point_limit;
  return 0;
}

namespace {
// The sites of each unit (units number their tokens and positions apart).
using a_dependent_lookup_site = std::tuple<const a_trans_unit *, unsigned long, unsigned long>;
// The value is the function found at the site, or null once two different functions have been
// recorded for it.
std::map<a_dependent_lookup_site, a_symbol *> recorded_dependent_lookups;
} // namespace

// The first result is stored, and the same result again changes nothing. A different one turns the
// entry to null for good, since a later function also differs from null. Recording f, f, g, f
// leaves f, f, null, null.
void record_dependent_lookup_result(a_symbol *function, unsigned long site, unsigned long detail) {
  auto placed = recorded_dependent_lookups.emplace(
      a_dependent_lookup_site(curr_trans_unit, site, detail), function);
  if (!placed.second && placed.first->second != function)
    placed.first->second = nullptr;
}

// Null has two meanings that the caller cannot tell apart: nothing was recorded for the site, or
// the recorded results disagreed.
a_symbol *find_recorded_dependent_lookup(unsigned long site, unsigned long detail) {
  auto found = recorded_dependent_lookups.find(a_dependent_lookup_site(curr_trans_unit, site, detail));
  return found != recorded_dependent_lookups.end() ? found->second : nullptr;
}

// Merges one more declaration into what the lookup has so far. The caller must go on with the
// returned symbol, which may be a new object: the first function opens an overload set, another
// first find becomes a projection, and two functions are joined into a set. Names that cannot be
// reconciled keep the earlier result and mark it ambiguous.
a_symbol *add_to_lookup_result(a_symbol *result, a_symbol *found, a_locator *locator,
                               a_boolean at_namespace_scope, a_namespace_ptr ns,
                               a_lookup_options *options, unsigned long sequence_limit,
                               a_boolean *ambiguous) {
  (void)locator;
  (void)at_namespace_scope;
  (void)ns;
  a_symbol *p = resolved(found);
  // Functions declared after the limit are dropped here; other kinds are left to candidate_passes.
  // A sequence_limit of 0 turns the test off, which add_nominated_result uses for symbols that
  // were already tested.
  if (is_function_symbol(p) && options->sequence_limit_applies && sequence_limit != 0 &&
      p->decl_seq_number > sequence_limit)
    return result;
  if (result == nullptr) {
    if (is_function_symbol(p)) {
      a_symbol *set = overload_set_of(p);
      add_function_to_set(set, p);
      return set;
    }
    return namespace_projection_of(p);
  }
  // An emptied projection from find_lookup_projection is filled in place, so the cached object
  // stays the result. A function goes in as a plain target at first; if a second one follows, the
  // code below builds a set from both.
  if (result->kind == sk_namespace_projection && result->kind_data.projected == nullptr) {
    result->kind_data.projected = p;
    return result;
  }
  if (symbol_in_lookup_result(result, p))
    return result;
  a_symbol *r = resolved(result);
  if ((is_function_symbol(r) || result->kind == sk_overloaded_function) && is_function_symbol(p)) {
    a_symbol *set = result;
    if (result->kind != sk_overloaded_function) {
      set = overload_set_of(r);
      add_function_to_set(set, r);
    }
    add_function_to_set(set, p);
    return set;
  }
  // A class name and another name of one scope: the tag lookup keeps the class.
  if (r->scope_number == p->scope_number && (is_class_name(r) != is_class_name(p))) {
    // Example: one namespace declares "struct stat" and a function "stat". A plain lookup ends
    // with the function and a tag lookup with the structure, whichever came first. Names from
    // different scopes do not get this treatment and go on to the ambiguity below.
    a_boolean keep_class = (options->flags & LUF_TAG) != 0;
    a_symbol *kept = is_class_name(r) == keep_class ? result : nullptr;
    return kept != nullptr ? kept : namespace_projection_of(p);
  }
  if (equivalent_symbols(r, p))
    return result;
  // Under this option a type replaces a result that is not a type, where the two would otherwise
  // be ambiguous.
  if ((options->flags & LUF_NO_EXTERN_FALLBACK) && p->kind == sk_type && r->kind != sk_type)
    return namespace_projection_of(p);
  if (r->kind == sk_undefined)
    return namespace_projection_of(p);
  // The ambiguity mark must go on a projection or set made for lookup. Set on the declaration's
  // own symbol, it would stay there and make later lookups of that name look ambiguous too.
  if (result->kind != sk_namespace_projection && result->kind != sk_overloaded_function)
    result = namespace_projection_of(r);
  result->flags2 |= SF2_IS_AMBIGUOUS;
  if (ambiguous != nullptr)
    *ambiguous = true;
  // A projection emptied for reuse has its sequence number set to 0; it gets the current one here.
  if (result->decl_seq_number == 0)
    result->decl_seq_number = decl_seq_counter;
  return result;
}

namespace {

a_boolean is_namespace_scope_kind(a_scope_kind kind) {
  return kind == ssk_namespace || kind == ssk_namespace_extension || kind == ssk_namespace_reactivation;
}

// `inner` itself or a namespace that encloses it (null: the global namespace).
a_boolean encloses_or_is(a_namespace_ptr outer, a_namespace_ptr inner) {
  // Parents are unaliased on the way up, and pointers are compared, so outer has to be unaliased
  // by the caller. Running out of parents means the global namespace was reached, which encloses
  // whatever inner is.
  for (a_namespace_ptr n = unaliased(inner); n != nullptr;
       n = unaliased(static_cast<a_namespace_ptr>(n->source_corresp.parent)))
    if (n == outer)
      return true;
  return outer == nullptr;
}

// The namespace where the names of a using-directive made in `home` that nominates
// `nominated` are visible: the nearest one that encloses both.
a_namespace_ptr directive_target(a_namespace_ptr home, a_namespace_ptr nominated) {
  // Example: in A::B, "using namespace A::C" gives A, because A::B does not enclose A::C and A
  // does. A directive in A that nominates a separate top-level namespace D gives null, the global
  // namespace, so names of D are found at file scope and not at the scope of A.
  for (a_namespace_ptr n = unaliased(home); n != nullptr;
       n = unaliased(static_cast<a_namespace_ptr>(n->source_corresp.parent)))
    if (encloses_or_is(n, nominated))
      return n;
  return nullptr;
}

// The using-directives searched at a file or namespace scope: those of the scopes on the
// lookup chain down to it whose nominated names are visible there, in the nearest namespace
// that encloses both the directive and the namespace it nominates.
template <typename F> void for_each_visible_directive(a_scope_stack_entry *scope, F f) {
  // The scope must be an element of scope_stk_entries, as its index is taken by pointer
  // subtraction. The callback gets the directives of inner scopes before those of outer ones, and
  // may get the same namespace more than once.
  int index = static_cast<int>(scope - scope_stk_entries);
  a_namespace_ptr here = scope->kind == ssk_file ? nullptr : unaliased(scope->assoc_namespace);
  // A block or class entry does not know its namespace, so it waits here until the walk reaches
  // the file or namespace entry around it. Only then can directive_target be worked out for its
  // directives.
  std::vector<a_scope_stack_entry *> pending; // entries inside the next namespace on the chain
  for (int i = lookup_scope_index; i >= index;) {
    a_scope_stack_entry *e = scope_entry(i);
    pending.push_back(e);
    if (e->kind == ssk_file || is_namespace_scope_kind(e->kind)) {
      // The directives of the scopes inside this namespace are made in it.
      a_namespace_ptr home = e->kind == ssk_file ? nullptr : unaliased(e->assoc_namespace);
      for (a_scope_stack_entry *d : pending)
        for (auto *u = static_cast<a_using_directive_entry *>(d->using_directive_entries); u != nullptr;
             u = u->next)
          if (directive_target(home, u->nominated) == here)
            f(u);
      // Without this the directives of inner scopes would be judged again with the next outer
      // namespace as their home and could become visible in the wrong scope.
      pending.clear();
    }
    if (i == index || e->lookup_link >= i)
      break;
    i = e->lookup_link;
  }
}

a_boolean directives_visible_at(a_scope_stack_entry *scope) {
  a_boolean any = false;
  for_each_visible_directive(scope, [&](a_using_directive_entry *) { any = true; });
  return any;
}

} // namespace

namespace {

// The lookup options that key a cached projection, packed into six bits.
unsigned projection_key(unsigned long flags) {
  // Lookups that differ in an option left out of this key share one cached projection, so an
  // option that changes what is found has to be represented here.
  return (flags & 0x7) | ((flags & LUF_NAMESPACES_ONLY) ? 0x8 : 0) |
         ((flags & LUF_CLASSES_ONLY) ? 0x10 : 0) | ((flags & LUF_SEE_INVISIBLE) ? 0x20 : 0);
}

// Puts the key together again from the two bytes where cache_lookup_projection stores it. For key
// 9 the low three bits (1) are in bits 5 to 7 of flags2 as 0x20 and the high three (1) in bits 1
// to 3 of flags3 as 0x02, which reads back as 1 + 8.
unsigned stored_key(const a_symbol *s) {
  return ((s->flags2 >> 5) & 0x7) | (((s->flags3 >> 1) & 0x7) << 3);
}

// A projection that an earlier lookup of the name made in the same scope with the same
// options, emptied for reuse.
a_symbol *find_lookup_projection(a_locator *locator, a_lookup_options *options, long scope_number) {
  // The object is used again, so a result kept from an earlier lookup with the same name, scope
  // and options is this very symbol and changes with it. A namespace projection loses its target;
  // an overload set keeps its functions, and those found again are recognised as duplicates.
  unsigned key = projection_key(options->flags);
  for (a_symbol *s = locator->header->unscoped_symbols; s != nullptr; s = s->next) {
    if (!(s->flags4 & SF4_LOOKUP_PROJECTION) || s->scope_number != scope_number ||
        stored_key(s) != key || s->parent != nullptr)
      continue;
    s->decl_seq_number = 0;
    s->flags2 &= static_cast<a_byte>(~SF2_IS_AMBIGUOUS);
    if (s->kind == sk_namespace_projection)
      s->kind_data.projected = nullptr;
    return s;
  }
  return nullptr;
}

// Overwrites the scope number copied from the target with the number of the scope searched, which
// is what find_lookup_projection compares. The symbol's next field is taken for the unscoped list,
// so it must not be linked into another list.
void cache_lookup_projection(a_symbol *p, a_lookup_options *options, long scope_number) {
  unsigned key = projection_key(options->flags);
  p->flags2 = static_cast<a_byte>((p->flags2 & 0x1f) | ((key & 0x7) << 5));
  p->flags3 = static_cast<a_byte>((p->flags3 & ~0x0e) | (((key >> 3) & 0x7) << 1));
  p->flags4 |= SF4_LOOKUP_PROJECTION;
  p->scope_number = scope_number;
  p->next = p->header->unscoped_symbols;
  p->header->unscoped_symbols = p;
}

} // namespace

// First gathers the namespaces to search, then merges their matching members into the result with
// add_to_lookup_result. The result passed in is what the scope itself declares, or null; the
// caller must use the returned symbol in its place.
a_symbol *search_using_directives(a_scope_stack_entry *scope, a_symbol *result, a_locator *locator,
                                  a_lookup_options *options) {
  a_boolean ambiguous = false;
  // The cache is used only when the scope has no declaration of its own. Otherwise the merge
  // starts from that declaration, and the outcome would not be one of the directives alone.
  a_boolean start_empty = result == nullptr;
  a_symbol *cached =
      start_empty ? find_lookup_projection(locator, options, scope->number) : nullptr;
  if (cached != nullptr)
    result = cached;
  // The nominated namespaces, and those their own using-directives nominate, transitively.
  std::vector<a_namespace_ptr> nominated;
  // Stops namespaces that nominate each other: if A nominates B and B nominates A, the list ends
  // as A, B.
  std::unordered_set<a_namespace_ptr> seen;
  auto add_nominated = [&](a_namespace_ptr ns) {
    ns = unaliased(ns);
    if (ns != nullptr && seen.insert(ns).second)
      nominated.push_back(ns);
  };
  for_each_visible_directive(scope, [&](a_using_directive_entry *u) { add_nominated(u->nominated); });
  // Runs by index because add_nominated appends to the vector inside the loop; iterators would be
  // invalidated when it grows.
  for (size_t i = 0; i < nominated.size(); ++i) {
    a_namespace_ptr ns = nominated[i];
    if (!ns->is_alias && ns->variant.scope != nullptr)
      for (a_using_decl_ptr d = ns->variant.scope->using_directives; d != nullptr; d = d->next)
        add_nominated(static_cast<a_namespace_ptr>(d->entity));
  }
  for (a_namespace_ptr ns : nominated) {
    for (a_symbol *list : {locator->header->inactive_symbols, locator->header->symbols})
      for (a_symbol *s = list; s != nullptr; s = s->next) {
        if (!is_namespace_member_of(s, ns) || !candidate_passes(s, options))
          continue;
        result = add_to_lookup_result(result, s, locator, true, ns, options,
                                      options->sequence_limit, &ambiguous);
        // In this mode a class template ends the search at once, so later namespaces cannot make
        // it ambiguous, and the result does not go into the cache.
        if (microsoft_bugs && resolved(result)->kind == sk_class_template)
          return result;
      }
  }
  if (start_empty && result != nullptr) {
    // The reused projection was not filled, so nothing was found. It stays on the unscoped list
    // for the next lookup.
    if (result->kind == sk_namespace_projection && result->kind_data.projected == nullptr)
      return nullptr;
    if (result != cached &&
        (result->kind == sk_namespace_projection || result->kind == sk_overloaded_function))
      cache_lookup_projection(result, options, scope->number);
  }
  return result;
}

a_symbol *search_scope_symbols(a_scope_kind kind, a_scope_stack_entry *scope, a_locator *locator,
                               a_lookup_options *options) {
  // A class scope is not searched here. The null result together with class_member_lookup tells
  // lookup_in_scopes to call class_member_id_lookup, which knows about bases, constructors and
  // conversions. In C these scopes are searched like others.
  if (!is_c_mode() && (kind == ssk_class || kind == ssk_class_reactivation)) {
    options->class_member_lookup = true;
    options->class_scope_index = static_cast<int>(scope - scope_stk_entries);
    return nullptr;
  }
  // The scope's own declaration is found first and the directives are merged into it, so a
  // nominated namespace can add overloads or make the name ambiguous even when the scope declares
  // it.
  a_symbol *result = first_candidate(locator->header->symbols, scope->number, options);
  if ((kind == ssk_file || kind == ssk_namespace || kind == ssk_namespace_extension ||
       kind == ssk_namespace_reactivation) &&
      directives_visible_at(scope))
    result = search_using_directives(scope, result, locator, options);
  return result;
}

a_symbol *search_inactive_scope_symbols(a_scope_kind kind, a_scope_stack_entry *scope,
                                        a_locator *locator, a_lookup_options *options) {
  if (!is_c_mode() && kind == ssk_class_reactivation) {
    options->class_member_lookup = true;
    options->class_scope_index = static_cast<int>(scope - scope_stk_entries);
    return nullptr;
  }
  // A tag lookup returns the first tag and falls back to the first type. Other lookups prefer a
  // symbol that is not a tag: "tag a, tag b, variable c" gives c, and "tag a, tag b" gives b, the
  // last tag.
  a_symbol *first_other = nullptr;
  a_symbol *last_tag = nullptr;
  a_symbol *type_symbol = nullptr;
  for (a_symbol *s = locator->header->inactive_symbols; s != nullptr; s = s->next) {
    if (s->scope_number != scope->number || !candidate_passes(s, options))
      continue;
    if (options->flags & LUF_TAG) {
      if (is_tag_symbol(s))
        return s;
      if (type_symbol == nullptr)
        type_symbol = s;
      continue;
    }
    if (!is_tag_symbol(s)) {
      first_other = s;
      break;
    }
    last_tag = s;
  }
  a_symbol *result =
      (options->flags & LUF_TAG) ? type_symbol : (first_other != nullptr ? first_other : last_tag);
  if ((kind == ssk_file || kind == ssk_namespace_extension || kind == ssk_namespace_reactivation) &&
      directives_visible_at(scope))
    result = search_using_directives(scope, result, locator, options);
  return result;
}

// Searches from index from, included, down to index to, excluded, and stops at the first scope
// that gives a result; -1 as to covers the whole chain. The options are rewritten for each scope,
// so after the call they describe the last scope visited.
a_symbol *lookup_in_scopes(a_locator *locator, a_lookup_options *options, int from, int to) {
  a_symbol *result = nullptr;
  for (int i = from; i > to && i >= 0;) {
    a_scope_stack_entry *e = scope_entry(i);
    a_scope_kind kind = e->kind;
    // The options object is shared by the scopes of the walk, so the request left by an earlier
    // class scope has to be cleared.
    options->class_member_lookup = false;
    // The limit holds outside the instantiation: what its own body declares counts.
    options->limit_in_current_scope =
        options->sequence_limit_applies && kind != ssk_class &&
        (i <= instantiation_scope_index ||
         (definition_point_limit != 0 && i <= definition_point_depth &&
          (kind == ssk_file || kind == ssk_namespace || kind == ssk_namespace_extension ||
           kind == ssk_namespace_reactivation))) &&
        !(options->flags & (LUF_SEE_INVISIBLE | LUF_SEE_INVISIBLE_NO_FALLBACK));
    a_boolean inactive_block = (pointers_block_of_entry(e)->flags & PBF_ENTER_INACTIVE) != 0;
    switch (kind) {
    case ssk_pragma:
      break;
    case ssk_file:
      result = (e->linkage & SLK_REOPENED_FILE_SCOPE) || scopeless_symbols_inactive
                   ? search_inactive_scope_symbols(kind, e, locator, options)
                   : search_scope_symbols(kind, e, locator, options);
      break;
    case ssk_namespace:
    case ssk_namespace_extension:
    case ssk_namespace_reactivation:
      result = inactive_block ? search_inactive_scope_symbols(kind, e, locator, options)
                              : search_scope_symbols(kind, e, locator, options);
      break;
    case ssk_template_instantiation:
      // The declarations of an instantiation scope may be in either list. The inactive one is
      // tried first and the active one only when that gives nothing.
      result = search_inactive_scope_symbols(kind, e, locator, options);
      if (result == nullptr)
        result = search_scope_symbols(kind, e, locator, options);
      break;
    case ssk_class_reactivation:
      if (!(options->flags & LUF_SEE_INVISIBLE_NO_FALLBACK))
        result = search_inactive_scope_symbols(kind, e, locator, options);
      break;
    default:
      result = search_scope_symbols(kind, e, locator, options);
      break;
    }
    if (options->class_member_lookup) {
      options->class_member_lookup = false;
      // class_member_id_lookup answers with locator->symbol when it is set, so it must be null for
      // a real search. The flag set next lasts for one call: the callee reads and clears it on
      // entry, so that the nested lookups in base classes do not inherit it.
      locator->symbol = nullptr;
      unqualified_member_lookup = true;
      result = class_member_id_lookup(locator, e->assoc_type, options->flags);
      if (result == nullptr && !options->error &&
          ((locator->qual_flags & LQ_CONVERSION_NAME) ||
           conversion_type_of_header(locator->header) != nullptr)) {
        // A conversion function's name that the class does not declare: among the
        // conversion functions of its dependent bases too.
        locator->symbol = nullptr;
        // This call runs without the unqualified flag, which the first one cleared; that is what
        // brings the dependent bases in.
        result = class_member_id_lookup(locator, e->assoc_type, options->flags);
      }
    }
    if (result != nullptr || options->error)
      break;
    // With this option the first enclosing namespace or file scope is the last one searched,
    // whether or not it had the name.
    if ((options->flags & LUF_SEE_INVISIBLE_NO_FALLBACK) &&
        (kind == ssk_namespace || kind == ssk_namespace_extension || kind == ssk_file))
      break;
    if (kind == ssk_routine && cfront_2_1)
      options->cfront_routine = true;
    // The link may skip stack entries. As in innermost_class_type, it has to point downwards, or
    // the walk ends.
    int next = e->lookup_link;
    if (next >= i)
      break;
    i = next;
  }
  return result;
}

namespace {

// What a nominated namespace gave, added to the result; a name that was already ambiguous
// there (two namespaces that namespace nominates) stays ambiguous.
a_symbol *add_nominated_result(a_symbol *result, a_symbol *found, a_locator *locator,
                               a_namespace_ptr nominated, a_lookup_options *o, a_boolean *ambiguous) {
  // add_to_lookup_result resolves what it is given, and the ambiguity mark sits on the projection
  // and not on its target. It is therefore read before the merge and put back afterwards, on a
  // projection made for the purpose if the result is a set or a plain symbol.
  a_boolean found_ambiguous = (found->flags2 & SF2_IS_AMBIGUOUS) != 0;
  if (result == nullptr && found_ambiguous)
    return found;
  result = add_to_lookup_result(result, found, locator, true, nominated, o, 0, ambiguous);
  if (found_ambiguous && !(result->flags2 & SF2_IS_AMBIGUOUS)) {
    if (result->kind != sk_namespace_projection)
      result = namespace_projection_of(resolved(result));
    result->flags2 |= SF2_IS_AMBIGUOUS;
    *ambiguous = true;
  }
  return result;
}

// Qualified lookup: the namespace's own members decide, and the nominated namespaces are searched
// only when it has none of the name. The visited list is shared by the whole recursion, so a
// namespace reached by several directives contributes once. Null means not found or already
// visited.
a_symbol *lookup_in_namespace_guarded(a_namespace_ptr ns, a_locator *locator, a_lookup_options *o,
                                      a_namespace_ptr *visited, int *visited_count) {
  ns = unaliased(ns);
  for (int i = 0; i < *visited_count; ++i)
    if (visited[i] == ns)
      return nullptr;
  // The bound is the size of the array that lookup_in_namespace passes in; the two have to change
  // together.
  if (*visited_count < 64)
    visited[(*visited_count)++] = ns;
  long number = namespace_scope_number(ns);
  a_symbol *result = nullptr;
  // Active symbols come before inactive ones, and the choice is made per list: in a tag lookup a
  // tag beats a type of the same list, but a type in the active list is returned before the
  // inactive list is looked at.
  for (a_symbol *list : {locator->header->symbols, locator->header->inactive_symbols}) {
    a_symbol *type_symbol = nullptr;
    for (a_symbol *s = list; s != nullptr; s = s->next) {
      if (s->scope_number != number || !is_namespace_member_of(s, ns) || !candidate_passes(s, o))
        continue;
      if ((o->flags & LUF_TAG) && s->kind == sk_type) {
        if (type_symbol == nullptr)
          type_symbol = s;
        continue;
      }
      result = s;
      break;
    }
    if (result == nullptr)
      result = type_symbol;
    if (result != nullptr)
      return result;
  }
  // With one of these options the search ends with the namespace's own members, and
  // using-directives are not followed. argument_dependent_lookup relies on this through
  // LUF_SEE_INVISIBLE.
  if (o->flags & (LUF_SEE_INVISIBLE_NO_FALLBACK | LUF_SEE_INVISIBLE | 0x80000))
    return nullptr;
  // The namespaces its using-directives nominate, transitively.
  a_boolean ambiguous = false;
  if (ns != nullptr && !ns->is_alias && ns->variant.scope != nullptr) {
    // A namespace's directives of all its definitions, open or closed.
    for (a_using_decl_ptr d = ns->variant.scope->using_directives; d != nullptr; d = d->next) {
      if (after_definition_point(using_directive_sequence(d), o))
        continue;
      a_namespace_ptr nominated = static_cast<a_namespace_ptr>(d->entity);
      a_symbol *found = lookup_in_namespace_guarded(nominated, locator, o, visited, visited_count);
      if (found != nullptr)
        result = add_nominated_result(result, found, locator, nominated, o, &ambiguous);
    }
    return result;
  }
  // Reached for the global namespace and for one without a scope record, whose directives are
  // taken from the open entry on the scope stack.
  for (a_using_directive_entry *u = using_directives_of_namespace(ns); u != nullptr; u = u->next) {
    if (after_definition_point(u->sequence, o))
      continue;
    a_symbol *found = lookup_in_namespace_guarded(u->nominated, locator, o, visited, visited_count);
    if (found != nullptr)
      result = add_nominated_result(result, found, locator, u->nominated, o, &ambiguous);
  }
  return result;
}

} // namespace

// Leaves the locator unchanged and does not exchange a member for its companion;
// namespace_member_id_lookup adds both steps. An error locator or one without a name gives null.
a_symbol *lookup_in_namespace(a_namespace_ptr ns, a_locator *locator, unsigned long flags) {
  if (is_error_locator(locator) || locator->header == nullptr)
    return nullptr;
  a_lookup_options o;
  unpack_flags(&o, flags);
  // Names bound where templates are defined: a qualified name sees what its namespace
  // (and the namespaces it nominates) held at the definition too.
  o.limit_in_current_scope = dep_name && o.sequence_limit_applies;
  a_namespace_ptr visited[64];
  int count = 0;
  return lookup_in_namespace_guarded(ns, locator, &o, visited, &count);
}

a_symbol *namespace_member_id_lookup(a_locator *locator, a_namespace_ptr ns, unsigned long flags) {
  // When this setting is on, "std::va_list" is looked up in the global namespace. The switch
  // happens before the search, so a va_list declared in std itself is not considered.
  if (ns != nullptr && va_list_in_std_namespace && locator->header != nullptr &&
      std::strcmp(locator->header->name, "va_list") == 0) {
    a_symbol *std_symbol = get_std_namespace_symbol();
    if (std_symbol != nullptr && ns == std_symbol->kind_data.name_space)
      ns = nullptr;
  }
  a_symbol *result = lookup_in_namespace(ns, locator, flags);
  // The locator keeps the symbol as found, while the caller gets the finished one; the two differ
  // when a companion is chosen.
  locator->symbol = result;
  return finish(result);
}

namespace {

// A declaration that a member name denotes in a base class, with the subobject that holds
// it: the virtual base it lies in (null when none) and the classes from there down to the
// class that declares it.
struct a_progenitor {
  a_symbol *member;
  a_type_ptr declaring_class;
  a_type_ptr virtual_root;
  // Example: D derives from B, and B from A. A member of A gets the path B, A and no virtual root.
  // If A is a virtual base of B, the path starts afresh as A alone and the root is A, so a second
  // way to the same A gives an equal path.
  std::vector<a_type_ptr> path;
};

// With skip_dependent, the bases that the class's template names with parameters are left
// out.
// path is the way down to cls, given back as it came.
void find_progenitors(a_type_ptr cls, a_locator *locator, unsigned long flags,
                      a_type_ptr virtual_root, std::vector<a_type_ptr> *path,
                      std::vector<a_progenitor> *out, a_boolean skip_dependent = false);

// The base's own members first; only when it has none of the name, its bases.
void find_progenitor_in_base_class(a_base_class_ptr base, a_locator *locator, unsigned long flags,
                                   a_type_ptr virtual_root, std::vector<a_type_ptr> *path,
                                   std::vector<a_progenitor> *out) {
  a_type_ptr base_type = base->type;
  while (base_type != nullptr && base_type->kind == tk_typeref)
    base_type = base_type->variant.typeref.type;
  if (base_type == nullptr)
    return;
  // A virtual base becomes the root of what lies below it; an ordinary base passes on the root it
  // was reached through.
  a_type_ptr root = base->is_virtual ? base_type : virtual_root;
  // A virtual base starts a path of its own.
  std::vector<a_type_ptr> from_virtual_base;
  std::vector<a_type_ptr> *base_path = base->is_virtual ? &from_virtual_base : path;
  base_path->push_back(base_type);
  // The lookup in the base works on a copy because it stores its result in the locator and may
  // replace the header by the constructor's. The next base must start with the name as it was
  // written.
  a_locator own = *locator;
  own.symbol = nullptr;
  // The option 0x1000 keeps class_member_id_lookup from searching the bases of this base. That is
  // done below by find_progenitors, which also records the path. skip_dependent is not handed on
  // there, so it affects the direct bases of the starting class alone.
  a_symbol *s = class_member_id_lookup(&own, base_type, flags | 0x1000);
  if (s != nullptr) {
    // A using-declaration stays: it gives the member its access in the base.
    a_symbol *member = s->kind == sk_projection && (s->flags4 & SF4_USING_DECLARATION) ? s : resolved(s);
    out->push_back(a_progenitor{member, base_type, root, *base_path});
  } else {
    find_progenitors(base_type, locator, flags, root, base_path, out);
  }
  base_path->pop_back();
}

void find_progenitors(a_type_ptr cls, a_locator *locator, unsigned long flags,
                      a_type_ptr virtual_root, std::vector<a_type_ptr> *path,
                      std::vector<a_progenitor> *out, a_boolean skip_dependent) {
  if (cls->variant.class_struct_union.extra_info == nullptr)
    return;
  // A complete class's direct bases are kept apart from its indirect ones.
  if (const std::vector<a_base_class_ptr> *direct = direct_base_classes(cls)) {
    for (a_base_class_ptr b : *direct)
      if (!(skip_dependent && is_dependent_base(b)))
        find_progenitor_in_base_class(b, locator, flags, virtual_root, path, out);
    return;
  }
  // This list may hold indirect bases too. They are reached by recursion through the direct ones,
  // and taking them here as well would give candidates with wrong paths.
  for (a_base_class_ptr b = cls->variant.class_struct_union.extra_info->base_classes; b != nullptr;
       b = b->next)
    if (b->is_direct && !(skip_dependent && is_dependent_base(b)))
      find_progenitor_in_base_class(b, locator, flags, virtual_root, path, out);
}

// A member that is the same whichever subobject gives it: a static member, a type or an
// enumerator.
a_boolean member_is_subobject_independent(a_symbol *s) {
  // An overload set passes only if all its functions do: a static f(int) together with a
  // non-static f() makes the set depend on the subobject. An empty set does not pass.
  switch (s->kind) {
  case sk_constant: case sk_type: case sk_class_or_struct_tag: case sk_union_tag:
  case sk_enum_tag: case sk_static_data_member: case sk_variable: case sk_class_template:
    return true;
  case sk_member_function:
    return s->kind_data.routine != nullptr && s->kind_data.routine->storage_class == sc_static;
  case sk_overloaded_function:
    for (a_symbol *f = s->kind_data.overload_first; f != nullptr; f = f->next)
      if (!member_is_subobject_independent(resolved(f)))
        return false;
    return s->kind_data.overload_first != nullptr;
  default:
    return false;
  }
}

// With an ordinary base A under both B and C the paths are B, A and C, A, two different
// subobjects. With A virtual in both, each path is just A with root A, one shared subobject.
a_boolean same_subobject(const a_progenitor &a, const a_progenitor &b) {
  return a.virtual_root == b.virtual_root && a.path == b.path;
}

// A name in a virtual base is hidden by a declaration in a class derived from that base:
// the base subobject is shared, so the derived declaration dominates.
a_boolean progenitor_dominated(const a_progenitor &candidate, const a_progenitor &other) {
  if (candidate.virtual_root == nullptr || same_subobject(candidate, other) ||
      other.declaring_class == candidate.declaring_class)
    return false;
  // Example: V declares x, B and C derive virtually from V, B declares x again, and D derives from
  // B and C. The x of V found through C is dropped because B has V as a base, and the x of B
  // remains without ambiguity.
  return find_base_class_of(other.declaring_class, candidate.virtual_root) != nullptr;
}

// The member the candidates give, or null; *ambiguous when they denote different members,
// or one non-static member in different subobjects.
a_symbol *choose_progenitor(std::vector<a_progenitor> *candidates, a_boolean *ambiguous) {
  // The survivors are compared with the first one, and that one's member is returned even when
  // they disagree, so the caller can still report something. The ambiguity flag is only ever
  // raised here; the caller sets it to false beforehand.
  std::vector<a_progenitor> left;
  for (const a_progenitor &c : *candidates) {
    a_boolean dominated = false;
    for (const a_progenitor &o : *candidates)
      if (progenitor_dominated(c, o))
        dominated = true;
    if (!dominated)
      left.push_back(c);
  }
  if (left.empty())
    return nullptr;
  const a_progenitor &first = left.front();
  for (size_t i = 1; i < left.size(); ++i) {
    const a_progenitor &c = left[i];
    if (!equivalent_symbols(first.member, c.member) ||
        (!same_subobject(first, c) && !member_is_subobject_independent(resolved(first.member))))
      *ambiguous = true;
  }
  return first.member;
}

} // namespace

// The steps depend on their order: the class's own members, then conversion template instances,
// then constructor and destructor, and the bases only if nothing was found so far. The outcome,
// null included, is stored in the locator. A locator that already has a symbol is answered from
// it, so clear the field to force a search.
a_symbol *class_member_id_lookup(a_locator *locator, a_type_ptr class_type, unsigned long flags) {
  a_type_ptr cls = class_type;
  while (cls != nullptr && cls->kind == tk_typeref)
    cls = cls->variant.typeref.type;
  if (cls == nullptr || is_error_locator(locator) || locator->header == nullptr)
    return nullptr;
  a_boolean unqualified = unqualified_member_lookup;
  unqualified_member_lookup = false;
  if (locator->symbol != nullptr)
    return finish(locator->symbol);
  a_lookup_options o;
  // limit_in_current_scope keeps the cleared value of the template here, so members are not cut
  // off by the sequence limit of an instantiation or definition point.
  unpack_flags(&o, flags);
  // A type that a tag or qualifier lookup takes only when the class has nothing else of the
  // name.
  auto passed_over = [&](const a_symbol *s) {
    return s->kind == sk_type && (((s->supplement.flag_byte & TSF_NAMES_TAG) &&
                                   (flags & (LUF_TAG | LUF_QUALIFIER_NAMES))) ||
                                  (flags & LUF_TAG));
  };
  // The class's members: inactive once its scope is closed, active while it is open. The
  // first in that order is taken; when the name's lists are indexed and the class's members
  // leave no choice that depends on it, they are all that is looked at.
  auto own_member = [&]() -> a_symbol * {
    a_symbol *found = nullptr;
    a_symbol *type_symbol = nullptr;
    if (const std::vector<a_symbol *> *members = indexed_class_members(locator->header, cls)) {
      int others = 0, types = 0;
      for (a_symbol *s : *members) {
        if (!candidate_passes(s, &o))
          continue;
        if (passed_over(s)) {
          ++types;
          type_symbol = s;
        } else {
          ++others;
          found = s;
        }
      }
      // The index can decide only when order cannot matter: exactly one preferred member, or none
      // and at most one passed-over type. One member and three types gives the member at once; two
      // members send the search to the lists, where the first one wins.
      if (others == 1 || (others == 0 && types <= 1))
        return found != nullptr ? found : type_symbol;
      found = type_symbol = nullptr;
    }
    for (a_symbol *list : {locator->header->inactive_symbols, locator->header->symbols}) {
      for (a_symbol *s = list; s != nullptr && found == nullptr; s = s->next) {
        if (!(s->flags1 & SF1_IS_CLASS_MEMBER) || s->parent != cls || !candidate_passes(s, &o))
          continue;
        if (passed_over(s)) {
          if (type_symbol == nullptr)
            type_symbol = s;
          continue;
        }
        found = s;
      }
      if (found != nullptr)
        break;
    }
    return found != nullptr ? found : type_symbol;
  };
  a_symbol *result = own_member();
  // A conversion-function name that no conversion function of the class has: the instances
  // of the class's conversion function templates that its type deduces. Several templates'
  // instances are members of their own: the more specialized template's is the one named
  // ("operator T *" over "operator T" for "operator char *"; a plain function over both).
  if (!(flags & (LUF_TAG | LUF_QUALIFIER_NAMES)) && (result == nullptr || result->kind == sk_member_function)) {
    a_type_ptr target = (locator->qual_flags & LQ_CONVERSION_NAME)
                            ? reinterpret_cast<a_type_ptr>(locator->special)
                            : conversion_type_of_header(locator->header);
    a_class_type_supplement_ptr extra = cls->variant.class_struct_union.extra_info;
    if (target != nullptr && !is_error_type(target) && !is_dependent_type(target) &&
        is_class_struct_union_type(cls) && extra != nullptr && !extra->is_template_prototype) {
      // Declaring an instance looks its name up again: once is enough.
      static a_boolean declaring_instances = false;
      // The guard is shared by all classes. While instances are being declared, a nested lookup
      // finds what is there and does not start declaring again, which would recurse.
      if (result == nullptr && !declaring_instances) {
        declaring_instances = true;
        declare_conversion_template_instances(cls, target, false);
        declaring_instances = false;
        result = own_member();
      }
      // In the lists' order, which only matters between several.
      std::vector<a_symbol *> functions;
      const std::vector<a_symbol *> *members = indexed_class_members(locator->header, cls);
      if (members != nullptr)
        for (a_symbol *s : *members)
          if (s->kind == sk_member_function && candidate_passes(s, &o))
            functions.push_back(s);
      // With at most one indexed function its position is irrelevant. With several, or without an
      // index, the lists are read again, because the choice below starts from the first.
      if (members == nullptr || functions.size() > 1) {
        functions.clear();
        for (a_symbol *list : {locator->header->inactive_symbols, locator->header->symbols})
          for (a_symbol *s = list; s != nullptr; s = s->next)
            if ((s->flags1 & SF1_IS_CLASS_MEMBER) && s->parent == cls &&
                s->kind == sk_member_function && candidate_passes(s, &o))
              functions.push_back(s);
      }
      // Conversion functions take no arguments: their conversion types are ordered.
      auto compare = [](a_symbol *a, a_symbol *b) {
        return compare_template_instance_candidates(a, b, SIZE_MAX, SIZE_MAX);
      };
      a_symbol *best = nullptr;
      // The first pass picks a contender, the second checks that it beats each other function
      // strictly. Both are needed because two templates may be unordered: then the contender is
      // given up and the result of own_member stays.
      for (a_symbol *f : functions)
        if (best == nullptr || compare(f, best) > 0)
          best = f;
      for (a_symbol *f : functions)
        if (best != nullptr && f != best && compare(best, f) <= 0)
          best = nullptr;
      if (best != nullptr)
        result = best;
    }
  }
  a_symbol *class_symbol = cls->source_corresp.symbol;
  a_class_symbol_supplement *info =
      class_symbol != nullptr &&
              (class_symbol->kind == sk_class_or_struct_tag || class_symbol->kind == sk_union_tag)
          ? class_symbol->supplement.class_info
          : nullptr;
  // The class's own name denotes its constructors, "~name" its destructor (an instance's
  // own name is its template's: "A<int>::A").
  const char *own_name = class_instance_template_name(cls);
  if (info != nullptr && info->constructor != nullptr &&
      (class_symbol->header == locator->header ||
       (own_name != nullptr && !(locator->qual_flags & LQ_DESTRUCTOR_NAME) &&
        std::strcmp(own_name, locator->header->name) == 0)) &&
      !(flags & LUF_TAG) && !(flags & LUF_QUALIFIER_NAMES)) {
    // The locator is renamed to the constructor's header, so whoever uses it afterwards sees the
    // constructor's name and not the class's. This replaces a member found before. Tag and
    // qualifier lookups are excluded, so the class name before "::" still means the class.
    locator->header = info->constructor->header;
    result = info->constructor;
  } else if (info != nullptr && result == nullptr && (locator->qual_flags & LQ_DESTRUCTOR_NAME) &&
             info->destructor != nullptr && info->destructor->header == locator->header) {
    result = info->destructor;
  }
  if (result == nullptr && !(flags & 0x1000) && !(locator->qual_flags & LQ_DESTRUCTOR_NAME) &&
      cls->variant.class_struct_union.extra_info != nullptr) {
    // Base classes: one projection for the candidate that is left once dominated ones are
    // dropped, ambiguous when several denote different members or subobjects.
    std::vector<a_progenitor> progenitors;
    std::vector<a_type_ptr> path;
    find_progenitors(cls, locator, flags, nullptr, &path, &progenitors, unqualified);
    a_boolean ambiguous = false;
    a_symbol *found = choose_progenitor(&progenitors, &ambiguous);
    if (found != nullptr) {
      // The projection is made to look like a member of this class, with its parent and scope
      // number, while the target stays the base's declaration. A new one is made per search; if
      // found is a using-declaration, that projection itself is the target.
      a_symbol *p = make_symbol(sk_projection, found->header, &found->decl_position);
      p->kind_data.projection->projected = found;
      p->flags1 |= SF1_IS_CLASS_MEMBER;
      p->parent = cls;
      if (ambiguous)
        p->flags2 |= SF2_IS_AMBIGUOUS;
      if (info != nullptr)
        p->scope_number = info->scope_number;
      result = p;
    }
    if ((flags & LUF_TAG) && result != nullptr) {
      a_symbol *r = resolved(result);
      if (!is_class_name(r) && r->kind != sk_type && r->kind != sk_class_template)
        result = nullptr;
    }
  }
  // With 0x4000000 the caller gets the member itself even where a companion exists.
  if (result != nullptr && result->companion != nullptr && !(result->flags1 & SF1_IS_COMPANION) &&
      !(flags & 0x4000000))
    result = resolve_companion(result);
  locator->symbol = result;
  return result;
}

// The two symbols point at each other. SF1_IS_COMPANION tells them apart: without it, finish would
// turn the companion back into the member.
void make_member_companion(a_symbol *member) {
  a_symbol *c = make_symbol(sk_type, member->header, &member->decl_position);
  c->flags1 |= SF1_IS_COMPANION | SF1_IS_CLASS_MEMBER;
  c->flags4 |= SF4_DEPENDENT_CLASS_MEMBER;
  c->parent = member->parent;
  c->scope_number = member->scope_number;
  c->companion = member;
  member->companion = c;
}

// Takes the symbol already in the locator if there is one, so a second search of the same locator
// needs the field cleared first. Otherwise C++ walks the scope stack, while C normally reads the
// name's active list. If that fails, the anachronism for nested classes or the C extern fallback
// gets its turn.
a_symbol *id_lookup(a_locator *locator, unsigned long flags) {
  if (locator->symbol != nullptr)
    return finish(locator->symbol);
  if (is_error_locator(locator) || locator->header == nullptr)
    return nullptr;
  a_lookup_options options;
  unpack_flags(&options, flags);
  a_boolean full_lookup =
      scope_stk_top >= 0 && (innermost_scope()->flags1 & SF1E_UNTRUSTED_TOKEN_SYMBOL) != 0;
  // In C a full lookup is accepted only when the file scope has been reopened; otherwise the
  // request is an internal error.
  if (is_c_mode() && full_lookup) {
    a_scope_stack_entry *file = scope_entry(0);
    if (!(file->linkage & SLK_REOPENED_FILE_SCOPE))
      internal_error("id_lookup: full lookup requested in C mode");
  }
  // C++ walks the scopes: class scopes (reopened ones too) look through their members and
  // bases, namespaces through their using-directives.
  a_boolean walk =
      full_lookup || !is_c_mode() ||
      (!is_c_mode() && (flags & (LUF_SCOPE_WALK | LUF_SCOPE_WALK_2 | LUF_SEE_INVISIBLE_NO_FALLBACK |
                                 LUF_SEE_INVISIBLE))) ||
      (scope_stk_top >= 0 && locator->header->inactive_symbols != nullptr &&
       (using_directive_scope_depth() > 0 || scope_entry(0)->using_directive_entries != nullptr)) ||
      (locator->qual_flags & LQ_CONVERSION_NAME) != 0;
  a_symbol *result = nullptr;
  if (walk && lookup_scope_index >= 0) {
    result = lookup_in_scopes(locator, &options, lookup_scope_index, -1);
  } else {
    // The first symbol that passes decides the scope, so this relies on the list having inner
    // declarations before outer ones. Once a type is held for a tag lookup, the loop ends where
    // the scope changes: a tag of an outer scope must not replace a type of the inner one.
    long chosen_scope = 0;
    for (a_symbol *s = locator->header->symbols; s != nullptr; s = s->next) {
      if (result != nullptr && s->scope_number != chosen_scope)
        break;
      if (!candidate_passes(s, &options))
        continue;
      if (result == nullptr) {
        result = s;
        chosen_scope = s->scope_number;
        // A tag lookup goes on past a type symbol: a later tag of the scope wins.
        if (!((flags & LUF_TAG) && s->kind == sk_type))
          break;
      } else if (is_tag_symbol(s)) {
        result = s;
        break;
      }
    }
  }
  // C++: a nested type of an enclosing class found by its plain name (anachronism).
  if (result == nullptr && !is_c_mode() && !(flags & LUF_SEE_INVISIBLE_NO_FALLBACK) &&
      !options.error && anachronisms) {
    // Compares the outermost classes: a type nested somewhere in the same outermost class as the
    // current class is accepted, at whatever depth. LQ_NESTED_CLASS_NAME records how it was found,
    // and curr_tag_symbol issues diagnostic 406 on seeing it.
    a_type_ptr inner = innermost_class_type();
    a_type_ptr outer = inner;
    while (outer != nullptr && outer->source_corresp.is_class_member)
      outer = static_cast<a_type_ptr>(outer->source_corresp.parent);
    for (a_symbol *s = locator->header->inactive_symbols; s != nullptr && outer != nullptr;
         s = s->next) {
      if (!(s->flags1 & SF1_IS_CLASS_MEMBER) || !(is_class_name(s) || s->kind == sk_type))
        continue;
      a_type_ptr c = static_cast<a_type_ptr>(s->parent);
      while (c != nullptr && c->source_corresp.is_class_member)
        c = static_cast<a_type_ptr>(c->source_corresp.parent);
      if (c == outer && symbol_passes_lookup_filters(s, flags)) {
        result = s;
        locator->qual_flags |= LQ_NESTED_CLASS_NAME;
        break;
      }
    }
  }
  if (result == nullptr && is_c_mode() && language_mode != lm_kr_c && !strict &&
      !(flags & (LUF_NO_EXTERN_FALLBACK | LUF_SEE_INVISIBLE_NO_FALLBACK))) {
    a_locator out;
    a_symbol *record = find_extern_declaration_record(locator, sc_extern, nullptr, &out);
    // A routine record whose extern record has nonzero flags is not offered for redeclaration, and
    // the name stays unfound.
    if (record != nullptr && record->kind == sk_extern_routine &&
        record->kind_data.extern_record != nullptr && record->kind_data.extern_record->flags != 0)
      record = nullptr;
    if (record != nullptr && redeclare_out_of_scope_extern_hook != nullptr) {
      warning_at_curr_pos_with_sym(676, record);
      result = redeclare_out_of_scope_extern_hook(record, locator);
    }
  }
  // As in namespace_member_id_lookup, the locator holds the symbol before a companion is
  // substituted. If nothing was found it holds null, and the next call searches again.
  locator->symbol = result;
  return finish(result);
}

// Searches the scope where declarations go, without outer scopes, bases or using-directives.
// Options other than the four listed below are an internal error and are not ignored.
a_symbol *curr_scope_id_lookup(a_locator *locator, unsigned long flags) {
  if (flags & ~static_cast<unsigned long>(LUF_TAG | LUF_ACCEPT_PROJECTIONS | LUF_CLASSES_ONLY |
                                          LUF_WALK_OPTION))
    internal_error("curr_scope_id_lookup: invalid_option");
  if (is_error_locator(locator) || locator->header == nullptr)
    return nullptr;
  a_name_space_class wanted = (is_c_mode() && (flags & LUF_TAG)) ? nsc_tag : nsc_ordinary;
  if (locator->symbol != nullptr) {
    a_symbol *s = locator->symbol;
    // A symbol left from an earlier lookup must fit the present options; a variable in a tag
    // lookup, for example, means that the locator was reused wrongly and is an internal error.
    if (((flags & LUF_TAG) && !is_tag_symbol(s) && s->kind != sk_type) ||
        (s->kind == sk_projection && !(flags & LUF_ACCEPT_PROJECTIONS)))
      internal_error("curr_scope_id_lookup: inconsistent locator symbol");
    return finish(s);
  }
  if (decl_scope_index < 0)
    return nullptr;
  a_scope_stack_entry *scope = scope_entry(decl_scope_index);
  // Visibility and sequence limits play no part here, unlike in candidate_passes: a symbol marked
  // invisible is still found in the declaration scope.
  auto matches = [&](a_symbol *s) {
    if (s->scope_number != scope->number || name_space_class_of(s) != wanted)
      return false;
    if ((flags & LUF_TAG) && !is_tag_symbol(s) &&
        !(s->kind == sk_type && (s->supplement.flag_byte & TSF_NAMES_TAG)))
      return false;
    if (s->kind == sk_projection && !(flags & LUF_ACCEPT_PROJECTIONS))
      return false;
    return true;
  };
  a_symbol *result = nullptr;
  for (a_symbol *s = locator->header->symbols; s != nullptr && result == nullptr; s = s->next)
    if (matches(s))
      result = s;
  // For these two kinds of scope the name may also be in the inactive list. As in
  // search_inactive_scope_symbols, a symbol that is not a tag wins and the last tag is the
  // substitute.
  if (result == nullptr && (scope->kind == ssk_file || scope->kind == ssk_namespace_extension)) {
    a_symbol *last_tag = nullptr;
    for (a_symbol *s = locator->header->inactive_symbols; s != nullptr; s = s->next) {
      if (!matches(s))
        continue;
      if (!is_tag_symbol(s)) {
        result = s;
        break;
      }
      last_tag = s;
    }
    if (result == nullptr)
      result = last_tag;
  }
  locator->symbol = result;
  return finish(result);
}

namespace {

// Whether a tag lookup result counts: class templates (unless the enclosing instance
// names them) and, for a declaration, namespace projections do not.
a_symbol *acceptable_tag_result(a_locator *locator, a_symbol *s, a_boolean declaration) {
  if (s == nullptr)
    return nullptr;
  a_boolean rejected = false;
  if (s->kind == sk_class_template && instantiation_scope_index > 0 &&
      (scope_entry(instantiation_scope_index)->linkage & SLK_NESTED_INSTANTIATION))
    rejected = !ccsict(&s);
  else if (declaration && locator->symbol != nullptr &&
           locator->symbol->kind == sk_namespace_projection)
    rejected = true;
  // ccsict is given the address of s and may change it, which is why null and the kind are tested
  // again. A symbol that is still a class template is refused even when nothing rejected it.
  // Refusal clears the locator unless LF_KEEP_SYMBOL is set.
  if (rejected || s == nullptr || s->kind == sk_class_template) {
    if (!(locator->flags & LF_KEEP_SYMBOL)) {
      locator->symbol = nullptr;
      locator->qual_flags &= static_cast<a_byte>(~LQ_NESTED_CLASS_NAME);
    }
    return nullptr;
  }
  return s;
}

// Used after an error has been issued. The caller gets null as for a tag that was not found, and
// the locator, now an error locator, shows the difference.
a_symbol *tag_lookup_error(a_locator *locator) {
  make_error_locator(locator);
  locator->position = curr_token_pos;
  return nullptr;
}

} // namespace

// Null without an error locator means that there is no usable tag of this name. A symbol is
// returned only if the name may stand for a tag of the expected kind, or if it is in the
// declaration scope, where a tag of another kind is returned too.
a_symbol *curr_tag_symbol(a_locator *locator, a_symbol_kind expected_kind, a_boolean declaration) {
  a_symbol *s = acceptable_tag_result(
      locator, id_lookup(locator, LUF_TAG | (declaration ? LUF_SEE_INVISIBLE : 0)), declaration);
  if (s == nullptr && !declaration) {
    // The refused symbol has to go, because id_lookup would hand it back without searching. The
    // second try, for references only, also sees invisible symbols but ends at the nearest
    // namespace or file scope.
    locator->symbol = nullptr;
    s = acceptable_tag_result(locator, id_lookup(locator, LUF_TAG | LUF_SEE_INVISIBLE_NO_FALLBACK),
                              declaration);
  }
  if (s == nullptr)
    return nullptr;
  if (locator->symbol != nullptr && (locator->symbol->flags2 & SF2_IS_AMBIGUOUS))
    check_locator_symbol_access(locator, false);
  if (s->flags1 & SF1_TEMPLATE_PARAMETER) {
    if (s->kind != sk_type)
      internal_error("curr_tag_symbol: bad symbol kind");
    // A template parameter after a tag keyword is a warning unless strict mode makes it an error.
    // After a mere warning it is accepted if its type is still a parameter or is a class of the
    // expected kind; otherwise error 555 follows.
    int severity = strict ? strict_severity : es_warning;
    diag_at_pos_with_str(severity, 794, &curr_token_pos, s->header->name);
    if (severity >= es_error)
      return tag_lookup_error(locator);
    a_type_ptr t = s->kind_data.type;
    while (t != nullptr && t->kind == tk_typeref)
      t = t->variant.typeref.type;
    a_symbol *class_symbol = t != nullptr ? t->source_corresp.symbol : nullptr;
    if ((t != nullptr && t->kind == tk_template_param) ||
        (class_symbol != nullptr && class_symbol->kind == expected_kind))
      return s;
    error_at_pos_with_str_and_type(555, &curr_token_pos, symbol_kind_names[expected_kind],
                                   s->kind_data.type);
    return tag_lookup_error(locator);
  }
  if (is_tag_symbol(s) || (s->kind == sk_type && (s->supplement.flag_byte & TSF_NAMES_TAG)) ||
      (s->flags1 & SF1_IS_COMPANION)) {
    a_boolean in_decl_scope =
        decl_scope_index >= 0 && s->scope_number == scope_entry(decl_scope_index)->number;
    // Example: an outer scope has "enum E" and an inner one says "struct E". The result is null,
    // as if E were unknown. In the same scope the enumeration is returned, so that the caller can
    // see the conflict.
    if (s->kind != expected_kind && !in_decl_scope)
      return nullptr;
    if (locator->qual_flags & LQ_NESTED_CLASS_NAME)
      diag_at_pos_with_sym(anachronism_severity, 406, &curr_token_pos, s);
    if (!is_c_mode() && ((s->flags1 & SF1_IS_CLASS_MEMBER) || (s->flags2 & SF2_IS_AMBIGUOUS)))
      check_locator_symbol_access(locator, false);
    return s;
  }
  if (s->kind == sk_type) {
    error_at_curr_pos_with_str(1201, s->header->name);
    return tag_lookup_error(locator);
  }
  return s;
}

void init_lookup(void) {
  // Clearing also gives false for limit_in_current_scope and sequence_limit_applies, on which
  // lookups without a limit depend. The -1 below stands for no class scope, since 0 is a valid
  // stack index.
  std::memset(static_cast<void *>(&options_template), 0, sizeof options_template);
  options_template.name_space_class = nsc_ordinary;
  options_template.class_scope_index = -1;
}
void lookup_one_time_init(void) {
  init_lookup();
}
void lookup_init(void) {}

// ---------------------------------------------------------------------------
// Argument-dependent lookup.

namespace {

a_boolean pair_list_holds(const a_pair_entry *list, const void *pointer) {
  for (; list != nullptr; list = list->next)
    if (list->pointer == pointer)
      return true;
  return false;
}

// Entries go in at the front, so a list is in the reverse order of the calls.
void push_pair(a_pair_entry **list, void *pointer) {
  a_pair_entry *e = alloc_pair_entry(0);
  e->pointer = pointer;
  e->next = *list;
  *list = e;
}

// The namespace that encloses a class or enumeration (through enclosing classes); null for
// the global namespace.
a_namespace_ptr enclosing_namespace_of_type(a_type_ptr type) {
  // A class template instance belongs where its template is declared.
  a_class_instance_name instance;
  if (class_instance_name_parts(type, &instance)) {
    if (!instance.parent_is_class)
      return static_cast<a_namespace_ptr>(instance.parent);
    type = static_cast<a_type_ptr>(instance.parent);
  }
  // Climbs as long as the entry is a class member, since until then the parent is a class. The
  // first parent after that is read as a namespace; a null one is the global namespace.
  const a_source_correspondence *entry = &type->source_corresp;
  while (entry->is_class_member && entry->parent != nullptr)
    entry = &static_cast<a_type_ptr>(entry->parent)->source_corresp;
  return static_cast<a_namespace_ptr>(entry->parent);
}

a_boolean symbol_list_holds_routine(const a_symbol_list_entry *list, a_routine_ptr routine) {
  for (; list != nullptr; list = list->next)
    if (list->symbol->kind_data.routine == routine)
      return true;
  return false;
}

a_boolean symbol_list_holds_symbol(const a_symbol_list_entry *list, a_symbol *symbol) {
  for (; list != nullptr; list = list->next)
    if (list->symbol == symbol)
      return true;
  return false;
}

// The functions and function templates of a lookup result (one, or an overload set) join
// the list; a call deduces the templates' instances from its arguments.
void add_functions_to_list(a_symbol *found, a_symbol_list_entry **list) {
  // A result that is not a function or function template adds nothing, so a variable of the name
  // in an associated namespace is ignored. New entries go to the front of the list.
  found = resolved(found);
  if (found == nullptr)
    return;
  a_symbol *first = found->kind == sk_overloaded_function ? found->kind_data.overload_first : found;
  // The routines and symbols the list holds, known at once for a set of many functions.
  std::unordered_set<const void *> held_routines, held_symbols;
  a_boolean many = false;
  if (found->kind == sk_overloaded_function) {
    // Counting stops at 16. Smaller sets are checked by walking the list; from 16 on hash sets are
    // used, as the time would otherwise grow with the square of the number of functions.
    size_t count = 0;
    for (a_symbol *f = first; f != nullptr && count < 16; f = f->next)
      ++count;
    many = count >= 16;
  }
  // The list may already hold functions from earlier calls, so the hash sets start with those.
  if (many)
    for (a_symbol_list_entry *e = *list; e != nullptr; e = e->next) {
      held_symbols.insert(e->symbol);
      held_routines.insert(e->symbol->kind_data.routine);
    }
  auto holds_routine = [&](a_routine_ptr r) {
    return many ? held_routines.count(r) != 0 : symbol_list_holds_routine(*list, r);
  };
  auto holds_symbol = [&](a_symbol *s) {
    return many ? held_symbols.count(s) != 0 : symbol_list_holds_symbol(*list, s);
  };
  for (a_symbol *f = first; f != nullptr; f = f->next) {
    a_symbol *g = resolved(f);
    // Functions are compared by routine, so two symbols of one routine give one candidate.
    // Templates are compared by symbol.
    if (g != nullptr && g->kind == sk_routine && g->kind_data.routine != nullptr &&
        !holds_routine(g->kind_data.routine)) {
      a_symbol_list_entry *e = alloc_symbol_list_entry();
      e->symbol = g;
      e->flags = 0;
      e->next = *list;
      *list = e;
      if (many) {
        held_symbols.insert(g);
        held_routines.insert(g->kind_data.routine);
      }
    } else if (g != nullptr && g->kind == sk_function_template && !holds_symbol(g)) {
      a_symbol_list_entry *e = alloc_symbol_list_entry();
      e->symbol = g;
      e->flags = 0;
      e->next = *list;
      *list = e;
      if (many) {
        held_symbols.insert(g);
        held_routines.insert(g->kind_data.routine);
      }
    }
    // For a single function, next leads to other symbols of the name and not to further overloads,
    // so the loop must end after one round.
    if (found->kind != sk_overloaded_function)
      break;
  }
}

} // namespace

// The loop follows one type inwards and recursion handles the side branches. For a pointer to a
// function that takes M::B and returns N::A *, B is added by recursion and A by the loop. Types
// without associated entities, such as int, add nothing.
void collect_associated_entities(a_type_ptr type, a_pair_entry **list) {
  while (type != nullptr) {
    type = f_skip_typerefs(type);
    switch (type->kind) {
    case tk_pointer:
      type = type->variant.pointer.type;
      continue;
    case tk_array:
      type = type->variant.array.element_type;
      continue;
    case tk_ptr_to_member:
      collect_associated_entities(type->variant.ptr_to_member.class_type, list);
      type = type->variant.ptr_to_member.member_type;
      continue;
    case tk_routine: {
      a_routine_type_supplement_ptr extra = type->variant.routine.extra_info;
      if (extra != nullptr)
        for (a_param_type_ptr p = extra->param_type_list; p != nullptr; p = p->next)
          collect_associated_entities(p->type, list);
      type = type->variant.routine.return_type;
      continue;
    }
    case tk_class:
    case tk_struct:
    case tk_union: {
      // A class already in the list is not expanded again. This also ends the recursion for a
      // class that comes up again among its own template arguments.
      if (pair_list_holds(*list, type))
        return;
      push_pair(list, type);
      a_class_type_supplement_ptr extra = type->variant.class_struct_union.extra_info;
      // Bases are entered as they are, without recursion, so the template arguments of a base do
      // not bring in their classes.
      if (extra != nullptr)
        for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next)
          if (b->type != nullptr && !pair_list_holds(*list, b->type))
            push_pair(list, b->type);
      // An instance's type arguments bring their own classes and namespaces.
      a_class_instance_name instance;
      if (class_instance_name_parts(type, &instance))
        for (a_template_arg_ptr arg = instance.args; arg != nullptr; arg = arg->next)
          if (arg->kind == 0 && arg->variant.type != nullptr)
            collect_associated_entities(arg->variant.type, list);
      return;
    }
    case tk_integer:
      // Enumerations are integer types with is_enum set; they bring in their namespace but have no
      // bases or friends.
      if (type->variant.integer.is_enum && !pair_list_holds(*list, type))
        push_pair(list, type);
      return;
    default:
      return;
    }
  }
}

// The entities are the types gathered by collect_associated_entities. The extra namespaces may
// include a null entry for the global one. Functions come from friends of the classes and from the
// namespaces, and each is listed once. The caller receives the list; the two input lists are left
// as they are.
a_symbol_list_entry *argument_dependent_lookup(a_locator *locator, a_pair_entry *entities,
                                               a_pair_entry *more_namespaces) {
  a_symbol_list_entry *result = nullptr;
  if (locator->header == nullptr || is_error_locator(locator))
    return nullptr;
  a_pair_entry *namespaces = nullptr;
  // The global namespace is noted in a flag because a null pointer stands for it. It is entered
  // into the list once at the end, however many types belong to it.
  a_boolean global = false;
  for (a_pair_entry *e = more_namespaces; e != nullptr; e = e->next)
    if (e->pointer == nullptr)
      global = true;
    else if (!pair_list_holds(namespaces, e->pointer))
      push_pair(&namespaces, e->pointer);
  for (a_pair_entry *e = entities; e != nullptr; e = e->next) {
    a_type_ptr type = static_cast<a_type_ptr>(e->pointer);
    a_namespace_ptr ns = enclosing_namespace_of_type(type);
    if (ns == nullptr)
      global = true;
    else if (!pair_list_holds(namespaces, ns))
      push_pair(&namespaces, ns);
    // Friend functions of the name declared in an associated class.
    if (type->kind != tk_integer && type->variant.class_struct_union.extra_info != nullptr)
      for (a_class_friend_ptr f = type->variant.class_struct_union.extra_info->friends;
           f != nullptr; f = f->next)
        if (f->routine != nullptr && f->routine->source_corresp.symbol != nullptr &&
            f->routine->source_corresp.symbol->header == locator->header)
          add_functions_to_list(f->routine->source_corresp.symbol, &result);
    if (type->kind != tk_integer) {
      std::vector<a_symbol *> templates;
      add_friend_function_templates(type, locator->header, &templates);
      for (a_symbol *templ : templates)
        add_functions_to_list(templ, &result);
    }
  }
  if (global)
    push_pair(&namespaces, nullptr);
  for (a_pair_entry *n = namespaces; n != nullptr; n = n->next) {
    // The copy is stripped of symbol and qualifier so that each namespace is searched afresh for
    // the plain name, and the caller's locator keeps its state.
    a_locator l = *locator;
    l.symbol = nullptr;
    l.qualifier = nullptr;
    l.flags &= ~(LF_CLASS_QUALIFIER | LF_EXPLICITLY_QUALIFIED);
    l.qual_flags &= ~(LQ_QUALIFIED | LQ_GLOBAL_QUALIFIED);
    // LUF_SEE_INVISIBLE has two effects here: functions marked invisible are found, and
    // lookup_in_namespace does not follow the namespace's using-directives, as argument-dependent
    // lookup requires.
    add_functions_to_list(lookup_in_namespace(static_cast<a_namespace_ptr>(n->pointer), &l,
                                              LUF_SEE_INVISIBLE),
                          &result);
  }
  free_pair_entries(0, namespaces);
  return result;
}
