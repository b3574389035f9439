#pragma once
// Recognition of one option argument, the option table and the -D/-U symbol table.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace LibAsm {

class HvbCommandLine;
class OptionManager;

using OptionHandler = bool (*)(OptionManager &);

struct OptionTableRow {
  char letter;             // single-letter option; 0 for a long option
  const char *name;        // long option name without its prefix; "" for a letter option
  int32_t afterLetterKind; // letters: 0 text required, 2 forbidden, 3 text is the value
  int32_t valueKind;       // 0 required, 1 optional, 2 not allowed
  uint8_t plus;            // written with "+"
  OptionHandler handler;   // true on failure
};

// Rows in search order, ended by a row with letter 0 and an empty name.
extern const OptionTableRow optionTable[];
size_t option_table_size();

class DefineTable {
public:
  enum class State { New, Defined, Undefined };
  struct Entry {
    std::string name;
    State state = State::New;
    std::string value;
  };

  Entry &lookup(const std::string &name);
  void define(const std::string &name, const std::string &value);
  void undefine(const std::string &name);
  // Moves every entry in table order into the options (new entries get the value "1").
  void moveToOptions(HvbCommandLine &commandLine);
  const std::vector<Entry> &entries() const { return entries_; }

private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t> positions_; // name -> index in entries_
};

// Item of split_pairs: name and, when written, its value.
struct OptionItem {
  std::string name;
  bool hasValue = false;
  std::string value;
};

bool split_pairs(const std::string &text, std::vector<OptionItem> &items);
bool split_list(const std::string &text, std::vector<std::string> &items);
bool set_warning_numbers(const std::string &text, bool enable);
bool is_symbol_name(const std::string &text);
inline bool is_valid_symbol_name(const char *text) {
  return text && is_symbol_name(text);
}
bool parse_decimal(const std::string &text, uint32_t &value);
bool parse_hex(const std::string &text, uint32_t &value);

class OptionManager {
public:
  OptionManager(HvbCommandLine &commandLine, DefineTable &defines)
      : commandLine_(commandLine), defines_(defines) {}

  bool parseOption(const std::string &argument);
  bool matchOption();
  const OptionTableRow *findLetter(char letter, bool plus) const;
  const OptionTableRow *findName(const std::string &name, bool plus) const;
  bool setMessageLanguage();

  HvbCommandLine &commandLine() { return commandLine_; }
  DefineTable &defines() { return defines_; }
  const std::string &nameText() const { return nameText_; }
  const std::string &afterLetter() const { return afterLetter_; }
  const std::string &value() const { return value_; }
  uint16_t counter() const { return counter_; }

  // Reports an option error with the name text (and an optional second argument).
  bool fail(uint32_t number, const std::string &second = std::string(), bool withSecond = false);
  void warn(uint32_t number, const std::string &first);

private:
  HvbCommandLine &commandLine_;
  DefineTable &defines_;
  std::string nameText_;
  std::string afterLetter_;
  std::string value_;
  std::string working_;
  uint16_t counter_ = 0;
};

// Handlers of the option table.
namespace option_handlers {
bool banner(OptionManager &);
bool version(OptionManager &);
bool help(OptionManager &);
bool fullHelp(OptionManager &);
bool output(OptionManager &);
bool objPath(OptionManager &);
bool prnPath(OptionManager &);
bool debug(OptionManager &);
bool common(OptionManager &);
bool cpu(OptionManager &);
bool messageLanguage(OptionManager &);
bool define(OptionManager &);
bool undefine(OptionManager &);
bool include(OptionManager &);
bool characterSet(OptionManager &);
bool regMode(OptionManager &);
bool farJump(OptionManager &);
bool errorFile(OptionManager &);
bool warning(OptionManager &);
bool noWarning(OptionManager &);
bool asmOption(OptionManager &);
bool ep(OptionManager &);
bool reserveR2(OptionManager &);
bool dependencyOnly(OptionManager &);
bool dependencyPhony(OptionManager &);
bool dependencyTarget(OptionManager &);
bool dependencyFile(OptionManager &);
bool pic(OptionManager &);
bool pirod(OptionManager &);
bool pid(OptionManager &);
bool gdbCompatible(OptionManager &);
bool makeUsageData(OptionManager &);
bool particular(OptionManager &);
} // namespace option_handlers

} // namespace LibAsm
