// Precompiled headers. A file records what a later unit must share for the file to fit it
// (identification, directories, the options marked for precompiled headers, the initial
// directives, the files read with their times, the memory blocks) and the state reached at
// the header stop point: the saved variables and the fixed-address memory blocks.
//
// Much of the front end's state lives outside the fixed-address memory (in the
// preprocessor's and the symbol tables' own containers), so the blocks cannot be mapped
// back in place of reading the headers: a unit that uses a file checks it as a whole and
// then reads its headers again, which the checks prove unchanged, to reach the same state.
#include "precompiled_header.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "diag_text.h"
#include "error.h"
#include "fe_init.h"
#include "fe_options.h"
#include "filename.h"
#include "host.h"
#include "lexical.h"
#include "mem.h"
#include "pch_memory.h"
#include "stubs.h"

namespace {

const char *const pch_suffix = ".pch";
const int max_saved_variable_lists = 64;
// Directive kinds of the preprocessor that matter here.
enum {
  pdk_if = 0,
  pdk_ifdef = 1,
  pdk_ifndef = 2,
  pdk_endif = 5,
  pdk_include = 6,
  pdk_define = 7,
  pdk_pragma = 11,
  pdk_none = 21
};

struct a_pch_event {
  int kind = 0;
  int value = 0;
  int flag = 0;
  bool has_text = false;
  std::string text;
  a_source_position pos{0, 0};
  bool matched = false;
};

struct a_recorded_source_file {
  std::string name;
  int64_t time;
};

std::vector<const a_pch_saved_variable *> saved_variable_lists;
std::vector<a_pch_event> command_line_events;
std::vector<a_pch_event> directive_events;
std::vector<std::string> files_read;
std::string id_string;
bool pch_disabled = false;
a_source_position stop_position{0, 0};

a_pch_event make_event(int kind, int value, int flag, const char *text,
                       const a_source_position *pos) {
  a_pch_event e;
  e.kind = kind;
  e.value = value;
  e.flag = flag;
  e.has_text = text != nullptr;
  if (text != nullptr)
    e.text = text;
  if (pos != nullptr)
    e.pos = *pos;
  return e;
}

// ---------------------------------------------------------------------------------------
// Writing and reading the file's fields
// ---------------------------------------------------------------------------------------

struct a_pch_writer {
  FILE *f;
  bool failed = false;
  void bytes(const void *data, size_t n) {
    if (n != 0 && std::fwrite(data, 1, n, f) != n)
      failed = true;
  }
  void u32(uint32_t v) {
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    bytes(b, 4);
  }
  void u64(uint64_t v) {
    u32(static_cast<uint32_t>(v));
    u32(static_cast<uint32_t>(v >> 32));
  }
  void string(const std::string *text) {
    if (text == nullptr) {
      u32(0);
      return;
    }
    u32(static_cast<uint32_t>(text->size() + 1));
    bytes(text->c_str(), text->size() + 1);
  }
  void position(const a_source_position &pos) {
    u32(static_cast<uint32_t>(pos.seq));
    u32(pos.column);
  }
};

// Reads fail softly while the file is checked (a short file is refused) and fatally once
// it is being loaded.
struct a_pch_reader {
  FILE *f;
  bool failed = false;
  bool bytes(void *data, size_t n) {
    if (failed || (n != 0 && std::fread(data, 1, n, f) != n)) {
      failed = true;
      std::memset(data, 0, n);
    }
    return !failed;
  }
  uint32_t u32() {
    unsigned char b[4];
    bytes(b, 4);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
  }
  uint64_t u64() {
    uint64_t low = u32();
    return low | (static_cast<uint64_t>(u32()) << 32);
  }
  // False for a string that is not there (length 0).
  bool string(std::string *text) {
    uint32_t n = u32();
    text->clear();
    if (failed || n == 0)
      return false;
    // Every string of the file is a name or a directive's text: a length past what the
    // file can hold is a damaged file, not a reason to allocate it.
    if (n > (1u << 24)) {
      failed = true;
      return false;
    }
    text->resize(n);
    bytes(&(*text)[0], n);
    if (failed || (*text)[n - 1] != '\0') {
      failed = true;
      return false;
    }
    text->resize(n - 1);
    return true;
  }
  a_source_position position() {
    a_source_position pos;
    pos.seq = u32();
    pos.column = static_cast<unsigned short>(u32());
    return pos;
  }
  void section(uint32_t id) {
    uint32_t got = u32();
    if (!failed && got != id)
      internal_error("check_file_section_id: incorrect file section encountered");
  }
};

// ---------------------------------------------------------------------------------------
// Directories and names
// ---------------------------------------------------------------------------------------

std::string primary_source_directory() {
  const char *full = normalized_path_name(primary_source_file_name);
  const char *sep = last_directory_separator(full);
  if (sep == nullptr)
    return ".";
  if (sep == full)
    return "/";
  return std::string(full, sep - full);
}

std::string joined_to_pch_dir(const char *name) {
  if (pch_dir == nullptr || is_absolute_path(name))
    return name;
  return build_path_name(pch_dir, name, nullptr);
}

std::string default_pch_file_name() {
  std::string base = strip_directory(primary_source_file_name);
  size_t dot = base.rfind('.');
  if (dot != std::string::npos && dot != 0)
    base.erase(dot);
  return joined_to_pch_dir((base + pch_suffix).c_str());
}

// ---------------------------------------------------------------------------------------
// The header stop point
// ---------------------------------------------------------------------------------------

// Drops the events after the last candidate. False when no file can be used or written.
bool find_pch_stop_point() {
  int level = 0;
  long last_candidate = -1;
  for (size_t i = 0; i < directive_events.size(); ++i) {
    const a_pch_event &e = directive_events[i];
    if (e.value == pdk_pragma && e.text.compare(0, 6, "no_pch") == 0)
      pch_disabled = true;
    if (e.value == pdk_if || e.value == pdk_ifdef || e.value == pdk_ifndef) {
      ++level;
    } else if (e.value == pdk_endif) {
      if (level == 0)
        return false;
      --level;
    }
    if (level == 0 && (e.value == pdk_endif || e.value == pdk_include ||
                       e.value == pdk_define || e.value == pdk_pragma))
      last_candidate = static_cast<long>(i);
  }
  if (pch_disabled || last_candidate < 0)
    return false;
  directive_events.resize(last_candidate + 1);
  stop_position = directive_events.back().pos;
  return true;
}

// ---------------------------------------------------------------------------------------
// Compatibility checks
// ---------------------------------------------------------------------------------------

bool texts_equal(const a_pch_event &a, const a_pch_event &b) {
  if (a.text.empty() && b.text.empty())
    return true;
  return a.has_text == b.has_text && a.text == b.text;
}

bool include_texts_equal(const std::string &a, const std::string &b) {
  if (a.size() < 2 || b.size() < 2)
    return a == b;
  if (a[0] != b[0] && !microsoft_bugs)
    return false;
  std::string name_a = a.substr(1, a.size() - 2), name_b = b.substr(1, b.size() - 2);
  return compare_file_names(name_a.c_str(), name_b.c_str(), 0, 1) == 0;
}

bool events_equal(const a_pch_event &a, const a_pch_event &b) {
  if (a.kind != b.kind)
    return false;
  if (a.kind == pch_command_line_event)
    return a.value == b.value && a.flag == b.flag && texts_equal(a, b);
  if (a.value != b.value)
    return false;
  if (a.value == pdk_include && a.has_text && b.has_text)
    return include_texts_equal(a.text, b.text);
  return texts_equal(a, b);
}

// Reads a list of events of a section; false when the file ends first.
bool read_events(a_pch_reader *r, bool with_flag, std::vector<a_pch_event> *events) {
  for (;;) {
    a_pch_event e;
    e.kind = static_cast<int>(r->u32());
    if (r->failed)
      return false;
    if (e.kind == 0)
      return true;
    e.value = static_cast<int>(r->u32());
    if (with_flag) {
      unsigned char flag = 0;
      r->bytes(&flag, 1);
      e.flag = flag;
    }
    e.has_text = r->string(&e.text);
    e.pos = r->position();
    if (r->failed)
      return false;
    events->push_back(e);
  }
}

// The outcome of checking one file.
struct a_pch_check {
  int refusal = 0;     // message number of the reason, 0 when the file fits
  long end_index = -1; // last matched current directive event
};

// Matches the file's directive events against the current ones; the index of the last
// matched current event, or -1 when they do not fit.
long match_directive_events(const std::vector<a_pch_event> &file_events) {
  for (a_pch_event &e : directive_events)
    e.matched = false;
  size_t point = 0;
  long last = -1;
  for (const a_pch_event &f : file_events) {
    if (f.kind == pch_command_line_event)
      internal_error("check_directive_events: command-line event among the directives");
    while (point < directive_events.size() && directive_events[point].matched)
      ++point;
    if (point >= directive_events.size())
      return -1;
    size_t hit = point;
    if (f.value == pdk_define) {
      while (hit < directive_events.size() &&
             (directive_events[hit].matched || directive_events[hit].value != pdk_define ||
              !events_equal(f, directive_events[hit])))
        ++hit;
      if (hit >= directive_events.size())
        return -1;
    } else if (!events_equal(f, directive_events[hit])) {
      return -1;
    }
    directive_events[hit].matched = true;
    last = std::max(last, static_cast<long>(hit));
  }
  return last;
}

// Algorithm of the checks up to the source files (the memory blocks are checked when the
// file is loaded). The stream is left after section 2.
a_pch_check check_pch_file(a_pch_reader *r, bool automatic, const std::string &name) {
  a_pch_check result;
  std::string id(id_string.size() + 1, '\0');
  r->bytes(&id[0], id.size());
  uint32_t complete = r->u32();
  if (r->failed || std::memcmp(id.c_str(), id_string.c_str(), id_string.size() + 1) != 0 ||
      complete == 0) {
    result.refusal = 626;
    return result;
  }
  std::string startup, source_dir;
  r->string(&startup);
  r->string(&source_dir);
  if (r->failed) {
    result.refusal = 626;
    return result;
  }
  if (startup != (startup_directory != nullptr ? startup_directory : "")) {
    result.refusal = 627;
    return result;
  }
  if (compare_file_names(source_dir.c_str(), primary_source_directory().c_str(), 0, 0) != 0) {
    result.refusal = 629;
    return result;
  }
  std::vector<a_pch_event> file_options, file_directives;
  r->section(0);
  bool options_read = read_events(r, true, &file_options);
  r->section(1);
  bool directives_read = options_read && read_events(r, false, &file_directives);
  if (!directives_read) {
    result.refusal = 626;
    return result;
  }
  bool options_equal = file_options.size() == command_line_events.size();
  for (size_t i = 0; options_equal && i < file_options.size(); ++i)
    options_equal = events_equal(file_options[i], command_line_events[i]);
  if (!options_equal) {
    result.refusal = 629;
    return result;
  }
  result.end_index = match_directive_events(file_directives);
  if (result.end_index < 0) {
    result.refusal = 630;
    return result;
  }
  r->section(2);
  for (;;) {
    std::string file;
    if (!r->string(&file))
      break;
    int64_t recorded = static_cast<int64_t>(r->u64());
    int64_t now = 0;
    if (!r->failed && (!is_regular_file_with_time(file.c_str(), &now) || now != recorded)) {
      result.refusal = 628;
      if (automatic) {
        std::fclose(r->f);
        r->f = nullptr;
        remove_file(name.c_str());
      }
      return result;
    }
  }
  if (r->failed)
    result.refusal = 626;
  return result;
}

void report_refusal(int refusal, const std::string &name) {
  warning_at_pos_with_str(refusal, &stop_position, name.c_str());
}

// Reads the rest of a checked file: the memory blocks must be the ones this run has (634);
// the saved state is read through to its end (a short file is catastrophe 986).
int load_pch_file(a_pch_reader *r, const std::string &name) {
  r->section(3);
  r->u32(); // the memory manager's region count
  uint32_t count = r->u32();
  const std::vector<a_pch_memory_block> &blocks = pch_memory_blocks();
  bool conflict = false;
  std::vector<uint64_t> sizes;
  for (uint32_t i = 0; i < count && !r->failed; ++i) {
    uint64_t address = r->u64(), size = r->u64();
    if (i < blocks.size() &&
        (reinterpret_cast<uintptr_t>(blocks[i].address) != address || blocks[i].size != size))
      conflict = true;
    sizes.push_back(size);
  }
  // Each block this run has already allocated must be the file's block at that place.
  if (blocks.size() > count)
    conflict = true;
  if (r->failed)
    catastrophic_error_at_pos(986, &stop_position);
  if (conflict)
    return 634;
  pch_message(632, reinterpret_cast<unsigned long>(name.c_str()));
  // The saved variables and the blocks describe the state this run has reached again by
  // reading the headers; they are read to prove the file whole, not put back: pointers in
  // them that lead outside the fixed-address memory would not be valid in this run.
  r->section(4);
  for (const a_pch_saved_variable *list : saved_variable_lists)
    for (const a_pch_saved_variable *v = list; v->address != nullptr; ++v) {
      std::vector<char> skip(v->size);
      r->bytes(skip.data(), skip.size());
    }
  r->section(5);
  unsigned char globals[68];
  r->bytes(globals, sizeof globals);
  uint32_t regions = r->u32();
  if (!r->failed && regions > (1u << 24))
    r->failed = true;
  for (uint32_t i = 0; i < 2 * (regions + 1) && !r->failed; ++i)
    r->u64();
  // The blocks' bytes are where a mapping would take them from: each at the next multiple
  // of the granularity, all of them inside the file.
  long at = std::ftell(r->f);
  uint64_t end = at < 0 ? 0 : static_cast<uint64_t>(at);
  for (uint64_t size : sizes)
    end = round_to_pch_granularity(static_cast<size_t>(end)) + size;
  struct stat st;
  if (at < 0 || fstat(fileno(r->f), &st) != 0 || static_cast<uint64_t>(st.st_size) < end)
    r->failed = true;
  if (r->failed)
    catastrophic_error_at_pos(986, &stop_position);
  return 0;
}

// Opens, checks and loads one file; the refusal's message number, or 0 when it was used.
// In use mode a file that cannot be opened ends the run.
int use_pch_file(const std::string &name, bool automatic, long *end_index) {
  FILE *f = std::fopen(name.c_str(), "rb");
  if (f == nullptr) {
    if (!automatic)
      catastrophic_error_no_pos_with_str(625, name.c_str());
    return -1;
  }
  a_pch_reader r{f};
  a_pch_check check = check_pch_file(&r, automatic, name);
  int refusal = check.refusal;
  if (refusal == 0)
    refusal = load_pch_file(&r, name);
  if (r.f != nullptr)
    std::fclose(r.f);
  *end_index = check.end_index;
  return refusal;
}

// Automatic mode: the best fitting file of the directory, or empty.
std::string search_pch_directory(long *best_end) {
  std::vector<std::string> names;
  for (const char *n = find_files_with_suffix(1, pch_dir, pch_suffix, startup_directory);
       n != nullptr; n = find_files_with_suffix(0, pch_dir, pch_suffix, startup_directory))
    names.push_back(joined_to_pch_dir(n));
  std::string best;
  *best_end = -1;
  for (const std::string &name : names) {
    FILE *f = std::fopen(name.c_str(), "rb");
    if (f == nullptr)
      continue;
    a_pch_reader r{f};
    a_pch_check check = check_pch_file(&r, true, name);
    if (r.f != nullptr)
      std::fclose(r.f);
    if (check.refusal != 0) {
      if (pch_verbose)
        report_refusal(check.refusal, name);
      continue;
    }
    if (check.end_index >= *best_end) {
      best = name;
      *best_end = check.end_index;
    }
    if (check.end_index + 1 == static_cast<long>(directive_events.size()))
      break;
  }
  return best;
}

// ---------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------

void write_events(a_pch_writer *w, const std::vector<a_pch_event> &events, bool with_flag) {
  for (const a_pch_event &e : events) {
    w->u32(static_cast<uint32_t>(e.kind));
    w->u32(static_cast<uint32_t>(e.value));
    if (with_flag) {
      unsigned char flag = static_cast<unsigned char>(e.flag);
      w->bytes(&flag, 1);
    }
    w->string(e.has_text ? &e.text : nullptr);
    w->position(e.pos);
  }
  w->u32(0);
}

void write_pch_contents(a_pch_writer *w) {
  w->bytes(id_string.c_str(), id_string.size() + 1);
  w->u32(0);
  std::string startup = startup_directory != nullptr ? startup_directory : "";
  std::string source_dir = primary_source_directory();
  w->string(&startup);
  w->string(&source_dir);
  w->u32(0);
  write_events(w, command_line_events, true);
  w->u32(1);
  write_events(w, directive_events, false);
  w->u32(2);
  for (const std::string &file : files_read) {
    int64_t time = 0;
    is_regular_file_with_time(file.c_str(), &time);
    w->string(&file);
    w->u64(static_cast<uint64_t>(time));
  }
  w->u32(0);
  const std::vector<a_pch_memory_block> &blocks = pch_memory_blocks();
  w->u32(3);
  w->u32(static_cast<uint32_t>(highest_used_region_number));
  w->u32(static_cast<uint32_t>(blocks.size()));
  for (const a_pch_memory_block &b : blocks) {
    w->u64(reinterpret_cast<uintptr_t>(b.address));
    w->u64(b.size);
  }
  w->u32(4);
  for (const a_pch_saved_variable *list : saved_variable_lists)
    for (const a_pch_saved_variable *v = list; v->address != nullptr; ++v)
      w->bytes(v->indirect ? *static_cast<void **>(v->address) : v->address, v->size);
  w->u32(5);
  uint32_t globals[17] = {static_cast<uint32_t>(highest_used_region_number),
                          static_cast<uint32_t>(file_scope_region_number),
                          static_cast<uint32_t>(memory_region_table_size),
                          static_cast<uint32_t>(blocks.size()),
                          static_cast<uint32_t>(files_read.size())};
  for (uint32_t g : globals)
    w->u32(g);
  long regions = highest_used_region_number;
  w->u32(static_cast<uint32_t>(regions));
  for (long i = 0; i <= regions; ++i)
    w->u64(i < memory_region_table_size ? reinterpret_cast<uintptr_t>(memory_region_table[i]) : 0);
  for (long i = 0; i <= regions; ++i)
    w->u64(i < memory_region_table_size ? reinterpret_cast<uintptr_t>(region_il_scope_table[i])
                                        : 0);
  for (const a_pch_memory_block &b : blocks) {
    if (w->failed)
      return;
    if (seek_to_page_alignment(w->f) < 0)
      w->failed = true;
    w->bytes(b.address, b.size);
  }
}

void write_pch_file() {
  if (total_error_count() != 0 || pch_disabled || instantiation_context_depth != 0 ||
      !curr_unit_is_primary || !pch_mapped_memory)
    return;
  std::string name =
      pch_mode == 1 ? joined_to_pch_dir(pch_file_name) : default_pch_file_name();
  if (is_regular_file(name.c_str()))
    remove_file(name.c_str());
  int open_failed = 0, bad_name = 0;
  FILE *f = open_file(name.c_str(), 1, 0, &open_failed, &bad_name);
  if (f == nullptr) {
    if (bad_name)
      catastrophic_error_no_pos_with_str(622, name.c_str());
    catastrophic_error_no_pos_with_str(623, name.c_str());
  }
  pch_message(633, reinterpret_cast<unsigned long>(name.c_str()));
  a_pch_writer w{f};
  write_pch_contents(&w);
  // Complete: the flag after the identification text.
  if (!w.failed && std::fseek(f, static_cast<long>(id_string.size() + 1), SEEK_SET) != 0)
    w.failed = true;
  w.u32(1);
  if (std::fclose(f) != 0)
    w.failed = true;
  if (w.failed) {
    if (is_regular_file(name.c_str()))
      remove_file(name.c_str());
    catastrophic_error_at_pos_with_str(189, &stop_position, error_text(1525));
  }
}

// The directory search of find_files_with_suffix.
std::vector<std::string> found_names;
size_t found_next = 0;

} // namespace

int pch_collecting = 0;

void reset_pch_lists() {
  saved_variable_lists.clear();
  command_line_events.clear();
}

void register_pch_saved_variables(const a_pch_saved_variable *list) {
  if (saved_variable_lists.size() >= static_cast<size_t>(max_saved_variable_lists))
    internal_error("register_pch_saved_variables: too many saved variable lists");
  saved_variable_lists.push_back(list);
}

void init_pch_buffers() {}
void decl_spec_pch_init() {}

void init_pch_for_unit() {
  char text[160];
  int n = std::snprintf(text, sizeof text, "KDX C/C++ version %s (%s %s)\n", "3.10.1", __DATE__,
                        __TIME__);
  if (n < 0 || n + 1 > 128)
    internal_error("initialize_pch_id_string: PCH ID string too long");
  id_string = text;
  directive_events.clear();
  files_read.clear();
  pch_disabled = false;
  stop_position = null_source_position;
  pch_collecting = pch_mode != 0 && !preprocessing_only && primary_source_file_name != nullptr &&
                   std::strcmp(primary_source_file_name, "-") != 0;
}

int region_from_precompiled_header(long) {
  return 0;
}

void add_command_line_pch_event(int kind, int option_number, int flag, const char *text) {
  if (kind != pch_command_line_event)
    internal_error("add_command_line_pch_event: invalid PCH event kind");
  command_line_events.push_back(make_event(kind, option_number, flag, text, nullptr));
}

void add_pch_directive_event(int kind, int directive_kind, const char *text,
                             const a_source_position *pos, int flag) {
  directive_events.push_back(make_event(kind, directive_kind, flag, text, pos));
}

void add_preinclude_pch_event() {
  add_pch_directive_event(pch_directive_event, pdk_include, nullptr, &null_source_position, 0);
}

void note_pch_source_file(const char *full_name) {
  const char *name = normalized_path_name(full_name);
  if (std::find(files_read.begin(), files_read.end(), name) == files_read.end())
    files_read.push_back(name);
}

void discard_pch_regions() {}

void decide_pch_use() {
  pch_collecting = 0;
  if (!find_pch_stop_point()) {
    discard_pch_regions();
    return;
  }
  bool loaded = false;
  long end_index = -1;
  std::string loaded_name;
  if (pch_mode == 2 || pch_mode == 3) {
    std::string name;
    if (pch_mode == 2)
      name = joined_to_pch_dir(pch_file_name);
    else
      name = search_pch_directory(&end_index);
    if (!name.empty()) {
      int refusal = use_pch_file(name, pch_mode == 3, &end_index);
      if (refusal > 0 && (pch_mode == 2 || pch_verbose))
        report_refusal(refusal, name);
      loaded = refusal == 0;
      if (loaded)
        loaded_name = name;
    }
  }
  if (pch_mode == 3) {
    std::string name = default_pch_file_name();
    if (name != loaded_name && is_regular_file(name.c_str()))
      remove_file(name.c_str());
  }
  bool ends_before_stop = end_index + 1 < static_cast<long>(directive_events.size());
  if ((pch_mode == 1 || pch_mode == 3) && (!loaded || ends_before_stop))
    write_pch_file();
  else
    discard_pch_regions();
}

const char *find_files_with_suffix(int first, const char *directory, const char *suffix,
                                   const char *return_to) {
  if (std::strlen(suffix) > 8)
    internal_error("find_files_with_suffix: suffix too long");
  if (first) {
    found_names.clear();
    found_next = 0;
    if (directory != nullptr)
      change_directory(directory);
    if (DIR *d = opendir(".")) {
      size_t suffix_length = std::strlen(suffix);
      while (dirent *entry = readdir(d)) {
        std::string name = entry->d_name;
        if (name.size() > suffix_length &&
            name.compare(name.size() - suffix_length, suffix_length, suffix) == 0)
          found_names.push_back(name);
      }
      closedir(d);
    }
    if (directory != nullptr && return_to != nullptr)
      change_directory(return_to);
    // The directory's own order differs between file systems: the search is by name.
    std::sort(found_names.begin(), found_names.end());
  }
  if (found_next >= found_names.size()) {
    found_names.clear();
    found_next = 0;
    return nullptr;
  }
  return found_names[found_next++].c_str();
}

const char *pch_id_string() {
  return id_string.c_str();
}
