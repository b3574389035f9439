// Include-file lookup over the search lists, with include-file suffixes and a cache of
// earlier lookups; guard records; dependency, trace and browse records of each file.
#include "include_lookup.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "error.h"
#include "fe_options.h"
#include "filename.h"
#include "host.h"
#include "lexical.h"
#include "macro.h"
#include "precompiled_header.h"
#include "text_map.h"

extern int include_current_directory;

namespace {

std::vector<std::string> include_suffixes;
// The suffixes a header's template-definition file is looked for with.
std::vector<std::string> source_file_suffixes;
bool suffixes_built;
// A lookup that found its file keeps the file's guard record once there is one, so that a
// file included again is skipped without a second search of the once-only table.
struct a_lookup_entry {
  bool done = false; // false while the entry is being made
  std::string path;  // empty: not found in that directory
  a_guard_record *guard = nullptr;
  unsigned long guard_generation = 0; // guard is good while this is the current generation
};
// Start-up directory, directory and name (each ended by a NUL) -> the lookup. Entries are
// never removed: a found path is handed out as it is kept here. The two maps are never
// destroyed: the process ends without freeing their entries one by one.
a_text_map<a_lookup_entry> &lookup_cache = *new a_text_map<a_lookup_entry>;
std::string lookup_key; // reused by each lookup
a_text_map<a_guard_record> &guard_records = *new a_text_map<a_guard_record>;
// Counts the clearings of guard_records: a record kept by a lookup is of the current one.
unsigned long guard_generation = 1;
// A cache, and the guards a restored unit enters again from the file's record.
const a_pch_rebuilt_variables include_lookup_state = {
    PCH_REBUILT(lookup_cache), PCH_REBUILT(lookup_key), PCH_REBUILT(guard_records),
    PCH_REBUILT(guard_generation)};

void parse_suffix_list(const char *text, std::vector<std::string> *list) {
  list->clear();
  if (text == nullptr || *text == '\0') {
    list->push_back("");
    return;
  }
  const char *p = text;
  if (*p == ':')
    ++p;
  while (*p != '\0') {
    const char *end = std::strchr(p, ':');
    std::string item = end != nullptr ? std::string(p, end - p) : std::string(p);
    size_t b = item.find_first_not_of(" \t");
    size_t e = item.find_last_not_of(" \t");
    item = b == std::string::npos ? "" : item.substr(b, e - b + 1);
    bool present = false;
    for (const std::string &s : *list)
      present = present || s == item;
    if (!present)
      list->push_back(item);
    if (end == nullptr)
      break;
    p = end + 1;
  }
  if (list->empty())
    list->push_back("");
}

bool name_has_extension(const char *name) {
  const char *base = strip_directory(name);
  return std::strchr(base, '.') != nullptr;
}

// Opens one path: a guard record that says skip counts as found without opening.
bool open_unless_guarded(const char *path, a_guard_record *record, a_source_stream **stream,
                         bool *skipped) {
  if (record != nullptr && guard_says_skip(record)) {
    *skipped = true;
    return true;
  }
  int not_found = 0, not_a_file = 0, bad_name = 0;
  *stream = open_source_file(path, &not_found, &not_a_file, &bad_name);
  return *stream != nullptr;
}

bool try_include_path(const std::string &path, a_source_stream **stream, bool *skipped) {
  return open_unless_guarded(path.c_str(), find_guard_record(path.c_str(), false), stream, skipped);
}

// The guard record of a found path, kept in its lookup once it exists.
a_guard_record *guard_of_lookup(a_lookup_entry *entry) {
  if (entry->guard_generation == guard_generation)
    return entry->guard;
  a_guard_record *record = find_guard_record(entry->path.c_str(), false);
  if (record != nullptr) {
    entry->guard = record;
    entry->guard_generation = guard_generation;
  }
  return record;
}

std::string with_suffix(const std::string &path, const std::string &suffix) {
  std::string result = path;
  size_t base = result.find_last_of("/\\");
  size_t dot = result.rfind('.');
  if (dot != std::string::npos && (base == std::string::npos || dot > base))
    result.erase(dot);
  if (!suffix.empty())
    result += "." + suffix;
  return result;
}

// Looks for name in directory; on success found is the path, kept for the run.
bool try_in_directory(const char *directory, const char *name, a_source_stream **stream,
                      bool *skipped, const std::string **found) {
  const char *start_dir = startup_directory != nullptr ? startup_directory : "";
  // The three texts with the NUL that ends each.
  size_t start_size = std::strlen(start_dir) + 1;
  size_t directory_size = std::strlen(directory) + 1;
  size_t name_size = std::strlen(name) + 1;
  lookup_key.resize(start_size + directory_size + name_size);
  std::memcpy(&lookup_key[0], start_dir, start_size);
  std::memcpy(&lookup_key[start_size], directory, directory_size);
  std::memcpy(&lookup_key[start_size + directory_size], name, name_size);
  a_lookup_entry &entry = lookup_cache[lookup_key];
  if (entry.done) {
    if (entry.path.empty())
      return false;
    if (open_unless_guarded(entry.path.c_str(), guard_of_lookup(&entry), stream, skipped)) {
      *found = &entry.path;
      return true;
    }
    return false;
  }
  std::string path = build_path_name(directory, name, nullptr);
  std::string found_path;
  if (name_has_extension(name)) {
    if (try_include_path(path, stream, skipped))
      found_path = path;
  } else {
    for (const std::string &suffix : include_suffixes) {
      std::string candidate = with_suffix(path, suffix);
      if (try_include_path(candidate, stream, skipped)) {
        found_path = candidate;
        break;
      }
    }
  }
  entry.done = true;
  entry.path = std::move(found_path);
  *found = &entry.path;
  return !entry.path.empty();
}

} // namespace

void build_suffix_lists() {
  parse_suffix_list(incl_suffixes, &include_suffixes);
  parse_suffix_list("C:CPP:CXX:CC", &source_file_suffixes);
  suffixes_built = true;
}

bool find_template_definition_file(const char *header_path, bool system, const char **path,
                                   a_source_stream **stream) {
  if (!suffixes_built)
    build_suffix_lists();
  *path = nullptr;
  *stream = nullptr;
  const char *name = strip_directory(header_path);
  std::vector<std::string> directories;
  directories.push_back(std::string(header_path, name - header_path));
  for (a_name_list_entry *e = system ? angle_include_start : include_directories.head; e != nullptr;
       e = e->next)
    directories.push_back(e->text);
  for (const std::string &directory : directories) {
    std::string base = directory.empty() ? std::string(name) : build_path_name(directory.c_str(), name, nullptr);
    for (const std::string &suffix : source_file_suffixes) {
      std::string candidate = with_suffix(base, suffix);
      bool skipped = false;
      if (try_include_path(candidate, stream, &skipped) && !skipped) {
        *path = copy_for_run(candidate.c_str());
        return true;
      }
    }
  }
  return false;
}

bool open_file_directly(const char *name, const char **path, a_source_stream **stream) {
  int not_found = 0, not_a_file = 0, bad_name = 0;
  *stream = open_source_file(name, &not_found, &not_a_file, &bad_name);
  *path = *stream != nullptr ? copy_for_run(name) : nullptr;
  return *stream != nullptr;
}

bool find_include_file(const char *name, bool angle, an_include_stack_entry *next_after,
                       const char **path, a_source_stream **stream, bool *skipped,
                       void **dir_entry) {
  if (!suffixes_built)
    build_suffix_lists();
  *path = nullptr;
  *stream = nullptr;
  *skipped = false;
  *dir_entry = nullptr;
  if (is_absolute_path(name)) {
    if (!try_include_path(name, stream, skipped))
      return false;
    *path = copy_for_run(name);
    return true;
  }
  const std::string *found = nullptr;
  a_name_list_entry *start = angle ? angle_include_start : include_directories.head;
  bool current_first = !angle && include_current_directory && curr_include != nullptr;
  if (next_after != nullptr) {
    current_first = false;
    a_name_list_entry *after = static_cast<a_name_list_entry *>(next_after->dir_entry);
    start = after != nullptr ? after->next : include_directories.head;
  }
  if (current_first) {
    const char *dir = curr_include->directory != nullptr ? curr_include->directory : "";
    if (try_in_directory(dir, name, stream, skipped, &found)) {
      *path = found->c_str();
      *dir_entry = curr_include->dir_entry;
      return true;
    }
  } else if (start == nullptr) {
    catastrophic_error_at_pos_with_str(182, &curr_token_pos, name);
  }
  const char *previous = nullptr;
  for (a_name_list_entry *e = start; e != nullptr; e = e->next) {
    if (e->text == previous)
      continue;
    previous = e->text;
    if (try_in_directory(e->text, name, stream, skipped, &found)) {
      *path = found->c_str();
      *dir_entry = e;
      return true;
    }
  }
  return false;
}

a_guard_record *find_guard_record(const char *full_name, bool create) {
  // A record made here has cleared flags and no guard name.
  return create ? &guard_records[full_name] : guard_records.find(full_name);
}

bool guard_says_skip(a_guard_record *record) {
  if (record->flags & gr_once)
    return true;
  if ((record->flags & gr_guarded) && (record->flags & (gr_positive | gr_negated)) &&
      record->guard_name != nullptr) {
    // A guarded file is met again and again: its guard name is stored as a text once.
    if (record->guard_text_of != record->guard_name.get()) {
      record->guard_text = a_pp_text(*record->guard_name);
      record->guard_text_of = record->guard_name.get();
    }
    bool defined = macro_is_defined(record->guard_text);
    if (record->flags & gr_negated)
      return defined;
    return !defined;
  }
  return false;
}

bool file_can_be_skipped(const char *full_name) {
  a_guard_record *r = find_guard_record(full_name, false);
  return r != nullptr && guard_says_skip(r);
}

void mark_file_guarded(const char *full_name) {
  a_guard_record *r = find_guard_record(full_name, true);
  r->flags |= gr_guarded;
}

void clear_guard_records() {
  guard_records.clear();
  ++guard_generation;
}

void write_file_entry_record(const char *path, bool system, const a_source_position *pos) {
  FILE *outs[] = {navigation_output, dependency_output, macrodebug_output};
  if (outs[0] == nullptr && outs[1] == nullptr && outs[2] == nullptr)
    return;
  char full[PATH_MAX];
  const char *absolute = realpath(path, full) != nullptr ? full : path;
  unsigned long line = 0;
  if (pos != nullptr && pos->seq != 0)
    line = curr_user_line();
  for (FILE *out : outs)
    if (out != nullptr)
      std::fprintf(out, "%s=%lu,\"%s\"\n", system ? "sfile" : "file", line, absolute);
}

void write_file_exit_record() {
  FILE *outs[] = {navigation_output, dependency_output, macrodebug_output};
  for (FILE *out : outs)
    if (out != nullptr)
      std::fputs("endfile\n", out);
}

void trace_include(int depth, const char *name) {
  if (depth < 1)
    internal_error("trace_include: bad depth");
  std::fprintf(stderr, "%*s%s\n", depth - 1, "", name);
}

void write_dependency_name(FILE *out, const char *name) {
  if (out == nullptr)
    return;
  for (const char *p = name; *p != '\0'; ++p) {
    if (*p == ' ')
      std::fputs("\\ ", out);
    else if (*p == '\x01')
      std::fputc(' ', out);
    else
      std::fputc(*p, out);
  }
}

void write_dependency_line(FILE *out, const char *target, const char *dependency) {
  if (out == nullptr)
    return;
  write_dependency_name(out, target);
  std::fputc(':', out);
  if (dependency != nullptr) {
    std::fputc(' ', out);
    write_dependency_name(out, dependency);
  }
  std::fputc('\n', out);
}
