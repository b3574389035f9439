// Parser of the converter's option words: "-name", "-name=value" (also with "--").
#include "bitcodeconv/ConverterOptions.h"

#include <cerrno>
#include <cstdlib>
#include <map>

#include "lib/Support/CheckPassOptions.h"
#include "lib/Support/MapFile.h"

namespace llvm {

// Turns option words into settings held in one process-wide object, created on the first call of
// this accessor. parseConverterOptions splits a word into name and value, finds its table row,
// validates the value by the row's kind and passes it to store, which writes the matching field.
// Words take effect in order, so a later word overrides an earlier one and settings made before a
// bad word remain. Help and version requests end the parse at once with their text in the message.
ConverterOptions &converterOptions() {
  static ConverterOptions options;
  return options;
}

namespace {

const char *const program = "qkfront";

// Needs the full name without dashes; abbreviations are not matched. Null means unknown, which the
// parser reports as an error.
const ConverterOptionRow *findOption(const std::string &name) {
  for (const ConverterOptionRow &row : converterOptionTable())
    if (name == row.name)
      return &row;
  return nullptr;
}

bool parseBool(const std::string &text, bool &value) {
  if (text == "true" || text == "TRUE" || text == "True" || text == "1") {
    value = true;
    return true;
  }
  if (text == "false" || text == "FALSE" || text == "False" || text == "0") {
    value = false;
    return true;
  }
  return false;
}

// Accepts a number only if it fits 32 bits and the whole text is used up. Base 0 lets the prefix
// choose the radix: "0x10" is 16 and "010" is 8.
bool parseNumber(const std::string &text, bool is_signed, long long &value) {
  if (text.empty())
    return false;
  // The conversion functions set errno on overflow but do not clear it on success, so an old error
  // would otherwise make the final test fail.
  errno = 0;
  char *end = nullptr;
  if (is_signed) {
    value = std::strtoll(text.c_str(), &end, 0);
    if (value < INT32_MIN || value > INT32_MAX)
      return false;
  } else {
    // strtoull accepts a minus sign and wraps the result, so the sign is refused before
    // converting.
    if (text[0] == '-')
      return false;
    unsigned long long number = std::strtoull(text.c_str(), &end, 0);
    if (number > UINT32_MAX)
      return false;
    value = static_cast<long long>(number);
  }
  return errno == 0 && end != nullptr && *end == '\0';
}

std::string helpText(bool hidden) {
  std::string text = "OVERVIEW: compiler frontend\n\nUSAGE: qkfront [options]\n\nOPTIONS:\n";
  // The map sorts the options by name, so the help does not follow registration order.
  std::map<std::string, const ConverterOptionRow *> sorted;
  for (const ConverterOptionRow &row : converterOptionTable())
    if (hidden || !row.hidden)
      sorted[row.name] = &row;
  for (const auto &entry : sorted) {
    const ConverterOptionRow &row = *entry.second;
    std::string head = "  -" + entry.first;
    if (row.kind == OptionValueKind::String || row.kind == OptionValueKind::Unsigned ||
        row.kind == OptionValueKind::Signed)
      head += std::string("=<") + (row.valueName != nullptr ? row.valueName : "value") + ">";
    else if (row.kind == OptionValueKind::Enum)
      head += "=<value>";
    text += head;
    // Descriptions start at column 44: "  -help" has 7 characters and gets 37 spaces. A head of 44
    // or more gets a single space.
    if (row.help != nullptr)
      text += std::string(head.size() < 44 ? 44 - head.size() : 1, ' ') + "- " + row.help;
    text += "\n";
    for (unsigned i = 0; i < row.valueCount; ++i)
      text += std::string("    =") + row.values[i].name + "  - " + row.values[i].help + "\n";
  }
  return text;
}

// The "map" option's parser: the named binary map is loaded and checked (a bad one ends
// the run with its catalogue message); the switch says whether map-based optimisation is on.
void loadMap(ConverterOptions &options, const std::string &path) {
  std::string systemError;
  // If loading reports failure, the earlier path and switch stay as they were.
  if (!loadMapFile(theMapFile(), path, systemError))
    return;
  options.map = path;
  options.mapOptimisation = !theMapFile().disabled;
}

// The caller has already validated the value. Boolean branches must use flag, because value is
// empty for a bare "-name"; for other kinds flag is just false. A name without a branch is
// accepted and changes nothing.
void store(const ConverterOptionRow &row, const std::string &value, bool flag) {
  ConverterOptions &options = converterOptions();
  std::string name = row.name;
  if (name == "qkmerge-insert-separator-at-renaming")
    options.insertSeparatorAtRenaming = flag;
  else if (name == "use-llvm-gcc")
    options.useLlvmGcc = flag;
  else if (name == "enable-constfold-for-call")
    options.constFoldForCall = flag;
  else if (name == "convert-fptoint-by-original")
    options.fpToIntByOriginal = flag;
  else if (name == "process-denormal-as-nonzero")
    options.denormalAsNonzero = flag;
  else if (name == "rounding-mode")
    options.roundingTowardZero = value == "toward-zero";
  else if (name == "jpn-message")
    options.jpnMessage = flag;
  else if (name == "printerrormessage")
    options.printErrorMessage = flag;
  else if (name == "diag-error")
    options.diagError = value;
  else if (name == "diag-warning")
    options.diagWarning = value;
  else if (name == "diag-information")
    options.diagInformation = value;
  else if (name == "suppress-information")
    options.suppressInformation = value;
  else if (name == "suppress-message")
    options.suppressMessage = value;
  else if (name == "value-of-inline-size-for-vt" || name == "value-of-inline-size-for-qk")
    options.inlineSize = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 0));
  else if (name == "map")
    loadMap(options, value);
  else if (name == "db2") {
    // Recorded separately because "-db2=" is valid and leaves the file name empty.
    options.db2 = true;
    options.db2File = value;
  }
  else if (name == "blk")
    options.blk = value;
}

} // namespace

int parseConverterOptions(const std::vector<std::string> &words, std::string &message) {
  // The pass-option check (armed only in the code generator) runs before the words match.
  if (rejectPassOptions(words, program))
    return 2;
  for (const std::string &word : words) {
    // The double dash is tested first, since such a word also starts with a single one.
    size_t dashes = word.compare(0, 2, "--") == 0 ? 2 : (word.compare(0, 1, "-") == 0 ? 1 : 0);
    std::string body = word.substr(dashes);
    // Only the first equals sign splits the word: "--map=a=b" gives name "map" and value "a=b".
    size_t equals = body.find('=');
    std::string name = body.substr(0, equals);
    bool has_value = equals != std::string::npos;
    std::string value = has_value ? body.substr(equals + 1) : "";
    const ConverterOptionRow *row = dashes == 0 ? nullptr : findOption(name);
    if (row == nullptr) {
      message = std::string(program) + ": Unknown command line argument '" + word +
                "'.  Try: '" + program + " --help'\n";
      return 2;
    }
    auto invalid = [&](const std::string &what) {
      message = std::string(program) + ": for the -" + name + " option: " + what + "\n";
      return 2;
    };
    switch (row->kind) {
    case OptionValueKind::Flag:
      if (has_value)
        return invalid("may not have a value!");
      if (name == "version") {
        message = std::string(program) + " option parser of the IR library (LLVM 14)\n";
        return 1;
      }
      // Flag rows other than "version" end up here, so a new one would print the help unless it
      // gets its own test.
      message = helpText(name == "help-hidden");
      return 1;
    case OptionValueKind::Bool: {
      // A bare "-jpn-message" means true, but "-jpn-message=" is refused because parseBool rejects
      // empty text.
      bool flag = true;
      if (has_value && !parseBool(value, flag))
        return invalid("'" + value + "' is invalid value for boolean argument! Try 0 or 1");
      store(*row, value, flag);
      break;
    }
    case OptionValueKind::Unsigned:
    case OptionValueKind::Signed: {
      // Used only for the check; store receives the text and converts it again where needed.
      long long number = 0;
      if (!has_value)
        return invalid("requires a value!");
      if (!parseNumber(value, row->kind == OptionValueKind::Signed, number))
        return invalid("'" + value + "' value invalid for " +
                       (row->kind == OptionValueKind::Signed ? "int" : "uint") + " argument!");
      store(*row, value, false);
      break;
    }
    case OptionValueKind::String:
      if (!has_value)
        return invalid("requires a value!");
      store(*row, value, false);
      break;
    case OptionValueKind::Enum: {
      if (!has_value)
        return invalid("requires a value!");
      bool known = false;
      for (unsigned i = 0; i < row->valueCount; ++i)
        known = known || value == row->values[i].name;
      if (!known)
        return invalid("Cannot find option named '" + value + "'!");
      store(*row, value, false);
      break;
    }
    }
  }
  return 0;
}

} // namespace llvm
