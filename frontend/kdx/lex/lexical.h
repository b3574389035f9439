// The lexer: token kinds, the current token, logical source lines, preprocessing tokens
// and the include stack.
#pragma once

#include <cstdio>
#include <string>

#include "il.h"
#include "pp_text.h"

typedef int a_token_kind;

enum {
  tok_identifier = 0,
  tok_float_constant = 1,
  tok_fixed_point_constant = 2,
  tok_int_constant = 3,
  tok_char_constant = 4,
  tok_string_literal = 5,
  tok_end_of_source = 6,
  tok_newline = 7,
  tok_header_name = 8,
  tok_pp_number = 9,
  tok_digit_sequence = 10,
  tok_lbracket = 13,
  tok_rbracket = 14,
  tok_lparen = 15,
  tok_rparen = 16,
  tok_dot = 17,
  tok_arrow = 18,
  tok_plus_plus = 19,
  tok_minus_minus = 20,
  tok_and = 21,
  tok_star = 22,
  tok_plus = 23,
  tok_minus = 24,
  tok_tilde = 25,
  tok_exclam = 26,
  tok_slash = 27,
  tok_percent = 28,
  tok_shift_left = 29,
  tok_shift_right = 30,
  tok_lt = 31,
  tok_gt = 32,
  tok_le = 33,
  tok_ge = 34,
  tok_eq = 35,
  tok_ne = 36,
  tok_caret = 37,
  tok_bar = 38,
  tok_and_and = 39,
  tok_bar_bar = 40,
  tok_question = 41,
  tok_colon = 42,
  tok_assign = 43,
  tok_star_assign = 44,
  tok_slash_assign = 45,
  tok_percent_assign = 46,
  tok_plus_assign = 47,
  tok_minus_assign = 48,
  tok_shift_left_assign = 49,
  tok_shift_right_assign = 50,
  tok_and_assign = 51,
  tok_caret_assign = 52,
  tok_bar_assign = 53,
  tok_comma = 54,
  tok_hash = 55,
  tok_hash_hash = 56,
  tok_min = 57, // <?
  tok_max = 58, // >?
  tok_lbrace = 59,
  tok_rbrace = 60,
  tok_semicolon = 61,
  tok_ellipsis = 62,
  tok_colon_colon = 198,
  tok_dot_star = 199,
  tok_arrow_star = 200,
  tok_error = 260,
  tok_last = 262,
  number_of_token_kinds = 263,
  // Internal to the preprocessor's token stream: a line command at a file boundary.
  tok_file_mark = 1000
};

extern const char *const token_names[number_of_token_kinds];

// The current token.
extern a_token_kind curr_token;
extern a_source_position curr_token_pos;
extern const char *curr_token_start;
extern const char *curr_token_end;
extern int curr_token_len;
extern unsigned long curr_tsn;
extern unsigned long last_tsn;
extern int curr_token_unexpandable;
// MISRA-2012 mode: the token follows the expander's mark before an expanded argument that
// is not parenthesised, or starts an expansion of the QK500 macro isascii.
extern int curr_token_after_mark;
extern int curr_token_after_mark_8;
extern int comments_before_token;
extern int comment_count; // comments skipped so far in the unit
// MISRA-2012: a comment was read outside skipped lines, or on an #else or #elif line of a
// skipped group; the statement checks read and clear it.
extern int misra_comment_seen;
// MISRA-C:2004 rule 14.3: whether the ";" at the position came first on its source line
// (blanks aside) and was followed by a white-space character or the end of the line.
bool misra_semicolon_stands_alone(const a_source_position *pos);
extern int token_outside_directive;
extern int endif_was_last;
// The value of a literal token (and of "true"/"false").
extern a_constant curr_token_constant;
// Adjacent string literals are joined into one token.
extern int string_concatenation_allowed;
// Message number of the last error token: 7 bad character, 10 misplaced "#".
extern int error_token_message;
// Assembler text: a body is being copied; the text of the current "__asm" token.
extern int asm_body_collecting;
extern const char *curr_token_asm_text;
void collect_microsoft_asm_block();
// Microsoft token operators, resolved by get_token: "__identifier(name)" leaves the name as
// the current identifier (the error token after an error); "__if_exists"/"__if_not_exists"
// leave the first kept token or the token after the construct.
void scan_identifier_operator();
void process_if_exists(a_token_kind token);
// Names are read as identifiers even when they are keywords (the operand of __identifier).
extern int keyword_recognition_off;

// Bits of a constant's flags3 set by the token stream.
enum {
  ccf3_misra_bool_from_macro = 0x01,  // MISRA-2012: 0 or 1 from a macro "false" or "true"
  ccf3_misra_null_from_macro = 0x02,  // MISRA-2012: 0 from the macro "NULL"
  ccf3_undefined_identifier = 0x04,   // #if: 0 in place of an undefined identifier
  ccf3_unsigned_without_suffix = 0x08 // MISRA-2004: unsigned only by its value, no "u"
};

struct an_include_stack_entry;
struct an_expansion_context;

// One preprocessing token with what the preprocessed output needs to reproduce it.
// Tokens are copied often: the members are ordered to leave no holes.
struct a_pp_token {
  a_token_kind kind = tok_error;
  a_seq_number line_seq = 0; // the logical line the token belongs to in the output
  a_pp_text text;            // spelling
  a_pp_text ws;              // white space before the token, as it is written out
  a_source_position pos{0, 0};
  bool line_start = false; // first token of a logical line
  bool sep = false;        // a boundary of an expansion lies before the token
  bool no_expand = false;  // never examined for macro invocation again
  bool after_mark = false;   // MISRA-2012: follows an unparenthesised expanded argument
  bool after_mark_8 = false; // MISRA-2012, QK500: starts an expansion of isascii
  // Microsoft mode: a top-level comma of an expanded argument; it never ends an argument of a
  // later invocation.
  bool ms_comma = false;
  an_expansion_context *context = nullptr; // innermost expansion holding the token
  // tok_file_mark: the line command's line number and name, the output line it stands for.
  unsigned long mark_line = 0;
  const char *mark_name = nullptr;
};

// The next token for the parsers (directives done, macros expanded, keywords found).
a_token_kind get_token();
void token_stream_unit_init();
a_token_kind get_token_while_collecting();
// A context-dependent keyword: the current identifier spelled text becomes code.
int identifier_as_token(a_token_kind code, const char *text);
// Bytes outside the basic source character set.
bool is_nonstandard_char(unsigned char c);
// Hexadecimal floating constants: C99, and C++ with the C++0x features.
bool hex_floats_enabled();

// Logical lines.
extern a_seq_number curr_line_seq;
extern a_seq_number last_line_seq;
extern int end_of_input;
extern int in_directive;
extern int skipping_lines;     // lines of a false group are being skipped
extern int header_name_wanted; // "<...>" and "..." after #include are header names
// The line of a #define is being read: in SVR4 mode an empty comment directly followed by a
// token there is the "##" operator (warning 783).
extern int define_line_wanted;
// The tokens of an assembler-text pragma are read: digits start names, and "@" and "." (QK500
// and ZM16) or "$" (other families) start and continue them. Set and cleared by its reader.
extern int asm_text_mode;

// Reads the next preprocessing token from the source (reading lines and leaving finished
// files as needed). Line ends are tok_newline tokens (ws: the line's trailing white
// space); file changes are tok_file_mark tokens; the end is tok_end_of_source.
void lex_pp_token(a_pp_token *token);
// Characters of the current line not yet scanned: no more tokens than that are left on it.
size_t chars_left_on_line();
// Takes the next queued file-change mark, if any; file_marks_waiting: there is one.
bool take_file_mark(a_pp_token *token);
extern bool file_marks_waiting;
void queue_file_mark(unsigned long line, const char *name, a_seq_number seq);
bool keep_comments_in_output();
// The spelling an identifier's symbols are looked up by: its universal character names
// written one way (the text itself when it holds none).
a_pp_text identifier_lookup_spelling_of_ucns(a_pp_text spelling);
inline a_pp_text identifier_lookup_spelling(a_pp_text spelling) {
  return spelling.has_backslash() ? identifier_lookup_spelling_of_ucns(spelling) : spelling;
}
// The text splits into exactly one token of that spelling, with no diagnostic; its kind.
bool text_is_one_pp_token(const std::string &text, a_token_kind *kind);
// Splits a text into preprocessing tokens (token pasting, command-line definitions).
void split_text_into_pp_tokens(const std::string &text, std::string *rest_error,
                               void (*add)(const a_pp_token &, void *), void *data);

// The include stack.
struct an_include_stack_entry {
  an_include_stack_entry() = default;
  an_include_stack_entry(const an_include_stack_entry &) = delete;
  an_include_stack_entry &operator=(const an_include_stack_entry &) = delete;
  // Closes the stream: an entry left on the stack when the run ends (a catastrophe inside
  // the file) gives its bytes back too.
  ~an_include_stack_entry();
  struct a_source_stream *stream; // the file's bytes; null while closed for deeper includes
  const char *opened_name; // name in line commands and traces
  const char *full_name;
  const char *directory;
  void *dir_entry; // search-list entry through which the file was found
  unsigned long lines_read;
  long saved_offset;
  a_source_file_ptr source_file;
  a_source_file_ptr curr_source_file; // the entry in force: source_file, or #line's with a name
  const char *curr_name; // changed by #line
  long line_adjust;      // #line: user line = lines_read + line_adjust
  int cond_depth_at_entry;
  int flags; // isf_ values
  int guard_state;
  struct a_guard_record *once_record; // found or made once, by current_file_guard_record
  int eof_seen;
  int saved_token_outside_directive;
  bool had_token;
  int *open_instances; // the count of the file's entries on the stack, this one included
};
enum {
  isf_included = 0x01,
  isf_system = 0x02,           // included with angle brackets, or from such a file
  isf_system_directory = 0x04, // a system file: found through a "sys_include" folder, or
                               // included from such a file
  isf_preincluded = 0x10,
  isf_macro_preinclude = 0x20,
  isf_misra_info = 0x40 // the MISRA-2012 information file
};
extern an_include_stack_entry *curr_include;
extern int include_depth;
an_include_stack_entry *include_stack_entry(int depth);

// Opens and enters a file. Returns true when the file was entered.
bool open_source_file_for_include(const char *name, bool search, bool included, bool system,
                                  bool preincluded, bool macro_preinclude, bool include_next,
                                  bool missing_allowed, const a_source_position *pos);
void end_of_source_file();
// Implicit inclusion: enters the template-definition file of the header (found by
// find_template_definition_file) as an included file, unless it is the header itself, the
// primary source or a file being read. True when entered.
bool enter_template_definition_file(const char *header_path, bool system);
// Closes the files still open on the include stack (a run ended inside an include) and
// empties it.
void reset_include_stack();
void open_primary_source(const char *name);
void start_preinclude_files();
void open_next_preinclude();
int get_include_guard_state();
void set_include_guard_state(int state);
// The current file's record in the once-only table, made when it has none.
struct a_guard_record *current_file_guard_record();
// The user line number of the current logical line.
unsigned long curr_user_line();

// Writes a string as a C string literal's body (line commands, __FILE__).
std::string escaped_file_name(const char *name, bool escape);

// Preprocessed output.
extern int pp_output_line;
void pp_write_token(const a_pp_token &token);
void pp_write_newline(const a_pp_token &newline);
void pp_write_file_mark(const a_pp_token &mark);
void pp_write_line_command(unsigned long line, const char *name, a_seq_number seq);
void pp_write_raw_text(const std::string &text);
void pp_write_raw_line(const a_pp_token &line);
// Appends a token to a line of text by the rules of the preprocessed output.
void append_token_text(std::string *line, const a_pp_token &token);
bool blank_needed(unsigned char previous, const a_pp_token &token);
// The raw listing's expanded-line text of the line just finished ("X" record), or empty.
extern std::string pending_expanded_line;
void pp_finish_output();
extern int pp_output_suppressed; // macros-only pre-includes

// Raw listing ("list"): the record of the current line, file lines, checked writes.
void finish_raw_listing_line();
void note_listing_token(const a_pp_token &token);
void gen_listing_file_line(const char *mark);
void raw_listing_text(const std::string &text);

// Separation class of a byte for the blank-insertion rule (1 separator, 2 identifier, 3 operator).
int token_separation_class(unsigned char c);
extern int identifier_char_table[256];
// Makes '$' an identifier character, or takes that back.
void set_dollar_identifier_char(bool on);

// Per-run and per-unit initialisation.
void lexical_one_time_init();
void lexical_init();
// The start-up check of the universal-character table: an internal error when it is not
// in ascending order of disjoint ranges.
struct a_ucn_range;
void check_ucn_table_order(const a_ucn_range *table, size_t count);
void lexical_unit_init();
void clear_lexical_state();
