// Diagnostic text formatting: message segments with their fill-ins, the wrapping writer
// and the source-line echo.
#include "diag_text.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fe_options.h"
#include "host.h"
#include "precompiled_header.h"
#include "srcpos.h"
#include "stubs.h"
#include "symbol_tbl.h"
#include "trans_unit.h"

struct a_diag_text {
  std::string text;
};

void append_diag_text(a_diag_text *text, const char *s) {
  text->text += s;
}

void (*diag_type_printer)(a_type *type, a_diag_text *out);
void (*diag_symbol_printer)(a_symbol *sym, const char *form, const a_source_position *diag_pos,
                            a_diag_text *out);

namespace {

enum a_segment_kind {
  msk_text = 0,
  msk_string = 1,
  msk_type = 2,
  msk_symbol = 3,
  msk_position = 4
};

struct a_message_segment {
  a_segment_kind kind;
  int index;
  std::string text;
  long quote_start; // quoted range inside text, -1 when none
  long quote_end;
};

// Fill-in slots, index 1 and 2.
const char *str_slot[3];
// The fill-ins of the last message: each message sets its own.
static const a_pch_rebuilt_variables fill_in_slots = {PCH_REBUILT(str_slot)};
a_type *type_slot[3];
a_source_position pos_slot[3];
bool pos_slot_set[3];
a_symbol *sym_slot[3];
const char *rule_text_slot;

std::vector<a_message_segment> segments;
int wrap_indentation;

void add_quoted(a_message_segment *seg, const std::string &text) {
  seg->quote_start = static_cast<long>(seg->text.size());
  seg->text += '"';
  seg->text += text;
  seg->text += '"';
  seg->quote_end = static_cast<long>(seg->text.size());
}

std::string position_text(const a_source_position *pos, const a_source_position *diag_pos) {
  std::string out;
  const char *name = nullptr;
  unsigned long line = 0;
  diag_file_and_line(pos, &name, &line);
  if (pos->seq == 0 || line == 0)
    return out;
  char number[128];
  int n = std::snprintf(number, sizeof number, "%lu", line);
  if (n < 0 || n > 99)
    internal_error("form_source_position: buffer size too small");
  out += error_text(1458);
  out += number;
  const char *diag_name = nullptr;
  unsigned long diag_line = 0;
  if (diag_pos != nullptr && diag_pos->seq != 0)
    diag_file_and_line(diag_pos, &diag_name, &diag_line);
  if (name != nullptr && std::strcmp(name, "-") != 0 &&
      (diag_name == nullptr || std::strcmp(name, diag_name) != 0)) {
    out += error_text(1459);
    out += '"';
    out += name;
    out += '"';
  }
  return out;
}

} // namespace

void clear_diag_fill_ins() {
  for (int i = 0; i < 3; ++i) {
    str_slot[i] = nullptr;
    type_slot[i] = nullptr;
    pos_slot_set[i] = false;
    sym_slot[i] = nullptr;
  }
  rule_text_slot = nullptr;
}

void set_diag_str_fill_in(int index, const char *text) {
  str_slot[index] = text;
}
void set_diag_type_fill_in(int index, a_type *type) {
  type_slot[index] = type;
}
void set_diag_pos_fill_in(int index, const a_source_position *pos) {
  pos_slot[index] = *pos;
  pos_slot_set[index] = true;
}
void set_diag_sym_fill_in(int index, a_symbol *sym) {
  sym_slot[index] = sym;
}
void set_diag_rule_text(const char *text) {
  rule_text_slot = text;
}
const char *diag_rule_text() {
  return rule_text_slot;
}

int message_has_fill_ins(an_error_code number) {
  const char *t = error_text(number);
  for (const char *p = t; *p != '\0'; ++p) {
    if (*p != '%')
      continue;
    if (p[1] == '%') {
      ++p;
      continue;
    }
    return 1;
  }
  return 0;
}

const char *form_type_text(a_type *type, unsigned long *length) {
  static a_diag_text buffer;
  buffer.text.clear();
  if (diag_type_printer != nullptr)
    diag_type_printer(type, &buffer);
  if (length != nullptr)
    *length = buffer.text.size();
  return buffer.text.c_str();
}

int (*diag_symbol_name_printer)(a_symbol *sym, int full, a_diag_text *out);

int symbol_kind_word(const a_symbol *s) {
  bool cpp = language_mode == lm_cplusplus;
  bool template_param = (s->flags1 & SF1_TEMPLATE_PARAMETER) != 0;
  switch (s->kind) {
  case sk_keyword:
    return 1461;
  case sk_macro:
    return 1462;
  case sk_constant:
    return template_param ? 1476 : 1477;
  case sk_type:
    return template_param ? 1464 : 1465;
  case sk_class_or_struct_tag:
    if (!cpp)
      return 1468;
    return is_interface_class_symbol(s) ? -1 : 1467;
  case sk_union_tag:
    return 1466;
  case sk_enum_tag:
    return 1472;
  case sk_variable:
    if (s->kind_data.variable != nullptr && s->kind_data.variable->is_parameter)
      return is_handler_parameter_symbol(s) ? 1474 : 1473;
    return 1475;
  case sk_field:
    return cpp ? 1480 : 1481;
  case sk_static_data_member:
    return 1480;
  case sk_member_function:
  case sk_routine:
  case sk_extern_routine:
    return 1478;
  case sk_label:
    return 1463;
  case sk_undefined:
    return 0;
  case sk_extern_variable:
    return 1475;
  case sk_overloaded_function:
    return 1479;
  case sk_parameter:
    return 1473;
  case sk_class_template:
    if (template_param)
      return 1469;
    return is_plain_template_symbol(s) ? 1470 : 1471;
  case sk_function_template:
    return 1485;
  case sk_namespace:
    return 1482;
  case sk_named_address_space:
    return 1484;
  }
  internal_error("form_symbol_summary: unsupported symbol kind");
}

void form_symbol_summary(a_symbol *sym, const char *form, const a_source_position *diag_pos,
                         a_diag_text *out) {
  a_symbol *s = sym;
  if (s->kind == sk_projection && s->kind_data.projection != nullptr &&
      s->kind_data.projection->projected != nullptr)
    s = s->kind_data.projection->projected;
  else if (s->kind == sk_namespace_projection && s->kind_data.projected != nullptr)
    s = s->kind_data.projected;
  if (s->kind > sk_named_address_space || s->kind == sk_projection ||
      s->kind == sk_namespace_projection)
    internal_error("form_symbol_summary: unsupported symbol kind");
  char modifier = std::strchr("oaptf", form[0]) != nullptr ? form[0] : '\0';
  bool full = modifier == 't' || modifier == 'f' || modifier == 'p';
  a_diag_text name;
  int type_printed = 0;
  if (diag_symbol_name_printer != nullptr) {
    type_printed = diag_symbol_name_printer(s, full, &name);
  } else if (s->header != nullptr) {
    name.text = s->header->name;
  }
  int word = symbol_kind_word(s);
  if (modifier != 'o' && modifier != 'a' && !(full && type_printed) && word != 0) {
    append_diag_text(out, word == -1 ? "__interface" : error_text(word));
    append_diag_text(out, " ");
  }
  append_diag_text(out, ("\"" + name.text + "\"").c_str());
  if (modifier == 'a') {
    a_diag_text args;
    int count = form_template_arg_info(s, &args);
    if (count > 0) {
      append_diag_text(out, " ");
      append_diag_text(out, error_text(count == 1 ? 1486 : 1487));
      append_diag_text(out, " ");
      append_diag_text(out, args.text.c_str());
    }
  }
  if (std::strchr(form, 'd') != nullptr) {
    std::string where = position_text(&s->decl_position, diag_pos);
    append_diag_text(out, error_text(1488));
    append_diag_text(out, where.empty() ? error_text(1489) : where.c_str());
    append_diag_text(out, ")");
  }
  if (std::strchr(form, 'T') != nullptr && s->scope_number != -1) {
    a_trans_unit *unit = trans_unit_for_symbol(s);
    if (unit != nullptr && unit != curr_trans_unit && unit->primary_source_file != nullptr) {
      append_diag_text(out, " (");
      append_diag_text(out, error_text(1167));
      append_diag_text(out,
                       ("\"" + std::string(unit->primary_source_file->file_name) + "\")").c_str());
    }
  }
}

void build_message_segments(const char *templ, const a_source_position *diag_pos) {
  segments.clear();
  const char *p = templ;
  a_message_segment text{msk_text, 0, std::string(), -1, -1};
  auto flush_text = [&]() {
    if (!text.text.empty())
      segments.push_back(text);
    text = a_message_segment{msk_text, 0, std::string(), -1, -1};
  };
  while (*p != '\0') {
    if (*p != '%') {
      text.text += *p++;
      continue;
    }
    if (p[1] == '%') {
      flush_text();
      text.text += '%';
      p += 2;
      continue;
    }
    flush_text();
    a_message_segment seg{msk_text, 1, std::string(), -1, -1};
    char c = p[1];
    p += 2;
    std::string form;
    bool quote = false;
    if (c == 's') {
      seg.kind = msk_string;
      if (*p == 'q') {
        quote = true;
        ++p;
      }
    } else if (c == 't') {
      seg.kind = msk_type;
    } else if (c == 'p') {
      seg.kind = msk_position;
    } else if (c == 'n') {
      seg.kind = msk_symbol;
      if (*p != '\0' && std::strchr("oaptf", *p) != nullptr)
        form += *p++;
      if (*p == 'd')
        form += *p++;
      if (*p == 'T')
        form += *p++;
    } else {
      internal_error("construct_message_segments: unknown message substitution parameter");
    }
    if (*p == '1' || *p == '2')
      seg.index = *p++ - '0';
    switch (seg.kind) {
    case msk_string:
      if (str_slot[seg.index] == nullptr)
        internal_error("diag_message: missing string substitution");
      if (quote)
        add_quoted(&seg, str_slot[seg.index]);
      else
        seg.text = str_slot[seg.index];
      break;
    case msk_type: {
      if (type_slot[seg.index] == nullptr)
        internal_error("diag_message: missing type substitution");
      unsigned long length = 0;
      add_quoted(&seg, form_type_text(type_slot[seg.index], &length));
      break;
    }
    case msk_position:
      if (!pos_slot_set[seg.index])
        internal_error("diag_message: missing position substitution");
      seg.text = position_text(&pos_slot[seg.index], diag_pos);
      break;
    case msk_symbol: {
      if (sym_slot[seg.index] == nullptr)
        internal_error("diag_message: missing symbol substitution");
      a_diag_text out;
      if (diag_symbol_printer != nullptr)
        diag_symbol_printer(sym_slot[seg.index], form.c_str(), diag_pos, &out);
      else
        form_symbol_summary(sym_slot[seg.index], form.c_str(), diag_pos, &out);
      seg.text = out.text;
      break;
    }
    default:
      break;
    }
    segments.push_back(seg);
  }
  flush_text();
  // Every filled slot must have been used.
  for (int i = 1; i <= 2; ++i) {
    struct {
      bool filled;
      a_segment_kind kind;
    } checks[] = {{str_slot[i] != nullptr, msk_string},
                  {type_slot[i] != nullptr, msk_type},
                  {sym_slot[i] != nullptr, msk_symbol}};
    for (auto &check : checks) {
      if (!check.filled)
        continue;
      bool used = false;
      for (auto &seg : segments)
        if (seg.kind == check.kind && seg.index == i)
          used = true;
      if (!used)
        internal_error("check_if_fill_in_used: provided diagnostic fill-in was not used");
    }
  }
}

void set_wrap_indentation(int indentation) {
  wrap_indentation = indentation;
}

namespace {

const int max_line_columns = 79;

void new_continuation_line(FILE *f, int *column) {
  std::fputc('\n', f);
  int indent = wrap_indentation + 10;
  for (int i = 0; i < indent; ++i)
    std::fputc(' ', f);
  *column = indent;
}

// Writes text as units separated by blanks; a quoted range short enough stays one unit.
void write_wrapped_units(const std::string &text, long quote_start, long quote_end, FILE *f,
                         int *column, std::string *pending_blanks) {
  size_t i = 0;
  int continuation = wrap_indentation + 10;
  while (i < text.size()) {
    if (text[i] == ' ') {
      *pending_blanks += ' ';
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && text[end] != ' ')
      ++end;
    bool keep_whole = quote_start >= 0 && static_cast<long>(i) >= quote_start &&
                      static_cast<long>(i) < quote_end &&
                      quote_end - quote_start <= 69 - wrap_indentation;
    if (keep_whole)
      end = static_cast<size_t>(quote_end);
    std::string unit = text.substr(i, end - i);
    i = end;
    if (*column + static_cast<int>(pending_blanks->size() + unit.size()) <= max_line_columns) {
      std::fputs(pending_blanks->c_str(), f);
      std::fputs(unit.c_str(), f);
      *column += static_cast<int>(pending_blanks->size() + unit.size());
      pending_blanks->clear();
      continue;
    }
    pending_blanks->clear();
    if (*column > continuation)
      new_continuation_line(f, column);
    while (*column + static_cast<int>(unit.size()) > max_line_columns) {
      size_t room = static_cast<size_t>(max_line_columns - *column);
      std::fputs(unit.substr(0, room).c_str(), f);
      unit = unit.substr(room);
      new_continuation_line(f, column);
    }
    std::fputs(unit.c_str(), f);
    *column += static_cast<int>(unit.size());
  }
}

} // namespace

void write_wrapped_text(const char *text, long length, FILE *f, int *column, int wrap,
                        int keep_whole, int first) {
  std::string s = length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(length));
  if (!wrap) {
    std::fputs(s.c_str(), f);
    *column += static_cast<int>(s.size());
    return;
  }
  std::string pending;
  write_wrapped_units(s, keep_whole ? 0 : -1, keep_whole ? static_cast<long>(s.size()) : -1, f,
                      column, &pending);
  (void)first;
}

void write_message(FILE *f, int *column, int wrap) {
  bool first = true;
  std::string pending;
  for (auto &seg : segments) {
    std::string text = seg.text;
    if (first && !text.empty()) {
      if (!japanese_messages)
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
      first = false;
    }
    if (!wrap) {
      std::fputs(text.c_str(), f);
      *column += static_cast<int>(text.size());
    } else {
      write_wrapped_units(text, seg.quote_start, seg.quote_end, f, column, &pending);
    }
  }
  std::fputc('\n', f);
  *column = 0;
}

void diag_file_and_line(const a_source_position *pos, const char **name, unsigned long *line) {
  const char *full_name = nullptr;
  a_boolean at_end = false;
  *name = "";
  *line = 0;
  if (pos == nullptr || pos->seq == 0)
    return;
  seq_to_file_names_and_line(pos->seq, name, &full_name, line, &at_end);
  if (*name == nullptr)
    *name = "";
}

bool (*logical_line_for_diag)(const a_source_position *pos, a_logical_source_line *line);

bool write_orig_source_line(const a_logical_source_line &line, a_seq_number seq, std::string *out) {
  out->clear();
  a_seq_number physical_seq = line.first_seq;
  unsigned long next_char = 0;
  bool backslash_written = false; // a "??/" ends the physical line
  for (unsigned long i = 0; i < line.modif_count; ++i) {
    const a_source_line_modif &m = line.modifs[i];
    if (m.offset < next_char || m.offset > line.length)
      internal_error("write_orig_source_line: bad modification entry");
    out->append(line.text + next_char, m.offset - next_char);
    next_char = m.offset;
    switch (m.kind) {
    case slm_trigraph: {
      *out += "??";
      *out += static_cast<char>(m.value);
      // A "??/" that spliced the line left no character behind.
      bool spliced = i + 1 < line.modif_count && line.modifs[i + 1].kind == slm_line_splice &&
                     line.modifs[i + 1].offset == m.offset;
      if (spliced)
        backslash_written = true;
      else
        ++next_char;
      break;
    }
    case slm_line_splice:
      if (physical_seq == seq) {
        if (!backslash_written)
          *out += '\\';
        return true;
      }
      backslash_written = false;
      out->clear();
      physical_seq = static_cast<a_seq_number>(m.value);
      break;
    case slm_nul:
      break;
    default:
      internal_error("write_orig_source_line: bad modification kind");
    }
  }
  out->append(line.text + next_char, line.length - next_char);
  return physical_seq == seq;
}

void write_current_source_line(const a_source_position *pos, int indentation) {
  std::string shown;
  a_logical_source_line logical{};
  if (logical_line_for_diag != nullptr && logical_line_for_diag(pos, &logical)) {
    if (!write_orig_source_line(logical, pos->seq, &shown))
      return;
  } else {
    char *line = nullptr;
    unsigned long length = 0;
    if (!source_line_for_diag(pos, &line, &length))
      return;
    shown.assign(line, length);
  }
  std::string lead(2 + static_cast<size_t>(indentation), ' ');
  for (auto &c : shown)
    if (c == '\r')
      c = ' ';
  std::string caret;
  for (unsigned long i = 0; i + 1 < pos->column && i < shown.size(); ++i)
    caret += shown[i] == '\t' ? '\t' : ' ';
  caret += '^';
  std::string out = lead + shown + "\n" + lead + caret + "\n";
  for (size_t i = 0; i < out.size(); i += 100)
    std::fputs(out.substr(i, 100).c_str(), error_output);
}

const char *message_text_for_output(const char *utf8_text) {
  if (host_code_page() != 932)
    return utf8_text;
  static std::map<const char *, std::string> converted;
  auto found = converted.find(utf8_text);
  if (found == converted.end())
    found = converted.emplace(utf8_text, convert_utf8_to_code_page(utf8_text, 932)).first;
  return found->second.c_str();
}

// The source line of a position, read again from its file for the echo under a message.
bool source_line_for_diag(const a_source_position *pos, char **line, unsigned long *length) {
  static std::string text;
  const char *name = nullptr;
  const char *full_name = nullptr;
  unsigned long line_number = 0;
  a_boolean at_end = false;
  seq_to_file_names_and_line(pos->seq, &name, &full_name, &line_number, &at_end);
  const char *path = full_name != nullptr && *full_name != '\0' ? full_name : name;
  if (path == nullptr || *path == '\0' || line_number == 0)
    return false;
  FILE *f = std::fopen(path, "rb");
  if (f == nullptr)
    return false;
  text.clear();
  unsigned long current = 1;
  int c;
  while ((c = std::fgetc(f)) != EOF) {
    if (c == '\n') {
      if (current == line_number)
        break;
      ++current;
      continue;
    }
    if (current == line_number)
      text += static_cast<char>(c);
  }
  std::fclose(f);
  if (current != line_number)
    return false;
  *line = &text[0];
  *length = text.size();
  return true;
}
