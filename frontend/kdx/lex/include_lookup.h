// Include-file lookup: search lists, include-file suffixes, the lookup cache, guard
// records, and the per-file records of the dependency, trace and browse outputs.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "il.h"
#include "pp_text.h"

// Opens a name as written (the primary file, absolute names). False when not found.
bool open_file_directly(const char *name, const char **path, struct a_source_stream **stream);
// Searches the include directories: quoted names from the current file's directory on,
// names in angle brackets from the system part; include_next continues after the list
// entry through which the given file was found.
bool find_include_file(const char *name, bool angle, struct an_include_stack_entry *next_after,
                       const char **path, struct a_source_stream **stream, bool *skipped,
                       void **dir_entry);

// The template-definition file of a header (implicit inclusion): the header's name with each
// source-file suffix in turn ("C", "CPP", "CXX", "CC") in place of its own, in the header's
// directory and then in each directory of the search list (the system part for a system
// header); never the name as written, and without the lookup cache.
bool find_template_definition_file(const char *header_path, bool system, const char **path,
                                   struct a_source_stream **stream);

// Guard records of the once-only table (one per full file name).
struct a_guard_record {
  int flags = 0; // gr_ values
  std::unique_ptr<std::string> guard_name;
  // The guard name as a stored text, for the guard_name it was made from.
  const std::string *guard_text_of = nullptr;
  a_pp_text guard_text;
};
enum {
  gr_guarded = 0x01,
  gr_once = 0x02,
  gr_positive = 0x04,
  gr_negated = 0x08,
  gr_irregular_if = 0x10,
  gr_irregular_elif = 0x20,
  gr_misra_checked = 0x40,    // MISRA-C:2004 rule 19.15 was checked for the file
  gr_guard_was_defined = 0x80 // the guard macro was a macro when its test was read
};
a_guard_record *find_guard_record(const char *full_name, bool create);
bool guard_says_skip(a_guard_record *record);
bool file_can_be_skipped(const char *full_name);
void mark_file_guarded(const char *full_name);
void clear_guard_records();

// Side outputs.
void write_file_entry_record(const char *path, bool system, const a_source_position *pos);
void write_file_exit_record();
void trace_include(int depth, const char *name);
void write_dependency_name(FILE *out, const char *name);
void write_dependency_line(FILE *out, const char *target, const char *dependency);

// The include-file suffix list ("incl_suffixes"), parsed once per run.
void build_suffix_lists();
