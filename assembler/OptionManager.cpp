/*
 * Turns command-line option strings into settings. OptionManager::parseOption splits one string
 * into a name, the text after its letter and a value, finds its row in optionTable, checks which
 * parts are present and calls the row's handler, which writes the assembly options, the run
 * options or the DefineTable. Handlers and the split functions return true for failure, while
 * is_symbol_name and the number parsers return true for success. Definitions gather in the
 * DefineTable in command-line order, and moveToOptions passes them on after the last -D or -U.
 */
#include "OptionManager.h"

#include <cctype>
#include <strings.h>

#include "CommandLine.h"
#include "Messages.h"
#include "Paths.h"

namespace LibAsm {

// ---- value syntax ----

bool is_symbol_name(const std::string &text) {
  if (text.empty())
    return false;
  auto first = [](unsigned char c) {
    // In ASCII '@' stands directly before 'A', so the range '@' to 'Z' admits '@' and the
    // capitals. Digits and '$' are accepted only from the second character on.
    return c == '.' || (c >= '@' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') || c == '~';
  };
  if (!first(static_cast<unsigned char>(text[0])))
    return false;
  for (size_t i = 1; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (!first(c) && c != '$' && !(c >= '0' && c <= '9'))
      return false;
  }
  return true;
}

// Accepts digits only, without sign or blanks, and leaves `value` unchanged on failure.
bool parse_decimal(const std::string &text, uint32_t &value) {
  if (text.empty())
    return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
    // Checking after each digit keeps v below 2^32 before the next multiplication, so the 64-bit
    // sum cannot wrap. 4294967295 passes; 4294967296 is refused at its last digit.
    if (v > 0xFFFFFFFFull)
      return false;
  }
  value = static_cast<uint32_t>(v);
  return true;
}

// Takes the digits without a 0x prefix, which the caller strips, and leaves `value` unchanged on
// failure.
bool parse_hex(const std::string &text, uint32_t &value) {
  if (text.empty())
    return false;
  uint64_t v = 0;
  int significant = 0;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c)))
      return false;
    int digit =
        std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10);
    // Leading zeros do not count towards the limit of eight digits: 000000001 is accepted as 1,
    // while 100000000 is refused at its ninth digit.
    if (significant > 0 || digit != 0)
      ++significant;
    if (significant > 8)
      return false;
    v = v * 16 + static_cast<uint64_t>(digit);
  }
  value = static_cast<uint32_t>(v);
  return true;
}

// Splits "name,name=value,..." and returns true when the text is malformed: empty, with an empty
// name (a trailing comma counts as one), or with a second '=' in a value. Items read before the
// bad place stay in `items`, and asmOption makes use of them. "A,B=" gives A without a value and B
// with an empty one, which hasValue tells apart.
bool split_pairs(const std::string &text, std::vector<OptionItem> &items) {
  items.clear();
  if (text.empty())
    return true;
  size_t i = 0;
  while (true) {
    if (i >= text.size() || text[i] == ',' || text[i] == '=')
      return true; // empty name
    size_t nameEnd = text.find_first_of(",=", i);
    OptionItem item;
    item.name = text.substr(i, nameEnd == std::string::npos ? std::string::npos : nameEnd - i);
    if (nameEnd == std::string::npos) {
      items.push_back(item);
      return false;
    }
    if (text[nameEnd] == ',') {
      items.push_back(item);
      i = nameEnd + 1;
      continue;
    }
    item.hasValue = true;
    size_t valueStart = nameEnd + 1;
    // The value of -db2 runs to the end of the whole text, so it may hold commas and '=':
    // "-db2=a,b=c" gives the single value "a,b=c". This must come before the search for the next
    // comma.
    if (!strcasecmp(item.name.c_str(), "-db2")) {
      item.value = text.substr(valueStart);
      items.push_back(item);
      return false;
    }
    size_t valueEnd = text.find(',', valueStart);
    item.value = text.substr(valueStart, valueEnd == std::string::npos ? std::string::npos
                                                                       : valueEnd - valueStart);
    if (item.value.find('=') != std::string::npos)
      return true;
    items.push_back(item);
    if (valueEnd == std::string::npos)
      return false;
    i = valueEnd + 1;
  }
}

// Returns true for an empty text or an empty item, so "a,,b" and "a," are both refused; the items
// before the empty one remain in `items`.
bool split_list(const std::string &text, std::vector<std::string> &items) {
  items.clear();
  if (text.empty())
    return true;
  size_t i = 0;
  while (true) {
    size_t end = text.find(',', i);
    std::string item = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
    if (item.empty())
      return true;
    items.push_back(item);
    if (end == std::string::npos)
      return false;
    i = end + 1;
  }
}

namespace {

// A number without 0x is decimal even with a leading zero, so 010 is ten. The upper limit applies
// to both notations: 0x1869F is 99999 and just passes.
bool parse_warning_number(const std::string &text, uint32_t &value) {
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    if (!parse_hex(text.substr(2), value))
      return false;
  } else if (!parse_decimal(text, value)) {
    return false;
  }
  return value <= 99999;
}

} // namespace

// Switches the listed warnings in the message table at once, item by item, so a later option
// overrides an earlier one for the same number. When a malformed item makes it return true, the
// items before it have already taken effect.
bool set_warning_numbers(const std::string &text, bool enable) {
  std::vector<std::string> items;
  if (split_list(text, items))
    return true;
  MessageDB &db = message_db();
  for (const std::string &item : items) {
    // The search starts at the second character so that a leading dash is not read as a range with
    // no lower end; "-5" then goes to the number parser whole and is refused.
    size_t dash = item.find('-', 1);
    if (dash == std::string::npos) {
      uint32_t number;
      if (!parse_warning_number(item, number))
        return true;
      db.setWarningEnabled(number, enable);
    } else {
      uint32_t a, b;
      if (!parse_warning_number(item.substr(0, dash), a) ||
          !parse_warning_number(item.substr(dash + 1), b))
        return true;
      // A range may be written backwards: 20-10 switches 10 to 20.
      if (a > b)
        std::swap(a, b);
      db.setWarningRangeEnabled(a, b, enable);
    }
  }
  return false;
}

// ---- DefineTable ----

DefineTable::Entry &DefineTable::lookup(const std::string &name) {
  // emplace stores the position that a new entry is about to take, so the entry must be appended
  // right after it. For a known name nothing is inserted and the stored position leads to the
  // existing entry.
  auto found = positions_.emplace(name, entries_.size());
  if (!found.second)
    return entries_[found.first->second];
  entries_.push_back(Entry{name, State::New, std::string()});
  return entries_.back();
}

// The last definition wins. Two -D of one name warn with 50647, even when the values are equal,
// and a -D after a -U warns with 50649. The message texts must be added before the warning that
// uses them, the newer option first.
void DefineTable::define(const std::string &name, const std::string &value) {
  Entry &entry = lookup(name);
  OutputMessage &out = output_message();
  if (entry.state == State::Defined) {
    out.addArgument("-D" + name);
    out.warning(50647, 0);
  } else if (entry.state == State::Undefined) {
    out.addArgument("-D" + name);
    out.addArgument("-U" + name);
    out.warning(50649, 0);
  }
  entry.state = State::Defined;
  entry.value = value;
}

void DefineTable::undefine(const std::string &name) {
  Entry &entry = lookup(name);
  if (entry.state == State::Defined) {
    OutputMessage &out = output_message();
    out.addArgument("-U" + name);
    out.addArgument("-D" + name);
    out.warning(50649, 0);
  }
  // The entry is kept, not removed, so that the name holds its place in the order and the
  // undefinition itself can be passed on. Repeating -U gives no warning.
  entry.state = State::Undefined;
  entry.value.clear();
}

// Call this after the last define or undefine: with the positions gone, a later one would append a
// second entry for a name already present.
void DefineTable::moveToOptions(HvbCommandLine &commandLine) {
  // Names are no longer looked up; the options get room for every entry at once (a driver
  // passes definitions by the ten thousand).
  std::unordered_map<std::string, size_t>().swap(positions_);
  size_t defined = 0;
  for (const Entry &entry : entries_)
    if (entry.state != State::Undefined)
      ++defined;
  commandLine.reserveDefinitions(defined);
  for (Entry &entry : entries_) {
    if (entry.state == State::Undefined) {
      // The null value marks an undefinition, which differs from a name defined as empty text,
      // passed as a pointer to an empty string.
      commandLine.addDefinition(entry.name, nullptr);
    } else {
      if (entry.state == State::New)
        entry.value = "1";
      commandLine.addDefinition(entry.name, &entry.value);
    }
  }
}

// ---- OptionManager ----

bool OptionManager::fail(uint32_t number, const std::string &second, bool withSecond) {
  // The option's own text is always the first message argument and `second` the next. The result
  // is always true, so that a caller can report and fail in one return statement.
  OutputMessage &out = output_message();
  out.addArgument(nameText_);
  if (withSecond)
    out.addArgument(second);
  out.error(number, 0);
  return true;
}

void OptionManager::warn(uint32_t number, const std::string &first) {
  output_message().addArgument(first);
  output_message().warning(number, 0);
}

bool OptionManager::parseOption(const std::string &argument) {
  // Handled before the counter is raised, so -goptimize in front of -Xmsg_lang does not break the
  // rule that the language option comes first.
  if (argument == "-goptimize") {
    commandLine_.assemblyOptions().goptimize = 1;
    return false;
  }
  // The parts of the previous option are cleared because matchOption fills only those that the new
  // one has, and the checks and handlers take an empty text as absent.
  nameText_.clear();
  afterLetter_.clear();
  value_.clear();
  working_ = argument;
  ++counter_;
  bool failed = matchOption();
  working_.clear();
  return failed;
}

// The table ends at the row with neither letter nor name. A row serves either '-' or '+', so the
// same letter can have one row for each sign.
const OptionTableRow *OptionManager::findLetter(char letter, bool plus) const {
  for (const OptionTableRow *row = optionTable; row->letter || row->name[0]; ++row)
    if (row->letter && row->letter == letter && (row->plus != 0) == plus)
      return row;
  return nullptr;
}

const OptionTableRow *OptionManager::findName(const std::string &name, bool plus) const {
  for (const OptionTableRow *row = optionTable; row->letter || row->name[0]; ++row)
    if (!row->letter && name == row->name && (row->plus != 0) == plus)
      return row;
  return nullptr;
}

bool OptionManager::matchOption() {
  if (working_.empty() || (working_[0] != '-' && working_[0] != '+')) {
    output_message().internalError(50900, 0);
    return true;
  }
  bool plus = working_[0] == '+';
  if (working_.size() == 1) {
    nameText_ = working_;
    return fail(50608);
  }
  // Letter rows are tried before named ones, so a letter row takes every option that begins with
  // its letter and sign, whatever follows.
  const OptionTableRow *row = findLetter(working_[1], plus);
  if (row) {
    nameText_ = working_.substr(0, 2);
    // With kind 3, as with -o, everything after the letter is the value, '=' included.
    // After-letter text A=1 thus stays the value "A=1", while the branch for other letters splits
    // it into after-letter text A and value 1.
    if (row->afterLetterKind == 3) {
      afterLetter_ = working_.substr(2);
      value_ = afterLetter_;
    } else if (row->letter == 'o') {
      afterLetter_ = working_.substr(2);
      value_ = afterLetter_;
    } else {
      size_t equals = working_.find('=');
      if (equals != std::string::npos) {
        // The value is taken before the text is cut at '=', and the name or after-letter text is
        // read only after the cut, so that it does not contain the value.
        value_ = working_.substr(equals + 1);
        working_.erase(equals);
      }
      afterLetter_ = working_.substr(2);
    }
  } else {
    size_t equals = working_.find('=');
    if (equals != std::string::npos) {
      value_ = working_.substr(equals + 1);
      working_.erase(equals);
    }
    nameText_ = working_;
    row = findName(working_.substr(1), plus);
  }
  if (!row)
    return fail(50608);

  // A bare -o skips the value checks, leaving it to the after-letter checks below, which report
  // 50612 if the row requires text there.
  bool skipValueCheck = row->letter == 'o' && afterLetter_.empty();
  if (!skipValueCheck) {
    // Kind 2 forbids a value and kind 0 requires one; other kinds leave it optional. Only the text
    // counts, so an '=' with nothing after it is the same as no value. The after-letter kinds
    // below follow the same numbering.
    if (row->valueKind == 2 && !value_.empty())
      return fail(50609);
    if (row->valueKind == 0 && value_.empty())
      return fail(50610);
  }
  if (row->letter) {
    if (row->afterLetterKind == 2 && !afterLetter_.empty())
      return fail(50611);
    if (row->afterLetterKind == 0 && afterLetter_.empty())
      return fail(50612);
  }
  if (nameText_ == "-Xmsg_lang" && setMessageLanguage())
    return true;
  return row->handler(*this);
}

bool OptionManager::setMessageLanguage() {
  // The language is switched before the position is checked, so 50664 is already reported under
  // the new language. An unknown name leaves the language as it was.
  MessageDB &db = message_db();
  if (value_ == "japanese")
    db.setLanguage(932);
  else if (value_ == "english")
    db.setLanguage(1232);
  else
    return fail(50613);
  if (counter_ != 1) {
    output_message().error(50664, 0);
    return true;
  }
  return false;
}

// ---- handlers ----

namespace option_handlers {

namespace {

AssemblyOptions &assembly(OptionManager &m) {
  return m.commandLine().assemblyOptions();
}
RunOptions &run(OptionManager &m) {
  return m.commandLine().runOptions();
}

std::string in_current_folder(OptionManager &m, const std::string &name) {
  return combine_path(assembly(m).currentFolder, name);
}

// Output-file check of -o, -Xerror_file and -MF; stores the full path in `field`.
bool output_file_check(OptionManager &m, std::string &field, bool &alreadySet) {
  // The file need not exist, but it must not name an existing folder and its parent folder must
  // exist. Messages show the path as the user wrote it, while `field` receives the full one, and
  // only on success. A repeated option warns and the last one wins.
  std::string full = in_current_folder(m, m.value());
  if (is_folder(full))
    return m.fail(50603, m.value(), true);
  std::string parent = combine_path(full, "..");
  if (!is_folder(parent))
    return m.fail(50604, combine_path(m.value(), ".."), true);
  if (alreadySet)
    m.warn(50647, m.nameText());
  field = full;
  alreadySet = true;
  return false;
}

// An option without a value means the current folder. Otherwise anything that exists is accepted,
// file or folder.
bool existence_check(OptionManager &m, std::string &path) {
  if (m.value().empty()) {
    path = assembly(m).currentFolder;
    return false;
  }
  path = in_current_folder(m, m.value());
  if (!path_exists(path))
    return m.fail(50607, m.value(), true);
  return false;
}

// Index of `value` in `choices`, -1 when absent.
int choice_index(const std::string &value, std::initializer_list<const char *> choices) {
  // Callers store the index, or a number computed from it, as the option's code, so the order of
  // the choices matters: inserting one in the middle renumbers those after it.
  int index = 0;
  for (const char *choice : choices) {
    if (value == choice)
      return index;
    ++index;
  }
  return -1;
}

// -Xcharacter_set, -Xreg_mode, -Xep, -Xcpu: a choice that warns when changed.
bool set_choice(OptionManager &m, uint8_t &specified, int32_t &field, int32_t newValue) {
  // The flag is needed because a field may hold 0 as a real choice, such as "none" for the
  // character set, and so cannot show whether the option was given. Repeating the same choice is
  // silent.
  if (specified && field != newValue)
    m.warn(50647, m.nameText());
  specified = 1;
  field = newValue;
  return false;
}

// The text is printed while options are still being parsed; parsing goes on, and the flag records
// that the run should end after the information.
bool information(OptionManager &m, void (*print)()) {
  print();
  run(m).stopAfterInformation = 1;
  return false;
}

} // namespace

bool banner(OptionManager &m) {
  return information(m, print_banner);
}
bool version(OptionManager &m) {
  return information(m, print_version);
}
bool help(OptionManager &m) {
  return information(m, print_help);
}
bool fullHelp(OptionManager &m) {
  return information(m, print_full_help);
}

bool output(OptionManager &m) {
  RunOptions &r = run(m);
  bool set = r.objectFileGiven;
  bool alsoSet = r.objectFileGiven;
  if (output_file_check(m, r.objectFile, set))
    return true;
  if (alsoSet)
    m.warn(50647, m.nameText());
  r.objectFileAsWritten = m.value();
  r.objectFileGiven = true;
  return false;
}

bool objPath(OptionManager &m) {
  RunOptions &r = run(m);
  std::string path;
  if (existence_check(m, path))
    return true;
  if (!r.objPathAsWritten.empty())
    m.warn(50647, m.nameText());
  if (r.objPathGiven)
    m.warn(50647, m.nameText());
  r.objPathAsWritten = m.value();
  r.objPath = path;
  r.objPathGiven = true;
  return false;
}

bool prnPath(OptionManager &m) {
  RunOptions &r = run(m);
  std::string path;
  if (existence_check(m, path))
    return true;
  if (!r.prnPath.empty())
    m.warn(50647, m.nameText());
  r.prnPath = path;
  return false;
}

bool debug(OptionManager &m) {
  assembly(m).debugInformation = 1;
  return false;
}

bool common(OptionManager &m) {
  if (choice_index(m.value(), {"tq40e3v5", "tq40e3", "qk500"}) < 0)
    return m.fail(50613);
  AssemblyOptions &a = assembly(m);
  if (!a.seriesText.empty())
    m.warn(50647, m.nameText());
  a.seriesText = m.value();
  // The three accepted names all select the same family; they differ only in the text kept. Unlike
  // the options that use set_choice, repeating the same name warns too.
  a.familyCode = kFamilyQK500;
  return false;
}

bool cpu(OptionManager &m) {
  int index = choice_index(m.value(), {"c1b", "c1a", "c1bh", "c1ah", "c2bh", "c2ah"});
  if (index < 0)
    return m.fail(50613);
  AssemblyOptions &a = assembly(m);
  // The core codes follow the order of the list: c1b gives 769, c1a 770 and c2ah 774.
  return set_choice(m, a.coreSpecified, a.coreCode, 769 + index);
}

// matchOption has already applied the language before it calls the handler; the row still needs
// one because the call is unconditional.
bool messageLanguage(OptionManager &) {
  return false;
}

// A malformed list is refused before anything is defined, but a bad name among well-formed items
// is only skipped. "A,B=2,3C" defines A as 1 and B as 2, reports 50645 for 3C and returns failure.
// "A=" defines A as empty text, not as 1.
bool define(OptionManager &m) {
  std::vector<OptionItem> items;
  if (split_pairs(m.value(), items) || items.empty())
    return m.fail(50617);
  bool failed = false;
  for (const OptionItem &item : items) {
    if (!is_symbol_name(item.name)) {
      failed = m.fail(50645, item.name, true);
      continue;
    }
    m.defines().define(item.name, item.hasValue ? item.value : "1");
  }
  return failed;
}

bool undefine(OptionManager &m) {
  std::vector<std::string> names;
  if (split_list(m.value(), names))
    return m.fail(50617);
  bool failed = false;
  for (const std::string &name : names) {
    if (!is_symbol_name(name)) {
      failed = m.fail(50645, name, true);
      continue;
    }
    m.defines().undefine(name);
  }
  return failed;
}

// A folder that cannot be used only warns, with 50605 when the path exists but is no folder and
// 50606 when nothing is there; the option still succeeds.
bool include(OptionManager &m) {
  std::vector<std::string> folders;
  if (split_list(m.value(), folders))
    return m.fail(50617);
  AssemblyOptions &a = assembly(m);
  for (const std::string &folder : folders) {
    std::string full = in_current_folder(m, folder);
    if (is_folder(full)) {
      // Both lists grow together, so the same index gives a folder's full path in one and its
      // written form in the other.
      a.includeFolders.push_back(full);
      a.includeFoldersAsWritten.push_back(folder);
      continue;
    }
    OutputMessage &out = output_message();
    out.addArgument(m.nameText());
    out.addArgument(folder);
    out.warning(path_exists(full) ? 50605 : 50606, 0);
  }
  return false;
}

bool characterSet(OptionManager &m) {
  int index = choice_index(m.value(), {"none", "sjis", "euc_jp", "utf8", "big5", "gb2312"});
  if (index < 0)
    return m.fail(50613);
  AssemblyOptions &a = assembly(m);
  return set_choice(m, a.characterSetSpecified, a.characterSet, index);
}

bool regMode(OptionManager &m) {
  // Parallel to the choices below: index 1 is "22" and stores 22. A new mode must go into both
  // lists at the same position.
  static const int32_t modes[] = {0, 22, 32};
  int index = choice_index(m.value(), {"common", "22", "32"});
  if (index < 0)
    return m.fail(50613);
  AssemblyOptions &a = assembly(m);
  return set_choice(m, a.regModeSpecified, a.regMode, modes[index]);
}

bool farJump(OptionManager &m) {
  assembly(m).farJump = 1;
  return false;
}

bool errorFile(OptionManager &m) {
  RunOptions &r = run(m);
  // A stored path doubles as the sign that the option was given before, so the flag set by the
  // check can be dropped.
  bool set = !r.errorFile.empty();
  return output_file_check(m, r.errorFile, set);
}

namespace {
bool warning_list(OptionManager &m, bool enable, std::vector<std::string> &kept) {
  if (set_warning_numbers(m.value(), enable))
    return m.fail(50613);
  std::vector<std::string> items;
  // The same text has just been split successfully, so this split cannot fail and its result is
  // ignored. The items are kept as written, with ranges not expanded.
  split_list(m.value(), items);
  kept.insert(kept.end(), items.begin(), items.end());
  return false;
}
} // namespace

bool warning(OptionManager &m) {
  return warning_list(m, true, assembly(m).warningItems);
}
bool noWarning(OptionManager &m) {
  return warning_list(m, false, assembly(m).noWarningItems);
}

// A list that mixes switches and input files: "-am,x.s,-db2=a,b" turns on the macro listing
// switch, adds x.s as an input and stores "a,b" as the db2 file. Items read before a malformed
// place still take effect, although the option then returns failure.
bool asmOption(OptionManager &m) {
  static const struct {
    const char *name;
    DeveloperSwitch which;
  } switches[] = {
      {"-V", DevNoVersion},
      {"-am", DevMacroListing},
      {"-###3", DevDebug3},
      {"-###1234", DevDebug1234},
      {"-debug_codegen", DevDebugCodegen},
      {"-debug_comment", DevDebugComment},
      {"-debug_expand_instr", DevDebugExpand},
      {"-debug_print", DevDebugPrint},
      {"-debug_rela_print", DevRelaPrint},
      {"-print_error_message", DevPrintError},
      {"-convert_zm16_rela", DevConvertZm16},
      {"-debug_error", DevDebugError},
  };
  std::vector<OptionItem> items;
  bool failed = split_pairs(m.value(), items);
  AssemblyOptions &a = assembly(m);
  for (const OptionItem &item : items) {
    if (!item.name.empty() && item.name[0] == '-') {
      if (item.hasValue) {
        if (item.name == "-db2")
          a.db2File = item.value;
        continue;
      }
      // Names must match exactly; an unknown switch is passed over without a message.
      for (const auto &s : switches)
        if (item.name == s.name)
          a.developer[s.which] = 1;
      continue;
    }
    if (!item.hasValue)
      m.commandLine().inputs().push_back(item.name);
  }
  return failed;
}

bool ep(OptionManager &m) {
  int index = choice_index(m.value(), {"callee", "fix"});
  if (index < 0)
    return m.fail(50613);
  AssemblyOptions &a = assembly(m);
  return set_choice(m, a.epModeSpecified, a.epMode, index);
}

bool reserveR2(OptionManager &m) {
  assembly(m).reserveR2 = 1;
  return false;
}

bool dependencyOnly(OptionManager &m) {
  assembly(m).dependencyOnly = 1;
  return false;
}

bool dependencyPhony(OptionManager &m) {
  assembly(m).dependencyPhony = 1;
  return false;
}

bool dependencyTarget(OptionManager &m) {
  std::string &target = assembly(m).dependencyTarget;
  // Repeated options add up to one blank-separated list rather than replacing each other. Blanks
  // inside a target are escaped first, so that they differ from the separator.
  if (!target.empty())
    target += ' ';
  target += escape_blanks(m.value());
  return false;
}

bool dependencyFile(OptionManager &m) {
  RunOptions &r = run(m);
  bool set = !r.dependencyFile.empty();
  return output_file_check(m, r.dependencyFile, set);
}

bool pic(OptionManager &m) {
  assembly(m).pic = 1;
  return false;
}

bool pirod(OptionManager &m) {
  assembly(m).pirod = 1;
  return false;
}

bool pid(OptionManager &m) {
  assembly(m).pid = 1;
  return false;
}

bool gdbCompatible(OptionManager &m) {
  assembly(m).gdbCompatible = 1;
  return false;
}

bool makeUsageData(OptionManager &m) {
  std::string full = in_current_folder(m, m.value());
  // An empty value is refused here, whereas existence_check reads it as the current folder, and
  // the path must be a folder, not merely exist.
  if (m.value().empty() || !is_folder(full))
    return m.fail(50617);
  RunOptions &r = run(m);
  if (!r.usageFolder.empty())
    m.warn(50647, m.nameText());
  r.usageFolder = full;
  return false;
}

bool particular(OptionManager &m) {
  run(m).particular = 1;
  return false;
}

} // namespace option_handlers

} // namespace LibAsm
