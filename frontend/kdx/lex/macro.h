// Macro definitions, macro expansion and the predefined macros.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "lexical.h"
#include "symbol_tbl.h"

// One piece of an encoded replacement list.
enum a_macro_item_kind {
  mik_text = 1,       // one token's spelling
  mik_paste = 2,      // "##"
  mik_unexpanded = 3, // parameter as written
  mik_stringize = 4,  // "#" parameter
  mik_charize = 5,    // "#@" parameter
  mik_expanded = 6,   // parameter after full expansion
  mik_ms_marker = 7   // Microsoft mode: the variadic parameter follows
};
struct a_macro_item {
  a_macro_item_kind kind;
  a_pp_text text;   // mik_text: the spelling
  bool ws_before;   // white space separated it from the previous token
  int param;        // parameter sections: number from 0
  // MISRA-2012: an expanded parameter whose use is not enclosed in parentheses.
  bool unparenthesized = false;
  // mik_text: the spelling lexes as one token of this kind (1), or must be split at each use
  // (-1); 0 until first used outside assembler text.
  mutable signed char lexed_state = 0;
  mutable a_token_kind lexed_kind = tok_error;
  bool operator==(const a_macro_item &o) const {
    return kind == o.kind && text == o.text && ws_before == o.ws_before && param == o.param &&
           unparenthesized == o.unparenthesized;
  }
};

enum {
  mdf_object_like = 0x01,
  mdf_protected = 0x02,
  mdf_not_listed = 0x04,
  mdf_variadic = 0x08,
  mdf_predefined = 0x10,
  mdf_intrinsic_alias = 0x20,
  // MISRA-2012 special-name kind: the macro is named "false", "true" or "NULL".
  mdf_special_name_mask = 0xC0,
  mdf_named_false = 0x40,
  mdf_named_true = 0x80,
  mdf_named_null = 0xC0
};
enum a_special_macro {
  sm_none,
  sm_line,
  sm_file,
  sm_base_file,
  sm_defined,
  sm_pragma_operator,
  sm_stdc,
  sm_counter,
  sm_timestamp
};

struct a_macro_definition {
  std::string name;
  int flags = 0;
  std::vector<std::string> params;
  std::vector<a_macro_item> items;
  bool has_list = true; // false for the special macros
  a_special_macro special = sm_none;
  bool before_file_scope = false;
  a_source_position pos{0, 0};
  // The list holds only text and parameters used once each, expanded (1), or not (-1); 0
  // until first invoked inside a list.
  mutable signed char plain_substitution = 0;
  // Bit d: the macro was expanded at depth d (below 64; deeper ones are kept apart), so that
  // the search for an enclosing expansion of it looks at those depths alone.
  mutable uint64_t expanded_at_depths = 0;
  // The depths of 64 and more at which it was expanded, ascending, each once.
  mutable std::vector<unsigned> expanded_at_deep_depths;
};

// The expansion a token came from; recursion is blocked by looking for the macro among the
// expansions enclosing it. jump is an enclosing expansion further out, in skew-binary steps,
// so the one at a given depth is found in logarithmic steps.
struct an_expansion_context {
  const a_macro_definition *macro;
  an_expansion_context *parent;
  an_expansion_context *jump;
  an_expansion_context *root; // the outermost expansion
  unsigned depth;             // 0 for an expansion in source text
};

// Macros are symbols of kind macro; the symbol's kind data points to the definition.
a_macro_definition *find_macro(a_pp_text name);
// MISRA C:2012: a macro of this name, compared by its significant characters, is defined.
bool is_misra_macro_name(const char *text);
bool macro_is_defined(const char *name);
bool macro_is_defined(a_pp_text name);
// The macro that a locator's name denotes; the special symbols "defined", "_Pragma" and
// "__pragma" count as not found.
a_symbol *find_macro_symbol(const a_locator *locator);
// False when the text cannot be an identifier (then nothing is looked up).
bool lookup_macro_by_text(const char *text, size_t length, a_symbol **symbol,
                          a_locator *locator);

// #define with the tokens after the directive name (no line end); command-line
// definitions pass the option text for message 992.
void scan_macro_definition(const std::vector<a_pp_token> &line, const char *command_line_text);
void do_undef_directive(const std::vector<a_pp_token> &line, const a_source_position &pos);
void process_command_line_macros();
a_symbol *enter_predefined_macro(const char *value, const char *name, bool protect,
                                 bool time_dependent);
void define_predefined_macros(const char *time_text);
// The CPU-family macros (__CORVANE__ and the family's own) are predefined.
bool cpu_family_macros_defined();
// A macro whose text is computed at each use.
a_symbol *enter_special_macro(const char *name, a_special_macro kind);
// Macros entered from now on belong to the file scope.
void end_of_predefined_macros();
// Gives __DATE__ and __TIME__ the time stamp of a new compilation.
void redefine_date_time_macros(const char *time_text);
void list_macro_definitions();
std::string form_macro_definition_text(const a_macro_definition *macro);

// A stream of preprocessing tokens that expansion reads from: queued tokens first, then
// (for the source stream) the lexer.
struct a_pp_stream {
  std::deque<a_pp_token> queue;
  // A list read after the queue in place of the lexer (read in place, never copied).
  const a_pp_token *list = nullptr;
  const a_pp_token *list_end = nullptr;
  bool from_source = false;
  bool sep_at_source = false;
  std::string ws_at_source; // white space of an invocation that expanded to nothing  // the next
                            // token read from the source follows an expansion
};
bool stream_next_raw(a_pp_stream *s, a_pp_token *t);
// The next token after macro expansion; false at the end of a stream that is not the source.
bool expand_next(a_pp_stream *s, a_pp_token *t);
// Fully expands a list of tokens (a directive's operands, a macro argument).
std::vector<a_pp_token> expand_token_list(const a_pp_token *first, const a_pp_token *end);
inline std::vector<a_pp_token> expand_token_list(const std::vector<a_pp_token> &tokens) {
  return expand_token_list(tokens.data(), tokens.data() + tokens.size());
}

extern int expand_macros;
extern int if_expression_mode;

// ZM16 intrinsic pragmas: an alias macro for an intrinsic; multiply_accumulate makes the
// function-like form with parameters x, y, z.
a_symbol *define_intrinsic_alias_macro(const char *intrinsic, const char *alias,
                                       bool multiply_accumulate);

// Library-name lists of the MISRA checks: 0 to 21 as numbered, 22 the type-generic support
// names.
enum { misra_library_list_count = 23 };
bool misra_library_name_in_list(const char *name, int list);
int misra_library_list_length(int list);
// The ctype functions (list 21, isblank in C99, isascii and toascii for the families that
// have them).
bool is_ctype_function_name(const char *name);
// Macro invocations being collected (a directive among the arguments is reported).
int macro_invocations_in_progress();
// With check=xqc for QK500: warning 3042 when __STDC__ is tested while undefined.
void check_undefined_stdc(const a_pp_token &name);

// The value __COUNTER__ gives next.
unsigned long macro_counter();
void set_macro_counter(unsigned long value);

void macro_one_time_init();
void macro_init();
void macro_unit_init();
// Before a further unit of the run: the macros of the unit before are removed.
void remove_unit_macros();
// Gives back every macro definition: for a process that runs the front end many times,
// between two runs (the definitions live as long as the run's symbol table).
void release_macro_definitions();

// The macro symbols in the order they were entered (removed ones too), each with its
// definition: a precompiled header keeps the symbols in its fixed-address memory but the
// definitions on the heap, so it saves these and puts them back.
struct a_symbol;
std::vector<std::pair<a_symbol *, const a_macro_definition *>> macro_symbols_in_order();
// A precompiled header's macro symbols were mapped back: each gets its definition again, in
// the order they were entered, in place of this run's definitions.
void reattach_macro_definitions(
    std::vector<std::pair<a_symbol *, std::unique_ptr<a_macro_definition>>> *macros);

// #pragma pop_macro: puts a saved definition back (one without a list removes the macro).
void restore_pushed_macro(const std::string &name, const a_macro_definition &saved);
