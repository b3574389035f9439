/*
 * Measures, decodes and re-encodes characters of the source, output and host encodings, and
 * converts file names between the host code page and the source encoding.
 * select_character_handlers stores the encodings and picks a length handler for each role; the
 * character and file-name functions work from that state, so it runs first and
 * setup_file_name_conversion after it. Decoding and copying both start with the length handler,
 * which also detects invalid sequences. Copying between EUC, Shift-JIS and UTF-8 goes through a
 * two-byte EUC code, by arithmetic or through a pair table sorted on demand.
 */
#include "code_pages.h"

#include <algorithm>
#include <optional>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fe_options.h"
#include "target.h"
#include "platform/CodePage.h"

namespace {

typedef size_t a_length_handler(const unsigned char *, size_t, bool *);
typedef unsigned long a_value_handler(const unsigned char *, size_t, size_t *, bool *);
typedef size_t a_copy_handler(const unsigned char *, size_t, std::string *, bool *);

bool in_range(unsigned char c, unsigned lo, unsigned hi) {
  return c >= lo && c <= hi;
}

size_t length_none(const unsigned char *, size_t, bool *) {
  return 1;
}

// The length handlers read p[0] unchecked, so n must be at least 1. A bad or cut-off sequence sets
// error and returns 1, which moves the caller past the lead byte alone. They do not clear error;
// the caller does that.
size_t length_euc(const unsigned char *p, size_t n, bool *error) {
  if (p[0] < 0x80)
    return 1;
  if (in_range(p[0], 0xA1, 0xFE)) {
    if (n >= 2 && in_range(p[1], 0xA1, 0xFE))
      return 2;
    *error = true;
    return 1;
  }
  // 0x8E introduces one half-width katakana byte: 8E B1 is a character of two bytes, 8E 41 an
  // error of length 1.
  if (p[0] == 0x8E) {
    if (n >= 2 && in_range(p[1], 0xA1, 0xDF))
      return 2;
    *error = true;
    return 1;
  }
  if (p[0] == 0x8F) {
    if (n >= 3 && in_range(p[1], 0xA1, 0xFE) && in_range(p[2], 0xA1, 0xFE))
      return 3;
    *error = true;
    return 1;
  }
  return 1;
}

// The gap between the two ranges contains the one-byte half-width katakana, 0xA1 to 0xDF, which
// must not be taken for leads.
bool is_sjis_lead(unsigned char c) {
  return in_range(c, 0x81, 0x9F) || in_range(c, 0xE0, 0xFC);
}

size_t length_sjis(const unsigned char *p, size_t n, bool *error) {
  if (!is_sjis_lead(p[0]))
    return 1;
  // 0x7F is the one hole in the second-byte range: 81 7E is a character, 81 7F an error.
  if (n >= 2 && in_range(p[1], 0x40, 0xFC) && p[1] != 0x7F)
    return 2;
  *error = true;
  return 1;
}

// Accepts up to three bytes, enough for values up to 0xFFFF. Leads 0xC0 and 0xC1, stray
// continuation bytes and leads from 0xF0 up match no case and count as one-byte errors.
size_t length_utf8(const unsigned char *p, size_t n, bool *error) {
  if (p[0] < 0x80)
    return 1;
  if (in_range(p[0], 0xC2, 0xDF) && n >= 2 && in_range(p[1], 0x80, 0xBF))
    return 2;
  if (in_range(p[0], 0xE0, 0xEF) && n >= 3 && in_range(p[1], 0x80, 0xBF) &&
      in_range(p[2], 0x80, 0xBF))
    return 3;
  *error = true;
  return 1;
}

size_t length_big5(const unsigned char *p, size_t n, bool *error) {
  if (!in_range(p[0], 0xA1, 0xFE))
    return 1;
  if (n >= 2 && (in_range(p[1], 0x40, 0x7E) || in_range(p[1], 0xA1, 0xFE)))
    return 2;
  *error = true;
  return 1;
}

// Takes the wider GBK ranges, in line with the code page windows_code_page_of gives for this
// encoding.
size_t length_gb2312(const unsigned char *p, size_t n, bool *error) {
  if (!in_range(p[0], 0x81, 0xFE))
    return 1;
  if (n >= 2 && in_range(p[1], 0x40, 0xFE) && p[1] != 0x7F)
    return 2;
  *error = true;
  return 1;
}

// Indexed by a_character_encoding, so the order must follow the enum: ce_sjis is 2 and length_sjis
// has index 2.
a_length_handler *const length_handlers[] = {length_none, length_euc,  length_sjis,
                                             length_utf8, length_big5, length_gb2312};

int source_code = ce_none;
int output_code_now = ce_none;
bool wide_values = true;
// The slot in use; use_host_char_length switches it between the two handlers kept below.
a_length_handler *current_length = length_none;
a_length_handler *source_length = length_none;
a_length_handler *host_length = length_none;

// Raw form: the bytes as one number.
unsigned long raw_value(int encoding, const unsigned char *p, size_t n, size_t *used,
                        bool *error) {
  bool bad = false;
  // The length is stored before the error tests, so a caller can step on even when no value
  // results.
  size_t len = length_handlers[encoding](p, n, &bad);
  *used = len;
  if (bad) {
    *error = true;
    return 0;
  }
  if (len == 3) { // EUC three-byte characters have no raw value
    *error = true;
    return 0;
  }
  return len == 2 ? p[0] * 256ul + p[1] : p[0];
}

// Expects a length that length_utf8 accepted; anything but 1 or 2 is read as three bytes. E3 81 82
// gives 0x3000 + 0x40 + 0x02 = 0x3042.
unsigned long decode_utf8(const unsigned char *p, size_t len) {
  if (len == 1)
    return p[0];
  if (len == 2)
    return ((p[0] & 0x1Ful) << 6) | (p[1] & 0x3F);
  return ((p[0] & 0x0Ful) << 12) | ((p[1] & 0x3Ful) << 6) | (p[2] & 0x3F);
}

// Unicode form.
unsigned long unicode_value(int encoding, const unsigned char *p, size_t n, size_t *used,
                            bool *error) {
  bool bad = false;
  size_t len = length_handlers[encoding](p, n, &bad);
  *used = len;
  if (bad) {
    *error = true;
    return 0;
  }
  switch (encoding) {
  case ce_utf8:
    return decode_utf8(p, len);
  case ce_euc:
  case ce_sjis: {
    if (len == 1) {
      // Half-width katakana lie at a fixed distance in Unicode, so no table is needed: 0xB1 gives
      // 0xFEC0 + 0xB1 = 0xFF71.
      if (encoding == ce_sjis && in_range(p[0], 0xA1, 0xDF))
        return 0xFEC0ul + p[0];
      return p[0];
    }
    if (len == 3) {
      *error = true;
      return 0;
    }
    if (encoding == ce_euc && p[0] == 0x8E)
      return 0xFEC0ul + p[1];
    unsigned code = p[0] * 256u + p[1];
    if (encoding == ce_sjis) {
      // length_sjis accepts leads from 0xF0 up, but they lie beyond JIS X 0208, so they are
      // refused before the arithmetic.
      if (p[0] >= 0xF0) {
        *error = true;
        return 0;
      }
      code = sjis_to_euc_code(code);
    }
    unsigned u = euc_to_unicode(code);
    if (u == 0xFFFF) {
      *error = true;
      return 0;
    }
    return u;
  }
  default:
    // The remaining encodings have no Unicode table here, so their characters keep the raw number
    // even in wide-value mode.
    return raw_value(encoding, p, n, used, error);
  }
}

void append_utf8(unsigned long u, std::string *out) {
  if (u < 0x80) {
    out->push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (u >> 6)));
    out->push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (u >> 12)));
    out->push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
}

void append_code(unsigned code, std::string *out) {
  out->push_back(static_cast<char>(code >> 8));
  out->push_back(static_cast<char>(code & 0xFF));
}

// One character from source to output encoding; returns the source bytes used.
size_t copy_character(int from, int to, const unsigned char *p, size_t n, std::string *out,
                      bool *error) {
  // convert_name passes one error flag for a whole name, so this character's own result needs a
  // separate flag.
  bool bad = false;
  size_t len = length_handlers[from](p, n, &bad);
  // Bytes also go over unchanged when either side is ce_none, Big5 or GB2312, for which there is
  // no conversion here. An invalid byte is then copied as well; in the other cases a space
  // replaces it.
  bool copy_as_is = from == to || from == ce_none || to == ce_none || from == ce_big5 ||
                    from == ce_gb2312 || to == ce_big5 || to == ce_gb2312;
  if (bad)
    *error = true;
  if (copy_as_is) {
    out->append(reinterpret_cast<const char *>(p), len);
    return len;
  }
  if (bad) {
    out->push_back(' ');
    return len;
  }
  if (len == 1 && p[0] < 0x80) {
    out->push_back(static_cast<char>(p[0]));
    return len;
  }
  // Everything else goes through EUC.
  unsigned euc = 0; // two-byte EUC code; 0x8Exx for half-width katakana; 0 when none
  bool three_byte = false;
  if (from == ce_euc) {
    if (len == 3)
      three_byte = true;
    else
      euc = len == 2 ? p[0] * 256u + p[1] : 0;
  } else if (from == ce_sjis) {
    if (len == 1) {
      // Any other single byte leaves euc 0, and the output step then falls back on p[0].
      euc = in_range(p[0], 0xA1, 0xDF) ? 0x8E00u + p[0] : 0;
    } else if (p[0] >= 0xF0) {
      *error = true;
      // 0xA1A1 is the full-width space, the same character as 0x8140 in Shift-JIS and U+3000; it
      // replaces what cannot be converted.
      euc = 0xA1A1;
    } else {
      euc = sjis_to_euc_code(p[0] * 256u + p[1]);
    }
  } else { // UTF-8
    unsigned long u = decode_utf8(p, len);
    // Half-width katakana bypass the table: U+FF71 gives 0x8E00 + (0xFF71 - 0xFEC0) = 0x8EB1.
    unsigned e = u >= 0xFF61 && u <= 0xFF9F ? 0x8E00u + unsigned(u - 0xFEC0) : unicode_to_euc(unsigned(u));
    if (e == 0xFFFF) {
      *error = true;
      e = 0xA1A1;
    }
    euc = e;
  }
  if (to == ce_euc) {
    if (euc == 0)
      out->push_back(static_cast<char>(p[0]));
    else
      append_code(euc, out);
  } else if (to == ce_sjis) {
    // Must be tested before euc == 0: euc is 0 for three-byte characters too, and only their first
    // byte would be written.
    if (three_byte) {
      *error = true;
      append_code(0x8140, out);
    } else if ((euc >> 8) == 0x8E) {
      out->push_back(static_cast<char>(euc & 0xFF));
    } else if (euc == 0) {
      out->push_back(static_cast<char>(p[0]));
    } else {
      append_code(euc_to_sjis_code(euc), out);
    }
  } else { // UTF-8
    unsigned long u;
    if (three_byte) {
      *error = true;
      u = 0x3000;
    } else if ((euc >> 8) == 0x8E) {
      u = 0xFEC0 + (euc & 0xFF);
    } else if (euc == 0) {
      u = p[0];
    } else {
      u = euc_to_unicode(euc);
      if (u == 0xFFFF) {
        *error = true;
        u = 0x3000;
      }
    }
    append_utf8(u, out);
  }
  return len;
}

// The code-pair table, sorted on demand.
std::vector<a_code_pair> code_pairs;
a_code_pair_order code_pair_order = cpo_unsorted;

// Fills the table on first use, up to the 0xFFFF end mark or 12000 entries, and sorts only when
// the wanted order differs from the present one. Each change of conversion direction therefore
// sorts the whole table again.
void sort_code_pairs(a_code_pair_order order) {
  if (code_pairs.empty())
    for (const a_code_pair *e = builtin_code_pairs; e->unicode != 0xFFFF && code_pairs.size() < 12000; ++e)
      code_pairs.push_back(*e);
  if (order == code_pair_order)
    return;
  if (order == cpo_by_unicode)
    std::sort(code_pairs.begin(), code_pairs.end(), [](const a_code_pair &a, const a_code_pair &b) {
      if (a.unicode != b.unicode)
        return a.unicode < b.unicode;
      if (a.rank != b.rank)
        return a.rank > b.rank;
      return a.code < b.code;
    });
  else
    std::sort(code_pairs.begin(), code_pairs.end(), [](const a_code_pair &a, const a_code_pair &b) {
      if (a.code != b.code)
        return a.code < b.code;
      if (a.rank != b.rank)
        return a.rank > b.rank;
      return a.unicode < b.unicode;
    });
  code_pair_order = order;
}

// The entry of the given key and rank.
const a_code_pair *find_pair(bool by_unicode, unsigned key, unsigned rank) {
  // Key ascending, rank descending, exactly as in sort_code_pairs; the binary search depends on
  // the two agreeing and on the table being sorted by this key already.
  auto less = [by_unicode](const a_code_pair &e, std::pair<unsigned, unsigned> k) {
    unsigned v = by_unicode ? e.unicode : e.code;
    if (v != k.first)
      return v < k.first;
    return e.rank > k.second;
  };
  auto it = std::lower_bound(code_pairs.begin(), code_pairs.end(), std::make_pair(key, rank), less);
  // lower_bound may stop at an entry of another key or rank, so the match is checked.
  if (it == code_pairs.end() || (by_unicode ? it->unicode : it->code) != key || it->rank != rank)
    return nullptr;
  return &*it;
}

unsigned look_up_pair(bool by_unicode, unsigned key) {
  if (key < 31)
    return key;
  sort_code_pairs(by_unicode ? cpo_by_unicode : cpo_by_code);
  // Rank 1 is tried first and so wins when a key has several pairs; ranks outside 1 to 8 are never
  // returned.
  for (unsigned rank = 1; rank <= 8; ++rank)
    if (const a_code_pair *e = find_pair(by_unicode, key, rank))
      return by_unicode ? e->code : e->unicode;
  return 0xFFFF;
}

// File names.
enum a_name_conversion { nc_identity, nc_euc_sjis, nc_utf8_host };
a_name_conversion name_conversion = nc_identity;
unsigned host_code_page_number = 0;
std::string name_buffer;
std::string primary_name;

// text must not point into name_buffer, which is cleared before text is read. Invalid characters
// become spaces, and the error flag is dropped.
const char *convert_name(const char *text, int from, int to) {
  name_buffer.clear();
  const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
  size_t n = std::char_traits<char>::length(text);
  bool error = false;
  while (n > 0) {
    size_t used = copy_character(from, to, p, n, &name_buffer, &error);
    p += used;
    n -= used;
  }
  return name_buffer.c_str();
}

const char *convert_name_by_code_page(const char *text, unsigned from, unsigned to) {
  std::optional<std::string> converted =
      platform::convertCodePage(from, to, text, platform::Unconvertible::Replace);
  // If the platform cannot convert the name, it is passed on as given.
  name_buffer = converted ? *converted : std::string(text);
  return name_buffer.c_str();
}

// 0 tells setup_file_name_conversion that host names need no conversion.
unsigned windows_code_page_of(int encoding) {
  switch (encoding) {
  case ce_sjis:
    return platform::kCodePageShiftJis;
  case ce_big5:
    return platform::kCodePageBig5;
  case ce_gb2312:
    return platform::kCodePageGbk;
  default:
    return 0;
  }
}

} // namespace

// Two JIS rows share a lead byte, and a second byte from 0x9F up selects the even one. For 82 A0
// the row is 2 * 0x82 - 0xE1 = 0x23, so row + 1 = 0x24 and 0xA0 - 0x7E = 0x22 give 0xA4A2.
unsigned sjis_to_euc_code(unsigned sjis) {
  unsigned s1 = sjis >> 8, s2 = sjis & 0xFF;
  unsigned row = 2 * s1 - (s1 < 0xA0 ? 0xE1 : 0x161);
  if (s2 >= 0x9F)
    return (((row + 1) | 0x80) << 8) | ((s2 - 0x7E) | 0x80);
  // Second bytes above 0x7E are shifted by one more, because Shift-JIS skips 0x7F.
  return ((row | 0x80) << 8) | ((s2 - (s2 > 0x7E ? 0x20 : 0x1F)) | 0x80);
}

// Inverse of sjis_to_euc_code: A4 A2 loses its high bits to become 24 22, the lead is 0x12 + 0x70
// = 0x82, and the even row gives 0x22 + 0x7E = 0xA0.
unsigned euc_to_sjis_code(unsigned euc) {
  unsigned c1 = (euc >> 8) & 0x7F, c2 = euc & 0x7F;
  unsigned first = ((c1 + 1) >> 1) + (c1 < 0x5F ? 0x70 : 0xB0);
  unsigned second = (c1 & 1) == 0 ? c2 + 0x7E : c2 + (c2 > 0x5F ? 0x20 : 0x1F);
  return (first << 8) | second;
}

void load_code_pair_table(a_code_pair_order order) {
  sort_code_pairs(order);
}

unsigned euc_to_unicode(unsigned code) {
  return look_up_pair(false, code);
}

unsigned unicode_to_euc(unsigned code) {
  return look_up_pair(true, code);
}

void select_character_handlers(int source_encoding, int output_encoding) {
  if (source_encoding < ce_none || source_encoding > ce_gb2312)
    source_encoding = ce_none;
  if (output_encoding < ce_none || output_encoding > ce_gb2312)
    output_encoding = ce_none;
  source_code = source_encoding;
  output_code_now = output_encoding;
  // The QK500 and ZM16 families take the raw bytes as a wide character's value.
  wide_values = target_family != tf_qk500 && target_family != tf_zm16;
  // The code-pair table is loaded and sorted by the first conversion that needs it.
  current_length = length_handlers[source_encoding];
  // For tf_vt a zero means that the system's ANSI code page decides; for other families it stays
  // ce_none.
  int host = os_kanji_code;
  if (host == 0 && target_family == tf_vt) {
    switch (platform::ansiCodePage()) {
    case 932:
      host = ce_sjis;
      break;
    case 936:
      host = ce_gb2312;
      break;
    case 950:
      host = ce_big5;
      break;
    default:
      break;
    }
  }
  host_code_page_number = windows_code_page_of(host);
  source_length = current_length;
  // host has not been limited to the enum's range so far, so it is checked before it indexes the
  // table.
  host_length = length_handlers[host >= ce_none && host <= ce_gb2312 ? host : ce_none];
}

size_t multibyte_char_length(const char *text, size_t available, bool *error) {
  *error = false;
  if (available == 0)
    return 0;
  // Follows use_host_char_length, whereas the value and translate functions keep to source_code.
  return current_length(reinterpret_cast<const unsigned char *>(text), available, error);
}

// At least one byte must be available, since the length handlers read text[0] at once.
size_t multibyte_char_value(const char *text, size_t available, unsigned long *value,
                            bool *error) {
  *error = false;
  size_t used = 1;
  const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
  *value = wide_values ? unicode_value(source_code, p, available, &used, error)
                       : raw_value(source_code, p, available, &used, error);
  return used;
}

size_t translate_multibyte_char(const char *text, size_t available, std::string *out,
                                bool *error) {
  *error = false;
  return copy_character(source_code, output_code_now,
                        reinterpret_cast<const unsigned char *>(text), available, out, error);
}

void use_host_char_length(bool on) {
  current_length = on ? host_length : source_length;
}

size_t host_char_length(const char *text) {
  // Four bytes cover the longest character, and stopping at the terminator keeps a lead byte at
  // the end of the string from drawing it in.
  size_t available = strnlen(text, 4);
  if (available == 0)
    return 0;
  bool error = false;
  return host_length(reinterpret_cast<const unsigned char *>(text), available, &error);
}

void setup_file_name_conversion() {
  name_conversion = nc_identity;
  // EUC against a Shift-JIS host needs only the arithmetic above; UTF-8 against a double-byte host
  // goes through the platform.
  if (source_code == ce_euc && host_code_page_number == platform::kCodePageShiftJis)
    name_conversion = nc_euc_sjis;
  else if (source_code == ce_utf8 && host_code_page_number != 0)
    name_conversion = nc_utf8_host;
  // Stored in a string of its own, so the name outlasts later conversions that reuse name_buffer.
  if (primary_source_file_name != nullptr)
    primary_name = host_name_to_source(primary_source_file_name);
}

void release_file_name_conversion() {
  name_buffer.clear();
  name_buffer.shrink_to_fit();
}

const char *host_name_to_source(const char *name) {
  switch (name_conversion) {
  case nc_euc_sjis:
    return convert_name(name, ce_sjis, ce_euc);
  case nc_utf8_host:
    return convert_name_by_code_page(name, host_code_page_number, platform::kCodePageUtf8);
  default:
    // The caller's own pointer comes back, so the result lives only as long as the argument.
    return name;
  }
}

const char *source_text_to_host(const char *text) {
  switch (name_conversion) {
  case nc_euc_sjis:
    return convert_name(text, ce_euc, ce_sjis);
  case nc_utf8_host:
    return convert_name_by_code_page(text, platform::kCodePageUtf8, host_code_page_number);
  default:
    return text;
  }
}

const char *primary_source_name_in_source_encoding() {
  return primary_name.c_str();
}
