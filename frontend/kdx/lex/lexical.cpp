// Logical source lines (splices, trigraphs, carriage returns, NUL characters) and the
// scanner of preprocessing tokens with the white space and comments before them.
#include "lexical.h"
#include "diag_text.h"
#include "token_cache.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "code_pages.h"
#include "error.h"
#include "fe_options.h"
#include "host.h"
#include "include_lookup.h"
#include "literals.h"
#include "misra.h"
#include "pragma.h"
#include "precompiled_header.h"
#include "trans_unit.h"
#include "ucn_table.h"
#include "uploaddata/usage_record.h"

a_token_kind curr_token = tok_error;
a_source_position curr_token_pos;
const char *curr_token_start;
const char *curr_token_end;
int curr_token_len;
unsigned long curr_tsn;
unsigned long last_tsn;
int curr_token_unexpandable;
int curr_token_after_mark;
int curr_token_after_mark_8;
int comment_count;
int comments_before_token;
int token_outside_directive;
int endif_was_last;

a_seq_number curr_line_seq;
a_seq_number last_line_seq;
int end_of_input;
int in_directive;
int skipping_lines;
int header_name_wanted;
int define_line_wanted;
int asm_text_mode;
int misra_comment_seen;

int identifier_char_table[256];
static unsigned char separation_class[256];

namespace {

// A change made while the line was read, for mapping buffer offsets back to columns.
struct an_orig_line_modif {
  size_t offset;
  int kind; // 0 trigraph, 1 line splice, 3 NUL character
  a_seq_number value;
};

std::string line_buf;
size_t scan_pos;
bool line_valid;
bool token_seen_on_line;
bool in_open_comment; // a block comment goes on from an earlier line
a_source_position open_comment_pos;
std::vector<an_orig_line_modif> orig_modif_list;
bool trigraph_warning_given;
a_seq_number last_splice_seq; // last physical line that ended with a splice
unsigned short last_line_end_column; // column of the last character of the last line read
// The place in the text: a unit that uses a precompiled header reads on from the stop point.
const a_pch_rebuilt_variables lexer_place = {
    PCH_REBUILT(line_buf), PCH_REBUILT(scan_pos), PCH_REBUILT(line_valid),
    PCH_REBUILT(token_seen_on_line), PCH_REBUILT(last_line_end_column),
    PCH_REBUILT(curr_token), PCH_REBUILT(curr_token_pos), PCH_REBUILT(curr_token_start),
    PCH_REBUILT(curr_token_end), PCH_REBUILT(curr_token_len), PCH_REBUILT(curr_tsn),
    PCH_REBUILT(last_tsn), PCH_REBUILT(curr_line_seq), PCH_REBUILT(last_line_seq),
    PCH_REBUILT(token_outside_directive)};
bool rescanning_text; // line_buf holds text being split, not a source line
bool quote_unterminated; // the last literal scanned had no closing quote
// MISRA-C:2004 rule 14.3: the ";" tokens written first on their physical line and followed
// by a white-space character or the line end (line sequence and column).
std::set<std::pair<a_seq_number, unsigned short>> semicolons_standing_alone;

a_source_position position_of_modified_offset(size_t offset);

// The position of an offset of line_buf. A line read without trigraphs, splices or NUL
// characters maps offsets to columns as is.
inline a_source_position position_of_offset(size_t offset) {
  if (orig_modif_list.empty())
    return a_source_position{curr_line_seq, static_cast<unsigned short>(offset + 1)};
  return position_of_modified_offset(offset);
}

bool is_blank_char(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// Notes a ";" that spans [start, end) of the line buffer when it stands alone.
void note_misra_semicolon(size_t start, size_t end) {
  size_t line_start = 0;
  for (const an_orig_line_modif &m : orig_modif_list)
    if (m.kind == 1 && m.offset <= start)
      line_start = m.offset;
  for (size_t p = line_start; p < start; ++p)
    if (!is_blank_char(line_buf[p]))
      return;
  if (end < line_buf.size() && !is_blank_char(line_buf[end]) && line_buf[end] != '\r')
    return;
  a_source_position pos = position_of_offset(start);
  semicolons_standing_alone.insert({pos.seq, pos.column});
}

// The current logical line, for echoing a diagnostic's source line as the file spells it.
bool current_logical_line(const a_source_position *pos, a_logical_source_line *line) {
  if (!line_valid || rescanning_text || pos == nullptr || pos->seq < curr_line_seq ||
      pos->seq > last_line_seq)
    return false;
  static std::vector<a_source_line_modif> modifs;
  modifs.clear();
  for (const an_orig_line_modif &m : orig_modif_list)
    modifs.push_back(a_source_line_modif{m.offset, m.kind, m.value});
  line->text = line_buf.data();
  line->length = line_buf.size();
  line->first_seq = curr_line_seq;
  line->modifs = modifs.data();
  line->modif_count = modifs.size();
  return true;
}

char listing_letter;
std::string expanded_line;  // the current line after expansion, for the "X" record
bool expanded_line_changed; // record due for the current line: 0, 'N' or 'S'

// The raw-listing prefix of a record: the letter, or file number and line for the VT family.
void write_listing_prefix(unsigned long line) {
  if (target_family == tf_vt) {
    unsigned long number = curr_include != nullptr && curr_include->source_file != nullptr
                               ? curr_include->source_file->file_number
                               : 0;
    std::fprintf(raw_listing, "%lu,%lu,", number, line == 0 ? 1 : line);
  } else {
    std::fputc(listing_letter, raw_listing);
  }
}

// Writes the record of the line in the buffer as it was spelled in the source.
void gen_raw_listing_output_for_curr_line() {
  if (raw_listing == nullptr || listing_letter == 0)
    return;
  if (!skipping_lines)
    listing_letter = 'N';
  unsigned long line = curr_user_line();
  write_listing_prefix(line);
  size_t pos = 0;
  for (const an_orig_line_modif &m : orig_modif_list) {
    raw_listing_text(line_buf.substr(pos, m.offset - pos));
    pos = m.offset;
    if (m.kind == 0) {
      if (line_buf[pos] == '\\' && &m != &orig_modif_list.back() && (&m + 1)->kind == 1 &&
          (&m + 1)->offset == pos + 1) {
        raw_listing_text("?\?/");
        ++pos;
        continue;
      }
      raw_listing_text(std::string("??") + static_cast<char>(m.value));
      ++pos;
    } else if (m.kind == 1) {
      raw_listing_text("\\\n");
      write_listing_prefix(line);
    }
  }
  raw_listing_text(line_buf.substr(pos));
  raw_listing_text("\n");
  if (!pending_expanded_line.empty() && target_family != tf_vt)
    raw_listing_text("X" + pending_expanded_line + "\n");
  pending_expanded_line.clear();
  listing_letter = 0;
}

// Reads one character of the current file; -1 at its end (byte 26 ends it too).
int read_char() {
  an_include_stack_entry *f = curr_include;
  if (f == nullptr || f->eof_seen || f->stream == nullptr)
    return -1;
  int c = source_stream_getc(f->stream);
  if (c == EOF || c == 26) {
    f->eof_seen = 1;
    return -1;
  }
  return c;
}

// Bytes that read_source_line looks at one by one: line ends, trigraph starts, NUL and the
// end-of-file byte 26.
struct a_byte_look_table {
  bool needs_a_look[256];
  constexpr a_byte_look_table() : needs_a_look() {
    needs_a_look[static_cast<unsigned char>('\n')] = true;
    needs_a_look[static_cast<unsigned char>('?')] = true;
    needs_a_look[0] = true;
    needs_a_look[26] = true;
  }
};
constexpr a_byte_look_table byte_looks;

// Appends the bytes of the current file up to the next one that needs a look of its own.
void append_plain_bytes() {
  an_include_stack_entry *f = curr_include;
  if (f == nullptr || f->eof_seen || f->stream == nullptr)
    return;
  a_source_stream *s = f->stream;
  const unsigned char *from = s->text + s->pos;
  const unsigned char *to = from;
  const unsigned char *end = s->text + s->size;
  while (to < end && !byte_looks.needs_a_look[*to])
    ++to;
  line_buf.append(reinterpret_cast<const char *>(from), static_cast<size_t>(to - from));
  s->pos += static_cast<size_t>(to - from);
}

char trigraph_char(int c) {
  switch (c) {
  case '!':
    return '|';
  case '\'':
    return '^';
  case '(':
    return '[';
  case ')':
    return ']';
  case '-':
    return '~';
  case '/':
    return '\\';
  case '<':
    return '{';
  case '=':
    return '#';
  case '>':
    return '}';
  default:
    return 0;
  }
}

// Room for lines up to this length is kept from line to line.
constexpr size_t kLongLineRoom = size_t(1) << 20;

// Reads the next logical line into line_buf. With at_end_change_file false the end of the
// current file only ends the reading. Returns false when no line was read.
bool read_source_line(bool at_end_change_file) {
  gen_raw_listing_output_for_curr_line();
  orig_modif_list.clear();
  line_buf.clear();
  // The room of a very long line is given back with it.
  if (line_buf.capacity() > kLongLineRoom)
    std::string().swap(line_buf);
  scan_pos = 0;
  token_seen_on_line = false;
  line_valid = false;
  for (;;) {
    if (curr_include == nullptr) {
      end_of_input = 1;
      return false;
    }
    if (!curr_include->eof_seen) {
      int c = read_char();
      if (c != -1) {
        source_stream_ungetc(curr_include->stream);
        if (pch_recording && include_depth == 0)
          note_pch_primary_line(curr_include->stream, curr_include->lines_read, last_line_seq);
        break;
      }
    }
    if (!at_end_change_file)
      return false;
    end_of_source_file();
  }
  last_line_seq += 1;
  curr_line_seq = last_line_seq;
  curr_include->lines_read += 1;
  size_t physical_start = 0;
  size_t first_nul = std::string::npos;
  for (;;) {
    append_plain_bytes();
    int c = read_char();
    if (c == -1 || c == '\n') {
      while (line_buf.size() > physical_start && line_buf.back() == '\r')
        line_buf.pop_back();
      bool splice = c == '\n' && line_buf.size() > physical_start && line_buf.back() == '\\';
      if (splice && multibyte_chars && line_buf.size() >= physical_start + 2 &&
          (static_cast<unsigned char>(line_buf[line_buf.size() - 2]) & 0x80))
        splice = false;
      if (!splice)
        break;
      line_buf.pop_back();
      last_splice_seq = last_line_seq;
      an_orig_line_modif m{line_buf.size(), 1, last_line_seq + 1};
      orig_modif_list.push_back(m);
      physical_start = line_buf.size();
      int next = read_char();
      if (next == -1)
        break;
      source_stream_ungetc(curr_include->stream);
      last_line_seq += 1;
      curr_include->lines_read += 1;
      continue;
    }
    if (c == '?' && language_mode != lm_kr_c && line_buf.size() > physical_start &&
        line_buf.back() == '?') {
      int third = read_char();
      char mapped = third == -1 ? 0 : trigraph_char(third);
      if (mapped == 0) {
        if (third != -1)
          source_stream_ungetc(curr_include->stream);
        line_buf += '?';
        continue;
      }
      if (trigraphs) {
        line_buf.back() = mapped;
        orig_modif_list.push_back(
            an_orig_line_modif{line_buf.size() - 1, 0, static_cast<a_seq_number>(third)});
        if (misra2004_checking || misra2012_checking) {
          a_source_position pos = position_of_offset(line_buf.size() - 1);
          report_misra2004_rule_at_pos(4, 2, &pos);
          report_misra2012_rule_at_pos(4, 2, &pos);
        }
      } else {
        if (!trigraph_warning_given) {
          trigraph_warning_given = true;
          a_source_position pos{last_line_seq,
                                static_cast<unsigned short>(line_buf.size() - physical_start)};
          warning_at_pos(1406, &pos);
        }
        line_buf += '?';
        line_buf += static_cast<char>(third);
      }
      continue;
    }
    if (c == 0) {
      if (first_nul == std::string::npos)
        first_nul = line_buf.size();
      line_buf += ' ';
      continue;
    }
    line_buf += static_cast<char>(c);
  }
  line_valid = true;
  last_line_end_column =
      line_buf.size() == physical_start ? 0 : position_of_offset(line_buf.size() - 1).column;
  if (raw_listing != nullptr)
    listing_letter = skipping_lines ? 'S' : 'N';
  if (first_nul != std::string::npos) {
    a_source_position pos{curr_line_seq, static_cast<unsigned short>(first_nul + 1)};
    error_at_pos(861, &pos);
  }
  return true;
}

a_source_position position_of_modified_offset(size_t offset) {
  a_seq_number seq = curr_line_seq;
  size_t line_start = 0;
  long adjust = 0;
  for (const an_orig_line_modif &m : orig_modif_list) {
    if (m.offset > offset)
      break;
    if (m.kind == 1) {
      if (m.offset == offset && offset == line_buf.size())
        break;
      seq = m.value;
      line_start = m.offset;
      adjust = 0;
    } else if (m.offset < offset) {
      adjust += 2;
    }
  }
  return a_source_position{seq, static_cast<unsigned short>(offset + adjust - line_start + 1)};
}

// The digits of every locale are "0" to "9".
bool is_digit(unsigned char c) { return c - '0' < 10u; }

bool is_ident_start(unsigned char c) {
  return identifier_char_table[c] && !is_digit(c);
}

} // namespace

// The spelling an identifier is looked up by: each universal character name written one
// way, "\u" and four lower-case hexadecimal digits below 0x10000, else "\U" and eight, so
// that \u00C0, \u00c0 and \U000000C0 name the same identifier. A name without its digits
// is kept. The token itself keeps the spelling as written.
a_pp_text identifier_lookup_spelling_of_ucns(a_pp_text spelling) {
  const char *text = spelling.data();
  size_t length = spelling.size();
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < length;) {
    size_t count = i + 1 < length && text[i] == '\\' ? (text[i + 1] == 'u' ? 4 : text[i + 1] == 'U' ? 8 : 0) : 0;
    size_t after = i;
    uint32_t value =
        count != 0 ? scan_universal_character({text, length}, &after, true, false, nullptr) : 0;
    if (count == 0 || after - i < 2 + count) {
      out += text[i++];
      continue;
    }
    int width = value < 0x10000 ? 4 : 8;
    out += '\\';
    out += width == 4 ? 'u' : 'U';
    for (int shift = (width - 1) * 4; shift >= 0; shift -= 4)
      out += digits[(value >> shift) & 0xf];
    i = after;
  }
  a_pp_text result;
  result.assign(out.data(), out.size());
  return result;
}

bool hex_floats_enabled() {
  return language_mode == lm_cplusplus ? cpp0x != 0 : language_mode == lm_ansi_c && c99;
}

namespace {

// A character of a name in assembler text: the identifier characters with digits, and the
// family's extra characters.
bool is_asm_name_char(unsigned char c) {
  if (identifier_char_table[c])
    return true;
  if (target_family == tf_qk500 || target_family == tf_zm16)
    return c == '@' || c == '.';
  return c == '$';
}

// Skips one block comment whose "/*" is at scan_pos; returns false when the line ended
// inside it (in_open_comment is then set).
bool skip_block_comment_rest() {
  int depth = 0;
  while (scan_pos < line_buf.size()) {
    char c = line_buf[scan_pos];
    if (c == '*' && scan_pos + 1 < line_buf.size() && line_buf[scan_pos + 1] == '/') {
      scan_pos += 2;
      if (depth == 0) {
        in_open_comment = false;
        return true;
      }
      --depth;
      continue;
    }
    if (c == '/' && scan_pos + 1 < line_buf.size() && line_buf[scan_pos + 1] == '*') {
      a_source_position pos = position_of_offset(scan_pos);
      report_misra2004_rule_at_pos(2, 3, &pos);
      report_misra2012_rule_at_pos(3, 1, &pos);
      if (comment_nest)
        ++depth;
      else
        remark_at_pos(9, &pos);
      scan_pos += 2;
      continue;
    }
    if (c == '/' && misra2012_checking && scan_pos + 1 < line_buf.size() &&
        line_buf[scan_pos + 1] == '/') {
      a_source_position pos = position_of_offset(scan_pos);
      report_misra2012_rule_at_pos(3, 1, &pos);
    }
    ++scan_pos;
  }
  in_open_comment = true;
  return false;
}

void note_comment() {
  ++comment_count;
  if (misra2012_checking && !skipping_lines)
    misra_comment_seen = 1;
}

// The MISRA rules on a "//" comment at scan_pos: such comments at all (2004), a comment
// that goes on over a splice or holds "/*" (2012).
void check_line_comment_rules() {
  if (!misra2004_checking && !misra2012_checking)
    return;
  a_source_position pos = position_of_offset(scan_pos);
  report_misra2004_rule_at_pos(2, 2, &pos);
  if (!misra2012_checking)
    return;
  if (last_splice_seq >= curr_line_seq && pos.seq <= last_splice_seq)
    report_misra2012_rule_at_pos(3, 2, &pos);
  for (size_t p = line_buf.find("/*", scan_pos + 2); p != std::string::npos;
       p = line_buf.find("/*", p + 2)) {
    a_source_position inner = position_of_offset(p);
    report_misra2012_rule_at_pos(3, 1, &inner);
  }
}

// A word of a lint comment: the text at p starts with it and no letter follows.
bool lint_word_at(size_t p, const char *word) {
  size_t n = std::strlen(word);
  return line_buf.compare(p, n, word) == 0 &&
         !(p + n < line_buf.size() && std::isalpha(static_cast<unsigned char>(line_buf[p + n])));
}

// The lint comments ARGSUSED, NOTREACHED and VARARGS<count> become pragmas for the
// construct that follows; text is where the comment's text starts.
void check_lint_comment(size_t text, const a_source_position &pos) {
  while (text < line_buf.size() && (line_buf[text] == ' ' || line_buf[text] == '\t'))
    ++text;
  if (lint_word_at(text, "ARGSUSED")) {
    add_pending_pragma(pk_argsused, &pos);
  } else if (lint_word_at(text, "NOTREACHED")) {
    add_pending_pragma(pk_notreached, &pos);
  } else if (lint_word_at(text, "VARARGS")) {
    size_t p = text + 7;
    while (p < line_buf.size() && (line_buf[p] == ' ' || line_buf[p] == '\t'))
      ++p;
    unsigned long count = 0;
    for (; p < line_buf.size() && std::isdigit(static_cast<unsigned char>(line_buf[p])); ++p)
      if (count <= 32767)
        count = count * 10 + static_cast<unsigned long>(line_buf[p] - '0');
    add_pending_pragma(pk_varargs, &pos)->kind_word = count > 32767 ? 0 : count;
  }
}

bool line_comments_allowed() {
  return language_mode == lm_cplusplus || c99 || c99_line_comments || microsoft ||
         target_family == tf_qk500 || target_family == tf_zm16 || target_family == tf_gkp;
}

const char *const punctuators[] = {
    "...", "<<=", ">>=", "->*", "->", "++", "--", "<<", ">>", "<=", ">=", "==", "!=", "&&",
    "||",  "*=",  "/=",  "%=",  "+=", "-=", "&=", "^=", "|=", "##", "::", ".*", "#@", nullptr};

a_token_kind punctuator_kind(const std::string &text) {
  for (int k = tok_lbracket; k <= tok_ellipsis; ++k)
    if (text == token_names[k])
      return k;
  if (text == "::")
    return tok_colon_colon;
  if (text == ".*")
    return 199;
  if (text == "->*")
    return 200;
  if (text == "#@")
    return 138;
  return tok_error;
}

// The punctuators of more than one character, longest first, chained by their first
// character; the kinds of the one-character tokens.
struct a_punctuator {
  const char *text;
  size_t length;
  a_token_kind kind;
  bool cpp_only;
  bool microsoft_only;
  const a_punctuator *next_same_char;
};
a_punctuator punctuator_table[sizeof punctuators / sizeof punctuators[0]];
const a_punctuator *punctuators_by_char[256];
a_token_kind single_char_kind[256];

// The tables depend on nothing but the lists above: a process builds them once.
void build_punctuator_tables() {
  static bool built = false;
  if (built)
    return;
  built = true;
  const a_punctuator **tail[256];
  for (int c = 0; c < 256; ++c) {
    punctuators_by_char[c] = nullptr;
    tail[c] = &punctuators_by_char[c];
    single_char_kind[c] = tok_error;
  }
  // The first kind whose name is the character, as punctuator_kind finds it.
  for (int k = tok_ellipsis; k >= tok_lbracket; --k) {
    const char *name = token_names[k];
    if (name != nullptr && name[0] != '\0' && name[1] == '\0')
      single_char_kind[static_cast<unsigned char>(name[0])] = k;
  }
  for (int i = 0; punctuators[i] != nullptr; ++i) {
    std::string text = punctuators[i];
    a_punctuator &p = punctuator_table[i];
    p = a_punctuator{punctuators[i], text.size(), punctuator_kind(text),
                     text == "::" || text == ".*" || text == "->*", text == "#@", nullptr};
    unsigned char first = static_cast<unsigned char>(text[0]);
    *tail[first] = &p;
    tail[first] = &p.next_same_char;
  }
}

void scan_quoted(char quote, a_pp_token *t, size_t start) {
  size_t p = scan_pos;
  while (p < line_buf.size() && line_buf[p] != quote) {
    if (line_buf[p] == '\\' && p + 1 < line_buf.size()) {
      p += 2;
    } else if (multibyte_chars) {
      // The second byte of a multibyte character may look like a backslash.
      bool invalid = false;
      p += multibyte_char_length(line_buf.data() + p, line_buf.size() - p, &invalid);
    } else {
      ++p;
    }
  }
  quote_unterminated = p >= line_buf.size();
  if (p < line_buf.size()) {
    ++p;
  } else if (!skipping_lines && !asm_text_mode) {
    // Assembler text is no C: a lone quote there is no literal.
    a_source_position pos = position_of_offset(start);
    warning_at_pos(8, &pos);
  }
  if (quote == '"')
    t->text = a_pp_text::single(line_buf.data() + start, p - start);
  else
    t->text.assign(line_buf.data() + start, p - start);
  scan_pos = p;
}

// The alternative spellings "<%", "%>", "<:", ":>", "%:" and "%:%:".
bool scan_digraph(a_pp_token *t) {
  static const struct {
    const char *text;
    a_token_kind kind;
  } digraphs[] = {{"%:%:", tok_hash_hash}, {"%:", tok_hash},     {"<%", tok_lbrace},
                  {"%>", tok_rbrace},      {"<:", tok_lbracket}, {":>", tok_rbracket}};
  char first = line_buf[scan_pos];
  if (first != '%' && first != '<' && first != ':')
    return false;
  for (const auto &d : digraphs) {
    size_t n = std::strlen(d.text);
    if (line_buf.compare(scan_pos, n, d.text) != 0)
      continue;
    // In C++ "<::" and "%::" keep the alternative token, which is probably not meant.
    if (language_mode == lm_cplusplus && n == 2 && d.text[1] == ':' &&
        line_buf.compare(scan_pos + 2, 1, ":") == 0 && !skipping_lines) {
      char after = scan_pos + 3 < line_buf.size() ? line_buf[scan_pos + 3] : '\0';
      bool lt = d.text[0] == '<';
      if (after != ':' && (!lt || after != '>')) {
        a_source_position pos = position_of_offset(scan_pos);
        warning_at_pos(lt ? 722 : 723, &pos);
      }
    }
    t->kind = d.kind;
    t->text = d.text;
    scan_pos += n;
    return true;
  }
  return false;
}

// The universal character name at line_buf[backslash] inside an identifier; returns the
// offset after it. It is checked (965, and 966, 967, 968, 1037 at the strict severity)
// except in skipped groups, assembler text and text split again into tokens.
size_t scan_identifier_ucn(size_t backslash, bool at_identifier_start) {
  size_t p = backslash;
  a_ucn_message message{0, 0};
  bool check = !skipping_lines && !asm_text_mode && !rescanning_text;
  scan_universal_character(line_buf, &p, true, at_identifier_start, check ? &message : nullptr);
  if (message.code != 0) {
    a_source_position pos = position_of_offset(message.offset);
    if (message.code == 965)
      error_at_pos(965, &pos);
    else
      diag_at_pos(strict ? strict_severity : es_warning, static_cast<an_error_code>(message.code),
                  &pos);
  }
  return p;
}

// Scans the token at scan_pos (not white space).
void scan_token(a_pp_token *t) {
  size_t start = scan_pos;
  unsigned char c = static_cast<unsigned char>(line_buf[scan_pos]);
  char next = scan_pos + 1 < line_buf.size() ? line_buf[scan_pos + 1] : '\0';
  if ((c == 'L' || ((c == 'u' || c == 'U') && uliterals)) && (next == '\'' || next == '"')) {
    scan_pos += 2;
    scan_quoted(next, t, start);
    t->kind = next == '"' ? tok_string_literal : tok_char_constant;
    return;
  }
  bool asm_name = asm_text_mode && is_asm_name_char(c);
  if (is_ident_start(c) || asm_name ||
      (c == '\\' && (next == 'u' || next == 'U') && universal_character_names_enabled())) {
    // Scanned through locals: the line is not changed meanwhile.
    const char *text = line_buf.data();
    size_t size = line_buf.size();
    size_t p = scan_pos;
    while (p < size) {
      unsigned char d = static_cast<unsigned char>(text[p]);
      if (identifier_char_table[d] || (asm_text_mode && is_asm_name_char(d))) {
        ++p;
      } else if (d == '\\' && p + 1 < size && (text[p + 1] == 'u' || text[p + 1] == 'U') &&
                 universal_character_names_enabled()) {
        p = scan_identifier_ucn(p, p == start);
      } else {
        break;
      }
    }
    scan_pos = p;
    t->kind = tok_identifier;
    t->text.assign(text + start, p - start);
    return;
  }
  if (is_digit(c) || (c == '.' && is_digit(static_cast<unsigned char>(next)))) {
    // A sign after "p" belongs to the number where hexadecimal floating constants exist or
    // fixed-point constants are on.
    bool p_takes_sign = hex_floats_enabled() || fixed_point;
    ++scan_pos;
    while (scan_pos < line_buf.size()) {
      unsigned char d = static_cast<unsigned char>(line_buf[scan_pos]);
      char prev = line_buf[scan_pos - 1];
      if ((d == '+' || d == '-') &&
          (prev == 'e' || prev == 'E' || (p_takes_sign && (prev == 'p' || prev == 'P'))))
        ++scan_pos;
      else if (identifier_char_table[d] || d == '.')
        ++scan_pos;
      else
        break;
    }
    t->kind = tok_pp_number;
    t->text.assign(line_buf.data() + start, scan_pos - start);
    return;
  }
  if (c == '"' || c == '\'') {
    ++scan_pos;
    scan_quoted(static_cast<char>(c), t, start);
    t->kind = c == '"' ? tok_string_literal : tok_char_constant;
    return;
  }
  if (c == '<' && header_name_wanted) {
    size_t close = line_buf.find('>', scan_pos + 1);
    if (close != std::string::npos) {
      t->kind = tok_header_name;
      t->text.assign(line_buf.data() + start, close + 1 - start);
      scan_pos = close + 1;
      return;
    }
  }
  if (alternative_tokens && scan_digraph(t))
    return;
  size_t left = line_buf.size() - scan_pos;
  for (const a_punctuator *p = punctuators_by_char[c]; p != nullptr; p = p->next_same_char) {
    if (p->length > left)
      continue;
    const char *at = line_buf.data() + scan_pos;
    size_t n = 0;
    while (n < p->length && at[n] == p->text[n])
      ++n;
    if (n < p->length)
      continue;
    if (p->cpp_only && language_mode != lm_cplusplus)
      continue;
    if (p->microsoft_only && !microsoft)
      continue;
    t->kind = p->kind;
    t->text.assign(p->text, p->length);
    scan_pos += p->length;
    return;
  }
  a_token_kind k = single_char_kind[c];
  ++scan_pos;
  if (k == tok_error && c >= 0x80) {
    while (scan_pos < line_buf.size() &&
           (static_cast<unsigned char>(line_buf[scan_pos]) & 0xC0) == 0x80)
      ++scan_pos;
  }
  t->kind = k;
  t->text.assign(line_buf.data() + start, scan_pos - start);
}

} // namespace

void raw_listing_text(const std::string &text) {
  if (text.empty())
    return;
  if (std::fwrite(text.data(), 1, text.size(), raw_listing) != text.size()) {
    FILE *f = raw_listing;
    raw_listing = nullptr;
    std::fclose(f);
    catastrophic_error_at_pos_with_str(189, &null_source_position, error_text(1514));
  }
}

std::string pending_expanded_line;

void note_listing_token(const a_pp_token &t) {
  if (raw_listing == nullptr) return;
  if (t.kind == tok_newline) {
    if (expanded_line_changed) pending_expanded_line = expanded_line + t.ws;
    expanded_line.clear();
    expanded_line_changed = false;
    return;
  }
  if (t.kind == tok_file_mark || t.kind == tok_end_of_source) return;
  if (t.context != nullptr) expanded_line_changed = true;
  append_token_text(&expanded_line, t);
}

void finish_raw_listing_line() {
  gen_raw_listing_output_for_curr_line();
}

void gen_listing_file_line(const char *mark) {
  if (raw_listing == nullptr || target_family == tf_vt || curr_include == nullptr)
    return;
  std::fprintf(raw_listing, "L %lu \"%s\"", curr_include->lines_read + 1, curr_include->curr_name);
  if (*mark != ' ')
    std::fprintf(raw_listing, " %s", mark);
  std::fputc('\n', raw_listing);
}

int token_separation_class(unsigned char c) {
  return separation_class[c];
}

size_t chars_left_on_line() {
  return line_valid && scan_pos < line_buf.size() ? line_buf.size() - scan_pos : 0;
}

namespace {

// The token at scan_pos of the current line, after its white space.
void scan_token_at(a_pp_token *t) {
  t->line_start = !token_seen_on_line;
  token_seen_on_line = true;
  t->pos = position_of_offset(scan_pos);
  t->line_seq = curr_line_seq;
  size_t token_start = scan_pos;
  scan_token(t);
  if (t->kind == tok_semicolon && misra2004_checking && !in_directive && !rescanning_text)
    note_misra_semicolon(token_start, scan_pos);
}

} // namespace

void lex_pp_token(a_pp_token *t) {
  *t = a_pp_token();
  if (file_marks_waiting && take_file_mark(t))
    return;
  // Most tokens follow blanks (or nothing) on a line being read: their white space is the
  // text between. A comment, a carriage return or the line's end take the road below.
  if (line_valid && !in_open_comment) {
    const char *text = line_buf.data();
    size_t size = line_buf.size();
    size_t p = scan_pos;
    while (p < size && is_blank_char(text[p]))
      ++p;
    if (p < size && text[p] != '/' && text[p] != '\r') {
      if (p != scan_pos)
        t->ws = a_pp_text::intern(text + scan_pos, p - scan_pos);
      scan_pos = p;
      scan_token_at(t);
      return;
    }
  }
  std::string ws;
  for (;;) {
    if (!line_valid) {
      if (in_open_comment) {
        if (!read_source_line(false)) {
          in_open_comment = false;
          error_at_pos(6, &open_comment_pos);
          continue;
        }
      } else if (!read_source_line(true)) {
        if (file_marks_waiting && take_file_mark(t))
          return;
        t->kind = tok_end_of_source;
        t->line_seq = last_line_seq + 1;
        // On the last character of the last line.
        t->pos = a_source_position{last_line_seq, last_line_end_column};
        return;
      }
      ws.clear();
      // Marks are queued only as files change, which happens only while a line is read.
      if (file_marks_waiting && take_file_mark(t))
        return;
    }
    if (in_open_comment) {
      if (!skip_block_comment_rest()) {
        line_valid = false;
        if (!in_directive) {
          // The rest of this line belongs to the comment: the line ends here.
        }
        continue;
      }
      if (keep_comments_in_output())
        ws += line_buf.substr(0, scan_pos);
    }
    // White space and comments.
    while (scan_pos < line_buf.size()) {
      char c = line_buf[scan_pos];
      if (c == ' ' || c == '\t' || c == '\v' || c == '\f') {
        ws += c;
        ++scan_pos;
      } else if (c == '\r') {
        a_source_position pos = position_of_offset(scan_pos);
        if (!skipping_lines)
          diag_at_pos(strict ? strict_severity : es_remark, 1381, &pos);
        ws += c;
        ++scan_pos;
      } else if (c == '/' && scan_pos + 1 < line_buf.size() && line_buf[scan_pos + 1] == '*') {
        size_t start = scan_pos;
        open_comment_pos = position_of_offset(scan_pos);
        scan_pos += 2;
        note_comment();
        if (!in_directive && !skipping_lines)
          check_lint_comment(scan_pos, open_comment_pos);
        if (!skip_block_comment_rest()) {
          if (keep_comments_in_output())
            ws += line_buf.substr(start);
          break;
        }
        if (svr4 && define_line_wanted && !skipping_lines && scan_pos == start + 4 &&
            scan_pos < line_buf.size() && !is_blank_char(line_buf[scan_pos])) {
          // SVR4: "/**/" right before a token of a #define line pastes as "##" does.
          warning_at_pos(783, &open_comment_pos);
          t->line_start = !token_seen_on_line;
          token_seen_on_line = true;
          t->kind = tok_hash_hash;
          t->text = a_pp_text::intern("##", 2);
          t->ws = ws;
          t->pos = open_comment_pos;
          t->line_seq = curr_line_seq;
          return;
        }
        if (keep_comments_in_output())
          ws += line_buf.substr(start, scan_pos - start);
        else if (!old_style_preprocessing)
          ws += ' ';
      } else if (c == '/' && scan_pos + 1 < line_buf.size() && line_buf[scan_pos + 1] == '/' &&
                 line_comments_allowed()) {
        note_comment();
        check_line_comment_rules();
        if (keep_comments_in_output())
          ws += line_buf.substr(scan_pos);
        scan_pos = line_buf.size();
      } else {
        break;
      }
    }
    if (in_open_comment) {
      // A comment goes on over the line end; in a directive the line continues.
      line_valid = false;
      if (in_directive)
        continue;
      t->kind = tok_newline;
      t->ws = ws;
      t->line_seq = curr_line_seq;
      t->pos = position_of_offset(line_buf.size());
      return;
    }
    if (scan_pos >= line_buf.size()) {
      line_valid = false;
      t->kind = tok_newline;
      t->ws = ws;
      t->line_seq = curr_line_seq;
      t->pos = position_of_offset(line_buf.size());
      return;
    }
    t->ws = ws;
    scan_token_at(t);
    return;
  }
}

void split_text_into_pp_tokens(const std::string &text, std::string *rest_error,
                               void (*add)(const a_pp_token &, void *), void *data) {
  // The line being read is set aside (not copied) while the text is scanned.
  std::string saved_buf;
  saved_buf.swap(line_buf);
  size_t saved_pos = scan_pos;
  std::vector<an_orig_line_modif> saved_modifs;
  saved_modifs.swap(orig_modif_list);
  int saved_header = header_name_wanted;
  header_name_wanted = 0;
  rescanning_text = true;
  line_buf = text;
  scan_pos = 0;
  std::string ws;
  while (scan_pos < line_buf.size()) {
    char c = line_buf[scan_pos];
    if (c == ' ' || c == '\t') {
      ws += c;
      ++scan_pos;
      continue;
    }
    a_pp_token t;
    t.ws = ws;
    ws.clear();
    scan_token(&t);
    add(t, data);
  }
  if (rest_error != nullptr)
    *rest_error = ws;
  line_buf.swap(saved_buf);
  scan_pos = saved_pos;
  orig_modif_list.swap(saved_modifs);
  rescanning_text = false;
  header_name_wanted = saved_header;
}

namespace {

void add_to_token_vector(const a_pp_token &t, void *data) {
  static_cast<std::vector<a_pp_token> *>(data)->push_back(t);
}

// Scratch space of text_is_one_pp_token.
std::vector<a_pp_token> split_tokens;
// What each text of one character lexes as, found once per unit (most texts of macro lists
// are punctuators): 0 not found yet, 1 one token of one_char_kinds, -1 not one token.
signed char one_char_states[256];
a_token_kind one_char_kinds[256];
const a_pch_rebuilt_variables split_scratch = {
    PCH_REBUILT(split_tokens), PCH_REBUILT(one_char_states), PCH_REBUILT(one_char_kinds)};

// A name, or a number of name characters and dots, is one token as a whole.
bool is_whole_name_or_number(const std::string &text, a_token_kind *kind) {
  if (text.empty() || asm_text_mode)
    return false;
  unsigned char first = static_cast<unsigned char>(text[0]);
  bool number = std::isdigit(first) != 0;
  if (!number && !is_ident_start(first))
    return false;
  for (unsigned char c : text)
    if (!identifier_char_table[c] && !(number && c == '.'))
      return false;
  *kind = number ? tok_pp_number : tok_identifier;
  return true;
}

// The text lexed as it stands.
bool text_splits_into_one_pp_token(const std::string &text, a_token_kind *kind) {
  split_tokens.clear();
  quote_unterminated = false;
  split_text_into_pp_tokens(text, nullptr, add_to_token_vector, &split_tokens);
  if (split_tokens.size() != 1 || split_tokens[0].text != text || !split_tokens[0].ws.empty() ||
      quote_unterminated)
    return false;
  *kind = split_tokens[0].kind;
  return true;
}

} // namespace

bool text_is_one_pp_token(const std::string &text, a_token_kind *kind) {
  if (is_whole_name_or_number(text, kind))
    return true;
  signed char *one_char_state = nullptr;
  if (text.size() == 1 && !asm_text_mode) {
    unsigned char c = static_cast<unsigned char>(text[0]);
    one_char_state = &one_char_states[c];
    if (*one_char_state != 0) {
      *kind = one_char_kinds[c];
      return *one_char_state == 1;
    }
  }
  bool one = text_splits_into_one_pp_token(text, kind);
  if (one_char_state != nullptr) {
    *one_char_state = one ? 1 : -1;
    one_char_kinds[static_cast<unsigned char>(text[0])] = *kind;
  }
  return one;
}

bool keep_comments_in_output() {
  return comments != 0 && preprocessed_text != 0;
}

void set_dollar_identifier_char(bool on) {
  identifier_char_table[static_cast<unsigned char>('$')] = on;
  separation_class[static_cast<unsigned char>('$')] = on ? 2 : 3;
}

void lexical_one_time_init() {
  logical_line_for_diag = current_logical_line;
  for (int c = 0; c < 256; ++c) {
    bool ident = c < 128 && (std::isalnum(c) || c == '_');
    if (c == '$')
      ident = dollar != 0;
    if (std::strchr("[\\]^{|}~", c) != nullptr && c != 0)
      ident = false;
    identifier_char_table[c] = ident;
  }
  for (int c = 0; c < 256; ++c) {
    if (identifier_char_table[c] || c == '.')
      separation_class[c] = 2;
    else if ((c >= 9 && c <= 12) || (c != 0 && std::strchr(" (),;?[]{}~", c) != nullptr))
      separation_class[c] = 1;
    else if (c == ':' && language_mode != lm_cplusplus)
      separation_class[c] = 1;
    else
      separation_class[c] = 3;
  }
  separation_class[static_cast<unsigned char>('\n')] = 1;
  build_punctuator_tables();
  build_suffix_lists();
  if (std::strcmp(token_names[tok_last], "last") != 0)
    internal_error("lexical_one_time_init: initialization of token_names is not correct");
  load_usage_name_tables();
}

bool misra_semicolon_stands_alone(const a_source_position *pos) {
  return semicolons_standing_alone.count({pos->seq, pos->column}) != 0;
}

void clear_lexical_state() {
  curr_token = tok_error;
  std::fill(std::begin(one_char_states), std::end(one_char_states), 0);
  semicolons_standing_alone.clear();
  asm_text_mode = 0;
  misra_comment_seen = 0;
  include_depth = -1;
  curr_include = nullptr;
  curr_line_seq = last_line_seq = 0;
  last_tsn = curr_tsn = 0;
  line_buf.clear();
  line_valid = false;
  in_open_comment = false;
  orig_modif_list.clear();
  token_outside_directive = 0;
  end_of_input = 0;
  comment_count = 0;
  trigraph_warning_given = false;
  last_splice_seq = 0;
  last_line_end_column = 0;
  listing_letter = 0;
  expanded_line.clear();
  expanded_line_changed = false;
  pending_expanded_line.clear();
}

void reset_pp_output();

void check_ucn_table_order(const a_ucn_range *table, size_t count) {
  if (!ucn_table_is_sorted(table, count))
    assertion_failed(__FILE__, __LINE__, "lexical_init:", "UCN_table is not sorted properly");
}

void lexical_init() { check_ucn_table_order(ucn_table, ucn_table_size); }
void lexical_unit_init() {
  pragma_unit_init();
  reset_include_stack();
  reset_pp_output();
  clear_guard_records();
  // A further unit of the run goes on numbering where the last one stopped, so that a
  // position names one line of one file whichever unit reports it. The number just past the
  // last unit's last line stands for that unit's end of file: the further unit starts after
  // it, or its first line would be taken for the other file's end.
  a_seq_number seq = last_line_seq;
  clear_lexical_state();
  if (curr_trans_unit != primary_trans_unit)
    curr_line_seq = last_line_seq = seq + 1;
  token_stream_unit_init();
  token_cache_unit_init();
  clear_stop_token_stack();
  push_stop_token_stack();
}

// The parser reads a unit's first token as it starts (translation_unit), after the start-up
// has opened the source: nothing is read ahead here.
int read_source_token(int, int) {
  return 0;
}
