// Preprocessing directives, conditional inclusion, assertion predicates and the loop
// that only preprocesses.
#include "preproc.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "asm_capture.h"
#include "constants.h"
#include "error.h"
#include "host.h"
#include "expr_pp.h"
#include "fe_options.h"
#include "include_lookup.h"
#include "lexical.h"
#include "literals.h"
#include "macro.h"
#include "misra.h"
#include "pragma.h"
#include "precompiled_header.h"
#include "srcpos.h"
#include "stubs.h"

namespace {

// The position is that of the directive that opened the conditional; error 37 points there when
// the file ends first. Once else_seen is set, check_else_elif refuses a further #else or #elif.
struct a_pp_cond_entry {
  a_source_position pos;
  bool else_seen;
};

// One stack serves the whole chain of open files. The entries of the current file start at
// file_cond_base(); those below it belong to including files and must not be closed or changed
// from here.
std::vector<a_pp_cond_entry> cond_stack;
// Conditionals that included files left open (MISRA C:2012 rule 20.14): an #endif of the
// including file closes one of them.
int conditionals_left_by_included_files;
// A token that was read too far goes back to the front of this stream's queue and is the next one
// read.
a_pp_stream source_stream;
// True until the current file closes its first outermost conditional. That #endif sets
// endif_was_last, and check_header_guard arms the flag again.
bool first_endif_armed = true;
// An #error lay in a skipped group of a file's top-level conditional (the positive guard of
// rule 19.15 refuses a second inclusion that way).
bool error_in_skipped_top_group = false;
// Empty at a precompiled header's stop point (it is outside every conditional).
const a_pch_rebuilt_variables conditional_state = {PCH_REBUILT(cond_stack)};

// Assertion predicates: name -> answers (token spellings each followed by a blank).
std::map<std::string, std::vector<std::string>> predicates;
// Each name has its own stack, so pushes of different macros do not disturb each other. A macro
// that was undefined at the push is kept as an entry with just its name.
std::map<std::string, std::vector<a_macro_definition>> pushed_macros;

enum a_directive_code {
  dc_if,
  dc_ifdef,
  dc_ifndef,
  dc_elif,
  dc_else,
  dc_endif,
  dc_include,
  dc_define,
  dc_undef,
  dc_line,
  dc_error,
  dc_pragma,
  dc_null,
  dc_digits,
  dc_ident,
  dc_assert,
  dc_unassert,
  dc_import,
  dc_compile_time_assert,
  dc_include_next,
  dc_warning,
  dc_unknown
};

struct a_directive_name {
  std::string_view name;
  a_directive_code code;
};

// Built with the program: no unit changes it.
const a_directive_name directive_names[] = {
    {"if", dc_if},
    {"ifdef", dc_ifdef},
    {"ifndef", dc_ifndef},
    {"elif", dc_elif},
    {"else", dc_else},
    {"endif", dc_endif},
    {"include", dc_include},
    {"define", dc_define},
    {"undef", dc_undef},
    {"line", dc_line},
    {"error", dc_error},
    {"pragma", dc_pragma},
    {"ident", dc_ident},
    {"assert", dc_assert},
    {"unassert", dc_unassert},
    {"import", dc_import},
    {"include_next", dc_include_next},
    {"warning", dc_warning},
};

// The token is the first one after the "#". A number there is the short form of #line, and an
// empty line is the null directive. The tests after the table lookup then withdraw or replace
// names by mode and target family, so a name found in the table may still be unknown.
a_directive_code directive_code(const a_pp_token &t) {
  if (t.kind == tok_newline)
    return dc_null;
  if (t.kind == tok_pp_number)
    return dc_digits;
  if (t.kind != tok_identifier)
    return dc_unknown;
  std::string_view name = t.text.view();
  a_directive_code code = dc_unknown;
  // Length and first character are compared before the whole name, which rejects most entries
  // cheaply. An identifier has at least one character, so name[0] exists.
  for (const a_directive_name &d : directive_names)
    if (d.name.size() == name.size() && d.name[0] == name[0] && d.name == name) {
      code = d.code;
      break;
    }
  if (code == dc_unknown)
    return dc_unknown;
  if (code == dc_import && !microsoft)
    return dc_unknown;
  if (code == dc_warning && (strict || (target_family == tf_zm16 && !legacy_syntax_c)))
    return dc_unknown;
  if (target_family == tf_n22d && code == dc_assert)
    return dc_compile_time_assert;
  if (target_family == tf_n22d && code == dc_unassert)
    return dc_unknown;
  return code;
}

// Reads the rest of the directive line (raw); the line end is consumed.
// Appends the tokens up to the end of the directive line to line.
void read_directive_line_into(std::vector<a_pp_token> *line) {
  // Room for the tokens the line can hold (up to a bound): a long line is not copied as it
  // grows.
  line->reserve(line->size() + std::min<size_t>(chars_left_on_line(), 1 << 18));
  a_pp_token t;
  while (stream_next_raw(&source_stream, &t)) {
    // A line end is consumed, but the end of the source goes back to the queue: the loops that
    // read the unit have to see it themselves to stop.
    if (t.kind == tok_newline || t.kind == tok_end_of_source) {
      if (t.kind == tok_end_of_source)
        source_stream.queue.push_front(t);
      break;
    }
    // A file mark also ends the directive and goes back, because it must be delivered later as a
    // token of its own.
    if (t.kind == tok_file_mark) {
      source_stream.queue.push_front(t);
      break;
    }
    line->push_back(t);
  }
}

std::vector<a_pp_token> read_directive_line() {
  std::vector<a_pp_token> line;
  read_directive_line_into(&line);
  return line;
}

// The blanks before the first token taken are dropped, those between tokens are kept as written.
// With from at 1 the directive's name is left out; a line with nothing after it gives an empty
// text.
std::string text_of_tokens(const std::vector<a_pp_token> &tokens, size_t from) {
  std::string text;
  for (size_t i = from; i < tokens.size(); ++i) {
    if (i != from)
      text += tokens[i].ws;
    text += tokens[i].text;
  }
  return text;
}

// An initial directive of the primary source file, while precompiled headers look at them.
void record_pch_directive(a_directive_code code, const std::vector<a_pp_token> &line,
                          const a_source_position &pos) {
  // Only the leading directives of the primary file count: depth 0, and no token seen yet outside
  // a directive.
  if (!pch_collecting || include_depth != 0 || token_outside_directive)
    return;
  // A null directive has an empty line and is recorded with a null text, which keeps it apart from
  // a directive that has a name but no operands.
  std::string text = text_of_tokens(line, 1);
  add_pch_directive_event(pch_directive_event, code, line.empty() ? nullptr : text.c_str(), &pos,
                          0);
}

int file_cond_base() {
  return curr_include != nullptr ? curr_include->cond_depth_at_entry : 0;
}

bool at_file_top_level() {
  return static_cast<int>(cond_stack.size()) == file_cond_base();
}

} // namespace

// Runs the MISRA C:2004 rule 19.15 test on an included file. Two shapes pass: a negated guard that
// wrapped the file and now says skip, or a positive guard that refuses a second inclusion by an
// #error. It relies on the guard state and record built up by the conditional directives.
void check_header_guard(int state) {
  an_include_stack_entry *e = curr_include;
  if (!misra2004_checking || e == nullptr || (e->flags & isf_included) == 0)
    return;
  a_guard_record *r = current_file_guard_record();
  // The flag lives in the guard record, so a file included several times is judged once.
  if ((r->flags & gr_misra_checked) == 0) {
    bool guarded = false;
    if ((r->flags & (gr_irregular_if | gr_irregular_elif)) == 0) {
      // The guard name must have been undefined when the guard was tested. If it was already
      // defined then, this inclusion does not show that the file itself defines it.
      bool fresh = (r->flags & gr_guard_was_defined) == 0;
      if ((r->flags & gr_negated) && state == 1 && fresh && guard_says_skip(r))
        guarded = true;
      else if ((r->flags & gr_positive) && r->guard_name != nullptr &&
               macro_is_defined(r->guard_name->c_str()) && fresh && error_in_skipped_top_group &&
               endif_was_last)
        guarded = true;
    }
    if (!guarded) {
      // Before the file's first line; a pre-included file has no place to name.
      a_source_position pos{0, 0};
      // The position is one before the file's first sequence number: a file starting at 101 is
      // reported at 100, which lies before its own text.
      if ((e->flags & isf_preincluded) == 0 && e->source_file != nullptr)
        pos.seq = e->source_file->first_seq_number - 1;
      report_misra2004_rule_at_pos(19, 15, &pos);
    }
    r->flags = (r->flags | gr_misra_checked) & ~(gr_irregular_if | gr_irregular_elif);
  }
  // These three describe one file only, so they are reset here before directives of another file
  // are read.
  error_in_skipped_top_group = false;
  endif_was_last = 0;
  first_endif_armed = true;
}

namespace {

// An #else, #elif or #endif with no conditional open in its own file: error 36, and MISRA
// C:2012 rule 20.14 when the #if it would close lies in an including file.
void report_directive_without_if(const a_pp_token &directive, bool is_endif) {
  error_at_pos(36, &directive.pos);
  if (!misra2012_checking)
    return;
  // The caller has found no entry of the current file, so any entry still on the stack was opened
  // by an including file.
  if (!cond_stack.empty()) {
    report_misra2012_rule_at_pos(20, 14, &directive.pos);
  } else if (conditionals_left_by_included_files > 0) {
    // An #endif uses up one conditional left open by an included file. An #else or #elif leaves it
    // open, so the count stays.
    if (is_endif)
      --conditionals_left_by_included_files;
    report_misra2012_rule_at_pos(20, 14, &directive.pos);
  }
}

// The argument used counts the tokens that the directive has consumed, its name included, so
// line[used] is the first surplus one. Old-style preprocessing accepts such text silently.
void check_extra_text(const std::vector<a_pp_token> &line, size_t used) {
  if (line.size() > used && !old_style_preprocessing)
    diag_at_pos(strict ? es_discretionary_error : es_warning, 14, &line[used].pos);
}

// Unlike check_extra_text, this reports in old-style preprocessing too, and the milder severity
// goes with Microsoft mode and not with non-strict mode.
void check_end_of_directive(const std::vector<a_pp_token> &line, size_t used) {
  if (line.size() > used)
    diag_at_pos(microsoft ? es_warning : es_discretionary_error, 14, &line[used].pos);
}

// Collects the answer tokens from start up to the ")" that closes the "(" before start;
// gives the index of that ")", or line.size() when it is missing.
size_t collect_answer(const std::vector<a_pp_token> &line, size_t start, std::string *answer) {
  // The opening parenthesis has already been passed, so depth 0 means inside it. For x ( y ) ) the
  // inner pair raises depth to 1 and back to 0, the last one stops the loop, and the answer holds
  // x ( y ) with a blank after each token.
  int depth = 0;
  size_t j = start;
  for (; j < line.size(); ++j) {
    if (line[j].kind == tok_lparen)
      ++depth;
    if (line[j].kind == tok_rparen && depth-- == 0)
      break;
    *answer += line[j].text + " ";
  }
  return j;
}

// "#" predicate "(" answer ")" tests in an #if line become 1 or 0.
std::vector<a_pp_token> replace_predicate_tests(const std::vector<a_pp_token> &line) {
  std::vector<a_pp_token> out;
  for (size_t i = 0; i < line.size(); ++i) {
    // In the tf_n22d family a "#" has no predicate meaning and is copied like any other token.
    if (line[i].kind != tok_hash || target_family == tf_n22d) {
      out.push_back(line[i]);
      continue;
    }
    // Only the "#" is dropped here; the token after it is handled by the next round. In the next
    // check the predicate's name is dropped as well.
    if (i + 1 >= line.size() || line[i + 1].kind != tok_identifier) {
      error_at_pos(40, i + 1 < line.size() ? &line[i + 1].pos : &line[i].pos);
      continue;
    }
    if (i + 2 >= line.size() || line[i + 2].kind != tok_lparen) {
      error_at_pos(125, i + 2 < line.size() ? &line[i + 2].pos : &line[i + 1].pos);
      ++i;
      continue;
    }
    std::string answer;
    size_t j = collect_answer(line, i + 3, &answer);
    // Without the closing parenthesis the rest of the line belongs to no test, so the tokens
    // gathered so far are returned.
    if (j >= line.size()) {
      error_at_pos(18, &line.back().pos);
      return out;
    }
    bool found = false;
    auto it = predicates.find(line[i + 1].text);
    if (it != predicates.end())
      for (const std::string &a : it->second)
        found = found || a == answer;
    // The result is a copy of the "#" token, so it keeps that token's position and blanks, and
    // later errors point at the test. An unknown predicate gives 0 without a message.
    a_pp_token value = line[i];
    value.kind = tok_pp_number;
    value.text = found ? "1" : "0";
    out.push_back(value);
    // The index moves to the closing parenthesis and the loop's increment steps past it.
    i = j;
  }
  return out;
}

// The argument from is the index of the first expression token, after the directive's name. The
// line must not be empty, since its last token gives the position of its end. An expression that
// cannot be evaluated counts as false.
bool eval_if_expression(const std::vector<a_pp_token> &line, size_t from) {
  // The line is expanded where it lies; only a line with predicate tests is copied first.
  const a_pp_token *first = line.data() + from;
  const a_pp_token *end = line.data() + line.size();
  std::vector<a_pp_token> replaced;
  if (target_family != tf_n22d &&
      std::any_of(first, end, [](const a_pp_token &t) { return t.kind == tok_hash; })) {
    replaced = replace_predicate_tests(std::vector<a_pp_token>(first, end));
    first = replaced.data();
    end = first + replaced.size();
  }
  // Without identifiers there is nothing to expand: the line is evaluated where it lies.
  std::vector<a_pp_token> expanded;
  if (std::any_of(first, end, [](const a_pp_token &t) { return t.kind == tok_identifier; })) {
    // The caller may have expansion switched off, so it is turned on for this one call and then
    // put back. if_expression_mode covers just the expansion, not the evaluation that follows.
    int saved_expand = expand_macros;
    expand_macros = 1;
    if_expression_mode = 1;
    expanded = expand_token_list(first, end);
    if_expression_mode = 0;
    expand_macros = saved_expand;
    // Identifiers still present after expansion are not macros that could be replaced; each is
    // checked before the expression is evaluated.
    for (const a_pp_token &t : expanded)
      if (t.kind == tok_identifier)
        check_undefined_stdc(t);
    first = expanded.data();
    end = first + expanded.size();
  }
  a_constant value;
  if (!scan_pp_constant_expression(first, end, line.back().pos, &value))
    return false;
  // Any nonzero value is true, but rule 20.8 wants 0 or 1: a value of 2 is reported and still
  // selects the group.
  unsigned long long bits = integer_constant_bits(&value);
  if (bits > 1)
    report_misra2012_rule_at_pos(20, 8, &line[0].pos);
  return bits != 0;
}

void check_for_include_guard_if(const std::vector<a_pp_token> &line) {
  int state = get_include_guard_state();
  if (state == 1)
    set_include_guard_state(2);
  if (state != 0)
    return;
  size_t i = 1;
  bool negated = i < line.size() && line[i].kind == tok_exclam;
  if (negated)
    ++i;
  // The guard form must fill the line exactly: with the "!" i is 2 and the line has six tokens,
  // without it i is 1 and there are five. The form of defined without parentheses does not match.
  if (line.size() == i + 4 && line[i].text == "defined" && line[i + 1].kind == tok_lparen &&
      line[i + 2].kind == tok_identifier && line[i + 3].kind == tok_rparen) {
    set_include_guard_state(3);
    a_guard_record *r = current_file_guard_record();
    r->flags |= negated ? gr_negated : gr_positive;
    r->guard_name.reset(new std::string(line[i + 2].text));
    // The test is made now, because the file's own #define of the name normally follows and would
    // hide whether it was defined before.
    if (macro_is_defined(r->guard_name->c_str()))
      r->flags |= gr_guard_was_defined;
    return;
  }
  // An #if that uses defined in some other shape is flagged as irregular, which makes
  // check_header_guard reject the file.
  for (const a_pp_token &t : line)
    if (t.kind == tok_identifier && t.text == "defined" && curr_include != nullptr) {
      current_file_guard_record()->flags |= gr_irregular_if;
      break;
    }
  set_include_guard_state(2);
}

void push_pp_cond(const a_source_position &pos) {
  cond_stack.push_back(a_pp_cond_entry{pos, false});
}

void skip_false_group(bool looking_for_branch);

void do_if_directive(const std::vector<a_pp_token> &line) {
  // The guard is examined before anything else. The entry is pushed after evaluation but before
  // skipping, since skip_false_group takes the stack size on entry as the level of the group it
  // skips.
  check_for_include_guard_if(line);
  bool value = eval_if_expression(line, 1);
  push_pp_cond(line[0].pos);
  if (!value)
    skip_false_group(true);
}

void do_ifdef_directive(const std::vector<a_pp_token> &line, bool ifdef) {
  // The conditional is opened and treated as false in spite of the error, so that its #else and
  // #endif still find a partner.
  if (line.size() < 2 || line[1].kind != tok_identifier) {
    error_at_pos(40, line.size() < 2 ? &line[0].pos : &line[1].pos);
    push_pp_cond(line[0].pos);
    skip_false_group(true);
    return;
  }
  // The stored spelling converts to a temporary string; binding it to a const reference keeps it
  // alive until the function returns.
  const std::string &name = line[1].text;
  int state = get_include_guard_state();
  // A first #ifdef or #ifndef is taken as a possible guard, positive or negated. One that comes
  // after a closed guard spoils it, as in check_for_include_guard_if.
  if (state == 0) {
    set_include_guard_state(3);
    a_guard_record *r = current_file_guard_record();
    r->flags |= ifdef ? gr_positive : gr_negated;
    r->guard_name.reset(new std::string(name));
    if (macro_is_defined(name.c_str()))
      r->flags |= gr_guard_was_defined;
  } else if (state == 1) {
    set_include_guard_state(2);
  }
  if (variadic_macros && name == "__VA_ARGS__")
    error_at_pos(969, &line[1].pos);
  bool defined = macro_is_defined(name.c_str());
  // Testing a defined macro counts as a reference to its symbol.
  if (defined) {
    a_symbol *sym = nullptr;
    lookup_macro_by_text(name.data(), name.size(), &sym, nullptr);
    if (sym != nullptr)
      mark_symbol_referenced(sym);
  } else {
    check_undefined_stdc(line[1]);
  }
  check_extra_text(line, 2);
  push_pp_cond(line[0].pos);
  // The group is false when an #ifdef name is undefined or an #ifndef name is defined.
  if (defined != ifdef)
    skip_false_group(true);
}

// Returns false when the directive was refused.
bool check_else_elif(const std::vector<a_pp_token> &line, bool is_else) {
  // Entries up to the base belong to including files, so an #else or #elif here has no #if in its
  // own file.
  if (static_cast<int>(cond_stack.size()) <= file_cond_base()) {
    report_directive_without_if(line[0], false);
    return false;
  }
  if (cond_stack.back().else_seen) {
    bool soft = is_else && (language_mode == lm_kr_c || microsoft || non_j9_family);
    diag_at_pos(soft ? es_warning : es_discretionary_error, 38, &line[0].pos);
    return false;
  }
  // Only the file's outermost conditional can be its guard. A branch there means the guard no
  // longer wraps everything, so 3 becomes 2 and the later #endif cannot yield 1. State 4 is kept.
  if (static_cast<int>(cond_stack.size()) == file_cond_base() + 1) {
    int state = get_include_guard_state();
    if (!is_else && state == 3 && curr_include != nullptr)
      current_file_guard_record()->flags |= gr_irregular_elif;
    if (state != 2 && state != 4)
      set_include_guard_state(2);
  }
  return true;
}

void do_endif_directive(const std::vector<a_pp_token> &line) {
  if (static_cast<int>(cond_stack.size()) <= file_cond_base()) {
    report_directive_without_if(line[0], true);
    return;
  }
  // The entry is popped before the level test, so the test is true exactly when an outermost
  // conditional of this file was closed.
  cond_stack.pop_back();
  if (at_file_top_level()) {
    int state = get_include_guard_state();
    set_include_guard_state(state == 3 ? 1 : state == 4 ? 4 : 2);
    // Only the first such #endif sets endif_was_last. A token read outside directives clears it
    // again, so it stays set while nothing but directives follows.
    if (first_endif_armed) {
      first_endif_armed = false;
      endif_was_last = 1;
    }
  }
  check_extra_text(line, 1);
}

// Skips lines up to the directive that ends a false group.
void skip_false_group(bool looking_for_branch) {
  // The caller has already pushed the conditional, so its entry is at level. A larger stack means
  // a nested conditional, a smaller one that the group is closed. The argument looking_for_branch
  // is true while no group has been taken; after a taken group, #elif and #else must not select
  // another.
  size_t level = cond_stack.size();
  int saved_expand = expand_macros;
  expand_macros = 0;
  skipping_lines = 1;
  a_pp_token t;
  for (;;) {
    if (cond_stack.size() < level)
      break;
    if (!stream_next_raw(&source_stream, &t))
      break;
    // The end goes back to the queue, because the reader of the unit must see it after the
    // skipping has stopped.
    if (t.kind == tok_end_of_source) {
      source_stream.queue.push_front(t);
      break;
    }
    if (t.kind == tok_file_mark) {
      source_stream.queue.push_front(t);
      break;
    }
    if (t.kind == tok_newline)
      continue;
    // Only a "#" that starts a line can begin a directive; other lines are read to their end and
    // dropped. If the source or file ends on such a line, the token goes back and the outer loop
    // meets it again.
    if (t.kind != tok_hash || !t.line_start) {
      while (stream_next_raw(&source_stream, &t) && t.kind != tok_newline) {
        if (t.kind == tok_end_of_source || t.kind == tok_file_mark) {
          source_stream.queue.push_front(t);
          break;
        }
      }
      continue;
    }
    int comments_before = comment_count;
    in_directive = 1;
    std::vector<a_pp_token> line = read_directive_line();
    in_directive = 0;
    if (line.empty())
      continue;
    a_directive_code code = directive_code(line[0]);
    // MISRA-2012: a comment on an #else or #elif line of the skipped group counts as seen.
    if (misra2012_checking && comment_count != comments_before && cond_stack.size() == level &&
        (code == dc_else || code == dc_elif))
      misra_comment_seen = 1;
    // Nested conditionals are merely counted to find their matching #endif. Their expressions are
    // not evaluated, and other directives in them are not examined.
    if (cond_stack.size() > level) {
      // Inside a nested group of the skipped one.
      if (code == dc_if || code == dc_ifdef || code == dc_ifndef)
        push_pp_cond(line[0].pos);
      if (code == dc_endif)
        cond_stack.pop_back();
      continue;
    }
    record_pch_directive(code, line, line[0].pos);
    switch (code) {
    case dc_if:
    case dc_ifdef:
    case dc_ifndef:
      push_pp_cond(line[0].pos);
      break;
    case dc_elif:
      // A refused #elif, such as one after an #else, leaves the group being skipped.
      if (!check_else_elif(line, false))
        break;
      // The condition is evaluated only if no earlier group was taken. Skipping is lifted for the
      // evaluation and set again after it, since the group may still turn out false.
      if (looking_for_branch) {
        skipping_lines = 0;
        expand_macros = 1;
        bool value = eval_if_expression(line, 1);
        skipping_lines = 1;
        expand_macros = 0;
        if (value) {
          expand_macros = saved_expand;
          skipping_lines = 0;
          return;
        }
      }
      break;
    case dc_else:
      if (!check_else_elif(line, true))
        break;
      // This is recorded even when the #else group is skipped too, so that a second #else is still
      // noticed.
      cond_stack.back().else_seen = true;
      if (looking_for_branch) {
        check_extra_text(line, 1);
        expand_macros = saved_expand;
        skipping_lines = 0;
        return;
      }
      break;
    case dc_endif:
      // This pops the entry at level, so the conditional is finished and normal reading resumes.
      do_endif_directive(line);
      expand_macros = saved_expand;
      skipping_lines = 0;
      return;
    case dc_error:
      // Only an #error directly inside the file's outermost conditional counts; check_header_guard
      // takes it as the mark of a positive guard.
      if (static_cast<int>(cond_stack.size()) == file_cond_base() + 1)
        error_in_skipped_top_group = true;
      break;
    case dc_unknown:
      if (strict)
        warning_at_pos(11, &line[0].pos);
      report_misra2012_rule_at_pos(20, 13, &line[0].pos);
      break;
    default:
      break;
    }
  }
  // Reached when the input ran out before the closing directive; the saved expansion setting must
  // be put back on this path as well.
  expand_macros = saved_expand;
  skipping_lines = 0;
}

// The header name of an #include or #import line (macros expanded when it is not written
// as a header name or string literal); catastrophic error 13 when there is none.
std::string scan_include_operand(const std::vector<a_pp_token> &line, bool *angle_out,
                                 size_t *used_out) {
  std::string name;
  bool angle = false;
  // The directive's name and its operand make two tokens. After macro expansion the whole line
  // counts as used, so no surplus text is reported.
  size_t used = 2;
  if (line.size() >= 2 && line[1].kind == tok_header_name) {
    name = line[1].text.substr(1, line[1].text.size() - 2);
    angle = true;
  } else if (line.size() >= 2 && line[1].kind == tok_string_literal && line[1].text[0] == '"') {
    name = line[1].text.substr(1, line[1].text.size() - 2);
  } else {
    std::vector<a_pp_token> rest(line.begin() + 1, line.end());
    std::vector<a_pp_token> expanded = expand_token_list(rest);
    used = line.size();
    if (!expanded.empty() && expanded[0].kind == tok_string_literal && expanded[0].text[0] == '"') {
      name = expanded[0].text.substr(1, expanded[0].text.size() - 2);
    } else if (!expanded.empty() && expanded[0].kind == tok_lt) {
      size_t i = 1;
      // The name is put together from the tokens up to the ">". Blanks between them shrink to one
      // and those after the "<" are dropped: < sys / a.h > gives sys / a.h. Without a ">" the name
      // is cleared and error 13 follows.
      for (; i < expanded.size() && expanded[i].kind != tok_gt; ++i) {
        if (i != 1 && !expanded[i].ws.empty())
          name += ' ';
        name += expanded[i].text;
      }
      if (i >= expanded.size())
        name.clear();
      angle = true;
    }
  }
  if (name.empty())
    catastrophic_error_at_curr_pos(13);
  if (microsoft && angle) {
    // Outer blanks are trimmed from a name in angle brackets; a name of blanks alone becomes
    // empty.
    size_t b = name.find_first_not_of(" \t"), e = name.find_last_not_of(" \t");
    name = b == std::string::npos ? "" : name.substr(b, e - b + 1);
  }
  *angle_out = angle;
  *used_out = used;
  return name;
}

// Files whose #include after code was reported (once per file).
std::set<std::string> misra_include_after_code_reported;

void check_misra_include(const std::vector<a_pp_token> &line, const std::string &name,
                         bool angle, size_t used) {
  if (!misra2004_checking && !misra2012_checking)
    return;
  // The insertion comes last in the condition, so a file is entered in the set only when it is
  // about to be reported.
  if (misra2012_checking && curr_include != nullptr && curr_include->had_token &&
      misra_include_after_code_reported.insert(curr_include->full_name).second)
    report_misra2012_rule_at_pos(20, 1, &line[0].pos);
  if (name.find_first_of("'\\") != std::string::npos || name.find("/*") != std::string::npos ||
      name.find("//") != std::string::npos || (angle && name.find('"') != std::string::npos))
    report_misra2012_rule_at_pos(20, 2, &line[1].pos);
  if (line.size() > used) {
    report_misra2004_rule_at_pos(19, 3, &line[used].pos);
    report_misra2012_rule_at_pos(20, 3, &line[used].pos);
  }
}

void do_include_directive(const std::vector<a_pp_token> &line, bool next) {
  // An #include before or after a guard spoils it; one inside a guard leaves state 3 alone.
  if (get_include_guard_state() < 2)
    set_include_guard_state(2);
  bool angle = false;
  size_t used = 0;
  std::string name = scan_include_operand(line, &angle, &used);
  check_misra_include(line, name, angle, used);
  check_extra_text(line, used);
  curr_token_pos = line[0].pos;
  open_source_file_for_include(name.c_str(), true, true, angle, false, false, next,
                               preprocessing_only != 0, &line[0].pos);
}

// #import (Microsoft mode): the header of the named type library, that is its name with
// the suffix ".tlh" in the import folder, is included; the rest of the line is ignored.
void do_import_directive(const std::vector<a_pp_token> &line) {
  bool angle = false;
  size_t used = 0;
  std::string name = scan_include_operand(line, &angle, &used);
  // Folders written with either kind of slash are removed, then the last suffix. With no import
  // folder set, lib/a.b.dll becomes ./a.b.tlh.
  size_t slash = name.find_last_of("/\\");
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  size_t dot = base.rfind('.');
  if (dot != std::string::npos)
    base.erase(dot);
  std::string folder = import_dir != nullptr ? import_dir : ".";
  std::string path = folder + "/" + base + ".tlh";
  // The path is a local string, so the include machinery is given a copy that outlives this
  // function.
  char *copy = copy_for_run(path.c_str());
  curr_token_pos = line[0].pos;
  open_source_file_for_include(copy, true, true, false, false, false, false,
                               preprocessing_only != 0, &line[0].pos);
}

void do_line_directive(const std::vector<a_pp_token> &line, bool digit_form) {
  std::vector<a_pp_token> operands;
  if (digit_form) {
    operands = line;
  } else {
    std::vector<a_pp_token> rest(line.begin() + 1, line.end());
    operands = expand_token_list(rest);
  }
  if (operands.empty() || operands[0].kind != tok_pp_number ||
      operands[0].text.find_first_not_of("0123456789") != std::string::npos) {
    error_at_pos(33, operands.empty() ? &line[0].pos : &operands[0].pos);
    return;
  }
  unsigned long long number = 0;
  // More than ten digits are refused by length, because a long enough number would wrap around in
  // 64 bits and could look valid. Within ten digits the sum cannot wrap, and the comparison
  // catches 4294967296 and above.
  bool invalid = operands[0].text.size() > 10;
  for (char c : operands[0].text)
    number = number * 10 + static_cast<unsigned>(c - '0');
  if (number > 4294967295ULL)
    invalid = true;
  // Zero counts as 1 in the digit form but is an error in #line.
  if (number == 0) {
    if (digit_form)
      number = 1;
    else
      invalid = true;
  }
  if (invalid) {
    error_at_pos(34, &operands[0].pos);
    return;
  }
  // A comment left open on the line ran to the end of the source: no file to renumber.
  if (curr_include == nullptr)
    return;
  const char *name = curr_include->curr_name;
  size_t used = 1;
  if (operands.size() > 1) {
    // The first character must be the quote, so a wide literal with its L prefix is refused.
    if (operands[1].kind != tok_string_literal || operands[1].text[0] != '"') {
      error_at_pos(13, &operands[1].pos);
      return;
    }
    std::string text = operands[1].text.substr(1, operands[1].text.size() - 2);
    if (!old_style_preprocessing) {
      // Converted like a string literal; control characters, '"' and DEL become '?'.
      bool wide = false, bad = false;
      text = string_literal_bytes(operands[1].text.view(), &wide, &bad);
      if (!text.empty() && text.back() == '\0')
        text.pop_back();
      for (char &c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == 0x7F)
          c = '?';
    }
    name = copy_for_run(text.c_str());
    used = 2;
  }
  if (digit_form) {
    while (used < operands.size() && operands[used].kind == tok_pp_number)
      ++used;
  }
  if (!digit_form)
    check_extra_text(operands, used);
  // The next line gets the number.
  curr_include->line_adjust =
      static_cast<long>(number) - static_cast<long>(curr_include->lines_read + 1);
  // The characters are compared and not the pointers, since a repeated name arrives as a fresh
  // copy.
  bool new_name = std::strcmp(name, curr_include->curr_name) != 0;
  curr_include->curr_name = name;
  if (new_name) {
    // The entry of an earlier #line name ends here; the new one follows it in the file's own.
    if (curr_include->curr_source_file != curr_include->source_file)
      close_source_file(curr_include->curr_source_file, last_line_seq);
    curr_include->curr_source_file =
        add_source_file(curr_include->source_file, last_line_seq + 1, number, name, name, nullptr,
                        nullptr, true, false, false, false, false,
                        (curr_include->flags & isf_system) != 0);
  } else {
    // With the name unchanged the current source entry stays open; a new record for the following
    // lines is enough.
    add_seq_lookup_record(curr_include->curr_source_file, last_line_seq + 1, number);
  }
  queue_file_mark(number, name, last_line_seq + 1);
}

// The whole directive is written as the text of one token. That text already holds the blanks
// before the "#", so they are cleared in the token to avoid writing them twice.
void pass_directive_to_output(const std::vector<a_pp_token> &line, const a_pp_token &hash) {
  std::string text = hash.ws + "#";
  for (const a_pp_token &t : line)
    text += t.ws + t.text;
  a_pp_token raw = hash;
  raw.text = text;
  raw.ws.clear();
  raw.sep = false;
  pp_write_token(raw);
  a_pp_token nl;
  nl.kind = tok_newline;
  nl.line_seq = hash.line_seq;
  pp_write_newline(nl);
}

// "#pragma push_macro" ( "name" ) and "pop_macro": the definition (or its absence) is
// saved on a stack per name and restored by the pop.
void push_or_pop_macro(bool push, const std::vector<a_pp_token> &operands,
                       const a_source_position &position) {
  // Operands that do not begin with a parenthesis and a string literal, or are fewer than three,
  // are ignored without a message.
  if (operands.size() < 3 || operands[0].kind != tok_lparen ||
      operands[1].kind != tok_string_literal)
    return;
  std::string name = operands[1].text.substr(1, operands[1].text.size() - 2);
  if (push) {
    a_macro_definition *m = find_macro(name);
    // The name and the cleared list flag are what is saved for an undefined macro; a defined one
    // overwrites the whole copy.
    a_macro_definition copy;
    copy.name = name;
    copy.has_list = false;
    if (m != nullptr)
      copy = *m;
    pushed_macros[name].push_back(copy);
    return;
  }
  auto &stack = pushed_macros[name];
  if (stack.empty()) {
    warning_at_pos_with_str(1433, &position, name.c_str());
    return;
  }
  // The definition is copied out first, because pop_back destroys the element that back() refers
  // to.
  a_macro_definition saved = stack.back();
  stack.pop_back();
  restore_pushed_macro(name, saved);
}

void do_pragma_directive(const std::vector<a_pp_token> &line, const a_pp_token &hash) {
  std::string kind = line.size() > 1 && line[1].kind == tok_identifier ? line[1].text : "";
  if (kind == "__VA_ARGS__" && variadic_macros)
    error_at_pos(969, &line[1].pos);
  if (kind == "once") {
    if (curr_include != nullptr && (curr_include->flags & isf_included)) {
      set_include_guard_state(4);
      current_file_guard_record()->flags |= gr_once;
    }
    return;
  }
  if ((kind == "push_macro" || kind == "pop_macro") && preprocessing_only) {
    std::vector<a_pp_token> operands(line.begin() + 2, line.end());
    push_or_pop_macro(kind == "push_macro", operands, line[0].pos);
    return;
  }
  if (preprocessing_only) {
    if (preprocessed_text)
      pass_directive_to_output(line, hash);
    return;
  }
  add_pragma_directive(line, text_of_tokens(line, 2));
}

void do_assert_directive(const std::vector<a_pp_token> &line, bool assert_it) {
  if (line.size() < 2 || line[1].kind != tok_identifier) {
    error_at_pos(40, line.size() < 2 ? &line[0].pos : &line[1].pos);
    return;
  }
  const std::string &name = line[1].text;
  if (variadic_macros && name == "__VA_ARGS__")
    error_at_pos(969, &line[1].pos);
  bool has_answer = line.size() > 2;
  std::string answer;
  if (has_answer) {
    if (line[2].kind != tok_lparen) {
      error_at_pos(125, &line[2].pos);
      return;
    }
    size_t j = collect_answer(line, 3, &answer);
    if (j >= line.size()) {
      error_at_pos(18, &line.back().pos);
      return;
    }
    check_end_of_directive(line, j + 1);
  }
  if (assert_it) {
    // Indexing creates the predicate even when no answer is given. An answer already present is
    // not added again. Answers from #assert and from tests are both built by collect_answer, so
    // differences in spacing do not matter.
    std::vector<std::string> &answers = predicates[name];
    bool present = false;
    for (const std::string &a : answers)
      present = present || a == answer;
    if (has_answer && !present)
      answers.insert(answers.begin(), answer);
    return;
  }
  auto it = predicates.find(name);
  if (it == predicates.end())
    return;
  // Without an answer the predicate goes with all its answers; with one, that answer alone is
  // removed and the predicate remains.
  if (!has_answer) {
    predicates.erase(it);
    return;
  }
  for (auto a = it->second.begin(); a != it->second.end(); ++a)
    if (*a == answer) {
      it->second.erase(a);
      break;
    }
}

// The tokens of the directive being carried out: one vector serves each directive in turn, and
// a directive read while another is carried out gets one of its own.
std::vector<a_pp_token> directive_tokens;
// True while a directive uses the shared vector; a directive read in the meantime falls back to
// its own.
bool directive_tokens_taken;
const a_pch_rebuilt_variables directive_scratch = {PCH_REBUILT(directive_tokens),
                                                   PCH_REBUILT(directive_tokens_taken)};

// The order of the members matters: tokens is bound last, by looking at shared and own. The shared
// vector keeps its capacity from one directive to the next, which saves allocations.
struct a_directive_line {
  std::vector<a_pp_token> own;
  bool shared;
  std::vector<a_pp_token> &tokens;
  a_directive_line() : shared(!directive_tokens_taken), tokens(shared ? directive_tokens : own) {
    tokens.clear();
    directive_tokens_taken = true;
  }
  ~a_directive_line() {
    // Only the object that took the shared vector gives it back; a nested one must leave the flag
    // set for the outer directive.
    if (shared)
      directive_tokens_taken = false;
  }
};

// Carries out one directive whose "#" has just been read. The first token decides the kind, the
// rest of the line is read under that kind, and the matching function then works on the whole
// line, name included.
void pp_directive(const a_pp_token &hash) {
  in_directive = 1;
  a_pp_token first;
  bool have = stream_next_raw(&source_stream, &first);
  a_directive_line directive;
  std::vector<a_pp_token> &line = directive.tokens;
  a_directive_code code = dc_null;
  if (have && first.kind != tok_newline && first.kind != tok_end_of_source) {
    line.push_back(first);
    code = directive_code(first);
    // These flags must be set after the name is known and before the rest is read, because they
    // influence how the remaining characters become tokens. They are cleared at once so that later
    // lines are read normally.
    header_name_wanted = code == dc_include || code == dc_include_next || code == dc_import;
    define_line_wanted = code == dc_define;
    read_directive_line_into(&line);
    header_name_wanted = 0;
    define_line_wanted = 0;
  } else if (have && first.kind == tok_end_of_source) {
    source_stream.queue.push_front(first);
  }
  in_directive = 0;
  record_pch_directive(code, line, hash.pos);
  // A replay restores macros, files and tokens: other directives leave state it lacks.
  if (pch_recording && code != dc_if && code != dc_ifdef && code != dc_ifndef &&
      code != dc_elif && code != dc_else && code != dc_endif && code != dc_include &&
      code != dc_include_next && code != dc_define && code != dc_undef && code != dc_null)
    spoil_pch_replay();
  if (strict && (code == dc_digits || code == dc_ident || code == dc_assert ||
                 code == dc_unassert || code == dc_include_next))
    diag_at_pos(es_discretionary_error, 518, &line[0].pos);
  bool keeps_guard = code == dc_if || code == dc_ifdef || code == dc_ifndef || code == dc_else ||
                     code == dc_endif || code == dc_include || code == dc_import ||
                     code == dc_include_next;
  if (!keeps_guard && get_include_guard_state() < 2)
    set_include_guard_state(2);
  switch (code) {
  case dc_if:
    do_if_directive(line);
    break;
  case dc_ifdef:
    do_ifdef_directive(line, true);
    break;
  case dc_ifndef:
    do_ifdef_directive(line, false);
    break;
  case dc_elif:
    // An #elif or #else met during normal reading follows a group that was taken, so everything up
    // to the #endif is skipped and no further branch is sought.
    if (check_else_elif(line, false))
      skip_false_group(false);
    break;
  case dc_else:
    if (check_else_elif(line, true)) {
      cond_stack.back().else_seen = true;
      check_extra_text(line, 1);
      skip_false_group(false);
    }
    break;
  case dc_endif:
    do_endif_directive(line);
    break;
  case dc_include:
    do_include_directive(line, false);
    break;
  case dc_include_next:
    do_include_directive(line, true);
    break;
  case dc_import:
    do_import_directive(line);
    break;
  case dc_define: {
    if (line.size() == 1) {
      error_at_pos(40, &line[0].pos);
      break;
    }
    // The directive's name goes; the rest is not copied (a definition may be very long).
    line.erase(line.begin());
    scan_macro_definition(line, nullptr);
    break;
  }
  case dc_undef: {
    // The position is copied before the erase, after which line[0] is the macro's name or does not
    // exist.
    a_source_position pos = line[0].pos;
    line.erase(line.begin());
    do_undef_directive(line, pos);
    break;
  }
  case dc_line:
    do_line_directive(line, false);
    break;
  case dc_digits:
    do_line_directive(line, true);
    break;
  case dc_error:
    // The output produced so far is finished before the catastrophic error is raised.
    pp_finish_output();
    catastrophic_error_at_pos_with_str(35, &line[0].pos, text_of_tokens(line, 1).c_str());
  case dc_warning:
    warning_at_pos_with_str(1105, &line[0].pos, text_of_tokens(line, 1).c_str());
    break;
  case dc_pragma:
    do_pragma_directive(line, hash);
    break;
  case dc_ident:
    if (preprocessed_text)
      pass_directive_to_output(line, hash);
    else {
      // A pragma named "ident": the directive's name is also the pragma's.
      std::vector<a_pp_token> pragma_line(1, line[0]);
      pragma_line.insert(pragma_line.end(), line.begin(), line.end());
      add_pragma_directive(pragma_line, text_of_tokens(pragma_line, 2));
    }
    break;
  case dc_assert:
    do_assert_directive(line, true);
    break;
  case dc_unassert:
    do_assert_directive(line, false);
    break;
  case dc_compile_time_assert:
    if (!eval_if_expression(line, 1))
      warning_at_pos(3024, &line[0].pos);
    break;
  case dc_null:
    break;
  case dc_unknown:
    diag_at_pos(es_discretionary_error, 11, &line[0].pos);
    break;
  }
}

// Has the signature that split_text_into_pp_tokens expects; data must point to the vector that
// receives the tokens.
void add_token_to_vector(const a_pp_token &t, void *data) {
  static_cast<std::vector<a_pp_token> *>(data)->push_back(t);
}

// Pragmas that the preprocessor carries out at once; a pragma operator may not produce
// them.
bool is_immediate_pragma(const std::string &body) {
  std::vector<a_pp_token> tokens;
  split_text_into_pp_tokens(body, nullptr, add_token_to_vector, &tokens);
  if (tokens.empty() || tokens[0].kind != tok_identifier)
    return false;
  static const char *const immediate[] = {"once", "push_macro", "pop_macro", "hdrstop",
                                          "no_pch"};
  for (const char *name : immediate)
    if (tokens[0].text == name)
      return true;
  return false;
}

// The text of "_Pragma" ( string-literal ): quotes and prefix dropped, \" and \\ reduced.
std::string destringize(const std::string &literal) {
  // A literal L"a \"b\" \t" becomes a "b" \t: the prefix and outer quotes go, escaped quotes and
  // backslashes lose one backslash, and other escapes stay as written.
  std::string text = literal;
  if (!text.empty() && text[0] == 'L')
    text.erase(0, 1);
  text = text.substr(1, text.size() >= 2 ? text.size() - 2 : 0);
  std::string body;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\'))
      ++i;
    body += text[i];
  }
  return body;
}

// Reads the operand of "__pragma": the tokens up to the ")" that matches the "(" already
// read. False at a line end or the end of the source.
bool collect_pragma_operand(std::string *body, a_pp_token *stop) {
  // Nested parentheses are counted as in collect_answer, and blanks between tokens shrink to one.
  // On failure stop holds the token that ended the search, which the caller reports and puts back.
  int depth = 0;
  bool first = true;
  for (;;) {
    if (!stream_next_raw(&source_stream, stop) || stop->kind == tok_newline ||
        stop->kind == tok_end_of_source || stop->kind == tok_file_mark)
      return false;
    if (stop->kind == tok_lparen)
      ++depth;
    if (stop->kind == tok_rparen && depth-- == 0)
      return true;
    if (!first && !stop->ws.empty())
      *body += ' ';
    *body += stop->text;
    first = false;
  }
}

// The operators "_Pragma" ( string-literal ) and "__pragma" ( tokens ): the text is handled
// like the text of a #pragma line. False when the operator was refused (the offending
// token is read next).
bool do_pragma_operator(const a_pp_token &name) {
  bool microsoft_form = name.text == "__pragma";
  a_pp_token open;
  if (!stream_next_raw(&source_stream, &open) || open.kind != tok_lparen) {
    error_at_pos(125, &open.pos);
    source_stream.queue.push_front(open);
    return false;
  }
  std::string body;
  if (microsoft_form) {
    a_pp_token stop;
    if (!collect_pragma_operand(&body, &stop)) {
      error_at_pos(18, &stop.pos);
      source_stream.queue.push_front(stop);
      return false;
    }
    if (is_immediate_pragma(body)) {
      error_at_pos(1251, &name.pos);
      return true;
    }
  } else {
    a_pp_token literal, close;
    if (!stream_next_raw(&source_stream, &literal) || literal.kind != tok_string_literal) {
      error_at_pos(1038, &literal.pos);
      source_stream.queue.push_front(literal);
      return false;
    }
    body = destringize(literal.text);
    // The refusal is remembered while the closing parenthesis is read, so that it does not remain
    // in the input as an ordinary token.
    bool refused = is_immediate_pragma(body);
    if (refused)
      error_at_pos(1212, &literal.pos);
    if (!stream_next_raw(&source_stream, &close) || close.kind != tok_rparen) {
      error_at_pos(18, &close.pos);
      source_stream.queue.push_front(close);
    }
    if (refused)
      return true;
  }
  if (preprocessing_only) {
    if (preprocessed_text) {
      // The line is written as one raw token that takes its position and blanks from the operator.
      a_pp_token line = name;
      line.kind = tok_error;
      line.text = "#pragma " + body;
      line.ws = name.ws;
      line.sep = false;
      pp_write_raw_line(line);
    }
  } else {
    // The operand is handled as the text of a #pragma line: the operator's name stands
    // where the "#" would be.
    std::vector<a_pp_token> line(1, name);
    split_text_into_pp_tokens(
        body, nullptr,
        [](const a_pp_token &t, void *data) {
          // Tokens split from the operand have no place of their own in the source, so each gets
          // the position of the operator, which is the first element of the vector.
          a_pp_token token = t;
          token.pos = static_cast<std::vector<a_pp_token> *>(data)->front().pos;
          static_cast<std::vector<a_pp_token> *>(data)->push_back(token);
        },
        &line);
    a_pending_pragma *pragma = add_pragma_directive(line, text_of_tokens(line, 2));
    if (microsoft_form && pragma != nullptr)
      pragma->flags |= ppf_from_pragma_operator;
  }
  return true;
}

} // namespace

void process_push_pop_macro_pragma(a_pending_pragma *pragma, a_symbol_ptr, a_statement_ptr) {
  std::vector<a_pp_token> operands;
  split_text_into_pp_tokens(pragma->argument_text != nullptr ? pragma->argument_text : "",
                            nullptr, add_token_to_vector, &operands);
  push_or_pop_macro(pragma->description->kind == 22, operands, pragma->directive_position);
}

// The stream is idle when nothing is queued or replayed from a list, no directive is being read
// and no macro is being expanded.
bool pp_source_stream_idle() {
  return source_stream.queue.empty() && source_stream.list == nullptr && !in_directive &&
         macro_invocations_in_progress() == 0;
}

int pp_cond_depth() {
  return static_cast<int>(cond_stack.size());
}

void report_unclosed_conditionals(int base) {
  // The count is taken before the loop below empties the stack. The primary file has no including
  // file whose #endif could close these, so it adds nothing.
  if (include_depth > 0)
    conditionals_left_by_included_files += static_cast<int>(cond_stack.size()) - base;
  while (static_cast<int>(cond_stack.size()) > base) {
    error_at_pos(37, &cond_stack.back().pos);
    cond_stack.pop_back();
  }
}

// Reads the next token of the unit after directives and macro expansion; line ends and
// file changes are delivered too.
bool next_preprocessed_token(a_pp_token *t) {
  for (;;) {
    if (!expand_next(&source_stream, t))
      return false;
    // A "#" that comes out of a macro has a context and is delivered as an ordinary token, even at
    // the start of a line.
    if (t->kind == tok_hash && t->line_start && t->context == nullptr) {
      pp_directive(*t);
      // "#pragma asm" reads its block now; the directive that closes a block being read
      // is handed to the reader as "#".
      if (asm_pragma_awaiting_block != nullptr)
        capture_asm_pragma_block();
      else if (asm_pragma_block_ends_after_directive())
        return true;
      continue;
    }
    if (t->kind == tok_identifier && !t->no_expand && expand_macros && !in_directive) {
      a_macro_definition *m = find_macro(t->text);
      if (m != nullptr && m->special == sm_pragma_operator) {
        // A refused operator is dropped; the offending token is read next.
        if (pch_recording)
          spoil_pch_replay();
        do_pragma_operator(*t);
        // Only a directive opens an asm block.
        if (asm_pragma_awaiting_block != nullptr) {
          asm_pragma_awaiting_block = nullptr;
          asm_pragma_block_open = 0;
        }
        continue;
      }
    }
    note_listing_token(*t);
    if (t->kind == tok_file_mark)
      pp_output_suppressed =
          curr_include != nullptr && (curr_include->flags & isf_macro_preinclude) != 0;
    if (t->kind != tok_newline && t->kind != tok_file_mark && t->kind != tok_end_of_source) {
      token_outside_directive = 1;
      endif_was_last = 0;
      if (curr_include != nullptr)
        curr_include->had_token = true;
    }
    // The end of the source also passes this test, so the decision on precompiled headers is made
    // even for a primary file that holds nothing but directives.
    if (pch_collecting && include_depth <= 0 && t->kind != tok_newline &&
        t->kind != tok_file_mark) {
      note_pch_first_token(t->pos);
      decide_pch_use();
    }
    return true;
  }
}

void preprocess_only_unit() {
  // Expansion stays off only when no text is written and the run lists dependencies or macros; a
  // run that asks for none of these expands as usual.
  expand_macros = preprocessed_text ? 1 : 0;
  if (!preprocessed_text && !dependencies && !list_macros)
    expand_macros = 1;
  a_pp_token t;
  while (next_preprocessed_token(&t)) {
    if (t.kind == tok_end_of_source)
      break;
    if (t.kind == tok_file_mark) {
      pp_write_file_mark(t);
    } else if (t.kind == tok_newline) {
      pp_write_newline(t);
    } else {
      pp_write_token(t);
    }
  }
  pp_finish_output();
}

void preproc_one_time_init() {}

void preproc_init() {
  // Whether an #endif was seen yet, and the conditionals left open by included files.
  static const a_pch_saved_variable saved[] = {
      {&first_endif_armed, sizeof first_endif_armed, false},
      {&conditionals_left_by_included_files, sizeof conditionals_left_by_included_files, false},
      {nullptr, 0, false}};
  // Registration depends on the mode, but the resets below are done for every unit, so no
  // conditional, predicate or pushed macro carries over from the last one.
  if (pch_mode != 0)
    register_pch_saved_variables(saved);
  cond_stack.clear();
  conditionals_left_by_included_files = 0;
  // A fresh stream drops any queued token; from_source must then be set again, as this is the
  // stream that reads the unit itself.
  source_stream = a_pp_stream();
  source_stream.from_source = true;
  expand_macros = 1;
  first_endif_armed = true;
  predicates.clear();
  misra_include_after_code_reported.clear();
  pushed_macros.clear();
  in_directive = skipping_lines = header_name_wanted = 0;
}

void preproc_unit_init() {
  preproc_init();
}
