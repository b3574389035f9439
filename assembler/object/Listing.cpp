/*
 * Writes the listing to the stream in the assembly settings: title, column header, the lines of
 * each statement and a trailer. `write_listing_statement` picks a layout by token, and the helpers
 * put an 8-digit offset, a 16-character code column and the source line side by side. Two
 * file-wide values carry over between statements, the last line number shown and whether
 * `.version` is the current section. Statements must therefore come in source order, and
 * `reset_listing_lines` has to run before a new listing.
 */
#include "Listing.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "EncodingView.h"
#include "Expansion.h"
#include "Messages.h"
#include "OutputTables.h"
#include "PassControl.h"
#include "SectionKindNames.h"
#include "Sections.h"
#include "Tokens.h"

namespace LibAsm {

namespace {

int g_lastLine = 0;
bool g_inVersion = false;

std::FILE *stream() {
  return assembly_settings().listingStream;
}

void text(const std::string &s) {
  // Without a stream the output is dropped here, so callers need no test of their own; the line
  // state still advances.
  if (stream())
    std::fwrite(s.data(), 1, s.size(), stream());
}

std::string hex8(uint32_t v) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08X", v);
  return buffer;
}

// Keeps only the low byte, so callers can pass a shifted word as it is.
std::string hex2(uint32_t v) {
  char buffer[4];
  std::snprintf(buffer, sizeof buffer, "%02X", v & 0xFF);
  return buffer;
}

void write_location(uint32_t location) {
  text(hex8(location) + " ");
}

// The record's line up to its end (the stored text runs on into the rest of the source); a
// record made by an expansion shows its own mnemonic and operands instead of the marker.
std::string line_text(const StatementRecord &r) {
  if (!r.lineText)
    return std::string();
  // Both tests are needed: an ordinary source line that reads `--` is shown as it stands.
  if (r.expanded && std::strcmp(r.lineText, "--") == 0)
    return expanded_listing_text(r);
  const char *end = r.lineText;
  while (*end && *end != '\n' && *end != '\r')
    ++end;
  return std::string(r.lineText.get(), end);
}

// Columns 26 to the end: line number (blank when 0 or repeated), two spaces, the text.
void write_line_text(const StatementRecord &r) {
  if (!r.lineText) {
    text("\n");
    return;
  }
  char number[16];
  if (r.line == 0 || r.line == g_lastLine) {
    std::strcpy(number, "        ");
  } else {
    std::snprintf(number, sizeof number, "%8d", r.line);
    g_lastLine = r.line;
  }
  text(std::string(number) + "  " + line_text(r) + "\n");
}

void write_code_bytes(const StatementRecord &r) {
  uint32_t n = encoding_size(r);
  std::string code;
  // Low byte first: word0 0x12345678 with four bytes prints as 78563412. Bytes past the eighth are
  // not shown.
  for (uint32_t i = 0; i < n && i < 8; ++i)
    code += hex2(i < 4 ? r.word0 >> (8 * i) : r.word1 >> (8 * (i - 4)));
  code.resize(16, ' ');
  text(code);
}

void write_fill_lines(const StatementRecord &r, uint32_t location, uint8_t fill, uint32_t count) {
  // The first row carries the source line, and long fills are shortened. A count of 30 at location
  // 0 gives a row at 0, the dots, and a last row at 0x18 with 6 bytes; 17 to 24 bytes show the
  // middle row in full.
  write_location(location);
  std::string code;
  for (uint32_t i = 0; i < 8; ++i)
    code += i < count ? hex2(fill) : "  ";
  text(code);
  write_line_text(r);
  if (count <= 8)
    return;
  if (count >= 17 && count <= 24) {
    text(hex8(location + 8) + " ");
    for (int i = 0; i < 8; ++i)
      text(hex2(fill));
    text("\n");
  } else if (count > 24) {
    text("                 ...\n");
  }
  // A remainder of 0 means that the last row is full, so it counts as 8.
  uint32_t last = (count - 8) % 8 ? (count - 8) % 8 : 8;
  // The 9 keeps a full row from starting another one: 16 bytes put the last row at 8, and 17 put
  // it at 16.
  text(hex8(location + (count - 9) / 8 * 8 + 8) + " ");
  for (uint32_t i = 0; i < last; ++i)
    text(hex2(fill));
  text("\n");
}

void write_other(const StatementRecord &r, uint32_t location) {
  if (!r.lineText)
    return;
  write_location(location);
  text(std::string(16, ' '));
  write_line_text(r);
}

// Command texts read from CR LF files: the listing is a text file with LF line ends.
std::string without_carriage_returns(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

const char *kind_name_of(const SectionRecord *record) {
  // Masks out bit 12 and the upper half before the name is looked up; a record without an owner is
  // looked up as kind 0.
  uint32_t kind = record && record->owner ? record->owner->kind() & ~0x1000u & 0xFFFF : 0;
  return section_kind_name(kind);
}

// Adds a second line with the section's name and kind below the source line. The caller has made
// sure that the symbol and its section exist.
void write_section_line(const StatementRecord &r, uint32_t location) {
  write_other(r, location);
  write_location(location);
  text(std::string(16, ' '));
  text(std::string("        -- ") + ".section " + (r.symbol->name ? r.symbol->name : "") + ", " +
       kind_name_of(r.symbol->section) + "\n");
}

} // namespace

void reset_listing_lines() {
  // A number left from the last listing would blank the first line of the next one if the two were
  // equal.
  g_lastLine = 0;
  g_inVersion = false;
}

void write_listing_title() {
  text("QK500 Family Assembler V2.05.00.04 Assemble Source List\n\n");
}

void write_listing_header() {
  write_listing_title();
  text("OFFSET   CODE                  NO  SOURCE STATEMENT\n\n");
}

void write_listing_statement(const StatementRecord &r, uint32_t location) {
  uint32_t c = r.code();
  // Updated before anything is printed, because it decides how later strings are shown.
  if (c == Tok::NewSect || c == Tok::ChSect)
    g_inVersion = r.symbol && r.symbol->name && std::strcmp(r.symbol->name, ".version") == 0;
  if (is_mnemonic_token(static_cast<int>(c))) {
    write_location(location);
    write_code_bytes(r);
    write_line_text(r);
    return;
  }
  if ((c >= 847 && c <= 855) || c == 825) {
    // A record with neither text nor bytes gets no line.
    if (!r.lineText && !encoding_size(r))
      return;
    write_location(location);
    write_code_bytes(r);
    write_line_text(r);
    return;
  }
  switch (c) {
  case Tok::Offset:
    // Tested first, since the unsigned length passed below would wrap.
    if (r.word0 < location) {
      char target[16];
      std::snprintf(target, sizeof target, "0x%x", r.word0);
      as_error().putMessageAndStop(50249, target, r.line);
    }
    write_fill_lines(r, location, 0, r.word0 - location);
    return;
  case Tok::Align: {
    uint32_t a = r.word0;
    uint32_t pad = a && location % a ? a - location % a : 0;
    write_fill_lines(r, location, r.operandCount >= 2 ? static_cast<uint8_t>(r.word1) : 0, pad);
    return;
  }
  case Tok::String826: {
    if (g_inVersion) {
      write_other(r, location);
      return;
    }
    SymbolEntry *s = r.slots[0].term.kind == 4 ? r.slots[0].term.record() : nullptr;
    uint32_t length = r.word0;
    if (!s || length == 0)
      return;
    for (uint32_t at = 0; at < length; at += 8) {
      text(hex8(location + at) + " ");
      std::string code;
      // Two limits apply: bytes from the stored length up to word0 show as 00, and places from
      // word0 on stay blank. A stored length of 3 with word0 = 4 gives three bytes, 00 and four
      // blank pairs.
      for (uint32_t i = at; i < at + 8; ++i)
        code += i < length ? hex2(i < s->length ? s->name[i] : 0) : "  ";
      text(code);
      if (at == 0)
        write_line_text(r);
      else
        text("\n");
    }
    return;
  }
  case Tok::Size840:
  case Tok::Ds:
    if (r.token & (1u << 22)) {
      write_other(r, location);
      return;
    }
    write_fill_lines(r, location, 0, r.word0);
    return;
  case Tok::NewSect:
    if (!r.lineText)
      return;
    // The top flag bit marks a section with a fixed address, which gets the extra line.
    if (r.symbol && r.symbol->section && (r.symbol->section->flags & 0x80000000u))
      write_section_line(r, location);
    else
      write_other(r, location);
    return;
  default:
    write_other(r, location);
    return;
  }
}

void write_listing_trailer() {
  text("\nSection List\nAttr     Size                Name\n\n");
  for (SectionRecord *s = first_section_record(); s; s = s->next) {
    if (!section_number(s) || !s->owner || !s->owner->name)
      continue;
    std::string name = s->owner->name;
    if (name.compare(0, 6, ".debug") == 0 || name.compare(0, 5, ".rela") == 0 ||
        name.compare(0, 6, ".group") == 0 || name == "$iop" || name == ".version" ||
        name == ".note.corvane")
      continue;
    OutputSection *out = output_section(section_number(s));
    // A section of type 8 (no bits) holds no bytes, so its size is the reserved one.
    uint32_t size = out ? (out->type == 8 ? out->reservedSize : out->data.size()) : 0;
    char line[64];
    std::snprintf(line, sizeof line, "%s%8u (%08X) ", kind_name_of(s), size, size);
    text(line + name + "\n");
  }
  std::string commandLine = without_carriage_returns(command_line_parameter_text());
  std::string commandFile = without_carriage_returns(command_file_parameter_text());
  if (is_OutputOptionList()) {
    text("\nCommand Line Parameter\n" + commandLine + "\n");
    if (has_command_file_text())
      text("\nCommand File Parameter\n" + commandFile + "\n");
  } else {
    text("\nCommand Line Parameter\n" + commandFile + "\n");
  }
  text("\n");
}

} // namespace LibAsm
