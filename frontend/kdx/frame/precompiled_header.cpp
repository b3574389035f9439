// Precompiled headers. A file records what a later unit must share for the file to fit it
// (identification, directories, the options marked for precompiled headers, the initial
// directives, the files read with their times, the memory blocks) and the state reached at
// the header stop point: the saved variables and the fixed-address memory blocks.
//
// Much of the front end's state lives outside the fixed-address memory (in the
// preprocessor's and the symbol tables' own containers), so the blocks cannot be mapped
// back. The file ends with a replay record instead: the primary text before the stop point,
// the macros defined and removed, the source files entered and left, and the tokens the
// headers handed to the parsers. A unit whose text starts with the recorded text restores
// that and reads on after the stop point; the declarations are parsed again from the
// tokens. Any other unit the file fits reads its headers again, which the checks prove
// unchanged, to reach the same state.
#include "precompiled_header.h"

#include <dirent.h>
#include <elf.h>
#include <link.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "diag_text.h"
#include "error.h"
#include "fe_init.h"
#include "fe_options.h"
#include "filename.h"
#include "host.h"
#include "il_scopes.h"
#include "include_lookup.h"
#include "lexical.h"
#include "macro.h"
#include "mem.h"
#include "overload_index.h"
#include "pch_heap.h"
#include "pch_memory.h"
#include "pch_state_check.h"
#include "preproc.h"
#include "srcpos.h"
#include "stubs.h"
#include "symbol_tbl.h"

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
// The first token after the initial directives, and whether directives that are no stop
// point come between the stop point and it.
a_source_position first_token_position{0, 0};
bool directives_after_stop = false;

// ---------------------------------------------------------------------------------------
// The replay record
// ---------------------------------------------------------------------------------------

enum a_replay_op_kind {
  rop_file_added = 1,
  rop_file_closed = 2,
  rop_seq_lookup = 3,
  rop_file_guarded = 4,
  rop_macro_defined = 5,
  rop_macro_removed = 6
};

// Files are numbered in the order they were added; -1 is the primary source file.
struct a_replay_op {
  a_replay_op_kind kind;
  int file = -1;
  int parent = -1;
  a_seq_number seq = 0;
  unsigned long line = 0;
  // rop_file_added: 1 included, 2 excluded from MISRA, 4 angle brackets, 8 system file; rop_file_guarded: the
  // guard record's flags (its macro in full_name)
  int flags = 0;
  std::string name{}, full_name{};
  std::shared_ptr<a_macro_definition> macro{};
};

// The state at the start of a line of the primary source file.
struct a_replay_checkpoint {
  long offset;
  unsigned long lines_read;
  a_seq_number last_seq;
  size_t ops, tokens;
  unsigned long counter;
  int comments;
  int outside_directive, endif_last; // the preprocessor's flags there
  bool sound;
};

struct a_replay_record {
  std::vector<a_replay_op> ops;
  std::vector<a_pp_token> tokens;
  std::vector<a_source_file_ptr> files;
  std::vector<a_replay_checkpoint> checkpoints;
  unsigned long diagnostics_at_start = 0;
  bool spoiled = false;
};
a_replay_record replay;
// Tokens of a loaded record not yet handed out.
std::vector<a_pp_token> replay_tokens;
size_t replay_next = 0;
// The preprocessor's flags where the recorded tokens end (the parsers' reading of them
// changes the flags).
int replay_end_flags[2];
// The replay record of the file loaded by load_pch_replay, and its name.
std::string replay_loaded_name;
long replay_loaded_events = 0;
// The source-file records made by the last restore, in the order of the record.
std::vector<a_source_file_ptr> restored_files;

unsigned long diagnostics_so_far() {
  return remark_count + warning_count + error_count + catastrophe_count;
}

int replay_file_index(a_source_file_ptr file) {
  if (file == nullptr)
    return -2;
  for (size_t i = replay.files.size(); i-- > 0;)
    if (replay.files[i] == file)
      return static_cast<int>(i);
  return -1;
}

// Outputs that see each header as it is read, and checks that run on the raw text: a
// prefix read under them is not recorded.
bool replay_possible() {
  return !misra2004_checking && !misra2012_checking && misra2012_info_file == nullptr &&
         !dependencies && !trace_includes && !list_macros && raw_listing == nullptr &&
         navigation_output == nullptr && dependency_output == nullptr &&
         macrodebug_output == nullptr && xref_output == nullptr && makeud_file == nullptr &&
         !preprocessing_only;
}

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
    if (n != 0 && fwrite_unlocked(data, 1, n, f) != n)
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
  // The rest of the file when it was read at once (the replay record).
  std::string rest{};
  size_t rest_at = std::string::npos;
  bool bytes(void *data, size_t n) {
    if (rest_at != std::string::npos) {
      if (failed || n > rest.size() - rest_at) {
        failed = true;
        std::memset(data, 0, n);
        return false;
      }
      if (n != 0)
        std::memcpy(data, rest.data() + rest_at, n);
      rest_at += n;
      return true;
    }
    // The file is read by this run alone: no locking per field.
    if (failed || (n != 0 && fread_unlocked(data, 1, n, f) != n)) {
      failed = true;
      std::memset(data, 0, n);
    }
    return !failed;
  }
  // n bytes of the buffered rest, or null (and failed) when they are not all there.
  const unsigned char *take(size_t n) {
    if (rest_at == std::string::npos || failed || n > rest.size() - rest_at) {
      failed = true;
      return nullptr;
    }
    const unsigned char *p = reinterpret_cast<const unsigned char *>(rest.data()) + rest_at;
    rest_at += n;
    return p;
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
// The replay record in the file (section 6, after the memory blocks)
// ---------------------------------------------------------------------------------------

// The checkpoint at the start of the first primary line after the stop point, or null when
// the prefix cannot be replayed.
const a_replay_checkpoint *replay_stop_checkpoint() {
  if (replay.spoiled || !replay_possible())
    return nullptr;
  for (const a_replay_checkpoint &c : replay.checkpoints)
    if (c.last_seq >= stop_position.seq)
      return c.sound ? &c : nullptr;
  return nullptr;
}

struct a_text_table {
  std::unordered_map<const char *, uint32_t> index;
  std::vector<a_pp_text> texts;
  uint32_t of(const a_pp_text &t) {
    auto it = index.find(t.c_str());
    if (it != index.end())
      return it->second;
    uint32_t n = static_cast<uint32_t>(texts.size());
    index.emplace(t.c_str(), n);
    texts.push_back(t);
    return n;
  }
};

void write_macro(a_pch_writer *w, const a_macro_definition &m) {
  w->u32(static_cast<uint32_t>(m.flags));
  w->u32((m.has_list ? 1 : 0) | (m.before_file_scope ? 2 : 0));
  w->u32(static_cast<uint32_t>(m.special));
  w->position(m.pos);
  w->u32(static_cast<uint32_t>(m.params.size()));
  for (const std::string &p : m.params)
    w->string(&p);
  w->u32(static_cast<uint32_t>(m.items.size()));
  for (const a_macro_item &item : m.items) {
    w->u32(static_cast<uint32_t>(item.kind));
    std::string text = item.text;
    w->string(&text);
    w->u32(static_cast<uint32_t>(item.param));
    w->u32((item.ws_before ? 1 : 0) | (item.unparenthesized ? 2 : 0));
  }
}

// The ranges of globals that a file holds: the saved variables and the memory manager's
// globals of section 5.
std::vector<a_pch_memory_range> saved_global_ranges() {
  std::vector<a_pch_memory_range> ranges;
  for (const a_pch_saved_variable *list : saved_variable_lists)
    for (const a_pch_saved_variable *v = list; v->address != nullptr; ++v)
      if (!v->indirect)
        ranges.push_back({v->address, v->size});
  ranges.push_back({&highest_used_region_number, sizeof highest_used_region_number});
  ranges.push_back({&free_memory_blocks, sizeof free_memory_blocks});
  return ranges;
}

// What the file keeps of the state beside the blocks and the saved variables, found when the
// state is checked: the words that point into the program's image, and the macro
// definitions of the macro symbols in the blocks.
struct a_pch_outside_state {
  uintptr_t image_start = 0;
  std::vector<a_pch_relocation> relocations;
  std::vector<std::pair<a_symbol *, const a_macro_definition *>> macros;
};
a_pch_outside_state outside_state;

// The rebuilt globals the modules named; filled while the program starts.
std::vector<a_pch_memory_range> &rebuilt_by_modules() {
  static std::vector<a_pch_memory_range> ranges;
  return ranges;
}

// Globals a unit that uses a file builds for itself: the modules' and what this module keeps
// of the unit.
std::vector<a_pch_memory_range> rebuilt_global_ranges() {
  std::vector<a_pch_memory_range> ranges = rebuilt_by_modules();
  const a_pch_memory_range own[] = {{&replay, sizeof replay},
          {&directive_events, sizeof directive_events},
          {&files_read, sizeof files_read},
          {&stop_position, sizeof stop_position},
          {&first_token_position, sizeof first_token_position},
          {&directives_after_stop, sizeof directives_after_stop},
          {&pch_collecting, sizeof pch_collecting},
          {&pch_recording, sizeof pch_recording},
          {&pch_write_pending, sizeof pch_write_pending},
          {&outside_state, sizeof outside_state}};
  ranges.insert(ranges.end(), std::begin(own), std::end(own));
  return ranges;
}


// Whether the state at the stop point could be mapped back as it is: written between
// declarations, with no pointer out of the blocks but those the file keeps, and no unsaved
// global changed.
bool pch_state_restorable() {
  // The blocks hold the state at the parser's token: it must be the first one after the
  // stop point, with no directive between (else the blocks hold more than the headers: a
  // declaration they began that ended after the stop point, or later directives' effects).
  if (directives_after_stop || curr_token_pos.seq != first_token_position.seq ||
      curr_token_pos.column != first_token_position.column) {
    drop_pch_globals_snapshot();
    return false;
  }
  std::vector<a_pch_memory_range> blocks;
  for (const a_pch_memory_block &b : pch_memory_blocks())
    blocks.push_back({b.address, b.size});
  outside_state = a_pch_outside_state();
  outside_state.macros = macro_symbols_in_order();
  // Words the restore puts back itself: the macro definitions, and the run's own
  // compilation time stamp in the IL header.
  std::vector<const void *> put_back;
  for (const auto &m : outside_state.macros)
    put_back.push_back(&m.first->kind_data.macro);
  put_back.push_back(&il_header.texts[1]);
  a_pch_state_check check =
      check_pch_state(blocks, saved_global_ranges(), rebuilt_global_ranges(), put_back);
  // What saved variables point to is saved as it is: it may point into the blocks only.
  std::vector<a_pch_memory_range> pointed_to;
  for (const a_pch_saved_variable *list : saved_variable_lists)
    for (const a_pch_saved_variable *v = list; v->address != nullptr; ++v)
      if (v->indirect)
        pointed_to.push_back({*static_cast<void **>(v->address), v->size});
  if (check.restorable() && pch_ranges_point_out(blocks, pointed_to))
    check.pointer_out = true;
  drop_pch_globals_snapshot();
  outside_state.image_start = check.image_start;
  outside_state.relocations = std::move(check.relocations);
  if (!check.restorable())
    outside_state = a_pch_outside_state();
  return check.restorable();
}

// The outside state of a restorable file (after its first word): its length in bytes, the
// relocations, then the macro symbols with their definitions.
void write_outside_state(a_pch_writer *w) {
  long length_at = std::ftell(w->f);
  w->u32(0);
  w->u32(static_cast<uint32_t>(outside_state.relocations.size()));
  for (const a_pch_relocation &r : outside_state.relocations) {
    w->u64(r.place);
    w->u32(r.in_image ? 1 : 0);
    w->u64(r.value);
  }
  w->u32(static_cast<uint32_t>(outside_state.macros.size()));
  for (const auto &m : outside_state.macros) {
    w->u64(reinterpret_cast<uintptr_t>(m.first));
    w->string(&m.second->name);
    write_macro(w, *m.second);
  }
  outside_state = a_pch_outside_state();
  long end = std::ftell(w->f);
  if (length_at < 0 || end < 0 || std::fseek(w->f, length_at, SEEK_SET) != 0) {
    w->failed = true;
    return;
  }
  w->u32(static_cast<uint32_t>(end - length_at - 4));
  if (std::fseek(w->f, end, SEEK_SET) != 0)
    w->failed = true;
}

void write_replay_record(a_pch_writer *w, bool restorable) {
  const a_replay_checkpoint *stop = replay_stop_checkpoint();
  w->u32(6);
  w->u32(restorable ? 1 : 0);
  if (restorable)
    write_outside_state(w);
  if (stop == nullptr || w->failed) {
    w->u32(0);
    return;
  }
  // The primary text up to the stop point: a unit whose text starts the same way reaches the
  // same state there.
  std::string prefix(static_cast<size_t>(stop->offset), '\0');
  FILE *primary = std::fopen(primary_source_file_name, "rb");
  bool read = primary != nullptr &&
              std::fread(&prefix[0], 1, prefix.size(), primary) == prefix.size();
  if (primary != nullptr)
    std::fclose(primary);
  if (!read) {
    w->u32(0);
    return;
  }
  w->u32(1);
  w->string(&prefix);
  w->u32(static_cast<uint32_t>(stop->lines_read));
  w->u32(stop->last_seq);
  w->u64(stop->counter);
  w->u32(static_cast<uint32_t>(stop->comments));
  w->u32(static_cast<uint32_t>(stop->outside_directive));
  w->u32(static_cast<uint32_t>(stop->endif_last));
  w->u32(static_cast<uint32_t>(stop->ops));
  for (size_t i = 0; i < stop->ops; ++i) {
    const a_replay_op &op = replay.ops[i];
    w->u32(op.kind);
    w->u32(static_cast<uint32_t>(op.file));
    w->u32(static_cast<uint32_t>(op.parent));
    w->u32(op.seq);
    w->u32(static_cast<uint32_t>(op.line));
    w->u32(static_cast<uint32_t>(op.flags));
    w->string(&op.name);
    w->string(op.full_name.empty() ? nullptr : &op.full_name);
    if (op.kind == rop_macro_defined)
      write_macro(w, *op.macro);
  }
  a_text_table table;
  std::vector<uint32_t> text_of(stop->tokens), ws_of(stop->tokens);
  for (size_t i = 0; i < stop->tokens; ++i) {
    text_of[i] = table.of(replay.tokens[i].text);
    ws_of[i] = table.of(replay.tokens[i].ws);
  }
  w->u32(static_cast<uint32_t>(table.texts.size()));
  for (const a_pp_text &t : table.texts) {
    w->u32(static_cast<uint32_t>(t.size()));
    w->bytes(t.c_str(), t.size());
  }
  w->u32(static_cast<uint32_t>(stop->tokens));
  for (size_t i = 0; i < stop->tokens; ++i) {
    const a_pp_token &t = replay.tokens[i];
    w->u32(static_cast<uint32_t>(t.kind));
    w->u32(t.line_seq);
    w->u32(text_of[i]);
    w->u32(ws_of[i]);
    w->position(t.pos);
    unsigned char flags = (t.line_start ? 1 : 0) | (t.sep ? 2 : 0) | (t.no_expand ? 4 : 0) |
                          (t.ms_comma ? 8 : 0);
    w->bytes(&flags, 1);
  }
}

bool read_macro(a_pch_reader *r, a_macro_definition *m) {
  m->flags = static_cast<int>(r->u32());
  uint32_t bits = r->u32();
  m->has_list = (bits & 1) != 0;
  m->before_file_scope = (bits & 2) != 0;
  m->special = static_cast<a_special_macro>(r->u32());
  m->pos = r->position();
  uint32_t params = r->u32();
  if (r->failed || params > (1u << 16))
    return false;
  m->params.resize(params);
  for (std::string &p : m->params)
    r->string(&p);
  uint32_t items = r->u32();
  if (r->failed || items > (1u << 24))
    return false;
  m->items.resize(items);
  for (a_macro_item &item : m->items) {
    item.kind = static_cast<a_macro_item_kind>(r->u32());
    std::string text;
    r->string(&text);
    item.text = text;
    item.param = static_cast<int>(r->u32());
    uint32_t bits = r->u32();
    item.ws_before = (bits & 1) != 0;
    item.unparenthesized = (bits & 2) != 0;
  }
  return !r->failed;
}

// What a restore takes from sections 3 to 5: the blocks with their offsets in the file, the
// saved variables' bytes, the memory manager's globals and region tables.
struct a_pch_saved_state {
  std::vector<a_pch_memory_block> blocks;
  std::vector<long> offsets;
  std::string saved;
  uint32_t globals[17] = {};
  std::vector<uint64_t> region_heads, region_scopes;
};

// A replay record read from a file.
struct a_loaded_replay {
  bool restorable = false; // the blocks and saved variables hold the whole state
  std::string prefix;
  unsigned long lines_read = 0;
  a_seq_number last_seq = 0;
  unsigned long counter = 0;
  int comments = 0;
  int outside_directive = 0, endif_last = 0;
  std::vector<a_replay_op> ops;
  std::vector<a_pp_token> tokens;
  // The outside state of a restorable file.
  std::vector<a_pch_relocation> relocations;
  std::vector<std::pair<a_symbol *, std::unique_ptr<a_macro_definition>>> macros;
};

// The outside state after its length word: the relocations and the macro table.
bool read_outside_state(a_pch_reader *r, uint32_t length, a_loaded_replay *out) {
  size_t start = r->rest_at;
  uint32_t relocations = r->u32();
  if (r->failed || relocations > length / 20)
    return false;
  out->relocations.resize(relocations);
  for (a_pch_relocation &rel : out->relocations) {
    rel.place = static_cast<uintptr_t>(r->u64());
    rel.in_image = r->u32() != 0;
    rel.value = static_cast<uintptr_t>(r->u64());
  }
  uint32_t macros = r->u32();
  if (r->failed || macros > length / 8)
    return false;
  out->macros.reserve(macros);
  for (uint32_t i = 0; i < macros; ++i) {
    a_symbol *sym = reinterpret_cast<a_symbol *>(static_cast<uintptr_t>(r->u64()));
    auto m = std::make_unique<a_macro_definition>();
    r->string(&m->name);
    if (!read_macro(r, m.get()))
      return false;
    out->macros.emplace_back(sym, std::move(m));
  }
  return !r->failed && r->rest_at - start == length;
}

// False when the file has no record or it is damaged.
bool read_replay_record(a_pch_reader *r, a_loaded_replay *out, bool with_outside_state = false) {
  r->section(6);
  out->restorable = r->u32() == 1;
  // The outside state is read where the blocks are restored, else passed over.
  if (out->restorable) {
    uint32_t length = r->u32();
    if (r->failed || length > r->rest.size() - r->rest_at)
      return false;
    if (!with_outside_state) {
      r->take(length);
    } else if (!read_outside_state(r, length, out)) {
      r->failed = true;
      return false;
    }
  }
  if (r->failed || r->u32() != 1)
    return false;
  r->string(&out->prefix);
  out->lines_read = r->u32();
  out->last_seq = r->u32();
  out->counter = static_cast<unsigned long>(r->u64());
  out->comments = static_cast<int>(r->u32());
  out->outside_directive = static_cast<int>(r->u32());
  out->endif_last = static_cast<int>(r->u32());
  uint32_t ops = r->u32();
  if (r->failed || ops > (1u << 26))
    return false;
  out->ops.resize(ops);
  for (a_replay_op &op : out->ops) {
    op.kind = static_cast<a_replay_op_kind>(r->u32());
    op.file = static_cast<int>(r->u32());
    op.parent = static_cast<int>(r->u32());
    op.seq = r->u32();
    op.line = r->u32();
    op.flags = static_cast<int>(r->u32());
    r->string(&op.name);
    r->string(&op.full_name);
    if (op.kind == rop_macro_defined) {
      op.macro = std::make_shared<a_macro_definition>();
      op.macro->name = op.name;
      if (!read_macro(r, op.macro.get()))
        return false;
    }
    if (r->failed || op.kind < rop_file_added || op.kind > rop_macro_removed)
      return false;
  }
  // A restore of the blocks needs no tokens: they are only passed over, to prove the file
  // whole.
  if (with_outside_state && out->restorable) {
    uint32_t texts = r->u32();
    for (uint32_t i = 0; i < texts && !r->failed; ++i)
      r->take(r->u32());
    uint32_t tokens = r->u32();
    if (r->failed || tokens > (1u << 28))
      return false;
    return r->take(static_cast<size_t>(tokens) * (6 * 4 + 1)) != nullptr;
  }
  // The text table and the tokens are most of the record: they are decoded from the buffer
  // directly, each length checked before it is used.
  auto word = [](const unsigned char *p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
  };
  uint32_t texts = r->u32();
  if (r->failed || texts > (1u << 26))
    return false;
  std::vector<a_pp_text> table(texts);
  for (a_pp_text &t : table) {
    uint32_t n = r->u32();
    const unsigned char *p = n <= (1u << 24) ? r->take(n) : nullptr;
    if (p == nullptr)
      return false;
    t = a_pp_text::intern(reinterpret_cast<const char *>(p), n);
  }
  uint32_t tokens = r->u32();
  const size_t token_size = 6 * 4 + 1;
  if (r->failed || tokens > (1u << 28))
    return false;
  const unsigned char *p = r->take(tokens * token_size);
  if (p == nullptr)
    return false;
  out->tokens.resize(tokens);
  for (a_pp_token &t : out->tokens) {
    uint32_t text_index = word(p + 8), ws_index = word(p + 12);
    if (text_index >= texts || ws_index >= texts)
      return false;
    t.kind = static_cast<a_token_kind>(word(p));
    t.line_seq = word(p + 4);
    t.text = table[text_index];
    t.ws = table[ws_index];
    t.pos.seq = word(p + 16);
    t.pos.column = static_cast<unsigned short>(word(p + 20));
    unsigned char flags = p[24];
    t.line_start = (flags & 1) != 0;
    t.sep = (flags & 2) != 0;
    t.no_expand = (flags & 4) != 0;
    t.ms_comma = (flags & 8) != 0;
    p += token_size;
  }
  return !r->failed;
}

// The primary source file starts with the recorded text.
bool primary_starts_with(a_source_stream *stream, const std::string &prefix) {
  if (source_stream_tell(stream) < 0 || stream->size < prefix.size() ||
      std::memcmp(stream->text, prefix.data(), prefix.size()) != 0)
    return false;
  stream->pos = prefix.size();
  return true;
}

// Whether the primary file may hold another directive after the recorded prefix: its next
// character that is not white space starts a directive or a comment. The stream is left
// where it was.
bool directive_may_follow(const a_source_stream *stream) {
  if (source_stream_tell(stream) < 0)
    return true;
  size_t at = stream->pos;
  int c = EOF;
  while (at < stream->size) {
    c = stream->text[at++];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v')
      break;
    c = EOF;
  }
  return c == '#' || c == '/' || c == '%' || c == '?' || c == '\\';
}

// Puts the state of a record in place: the primary file continues after the stop point.
void apply_replay_record(a_loaded_replay *rec) {
  an_include_stack_entry *primary = curr_include;
  std::vector<a_source_file_ptr> files;
  auto file_at = [&](int index) {
    if (index == -1)
      return primary->source_file;
    if (index < 0 || static_cast<size_t>(index) >= files.size())
      catastrophic_error_at_pos(986, &stop_position);
    return files[index];
  };
  for (a_replay_op &op : rec->ops) {
    switch (op.kind) {
    case rop_file_added: {
      const char *name = copy_for_run(op.name.c_str());
      const char *full = op.full_name.empty() ? nullptr : copy_for_run(op.full_name.c_str());
      files.push_back(add_source_file(file_at(op.parent), op.seq, 1, name, full, nullptr, nullptr,
                                      (op.flags & 1) != 0, (op.flags & 2) != 0, false,
                                      (op.flags & 8) != 0, false, (op.flags & 4) != 0));
      break;
    }
    case rop_file_closed:
      close_source_file(file_at(op.file), op.seq);
      break;
    case rop_seq_lookup:
      add_seq_lookup_record(file_at(op.file), op.seq, op.line);
      break;
    case rop_file_guarded: {
      a_guard_record *record = find_guard_record(op.name.c_str(), true);
      record->flags = op.flags;
      record->guard_name.reset(op.full_name.empty() ? nullptr : new std::string(op.full_name));
      break;
    }
    case rop_macro_defined:
      restore_pushed_macro(op.name, *op.macro);
      break;
    case rop_macro_removed: {
      a_macro_definition none;
      none.has_list = false;
      restore_pushed_macro(op.name, none);
      break;
    }
    }
  }
  restored_files = files;
  primary->lines_read = rec->lines_read;
  last_line_seq = curr_line_seq = rec->last_seq;
  set_macro_counter(rec->counter);
  comment_count = rec->comments;
  replay_end_flags[0] = rec->outside_directive;
  replay_end_flags[1] = rec->endif_last;
  if (rec->tokens.empty()) {
    token_outside_directive = replay_end_flags[0];
    endif_was_last = replay_end_flags[1];
  }
  replay_tokens.swap(rec->tokens);
  replay_next = 0;
  pch_replaying = !replay_tokens.empty();
}

// Enters the names of the source-file records again in the order they were made (each
// record before its children): the file-name list gives them the numbers they hold.
void enter_restored_file_names(a_source_file_ptr f) {
  for (; f != nullptr; f = f->next) {
    if (enter_file_name_hook != nullptr) {
      bool host_form = f->full_name != nullptr && ((f->flags & SFF_OTHER_THAN_PRIMARY) == 0 ||
                                                   (f->flags & SFF_NOT_PRIMARY_CANDIDATE) != 0);
      enter_file_name_hook(f, f->full_name != nullptr ? f->full_name : f->file_name, host_form);
    }
    enter_restored_file_names(f->first_child_file);
  }
}

// Puts back the state the file was written with: its blocks mapped over this run's, the
// region tables, the saved variables, the relocations, the macro definitions, the include
// guards, the file names and the sequence lookup array; then the primary file continues
// after the stop point.
void restore_pch_state(const std::string &name, a_pch_saved_state *state, a_loaded_replay *rec) {
  forget_overload_keys();
  size_t regions = static_cast<size_t>(state->globals[0]) + 1;
  if (state->region_heads.size() != regions || state->region_scopes.size() != regions)
    catastrophic_error_at_pos(986, &stop_position);
  open_mapped_input_file(name.c_str());
  if (!map_pch_blocks_from_file(state->blocks, state->offsets))
    catastrophic_error_at_pos(631, &stop_position);
  close_mapped_input_file();
  // The blocks may hold the C++ heap of the run that wrote the file.
  uint64_t mapped = 0;
  for (const a_pch_memory_block &b : state->blocks)
    mapped += b.size;
  if (mapped != 0)
    adopt_pch_heap_blocks(pch_memory_base, pch_memory_base + mapped);
  std::vector<a_memory_block *> heads(regions);
  std::vector<an_il_scope_ptr> scopes(regions);
  for (size_t i = 0; i < regions; ++i) {
    heads[i] = reinterpret_cast<a_memory_block *>(static_cast<uintptr_t>(state->region_heads[i]));
    scopes[i] = reinterpret_cast<an_il_scope_ptr>(static_cast<uintptr_t>(state->region_scopes[i]));
  }
  uintptr_t free_blocks = state->globals[5] | (static_cast<uint64_t>(state->globals[6]) << 32);
  restore_memory_regions(static_cast<a_region_number>(state->globals[0]),
                         static_cast<a_region_number>(state->globals[1]), heads.data(),
                         scopes.data(), reinterpret_cast<a_memory_block *>(free_blocks));
  size_t at = 0;
  for (const a_pch_saved_variable *list : saved_variable_lists)
    for (const a_pch_saved_variable *v = list; v->address != nullptr; ++v) {
      if (at + v->size > state->saved.size())
        catastrophic_error_at_pos(986, &stop_position);
      void *to = v->indirect ? *static_cast<void **>(v->address) : v->address;
      std::memcpy(to, state->saved.data() + at, v->size);
      at += v->size;
    }
  forget_symbol_header_index();
  uintptr_t image = pch_program_image_start();
  for (const a_pch_relocation &rel : rec->relocations) {
    uintptr_t value = image + rel.value;
    std::memcpy(reinterpret_cast<void *>(rel.in_image ? image + rel.place : rel.place), &value,
                sizeof value);
  }
  reattach_macro_definitions(&rec->macros);
  for (const a_replay_op &op : rec->ops)
    if (op.kind == rop_file_guarded) {
      a_guard_record *record = find_guard_record(op.name.c_str(), true);
      record->flags = op.flags;
      record->guard_name.reset(op.full_name.empty() ? nullptr : new std::string(op.full_name));
    }
  enter_restored_file_names(source_file_list);
  rebuild_seq_lookup_table();
  // The lexer goes on at the start of the primary file's first line after the stop point.
  curr_include->lines_read = rec->lines_read;
  last_line_seq = curr_line_seq = rec->last_seq;
  set_macro_counter(rec->counter);
  comment_count = rec->comments;
  token_outside_directive = rec->outside_directive;
  endif_was_last = rec->endif_last;
}

// Reads the file from its position to its end into memory; later fields come from there.
bool read_rest_of_file(a_pch_reader *r) {
  // Read at once into a buffer of the right size where the file's size is known.
  struct stat st;
  long at = std::ftell(r->f);
  if (at >= 0 && fstat(fileno(r->f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= at) {
    r->rest.resize(static_cast<size_t>(st.st_size - at));
    size_t got = r->rest.empty() ? 0 : fread_unlocked(&r->rest[0], 1, r->rest.size(), r->f);
    r->rest.resize(got);
  }
  char chunk[65536];
  size_t n;
  while ((n = fread_unlocked(chunk, 1, sizeof chunk, r->f)) != 0)
    r->rest.append(chunk, n);
  if (std::ferror(r->f) != 0)
    return false;
  r->rest_at = 0;
  return true;
}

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
  directives_after_stop = static_cast<size_t>(last_candidate + 1) != directive_events.size();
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
// Without match_directives the directive events are read but not matched (the caller
// proves them equal another way).
a_pch_check check_pch_file(a_pch_reader *r, bool automatic, const std::string &name,
                           bool match_directives = true,
                           std::vector<a_pch_event> *directives_out = nullptr,
                           std::vector<std::string> *files_out = nullptr) {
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
  result.end_index = match_directives ? match_directive_events(file_directives)
                                      : static_cast<long>(file_directives.size()) - 1;
  if (result.end_index < 0 && match_directives) {
    result.refusal = 630;
    return result;
  }
  if (directives_out != nullptr)
    *directives_out = file_directives;
  r->section(2);
  for (;;) {
    std::string file;
    if (!r->string(&file))
      break;
    int64_t recorded = static_cast<int64_t>(r->u64());
    int64_t now = 0;
    if (files_out != nullptr)
      files_out->push_back(file);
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
// Without announce message 632 is left to the caller; blocks_end receives the offset where
// the memory blocks end.
int load_pch_file(a_pch_reader *r, const std::string &name, bool announce = true,
                  uint64_t *blocks_end = nullptr, a_pch_saved_state *state = nullptr) {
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
    if (state != nullptr)
      state->blocks.push_back({reinterpret_cast<void *>(static_cast<uintptr_t>(address)),
                               static_cast<size_t>(size)});
  }
  // Each block this run has already allocated must be the file's block at that place.
  if (blocks.size() > count)
    conflict = true;
  if (r->failed)
    catastrophic_error_at_pos(986, &stop_position);
  if (conflict)
    return 634;
  if (announce)
    pch_message(632, reinterpret_cast<unsigned long>(name.c_str()));
  // The saved variables and the blocks describe the state this run has reached again by
  // reading the headers; they are read to prove the file whole, not put back: pointers in
  // them that lead outside the fixed-address memory would not be valid in this run.
  r->section(4);
  for (const a_pch_saved_variable *list : saved_variable_lists)
    for (const a_pch_saved_variable *v = list; v->address != nullptr; ++v) {
      std::vector<char> skip(v->size);
      r->bytes(skip.data(), skip.size());
      if (state != nullptr)
        state->saved.append(skip.data(), skip.size());
    }
  r->section(5);
  uint32_t globals[17];
  for (uint32_t &g : globals)
    g = r->u32();
  uint32_t regions = r->u32();
  if (!r->failed && regions > (1u << 24))
    r->failed = true;
  for (uint32_t i = 0; i < 2 * (regions + 1) && !r->failed; ++i) {
    uint64_t word = r->u64();
    if (state != nullptr)
      (i <= regions ? state->region_heads : state->region_scopes).push_back(word);
  }
  if (state != nullptr)
    std::copy(std::begin(globals), std::end(globals), state->globals);
  // The blocks' bytes are where a mapping would take them from: each at the next multiple
  // of the granularity, all of them inside the file.
  long at = std::ftell(r->f);
  uint64_t end = at < 0 ? 0 : static_cast<uint64_t>(at);
  for (uint64_t size : sizes) {
    end = round_to_pch_granularity(static_cast<size_t>(end));
    if (state != nullptr)
      state->offsets.push_back(static_cast<long>(end));
    end += size;
  }
  struct stat st;
  if (at < 0 || fstat(fileno(r->f), &st) != 0 || static_cast<uint64_t>(st.st_size) < end)
    r->failed = true;
  // The replay record ends the file: it must be whole too.
  a_loaded_replay record;
  if (announce && !r->failed &&
      (std::fseek(r->f, static_cast<long>(end), SEEK_SET) != 0 || !read_rest_of_file(r) ||
       (!read_replay_record(r, &record) && r->failed)))
    r->failed = true;
  if (r->failed)
    catastrophic_error_at_pos(986, &stop_position);
  if (blocks_end != nullptr)
    *blocks_end = end;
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

void write_pch_contents(a_pch_writer *w, bool restorable) {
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
                          static_cast<uint32_t>(files_read.size()),
                          static_cast<uint32_t>(reinterpret_cast<uintptr_t>(free_memory_blocks)),
                          static_cast<uint32_t>(
                              static_cast<uint64_t>(reinterpret_cast<uintptr_t>(free_memory_blocks)) >> 32)};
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
  write_replay_record(w, restorable);
}

void write_pch_file() {
  if (total_error_count() != 0 || pch_disabled || instantiation_context_depth != 0 ||
      !curr_unit_is_primary || !pch_mapped_memory)
    return;
  std::string name =
      pch_mode == 1 ? joined_to_pch_dir(pch_file_name) : default_pch_file_name();
  // Checked before the file is opened: opening it changes the run's own bookkeeping.
  bool restorable = pch_state_restorable();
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
  write_pch_contents(&w, restorable);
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
int pch_write_pending = 0;
int pch_recording = 0;
int pch_replaying = 0;
int pch_state_restored = 0;

a_pch_rebuilt_variables::a_pch_rebuilt_variables(std::initializer_list<a_variable> variables) {
  for (const a_variable &v : variables)
    rebuilt_by_modules().push_back({v.address, v.size});
}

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

namespace {

// The build identifier the linker gave this program (hexadecimal; empty without one). A file
// maps blocks and relocates pointers for one program image, so the identification names it.
std::string program_build_id() {
  std::string id;
  dl_iterate_phdr(
      [](struct dl_phdr_info *info, size_t, void *data) -> int {
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr) &ph = info->dlpi_phdr[i];
          if (ph.p_type != PT_NOTE)
            continue;
          const char *at = reinterpret_cast<const char *>(info->dlpi_addr + ph.p_vaddr);
          const char *end = at + ph.p_memsz;
          while (at + sizeof(ElfW(Nhdr)) <= end) {
            const ElfW(Nhdr) *note = reinterpret_cast<const ElfW(Nhdr) *>(at);
            const char *name = at + sizeof(ElfW(Nhdr));
            const unsigned char *desc =
                reinterpret_cast<const unsigned char *>(name + ((note->n_namesz + 3) & ~3u));
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0 &&
                reinterpret_cast<const char *>(desc) + note->n_descsz <= end) {
              std::string &out = *static_cast<std::string *>(data);
              static const char digits[] = "0123456789abcdef";
              for (unsigned j = 0; j < note->n_descsz && j < 20; ++j) {
                out += digits[desc[j] >> 4];
                out += digits[desc[j] & 15];
              }
              return 1;
            }
            at = reinterpret_cast<const char *>(desc) + ((note->n_descsz + 3) & ~3u);
          }
        }
        return 1; // the program itself comes first
      },
      &id);
  return id;
}

} // namespace

void init_pch_for_unit() {
  static const std::string build_id = program_build_id();
  char text[160];
  int n = build_id.empty()
              ? std::snprintf(text, sizeof text, "KDX C/C++ version %s (%s %s)\n", "3.10.1", __DATE__, __TIME__)
              : std::snprintf(text, sizeof text, "KDX C/C++ version %s (%s %s %s)\n", "3.10.1", __DATE__,
                              __TIME__, build_id.c_str());
  if (n < 0 || n + 1 > 128)
    internal_error("initialize_pch_id_string: PCH ID string too long");
  id_string = text;
  directive_events.clear();
  files_read.clear();
  pch_disabled = false;
  stop_position = null_source_position;
  directives_after_stop = false;
  pch_write_pending = 0;
  pch_collecting = pch_mode != 0 && !preprocessing_only && primary_source_file_name != nullptr &&
                   std::strcmp(primary_source_file_name, "-") != 0;
  replay = a_replay_record();
  replay.diagnostics_at_start = diagnostics_so_far();
  pch_recording = pch_collecting && (pch_mode == 1 || pch_mode == 3) && replay_possible();
  replay_tokens.clear();
  replay_next = 0;
  pch_replaying = 0;
  pch_state_restored = 0;
  first_token_position = null_source_position;
  replay_loaded_name.clear();
}

void note_pch_first_token(const a_source_position &pos) {
  first_token_position = pos;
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
  a_pch_heap_pause pause; // the record is no part of the blocks
  directive_events.push_back(make_event(kind, directive_kind, flag, text, pos));
}

void add_preinclude_pch_event() {
  add_pch_directive_event(pch_directive_event, pdk_include, nullptr, &null_source_position, 0);
}

void note_pch_source_file(const char *full_name) {
  a_pch_heap_pause pause; // the record is no part of the blocks
  const char *name = normalized_path_name(full_name);
  if (std::find(files_read.begin(), files_read.end(), name) == files_read.end())
    files_read.push_back(name);
}

void discard_pch_regions() {
  // No file will be written: the blocks taken so far hold the unit's state and stay where
  // they are; later blocks come from the heap, and the address space reserved beyond the
  // last block goes back.
  stop_pch_heap();
  if (!pch_mapped_memory)
    return;
  pch_mapped_memory = false;
  release_unused_pch_reserve();
}

void decide_pch_use() {
  pch_collecting = 0;
  pch_recording = 0;
  if (!find_pch_stop_point()) {
    drop_pch_globals_snapshot();
    discard_pch_regions();
    replay = a_replay_record();
    return;
  }
  bool loaded = false;
  long end_index = -1;
  std::string loaded_name;
  if (!replay_loaded_name.empty()) {
    // The state of a file was restored when the unit started: its events are the first of
    // the current ones.
    loaded = true;
    loaded_name = replay_loaded_name;
    end_index = replay_loaded_events - 1;
  } else if (pch_mode == 2 || pch_mode == 3) {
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
  if ((pch_mode == 1 || pch_mode == 3) && (!loaded || ends_before_stop)) {
    // The token that ended the initial directives may finish a declaration the headers
    // began: the file is written when the parser is back between declarations.
    pch_write_pending = 1;
    return;
  }
  drop_pch_globals_snapshot();
  discard_pch_regions();
  replay = a_replay_record();
}

void write_pending_pch_file() {
  if (!pch_write_pending)
    return;
  pch_write_pending = 0;
  // The state is the one at this point: what the check and the writing allocate is not.
  stop_pch_heap();
  write_pch_file();
  drop_pch_globals_snapshot();
  replay = a_replay_record();
}

void note_pch_token(const a_pp_token &token) {
  a_pch_heap_pause pause; // the record is no part of the blocks
  if (token.kind == tok_newline || token.kind == tok_file_mark)
    return;
  replay.tokens.push_back(token);
  replay.tokens.back().context = nullptr;
}

bool take_pch_replayed_token(a_pp_token *token) {
  if (replay_next < replay_tokens.size()) {
    *token = replay_tokens[replay_next++];
    return true;
  }
  // The parsers have taken the last one: the source goes on after the stop point.
  pch_replaying = 0;
  token_outside_directive = replay_end_flags[0];
  endif_was_last = replay_end_flags[1];
  // What a new file would record: the tokens restored come first.
  if (pch_recording)
    replay.tokens.insert(replay.tokens.begin(), replay_tokens.begin(), replay_tokens.end());
  std::vector<a_pp_token>().swap(replay_tokens);
  replay_next = 0;
  return false;
}

void note_pch_macro_defined(const a_macro_definition *macro) {
  a_pch_heap_pause pause; // the record is no part of the blocks
  a_replay_op op{rop_macro_defined};
  op.name = macro->name;
  op.macro = std::make_shared<a_macro_definition>(*macro);
  replay.ops.push_back(op);
}

void note_pch_macro_removed(const char *name) {
  a_pch_heap_pause pause; // the record is no part of the blocks
  a_replay_op op{rop_macro_removed};
  op.name = name;
  replay.ops.push_back(op);
}

void note_pch_file_added(a_source_file_ptr parent, a_source_file_ptr file, a_seq_number first_seq,
                         const char *name, const char *full_name, bool included,
                         bool misra_excluded, bool system, bool system_file) {
  a_pch_heap_pause pause; // the record is no part of the blocks
  a_replay_op op{rop_file_added};
  op.parent = replay_file_index(parent);
  op.seq = first_seq;
  op.name = name;
  op.full_name = full_name != nullptr ? full_name : "";
  op.flags = (included ? 1 : 0) | (misra_excluded ? 2 : 0) | (system ? 4 : 0) |
             (system_file ? 8 : 0);
  if (op.parent == -2)
    replay.spoiled = true;
  replay.files.push_back(file);
  replay.ops.push_back(op);
}

void note_pch_file_closed(a_source_file_ptr file, a_seq_number last_seq) {
  a_pch_heap_pause pause; // the record is no part of the blocks
  a_replay_op op{rop_file_closed};
  op.file = replay_file_index(file);
  op.seq = last_seq;
  replay.ops.push_back(op);
}

void note_pch_seq_lookup(a_source_file_ptr file, a_seq_number first_seq, unsigned long line) {
  a_pch_heap_pause pause; // the record is no part of the blocks
  a_replay_op op{rop_seq_lookup};
  op.file = replay_file_index(file);
  op.seq = first_seq;
  op.line = line;
  replay.ops.push_back(op);
}

void note_pch_file_guarded(const char *full_name) {
  a_pch_heap_pause pause; // the record is no part of the blocks
  const a_guard_record *record = find_guard_record(full_name, false);
  if (record == nullptr)
    return;
  a_replay_op op{rop_file_guarded};
  op.name = full_name;
  op.flags = record->flags;
  if (record->guard_name != nullptr)
    op.full_name = *record->guard_name;
  replay.ops.push_back(op);
}

void spoil_pch_replay() {
  replay.spoiled = true;
}

void note_pch_primary_line(const a_source_stream *stream, unsigned long lines_read,
                           a_seq_number last_seq) {
  a_pch_heap_pause pause; // the record is no part of the blocks
  a_replay_checkpoint c;
  c.offset = source_stream_tell(stream);
  c.lines_read = lines_read;
  c.last_seq = last_seq;
  c.ops = replay.ops.size();
  c.tokens = replay.tokens.size() + (replay_tokens.size() - replay_next);
  c.counter = macro_counter();
  c.comments = comment_count;
  c.outside_directive = token_outside_directive;
  c.endif_last = endif_was_last;
  // Nothing half read, no conditional open, nothing reported that a replay would not repeat.
  c.sound = c.offset >= 0 && pp_source_stream_idle() && pp_cond_depth() == 0 &&
            diagnostics_so_far() == replay.diagnostics_at_start && !pch_replaying;
  replay.checkpoints.push_back(c);
}

namespace {

bool restore_or_replay_pch_file() {
  if (!pch_collecting || (pch_mode != 2 && pch_mode != 3) || curr_include == nullptr ||
      curr_include->stream == nullptr || !replay_possible())
    return false;
  std::vector<std::string> names;
  if (pch_mode == 2) {
    names.push_back(joined_to_pch_dir(pch_file_name));
  } else {
    for (const char *n = find_files_with_suffix(1, pch_dir, pch_suffix, startup_directory);
         n != nullptr; n = find_files_with_suffix(0, pch_dir, pch_suffix, startup_directory))
      names.push_back(joined_to_pch_dir(n));
  }
  // Every refusal is left to the check at the stop point, which reports it; in automatic
  // mode a restore leaves no such check, and the refusals met on the way are reported then.
  std::vector<std::pair<std::string, int>> refused;
  for (const std::string &name : names) {
    FILE *f = std::fopen(name.c_str(), "rb");
    if (f == nullptr)
      continue;
    a_pch_reader r{f};
    std::vector<a_pch_event> events;
    std::vector<std::string> files;
    a_pch_check check = check_pch_file(&r, false, name, false, &events, &files);
    uint64_t blocks_end = 0;
    a_loaded_replay rec;
    // The file's state is mapped back where it can be. Automatic mode replays the record
    // when the primary file may go on with more initial directives (a longer prefix makes
    // a new file, which records the state it starts from).
    a_pch_saved_state state;
    int refusal = check.refusal;
    if (refusal == 0)
      refusal = load_pch_file(&r, name, false, &blocks_end, &state);
    bool fits = refusal == 0 && std::fseek(f, static_cast<long>(blocks_end), SEEK_SET) == 0 &&
                read_rest_of_file(&r) && read_replay_record(&r, &rec, true) &&
                primary_starts_with(curr_include->stream, rec.prefix);
    bool mapping = fits && rec.restorable &&
                   (pch_mode == 2 || !directive_may_follow(curr_include->stream));
    if (fits && !mapping && rec.restorable) {
      // Replayed after all: the record is read again with its tokens.
      r.rest_at = 0;
      rec = a_loaded_replay();
      fits = read_replay_record(&r, &rec);
    }
    if (r.f != nullptr)
      std::fclose(r.f);
    if (!fits) {
      if (refusal > 0)
        refused.emplace_back(name, refusal);
      continue;
    }
    pch_message(632, reinterpret_cast<unsigned long>(name.c_str()));
    if (mapping) {
      restore_pch_state(name, &state, &rec);
      pch_state_restored = 1;
    } else {
      apply_replay_record(&rec);
    }
    replay_loaded_name = name;
    replay_loaded_events = static_cast<long>(events.size());
    if (pch_mode == 3 && mapping) {
      // No longer prefix can follow: the unit is at the stop point of the file it used.
      if (!events.empty())
        stop_position = events.back().pos;
      for (const auto &n : refused) {
        if (n.second == 628)
          remove_file(n.first.c_str());
        if (pch_verbose)
          report_refusal(n.second, n.first);
      }
      std::string stale = default_pch_file_name();
      if (stale != name && is_regular_file(stale.c_str()))
        remove_file(stale.c_str());
    }
    if (pch_mode == 2 || mapping) {
      pch_collecting = 0;
      pch_recording = 0;
      discard_pch_regions();
      return true;
    }
    // Automatic mode goes on collecting: a longer prefix makes a new file, which records
    // the restored state first.
    directive_events = events;
    files_read = files;
    if (pch_recording) {
      replay.ops = rec.ops;
      for (const a_replay_op &op : rec.ops)
        if (op.kind == rop_file_added)
          replay.files.push_back(nullptr);
      // The files restored are the records just made, in the same order.
      size_t k = 0;
      for (const a_source_file_ptr file : restored_files)
        replay.files[k++] = file;
    }
    std::string stale = default_pch_file_name();
    if (stale != name && is_regular_file(stale.c_str()))
      remove_file(stale.c_str());
    return true;
  }
  return false;
}

} // namespace

bool load_pch_replay() {
  // What a unit that restores a file starts from, for the check when a file is written.
  if (pch_recording)
    snapshot_pch_globals();
  bool loaded = restore_or_replay_pch_file();
  // A file may be written: the headers' C++ allocations go to its blocks.
  if (pch_recording)
    start_pch_heap();
  return loaded;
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
