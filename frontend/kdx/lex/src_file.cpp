// Source files and the include stack: entering and leaving files, pre-includes, the
// once-only table, and what each transition writes (line commands, dependency lines,
// include trace, file records).
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <memory>
#include <vector>

#include "misra_info.h"
#include "error.h"
#include "fe_options.h"
#include "filename.h"
#include "host.h"
#include "misra.h"
#include "include_lookup.h"
#include "lexical.h"
#include "precompiled_header.h"
#include "preproc.h"
#include "srcpos.h"
#include "text_map.h"
#include "uploaddata/usage_record.h"

// Keeps the stack of open source files and moves the front end between them. The open functions
// find a file and hand its stream to push_source_file, which makes it current; end_of_source_file
// takes it off, goes back to the includer and may itself enter the next pre-include or a
// template-definition file. Both transitions queue file marks numbered from last_line_seq, which
// the reader collects through take_file_mark. curr_include, include_depth and
// token_outside_directive are shared state and change together at each transition.
an_include_stack_entry *curr_include;
// Index in include_stack of the entry curr_include points to, or -1 when no file is open. The two
// must change together.
int include_depth = -1;

namespace {

// The stack owns its entries, and each entry its stream, so that a run ended by a
// catastrophe inside a file leaves none of them lost at exit.
std::vector<std::unique_ptr<an_include_stack_entry>> include_stack;
std::deque<a_pp_token> file_marks;
// The marks of files entered and left are taken by the parser as it reads on.
const a_pch_rebuilt_variables file_mark_state = {PCH_REBUILT(file_marks),
                                                 PCH_REBUILT(file_marks_waiting)};
// The entries on the stack by the comparison key of their full names, so that the check of a
// file included into itself does not walk a deep stack at every include (never destroyed:
// entries left at exit still point into it).
a_text_map<int> &open_instance_counts = *new a_text_map<int>;
const a_pch_rebuilt_variables open_instance_state = {PCH_REBUILT(open_instance_counts)};
const a_text_list_entry *next_preinclude;
bool preinclude_first_list;
// Serves two limits. From depth 9 on, entering a file closes its includer's stream, so depths 0 to
// 7 and the top make nine open streams at most. It also bounds how often one file may be on the
// stack.
const int max_open_streams = 9;

// Writes the dependency target names (separated by byte 1) each with the dependency.
void write_dependency_lines(const char *dependency) {
  if (dependency_output == nullptr && preprocessing_output == nullptr)
    return;
  FILE *out = preprocessing_output;
  std::string targets;
  if (dependencies_target_name != nullptr) {
    targets = dependencies_target_name;
  } else {
    const char *base = strip_directory(primary_source_file_name);
    std::string name = base;
    size_t dot = name.rfind('.');
    // Only the last suffix goes: "src/a.b.c" gives "a.b" and then the target "a.b.o".
    if (dot != std::string::npos)
      name.erase(dot);
    targets = name + ".o";
  }
  size_t start = 0;
  for (;;) {
    size_t end = targets.find('\x01', start);
    // On the last name end is npos, and passing it as the count takes the rest of the string.
    // "x.o", byte 1, "y.o" thus gives two dependency lines.
    std::string target = targets.substr(start, end == std::string::npos ? end : end - start);
    write_dependency_line(out, target.c_str(), dependency);
    if (end == std::string::npos)
      break;
    start = end + 1;
  }
}

// Runs after the new entry is on the stack, so include_depth is already the depth of the file
// announced. The mark carries last_line_seq + 1, the number its first line will get.
void announce_file(an_include_stack_entry *e, bool primary) {
  queue_file_mark(1, e->curr_name, last_line_seq + 1);
  if (dependencies && !((e->flags & isf_system) && dependencies_exclude_system_files)) {
    write_dependency_lines(e->opened_name);
    if (dependencies_make_phony_target && !primary)
      write_dependency_line(preprocessing_output, e->opened_name, nullptr);
  }
  if (trace_includes && !primary)
    trace_include(include_depth, e->opened_name);
}

} // namespace

// Kept equal to "file_marks is not empty". Code that changes the queue must set it too, as the
// three functions that touch the queue do.
bool file_marks_waiting;

void queue_file_mark(unsigned long line, const char *name, a_seq_number seq) {
  a_pp_token mark;
  mark.kind = tok_file_mark;
  mark.mark_line = line;
  mark.mark_name = name;
  mark.line_seq = seq;
  file_marks.push_back(mark);
  file_marks_waiting = true;
}

// Returns the marks in the order they were queued. With none waiting it returns false and leaves
// *token as it was.
bool take_file_mark(a_pp_token *token) {
  if (file_marks.empty())
    return false;
  *token = file_marks.front();
  file_marks.pop_front();
  file_marks_waiting = !file_marks.empty();
  return true;
}

// Lowering the count here keeps it right however the entry goes, by end_of_source_file or by
// reset_include_stack. A normal end has already closed the stream and set it to null, so it is not
// closed twice.
an_include_stack_entry::~an_include_stack_entry() {
  close_source_stream(stream);
  if (open_instances != nullptr)
    --*open_instances;
}

// The vector grows ahead of use, so slots above include_depth exist but hold nothing; the range
// check yields null for them and for negative depths.
an_include_stack_entry *include_stack_entry(int depth) {
  return depth >= 0 && depth <= include_depth ? include_stack[depth].get() : nullptr;
}

unsigned long curr_user_line() {
  if (curr_include == nullptr)
    return 0;
  // Lines may have been read beyond the current one, so the distance from curr_line_seq to
  // last_line_seq is taken off. With lines_read 12, sequences 38 and 40 and line_adjust 100 the
  // result is 12 - 2 + 100 = 110. The sum is signed because line_adjust may lower the number.
  long first = static_cast<long>(curr_include->lines_read) -
               static_cast<long>(last_line_seq - curr_line_seq);
  return static_cast<unsigned long>(first + curr_include->line_adjust);
}

// Takes over the stream: it ends up in the new entry or is closed before the error. The steps up
// to the change of curr_include still see the includer, and those after it see the new file.
static void push_source_file(a_source_stream *stream, const char *opened_name,
                             const char *full_name, void *dir_entry, int flags,
                             a_source_file_ptr parent_file = nullptr) {
  // The count is of entries already on the stack, so ten of the same file can be open together and
  // the eleventh ends the run.
  int &open_instances = open_instance_counts[file_name_comparison_key(full_name)];
  if (open_instances > max_open_streams) {
    // The file is not on the stack yet: close it here, or the end of the run loses it.
    close_source_stream(stream);
    catastrophic_error_at_pos_with_str(3, &curr_token_pos, opened_name);
  }
  finish_raw_listing_line();
  // Growing the vector moves only the owning pointers, so curr_include and other plain pointers to
  // entries stay valid.
  if (include_depth + 1 >= static_cast<int>(include_stack.size()))
    include_stack.resize(include_stack.size() + 30);
  if (include_depth + 1 >= max_open_streams && curr_include != nullptr &&
      curr_include->stream != nullptr) {
    // The position has to be taken before the stream is closed; end_of_source_file reopens the
    // includer at this offset.
    curr_include->saved_offset = static_cast<long>(curr_include->stream->pos);
    close_source_stream(curr_include->stream);
    curr_include->stream = nullptr;
  }
  an_include_stack_entry *e = new an_include_stack_entry();
  // The entry keeps a pointer into the map, so a count must not be removed or moved while an entry
  // for that file exists.
  e->open_instances = &open_instances;
  ++open_instances;
  e->stream = stream;
  e->opened_name = opened_name;
  e->full_name = full_name;
  e->curr_name = opened_name;
  e->dir_entry = dir_entry;
  e->flags = flags;
  // Whatever a system header includes counts as a system file too, even when it was named without
  // the system form.
  if (curr_include != nullptr)
    e->flags |= curr_include->flags & (isf_system | isf_system_directory);
  if (dir_entry != nullptr && static_cast<a_name_list_entry *>(dir_entry)->value != 0)
    e->flags |= isf_system_directory;
  e->directory = lookup_or_add_directory_name(full_name, 1);
  if (e->directory == nullptr) {
    // The directory is cut from the name: "inc/a.h" gives "inc", "a.h" gives "." and "/a.h" gives
    // an empty string, which becomes "/".
    const char *sep = last_directory_separator(full_name);
    std::string dir = sep == nullptr ? std::string(".") : std::string(full_name, sep - full_name);
    if (dir.empty())
      dir = "/";
    e->directory = strdup(dir.c_str());
  }
  // The flag is per file. Without the save, tokens the includer had before its #include would
  // spoil the guard detection of this file, and the includer would lose its own value.
  e->saved_token_outside_directive = token_outside_directive;
  token_outside_directive = 0;
  // Marks where this file's conditionals begin, so that its end reports those it opened and not
  // the ones still open around the #include.
  e->cond_depth_at_entry = pp_cond_depth();
  // Must be read before curr_include changes. parent_file counts only when the stack is empty, as
  // for a definition file entered after the primary file has ended.
  a_source_file_ptr parent = curr_include != nullptr ? curr_include->curr_source_file : parent_file;
  ++include_depth;
  include_stack[include_depth].reset(e);
  curr_include = e;
  e->source_file = add_source_file(parent, last_line_seq + 1, 1, opened_name, full_name, nullptr,
                                   nullptr, (flags & isf_included) != 0,
                                   misra_file_excluded(full_name, (e->flags & isf_system) != 0),
                                   false, (e->flags & isf_system_directory) != 0, false,
                                   (e->flags & isf_system) != 0);
  e->curr_source_file = e->source_file;
  if (pch_recording && include_depth > 0)
    note_pch_file_added(parent, e->source_file, last_line_seq + 1, opened_name, full_name,
                        (flags & isf_included) != 0,
                        (e->source_file->flags & SFF_MISRA_EXCLUDED) != 0,
                        (e->flags & isf_system) != 0, (e->flags & isf_system_directory) != 0);
  announce_file(e, include_depth == 0);
  gen_listing_file_line(include_depth == 0 ? " " : "1");
  record_source_file_entered(opened_name, (e->flags & isf_system) != 0);
  // The headers a precompiled header depends on; the primary file is not one of them.
  if (pch_collecting && include_depth > 0) {
    note_pch_source_file(full_name);
    if ((flags & isf_preincluded) != 0 && include_depth == 1)
      add_preinclude_pch_event();
  }
}

// Order matters: the guard is judged before token_outside_directive goes back to the includer's
// value, the entry's flags and name are read before it is destroyed, and the next file is entered
// only once the includer is current again.
void end_of_source_file() {
  an_include_stack_entry *e = curr_include;
  if (e == nullptr)
    internal_error("end_of_source_file: no current file");
  if (e->flags & isf_included) {
    // A token outside directives turns states 0 and 1 into 2, so a file that still ends in 0 or 1
    // had none that counted. Files ending in 0, 1 or 4 are recorded as guarded, which lets a later
    // include skip them.
    if (e->guard_state < 2 && token_outside_directive)
      e->guard_state = 2;
    if (e->guard_state == 0 || e->guard_state == 1 || e->guard_state == 4) {
      if (e->once_record != nullptr)
        e->once_record->flags |= gr_guarded;
      else
        mark_file_guarded(e->full_name);
      if (pch_recording)
        note_pch_file_guarded(e->full_name);
    }
    check_header_guard(e->guard_state);
  }
  token_outside_directive = e->saved_token_outside_directive;
  // The current source file differs from the entry's own when a #line renamed it; the inner record
  // is closed before the outer one.
  if (e->curr_source_file != e->source_file)
    close_source_file(e->curr_source_file, last_line_seq);
  close_source_file(e->source_file, last_line_seq);
  if (pch_recording && include_depth > 0)
    note_pch_file_closed(e->source_file, last_line_seq);
  close_source_stream(e->stream);
  e->stream = nullptr;
  report_unclosed_conditionals(e->cond_depth_at_entry);
  bool preincluded = (e->flags & isf_preincluded) != 0;
  // Dependency output with implicit inclusion lists a header's template-definition file too.
  const char *definition_file_of = dependencies && language_mode == lm_cplusplus &&
                                           implicit_include && (e->flags & isf_included) &&
                                           !(e->flags & isf_system)
                                       ? e->full_name
                                       : nullptr;
  if (e->flags & isf_misra_info)
    end_misra_info_preinclude();
  --include_depth;
  curr_include = include_depth >= 0 ? include_stack[include_depth].get() : nullptr;
  record_source_file_left();
  if (curr_include != nullptr) {
    an_include_stack_entry *r = curr_include;
    // The stream is null when a deep include closed it. It is reopened at the saved offset unless
    // the includer was already read to its end.
    if (r->stream == nullptr && !r->eof_seen) {
      r->stream = reopen_source_file(r->full_name, r->saved_offset);
      if (r->stream == nullptr)
        catastrophic_error_with_str(5, r->full_name);
    }
    // The includer goes on under the name and numbering a #line gave it.
    unsigned long next_line = r->lines_read + 1 + r->line_adjust;
    // next_line is the includer's own numbering: lines_read 5 with line_adjust 97 gives 5 + 1 + 97
    // = 103. The lookup record, the precompiled header note and the mark must all get the same
    // value.
    add_seq_lookup_record(r->curr_source_file, last_line_seq + 1, next_line);
    if (pch_recording)
      note_pch_seq_lookup(r->curr_source_file, last_line_seq + 1, next_line);
    queue_file_mark(next_line, r->curr_name, last_line_seq + 1);
    gen_listing_file_line("2");
  }
  write_file_exit_record();
  // Destroys the entry, so e is not to be used from here on. definition_file_of stays usable
  // because the entry's destructor does not free the name.
  include_stack[include_depth + 1].reset();
  if (preincluded)
    open_next_preinclude();
  else if (definition_file_of != nullptr && curr_include != nullptr)
    enter_template_definition_file(definition_file_of, false);
}

namespace {

// The MISRA rules on standard headers, by the file name without its directory: at the
// include's position, at none for a pre-include.
void check_misra_header_name(const char *name, const a_source_position *pos) {
  if (!misra2004_checking && !misra2012_checking)
    return;
  static const struct {
    const char *name;
    bool misra2012;
    int section, rule;
  } headers[] = {{"stdio.h", false, 20, 9},
                 {"stdarg.h", false, 16, 1},
                 {"setjmp.h", true, 21, 4},
                 {"signal.h", true, 21, 5},
                 {"tgmath.h", true, 21, 11}};
  const char *base = strip_directory(name);
  a_source_position at = pos != nullptr ? *pos : null_source_position;
  for (const auto &h : headers)
    if (std::strcmp(base, h.name) == 0) {
      if (h.misra2012)
        report_misra2012_rule_at_pos(h.section, h.rule, &at);
      else
        report_misra2004_rule_at_pos(h.section, h.rule, &at);
    }
}

} // namespace

// Returns true only when the file became current. False means it was skipped, or was missing with
// missing_allowed set, which still reports an error; in both cases curr_include is unchanged.
bool open_source_file_for_include(const char *name, bool search, bool included, bool system,
                                  bool preincluded, bool macro_preinclude, bool include_next,
                                  bool missing_allowed, const a_source_position *pos) {
  const char *path = nullptr;
  a_source_stream *stream = nullptr;
  bool skipped = false;
  void *dir_entry = nullptr;
  bool found;
  if (!search) {
    found = open_file_directly(name, &path, &stream);
  } else {
    found = find_include_file(name, system, include_next ? curr_include : nullptr, &path, &stream,
                              &skipped, &dir_entry);
  }
  if (!found) {
    if (!missing_allowed)
      catastrophic_error_at_pos_with_str(5, pos, name);
    error_at_pos_with_str(5, pos, name);
    return false;
  }
  write_file_entry_record(path, system, pos);
  check_misra_header_name(name, preincluded ? nullptr : pos);
  // The search has looked at the guard record of the path it found.
  if (!search && !skipped && included && file_can_be_skipped(path)) {
    close_source_stream(stream);
    stream = nullptr;
    skipped = true;
  }
  // The entry record is already written, so a skipped file needs its exit record here. It never
  // gets onto the stack, hence the trace at include_depth + 1, the depth it would have had.
  if (skipped) {
    if (trace_includes)
      trace_include(include_depth + 1, path);
    write_file_exit_record();
    return false;
  }
  int flags = (included ? isf_included : 0) | (system ? isf_system : 0) |
              (preincluded ? isf_preincluded : 0) | (macro_preinclude ? isf_macro_preinclude : 0);
  push_source_file(stream, path, path, dir_entry, flags);
  return true;
}

bool enter_template_definition_file(const char *header_path, bool system) {
  const char *path = nullptr;
  a_source_stream *stream = nullptr;
  if (!find_template_definition_file(header_path, system, &path, &stream))
    return false;
  a_source_file_ptr primary = primary_source_file();
  // A definition file is itself entered as an included file, so its own end may look for a
  // definition file again. Comparing the result with header_path stops it from entering itself.
  bool in_use = compare_file_names(path, header_path, 0, 0) == 0 ||
                (primary != nullptr && compare_file_names(path, primary->file_name, 0, 0) == 0);
  // Starts at 1 because the primary file was compared by its record, which also works once it has
  // left the stack.
  for (int depth = 1; !in_use && depth <= include_depth; ++depth)
    in_use = compare_file_names(path, include_stack[depth]->full_name, 0, 0) == 0;
  if (in_use) {
    // Found but not used: closed again.
    close_source_stream(stream);
    return false;
  }
  write_file_entry_record(path, system, nullptr);
  // Read after the primary file's end, as a file it includes.
  push_source_file(stream, path, path, nullptr, isf_included | (system ? isf_system : 0), primary);
  return true;
}

void open_primary_source(const char *name) {
  const char *path = nullptr;
  a_source_stream *stream = nullptr;
  if (std::strcmp(name, "-") == 0) {
    stream = open_standard_input_stream();
    if (stream == nullptr)
      catastrophic_error_with_str(5, name);
    path = "-";
  } else if (!open_file_directly(name, &path, &stream)) {
    catastrophic_error_with_str(5, name);
  }
  write_file_entry_record(path, false, nullptr);
  push_source_file(stream, path, path, nullptr, 0);
}

// Opens only the first pre-include; each later one is opened when end_of_source_file leaves the
// one before. The macro files come first, then the ordinary list.
void start_preinclude_files() {
  preinclude_first_list = true;
  next_preinclude = preinclude_macro_files.head;
  open_next_preinclude();
}

void open_next_preinclude() {
  // Goes round again when a file was skipped as guarded, since no end of file would then come to
  // open the next entry.
  for (;;) {
    if (next_preinclude == nullptr && preinclude_first_list) {
      preinclude_first_list = false;
      next_preinclude = preinclude_files.head;
    }
    if (next_preinclude == nullptr)
      return;
    const a_text_list_entry *e = next_preinclude;
    // Moved on before the file is opened, so that the call made at that file's end continues with
    // the entry after it.
    next_preinclude = e->next;
    bool system = (e->flag & pif_system) != 0;
    if (open_source_file_for_include(e->text, true, true, system, true, preinclude_first_list,
                                     false, false, &null_source_position)) {
      if ((e->flag & pif_misra_info) && curr_include != nullptr) {
        // Set once the file is current; end_of_source_file tests this flag to call
        // end_misra_info_preinclude, so each begin gets its end.
        curr_include->flags |= isf_misra_info;
        begin_misra_info_preinclude();
      }
      return;
    }
  }
}

// Gives 2 for the primary file and when no file is open. It also stores the change from 0 or 1 to
// 2 after a token outside directives, so asking can alter the state.
int get_include_guard_state() {
  if (curr_include == nullptr || !(curr_include->flags & isf_included))
    return 2;
  if (curr_include->guard_state < 2 && token_outside_directive)
    curr_include->guard_state = 2;
  return curr_include->guard_state;
}

// Needs an open file. The record is kept in the entry, and end_of_source_file then sets its
// guarded flag directly instead of going by name.
a_guard_record *current_file_guard_record() {
  if (curr_include->once_record == nullptr)
    curr_include->once_record = find_guard_record(curr_include->full_name, true);
  return curr_include->once_record;
}

void set_include_guard_state(int state) {
  if (curr_include == nullptr || !(curr_include->flags & isf_included))
    return;
  curr_include->guard_state = state;
  // Only tokens after the move to state 1 count against the guard from here.
  if (state == 1)
    token_outside_directive = 0;
}

std::string escaped_file_name(const char *name, bool escape) {
  std::string out;
  // Read as unsigned, so bytes from 0x80 up are copied unchanged instead of passing for control
  // characters. With escape set a\b becomes a\\b; a tab becomes \011 either way.
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p != 0; ++p) {
    if (escape && (*p == '"' || *p == '\\')) {
      out += '\\';
      out += static_cast<char>(*p);
    } else if (*p < 0x20 || *p == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", *p);
      out += buf;
    } else {
      out += static_cast<char>(*p);
    }
  }
  return out;
}

// Drops all files without the work of a normal end: no guard marks, exit records or pre-includes
// follow. The entries' destructors close the streams and lower the instance counts, and the
// emptied slots stay for reuse.
void reset_include_stack() {
  for (int i = 0; i <= include_depth; ++i)
    include_stack[i].reset();
  include_depth = -1;
  curr_include = nullptr;
  file_marks.clear();
  file_marks_waiting = false;
}
