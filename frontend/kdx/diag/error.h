// Numbered diagnostics of the front end: severities, the report entry points every
// subsystem calls, internal errors and assertions, and the text formatting they share.
#pragma once

#include <cstdio>
#include <cstring>

#include "il.h" // a_source_position, a_type, a_symbol

// ---------------------------------------------------------------------------------------
// Severities and kinds
// ---------------------------------------------------------------------------------------
typedef int a_diag_severity;
enum {
  es_suppressed = 2,          // only as an override value
  es_remark = 3,              // "M"
  es_warning = 4,             // "W"
  es_misra_rule = 5,          // "M", counted as a warning
  es_discretionary_error = 6, // "E", an error that overrides may create or lower
  es_error = 7,               // "E"
  es_catastrophe = 8,         // "F"
  es_command_line_error = 9,  // "F"
  es_internal_error = 12      // "C"
};

typedef int a_diag_kind;
enum {
  dk_single = 0,
  dk_group_start = 1,
  dk_group_note = 2,
  dk_group_end = 3,
  dk_context_header = 4,
  dk_context_end = 5
};

typedef int an_error_code;
enum { last_error_code = 3133 };

// ---------------------------------------------------------------------------------------
// Settings and counters of the diagnostics module (defaults from init_error_module)
// ---------------------------------------------------------------------------------------
extern FILE *error_output;                // standard error unless "error_output" names a file
extern FILE *raw_listing;                 // "list"; none by default
extern int suppress_raw_listing_diags;    // the VT family writes no diagnostics to it
extern a_diag_severity min_severity;      // 4; "no_warnings" 6, "remarks" 3
extern unsigned long error_limit;         // 100
extern int context_limit;                 // 10
extern int brief_diagnostics;             // 1
extern int wrap_diagnostics;              // 1
extern int japanese_messages;             // 0: English texts, capitalised
extern int count_only_diagnostics;        // count remarks, warnings and errors without writing
extern int strict_discretionary_severity; // strict mode: required diagnostics
extern int strict_severity;               // strict mode: extension diagnostics
extern int anachronism_severity;          // 4 with "anachronisms", 7 otherwise

extern unsigned long remark_count;
extern unsigned long warning_count;     // severities 4 and 5
extern unsigned long error_count;       // severities 6 and 7
extern unsigned long catastrophe_count; // severities 8, 9 and 12
// Errors plus catastrophes: zero means the compilation is error-free so far.
unsigned long total_error_count();
// Errors written to the error output by a forked reader, counted as this unit's own.
void count_errors_written_elsewhere(int count);
// While a template's prototype is read, only the messages this keeps are written and counted
// (null: all of them).
extern a_boolean (*diag_kept_in_prototype)(an_error_code number, a_diag_severity sev,
                                           const a_source_position *pos);

// The current position of the "curr_pos" entry points; the lexer keeps it at the token.
extern a_source_position current_diag_position;

// Text of a command-line macro definition being processed (set by the preprocessor).
extern const char *command_line_macro_text;

// ---------------------------------------------------------------------------------------
// Module control, catalogue and severity overrides
// ---------------------------------------------------------------------------------------
void init_error_module();
void reset_error_module_for_unit();
void register_error_pch_variables();
const char *error_text(an_error_code number);         // current language
const char *english_error_text(an_error_code number); // null when the row has no text
int set_message_severity(an_error_code number, int code, int also_default);
// Whether an option or a pragma made some message an error.
a_boolean message_severity_raised();
int set_message_severity_by_tag(const char *tag, int code, int also_default);
an_error_code error_code_for_tag(const char *tag); // -1 when unknown
void use_japanese_messages();
void use_english_messages();

// The one reporting routine: severity check, fill-ins, output, counting, limits.
int diag_message(an_error_code number, const a_source_position *pos, a_diag_severity severity,
                 a_diag_kind kind);

unsigned long update_file_index(void *file, unsigned long line, long file_position);
unsigned long add_file_index(void *file);
void reset_file_index();

// ---------------------------------------------------------------------------------------
// Fill-in slots (index 1 or 2)
// ---------------------------------------------------------------------------------------
void clear_diag_fill_ins();
void set_diag_str_fill_in(int index, const char *text);
void set_diag_type_fill_in(int index, a_type *type);
void set_diag_pos_fill_in(int index, const a_source_position *pos);
void set_diag_sym_fill_in(int index, a_symbol *sym);
void set_diag_rule_text(const char *text); // messages 3028 and 3086
int message_has_fill_ins(an_error_code number);

// Printers of type and symbol texts, installed by the IL-to-text and symbol-table code.
// A symbol printer receives the symbol and the flags of the %n form ("o", "a", "p", "t",
// "f", "d", "T") as a string and appends the summary text.
struct a_diag_text; // opaque growing text of the segment being formatted
void append_diag_text(a_diag_text *text, const char *s);
extern void (*diag_type_printer)(a_type *type, a_diag_text *out);
extern void (*diag_symbol_printer)(a_symbol *sym, const char *form,
                                   const a_source_position *diag_pos, a_diag_text *out);
// The summary of a symbol for %n (kind word, quoted name, template arguments, declaration
// position, translation unit), used when no symbol printer is installed. The name comes
// from the name printer (the qualified name; with full set the full form with its type and
// parameters, returning 1 when it printed the type), else from the symbol's header.
extern int (*diag_symbol_name_printer)(a_symbol *sym, int full, a_diag_text *out);
void form_symbol_summary(a_symbol *sym, const char *form, const a_source_position *diag_pos,
                         a_diag_text *out);
// The message number of a symbol's kind word in diagnostics; 0 for none, -1 for
// "__interface".
int symbol_kind_word(const a_symbol *sym);
// Returns the text of a type as the diagnostics show it; the next call reuses the buffer.
const char *form_type_text(a_type *type, unsigned long *length);

// ---------------------------------------------------------------------------------------
// Entry points (severity first, then the message number, where a severity is passed)
// ---------------------------------------------------------------------------------------
int diag_at_pos(a_diag_severity sev, an_error_code n, const a_source_position *pos);
int diag_at_curr_pos(a_diag_severity sev, an_error_code n);
int diag_at_pos_with_str(a_diag_severity sev, an_error_code n, const a_source_position *pos,
                         const char *str);
int diag_at_pos_with_type(a_diag_severity sev, an_error_code n, const a_source_position *pos,
                          a_type *type);
int diag_at_pos_with_types(a_diag_severity sev, an_error_code n, const a_source_position *pos,
                           a_type *type1, a_type *type2);
int diag_at_curr_pos_with_type(a_diag_severity sev, an_error_code n, a_type *type);
int diag_at_pos_with_sym(a_diag_severity sev, an_error_code n, const a_source_position *pos,
                         a_symbol *sym);
int diag_at_curr_pos_with_sym(a_diag_severity sev, an_error_code n, a_symbol *sym);
int diag_at_pos_with_pos(a_diag_severity sev, an_error_code n, const a_source_position *pos,
                         const a_source_position *pos1);
int diag_at_pos_with_pos_and_sym(a_diag_severity sev, an_error_code n, const a_source_position *pos,
                                 const a_source_position *pos1, a_symbol *sym);
int diag_at_pos_with_syms(a_diag_severity sev, an_error_code n, const a_source_position *pos,
                          a_symbol *sym1, a_symbol *sym2);
int diag_at_pos_with_sym_and_type(a_diag_severity sev, an_error_code n,
                                  const a_source_position *pos, a_symbol *sym, a_type *type);
int diag_at_pos_with_str_and_sym(a_diag_severity sev, an_error_code n, const a_source_position *pos,
                                 const char *str, a_symbol *sym);
int start_diag_at_pos(a_diag_severity sev, an_error_code n, const a_source_position *pos);
int start_diag_at_pos_with_type(a_diag_severity sev, an_error_code n, const a_source_position *pos,
                                a_type *type);
int start_diag_at_pos_with_sym(a_diag_severity sev, an_error_code n, const a_source_position *pos,
                               a_symbol *sym);

int remark_at_pos(an_error_code n, const a_source_position *pos);
int remark_at_curr_pos(an_error_code n);
int remark_at_pos_with_str(an_error_code n, const a_source_position *pos, const char *str);
int remark_at_pos_with_sym(an_error_code n, const a_source_position *pos, a_symbol *sym);
int remark_at_curr_pos_with_sym(an_error_code n, a_symbol *sym);
int remark_at_pos_with_str_and_sym(an_error_code n, const a_source_position *pos, const char *str,
                                   a_symbol *sym);

int warning_at_pos(an_error_code n, const a_source_position *pos);
int warning_at_curr_pos(an_error_code n);
int warning_at_pos_with_str(an_error_code n, const a_source_position *pos, const char *str);
int warning_at_curr_pos_with_str(an_error_code n, const char *str);
int warning_at_pos_with_strs(an_error_code n, const char *str1, const char *str2,
                             const a_source_position *pos);
int warning_at_pos_with_type(an_error_code n, const a_source_position *pos, a_type *type);
int warning_at_pos_with_types(an_error_code n, const a_source_position *pos, a_type *type1,
                              a_type *type2);
int warning_at_pos_with_types_if_used(an_error_code n, const a_source_position *pos, a_type *type1,
                                      a_type *type2);
int warning_at_curr_pos_with_type(an_error_code n, a_type *type);
int warning_at_pos_with_sym(an_error_code n, const a_source_position *pos, a_symbol *sym);
int warning_at_curr_pos_with_sym(an_error_code n, a_symbol *sym);
int warning_at_pos_with_syms(an_error_code n, const a_source_position *pos, a_symbol *sym1,
                             a_symbol *sym2);
int warning_at_pos_with_sym_and_type(an_error_code n, const a_source_position *pos, a_symbol *sym,
                                     a_type *type);
int warning_at_pos_with_str_and_sym(an_error_code n, const a_source_position *pos, const char *str,
                                    a_symbol *sym);
int start_warning_at_pos_with_sym(an_error_code n, const a_source_position *pos, a_symbol *sym);

int downgradable_error_at_pos(const a_source_position *pos, an_error_code n);
int error_at_pos(an_error_code n, const a_source_position *pos);
int error_at_curr_pos(an_error_code n);
int error_at_pos_with_str(an_error_code n, const a_source_position *pos, const char *str);
int error_at_curr_pos_with_str(an_error_code n, const char *str);
int error_at_pos_with_strs(an_error_code n, const a_source_position *pos, const char *str1,
                           const char *str2);
int error_at_pos_with_str_and_type(an_error_code n, const a_source_position *pos, const char *str,
                                   a_type *type);
int error_at_pos_with_type(an_error_code n, const a_source_position *pos, a_type *type);
int error_at_pos_with_types(an_error_code n, const a_source_position *pos, a_type *type1,
                            a_type *type2);
int error_at_pos_with_types_if_used(an_error_code n, const a_source_position *pos, a_type *type1,
                                    a_type *type2);
int error_at_curr_pos_with_type(an_error_code n, a_type *type);
int error_at_pos_with_sym(an_error_code n, const a_source_position *pos, a_symbol *sym);
int error_at_curr_pos_with_sym(an_error_code n, a_symbol *sym);
int error_at_pos_with_syms(an_error_code n, const a_source_position *pos, a_symbol *sym1,
                           a_symbol *sym2);
int error_at_pos_with_sym_and_type(an_error_code n, const a_source_position *pos, a_symbol *sym,
                                   a_type *type);
int error_at_pos_with_str_and_sym(an_error_code n, const a_source_position *pos, const char *str,
                                  a_symbol *sym);
int error_at_curr_pos_and_skip(an_error_code n);
int start_error_at_pos(an_error_code n, const a_source_position *pos);
int start_error_at_pos_with_str(an_error_code n, const a_source_position *pos, const char *str);
int start_error_at_pos_with_type(an_error_code n, const a_source_position *pos, a_type *type);
int start_error_at_pos_with_types(an_error_code n, const a_source_position *pos, a_type *type1,
                                  a_type *type2);
int start_error_at_pos_with_sym(an_error_code n, const a_source_position *pos, a_symbol *sym);
int start_error_at_pos_with_str_and_sym(an_error_code n, const a_source_position *pos,
                                        const char *str, a_symbol *sym);

[[noreturn]] void catastrophic_error_at_pos_with_str(an_error_code n, const a_source_position *pos,
                                                     const char *str);
[[noreturn]] void catastrophic_error_at_pos_with_strs(an_error_code n, const char *str1,
                                                      const char *str2,
                                                      const a_source_position *pos);
[[noreturn]] void catastrophic_error_with_str(an_error_code n, const char *str);
[[noreturn]] void catastrophic_error_at_pos(an_error_code n, const a_source_position *pos);
[[noreturn]] void catastrophic_error_at_curr_pos(an_error_code n);
[[noreturn]] void catastrophic_error_with_message_text(an_error_code n, an_error_code text_number);
[[noreturn]] void catastrophic_error_no_pos(an_error_code n);
[[noreturn]] void catastrophic_error_no_pos_with_str(an_error_code n, const char *str);
int start_command_line_error_with_str(an_error_code n, const char *str);

int add_diag_note(an_error_code n);
int add_diag_note_with_str(an_error_code n, const char *str);
int add_diag_note_with_type(an_error_code n, a_type *type);
int add_diag_note_with_sym(an_error_code n, a_symbol *sym);
int add_diag_note_with_pos(an_error_code n, const a_source_position *pos);
int end_grouped_diag();
void close_grouped_diag();

void pch_message(an_error_code n, unsigned long value);

// Diagnostic pragmas: the pragma kinds and the severity code each gives (2 suppress,
// 3 remark, 4 warning, 6 error, 1 once, 0 back to the default).
enum {
  pragma_kind_diag_suppress = 16,
  pragma_kind_diag_remark = 17,
  pragma_kind_diag_warning = 18,
  pragma_kind_diag_error = 19,
  pragma_kind_diag_once = 20,
  pragma_kind_diag_default = 21
};
int diag_pragma_code(int pragma_kind);
// Reads the pragma's list from the current tokens (an optional "=", then numbers and tags
// separated by commas, up to the end-of-source token that ends a pragma scan) and applies
// the code to each message; warnings 1222, 1223, 1224 and 253 go to the pragma's position.
// Returns 1 when the list ended at an unexpected token (the rest is not reported again).
int apply_diag_pragma_list(int code, const a_source_position *pragma_pos);
// The work of the diagnostic pragmas' handler: the pragma's cached tokens (after its name,
// ended by an end-of-source token) are read as its list; tokens after a list that ended
// early are skipped without message 14.
struct a_token_cache;
void process_diag_pragma_tokens(int pragma_kind, a_token_cache *tokens,
                                const a_source_position *directive_pos);

// Reported-diagnostic table used while instantiation contexts are active.
int diag_reported_at_pos(an_error_code n, a_diag_severity sev, const a_source_position *pos);
void remember_diag_at_pos(an_error_code n, a_diag_severity sev, const a_source_position *pos);

// Instantiation context shown after a diagnostic: the template module installs the hook,
// which returns the number of lines (entries of its instantiation-context stack that are
// shown; 0 when none) and points at them. Messages 454, 455, 462, 527 or 528; the symbol
// and position fill the message's %n and %p.
struct an_instantiation_context_line {
  // Made whole, padding included: lines made on the stack are kept in records that a
  // precompiled header saves, where the stack's bytes must not go.
  an_instantiation_context_line(an_error_code m = 0, a_symbol *s = nullptr,
                                const a_source_position &p = null_source_position) {
    std::memset(static_cast<void *>(this), 0, sizeof *this);
    message = m;
    symbol = s;
    position.seq = p.seq;
    position.column = p.column;
  }
  an_error_code message;
  a_symbol *symbol;
  a_source_position position;
};
extern int (*instantiation_context_lines)(const an_instantiation_context_line **lines);
// The context lines after a diagnostic; secondary_unit names the translation unit when
// the diagnostic arose in a secondary one (null otherwise).
void write_context_output(const an_instantiation_context_line *lines, int count,
                          const char *secondary_unit, const a_source_position *diag_pos,
                          a_diag_severity sev);
// File name of the current translation unit when it is a secondary one, else null.
const char *secondary_unit_file_name();

// ---------------------------------------------------------------------------------------
// Internal errors and assertions
// ---------------------------------------------------------------------------------------
[[noreturn]] void internal_error(const char *text);
[[noreturn]] void assertion_failed(const char *path, int line, const char *function,
                                   const char *message);
void record_pending_assertion(const char *path, int line, const char *function,
                              const char *message);
void check_pending_assertion();

// check_assertion(cond): a failed consistency check ends the run as an internal error.
#define check_assertion(cond)                                                                      \
  ((cond) ? (void)0 : assertion_failed(__FILE__, __LINE__, __func__, #cond))
#define check_assertion_msg(cond, msg)                                                             \
  ((cond) ? (void)0 : assertion_failed(__FILE__, __LINE__, __func__, (msg)))

// ---------------------------------------------------------------------------------------
// Text output shared with the listing code
// ---------------------------------------------------------------------------------------
void write_wrapped_text(const char *text, long length, FILE *f, int *column, int wrap,
                        int keep_whole, int first);
void write_diag_to_raw_listing(char letter, const a_source_position *pos, an_error_code n,
                               a_diag_severity sev);
