// The symbol table: one name header per identifier text (keywords and macros included,
// so the lexer recognises them with one hash lookup), the symbols that hang off the
// headers, identifier locators, scope numbers, special names, entering and removing
// symbols, and the links between symbols and their IL entries.
#ifndef KDX_SYMBOL_TBL_H
#define KDX_SYMBOL_TBL_H

#include "il.h"

struct a_symbol;
struct a_symbol_header;
struct a_pointers_block;

// ---------------------------------------------------------------------------------------
// Symbol kinds and name-space classes
// ---------------------------------------------------------------------------------------
typedef a_byte a_symbol_kind;
enum a_symbol_kind_value {
  sk_keyword = 0,
  sk_macro = 1,
  sk_constant = 2,
  sk_type = 3,
  sk_class_or_struct_tag = 4,
  sk_union_tag = 5,
  sk_enum_tag = 6,
  sk_variable = 7,
  sk_field = 8,
  sk_static_data_member = 9,
  sk_member_function = 10,
  sk_routine = 11,
  sk_label = 12,
  sk_undefined = 13,
  sk_extern_variable = 14,
  sk_extern_routine = 15,
  sk_projection = 16,
  sk_overloaded_function = 17,
  sk_parameter = 18,
  sk_class_template = 19,
  sk_function_template = 20,
  sk_namespace = 21,
  sk_namespace_projection = 22,
  sk_named_address_space = 23,
  sk_last = 24
};
// Kind texts indexed by kind, followed by "last".
extern const char *const symbol_kind_names[sk_last + 1];

typedef a_byte a_name_space_class;
enum {
  nsc_label = 0,
  nsc_tag = 1, // C mode
  nsc_ordinary = 2,
  nsc_macro = 3,
  nsc_keyword = 4,
  nsc_extern_record = 5,
  nsc_member = 6 // C mode
};
extern a_name_space_class name_space_class_of_kind[sk_last];

// ---------------------------------------------------------------------------------------
// Name headers
// ---------------------------------------------------------------------------------------
enum {
  NF_IDENTIFIER_KEYWORD = 0x01, // written through __identifier(...)
  NF_NESTED_TYPE_NAME = 0x02,   // a nested class type has this name (C++ anachronism)
};
enum {
  UF_TYPEDEF_NAMES_TAG = 0x01,
  UF_DECLARED_NAME = 0x02, // a non-keyword, non-macro symbol was made with this name
  UF_FROM_MISRA_INFO = 0x04
};

struct a_symbol_header {
  a_symbol_header *next; // next header in the same hash bucket
  const char *name;      // NUL-terminated, stored once
  unsigned long length;
  a_symbol *symbols; // active symbols, innermost scope first
  a_symbol *inactive_symbols;
  a_symbol *unscoped_symbols; // block-scope extern records and lookup-made symbols
  void *pushed_macros;
  a_byte name_flags;
  a_byte unit_flags;
  a_byte keyword_entered; // a keyword symbol was entered for the name: only then look for it
  unsigned long misra_name_kinds;
  unsigned long misra_linkage_kinds;
  unsigned long misra_other_units;
  const char *misra_typedef_text;
  const char *misra_tag_text;
  const char *misra_external_text;
  const char *misra_internal_text;
  a_symbol_header *next_created; // creation order, while name recording is on
};

const unsigned long symbol_hash_bucket_count = 16381;
// The hash of an identifier text: all bytes up to nine, nine sampled bytes beyond.
unsigned long symbol_name_hash(const char *text, unsigned long length);

// ---------------------------------------------------------------------------------------
// Symbols
// ---------------------------------------------------------------------------------------
enum {
  SF1_REFERENCED = 0x01,
  SF1_DEFINED = 0x02,
  // The only reference so far is the one that the declaration itself recorded; it does
  // not count as a use for the end-of-scope checks.
  SF1_DECLARATION_REFERENCE = 0x04,
  SF1_FROM_SYMBOL_LIST = 0x08,
  SF1_IS_CLASS_MEMBER = 0x10,
  SF1_NOT_ENTERED = 0x20,
  SF1_TEMPLATE_PARAMETER = 0x40,
  SF1_IS_COMPANION = 0x80
};
enum {
  SF2_SKIPPED_BY_LOOKUP = 0x01,
  // A template parameter's name bound to its argument in an instantiation scope.
  SF2_TEMPLATE_PARAM_BINDING = 0x02,
  SF2_IS_AMBIGUOUS = 0x04,
  SF2_USING_DIRECTIVE_LOOKUP = 0x08,
  SF2_QUALIFIED_LOOKUP = 0x10
};
enum {
  SF3_NOT_LINKED = 0x01,
  SF3_OVERLOAD_MEMBER = 0x20,
  SF3_INVISIBLE = 0x40,
  SF3_DEPENDENT_PLACEHOLDER = 0x80
};
enum {
  SF4_DEPENDENT_CLASS_MEMBER = 0x01,
  SF4_CONFLICT_BESIDE_USING = 0x02,
  SF4_BASE_MEMBER_PROJECTION = 0x04,
  SF4_USING_DECLARATION = 0x08, // a projection made by a using-declaration
  SF4_LOOKUP_PROJECTION = 0x10, // made and kept by lookup (on unscoped_symbols)
  SF4_FOR_INIT_VARIABLE = 0x20, // declared by a for-initializer into the enclosing scope
  SF4_FOR_INIT_DIFFERENCE = 0x40 // what an ended for-initializer's name denotes now
};
// Flag byte in the supplement of variable symbols.
enum {
  VSF_SET = 0x01,
  VSF_USED = 0x02,
  VSF_VOLATILE_SET = 0x04,
  VSF_VOLATILE_READ_REPORTED = 0x08
};
// Flag byte of a type symbol: it stands for a class or tag name.
const a_byte TSF_NAMES_TAG = 0x01;

// Record of a block-scope extern declaration (kinds 14 and 15).
struct an_extern_decl_record {
  a_type_ptr type;
  void *il_entry; // a_variable or a_routine
  a_byte flags;
};

struct a_projection_record {
  a_symbol *projected;
  void *path_or_value;
};

struct a_dependent_type_fixup;

struct a_class_symbol_supplement {
  a_symbol *constructor;
  a_symbol *destructor;
  a_symbol *assignment_operators;
  a_symbol *class_template;
  void *template_info;
  long scope_number; // -1 until the class scope is first pushed
  a_type_ptr proxy_param_type;
  a_symbol *prototype;
  a_dependent_type_fixup *fixups;
  void *operator_lookup_namespaces;
  void *member_lookup_cache;
  a_source_position position;
  a_byte is_c_language;
  a_byte flags; // CSF_ bits
};
enum { CSF_DEPENDENT_BASES = 0x01, CSF_NEEDS_COMPANIONS = 0x02 };

struct an_enum_symbol_supplement {
  a_dependent_type_fixup *fixups;
  void *word;
};

// Supplement of class and function templates (symbol_records.h).
struct a_template_symbol_supplement;

// Parameter entry of a declarator's parameter list.
struct a_param_entry {
  a_param_entry *next;
  a_symbol *symbol;
  a_type_ptr type;
  a_source_position position;
  a_byte byte; // 3 at creation
  void *words[2];
};

struct a_symbol {
  a_symbol_header *header;
  a_symbol *next; // next in the header list that holds it
  a_symbol *next_in_scope;
  a_symbol *prev_in_scope;
  long scope_number; // -1: outside every scope
  unsigned long decl_seq_number;
  a_source_position decl_position;
  void *parent; // class type, or IL namespace
  a_symbol *companion;
  a_symbol_kind kind;
  a_byte flags1;
  a_byte flags2;
  a_byte flags3;
  a_byte flags4;
  union {
    struct {
      unsigned short token; // 260 (the error token) until set
      a_byte flags;
    } keyword;
    void *macro;
    a_constant_ptr constant;
    a_type_ptr type;         // kinds 3 to 6
    a_variable_ptr variable; // kinds 7 and 9
    a_field_ptr field;
    a_routine_ptr routine; // kinds 10 and 11
    a_label_ptr label;
    an_extern_decl_record *extern_record;
    a_projection_record *projection;
    a_symbol *overload_first;
    a_param_entry *parameter;
    a_template_symbol_supplement *template_supplement;
    a_namespace_ptr name_space;
    a_symbol *projected;         // kind 22
    unsigned long address_space; // kind 23
    void *ptr;
  } kind_data;
  union {
    void *ptr;
    a_byte flag_byte; // kinds 3, 7, 16, 17
    a_class_symbol_supplement *class_info;
    an_enum_symbol_supplement *enum_info;
    void *namespace_info;
    void *routine_info;
    unsigned long message_number; // keyword "unimplemented"
  } supplement;
  a_source_position kind_position; // variables: position of the last set before a read
};

// ---------------------------------------------------------------------------------------
// Identifier locators
// ---------------------------------------------------------------------------------------
enum {
  LQ_QUALIFIED = 0x01,
  LQ_GLOBAL_QUALIFIED = 0x02,
  LQ_SCANNER_BIT = 0x04,
  LQ_OPERATOR_NAME = 0x08,
  LQ_CONVERSION_NAME = 0x10,
  LQ_DESTRUCTOR_NAME = 0x20,
  LQ_NESTED_CLASS_NAME = 0x40,
  LQ_ACCESS_ERROR_REPORTED = 0x80
};
enum {
  LF_PARAMETER_QUALIFIED = 0x01, // an instance's name qualified by a type parameter ("T::x")
  LF_IS_ERROR_LOCATOR = 0x08,
  LF_KEEP_SYMBOL = 0x10,
  LF_EXPLICITLY_QUALIFIED = 0x20,
  LF_CLASS_QUALIFIER = 0x40,
  LF_TEMPLATE_ID = 0x80
};

struct a_locator {
  a_symbol_header *header;
  a_source_position position;
  a_byte qual_flags;
  a_byte flags;
  a_byte scanner_bytes[2];
  a_symbol *symbol;
  void *qualifier;
  void *template_args;
  unsigned long special;
};
extern const a_locator empty_locator;
inline a_boolean is_error_locator(const a_locator *l) {
  return (l->flags & LF_IS_ERROR_LOCATOR) != 0;
}

// ---------------------------------------------------------------------------------------
// Interfaces of the table
// ---------------------------------------------------------------------------------------
a_symbol *lookup_symbol_header(const char *text, unsigned long length, a_locator *locator);
a_symbol_header *find_symbol_header(const char *text, unsigned long length, a_locator *locator);
// The header that is first in the text's bucket chain (tests of move-to-front).
a_symbol_header *first_header_in_bucket(unsigned long bucket);
// The buckets were replaced as a whole (a precompiled header restored): the next lookup
// rebuilds the index it keeps beside them.
void forget_symbol_header_index(void);
a_symbol *make_symbol(a_symbol_kind kind, a_symbol_header *header, const a_source_position *pos);
void set_symbol_kind(a_symbol *symbol, a_symbol_kind kind);
a_symbol_header *error_symbol_header(void);
a_name_space_class name_space_class_of(const a_symbol *symbol);

long new_scope_number(void);
long scope_number_owner_table_capacity(void);
a_trans_unit *trans_unit_for_symbol(const a_symbol *symbol);
a_boolean symbol_in_trans_unit(const a_symbol *symbol, a_trans_unit *unit);
a_symbol *find_label_symbol(a_symbol_header *header);
a_symbol *find_macro_symbol(a_symbol_header *header);
a_symbol *lookup_macro_name(const char *text, unsigned long length, a_locator *locator);
void make_locator_for_symbol(a_symbol *symbol, a_locator *locator);
void clear_locator_qualification(a_locator *locator);
void make_error_locator(a_locator *locator);

// Referenced marks. A reference recorded together with a declaration (the first
// recording of a new routine or variable) only notes the declaration; it does not make
// the symbol count as referenced for the end-of-scope checks.
void note_declaration_reference(a_symbol *symbol);
void mark_symbol_referenced(a_symbol *symbol);
a_boolean symbol_is_referenced(const a_symbol *symbol);

void sym_tbl_init(void);
void reset_symbol_table(void);
void init_symbol_table_for_unit(void);
// Names under which the front end's initialisation calls the two above.
void sym_tbl_reset(void);
void sym_tbl_unit_init(void);

// Per-unit state.
extern a_locator curr_token_locator;
extern unsigned long decl_seq_counter; // next declaration sequence number
extern long file_scope_number;
extern a_boolean scopeless_symbols_inactive;
extern a_symbol *first_scopeless_symbol;
extern a_symbol *last_scopeless_symbol;
extern unsigned long next_named_address_space;
// Per-compilation state.
extern long scope_number_counter;
extern a_boolean declared_name_marking; // sets UF_DECLARED_NAME on new symbols' headers
extern a_boolean name_recording;        // keeps the creation-order list of headers
extern a_symbol_header *first_created_header;
extern a_symbol_header *last_created_header;

// ---------------------------------------------------------------------------------------
// Special symbols and names
// ---------------------------------------------------------------------------------------
a_symbol *make_unnamed_tag_symbol(a_symbol_kind kind, const a_source_position *pos);
a_symbol *make_unnamed_symbol(a_symbol_kind kind, const a_source_position *pos);
a_symbol *make_unnamed_symbol_in_scope(a_symbol_kind kind, const a_source_position *pos,
                                       long scope_number);
a_symbol *get_unnamed_field_symbol(void);
// The class template that stands in for an erroneous template name, once per unit.
a_symbol *get_error_class_template_symbol(void);
// A namespace made by the front end (C++): its symbol, IL namespace and scope.
a_symbol *make_namespace_symbol(const char *text, a_symbol **slot);
a_symbol *get_std_namespace_symbol(void);
// The symbol lists of a namespace (aliases followed).
a_pointers_block *pointers_block_of_namespace(void *il_namespace);
a_boolean is_unnamed_tag_symbol(const a_symbol *symbol);
// A class, struct, union or enum tag.
a_boolean is_tag_symbol(const a_symbol *symbol);
a_symbol_header *operator_name_header(int operator_kind);
void make_operator_locator(int operator_kind, a_locator *locator, const a_source_position *pos);
// "~" + the locator's name, looked up; the locator keeps only its position.
a_symbol *make_destructor_name_locator(a_locator *locator);
// At the identifier after "~" (at TILDE): the current token becomes the destructor's name,
// placed at the "~".
void make_current_token_destructor_name(const a_source_position *tilde);
void change_class_locator_into_constructor_locator(a_locator *locator,
                                                   const a_source_position *pos);
a_boolean locator_names_qualifying_class(const a_locator *locator);
a_symbol *make_class_symbol_for_type(a_type_ptr class_type, const char *text);
void enter_injected_class_name(a_symbol *class_symbol);
a_symbol *make_undefined_symbol_for_locator(a_locator *locator);
a_symbol *make_unnamed_namespace_symbol(const a_source_position *pos);
a_boolean is_unnamed_namespace_symbol(const a_symbol *symbol);
// Microsoft mode (version 1300 on, old for-init scoping): a variable of a for-initializer
// that a later variable of its scope hides (warning 1200) instead of conflicting with it.
a_boolean is_hideable_for_init_variable(const a_symbol *symbol);
// "operator " + the type's text; compatible types share one header (per unit).
a_symbol_header *conversion_function_name_header(a_type_ptr type);
// The conversion type that a conversion-function name's header stands for, or null.
a_type_ptr conversion_type_of_header(const a_symbol_header *header);
void make_conversion_function_locator(a_type_ptr type, a_locator *locator,
                                      const a_source_position *pos);
// Whether the current token, a destructor name, names the class.
a_boolean destructor_name_matches_class(const a_symbol *class_symbol);
// Gives the std namespace its position and enters it at the file scope, once per unit.
void declare_std_namespace(a_locator *locator);
// va_list lives in namespace std (C++); no command-line option sets it yet.
extern a_boolean va_list_in_std_namespace;
// The va_list type of the unit, made on first use as a typedef "va_list" at the file
// scope (or in std): of the file-scope typedef "__kdx_va_list" when there is one, else
// of void *.
a_type_ptr get_va_list_type(a_boolean flag);
// C: a file-scope typedef "va_list" (the standard header's) becomes the unit's va_list type,
// and from then on va_start, va_arg, va_end and, in C99 mode, va_copy are keywords: the
// front end's variable-argument operators. A macro of the same name still takes precedence.
void record_va_list_typedef(a_type_ptr typeref);
// Declarations the front end makes itself.
a_symbol *declare_implicit_routine(a_locator *locator, a_type_ptr routine_type);
void declare_alloca(void);
a_symbol *declare_builtin_typedef(a_type_ptr type, const char *text);
void declare_size_t(void);
void declare_bool_typedef(void);
a_symbol *global_operator_new_or_delete_symbol(int operator_kind);
// The macro name of a push_macro or pop_macro pragma: ("name"); none after a warning.
a_symbol_header *parse_pragma_macro_name(a_pragma_ptr pragma, a_source_position *out_pos);

// ---------------------------------------------------------------------------------------
// Entering and removing symbols
// ---------------------------------------------------------------------------------------
void add_symbol_to_scope_list(a_symbol *symbol, int depth, a_boolean *quiet);
a_symbol *link_symbol_into_symbol_table(a_symbol *symbol, int depth, a_boolean quiet);
void enter_symbol_in_scope(a_symbol *symbol, int depth, a_boolean quiet);
void unlink_symbol_from_symbol_table(a_symbol *symbol);
void remove_symbol_from_scope_list(a_symbol *symbol);
void remove_symbol(a_symbol *symbol);
a_symbol *add_symbol_to_inactive_list(a_symbol *symbol);
void remove_function_from_overload_set(a_symbol *function, a_symbol *overload_set);
void remove_symbol_from_inactive_list(a_symbol *symbol);
a_symbol *enter_symbol_for_locator(a_symbol_kind kind, a_locator *locator, int depth,
                                   a_boolean *quiet);
a_symbol *enter_named_symbol(const char *text, unsigned long length, a_symbol_kind kind, int depth);
void enter_keyword(int token, const char *text);
a_symbol *enter_named_address_space(const char *text);
void enter_predefined_named_address_spaces(void);
a_symbol *enter_typedef(a_type_ptr type, a_locator *locator, int depth, a_boolean quiet);
a_symbol *copy_symbol(a_symbol *symbol, int depth, a_boolean *quiet);
void enter_symbol_list_in_curr_scope(a_symbol *first);
void enter_symbol_in_decl_scope(a_symbol *symbol);
void relink_unnamed_tag_symbol(a_symbol *tag, a_locator *locator);
a_symbol *inactive_placeholder_symbol_for_locator(a_locator *locator);
a_symbol *make_extern_declaration_record(a_symbol_kind kind, a_locator *locator);
// The record of a block-scope extern declaration of the name at the file scope: for a
// routine type a routine record, for another type a variable record, without a type the
// first record.
a_symbol *find_extern_declaration_record(a_locator *locator, a_storage_class decl_kind,
                                         a_type_ptr type, a_locator *out_locator);
void enter_parameter_symbol(a_locator *locator, a_type_ptr type, const a_source_position *pos,
                            a_byte byte, a_param_entry **list, a_param_entry **tail);
a_param_entry *find_parameter_entry(const a_locator *locator, a_param_entry *list);
a_param_entry *alloc_param_entry(void);
void free_symbol_list(a_param_entry *list);

// ---------------------------------------------------------------------------------------
// Symbols and their IL entries
// ---------------------------------------------------------------------------------------
void *il_entry_kind_for_symbol(const a_symbol *symbol, an_il_entry_kind *kind);
void *il_entry_for_symbol(const a_symbol *symbol, an_il_entry_kind *kind);
a_source_correspondence *source_corresp_for_symbol(const a_symbol *symbol);
void set_il_entry_name(a_source_correspondence *entry, const a_symbol_header *header);
void clear_il_entry_name(a_source_correspondence *entry);
int set_il_entry_symbol(a_source_correspondence *entry, a_symbol *symbol);
void set_il_entry_symbol_without_scope(a_source_correspondence *entry, a_symbol *symbol);
void set_class_membership(a_symbol *symbol, a_source_correspondence *entry, a_type_ptr class_type);
a_namespace_ptr set_namespace_membership(a_symbol *symbol, a_source_correspondence *entry,
                                         a_namespace_ptr ns);
void copy_membership_to_il_entry(a_source_correspondence *entry, a_symbol *symbol);
a_namespace_ptr namespace_of_symbol(const a_symbol *symbol);
// Follows typerefs, pointers, pointers to members and array elements to a routine type.
a_type_ptr routine_type_of_symbol(const a_symbol *symbol);
// Links a new variable, routine, label or type to its symbol in both directions.
void link_symbol_and_il_entry(a_symbol *symbol, void *entry);

// ---------------------------------------------------------------------------------------
// Fix-up records
// ---------------------------------------------------------------------------------------
struct a_dependent_type_fixup {
  a_dependent_type_fixup *next;
  a_source_position position;
  a_byte fixup_kind;
  a_byte expected_kind;
  void *entity;
};
a_dependent_type_fixup *add_dependent_type_fixup_entry(a_type_ptr type, a_byte fixup_kind,
                                                       void *entity, a_byte expected_kind,
                                                       const a_source_position *pos);
void check_dependent_type_fixup_list(a_symbol *symbol);
// Applies the fix-ups waiting for a struct, union or class that has just been completed.
void apply_class_completion_fixups(a_type_ptr class_type);

#endif
