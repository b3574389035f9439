#pragma once
// The two big-endian tables of the inter-module information: the label differences (key 68:
// every symbol that takes part in a folded label difference) and the gaps of the code
// sections (key 198: labels, `.align` fills and `.offset` gaps), kept while the passes run
// and serialised when `$iop` is sized.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace LibAsm {

struct StatementRecord;
struct SymbolEntry;

struct LabelDifferenceEntry {
  std::string section;
  uint32_t value = 0;
  std::string symbol;
  uint8_t flags = 0; // 128 local, 32 otherwise
};

struct GapRecord {
  uint32_t value = 0;
  uint32_t kind = 0; // 1 label, 2 `.align` fill, 3 `.offset` gap, 4 fill before a named entry
  std::string name;
  uint32_t w1 = 0, w2 = 0, w3 = 0, w4 = 0;
};

// A key-68 entry of the compiler's debug input: offsets into its string table.
struct InputLabelDifference {
  uint32_t section = 0, value = 0, symbol = 0;
  uint8_t flags = 0;
};

struct IopTables {
  std::vector<LabelDifferenceEntry> differences;
  std::vector<std::vector<GapRecord>> gaps; // by section number
  // The compiler's debug input: its tables by key, in directory order, and its key-68 entries.
  bool inputPresent = false;
  std::vector<std::pair<uint8_t, std::vector<uint8_t>>> input;
  std::vector<InputLabelDifference> inputDifferences;
};

IopTables &iop_tables();
void reset_iop_tables();

void add_label_difference_symbol(const char *sectionName, uint32_t value, const SymbolEntry *symbol);
void add_gap_record(uint32_t sectionNumber, uint32_t position, const StatementRecord &record);
void add_gap_label(uint32_t sectionNumber, uint32_t position, const StatementRecord &record);
// Pass 3, with `-goptimize`: the gap records of a statement of an executable section that
// started at `position` (called after its bytes were emitted).
void note_gap_statement(uint32_t sectionNumber, uint32_t position, const StatementRecord &record);

// Reads the `$iop` of the compiler's debug input; false when its layout does not hold.
bool read_iop_tables(const std::vector<uint8_t> &bytes);
bool input_has_iop_table(uint8_t key);
// The input's string table (key 1), empty without one.
const std::vector<uint8_t> *input_string_table();
// The input's tables that the object carries on (keys 48, 51, 64, 67, 69, 72, 79, 81, 82,
// 85, 208), their compiler positions made byte offsets (key 51 only when the input has a
// symbol table; key 48 as read); `text` gives the string at an offset.
std::vector<std::pair<uint8_t, std::vector<uint8_t>>> carried_iop_tables(
    const std::function<std::string(uint32_t)> &text);

// The serialised tables; `offset` gives the string-table offset of a name (added when new).
std::vector<uint8_t> write_label_differences(const std::function<uint32_t(const std::string &)> &offset,
                                             const std::function<std::string(uint32_t)> &text);
// `namedEntry` gives the symbol of the key-83 entry of a name, null when there is none: an
// `.align` fill directly before such a label is written as kind 4.
std::vector<uint8_t> write_gap_table(
    const std::function<uint32_t(const std::string &)> &offset,
    const std::function<std::string(uint32_t)> &sectionName,
    const std::function<const SymbolEntry *(const std::string &)> &namedEntry);

} // namespace LibAsm
