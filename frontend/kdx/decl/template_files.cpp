// The files of automatic instantiation in C++ mode, through which compilations and the
// prelinker meet in the working folder:
// - the template information file ("<stem>.ti") that lists the unit's template instances
//   with their flags, and the exported templates it defines;
// - the prelinker's instantiation request file ("<stem>.ii"), read, then kept or removed;
// - the definition list file ("definition_list_file"), read and rewritten with the
//   instances this unit adds;
// - the exported template file ("<stem>.et") of a unit that defines exported templates;
// - with exported templates on, the exported template files and the "export_info" file of
//   each template directory.
#include <algorithm>
#include <cstdlib>
#include <dirent.h>

#include <algorithm>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "error.h"
#include "fe_options.h"
#include "filename.h"
#include "host.h"
#include "lower_cpp.h"
#include "macro.h"
#include "platform/AtomicOutputFile.h"
#include "stubs.h"
#include "templates.h"
#include "trans_unit.h"

namespace {

const char *template_info_file_name;
const char *request_file_name;
const char *exported_file_name;
a_boolean exported_file_is_fallback; // "default.et": written, then removed again
a_boolean files_set_up;
// Lines read from the request file or the definition list: the requests apply.
a_boolean has_request_information;
// The lines of the two files written at the end of an error-free unit.
std::string template_info_text;
std::string exported_text;
// The unit has instances or exported templates: its files are kept.
a_boolean unit_has_instances;

// A name read from the request file or the definition list.
struct a_request_name {
  a_boolean requested = false; // the prelinker asks this compilation to define it
  a_boolean listed = false;    // the definition list says it is defined elsewhere
  a_boolean claimed = false;   // an instance of this name is defined here already
};
std::unordered_map<std::string, a_request_name> request_names;

// The include directories that a template directory's "export_info" file gives the sources
// it holds: directories for quoted includes, then, after a "-" line, those for all includes.
struct an_include_info {
  a_boolean given = false; // without the file, the command line's directories apply
  std::vector<std::pair<std::string, a_boolean>> directories; // text, system
  long split = -1; // the index of the first directory for all includes after a "-" line
};

// One record of an exported template file of a template directory: the source that holds
// exported template definitions, and how it is compiled.
struct an_export_record {
  std::string directory;
  std::string source_name;
  std::string unit_id;
  std::vector<std::pair<std::string, a_boolean>> macros; // text, undefine
  a_boolean compiled = false; // compiled as a further unit of this run
  a_source_file_ptr source_file = nullptr; // its source, with what it included
  an_include_info include_dirs;
};
std::vector<std::unique_ptr<an_export_record>> export_records;
// Exported template names with the record of the source that defines each (the first
// record read wins).
std::unordered_map<std::string, an_export_record *> exported_templates;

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
  exported_file_is_fallback = exported_template_file == nullptr && !source_is_named_file();
  exported_file_name = exported_template_file != nullptr ? exported_template_file
                       : source_is_named_file()         ? replace_file_suffix(source, ".et")
                                                        : "default.et";
  request_file_name = ii_file != nullptr        ? ii_file
                      : source_is_named_file() ? replace_file_suffix(source, ".ii")
                                               : nullptr;
}

// A compilation of a source of the same name in the same folder may remove the file between
// the test and the removal: a file found gone then is no failure to delete it.
void remove_if_regular_file(const char *name) {
  if (name != nullptr && is_regular_file(name) && std::remove(name) != 0 && errno != ENOENT)
    catastrophic_error_with_str(219, name);
}

// A catastrophe about a file, named in quotes.
[[noreturn]] void file_catastrophe(an_error_code n, const char *name) {
  catastrophic_error_at_pos_with_str(n, &null_source_position, name);
}

// Writes a whole file; the name must be a valid output file (919) that can be created (920).
void write_output_file(const char *name, const std::string &text, an_error_code kind_text) {
  if (!is_valid_output_file_name(name))
    file_catastrophe(919, name);
  platform::AtomicOutputFile file;
  if (!file.open(name))
    file_catastrophe(920, name);
  if (!file.write(text) || !file.commit())
    catastrophic_error_with_message_text(189, kind_text);
  // A run that fails later leaves neither file behind.
  remove_side_output_on_failure(name);
}

// An "export_info" line: a keyword ("include" or "sys_include") from the first column,
// blanks, "=", blanks and a value (the rest of the line), which *value receives.
a_boolean valid_export_info_line(const std::string &line, std::string *keyword_text, std::string *value) {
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
  *keyword_text = keyword;
  *value = line.substr(end);
  return end < line.size();
}

// The "export_info" file of a template directory, when it has one: every line that is not
// blank or a comment must be well formed. The list starts with "." (the folder the source is
// compiled in) unless the command line switched the search of the includer's folder off.
an_include_info read_export_info_file(const char *directory) {
  an_include_info info;
  std::string name = std::string(directory) + "/export_info";
  FILE *f = open_existing_file_for_reading(name.c_str());
  if (f == nullptr)
    return info;
  info.given = true;
  if (include_current_directory)
    info.directories.push_back({".", false});
  unsigned long number = 0;
  for (char *text; (text = read_line_from_file(f)) != nullptr;) {
    ++number;
    std::string line = text;
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#')
      continue;
    std::string keyword, value;
    if (!valid_export_info_line(line, &keyword, &value)) {
      std::fclose(f);
      catastrophic_error_at_pos_with_strs(1165, name.c_str(), std::to_string(number).c_str(),
                                          &null_source_position);
    }
    if (value == "-")
      info.split = static_cast<long>(info.directories.size());
    else
      info.directories.push_back({value, keyword == "sys_include"});
  }
  std::fclose(f);
  return info;
}

// One exported template file of a template directory: records of "fnm", "tnm", "mid",
// "def" and "und" lines, each closed by an "end" line.
void read_exported_template_file(const std::string &directory, const std::string &file_name,
                                 const an_include_info &include_dirs) {
  std::string path = directory + "/" + file_name;
  FILE *f = open_existing_file_for_reading(path.c_str());
  if (f == nullptr)
    file_catastrophe(1074, path.c_str());
  an_export_record *record = nullptr;
  std::vector<std::pair<std::string, a_boolean>> macros;
  for (char *text; (text = read_line_from_file(f)) != nullptr;) {
    std::string line = text;
    std::string kind = line.substr(0, 3);
    std::string value = line.size() > 4 ? line.substr(4) : std::string();
    a_boolean known = line.size() >= 4 && line[3] == ':' &&
                      (kind == "fnm" || kind == "tnm" || kind == "mid" || kind == "def" ||
                       kind == "und" || kind == "end");
    if (known && kind == "fnm") {
      export_records.push_back(std::make_unique<an_export_record>());
      record = export_records.back().get();
      record->directory = directory;
      record->source_name = value;
      record->include_dirs = include_dirs;
      continue;
    }
    // A line of no known kind is taken as corrupted as one outside a record.
    if (!known || record == nullptr || record->source_name.empty()) {
      std::fclose(f);
      file_catastrophe(1083, path.c_str());
    }
    if (kind == "tnm") {
      auto &entry = exported_templates[value];
      if (entry == nullptr)
        entry = record;
    } else if (kind == "mid") {
      record->unit_id = value;
    } else if (kind == "def" || kind == "und") {
      macros.push_back({value, kind == "und"});
    } else {
      record->macros = macros;
      record = nullptr;
    }
  }
  std::fclose(f);
}

// Each template directory in command-line order that exists: its "export_info" file, then
// its exported template files.
void read_template_directories() {
  for (a_name_list_entry *d = template_directories.head; d != nullptr; d = d->next) {
    if (!is_directory(d->text))
      continue;
    an_include_info include_dirs = read_export_info_file(d->text);
    DIR *dir = opendir(d->text);
    if (dir == nullptr)
      file_catastrophe(641, d->text);
    std::vector<std::string> names;
    while (dirent *entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name.size() >= 3 && name.compare(name.size() - 3, 3, ".et") == 0)
        names.push_back(name);
    }
    closedir(dir);
    for (const std::string &name : names)
      read_exported_template_file(d->text, name, include_dirs);
  }
}

// One name per line; whether any line was read.
a_boolean read_request_names(FILE *f, a_boolean listed) {
  a_boolean any = false;
  for (char *text; (text = read_line_from_file(f)) != nullptr;) {
    a_request_name &entry = request_names[text];
    (listed ? entry.listed : entry.requested) = true;
    any = true;
  }
  std::fclose(f);
  return any;
}

// A request file that exists applies even without lines: mode "none" defines every instance
// it uses when there is no file, so an empty one is how the prelinker leaves this unit none.
a_boolean read_instantiation_request_file() {
  if (!source_is_named_file() || request_file_name == nullptr)
    return false;
  FILE *f = open_existing_file_for_reading(request_file_name);
  if (f == nullptr)
    return false;
  read_request_names(f, false);
  return true;
}

a_boolean read_definition_list_file() {
  if (definition_list_file == nullptr || !generate_template_files())
    return false;
  FILE *f = open_existing_file_for_reading(definition_list_file);
  if (f == nullptr)
    file_catastrophe(926, definition_list_file);
  return read_request_names(f, true);
}

// The external name of an entry: a name the lowering has already replaced is final (the
// lowering may have changed the routine's type since).
std::string entry_name(const a_template_instance_entry &e) {
  const a_source_correspondence &corresp =
      e.routine != nullptr ? e.routine->source_corresp : e.variable->source_corresp;
  return corresp.source_name != nullptr ? corresp.name
         : e.routine != nullptr        ? mangled_routine_name(e.routine)
                                       : mangled_variable_name(e.variable);
}

// Whether an instance that this unit needs and defines is one the definition list should
// gain: a definition list is named, the prelinker did not request it, and the list does
// not name it yet.
a_boolean missing_from_definition_list(const std::string &name) {
  if (!has_request_information || definition_list_file == nullptr)
    return false;
  auto found = request_names.find(name);
  return found == request_names.end() || (!found->second.requested && !found->second.listed);
}

// ":add:", the names the list held (so that a later unit still finds them) and the names
// this unit adds.
void write_definition_list_file(const std::vector<std::string> &added) {
  std::string text = ":add:\n";
  std::vector<std::string> listed;
  for (const auto &entry : request_names)
    if (entry.second.listed && entry.first != ":add:")
      listed.push_back(entry.first);
  std::sort(listed.begin(), listed.end());
  for (const std::string &name : listed)
    text += name + "\n";
  for (const std::string &name : added)
    text += name + "\n";
  platform::AtomicOutputFile file;
  if (!file.open(definition_list_file))
    file_catastrophe(926, definition_list_file);
  if (!file.write(text) || !file.commit())
    catastrophic_error_with_message_text(189, 1529);
}

// A line of the exported template file; the first one starts it with the source's name
// as the command line gave it.
void add_exported_template_line(const char *kind, const std::string &text) {
  if (exported_text.empty())
    exported_text = std::string("fnm:") + primary_source_file_name + "\n";
  exported_text += std::string(kind) + ":" + text + "\n";
}

// "dep" lines for a source compiled for an exported definition and each file it included,
// depth first; a relative name is given from the working folder.
void add_dependency_lines(const an_export_record &record, a_source_file_ptr file) {
  std::string name = file->file_name;
  if (!name.empty() && name[0] != '/')
    name = record.directory + "/" + name;
  template_info_text += "dep:" + name + "\n";
  for (a_source_file_ptr child = file->first_child_file; child != nullptr; child = child->next)
    add_dependency_lines(record, child);
}

// "flg:<name>:<letters>[:<template>]" for each instance another unit could define and that
// has at least one flag; the letters in the order T, D, C. Then the definition list and
// the exported templates.
void record_instantiation_information() {
  std::vector<a_template_instance_entry> entries = unit_template_instance_entries();
  std::vector<std::string> exported = export_option ? exported_template_definitions()
                                                    : std::vector<std::string>();
  unit_has_instances = !entries.empty() || !exported.empty();
  std::vector<std::string> added;
  for (const a_template_instance_entry &e : entries) {
    if (e.local)
      continue;
    std::string name = entry_name(e);
    if (e.needed && e.instantiated && missing_from_definition_list(name))
      added.push_back(name);
    std::string letters;
    if (e.needed)
      letters += 'T';
    if (e.declared_elsewhere)
      letters += 'D';
    if (e.can_instantiate)
      letters += 'C';
    if (letters.empty() || !auto_instantiation || suppress_instantiation_flags ||
        !generate_template_files())
      continue;
    template_info_text += "flg:" + name + ":" + letters;
    if (!e.exported_template.empty())
      template_info_text += ":" + e.exported_template;
    template_info_text += "\n";
  }
  if (!added.empty() && total_error_count() == 0 && generate_template_files())
    write_definition_list_file(added);
  if (!export_option || !generate_template_files())
    return;
  for (const std::string &name : exported) {
    add_exported_template_line("tnm", name);
    template_info_text += "tnm:" + name + "\n";
  }
  if (!exported_text.empty()) {
    add_exported_template_line("mid", get_unique_translation_unit_id());
    for (a_text_list_entry *m = macro_definitions.head; m != nullptr; m = m->next)
      add_exported_template_line(m->flag ? "und" : "def", m->text);
  }
  for (const auto &record : export_records)
    if (record->source_file != nullptr)
      add_dependency_lines(*record, record->source_file);
}

} // namespace

void forget_template_files() {
  template_info_text.clear();
  exported_text.clear();
  template_info_file_name = nullptr;
  request_file_name = nullptr;
  exported_file_name = nullptr;
  exported_file_is_fallback = false;
  unit_has_instances = false;
  files_set_up = false;
  has_request_information = false;
  request_names.clear();
  export_records.clear();
  exported_templates.clear();
}

void setup_template_files() {
  if (files_set_up || language_mode != lm_cplusplus || curr_trans_unit != primary_trans_unit)
    return;
  files_set_up = true;
  request_names.clear();
  export_records.clear();
  exported_templates.clear();
  has_request_information = false;
  if (export_option)
    read_template_directories();
  set_template_file_names();
  if (auto_instantiation) {
    a_boolean requests = read_instantiation_request_file();
    a_boolean listed = read_definition_list_file();
    has_request_information = requests || listed;
  }
}

a_boolean instance_assigned_by_request(const std::string &name) {
  if (!has_request_information)
    return false;
  auto found = request_names.find(name);
  if (found == request_names.end() || !found->second.requested || found->second.claimed)
    return false;
  found->second.claimed = true;
  return true;
}

a_boolean instance_defined_elsewhere(const std::string &name) {
  if (instantiation_mode != 0)
    return false;
  // Without request information nothing assigns the instance to this unit.
  if (!has_request_information)
    return true;
  auto found = request_names.find(name);
  if (found != request_names.end() && found->second.requested)
    return false;
  return definition_list_file == nullptr || (found != request_names.end() && found->second.listed);
}

a_boolean exported_definition_elsewhere(const std::string &template_name) {
  return exported_templates.count(template_name) != 0;
}

a_boolean exported_definition_in_this_source(const std::string &template_name) {
  auto found = exported_templates.find(template_name);
  if (found == exported_templates.end() || primary_source_file_name == nullptr)
    return false;
  const an_export_record &record = *found->second;
  // Template directories are named from the startup directory; a further unit runs in its own.
  std::filesystem::path source = record.source_name;
  if (source.is_relative())
    source = std::filesystem::path(record.directory) / source;
  if (source.is_relative())
    source = std::filesystem::path(startup_directory) / source;
  std::error_code ignored;
  return std::filesystem::equivalent(source, primary_source_file_name, ignored);
}

// A member of the class: its name goes on after "__" and the qualifier with nothing (a static
// data member), or with this-qualifiers and "F" (a member function). A member of one of its
// member classes has the classes' names as further levels ("__Q2_12Q__tm__4_Z1Z2InCFv").
a_boolean names_member_of(const std::string &name, const std::string &qualifier) {
  std::string levels = qualifier;
  size_t underscore = qualifier.find('_');
  if (!qualifier.empty() && qualifier[0] == 'Q' && underscore != std::string::npos)
    levels = qualifier.substr(underscore + 1);
  for (size_t at = name.find(levels); at != std::string::npos; at = name.find(levels, at + 1)) {
    size_t start = at;
    a_boolean nested = false;
    if (levels != qualifier || (at >= 1 && name[at - 1] == '_' && at >= 2 && name[at - 2] != '_')) {
      // "__Q<n>_" before the levels.
      if (at < 1 || name[at - 1] != '_')
        continue;
      start = at - 1;
      while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1])))
        --start;
      if (start == at - 1 || start < 1 || name[start - 1] != 'Q')
        continue;
      start -= 1;
      nested = true;
    }
    if (start < 3 || name.compare(start - 2, 2, "__") != 0)
      continue;
    size_t rest = at + levels.size();
    if (nested && rest < name.size() && std::isdigit(static_cast<unsigned char>(name[rest])))
      return true; // a member class's level follows
    while (rest < name.size() && (name[rest] == 'C' || name[rest] == 'V' || name[rest] == 'S'))
      ++rest;
    if (at + levels.size() == name.size() || (rest < name.size() && name[rest] == 'F'))
      return true;
  }
  return false;
}

std::vector<std::string> exported_class_member_names(const std::string &qualifier) {
  std::vector<std::string> names;
  std::vector<an_export_record *> records;
  for (const auto &entry : exported_templates)
    if (names_member_of(entry.first, qualifier) &&
        std::find(records.begin(), records.end(), entry.second) == records.end()) {
      records.push_back(entry.second);
      names.push_back(entry.first);
    }
  // The order the records were read in, not the table's.
  std::vector<std::string> ordered;
  for (const auto &record : export_records)
    for (size_t i = 0; i < records.size(); ++i)
      if (records[i] == record.get())
        ordered.push_back(names[i]);
  return ordered;
}

// The source that defines an exported template, compiled as a further unit in the template
// directory that named it, with the command-line macros its exported template file lists;
// once per source, and not after an error. Whether a unit was compiled.
a_boolean compile_export_unit(const std::string &template_name) {
  auto found = exported_templates.find(template_name);
  if (found == exported_templates.end() || total_error_count() != 0)
    return false;
  an_export_record *record = found->second;
  if (record->compiled)
    return false;
  record->compiled = true;
  std::string here = current_directory();
  change_directory(record->directory.c_str());
  a_text_list saved_macros = macro_definitions;
  const char *saved_source = primary_source_file_name;
  macro_definitions = a_text_list{nullptr, nullptr};
  for (const auto &macro : record->macros)
    append_to_text_list(&macro_definitions, copy_for_run(macro.first.c_str()), macro.second);
  primary_source_file_name = copy_for_run(record->source_name.c_str());
  // The unit starts from its own command line: none of this unit's macros.
  remove_unit_macros();
  // The template directory's "export_info" file names the unit's include directories.
  a_name_list saved_directories = include_directories;
  a_name_list_entry *saved_angle_start = angle_include_start;
  const an_include_info &dirs = record->include_dirs;
  if (dirs.given) {
    include_directories = a_name_list{nullptr, nullptr};
    angle_include_start = nullptr;
    for (size_t i = 0; i < dirs.directories.size(); ++i) {
      append_to_name_list(copy_for_run(dirs.directories[i].first.c_str()), dirs.directories[i].second,
                          &include_directories);
      if (dirs.split < 0 ? i == 0 : static_cast<long>(i) == dirs.split)
        angle_include_start = include_directories.tail;
    }
  }
  process_trans_unit(primary_source_file_name, 0, record);
  if (dirs.given) {
    for (a_name_list_entry *e = include_directories.head; e != nullptr;) {
      a_name_list_entry *next = e->next;
      release_name_list_entry(e);
      e = next;
    }
    include_directories = saved_directories;
    angle_include_start = saved_angle_start;
  }
  a_trans_unit *unit = primary_trans_unit;
  while (unit->next != nullptr)
    unit = unit->next;
  record->source_file = unit->primary_source_file;
  primary_source_file_name = saved_source;
  for (a_text_list_entry *e = macro_definitions.head; e != nullptr;) {
    a_text_list_entry *next = e->next;
    std::free(e);
    e = next;
  }
  macro_definitions = saved_macros;
  change_directory(here.c_str());
  return true;
}

const char *export_record_unit_id(const void *descriptor) {
  for (const auto &record : export_records)
    if (record.get() == descriptor)
      return record->unit_id.empty() ? nullptr : record->unit_id.c_str();
  return nullptr;
}

// Before the units are closed: the template directories of a unit that instantiated
// nothing are read too.
void wrapup_template_instantiations() { setup_template_files(); }

void write_template_information() {
  setup_template_files();
  record_instantiation_information();
}

void wrapup_auto_instantiation_information() {
  if (preprocessing_only || (no_code_gen && !cif)) {
    template_info_text.clear();
    exported_text.clear();
    files_set_up = false;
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
    write_output_file(template_info_file_name, template_info_text, 1526);
  else
    remove_if_regular_file(template_info_file_name);
  if (ok && !exported_file_is_fallback && !exported_text.empty() && generate_template_files())
    write_output_file(exported_file_name, exported_text + "end:\n", 1527);
  else
    remove_if_regular_file(exported_file_name);
  template_info_text.clear();
  exported_text.clear();
  template_info_file_name = nullptr;
  request_file_name = nullptr;
  exported_file_name = nullptr;
  unit_has_instances = false;
  files_set_up = false;
  has_request_information = false;
}
