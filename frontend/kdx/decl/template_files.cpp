// The files of automatic instantiation in C++ mode: the template information file
// ("<stem>.ti") that lists the unit's template instances with their flags for the
// prelinker, the prelinker's instantiation request file ("<stem>.ii") kept or removed, and
// the "export_info" files of the template directories read when exported templates are on.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "error.h"
#include "fe_options.h"
#include "filename.h"
#include "host.h"
#include "lower_cpp.h"
#include "platform/AtomicOutputFile.h"
#include "stubs.h"
#include "templates.h"
#include "trans_unit.h"

namespace {

const char *template_info_file_name;
const char *request_file_name;
// The flag lines, written at the end of an error-free unit.
std::string template_info_text;
a_boolean unit_has_instances;

// Files are written for the primary unit of a compilation that generates code.
a_boolean generate_template_files() {
  return !preprocessing_only && (!no_code_gen || cif) && curr_trans_unit == primary_trans_unit;
}

a_boolean source_is_named_file() {
  return primary_source_file_name != nullptr && std::strcmp(primary_source_file_name, "-") != 0;
}

void set_template_file_names() {
  const char *source = primary_source_file_name;
  template_info_file_name = template_info_file != nullptr ? template_info_file
                            : source_is_named_file()     ? replace_file_suffix(source, ".ti")
                                                         : "default.ti";
  request_file_name = ii_file != nullptr        ? ii_file
                      : source_is_named_file() ? replace_file_suffix(source, ".ii")
                                               : nullptr;
}

void remove_if_regular_file(const char *name) {
  if (name != nullptr && is_regular_file(name))
    remove_file(name);
}

// "flg:<name>:<letters>" for each instance that another unit could define and that has at
// least one flag; the letters in the order T, D, C.
void record_instantiation_information() {
  std::vector<a_template_instance_entry> entries = unit_template_instance_entries();
  unit_has_instances = !entries.empty();
  if (!auto_instantiation || suppress_instantiation_flags)
    return;
  for (const a_template_instance_entry &e : entries) {
    if (e.local)
      continue;
    std::string letters;
    if (e.needed)
      letters += 'T';
    if (e.declared_elsewhere)
      letters += 'D';
    if (e.can_instantiate)
      letters += 'C';
    if (letters.empty())
      continue;
    // A name the lowering has already replaced is final (the lowering may have changed
    // the routine's type since).
    const a_source_correspondence &corresp =
        e.routine != nullptr ? e.routine->source_corresp : e.variable->source_corresp;
    std::string name = corresp.source_name != nullptr ? corresp.name
                       : e.routine != nullptr        ? mangled_routine_name(e.routine)
                                                     : mangled_variable_name(e.variable);
    template_info_text += "flg:" + name + ":" + letters + "\n";
  }
}

void write_template_info_file() {
  if (!is_valid_output_file_name(template_info_file_name))
    catastrophic_error_no_pos_with_str(919, template_info_file_name);
  platform::AtomicOutputFile file;
  if (!file.open(template_info_file_name))
    catastrophic_error_no_pos_with_str(920, template_info_file_name);
  if (!file.write(template_info_text) || !file.commit())
    catastrophic_error_with_message_text(189, 1526);
}

// An "export_info" line: a keyword ("include" or "sys_include") from the first column,
// blanks, "=", blanks and a value.
a_boolean valid_export_info_line(const std::string &line) {
  size_t end = 0;
  while (end < line.size() && line[end] != '=' && !std::isspace(static_cast<unsigned char>(line[end])))
    ++end;
  std::string keyword = line.substr(0, end);
  if (keyword != "include" && keyword != "sys_include")
    return false;
  while (end < line.size() && std::isspace(static_cast<unsigned char>(line[end])))
    ++end;
  if (end >= line.size() || line[end] != '=')
    return false;
  ++end;
  while (end < line.size() && std::isspace(static_cast<unsigned char>(line[end])))
    ++end;
  return end < line.size();
}

// The "export_info" file of a template directory, when it has one: every line that is not
// blank or a comment must be well formed.
void read_export_info_file(const char *directory) {
  std::string name = std::string(directory) + "/export_info";
  FILE *f = open_existing_file_for_reading(name.c_str());
  if (f == nullptr)
    return;
  unsigned long number = 0;
  for (char *text; (text = read_line_from_file(f)) != nullptr;) {
    ++number;
    std::string line = text;
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#')
      continue;
    if (!valid_export_info_line(line)) {
      std::fclose(f);
      catastrophic_error_at_pos_with_strs(1165, name.c_str(), std::to_string(number).c_str(),
                                          &null_source_position);
    }
  }
  std::fclose(f);
}

} // namespace

// At the end of the unit's instantiation: the template directories of exported templates.
void wrapup_template_instantiations() {
  if (!export_option)
    return;
  for (a_name_list_entry *d = template_directories.head; d != nullptr; d = d->next)
    if (is_directory(d->text))
      read_export_info_file(d->text);
}

void write_template_information() {
  set_template_file_names();
  record_instantiation_information();
}

void wrapup_auto_instantiation_information() {
  if (preprocessing_only || (no_code_gen && !cif)) {
    template_info_text.clear();
    return;
  }
  if (template_info_file_name == nullptr)
    set_template_file_names();
  a_boolean ok = total_error_count() == 0;
  a_boolean keep = ok && auto_instantiation && unit_has_instances;
  // The prelinker's requests stay for the next compilation while they can apply to it; after
  // an error the file is left as it was.
  if (ok && request_file_name != nullptr && !keep)
    remove_if_regular_file(request_file_name);
  if (keep && generate_template_files())
    write_template_info_file();
  else
    remove_if_regular_file(template_info_file_name);
  template_info_text.clear();
  template_info_file_name = nullptr;
  request_file_name = nullptr;
  unit_has_instances = false;
}
