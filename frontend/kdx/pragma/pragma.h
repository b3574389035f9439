// Pending pragmas: the pragmas read since the last token (#pragma lines and lint comments),
// attached to the token that follows them and handed to the construct they precede.
#pragma once

#include <string>
#include <vector>

#include "il.h"
#include "token_cache.h"

// Pragma kinds the lexer itself creates and those the target code names; the others are
// numbered by the pragma name table.
enum {
  pk_none = 0,
  pk_argsused = 3,
  pk_varargs = 4,
  pk_notreached = 5,
  pk_pack = 9,
  pk_stdc = 15,
  pk_asm = 26,
  pk_endasm = 27,
  pk_fixed_section = 43,
  pk_section = 28,
  pk_section_upper = 63,
  pk_asm_upper = 78,
  pk_interrupt = 32,
  pk_inline = 33,
  pk_inline_asm = 34,
  pk_entry = 38,
  pk_unpack = 41,
  pk_bit_order = 44,
  pk_address = 45,
  pk_noinline = 113,
  pk_packoption = 114,
  pk_noinstalign = 123,
  pk_instalign4 = 124,
  pk_instalign8 = 125,
  pk_align4 = 126,
  pk_block_interrupt = 127,
  pk_pmodule = 128,
  pk_interrupt_brk = 129,
  pk_rtos_interrupt = 130,
  pk_rtos_task = 132,
  pk_callt = 134,
  pk_saddr = 135,
  pk_stack_protector = 187,
  pk_no_stack_protector = 188,
  pk_register_group = 189,
  pk_near = 190,
  pk_far = 191,
  pk_misra2012_info = 192,
  pk_last = 195
};
enum { pragma_name_table_size = 196 };
// The spelling of each kind (kinds 9 and 40 share "pack").
extern const char *const pragma_kind_names[pragma_name_table_size];

typedef int a_pragma_binding;
enum {
  pbk_next_construct = 0,
  pbk_immediate = 1,
  pbk_scope = 2,
  pbk_preproc_immediate = 3
};

struct a_pending_pragma;
// Immediate kinds get only the pragma; next-construct kinds also the declared symbol or the
// statement.
typedef void (*a_pragma_handler)(a_pending_pragma *pragma, a_symbol_ptr symbol,
                                 a_statement_ptr statement);

// Handler of the message-severity pragmas (kinds 16 to 21): the pragma's tokens are the
// list of message numbers and tags.
void process_diag_pragma(a_pending_pragma *pragma, a_symbol_ptr symbol,
                         a_statement_ptr statement);

struct a_pragma_kind_description {
  a_pragma_kind_description *next; // next description recognised by name
  a_byte kind;
  a_pragma_binding binding;
  a_pragma_handler handler;
  a_byte flags;  // pkf_ values
  a_byte flags2; // pkf2_ values
  int misplacement_severity;
};
enum {
  pkf_applies_to_declarations = 0x01,
  pkf_applies_to_statements = 0x02,
  pkf_il_entry_at_file_scope = 0x04,
  pkf_create_il_entry = 0x08,
  pkf_make_argument_text = 0x10,
  pkf_expand_macros = 0x20,
  pkf_scan_as_source = 0x40,
  pkf_fetch_pp_tokens = 0x80
};
enum {
  pkf2_omit_from_c_output = 0x01,
  pkf2_not_recognised_by_name = 0x02,
  pkf2_c_output_prints_specially = 0x04
};

struct a_pending_pragma {
  a_pending_pragma *next;
  a_pragma_kind_description *description; // null: a #pragma whose name is not recognised yet
  a_token_cache tokens;                    // the tokens after the pragma's name
  a_source_position name_position;
  a_source_position directive_position;
  a_byte flags; // ppf_ values
  const char *argument_text;
  a_pragma_ptr il_entry;
  unsigned long kind_word; // VARARGS: the argument count (16 bits)
  const char *name;        // the name as written in a #pragma line, null for lint comments
  const char *asm_block;   // "asm" of J9 and N22D: the lines up to "#pragma endasm"
};
// Flag bit of a statement that has an associated pragma.
enum { STMT_HAS_ASSOCIATED_PRAGMA = 0x10 };
enum {
  ppf_owns_tokens = 0x01,
  ppf_from_pragma_operator = 0x02,
  ppf_legacy_syntax = 0x04
};

// The registered kinds (null: not available in this compilation) and the list of the
// kinds recognised by name, the latest registration first.
extern a_pragma_kind_description *pragma_kind_table[pk_last];
extern a_pragma_kind_description *pragma_kind_descriptions;

// The pragmas read before the current token, in order; pragmas kept for the construct that
// follows, in order.
extern a_pending_pragma *pending_pragma_list;
extern a_pending_pragma *curr_construct_pragmas;

// The description of a kind: the registered one, or a description of binding
// "next construct" that stands for the kind until kinds are registered.
a_pragma_kind_description *pragma_kind_description(int kind);

// ---------------------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------------------
// Registers the core kinds and those of the selected family (once, after the options).
void init_pragma_kinds();
// Forgets every registration (#pragma lines are then kept unrecognised).
void clear_pragma_kinds();
// Whether init_pragma_kinds has run: before it, #pragma lines are kept unrecognised.
extern a_boolean pragma_kinds_registered;
// One kind; flags and flags2 are pkf_ and pkf2_ values. Registration faults are internal
// errors (a kind registered twice, a binding without its flags).
a_pragma_kind_description *add_pragma_kind_description(int kind, a_pragma_binding binding,
                                                       a_pragma_handler handler, int flags,
                                                       int flags2, int misplacement_severity);
// The registered description whose kind is spelled so, latest registration first; null
// when none.
a_pragma_kind_description *find_pragma_kind_by_name(const char *name, size_t length);

a_pending_pragma *alloc_pending_pragma(a_pragma_kind_description *description);
// A pragma of the kind at the position, appended to the pending list (lint comments).
a_pending_pragma *add_pending_pragma(int kind, const a_source_position *position);
void append_curr_token_pragma(a_pending_pragma *pragma);
a_pending_pragma *copy_pragma_list(const a_pending_pragma *list);
void free_pragma(a_pending_pragma *pragma);
void free_pragma_list(a_pending_pragma *list);
// Takes the pending list (for a kind-3 cache entry or a saved construct).
a_pending_pragma *take_pending_pragma_list();
// Puts a list back in front of whatever is pending, keeping the order of appearance.
void restore_pending_pragma_list(a_pending_pragma *list);
// A #pragma line (its tokens from the directive name on) as a pending pragma whose kind is
// not recognised yet: its name, its argument text and its tokens as preprocessing tokens.
a_pending_pragma *add_pragma_directive(const std::vector<a_pp_token> &line,
                                       const std::string &arguments);
// How many #pragma lines the unit has given the parser so far.
extern unsigned long pragma_directives_added;
void process_curr_token_pragmas();

// ---------------------------------------------------------------------------------------
// Binding to constructs. The declaration and statement parsers call
// select_curr_construct_pragmas when a construct starts (its first token is current) and
// process_pragmas_bound_to_construct for each declared entity or parsed statement; the
// list lives in the innermost scope-stack entry.
// ---------------------------------------------------------------------------------------
a_boolean select_curr_construct_pragmas(a_boolean append);
// J9 and N22D read "#pragma asm" blocks; where such a block may bind to a construct.
a_boolean asm_pragma_blocks_collected();
a_boolean is_asm_pragma_context();
void process_pragmas_bound_to_construct(a_symbol_ptr symbol, a_statement_ptr statement);
// Where a construct cannot take pragmas: each gets 609 with its kind's severity.
void discard_curr_construct_pragmas();
void free_curr_construct_pragmas();
a_pending_pragma *take_curr_construct_pragmas();
// Whether the current construct has pragmas waiting for it.
a_boolean curr_construct_pragmas_pending();
// Appends a list taken with take_curr_construct_pragmas to the current construct's list
// (the pragmas move into a scope pushed meanwhile).
void append_curr_construct_pragmas(a_pending_pragma *list);
void reactivate_curr_construct_pragmas(a_pending_pragma *list);
// 609 for each (none for severity 2), then freed; pop_scope's end of a scope's pragmas.
void discard_pending_pragma_list(a_pending_pragma *list);
// The pragmas of a kind kept for the current construct (binding 0) or in the scopes'
// pending lists; the caller owns the result.
a_pending_pragma *fetch_scope_pragmas_of_kind(int kind, a_symbol_ptr symbol,
                                              a_statement_ptr statement, a_boolean stop);
a_pending_pragma *create_il_entry_for_pragma(a_pending_pragma *pragma, a_symbol_ptr symbol,
                                             a_statement_ptr statement);
// entity_kind iek_statement (with a statement) or that of an IL entry; file_scope puts an
// entry without entity at the file scope.
a_pending_pragma *add_pragma_to_il(a_pending_pragma *pragma, an_il_entry_kind entity_kind,
                                   void *entity, a_boolean file_scope);
// The MISRA-2012 information lines (kind 192), registered when "misra2012_info" names a
// file and recognised only while that file is read.
void register_misra_info_pragma_kind();
// A declaration of the information file that declared no symbol (the stub union): its
// "file" line is read with the declared type.
void process_misra_info_declaration_pragmas(a_type_ptr declared_type);
// End of the unit: pragmas still pending, then remark 3009 for function pragmas that named
// nothing declared.
void wrapup_translation_unit_pragmas();
// Start-up: the section table and the registration of the kinds.
void pragma_one_time_init();
// Per-unit reset: pending and kept pragmas are dropped.
void pragma_unit_init();
// Deletes every pending-pragma record once a run is over, wherever it is.
void release_pragma_records();
