// Source file numbers and the file-name file ("filename"): one number per distinct file
// name, stable for the run, written at the end with the two counts of the conversion.
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include "error.h"
#include "fe_options.h"
#include "file_names.h"
#include "code_pages.h"
#include "filename.h"
#include "host.h"
#include "srcpos.h"
#include "precompiled_header.h"
#include "text_map.h"

namespace {

struct a_file_name_entry {
  unsigned short number;
  bool host_form;
  std::string name;
};
// A deque: the stored names stay where they are as entries are added.
std::deque<a_file_name_entry> file_name_entries;
// Each entry's place plus one by its comparison key, so that a unit naming many files stays
// linear (never destroyed: the process ends without freeing its keys one by one).
a_text_map<size_t> &file_name_index = *new a_text_map<size_t>;
// Entered again from the source-file records a unit restores (they keep their numbers).
const a_pch_rebuilt_variables file_name_state = {PCH_REBUILT(file_name_entries),
                                                 PCH_REBUILT(file_name_index)};

unsigned long enter_source_file_name(a_source_file_ptr, const char *name, a_boolean host_form) {
  return enter_file_name(name, nullptr, host_form);
}

struct a_hook_installer {
  a_hook_installer() { enter_file_name_hook = enter_source_file_name; }
} hook_installer;

} // namespace

unsigned long enter_file_name(const char *name, const char **stored, bool host_form) {
  // The entry's place plus one; 0 for a name not entered yet.
  size_t &place = file_name_index[file_name_comparison_key(name)];
  if (place != 0) {
    const a_file_name_entry &e = file_name_entries[place - 1];
    if (stored != nullptr)
      *stored = e.name.c_str();
    return e.number;
  }
  if (!file_name_entries.empty() && file_name_entries.back().number > 32766)
    catastrophic_error_at_curr_pos(143);
  unsigned short number = static_cast<unsigned short>(
      file_name_entries.empty() ? 1 : file_name_entries.back().number + 1);
  file_name_entries.push_back(a_file_name_entry{number, host_form, name});
  place = file_name_entries.size();
  if (stored != nullptr)
    *stored = file_name_entries.back().name.c_str();
  return number;
}

void write_file_name_list(unsigned first_count, unsigned second_count) {
  if (file_name_list_file == nullptr)
    return;
  if (!cif)
    first_count = second_count = 1;
  FILE *f = std::fopen(file_name_list_file, "w");
  if (f == nullptr)
    catastrophic_error_no_pos_with_str(920, file_name_list_file);
  for (const a_file_name_entry &e : file_name_entries) {
    std::string host = e.host_form ? e.name : std::string(source_text_to_host(e.name.c_str()));
    std::string normal = normalized_path_name(host.c_str());
    std::fprintf(f, "%u=", e.number);
    if (!normal.empty() && normal[0] == '/') {
      std::fputs("\\\\", f);
      normal.erase(0, 1);
    }
    std::fprintf(f, "%s\n", host_name_to_source(normal.c_str()));
  }
  std::fprintf(f, "ST=%u\nSY=%u\n", first_count, second_count);
  std::fclose(f);
  remove_side_output_on_failure(file_name_list_file);
}

void clear_file_name_list() {
  file_name_entries.clear();
  file_name_index.clear();
}
