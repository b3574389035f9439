// The scope stack: one entry per scope that encloses the current point (file scope,
// prototypes, routine bodies, blocks, struct bodies, pragma scans and the C++ kinds),
// the innermost-scope indexes, the per-scope parser state that pop restores, and the
// wrap-up with its end-of-scope checks.
#ifndef KDX_SCOPE_STK_H
#define KDX_SCOPE_STK_H

#include "il.h"
#include "mem.h"

struct a_symbol;

typedef a_byte a_scope_kind;
enum a_scope_kind_value {
  ssk_file = 0,
  ssk_function_prototype = 1,
  ssk_block = 2,
  ssk_namespace = 3,
  ssk_namespace_extension = 4,
  ssk_namespace_reactivation = 5,
  ssk_class = 6,
  ssk_class_reactivation = 7,
  ssk_template_declaration = 8,
  ssk_template_instantiation = 9,
  ssk_instantiation_boundary = 10,
  ssk_pragma = 11,
  ssk_routine_access_check = 12,
  ssk_condition = 13,
  ssk_routine = 14
};

// The per-scope symbol lists.
struct a_pointers_block {
  a_symbol *first_symbol;
  a_symbol *synthesized_symbols; // linked through next
  a_symbol *last_symbol;
  a_symbol *projections; // namespace projections
  void *further_lists[2];
  a_byte flags; // bit 0 closed, bit 1 symbols entered inactive
  a_byte namespace_flags;
};
enum { PBF_CLOSED = 0x01, PBF_ENTER_INACTIVE = 0x02 };
void init_pointers_block(a_pointers_block *block);

// Value-restore record: writes a saved word back into a target at scope exit.
struct a_value_restore_record {
  a_value_restore_record *next;
  void **target;
  void *saved_value;
  a_byte selector;
};

// A using-directive made in a scope (C++): the namespace it nominates.
struct a_using_directive_entry {
  a_using_directive_entry *next;        // same scope
  a_using_directive_entry *next_search; // search list of the entry where it is searched
  void *directive;                      // IL entry of the directive
  a_namespace_ptr nominated;
  int visibility_index; // -1 at allocation
  a_source_position limit;
  unsigned long sequence; // declaration sequence number of the directive
};

// Bits of the entry's flag bytes that other modules read or set.
enum {
  SF1E_UNTRUSTED_TOKEN_SYMBOL = 0x04,
  SF1E_IN_LOCAL_CLASS = 0x08,
  SF1E_INSTANTIATION_ABOVE = 0x10,
  SF1E_LOOP_BODY = 0x20,
  SF1E_IN_TEMPLATE_CONTEXT = 0x40,
  SF1E_FUNCTION_DEFINITION = 0x80
};
enum {
  SF2E_CHECKING_ONLY = 0x01,
  SF2E_CHECKING_ONLY_2 = 0x02,
  SF2E_DEFERRING_ACCESS_CHECKS = 0x08,
  SF2E_TRY_OUTERMOST = 0x20,
  SF2E_IN_TRY_BLOCK = 0x40
};
// SF3E_FUNCTION_TRY_HANDLER: the block scope of a handler of a function try block.
enum { SF3E_FOR_INIT_NAMES = 0x04, SF3E_FUNCTION_TRY_HANDLER = 0x08 };
enum {
  SLK_LINKAGE_MASK = 0x03,
  SLK_EXPLICIT = 0x04,
  SLK_OPTION_BIT0 = 0x10,
  SLK_NESTED_INSTANTIATION = 0x20,
  SLK_REOPENED_FILE_SCOPE = 0x80
};
enum { linkage_cplusplus = 2, linkage_c = 3 };
enum { STDC1_DROP_BODY = 0x01 };
// Option bits of push_scope_full.
enum { PSO_BIT0 = 0x01, PSO_CHECKING_ONLY = 0x02, PSO_CHECKING_ONLY_2 = 0x04, PSO_REOPENED = 0x08 };

struct a_scope_stack_entry {
  long number;
  a_scope_kind kind;
  a_byte flags1;
  a_byte flags2;
  a_byte flags3;
  a_byte linkage;
  a_byte stdc_states1;
  a_byte stdc_states2;
  a_byte stdc_states3;
  a_byte flags4;
  a_pointers_block *pointers_block; // null: the inline block is used
  a_pointers_block inline_pointers_block;
  an_il_scope_ptr il_scope;
  a_region_number region;
  a_region_number region_before;
  a_type_ptr assoc_type;
  a_routine_ptr assoc_routine;
  a_namespace_ptr assoc_namespace;
  void *definition_list;
  a_value_restore_record *restore_list;
  void *parse_bookkeeping[3];
  a_constant_ptr *shareable_constants;
  void *labels_tail;
  an_il_scope_ptr nested_il_scopes_head;
  an_il_scope_ptr nested_il_scopes_tail;
  int template_decl_scope_in_effect;
  int saved_instantiation_scope;
  unsigned long instantiation_value;
  a_symbol *instantiation_symbol;
  void *template_arguments;
  a_source_position push_position;
  int routine_scope_in_effect;
  a_boolean routine_at_or_below; // a routine scope is this entry or one beneath it
  int decl_scope_in_effect; // where declarations go while this scope is innermost
  void *template_info;
  unsigned long statement_word;
  void *pending_pragmas;
  void *curr_construct_pragmas;
  int access_link;
  void *deferred_access_checks;
  int saved_access_check_scope;
  void *saved_expression_entry;
  an_object_lifetime_ptr object_lifetime;
  an_object_lifetime_ptr lifetime_before;
  void *free_lifetimes;
  void *lookup_list;
  int namespace_scope_in_effect;
  long reopen_count;
  void *using_directive_entries;
  void *using_directive_search_list;
  int lookup_link;
  long reactivation_words[2];
  int saved_lookup_scope;
  int orig_depth;
  int saved_access_context;
  void *class_body_state;
  void *for_init_records;
  void *template_parser;
  unsigned long template_arg_nesting;
  unsigned long template_param_count;
  void *vla_fixups; // function-prototype scopes
  // Template instantiation and declaration scopes: cache segments and the
  // position-ordered list (first, last, cursor).
  void *template_cache_segments;
  void *position_list[3];
};

// The stack and the innermost indexes (all per translation unit).
extern a_scope_stack_entry *scope_stk_entries;
extern int scope_stk_top;
extern int scope_stk_capacity;
extern int lookup_scope_index;
extern int decl_scope_index;
extern int routine_scope_index;
extern an_il_scope_ptr routine_il_scope;
extern int instantiation_scope_index;
extern int template_decl_scope_index;
extern int access_check_scope_index;
extern int in_local_class;
extern int namespace_scope_index;
extern int access_context_index;
extern int class_scope_count;
const int scope_stk_growth = 30;

// The six "#pragma STDC" states in effect (set by the pragma code).
extern a_byte curr_stdc_states[3];

inline a_scope_stack_entry *scope_entry(int index) {
  return &scope_stk_entries[index];
}
inline a_scope_stack_entry *innermost_scope(void) {
  return &scope_stk_entries[scope_stk_top];
}
a_pointers_block *pointers_block_of_entry(a_scope_stack_entry *entry);

an_il_scope_ptr push_scope_full(a_scope_kind kind, long number, a_type_ptr assoc_type,
                                a_routine_ptr assoc_routine, a_namespace_ptr assoc_namespace,
                                unsigned long instantiation_value, a_symbol *instantiation_symbol,
                                void *template_args, void *template_info,
                                an_object_lifetime_ptr lifetime, unsigned options);
an_il_scope_ptr push_scope(a_scope_kind kind, long number, a_type_ptr assoc_type,
                           a_routine_ptr assoc_routine);
// Pushes the unit's file scope; "again" marks a file scope reopened for the later
// wrap-up, whose pop checks nothing.
void push_file_scope(int again);
void push_block_scope_with_lifetime(an_object_lifetime_ptr lifetime);
void push_template_declaration_scope(void *template_info);
// A block marked for for-init names, with its IL scope made at once.
an_il_scope_ptr push_for_init_block_scope(void);
// Warning 780 for a reference to a symbol that a name of an ended for-initializer denotes
// now, where the old for-init scoping would have kept the for-initializer's.
void report_for_init_difference(a_symbol *symbol, const a_source_position *position);
// Gives a block entry its IL scope on first need, linked below the enclosing entry.
an_il_scope_ptr ensure_scope_entry_il_scope(int index);
void clear_lookup_hiding(void);
// Whether the innermost class or routine on the lookup chain is deprecated.
a_boolean in_deprecated_context(void);
void pop_scope(void);
void push_linkage(a_byte linkage);
void pop_linkage(void);
a_pointers_block *get_pointers_block_for_scope(an_il_scope_ptr scope);
// Index of the entry whose number is the symbol's scope number; -1 when none. The out
// flag tells whether that scope lies inside a routine or a local class.
int scope_index_of_symbol(const a_symbol *symbol, a_boolean *in_routine);
int scope_index_for_number(long number);
a_value_restore_record *push_scope_restore_entry(void);
// Records a using-directive of the innermost scope that nominates the namespace.
a_using_directive_entry *add_using_directive(a_namespace_ptr nominated,
                                             const a_source_position *pos);
// The declaration sequence number of a namespace's using-directive (an entry of its IL
// scope's directive list); 0 when unknown.
unsigned long using_directive_sequence(const void *directive);

void scope_stk_one_time_init(void);
void scope_stk_init(void);
void scope_stk_unit_init(void);

// Hooks of later subsystems that pop calls; null until installed.
extern void (*discard_pending_pragmas_hook)(void *pending);

// ---------------------------------------------------------------------------------------
// Wrap-up and end-of-scope checks
// ---------------------------------------------------------------------------------------
// The pointers block may be null: the scope's own block is then used.
void wrapup_scope(an_il_scope_ptr scope, int kind, void *pointers_block, int end_of_unit);
void wrapup_nested_scopes(an_il_scope_ptr scope);
void end_of_scope_symbol_check(a_symbol *symbol, a_scope_kind kind, a_routine_ptr routine);
void record_block_declaration_point(a_variable_ptr variable, const a_source_position *pos);
void report_inline_definition_violations(void);
void close_scopeless_symbol_list(void);
a_boolean routine_has_definition(a_routine_ptr routine);
a_boolean routine_must_be_emitted(a_routine_ptr routine);
a_boolean variable_must_be_emitted(a_variable_ptr variable);
void set_needed_flags_at_end_of_file_scope(an_il_scope_ptr scope);
// Needed marks (the IL's keep walk installs the real marking).
extern void (*mark_as_needed_hook)(void *entry, an_il_entry_kind kind);

#endif
