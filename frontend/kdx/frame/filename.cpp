// File names and paths. On this host "/" and "\" both separate components on input,
// names are written with "/", a leading "/" is the root and names compare exactly. Scans
// step over the host code page's characters: a second byte equal to "\" separates nothing.
#include "filename.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "code_pages.h"
#include "error.h"
#include "fe_options.h"
#include "host.h"
#include "precompiled_header.h"

// Splits, joins, normalizes and compares file names, and keeps the include and template directory
// lists. Splitting rests on last_directory_separator, whose scan steps by whole code page
// characters. Comparison interns the directory part, normalizes it textually against
// startup_directory and compares the last components exactly. List entries are taken from a free
// list and go back to it, so reset_file_name_lists prepares for another run cheaply, while
// release_file_names returns the memory.
a_name_list include_directories;
a_name_list_entry *angle_include_start;
a_name_list_entry *include_split_mark;
int include_split_given;
a_name_list template_directories;

namespace {

bool is_separator(char c) {
  return c == '/' || c == '\\';
}

// The next character of a name in the host code page; a name's end stays where it is.
const char *next_char(const char *p) {
  return p + host_char_length(p);
}

// The last character of name that is c (a single-byte character), or null.
const char *last_char_of(const char *name, char c) {
  const char *found = nullptr;
  for (const char *p = name; *p != '\0'; p = next_char(p))
    if (*p == c)
      found = p;
  return found;
}

// Released entries linked through next; new_entry takes from here before it calls malloc.
a_name_list_entry *free_entries;
// The directory names met so far, each stored once; looked up by their text.
using a_directory_name_set = std::unordered_map<std::string, const char *>;
// These names stay until release_file_names, while the unit set is also emptied between units. One
// directory can stand in both sets with two different copies, so pointers compare only within one
// set.
a_directory_name_set permanent_directory_names;
a_directory_name_set unit_directory_names;

// The separator stays in the result: "src/a.c" gives "src/", "/a.c" gives "/" and "a.c" gives an
// empty string, which keeps the root apart from no directory.
std::string directory_part(const char *name) {
  const char *sep = last_directory_separator(name);
  return sep != nullptr ? std::string(name, static_cast<size_t>(sep - name + 1)) : "";
}

// The text is not copied, so the caller must keep it alive as long as the entry is listed.
a_name_list_entry *new_entry(const char *text, long value) {
  a_name_list_entry *e = free_entries;
  if (e != nullptr)
    free_entries = e->next;
  else
    e = static_cast<a_name_list_entry *>(std::malloc(sizeof(a_name_list_entry)));
  if (e == nullptr)
    catastrophic_error_at_curr_pos(4);
  e->text = text;
  e->value = value;
  e->next = nullptr;
  return e;
}

// Empty components vanish: "/a//b/" and "a/b" both give "a" and "b". A caller that cares whether
// the name was absolute must look at its first character itself.
std::vector<std::string> split_components(const char *name) {
  std::vector<std::string> parts;
  std::string current;
  for (const char *p = name; *p != '\0';) {
    const char *next = next_char(p);
    if (is_separator(*p)) {
      if (!current.empty())
        parts.push_back(current);
      current.clear();
    } else {
      // All bytes of the character are taken at once, so a double-byte character is never split.
      current.append(p, static_cast<size_t>(next - p));
    }
    p = next;
  }
  if (!current.empty())
    parts.push_back(current);
  return parts;
}

} // namespace

// The result points into name, which lets callers cut the text there; null means there is no
// directory part.
const char *last_directory_separator(const char *name) {
  if (std::strcmp(name, "-") == 0)
    return nullptr;
  const char *found = nullptr;
  for (const char *p = name; *p != '\0'; p = next_char(p))
    if (is_separator(*p))
      found = p;
  return found;
}

// Never null: for "src/" the result is the empty string at the end of name.
const char *strip_directory(const char *name) {
  const char *sep = last_directory_separator(name);
  return sep != nullptr ? sep + 1 : name;
}

// The dot belongs to the result, and only the last component counts: "a.tar.gz" gives ".gz", while
// "v1.2/readme" gives the empty end of name.
const char *file_suffix(const char *name) {
  const char *base = strip_directory(name);
  const char *dot = last_char_of(base, '.');
  return dot != nullptr ? dot : name + std::strlen(name);
}

// Drops the directory as well, and new_suffix brings its own dot: "src/a.cpp" with ".o" gives
// "a.o".
char *replace_file_suffix(const char *name, const char *new_suffix) {
  const char *base = strip_directory(name);
  const char *dot = last_char_of(base, '.');
  std::string stem = dot != nullptr ? std::string(base, static_cast<size_t>(dot - base)) : base;
  size_t suffix_length = std::strlen(new_suffix);
  // Only the stem is shortened to keep the name within 255 bytes. A 300-byte stem with ".int.c" (6
  // bytes) gets a limit of 249.
  if (stem.size() + suffix_length > 255) {
    size_t limit = suffix_length < 255 ? 255 - suffix_length : 0;
    size_t cut = 0;
    // The cut moves by whole characters: one that would reach from byte 248 to offset 250 under a
    // limit of 249 is dropped entirely.
    for (const char *p = stem.c_str(); *p != '\0';) {
      const char *next = next_char(p);
      if (static_cast<size_t>(next - stem.c_str()) > limit)
        break;
      p = next;
      cut = static_cast<size_t>(p - stem.c_str());
    }
    stem.resize(cut);
  }
  return copy_for_run((stem + new_suffix).c_str());
}

// An empty name is not absolute, since its terminator is no separator.
int is_absolute_path(const char *name) {
  return is_separator(name[0]);
}

namespace {
// needed includes the terminator. A zeroed buffer is a valid start: realloc of null allocates, and
// size 0 is replaced by 256 because doubling zero would never end. A need of 600 gives 1024.
void ensure_capacity(a_path_buffer *buffer, size_t needed) {
  if (buffer->size >= needed)
    return;
  size_t size = buffer->size == 0 ? 256 : buffer->size;
  while (size < needed)
    size *= 2;
  char *text = static_cast<char *>(std::realloc(buffer->text, size));
  if (text == nullptr)
    catastrophic_error_at_curr_pos(4);
  buffer->text = text;
  buffer->size = size;
}
// length leaves out the terminator, while the capacity counts it.
void set_buffer(a_path_buffer *buffer, const std::string &text) {
  ensure_capacity(buffer, text.size() + 1);
  std::memcpy(buffer->text, text.c_str(), text.size() + 1);
  buffer->length = text.size();
}
} // namespace

// Here the suffix comes without its dot, and an empty one just removes the old: "a.cpp" becomes
// "a".
void replace_suffix_in_buffer(a_path_buffer *buffer, const char *suffix) {
  if (buffer->text == nullptr || std::memchr(buffer->text, '\0', buffer->size) == nullptr)
    internal_error("replace_suffix_in_buffer: unterminated buffer");
  // Reads up to the terminator and ignores length, so text written straight into the buffer works
  // too; the check above makes sure the terminator lies inside it.
  std::string text = buffer->text;
  const char *base = strip_directory(text.c_str());
  const char *dot = last_char_of(base, '.');
  if (dot != nullptr)
    text.resize(static_cast<size_t>(dot - text.c_str()));
  if (*suffix != '\0')
    text += std::string(".") + suffix;
  set_buffer(buffer, text);
}

void append_name_to_directory(a_path_buffer *buffer, const char *name) {
  std::string text = buffer->text != nullptr ? std::string(buffer->text, buffer->length) : "";
  const char *last = nullptr;
  // The last character is found from the front, because a final byte equal to "\" may be the
  // second half of a double-byte character.
  for (const char *p = text.c_str(); *p != '\0'; p = next_char(p))
    last = p;
  // An empty directory gets no "/", which would turn a relative name into one under the root.
  if (last != nullptr && !is_separator(*last))
    text += '/';
  text += name;
  set_buffer(buffer, text);
}

namespace {
// The buffers of the two services when the caller gives none: scratch space.
a_path_buffer built_path_buffer;
a_path_buffer normalized_path_buffer;
const a_pch_rebuilt_variables path_buffers = {PCH_REBUILT(built_path_buffer),
                                              PCH_REBUILT(normalized_path_buffer)};
} // namespace

// With a null buffer the result lies in shared scratch space and lasts until the next such call. A
// null directory leaves the name alone.
const char *build_path_name(const char *directory, const char *name, a_path_buffer *buffer) {
  if (buffer == nullptr)
    buffer = &built_path_buffer;
  set_buffer(buffer, directory != nullptr ? directory : "");
  append_name_to_directory(buffer, name);
  return buffer->text;
}

// Takes a whole file name but stores its directory only: "src/a.c" and "src/b.c" return the same
// pointer to "src/".
const char *lookup_or_add_directory_name(const char *name, int permanent) {
  std::string directory = directory_part(name);
  a_directory_name_set &set = permanent ? permanent_directory_names : unit_directory_names;
  auto found = set.find(directory);
  if (found != set.end())
    return found->second;
  // The copy belongs to the run, not to the set, so pointers handed out earlier survive clearing
  // the set. It must be made before the text is moved away below.
  const char *copy = copy_for_run(directory.c_str());
  set.emplace(std::move(directory), copy);
  return copy;
}

void clear_unit_directory_names() {
  unit_directory_names.clear();
}

// Works on the text alone, so links are not resolved and the file need not exist. With start-up
// directory "/home/w", "../inc/./a.h" gives "/home/inc/a.h"; with drive_root set, a relative name
// starts at the root instead.
const char *normalize_path(const char *name, a_path_buffer *buffer, int drive_root) {
  std::vector<std::string> result;
  if (!is_separator(name[0]) && !drive_root && startup_directory != nullptr)
    result = split_components(startup_directory);
  for (const std::string &part : split_components(name)) {
    if (part == ".")
      continue;
    if (part == "..") {
      // A ".." at the root is dropped: "/../a" gives "/a".
      if (!result.empty())
        result.pop_back();
      continue;
    }
    result.push_back(part);
  }
  std::string text;
  for (const std::string &part : result)
    text += "/" + part;
  if (text.empty())
    text = "/";
  set_buffer(buffer, text);
  return buffer->text;
}

// The result is overwritten by the next call; keep a copy if it must last.
const char *normalized_path_name(const char *name) {
  return normalize_path(name, &normalized_path_buffer, 0);
}

int compare_file_names(const char *name1, const char *name2, int with_delimiters, int drive_root) {
  std::string a = name1, b = name2;
  // Cuts the first and last character, as in "<a.h>"; anything shorter than two characters becomes
  // empty.
  if (with_delimiters) {
    a = a.size() >= 2 ? a.substr(1, a.size() - 2) : "";
    b = b.size() >= 2 ? b.substr(1, b.size() - 2) : "";
  }
  // Differing last components settle the answer without normalizing either directory.
  if (std::strcmp(strip_directory(a.c_str()), strip_directory(b.c_str())) != 0)
    return 1;
  static a_path_buffer first, second;
  normalize_path(lookup_or_add_directory_name(a.c_str(), 0), &first, drive_root);
  normalize_path(lookup_or_add_directory_name(b.c_str(), 0), &second, drive_root);
  return std::strcmp(first.text, second.text) == 0 ? 0 : 1;
}

std::string file_name_comparison_key(const char *name) {
  // Each directory is normalised once while the start-up directory stays the same: a unit
  // names the files of a few directories many times.
  static std::unordered_map<std::string, std::string> normalized_directories;
  static std::string normalized_from;
  const char *start = startup_directory != nullptr ? startup_directory : "";
  // Relative directories normalize differently under another start-up directory, so a change
  // empties the cache.
  if (normalized_from != start) {
    normalized_directories.clear();
    normalized_from = start;
  }
  const char *directory_name = lookup_or_add_directory_name(name, 0);
  auto found = normalized_directories.find(directory_name);
  if (found == normalized_directories.end()) {
    static a_path_buffer directory;
    found = normalized_directories
                .emplace(directory_name, normalize_path(directory_name, &directory, 0))
                .first;
  }
  std::string key = found->second;
  // No name can contain a null character, so directory and last component cannot run together:
  // "/a" with "bc" differs from "/ab" with "c".
  key += '\0';
  key += strip_directory(name);
  return key;
}

// Without a separator the result is the terminator, never null, so it can be paired with
// skip_separators to walk the components.
const char *next_separator(const char *text) {
  while (*text != '\0' && !is_separator(*text))
    text = next_char(text);
  return text;
}

const char *skip_separators(const char *text) {
  while (is_separator(*text))
    ++text;
  return text;
}

void append_to_name_list(const char *text, long value, a_name_list *list) {
  a_name_list_entry *e = new_entry(text, value);
  if (list->tail != nullptr)
    list->tail->next = e;
  else
    list->head = e;
  list->tail = e;
}

void push_on_name_list(const char *text, a_name_list *list) {
  a_name_list_entry *e = new_entry(text, 0);
  e->next = list->head;
  list->head = e;
  // In an empty list the new entry is also the last one; append_to_name_list relies on tail being
  // null exactly when the list is empty.
  if (list->tail == nullptr)
    list->tail = e;
}

// The entry must already be unlinked, since its next is overwritten. Its text is not freed.
void release_name_list_entry(a_name_list_entry *entry) {
  entry->next = free_entries;
  free_entries = entry;
}

void add_include_directory(const char *name, int system) {
  append_to_name_list(name, system, &include_directories);
}

void add_template_directory(const char *name) {
  append_to_name_list(name, 0, &template_directories);
}

void set_include_file_directory_text(const char *text) {
  if (include_directories.head != nullptr)
    include_directories.head->text = text;
}

// With stack_model_include each file entered adds a first entry; otherwise the one first entry is
// overwritten. Calls pair with leave_include_file_directory.
a_name_list_entry *enter_include_file_directory(const char *directory, long value) {
  if (!include_current_directory)
    return nullptr;
  if (stack_model_include || include_directories.head == nullptr)
    push_on_name_list(directory, &include_directories);
  else
    include_directories.head->text = directory;
  // push_on_name_list stores 0, so the value is set here for both cases.
  include_directories.head->value = value;
  return include_directories.head;
}

// directory and value describe the file being returned to, not the one being left.
void leave_include_file_directory(const char *directory, long value) {
  if (!include_current_directory)
    return;
  if (!stack_model_include) {
    if (include_directories.head == nullptr)
      return;
    include_directories.head->text = directory;
    include_directories.head->value = value;
    return;
  }
  a_name_list_entry *first = include_directories.head;
  if (first == nullptr)
    internal_error("leave_include_file_directory: empty list");
  include_directories.head = first->next;
  if (include_directories.head == nullptr)
    include_directories.tail = nullptr;
  release_name_list_entry(first);
  // Once the top entry is gone, the next must name the directory returned to; anything else means
  // enter and leave calls were not balanced.
  if (include_directories.head == nullptr ||
      std::strcmp(include_directories.head->text, directory) != 0)
    internal_error("leave_include_file_directory: directory mismatch");
  include_directories.head->value = value;
}

namespace {
void release_name_list(a_name_list *list) {
  while (list->head != nullptr) {
    a_name_list_entry *e = list->head;
    // The head moves on first, because releasing the entry overwrites its next.
    list->head = e->next;
    release_name_list_entry(e);
  }
  list->tail = nullptr;
}
} // namespace

void reset_file_name_lists() {
  // The entries of an earlier run are reused.
  release_name_list(&include_directories);
  release_name_list(&template_directories);
  // Both marks may point at entries that were just released.
  angle_include_start = nullptr;
  include_split_mark = nullptr;
  include_split_given = 0;
  unit_directory_names.clear();
}

void release_file_names() {
  reset_file_name_lists();
  // The reset has put the listed entries on the free list, so this loop frees used and spare ones
  // alike.
  while (free_entries != nullptr) {
    a_name_list_entry *e = free_entries;
    free_entries = e->next;
    std::free(e);
  }
  // Swapping with an empty set also gives back the table's memory, which clear may keep.
  a_directory_name_set().swap(permanent_directory_names);
  a_directory_name_set().swap(unit_directory_names);
}
