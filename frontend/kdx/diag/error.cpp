// Front-end diagnostics: catalogue access, severity overrides, the reporting routine,
// output to the error output and the raw listing, counters, limits and run endings.
#include "error.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "diag_text.h"
#include "error_msgs.h"
#include "fe_options.h"
#include "precompiled_header.h"
#include "host.h"
#include "srcpos.h"
#include "stubs.h"

// Takes every diagnostic through diag_message, which settles its severity, drops what should not
// be shown, writes it to the error output and the raw listing, and may end the run. check_severity
// applies the per-message overrides and remembers the opening line of a group, so that later notes
// and the closing call share its severity, threshold and position. Template segments are built
// once per line and then written to both outputs. Counters grow only for opening lines and single
// diagnostics, and the error limit is tested when a diagnostic is complete. init_error_module must
// run first, as it sets the outputs, limits and tables. A separate part at the end keeps a thinned
// list of line and file-position checkpoints per source file.
FILE *error_output;
FILE *raw_listing;
int suppress_raw_listing_diags;
a_diag_severity min_severity;
unsigned long error_limit;
int context_limit;
int brief_diagnostics;
int wrap_diagnostics;
int japanese_messages;
int count_only_diagnostics;
a_boolean (*diag_kept_in_prototype)(an_error_code number, a_diag_severity sev,
                                    const a_source_position *pos);
// These three severities keep their static values across init_error_module, which does not touch
// them: 4 is es_warning and 7 is es_error.
int strict_discretionary_severity = 4;
int strict_severity = 4;
int anachronism_severity = 7;

unsigned long remark_count;
unsigned long warning_count;
unsigned long error_count;
unsigned long catastrophe_count;

a_source_position current_diag_position;
const char *command_line_macro_text;

namespace {

// Per-message state, indexed by message number.
int override_severity[message_catalogue_size + 1];
// Some message was made an error by an option or a pragma.
a_boolean severity_raised = false;
// The severity that code 0 returns to; it stays 0, meaning no override, unless
// set_message_severity was called with also_default.
int default_override[message_catalogue_size + 1];
unsigned char once_flag[message_catalogue_size + 1];
// Set when a message passes the severity threshold. It has an effect only together with once_flag,
// and it is cleared for each unit while once_flag is kept.
unsigned char issued_flag[message_catalogue_size + 1];

// Group state.
a_diag_severity saved_severity;
// The threshold is saved beside the severity because notes must be kept or dropped exactly as
// their opening line was, even if their own position would give another answer.
a_diag_severity saved_threshold;
a_source_position saved_position;

// Set when a catastrophe starts being reported and cleared only by init_error_module, so a second
// one met on the way out is recognised.
int in_catastrophe;
bool group_duplicate; // the open group repeats a reported diagnostic
// Keys are message number, severity, sequence number and column, so the same message at the same
// place with another severity counts as a different diagnostic.
std::set<std::tuple<int, int, unsigned, unsigned>> reported_diags;

const a_source_position command_line_position = {0, 1};

} // namespace

unsigned long total_error_count() {
  return error_count + catastrophe_count;
}

// ---------------------------------------------------------------------------------------
// Catalogue
// ---------------------------------------------------------------------------------------
void init_error_module() {
  error_output = stderr;
  raw_listing = nullptr;
  suppress_raw_listing_diags = 0;
  min_severity = es_warning;
  error_limit = 100;
  context_limit = 10;
  brief_diagnostics = 1;
  wrap_diagnostics = 1;
  japanese_messages = 0;
  count_only_diagnostics = 0;
  remark_count = warning_count = error_count = catastrophe_count = 0;
  std::memset(override_severity, 0, sizeof override_severity);
  severity_raised = false;
  std::memset(default_override, 0, sizeof default_override);
  std::memset(once_flag, 0, sizeof once_flag);
  std::memset(issued_flag, 0, sizeof issued_flag);
  // Zero means that no group is open; check_severity relies on this when a new diagnostic starts.
  saved_severity = 0;
  in_catastrophe = 0;
  reported_diags.clear();
  current_diag_position = null_source_position;
  command_line_macro_text = nullptr;
  reset_internal_error_state();
  reset_file_index();
}

// Forgets what was issued and reported in the previous unit but keeps the counters, the overrides
// and the once flags. Errors of successive units therefore add up towards error_limit until
// init_error_module runs again.
void reset_error_module_for_unit() {
  std::memset(issued_flag, 0, sizeof issued_flag);
  reported_diags.clear();
  reset_file_index();
  clear_pending_assertion();
}

void register_error_pch_variables() {
  // The checkpoint list is empty between declarations: only the position is saved.
  static const a_pch_saved_variable saved[] = {
      {&current_diag_position, sizeof current_diag_position, false}, {nullptr, 0, false}};
  // The table is static, so it outlives this call, and a null entry ends it. Nothing is registered
  // when precompiled headers are not in use.
  if (pch_mode != 0)
    register_pch_saved_variables(saved);
}

const char *english_error_text(an_error_code number) {
  if (number < 0 || number > last_error_code)
    return nullptr;
  return english_message_texts[number];
}

const char *error_text(an_error_code number) {
  // Number 0 is accepted here, unlike in set_message_severity. internal_error does not return, so
  // the table lookups below see only numbers in range.
  if (number < 0 || number > last_error_code) {
    std::string text = std::string("error_text: ") + "invalid error code";
    internal_error(text.c_str());
  }
  if (japanese_messages) {
    // A message without a Japanese text falls through to the English one, and one without either
    // gives an empty string, so callers can use the result as a template directly.
    const char *ja = japanese_message_texts[number];
    if (ja != nullptr)
      return message_text_for_output(ja);
  }
  const char *en = english_message_texts[number];
  return en != nullptr ? en : "";
}

// Code 0 goes back to the default, code 1 limits the message to one report per unit without
// changing its severity, and any other code is stored as the new severity. Returns 1 and changes
// nothing when the number is outside 1 to last_error_code, otherwise 0.
int set_message_severity(an_error_code number, int code, int also_default) {
  if (number < 1 || number > last_error_code)
    return 1;
  if (code == 0) {
    override_severity[number] = default_override[number];
  } else if (code == 1) {
    once_flag[number] = 1;
  } else {
    override_severity[number] = code;
    if (also_default)
      default_override[number] = code;
    // Records that a message was made an error at some time; going back to the default later does
    // not clear it.
    if (code >= es_discretionary_error)
      severity_raised = true;
  }
  return 0;
}

a_boolean message_severity_raised() { return severity_raised; }

an_error_code error_code_for_tag(const char *tag) {
  // Binary search, so diag_tags must stay sorted in strcmp order; an entry out of place could make
  // tags unfindable.
  int low = 0, high = diag_tag_count - 1;
  while (low <= high) {
    int mid = (low + high) / 2;
    int c = std::strcmp(tag, diag_tags[mid].tag);
    if (c == 0)
      return diag_tags[mid].number;
    if (c < 0)
      high = mid - 1;
    else
      low = mid + 1;
  }
  return -1;
}

int set_message_severity_by_tag(const char *tag, int code, int also_default) {
  an_error_code number = error_code_for_tag(tag);
  // An unknown tag arrives here as -1 and is turned down by the same range test.
  if (number < 1 || number > last_error_code)
    return 1;
  return set_message_severity(number, code, also_default);
}

void use_japanese_messages() {
  japanese_messages = 1;
}
void use_english_messages() {
  japanese_messages = 0;
}

// ---------------------------------------------------------------------------------------
// Severity check
// ---------------------------------------------------------------------------------------
namespace {

bool position_known(const a_source_position *pos) {
  // Sequence number 0 marks an unknown position, so a non-null pointer alone is not enough.
  return pos != nullptr && pos->seq != 0;
}

// Decides whether an override counts for the tf_gkp target family. Five messages take any
// override; the others can only be suppressed or raised from warning to error. For example,
// raising a remark to a warning or an error is ignored.
bool gkp_override_applies(an_error_code number, int o, a_diag_severity sev) {
  if (number == 9 || number == 111 || number == 128 || number == 174 || number == 549)
    return true;
  if (o == es_suppressed)
    return true;
  return o >= es_discretionary_error && sev == es_warning;
}

// Returns the severity to report with and the threshold it must reach.
void check_severity(an_error_code number, const a_source_position *pos, a_diag_severity *sev,
                    a_diag_kind kind, a_diag_severity *threshold) {
  if (kind == dk_single || kind == dk_group_start || kind == dk_context_header) {
    // Groups do not nest: starting any diagnostic, even a single one, before the open group has
    // been ended is an internal error.
    if (saved_severity != 0)
      internal_error("check_severity: bad saved severity");
    // These messages are silenced inside angle-bracket includes before overrides are looked at, so
    // no override can bring them back there.
    if ((number == 3039 || number == 3040 || number == 3042) && position_known(pos) &&
        seq_is_in_angle_bracket_include(pos->seq)) {
      *sev = es_suppressed;
    } else if (*sev <= es_warning) {
      // Only remarks and warnings reach the override table; a diagnostic passed in with severity 5
      // or higher keeps it.
      int o = override_severity[number];
      if (o != 0 && (target_family != tf_gkp || gkp_override_applies(number, o, *sev)))
        *sev = o;
    }
    *threshold = min_severity;
    // Within system headers, or while a command-line macro is processed, only errors get through.
    // A warning (4) with min_severity 4 meets the first threshold, which then rises to 6, so it is
    // dropped; overridden to 6 it is reported.
    if (*sev >= *threshold) {
      if ((position_known(pos) && seq_is_in_system_header(pos->seq)) ||
          command_line_macro_text != nullptr)
        *threshold = es_discretionary_error;
    }
    if (kind != dk_single) {
      saved_severity = *sev;
      // The position is copied, so the caller's object need not live until the notes and the end
      // of the group are reported.
      saved_position = pos != nullptr ? *pos : null_source_position;
      saved_threshold = *threshold;
    }
  } else {
    *threshold = saved_threshold;
    *sev = saved_severity;
    // Closing happens here, before the caller compares severity and threshold, so a suppressed
    // group is closed as well and the next diagnostic can start.
    if (kind == dk_group_end || kind == dk_context_end)
      saved_severity = 0;
  }
  if (*threshold == es_suppressed)
    internal_error("check_severity: bad threshold");
}

// Letter for the error output. It differs from the raw listing's letter: a severity 5 message
// shows M here but W there, and a catastrophe shows F here but C there.
char severity_letter(a_diag_severity sev) {
  switch (sev) {
  case es_remark:
  case es_misra_rule:
    return 'M';
  case es_warning:
    return 'W';
  case es_discretionary_error:
  case es_error:
    return 'E';
  case es_catastrophe:
  case es_command_line_error:
    return 'F';
  case es_internal_error:
    return 'C';
  }
  internal_error("write_position_and_severity: bad severity");
}

char raw_listing_letter(a_diag_severity sev) {
  switch (sev) {
  case es_remark:
    return 'R';
  case es_warning:
  case es_misra_rule:
    return 'W';
  case es_discretionary_error:
  case es_error:
    return 'E';
  case es_catastrophe:
  case es_command_line_error:
  case es_internal_error:
    return 'C';
  }
  internal_error("write_diag_to_raw_listing: bad severity");
}

void count_diagnostic(a_diag_severity sev) {
  switch (sev) {
  case es_remark:
    ++remark_count;
    break;
  case es_warning:
  case es_misra_rule:
    ++warning_count;
    break;
  case es_discretionary_error:
  case es_error:
    ++error_count;
    break;
  // Severities 8, 9 and 12 end up here.
  default:
    ++catastrophe_count;
    break;
  }
  // True just once, at the first error or catastrophe, since the total has then reached 1;
  // warnings and remarks never clear debug_info.
  if (sev >= es_discretionary_error && total_error_count() == 1)
    debug_info = 0;
}

void write_position_and_severity(const a_source_position *pos, an_error_code number,
                                 a_diag_severity sev, int *column) {
  std::string prefix;
  if (position_known(pos)) {
    const char *name = nullptr;
    unsigned long line = 0;
    diag_file_and_line(pos, &name, &line);
    if (name != nullptr && *name != '\0') {
      char buf[64];
      std::snprintf(buf, sizeof buf, "(%lu):", line);
      prefix = std::string(name) + buf;
    }
  }
  count_diagnostic(sev);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%c052%04d:", severity_letter(sev), number);
  prefix += buf;
  std::fputs(prefix.c_str(), error_output);
  *column = static_cast<int>(prefix.size());
}

// Ends the run after a fatal diagnostic or when the error limit is reached.
void end_of_diagnostic(a_diag_severity sev) {
  // These severities end the run whatever the error limit is, with the severity itself handed to
  // exit_front_end.
  if (sev == es_catastrophe || sev == es_command_line_error || sev == es_internal_error) {
    finish_raw_listing_line();
    exit_front_end(sev);
  }
  // Errors and catastrophes count towards the limit, warnings do not. With a limit of 100 the run
  // ends once the hundredth error has been written in full.
  if (total_error_count() >= error_limit) {
    std::fprintf(error_output, "%s\n", error_text(1508));
    if (raw_listing != nullptr && !suppress_raw_listing_diags)
      std::fputs("C \"\" 0 0 error limit reached\n", raw_listing);
    finish_raw_listing_line();
    exit_front_end(status_catastrophe);
  }
}

} // namespace

// Writes one unwrapped line: letter, quoted file name, line, column, message number and text, such
// as W "a.c" 12 5 14 followed by the text. The text comes from the segments built last, so
// build_message_segments must have run for this message. An unknown position is written as an
// empty name and two zeros.
void write_diag_to_raw_listing(char letter, const a_source_position *pos, an_error_code n,
                               a_diag_severity sev) {
  if (raw_listing == nullptr || suppress_raw_listing_diags)
    return;
  std::fprintf(raw_listing, "%c ", letter);
  if (position_known(pos)) {
    const char *name = nullptr;
    unsigned long line = 0;
    diag_file_and_line(pos, &name, &line);
    std::fprintf(raw_listing, "\"%s\" %lu %d ", name != nullptr ? name : "", line, pos->column);
  } else {
    std::fputs("\"\" 0 0 ", raw_listing);
  }
  std::fprintf(raw_listing, "%d ", n);
  if (sev == es_internal_error)
    std::fputs("(internal error) ", raw_listing);
  int column = 0;
  write_message(raw_listing, &column, 0);
}

// ---------------------------------------------------------------------------------------
// The reporting routine
// ---------------------------------------------------------------------------------------
void count_errors_written_elsewhere(int count) {
  // Goes through count_diagnostic one by one so that the first error has its usual side effect on
  // debug_info. Nothing is written and the error limit is not tested here.
  for (int i = 0; i < count; ++i)
    count_diagnostic(es_error);
}

// Returns 1 when the diagnostic was accepted, also if it was only counted, and 0 when it was
// dropped. A group is a dk_group_start, any number of notes and a dk_group_end; the closing call
// must be made even if the start returned 0, since it releases the saved state.
int diag_message(an_error_code number, const a_source_position *pos, a_diag_severity severity,
                 a_diag_kind kind) {
  a_diag_severity sev = severity;
  a_diag_severity threshold = 0;
  check_severity(number, pos, &sev, kind, &threshold);
  // Notes and closing calls use the position of the opening line, whatever the caller passed.
  if (kind == dk_group_note || kind == dk_group_end || kind == dk_context_end)
    pos = &saved_position;
  if (sev < threshold)
    return 0;

  // The once rule holds only for remarks and warnings; a message raised to an error is reported
  // each time.
  if (sev < es_misra_rule && once_flag[number] && issued_flag[number]) {
    issued_flag[number] = 1;
    return 0;
  }
  issued_flag[number] = 1;

  // While template instantiation contexts are active a diagnostic already reported at the
  // same position is dropped; a group follows the verdict of its opening line.
  if (kind == dk_single || kind == dk_group_start || kind == dk_context_header) {
    group_duplicate = false;
    // While the hook is set, context headers are always dropped and other openings are left to the
    // hook. group_duplicate is set here too, so the notes of a group dropped for this reason
    // disappear with it.
    if (diag_kept_in_prototype != nullptr &&
        (kind == dk_context_header || !diag_kept_in_prototype(number, sev, pos))) {
      group_duplicate = kind != dk_single;
      return 0;
    }
    if (instantiation_context_depth > 0 && pos != nullptr) {
      if (diag_reported_at_pos(number, sev, pos)) {
        group_duplicate = kind != dk_single;
        return 0;
      }
      remember_diag_at_pos(number, sev, pos);
    }
  } else if (group_duplicate) {
    if (kind == dk_group_end || kind == dk_context_end)
      group_duplicate = false;
    return 0;
  }

  if (command_line_macro_text != nullptr) {
    const char *definition = command_line_macro_text;
    // Cleared before the call, so that a report made on the way out does not enter this branch
    // again. Because the threshold is 6 while the text is set, warnings never get this far.
    command_line_macro_text = nullptr;
    catastrophic_error_no_pos_with_str(992, definition);
  }

  if (sev == es_catastrophe && (kind == dk_single || kind == dk_group_start)) {
    // A catastrophe raised while another is being reported is cut down to message 1510 and an
    // immediate exit, which prevents endless recursion.
    if (in_catastrophe) {
      std::fprintf(error_output, "%s\n", error_text(1510));
      exit_front_end(status_catastrophe);
    }
    in_catastrophe = 1;
  }

  const char *templ = "";
  // Closing calls have no text of their own, so their number is not looked up and the template
  // stays empty.
  if (kind != dk_group_end && kind != dk_context_end) {
    if ((number == 3028 || number == 3086) && diag_rule_text() != nullptr)
      templ = diag_rule_text();
    else
      templ = error_text(number);
  }
  // Done before the count-only exit, so the check for unused fill-in slots is made in that mode as
  // well.
  build_message_segments(templ, pos);

  // Severities above es_error are still written in count-only mode. The return comes before
  // end_of_diagnostic, so the error limit is not tested for what is merely counted.
  if (count_only_diagnostics && sev <= es_error) {
    if (kind == dk_single || kind == dk_group_start)
      count_diagnostic(sev);
    return 1;
  }

  int indentation = kind == dk_group_note ? 12 : kind == dk_context_header ? 10 : 0;
  int column = 0;
  if (kind != dk_group_end && kind != dk_context_end) {
    for (int i = 0; i < indentation; ++i)
      std::fputc(' ', error_output);
    column = indentation;
    // Only here does a written diagnostic get its prefix and get counted; notes and context
    // headers have neither.
    if (kind == dk_single || kind == dk_group_start)
      write_position_and_severity(pos, number, sev, &column);
    set_wrap_indentation(indentation);
    write_message(error_output, &column, !brief_diagnostics && wrap_diagnostics);
    char letter = raw_listing_letter(sev);
    // Adding 32 turns an ASCII capital into its small letter, so W becomes w and marks a line that
    // belongs to another diagnostic.
    if (kind == dk_group_note || kind == dk_context_header)
      letter = static_cast<char>(letter + 32);
    write_diag_to_raw_listing(letter, pos, number, sev);
  }
  bool ends_diagnostic = kind == dk_single || kind == dk_group_end || kind == dk_context_end;
  const an_instantiation_context_line *context = nullptr;
  int context_count = 0;
  const char *secondary_unit = nullptr;
  if (kind == dk_single || kind == dk_group_end) {
    if (instantiation_context_lines != nullptr)
      context_count = instantiation_context_lines(&context);
    secondary_unit = secondary_unit_file_name();
    // The secondary unit takes one line of its own in the context. It is taken off again for
    // write_context_output, which receives the two separately.
    if (secondary_unit != nullptr)
      ++context_count;
  }
  if (!brief_diagnostics) {
    // The source line is echoed when the diagnostic is complete, so in a group it follows the
    // notes.
    if ((kind == dk_single || kind == dk_group_end) && position_known(pos))
      write_current_source_line(pos, indentation);
    // The blank line that separates diagnostics is left to the context branch below when context
    // lines are still to come.
    if (ends_diagnostic && context_count == 0)
      std::fputc('\n', error_output);
  }
  if (context_count > 0) {
    write_context_output(context, context_count - (secondary_unit != nullptr ? 1 : 0),
                         secondary_unit, pos, sev);
    if (!brief_diagnostics)
      std::fputc('\n', error_output);
  }
  // Waiting for the last part lets a fatal group show all its notes before the run ends.
  if (ends_diagnostic)
    end_of_diagnostic(sev);
  return 1;
}

int (*instantiation_context_lines)(const an_instantiation_context_line **lines);

namespace {

// One context line: kind 4 lines (a header or a single line) are indented by 10 blanks,
// kind 2 lines by 12; they take the severity of the diagnostic and are not counted.
void write_context_line(an_error_code number, a_diag_kind kind, const a_source_position *diag_pos,
                        a_diag_severity sev) {
  build_message_segments(error_text(number), diag_pos);
  int indentation = kind == dk_context_header ? 10 : 12;
  for (int i = 0; i < indentation; ++i)
    std::fputc(' ', error_output);
  int column = indentation;
  set_wrap_indentation(indentation);
  write_message(error_output, &column, !brief_diagnostics && wrap_diagnostics);
  write_diag_to_raw_listing(static_cast<char>(raw_listing_letter(sev) + 32), diag_pos, number, sev);
}

} // namespace

const char *secondary_unit_file_name() {
  if (curr_trans_unit == nullptr || curr_trans_unit == primary_trans_unit)
    return nullptr;
  // An empty name rather than null, because callers take null to mean the primary unit.
  return curr_unit_file_name != nullptr ? curr_unit_file_name : "";
}

void write_context_output(const an_instantiation_context_line *lines, int count,
                          const char *secondary_unit, const a_source_position *diag_pos,
                          a_diag_severity sev) {
  int total = count + (secondary_unit != nullptr ? 1 : 0);
  // With several lines a header comes first and the lines follow as notes; a lone line takes the
  // header's place and its indentation.
  if (total > 1) {
    // Slots are emptied before each context line, since build_message_segments checks that every
    // filled slot is used.
    clear_diag_fill_ins();
    write_context_line(453, dk_context_header, diag_pos, sev);
  }
  int shown_first = count, shown_last = 0;
  // Drops the middle of a long context. With a limit of 10 and 20 lines, the first 5 and last 5
  // are shown and one line reports 10 hidden. Eleven lines are all shown, as hiding one would only
  // replace it with the notice. A limit below 1 shows everything.
  if (context_limit >= 1 && count > context_limit + 1) {
    shown_first = context_limit / 2;
    shown_last = context_limit / 2;
  }
  for (int i = 0; i < count; ++i) {
    if (i == shown_first && i < count - shown_last) {
      char hidden[32];
      std::snprintf(hidden, sizeof hidden, "%d", count - shown_first - shown_last);
      clear_diag_fill_ins();
      set_diag_str_fill_in(1, hidden);
      write_context_line(1150, dk_group_note, diag_pos, sev);
    }
    if (i >= shown_first && i < count - shown_last)
      continue;
    clear_diag_fill_ins();
    if (lines[i].symbol != nullptr)
      set_diag_sym_fill_in(1, lines[i].symbol);
    set_diag_pos_fill_in(1, &lines[i].position);
    write_context_line(lines[i].message, total == 1 ? dk_context_header : dk_group_note, diag_pos,
                       sev);
  }
  // A diagnostic of a secondary unit names the unit last.
  if (secondary_unit != nullptr) {
    clear_diag_fill_ins();
    set_diag_str_fill_in(1, secondary_unit);
    if (total == 1)
      write_context_line(1063, dk_context_header, diag_pos, sev);
    else
      write_context_line(1064, dk_group_note, diag_pos, sev);
  }
}

// Reads through pos without a test, so the caller must pass a non-null position, as diag_message
// does.
int diag_reported_at_pos(an_error_code n, a_diag_severity sev, const a_source_position *pos) {
  return reported_diags.count({n, sev, pos->seq, pos->column}) != 0;
}

void remember_diag_at_pos(an_error_code n, a_diag_severity sev, const a_source_position *pos) {
  reported_diags.insert({n, sev, pos->seq, pos->column});
}

// ---------------------------------------------------------------------------------------
// Source-line checkpoints
// ---------------------------------------------------------------------------------------
namespace {
struct a_file_index {
  // Used only as a key to find the entry; the file is neither read nor closed here.
  void *file;
  // Number of valid entries at the start of lines and positions, at most 10.
  unsigned short count;
  unsigned long lines[10];
  long positions[10];
  unsigned long interval;
};
std::vector<a_file_index> file_indexes; // most recently used first
} // namespace

// Starts a file with no checkpoints and returns the first interval, 100 lines. It must be called
// before update_file_index, which treats an unknown file as an internal error.
unsigned long add_file_index(void *file) {
  a_file_index entry{};
  entry.file = file;
  entry.interval = 100;
  file_indexes.insert(file_indexes.begin(), entry);
  return entry.interval;
}

// Stores a checkpoint and returns the line number one interval further on. The entry is taken out
// and put back at the front, so the file in use is found first by the linear search.
unsigned long update_file_index(void *file, unsigned long line, long file_position) {
  size_t i = 0;
  while (i < file_indexes.size() && file_indexes[i].file != file)
    ++i;
  if (i == file_indexes.size())
    internal_error("update_file_index: missing file index entry");
  a_file_index entry = file_indexes[i];
  file_indexes.erase(file_indexes.begin() + static_cast<long>(i));
  if (entry.count < 10) {
    entry.lines[entry.count] = line;
    entry.positions[entry.count] = file_position;
    ++entry.count;
  } else {
    unsigned long d = entry.lines[5] / 5;
    int remove = 5;
    for (int k = 0; k < 5; ++k) {
      if (entry.lines[k] < (k + 1) * d) {
        remove = k;
        break;
      }
    }
    for (int k = remove; k < 9; ++k) {
      entry.lines[k] = entry.lines[k + 1];
      entry.positions[k] = entry.positions[k + 1];
    }
    entry.lines[9] = line;
    entry.positions[9] = file_position;
    entry.interval += 100;
  }
  file_indexes.insert(file_indexes.begin(), entry);
  return line + entry.interval;
}

void reset_file_index() {
  file_indexes.clear();
}
