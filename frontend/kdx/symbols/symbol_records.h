// Records that hang off symbols and are filled in over time: variable-length-array
// fix-ups of prototypes, the supplements of templates and template-related routines,
// template bookkeeping records, the position-ordered list of instantiation scopes and
// the namespaces searched for operators of a class.
#ifndef KDX_SYMBOL_RECORDS_H
#define KDX_SYMBOL_RECORDS_H

#include "decls.h"
#include "hash_tbl.h"
#include "symbol_tbl.h"
#include "token_cache.h"

// Fix-up of a parameter whose array bound refers to an earlier parameter.
struct a_vla_fixup {
  a_vla_fixup *next;
  a_type_ptr array_type;
  an_expr_node_ptr expr;
  a_symbol *param_symbol;
  a_source_position position;
};
// Appends to the current function-prototype scope's list; returns the previous last.
a_vla_fixup *add_vla_fixup_entry(a_type_ptr array_type, an_expr_node_ptr expr,
                                 a_symbol *param_symbol, const a_source_position *pos);
void free_vla_fixup_list(a_vla_fixup *first);

// Supplement of class templates, function templates and the template-related symbols of
// kinds 4, 5, 9 and 10.
struct a_template_symbol_supplement {
  a_token_cache cache;
  a_template_ptr il_template;
  void *template_info;
  void *words[4];
  union {
    struct {
      a_byte flags;
      void *lists[3];
    } class_part; // classes, unions, class templates
    struct {
      a_token_cache second_cache;
      unsigned long word;
    } variable_part; // static data members
    struct {
      a_decl_parse_state decl_state;
      a_token_cache further_cache;
      void *fields[2];
      a_byte flags;
    } routine_part; // member functions, function templates
  } variant;
};
a_template_symbol_supplement *alloc_template_symbol_supplement(a_symbol_kind kind);

// Supplement of member functions and of routines made for templates.
enum { RSF_NEEDED = 0x01, RSF_DEFINED_ELSEWHERE = 0x02 };
struct a_routine_symbol_supplement {
  a_symbol *function_template; // the corresponding function template symbol
  a_symbol *member_function;
  void *template_info;
  a_byte flags;
  a_source_position positions[2];
};
a_routine_symbol_supplement *alloc_routine_symbol_supplement(void);

struct a_template_cache_segment {
  a_template_cache_segment *next;
  a_symbol *symbol;
  void *data;
  void *rest[2];
};
a_template_cache_segment *alloc_template_cache_segment(a_symbol *symbol, void *data);
void free_template_cache_segment(a_template_cache_segment *segment);

struct a_template_argument_info {
  void *fields[4];
  long index; // -1 at creation
};
struct an_instantiation_list_entry {
  void *words[4];
  a_byte flags;
};
struct a_template_param_entry {
  a_template_param_entry *next;
  a_symbol *symbol;
  a_token_cache cache;
  a_byte flags;
  void *entity; // IL constant, type or template of the parameter
  unsigned long word1;
  a_token_cache second_cache;
  unsigned long word2;
};
a_token_cache *alloc_token_cache_holder(void);
a_template_argument_info *alloc_template_argument_info(void);
void **alloc_cleared_triple(void);
an_instantiation_list_entry *alloc_instantiation_list_entry(void);
a_template_param_entry *alloc_template_param_entry(a_symbol *symbol);

// The position-ordered list of the innermost instantiation (or template declaration)
// scope, sorted by (key1, key2).
struct a_position_entry {
  a_position_entry *prev;
  a_position_entry *next;
  unsigned long key1;
  unsigned long key2;
  void *value;
};
void add_position_entry(void *value, unsigned long key1, unsigned long key2);
a_position_entry *find_position_entry(unsigned long key1, unsigned long key2);

a_symbol *corresp_prototype_for_class_symbol(a_symbol *class_symbol);
a_symbol *template_symbol_for_class_symbol(a_symbol *class_symbol);
void *get_template_info_for_symbol(a_symbol *symbol);
a_symbol *class_template_of_instance_symbol(a_symbol *symbol);
a_symbol *class_template_of_instance_type(a_type_ptr class_type);
// The class or union symbol of a class template instance type.
a_symbol *make_template_class_symbol(a_symbol *template_symbol);
a_symbol *make_instance_routine_symbol(a_symbol *template_symbol, const a_source_position *pos,
                                       a_type_ptr type);
a_symbol *make_instance_member_function_symbol(a_symbol *routine_symbol, a_routine_ptr routine,
                                               a_template_param_ptr params);
a_symbol *make_member_function_template_symbol(a_symbol *member);
void make_companion_if_needed(a_symbol *symbol);

// Diagnostics queued on an entity, reported when it is used.
struct a_pending_entity_diagnostic {
  a_pending_entity_diagnostic *next;
  a_source_position position;
  an_error_code number;
};
void add_pending_entity_diagnostic(void *entity, an_error_code number,
                                   const a_source_position *pos);
// Errors when the entity is marked for them, else only in strict mode.
void report_pending_entity_diagnostics(void *entity, a_boolean as_errors);
a_pending_entity_diagnostic *pending_entity_diagnostics(void *entity);

// Namespaces searched for the operators of a class (null stands for the global one).
void determine_operator_lookup_namespace(a_type_ptr class_type);
void add_operator_lookup_namespace(a_class_symbol_supplement *info, a_namespace_ptr ns);

void symbol_records_reset(void);

#endif
