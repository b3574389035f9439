#pragma once
#include <string>

// Code-page services of the assembler: the system's ANSI code page, the lead-byte test of
// double-byte code pages and conversions between code pages (iconv; the process locale is
// never changed).
namespace LibAsm {

// 932 for Shift-JIS locales, 936 GBK, 950 Big5, 1252 Latin-1, 65001 otherwise.
// QK_ANSI_CODEPAGE overrides the probe (see platform/CodePage.h).
int system_code_page();

// Code page of the run (set once at start; defaults to system_code_page()).
int process_code_page();
void set_process_code_page(int codePage);

// True when `byte` starts a two-byte character in `codePage`.
bool is_lead_byte(unsigned char byte, int codePage);
inline bool is_lead_byte(unsigned char byte) {
  return is_lead_byte(byte, process_code_page());
}

// iconv name of a code page number ("CP932", "UTF-8", ...); empty when unknown.
std::string code_page_charset(int codePage);

bool is_valid_utf8(const std::string &text);

// Converts `text` between code pages; false when a character cannot be converted.
bool convert_code_page(const std::string &text, int fromCodePage, int toCodePage, std::string &out);

} // namespace LibAsm
