#pragma once
// Path texts of the assembler. "\" and "/" both separate components on input; paths are
// written with "/". A leading separator is the root; the lead byte of a double-byte
// character (in the run's code page) never starts a separator.
#include <string>
#include <vector>

namespace LibAsm {

using PathComponents = std::vector<std::string>;

// Components are names (".", ".." and ordinary names) or markers: "/" as the first
// component is the root, as the last after a name the trailing marker.
PathComponents split_path(const std::string &text);
std::string join_path(const PathComponents &components);
void normalize_components(PathComponents &components);
void normalize_path(std::string &path);
std::string normalized_copy(const std::string &path);
std::string combine_path(const std::string &base, const std::string &name);
std::string get_folder_name(const std::string &path);
std::string get_file_name(const std::string &path);
std::string get_extension(const std::string &path);
// Removes the extension when it equals `extension` ignoring case (any extension when null).
bool remove_extension(std::string &path, const char *extension);
// -1 empty, 1 absolute (starts with a separator), 0 relative.
int path_kind(const std::string &text);
bool same_path(const std::string &a, const std::string &b);
// Copy with "\" in front of every blank.
std::string escape_blanks(const std::string &text);
// A file name as written into dependency lines.
inline std::string make_dependency_name(const std::string &name) {
  return escape_blanks(name);
}

bool path_exists(const std::string &name);
bool is_file(const std::string &name);
bool is_folder(const std::string &name);
inline bool file_exists(const std::string &name) {
  return is_file(name);
}
bool create_new_file(const std::string &name);
bool remove_folder(const std::string &name);
// Name of a newly created empty file at or near `path`, or empty.
std::string make_unique_file(const std::string &path, int digits);
// Like make_unique_file, but never the path itself: the work file of an output.
std::string make_work_file(const std::string &path, int digits);
// The work-file name make_work_file tries at `attempt` (0, 1, ...): stem.000.ext to
// stem.999.ext (for 3 digits) beside the path, then $000 to $999, then $, #, ~, _ and !;
// empty after the last one, or when the folder does not exist.
std::string work_file_candidate(const std::string &path, int digits, unsigned attempt);

// Folder against which relative names are resolved (the current folder at start).
const std::string &start_folder();
void set_start_folder(const std::string &folder);

} // namespace LibAsm
