// Diagnostic entry points: each clears the fill-ins, stores its own and reports.
#include <cstdio>
#include <cstring>
#include <string>

#include "diag_text.h"
#include "error.h"
#include "fe_options.h"
#include "host.h"

namespace {

// Turns a call naming a severity, a message number and some arguments into one diag_message call.
// The arguments travel through shared fill-in slots, so the order clear, set, report must hold.
// The remark, warning and error functions mostly fix the severity and pass on to the diag_ and
// start_diag_ functions, whose int result comes back unchanged. Longer diagnostics take several
// calls: a start_ function opens a group, the add_diag_note functions add to it and
// end_grouped_diag ends it. The catastrophic functions lead to exit_front_end, and the ones
// without a position write their message themselves instead of using report.
int report(a_diag_severity sev, an_error_code n, const a_source_position *pos, a_diag_kind kind) {
  return diag_message(n, pos, sev, kind);
}
// Hands out the address of the shared global, not a copy, so anyone holding the pointer sees later
// changes to the current position.
const a_source_position *curr() {
  return &current_diag_position;
}

} // namespace

int diag_at_pos(a_diag_severity sev, an_error_code n, const a_source_position *pos) {
  // Needed even though this message stores no arguments, since otherwise those of the previous
  // diagnostic would still be set while this one is reported.
  clear_diag_fill_ins();
  return report(sev, n, pos, dk_single);
}
int diag_at_curr_pos(a_diag_severity sev, an_error_code n) {
  return diag_at_pos(sev, n, curr());
}
int diag_at_pos_with_str(a_diag_severity sev, an_error_code n, const a_source_position *pos,
                         const char *str) {
  clear_diag_fill_ins();
  // Must follow the clear, which would otherwise wipe the string before report gets to it.
  set_diag_str_fill_in(1, str);
  return report(sev, n, pos, dk_single);
}
int diag_at_pos_with_type(a_diag_severity sev, an_error_code n, const a_source_position *pos,
                          a_type *type) {
  clear_diag_fill_ins();
  set_diag_type_fill_in(1, type);
  return report(sev, n, pos, dk_single);
}
int diag_at_pos_with_types(a_diag_severity sev, an_error_code n, const a_source_position *pos,
                           a_type *type1, a_type *type2) {
  clear_diag_fill_ins();
  // The number ties an argument to its place in the message: type1 is type 1 and type2 is type 2,
  // so swapping the arguments swaps the types the reader sees.
  set_diag_type_fill_in(1, type1);
  set_diag_type_fill_in(2, type2);
  return report(sev, n, pos, dk_single);
}
int diag_at_curr_pos_with_type(a_diag_severity sev, an_error_code n, a_type *type) {
  return diag_at_pos_with_type(sev, n, curr(), type);
}
int diag_at_pos_with_sym(a_diag_severity sev, an_error_code n, const a_source_position *pos,
                         a_symbol *sym) {
  clear_diag_fill_ins();
  set_diag_sym_fill_in(1, sym);
  return report(sev, n, pos, dk_single);
}
int diag_at_curr_pos_with_sym(a_diag_severity sev, an_error_code n, a_symbol *sym) {
  return diag_at_pos_with_sym(sev, n, curr(), sym);
}
// The two positions play different parts: pos is where the diagnostic is reported, while pos1 is
// only an argument of its text.
int diag_at_pos_with_pos(a_diag_severity sev, an_error_code n, const a_source_position *pos,
                         const a_source_position *pos1) {
  clear_diag_fill_ins();
  set_diag_pos_fill_in(1, pos1);
  return report(sev, n, pos, dk_single);
}
int diag_at_pos_with_pos_and_sym(a_diag_severity sev, an_error_code n, const a_source_position *pos,
                                 const a_source_position *pos1, a_symbol *sym) {
  clear_diag_fill_ins();
  set_diag_pos_fill_in(1, pos1);
  // Number 1 again, but no clash with the position above: each kind of fill-in has its own setter
  // and its own numbering.
  set_diag_sym_fill_in(1, sym);
  return report(sev, n, pos, dk_single);
}
int diag_at_pos_with_syms(a_diag_severity sev, an_error_code n, const a_source_position *pos,
                          a_symbol *sym1, a_symbol *sym2) {
  clear_diag_fill_ins();
  set_diag_sym_fill_in(1, sym1);
  set_diag_sym_fill_in(2, sym2);
  return report(sev, n, pos, dk_single);
}
// For a message that takes one symbol and one type. Both get number 1, whereas the two symbols of
// diag_at_pos_with_syms get 1 and 2, because numbers count within a kind.
int diag_at_pos_with_sym_and_type(a_diag_severity sev, an_error_code n,
                                  const a_source_position *pos, a_symbol *sym, a_type *type) {
  clear_diag_fill_ins();
  set_diag_sym_fill_in(1, sym);
  set_diag_type_fill_in(1, type);
  return report(sev, n, pos, dk_single);
}
int diag_at_pos_with_str_and_sym(a_diag_severity sev, an_error_code n, const a_source_position *pos,
                                 const char *str, a_symbol *sym) {
  clear_diag_fill_ins();
  set_diag_str_fill_in(1, str);
  set_diag_sym_fill_in(1, sym);
  return report(sev, n, pos, dk_single);
}
// Differs from diag_at_pos only in the kind, which leaves a group open for the add_diag_note
// functions until end_grouped_diag is called.
int start_diag_at_pos(a_diag_severity sev, an_error_code n, const a_source_position *pos) {
  clear_diag_fill_ins();
  return report(sev, n, pos, dk_group_start);
}
int start_diag_at_pos_with_type(a_diag_severity sev, an_error_code n, const a_source_position *pos,
                                a_type *type) {
  clear_diag_fill_ins();
  set_diag_type_fill_in(1, type);
  return report(sev, n, pos, dk_group_start);
}
int start_diag_at_pos_with_sym(a_diag_severity sev, an_error_code n, const a_source_position *pos,
                               a_symbol *sym) {
  clear_diag_fill_ins();
  set_diag_sym_fill_in(1, sym);
  return report(sev, n, pos, dk_group_start);
}

// The remark functions hold no logic of their own: they supply es_remark and leave clearing,
// storing and reporting to the diag_ function of the same shape.
int remark_at_pos(an_error_code n, const a_source_position *pos) {
  return diag_at_pos(es_remark, n, pos);
}
int remark_at_curr_pos(an_error_code n) {
  return diag_at_pos(es_remark, n, curr());
}
int remark_at_pos_with_str(an_error_code n, const a_source_position *pos, const char *str) {
  return diag_at_pos_with_str(es_remark, n, pos, str);
}
int remark_at_pos_with_sym(an_error_code n, const a_source_position *pos, a_symbol *sym) {
  return diag_at_pos_with_sym(es_remark, n, pos, sym);
}
int remark_at_curr_pos_with_sym(an_error_code n, a_symbol *sym) {
  return diag_at_pos_with_sym(es_remark, n, curr(), sym);
}
int remark_at_pos_with_str_and_sym(an_error_code n, const a_source_position *pos, const char *str,
                                   a_symbol *sym) {
  return diag_at_pos_with_str_and_sym(es_remark, n, pos, str, sym);
}

int warning_at_pos(an_error_code n, const a_source_position *pos) {
  return diag_at_pos(es_warning, n, pos);
}
int warning_at_curr_pos(an_error_code n) {
  return diag_at_pos(es_warning, n, curr());
}
int warning_at_pos_with_str(an_error_code n, const a_source_position *pos, const char *str) {
  return diag_at_pos_with_str(es_warning, n, pos, str);
}
int warning_at_curr_pos_with_str(an_error_code n, const char *str) {
  return diag_at_pos_with_str(es_warning, n, curr(), str);
}
// Stores its fill-ins itself, as no diag_ function takes two strings. The position comes last
// here, while error_at_pos_with_strs takes it right after the message number.
int warning_at_pos_with_strs(an_error_code n, const char *str1, const char *str2,
                             const a_source_position *pos) {
  clear_diag_fill_ins();
  set_diag_str_fill_in(1, str1);
  set_diag_str_fill_in(2, str2);
  return report(es_warning, n, pos, dk_single);
}
int warning_at_pos_with_type(an_error_code n, const a_source_position *pos, a_type *type) {
  return diag_at_pos_with_type(es_warning, n, pos, type);
}
int warning_at_pos_with_types(an_error_code n, const a_source_position *pos, a_type *type1,
                              a_type *type2) {
  return diag_at_pos_with_types(es_warning, n, pos, type1, type2);
}
int warning_at_pos_with_types_if_used(an_error_code n, const a_source_position *pos, a_type *type1,
                                      a_type *type2) {
  // Lets a caller pass the types without knowing whether message n uses any. If its text has no
  // fill-ins, the types are dropped and the plain form is reported.
  if (message_has_fill_ins(n))
    return diag_at_pos_with_types(es_warning, n, pos, type1, type2);
  return diag_at_pos(es_warning, n, pos);
}
int warning_at_curr_pos_with_type(an_error_code n, a_type *type) {
  return diag_at_pos_with_type(es_warning, n, curr(), type);
}
int warning_at_pos_with_sym(an_error_code n, const a_source_position *pos, a_symbol *sym) {
  return diag_at_pos_with_sym(es_warning, n, pos, sym);
}
int warning_at_curr_pos_with_sym(an_error_code n, a_symbol *sym) {
  return diag_at_pos_with_sym(es_warning, n, curr(), sym);
}
int warning_at_pos_with_syms(an_error_code n, const a_source_position *pos, a_symbol *sym1,
                             a_symbol *sym2) {
  return diag_at_pos_with_syms(es_warning, n, pos, sym1, sym2);
}
int warning_at_pos_with_sym_and_type(an_error_code n, const a_source_position *pos, a_symbol *sym,
                                     a_type *type) {
  return diag_at_pos_with_sym_and_type(es_warning, n, pos, sym, type);
}
int warning_at_pos_with_str_and_sym(an_error_code n, const a_source_position *pos, const char *str,
                                    a_symbol *sym) {
  return diag_at_pos_with_str_and_sym(es_warning, n, pos, str, sym);
}
// Opens a group at warning severity. The notes that follow pass no severity of their own, so this
// call is where it is set.
int start_warning_at_pos_with_sym(an_error_code n, const a_source_position *pos, a_symbol *sym) {
  return start_diag_at_pos_with_sym(es_warning, n, pos, sym);
}

// Reports with es_discretionary_error instead of es_error. The position comes before the message
// number, the reverse of error_at_pos.
int downgradable_error_at_pos(const a_source_position *pos, an_error_code n) {
  return diag_at_pos(es_discretionary_error, n, pos);
}
int error_at_pos(an_error_code n, const a_source_position *pos) {
  return diag_at_pos(es_error, n, pos);
}
int error_at_curr_pos(an_error_code n) {
  return diag_at_pos(es_error, n, curr());
}
int error_at_pos_with_str(an_error_code n, const a_source_position *pos, const char *str) {
  return diag_at_pos_with_str(es_error, n, pos, str);
}
int error_at_curr_pos_with_str(an_error_code n, const char *str) {
  return diag_at_pos_with_str(es_error, n, curr(), str);
}
// Does its own clear, set and report, like warning_at_pos_with_strs, but with the position as
// second parameter.
int error_at_pos_with_strs(an_error_code n, const a_source_position *pos, const char *str1,
                           const char *str2) {
  clear_diag_fill_ins();
  set_diag_str_fill_in(1, str1);
  set_diag_str_fill_in(2, str2);
  return report(es_error, n, pos, dk_single);
}
// String and type are each the first of their kind, so both are stored under number 1.
int error_at_pos_with_str_and_type(an_error_code n, const a_source_position *pos, const char *str,
                                   a_type *type) {
  clear_diag_fill_ins();
  set_diag_str_fill_in(1, str);
  set_diag_type_fill_in(1, type);
  return report(es_error, n, pos, dk_single);
}
int error_at_pos_with_type(an_error_code n, const a_source_position *pos, a_type *type) {
  return diag_at_pos_with_type(es_error, n, pos, type);
}
int error_at_pos_with_types(an_error_code n, const a_source_position *pos, a_type *type1,
                            a_type *type2) {
  return diag_at_pos_with_types(es_error, n, pos, type1, type2);
}
int error_at_pos_with_types_if_used(an_error_code n, const a_source_position *pos, a_type *type1,
                                    a_type *type2) {
  // Same choice as in warning_at_pos_with_types_if_used: the types are stored only when the text
  // of n has a place for fill-ins.
  if (message_has_fill_ins(n))
    return diag_at_pos_with_types(es_error, n, pos, type1, type2);
  return diag_at_pos(es_error, n, pos);
}
int error_at_curr_pos_with_type(an_error_code n, a_type *type) {
  return diag_at_pos_with_type(es_error, n, curr(), type);
}
int error_at_pos_with_sym(an_error_code n, const a_source_position *pos, a_symbol *sym) {
  return diag_at_pos_with_sym(es_error, n, pos, sym);
}
int error_at_curr_pos_with_sym(an_error_code n, a_symbol *sym) {
  return diag_at_pos_with_sym(es_error, n, curr(), sym);
}
int error_at_pos_with_syms(an_error_code n, const a_source_position *pos, a_symbol *sym1,
                           a_symbol *sym2) {
  return diag_at_pos_with_syms(es_error, n, pos, sym1, sym2);
}
int error_at_pos_with_sym_and_type(an_error_code n, const a_source_position *pos, a_symbol *sym,
                                   a_type *type) {
  return diag_at_pos_with_sym_and_type(es_error, n, pos, sym, type);
}
int error_at_pos_with_str_and_sym(an_error_code n, const a_source_position *pos, const char *str,
                                  a_symbol *sym) {
  return diag_at_pos_with_str_and_sym(es_error, n, pos, str, sym);
}
int error_at_curr_pos_and_skip(an_error_code n) {
  // Reported before any skipping, so the error uses the position that was current on entry. Its
  // result is dropped, and the caller gets that of skip_to_curr_stop_token.
  error_at_curr_pos(n);
  return skip_to_curr_stop_token();
}
int start_error_at_pos(an_error_code n, const a_source_position *pos) {
  return start_diag_at_pos(es_error, n, pos);
}
// Works directly on the fill-ins because the start_diag_ functions cover only the plain, type and
// symbol forms.
int start_error_at_pos_with_str(an_error_code n, const a_source_position *pos, const char *str) {
  clear_diag_fill_ins();
  set_diag_str_fill_in(1, str);
  return report(es_error, n, pos, dk_group_start);
}
int start_error_at_pos_with_type(an_error_code n, const a_source_position *pos, a_type *type) {
  return start_diag_at_pos_with_type(es_error, n, pos, type);
}
// Group-opening counterpart of error_at_pos_with_types, with the same numbering: type1 as 1, type2
// as 2.
int start_error_at_pos_with_types(an_error_code n, const a_source_position *pos, a_type *type1,
                                  a_type *type2) {
  clear_diag_fill_ins();
  set_diag_type_fill_in(1, type1);
  set_diag_type_fill_in(2, type2);
  return report(es_error, n, pos, dk_group_start);
}
int start_error_at_pos_with_sym(an_error_code n, const a_source_position *pos, a_symbol *sym) {
  return start_diag_at_pos_with_sym(es_error, n, pos, sym);
}
int start_error_at_pos_with_str_and_sym(an_error_code n, const a_source_position *pos,
                                        const char *str, a_symbol *sym) {
  clear_diag_fill_ins();
  set_diag_str_fill_in(1, str);
  set_diag_sym_fill_in(1, sym);
  return report(es_error, n, pos, dk_group_start);
}

void catastrophic_error_at_pos_with_str(an_error_code n, const a_source_position *pos,
                                        const char *str) {
  clear_diag_fill_ins();
  set_diag_str_fill_in(1, str);
  // The result is ignored: whatever report returns, the next step is exit_front_end with
  // status_catastrophe.
  report(es_catastrophe, n, pos, dk_single);
  exit_front_end(status_catastrophe);
}
// The position is the last parameter, as in warning_at_pos_with_strs.
void catastrophic_error_at_pos_with_strs(an_error_code n, const char *str1, const char *str2,
                                         const a_source_position *pos) {
  clear_diag_fill_ins();
  set_diag_str_fill_in(1, str1);
  set_diag_str_fill_in(2, str2);
  report(es_catastrophe, n, pos, dk_single);
  exit_front_end(status_catastrophe);
}
void catastrophic_error_with_str(an_error_code n, const char *str) {
  catastrophic_error_at_pos_with_str(n, curr(), str);
}
void catastrophic_error_at_pos(an_error_code n, const a_source_position *pos) {
  clear_diag_fill_ins();
  report(es_catastrophe, n, pos, dk_single);
  exit_front_end(status_catastrophe);
}
void catastrophic_error_at_curr_pos(an_error_code n) {
  catastrophic_error_at_pos(n, curr());
}
// Combines two catalogue entries: the text of text_number becomes string 1 inside message n, which
// is then reported at the current position.
void catastrophic_error_with_message_text(an_error_code n, an_error_code text_number) {
  const char *text = error_text(text_number);
  catastrophic_error_at_pos_with_str(n, curr(), text);
}

// Writes the message without going through report, so it has to do the counting, the prefix, the
// wrapping and the raw listing itself. It exits with status_command_line_error, not
// status_catastrophe.
void catastrophic_error_no_pos_with_str(an_error_code n, const char *str) {
  // A seq of 0 means there is no source position; internal_error tests for the same value before
  // it looks up a file and line.
  current_diag_position.seq = 0;
  current_diag_position.column = 1;
  clear_diag_fill_ins();
  // The two parts are joined with nothing between them, so any space or punctuation has to come
  // from one of them. The string lives until the function ends, which keeps the pointer stored as
  // fill-in 1 valid while the message is built and written.
  std::string text = std::string(error_text(n)) + str;
  set_diag_str_fill_in(1, text.c_str());
  ++catastrophe_count;
  int column = 0;
  char prefix[32];
  // The number is padded to four digits: 25 gives "F0520025:" and 3029 gives "F0523029:".
  std::snprintf(prefix, sizeof prefix, "F052%04d:", n);
  std::fputs(prefix, error_output);
  // Tells write_message how much of the line the prefix has already used, 9 columns for a number
  // of up to four digits.
  column = static_cast<int>(std::strlen(prefix));
  // The catalogue text goes in as a fill-in and not as the template, so the template is just a
  // reference to string 1.
  build_message_segments("%s1", nullptr);
  set_wrap_indentation(0);
  write_message(error_output, &column, !brief_diagnostics && wrap_diagnostics);
  write_diag_to_raw_listing('C', nullptr, n, es_command_line_error);
  if (!brief_diagnostics)
    std::fputc('\n', error_output);
  finish_raw_listing_line();
  exit_front_end(status_command_line_error);
}
void catastrophic_error_no_pos(an_error_code n) {
  catastrophic_error_no_pos_with_str(n, "");
}

int start_command_line_error_with_str(an_error_code n, const char *str) {
  // Set before the report, because curr() points at this same global. The old position is not
  // restored, so later uses of the current position also see seq 0.
  current_diag_position.seq = 0;
  current_diag_position.column = 1;
  clear_diag_fill_ins();
  set_diag_str_fill_in(1, str);
  // Unlike catastrophic_error_no_pos_with_str, this returns to the caller with the group still
  // open, so notes can be added.
  return report(es_command_line_error, n, curr(), dk_group_start);
}

// A note passes severity 0 and no position, as it belongs to the group already open. Fill-ins of
// the opening message do not carry over, so a note that needs the same symbol or type must be
// given it again.
int add_diag_note(an_error_code n) {
  clear_diag_fill_ins();
  return report(0, n, nullptr, dk_group_note);
}
int add_diag_note_with_str(an_error_code n, const char *str) {
  clear_diag_fill_ins();
  set_diag_str_fill_in(1, str);
  return report(0, n, nullptr, dk_group_note);
}
int add_diag_note_with_type(an_error_code n, a_type *type) {
  clear_diag_fill_ins();
  set_diag_type_fill_in(1, type);
  return report(0, n, nullptr, dk_group_note);
}
int add_diag_note_with_sym(an_error_code n, a_symbol *sym) {
  clear_diag_fill_ins();
  set_diag_sym_fill_in(1, sym);
  return report(0, n, nullptr, dk_group_note);
}
int add_diag_note_with_pos(an_error_code n, const a_source_position *pos) {
  clear_diag_fill_ins();
  // The position is an argument of the note's text; the note itself is still reported with a null
  // position.
  set_diag_pos_fill_in(1, pos);
  return report(0, n, nullptr, dk_group_note);
}
int end_grouped_diag() {
  clear_diag_fill_ins();
  // Only the kind matters here: message number and severity are 0 because closing a group adds no
  // text of its own.
  return report(0, 0, nullptr, dk_group_end);
}
// For callers that have no use for the result of end_grouped_diag.
void close_grouped_diag() {
  end_grouped_diag();
}

// Goes straight to error_output with no prefix, severity or fill-ins, and prints nothing when
// no_pch_messages is set.
void pch_message(an_error_code n, unsigned long value) {
  if (no_pch_messages)
    return;
  const char *format = error_text(n);
  // The catalogue text serves as the printf format, so the conversions in message n must fit the
  // source file name first and an unsigned long second.
  std::fprintf(error_output, format, primary_source_file_name, value); // NOLINT: catalogue format
  std::fputc('\n', error_output);
}
