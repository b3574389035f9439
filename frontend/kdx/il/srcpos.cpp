// Source positions, the sequence lookup table, the text buffer, unique numbers and the
// one-time initialisation of the IL module.
#include "srcpos.h"

#include <cstring>
#include <unordered_map>

#include "diag_text.h"
#include "error.h"
#include "fe_options.h"
#include "precompiled_header.h"
#include "il_alloc.h"
#include "il_copy.h"
#include "il_scopes.h"
#include "mem.h"
#include "trans_unit.h"
#include "types.h"

// Maps sequence numbers to source files and lines. Opening a file puts a record in the file tree
// and starts an open range in the lookup table; closing it ends both. Queries try a one-entry
// position cache first, then a binary search in the table (mode 0) or a walk down the tree (other
// modes), so changes to tree or table clear that cache. The rest keeps a shared growing text
// buffer, hands out unique numbers for entities, and puts the module's variables back to their
// start values for a run.
a_source_file_ptr source_file_list;
static a_source_file_ptr last_top_level_file;
unsigned long (*enter_file_name_hook)(a_source_file_ptr, const char *, a_boolean);
unsigned long (*debug_file_table_hook)(const char *);

const char *const name_linkage_kind_names[] = {"no", "internal", "C++", "C", "last"};
// Indexed by integer kind; the closing 111 is no kind but a mark that il_one_time_init tests, so a
// missing or extra entry shows at start-up.
const a_byte unsigned_int_kind_of[number_of_integer_kinds + 1] = {2, 2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 111};

// Stands in a last_seq_number field for a range that has not ended, so range tests look for it
// before they compare.
const a_seq_number open_seq_number = a_seq_number(-1);

// The sequence lookup table: records in creation order and an array of them.
static a_seq_lookup_entry_ptr seq_lookup_first, seq_lookup_last;
static a_seq_lookup_entry_ptr *seq_lookup_table;
static size_t seq_lookup_count, seq_lookup_capacity;

// The last range found.
struct a_position_cache {
  a_boolean valid;
  a_seq_number first, last;
  long line_offset;
  // The two searches can name different files for one number, so a cache hit needs the same mode.
  int mode;
  a_source_file_ptr file;
};
static a_position_cache position_cache;
static a_source_file_ptr cached_primary_file;
// Caches: a unit that restores a precompiled header's records clears them.
static const a_pch_rebuilt_variables position_caches = {PCH_REBUILT(position_cache),
                                                        PCH_REBUILT(cached_primary_file)};

void clear_seq_position_cache(void) { position_cache.valid = false; }

// ---------------------------------------------------------------------------
// Building the tree and the lookup table.

static void append_lookup_pointer(a_seq_lookup_entry_ptr entry) {
  if (seq_lookup_count == seq_lookup_capacity) {
    size_t new_capacity = seq_lookup_capacity == 0 ? 1024 : seq_lookup_capacity * 2;
    seq_lookup_table = static_cast<a_seq_lookup_entry_ptr *>(
        realloc_general(seq_lookup_table, seq_lookup_capacity * sizeof *seq_lookup_table,
                        new_capacity * sizeof *seq_lookup_table));
    seq_lookup_capacity = new_capacity;
  }
  seq_lookup_table[seq_lookup_count++] = entry;
}

// Numbers must come in rising order: the records are appended, and the binary search in
// find_seq_in_lookup_table relies on a sorted table.
void add_seq_lookup_record(a_source_file_ptr file, a_seq_number first_seq, unsigned long line_base) {
  // The last record covers no number yet (an empty included file): it becomes the new one,
  // open again.
  if (seq_lookup_last != nullptr && seq_lookup_last->first_seq_number == first_seq) {
    // The reused record is the new, open one: included files that end together (one
    // included on the last line of the other) may have closed it already.
    seq_lookup_last->source_file = file;
    seq_lookup_last->first_line_number = line_base;
    seq_lookup_last->last_seq_number = open_seq_number;
    clear_seq_position_cache();
    return;
  }
  // The new range ends the one before it: if a file's open record starts at 1 and an include
  // starts at 4, the first becomes 1 to 3.
  if (seq_lookup_last != nullptr && seq_lookup_last->last_seq_number == open_seq_number)
    seq_lookup_last->last_seq_number = first_seq - 1;
  a_seq_lookup_entry_ptr entry =
      static_cast<a_seq_lookup_entry_ptr>(alloc_il_entry_in_region_one(sizeof(a_seq_lookup_entry)));
  entry->first_seq_number = first_seq;
  entry->last_seq_number = open_seq_number;
  entry->first_line_number = line_base;
  entry->source_file = file;
  if (seq_lookup_last == nullptr)
    seq_lookup_first = entry;
  else
    seq_lookup_last->next = entry;
  seq_lookup_last = entry;
  append_lookup_pointer(entry);
  clear_seq_position_cache();
}

void start_seq_lookup_entry(a_source_file_ptr file, a_seq_number first_seq, unsigned long first_line) {
  add_seq_lookup_record(file, first_seq, first_line);
}

// While a precompiled header may be written, a record's texts go into the fixed-address
// memory with it: the caller's copies live on the heap, which a later run does not share.
static const char *text_in_pch_memory(const char *text) {
  // Without that memory the caller's pointer is stored as it is, so the text must outlive the
  // record.
  if (text == nullptr || !pch_mapped_memory)
    return text;
  size_t size = std::strlen(text) + 1;
  char *copy = static_cast<char *>(alloc_in_region(0, size));
  std::memcpy(copy, text, size);
  return copy;
}

// Appends the record as last child of parent, or as last top-level file when parent is null, and
// leaves its range open until close_source_file. The bit numbers in the flag names do not follow
// the parameter order, so calls have to be checked against the flags expression.
a_source_file_ptr add_source_file(a_source_file_ptr parent, a_seq_number first_seq,
                                  unsigned long first_line, const char *name, const char *second_name,
                                  const char *third_text, a_source_file_ptr *new_record,
                                  a_boolean flag_bit2, a_boolean flag_bit3, a_boolean flag_bit4,
                                  a_boolean flag_bit5, a_boolean flag_bit1, a_boolean flag_bit6) {
  a_source_file_ptr f = alloc_source_file();
  f->file_name = text_in_pch_memory(name);
  f->full_name = name == second_name ? f->file_name : text_in_pch_memory(second_name);
  f->third_text = text_in_pch_memory(third_text);
  f->first_seq_number = first_seq;
  f->last_seq_number = open_seq_number;
  f->first_line_number = first_line;
  f->flags = a_byte((flag_bit1 ? SFF_BIT1 : 0) | (flag_bit2 ? SFF_OTHER_THAN_PRIMARY : 0) |
                    (flag_bit3 ? SFF_MISRA_EXCLUDED : 0) | (flag_bit4 ? SFF_NOT_PRIMARY_CANDIDATE : 0) |
                    (flag_bit5 ? SFF_SYSTEM_FILE : 0) | (flag_bit6 ? SFF_ANGLE_INCLUDE : 0));
  if (parent != nullptr) {
    if (parent->last_child_file == nullptr)
      parent->first_child_file = f;
    else
      parent->last_child_file->next = f;
    parent->last_child_file = f;
    // A file included by the first top-level file opens that file's range again, in case it had
    // been closed.
    if (parent == source_file_list) parent->last_seq_number = open_seq_number;
  } else {
    f->flags |= SFF_TOP_LEVEL;
    if (last_top_level_file == nullptr)
      source_file_list = f;
    else
      last_top_level_file->next = f;
    last_top_level_file = f;
  }
  start_seq_lookup_entry(f, first_seq, first_line);
  if ((misra2004_checking || misra2012_checking) && (f->flags & SFF_MISRA_EXCLUDED))
    f->flags2 |= SFF2_MISRA_IGNORED;
  // Runs after the flags are set and the record is linked, so the hook sees a filled-in entry
  // except for file_number.
  if (enter_file_name_hook != nullptr) {
    a_boolean host_form = second_name != nullptr && (!flag_bit2 || flag_bit4);
    f->file_number = enter_file_name_hook(f, second_name != nullptr ? second_name : name, host_form);
  }
  if (debug_info && debug_file_table_hook != nullptr && name != nullptr) debug_file_table_hook(name);
  clear_seq_position_cache();
  if (new_record != nullptr) *new_record = f;
  return f;
}

// Also ends the newest lookup record, whichever file it names. Numbers after last_seq have no
// record until add_seq_lookup_record is called again, so an including file needs a new one for its
// remaining lines.
void close_source_file(a_source_file_ptr file, a_seq_number last_seq) {
  file->last_seq_number = last_seq;
  if (seq_lookup_last != nullptr) seq_lookup_last->last_seq_number = last_seq;
  clear_seq_position_cache();
}

// Fills the pointer array from the linked records. The count goes to 0 first because it may have
// come from a precompiled header, which saves the count but not the array; the capacity describes
// this process's own array and is kept.
void rebuild_seq_lookup_table(void) {
  seq_lookup_count = 0;
  for (a_seq_lookup_entry_ptr e = seq_lookup_first; e != nullptr; e = e->next) append_lookup_pointer(e);
  cached_primary_file = nullptr;
  clear_seq_position_cache();
}

// ---------------------------------------------------------------------------
// Mapping sequence numbers.

static a_boolean seq_in_range(a_seq_number seq, a_seq_number first, a_seq_number last) {
  return seq >= first && (last == open_seq_number || seq <= last);
}

// The top-level file whose last line is just before the number.
static a_source_file_ptr top_level_file_ending_at(a_seq_number seq) {
  for (a_source_file_ptr f = source_file_list; f != nullptr; f = f->next)
    if (f->last_seq_number != open_seq_number && f->last_seq_number + 1 == seq) return f;
  return nullptr;
}

// at_end is only ever set to true here, so the caller clears it first. A number one past a
// top-level file is stepped back by one and reported as that file's last line.
a_source_file_ptr find_seq_in_lookup_table(a_seq_number seq, unsigned long *line, a_boolean *at_end) {
  a_source_file_ptr ending = top_level_file_ending_at(seq);
  if (ending != nullptr) {
    *at_end = true;
    seq--;
  }
  size_t low = 0, high = seq_lookup_count;
  a_seq_lookup_entry_ptr found = nullptr;
  size_t found_index = 0;
  while (low < high) {
    size_t mid = (low + high) / 2;
    a_seq_lookup_entry_ptr e = seq_lookup_table[mid];
    if (seq < e->first_seq_number) {
      high = mid;
    } else if (!seq_in_range(seq, e->first_seq_number, e->last_seq_number)) {
      low = mid + 1;
    } else {
      found = e;
      found_index = mid;
      break;
    }
  }
  if (found == nullptr)
    assertion_failed(__FILE__, __LINE__, "find_seq_in_lookup_table:", "seq_number not found");
  // Just past the end of a top-level file the including file wins over an included one.
  if (ending != nullptr && found->source_file != ending) {
    while (found_index > 0 && seq_lookup_table[found_index]->source_file != ending) found_index--;
    a_seq_lookup_entry_ptr e = seq_lookup_table[found_index];
    // Walking back finds the nearest earlier record of the ending file itself; its last number
    // gives the line when the file ended with an include.
    if (e->source_file == ending) {
      *line = e->first_line_number + (e->last_seq_number - e->first_seq_number);
      return ending;
    }
  }
  *line = found->first_line_number + (seq - found->first_seq_number);
  // An answer for a stepped-back number is not cached, because a cache hit reports no end of file.
  if (ending == nullptr) {
    position_cache.valid = true;
    position_cache.first = found->first_seq_number;
    position_cache.last = found->last_seq_number;
    position_cache.line_offset = long(found->first_line_number) - long(found->first_seq_number);
    position_cache.mode = 0;
    position_cache.file = found->source_file;
  }
  return found->source_file;
}

// Numbers that belong to a child: its own range for a named file, its children's for a
// pseudo entry.
static unsigned long numbers_of_child(a_source_file_ptr child) {
  // The child must be closed. A pseudo entry at 10 to 19 holding a named file at 12 to 14 counts
  // 3, as its other numbers still belong to the named file around it.
  if (child->file_name != nullptr) return child->last_seq_number - child->first_seq_number + 1;
  unsigned long count = 0;
  for (a_source_file_ptr c = child->first_child_file; c != nullptr; c = c->next) count += numbers_of_child(c);
  return count;
}

// Finds the top-level file, then goes down one tree level per round as long as a child holds the
// number. Mode 0 answers with the deepest entry, other modes with the deepest one that has a file
// name. count collects the numbers of included files passed on the way, which are not lines of the
// answer.
a_source_file_ptr find_seq_in_source_files(a_seq_number seq, unsigned long *line, a_boolean *at_end,
                                           int mode) {
  if (source_file_list == nullptr || seq < source_file_list->first_seq_number)
    assertion_failed(__FILE__, __LINE__, "find_seq_in_source_files", "find_seq_in_source_files: bad seq number");
  a_source_file_ptr entry = nullptr;
  for (a_source_file_ptr f = source_file_list; f != nullptr; f = f->next) {
    if (f->last_seq_number == open_seq_number || f->last_seq_number >= seq - 1) {
      entry = f;
      break;
    }
  }
  if (entry == nullptr)
    assertion_failed(__FILE__, __LINE__, "find_seq_in_source_files", "find_seq_in_source_files: bad seq number");
  if (entry->last_seq_number != open_seq_number && entry->last_seq_number == seq - 1) {
    *at_end = true;
    seq--;
  }
  a_source_file_ptr named = entry->file_name != nullptr ? entry : nullptr;
  unsigned long count = 0;
  a_seq_number range_first = entry->first_seq_number, range_last = entry->last_seq_number;
  a_boolean descended = true;
  while (descended) {
    descended = false;
    for (a_source_file_ptr c = entry->first_child_file; c != nullptr; c = c->next) {
      if (c->last_seq_number != open_seq_number && c->last_seq_number < seq) {
        count += numbers_of_child(c);
        range_first = c->last_seq_number + 1;
        continue;
      }
      // At the end of a file the search stays in the top-level entry, even if an included file
      // ends at the same number.
      if (c->first_seq_number <= seq && !*at_end) {
        entry = c;
        if (c->file_name != nullptr) named = c;
        // Counting starts over when the answer moves to this child. In other modes a pseudo child
        // keeps the count, since the named file around it remains the answer.
        if (mode == 0 || c->file_name != nullptr) count = 0;
        range_first = c->first_seq_number;
        range_last = c->last_seq_number;
        descended = true;
        break;
      }
      // Children are in rising order, so the number lies in the gap before this child, and the
      // cached range must end there.
      range_last = c->first_seq_number - 1;
      break;
    }
  }
  a_source_file_ptr answer = mode == 0 ? entry : named;
  if (answer == nullptr)
    assertion_failed(__FILE__, __LINE__, "find_seq_in_source_files", "find_seq_in_source_files: no named file");
  long offset = long(answer->first_line_number) - long(answer->first_seq_number) - long(count);
  *line = static_cast<unsigned long>(long(seq) + offset);
  if (!*at_end) {
    position_cache.valid = true;
    position_cache.first = range_first;
    position_cache.last = range_last;
    position_cache.line_offset = offset;
    position_cache.mode = mode;
    position_cache.file = answer;
  }
  return answer;
}

a_source_file_ptr seq_to_source_file_and_line(a_seq_number seq, unsigned long *line, a_boolean *at_end,
                                              int mode) {
  a_boolean end_flag = false;
  if (at_end != nullptr) *at_end = false;
  if (seq == 0 || source_file_list == nullptr) {
    *line = 0;
    return nullptr;
  }
  a_source_file_ptr file;
  if (position_cache.valid && position_cache.mode == mode &&
      seq_in_range(seq, position_cache.first, position_cache.last)) {
    *line = static_cast<unsigned long>(long(seq) + position_cache.line_offset);
    file = position_cache.file;
  } else if (mode == 0) {
    file = find_seq_in_lookup_table(seq, line, &end_flag);
  } else {
    file = find_seq_in_source_files(seq, line, &end_flag, mode);
  }
  if (*line == 0) *line = 1;
  if (at_end != nullptr) *at_end = end_flag;
  return file;
}

void seq_to_file_names_and_line(a_seq_number seq, const char **name, const char **full_name,
                                unsigned long *line, a_boolean *at_end) {
  a_source_file_ptr f = seq_to_source_file_and_line(seq, line, at_end, 0);
  if (f == nullptr) {
    *name = "";
    *full_name = "";
    *line = 0;
    return;
  }
  *name = f->file_name != nullptr ? f->file_name : "";
  *full_name = f->full_name != nullptr ? f->full_name : "";
}

a_source_file_ptr seq_to_source_file_entry(a_seq_number seq, a_source_file_ptr *holder, unsigned long *line,
                                           a_boolean *at_end) {
  a_source_file_ptr f = seq_to_source_file_and_line(seq, line, at_end, 1);
  if (holder != nullptr) *holder = f;
  return f;
}

a_source_file_ptr source_file_for_seq(a_seq_number seq) {
  if (seq == 0 || source_file_list == nullptr) return nullptr;
  if (seq < source_file_list->first_seq_number)
    assertion_failed(__FILE__, __LINE__, "source_file_for_seq", "source_file_for_seq: bad seq number");
  for (a_source_file_ptr f = source_file_list; f != nullptr; f = f->next)
    if (f->last_seq_number == open_seq_number || f->last_seq_number >= seq - 1) return f;
  return nullptr;
}

a_source_file_ptr primary_source_file(void) {
  if (cached_primary_file != nullptr) return cached_primary_file;
  a_source_file_ptr top = source_file_list;
  if (top == nullptr) return nullptr;
  a_source_file_ptr child = top->first_child_file;
  while (child != nullptr && (child->flags & SFF_NOT_PRIMARY_CANDIDATE)) child = child->next;
  if (child != nullptr && child->full_name == nullptr && child->first_seq_number == 2 &&
      child->first_line_number == 1)
    cached_primary_file = child;
  else
    cached_primary_file = top;
  return cached_primary_file;
}

static a_source_file_ptr file_holding(a_seq_number seq) {
  unsigned long line;
  return seq_to_source_file_and_line(seq, &line, nullptr, 0);
}

a_boolean seq_is_outside_primary_file(a_seq_number seq) {
  if (seq == 0 || source_file_list == nullptr) return false;
  a_source_file_ptr f = file_holding(seq);
  if (f == nullptr) return false;
  // The flag decides first. An unflagged entry with a full name counts as inside; one without it
  // is compared by name with the primary file, where two missing names count as equal.
  if (f->flags & SFF_OTHER_THAN_PRIMARY) return true;
  if (f->full_name != nullptr) return false;
  a_source_file_ptr primary = primary_source_file();
  const char *a = f->file_name, *b = primary->file_name;
  if (a == nullptr || b == nullptr) return a != b;
  return std::strcmp(a, b) != 0;
}

a_boolean seq_is_in_system_header(a_seq_number seq) {
  if (seq == 0 || source_file_list == nullptr) return false;
  a_source_file_ptr f = file_holding(seq);
  return f != nullptr && (f->flags & SFF_SYSTEM_FILE) != 0;
}

a_boolean position_in_system_file(a_seq_number seq) { return seq_is_in_system_header(seq); }

a_boolean seq_is_in_angle_bracket_include(a_seq_number seq) {
  if (seq == 0 || source_file_list == nullptr) return false;
  a_source_file_ptr f = file_holding(seq);
  return f != nullptr && (f->flags & SFF_ANGLE_INCLUDE) != 0;
}

// Gives null for positions in the primary file or in any top-level file, so a name returned here
// is that of a child entry.
const char *included_file_name_of_position(const a_source_position *pos) {
  if (pos->seq == 0 || source_file_list == nullptr) return nullptr;
  a_source_file_ptr f = file_holding(pos->seq);
  if (f == nullptr || f == primary_source_file() || (f->flags & SFF_TOP_LEVEL)) return nullptr;
  return f->file_name;
}

// ---------------------------------------------------------------------------
// Positions.

void init_null_source_positions(a_source_position_block *block) {
  block->start = null_source_position;
  block->end = null_source_position;
  std::memset(block->words, 0, sizeof block->words);
}

int compare_source_positions(const a_source_position *a, const a_source_position *b) {
  if (a->seq != b->seq) return a->seq < b->seq ? -1 : 1;
  if (a->column != b->column) return a->column < b->column ? -1 : 1;
  return 0;
}

// ---------------------------------------------------------------------------
// The shared text buffer.

char *text_buffer;
size_t text_buffer_size;
size_t text_buffer_used;

// Grows by 2000 bytes or to minimum_size, whichever is larger. The buffer may move, so pointers
// into it do not hold across a call that adds text.
void expand_text_buffer(size_t minimum_size) {
  size_t new_size = text_buffer_size + 2000;
  if (new_size < minimum_size) new_size = minimum_size;
  text_buffer = static_cast<char *>(realloc_general(text_buffer, text_buffer_size, new_size));
  text_buffer_size = new_size;
}

// The null is copied too but not counted, so the next addition overwrites it: adding "ab" at used
// 3 needs 6 bytes and leaves used at 5.
void add_to_text_buffer(const char *text) {
  size_t length = std::strlen(text);
  if (text_buffer_used + length + 1 > text_buffer_size) expand_text_buffer(text_buffer_used + length + 1);
  std::memcpy(text_buffer + text_buffer_used, text, length + 1);
  text_buffer_used += length;
}

// Writes no null; code that reads the buffer as a string has to add one last.
void add_char_to_text_buffer(char c) {
  if (text_buffer_used + 1 > text_buffer_size) expand_text_buffer(text_buffer_used + 1);
  text_buffer[text_buffer_used++] = c;
}

// ---------------------------------------------------------------------------
// Unique numbers.

static std::unordered_map<const void *, unsigned long> *unique_numbers;
static unsigned long next_unique_number;

// The key is the address, so within a run a later entity at the same address gets the same number.
// Numbers start at 1000000 and follow the order of first requests.
unsigned long unique_number_for_entity(void *entity) {
  if (unique_numbers == nullptr) {
    unique_numbers = new std::unordered_map<const void *, unsigned long>(2000);
    next_unique_number = 1000000;
  }
  auto found = unique_numbers->find(entity);
  if (found != unique_numbers->end()) return found->second;
  unsigned long number = next_unique_number++;
  unique_numbers->emplace(entity, number);
  return number;
}

// ---------------------------------------------------------------------------
// Start-up.

void register_seq_lookup_cache(void) {
  // The source-file tree and the ends of the sequence lookup records (the array that
  // indexes them is rebuilt from the records).
  static const a_pch_saved_variable saved[] = {
      {&source_file_list, sizeof source_file_list, false},
      {&last_top_level_file, sizeof last_top_level_file, false},
      {&seq_lookup_first, sizeof seq_lookup_first, false},
      {&seq_lookup_last, sizeof seq_lookup_last, false},
      {&seq_lookup_count, sizeof seq_lookup_count, false},
      {nullptr, 0, false}};
  if (pch_mode != 0)
    register_pch_saved_variables(saved);
  // Both caches point into one unit's records, so they are registered as per-unit variables.
  f_register_trans_unit_variable(&position_cache, sizeof position_cache, 0);
  f_register_trans_unit_variable(&cached_primary_file, sizeof cached_primary_file, 0);
}

// Clears the caches but leaves the file tree and the lookup records alone.
void srcpos_unit_init(void) {
  clear_seq_position_cache();
  cached_primary_file = nullptr;
}

void il_one_time_init(void) {
  // These tests read the end mark at the index its enumeration gives, so a table with an entry too
  // few or too many is caught before it is used.
  if (sizeof_il_entry[number_of_il_entry_kinds] != 9999)
    internal_error("il_one_time_init: bad initialization of sizeof_il_entry");
  if (std::strcmp(name_linkage_kind_names[0], "no") != 0 ||
      std::strcmp(name_linkage_kind_names[nlk_c + 1], "last") != 0)
    internal_error("il_one_time_init: incorrect initialization of name_linkage_kind_names");
  if (unsigned_int_kind_of[number_of_integer_kinds] != 111)
    internal_error("il_one_time_init: incorrect initialization of unsigned_int_kind_of");

  source_file_list = last_top_level_file = nullptr;
  seq_lookup_first = seq_lookup_last = nullptr;
  // Table and capacity go to zero together: a capacity left over would let append_lookup_pointer
  // write through the null pointer.
  seq_lookup_table = nullptr;
  seq_lookup_count = seq_lookup_capacity = 0;
  clear_seq_position_cache();
  cached_primary_file = nullptr;
  text_buffer = nullptr;
  text_buffer_size = text_buffer_used = 0;

  il_alloc_init();
  copy_records_run_init();
  register_il_unit_variables();
  // Emptied, not made again: a process that runs the front end many times keeps the buckets.
  if (unique_numbers == nullptr)
    unique_numbers = new std::unordered_map<const void *, unsigned long>(2000);
  else
    unique_numbers->clear();
  next_unique_number = 1000000;
}
