// Source and output character encodings: the length, value and copy handlers the lexer
// calls through the current slots, the JIS X 0208 code pairs, and the conversion of file
// names between the host code page and the source encoding.
#pragma once

#include <cstddef>
#include <string>

enum a_character_encoding {
  ce_none = 0, // every byte is one character
  ce_euc = 1,
  ce_sjis = 2,
  ce_utf8 = 3,
  ce_big5 = 4,
  ce_gb2312 = 5
};

// Chooses the current handlers; once per run, before the first source line is read.
void select_character_handlers(int source_encoding, int output_encoding);

// The character at text (at most available bytes): its length in bytes, at least 1. An
// invalid sequence counts as one byte and sets error.
size_t multibyte_char_length(const char *text, size_t available, bool *error);
// Its value: the Unicode form in wide-value mode, else the raw bytes as one number.
size_t multibyte_char_value(const char *text, size_t available, unsigned long *value,
                            bool *error);
// Its bytes in the output encoding, appended to out; returns the source bytes used.
size_t translate_multibyte_char(const char *text, size_t available, std::string *out,
                                bool *error);
// File-name scans step over characters of the host code page while on.
void use_host_char_length(bool on);
// The length in bytes of the host code page's character at text: 0 at its end, else at
// least 1. A Shift-JIS, Big5 or GBK second byte can equal "\\", so name scans step by it.
size_t host_char_length(const char *text);

// The code-pair table: 0xFFFF when a code has no pair.
enum a_code_pair_order { cpo_unsorted, cpo_by_unicode, cpo_by_code };
void load_code_pair_table(a_code_pair_order order);
unsigned euc_to_unicode(unsigned code);
unsigned unicode_to_euc(unsigned code);
// Shift-JIS and EUC arithmetic of JIS X 0208 two-byte codes.
unsigned sjis_to_euc_code(unsigned sjis);
unsigned euc_to_sjis_code(unsigned euc);

// File names: host code page to source encoding and back (identity unless the two differ
// in a way these convert). Set up after the options; the result lives until the next call.
void setup_file_name_conversion();
void release_file_name_conversion();
const char *host_name_to_source(const char *name);
const char *source_text_to_host(const char *text);
// The primary source file's name in the source encoding (kept by the set-up).
const char *primary_source_name_in_source_encoding();

// The built-in code pairs (code_pair_table.cpp): {EUC or single-byte code, Unicode, rank},
// ended by an entry whose Unicode value is 0xFFFF.
struct a_code_pair {
  unsigned short code;
  unsigned short unicode;
  unsigned rank;
};
extern const a_code_pair builtin_code_pairs[];
