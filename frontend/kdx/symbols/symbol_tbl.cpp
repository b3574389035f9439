// The symbol table: name headers, symbols, locators, scope numbers, special names, the
// entry and removal of symbols, their IL links and the dependent-type fix-ups.
#include "symbol_tbl.h"
#include "templates.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "decls.h"
#include "diag_text.h"
#include "error.h"
#include "fe_options.h"
#include "precompiled_header.h"
#include "hash_tbl.h"
#include "misra_identifiers.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "lexical.h"
#include "literals.h"
#include "mem.h"
#include "member_index.h"
#include "overload_index.h"
#include "pch_heap.h"
#include "scope_stk.h"
#include "stubs.h"
#include "symbol_records.h"
#include "target.h"
#include "token_cache.h"
#include "trans_unit.h"
#include "types.h"

// The check does not depend on a build switch. A false condition calls assertion_failed with the
// line and function of the place that used the macro, while a true one costs only the test.
#define SYMBOL_TBL_ASSERT(cond, text)                                                              \
  ((cond) ? (void)0 : assertion_failed("symbol_tbl", __LINE__, __func__, (text)))

// The entries stand in the order of a_symbol_kind, so a new kind needs its text at the same index.
// sym_tbl_init compares only the last entry with "last", which catches a wrong length but not two
// swapped texts.
const char *const symbol_kind_names[sk_last + 1] = {"keyword",
                                                    "macro",
                                                    "constant",
                                                    "type",
                                                    "class or struct",
                                                    "union",
                                                    "enum",
                                                    "variable",
                                                    "field",
                                                    "static data member",
                                                    "member function",
                                                    "routine",
                                                    "label",
                                                    "undefined",
                                                    "extern variable",
                                                    "extern routine",
                                                    "projection",
                                                    "overloaded function",
                                                    "parameter",
                                                    "class template",
                                                    "function template",
                                                    "namespace",
                                                    "namespace projection",
                                                    "named address space",
                                                    "last"};

// Filled by fill_name_space_classes from the language mode when sym_tbl_init runs.
// name_space_class_of indexes it directly by kind, so the table must be filled before two symbols
// can be compared for a clash.
a_name_space_class name_space_class_of_kind[sk_last];

// Copied over a locator before its fields are set, so that no flag, qualifier or symbol of an
// earlier name survives in it.
const a_locator empty_locator = {nullptr, {0, 0}, 0, 0, {0, 0}, nullptr, nullptr, nullptr, 0};

a_locator curr_token_locator;
unsigned long decl_seq_counter;
// The primary unit has 0 here, because reset_symbol_table draws the first number after zeroing the
// counter. A further unit draws a fresh number in init_symbol_table_for_unit.
long file_scope_number;
// While this is true, a symbol linked with depth -1 goes to its header's inactive list instead of
// the active one, and find_macro_symbol searches the inactive list as well.
a_boolean scopeless_symbols_inactive;
a_symbol *first_scopeless_symbol;
a_symbol *last_scopeless_symbol;
unsigned long next_named_address_space;
long scope_number_counter;
// While this is true, make_symbol sets UF_DECLARED_NAME on the header of each new symbol that is
// neither a keyword nor a macro.
a_boolean declared_name_marking;
a_boolean name_recording;
// Head of the list, threaded through next_created, of headers in order of creation. It grows only
// while name_recording is true, and only with headers made by find_symbol_header.
a_symbol_header *first_created_header;
a_symbol_header *last_created_header;

namespace {

a_symbol_header *name_buckets[symbol_hash_bucket_count];
a_boolean name_buckets_used; // the static table starts empty; clear it only when reused

// An index beside the buckets: every header in them, found by its whole text, with its
// neighbours in its chain, so that a lookup and the move to its chain's head cost the same
// however many names share a bucket. The chains stay as they are (they are what a
// precompiled header saves); the index is rebuilt from them after a restore. It lives on
// the C library heap, outside what a precompiled header keeps.
struct a_header_node {
  // Nodes refer to each other by index and not by address, because header_nodes is reallocated as
  // it grows and may move.
  a_symbol_header *header;
  uint32_t text_hash;
  uint32_t prev; // node of the header before it in its chain, 0 at the head
  uint32_t next; // node of header->next, 0 at the end
};
// The array and its slots keep their memory across clear_header_index, which only sets the count
// back. The capacity and mask therefore stay valid for the next filling.
a_header_node *header_nodes;     // node 0 is unused: 0 means none
uint32_t header_node_count;
uint32_t header_node_capacity;
uint32_t *header_slots;          // open addressing by text hash; 0 is an empty slot
uint32_t header_slot_mask;       // slot count - 1 (a power of two), 0 before the first
uint32_t bucket_head_nodes[symbol_hash_bucket_count];
a_boolean header_index_stale;    // the buckets changed under the index (a restore)
const a_pch_rebuilt_variables header_index_state = {
    PCH_REBUILT(header_nodes),    PCH_REBUILT(header_node_count),
    PCH_REBUILT(header_node_capacity), PCH_REBUILT(header_slots),
    PCH_REBUILT(header_slot_mask), PCH_REBUILT(bucket_head_nodes),
    PCH_REBUILT(header_index_stale)};
// Stands in for the name of a symbol made without a header. It is in no bucket, and
// link_symbol_into_symbol_table refuses symbols that carry it.
a_symbol_header *error_header;
// Unnamed tags are recognized by the address of this header and not by its text, so a header with
// the same text made elsewhere does not count as an unnamed tag.
a_symbol_header *unnamed_tag_header;
a_symbol_header *unnamed_namespace_header;
a_symbol_header *unnamed_field_header;
a_symbol_header *unnamed_scope_header;
a_symbol *unnamed_field_symbol;
const int number_of_operator_kinds = 46;
a_symbol_header *operator_headers[number_of_operator_kinds];
// Indexed by scope number: the translation unit that was current when the number was handed out.
// Valid below scope_number_counter.
a_trans_unit **scope_number_owners;
long scope_number_owner_capacity;
// Parameter entries given back by free_symbol_list, threaded through their own next field and
// reused by alloc_param_entry before new memory is taken.
a_param_entry *param_entry_free_list;

namespace {

// The first entry of each name in the parameter list last searched, so that a long list finds
// a repeated name in constant time: extended as the list grows, dropped when a list is freed.
struct a_param_name_index {
  // Identifies the list that is indexed by the address of its first entry. Freeing that list must
  // drop the index, since a recycled entry could become the head of another list at the same
  // address.
  a_param_entry *head = nullptr;
  a_param_entry *last = nullptr;
  std::unordered_map<const a_symbol_header *, a_param_entry *> first_entry;
};
a_param_name_index param_name_index;

// Resets the index to "no list". Swapping with an empty map also releases the bucket memory that a
// plain clear would normally keep, so one very long parameter list does not leave a large table
// behind.
void forget_param_name_index() {
  param_name_index.head = param_name_index.last = nullptr;
  if (!param_name_index.first_entry.empty())
    std::unordered_map<const a_symbol_header *, a_param_entry *>().swap(param_name_index.first_entry);
}

// Adds one entry and moves the end mark past it. emplace leaves an existing key alone, so for a
// repeated name the first entry in list order stays the answer. Entries without a symbol are
// passed over but still advance the mark.
void index_param_name(a_param_entry *e) {
  if (e->symbol != nullptr)
    param_name_index.first_entry.emplace(e->symbol->header, e);
  param_name_index.last = e;
}

} // namespace

// Not terminated by a zero byte: make_destructor_name_locator hands its length along with it. The
// pointer and the size must be reset together, since the size alone decides whether the buffer is
// grown.
char *destructor_name_buffer; // "~" + a class name
size_t destructor_name_buffer_size;
// A scratch buffer: each run grows its own.
static const a_pch_rebuilt_variables destructor_name_scratch = {
    PCH_REBUILT(destructor_name_buffer), PCH_REBUILT(destructor_name_buffer_size)};
// Handled fix-up entries, threaded through next. check_dependent_type_fixup_list puts them here
// and add_dependent_type_fixup_entry takes them again.
a_dependent_type_fixup *fixup_free_list;
// Per-unit special symbols.
a_symbol *size_t_symbol;
a_symbol *std_namespace_symbol;
a_symbol *error_class_template_symbol;
a_type_ptr va_list_type;
a_boolean std_namespace_declared;
a_boolean va_list_visible_through_std;

// Conversion-function names of the unit, most recently used first.
struct a_conversion_name {
  a_conversion_name *next;
  a_symbol_header *header;
  a_type_ptr type;
};
a_conversion_name *conversion_names;

// The entry is all zero bytes and lives in the file scope region. The non-Microsoft declaration of
// operator delete gets one when exceptions are on.
an_exception_specification_ptr empty_exception_specification() {
  an_exception_specification_ptr e = static_cast<an_exception_specification_ptr>(
      alloc_file_scope_il_entry(sizeof(an_exception_specification)));
  std::memset(static_cast<void *>(e), 0, sizeof *e);
  return e;
}

// Storage-class codes of the MISRA linkage check for entries that have none, and typedefs.
const a_storage_class misra_no_linkage = sc_auto;
const a_storage_class misra_typedef_linkage = sc_typedef;

const char *const operator_texts[number_of_operator_kinds] = {
    nullptr, "new", "delete", "new[]", "delete[]", "+",   "-",  "*",  "/",  "%",  "^",  "&",
    "|",     "~",   "!",      "=",     "<",        ">",   "+=", "-=", "*=", "/=", "%=", "^=",
    "&=",    "|=",  "<<",     ">>",    ">>=",      "<<=", "==", "!=", "<=", ">=", "&&", "||",
    "++",    "--",  ",",      "->*",   "->",       "()",  "[]", "?",  "<?", ">?"};

// Makes a header that is in no bucket; find_symbol_header links it afterwards when the name should
// be found by its text. The text need not be terminated on entry, as the length is given and the
// zero byte is added to the copy.
a_symbol_header *new_header(const char *text, unsigned long length) {
  a_symbol_header *h = static_cast<a_symbol_header *>(alloc_in_region(0, sizeof(a_symbol_header)));
  std::memset(static_cast<void *>(h), 0, sizeof *h);
  // The text lives with the permanent IL, which points at it after the symbol table
  // (region 0) is gone.
  char *copy = static_cast<char *>(alloc_il_entry_in_region_one(length + 1));
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  h->name = copy;
  h->length = length;
  return h;
}

// Each caller passes its own slot, so unnamed tags, namespaces, fields and scopes have distinct
// headers although all read "<unnamed>". The header is made at the first request and shared from
// then on.
a_symbol_header *unnamed_header(a_symbol_header *&slot) {
  if (slot == nullptr)
    slot = new_header("<unnamed>", 9);
  return slot;
}

// Passes symbol->next, the rest of the header's chain, as the symbols to compare with. For an
// entered symbol the call must therefore come after linking; before it, next is null and there
// would be nothing to compare.
void run_misra_linkage_check(a_symbol *symbol, a_storage_class code) {
  check_misra_linkage_identifier(symbol, symbol->next, code);
}

a_boolean is_c_mode() {
  return language_mode != lm_cplusplus;
}

// The table is written for C, where tags and members have name spaces of their own. In C++ both
// classes are folded into the ordinary one, so a class and a variable of one scope meet in
// symbols_may_coexist, which then decides between them.
void fill_name_space_classes() {
  static const a_name_space_class c_classes[sk_last] = {
      nsc_keyword,  nsc_macro,    nsc_ordinary,      nsc_ordinary,      nsc_tag,      nsc_tag,
      nsc_tag,      nsc_ordinary, nsc_member,        nsc_member,        nsc_member,   nsc_ordinary,
      nsc_label,    nsc_ordinary, nsc_extern_record, nsc_extern_record, nsc_ordinary, nsc_ordinary,
      nsc_ordinary, nsc_ordinary, nsc_ordinary,      nsc_ordinary,      nsc_ordinary, nsc_ordinary};
  for (int k = 0; k < sk_last; ++k) {
    a_name_space_class c = c_classes[k];
    if (!is_c_mode() && (c == nsc_tag || c == nsc_member))
      c = nsc_ordinary;
    name_space_class_of_kind[k] = c;
  }
}

// Adds a symbol at the end of a doubly linked scope list.
void append_to_scope_list(a_symbol *&first, a_symbol *&last, a_symbol *s) {
  s->next_in_scope = nullptr;
  s->prev_in_scope = last;
  if (last == nullptr)
    first = s;
  else
    last->next_in_scope = s;
  last = s;
}

// Walks from the head to prove that the symbol is in this list before touching its links. A symbol
// that is not there leaves the list unchanged and yields false, so a stale pair of links cannot
// damage the ends of another list.
a_boolean unlink_from_scope_list(a_symbol *&first, a_symbol *&last, a_symbol *s) {
  a_symbol *p = first;
  while (p != nullptr && p != s)
    p = p->next_in_scope;
  if (p == nullptr)
    return false;
  if (s->prev_in_scope != nullptr)
    s->prev_in_scope->next_in_scope = s->next_in_scope;
  else
    first = s->next_in_scope;
  if (s->next_in_scope != nullptr)
    s->next_in_scope->prev_in_scope = s->prev_in_scope;
  else
    last = s->prev_in_scope;
  s->next_in_scope = s->prev_in_scope = nullptr;
  return true;
}

// Unlinks a symbol from a header list through next; false when it is not there.
a_boolean unlink_from_header_list(a_symbol *&head, a_symbol *s) {
  // Walking by the address of the link lets the head and a middle element be removed by the same
  // assignment.
  for (a_symbol **pp = &head; *pp != nullptr; pp = &(*pp)->next) {
    if (*pp == s) {
      *pp = s->next;
      s->next = nullptr;
      return true;
    }
  }
  return false;
}

// In C a tag is not a type name by itself, so only typedef symbols count there. In C++ class,
// union and enum tags count too.
a_boolean is_type_name_symbol(const a_symbol *s) {
  if (s->kind == sk_type)
    return true;
  return !is_c_mode() &&
         (s->kind == sk_class_or_struct_tag || s->kind == sk_union_tag || s->kind == sk_enum_tag);
}

a_boolean is_parameter_variable(const a_symbol *s) {
  return s->kind == sk_variable && s->kind_data.variable != nullptr &&
         s->kind_data.variable->is_parameter;
}

// Unlike is_type_name_symbol this does not look at the language, and of the sk_type symbols it
// takes only those marked TSF_NAMES_TAG, such as an injected class name.
a_boolean is_class_name_symbol(const a_symbol *s) {
  if (s->kind == sk_class_or_struct_tag || s->kind == sk_union_tag || s->kind == sk_enum_tag)
    return true;
  return s->kind == sk_type && (s->supplement.flag_byte & TSF_NAMES_TAG) != 0;
}

// True when at least one member of the overload set is a function template, either directly or
// through a projection of one. A set of plain functions yields false.
a_boolean is_function_template_set(const a_symbol *s) {
  if (s->kind != sk_overloaded_function)
    return false;
  for (a_symbol *f = s->kind_data.overload_first; f != nullptr; f = f->next)
    if (f->kind == sk_function_template ||
        (f->kind == sk_namespace_projection && f->kind_data.projected != nullptr &&
         f->kind_data.projected->kind == sk_function_template))
      return true;
  return false;
}

// Looks through one namespace projection, then gives the type of a typedef or tag. A symbol of
// another kind yields null, which callers use as the test for "names no type".
a_type_ptr type_of_type_symbol(const a_symbol *s) {
  if (s->kind == sk_namespace_projection && s->kind_data.projected != nullptr)
    s = s->kind_data.projected;
  return s->kind == sk_type || s->kind == sk_class_or_struct_tag || s->kind == sk_union_tag ||
                 s->kind == sk_enum_tag
             ? s->kind_data.type
             : nullptr;
}

// Outcome of the coexistence test: whether E and N may share one scope and name-space
// class, and for C++ whether N goes behind E or E was withdrawn.
enum a_coexistence { cx_conflict, cx_coexist, cx_coexist_behind, cx_withdrawn };

a_coexistence symbols_may_coexist(a_symbol *e, a_symbol *n, a_boolean quiet) {
  // An undefined symbol is the trace of an unresolved use, so a real declaration may join it
  // without a second diagnostic.
  if (e->kind == sk_undefined)
    return cx_coexist;
  // In these two dialects a declaration may hide a parameter of the same scope. It is reported as
  // a warning and allowed, but only when the existing symbol is a parameter and the new one is
  // not.
  if (language_mode == lm_kr_c || cfront_2_1) {
    if (is_parameter_variable(e) && !is_parameter_variable(n)) {
      if (!quiet)
        warning_at_pos_with_str(460, &n->decl_position, n->header->name);
      return cx_coexist;
    }
  }
  // Outside the cases above, two C symbols that reach this test share a scope and a name-space
  // class, and that is enough for a clash. The rules that follow are for C++ only.
  if (is_c_mode())
    return cx_conflict;
  if (e->kind == sk_namespace || n->kind == sk_namespace)
    return cx_conflict;
  // Microsoft: a variable of a for-initializer declared into the enclosing scope is hidden
  // by a later variable of its name.
  if (is_hideable_for_init_variable(e) && n->kind == sk_variable) {
    if (!quiet) {
      start_diag_at_pos(es_warning, 1200, &n->decl_position);
      add_diag_note_with_pos(1196, &e->decl_position);
      end_grouped_diag();
    }
    return cx_coexist;
  }
  // A typedef that names a class is the class's own name.
  if (e->kind == sk_type && (e->supplement.flag_byte & TSF_NAMES_TAG) && n->kind == sk_type &&
      (n->supplement.flag_byte & TSF_NAMES_TAG) == 0 && type_of_type_symbol(n) != nullptr &&
      type_of_type_symbol(e) != nullptr &&
      f_identical_types(type_of_type_symbol(e), type_of_type_symbol(n), 0))
    return cx_coexist;
  // Outside strict mode a projected name and another name may stand together when both denote the
  // same type, for example one typedef reached through a projection and declared again directly.
  if (!strict && (e->kind == sk_namespace_projection || n->kind == sk_namespace_projection)) {
    a_type_ptr te = type_of_type_symbol(e), tn = type_of_type_symbol(n);
    if (te != nullptr && tn != nullptr && f_identical_types(te, tn, 0))
      return cx_coexist;
  }
  // Strict mode ends here for templates, before the rule that lets a class name stand beside a
  // function or variable could accept them.
  if (strict && (e->kind == sk_class_template || n->kind == sk_class_template ||
                 e->kind == sk_function_template || n->kind == sk_function_template ||
                 is_function_template_set(e)))
    return cx_conflict;
  // A class name coexists with a name that is not a type or class template; a name a
  // using-declaration brings in is judged by what it names.
  auto named = [](a_symbol *s) {
    // Only a projection made by a using-declaration is replaced by its target. Other projections
    // are judged as themselves, and outside strict mode they give way further down.
    return s->kind == sk_namespace_projection && (s->flags4 & SF4_USING_DECLARATION) &&
                   s->kind_data.projected != nullptr
               ? s->kind_data.projected
               : s;
  };
  // With "struct stat" present and a routine stat arriving, the routine may join and is linked in
  // front. In the opposite order the result is cx_coexist_behind, so that the routine still
  // precedes the class in the chain. The order of declaration thus does not change which symbol is
  // met first.
  if (is_class_name_symbol(e) && !is_type_name_symbol(named(n)) &&
      named(n)->kind != sk_class_template)
    return cx_coexist;
  if (is_class_name_symbol(n) && !is_type_name_symbol(named(e)) &&
      named(e)->kind != sk_class_template)
    return cx_coexist_behind;
  // A projection that lookup made (not a using-declaration) gives way.
  if (!strict && e->kind == sk_namespace_projection && !(e->flags4 & SF4_USING_DECLARATION))
    return cx_withdrawn;
  return cx_conflict;
}

// The C++ checks of a new name against names of enclosing constructs; true when one
// reported an error.
a_boolean cpp_enclosing_name_errors(a_symbol *symbol, int depth, a_boolean quiet) {
  // In quiet mode the whole check is skipped, not only its messages, so the caller then goes on to
  // compare the symbol with its own scope.
  if (is_c_mode() || quiet)
    return false;
  a_symbol_header *header = symbol->header;
  // Looks for the name in the scope at one stack index by comparing scope numbers, and within the
  // same name-space class only.
  auto declared_in = [&](int index) {
    long number = scope_entry(index)->number;
    for (a_symbol *p = header->symbols; p != nullptr; p = p->next)
      if (p->scope_number == number && name_space_class_of(p) == name_space_class_of(symbol))
        return true;
    return false;
  };
  if (routine_scope_index != -1 && depth > 0) {
    // Only the scope directly below the target is examined. A name declared in a condition or a
    // for-initializer clashes with one in the block it controls, but blocks nested deeper may hide
    // it.
    a_scope_stack_entry *below = scope_entry(depth - 1);
    if (below->kind == ssk_condition && declared_in(depth - 1)) {
      error_at_pos_with_str(704, &symbol->decl_position, header->name);
      return true;
    }
    if (below->kind == ssk_block && (below->flags3 & SF3E_FOR_INIT_NAMES) &&
        declared_in(depth - 1)) {
      error_at_pos_with_str(779, &symbol->decl_position, header->name);
      return true;
    }
    // A handler of a function try block: the routine's parameters.
    if (scope_entry(depth)->flags3 & SF3E_FUNCTION_TRY_HANDLER) {
      long routine_number = scope_entry(routine_scope_index)->number;
      for (a_symbol *p = header->symbols; p != nullptr; p = p->next)
        if (p->scope_number == routine_number && p->kind == sk_variable &&
            p->kind_data.variable != nullptr && p->kind_data.variable->is_parameter) {
          // The severity depends on strict_severity, and so does the result: when it is lower than
          // an error the function reports the clash but returns false, and the caller continues
          // with its normal scan.
          diag_at_pos_with_str(static_cast<a_diag_severity>(strict_severity), 1203,
                               &symbol->decl_position, header->name);
          return strict_severity >= es_error;
        }
    }
  }
  // Being in a template means either that a template declaration scope is open, or that an
  // instantiation scope is active which is itself marked as lying in a template context.
  a_boolean in_template =
      template_decl_scope_index != -1 ||
      (instantiation_scope_index > 0 &&
       scope_entry(instantiation_scope_index)->kind == ssk_template_instantiation &&
       (scope_entry(instantiation_scope_index)->flags1 & SF1E_IN_TEMPLATE_CONTEXT));
  // Injected class names and undefined symbols are exempt, as is a symbol outside the ordinary
  // name-space class. In Microsoft mode the check is not made at all.
  if (in_template && !microsoft && name_space_class_of(symbol) == nsc_ordinary &&
      symbol->kind != sk_undefined &&
      !(symbol->kind == sk_type && (symbol->supplement.flag_byte & TSF_NAMES_TAG))) {
    for (a_symbol *p = header->symbols; p != nullptr; p = p->next) {
      if (p == symbol)
        continue;
      // A parameter bound in the instantiation scope of the template being read: the
      // declarations of its body stand inside that template's own scope.
      if ((p->flags2 & SF2_TEMPLATE_PARAM_BINDING) && instantiation_scope_index > 0 &&
          p->scope_number == scope_entry(instantiation_scope_index)->number &&
          depth > instantiation_scope_index) {
        error_at_pos_with_str(496, &symbol->decl_position, header->name);
        return true;
      }
      if (!(p->flags1 & SF1_TEMPLATE_PARAMETER))
        continue;
      // Parameters of templates whose scope is no longer on the stack are skipped, since their
      // names are not visible at this declaration.
      int index = scope_index_for_number(p->scope_number);
      if (index < 0 || scope_entry(index)->kind != ssk_template_declaration)
        continue;
      // Redeclaring a parameter of the innermost template declaration, or of the target scope
      // itself, is an error. Hiding a parameter of a template further out only draws warning 497,
      // and the search ends there with the declaration accepted.
      if (index == template_decl_scope_index || index == depth) {
        error_at_pos_with_str(496, &symbol->decl_position, header->name);
        return true;
      }
      warning_at_pos_with_str(497, &symbol->decl_position, header->name);
      return false;
    }
  }
  return false;
}

// A class member with the class's own name, other than the injected class name, an
// unnamed tag, or a field of a class without constructors.
a_boolean member_named_like_its_class(const a_symbol *symbol, a_type_ptr class_type) {
  if (class_type == nullptr || class_type->source_corresp.name == nullptr)
    return false;
  if (std::strcmp(symbol->header->name, class_type->source_corresp.name) != 0)
    return false;
  // Constructors have a header of their own with the class's name.
  a_symbol *named_class = class_type->source_corresp.symbol;
  // A constructor has the same text but a different header, so comparing the header addresses
  // tells it from an ordinary member found under the class name.
  if (named_class != nullptr && named_class->header != symbol->header)
    return false;
  if (symbol->kind == sk_type && (symbol->supplement.flag_byte & TSF_NAMES_TAG))
    return false;
  if (is_unnamed_tag_symbol(symbol))
    return false;
  a_symbol *class_symbol = class_type->source_corresp.symbol;
  // A field is let off while the class has no constructor at the moment the field is entered. With
  // one declared earlier in the body, the same field is reported.
  if (symbol->kind == sk_field && class_symbol != nullptr &&
      (class_symbol->kind == sk_class_or_struct_tag || class_symbol->kind == sk_union_tag) &&
      class_symbol->supplement.class_info->constructor == nullptr)
    return false;
  return true;
}

} // namespace

// Follows aliases to the real namespace and returns its symbol list. The cast relies on the
// pointers block being the first member of the supplement that set_symbol_kind allocates.
a_pointers_block *pointers_block_of_namespace(void *il_namespace) {
  a_namespace_ptr ns = static_cast<a_namespace_ptr>(il_namespace);
  while (ns->is_alias && ns->variant.aliased != nullptr)
    ns = ns->variant.aliased;
  a_symbol *sym = ns->source_corresp.symbol;
  SYMBOL_TBL_ASSERT(sym != nullptr && sym->kind == sk_namespace, "namespace without symbol");
  return static_cast<a_pointers_block *>(sym->supplement.namespace_info);
}

namespace {} // namespace

// ---------------------------------------------------------------------------------------
// Headers and symbols
// ---------------------------------------------------------------------------------------
unsigned long symbol_name_hash(const char *text, unsigned long n) {
  const unsigned char *t = reinterpret_cast<const unsigned char *>(text);
  uint32_t h = 0;
  if (n <= 9) {
    for (unsigned long i = 0; i < n; ++i)
      h = h * 73u + t[i];
  } else {
    unsigned long half = n / 2;
    // For n = 10, half is 5 and the positions are 0, 1, 2, 4, 5, 6, 7, 8 and 9, so only the
    // character at index 3 is ignored. Since n is at least 10 here, no index falls below zero or
    // beyond the text.
    const unsigned long sample[9] = {0, 1, 2, half - 1, half, half + 1, n - 3, n - 2, n - 1};
    for (unsigned long i : sample)
      h = h * 73u + t[i];
  }
  return h;
}

namespace {

// An FNV-1a hash over every byte. Names that agree in the sampled positions of symbol_name_hash
// normally still differ here, which keeps the probing in the index short.
uint32_t whole_text_hash(const char *text, unsigned long length) {
  uint32_t h = 2166136261u;
  for (unsigned long i = 0; i < length; ++i)
    h = (h ^ static_cast<unsigned char>(text[i])) * 16777619u;
  return h;
}

// The old array is given up for the returned one, so callers must store the result. New elements
// are not cleared. Running out of memory ends the compilation and does not come back.
void *grown_index_array(void *array, size_t count, size_t size) {
  void *grown = std::realloc(array, count * size);
  if (grown == nullptr)
    catastrophic_error_no_pos(4);
  return grown;
}

// Linear probing from the hash's own slot. The loop ends because add_header_node keeps the slots
// at most half full, so an empty one exists.
void enter_node_in_slots(uint32_t node) {
  uint32_t at = header_nodes[node].text_hash & header_slot_mask;
  while (header_slots[at] != 0)
    at = (at + 1) & header_slot_mask;
  header_slots[at] = node;
}

// A node for a header that goes at the head of its bucket's chain (the chain already
// linked: header->next is the old head).
void add_header_node(a_symbol_header *h, uint32_t text_hash, unsigned long bucket) {
  // The array starts at 1024 nodes and doubles. Growing may move it, so references into
  // header_nodes must not be held across this call.
  if (header_node_count + 1 >= header_node_capacity) {
    header_node_capacity = header_node_capacity == 0 ? 1024 : header_node_capacity * 2;
    header_nodes = static_cast<a_header_node *>(
        grown_index_array(header_nodes, header_node_capacity, sizeof *header_nodes));
  }
  // Skips node 0, because 0 means "no node" in slots and neighbour links. This also restores the
  // count after clear_header_index has set it to zero.
  if (header_node_count == 0)
    header_node_count = 1;
  // Keeps the table at most half full. With 2048 slots it grows when the count is 1024, that is
  // with 1023 headers entered, as the count includes the unused node 0.
  if (2 * (header_node_count + 1) > header_slot_mask + 1) {
    uint32_t slots = header_slot_mask == 0 ? 2048 : 2 * (header_slot_mask + 1);
    std::free(header_slots);
    header_slots = static_cast<uint32_t *>(std::calloc(slots, sizeof *header_slots));
    if (header_slots == nullptr)
      catastrophic_error_no_pos(4);
    header_slot_mask = slots - 1;
    // The new slots are empty and the mask has changed, so the existing nodes are entered again.
    // The node being added is not among them; it is entered at the end of the function.
    for (uint32_t n = 1; n < header_node_count; ++n)
      enter_node_in_slots(n);
  }
  uint32_t node = header_node_count++;
  uint32_t old_head = bucket_head_nodes[bucket];
  // The new node has no predecessor, and the former head becomes its successor and points back to
  // it. This mirrors the chain the caller has already linked, and the two must agree for the move
  // to the head to work.
  header_nodes[node] = {h, text_hash, 0, old_head};
  if (old_head != 0)
    header_nodes[old_head].prev = node;
  bucket_head_nodes[bucket] = node;
  enter_node_in_slots(node);
}

// Keeps the allocated arrays. Slots and bucket heads are zeroed, since a leftover number in either
// would lead to a node that no longer belongs to the table.
void clear_header_index() {
  header_node_count = 0;
  if (header_slots != nullptr)
    std::memset(header_slots, 0, (size_t(header_slot_mask) + 1) * sizeof *header_slots);
  std::memset(bucket_head_nodes, 0, sizeof bucket_head_nodes);
  header_index_stale = false;
}

// The index of what the buckets hold, each chain entered from its tail.
void rebuild_header_index() {
  a_pch_heap_pause pause;
  clear_header_index();
  std::vector<a_symbol_header *> chain;
  for (unsigned long bucket = 0; bucket < symbol_hash_bucket_count; ++bucket) {
    chain.clear();
    for (a_symbol_header *h = name_buckets[bucket]; h != nullptr; h = h->next)
      chain.push_back(h);
    // add_header_node puts each node at the head, so entering the chain from its tail reproduces
    // its order. For a chain A, B, C the nodes are added as C, B, A, and A ends up as head.
    for (size_t i = chain.size(); i-- > 0;)
      add_header_node(chain[i], whole_text_hash(chain[i]->name, chain[i]->length), bucket);
  }
}

// The node of the header with this text, 0 when there is none.
uint32_t header_node_of(const char *text, unsigned long length, uint32_t text_hash) {
  // A mask of 0 means that no slots have been allocated yet, so there is nothing to probe.
  if (header_slot_mask == 0)
    return 0;
  // Probes until the text matches or an empty slot appears. Hash and length are compared before
  // the bytes, so memcmp runs only on likely matches. Headers are not removed singly from the
  // index, hence an empty slot proves that the name is absent.
  for (uint32_t at = text_hash & header_slot_mask;; at = (at + 1) & header_slot_mask) {
    uint32_t node = header_slots[at];
    if (node == 0)
      return 0;
    const a_header_node &n = header_nodes[node];
    if (n.text_hash == text_hash && n.header->length == length &&
        std::memcmp(n.header->name, text, length) == 0)
      return node;
  }
}

} // namespace

// Only marks the index; the rebuild happens at the next find_symbol_header. The member index is
// dropped at the same time.
void forget_symbol_header_index(void) {
  header_index_stale = true;
  forget_member_index();
}

// Finds the header for a text or makes it, so the result is never null and a mere query also
// creates an entry. The header found or made ends up at the head of its bucket's chain. A locator,
// when given, receives only the header; its other fields stay as they are.
a_symbol_header *find_symbol_header(const char *text, unsigned long length, a_locator *locator) {
  unsigned long bucket = symbol_name_hash(text, length) % symbol_hash_bucket_count;
  if (header_index_stale)
    rebuild_header_index();
  uint32_t text_hash = whole_text_hash(text, length);
  if (uint32_t node = header_node_of(text, length, text_hash)) {
    a_header_node &n = header_nodes[node];
    a_symbol_header *h = n.header;
    // A node without a predecessor is at the head already, and nothing needs to move.
    if (n.prev != 0) {
      // Unlink from the middle of the chain, then put at its head.
      a_header_node &before = header_nodes[n.prev];
      before.header->next = h->next;
      before.next = n.next;
      if (n.next != 0)
        header_nodes[n.next].prev = n.prev;
      // The chain and its nodes are changed in step. For A, B, C with C found, B becomes the last,
      // C points to A and A gets C as its predecessor. old_head is never 0 here, because the node
      // just moved had another one before it.
      uint32_t old_head = bucket_head_nodes[bucket];
      h->next = name_buckets[bucket];
      name_buckets[bucket] = h;
      n.prev = 0;
      n.next = old_head;
      header_nodes[old_head].prev = node;
      bucket_head_nodes[bucket] = node;
    }
    if (locator != nullptr)
      locator->header = h;
    return h;
  }
  a_symbol_header *h = new_header(text, length);
  h->next = name_buckets[bucket];
  name_buckets[bucket] = h;
  // Must follow the two assignments that link the header, since the node takes the old bucket head
  // as its successor.
  add_header_node(h, text_hash, bucket);
  if (name_recording) {
    if (last_created_header == nullptr)
      first_created_header = h;
    else
      last_created_header->next_created = h;
    last_created_header = h;
  }
  if (locator != nullptr)
    locator->header = h;
  return h;
}

// Returns the first active symbol of the name, null when there is none. Even then the name has a
// header afterwards, and the locator is ready for entering a symbol.
a_symbol *lookup_symbol_header(const char *text, unsigned long length, a_locator *locator) {
  return find_symbol_header(text, length, locator)->symbols;
}

a_symbol_header *first_header_in_bucket(unsigned long bucket) {
  return name_buckets[bucket % symbol_hash_bucket_count];
}

a_symbol_header *error_symbol_header(void) {
  if (error_header == nullptr)
    error_header = new_header("<error>", 7);
  return error_header;
}

// Sets the kind and gives the symbol a fresh supplement of the matching type. Used on an existing
// symbol, it drops the pointers to the old data, so whatever is still needed must be saved first.
void set_symbol_kind(a_symbol *s, a_symbol_kind kind) {
  if (kind >= sk_last)
    internal_error("set_symbol_kind: bad symbol kind");
  s->kind = kind;
  // A change to sk_undefined leaves kind_data, the supplement and the kind position as they were.
  if (kind == sk_undefined)
    return;
  s->kind_data.ptr = nullptr;
  s->supplement.ptr = nullptr;
  s->kind_position = null_source_position;
  switch (kind) {
  case sk_keyword:
    // A provisional token value: enter_keyword stores the real one after the symbol has been
    // linked.
    s->kind_data.keyword.token = 260;
    s->kind_data.keyword.flags = 0;
    break;
  case sk_class_or_struct_tag:
  case sk_union_tag: {
    auto *info = static_cast<a_class_symbol_supplement *>(
        alloc_in_region(0, sizeof(a_class_symbol_supplement)));
    std::memset(static_cast<void *>(info), 0, sizeof *info);
    // Minus one marks a class that has no scope yet; zero would not do, because it is the number
    // of the primary unit's file scope.
    info->scope_number = -1;
    info->is_c_language = is_c_mode();
    s->supplement.class_info = info;
    break;
  }
  case sk_enum_tag: {
    auto *info = static_cast<an_enum_symbol_supplement *>(
        alloc_in_region(0, sizeof(an_enum_symbol_supplement)));
    std::memset(static_cast<void *>(info), 0, sizeof *info);
    s->supplement.enum_info = info;
    break;
  }
  case sk_extern_variable:
  case sk_extern_routine: {
    auto *record =
        static_cast<an_extern_decl_record *>(alloc_in_region(0, sizeof(an_extern_decl_record)));
    std::memset(static_cast<void *>(record), 0, sizeof *record);
    s->kind_data.extern_record = record;
    break;
  }
  case sk_projection: {
    auto *record =
        static_cast<a_projection_record *>(alloc_in_region(0, sizeof(a_projection_record)));
    std::memset(static_cast<void *>(record), 0, sizeof *record);
    s->kind_data.projection = record;
    break;
  }
  case sk_namespace: {
    // The namespace's pointers block, a back pointer to the symbol and a flag byte.
    struct a_namespace_supplement {
      // Must stay the first member: pointers_block_of_namespace casts the supplement's address
      // straight to a_pointers_block.
      a_pointers_block block;
      a_symbol *symbol;
      a_byte flags;
    };
    auto *info =
        static_cast<a_namespace_supplement *>(alloc_in_region(0, sizeof(a_namespace_supplement)));
    std::memset(static_cast<void *>(info), 0, sizeof *info);
    info->symbol = s;
    s->supplement.namespace_info = info;
    break;
  }
  case sk_class_template:
  case sk_function_template: {
    s->kind_data.template_supplement = alloc_template_symbol_supplement(kind);
    break;
  }
  default:
    break;
  }
}

// Makes a symbol that stands in no list and no scope. Entering it is a separate step, done by
// enter_symbol_in_scope or one of its relatives. The position is copied, and a null header is
// replaced by the shared error header.
a_symbol *make_symbol(a_symbol_kind kind, a_symbol_header *header, const a_source_position *pos) {
  a_symbol *s = static_cast<a_symbol *>(alloc_in_region(0, sizeof(a_symbol)));
  std::memset(static_cast<void *>(s), 0, sizeof *s);
  // Zeroed memory would mean scope 0, which is a real scope, so "no scope" has to be written
  // explicitly.
  s->scope_number = -1;
  s->decl_position = null_source_position;
  set_symbol_kind(s, kind);
  s->header = header != nullptr ? header : error_symbol_header();
  s->decl_position = pos != nullptr ? *pos : null_source_position;
  if (declared_name_marking && kind != sk_keyword && kind != sk_macro)
    s->header->unit_flags |= UF_DECLARED_NAME;
  return s;
}

a_name_space_class name_space_class_of(const a_symbol *symbol) {
  return name_space_class_of_kind[symbol->kind];
}

// ---------------------------------------------------------------------------------------
// Scope numbers
// ---------------------------------------------------------------------------------------
long new_scope_number(void) {
  // The counter is checked before it is used, so the largest number is never handed out and the
  // increment cannot overflow.
  if (scope_number_counter == 0x7fffffffL)
    catastrophic_error_at_curr_pos(143);
  long number = scope_number_counter++;
  if (number >= scope_number_owner_capacity) {
    // Capacity grows in steps of 16384 entries. The first number, 0, meets a capacity of 0 and so
    // allocates the table.
    long new_capacity = scope_number_owner_capacity + 16384;
    scope_number_owners = static_cast<a_trans_unit **>(
        realloc_general(scope_number_owners, scope_number_owner_capacity * sizeof(a_trans_unit *),
                        new_capacity * sizeof(a_trans_unit *)));
    scope_number_owner_capacity = new_capacity;
  }
  scope_number_owners[number] = curr_trans_unit;
  return number;
}

long scope_number_owner_table_capacity(void) {
  return scope_number_owner_capacity;
}

// Requires a symbol with a real scope number; one with -1 fails the assertion. Where the scope may
// be absent, symbol_in_trans_unit asks the same question and answers false.
a_trans_unit *trans_unit_for_symbol(const a_symbol *symbol) {
  long n = symbol->scope_number;
  // Entries below the counter have been handed out, so their owner is recorded.
  SYMBOL_TBL_ASSERT(n >= 0 && n < scope_number_counter && scope_number_owners[n] != nullptr,
                    "trans_unit_for_symbol: no owner for scope number");
  return scope_number_owners[n];
}

a_boolean symbol_in_trans_unit(const a_symbol *symbol, a_trans_unit *unit) {
  long n = symbol->scope_number;
  return n >= 0 && n < scope_number_counter && scope_number_owners[n] == unit;
}

// ---------------------------------------------------------------------------------------
// Finding symbols and locators
// ---------------------------------------------------------------------------------------
a_symbol *find_label_symbol(a_symbol_header *header) {
  SYMBOL_TBL_ASSERT(routine_scope_index != -1, "find_label_symbol: not in a routine");
  long number = scope_entry(routine_scope_index)->number;
  for (a_symbol *s = header->symbols; s != nullptr; s = s->next)
    if (s->kind == sk_label && s->scope_number == number)
      return s;
  return nullptr;
}

a_symbol *find_macro_symbol(a_symbol_header *header) {
  for (a_symbol *s = header->symbols; s != nullptr; s = s->next)
    if (s->kind == sk_macro)
      return s;
  // The active list is searched first. The inactive one is consulted only while scope-less symbols
  // are entered there.
  if (scopeless_symbols_inactive)
    for (a_symbol *s = header->inactive_symbols; s != nullptr; s = s->next)
      if (s->kind == sk_macro)
        return s;
  return nullptr;
}

a_symbol *lookup_macro_name(const char *text, unsigned long length, a_locator *locator) {
  return find_macro_symbol(find_symbol_header(text, length, locator));
}

// Builds a locator as if the symbol had just been named. The parent serves as qualifier and is a
// class or a namespace; LF_CLASS_QUALIFIER records which, and readers must test it before casting.
void make_locator_for_symbol(a_symbol *symbol, a_locator *locator) {
  *locator = empty_locator;
  locator->header = symbol->header;
  locator->position = symbol->decl_position;
  locator->symbol = symbol;
  locator->qualifier = symbol->parent;
  if (symbol->flags1 & SF1_IS_CLASS_MEMBER)
    locator->flags |= LF_CLASS_QUALIFIER;
  // A symbol kept out of the table gives an error locator, so symbols made from it are kept out as
  // well.
  if (symbol->flags1 & SF1_NOT_ENTERED)
    locator->flags |= LF_IS_ERROR_LOCATOR;
}

void clear_locator_qualification(a_locator *locator) {
  locator->qual_flags &=
      static_cast<a_byte>(~(LQ_QUALIFIED | LQ_GLOBAL_QUALIFIED | LQ_SCANNER_BIT));
  locator->qualifier = nullptr;
  locator->flags &= static_cast<a_byte>(~LF_CLASS_QUALIFIER);
}

// Keeps the header the caller had, so that messages can still show the name, and clears everything
// else. The position becomes the current diagnostic position and not the one the locator held.
void make_error_locator(a_locator *locator) {
  a_symbol_header *header = locator->header;
  *locator = empty_locator;
  locator->header = header;
  locator->position = current_diag_position;
  locator->flags |= LF_IS_ERROR_LOCATOR;
}

// Records a weak reference, one caused by a declaration, by setting both bits. A symbol with a
// real reference is left alone, so that reference is not weakened.
void note_declaration_reference(a_symbol *symbol) {
  if (!(symbol->flags1 & SF1_REFERENCED))
    symbol->flags1 |= SF1_REFERENCED | SF1_DECLARATION_REFERENCE;
}

// Sets the reference bit and clears the declaration bit, which turns a weak reference into a real
// one. A later note_declaration_reference has no effect.
void mark_symbol_referenced(a_symbol *symbol) {
  symbol->flags1 =
      static_cast<a_byte>((symbol->flags1 | SF1_REFERENCED) & ~SF1_DECLARATION_REFERENCE);
}

// True only for the reference bit without the declaration bit. A symbol touched solely by
// note_declaration_reference has both and so does not count.
a_boolean symbol_is_referenced(const a_symbol *symbol) {
  return (symbol->flags1 & (SF1_REFERENCED | SF1_DECLARATION_REFERENCE)) == SF1_REFERENCED;
}

// ---------------------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------------------
void sym_tbl_init(void) {
  // The hash table's buckets and the counters; the headers and symbols they lead to are
  // in region 0.
  static const a_pch_saved_variable saved[] = {
      {name_buckets, sizeof name_buckets, false},
      {&name_buckets_used, sizeof name_buckets_used, false},
      {&decl_seq_counter, sizeof decl_seq_counter, false},
      {&scope_number_counter, sizeof scope_number_counter, false},
      {&param_entry_free_list, sizeof param_entry_free_list, false},
      {&fixup_free_list, sizeof fixup_free_list, false},
      {&curr_token_locator, sizeof curr_token_locator, false},
      // The headers of unnamed entities and operators, made when first needed.
      {&error_header, sizeof error_header, false},
      {&unnamed_tag_header, sizeof unnamed_tag_header, false},
      {&unnamed_namespace_header, sizeof unnamed_namespace_header, false},
      {&unnamed_field_header, sizeof unnamed_field_header, false},
      {&unnamed_scope_header, sizeof unnamed_scope_header, false},
      {&unnamed_field_symbol, sizeof unnamed_field_symbol, false},
      {operator_headers, sizeof operator_headers, false},
      {nullptr, 0, false}};
  if (pch_mode != 0) {
    // The static table is passed as it stands and ends with a null entry. A new variable that
    // leads into the symbol table's memory needs a line there, or it would not be restored
    // together with the headers.
    register_pch_saved_variables(saved);
    register_list_entry_pch_variables();
  }
  fill_name_space_classes();
  reset_misra_identifier_table();
  if (std::strcmp(symbol_kind_names[sk_last], "last") != 0)
    internal_error("sym_tbl_init: incorrect initialization of symbol_kind_names");
  scope_number_owners = nullptr;
  scope_number_owner_capacity = 0;
  // The variables registered from here on belong to one translation unit. One added here also
  // needs its start value in init_symbol_table_for_unit, otherwise a new unit would begin with the
  // value of the one before.
  f_register_trans_unit_variable(&first_scopeless_symbol, sizeof first_scopeless_symbol, 0);
  f_register_trans_unit_variable(&last_scopeless_symbol, sizeof last_scopeless_symbol, 0);
  f_register_trans_unit_variable(&scopeless_symbols_inactive, sizeof scopeless_symbols_inactive, 0);
  f_register_trans_unit_variable(&size_t_symbol, sizeof size_t_symbol, 0);
  f_register_trans_unit_variable(&std_namespace_symbol, sizeof std_namespace_symbol, 0);
  f_register_trans_unit_variable(&decl_seq_counter, sizeof decl_seq_counter, 0);
  f_register_trans_unit_variable(&error_class_template_symbol, sizeof error_class_template_symbol,
                                 0);
  f_register_trans_unit_variable(&va_list_type, sizeof va_list_type, 0);
  f_register_trans_unit_variable(&std_namespace_declared, sizeof std_namespace_declared, 0);
  f_register_trans_unit_variable(&va_list_visible_through_std, sizeof va_list_visible_through_std,
                                 0);
  f_register_trans_unit_variable(&conversion_names, sizeof conversion_names, 0);
  f_register_trans_unit_variable(&file_scope_number, sizeof file_scope_number, 0);
  f_register_trans_unit_variable(&curr_token_locator, sizeof curr_token_locator, 0);
  f_register_trans_unit_variable(&next_named_address_space, sizeof next_named_address_space, 0);
}

// Forgets the whole table without freeing anything singly. The order matters at one point: the
// scope counter is zeroed before new_scope_number is called, which makes the file scope number 0.
void reset_symbol_table(void) {
  if (name_buckets_used)
    std::memset(name_buckets, 0, sizeof name_buckets);
  name_buckets_used = true;
  // The index must be emptied together with the buckets, or a lookup would return headers of the
  // earlier table.
  clear_header_index();
  forget_member_index();
  std::memset(operator_headers, 0, sizeof operator_headers);
  scope_number_counter = 0;
  file_scope_number = new_scope_number();
  error_header = nullptr;
  unnamed_tag_header = unnamed_namespace_header = unnamed_field_header = unnamed_scope_header =
      nullptr;
  unnamed_field_symbol = nullptr;
  // Size and pointer are dropped together. The next destructor name then finds a size of 0 and
  // allocates a new buffer.
  destructor_name_buffer_size = 0;
  destructor_name_buffer = nullptr;
  // The free lists hold entries from region 0. They are emptied with the table, so that no entry
  // of an earlier run is handed out again.
  param_entry_free_list = nullptr;
  forget_param_name_index();
  fixup_free_list = nullptr;
  reset_list_entry_free_lists();
  symbol_records_reset();
  first_created_header = last_created_header = nullptr;
  // Headers are recorded and declared names marked only when the MISRA 2012 information file is
  // open.
  name_recording = misra2012_info_file != nullptr;
  declared_name_marking = name_recording;
}

void init_symbol_table_for_unit(void) {
  first_scopeless_symbol = last_scopeless_symbol = nullptr;
  scopeless_symbols_inactive = false;
  size_t_symbol = nullptr;
  std_namespace_symbol = nullptr;
  error_class_template_symbol = nullptr;
  va_list_type = nullptr;
  std_namespace_declared = false;
  va_list_visible_through_std = false;
  conversion_names = nullptr;
  curr_token_locator = empty_locator;
  // Sequence numbers start at 1, which leaves 0 to mean that a symbol has no number.
  decl_seq_counter = 1;
  next_named_address_space = 1;
  if (curr_trans_unit == nullptr || curr_trans_unit == primary_trans_unit) {
    // The primary unit's file scope number was drawn in reset_symbol_table, with whatever unit was
    // current then. Its owner is written again here, now that the unit is known.
    if (file_scope_number >= 0 && file_scope_number < scope_number_owner_capacity)
      scope_number_owners[file_scope_number] = curr_trans_unit;
  } else {
    file_scope_number = new_scope_number();
  }
}

void sym_tbl_reset(void) {
  reset_symbol_table();
}
void sym_tbl_unit_init(void) {
  init_symbol_table_for_unit();
}

// ---------------------------------------------------------------------------------------
// Special symbols and names
// ---------------------------------------------------------------------------------------
a_symbol *make_unnamed_tag_symbol(a_symbol_kind kind, const a_source_position *pos) {
  a_symbol *s = make_symbol(kind, unnamed_header(unnamed_tag_header), pos);
  if (decl_scope_index != -1)
    s->scope_number = scope_entry(decl_scope_index)->number;
  return s;
}

// Makes a header for each symbol, so two unnamed symbols never share a chain. The functions that
// use unnamed_header share one header instead.
a_symbol *make_unnamed_symbol(a_symbol_kind kind, const a_source_position *pos) {
  a_symbol *s = make_symbol(kind, new_header("<unnamed>", 9), pos);
  if (decl_scope_index != -1)
    s->scope_number = scope_entry(decl_scope_index)->number;
  return s;
}

a_symbol *make_unnamed_symbol_in_scope(a_symbol_kind kind, const a_source_position *pos,
                                       long scope_number) {
  a_symbol *s = make_symbol(kind, unnamed_header(unnamed_scope_header), pos);
  s->scope_number = scope_number;
  return s;
}

// One field symbol serves the requests for an unnamed field and is made at the first of them. It
// has no position and no scope, so nothing specific to one field may be stored in it.
a_symbol *get_unnamed_field_symbol(void) {
  if (unnamed_field_symbol == nullptr)
    unnamed_field_symbol = make_symbol(sk_field, unnamed_header(unnamed_field_header), nullptr);
  return unnamed_field_symbol;
}

// Makes a namespace symbol with its IL entry but does not enter it in the scope, so a lookup of
// the name does not find it yet. declare_namespace_symbol enters it later. The slot must be empty
// and the file scope must be the current one.
a_symbol *make_namespace_symbol(const char *text, a_symbol **slot) {
  if (*slot != nullptr)
    internal_error("make_namespace_symbol: namespace symbol already made");
  if (scope_stk_top != 0)
    internal_error("make_namespace_symbol: not at the file scope");
  a_symbol *s =
      make_symbol(sk_namespace, find_symbol_header(text, std::strlen(text), nullptr), nullptr);
  s->scope_number = 0;
  a_region_number saved = 0;
  // The IL entry must outlive the current region, so the allocation is bracketed by a switch to
  // the file scope region and back.
  switch_to_file_scope_region(&saved);
  a_namespace_ptr ns = alloc_namespace(0);
  restore_region(saved);
  s->kind_data.name_space = ns;
  set_il_entry_symbol(&ns->source_corresp, s);
  ns->source_corresp.name_linkage = nlk_cpp;
  add_to_namespaces_list(ns);
  // One push and pop give the namespace its scope number and symbol list.
  push_scope_full(ssk_namespace, -1, nullptr, nullptr, ns, 0, nullptr, nullptr, nullptr, nullptr,
                  0);
  // The scope is opened and closed at once. It has to exist before symbols are added, because
  // pointers_block_of_namespace expects the supplement to hold a list.
  pop_scope();
  *slot = s;
  return s;
}

// Makes std on the first request in C++. In C it returns null unless the symbol exists, so callers
// that may run in C must test the language or the result.
a_symbol *get_std_namespace_symbol(void) {
  if (language_mode == lm_cplusplus && std_namespace_symbol == nullptr)
    make_namespace_symbol("std", &std_namespace_symbol);
  return std_namespace_symbol;
}

a_symbol *get_error_class_template_symbol(void) {
  if (error_class_template_symbol == nullptr) {
    a_symbol *s = make_symbol(sk_class_template, nullptr, nullptr);
    s->flags1 |= SF1_NOT_ENTERED | SF1_TEMPLATE_PARAMETER;
    a_template_ptr t = alloc_template();
    t->kind = 6;
    t->source_corresp.symbol = s;
    s->kind_data.template_supplement->il_template = t;
    error_class_template_symbol = s;
  }
  return error_class_template_symbol;
}

a_boolean is_unnamed_tag_symbol(const a_symbol *symbol) {
  return symbol->header != nullptr && symbol->header == unnamed_tag_header;
}

a_boolean is_tag_symbol(const a_symbol *symbol) {
  return symbol->kind == sk_class_or_struct_tag || symbol->kind == sk_union_tag ||
         symbol->kind == sk_enum_tag;
}

a_symbol *make_unnamed_namespace_symbol(const a_source_position *pos) {
  a_symbol *s = make_symbol(sk_namespace, unnamed_header(unnamed_namespace_header), pos);
  if (scope_stk_top >= 0)
    s->scope_number = innermost_scope()->number;
  return s;
}

a_boolean is_unnamed_namespace_symbol(const a_symbol *symbol) {
  return symbol->header != nullptr && symbol->header == unnamed_namespace_header;
}

// Finds the header for "operator T" by type and not by text, so two compatible types share one
// header even when they are spelled differently. The entry found moves to the front of the list.
a_symbol_header *conversion_function_name_header(a_type_ptr type) {
  a_boolean error = is_error_type(type);
  for (a_conversion_name **pp = &conversion_names; *pp != nullptr; pp = &(*pp)->next) {
    a_conversion_name *e = *pp;
    // An error type matches nothing, not even itself, so each request with one makes a new header
    // and unrelated errors are not tied together.
    a_boolean same = e->type == type ? !error
                                     : !error && !is_error_type(e->type) &&
                                           f_types_are_compatible(e->type, type, 0);
    if (!same)
      continue;
    *pp = e->next;
    e->next = conversion_names;
    conversion_names = e;
    return e->header;
  }
  unsigned long length = 0;
  const char *type_text = form_type_text(type, &length);
  std::string text = "operator ";
  text.append(type_text != nullptr ? type_text : "", type_text != nullptr ? length : 0);
  a_conversion_name *e =
      static_cast<a_conversion_name *>(alloc_in_region(0, sizeof(a_conversion_name)));
  // The header is not put in the buckets; it can be reached only through conversion_names. Looking
  // up the same text with find_symbol_header would give another header.
  e->header = new_header(text.c_str(), text.size());
  e->type = type;
  e->next = conversion_names;
  conversion_names = e;
  return e->header;
}

// The prefix test is only a quick exit: "operator new" passes it too. What decides is whether the
// header is in the conversion list, so such a name still yields null.
a_type_ptr conversion_type_of_header(const a_symbol_header *header) {
  if (header == nullptr || std::strncmp(header->name, "operator ", 9) != 0)
    return nullptr;
  for (a_conversion_name *e = conversion_names; e != nullptr; e = e->next)
    if (e->header == header)
      return e->type;
  return nullptr;
}

// The type travels in the locator's special field as an integer and is stored for an error type as
// well. In that case the locator is an error locator without a header.
void make_conversion_function_locator(a_type_ptr type, a_locator *locator,
                                      const a_source_position *pos) {
  *locator = empty_locator;
  if (is_error_type(type)) {
    make_error_locator(locator);
    locator->header = nullptr;
  } else {
    locator->header = conversion_function_name_header(type);
    locator->position = *pos;
  }
  locator->qual_flags |= LQ_CONVERSION_NAME;
  locator->special = reinterpret_cast<unsigned long>(type);
}

// Looks at the current token's locator, which must be a valid destructor name. Anything else is an
// internal error, not a mismatch. The comparison starts after the "~" and is by text alone.
a_boolean destructor_name_matches_class(const a_symbol *class_symbol) {
  const a_locator &l = curr_token_locator;
  if (!(l.qual_flags & LQ_DESTRUCTOR_NAME) || is_error_locator(&l) || l.header == nullptr ||
      l.header->name[0] != '~')
    internal_error("destructor_name_matches_class: not a destructor name");
  return class_symbol->header != nullptr &&
         std::strcmp(l.header->name + 1, class_symbol->header->name) == 0;
}

a_symbol_header *parse_pragma_macro_name(a_pragma_ptr pragma, a_source_position *out_pos) {
  if (pragma != nullptr) {
    // The text is copied before get_token is called, because the current token's characters are
    // replaced by the next one.
    char *copy = static_cast<char *>(alloc_il_entry_in_region_one(curr_token_len + 1));
    std::memcpy(copy, curr_token_start, curr_token_len);
    copy[curr_token_len] = '\0';
    pragma->arg_text = copy;
  }
  a_boolean warned = false;
  a_boolean failed = false;
  a_symbol_header *result = nullptr;
  get_token();
  if (curr_token == tok_lparen) {
    get_token();
  } else {
    warning_at_pos(125, &curr_token_pos);
    warned = true;
  }
  // The count is raised here and lowered after the closing parenthesis has been dealt with. There
  // must be no return in between, or the stop-token table would stay unbalanced.
  ++stop_token_stack->stop_token_array[tok_rparen];
  if (curr_token == tok_string_literal && curr_token_len > 0 && curr_token_start[0] == '"') {
    *out_pos = curr_token_pos;
    std::string text(curr_token_start, curr_token_len);
    if (text.size() >= 2 && text.back() == '"') {
      bool wide = false;
      bool error = false;
      std::string bytes = string_literal_bytes(text, &wide, &error);
      // A conversion problem was reported with the literal; the line goes on.
      if (!error)
        result = find_symbol_header(bytes.c_str(), bytes.size(), nullptr);
    }
    get_token();
  } else if (curr_token == tok_string_literal) {
    warning_at_pos(1434, &curr_token_pos);
    warned = true;
  } else if (!warned) {
    warning_at_pos(1038, &curr_token_pos);
    warned = true;
  }
  if (curr_token == tok_rparen) {
    get_token();
  } else if (!warned) {
    warning_at_pos(18, &curr_token_pos);
    warned = true;
  }
  --stop_token_stack->stop_token_array[tok_rparen];
  if (warned) {
    while (curr_token != tok_newline && curr_token != tok_end_of_source)
      get_token();
    failed = true;
  }
  return failed ? nullptr : result;
}

// Headers are made on demand and kept by kind. Kind 0 has no text and is refused. They are outside
// the buckets, so an operator name is found only by its kind.
a_symbol_header *operator_name_header(int kind) {
  SYMBOL_TBL_ASSERT(kind > 0 && kind < number_of_operator_kinds, "bad operator kind");
  if (operator_headers[kind] == nullptr) {
    const char *op = operator_texts[kind];
    // The second character decides about the space: "new" gives "operator new", while "+", "->"
    // and "()" give "operator+", "operator->" and "operator()".
    bool word = op[1] != '\0' && (std::isalnum(static_cast<unsigned char>(op[1])) || op[1] == '_');
    std::string text = std::string("operator") + (word ? " " : "") + op;
    operator_headers[kind] = new_header(text.c_str(), text.size());
  }
  return operator_headers[kind];
}

void make_operator_locator(int kind, a_locator *locator, const a_source_position *pos) {
  *locator = empty_locator;
  locator->header = operator_name_header(kind);
  locator->position = *pos;
  locator->qual_flags |= LQ_OPERATOR_NAME;
  locator->special = static_cast<unsigned long>(kind);
}

// Builds "~" plus the name and looks it up like any other name, so equal class names share one
// destructor header. The position is saved across the clearing, while the qualifier is not kept.
// Returns the first symbol with that name, or null.
a_symbol *make_destructor_name_locator(a_locator *locator) {
  char *&buffer = destructor_name_buffer;
  size_t &buffer_size = destructor_name_buffer_size;
  const char *name = locator->header != nullptr ? locator->header->name : "";
  size_t length = locator->header != nullptr ? locator->header->length : 0;
  // length + 1 covers the tilde and the name without a terminator. The buffer grows by 300 or to
  // the needed size, whichever is larger: from 0, a name of 20 characters gives 300 bytes and one
  // of 400 gives 401.
  if (buffer_size < length + 1) {
    size_t new_size = buffer_size + 300 > length + 1 ? buffer_size + 300 : length + 1;
    buffer = static_cast<char *>(realloc_general(buffer, buffer_size, new_size));
    buffer_size = new_size;
  }
  buffer[0] = '~';
  std::memcpy(buffer + 1, name, length);
  a_source_position pos = locator->position;
  *locator = empty_locator;
  locator->position = pos;
  locator->qual_flags |= LQ_DESTRUCTOR_NAME;
  return lookup_symbol_header(buffer, length + 1, locator);
}

// Replaces the current token, a class name, by the destructor name and moves its position back to
// the tilde, so that diagnostics point at the start of "~name".
void make_current_token_destructor_name(const a_source_position *tilde) {
  a_locator l = curr_token_locator;
  l.symbol = nullptr;
  l.flags = 0;
  l.qual_flags = 0;
  make_destructor_name_locator(&l);
  l.position = *tilde;
  l.qual_flags |= LQ_SCANNER_BIT;
  curr_token_locator = l;
  curr_token_pos = *tilde;
}

// The locator must already hold a class or union symbol. The result holds a header and a position
// but no symbol, so the constructor still has to be looked up or entered by the caller.
void change_class_locator_into_constructor_locator(a_locator *locator,
                                                   const a_source_position *pos) {
  a_symbol *cls = locator->symbol;
  if (cls == nullptr)
    internal_error("change_class_locator_into_constructor_locator: NULL specific symbol");
  if (cls->kind != sk_class_or_struct_tag && cls->kind != sk_union_tag)
    internal_error("change_class_locator_into_constructor_locator: locator not for class");
  a_symbol_header *header = cls->header;
  if (header != unnamed_tag_header) {
    a_symbol *ctor = cls->supplement.class_info->constructor;
    // The constructors' own header keeps them apart from the class name.
    header = ctor != nullptr ? ctor->header : new_header(cls->header->name, cls->header->length);
  }
  *locator = empty_locator;
  locator->position = *pos;
  locator->header = header;
}

// Tells whether a qualified name such as "A::A" or "A::~A" denotes a constructor or destructor. A
// leading "~" is enough without a qualifier; otherwise the qualifier must be a class whose name
// equals the last component.
a_boolean locator_names_qualifying_class(const a_locator *locator) {
  if (locator->header == nullptr)
    return false;
  if (locator->header->name[0] == '~')
    return true;
  if (!(locator->flags & LF_CLASS_QUALIFIER) || locator->qualifier == nullptr)
    return false;
  a_type_ptr cls = static_cast<a_type_ptr>(locator->qualifier);
  const char *class_name = cls->source_corresp.name;
  if (class_name != nullptr && std::strcmp(class_name, locator->header->name) == 0)
    return true;
  // "A<int>::A": an instance's constructor is named by its template's name.
  const char *template_name = class_instance_template_name(cls);
  return template_name != nullptr && std::strcmp(template_name, locator->header->name) == 0;
}

a_symbol *make_class_symbol_for_type(a_type_ptr class_type, const char *text) {
  if (class_type->kind != tk_class && class_type->kind != tk_struct)
    internal_error("make_class_symbol_for_type: bad type kind");
  a_symbol *s = make_symbol(sk_class_or_struct_tag,
                            find_symbol_header(text, std::strlen(text), nullptr), nullptr);
  link_symbol_and_il_entry(s, class_type);
  return s;
}

// Enters the class's own name as a typedef-like symbol inside the class, marked TSF_NAMES_TAG so
// that the coexistence rules can recognize it. The class scope must be on top of the stack.
// Unnamed classes and those kept out of the table get none.
void enter_injected_class_name(a_symbol *class_symbol) {
  if (is_unnamed_tag_symbol(class_symbol) || (class_symbol->flags1 & SF1_NOT_ENTERED))
    return;
  a_symbol *s = make_symbol(sk_type, class_symbol->header, &class_symbol->decl_position);
  s->kind_data.type = class_symbol->kind_data.type;
  s->supplement.flag_byte = TSF_NAMES_TAG;
  set_class_membership(s, nullptr, class_symbol->kind_data.type);
  enter_symbol_in_scope(s, scope_stk_top, false);
}

// Turns the locator into an error locator but gives it a symbol, so that later code has something
// to refer to. The symbol is in no list. LF_KEEP_SYMBOL has to be set after make_error_locator,
// which clears the flags.
a_symbol *make_undefined_symbol_for_locator(a_locator *locator) {
  make_error_locator(locator);
  locator->flags |= LF_KEEP_SYMBOL;
  a_symbol *s = make_symbol(sk_undefined, locator->header, &locator->position);
  s->flags1 |= SF1_NOT_ENTERED;
  run_misra_linkage_check(s, misra_no_linkage);
  locator->symbol = s;
  return s;
}

namespace {

// The symbol named text whose scope is the given namespace (null: the file scope), active
// or retired, that the va_list code may take: a type symbol, in C++ also a tag.
a_symbol *va_list_candidate(const char *name, a_symbol *in_namespace) {
  a_symbol_header *h = find_symbol_header(name, std::strlen(name), nullptr);
  for (a_symbol *list : {h->symbols, h->inactive_symbols})
    for (a_symbol *s = list; s != nullptr; s = s->next) {
      a_boolean kind_ok = s->kind == sk_type ||
                          (!is_c_mode() && (s->kind == sk_class_or_struct_tag ||
                                            s->kind == sk_union_tag || s->kind == sk_enum_tag));
      if (!kind_ok)
        continue;
      // At file scope both the scope number and the absence of a parent are required. For a
      // namespace only the parent is compared, so members from any of its extensions are found.
      if (in_namespace == nullptr ? s->scope_number == file_scope_number && s->parent == nullptr
                                  : s->parent == in_namespace->kind_data.name_space)
        return s;
    }
  return nullptr;
}

// Gives the std namespace symbol its position and enters it at the file scope.
void declare_namespace_symbol(a_symbol *ns, a_locator *locator) {
  // A position with sequence 0 means "not declared yet". The assertion keeps a namespace from
  // being entered twice, which would put it into the same lists again.
  SYMBOL_TBL_ASSERT(ns->decl_position.seq == 0, "declare_namespace_symbol: already declared");
  ns->decl_position = locator->position;
  enter_symbol_in_scope(ns, 0, false);
  locator->symbol = ns;
}

} // namespace

a_boolean va_list_in_std_namespace;

void declare_std_namespace(a_locator *locator) {
  a_symbol *ns = get_std_namespace_symbol();
  SYMBOL_TBL_ASSERT(ns != nullptr, "declare_std_namespace: no std namespace");
  // The flag is set before entering, so the symbol is entered once in each unit. Later calls only
  // store it in the locator.
  if (!std_namespace_declared) {
    std_namespace_declared = true;
    declare_namespace_symbol(ns, locator);
  }
  locator->symbol = ns;
}

// Finds or makes the type behind va_list and keeps it for the unit. The flag counts only on the
// call that builds the type; after that the stored type is returned whatever is passed. Bases are
// tried in order: a declared va_list, the built-in typedef, then void pointer.
a_type_ptr get_va_list_type(a_boolean flag) {
  if (va_list_type != nullptr)
    return va_list_type;
  a_boolean in_std = va_list_in_std_namespace && !is_c_mode();
  a_type_ptr base = nullptr;
  a_symbol *found = nullptr;
  if (in_std) {
    found = va_list_candidate("va_list", get_std_namespace_symbol());
    if (found == nullptr)
      found = va_list_candidate("va_list", nullptr);
    if (found != nullptr)
      base = found->kind_data.type;
  }
  if (base == nullptr) {
    a_symbol *builtin = va_list_candidate("__kdx_va_list", nullptr);
    if (builtin != nullptr && builtin->kind == sk_type && builtin->kind_data.type != nullptr)
      base = builtin->kind_data.type;
  }
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  if (base == nullptr)
    base = make_pointer_type(void_type(), 0);
  // A declaration found earlier keeps its symbol and its link to its own type. Only a symbol made
  // here is linked to the new typeref below.
  a_symbol *s = found;
  if (s == nullptr) {
    s = make_symbol(sk_type, find_symbol_header("va_list", 7, nullptr), nullptr);
    if (in_std) {
      a_symbol *std_symbol = get_std_namespace_symbol();
      if (!std_namespace_declared) {
        a_locator l = empty_locator;
        declare_std_namespace(&l);
      }
      a_namespace_ptr ns = std_symbol->kind_data.name_space;
      // Reopens std as a namespace extension under its own scope number, so that the symbol joins
      // the members of std and not the file scope.
      push_scope_full(ssk_namespace_extension, static_cast<long>(ns->variant.scope->number),
                      nullptr, nullptr, ns, 0, nullptr, nullptr, nullptr, nullptr, 0);
      // The parent is set by hand, since enter_symbol_in_scope does not set it. va_list_candidate
      // finds members of std by this field.
      s->parent = ns;
      enter_symbol_in_scope(s, scope_stk_top, false);
      pop_scope();
    } else {
      enter_symbol_in_scope(s, 0, false);
    }
  }
  // A typeref of its own is built even when a va_list was found, so the flag can be stored without
  // altering the declared type.
  a_type_ptr t = alloc_type(tk_typeref);
  t->variant.typeref.type = base;
  t->variant.typeref.typeref_flag2 = flag;
  t->incomplete = base->incomplete;
  add_to_types_list_of_scope(t, curr_file_scope);
  if (found == nullptr)
    link_symbol_and_il_entry(s, t);
  restore_region(saved);
  va_list_type = t;
  // Plain va_list names the std one too: a projection at the file scope.
  if (in_std && !flag && !va_list_visible_through_std) {
    // The flag is set first and the projection is made once. It is entered quietly, so an existing
    // va_list at file scope does not cause an error here.
    va_list_visible_through_std = true;
    a_symbol *p = make_symbol(sk_namespace_projection, s->header, nullptr);
    p->kind_data.projected = s;
    enter_symbol_in_scope(p, 0, true);
  }
  return t;
}

// The first typedef recorded wins. Only then do the va_ names become keywords, va_copy in C99
// alone, so before it they are ordinary identifiers.
void record_va_list_typedef(a_type_ptr typeref) {
  if (va_list_type != nullptr)
    return;
  va_list_type = typeref;
  enter_keyword(99, "va_start");
  enter_keyword(100, "va_arg");
  enter_keyword(101, "va_end");
  if (c99)
    enter_keyword(102, "va_copy");
}

// Runs the ordinary routine declaration with a hand-made parse state, so the symbol gets the same
// treatment as one from source. The record is marked as made by the compiler, and so is the
// routine if one results. The result can be null.
a_symbol *declare_implicit_routine(a_locator *locator, a_type_ptr routine_type) {
  a_decl_parse_state state = decl_parse_state_template;
  a_decl_parse_record info;
  init_decl_parse_record(&info);
  info.caller_flags |= DPR_CALLER_COMPILER_MADE;
  a_byte linkage = 0;
  a_type_ptr prior = nullptr;
  a_symbol *enclosing = nullptr;
  decl_routine(locator, sc_unspecified, routine_type, &info, 0, SRK_DECLARATION, nullptr, nullptr,
               &state, &linkage, &prior, &enclosing);
  // The parameter entries collected by the declaration are not needed any more and go back to the
  // free list.
  free_symbol_list(info.param_symbols);
  a_symbol *s = state.symbol;
  if (s != nullptr && s->kind_data.routine != nullptr)
    s->kind_data.routine->compiler_declared = 1;
  return s;
}

void declare_alloca(void) {
  if (!microsoft || !is_c_mode())
    internal_error("declare_alloca: not Microsoft C mode");
  a_locator l = empty_locator;
  lookup_symbol_header("_alloca", 7, &l);
  l.position = null_source_position;
  declare_implicit_routine(&l, make_routine_type_with_params(make_pointer_type(void_type(), 0),
                                                             integer_type(targ_size_t_int_kind),
                                                             nullptr, nullptr, nullptr));
}

// Declares a typedef through decl_typedef as if it stood at the current token. Specifier and
// declared type are the same, since there is no declarator to modify it.
a_symbol *declare_builtin_typedef(a_type_ptr type, const char *text) {
  a_locator l = empty_locator;
  lookup_symbol_header(text, std::strlen(text), &l);
  l.position = curr_token_pos;
  a_decl_parse_state state = decl_parse_state_template;
  state.storage_class = state.effective_storage_class = sc_typedef;
  state.specifier_type = state.declared_type = type;
  decl_typedef(&l, &state, nullptr);
  return state.symbol;
}

void declare_size_t(void) {
  if (!microsoft)
    internal_error("declare_size_t: not Microsoft mode");
  a_symbol *s = declare_builtin_typedef(integer_type(targ_size_t_int_kind), "size_t");
  size_t_symbol = s;
  s->flags1 &= static_cast<a_byte>(~SF1_DEFINED);
}

void declare_bool_typedef(void) {
  if (!microsoft)
    internal_error("declare_bool_typedef: not Microsoft mode");
  declare_builtin_typedef(bool_type(), "bool");
}

// Declares one of the global operator new and delete forms: kinds 1 and 3 are the new forms, 2 and
// 4 the delete forms. In Microsoft mode only 1 and 2 may be asked for.
a_symbol *global_operator_new_or_delete_symbol(int kind) {
  if (kind < 1 || kind > 4 || (microsoft && kind > 2))
    internal_error("global_operator_new_or_delete_symbol: bad opname kind");
  a_boolean new_form = kind == 1 || kind == 3;
  a_type_ptr void_pointer = make_pointer_type(void_type(), 0);
  a_type_ptr type =
      new_form
          ? make_routine_type_with_params(void_pointer, integer_type(targ_size_t_int_kind), nullptr,
                                          nullptr, nullptr)
          : make_routine_type_with_params(void_type(), void_pointer, nullptr, nullptr, nullptr);
  // The empty specification says that delete throws nothing. It is attached only when exceptions
  // are enabled and not in Microsoft mode.
  if (!microsoft && exceptions && !new_form)
    type->variant.routine.extra_info->exception_specification = empty_exception_specification();
  a_locator l = empty_locator;
  make_operator_locator(kind, &l, &null_source_position);
  a_symbol *s = declare_implicit_routine(&l, type);
  if (microsoft && microsoft_version > 1399) {
    // The array form shares the plain form's routine.
    a_locator array_locator = empty_locator;
    make_operator_locator(kind + 2, &array_locator, &null_source_position);
    a_boolean quiet = false;
    a_symbol *array_symbol = enter_symbol_for_locator(sk_routine, &array_locator, 0, &quiet);
    // With kind 1 the array symbol is entered for kind 3, with kind 2 for kind 4. Both symbols
    // then lead to one routine entry, and the symbol of the array form is the one returned.
    array_symbol->kind_data.routine = s->kind_data.routine;
    note_declaration_reference(array_symbol);
    return array_symbol;
  }
  return s;
}

// ---------------------------------------------------------------------------------------
// Entering and removing symbols
// ---------------------------------------------------------------------------------------
void add_symbol_to_scope_list(a_symbol *symbol, int depth, a_boolean *quiet) {
  a_pointers_block *block = nullptr;
  long number = -1;
  if (depth == -1) {
    // Depth -1 normally means no scope. A symbol whose parent is a namespace instead goes to that
    // namespace's list under its number, although the namespace need not be on the stack.
    if (symbol->parent != nullptr && !(symbol->flags1 & SF1_IS_CLASS_MEMBER)) {
      block = pointers_block_of_namespace(symbol->parent);
      a_namespace_ptr ns = static_cast<a_namespace_ptr>(symbol->parent);
      number = ns->source_corresp.symbol->scope_number;
    }
  } else {
    if (depth < 0 || depth > scope_stk_top)
      internal_error("add_symbol_to_scope_list: bad scope depth");
    a_scope_stack_entry *e = scope_entry(depth);
    number = e->number;
    block = pointers_block_of_entry(e);
    if (!is_c_mode() && e->kind == ssk_class && !(symbol->flags1 & SF1_NOT_ENTERED) &&
        member_named_like_its_class(symbol, e->assoc_type)) {
      error_at_pos(symbol->kind == sk_member_function || symbol->kind == sk_routine ||
                           symbol->kind == sk_overloaded_function
                       ? 405
                       : 280,
                   &symbol->decl_position);
      // The member is reported once and then kept out of the list and the chain, so later uses do
      // not find it. Raising quiet stops further messages about the same symbol.
      symbol->flags1 |= SF1_NOT_ENTERED;
      if (quiet != nullptr)
        *quiet = true;
    }
  }
  symbol->scope_number = number;
  symbol->next_in_scope = symbol->prev_in_scope = nullptr;
  // The scope number is set even for a symbol that is not entered, because callers still use it to
  // tell where the symbol belongs.
  if (symbol->flags1 & SF1_NOT_ENTERED)
    return;
  if (block != nullptr)
    append_to_scope_list(block->first_symbol, block->last_symbol, symbol);
  else
    append_to_scope_list(first_scopeless_symbol, last_scopeless_symbol, symbol);
}

// Second half of entering: puts the symbol in its name's chain, which is ordered from the
// innermost scope outwards, and reports clashes within its scope. A clash does not stop the
// linking. Returns the chain's former first symbol, or null for a symbol that is not to be
// entered.
a_symbol *link_symbol_into_symbol_table(a_symbol *symbol, int depth, a_boolean quiet) {
  if (symbol->flags1 & SF1_NOT_ENTERED)
    return nullptr;
  a_symbol_header *header = symbol->header;
  if (header == nullptr || header == error_header)
    internal_error("link_symbol_into_symbol_table: NULL or error header");
  if (symbol->kind == sk_extern_variable || symbol->kind == sk_extern_routine)
    internal_error("link_symbol_into_symbol_table: bad symbol kind");
  a_symbol *previous_first = header->symbols;
  if (depth == -1) {
    // Scope-less symbols go to the front without any clash test, in the active or the inactive
    // list depending on the unit's state.
    if (scopeless_symbols_inactive) {
      symbol->next = header->inactive_symbols;
      header->inactive_symbols = symbol;
      note_symbol_listed(symbol);
      return previous_first;
    }
    symbol->next = header->symbols;
    header->symbols = symbol;
    note_symbol_listed(symbol);
    return previous_first;
  }
  a_scope_stack_entry *target = scope_entry(depth);
  if (target->kind == ssk_pragma)
    internal_error("attemping to add symbol to pragma scope");
  long target_number = target->number;
  a_name_space_class nsc = name_space_class_of(symbol);
  // A file or namespace-extension scope marked PBF_ENTER_INACTIVE takes its symbols into the
  // inactive list. That list has no scope order, so the symbol is simply put in front after the
  // clash test.
  a_boolean to_inactive = (target->kind == ssk_file || target->kind == ssk_namespace_extension) &&
                          (pointers_block_of_entry(target)->flags & PBF_ENTER_INACTIVE);
  a_symbol *hidden_parameter = nullptr;
  a_symbol *insertion = nullptr;
  a_boolean error_reported = false;
  if (to_inactive) {
    for (a_symbol *p = header->inactive_symbols; p != nullptr; p = p->next) {
      if (p->scope_number != target_number || name_space_class_of(p) != nsc)
        continue;
      if (symbols_may_coexist(p, symbol, quiet) == cx_conflict) {
        error_reported = true;
        if (!quiet) {
          if (is_type_name_symbol(p) && is_type_name_symbol(symbol))
            error_at_pos_with_sym(256, &symbol->decl_position, p);
          else
            error_at_pos_with_str(101, &symbol->decl_position, header->name);
        }
        break;
      }
    }
    symbol->next = header->inactive_symbols;
    header->inactive_symbols = symbol;
    note_symbol_listed(symbol);
    return previous_first;
  }
  a_symbol *p = header->symbols;
  // Taken before the walk starts, so it is the innermost symbol of the name: a local variable
  // whose scope number is not below the routine's. If it proves to be in another scope, remark
  // 1348 reports it.
  if (p != nullptr && p->kind == sk_variable && symbol->kind == sk_variable &&
      p->kind_data.variable != nullptr && p->kind_data.variable->source_corresp.is_local &&
      routine_scope_index != -1 && p->scope_number >= scope_entry(routine_scope_index)->number)
    hidden_parameter = p;
  // Scope-less symbols (keywords, macros) belong to no scope: walks pass over them.
  auto skip_scopeless = [&]() {
    while (p != nullptr && p->scope_number == -1) {
      insertion = p;
      p = p->next;
    }
  };
  // An empty remainder of the chain has nothing more to pass (a tag of a deeply nested
  // struct goes to the scope around the outermost struct).
  for (int level = scope_stk_top; level > depth && p != nullptr; --level) {
    long number = scope_entry(level)->number;
    skip_scopeless();
    while (p != nullptr && (p->scope_number == number || p->scope_number == -1)) {
      insertion = p;
      p = p->next;
    }
  }
  skip_scopeless();
  error_reported = cpp_enclosing_name_errors(symbol, depth, quiet);
  // An error about an enclosing construct has been reported already, so the scan of the target
  // scope is left out and the user sees one message for the declaration.
  a_symbol *scan = error_reported ? nullptr : p;
  a_boolean for_init_hidden = false; // the innermost hidden for-init variable is reported
  while (scan != nullptr && (scan->scope_number == target_number || scan->scope_number == -1)) {
    // Saved before the symbol is examined, because remove_symbol clears its next link.
    a_symbol *next = scan->next;
    if (scan->scope_number == target_number && name_space_class_of(scan) == nsc) {
      a_coexistence c = symbols_may_coexist(scan, symbol, quiet || for_init_hidden);
      if (is_hideable_for_init_variable(scan))
        for_init_hidden = true;
      if (c == cx_conflict) {
        error_reported = true;
        if (!quiet) {
          if (is_type_name_symbol(scan) && is_type_name_symbol(symbol))
            error_at_pos_with_sym(256, &symbol->decl_position, scan);
          else
            error_at_pos_with_str(101, &symbol->decl_position, header->name);
        }
        break;
      }
      if (c == cx_withdrawn) {
        if (insertion == scan)
          insertion = nullptr;
        // Takes the projection out of both its chain and its scope's list. The new symbol then
        // stands in its place.
        remove_symbol(scan);
      } else if (c == cx_coexist_behind && scan == p) {
        // The class name goes behind the other name of its scope.
        insertion = scan;
      }
    }
    scan = next;
  }
  // No remark is given after an error, nor when both variables are in the same scope, which the
  // scan has judged already.
  if (hidden_parameter != nullptr && !error_reported &&
      hidden_parameter->scope_number != target_number)
    remark_at_pos_with_sym(1348, &symbol->decl_position, hidden_parameter);
  // Without an insertion point the symbol becomes the head of the chain and hides the others. With
  // one it follows the last symbol that must stay in front of it.
  if (insertion != nullptr) {
    symbol->next = insertion->next;
    insertion->next = symbol;
  } else {
    symbol->next = header->symbols;
    header->symbols = symbol;
  }
  note_symbol_listed(symbol);
  return previous_first;
}

// The usual way to enter a symbol. The local quiet is passed by address to the first step and by
// value to the second, so a rejection in the first also silences the second.
void enter_symbol_in_scope(a_symbol *symbol, int depth, a_boolean quiet) {
  add_symbol_to_scope_list(symbol, depth, &quiet);
  link_symbol_into_symbol_table(symbol, depth, quiet);
}

void unlink_symbol_from_symbol_table(a_symbol *symbol) {
  // Such symbols were never put in the active or inactive chain, so there is nothing to search
  // for. Extern records hang on the header's unscoped list.
  if ((symbol->flags1 & SF1_NOT_ENTERED) || symbol->kind == sk_extern_variable ||
      symbol->kind == sk_extern_routine) {
    symbol->next = nullptr;
    return;
  }
  a_symbol_header *h = symbol->header;
  // The symbol does not record which of the two lists holds it, so both are tried. In neither
  // means that the table is inconsistent.
  if (!unlink_from_header_list(h->symbols, symbol) &&
      !unlink_from_header_list(h->inactive_symbols, symbol))
    internal_error("unlink_symbol_from_symbol_table: cannot find symbol entry");
  note_symbol_unlisted(symbol);
}

void remove_symbol_from_scope_list(a_symbol *symbol) {
  if (symbol->scope_number == -1) {
    unlink_from_scope_list(first_scopeless_symbol, last_scopeless_symbol, symbol);
  } else {
    if (scope_stk_top == -1)
      internal_error("remove_symbol_from_scope_list: empty scope stack");
    int index = scope_stk_top;
    // The scope is found by its number from the top of the stack down. It must still be open: a
    // symbol whose scope has been popped ends in the internal error.
    while (index >= 0 && scope_entry(index)->number != symbol->scope_number)
      --index;
    if (index < 0)
      internal_error("remove_symbol_from_scope_list: bad scope");
    a_pointers_block *block = pointers_block_of_entry(scope_entry(index));
    unlink_from_scope_list(block->first_symbol, block->last_symbol, symbol);
  }
  symbol->next_in_scope = symbol->prev_in_scope = nullptr;
}

void remove_symbol(a_symbol *symbol) {
  unlink_symbol_from_symbol_table(symbol);
  remove_symbol_from_scope_list(symbol);
}

// Takes the function out of the set only and leaves the set itself in the table, even when it
// becomes empty. Overload indexes are told, as they may hold results computed from the old list.
void remove_function_from_overload_set(a_symbol *function, a_symbol *overload_set) {
  for (a_symbol **pp = &overload_set->kind_data.overload_first; *pp != nullptr; pp = &(*pp)->next) {
    if (*pp == function) {
      *pp = function->next;
      function->next = nullptr;
      note_overload_set_changed();
      return;
    }
  }
  internal_error("remove_function_from_overload_set: function not found");
}

// Puts the symbol in front of the inactive list without a clash test. Its next link is
// overwritten, so it must have been unlinked from the active chain before.
a_symbol *add_symbol_to_inactive_list(a_symbol *symbol) {
  if (symbol->kind == sk_extern_variable || symbol->kind == sk_extern_routine)
    internal_error("add_symbol_to_inactive_list: bad symbol kind");
  a_symbol *previous = symbol->header->inactive_symbols;
  symbol->next = previous;
  symbol->header->inactive_symbols = symbol;
  note_symbol_listed(symbol);
  return previous;
}

void remove_symbol_from_inactive_list(a_symbol *symbol) {
  if (!unlink_from_header_list(symbol->header->inactive_symbols, symbol))
    internal_error("remove_anonymous_union...: symbol_not_found");
  note_symbol_unlisted(symbol);
}

namespace {

// Enters the symbol without the MISRA linkage check, which the callers run with the
// declaration's own storage-class code.
a_symbol *enter_symbol_unchecked(a_symbol_kind kind, a_locator *locator, int depth,
                                 a_boolean *quiet) {
  // Makes the symbol and runs both entry steps. A symbol from an error locator is marked as not
  // entered, but it still gets its scope number and its parent and is stored in the locator.
  a_symbol *s = make_symbol(kind, locator->header, &locator->position);
  if (is_error_locator(locator)) {
    s->flags1 |= SF1_NOT_ENTERED;
    if (locator->flags & LF_CLASS_QUALIFIER)
      s->flags1 |= SF1_IS_CLASS_MEMBER;
    s->parent = locator->qualifier;
  }
  a_boolean q = quiet != nullptr ? *quiet : false;
  add_symbol_to_scope_list(s, depth, &q);
  link_symbol_into_symbol_table(s, depth, q);
  // Handed back so that the caller learns of a rejection in add_symbol_to_scope_list and can stay
  // silent about the same name.
  if (quiet != nullptr)
    *quiet = q;
  locator->qual_flags &= static_cast<a_byte>(~LQ_QUALIFIED);
  locator->symbol = s;
  return s;
}

} // namespace

a_symbol *enter_symbol_for_locator(a_symbol_kind kind, a_locator *locator, int depth,
                                   a_boolean *quiet) {
  a_symbol *s = enter_symbol_unchecked(kind, locator, depth, quiet);
  // Variables, and routines under MISRA 2012 checking, are left out here: their storage class, on
  // which the check depends, is not known in this function.
  if (kind != sk_variable && !(kind == sk_routine && misra2012_checking))
    run_misra_linkage_check(s, misra_no_linkage);
  return s;
}

a_symbol *enter_named_symbol(const char *text, unsigned long length, a_symbol_kind kind,
                             int depth) {
  a_locator locator = empty_locator;
  lookup_symbol_header(text, length, &locator);
  a_boolean quiet = false;
  return enter_symbol_for_locator(kind, &locator, depth, &quiet);
}

// Enters the keyword without a scope, so it is passed over by the scope walks and stays visible
// everywhere. keyword_entered marks the header of a name that has a keyword symbol.
void enter_keyword(int token, const char *text) {
  a_symbol_header *header = find_symbol_header(text, std::strlen(text), nullptr);
  a_symbol *s = make_symbol(sk_keyword, header, nullptr);
  header->keyword_entered = 1;
  a_boolean quiet = false;
  add_symbol_to_scope_list(s, -1, &quiet);
  link_symbol_into_symbol_table(s, -1, quiet);
  run_misra_linkage_check(s, misra_no_linkage);
  s->kind_data.keyword.token = static_cast<unsigned short>(token);
}

a_symbol *enter_named_address_space(const char *text) {
  // Numbers start at 1 in each unit, and 3 is the last that can be given out. A fourth address
  // space is an internal error.
  if (next_named_address_space > 3)
    internal_error("Too many named address spaces");
  a_symbol *s = make_symbol(sk_named_address_space,
                            find_symbol_header(text, std::strlen(text), nullptr), nullptr);
  a_boolean quiet = false;
  add_symbol_to_scope_list(s, 0, &quiet);
  link_symbol_into_symbol_table(s, 0, quiet);
  run_misra_linkage_check(s, misra_no_linkage);
  s->kind_data.address_space = next_named_address_space++;
  return s;
}

void enter_predefined_named_address_spaces(void) {
  if (!named_address_spaces)
    return;
  a_symbol *x = enter_named_address_space("__X");
  a_symbol *y = enter_named_address_space("__Y");
  // The two names must receive 1 and 2, so this has to run before other address spaces are entered
  // in the unit.
  if (x->kind_data.address_space != 1 || y->kind_data.address_space != 2)
    internal_error("enter_predefined_named_address_spaces: bad address space numbers");
}

a_symbol *enter_typedef(a_type_ptr type, a_locator *locator, int depth, a_boolean quiet) {
  // A type declared inside a prototype is visible only there, which draws warning 231. Error
  // locators and error types are left out, as they have been reported already.
  if (depth >= 0 && depth <= scope_stk_top && scope_entry(depth)->kind == ssk_function_prototype &&
      !is_error_locator(locator) && type != nullptr && type->kind != tk_error)
    warning_at_pos(231, &locator->position);
  a_symbol *s = enter_symbol_unchecked(sk_type, locator, depth, &quiet);
  s->kind_data.type = type;
  // The type is set and the check run after entering, because the check needs the chain behind the
  // symbol and the storage class of a typedef.
  run_misra_linkage_check(s, misra_typedef_linkage);
  return s;
}

// Enters a second symbol that shares the original's IL entry and supplement: the copy is shallow,
// so a change made through one is seen through the other. Flags are copied too, including the one
// that keeps a symbol out of the table.
a_symbol *copy_symbol(a_symbol *symbol, int depth, a_boolean *quiet) {
  a_symbol *copy = make_symbol(symbol->kind, symbol->header, &symbol->decl_position);
  a_symbol_header *header = copy->header;
  *copy = *symbol;
  copy->header = header;
  // The copied links still point into the original's lists and must be cleared before the copy is
  // entered in its own.
  copy->next = copy->next_in_scope = copy->prev_in_scope = nullptr;
  a_boolean q = quiet != nullptr ? *quiet : false;
  add_symbol_to_scope_list(copy, depth, &q);
  link_symbol_into_symbol_table(copy, depth, q);
  if (quiet != nullptr)
    *quiet = q;
  return copy;
}

void enter_symbol_list_in_curr_scope(a_symbol *first) {
  a_symbol *s = first;
  while (s != nullptr) {
    // Read before the symbol is entered, since add_symbol_to_scope_list overwrites next_in_scope
    // and the rest of the list would be lost.
    a_symbol *next = s->next_in_scope;
    s->flags1 |= SF1_FROM_SYMBOL_LIST;
    enter_symbol_in_scope(s, scope_stk_top, true);
    s = next;
  }
}

void enter_symbol_in_decl_scope(a_symbol *symbol) {
  enter_symbol_in_scope(symbol, decl_scope_index, true);
}

// Gives a so far unnamed tag a name. The tag must still have the unnamed header and belong to the
// current declaration scope. Changing the header comes first, as linking uses it, and after that
// is_unnamed_tag_symbol answers false.
void relink_unnamed_tag_symbol(a_symbol *tag, a_locator *locator) {
  if (tag->header != unnamed_tag_header)
    internal_error("relink_unnamed_tag_symbol: unexpected symbol header");
  if (decl_scope_index == -1 || tag->scope_number != scope_entry(decl_scope_index)->number)
    internal_error("relink_unnamed_tag_symbol: bad scope");
  tag->header = locator->header;
  enter_symbol_in_scope(tag, decl_scope_index, false);
}

// One undefined symbol per name is kept in the inactive list and reused. It has no scope and is
// marked as not entered, so it is linked here by hand, not by link_symbol_into_symbol_table.
a_symbol *inactive_placeholder_symbol_for_locator(a_locator *locator) {
  a_symbol_header *h = locator->header;
  for (a_symbol *s = h->inactive_symbols; s != nullptr; s = s->next)
    if (s->kind == sk_undefined && s->scope_number == -1)
      return s;
  a_symbol *s = make_symbol(sk_undefined, h, &locator->position);
  s->flags1 |= SF1_NOT_ENTERED;
  s->next = h->inactive_symbols;
  h->inactive_symbols = s;
  note_symbol_listed(s);
  return s;
}

namespace {

// The namespace a declaration belongs to (C++): the locator's namespace qualifier, none
// for a "::" name, else the innermost enclosing namespace.
a_namespace_ptr namespace_of_declaration(const a_locator *locator) {
  if (locator->qual_flags & LQ_SCANNER_BIT)
    return nullptr;
  if (locator->qualifier != nullptr && !(locator->flags & LF_CLASS_QUALIFIER))
    return static_cast<a_namespace_ptr>(locator->qualifier);
  if (namespace_scope_index <= 0)
    return nullptr;
  return scope_entry(namespace_scope_index)->assoc_namespace;
}

} // namespace

// Makes a file-scope record of an extern entity, so that declarations of it in different blocks
// can be matched. It hangs on the header's unscoped list, where normal lookup through symbols does
// not meet it, and is also put in the scope list at depth 0.
a_symbol *make_extern_declaration_record(a_symbol_kind kind, a_locator *locator) {
  SYMBOL_TBL_ASSERT(kind == sk_extern_variable || kind == sk_extern_routine,
                    "make_extern_declaration_record: bad kind");
  a_symbol *s = make_symbol(kind, locator->header, &locator->position);
  if (is_error_locator(locator)) {
    s->flags1 |= SF1_NOT_ENTERED;
  } else {
    s->next = s->header->unscoped_symbols;
    s->header->unscoped_symbols = s;
  }
  // The namespace is part of the key in C++: find_extern_declaration_record compares this parent.
  if (!is_c_mode())
    s->parent = namespace_of_declaration(locator);
  a_boolean quiet = false;
  add_symbol_to_scope_list(s, 0, &quiet);
  return s;
}

// Searches the records of the name made in this unit's file scope. In C the kind alone decides. In
// C++ the namespace must agree too, and for routines the parameter lists, so that overloads have
// separate records. The locator is copied out whether or not a record is found.
a_symbol *find_extern_declaration_record(a_locator *locator, a_storage_class decl_kind,
                                         a_type_ptr type, a_locator *out_locator) {
  *out_locator = *locator;
  if (is_error_locator(locator) || locator->header == nullptr)
    return nullptr;
  a_boolean routine = type != nullptr && is_routine_type(type);
  a_namespace_ptr ns = is_c_mode() ? nullptr : namespace_of_declaration(locator);
  a_symbol *first = nullptr;
  for (a_symbol *s = locator->header->unscoped_symbols; s != nullptr; s = s->next) {
    if (s->scope_number != file_scope_number)
      continue;
    if (s->kind != sk_extern_variable && s->kind != sk_extern_routine)
      continue;
    if (is_c_mode()) {
      // A routine type asks for a routine record, any other type for a variable record.
      if (type == nullptr || (s->kind == sk_extern_routine) == routine)
        return s;
      continue;
    }
    if (s->parent != ns)
      continue;
    an_extern_decl_record *record = s->kind_data.extern_record;
    if (routine) {
      if (s->kind != sk_extern_routine)
        continue;
      // A record without a type, or with an error type, is accepted, since there is nothing to
      // compare.
      if (record->type != nullptr && !is_error_type(record->type) &&
          !param_lists_are_compatible(record->type, type, 0))
        continue;
    } else if (type != nullptr && s->kind != sk_extern_variable) {
      continue;
    }
    // For "extern" a record whose entity has C linkage is preferred.
    a_source_correspondence *entry = static_cast<a_source_correspondence *>(record->il_entry);
    // Only for "extern" does the search go on past a match without C linkage. The first such match
    // is remembered and returned if none with C linkage follows.
    if (decl_kind != sc_extern || (entry != nullptr && entry->name_linkage == nlk_c))
      return s;
    if (first == nullptr)
      first = s;
  }
  return first;
}

a_param_entry *alloc_param_entry(void) {
  a_param_entry *e = param_entry_free_list;
  if (e != nullptr)
    param_entry_free_list = e->next;
  else
    e = static_cast<a_param_entry *>(alloc_in_region(0, sizeof(a_param_entry)));
  // Recycled entries still hold old values, so the clearing is done for both sources, and only
  // after the free list has been advanced through next.
  std::memset(static_cast<void *>(e), 0, sizeof *e);
  e->byte = 3;
  return e;
}

// Gives the whole list back in one step by hanging the free list behind its last entry. The
// entries must not be used afterwards. A null list is allowed.
void free_symbol_list(a_param_entry *list) {
  if (list == nullptr)
    return;
  if (list == param_name_index.head)
    forget_param_name_index();
  a_param_entry *last = list;
  while (last->next != nullptr)
    last = last->next;
  last->next = param_entry_free_list;
  param_entry_free_list = list;
}

a_param_entry *find_parameter_entry(const a_locator *locator, a_param_entry *list) {
  if (list == nullptr)
    return nullptr;
  if (param_name_index.head != list) {
    // A short list (a function pointer's parameters) is searched as it is, leaving the index
    // to the long list it may be nested in.
    const int short_list = 32;
    // Up to 32 entries are compared directly. If the list ends within them, the answer is known
    // and the index is not touched. Only a list with a 33rd entry, and no match before it, takes
    // over the index.
    a_param_entry *e = list;
    for (int seen = 0; e != nullptr && seen < short_list; e = e->next, ++seen)
      if (e->symbol != nullptr && e->symbol->header == locator->header)
        return e;
    if (e == nullptr)
      return nullptr;
    forget_param_name_index();
    param_name_index.head = list;
    index_param_name(list);
  }
  // Catches up with entries appended since the last search, so each entry of a growing list is
  // indexed once. This relies on the list being extended only at its end.
  while (param_name_index.last->next != nullptr)
    index_param_name(param_name_index.last->next);
  auto found = param_name_index.first_entry.find(locator->header);
  return found != param_name_index.first_entry.end() ? found->second : nullptr;
}

// Appends one parameter to the list and enters its name. There are two forms: with a type the
// symbol goes into the current scope, without one it is made but not entered.
void enter_parameter_symbol(a_locator *locator, a_type_ptr type, const a_source_position *pos,
                            a_byte byte, a_param_entry **list, a_param_entry **tail) {
  // A repeated name is reported and its locator becomes an error locator. With a type the
  // parameter still takes its place in the list, unnamed, so the number and order of parameters
  // stay right.
  if (!is_error_locator(locator) && find_parameter_entry(locator, *list) != nullptr) {
    error_at_curr_pos(100);
    make_error_locator(locator);
  }
  // Neither a type nor a usable name: there is nothing to record, so the list stays as it was.
  if (type == nullptr && is_error_locator(locator))
    return;
  a_param_entry *entry = alloc_param_entry();
  if (type != nullptr) {
    entry->type = type;
    entry->position = *pos;
    entry->byte = byte;
  }
  if (!(is_error_locator(locator) && type != nullptr)) {
    a_symbol *s;
    if (type != nullptr) {
      a_boolean quiet = false;
      s = enter_symbol_for_locator(sk_parameter, locator, scope_stk_top, &quiet);
    } else {
      s = make_symbol(sk_parameter, locator->header, &locator->position);
      // The symbol is not linked, so its next is null. The header's active symbols are passed
      // explicitly as the ones to compare with.
      check_misra_linkage_identifier(s, locator->header != nullptr ? locator->header->symbols
                                                                   : nullptr,
                                     misra_no_linkage);
      locator->symbol = s;
    }
    s->flags2 &= static_cast<a_byte>(~SF2_IS_AMBIGUOUS);
    s->kind_data.parameter = entry;
    entry->symbol = s;
    // Parameters take their number at once, in the order in which they are written.
    s->decl_seq_number = decl_seq_counter++;
  }
  entry->next = nullptr;
  if (*list == nullptr)
    *list = entry;
  else
    (*tail)->next = entry;
  *tail = entry;
}

// ---------------------------------------------------------------------------------------
// Symbols and their IL entries
// ---------------------------------------------------------------------------------------
void *il_entry_kind_for_symbol(const a_symbol *s, an_il_entry_kind *kind) {
  an_il_entry_kind k = iek_none;
  void *entry = nullptr;
  switch (s->kind) {
  case sk_constant:
    k = iek_constant;
    entry = s->kind_data.constant;
    break;
  case sk_type:
  case sk_class_or_struct_tag:
  case sk_union_tag:
  case sk_enum_tag:
    k = iek_type;
    entry = s->kind_data.type;
    break;
  case sk_variable:
  case sk_static_data_member:
    k = iek_variable;
    entry = s->kind_data.variable;
    break;
  case sk_field:
    k = iek_field;
    entry = s->kind_data.field;
    break;
  case sk_member_function:
  case sk_routine:
    k = iek_routine;
    entry = s->kind_data.routine;
    break;
  case sk_label:
    k = iek_label;
    entry = s->kind_data.label;
    break;
  case sk_namespace:
    k = iek_namespace;
    entry = s->kind_data.name_space;
    break;
  case sk_class_template:
  case sk_function_template:
    k = iek_template;
    entry = s->kind_data.template_supplement != nullptr
                ? s->kind_data.template_supplement->il_template
                : nullptr;
    break;
  default:
    break;
  }
  if (entry == nullptr)
    k = iek_none;
  if (kind != nullptr)
    *kind = k;
  return entry;
}

// For callers that know the entry exists: a null entry ends in an internal error and is not
// returned.
void *il_entry_for_symbol(const a_symbol *symbol, an_il_entry_kind *kind) {
  void *entry = il_entry_kind_for_symbol(symbol, kind);
  if (entry == nullptr)
    internal_error("il_entry_for_symbol: NULL assoc IL entry ptr");
  return entry;
}

// Every IL entry that a symbol names starts with its source correspondence.
a_source_correspondence *source_corresp_for_symbol(const a_symbol *symbol) {
  return static_cast<a_source_correspondence *>(il_entry_kind_for_symbol(symbol, nullptr));
}

// The entry shares the header's text and does not copy it. This works because new_header allocates
// names with the permanent IL.
void set_il_entry_name(a_source_correspondence *entry, const a_symbol_header *header) {
  entry->name = header->name;
  entry->keyword_as_identifier = (header->name_flags & NF_IDENTIFIER_KEYWORD) != 0;
}

void clear_il_entry_name(a_source_correspondence *entry) {
  entry->name = nullptr;
  entry->keyword_as_identifier = 0;
}

// Points the entry back to its symbol and copies name and position. An existing position is kept,
// so linking again does not move a declaration. The referenced mark is cleared. Returns the stack
// index of the symbol's scope.
int set_il_entry_symbol(a_source_correspondence *entry, a_symbol *symbol) {
  entry->symbol = symbol;
  if (!is_unnamed_tag_symbol(symbol))
    set_il_entry_name(entry, symbol->header);
  if (entry->decl_position.seq == 0)
    entry->decl_position = symbol->decl_position;
  entry->referenced = 0;
  a_boolean in_routine = false;
  // The entry is local when the symbol's scope lies within a routine. The scope number must
  // therefore be right before the symbol is linked to its entry.
  int depth = scope_index_of_symbol(symbol, &in_routine);
  entry->is_local = in_routine;
  return depth;
}

// Hides the scope number for the length of the call, so that the entry is set up as for a symbol
// without a scope, then restores it.
void set_il_entry_symbol_without_scope(a_source_correspondence *entry, a_symbol *symbol) {
  long saved = symbol->scope_number;
  symbol->scope_number = -1;
  set_il_entry_symbol(entry, symbol);
  symbol->scope_number = saved;
}

// Records the class as parent on the symbol, the entry or both; either may be null. The flag and
// the parent are set as a pair, because the flag tells readers whether the parent is a class or a
// namespace.
void set_class_membership(a_symbol *symbol, a_source_correspondence *entry, a_type_ptr class_type) {
  if (class_type == nullptr)
    return;
  if (symbol != nullptr) {
    symbol->flags1 |= SF1_IS_CLASS_MEMBER;
    symbol->parent = class_type;
    note_symbol_membership_changed(symbol);
  }
  if (entry != nullptr) {
    entry->is_class_member = 1;
    entry->parent = class_type;
    entry->is_unnamed_scope_member = class_type->source_corresp.is_unnamed_scope_member;
  }
}

// The namespace counterpart of set_class_membership. Aliases are resolved first, so the parent is
// always the real namespace and parents can be compared by address. Without a namespace given, the
// innermost scope supplies it. Returns the namespace used, or null.
a_namespace_ptr set_namespace_membership(a_symbol *symbol, a_source_correspondence *entry,
                                         a_namespace_ptr ns) {
  while (ns != nullptr && ns->is_alias && ns->variant.aliased != nullptr)
    ns = ns->variant.aliased;
  if (ns == nullptr) {
    // At file scope, or inside a scope nested in the namespace such as a block, there is no
    // namespace to join, and the symbol keeps its parent.
    if (scope_stk_top <= 0 || scope_stk_top > namespace_scope_index)
      return nullptr;
    a_scope_stack_entry *e = innermost_scope();
    if (e->il_scope == nullptr || e->il_scope->kind != sck_namespace)
      internal_error("set_namespace_membership: unexpected scope kind");
    ns = e->assoc_namespace;
    if (ns == nullptr)
      return nullptr;
  }
  if (symbol != nullptr) {
    symbol->flags1 &= static_cast<a_byte>(~SF1_IS_CLASS_MEMBER);
    symbol->parent = ns;
    note_symbol_membership_changed(symbol);
  }
  if (entry != nullptr) {
    entry->is_class_member = 0;
    entry->parent = ns;
    // Inside an unnamed namespace, at any depth.
    entry->is_unnamed_scope_member = ns->is_unnamed || ns->source_corresp.is_unnamed_scope_member;
  }
  return ns;
}

// The entry's counterpart to a membership the symbol already has. A symbol without a parent leaves
// the entry unchanged.
void copy_membership_to_il_entry(a_source_correspondence *entry, a_symbol *symbol) {
  if ((symbol->flags1 & SF1_IS_CLASS_MEMBER) && symbol->parent != nullptr) {
    entry->is_class_member = 1;
    entry->parent = symbol->parent;
  } else if (symbol->parent != nullptr) {
    set_namespace_membership(nullptr, entry, static_cast<a_namespace_ptr>(symbol->parent));
  }
}

a_namespace_ptr namespace_of_symbol(const a_symbol *symbol) {
  if (!(symbol->flags1 & SF1_IS_CLASS_MEMBER))
    return static_cast<a_namespace_ptr>(symbol->parent);
  // A member: the namespace around its outermost enclosing class.
  a_type_ptr cls = static_cast<a_type_ptr>(symbol->parent);
  // Climbs through nested classes: for a member of A::B in namespace N it goes from B to A, and
  // A's parent is N. A class at file scope has no parent, so the result is null.
  while (cls != nullptr && cls->source_corresp.is_class_member)
    cls = static_cast<a_type_ptr>(cls->source_corresp.parent);
  return cls != nullptr ? static_cast<a_namespace_ptr>(cls->source_corresp.parent) : nullptr;
}

a_type_ptr routine_type_of_symbol(const a_symbol *symbol) {
  a_type_ptr t = nullptr;
  switch (symbol->kind) {
  case sk_type:
    t = symbol->kind_data.type;
    break;
  case sk_variable:
  case sk_static_data_member:
    t = symbol->kind_data.variable ? symbol->kind_data.variable->type : nullptr;
    break;
  case sk_field:
    t = symbol->kind_data.field ? symbol->kind_data.field->type : nullptr;
    break;
  case sk_member_function:
  case sk_routine:
    t = symbol->kind_data.routine ? symbol->kind_data.routine->type : nullptr;
    break;
  default:
    return nullptr;
  }
  // Peels typedefs, pointers, pointers to member and arrays until a routine type appears. For "int
  // (*table[4])(void)" it passes the array and the pointer and returns the routine type. Any other
  // type on the way gives null.
  while (t != nullptr) {
    switch (t->kind) {
    case tk_typeref:
      t = t->variant.typeref.type;
      break;
    case tk_pointer:
      t = t->variant.pointer.type;
      break;
    case tk_ptr_to_member:
      t = t->variant.ptr_to_member.member_type;
      break;
    case tk_array:
      t = t->variant.array.element_type;
      break;
    case tk_routine:
      return t;
    default:
      return nullptr;
    }
  }
  return nullptr;
}

// Sets both directions of the link. The symbol's kind chooses the member the entry is stored in,
// and the entry must really be of that type, since it arrives as a void pointer. Kinds not listed,
// templates and namespaces among them, are refused.
void link_symbol_and_il_entry(a_symbol *symbol, void *entry) {
  switch (symbol->kind) {
  case sk_constant:
    symbol->kind_data.constant = static_cast<a_constant_ptr>(entry);
    break;
  case sk_type:
  case sk_class_or_struct_tag:
  case sk_union_tag:
  case sk_enum_tag:
    symbol->kind_data.type = static_cast<a_type_ptr>(entry);
    break;
  case sk_variable:
  case sk_static_data_member:
    symbol->kind_data.variable = static_cast<a_variable_ptr>(entry);
    break;
  case sk_field:
    symbol->kind_data.field = static_cast<a_field_ptr>(entry);
    break;
  case sk_member_function:
  case sk_routine:
    symbol->kind_data.routine = static_cast<a_routine_ptr>(entry);
    break;
  case sk_label:
    symbol->kind_data.label = static_cast<a_label_ptr>(entry);
    break;
  default:
    internal_error("link_symbol_and_il_entry: bad symbol kind");
  }
  set_il_entry_symbol(static_cast<a_source_correspondence *>(entry), symbol);
}

// ---------------------------------------------------------------------------------------
// Dependent-type fix-ups
// ---------------------------------------------------------------------------------------
namespace {

// Finds the list that waits for this tag's type to be completed. A typedef marked as naming a tag
// is followed to the tag's own symbol, and the test against itself prevents an endless recursion.
a_dependent_type_fixup **fixup_list_of_symbol(a_symbol *s) {
  if (s->kind == sk_class_or_struct_tag || s->kind == sk_union_tag)
    return &s->supplement.class_info->fixups;
  if (s->kind == sk_enum_tag)
    return &s->supplement.enum_info->fixups;
  if (s->kind == sk_type && (s->supplement.flag_byte & TSF_NAMES_TAG) &&
      s->kind_data.type != nullptr && s->kind_data.type->source_corresp.symbol != nullptr &&
      s->kind_data.type->source_corresp.symbol != s)
    return fixup_list_of_symbol(s->kind_data.type->source_corresp.symbol);
  internal_error("add_dependent_type_fixup_entry: bad symbol kind");
}

} // namespace

// Appends at the end, so that checks run in the order of the source. The type must have a symbol,
// which carries the list. Returns the entry that was last before, null for the first one.
a_dependent_type_fixup *add_dependent_type_fixup_entry(a_type_ptr type, a_byte fixup_kind,
                                                       void *entity, a_byte expected_kind,
                                                       const a_source_position *pos) {
  SYMBOL_TBL_ASSERT(type != nullptr && type->source_corresp.symbol != nullptr,
                    "add_dependent_type_fixup_entry: type without symbol");
  a_dependent_type_fixup **list = fixup_list_of_symbol(type->source_corresp.symbol);
  a_dependent_type_fixup *e = fixup_free_list;
  if (e != nullptr)
    fixup_free_list = e->next;
  else
    e = static_cast<a_dependent_type_fixup *>(alloc_in_region(0, sizeof(a_dependent_type_fixup)));
  std::memset(static_cast<void *>(e), 0, sizeof *e);
  e->position = *pos;
  e->fixup_kind = fixup_kind;
  e->expected_kind = expected_kind;
  e->entity = entity;
  a_dependent_type_fixup *previous_last = nullptr;
  a_dependent_type_fixup **pp = list;
  while (*pp != nullptr) {
    previous_last = *pp;
    pp = &(*pp)->next;
  }
  *pp = e;
  return previous_last;
}

namespace {

a_type_ptr skip_typerefs(a_type_ptr t) {
  while (t != nullptr && t->kind == tk_typeref)
    t = t->variant.typeref.type;
  return t;
}

// The type an entry of kind 1 or 3 checks; nullptr when there is none to check.
a_type_ptr fixup_type_entity(const a_dependent_type_fixup *e) {
  if (e->expected_kind != iek_type)
    internal_error("check_dependent_type_fixup_list: bad entity kind");
  a_type_ptr t = static_cast<a_type_ptr>(e->entity);
  return t == nullptr || t->kind == tk_error ? nullptr : t;
}

// Whether one entry can be handled now; handles it when it can.
a_boolean handle_fixup(a_dependent_type_fixup *e) {
  switch (e->fixup_kind) {
  case 0: {
    if (e->expected_kind != iek_param_type)
      internal_error("check_dependent_type_fixup_list: bad entity kind");
    check_param_abstract_class_now(static_cast<a_param_type_ptr>(e->entity), &e->position);
    return true;
  }
  case 1: {
    a_type_ptr t = fixup_type_entity(e);
    if (t == nullptr)
      return true;
    SYMBOL_TBL_ASSERT(skip_typerefs(t)->kind == tk_routine,
                      "check_dependent_type_fixup_list: not a routine type");
    check_routine_result_abstract_class_now(t, &e->position);
    return true;
  }
  case 2:
    break;
  case 3: {
    a_type_ptr t = fixup_type_entity(e);
    if (t == nullptr)
      return true;
    SYMBOL_TBL_ASSERT(t->kind == tk_array, "check_dependent_type_fixup_list: not an array type");
    check_array_abstract_class_now(t, &e->position);
    return true;
  }
  default:
    internal_error("check_dependent_type_fixup_list: bad fixup kind");
  }
  if (e->expected_kind != iek_type)
    internal_error("check_dependent_type_fixup_list: bad entity kind");
  a_type_ptr t = static_cast<a_type_ptr>(e->entity);
  if (t == nullptr || t->kind == tk_error)
    return true;
  SYMBOL_TBL_ASSERT(t->kind == tk_array, "check_dependent_type_fixup_list: not an array type");
  // An array of arrays waits for the innermost element; sizing it sizes the inner arrays.
  a_type_ptr element = skip_typerefs(t->variant.array.element_type);
  while (element != nullptr && element->kind == tk_array && element->incomplete)
    element = skip_typerefs(element->variant.array.element_type);
  if (element != nullptr && element->incomplete)
    return false;
  a_source_position saved = current_diag_position;
  // Diagnostics while sizing should point at the array's declaration and not at the end of the
  // class, so the position is exchanged for the call.
  current_diag_position = e->position;
  set_array_type_size(t, false);
  current_diag_position = saved;
  return true;
}

// The list a class's completion applies, or null when the type has none.
a_dependent_type_fixup **fixup_list_of_class(a_type_ptr class_type) {
  a_symbol *s = class_type != nullptr ? class_type->source_corresp.symbol : nullptr;
  if (s == nullptr)
    return nullptr;
  if ((s->kind == sk_class_or_struct_tag || s->kind == sk_union_tag) && s->supplement.class_info != nullptr)
    return &s->supplement.class_info->fixups;
  return nullptr;
}

// Adds an entry unless the same entity already waits with the same kind, which keeps a check from
// being reported twice. A type without a class symbol has no list and the request is dropped. A
// null position becomes the null source position.
void add_class_fixup(a_type_ptr class_type, a_byte fixup_kind, void *entity, a_byte expected_kind,
                     const a_source_position *position) {
  a_dependent_type_fixup **list = fixup_list_of_class(class_type);
  if (list == nullptr)
    return;
  for (a_dependent_type_fixup *e = *list; e != nullptr; e = e->next)
    if (e->entity == entity && e->fixup_kind == fixup_kind)
      return;
  add_dependent_type_fixup_entry(class_type, fixup_kind, entity, expected_kind,
                                 position != nullptr ? position : &null_source_position);
}

} // namespace

void defer_abstract_class_param_check(a_type_ptr class_type, a_param_type_ptr param,
                                      const a_source_position *position) {
  add_class_fixup(class_type, 0, param, iek_param_type, position);
}

void defer_abstract_class_result_check(a_type_ptr class_type, a_type_ptr routine_type,
                                       const a_source_position *position) {
  add_class_fixup(class_type, 1, routine_type, iek_type, position);
}

void defer_abstract_class_array_check(a_type_ptr class_type, a_type_ptr array_type,
                                      const a_source_position *position) {
  add_class_fixup(class_type, 3, array_type, iek_type, position);
}

// Leaves an array to be sized when its class is completed. Only elements that are still incomplete
// classes, structs or unions count; the range test relies on those type kinds being adjacent.
void record_array_of_incomplete_type(a_type_ptr array_type) {
  a_type_ptr element = skip_typerefs(underlying_array_element_type(array_type));
  if (element == nullptr || !element->incomplete || element->kind < tk_class || element->kind > tk_union)
    return;
  add_class_fixup(element, 2, array_type, iek_type, &current_diag_position);
}

// To be called when a class is complete. Types without a class symbol and classes with nothing
// waiting are left alone.
void apply_class_completion_fixups(a_type_ptr class_type) {
  a_dependent_type_fixup **list = fixup_list_of_class(class_type);
  if (list != nullptr && *list != nullptr)
    check_dependent_type_fixup_list(class_type->source_corresp.symbol);
}

// Empties the list in passes, because one entry may become ready only through another. Handled
// entries go to the free list and the others stay for the next pass.
void check_dependent_type_fixup_list(a_symbol *symbol) {
  a_dependent_type_fixup **list = fixup_list_of_symbol(symbol);
  while (*list != nullptr) {
    a_boolean handled_any = false;
    for (a_dependent_type_fixup **pp = list; *pp != nullptr;) {
      a_dependent_type_fixup *e = *pp;
      if (handle_fixup(e)) {
        *pp = e->next;
        e->next = fixup_free_list;
        fixup_free_list = e;
        handled_any = true;
      } else {
        pp = &e->next;
      }
    }
    // A pass that handles nothing would repeat forever, so it ends in an internal error. The
    // caller must have completed the type before.
    if (!handled_any && *list != nullptr)
      internal_error("check_dependent_type_fixup_list: looping error");
  }
}

// The built-in functions and operators of the QK500 modes are keywords, recognized where they
// are used (expr_builtins.cpp): no declaration of the file scope stands for them, Microsoft
// mode's among them.
void declare_builtin_entities() {}
void declare_microsoft_c_builtins() {}
void declare_microsoft_cpp_builtins() {}

// True for a for-initializer variable only with the old scoping rule of Microsoft mode and a
// version above 1299. symbols_may_coexist then lets a later variable of the same name replace it
// with a warning.
a_boolean is_hideable_for_init_variable(const a_symbol *symbol) {
  return microsoft && microsoft_version > 1299 && old_for_init && symbol->kind == sk_variable &&
         (symbol->flags4 & SF4_FOR_INIT_VARIABLE) != 0;
}
