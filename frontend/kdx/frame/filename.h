// File names and paths: separators, suffixes, joining, normalising against the start-up
// directory, comparison, interned directory parts and the include and template lists.
#pragma once

#include <cstddef>
#include <string>

const char *last_directory_separator(const char *name);
const char *strip_directory(const char *name);
const char *file_suffix(const char *name);
char *replace_file_suffix(const char *name, const char *new_suffix);
int is_absolute_path(const char *name);

// Growing text buffer of the file-name operations.
struct a_path_buffer {
  char *text;
  size_t size;
  size_t length;
};
void replace_suffix_in_buffer(a_path_buffer *buffer, const char *suffix);
void append_name_to_directory(a_path_buffer *buffer, const char *name);
const char *build_path_name(const char *directory, const char *name, a_path_buffer *buffer);

const char *lookup_or_add_directory_name(const char *name, int permanent);
void clear_unit_directory_names();

const char *normalized_path_name(const char *name);
const char *normalize_path(const char *name, a_path_buffer *buffer, int drive_root);
// 0 when both names denote the same file, 1 otherwise.
int compare_file_names(const char *name1, const char *name2, int with_delimiters, int drive_root);
// A text equal for two names exactly when compare_file_names(name1, name2, 0, 0) finds them
// the same file: the normalized directory and the last component.
std::string file_name_comparison_key(const char *name);

const char *next_separator(const char *text);
const char *skip_separators(const char *text);

// Name lists: {text, value, next}; released nodes are reused.
struct a_name_list_entry {
  const char *text;
  long value; // system flag of include directories
  a_name_list_entry *next;
};
struct a_name_list {
  a_name_list_entry *head;
  a_name_list_entry *tail;
};
void append_to_name_list(const char *text, long value, a_name_list *list);
void push_on_name_list(const char *text, a_name_list *list);
void release_name_list_entry(a_name_list_entry *entry);

extern a_name_list include_directories;        // first entry: the current source file's directory
extern a_name_list_entry *angle_include_start; // where <name> searches begin
extern a_name_list_entry *include_split_mark;  // last entry before "-I-", or null
extern int include_split_given;
extern a_name_list template_directories;

void add_include_directory(const char *name, int system);
void add_template_directory(const char *name);
void set_include_file_directory_text(const char *text);
a_name_list_entry *enter_include_file_directory(const char *directory, long value);
void leave_include_file_directory(const char *directory, long value);
void reset_file_name_lists();
// Frees the name lists' entries and forgets the directory names once a run is over.
void release_file_names();
